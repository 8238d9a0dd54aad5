#include "app/base/KeyedObject.h"

namespace quorlin::tolven
{

KeyedObject* KeyedObject::of (const juce::var& value) noexcept
{
    return dynamic_cast<KeyedObject*> (value.getObject());
}

juce::var KeyedObject::make()
{
    return juce::var (new KeyedObject());
}

juce::var KeyedObject::keyedOf (const juce::var& value)
{
    if (of (value) != nullptr)
        return value;

    auto* object = value.getDynamicObject();

    if (object == nullptr)
        return {};

    auto made = make();

    for (const auto& member : object->getProperties())
        of (made)->set (member.name.toString(), member.value);

    return made;
}

const juce::var* KeyedObject::find (const juce::String& name) const
{
    const auto found = positions.find (name);
    return found != positions.end() ? &ordered[found->second].value : nullptr;
}

juce::var* KeyedObject::find (const juce::String& name)
{
    const auto found = positions.find (name);
    return found != positions.end() ? &ordered[found->second].value : nullptr;
}

void KeyedObject::set (const juce::String& name, juce::var value)
{
    if (const auto [found, added] = positions.try_emplace (name, ordered.size()); !added)
    {
        ordered[found->second].value = std::move (value);
        return;
    }

    ordered.push_back ({name, std::move (value)});
}

bool KeyedObject::remove (const juce::String& name)
{
    const auto found = positions.find (name);

    if (found == positions.end())
        return false;

    const auto at = found->second;
    positions.erase (found);
    ordered.erase (ordered.begin() + (std::ptrdiff_t)at);
    reindexFrom (at);
    return true;
}

juce::var KeyedObject::copy() const
{
    auto* object = new KeyedObject();
    object->ordered = ordered;
    object->positions = positions;
    return juce::var (object);
}

void KeyedObject::reindexFrom (size_t first)
{
    if (first == 0)
        positions.clear();

    for (auto i = first; i < ordered.size(); ++i)
        positions[ordered[i].name] = i;
}

} // namespace quorlin::tolven

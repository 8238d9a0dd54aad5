#include "app/base/KeyedObject.h"

#include "app/base/JsonWriter.h"

#include <tuple>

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
        ordered[found->second] = {name, std::move (value)};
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

namespace
{
    constexpr juce::int64 indentBytes = 2, lineEndBytes = 2;

    // The bytes of a value written at depth 0, and its line ends, each of which "\r\n" and a
    // deeper indent grow when it stands deeper.
    std::pair<juce::int64, juce::int64> writtenAtTop (const juce::var& value)
    {
        const auto text = JsonWriter::indented (value);
        juce::int64 lineEnds = 0;

        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            if (*p == '\n')
                ++lineEnds;

        return {(juce::int64)text.getNumBytesAsUTF8(), lineEnds};
    }

    juce::int64 atDepth (std::pair<juce::int64, juce::int64> top, int depth)
    {
        return top.first + top.second * (lineEndBytes - 1 + indentBytes * depth);
    }

    // "{", the members with a comma between them, a line end and the indent before "}"; each
    // member's line end, indent, quoted name and ": ".
    juce::int64 objectFrame (int members, juce::int64 nameBytes, int depth)
    {
        return 1 + (members - 1) + lineEndBytes + indentBytes * depth + 1 +
               members * (lineEndBytes + indentBytes * (depth + 1) + 2) + nameBytes;
    }

    juce::int64 quotedBytes (const juce::String& name)
    {
        return (juce::int64)JsonWriter::quoted (name).getNumBytesAsUTF8();
    }
} // namespace

juce::int64 savedSizeOfJson (const juce::var& value, int depth)
{
    if (const auto* keyed = KeyedObject::of (value))
        return keyed->savedSize (depth);

    if (auto* object = value.getDynamicObject(); object != nullptr && object->getProperties().size() > 0)
    {
        const auto& members = object->getProperties();
        juce::int64 size = 0, names = 0;

        for (const auto& member : members)
        {
            names += quotedBytes (member.name.toString());
            size += savedSizeOfJson (member.value, depth + 1);
        }

        return size + objectFrame (members.size(), names, depth);
    }

    return atDepth (writtenAtTop (value), depth);
}

juce::var takenForWriting (const juce::var& value)
{
    if (const auto* keyed = KeyedObject::of (value))
        return keyed->takenForWriting();

    if (auto* object = value.getDynamicObject())
    {
        auto* taken = new juce::DynamicObject();

        for (const auto& member : object->getProperties())
            taken->setProperty (member.name, takenForWriting (member.value));

        return juce::var (taken);
    }

    return value;
}

juce::var KeyedObject::takenForWriting() const
{
    auto* taken = new KeyedObject();
    taken->ordered.reserve (ordered.size());

    for (const auto& member : ordered)
        taken->ordered.push_back ({member.name,
                                   of (member.value) != nullptr ? of (member.value)->takenForWriting() : member.value,
                                   member.bytes, member.lineEnds, member.nameBytes});

    return juce::var (taken);
}

juce::int64 KeyedObject::savedSize (int depth) const
{
    if (ordered.empty())
        return 2;

    juce::int64 size = 0, names = 0;

    for (const auto& member : ordered)
    {
        if (member.nameBytes < 0)
            member.nameBytes = quotedBytes (member.name);

        names += member.nameBytes;

        if (const auto* keyed = of (member.value))
        {
            size += keyed->savedSize (depth + 1);
            continue;
        }

        if (member.bytes < 0)
            std::tie (member.bytes, member.lineEnds) = writtenAtTop (member.value);

        size += atDepth ({member.bytes, member.lineEnds}, depth + 1);
    }

    return size + objectFrame ((int)ordered.size(), names, depth);
}

void KeyedObject::reindexFrom (size_t first)
{
    if (first == 0)
        positions.clear();

    for (auto i = first; i < ordered.size(); ++i)
        positions[ordered[i].name] = i;
}

} // namespace quorlin::tolven

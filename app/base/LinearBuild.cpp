#include "app/base/LinearBuild.h"

namespace quorlin::tolven
{

namespace
{
    thread_local NameBudget* openBudget = nullptr;
} // namespace

NameBudget::Scope::Scope()
{
    if (openBudget == nullptr)
    {
        owned = std::make_unique<NameBudget>();
        openBudget = owned.get();
    }
}

NameBudget::Scope::~Scope()
{
    if (owned != nullptr)
        openBudget = nullptr;
}

bool NameBudget::take (const juce::String& name)
{
    if (openBudget == nullptr)
        return true;

    auto& names = openBudget->names;
    return (int)names.size() < mostNames ? (names.insert (name), true) : names.count (name) != 0;
}

const juce::Identifier* NameBatch::add (const juce::String& name)
{
    if (const auto found = identifiers.find (name); found != identifiers.end())
        return &found->second;

    if ((int)identifiers.size() >= TreeLimits::mostNames)
        return nullptr;

    if (!NameBudget::take (name))
    {
        pastTheRead = true;
        return nullptr;
    }

    return &identifiers.emplace (name, juce::Identifier (name)).first->second;
}

juce::String NameBatch::refusal() const
{
    return pastTheRead ? "more than " + juce::String (NameBudget::mostNames) + " distinct names in the file's documents"
                       : "more than " + juce::String (TreeLimits::mostNames) + " distinct names";
}

std::vector<std::pair<juce::String, juce::String>> attributesOf (const juce::XmlElement& element)
{
    std::vector<std::pair<juce::String, juce::String>> attributes;
    const auto count = element.getNumAttributes();
    attributes.reserve ((size_t)count);

    for (int i = 0; i < count; ++i)
        attributes.emplace_back (element.getAttributeName (i), element.getAttributeValue (i));

    return attributes;
}

} // namespace quorlin::tolven

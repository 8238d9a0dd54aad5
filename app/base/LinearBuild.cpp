#include "app/base/LinearBuild.h"

namespace quorlin::tolven
{

const juce::Identifier* NameBatch::add (const juce::String& name)
{
    if (const auto found = identifiers.find (name); found != identifiers.end())
        return &found->second;

    if ((int)identifiers.size() >= TreeLimits::mostNames)
        return nullptr;

    return &identifiers.emplace (name, juce::Identifier (name)).first->second;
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

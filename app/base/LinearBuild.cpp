/*
 * Holds distinct names to two limits before they become juce::Identifiers: one for a document,
 * kept by NameBatch, and one for a whole read, kept by the NameBudget open on this thread.
 * NameBatch::add looks in its own map first, then asks NameBudget::take, and makes the identifier
 * only when both accept. The open budget is a thread-local pointer, so a Scope must end on the
 * thread that began it.
 */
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
        opened = true;
    }
}

NameBudget::Scope::Scope (NameBudget& kept)
{
    if (openBudget == nullptr)
    {
        openBudget = &kept;
        opened = true;
    }
}

NameBudget::Scope::~Scope()
{
    // An inner Scope leaves the pointer alone, so the outer one's budget stays open after it.
    if (opened)
        openBudget = nullptr;
}

bool NameBudget::take (const juce::String& name)
{
    if (openBudget == nullptr)
        return true;

    auto& names = openBudget->names;

    if ((int)names.size() < mostNames)
        return names.insert (name), true;

    // A full budget still accepts names it holds: after 16384 distinct names a repeat passes and
    // the next new one is refused.
    if (names.count (name) != 0)
        return true;

    // Once for a named source: what it brings with other names is left unread from now on.
    if (!openBudget->spent && openBudget->source.isNotEmpty())
        juce::Logger::writeToLog ("TOLVEN: " + openBudget->source + " brought more than " + juce::String (mostNames) +
                                  " distinct names, so what comes with other names is left unread");

    openBudget->spent = true;
    return false;
}

const juce::Identifier* NameBatch::add (const juce::String& name)
{
    if (const auto found = identifiers.find (name); found != identifiers.end())
        return &found->second;

    if ((int)identifiers.size() >= TreeLimits::mostNames)
        return nullptr;

    if (!NameBudget::take (name))
    {
        // Remembered so that refusal() names the read's limit rather than the document's.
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

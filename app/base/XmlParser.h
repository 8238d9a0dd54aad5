#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The project's one parse of XML that comes from outside (saved states, property lists). It
    reads from memory only and refuses what could make a parse expand, fetch or recurse without
    end: a document type with an internal subset, an entity declaration, any entity reference
    other than the five predefined ones and character references, and nesting deeper than 256
    levels. A plain document type line (a property list's) is allowed and never fetched. Null
    with the reason in `error` when the text is refused or is not XML. Any thread. */
std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text, juce::String* error = nullptr);

/** The element's tag is exactly `tag`. A file's tags are case-sensitive, where JUCE's hasTagName
    and getChildByName ignore case; a run of text between elements has no tag. */
bool hasExactTag (const juce::XmlElement& element, juce::StringRef tag);

/** The first child element whose tag is exactly `tag`; null when there is none. */
const juce::XmlElement* firstChildWithTag (const juce::XmlElement& parent, juce::StringRef tag);

/** Every child element whose tag is exactly `tag`, in document order. */
std::vector<const juce::XmlElement*> childrenWithTag (const juce::XmlElement& parent, juce::StringRef tag);

} // namespace quorlin::tolven

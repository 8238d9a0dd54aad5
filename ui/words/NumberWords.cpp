/*
 * Builds the shared typography strings from explicit UTF-8 bytes, so they don't depend on the
 * encoding the source file is read in.
 */
#include "ui/words/NumberWords.h"

namespace quorlin::tolven::ui
{

const juce::String minusSign (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
const juce::String dotSeparator (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::String pathSeparator (juce::CharPointer_UTF8 (" \xe2\x80\xba "));
const juce::String ellipsis (juce::CharPointer_UTF8 ("\xe2\x80\xa6"));
const juce::String noBreakSpace (juce::CharPointer_UTF8 ("\xc2\xa0"));

} // namespace quorlin::tolven::ui

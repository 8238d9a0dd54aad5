#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

// The ring's reading as one sentence for a screen reader: the ring item's name, and what is
// spoken when the ring turns from a number into a word. Pure; any thread.

/** The ring's texts as the face shows them. */
struct RingWords
{
    juce::String number;  // the milliseconds, empty when the ring shows a word
    juce::String word;    // the ring's word
    juce::String sumLine; // "Interface 5 ms + plug-ins 3 ms"
    juce::String detail;  // a line under a word
    juce::String shortCaption, longCaption;
    bool sumWithWord = false;
    bool monitoring = false;
};

/** The sentence without the clip words. */
juce::String ringSpokenSentence (const RingWords& words);

/** The sentence with ". Input clipped" or ". Nearly clipping" while monitoring; an empty one stays empty. */
juce::String withClipWords (const juce::String& sentence, bool monitoring, bool clipMarkLit, bool nearClipHeld);

} // namespace quorlin::tolven::ui

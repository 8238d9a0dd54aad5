#pragma once

#include "ui/sharedwords/WindowFacts.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The window facts as JSON, so that facts seen in other programs' runs can be kept as fixtures
// and read back. The plain fields and the lanes with their rows and sends travel; the update
// state, track refs, own sends, input effects, takes and the DAW page's steps do not.

juce::var toVar (const RowFacts& f);
void fromVar (const juce::var& v, RowFacts& f);
juce::var toVar (const SendFacts& f);
void fromVar (const juce::var& v, SendFacts& f);
juce::var toVar (const LaneFacts& f);
void fromVar (const juce::var& v, LaneFacts& f);
juce::var toVar (const TolvenWindowFacts& f);
void fromVar (const juce::var& v, TolvenWindowFacts& f);

/** The facts as indented JSON, written by the program's own writer. */
juce::String factsJson (const TolvenWindowFacts& facts);

/** Facts from JSON; a member that is missing or of another type keeps its default. False,
    with the error, for text that is not a JSON object. */
bool factsFromJson (const juce::String& text, TolvenWindowFacts& facts, juce::String& error);

} // namespace quorlin::tolven

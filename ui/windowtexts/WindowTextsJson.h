#pragma once

#include "ui/sharedwords/WindowTexts.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The window's words as JSON, for the texts probe and the fixtures that hold what a situation
// must say. Steps, notices, rows and pills travel with the fields other programs read.

juce::var toVar (const SetUpStep& step);
juce::var toVar (const Notice& notice);
juce::var toVar (const ListRow& row);
juce::var toVar (const Pill& pill);
juce::var toVar (const RowNote& note);
juce::var toVar (const PageHeader& header);
juce::var toVar (const WindowTexts& texts);

/** The words as indented JSON, written by the program's own writer. */
juce::String windowTextsJson (const WindowTexts& texts);

} // namespace quorlin::tolven

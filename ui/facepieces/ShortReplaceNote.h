#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The status sentence of a plug-in that couldn't take a device's place, without the clause
    that only repeats the row's name; the sentence itself when it has no short form. Pure. */
juce::String shortReplaceNote (const juce::String& sentence);

} // namespace quorlin::tolven::ui

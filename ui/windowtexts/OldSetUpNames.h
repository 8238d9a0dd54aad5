#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The sentence that a DAW still lists the program under an old name ("FENWIX", anything else
    counting as "TOLVEN"), and how to set it up again; empty for a DAW the table doesn't know,
    and for REAPER or Bitwig Studio where the driver isn't theirs to list. */
juce::String oldSetUpText (const juce::String& dawId, const juce::String& dawName, bool onWindows, bool linkAnswers,
                           const juce::String& oldWord);

/** The names of the DAWs of the list, other than dawId, that still have an old set-up to tell,
    each once and in the list's order; a DAW without a name or a sentence is left out. */
juce::StringArray otherDawsToTell (const juce::StringArray& dawNamesToTell, const juce::String& dawId, bool onWindows);

} // namespace quorlin::tolven

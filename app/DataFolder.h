#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** "quorlin-halverin" under the user's application-data folder: the one folder where the
    log, the crash memory, the session and the controller keep their files. */
juce::File dataFolder();

/** The file name of one of the program's executables on this platform ("HALVERIN"). */
juce::String executableFileName (const juce::String& programName);

/** The probe program beside the running executable. */
juce::File probeProgramFile();

} // namespace quorlin::tolven

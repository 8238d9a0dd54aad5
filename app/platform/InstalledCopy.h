#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** The installer's mark: the file an installation lays beside the program, here written by
    `cmake --install`. A copy run from its build folder has none. */
inline constexpr const char* installerMarkName = "HALVERIN.installed";

/** Where the mark of the copy whose executable is given would lie. */
juce::File installerMarkOf (const juce::File& executable);

/** Whether the copy whose executable is given was installed: its mark lies beside it as a file.
    Any thread. */
bool isInstalledCopy (const juce::File& executable);

} // namespace quorlin::platform

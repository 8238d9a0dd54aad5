/*
 * Tells an installed copy from others by the marker file beside its executable.
 */
#include "app/platform/InstalledCopy.h"

namespace quorlin::platform
{

juce::File installerMarkOf (const juce::File& executable)
{
    return executable.getSiblingFile (installerMarkName);
}

bool isInstalledCopy (const juce::File& executable)
{
    return installerMarkOf (executable).existsAsFile();
}

} // namespace quorlin::platform

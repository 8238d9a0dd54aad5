#include "readers/LiveSetReader.h"

namespace quorlin::tolven
{

ReadResult readLiveSet (const juce::File& file, const ReadOptions& options)
{
    ReadResult result;

    if (!file.existsAsFile())
    {
        result.error = "There is no file at " + file.getFullPathName() + ".";
        return result;
    }

    juce::FileInputStream stream (file);

    if (stream.failedToOpen())
    {
        result.error = "The file could not be opened: " + stream.getStatus().getErrorMessage() + ".";
        return result;
    }

    juce::ignoreUnused (options);
    result.error = "This build of HALVERIN doesn't read the contents of Live Sets yet.";
    return result;
}

} // namespace quorlin::tolven

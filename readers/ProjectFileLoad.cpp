/*
 * Loads a whole file into memory, checking its size by path first and again through the open
 * stream, and reports each failure in the caller's words.
 */
#include "readers/ProjectFileLoad.h"

namespace quorlin::tolven
{

bool loadProjectFile (const juce::File& file, const ProjectFileChecks& checks, juce::MemoryBlock& bytes,
                      juce::String& error)
{
    bytes.reset();
    error.clear();

    if (checks.notThere != nullptr && !file.existsAsFile())
    {
        error = checks.notThere;
        return false;
    }

    if (checks.sizeLimit >= 0 && file.getSize() > checks.sizeLimit)
    {
        error = checks.tooLarge;
        return false;
    }

    juce::FileInputStream stream (file);

    // With a null `notThere` the first check is skipped, so a missing file ends here with the
    // `cantOpen` text.
    if (stream.failedToOpen() || !file.existsAsFile())
    {
        error = checks.cantOpen;
        return false;
    }

    // The size is read again from the open file: it may have grown since it was checked.
    const auto size = stream.getTotalLength();

    if (checks.sizeLimit >= 0 && size > checks.sizeLimit)
    {
        error = checks.tooLarge;
        return false;
    }

    // An empty file succeeds with an empty block. A short read fails and drops the part already
    // loaded.
    if (size > 0 && (size_t)stream.readIntoMemoryBlock (bytes, size) != (size_t)size)
    {
        bytes.reset();
        error = checks.cantOpen;
        return false;
    }

    return true;
}

} // namespace quorlin::tolven

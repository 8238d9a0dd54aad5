#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven::test
{

/** One entry of a song's zip as the test wants it written. */
struct SongEntry
{
    juce::String name; // written as its UTF-8 bytes, whatever form they are in
    juce::MemoryBlock data;
    bool deflated = true;
    std::optional<juce::int64> declaredSize; // a size the central directory claims in place of the true one
};

/** Writes the entries as a zip with Debian's own Python (its zipfile module), an independent
    writer of the format Studio One's songs use. False when Python failed. */
bool writeSongZip (const juce::File& file, const std::vector<SongEntry>& entries);

/** The same, read back as bytes (empty when Python failed). */
juce::MemoryBlock songZipBytes (const std::vector<SongEntry>& entries);

/** An entry of text. */
SongEntry textEntry (const juce::String& name, const juce::String& text, bool deflated = true);

} // namespace quorlin::tolven::test

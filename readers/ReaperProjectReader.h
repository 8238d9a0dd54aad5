#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <string_view>
#include <vector>

namespace quorlin::tolven
{

/** Reads a REAPER project (".rpp", nested blocks of text lines) into its tracks: names, ids,
    folders, volume, pan, mute, arm, input and monitoring, the plug-in chains (input effects
    first, containers flattened behind the container) and the sends that the receives describe;
    the master becomes a last track "Master" when it holds plug-ins. Plug-in states are decoded
    from their Base64 lines for the tracks read in full only. Stateless; any thread. */
class ReaperProjectReader
{
public:
    /** Larger project files are refused before they are read. */
    static constexpr juce::int64 maxFileBytes = (juce::int64)1024 * 1024 * 1024;

    /** Checks and loads the file, then reads it. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);

    /** Reads the project text. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);
};

/** The tokens of one project line: split at spaces and tabs, a token that starts with a double
    quote, an apostrophe or a backquote running to the next one of the same (quotes left out,
    nothing escaped, an unclosed one running to the end of the line). Views into the line. */
std::vector<std::string_view> splitReaperLine (std::string_view line);

} // namespace quorlin::tolven

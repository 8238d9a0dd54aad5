#pragma once

#include "model/records/ChainRecords.h"
#include "readers/CubaseValueStream.h"
#include "readers/ReadOptions.h"

#include <optional>

namespace quorlin::tolven
{

/** Reads the projects that Cubase and Nuendo save (".cpr"): the container's chunks, who saved
    it, and every mixer channel of the track stream as a track with its inserts, channel strip
    modules, volume, pan, mute and sends. Plug-in states and stock effects' values are taken for
    the tracks read in full only; blobs are never copied while decoding. Stateless; any thread. */
class CubaseProjectReader
{
public:
    /** Larger project files are refused before they are read. */
    static constexpr juce::int64 maxFileBytes = (juce::int64)2047 * 1024 * 1024;

    /** Checks and loads the file, then parses it. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);

    /** Parses the bytes of a project held in memory. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);

    /** The parse proper, over the file's bytes. */
    static ReadResult parse (const std::uint8_t* data, size_t size, const ReadOptions& options);
};

/** One insert of a channel's insert folder: its slot element, its place in the folder, the
    folder's bypass and separation position (slots from there on are after the fader). None for
    an empty slot. */
std::optional<ChainDevice> cubaseInsertDevice (const std::uint8_t* data, size_t size, const CubaseValue& slot,
                                               int index, bool folderBypassed,
                                               std::optional<juce::int64> separationPosition, bool readInFull);

/** The modules of a channel entry's channel strip, in strip order, as Cubase's own devices. A
    strip counts as in use when a module other than the Channel EQ is switched on; only then are
    its switched-off modules listed, bypassed. */
std::vector<ChainDevice> cubaseStripDevices (const std::uint8_t* data, size_t size, const CubaseValue& channel,
                                             bool readInFull);

/** A stock effect's values say it is bypassed: a row named "bypass" is at 0.5 or more. */
bool stockRowsSayBypassed (const std::vector<StockParamValue>& rows);

} // namespace quorlin::tolven

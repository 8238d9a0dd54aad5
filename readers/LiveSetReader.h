#pragma once

#include "model/ChainRecords.h"
#include "readers/ReadOptions.h"
#include "readers/XmlTagReader.h"

#include <memory>
#include <string>
#include <vector>

namespace quorlin::tolven
{

/** Reads a Live Set (".als", gzip-compressed XML or plain XML) into its tracks: names, ids,
    groups, the Return tracks as send targets, the main track, the tempo and which Returns take
    their sends before the fader. It streams the document and keeps only the open element names
    and the track being read; the devices of a track's chain are not taken over yet. One reader
    serves one read on the caller's thread. */
class LiveSetChainReader
{
public:
    /** More than this many unpacked bytes is refused: real Sets are at most a few hundred MiB,
        and a small damaged or hostile file must not keep a reader busy for hours. */
    static constexpr juce::int64 maxSetBytes = (juce::int64)4 * 1024 * 1024 * 1024;

    static constexpr size_t maxOpenElements = 400;

    /** Reads the Set from the stream, unpacking it when it is gzip-compressed. */
    static ReadResult readBytes (std::unique_ptr<juce::InputStream> stream, const ReadOptions& options,
                                 juce::int64 maxBytes = maxSetBytes);

    LiveSetChainReader (juce::InputStream& xmlStream, const ReadOptions& options);

    /** Walks the whole document once. */
    ReadResult readDocument();

private:
    void elementOpened();
    void elementClosed();
    void beginTrack (bool isMain);
    void beginDevice();
    bool isAskedTrack() const;
    std::string elementPath (size_t from) const;
    ReadResult failed (const juce::String& error) const;

    XmlTagReader xml;
    const ReadOptions& options;
    ProjectChains project;
    std::vector<std::string> openElements;
    bool rootSeen = false;
    int trackCount = 0;
    int returnCount = 0;
    bool inTrack = false;
    bool askedDecided = false;
    size_t trackLevel = 0;
    std::vector<size_t> deviceLists;
};

/** Reads the Live Set at the file: the file checks, then LiveSetChainReader::readBytes. */
ReadResult readLiveSet (const juce::File& file, const ReadOptions& options);

/** True for Live's MIDI effects: a kind tag that starts with "Midi", or "MxDeviceMidiEffect". */
bool isLiveMidiEffect (const ChainDevice& device);

} // namespace quorlin::tolven

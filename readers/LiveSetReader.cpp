#include "readers/LiveSetReader.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    const juce::String endsEarly = "The Live Set ends early: the file is cut off or damaged.";

    // Passes the bytes on up to a limit and notes when the stream holds more than that.
    class LimitedInputStream final : public juce::InputStream
    {
    public:
        LimitedInputStream (juce::InputStream& streamToRead, juce::int64 limitBytes)
            : source (streamToRead), limit (limitBytes)
        {
        }

        bool passedLimit() const noexcept { return overLimit; }

        int read (void* destination, int maxBytes) override
        {
            const auto allowed = (int)juce::jmin ((juce::int64)maxBytes, limit - passed);

            if (allowed <= 0)
            {
                char probe = 0;
                overLimit = overLimit || source.read (&probe, 1) > 0;
                return 0;
            }

            const auto got = source.read (destination, allowed);
            passed += juce::jmax (0, got);
            return got;
        }

        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return overLimit || source.isExhausted(); }
        juce::int64 getPosition() override { return passed; }
        bool setPosition (juce::int64) override { return false; }

    private:
        juce::InputStream& source;
        const juce::int64 limit;
        juce::int64 passed = 0;
        bool overLimit = false;
    };

    bool sameName (const juce::String& a, const juce::String& b)
    {
        return a.trim().equalsIgnoreCase (b.trim());
    }
} // namespace

ReadResult LiveSetChainReader::readBytes (std::unique_ptr<juce::InputStream> stream, const ReadOptions& options,
                                          juce::int64 maxBytes)
{
    ReadResult result;
    unsigned char magic[2] = {};

    if (stream == nullptr || stream->read (magic, 2) < 2)
    {
        result.error = "The file is empty.";
        return result;
    }

    if (!stream->setPosition (0))
    {
        result.error = "The file could not be opened: it can't be read again from its start.";
        return result;
    }

    std::unique_ptr<juce::InputStream> bytes;

    if (magic[0] == 0x1F && magic[1] == 0x8B)
        bytes = std::make_unique<juce::GZIPDecompressorInputStream> (stream.release(), true,
                                                                     juce::GZIPDecompressorInputStream::gzipFormat);
    else
        bytes = std::move (stream);

    LimitedInputStream limited (*bytes, maxBytes);
    LiveSetChainReader reader (limited, options);
    result = reader.readDocument();

    if (limited.passedLimit())
    {
        result = {};
        result.error = "The Live Set is larger than HALVERIN reads: it unpacks to more than " +
                       juce::File::descriptionOfSizeInBytes (maxBytes) + ".";
    }

    return result;
}

LiveSetChainReader::LiveSetChainReader (juce::InputStream& xmlStream, const ReadOptions& readOptions)
    : xml (xmlStream), options (readOptions)
{
    // A Live Set never has a document type; one that declares entities is refused, not read.
    xml.refuseDocumentType = true;
}

ReadResult LiveSetChainReader::readDocument()
{
    for (;;)
    {
        const auto answer = xml.readXmlTag();

        if (answer == XmlTagReader::fault)
            return failed (xml.atEnd ? endsEarly : "The Live Set's XML could not be read: " + xml.error + ".");

        if (answer == XmlTagReader::inputEnded)
        {
            if (!rootSeen)
                return failed ("This is not a Live Set: the file holds no XML.");

            if (!openElements.empty())
                return failed (endsEarly);

            if (trackCount == 0)
                project.notes.add ("The Set holds no tracks this reader recognises.");

            ReadResult result;
            result.ok = true;
            result.project = std::move (project);
            return result;
        }

        const auto name = juce::String::fromUTF8 (xml.name.data(), (int)xml.name.size());

        if (answer == XmlTagReader::elementOpened)
        {
            if (openElements.size() >= maxOpenElements)
                return failed ("The Live Set's XML is nested deeper than a Live Set should be.");

            openElements.push_back (xml.name);

            if (openElements.size() == 1)
            {
                if (xml.name != "Ableton")
                    return failed ("This is not a Live Set: the file's first element is <" + name +
                                   ">, not <Ableton>.");

                rootSeen = true;
                project.savedBy = xml.attribute ("Creator");
                project.formatVersion = xml.attribute ("MinorVersion");
            }
            else
            {
                elementOpened();
            }

            continue;
        }

        if (openElements.empty() || openElements.back() != xml.name)
            return failed ("The Live Set's XML is damaged: </" + name + "> closes an element that is not open.");

        if (openElements.size() > 1)
            elementClosed();

        openElements.pop_back();
    }
}

void LiveSetChainReader::elementOpened()
{
    const auto depth = openElements.size();

    if (!inTrack)
    {
        // Ableton / LiveSet / Tracks / <track>: any element directly in Tracks is a track.
        if (depth == 4 && openElements[1] == "LiveSet" && openElements[2] == "Tracks")
        {
            beginTrack (false);
        }
        else if (depth == 3 && openElements[1] == "LiveSet" &&
                 (openElements[2] == "MainTrack" || openElements[2] == "MasterTrack"))
        {
            beginTrack (true);
        }
        else if (depth == 4 && elementPath (1) == "LiveSet/SendsPre/SendPreBool")
        {
            project.returnSendsPre.push_back (xml.attribute ("Value") == "true");
        }

        return;
    }

    auto& track = project.tracks.back();

    if (!deviceLists.empty() && depth > deviceLists.back())
    {
        if (depth == deviceLists.back() + 1)
            beginDevice();

        // What a device holds is the devices' reader's business.
        return;
    }

    const auto below = depth - trackLevel;

    if (below == 1 && xml.name == "TrackGroupId")
    {
        track.parentId = xml.attribute ("Value");
    }
    else if (below == 2)
    {
        const auto path = elementPath (trackLevel);

        if (path == "Name/EffectiveName")
            track.name = xml.attribute ("Value");
        else if (path == "Name/UserName")
            track.otherName = xml.attribute ("Value");
    }
    else if (below == 3 && xml.name == "Devices" && openElements[depth - 2].ends_with ("DeviceChain") &&
             openElements[depth - 3] == "DeviceChain")
    {
        deviceLists.push_back (depth);
    }
    else if (below == 4 && track.isMain && elementPath (trackLevel) == "DeviceChain/Mixer/Tempo/Manual")
    {
        const auto tempo = xml.attribute ("Value").getDoubleValue();

        if (tempo > 0.0 && std::isfinite (tempo))
            project.tempo = tempo;

        project.tempoKnown = true;
    }
}

void LiveSetChainReader::elementClosed()
{
    if (!inTrack)
        return;

    const auto depth = openElements.size();

    if (depth == trackLevel)
    {
        auto& track = project.tracks.back();

        if (!askedDecided)
        {
            track.readInFull = isAskedTrack();
            askedDecided = true;
        }

        if (track.kind == "MidiTrack" || track.kind == "InstrumentTrack")
            markInstrumentRoles (track, isLiveMidiEffect);

        inTrack = false;
        deviceLists.clear();
        return;
    }

    if (!deviceLists.empty() && depth == deviceLists.back())
        deviceLists.pop_back();
}

void LiveSetChainReader::beginTrack (bool isMain)
{
    TrackChain track;
    track.kind = juce::String::fromUTF8 (xml.name.data(), (int)xml.name.size());
    track.dawId = xml.attribute ("Id");
    track.index = trackCount++;
    track.isMain = isMain;

    if (track.kind == "ReturnTrack")
        track.sendTargetId = returnCount++;

    project.tracks.push_back (std::move (track));
    inTrack = true;
    askedDecided = false;
    trackLevel = openElements.size();
    deviceLists.clear();
}

void LiveSetChainReader::beginDevice()
{
    // The track's names come before its device chain, so the decision can be made here.
    if (!askedDecided)
    {
        project.tracks.back().readInFull = isAskedTrack();
        askedDecided = true;
    }
}

bool LiveSetChainReader::isAskedTrack() const
{
    if (options.mode == ReadOptions::listTracks)
        return false;

    if (options.mode == ReadOptions::readEveryTrack)
        return true;

    const auto& track = project.tracks.back();
    const auto nameMatch = options.trackName.trim().isNotEmpty() &&
                           (sameName (track.name, options.trackName) || sameName (track.otherName, options.trackName));

    if (options.isReturn)
        return (track.sendTargetId >= 0 && nameMatch) ||
               (options.returnIndex >= 0 && options.returnIndex == track.sendTargetId);

    return nameMatch || (options.trackIndex >= 0 && options.trackIndex == track.index);
}

std::string LiveSetChainReader::elementPath (size_t from) const
{
    std::string path;

    for (auto i = from; i < openElements.size(); ++i)
    {
        if (i > from)
            path += '/';
        path += openElements[i];
    }

    return path;
}

ReadResult LiveSetChainReader::failed (const juce::String& error) const
{
    ReadResult result;
    result.error = error;
    return result;
}

ReadResult readLiveSet (const juce::File& file, const ReadOptions& options)
{
    if (!file.existsAsFile())
    {
        ReadResult result;
        result.error = "There is no file at " + file.getFullPathName() + ".";
        return result;
    }

    auto stream = std::make_unique<juce::FileInputStream> (file);

    if (stream->failedToOpen())
    {
        ReadResult result;
        result.error = "The file could not be opened: " + stream->getStatus().getErrorMessage() + ".";
        return result;
    }

    return LiveSetChainReader::readBytes (std::move (stream), options);
}

bool isLiveMidiEffect (const ChainDevice& device)
{
    return device.kindTag.startsWith ("Midi") || device.kindTag == "MxDeviceMidiEffect";
}

} // namespace quorlin::tolven

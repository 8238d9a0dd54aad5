#include "readers/LiveSetReader.h"

#include "app/base/JsonParser.h"
#include "readers/ByteText.h"
#include "readers/GzipUnpacking.h"
#include "readers/ProjectWords.h"
#include "readers/ReaperPluginStates.h"
#include "stockdevices/live/LiveDeviceClasses.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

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

    // A packed Set's unpacked bytes for the walk, with a count that can run ahead of it: when the
    // reader has time to spare (the walk of tags is the slower part), a second inflate of the
    // same packed bytes only counts, so a Set that unpacks past the limit is known once that
    // inflate comes to the limit, not once the walk does. The packed bytes are read once and kept
    // until both inflates are past them; a count the walk overtakes is given up, as the walk
    // itself then finds the limit as soon. Both inflates are the caller's, on one thread.
    class CountedUnpacking final : public juce::InputStream
    {
    public:
        CountedUnpacking (juce::InputStream& packedBytes, juce::int64 limitBytes)
            : packed (packedBytes), limit (limitBytes)
        {
        }

        /** The count came past the limit: the walk is handed nothing more. */
        bool passedLimit() const noexcept { return overLimit; }

        /** The walk's unpacking met damaged bytes (read once the walk is over). */
        bool walkMetDamage() const noexcept { return walker.metDamage(); }

        /** Counts one more piece unless the count is done or far enough ahead; false when it did nothing. */
        bool countAhead()
        {
            if (!counting || overLimit || (countAt == kept.size() && kept.size() - walkAt >= maxLead))
                return false;

            const auto got = counter.read (scratch.data(), (int)scratch.size());

            if (got <= 0)
            {
                counting = false;
                return false;
            }

            counted += got;
            overLimit = counted > limit;
            return true;
        }

        int read (void* destination, int maxBytes) override
        {
            return overLimit ? 0 : walker.read (destination, maxBytes);
        }

        juce::int64 getTotalLength() override { return -1; }
        bool isExhausted() override { return overLimit || walker.isExhausted(); }
        juce::int64 getPosition() override { return walker.getPosition(); }
        bool setPosition (juce::int64) override { return false; }

    private:
        static constexpr size_t maxLead = 16 * 1024 * 1024, maxBehind = 1024 * 1024, fetchBytes = 64 * 1024;

        // One inflate's reading of the kept packed bytes, from its own place in them.
        struct Side final : public juce::InputStream
        {
            Side (CountedUnpacking& owner, size_t CountedUnpacking::*place) : me (owner), at (place) {}

            int read (void* destination, int maxBytes) override
            {
                if (me.*at == me.kept.size() && !me.fetch())
                    return 0;

                const auto count = (int)std::min ((size_t)juce::jmax (0, maxBytes), me.kept.size() - me.*at);
                std::memcpy (destination, me.kept.data() + me.*at, (size_t)count);
                me.*at += (size_t)count;
                me.dropWhatBothRead();
                return count;
            }

            juce::int64 getTotalLength() override { return -1; }
            bool isExhausted() override { return me.*at == me.kept.size() && me.packed.isExhausted(); }
            juce::int64 getPosition() override { return 0; }
            bool setPosition (juce::int64) override { return false; }

            CountedUnpacking& me;
            size_t CountedUnpacking::*at;
        };

        bool fetch()
        {
            const auto end = kept.size();
            kept.resize (end + fetchBytes);
            const auto got = packed.read (kept.data() + end, (int)fetchBytes);
            kept.resize (end + (size_t)juce::jmax (0, got));
            return got > 0;
        }

        void dropWhatBothRead()
        {
            if (counting && walkAt > countAt + maxBehind)
                counting = false;

            const auto both = counting ? std::min (walkAt, countAt) : walkAt;

            if (both > maxBehind && both * 2 > kept.size())
            {
                kept.erase (kept.begin(), kept.begin() + (std::ptrdiff_t)both);
                walkAt -= both;
                countAt -= std::min (countAt, both);
            }
        }

        juce::InputStream& packed;
        const juce::int64 limit;
        std::vector<char> kept;
        size_t walkAt = 0, countAt = 0;
        juce::int64 counted = 0;
        bool counting = true;
        std::atomic<bool> overLimit{false};
        std::vector<char> scratch = std::vector<char> (64 * 1024);
        Side walkSide{*this, &CountedUnpacking::walkAt}, countSide{*this, &CountedUnpacking::countAt};
        GzipUnpacking walker{walkSide}, counter{countSide};
    };

    // Reads the source on a thread of its own, a few pieces ahead of the caller: a packed Set is
    // inflated there while the tags before are walked here, so that reading takes about as long
    // as the unpacking alone instead of both in turn. The pieces are walked where they lie, with
    // room before each for the tail of a tag the piece before cut off. The source is read on
    // that thread only, from the first piece on, and never once this is gone.
    class ReadAheadBlocks final : public XmlBlockSource
    {
    public:
        explicit ReadAheadBlocks (juce::InputStream& streamToRead, std::function<bool()> spareTimeWork = {})
            : source (streamToRead), whenIdle (std::move (spareTimeWork))
        {
        }

        ~ReadAheadBlocks() override
        {
            {
                const std::scoped_lock hold (lock);
                stopping = true;
            }

            changed.notify_all();

            if (helper.joinable())
                helper.join();
        }

        /** The caller was handed every byte the source gave, up to its end. */
        bool reachedEnd() const noexcept { return handedAll; }

        Block nextBlock() override
        {
            if (!started)
            {
                started = true;

                // Without a thread to spare, the pieces are filled here as they are asked for.
                try
                {
                    helper = std::thread ([this] { fill(); });
                }
                catch (const std::system_error&)
                {
                    readsHere = true;
                }
            }

            if (readsHere)
            {
                // Two pieces in turn: the one before stays valid while its tail is moved.
                if (handedAll)
                    return {};

                auto& piece = pieces[next];
                fillPiece (piece);

                if (piece.size == 0)
                {
                    handedAll = true;
                    return {};
                }
                next = (next + 1) % 2;
                return {piece.bytes.data() + roomBytes, piece.size, roomBytes};
            }

            // The piece before stays the caller's while it moves a tag that piece cut off into
            // the next, and also at the end: only the one before that is given back.
            std::unique_lock hold (lock);
            changed.wait (hold, [&] { return ready > held || sourceEnded; });

            if (ready <= held)
            {
                handedAll = true;
                return {};
            }

            if (held == 2)
            {
                --ready;
                --held;
                first = (first + 1) % pieceCount;
            }

            auto& piece = pieces[(first + held++) % pieceCount];
            hold.unlock();
            changed.notify_all();
            return {piece.bytes.data() + roomBytes, piece.size, roomBytes};
        }

    private:
        static constexpr size_t pieceCount = 8;
        static constexpr size_t pieceBytes = 64 * 1024;
        static constexpr size_t roomBytes = XmlTagReader::wholeTagBytes;

        struct Piece
        {
            std::vector<char> bytes = std::vector<char> (roomBytes + pieceBytes);
            size_t size = 0;
        };

        void fillPiece (Piece& piece)
        {
            piece.size = 0;

            while (piece.size < pieceBytes)
            {
                const auto got =
                    source.read (piece.bytes.data() + roomBytes + piece.size, (int)(pieceBytes - piece.size));

                if (got <= 0)
                    break;

                piece.size += (size_t)got;
            }
        }

        // On the helper thread: fills free pieces in turn until the source ends or the caller is done.
        void fill()
        {
            for (size_t at = 0;; at = (at + 1) % pieceCount)
            {
                {
                    // With every piece full, the time until the caller gives one back goes to
                    // the spare-time work, on this thread, which reads the source too.
                    std::unique_lock hold (lock);
                    while (!stopping && ready >= pieceCount)
                    {
                        hold.unlock();
                        const auto worked = whenIdle && whenIdle();
                        hold.lock();
                        if (!worked)
                            changed.wait (hold, [this] { return stopping || ready < pieceCount; });
                    }

                    if (stopping)
                        return;
                }

                auto& piece = pieces[at];
                fillPiece (piece);
                const auto ended = piece.size < pieceBytes;

                {
                    const std::scoped_lock hold (lock);
                    if (piece.size > 0)
                        ++ready;
                    sourceEnded = ended;
                }

                changed.notify_all();

                if (ended)
                    return;
            }
        }

        juce::InputStream& source;
        const std::function<bool()> whenIdle;
        std::array<Piece, pieceCount> pieces;
        std::mutex lock;
        std::condition_variable changed;
        size_t ready = 0; // filled pieces not yet given back, from first on; the held ones among them
        bool sourceEnded = false;
        bool stopping = false;
        size_t first = 0;
        size_t held = 0; // pieces handed to the caller, from first on
        size_t next = 0; // the piece filled next when reading here
        bool handedAll = false;
        bool started = false;
        bool readsHere = false;
        std::thread helper;
    };

    bool sameName (const juce::String& a, const juce::String& b)
    {
        return a.trim().equalsIgnoreCase (b.trim());
    }

    // A whole decimal number with an optional sign that fits 64 bits; nothing else.
    bool wholeNumber (const juce::String& text, juce::int64& value)
    {
        const auto utf8 = text.toStdString();
        const bool signed_ = !utf8.empty() && (utf8[0] == '-' || utf8[0] == '+');
        const bool negative = signed_ && utf8[0] == '-';
        size_t i = signed_ ? 1 : 0;

        if (i == utf8.size())
            return false;

        std::uint64_t magnitude = 0;
        const std::uint64_t limit = negative ? (std::uint64_t)1 << 63 : ((std::uint64_t)1 << 63) - 1;

        for (; i < utf8.size(); ++i)
        {
            const auto c = utf8[i];

            if (c < '0' || c > '9')
                return false;

            const auto digit = (std::uint64_t) (c - '0');

            if (magnitude > (limit - digit) / 10)
                return false;

            magnitude = magnitude * 10 + digit;
        }

        value = negative ? (juce::int64) (0 - magnitude) : (juce::int64)magnitude;
        return true;
    }

    juce::String textOf (std::string_view utf8)
    {
        return textOfUtf8Bytes (utf8.data(), utf8.size());
    }

    int kindOfDeviceElement (std::string_view name)
    {
        if (name == "PluginDevice")
            return kindUnknownPlugIn;
        if (name == "AuPluginDevice")
            return kindAudioUnit;
        if (name.starts_with ("MxDevice"))
            return kindMaxForLive;
        if (name.size() > 10 && name.ends_with ("GroupDevice"))
            return kindRack;
        return kindDawDevice;
    }

    // Puts each list of children under the element, and under its children, in the opposite order.
    void reverseChildren (juce::XmlElement& element)
    {
        std::vector<juce::XmlElement*> children;

        while (auto* first = element.getFirstChildElement())
        {
            element.removeChildElement (first, false);
            children.push_back (first);
        }

        for (auto* child : children)
        {
            reverseChildren (*child);
            element.prependChildElement (child);
        }
    }

    // The last part of a patch path, with either kind of slash.
    juce::String lastPathPart (const juce::String& path)
    {
        const auto forward = path.replaceCharacter ('\\', '/');
        return forward.fromLastOccurrenceOf ("/", false, false);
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

    const auto packed = magic[0] == 0x1F && magic[1] == 0x8B;
    const auto tooLarge = [maxBytes]
    {
        ReadResult refused;
        refused.error = "The Live Set is larger than HALVERIN reads: it unpacks to more than " +
                        juce::File::descriptionOfSizeInBytes (maxBytes) + ".";
        return refused;
    };

    // A plain Set's length is its size: one past the limit is refused before it is walked. A
    // packed Set's size is known only as it unpacks (its trailer may lie, or be cut off), so the
    // limit stops the unpacking as the bytes pass it.
    if (!packed && stream->getTotalLength() > maxBytes)
        return tooLarge();

    if (packed)
    {
        CountedUnpacking unpacked (*stream, maxBytes);
        LimitedInputStream limited (unpacked, maxBytes);
        auto walkedToTheEnd = false;
        {
            // Past the limit only once the walk came to the end of what it was handed: a fault
            // the walk reached before the count knew the size is that fault.
            ReadAheadBlocks ahead (limited, [&unpacked] { return unpacked.countAhead(); });
            LiveSetChainReader reader (ahead, options);
            result = reader.readDocument();
            walkedToTheEnd = ahead.reachedEnd();
        }

        if (walkedToTheEnd && (unpacked.passedLimit() || limited.passedLimit()))
            result = tooLarge();
        // Damage ends the bytes where it lies, as a cut does; a Set whose check sum fails at its
        // end is no more read than one cut off (its values may be the damaged ones).
        else if (unpacked.walkMetDamage())
        {
            result = {};
            result.error = endsEarly;
        }

        return result;
    }

    LimitedInputStream limited (*stream, maxBytes);
    LiveSetChainReader reader (limited, options);
    result = reader.readDocument();

    if (limited.passedLimit())
        result = tooLarge();

    return result;
}

LiveSetChainReader::LiveSetChainReader (juce::InputStream& xmlStream, const ReadOptions& readOptions)
    : xml (xmlStream), options (readOptions)
{
    // A Live Set never has a document type; one that declares entities is refused, not read.
    xml.refuseDocumentType = true;
}

LiveSetChainReader::LiveSetChainReader (XmlBlockSource& xmlBlocks, const ReadOptions& readOptions)
    : xml (xmlBlocks), options (readOptions)
{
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

            if (!manualTempoSeen && firstTempoEvent.has_value())
            {
                if (*firstTempoEvent > 0.0 && std::isfinite (*firstTempoEvent))
                    project.tempo = *firstTempoEvent;

                project.tempoKnown = true;
            }

            ReadResult result;
            result.ok = true;
            result.project = std::move (project);
            return result;
        }

        // The name as text only for a message: most tags need none.
        const auto name = [this] { return textOfUtf8Bytes (xml.name.data(), xml.name.size()); };

        if (answer == XmlTagReader::elementOpened)
        {
            if (openElements.size() >= maxOpenElements)
                return failed ("The Live Set's XML is nested deeper than a Live Set should be.");

            openElements.push_back (xml.name);

            if (openElements.size() == 1)
            {
                if (xml.name != "Ableton")
                    return failed ("This is not a Live Set: the file's first element is <" + name() +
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

        // An element that closed itself closes what it opened: no need to compare its name.
        if (openElements.empty() || (!xml.closedEmptyElement && openElements.back() != xml.name))
            return failed ("The Live Set's XML is damaged: </" + name() + "> closes an element that is not open.");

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
        else if (depth == 4 && pathIs (1, "LiveSet/SendsPre/SendPreBool"))
        {
            project.returnSendsPre.push_back (xml.attribute ("Value") == "true");
        }

        return;
    }

    auto& track = project.tracks.back();

    if (!deviceFrames.empty())
    {
        elementInDevice();
        return;
    }

    if (!deviceLists.empty() && depth == deviceLists.back() + 1)
    {
        readDevice();
        return;
    }

    const auto below = depth - trackLevel;

    if (below == 1 && xml.name == "TrackGroupId")
    {
        track.parentId = xml.attribute ("Value");
    }
    else if (below == 2)
    {
        if (pathIs (trackLevel, "Name/EffectiveName"))
        {
            track.name = xml.attribute ("Value");
            effectiveNameSeen = true;
        }
        else if (pathIs (trackLevel, "Name/UserName"))
            track.otherName = xml.attribute ("Value");
    }
    else if (below == 3 && xml.name == "Devices" && openElements[depth - 2].ends_with ("DeviceChain") &&
             isTrackChain (depth - 3))
    {
        deviceLists.push_back (depth);
    }
    else if (below == 4 && track.isMain && isTrackChain (trackLevel) && pathIs (trackLevel + 1, "Mixer/Tempo/Manual"))
    {
        const auto tempo = leadingNumber (xml.attribute ("Value"));

        if (tempo > 0.0 && std::isfinite (tempo))
            project.tempo = tempo;

        project.tempoKnown = true;
        manualTempoSeen = true;
    }
    else if (below == 6 && track.isMain && !firstTempoEvent.has_value() && isTrackChain (trackLevel) &&
             pathStartsWith (trackLevel + 1, "Mixer/Tempo/ArrangerAutomation/Events/"))
    {
        firstTempoEvent = leadingNumber (xml.attribute ("Value"));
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

        decideAskedTrack();

        if (track.kind == "MidiTrack" || track.kind == "InstrumentTrack")
            markInstrumentRoles (track, isLiveMidiEffect);

        instrumentNaming.nameTrack (track);

        inTrack = false;
        deviceLists.clear();
        deviceFrames.clear();
        xml.sink = nullptr;
        return;
    }

    if (!deviceLists.empty() && depth == deviceLists.back())
    {
        deviceLists.pop_back();
        return;
    }

    if (deviceFrames.empty())
        return;

    auto& frame = deviceFrames.back();

    if (depth == frame.level)
    {
        finishDevice (frame, project.tracks.back().devices[frame.device]);
        xml.sink = nullptr;
        deviceFrames.pop_back();
        return;
    }

    if (xml.sink != nullptr && (xml.sink == frame.processorSink.get() || xml.sink == frame.controllerSink.get()))
    {
        xml.sink = nullptr;
        return;
    }

    if (frame.inParameter && depth == frame.level + 2 && openElements[frame.level] == "ParameterList")
    {
        frame.inParameter = false;

        if (frame.idKnown && frame.valueKnown && frame.parameterId != -1)
            project.tracks.back().devices[frame.device].pluginParams.push_back (
                {frame.parameterId, frame.parameterName, frame.parameterValue});
    }
}

void LiveSetChainReader::beginTrack (bool isMain)
{
    TrackChain track;
    track.kind = textOfUtf8Bytes (xml.name.data(), xml.name.size());
    track.dawId = xml.attribute ("Id");
    track.index = trackCount++;
    track.isMain = isMain;

    if (track.kind == "ReturnTrack")
        track.sendTargetId = returnCount++;
    else if (!isMain)
        ++numberedTracks;

    project.tracks.push_back (std::move (track));
    inTrack = true;
    askedDecided = false;
    effectiveNameSeen = false;
    instrumentNaming.beginTrack (numberedTracks);
    trackLevel = openElements.size();
    deviceLists.clear();
    deviceFrames.clear();
}

void LiveSetChainReader::decideAskedTrack()
{
    if (!askedDecided)
    {
        auto& track = project.tracks.back();

        // Live 8 writes only the name the user typed; without one, Live shows the main track as
        // Master and another track by its place and kind, as later Sets' EffectiveName holds it.
        // A MIDI track is named after its instrument, when it has one, once its devices are read.
        if (!effectiveNameSeen && track.name.isEmpty())
        {
            track.name = track.otherName.isNotEmpty() ? track.otherName
                         : track.isMain               ? juce::String (track.kind == "MainTrack" ? "Main" : "Master")
                                        : liveDefaultTrackName (track.kind, numberedTracks, track.sendTargetId);
            instrumentNaming.tookDefaultName (track);
        }

        track.readInFull = isAskedTrack();
        askedDecided = true;
    }
}

void LiveSetChainReader::readDevice()
{
    auto& track = project.tracks.back();

    ChainDevice device;
    device.kindTag = textOf (xml.name);
    device.kind = kindOfDeviceElement (xml.name);
    device.name =
        device.kind == kindMaxForLive ? juce::String ("Max for Live device") : liveDeviceDisplayName (device.kindTag);
    device.rackDepth = (int)deviceFrames.size();

    for (auto& rack : deviceFrames)
    {
        const auto& rackDevice = track.devices[rack.device];
        const auto& rackName = rackDevice.userName.isNotEmpty() ? rackDevice.userName : rackDevice.name;

        // Made again only when the rack's chain or name changed: the devices of one chain share
        // the text, where each of many devices deep in racks would hold copies of its own.
        if (rack.pathChainCount != rack.chainCount || rack.pathChainName != rack.chainName ||
            rack.pathRackName != rackName)
        {
            const auto chainName =
                rack.chainName.isNotEmpty() ? rack.chainName : "Chain " + juce::String (rack.chainCount);
            rack.pathPart = rackName + " / " + chainName;
            rack.pathChainCount = rack.chainCount;
            rack.pathChainName = rack.chainName;
            rack.pathRackName = rackName;
        }

        device.rackPath.add (rack.pathPart);
    }

    if (!deviceFrames.empty())
        device.chainInRack = deviceFrames.back().chainCount - 1;

    // The track's names come before its device chain, so the decision can be made here.
    decideAskedTrack();
    device.hasStates = track.readInFull;

    DeviceFrame frame;
    frame.level = openElements.size();
    frame.device = track.devices.size();
    track.devices.push_back (std::move (device));
    deviceFrames.push_back (std::move (frame));
}

void LiveSetChainReader::elementInDevice()
{
    auto& frame = deviceFrames.back();
    auto& device = project.tracks.back().devices[frame.device];
    const auto open = openElements.size();

    // A device list of a rack's chain, opened inside this device: its children are devices.
    if (!deviceLists.empty() && deviceLists.back() > frame.level && open == deviceLists.back() + 1)
    {
        readDevice();
        return;
    }

    const auto depth = open - frame.level;

    if (depth > 8)
        return;

    const auto& first = openElements[frame.level];

    if (first == "Branches")
    {
        if (depth == 1)
        {
            if (device.kind == kindDawDevice)
                device.kind = kindRack;
        }
        else if (depth == 2)
        {
            device.chainCount = ++frame.chainCount;
            frame.chainName.clear();
        }
        else if (depth == 4 && openElements[frame.level + 2] == "Name" && xml.name == "EffectiveName")
        {
            frame.chainName = xml.attribute ("Value");
        }
        else if (depth >= 4 && xml.name == "Devices" && openElements[open - 2].ends_with ("DeviceChain"))
        {
            deviceLists.push_back (open);
        }

        return;
    }

    keepDeviceValue (frame, device, depth);

    const auto isOnEvent =
        depth == 4 && openElements[frame.level] == "On" && !frame.onEventSeen && isFirstValueEvent (depth);

    if ((isOnEvent || (depth == 2 && pathIs (frame.level, "On/Manual"))) && !xml.attributes.empty())
    {
        frame.onEventSeen = true;

        for (const auto& [attributeName, value] : xml.attributes)
        {
            if (attributeName == "Value")
            {
                device.isOn = value == "true";
                break;
            }
        }
    }
    else if (depth == 1 && xml.name == "UserName")
    {
        device.userName = xml.attribute ("Value");
    }
    else if (device.kindTag == "OriginalSimpler" && depth >= 4 &&
             pathStartsWith (frame.level, "Player/MultiSampleMap/SampleParts/MultiSamplePart"))
    {
        instrumentNaming.simplerElement (frame.device, depth, frame.level,
                                         [this] (size_t from, std::string_view path) { return pathIs (from, path); },
                                         xml.attribute ("Value"));
    }
    else if (first == "PluginDesc")
    {
        readPluginInfo (frame, device, depth);
    }
    else if (first == "ParameterList")
    {
        readParameterValues (frame, depth);
    }
    else if (device.kind == kindMaxForLive && depth == 5 && first == "PatchSlot" &&
             openElements[frame.level + 1] == "Value" && openElements[frame.level + 3] == "FileRef" &&
             (xml.name == "RelativePath" || xml.name == "Name" || xml.name == "Path"))
    {
        const auto file = lastPathPart (xml.attribute ("Value"));

        if (file.endsWithIgnoreCase (".amxd"))
            device.name = file.dropLastCharacters (5);
    }
}

void LiveSetChainReader::keepDeviceValue (DeviceFrame& frame, const ChainDevice& device, size_t depth)
{
    if (device.kind != kindDawDevice || !device.hasStates)
        return;

    const auto open = openElements.size();
    const auto isManual = depth >= 2 && depth <= 4 && xml.name == "Manual";
    const auto isEvent = isFirstValueEvent (depth);
    const auto isOwnValue = depth == 1 && std::any_of (xml.attributes.begin(), xml.attributes.end(),
                                                       [] (const auto& a) { return a.first == "Value"; });

    if (!isManual && !isEvent && !isOwnValue)
        return;

    if (frame.values == nullptr)
        frame.values = std::make_unique<juce::XmlElement> (device.kindTag);

    static const juce::Identifier manual ("Manual"), valueName ("Value");
    auto* parent = frame.values.get();
    const auto pathEnd = isManual ? open - 1 : isEvent ? open - 3 : open;

    // Values come in document order, so most share the path of the one before: that part is
    // walked again from memory instead of searched for by name. A new child goes first in its
    // list (JUCE's append walks the whole list); finishDevice turns each list round once.
    for (auto i = frame.level; i < pathEnd; ++i)
    {
        const auto step = i - frame.level;
        const auto bytes = openElements[i];

        if (step < frame.valueSteps && frame.valuePath[step].name == bytes)
        {
            parent = frame.valuePath[step].element;
            continue;
        }

        frame.valueSteps = step;

        const auto hash = ValueIndex::hashOf (parent, bytes);
        auto* child = frame.index.find (hash, parent, bytes);

        if (child == nullptr)
        {
            const auto* tagName = tagNameOf (bytes);

            if (tagName == nullptr)
            {
                if (!valueNamesFull)
                    project.notes.add ("The Set's devices hold more kinds of values than a Live Set does: the values "
                                       "of kinds past the first " +
                                       juce::String ((int)maxValueNames) + " are left out.");

                valueNamesFull = true;
                return;
            }

            child = new juce::XmlElement (*tagName);
            parent->prependChildElement (child);
            frame.index.add (hash, parent, bytes, child);
        }

        if (frame.valuePath.size() <= step)
            frame.valuePath.emplace_back();

        frame.valuePath[step].name.assign (bytes);
        frame.valuePath[step].element = child;
        frame.valueSteps = step + 1;
        parent = child;
    }

    // Made from the identifier: a child made from a name looks the name up in JUCE's pool each time.
    if (isManual || isEvent)
    {
        // Live 8 keeps a value only as the first event of its automation; later Sets write a
        // Manual after the events, which then holds the value.
        const auto hash = ValueIndex::hashOf (parent, "Manual");
        auto* held = frame.index.find (hash, parent, "Manual");
        const auto heldEvent = held != nullptr && frame.eventValues.count (held) > 0;

        if (isEvent && held != nullptr)
            return;

        if (heldEvent)
        {
            frame.eventValues.erase (held);
            parent = held;
        }
        else
        {
            auto* child = new juce::XmlElement (manual);

            if (isEvent)
                frame.eventValues.insert (child);

            // Found by its name later only if it is the first of its name there.
            frame.index.add (hash, parent, "Manual", child);
            parent->prependChildElement (child);
            parent = child;
        }
    }

    parent->setAttribute (valueName, xml.attribute ("Value"));
}

void LiveSetChainReader::readPluginInfo (DeviceFrame& frame, ChainDevice& device, size_t depth)
{
    const auto& name = xml.name;

    if (depth == 2)
    {
        frame.sawPluginDesc = true;

        if (name == "Vst3PluginInfo")
            device.kind = kindVst3;
        else if (name == "VstPluginInfo")
            device.kind = kindVst2;
        else if (name == "AuPluginInfo")
            device.kind = kindAudioUnit;
        else
        {
            device.kind = kindUnknownPlugIn;

            // Said once: a note made longer per description would cost a copy of it each time.
            if (!frame.notedDescription)
                appendDeviceNote (device,
                                  "The plug-in description <" + textOf (name) + "> is not one this reader knows.");

            frame.notedDescription = true;
        }

        return;
    }

    const auto startSink = [&] (std::unique_ptr<HexSink>& sink)
    {
        if (!device.hasStates)
            return;

        sink = std::make_unique<HexSink>();
        xml.sink = sink.get();
    };

    if (device.kind == kindVst3)
    {
        if (pathIs (frame.level, "PluginDesc/Vst3PluginInfo/Name"))
        {
            device.name = xml.attribute ("Value");
        }
        else if (depth == 4 && openElements[frame.level + 2] == "Uid" && name.size() == 8 &&
                 name.starts_with ("Fields.") && name[7] >= '0' && name[7] <= '3')
        {
            const auto word = name[7] - '0';
            juce::int64 value = 0;

            if (wholeNumber (xml.attribute ("Value"), value))
            {
                frame.uid[word] = value;
                frame.uidSeen[word] = true;
            }
            else
            {
                frame.uidBad = true;
            }
        }
        else if (pathIs (frame.level, "PluginDesc/Vst3PluginInfo/Preset/Vst3Preset/ProcessorState"))
        {
            frame.sawProcessorState = true;
            startSink (frame.processorSink);
        }
        else if (pathIs (frame.level, "PluginDesc/Vst3PluginInfo/Preset/Vst3Preset/ControllerState"))
        {
            frame.sawControllerState = true;
            startSink (frame.controllerSink);
        }
    }
    else if (device.kind == kindAudioUnit)
    {
        if (pathIs (frame.level, "PluginDesc/AuPluginInfo/Preset/AuPreset/Buffer"))
        {
            frame.sawProcessorState = true;
            startSink (frame.processorSink);
        }
        else if (depth == 3)
        {
            if (name == "Name")
                device.name = xml.attribute ("Value");
            else if (name == "Manufacturer")
                device.maker = xml.attribute ("Value");
            else if (name == "ComponentType")
                device.auType = auCodeText (xml.attribute ("Value"));
            else if (name == "ComponentSubType")
                device.auSubType = auCodeText (xml.attribute ("Value"));
            else if (name == "ComponentManufacturer")
                device.auManufacturer = auCodeText (xml.attribute ("Value"));
        }
    }
    else if (device.kind == kindVst2 && depth == 3)
    {
        if (name == "PlugName")
            device.name = xml.attribute ("Value");
        else if (name == "UniqueId")
            device.vst2UniqueId = xml.attribute ("Value");
        else if (name == "FileName")
            device.vst2File = xml.attribute ("Value");
    }
}

void LiveSetChainReader::readParameterValues (DeviceFrame& frame, size_t depth)
{
    if (depth == 2)
    {
        frame.inParameter = true;
        frame.parameterId = -1;
        frame.parameterName.clear();
        frame.parameterValue = 0.0;
        frame.idKnown = false;
        frame.valueKnown = false;
        return;
    }

    if (!frame.inParameter)
        return;

    if (depth == 3 && xml.name == "ParameterId")
    {
        juce::int64 id = 0;

        if (wholeNumber (xml.attribute ("Value"), id))
        {
            frame.parameterId = id;
            frame.idKnown = true;
        }
    }
    else if (depth == 3 && xml.name == "ParameterName")
    {
        frame.parameterName = xml.attribute ("Value");
    }
    else if (depth == 4 && xml.name == "Manual" && openElements[frame.level + 2] == "ParameterValue")
    {
        const auto value = xml.attribute ("Value");

        if (value == "true" || value == "false")
        {
            frame.parameterValue = value == "true" ? 1.0 : 0.0;
            frame.valueKnown = true;
            return;
        }

        const auto utf8 = value.toStdString();
        char* end = nullptr;
        const auto number = std::strtod (utf8.c_str(), &end);

        if (!utf8.empty() && end == utf8.c_str() + utf8.size() && std::isfinite (number))
        {
            frame.parameterValue = number;
            frame.valueKnown = true;
        }
    }
}

void LiveSetChainReader::finishDevice (DeviceFrame& frame, ChainDevice& device)
{
    if (frame.values != nullptr)
    {
        reverseChildren (*frame.values);
        device.stockParamsXml = std::move (frame.values);
    }

    if (device.kindTag == "PluginDevice" && !frame.sawPluginDesc)
        appendDeviceNote (device, "The plug-in device holds no plug-in description.");

    const auto takeState = [] (HexSink& sink, juce::MemoryBlock& into)
    { into.replaceAll (sink.bytes.data(), sink.bytes.size()); };

    if (device.kind == kindAudioUnit)
    {
        device.pluginParams.clear();

        if (!device.hasStates)
            return;

        if (!frame.sawProcessorState)
            appendDeviceNote (device, "The Set holds no saved state for this Audio Unit (no Buffer).");
        else if (frame.processorSink != nullptr && frame.processorSink->isClean())
            takeState (*frame.processorSink, device.processorState);
        else
            appendDeviceNote (device, "The Audio Unit's saved state is not hex data.");

        return;
    }

    if (device.kind != kindVst3)
    {
        device.pluginParams.clear();
        return;
    }

    if (!frame.uidBad && frame.uidSeen[0] && frame.uidSeen[1] && frame.uidSeen[2] && frame.uidSeen[3])
    {
        const auto fits = std::all_of (std::begin (frame.uid), std::end (frame.uid),
                                       [] (juce::int64 word) { return word >= -2147483648LL && word <= 4294967295LL; });

        if (fits)
        {
            Vst3ClassId id;
            for (int i = 0; i < 4; ++i)
                id.words[i] = (std::uint32_t) ((std::uint64_t)frame.uid[i] & 0xFFFFFFFFu);
            device.classId = id;
        }
        else
        {
            appendDeviceNote (device, "The plug-in's class ID is not four 32-bit numbers.");
        }
    }
    else
    {
        appendDeviceNote (device, "The plug-in's class ID is missing or incomplete.");
    }

    if (!device.hasStates)
        return;

    if (!frame.sawProcessorState)
        appendDeviceNote (device, "The Set holds no saved state for this plug-in (no ProcessorState).");
    else if (frame.processorSink != nullptr && frame.processorSink->isClean())
        takeState (*frame.processorSink, device.processorState);
    else
        appendDeviceNote (device, "The plug-in's saved state is not hex data.");

    if (frame.controllerSink != nullptr)
    {
        if (frame.controllerSink->isClean())
            takeState (*frame.controllerSink, device.controllerState);
        else
            appendDeviceNote (device, "The plug-in's saved controller state is not hex data.");
    }
}

std::uint64_t ValueIndex::hashOf (const juce::XmlElement* parent, std::string_view name)
{
    auto hash = (std::uint64_t) reinterpret_cast<std::uintptr_t> (parent) * 0x9E3779B97F4A7C15ull;
    const auto mix = [&hash] (std::uint32_t character) { hash = (hash ^ character) * 0x100000001B3ull; };
    const auto ascii = std::all_of (name.begin(), name.end(), [] (char c) { return (unsigned char)c < 0x80; });

    if (ascii)
    {
        for (const auto c : name)
            mix ((std::uint8_t) (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    else
    {
        // Each character of the name as JUCE decodes it, upper-cased as its comparison does, so
        // that names it takes as equal (an ASCII one among them) hash alike.
        const auto text = textOf (name);

        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            mix ((std::uint32_t) (c < 0x80 ? (c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c)
                                           : juce::CharacterFunctions::toUpperCase (c)));
        }
    }

    return hash ^ (hash >> 29);
}

juce::XmlElement* ValueIndex::find (std::uint64_t hash, const juce::XmlElement* parent, std::string_view name) const
{
    if (slots.empty())
        return nullptr;

    const auto mask = slots.size() - 1;

    for (auto i = (size_t)hash & mask; slots[i].child != nullptr; i = (i + 1) & mask)
        if (slots[i].hash == hash && slots[i].parent == parent &&
            slots[i].child->getTagName().equalsIgnoreCase (textOf (name)))
            return slots[i].child;

    return nullptr;
}

void ValueIndex::add (std::uint64_t hash, const juce::XmlElement* parent, std::string_view name,
                      juce::XmlElement* child)
{
    if (find (hash, parent, name) != nullptr)
        return;

    // Kept at most half full, so that a look-up that finds nothing stops soon.
    if ((used + 1) * 2 > slots.size())
    {
        std::vector<Slot> grown (std::max<size_t> (64, slots.size() * 2));
        const auto mask = grown.size() - 1;

        for (const auto& slot : slots)
        {
            if (slot.child == nullptr)
                continue;

            auto i = (size_t)slot.hash & mask;
            while (grown[i].child != nullptr)
                i = (i + 1) & mask;
            grown[i] = slot;
        }

        slots = std::move (grown);
    }

    const auto mask = slots.size() - 1;
    auto i = (size_t)hash & mask;

    while (slots[i].child != nullptr)
        i = (i + 1) & mask;

    slots[i] = {hash, parent, child};
    ++used;
}

const juce::Identifier* LiveSetChainReader::tagNameOf (std::string_view bytes)
{
    // JUCE keeps each element name once, in a pool searched by comparing names; the few names a
    // Set uses are kept here by hash instead. A new name goes into that pool in its sorted place,
    // which moves every name after it: past the limit no new name is taken.
    auto found = tagNames.find (bytes);

    if (found == tagNames.end())
    {
        if (tagNames.size() >= maxValueNames)
            return nullptr;

        found = tagNames.emplace (std::string (bytes), juce::Identifier (textOf (bytes))).first;
    }

    return &found->second;
}

bool LiveSetChainReader::isAskedTrack() const
{
    if (options.mode == ReadOptions::listTracks)
        return false;

    if (options.mode == ReadOptions::readEveryTrack)
        return true;

    const auto& track = project.tracks.back();
    // A track to be named after its instrument may be asked for by that name: its number leads it.
    const auto asked = options.trackName.trim();
    const auto nameMatch =
        asked.isNotEmpty() && (sameName (track.name, options.trackName) ||
                               sameName (track.otherName, options.trackName) || instrumentNaming.mayBeAskedAs (asked));

    if (options.isReturn)
        return (track.sendTargetId >= 0 && nameMatch) ||
               (options.returnIndex >= 0 && options.returnIndex == track.sendTargetId);

    return nameMatch || (options.trackIndex >= 0 && options.trackIndex == track.index);
}

bool LiveSetChainReader::isFirstValueEvent (size_t depth) const
{
    // <parameter>/ArrangerAutomation/Events/<kind>Event, the parameter itself up to three deep.
    const auto open = openElements.size();
    return depth >= 4 && depth <= 6 && xml.name.size() > 5 && xml.name.ends_with ("Event") &&
           openElements[open - 2] == "Events" && openElements[open - 3] == "ArrangerAutomation";
}

bool LiveSetChainReader::isTrackChain (size_t at) const
{
    // Live 8 names the main track's chain MasterChain; Live 9 and later, like every other track's,
    // DeviceChain.
    return at == trackLevel &&
           (openElements[at] == "DeviceChain" || (project.tracks.back().isMain && openElements[at] == "MasterChain"));
}

bool LiveSetChainReader::pathIs (size_t from, std::string_view path) const
{
    size_t length = 0;

    for (auto i = from; i < openElements.size(); ++i)
        length += openElements[i].size() + (i > from ? 1 : 0);

    return length == path.size() && pathStartsWith (from, path);
}

bool LiveSetChainReader::pathStartsWith (size_t from, std::string_view prefix) const
{
    size_t at = 0;

    for (auto i = from; i < openElements.size(); ++i)
    {
        if (i > from)
        {
            if (at == prefix.size())
                return true;
            if (prefix[at] != '/')
                return false;
            ++at;
        }

        const auto& name = openElements[i];
        const auto n = std::min (name.size(), prefix.size() - at);

        if (prefix.compare (at, n, name.data(), n) != 0)
            return false;

        at += n;
    }

    return at == prefix.size();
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

juce::String liveDeviceDisplayName (const juce::String& liveClass)
{
    static const std::pair<const char*, const char*> names[] = {
        {"OriginalSimpler", "Simpler"},
        {"MultiSampler", "Sampler"},
        {"UltraAnalog", "Analog"},
        {"LoungeLizard", "Electric"},
        {"StringStudio", "Tension"},
        {"InstrumentVector", "Wavetable"},
        {"InstrumentMeld", "Meld"},
        {"InstrumentImpulse", "Impulse"},
        {"InstrumentGroupDevice", "Instrument Rack"},
        {"DrumGroupDevice", "Drum Rack"},
    };

    for (const auto& [className, shown] : names)
        if (liveClass == className)
            return shown;

    // The effects an own effect plays have their names in Live's class table ("StereoGain" is
    // Live's "Utility"); a musician knows them by those.
    if (const auto* effect = findLiveDeviceClass (liveClass))
        return effect->displayName;

    return liveClass;
}

juce::String auCodeText (const juce::String& value)
{
    juce::int64 number = 0;

    if (!wholeNumber (value, number))
        return {};

    const auto code = (std::uint32_t) ((std::uint64_t)number & 0xFFFFFFFFu);

    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const auto c = (int)((code >> shift) & 0xFF);

        if (c < 32 || c > 126)
            return "0x" + juce::String::toHexString ((juce::int64)code).paddedLeft ('0', 8);
    }

    return fourCharacterCode (code);
}

bool isLiveMidiEffect (const ChainDevice& device)
{
    return device.kindTag.startsWith ("Midi") || device.kindTag == "MxDeviceMidiEffect";
}

} // namespace quorlin::tolven

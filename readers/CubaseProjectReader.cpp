/*
 * Reads a Cubase project out of its bytes into tracks with their devices, levels and sends. The
 * chunks are walked first, then the track stream is searched for channel markers, and the named
 * values behind a marker become one track. Sends and outputs name buses whose channels may come
 * later in the stream, so they are collected in ChannelMaps and joined to tracks after the last
 * channel is read. A track's index is its position in the project's track list, and the maps rely
 * on that. Damaged channels are kept with a note, while a project in the older channel layout is
 * refused.
 */
#include "readers/CubaseProjectReader.h"
#include "app/base/Utf8Text.h"

#include "readers/ProjectFileLoad.h"
#include "readers/ProjectWords.h"
#include "readers/stockstates/StockDeviceNames.h"
#include "readers/stockstates/StockStateReaders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

namespace quorlin::tolven
{
namespace
{
    // Used for an empty file and for null data, so both give the same answer.
    const char* const notCubase = "it is not a project Cubase saved";

    // Where a channel entry's named values start, after its marker, tag and count.
    constexpr size_t entryHeader = 27;
    // The length is given because the marker includes its zero byte: 14 characters and the zero
    // make 15. A view built from the text alone would stop before it.
    constexpr std::string_view channelMarker ("VST Multitrack\0", 15);
    constexpr std::uint8_t channelTag[] = {0xFF, 0xFE, 0xA4, 0xC8};

    // A send before its target channel is known: the bus it feeds.
    struct CubasePendingSend
    {
        // The sending track's position in the project's track list; routeChannels uses it to put
        // the send back on that track.
        int source = -1;
        juce::int64 bus = 0;
        ChainSend send;
    };

    // What one parse keeps beside the result.
    struct ChannelMaps
    {
        // From an input bus to the position of the track that owns it. If two channels claim the
        // same bus, the later one replaces the earlier.
        std::map<juce::int64, int> inputBusTrack;
        // From a track's position to the bus its output feeds, the other way round from the map
        // above.
        std::map<int, juce::int64> outputBusOfTrack;
        std::vector<CubasePendingSend> pendingSends;
    };

    std::uint32_t bigEndian32 (const std::uint8_t* p)
    {
        // The bytes are widened before the shift, because a first byte of 0x80 or more shifted by
        // 24 wouldn't fit a signed int. The bytes 00 00 01 02 give 258.
        return ((std::uint32_t)p[0] << 24) | ((std::uint32_t)p[1] << 16) | ((std::uint32_t)p[2] << 8) | p[3];
    }

    juce::String kindOfType (std::optional<juce::int64> type)
    {
        // A channel without a type becomes -1 and so lands in the default kind, as an unlisted
        // type does.
        switch (type.value_or (-1))
        {
        case 1:
            return "AudioTrack";
        case 2:
            return "GroupChannel";
        case 4:
        case 20:
        case 21:
            return "InstrumentTrack";
        case 6:
            return "FxChannel";
        case 7:
            return "InputChannel";
        case 8:
            return "OutputChannel";
        default:
            return "OtherChannel";
        }
    }

    // The level of a fader or send: at least -200 dB; none for a value no fader can have.
    std::optional<double> levelOf (double anchor)
    {
        // Tested first because NaN would pass the infinity test below and come out of std::max
        // unchanged. Minus infinity and -250 both end as -200, while plus infinity gives no level.
        if (std::isnan (anchor))
            return -200.0;
        if (!std::isfinite (anchor) && anchor > 0)
            return {};
        return std::max (anchor, -200.0);
    }

    std::optional<double> anchorLevelOf (const CubaseValue& holder)
    {
        if (const auto* volume = holder.child ("Volume"))
            if (const auto anchor = volume->realChild ("AnchorValue"))
                return levelOf (*anchor);
        // A missing volume and an impossible one look the same to the callers: a track then keeps
        // the level it had, and a send becomes silent.
        return {};
    }

    juce::String classTextOf (const CubaseValue& plugin)
    {
        if (const auto* uid = plugin.child ("Plugin UID"))
            return uid->textChild ("GUID").trim().toUpperCase();
        return {};
    }

    void readVolumePanMute (const std::uint8_t* data, size_t size, const CubaseValue& entry, TrackChain& track)
    {
        if (const auto level = anchorLevelOf (entry))
            track.volumeDb = *level;

        // Just the lowest bit means muted, so a flag of 3 is muted and a flag of 2 isn't. A
        // missing flag counts as not muted.
        track.muted = (entry.integerChild ("SoloFlag").value_or (0) & 1) != 0;

        const auto* panner = entry.child ("Panner");
        if (panner == nullptr || !panner->textChild ("Plugin Name").startsWith ("Standard Panner"))
            return;

        const auto* blob = panner->blobChild ("audioComponent");

        // Four bytes are read below, so the blob must hold at least that many and lie inside the
        // data. Otherwise the pan stays as it was.
        if (blob == nullptr || blob->blobLength < 4 || !blob->blobInside (size))
            return;

        // The panner keeps its position as a little-endian float, 0 left to 1 right.
        const auto* p = data + blob->blobOffset;
        // Putting the bytes together by hand gives the same float on a host of either byte order,
        // and copying the bits avoids reading through a pointer that may not be aligned.
        const std::uint32_t bits = (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) |
                                   ((std::uint32_t)p[3] << 24);
        float position = 0.0f;
        std::memcpy (&position, &bits, sizeof (float));

        // Maps 0 to 1 onto -1 to 1: 0.25 becomes -0.5 and 0.5 becomes 0, the centre. A value
        // outside the range is ignored rather than clamped.
        if (std::isfinite (position) && position >= 0.0f && position <= 1.0f)
            track.pan = ((double)position - 0.5) * 2.0;
    }

    void readSends (const CubaseValue& entry, const TrackChain& track, ChannelMaps& maps)
    {
        const auto* folder = entry.child ("SendFolder");

        // A bypassed send folder drops its sends altogether, unlike a bypassed insert folder,
        // whose devices stay listed and are marked as bypassed.
        if (folder == nullptr || folder->integerChild ("Bypass") == 1)
            return;

        const auto* slots = folder->childOfKind ("Slot", CubaseValueKind::listOfNamedLists);

        if (slots == nullptr)
            return;

        for (const auto& slot : slots->elements)
        {
            const auto* output = slot.child ("Output");
            const auto bus = output != nullptr ? output->integerChild ("Value").value_or (0) : 0;

            // Bus 0, which a missing output also gives, means that the slot sends nowhere.
            if (bus == 0)
                continue;

            CubasePendingSend pending;
            pending.source = track.index;
            pending.bus = bus;
            // A level no fader can have counts as silent.
            pending.send.levelDb = anchorLevelOf (slot).value_or (-200.0);
            pending.send.preFader = slot.integerChild ("Pre") == 1;
            pending.send.isOn = slot.integerChild ("On") == 1;
            maps.pendingSends.push_back (std::move (pending));
        }
    }

    void readInserts (const std::uint8_t* data, size_t size, const CubaseValue& entry, bool readInFull,
                      TrackChain& track)
    {
        const auto* folder = entry.child ("InsertFolder");

        if (folder == nullptr)
            return;

        const bool bypassed = folder->integerChild ("Bypass") == 1;
        const auto separation = folder->integerChild ("SeparationPosition");
        const auto* slots = folder->childOfKind ("Slot", CubaseValueKind::listOfNamedLists);

        if (slots == nullptr)
            return;

        // The slot number counts empty slots too. It must, because it is compared with the
        // separation position, and that is a slot number as well.
        for (size_t i = 0; i < slots->elements.size(); ++i)
            if (auto device =
                    cubaseInsertDevice (data, size, slots->elements[i], (int)i, bypassed, separation, readInFull))
                track.devices.push_back (std::move (*device));
    }

    // Has to run after the inserts are in the track. Without the pre-insert flag the strip goes in
    // front of the first post-fader device: two pre-fader inserts and one post-fader insert put it
    // in third place. With no post-fader device it goes to the end.
    void placeStripModules (const CubaseValue& entry, std::vector<ChainDevice> modules, TrackChain& track)
    {
        if (modules.empty())
            return;

        auto at = track.devices.end();

        if (entry.integerChild ("ChannelStripsPreInserts") == 1)
            at = track.devices.begin();
        else
            at = std::find_if (track.devices.begin(), track.devices.end(),
                               [] (const ChainDevice& device) { return device.postFader; });

        track.devices.insert (at, std::make_move_iterator (modules.begin()), std::make_move_iterator (modules.end()));
    }

    TrackChain channelTrack (const std::uint8_t* data, size_t size, const CubaseValue& entry,
                             const juce::String& decodeError, int index, const ReadOptions& options, ChannelMaps& maps)
    {
        TrackChain track;
        track.index = index;
        track.kind = kindOfType (entry.integerChild ("Type"));
        track.dawId = entry.textChild ("IDString");

        if (const auto* name = entry.child ("Name"))
            track.name = name->textChild ("String");

        track.isMain = track.kind == "OutputChannel";

        if (decodeError.isNotEmpty())
            track.note = "This track's channel couldn't be read to its end (" + decodeError + ").";

        // Asked after the index and name are set, because the answer depends on both.
        const bool readInFull = asksForTrackInFull (options, track.index, track.name);

        readInserts (data, size, entry, readInFull, track);
        placeStripModules (entry, cubaseStripDevices (data, size, entry, readInFull), track);

        if (const auto* input = entry.child ("OwnInputBus"))
            if (const auto bus = input->integerChild ("Bus UID"); bus && *bus != 0)
                maps.inputBusTrack[*bus] = track.index;

        if (const auto* output = entry.child ("OutputBusValue"))
            if (const auto bus = output->integerChild ("Value"))
                maps.outputBusOfTrack[track.index] = *bus;

        readVolumePanMute (data, size, entry, track);
        readSends (entry, track, maps);
        return track;
    }

    // Runs once, after the last channel, when the bus maps are complete. A send whose bus belongs
    // to no channel, or to a channel that isn't a send target, is dropped.
    void routeChannels (ProjectChains& project, ChannelMaps& maps)
    {
        // Comes first because the steps below read sendTargetId to tell which channels can receive
        // a send.
        numberFxAndGroupChannels (project);

        for (auto& pending : maps.pendingSends)
        {
            const auto target = maps.inputBusTrack.find (pending.bus);

            if (target == maps.inputBusTrack.end())
                continue;

            const auto targetId = project.tracks[(size_t)target->second].sendTargetId;

            if (targetId >= 0)
            {
                pending.send.targetId = targetId;
                project.tracks[(size_t)pending.source].sends.push_back (std::move (pending.send));
            }
        }

        // Needs the sends already attached to their tracks, so it follows the loop above.
        project.resolveSends();

        for (auto& track : project.tracks)
        {
            if (track.sendTargetId < 0)
                continue;

            const auto output = maps.outputBusOfTrack.find (track.index);

            if (output == maps.outputBusOfTrack.end())
                continue;

            const auto fed = maps.inputBusTrack.find (output->second);

            // Marks a send target whose own output feeds a different send target. If an FX channel
            // puts out to bus 12 and a group owns input bus 12, the FX channel is marked; a
            // channel that feeds itself is not.
            if (fed != maps.inputBusTrack.end() && fed->second != track.index &&
                project.tracks[(size_t)fed->second].sendTargetId >= 0)
                track.hasAudibleSend = true;
        }
    }

    // Versions 1 to 3 are Cubase SX and the Cubase VST before it.
    bool isOlderCubase (const juce::String& savedBy)
    {
        // The number is read up to the first character that isn't a digit: "Cubase 3.1" gives 3
        // and is older, "Cubase 13.0" gives 13 and isn't. Without a version the answer is no.
        const auto version = savedBy.fromFirstOccurrenceOf (" ", false, false);
        return savedBy.startsWith ("Cubase ") && version.isNotEmpty() && version.getIntValue() >= 1 &&
               version.getIntValue() <= 3;
    }

    void readVersion (const std::uint8_t* data, const CubaseChunk& chunk, ProjectChains& project)
    {
        // The search covers at most the first 4096 bytes of the chunk and never goes past its
        // length.
        const std::string_view window (reinterpret_cast<const char*> (data + chunk.offset),
                                       (size_t)std::min<juce::int64> (chunk.length, 4096));
        juce::String version;

        if (const auto at = window.find ("Version "); at != std::string_view::npos)
        {
            // Skips the 8 characters of "Version " and takes digits and dots, so "Version 12.0.60"
            // gives "12.0.60". The end test comes first because the window has no closing zero to
            // stop at.
            auto end = at + 8;
            while (end < window.size() && (std::isdigit ((unsigned char)window[end]) || window[end] == '.'))
                ++end;
            version = textOfUtf8Bytes (window.data() + at + 8, end - at - 8);
        }

        const bool nuendo = window.find ("Nuendo") != std::string_view::npos;
        project.savedBy = (juce::String (nuendo ? "Nuendo " : "Cubase ") + version).trim();
    }
} // namespace

ReadResult CubaseProjectReader::readFile (const juce::File& file, const ReadOptions& options)
{
    ReadResult result;
    juce::MemoryBlock bytes;

    if (!loadProjectFile (file,
                          {"the file is not there", maxFileBytes, "the file is too large for HALVERIN to read",
                           "the file can't be opened"},
                          bytes, result.error))
        return result;

    if (bytes.isEmpty())
    {
        result.error = notCubase;
        return result;
    }

    // The bytes live until this call returns, so whatever the result keeps has to be copied out of
    // them.
    return parse (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize(), options);
}

ReadResult CubaseProjectReader::read (const void* data, size_t size, const ReadOptions& options)
{
    if (data == nullptr)
    {
        ReadResult result;
        result.error = notCubase;
        return result;
    }

    return parse (static_cast<const std::uint8_t*> (data), size, options);
}

ReadResult CubaseProjectReader::parse (const std::uint8_t* data, size_t size, const ReadOptions& options)
{
    ReadResult result;
    std::vector<CubaseChunk> chunks;
    bool wide = false;

    if (!walkCubaseChunks (data, size, chunks, wide, result.error))
        return result;

    auto& project = result.project;
    project.formatVersion = wide ? "RIF2" : "RIFF";

    std::optional<CubaseChunk> arrangement;

    for (const auto& chunk : chunks)
    {
        // Should there be several arrangement chunks, the first one counts.
        if (chunk.name == "Version")
            readVersion (data, chunk, project);
        else if (chunk.name == "Arrangement1" && !arrangement)
            arrangement = chunk;
    }

    size_t start = 0, end = size;

    if (arrangement)
    {
        start = (size_t)arrangement->offset;
        end = (size_t)(arrangement->offset + arrangement->length);
    }
    else
    {
        project.notes.add ("The project's track stream wasn't found where it should be. The whole file was looked "
                           "through instead.");
    }

    // The view starts at the beginning of the data and not at the arrangement, so that a hit is
    // directly an offset into data. Its end is the arrangement's end, which keeps later chunks out
    // of the search.
    const std::string_view stream (reinterpret_cast<const char*> (data), end);
    ChannelMaps maps;
    bool olderEntries = false;

    for (size_t pos = start; end - pos >= channelMarker.size();)
    {
        const auto hit = stream.find (channelMarker, pos);

        if (hit == std::string_view::npos)
            break;

        // The header is 15 marker bytes, 4 skipped bytes, the tag at 19 and the count at 23, which
        // make 27. A marker without the tag, or cut off by the end, is remembered as a possible
        // older entry, and the search goes on one byte further.
        if (hit + entryHeader > end || std::memcmp (data + hit + 19, channelTag, 4) != 0)
        {
            olderEntries = true;
            pos = hit + 1;
            continue;
        }

        CubaseValueReader reader (data, size, end, hit + entryHeader);
        CubaseValue entry;
        entry.kind = CubaseValueKind::namedList;
        // When this fails, the values decoded so far stay in the entry and still make a track,
        // with the reader's error in its note.
        const bool read = reader.readNamedValues (bigEndian32 (data + hit + 23), entry.children, 0);

        project.tracks.push_back (channelTrack (data, size, entry, read ? juce::String() : reader.error(),
                                                (int)project.tracks.size(), options, maps));

        // After a full read the search jumps past the entry. After a failed one it resumes right
        // behind the header, so a channel that starts inside the damaged stretch can still be
        // found. Both move forward, so the loop ends.
        pos = read && reader.position() > hit + entryHeader ? reader.position() : hit + entryHeader;
    }

    // Cubase SX and before store their channels in another layout: an empty list would say the
    // project has no tracks, which is not so.
    if (project.tracks.empty() && (olderEntries || isOlderCubase (project.savedBy)))
    {
        const auto version = project.savedBy.fromFirstOccurrenceOf (" ", false, false);
        ReadResult older;
        older.error = "it was saved by an older Cubase" +
                      (version.isNotEmpty() ? " (" + version + ")" : juce::String()) +
                      ", whose tracks HALVERIN doesn't read";
        return older;
    }

    routeChannels (project, maps);
    result.ok = true;
    return result;
}

// Nothing comes back for an empty slot. A slot that names something unreadable still gives a
// device, so the user sees that a link of the chain is missing.
std::optional<ChainDevice> cubaseInsertDevice (const std::uint8_t* data, size_t size, const CubaseValue& slot,
                                               int index, bool folderBypassed,
                                               std::optional<juce::int64> separationPosition, bool readInFull)
{
    const auto* plugin = slot.child ("Plugin");
    const auto isA = slot.textChild ("Plugin isA");

    if (plugin == nullptr && isA.isEmpty())
        return {};

    ChainDevice device;
    device.kindTag = "Insert";
    device.slot = index;
    // With a separation position of 6, slot 5 is before the fader and slot 6 after it. Without a
    // position the insert counts as pre-fader.
    device.postFader = separationPosition.has_value() && index >= *separationPosition;

    if (folderBypassed)
        device.bypassedInDaw = true;

    if (plugin == nullptr || !plugin->holdsChildren())
    {
        device.kind = kindUnknownPlugIn;
        device.name = isA;
        device.note = "The project names an insert here that HALVERIN can't read.";
        return device;
    }

    device.kind = kindVst3;
    device.name = plugin->textChild ("Plugin Name");

    // A missing Active value leaves the device's on state as it was.
    if (const auto active = plugin->integerChild ("Active"))
        device.isOn = *active != 0;

    device.classId = classIdFromHex (classTextOf (*plugin));

    if (!device.classId)
    {
        device.kind = kindUnknownPlugIn;
        device.note = "The project gives no class for this plug-in.";
        return device;
    }

    const auto* processor = plugin->child ("audioComponent");
    const auto* controller = plugin->child ("editController");
    const bool processorInside = processor != nullptr && processor->blobInside (size);

    if (const auto stockName = cubaseStockDeviceName (classIdToHex (*device.classId).toUpperCase());
        stockName.isNotEmpty())
    {
        device.kind = kindDawDevice;
        device.kindTag = "CubaseDevice";
        device.name = stockName;
        // Cubase's own devices are shown by name and settings, so the class is cleared once the
        // name has been looked up with it.
        device.classId.reset();

        if (readInFull && processorInside)
        {
            // Bypass inside the state is seen just in a full read here, while the strip reader
            // decodes its stock modules for listings too.
            device.stockParams = readVstwFloatState (data + processor->blobOffset, (size_t)processor->blobLength);

            if (stockRowsSayBypassed (device.stockParams))
                device.bypassedInDaw = true;
        }

        return device;
    }

    // This note comes before the check for a full read, so a listing reports missing settings as
    // well. Settings that are cut off are reported in a full read.
    if (processor == nullptr || processor->kind != CubaseValueKind::blob)
    {
        device.note = "The project holds no settings for this plug-in.";
        return device;
    }

    if (!readInFull)
        return device;

    if (!processorInside)
    {
        device.note = "The project's settings for this plug-in are cut off.";
        return device;
    }

    // The device gets its own copy of the bytes, since the loaded file is released after parsing.
    device.processorState.replaceAll (data + processor->blobOffset, (size_t)processor->blobLength);

    // The controller's state is optional: if it is missing or reaches past the data, the device
    // goes on with the processor's state alone and still counts as having states.
    if (controller != nullptr && controller->blobInside (size))
        device.controllerState.replaceAll (data + controller->blobOffset, (size_t)controller->blobLength);

    device.hasStates = true;
    return device;
}

} // namespace quorlin::tolven

/*
 * Parses an FL Studio project's bytes into tracks, devices, levels, sends and plug-in states.
 * checkFlHeader splits the bytes into events; Project::walk turns them into tracks and devices in
 * file order while collecting mixer tables and routing, and the later passes apply those tables,
 * build the sends and last read plug-in states for the tracks the options ask for. Event data and
 * state sources are views into the caller's bytes, so these must stay in place for the whole read.
 * readFile loads a file and ends in the same read.
 */
#include "readers/FlProjectReader.h"

#include "effects/NameFolding.h"
#include "readers/ByteText.h"
#include "readers/ProjectFileLoad.h"
#include "readers/ProjectWords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace quorlin::tolven
{
namespace
{
    const char* const notFlProject = "not an FL Studio project";
    const char* const withoutData = "an FL Studio project without its data";
    const char* const endsEarlyNote = "the project ends early: what was read before is kept";
    const char* const unknownLayout = "its settings in the project aren't laid out as HALVERIN knows them";

    enum EventId
    {
        slotEvent = 98,
        tempoEvent = 156,
        versionEvent = 199,
        defaultNameEvent = 201,
        pluginNameEvent = 203,
        insertNameEvent = 204,
        pluginDataEvent = 213,
        mixerParamsEvent = 225,
        routingEvent = 235,
        insertFlagsEvent = 236,
    };

    // A parameter's word is base + 64 * insert + slot: 28866 is 0x7000 + 64 * 3 + 2, so insert 3
    // and slot 2. Words from 0x2000 to below 0x7000 use the same layout on the other base; lower
    // ones are passed over.
    constexpr int slotWordBase = 0x7000;
    constexpr int oldWordBase = 0x2000;
    constexpr double fullLevel = 12800.0;

    // Reads from the last byte down, so 0x40 0x01 gives 0x0140, 320; width must be at most 4 to
    // fit the result.
    std::uint32_t littleEndian (const std::uint8_t* p, size_t width)
    {
        std::uint32_t value = 0;
        for (size_t i = width; i-- > 0;)
            value = (value << 8) | p[i];
        return value;
    }

    struct View
    {
        const std::uint8_t* data = nullptr;
        size_t size = 0;

        bool empty() const { return data == nullptr || size == 0; }
    };

    // What FL told of the plug-in of the slot being described; cleared after each slot.
    struct PendingPlugin
    {
        juce::String defaultName;
        juce::String name;
        View data;
    };

    // Where a plug-in's own saved state lies in the project's bytes, until the states are read.
    using StateSource = View;

    juce::String flText (const FlEvent& event)
    {
        return utf16LittleEndianText (event.data, event.size / 2);
    }

    juce::String byteText (const std::uint8_t* bytes, size_t size)
    {
        if (size == 0)
            return {};
        if (auto text = utf8Text (bytes, size))
            return *text;
        return latin1Text (bytes, size);
    }

    // Tells the two encodings apart by the second byte: 0x32 0x00 is "2" in UTF-16, while in
    // single-byte text a second character isn't zero.
    juce::String versionText (const FlEvent& event)
    {
        if (event.size >= 2 && event.data[1] == 0)
            return flText (event);
        return byteText (event.data, event.size);
    }

    juce::String entryText (const std::uint8_t* bytes, size_t size)
    {
        return byteText (bytes, size).trim();
    }

    // Builds the device for one closed slot and reports through state where its saved state lies.
    // state is emptied at the start and again wherever the kind or layout found makes the noted
    // bytes unusable.
    ChainDevice deviceOf (const PendingPlugin& plugin, int slot, StateSource& state)
    {
        ChainDevice device;
        device.slot = slot;
        device.userName = plugin.name;
        state = {};

        if (plugin.defaultName != "Fruity Wrapper")
        {
            device.kindTag = "FlEffect";
            device.name = plugin.defaultName;
            return device;
        }

        device.kindTag = "FlWrapper";

        juce::String wrappedName, path, vendor;
        juce::String auType, auSubType, auManufacturer;
        bool auFound = false;
        std::optional<std::array<std::uint8_t, 16>> classIdBytes;

        const auto walked =
            !plugin.data.empty() &&
            walkFlWrapperEntries (plugin.data.data, plugin.data.size, 4,
                                  [&] (std::uint32_t id, const std::uint8_t* bytes, size_t size)
                                  {
                                      // The state entry is only noted, and the return keeps its
                                      // bytes out of the search for Audio Unit codes.
                                      if (id == 53)
                                      {
                                          state = {bytes, size};
                                          return;
                                      }

                                      // The codes aren't tied to one entry id here, so the other
                                      // entries are searched in turn until one yields them.
                                      if (!auFound)
                                          auFound = findAuComponentCodes (bytes, size, auType, auSubType,
                                                                          auManufacturer);

                                      if (id == 52 && size == 16)
                                      {
                                          classIdBytes.emplace();
                                          std::memcpy (classIdBytes->data(), bytes, 16);
                                      }
                                      else if (id == 54)
                                          wrappedName = entryText (bytes, size);
                                      else if (id == 55)
                                          path = entryText (bytes, size);
                                      else if (id == 56)
                                          vendor = entryText (bytes, size);
                                  });

        // Set before the layout check so that a plug-in with unreadable data still has a name: the
        // wrapped name, then the slot's, then a fixed text.
        device.name = wrappedName.isNotEmpty() ? wrappedName
                      : plugin.name.isNotEmpty() ? plugin.name
                                                 : juce::String ("a plug-in");

        if (!walked)
        {
            device.kind = kindUnknownPlugIn;
            appendDeviceNote (device, "FL's data for this plug-in isn't laid out as HALVERIN knows it");
            state = {};
            return device;
        }

        // A backslash or a colon in second place marks a Windows path, as in C:\Plug\A.vst3, whose
        // file name is A.vst3.
        const auto windowsStyle = path.containsChar ('\\') || (path.length() > 1 && path[1] == ':');
        const auto fileName = path.fromLastOccurrenceOf (windowsStyle ? "\\" : "/", false, false);
        const auto lower = path.toLowerCase();

        // contains and not endsWith, because the path may lead into a VST3 bundle, such as
        // A.vst3/Contents.
        if (lower.contains (".vst3"))
        {
            if (classIdBytes)
            {
                std::uint8_t raw[16];
                std::memcpy (raw, classIdBytes->data(), 16);
                device.kind = kindVst3;
                // VST3 class ids have a different byte order on Windows, so the path's style tells
                // how to read the 16 bytes.
                device.classId = classIdFromBytes (raw, windowsStyle);
            }
            else
            {
                device.kind = kindUnknownPlugIn;
                appendDeviceNote (device, "a VST3 plug-in without its class id");
                state = {};
            }
            return device;
        }

        if (lower.endsWith (".component"))
        {
            device.kind = kindAudioUnit;
            device.maker = vendor;
            device.vendor = vendor;
            device.auType = auType;
            device.auSubType = auSubType;
            device.auManufacturer = auManufacturer;
            device.lookUpByName = !auFound;
            return device;
        }

        // From here the state is dropped by default; the CLAP branch alone puts it back.
        const auto kept = state;
        state = {};

        if (lower.endsWith (".dll") || lower.endsWith (".vst"))
        {
            device.kind = kindVst2;
            device.vst2File = fileName;
            appendDeviceNote (device, "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units");
        }
        else if (lower.endsWith (".clap"))
        {
            device.kind = kindClap;
            device.vendor = vendor;
            device.lookUpByName = true;
            state = kept;
        }
        else
        {
            device.kind = kindUnknownPlugIn;
            appendDeviceNote (device, "a plug-in of a kind HALVERIN doesn't know (" + fileName + ")");
        }

        return device;
    }

    // A level so far past FL's fader that its decibels are no number is damage, not a setting:
    // it counts as not read, as an insert without one.
    std::optional<double> levelDecibels (double level)
    {
        // The curve leaves double's range at a level of about 3.8 million, where 11 is raised to
        // about 296; a level of 0 is still a number and gives -200.
        const auto decibels = flVolumeToDecibels (level);
        return std::isfinite (decibels) ? std::optional<double> (decibels) : std::nullopt;
    }

    struct SlotSetting
    {
        std::optional<bool> on;
        std::optional<double> mix;
    };

    // The mixer's parameters of the last 225 event, read as slot settings and as insert levels.
    struct MixerTables
    {
        std::map<std::pair<int, int>, SlotSetting> slots;
        std::map<int, double> volumes;
        std::map<int, double> pans;
        std::map<std::pair<int, int>, double> routeLevels;

        // Clears the tables first, so a later event replaces an earlier one as a whole instead of
        // mixing with it.
        void rebuild (const FlEvent& event)
        {
            *this = {};

            // Records are 12 bytes. at never passes event.size, so the unsigned subtraction can't
            // wrap, and a partial record at the end is left out.
            for (size_t at = 0; event.size - at >= 12; at += 12)
            {
                const auto* p = event.data + at;
                const int id = p[4], group = p[5];
                const auto word = (int)littleEndian (p + 6, 2);
                const auto value = (std::int32_t)littleEndian (p + 8, 4);
                const auto base = word >= slotWordBase ? slotWordBase : word >= oldWordBase ? oldWordBase : -1;

                // FL 20 keeps its slot switches and mixes on the same words as the insert levels.
                if (base >= 0 && group == 31)
                {
                    auto& setting = slots[{(word - base) / 64, (word - base) % 64}];

                    // A mix of 6400 becomes 0.5, and values outside 0 to 12800 are clamped.
                    if (id == 0)
                        setting.on = value != 0;
                    else if (id == 1)
                        setting.mix = std::clamp (value / fullLevel, 0.0, 1.0);
                }

                // Insert values sit on the insert's first word, so words with a slot offset are
                // skipped, as are inserts above 255.
                if (base < 0 || (word - base) % 64 != 0 || (word - base) / 64 > 255)
                    continue;

                const auto insert = (word - base) / 64;
                // Id and group form one number: id 0xC0 in group 0x1F gives 0x1FC0.
                const auto key = id + 256 * group;

                // For routes the target is part of the key: 0x2005 is insert 5 on the 0x7000 base
                // and 0x1F45 is insert 5 on the 0x2000 base, whose range ends at 0x1FBF, just
                // below the volume key.
                if (key == 0x1FC0)
                    volumes[insert] = value;
                else if (key == 0x1FC1)
                    pans[insert] = value;
                else if (base == slotWordBase && key >= 0x2000 && key <= 0x20FF)
                    routeLevels[{insert, key - 0x2000}] = value;
                else if (base == oldWordBase && key >= 0x1F40 && key <= 0x1F40 + 127)
                    routeLevels[{insert, key - 0x1F40}] = value;
            }
        }
    };

    // The working objects of one read; views point into the caller's bytes.
    class Project
    {
    public:
        explicit Project (const ReadOptions& readOptions) : options (readOptions) {}

        ReadResult read (const std::uint8_t* bytes, size_t size)
        {
            ReadResult result;
            std::vector<FlEvent> events;
            bool endsEarly = false;

            if (!checkFlHeader (bytes, size, events, endsEarly, result.error, false))
                return result;

            // Event 172 can be 3 or 4 bytes wide, and the wrong width shifts everything after it.
            // When the first pass runs out early, the bytes are split again with 3; that result is
            // used only if it reaches the end, else the first one is kept with a note.
            if (endsEarly)
            {
                std::vector<FlEvent> second;
                bool secondEndsEarly = false;
                juce::String ignored;
                checkFlHeader (bytes, size, second, secondEndsEarly, ignored, true);

                if (!secondEndsEarly)
                    events = std::move (second);
                else
                    project.notes.add (endsEarlyNote);
            }

            // walk must finish first, since tables and routing are complete only then. addSends
            // must come before markRoutesOn, which tests the target ids it sets.
            walk (events);
            applySlots();
            switchOffEffects();
            applyLevels();
            addSends();
            project.resolveSends();
            markRoutesOn();
            readStates();

            result.ok = true;
            result.project = std::move (project);
            return result;
        }

    private:
        // A reference, so the caller's options must outlive this object.
        const ReadOptions& options;
        ProjectChains project;
        // Runs parallel to project.tracks and their devices: entry [t][d] belongs to device d of
        // track t. Both must grow together, as readStates indexes them alike.
        std::vector<std::vector<StateSource>> stateSources;
        PendingPlugin pending;
        // Until the first insert starts, plug-in events belong to no mixer track and
        // takePluginEvent ignores them.
        bool insertSeen = false;
        MixerTables tables;
        std::map<int, std::vector<int>> routing;
        std::set<int> effectsOff;

        void walk (const std::vector<FlEvent>& events)
        {
            for (size_t e = 0; e < events.size(); ++e)
            {
                const auto& event = events[e];
                const auto hasData = event.size > 0;

                switch (event.id)
                {
                case versionEvent:
                    project.savedBy = "FL Studio " + versionText (event);
                    break;
                case tempoEvent:
                    // The first value in range stays, in thousandths of a beat per minute: 140000
                    // is 140, and 5 to 999 is accepted.
                    if (!project.tempoKnown && event.value >= 5000 && event.value <= 999000)
                    {
                        project.tempo = event.value / 1000.0;
                        project.tempoKnown = true;
                    }
                    break;
                case insertFlagsEvent:
                    // An insert's name is taken from the event directly before its flags, so that
                    // event is handed over too.
                    startInsert (event, e > 0 ? &events[e - 1] : nullptr);
                    break;
                case mixerParamsEvent:
                    if (hasData)
                        tables.rebuild (event);
                    break;
                default:
                    takePluginEvent (event);
                    break;
                }
            }
        }

        void startInsert (const FlEvent& flags, const FlEvent* before)
        {
            TrackChain track;
            track.index = (int)project.tracks.size();
            track.dawId = juce::String (track.index);
            track.kind = track.index == 0 ? "OutputChannel" : "AudioTrack";
            track.isMain = track.index == 0;

            if (flags.size >= 8)
            {
                // In the flags a set bit means on: 12 is unmuted with effects on, 4 is muted with
                // effects on, 8 is unmuted with effects off. Shorter data leaves the defaults.
                track.muted = (flags.data[4] & 8) == 0;

                // FL's switch for the insert's effects: off, FL plays none of its slots.
                if ((flags.data[4] & 4) == 0)
                    effectsOff.insert (track.index);
            }

            if (before != nullptr && before->id == insertNameEvent && before->size > 0)
                track.otherName = flText (*before);

            track.name = track.otherName.isNotEmpty() ? track.otherName
                         : track.index == 0           ? juce::String ("Master")
                                                      : "Insert " + juce::String (track.index);

            project.tracks.push_back (std::move (track));
            stateSources.emplace_back();
            // Plug-in details left over from before this insert must not land in its first slot.
            pending = {};
            insertSeen = true;
        }

        void takePluginEvent (const FlEvent& event)
        {
            if (!insertSeen || project.tracks.empty())
                return;

            switch (event.id)
            {
            case routingEvent:
                // Byte i tells whether this insert feeds insert i: 1, 0, 0, 1 gives targets 0 and
                // 3.
                for (size_t i = 0; i < event.size; ++i)
                    if (event.data[i] == 1)
                        routing[project.tracks.back().index].push_back ((int)i);
                break;
            case defaultNameEvent:
                pending.defaultName = flText (event);
                break;
            case pluginNameEvent:
                pending.name = flText (event);
                break;
            case pluginDataEvent:
                pending.data = {event.data, event.size};
                break;
            case slotEvent:
                // The slot event closes a slot. Without a default name the slot is empty and adds
                // no device, but pending is cleared all the same so that nothing leaks into the
                // next slot.
                if (pending.defaultName.isNotEmpty())
                {
                    StateSource state;
                    // The slot is the low byte: FL 20 sets flags above it (256 for slot 0).
                    project.tracks.back().devices.push_back (deviceOf (pending, (int)(event.value & 0xFF), state));
                    stateSources.back().push_back (state);
                }
                pending = {};
                break;
            default:
                break;
            }
        }

        void applySlots()
        {
            for (auto& track : project.tracks)
            {
                for (auto& device : track.devices)
                {
                    const auto found = tables.slots.find ({track.index, device.slot});
                    if (found == tables.slots.end())
                        continue;

                    if (found->second.on)
                        device.isOn = *found->second.on;

                    // A mix of 0.999 or more counts as fully wet and leaves wetShare alone; 6400
                    // sets it to 0.5.
                    if (found->second.mix && *found->second.mix < 0.999)
                        device.wetShare = *found->second.mix;
                }
            }
        }

        // Kept apart from isOn, so each slot's own switch is still known when the whole insert's
        // effects are off.
        void switchOffEffects()
        {
            for (auto& track : project.tracks)
                if (effectsOff.count (track.index) != 0)
                    for (auto& device : track.devices)
                        device.bypassedInDaw = true;
        }

        void applyLevels()
        {
            for (auto& track : project.tracks)
            {
                if (const auto volume = tables.volumes.find (track.index); volume != tables.volumes.end())
                    track.volumeDb = levelDecibels (volume->second);

                // 3200 becomes 0.5 and -6400 is full left; values beyond the ends are clamped.
                if (const auto pan = tables.pans.find (track.index); pan != tables.pans.end())
                    track.pan = std::clamp (pan->second / 6400.0, -1.0, 1.0);
            }
        }

        // Insert 3 with targets 0 and 5 gets a send to 5; with target 5 alone it gets none.
        void addSends()
        {
            const auto trackCount = (int)project.tracks.size();

            for (const auto& [insert, targets] : routing)
            {
                // An insert that doesn't also feed the master routes its output, it doesn't send.
                if (insert <= 0 || insert >= trackCount ||
                    std::find (targets.begin(), targets.end(), 0) == targets.end())
                    continue;

                for (const auto target : targets)
                {
                    if (target <= 0 || target >= trackCount || target == insert)
                        continue;

                    // A route without a level, or with one too large for decibels, counts as full
                    // level, 0 dB; a level of 0 or less gives no send at all.
                    const auto level = tables.routeLevels.find ({insert, target});
                    const auto told = level != tables.routeLevels.end() ? level->second : fullLevel;
                    const auto value = levelDecibels (told).has_value() ? told : fullLevel;

                    if (value <= 0)
                        continue;

                    // The target is marked with its own index, which is how markRoutesOn
                    // recognises tracks that receive a send.
                    project.tracks[(size_t)target].sendTargetId = target;

                    ChainSend send;
                    send.targetId = target;
                    send.levelDb = flVolumeToDecibels (value);
                    send.isOn = true;
                    project.tracks[(size_t)insert].sends.push_back (send);
                }
            }
        }

        // A track that receives a send may pass it on by plain routing, which addSends leaves out
        // when the track doesn't feed the master. A target besides the master and itself counts
        // here, whatever its level: track 5 with target 6 alone gets the flag.
        void markRoutesOn()
        {
            for (auto& track : project.tracks)
            {
                const auto list = routing.find (track.index);

                if (track.sendTargetId < 0 || list == routing.end())
                    continue;

                for (const auto target : list->second)
                    if (target > 0 && target != track.index)
                        track.hasAudibleSend = true;
            }
        }

        // A wanted name goes before the index, and tracks sharing it are all read. The index
        // decides only when no name was given or no track has it.
        bool isReadInFull (const TrackChain& track) const
        {
            if (options.mode == ReadOptions::listTracks)
                return false;

            if (options.mode == ReadOptions::readEveryTrack)
                return true;

            if (options.trackName.isNotEmpty())
            {
                const auto named = std::any_of (project.tracks.begin(), project.tracks.end(),
                                                [this] (const TrackChain& t)
                                                { return sameName (t.name, options.trackName); });
                if (named)
                    return sameName (track.name, options.trackName);
            }

            return track.index == options.trackIndex;
        }

        void readStates()
        {
            for (size_t t = 0; t < project.tracks.size(); ++t)
            {
                auto& track = project.tracks[t];

                if (!isReadInFull (track))
                    continue;

                track.readInFull = true;

                for (size_t d = 0; d < track.devices.size(); ++d)
                    readDeviceStates (track.devices[d], stateSources[t][d]);
            }
        }

        static void readDeviceStates (ChainDevice& device, const StateSource& state)
        {
            if (device.kind != kindVst3 && device.kind != kindAudioUnit && device.kind != kindClap)
                return;

            // No saved bytes is a known answer, not a failure, so hasStates is set along with
            // stateEmpty.
            if (state.empty())
            {
                device.stateEmpty = true;
                device.hasStates = true;
                return;
            }

            if (device.kind == kindVst3)
            {
                if (FlProjectReader::statesOf (state.data, state.size, device.processorState, device.controllerState))
                    device.hasStates = true;
                else
                    appendDeviceNote (device, unknownLayout);
            }
            else if (device.kind == kindAudioUnit)
            {
                if (findPropertyList (state.data, state.size, device.processorState))
                    device.hasStates = true;
                else
                    appendDeviceNote (device, unknownLayout);
            }
            else
            {
                juce::MemoryBlock controller;

                // CLAP settings are tried with the same splitter as VST3 ones. On failure whatever
                // was written to processorState is cleared and the reason recorded, yet hasStates
                // is still set. A controller part that was found is not kept.
                if (!FlProjectReader::statesOf (state.data, state.size, device.processorState, controller))
                {
                    device.processorState.reset();
                    device.stateEmpty = true;
                    device.settingsMissing = true;
                    device.settingsMissingReason =
                        "HALVERIN can't read a CLAP plug-in's settings in an FL Studio project yet";
                }

                device.hasStates = true;
            }
        }
    };
} // namespace

// Splits the bytes into events, clearing the outputs first. False means that the bytes aren't a
// project or lack the data chunk; a project cut short still returns true, with the events before
// the cut and endsEarly set.
bool checkFlHeader (const std::uint8_t* bytes, size_t size, std::vector<FlEvent>& events, bool& endsEarly,
                    juce::String& error, bool secondCollection)
{
    events.clear();
    endsEarly = false;

    if (bytes == nullptr || size < 8 || std::memcmp (bytes, "FLhd", 4) != 0)
    {
        error = notFlProject;
        return false;
    }

    const auto headerSize = (std::uint64_t)littleEndian (bytes + 4, 4);

    // The 64-bit sum can't overflow, and checking it first keeps the tag and the length after it
    // inside the buffer.
    if (16 + headerSize > size || std::memcmp (bytes + 8 + headerSize, "FLdt", 4) != 0)
    {
        error = withoutData;
        return false;
    }

    // With a header of 6 bytes the data tag is at 14, its length at 18 and the events start at 22.
    const auto start = (size_t)(16 + headerSize);
    const auto dataSize = (std::uint64_t)littleEndian (bytes + 12 + headerSize, 4);
    const auto end = (size_t)std::min<std::uint64_t> (start + dataSize, size);
    endsEarly = start + dataSize > size;

    for (auto position = start; position < end;)
    {
        FlEvent event;
        event.id = bytes[position++];

        if (event.id >= 192)
        {
            std::uint64_t length = 0;
            bool complete = false;

            // The length comes in groups of 7 bits, lowest first, with the high bit set when more
            // follow: 0x90 0x03 is 16 + 3 * 128 = 400. Five groups are the most that is read.
            for (int group = 0; group < 5 && position < end; ++group)
            {
                const auto byte = bytes[position++];
                length |= (std::uint64_t)(byte & 0x7F) << (7 * group);

                if ((byte & 0x80) == 0)
                {
                    complete = true;
                    break;
                }
            }

            // Compared with what is left, not by adding to position, so a huge length can't
            // overflow.
            if (!complete || length > end - position)
            {
                endsEarly = true;
                break;
            }

            event.data = bytes + position;
            event.size = (size_t)length;
            position += (size_t)length;
        }
        else
        {
            const size_t width = event.id < 64                                ? 1
                                 : event.id < 128                             ? 2
                                 : (secondCollection && event.id == 172) ? 3
                                                                              : 4;
            if (width > end - position)
            {
                endsEarly = true;
                break;
            }

            event.value = littleEndian (bytes + position, width);
            position += width;
        }

        events.push_back (event);
    }

    return true;
}

// Follows (11^x - 1) / 10 with x as the share of full level: 12800 gives 0 dB, 6400 a gain of
// about 0.232, or -12.7 dB.
double flVolumeToDecibels (double level)
{
    // Written as a negated test so that a NaN also gives -200.
    if (!(level > 0))
        return -200.0;
    return gainToDecibels ((std::pow (11.0, level / fullLevel) - 1.0) / 10.0);
}

ReadResult FlProjectReader::readFile (const juce::File& file, const ReadOptions& options)
{
    juce::MemoryBlock bytes;
    ReadResult result;

    const char* const cantOpen = "the file can't be opened";

    if (!loadProjectFile (file, {nullptr, maxFileBytes, "the file is too large for HALVERIN to read", cantOpen},
                          bytes, result.error))
    {
        if (result.error == cantOpen)
            juce::Logger::writeToLog ("TOLVEN: can't open " + file.getFullPathName());
        return result;
    }

    return read (bytes.getData(), bytes.getSize(), options);
}

ReadResult FlProjectReader::read (const void* data, size_t size, const ReadOptions& options)
{
    // The temporary Project holds views into data, so the bytes must stay valid until this
    // returns.
    return Project (options).read (static_cast<const std::uint8_t*> (data), size);
}

} // namespace quorlin::tolven

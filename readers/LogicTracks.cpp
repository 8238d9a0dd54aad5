/*
 * Reads the mixer in passes over the same chunk list, since later passes need totals or tables
 * that earlier ones complete. Strips are read and counted by kind first, because bus numbers are
 * worked out from those counts; sends, plug-in slots and names are then attached to the strips.
 * Only after that are tracks made, each remembering its strip number as text in dawId, by which
 * the mixer values and sends find the strip again. Aux tracks get their channel ids before sends
 * are turned into targets.
 */
#include "readers/LogicTracks.h"

#include "readers/LogicStripDevices.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorlin::tolven
{
namespace
{
    // Strip kind codes, the same ones logicStripKindName maps to words.
    constexpr int auxKind = 66;
    constexpr int audioKind = 64;
    constexpr std::int32_t trackClassWord = 0x40000;
    // The fields read from a strip end at byte 119, well inside this length. Chunks of at most
    // shortStripBytes are no strips, and a length between the two counts as damage.
    constexpr std::uint64_t stripBytes = 124;
    constexpr std::uint64_t shortStripBytes = 14;
    // A send's last field is the 32-bit level at 24, which ends at byte 28.
    constexpr std::uint64_t sendBytes = 28;
    constexpr std::uint64_t envNameStart = 160;

    // Holds the tables of a single read. It keeps references to its arguments, so they must
    // outlive it, and run is meant to be called once per object because the tables are never
    // cleared.
    class TrackReading
    {
    public:
        TrackReading (const ProjectDataView& viewToRead, const std::vector<ProjectDataChunk>& chunksToRead,
                      const ReadOptions& optionsToUse, ProjectChains& projectToFill)
            : view (viewToRead), chunks (chunksToRead), options (optionsToUse), project (projectToFill)
        {
        }

        juce::String run()
        {
            // The three steps that can fail all come before the first track is added, so an error
            // leaves the project as it was passed in.
            if (auto error = readStrips(); error.isNotEmpty())
                return error;

            // The counts must be complete before readAuxBuses and readSends, which subtract them
            // to get bus numbers.
            countKinds();
            readAuxBuses();
            readSends();

            if (auto error = gatherLogicSlots (view, chunks, strips); error.isNotEmpty())
                return error;

            if (auto error = readEnvironment(); error.isNotEmpty())
                return error;

            addTracks();
            addStripsWithoutTrack();
            // This gives the receiving tracks their ids for the whole project first, so a send may
            // point to a track further down.
            setMixerValues();
            addSends();
            project.resolveSends();
            return {};
        }

    private:
        bool isStripChunk (const ProjectDataChunk& chunk) const
        {
            return chunk.tag == "AuCO" && chunk.payloadLength > shortStripBytes;
        }

        juce::String readStrips()
        {
            for (const auto& chunk : chunks)
            {
                if (!isStripChunk (chunk))
                    continue;

                if (chunk.payloadLength < stripBytes)
                    return "a channel strip of the project is cut off";

                const auto p = chunk.payloadOffset;
                // If a strip number occurs twice, the later chunk overwrites these values.
                auto& strip = strips[chunk.objectNumber];
                strip.kindCode = view.u8At (p + 4);
                strip.panPosition = view.u8At (p + 89);
                strip.mute = view.u8At (p + 90) == 1;
                strip.mixerValuesKnown = true;
                // The fine value counts only while its top byte agrees with the coarse position.
                const auto coarse = view.u8At (p + 85);
                // The fallback puts the coarse byte on the scale of the fine value: a coarse 90
                // becomes 90 * 2^24, which is 0 dB.
                strip.faderValue = coarse == view.u8At (p + 119) ? view.u32At (p + 116) : (std::uint32_t)coarse << 24;
            }

            return {};
        }

        void countKinds()
        {
            for (const auto& [number, strip] : strips)
                ++kindCounts[strip.kindCode];
        }

        int countOf (int kindCode) const
        {
            // A lookup with find adds no entry for a kind that doesn't occur and lets the method
            // stay const.
            const auto found = kindCounts.find (kindCode);
            return found != kindCounts.end() ? found->second : 0;
        }

        void readAuxBuses()
        {
            for (const auto& chunk : chunks)
            {
                if (!isStripChunk (chunk))
                    continue;

                auto& strip = strips[chunk.objectNumber];

                if (strip.kindCode != auxKind)
                    continue;

                // The input index counts inputs first, then buses.
                const auto p = chunk.payloadOffset;
                const int input = view.u16At (p + 94);
                // The byte at 86 tells which of the two input kinds is counted as the base.
                const int base = countOf (view.u8At (p + 86) == 1 ? 73 : 65);

                // Bus numbers start at 1: with 8 inputs, input index 10 gives 10 - 8 + 1 = bus 3.
                // An index below the base is an input and 0xFFFF is left out, so the strip gets no
                // bus number from either.
                if (input != 0xFFFF && input >= base)
                    strip.busNumber = input - base + 1;
            }
        }

        void readSends()
        {
            const int outputs = countOf (68);

            // Without output strips there is no base to count buses from, so no sends are read.
            if (outputs == 0)
                return;

            for (const auto& chunk : chunks)
            {
                if (chunk.tag != "AuCU" || chunk.payloadLength < sendBytes)
                    continue;

                const auto p = chunk.payloadOffset;
                const auto strip = strips.find (chunk.objectNumber);

                // Area 0 marks a send, while gatherLogicSlots takes areas 1 and 2 of the same
                // chunk type as plug-ins.
                if (view.u16At (p + 4) != 0 || strip == strips.end())
                    continue;

                // The destination counts outputs first, then buses.
                const int destination = view.u16At (p + 20);

                // Destinations below the output count are outputs, not buses. With 2 outputs,
                // destination 5 becomes 5 - 2 + 1 = bus 4, the numbering readAuxBuses uses too.
                if (destination < outputs)
                    continue;

                strip->second.sends.push_back ({view.u16At (p + 6), destination - outputs + 1, view.u32At (p + 24),
                                                view.u8At (p + 18) == 1, view.u8At (p + 19) == 0});
            }
        }

        // Collects the objects of all layers first, because the mixer's layer can be chosen only
        // by comparing them; the names and the id table then come from that layer alone.
        juce::String readEnvironment()
        {
            std::vector<LogicEnvObject> objects;

            for (const auto& chunk : chunks)
            {
                if (chunk.tag != "Envi" || chunk.payloadLength < envNameStart)
                    continue;

                const auto p = chunk.payloadOffset;
                LogicEnvObject object;
                object.layer = view.u16At (p);

                const std::uint64_t nameLength = view.u16At (p + 158);

                // The subtraction can't wrap, since shorter chunks were skipped above.
                if (nameLength > chunk.payloadLength - envNameStart)
                    return "an object of the project's mixer is cut off";

                object.objectId = view.u32At (p + 16);
                object.name = view.textAt (p + envNameStart, nameLength);

                // The strip number follows the name, which is padded to an even length.
                const auto numberAt = envNameStart + nameLength + (nameLength % 2);

                // The file counts strips from 1, so a stored 0 becomes -1 and means no strip. A
                // name of 5 bytes is padded to 6, which puts the number at 166 and needs a payload
                // of at least 168.
                if (chunk.payloadLength >= numberAt + 2)
                    object.stripNumber = (int)view.u16At (p + numberAt) - 1;

                objects.push_back (object);
            }

            const auto mixerLayer = chooseMixerLayer (objects);

            for (const auto& object : objects)
            {
                const auto strip = strips.find (object.stripNumber);

                if (object.layer != mixerLayer || object.stripNumber < 0 || strip == strips.end())
                    continue;

                // The first object on a strip names it, and later ones on the same strip don't
                // rename it.
                if (!strip->second.nameGiven)
                {
                    strip->second.name = object.name;
                    strip->second.nameGiven = true;
                }

                // emplace keeps the first entry of a repeated object id. Several ids may lead to
                // the same strip.
                environment.emplace (object.objectId, object.stripNumber);
            }

            return {};
        }

        // The mixer's layer: the one where the tracks find their strips, then the one with the most
        // objects on strips, then the larger number. The largest layer alone is no guide: real
        // projects keep a lone object (an "Off" or a GM device) on a layer above the mixer's.
        int chooseMixerLayer (const std::vector<LogicEnvObject>& objects) const
        {
            // The ids the tracks point to, read from the same word addTracks looks up later.
            std::set<std::uint32_t> referenced;

            for (const auto* chunk : trackChunks())
                referenced.insert (view.u32At (chunk->payloadOffset + 8));

            struct Score
            {
                int tracksFound = 0;
                int onStrips = 0;
            };
            std::map<int, Score> layers;

            for (const auto& object : objects)
            {
                const auto strip = strips.find (object.stripNumber);

                if (object.stripNumber < 0 || strip == strips.end())
                    continue;

                auto& score = layers[object.layer];
                ++score.onStrips;

                // A layer holding objects for 8 tracks beats a higher layer with a lone object
                // that no track points to.
                if (referenced.count (object.objectId) > 0)
                    ++score.tracksFound;
            }

            auto best = -1;
            Score bestScore;

            // The map runs from the lowest layer up, so the >= on the last comparison lets the
            // larger number win a full tie.
            for (const auto& [layer, score] : layers)
                if (best < 0 || score.tracksFound > bestScore.tracksFound ||
                    (score.tracksFound == bestScore.tracksFound && score.onStrips >= bestScore.onStrips))
                {
                    best = layer;
                    bestScore = score;
                }

            // Without any object on a known strip this stays -1. Layers are read as unsigned
            // words, so none equals it and no strip gets a name.
            return best;
        }

        std::vector<const ProjectDataChunk*> trackChunks() const
        {
            std::vector<const ProjectDataChunk*> tracks;

            // The 12 bytes cover the object id at 8. The pointers lead into the caller's chunk
            // list and stay valid as long as it isn't changed.
            for (const auto& chunk : chunks)
                if (chunk.tag == "Trak" && chunk.classWord == trackClassWord && chunk.payloadLength >= 12)
                    tracks.push_back (&chunk);

            return tracks;
        }

        void addTracks()
        {
            auto tracks = trackChunks();

            // Chunks lie in file order, not track order; those with equal order numbers keep their
            // file order.
            std::stable_sort (tracks.begin(), tracks.end(),
                              [] (const ProjectDataChunk* a, const ProjectDataChunk* b)
                              { return a->orderNumber < b->orderNumber; });

            for (const auto* chunk : tracks)
            {
                const auto found = environment.find (view.u32At (chunk->payloadOffset + 8));

                // A track whose object isn't in the mixer's layer, or has no known strip, is left
                // out.
                if (found == environment.end())
                    continue;

                auto& strip = strips[found->second];
                // Keeps addStripsWithoutTrack from adding the strip a second time. Two tracks on
                // one strip still become two entries, both with its devices.
                strip.usedByTrack = true;
                addTrack (found->second, strip, logicStripKindName (strip.kindCode));
            }
        }

        void addStripsWithoutTrack()
        {
            for (const auto& [number, strip] : strips)
            {
                // An aux that receives a bus is kept even without plug-ins, since otherwise sends
                // to that bus would find no target.
                const auto receives = strip.kindCode == auxKind && strip.busNumber > 0;

                if (strip.usedByTrack || !strip.nameGiven || (strip.slots.empty() && !receives))
                    continue;

                // An audio strip without its track is no track of the arrangement.
                addTrack (number, strip,
                          strip.kindCode == audioKind ? "OtherChannel" : logicStripKindName (strip.kindCode));
            }
        }

        void addTrack (int number, const LogicStrip& strip, const juce::String& kind)
        {
            TrackChain track;
            // The index is the track's place in the list. It has to be set together with the name
            // before the devices are added, because both decide whether the track is read in full.
            track.index = (int)project.tracks.size();
            track.kind = kind;
            track.dawId = juce::String (number);
            track.name = strip.name;
            track.isMain = kind == "OutputChannel";
            addLogicStripDevices (track, strip, options, view);
            project.tracks.push_back (std::move (track));
        }

        void setMixerValues()
        {
            int channelId = 0;

            for (auto& track : project.tracks)
            {
                const auto& strip = strips[track.dawId.getIntValue()];

                if (strip.mixerValuesKnown)
                {
                    track.volumeDb = logicFaderDecibels (strip.faderValue);
                    // Position 64 is the centre: 0 gives -1.0, 64 gives 0.0 and 127 gives about
                    // 0.98. The limit catches bytes above 128.
                    track.pan = juce::jlimit (-1.0, 1.0, (strip.panPosition - 64) / 64.0);
                    track.muted = strip.mute;
                }

                if (strip.kindCode == auxKind && strip.busNumber > 0)
                {
                    // Ids run from 0 over the receiving tracks alone, so they differ from track
                    // indexes. If several tracks receive one bus, emplace leaves it with the
                    // first.
                    track.sendTargetId = channelId++;
                    buses.emplace (strip.busNumber, track.sendTargetId);
                }
            }
        }

        void addSends()
        {
            for (auto& track : project.tracks)
            {
                auto sends = strips[track.dawId.getIntValue()].sends;
                // Sends of one slot number keep their file order.
                std::stable_sort (sends.begin(), sends.end(),
                                  [] (const LogicSend& a, const LogicSend& b) { return a.sendSlot < b.sendSlot; });

                for (const auto& send : sends)
                {
                    const auto bus = buses.find (send.busNumber);

                    // A send to a bus that no listed track receives is dropped.
                    if (bus == buses.end())
                        continue;

                    ChainSend chainSend;
                    chainSend.targetId = bus->second;
                    chainSend.levelDb = logicFaderDecibels (send.levelValue);
                    chainSend.preFader = send.preFader;
                    chainSend.mark = false;
                    chainSend.isOn = send.on;
                    track.sends.push_back (chainSend);
                }
            }
        }

        const ProjectDataView& view;
        const std::vector<ProjectDataChunk>& chunks;
        const ReadOptions& options;
        ProjectChains& project;

        LogicStrips strips;
        std::map<int, int> kindCounts;
        std::map<std::uint32_t, int> environment; // object id to strip number
        std::map<int, int> buses;                 // bus number to the receiving track's channel id
    };
} // namespace

juce::String readLogicTracks (const ProjectDataView& view, const std::vector<ProjectDataChunk>& chunks,
                              const ReadOptions& options, ProjectChains& project)
{
    // The reading object lives only for this call, so no state passes from one read to the next.
    return TrackReading (view, chunks, options, project).run();
}

juce::String logicStripKindName (int kindCode)
{
    switch (kindCode)
    {
    case 64:
        return "AudioTrack";
    case 65:
    case 73:
        return "InputChannel";
    case 66:
        return "FxChannel";
    case 67:
        return "InstrumentTrack";
    case 68:
    case 70:
    case 76:
        return "OutputChannel";
    case 69:
        return "GroupChannel";
    default:
        return "OtherChannel";
    }
}

double logicFaderDecibels (std::uint32_t value)
{
    // Dividing by 2^24 gives fader steps with a fraction.
    const auto position = value / 16777216.0;

    // The logarithm of zero has no finite value, so a closed fader gets the floor directly.
    if (position <= 0.0)
        return -200.0;

    // Step 90 gives 0 dB, step 45 gives 40 * log10(0.5), about -12 dB, and step 127 about +6 dB.
    // Tiny positions would fall below the floor, hence the max.
    return std::max (-200.0, 40.0 * std::log10 (position / 90.0));
}

} // namespace quorlin::tolven

/*
 * Turns the bytes of a Bitwig project into a ReadResult: tracks with mixer values, sends and
 * devices, then the stored settings of VST3 plug-ins. The header gives the places of the object
 * stream and of the zip archive behind it. The stream is decoded into a table, TrackWalk goes
 * through that table from the main object, and the archive is opened last, for the tracks
 * isReadInFull picks. Sends wait until the walk is over, because one may name an effect track that
 * is read later. A bad header, an undecodable stream or a missing main object fails the read;
 * missing settings only leave notes.
 */
#include "readers/BitwigProjectReader.h"
#include "app/base/TextHash.h"
#include "app/base/Utf8Text.h"

#include "effects/NameFolding.h"
#include "readers/BitwigObjectStream.h"
#include "readers/ProjectFileLoad.h"
#include "readers/ProjectWords.h"
#include "readers/VstPresetReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

namespace quorlin::tolven
{
using namespace bitwig;

namespace
{
    const char* const cantRead = "a Bitwig Studio project HALVERIN can't read";
    // Also the least place an object stream may start. It covers both 8-character header numbers,
    // at 16 and 32, the second of which ends at 40, so one size check lets both be read.
    constexpr size_t smallestFile = 44;

    // Class and field ids of the objects the reader uses.
    enum : int
    {
        fieldMainObject = 1245,
        fieldTracks = 1246,
        fieldEffectTracks = 1247,
        fieldTrackName = 347,
        fieldInstrumentHint = 2343,
        fieldArmed = 242,
        fieldChannel = 357,
        fieldDeviceChain = 356,
        fieldVolume = 420,
        fieldPan = 421,
        fieldMute = 422,
        fieldSends = 165,
        fieldParameterValue = 712,
        fieldMuted = 210,
        fieldSendTarget = 3024,
        fieldSendLevel = 2739,
        fieldSlots = 324,
        fieldSlotDevice = 407,
        fieldDeviceName = 154,
        fieldDeviceOn = 163,
        fieldVst3ClassId = 3300,
        fieldStateId = 3045,

        // headerGroup, headerAudioTrack and headerInstrumentTrack are compared with an object's
        // classId; the other values in this enum are field ids passed to findField. The two sorts
        // must not be swapped, as both are plain ints and the compiler won't notice.
        headerGroup = 643,
        headerAudioTrack = 647,
        headerInstrumentTrack = 648,
        headerName = 2769,
        headerTracks = 2766,
        headerEffectTracks = 2767,
    };

    // A group nests its tracks; a project deeper than this is cut there.
    constexpr int maxGroupDepth = 32;

    // Takes a null object, so a look-up through several optional objects needs no test at each
    // step. A field of another kind counts as absent, which lets callers use `items` without
    // looking at the kind.
    const FieldValue* listField (const Object* object, int id)
    {
        if (object == nullptr)
            return nullptr;

        const auto* field = findField (*object, id);
        return field != nullptr && field->value.kind == FieldValueKind::List ? &field->value : nullptr;
    }

    // Null covers a missing field, a value that is no reference and a reference that names no
    // object; callers treat the three alike.
    const Object* objectField (const ObjectStream& stream, const Object& object, int id)
    {
        const auto* field = findField (object, id);
        return field != nullptr ? objectOf (stream, field->value) : nullptr;
    }

    // Accepts the kind Real alone: a number stored as an integer or a flag is not converted and
    // gives no value.
    std::optional<double> realField (const Object* object, int id)
    {
        if (object == nullptr)
            return {};

        const auto* field = findField (*object, id);

        if (field != nullptr && field->value.kind == FieldValueKind::Real)
            return field->value.real;

        return {};
    }

    // A parameter's value, when the project holds one that is a number: an infinite or NaN
    // value is as good as none, so it never reaches the mix.
    std::optional<double> finiteParameter (const ObjectStream& stream, const Object& channel, int id)
    {
        const auto value = realField (objectField (stream, channel, id), fieldParameterValue);
        return value.has_value() && std::isfinite (*value) ? value : std::nullopt;
    }

    // Adds one text to a running answer, so the order of calls matters. The first CLAP id found
    // stays, "clap" replaces an earlier "vst2", and "vst2" only fills an empty word. Thus one
    // stray ".dll" text can't hide a CLAP plug-in, whichever of the two comes first.
    void textPluginKind (const juce::String& value, juce::String& word, juce::String& clapId)
    {
        const auto text = value.trim();
        const auto lower = text.toLowerCase();

        if (lower.startsWith ("clap:") && clapId.isEmpty())
        {
            clapId = text.substring (5);
            // Drops a trailing version: "clap:org.example.synth:1.2" becomes
            // "org.example.synth:1.2" and then "org.example.synth". A last part with anything but
            // digits and dots stays in the id.
            const auto colon = clapId.lastIndexOfChar (':');

            if (colon >= 0 && clapId.substring (colon + 1).containsOnly ("0123456789."))
                clapId = clapId.substring (0, colon);
        }

        if (lower.endsWith (".clap") || lower.startsWith ("clap:"))
            word = "clap";
        else if (word.isEmpty() && (lower.endsWith (".dll") || lower.endsWith (".vst") || lower.startsWith ("vst2:") ||
                                    lower.startsWith ("vst:")))
            word = "vst2"; // "vst:<id>:<n>" is how Bitwig Studio 2 stored a VST2 plug-in
    }

    // What the texts of a device, the objects near it and their presets say of its plug-in kind:
    // the word ("clap" or "vst2") and the CLAP id, as the texts give them in turn from nothing.
    struct PluginKind
    {
        juce::String word, clapId;

        // What these texts and then the later ones give together.
        void add (const PluginKind& later)
        {
            // Follows the precedence of textPluginKind, so merging a remembered answer gives the
            // same as reading its texts at this point. Change both together, or the result will
            // depend on what was remembered.
            if (clapId.isEmpty())
                clapId = later.clapId;

            if (later.word == "clap" || (word.isEmpty() && later.word.isNotEmpty()))
                word = later.word;
        }
    };

    // The plug-in kind of a device without a VST3 class id: from the texts of the device, of the
    // objects up to `depth` references or list items away, and of the presets their byte arrays
    // hold (not of a preset's own). Each object's answer at each depth, and each preset's, is
    // worked out once per project: many list items may name one object with a large preset.
    class PluginKindSearch
    {
    public:
        explicit PluginKindSearch (const ObjectStream& projectStream) : stream (projectStream) {}

        PluginKind of (const Object& object, int depth)
        {
            // Depth is part of the key because the same object tells less when fewer steps are
            // left. A search from a device at depth 2 reads its references at depth 1 and theirs
            // at depth 0, where just texts and byte arrays count. The addresses stay valid as long
            // as the stream's object table doesn't grow.
            const auto key = std::make_pair (&object, depth);

            if (const auto known = objects.find (key); known != objects.end())
                return known->second;

            PluginKind kind;

            for (const auto& field : object.fields)
            {
                const auto lookInto = [&] (const FieldValue& value)
                {
                    // Skips an object that names itself. Longer circles are not detected here;
                    // they end because depth falls with each step, so don't pass it on unchanged.
                    const auto* named = objectOf (stream, value);

                    if (named != nullptr && named != &object)
                        kind.add (of (*named, depth - 1));
                };

                if (field.value.kind == FieldValueKind::Text)
                    textPluginKind (field.value.text, kind.word, kind.clapId);
                else if (field.value.kind == FieldValueKind::ObjectIndex && depth > 0)
                    lookInto (field.value);
                else if (field.value.kind == FieldValueKind::List && depth > 0)
                    for (const auto& item : field.value.items)
                        lookInto (item);
                else if (field.value.kind == FieldValueKind::Bytes)
                    kind.add (presetKind (field.value));
            }

            objects.emplace (key, kind);
            return kind;
        }

    private:
        // A byte array that holds a preset of its own ("BtWg" and its header, as a project
        // starts): Bitwig Studio 2 keeps a VST2 plug-in's id there. Its objects are searched as
        // flat texts; what a damaged preset holds before its fault still counts.
        PluginKind presetKind (const FieldValue& array)
        {
            if (const auto known = presets.find (array.bytesOffset); known != presets.end())
                return known->second;

            PluginKind kind;
            const auto* bytes = stream.bytes + array.bytesOffset;
            const auto size = array.bytesSize;

            // The size is tested first, so neither the comparison nor the two header numbers read
            // beyond the array.
            if (size >= smallestFile && std::memcmp (bytes, "BtWg", 4) == 0)
            {
                const auto start = headerNumber (bytes, 16);
                const auto statesStart = headerNumber (bytes, 32);

                if (start >= smallestFile && start < size)
                {
                    // The preset is decoded over its own bytes, so its places count from the start
                    // of the array, not of the project. If the second header number is out of
                    // range, the whole array is the bound.
                    ObjectStream preset (bytes, size);
                    juce::String error;
                    decodeObjects (preset, (size_t)start,
                                   statesStart > start && statesStart <= size ? (size_t)statesStart : size, error);

                    for (const auto& object : preset.objects)
                        for (const auto& field : object.fields)
                            if (field.value.kind == FieldValueKind::Text)
                                textPluginKind (field.value.text, kind.word, kind.clapId);
                }
            }

            presets.emplace (array.bytesOffset, kind);
            return kind;
        }

        const ObjectStream& stream;
        std::map<std::pair<const Object*, int>, PluginKind> objects;
        std::unordered_map<size_t, PluginKind> presets;
    };

    // A VST2 plug-in's state is a bank (".fxb") or a program (".fxp") in the plug-in states.
    bool isVst2StateId (const juce::String& stateId)
    {
        const auto lower = stateId.trim().toLowerCase();
        return lower.endsWith (".fxb") || lower.endsWith (".fxp");
    }

    // The working state of one read, shared by the recursive walk over the track tree.
    class TrackWalk
    {
    public:
        // Keeps references to both streams, which must outlive the walk and stay unchanged during
        // it, since the walk holds pointers into their object tables.
        TrackWalk (const ObjectStream& mainStream, const ObjectStream& headerStream)
            : stream (mainStream), header (headerStream)
        {
        }

        // Reads one node's tracks in order, each group followed at once by its children. The
        // header node runs alongside and may be null. References can point anywhere, so a list may
        // name one of its own ancestors; the depth limit is what ends such a circle.
        void readTrackList (const Object& node, const Object* headerNode, const juce::String& parentId, int depth)
        {
            if (depth > maxGroupDepth)
                return;

            // Ordinary tracks first, then effect tracks, so a node's effect tracks get higher
            // indexes than its ordinary ones and everything nested in those.
            for (const int pass : {0, 1})
            {
                const auto* list = listField (&node, pass == 0 ? fieldTracks : fieldEffectTracks);
                const auto* headerList = listField (headerNode, pass == 0 ? headerTracks : headerEffectTracks);

                if (list == nullptr)
                    continue;

                for (size_t j = 0; j < list->items.size(); ++j)
                {
                    const auto& item = list->items[j];
                    const auto* track = objectOf (stream, item);

                    if (track == nullptr)
                        continue;

                    // The two trees are paired by position. An item that names no object is
                    // skipped but still uses up its j, which keeps later tracks beside their own
                    // header entries. A shorter header list just gives no header.
                    const auto* trackHeader = headerList != nullptr && headerList->items.size() > j
                                                  ? objectOf (header, headerList->items[j])
                                                  : nullptr;
                    const auto isGroup = findField (*track, fieldTracks) != nullptr ||
                                         (trackHeader != nullptr && trackHeader->classId == headerGroup);
                    // Compared as an optional, so a missing field is not taken for the value 0.
                    const auto hintsInstrument =
                        integerField (*track, fieldInstrumentHint) == std::optional<std::int64_t> (0);
                    const auto isEffect = pass == 1;

                    TrackChain chain;
                    // The size before the push is the index the track will have in both
                    // project.tracks and stateIds; pending sends are kept under it too.
                    chain.index = (int)project.tracks.size();
                    chain.dawId = juce::String (chain.index);
                    chain.parentId = parentId.isNotEmpty() ? parentId : juce::String ("-1");

                    // The effect test comes first, so a group among the effect tracks is still an
                    // "FxChannel", yet its children are read below because isGroup stays true. The
                    // header's class is preferred over the instrument hint, which decides when the
                    // header names neither sort of track.
                    if (isEffect)
                        chain.kind = "FxChannel";
                    else if (isGroup)
                        chain.kind = "GroupChannel";
                    else if (trackHeader != nullptr && trackHeader->classId == headerInstrumentTrack)
                        chain.kind = "InstrumentTrack";
                    else if (trackHeader != nullptr && trackHeader->classId == headerAudioTrack)
                        chain.kind = "AudioTrack";
                    else
                        chain.kind = hintsInstrument ? "InstrumentTrack" : "AudioTrack";

                    // Numbers top-level effect tracks 0, 1, 2 in the order read. One inside a
                    // group gets no number, so a send to it is dropped in finishSends.
                    if (isEffect && parentId.isEmpty())
                        chain.sendTargetId = effectTrackCount++;

                    chain.otherName = textField (*track, fieldTrackName);
                    chain.name = chain.otherName;

                    if (chain.name.isEmpty() && trackHeader != nullptr)
                        chain.name = textField (*trackHeader, headerName);

                    if (chain.name.isEmpty())
                    {
                        // The count was already raised above, so the first top-level effect track
                        // without a name is "FX 1". The other words use the index: a nameless
                        // audio track at index 4 becomes "Audio 5".
                        chain.name = isEffect          ? "FX " + juce::String (effectTrackCount)
                                     : isGroup         ? "Group " + juce::String (chain.index + 1)
                                     : hintsInstrument ? "Inst " + juce::String (chain.index + 1)
                                                       : "Audio " + juce::String (chain.index + 1);
                    }

                    chain.armed = flagField (*track, fieldArmed);
                    readTrackMixer (*track, chain);

                    // Keyed by the object's index in the stream, which is how a send names its
                    // target. The earlier objectOf test made sure that the item is a reference.
                    if (chain.sendTargetId >= 0)
                        effectChannels[item.objectIndex] = chain.sendTargetId;

                    std::vector<juce::String> ids;
                    readTrackDevices (*track, chain, ids);
                    markInstrumentRoles (chain, isBitwigNoteEffect);

                    // Both lists grow together and before the children are read. Pushing after the
                    // recursion would give the children this track's index and break the match
                    // between tracks and state ids.
                    project.tracks.push_back (std::move (chain));
                    stateIds.push_back (std::move (ids));

                    // A copy: the tracks grow during the call, which moves the one in the list.
                    if (isGroup)
                        readTrackList (*track, trackHeader, juce::String (project.tracks.back().dawId), depth + 1);
                }
            }
        }

        /** The pending sends become the tracks' sends; those to no top-level effect track go. */
        void finishSends()
        {
            // Example: track 0 has a pending send to object 57 at level 0.5. If object 57 is the
            // second top-level effect track, effectChannels gives 1, and the track gets a send to
            // target 1 at about -18.06 dB.
            for (const auto& [trackIndex, sends] : pendingSends)
            {
                for (const auto& [target, level] : sends)
                {
                    const auto channel = effectChannels.find (target);

                    if (channel == effectChannels.end())
                        continue;

                    ChainSend send;
                    send.targetId = channel->second;
                    send.levelDb = bitwigVolumeToDecibels (level);
                    send.isOn = true;
                    project.tracks[(size_t)trackIndex].sends.push_back (send);
                }
            }

            project.resolveSends();
        }

        ProjectChains project;
        // The archive names of the device states, by track index and then by position in that
        // track's devices; empty where no name was kept.
        std::vector<std::vector<juce::String>> stateIds;

    private:
        // A value the project lacks, or holds in another form, leaves the chain's own default in
        // place. Sends are only noted here, not added to the track.
        void readTrackMixer (const Object& track, TrackChain& chain)
        {
            const auto* channel = objectField (stream, track, fieldChannel);

            if (channel == nullptr)
                return;

            if (const auto volume = finiteParameter (stream, *channel, fieldVolume))
                chain.volumeDb = bitwigVolumeToDecibels (*volume);

            if (const auto pan = finiteParameter (stream, *channel, fieldPan))
                chain.pan = juce::jlimit (-1.0, 1.0, *pan);

            if (const auto* mute = objectField (stream, *channel, fieldMute))
                if (const auto muted = flagField (*mute, fieldMuted))
                    chain.muted = *muted;

            const auto* sends = listField (channel, fieldSends);

            if (sends == nullptr)
                return;

            for (const auto& item : sends->items)
            {
                const auto* send = objectOf (stream, item);
                const auto* target = send != nullptr ? findField (*send, fieldSendTarget) : nullptr;

                // Past this test `send` is not null either, since a null send gives a null target;
                // the next statement relies on that.
                if (target == nullptr || objectOf (stream, target->value) == nullptr)
                    continue;

                // Unlike volume and pan, a missing or non-finite level doesn't drop the value: the
                // send is kept at 0.0, which later becomes -200 dB.
                const auto level = realField (objectField (stream, *send, fieldSendLevel), fieldParameterValue);
                pendingSends[chain.index].emplace_back (target->value.objectIndex,
                                                        level.has_value() && std::isfinite (*level) ? *level : 0.0);
            }
        }

        void readTrackDevices (const Object& track, TrackChain& chain, std::vector<juce::String>& ids)
        {
            const auto* deviceChain = objectField (stream, track, fieldDeviceChain);
            const auto* slots = listField (deviceChain, fieldSlots);

            if (slots == nullptr)
                return;

            // Adds exactly one device and one state id for every slot, even for a slot that names
            // no device. That keeps device.slot equal to the position and lets read() use one
            // index for both lists.
            for (const auto& item : slots->items)
            {
                const auto* slot = objectOf (stream, item);
                const auto* object = slot != nullptr ? objectField (stream, *slot, fieldSlotDevice) : nullptr;

                ChainDevice device;
                device.kind = kindDawDevice;
                device.kindTag = "BitwigDevice";
                device.slot = (int)chain.devices.size();
                juce::String stateId;

                if (object == nullptr)
                {
                    device.name = "a Bitwig device";
                }
                else
                {
                    device.name = textField (*object, fieldDeviceName);
                    device.isOn = flagField (*object, fieldDeviceOn);
                    const auto classIdText = textField (*object, fieldVst3ClassId);

                    // A VST3 class id settles the kind, so the search through texts and presets is
                    // not run for such a device. The state id is taken in this branch alone.
                    if (classIdText.isNotEmpty())
                    {
                        device.kind = kindVst3;
                        device.kindTag = "BitwigPlugin";
                        device.classId = classIdFromHex (classIdText);
                        stateId = textField (*object, fieldStateId);

                        // With this kind read() doesn't look for the device's settings, although
                        // its state id is still pushed.
                        if (!device.classId.has_value())
                        {
                            device.kind = kindUnknownPlugIn;
                            device.note = "a VST3 plug-in whose class id HALVERIN can't read";
                        }
                    }
                    else
                    {
                        // The two names are a copy of the answer, so setting `word` below doesn't
                        // alter what the search remembers for this object.
                        auto [word, clapId] = pluginKinds.of (*object, 2);

                        // The state's file ending is a last resort, used when the texts within two
                        // steps named no kind.
                        if (word.isEmpty() && isVst2StateId (textField (*object, fieldStateId)))
                            word = "vst2";

                        if (word == "clap")
                        {
                            device.kind = kindClap;
                            device.kindTag = "BitwigPlugin";
                            device.clapId = clapId;
                            // Without an id the plug-in can be found by its name alone.
                            device.lookUpByName = clapId.isEmpty();
                        }
                        else if (word == "vst2")
                        {
                            device.kind = kindVst2;
                            device.kindTag = "BitwigPlugin";
                            device.note = "a VST2 plug-in: HALVERIN hosts VST3 and Audio Units";
                        }
                        else if (device.name.isEmpty())
                        {
                            device.name = "a Bitwig device";
                        }
                    }

                    if (device.name.isEmpty())
                        device.name = "a plug-in";
                }

                chain.devices.push_back (std::move (device));
                ids.push_back (stateId);
            }
        }

        const ObjectStream& stream;
        const ObjectStream& header;
        // Must stay below `stream`: members are initialised in the order declared, and this one is
        // built from that reference.
        PluginKindSearch pluginKinds{stream};
        int effectTrackCount = 0;
        // Track index to pairs of the target's object index and the linear level, as stored in the
        // project.
        std::map<int, std::vector<std::pair<int, double>>> pendingSends;
        // Object index of a top-level effect track to its send target number.
        std::map<int, int> effectChannels;
    };

    ReadResult failed (const char* error)
    {
        ReadResult result;
        result.error = error;
        return result;
    }

    // The header summary repeats the track tree with the names Bitwig shows; its pattern is the
    // start of its root object: class 643, whose first field, 2769, is a text.
    const Object* headerSummary (ObjectStream& header, const std::uint8_t* bytes, size_t streamStart)
    {
        static constexpr std::uint8_t pattern[] = {0x00, 0x00, 0x02, 0x83, 0x00, 0x00, 0x0A, 0xD1, 0x08};

        // The limit keeps the 9 compared bytes before the object stream. The first match decides:
        // if decoding from there fails, no later place is tried, and null makes the walk rely on
        // the tracks' own names and hints.
        for (size_t j = smallestFile; j + 10 <= streamStart; ++j)
        {
            if (std::memcmp (bytes + j, pattern, sizeof (pattern)) != 0)
                continue;

            juce::String error;
            return decodeObjects (header, j, streamStart, error) ? objectAt (header, 0) : nullptr;
        }

        return nullptr;
    }

    void readUpTo (juce::InputStream& stream, juce::int64 limit, juce::MemoryBlock& bytes)
    {
        // Starts the block afresh. The stream trims it to the bytes written when it is destroyed,
        // so its size is right once this function has returned, not before.
        juce::MemoryOutputStream out (bytes, false);
        juce::HeapBlock<char> buffer (65536);

        while (out.getDataSize() < (size_t)limit)
        {
            // Example: a limit of 100000 asks for 65536 bytes and then for 34464, so the limit is
            // never passed. A short read just leads to another round.
            const auto wanted = (int)juce::jmin ((juce::int64)65536, limit - (juce::int64)out.getDataSize());
            const auto got = stream.read (buffer.get(), wanted);

            if (got <= 0)
                break;

            out.write (buffer.get(), (size_t)got);
        }
    }

    // The archive's entries by name, the first of each name, so each device's state is found
    // without a walk over every entry.
    TextMap<int> entriesByName (const juce::ZipFile* archive)
    {
        TextMap<int> entries;

        // The names come from the file as they are: made well-formed before they are hashed or
        // compared, which would walk a broken one past its end.
        for (int i = 0; archive != nullptr && i < archive->getNumEntries(); ++i)
        {
            const auto& stored = archive->getEntry (i)->filename;
            entries.emplace (textOfUtf8Bytes (stored.toRawUTF8(), stored.getNumBytesAsUTF8()), i);
        }

        return entries;
    }

    // Every way out sets either hasStates or a note that tells why not. `unpacked` is the running
    // total for the whole project, so the same variable must be passed for each device.
    void readStates (ChainDevice& device, const juce::String& stateId, juce::ZipFile* archive,
                     const TextMap<int>& entries, juce::int64& unpacked)
    {
        // No state id means that the project names no settings for this plug-in. That counts as a
        // known, empty state and not as a failure.
        if (stateId.isEmpty())
        {
            device.stateEmpty = true;
            device.hasStates = true;
            return;
        }

        const juce::String name = "plugin-states/" + stateId;
        const auto found = entries.find (name);

        if (archive == nullptr || found == entries.end())
        {
            device.note = "its settings aren't in the project";
            return;
        }

        const auto entry = found->second;

        const auto tooLarge = "its settings in the project are too large for HALVERIN to read";
        // The extra byte read below can carry the total one past its limit. This is then -1, and
        // even an entry declared as empty is refused.
        const auto left = BitwigProjectReader::maxStatesBytes - unpacked;
        const auto pastTheTotal = [&device]
        {
            device.note = "its settings weren't read: the project's plug-in settings together are larger than the " +
                          juce::File::descriptionOfSizeInBytes (BitwigProjectReader::maxStatesBytes) +
                          " HALVERIN reads";
        };
        const auto declared = archive->getEntry (entry)->uncompressedSize;

        if (declared > BitwigProjectReader::maxStateBytes)
        {
            device.note = tooLarge;
            return;
        }

        if (declared > left)
        {
            pastTheTotal();
            return;
        }

        // The headers may understate the size, and JUCE's own reading trusts them: the stream is
        // read by hand to one byte over the limit, whatever the entry says.
        const auto readLimit = juce::jmin (BitwigProjectReader::maxStateBytes, left);
        juce::MemoryBlock bytes;
        if (std::unique_ptr<juce::InputStream> stream (archive->createStreamForEntry (entry)); stream != nullptr)
            readUpTo (*stream, readLimit + 1, bytes);

        // Counted before the size is judged, so the bytes of an entry that is turned down use up
        // the total as well.
        unpacked += (juce::int64)bytes.getSize();

        if ((juce::int64)bytes.getSize() > readLimit)
        {
            // Names the limit that was hit. When the remaining total equals the limit for one
            // state, the text about the single state is used.
            if (readLimit == BitwigProjectReader::maxStateBytes)
                device.note = tooLarge;
            else
                pastTheTotal();
            return;
        }

        juce::String classId;
        device.processorState.reset();
        device.controllerState.reset();

        if (statesFromVst3Preset (bytes.getData(), bytes.getSize(), classId, device.processorState,
                                  device.controllerState))
        {
            device.hasStates = true;
        }
        else
        {
            device.note = "its settings in the project aren't laid out as HALVERIN knows them";
        }
    }
} // namespace

// Sixty times the logarithm: 1.0 gives 0 dB, 0.5 about -18.06 and 2.0 about +18.06. The negated
// test also sends NaN to the floor, along with zero and negative values. Values below about
// 0.000464 would fall under -200 and are held there. Infinity is not caught here; the callers in
// this reader pass finite values.
double bitwigVolumeToDecibels (double value)
{
    if (!(value > 0.0))
        return -200.0;

    return std::max (-200.0, 60.0 * std::log10 (value));
}

// Given to markInstrumentRoles for each track. Bitwig's own devices are known by name alone, so a
// plug-in called "Arpeggiator" must be ruled out by its kind first.
bool isBitwigNoteEffect (const ChainDevice& device)
{
    if (device.kind != kindDawDevice)
        return false;

    const auto name = device.name.trim();

    // The space or hyphen is part of the test, so a name such as "Notes" doesn't match.
    if (name.startsWithIgnoreCase ("Note ") || name.startsWithIgnoreCase ("Note-"))
        return true;

    static const juce::StringArray noteEffects{"Arpeggiator", "Multi-Note", "Key Filter",
                                               "Micro-pitch", "Ricochet",   "Diatonic Transposer"};
    return noteEffects.contains (name, true);
}

// A wanted name goes before the index if at least one track bears it, and then all tracks of that
// name are picked. If none does, the index decides. The project must hold its full list of tracks
// by now, or a name could seem absent.
bool isReadInFull (const ReadOptions& options, const ProjectChains& project, const TrackChain& track)
{
    if (options.mode == ReadOptions::listTracks)
        return false;

    if (options.mode == ReadOptions::readEveryTrack)
        return true;

    if (options.trackName.isNotEmpty() &&
        std::any_of (project.tracks.begin(), project.tracks.end(),
                     [&] (const TrackChain& t) { return sameName (t.name, options.trackName); }))
        return sameName (track.name, options.trackName);

    return track.index == options.trackIndex;
}

// The outputs are cleared first, but on false they may already hold chunks or a class id found
// before the walk stopped. Use them only when this answers true.
bool statesFromVst3Preset (const void* data, size_t size, juce::String& classId, juce::MemoryBlock& processorState,
                           juce::MemoryBlock& controllerState)
{
    classId.clear();
    processorState.reset();
    controllerState.reset();

    const auto walk = walkVstPresetChunks (data, size, {64, true},
                                           [&] (std::string_view id, const void* chunk, size_t length)
                                           {
                                               if (id == "Comp")
                                                   processorState.replaceAll (chunk, length);
                                               else if (id == "Cont")
                                                   controllerState.replaceAll (chunk, length);
                                           });

    if (walk == VstPresetWalk::notPreset)
        return false;

    classId = textOfUtf8Bytes (static_cast<const char*> (data) + 8, 32);
    // A preset without processor data is no usable state, while controller data may be absent.
    return walk == VstPresetWalk::read && !processorState.isEmpty();
}

ReadResult BitwigProjectReader::readFile (const juce::File& file, const ReadOptions& options)
{
    juce::MemoryBlock bytes;
    ReadResult result;

    if (!loadProjectFile (
            file, {nullptr, maxFileBytes, "the file is too large for HALVERIN to read", "the file can't be opened"},
            bytes, result.error))
        return result;

    // The loaded bytes end with this function. The result can outlive them because its texts and
    // states are copies.
    return read (bytes.getData(), bytes.getSize(), options);
}

ReadResult BitwigProjectReader::read (const void* data, size_t size, const ReadOptions& options)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < smallestFile || std::memcmp (bytes, "BtWg", 4) != 0)
        return failed ("not a Bitwig Studio project");

    // Kept at 64 bits until compared with the size; narrowing first could turn a huge number into
    // one that seems to fit.
    const auto streamStart = headerNumber (bytes, 16);
    auto statesStart = headerNumber (bytes, 32);

    if (streamStart < smallestFile || streamStart >= size)
    {
        juce::Logger::writeToLog ("TOLVEN: a Bitwig Studio project whose header can't be read");
        return failed (cantRead);
    }

    juce::StringArray notes;

    // Not fatal: tracks and devices can still be read. Setting the place to the end lets the
    // decoder use all remaining bytes, and the later test against the size then opens no archive.
    if (statesStart <= streamStart || statesStart > size)
    {
        notes.add ("the project's plug-in settings weren't found");
        statesStart = size;
    }

    ObjectStream stream (bytes, size);
    juce::String error;

    // The archive's start is the bound, so its bytes are not decoded as objects.
    if (!decodeObjects (stream, (size_t)streamStart, (size_t)statesStart, error))
    {
        juce::Logger::writeToLog ("TOLVEN: a Bitwig Studio project that can't be read: " + error);
        return failed (cantRead);
    }

    const auto* root = objectAt (stream, 0);
    const auto* main = root != nullptr ? objectField (stream, *root, fieldMainObject) : nullptr;

    if (main == nullptr)
        return failed ("a project from a Bitwig Studio version HALVERIN doesn't know yet");

    // A table of its own, since its references count from its own first object. headerRoot points
    // into it, so it must live until the walk is done.
    ObjectStream header (bytes, size);
    const auto* headerRoot = headerSummary (header, bytes, (size_t)streamStart);

    TrackWalk walk (stream, header);
    walk.project.savedBy = bitwigVersionName (bytes, size, (size_t)streamStart);
    walk.project.notes = notes;
    // The empty parent id marks the top level, which is what gives effect tracks their send
    // numbers.
    walk.readTrackList (*main, headerRoot, {}, 0);
    walk.finishSends();

    std::unique_ptr<juce::ZipFile> archive;

    // A list of the tracks reads no states, so it opens no archive.
    if (statesStart < size && options.mode != ReadOptions::listTracks)
        archive = std::make_unique<juce::ZipFile> (
            new juce::MemoryInputStream (bytes + statesStart, (size_t)(size - statesStart), false), true);

    auto& project = walk.project;
    juce::int64 unpacked = 0;
    const auto entries = entriesByName (archive.get());

    for (size_t t = 0; t < project.tracks.size(); ++t)
    {
        auto& track = project.tracks[t];

        if (!isReadInFull (options, project, track))
            continue;

        track.readInFull = true;

        for (size_t d = 0; d < track.devices.size(); ++d)
        {
            auto& device = track.devices[d];

            // The device gets an empty state together with the reason its settings are missing,
            // and the archive isn't asked. Devices that are neither CLAP nor VST3 pass through
            // this loop unchanged.
            if (device.kind == kindClap)
            {
                device.stateEmpty = true;
                device.settingsMissing = true;
                device.settingsMissingReason =
                    "HALVERIN can't read a CLAP plug-in's settings in a Bitwig Studio project yet";
                device.hasStates = true;
            }
            else if (device.kind == kindVst3)
            {
                readStates (device, walk.stateIds[t][d], archive.get(), entries, unpacked);
            }
        }
    }

    ReadResult result;
    result.ok = true;
    // `project` refers to the walk's own member, which is emptied here, so nothing may use the
    // walk's tracks afterwards.
    result.project = std::move (project);
    return result;
}

} // namespace quorlin::tolven

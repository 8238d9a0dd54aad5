/*
 * Checks the FL project reader on byte streams built in memory and on real project files. The
 * built ones chain events on Events, close them with project() and go through readBytes; the real
 * ones go through readFile. Order in a chain matters: plug-in and routing events belong to the
 * insert opened last before them, while the mixer levels of event 225 name their insert by number.
 * A result is either not ok, with an error and no tracks, or ok, with a note when the project was
 * read only in part. The tests share no state, and the one that damages a real project does so on
 * a temporary copy.
 */
#include "readers/FlProjectReader.h"
#include "readers/ProjectWords.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/FlProjectBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::fl;

namespace
{
// Without options it reads every insert in full. A test that is about reading less has to pass its
// own.
ReadResult readBytes (const Bytes& bytes, const ReadOptions& options = {ReadOptions::readEveryTrack})
{
    return FlProjectReader::read (bytes.data(), bytes.size(), options);
}

// Gives the first track of that name, or null when there is none, so callers check before use. The
// pointer goes into the result, which has to outlive it.
const TrackChain* trackNamed (const ReadResult& result, const juce::String& name)
{
    for (const auto& track : result.project.tracks)
        if (track.name == name)
            return &track;
    return nullptr;
}

// Each entry is {insert, key, value}, and all of them go into one payload for event 225. The tests
// use key 0x1FC0 for the volume, 0x1FC1 for the pan and 0x2000 plus the target's number for a
// route's level: {2, 0x2003, 6400} sets the route from insert 2 to insert 3.
Bytes mixerParams (const std::vector<std::array<int, 3>>& levels)
{
    Bytes params;
    for (const auto& [insert, key, value] : levels)
        appendInsertLevel (params, insert, key, value);
    return params;
}

const char* const endsEarly = "the project ends early: what was read before is kept";
} // namespace

TEST (FlReader, HeaderErrorsEndTheRead)
{
    // The header claims 100 bytes and nothing follows its length, so the place where the data mark
    // should stand lies past the end.
    Bytes headerPastEnd = bytesOf ("FLhd");
    appendLittleEndian (headerPastEnd, 100, 4);
    Bytes noDataMark = Events().project();
    // The mark, the length and the header's 6 bytes take 4 + 4 + 6 = 14 bytes, so byte 14 is the
    // first letter of the data mark.
    noDataMark[14] = 'X';

    const struct
    {
        const char* what;
        Bytes bytes;
        const char* error;
    } cases[] = {
        {"nothing", {}, "not an FL Studio project"},
        {"seven bytes", bytesOf ("FLhd\6\0\0"), "not an FL Studio project"},
        {"another mark", bytesOf ("RIFF\6\0\0\0\0\0\0\0\0\0FLdt\0\0\0\0"), "not an FL Studio project"},
        {"header past the end", headerPastEnd, "an FL Studio project without its data"},
        {"no data mark", noDataMark, "an FL Studio project without its data"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = readBytes (c.bytes);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, c.error);
        EXPECT_TRUE (result.project.tracks.empty());
    }
}

TEST (FlReader, DamagedRealFilesGiveAClearAnswer)
{
    const struct
    {
        const char* file;
        bool ok;
        // Holds the error when ok is false and the one expected note when ok is true; null means a
        // read without notes.
        const char* errorOrNote;
    } cases[] = {
        {"invalid-header-magic.flp", false, "not an FL Studio project"},
        {"invalid-data-magic.flp", false, "an FL Studio project without its data"},
        {"invalid-header-size.flp", false, "an FL Studio project without its data"},
        {"invalid-event-size.flp", true, endsEarly},
        {"invalid-format.flp", true, nullptr},
        {"invalid-ppq.flp", true, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto file = test::realDawFile ((juce::String ("fl/corrupted/") + c.file).toRawUTF8());
        ASSERT_TRUE (file.existsAsFile());
        // A damaged event size still gives an ok result, because what came before the damage is
        // kept. These files have no insert before it, so the track list is empty in the ok cases
        // too.
        const auto result = FlProjectReader::readFile (file, {});
        EXPECT_EQ (result.ok, c.ok);
        EXPECT_TRUE (result.project.tracks.empty());

        if (!c.ok)
            EXPECT_EQ (result.error, c.errorOrNote);
        else if (c.errorOrNote != nullptr)
            EXPECT_EQ (result.project.notes, juce::StringArray (c.errorOrNote));
        else
            EXPECT_TRUE (result.project.notes.isEmpty());
    }
}

TEST (FlReader, RealProjectsReadTheirMixer)
{
    for (const auto* name : {"FL-20.8.4.flp", "auto-basic.flp", "complex.flp", "fl-markers.flp", "fl-test.flp"})
    {
        SCOPED_TRACE (name);
        const auto result =
            FlProjectReader::readFile (test::realDawFile ((juce::String ("fl/projects/") + name).toRawUTF8()), {});
        ASSERT_TRUE (result.ok) << result.error;
        // The count includes the master, which is insert 0 and comes first.
        EXPECT_EQ (result.project.tracks.size(), 127u);
        EXPECT_TRUE (result.project.savedBy.startsWith ("FL Studio 2")) << result.project.savedBy;
        EXPECT_TRUE (result.project.tempoKnown);
        EXPECT_TRUE (result.project.notes.isEmpty()) << result.project.notes.joinIntoString (" | ");
        EXPECT_EQ (result.project.tracks[0].name, "Master");
        EXPECT_TRUE (result.project.tracks[0].isMain);
    }
}

// A real project changed in one byte on disk, as a copy: its master's volume (FL 20 keeps it at
// 0x2000, value 12800) grows past 2^23, where the level formula gives no number. It counts as not
// read; every other insert keeps what the project says.
TEST (FlReader, ARealProjectsVolumePastAnyNumberCountsAsNotRead)
{
    const auto original = test::realDawFile ("fl/projects/fl-markers.flp");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (original.loadFileAsData (bytes));

    // The key 0x1FC0, the place 0x2000 and the value 0x3200 = 12800, each with its low byte first.
    // The key and the place take two bytes each and the value four, so the value starts at offset
    // 4.
    const std::uint8_t masterVolume[] = {0xC0, 0x1F, 0x00, 0x20, 0x00, 0x32, 0x00, 0x00};
    const auto* begin = static_cast<const std::uint8_t*> (bytes.getData());
    const auto* found =
        std::search (begin, begin + bytes.getSize(), std::begin (masterVolume), std::end (masterVolume));
    // Without this check a project that lacks the pattern would have a byte changed past its end.
    ASSERT_NE (found, begin + bytes.getSize());
    // Offset 6 is the third byte of the value. Flipping its top bit from 0 adds 0x80 << 16 = 2^23,
    // so 12800 becomes 8401408.
    static_cast<std::uint8_t*> (bytes.getData())[(size_t)(found - begin) + 6] ^= 0x80;

    const juce::TemporaryFile copy (".flp");
    ASSERT_TRUE (copy.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

    // Both files are read with the same options, so a difference between the results can come only
    // from the changed byte.
    const auto before = FlProjectReader::readFile (original, {});
    const auto after = FlProjectReader::readFile (copy.getFile(), {});
    ASSERT_TRUE (before.ok && after.ok);
    ASSERT_EQ (after.project.tracks.size(), before.project.tracks.size());
    EXPECT_EQ (before.project.tracks[0].volumeDb, 0.0);
    EXPECT_FALSE (after.project.tracks[0].volumeDb.has_value()) << *after.project.tracks[0].volumeDb;

    // Starts at 1 because the master is the insert that was changed. Comparing the optionals also
    // catches a level that went missing elsewhere.
    for (size_t t = 1; t < after.project.tracks.size(); ++t)
        EXPECT_EQ (after.project.tracks[t].volumeDb, before.project.tracks[t].volumeDb) << "insert " << t;
}

TEST (FlReader, TheRealTestProjectsInsertsAsFlSaidThem)
{
    // Asks for one insert by name. The others are still listed with their levels, pan and mute,
    // which is why the checks on them work with this read.
    const auto result = FlProjectReader::readFile (test::realDawFile ("fl/projects/FL-20.8.4.flp"),
                                                   {ReadOptions::readAskedTrack, "Plugin Test"});
    ASSERT_TRUE (result.ok) << result.error;
    EXPECT_EQ (result.project.savedBy, "FL Studio 20.8.4.2576");
    EXPECT_NEAR (result.project.tempo, 69.42, 1e-9);

    const auto* zero = trackNamed (result, "Zero Volume");
    ASSERT_NE (zero, nullptr);
    // -200 dB stands for silence, since a gain of 0 has no finite level in decibels.
    EXPECT_EQ (zero->volumeDb, -200.0);

    const auto* left = trackNamed (result, "100% L");
    const auto* right = trackNamed (result, "100% R");
    ASSERT_TRUE (left != nullptr && right != nullptr);
    EXPECT_EQ (left->pan, -1.0);
    EXPECT_EQ (right->pan, 1.0);

    const auto* disabled = trackNamed (result, "Disabled");
    ASSERT_NE (disabled, nullptr);
    EXPECT_EQ (disabled->muted, true);
    EXPECT_EQ (left->muted, false);

    const auto* plugins = trackNamed (result, "Plugin Test");
    ASSERT_NE (plugins, nullptr);
    EXPECT_TRUE (plugins->readInFull);
    EXPECT_EQ (plugins->otherName, "Plugin Test");
    ASSERT_EQ (plugins->devices.size(), 7u);

    // FL's own effects, in slot order from 0 to 5. They are told apart from the plug-in in slot 6
    // by their tag: FlEffect for these, FlWrapper for the wrapped VST3.
    const char* const effects[] = {"Fruity Balance",      "Fruity Fast Dist",        "Fruity Send",
                                   "Fruity Soft Clipper", "Fruity Stereo Enhancer", "Soundgoodizer"};
    for (int i = 0; i < 6; ++i)
    {
        const auto& device = plugins->devices[(size_t)i];
        EXPECT_EQ (device.kindTag, "FlEffect");
        EXPECT_EQ (device.kind, kindDawDevice);
        EXPECT_EQ (device.name, effects[i]);
        EXPECT_EQ (device.slot, i);
    }

    // The class id as an independent reader of the bytes gives it in COM order.
    const auto& wrapped = plugins->devices[6];
    EXPECT_EQ (wrapped.kindTag, "FlWrapper");
    EXPECT_EQ (wrapped.kind, kindVst3) << wrapped.note;
    EXPECT_EQ (wrapped.name, "OTT");
    EXPECT_EQ (wrapped.slot, 6);
    EXPECT_EQ (wrapped.classId, classIdFromHex ("565345586654546F7474000000000000"));
    // The states are there because this is the asked insert; a track that is only listed reports
    // none.
    EXPECT_TRUE (wrapped.hasStates);
}

TEST (FlReader, InsertsAndTheirNames)
{
    // The second argument of insert() switches the insert on or off, so the third insert is the
    // muted one. Inserts without a name are called by their place: the first is Master, the next
    // Insert 1.
    const auto result = readBytes (Events().insert().insert().insert ({}, false).insert ("Drums").project());
    ASSERT_TRUE (result.ok);
    ASSERT_EQ (result.project.tracks.size(), 4u);

    const struct
    {
        const char* name;
        const char* kind;
        bool isMain;
        bool muted;
    } expected[] = {
        {"Master", "OutputChannel", true, false},
        {"Insert 1", "AudioTrack", false, false},
        {"Insert 2", "AudioTrack", false, true},
        {"Drums", "AudioTrack", false, false},
    };

    for (size_t i = 0; i < 4; ++i)
    {
        const auto& track = result.project.tracks[i];
        SCOPED_TRACE (track.name);
        // Numbers start at 0 and count the master, so Drums, the fourth insert, has index 3 and
        // the id "3".
        EXPECT_EQ (track.index, (int)i);
        EXPECT_EQ (track.dawId, juce::String ((int)i));
        EXPECT_EQ (track.name, expected[i].name);
        EXPECT_EQ (track.kind, expected[i].kind);
        EXPECT_EQ (track.isMain, expected[i].isMain);
        EXPECT_EQ (track.muted, expected[i].muted);
    }
    // otherName holds only a name written in the project. For an insert with a made-up name such
    // as Insert 1 it stays empty.
    EXPECT_EQ (result.project.tracks[3].otherName, "Drums");
    EXPECT_TRUE (result.project.tracks[1].otherName.isEmpty());
}

TEST (FlReader, VolumePanAndTheLevelFormula)
{
    EXPECT_DOUBLE_EQ (flVolumeToDecibels (12800), 0.0);
    EXPECT_EQ (flVolumeToDecibels (0), -200.0);
    EXPECT_EQ (flVolumeToDecibels (-5), -200.0);
    // Half of the 0 dB value isn't half the gain: (sqrt (11) - 1) / 10 is about 0.232, or roughly
    // -12.7 dB.
    EXPECT_NEAR (flVolumeToDecibels (6400), gainToDecibels ((std::sqrt (11.0) - 1) / 10), 1e-12);

    // A damaged volume far past the fader's top (2^23) reads as no number: it counts as not read.
    const auto params = mixerParams (
        {{1, 0x1FC0, 12800}, {1, 0x1FC1, -12800}, {2, 0x1FC0, 0}, {2, 0x1FC1, 3200}, {3, 0x1FC0, 1 << 23}});
    const auto result = readBytes (Events().insert().insert().insert().insert().data (225, params).project());
    ASSERT_TRUE (result.ok);
    const auto& tracks = result.project.tracks;
    EXPECT_EQ (tracks[1].volumeDb, 0.0);
    // Pan reaches a full side at 6400: 3200 gives 0.5, while -12800 would be -2 and is held at -1.
    EXPECT_EQ (tracks[1].pan, -1.0);
    EXPECT_EQ (tracks[2].volumeDb, -200.0);
    EXPECT_EQ (tracks[2].pan, 0.5);
    // The master has no volume entry in the payload. A missing level stays unknown and isn't taken
    // for 0 dB.
    EXPECT_FALSE (tracks[0].volumeDb.has_value());
    EXPECT_FALSE (tracks[3].volumeDb.has_value());
}

TEST (FlReader, RoutesBecomeSendsOnlyBesideTheMaster)
{
    const struct
    {
        const char* what;
        std::vector<int> routesOf2;
        std::vector<std::array<int, 3>> levels;
        // Empty means that no send is expected. A route without a level counts as 0 dB, and so
        // does one whose level gives no number, but a level of 0 removes the send.
        std::optional<double> sendDb; // the send of insert 2 to insert 3
    } cases[] = {
        {"a route level", {0, 3}, {{2, 0x2003, 6400}}, flVolumeToDecibels (6400)},
        {"no route level", {0, 3}, {}, 0.0},
        {"a route level of 0", {0, 3}, {{2, 0x2003, 0}}, std::nullopt},
        {"a damaged route level that reads as no number", {0, 3}, {{2, 0x2003, 1 << 23}}, 0.0},
        {"no route to the master", {3}, {}, std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One byte per insert, with the target's number as its index and 1 for a route. {0, 3}
        // gives 1, 0, 0, 1: to the master and to Reverb.
        Bytes routing (4, 0);
        for (const auto target : c.routesOf2)
            routing[(size_t)target] = 1;

        const auto result = readBytes (Events()
                                           .insert()
                                           .insert()
                                           .insert()
                                           .data (235, routing)
                                           .insert ("Reverb")
                                           .data (225, mixerParams (c.levels))
                                           .project());
        ASSERT_TRUE (result.ok);
        const auto& sends = result.project.tracks[2].sends;

        // With a single route to insert 3 and none to the master, that route isn't reported as a
        // send either.
        if (!c.sendDb)
        {
            EXPECT_TRUE (sends.empty());
            continue;
        }

        ASSERT_EQ (sends.size(), 1u);
        EXPECT_EQ (sends[0].targetId, 3);
        EXPECT_EQ (sends[0].targetName, "Reverb");
        EXPECT_NEAR (sends[0].levelDb, *c.sendDb, 1e-9);
        EXPECT_TRUE (sends[0].isOn);
        // Left unknown rather than false: the routes give no word on whether a send is taken
        // before the fader.
        EXPECT_FALSE (sends[0].preFader.has_value());
        EXPECT_EQ (result.project.tracks[3].sendTargetId, 3);
    }
}

TEST (FlReader, ASendTargetThatRoutesOnIsMarked)
{
    // Insert 1 routes to the master and to insert 2, and insert 2 routes to the master and on to
    // insert 3. Both 2 and 3 are send targets, but only 2 sends further, so only 2 is marked.
    Bytes toReturn (4, 0), onward (4, 0);
    toReturn[0] = toReturn[2] = 1;
    onward[0] = onward[3] = 1;
    const auto result =
        readBytes (Events().insert().insert().data (235, toReturn).insert().data (235, onward).insert().project());
    ASSERT_TRUE (result.ok);
    EXPECT_TRUE (result.project.tracks[2].hasAudibleSend);
    EXPECT_FALSE (result.project.tracks[3].hasAudibleSend);
}

TEST (FlReader, SlotSwitchesAndMixes)
{
    // FL 21 keeps the slots' settings on words from 0x7000, FL 20 on the insert level words from 0x2000.
    for (const auto base : {0x7000, 0x2000})
    {
        SCOPED_TRACE (base);
        Bytes params;
        // Each insert has a block of 64 words and the slot is the place in it. For base 0x7000,
        // insert 1 and slot 2 that is 0x7000 + 64 + 2 = 0x7042.
        const auto slotWord = [base] (int insert, int slot) { return base + 64 * insert + slot; };
        // The second argument tells the two settings of a slot apart: 0 is its switch, 1 its mix.
        // Slot 0 is off at full mix, slot 1 is on at half, slot 2 has a mix but no switch, and
        // slot 3 has neither.
        appendMixerParam (params, 0, 31, slotWord (1, 0), 0);
        appendMixerParam (params, 1, 31, slotWord (1, 0), 12800);
        appendMixerParam (params, 0, 31, slotWord (1, 1), 1);
        appendMixerParam (params, 1, 31, slotWord (1, 1), 6400);
        appendMixerParam (params, 1, 31, slotWord (1, 2), 20000);

        const auto result = readBytes (Events()
                                           .insert()
                                           .insert()
                                           .plugin (0, "Fruity Chorus")
                                           .plugin (1, "Fruity Delay 3", {}, "Echo")
                                           .plugin (2, "Fruity Limiter")
                                           .plugin (3, "Fruity Filter")
                                           .data (225, params)
                                           .project());
        ASSERT_TRUE (result.ok);
        const auto& devices = result.project.tracks[1].devices;
        ASSERT_EQ (devices.size(), 4u);

        EXPECT_EQ (devices[0].isOn, false);
        // A full mix of 12800 is reported as no share at all, so a value here means a mix that was
        // turned down: 6400 / 12800 = 0.5 for the next slot. The 20000 of slot 2 lies above full
        // and gives no share either.
        EXPECT_FALSE (devices[0].wetShare.has_value());
        EXPECT_EQ (devices[1].isOn, true);
        EXPECT_EQ (devices[1].wetShare, 0.5);
        EXPECT_EQ (devices[1].userName, "Echo");
        EXPECT_EQ (devices[1].name, "Fruity Delay 3");
        EXPECT_EQ (devices[1].slot, 1);
        EXPECT_FALSE (devices[2].isOn.has_value()); // a mix without a switch
        EXPECT_FALSE (devices[2].wetShare.has_value());
        EXPECT_FALSE (devices[3].isOn.has_value());
    }
}

TEST (FlReader, ASlotNumberIsItsLowByte)
{
    Bytes params;
    // The mix is stored for slot 2 of insert 1, while the plug-in event below says slot 258. The
    // two meet only if 258 = 0x102 is cut to its low byte, 2.
    appendMixerParam (params, 1, 31, 0x2000 + 64 + 2, 0);

    const auto result =
        readBytes (Events().insert().insert().plugin (256 + 2, "Fruity Chorus").data (225, params).project());
    ASSERT_TRUE (result.ok);
    ASSERT_EQ (result.project.tracks[1].devices.size(), 1u);
    EXPECT_EQ (result.project.tracks[1].devices[0].slot, 2);
    EXPECT_EQ (result.project.tracks[1].devices[0].wetShare, 0.0);
}

// What FL 20 shows of the real project's slots: the "Bypassed" insert's notebook stands in slot 0,
// turned fully dry, and the insert's effects are switched off; the other inserts' plug-ins are on
// at full mix.
TEST (FlReader, TheRealProjectsSlotsAsFlShowsThem)
{
    const auto result = FlProjectReader::readFile (test::realDawFile ("fl/projects/FL-20.8.4.flp"), {});
    ASSERT_TRUE (result.ok) << result.error;

    const auto* bypassed = trackNamed (result, "Bypassed");
    ASSERT_NE (bypassed, nullptr);
    ASSERT_EQ (bypassed->devices.size(), 1u);
    EXPECT_EQ (bypassed->devices[0].slot, 0);
    // The slot's own switch is on, so the bypass has to come from the insert, whose effects are
    // off. The mix of 0 is reported apart from both.
    EXPECT_EQ (bypassed->devices[0].isOn, true);
    EXPECT_EQ (bypassed->devices[0].wetShare, 0.0);
    EXPECT_EQ (bypassed->devices[0].bypassedInDaw, true);

    for (const auto* name : {"Effect slots", "Plugin Test"})
    {
        SCOPED_TRACE (name);
        const auto* track = trackNamed (result, name);
        ASSERT_NE (track, nullptr);
        for (const auto& device : track->devices)
        {
            EXPECT_EQ (device.isOn, true) << device.slot;
            EXPECT_FALSE (device.wetShare.has_value()) << device.slot;
            // A plug-in that isn't bypassed has no value here, not false, so code that reads it
            // must allow for the empty case.
            EXPECT_FALSE (device.bypassedInDaw.has_value()) << device.slot;
        }
    }
}

// An insert whose effects FL switched off plays none of its slots: each of its plug-ins is
// bypassed, whatever its own switch; a muted insert's effects stay as they are.
TEST (FlReader, AnInsertWithItsEffectsOffHasItsPluginsBypassed)
{
    // The arguments of insert() are its name, whether the insert is on and whether its effects are
    // on. Off still passes sound but skips its slots; Muted is the other way round.
    const auto result = readBytes (Events()
                                       .insert()
                                       .insert ("Off", true, false)
                                       .plugin (0, "Fruity Chorus")
                                       .plugin (1, "Fruity Limiter")
                                       .insert ("Muted", false, true)
                                       .plugin (0, "Fruity Chorus")
                                       .project());
    ASSERT_TRUE (result.ok);

    const auto* off = trackNamed (result, "Off");
    ASSERT_NE (off, nullptr);
    ASSERT_EQ (off->devices.size(), 2u);
    EXPECT_EQ (off->muted, false);
    for (const auto& device : off->devices)
        EXPECT_EQ (device.bypassedInDaw, true) << device.slot;

    const auto* muted = trackNamed (result, "Muted");
    ASSERT_NE (muted, nullptr);
    ASSERT_EQ (muted->devices.size(), 1u);
    EXPECT_EQ (muted->muted, true);
    EXPECT_FALSE (muted->devices[0].bypassedInDaw.has_value());
}

TEST (FlReader, PluginEventsOutsideAnInsertOrWithoutADefaultNameAddNothing)
{
    // Sytrus comes before the first insert and has nowhere to go. The slot called "Named only" has
    // a name of its own but no default name, so it gives no device.
    const auto result = readBytes (Events()
                                       .plugin (0, "Sytrus")
                                       .insert()
                                       .text (203, "Named only")
                                       .value (98, 0)
                                       .plugin (1, "Fruity Chorus")
                                       .project());
    ASSERT_TRUE (result.ok);
    ASSERT_EQ (result.project.tracks.size(), 1u);
    const auto& devices = result.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 1u);
    EXPECT_EQ (devices[0].name, "Fruity Chorus");
    EXPECT_TRUE (devices[0].userName.isEmpty()); // the name of the slot before was cleared
}

TEST (FlReader, TempoVersionAndTheSecondPass)
{
    Events events;
    // The version is given as single-byte text with its closing zero, hence the explicit length of
    // 12. Tempo is in thousandths, so 140500 is 140.5 BPM; the 90000 after it must not replace it,
    // as the first tempo counts.
    events.data (199, bytesOf (std::string ("21.2.3.4000\0", 12))).value (156, 140500).value (156, 90000).insert();

    // Event 172 with 3 bytes breaks the first collection, which reads it as 4 bytes.
    Events shortEvent = events;
    // Three bytes are left after the event's number, so taking four runs past the end. The second
    // pass takes three and ends exactly there, which is why this case keeps both inserts and
    // expects no note.
    shortEvent.insert ("Before").raw ({172, 1, 2, 3});

    // A data chunk that claims more than the file holds.
    const auto cut = Events (events).insert ("Kept").project (1000);

    const struct
    {
        const char* what;
        Bytes bytes;
        size_t tracks;
        bool noted;
    } cases[] = {
        {"clean", events.project(), 1, false},
        {"172 as 3 bytes", shortEvent.project(), 2, false},
        {"cut off", cut, 2, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = readBytes (c.bytes);
        ASSERT_TRUE (result.ok);
        EXPECT_EQ (result.project.savedBy, "FL Studio 21.2.3.4000");
        EXPECT_EQ (result.project.tempo, 140.5);
        EXPECT_EQ (result.project.tracks.size(), c.tracks);
        EXPECT_EQ (result.project.notes.contains (endsEarly), c.noted);
    }

    // Here text() writes the version as UTF-16, which has to be read as well as the single-byte
    // form above. A tempo of 4999 is 4.999 BPM and isn't accepted: the project falls back to 120
    // and says that its tempo isn't known.
    const auto utf16 = readBytes (Events().text (199, "24.1").value (156, 4999).project());
    EXPECT_EQ (utf16.project.savedBy, "FL Studio 24.1");
    EXPECT_FALSE (utf16.project.tempoKnown);
    EXPECT_EQ (utf16.project.tempo, 120.0);
}

TEST (FlReader, EventLengthsAreChecked)
{
    // Lengths come in groups of 7 bits, lowest first, and a set top bit means that another byte
    // follows. 0x7F claims 127 bytes where two are left, a lone 0x81 promises a byte that isn't
    // there, and FF FF FF FF 0F makes 2^32 - 1. The last case is a tempo event with two of its
    // four bytes.
    const struct
    {
        const char* what;
        Bytes stream;
    } cases[] = {
        {"a length past the events", {236, 0x7F, 0, 0}},
        {"six length bytes", {236, 0x81, 0x81, 0x81, 0x81, 0x81, 0x01}},
        {"the length runs to the end", {236, 0x81}},
        {"a huge length", {236, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {"a value cut off", {156, 1, 2}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The insert stands before the damage, so it has to survive, and the note has to appear
        // exactly once.
        const auto result = readBytes (Events().insert().raw (c.stream).project());
        ASSERT_TRUE (result.ok);
        EXPECT_EQ (result.project.tracks.size(), 1u);
        EXPECT_EQ (result.project.notes, juce::StringArray (endsEarly));
    }
}

TEST (FlReader, TheAskedTrackIsReadInFull)
{
    // The state lies two levels deep: three bytes in entry 3, and that list of entries inside
    // entry 53 of the wrapper. Those three bytes are the size expected of processorState below.
    const auto state = Entries().entry (3, {1, 2, 3}).data();
    const auto wrapper = Entries().text (55, "/usr/lib/vst3/Comp.vst3").entry (52, Bytes (16, 7)).entry (53, state).data();
    Events events;
    events.insert().insert ("Vocals").plugin (0, "Fruity Wrapper", wrapper).insert ("Keys").plugin (0, "Fruity Wrapper", wrapper);
    const auto project = events.project();

    // The name goes before the index and is compared without regard to case or the space in front,
    // so " vocals" finds insert 1 although the index says 2. When no insert has the name, the
    // index decides and Keys is read. Listing reads no insert in full, even with a name given.
    const struct
    {
        const char* what;
        ReadOptions options;
        std::vector<bool> readInFull;
    } cases[] = {
        {"listing", {ReadOptions::listTracks, "Vocals", 1}, {false, false, false}},
        {"every track", {ReadOptions::readEveryTrack}, {true, true, true}},
        {"by name, before the index", {ReadOptions::readAskedTrack, " vocals", 2}, {false, true, false}},
        {"a name no insert has", {ReadOptions::readAskedTrack, "Bass", 2}, {false, false, true}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = readBytes (project, c.options);
        ASSERT_TRUE (result.ok);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (result.project.tracks[i].readInFull, c.readInFull[i]) << i;

        // Starts at 1 because the master has no plug-in here. The kind is known even when the
        // insert is only listed; reading in full adds the states.
        for (size_t i = 1; i < 3; ++i)
        {
            const auto& device = result.project.tracks[i].devices.at (0);
            EXPECT_EQ (device.kind, kindVst3);
            EXPECT_EQ (device.hasStates, c.readInFull[i]);
            EXPECT_EQ (device.processorState.getSize(), c.readInFull[i] ? 3u : 0u);
        }
    }
}

TEST (FlReader, MissingAndLargeFiles)
{
    const juce::TemporaryFile large (".flp");
    ASSERT_TRUE (large.getFile().create());
    // Growing the file with truncate gives it a size one byte over the limit without writing that
    // much data.
    ASSERT_EQ (::truncate (large.getFile().getFullPathName().toRawUTF8(), FlProjectReader::maxFileBytes + 1), 0);

    // The folder stands for a path that exists but can't be read as a file; it gives the same
    // error as a path where nothing is.
    const struct
    {
        juce::File file;
        const char* error;
    } cases[] = {
        {large.getFile().getSiblingFile ("no-such-project.flp"), "the file can't be opened"},
        {large.getFile().getParentDirectory(), "the file can't be opened"},
        {large.getFile(), "the file is too large for HALVERIN to read"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFullPathName());
        const auto result = FlProjectReader::readFile (c.file, {});
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.error, c.error);
    }
}

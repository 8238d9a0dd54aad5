/*
 * Checks how an FL Studio track's plug-in chain is read from the project file and then overlaid
 * with the switch and mix values that FL's script reports. The first tests use FakeProject in
 * place of the real reader, so they can choose the tracks, make a read fail and see which reads
 * were asked for. The matching tests call the slot functions directly with small tables. The last
 * ones go through the real reader with real, broken or freshly built project files, along the same
 * path from TrackRef to ChainHandOver.
 */
#include "links/scripts/FlScriptChain.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    // The sign between the words is written as UTF-8 bytes and needs CharPointer_UTF8, because a
    // juce::String made from a plain char pointer takes ASCII only.
    const juce::String settings = juce::String ("Settings") + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "DAW";

    /** A device as FL's reader gives it: the plug-in's own name, and the slot's name when renamed. */
    ChainDevice device (int slot, const juce::String& plugin, const juce::String& slotName = {})
    {
        // Switch and mix are left alone, so what a test finds there was put in by the overlay.
        ChainDevice d;
        d.slot = slot;
        d.name = plugin;
        d.userName = slotName;
        return d;
    }

    TrackChain track (int index, const juce::String& name, std::vector<ChainDevice> devices = {},
                      const juce::String& kind = "AudioTrack")
    {
        TrackChain t;
        t.index = index;
        t.name = name;
        t.kind = kind;
        t.devices = std::move (devices);
        return t;
    }

    FlSlot slot (int number, const juce::String& name, const juce::String& plugin = {}, bool on = true, double mix = 1.0)
    {
        FlSlot s;
        s.slot = number;
        s.name = name;
        s.plugin = plugin;
        s.on = on;
        s.mix = mix;
        return s;
    }

    /** A project of the given tracks, as FL Studio's reader would list and read it. */
    struct FakeProject
    {
        std::vector<TrackChain> tracks;
        // The three ways a read can go wrong: the listing fails, the full read fails, or the full
        // read succeeds but no track in it is marked as read in full.
        bool listFails = false, fullFails = false, fullMissesTrack = false;
        juce::String error = "its data chunk is missing";
        std::vector<ReadOptions> asked;

        ProjectReader reader()
        {
            // The lambda keeps a pointer to this object, so the project has to outlive it, and
            // flags changed later still count.
            return [this] (const juce::File&, const ReadOptions& options)
            {
                asked.push_back (options);
                ReadResult result;
                const bool full = options.mode != ReadOptions::listTracks;

                if ((full && fullFails) || (!full && listFails))
                {
                    result.error = error;
                    return result;
                }

                result.ok = true;
                result.project.tempo = 97.0;

                // Taken by value: the mark and the cleared devices below belong to this answer
                // alone, and tracks must stay complete for the next read.
                for (auto t : tracks)
                {
                    t.readInFull = full && t.index == options.trackIndex && !fullMissesTrack;

                    // A listing carries no devices, so a chain that has some must come from the
                    // second read.
                    if (!full)
                        t.devices.clear();

                    result.project.tracks.push_back (t);
                }

                return result;
            };
        }
    };

    struct FlChainFixture : ::testing::Test
    {
        juce::TemporaryFile file{".flp"};
        FakeProject project;

        // The file has to exist, since a missing one gets its own message, but its content doesn't
        // matter here: the fake reader ignores it.
        void SetUp() override { ASSERT_TRUE (file.getFile().replaceWithText ("FLhd")); }

        TrackRef ref (int index, const juce::String& name)
        {
            TrackRef r;
            r.projectFile = file.getFile();
            r.index = index;
            r.name = name;
            r.id = "fl:" + juce::String (index);
            return r;
        }

        // The empty third argument is the DAW's name; the sentences then say plain "FL Studio".
        ChainHandOver read (const TrackRef& r, const FlTrack* live = nullptr)
        {
            return readFlChainFromProject (r, live, {}, project.reader());
        }

        juce::String path() const { return file.getFile().getFullPathName(); }
    };
} // namespace

TEST_F (FlChainFixture, PicksByIndexAndName)
{
    struct Case
    {
        const char* what;
        std::vector<TrackChain> tracks;
        int index;
        const char* name;
        const char* picked; // name of the track read
    };

    // A name that exactly one track bears wins over the index, unless it is a default name such as
    // Insert 3; otherwise the index decides. In the third case both tracks count as Vox, since
    // capitals don't matter, and index 3 settles it; picked is compared exactly, so taking "vox"
    // at index 2 would fail. In the fourth, two tracks are called Vox and neither is at index 4,
    // so Gtr is read.
    const std::vector<Case> cases{
        {"a default name picks by index only", {track (2, "Insert 3"), track (3, "Bass")}, 3, "Insert 3", "Bass"},
        {"the one Vox though the index moved", {track (2, "Vox"), track (3, "Bass")}, 3, "Vox", "Vox"},
        {"the track at the index is Vox too", {track (2, "vox"), track (3, "Vox")}, 3, "Vox", "Vox"},
        {"two Vox: the index", {track (2, "Vox"), track (3, "Vox"), track (4, "Gtr")}, 4, "Vox", "Gtr"},
        {"no name match: the index", {track (3, "Drums")}, 3, "Vox", "Drums"},
        {"an empty name: the index", {track (3, "Drums")}, 3, "", "Drums"},
    };

    for (const auto& c : cases)
    {
        project.tracks = c.tracks;
        const auto handOver = read (ref (c.index, c.name));
        EXPECT_EQ (handOver.message, "") << c.what;
        EXPECT_EQ (handOver.chain.name, c.picked) << c.what;
        EXPECT_DOUBLE_EQ (handOver.chain.tempo, 97.0) << c.what;
        // projectTrackName is filled when the track read bears another name than the one asked
        // for: "Insert 3" gives "Bass", while Vox found as Vox, or an empty name asked for, gives
        // nothing.
        EXPECT_EQ (handOver.projectTrackName,
                   juce::String (c.name).isEmpty() || juce::String (c.picked).equalsIgnoreCase (c.name) ? juce::String()
                                                                                                         : juce::String (c.picked))
            << c.what;
    }

    // The index asked for is 3, but Vox is listed at 2: the listing comes first, and the full read
    // then asks for the index found, not the one given.
    project.tracks = {track (2, "Vox"), track (3, "Bass")};
    project.asked.clear();
    read (ref (3, "Vox"));
    ASSERT_EQ (project.asked.size(), 2u);
    EXPECT_EQ (project.asked[0].mode, ReadOptions::listTracks);
    EXPECT_EQ (project.asked[1].mode, ReadOptions::readAskedTrack);
    EXPECT_EQ (project.asked[1].trackIndex, 2);
}

TEST_F (FlChainFixture, FiveSentences)
{
    const auto gone = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-song.flp");
    auto goneRef = ref (1, "Vox");
    goneRef.projectFile = gone;
    // The fake reader would answer for this path too, so the message can come only from a check of
    // the file itself.
    EXPECT_EQ (read (goneRef).message,
               gone.getFullPathName() + " isn't there any more. Choose the project again in " + settings + ".");

    project.listFails = true;
    EXPECT_EQ (read (ref (1, "Vox")).message, "HALVERIN couldn't read " + path() +
                                                  " (its data chunk is missing). Save the project in FL Studio again, "
                                                  "or choose another in " + settings + ".");
    project.listFails = false;

    project.tracks = {track (1, "Bass")};
    EXPECT_EQ (read (ref (5, "Vox")).message,
               "HALVERIN found no track called Vox in " + path() + ". If the track is new, save the project in FL Studio.");
    EXPECT_EQ (read (ref (5, " ")).message, "HALVERIN found no track called this track in " + path() +
                                                ". If the track is new, save the project in FL Studio.");

    project.tracks = {track (0, "Master", {}, "OutputChannel")};
    EXPECT_EQ (read (ref (0, "Master")).message,
               "Master isn't an audio track in " + path() +
                   ", so HALVERIN doesn't copy its plug-ins. Arm an insert to hear its own plug-ins.");

    project.tracks = {track (1, "Vox")};

    // By now the listing has worked and found the track, so a failing second read and one without
    // the asked track both count as FL Studio saving at that moment and get the same sentence.
    // Each flag is put back before the other is tried.
    for (auto* flag : {&project.fullFails, &project.fullMissesTrack})
    {
        *flag = true;
        EXPECT_EQ (read (ref (1, "Vox")).message,
                   "HALVERIN couldn't read " + path() +
                       " while FL Studio was saving it, and reads it again by itself. Wait until FL Studio has saved.");
        *flag = false;
    }

    // Without a failure the DAW's name changes nothing; with one it replaces "FL Studio" in the
    // sentence.
    EXPECT_EQ (readFlChainFromProject (ref (1, "Vox"), nullptr, "FL Studio 21", project.reader()).message, "");
    project.fullFails = true;
    EXPECT_TRUE (readFlChainFromProject (ref (1, "Vox"), nullptr, "FL Studio 21", project.reader())
                     .message.contains ("while FL Studio 21 was saving it"));
}

TEST_F (FlChainFixture, ScriptSlotsOverlayOnAndMix)
{
    project.tracks = {track (1, "Vox", {device (0, "Fruity Limiter", "Limiter"), device (1, "Pro-Q 3"),
                                        device (2, "ValhallaRoom", "Valhalla"), device (3, "Delay")})};
    FlTrack live;
    // The mixes lie on both sides of a limit: 0.9990 counts as fully wet and leaves wetShare
    // empty, while 0.9989 is kept as a share. Limiter and Pro-Q meet their devices as part of the
    // plug-in's name; Verb fits just by its plugin, ValhallaRoom.
    live.index = 1;
    live.slots = {slot (0, "Limiter", "", false, 0.9990), slot (1, "Pro-Q", "", true, 0.9989),
                  slot (2, "Verb", "ValhallaRoom", true, 0.5)};

    auto handOver = read (ref (1, "Vox"), &live);
    ASSERT_EQ (handOver.message, "");
    const auto& d = handOver.chain.devices;
    ASSERT_EQ (d.size(), 4u);
    EXPECT_EQ (d[0].isOn, std::optional<bool> (false));
    EXPECT_FALSE (d[0].wetShare.has_value());
    EXPECT_EQ (d[1].isOn, std::optional<bool> (true));
    ASSERT_TRUE (d[1].wetShare.has_value());
    EXPECT_DOUBLE_EQ (*d[1].wetShare, 0.9989);
    EXPECT_EQ (d[2].isOn, std::optional<bool> (true)) << "the plug-in names match";
    EXPECT_EQ (d[2].wetShare, std::optional<double> (0.5));
    EXPECT_FALSE (d[3].isOn.has_value()) << "no script slot";

    // The track's own effects switch overrules the slots: all devices go off, even Pro-Q 3, whose
    // slot is on, and Delay, which has no slot.
    live.effectsOn = false;
    handOver = read (ref (1, "Vox"), &live);

    for (const auto& each : handOver.chain.devices)
        EXPECT_EQ (each.isOn, std::optional<bool> (false));
}

TEST (FlChain, MatchingPasses)
{
    const auto file = [] (std::initializer_list<std::tuple<int, const char*, const char*>> slots)
    {
        std::vector<FlFileSlot> out;
        for (const auto& [n, name, plugin] : slots)
            out.push_back ({n, name, plugin, false});
        return out;
    };

    struct Case
    {
        const char* what;
        std::vector<FlSlot> live;
        std::vector<FlFileSlot> file;
        // For each live slot the position in file, not the slot number, or -1 for no match.
        std::vector<int> expected;
    };

    // A live slot is first tried against the project slot of the same number, where equal plug-in
    // names or one name inside the other are enough. What is left is matched elsewhere by a unique
    // name or a unique ending, as Limiter ends Fruity Limiter. A tie gives -1 instead of a guess.
    // In the last case slot 1 takes its own Comp first, so position 1 is the only Comp left for
    // live slot 3; by name alone the two would tie.
    const std::vector<Case> cases{
        {"same slot, plug-in names equal", {slot (2, "My Verb", "Fruity Reeverb 2")}, file ({{2, "Big Hall", "Fruity Reeverb 2"}}), {0}},
        {"same slot, names hold each other", {slot (0, "Limiter")}, file ({{0, "Fruity Limiter", "x"}}), {0}},
        {"two EQs elsewhere: unmatched", {slot (5, "EQ")}, file ({{0, "EQ", "a"}, {1, "EQ", "b"}}), {-1}},
        {"a unique name elsewhere", {slot (5, "EQ")}, file ({{0, "eq", "a"}, {1, "Comp", "b"}}), {0}},
        {"a name ending", {slot (4, "Limiter", "L1")}, file ({{0, "Fruity Limiter", "L2"}}), {0}},
        {"two live slots want the ending", {slot (4, "Limiter"), slot (6, "Limiter")}, file ({{0, "Fruity Limiter", "L2"}}), {-1, -1}},
        {"each project slot once", {slot (0, "EQ"), slot (0, "EQ")}, file ({{0, "EQ", "a"}}), {0, -1}},
        {"an empty name never matches", {slot (0, "")}, file ({{0, "EQ", ""}}), {-1}},
        {"pass 1 takes first",
         {slot (1, "Comp"), slot (3, "Comp")},
         file ({{1, "Comp", "a"}, {7, "Comp", "b"}}),
         {0, 1}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (flMatchFileSlots (c.live, c.file), c.expected) << c.what;
}

TEST (FlChain, NamesAndNumbersBothWays)
{
    const std::vector<FlFileSlot> file{{0, "Delay", "D", false},
                                       {3, "Pro-Q 3", "Q", false},
                                       {5, "Delay", "D", false},
                                       {7, juce::String::repeatedString ("N", 48) + "a", "x", false},
                                       {8, juce::String::repeatedString ("N", 48) + "b", "x", false}};

    EXPECT_EQ (flFileSlotOfName (file, "Delay", 0), 0);
    // The last argument counts equal names from 0, and the answer is the slot number: the second
    // Delay is in slot 5.
    EXPECT_EQ (flFileSlotOfName (file, "Delay", 1), 5);
    EXPECT_EQ (flFileSlotOfName (file, "Delay", 2), -1);
    // Capitals count here, unlike in flMatchFileSlots.
    EXPECT_EQ (flFileSlotOfName (file, "delay", 0), -1);
    // Whatever follows the first 48 characters is ignored, so "zz" fits both long names and count
    // 1 picks slot 8.
    EXPECT_EQ (flFileSlotOfName (file, juce::String::repeatedString ("N", 48) + "zz", 1), 8);

    // The way back: slot 5 gives its name and the count 1, which flFileSlotOfName turns into 5
    // again.
    EXPECT_EQ (flFileNameOf (file, 5), std::make_optional (std::make_pair (juce::String ("Delay"), 1)));
    EXPECT_EQ (flFileNameOf (file, 8)->second, 1);
    EXPECT_FALSE (flFileNameOf (file, 4));

    FlTrack track;
    track.slots = {slot (1, "Delay"), slot (2, "pro-q 3")};
    // Slot numbers go in and come out: live slot 2 meets project slot 3 by name, since capitals
    // don't matter in that match.
    EXPECT_EQ (flFileSlotOfLiveSlot (track, file, 2), 3);
    EXPECT_EQ (flFileSlotOfLiveSlot (track, file, 9), -1);
    ASSERT_NE (flLiveSlotOfFileSlot (track, file, 3), nullptr);
    EXPECT_EQ (flLiveSlotOfFileSlot (track, file, 3)->name, "pro-q 3");
    EXPECT_EQ (flLiveSlotOfFileSlot (track, file, 7), nullptr);

    EXPECT_EQ (trackNameOrThisTrack ("  "), "this track");
    EXPECT_EQ (trackNameOrThisTrack (" Vox "), "Vox");
}

} // namespace quorlin::tolven

#include "readers/FlProjectReader.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/FlProjectBuilder.h"

namespace quorlin::tolven
{

TEST (FlChain, RealProjectsPickAndOverlay)
{
    const auto file = test::realDawFile ("fl/projects/FL-20.8.4.flp");
    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto listed = FlProjectReader::readFile (file, listing);
    ASSERT_TRUE (listed.ok) << listed.error;

    // Points into listed, which therefore has to stay alive and unchanged to the end of the test.
    const TrackChain* plugins = nullptr;
    for (const auto& t : listed.project.tracks)
        if (t.name == "Plugin Test")
            plugins = &t;
    ASSERT_NE (plugins, nullptr);

    TrackRef ref;
    ref.projectFile = file;
    ref.index = plugins->index + 1; // FL moved the track: its name still finds it
    ref.name = "Plugin Test";
    ref.id = "fl:" + juce::String (ref.index);

    auto handOver = readFlChainFromProject (ref, nullptr, {});
    ASSERT_EQ (handOver.message, "");
    EXPECT_EQ (handOver.chain.index, plugins->index);
    EXPECT_TRUE (handOver.chain.readInFull);
    EXPECT_NEAR (handOver.chain.tempo, 69.42, 1e-9);
    ASSERT_FALSE (handOver.chain.devices.empty());
    EXPECT_EQ (handOver.fileTime, file.getLastModificationTime());

    const auto slots = flFileSlotsOf (handOver.chain);
    ASSERT_FALSE (slots.empty());

    // The live track keeps the moved index; the overlay goes by the slots and doesn't need it to
    // equal the project's.
    FlTrack live;
    live.index = ref.index;
    FlSlot first;
    first.slot = slots[0].slot;
    first.name = slots[0].name;
    first.on = false;
    first.mix = 0.5;
    live.slots = {first};
    handOver = readFlChainFromProject (ref, &live, {});
    ASSERT_EQ (handOver.message, "");

    for (const auto& d : handOver.chain.devices)
        if (d.slot == first.slot)
        {
            EXPECT_EQ (d.isOn, std::optional<bool> (false));
            EXPECT_EQ (d.wetShare, std::optional<double> (0.5));
        }
}

// A slot renamed in FL keeps the plug-in's own name beside the slot's: FL's switch and mix
// still reach its device, and the slot still meets the project's.
TEST (FlChain, ARenamedSlotStillMeetsItsDevice)
{
    const auto bytes = test::fl::Events().insert().insert ("Vocal").plugin (0, "Fruity Delay 3", {}, "Echo").project();
    juce::TemporaryFile file{".flp"};
    ASSERT_TRUE (file.getFile().replaceWithData (bytes.data(), bytes.size()));

    TrackRef ref;
    ref.projectFile = file.getFile();
    ref.index = 1;
    ref.name = "Vocal";
    ref.id = "fl:1";

    FlTrack live;
    live.index = 1;
    // "Echo" appears nowhere in the plug-in's own name, so plugin is what ties this slot to the
    // device.
    live.slots = {slot (0, "Echo", "Fruity Delay 3", false, 0.5)};

    const auto handOver = readFlChainFromProject (ref, &live, {});
    ASSERT_EQ (handOver.message, "");
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_EQ (handOver.chain.devices[0].isOn, std::optional<bool> (false));
    EXPECT_EQ (handOver.chain.devices[0].wetShare, std::optional<double> (0.5));

    const auto fileSlots = flFileSlotsOf (handOver.chain);
    ASSERT_EQ (fileSlots.size(), 1u);
    EXPECT_EQ (fileSlots[0].name, "Fruity Delay 3") << "the name the follower knows the device by";
    EXPECT_EQ (flMatchFileSlots (live.slots, fileSlots), std::vector<int>{0});
}

// FL 20 stores the "Bypassed" insert's notebook in slot 0 with flags above the slot's number and
// its mix on the insert's level words, and the insert's effects switched off: the chain holds it
// dry and bypassed, and FL's script still reaches it, its effects switch included.
TEST (FlChain, TheRealProjectsFlaggedSlotTakesWhatFlReports)
{
    TrackRef ref;
    ref.projectFile = test::realDawFile ("fl/projects/FL-20.8.4.flp");
    ref.index = 18;
    ref.name = "Bypassed";
    ref.id = "fl:18";

    auto handOver = readFlChainFromProject (ref, nullptr, {});
    ASSERT_EQ (handOver.message, "");
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_EQ (handOver.chain.devices[0].wetShare, std::optional<double> (0.0));
    EXPECT_EQ (handOver.chain.devices[0].bypassedInDaw, std::optional<bool> (true));

    FlTrack live;
    live.index = 18;
    // The script reports other values than the file holds, so the second read shows which side
    // wins: mix 0.25 replaces 0.0, and the stored bypass is dropped.
    live.slots = {slot (0, "Fruity NoteBook 2", "", false, 0.25)};
    handOver = readFlChainFromProject (ref, &live, {});
    ASSERT_EQ (handOver.message, "");
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_EQ (handOver.chain.devices[0].isOn, std::optional<bool> (false));
    EXPECT_EQ (handOver.chain.devices[0].wetShare, std::optional<double> (0.25));
    EXPECT_FALSE (handOver.chain.devices[0].bypassedInDaw.has_value()) << "FL's mixer shows the effects on now";

    live.effectsOn = false;
    handOver = readFlChainFromProject (ref, &live, {});
    ASSERT_EQ (handOver.chain.devices.size(), 1u);
    EXPECT_EQ (handOver.chain.devices[0].isOn, std::optional<bool> (false));
}

TEST (FlChain, CorruptedProjectsQuoteTheReadersError)
{
    for (const auto* name : {"invalid-header-magic.flp", "invalid-data-magic.flp", "invalid-header-size.flp"})
    {
        SCOPED_TRACE (name);
        const auto file = test::realDawFile ((juce::String ("fl/corrupted/") + name).toRawUTF8());
        ReadOptions listing;
        listing.mode = ReadOptions::listTracks;
        // The reader's own words are fetched first and expected inside the brackets, so a changed
        // wording in the reader doesn't break this test.
        const auto error = FlProjectReader::readFile (file, listing).error;
        ASSERT_TRUE (error.isNotEmpty());

        TrackRef ref;
        ref.projectFile = file;
        ref.index = 1;
        ref.name = "Vox";
        EXPECT_EQ (readFlChainFromProject (ref, nullptr, {}).message,
                   "HALVERIN couldn't read " + file.getFullPathName() + " (" + error +
                       "). Save the project in FL Studio again, or choose another in " + settings + ".");
    }
}

// An effect insert that a track sends to is copied from the project alone (FL's script tells no
// slots for it): with its effects switched off in FL, its plug-in comes over bypassed.
TEST (FlChain, ASendTargetWithItsEffectsOffComesBypassed)
{
    // Both states are tried, so that a chain bypassed in every case would fail too.
    for (const bool effectsOn : {true, false})
    {
        SCOPED_TRACE (effectsOn);
        test::fl::Bytes routing (4, 0);
        routing[0] = routing[3] = 1;
        const auto bytes = test::fl::Events()
                               .insert()
                               .insert ("Vocal")
                               .insert ("Guitar")
                               .data (235, routing)
                               .insert ("Reverb", true, effectsOn)
                               .plugin (0, "Fruity Reeverb 2")
                               .project();
        juce::TemporaryFile file{".flp"};
        ASSERT_TRUE (file.getFile().replaceWithData (bytes.data(), bytes.size()));

        TrackRef ref;
        ref.projectFile = file.getFile();
        ref.isReturn = true;
        ref.index = 3;
        ref.name = "Reverb";

        const auto handOver = readFlChainFromProject (ref, nullptr, {});
        ASSERT_EQ (handOver.message, "");
        ASSERT_EQ (handOver.chain.devices.size(), 1u);
        EXPECT_EQ (handOver.chain.devices[0].name, "Fruity Reeverb 2");
        // An unset value counts as not bypassed, so with the effects on the chain may leave it
        // out.
        EXPECT_EQ (handOver.chain.devices[0].bypassedInDaw.value_or (false), !effectsOn);
    }
}

} // namespace quorlin::tolven

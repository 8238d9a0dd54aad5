/*
 * Arms tracks in a session whose saved project is faked through readChain, then checks what is
 * heard, logged and kept in the track's chain entry. A test builds the session with make and fills
 * readChain before it arms the track that is to read it, because arming starts the read. Loading
 * goes on while the message loop runs, so a test waits for the lane or the entry before it looks
 * at results. Levels are judged against a dry lane measured earlier in the same test.
 */
#include "tests/session/TestGainSession.h"

using namespace quorlin::tolven;

namespace
{
using ChainModelTest = test::TestGainSession;
} // namespace

TEST_F (ChainModelTest, AnArmedTracksChainLoadsForRealPlaysItsSavedStateAndClosesWhenIdle)
{
    // The idle release time in milliseconds, kept short so that the close at the end of the test
    // falls well within its 10 second wait.
    make (50);

    // What the same input sounds like dry, for the lane gains and the engine's own stages.
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput();
    // With a silent dry signal the comparisons below would hold as zero against zero and prove
    // nothing.
    ASSERT_GT (dry.first, 0.01f);

    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    auto vocal = test::armedTrack ("Vocal");
    vocal.gainLeft = 0.8f;
    vocal.gainRight = 0.4f;
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    const auto wet = settledOutput();
    // Device gain times lane gain: the left side plays at 0.5 x 0.8 = 0.4 of the dry level, the
    // right at 0.5 x 0.4 = 0.2. The two lane gains differ so that swapped sides would fail.
    EXPECT_NEAR (wet.first, dry.first * 0.5f * 0.8f, 1e-6);
    EXPECT_NEAR (wet.second, dry.second * 0.5f * 0.4f, 1e-6);

    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_NE (entry->rows[0].slot, nullptr);
    // The search text stops at the open bracket, so what stands inside it is left open. The loop
    // below checks how the same line ends.
    EXPECT_EQ (rig.linesContaining ("TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain ("), 1)
        << rig.logLines().joinIntoString ("\n");
    for (const auto& line : rig.logLines())
    {
        if (line.contains ("TOLVEN: armed Vocal on input 1, plays: "))
        {
            EXPECT_TRUE (line.endsWith (", loaded, 0.0 ms); chain from the track's plug-ins in Set.als")) << line;
        }
    }

    // Disarmed: the copies close once the idle release finds nothing armed.
    session->setArmedTracks ({});
    // The count must be exactly one, so a release that logged the close twice before this look
    // would not pass.
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return rig.linesContaining ("HALVERIN: closed the plug-ins kept for Vocal (nothing armed); they load again "
                                        "when the track is armed") == 1;
        },
        10000));
    // The whole entry goes, not just its copies, so the entry pointer taken above must not be used
    // from here on.
    EXPECT_EQ (session->trackChains().findEntry (vocal.track), nullptr);
}

// The armed names never match "Guitar", so the chain is found by place alone. A device list
// without Test Gain contradicts that match and the track plays dry; a list with it, or no list at
// all, lets the saved chain play.
TEST_F (ChainModelTest, AChainFoundOnlyByTheTracksPlaceIsPlayedOnlyWhenTheListedDevicesAreInIt)
{
    make();
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput().first;
    ASSERT_GT (dry, 0.01f);

    // The saved project has "Guitar" with Test Gain at the armed track's place.
    readChain->name = "Guitar";
    readChain->devices = {gainDevice (0.5f)};
    *foundByPlaceAs = "Guitar";

    struct Case
    {
        const char* name;
        // False leaves the device list empty and marked as not told, which must not count as a
        // mismatch.
        bool listed;
        const char* device; // the one device the DAW lists
        bool playsSavedChain;
    };

    // The names differ so that a case gets an entry of its own and waitUntilPlaying can't be
    // satisfied by the lane of the case before.
    const Case cases[] = {
        {"Vocal A", true, "Echo Boy", false},
        {"Vocal B", true, nullptr, true},
        {"Vocal C", false, nullptr, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto track = test::armedTrack (c.name);
        track.devicesListed = c.listed;

        // A null device name stands for Test Gain's own name, the one the saved chain holds.
        if (c.listed)
            track.devices = {{c.device != nullptr ? juce::String (c.device) : gain.name, "PluginDevice", 1, 0, {}}};

        session->setArmedTracks ({track});
        ASSERT_TRUE (waitUntilPlaying (c.name));
        EXPECT_NEAR (settledOutput().first, c.playsSavedChain ? dry * 0.5f : dry, 1e-5f);

        const auto* entry = session->trackChains().findEntry (track.track);
        ASSERT_NE (entry, nullptr);
        // An empty reason means the saved chain plays, so this also tells the two outcomes apart
        // where the level alone would not say why.
        EXPECT_EQ (entry->dryReason, c.playsSavedChain ? juce::String()
                                                       : "The saved Set has no track called " + juce::String (c.name) +
                                                             " yet. Save the Set in Live to hear its plug-ins.");

        if (c.playsSavedChain)
            continue;

        // The DAW lists what the saved chain holds now: the track reads its chain again and plays it.
        track.devices = {{gain.name, "PluginDevice", 1, 0, {}}};
        session->setArmedTracks ({track});
        EXPECT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* again = session->trackChains().findEntry (track.track);
                // The first read left a reason in the entry, so an empty one shows that the chain
                // was read again.
                return again != nullptr && again->dryReason.isEmpty() && again->state == TrackChainEntry::loaded;
            },
            30000));
        ASSERT_TRUE (waitUntilPlaying (c.name));
        // A lane of this name already played dry, so waitUntilPlaying may return before the new
        // chain is heard. The level is therefore polled until it reaches half of dry.
        EXPECT_TRUE (
            test::runMessageLoopUntil ([&] { return std::abs (settledOutput().first - dry * 0.5f) < 1e-5f; }, 30000));
    }
}

TEST_F (ChainModelTest, APlugInTheLastRunCrashedInIsLeftOutAndItsRowLoadsNothing)
{
    // The build is noted first because buildText goes into the crash file written next.
    crashmemory::noteBuild ("1.1.0");
    const auto key = classIdToHex (gain.classId);
    // The file has to be in place before make, since the session decides at its start what to
    // leave out. The line after "in" is split by tabs and begins with the class id key and the
    // plug-in's name.
    rig.folder.getChildFile (crashmemory::crashFileName)
        .replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1234\nbuild " + crashmemory::buildText() + "\nin " +
                          key + "\tHalverin Test Gain\tcreate\t1699999999000\n");

    make();
    const auto leftOut = rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (leftOut.contains ("TOLVEN: the last run ended in Halverin Test Gain (" + key + "), ")) << leftOut;
    EXPECT_TRUE (leftOut.contains (": left out until Try again")) << leftOut;
    ASSERT_TRUE (session->crashGuard().find (key).has_value());

    // The class id ties this saved device to the key in the crash file, which is that id in hex.
    ChainDevice saved;
    saved.kind = kindVst3;
    saved.name = gain.name;
    saved.classId = gain.classId;
    readChain->name = "Vocal";
    readChain->devices = {saved};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});

    // Here "loaded" means that the pass over the chain has ended, not that a copy exists. Waiting
    // until no job is current as well keeps the checks below from looking at a row still being
    // worked on.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->state == TrackChainEntry::loaded &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));
    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_EQ (entry->rows.size(), 1u);
    // The row stays in the chain with an empty slot and is marked, so the device can still be
    // shown as left out.
    EXPECT_EQ (entry->rows[0].slot, nullptr);
    EXPECT_TRUE (entry->rows[0].leftOut);
    EXPECT_TRUE (entry->loadedCopies().empty());
}

TEST_F (ChainModelTest, ChainStatusTellsEachStateOfTheTracksEntry)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    EXPECT_EQ (session->chainStatusOf (vocal.track).state, 0) << "no entry";

    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    auto status = session->chainStatusOf (vocal.track);
    EXPECT_EQ (status.state, 4) << "the engine plays the lane";
    EXPECT_EQ (status.loadedCount, 1);
    EXPECT_EQ (status.deviceCount, 1);

    // The entry is taken in a form that can be written, so the cases below set its state by hand
    // instead of bringing each one about.
    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    const auto keptState = entry->state;

    struct Case
    {
        int entryState;
        bool held;
        int state;
    };

    // A held entry reports 0 although it is loaded, and so does a state number that isn't known,
    // such as 17. The loaded one that isn't held reports 4 because the engine still plays its
    // lane.
    const Case cases[] = {
        {TrackChainEntry::toRead, false, 1},     {TrackChainEntry::reading, false, 2},
        {TrackChainEntry::cannotCopy, false, 5}, {TrackChainEntry::loaded, true, 0},
        {TrackChainEntry::loaded, false, 4},     {17, false, 0},
    };

    for (const auto& c : cases)
    {
        // The message loop doesn't run between these writes and the checks, so queued work there
        // can't change the entry in between.
        entry->state = c.entryState;
        entry->heldUntilArmed = c.held;
        entry->message = c.entryState == TrackChainEntry::cannotCopy ? "It can't be copied." : "";
        status = session->chainStatusOf (vocal.track);
        EXPECT_EQ (status.state, c.state) << "entry state " << c.entryState << (c.held ? ", held" : "");
        EXPECT_EQ (status.loadedCount, 1) << "the counts are the entry's in every state";
        EXPECT_EQ (status.message, entry->message);
    }

    // The last case leaves 17 in the entry, which would report 0 below whatever the engine does,
    // so the real state goes back first.
    entry->state = keptState;
    entry->heldUntilArmed = false;
    entry->message.clear();

    // Loaded, but no lane of the running engine plays it.
    session->engine().stop();
    EXPECT_EQ (session->chainStatusOf (vocal.track).state, 3);
}

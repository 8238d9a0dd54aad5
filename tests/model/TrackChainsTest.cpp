/*
 * Exercises TrackChains through its own calls: which tracks get an entry, which job runs next,
 * when a chain is read again, and what is stored or handed over when an entry goes. A test adjusts
 * setup, calls make() to build the object from it, and asks for tracks with ensureEntry() or hands
 * in finished chains with putReadChain(). Jobs run one at a time; endJob() posts the pump that
 * picks the next, so a test has to run the message loop before it can see that job. Many tests
 * write states, sends and rows straight into the entries, which reaches a situation without
 * loading a plug-in.
 */
#include "model/TrackChainJob.h"
#include "model/TrackChains.h"

#include "app/base/OwnStoreWriter.h"
#include "engine/MonitorSlot.h"
#include "tests/model/TrackChainsRefs.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Shared base of the tests. home is declared before chains, and members are destroyed in reverse
// order, so the temporary folder still exists while the object shuts down and stores its states.
class TrackChainsTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    // A real file on disk, because entries remember its modification time and a tick compares
    // against it.
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    int changes = 0;
    // Collects the copies passed to onCopiesGone, in order. Holding them as shared pointers keeps
    // them alive, so a test can compare the very same slots after their entry is gone.
    std::vector<std::shared_ptr<MonitorSlot>> gone;

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (project.replaceWithText ("<Ableton/>"));
        // A fixed time, so the tests can write later ones minute by minute without depending on
        // the clock. juce::Time counts months from 0, so this is 1 January 2026, 12:00.
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));

        // The queue's tests need jobs that stay put: every read answers at once with a chain
        // of one plug-in, whose load then waits in the job far longer than any test runs.
        // Unarmed tracks load theirs too rather than holding them.
        setup.pauseBeforeLoadMs = 600000;
        setup.holdPluginsOfUnarmedTracks = false;
        setup.chainReader = [] (const TrackRef& ref)
        {
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            handOver.chain.index = ref.index;
            ChainDevice plugIn;
            plugIn.kind = kindVst3;
            plugIn.name = "Waiting";
            handOver.chain.devices.push_back (plugIn);
            return handOver;
        };
    }

    // Call this after setup is complete, since the object is built from it here. A second call in
    // one test builds a fresh object without the earlier entries; the callbacks are attached to
    // the new one again.
    void make()
    {
        chains = std::make_unique<TrackChains> (setup);
        chains->onChanged = [this] { ++changes; };
        chains->onCopiesGone = [this] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };
    }

    // Without an id, a track is matched by its index and name; with one, the id decides. Tests
    // leave the id out unless they are about that difference.
    TrackRef track (const juce::String& name, int index, const juce::String& id = {}) const
    {
        return test::trackOf (project, name, index, id);
    }

    TrackRef returnTrack (const juce::String& name, int index) const
    {
        return test::returnTrackOf (project, name, index);
    }

    static TrackSend sendTo (const juce::String& name, int index, double levelDb)
    {
        return test::sendTo (name, index, levelDb);
    }

    bool hasEntry (const TrackRef& ref) const { return chains->findEntry (ref) != nullptr; }

    // closeEntry() takes a position, not a track, and positions can change when entries come or
    // go. Tests therefore look the position up right before closing.
    size_t indexOf (const TrackRef& ref) const
    {
        const auto& entries = chains->getEntries();

        for (size_t i = 0; i < entries.size(); ++i)
            if (isSameTrack (entries[i]->ref, ref))
                return i;

        ADD_FAILURE() << "no entry for " << ref.name;
        return entries.size();
    }

    // False when no job is under way, so it can serve both as a check and as the condition of a
    // message loop wait.
    bool jobIsFor (const TrackRef& ref) const
    {
        return chains->currentJob() != nullptr && isSameTrack (chains->currentJob()->ref, ref);
    }

    // Ends the job under way the way a finished read does, and waits for the queue to start
    // the next one.
    bool endJobAndWaitForNext()
    {
        // The wait relies on endJob() leaving no current job; otherwise it would end at once on
        // the old one. The result is false when no further job starts in time.
        chains->endJob();
        return test::runMessageLoopUntil ([this] { return chains->currentJob() != nullptr; });
    }

    // Every call posted before this one has run once it returns.
    static void drainPostedCalls()
    {
        // The message queue delivers posted calls in order, so once this last one has set done,
        // the earlier ones have run. Tests use it to show that a posted pump started nothing.
        bool done = false;
        juce::MessageManager::callAsync ([&done] { done = true; });
        ASSERT_TRUE (test::runMessageLoopUntil ([&done] { return done; }));
    }
};
} // namespace

// Entries and their limit ----------------------------------------------------------------

TEST_F (TrackChainsTest, ASelectedTrackWaitsWhileFourTracksAreArmedAndAnArmedOneIsAlwaysTaken)
{
    make();

    for (int i = 0; i < 4; ++i)
        chains->ensureEntry (track ("Armed " + juce::String (i), i), true);

    // Four armed entries fill the limit and none of them may be dropped, so a track that is merely
    // selected gets no entry at all.
    chains->ensureEntry (track ("Selected", 9), false);
    EXPECT_FALSE (hasEntry (track ("Selected", 9)));
    EXPECT_EQ (chains->getEntries().size(), 4u);

    // Every entry is armed, so none may be dropped for the fifth.
    chains->ensureEntry (track ("Selected", 9), true);
    // The same track asked for as armed goes past the limit: four entries become five.
    EXPECT_TRUE (hasEntry (track ("Selected", 9)));
    EXPECT_EQ (chains->getEntries().size(), 5u);
}

// At the limit, a new track takes the place of the entry asked for longest ago, skipping armed and
// kept ones. A repeated ensureEntry() counts as a fresh asking, so age is not the order of
// creation.
TEST_F (TrackChainsTest, TheLeastRecentlyAskedEntryThatIsNeitherKeptNorArmedIsDropped)
{
    make();
    chains->ensureEntry (track ("Armed 1", 0), true);
    chains->ensureEntry (track ("Armed 2", 1), true);
    chains->ensureEntry (track ("Selected 1", 2), false);
    chains->ensureEntry (track ("Selected 2", 3), false);
    chains->ensureEntry (track ("Selected 1", 2), false); // asked again: now the more recent
    ASSERT_EQ (chains->getEntries().size(), 4u);

    // The limit of four is reached. Armed 1 and Armed 2 are older but spared; of the other two,
    // Selected 2 was asked for fourth and Selected 1 again fifth, so Selected 2 goes.
    chains->ensureEntry (track ("Selected 3", 4), false);
    EXPECT_EQ (chains->getEntries().size(), 4u);
    EXPECT_FALSE (hasEntry (track ("Selected 2", 3)));
    EXPECT_TRUE (hasEntry (track ("Selected 1", 2)));
    EXPECT_TRUE (hasEntry (track ("Selected 3", 4)));

    // A kept track counts with the armed ones and is never dropped.
    chains->setKeptTracks ({track ("Selected 1", 2), track ("Selected 3", 4)});
    // Two armed and two kept tracks now fill all four places, so nothing can make room for a
    // selected track.
    chains->ensureEntry (track ("Selected 4", 5), false);
    EXPECT_FALSE (hasEntry (track ("Selected 4", 5)));
    chains->ensureEntry (track ("Armed 3", 6), true);
    EXPECT_EQ (chains->getEntries().size(), 5u);
}

// Entries for Returns are derived from the sends of other entries rather than asked for. They come
// and go in syncReturnEntries(), which has to be called after sends are changed by hand as here.
TEST_F (TrackChainsTest, ReturnEntriesFollowAudibleSendsAndNeverCountTowardsTheLimit)
{
    make();
    chains->ensureEntry (track ("Armed 1", 0), true);
    chains->ensureEntry (track ("Armed 2", 1), true);

    auto* armed = chains->entryFor (track ("Armed 1", 0));
    // These sends sit around the threshold: -100 dB counts as silent, while -99.9 dB still feeds
    // its Return. The last has a good level but index -1, which points at no Return, so it adds no
    // entry.
    armed->sends = {sendTo ("A-Reverb", 0, -12.0), sendTo ("B-Delay", 1, -100.0), sendTo ("C-Echo", 2, -99.9),
                    sendTo ("Nowhere", -1, 0.0)};
    chains->syncReturnEntries();

    EXPECT_TRUE (hasEntry (returnTrack ("A-Reverb", 0)));
    EXPECT_FALSE (hasEntry (returnTrack ("B-Delay", 1))) << "a send at -100 dB feeds nothing";
    EXPECT_TRUE (hasEntry (returnTrack ("C-Echo", 2)));
    // Two armed tracks plus the two Returns that are fed, A-Reverb and C-Echo.
    EXPECT_EQ (chains->getEntries().size(), 4u);
    EXPECT_TRUE (chains->findEntry (returnTrack ("A-Reverb", 0))->loadFirst) << "an armed track sends to it";

    chains->ensureEntry (track ("Selected 1", 2), false);
    chains->ensureEntry (track ("Selected 2", 3), false);
    // Six entries in total, yet only four count towards the limit, so both selected tracks were
    // taken without dropping anything.
    EXPECT_EQ (chains->getEntries().size(), 6u);

    // This would be the fifth counting track, so the older selected one is dropped. The Returns
    // stay, though neither is armed or kept.
    chains->ensureEntry (track ("Selected 3", 4), false);
    EXPECT_FALSE (hasEntry (track ("Selected 1", 2)));
    EXPECT_TRUE (hasEntry (returnTrack ("A-Reverb", 0)));
    EXPECT_TRUE (hasEntry (returnTrack ("C-Echo", 2)));

    // The Returns go with the last track that sends to them.
    chains->closeEntry (indexOf (track ("Armed 1", 0)));
    chains->syncReturnEntries();
    EXPECT_FALSE (hasEntry (returnTrack ("A-Reverb", 0)));
    EXPECT_FALSE (hasEntry (returnTrack ("C-Echo", 2)));
}

// Where both tracks have an id, it alone decides within a project, whatever the name and place.
// Without ids, index and name must both match. The project file and being a Return or not must
// agree as well.
TEST_F (TrackChainsTest, EntriesAreFoundByTheSameTrackRule)
{
    make();
    chains->ensureEntry (track ("Vocals", 2, "17"), true);
    chains->ensureEntry (track ("Bass", 4), true);

    struct Case
    {
        const char* what;
        TrackRef ref;
        bool found;
    };

    // The path is compared without regard to letter case, so the same project spelled in capitals
    // must still find its entry.
    auto upperCaseProject = track ("Bass", 4);
    upperCaseProject.projectFile = juce::File (project.getFullPathName().toUpperCase());
    auto otherProject = track ("Bass", 4);
    otherProject.projectFile = home.home().getChildFile ("Other.als");

    const Case cases[] = {
        {"same id, renamed and moved", track ("Lead vocals", 7, "17"), true},
        {"another id", track ("Vocals", 2, "18"), false},
        {"no ids: same index and name", track ("Bass", 4), true},
        {"no ids: another index", track ("Bass", 5), false},
        {"no ids: another name", track ("Bass 2", 4), false},
        {"a Return of the same place", returnTrack ("Bass", 4), false},
        {"the project file in other letter case", upperCaseProject, true},
        {"another project file", otherProject, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (chains->findEntry (c.ref) != nullptr, c.found) << c.what;

    // Asking again takes the track's current name and place.
    chains->ensureEntry (track ("Lead vocals", 7, "17"), false);
    // The lookup passes an empty name and index 0, so only the id 17 can find the entry. The new
    // name and place then show that the repeated call updated it instead of adding a third.
    EXPECT_EQ (chains->findEntry (track ("", 0, "17"))->ref.name, "Lead vocals");
    EXPECT_EQ (chains->findEntry (track ("", 0, "17"))->ref.index, 7);
    EXPECT_EQ (chains->getEntries().size(), 2u);
}

// With no project file there is nothing to read a chain from, so such a track is taken only when
// setup.chainOrigin can say where its chain comes from. A Return is refused even then.
TEST_F (TrackChainsTest, ChainsWithoutAProjectFileNeedAChainOriginAndAreNeverReturns)
{
    make();
    auto live = track ("Live only", 1, "5");
    live.projectFile = juce::File();
    chains->ensureEntry (live, true);
    // The call is ignored without an error, even for an armed track with an id.
    EXPECT_TRUE (chains->getEntries().empty());

    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) {
        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    make();
    chains->ensureEntry (live, true);
    EXPECT_TRUE (hasEntry (live));

    auto liveReturn = live;
    liveReturn.isReturn = true;
    chains->ensureEntry (liveReturn, true);
    EXPECT_FALSE (hasEntry (liveReturn));
}

// The timer starts with the first entry and stops when the last is closed, not when any one is. A
// later entry has to start it again.
TEST_F (TrackChainsTest, TheTickRunsWhileEntriesExist)
{
    make();
    EXPECT_FALSE (chains->isTimerRunning());

    chains->ensureEntry (track ("Vocals", 0), true);
    chains->ensureEntry (track ("Bass", 1), false);
    EXPECT_TRUE (chains->isTimerRunning());

    chains->closeEntry (indexOf (track ("Vocals", 0)));
    EXPECT_TRUE (chains->isTimerRunning());
    chains->closeEntry (indexOf (track ("Bass", 1)));
    EXPECT_FALSE (chains->isTimerRunning());

    chains->ensureEntry (track ("Vocals", 0), false);
    EXPECT_TRUE (chains->isTimerRunning());
}

// Selecting a failed track again must not repeat the failed read, but arming it counts as a wish
// to try once more: the message is cleared, the entry moves to the front and a new read starts.
TEST_F (TrackChainsTest, ArmingATrackRetriesAChainThatCouldNotBeCopied)
{
    make();
    chains->ensureEntry (track ("Vocals", 0), false);
    auto* entry = chains->entryFor (track ("Vocals", 0));
    // The entry's first read is ended before the failed state is written by hand, so that the
    // queue is free for the retry below.
    chains->endJob();
    entry->state = TrackChainEntry::cannotCopy;
    entry->message = "The Set isn't saved yet.";

    chains->ensureEntry (track ("Vocals", 0), false);
    EXPECT_EQ (entry->state, TrackChainEntry::cannotCopy) << "selecting it again changes nothing";
    EXPECT_FALSE (entry->loadFirst);

    chains->ensureEntry (track ("Vocals", 0), true);
    EXPECT_TRUE (entry->message.isEmpty());
    EXPECT_TRUE (entry->loadFirst);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return jobIsFor (track ("Vocals", 0)); }));
    EXPECT_EQ (entry->state, TrackChainEntry::reading);
}

// The copies must reach onCopiesGone before the entry is destroyed, so that whoever plays them can
// let go of them. The job is ended too, as it would otherwise work for an entry that no longer
// exists.
TEST_F (TrackChainsTest, ClosingAnEntryEndsItsJobAndHandsItsCopiesOverFirst)
{
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (jobIsFor (track ("Vocals", 0)));

    auto* entry = chains->entryFor (track ("Vocals", 0));
    // Only the second row holds a copy. The first has an empty slot, and the exact comparison
    // below shows that no null is handed over for it.
    entry->rows.resize (2);
    entry->rows[1].slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Copy");
    const auto copy = entry->rows[1].slot;

    chains->closeEntry (0);
    EXPECT_EQ (chains->currentJob(), nullptr);
    EXPECT_EQ (gone, (std::vector<std::shared_ptr<MonitorSlot>>{copy}));
    EXPECT_TRUE (chains->getEntries().empty());
}

namespace
{
// A plug-in whose state is a text the test sets.
class StateProcessor final : public test::GainProcessor
{
public:
    juce::String state;
    void getStateInformation (juce::MemoryBlock& block) override
    {
        // The byte count leaves out the terminating zero, so the stored block turns back into
        // exactly the text that was set.
        block.replaceAll (state.toRawUTF8(), state.getNumBytesAsUTF8());
    }
};

std::shared_ptr<MonitorSlot> copyWithState (const juce::String& state)
{
    auto processor = std::make_unique<StateProcessor>();
    // Set before the move, since the slot owns the processor afterwards and this function has no
    // pointer to it any more.
    processor->state = state;
    return std::make_shared<MonitorSlot> (std::move (processor), "Kept");
}

// Reads the table from disk, so it sees what was stored rather than what an object holds in
// memory. A record without a state gives an empty text and a missing record gives "(none)", which
// keeps the two cases apart.
juce::String storedState (const juce::File& dataFolder, const char* fileName, const juce::File& project,
                          const juce::String& key)
{
    const auto table = loadStandInFile (dataFolder, fileName);
    const auto standIn = findStandIn (table, project, key);
    return standIn.has_value() ? standIn->state.toString() : juce::String ("(none)");
}
} // namespace

TEST_F (TrackChainsTest, TheStatesOfStandInsAndAddedPlugInsAreKeptWhenTheirEntriesGo)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());

    {
        auto devices = loadStandInFile (setup.dataFolder, StandInTable::deviceStandInsFileName);
        auto returns = loadStandInFile (setup.dataFolder, StandInTable::returnStandInsFileName);
        // The records start with an empty state, so any text found later can only have come from
        // the closed entry.
        const StandIn record{"Vocals / EQ Eight", "Better EQ", "0123456789ABCDEF0123456789ABCDEF", "/p.vst3", {}};
        for (const auto* key : {"stand-in-key", "id:7|+added#1", "not-a-stand-in"})
            putStandIn (devices, project, key, record);
        putStandIn (returns, project, "name:A-Reverb", record);
    }

    make();
    std::vector<ChainRow> rows (3);
    rows[0].slot = copyWithState ("stood in");
    rows[0].standInName = "Better EQ";
    rows[0].standInKey = "stand-in-key";
    rows[1].slot = copyWithState ("added");
    rows[1].addedKey = "id:7|+added#1";
    rows[2].slot = copyWithState ("own copy");
    rows[2].standInKey = "not-a-stand-in"; // no stand-in plays on it
    chains->putReadChain (track ("Vocals", 0, "7"), TrackChain(), rows, true);

    chains->closeEntry (0);
    const auto* file = StandInTable::deviceStandInsFileName;
    EXPECT_EQ (storedState (setup.dataFolder, file, project, "stand-in-key"), "stood in");
    EXPECT_EQ (storedState (setup.dataFolder, file, project, "id:7|+added#1"), "added");
    EXPECT_EQ (storedState (setup.dataFolder, file, project, "not-a-stand-in"), "");

    // A Return keeps its stand-in's state when the object goes.
    chains->putReadChain (returnTrack ("A-Reverb", 0), TrackChain(), {}, false);
    auto* reverb = chains->entryFor (returnTrack ("A-Reverb", 0));
    reverb->returnStandIn = ChainRow();
    reverb->returnStandIn->slot = copyWithState ("return");
    reverb->returnStandInKey = "name:A-Reverb";
    // Destroying the object without closing the entry first has to store the state too.
    chains.reset();
    EXPECT_EQ (storedState (setup.dataFolder, StandInTable::returnStandInsFileName, project, "name:A-Reverb"),
               "return");
}

// The job queue --------------------------------------------------------------------------

TEST_F (TrackChainsTest, AnArmedTrackIsReadFirstAndSelectedOnesByTheLaterAsking)
{
    make();
    // Busy occupies the queue, so the three tracks asked for next can only wait and their order is
    // decided by rank rather than by who came first.
    chains->ensureEntry (track ("Busy", 0), true);
    ASSERT_TRUE (jobIsFor (track ("Busy", 0)));

    chains->ensureEntry (track ("Selected 1", 1), false);
    chains->ensureEntry (track ("Armed", 2), true);
    chains->ensureEntry (track ("Selected 2", 3), false);
    EXPECT_TRUE (jobIsFor (track ("Busy", 0))) << "one job at a time";
    EXPECT_EQ (chains->findEntry (track ("Selected 1", 1))->state, TrackChainEntry::toRead);

    // Armed goes first although it was asked for second. Of the selected tracks the later asking
    // wins, since that is the one the user is looking at now, so Selected 2 comes before Selected
    // 1.
    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (track ("Armed", 2)));
    EXPECT_EQ (chains->findEntry (track ("Armed", 2))->state, TrackChainEntry::reading);
    EXPECT_FALSE (chains->currentJob()->reload);

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (track ("Selected 2", 3)));

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (track ("Selected 1", 1)));
    // Job ids count up from 1 in the order of starting: Busy 1, Armed 2, Selected 2 3, Selected 1
    // 4.
    EXPECT_EQ (chains->currentJob()->id, 4);
}

// A reload normally ranks below the first read of a new track. It ranks above when it concerns a
// kept track, and a Return fed by a kept track shares that rank.
TEST_F (TrackChainsTest, AReturnOfAKeptTrackIsReloadedBeforeANewTrackAndAnUnrelatedOneAfter)
{
    make();
    chains->ensureEntry (track ("Busy", 0), true);

    chains->ensureEntry (track ("Kept", 1), false);
    chains->ensureEntry (track ("Other", 2), false);
    chains->setKeptTracks ({track ("Kept", 1)});
    chains->entryFor (track ("Kept", 1))->sends = {sendTo ("A-Reverb", 0, -6.0)};
    chains->entryFor (track ("Other", 2))->sends = {sendTo ("B-Delay", 1, -6.0)};
    chains->syncReturnEntries();

    for (auto* ref : {chains->entryFor (returnTrack ("A-Reverb", 0)), chains->entryFor (returnTrack ("B-Delay", 1)),
                      chains->entryFor (track ("Kept", 1)), chains->entryFor (track ("Other", 2))})
    {
        // All four entries are set to loaded and wanting a read; the two tracks then have the wish
        // taken back below. That leaves two Returns to reload and one new track, so the order is
        // A-Reverb, New, B-Delay.
        ASSERT_NE (ref, nullptr);
        ref->state = TrackChainEntry::loaded;
        ref->rereadWanted = true;
    }

    chains->entryFor (track ("Kept", 1))->rereadWanted = false;
    chains->entryFor (track ("Other", 2))->rereadWanted = false;
    chains->ensureEntry (track ("New", 3), false);

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (returnTrack ("A-Reverb", 0)));
    EXPECT_TRUE (chains->currentJob()->reload);
    // Starting the job turns the wish into reloading. A change that arrives during the reload can
    // then set rereadWanted again without being confused with the one in hand.
    EXPECT_FALSE (chains->findEntry (returnTrack ("A-Reverb", 0))->rereadWanted);
    EXPECT_TRUE (chains->findEntry (returnTrack ("A-Reverb", 0))->reloading);

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (track ("New", 3)));

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (returnTrack ("B-Delay", 1)));
}

// Here the sending track is not kept, so the Return's rank can only come from its own place among
// the kept tracks.
TEST_F (TrackChainsTest, AReturnThatIsItselfKeptIsReloadedBeforeANewTrack)
{
    make();
    chains->ensureEntry (track ("Busy", 0), true);
    chains->ensureEntry (track ("Sender", 1), false);
    chains->entryFor (track ("Sender", 1))->sends = {sendTo ("A-Reverb", 0, -6.0)};
    chains->syncReturnEntries();
    chains->setKeptTracks ({returnTrack ("A-Reverb", 0)});

    auto* reverb = chains->entryFor (returnTrack ("A-Reverb", 0));
    ASSERT_NE (reverb, nullptr);
    reverb->state = TrackChainEntry::loaded;
    reverb->rereadWanted = true;
    // Marked as loaded so that its outstanding first read does not compete with the two entries
    // this test compares.
    chains->entryFor (track ("Sender", 1))->state = TrackChainEntry::loaded;
    chains->ensureEntry (track ("New", 3), false);

    ASSERT_TRUE (endJobAndWaitForNext());
    EXPECT_TRUE (jobIsFor (returnTrack ("A-Reverb", 0)));
}

// A preset is held for an unarmed track even though SetUp turned off holding a track's own
// plug-ins. The held entry stays in toRead, and arming the track releases it.
TEST_F (TrackChainsTest, APresetOfAnUnarmedTrackWaitsUntilTheTrackIsArmed)
{
    int asked = 0;
    setup.chainOrigin = [&asked] (const TrackRef&, std::optional<int>)
    {
        ++asked;
        return ChainOrigin{ChainOrigin::byName, "clean-vocal", "Clean vocal"};
    };
    setup.presetChain = [] (const juce::String& stem) -> std::optional<TrackChain>
    {
        if (stem != "clean-vocal")
            return std::nullopt;

        TrackChain chain;
        ChainDevice device;
        device.kind = kindVst3;
        device.name = "Squash";
        chain.devices = {device, device};
        return chain;
    };
    make();

    chains->ensureEntry (track ("Vocals", 0), false);
    const auto* entry = chains->findEntry (track ("Vocals", 0));
    EXPECT_EQ (chains->currentJob(), nullptr);
    EXPECT_TRUE (entry->heldUntilArmed);
    EXPECT_EQ (entry->state, TrackChainEntry::toRead);
    EXPECT_GT (changes, 0);

    // The posted pump finds nothing to do: a held entry has no score.
    drainPostedCalls();
    EXPECT_EQ (chains->currentJob(), nullptr);
    // The origin was asked for once, when the entry was made. The pump passes over held entries
    // and does not ask again.
    EXPECT_EQ (asked, 1);

    chains->ensureEntry (track ("Vocals", 0), true);
    EXPECT_FALSE (entry->heldUntilArmed);
    ASSERT_TRUE (jobIsFor (track ("Vocals", 0)));

    // A preset's chain is known at once: the job takes it, named after the track.
    const auto* job = chains->currentJob();
    // Nothing needs to be read from the project, so the job goes straight to loading. The preset's
    // chain has no name of its own here; the job gives it the track's.
    EXPECT_FALSE (job->reading);
    EXPECT_EQ (job->origin.kind, ChainOrigin::byName);
    EXPECT_EQ (job->chain.devices.size(), 2u);
    EXPECT_EQ (job->chain.name, "Vocals");

    // Starts at -1 so that the 0 expected below must have been written by the call.
    int count = -1;
    const auto rows = chains->currentJobRows (track ("Vocals", 0), count);
    EXPECT_EQ (count, 0);
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[1].text, "Squash");
    EXPECT_EQ (rows[1].kind, kindVst3);
    // Asking for a track that is not the job's gives no rows, so one track cannot show another's
    // progress.
    EXPECT_TRUE (chains->currentJobRows (track ("Bass", 1), count).empty());
    EXPECT_EQ (count, 0);
}

TEST_F (TrackChainsTest, APresetOfAKeptTrackIsNotHeldAndADryOriginGivesAnEmptyChain)
{
    setup.chainOrigin = [] (const TrackRef& ref, std::optional<int>)
    {
        return ref.name == "Kept" ? ChainOrigin{ChainOrigin::byDefault, "gone", "Gone"}
                                  : ChainOrigin{ChainOrigin::dry, {}, {}};
    };
    make();
    chains->ensureEntry (track ("Busy", 9), true);
    // Kept before its entry is made, so the entry is not held at any point. The preset it names
    // has no function to supply it, which must end in an empty chain and not in a failure.
    chains->setKeptTracks ({track ("Kept", 0)});
    chains->ensureEntry (track ("Kept", 0), false);

    chains->endJob();
    const auto* kept = chains->findEntry (track ("Kept", 0));
    ASSERT_TRUE (test::runMessageLoopUntil ([kept] { return kept->state == TrackChainEntry::loaded; }));
    EXPECT_FALSE (kept->heldUntilArmed);
    // Without a preset-chain function the preset's chain is the dry one, loaded at once.
    EXPECT_TRUE (kept->chain.devices.empty());
    EXPECT_EQ (kept->chain.name, "Kept");
}

// A pending chain is an edited one waiting to be loaded in place of the current one. It saves a
// read, but a wanted reread outranks it, since the project may have changed underneath.
TEST_F (TrackChainsTest, AReloadTakesThePendingChainUnlessTheSourceMustBeReadAgain)
{
    // The read from the source goes on until the object goes, so the job is seen reading.
    setup.chainReader = [] (const TrackRef&)
    {
        // The read blocks until its thread is told to stop, which happens at the latest when the
        // object goes. Returning at once would let the job leave its reading stage before the
        // checks below.
        while (!juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);

        return ChainHandOver();
    };
    make();
    TrackChain edited;
    edited.name = "Vocals";
    edited.devices.resize (3);
    // Makes a loaded entry without running a job. The last argument says whether the track's own
    // chain is known, as ownChainKnown shows.
    chains->putReadChain (track ("Vocals", 0), TrackChain(), {}, true);

    auto* entry = chains->entryFor (track ("Vocals", 0));
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->state, TrackChainEntry::loaded);
    EXPECT_TRUE (entry->ownChainKnown);
    entry->pendingChain = edited;
    entry->pendingOrigin = ChainOrigin{ChainOrigin::chosen, "mine", "Mine"};
    entry->pendingDeviceCount = 3;

    // Called directly, so the job starts within this call and needs no message loop. The pending
    // chain alone is enough to cause a reload; rereadWanted is still false.
    chains->pump();
    const auto* job = chains->currentJob();
    ASSERT_TRUE (jobIsFor (track ("Vocals", 0)));
    EXPECT_TRUE (job->reload);
    EXPECT_TRUE (job->fromPending);
    EXPECT_FALSE (job->reading);
    EXPECT_EQ (job->chain.devices.size(), 3u);
    EXPECT_EQ (job->origin.kind, ChainOrigin::chosen);
    EXPECT_EQ (job->deviceCount, std::optional<int> (3));
    // Chain and origin were taken over by the job, so the next pump cannot load the same edit
    // twice.
    EXPECT_FALSE (entry->pendingChain.has_value());
    EXPECT_FALSE (entry->pendingOrigin.has_value());
    EXPECT_TRUE (entry->reloading);
    EXPECT_EQ (chains->progressText(), "Getting Vocals ready");

    // Wanted to be read again, the pending chain is dropped for the source's.
    chains->endJob();
    entry->reloading = false;
    entry->pendingChain = edited;
    entry->pendingOrigin = ChainOrigin{ChainOrigin::chosen, "mine", "Mine"};
    // endJob() has only posted its pump, and no message has run since. The pump therefore finds a
    // pending chain and a wanted reread together, and the reread has to win.
    entry->rereadWanted = true;
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return chains->currentJob() != nullptr; }));
    EXPECT_FALSE (chains->currentJob()->fromPending);
    EXPECT_TRUE (chains->currentJob()->reading);
    EXPECT_FALSE (entry->pendingChain.has_value());
    EXPECT_FALSE (entry->rereadWanted);
    EXPECT_EQ (chains->progressText(), "Reading the Set");
}

// The number shown is that of the plug-in in hand, loadedCount plus one, capped at the total: 2 of
// 3 done shows "3 of 3", and so does 3 of 3. With nothing to load no count is shown.
TEST_F (TrackChainsTest, ProgressCountsThePlugInBeingLoadedAndNeverPastTheLast)
{
    // A dry origin needs no read, so the text starts at "Getting ... ready". The message loop is
    // not run in this test, which keeps the job current while the counts are changed.
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) { return ChainOrigin{ChainOrigin::dry, {}, {}}; };
    make();
    EXPECT_TRUE (chains->progressText().isEmpty());

    chains->ensureEntry (track ("Vocals", 0), true);
    auto* entry = chains->entryFor (track ("Vocals", 0));

    struct Case
    {
        int loaded, toLoad;
        const char* text;
    };

    const Case cases[] = {
        {0, 0, "Getting Vocals ready"},
        {0, 3, "Getting Vocals ready, 1 of 3"},
        {2, 3, "Getting Vocals ready, 3 of 3"},
        {3, 3, "Getting Vocals ready, 3 of 3"},
    };

    for (const auto& c : cases)
    {
        entry->loadedCount = c.loaded;
        entry->toLoadCount = c.toLoad;
        EXPECT_EQ (chains->progressText(), juce::String (c.text));
    }
}

// Marking a failed entry would leave its message in doubt and start a read nobody asked for, so
// the call returns false and touches nothing. An unknown track gives false as well.
TEST_F (TrackChainsTest, OnlyALoadedEntryIsMarkedForAnotherRead)
{
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    chains->endJob();
    auto* entry = chains->entryFor (track ("Vocals", 0));
    entry->state = TrackChainEntry::cannotCopy;
    entry->message = "Not saved.";

    EXPECT_FALSE (chains->markForReread (track ("Vocals", 0)));
    EXPECT_FALSE (chains->markForReread (track ("Bass", 1)));
    EXPECT_FALSE (entry->rereadWanted);
    EXPECT_EQ (entry->message, "Not saved.");
    // Runs the pump posted by endJob() above, to show that a failed entry is not picked up by
    // itself.
    drainPostedCalls();
    EXPECT_EQ (chains->currentJob(), nullptr);

    // The first read's worker may still be ending: the reload then starts once it has.
    entry->state = TrackChainEntry::loaded;
    EXPECT_TRUE (chains->markForReread (track ("Vocals", 0)));
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return jobIsFor (track ("Vocals", 0)); }));
    EXPECT_TRUE (chains->currentJob()->reload);
}

// Places may mean other tracks in another project, so loaded tracks without an id are read again
// while one with an id stays. Failed entries get a fresh try, as the cause may have gone with the
// old project.
TEST_F (TrackChainsTest, AnotherProjectRereadsTheTracksKnownOnlyByTheirPlace)
{
    make();
    chains->putReadChain (track ("By place", 0), TrackChain(), {}, false);
    chains->putReadChain (track ("By id", 1, "42"), TrackChain(), {}, false);
    chains->putReadChain (track ("Failed", 2), TrackChain(), {}, false);
    auto* failed = chains->entryFor (track ("Failed", 2));
    failed->state = TrackChainEntry::cannotCopy;
    failed->message = "Not saved.";
    chains->setKeptTracks ({track ("Failed", 2)});

    chains->rereadAfterProjectChange();
    EXPECT_FALSE (chains->findEntry (track ("By id", 1, "42"))->rereadWanted);
    EXPECT_TRUE (failed->message.isEmpty());
    EXPECT_TRUE (failed->loadFirst);

    // The failed one, kept and so loaded first, is read again before the reload.
    EXPECT_TRUE (jobIsFor (track ("Failed", 2)));
    EXPECT_EQ (failed->state, TrackChainEntry::reading);
    // Still waiting, because the failed track's read holds the queue; its wish stays set until its
    // own job starts.
    EXPECT_TRUE (chains->findEntry (track ("By place", 0))->rereadWanted);
}

// A new track list can only help a chain whose read ended in playing dry for a stated reason. A
// loaded entry with an empty dryReason is left as it is, so it is not reloaded needlessly.
TEST_F (TrackChainsTest, TheDawsTrackListRereadsOnlyChainsThatPlayDryForWhatTheirReadSaid)
{
    make();
    chains->putReadChain (track ("Dry", 0), TrackChain(), {}, false);
    chains->putReadChain (track ("Fine", 1), TrackChain(), {}, false);

    chains->rereadSavedProjects();
    EXPECT_EQ (chains->currentJob(), nullptr);

    chains->entryFor (track ("Dry", 0))->dryReason = "Vocals isn't Lead (no device in common).";
    chains->rereadSavedProjects();
    EXPECT_TRUE (jobIsFor (track ("Dry", 0)));
    EXPECT_FALSE (chains->findEntry (track ("Fine", 1))->rereadWanted);
}

// Adding or removing a track shifts the places of others, which breaks the match for tracks known
// by index. Those with an id are unaffected, and Returns are left out.
TEST_F (TrackChainsTest, AChangedTrackCountRereadsOnlyTheLoadedTracksWithoutAnId)
{
    make();
    struct Case
    {
        const char* what;
        TrackRef ref;
        bool reread;
    };
    auto unsaved = track ("Unsaved", 4);
    unsaved.projectFile = juce::File();
    const Case cases[] = {
        {"a track known by its place", track ("By place", 0), true},
        {"a track with an id", track ("By id", 1, "42"), false},
        {"a Return", returnTrack ("Reverb", 0), false},
        {"a track of no saved project", unsaved, false},
        {"a track whose chain isn't loaded", track ("Failed", 3), false},
    };

    for (const auto& c : cases)
        chains->putReadChain (c.ref, TrackChain(), {}, false);
    // putReadChain() leaves every entry loaded, so the failed state has to be set afterwards.
    chains->entryFor (track ("Failed", 3))->state = TrackChainEntry::cannotCopy;

    chains->rereadTracksWithoutId();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* entry = chains->findEntry (c.ref);
        ASSERT_NE (entry, nullptr);
        // A read may have started already, which clears rereadWanted, so a track counts as reread
        // in either form.
        EXPECT_EQ (entry->rereadWanted || jobIsFor (c.ref), c.reread);
    }
    EXPECT_TRUE (jobIsFor (track ("By place", 0))) << "the read starts at once";
}

// Which chains are concerned is decided by their rows: a row must be marked as left out and carry
// the retried key. Bass has no such row and keeps playing undisturbed.
TEST_F (TrackChainsTest, RetryingAPlugInRereadsOnlyTheChainsThatLeftItOut)
{
    make();
    chains->putReadChain (track ("Vocals", 0), TrackChain(), {}, false);
    chains->putReadChain (track ("Bass", 1), TrackChain(), {}, false);
    chains->crashGuard().leaveOut ("VST3:squash", "Squash crashed while it was loading.");

    auto* vocals = chains->entryFor (track ("Vocals", 0));
    vocals->rows.resize (1);
    vocals->rows[0].leftOut = true;
    vocals->rows[0].pluginKey = "VST3:squash";

    chains->retryPlugin ("VST3:other");
    EXPECT_FALSE (vocals->rereadWanted);
    drainPostedCalls();
    EXPECT_EQ (chains->currentJob(), nullptr);

    chains->retryPlugin ("VST3:squash");
    // The key is removed from the crash guard, as the new read would otherwise leave the plug-in
    // out again.
    EXPECT_FALSE (chains->crashGuard().find ("VST3:squash").has_value());
    EXPECT_TRUE (jobIsFor (track ("Vocals", 0)));
    EXPECT_FALSE (chains->findEntry (track ("Bass", 1))->rereadWanted);
}

// A chain handed in takes the place of whatever the track had. The old copies go through
// onCopiesGone, the read under way is ended so that it cannot overwrite the new chain, and there
// is still one entry.
TEST_F (TrackChainsTest, HandingInAChainReplacesTheTracksEntry)
{
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    chains->entryFor (track ("Vocals", 0))->rows.resize (1);
    chains->entryFor (track ("Vocals", 0))->rows[0].slot =
        std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Old");
    const auto old = chains->entryFor (track ("Vocals", 0))->rows[0].slot;

    TrackChain chain;
    chain.name = "Vocals";
    chain.devices.resize (2);
    std::vector<ChainRow> rows (2);
    chains->putReadChain (track ("Vocals", 0), chain, rows, false);

    EXPECT_EQ (gone, (std::vector<std::shared_ptr<MonitorSlot>>{old}));
    ASSERT_EQ (chains->getEntries().size(), 1u);
    const auto& entry = *chains->getEntries().front();
    EXPECT_EQ (entry.state, TrackChainEntry::loaded);
    EXPECT_EQ (entry.rows.size(), 2u);
    EXPECT_FALSE (entry.ownChainKnown);
    // The file's time is recorded when the chain is handed in, so the next tick does not take the
    // project for changed.
    EXPECT_EQ (entry.fileTime, project.getLastModificationTime());
    EXPECT_EQ (chains->currentJob(), nullptr);
}

// Saved project files ------------------------------------------------------------------------

TEST_F (TrackChainsTest, AChangedProjectFileIsReadOnceItsTimeStayedTheSameForATick)
{
    // The ticks are called by hand, so each timerCallback() below stands for one tick and no test
    // time is spent waiting for the timer.
    make();
    chains->putReadChain (track ("Vocals", 0), TrackChain(), {}, false);
    chains->putReadChain (track ("Failed", 1), TrackChain(), {}, false);
    auto* vocals = chains->entryFor (track ("Vocals", 0));
    auto* failed = chains->entryFor (track ("Failed", 1));
    failed->state = TrackChainEntry::cannotCopy;
    failed->message = "Not saved.";
    chains->setKeptTracks ({track ("Vocals", 0)});

    chains->timerCallback();
    EXPECT_FALSE (vocals->rereadWanted) << "unchanged";

    // Written twice between two ticks: only the last time counts, and only a tick later.
    ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 1)));
    ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 2)));
    // This tick sees 12:02 instead of the known 12:00 and only remembers it. Reading at once could
    // catch a file that is half written.
    chains->timerCallback();
    EXPECT_FALSE (vocals->rereadWanted);
    EXPECT_EQ (failed->state, TrackChainEntry::cannotCopy);
    EXPECT_EQ (chains->currentJob(), nullptr);

    ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 3)));
    // The time moved on to 12:03 since the last tick, so the wait starts over.
    chains->timerCallback();
    EXPECT_FALSE (vocals->rereadWanted) << "still being written";

    // 12:03 for the second tick in a row, so the save counts as finished. The loaded entry is
    // marked for a reload and the failed one returns to toRead, without moving to the front.
    chains->timerCallback();
    EXPECT_EQ (failed->state, TrackChainEntry::toRead);
    EXPECT_TRUE (failed->message.isEmpty());
    EXPECT_FALSE (failed->loadFirst);
    // The kept track's reload goes first (6 against 4 for a new read).
    ASSERT_TRUE (jobIsFor (track ("Vocals", 0)));
    EXPECT_TRUE (chains->currentJob()->reload);
    EXPECT_TRUE (vocals->reloading);
}

TEST_F (TrackChainsTest, ALogicEntryIsReadAgainOnceItsProjectDataIsSaved)
{
    // A package is a folder, whose own time says nothing: its open alternative's data counts.
    const auto package = home.home().getChildFile ("Music/Song.logicx");
    const auto data = package.getChildFile ("Alternatives/000/ProjectData");
    ASSERT_TRUE (data.create());
    ASSERT_TRUE (data.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));

    make();
    const auto ref = test::trackOf (package, "Vocals", 0, {});
    chains->putReadChain (ref, TrackChain(), {}, false);
    auto* entry = chains->entryFor (ref);
    ASSERT_NE (entry, nullptr);
    // The time comes from the project data inside the package, not from the package folder.
    EXPECT_EQ (entry->fileTime, juce::Time (2026, 0, 1, 12, 0));

    // Two ticks, because a change is noticed by one and acted on by the next; a single tick would
    // prove nothing here.
    chains->timerCallback();
    chains->timerCallback();
    EXPECT_FALSE (entry->rereadWanted) << "unchanged";

    ASSERT_TRUE (data.setLastModificationTime (juce::Time (2026, 0, 1, 12, 5)));
    chains->timerCallback();
    chains->timerCallback();
    EXPECT_TRUE (entry->rereadWanted || jobIsFor (ref));
}

// JUCE gives the same zero time for a missing file on both ticks, so the rule that the time must
// hold still would let it through. An unreadable time has to be ignored separately, and the loaded
// chain goes on playing.
TEST_F (TrackChainsTest, AProjectFileThatCannotBeReadChangesNothing)
{
    make();
    chains->putReadChain (track ("Vocals", 0), TrackChain(), {}, false);
    ASSERT_TRUE (project.deleteFile());

    chains->timerCallback();
    chains->timerCallback();
    EXPECT_FALSE (chains->findEntry (track ("Vocals", 0))->rereadWanted);
    EXPECT_EQ (chains->currentJob(), nullptr);
}

// The owner goes -----------------------------------------------------------------------------

TEST_F (TrackChainsTest, NothingPostedRunsAfterTheObjectIsGone)
{
    // Shared and captured by value, so the counter would still exist for a call that arrives late
    // and the test could report it.
    auto asked = std::make_shared<int> (0);
    setup.chainOrigin = [asked] (const TrackRef&, std::optional<int>)
    {
        ++*asked;
        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    make();
    chains->ensureEntry (track ("Busy", 0), true);
    // Left waiting on purpose: a pump that still ran after the object was gone would have this
    // entry to start.
    chains->ensureEntry (track ("Waiting", 1), true);
    const auto before = *asked;

    // Ending the job posts the next pump; the object goes before it arrives.
    chains->endJob();
    chains.reset();
    drainPostedCalls();
    EXPECT_EQ (*asked, before);
}

// With reportFolder set, the object may look at the user's stored tables but must leave the folder
// exactly as it found it.
TEST_F (TrackChainsTest, AReportReadsTheStandInTablesAndWritesNone)
{
    const auto data = home.home().getChildFile ("data folder");
    ASSERT_TRUE (data.createDirectory());
    {
        auto table = loadStandInFile (data, StandInTable::returnStandInsFileName);
        StandIn standIn;
        standIn.label = "A-Reverb / Reverb";
        standIn.plugin = "HALVERIN's Reverb";
        standIn.pluginClass = "own:reverb";
        putStandIn (table, project, "return:0", standIn);
    }
    const auto file = data.getChildFile (StandInTable::returnStandInsFileName);
    // Table writes are finished in the background, so the file is compared only after they are
    // done; an earlier snapshot could be incomplete.
    OwnStoreWriter::shared().waitForWrites();
    const auto before = file.loadFileAsString();

    setup.reportFolder = data;
    make();
    EXPECT_EQ (chains->returnStandInTable().count(), 1);
    EXPECT_TRUE (chains->returnStandInTable().isReportOnly());
    // Going away is the moment at which states are otherwise stored, so the object has to be
    // destroyed before the file is compared.
    chains.reset();

    EXPECT_EQ (file.loadFileAsString(), before);
    // The one file written above is still alone, so no other table, folder or temporary file was
    // left behind.
    EXPECT_EQ (data.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

/*
 * Runs a TrackChains object against scripted readers, chain origins, plug-in loaders and probe
 * programs, and checks what its job and its entries hold after each read. The fixture keeps one
 * Setup, which a test fills before make() builds the TrackChains from it; the test then asks for a
 * track and pumps the message loop until the job waits before loading or an entry settles. The
 * project file has a fixed modification time that the scripted readers hand back, so a test plays
 * a save in the DAW by moving that time on and calling timerCallback itself. The job stops ahead
 * of its first plug-in unless a test sets the pause to 0 and gives a loader of its own.
 */
#include "model/ChainKeys.h"
#include "model/TrackChainJob.h"
#include "model/TrackChains.h"
#include "model/records/InstalledVst3Index.h"
#include "readers/BitwigTrackMatching.h"
#include "readers/ChainReaders.h"

#include "engine/MonitorSlot.h"

#include "tests/hosting/StateInstance.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SavedWhileRead.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace quorlin::tolven;

namespace
{
// Sets the kind and the name alone. Tests about the index of installed plug-ins add classId or
// lookUpByName to the device they get back, since those decide how it is looked up.
ChainDevice plugIn (const juce::String& name, int kind = kindVst3)
{
    ChainDevice device;
    device.kind = kind;
    device.name = name;
    return device;
}

// The tag and the shown name get the same text, so one string such as Looper serves for the device
// and for the log line that names it.
ChainDevice stockDevice (const juce::String& name)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = name;
    device.name = name;
    return device;
}

// Only the first word is filled, which is enough to make ids with different numbers differ. The
// probe scripts print the same id through classIdToHex, so what the index learns can be looked up
// again with classIdOf.
Vst3ClassId classIdOf (std::uint32_t first)
{
    Vst3ClassId id;
    id.words[0] = first;
    return id;
}

// Reads a chain the way the session wires the track chains: through a chain reader of its
// choosing, and hands back what the job and the entry made of it.
class TrackChainsReadTest : public ::testing::Test
{
protected:
    // Must stay ahead of project, whose initialiser asks it for the folder: members are built in
    // the order they are declared. It is also destroyed last, after the chains that work in it.
    test::TemporaryHome home;
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    // Filled by each test before make(). Tests with several cases change it between rounds and
    // call make() again.
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    // Collects the tracks onChainReady told of, in order. It is never emptied by itself, so a test
    // that waits for a second answer either clears it first or waits for its size to grow.
    std::vector<TrackRef> ready;
    // Shared with the onChanged callback, which holds its own reference, so the counter can still
    // be read after the chains are gone.
    std::shared_ptr<int> changes = std::make_shared<int> (0);

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (project.replaceWithText ("<Ableton/>"));
        // The scripted readers hand back this same time as fileTime, which says that the chain is
        // as new as the file. The month of a juce::Time counts from 0. Tests that move the time on
        // by five minutes set it back here first when they run another round.
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));

        // The read's tests look at the job as its loading begins: a first plug-in waits there.
        setup.pauseBeforeLoadMs = 600000;
    }

    // Called again in a loop, it gives the round a TrackChains without entries, so each case
    // starts from a first read. The new object is built before the assignment destroys the old
    // one.
    void make()
    {
        chains = std::make_unique<TrackChains> (setup);
        chains->onChanged = [count = changes] { ++*count; };
        chains->onChainReady = [this] (const TrackRef& ref) { ready.push_back (ref); };
    }

    // Builds the ref anew for each call; entries are found again by comparing tracks, not by the
    // identity of the ref. The id stays empty and isReturn false unless the test says otherwise.
    TrackRef track (const juce::String& name, int index, const juce::String& id = {}) const
    {
        TrackRef ref;
        ref.projectFile = project;
        ref.name = name;
        ref.index = index;
        ref.id = id;
        return ref;
    }

    // A link that tells the chain at once.
    void readThrough (TrackChain chain, juce::String projectTrackName = {})
    {
        // The lambda holds copies because it runs later, on the job's reading thread, long after
        // this function has returned.
        setup.chainReader = [chain, projectTrackName] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.chain = chain;
            handOver.projectTrackName = projectTrackName;
            // Equal to the time SetUp gives the project. With another time the chain would count
            // as older or newer than the file, and ticks of the timer could ask for it again.
            handOver.fileTime = juce::Time (2026, 0, 1, 12, 0);
            return handOver;
        };
    }

    // Answers with words and neither a chain nor a file time. noDeviceList picks the outcome: with
    // true the track plays dry and the message becomes its dryReason, with false the read counts
    // as failed and the message stays on the entry.
    void failWith (const juce::String& message, bool noDeviceList)
    {
        setup.chainReader = [message, noDeviceList] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.message = message;
            handOver.noDeviceList = noDeviceList;
            return handOver;
        };
    }

    // The result refers to the live entry, so a test can keep it and see later changes without
    // asking again. It must not be used once the entry has been closed or dropped to make room.
    const TrackChainEntry& entryOf (const TrackRef& ref) const
    {
        const auto* entry = chains->findEntry (ref);
        EXPECT_NE (entry, nullptr) << "no entry for " << ref.name;
        // Lets the test go on to its other checks after the failed expectation above instead of
        // following a null pointer; its default values then fail most comparisons by themselves.
        static const TrackChainEntry none;
        return entry != nullptr ? *entry : none;
    }

    // The read went on to loading: a job waits before its first plug-in, or a chain without
    // one is loaded.
    bool waitForLoading()
    {
        // A failed or held read never meets this condition, as it leaves neither a job nor a
        // loaded entry; tests of those outcomes use waitUntilReady. Without a job, one loaded
        // entry is enough, whichever track it belongs to.
        return test::runMessageLoopUntil (
            [this]
            {
                if (chains->currentJob() != nullptr)
                    return chains->currentJob()->loadingStarted;

                const auto& entries = chains->getEntries();
                return std::any_of (entries.begin(), entries.end(),
                                    [] (const auto& e) { return e->state == TrackChainEntry::loaded; });
            });
    }

    // Readiness is no success: onChainReady also comes for a read that failed and for a track that
    // is held. Callers check the entry's state afterwards.
    bool waitUntilReady()
    {
        return test::runMessageLoopUntil ([this] { return !ready.empty(); });
    }

    // Messages are handled in the order they were posted, so once this call has run, those posted
    // before it have run too. Tests use it before they claim that nothing more happened.
    static void drainPostedCalls()
    {
        bool done = false;
        juce::MessageManager::callAsync ([&done] { done = true; });
        ASSERT_TRUE (test::runMessageLoopUntil ([&done] { return done; }));
    }

    // Index 0 and the name Vocals match track ("Vocals", 0), the ref used in most places below.
    // sendsResolved keeps its default, so a test about sends sets it itself.
    static TrackChain chainOf (std::vector<ChainDevice> devices)
    {
        TrackChain chain;
        chain.index = 0;
        chain.name = "Vocals";
        chain.devices = std::move (devices);
        return chain;
    }
};
} // namespace

// Reading and handing on ------------------------------------------------------------------

TEST_F (TrackChainsReadTest, AChainToldByTheDawLinkGoesOnToLoadingWithItsSends)
{
    auto chain =
        chainOf ({plugIn ("Squash"), stockDevice ("Eq8"), plugIn ("Quorlin Meter"), plugIn ("Echo", kindClap)});
    ChainSend send;
    send.targetId = 0;
    send.targetName = "A-Reverb";
    send.levelDb = -6.0;
    send.isOn = true;
    chain.sends = {send};
    // The sends reach the job with this flag set by the reader and readSends set on the chains.
    // The preset test that follows sets both as well and still gets none, which shows that the
    // kind of ref decides there.
    chain.sendsResolved = true;
    readThrough (chain, "Lead vocals");

    TrackRef asked;
    // Copied out before chainReader is replaced: a wrapper that called setup.chainReader itself
    // would end up calling itself without end.
    const auto reader = setup.chainReader;
    setup.chainReader = [&asked, reader] (const TrackRef& ref)
    {
        asked = ref;
        return reader (ref);
    };
    make();
    chains->readSends = true;
    chains->ensureEntry (track ("Vocals", 0, "17"), true);
    // The message loop has not run since ensureEntry, so the job is still at its reading step,
    // however quickly the reader answers.
    EXPECT_TRUE (chains->currentJob()->reading);
    EXPECT_EQ (chains->progressText(), "Reading the Set");

    ASSERT_TRUE (waitForLoading());
    EXPECT_EQ (asked.id, "17");

    const auto& job = *chains->currentJob();
    EXPECT_FALSE (job.reading);
    EXPECT_EQ (job.chain.devices.size(), 4u);
    EXPECT_EQ (job.readerNote, "Lead vocals");
    EXPECT_EQ (job.fileTime, juce::Time (2026, 0, 1, 12, 0));
    // One number per device, stock ones included. All four are -1 because this is a first read,
    // with no earlier rows whose copies could be taken over.
    EXPECT_EQ (job.reuseMap, (std::vector<int>{-1, -1, -1, -1}));
    ASSERT_TRUE (job.sends.has_value());
    ASSERT_EQ (job.sends->size(), 1u);
    EXPECT_EQ ((*job.sends)[0].targetName, "A-Reverb");
    EXPECT_EQ ((*job.sends)[0].levelDb, -6.0);

    // The stock device plays no copy and the maker's own plug-in is never loaded.
    const auto& entry = entryOf (track ("Vocals", 0, "17"));
    // Of the four devices Squash and Echo remain, one VST3 and one CLAP, which is where the 2 in
    // the progress text below comes from.
    EXPECT_EQ (entry.toLoadCount, 2);
    EXPECT_EQ (entry.loadedCount, 0);
    // The entry stays at reading while its job waits before the first plug-in, although
    // job.reading is already false. Only the end of loading makes it loaded and calls
    // onChainReady.
    EXPECT_EQ (entry.state, TrackChainEntry::reading);
    EXPECT_TRUE (ready.empty());
    EXPECT_EQ (chains->progressText(), "Getting Vocals ready, 1 of 2");
}

// The ref made for the preset differs from the track's, yet the reader must be asked with the
// track's own id, 17, or it would look for a track that the project does not have.
TEST_F (TrackChainsReadTest, APresetBeingMadeReadsTheChainOfItsTrackAndNeverItsSends)
{
    auto chain = chainOf ({plugIn ("Squash")});
    chain.sendsResolved = true;
    readThrough (chain);
    juce::String askedId;
    const auto reader = setup.chainReader;
    setup.chainReader = [&askedId, reader] (const TrackRef& ref)
    {
        askedId = ref.id;
        return reader (ref);
    };
    make();
    chains->readSends = true;

    const auto making = makePresetRef (track ("Vocals", 0, "17"));
    chains->ensureEntry (making, true);
    ASSERT_TRUE (waitForLoading());
    EXPECT_EQ (askedId, "17");
    EXPECT_FALSE (chains->currentJob()->sends.has_value());
    EXPECT_EQ (chains->jobDescription(), "to make a preset from Vocals' plug-ins");
}

TEST_F (TrackChainsReadTest, AChainReadFromTheSavedProjectKeepsTheNameTheProjectGivesTheTrack)
{
    // The Set as a project reader would find it: the track has been renamed since.
    setup.chainReader = [] (const TrackRef& ref)
    {
        // The ref has no id and carries the old name, so index 3 is all it has in common with the
        // track in the project. The name found there comes back as the reader's note.
        return readLiveChainFromSet (ref,
                                     [] (const juce::File&, const ReadOptions&)
                                     {
                                         ReadResult result;
                                         result.ok = true;
                                         TrackChain renamed;
                                         renamed.index = 3;
                                         renamed.name = "Lead";
                                         renamed.devices = {plugIn ("Squash"), plugIn ("Verb")};
                                         result.project.tracks = {renamed};
                                         result.project.tempo = 96.0;
                                         result.project.tempoKnown = true;
                                         return result;
                                     });
    };
    make();
    chains->ensureEntry (track ("Vocals", 3), true);
    ASSERT_TRUE (waitForLoading());

    const auto& job = *chains->currentJob();
    EXPECT_EQ (job.chain.devices.size(), 2u);
    // The tempo belongs to the project in the reader's result and has to be carried over into the
    // chain, which is all the job keeps. It is marked as known above, so 96 is a real value and
    // not a default.
    EXPECT_EQ (job.chain.tempo, 96.0);
    EXPECT_EQ (job.readerNote, "Lead");
    // The reader given to readLiveChainFromSet names no time, so this one was taken from the file
    // on disk.
    EXPECT_EQ (job.fileTime, project.getLastModificationTime());
    EXPECT_EQ (entryOf (track ("Vocals", 3)).toLoadCount, 2);
}

TEST_F (TrackChainsReadTest, ReadFailuresLeaveTheEntryWithTheReadersSentence)
{
    struct Case
    {
        const char* what;
        bool deleteSet;
        const char* message;
    };

    const Case cases[] = {
        {"a Set that can't be read", false,
         "HALVERIN couldn't read Song.als, so you don't hear Vocals. The file may be damaged. Save the Set in Live "
         "again."},
        {"a Set that is gone", true,
         "Song.als isn't there any more, so HALVERIN can't copy the plug-ins of Vocals and you don't hear it. Save the "
         "Set in Live again."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ready.clear();

        if (c.deleteSet)
        {
            ASSERT_TRUE (project.deleteFile());
        }
        else
        {
            ASSERT_TRUE (project.replaceWithText ("<Ableton><LiveSet>")); // cut off
        }

        // No reader set: the Live Set is read.
        make();
        // Asked for as armed, and against a fresh TrackChains in each round, so both cases are
        // first reads. A reload that fails ends differently: it keeps the chain that plays.
        chains->ensureEntry (track ("Vocals", 0), true);
        ASSERT_TRUE (waitUntilReady());

        const auto& entry = entryOf (track ("Vocals", 0));
        EXPECT_EQ (entry.state, TrackChainEntry::cannotCopy);
        EXPECT_EQ (entry.message, juce::String (c.message));
        // The wish to load this track first does not outlive the failed read, although ensureEntry
        // was called with true.
        EXPECT_FALSE (entry.loadFirst);
        EXPECT_EQ (chains->currentJob(), nullptr);
        // The failure is announced through onChainReady like a success, so whoever waits for the
        // track learns that the wait is over.
        EXPECT_TRUE (isSameTrack (ready.at (0), track ("Vocals", 0)));
    }
}

TEST_F (TrackChainsReadTest, AFailedReloadKeepsWhatPlays)
{
    failWith ("Song.als isn't there any more.", false);
    make();
    std::vector<ChainRow> rows (1);
    rows[0].text = "Squash";
    // Puts a chain in place as if it had been read and loaded, without a job. The reread that
    // follows is therefore a reload and has something to fall back on.
    chains->putReadChain (track ("Vocals", 0), chainOf ({plugIn ("Squash")}), rows, false);
    ASSERT_TRUE (chains->markForReread (track ("Vocals", 0)));
    ASSERT_TRUE (waitUntilReady());

    const auto& entry = entryOf (track ("Vocals", 0));
    // A first read that fails ends at cannotCopy; here the loaded state and the row must survive,
    // and only the message tells of the failure.
    EXPECT_EQ (entry.state, TrackChainEntry::loaded);
    EXPECT_EQ (entry.rows.size(), 1u);
    EXPECT_FALSE (entry.reloading);
    EXPECT_EQ (entry.message, "Song.als isn't there any more.");
}

TEST_F (TrackChainsReadTest, AFailedReadWithoutAFileTimeIsReadAgainOnlyWhenTheProjectIsSaved)
{
    // A link's reader that can't reach its DAW answers with words and no file time: the track
    // waits for the project's next save, not for every second tick.
    auto reads = std::make_shared<int> (0);
    // fileTime is left at the default of juce::Time, which differs from the project's. A plain
    // comparison of the two would call for a new read at each tick.
    setup.chainReader = [reads] (const TrackRef& ref)
    {
        ++*reads;
        ChainHandOver handOver;
        handOver.message = "The DAW didn't answer, so HALVERIN plays " + ref.name + " without its plug-ins.";
        return handOver;
    };

    struct Case
    {
        const char* what;
        bool loaded;
    };

    for (const auto c : {Case{"a first read", false}, Case{"a reload", true}})
    {
        SCOPED_TRACE (c.what);
        *reads = 0;
        ready.clear();
        // The round before moved the time on by five minutes; without going back, the later step
        // to the same time would not look like a save.
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));
        make();

        if (c.loaded)
        {
            chains->putReadChain (track ("Vocals", 0), chainOf ({plugIn ("Squash")}), std::vector<ChainRow> (1), false);
            ASSERT_TRUE (chains->markForReread (track ("Vocals", 0)));
        }
        else
        {
            chains->ensureEntry (track ("Vocals", 0), true);
        }

        ASSERT_TRUE (waitUntilReady());
        const auto& entry = entryOf (track ("Vocals", 0));
        const auto failedState = c.loaded ? TrackChainEntry::loaded : TrackChainEntry::cannotCopy;
        ASSERT_EQ (entry.state, failedState);

        // Three ticks are more than the two it takes to notice a save and see it hold, so a
        // mistaken reread would have started by now and *reads would be above 1.
        chains->timerCallback();
        chains->timerCallback();
        chains->timerCallback();
        EXPECT_EQ (entry.state, failedState);
        EXPECT_FALSE (entry.rereadWanted);
        EXPECT_EQ (chains->currentJob(), nullptr);
        EXPECT_EQ (*reads, 1);

        // Saved in the DAW: read again once the new time has held for a tick.
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 5)));
        chains->timerCallback();
        chains->timerCallback();
        // After the second tick the reread may be running, waiting its turn or back at toRead,
        // depending on how far the request has come. Each of them is right; the count of reads
        // below settles that exactly one followed.
        EXPECT_TRUE (chains->currentJob() != nullptr || entry.rereadWanted || entry.state == TrackChainEntry::toRead);
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return ready.size() > 1; }));
        EXPECT_EQ (*reads, 2);
        chains.reset();
    }
}

TEST_F (TrackChainsReadTest, AChainReadWhileTheProjectWasSavedIsReadAgainAtTheNextTicks)
{
    // The DAW saves during the first full read only; the Return's bytes are those from before.
    auto reads = std::make_shared<std::atomic<int>> (0);
    const ProjectReader counted = [reads] (const juce::File&, const ReadOptions&)
    {
        ++*reads;
        TrackChain reverb;
        reverb.index = 4;
        // The track's place in the project is 4 while the ref asks for index 0. What the two share
        // is the name and sendTargetId 0: a Return is numbered among the Returns, not among all
        // tracks.
        reverb.kind = "ReturnTrack";
        reverb.name = "A-Reverb";
        reverb.sendTargetId = 0;
        reverb.devices = {stockDevice ("Eq8")};
        ReadResult result;
        result.ok = true;
        result.project.tracks = {reverb};
        return result;
    };
    const auto reader = test::savedDuringRead (counted, 2);
    setup.chainReader = [reader] (const TrackRef& ref)
    { return returnChainFromProjectFile (ref, reader, "Cubase", "project"); };
    make();

    auto reverb = track ("A-Reverb", 0);
    reverb.isReturn = true;
    // Not armed, but a chain with only a stock device has no plug-ins to hold, so the Return
    // reaches loaded without a loader.
    chains->ensureEntry (reverb, false);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return entryOf (reverb).state == TrackChainEntry::loaded; }))
        << entryOf (reverb).message;
    // One pass through returnChainFromProjectFile costs two reads of the project here, so the
    // counter stands at 2 after the first pass and at 4 after the reload.
    ASSERT_EQ (*reads, 2);
    // The file on disk is newer by now. Keeping the older time with the older content is what lets
    // the ticks below see a difference; with the new time the stale chain would stay for good.
    EXPECT_EQ (entryOf (reverb).fileTime, juce::Time (2026, 0, 1, 12, 0));

    // The saved time holds for a tick, and the next reads the Return again.
    chains->timerCallback();
    chains->timerCallback();
    // The counter reaches 4 on the reading thread before the answer is taken in, so the wait also
    // needs reloading to be over. Checking the time on the count alone could still see the old
    // one.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return *reads == 4 && !entryOf (reverb).reloading; }));
    EXPECT_EQ (entryOf (reverb).state, TrackChainEntry::loaded);
    EXPECT_EQ (entryOf (reverb).fileTime, project.getLastModificationTime());
}

TEST_F (TrackChainsReadTest, TheDevicesAReaderLeftOutAreLogged)
{
    // The device stays in the chain that is handed over; its note is what marks it as left out and
    // gives the reason in the log.
    auto left = stockDevice ("Looper");
    left.note = "it keeps no settings HALVERIN can play";
    readThrough (chainOf ({left}));
    make();
    test::CapturedLog log;
    chains->ensureEntry (track ("Vocals", 0), true);
    // No plug-in is in this chain, so no job stays waiting: the wait ends when the entry is
    // loaded.
    ASSERT_TRUE (waitForLoading());
    EXPECT_EQ (log.starting ("TOLVEN: Vocals:"),
               juce::StringArray ("TOLVEN: Vocals: the project's reader left out Looper: it keeps no settings HALVERIN "
                                  "can play"));
}

// Held until armed ------------------------------------------------------------------------

TEST_F (TrackChainsReadTest, ASelectedTracksPlugInsAreHeldUntilItIsArmed)
{
    readThrough (chainOf ({plugIn ("Squash"), plugIn ("Verb"), stockDevice ("Eq8")}));
    make();
    test::CapturedLog log;
    // The second argument is what arming changes: with false the chain is read, but its plug-ins
    // are not loaded.
    chains->ensureEntry (track ("Vocals", 0), false);
    ASSERT_TRUE (waitUntilReady());

    const auto& entry = entryOf (track ("Vocals", 0));
    EXPECT_EQ (chains->currentJob(), nullptr);
    EXPECT_TRUE (entry.heldUntilArmed);
    // Squash and Verb count, the stock Eq8 does not, as it would get no copy when armed either.
    EXPECT_EQ (entry.heldPlugins, 2);
    // A held track goes back to toRead, so arming it starts a job that reads the project again and
    // picks up what was saved meanwhile. rereadWanted has to stay false, or that read would come
    // at once without arming.
    EXPECT_EQ (entry.state, TrackChainEntry::toRead);
    EXPECT_FALSE (entry.rereadWanted);
    // Nothing is due for loading while the track is held; the number held is in heldPlugins, and
    // toLoadCount becomes 2 only after the second read.
    EXPECT_EQ (entry.toLoadCount, 0);
    EXPECT_EQ (log.starting ("TOLVEN: holds"),
               juce::StringArray ("TOLVEN: holds 2 plug-ins for track Vocals (not armed: loaded when it is armed; The "
                                  "track's own plug-ins, in Song.als)"));

    // Nothing more happens until the track is armed; then it is read and loaded.
    drainPostedCalls();
    EXPECT_EQ (chains->currentJob(), nullptr);
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());
    EXPECT_FALSE (entry.heldUntilArmed);
    EXPECT_EQ (entry.toLoadCount, 2);
    EXPECT_EQ (chains->jobDescription(), "for track Vocals (armed; The track's own plug-ins, in Song.als)");
}

TEST_F (TrackChainsReadTest, AHeldTrackOnceArmedIsReadOnceAndKeepsItsCopies)
{
    auto reads = std::make_shared<std::atomic<int>> (0);
    const auto chain = chainOf ({plugIn ("Squash"), plugIn ("Verb")});
    setup.chainReader = [chain, reads] (const TrackRef&)
    {
        ++*reads;
        ChainHandOver handOver;
        handOver.chain = chain;
        handOver.fileTime = juce::Time (2026, 0, 1, 12, 0);
        return handOver;
    };
    setup.pauseBeforeLoadMs = 0;
    // Stands for the real loading of a plug-in, so neither Squash nor Verb has to be installed.
    // The outcome must say verified for the row to end up as a loaded copy.
    setup.replacementLoader = [] (const ChainDevice& device, const LoadOptions&)
    {
        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        loaded.processor = std::make_unique<test::StateInstance>();
        return loaded;
    };
    make();
    const auto vocals = track ("Vocals", 0);
    chains->ensureEntry (vocals, false);
    ASSERT_TRUE (waitUntilReady());
    ASSERT_TRUE (entryOf (vocals).heldUntilArmed);

    // Armed as the session arms it: kept, then asked for with force.
    test::CapturedLog log;
    // Keeping the track comes first, as in a session. The rest of the test checks that the two
    // calls together cause one read and not one each.
    chains->setKeptTracks ({vocals});
    chains->ensureEntry (vocals, true);
    // Both conditions are needed: the entry can be loaded while its job is still being wound up.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return entryOf (vocals).state == TrackChainEntry::loaded && chains->currentJob() == nullptr; }));
    EXPECT_EQ (entryOf (vocals).rows.size(), 2u);

    // The read that armed it was the project as it is: nothing reads it once more.
    EXPECT_FALSE (test::runMessageLoopUntil ([&] { return *reads > 2 || chains->currentJob() != nullptr; }, 500));
    EXPECT_EQ (*reads, 2);
    // One call when the track was held and one when it was loaded. The log was captured only after
    // the first, so it must show no second hold.
    EXPECT_EQ (ready.size(), 2u);
    EXPECT_TRUE (log.starting ("TOLVEN: holds").isEmpty());
}

TEST_F (TrackChainsReadTest, ARereadAskedWhileAFirstReadRunsLeavesNothingBehindItsEnd)
{
    // The session rechecks the chains' sources while a first read is under way (a renamed
    // track, another chain source): that read fails, or its preset holds the track.
    struct Case
    {
        const char* what;
        bool fails;
    };

    for (const auto c : {Case{"a read that fails", true}, Case{"a read whose preset holds the track", false}})
    {
        SCOPED_TRACE (c.what);
        ready.clear();
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));
        auto reads = std::make_shared<std::atomic<int>> (0);
        // Both events are manual-reset, so they stay signalled. Polling reading with wait (0) does
        // not use it up, and once goOn is set the second read passes straight through.
        auto reading = std::make_shared<juce::WaitableEvent> (true);
        auto goOn = std::make_shared<juce::WaitableEvent> (true);
        const bool fails = c.fails;
        setup.chainReader = [reads, reading, goOn, fails, chain = chainOf ({})] (const TrackRef&)
        {
            ++*reads;
            reading->signal();
            // Bounded to twenty seconds, so a test that stops early does not leave the reading
            // thread waiting for ever and the chains' destructor with it.
            goOn->wait (20000);
            ChainHandOver handOver;
            handOver.fileTime = juce::Time (2026, 0, 1, 12, 0);

            if (fails)
                handOver.message = "Song.als has no track named Vocals, so you don't hear it.";
            else
                handOver.chain = chain;

            return handOver;
        };
        // Asked without a count before the chain is known, and with one after the read. The
        // default preset appears only in the second answer, so the read starts for the track's own
        // plug-ins and ends with a preset.
        setup.chainOrigin = [fails] (const TrackRef&, std::optional<int> count)
        {
            return !fails && count.has_value() ? ChainOrigin{ChainOrigin::byDefault, "default", "Default"}
                                               : ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
        };
        // The preset has no devices either. The track is held all the same, so it is the preset
        // taking over that holds it and not a number of plug-ins.
        setup.presetChain = [] (const juce::String&) { return std::optional<TrackChain> (chainOf ({})); };
        make();
        const auto vocals = track ("Vocals", 0);
        // The failing case is asked for as armed and the other as not armed, because only an
        // unarmed track can be held.
        chains->ensureEntry (vocals, fails);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return reading->wait (0); }));
        // The reader is blocked on its own thread at this point, so the recheck certainly falls in
        // the middle of the first read.
        chains->recheckChains();
        goOn->signal();
        const auto& entry = entryOf (vocals);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return chains->currentJob() == nullptr && (!ready.empty() || entry.heldUntilArmed); }));
        // The running read already answers the request. A flag left set would start another read
        // when the job ends, or undo the hold.
        EXPECT_FALSE (entry.rereadWanted);

        if (fails)
        {
            // Saved in the DAW, the track is read again once the new time has held for a tick.
            ASSERT_EQ (entry.state, TrackChainEntry::cannotCopy);
            ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 5)));
            chains->timerCallback();
            chains->timerCallback();
            EXPECT_TRUE (test::runMessageLoopUntil ([&] { return ready.size() > 1; }));
            EXPECT_EQ (*reads, 2);
        }
        else
        {
            // Armed, it is read and loaded once; nothing reads it again.
            ASSERT_TRUE (entry.heldUntilArmed);
            chains->setKeptTracks ({vocals});
            chains->ensureEntry (vocals, true);
            ASSERT_TRUE (test::runMessageLoopUntil (
                [&] { return entry.state == TrackChainEntry::loaded && chains->currentJob() == nullptr; }));
            EXPECT_FALSE (
                test::runMessageLoopUntil ([&] { return *reads > 2 || chains->currentJob() != nullptr; }, 500));
            EXPECT_EQ (*reads, 2);
        }

        chains.reset();
    }
}

TEST_F (TrackChainsReadTest, AStandInPlugInIsHeldLikeTheTracksOwnAndAnOwnEffectIsNot)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    const auto chain = chainOf ({stockDevice ("Eq8"), stockDevice ("Compressor2")});
    {
        auto table = loadStandInFile (setup.dataFolder, StandInTable::deviceStandInsFileName);
        putStandIn (table, project, chainRowKey (chain, 0),
                    {"Vocals / Eq8", "Better EQ", "0123456789ABCDEF0123456789ABCDEF", "/p.vst3", {}});
        putStandIn (table, project, chainRowKey (chain, 1),
                    {"Vocals / Compressor2", "Squeeze", "own:compressor", {}, {}});
        // An added plug-in replaces no device, so its key is built from the track's key and a
        // number of its own instead of a row's key.
        putStandIn (table, project, trackChainKey (chain) + "|+added#1",
                    {"Vocals / added", "Shine", "FEDCBA9876543210FEDCBA9876543210", "/s.vst3", {}});
    }
    readThrough (chain);
    make();
    test::CapturedLog log;
    chains->ensureEntry (track ("Vocals", 0), false);
    ASSERT_TRUE (waitUntilReady());
    EXPECT_EQ (entryOf (track ("Vocals", 0)).heldPlugins, 2);
    EXPECT_EQ (log.starting ("TOLVEN: holds").size(), 1);
}

namespace
{
// A plug-in whose state is a text the test sets.
class StateProcessor final : public test::GainProcessor
{
public:
    // The test sets it before the processor moves into its slot, as a change the user made in the
    // plug-in's window.
    juce::String state;
    void getStateInformation (juce::MemoryBlock& block) override
    {
        // The byte count leaves out the closing zero, so the block holds the text alone and
        // toString gives back the same words.
        block.replaceAll (state.toRawUTF8(), state.getNumBytesAsUTF8());
    }
};
} // namespace

TEST_F (TrackChainsReadTest, AnUnarmedTrackReadAgainGivesUpItsCopiesUntilItIsArmed)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    {
        auto table = loadStandInFile (setup.dataFolder, StandInTable::deviceStandInsFileName);
        // The entry is written without a state. What is found under this key at the end can
        // therefore come only from the copy that was given up.
        putStandIn (table, project, "stand-in-key",
                    {"Vocals / Eq8", "Better EQ", "0123456789ABCDEF0123456789ABCDEF", "/p.vst3", {}});
    }
    readThrough (chainOf ({plugIn ("Squash")}));
    make();
    std::vector<std::shared_ptr<MonitorSlot>> gone;
    // Appends, so a second announcement of the same copies would show as extra elements in the
    // comparison with copies.
    chains->onCopiesGone = [&gone] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };

    auto processor = std::make_unique<StateProcessor>();
    processor->state = "set by the user";
    std::vector<ChainRow> rows (2);
    rows[0].slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");
    rows[1].slot = std::make_shared<MonitorSlot> (std::move (processor), "Better EQ");
    rows[1].standInName = "Better EQ";
    rows[1].standInKey = "stand-in-key";
    // Second references to both slots, which keep them alive after the rows are cleared; otherwise
    // comparing the addresses later would prove nothing.
    const auto copies = std::vector<std::shared_ptr<MonitorSlot>>{rows[0].slot, rows[1].slot};
    chains->putReadChain (track ("Vocals", 0), chainOf ({plugIn ("Squash")}), rows, false);

    test::CapturedLog log;
    // The track was put in place as not armed and is not among the kept ones, so its reload ends
    // in a hold and not in new copies.
    ASSERT_TRUE (chains->markForReread (track ("Vocals", 0)));
    ASSERT_TRUE (waitUntilReady());

    const auto& entry = entryOf (track ("Vocals", 0));
    // Both copies are handed out, in the order of the rows, so that whoever plays them can let go
    // of them.
    EXPECT_EQ (gone, copies);
    EXPECT_TRUE (entry.rows.empty());
    // Goes up when the copies are given up, which lets a holder of older ones see that they no
    // longer belong to the entry.
    EXPECT_EQ (entry.copiesGeneration, 1);
    EXPECT_TRUE (entry.heldUntilArmed);
    EXPECT_EQ (entry.state, TrackChainEntry::toRead);
    EXPECT_FALSE (entry.reloading);
    EXPECT_EQ (log.starting ("TOLVEN: holds"),
               juce::StringArray ("TOLVEN: holds 1 plug-in for track Vocals (not armed: loaded when it is armed; The "
                                  "track's own plug-ins, brought up to date, in Song.als)"));

    const auto table = loadStandInFile (setup.dataFolder, StandInTable::deviceStandInsFileName);
    const auto kept = findStandIn (table, project, "stand-in-key");
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->state.toString(), "set by the user");
}

namespace
{
// Every plug-in loads at once, as a copy that holds nothing.
LoadedPlugin loadAtOnce (const ChainDevice& device, const LoadOptions&)
{
    // Makes a separate processor for each call and ignores the options, so two rows never share a
    // copy and a reload gets a new one.
    LoadedPlugin loaded;
    loaded.outcome = LoadedPlugin::loadedAndVerified;
    loaded.pluginName = device.name;
    loaded.processor = std::make_unique<test::StateInstance>();
    return loaded;
}

// Squash switched off in the window (as the session's row switch sets it), Verb kept on.
void setRowsHere (TrackChains& chains, TrackChainEntry& entry)
{
    // applyBypass comes last because it carries the switch to the slot. Afterwards row 0 has
    // switchedHere true and its slot off, and row 1 has keepOn true: the marks that
    // expectRowsSetHere looks for.
    chains.setRowKeepOn (entry, 0, false);
    entry.rows[0].switchedHere = true;
    entry.rows[0].applyBypass();
    chains.setRowKeepOn (entry, 1, true);
}

void expectRowsSetHere (const TrackChainEntry& entry)
{
    // At least two and not exactly two, because one test adds a third device before the rows are
    // compared.
    ASSERT_GE (entry.rows.size(), 2u);
    EXPECT_EQ (entry.rows[0].switchedHere, std::optional<bool> (true));
    ASSERT_NE (entry.rows[0].slot, nullptr);
    EXPECT_TRUE (entry.rows[0].slot->isOff());
    EXPECT_TRUE (entry.rows[1].keepOn);
}
} // namespace

TEST_F (TrackChainsReadTest, WhatTheUserSetOnAnUnarmedTracksRowsComesBackWhenItIsArmedAgain)
{
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = loadAtOnce;
    // Room for one entry only, so asking for Bass is enough to push Vocals out.
    setup.maxKeptEntries = 1;

    for (const bool droppedWhileHeld : {false, true})
    {
        SCOPED_TRACE (droppedWhileHeld ? "dropped for a selected track while held" : "held");
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 0)));
        // Held by pointer, so the device added further down shows in the next read without a new
        // reader. It is changed only between reads, never while one runs.
        auto saved = std::make_shared<TrackChain> (chainOf ({plugIn ("Squash"), plugIn ("Verb")}));
        setup.chainReader = [saved] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.chain = *saved;
            handOver.fileTime = juce::Time (2026, 0, 1, 12, 0);
            return handOver;
        };
        ready.clear();
        make();
        const auto vocals = track ("Vocals", 0);
        chains->ensureEntry (vocals, true);
        ASSERT_TRUE (waitUntilReady());
        auto* entry = chains->entryFor (vocals);
        ASSERT_EQ (entry->state, TrackChainEntry::loaded);
        ASSERT_EQ (entry->rows.size(), 2u);
        // The settings are made on loaded rows and must now outlive them: first the hold, which
        // clears the rows, and in the second round the removal of the entry itself.
        setRowsHere (*chains, *entry);

        // Another track is armed; a plug-in is added in the DAW and saved, and the unarmed
        // track's reload is held until it is armed.
        saved->devices.push_back (plugIn ("Delay"));
        ASSERT_TRUE (project.setLastModificationTime (juce::Time (2026, 0, 1, 12, 5)));
        chains->timerCallback();
        chains->timerCallback();
        // Vocals was armed when first asked for but is not among the kept tracks, so the reload
        // after the save counts it as unarmed and holds it.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return entry->heldUntilArmed; }));
        ASSERT_TRUE (entry->rows.empty());

        // Dropped with no rows, it has nothing new to keep: what it kept when held stays.
        if (droppedWhileHeld)
        {
            chains->ensureEntry (track ("Bass", 1), false);
            ASSERT_EQ (chains->findEntry (vocals), nullptr);
        }

        // Armed again, it loads anew with what the user set.
        ready.clear();
        chains->ensureEntry (vocals, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                // Fetched anew on each pass: in the second round the entry it pointed to was
                // dropped and another took its place.
                entry = chains->entryFor (vocals);
                return !ready.empty() && entry != nullptr && entry->state == TrackChainEntry::loaded;
            }));
        // Squash, Verb and the added Delay. The new device at the end must not disturb what was
        // set on the first two.
        ASSERT_EQ (entry->rows.size(), 3u);
        expectRowsSetHere (*entry);
        chains.reset();
    }
}

TEST_F (TrackChainsReadTest, WhatTheUserSetOnATrackDroppedForASelectedOneComesBackWhenItIsArmedAgain)
{
    readThrough (chainOf ({plugIn ("Squash"), plugIn ("Verb")}));
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = loadAtOnce;
    setup.maxKeptEntries = 1;
    make();
    const auto vocals = track ("Vocals", 0);
    chains->ensureEntry (vocals, true);
    ASSERT_TRUE (waitUntilReady());
    setRowsHere (*chains, *chains->entryFor (vocals));

    // No longer armed, it makes room for a selected track.
    chains->ensureEntry (track ("Bass", 1), false);
    ASSERT_EQ (chains->findEntry (vocals), nullptr);

    ready.clear();
    chains->ensureEntry (vocals, true);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = chains->findEntry (vocals);
            return entry != nullptr && entry->state == TrackChainEntry::loaded;
        }));
    // Looked up again, since the entry that setRowsHere worked on no longer exists.
    expectRowsSetHere (*chains->findEntry (vocals));
}

TEST_F (TrackChainsReadTest, TheJobIsDescribedByWhatItLoadsAndWhy)
{
    readThrough (chainOf ({}));
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) {
        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    // With holding on, the selected track would be reported as held; switched off, its job goes on
    // and is described as loaded ahead.
    setup.holdPluginsOfUnarmedTracks = false;

    struct Case
    {
        const char* what;
        TrackRef ref;
        bool kept;
        bool armed;
        const char* words;
    };

    TrackRef returnRef = track ("A-Reverb", 0);
    returnRef.isReturn = true;
    // Belongs to a preset and not to a track in a project, so its description names no project
    // file.
    auto noFile = presetEditRef ("clean-vocals", "Clean vocals");

    const Case cases[] = {
        {"an armed track", track ("Vocals", 0), false, true,
         "for track Vocals (armed; The track's own plug-ins, in Song.als)"},
        {"a kept track", track ("Vocals", 0), true, false,
         "for track Vocals (playing; The track's own plug-ins, in Song.als)"},
        {"a selected track", track ("Vocals", 0), false, false,
         "for track Vocals (not armed, loaded ahead because it is selected or was used; The track's own plug-ins, in "
         "Song.als)"},
        {"a Return", returnRef, false, true, "for Return track A-Reverb (armed; its own plug-ins, in Song.als)"},
        {"a preset's page", noFile, false, true, "for preset Clean vocals' page (the window shows it)"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        make();
        EXPECT_EQ (chains->jobDescription(), "for no chain (made by hand)");

        if (c.kept)
            chains->setKeptTracks ({c.ref});

        if (c.ref.isReturn)
        {
            // The Return goes in as already read and is then marked for a reread, so its
            // description speaks of a chain brought up to date. The others go through a first
            // read.
            chains->putReadChain (c.ref, TrackChain(), {}, false);
            // Set by hand because the chain was put in with false; this flag is what makes the
            // description say armed.
            chains->entryFor (c.ref)->loadFirst = c.armed;
            chains->markForReread (c.ref);
            ASSERT_NE (chains->currentJob(), nullptr);
            EXPECT_EQ (chains->jobDescription(),
                       "for Return track A-Reverb (armed; its own plug-ins, brought up to date, in Song.als)");
            continue;
        }

        chains->ensureEntry (c.ref, c.armed);
        ASSERT_NE (chains->currentJob(), nullptr);
        // Compared before the message loop runs, so the description must be complete as soon as
        // the job exists, before its chain has been read.
        EXPECT_EQ (chains->jobDescription(), juce::String (c.words));
    }
}

TEST_F (TrackChainsReadTest, AChainWithNothingToLoadIsNotHeld)
{
    // The track is not armed either, but with a stock device alone there is nothing to wait for,
    // so it goes straight to loaded.
    readThrough (chainOf ({stockDevice ("Eq8")}));
    make();
    chains->ensureEntry (track ("Vocals", 0), false);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return entryOf (track ("Vocals", 0)).state == TrackChainEntry::loaded; }));
    EXPECT_FALSE (entryOf (track ("Vocals", 0)).heldUntilArmed);
}

// Made dry, or a preset in place -----------------------------------------------------------

TEST_F (TrackChainsReadTest, ATrackWhoseDeviceListIsUnknownPlaysDryWithTheReason)
{
    failWith ("Vocals has no devices HALVERIN knows of.", true);
    // Keeps each count the origin was asked with. Only the last one is checked, since the first
    // question comes before the chain is known.
    std::vector<std::optional<int>> counts;
    setup.chainOrigin = [&counts] (const TrackRef&, std::optional<int> count)
    {
        counts.push_back (count);
        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    const auto& entry = entryOf (track ("Vocals", 0));
    EXPECT_EQ (entry.origin.kind, ChainOrigin::dry);
    EXPECT_TRUE (entry.chain.devices.empty());
    // The reader handed over no chain, so the empty one that plays takes its name from the ref.
    EXPECT_EQ (entry.chain.name, "Vocals");
    EXPECT_EQ (entry.dryReason, "Vocals has no devices HALVERIN knows of.");
    EXPECT_EQ (counts.back(), std::optional<int> (0)) << "a chain that can't be read has nothing to play";
    EXPECT_EQ (entry.state, TrackChainEntry::loaded);
    // The reason stands in dryReason. A message as well would present the track as failed,
    // although it is loaded and plays.
    EXPECT_TRUE (entry.message.isEmpty());
}

// A Bitwig Studio track whose project can't be read plays dry, with the reader's sentence.
TEST_F (TrackChainsReadTest, ABitwigTrackItCantCopyPlaysDryWithTheReadersSentence)
{
    setup.chainReader = [] (const TrackRef& ref) { return readBitwigChainFromProject (ref, {}); };
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) { return ChainOrigin{ChainOrigin::ownPlugins, {}, {}}; };
    make();
    auto vocals = track ("Vocals", 0);
    // Lies in the temporary home and is never created, so the reader meets a missing file.
    vocals.projectFile = home.home().getChildFile ("Song/Song.bwproject"); // never saved
    chains->ensureEntry (vocals, true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return entryOf (vocals).state == TrackChainEntry::loaded; }))
        << entryOf (vocals).message;

    const auto& entry = entryOf (vocals);
    EXPECT_EQ (entry.origin.kind, ChainOrigin::dry);
    // The sentence contains a character outside ASCII, which juce::String does not accept from a
    // plain literal; CharPointer_UTF8 tells it how the bytes are encoded.
    EXPECT_EQ (entry.dryReason,
               juce::String (juce::CharPointer_UTF8 (
                   "Song.bwproject isn't there any more. Choose the project again in Settings \xe2\x80\xba DAW.")));
    EXPECT_TRUE (entry.message.isEmpty());
}

TEST_F (TrackChainsReadTest, AChainOfAnotherTrackIsReplacedByADryOne)
{
    readThrough (chainOf ({plugIn ("Squash")}), "Lead");
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) {
        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    TrackChain checked;
    // A sentence that is not empty turns the chain down and becomes the reason shown for the
    // track.
    setup.foreignChainCheck = [&checked] (const TrackRef&, const TrackChain& chain)
    {
        checked = chain;
        return juce::String ("Vocals isn't Lead (no device in common).");
    };
    make();
    test::CapturedLog log;
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    // The check saw the chain as the reader gave it, with its one plug-in, so it ran before the
    // empty chain took its place.
    EXPECT_EQ (checked.devices.size(), 1u);
    // The log line takes the sentence without its full stop and goes on with a comma, while
    // dryReason below keeps the sentence whole.
    EXPECT_EQ (log.starting ("TOLVEN: Vocals isn't"),
               juce::StringArray ("TOLVEN: Vocals isn't Lead (no device in common), so it plays without plug-ins"));
    const auto& entry = entryOf (track ("Vocals", 0));
    EXPECT_EQ (entry.origin.kind, ChainOrigin::dry);
    EXPECT_TRUE (entry.chain.devices.empty());
    EXPECT_EQ (entry.dryReason, "Vocals isn't Lead (no device in common).");
    // The reader named the track Lead, but that name belongs to the refused chain and must go with
    // it.
    EXPECT_TRUE (entry.projectTrackName.isEmpty());
}

TEST_F (TrackChainsReadTest, ATrackWithNothingToPlayLoadsItsPresetAndKeepsItsOwnChainAside)
{
    readThrough (chainOf ({stockDevice ("Eq8")}));
    setup.chainOrigin = [] (const TrackRef&, std::optional<int> count)
    {
        // The chain has one device but a count of 0, because a stock device plays no copy. The
        // preset is chosen on what the track could play, not on the length of its list.
        if (count.has_value() && *count == 0)
            return ChainOrigin{ChainOrigin::byName, "clean-vocal", "Clean vocal"};

        return ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    setup.presetChain = [] (const juce::String& stem) -> std::optional<TrackChain>
    {
        if (stem != "clean-vocal")
            return std::nullopt;

        TrackChain chain;
        chain.name = "Clean vocal";
        chain.devices = {plugIn ("Squash"), plugIn ("Verb"), plugIn ("Air")};
        return chain;
    };
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    const auto& job = *chains->currentJob();
    EXPECT_EQ (job.origin.kind, ChainOrigin::byName);
    EXPECT_EQ (job.chain.devices.size(), 3u);
    // Still the count of the track's own chain after the preset's three devices took over;
    // counting the preset would make the track look as if it had something of its own to play.
    EXPECT_EQ (job.deviceCount, std::optional<int> (0));
    ASSERT_TRUE (job.ownChainAside.has_value());
    // The track's own chain, with its stock device, is kept beside the preset's, so it is not lost
    // while the preset plays.
    EXPECT_EQ (job.ownChainAside->devices.size(), 1u);
    EXPECT_EQ (entryOf (track ("Vocals", 0)).toLoadCount, 3);
}

TEST_F (TrackChainsReadTest, APresetFoundAfterTheReadOfAnUnarmedTrackIsHeld)
{
    readThrough (chainOf ({}));
    setup.chainOrigin = [] (const TrackRef&, std::optional<int> count)
    {
        return count.has_value() ? ChainOrigin{ChainOrigin::byDefault, "default", "Default"}
                                 : ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    make();
    chains->ensureEntry (track ("Vocals", 0), false);
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return entryOf (track ("Vocals", 0)).heldUntilArmed; }));
    EXPECT_EQ (entryOf (track ("Vocals", 0)).state, TrackChainEntry::toRead);
    // Gives a follow-up job the chance to start, so that the check after it means something. A
    // preset found late must not get round the hold.
    drainPostedCalls();
    EXPECT_EQ (chains->currentJob(), nullptr);
}

// Plug-in modules the index does not know --------------------------------------------------

TEST_F (TrackChainsReadTest, WithoutTheProbeProgramAChainLoadsAtOnceWithWhatTheIndexKnows)
{
    auto unknown = plugIn ("Squash");
    unknown.classId = classIdOf (1);
    readThrough (chainOf ({unknown}));

    InstalledVst3Index index;
    int indexChanges = 0;
    setup.installedIndex = &index;
    setup.indexChanged = [&indexChanges] { ++indexChanges; };
    // A path at which nothing exists, so no module can be examined. The read has to go on instead
    // of failing or waiting.
    setup.probeProgram = home.home().getChildFile ("no-such-probe");
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());
    // No examination took place, so the index must stay empty and its owner must not be told to
    // save or show it again.
    EXPECT_EQ (indexChanges, 0);
    EXPECT_TRUE (index.modules().empty());
    EXPECT_EQ (chains->currentJob()->uncheckedModules, 0);
}

TEST_F (TrackChainsReadTest, APlugInMissingFromTheIndexIsLookedForWithTheProbeOnceBeforeLoading)
{
    // Two modules the index does not know; the one of the plug-in's name is probed first, and
    // once its class is found no other is.
    const auto vst3Folder = home.home().getChildFile (".vst3");
    // An empty file is enough: the script below answers for the module without opening it, and the
    // search goes by the file's name.
    ASSERT_TRUE (vst3Folder.getChildFile ("Squash.vst3").create());
    ASSERT_TRUE (vst3Folder.getChildFile ("Other.vst3").create());

    const auto probed = home.home().getChildFile ("probed.txt");
    const auto probe = home.home().getChildFile ("stand-in-probe.sh");
    const auto classHex = classIdToHex (classIdOf (1));
    // The script is called with an option, the module's path and the file for its answer. It notes
    // the first two in probed.txt, which records each run, and writes the class as JSON. The line
    // ending is given because juce writes carriage returns by default, and a shell would not find
    // its interpreter with one at the end of the first line.
    ASSERT_TRUE (
        probe.replaceWithText ("#!/bin/sh\n"
                               "echo \"$1 $2\" >> '" +
                                   probed.getFullPathName() +
                                   "'\n"
                                   "printf '{\"path\": \"%s\", \"examined\": true, \"classes\": [{\"cid\": \"" +
                                   classHex +
                                   "\", \"name\": \"Squash\", \"vendor\": \"Test\", \"version\": \"1.0\", "
                                   "\"subCategories\": \"Fx\"}]}' \"$2\" > \"$3\"\n",
                               false, false, "\n"));
    ASSERT_TRUE (probe.setExecutePermission (true));

    auto missing = plugIn ("Squash");
    missing.classId = classIdOf (1);
    readThrough (chainOf ({missing}));

    InstalledVst3Index index;
    int indexChanges = 0;
    setup.installedIndex = &index;
    setup.indexChanged = [&indexChanges] { ++indexChanges; };
    setup.probeProgram = probe;
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    // Exactly one line, so the program ran once and for the module named like the plug-in. A scan
    // of the whole folder would have left a line for Other.vst3 too.
    EXPECT_EQ (juce::StringArray::fromLines (probed.loadFileAsString().trim()),
               juce::StringArray ("--vst3-classes " + vst3Folder.getChildFile ("Squash.vst3").getFullPathName()));
    EXPECT_EQ (indexChanges, 1);
    ASSERT_NE (index.findClass (classIdOf (1)), nullptr);
    EXPECT_EQ (index.findClass (classIdOf (1))->name, "Squash");
    EXPECT_EQ (chains->currentJob()->uncheckedModules, 1) << "Other.vst3 was never looked into";
}

TEST_F (TrackChainsReadTest, AReadsScanHandsBackOnlyWhatItExaminedSoALaterRecordStays)
{
    // The worker reads with a copy of the index taken when the job starts. While it reads, the
    // index takes a newer record of a module the read doesn't look into (another pass examined
    // it): the read's end must not put the copy's older record back.
    const auto vst3Folder = home.home().getChildFile (".vst3");
    ASSERT_TRUE (vst3Folder.getChildFile ("Squash.vst3").create());
    ASSERT_TRUE (vst3Folder.getChildFile ("Other.vst3").create());
    const auto otherPath = vst3Folder.getChildFile ("Other.vst3").getFullPathName();

    const auto probe = home.home().getChildFile ("stand-in-probe.sh");
    ASSERT_TRUE (probe.replaceWithText (
        "#!/bin/sh\nprintf '{\"path\": \"%s\", \"examined\": true, \"classes\": [{\"cid\": \"" +
            classIdToHex (classIdOf (1)) + "\", \"name\": \"Squash\", \"vendor\": \"Test\"}]}' \"$2\" > \"$3\"\n",
        false, false, "\n"));
    ASSERT_TRUE (probe.setExecutePermission (true));

    // One number serves as class id and as modification stamp, so records 2 and 3 describe the
    // same path at two times, each with a class the other lacks. Which record is in the index can
    // then be told from the class found.
    const auto otherRecord = [&otherPath] (std::uint32_t id, const char* name)
    {
        InstalledVst3Module module;
        module.path = otherPath;
        module.modified = id;
        module.examined = true;
        module.classes = {{classIdOf (id), name, "Test", "1.0", "Fx", otherPath}};
        return module;
    };

    InstalledVst3Index index;
    index.put (otherRecord (2, "Other before"));
    setup.installedIndex = &index;
    setup.probeProgram = probe;

    auto missing = plugIn ("Squash");
    missing.classId = classIdOf (1);
    const auto chain = chainOf ({missing});
    const auto newer = otherRecord (3, "Other after");
    setup.chainReader = [chain, newer, &index] (const TrackRef&)
    {
        // Posted from the reading thread, it runs on the message thread after the job took its
        // copy of the index and ahead of the read's own answer, which is posted later.
        juce::MessageManager::callAsync ([newer, &index] { index.put (newer); });
        ChainHandOver handOver;
        handOver.chain = chain;
        handOver.fileTime = juce::Time (2026, 0, 1, 12, 0);
        return handOver;
    };

    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    ASSERT_NE (index.findClass (classIdOf (1)), nullptr) << "the read's own result is merged";
    // Class 2 stands only in the older record. If the read's end wrote its whole copy back, class
    // 2 would be here again and class 3 gone.
    EXPECT_EQ (index.findClass (classIdOf (2)), nullptr);
    ASSERT_NE (index.findClass (classIdOf (3)), nullptr);
    EXPECT_EQ (index.findClass (classIdOf (3))->name, "Other after");
}

TEST_F (TrackChainsReadTest, NoModuleIsProbedForAMissingPlugInWhenNoneIsNamedLikeIt)
{
    // Neither module can hold "Verb": each probe may take its whole time-out, so none starts.
    const auto vst3Folder = home.home().getChildFile (".vst3");
    ASSERT_TRUE (vst3Folder.getChildFile ("Squash.vst3").create());
    ASSERT_TRUE (vst3Folder.getChildFile ("Other.vst3").create());

    const auto probed = home.home().getChildFile ("probed.txt");
    const auto probe = home.home().getChildFile ("stand-in-probe.sh");
    // Leaves nothing but a trace of having run. It gives no answer, so a module examined by
    // mistake would show in probed.txt.
    ASSERT_TRUE (probe.replaceWithText ("#!/bin/sh\necho \"$2\" >> '" + probed.getFullPathName() + "'\n", false,
                                        false, "\n"));
    ASSERT_TRUE (probe.setExecutePermission (true));

    auto missing = plugIn ("Verb");
    missing.classId = classIdOf (1);
    readThrough (chainOf ({missing}));

    InstalledVst3Index index;
    setup.installedIndex = &index;
    setup.probeProgram = probe;
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    // The file is made by the first run of the script, so its absence proves that there was none.
    EXPECT_FALSE (probed.exists()) << probed.loadFileAsString();
    EXPECT_TRUE (index.modules().empty());
    // Both modules are counted as not looked into, so a plug-in that is then not found can be
    // reported with that limit.
    EXPECT_EQ (chains->currentJob()->uncheckedModules, 2);
}

TEST_F (TrackChainsReadTest, APlugInSavedByNameIsGivenTheClassOfTheInstalledOneBeforeLoading)
{
    InstalledVst3Module module;
    module.path = "/vst3/Squash.vst3";
    module.examined = true;
    module.classes = {{classIdOf (7), "Squash", "Test", "1.0", "Fx", "/vst3/Squash.vst3"}};
    InstalledVst3Index index;
    index.put (module);
    setup.installedIndex = &index;

    auto saved = plugIn ("Squash");
    // The device carries no class id, only the wish to be found by name. The index has one class
    // named Squash, number 7, and the job's chain must hold that id before loading starts.
    saved.lookUpByName = true;
    readThrough (chainOf ({saved}));
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());
    EXPECT_EQ (chains->currentJob()->chain.devices.at (0).classId, std::optional<Vst3ClassId> (classIdOf (7)));
}

// A choice made while a job runs ------------------------------------------------------------

// The user edits a preset, or picks another chain source, while a plug-in of a track loads:
// the loader stands for the plug-in's load, during which the message loop runs on.
TEST_F (TrackChainsReadTest, APresetSavedWhileATrackLoadsItIsLoadedAgainWithWhatWasSaved)
{
    auto saves = std::make_shared<int> (0);
    setup.pauseBeforeLoadMs = 0;
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) {
        return ChainOrigin{ChainOrigin::chosen, "clean-vocal", "Clean vocal"};
    };
    setup.presetChain = [saves] (const juce::String& stem) -> std::optional<TrackChain>
    {
        if (stem != "clean-vocal")
            return std::nullopt;

        auto chain = chainOf ({plugIn ("Squash")});

        if (*saves > 0)
            chain.devices.push_back (plugIn ("Verb"));

        return chain;
    };
    setup.replacementLoader = [this, saves] (const ChainDevice& device, const LoadOptions& options)
    {
        if (*saves == 0)
        {
            // Counted before presetSaved is called, so a chain asked for during that call is
            // already the longer one. The check above keeps the later loads from saving again,
            // which would reload the track without end.
            ++*saves;
            chains->presetSaved ("clean-vocal", nullptr);
        }

        return loadAtOnce (device, options);
    };
    make();
    const auto vocals = track ("Vocals", 0);
    // Keeps the track among those that play, so the reload after the save is loaded and not held.
    chains->setKeptTracks ({vocals});
    chains->ensureEntry (vocals, true);

    const auto& entry = entryOf (vocals);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return entry.state == TrackChainEntry::loaded && !entry.rereadWanted && chains->currentJob() == nullptr &&
                   ready.size() >= 1;
        }));
    // The entry can look settled for a moment between the end of the first load and the start of
    // the reload. Running the posted calls and waiting once more closes that gap.
    drainPostedCalls();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return chains->currentJob() == nullptr && !entry.rereadWanted; }));
    // Two devices are in the saved preset and one in the earlier one, so a result of 1 would mean
    // that the save was lost because it came during a load.
    EXPECT_EQ (entry.chain.devices.size(), 2u);
    EXPECT_EQ (entry.rows.size(), 2u);
}

TEST_F (TrackChainsReadTest, AChainSourceChosenBackWhileAReloadRunsIsWhatTheTrackPlays)
{
    auto choice = std::make_shared<int> (ChainOrigin::ownPlugins);
    readThrough (chainOf ({plugIn ("Squash")}));
    setup.pauseBeforeLoadMs = 0;
    setup.chainOrigin = [choice] (const TrackRef&, std::optional<int>)
    {
        return *choice == ChainOrigin::chosen ? ChainOrigin{ChainOrigin::chosen, "clean-vocal", "Clean vocal"}
                                              : ChainOrigin{ChainOrigin::ownPlugins, {}, {}};
    };
    setup.presetChain = [] (const juce::String&) { return std::optional<TrackChain> (chainOf ({plugIn ("Verb")})); };
    setup.replacementLoader = [this, choice] (const ChainDevice& device, const LoadOptions& options)
    {
        // The user takes the preset back while its plug-in loads.
        if (device.name == "Verb" && *choice == ChainOrigin::chosen)
        {
            *choice = ChainOrigin::ownPlugins;
            chains->recheckChains();
        }

        return loadAtOnce (device, options);
    };
    make();
    const auto vocals = track ("Vocals", 0);
    chains->setKeptTracks ({vocals});
    chains->ensureEntry (vocals, true);
    const auto& entry = entryOf (vocals);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !ready.empty(); }));
    ASSERT_EQ (entry.origin.kind, ChainOrigin::ownPlugins);

    *choice = ChainOrigin::chosen;
    chains->recheckChains();
    // The second announcement may still belong to the preset's load. Only after the posted calls
    // have run and no reread is wanted does the entry show the last choice.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return ready.size() >= 2; }));
    drainPostedCalls();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return chains->currentJob() == nullptr && !entry.rereadWanted; }));
    // At the moment of the recheck the entry's finished chain and the new choice were both the
    // track's own plug-ins. Comparing just those two would find nothing to do and leave the preset
    // playing.
    EXPECT_EQ (entry.origin.kind, ChainOrigin::ownPlugins);
    ASSERT_EQ (entry.rows.size(), 1u);
    EXPECT_EQ (entry.rows[0].deviceName, "Squash");
}

// The owner goes --------------------------------------------------------------------------

TEST_F (TrackChainsReadTest, TheOwnerWaitsForAReadUnderWayAndNothingItPostsRuns)
{
    auto inReader = std::make_shared<std::atomic<bool>> (false);
    auto returned = std::make_shared<std::atomic<bool>> (false);
    setup.chainReader = [inReader, returned] (const TrackRef&)
    {
        inReader->store (true, std::memory_order_release);

        // Returns only when the thread is asked to stop, which happens when the chains are
        // destroyed. The reader is therefore certain to be at work when reset() is called.
        while (!juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);

        // Slow to give up, so an owner that did not wait would be gone first.
        juce::Thread::sleep (50);
        returned->store (true, std::memory_order_release);
        ChainHandOver handOver;
        handOver.chain = chainOf ({plugIn ("Squash")});
        return handOver;
    };
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    // Without this wait the chains could be gone before the reader was entered, and the test would
    // show nothing about a read under way.
    ASSERT_TRUE (test::runMessageLoopUntil ([&inReader] { return inReader->load (std::memory_order_acquire); }));

    const auto changesBefore = *changes;
    chains.reset();
    // Read directly after reset(): it can be true only if the destructor waited for the reader to
    // return, including its last 50 ms.
    EXPECT_TRUE (returned->load (std::memory_order_acquire));

    // An answer the reader left in the message queue would be handled here, after its owner is
    // gone. Neither of the callbacks may come from it.
    drainPostedCalls();
    EXPECT_TRUE (ready.empty());
    EXPECT_EQ (*changes, changesBefore);
}

TEST_F (TrackChainsReadTest, AnAnswerForAClosedEntryIsDropped)
{
    auto release = std::make_shared<std::atomic<bool>> (false);
    setup.chainReader = [release] (const TrackRef&)
    {
        // Ends on a request to stop as well, so a test that fails before the release does not
        // block the destructor.
        while (!release->load (std::memory_order_acquire) && !juce::Thread::currentThreadShouldExit())
            juce::Thread::sleep (1);

        ChainHandOver handOver;
        handOver.message = "Not saved yet.";
        return handOver;
    };
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    // Closes the entry of Vocals while its read is held up. The thread cannot be cut short, so
    // Bass has to wait although no job is current.
    chains->closeEntry (0);
    chains->ensureEntry (track ("Bass", 1), true);
    EXPECT_EQ (chains->currentJob(), nullptr) << "the read under way goes on first";
    // Stays true, so the same reader answers for Bass without a pause.
    release->store (true, std::memory_order_release);

    // The next job starts only once the first read returned, so its answer came first.
    ASSERT_TRUE (waitUntilReady());
    // Vocals was read to the end too, but its entry was gone, so neither an announcement nor an
    // entry may come of that answer.
    ASSERT_EQ (ready.size(), 1u);
    EXPECT_TRUE (isSameTrack (ready[0], track ("Bass", 1)));
    EXPECT_EQ (chains->getEntries().size(), 1u);
    EXPECT_EQ (entryOf (track ("Bass", 1)).message, "Not saved yet.");
}

TEST_F (TrackChainsReadTest, TwoPlugInsSavedByNameInModulesTheIndexLacksAreBothFound)
{
    // The probe answers for each module with a class of the module's own name.
    const auto vst3Folder = home.home().getChildFile (".vst3");
    ASSERT_TRUE (vst3Folder.getChildFile ("Squash.vst3").create());
    ASSERT_TRUE (vst3Folder.getChildFile ("Verb.vst3").create());

    const auto probe = home.home().getChildFile ("stand-in-probe.sh");
    // One script for both modules: basename takes the plug-in's name from the path, and the class
    // id follows from it, 1 for Squash and 2 for the other. The line ending is again a bare
    // newline for the shell's sake.
    ASSERT_TRUE (probe.replaceWithText (
        "#!/bin/sh\n"
        "name=$(basename \"$2\" .vst3)\n"
        "if [ \"$name\" = Squash ]; then cid=" +
            classIdToHex (classIdOf (1)) + "; else cid=" + classIdToHex (classIdOf (2)) +
            "; fi\n"
            "printf '{\"path\": \"%s\", \"examined\": true, \"classes\": [{\"cid\": \"%s\", \"name\": \"%s\", "
            "\"vendor\": \"Test\", \"version\": \"1.0\", \"subCategories\": \"Fx\"}]}' \"$2\" \"$cid\" \"$name\" > "
            "\"$3\"\n",
        false, false, "\n"));
    ASSERT_TRUE (probe.setExecutePermission (true));

    auto squash = plugIn ("Squash");
    // Neither device has a class id, so a scan that stopped at the first class found would leave
    // Verb without one. Each name has to be settled before the scan may end.
    squash.lookUpByName = true;
    auto verb = plugIn ("Verb");
    verb.lookUpByName = true;
    readThrough (chainOf ({squash, verb}));

    InstalledVst3Index index;
    setup.installedIndex = &index;
    setup.probeProgram = probe;
    make();
    chains->ensureEntry (track ("Vocals", 0), true);
    ASSERT_TRUE (waitForLoading());

    const auto& devices = chains->currentJob()->chain.devices;
    ASSERT_EQ (devices.size(), 2u);
    EXPECT_EQ (devices[0].classId, std::optional<Vst3ClassId> (classIdOf (1)));
    EXPECT_EQ (devices[1].classId, std::optional<Vst3ClassId> (classIdOf (2))) << "the scan went on after the first";
}

/*
 * Drives TrackChains through closing, sends, latency, Returns, rechecks and the user's edits, with
 * fake plug-in copies in a temporary home. A test fills the fixture's setup first, then make()
 * builds the object from it and put() places chains that count as already read. Copies that leave
 * come back through onCopiesGone into a list the tests compare by pointer. Many tests use that
 * callback, or a fake plug-in's state calls, to close or change tracks in the middle of an
 * operation, standing in for a plug-in that runs a message loop of its own. What they check is
 * that the outer operation still ends with the right tracks, copies and stored records.
 */
#include "model/TrackChainJob.h"
#include "model/TrackChains.h"

#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/model/TrackChainsRefs.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;

namespace
{
// A loaded plug-in as the hosting layer hands it over: what tells plug-in copies from own effects.
class FakePlugin final : public test::QuietPluginInstance
{
public:
    // The two callbacks run when the host gives the plug-in its state and when it asks for it, in
    // that order of arguments. A test uses them to act on the TrackChains in the middle of a state
    // transfer.
    explicit FakePlugin (int latency = 0, std::function<void()> takingState = {}, std::function<void()> tellingState = {})
        : test::QuietPluginInstance ("Fake"), takingState (std::move (takingState)),
          tellingState (std::move (tellingState))
    {
        // Set on construction, so the latency is there before a slot is made around the plug-in
        // and before anything measures it.
        setLatencySamples (latency);
    }

    void getStateInformation (juce::MemoryBlock&) override
    {
        // Calling an empty std::function throws, and the default is empty, so the check lets plain
        // copies pass through state calls quietly.
        if (tellingState)
            tellingState();
    }

    void setStateInformation (const void*, int) override
    {
        if (takingState)
            takingState();
    }

private:
    std::function<void()> takingState, tellingState;
};

// Wraps a FakePlugin, so the slot counts as a plug-in copy: closing unarmed tracks takes it, while
// a slot from ownCopy() alone doesn't make its track close.
std::shared_ptr<MonitorSlot> pluginCopy (int latency = 0)
{
    return std::make_shared<MonitorSlot> (std::make_unique<FakePlugin> (latency), "Plug-in");
}

std::shared_ptr<MonitorSlot> ownCopy()
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Own");
}

ChainDevice device (const juce::String& name, int kind = kindVst3)
{
    ChainDevice d;
    d.kind = kind;
    d.name = name;
    return d;
}

// The key comes from the text alone, so a row rebuilt with the same text gets the same key
// wherever it stands. The tests that give kept states back by key rest on this, and two rows of
// one chain need different texts.
ChainRow rowWith (const juce::String& text, std::shared_ptr<MonitorSlot> slot)
{
    ChainRow row;
    row.text = text;
    row.deviceName = text;
    row.rowKey = "key|" + text;
    row.slot = std::move (slot);
    return row;
}

// Holds the setup, the object under test and what its callbacks reported. The lists live in the
// fixture and not in the TrackChains, so they outlast a make(); a test that builds several objects
// has to clear them between cases.
class TrackChainsClosingTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    // Reads home in its initializer, so it must stay declared after it: members are initialized in
    // the order of their declaration.
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    std::vector<std::shared_ptr<MonitorSlot>> gone;

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        // Reading a track gives a chain with the track's name and no devices. Entries that
        // TrackChains opens itself, such as a Return found through a send, therefore need no real
        // project content.
        setup.chainReader = [] (const TrackRef& ref)
        {
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            return handOver;
        };
    }

    void make()
    {
        // The previous object is destroyed by this assignment, and entries reached through it go
        // with it. A reference from an earlier put() must not be used after a new make().
        chains = std::make_unique<TrackChains> (setup);
        // Appends rather than replaces, so one close reported in several calls still adds up, and
        // a copy reported twice shows as a count of 2.
        chains->onCopiesGone = [this] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };
    }

    TrackRef track (const juce::String& name, int index, const juce::String& id = {},
                    juce::File file = juce::File ("/nowhere")) const
    {
        // The path /nowhere is a marker for "use the fixture's project". An empty juce::File can't
        // be the marker, because tests pass it on purpose for a track that belongs to no project.
        return test::trackOf (file == juce::File ("/nowhere") ? project : file, name, index, id);
    }

    TrackRef returnTrack (const juce::String& name, int index) const
    {
        return test::returnTrackOf (project, name, index);
    }

    static TrackSend sendTo (const juce::String& name, int index, double levelDb)
    {
        return test::sendTo (name, index, levelDb);
    }

    // Places a chain as if it had just been read and returns the live entry, which tests then
    // shape by writing to its fields. The reference stays usable while further chains are put, but
    // not once the entry closes. Rows may be fewer than devices, even none, since nothing here
    // matches them up.
    TrackChainEntry& put (const TrackRef& ref, std::vector<ChainDevice> devices, std::vector<ChainRow> rows)
    {
        TrackChain chain;
        chain.name = ref.name;
        chain.devices = std::move (devices);
        chains->putReadChain (ref, chain, std::move (rows), true);
        return *chains->entryFor (ref);
    }

    // With a data folder for the stand-in tables, noting the copies handed out and the chains announced.
    void makeStoring()
    {
        // The data folder and copiesReady have to be in the setup before make() runs, while
        // onChainReady is a member of the built object and can only be set after it.
        setup.dataFolder = home.dataFolder();
        ASSERT_TRUE (setup.dataFolder.createDirectory());
        // Assigned, not appended: ready holds the last hand-over alone, which tests compare with
        // the entry's full list of loaded copies. The announcements below add up instead, so their
        // number can be counted.
        setup.copiesReady = [this] (const auto& copies) { ready = copies; };
        make();
        chains->onChainReady = [this] (const TrackRef& ref) { announced.push_back (ref); };
    }

    std::vector<std::shared_ptr<MonitorSlot>> ready;
    std::vector<TrackRef> announced;

    // Lists the names in the order of the entries, whatever their state, so comparisons check
    // order as well as presence.
    juce::StringArray entryNames() const
    {
        juce::StringArray names;

        for (const auto& entry : chains->getEntries())
            names.add (entry->ref.name);

        return names;
    }
};
} // namespace

// Closing --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, UnarmedPlugInCopiesCloseUnlessTheyPlayAndTheirChoicesAreKept)
{
    std::shared_ptr<MonitorSlot> playing;
    // The pointer is captured by reference because the slot it should name doesn't exist yet; it
    // is filled in after the chains are put.
    setup.slotIsPlaying = [&playing] (const MonitorSlot* slot) { return slot == playing.get(); };
    make();
    test::CapturedLog log;

    auto& bass = put (track ("Bass", 0), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    bass.rows[0].switchedHere = true;
    bass.fileTime = juce::Time (2026, 1, 1, 0, 0);
    auto& lead = put (track ("Lead", 1), {device ("Delay")}, {rowWith ("Delay", pluginCopy())});
    playing = lead.rows[0].slot;
    put (track ("Pad", 2), {device ("Eq", kindDawDevice)}, {rowWith ("Eq", ownCopy())});
    auto& reverb = put (returnTrack ("Verb", 0), {device ("Room")}, {rowWith ("Room", pluginCopy())});
    (void)reverb;
    // A track with only an own effect goes when it feeds a Return that holds plug-ins.
    auto& keys = put (track ("Keys", 3), {device ("Eq", kindDawDevice)}, {rowWith ("Eq", ownCopy())});
    // Written straight to the entry, so no syncing of Returns runs here and Verb stays exactly as
    // it was put.
    keys.sends = {sendTo ("Verb", 0, -12.0)};
    put (track ("Kept", 4), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    chains->setKeptTracks ({track ("Kept", 4)});

    // The shared pointer is taken before the close, since the bass entry, and the reference to it,
    // are gone afterwards.
    const auto bassCopy = bass.rows[0].slot;
    // The two counted are Bass, for its plug-in, and Keys, for its send to Verb. Verb goes as
    // well, but a Return is neither counted nor named in the log. Lead stays because its copy
    // plays, Pad because it has an own effect and no such send, and Kept because it is in the kept
    // list.
    EXPECT_EQ (chains->closeUnarmedCopies(), 2);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Lead", "Pad", "Kept"}));
    EXPECT_NE (std::find (gone.begin(), gone.end(), bassCopy), gone.end());
    EXPECT_TRUE (log.take().contains ("HALVERIN: closed the plug-ins kept for Bass, Keys (nothing armed); they load "
                                      "again when the track is armed"));

    // Only the row with a choice made here leaves a record.
    const auto& kept = chains->closedCopyStateRecords();
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].ref.name, "Bass");
    // The save time travels with the record, because the way a choice finds its row again later
    // depends on whether the file has been saved since.
    EXPECT_EQ (kept[0].fileTime, juce::Time (2026, 1, 1, 0, 0));
    ASSERT_EQ (kept[0].rows.count (0), 1u);
    EXPECT_EQ (kept[0].rows.at (0).switchedHere, std::optional<bool> (true));
}

// Closing a track's copies runs plug-ins' code (their windows close), which may run a message
// loop of its own in which a posted call closes tracks: the same one again, or another. Each
// track closes once, and the one asked for is the one that goes.
TEST_F (TrackChainsClosingTest, ATrackClosedWhileAnotherOnesCopiesCloseGoesAndOnlyIt)
{
    struct Case
    {
        const char* name;
        const char* closing;
        const char* meanwhile; // closed while the first one's copies go
        bool closeUnarmed;     // the first one closes as nothing is armed
        juce::StringArray left;
    };

    // With Bass, Lead and Pad at places 0, 1 and 2, closing Lead while Bass goes moves Lead to
    // place 0. A place remembered from before would then hit Pad, so the track to remove has to be
    // looked up again after the callbacks.
    const std::vector<Case> cases{
        {"an earlier track meanwhile", "Lead", "Bass", false, {"Pad"}},
        {"the same track again", "Lead", "Lead", false, {"Bass", "Pad"}},
        {"the earlier one as nothing is armed", "Pad", "Bass", true, {"Lead"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gone.clear();
        make();
        // Holds the copies alive past their tracks. A freed slot's address could be used again by
        // a later one, which would make the pointer counts below meaningless.
        std::map<juce::String, std::shared_ptr<MonitorSlot>> copies;
        int index = 0;

        for (const auto* name : {"Bass", "Lead", "Pad"})
        {
            auto& entry = put (track (name, index++), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
            copies[name] = entry.rows[0].slot;
        }

        if (c.closeUnarmed)
            chains->setKeptTracks ({track ("Lead", 1)});

        // The ref needs the same index the track was put with, so it is worked out from the name:
        // Bass 0, Lead 1, Pad 2.
        const auto meanwhile = track (c.meanwhile, juce::StringArray ({"Bass", "Lead", "Pad"}).indexOf (c.meanwhile));
        bool once = true;
        chains->onCopiesGone = [this, &once, meanwhile] (const auto& closed)
        {
            gone.insert (gone.end(), closed.begin(), closed.end());

            // Clears the flag before the nested close, since that close can report copies through
            // this same callback. Setting it afterwards would let the callback start another close
            // from inside the first.
            if (std::exchange (once, false))
                chains->closeTrack (meanwhile);
        };

        if (c.closeUnarmed)
            chains->closeUnarmedCopies();
        else
            chains->closeTrack (track (c.closing, 1));

        EXPECT_EQ (entryNames(), c.left);

        for (const auto* name : {c.closing, c.meanwhile})
            EXPECT_EQ (std::count (gone.begin(), gone.end(), copies[name]), 1)
                << name << "'s copy left the engine once";

        // Closing the same track again must report its one copy once; two different tracks give
        // two.
        EXPECT_EQ (gone.size(), juce::String (c.closing) == c.meanwhile ? 1u : 2u);
    }
}

// Closing an unarmed track's copies runs their code, whose own message loop may change what the
// walk noted: a Return that lost its plug-ins holds no own-effect track back any more, and a
// track that got plug-ins meanwhile closes in the same call.
TEST_F (TrackChainsClosingTest, ClosingUnarmedCopiesLooksAgainAfterEachClose)
{
    struct Case
    {
        const char* name;
        bool returnCloses; // else a track with a plug-in copy arrives
        int closed;
        juce::StringArray left;
    };

    // When the Return closes along with Pad, Keys no longer feeds any plug-in and stays, so the
    // count is 1. When Late arrives instead, Keys, Pad and Late all close, which makes 3; Verb
    // leaves with its last sender and isn't counted. Both results need the entries looked at again
    // after each close.
    const std::vector<Case> cases{
        {"the Return closes meanwhile", true, 1, {"Keys"}},
        {"an unarmed track with a plug-in arrives meanwhile", false, 3, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gone.clear();
        make();
        auto& keys = put (track ("Keys", 0), {device ("Eq", kindDawDevice)}, {rowWith ("Eq", ownCopy())});
        keys.sends = {sendTo ("Verb", 0, -12.0)};
        put (returnTrack ("Verb", 0), {device ("Room")}, {rowWith ("Room", pluginCopy())});
        const auto pad = put (track ("Pad", 1), {device ("Comp")}, {rowWith ("Comp", pluginCopy())}).rows[0].slot;

        chains->onCopiesGone = [&, this] (const auto& closed)
        {
            gone.insert (gone.end(), closed.begin(), closed.end());

            // The empty check has to come first, as front() on an empty vector is undefined. The
            // change is tied to Pad's copy, so it happens once, when that track closes, and not
            // for the copies of the others.
            if (closed.empty() || closed.front() != pad)
                return;

            if (c.returnCloses)
                chains->closeTrack (returnTrack ("Verb", 0));
            else
                put (track ("Late", 2), {device ("Delay")}, {rowWith ("Delay", pluginCopy())});
        };

        EXPECT_EQ (chains->closeUnarmedCopies(), c.closed);

        juce::StringArray left;

        // Counts loaded entries alone, so one that is present in another state doesn't appear in
        // the list.
        for (const auto& entry : chains->getEntries())
            if (entry->state == TrackChainEntry::loaded)
                left.add (entry->ref.name);

        EXPECT_EQ (left, c.left);
    }
}

// A track asked for again while its own copies close (their windows run their code, in whose
// message loop the track is armed or opened again) opens afresh once the close is over; closed
// again after that ask, or no longer kept by then, it stays closed.
TEST_F (TrackChainsClosingTest, ATrackAskedForAgainWhileItsCopiesCloseOpensOnceTheyAreGone)
{
    struct Case
    {
        const char* name;
        bool force;
        bool closedAfter;   // closed again after the ask, in the same loop
        bool keptAfterward; // still kept once the close is over
        bool opens;
    };

    // The second and fourth cases both end with the track not kept, yet differ. An unforced ask,
    // as on selecting a track, doesn't need the track to be kept and opens it; a forced one, as on
    // arming, is dropped if the track isn't kept any more when the close is over.
    const std::vector<Case> cases{
        {"armed again", true, false, true, true},
        {"selected again", false, false, false, true},
        {"armed again, then closed again", true, true, true, false},
        {"armed again, then disarmed", true, false, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        gone.clear();
        make();
        const auto lead = track ("Lead", 0);
        const auto copy = put (lead, {device ("Comp")}, {rowWith ("Comp", pluginCopy())}).rows[0].slot;

        bool once = true;
        chains->onCopiesGone = [this, &once, &c, lead] (const auto& closed)
        {
            gone.insert (gone.end(), closed.begin(), closed.end());

            // The closes made inside this callback may report again, so the sequence of ask, close
            // and disarm runs for the first report alone.
            if (!std::exchange (once, false))
                return;

            // A forced ask goes with the track being kept, as when it is armed. The keep is set
            // before the ask, and the last case takes it away again after it.
            if (c.force)
                chains->setKeptTracks ({lead});

            chains->ensureEntry (lead, c.force);

            if (c.closedAfter)
                chains->closeTrack (lead);

            if (!c.keptAfterward)
                chains->setKeptTracks ({});
        };

        chains->closeTrack (lead);
        EXPECT_EQ (std::count (gone.begin(), gone.end(), copy), 1) << "its copy left the engine once";
        // Reopening must not happen inside closeTrack: right after it the entry is gone in all
        // four cases, and the wanted one comes back later through the message loop.
        EXPECT_EQ (chains->findEntry (lead), nullptr) << "the closing entry went";

        // The ask was posted as the close ended, so it has run before a call posted now.
        auto after = std::make_shared<bool> (false);
        // The flag is shared and captured by value, so the posted call stays valid even if the
        // wait gives up and the test leaves before it runs.
        juce::MessageManager::callAsync ([after] { *after = true; });
        ASSERT_TRUE (test::runMessageLoopUntil ([after] { return *after; }));
        EXPECT_EQ (chains->findEntry (lead) != nullptr, c.opens);

        // Ends the object while the flag and the case that its callback refers to are still alive.
        chains.reset();
    }
}

TEST_F (TrackChainsClosingTest, TheThirtyThirdClosedTrackPushesTheOldestRecordOut)
{
    make();

    // Tracks 0 to 32 close one by one and the list holds 32 records, so the last close pushes out
    // Track 0. What remains runs from Track 1 at the front to Track 32 at the back.
    for (int i = 0; i < 33; ++i)
    {
        auto& entry = put (track ("Track " + juce::String (i), i), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
        // Without a choice made on the row its close would leave no record, and the limit would
        // never be reached.
        entry.rows[0].keepOn = true;
        ASSERT_EQ (chains->closeUnarmedCopies(), 1);
    }

    const auto& kept = chains->closedCopyStateRecords();
    ASSERT_EQ (kept.size(), 32u);
    EXPECT_EQ (kept.front().ref.name, "Track 1");
    EXPECT_EQ (kept.back().ref.name, "Track 32");
}

TEST_F (TrackChainsClosingTest, ClosingByIdByProjectAndWithoutAProject)
{
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) { return ChainOrigin{ChainOrigin::dry, {}, {}}; };
    const juce::File other = home.home().getChildFile ("Other.als");

    struct Case
    {
        const char* name;
        std::function<void (TrackChains&)> act;
        juce::StringArray left;
    };

    // The empty id in the first list must not match the tracks that have no id, so B alone goes.
    // Keeping one project drops Loose and Other but spares the preset edit and the kept track,
    // though neither has a project file. The third case closes Loose alone, since Other does
    // belong to a project. The last one spares nothing but the preset edit, not even a kept track.
    const std::vector<Case> cases{
        {"by id ignores entries without one",
         [] (TrackChains& c) {
             c.closeTracksById ({"", "id-b"});
         },
         {"A", "Loose", "Edit", "Kept loose", "Other"}},
        {"keep only the project",
         [this] (TrackChains& c) { c.keepOnlyProject (project); },
         {"A", "B", "Edit", "Kept loose"}},
        {"unkept without a project",
         [] (TrackChains& c) { EXPECT_TRUE (c.closeUnkeptWithoutProject()); },
         {"A", "B", "Edit", "Kept loose", "Other"}},
        {"all but preset edits", [] (TrackChains& c) { c.closeAllButPresetEdits(); }, {"Edit"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        put (track ("A", 0), {}, {});
        put (track ("B", 1, "id-b"), {}, {});
        put (track ("Loose", 2, {}, juce::File()), {}, {});
        put (track ("Edit", -1, "preset-edit:Warm", juce::File()), {}, {});
        put (track ("Kept loose", 3, {}, juce::File()), {}, {});
        put (track ("Other", 0, {}, other), {}, {});
        // Built with the same name, index and empty file as the entry, so that it names Kept loose
        // and not Loose, which has no project either.
        chains->setKeptTracks ({track ("Kept loose", 3, {}, juce::File())});
        c.act (*chains);
        EXPECT_EQ (entryNames(), c.left);
    }
}

TEST_F (TrackChainsClosingTest, ClosingATrackClosesTheReturnOnlyItSentTo)
{
    make();
    auto& lead = put (track ("Lead", 0), {}, {});
    lead.sends = {sendTo ("Verb", 0, -6.0)};
    // The send was written to the entry by hand, so the Return's entry appears once this sync
    // looks at the sends. Closing the one sender must then take it away without a further call.
    chains->syncReturnEntries();
    ASSERT_NE (chains->findEntry (returnTrack ("Verb", 0)), nullptr);

    chains->closeTrack (track ("Lead", 0));
    EXPECT_TRUE (chains->getEntries().empty());
}

// Sends ----------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, SendLevelsAreTakenByTargetName)
{
    struct Case
    {
        const char* name;
        TrackSend mine, theirs;
        bool changed;
        double level;
    };

    // Equal names match after trimming, even with indices 0 and 5. With an empty name on one side
    // the index decides, here 2 and 2. A difference of 0.0000005 dB counts as no change and leaves
    // the old level in place. If both name and index differ, nothing is taken.
    const std::vector<Case> cases{
        {"names trimmed", sendTo ("FX 1 ", 0, -10.0), sendTo (" FX 1", 5, -3.0), true, -3.0},
        {"tiny change is none", sendTo ("FX 1", 0, -10.0), sendTo ("FX 1", 0, -10.0000005), false, -10.0},
        {"by id when a name is empty", sendTo ("", 2, -10.0), sendTo ("Delay", 2, -4.0), true, -4.0},
        {"other name and id", sendTo ("FX 1", 0, -10.0), sendTo ("FX 2", 1, -4.0), false, -10.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The list is updated in place, so the test looks at both the returned flag and the level
        // left in it.
        std::vector<TrackSend> mine{c.mine};
        EXPECT_EQ (TrackChains::updateSendLevels (mine, {c.theirs}), c.changed);
        EXPECT_DOUBLE_EQ (mine[0].levelDb, c.level);
    }
}

TEST_F (TrackChainsClosingTest, OnlyASendAboveMinusOneHundredDecibelsMakesAReturnEntry)
{
    // A level no reader could make sense of counts as silent.
    const auto unknown = std::numeric_limits<double>::quiet_NaN();

    // The limit itself is silent: -100.0 makes no entry, -99.9 does.
    for (const auto& [level, wanted] :
         std::vector<std::pair<double, bool>>{{-100.0, false}, {-99.9, true}, {unknown, false}})
    {
        SCOPED_TRACE (level);
        make();
        put (track ("Lead", 0), {}, {});
        chains->setTrackSends (track ("Lead", 0), {sendTo ("Verb", 0, level)});
        EXPECT_EQ (chains->findEntry (returnTrack ("Verb", 0)) != nullptr, wanted);
        // A Return's own sends are never taken.
        chains->setTrackSends (returnTrack ("Verb", 0), {sendTo ("Lead", 0, 0.0)});
    }
}

// Latency --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, CopiesTooSlowForMonitoringAreBypassedUnlessInstrumentOrKeptOn)
{
    double rate = 48000.0;
    // Reads the local variable on each call, so the test can set the rate to 0 later without
    // building a new object.
    setup.sampleRate = [&rate] { return rate; };
    make();

    // 149 samples at 48 kHz is 3.1 ms.
    auto& entry = put (
        track ("Lead", 0), {device ("Slow"), device ("Synth"), device ("Kept")},
        {rowWith ("Slow", pluginCopy (149)), rowWith ("Synth", pluginCopy (149)), rowWith ("Kept", pluginCopy (149))});
    // All three copies have the same latency, so the role here and keepOn on the next row are what
    // set the outcomes apart: an instrument isn't marked at all, and a row kept on goes on
    // playing.
    entry.rows[1].role = roleInstrument;
    entry.rows[2].keepOn = true;
    entry.returnStandIn = rowWith ("Stand-in", pluginCopy (480));

    chains->measureLatencies();
    // 149 / 48000 * 1000 = 3.104 ms, just over what is accepted for monitoring.
    EXPECT_NEAR (entry.rows[0].latencyMs, 3.104, 0.001);
    EXPECT_TRUE (entry.rows[0].latencyBypass);
    EXPECT_TRUE (entry.rows[0].slot->isOff());
    EXPECT_FALSE (entry.rows[1].latencyBypass);
    EXPECT_FALSE (entry.rows[1].slot->isOff());
    EXPECT_FALSE (entry.rows[2].slot->isOff());
    // The stand-in is marked but plays.
    EXPECT_TRUE (entry.returnStandIn->latencyBypass);
    EXPECT_FALSE (entry.returnStandIn->slot->isOff());

    // Keeping the row on takes effect at once, with no new measurement: the copy plays again as
    // soon as the call returns.
    chains->setRowKeepOn (entry, 0, true);
    EXPECT_FALSE (entry.rows[0].slot->isOff());
    // The entry has three rows, so index 7 must be ignored rather than read past the end.
    chains->setRowKeepOn (entry, 7, true);

    // A rate of 0 leaves everything as it was.
    rate = 0.0;
    // A value no measurement here would give. If it survives the call, the latency was not
    // recomputed; with a rate of 0 the division would have no usable result.
    entry.rows[0].latencyMs = 99.0;
    chains->measureLatencies();
    EXPECT_EQ (entry.rows[0].latencyMs, 99.0);
}

// Returns --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, WhatAReturnPlays)
{
    make();

    struct Case
    {
        const char* name;
        std::function<void (TrackChainEntry&)> shape;
        int mode;
        juce::StringArray playing, notPlaying;
        size_t copies;
    };

    // A plug-in that failed to load is a row without a slot.
    const auto failed = [] (ChainRow& row) { row.slot.reset(); };
    const auto compressor = [] (ChainRow& row)
    {
        row.reverbOrDelayKnown = true;
        row.reverbOrDelay = false;
    };

    // Whether a partly loaded Return plays depends on what is left. If the one remaining device is
    // known to be no reverb or delay, the mode is 0 and no copy is handed out. If its kind isn't
    // known, the loaded ones play, and B is named as missing. A complete chain plays without that
    // question.
    const std::vector<Case> cases{
        {"all three load", [] (TrackChainEntry&) {}, 1, {"A", "B", "C"}, {}, 3},
        {"a compressor with a failed one",
         [&] (TrackChainEntry& e)
         {
             failed (e.rows[1]);
             failed (e.rows[2]);
             e.rows[2].leftOut = true;
             compressor (e.rows[0]);
         },
         0,
         {"A"},
         {},
         0},
        {"an unknown category plays in part",
         [&] (TrackChainEntry& e) { failed (e.rows[1]); },
         1,
         {"A", "C"},
         {"B"},
         2},
        {"switched off", [] (TrackChainEntry& e) { e.returnSwitchedOff = true; }, 0, {"A", "B", "C"}, {}, 0},
        {"a stand-in plays alone",
         [] (TrackChainEntry& e) { e.returnStandIn = rowWith ("Hall", pluginCopy()); },
         2,
         {"Hall"},
         {},
         1},
        {"a stand-in switched off",
         [] (TrackChainEntry& e)
         {
             e.returnStandIn = rowWith ("Hall", pluginCopy());
             e.returnSwitchedOff = true;
         },
         0,
         {"Hall"},
         {},
         0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The same Return is put anew for each case on one TrackChains, so a new chain must clear
        // what the last case left. The fourth case switches the Return off, and the fifth expects
        // mode 2 although nothing switches it on again.
        auto& entry = put (returnTrack ("Verb", 0), {device ("A"), device ("B"), device ("C")},
                           {rowWith ("A", pluginCopy()), rowWith ("B", pluginCopy()), rowWith ("C", pluginCopy())});
        c.shape (entry);
        const auto plan = chains->returnPlan (entry);
        EXPECT_EQ (plan.mode, c.mode);
        EXPECT_EQ (plan.playing, c.playing);
        EXPECT_EQ (plan.notPlaying, c.notPlaying);
        EXPECT_EQ (chains->copiesOfReturn (entry).size(), c.copies);
    }
}

// Saved names of tracks ------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, ASavedTrackNameNeedsTheLoadedChainsOfTheListedProjectsToAgree)
{
    const juce::File other = home.home().getChildFile ("Other Project/Other.song");

    // The shown name is the one the track is asked for by, the saved one is the name in the chain
    // that was read. The two flags put the entry in the other project or mark its chain as a
    // preset's.
    struct Saved
    {
        juce::String shown, saved;
        bool inOther = false;
        bool preset = false;
    };

    struct Case
    {
        const char* what;
        std::vector<Saved> entries;
        juce::String asked;
        bool bothFiles;
        juce::String expected;
    };

    // The answer is empty unless the loaded chains agree. A chain from a file that isn't listed
    // has no say, so a disagreement there does no harm, but such a chain can't supply the name
    // either. An empty saved name neither agrees nor disagrees, and blanks around a saved name are
    // trimmed.
    const std::vector<Case> cases{
        {"one file", {{"Lead Vo", "Lead Vocal Take"}}, "Lead Vo", false, "Lead Vocal Take"},
        {"blanks around the saved name", {{"Lead Vo", "  Lead Vocal Take "}}, "Lead Vo", false, "Lead Vocal Take"},
        {"two files agreeing", {{"Lead Vo", "Lead Vocal Take"}, {"Lead Vo", "Lead Vocal Take", true}}, "Lead Vo", true,
         "Lead Vocal Take"},
        {"two files disagreeing", {{"Lead Vo", "Lead Vocal Take"}, {"Lead Vo", "Lead Voice", true}}, "Lead Vo", true, ""},
        {"a disagreeing file that isn't listed", {{"Lead Vo", "Lead Vocal Take"}, {"Lead Vo", "Lead Voice", true}},
         "Lead Vo", false, "Lead Vocal Take"},
        {"a track read from another file", {{"Lead Vo", "Lead Voice", true}}, "Lead Vo", false, ""},
        {"an empty name", {{"", "Lead Vocal Take"}}, "", true, ""},
        {"another shown name", {{"Lead Vo", "Lead Vocal Take"}}, "Lead", true, ""},
        {"a chain without a saved name is skipped", {{"Lead Vo", ""}, {"Lead Vo", "Lead Vocal Take", true}}, "Lead Vo",
         true, "Lead Vocal Take"},
        {"a preset's chain says nothing of the track", {{"Lead Vo", "Warm Vocal", false, true}}, "Lead Vo", true, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        make();
        int index = 0;

        for (const auto& saved : c.entries)
        {
            // The index goes up with each entry, so two tracks shown under the same name stay two
            // entries and can disagree.
            const auto ref = track (saved.shown, index++, {}, saved.inOther ? other : project);
            TrackChain chain;
            chain.name = saved.saved;
            chains->putReadChain (ref, chain, {}, true);

            // A chain taken from a preset carries the preset's name, so it must not pass for the
            // name of the track.
            if (saved.preset)
                chains->entryFor (ref)->origin = ChainOrigin{ChainOrigin::byName, "Warm Vocal", "Warm Vocal"};
        }

        juce::Array<juce::File> files{project};
        if (c.bothFiles)
            files.add (other);

        EXPECT_EQ (chains->savedTrackName (c.asked, files), c.expected);
    }
}

// Rechecking -----------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, RecheckingFollowsTheChainSource)
{
    make();
    // Without a chainOrigin in the setup there is no source that could have changed, so the
    // recheck leaves a track that can't be copied as it is.
    auto& plain = put (track ("Lead", 0), {}, {});
    plain.state = TrackChainEntry::cannotCopy;
    chains->recheckChains();
    EXPECT_EQ (plain.state, TrackChainEntry::cannotCopy);

    ChainOrigin origin{ChainOrigin::byName, "Warm", "Warm Vocal"};
    // Returns the local origin by reference capture, so changing that variable is enough for the
    // next recheck to see another source.
    setup.chainOrigin = [&origin] (const TrackRef&, std::optional<int>) { return origin; };
    make();
    auto& stuck = put (track ("Lead", 0), {}, {});
    stuck.state = TrackChainEntry::cannotCopy;
    stuck.message = "No Set";
    auto& loaded = put (track ("Bass", 1), {}, {});
    loaded.origin = origin;
    // A new preset name alone is taken over into the entry and asks for no reread. The change of
    // stem further down points to another chain, and that one does.
    origin.presetName = "Warmer";

    chains->recheckChains();
    // Says that the track left its stuck state, not which state came next, since a retry may
    // already be on its way.
    EXPECT_NE (stuck.state, TrackChainEntry::cannotCopy);
    EXPECT_TRUE (stuck.message.isEmpty());
    EXPECT_EQ (loaded.origin.presetName, "Warmer");
    EXPECT_FALSE (loaded.rereadWanted);

    origin.presetStem = "Cold";
    chains->recheckChains();
    // Both outcomes are accepted: the reread may still be waiting, or a job may have begun within
    // the recheck.
    EXPECT_TRUE (loaded.rereadWanted || chains->currentJob() != nullptr);
}

// The user's edits -----------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, AtMostFourPlugInsAreAddedAndARemovedOneFreesItsPlace)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    make();
    auto& entry = put (track ("Lead", 0), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    juce::String message;

    // Added rows are limited to four, apart from the track's own devices, so the entry ends with 1
    // + 4 = 5 rows and the fifth attempt is refused without touching them.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (chains->addOwnEffect (track ("Lead", 0), "reverb", message)) << message;

    EXPECT_FALSE (chains->addOwnEffect (track ("Lead", 0), "reverb", message));
    EXPECT_TRUE (message.startsWith ("HALVERIN adds four of your plug-ins to a track at most, so ")) << message;
    EXPECT_TRUE (message.endsWith (" wasn't added to Lead. Remove one of them first.")) << message;
    ASSERT_EQ (entry.rows.size(), 5u);

    // The third moves up and keeps its key; the next one takes the number after the highest.
    const auto third = entry.rows[3].addedKey;
    chains->removeAddedPlugin (track ("Lead", 0), 2);
    ASSERT_EQ (entry.rows.size(), 4u);
    EXPECT_EQ (entry.rows[2].addedKey, third);
    // The numbers left are 1, 3 and 4. Counting the rows would give 4 for the next one, which is
    // taken, and reusing the free 2 would revive a removed plug-in's key. One past the highest
    // gives 5.
    ASSERT_TRUE (chains->addOwnEffect (track ("Lead", 0), "delay", message)) << message;
    EXPECT_TRUE (entry.rows.back().addedKey.endsWith ("|+added#5")) << entry.rows.back().addedKey;

    // A track that isn't loaded takes none.
    EXPECT_FALSE (chains->addOwnEffect (track ("Bass", 1), "delay", message));
    EXPECT_EQ (message.upToFirstOccurrenceOf (",", false, false), "Bass isn't ready yet");
}

TEST_F (TrackChainsClosingTest, OnlyDevicesOfATracksOwnChainThatCanPlayAreReplaceable)
{
    make();
    auto midiEffect = device ("Arp");
    midiEffect.role = roleBeforeInstrument;
    auto rack = device ("Rack", kindRack);
    auto instrumentRack = device ("Keys Rack", kindRack);
    instrumentRack.role = roleInstrument;
    auto& entry = put (track ("Lead", 0), {device ("Comp"), midiEffect, rack, instrumentRack, device ("Quorlin Link")},
                       {rowWith ("Comp", pluginCopy()), rowWith ("Arp", {}), rowWith ("Rack", {}),
                        rowWith ("Keys Rack", {}), rowWith ("Quorlin Link", {})});
    // rowWith() doesn't copy the device's kind to the row, so the racks are marked on both sides.
    entry.rows[2].kind = kindRack;
    entry.rows[3].kind = kindRack;

    // Row 0 is an ordinary plug-in. Row 1 runs before the instrument and row 2 is a plain rack, so
    // neither can be replaced, while the rack in row 3 can because it is the instrument. Row 4 is
    // refused although it is a plug-in like row 0, and row 5 is past the end and must answer
    // false.
    EXPECT_TRUE (entry.canReplaceRow (0));
    EXPECT_FALSE (entry.canReplaceRow (1));
    EXPECT_FALSE (entry.canReplaceRow (2));
    EXPECT_TRUE (entry.canReplaceRow (3));
    EXPECT_FALSE (entry.canReplaceRow (4));
    EXPECT_FALSE (entry.canReplaceRow (5));

    InstalledVst3Class verb;
    verb.name = "Verb";
    juce::String message;
    // The refusal names both plug-ins and says that the old one plays on, so the user knows
    // nothing was lost.
    EXPECT_FALSE (chains->replaceDevice (track ("Lead", 0), 1, verb, message));
    EXPECT_EQ (message, "Lead isn't ready yet, so Verb didn't replace Arp. Arp plays as it did. Press Replace on its "
                        "row to try again.");
}

namespace
{
// The test plug-in as the installed index lists it.
InstalledVst3Class testGainClass()
{
    // The given folder is where the module's binary lies, two levels inside the bundle, and the
    // class list is asked for with the bundle itself.
    const auto bundle = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    EXPECT_TRUE (listModuleClasses (bundle, classes, error)) << error;
    // A function that returns a value can't use ASSERT, so a failed listing carries on to this
    // line. The check keeps front() away from an empty vector and gives an empty class back.
    return classes.empty() ? InstalledVst3Class{} : classes.front();
}

ChainRow ownEffectRowOf (const TrackChain& chain, int index)
{
    ChainRow row;
    // Sets the row up to play an own effect for the device at the index, so the chain must hold
    // that device before this is called. The names and the key are filled in afterwards, in the
    // same form rowWith() uses.
    row.playOwnEffect (chain, index, "Live", standInForWord ("compressor"), false);
    row.deviceName = chain.devices[(size_t)index].name;
    row.rowKey = "key|" + chain.devices[(size_t)index].name;
    return row;
}
} // namespace

TEST_F (TrackChainsClosingTest, AReplacementPlaysInTheRowsPlaceUntilItIsTakenAway)
{
    makeStoring();

    const auto lead = track ("Lead", 0);
    TrackChain chain;
    chain.name = "Lead";
    chain.devices = {device ("Glue", kindDawDevice), device ("Comp")};
    // The chain is built by hand and not through put(), because the first row is made from the
    // chain's own device.
    chains->putReadChain (lead, chain, {ownEffectRowOf (chain, 0), rowWith ("Comp", pluginCopy())}, true);
    auto& entry = *chains->entryFor (lead);
    // Both originals are held here, so the test can tell that the very same objects come back
    // later and not fresh ones.
    const auto ownEffect = entry.rows[0].ownEffect;
    const auto comp = entry.rows[1].slot;
    // Switched off before it is replaced: the replacement must start switched on, and the old copy
    // must come back switched off.
    entry.rows[1].switchedOff = true;
    const auto gain = testGainClass();
    juce::String message;

    // A stock device's own effect steps aside; no copy leaves the engine for it.
    ASSERT_TRUE (chains->replaceDevice (lead, 0, gain, message)) << message;
    EXPECT_TRUE (message.isEmpty());
    EXPECT_TRUE (gone.empty());
    EXPECT_NE (entry.rows[0].slot, ownEffect);
    EXPECT_EQ (entry.rows[0].standInName, "Halverin Test Gain");
    EXPECT_EQ (entry.rows[0].standInKey, chainRowKey (entry.chain, 0));
    EXPECT_EQ (ready, entry.loadedCopies());
    EXPECT_EQ (announced.size(), 1u);
    // Loaded from disk and not from the object's table, which shows that the replacement was
    // written at once.
    const auto stored = findStandIn (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project,
                                     chainRowKey (entry.chain, 0));
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->label, "Lead / Glue");

    // A plug-in's own copy is handed over to leave the engine, and kept aside.
    ASSERT_TRUE (chains->replaceDevice (lead, 1, gain, message)) << message;
    // Exactly one copy leaves, though both rows were replaced by now: the own effect in row 0 was
    // never handed over.
    EXPECT_EQ (gone, std::vector<std::shared_ptr<MonitorSlot>>{comp});
    // The copy has left the engine but is kept in the row, so taking the replacement away needs no
    // new load.
    EXPECT_EQ (entry.rows[1].savedSlot, comp);
    EXPECT_FALSE (entry.rows[1].switchedOff);

    // Taken away, each row plays its own again: the own effect, and the kept copy as it was.
    gone.clear();
    const auto standIn = entry.rows[0].slot;
    chains->removeReplacement (lead, 0);
    EXPECT_EQ (gone, std::vector<std::shared_ptr<MonitorSlot>>{standIn});
    EXPECT_EQ (entry.rows[0].slot, ownEffect);
    EXPECT_TRUE (entry.rows[0].standInName.isEmpty());
    EXPECT_EQ (entry.rows[0].loadWords.status, "Loaded");
    chains->removeReplacement (lead, 1);
    EXPECT_EQ (entry.rows[1].slot, comp);
    EXPECT_TRUE (entry.rows[1].switchedOff);
    EXPECT_TRUE (comp->isOff());
    // Four announcements: one for each of the two replacements and one for each of the two
    // removals.
    EXPECT_EQ (announced.size(), 4u);
    EXPECT_TRUE (
        standInKeys (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project).isEmpty());

    // A plug-in that does not open changes nothing.
    auto missing = gain;
    // The class stays valid and only its module path leads nowhere, so the failure comes from
    // opening the plug-in. The row's slot is compared afterwards, since the old effect must not
    // have been put aside before the new one opened.
    missing.module = home.home().getChildFile ("Missing.vst3").getFullPathName();
    EXPECT_FALSE (chains->replaceDevice (lead, 0, missing, message));
    EXPECT_EQ (message, "Halverin Test Gain didn't open in HALVERIN, so Glue plays as it did. Choose another plug-in.");
    EXPECT_EQ (entry.rows[0].slot, ownEffect);
}

TEST_F (TrackChainsClosingTest, AReturnsStandInPlaysAloneAndItsSwitchDecidesWhatItsHeavyRowsDo)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    setup.sampleRate = [] { return 48000.0; };
    make();
    const auto verb = returnTrack ("Verb", 0);
    // 480 samples at 48 kHz is 10 ms: too slow to monitor unless switched on by hand.
    auto& entry = put (verb, {device ("Hall"), device ("Plate")},
                       {rowWith ("Hall", pluginCopy (480)), rowWith ("Plate", pluginCopy())});
    chains->measureLatencies();
    ASSERT_TRUE (entry.rows[0].latencyBypass);

    // Switched off first, a heavy row stays bypassed.
    chains->setReturnSwitchedOff (verb, true);
    EXPECT_FALSE (entry.rows[0].keepOn);
    EXPECT_TRUE (entry.rows[0].slot->isOff());

    // Switching the Return on by hand counts as accepting its delay: the slow row is kept on and
    // plays. Plate is within the limit, so its keepOn stays false, as checked below.
    chains->setReturnSwitchedOff (verb, false);
    EXPECT_TRUE (entry.rows[0].keepOn);
    EXPECT_FALSE (entry.rows[0].slot->isOff());
    EXPECT_EQ (chains->returnPlan (entry).mode, 1);
    chains->setReturnSwitchedOff (verb, true);
    EXPECT_FALSE (entry.rows[1].keepOn);
    EXPECT_EQ (chains->returnPlan (entry).mode, 0);
    EXPECT_TRUE (chains->copiesOfReturn (entry).empty());

    juce::String message;
    ASSERT_TRUE (chains->putReturnStandIn (verb, testGainClass(), message)) << message;
    EXPECT_FALSE (entry.returnSwitchedOff);
    EXPECT_EQ (entry.returnStandInKey, trackChainKey (entry.chain));
    ASSERT_TRUE (entry.returnStandIn.has_value());
    const auto standIn = entry.returnStandIn->slot;
    EXPECT_EQ (chains->returnPlan (entry).mode, 2);
    EXPECT_EQ (chains->copiesOfReturn (entry), std::vector<std::shared_ptr<MonitorSlot>>{standIn});
    const auto table = loadStandInFile (home.dataFolder(), StandInTable::returnStandInsFileName);
    ASSERT_TRUE (findStandIn (table, project, entry.returnStandInKey).has_value());
    EXPECT_EQ (findStandIn (table, project, entry.returnStandInKey)->label, "Verb");

    chains->setReturnSwitchedOff (verb, true);
    EXPECT_EQ (chains->returnPlan (entry).mode, 0);
    EXPECT_FALSE (standIn->isOff());
    chains->setReturnSwitchedOff (verb, false);

    chains->removeReturnStandIn (verb);
    EXPECT_FALSE (entry.returnStandIn.has_value());
    EXPECT_EQ (gone, std::vector<std::shared_ptr<MonitorSlot>>{standIn});
    EXPECT_FALSE (findStandIn (loadStandInFile (home.dataFolder(), StandInTable::returnStandInsFileName), project,
                               trackChainKey (entry.chain))
                      .has_value());
    EXPECT_EQ (chains->returnPlan (entry).mode, 1);

    // A track that is no Return takes none.
    put (track ("Lead", 1), {}, {});
    EXPECT_FALSE (chains->putReturnStandIn (track ("Lead", 1), testGainClass(), message));
    EXPECT_EQ (message, "Lead isn't ready yet, so Halverin Test Gain wasn't added to it. Lead plays as it did. Press "
                        "Replace on its row to try again.");
}

TEST_F (TrackChainsClosingTest, AReturnWithOnlyAStandInHandsItsCopyOverWhenItCloses)
{
    // A Return whose chain has no device plays its stand-in alone: closing it must still take
    // that copy out of the engine first, whichever way the Return goes.
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());

    struct Case
    {
        const char* how;
        std::function<void (TrackChains&, const TrackRef& lead)> close;
    };

    // The file needn't exist; it serves as a project different from the fixture's.
    const juce::File otherProject ("/elsewhere/Other.als");
    const std::vector<Case> cases{
        {"its only sender closes", [] (TrackChains& c, const TrackRef& lead) { c.closeTrack (lead); }},
        {"another project opens", [otherProject] (TrackChains& c, const TrackRef&) { c.keepOnlyProject (otherProject); }},
        {"every chain closes", [] (TrackChains& c, const TrackRef&) { c.closeAllButPresetEdits(); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        gone.clear();
        make();
        const auto lead = track ("Lead", 0);
        const auto verb = returnTrack ("Verb", 0);
        auto& entry = put (verb, {}, {});
        auto& sender = put (lead, {}, {});
        // The Return needs a track that sends to it, or the sync on the next line would close it.
        // The check after the sync makes sure it is still the same entry that was put.
        sender.sends = {sendTo ("Verb", 0, -6.0)};
        chains->syncReturnEntries();
        ASSERT_EQ (chains->entryFor (verb), &entry);
        ASSERT_TRUE (entry.rows.empty());

        juce::String message;
        ASSERT_TRUE (chains->putReturnStandIn (verb, testGainClass(), message)) << message;
        const auto standIn = entry.returnStandIn->slot;
        ASSERT_NE (standIn, nullptr);

        c.close (*chains, lead);
        EXPECT_EQ (chains->findEntry (verb), nullptr);
        // Compares the whole list, so the copy must be handed over, once, and with nothing beside
        // it.
        EXPECT_EQ (gone, std::vector<std::shared_ptr<MonitorSlot>>{standIn});
        chains.reset();
    }
}

TEST_F (TrackChainsClosingTest, ReturnsFollowSendsThatChangeWhileAClosingReturnsCopyRuns)
{
    // A closing Return's copy runs plug-in code, which may run a message loop of its own in
    // which the link reports other sends: the Returns kept are those of the sends reported last.
    make();
    const auto lead = track ("Lead", 1);
    const auto echo = returnTrack ("Echo", 0);
    const auto verb = returnTrack ("Verb", 2);
    const auto delay = returnTrack ("Delay", 3);
    // The entries stand in the order Echo, Lead, Verb, so closing Echo moves the other two forward
    // while the Returns are being walked.
    put (echo, {device ("Tape")}, {rowWith ("Tape", pluginCopy())});
    put (lead, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    put (verb, {device ("Room")}, {rowWith ("Room", pluginCopy())});
    chains->setTrackSends (lead, {sendTo ("Echo", 0, -6.0), sendTo ("Verb", 2, -6.0)});
    ASSERT_TRUE (chains->findEntry (echo) != nullptr && chains->findEntry (verb) != nullptr);

    bool reported = false;
    chains->onCopiesGone = [&] (const auto& copies)
    {
        gone.insert (gone.end(), copies.begin(), copies.end());

        // Sets the flag before the nested call, which may close a Return and come back here; the
        // second time does nothing.
        if (!std::exchange (reported, true))
            chains->setTrackSends (lead, {sendTo ("Echo", 0, -6.0)});
    };

    // The new list names Delay alone, so Echo and Verb are both due to close. As the first copy
    // goes, the callback reports Echo as the one send. From then on Echo is wanted, Verb isn't,
    // and Delay must not be opened from the older list still being worked through.
    chains->setTrackSends (lead, {sendTo ("Delay", 3, -6.0)});
    ASSERT_TRUE (reported);
    EXPECT_EQ (chains->findEntry (verb), nullptr);
    EXPECT_NE (chains->findEntry (echo), nullptr) << "the track sends to it now";
    EXPECT_EQ (chains->findEntry (delay), nullptr) << "the track no longer sends to it";
}

TEST_F (TrackChainsClosingTest, AnEditedChainGoesToTheNextReloadWithTheKeysOfItsRows)
{
    make();
    const auto lead = track ("Lead", 0);
    auto& entry = put (lead, {device ("Comp"), device ("Delay")}, {});
    // A copy of the chain as read, against which the keys of the edited one are compared after the
    // edit has gone in.
    const auto own = entry.ownChain;
    ASSERT_TRUE (entry.canAddPlugin());

    auto added = device ("Verb");
    added.addedByUser = true;
    // The index -1 marks a device with no counterpart in the track's own chain, so its key can't
    // be taken from there.
    added.sourceIndex = -1;
    auto second = added;
    auto delay = device ("Delay");
    delay.sourceIndex = 1;

    // A device said to come from beyond the track's own chain refuses the whole chain.
    TrackChain wrong;
    wrong.devices = {delay};
    // The own chain has devices 0 and 1, so 2 is the first index out of range. One bad device
    // refuses the whole edit, and no pending chain may be left behind.
    wrong.devices[0].sourceIndex = 2;
    EXPECT_FALSE (chains->putEditedChain (lead, wrong));
    EXPECT_FALSE (entry.pendingChain.has_value());

    TrackChain edited;
    edited.name = "Lead";
    edited.devices = {delay, added, second};
    ASSERT_TRUE (chains->putEditedChain (lead, edited));
    const auto* job = chains->currentJob();
    ASSERT_NE (job, nullptr);
    EXPECT_TRUE (job->fromPending);
    ASSERT_EQ (job->chain.devices.size(), 3u);
    // Delay now stands first but came from place 1, so it keeps the key of row 1. What was stored
    // for that device is still found after the reorder.
    EXPECT_EQ (job->chain.devices[0].rowKey, chainRowKey (own, 1));
    // The same plug-in is added twice, so kind and plug-in key alone would give both rows one key.
    // The number at the end, 0 and then 1, keeps them apart.
    const auto stem = "added|" + plugInKindName (kindVst3) + ":" + pluginKeyOf (added) + "|";
    EXPECT_EQ (job->chain.devices[1].rowKey, stem + "0");
    EXPECT_EQ (job->chain.devices[2].rowKey, stem + "1");
}

TEST_F (TrackChainsClosingTest, KeptRowStatesGoBackByPlaceForTheSameSaveAndByKeyForANewerOne)
{
    const juce::Time saved (2026, 1, 1, 0, 0);
    const juce::Time newer (2026, 1, 2, 0, 0);

    struct Case
    {
        const char* name;
        bool closed; // kept as the copies closed, else while the rows were replaced
        juce::Time fileTime;
        bool swapped;
        bool applied;
    };

    // For the same save, a record of closed copies goes back by place, and a row that now holds
    // another device gets nothing. For a newer save the key decides, so a moved device still gets
    // its state. Rows that were merely replaced get theirs back for the same save, and a newer one
    // drops the record.
    const Case cases[] = {
        {"closed, same save, same places", true, saved, false, true},
        {"closed, same save, moved", true, saved, true, false},
        {"closed, newer save, moved", true, newer, true, true},
        {"replaced, same save", false, saved, false, true},
        {"replaced, newer save", false, newer, false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        const auto lead = track ("Lead", 0);
        auto& entry = put (lead, {device ("Comp"), device ("Delay")},
                           {rowWith ("Comp", pluginCopy()), rowWith ("Delay", pluginCopy())});
        entry.fileTime = saved;
        // The two choices are of different kinds and sit on different rows, so a state given to
        // the wrong row would show.
        entry.rows[0].switchedHere = true;
        entry.rows[1].keepOn = true;

        if (c.closed)
            chains->keepClosedCopyStates (entry);
        else
            chains->keepRowStates (entry, {});

        // New rows with new copies and nothing set on them, so a choice found afterwards can have
        // come from the record alone.
        std::vector<ChainRow> rows{rowWith ("Comp", pluginCopy()), rowWith ("Delay", pluginCopy())};

        if (c.swapped)
            std::swap (rows[0], rows[1]);

        entry.rows = std::move (rows);
        entry.fileTime = c.fileTime;

        if (c.closed)
            chains->applyClosedCopyStates (entry);
        else
            chains->applyKeptRowStates (entry, {}, true);

        // After the swap Comp stands at 1 and Delay at 0. The checks follow the device and not the
        // place.
        const auto comp = c.swapped ? 1 : 0;
        const auto delay = 1 - comp;
        EXPECT_EQ (entry.rows[(size_t)comp].switchedHere.has_value(), c.applied);
        // A choice given back must reach the copy as well as the row: switchedHere is true for
        // Comp, so its slot is off exactly when the record was applied.
        EXPECT_EQ (entry.rows[(size_t)comp].slot->isOff(), c.applied);
        EXPECT_EQ (entry.rows[(size_t)delay].keepOn, c.applied);
        // A record is used once, or dropped.
        EXPECT_TRUE (chains->closedCopyStateRecords().empty());
    }
}

// A plug-in the user adds or puts in a device's place is prepared before it is measured, which
// runs its code: a message loop of its own in which a posted call closes the track leaves the
// add or the replacement done, and the gone track untouched and never told ready.
TEST_F (TrackChainsClosingTest, ATrackClosedWhileAPlugInPutOnItIsPreparedIsLeftAlone)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    const auto lead = track ("Lead", 0);
    bool closing = false;
    // The hook goes into the setup before make(). It does nothing until the flag is raised, and it
    // lowers the flag before closing, so the close happens once, inside the call under test.
    setup.copiesReady = [this, &closing, lead] (const auto&)
    {
        if (std::exchange (closing, false))
            chains->closeTrack (lead);
    };

    for (const bool replacing : {false, true})
    {
        SCOPED_TRACE (replacing ? "a device replaced" : "a plug-in added");
        gone.clear();
        announced.clear();
        make();
        chains->onChainReady = [this] (const TrackRef& ref) { announced.push_back (ref); };
        put (lead, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});

        closing = true;
        juce::String message;
        // The call reports success although the track is gone when it returns, because the user's
        // change itself was carried out.
        EXPECT_TRUE (replacing ? chains->replaceDevice (lead, 0, testGainClass(), message)
                               : chains->addVst3Class (lead, testGainClass(), message))
            << message;
        EXPECT_FALSE (closing) << "the plug-in was prepared";
        EXPECT_EQ (chains->findEntry (lead), nullptr);
        EXPECT_TRUE (announced.empty()) << "a track that went is never told ready";
        // The two are the track's Comp and the plug-in just put on it. The new one must be handed
        // over too, even though its row was never announced.
        EXPECT_EQ (gone.size(), 2u) << "its copies left the engine";
        chains.reset();
    }
}

// A copy that leaves a row closes its window, which runs its code: a message loop of its own in
// which a posted call closes the track leaves the user's change made and stored, and the gone
// track untouched and never told ready.
TEST_F (TrackChainsClosingTest, ATrackClosedWhileACopyLeavesItsRowKeepsTheChangeMade)
{
    // In each case, before brings the track to its starting state, change is the edit during which
    // the track closes, and stored tells whether the table on the object agrees with that edit.
    // For a removal, that means the key is no longer there.
    struct Case
    {
        const char* name;
        bool isReturn;
        std::function<void (TrackChains&, const TrackRef&)> before, change;
        std::function<bool (const TrackChains&, const juce::String& rowKey)> stored;
    };

    juce::String message;
    const auto deviceKeyStored = [this] (const TrackChains& c, const juce::String& key)
    { return findStandIn (c.deviceStandInTable(), project, key).has_value(); };
    const auto returnKeyStored = [this] (const TrackChains& c, const juce::String& key)
    { return findStandIn (c.returnStandInTable(), project, key).has_value(); };

    const std::vector<Case> cases{
        {"a device replaced", false, nullptr,
         [&message] (TrackChains& c, const TrackRef& t) { EXPECT_TRUE (c.replaceDevice (t, 0, testGainClass(), message)); },
         deviceKeyStored},
        {"a replacement taken away", false,
         [&message] (TrackChains& c, const TrackRef& t) { ASSERT_TRUE (c.replaceDevice (t, 0, testGainClass(), message)); },
         [] (TrackChains& c, const TrackRef& t) { c.removeReplacement (t, 0); },
         [deviceKeyStored] (const TrackChains& c, const juce::String& key) { return !deviceKeyStored (c, key); }},
        {"an added plug-in removed", false,
         [&message] (TrackChains& c, const TrackRef& t) { ASSERT_TRUE (c.addVst3Class (t, testGainClass(), message)); },
         [] (TrackChains& c, const TrackRef& t) { c.removeAddedPlugin (t, 1); },
         [this] (const TrackChains& c, const juce::String& key)
         {
             // The key handed in is a row's key, and the part before its first bar is the track's.
             // Added plug-ins are filed under that part with "|+added#" and a number, so the test
             // looks for the prefix and needn't know which number was given.
             const auto keys = standInKeys (c.deviceStandInTable(), project);
             const auto trackKey = key.upToFirstOccurrenceOf ("|", false, false);
             return std::none_of (keys.begin(), keys.end(),
                                  [&trackKey] (const juce::String& k) { return k.startsWith (trackKey + "|+added#"); });
         }},
        {"a Return's plug-in replaced", true,
         [&message] (TrackChains& c, const TrackRef& t)
         { ASSERT_TRUE (c.putReturnStandIn (t, testGainClass(), message)); },
         [&message] (TrackChains& c, const TrackRef& t)
         { EXPECT_TRUE (c.putReturnStandIn (t, testGainClass(), message)); },
         returnKeyStored},
        {"a Return's plug-in removed", true,
         [&message] (TrackChains& c, const TrackRef& t)
         { ASSERT_TRUE (c.putReturnStandIn (t, testGainClass(), message)); },
         [] (TrackChains& c, const TrackRef& t) { c.removeReturnStandIn (t); },
         [returnKeyStored] (const TrackChains& c, const juce::String& key) { return !returnKeyStored (c, key); }},
    };

    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        makeStoring();
        // A track of its own each time: the tables stay on disk from case to case.
        const auto name = juce::String (c.isReturn ? "Verb " : "Lead ") + juce::String (++number);
        const auto ref = c.isReturn ? returnTrack (name, number) : track (name, number);
        auto& entry = put (ref, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
        // Taken while the entry is there, since the edit below ends with the entry gone and the
        // key is still needed to look into the table.
        const auto key = c.isReturn ? trackChainKey (entry.chain) : chainRowKey (entry.chain, 0);

        // The first case needs no preparation and passes nullptr, which makes an empty function
        // that must not be called.
        if (c.before)
            c.before (*chains, ref);

        // Raised after the preparation, and the callback is replaced just as late, so a copy that
        // leaves while the case is set up can't close the track too early.
        bool closing = true;
        chains->onCopiesGone = [this, &closing, ref] (const auto& copies)
        {
            gone.insert (gone.end(), copies.begin(), copies.end());

            if (std::exchange (closing, false))
                chains->closeTrack (ref);
        };
        // The preparation may have announced the track. Clearing here leaves the list to what the
        // edit itself causes, which must be nothing.
        announced.clear();

        c.change (*chains, ref);
        EXPECT_FALSE (closing) << "a copy left";
        EXPECT_EQ (chains->findEntry (ref), nullptr);
        EXPECT_TRUE (announced.empty()) << "a track that went is never told ready";
        // The track's close must not undo the edit or skip its storing: the table is asked after
        // the entry has gone.
        EXPECT_TRUE (c.stored (*chains, key)) << "the change is stored";
        chains.reset();
    }
}

// Keeping what the user set on every track's plug-ins asks each copy's code for its state, which
// may run a message loop of its own in which a posted call closes a track: every track still
// there has its plug-in's state kept.
TEST_F (TrackChainsClosingTest, EveryTrackLeftHasItsPlugInsStateKeptThoughOneClosedMeanwhile)
{
    makeStoring();
    juce::String message;
    const auto lead = track ("Lead", 0);
    const auto bass = track ("Bass", 1);
    put (lead, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    put (bass, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    ASSERT_TRUE (chains->addVst3Class (lead, testGainClass(), message)) << message;
    ASSERT_TRUE (chains->addVst3Class (bass, testGainClass(), message)) << message;

    // The lead's added plug-in closes its own track while it tells its state.
    bool closing = true;
    // Row 0 is the Comp that was put, so the added plug-in is row 1 on both tracks.
    auto& leadAdded = chains->entryFor (lead)->rows[1];
    const auto closeLead = [this, &closing, lead]
    {
        if (std::exchange (closing, false))
            chains->closeTrack (lead);
    };
    // The copy is swapped for a fake whose state request closes the lead. The callback for taking
    // a state stays null, so nothing else sets it off.
    leadAdded.slot = std::make_shared<MonitorSlot> (std::make_unique<FakePlugin> (0, nullptr, closeLead), "Plug-in");
    const auto& bassAdded = chains->entryFor (bass)->rows[1];
    const auto bassKey = bassAdded.addedKey;
    // Moves a parameter of the bass's plug-in, so there is something the user set to be kept.
    bassAdded.slot->getProcessor().getParameters()[0]->setValue (0.3f);

    // The lead stands first, so it is gone while the walk still has the bass to do. Going on by
    // place would step over the bass, which has moved from 1 to 0.
    chains->keepStandInStates();
    EXPECT_FALSE (closing);
    EXPECT_EQ (chains->findEntry (lead), nullptr);
    const auto kept = findStandIn (chains->deviceStandInTable(), project, bassKey);
    ASSERT_TRUE (kept.has_value());
    EXPECT_FALSE (kept->state.isEmpty()) << "the bass's plug-in has its state kept";
}

// A copy given back what was set on it here runs the plug-in's code, which may run a message loop
// of its own in which another track closes: the rest of the rows still get what was kept.
TEST_F (TrackChainsClosingTest, KeptRowStatesAllGoBackWhenAnotherTrackClosesWhileACopyTakesItsState)
{
    make();
    const auto bass = track ("Bass", 0);
    const auto lead = track ("Lead", 1);
    auto& bassEntry = put (bass, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    bassEntry.rows[0].switchedHere = true;
    auto& entry = put (lead, {device ("Comp"), device ("Delay")},
                       {rowWith ("Comp", pluginCopy()), rowWith ("Delay", pluginCopy())});
    auto* watch = chains->copyEditWatchOf (entry.rows[0].slot.get());
    ASSERT_NE (watch, nullptr);
    // Marks the copy as changed by the user, so its plug-in state is kept with the row. Without
    // that, giving the record back wouldn't call the new copy's code, and the bass would never
    // close.
    watch->markEdited();
    entry.rows[1].switchedHere = true;

    // Both tracks' rows are replaced; the bass's record waits first in line.
    chains->keepRowStates (bassEntry, {});
    chains->keepRowStates (entry, {});

    bool closing = true;
    // This copy takes the place of the edited Comp. Being given the kept state is what makes it
    // close the bass.
    auto comp = std::make_shared<MonitorSlot> (std::make_unique<FakePlugin> (0,
                                                                             [this, &closing, bass]
                                                                             {
                                                                                 if (std::exchange (closing, false))
                                                                                     chains->closeTrack (bass);
                                                                             }),
                                               "Plug-in");
    entry.rows = {rowWith ("Comp", comp), rowWith ("Delay", pluginCopy())};
    chains->setRowKeepOn (entry, 0, false); // watches the new copies

    chains->applyKeptRowStates (entry, {}, true);
    EXPECT_FALSE (closing) << "the edited copy took its state";
    EXPECT_EQ (chains->findEntry (bass), nullptr);
    // The second row comes after the interruption, so its choice shows that the rest of the record
    // was still applied.
    EXPECT_EQ (entry.rows[1].switchedHere, std::optional<bool> (true));
    EXPECT_TRUE (entry.rows[1].slot->isOff());
    // The new copy carries the user's changes now, so it has to count as edited itself, or its
    // state wouldn't be kept the next time.
    EXPECT_TRUE (chains->wasCopyEdited (comp));
}

TEST_F (TrackChainsClosingTest, AnAddedPlugInPlaysAtTheEndAndIsStoredUnderTheTracksNextNumber)
{
    makeStoring();
    const auto lead = track ("Lead", 0);
    auto& entry = put (lead, {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    // Noted before the plug-in is added, so the check below can tell that a changed set of copies
    // raises it by exactly one.
    const auto generation = entry.copiesGeneration;
    juce::String message;

    ASSERT_TRUE (chains->addVst3Class (lead, testGainClass(), message)) << message;
    ASSERT_EQ (entry.rows.size(), 2u);
    const auto& added = entry.rows[1];
    ASSERT_NE (added.slot, nullptr);
    // The key joins the track's own key and a number that starts at 1, so it doesn't depend on the
    // plug-in or on the row it stands in.
    EXPECT_EQ (added.addedKey, trackChainKey (entry.chain) + "|+added#1");
    EXPECT_EQ (ready, entry.loadedCopies());
    EXPECT_EQ (entry.copiesGeneration, generation + 1);
    EXPECT_EQ (announced.size(), 1u);
    const auto stored = findStandIn (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project,
                                     added.addedKey);
    ASSERT_TRUE (stored.has_value());
    EXPECT_EQ (stored->label, "Lead / added");
    EXPECT_EQ (stored->plugin, "Halverin Test Gain");

    // Its state as the user left it is kept under the same key.
    added.slot->getProcessor().getParameters()[0]->setValue (0.125f);
    // Stores the state under the key the row already has. The table is then read from disk again,
    // so a state kept in memory alone would not pass.
    chains->keepAddedPluginState (entry, 1);
    const auto kept = findStandIn (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project,
                                   added.addedKey);
    ASSERT_TRUE (kept.has_value());
    EXPECT_FALSE (kept->state.isEmpty());

    // One that does not open is not added.
    auto missing = testGainClass();
    missing.module = home.home().getChildFile ("Missing.vst3").getFullPathName();
    EXPECT_FALSE (chains->addVst3Class (lead, missing, message));
    EXPECT_EQ (message,
               "Halverin Test Gain didn't open in HALVERIN, so it wasn't added to Lead. Choose another plug-in.");
    // A plug-in that fails to open must leave no empty row behind: there are still the device and
    // the one added before.
    EXPECT_EQ (entry.rows.size(), 2u);
}

// A track closes; its copies' windows close with them, which runs their code and may run a
// message loop of its own in which a plug-in is added to the track. That copy goes too.
TEST_F (TrackChainsClosingTest, APlugInAddedWhileAClosingTracksCopiesGoGoesWithThem)
{
    makeStoring();
    const auto lead = track ("Lead", 0);
    // Held by the test as well, so the slot lives past the close and can be counted by its
    // pointer.
    const auto comp = pluginCopy();
    put (lead, {device ("Comp")}, {rowWith ("Comp", comp)});

    std::shared_ptr<MonitorSlot> added;
    chains->onCopiesGone = [this, lead, &added] (const auto& copies)
    {
        gone.insert (gone.end(), copies.begin(), copies.end());

        // The second report, which brings the added copy, must not add another plug-in, or the
        // close would go on finding new copies to hand over.
        if (added != nullptr)
            return;

        juce::String message;
        EXPECT_TRUE (chains->addOwnEffect (lead, "compressor", message)) << message;

        // The entry can still be found here, because it stays in the list until its copies have
        // gone. That is why the add succeeds, and why the close has to look for copies again
        // before it drops the entry.
        if (auto* entry = chains->entryFor (lead))
            added = entry->rows.back().slot;
    };

    chains->closeTrack (lead);
    EXPECT_EQ (chains->findEntry (lead), nullptr);
    ASSERT_NE (added, nullptr);
    // Both copies are counted apart, so handing Comp over a second time along with the late one
    // would fail as surely as forgetting the late one.
    EXPECT_EQ (std::count (gone.begin(), gone.end(), comp), 1);
    EXPECT_EQ (std::count (gone.begin(), gone.end(), added), 1) << "the plug-in added meanwhile left with its track";
}

/*
 * Checks how a session turns reports of armed tracks, gains, sends, returns and kept inputs into
 * playing lanes, chain entries and saved settings. Most tests load chains into the rig, hand the
 * session a report, then read the result back through its lane rows, the engine's lanes, the chain
 * model or the log. A lane plays once its track is armed and its chain is loaded; when the chain
 * arrives after the report, updateLaneChains() has to be called to take it up. Lanes are compared
 * by pointer, so equality means the same lane went on playing and inequality means it was rebuilt.
 * A second group of tests makes a new report arrive inside the handling of an older one and
 * expects the newer to stand.
 */
#include "tests/engine/EngineTestBench.h"
#include "tests/session/SessionRig.h"

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/OwnStoreWriter.h"
#include "app/base/SettingsFileStore.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorlin::tolven;
using test::armedTrack;
using test::device;

namespace
{
/** A session playing through a simulated source, its chain model driven by the rig, and a
    count of announcements. */
struct ArmedTracksTest : ::testing::Test
{
    // Declared before the session, so it is destroyed after it: the session is built from the
    // rig's setup and must not outlive it.
    test::SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    int announced = 0;

    void SetUp() override
    {
        *rig.list = {device ("Babyface")};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
        // Set once the session is built and never reset, so tests take the count beforehand and
        // compare against that rather than against zero.
        session->onSessionChange = [this] { ++announced; };
    }

    /** The tracks whose chains the chain model is told to keep. */
    juce::StringArray keptNames() const
    {
        juce::StringArray names;
        for (const auto& entry : session->trackChains().getEntries())
            if (session->trackChains().isKeptTrack (*entry))
                names.add (entry->ref.name);
        return names;
    }

    /** The sends the chain model holds for a track; -1 without an entry. */
    int sendsHeld (const juce::String& name) const
    {
        // Looks up the ref that armedTrack() builds for the name, so an entry made under a
        // different ref, such as one without an id, is not what this asks for.
        const auto* entry = session->trackChains().findEntry (armedTrack (name).track);
        return entry != nullptr ? (int)entry->sends.size() : -1;
    }

    /** Armed tracks with loaded chains. */
    std::vector<ArmedTrack> loaded (std::initializer_list<const char*> names)
    {
        std::vector<ArmedTrack> tracks;
        for (const auto* name : names)
        {
            // Loading again would give the chain a new generation and so a new lane. Skipping
            // loaded ones lets a test call this for every report and still expect its lanes to
            // stay the same.
            if (!rig.chains.isLoaded (name))
                rig.chains.load (name);
            tracks.push_back (armedTrack (name));
        }
        return tracks;
    }

    // The names of the engine's lanes in the engine's order. A track whose chain is still loading
    // has a lane row but no name here.
    juce::StringArray playingNames() const
    {
        juce::StringArray names;
        for (const auto& lane : session->engine().lanes())
            names.add (lane->name());
        return names;
    }

    // The lane a track plays through. Null both when the track has no row and when its row has no
    // playing lane yet, so tests assert on it before using it.
    std::shared_ptr<MonitorLane> playing (const juce::String& name) const
    {
        for (const auto& row : session->laneRows())
            if (row.track.name == name)
                return row.playing;
        return nullptr;
    }
};

ReportedDevice reported (const juce::String& name, bool on = true)
{
    return {name, "Plugin", uint8_t (on ? 1 : 0), 0, {}};
}
} // namespace

TEST_F (ArmedTracksTest, AtMostFourLanesInReportOrderEachOnItsInput)
{
    auto tracks = loaded ({"Vocal", "Guitar", "Bass", "Keys", "Drums"});
    // Gives the tracks inputs 0, 2, 4, 6 and 8 and makes the odd ones stereo: Guitar plays a pair
    // from 2, Bass a single input 4. Distinct values show a lane that got its neighbour's input.
    for (size_t i = 0; i < tracks.size(); ++i)
    {
        tracks[i].inputChannel = (int)i * 2;
        tracks[i].stereo = i % 2 == 1;
    }

    session->setArmedTracks (tracks);
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_EQ (playingNames(), juce::StringArray ({"Vocal", "Guitar", "Bass", "Keys"})) << "the fifth is left out";

    const auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 4u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (rows[i].track.name);
        ASSERT_NE (rows[i].playing, nullptr);
        EXPECT_EQ (rows[i].playing->firstInput(), (int)i * 2);
        EXPECT_EQ (rows[i].playing->isStereo(), i % 2 == 1);
        EXPECT_FALSE (rows[i].playing->isMidiLane());
    }

    // Five chains were loaded, so four kept names also show that Drums, which got no lane, is not
    // kept.
    EXPECT_EQ (keptNames().size(), 4) << "the chain model keeps the lanes' tracks";
    EXPECT_EQ (session->selectedTrack().name, "Keys") << "the last lane's track is selected";
}

TEST_F (ArmedTracksTest, TheSameReportTwiceChangesNothing)
{
    auto tracks = loaded ({"Vocal", "Guitar"});
    tracks[0].devicesListed = true;
    tracks[0].devices = {reported ("Comp")};
    session->setArmedTracks (tracks);
    // A copy of the list, taken by value. Comparing it later compares the lane pointers, so a lane
    // rebuilt with equal settings would still fail the check.
    const auto lanesBefore = session->engine().lanes();
    const int announcedBefore = announced;
    // Taken after the first report, so it already counts that report's line; the last check pins
    // it to 1, which rules out two equal counts of zero.
    const int listLines = rig.linesContaining ("Vocal: the DAW lists");
    const auto keptBefore = keptNames();

    session->setArmedTracks (tracks);
    EXPECT_EQ (announced, announcedBefore);
    EXPECT_EQ (session->engine().lanes(), lanesBefore);
    EXPECT_EQ (keptNames(), keptBefore);
    EXPECT_EQ (rig.linesContaining ("Vocal: the DAW lists"), listLines);
    EXPECT_EQ (listLines, 1);
}

TEST_F (ArmedTracksTest, GainsReachThePlayingLaneWithoutRebuildingIt)
{
    auto tracks = loaded ({"Vocal", "Guitar"});
    session->setArmedTracks (tracks);
    // Holding the pointer keeps the old lane alive, so a rebuilt lane cannot get the same address
    // and pass for the old one.
    const auto vocal = playing ("Vocal");
    ASSERT_NE (vocal, nullptr);
    EXPECT_FLOAT_EQ (vocal->gainLeft(), 1.0f);

    // Gains may come inside a full report, as here, or alone through setTrackGains(). Either way
    // the value has to reach the lane that is already playing.
    tracks[0].gainLeft = 0.5f;
    tracks[0].gainRight = 0.25f;
    session->setArmedTracks (tracks);
    EXPECT_EQ (playing ("Vocal"), vocal);
    EXPECT_FLOAT_EQ (vocal->gainLeft(), 0.5f);
    EXPECT_FLOAT_EQ (vocal->gainRight(), 0.25f);

    // The id is enough to find the track: the index 99 given with it doesn't keep Vocal from being
    // found.
    session->setTrackGains ("id:Vocal", 99, 2.0f, 1.5f);
    EXPECT_FLOAT_EQ (vocal->gainLeft(), 2.0f);
    EXPECT_FLOAT_EQ (playing ("Guitar")->gainLeft(), 1.0f) << "only the named track";

    // Without ids the index names the track.
    auto plain = armedTrack ("Bass");
    plain.track.id = {};
    plain.track.index = 7;
    // Loaded by its ref rather than its name, so that the entry belongs to the same track without
    // an id, at index 7, as the report that follows.
    rig.chains.load (plain.track);
    session->setArmedTracks ({plain});
    session->setTrackGains ({}, 7, 0.75f, 0.75f);
    EXPECT_FLOAT_EQ (playing ("Bass")->gainRight(), 0.75f);
}

TEST_F (ArmedTracksTest, ANewInputOrAReloadedChainRebuildsTheLane)
{
    auto tracks = loaded ({"Vocal"});
    session->setArmedTracks (tracks);
    const auto first = playing ("Vocal");
    ASSERT_NE (first, nullptr);

    // The input is part of what a lane is built with, unlike the gains, so a changed channel or
    // width takes a new lane.
    tracks[0].inputChannel = 3;
    tracks[0].stereo = true;
    session->setArmedTracks (tracks);
    const auto second = playing ("Vocal");
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);
    EXPECT_EQ (second->firstInput(), 3);
    EXPECT_TRUE (second->isStereo());

    rig.chains.load ("Vocal"); // reloaded: a new generation
    // Takes up the new chain without another report. The input must come from the last report,
    // hence channel 3 again on the lane built here.
    session->updateLaneChains();
    EXPECT_NE (playing ("Vocal"), second);
    EXPECT_EQ (playing ("Vocal")->firstInput(), 3);
}

TEST_F (ArmedTracksTest, ReorderedTracksKeepTheirLanesAndReplacedOnesGetNewOnes)
{
    session->setArmedTracks (loaded ({"Vocal", "Guitar"}));
    // Both pointers are held to the end of the test. That matters for the last check, where Vocal
    // returns: its former lane still exists, so a new one must have another address.
    const auto vocal = playing ("Vocal");
    const auto guitar = playing ("Guitar");

    // The same two chains in the other order. Neither is loaded again, so only the order changes
    // and both lanes are carried over.
    session->setArmedTracks (loaded ({"Guitar", "Vocal"}));
    EXPECT_EQ (playingNames(), juce::StringArray ({"Guitar", "Vocal"}));
    EXPECT_EQ (playing ("Vocal"), vocal);
    EXPECT_EQ (playing ("Guitar"), guitar);

    session->setArmedTracks (loaded ({"Guitar", "Bass"}));
    EXPECT_EQ (playingNames(), juce::StringArray ({"Guitar", "Bass"}));
    EXPECT_EQ (playing ("Guitar"), guitar);

    // A track that leaves and comes back gets a new lane.
    session->setArmedTracks (loaded ({"Guitar", "Vocal"}));
    ASSERT_NE (playing ("Vocal"), nullptr);
    EXPECT_NE (playing ("Vocal"), vocal);
}

TEST_F (ArmedTracksTest, TracksThatDisarmOrStillLoadPlayNothing)
{
    session->setArmedTracks (loaded ({"Vocal", "Guitar"}));
    rig.chains.unload ("Guitar");
    session->setArmedTracks (loaded ({"Vocal"}));
    EXPECT_EQ (playingNames(), juce::StringArray ({"Vocal"}));

    // Armed with no chain loaded, which gives it a row but no lane: two rows, one playing name.
    auto loading = armedTrack ("Bass");
    auto tracks = loaded ({"Vocal"});
    tracks.push_back (loading);
    session->setArmedTracks (tracks);
    EXPECT_EQ (playingNames(), juce::StringArray ({"Vocal"})) << "a chain that loads plays nothing yet";
    EXPECT_EQ (session->laneRows().size(), 2u);

    rig.chains.load ("Bass");
    // The report is not repeated: the row that was waiting gets its lane here, in its reported
    // place after Vocal.
    session->updateLaneChains();
    EXPECT_EQ (playingNames(), juce::StringArray ({"Vocal", "Bass"}));

    session->setArmedTracks ({});
    EXPECT_TRUE (session->engine().lanes().empty());
    EXPECT_TRUE (session->laneRows().empty());
    EXPECT_TRUE (session->playingTrackRefs().empty());
}

TEST_F (ArmedTracksTest, InstrumentTracksPlayFromTheirMidiInput)
{
    // The port exists before the track is armed, so its input is expected open straight after the
    // first report.
    rig.midiPorts.addPort ("Keystation", "ks-1");
    auto keys = armedTrack ("Keys", true);
    keys.midiChannelText = "2";
    rig.chains.load ("Keys");
    session->setArmedTracks ({keys});

    auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    ASSERT_NE (rows[0].playing, nullptr);
    EXPECT_TRUE (rows[0].playing->isMidiLane());
    EXPECT_TRUE (rows[0].hasMidiSource);
    EXPECT_TRUE (rows[0].midiInputsOpen);
    EXPECT_EQ (rows[0].midiInputNames, juce::StringArray ({"Keystation"}));
    EXPECT_TRUE (session->allLanesFedByMidi());
    EXPECT_TRUE (session->engine().getSetup().outputOnly) << "only MIDI lanes: no inputs opened";
    // Kept so that the audio lane built for the same track cannot share its address.
    const auto midiLane = rows[0].playing;
    // The baseline for the two switches below. Each changes whether inputs are needed and so costs
    // one more start: one for audio, two after going back to MIDI.
    const auto starts = rig.source->startCalls();

    // The same track turned into an audio track plays its input instead.
    auto audio = armedTrack ("Keys");
    session->setArmedTracks ({audio});
    rows = session->laneRows();
    ASSERT_NE (rows[0].playing, nullptr);
    EXPECT_NE (rows[0].playing, midiLane);
    EXPECT_FALSE (rows[0].playing->isMidiLane());
    EXPECT_FALSE (rows[0].hasMidiSource);
    EXPECT_FALSE (session->allLanesFedByMidi());
    // The interface opened again, now with its inputs.
    EXPECT_FALSE (session->engine().getSetup().outputOnly);
    EXPECT_EQ (rig.source->startCalls(), starts + 1);
    EXPECT_TRUE (session->engine().isPlaying());

    // And back to the instrument: opened once more without them.
    session->setArmedTracks ({keys});
    EXPECT_TRUE (session->engine().getSetup().outputOnly);
    EXPECT_EQ (rig.source->startCalls(), starts + 2);
    ASSERT_NE (session->laneRows()[0].playing, nullptr);
    EXPECT_TRUE (session->laneRows()[0].playing->isMidiLane());
}

TEST_F (ArmedTracksTest, AKeyboardPluggedInAfterTheArmFeedsTheInstrument)
{
    auto keys = armedTrack ("Keys", true);
    keys.midiChannelText = "2";
    rig.chains.load ("Keys");
    session->setArmedTracks ({keys});
    ASSERT_EQ (session->laneRows().size(), 1u);
    // The instrument has a row although no port exists; only its inputs are not open.
    EXPECT_FALSE (session->laneRows()[0].midiInputsOpen);

    // Plugged in: the lane listens to it; unplugged, the input is let go of.
    rig.midiPorts.addPort ("Keystation", "ks-1");
    rig.midiPorts.announceChange();
    auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    ASSERT_NE (rows[0].playing, nullptr);
    EXPECT_TRUE (rows[0].midiInputsOpen);
    EXPECT_EQ (rows[0].midiInputNames, juce::StringArray ({"Keystation"}));
    // One port, one tap: the lane that was already armed listens to the new keyboard exactly once.
    EXPECT_EQ (rows[0].playing->midiSource()->taps.size(), 1u);

    rig.midiPorts.removePort ("Keystation");
    rig.midiPorts.announceChange();
    rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_FALSE (rows[0].midiInputsOpen);
}

TEST_F (ArmedTracksTest, AKeyboardPluggedBackAtOnceIsListenedToAfresh)
{
    rig.midiPorts.addPort ("Keystation", "ks-1");
    auto keys = armedTrack ("Keys", true);
    rig.chains.load ("Keys");
    session->setArmedTracks ({keys});
    // One open handle before the unplugging, and one again at the end: the lane must neither stay
    // on the dead input nor open the port twice.
    ASSERT_EQ (rig.midiPorts.openHandles ("Keystation"), 1);

    // Out and back in before the audio thread let go of the lane that listened to it: the input
    // that went with it is dead, so the lane must listen through one opened anew.
    rig.midiPorts.removePort ("Keystation");
    rig.midiPorts.addPort ("Keystation", "ks-1");
    // No announceChange() between the port calls and this read, unlike in the test above.
    const auto rows = session->laneRows();
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_TRUE (rows[0].midiInputsOpen);
    EXPECT_EQ (rig.midiPorts.openHandles ("Keystation"), 1);
    EXPECT_TRUE (rig.midiPorts.send ("Keystation", juce::MidiMessage::noteOn (1, 60, (juce::uint8)90)));
}

TEST_F (ArmedTracksTest, ThroughTheDriverInstrumentTracksOnlyChangeTheEnginesFlag)
{
    // The driver's source doesn't open the interface: it is never stopped and opened again.
    session.reset();
    // Has to be set before sourceSetup() runs, because the session below is built from what that
    // returns.
    rig.sourceOpensInterface = false;
    // The change handler from SetUp() went with the first session, so announcements are not
    // counted in this test.
    session = std::make_unique<TolvenSession> (rig.sourceSetup());
    rig.chains.attach (*session);

    rig.midiPorts.addPort ("Keystation", "ks-1");
    auto audio = armedTrack ("Keys");
    rig.chains.load ("Keys");
    session->setArmedTracks ({audio});
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_FALSE (session->engine().getSetup().outputOnly);
    // Start and stop counts are taken while the audio track plays. Both must be unchanged after
    // switching to the instrument and back, where a source that opens the interface would have
    // started twice more.
    const auto starts = rig.source->startCalls();
    const auto stops = rig.source->stopCalls();

    auto keys = armedTrack ("Keys", true);
    keys.midiChannelText = "2";
    session->setArmedTracks ({keys});
    ASSERT_NE (session->laneRows()[0].playing, nullptr);
    EXPECT_TRUE (session->laneRows()[0].playing->isMidiLane());
    EXPECT_TRUE (session->engine().getSetup().outputOnly);

    session->setArmedTracks ({audio});
    EXPECT_FALSE (session->engine().getSetup().outputOnly);
    EXPECT_FALSE (session->laneRows()[0].playing->isMidiLane());
    EXPECT_EQ (rig.source->startCalls(), starts);
    EXPECT_EQ (rig.source->stopCalls(), stops);
    EXPECT_TRUE (session->engine().isPlaying());
}

TEST_F (ArmedTracksTest, ChangedDeviceListsAreLoggedOnceAndTwelveAreKept)
{
    auto tracks = loaded ({"Vocal"});
    tracks[0].devicesListed = true;
    tracks[0].devices = {reported ("Comp")};
    session->setArmedTracks (tracks);
    // Same device name, now switched off. The on state is part of the list, so this counts as a
    // change; the third report repeats it and must not log again, which makes two lines for three
    // reports.
    tracks[0].devices = {reported ("Comp", false)};
    session->setArmedTracks (tracks);
    session->setArmedTracks (tracks);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Vocal: the DAW lists"), 2) << "once per changed list";

    // Thirteen more lists on top of Vocal's make fourteen, two over the limit of twelve. The
    // oldest two, Vocal's and Track 0's, have to go.
    for (int i = 0; i < 13; ++i)
    {
        auto t = armedTrack ("Track " + juce::String (i));
        t.devicesListed = true;
        t.devices = {reported ("EQ")};
        session->setArmedTracks ({t});
    }
    EXPECT_EQ (session->reportedDeviceListCount(), 12u) << "the oldest lists went";

    // Track 12 was reported last, so its list is among those still held and withdrawing it leaves
    // 11. Vocal is armed without a device list and so adds none.
    auto withdrawn = armedTrack ("Track 12");
    withdrawn.listWithdrawn = true;
    session->setArmedTracks ({withdrawn, armedTrack ("Vocal")});
    EXPECT_EQ (session->reportedDeviceListCount(), 11u) << "a withdrawn list is dropped";
}

TEST_F (ArmedTracksTest, ArmedInputsAreRememberedNewestLastAndNeverBelowZero)
{
    auto tracks = loaded ({"Vocal", "Guitar"});
    // Two rules meet in this value: the lane is given -1 unchanged, while the remembered input is
    // raised to 0.
    tracks[0].inputChannel = -1;
    tracks[1].inputChannel = 2;
    session->setArmedTracks (tracks);
    ASSERT_NE (playing ("Vocal"), nullptr);
    EXPECT_EQ (playing ("Vocal")->firstInput(), -1) << "the lane plays the channel as given";

    const auto& memory = session->armedInputs();
    ASSERT_EQ (memory.size(), 2u);
    EXPECT_EQ (memory.back().trackName, "Vocal") << "the first armed track counts as the newest";
    EXPECT_EQ (memory.back().channel, 0);
    EXPECT_EQ (memory.front().channel, 2);

    // None of these tracks has a loaded chain, and their inputs are remembered all the same. With
    // the two above that makes 22 names, cut to the limit of 16.
    for (int i = 0; i < 20; ++i)
        session->setArmedTracks ({armedTrack ("Track " + juce::String (i))});
    EXPECT_EQ (session->armedInputs().size(), 16u);
}

TEST_F (ArmedTracksTest, SendsKeepTheirNamesAndSilentOnesAreListed)
{
    auto tracks = loaded ({"Vocal"});
    // One send above the silence threshold, one exactly on it at -100 dB, and one below it without
    // a name.
    tracks[0].sends = {{1, "Reverb", -6.0}, {2, "Delay", -100.0}, {3, {}, -120.0}};
    session->setArmedTracks (tracks);
    EXPECT_EQ (sendsHeld ("Vocal"), 3) << "the chain model gets them";
    // Must come before the silent sends are read: the third send has no name of its own and takes
    // "Chorus" from the return row with the same index.
    session->setReturnTracks ({{3, "Chorus"}});

    auto silent = session->silentSendsOf (tracks[0].track);
    ASSERT_EQ (silent.size(), 2u);
    EXPECT_EQ (silent[0], std::make_pair (2, juce::String ("Delay"))) << "exactly -100 dB is silent";
    EXPECT_EQ (silent[1], std::make_pair (3, juce::String ("Chorus"))) << "named from its return row";

    // The window's report holds only the audible send.
    const auto audible = session->laneSendReport (tracks[0].track);
    ASSERT_EQ (audible.size(), 1u);
    EXPECT_EQ (audible[0].targetName, "Reverb");
    EXPECT_EQ (audible[0].levelDb, -6.0);
    EXPECT_TRUE (audible[0].returnTrack.isReturn);
    EXPECT_TRUE (audible[0].loading) << "no chain entry for the return yet";

    // Replaces the whole list, so the sends to Delay and Chorus go. The return rows hold only
    // index 3, so "Reverb" for send 1 can come only from the list being replaced. At -200 dB it
    // moves from the audible to the silent sends.
    session->setTrackSends ("id:Vocal", -1, {{1, {}, -200.0}});
    EXPECT_EQ (sendsHeld ("Vocal"), 1);
    silent = session->silentSendsOf (tracks[0].track);
    ASSERT_EQ (silent.size(), 1u);
    EXPECT_EQ (silent[0].second, "Reverb") << "a send without a name keeps its old one";
}

TEST_F (ArmedTracksTest, AnEqualReturnListDoesNothing)
{
    session->setArmedTracks (loaded ({"Vocal"}));
    ReturnRow row{1, "Reverb", 0.5f, 0.5f};
    session->setReturnTracks ({row});
    const int after = announced;

    // A real change of the stored value, not one lost in rounding: floats just above 0.5 lie about
    // 6e-8 apart, so this moves the gain by two steps. The session must still treat it as equal,
    // which takes a comparison with a tolerance.
    row.gainLeft += 1e-7f;
    session->setReturnTracks ({row});
    EXPECT_EQ (announced, after);

    row.muted = true;
    session->setReturnTracks ({row});
    EXPECT_EQ (announced, after + 1);

    session->setReturnGains (1, 0.1f, 0.2f);
    EXPECT_FLOAT_EQ (session->returnRows()[0].gainRight, 0.2f);
}

TEST_F (ArmedTracksTest, UpdateLanesKeepsThePlayingLanesAndForgetDropsAll)
{
    auto tracks = loaded ({"Vocal"});
    tracks.push_back (armedTrack ("Bass")); // still loading
    session->setArmedTracks (tracks);
    ASSERT_EQ (session->laneRows().size(), 2u);

    // Drops the rows that play nothing, so Bass, still loading, goes while Vocal stays.
    session->updateLanes();
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Vocal");

    // Gives the session a return row and confirms the chain entry, so that finding both gone after
    // forgetLanes() means something.
    session->setReturnTracks ({{1, "Reverb"}});
    ASSERT_NE (session->trackChains().findEntry (tracks[0].track), nullptr);
    session->forgetLanes();
    EXPECT_EQ (session->trackChains().findEntry (tracks[0].track), nullptr) << "the old DAW's copies close at once";
    EXPECT_TRUE (session->laneRows().empty());
    EXPECT_TRUE (session->returnRows().empty());
    EXPECT_FALSE (session->isSelectedTrackKnown());
    EXPECT_TRUE (session->engine().lanes().empty());
    EXPECT_TRUE (keptNames().isEmpty());
}

/** Closing a copy's window runs its plug-in's code, which may run a message loop of its own:
    a report posted meanwhile arms other tracks while an older report is still being taken. */
struct ArmedWhileACopyClosesTest : ArmedTracksTest
{
    /** Four chains the chain model keeps without their tracks armed, each with a copy whose
        window closes when its entry goes. */
    void loadFourUnarmed()
    {
        // The order sets their age: Old 1 is the oldest and the first to leave when a new track
        // needs an entry. Each copy is there so that its removal calls onSlotsRetired.
        for (const auto* name : {"Old 1", "Old 2", "Old 3", "Old 4"})
            rig.chains.load (name, {test::SessionRig::testGainCopy (*session, 1.0f)});
        ASSERT_EQ (session->trackChains().getEntries().size(), 4u);
    }

    /** The first copy that leaves runs this report before the outer one is taken. */
    void armWhenACopyCloses (std::vector<ArmedTrack> inner)
    {
        // The handler owns a copy of the report, since the argument is gone by the time a copy
        // closes. The flag is set before the nested call, so copies retired by that inner report
        // find it set and don't arm again without end.
        session->onSlotsRetired = [this, inner, done = false] (const auto&) mutable
        {
            if (!std::exchange (done, true))
                session->setArmedTracks (inner);
        };
    }

    bool hasEntry (const juce::String& name) const
    {
        return session->trackChains().findEntry (armedTrack (name).track) != nullptr;
    }
};

TEST_F (ArmedWhileACopyClosesTest, TheLaterReportStandsAndTheOlderOnesTracksAreNotRead)
{
    loadFourUnarmed();
    // Set after the four chains are loaded, so that nothing done while preparing uses up the
    // single run.
    armWhenACopyCloses ({armedTrack ("Bass")});

    // The first new entry pushes the oldest chain out; its window's close arms Bass alone.
    session->setArmedTracks ({armedTrack ("Vocal"), armedTrack ("Guitar")});

    // Vocal's entry pushed out Old 1, whose close armed Bass in the middle of the outer report. On
    // return the outer report has to stop: going on to Guitar would read a track that is no longer
    // armed and could cost another kept chain.
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Bass");
    EXPECT_EQ (keptNames(), juce::StringArray ({"Bass"}));
    EXPECT_FALSE (hasEntry ("Guitar")) << "a track no longer armed was read for the older report";
    EXPECT_TRUE (hasEntry ("Old 3")) << "a kept chain went for a track no longer armed";
}

TEST_F (ArmedWhileACopyClosesTest, SendsToldWhileAReturnsCopyClosesReachOnlyTheLaterLanes)
{
    auto tracks = loaded ({"Vocal", "Guitar"});
    // Vocal is the only track that sends to Reverb, so emptying its sends is what lets the
    // Return's entry go.
    tracks[0].sends = {{1, "Reverb", -6.0}};
    session->setArmedTracks (tracks);
    const auto reverb = returnTrackRef (test::rigProject(), {1, "Reverb", -6.0});
    // The Return holds a copy, so letting its entry go retires a slot and runs the handler.
    rig.chains.load (reverb, {test::SessionRig::testGainCopy (*session, 1.0f)});
    ASSERT_NE (session->trackChains().findEntry (reverb), nullptr);
    armWhenACopyCloses ({armedTrack ("Bass")});

    // Told by index, the sends reach both lanes; the first lets the Return go.
    session->setTrackSends ({}, -1, {});

    // The Return left while the first lane's sends were being taken, and the handler then replaced
    // both lanes with Bass. The rest of the outer call must not go on with Vocal or Guitar, nor
    // bring them back.
    EXPECT_EQ (session->trackChains().findEntry (reverb), nullptr);
    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Bass");
    EXPECT_EQ (keptNames(), juce::StringArray ({"Bass"}));
}

TEST_F (ArmedWhileACopyClosesTest, TheOtherDawsFirstReportTakenWhileTheOldCopiesCloseStands)
{
    rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 1.0f)});
    session->setArmedTracks ({armedTrack ("Vocal")});
    ASSERT_EQ (session->laneRows().size(), 1u);

    // The new DAW's link reports its armed track while the old DAW's copies close.
    auto bass = armedTrack ("Bass");
    bass.devicesListed = true;
    bass.devices = {reported ("EQ Eight")};
    // Armed once Vocal is playing, so the first copy to leave is Vocal's, in the middle of
    // forgetLanes(). What that call still clears afterwards must spare the row, selection and
    // device list Bass has just brought.
    armWhenACopyCloses ({bass});
    session->forgetLanes();

    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_EQ (session->laneRows()[0].track.name, "Bass");
    EXPECT_TRUE (session->isSelectedTrackKnown()) << "no other track could be selected while Bass is armed";
    EXPECT_EQ (session->selectedTrack().name, "Bass");
    EXPECT_NE (session->reportedDevicesOf (bass.track), nullptr) << "its listed devices were forgotten";
    EXPECT_FALSE (hasEntry ("Vocal"));
}

TEST_F (ArmedWhileACopyClosesTest, AReportOfTheNewProjectTakenWhileTheOldOnesCopiesCloseStands)
{
    rig.chains.load ("Vocal", {test::SessionRig::testGainCopy (*session, 1.0f)});
    session->setArmedTracks ({armedTrack ("Vocal")});

    // The DAW opened another project; its first report comes while the old project's copies close.
    const auto other = juce::File ("/rig-project/Other.als");
    auto bass = armedTrack ("Bass");
    // The ref names the new project, because the inner report arrives while setProject() is still
    // closing the old one's copies. Clearing what belonged to the old project must leave this
    // track's device list and seen time alone.
    bass.track.projectFile = other;
    bass.devicesListed = true;
    bass.devices = {reported ("EQ Eight")};
    armWhenACopyCloses ({bass});
    session->setProject (other);

    ASSERT_EQ (session->laneRows().size(), 1u);
    EXPECT_NE (session->reportedDevicesOf (bass.track), nullptr) << "its listed devices were forgotten";
    EXPECT_GT (session->trackSeenTimeOf (bass.track), 0);
    EXPECT_FALSE (hasEntry ("Vocal"));
}

TEST_F (ArmedWhileACopyClosesTest, ASelectedTracksSendsToldWhileACopyClosesStandOverTheOlderReports)
{
    loadFourUnarmed();

    // The selected track's entry pushes the oldest chain out; its window's close runs the
    // link's next report, which tells the track's sends anew.
    const auto piano = armedTrack ("Piano").track;
    // Like armWhenACopyCloses(), but the inner call tells the selected track's sends instead of
    // arming. It runs inside the outer setSelectedTrack() below, so Delay is told after Reverb
    // was, yet is taken first.
    session->onSlotsRetired = [this, piano, done = false] (const auto&) mutable
    {
        if (!std::exchange (done, true))
            session->setSelectedTrack (piano, false, {}, std::vector<ChainSend>{{2, "Delay", -6.0}});
    };
    session->setSelectedTrack (piano, false, {}, std::vector<ChainSend>{{1, "Reverb", -6.0}});

    const auto* entry = session->trackChains().findEntry (piano);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->sends.size(), 1u);
    // One send, and the inner one: the outer call may not write its own list over it once the
    // nested call returns.
    EXPECT_EQ (entry->sends[0].targetName, "Delay") << "the older report's sends were kept";
    EXPECT_EQ (session->trackChains().findEntry (returnTrackRef (test::rigProject(), {1, "Reverb", -6.0})), nullptr)
        << "a Return only the older report sent to is read";
}

TEST_F (ArmedTracksTest, KeptTrackInputsAreStoredByTrimmedLowerCaseName)
{
    // A negative channel is raised to 0. The stereo flag set here is also what a track without a
    // kept input falls back to, which the later check on the removed track relies on.
    session->setInput (-4, true);
    EXPECT_EQ (session->audioSetup().input, 0);

    // Channel, stereo, kept. Stored under the trimmed lower-case name, so "lead vocal" and "BASS"
    // find these entries below.
    session->setTrackInput ("  Lead Vocal ", {5, true, true});
    session->setTrackInput ("Bass", {-2, false, true});
    EXPECT_EQ (session->trackInputCount(), 2);

    const auto lead = session->trackInputFor ("lead vocal");
    EXPECT_TRUE (lead.kept);
    EXPECT_EQ (lead.channel, 5);
    EXPECT_TRUE (lead.stereo);
    EXPECT_EQ (session->trackInputFor ("BASS").channel, 0);

    // The settings are written in the background; reading the file before the writer is done could
    // find older content or none.
    OwnStoreWriter::shared().waitForWrites();
    const auto reread =
        SessionSettings::fromJson (juce::JSON::parse (rig.folder.getChildFile (SessionSettings::fileName)), {});
    ASSERT_NE (KeyedObject::of (reread.trackInputs), nullptr);
    EXPECT_NE (KeyedObject::of (reread.trackInputs)->find ("lead vocal"), nullptr) << "saved at once";

    // With the kept flag off the entry is removed, not stored: two entries become one. The false
    // given here for stereo is dropped with it, and the lookup answers with the session's own
    // stereo input.
    session->setTrackInput ("Lead Vocal", {0, false, false});
    EXPECT_EQ (session->trackInputCount(), 1);
    const auto gone = session->trackInputFor ("Lead Vocal");
    EXPECT_FALSE (gone.kept);
    EXPECT_TRUE (gone.stereo) << "the session's own input";

    // Trims to an empty name, which is not stored, so the count stays at one.
    session->setTrackInput ("   ", {1, false, true});
    EXPECT_EQ (session->trackInputCount(), 1);
}

namespace
{
// The settings with the given kept inputs, as the session writes them.
void writeSettingsWith (const juce::File& file, const juce::var& trackInputs)
{
    SessionSettings settings;
    settings.levelDb = -12;
    settings.audio.interface = "Babyface";
    settings.trackInputs = trackInputs;
    // An assertion in a helper leaves only the helper. The test is marked failed but carries on,
    // so a failed write may bring further failures after it.
    ASSERT_TRUE (saveSettingsFile (file, JsonWriter::indented (settings.toJson())));
}

juce::var keptInput (int channel)
{
    // The var returned below counts the reference and frees the object with its last holder.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("input", channel);
    entry->setProperty ("stereo", false);
    return juce::var (entry);
}
} // namespace

TEST (KeptTrackInputsTest, SettingsAnEarlierBuildWroteWithThousandsOfTracksReadWhole)
{
    test::SessionRig rig;
    *rig.list = {device ("Babyface")};

    // Years of tracks given their own input, as the previous release wrote them.
    auto* earlier = new juce::DynamicObject();
    // Takes ownership of the object at once; the raw pointer is used to fill it and is good for as
    // long as this var lives.
    const juce::var inputs (earlier);
    // Channels run 1 to 4 in turn, so the spot checks below are 1 + 0 % 4 = 1 for take 0 and 1 +
    // 4999 % 4 = 4 for take 4999.
    for (int i = 0; i < 5000; ++i)
        earlier->setProperty ("take " + juce::String (i), keptInput (1 + i % 4));
    const auto file = rig.folder.getChildFile (SessionSettings::fileName);
    writeSettingsWith (file, inputs);

    {
        // Built after the file is written, and ended before the second session is made, so that
        // one reads what this one saved.
        TolvenSession session (rig.sourceSetup());
        ASSERT_EQ (session.trackInputCount(), 5000);
        EXPECT_EQ (session.settings().levelDb, -12) << "the rest of the settings read too";
        session.setTrackInput ("New", {3, true, true});
    }

    const TolvenSession again (rig.sourceSetup());
    EXPECT_EQ (again.trackInputCount(), 5001);
    EXPECT_EQ (again.trackInputFor ("take 0").channel, 1);
    EXPECT_EQ (again.trackInputFor ("take 4999").channel, 4);
    EXPECT_EQ (again.trackInputFor ("new").channel, 3);
    EXPECT_EQ (again.settings().levelDb, -12);
    EXPECT_TRUE (rig.folder.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}

TEST (KeptTrackInputsTest, SettingsFilledToTheirByteLimitReadBackWholeAfterARestart)
{
    test::SessionRig rig;
    *rig.list = {device ("Babyface")};

    auto inputs = KeyedObject::make();
    const auto file = rig.folder.getChildFile (SessionSettings::fileName);
    int filled = 0;
    // An estimate that starts at 1000 bytes for the other settings and adds the quoted name plus
    // 60 bytes for each entry. For "lead vocal take 12345" that is 23 + 60 = 83. Stopping 2000
    // bytes short leaves room for the entry added later; the file's real size is checked below.
    for (juce::int64 size = 1000; size < SessionSettings::fileLimit - 2000; ++filled)
    {
        const auto name = "lead vocal take " + juce::String (filled);
        KeyedObject::of (inputs)->set (name, keptInput (filled % 8));
        size += JsonWriter::quoted (name).getNumBytesAsUTF8() + 60;
    }
    writeSettingsWith (file, inputs);
    ASSERT_LE (file.getSize(), SessionSettings::fileLimit);
    ASSERT_GT (filled, 50000);

    {
        TolvenSession session (rig.sourceSetup());
        ASSERT_EQ (session.trackInputCount(), filled);
        // Names an entry that exists, in other letter case, so it overwrites channel 0 with 7 and
        // adds nothing. Bass is new, which is why the count rises by exactly one.
        session.setTrackInput ("Lead Vocal Take 0", {7, true, true});
        session.setTrackInput ("Bass", {2, false, true});
    }

    const TolvenSession again (rig.sourceSetup());
    EXPECT_EQ (again.trackInputCount(), filled + 1);
    EXPECT_EQ (again.trackInputFor ("lead vocal take 0").channel, 7);
    // The last entry written, number filled - 1, which a file cut short at its end would lose
    // first.
    EXPECT_EQ (again.trackInputFor ("lead vocal take " + juce::String (filled - 1)).channel, (filled - 1) % 8);
    EXPECT_EQ (again.trackInputFor ("bass").channel, 2);
    EXPECT_EQ (again.settings().levelDb, -12);
    EXPECT_TRUE (rig.folder.findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}

TEST (ArmedTracksSwapTest, ArmingThroughLogicsInterfaceSwapWaitsForTheLostInterface)
{
    // One value on each side of the 5000 limit: 4000 still counts as the same swap and waits for
    // the interface, 5001 does not.
    for (const unsigned int since : {4000u, 5001u})
    {
        SCOPED_TRACE (since);
        test::SessionRig rig;
        SimulatedDeviceType::Interface babyface;
        babyface.name = "Babyface";
        *rig.list = {device ("Babyface")};
        TolvenSession session (rig.deviceSetup ({babyface}));
        rig.arm (session, {test::audioLane ("Vocal")});
        ASSERT_TRUE (session.engine().isPlaying()) << session.lastError();
        // Lets the device deliver a few blocks first, so the failure below hits one that is really
        // running.
        ASSERT_TRUE (rig.deviceType->lastDevice()->waitForBlocks (4));

        rig.deviceType->lastDevice()->fail ("unplugged");
        rig.deviceType->removeInterface ("Babyface");
        // The interface has to be gone from the device type and from the list before messages run,
        // or the session could find it again instead of waiting for it.
        rig.list->clear();
        // The failure is taken up on the message loop, so the loop must run until the session
        // starts watching for the interface.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session.reconnectWatch().active; }));

        session.setArmedTracks ({});
        EXPECT_FALSE (session.reconnectWatch().active) << "no track waits any more";
        rig.advance (since);

        session.setArmedTracks ({armedTrack ("Vocal")}, true);
        const bool waits = since <= 5000;
        if (waits)
        {
            EXPECT_TRUE (session.isReopenBlocked());
            EXPECT_TRUE (session.reconnectWatch().active);
            EXPECT_EQ (session.reconnectWatch().kept, "Vocal");
        }
        EXPECT_EQ (
            rig.linesContaining ("Vocal kept through Logic Pro's interface swap: waits for Babyface (1.1 2a L1)"),
            waits ? 1 : 0);
    }
}

TEST_F (ArmedTracksTest, TheSelectedTrackChangesOnlyWhileNoLaneExists)
{
    TrackRef piano;
    piano.name = "Piano";
    piano.id = "id:Piano";
    session->setSelectedTrack (piano, false, {});
    EXPECT_EQ (session->selectedTrack().name, "Piano");
    EXPECT_TRUE (session->isSelectedTrackKnown());

    session->setArmedTracks (loaded ({"Vocal"}));
    const int before = announced;
    session->setSelectedTrack (piano, false, {});
    EXPECT_EQ (session->selectedTrack().name, "Vocal") << "the armed track stays selected";
    EXPECT_EQ (announced, before);

    // Vocal stays selected here too, yet Piano's device list is taken, logged and announced: the
    // rule about the selection doesn't hold back a listed report.
    session->setSelectedTrack (piano, true, {reported ("Comp")});
    EXPECT_EQ (announced, before + 1) << "a changed device list is announced";
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Piano: the DAW lists Comp"), 1);
}

TEST_F (ArmedTracksTest, TheWatchListensToThePlayingAudioLanes)
{
    // Both chains are loaded, so both tracks play. The two lists then differ by kind of lane: two
    // playing tracks, but one chain ref, that of the audio track.
    rig.chains.load ("Keys");
    session->setArmedTracks ({loaded ({"Vocal"})[0], armedTrack ("Keys", true)});
    ASSERT_EQ (session->engine().lanes().size(), 2u);
    const auto refs = session->playingChainRefs();
    ASSERT_EQ (refs.size(), 1u) << "the instrument track's chain does not begin with its instrument";
    EXPECT_EQ (refs[0].name, "Vocal");
    EXPECT_EQ (session->playingTrackRefs().size(), 2u);
}

TEST_F (ArmedTracksTest, ATrackArmedWhileTheStopForAudioInputsResetsADeviceOpensOnce)
{
    rig.midiPorts.addPort ("Keystation", "ks-1");
    // Filled in by loopingSlot() below and used only to set the hook on the copy that the loaded
    // chain holds.
    test::LoopingGain* looping = nullptr;
    session->setArmedTracks ({armedTrack ("Keys", true)});
    rig.chains.load ("Keys", {test::loopingSlot (looping, 1.0f)});
    // The track was armed before its chain came, so the lane that holds the looping copy is built
    // here. It must exist before the stop below can reset it.
    session->updateLaneChains();
    ASSERT_TRUE (session->engine().getSetup().outputOnly);
    const auto starts = rig.source->startCalls();

    // Turned into an audio track, the interface opens again with its inputs; the stop resets the
    // copy, which runs a loop of its own in which another track is armed: that opens it.
    looping->whileResetting = [&]
    {
        rig.chains.load ("Guitar");
        session->setArmedTracks ({armedTrack ("Keys"), armedTrack ("Guitar")});
    };
    session->setArmedTracks ({armedTrack ("Keys")});

    // The inner report opened the source during the outer one's stop. When that stop returns, the
    // outer report has to see that it was overtaken and not start again, which would make two
    // starts. The two lanes are the inner report's, Keys and Guitar.
    EXPECT_EQ (rig.source->startCalls(), starts + 1) << "the later opening stands; nothing opens it again";
    EXPECT_TRUE (session->engine().isPlaying());
    EXPECT_TRUE (session->isOpenForTracks());
    EXPECT_FALSE (session->engine().getSetup().outputOnly);
    EXPECT_EQ (session->engine().lanes().size(), 2u);
}

/*
 * Checks which lanes, returns and sends the session hands to the engine, and when a change needs a
 * new set. The tests put loaded chains in place through rig.chains, arm tracks with sends, and
 * then read the engine's lists and its publishCount. Loading a chain after arming isn't enough
 * here: a later session call such as updateLaneChains or setTrackSends brings it to the engine.
 * Object identity matters throughout, since a part that plays on must keep its object while a
 * changed one gets a new one.
 */
#include "follow/ParameterFollower.h"
#include "tests/session/SessionRig.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using test::device;

namespace
{
// Makes a new slot on each call, even for the same name. A second loadReturn therefore counts as a
// reload, with slots that differ from the first ones.
std::shared_ptr<MonitorSlot> gainSlot (const juce::String& name)
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), name);
}

// Leaves preFader unset, so the tap point is decided by the DAW's row or the return's default
// unless a test sets it.
ChainSend sendTo (int target, const juce::String& name, double levelDb)
{
    ChainSend s;
    s.targetId = target;
    s.targetName = name;
    s.levelDb = levelDb;
    return s;
}

/** A running session whose return tracks the test loads: "Reverb" (1) and "Delay" (2). */
struct HandOverTest : ::testing::Test
{
    // Declared before the session so that it is destroyed after it; the session is built from the
    // rig's setup.
    test::SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    // The slots last loaded for a return, by target id, to compare with those the engine plays.
    std::map<int, std::vector<std::shared_ptr<MonitorSlot>>> returnSlots;

    HandOverTest()
    {
        *rig.list = {device ("Babyface")};
        // The device list is filled before this, so the session finds Babyface listed from its
        // start.
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
    }

    /** Loads the Return track that sends to `index` feed; its sends tap before the fader when
        neither the send nor the DAW's row says, if `pre`. */
    void loadReturn (int index, const juce::String& name, bool pre = false)
    {
        TrackSend send;
        send.targetId = index;
        send.targetName = name;
        // A return's chain is filed under the project together with the send's target, so this has
        // to be built from the same id and name that the lanes' sends use.
        const auto ref = returnTrackRef (test::rigProject(), send);
        returnSlots[index] = {gainSlot (name + " slot")};
        rig.chains.load (ref, returnSlots[index]);
        session->trackChains().entryFor (ref)->returnSendsPreFader = pre;
    }

    /** Arms tracks with loaded chains, each with the given sends. */
    void arm (const std::vector<std::pair<juce::String, std::vector<ChainSend>>>& tracks)
    {
        std::vector<ArmedTrack> armed;

        for (const auto& [name, sends] : tracks)
        {
            // A chain that is loaded already is left alone, so arming again doesn't give the lane
            // other slots.
            if (!rig.chains.isLoaded (name))
                rig.chains.load (name);

            auto t = test::armedTrack (name);
            t.sends = sends;
            armed.push_back (t);
        }

        session->setArmedTracks (std::move (armed));
    }

    MonitorEngine& engine() { return session->engine(); }

    /** The chain model reads the chains itself, for that DAW; the test puts them in. */
    void readChainsHere (const juce::String& dawName)
    {
        LinkAbilities abilities;
        abilities.readsChains = true;
        session->setProjectContext (
            abilities,
            [] (const TrackRef&)
            {
                // The reader gives back a message and no chain, so the chains and sends the tests
                // put into the entries are the ones in use.
                ChainHandOver handOver;
                handOver.message = "The test loads this chain itself.";
                return handOver;
            },
            dawName);
    }
};
} // namespace

// Both lanes send to Reverb and must meet in one return object, while Vocal's send to Delay at
// -100 dB counts as silent and makes neither a send nor a return, although Delay is loaded.
TEST_F (HandOverTest, LanesSendingToOneReturnShareItAndSilentSendsMakeNothing)
{
    loadReturn (1, "Reverb");
    loadReturn (2, "Delay");
    session->setReturnTracks ({{1, "Reverb", 0.5f, 0.25f}});
    arm ({{"Vocal", {sendTo (1, "Reverb", -6.0), sendTo (2, "Delay", -100.0)}},
          {"Guitar", {sendTo (1, "Reverb", 0.0)}}});

    ASSERT_TRUE (engine().isPlaying());
    ASSERT_EQ (engine().lanes().size(), 2u);
    EXPECT_EQ (engine().lanes()[0]->name(), "Vocal");
    EXPECT_EQ (engine().lanes()[1]->name(), "Guitar");

    ASSERT_EQ (engine().returns().size(), 1u) << "a send at -100 dB makes no return";
    const auto& reverb = engine().returns()[0];
    EXPECT_EQ (reverb->name(), "Reverb");
    EXPECT_EQ (reverb->slots(), returnSlots.at (1));
    EXPECT_FLOAT_EQ (reverb->gainLeft(), 0.5f);
    EXPECT_FLOAT_EQ (reverb->gainRight(), 0.25f);

    ASSERT_EQ (engine().sends().size(), 2u);
    // The sends come in lane order, so the index below also tells which lane a send belongs to.
    EXPECT_EQ (engine().sends()[0].lane, engine().lanes()[0]);
    EXPECT_EQ (engine().sends()[1].lane, engine().lanes()[1]);
    // The return is shared but the send objects are not, as the two lanes feed it at different
    // levels.
    EXPECT_NE (engine().sends()[0].send, engine().sends()[1].send);
    EXPECT_EQ (engine().sends()[0].send->target(), reverb);
    EXPECT_EQ (engine().sends()[1].send->target(), reverb);
    // Decibels become a factor: 10^(-6/20) is about 0.501, and the 0 dB of the second lane is 1.
    EXPECT_NEAR (engine().sends()[0].send->amount(), std::pow (10.0, -6.0 / 20.0), 1e-5);
    EXPECT_FLOAT_EQ (engine().sends()[1].send->amount(), 1.0f);
}

TEST_F (HandOverTest, PreFaderComesFromTheSendThenTheRowThenTheReturnsDefault)
{
    // All three returns default to pre fader. A false below can therefore only come from the row
    // or from the send itself.
    loadReturn (1, "Reverb", true);
    loadReturn (2, "Delay", true);
    loadReturn (3, "Room", true);

    // Delay has a row that says post fader. Room gets no row, so its send falls through to the
    // default.
    ReturnRow known{2, "Delay"};
    known.preKnown = true;
    known.pre = false;
    session->setReturnTracks ({known});

    auto own = sendTo (1, "Reverb", -3.0);
    own.preFader = false;
    arm ({{"Vocal", {own, sendTo (2, "Delay", -3.0), sendTo (3, "Room", -3.0)}}});

    ASSERT_EQ (engine().sends().size(), 3u);
    EXPECT_FALSE (engine().sends()[0].send->isPre()) << "the send's own flag";
    EXPECT_FALSE (engine().sends()[1].send->isPre()) << "the DAW's row";
    EXPECT_TRUE (engine().sends()[2].send->isPre()) << "the return's default";
    ASSERT_EQ (engine().returns().size(), 3u);
    EXPECT_FLOAT_EQ (engine().returns()[2]->gainLeft(), 1.0f) << "no row: unity";
}

TEST_F (HandOverTest, TheSetIsHandedOverOncePerChangeAndUnchangedPartsKeepTheirObjects)
{
    loadReturn (1, "Reverb");
    session->setReturnTracks ({{1, "Reverb", 1.0f, 1.0f}});
    arm ({{"Vocal", {sendTo (1, "Reverb", -6.0)}}});
    ASSERT_EQ (engine().sends().size(), 1u);

    // Kept to compare by identity with what the engine holds after each change below.
    const auto lane = engine().lanes()[0];
    const auto reverb = engine().returns()[0];
    const auto send = engine().sends()[0].send;
    const auto published = engine().publishCount();

    session->updateLaneChains();
    EXPECT_EQ (engine().publishCount(), published) << "the same set is not handed over again";

    session->setTrackSends ("id:Vocal", -1, {sendTo (1, "Reverb", -12.0)});
    EXPECT_EQ (engine().publishCount(), published) << "a new level is no new set";
    EXPECT_EQ (engine().sends()[0].send, send);
    // The level changed inside the send that plays: the object held since before the call now
    // gives about 0.251.
    EXPECT_NEAR (send->amount(), std::pow (10.0, -12.0 / 20.0), 1e-5);

    session->setReturnTracks ({{1, "Reverb", 0.5f, 0.5f}});
    EXPECT_EQ (engine().publishCount(), published);
    EXPECT_EQ (engine().returns()[0], reverb);
    // The return's gain also changes in place, without a new set.
    EXPECT_FLOAT_EQ (reverb->gainLeft(), 0.5f);

    loadReturn (1, "Reverb"); // reloaded: other slots
    // The sends are the same as before; the call makes the session look at the return again and
    // find its new slots. The return is made anew for them, and so is the send that points to it.
    session->setTrackSends ("id:Vocal", -1, {sendTo (1, "Reverb", -12.0)});
    EXPECT_EQ (engine().publishCount(), published + 1) << "one new set for new return slots";
    EXPECT_EQ (engine().lanes()[0], lane) << "the lane plays on";
    EXPECT_NE (engine().returns()[0], reverb);
    EXPECT_NE (engine().sends()[0].send, send);

    // Without a send nothing feeds Reverb, so the return goes as well, although its chain is still
    // loaded.
    session->setTrackSends ("id:Vocal", -1, {});
    EXPECT_EQ (engine().publishCount(), published + 2);
    EXPECT_TRUE (engine().returns().empty());
    EXPECT_TRUE (engine().sends().empty());
}

TEST_F (HandOverTest, NothingIsHandedOverWhileNotMonitoringAndUnloadedReturnsAreLeftOut)
{
    const auto before = engine().publishCount();
    // Unloaded before arming, so the track has to wait for its chain instead of starting at once.
    rig.chains.unload ("Vocal");
    auto t = test::armedTrack ("Vocal");
    t.sends = {sendTo (1, "Reverb", 0.0)};
    session->setArmedTracks ({t});
    EXPECT_FALSE (engine().isPlaying());
    EXPECT_EQ (engine().publishCount(), before) << "a loading chain hands nothing over";
    EXPECT_TRUE (engine().returns().empty());

    EXPECT_EQ (session->firstSound().lanesStarted, 0);

    rig.chains.load ("Vocal");
    // Now the chain is there, and this call starts the engine with the lane.
    session->updateLaneChains();
    ASSERT_TRUE (engine().isPlaying());
    EXPECT_EQ (session->firstSound().lanesStarted, 1);
    EXPECT_EQ (session->firstSound().trackName, "Vocal");
    // The chain came after the arming, which the facts about the first sound must keep apart from
    // a chain that was ready.
    EXPECT_FALSE (session->firstSound().chainLoadedAtArm);
    EXPECT_EQ (engine().lanes().size(), 1u);
    EXPECT_TRUE (engine().returns().empty()) << "the return's chain has not loaded";
    EXPECT_TRUE (engine().sends().empty());

    loadReturn (1, "Reverb");
    session->updateLaneChains();
    EXPECT_EQ (engine().returns().size(), 1u);
    EXPECT_EQ (engine().sends().size(), 1u);
    // The return joining later gives a new set but must not count the lane that plays on as
    // started again.
    EXPECT_EQ (session->firstSound().lanesStarted, 1) << "a lane starts once";

    // The lane goes with its chain, and its send and return go with the lane, though Reverb itself
    // stays loaded.
    rig.chains.unload ("Vocal");
    session->updateLaneChains();
    EXPECT_TRUE (engine().isPlaying()) << "it closes only after the idle time";
    EXPECT_TRUE (engine().lanes().empty());
    EXPECT_TRUE (engine().returns().empty());
    EXPECT_TRUE (engine().sends().empty());
}

// Told by the link: only Reverb. The project read with the chain holds Reverb, Delay and an
// off send to Room; a told level moves the project's send of the same name.
struct LaneSendsTest : HandOverTest, ::testing::WithParamInterface<bool>
{
    // The parameter: true when the session reads chains itself, false when it relies on what the
    // link tells.
    bool readsItself() const { return GetParam(); }

    // The project context is set before the chain is loaded and the track armed. The returns are
    // loaded last, so the final updateLaneChains is needed to bring them to the engine.
    void SetUp() override
    {
        if (readsItself())
            readChainsHere ("Live");

        ASSERT_EQ (session->readsChainsItself(), readsItself());
        rig.chains.load ("Vocal");
        // These are the project's sends. Reverb's -20 dB differs from the told -6 dB so that the
        // tests can tell which of the two is used.
        session->trackChains().entryFor (test::armedTrack ("Vocal").track)->sends = {
            {1, "Reverb", -20.0, {}, false}, {2, "Delay", -3.0, {}, false}, {3, "Room", -200.0, {}, false}};
        arm ({{"Vocal", {sendTo (1, "Reverb", -6.0)}}});
        loadReturn (1, "Reverb");
        loadReturn (2, "Delay");
        session->updateLaneChains();
    }

    // Puts the report into one string, such as "Reverb -6, Delay -3", so that order, names, levels
    // and the loading mark are checked at once.
    juce::String reported() const
    {
        juce::StringArray texts;

        for (const auto& report : session->laneSendReport (test::armedTrack ("Vocal").track))
            texts.add (report.targetName + " " + juce::String (report.levelDb) + (report.loading ? " loading" : ""));

        return texts.joinIntoString (", ");
    }
};

// When read here, the told -6 dB replaces the project's -20 dB for Reverb, Delay keeps its -3 dB,
// and Room at -200 dB is listed as silent instead of reported. When told, only Reverb exists.
TEST_P (LaneSendsTest, TheLanesSendsAreTheProjectsWhenTheChainsAreReadHereElseTheTold)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    EXPECT_EQ (reported(), readsItself() ? "Reverb -6, Delay -3" : "Reverb -6");

    const auto silent = session->silentSendsOf (vocal);
    ASSERT_EQ (silent.size(), readsItself() ? 1u : 0u);

    if (readsItself())
    {
        EXPECT_EQ (silent[0], std::make_pair (3, juce::String ("Room"))) << "an off send of the project is silent";
    }

    ASSERT_TRUE (engine().isPlaying());
    ASSERT_EQ (engine().sends().size(), readsItself() ? 2u : 1u) << "the engine plays the same sends";
    EXPECT_EQ (engine().sends()[0].send->target(), engine().returns()[0]);
    EXPECT_EQ (engine().returns()[0]->name(), "Reverb");
    EXPECT_NEAR (engine().sends()[0].send->amount(), std::pow (10.0, -6.0 / 20.0), 1e-5);

    // Only Reverb is told again, and Delay must not vanish for that when the project supplied it.
    session->setTrackSends ("id:Vocal", -1, {sendTo (1, "Reverb", -12.0)});
    EXPECT_EQ (reported(), readsItself() ? "Reverb -12, Delay -3" : "Reverb -12") << "a told level moves the send";
    EXPECT_NEAR (engine().sends()[0].send->amount(), std::pow (10.0, -12.0 / 20.0), 1e-5);
}

// Bool gives false and true, so the tests of this suite run once for told sends and once for
// chains read here.
INSTANTIATE_TEST_SUITE_P (ReadHereOrTold, LaneSendsTest, ::testing::Bool());

TEST_P (LaneSendsTest, AReturnTheDawTellsNothingOfPlaysAsItsReadChainSaysWhenReadHere)
{
    const auto vocal = test::armedTrack ("Vocal").track;
    TrackSend toDelay;
    toDelay.targetId = 2;
    toDelay.targetName = "Delay";
    auto& delay = *session->trackChains().entryFor (returnTrackRef (test::rigProject(), toDelay));
    // Full right pan at -6 dB makes the left gain 0 and the right one sqrt(2) x 0.501, about
    // 0.709. These values are used only when the chains are read here; otherwise Delay plays at
    // unity.
    delay.chain.volumeDb = -6.0;
    delay.chain.pan = 1.0;
    delay.chain.hasAudibleSend = true;

    ReturnRow reverb{1, "Reverb", 0.5f, 0.25f};
    // The muted flag of a row shows up in the report. The gains played are still the row's own 0.5
    // and 0.25.
    reverb.muted = true;
    session->setReturnTracks ({reverb});
    // Both sends are told here, so the engine has the same two returns in either mode and only
    // their gains can differ.
    session->setTrackSends ("id:Vocal", -1, {sendTo (1, "Reverb", -6.0), sendTo (2, "Delay", -3.0)});

    ASSERT_EQ (engine().returns().size(), 2u);
    EXPECT_FLOAT_EQ (engine().returns()[0]->gainLeft(), 0.5f) << "the DAW's row comes first";
    EXPECT_FLOAT_EQ (engine().returns()[0]->gainRight(), 0.25f);
    const auto& played = *engine().returns()[1];
    EXPECT_EQ (played.name(), "Delay");
    EXPECT_NEAR (played.gainLeft(), readsItself() ? 0.0 : 1.0, 1e-6);
    EXPECT_NEAR (played.gainRight(), readsItself() ? std::sqrt (2.0) * std::pow (10.0, -6.0 / 20.0) : 1.0, 1e-5);

    const auto reports = session->laneSendReport (vocal);
    ASSERT_EQ (reports.size(), 2u);
    EXPECT_TRUE (reports[0].muted);
    EXPECT_TRUE (reports[0].sendsOn);
    EXPECT_FALSE (reports[1].muted);
    EXPECT_EQ (reports[1].sendsOn, readsItself()) << "without a row: false";

    // Muted in the project, it plays silent.
    delay.chain.muted = true;
    // The entry was changed directly, so the session has to be asked to take it up.
    session->updateLaneChains();
    EXPECT_FLOAT_EQ (engine().returns()[1]->gainRight(), readsItself() ? 0.0f : 1.0f);
    EXPECT_EQ (session->laneSendReport (vocal)[1].muted, readsItself());
}

TEST_F (HandOverTest, ALaneThatPlaysAfterTheWaitSaysOnceWhichSettingsTheDawDidntTell)
{
    readChainsHere ("Cubase");

    // Cubase's own Compressor: played only once Cubase tells its settings.
    const auto vocal = test::armedTrack ("Vocal");
    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice compressor;
    compressor.kind = kindDawDevice;
    compressor.kindTag = "CubaseDevice";
    compressor.name = "Compressor";
    chain.devices = {compressor};
    std::vector<ChainRow> rows (1);
    rows[0].text = rows[0].deviceName = compressor.name;
    // Puts the chain in as if it had been read, with one row whose device has no copy to play.
    session->trackChains().putReadChain (vocal.track, chain, std::move (rows), true);

    auto& follower = session->parameterFollower();
    // Time is a variable that the follower reads through its clock, so the long wait passes
    // without really waiting.
    juce::uint32 now = 100000;
    follower.clock = [&now] { return now; };
    follower.setFileDawAsking (true);
    int asks = 0;
    follower.setAsker ([&asks] (const ParameterFollower::Ask&) { ++asks; });
    session->setArmedTracks ({vocal});
    // The follower must have asked for the settings, or the empty lane list below would not show a
    // lane held back for an answer.
    ASSERT_GT (asks, 0);
    EXPECT_TRUE (engine().lanes().empty()) << "held while it waits";

    const juce::String line = "TOLVEN: Vocal plays after the wait, without Compressor: Cubase didn't tell its settings";

    // Moves the clock by half a second a turn, at most 80 x 0.5 = 40 seconds, and stops as soon as
    // the lane appears.
    for (int tick = 0; tick < 80 && engine().lanes().empty(); ++tick)
    {
        now += 500;
        follower.tick();
    }

    ASSERT_EQ (engine().lanes().size(), 1u) << rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (rig.linesContaining (line), 1) << rig.logLines().joinIntoString ("\n");

    // The same text for the same track is not written again.
    follower.changed();
    EXPECT_EQ (rig.linesContaining (line), 1);
}

// A Return's volume moved in the DAW is heard at once, with no new plan.
TEST_F (HandOverTest, AReturnsNewGainsAreHeardAtOnce)
{
    // A steady input, so any change in the recorded level comes from the gains.
    rig.source->setSignal ([] (int, juce::int64) { return 0.1f; });
    const auto settledLeft = [this]
    {
        // Counts from the blocks delivered so far, so the sample read was recorded at least 40
        // blocks after the change before it.
        const auto from = rig.source->blocksDelivered();
        EXPECT_TRUE (rig.source->waitForBlocks (from + 40, 10000));
        return rig.source->recorded (0).back();
    };

    loadReturn (1, "Reverb");
    session->setReturnTracks ({{1, "Reverb", 1.0f, 1.0f}});
    arm ({{"Vocal", {sendTo (1, "Reverb", 0.0)}}});
    ASSERT_TRUE (engine().isPlaying());
    // Taken before the gains move, to show at the end that they were changed without a new set.
    const auto published = engine().publishCount();
    const auto both = settledLeft();
    ASSERT_GT (both, 0.15f) << "the dry lane and its Return";

    session->setReturnGains (1, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ (session->returnRows()[0].gainLeft, 0.5f);
    // Lane and Return are equally loud, so they make up two halves: 0.5 + 0.5 x 0.5 = 0.75 of the
    // earlier sum.
    EXPECT_NEAR (settledLeft(), both * 0.75f, 1e-4) << "the Return plays at half";
    EXPECT_EQ (engine().publishCount(), published);

    session->setReturnGains (2, 0.0f, 0.0f); // another Return: nothing changes here
    EXPECT_NEAR (settledLeft(), both * 0.75f, 1e-4);
}

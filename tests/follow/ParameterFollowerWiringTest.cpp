#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"
#include "tests/follow/FollowerRig.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A link that follows parameters: it keeps what it was asked and whether it follows.
struct AskedLink : DawLink
{
    LinkAbilities given;
    juce::String name = "REAPER";
    bool running = false;
    std::vector<ParameterFollower::Ask> asks;
    std::vector<bool> follows;

    AskedLink()
    {
        given.tellsArmedTracks = true;
        given.followsSeveralTracks = true;
        given.followsParameters = true;
    }

    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return name; }
    LinkAbilities abilities() const override { return given; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    void askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native) override
    {
        asks.push_back ({track, device, nth, from, native});
    }

    void setParameterFollow (bool on) override { follows.push_back (on); }
};

struct ParameterFollowerWiring : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    std::unique_ptr<TolvenSession> session;
    std::shared_ptr<AskedLink> link = std::make_shared<AskedLink>();
    std::shared_ptr<test::FakePorts::Record> ports = std::make_shared<test::FakePorts::Record>();
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        *rig.list = {test::device ("Duo")};
        ASSERT_TRUE (rig.installTestGain().name.isNotEmpty());
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);

        TolvenFollow::Options o;
        o.givenLink = link;
        o.maxTracks = 4;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.portMaker = test::FakePorts::maker (ports);
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->setFollowing (true);
    }

    void TearDown() override
    {
        follow.reset();
        session.reset();
    }
};
} // namespace

TEST_F (ParameterFollowerWiring, AConnectedLinkIsAskedForTheSessionsCopiesAndItsToldValuesReachThem)
{
    const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (copy, nullptr);
    rig.chains.load ("Vocal", {copy});
    EXPECT_TRUE (link->asks.empty()) << "asking is off until the link connects";

    link->state (LiveLinkState::connected);
    ASSERT_EQ (link->asks.size(), 1u);
    EXPECT_EQ (link->asks[0].device, copy->getName());
    EXPECT_EQ (link->asks[0].track.id, "id:Vocal");
    ASSERT_FALSE (link->follows.empty());
    EXPECT_FALSE (link->follows.back()) << "no Live device wants the link's following";

    // A chain change reaches the follower first: a fresh copy is asked at once.
    const auto fresh = test::SessionRig::testGainCopy (*session, 1.0f);
    rig.chains.load ("Vocal", {fresh});
    session->trackChains().tellChanged();
    EXPECT_EQ (link->asks.size(), 2u);

    // The link's told values go to the copy.
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (fresh->getProcessor().getParameters()[0]);
    ASSERT_NE (gain, nullptr);
    LiveParamRow row;
    row.name = "Gain";
    row.paramId = (juce::uint32)gain->getParameterID().getLargeIntValue();
    row.hasParamId = true;
    row.value = 0.25;
    LiveParamChange change;
    change.id = "id:Vocal";
    change.devices.push_back ({copy->getName(), 0, {row}, {}, true, 1});
    link->paramChanges ({change});
    EXPECT_NEAR (gain->getValue(), 0.25f, 1.0e-6f);

    // Leaving the connected state turns asking off and the link's following with it.
    link->state (LiveLinkState::silent);
    EXPECT_FALSE (link->follows.back());
    const auto asked = link->asks.size();
    session->trackChains().tellChanged();
    EXPECT_EQ (link->asks.size(), asked);

    // Another DAW's link: the device lists the last one told are forgotten.
    session->parameterFollower().takeDeviceStates ("id:Vocal", -1, false, {}, false, false);
    ASSERT_EQ (session->parameterFollower().keptDeviceLists().size(), 1u);
    follow->useDaw ("none");
    EXPECT_TRUE (session->parameterFollower().keptDeviceLists().empty());
}

TEST_F (ParameterFollowerWiring, ValuesTheLastDawToldBeforeItsCopyLoadedAreNotGivenToTheNextDawsCopy)
{
    link->state (LiveLinkState::connected);
    const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (copy, nullptr);
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (copy->getProcessor().getParameters()[0]);
    ASSERT_NE (gain, nullptr);

    // Told while the track has no copy yet: kept for the copy that comes.
    LiveParamRow row;
    row.name = "Gain";
    row.paramId = (juce::uint32)gain->getParameterID().getLargeIntValue();
    row.hasParamId = true;
    row.value = 0.25;
    LiveParamChange change;
    change.id = "id:Vocal";
    change.devices.push_back ({copy->getName(), 0, {row}, {}, true, 1});
    link->paramChanges ({change});
    ASSERT_EQ (session->parameterFollower().earlyValueSets().size(), 1u);

    // Another DAW, whose track at that place holds the same plug-in: it plays as its project has it.
    follow->useDaw ("none");
    EXPECT_TRUE (session->parameterFollower().earlyValueSets().empty());
    rig.chains.load ("Vocal", {copy});
    session->trackChains().tellChanged();
    EXPECT_EQ (gain->getValue(), 1.0f);
    EXPECT_TRUE (session->parameterFollower().resendWatches().empty());
}

TEST_F (ParameterFollowerWiring, WhatTheLastDawToldPastTheCopyWhoseCodeSwitchedDawIsNotKeptForTheNextOne)
{
    link->state (LiveLinkState::connected);
    const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (copy, nullptr);
    rig.chains.load ("Vocal", {copy});
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (copy->getProcessor().getParameters()[0]);
    ASSERT_NE (gain, nullptr);

    // The link tells Vocal's copy a value and, in the same report, Bass's device, whose copy is
    // not loaded yet. Setting Vocal's value runs the copy's code, whose own loop takes the link's
    // next report (told by that DAW, it waits its turn) and then a pick of no DAW.
    LiveParamRow row;
    row.name = "Gain";
    row.paramId = (juce::uint32)gain->getParameterID().getLargeIntValue();
    row.hasParamId = true;
    row.value = 0.25;
    LiveParamChange vocal, bass;
    vocal.id = "id:Vocal";
    vocal.devices.push_back ({copy->getName(), 0, {row}, {}, true, 1});
    bass.id = "id:Bass";
    bass.devices.push_back ({copy->getName(), 0, {row}, {}, true, 1});

    test::RunsCodeOnChange copyCode;
    copyCode.once = [&]
    {
        link->paramChanges ({bass});
        follow->useDaw ("none");
    };
    gain->addListener (&copyCode);
    link->paramChanges ({vocal, bass});
    gain->removeListener (&copyCode);
    ASSERT_TRUE (copyCode.once == nullptr);
    ASSERT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_NEAR (gain->getValue(), 0.25f, 1.0e-6f);
    EXPECT_TRUE (session->parameterFollower().earlyValueSets().empty())
        << "Bass's values were told by the last DAW";

    // The next DAW's Bass holds the same plug-in at that place: it plays as its project has it.
    const auto other = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (other, nullptr);
    rig.chains.load ("Bass", {other});
    session->trackChains().tellChanged();
    auto* otherGain = dynamic_cast<juce::HostedAudioProcessorParameter*> (other->getProcessor().getParameters()[0]);
    EXPECT_EQ (otherGain->getValue(), 1.0f);
    EXPECT_TRUE (session->parameterFollower().resendWatches().empty());
}

namespace
{
// Cubase tells a plug-in's bypass among its values.
struct CubaseWiring : ParameterFollowerWiring
{
    void SetUp() override
    {
        link->name = "Cubase";
        ParameterFollowerWiring::SetUp();
    }
};
} // namespace

TEST_F (CubaseWiring, ABypassWhoseSwitchLetAnotherDawInKeepsNoneOfItsValuesForTheNextDaw)
{
    link->state (LiveLinkState::connected);
    const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (copy, nullptr);
    rig.chains.load ("Vocal", {copy});
    auto* gain = dynamic_cast<juce::HostedAudioProcessorParameter*> (copy->getProcessor().getParameters()[0]);
    ASSERT_NE (gain, nullptr);

    LiveParamRow bypass;
    bypass.name = "Bypass";
    bypass.value = 1.0;
    LiveParamRow row;
    row.name = "Gain";
    row.paramId = (juce::uint32)gain->getParameterID().getLargeIntValue();
    row.hasParamId = true;
    row.value = 0.25;
    LiveParamChange vocal;
    vocal.id = "id:Vocal";
    vocal.devices.push_back ({copy->getName(), 0, {bypass, row}, {}, true, 2});

    // The row's switch tells the chains' owner, whose work runs the copy's code: its own loop
    // picks no DAW.
    auto& chains = session->trackChains();
    const auto inner = chains.onChanged;
    std::function<void()> pick = [&] { follow->useDaw ("none"); };
    chains.onChanged = [&, inner]
    {
        if (inner)
            inner();
        if (auto call = std::exchange (pick, {}))
            call();
    };
    link->paramChanges ({vocal});
    chains.onChanged = inner;
    ASSERT_TRUE (pick == nullptr) << "the bypass switched the row";
    ASSERT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_TRUE (session->parameterFollower().earlyValueSets().empty()) << "the values were Cubase's";

    // The next DAW's Vocal holds the same plug-in: it plays as its project has it.
    const auto other = test::SessionRig::testGainCopy (*session, 1.0f);
    ASSERT_NE (other, nullptr);
    rig.chains.load ("Vocal", {other});
    session->trackChains().tellChanged();
    auto* otherGain = dynamic_cast<juce::HostedAudioProcessorParameter*> (other->getProcessor().getParameters()[0]);
    EXPECT_EQ (otherGain->getValue(), 1.0f);
}

TEST_F (ParameterFollowerWiring, ARowThatWaitsForTheDawsValuesHoldsItsChainBack)
{
    link->state (LiveLinkState::connected);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "FlEffect";
    device.name = "Fruity Compressor";
    chain.devices.push_back (device);
    const auto ref = test::armedTrack ("Vocal").track;
    session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
    session->trackChains().tellChanged();

    ASSERT_EQ (link->asks.size(), 1u);
    EXPECT_EQ (link->asks[0].device, "Fruity Compressor");
    const auto* entry = session->trackChains().entryFor (ref);
    ASSERT_NE (entry, nullptr);
    EXPECT_TRUE (session->parameterFollower().waitsForDaw (*entry));
    EXPECT_TRUE (entry->rows[0].waitingForSettings);

    // Asking goes off with the link: nothing waits any more.
    link->state (LiveLinkState::silent);
    EXPECT_FALSE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)));
}

TEST_F (ParameterFollowerWiring, AStockDeviceOfTheNextDawFollowsItsProjectAgainOnceTheLastDawsAskingIsGone)
{
    // A DAW whose link is asked for the stock devices of saved projects, followed until now.
    link->given.tellsStoredDeviceValues = true;
    link->state (LiveLinkState::connected);
    follow->useDaw ("studio-one");
    ASSERT_NE (follow->controllerDawLink(), nullptr);

    // Studio One's song saved its Compressor at 7:1; its link tells no values of it.
    const auto* mapping = findDawDeviceMapping ("StudioProDevice", "Compressor");
    ASSERT_NE (mapping, nullptr);
    auto saved = standInFromMapping (*mapping);
    saved.compressor.ratio = 7.0f;
    ASSERT_NE (standInFromMapping (*mapping).compressor.ratio, 7.0f);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "StudioProDevice";
    device.name = "Compressor";
    device.ownSettings = settingsToJson (saved);
    chain.devices.push_back (device);
    ChainRow row;
    row.text = "Compressor";
    row.deviceName = "Compressor";
    row.ownEffect = std::make_shared<MonitorSlot> (std::make_unique<OwnEffectProcessor> (saved), "Compressor");
    std::vector<ChainRow> rows;
    rows.push_back (std::move (row));
    TrackRef ref;
    ref.projectFile = rig.folder.getChildFile ("Song.song");
    ref.name = "Vocal";
    ref.index = 1;
    ref.id = "{Vocal}";
    session->trackChains().putReadChain (ref, chain, std::move (rows), true);
    session->trackChains().tellChanged();
    auto& processor = dynamic_cast<OwnEffectProcessor&> (
        session->trackChains().entryFor (ref)->rows[0].ownEffect->getProcessor());

    // The user turns the ratio on the effect's page, then has the row follow Studio One again:
    // it plays as the song saved it, not as a device Studio One never told.
    ASSERT_TRUE (session->setOwnEffectValue (ref, 0, "ratio", 9.0, true));
    ASSERT_TRUE (session->trackChains().entryFor (ref)->rows[0].valuesSetHere);
    session->followDawAgain (ref, 0);
    EXPECT_FALSE (session->trackChains().entryFor (ref)->rows[0].valuesSetHere);
    EXPECT_FLOAT_EQ (processor.currentSettings().compressor.ratio, 7.0f);
    EXPECT_EQ (session->parameterFollower().dawSettingsOf (ref, 0), std::nullopt);

    // Set back to the song's value by hand, the row follows Studio One again by itself.
    ASSERT_TRUE (session->setOwnEffectValue (ref, 0, "ratio", 9.0, true));
    ASSERT_TRUE (session->setOwnEffectValue (ref, 0, "ratio", 7.0, true));
    EXPECT_FALSE (session->trackChains().entryFor (ref)->rows[0].valuesSetHere);
}

namespace
{
// Two REAPER tracks whose stock devices wait for REAPER's values; Vocal's was given up.
struct AskedAgainWiring : ParameterFollowerWiring
{
    static TrackRef trackRef (const juce::String& name)
    {
        TrackRef ref;
        ref.projectFile = juce::File ("/songs/take.rpp");
        ref.name = name;
        ref.index = name == "Vocal" ? 1 : 2;
        ref.id = "id:" + name;
        return ref;
    }

    void putWaiting (const juce::String& name)
    {
        TrackChain chain;
        chain.name = name;
        ChainDevice stock;
        stock.kind = kindDawDevice;
        stock.kindTag = "FlEffect";
        stock.name = "Fruity Compressor";
        chain.devices = {stock};
        session->trackChains().putReadChain (trackRef (name), chain, std::vector<ChainRow> (1), true);
        session->trackChains().tellChanged();
    }

    void refuse (const juce::String& name)
    {
        LiveParamAnswer a;
        a.valid = true;
        a.trackId = "id:" + name;
        a.trackIndex = trackRef (name).index;
        a.device = "Fruity Compressor";
        a.error = "not_selected";
        session->parameterFollower().takeParamAnswer (a);
    }

    void SetUp() override
    {
        ParameterFollowerWiring::SetUp();
        link->state (LiveLinkState::connected);
        putWaiting ("Vocal");
        putWaiting ("Gtr");

        for (int i = 0; i < 4; ++i)
            refuse ("Vocal");

        ASSERT_FALSE (session->trackChains().entryFor (trackRef ("Vocal"))->rows[0].waitingForSettings);
    }

    static LiveArmReport report (bool vocalArmed, bool gtrSelected, const juce::String& project = "/songs/take.rpp")
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = project;
        for (const auto* name : {"Vocal", "Gtr"})
        {
            LiveTrack t;
            t.name = name;
            t.id = "id:" + juce::String (name);
            t.index = trackRef (name).index;
            t.armed = vocalArmed || t.name == "Gtr";
            t.selected = gtrSelected && t.name == "Gtr";
            t.inputCategory = "external";
            t.inputType = "Ext. In";
            t.inputChannel = "1";
            r.tracks.push_back (t);
        }
        r.armedCount = vocalArmed ? 2 : 1;
        r.audioTrackCount = 2;
        return r;
    }

    // Arming Vocal asks it again; what the chains' change runs meets plug-in code whose own
    // loop takes REAPER's next report.
    void armVocalTaking (const LiveArmReport& next)
    {
        auto& chains = session->trackChains();
        const auto inner = chains.onChanged;
        std::function<void()> pending = [&] { link->armReport (next); };
        chains.onChanged = [&, inner]
        {
            if (inner)
                inner();
            if (auto call = std::exchange (pending, {}))
                call();
        };
        link->armReport (report (true, false));
        chains.onChanged = inner;
        ASSERT_TRUE (pending == nullptr) << "the ask changed the chains";
    }

    long asksOf (const juce::String& trackId) const
    {
        return std::count_if (link->asks.begin(), link->asks.end(),
                              [&] (const ParameterFollower::Ask& ask) { return ask.track.id == trackId; });
    }
};
} // namespace

TEST_F (AskedAgainWiring, ATrackClosedByAReportTakenWhileTheAsksAreMadeEndsTheirWalk)
{
    // REAPER opened another project meanwhile: the chains of this one close.
    armVocalTaking (report (false, false, "/songs/other.rpp"));
    EXPECT_EQ (session->trackChains().entryFor (trackRef ("Vocal")), nullptr) << "the later report closed it";
    EXPECT_EQ (follow->lastArmReport().project, "/songs/other.rpp");
}

TEST_F (AskedAgainWiring, AReportTakenWhileATrackIsAskedAgainStandsForTheTracksFollowed)
{
    armVocalTaking (report (true, true));

    // Told again, Gtr is no newly selected track: its ask still out is not made again.
    const auto before = asksOf ("id:Gtr");
    link->armReport (report (true, true));
    EXPECT_EQ (asksOf ("id:Gtr"), before) << "the older report's selection was kept as followed";
}

TEST_F (ParameterFollowerWiring, ADawPickedWhileTheLinkIsTakenOffStands)
{
    link->state (LiveLinkState::connected);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "FlEffect";
    device.name = "Fruity Compressor";
    chain.devices.push_back (device);
    const auto ref = test::armedTrack ("Vocal").track;
    session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
    session->trackChains().tellChanged();
    ASSERT_TRUE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)));

    // No DAW is picked: taking REAPER's link off ends the asking, so the row no longer waits and
    // its chain goes to its lane, whose plug-in code picks Live in its own loop.
    bool picked = false;
    session->onSessionChange = [&]
    {
        if (picked || link->state || follow->activeLink().dawId() != "reaper")
            return;

        picked = true;
        follow->useDaw ("live");
    };
    follow->useDaw ("none");
    session->onSessionChange = nullptr;

    ASSERT_TRUE (picked);
    EXPECT_EQ (follow->activeLink().dawId(), "live") << "the later choice stands";
    EXPECT_TRUE (follow->activeLink().isRunning());
    EXPECT_EQ (follow->linkState(), LiveLinkState::waiting);
    EXPECT_FALSE (link->running);
}

// Live is picked while REAPER's link is taken off, in the loop of the plug-in code that ending
// the asking runs: what is left of taking REAPER's link off is not the Live link's. Live's takes
// still reach the session once its script answers.
TEST_F (ParameterFollowerWiring, ALiveLinkPickedWhileTheOldLinkIsTakenOffKeepsItsTakes)
{
    test::FakeLiveScript script (test::FakeLiveScript::freePort(), {"--track", "Vocal", "--armed", "Vocal"});
    ASSERT_TRUE (script.start());

    follow.reset();
    TolvenFollow::Options o;
    o.givenLink = link;
    o.maxTracks = 4;
    o.liveNative = true;
    o.livePort = script.port();
    o.portMaker = test::FakePorts::maker (ports);
    follow = std::make_unique<TolvenFollow> (*session, o);
    follow->setFollowing (true);
    link->state (LiveLinkState::connected);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "FlEffect";
    device.name = "Fruity Compressor";
    chain.devices.push_back (device);
    const auto ref = test::armedTrack ("Vocal").track;
    session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
    session->trackChains().tellChanged();
    ASSERT_TRUE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)));

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (picked || link->state || follow->activeLink().dawId() != "reaper")
            return;

        picked = true;
        follow->useDaw ("live");
    };
    follow->useDaw ("none");
    session->onSessionChange = nullptr;

    ASSERT_TRUE (picked);
    ASSERT_EQ (follow->activeLink().dawId(), "live");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->getTakeMode() == 1; }, 60000))
        << "Live's script answers";

    script.order (R"({"take": {"take": "1", "track": {"index": 0, "id": "t0", "name": "Vocal"}, )"
                  R"("name": "Vocal 1", "file": "/nowhere/Vocal 1.wav", "samples": 9600, "rate": 48000}})");
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return session->takesSeenCount() == 1; }, 10000))
        << "the take Live reported reaches the session";
}

TEST_F (ParameterFollowerWiring, ALinkBackWhileItsAskingIsTakenOffKeepsAskingForTheStoredValues)
{
    // Cubase's side tells the stock devices it also saves.
    link->given.tellsStoredDeviceValues = true;
    link->state (LiveLinkState::connected);

    TrackChain chain;
    chain.name = "Vocal";
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "CubaseDevice";
    device.name = "Compressor";
    chain.devices.push_back (device);
    const auto ref = test::armedTrack ("Vocal").track;
    session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
    session->trackChains().tellChanged();
    ASSERT_TRUE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)));

    // The DAW goes silent: ending the asking lets the row's chain go to its lane, whose plug-in
    // code runs its own loop, where the DAW is back.
    bool back = false;
    session->onSessionChange = [&]
    {
        if (back || follow->linkState() != LiveLinkState::silent)
            return;

        back = true;
        link->state (LiveLinkState::connected);
    };
    link->state (LiveLinkState::silent);
    session->onSessionChange = nullptr;

    ASSERT_TRUE (back);
    test::runMessageLoopUntil ([] { return false; }, 300);
    EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
    session->trackChains().tellChanged();
    EXPECT_TRUE (session->parameterFollower().waitsForDaw (*session->trackChains().entryFor (ref)))
        << "the DAW's stored values are asked for again";
}

// Turning the asking on asks the waiting rows at once, which tells the session, whose plug-in
// code may run its own loop: there the DAW goes silent, or another DAW is picked. The link is
// told nothing more of following once that later choice turned its asking off.
TEST_F (ParameterFollowerWiring, AskingTurnedOffWhileItIsTurnedOnLeavesTheLinksFollowingOff)
{
    for (const bool pickAnother : {false, true})
    {
        SCOPED_TRACE (pickAnother ? "another DAW is picked" : "the DAW goes silent");

        if (pickAnother)
        {
            follow.reset();
            session = std::make_unique<TolvenSession> (rig.sourceSetup());
            rig.chains.attach (*session);
            link = std::make_shared<AskedLink>();
            TolvenFollow::Options o;
            o.givenLink = link;
            o.maxTracks = 4;
            o.clockMs = clock.clock();
            o.scheduleAfter = clock.scheduler();
            o.portMaker = test::FakePorts::maker (ports);
            follow = std::make_unique<TolvenFollow> (*session, o);
            follow->setFollowing (true);
        }

        TrackChain chain;
        chain.name = "Vocal";
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "FlEffect";
        device.name = "Fruity Compressor";
        chain.devices.push_back (device);
        const auto ref = test::armedTrack ("Vocal").track;
        session->trackChains().putReadChain (ref, chain, std::vector<ChainRow> (1), true);
        session->trackChains().tellChanged();
        ASSERT_TRUE (link->asks.empty()) << "asking is off until the link connects";

        bool turnedOff = false;
        size_t toldWhenOff = 0;
        session->onSessionChange = [&]
        {
            const auto* entry = session->trackChains().entryFor (ref);

            if (turnedOff || entry == nullptr || !session->parameterFollower().waitsForDaw (*entry))
                return;

            turnedOff = true;

            if (pickAnother)
                follow->useDaw ("none");
            else
                link->state (LiveLinkState::silent);

            toldWhenOff = link->follows.size();
        };
        link->state (LiveLinkState::connected);
        session->onSessionChange = nullptr;

        ASSERT_TRUE (turnedOff);
        ASSERT_FALSE (link->follows.empty());
        EXPECT_FALSE (link->follows.back());
        // With no DAW picked the entry may have gone; one still held waits for nothing.
        const auto* after = session->trackChains().entryFor (ref);
        EXPECT_TRUE (after == nullptr || !session->parameterFollower().waitsForDaw (*after));

        // A Live device on a followed track would want the link's following: with the asking
        // off, the link hears nothing of it.
        TrackChain keys;
        keys.name = "Keys";
        ChainDevice eq;
        eq.kind = kindDawDevice;
        eq.kindTag = "Eq8";
        eq.name = "EQ Eight";
        keys.devices.push_back (eq);
        ChainRow row;
        row.deviceName = "EQ Eight";
        row.text = "EQ Eight";
        row.ownEffect = std::make_shared<MonitorSlot> (
            std::make_unique<OwnEffectProcessor> (standInForLiveClass ("Eq8", nullptr, 120.0)), "EQ Eight");
        std::vector<ChainRow> rows;
        rows.push_back (std::move (row));
        const auto keysRef = test::armedTrack ("Keys").track;
        session->trackChains().putReadChain (keysRef, keys, std::move (rows), true);
        session->parameterFollower().setFollowedTracks ({LinkTrack::of (keysRef)});
        EXPECT_EQ (link->follows.size(), toldWhenOff) << "told " << (link->follows.back() ? "on" : "off") << " after";
    }
}

#include "tests/session/SessionRig.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::device;

namespace
{
struct StatusLinesTest : ::testing::Test
{
    test::SessionRig rig;

    std::unique_ptr<TolvenSession> make (std::vector<DeviceInfo> list)
    {
        *rig.list = std::move (list);
        auto session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
        return session;
    }

    int linesStarting (const juce::String& start) const
    {
        int count = 0;
        for (const auto& line : rig.logLines())
            count += line.fromFirstOccurrenceOf ("  ", false, false).startsWith (start) ? 1 : 0;
        return count;
    }
};
} // namespace

TEST_F (StatusLinesTest, AFreshHandChosenSetUpNamesNoInterface)
{
    rig.folder.getChildFile (TolvenSession::settingsFileName).replaceWithText ("{\"interfaceAutomatic\": false}");
    auto session = make ({});
    const auto facts = session->statusFacts ({"script: none"});

    EXPECT_EQ (facts.interfaceLines,
               juce::StringArray ({"chosen: none, output pair from 1, buffer 64, chosen by hand", "not open now"}));
    EXPECT_EQ (facts.dawLinkLines[0], "link: Live (live)") << "the rig's link context names Live";
    EXPECT_EQ (facts.dawLinkLines[1], "script: none");
    EXPECT_TRUE (facts.dawLinkLines.contains ("input effects: off"));
    EXPECT_TRUE (facts.dawLinkLines.contains ("play instrument tracks: off"));
    EXPECT_TRUE (facts.armedChainLines.isEmpty());
}

TEST_F (StatusLinesTest, TheReportNamesTheInterfacesTheArmedTrackAndItsChain)
{
    auto session = make ({device ("Babyface"), device ("Scarlett", 0, 0, false)});
    rig.chains.load ("Vocal", {std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Comp")});
    rig.arm (*session, {test::audioLane ("Vocal")});
    ASSERT_TRUE (session->engine().isPlaying());

    const auto facts = session->statusFacts();
    EXPECT_TRUE (facts.interfaceLines[0].startsWith ("chosen: Babyface, output pair from 1, buffer 64, chosen "
                                                     "automatically"))
        << facts.interfaceLines[0];
    EXPECT_EQ (facts.interfaceLines[1], "open: buffer 64, 48000 Hz");
    EXPECT_TRUE (facts.interfaceLines.contains (
        "connected: Babyface, 2 in, 2 out, 48000 Hz, buffer 16 to 256, in use by another app"));
    EXPECT_TRUE (facts.interfaceLines.contains ("connected: Scarlett, 2 in, 2 out, 48000 Hz, buffer 16 to 256"))
        << facts.interfaceLines.joinIntoString ("\n");
    EXPECT_EQ (facts.armedChainLines,
               juce::StringArray ({"Vocal (input 1): Comp (VST3 plug-in, loaded, 0.0 ms)"}));

    const auto report = rig.home.home().getChildFile ("report.txt");
    ASSERT_TRUE (session->statusLines (report));
    const auto text = report.loadFileAsString();
    for (const auto* section : {"== Interface ==", "== DAW link ==", "== Armed tracks and their chains ==",
                                "== Plug-ins that didn't load =="})
        EXPECT_TRUE (text.contains (section)) << section;
}

TEST_F (StatusLinesTest, TheInterfaceLineIsWrittenOncePerStateAndLanesThatComeBackLogAgain)
{
    auto session = make ({device ("Babyface")});
    EXPECT_EQ (linesStarting ("TOLVEN: interface closed"), 1) << "the state at start";
    EXPECT_EQ (linesStarting ("TOLVEN: armed tracks: none"), 1);
    rig.arm (*session, {test::audioLane ("Vocal")});
    ASSERT_TRUE (session->engine().isPlaying());
    test::runMessageLoopFor (50);

    for (int i = 0; i < 3; ++i)
        session->changed();

    EXPECT_EQ (linesStarting ("TOLVEN: interface Babyface open, buffer 64 (asked 64), 48000 Hz"), 1);
    EXPECT_EQ (linesStarting ("TOLVEN: armed Vocal on input 1, plays: no plug-ins; chain from the track's plug-ins in "
                              "Set.als"),
               1);
    EXPECT_EQ (linesStarting ("TOLVEN: armed tracks: Vocal"), 1);
    EXPECT_EQ (linesStarting ("TOLVEN: no monitor problem"), 1);

    rig.arm (*session, {});
    EXPECT_EQ (linesStarting ("TOLVEN: armed tracks: none"), 2);
    rig.arm (*session, {test::audioLane ("Vocal")});
    EXPECT_EQ (linesStarting ("TOLVEN: armed Vocal on input 1, plays: "), 2) << "a lane that comes back logs again";

    session->engine().stop();
    session->changed();
    EXPECT_EQ (linesStarting ("TOLVEN: interface closed"), 2);
}

TEST_F (StatusLinesTest, AnInstrumentLaneLogsHowManyMidiInputsItListensTo)
{
    rig.midiPorts.addPort ("Keystation", "ks-1");
    auto session = make ({device ("Babyface")});
    rig.chains.load ("Keys");
    session->setArmedTracks ({test::armedTrack ("Keys", true)});
    ASSERT_EQ (session->laneRows().size(), 1u);
    ASSERT_NE (session->laneRows()[0].playing, nullptr);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: armed Keys (MIDI) from "), 1) << rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (rig.linesContaining (", 1 input(s) open, plays: "), 1) << rig.logLines().joinIntoString ("\n");

    // A second keyboard plugged in: "All Ins" listens to both, and the line says so.
    rig.midiPorts.addPort ("Oxygen", "ox-1");
    rig.midiPorts.announceChange();
    ASSERT_EQ (session->laneRows()[0].midiInputNames.size(), 2);
    EXPECT_EQ (rig.linesContaining (", 2 input(s) open, plays: "), 1) << rig.logLines().joinIntoString ("\n");
}

TEST_F (StatusLinesTest, LatenciesNeedARate)
{
    auto silent = device ("Babyface");
    silent.sampleRate = 0.0;
    auto session = make ({silent});
    auto track = test::armedTrack ("Vocal").track;
    rig.chains.load ("Vocal", {std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Comp")});

    EXPECT_DOUBLE_EQ (session->sampleRate(), 0.0);
    EXPECT_EQ (session->laneDevicesText (track, {}), "Comp (VST3 plug-in, loaded, ? ms)");
    EXPECT_EQ (session->laneDevicesText (test::armedTrack ("Nobody").track, {}), "no plug-ins");
    EXPECT_EQ (session->chainSourceText (track), "the track's plug-ins in Set.als");
}

// A copy loaded before the interface's rate is known is measured when the interface opens: too
// slow to monitor through, it is bypassed before it plays, and the armed-track line says why.
TEST_F (StatusLinesTest, ASlowCopyLoadedBeforeTheFirstOpenIsLeftOutOnceItOpens)
{
    auto unknownRate = device ("Babyface");
    unknownRate.sampleRate = 0.0;
    auto session = make ({unknownRate});
    auto slow = std::make_unique<test::GainProcessor>();
    slow->setLatencySamples (480); // 10 ms at the source's 48 kHz
    const auto copy = std::make_shared<MonitorSlot> (std::move (slow), "Slow Comp");
    rig.chains.load ("Vocal", {copy, std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Comp")});
    ASSERT_DOUBLE_EQ (session->sampleRate(), 0.0);
    ASSERT_FALSE (copy->isOff()) << "nothing measured without a rate";

    rig.arm (*session, {test::audioLane ("Vocal")});
    ASSERT_TRUE (session->engine().isPlaying());
    EXPECT_TRUE (copy->isOff()) << "the slow copy plays unbypassed";

    const auto track = test::armedTrack ("Vocal").track;
    EXPECT_EQ (session->laneDevicesText (track, {}),
               "Slow Comp (VST3 plug-in, loaded, 10.0 ms, switched off, left out: slow); Comp (VST3 plug-in, loaded, "
               "0.0 ms)");
    EXPECT_EQ (session->statusFacts().armedChainLines,
               juce::StringArray ({"Vocal (input 1): " + session->laneDevicesText (track, {})}));
}

namespace
{
using StatusLinesWithTestGain = test::TestGainSession;
} // namespace

// Vocal holds Live's Vocoder, which nothing here plays, and Comp, a Test Gain that loads. The
// musician picks Test Gain in place of each: the lane's words name what plays and what it plays
// for, whether or not the row's own plug-in had loaded.
TEST_F (StatusLinesWithTestGain, APlugInPickedInPlaceOfARowIsNamedForIt)
{
    make();
    ChainDevice vocoder;
    vocoder.kind = kindDawDevice;
    vocoder.kindTag = "Vocoder";
    vocoder.name = "Vocoder";
    auto comp = gainDevice (0.5f);
    comp.name = "Comp";
    readChain->name = "Vocal";
    readChain->devices = {vocoder, comp};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->rows.size() == 2 && entry->rows[1].slot != nullptr;
        },
        30000));

    juce::String reason;
    for (const int row : {0, 1})
        ASSERT_TRUE (session->replaceDevice (vocal.track, row, gain, reason)) << reason;
    session->changed();

    const auto items = juce::StringArray::fromTokens (session->laneDevicesText (vocal.track, {}), ";", "");
    ASSERT_EQ (items.size(), 2) << items.joinIntoString (";");
    for (const auto& [index, name] : {std::pair (0, "Vocoder"), std::pair (1, "Comp")})
        EXPECT_TRUE (items[index].trim().startsWith (gain.name + " in place of " + name +
                                                    " (VST3 plug-in, loaded, 0.0 ms"))
            << items[index];

    // The log says so too, and never that Live's Vocoder loaded here.
    EXPECT_GT (rig.linesContaining ("TOLVEN: armed Vocal on input 1, plays: " + gain.name +
                                    " in place of Vocoder (VST3 plug-in, loaded, 0.0 ms"),
               0)
        << rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (rig.linesContaining ("plays: Vocoder (Live device, loaded"), 0);
}

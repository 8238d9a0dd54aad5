// Each fact made by its real cause: a session on a simulated interface, a follower, a plug-in
// that is too slow or that crashed a run before, a control surface for Pro Tools, devices at
// two rates, a damaged window file. The facts are collected as the window collects them, and
// read with the notice, pill or step they make.

#include "app/base/CrashMemory.h"
#include "app/base/SettingsFileStore.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/InstalledVst3Index.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/FakePorts.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>

using namespace quorlin::tolven;

namespace
{
const Notice* findNotice (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String noticeIds (const NoticeList& list)
{
    juce::StringArray ids;
    for (const auto& notice : list)
        ids.add (juce::String (notice.id) + ": " + notice.text);
    return ids.joinIntoString ("\n");
}

constexpr const char* crashingBuild = "1.0.0";

Vst3ClassId crasherClass()
{
    Vst3ClassId classId;
    classId.words[0] = 0x0badc0de;
    return classId;
}

juce::File crasherBundle()
{
    return juce::File (HALVERIN_PROBE_MODULES).getChildFile ("ProbeTestCrashing.vst3");
}

/** The probe modules' crashing plug-in, listed in the data folder's installed index. */
void installCrasher (const juce::File& dataFolder)
{
    InstalledVst3Module module;
    module.path = crasherBundle().getFullPathName();
    module.examined = true;
    module.classes = {{crasherClass(), "Crasher", "Test", "1.0", "Fx", crasherBundle().getFullPathName()}};
    InstalledVst3Index index;
    index.put (module);
    index.save (dataFolder.getChildFile (TolvenSession::installedIndexFileName));
}

ChainDevice crasherDevice()
{
    ChainDevice device;
    device.kind = kindVst3;
    device.name = "Crasher";
    device.classId = crasherClass();
    device.hasStates = true;
    device.processorState.append ("state", 5);
    return device;
}

ChainDevice deviceOf (const InstalledVst3Class& installed)
{
    ChainDevice device;
    device.kind = kindVst3;
    device.name = installed.name;
    device.classId = installed.classId;
    return device;
}

/** The track that following no DAW arms by hand: the first input, in no project. */
TrackRef handArmedTrack()
{
    TrackRef ref;
    ref.name = "Input 1";
    ref.id = "input-1";
    ref.index = 0;
    return ref;
}

/** A session on the simulated source, followed with no DAW: the track "Input 1" armed by hand
    plays the chain the test put in for it, as the chain model loads and keeps it. */
struct FactsFromASession : test::TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;
    const TrackRef input1 = handArmedTrack();

    void TearDown() override
    {
        follow.reset();
        TestGainSession::TearDown();
    }

    /** Puts the chain in for "Input 1" as the chain model keeps a loaded one. */
    void putChain (TrackChain chain, std::vector<ChainRow> rows)
    {
        chain.name = input1.name;
        session->trackChains().putReadChain (input1, std::move (chain), std::move (rows), true);
    }

    /** The follower of the session made, following no DAW. */
    void followByHand()
    {
        follow = test::followByHand (*session);
        ASSERT_NE (follow->manualDawLink(), nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
    }

    /** Arms "Input 1" by hand and waits until it plays. */
    bool armInput1()
    {
        follow->manualDawLink()->setArmed (true);
        return test::runMessageLoopUntil (
            [&]
            {
                const auto rows = session->laneRows();
                return rows.size() == 1 && rows[0].playing != nullptr;
            },
            20000);
    }

    TolvenWindowFacts collect (const WindowExtras& extras = {})
    {
        return collectTolvenWindowFacts (*session, *follow, extras);
    }
};

using WindowFactsOfRows = FactsFromASession;
using WindowFactsOfTheSession = FactsFromASession;
} // namespace

// A plug-in too slow to monitor through is left out, and its pill and explanation give its
// delay as the copy reports it: 480 samples at 48 kHz.
TEST_F (WindowFactsOfRows, APlugInLeftOutForItsDelayTellsItsMilliseconds)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (
        juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory(), classes, error))
        << error;
    ASSERT_FALSE (classes.empty());
    const auto& quirks = classes.front();

    make();
    ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
    auto copy = session->trackChains().openCopy (
        {"Test / Quirks", quirks.name, classIdToHex (quirks.classId), quirks.module, {}});
    ::unsetenv ("HALVERIN_TEST_QUIRKS");
    ASSERT_NE (copy.slot, nullptr);
    TrackChain chain;
    chain.devices = {deviceOf (quirks)};
    copy.text = copy.deviceName = quirks.name;
    copy.kind = kindVst3;
    followByHand();
    putChain (chain, {copy});
    // The copies are measured when the engine starts at the interface's rate.
    ASSERT_TRUE (armInput1());
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto facts = collect();
            return !facts.lanes.empty() && !facts.lanes[0].rows.empty() && facts.lanes[0].rows[0].leftOutForDelay;
        },
        10000));

    const auto facts = collect();
    const auto& row = facts.lanes[0].rows[0];
    EXPECT_EQ (row.name, "Halverin Test Quirks");
    EXPECT_TRUE (row.opened);
    EXPECT_TRUE (row.leftOut);
    EXPECT_DOUBLE_EQ (row.delayMs, 10.0);
    EXPECT_DOUBLE_EQ (facts.lanes[0].latencyMs, 0.0) << "a row left out adds nothing";
    // Followed by hand on the simulated interface: no DAW, the hand-armed track, the engine's
    // round trip from the devices' latencies.
    EXPECT_TRUE (facts.engineRunning);
    EXPECT_TRUE (facts.manualFlag);
    EXPECT_TRUE (facts.noDaw);
    EXPECT_FALSE (facts.ability7) << "no DAW to show a device in";
    EXPECT_EQ (facts.interfaceName, "Babyface");
    EXPECT_EQ (facts.armedNames, juce::StringArray ("Input 1"));
    EXPECT_EQ (facts.reportTrackCount, 1);
    EXPECT_NEAR (facts.roundTripMs, 42.667, 0.001);
    EXPECT_TRUE (facts.lanes[0].canAddPlugin);

    const auto texts = windowTexts (facts);
    ASSERT_FALSE (texts.chainPillList.empty());
    EXPECT_EQ (texts.chainPillList[0].title,
               juce::String (juce::CharPointer_UTF8 ("Halverin Test Quirks \xc2\xb7 10.0 ms")));
    EXPECT_EQ (texts.chainPillList[0].explanation,
               "Halverin Test Quirks would add 10.0 ms, so it is left out while you record. Turn it on to hear it "
               "anyway.");
}

// Put back in, the slow plug-in's 10 ms count once in the delay the window gives: the engine's
// own part is the interface's round trip, and the lane adds its plug-ins to it.
TEST_F (WindowFactsOfRows, APlugInThatPlaysCountsOnceInTheDelayShown)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (
        juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory(), classes, error))
        << error;
    ASSERT_FALSE (classes.empty());
    const auto& quirks = classes.front();

    make();
    ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
    auto copy = session->trackChains().openCopy (
        {"Test / Quirks", quirks.name, classIdToHex (quirks.classId), quirks.module, {}});
    ::unsetenv ("HALVERIN_TEST_QUIRKS");
    ASSERT_NE (copy.slot, nullptr);
    TrackChain chain;
    chain.devices = {deviceOf (quirks)};
    copy.text = copy.deviceName = quirks.name;
    copy.kind = kindVst3;
    copy.keepOn = true;
    followByHand();
    putChain (chain, {copy});
    ASSERT_TRUE (armInput1());
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto facts = collect();
            return !facts.lanes.empty() && facts.lanes[0].latencyMs > 9.9 && session->monitorStats().chainLatency > 0;
        },
        10000));

    const auto stats = session->monitorStats();
    const auto facts = collect();
    ASSERT_FALSE (facts.lanes[0].rows.empty());
    EXPECT_FALSE (facts.lanes[0].rows[0].leftOut) << "kept on, it plays";
    EXPECT_DOUBLE_EQ (facts.lanes[0].latencyMs, 10.0);
    EXPECT_NEAR (stats.chainLatencyMs, 10.0, 1e-9);
    // The engine's part leaves the plug-ins to the lane.
    EXPECT_NEAR (facts.engineLatencyMs, stats.roundTripMs, 1e-9);
    EXPECT_EQ (windowTexts (facts).delayNumber, msNumberText (stats.totalLatencyMs));
}

// A plug-in that crashed the run before (in a child that loads it as the chain model does)
// is left out at the next start: its row says so, the crash guard's list carries its notice,
// and the window offers to try it again.
TEST_F (WindowFactsOfRows, APlugInThatCrashedTheLastRunIsLeftOutWithTryAgain)
{
    // The last run: this very program, started again to load the plug-in, goes down with it.
    juce::StringPairArray environment;
    environment.set ("HOME", rig.home.home().getFullPathName());
    environment.set ("HALVERIN_CRASHING_RUN", rig.folder.getFullPathName());
    const auto [code, output] = test::runToEnd (juce::File::getSpecialLocation (juce::File::currentExecutableFile),
                                                {"--gtest_filter=CrashingRun.LoadsTheCrashingPlugIn"}, environment);
    ASSERT_NE (code, 0) << output;
    ASSERT_TRUE (output.contains ("loading")) << output;

    // This start of the same build reads what the last run left.
    crashmemory::noteBuild (crashingBuild);
    installCrasher (rig.folder);
    make();
    TrackChain chain;
    chain.devices = {crasherDevice()};
    // The chain model's own load, which asks the crash guard first.
    auto row = session->trackChains().loadRow (chain, 0);
    EXPECT_EQ (row.slot, nullptr);
    followByHand();
    putChain (chain, {row});
    ASSERT_TRUE (armInput1());

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    ASSERT_EQ (facts.lanes[0].rows.size(), 1u);
    const auto& crashedRow = facts.lanes[0].rows[0];
    EXPECT_TRUE (crashedRow.didNotLoad);
    EXPECT_TRUE (crashedRow.closedProgram);
    ASSERT_EQ (facts.leftOutPlugins.size(), 1u);
    EXPECT_EQ (facts.leftOutPlugins[0].first, crashedRow.pluginKey);
    EXPECT_EQ (facts.leftOutPlugins[0].second,
               "Crasher was loading when HALVERIN closed unexpectedly, so HALVERIN leaves it out.");

    const auto notices = windowNotice (facts);
    const auto* crashed = findNotice (notices, 15);
    ASSERT_NE (crashed, nullptr) << noticeIds (notices);
    EXPECT_EQ (crashed->text, "Crasher closed HALVERIN unexpectedly the last time, so you don't hear it. Press Try "
                              "again to load it once more.");
    EXPECT_EQ (crashed->button, "Try again");
    EXPECT_EQ (findNotice (notices, 25), nullptr) << "the row's notice speaks for it";

    // Tried again, it is no longer on the crash guard's list.
    session->crashGuard().tryAgain (crashedRow.pluginKey);
    EXPECT_TRUE (collect().leftOutPlugins.empty());
}

// Two plug-ins as the project saved them: one switched off, one bypassed in the DAW. The
// chain model loads both; the window says each is off or bypassed there, so here too.
TEST_F (WindowFactsOfRows, PlugInsOffAndBypassedInTheDawSaySo)
{
    make();
    TrackChain chain;
    auto off = gainDevice (0.5f);
    off.isOn = false;
    auto bypassed = gainDevice (0.5f);
    bypassed.bypassedInDaw = true;
    chain.devices = {off, bypassed};
    std::vector<ChainRow> rows;
    rows.push_back (session->trackChains().loadRow (chain, 0));
    rows.push_back (session->trackChains().loadRow (chain, 1));
    ASSERT_NE (rows[0].slot, nullptr);
    followByHand();
    putChain (chain, std::move (rows));
    ASSERT_TRUE (armInput1());

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    ASSERT_EQ (facts.lanes[0].rows.size(), 2u);
    const auto& first = facts.lanes[0].rows[0];
    const auto& second = facts.lanes[0].rows[1];
    EXPECT_TRUE (first.offInDaw);
    EXPECT_FALSE (first.offInDawSwitch) << "the DAW hasn't told its switch yet";
    EXPECT_FALSE (first.bypassedInDaw);
    EXPECT_TRUE (second.bypassedInDaw);
    EXPECT_FALSE (second.offInDaw);
    EXPECT_EQ (first.loadState, 0);

    const auto texts = windowTexts (facts);
    ASSERT_EQ (texts.chainPillList.size(), 2u);
    EXPECT_EQ (texts.chainPillList[0].explanation, "Off in your DAW, so it is off here too.");
    EXPECT_EQ (texts.chainPillList[1].explanation, "Bypassed in your DAW, so it is bypassed here too.");
}

// A plug-in inside a rack of two chains starts bypassed, because the chains can't play side by
// side here: its pill gives that reason, not a plain "left out".
TEST_F (WindowFactsOfRows, APlugInInARackOfSeveralChainsSaysWhyItIsLeftOut)
{
    make();
    TrackChain chain;
    ChainDevice rack;
    rack.kind = kindRack;
    rack.name = "Audio Effect Rack";
    rack.chainCount = 2;
    auto inside = gainDevice (0.5f);
    inside.rackDepth = 1;
    inside.chainInRack = 0;
    inside.rackPath = {"Audio Effect Rack"};
    chain.devices = {rack, inside};
    std::vector<ChainRow> rows;
    rows.push_back (session->trackChains().loadRow (chain, 0));
    rows.push_back (session->trackChains().loadRow (chain, 1));
    ASSERT_NE (rows[1].slot, nullptr);
    followByHand();
    putChain (chain, std::move (rows));
    ASSERT_TRUE (armInput1());

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    ASSERT_EQ (facts.lanes[0].rows.size(), 1u) << "the rack shows only through its devices";
    const auto& row = facts.lanes[0].rows[0];
    EXPECT_TRUE (row.inMultiChainRack);
    EXPECT_TRUE (row.leftOut);

    const auto texts = windowTexts (facts);
    ASSERT_EQ (texts.chainPillList.size(), 1u);
    EXPECT_EQ (texts.chainPillList[0].explanation,
               "Halverin Test Gain sits in a rack with several chains, which HALVERIN can't play side by side, so it "
               "is left out. Turn it on to hear it anyway.");
}

// Two separate devices at different rates can't open: the notice names both rates and its
// button sets both to one.
TEST_F (WindowFactsOfTheSession, DevicesAtTwoRatesOfferSetBothTo)
{
    auto mic = test::inputOnly ("Mic");
    mic.sampleRate = 44100.0;
    auto phones = test::outputOnly ("Phones");
    phones.sampleRates = {44100.0, 48000.0};
    *rig.list = {mic, phones};
    make();
    session->chooseInterface ("Mic", "Phones");
    rig.source->failStart ("Mic and Phones run at different rates.", 3);
    followByHand();
    follow->manualDawLink()->setArmed (true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->problemKind() == 4; }, 10000));

    const auto facts = collect();
    EXPECT_EQ (facts.sampleRateButton, "Set both to 44,100 Hz");
    EXPECT_EQ (facts.sampleRateText, "Mic runs at 44,100 Hz and Phones at 48,000 Hz, so HALVERIN doesn't open them. "
                                     "Press Set both to 44,100 Hz, and HALVERIN sets Phones to 44,100 Hz. It never "
                                     "changes a device's sample rate without that press.");
    EXPECT_TRUE (facts.chosenDevicesFound);
    EXPECT_EQ (facts.sessionNotice, session->lastError());

    const auto notices = windowNotice (facts);
    const auto* rate = findNotice (notices, 5);
    ASSERT_NE (rate, nullptr) << noticeIds (notices);
    EXPECT_EQ (rate->text, facts.sampleRateText);
    EXPECT_EQ (rate->button, "Set both to 44,100 Hz");
    EXPECT_EQ (rate->action, 19);
}

// The window's own settings file, damaged on disk and then unsavable, is reported as one of
// HALVERIN's own files, not as a preset.
TEST_F (WindowFactsOfTheSession, AnUnreadableAndUnsavedWindowFileIsOneOfHalverinsOwnFiles)
{
    make();
    followByHand();
    const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
    ASSERT_TRUE (windowFile.replaceWithText ("{ \"keepOnTop\": tr"));
    const auto settings = ui::readWindowSettings (windowFile);
    EXPECT_FALSE (settings.keepOnTop);
    EXPECT_FALSE (windowFile.exists()) << "set aside beside it";

    // A folder in the file's place can't be replaced by a save.
    ASSERT_TRUE (windowFile.getChildFile ("inside").create());
    EXPECT_FALSE (ui::writeWindowSettings (windowFile, settings));

    const auto facts = collect();
    EXPECT_EQ (facts.unreadableFiles, juce::StringArray ("tolven-window.json"));
    EXPECT_EQ (facts.unsavedWhat, juce::StringArray ("one of HALVERIN's own files"));
    const auto notices = windowNotice (facts);
    const auto* unread = findNotice (notices, 43);
    const auto* unsaved = findNotice (notices, 44);
    ASSERT_NE (unread, nullptr) << noticeIds (notices);
    ASSERT_NE (unsaved, nullptr) << noticeIds (notices);
    EXPECT_EQ (unread->text, "HALVERIN couldn't read one of HALVERIN's own files, so it started without it. The file "
                             "is kept in HALVERIN's folder. Set up again what is missing.");
    EXPECT_EQ (unsaved->text, "HALVERIN couldn't save one of HALVERIN's own files. It works until you quit, but it "
                              "won't be there next time. Free some disk space, then change it once more, and HALVERIN "
                              "saves it.");

    clearSaveFailure (windowFile);
    clearSetAsideFiles();
}

// Pro Tools is followed through a HUI surface: the window tells the user to add HALVERIN as a
// HUI controller, calls the project a session, and says how not to hear oneself twice.
TEST (WindowFactsOfTheControlSurface, ProToolsIsToldHui)
{
    test::SessionRig rig;
    auto setup = rig.baseSetup();
    TolvenSession session (std::move (setup));
    session.setDawLink ("pro-tools");

    auto ports = std::make_shared<test::FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = test::FakePorts::maker (ports);
    options.ptslOn = false;
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_NE (follow.controllerDawLink(), nullptr);

    const auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (facts.dawId, "pro-tools");
    EXPECT_TRUE (facts.hasControllerLink);
    EXPECT_EQ (facts.controllerKind, "a HUI controller");
    EXPECT_EQ (facts.saveWord, "session");
    EXPECT_EQ (facts.hearTwiceAdvice, "mute the track while you record with HALVERIN");
    EXPECT_EQ (facts.mutedTrackNote, "Pro Tools still records a muted track.");
    EXPECT_EQ (facts.dawName, "Pro Tools");
    EXPECT_EQ (facts.dawNameShown, "Pro Tools");
    EXPECT_FALSE (facts.isLive);
    EXPECT_EQ (facts.controllerStripCount, 16) << "two units of eight strips";

    const auto notices = windowNotice (facts);
    const auto* waiting = findNotice (notices, 10);
    ASSERT_NE (waiting, nullptr) << noticeIds (notices);
    EXPECT_EQ (waiting->text,
               "Pro Tools isn't sending HALVERIN anything yet, so nothing plays here. Open Pro Tools. If "
               "it is open, press Show the steps to add HALVERIN there as a HUI controller.");
    EXPECT_EQ (waiting->button, "Show the steps");
}

// FL Studio is followed through the surface's ports, but set up by choosing HALVERIN's script
// there: the walk and the waiting notice speak of the script, not of a Mackie Control.
TEST (WindowFactsOfTheControlSurface, FlStudioIsToldItsScript)
{
    test::SessionRig rig;
    auto setup = rig.baseSetup();
    TolvenSession session (std::move (setup));
    session.setDawLink ("fl-studio");

    auto ports = std::make_shared<test::FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = test::FakePorts::maker (ports);
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_NE (follow.controllerDawLink(), nullptr);

    const auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (facts.dawId, "fl-studio");
    EXPECT_TRUE (facts.hasControllerLink);
    EXPECT_TRUE (facts.hasScriptLink);

    const auto notices = windowNotice (facts);
    const auto* waiting = findNotice (notices, 10);
    ASSERT_NE (waiting, nullptr) << noticeIds (notices);
    EXPECT_EQ (waiting->text,
               "FL Studio isn't sending HALVERIN anything yet, so nothing plays here. Open FL Studio. If "
               "it is open, press Show the steps to choose HALVERIN's script there.");
    EXPECT_EQ (waiting->button, "Show the steps");

    const auto steps = setUpSteps (facts);
    const auto link = std::find_if (steps.begin(), steps.end(),
                                    [] (const SetUpStep& step) { return step.id == SetUpStep::Id::DawLink; });
    ASSERT_NE (link, steps.end());
    EXPECT_EQ (link->text, "FL Studio tells HALVERIN through HALVERIN's script which track is armed.");
}

// The chosen interface as the session finds it in its list, and headphones plugged in while
// it plays: the session switches to them and the window says so.
TEST_F (WindowFactsOfTheSession, TheChosenDevicesAndHeadphonesPluggedIn)
{
    *rig.list = {test::device ("MacBook Speakers", 1, 0)};
    make();
    // Chosen by hand: an automatic pick would take the one device with both sides again.
    session->chooseInterface ("MacBook Speakers", "MacBook Speakers");
    followByHand();

    auto facts = collect();
    EXPECT_TRUE (facts.chosenDevicesFound);
    EXPECT_EQ (facts.deviceInputNames, juce::StringArray ({"Input 1", "Input 2"}));
    EXPECT_FALSE (facts.oneOutputChannel);
    EXPECT_FALSE (facts.chosenDeviceLacksChannels);
    EXPECT_TRUE (facts.headphonesFound.isEmpty());
    EXPECT_FALSE (facts.interfaceAutomaticOn) << "chosen by hand";
    EXPECT_TRUE (facts.anyDeviceBothWays);

    auto headphones = test::outputOnly ("External Headphones", 1, 0);
    headphones.outputNames = {"Left"};
    rig.list->push_back (headphones);
    session->refreshInterfaces();

    facts = collect();
    EXPECT_EQ (facts.headphonesFound, "External Headphones");
    EXPECT_EQ (facts.interfaceName, "External Headphones");
    EXPECT_EQ (facts.inputDeviceName, "MacBook Speakers");
    EXPECT_TRUE (facts.chosenDevicesFound);
    EXPECT_TRUE (facts.oneOutputChannel) << "the headphones list one output";
    EXPECT_EQ (facts.deviceInputNames, juce::StringArray ({"Input 1", "Input 2"})) << "the speakers' side";
    const auto notices = windowNotice (facts);
    const auto* plugged = findNotice (notices, 66);
    ASSERT_NE (plugged, nullptr) << noticeIds (notices);
    EXPECT_EQ (plugged->text, "HALVERIN plays through External Headphones now that they're plugged in.");
    EXPECT_EQ (plugged->button, "Got it");

    session->dismissNotice();
    EXPECT_TRUE (collect().headphonesFound.isEmpty());
}

// Headphones pulled out again before "Got it": the session plays through the speakers again and
// the window no longer says the headphones play.
TEST_F (WindowFactsOfTheSession, HeadphonesPulledOutTakeTheirNoticeWithThem)
{
    *rig.list = {test::device ("MacBook Speakers", 1, 0)};
    make();
    session->chooseInterface ("MacBook Speakers", "MacBook Speakers");
    followByHand();

    rig.list->push_back (test::outputOnly ("External Headphones", 1, 0));
    session->refreshInterfaces();
    ASSERT_NE (findNotice (windowNotice (collect()), 66), nullptr);

    rig.list->pop_back();
    session->refreshInterfaces();
    const auto facts = collect();
    EXPECT_EQ (facts.interfaceName, "MacBook Speakers");
    EXPECT_TRUE (facts.headphonesFound.isEmpty());
    const auto notices = windowNotice (facts);
    EXPECT_EQ (findNotice (notices, 66), nullptr) << noticeIds (notices);
}

// The interface stops while it plays: the session waits for it and the window says it plays
// again when the interface is back; once it is back, that it plays the track again.
TEST_F (WindowFactsOfTheSession, AnInterfaceThatStoppedAndCameBack)
{
    make();
    followByHand();
    ASSERT_TRUE (armInput1());
    rig.source->raiseError ("unplugged");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->reconnectWatch().active; }));

    auto facts = collect();
    EXPECT_TRUE (facts.interfaceAutomaticOn) << "the session picks the interface itself";
    EXPECT_EQ (facts.problemKind, 3);
    EXPECT_EQ (facts.sessionNotice, "Babyface stopped, so Monitor is off (unplugged).");
    EXPECT_TRUE (facts.resumesWhenBack);
    auto notices = windowNotice (facts);
    const auto* stopped = findNotice (notices, 2);
    ASSERT_NE (stopped, nullptr) << noticeIds (notices);
    EXPECT_EQ (stopped->text, "Babyface stopped or was unplugged, so nothing plays here. HALVERIN plays again when "
                              "it's back.");

    for (int tries = 0; tries < 4 && !session->engine().isPlaying(); ++tries)
    {
        rig.advance (1000);
        session->reconnectTick();
    }
    ASSERT_TRUE (session->engine().isPlaying()) << session->lastError();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session->laneRows().empty(); }));

    facts = collect();
    EXPECT_EQ (facts.deviceBackName, "Babyface");
    EXPECT_FALSE (facts.resumesWhenBack);
    EXPECT_TRUE (facts.sessionNotice.isEmpty()) << facts.sessionNotice;
    notices = windowNotice (facts);
    const auto* back = findNotice (notices, 3);
    ASSERT_NE (back, nullptr) << noticeIds (notices);
    EXPECT_EQ (back->text, "Babyface is back, so HALVERIN plays Input 1 again.");

    rig.advance (6000);
    EXPECT_TRUE (collect().deviceBackName.isEmpty()) << "back only for a few seconds";
}

// Looks in a row that find no interface with a driver: the window says no driver was found.
TEST_F (WindowFactsOfTheSession, NoInterfaceDriverFound)
{
    auto speakers = test::device ("Speakers");
    speakers.hasDriver = false;
    *rig.list = {speakers};
    make();
    followByHand();
    session->interfacesChanged();
    ASSERT_EQ (session->noDriverLists(), 2);

    const auto facts = collect();
    EXPECT_TRUE (facts.noInterfaceFound);
    const auto notices = windowNotice (facts);
    const auto* none = findNotice (notices, 1);
    ASSERT_NE (none, nullptr) << noticeIds (notices);
    EXPECT_EQ (none->text, "HALVERIN found no interface driver it can use on this PC, so nothing plays. Plug in "
                           "your audio interface and install its driver from the maker's website. HALVERIN lists the "
                           "interface here once it's installed.");
}

// The DAWs still set up under the old name, other than the one followed, are named until the
// user was told; a DAW whose old name needs no telling here is left out.
TEST_F (WindowFactsOfTheSession, OtherDawsStillSetUpUnderTheOldName)
{
    make();
    followByHand();
    WindowExtras extras;
    extras.dawNamesToTell = {"none", "fl-studio", "reaper", "no-such-daw"};
    setOnWindowsFlag (false);
    auto facts = collect (extras);
    setOnWindowsFlag (true);
    EXPECT_EQ (facts.dawId, "none") << "the DAW followed is never told of";
    EXPECT_EQ (facts.otherDawsToTell, juce::StringArray ("FL Studio")) << "REAPER's old name is its driver's";

    facts = collect (extras);
    EXPECT_EQ (facts.otherDawsToTell, juce::StringArray ({"FL Studio", "REAPER"}));
    const auto notices = windowNotice (facts);
    const auto* old = findNotice (notices, 57);
    ASSERT_NE (old, nullptr) << noticeIds (notices);
    EXPECT_EQ (old->text, juce::String (juce::CharPointer_UTF8 (
                              "FL Studio and REAPER are still set up for HALVERIN's old name. Before you use one, "
                              "choose it under Settings \xe2\x80\xba DAW to see its steps.")));

    extras.otherDawNamesSaid = true;
    EXPECT_TRUE (collect (extras).otherDawsToTell.isEmpty());
}

// A full-scale input clips: the session's watch names the track, and the window tells the user
// to turn the interface's gain down.
TEST_F (WindowFactsOfTheSession, AClippingInputIsNamed)
{
    make();
    rig.source->setSignal ([] (int, juce::int64) { return 1.0f; });
    followByHand();
    ASSERT_TRUE (armInput1());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !collect().clippingTracks.isEmpty(); }, 10000));

    const auto facts = collect();
    EXPECT_EQ (facts.clippingTracks, juce::StringArray ("Input 1"));
    const auto notices = windowNotice (facts);
    const auto* clipping = findNotice (notices, 48);
    ASSERT_NE (clipping, nullptr) << noticeIds (notices);
    EXPECT_EQ (clipping->text, "Your input is clipping. Turn the gain down on your interface.");
    EXPECT_EQ (clipping->title, "Your input is clipping");
}

// A send of the user's own, with Test Gain on it: the facts carry it, and the face lists it
// among the sends with its level, its own sentence and its menu.
TEST_F (WindowFactsOfTheSession, AnOwnSendIsListedWithItsSentence)
{
    make();
    followByHand();
    juce::String message;
    ASSERT_TRUE (session->addOwnSend (gain, message)) << message;

    auto facts = collect();
    ASSERT_EQ (facts.ownSends.size(), 1u);
    EXPECT_EQ (facts.ownSends[0].name, "Halverin Test Gain");
    EXPECT_EQ (facts.ownSends[0].level, 30);
    EXPECT_TRUE (facts.ownSends[0].on);
    EXPECT_FALSE (facts.ownSends[0].didNotOpen);

    auto face = faceStatusRows (facts, windowTexts (facts));
    const FaceRow* row = nullptr;
    for (const auto& sendRow : face.sendRows)
        if (sendRow.ownSendIndex == 0)
            row = &sendRow;
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->name, "Halverin Test Gain");
    EXPECT_EQ (row->note, "A send of your own. Set the plug-in fully wet. It is not recorded.");
    EXPECT_EQ (row->secondName, "Remove the send Halverin Test Gain");
    EXPECT_TRUE (row->on);

    session->setOwnSendOn (0, false);
    facts = collect();
    ASSERT_EQ (facts.ownSends.size(), 1u);
    EXPECT_FALSE (facts.ownSends[0].on);
}

// Not a case of its own: the run that a case above starts to crash, with the crash handlers
// of the program installed, loading the crashing plug-in as the chain model does.
TEST (CrashingRun, LoadsTheCrashingPlugIn)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("HALVERIN_CRASHING_RUN", {});
    if (folder.isEmpty())
        GTEST_SKIP() << "only as the crashing run";

    const juce::File dataFolder (folder);
    crashmemory::noteBuild (crashingBuild);
    crashmemory::installCrashHandler (dataFolder, false);
    crashmemory::installCrashHandler (dataFolder, true);
    installCrasher (dataFolder);
    InstalledVst3Index index;
    index.load (dataFolder.getChildFile (TolvenSession::installedIndexFileName));
    TrackChains::Setup setup;
    setup.dataFolder = dataFolder;
    setup.installedIndex = &index;
    TrackChains chains (setup);
    TrackChain chain;
    chain.devices = {crasherDevice()};
    std::cout << "loading" << std::endl;
    chains.loadRow (chain, 0);
    std::cout << "loaded" << std::endl;
}

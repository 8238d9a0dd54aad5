// What the window says about the DAWs followed through HALVERIN's control surface: Logic Pro's
// surface set up behind another, Logic Pro running without answering, a REC/RDY lit without
// blinking, a track kept armed through an interface swap, another DAW on the surface's ports, an
// earlier or a newer script in Cubase, an arm FL Studio dropped. A real controller over a real
// session on the simulated interface; the DAW talks on the link's ports, Logic Pro's
// control-surface preferences lie in the private home, and the link's clock is the test's.

#include "app/base/JsonParser.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/MidiPortSwitch.h"
#include "links/scripts/FlScriptSysEx.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/links/controller/LogicPrefsWriter.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/RunningProgram.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <unistd.h>
#include <vector>

namespace quorlin::tolven::test
{
namespace
{
const juce::StringArray blankStrips{"", "", "", "", "", "", "", ""};
const juce::StringArray eightTracks{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};

/** A controller over a session that follows a DAW on the test's ports, Logic Pro unless the test
    names another; HALVERIN's first unit is set up in Logic Pro's preferences unless the test
    writes others. */
struct SurfaceDaw : TestGainSession
{
    FakeFollowClock clock{50000};
    std::shared_ptr<FakePorts::Record> ports = std::make_shared<FakePorts::Record>();
    std::shared_ptr<std::atomic<bool>> logicRuns = std::make_shared<std::atomic<bool>> (true);
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::File prefs = rig.home.home().getChildFile ("Library/Preferences/com.apple.logic.pro.cs");
    bool portsWere = midiPortsAllowed();
    int linkTimes[3]{-1, -1, -1};
    juce::String dawId = "logic"; // the DAW followed through the surface
    int emptyPlanWaitMs = 60;     // how long the lanes play on once no track is armed
    // The machine's process look over this test's own children: only the cases whose cause is
    // another DAW running take it, the others see no other DAW.
    bool otherDawsLooked = false;

    void SetUp() override
    {
        TestGainSession::SetUp();
        // As in the program, where HALVERIN's ports may be made and Logic Pro's set-up is read.
        allowMidiPorts (true);
        // Not on Windows, where the driver would come first.
        setOnWindowsFlag (false);
        ASSERT_TRUE (prefs.getParentDirectory().createDirectory());
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        allowMidiPorts (portsWere);
        setOnWindowsFlag (true);
        TestGainSession::TearDown();
    }

    void start (const juce::StringArray& surfaces = {"Mackie Control:XYZTVN1"})
    {
        writeLogicPrefs (prefs, surfaces);
        make();
        session->setDawLink (dawId);
        session->setFollowArmedTrack (true);
        TolvenFollow::Options options;
        options.useStoredDaw = true;
        options.clockMs = clock.clock();
        options.linkClock = clock.clock();
        options.scheduleAfter = clock.scheduler();
        options.stripReviewMs = 0;
        options.portMaker = FakePorts::maker (ports);
        options.hostCheck = [runs = logicRuns] { return runs->load(); };
        for (int i = 0; i < 3; ++i)
            options.linkTimes[i] = linkTimes[i];
        options.emptyPlanWaitMs = emptyPlanWaitMs;
        // Looked: the program's own look, Logic Pro's set-up read where the program reads it.
        if (!otherDawsLooked)
            options.otherHostsWatch = [] { return std::vector<OtherControllerHost>(); };
        if (dawId == "fl-studio")
        {
            // FL Studio's project look, over a folder of the private home that holds no project.
            options.flFinderOn = true;
            options.projectFoldersHook = [f = rig.home.home()] (const juce::String&)
            { return juce::Array<juce::File>{f}; };
            options.flStoredTextsHook = [] { return std::vector<FlStoredText>(); };
            options.flSearchByNamesHook = [] (const juce::StringArray&) { return juce::Array<juce::File>(); };
            options.flSearchByTimeHook = [] (juce::Time) { return juce::Array<juce::File>(); };
            options.flWindowTitle = [] { return juce::String(); };
        }
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->appStarted();
        ASSERT_NE (link(), nullptr);

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (R"({"setUpDone": true, "monitoringHintDone": true, "linksSeen": [")" + dawId +
                                    "\"]}");
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.clock = [this] { return (double)clock.clock()(); };
        setup.processLookMs = 3600000;
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
        controller->refresh();
    }

    ControllerDawLink* link() const { return follow->controllerDawLink(); }

    /** Logic Pro sends these to HALVERIN's first unit; the window refreshes. */
    void logicSends (const std::vector<MidiBytes>& messages)
    {
        for (const auto& message : messages)
            ASSERT_TRUE (ports->receive (0, message));
        link()->takeQueuedMessages();
        controller->refresh();
    }

    /** The link's clock moves on, and the link's timer of that kind looks. */
    void later (juce::uint32 ms, int timer)
    {
        clock.advance (ms);
        link()->timerCallback (timer);
        controller->refresh();
    }

    const Notice* shownNotice (int id) const { return shownNoticeOf (*controller, id); }
    juce::String noticeList() const { return noticeListOf (*controller); }
};
using LogicSetUpFacts = SurfaceDaw;
using LogicAnswerFacts = SurfaceDaw;
using LogicRecReadyFacts = SurfaceDaw;
struct PortSharingFacts : SurfaceDaw
{
    PortSharingFacts() { otherDawsLooked = true; }
};
using CubaseScriptFacts = SurfaceDaw;
using LogicSwapFacts = SurfaceDaw;
using FlArmFacts = SurfaceDaw;

using Bytes = ControllerLinkFixture;
} // namespace

// Another Mackie Control stands before HALVERIN's in Logic Pro's set-up, and HALVERIN's first unit
// stays blank: after the wait the window says what to drag where, until a track is armed.
TEST_F (LogicSetUpFacts, AnotherSurfaceBeforeHalverinsIsToldUntilATrackIsArmed)
{
    linkTimes[2] = 0; // no Logic Pro timing: a lit REC/RDY arms at once
    start ({"Mackie Control:OTHER1", "Mackie Control:XYZTVN1"});
    logicSends ({Bytes::names (blankStrips)});
    ASSERT_EQ (follow->linkState(), LiveLinkState::connected);
    // Only Logic Pro talks on the ports once the names stood still a moment.
    later (2000, ControllerDawLink::sharingTimer);
    ASSERT_EQ (link()->portSharing().state, PortSharing::confirmed);
    EXPECT_EQ (shownNotice (12), nullptr) << noticeList();

    later (20000, ControllerDawLink::setUpTimer);
    const auto line = juce::String (juce::CharPointer_UTF8 (
        "Another Mackie Control may show your first tracks, so HALVERIN never sees them armed. In Logic Pro "
        "\xe2\x80\xba Control Surfaces \xe2\x80\xba Setup, drag HALVERIN's two controllers to the far left."));
    EXPECT_EQ (controller->windowFacts().logicDisplayText, line);
    const auto* told = shownNotice (12);
    ASSERT_NE (told, nullptr) << noticeList();
    EXPECT_EQ (told->text, line);
    EXPECT_EQ (told->title, "HALVERIN sees no armed track");

    // The set-up mended, Vocal is armed.
    writeLogicPrefs (prefs, {"Mackie Control:XYZTVN1", "Mackie Control:OTHER1"});
    logicSends ({Bytes::names (eightTracks), Bytes::lamp (0x02, 0x7f)});
    EXPECT_TRUE (controller->windowFacts().logicDisplayText.isEmpty());
    EXPECT_EQ (shownNotice (12), nullptr) << noticeList();
}

// Logic Pro runs with HALVERIN's unit set up but sends nothing: for a while HALVERIN takes it for
// starting and says nothing; then the window says Logic Pro lost HALVERIN, until it answers.
TEST_F (LogicAnswerFacts, LogicRunningWithoutAnsweringIsToldToRestart)
{
    start();
    EXPECT_TRUE (controller->windowFacts().dawStarting);
    EXPECT_FALSE (controller->windowFacts().dawUnansweredTooLong);
    EXPECT_EQ (shownNotice (10), nullptr) << noticeList();

    clock.advance (45000);
    controller->refresh();
    EXPECT_FALSE (controller->windowFacts().dawStarting);
    EXPECT_TRUE (controller->windowFacts().dawUnansweredTooLong);
    const auto* lost = shownNotice (10);
    ASSERT_NE (lost, nullptr) << noticeList();
    EXPECT_EQ (lost->text, juce::String (juce::CharPointer_UTF8 (
                               "Logic Pro lost HALVERIN when HALVERIN opened again, so nothing plays here. Quit Logic "
                               "Pro and open it again. Then open your project with File \xe2\x80\xba Open Recent.")));

    logicSends ({Bytes::names (eightTracks)});
    EXPECT_FALSE (controller->windowFacts().dawUnansweredTooLong);
    EXPECT_EQ (shownNotice (10), nullptr) << noticeList();
}

// The same silence, with no refresh of the test's: nothing else happens when the limit is reached,
// and the link's own look at that time brings the notice to the window.
TEST_F (LogicAnswerFacts, LogicSilentForTheLimitIsToldByTheLinksOwnLook)
{
    start();
    clock.advance (10000);
    runMessageLoopFor (200);
    EXPECT_EQ (shownNotice (10), nullptr) << noticeList();

    clock.advance (35000);
    link()->timerCallback (ControllerDawLink::windowLookTimer);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shownNotice (10) != nullptr; }, 3000)) << noticeList();
}

// The person picks another unit count while the link looks again at a Logic Pro it missed once:
// the link starts again, and one miss of the new run still goes unbelieved. The window keeps
// Logic Pro as answering.
TEST_F (LogicAnswerFacts, OneMissedLookAfterTheUnitCountChangedLeavesLogicAnswering)
{
    start();
    logicSends ({Bytes::names (eightTracks)});
    ASSERT_EQ (controller->windowFacts().linkState, 2);

    logicRuns->store (false);
    later (0, ControllerDawLink::hostLookTimer);
    logicRuns->store (true);
    ASSERT_NE (session->controllerUnits(), 3);
    session->setControllerUnits (3);
    follow->applyControllerSettings();
    logicSends ({Bytes::names (eightTracks)});
    ASSERT_EQ (controller->windowFacts().linkState, 2);

    logicRuns->store (false);
    later (0, ControllerDawLink::hostLookTimer);
    EXPECT_EQ (controller->windowFacts().linkState, 2) << "one miss is not believed";
    EXPECT_TRUE (controller->windowFacts().linkWasAnswering);

    logicRuns->store (true);
    runMessageLoopFor (700);
    controller->refresh();
    EXPECT_EQ (controller->windowFacts().linkState, 2) << "the second look found Logic Pro";
}

// Logic Pro lights Vocal's REC/RDY without the blink that tells an armed track: with Vocal muted
// the window says Logic Pro doesn't tell HALVERIN of a muted track armed; with its meter moving it
// says Logic Pro isn't telling HALVERIN at all.
TEST_F (LogicRecReadyFacts, ARecReadyLitWithoutBlinkingIsTold)
{
    struct Case
    {
        bool muted, meter;
        juce::uint32 after;
        const char* said;
    };
    const Case cases[] = {
        {true, false, 3000,
         "If Vocal is armed in Logic Pro, unmute it there. Logic Pro doesn't tell HALVERIN when a muted track is "
         "armed. HALVERIN mutes it for you once it plays."},
        {false, true, 5000,
         "If Vocal is armed in Logic Pro and its R flashes, Logic Pro isn't telling HALVERIN. That happens when Logic "
         "Pro opens a project as it starts. Close the project and open it again with File \xe2\x80\xba Open Recent."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.muted ? "muted" : "meter");
        start();
        logicSends ({Bytes::names (eightTracks), Bytes::lamp (0x1a, 0x7f), Bytes::lamp (0x02, 0x7f)});
        if (c.muted)
            logicSends ({Bytes::lamp (0x12, 0x7f)});
        clock.advance (c.after - 100);
        if (c.meter)
            logicSends ({{0xd2, 0x05}});
        later (0, ControllerDawLink::litTimer);
        EXPECT_EQ (shownNotice (68), nullptr) << "not before its time\n" << noticeList();

        later (100, ControllerDawLink::litTimer);
        later (0, ControllerDawLink::litTimer);
        const auto& facts = controller->windowFacts();
        EXPECT_EQ (facts.armedTrackUnseen, "Vocal");
        EXPECT_EQ (facts.mutedArmUntold, c.muted);
        EXPECT_TRUE (facts.recentStopText.isEmpty()) << "no interface stopped";
        const auto* told = shownNotice (68);
        ASSERT_NE (told, nullptr) << noticeList();
        EXPECT_EQ (told->text, juce::String (juce::CharPointer_UTF8 (c.said)));
        TearDown();
        SetUp();
    }
}

// Logic Pro lights muted Vocal's REC/RDY without the blink, and nothing else moves: the link's lit
// timer finds it after the wait, and the window shows it with no refresh of the test's.
TEST_F (LogicRecReadyFacts, ARecReadyLitWithoutBlinkingIsShownByItself)
{
    start();
    // Vocal selected: the follower takes its chain a while after, and the window shows that too.
    logicSends ({Bytes::names (eightTracks), Bytes::lamp (0x1a, 0x7f)});
    clock.advance (4000);
    runMessageLoopFor (1500);
    logicSends ({Bytes::lamp (0x02, 0x7f), Bytes::lamp (0x12, 0x7f)});
    // The window's own refresh after those comes and goes on its clock.
    clock.advance (200);
    runMessageLoopFor (300);
    ASSERT_EQ (shownNotice (68), nullptr) << noticeList();

    clock.advance (2800);
    link()->timerCallback (ControllerDawLink::litTimer);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return shownNotice (68) != nullptr; }, 3000)) << noticeList();
}

// Pro Tools runs beside Logic Pro and may talk on HALVERIN's ports too: the window says HALVERIN
// doesn't follow Logic Pro's tracks meanwhile and offers to follow Pro Tools. Once Pro Tools has
// quit and only Logic Pro talks, it says no more of it, until a Logic Control query shows that a
// program set up with HALVERIN's units talks on them.
TEST_F (PortSharingFacts, AnotherDawOnTheSurfacePortsIsToldWithTheOfferToFollowIt)
{
    RunningProgram proTools (rig.home.home(), "ProTools");
    ASSERT_TRUE (proTools.started());
    start();
    logicSends ({Bytes::names (eightTracks)});
    ASSERT_EQ (follow->linkState(), LiveLinkState::connected);
    ASSERT_EQ (link()->portSharing().state, PortSharing::shared);
    const auto& facts = controller->windowFacts();
    EXPECT_EQ (facts.logicSetUpText, "Pro Tools");
    EXPECT_EQ (facts.logicSetUpDawId, "pro-tools");
    EXPECT_FALSE (facts.logicSetUpFlag) << "a program that runs only may use the ports";
    const auto* shared = shownNotice (70);
    ASSERT_NE (shared, nullptr) << noticeList();
    EXPECT_EQ (shared->title, "Pro Tools is open too");
    EXPECT_EQ (shared->text, "Pro Tools is open too and may use the same ports as HALVERIN, so HALVERIN doesn't follow "
                             "Logic Pro's tracks now. Quit Pro Tools, or follow it instead.");
    EXPECT_EQ (shared->button, "Follow Pro Tools");
    EXPECT_EQ (shared->daw, "pro-tools");

    proTools.stop();
    later (0, ControllerDawLink::hostLookTimer);
    later (2000, ControllerDawLink::sharingTimer);
    ASSERT_EQ (link()->portSharing().state, PortSharing::confirmed);
    EXPECT_TRUE (controller->windowFacts().logicSetUpText.isEmpty());
    EXPECT_EQ (shownNotice (70), nullptr) << noticeList();

    // A Logic Control query comes: another Logic Pro set up with HALVERIN's units uses the ports.
    logicSends ({{0xf0, 0x00, 0x00, 0x66, 0x10, 0x00, 0xf7}});
    EXPECT_TRUE (controller->windowFacts().logicSetUpFlag);
    const auto* query = shownNotice (70);
    ASSERT_NE (query, nullptr) << noticeList();
    EXPECT_EQ (query->text, "Logic Pro is open too and uses the same ports as HALVERIN, so HALVERIN doesn't follow "
                            "Logic Pro's tracks now. Quit Logic Pro.");
    EXPECT_TRUE (query->button.isEmpty());
}

// Logic Pro runs beside the followed Studio One, its control-surface set-up listing HALVERIN's
// unit: the window says Logic Pro uses HALVERIN's ports and asks to quit it. Its set-up listing
// another controller only, Logic Pro is left alone and the window says nothing of it.
TEST_F (PortSharingFacts, ALogicProSetUpWithHalverinsUnitsIsToldWhileStudioOneIsFollowed)
{
    for (const bool lists : {true, false})
    {
        SCOPED_TRACE (lists ? "its set-up lists HALVERIN" : "its set-up lists another controller");
        RunningProgram logic (rig.home.home(), "Logic Pro", 120);
        ASSERT_TRUE (logic.started());
        dawId = "studio-one";
        start ({lists ? "Mackie Control:XYZTVN1" : "Mackie Control:MCU001"});
        logicSends ({Bytes::names (eightTracks)});
        ASSERT_EQ (follow->linkState(), LiveLinkState::connected);
        later (0, ControllerDawLink::hostLookTimer);
        later (2000, ControllerDawLink::sharingTimer);
        ASSERT_EQ (link()->portSharing().state, lists ? PortSharing::shared : PortSharing::confirmed);

        const auto& facts = controller->windowFacts();
        const auto* shared = shownNotice (70);
        if (lists)
        {
            EXPECT_EQ (facts.logicSetUpText, "Logic Pro");
            EXPECT_TRUE (facts.logicSetUpFlag);
            ASSERT_NE (shared, nullptr) << noticeList();
            EXPECT_EQ (shared->title, "Logic Pro is open too");
            EXPECT_EQ (shared->text, "Logic Pro is open too and uses the same ports as HALVERIN, so HALVERIN doesn't "
                                     "follow Studio Pro's tracks now. Quit Logic Pro, or follow it instead.");
            EXPECT_EQ (shared->button, "Follow Logic Pro");
        }
        else
        {
            EXPECT_TRUE (facts.logicSetUpText.isEmpty());
            EXPECT_EQ (shared, nullptr) << noticeList();
        }
        TearDown();
        SetUp();
    }
}

// Cubase runs HALVERIN's MIDI Remote script of an earlier version: nothing plays, and the window
// says to restart Cubase once, so it loads the script now in place. The current script answers.
TEST_F (CubaseScriptFacts, AnEarlierScriptInCubaseIsToldToRestartIt)
{
    dawId = "cubase";
    start();
    int id = 0;
    const auto scriptSays = [&] (const juce::String& version)
    {
        id = (id + 1) & 0x3fff;
        const auto json = R"({"event":"tolven_tracks","version":")" + version +
                          R"(","serial":1,"names":["Vocal"],"tracks":[]})";
        for (const auto& part : packJsonSysEx (parseJson (json), id, cubaseSysExUnit))
            ASSERT_TRUE (ports->receive (0, part));
        link()->takeQueuedMessages();
        link()->pumpCubaseLink();
        controller->refresh();
    };

    scriptSays ("tolven-cubase-0.3.9");
    EXPECT_TRUE (controller->windowFacts().cubaseScriptOld);
    const auto* old = shownNotice (10);
    ASSERT_NE (old, nullptr) << noticeList();
    EXPECT_EQ (old->text, "Cubase still runs an earlier HALVERIN script, so nothing plays here. Restart Cubase once.");

    scriptSays ("tolven-cubase-0.3.11");
    EXPECT_FALSE (controller->windowFacts().cubaseScriptOld);
    EXPECT_EQ (shownNotice (10), nullptr) << noticeList();
}

// Cubase's script of this version answers but follows no copy of HALVERIN: the window says to open
// HALVERIN again, until the script takes this copy.
TEST_F (CubaseScriptFacts, AScriptFollowingNoCopyIsToldToReopenHalverin)
{
    dawId = "cubase";
    start();
    int id = 0;
    const auto scriptSays = [&] (const juce::String& follows)
    {
        id = (id + 1) & 0x3fff;
        const auto json = R"({"event":"tolven_tracks","version":"tolven-cubase-0.3.11","serial":1,)" + follows +
                          R"("names":["Vocal"],"tracks":[]})";
        for (const auto& part : packJsonSysEx (parseJson (json), id, cubaseSysExUnit))
            ASSERT_TRUE (ports->receive (0, part));
        link()->takeQueuedMessages();
        link()->pumpCubaseLink();
        controller->refresh();
    };

    scriptSays (R"("follows":"",)");
    EXPECT_TRUE (controller->windowFacts().cubaseScriptFlag);
    EXPECT_FALSE (controller->windowFacts().cubaseScriptOld);
    const auto* reopen = shownNotice (10);
    ASSERT_NE (reopen, nullptr) << noticeList();
    EXPECT_EQ (reopen->text, "Cubase is open, but its script isn't connected to HALVERIN yet, so nothing plays here. "
                             "Quit HALVERIN and open it again.");

    scriptSays ("");
    EXPECT_FALSE (controller->windowFacts().cubaseScriptFlag);
    EXPECT_EQ (shownNotice (10), nullptr) << noticeList();
}

// Cubase runs the script of a newer HALVERIN, which this one leaves in place: restarting Cubase
// would load it again, so the window doesn't say to; its steps tell to open the newer HALVERIN.
TEST_F (CubaseScriptFacts, ANewerScriptInCubaseIsNotToldToRestartIt)
{
    dawId = "cubase";
    start();
    const auto json =
        R"({"event":"tolven_tracks","version":"tolven-cubase-0.4.0","serial":1,"names":["Vocal"],"tracks":[]})";
    for (const auto& part : packJsonSysEx (parseJson (json), 1, cubaseSysExUnit))
        ASSERT_TRUE (ports->receive (0, part));
    link()->takeQueuedMessages();
    link()->pumpCubaseLink();
    controller->refresh();

    EXPECT_FALSE (controller->windowFacts().cubaseScriptOld);
    const auto* notice = shownNotice (10);
    ASSERT_NE (notice, nullptr) << noticeList();
    EXPECT_FALSE (notice->text.contains ("Restart Cubase")) << notice->text;
    EXPECT_EQ (notice->button, "Show the steps");
    EXPECT_EQ (notice->action, 7);
}

// Vocal armed in Logic Pro plays; Babyface goes away, and Logic Pro stops blinking Vocal's REC/RDY
// as it does while it swaps its interface. HALVERIN keeps Vocal as armed; once Babyface is back
// the window says Vocal still plays, and what to do if Logic Pro disarmed it.
TEST_F (LogicSwapFacts, ATrackKeptArmedThroughAnInterfaceSwapIsToldWhenTheInterfaceIsBack)
{
    // The plan that empties the lanes waits longer than the case runs.
    emptyPlanWaitMs = 600000;
    start();
    logicSends ({Bytes::names ({"Kick", "Snare", "Vocal", "", "", "", "", ""}), Bytes::lamp (0x18 + 2, 0x7f)});
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (500);
        logicSends ({Bytes::lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
    }
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    later (2000, ControllerDawLink::blinkTimer);
    ASSERT_EQ (follow->lastArmReport().armedCount, 0);

    rig.source->raiseError ("unplugged");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return link()->keptArmedName() == "Vocal"; }));
    for (int tries = 0; tries < 4 && !session->engine().isPlaying(); ++tries)
    {
        rig.advance (1000);
        session->reconnectTick();
    }
    ASSERT_TRUE (session->engine().isPlaying()) << session->lastError();
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return shownNotice (4) != nullptr;
        }))
        << noticeList();
    EXPECT_EQ (controller->windowFacts().logicDisarmedTrack, "Vocal");
    EXPECT_EQ (shownNotice (4)->text,
               juce::String (juce::CharPointer_UTF8 (
                   "Babyface is back, and Vocal still plays here. Logic sometimes disarms a track when its interface "
                   "goes. If Vocal's R is off in Logic, close the project and open it again with File \xe2\x80\xba "
                   "Open Recent.")));
}

// Vocal armed in Logic Pro played, then Logic Pro stopped telling it and Babyface stopped. Logic
// Pro now shows Vocal's REC/RDY lit without the blink of an armed track: the window says Logic Pro
// hasn't told HALVERIN since Babyface stopped, and what to do.
TEST_F (LogicRecReadyFacts, AfterTheInterfaceStoppedARecReadyLitIsToldWithIt)
{
    start();
    logicSends ({Bytes::names ({"Kick", "Snare", "Vocal", "", "", "", "", ""}), Bytes::lamp (0x18 + 2, 0x7f)});
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (500);
        logicSends ({Bytes::lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
    }
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    // The blink stops and stays off: no track is armed, and nothing plays.
    later (2000, ControllerDawLink::blinkTimer);
    later (10000, ControllerDawLink::blinkTimer);
    ASSERT_EQ (follow->lastArmReport().armedCount, 0);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session->laneRows().empty(); }));
    EXPECT_TRUE (link()->keptArmedName().isEmpty());

    rig.source->raiseError ("unplugged");
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session->recentStopText().isNotEmpty(); }))
        << session->lastError();

    logicSends ({Bytes::lamp (0x02, 0x7f)});
    clock.advance (4900);
    logicSends ({{0xd2, 0x05}});
    later (0, ControllerDawLink::litTimer);
    later (100, ControllerDawLink::litTimer);
    later (0, ControllerDawLink::litTimer);
    const auto& facts = controller->windowFacts();
    EXPECT_EQ (facts.armedTrackUnseen, "Vocal");
    EXPECT_EQ (facts.recentStopText, "Babyface");
    const auto* told = shownNotice (68);
    ASSERT_NE (told, nullptr) << noticeList();
    EXPECT_EQ (told->text, juce::String (juce::CharPointer_UTF8 (
                               "If Vocal is armed in Logic Pro and its R flashes, Logic Pro hasn't told HALVERIN since "
                               "Babyface stopped or was unplugged. Close the project and open it again with File "
                               "\xe2\x80\xba Open Recent.")));
}

// Vocal plays, and HALVERIN has muted it in Logic Pro so it isn't heard twice; then Pro Tools
// starts and may take HALVERIN's ports: HALVERIN can't unmute Vocal there, and the window says to.
TEST_F (PortSharingFacts, TracksHalverinMutedAreToldToUnmuteWhileAnotherDawTakesThePorts)
{
    start();
    logicSends ({Bytes::names ({"Kick", "Snare", "Vocal", "", "", "", "", ""}), Bytes::lamp (0x18 + 2, 0x7f)});
    for (int i = 0; i < 4; ++i)
    {
        clock.advance (500);
        logicSends ({Bytes::lamp (0x02, i % 2 == 0 ? 0x7f : 0x00)});
    }
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    // HALVERIN presses Vocal's MUTE, and Logic Pro lights it.
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            clock.advance (100);
            link()->takeQueuedMessages();
            for (const auto& bytes : ports->sentTo (0))
                if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] == 0x10 + 2 && bytes[2] == 0x7f)
                    return true;
            return false;
        }))
        << "no MUTE press";
    logicSends ({Bytes::lamp (0x10 + 2, 0x7f)});
    EXPECT_EQ (controller->windowFacts().mutedWhilePlaying, juce::StringArray ("Vocal"));

    RunningProgram proTools (rig.home.home(), "ProTools");
    ASSERT_TRUE (proTools.started());
    later (0, ControllerDawLink::hostLookTimer);
    ASSERT_EQ (link()->portSharing().state, PortSharing::shared);
    EXPECT_EQ (controller->windowFacts().logicSetUpNames, juce::StringArray ("Vocal"));
    const auto* shared = shownNotice (70);
    ASSERT_NE (shared, nullptr) << noticeList();
    EXPECT_EQ (shared->text, "Pro Tools is open too and may use the same ports as HALVERIN, so HALVERIN doesn't follow "
                             "Logic Pro's tracks now. Quit Pro Tools, or follow it instead. Unmute Vocal in Logic Pro "
                             "yourself.");
}

// FL Studio opens its project again, and Vocal, armed before, comes back selected but not armed:
// FL Studio drops the arm of a track whose Mixer input is "(none)". After a while with nothing
// armed the window says what to check; armed again, it says no more.
TEST_F (FlArmFacts, AnArmFlStudioDroppedAtTheProjectsOpeningIsToldAfterAWhile)
{
    dawId = "fl-studio";
    start();
    int id = 0;
    const auto scriptSays = [&] (const juce::String& json)
    {
        const auto run = link()->scriptState()->runId;
        const auto addressed = json.replace ("{\"t\"", "{\"to\":\"" + run + "\",\"t\"");
        for (const auto& part : packJsonSysEx (parseJson (addressed), ++id, flSysExUnit))
            ASSERT_TRUE (ports->receive (0, part));
        link()->takeQueuedMessages();
        controller->refresh();
    };
    const auto project = [] (int loads)
    {
        return R"({"t":"project","prog":"My Song - FL Studio 21","changed":0,"count":127,"loads":)" +
               juce::String (loads) + "}";
    };
    const auto vocal = [] (bool armed, int serial)
    {
        return R"({"t":"tracks","serial":)" + juce::String (serial) +
               R"(,"count":6,"sel":3,"tracks":[{"i":0,"name":"Master","sel":false,"db":"0.0"},)" +
               R"({"i":3,"name":"Vocal","arm":)" + (armed ? "true" : "false") +
               R"(,"sel":true,"vol":0.7,"db":"-3.1","pan":0}]})";
    };

    scriptSays (R"({"t":"hello","v":"tolven-fl-0.3.6"})");
    scriptSays (project (1));
    scriptSays (vocal (true, 1));
    ASSERT_EQ (follow->linkState(), LiveLinkState::connected);
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    scriptSays (project (2));
    scriptSays (vocal (false, 2));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return session->laneRows().empty(); }));
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().flNoArmedTrackText.isEmpty()) << "not at once";
    // The script answers the link's hellos meanwhile.
    for (int i = 0; i < 5; ++i)
    {
        clock.advance (4000);
        scriptSays (vocal (false, 2));
    }
    controller->refresh();
    const auto said = juce::String ("No track is armed in FL Studio. If you armed Vocal and this stays, check in FL "
                                    "Studio's Mixer that its input isn't \"(none)\", then arm it again. If it still "
                                    "doesn't show here, close the project in FL Studio and open it again.");
    EXPECT_EQ (controller->windowFacts().flNoArmedTrackText, said);
    const auto* told = shownNotice (11);
    ASSERT_NE (told, nullptr) << noticeList();
    EXPECT_EQ (told->text, said);

    // A script gone quiet tells no arms: the words wait until it answers again.
    clock.advance (6000);
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().flNoArmedTrackText.isEmpty()) << "the script stopped answering";
    scriptSays (vocal (false, 2));
    EXPECT_EQ (controller->windowFacts().flNoArmedTrackText, said);

    scriptSays (vocal (true, 3));
    EXPECT_TRUE (controller->windowFacts().flNoArmedTrackText.isEmpty());
    EXPECT_EQ (shownNotice (11), nullptr) << noticeList();
}
} // namespace quorlin::tolven::test

// The facts the controller adds of its own, the Try it guide hearing the user and the input
// effects, each made by its cause in a controller over a real session on the simulated interface
// and read as the window shows them: its facts, its notices, its steps, its settings rows.

#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "hosting/ChainLoader.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/TestGainSession.h"
#include "tests/ui/controller/ArmingLiveLink.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/windowtexts/SetUpWords.h"

#include <gtest/gtest.h>

// In the program's own namespace, so the suites may share names with the records they read.
namespace quorlin::tolven::test
{
namespace
{

/** A controller over a session in which Live arms "Vocal", which plays a Test Gain copy; the
    controller's clock and its window's screen are the test's. */
struct LiveController : test::TestGainSession
{
    std::shared_ptr<ArmingLiveLink> link = std::make_shared<ArmingLiveLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    double clockMs = 1000.0;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    test::FakeWindowHost* host = nullptr;
    float inputLevel = test::testGainInputLevel;

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        setOnWindowsFlag (true);
        TestGainSession::TearDown();
    }

    /** The session made, Live followed and "Vocal" armed and playing. */
    void playVocal()
    {
        make();
        rig.source->setSignal ([level = inputLevel] (int, juce::int64) { return level; });
        session->setDawLink ("live");
        const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
        ASSERT_NE (copy, nullptr);
        rig.chains.load ("Vocal", {copy});

        TolvenFollow::Options options;
        options.givenLink = link;
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);
        link->reportArmed ("Vocal");
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    }

    ui::TolvenController::Setup setup()
    {
        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        if (!windowFile.existsAsFile())
            windowFile.replaceWithText ("{}");

        auto s = offScreenSetup (windowFile, clockMs, screen);
        s.makeWindowHost = fakeHostMaker (screen, host);
        return s;
    }

    void startController (ui::TolvenController::Setup s)
    {
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (s));
        controller->refresh();
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }
    ui::TolvenFace& face() { return controller->windowFace(); }

    /** The step of the window's walk with that id; empty when it shows none. */
    SetUpStep shownStep (SetUpStep::Id id) const
    {
        for (const auto& step : controller->windowWords().steps)
            if (step.id == id)
                return step;
        return {};
    }

    juce::String noticeText (int id) const
    {
        for (const auto& notice : controller->windowWords().notices)
            if (notice.id == id)
                return notice.text;
        return {};
    }

    /** The settings page's row of that id as the face holds it; empty when it isn't shown. */
    std::optional<FaceSettingRow> settingRow (int id)
    {
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == id)
                return row;
        return std::nullopt;
    }

    /** Refreshes, moving the clock on a step each time, until the facts say so. */
    bool refreshUntil (const std::function<bool()>& done, double stepMs = 100.0)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                clockMs += stepMs;
                controller->refresh();
                return done();
            },
            30000);
    }
};

using ControllerOwnFacts = LiveController;
using TryItHeard = LiveController;
using InputEffectFacts = LiveController;
} // namespace

TEST_F (TryItHeard, PlayingThroughTheChainIsHeardWithTheChainsDelay)
{
    // As on a Mac with the microphone allowed: no audio-device step stands before Try it.
    setOnWindowsFlag (false);
    playVocal();
    startController (setup());

    // A new user whose DAW connects with the set-up done: the guide opens, and the chain plays.
    ASSERT_EQ (controller->tryItGuide().openDaw(), "live");
    ASSERT_TRUE (refreshUntil ([&] { return facts().tryItHeard; })) << "the level reached the window";
    ASSERT_EQ (facts().lanes.size(), 1u);
    const auto figure = msNumberText (facts().engineLatencyMs + facts().lanes[0].latencyMs);
    EXPECT_EQ (shownStep (SetUpStep::Id::TryIt).text, "You hear yourself through HALVERIN now, " + figure + " ms.");
    // The simulated interface and Test Gain add no delay.
    EXPECT_EQ (shownStep (SetUpStep::Id::TryIt).text, "You hear yourself through HALVERIN now, 0 ms.");

    // Muted, HALVERIN plays nothing, so the user isn't told they hear themselves.
    session->setMuted (true);
    controller->refresh();
    EXPECT_EQ (shownStep (SetUpStep::Id::TryIt).text, "Vocal arrived, and HALVERIN is muted. Press Unmute to hear it.");
}

TEST_F (TryItHeard, ASilentInputAsksForTheCableOnlyAfterTwentySeconds)
{
    setOnWindowsFlag (false);
    inputLevel = 0.0f;
    playVocal();
    startController (setup());
    ASSERT_EQ (controller->tryItGuide().openDaw(), "live");
    ASSERT_TRUE (refreshUntil ([&] { return facts().lanes.size() == 1 && facts().lanes[0].state == 3; }));

    const struct
    {
        double afterMs;
        const char* text;
    } steps[] = {
        {0.0, "Vocal arrived. Sing or play, and watch the level move."},
        {19000.0, "Vocal arrived. Sing or play, and watch the level move."},
        {1500.0, "HALVERIN hears nothing on Input 1 of Babyface. Check the cable, and turn the gain up on your "
                "interface."},
    };

    // The time counts from the refresh that first saw the chain play.
    for (const auto& step : steps)
    {
        clockMs += step.afterMs;
        controller->refresh();
        SCOPED_TRACE (facts().tryItSeconds);
        EXPECT_FALSE (facts().tryItHeard);
        EXPECT_EQ (shownStep (SetUpStep::Id::TryIt).text, step.text);
    }
}

TEST_F (InputEffectFacts, TheInputTabItsEffectsAndTheSettingsSwitchesShowWhenInputEffectsAreOn)
{
    playVocal();
    session->setTakeMode (1);
    startController (setup());

    // Off: the settings offer the switch, the tab isn't there.
    ASSERT_TRUE (settingRow (16).has_value());
    EXPECT_EQ (settingRow (16)->setting.title, "Input effects (Live only)");
    EXPECT_FALSE (settingRow (16)->setting.on);
    EXPECT_FALSE (controller->windowFace().shownState().inputShown);

    // The user turns them on and adds Test Gain to the armed input.
    controller->setup().setInputEffects (true);
    controller->refresh();
    EXPECT_TRUE (settingRow (16)->setting.on);
    ASSERT_TRUE (settingRow (15).has_value());
    EXPECT_EQ (settingRow (15)->setting.title, "Print input effects into takes");
    EXPECT_TRUE (controller->windowFace().shownState().inputShown);
    EXPECT_EQ (controller->windowFace().shownState().noInputText, "No input effects yet.");

    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            const auto& rows = controller->windowFace().shownState().inputRows;
            return rows.size() == 1 && rows[0].hasSwitch;
        }));
    const auto row = controller->windowFace().shownState().inputRows[0];
    EXPECT_EQ (row.name, "Halverin Test Gain");
    EXPECT_TRUE (row.on);
    EXPECT_EQ (row.openHint, "Open Halverin Test Gain, as HALVERIN plays and prints it.");
    EXPECT_EQ (controller->windowFace().shownState().inputNote,
               "Recorded into your take. HALVERIN prints them when you stop recording.");

    // Another DAW: they can't play, and no switch is offered.
    session->setDawLink ("reaper");
    controller->refresh();
    EXPECT_FALSE (controller->windowFace().shownState().inputShown);
    EXPECT_FALSE (settingRow (16).has_value());
}

// The chain drop-down under the strip shows the input tab's print line too. Pressed there, it
// unfolds the window, which opens its settings page with the print row lit, as the window's
// own line does.
TEST_F (InputEffectFacts, ThePrintLineInTheDropdownOpensTheSettingsAtItsRowOnTheWholeWindow)
{
    playVocal();
    session->setTakeMode (1);
    startController (setup());
    controller->showWindow (true);
    controller->setup().setInputEffects (true);
    controller->refresh();
    ASSERT_TRUE (settingRow (15).has_value());

    controller->foldToStrip (true);
    controller->chainPanel().open();
    ASSERT_TRUE (controller->chainPanel().isOpen());
    auto& panel = controller->dropDownFace();
    const auto press = [&panel] (const juce::String& key)
    {
        for (const auto& zone : panel.zones())
            if (panel.zoneKey (zone) == key)
                return panel.fireZone (zone, zone.bounds.getCentre().roundToInt()), true;
        return false;
    };
    ASSERT_TRUE (press ("tab:2"));
    ASSERT_TRUE (press ("printsetting")) << "the drop-down's input tab has no print line";

    EXPECT_FALSE (controller->mainWindow().strip());
    EXPECT_FALSE (controller->chainPanel().isOpen());
    ASSERT_TRUE (face().isSettingsOpen());
    EXPECT_TRUE (controller->settingsOpen());
    const int lit = face().highlightedSetting();
    ASSERT_GE (lit, 0);
    EXPECT_EQ (face().shownSettings()[(size_t)lit].setting.id, 15);

    // A second press opens the page again, not shut.
    controller->foldToStrip (true);
    controller->chainPanel().open();
    ASSERT_TRUE (press ("printsetting"));
    EXPECT_TRUE (face().isSettingsOpen());
}

TEST_F (InputEffectFacts, AnInputEffectLeftOutForItsLoadTellsWhyAndOffersTryAgain)
{
    // Every load takes 21 s on the session's load clock: the input effect is left out.
    auto loadMs = std::make_shared<double> (0.0);
    adjustSetup = [loadMs] (TolvenSession::Setup& s)
    {
        s.loadClock = [loadMs] { return *loadMs; };
        s.pluginLoader = [loadMs] (const ChainDevice& device, const InstalledVst3Index& index, const LoadOptions& o)
        {
            *loadMs += 21000.0;
            return loadChainStage1 (device, index, o);
        };
    };
    playVocal();
    session->setTakeMode (1);
    session->setInputEffects (true);
    startController (setup());
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            const auto& rows = controller->windowFace().shownState().inputRows;
            return rows.size() == 1 && rows[0].detail != "loading";
        }));

    const auto& shown = controller->windowFace().shownState();
    ASSERT_EQ (shown.inputRows.size(), 1u);
    EXPECT_EQ (shown.inputRows[0].detail, "didn't load");
    EXPECT_FALSE (shown.inputRows[0].hasSwitch);
    EXPECT_EQ (shown.inputRows[0].look, 3) << "Try again is offered";
    EXPECT_EQ (controller->windowWords().detail, "Halverin Test Gain took 21 seconds to load, so HALVERIN leaves it "
                                                 "out. Press Try again to load it once more.");
}

TEST_F (ControllerOwnFacts, TheSupportReportRowSaysCopiedOnceTheReportWasCopied)
{
    playVocal();
    startController (setup());
    ASSERT_TRUE (settingRow (25).has_value());
    EXPECT_TRUE (settingRow (25)->setting.text.isEmpty());
    EXPECT_FALSE (settingRow (25)->setting.on);

    controller->settingsActions().copySupportReport();
    controller->refresh();
    EXPECT_EQ (settingRow (25)->setting.text, "Copied");
    EXPECT_TRUE (settingRow (25)->setting.on);
    EXPECT_TRUE (settingRow (25)->more[0].startsWith ("Support report copied. Send it to "));
}

TEST_F (ControllerOwnFacts, AConnectedDawThatDoesntPlayThroughTheDriverIsToldSoOnItsScriptRow)
{
    const struct
    {
        bool onWindows; // only there does the DAW choose HALVERIN as its audio device
        const char* text;
        bool attention;
    } cases[] = {
        {true, "Connected, not on HALVERIN's driver", true},
        {false, "Connected", false},
    };

    playVocal();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        setOnWindowsFlag (c.onWindows);
        startController (setup());
        ASSERT_EQ (facts().linkState, 2);
        const auto row = settingRow (5);
        ASSERT_TRUE (row.has_value());
        EXPECT_EQ (row->setting.title, "In Live");
        EXPECT_EQ (row->setting.text, c.text);
        EXPECT_EQ (row->setting.attention, c.attention);
        controller.reset();
    }
}

TEST_F (ControllerOwnFacts, AShortScreenIsToldOnceTheWindowShowsOnIt)
{
    const struct
    {
        double screenHeight;
        bool isShort;
    } cases[] = {
        {1024.0, false},
        {400.0, true},
    };

    playVocal();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.screenHeight);
        screen = {0, 0, 1280, c.screenHeight};
        startController (setup());
        EXPECT_FALSE (facts().screenShort) << "no window shown yet";

        controller->showWindow (true);
        controller->refresh();
        ASSERT_NE (host, nullptr);
        ASSERT_TRUE (host->isVisible());
        EXPECT_EQ (facts().screenShort, c.isShort);
        if (c.isShort)
        {
            // A tip waits until no notice needs the user: the one on hearing yourself twice is
            // answered, and so is any a loaded machine brings (a dropout), each by its button.
            juce::StringArray answered;
            for (int round = 0; round < 4; ++round)
                for (const auto& n : controller->windowWords().notices)
                    if (!n.minor && n.button.isNotEmpty())
                    {
                        answered.add (juce::String (n.id));
                        face().onNotice (n);
                        break;
                    }
            EXPECT_EQ (noticeText (65), "Your screen is short, so the window is too. Scroll the list for more plug-ins.")
                << "answered " << answered.joinIntoString (", ");
        }
        controller.reset();
        host = nullptr;
    }
}

TEST_F (ControllerOwnFacts, ProToolsRunningAMinuteWithoutItsLinkCountsAsUnlinked)
{
    make();
    session->setFollowArmedTrack (true);
    follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
    follow->useDaw ("pro-tools");
    auto s = setup();
    juce::StringArray processes;
    s.runningProcesses = [&processes] { return processes; };
    s.processLookMs = 3600000;
    startController (std::move (s));
    ASSERT_EQ (follow->activeLink().dawId(), "pro-tools");
    const auto look = [&] (const juce::StringArray& running)
    {
        processes = running;
        controller->lookAtProcesses();
        controller->refresh();
    };
    const struct
    {
        double afterMs;
        juce::StringArray running;
        bool unlinked;
    } steps[] = {
        {0.0, {}, false},
        {0.0, {"ProTools.exe"}, false},
        {59999.0, {"ProTools.exe"}, false},
        {1.0, {"ProTools.exe"}, true},
        // Ended (missing at two looks): the count starts over when it runs again.
        {0.0, {}, true},
        {0.0, {}, false},
        {0.0, {"ProTools.exe"}, false},
        {60000.0, {"ProTools.exe"}, true},
    };

    for (const auto& step : steps)
    {
        clockMs += step.afterMs;
        look (step.running);
        SCOPED_TRACE (juce::String (clockMs) + " " + step.running.joinIntoString (","));
        EXPECT_EQ (controller->windowFacts().proToolsRunsUnlinked, step.unlinked);
    }
}

namespace
{
using PageFiveFacts = LiveController;
} // namespace

TEST_F (PageFiveFacts, AnOwnSendsPageSaysItIsASendOfYourOwn)
{
    playVocal();
    startController (setup());
    juce::String message;
    ASSERT_TRUE (session->addOwnEffectSend ("reverb", message)) << message;

    // The send's name opens its page.
    controller->refresh();
    for (const auto& row : face().shownState().sendRows)
        if (row.ownSendIndex == 0)
            face().onRowName (row);
    controller->refresh();
    const auto& page = face().effectPageChild();
    EXPECT_EQ (page.shownFacts().place, 3);
    EXPECT_EQ (page.explainerText(), "HALVERIN's Reverb is a send of your own, only in your headphones. What you set "
                                     "here is kept with the send. Nothing changes in Live or in your takes.");
    EXPECT_TRUE (page.shownFacts().suggestions.isEmpty()) << "it replaces no device";
}

namespace
{
using SetUpWalkWithoutInterface = LiveController;
} // namespace

TEST_F (SetUpWalkWithoutInterface, TheDriverStepLeadsTheWalkBeforeLiveIsSetUp)
{
    // The only device has no driver HALVERIN can use, and Live's script isn't in place yet.
    auto speakers = test::device ("Speakers");
    speakers.hasDriver = false;
    *rig.list = {speakers};
    make();
    session->setDawLink ("live");
    TolvenFollow::Options options;
    options.givenLink = link;
    follow = std::make_unique<TolvenFollow> (*session, options);
    follow->setFollowing (true);
    session->interfacesChanged();
    session->interfacesChanged();
    startController (setup());
    ASSERT_TRUE (facts().noInterfaceFound);

    juce::StringArray titles;
    for (const auto& step : controller->windowWords().steps)
        titles.add (step.title);
    EXPECT_EQ (titles.joinIntoString (" / "),
               "Install HALVERIN's script / Install your interface's driver / Choose HALVERIN as the audio device / Try it");
    EXPECT_TRUE (shownStep (SetUpStep::Id::Interface).failed);
    EXPECT_EQ (shownStep (SetUpStep::Id::Interface).text,
               "Plug in your audio interface and install its driver from the maker's website. HALVERIN lists the "
               "interface here once it's installed.");
}

namespace
{
using RowNotesPutAway = LiveController;
} // namespace

// A plug-in too slow to monitor through is left out with a note the user can put away: once the
// cause goes, the put-away key is forgotten, so the note shows again when the cause comes back.
TEST_F (RowNotesPutAway, ANotePutAwayShowsAgainWhenItsCauseReturns)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (
        juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory(), classes, error))
        << error;
    ASSERT_FALSE (classes.empty());
    const auto& quirks = classes.front();

    make();
    session->setDawLink ("live");
    ::setenv ("HALVERIN_TEST_QUIRKS", "slow", 1);
    auto copy = session->trackChains().openCopy (
        {"Test / Quirks", quirks.name, classIdToHex (quirks.classId), quirks.module, {}});
    ::unsetenv ("HALVERIN_TEST_QUIRKS");
    ASSERT_NE (copy.slot, nullptr);
    rig.chains.load ("Vocal", {copy.slot});
    TolvenFollow::Options options;
    options.givenLink = link;
    follow = std::make_unique<TolvenFollow> (*session, options);
    follow->setFollowing (true);
    link->reportArmed ("Vocal");
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));
    startController (setup());

    const auto slowNote = [this]() -> const RowNote*
    {
        for (const auto& note : controller->windowWords().rowNotes)
            if (note.putAwayKey.contains ("|slow|"))
                return &note;
        return nullptr;
    };
    ASSERT_TRUE (refreshUntil ([&] { return slowNote() != nullptr; })) << "the copy is measured as it plays";
    const auto key = slowNote()->putAwayKey;
    EXPECT_EQ (slowNote()->rowText, "Halverin Test Quirks would add 10.0 ms, so it is left out while you record. "
                                    "Turn it on to hear it anyway.");

    const auto keepOn = [&] (bool on)
    {
        auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
        ASSERT_NE (entry, nullptr);
        session->trackChains().setRowKeepOn (*entry, 0, on);
    };
    const struct
    {
        const char* what;
        std::function<void()> cause;
        bool putAway;
        bool shown;
    } steps[] = {
        {"put away", [&] { controller->windowFace().onNoticeLink (key); }, true, false},
        {"still left out: it stays away", [] {}, true, false},
        {"turned on, so the cause is gone: forgotten", [&] { keepOn (true); }, false, false},
        {"left out again: the note is back", [&] { keepOn (false); }, false, true},
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.cause();
        // The lane plays its changed chain a moment later.
        refreshUntil ([&]
                      { return controller->windowFacts().rowNotesPutAway.contains (key) == step.putAway &&
                               (slowNote() != nullptr) == step.shown; });
        EXPECT_EQ (controller->windowFacts().rowNotesPutAway.contains (key), step.putAway);
        EXPECT_EQ (slowNote() != nullptr, step.shown);
        EXPECT_EQ (ui::readWindowSettings (rig.folder.getChildFile ("tolven-window.json")).rowNotesPutAway.contains (key),
                   step.putAway)
            << "saved";
    }
}

// A DAW still set up under the product's old name is told until it answers under the new one:
// then it leaves the list the stored settings keep, and the others stay.
TEST (DawNameMoves, ALinkedDawSetUpUnderTheNewNameIsNoLongerTold)
{
    TemporaryHome home;
    ASSERT_TRUE (home.dataFolder().createDirectory());
    home.dataFolder()
        .getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "logic", "followArmedTrack": true})");
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["logic"], "dawNamesMovedTo": "HALVERIN",
                                   "dawNamesToTell": ["logic", "reaper"]})");
    // Not on Windows, where nothing else needs to be ready first.
    setOnWindowsFlag (false);

    TolvenSession::Setup sessionSetup;
    sessionSetup.dataFolder = home.dataFolder();
    TolvenSession session (std::move (sessionSetup));
    FakeFollowClock clock{50000};
    auto ports = std::make_shared<FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.clockMs = clock.clock();
    options.linkClock = clock.clock();
    options.scheduleAfter = clock.scheduler();
    options.stripReviewMs = 0;
    options.portMaker = FakePorts::maker (ports);
    TolvenFollow follow (session, options);
    follow.appStarted();
    auto* link = follow.controllerDawLink();
    ASSERT_NE (link, nullptr);
    ui::TolvenController::Setup controllerSetup;
    controllerSetup.windowSettingsFile = windowFile;
    controllerSetup.realProgram = false;
    // No window, but the window settings are read.
    controllerSetup.tryItWithoutWindow = true;
    CapturedLog log;
    ui::TolvenController controller (session, follow, controllerSetup);
    controller.refresh();
    EXPECT_TRUE (controller.windowFacts().dawNameToTell) << "the stored list reaches the window";

    // Logic Pro answers through its displays: the link connects.
    ASSERT_TRUE (ports->receive (0, ControllerLinkFixture::names ({"Vocal", "Bass", "", "", "", "", "", ""})));
    link->takeQueuedMessages();
    ASSERT_EQ (follow.linkState(), LiveLinkState::connected);
    controller.refresh();

    EXPECT_FALSE (controller.windowFacts().dawNameToTell);
    EXPECT_EQ (ui::readWindowSettings (windowFile).dawNamesToTell, juce::StringArray ("reaper"));
    EXPECT_EQ (log.starting ("TOLVEN: DAW names: logic").joinIntoString ("\n"),
               "TOLVEN: DAW names: logic is set up under the new name; still to tell reaper");
    setOnWindowsFlag (true);
}

// The notice that the other DAWs know the product by its new name, put away before the old
// scripts were moved: the move tells it again, in this run and at the next start.
TEST (DawNameMoves, AMoveOfTheOldScriptsTellsTheOtherDawsAgain)
{
    TemporaryHome home;
    ASSERT_TRUE (home.dataFolder().createDirectory());
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    windowFile.replaceWithText (R"({"setUpDone": true, "dawNamesToTell": ["cubase", "fl-studio"]})");
    setOnWindowsFlag (false);

    TolvenSession::Setup sessionSetup;
    sessionSetup.dataFolder = home.dataFolder();
    TolvenSession session (std::move (sessionSetup));
    TolvenFollow follow (session, TolvenFollow::Options{});
    ui::TolvenController::Setup controllerSetup;
    controllerSetup.windowSettingsFile = windowFile;
    controllerSetup.realProgram = false;
    controllerSetup.tryItWithoutWindow = true;

    {
        ui::TolvenController controller (session, follow, controllerSetup);
        controller.refresh();
        ASSERT_FALSE (controller.windowFacts().otherDawsToTell.isEmpty());

        Notice putAway;
        putAway.id = 57;
        putAway.action = 6;
        controller.buttons().noticeButton (putAway);
        ASSERT_TRUE (controller.windowFacts().otherDawsToTell.isEmpty());

        controller.scriptFolders().moveOldScripts ({{"cubase", "fl-studio"}, {"cubase", "fl-studio"}, {}});
        controller.refresh();
        EXPECT_FALSE (controller.windowFacts().otherDawsToTell.isEmpty());
        EXPECT_FALSE (ui::readWindowSettings (windowFile).otherDawNamesSaid) << "saved as not said";
    }

    ui::TolvenController again (session, follow, controllerSetup);
    again.refresh();
    EXPECT_FALSE (again.windowFacts().otherDawsToTell.isEmpty()) << "told at the next start too";
    setOnWindowsFlag (true);
}

} // namespace quorlin::tolven::test

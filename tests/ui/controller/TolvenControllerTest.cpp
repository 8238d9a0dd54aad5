#include "ui/controller/TolvenController.h"
#include "app/base/OwnStoreWriter.h"
#include "app/platform/PlatformServices.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"
#include "tests/ui/controller/ArmingLiveLink.h"
#include "ui/motion/Tween.h"
#include "ui/widgets/TolvenColourPicker.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quorlin::tolven;

namespace
{
struct TolvenControllerTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    TolvenSession::Setup sessionSetup (bool reportOnly = false) const
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.readOnly = reportOnly;
        return setup;
    }

    ui::TolvenController::Setup controllerSetup() const
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        return setup;
    }
};
} // namespace

TEST_F (TolvenControllerTest, ClosedWindowFlagIsKeptAcrossRunsWithTheOtherSettings)
{
    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"windowClosed\": true, \"keepOnTop\": true}");

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_TRUE (controller.windowClosedByUser());
    }

    // Saved back on the way out with the other settings.
    juce::var saved;
    ASSERT_TRUE (juce::JSON::parse (windowFile.loadFileAsString(), saved).wasOk());
    EXPECT_TRUE ((bool)saved["windowClosed"]);
    EXPECT_TRUE ((bool)saved["keepOnTop"]);
}

TEST_F (TolvenControllerTest, TheStartReadsTheInterfacesOnceAndTheTickerLooksAgain)
{
    auto setup = sessionSetup();
    std::atomic<int> reads{0};
    setup.listInterfaces = [&reads]
    {
        ++reads;
        return std::vector<DeviceInfo>{};
    };
    TolvenSession session (std::move (setup));
    TolvenFollow follow (session, {});
    ASSERT_EQ (reads.load(), 1) << "the session reads the list when it is made";
    ui::TolvenController controller (session, follow, controllerSetup());
    EXPECT_EQ (reads.load(), 1) << "the window's start uses that list";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return reads.load() >= 2; }, 10000)) << "the ticker's look";
}

TEST_F (TolvenControllerTest, LogicStillShowingValuesAfterNameValueIsToldUntilItShowsNames)
{
    // Logic Pro followed as a control surface on ports the test plays the DAW's displays into.
    home.dataFolder().createDirectory();
    home.dataFolder()
        .getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "logic", "followArmedTrack": true})");
    // Set up before: the window shows its notices, not the set-up steps.
    windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["logic"]})");
    TolvenSession session (sessionSetup());
    test::FakeFollowClock clock{50000};
    auto ports = std::make_shared<test::FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.clockMs = clock.clock();
    options.linkClock = clock.clock();
    options.scheduleAfter = clock.scheduler();
    options.stripReviewMs = 0;
    options.portMaker = test::FakePorts::maker (ports);
    TolvenFollow follow (session, options);
    follow.appStarted();
    auto* link = follow.controllerDawLink();
    ASSERT_NE (link, nullptr);
    ui::TolvenController controller (session, follow, controllerSetup());

    const auto dawShows = [&] (const juce::StringArray& cells, bool bothRows)
    {
        ASSERT_TRUE (ports->receive (0, test::ControllerLinkFixture::names (cells)));
        if (bothRows)
        {
            ASSERT_TRUE (ports->receive (0, test::ControllerLinkFixture::names (cells, 56)));
        }
        link->takeQueuedMessages();
    };
    const auto valuesNotice = [&]
    {
        controller.refresh();
        const auto& notices = controller.windowWords().notices;
        return std::any_of (notices.begin(), notices.end(),
                            [] (const Notice& n)
                            { return n.id == 12 && n.text.contains ("shows HALVERIN values instead of track names"); });
    };

    // The displays show values: the link presses NAME/VALUE once and waits.
    dawShows ({"-6.0", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"}, true);
    ASSERT_EQ (follow.linkState(), LiveLinkState::connected);
    dawShows ({"-6.1", "0.0dB", "+2.5", "-inf", "12", "-1.5", "3.0", "0.0"}, false);
    EXPECT_FALSE (valuesNotice()) << "the press may still help";

    // Still values after the wait: the window says what to set in Logic Pro.
    clock.advance (4000);
    link->timerCallback (ControllerDawLink::nameValueTimer);
    EXPECT_TRUE (link->valuesShownAfterNameValue());
    EXPECT_TRUE (valuesNotice());

    // Names at last: the notice goes.
    dawShows ({"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"}, false);
    EXPECT_FALSE (link->valuesShownAfterNameValue());
    EXPECT_FALSE (valuesNotice());
    const auto& notices = controller.windowWords().notices;
    EXPECT_TRUE (std::any_of (notices.begin(), notices.end(), [] (const Notice& n) { return n.id == 67; }))
        << "it says the Display Mode was set";
}

TEST_F (TolvenControllerTest, ReportOnlyControllerWritesNothing)
{
    TolvenSession session (sessionSetup (true));
    TolvenFollow follow (session, {});
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_FALSE (controller.windowClosedByUser());
    }
    EXPECT_FALSE (windowFile.exists());
}

TEST_F (TolvenControllerTest, ShowingTheWindowClearsTheClosedFlag)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"windowClosed\": true}");
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    ui::TolvenController controller (session, follow, controllerSetup());

    EXPECT_TRUE (controller.windowClosedByUser());
    // Whether a closed window opens at the start is the start's choice; shown, it counts open.
    controller.showWindow (false);
    EXPECT_TRUE (controller.windowVisible());
    EXPECT_FALSE (controller.windowClosedByUser());
}

TEST_F (TolvenControllerTest, TheFaceIsTheWindowAndItsCloseButtonHidesIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"windowShape\": \"narrow\"}");
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    auto setup = controllerSetup();
    setup.realProgram = true;
    ui::TolvenController controller (session, follow, setup);

    controller.showWindow (true);
    ASSERT_TRUE (controller.windowVisible());
    auto& face = controller.windowFace();
    EXPECT_EQ (face.getParentComponent(), &controller.mainWindow().content());
    EXPECT_EQ (face.getWidth(), 404);
    EXPECT_EQ (face.getHeight(), 760);
    EXPECT_EQ (face.modeWidth(), 404);
    EXPECT_TRUE (face.isShowing());

    // The face's close zone hides the window and remembers that the user closed it.
    const auto close = face.zoneBounds ("close");
    ASSERT_FALSE (close.isEmpty());
    const auto* zone = face.zoneAt (close.getCentre());
    ASSERT_NE (zone, nullptr);
    face.fireZone (*zone, close.getCentre().roundToInt());
    EXPECT_FALSE (controller.windowVisible());
    EXPECT_TRUE (controller.windowClosedByUser());
}

// The desktop's animation switch is read again whenever the window host says a setting changed,
// while the program runs, and no more once the controller is gone.
TEST_F (TolvenControllerTest, ReducedMotionFollowsTheDesktopsSwitchWhileTheProgramRuns)
{
    const auto gtk = home.home().getChildFile ("config/gtk-3.0/settings.ini");
    ASSERT_TRUE (gtk.getParentDirectory().createDirectory());
    ASSERT_TRUE (gtk.replaceWithText ("[Settings]\ngtk-enable-animations=true\n"));
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    auto setup = controllerSetup();
    setup.realProgram = true;
    {
        ui::TolvenController controller (session, follow, setup);
        EXPECT_FALSE (motion::reducedMotion);

        ASSERT_TRUE (gtk.replaceWithText ("[Settings]\ngtk-enable-animations=false\n"));
        EXPECT_FALSE (motion::reducedMotion) << "nothing said the setting changed yet";
        quorlin::platform::settingsChangedNow();
        EXPECT_TRUE (motion::reducedMotion);

        ASSERT_TRUE (gtk.replaceWithText ("[Settings]\ngtk-enable-animations=true\n"));
        quorlin::platform::settingsChangedNow();
        EXPECT_FALSE (motion::reducedMotion);
    }
    ASSERT_TRUE (gtk.replaceWithText ("[Settings]\ngtk-enable-animations=false\n"));
    quorlin::platform::settingsChangedNow();
    EXPECT_FALSE (motion::reducedMotion) << "the controller's callback outlived it";
}

TEST_F (TolvenControllerTest, APluginWindowOpensOnceAndStaysOnTopOnlyWhileTheMainWindowDoes)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const auto gainWindow = []
    {
        juce::Array<juce::TopLevelWindow*> found;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == "Gain's window")
                found.add (window);
        return found;
    };

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
    // The main window as the user left it: kept on top, or not.
    for (const bool mainOnTop : {false, true})
    {
        SCOPED_TRACE (mainOnTop ? "main window on top" : "main window not on top");
        windowFile.replaceWithText (mainOnTop ? R"({"keepOnTop": true})" : "{}");
        {
            ui::TolvenController controller (session, follow, controllerSetup());
            EXPECT_TRUE (session.onRowRemoving == nullptr);

            controller.openEditor (slot, "Gain's window");
            controller.openEditor (slot, "Gain's window");
            ASSERT_EQ (gainWindow().size(), 1);
            EXPECT_TRUE (gainWindow()[0]->isAlwaysOnTop()) << "it comes to the front";
            test::runMessageLoopFor (50);
            ASSERT_EQ (gainWindow().size(), 1);
            EXPECT_EQ (gainWindow()[0]->isAlwaysOnTop(), mainOnTop);

            // The windows follow the session's rows from the first window on.
            EXPECT_TRUE (session.onRowRemoving != nullptr);
        }
        EXPECT_TRUE (session.onRowRemoving == nullptr);
        EXPECT_TRUE (gainWindow().isEmpty());
    }
}

// A controller made only to report has no windows of its own: a plug-in's window stays shut too.
TEST_F (TolvenControllerTest, APluginWindowOpensOnlyWhereTheControllerMayShowWindows)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    const auto windowsNamed = [] (const juce::String& name)
    {
        int found = 0;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (juce::TopLevelWindow::getTopLevelWindow (i)->getName() == name)
                ++found;
        return found;
    };

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
    auto setup = controllerSetup();
    setup.realProgram = false;
    ui::TolvenController controller (session, follow, setup);

    controller.openEditor (slot, "Reported gain");
    test::runMessageLoopFor (20);
    EXPECT_EQ (windowsNamed ("Reported gain"), 0);
    EXPECT_TRUE (session.onRowRemoving == nullptr) << "no editor windows were made";
}

TEST_F (TolvenControllerTest, EmptyInputEffectHooksGetTheSessionsAndABroughtOneStays)
{
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});

    auto brought = controllerSetup();
    int asked = 0;
    brought.inputEffectsFacts = [&] (TolvenSession::InputEffectsFacts&, std::vector<TakeFact>&) { ++asked; };
    ui::TolvenController controller (session, follow, brought);

    // The refresh asks the brought hook for the window's take facts.
    const int byRefresh = asked;
    EXPECT_GE (byRefresh, 1);
    const auto& s = controller.setup();
    TolvenSession::InputEffectsFacts facts;
    std::vector<TakeFact> takes;
    s.inputEffectsFacts (facts, takes);
    EXPECT_EQ (asked, byRefresh + 1);
    EXPECT_TRUE (s.addInputEffect && s.removeInputEffect && s.moveInputEffect && s.setInputEffectOn &&
                 s.openInputEffectEditor && s.retryInputEffect && s.setPrintsIntoTakes && s.setInputEffects &&
                 s.restoreTake && s.printTakeAgain && s.cancelTakePrint && s.swapTakeAgain);
}

TEST_F (TolvenControllerTest, TheDefaultInputEffectHooksActOnTheSession)
{
    // The input effects are kept per input of the chosen interface.
    home.dataFolder().createDirectory();
    home.dataFolder().getChildFile ("tolven-settings.json").replaceWithText (R"({"interface": "Babyface"})");
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    ui::TolvenController controller (session, follow, controllerSetup());
    const auto& s = controller.setup();

    // Off: the sentence that says so, and no takes.
    TolvenSession::InputEffectsFacts facts;
    std::vector<TakeFact> takes (1);
    s.inputEffectsFacts (facts, takes);
    EXPECT_FALSE (facts.canEdit);
    EXPECT_EQ (facts.message, juce::String (juce::CharPointer_UTF8 (
                                  "Input effects are off. Turn them on under Settings \xe2\x80\xba Sound.")));
    EXPECT_TRUE (takes.empty());

    s.setInputEffects (true);
    EXPECT_TRUE (session.inputEffectsOn());
    session.setDawLink ("live");
    session.setTakeMode (1);
    ArmedTrack bass;
    bass.track.name = "Bass";
    session.setArmedTracks ({bass});

    // An Audio Unit's record is added as one; the ninth effect is refused with its name first.
    InstalledVst3Class unit;
    unit.name = "AUDelay";
    unit.module = "AudioUnit:aufx/dely/appl";
    juce::String reason;
    ASSERT_TRUE (s.addInputEffect (unit, reason)) << reason;
    const auto& stored = session.inputEffects().store().inputs();
    ASSERT_EQ (stored.size(), 1u);
    const auto& added = stored.front().plugins.front().plugin;
    EXPECT_EQ (added.kind, kindAudioUnit);
    EXPECT_EQ (added.type + added.subType + added.manufacturer, "aufxdelyappl");
    EXPECT_TRUE (added.module.isEmpty() && added.id.isEmpty());

    InstalledVst3Class effect;
    effect.name = "Echo";
    effect.module = "/plug-ins/Echo.vst3";
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE (s.addInputEffect (effect, reason)) << i;
    EXPECT_FALSE (s.addInputEffect (effect, reason));
    EXPECT_EQ (reason, "Echo wasn't added, because this input already has as many input effects as HALVERIN holds. "
                       "Remove one first.");

    s.moveInputEffect (0, 7);
    s.setInputEffectOn (0, false);
    s.removeInputEffect (1);
    s.inputEffectsFacts (facts, takes);
    ASSERT_EQ (facts.rows.size(), 7u);
    EXPECT_FALSE (facts.rows[0].on);
    EXPECT_EQ (facts.rows.back().name, "AUDelay");
    EXPECT_TRUE (facts.canAdd);
}

namespace
{
/** A controller on a real session and follower, its window on a fake host, its tray a fake
    item and its time a clock the test moves. */
struct ControllerRig : ::testing::Test
{
    test::TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    double clockMs = 0.0;
    int refreshes = 0; // the microphone is asked on every refresh
    int quits = 0;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    test::FakeWindowHost* host = nullptr;
    test::FakeStatusItem* tray = nullptr;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void writeSettings (const juce::String& json)
    {
        home.dataFolder().createDirectory();
        windowFile.replaceWithText (json);
    }

    ui::TolvenController::Setup rigSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.clock = [this] { return clockMs; };
        setup.microphoneAccess = [this]
        {
            ++refreshes;
            return MicrophoneAccess::allowed;
        };
        setup.quit = [this] { ++quits; };
        setup.screenArea = [this] { return screen; };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost = test::fakeHostMaker (screen, host);
        setup.makeStatusItem = [this] (std::function<void (int)> command)
        {
            auto made = std::make_unique<test::FakeStatusItem> (std::move (command));
            tray = made.get();
            return std::unique_ptr<quorlin::platform::TolvenStatusItem> (std::move (made));
        };
        return setup;
    }

    void start (ui::TolvenController::Setup setup)
    {
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
    }

    void start() { start (rigSetup()); }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    // A stand-in opener first on PATH writes down what it was handed, one line per argument, into
    // the file returned.
    juce::String pathBefore;
    juce::File putOpenerFirstOnPath()
    {
        const auto bin = home.home().getChildFile ("bin");
        bin.createDirectory();
        const auto said = home.home().getChildFile ("opened.txt");
        const auto opener = bin.getChildFile ("xdg-open");
        opener.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" +
                                    said.getFullPathName() + "\"\n",
                                false, false, "\n");
        opener.setExecutePermission (true);
        pathBefore = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        setenv ("PATH", (bin.getFullPathName() + ":" + pathBefore).toRawUTF8(), 1);
        return said;
    }

    void restorePath() const { setenv ("PATH", pathBefore.toRawUTF8(), 1); }

    // Lets the clock-driven calls look again.
    static void settle() { test::runMessageLoopFor (40); }

    // A DAW takes one of the session's interfaces: it is there.
    void aDawHoldsAnInterface()
    {
        auto entry = driverDeviceInfo ("Babyface");
        entry.heldBy = "reaper.exe";
        session->setInterfaces ({entry});
        controller->refresh();
    }

    // Read back through Python's reader, so the file is JSON to others too.
    juce::var savedSettings() const
    {
        juce::var saved;
        juce::JSON::parse (test::pythonJson (windowFile), saved);
        return saved;
    }
};
} // namespace

TEST_F (ControllerRig, ModelChangesRefreshAtMostEvery100Ms)
{
    start();
    settle();
    // The start's own changes to the session (the track plug-ins shown, an older reverb moved)
    // come back from the follower after the start's refresh: one delayed refresh.
    const int started = refreshes;
    clockMs = 99.0;
    settle();
    EXPECT_EQ (refreshes, started);
    clockMs = 100.0;
    settle();
    EXPECT_EQ (refreshes, started + 1) << "100 ms after the start's refresh";
    const int atStart = refreshes;

    clockMs = 200.0;
    session->onSessionChange();
    settle();
    EXPECT_EQ (refreshes, atStart + 1) << "100 ms and more after the last refresh: at once";

    clockMs = 230.0;
    session->onSessionChange();
    settle();
    clockMs = 260.0;
    session->onSessionChange();
    settle();
    EXPECT_EQ (refreshes, atStart + 1) << "held back until 100 ms have passed";

    clockMs = 299.0;
    settle();
    EXPECT_EQ (refreshes, atStart + 1);
    clockMs = 300.0;
    settle();
    EXPECT_EQ (refreshes, atStart + 2) << "the two updates give one refresh, 70 ms after the first";
    clockMs = 1000.0;
    settle();
    EXPECT_EQ (refreshes, atStart + 2);
}

TEST_F (ControllerRig, ABurstFromManyThreadsGivesAtMostTwoRefreshes)
{
    start();
    settle();
    clockMs = 500.0;
    const int atStart = refreshes;

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [this]
            {
                for (int i = 0; i < 250; ++i)
                    follow->changeHook();
            });
    for (auto& thread : threads)
        thread.join();

    settle();
    clockMs = 700.0;
    settle();
    EXPECT_GE (refreshes, atStart + 1);
    EXPECT_LE (refreshes, atStart + 2);
}

TEST_F (ControllerRig, TheWindowTakesItsSizeAndPlaceFromTheScreen)
{
    struct Case
    {
        const char* settings;
        juce::Rectangle<double> screen;
        juce::Rectangle<double> expected;
        const char* shapeSaved;
    };
    const Case cases[] = {
        {"{}", {0, 0, 1280, 1024}, {438, 132, 404, 760}, "narrow"},
        {R"({"scale": 1.6})", {0, 0, 1280, 900}, {405.5, 9, 469, 882}, "narrow"},
        {R"({"windowShape": "wide"})", {0, 0, 1280, 1024}, {270, 200, 740, 624}, "wide"},
        {R"({"windowShape": "wide"})", {0, 0, 700, 1024}, {148, 132, 404, 760}, "narrow"},
        // A place on a screen that is gone: into the one it overlaps, or centred on the main one.
        {R"({"x": 1200, "y": 100})", {0, 0, 1280, 1024}, {876, 100, 404, 760}, "narrow"},
        {R"({"x": 1e308, "y": -1e308})", {0, 0, 1280, 1024}, {438, 132, 404, 760}, "narrow"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.settings);
        writeSettings (c.settings);
        screen = c.screen;
        start();
        controller->showWindow (true);
        ASSERT_NE (host, nullptr);
        EXPECT_EQ (host->bounds, c.expected);
        EXPECT_TRUE (host->visible);
        controller.reset();
        EXPECT_EQ (savedSettings()["windowShape"].toString(), c.shapeSaved);
        TearDown();
        host = nullptr;
    }
}

TEST_F (ControllerRig, WideThenNarrowReturnsToTheSamePlace)
{
    writeSettings (R"({"x": 860, "y": 120})");
    start();
    controller->showWindow (true);
    ASSERT_EQ (host->bounds.getPosition(), juce::Point<double> (860, 120));

    controller->setWindowShape (true);
    EXPECT_EQ (host->bounds, juce::Rectangle<double> (540, 120, 740, 624)) << "the wide window stays on the screen";
    controller->setWindowShape (false);
    EXPECT_EQ (host->bounds, juce::Rectangle<double> (860, 120, 404, 760)) << "back where it was";

    // Moved in between, the window stays where the user put it.
    controller->setWindowShape (true);
    host->moveTo (100, 100);
    controller->setWindowShape (false);
    EXPECT_EQ (host->bounds.getPosition(), juce::Point<double> (100, 100));
}

TEST_F (ControllerRig, TheLinksInfoTextStaysEightSecondsAfterTheLastOne)
{
    start();
    follow->infoHook (false, "first", {});
    clockMs = 5000.0;
    follow->infoHook (false, "second", {});
    clockMs = 8500.0;
    settle();
    EXPECT_EQ (controller->linkInfo(), "second") << "the first text's timer clears nothing";
    clockMs = 13000.0;
    settle();
    EXPECT_EQ (controller->linkInfo(), "");
    follow->infoHook (true, "from the DAW", {});
    EXPECT_EQ (controller->linkInfo(), "");
}

TEST_F (ControllerRig, RetiredAccentsShowVioletAndUnknownOnesStayStored)
{
    struct Case
    {
        const char* stored;
        const char* shown;
        const char* saved;
    };
    const Case cases[] = {{"cyan", "violet", "violet"},
                          {"lime", "violet", "violet"},
                          {"orange", "violet", "orange"},
                          {"blue", "blue", "blue"}};

    for (const auto& c : cases)
    {
        writeSettings (juce::String (R"({"accent": ")") + c.stored + "\"}");
        start();
        EXPECT_EQ (controller->look().accentShown(), c.shown) << c.stored;
        controller->showWindow (true);
        controller.reset();
        EXPECT_EQ (savedSettings()["accent"].toString(), c.saved) << c.stored;
        TearDown();
    }
}

TEST_F (ControllerRig, ADawPlayingThroughTheDriverKeepsTheProgramOpen)
{
    test::CapturedLog log;
    start();
    auto entry = driverDeviceInfo ("Babyface");
    entry.active = true;
    entry.heldBy = "reaper.exe";
    session->setInterfaces ({entry});

    const juce::String says = "HALVERIN: Quit asked while REAPER plays through its driver: stays open, and says why";
    controller->controllerCommand (5);
    EXPECT_EQ (quits, 0);
    EXPECT_TRUE (controller->windowVisible()) << "the window opens to say why";
    EXPECT_TRUE (log.take().contains (says));
    controller->controllerCommand (5);
    EXPECT_EQ (quits, 0) << "a second Quit asks again";
    EXPECT_TRUE (log.take().contains (says));

    // A program the driver doesn't know as a DAW, or a driver that stopped, lets the quit through.
    for (auto [holder, active] : {std::pair{"notepad.exe", true}, std::pair{"reaper.exe", false}})
    {
        entry.heldBy = holder;
        entry.active = active;
        session->setInterfaces ({entry});
        const int before = quits;
        controller->controllerCommand (5);
        EXPECT_EQ (quits, before + 1) << holder;
    }
}

TEST_F (ControllerRig, TheTrayGetsItsMenuOnlyWhenItChangesAndItsCommandsAct)
{
    start();
    ASSERT_NE (tray, nullptr);
    EXPECT_EQ (tray->firstCommand, 9);
    EXPECT_EQ (tray->secondCommand, 10);
    EXPECT_GT (tray->indicators, 0);

    const int updates = tray->updates;
    controller->refresh();
    controller->refresh();
    EXPECT_EQ (tray->updates, updates) << "an unchanged menu isn't sent again";

    ASSERT_TRUE (tray->choose ("Show HALVERIN"));
    EXPECT_TRUE (controller->windowVisible());
    EXPECT_GT (tray->updates, updates);

    ASSERT_TRUE (tray->choose ("Mute"));
    EXPECT_TRUE (session->isMuted());
    ASSERT_TRUE (tray->choose ("Unmute"));
    EXPECT_FALSE (session->isMuted());

    ASSERT_TRUE (tray->choose ("Hide HALVERIN"));
    EXPECT_FALSE (controller->windowVisible());
    EXPECT_TRUE (controller->windowClosedByUser());

    ASSERT_TRUE (tray->choose ("Quit HALVERIN"));
    EXPECT_EQ (quits, 1);
}

TEST_F (ControllerRig, CallsQueuedPastTheControllersEndDoNothing)
{
    start();
    auto command = tray->callback;
    follow->infoHook (false, "text", {});
    controller.reset();

    command (5); // a tray choice that arrives late
    clockMs = 20000.0;
    settle();
    EXPECT_EQ (quits, 0);
}

TEST_F (ControllerRig, KeysFromTheHostQuitAndCancel)
{
    start();
    controller->showWindow (true);
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (host->callbacks.onKey (quorlin::platform::TolvenKey::quit, false));
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE (host->callbacks.onKey (quorlin::platform::TolvenKey::escape, false))
        << "Escape is the face's while no quit is pending";

    host->callbacks.onClose();
    EXPECT_FALSE (controller->windowVisible());
    EXPECT_TRUE ((bool)savedSettings()["windowClosed"]);
}

TEST_F (ControllerRig, AKeepOnTopWindowIsMadeAgainAtItsPlace)
{
    start();
    controller->showWindow (true);
    host->moveTo (200, 100);
    controller->setKeepOnTop (true);
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (host->keepOnTop);
    EXPECT_TRUE (host->visible);
    EXPECT_EQ (host->bounds.getPosition(), juce::Point<double> (200, 100));
    controller.reset();
    EXPECT_TRUE ((bool)savedSettings()["keepOnTop"]);
}

TEST_F (ControllerRig, HelpOpensThroughTheSystemsOpenerAsOneArgument)
{
    const auto said = putOpenerFirstOnPath();
    start();
    controller->controllerCommand (8);
    const bool opened = test::runMessageLoopUntil ([&] { return said.existsAsFile() && said.getSize() > 0; }, 10000);
    restorePath();

    ASSERT_TRUE (opened);
    const auto lines = juce::StringArray::fromLines (said.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 1);
    EXPECT_TRUE (lines[0].startsWith ("https://")) << lines[0];
}

TEST_F (ControllerRig, StartedByTheDriverTheWindowWaitsForTheDaw)
{
    start();
    controller->openWithDaw();
    controller->refresh();
    EXPECT_FALSE (controller->windowVisible());

    aDawHoldsAnInterface();
    ASSERT_TRUE (controller->windowVisible()) << "a program uses an interface: the DAW is there";
    EXPECT_FALSE (host->activated) << "opened without taking the focus from the DAW";

    host->callbacks.onClose();
    controller->refresh();
    EXPECT_FALSE (controller->windowVisible()) << "it opens once";
}

// The window was closed when the last run ended: started by the driver, it still opens by itself
// once the DAW is there, as the settings' row promises, and counts as open for the next start.
TEST_F (ControllerRig, StartedByTheDriverAWindowClosedLastTimeOpensForTheDaw)
{
    writeSettings ("{\"windowClosed\": true}");
    start();
    ASSERT_TRUE (controller->windowClosedByUser());
    controller->openWithDaw();
    controller->refresh();
    EXPECT_FALSE (controller->windowVisible());

    aDawHoldsAnInterface();
    ASSERT_TRUE (controller->windowVisible());
    EXPECT_FALSE (host->activated);
    EXPECT_FALSE (controller->windowClosedByUser());
    EXPECT_FALSE ((bool)savedSettings()["windowClosed"]);
}

TEST_F (ControllerRig, NoticesArePutAwayUnderTheirKeysAndTheQuitNoticeOnlyCancels)
{
    start();
    test::CapturedLog log;
    auto& face = controller->windowFace();
    const auto notice = [] (int id, const juce::String& text, const juce::String& take, bool canPutAway)
    {
        Notice made;
        made.id = id;
        made.text = text;
        made.take = take;
        made.canPutAway = canPutAway;
        return made;
    };

    face.onNoticeButton (notice (7, "Sound dropped out", {}, true));
    face.onNoticeButton (notice (53, "Printing", "Take 3", true));
    face.onNoticeButton (notice (9, "Stays", {}, false));
    face.onNoticeButton (notice (64, "Quit now?", {}, true));

    const auto& keys = controller->windowFacts().putAwayKeys;
    EXPECT_EQ (keys, juce::StringArray ({"7:Sound dropped out", "take:Take 3"}));
    EXPECT_EQ (log.starting ("HALVERIN: Quit cancelled").size(), 1);
    EXPECT_FALSE (windowFile.existsAsFile() && savedSettings()["rowNotesPutAway"].size() > 0)
        << "put away for this run only";
}

TEST_F (ControllerRig, TheFacesMuteReachesTheSessionAndTheNextState)
{
    start();
    auto& face = controller->windowFace();
    const int before = refreshes;

    face.onMute (true);
    EXPECT_TRUE (session->isMuted());
    EXPECT_EQ (refreshes, before + 1) << "the user's action refreshes at once";
    EXPECT_TRUE (controller->windowFacts().muted);
    ASSERT_NE (tray, nullptr);
    EXPECT_EQ (tray->state, 4) << "muted: the tray's quiet look";

    face.onMute (false);
    EXPECT_FALSE (controller->windowFacts().muted);
}

TEST_F (ControllerRig, AStepFolderOpensItsNearestExistingFolderAsOneArgument)
{
    const auto odd = home.home().getChildFile ("a $(touch pwned) \"b\"");
    ASSERT_TRUE (odd.createDirectory());
    const auto said = putOpenerFirstOnPath();

    start();
    auto& face = controller->windowFace();
    face.onOpenStepFolder (odd.getChildFile ("x/y").getFullPathName());
    face.onOpenStepFolder ("relative/folder");
    const bool opened = test::runMessageLoopUntil ([&] { return said.existsAsFile() && said.getSize() > 0; }, 10000);
    test::runMessageLoopFor (200);
    restorePath();

    ASSERT_TRUE (opened);
    const auto lines = juce::StringArray::fromLines (said.loadFileAsString().trimEnd());
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (lines[0], odd.getFullPathName());
    EXPECT_FALSE (home.home().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
}

TEST_F (ControllerRig, TheGuideIsOfferedOnlyForANewUserOrADawNewToThisStart)
{
    struct Case
    {
        const char* settings;
        bool offered;
    } cases[] = {
        {"{}", true},
        {R"({"tryItDone": ["live"]})", false},
        {R"({"setUpDone": true, "linksSeen": ["live"]})", false},
        {R"({"setUpDone": true, "linksSeen": ["bitwig"]})", true},
    };

    for (const auto& c : cases)
    {
        writeSettings (c.settings);
        start();
        EXPECT_EQ (controller->windowFacts().tryItInWalk, c.offered) << c.settings;
        EXPECT_FALSE (controller->windowFacts().tryItRunning) << "nothing is followed: the guide stays closed";
        TearDown();
    }

    // A first start, before anything wrote the settings file, offers it as a later one does.
    windowFile.deleteFile();
    start();
    EXPECT_TRUE (controller->windowFacts().tryItInWalk) << "no settings file yet";
    TearDown();

    // A program that keeps no window settings can't remember a finished guide: never offered.
    auto setup = rigSetup();
    setup.windowSettingsFile = juce::File();
    start (std::move (setup));
    EXPECT_FALSE (controller->windowFacts().tryItInWalk);
}

TEST_F (ControllerRig, TheFacesAccentAndLookChoicesAreSavedAndRecolourTheTray)
{
    writeSettings (R"({"accent": "blue"})");
    start();
    auto& face = controller->windowFace();
    EXPECT_EQ (face.currentAccent(), ui::FaceAccent::blue) << "the stored accent at start";
    ASSERT_NE (tray, nullptr);
    const auto blueOnDark = tray->colourOnDark;

    face.onAccent (ui::FaceAccent::custom);
    EXPECT_EQ (face.currentAccent(), ui::FaceAccent::custom);
    EXPECT_EQ (controller->look().accentShown(), "custom");
    EXPECT_NE (tray->colourOnDark, blueOnDark) << "the tray takes the new accent";
    auto saved = savedSettings();
    EXPECT_EQ (saved["accent"].toString(), "custom");
    EXPECT_EQ (saved["customAccent"].toString(), "#FF7AB6") << "the face's own colour until one is picked";

    face.onAppearance (ui::Appearance::light);
    EXPECT_EQ (savedSettings()["look"].toString(), "light");
    face.onAppearance (ui::Appearance::dark);
    EXPECT_EQ (savedSettings()["look"].toString(), "dark");
}

TEST_F (ControllerRig, APrintedTakeBesideTheNewestGoesFromViewTwentySecondsAfterItWasFirstSeen)
{
    auto setup = rigSetup();
    std::vector<TakeFact> takes (2);
    takes[0].take = "Take 4";
    takes[1].take = "Take 3";
    takes[0].state = takes[1].state = 4;
    setup.inputEffectsFacts = [&takes] (TolvenSession::InputEffectsFacts&, std::vector<TakeFact>& out) { out = takes; };
    start (setup);

    const auto shown = [this]
    {
        std::vector<bool> flags;
        for (const auto& take : controller->windowFacts().takes)
            flags.push_back (take.shown);
        return flags;
    };
    EXPECT_EQ (shown(), (std::vector<bool>{true, true}));

    clockMs = 20000.0;
    controller->refresh();
    EXPECT_EQ (shown(), (std::vector<bool>{true, true})) << "not before the time has passed";
    clockMs = 20001.0;
    controller->refresh();
    EXPECT_EQ (shown(), (std::vector<bool>{true, false})) << "the list's first take stays";

    // A take seen printed only now starts its own time.
    takes.push_back (takes[1]);
    takes[2].take = "Take 2";
    controller->refresh();
    EXPECT_EQ (shown(), (std::vector<bool>{true, false, true}));
}

TEST_F (ControllerRig, ATakePrintedAgainStaysInViewTwentySecondsFromItsNewPrint)
{
    auto setup = rigSetup();
    std::vector<TakeFact> takes (2);
    takes[0].take = "Take 4";
    takes[1].take = "Take 3";
    takes[0].state = takes[1].state = 4;
    setup.inputEffectsFacts = [&takes] (TolvenSession::InputEffectsFacts&, std::vector<TakeFact>& out) { out = takes; };
    start (setup);
    const auto olderShown = [this] { return controller->windowFacts().takes.at (1).shown; };

    clockMs = 20001.0;
    controller->refresh();
    ASSERT_FALSE (olderShown());

    // The user goes back to the dry take, then prints it again: the new print is news.
    takes[1].state = 5;
    clockMs = 30000.0;
    controller->refresh();
    takes[1].state = 4;
    clockMs = 40000.0;
    controller->refresh();
    EXPECT_TRUE (olderShown()) << "the print asked again shows";
    clockMs = 60000.0;
    controller->refresh();
    EXPECT_TRUE (olderShown());
    clockMs = 60001.0;
    controller->refresh();
    EXPECT_FALSE (olderShown()) << "twenty seconds after the new print";
}

TEST_F (ControllerRig, TheLiveScriptIsLookedAtWhenTheLinkStateChangesOnly)
{
    auto setup = rigSetup();
    int looks = 0;
    const auto folder = home.home().getChildFile ("Remote Scripts/HALVERIN");
    setup.liveScriptOnDisk = [&]
    {
        ++looks;
        TolvenScriptOnDisk script;
        script.folder = folder;
        script.exists = true;
        script.version = "0.0.1";
        return script;
    };
    start (setup);
    EXPECT_EQ (looks, 1);
    EXPECT_TRUE (controller->windowFacts().liveScriptInstalled);

    controller->refresh();
    controller->refresh();
    EXPECT_EQ (looks, 1) << "the same link state: no new look at the disk";
}

TEST_F (ControllerRig, TheSettingsButtonTogglesTheSettingsPage)
{
    start();
    auto& face = controller->windowFace();
    EXPECT_FALSE (face.isSettingsOpen());
    face.onSettings();
    EXPECT_TRUE (face.isSettingsOpen());
    EXPECT_TRUE (controller->settingsOpen());
    face.onSettings();
    EXPECT_FALSE (face.isSettingsOpen());
    EXPECT_FALSE (controller->settingsOpen());

    // The program's own request (the driver's "open settings") opens the same page.
    controller->openSettings();
    EXPECT_TRUE (face.isSettingsOpen());
}

TEST_F (ControllerRig, TheSourceSwitchSetsTheChainModeAndAPresetNeedsOne)
{
    start();
    auto& face = controller->windowFace();

    face.onSource (ui::FaceSource::vadav);
    EXPECT_EQ (session->settings().chainMode, ChainMode::smart);
    face.onSource (ui::FaceSource::track);
    EXPECT_EQ (session->settings().chainMode, ChainMode::track);

    // No preset to play: nothing changes, not even a refresh.
    const int before = refreshes;
    face.onSource (ui::FaceSource::preset);
    face.onSourceStep (1);
    EXPECT_EQ (session->settings().chainMode, ChainMode::track);
    EXPECT_EQ (refreshes, before);
}

TEST_F (ControllerRig, TheSettingsPageOffersWhatTheControllerHas)
{
    const auto ids = [this]
    {
        std::vector<int> found;
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id != 0)
                found.push_back (row.setting.id);
        return found;
    };
    const auto has = [] (const std::vector<int>& found, int id)
    { return std::find (found.begin(), found.end(), id) != found.end(); };

    // The rig's controller has a tray item and a quit: their rows show, with the window's switches.
    start();
    auto found = ids();
    EXPECT_TRUE (has (found, 12)) << "the tray's row";
    EXPECT_TRUE (has (found, 26)) << "Quit";
    EXPECT_TRUE (has (found, 19) && has (found, 20) && has (found, 22)) << "the new window's switches";
    EXPECT_FALSE (has (found, 13)) << "no start-with-DAW hooks";
    TearDown();

    auto setup = rigSetup();
    setup.makeStatusItem = nullptr;
    setup.quit = nullptr;
    setup.readLoginItem = [] { return LoginItemState::on; };
    setup.writeLoginItem = [] (bool on) { return on ? LoginItemState::on : LoginItemState::off; };
    start (setup);
    found = ids();
    EXPECT_FALSE (has (found, 12));
    EXPECT_FALSE (has (found, 26));
    ASSERT_TRUE (has (found, 13));
    for (const auto& row : controller->windowFace().shownSettings())
    {
        if (row.setting.id == 13)
        {
            EXPECT_TRUE (row.setting.on) << "the driver's value as read at start";
        }
    }
}

TEST_F (ControllerRig, TheTaskbarRowSaysItStaysOnWhileNoTrayShowsTheItem)
{
    start();
    const auto taskbarRow = [this]
    {
        for (const auto& row : controller->windowFace().shownSettings())
            if (row.setting.id == 12)
                return row;
        return FaceSettingRow{};
    };
    ASSERT_EQ (taskbarRow().setting.id, 12);
    EXPECT_TRUE (taskbarRow().setting.on);
    EXPECT_EQ (taskbarRow().extraText, "");

    // The tray host quits: the item stays made, but nothing shows it.
    tray->setInTray (false);
    clockMs += 1000.0;
    settle();
    EXPECT_EQ (taskbarRow().extraText, "Stays on while HALVERIN isn't in the notification area.");
    EXPECT_TRUE (taskbarRow().setting.on);

    // A tray host starts again.
    tray->setInTray (true);
    clockMs += 1000.0;
    settle();
    EXPECT_EQ (taskbarRow().extraText, "");
}

TEST_F (ControllerRig, TheFaceDragsTheWindowWithThePointer)
{
    start();
    auto& face = controller->windowFace();
    using Drag = ui::TolvenFace::WindowDrag;

    // No window on screen yet: nothing to drag.
    face.onWindowDrag (Drag::begin);
    controller->showWindow (true);
    ASSERT_NE (host, nullptr);
    const auto start = host->bounds.getPosition();
    host->cursor = {500, 300};
    face.onWindowDrag (Drag::move);
    EXPECT_EQ (host->bounds.getPosition(), start) << "a move without a begin does nothing";

    face.onWindowDrag (Drag::begin);
    host->cursor = {540, 280};
    face.onWindowDrag (Drag::move);
    EXPECT_EQ (host->bounds.getPosition(), start + juce::Point<double> (40, -20));
    host->cursor = {560, 290};
    face.onWindowDrag (Drag::end);
    EXPECT_EQ (host->bounds.getPosition(), start + juce::Point<double> (60, -10));

    host->cursor = {700, 700};
    face.onWindowDrag (Drag::move);
    EXPECT_EQ (host->bounds.getPosition(), start + juce::Point<double> (60, -10)) << "the drag has ended";
}

TEST_F (ControllerRig, AnExplainerShowsThreeTimesAndEachCountIsSaved)
{
    start();
    auto& face = controller->windowFace();
    const auto headphones = (Explainer)2;

    EXPECT_TRUE (face.mayShowExplainer (headphones));
    EXPECT_TRUE (face.mayShowExplainer (headphones));
    EXPECT_TRUE (face.mayShowExplainer (headphones));
    EXPECT_FALSE (face.mayShowExplainer (headphones)) << "three times is enough";
    EXPECT_EQ ((int)savedSettings()["explainersSeen"]["headphones"], 3);
    EXPECT_FALSE (face.mayShowExplainer (Explainer::none));
    EXPECT_FALSE (face.mayShowExplainer ((Explainer)6));

    // Explanations switched off: none shows, and none is counted.
    TearDown();
    writeSettings (R"({"explanationsOff": true})");
    start();
    EXPECT_FALSE (controller->windowFace().mayShowExplainer ((Explainer)1));
}

TEST_F (ControllerRig, TheWindowShowsTheTrackPluginsAndMovesAnOlderReverbToASendOnce)
{
    // An older version's reverb amount, and a track that chose a preset of its own.
    home.dataFolder().createDirectory();
    const auto sessionFile = home.dataFolder().getChildFile (TolvenSession::settingsFileName);
    sessionFile.replaceWithText ("{\"reverbPercent\": 30, \"followTrackPlugins\": false}");
    start();
    const auto own = session->presets().add ("Own", {}, {});
    session->presets().add ("Lead", {}, {});
    TrackRef track;
    track.name = "Lead Vocal";
    session->setChainSource (track, {ChainSource::presetChoice, own});
    controller->refresh();

    EXPECT_TRUE (session->trackPluginsShown());
    EXPECT_TRUE (controller->windowFacts().showTrackPlugins);
    EXPECT_TRUE (controller->windowFacts().followTrackPlugins) << "shown, they count as followed";
    EXPECT_EQ (session->settings().reverbPercent, 0);
    ASSERT_EQ (session->ownSends().size(), 1u);
    EXPECT_EQ (session->ownSends()[0].level, 6) << "30 % of the old reverb";
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_TRUE (sessionFile.loadFileAsString().contains ("\"builtInReverbMoved\": true"));

    // The face's source switch chooses what a track with no choice of its own plays, and the
    // window says so; the track's own choice stands.
    TrackRef other;
    other.name = "Bass";
    const auto& presets = controller->windowFacts().presetList;
    ASSERT_EQ (presets.size(), 2u);
    const auto first = presets[0].first, second = presets[1].first;
    controller->windowFace().onSource (ui::FaceSource::preset);
    EXPECT_EQ (session->chainSourceOf (other).kind, ChainOrigin::chosen);
    EXPECT_EQ (session->chainSourceOf (other).presetStem, first);
    controller->windowFace().onSourceStep (1);
    EXPECT_EQ (session->chainSourceOf (other).presetStem, second);
    EXPECT_EQ (session->chainReportOf (other).preset, second);
    EXPECT_EQ (session->chainSourceOf (track).presetStem, own);

    // Closed, the window leaves the track's own choice as it was; the next start moves no reverb.
    controller.reset();
    EXPECT_FALSE (session->trackPluginsShown());
    EXPECT_EQ (session->chainSourceOf (track).presetStem, own);
    follow.reset();
    session.reset();
    start();
    EXPECT_TRUE (session->trackPluginsShown());
    EXPECT_EQ (session->ownSends().size(), 1u);
}

TEST_F (ControllerRig, AWindowUnfoldedToSayWhyItStaysOpenIsStoredFoldedAsBefore)
{
    // How the unfolded window ends: a later Quit that goes ahead, or the window closed.
    for (const auto* ending : {"quit", "close"})
    {
        SCOPED_TRACE (ending);
        writeSettings (R"({"minified": true})");
        start();
        controller->showWindow (true);
        ASSERT_TRUE (controller->mainWindow().strip());

        auto entry = driverDeviceInfo ("Babyface");
        entry.active = true;
        entry.heldBy = "reaper.exe";
        session->setInterfaces ({entry});
        controller->controllerCommand (5);
        EXPECT_FALSE (controller->mainWindow().strip()) << "unfolded to say why";
        EXPECT_EQ (quits, 0);

        if (juce::String (ending) == "quit")
        {
            entry.active = false;
            session->setInterfaces ({entry});
            controller->controllerCommand (5);
            EXPECT_EQ (quits, 1);
        }
        else
        {
            controller->windowClosed();
        }
        EXPECT_TRUE (controller->mainWindow().strip());
        EXPECT_TRUE ((bool)savedSettings()["minified"]);
        TearDown();
        quits = 0;
    }

    // Folded and unfolded by the user in between, the window is the user's again: it stays open.
    writeSettings (R"({"minified": true})");
    start();
    controller->showWindow (true);
    auto entry = driverDeviceInfo ("Babyface");
    entry.active = true;
    entry.heldBy = "reaper.exe";
    session->setInterfaces ({entry});
    controller->controllerCommand (5);
    controller->foldToStrip (true);
    controller->foldToStrip (false);
    entry.active = false;
    session->setInterfaces ({entry});
    controller->controllerCommand (5);
    EXPECT_EQ (quits, 1);
    EXPECT_FALSE ((bool)savedSettings()["minified"]);
}

// The settings page's background row opens the picker across the whole window it stands in,
// and the window's every pixel is painted.
TEST_F (ControllerRig, TheColourPickerFillsItsWindow)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    start();
    controller->openSettings();
    auto& face = controller->windowFace();
    auto& content = controller->mainWindow().content();
    content.addToDesktop (0);
    content.setVisible (true);

    face.onPickColour (ui::TolvenFace::ColourTarget::background, {19, 300, 366, 30});
    auto* picker = controller->look().colourPickerMade();
    ASSERT_NE (picker, nullptr);
    EXPECT_EQ (picker->getWidth(), 404);
    EXPECT_EQ (picker->getHeight(), 256);
    auto* window = picker->getParentComponent();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOpaque());

    const auto shot = window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    const auto background = face.faceColours().background;
    int unpainted = 0;
    for (int x = 0; x < shot.getWidth(); x += 4)
        for (int y : {40, shot.getHeight() / 2, shot.getHeight() - 3})
            unpainted += shot.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
    EXPECT_EQ (unpainted, 0);
    EXPECT_EQ (shot.getPixelAt (shot.getWidth() - 6, 8).toString(), background.toString())
        << "the right end is the background";
    controller->look().closeColourPicker();
}

TEST_F (ControllerRig, ThePressThatClosesTheColourPickerReachesNothingUnderIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    start();
    controller->openSettings();
    auto& face = controller->windowFace();
    ASSERT_TRUE (face.isSettingsOpen());
    // The content on the display of its own, so the pointer reaches it as the system's would.
    auto& content = controller->mainWindow().content();
    content.addToDesktop (0);
    content.setVisible (true);
    auto* peer = content.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto settingsButton = face.zoneBounds ("settings").getCentre();
    ASSERT_FALSE (settingsButton.isOrigin());

    const auto click = [&] (juce::Point<float> at)
    {
        using juce::MouseInputSource;
        const auto time = juce::Time::currentTimeMillis();
        const auto none = juce::ModifierKeys();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        for (auto [mods, later] : {std::pair{none, 0}, std::pair{left, 1}, std::pair{left, 2}, std::pair{none, 3}})
            peer->handleMouseEvent (MouseInputSource::InputSourceType::mouse, at, mods,
                                    MouseInputSource::defaultPressure, MouseInputSource::defaultOrientation,
                                    time + later);
        test::runMessageLoopFor (20);
    };

    face.onPickColour (ui::TolvenFace::ColourTarget::background, {19, 300, 366, 30});
    ASSERT_TRUE (ui::colourPickInProgress());
    click (settingsButton);
    EXPECT_FALSE (ui::colourPickInProgress()) << "the press closes the picker";
    EXPECT_TRUE (face.isSettingsOpen()) << "and goes no further";

    click (settingsButton);
    EXPECT_FALSE (face.isSettingsOpen()) << "with the picker closed the next click is the face's";

    // A moved window takes its pop-ups with it; one that stays in place keeps them.
    host->callbacks.onMoved();
    controller->openSettings();
    face.onPickColour (ui::TolvenFace::ColourTarget::background, {19, 300, 366, 30});
    ASSERT_TRUE (ui::colourPickInProgress());
    const auto place = host->bounds.getPosition();
    host->moveTo (place.x + 0.25, place.y);
    host->callbacks.onMoved();
    EXPECT_TRUE (ui::colourPickInProgress()) << "a quarter pixel is no move";
    host->moveTo (place.x + 40, place.y + 30);
    host->callbacks.onMoved();
    EXPECT_FALSE (ui::colourPickInProgress());
    content.removeFromDesktop();
}

// The picker takes the keys while it is open; shut by a key, it hands them back to the face,
// so the next Tab moves on in the window instead of going nowhere.
TEST_F (ControllerRig, AKeyThatShutsTheColourPickerGivesTheKeysBackToTheFace)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    start();
    controller->openSettings();
    auto& face = controller->windowFace();
    auto& content = controller->mainWindow().content();
    content.addToDesktop (0);
    content.setVisible (true);
    content.toFront (true);
    face.grabKeyboardFocus();
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return face.hasKeyboardFocus (true); }, 3000));

    for (const int code : {juce::KeyPress::returnKey, juce::KeyPress::escapeKey})
    {
        SCOPED_TRACE (code);
        face.onPickColour (ui::TolvenFace::ColourTarget::background, {19, 300, 366, 30});
        auto* picker = controller->look().colourPickerMade();
        ASSERT_NE (picker, nullptr);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picker->hasKeyboardFocus (true); }, 3000));
        EXPECT_FALSE (face.hasKeyboardFocus (true));

        // The key as the system hands it to the picker's window.
        auto* peer = picker->getPeer();
        ASSERT_NE (peer, nullptr);
        peer->handleKeyPress (juce::KeyPress (code));
        ASSERT_TRUE (test::runMessageLoopUntil ([] { return !ui::colourPickInProgress(); }, 3000));
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return face.hasKeyboardFocus (true); }, 3000))
            << "the face has the keys again";
    }
    content.removeFromDesktop();
}

TEST_F (ControllerRig, AClosedWindowOpensAgainWithoutItsSettingsPage)
{
    start();
    controller->openSettings();
    ASSERT_TRUE (controller->settingsOpen());
    host->callbacks.onClose();
    EXPECT_FALSE (controller->windowVisible());
    EXPECT_FALSE (controller->settingsOpen());
    EXPECT_FALSE (controller->windowFace().isSettingsOpen());
    controller->showWindow (true);
    EXPECT_FALSE (controller->windowFace().isSettingsOpen());
}

// Where no tray shows the item, a hidden window could be reached again only by a second start:
// closing it puts it on the taskbar, and a tray that goes while it is hidden brings it back.
TEST_F (ControllerRig, WithoutATrayToShowItTheWindowStaysWithinReach)
{
    start();
    controller->afterStart();
    controller->showWindow (true);
    ASSERT_NE (tray, nullptr);
    ASSERT_NE (host, nullptr);

    tray->setInTray (false);
    host->callbacks.onClose();
    EXPECT_TRUE (host->visible) << "hidden with nothing to open it from";
    EXPECT_TRUE (host->minimised);
    EXPECT_FALSE (controller->windowClosedByUser());
    controller->showWindow (true);
    EXPECT_FALSE (host->minimised);

    // Nothing keeps a minimised window on a bare display: it stays up.
    host->canMinimise = false;
    host->callbacks.onClose();
    EXPECT_TRUE (host->visible);
    EXPECT_FALSE (host->minimised);

    // A tray shows the item: closing hides the window there.
    host->canMinimise = true;
    tray->setInTray (true);
    host->callbacks.onClose();
    EXPECT_FALSE (host->visible);
    EXPECT_TRUE (controller->windowClosedByUser());

    // The tray quits while the window is hidden in it: the window comes back, not in front.
    const bool activatedBefore = host->activated;
    host->activated = false;
    clockMs += 1000.0;
    tray->setInTray (false);
    settle();
    EXPECT_TRUE (host->visible) << "the tray went and took the only way back";
    EXPECT_FALSE (host->activated);
    EXPECT_FALSE (controller->windowClosedByUser());
    host->activated = activatedBefore;
}

// A window that waits for the DAW opens with it, tray or none.
TEST_F (ControllerRig, AWindowWaitingForTheDawStaysClosedWhenTheTrayGoes)
{
    start();
    controller->openWithDaw();
    controller->afterStart();
    clockMs += 1000.0;
    tray->setInTray (false);
    settle();
    EXPECT_FALSE (controller->windowVisible());
}

/*
 * Runs a TolvenController against a real session and follow object and checks what reaches three
 * places: the window settings file, the desktop's windows and the session itself. Each test builds
 * the session first, then the follow on it, then the controller on both, so destruction runs the
 * other way round and the controller goes while the session still lives. Several tests end the
 * controller in an inner block, because its destructor is part of what they check. Tests that open
 * windows skip without an X display.
 */
#include "ui/TolvenController.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Keeps the session's data folder and the controller's window file in one temporary home, so a
// test can write either file before the objects that read it exist.
struct TolvenControllerTest : ::testing::Test
{
    test::TemporaryHome home;
    // Initialised from home, so it must stay declared after it: members are built in declaration
    // order.
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    // With reportOnly the session is read-only. The controller gets no such flag of its own in
    // controllerSetup, so it has to learn it from the session.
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
    // Two keys: one the controller reads back as windowClosedByUser, and one it must carry through
    // its own save unchanged.
    windowFile.replaceWithText ("{\"windowClosed\": true, \"keepOnTop\": true}");

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    {
        // The block ends the controller before the file is parsed below, since the save under test
        // happens in its destructor.
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_TRUE (controller.windowClosedByUser());
    }

    // Saved back on the way out, the keys it does not own untouched.
    juce::var saved;
    // A failed parse stops the test here, so the two checks below never read from an empty var.
    ASSERT_TRUE (juce::JSON::parse (windowFile.loadFileAsString(), saved).wasOk());
    EXPECT_TRUE ((bool)saved["windowClosed"]);
    EXPECT_TRUE ((bool)saved["keepOnTop"]);
}

TEST_F (TolvenControllerTest, ReportOnlyControllerWritesNothing)
{
    TolvenSession session (sessionSetup (true));
    TolvenFollow follow (session, {});
    {
        // Same window file path as in the writing tests, but nothing has put a file there, so the
        // closed flag starts out false.
        ui::TolvenController controller (session, follow, controllerSetup());
        EXPECT_FALSE (controller.windowClosedByUser());
    }
    // Checked after the controller is gone, so a save on destruction would show up as well.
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

    // The argument tells whether the user asked for the window. False respects the stored closed
    // flag; true, below, overrides it, shows the window and clears the flag.
    controller.showWindow (false);
    EXPECT_FALSE (controller.windowVisible()) << "a window the user closed stays closed unless asked";

    controller.showWindow (true);
    EXPECT_TRUE (controller.windowVisible());
    EXPECT_FALSE (controller.windowClosedByUser());
}

TEST_F (TolvenControllerTest, APluginWindowOpensOnceAndStaysOnTop)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});
    // Shared and declared outside the block, so the processor outlives the controller and the
    // editor window that shows it.
    const auto slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
    {
        ui::TolvenController controller (session, follow, controllerSetup());
        // The hook is still empty with the controller built but no plug-in window opened; this is
        // the baseline for the two later checks.
        EXPECT_TRUE (session.onRowRemoving == nullptr);

        controller.openEditor (slot, "Gain's window");
        // The same slot and title again: the count below must stay at 1, so the second call has to
        // find the open window.
        controller.openEditor (slot, "Gain's window");

        int found = 0;
        // Searches JUCE's list of top-level windows by name, since the test reaches plug-in
        // windows through the desktop and not through the controller.
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* window = juce::TopLevelWindow::getTopLevelWindow (i); window->getName() == "Gain's window")
            {
                ++found;
                EXPECT_TRUE (window->isAlwaysOnTop());
            }

        EXPECT_EQ (found, 1);
        // The windows follow the session's rows from the first window on.
        EXPECT_TRUE (session.onRowRemoving != nullptr);
    }
    // The controller must take its hook back when it goes; otherwise the session, which lives on,
    // would call into a destroyed object.
    EXPECT_TRUE (session.onRowRemoving == nullptr);
}

TEST_F (TolvenControllerTest, EmptyInputEffectHooksGetTheSessionsAndABroughtOneStays)
{
    TolvenSession session (sessionSetup());
    TolvenFollow follow (session, {});

    auto brought = controllerSetup();
    int asked = 0;
    // Fills just one hook and counts its calls; the other hooks stay empty in the setup passed in.
    brought.inputEffectsFacts = [&] (TolvenSession::InputEffectsFacts&, std::vector<TakeFact>&) { ++asked; };
    ui::TolvenController controller (session, follow, brought);

    const auto& s = controller.setup();
    TolvenSession::InputEffectsFacts facts;
    std::vector<TakeFact> takes;
    // Called through the controller's own setup: a count of 1 shows that the hook brought along
    // was kept and not replaced by the session's.
    s.inputEffectsFacts (facts, takes);
    EXPECT_EQ (asked, 1);
    // An empty std::function converts to false, so this one expression fails if any listed hook
    // was left unfilled.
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
    // Starts with one entry, so an empty vector afterwards proves that the hook cleared it and
    // didn't merely leave it alone.
    std::vector<TakeFact> takes (1);
    s.inputEffectsFacts (facts, takes);
    EXPECT_FALSE (facts.canEdit);
    EXPECT_EQ (facts.message, juce::String (juce::CharPointer_UTF8 (
                                  "Input effects are off. Turn them on under Settings \xe2\x80\xba Sound.")));
    EXPECT_TRUE (takes.empty());

    s.setInputEffects (true);
    EXPECT_TRUE (session.inputEffectsOn());
    // The link, the take mode and an armed track are set before the first add, so that the session
    // has an input to put the effects on.
    session.setDawLink ("live");
    session.setTakeMode (1);
    ArmedTrack bass;
    bass.track.name = "Bass";
    session.setArmedTracks ({bass});

    // An Audio Unit's record is added as one; the ninth effect is refused with its name first.
    InstalledVst3Class unit;
    unit.name = "AUDelay";
    // The part after the colon holds three four-letter codes split by slashes. They must come back
    // as type, subtype and manufacturer, which joined without slashes give "aufxdelyappl", while
    // module and id stay empty.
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
    // Seven Echoes on top of the Audio Unit make 8 effects, which is the limit, so the next add
    // must return false and fill in the reason.
    for (int i = 1; i < 8; ++i)
        ASSERT_TRUE (s.addInputEffect (effect, reason)) << i;
    EXPECT_FALSE (s.addInputEffect (effect, reason));
    EXPECT_EQ (reason, "Echo wasn't added, because this input already has as many input effects as HALVERIN holds. "
                       "Remove one first.");

    // Traced from [AUDelay, Echo x 7]: moving 0 to 7 gives [Echo x 7, AUDelay]; the first Echo is
    // switched off; removing index 1 leaves six Echoes and AUDelay. That is 7 rows, the first off
    // and AUDelay last, and one place is free again, so canAdd is true.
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
using TolvenControllerOfCopiesTest = test::TestGainSession;

// Returns the first document window with the name, or null. The cast is needed because
// closeButtonPressed, used below, belongs to DocumentWindow and not to TopLevelWindow.
juce::DocumentWindow* windowNamed (const juce::String& name)
{
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* window = dynamic_cast<juce::DocumentWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (window->getName() == name)
                return window;

    return nullptr;
}
} // namespace

TEST_F (TolvenControllerOfCopiesTest, ClosingAnInputEffectsWindowKeepsWhatTheUserSetInIt)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    make();
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    ASSERT_TRUE (session->addInputEffect (gainEffect (0.5f), -1));

    juce::String name;
    std::shared_ptr<MonitorSlot> slot;
    // The slot may not be there right after the add, so the message loop runs until it is. The
    // lambda assigns slot as it tests it, and the same call fills in the name that the window is
    // later found by.
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return (slot = session->inputEffectSlot (0, name)) != nullptr; }, 30000));

    TolvenFollow follow (*session, {});
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
    ui::TolvenController controller (*session, follow, setup);
    controller.setup().openInputEffectEditor (0);
    auto* window = windowNamed (name);
    ASSERT_NE (window, nullptr);

    const auto& stored = session->inputEffects().store().inputs();
    ASSERT_EQ (stored.size(), 1u);
    // A copy, not a reference: the stored state changes later in the test and the old one is still
    // needed for comparison.
    const auto before = stored.front().plugins.front().plugin.state;

    // The user turns the knob in the window and closes it: the input keeps the new state.
    slot->getProcessor().getParameters()[0]->setValueNotifyingHost (0.75f);
    // Calls the close button's handler directly, which takes the same path as a click on it.
    window->closeButtonPressed();
    juce::MemoryBlock now, controllerNow;
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor());
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (readPluginStates (*instance, kindVst3, now, controllerNow));
    // Guards the last check: if the knob had not changed the plug-in's state, the store would
    // match without anything having been saved.
    ASSERT_NE (now, before);
    // Looks the state up afresh on each try, for up to 30 seconds, because the store may be
    // updated some turns of the message loop after the window closes.
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return session->inputEffects().store().inputs().front().plugins.front().plugin.state == now; }, 30000));
}

// The log's line when a quit asks first because a track is held muted in doubt. Made by its
// cause: Studio One's control-surface link on fake ports whose DAW side leaves HALVERIN's MUTE
// presses unanswered, a real session on the simulated interface and a real controller over it.

#include "app/base/SettingsFileStore.h"
#include "engine/MonitorSlot.h"
#include "model/records/ClassIdConversion.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/LoopingCopy.h"
#include "tests/support/QuietPluginInstance.h"
#include "tests/support/TestGainStates.h"
#include "tests/ui/controller/StudioOneSurfaceRig.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace quorlin::tolven::test
{
// Studio One leaves HALVERIN's MUTE press on the armed Vocal unanswered and the user quits: the
// log names the one track held muted in doubt in the singular.
TEST (QuitHeldLogFacts, TheQuitsLineForOneTrackHeldSpeaksOfOne)
{
    StudioOneMutes daw;
    daw.holdVocalMuted();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());

    daw.controller->controllerCommand (ui::TolvenController::quitCommand);
    ASSERT_EQ (daw.controller->windowFacts().quitHeldTracks, juce::StringArray ("Vocal"));
    const auto log = daw.rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("HALVERIN: Quit asked while Vocal is held muted in doubt: asks first")) << log;
    EXPECT_FALSE (log.contains ("Vocal are held")) << log;
}

// Vocal is held muted in doubt and the user quits from a window that shows: the quit only asks.
// Escape, closing the window or folding it to the strip cancels it, and the log says which; the
// next Quit asks again, and a Quit on its question quits.
TEST (QuitHeldLogFacts, EscapeClosingOrFoldingCancelsTheQuitAndTheNextQuitAsksAgain)
{
    const struct
    {
        const char* what;
        std::function<void (ui::TolvenController&, FakeWindowHost&)> cancel;
        const char* logged;
    } cases[] = {
        {"Escape",
         [] (ui::TolvenController&, FakeWindowHost& host)
         { EXPECT_TRUE (host.callbacks.onKey (quorlin::platform::TolvenKey::escape, false)); },
         "HALVERIN: Quit cancelled; HALVERIN stays open"},
        {"the window closed",
         [] (ui::TolvenController& controller, FakeWindowHost&) { controller.windowFace().onClose(); },
         "HALVERIN: Quit cancelled (the window closed); HALVERIN stays open"},
        {"the window folded",
         [] (ui::TolvenController& controller, FakeWindowHost&) { controller.windowFace().onStrip (true); },
         "HALVERIN: Quit cancelled (the window folded to the strip); HALVERIN stays open"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StudioOneMutes daw;
        juce::Rectangle<double> screen{0, 0, 1280, 1024};
        FakeWindowHost* host = nullptr;
        int quits = 0;
        daw.adjustSetup = [&] (ui::TolvenController::Setup& setup)
        {
            setup.realProgram = true;
            setup.makeWindowHost = fakeHostMaker (screen, host);
            setup.screenArea = [&screen] { return screen; };
            setup.displayScale = [] { return 1.0; };
            setup.quit = [&quits] { ++quits; };
        };
        daw.holdVocalMuted();
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        auto& controller = *daw.controller;
        controller.showWindow (true);
        ASSERT_NE (host, nullptr);
        const auto asking = [&]
        {
            const auto& notices = controller.windowWords().notices;
            return std::any_of (notices.begin(), notices.end(), [] (const Notice& n) { return n.id == 64; });
        };

        controller.controllerCommand (ui::TolvenController::quitCommand);
        ASSERT_EQ (controller.windowFacts().quitHeldTracks, juce::StringArray ("Vocal"));
        ASSERT_TRUE (asking());

        c.cancel (controller, *host);
        controller.refresh();
        EXPECT_TRUE (controller.windowFacts().quitHeldTracks.isEmpty());
        EXPECT_FALSE (asking());
        EXPECT_EQ (quits, 0);
        const auto log = daw.rig.logLines().joinIntoString ("\n");
        EXPECT_TRUE (log.contains (c.logged)) << log;

        controller.controllerCommand (ui::TolvenController::quitCommand);
        EXPECT_EQ (quits, 0) << "asked again";
        EXPECT_TRUE (asking());
        EXPECT_TRUE (controller.windowVisible()) << "the window shows the question";
        EXPECT_FALSE (controller.mainWindow().strip());
        Notice question;
        for (const auto& notice : controller.windowWords().notices)
            if (notice.id == 64)
                question = notice;
        controller.buttons().noticeButton (question);
        EXPECT_EQ (quits, 1);
    }
}

// The user stepped to another notice with More, then quits while Vocal is held muted: the quit's
// question stands first. Stepped on again and cancelled, the window shows its first notice.
TEST (QuitHeldLogFacts, TheQuitsQuestionShowsFirstAfterMoreSteppedToAnotherNotice)
{
    StudioOneMutes daw;
    daw.holdVocalMuted();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    // A settings file that couldn't be read: one more notice that asks to be read.
    const auto damaged = daw.rig.folder.getChildFile ("damaged.json");
    ASSERT_TRUE (damaged.replaceWithText ("{"));
    ASSERT_TRUE (setAsideUnreadable (damaged, true));
    auto& controller = *daw.controller;
    controller.refresh();
    const auto front = [&] { return controller.windowWords().notices.front(); };
    const auto noticeIds = [&]
    {
        juce::StringArray ids;
        for (const auto& notice : controller.windowWords().notices)
            ids.add (juce::String (notice.id));
        return ids.joinIntoString (",");
    };
    ASSERT_GE (controller.windowWords().notices.size(), 2u) << noticeIds();

    const auto first = front();
    EXPECT_EQ (controller.windowFace().shownState().noticeIndex, 0);
    controller.windowFace().onMore();
    ASSERT_NE (front().text, first.text) << noticeIds();
    // The card counts the notice stepped to by its place in the list: "2 of …".
    EXPECT_EQ (controller.windowFace().shownState().noticeIndex, 1);
    EXPECT_EQ (controller.windowFace().shownState().noticeCount, (int)controller.windowWords().notices.size());

    controller.controllerCommand (ui::TolvenController::quitCommand);
    ASSERT_EQ (controller.windowFacts().quitHeldTracks, juce::StringArray ("Vocal"));
    EXPECT_EQ (front().id, 64) << noticeIds();

    // Stepped past the quit's notice and the first of the others.
    juce::String firstOther;
    for (const auto& notice : windowTexts (controller.windowFacts()).notices)
        if (notice.id != 64 && firstOther.isEmpty())
            firstOther = notice.text;
    for (size_t i = 0; i < 4 && (front().id == 64 || front().text == firstOther); ++i)
        controller.windowFace().onMore();
    ASSERT_TRUE (front().id != 64 && front().text != firstOther) << noticeIds();
    Notice quitNotice;
    quitNotice.id = 64;
    quitNotice.canPutAway = true;
    controller.windowFace().onNoticeButton (quitNotice);
    ASSERT_TRUE (controller.windowFacts().quitHeldTracks.isEmpty());
    EXPECT_EQ (front().text, firstOther) << noticeIds();
    clearSetAsideFiles();
}

// Quit from the tray while the window is hidden in the strip and Vocal is held muted: the window
// unfolds to ask, and the user opens a preset's page. Escape cancels: the window folds back, which
// ends the preset's edit, and goes again. A Show chosen from the tray, or another page picked in
// the window, while the edit's copy tells its state is the later choice: the window stays.
TEST (QuitHeldLogFacts, AShowChosenWhileACancelledQuitFoldsBackKeepsTheWindow)
{
    enum class Meanwhile
    {
        nothing,
        show,
        page
    };
    for (const auto meanwhile : {Meanwhile::nothing, Meanwhile::show, Meanwhile::page})
    {
        const bool showMeanwhile = meanwhile == Meanwhile::show;
        SCOPED_TRACE (showMeanwhile                    ? "Show chosen meanwhile"
                      : meanwhile == Meanwhile::page ? "the headphones page picked meanwhile"
                                                     : "nothing chosen meanwhile");
        StudioOneMutes daw;
        const auto gain = daw.rig.installTestGain();
        ASSERT_TRUE (gain.name.isNotEmpty());
        juce::Rectangle<double> screen{0, 0, 1280, 1024};
        FakeWindowHost* host = nullptr;
        daw.moreWindowSettings = R"("minified": true, "windowClosed": true)";
        daw.adjustSetup = [&] (ui::TolvenController::Setup& setup)
        {
            setup.realProgram = true;
            setup.makeWindowHost = fakeHostMaker (screen, host);
            setup.screenArea = [&screen] { return screen; };
            setup.displayScale = [] { return 1.0; };
        };
        daw.holdVocalMuted();
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        auto& controller = *daw.controller;
        ASSERT_FALSE (controller.windowVisible());

        controller.controllerCommand (ui::TolvenController::quitCommand);
        ASSERT_EQ (controller.windowFacts().quitHeldTracks, juce::StringArray ("Vocal"));
        ASSERT_TRUE (controller.windowVisible()) << "shown to ask";
        ASSERT_FALSE (controller.mainWindow().strip()) << "unfolded to ask";

        PresetPlugin plugin;
        plugin.name = gain.name;
        plugin.kind = kindVst3;
        plugin.id = classIdToHex (gain.classId);
        plugin.module = gain.module;
        auto& library = daw.session->presets();
        const auto key = library.add ("Lead", {plugin}, {});
        ASSERT_TRUE (key.isNotEmpty());
        const auto ref = TolvenSession::presetEditRef (*library.find (key));
        controller.pages().openPresetPage (key);
        ASSERT_EQ (controller.pages().openPageNumber(), 2);
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                const auto* entry = daw.session->trackChains().findEntry (ref);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == 1 &&
                       entry->rows[0].slot != nullptr && daw.session->trackChains().currentJob() == nullptr;
            },
            30000));

        bool asked = false;
        auto* entry = daw.session->trackChains().entryFor (ref);
        entry->rows[0].slot =
            std::make_shared<MonitorSlot> (std::make_unique<LoopingCopy> (
                                               [&]
                                               {
                                                   asked = true;
                                                   if (showMeanwhile)
                                                       controller.controllerCommand (ui::TolvenController::showCommand);
                                                   else if (meanwhile == Meanwhile::page)
                                                       controller.pages().openHeadphonesPage();
                                               }),
                                           "Looping");
        entry->rows[0].settingsNotTaken = false;

        ASSERT_NE (host, nullptr);
        EXPECT_TRUE (host->callbacks.onKey (quorlin::platform::TolvenKey::escape, false));
        EXPECT_TRUE (controller.windowFacts().quitHeldTracks.isEmpty());
        EXPECT_TRUE (asked) << "folding back ended the preset's edit";
        if (meanwhile == Meanwhile::page)
        {
            EXPECT_FALSE (controller.mainWindow().strip()) << "the page picked meanwhile needs the whole window";
            EXPECT_EQ (controller.pages().openPageNumber(), 4);
            EXPECT_TRUE (controller.windowVisible()) << "the window went with the page picked meanwhile";
            continue;
        }
        EXPECT_TRUE (controller.mainWindow().strip()) << "folded back";
        EXPECT_EQ (controller.windowVisible(), showMeanwhile)
            << (showMeanwhile ? "the Show chosen meanwhile was undone" : "shown only to ask, it goes again");
    }
}

} // namespace quorlin::tolven::test

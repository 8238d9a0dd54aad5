// The log's line when a quit asks first because a track is held muted in doubt. Made by its
// cause: Studio One's control-surface link on fake ports whose DAW side leaves HALVERIN's MUTE
// presses unanswered, a real session on the simulated interface and a real controller over it.

#include "app/base/SettingsFileStore.h"
#include "tests/ui/controller/StudioOneSurfaceRig.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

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

} // namespace quorlin::tolven::test

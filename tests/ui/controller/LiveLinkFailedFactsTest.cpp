// What the window says when HALVERIN can't open its connection to Live: the machine has no file
// handle left as the follower starts, so the Live link gets no socket. Made by that cause, under a
// controller over a real session, and undone the way the notice says: HALVERIN opened again.

#include "tests/ui/controller/FailedLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
const Notice* noticeOf (const WindowTexts& texts, int id)
{
    for (const auto& notice : texts.notices)
        if (notice.id == id)
            return &notice;
    return nullptr;
}
juce::String noticeList (const WindowTexts& texts)
{
    juce::StringArray lines;
    for (const auto& notice : texts.notices)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    lines.add (juce::String ((int)texts.steps.size()) + " set-up steps; " + texts.detail);
    return lines.joinIntoString ("\n");
}
} // namespace

TEST (LiveLinkFailedFacts, NoConnectionToLiveIsToldUntilHalverinOpensAgain)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime checks a virtual call's target through a pipe it opens, which a
    // process without handles can't: the case runs in the build without them.
    GTEST_SKIP() << "needs file handles the sanitizers' runtime would take";
#endif
    FailedLiveLink live;
    live.windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["live"]})");
    live.session = std::make_unique<TolvenSession> (live.rig.baseSetup());
    // HALVERIN's script is in Live's User Library, so the window tells its notices, not the walk.
    const auto script = platform::liveUserLibrary().getChildFile ("Remote Scripts/HALVERIN/__init__.py");
    ASSERT_TRUE (script.getParentDirectory().createDirectory());
    ASSERT_TRUE (script.replaceWithText ("VERSION = \"tolven-0.15.2\"\n"));
    live.open();
    ASSERT_NE (live.follow->liveDawLink(), nullptr);
    auto& controller = live.controller;
    auto& follow = live.follow;

    ASSERT_TRUE (live.startWithNoHandleLeft());
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().liveLinkFailed);
    const auto* failed = noticeOf (controller->windowWords(), 45);
    ASSERT_NE (failed, nullptr) << noticeList (controller->windowWords());
    EXPECT_EQ (failed->text, "HALVERIN couldn't open its connection to Live, so nothing plays here. Quit HALVERIN and "
                             "open it again. If that doesn't help, restart your PC.");
    EXPECT_EQ (live.rig.linesContaining ("TOLVEN: no UDP socket for the Live link"), 1);

    // HALVERIN opened again, with handles to spare: the link waits for Live, and the notice is gone.
    live.open();
    follow->appStarted();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::waiting; }, 10000));
    controller->refresh();
    EXPECT_FALSE (controller->windowFacts().liveLinkFailed);
    EXPECT_EQ (noticeOf (controller->windowWords(), 45), nullptr);
}

} // namespace quorlin::tolven::test

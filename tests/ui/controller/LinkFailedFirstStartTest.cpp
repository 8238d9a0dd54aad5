// HALVERIN's first start on a machine out of file handles: the Live link gets no socket, so no
// step of the set-up walk can ever be done. The window tells that instead of the walk. Made by
// that cause under a controller over a real session in the case's own home.

#include "tests/ui/controller/FailedLiveLinkRig.h"
#include "tests/ui/controller/ShownNotices.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
TEST (LinkFailedFirstStartFacts, NoConnectionToLiveShowsInPlaceOfTheWalk)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "needs file handles the sanitizers' runtime would take";
#endif
    FailedLiveLink live;
    // The interface is there: nothing but the link stands in the way.
    *live.rig.list = {device ("Babyface")};
    // The first start: the walk not done, no script in Live's User Library.
    live.windowFile.replaceWithText ("{}");
    live.session = std::make_unique<TolvenSession> (live.rig.sourceSetup());
    live.open();
    ASSERT_NE (live.follow->liveDawLink(), nullptr);
    auto& controller = live.controller;

    // With a socket, the first start shows the walk.
    controller->refresh();
    EXPECT_EQ (controller->windowWords().page, 0);
    EXPECT_FALSE (controller->windowWords().steps.empty());

    live.open();
    ASSERT_TRUE (live.startWithNoHandleLeft());
    controller->refresh();
    const auto& words = controller->windowWords();
    EXPECT_NE (words.page, 0) << "not the set-up page";
    ASSERT_FALSE (words.notices.empty());
    EXPECT_EQ (words.notices.front().id, 45) << noticeListOf (*controller);
    const auto& face = controller->windowFace().shownState();
    EXPECT_TRUE (face.noticeShown);
    EXPECT_EQ (face.notice.text, "HALVERIN couldn't open its connection to Live, so nothing plays here. Quit "
                                 "HALVERIN and open it again. If that doesn't help, restart your PC.");
}

} // namespace quorlin::tolven::test

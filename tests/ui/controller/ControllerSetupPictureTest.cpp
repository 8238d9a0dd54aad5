/*
 * Checks the window that shows a set-up step's picture: the title it takes from the step's place
 * in the walk, and when it opens, is replaced and closes. A picture is made from a flag and a
 * function that returns the walk; showStep() opens the window, and window() is null while there is
 * none. close() takes effect at once, but Escape closes through the message loop, so the second
 * test has to run the loop before it looks.
 */
#include "ui/controller/ControllerSetupPicture.h"

#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (ControllerSetupPictureTest, AStepOutsideTheWalkGoesUnnumberedAndATestsControllerShowsNone)
    {
        std::vector<SetUpStep> walk (2);
        // Both steps share one id, so only the key tells them apart: "second" is at index 1, which
        // gives "Step 2".
        walk[0].id = SetUpStep::Id::StartAtLogin;
        walk[0].key = "first";
        walk[1].id = SetUpStep::Id::StartAtLogin;
        walk[1].key = "second";
        walk[1].title = "The second step";

        // The return type is written out because the lambda would otherwise return a copy of the
        // walk instead of a reference to it.
        ControllerSetupPicture picture ({true, [&walk]() -> const std::vector<SetUpStep>& { return walk; }});
        picture.showStep (walk[1]);
        ASSERT_NE (picture.window(), nullptr);
        EXPECT_EQ (picture.window()->getContentComponent()->getTitle(), "Step 2. The second step");

        // Only the key differs from walk[1], so the missing number can only come from the key not
        // being found.
        auto outside = walk[1];
        outside.key = "not-in-the-walk";
        picture.showStep (outside);
        ASSERT_NE (picture.window(), nullptr);
        EXPECT_EQ (picture.window()->getContentComponent()->getTitle(), "The second step");
        picture.close();
        EXPECT_EQ (picture.window(), nullptr);

        // With the flag false, the same step that opened a window above opens none.
        ControllerSetupPicture none ({false, [&walk]() -> const std::vector<SetUpStep>& { return walk; }});
        none.showStep (walk[1]);
        EXPECT_EQ (none.window(), nullptr);
    }

    // Escape posts the picture's close; a step's picture clicked in the same turn (both came in
    // together) is the one that stays.
    TEST (ControllerSetupPictureTest, APictureShownBeforeTheLastOnesCloseRanStaysOpen)
    {
        std::vector<SetUpStep> walk (2);
        walk[0].key = "first";
        walk[0].title = "The first step";
        walk[1].key = "second";
        walk[1].title = "The second step";
        ControllerSetupPicture picture ({true, [&walk]() -> const std::vector<SetUpStep>& { return walk; }});

        picture.showStep (walk[0]);
        ASSERT_NE (picture.window(), nullptr);
        EXPECT_TRUE (picture.window()->getContentComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        picture.showStep (walk[1]);
        // Gives the close posted by Escape its chance to run; without this the check below would
        // pass before that close could touch the second picture.
        test::runMessageLoopFor (50);
        ASSERT_NE (picture.window(), nullptr);
        EXPECT_EQ (picture.window()->getContentComponent()->getTitle(), "Step 2. The second step");

        // Its own Escape still closes it.
        EXPECT_TRUE (picture.window()->getContentComponent()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_TRUE (test::runMessageLoopUntil ([&picture] { return picture.window() == nullptr; }, 2000));
    }
} // namespace
} // namespace quorlin::tolven::ui

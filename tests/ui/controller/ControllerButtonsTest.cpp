/*
 * Feeds notices with different action numbers to the controller's button handler and checks which
 * effect follows. The fixture's hooks record what they are called with, while settings and the
 * comparison hint are read back from the controller itself. Each test also checks that effects it
 * does not expect stay absent, or starts from a known state.
 */
#include "ui/controller/ControllerButtons.h"

#include "tests/ui/controller/FakeHostController.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    /** The buttons of a controller whose program's quit and take hooks are counted. */
    struct ControllerButtonsTest : test::FakeHostController
    {
        int quits = 0;
        juce::StringArray takeCalls;

        void SetUp() override
        {
            // The hooks are set before start() and capture this, so they must not run after the
            // fixture is gone.
            setup.quit = [this] { ++quits; };
            setup.cancelTakePrint = [this] (const juce::String& take) { takeCalls.add ("cancel " + take); };
            setup.restoreTake = [this] (const juce::String& take) { takeCalls.add ("restore " + take); };
            setup.printTakeAgain = [this] (const juce::String& take) { takeCalls.add ("print " + take); };
            setup.swapTakeAgain = [this] (const juce::String& take) { takeCalls.add ("swap " + take); };
            start();
        }

        // The take name is fixed, so action 12 should record "restore Vocal take 3". Only the
        // comparison tip test passes its own id.
        static Notice withButton (int action, int id = 8)
        {
            Notice notice;
            notice.id = id;
            notice.action = action;
            notice.take = "Vocal take 3";
            return notice;
        }
    };

    TEST_F (ControllerButtonsTest, EachTakesButtonReachesItsOwnActionWithTheNoticesTake)
    {
        const std::pair<int, const char*> cases[] = {{11, "cancel Vocal take 3"},
                                                     {12, "restore Vocal take 3"},
                                                     {13, "print Vocal take 3"},
                                                     {14, "swap Vocal take 3"}};
        for (const auto& [action, call] : cases)
        {
            // All cases share one controller; without clearing, the second pass would still hold
            // the cancel entry.
            takeCalls.clear();
            controller->buttons().noticeButton (withButton (action));
            // Comparing the whole list also catches a doubled call or a second hook firing.
            EXPECT_EQ (takeCalls, juce::StringArray (call)) << action;
        }
        EXPECT_EQ (quits, 0);
    }

    TEST_F (ControllerButtonsTest, QuitAndSettingsButtonsDoWhatTheySay)
    {
        controller->buttons().noticeButton (withButton (4));
        EXPECT_TRUE (controller->settingsOpen());
        EXPECT_EQ (quits, 0);

        controller->buttons().noticeButton (withButton (1));
        EXPECT_EQ (quits, 1);
        EXPECT_TRUE (takeCalls.isEmpty());
    }

    TEST_F (ControllerButtonsTest, TheComparisonTipPutAwayIsMarkedDone)
    {
        // If the hint were already done, the last check would pass without the button having any
        // effect.
        ASSERT_FALSE (controller->windowSettings().compareHintDone);
        controller->buttons().noticeButton (withButton (6, 34));
        EXPECT_TRUE (controller->windowSettings().compareHintDone);
    }

    TEST_F (ControllerButtonsTest, AButtonWithoutAnActionDoesNothing)
    {
        for (const int action : {0, 21, 99, -1})
        {
            controller->buttons().noticeButton (withButton (action));
            EXPECT_FALSE (controller->settingsOpen()) << action;
        }
        // Both records accumulate over the loop, so one check covers all four actions.
        EXPECT_EQ (quits, 0);
        EXPECT_TRUE (takeCalls.isEmpty());
    }
} // namespace
} // namespace quorlin::tolven::ui

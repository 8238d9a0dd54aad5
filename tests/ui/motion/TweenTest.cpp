/*
 * Steps tweens by hand with a manual frame clock and checks their value, running state and change
 * calls, so timing is exact and needs no waiting. The fixture records what onChange reports; as
 * snapTo reports too, tests that count changes clear the record after it. The ease curve is held
 * to a table on disk, and the last test does without the clock and runs the real message loop.
 */
#include "ui/motion/Tween.h"

#include "tests/support/ManualFrameClock.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::motion
{
namespace
{
    struct Painted final : juce::Component
    {
        void paint (juce::Graphics&) override {}
    };

    class TweenTest : public ::testing::Test
    {
    protected:
        TweenTest()
        {
            tween.component = &component;
            tween.durationMs = 150.0;
            tween.onChange = [this] { changes.push_back (tween.value); };
        }
        // reducedMotion is shared by all tweens and outlives a test, so it is put back here, even
        // after a failed assertion.
        ~TweenTest() override { reducedMotion = false; }

        // Members are destroyed in reverse order, so the tween goes while the clock and its
        // component still exist.
        test::ManualFrameClock clock;
        Painted component;
        Tween tween;
        std::vector<float> changes;
    };

    TEST (EaseTest, FollowsTheReferenceCurve)
    {
        const auto file = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
                              .getChildFile ("ui/motion/ease-table.txt");
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString().trim());
        // Stops with the full path when the table can't be found: a missing file reads as empty
        // text and gives no 1001 lines.
        ASSERT_EQ (lines.size(), 1001) << file.getFullPathName();

        for (const auto& line : lines)
        {
            const auto x = line.upToFirstOccurrenceOf (" ", false, false).getFloatValue();
            const auto y = line.fromFirstOccurrenceOf (" ", false, false).getFloatValue();
            ASSERT_NEAR (ease (x), y, 1.0e-4f) << line;
        }

        // Input outside 0 to 1 is held at the curve's ends.
        EXPECT_EQ (ease (-1.0f), 0.0f);
        EXPECT_EQ (ease (2.0f), 1.0f);
    }

    TEST_F (TweenTest, EasesToItsTargetAndStops)
    {
        tween.snapTo (0.0f);
        changes.clear();
        tween.set (1.0f);
        EXPECT_TRUE (tween.isRunning());
        EXPECT_TRUE (changes.empty());

        clock.advance (75.0);
        // Half of the 150 ms already covers about 88 percent of the way, as the curve is fast
        // first and slow at the end.
        EXPECT_NEAR (tween.value, 0.8778f, 1.0e-3f);
        clock.advance (75.0);
        // Exact on purpose: the last step must land on the target, then let go of the clock.
        EXPECT_EQ (tween.value, 1.0f);
        EXPECT_FALSE (tween.isRunning());
        EXPECT_EQ (clock.attached(), 0u);
        EXPECT_EQ (changes.size(), 2u);
    }

    TEST_F (TweenTest, ASetToTheIdleTargetChangesNothing)
    {
        // A fresh tween already rests at 1, so this set has nowhere to go.
        tween.set (1.0f);
        EXPECT_FALSE (tween.isRunning());
        EXPECT_TRUE (changes.empty());
        EXPECT_EQ (clock.attached(), 0u);
    }

    TEST_F (TweenTest, ARunningTweenRestartsFromWhereItIs)
    {
        tween.snapTo (0.0f);
        tween.set (1.0f);
        clock.advance (75.0);
        const auto midway = tween.value;
        tween.set (0.0f);
        // The new run starts at the midway value, so nothing jumps on screen. It keeps its one
        // place on the clock and takes the full 150 ms again.
        EXPECT_EQ (tween.from, midway);
        EXPECT_EQ (clock.attached(), 1u);
        clock.advance (150.0);
        EXPECT_EQ (tween.value, 0.0f);
    }

    TEST_F (TweenTest, ReducedMotionAndNoDurationJump)
    {
        // Either condition alone must turn set into a jump with a single change call.
        for (const auto& [reduced, duration] : {std::pair (true, 150.0), std::pair (false, 0.0)})
        {
            reducedMotion = reduced;
            tween.durationMs = duration;
            tween.snapTo (0.0f);
            changes.clear();
            tween.set (0.5f);
            EXPECT_FALSE (tween.isRunning());
            EXPECT_EQ (changes, std::vector<float> ({0.5f}));
            EXPECT_EQ (tween.value, 0.5f);
        }
    }

    TEST_F (TweenTest, WithoutACallbackTheComponentIsRepainted)
    {
        tween.onChange = nullptr;
        tween.snapTo (0.25f); // repaints the component; nothing to see but no call into an empty function
        EXPECT_EQ (tween.value, 0.25f);
    }

    TEST (TweenOnScreenTest, WithoutAWindowATweenNeverStepsByItself)
    {
        Painted component;
        component.setSize (20, 20);
        Tween tween;
        tween.component = &component;
        tween.durationMs = 10.0;
        int changes = 0;
        tween.onChange = [&] { ++changes; };
        tween.snapTo (0.0f);
        // Drops the call snapTo has just made, so that the count covers set alone.
        changes = 0;
        tween.set (1.0f);

        // The display's frames come from a window's peer; this component has none.
        const auto until = juce::Time::getMillisecondCounter() + 100;
        // Runs messages for 100 ms, ten times the tween's length, so a tween that stepped by
        // itself would show up.
        while (juce::Time::getMillisecondCounter() < until)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        EXPECT_EQ (changes, 0);
        EXPECT_TRUE (tween.isRunning());
    }

} // namespace
} // namespace quorlin::tolven::motion

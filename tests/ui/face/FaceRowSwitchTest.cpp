#include "tests/ui/face/FaceFixture.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    /** A face on a desktop window of its own, shown, so that its switches slide on the manual clock. */
    struct RowSwitchFace : FaceFixture
    {
        void SetUp() override
        {
            if (!showOnDesktop())
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        }

        /** The position the row's switch is drawn at: the list tab, the row's place and its name. */
        float drawnPosition (const FaceState& state, size_t row) const
        {
            return face->fadeValue ("0:" + juce::String ((int)row) + ":" + state.rows[row].name);
        }
    };
} // namespace

// A plug-in still loading shows no switch; once it loads, its switch shows where the row is from
// the first frame on, not sliding in from off (as when Live starts playing through the driver
// while the chain loads).
TEST_F (RowSwitchFace, ASwitchThatAppearsStartsWhereTheRowIsAndOnlyAShownSwitchSlides)
{
    const struct
    {
        bool loadedOn;
        float expected;
    } cases[] = {{true, 1.0f}, {false, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.loadedOn ? "loads playing" : "loads left out");
        auto state = faceStateFile ("chain.json");
        state.playing = true;
        auto& loading = state.rows[0];
        loading.hasSwitch = loading.on = false;
        loading.showsOff = true;
        loading.detail = "loading";
        face->showState (state);
        clock.advance (1000.0 / 60.0);

        loading.hasSwitch = true;
        loading.on = c.loadedOn;
        loading.showsOff = !c.loadedOn;
        loading.detail.clear();
        face->showState (state);
        EXPECT_EQ (drawnPosition (state, 0), c.expected) << "the first frame after the load";
        for (int frame = 0; frame < 4; ++frame)
        {
            clock.advance (1000.0 / 60.0);
            EXPECT_EQ (drawnPosition (state, 0), c.expected) << "frame " << frame;
        }
    }

    // A switch the musician sees turned on still slides, from off to on in 120 ms.
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    face->showState (state);
    ASSERT_EQ (drawnPosition (state, 1), 0.0f);
    state.rows[1].on = true;
    face->showState (state);
    EXPECT_EQ (drawnPosition (state, 1), 0.0f);
    clock.advance (60.0);
    EXPECT_GT (drawnPosition (state, 1), 0.0f);
    EXPECT_LT (drawnPosition (state, 1), 1.0f);
    clock.advance (100.0);
    EXPECT_EQ (drawnPosition (state, 1), 1.0f);
}

} // namespace quorlin::tolven::test

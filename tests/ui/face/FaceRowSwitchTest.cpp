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

// The first time the sends tab shows, its switches stand where their rows are: a send that plays
// is drawn on from the first frame, without waiting for a new state or sliding in from off.
TEST_F (RowSwitchFace, ATabShownTheFirstTimeDrawsItsSwitchesWhereTheirRowsStand)
{
    auto state = faceStateFile ("chain.json");
    for (auto& send : state.sendRows)
        send.hasSwitch = send.on = true;
    face->showState (state);
    ASSERT_TRUE (hasZone ("tab:1"));

    fire ("tab:1");
    for (int row = 0; row < (int)state.sendRows.size(); ++row)
    {
        const auto key = "1:" + juce::String (row) + ":" + state.sendRows[(size_t)row].name;
        EXPECT_EQ (face->fadeValue (key), 1.0f) << key << " as the tab shows";
        clock.advance (1000.0 / 60.0);
        EXPECT_EQ (face->fadeValue (key), 1.0f) << key << " a frame later";
    }
}

// A settings switch clicked on the page slides to where its setting now stands as soon as the page's
// rows come back, with no new state of the main page (a window setting brings none).
TEST_F (RowSwitchFace, ASettingsSwitchSlidesWithThePagesRowsAlone)
{
    FaceSettingRow heading, row;
    heading.look = 4;
    heading.title = "Window";
    row.look = 1;
    row.title = row.setting.title = "Tuner in the strip";
    row.setting.id = 31;
    face->setSettingRows ({heading, row});
    face->setSettingsOpen (true);
    clock.advance (1000.0 / 60.0);
    ASSERT_TRUE (hasZone ("setting:1"));
    ASSERT_EQ (face->fadeValue ("settings:31"), 0.0f);

    fire ("setting:1");
    row.on = true;
    face->setSettingRows ({heading, row});
    clock.advance (60.0);
    EXPECT_GT (face->fadeValue ("settings:31"), 0.0f) << "the switch stays where it was";
    EXPECT_LT (face->fadeValue ("settings:31"), 1.0f) << "the switch jumps instead of sliding";
    clock.advance (100.0);
    EXPECT_EQ (face->fadeValue ("settings:31"), 1.0f);
}

// A window hidden while a switch slides shows it, when it comes back, where its row stands: the
// slide is not taken up again from where it stopped.
TEST_F (RowSwitchFace, ASwitchHalfwayWhenTheWindowHidesComesBackWhereItsRowStands)
{
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    face->showState (state);
    ASSERT_EQ (drawnPosition (state, 1), 0.0f);
    state.rows[1].on = true;
    face->showState (state);
    clock.advance (60.0);
    ASSERT_LT (drawnPosition (state, 1), 1.0f);

    face->setOnScreen (false);
    EXPECT_EQ (drawnPosition (state, 1), 1.0f) << "as the window hides";
    face->setOnScreen (true);
    EXPECT_EQ (drawnPosition (state, 1), 1.0f) << "as the window shows again";
    clock.advance (1000.0 / 60.0);
    EXPECT_EQ (drawnPosition (state, 1), 1.0f) << "a frame later";
}

} // namespace quorlin::tolven::test

// With no DAW to follow, the window's status switch turns Monitor on and off: an older settings
// file that keeps the DAW "none", the switch pressed on the face, the input heard through its chain.

#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "model/PresetLibrary.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
struct NoDawMonitorSwitch : TestGainSession
{
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    double clockMs = 1000.0;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        TestGainSession::TearDown();
    }

    /** Presses the face's zone where the pointer would. */
    void press (const juce::String& key)
    {
        auto& face = controller->windowFace();
        const auto area = face.zoneBounds (key);
        ASSERT_FALSE (area.isEmpty()) << "the face shows no " << key;
        const auto* zone = face.zoneAt (area.getCentre());
        ASSERT_NE (zone, nullptr);
        face.fireZone (*zone, area.getCentre().roundToInt());
    }

    bool inputPlays() const
    {
        for (const auto& row : session->laneRows())
            if (row.track.name == "Input 1" && row.playing != nullptr)
                return true;
        return false;
    }

    /** The left output once it has settled near the level, or the last one read. */
    float heardNear (float level)
    {
        float heard = -1.0f;
        for (int tries = 0; tries < 100; ++tries)
            if (std::abs ((heard = settledOutput().first) - level) < 1e-6f)
                break;
        return heard;
    }
};
} // namespace

TEST_F (NoDawMonitorSwitch, TheStatusSwitchTurnsMonitorOnAndTheInputIsHeardThroughItsChain)
{
    ASSERT_TRUE (rig.folder.getChildFile ("tolven-settings.json")
                     .replaceWithText (R"({"dawLink": "none", "followArmedTrack": true, "input": 0})"));
    make();
    ASSERT_EQ (session->dawLink(), "none");
    // The input plays a preset of Test Gain at 0.5.
    const auto key = session->presets().add ("Warm", {gainEffect (0.5f)}, {});
    ASSERT_TRUE (key.isNotEmpty());
    TrackRef input;
    input.name = "Input 1";
    input.index = 0;
    input.id = "input-1";
    session->setChainSource (input, {ChainSource::presetChoice, key});

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    follow = std::make_unique<TolvenFollow> (*session, options);
    follow->appStarted();
    ASSERT_NE (follow->manualDawLink(), nullptr);

    const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
    ASSERT_TRUE (windowFile.replaceWithText (R"({"setUpDone": true})"));
    controller = std::make_unique<ui::TolvenController> (*session, *follow, offScreenSetup (windowFile, clockMs, screen));
    ASSERT_TRUE (refreshWindowUntil (
        *controller, clockMs,
        [&] { return follow->linkState() == LiveLinkState::connected && !controller->windowFace().zoneBounds ("hear").isEmpty(); },
        10000));
    EXPECT_EQ (follow->followPlan().message, "Monitor is off. Turn it on in the HALVERIN window.");
    EXPECT_FALSE (inputPlays());

    EXPECT_EQ (controller->windowFace().shownState().compareHint, "Click to turn Monitor on and hear your input through HALVERIN.");

    press ("hear");
    ASSERT_TRUE (refreshWindowUntil (*controller, clockMs, [&] { return inputPlays(); }, 30000))
        << follow->followPlan().message;
    EXPECT_TRUE (follow->manualDawLink()->isArmed());
    EXPECT_NEAR (heardNear (testGainInputLevel * 0.5f), testGainInputLevel * 0.5f, 1e-6);
    EXPECT_EQ (controller->windowFace().shownState().compareHint, "Click to turn Monitor off. HALVERIN stops playing your input.");

    // The mute stays the mute: Monitor stays on under it.
    press ("mute");
    EXPECT_TRUE (session->isMuted());
    EXPECT_TRUE (follow->manualDawLink()->isArmed());
    press ("mute");
    EXPECT_FALSE (session->isMuted());

    // Pressed again: Monitor is off and the input goes quiet.
    press ("hear");
    ASSERT_TRUE (refreshWindowUntil (*controller, clockMs, [&] { return !inputPlays(); }, 30000));
    EXPECT_FALSE (follow->manualDawLink()->isArmed());
}

} // namespace quorlin::tolven::test

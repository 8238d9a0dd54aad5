#include "ui/controller/TolvenController.h"

#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/ManualFrameClock.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "ui/facepieces/AccessibleZone.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
/** The program's own road from sound to the face: a session on a simulated interface that
    sounds an A at 440 Hz peaking at 0.1 (-20 dB) on both inputs, no DAW, the follower's manual
    link armed, and the controller's face on a frame clock the test moves while the interface
    plays in real time. */
struct ControllerMeterTest : ::testing::Test
{
    test::SessionRig rig;
    test::ManualFrameClock frames;
    double clockMs = 0.0;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void start (const juce::String& windowSettings = {})
    {
        if (windowSettings.isNotEmpty())
            rig.folder.getChildFile ("tolven-window.json").replaceWithText (windowSettings);

        SimulatedDeviceType::Interface duo;
        duo.name = "Duo";
        duo.inputs = 2;
        duo.signal = [] (int, juce::int64 at)
        { return 0.1f * (float)std::sin (juce::MathConstants<double>::twoPi * 440.0 * (double)at / 48000.0); };
        auto listed = test::device ("Duo");
        listed.inputNames = {"In 1", "In 2"};
        *rig.list = {listed};

        session = std::make_unique<TolvenSession> (rig.deviceSetup ({duo}));
        rig.chains.attach (*session);
        rig.chains.load ("Inputs 1 + 2"); // loaded with no devices: it plays dry
        session->setInput (0, true);
        session->setDawLink ("none");
        session->setFollowArmedTrack (true);

        TolvenFollow::Options options;
        options.useStoredDaw = true;
        follow = std::make_unique<TolvenFollow> (*session, options);

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.clock = [this] { return clockMs; };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);

        follow->appStarted();
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
        follow->manualDawLink()->setArmed (true);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->engine().isPlaying(); }, 10000))
            << follow->followPlan().message;
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** Frames of 1/60 s while the source plays, until the condition holds (30 s at most). */
    bool framesUntil (const std::function<bool()>& condition)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                clockMs += 10.0;
                frames.advance (1000.0 / 60.0);
                return condition();
            },
            30000);
    }

    /** The meter's bar on the face, in the face's own coordinates. */
    juce::Rectangle<int> meterBar()
    {
        const auto k = controller->windowFace().ringMetrics();
        return juce::Rectangle<float> (k.meterX, k.barTop, 6.0f, 132.0f).getSmallestIntegerContainer();
    }

    /** How many pixels down the middle of the bar's picture show the meter's fill colour. */
    int litPixels (const juce::Image& image)
    {
        const auto ink = controller->windowFace().faceColours().ink;
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (image.getWidth() / 2, y);
            const int off = std::abs (pixel.getRed() - ink.getRed()) + std::abs (pixel.getGreen() - ink.getGreen()) +
                            std::abs (pixel.getBlue() - ink.getBlue());
            lit += off < 24 ? 1 : 0;
        }
        return lit;
    }

    /** The bar as the face paints it. */
    int meterPixelsLit()
    {
        return litPixels (controller->windowFace().createComponentSnapshot (meterBar(), false, 1.0f));
    }

    /** The bar as the screen shows it now. */
    int meterPixelsOnScreen()
    {
        const auto onScreen = controller->windowFace().localAreaToGlobal (meterBar());
        return litPixels (test::grabScreenArea (onScreen));
    }

    /** The bar on screen once it shows what the face paints: until the window's paint reaches
        the server, the grab reads whatever lay there before (another case's window, say). */
    int meterPixelsOnScreenOncePainted()
    {
        int onScreen = -1;
        test::runMessageLoopUntil ([&] { return std::abs ((onScreen = meterPixelsOnScreen()) - meterPixelsLit()) <= 1; },
                                   15000);
        return onScreen;
    }
};
} // namespace

TEST_F (ControllerMeterTest, ThePlayingLanesLevelAndPitchReachTheFacesMeterAndTuner)
{
    start();
    auto& face = controller->windowFace();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            clockMs += 10.0;
            return face.shownState().playing && !face.shownState().meterInputs.empty();
        },
        30000));
    EXPECT_EQ (face.shownState().meterInputs, (std::vector<int32_t>{0}));
    EXPECT_TRUE (session->isTunerOpen()) << "the window offers the tuner, so its watch runs";

    face.setSize (face.modeWidth(), face.modeHeight());
    face.setOnScreen (true);
    const int litBefore = meterPixelsLit();

    // The meter follows the input's -20 dB peak as the engine writes it.
    ASSERT_TRUE (framesUntil ([&] { return std::abs (face.levelMotion().levelDb + 20.0f) < 0.5f; }))
        << face.levelMotion().levelDb;
    EXPECT_GT (face.levelMotion().ringDrive, 0.3f);

    // The bar on the face grew with it: 0 at -48 dB, 132 at 0 dB.
    const int litAfter = meterPixelsLit();
    EXPECT_LE (litBefore, 1);
    EXPECT_NEAR (litAfter, ui::TolvenFace::meterHeight (-20.0f), 3);

    // The pitch watch's note reaches the tuner.
    ASSERT_TRUE (framesUntil ([&] { return face.levelMotion().tuner.found; })) << session->watch().tunerReading().on;
    EXPECT_EQ (face.levelMotion().tuner.text, "A4");
    EXPECT_LE (std::abs (face.levelMotion().tuner.cents), 5.0);

    // The drop-down's face takes the same state, and reads no meter of its own.
    auto& panel = controller->dropDownFace();
    EXPECT_TRUE (panel.isPanelMode());
    EXPECT_TRUE (panel.shownState().playing);
    EXPECT_FALSE ((bool)panel.readMeter);
    EXPECT_TRUE ((bool)face.readMeter);

    // Without the window the tuner view is closed.
    controller.reset();
    EXPECT_FALSE (session->isTunerOpen());
}

TEST_F (ControllerMeterTest, ThePresetsReachTheWindowFactsInTheLibrarysOrder)
{
    start();
    const auto first = session->presets().add ("Vocal", {}, {});
    const auto second = session->presets().add ("Djent", {}, {});
    controller->refresh();
    const auto& list = controller->windowFacts().presetList;
    ASSERT_EQ (list.size(), 2u);
    EXPECT_EQ (list[0], std::make_pair (first, juce::String ("Vocal")));
    EXPECT_EQ (list[1], std::make_pair (second, juce::String ("Djent")));
}

TEST_F (ControllerMeterTest, OnScreenTheWindowsMeterBarRisesWithTheInput)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display";

    // Kept on top, so that other tests' windows on the shared display stay beneath it.
    start ("{\"keepOnTop\": true, \"windowShape\": \"narrow\"}");
    auto& face = controller->windowFace();
    controller->showWindow (true);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            clockMs += 10.0;
            return controller->windowVisible() && face.isShowing() && face.shownState().playing;
        },
        30000));
    EXPECT_LE (meterPixelsOnScreenOncePainted(), 1) << "nothing read yet";

    ASSERT_TRUE (framesUntil ([&] { return std::abs (face.levelMotion().levelDb + 20.0f) < 0.5f; }))
        << face.levelMotion().levelDb;
    const int expected = ui::TolvenFace::meterHeight (-20.0f);
    int lit = 0;
    EXPECT_TRUE (framesUntil ([&] { return std::abs ((lit = meterPixelsOnScreen()) - expected) <= 3; }))
        << lit << " lit, " << expected << " expected";

    // After a colour pick the screen reader is back on the zone the keyboard is on.
    ASSERT_TRUE (face.focusZoneNamed ("mute"));
    face.onPickColour (ui::TolvenFace::ColourTarget::ownAccent, face.zoneBounds ("mute"));
    controller->look().closeColourPicker();
    const auto focused = [&]
    {
        for (auto* child : face.getChildren())
            if (auto* zone = dynamic_cast<ui::AccessibleZone*> (child);
                zone != nullptr && zone->descriptor().key == "mute")
                return zone->getAccessibilityHandler() != nullptr && zone->getAccessibilityHandler()->hasFocus (false);
        return false;
    };
    EXPECT_TRUE (test::runMessageLoopUntil (focused, 5000));
}

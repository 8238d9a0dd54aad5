#include "ui/controller/TolvenController.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/ManualFrameClock.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/FaceText.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace quorlin::tolven;

namespace
{
constexpr int longWaitMs = 30000;
const juce::String project = "/songs/take.rpp";

/** A DAW that tells its armed tracks and can be heard in HALVERIN's place, driven by the case. */
struct ComparingDaw : DawLink
{
    bool running = false;

    juce::String dawId() const override { return "reaper"; }
    juce::String dawName() const override { return "REAPER"; }
    LinkAbilities abilities() const override
    {
        LinkAbilities given;
        given.tellsArmedTracks = true;
        given.reportsCompare = true;
        return given;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
};

/** The running program's window over a session on the simulated source, following the DAW's
    armed "Vox" on input 1, on the display the tests share; the face's frames come from a clock
    the case moves while the source plays in real time at the case's level. */
struct InputClipOnScreen : ::testing::Test
{
    test::SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    std::shared_ptr<ComparingDaw> daw = std::make_shared<ComparingDaw>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    test::ManualFrameClock frames;
    double clockMs = 0.0;
    std::shared_ptr<std::atomic<float>> level = std::make_shared<std::atomic<float>> (0.1f);
    juce::StringArray told;
    juce::File grabs{USER_ROAD_GRABS};
    juce::String windowSettings{R"({"keepOnTop": true, "windowShape": "narrow"})"};

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        auto duo = test::device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.source->setSignal ([kept = level] (int, juce::int64) { return kept->load(); });
        rig.chains.attach (*session);
        session->refreshInterfaces();

        TolvenFollow::Options options;
        options.givenLink = daw;
        options.maxTracks = 4;
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);
        daw->state (LiveLinkState::connected);

        // Kept on top, so that other tests' windows on the shared display stay beneath it.
        rig.folder.getChildFile ("tolven-window.json").replaceWithText (windowSettings);
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = rig.folder.getChildFile ("tolven-window.json");
        setup.clock = [this] { return clockMs; };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);

        // A screen reader runs, and the platform wants the face's announcements.
        ui::setAnnouncementAnswers ([] { return true; }, [] { return true; });
        ui::setAccessibilityRecorder (
            [this] (const ui::AccessibilityPost& post)
            {
                if (post.announcement.isNotEmpty())
                    told.add (post.announcement);
            });
        grabs.createDirectory();
    }

    void TearDown() override
    {
        ui::setAccessibilityRecorder ({});
        ui::setAnnouncementAnswers ({}, {});
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** The DAW reports "Vox" armed on input 1, its chain loaded with no devices (it plays dry);
        true once the engine plays it. */
    bool armVox()
    {
        LiveTrack vox;
        vox.name = "Vox";
        vox.index = 1;
        vox.id = "t1";
        vox.armed = true;
        vox.inputCategory = "external";
        vox.inputType = "Ext. In";
        vox.inputChannel = "1";
        TrackRef ref;
        ref.projectFile = juce::File (project);
        ref.name = vox.name;
        ref.index = vox.index;
        ref.id = vox.id;
        rig.chains.load (ref);

        LiveArmReport report;
        report.valid = 1;
        report.project = project;
        report.tracks = {vox};
        report.armedCount = 1;
        const auto played = [&]
        {
            daw->armReport (report);
            return test::runMessageLoopUntil (
                [&]
                {
                    follow->driverSourceMayHaveChanged();
                    return session->playingTrackRefs().size() == 1;
                },
                longWaitMs);
        };
        return played() && played();
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    /** Frames of 1/60 s while the source plays, until the condition holds. */
    bool framesUntil (const std::function<bool()>& condition, int timeoutMs = 30000)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                clockMs += 10.0;
                frames.advance (1000.0 / 60.0);
                return condition();
            },
            timeoutMs);
    }

    /** The face as the screen shows it now, kept under the step's name beside the user's road. */
    juce::Image grab (const juce::String& step)
    {
        test::runMessageLoopFor (150);
        auto& f = face();
        const auto image = test::grabScreenArea (f.localAreaToGlobal (f.getLocalBounds()));
        if (image.isValid())
        {
            juce::FileOutputStream out (grabs.getChildFile ("input-clip-" + step + ".png"));
            if (out.openedOk())
            {
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
        }
        return image;
    }

    static int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    /** Pixels of the ring's box on the screen near the colour. */
    int ringPixels (const juce::Image& image, juce::Colour colour)
    {
        const auto box = face().ringMetrics().ringBox.toNearestInt();
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += distance (image.getPixelAt (x, y), colour) < 30 ? 1 : 0;
        return count;
    }

    /** What the screen reader's tree holds under a key: the stand-in's title as its handler gives it. */
    juce::String readerTitle (const juce::String& key)
    {
        for (auto* child : face().getChildren())
            if (auto* zone = dynamic_cast<ui::AccessibleZone*> (child);
                zone != nullptr && zone->descriptor().key == key)
                if (auto* handler = zone->getAccessibilityHandler())
                    return handler->getTitle();
        return "<none>";
    }
};
} // namespace

TEST_F (InputClipOnScreen, AClippedInputLightsTheClipMarkIsToldAndNoticedAndTheRingGreysWhileTheDawIsHeard)
{
    ASSERT_TRUE (armVox()) << follow->followPlan().message;
    controller->showWindow (true);
    ASSERT_TRUE (framesUntil (
        [&]
        {
            return controller->windowVisible() && face().isShowing() && face().shownState().playing &&
                   !face().shownState().meterInputs.empty();
        },
        longWaitMs))
        << follow->followPlan().message << " visible " << controller->windowVisible() << " showing "
        << face().isShowing() << " playing " << face().shownState().playing << " engine "
        << session->engine().isPlaying() << " lanes " << session->laneRows().size() << " inputs "
        << face().shownState().meterInputs.size();
    const auto& c = face().faceColours();
    const auto k = face().ringMetrics();

    // Heard here at -20 dB: the ring in the accent, no clip light.
    ASSERT_TRUE (framesUntil (
        [&]
        { return std::abs (face().levelMotion().levelDb + 20.0f) < 0.5f && face().levelMotion().presence > 0.99f; }));
    auto image = grab ("00-heard-here");
    ASSERT_TRUE (image.isValid());
    EXPECT_GT (ringPixels (image, c.accent), 50)
        << "blend " << face().levelMotion().levelBlend << " presence " << face().levelMotion().presence << " accent "
        << c.accent.toDisplayString (false) << " grey " << c.levelGrey.toDisplayString (false) << " comparing "
        << face().shownState().comparing << " status " << face().shownState().statusWord << " figure "
        << face().shownState().figure;
    const juce::Point<int> clipLight ((int)k.meterX + 3, (int)k.barTop + 2);
    EXPECT_GT (distance (image.getPixelAt (clipLight.x, clipLight.y), c.danger), 60);
    EXPECT_FALSE (told.contains ("Input clipped."));

    // The interface's input goes over full scale.
    level->store (1.6f);
    ASSERT_TRUE (framesUntil ([&] { return face().levelMotion().clipMark; }));
    int settle = 0;
    framesUntil ([&] { return ++settle > 30; }); // the card fades in
    image = grab ("01-input-clipped");
    EXPECT_LT (distance (image.getPixelAt (clipLight.x, clipLight.y), c.danger), 40) << "the clip light";
    EXPECT_TRUE (told.contains ("Input clipped.")) << told.joinIntoString ("|");
    EXPECT_TRUE (readerTitle ("ring").contains ("Input clipped")) << readerTitle ("ring");
    EXPECT_EQ (readerTitle ("peak"), "Input clipped");
    // The notice card says it, on the screen and to the screen reader.
    const auto card = face().noticeCardArea().toNearestInt();
    ASSERT_FALSE (card.isEmpty()) << "no notice card";
    int inked = 0;
    for (int y = card.getY(); y < card.getBottom(); ++y)
        for (int x = card.getX(); x < card.getRight(); ++x)
            inked += distance (image.getPixelAt (x, y), c.background) > 150 ? 1 : 0;
    EXPECT_GT (inked, 100) << "the card's words on the screen";
    EXPECT_EQ (readerTitle ("hint"),
               "Your input is clipping, so the take may be distorted. Turn the gain down on your interface.");

    // Back under full scale; hearing the DAW instead, by a click on the hear switch.
    level->store (0.1f);
    ASSERT_TRUE (framesUntil ([&] { return std::abs (face().levelMotion().levelDb + 20.0f) < 0.5f; }));
    ASSERT_TRUE (face().shownState().canCompare);
    const auto hear = face().localPointToGlobal (face().zoneBounds ("hear").getCentre().toInt());
    ASSERT_TRUE (test::runTool ({"xdotool", "mousemove", juce::String (hear.x), juce::String (hear.y), "click", "1"}));
    ASSERT_TRUE (framesUntil ([&] { return face().shownState().comparing; }, 10000)) << "the click took no effect";
    ASSERT_TRUE (framesUntil ([&] { return face().levelMotion().levelBlend >= 1.0f; }));
    image = grab ("02-daw-heard");
    EXPECT_EQ (ringPixels (image, c.accent), 0) << "the ring greys while the DAW is heard";
    EXPECT_GT (ringPixels (image, c.levelGrey), 50);
    // The clipping notice in the warning's place, in its words, its advice said once under them.
    ASSERT_EQ (face().shownState().notice.id, 48);
    EXPECT_EQ (readerTitle ("hint"), "Your input is clipping. Turn the gain down on your interface.");
    int clips = 0;
    for (const auto& words : told)
        clips += words == "Input clipped." ? 1 : 0;
    EXPECT_EQ (clips, 1) << "the clip is told once: " << told.joinIntoString ("|");
}

/** The same window after the musician went through the set-up. */
struct InputClipOnScreenSetUp : InputClipOnScreen
{
    InputClipOnScreenSetUp()
    {
        windowSettings = R"({"keepOnTop": true, "windowShape": "narrow", "setUpDone": true, "tryItDone": ["reaper"]})";
    }
};

// Once the armed track plays the header says On; when the DAW disarms it, with nothing else
// wrong, it says Ready beside its dot, drawn and read, not Not playing.
TEST_F (InputClipOnScreenSetUp, TheHeaderSaysReadyOnceTheTrackIsDisarmed)
{
    ASSERT_TRUE (armVox()) << follow->followPlan().message;
    controller->showWindow (true);
    ASSERT_TRUE (framesUntil ([&] { return controller->windowVisible() && face().isShowing(); }, longWaitMs));
    ASSERT_TRUE (framesUntil ([&] { return face().shownState().statusWord == "On"; }, longWaitMs))
        << face().shownState().statusWord;
    EXPECT_EQ (readerTitle ("title"), "HALVERIN, On");

    // The DAW still lists Vox, no longer armed.
    LiveTrack vox;
    vox.name = "Vox";
    vox.index = 1;
    vox.id = "t1";
    vox.inputCategory = "external";
    vox.inputType = "Ext. In";
    vox.inputChannel = "1";
    LiveArmReport report;
    report.valid = 1;
    report.project = project;
    report.tracks = {vox};
    daw->armReport (report);
    ASSERT_TRUE (framesUntil ([&] { return face().shownState().statusWord != "On"; }, longWaitMs));
    ASSERT_FALSE (face().shownState().noticeShown) << face().shownState().notice.text;
    EXPECT_EQ (face().shownState().statusWord, "Ready");
    EXPECT_EQ (readerTitle ("title"), "HALVERIN, Ready");

    // The word's ink ends where "Ready" ends, 14 px right of the dot's left edge, not where
    // "Not playing" would.
    const auto image = grab ("20-ready-after-the-disarm");
    ASSERT_TRUE (image.isValid());
    const auto background = image.getPixelAt (6, 60);
    const auto dotX = 19.0f + std::ceil (ui::textWidth (ui::themeFontByWeight (15.0f, 600, 0.04f), "HALVERIN")) + 23.0f;
    int last = -1;
    for (int x = (int)dotX; x < face().getWidth() - 155; ++x)
        for (int y = 17; y < 34; ++y)
            if (distance (image.getPixelAt (x, y), background) > 60)
                last = x;
    const auto endOf = [&] (const juce::String& word)
    { return dotX + 14.0f + ui::measuredWidth (ui::faceFont (12.0f, 600), word); };
    EXPECT_LT (std::abs ((float)last - endOf ("Ready")), 3.0f)
        << last << " (Not playing ends at " << endOf ("Not playing") << ")";
}

// Preset with no preset to play: the program chooses nothing. The switch the click moved goes
// back to Track within its hold; Track clicked right after Preset shows at once.
TEST_F (InputClipOnScreen, TheSourceSwitchLetsGoOfAnUnansweredPresetAndShowsTheLastClick)
{
    ASSERT_TRUE (armVox()) << follow->followPlan().message;
    controller->showWindow (true);
    ASSERT_TRUE (framesUntil ([&] { return controller->windowVisible() && face().isShowing(); }, longWaitMs));
    ASSERT_FALSE (face().zoneBounds ("source:2").isEmpty()) << "no source switch";
    ASSERT_EQ (face().shownState().sourceKind, 0);
    const auto& c = face().faceColours();
    const auto inked = [&] (const juce::Image& image, const juce::String& key)
    {
        const auto box = face().zoneBounds (key).toNearestInt();
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += distance (image.getPixelAt (x, y), c.ink) < 30 ? 1 : 0;
        return count;
    };

    const auto preset = face().localPointToGlobal (face().zoneBounds ("source:2").getCentre().toInt());
    ASSERT_TRUE (
        test::runTool ({"xdotool", "mousemove", juce::String (preset.x), juce::String (preset.y), "click", "1"}));
    ASSERT_TRUE (framesUntil ([&] { return face().pendingSourcePick() == 2; }, 10000)) << "the click took no effect";
    auto image = grab ("10-preset-picked");
    EXPECT_GT (inked (image, "source:2"), inked (image, "source:0")) << "the switch shows the pick at once";

    ASSERT_TRUE (framesUntil ([&] { return face().pendingSourcePick() < 0; }, 10000)) << "the pick waits on";
    int settle = 0;
    framesUntil ([&] { return ++settle > 30; }); // the switch slides back
    image = grab ("11-pick-given-up");
    EXPECT_GT (inked (image, "source:0"), inked (image, "source:2")) << "the switch stays on Preset";
    EXPECT_EQ (session->settings().chainMode, ChainMode::track);

    // Preset, then Track at once: the switch shows the last click, not the pick still waiting.
    ASSERT_TRUE (
        test::runTool ({"xdotool", "mousemove", juce::String (preset.x), juce::String (preset.y), "click", "1"}));
    ASSERT_TRUE (framesUntil ([&] { return face().pendingSourcePick() == 2; }, 10000)) << "the click took no effect";
    const auto track = face().localPointToGlobal (face().zoneBounds ("source:0").getCentre().toInt());
    ASSERT_TRUE (
        test::runTool ({"xdotool", "mousemove", juce::String (track.x), juce::String (track.y), "click", "1"}));
    // Within a second and a half of frames, half the hold the pick would wait.
    int frameCount = 0;
    framesUntil ([&] { return ++frameCount > 90 || (face().pendingSourcePick() < 0 && face().tween (0).to == 0.0f); });
    EXPECT_LT (face().pendingSourcePick(), 0) << "Track waits behind Preset";
    settle = 0;
    framesUntil ([&] { return ++settle > 30; });
    image = grab ("12-track-again");
    EXPECT_GT (inked (image, "source:0"), inked (image, "source:2")) << "the switch shows Preset after Track";
}

// The same unanswered Preset, clicked while the keys' ring stands on the switch: the ring goes with
// the switch and back with it, and Tab then goes on to the rows under it, not to the window's first
// button.
TEST_F (InputClipOnScreen, TheKeysRingGoesBackWithTheSourceSwitchAndTabGoesOnToTheRows)
{
    ASSERT_TRUE (armVox()) << follow->followPlan().message;
    controller->showWindow (true);
    ASSERT_TRUE (framesUntil ([&] { return controller->windowVisible() && face().isShowing(); }, longWaitMs));
    ASSERT_FALSE (face().zoneBounds ("source:2").isEmpty()) << "no source switch";
    ASSERT_EQ (face().shownState().sourceKind, 0);

    // Tab as the window hands it to the face: from the switch to what stands under it.
    const auto tab = [&]
    {
        EXPECT_TRUE (face().keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
        return face().currentZoneKey();
    };
    ASSERT_TRUE (face().focusZoneNamed ("source:0"));
    const auto underSwitch = tab();
    ASSERT_NE (underSwitch, "settings");

    ASSERT_TRUE (face().focusZoneNamed ("source:0"));
    const auto preset = face().localPointToGlobal (face().zoneBounds ("source:2").getCentre().toInt());
    ASSERT_TRUE (
        test::runTool ({"xdotool", "mousemove", juce::String (preset.x), juce::String (preset.y), "click", "1"}));
    ASSERT_TRUE (framesUntil ([&] { return face().pendingSourcePick() == 2; }, 10000)) << "the click took no effect";
    EXPECT_EQ (face().currentZoneKey(), "source:2") << "the ring stays on Track";
    ASSERT_TRUE (framesUntil ([&] { return face().pendingSourcePick() < 0; }, 10000)) << "the pick waits on";
    EXPECT_EQ (session->settings().chainMode, ChainMode::track);
    EXPECT_EQ (face().currentZoneKey(), "source:0") << "the ring stays on Preset";

    EXPECT_EQ (tab(), underSwitch);
}

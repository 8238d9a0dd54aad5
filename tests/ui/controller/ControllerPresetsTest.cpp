// The end of a preset edit that leaving a page leaves pending: a moment later while the page
// slides away, and never once the presets' owner is gone.

#include "ui/controller/ControllerPresets.h"

#include "session/TolvenSession.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/UndoOffer.h"
#include "ui/face/TolvenFace.h"
#include "ui/motion/Tween.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace quorlin::tolven::ui
{
namespace
{
    /** The presets over a real session, their face on the display so that a page slides, and
        the delayed calls they ask for kept for the case to run. */
    struct ControllerPresetsTest : ::testing::Test
    {
        test::TemporaryHome home;
        std::unique_ptr<TolvenSession> session;
        ControllerSetup setup;
        std::unique_ptr<ControllerPopups> popups;
        std::unique_ptr<UndoOffer> undo;
        std::unique_ptr<TolvenFace> face;
        std::unique_ptr<ControllerPresets> presets;
        std::vector<std::pair<double, std::function<void()>>> delayed;
        int editorStores = 0;
        bool motionWasReduced = false;

        void SetUp() override
        {
            if (std::getenv ("DISPLAY") == nullptr)
                GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

            TolvenSession::Setup sessionSetup;
            sessionSetup.dataFolder = home.dataFolder();
            session = std::make_unique<TolvenSession> (std::move (sessionSetup));
            popups = std::make_unique<ControllerPopups> (ControllerPopups::Context{
                setup, [] (bool) -> TolvenFace* { return nullptr; },
                [] (bool) -> quorlin::platform::TolvenWindowHost* { return nullptr; },
                []() -> ControllerWindow* { return nullptr; }, [] {}, [] { return juce::Colour(); },
                [] (juce::Point<int>) {}});
            undo = std::make_unique<UndoOffer> (UndoOffer::Context{*session, [] (const juce::String&) {},
                                                                    [] { return false; }, [] { return juce::String(); },
                                                                    [] (double, std::function<void()>) {}, [] {}});
            face = std::make_unique<TolvenFace>();
            face->setSize (404, 760);
            face->addToDesktop (0);
            face->setVisible (true);
            motionWasReduced = std::exchange (motion::reducedMotion, false);

            presets = std::make_unique<ControllerPresets> (ControllerPresets::Context{
                *session, *popups, *undo, [this]() -> TolvenFace& { return *face; }, [] { return 0; },
                [] { return juce::String(); }, [] {}, [] (const juce::String&) {},
                []() -> const LaneFacts* { return nullptr; }, [] (const TrackRef&, size_t) {},
                [] (const std::shared_ptr<MonitorSlot>&, const juce::String&) {}, [this] { ++editorStores; },
                [] (const juce::String&, juce::Point<int>) {}, [] (const juce::String&) {},
                [] { return juce::String ("Live"); }, [] { return juce::Point<int>(); },
                [this] (double delayMs, std::function<void()> function)
                { delayed.emplace_back (delayMs, std::move (function)); },
                [] {}, [this] { return face->pageCrossFades(); }});
        }

        void TearDown() override
        {
            presets.reset();
            if (face != nullptr)
            {
                face->removeFromDesktop();
                motion::reducedMotion = motionWasReduced;
            }
            face.reset();
            undo.reset();
            popups.reset();
            session.reset();
        }

        /** A page left: its edit's end pending, then asked for while the page slides away. */
        void leavePage()
        {
            presets->pendEditEnd();
            presets->endPresetEditSoon();
        }
    };
} // namespace

// Left while the page slides, the edit ends 40 ms later; the presets gone within those 40 ms,
// the late call touches nothing of them.
TEST_F (ControllerPresetsTest, TheDelayedEndOfAnEditDoesNothingOnceThePresetsAreGone)
{
    ASSERT_TRUE (face->isShowing());
    leavePage();
    ASSERT_EQ (delayed.size(), 1u) << "the end waits while the page slides";
    EXPECT_EQ (delayed[0].first, 40.0);
    EXPECT_EQ (editorStores, 0);
    delayed[0].second();
    EXPECT_EQ (editorStores, 1) << "the edit ends when its time comes";

    leavePage();
    ASSERT_EQ (delayed.size(), 2u);
    presets.reset();
    delayed[1].second();
    EXPECT_EQ (editorStores, 1) << "a late end of presets that are gone";
}

// Left while a page still slides, the edit waits for the slide: its end ends the edit, and the
// later call is only the slide's backstop.
TEST_F (ControllerPresetsTest, AnEditLeftWhileAPageSlidesEndsWithTheSlide)
{
    presets->wire (*face);
    face->setOnScreen (true);
    FacePage page;
    page.title = "Presets";
    page.identity = "presets";
    face->setPage (page);
    ASSERT_TRUE (face->pageCrossFades()) << "the page slides in";

    face->setPage (std::nullopt);
    leavePage();
    ASSERT_EQ (delayed.size(), 1u);
    EXPECT_EQ (delayed[0].first, 430.0);
    EXPECT_EQ (editorStores, 0);

    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !face->pageCrossFades(); }));
    EXPECT_EQ (editorStores, 1) << "the slide's end ends the edit";
    delayed[0].second();
    EXPECT_EQ (editorStores, 1) << "the backstop finds it ended";
}

} // namespace quorlin::tolven::ui

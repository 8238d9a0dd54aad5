/*
 * Drives the controller through the callbacks of its faces, as a user's presses, drags and picks
 * would, and checks the outcome in the window, the faces and the settings file. start() writes
 * that file, builds session, follower and controller in this order and shows the window, so each
 * test calls it first. Scale and colours change at once during a drag, but reach the file only
 * when the user lets go. The colour picker that follows the custom look is opened by a posted
 * call, so those tests run the message loop before they look for it.
 */
#include "ui/controller/TolvenController.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "ui/widgets/SetupPictures.h"
#include "ui/widgets/TolvenColourPicker.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** A controller on a real session and follower, its window on a fake host whose pointer the
    test moves, on a 1280 x 1024 screen of scale 1. */
struct ControllerFaceActionsTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    test::FakeWindowHost* host = nullptr;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void start()
    {
        home.dataFolder().createDirectory();
        // Written before the controller is made, so that it starts from this shape; the resize
        // numbers count on a face of 404 x 760.
        windowFile.replaceWithText ("{\"windowShape\": \"narrow\"}");
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.clock = [] { return 0.0; };
        setup.screenArea = [this] { return screen; };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost = test::fakeHostMaker (screen, host);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->showWindow (true);
        ASSERT_NE (host, nullptr);
        host->cursor = {600.0, 500.0};
    }

    void TearDown() override
    {
        // The controller was built on the follower and the session, and the follower on the
        // session, so they go in the opposite order.
        controller.reset();
        follow.reset();
        session.reset();
    }

    // -1 stands for no scale in the file, so a test can tell that nothing was saved yet.
    double savedScale() const
    {
        const auto saved = juce::JSON::parse (windowFile.loadFileAsString());
        return saved.hasProperty ("scale") ? (double)saved["scale"] : -1.0;
    }
};
} // namespace

TEST_F (ControllerFaceActionsTest, TheResizeGripScalesTheWindowByThePointerAndSavesWhenLetGo)
{
    start();
    auto& face = controller->windowFace();
    const auto& window = controller->mainWindow();
    ASSERT_EQ (face.modeWidth(), 404);
    ASSERT_EQ (face.modeHeight(), 760);

    // Each case goes on from the scale the one before left: 1.0 + 40.4 / 404 = 1.1, then 1.1 - 76
    // / 760 = 1.0, then 1.0 - 80.8 / 404 = 0.8. The 300 in the first two lies across the grip's
    // direction and must count for nothing.
    struct Case
    {
        ui::ResizeEdge edge;
        double dx, dy, scale;
    };
    // Sideways by the face's width, downwards by its height; the grip's corner goes sideways.
    const Case cases[] = {{ui::ResizeEdge::right, 40.4, 300.0, 1.1},
                          {ui::ResizeEdge::bottom, 300.0, -76.0, 1.0},
                          {ui::ResizeEdge::corner, -80.8, 0.0, 0.8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.edge);
        const auto before = window.chosenScale();
        const auto savedBefore = savedScale();
        face.onResize (c.edge);
        // The path comes in two halves with a move after each, and the scale has to match the
        // whole path since the grip was taken: in the first case 20.2 / 404 is 0.05, and both
        // halves together 0.1.
        host->cursor += {c.dx / 2.0, c.dy / 2.0};
        face.onWindowMoved();
        host->cursor += {c.dx / 2.0, c.dy / 2.0};
        face.onWindowMoved();
        EXPECT_NEAR (window.chosenScale(), c.scale, 1e-9) << "from " << before;
        EXPECT_NEAR (host->bounds.getHeight(), 760.0 * c.scale, 1.0);
        EXPECT_EQ (savedScale(), savedBefore) << "saved only when let go";

        face.onResizeEnd();
        EXPECT_NEAR (savedScale(), c.scale, 1e-9);
    }

    // A move of less than half a step changes nothing, and a move without a grip held neither.
    face.onResize (ui::ResizeEdge::right);
    // 1 / 404 is about 0.0025, too little to leave 0.8.
    host->cursor += {1.0, 0.0};
    face.onWindowMoved();
    EXPECT_NEAR (window.chosenScale(), 0.8, 1e-9);
    face.onResizeEnd();
    // With the grip still held this would add about 0.5 to the scale.
    host->cursor += {200.0, 0.0};
    face.onWindowMoved();
    EXPECT_NEAR (window.chosenScale(), 0.8, 1e-9);
}

TEST_F (ControllerFaceActionsTest, TheDropDownsFaceHasTheWindowsSettingRows)
{
    start();
    controller->refresh();
    // Id and state go in one string, so the comparison below covers which rows show, their order
    // and their switches.
    const auto ids = [] (const ui::TolvenFace& f)
    {
        juce::StringArray out;
        for (const auto& row : f.shownSettings())
            out.add (juce::String (row.setting.id) + (row.on ? " on" : " off"));
        return out;
    };
    const auto window = ids (controller->windowFace());
    // Two empty lists would be equal too, so there must be rows to compare.
    ASSERT_FALSE (window.isEmpty());
    // The print line of its input tab reads its words from them.
    EXPECT_EQ (ids (controller->dropDownFace()), window);
}

TEST_F (ControllerFaceActionsTest, ARingColourPutsBothFacesOnItAndABackgroundDragSavesOnlyWhenLetGo)
{
    start();
    auto& face = controller->windowFace();
    const auto saved = [this] (const char* key)
    { return juce::JSON::parse (windowFile.loadFileAsString())[key].toString(); };

    // No anchor: the picker is made and takes the colour, though it isn't shown.
    face.onPickColour (ui::TolvenFace::ColourTarget::ownAccent, {});
    auto* picker = controller->look().colourPickerMade();
    ASSERT_NE (picker, nullptr);
    // The second argument tells that the user let go: with true the colour is saved, with false it
    // is only shown.
    picker->onColour (juce::Colour (0xff12ab9f), true);
    EXPECT_EQ (face.currentAccent(), ui::FaceAccent::custom);
    EXPECT_EQ (controller->dropDownFace().currentAccent(), ui::FaceAccent::custom);
    EXPECT_EQ (saved ("accent"), "custom");
    EXPECT_EQ (saved ("customAccent"), "#12AB9F");

    face.onPickColour (ui::TolvenFace::ColourTarget::background, {});
    // The whole text is kept, so a change to any setting during the drag would be noticed.
    const auto before = windowFile.loadFileAsString();
    // The picker made for the accent serves the background too; the last onPickColour decides
    // where its colour goes.
    picker->onColour (juce::Colour (0xff203040), false);
    EXPECT_EQ (face.faceColours().background, juce::Colour (0xff203040)) << "the face follows the drag";
    EXPECT_EQ (windowFile.loadFileAsString(), before) << "nothing saved while dragging";

    picker->onColour (juce::Colour (0xffa0b0c0), true);
    EXPECT_EQ (face.faceColours().background, juce::Colour (0xffa0b0c0));
    EXPECT_EQ (saved ("look"), "custom");
    EXPECT_EQ (saved ("background"), "#A0B0C0");

    // Dark drops the custom background again.
    controller->look().closeColourPicker();
    face.onAppearance (ui::Appearance::dark);
    EXPECT_EQ (saved ("look"), "dark");
    EXPECT_NE (face.faceColours().background, juce::Colour (0xffa0b0c0));
}

TEST_F (ControllerFaceActionsTest, AStepsPictureIsNumberedByItsPlaceInTheWindowsWalk)
{
    start();
    const auto steps = controller->windowFace().shownState().steps;
    ASSERT_GE (steps.size(), 2u) << "a new user's window shows the set-up walk";

    // The second step of the walk gets "Step 2. " before its text, or before its title when it has
    // no text. The made-up step has no place in the walk and no text, so its title stands alone.
    const struct
    {
        SetUpStep step;
        juce::String title;
    } cases[] = {
        {steps[1], "Step 2. " + (steps[1].text.isNotEmpty() ? steps[1].text : steps[1].title)},
        {[]
         {
             SetUpStep other;
             other.id = SetUpStep::Id::StartAtLogin;
             other.key = "not-in-the-walk";
             other.title = "A title only";
             return other;
         }(),
         "A title only"},
    };
    for (const auto& c : cases)
    {
        // Pressed on the drop-down's face, yet the number has to come from the window's walk.
        controller->dropDownFace().onStepPicture (c.step);
        auto* shown = controller->setupPictureWindow();
        ASSERT_NE (shown, nullptr);
        ASSERT_NE (shown->getContentComponent(), nullptr);
        EXPECT_EQ (shown->getContentComponent()->getTitle(), c.title);
    }
}

TEST_F (ControllerFaceActionsTest, TheCustomLookStartsFromTheFacesBackgroundAndOffersThePicker)
{
    start();
    auto& face = controller->windowFace();
    const auto background = face.faceColours().background;
    face.onCustomLook();

    const auto saved = juce::JSON::parse (windowFile.loadFileAsString());
    EXPECT_EQ (saved["look"].toString(), "custom");
    // toDisplayString (false) leaves the alpha out, so the expected value is # and six upper-case
    // digits.
    EXPECT_EQ (saved["background"].toString(), "#" + background.toDisplayString (false).toUpperCase());

    // No colour of the user's own yet: the picker comes next.
    EXPECT_EQ (controller->look().colourPickerMade(), nullptr);
    // The opening is only posted by onCustomLook, so the picker is there after the loop has run
    // and not before.
    test::runMessageLoopFor (40);
    EXPECT_NE (controller->look().colourPickerMade(), nullptr);
}

TEST_F (ControllerFaceActionsTest, ACustomLookPickerAskedForAfterThePageShutLeavesNoPickBehind)
{
    start();
    auto& face = controller->windowFace();
    // onSettings turns the page over: the first call opens it, the next shuts it, the third opens
    // it again.
    face.onSettings();
    ASSERT_TRUE (face.isSettingsOpen());
    face.onCustomLook();

    // The page shuts before the posted open runs: no picker shows, so nothing is being picked.
    face.onSettings();
    ASSERT_FALSE (face.isSettingsOpen());
    test::runMessageLoopFor (40);
    EXPECT_FALSE (controller->look().pickTarget().has_value());

    // Opened again to read the tip line, where a pick left behind would still be spoken of.
    face.onSettings();
    ASSERT_TRUE (face.isSettingsOpen());
    EXPECT_EQ (face.tipLineText(), "") << "the page still spoke of a pick with no picker";
}

// Live's "Show where" shows the control-surface picture under the step's sentence.
TEST_F (ControllerFaceActionsTest, ShowWhereShowsLivesControlSurfacePicture)
{
    start();
    controller->windowFace().onStepButton (SetUpStep::Id::LiveControlSurface, {});
    auto* shown = controller->setupPictureWindow();
    ASSERT_NE (shown, nullptr) << "a new user's walk has Live's control-surface step";
    auto* view = dynamic_cast<ui::TolvenSetupPictureView*> (shown->getContentComponent());
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->getCaption().contains ("control surface")) << view->getCaption();
    // The caption has to say it in words, without the hyphenated id.
    EXPECT_FALSE (view->getCaption().contains ("live-control-surface"));
    EXPECT_GT (view->getHeight(), 68 + 100) << "the picture is under the caption";
}

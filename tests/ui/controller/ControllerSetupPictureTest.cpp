#include "ui/controller/ControllerSetupPicture.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/TolvenController.h"
#include "ui/widgets/SetupPictures.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct ControllerSetupPictureTest : ::testing::Test
{
    test::TemporaryHome home;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
    }

    ui::TolvenController::Setup controllerSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        return setup;
    }
};
} // namespace

TEST_F (ControllerSetupPictureTest, TheSetUpPictureIsCentredAndCappedByTheDisplay)
{
    ui::TolvenController controller (*session, *follow, controllerSetup());
    ListRow row;
    row.kind = 8;
    row.number = 2;
    row.key = "live-control-surface-mac";
    row.value = "Open Live.";

    controller.showSetupPicture (row);
    auto* window = controller.setupPictureWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "HALVERIN set-up");
    EXPECT_TRUE (window->isVisible());

    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (
        juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt());
    ASSERT_NE (display, nullptr);
    const auto area = display->userArea;
    auto* content = window->getContentComponent();
    ASSERT_NE (content, nullptr);
    EXPECT_LE (content->getWidth(), area.getWidth() - 80 + 1);
    EXPECT_LE (content->getHeight(), area.getHeight() - 120 + 1);
    EXPECT_NEAR (window->getBounds().getCentreX(), area.getCentreX(), 2);

    // Another picture takes the first one's place; Escape in it closes it, a message later.
    controller.showSetupPicture (row);
    ASSERT_NE (controller.setupPictureWindow(), nullptr);
    auto* view = dynamic_cast<ui::TolvenSetupPictureView*> (controller.setupPictureWindow()->getContentComponent());
    ASSERT_NE (view, nullptr);
    EXPECT_TRUE (view->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (controller.setupPictureWindow(), nullptr);
    test::runMessageLoopFor (50);
    EXPECT_EQ (controller.setupPictureWindow(), nullptr);
}

TEST_F (ControllerSetupPictureTest, AStepOutsideTheWalkGoesUnnumberedAndATestsControllerShowsNone)
{
    std::vector<SetUpStep> walk (2);
    walk[0].id = SetUpStep::Id::StartAtLogin;
    walk[0].key = "first";
    walk[1].id = SetUpStep::Id::StartAtLogin;
    walk[1].key = "second";
    walk[1].title = "The second step";

    ui::ControllerSetupPicture picture ({true, [&walk]() -> const std::vector<SetUpStep>& { return walk; }});
    picture.showStep (walk[1]);
    ASSERT_NE (picture.window(), nullptr);
    EXPECT_EQ (picture.window()->getContentComponent()->getTitle(), "Step 2. The second step");

    auto outside = walk[1];
    outside.key = "not-in-the-walk";
    picture.showStep (outside);
    ASSERT_NE (picture.window(), nullptr);
    EXPECT_EQ (picture.window()->getContentComponent()->getTitle(), "The second step");
    picture.close();
    EXPECT_EQ (picture.window(), nullptr);

    ui::ControllerSetupPicture none ({false, [&walk]() -> const std::vector<SetUpStep>& { return walk; }});
    none.showStep (walk[1]);
    EXPECT_EQ (none.window(), nullptr);
}

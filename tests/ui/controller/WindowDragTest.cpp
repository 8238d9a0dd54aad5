#include "ui/controller/WindowDrag.h"

#include "ui/controller/ControllerWindow.h"

#include "tests/support/FakeWindowHost.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** The drags over a real main window on a fake host whose pointer the test moves, on a
    1280 x 1024 screen of scale 1, with the face inside it; saves are counted. */
struct WindowDragTest : ::testing::Test
{
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    test::FakeWindowHost* host = nullptr;
    ui::TolvenFace face;
    ui::ControllerWindow window{[this]
                                {
                                    ui::ControllerWindow::Hooks hooks;
                                    hooks.makeHost = test::fakeHostMaker (screen, host);
                                    hooks.screenArea = [this] { return screen; };
                                    hooks.displayScale = [] { return 1.0; };
                                    return hooks;
                                }()};
    int saves = 0, popupCloses = 0;
    ui::WindowDrag drag{{[this]() -> ui::ControllerWindow& { return window; },
                         [this]() -> ui::TolvenFace& { return face; }, [this] { ++saves; },
                         [this] { ++popupCloses; }}};

    void SetUp() override
    {
        window.setFace (&face);
        ASSERT_TRUE (window.show (false));
        ASSERT_NE (host, nullptr);
        host->cursor = {600.0, 500.0};
    }

    juce::Point<double> windowAt() const { return host->bounds.getPosition(); }
};

using Kind = ui::TolvenFace::WindowDrag;

TEST_F (WindowDragTest, TheWindowKeepsItsPlaceUnderThePointerUntilLetGo)
{
    const auto start = windowAt();

    // A move with no drag begun (the press landed elsewhere) leaves the window where it is.
    host->cursor += {50.0, 50.0};
    drag.dragWindow (Kind::move);
    EXPECT_EQ (windowAt(), start);

    drag.dragWindow (Kind::begin);
    host->cursor += {120.0, -40.0};
    drag.dragWindow (Kind::move);
    EXPECT_EQ (windowAt(), start + juce::Point<double> (120.0, -40.0));
    host->cursor += {-20.0, 30.0};
    drag.dragWindow (Kind::end);
    EXPECT_EQ (windowAt(), start + juce::Point<double> (100.0, -10.0)) << "the last move lands where it was let go";

    // Let go: the pointer moves on without the window.
    host->cursor += {200.0, 200.0};
    drag.dragWindow (Kind::move);
    EXPECT_EQ (windowAt(), start + juce::Point<double> (100.0, -10.0));
}

TEST_F (WindowDragTest, AHiddenWindowIsNotDragged)
{
    window.hide();
    const auto start = windowAt();
    drag.dragWindow (Kind::begin);
    host->cursor += {120.0, 80.0};
    drag.dragWindow (Kind::move);
    drag.dragWindow (Kind::end);
    EXPECT_EQ (windowAt(), start);
}

TEST_F (WindowDragTest, TheGripScalesByThePointersShareOfTheFaceAndSavesOnlyWhenLetGo)
{
    const double width = face.modeWidth(), height = face.modeHeight();
    ASSERT_GT (width, 0.0);
    ASSERT_GT (height, 0.0);
    ASSERT_DOUBLE_EQ (window.chosenScale(), 1.0);

    struct Case
    {
        ui::ResizeEdge edge;
        double dx, dy, scale; // the pointer's move as shares of the face's width and height
    };
    // Sideways by the face's width, downwards by its height; the corner goes sideways.
    const Case cases[] = {{ui::ResizeEdge::right, 0.1, 0.4, 1.1},
                          {ui::ResizeEdge::bottom, 0.5, -0.1, 1.0},
                          {ui::ResizeEdge::corner, -0.2, 0.0, 0.8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int)c.edge);
        const int savesBefore = saves;
        drag.beginScaleDrag ((int)c.edge);
        EXPECT_TRUE (window.scaleDragging());
        host->cursor += {c.dx * width, c.dy * height};
        EXPECT_EQ (drag.scaleDragTo(), 0.0) << "it scaled the window";
        EXPECT_NEAR (window.chosenScale(), c.scale, 1e-9);
        EXPECT_NEAR (host->bounds.getHeight(), height * c.scale, 1.0);
        EXPECT_EQ (saves, savesBefore) << "nothing saved while the grip is held";
        // A pop-up that came while the grip was held would stand at the old size.
        EXPECT_EQ (popupCloses, 1) << "the pop-ups stayed through the scale's change";
        popupCloses = 0;

        drag.endScaleDrag();
        EXPECT_FALSE (window.scaleDragging());
        EXPECT_EQ (saves, savesBefore + 1);
    }

    // A move of less than half a hundredth keeps the scale and answers it.
    drag.beginScaleDrag ((int)ui::ResizeEdge::right);
    host->cursor += {0.002 * width, 0.0};
    EXPECT_NEAR (drag.scaleDragTo(), 0.8, 0.005);
    EXPECT_NEAR (window.chosenScale(), 0.8, 1e-9);
    EXPECT_EQ (popupCloses, 0) << "a scale that stays closes nothing";
    drag.endScaleDrag();

    // With no grip held a move scales nothing and a let-go saves nothing.
    const int savesBefore = saves;
    host->cursor += {0.3 * width, 0.0};
    EXPECT_NEAR (drag.scaleDragTo(), 0.8, 1e-9);
    EXPECT_NEAR (window.chosenScale(), 0.8, 1e-9);
    drag.endScaleDrag();
    EXPECT_EQ (saves, savesBefore);
}

TEST_F (WindowDragTest, WithAPageOpenTheWindowReachesTheScreensFootAndGoesBackOnceThePageIsShut)
{
    const double height = face.modeHeight();
    ASSERT_GT (height, 0.0);
    host->moveTo (100.0, 200.0);

    // Grown with the settings page open, it rises just far enough to end at the screen's foot,
    // without the margin the main page keeps there.
    face.setSettingsOpen (true);
    drag.beginScaleDrag ((int)ui::ResizeEdge::bottom);
    host->cursor += {0.0, 0.2 * height};
    drag.scaleDragTo();
    drag.endScaleDrag();
    ASSERT_NEAR (window.chosenScale(), 1.2, 1e-9);
    EXPECT_NEAR (windowAt().y, screen.getBottom() - host->bounds.getHeight(), 0.5);
    host->callbacks.onMoved(); // the host's report of that lift

    // The page shut, the next layout puts it back where it stood before the page moved it.
    face.setSettingsOpen (false);
    drag.beginScaleDrag ((int)ui::ResizeEdge::bottom);
    host->cursor -= {0.0, 0.2 * height};
    drag.scaleDragTo();
    drag.endScaleDrag();
    ASSERT_NEAR (window.chosenScale(), 1.0, 1e-9);
    EXPECT_EQ (windowAt(), juce::Point<double> (100.0, 200.0));

    // Lifted for a page and then moved by the user, it stays where the user put it.
    face.setSettingsOpen (true);
    window.setScale (1.2);
    ASSERT_NEAR (windowAt().y, screen.getBottom() - host->bounds.getHeight(), 0.5);
    drag.dragWindow (Kind::begin);
    host->cursor += {0.0, -50.0};
    drag.dragWindow (Kind::end);
    host->callbacks.onMoved();
    const auto put = windowAt();
    face.setSettingsOpen (false);
    window.setScale (1.0);
    EXPECT_EQ (windowAt(), put);

    // Without a page the foot keeps its margin of 8.
    host->moveTo (100.0, 300.0);
    window.setScale (1.2);
    EXPECT_NEAR (windowAt().y, screen.getBottom() - 8.0 - host->bounds.getHeight(), 0.5);
}
} // namespace

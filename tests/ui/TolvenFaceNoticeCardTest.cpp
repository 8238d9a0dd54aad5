/*
 * Checks the notice card at the foot of a face: where it stands, how it pushes the list up, how it
 * is painted, and how it folds, fades and is put away. It also covers the hint with its undo
 * button. Each test shows a state built on the same chain, fires zones by key as a click would,
 * and reads areas or pixels back.
 */
#include "tests/support/Canvas.h"
#include "tests/ui/FaceFixture.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    namespace zk = ui::zoneKind;

    struct NoticeFace : FaceFixture
    {
        // The chain state with a notice on it. Minor notices start as a one-line card, others
        // start full.
        FaceState withNotice (int id, bool minor = false)
        {
            auto state = faceStateFile ("chain.json");
            state.noticeShown = true;
            state.notice.id = id;
            state.notice.minor = minor;
            state.notice.title = "Your plug-in moved";
            state.notice.text = "The Compressor moved to a new folder. HALVERIN plays it from there.";
            return state;
        }
    };

    // Sums the differences of red, green and blue, from 0 to 765, leaving alpha out. Colours (10,
    // 20, 30) and (12, 19, 33) are 2 + 1 + 3 = 6 apart.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }
} // namespace

TEST_F (NoticeFace, TheListEndsWhereTheCardStarts)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_EQ (face->normalListBottom(), 650.0f);

    face->showState (withNotice (5, true)); // quiet: one line
    // The quiet card fills the strip below the list: 694 - 44 = 650, the same list bottom as with
    // no card at all.
    const auto compact = face->noticeCardArea();
    EXPECT_EQ (compact.getHeight(), 44.0f);
    EXPECT_EQ (compact.getBottom(), 694.0f);
    EXPECT_EQ (face->normalListBottom(), 650.0f);

    face->showState (withNotice (5)); // loud: full
    // The full card keeps its bottom at 694 and grows upwards, so the list has to end at the
    // card's top.
    const auto full = face->noticeCardArea();
    EXPECT_GT (full.getHeight(), 44.0f);
    EXPECT_EQ (full.getBottom(), 694.0f);
    EXPECT_EQ (face->normalListBottom(), full.getY());
    EXPECT_LE (face->metrics().listBottom, full.getY());
}

TEST_F (NoticeFace, TheCardsZonesStandOnTheCard)
{
    face->showState (withNotice (5, true));
    const auto area = face->noticeCardArea();
    ASSERT_TRUE (hasZone ("noticetitle"));
    EXPECT_TRUE (area.contains (zone ("noticetitle").bounds.getCentre()));

    // The title band folds and opens the card.
    fire ("noticetitle");
    EXPECT_GT (face->noticeCardArea().getHeight(), 44.0f);
}

TEST_F (NoticeFace, AToneOneCardIsTintedAndFramedInWarning)
{
    face->showState (withNotice (5));
    face->setSize (face->modeWidth(), face->modeHeight());
    Canvas canvas (face->getWidth(), face->getHeight());
    canvas.paintComponent (*face, 1.0f);
    const auto area = face->noticeCardArea().toNearestInt();
    const auto& c = face->faceColours();
    // The fill is the background moved 9 percent towards the warning colour: a channel of 20
    // against 220 would give 20 + 0.09 x 200 = 38.
    const auto fill = c.background.interpolatedWith (c.warning, 0.09f);
    // Samples a point 4 px in from the lower left corner for the fill, then the leftmost column at
    // mid-height for the frame. Small tolerances absorb rounding and edge smoothing.
    EXPECT_LT (distance (canvas.image.getPixelAt (area.getX() + 4, area.getBottom() - 4), fill), 6)
        << canvas.keep ("tone1-card");
    EXPECT_LT (distance (canvas.image.getPixelAt (area.getX(), area.getCentreY()), c.warning), 12)
        << canvas.keep ("tone1-card");
}

TEST_F (NoticeFace, PutAwayTwiceFadesTheCardOnce)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    face->setWide (true);
    face->showState (withNotice (5));
    // Lets the card's own appearance finish first, so a running tween after the click can only
    // come from putting it away.
    clock.advance (1000);
    ASSERT_FALSE (face->tween (4).isRunning());

    fire ("noticetitle");
    EXPECT_TRUE (face->isNoticePutAway());
    EXPECT_TRUE (face->tween (4).isRunning());
    clock.advance (1000);
    clock.advance (1000);
    EXPECT_FALSE (face->tween (4).isRunning());

    // It is already put away, so this must neither start the fade again nor add a second entry to
    // the list.
    face->setNoticePutAway (true);
    EXPECT_FALSE (face->tween (4).isRunning());
    EXPECT_EQ (face->putAwayList().list().size(), 1);

    fire ("noticetitle");
    EXPECT_FALSE (face->isNoticePutAway());
}

TEST_F (NoticeFace, AHintShowsWithItsUndoButton)
{
    face->showState (faceStateFile ("chain.json"));
    EXPECT_TRUE (face->hintArea().isEmpty());
    EXPECT_FALSE (hasZone ("undo"));

    face->announce ("Compressor removed.");
    const auto area = face->hintArea();
    ASSERT_FALSE (area.isEmpty());
    ASSERT_TRUE (hasZone ("undo"));
    EXPECT_EQ (zone ("undo").bounds.getRight(), area.getRight());
    // Clears what showing the state and the hint may have recorded, so the onUndo found below
    // comes from this click.
    controller.calls.clear();
    fire ("undo");
    EXPECT_TRUE (controller.calls.contains ("onUndo")) << controller.calls.joinIntoString (",");
}

TEST_F (NoticeFace, ThePutAwayZoneIsThirtyPixelsAroundTheCrossOnTheCard)
{
    auto state = withNotice (5);
    state.notice.canPutAway = true;
    face->showState (state);
    const auto card = face->noticeCardArea();
    ASSERT_TRUE (hasZone ("noticeclose"));
    const auto close = zone ("noticeclose");
    EXPECT_EQ (close.bounds.getWidth(), 30.0f);
    EXPECT_EQ (close.bounds.getHeight(), 30.0f);
    // With its centre 22 px in from the card's right edge and 15 px to each side, the zone ends 7
    // px inside the card.
    EXPECT_TRUE (card.contains (close.bounds));
    // The cross is drawn 20 px wide, 12 px in from the card's right edge.
    EXPECT_EQ (close.bounds.getCentreX(), card.getRight() - 22.0f);
    EXPECT_EQ (close.help, "Put this away.");
}

} // namespace quorlin::tolven::test

/*
 * Lays out the set-up walk from hand-made steps and checks the cards, the boxes inside them and
 * the zones that can be clicked. Most tests change a WalkCase's steps or plan, call layoutWalk
 * through it and look zones up by kind or by key. The scroll and the key go in by reference and
 * come back changed, so a test that lays out twice also checks what the walk remembers between
 * layouts. One test builds its step from the window's facts instead, and the last one paints the
 * walk and measures where the ink begins.
 */
#include "ui/facepieces/SetupWalk.h"

#include "tests/support/Canvas.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/SetUpWalk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
// Number, id and key all follow the one argument, so a step can be told from its neighbours. It
// has no picture, details or folder until a test adds them.
SetUpStep makeStep (int number, bool done, const juce::String& button = "Do it")
{
    SetUpStep step;
    step.id = (SetUpStep::Id)number;
    step.number = number;
    step.done = done;
    step.title = "Step title " + juce::String (number);
    step.text = "What this step asks of you, in a sentence or two that wraps over the column.";
    step.button = button;
    step.key = "key" + juce::String (number);
    return step;
}

/** A walk of `count` steps in the normal window, pictures 200 x 100 for every key. */
struct WalkCase
{
    std::vector<SetUpStep> steps;
    WalkPlan plan;

    explicit WalkCase (int count)
    {
        for (int i = 0; i < count; ++i)
            steps.push_back (makeStep (i, i == 0));
        // The plan points at this object's own vector. Tests can therefore edit steps after
        // construction and the next layout sees it, but a copied WalkCase would still have its
        // plan read the steps of the first one.
        plan.steps = &steps;
        plan.current = 1;
        plan.walkTop = 122.0f;
        plan.contentHeight = 759.0f;
        // Labels are worked out once, here: a test that changes a step's done flag later keeps the
        // old label.
        for (int i = 0; i < count; ++i)
            plan.labels.push_back (steps[(size_t)i].done ? "Done" : "Step " + juce::String (i + 1));
        // An empty key gives a null image, which stands for a step without a picture; other keys
        // give the same 2 to 1 picture, so heights follow from the width alone.
        plan.picture = [] (const juce::String& key)
        { return key.isEmpty() ? juce::Image() : juce::Image (juce::Image::RGB, 200, 100, true); };
    }

    // Both arguments are read and written. A key of -1 stands for no layout yet; passing the same
    // variables again lets the walk see that the step and the view are unchanged and leave the
    // scroll alone.
    WalkLayout layout (float& scroll, int& key) const { return layoutWalk (plan, 1.0f, 402.0f, scroll, key); }

    static juce::StringArray keys (const WalkLayout& walk)
    {
        juce::StringArray out;
        for (const auto& zone : walk.zones)
            out.add (zoneKey (zone, false));
        return out;
    }
};
} // namespace

TEST (Walk, EveryStepOnOnePageHasNoFooterNoReserveAndTheOneStepToggle)
{
    WalkCase c (3);
    c.plan.everyStep = true;
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);

    ASSERT_EQ (walk.cards.size(), 3u);
    EXPECT_EQ (walk.viewport.getBottom(), 759.0f) << "no 54 px kept for the footer";
    const auto keys = WalkCase::keys (walk);
    EXPECT_FALSE (keys.contains ("walkprevious"));
    EXPECT_FALSE (keys.contains ("walknext"));
    EXPECT_TRUE (keys.contains ("walkone"));
    EXPECT_FALSE (keys.contains ("walkall"));
    // Only the first card carries the toggle.
    EXPECT_FALSE (walk.cards[0].toggleBox.isEmpty());
    EXPECT_TRUE (walk.cards[1].toggleBox.isEmpty());
    EXPECT_TRUE (walk.cards[2].toggleBox.isEmpty());
}

TEST (Walk, OneStepAtATimeHasItsFooterByPlace)
{
    struct Row
    {
        int current;
        bool previous, next;
    };
    // The first step has nothing before it and the last nothing after it, so each end loses one
    // button; the middle one keeps both.
    for (const auto row : {Row{0, false, true}, Row{1, true, true}, Row{2, true, false}})
    {
        WalkCase c (3);
        c.plan.current = row.current;
        float scroll = 0.0f;
        int key = -1;
        const auto walk = c.layout (scroll, key);
        const auto keys = WalkCase::keys (walk);
        EXPECT_EQ (keys.contains ("walkprevious"), row.previous) << row.current;
        EXPECT_EQ (keys.contains ("walknext"), row.next) << row.current;
        EXPECT_EQ (walk.viewport.getBottom(), 759.0f - 54.0f);
        EXPECT_TRUE (keys.contains ("walkall")) << "the current card carries the toggle without a heading";
        for (const auto& zone : walk.zones)
        {
            if (zone.kind == zoneKind::walkNext || zone.kind == zoneKind::walkPrevious)
            {
                // The footer starts at 759 - 54 = 705 and its buttons 13 below that, at 718.
                EXPECT_EQ (zone.bounds.getY(), 759.0f - 54.0f + 13.0f);
            }
        }
    }
}

TEST (Walk, TheFoldedFormOpensTheCurrentCardAndFoldsTheOthersIntoDots)
{
    WalkCase c (4);
    c.plan.foldedForm = c.plan.heading = true;
    c.plan.current = 2;
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);

    ASSERT_EQ (walk.cards.size(), 4u);
    for (const auto& card : walk.cards)
        EXPECT_EQ (card.folded, card.step != 2) << card.step;
    // A folded card is 39 high whatever its step says, which the sums for the last card here and
    // for the scroll test below build on.
    EXPECT_EQ (walk.cards[0].height, 39.0f);
    EXPECT_FALSE (walk.cards[2].cardBox.isEmpty()) << "the open card of a walk with a heading is framed";
    // Its frame stands on the span of the rules between the cards, its words inside the frame.
    EXPECT_EQ (walk.cards[2].cardBox.getX(), c.plan.left);
    EXPECT_EQ (walk.cards[2].cardBox.getRight(), c.plan.right);
    EXPECT_GE (walk.cards[2].titleBox.getX(), c.plan.left + 10.0f);
    EXPECT_LE (walk.cards[2].titleBox.getRight(), c.plan.right - 10.0f);
    // The toggle goes under the last card, whose height grows by 46.
    EXPECT_FALSE (walk.cards[3].toggleBox.isEmpty());
    EXPECT_EQ (walk.cards[3].height, 39.0f + 46.0f);

    const auto keys = WalkCase::keys (walk);
    // Each folded card answers to a dot with its own index. The open one, 2, has its step button
    // instead, and a dot for it must not appear.
    for (const auto* k : {"walkdot:0", "walkdot:1", "walkdot:3", "stepbutton:2", "walkall", "walkprevious", "walknext"})
        EXPECT_TRUE (keys.contains (k)) << k;
    EXPECT_FALSE (keys.contains ("walkdot:2"));
    for (const auto& zone : walk.zones)
    {
        if (zone.kind != zoneKind::walkDot)
            continue;
        const auto label = zone.index == 0 ? juce::String ("Done") : "Step " + juce::String (zone.index + 1);
        EXPECT_EQ (zone.help, label + ". Click to see it.");
    }
}

TEST (Walk, StepTwosPicturesAreSixSevenAndEight)
{
    WalkCase c (3);
    auto& step = c.steps[2];
    step.picture = "first";
    step.buttonShowsPicture = true;
    step.details = {{"One part.", "second"}, {"Another part.", "third"}};
    c.plan.current = 2;
    // Tall enough for all three pictures to lie in view: what falls below the viewport is cut or
    // gets no zone, and the indexes would then come up short.
    c.plan.contentHeight = 3000.0f;
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);

    std::vector<int> indexes;
    for (const auto& zone : walk.zones)
        if (zone.kind == zoneKind::stepPicture)
            indexes.push_back (zone.index);
    // The step's picture and those of its two details share one run of numbers, so a click on a
    // picture tells which of the three was meant.
    EXPECT_EQ (indexes, (std::vector<int>{6, 7, 8}));
    EXPECT_TRUE (walk.cards[0].buttonBox.isEmpty()) << "the button that shows the picture gives way to it";
    ASSERT_EQ (walk.cards[0].parts.size(), 2u);
    EXPECT_FALSE (walk.cards[0].parts[0].marker.isEmpty()) << "two parts or more get bullets";
    // Scaled to the column: 366 wide, 200 x 100 gives 183.
    EXPECT_EQ (walk.cards[0].pictureBox.getHeight(), 183.0f);
}

TEST (Walk, AHalfVisibleCardKeepsItsPictureAndLosesItsButton)
{
    WalkCase c (2);
    auto& step = c.steps[1];
    step.picture = "first";
    step.failed = true;
    step.folder = "/tmp/somewhere";
    c.plan.current = 1;
    // The footer takes 54, so the view ends at 366, which is 244 below the walk's top at 122. The
    // picture alone is 183 high, and with the words above it the button no longer fits.
    c.plan.contentHeight = 420.0f; // a short viewport
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);

    ASSERT_EQ (walk.cards.size(), 1u);
    const auto& card = walk.cards[0];
    ASSERT_FALSE (card.buttonBox.isEmpty());
    ASSERT_GT (card.buttonBox.getBottom(), walk.viewport.getBottom()) << "the case needs the button below the view";
    const auto keys = WalkCase::keys (walk);
    // A button whose lower edge is out of view gets no zone at all, and neither does the folder
    // beside it. The picture is treated otherwise: it keeps a zone cut off at the view's edge.
    EXPECT_FALSE (keys.contains ("stepbutton:1"));
    EXPECT_FALSE (keys.contains ("stepfolder:1"));
    ASSERT_TRUE (keys.contains ("steppicture:1"));
    for (const auto& zone : walk.zones)
    {
        if (zone.kind != zoneKind::stepPicture)
            continue;
        {
            EXPECT_EQ (zone.bounds.getBottom(), walk.viewport.getBottom()) << "only the picture's visible part";
            EXPECT_LT (zone.bounds.getHeight(), card.pictureBox.getHeight());
        }
    }
    EXPECT_GT (walk.maxScroll, 0.0f);
}

TEST (Walk, TheScrollStaysWhereTheUserPutItUntilTheViewportGrows)
{
    WalkCase c (12);
    c.plan.foldedForm = c.plan.heading = true;
    c.plan.current = 11; // the last card, below the view
    // Eleven folded cards of 39 take 429, while the view from 122 to 600 - 54 = 546 has 424. The
    // open twelfth card therefore starts below the view, and the first layout has to scroll.
    c.plan.contentHeight = 600.0f;
    float scroll = 0.0f;
    int key = -1;
    auto walk = c.layout (scroll, key);
    ASSERT_GT (walk.maxScroll, 0.0f);
    EXPECT_GT (scroll, 0.0f) << "the open card came into view";
    const auto& open = walk.cards[11];
    // The last card's height includes the 46 for the toggle under it. That part is taken off here,
    // since it is the step itself that has to come into view. The reference is read before walk is
    // assigned again.
    EXPECT_LE (open.top + open.height - 46.0f, walk.viewport.getBottom() + 46.0f);

    // The user scrolls back up: the same step and viewport leave it there.
    scroll = 0.0f;
    walk = c.layout (scroll, key);
    EXPECT_EQ (scroll, 0.0f);

    // A taller window: the open card is pulled into view once more.
    c.plan.contentHeight = 700.0f;
    walk = c.layout (scroll, key);
    EXPECT_GT (scroll, 0.0f);
    const auto after = scroll;
    scroll = 0.0f;
    walk = c.layout (scroll, key);
    EXPECT_EQ (scroll, 0.0f) << "once, not on every layout (it was " << after << ")";
}

TEST (Walk, ADoneStepHasNoPictureAndNoParts)
{
    WalkCase c (2);
    auto& step = c.steps[0];
    step.picture = "first";
    step.details = {{"One part.", "second"}};
    // Step 0 is the one the fixture marks as done. Its picture and its detail are filled in so
    // that their absence below comes from the done flag and not from empty data.
    c.plan.current = 0;
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);
    ASSERT_EQ (walk.cards.size(), 1u);
    EXPECT_TRUE (walk.cards[0].pictureBox.isEmpty());
    EXPECT_TRUE (walk.cards[0].parts.empty());
    EXPECT_TRUE (walk.nextPrimary) << "on a done step Next is the button to press";
}

TEST (Walk, AFolderSitsBesideTheButtonOrOnItsOwnLine)
{
    WalkCase c (2);
    c.steps[1].failed = true;
    c.steps[1].folder = "/tmp/a";
    c.plan.current = 1;
    float scroll = 0.0f;
    int key = -1;
    auto walk = c.layout (scroll, key);
    // Refers into walk, so it holds only until the next layout is assigned; the checks after that
    // index walk.cards afresh.
    const auto& card = walk.cards[0];
    EXPECT_EQ (card.folderBox.getY(), card.buttonBox.getY());
    EXPECT_EQ (card.folderBox.getX(), card.buttonBox.getRight() + 8.0f);

    // Without a button the folder has nothing to stand beside, yet it must still be shown.
    c.steps[1].button = {};
    walk = c.layout (scroll, key);
    EXPECT_TRUE (walk.cards[0].buttonBox.isEmpty());
    EXPECT_FALSE (walk.cards[0].folderBox.isEmpty());
    EXPECT_EQ (walk.zones.front().help, "Every step on one page, to read them all at once.");
    // Starts false, so a missing folder zone fails the check just as a wrong help text does.
    bool folder = false;
    for (const auto& zone : walk.zones)
        if (zone.kind == zoneKind::stepFolder)
            folder = zone.help == "Opens the folder in File Explorer.";
    EXPECT_TRUE (folder);
}

// FL Studio answers through its earlier script and the new one couldn't be copied: the walk's
// install step tells the failure with the folder to look in. Once the link answers, the walk
// counts the step done and the failure goes, and with it the folder's button.
TEST (Walk, OnlyAStepThatReportsAFailureOffersItsFolder)
{
    DawPageFacts page;
    page.dawId = "fl-studio";
    page.usesOwnScript = true;
    page.scriptState = 1;
    page.scriptCopyFailed = true;
    page.copyFailedFolderLabel = "Documents/Image-Line/FL Studio/Settings/Hardware";
    page.copyFailedFolderPath = "/home/someone/Documents/Image-Line/FL Studio/Settings/Hardware";

    TolvenWindowFacts f;
    f.dawId = "fl-studio";
    f.dawName = "FL Studio";
    f.isLive = false;
    f.hasControllerLink = true;
    f.interfaceName = "Scarlett 2i2";
    // Worked out once, before the loop: the failed copy stays in the facts on both passes, and the
    // link state is the one thing that changes.
    f.dawPageSteps = dawPageSteps (page);

    for (const auto linkState : {0, 2})
    {
        SCOPED_TRACE (linkState);
        f.linkState = linkState;
        std::vector<SetUpStep> steps;
        // Keeps the install step alone, so the walk has a single card and current 0 is sure to be
        // it, wherever the step stands in the full list.
        for (const auto& step : setUpSteps (f))
            if (step.key == "install")
                steps.push_back (step);
        ASSERT_EQ (steps.size(), 1u);
        // The folder path is still there when the step is done. It is the layout that leaves the
        // button out, which the last two checks show.
        ASSERT_EQ (steps[0].folder, page.copyFailedFolderPath) << "the step keeps the folder either way";
        ASSERT_EQ (steps[0].done, linkState == 2);

        WalkPlan plan;
        plan.steps = &steps;
        plan.current = 0;
        plan.walkTop = 122.0f;
        plan.contentHeight = 759.0f;
        plan.labels = {steps[0].done ? "Done" : "Step 1"};
        float scroll = 0.0f;
        int key = -1;
        const auto walk = layoutWalk (plan, 1.0f, 402.0f, scroll, key);
        ASSERT_EQ (walk.cards.size(), 1u);
        EXPECT_EQ (walk.cards[0].folderBox.isEmpty(), linkState == 2);
        EXPECT_EQ (WalkCase::keys (walk).contains ("stepfolder:0"), linkState != 2);
    }
}

TEST (Walk, OneCardAtATimeHasADotPerStepInTheFooterAndItsCounterBesideTheToggle)
{
    WalkCase c (4);
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);
    std::vector<FaceZone> dots;
    for (const auto& zone : walk.zones)
        if (zone.kind == zoneKind::walkDot)
            dots.push_back (zone);
    ASSERT_EQ (dots.size(), 4u);
    for (size_t i = 0; i < dots.size(); ++i)
    {
        EXPECT_EQ (dots[i].index, (int)i);
        EXPECT_EQ (dots[i].bounds.getY(), 759.0f - 54.0f + 13.0f) << "at or below the footer's rule";
        if (i > 0)
        {
            // Neighbouring dots may touch or overlap by less than half a point through rounding,
            // but must stay in order from left to right.
            EXPECT_GT (dots[i].bounds.getX(), dots[i - 1].bounds.getRight() - 0.5f);
        }
    }
    EXPECT_EQ (dots[0].help, "Done. Click to see it.");
    EXPECT_EQ (dots[2].help, "Step 3. Click to see it.");
    // The left edge of the first dot plus the right edge of the last is twice the centre of the
    // row: 19 + 385 = 404, a centre of 202. A tolerance of 1 on the sum is half a point on the
    // centre.
    EXPECT_NEAR (dots.front().bounds.getX() + dots.back().bounds.getRight(), 19.0f + 385.0f, 1.0f) << "centred";

    // The counter stands on the toggle's line, left of the toggle.
    ASSERT_EQ (walk.cards.size(), 1u);
    const auto& card = walk.cards[0];
    EXPECT_FALSE (card.headerBox.isEmpty());
    EXPECT_EQ (card.headerBox.getY(), card.toggleBox.getY());
    EXPECT_LT (card.headerBox.getRight(), card.toggleBox.getX());

    // The folded form's titles are its dots: none in its footer, and no key twice.
    c.plan.foldedForm = c.plan.heading = true;
    // Forgets the earlier layout, so the folded form is laid out as if shown for the first time.
    key = -1;
    const auto folded = c.layout (scroll, key);
    juce::StringArray keys;
    for (const auto& zone : folded.zones)
    {
        EXPECT_FALSE (keys.contains (zoneKey (zone, false))) << zoneKey (zone, false);
        keys.add (zoneKey (zone, false));
        if (zone.kind == zoneKind::walkDot)
        {
            // Above 705, where the footer begins: these dots belong to the cards' titles.
            EXPECT_LT (zone.bounds.getY(), 759.0f - 54.0f);
        }
    }
}

TEST (Walk, ManyStepsCloseTheirDotsUpAndTooManyShowNone)
{
    // Pairs of step count and dots expected. At 14 each step still has its dot; at 40 the row goes
    // altogether instead of showing a part of the steps.
    for (const auto& [count, dots] : {std::pair{10, 10}, std::pair{14, 14}, std::pair{40, 0}})
    {
        WalkCase c (count);
        float scroll = 0.0f;
        int key = -1;
        const auto walk = c.layout (scroll, key);
        int n = 0;
        for (const auto& zone : walk.zones)
            if (zone.kind == zoneKind::walkDot)
            {
                ++n;
                for (const auto& other : walk.zones)
                    if (other.kind == zoneKind::walkPrevious || other.kind == zoneKind::walkNext)
                    {
                        // The fixture's current step is 1, so Previous and Next are both there and
                        // the dots have to fit between them.
                        EXPECT_FALSE (other.bounds.intersects (zone.bounds)) << count;
                    }
            }
        EXPECT_EQ (n, dots) << count;
    }
}

TEST (Walk, ThePositionWordsStandUnderTheToggleOrAtTheTopOfTheFramedCard)
{
    WalkCase c (3);
    c.plan.positionText = "Done: Step title 0.";
    float scroll = 0.0f;
    int key = -1;
    const auto one = c.layout (scroll, key);
    ASSERT_FALSE (one.cards[0].introBox.isEmpty());
    // From top to bottom: the toggle, the position words, the step's title.
    EXPECT_GT (one.cards[0].introBox.getY(), one.cards[0].toggleBox.getBottom());
    EXPECT_GT (one.cards[0].titleBox.getY(), one.cards[0].introBox.getBottom());

    c.plan.foldedForm = c.plan.heading = true;
    key = -1;
    const auto folded = c.layout (scroll, key);
    // Counted so that the loop cannot pass with no framed card, or with two.
    int framed = 0;
    for (const auto& card : folded.cards)
        if (!card.cardBox.isEmpty())
        {
            ++framed;
            EXPECT_FALSE (card.introBox.isEmpty());
        }
        else
            EXPECT_TRUE (card.introBox.isEmpty());
    EXPECT_EQ (framed, 1);
}

// The position words start by their first letter's ink at the card's edge, as the step's own
// words under them do, and sit on a whole device row.
TEST (Walk, ThePositionWordsStartByTheirInkAtTheCardsEdge)
{
    WalkCase c (3);
    c.plan.positionText = "Done: Step title 0.";
    float scroll = 0.0f;
    int key = -1;
    const auto walk = c.layout (scroll, key);
    const auto intro = walk.cards[0].introBox;
    ASSERT_FALSE (intro.isEmpty());

    WalkPaint paint;
    // The paint holds pointers to the plan and the layout, so both have to live until canvas.paint
    // has returned.
    paint.plan = &c.plan;
    paint.layout = &walk;
    paint.colours = stockFaceColours (Appearance::dark);
    paint.normalWindow = false;
    constexpr float scale = 2.0f;
    // The layout's 402 by 759 at a scale of 2 comes to 804 by 1518, which this size holds.
    test::Canvas canvas (900, 1600);
    canvas.paint (scale, {},
                  [&] (juce::Graphics& g)
                  {
                      // Lets through the position words and little else, so the covered columns
                      // are theirs. The 8 on either side lets ink that starts left of the box be
                      // seen instead of cut; nothing is added above or below, where the toggle and
                      // the title are.
                      g.reduceClipRegion (intro.expanded (8.0f, 0.0f).getSmallestIntegerContainer());
                      drawSetupSteps (g, paint);
                  });
    // Columns are in device pixels: at a scale of 2 an edge at 19 would be column 38. A half point
    // too far right would give 39, which a scale of 1 could hide.
    const auto columns = canvas.coveredColumns();
    ASSERT_FALSE (columns.empty()) << canvas.keep ("intro");
    // The "D" stands half a point in from its advance: drawn by the advance, it began a device
    // pixel late.
    EXPECT_EQ (columns.front(), (int)std::floor (intro.getX() * scale)) << canvas.keep ("intro");
}

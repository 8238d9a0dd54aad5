/*
 * Checks the bar above an open page, and the Next button of a page's walk, in two ways: by
 * painting the face into an image and reading its pixels, and by looking up the zones with their
 * bounds and help. The tests first give the face its state or page and only then paint or look up
 * zones, since both are read from what the face holds at that moment. Flat ink and the rule are
 * matched exactly, while smoothed arrows are judged by the nearer of two colours. Most positions
 * are fixed pixels in a 404 by 760 image, so a change of layout must be followed here.
 */
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/FaceText.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
/** The face's paint of an open page's bar. */
struct PageHeaderFace : FaceFixture
{
    // Names pile up over repeated paints and are not cleared, so a name found here may come from
    // an earlier paint in the same test.
    juce::StringArray layers;

    juce::Image paint()
    {
        face->paintSpy = [this] (const char* name) { layers.add (name); };
        juce::Image image (juce::Image::ARGB, 404, 760, true);
        juce::Graphics g (image);
        face->paint (g);
        return image;
    }

    /** How many pixels of the box have the colour. */
    static int count (const juce::Image& image, juce::Rectangle<float> box, juce::Colour colour)
    {
        // The match is exact, alpha included, so smoothed edge pixels are not counted.
        int n = 0;
        const auto b = box.toNearestInt();
        for (int y = b.getY(); y < b.getBottom(); ++y)
            for (int x = b.getX(); x < b.getRight(); ++x)
                n += image.getPixelAt (x, y) == colour ? 1 : 0;
        return n;
    }

    // Sums the red, green and blue differences, from 0 for equal colours to 765 for black against
    // white; alpha plays no part.
    static int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    /** Whether the box's strongest pixel is nearer `colour` than `other` (the edges are smoothed). */
    static bool drawnIn (const juce::Image& image, juce::Rectangle<float> box, juce::Colour background,
                         juce::Colour colour, juce::Colour other)
    {
        // An empty box gives back the background itself, which must fail here, as the background
        // also has a nearer colour of the two.
        const auto found = strongest (image, box, background);
        return found != background && distance (found, colour) < distance (found, other);
    }

    /** The box's pixel that stands out most from the background. */
    static juce::Colour strongest (const juce::Image& image, juce::Rectangle<float> box, juce::Colour background)
    {
        // Starting from the background makes the first distance 0, so only a pixel that differs
        // from it can replace it.
        juce::Colour best = background;
        const auto r = box.toNearestInt();
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (distance (image.getPixelAt (x, y), background) > distance (best, background))
                    best = image.getPixelAt (x, y);
        return best;
    }

    static ui::FacePage pageAt (int index, int count)
    {
        ui::FacePage page;
        page.title = "Gate";
        // The index is part of the identity, so the pages at 0 and 2 count as different pages,
        // "Gate0" and "Gate2".
        page.identity = "Gate" + juce::String (index);
        page.pageIndex = index;
        page.pageCount = count;
        page.effect = ui::FacePage::Effect::ofChain;
        return page;
    }
};
} // namespace

TEST_F (PageHeaderFace, TheFirstPagesPreviousArrowIsGreyAndTheNextOneInk)
{
    face->showState (faceStateFile ("chain.json"));
    face->setPage (pageAt (0, 3));
    const auto image = paint();
    const auto& c = face->faceColours();
    EXPECT_TRUE (layers.contains ("pageHeader"));
    const juce::Rectangle<float> next (355, 59, 30, 30);
    const auto countWidth = std::ceil (ui::measuredWidth (ui::faceFont (14.0f, 400), "1 of 3"));
    // The count's text ends at 345, 10 px before the next arrow. Left of the text come another 10
    // px and the 30 px arrow, hence 40: a text 38 px wide puts the arrow at 345 - 38 - 40 = 267.
    const juce::Rectangle<float> previous (345 - countWidth - 40, 59, 30, 30);
    EXPECT_TRUE (drawnIn (image, previous, c.background, c.textTertiary, c.ink));
    EXPECT_TRUE (drawnIn (image, next, c.background, c.ink, c.textTertiary));
    // The rule under the bar.
    EXPECT_EQ (image.getPixelAt (200, 98), c.separator);
    EXPECT_GT (count (image, {19, 59, 80, 30}, c.ink), 0) << "the back button's words";

    // On the last page the next arrow is the grey one.
    face->setPage (pageAt (2, 3));
    const auto last = paint();
    EXPECT_TRUE (drawnIn (last, next, c.background, c.textTertiary, c.ink));
    EXPECT_TRUE (drawnIn (last, previous, c.background, c.ink, c.textTertiary));
}

TEST_F (PageHeaderFace, SettingsIsCentredInTheColumn)
{
    face->showState (faceStateFile ("chain.json"));
    face->setSettingsOpen (true);
    const auto image = paint();
    const auto& c = face->faceColours();
    // The title's ink, right of the back button, lies about the column's middle (202).
    int left = 404, right = 0;
    for (int y = 60; y < 90; ++y)
        for (int x = 120; x < 385; ++x)
            if (image.getPixelAt (x, y) == c.ink)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
    // With no ink found, left stays 404 and right 0, so this stops the test before a meaningless
    // middle is worked out.
    ASSERT_LT (left, right);
    // The searched columns, 120 to 384, have their own middle at 252, so a result near 202 comes
    // from the title and not from the search box.
    EXPECT_NEAR ((left + right) / 2.0, 202.0, 2.0);
}

namespace
{
ui::FacePage pluginPage (int index, int count, juce::String title = "Gate")
{
    ui::FacePage page;
    page.title = title;
    page.identity = title + juce::String (index);
    page.pageIndex = index;
    page.pageCount = count;
    page.effect = ui::FacePage::Effect::ofChain;
    return page;
}
} // namespace

TEST_F (FaceFixture, ZoneLayoutThePageHeadersPlugInCount)
{
    face->showState (faceStateFile ("chain.json"));
    face->setPage (pluginPage (1, 5, "A plug-in with a very long name indeed"));
    EXPECT_EQ (zone ("pageup").help, "The plug-in before. Plug-in 2 of 5.");
    EXPECT_EQ (zone ("pagedown").help, "The next plug-in. Plug-in 2 of 5.");
    EXPECT_EQ (zone ("pagedown").bounds, juce::Rectangle<float> (355, 59, 30, 30));
    // The arrows stand 8 px apart (317 + 30 = 347, then 355), which leaves no room for a count
    // between them; with this long title the help carries it instead.
    EXPECT_EQ (zone ("pageup").bounds, juce::Rectangle<float> (317, 59, 30, 30));

    // With the short title the help drops the count, and the arrow that leads nowhere has no zone
    // at all.
    face->setPage (pluginPage (0, 5));
    EXPECT_FALSE (hasZone ("pageup"));
    EXPECT_EQ (zone ("pagedown").help, "The next plug-in.");
    face->setPage (pluginPage (4, 5));
    EXPECT_FALSE (hasZone ("pagedown"));
    EXPECT_EQ (zone ("back").bounds.getY(), 59.0f);
}

// A page's walk makes its Next the button to press for a done step, but not while a row of the
// page asks for an answer (a failed copy's folder) nor once every step is done.
TEST_F (PageHeaderFace, ThePageWalksNextLeadsOnlyWhileNothingAsksAndSomeStepIsLeft)
{
    const auto walk = faceStateFile ("walk.json");
    ASSERT_GE (walk.steps.size(), 2u);
    ASSERT_TRUE (walk.steps[0].done);
    struct Case
    {
        const char* what;
        bool asks, allDone, leads;
    };
    const Case cases[] = {{"a done step", false, false, true},
                          {"a row that asks", true, false, false},
                          {"every step done", false, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ui::FacePage page;
        page.title = "Live";
        // A different identity for each case makes it a new page, not a refresh of the one before.
        page.identity = c.what;
        page.hasList = true;
        page.listId = "daw";
        page.walkSteps = walk.steps;
        page.walkStep = 0;
        if (c.allDone)
            for (auto& step : page.walkSteps)
                step.done = true;
        // The row is there in all three cases; only its text, set when the case asks, makes the
        // difference.
        ListRow folder;
        folder.kind = 9;
        folder.title = "Script folder";
        if (c.asks)
            folder.text = "The copy failed. Copy the script into this folder yourself.";
        page.rows = {folder};
        face->setPage (page);
        ASSERT_TRUE (hasZone ("walknext"));
        // Trimming 3 px from each side keeps the button's outline out of the count.
        const auto next = zone ("walknext").bounds.reduced (3.0f);
        const auto inked = count (paint(), next, face->faceColours().ink);
        // A filled button is mostly ink, an unfilled one has ink only in its words. For a trimmed
        // area of 94 by 24, 2256 px, leading needs more than 1128 inked and not leading fewer than
        // 564; a value between them fails either way.
        const auto area = (int)(next.getWidth() * next.getHeight());
        if (c.leads)
            EXPECT_GT (inked, area / 2) << "Next is not filled";
        else
            EXPECT_LT (inked, area / 4) << "Next is filled";
    }
}

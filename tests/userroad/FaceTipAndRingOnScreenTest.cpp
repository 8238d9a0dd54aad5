#include "tests/userroad/LiveRoadFixture.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/facepieces/WhyTexts.h"

#include <optional>

// The face's small print and its keyboard ring in the running program, on a display of the
// case's own with the fake Live: the tip line under the pointer at its own size and width, and
// a graph handle reached by Tab with its one focus ring. Grabs go to build/user-road/ as
// "t1-NN-step.png".

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;

namespace
{
/** The tip's lines as the screen shows them: the drawn pixels of a band over the dark face,
    gathered into lines `pitch` rows apart from the first drawn row; each line's first and last
    drawn row and column. */
struct InkLine
{
    int top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
};

std::vector<InkLine> inkLines (const Grab& grab, juce::Rectangle<int> band, int pitch)
{
    std::vector<InkLine> lines;
    int first = -1;
    for (int y = band.getY(); y < band.getBottom(); ++y)
        for (int x = band.getX(); x < band.getRight(); ++x)
        {
            if (near (grab.at ((float)x, (float)y), juce::Colour (0xff060606), 40))
                continue;
            first = first < 0 ? y : first;
            // A line's ink, from its ascenders to its descenders, is one row short of the pitch.
            const auto k = (size_t)juce::jmax (0, (y - first + 1) / pitch);
            if (lines.size() <= k)
                lines.resize (k + 1);
            auto& line = lines[k];
            line.top = juce::jmin (line.top, y);
            line.bottom = juce::jmax (line.bottom, y);
            line.left = juce::jmin (line.left, x);
            line.right = juce::jmax (line.right, x);
        }
    return lines;
}

struct FaceTipAndRing : LiveRoad
{
};
} // namespace

// The pointer over the close button puts its help on the tip line in the tip's small type:
// its lines stand 16 px apart, each no taller than 12 px type, and no last word stands alone.
TEST_F (FaceTipAndRing, TheTipLineShowsTheHoveredHelpAtItsOwnSize)
{
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    // At rest the tip line says how late the sound is, on one line.
    window.hover ({200, 560});
    const auto hint = ui::faceRingMetrics ({false, false, false}).hint.getSmallestIntegerContainer();
    const auto still =
        grabWhen (window, "t1-01-no-tip", [&] (const Grab& g) { return inkLines (g, hint, 16).size() == 1; });

    // The close button's help takes two lines of the tip.
    window.hover ({370, 25});
    const auto tipped =
        grabWhen (window, "t1-02-close-tip", [&] (const Grab& g) { return inkLines (g, hint, 16).size() == 2; });
    const auto lines = inkLines (tipped, hint, 16);
    ASSERT_EQ (lines.size(), 2u) << "the tip's lines on the screen";
    // Laid here as the face lays its tip: 12 px type in its balanced width.
    const auto laid = ui::hintLayout ("Close the window. HALVERIN keeps following your DAW. To quit, press Ctrl+Q, or "
                                      "Quit HALVERIN in Settings.",
                                      juce::Colours::white, (float)hint.getWidth());
    ASSERT_EQ (laid.getNumLines(), 2);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // 12 px type: its ink from the ascenders to the descenders spans 9 rows (14 px type 10).
        EXPECT_LE (lines[i].bottom - lines[i].top + 1, 9)
            << "line " << i << " (rows " << lines[i].top << " to " << lines[i].bottom << ") is set larger than 12 px";
        EXPECT_NEAR ((double)(lines[i].right - lines[i].left + 1),
                     (double)laid.getLine ((int)i).getLineBoundsX().getLength(), 4.0)
            << "line " << i << " is not the tip's line at 12 px";
    }
    // Both lines reach down to descenders ("following", "Settings"): their feet are a pitch apart.
    EXPECT_NEAR (lines[1].bottom - lines[0].bottom, 16, 1)
        << "the tip's lines are not 16 px apart: rows " << lines[0].top << "-" << lines[0].bottom << " and "
        << lines[1].top << "-" << lines[1].bottom;
    // Its last line keeps company: wider than a lone last word would be.
    EXPECT_GT (lines.back().right - lines.back().left + 1, 60) << "a last word stands alone";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

namespace
{
/** The second list row of the plug-ins tab: the Live device after Test Gain, its name from x 57. */
const juce::Rectangle<float> secondRowName (57, 432.0f + 1.0f + 39.0f / 2.0f - 10.0f, 160, 20);

/** A square of white pixels with its top left here, `side` pixels across. */
bool whiteSquare (const Grab& grab, int left, int top, int side)
{
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            if (!near (grab.at ((float)x, (float)y), juce::Colours::white, 40))
                return false;
    return true;
}

} // namespace

// Live's Utility plays as the own utility: the keys on its page reach a handle of its graph, which
// grows and gets one focus ring, 2 px wide with a 2 px gap round the handle, and nothing drawn
// in that gap.
TEST_F (FaceTipAndRing, AGraphHandleReachedByTabHasOneFocusRing)
{
    auto run = startWithTheUtility();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    grabWhen (window, "t1-10-chain",
              [] (const Grab& g) { return g.pixelsNear (secondRowName, juce::Colours::white, 60) > 40; });
    const auto page = clickUntilShows (window, secondRowName.getCentre(), "t1-11-utility-page",
                                       [] (const Grab& g) { return graphFrame (g).has_value(); });
    const auto frame = graphFrame (page);
    ASSERT_TRUE (frame.has_value()) << "the row's click opened no page with a graph\n" << log();
    const juce::Rectangle<int> graph (20, frame->first + 1, 363, frame->second - frame->first - 1);
    window.hover ({200, 740});
    const auto rest = grabWhen (window, {}, [] (const Grab&) { return true; });

    // The handles at rest: white squares 10 px across on the graph, found by their insides (their
    // corners are rounded).
    std::vector<juce::Rectangle<int>> handles;
    for (int y = graph.getY(); y < graph.getBottom() - 10; ++y)
        for (int x = graph.getX(); x < graph.getRight() - 10; ++x)
        {
            if (!whiteSquare (rest, x, y, 8))
                continue;
            // The whole handle: the white pixels round the inside found.
            int left = x, top = y, right = x, bottom = y;
            for (int v = y - 3; v < y + 11; ++v)
                for (int u = x - 3; u < x + 11; ++u)
                    if (near (rest.at ((float)u, (float)v), juce::Colours::white, 40))
                    {
                        left = juce::jmin (left, u);
                        top = juce::jmin (top, v);
                        right = juce::jmax (right, u);
                        bottom = juce::jmax (bottom, v);
                    }
            const auto box = juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
            if (std::none_of (handles.begin(), handles.end(), [&] (const auto& h) { return h.intersects (box); }))
                handles.push_back (box);
        }
    ASSERT_FALSE (handles.empty()) << "no handle on the graph";

    // Shift+Tab walks back from the window's foot, through the page's rows, until a handle has
    // grown to 12 px and a ring stands round it. (Forward, the page's explainer comes first and
    // opens over the graph.)
    const auto focusedHandle = [&] (const Grab& g) -> std::optional<juce::Rectangle<int>>
    {
        for (const auto& h : handles)
            if (whiteSquare (g, h.getX(), h.getY(), 10))
                return h.expanded (1);
        return std::nullopt;
    };
    const auto ringShows = [&] (const Grab& g) { return focusedHandle (g).has_value(); };
    bool reached = false;
    for (int tab = 0; tab < 40 && !reached; ++tab)
    {
        ASSERT_TRUE (window.keys ({"shift+Tab"}));
        reached = ringShows (grabWhen (window, {}, ringShows, 400));
    }
    ASSERT_TRUE (reached) << "the keys never reached a handle of the graph";
    const auto focused = grabWhen (window, "t1-12-handle-focused", ringShows);
    const auto handle = focusedHandle (focused);
    ASSERT_TRUE (handle.has_value());

    // The page's ring: 2 px wide, 2 px off the 12 px handle. Nothing changes in that gap's outer
    // pixel, where a second ring hugging the handle would be drawn.
    int inGap = 0, onRing = 0;
    const auto ring = handle->expanded (4);
    for (int y = ring.getY(); y < ring.getBottom(); ++y)
        for (int x = ring.getX(); x < ring.getRight(); ++x)
        {
            const bool changed = !near (focused.at ((float)x, (float)y), rest.at ((float)x, (float)y), 40);
            const juce::Point<int> p (x, y);
            if (!handle->expanded (2).contains (p))
                onRing += changed ? 1 : 0;
            else if (!handle->expanded (1).contains (p))
                inGap += changed ? 1 : 0;
        }
    EXPECT_GT (onRing, 50) << "no ring round the handle";
    EXPECT_EQ (inGap, 0) << "a second ring hugs the handle";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

namespace
{
/** The preset stepper's two inner upright lines (after the left arrow, before the right one) on
    30 rows from `top`: the rows of each that are drawn, the fewer of the two. */
int stepperLines (const Grab& grab, float top)
{
    int fewest = 1 << 20;
    for (const float x : {49.0f, 355.0f})
    {
        int drawn = 0;
        for (float y = top + 1.0f; y < top + 29.0f; ++y)
            drawn += near (grab.at (x, y), juce::Colour (0xff060606), 24) ? 0 : 1;
        fewest = juce::jmin (fewest, drawn);
    }
    return fewest;
}

/** The narrow window's list tabs and the source switch's Preset segment. */
const juce::Point<float> sendsTab (302, 300), presetSegment (320, 357);
} // namespace

// With the Preset source chosen by the pointer, the plug-ins tab shows the preset's stepper under
// the source switch; the Sends tab, which has no switch, shows its rows there and no stepper.
TEST_F (FaceTipAndRing, TheSendsTabOfAPresetSourceShowsNoPresetStepper)
{
    ASSERT_NO_FATAL_FAILURE (saveQuietPreset());
    auto run = startWithTestGain();
    ASSERT_TRUE (run.window.id.isNotEmpty());
    const auto& window = run.window;
    const auto m = ui::faceMetrics ({false, false, false}, true, 0, 700.0f);
    const auto stepperTop = m.listTop + m.tabBand + m.sourceBand + 15.0f;
    const auto shown = clickUntilShows (window, presetSegment, "t1-20-preset-source",
                                        [&] (const Grab& g) { return stepperLines (g, stepperTop) >= 26; });
    ASSERT_GE (stepperLines (shown, stepperTop), 26) << "the Preset source shows no stepper\n" << log();

    // On the Sends tab the list starts under the tabs, where the stepper would now stand.
    const auto sends = ui::faceMetrics ({false, false, false}, true, 1, 700.0f);
    const auto sendsTop = sends.listTop + sends.tabBand + sends.sourceBand + 15.0f;
    const auto onSends = clickUntilShows (window, sendsTab, "t1-21-sends-tab-without-the-stepper",
                                          [&] (const Grab& g) {
                                              return differing (g, shown, {19, 330, 366, 100}) > 300;
                                          });
    EXPECT_LT (stepperLines (onSends, sendsTop), 20) << "the preset's stepper stands over the sends";
    EXPECT_LT (stepperLines (onSends, stepperTop), 20) << "the preset's stepper stays on the Sends tab";

    ASSERT_TRUE (window.keys ({"ctrl+q"}));
    EXPECT_EQ (run.program->waitForExit (60000), 0) << log();
}

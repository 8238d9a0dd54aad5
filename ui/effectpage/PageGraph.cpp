/*
 * Draws and works the graph of the effect page: the curves and their labels, the points and
 * handles a user drags, the readout beside them and the moving marker of a modulation effect.
 * rebuildGraph() turns the effect's state into an EQ curve or a graph with plots and handles, and
 * the geometry methods map between pixels and values on the same axes. A drag starts with
 * beginPointDrag() or beginHandleDrag(), takes its steps through dragBy() and ends with
 * clearHandleDrag() or dropHandleDrag(). Changes go out through page.setValue(), which may rebuild
 * the graph, end the drag or bring up another effect before it returns, so code that sets several
 * values copies what it needs and checks again between them.
 */
#include "ui/effectpage/PageGraph.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace quorlin::tolven::ui
{

using namespace effectpage;

// The timer's step first lets updateAnimation() decide whether the marker should still run. If
// that stopped the timer, nothing is painted.
TolvenEffectPage::PageGraph::PageGraph (Context c)
    : page (std::move (c)),
      animationTimer (
          [this]
          {
              updateAnimation();
              if (!animationTimer.isRunning())
                  return;
              // Only the marker moves: the strips it leaves and enters are painted.
              const auto now = playheadArea (animationSeconds());
              // The first step after a start paints the whole plot: a paint before it may have
              // left a marker where the new start's strips don't reach.
              if (now.isEmpty() || lastPlayheadArea.isEmpty())
              {
                  // The plot is grown by 2 px so that parts of a marker reaching past its edge are
                  // painted over too.
                  page.repaintArea (graphBounds().expanded (2.0f).getSmallestIntegerContainer());
                  lastPlayheadArea = now;
                  return;
              }
              if (!lastPlayheadArea.isEmpty())
                  page.repaintArea (lastPlayheadArea);
              // Both strips are needed: the old one wipes the marker from where it was, the new
              // one shows it where it is.
              page.repaintArea (now);
              lastPlayheadArea = now;
          })
{
}

//==============================================================================
// Animation

void TolvenEffectPage::PageGraph::stopAnimation()
{
    animationTimer.stop();
}

double TolvenEffectPage::PageGraph::animationSeconds() const
{
    return (juce::Time::getMillisecondCounterHiRes() - animationStart) / 1000.0;
}

// Runs the marker's timer just while it can be seen: a modulation effect on a chain page, in a
// window that isn't minimised and that overlaps the page on the screen. Calling it again while the
// timer runs leaves the start time alone, so the marker doesn't jump back.
void TolvenEffectPage::PageGraph::updateAnimation()
{
    bool onScreen = false;
    if (page.isChainPage() && effectiveKind (page.facts.standIn) == OwnEffectKind::modulation &&
        page.component.isShowing())
        if (auto* peer = page.component.getPeer())
        {
            const auto peerBounds = peer->getComponent().getScreenBounds();
            const auto own = page.component.getScreenBounds();
            onScreen = !peer->isMinimised() && !own.isEmpty() && !peerBounds.isEmpty() && own.intersects (peerBounds);
        }

    if (!onScreen)
    {
        animationTimer.stop();
        return;
    }
    if (!animationTimer.isRunning())
    {
        // An empty last area tells the timer's first step to paint the whole plot. It must be
        // cleared before the timer starts.
        lastPlayheadArea = {};
        animationStart = juce::Time::getMillisecondCounterHiRes();
        // A step each 33 ms, about 30 a second.
        animationTimer.start (33);
    }
}

// Counts how many of the vertical axis labels would have room if the graph were drawn in this box.
// It draws a trial graph and leaves the shown one untouched; only the first plot is counted.
int TolvenEffectPage::PageGraph::fittingYLabels (juce::Rectangle<float> box) const
{
    const auto built = drawEffectGraph (page.facts.standIn, page.facts.sampleRate, box, nullptr, true);
    if (built.plots.empty())
        return 0;
    const auto& plot = built.plots.front();
    const auto labelFont = page.font (11.0f, 400);
    const float h = std::ceil (labelFont.getAscent() + labelFont.getDescent());
    int count = 0;
    for (const auto& tick : plot.yTicks)
    {
        if (tick.label.isEmpty())
            continue;
        const auto& axis = plot.yAxis;
        // How far up the axis the tick lies, from 0 to 1, by the same rule as axisPixel(). On a
        // logarithmic axis from 20 to 20000, a tick at 200 lies a third of the way up. Bounds or
        // ticks that aren't positive fall back to the linear rule, as they have no logarithm.
        double t = axis.logarithmic && axis.min > 0.0 && tick.value > 0.0
                       ? std::log (tick.value / axis.min) / std::log (axis.max / axis.min)
                       : (tick.value - axis.min) / (axis.max - axis.min);
        const float tickY = plot.area.getBottom() - (float)t * plot.area.getHeight();
        const float w = std::ceil (textWidth (labelFont, tick.label));
        const float top = std::round (tickY - h / 2.0f);
        // A label counts when it stays 1 px inside the plot at top and bottom and fits the 36 px
        // left margin. With 6 px free on its right and 3 px on its left, it may be at most 27 px
        // wide.
        if (top >= plot.bounds.getY() + 1.0f && top + h <= plot.bounds.getBottom() - 1.0f &&
            plot.bounds.getX() + 36.0f - 6.0f - w >= plot.bounds.getX() + 3.0f)
            ++count;
    }
    return count;
}

// Starts from nothing each time, so pointers into the graph's handles are void after it. An effect
// with a graph kind of its own gets that graph, an EQ gets its curve, and others are left empty.
void TolvenEffectPage::PageGraph::rebuildGraph()
{
    eqCurve.clear();
    graph = {};
    placedLabels.clear();
    if (!page.isChainPage())
        return;
    if (graphKindOf (page.facts.standIn))
    {
        // While a handle is held, the graph keeps the time length it had when the drag began.
        // Otherwise the time axis could rescale under the pointer with each step.
        graph = drawEffectGraph (page.facts.standIn, page.facts.sampleRate, graphBounds(),
                                 holdsTimeLength ? &dragTimeLength : nullptr, false);
        placeLabels();
        return;
    }
    if (effectiveKind (page.facts.standIn) != OwnEffectKind::eq)
        return;
    const auto g = graphBounds();
    if (g.isEmpty())
        return;
    const float x0 = g.getX() + 36.0f;
    const float p = juce::jmax (0.0f, g.getWidth() - 36.0f);
    // Two points per pixel of width, and at least one step so that the division below is valid. A
    // curve 336 px wide gets 672 steps and so 673 points.
    const int n = juce::jmax (1, (int)std::ceil (2.0f * p));
    eqCurve.reserve ((size_t)n + 1);
    for (int i = 0; i <= n; ++i)
    {
        const float x = x0 + (float)i * p / (float)n;
        const double t = juce::jlimit (0.0, 1.0, (double)(x - x0) / juce::jmax (1.0, (double)p));
        // Equal steps across are equal ratios in frequency, from 20 Hz to 20 kHz; the middle is
        // about 632 Hz. It is the same mapping as frequencyForX(), so the curve and the points
        // line up.
        const double f = 20.0 * std::pow (1000.0, t);
        // The limit turns an infinitely deep notch into a finite number that can be drawn.
        const double gain =
            juce::jlimit (-1000.0, 1000.0, eqResponseDb (page.facts.standIn.eq, f, page.facts.sampleRate));
        // Half the height stands for 18 dB, as in yForGain(): in a plot 150 px high, +9 dB lies
        // 37.5 px above the middle.
        eqCurve.push_back ({x, g.getY() + g.getHeight() / 2.0f - (float)(gain / 18.0) * g.getHeight() / 2.0f});
    }
}

namespace
{
    // Places a value between start and start plus length. A negative length runs the axis upwards,
    // as the vertical one needs, since y grows downwards on the screen.
    float axisPixel (const GraphAxis& axis, double v, float start, float length)
    {
        const double t = axis.logarithmic && axis.min > 0.0 && v > 0.0
                             ? std::log (v / axis.min) / std::log (axis.max / axis.min)
                             : (v - axis.min) / (axis.max - axis.min);
        return start + (float)t * length;
    }

    // True when the box keeps at least about 2 px from the other one.
    bool clearOf (juce::Rectangle<float> box, juce::Rectangle<float> other)
    {
        return !box.intersects (other.expanded (2.0f));
    }
} // namespace

// Finds places for the axis names and curve labels, plot by plot. What is placed early wins,
// because later labels have to keep clear of it; a curve's label that finds no room is left out.
void TolvenEffectPage::PageGraph::placeLabels()
{
    placedLabels.clear();
    if (graph.plots.empty())
        return;
    const auto labelFont = page.font (11.0f, 400);
    const float h = std::ceil (labelFont.getAscent() + labelFont.getDescent());
    const auto frame = graphFrame();
    auto boxOf = [&] (const juce::String& text, float x, float y)
    { return juce::Rectangle<float> (x, y, std::ceil (textWidth (labelFont, text)), h); };

    for (size_t i = 0; i < graph.plots.size(); ++i)
    {
        const auto& plot = graph.plots[i];
        const auto& b = plot.bounds;
        // The boxes of the tick labels, worked out here as obstacles only. They aren't added to
        // the placed labels.
        std::vector<juce::Rectangle<float>> yLabels, xLabels;
        for (const auto& tick : plot.yTicks)
            if (tick.label.isNotEmpty())
            {
                // Starts at the bottom with a negative length, so larger values come out higher
                // up.
                const float y =
                    std::round (axisPixel (plot.yAxis, tick.value, plot.area.getBottom(), -plot.area.getHeight()));
                const float w = std::ceil (textWidth (labelFont, tick.label));
                yLabels.push_back ({b.getX() + 30.0f - w, y - h / 2.0f, w, h});
            }
        // The first plot uses the graph's frame. A later one gets its own bounds, 1 px larger
        // around and with 20 px more below, where its horizontal tick labels go.
        const auto frameBox = i == 0 ? frame : b.expanded (1.0f).withHeight (b.getHeight() + 2.0f + 20.0f);
        for (const auto& tick : plot.xTicks)
            if (tick.label.isNotEmpty())
            {
                const float x = std::round (axisPixel (plot.xAxis, tick.value, plot.area.getX(), plot.area.getWidth()));
                const float w = std::ceil (textWidth (labelFont, tick.label));
                xLabels.push_back ({x - w / 2.0f, frameBox.getBottom() - 7.0f - labelFont.getAscent(), w, h});
            }

        if (i == 0)
        {
            // The first plot's names stand outside the frame, the vertical one above its left end
            // and the horizontal one below its right end, so they need no test against the ticks.
            if (plot.yName.isNotEmpty())
                placedLabels.push_back ({plot.yName, boxOf (plot.yName, frame.getX(), frame.getY() - 4.0f - h)});
            if (plot.xName.isNotEmpty())
            {
                auto box = boxOf (plot.xName, 0.0f, frame.getBottom() + 4.0f);
                placedLabels.push_back ({plot.xName, box.withX (frame.getRight() - box.getWidth())});
            }
        }
        else
        {
            if (plot.yName.isNotEmpty())
            {
                auto box = boxOf (plot.yName, b.getX() + 4.0f, b.getY() + 2.0f);
                if (!yLabels.empty())
                {
                    // The name starts level with the topmost tick label, whichever place in the
                    // list that has.
                    float highest = yLabels.front().getY();
                    for (const auto& l : yLabels)
                        highest = juce::jmin (highest, l.getY());
                    box.setY (highest);
                }
                // A name too wide for the margin is left out. Otherwise it slides down 2 px at a
                // time until it is clear of the tick labels, and is left out if it reaches the
                // bottom first.
                if (box.getRight() <= plot.area.getX() - 4.0f)
                    for (; box.getBottom() <= b.getBottom(); box.translate (0.0f, 2.0f))
                        if (std::all_of (yLabels.begin(), yLabels.end(), [&] (auto& l) { return clearOf (box, l); }))
                        {
                            placedLabels.push_back ({plot.yName, box});
                            break;
                        }
            }
            if (plot.xName.isNotEmpty())
            {
                const auto box =
                    boxOf (plot.xName, frameBox.getX() + 4.0f, frameBox.getBottom() - 7.0f - labelFont.getAscent());
                // Dropped rather than moved when a tick label is in its way.
                if (std::all_of (xLabels.begin(), xLabels.end(), [&] (auto& l) { return !box.intersects (l); }))
                    placedLabels.push_back ({plot.xName, box});
            }
        }

        const auto inside = plot.area.expanded (4.0f);
        for (const auto& curve : plot.curves)
        {
            if (curve.label.isEmpty() || curve.points.empty())
                continue;
            const float w = std::ceil (textWidth (labelFont, curve.label));
            bool placed = false;
            // The curve's last point is tried before its first, with eight spots at each: right
            // then left, and above then below, near then far.
            for (const auto& p : {curve.points.back(), curve.points.front()})
            {
                for (float dx : {6.0f, -6.0f - w})
                    for (float dy : {-2.0f - h, -14.0f - h, 2.0f, 14.0f})
                    {
                        // The break further down leaves just the innermost loop, so this stops the
                        // search on the other side as well.
                        if (placed)
                            break;
                        const juce::Rectangle<float> box (p.x + dx, p.y + dy, w, h);
                        if (!inside.contains (box))
                            continue;
                        bool clear =
                            std::all_of (placedLabels.begin(), placedLabels.end(),
                                         [&] (const PlacedLabel& l) { return clearOf (box, l.box); }) &&
                            std::all_of (yLabels.begin(), yLabels.end(), [&] (auto& l) { return clearOf (box, l); });
                        // A line that passes right through a box must cross one of its diagonals,
                        // and one that ends inside is caught by its end point. The curve's own
                        // line counts too, so a label isn't written across it.
                        for (const auto& other : plot.curves)
                            for (size_t k = 1; clear && k < other.points.size(); ++k)
                                if (juce::Line<float> (other.points[k - 1], other.points[k])
                                        .intersects (juce::Line<float> (box.getTopLeft(), box.getBottomRight())) ||
                                    juce::Line<float> (other.points[k - 1], other.points[k])
                                        .intersects (juce::Line<float> (box.getTopRight(), box.getBottomLeft())) ||
                                    box.contains (other.points[k]))
                                    clear = false;
                        if (!clear)
                            continue;
                        placedLabels.push_back ({curve.label, box});
                        placed = true;
                        break;
                    }
                if (placed)
                    break;
            }
        }
    }
}

//==============================================================================
// Graph geometry

juce::Rectangle<float> TolvenEffectPage::PageGraph::graphFrame() const
{
    // The frame scrolls with the page. It starts 10 px plus graphNameWidth() below the top of the
    // graph's element, and graphHeight() is taken off its 176 px. Without a graph in the layout it
    // is empty.
    for (const auto& e : page.layout().laidOut())
        if (e.type == LaidElement::graph)
            return {18.0f, e.top - page.layout().scrollTop() + 10.0f + page.layout().graphNameWidth(),
                    page.pageWidth() - 36.0f, 176.0f - page.layout().graphHeight()};
    return {};
}

// The area the graph is drawn in, inside the frame, and the base for the pixel mappings below. It
// is empty when the layout has no graph or leaves no room for one.
juce::Rectangle<float> TolvenEffectPage::PageGraph::graphBounds() const
{
    for (const auto& e : page.layout().laidOut())
        if (e.type == LaidElement::graph)
        {
            const float w = page.pageWidth() - 36.0f;
            const float budget = 176.0f - page.layout().graphHeight();
            if (w <= 0.0f || budget <= 0.0f)
                return {};
            const float top = e.top - page.layout().scrollTop() + 10.0f + page.layout().graphNameWidth();
            // An EQ has a fixed height of 150 px. Other graphs take what is left: with
            // graphHeight() at 0, 176 less 2 for the frame and 20 below gives 154 px.
            if (page.isEqPage())
                return {19.0f, top + 6.0f, w - 2.0f, 150.0f};
            return {19.0f, top + 1.0f, juce::jmax (0.0f, w - 2.0f),
                    juce::jmax (0.0f, juce::jmax (0.0f, budget - 2.0f) - 20.0f)};
        }
    return {};
}

// A frequency's place on the EQ's logarithmic axis, to the right of the 36 px margin. The range
// spans a factor of 1000, so 200 Hz lies a third of the way along, and a frequency outside 20 Hz
// to 20 kHz sits at the nearer end.
float TolvenEffectPage::PageGraph::xForFrequency (double hz) const
{
    const auto g = graphBounds();
    const float w = juce::jmax (0.0f, g.getWidth() - 36.0f);
    const double f = juce::jlimit (20.0, 20000.0, hz);
    return g.getX() + 36.0f + w * (float)(std::log (f / 20.0) / std::log (1000.0));
}

// The inverse of xForFrequency(). A place left or right of the axis gives 20 Hz or 20 kHz, and the
// floor of 1 keeps a graph without width from dividing by zero.
double TolvenEffectPage::PageGraph::frequencyForX (float x) const
{
    const auto g = graphBounds();
    const float w = juce::jmax (0.0f, g.getWidth() - 36.0f);
    const double p = juce::jlimit (0.0, 1.0, (double)(x - (g.getX() + 36.0f)) / juce::jmax (1.0, (double)w));
    return 20.0 * std::pow (1000.0, p);
}

// Not limited: a gain beyond 18 dB either way lies outside the graph, and eqPoints() holds it to
// the edge itself.
float TolvenEffectPage::PageGraph::yForGain (double gain) const
{
    const auto g = graphBounds();
    return g.getY() + g.getHeight() / 2.0f - (float)(gain / 18.0) * g.getHeight() / 2.0f;
}

// The draggable points of an EQ, worked out afresh from the effect at each call. Bands that are
// off have none, so find a point by its index field, not by its position in the list.
std::vector<EqPoint> TolvenEffectPage::PageGraph::eqPoints() const
{
    std::vector<EqPoint> points;
    if (!page.isEqPage())
        return points;
    const auto g = graphBounds();
    const auto& eq = page.facts.standIn.eq;
    auto add = [&] (int index, double hz, double gain, juce::String label)
    {
        EqPoint p;
        p.index = index;
        // The point is kept inside the graph, so a band with an extreme gain can still be grabbed
        // at the edge.
        p.x = juce::jlimit (g.getX(), g.getRight(), xForFrequency (hz));
        p.y = juce::jlimit (g.getY(), g.getBottom(), yForGain (gain));
        p.label = std::move (label);
        points.push_back (p);
    };
    if (eq.eq3)
    {
        add (0, eq.lowfreq, eq.low, "L");
        // The middle band has no frequency of its own and sits halfway between the others on the
        // logarithmic axis: 200 and 5000 Hz put it at 1000 Hz. If the high frequency is below the
        // low one, it sits on the low one.
        add (1, std::sqrt ((double)eq.lowfreq * juce::jmax (eq.highfreq, eq.lowfreq)), eq.mid, "M");
        add (2, eq.highfreq, eq.high, "H");
        return points;
    }
    for (int i = 0; i < 8; ++i)
    {
        const auto& band = eq.bands[i];
        if (!band.on)
            continue;
        // The same three types as in bandHasGain(). Points of the other types lie on the 0 dB
        // line.
        const bool gain = band.type == 2 || band.type == 3 || band.type == 5;
        add (i, band.hz, gain ? band.gain : 0.0, juce::String (i + 1));
    }
    return points;
}

// Where the handle is shown, held inside its own plot. An unknown key gives a place far off the
// page, so that nothing lands on it.
juce::Point<float> TolvenEffectPage::PageGraph::handlePosition (const juce::String& handleKey) const
{
    const auto* handle = handleByKey (handleKey);
    if (handle == nullptr)
        return {-1000.0f, -1000.0f};
    const auto region = handle->plot >= 0 && handle->plot < (int)graph.plots.size()
                            ? graph.plots[(size_t)handle->plot].bounds
                            : graphBounds();
    return {juce::jlimit (region.getX(), region.getRight(), handle->x),
            juce::jlimit (region.getY(), region.getBottom(), handle->y)};
}

namespace
{
    // Whether the curve touches the box: first by its points, then by its segments, because two
    // neighbouring points may lie on opposite sides with none inside.
    bool curvePassesThrough (const std::vector<juce::Point<float>>& curve, juce::Rectangle<float> box)
    {
        for (const auto& p : curve)
            if (p.x >= box.getX() && p.x < box.getRight() && p.y >= box.getY() && p.y < box.getBottom())
                return true;
        const juce::Line<float> edges[4] = {{box.getTopLeft(), box.getTopRight()},
                                            {box.getTopRight(), box.getBottomRight()},
                                            {box.getBottomRight(), box.getBottomLeft()},
                                            {box.getBottomLeft(), box.getTopLeft()}};
        for (size_t i = 1; i < curve.size(); ++i)
        {
            const auto a = curve[i - 1], b = curve[i];
            // A segment wholly to the left or right can't touch the box, which spares most of the
            // edge tests.
            if (juce::jmax (a.x, b.x) < box.getX() || juce::jmin (a.x, b.x) > box.getRight())
                continue;
            const juce::Line<float> segment (a, b);
            for (const auto& edge : edges)
                if (segment.intersects (edge))
                    return true;
        }
        return false;
    }

    // Boxes that merely share an edge don't overlap, and an empty box overlaps nothing.
    bool boxesOverlap (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        return a.getWidth() > 0 && a.getHeight() > 0 && b.getWidth() > 0 && b.getHeight() > 0 &&
               a.getRight() > b.getX() && b.getRight() > a.getX() && a.getBottom() > b.getY() &&
               b.getBottom() > a.getY();
    }
} // namespace

// The text and place of the readout beside the active point or handle. It looks for a spot near
// the marker that covers neither curves nor other markers, and settles for less in stages when
// there is none.
ValueReadout TolvenEffectPage::PageGraph::valueReadout() const
{
    const auto key = activeGraphKey();
    if (key.isEmpty())
        return {};

    juce::StringArray lines;
    juce::Point<float> anchor;
    std::vector<juce::Rectangle<float>> obstacles;
    std::vector<const std::vector<juce::Point<float>>*> curves;
    juce::Rectangle<float> region;
    float m = 8.0f;

    if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        juce::StringArray fields;
        // While the wheel is turning a point's Q, Q is the one value shown. Otherwise it is the
        // frequency with the gain, or with Q for a band that has no gain.
        if (page.knobs().wheeled() == key && page.knobs().wheeledParam().isNotEmpty() &&
            page.knobs().wheeledParam() == eqParamId (n, "q"))
            fields.add ("q");
        else
            fields = bandHasGain (n) ? juce::StringArray{"hz", "gain"} : juce::StringArray{"hz", "q"};
        for (const auto& field : fields)
            if (const auto* row = page.knobs().settingById (eqParamId (n, field)))
                lines.add (field == "q" ? "Q " + row->text : row->text);
        // The active point is the anchor; the others are obstacles of 16 px each.
        for (const auto& p : eqPoints())
            if (p.index == n)
                anchor = {p.x, p.y};
            else
                obstacles.push_back (juce::Rectangle<float> (16.0f, 16.0f).withCentre ({p.x, p.y}));
        curves.push_back (&eqCurve);
        region = graphBounds();
    }
    else
    {
        const auto handleKey = keyId (key);
        // Not tested for null, because activeGraphKey() gives a handle's key only after finding
        // that handle in the graph.
        const auto* handle = handleByKey (handleKey);
        for (const auto& id : {handle->xParam, handle->yParam})
            if (id.isNotEmpty())
                if (const auto* row = page.knobs().settingById (id))
                    lines.add (row->text);
        anchor = handlePosition (handleKey);
        for (const auto& other : graph.handles)
            if (other.key != handleKey)
                obstacles.push_back (juce::Rectangle<float> (12.0f, 12.0f).withCentre (handlePosition (other.key)));
        for (const auto& label : placedLabels)
            obstacles.push_back (label.box);
        const bool inRange = handle->plot >= 0 && handle->plot < (int)graph.plots.size();
        if (inRange)
            for (const auto& c : graph.plots[(size_t)handle->plot].curves)
                curves.push_back (&c.points);
        region = inRange ? graph.plots[(size_t)handle->plot].bounds : graphBounds();
        // Half of a handle's 12 px square, where a point has 8 px. It sets how far the readout
        // keeps from the marker.
        m = 6.0f;
    }

    ValueReadout readout;
    readout.text = lines.joinIntoString (separator);
    const float w = std::floor (textWidth (page.font (11.0f, 600), readout.text)) + 8.0f;
    const float h = 18.0f;
    readout.width = w;
    readout.height = h;
    const float left = region.getX() + 2.0f, top = region.getY() + 2.0f;
    const float right = left + juce::jmax (0.0f, region.getWidth() - 4.0f);
    const float bottom = top + juce::jmax (0.0f, region.getHeight() - 4.0f);

    auto fits = [&] (float x, float y) { return x >= left && y >= top && x + w <= right && y + h <= bottom; };
    // The readout grown by 2 px on each side, so its height of 18 becomes 22.
    auto collisionBox = [&] (float x, float y)
    { return juce::Rectangle<float> (x - 2.0f, y - 2.0f, juce::jmax (0.0f, w + 4.0f), 22.0f); };
    auto collides = [&] (float x, float y)
    {
        const auto box = collisionBox (x, y);
        for (const auto* c : curves)
            if (curvePassesThrough (*c, box))
                return true;
        for (const auto& o : obstacles)
            if (boxesOverlap (box, o))
                return true;
        return false;
    };

    const float v = anchor.x, u = anchor.y, d = m + 4.0f;
    std::optional<juce::Point<float>> fallback;
    // Tries above, below and then beside the marker, right before left, at four growing distances.
    // For a point at (100, 100) the first spot is (112, 70): 12 px to the right, and 12 px plus
    // the readout's 18 px up.
    for (float s : {0.0f, 12.0f, 24.0f, 36.0f})
    {
        const juce::Point<float> candidates[6] = {{v + d, u - d - 18.0f - s}, {v - d - w, u - d - 18.0f - s},
                                                  {v + d, u + d + s},         {v - d - w, u + d + s},
                                                  {v + d + s, u - 9.0f},      {v - d - w - s, u - 9.0f}};
        for (auto c : candidates)
        {
            c = {std::round (c.x), std::round (c.y)};
            if (!fits (c.x, c.y))
                continue;
            // The first spot inside the plot is remembered even if it covers something, in case
            // nothing clear turns up.
            if (!fallback)
                fallback = c;
            if (!collides (c.x, c.y))
            {
                readout.x = c.x;
                readout.y = c.y;
                return readout;
            }
        }
    }

    const juce::Rectangle<float> anchorSquare (v - m, u - m, 2.0f * m, 2.0f * m);
    std::optional<juce::Point<float>> best;
    float bestDistance = 0.0f;
    // Next comes a grid of centres within 80 px of the marker, 8 px apart. The nearest clear one
    // wins, and of two equally near the first one found.
    for (int dy = -80; dy <= 80; dy += 8)
        for (int dx = -80; dx <= 80; dx += 8)
        {
            const float distance = std::hypot ((float)dx, (float)dy);
            if (best && distance >= bestDistance)
                continue;
            const juce::Point<float> c (std::round (v + (float)dx - w / 2.0f), std::round (u + (float)dy - 9.0f));
            // The wide search includes spots on top of the marker itself, so those have to be
            // ruled out here.
            if (!fits (c.x, c.y) || collides (c.x, c.y) || boxesOverlap (collisionBox (c.x, c.y), anchorSquare))
                continue;
            best = c;
            bestDistance = distance;
        }
    if (!best)
        best = fallback;
    // Not even a covering spot fits inside the plot. The readout goes to the right of the marker
    // and is pushed back in; where the plot is too small, its left and top edges win.
    if (!best)
    {
        const float x = left > v + d ? left : juce::jmax (left, juce::jmin (v + d, right - w));
        const float y = top > u - 9.0f ? top : juce::jmax (top, juce::jmin (u - 9.0f, bottom - 18.0f));
        best = juce::Point<float> (std::round (x), std::round (y));
    }
    readout.x = best->x;
    readout.y = best->y;
    return readout;
}

// The pointer leads into the graph and is void after the next rebuild. Copy the handle before
// calling page.setValue().
const GraphHandle* TolvenEffectPage::PageGraph::handleByKey (const juce::String& key) const
{
    for (const auto& handle : graph.handles)
        if (handle.key == key)
            return &handle;
    return nullptr;
}

// Three-band EQs have gain in each band. For the others the point is checked against the eight
// bands before the array is read.
bool TolvenEffectPage::PageGraph::bandHasGain (int point) const
{
    if (page.isThreeBand())
        return true;
    if (point < 0 || point > 7)
        return false;
    const int type = page.facts.standIn.eq.bands[point].type;
    return type == 2 || type == 3 || type == 5;
}

// The setting id behind a point's frequency, gain, Q or band, or empty when there is none. With
// eight bands, point 2 and "gain" give "band3.gain".
juce::String TolvenEffectPage::PageGraph::eqParamId (int point, const juce::String& what) const
{
    if (page.isThreeBand())
    {
        point = juce::jlimit (0, 2, point);
        if (what == "gain")
            return point == 0 ? "low" : point == 1 ? "mid" : "high";
        // The middle of three bands has no frequency setting, so its point can't be dragged
        // sideways.
        if (what == "hz")
            return point == 0 ? "lowfreq" : point == 2 ? "highfreq" : juce::String();
        return {};
    }
    const auto band = "band" + juce::String (point + 1);
    if (what == "band")
        return band;
    if (what == "hz" || what == "gain" || what == "q")
        return band + "." + what;
    return {};
}

// Puts the gain and Q back to their defaults and leaves the frequency where it is. A band that is
// off isn't touched.
void TolvenEffectPage::PageGraph::resetEqPoint (int point)
{
    if (!page.isThreeBand() && (point < 0 || point > 7 || !page.facts.standIn.eq.bands[point].on))
        return;
    const auto shown = page.shownContent;
    for (const auto& what : {"gain", "q"})
    {
        // Setting the gain may have brought up other content, and this point's number would then
        // belong to something else.
        if (page.shownContent != shown)
            return;
        const auto id = eqParamId (point, what);
        if (id.isEmpty() || page.knobs().settingById (id) == nullptr)
            continue;
        if (const auto value = defaultValueOf (page.facts.standIn, id))
            page.setValue (id, *value, true);
    }
}

void TolvenEffectPage::PageGraph::resetHandle (const juce::String& handleKey)
{
    const auto* handle = handleByKey (handleKey);
    if (handle == nullptr)
        return;
    // A copy: each change rebuilds the graph the handle lives in.
    const auto h = *handle;
    // The second parameter is left alone if setting the first one changed what the page shows.
    const auto shown = page.shownContent;
    for (const auto& param : {h.xParam, h.yParam})
        if (param.isNotEmpty() && page.shownContent == shown)
            if (const auto value = defaultValueOf (page.facts.standIn, param))
                page.setValue (param, *value, true);
}

// Takes the first band that is off and places it where the user pointed. When the effect's bands
// are all in use, nothing happens.
void TolvenEffectPage::PageGraph::addEqBandAt (juce::Point<float> p)
{
    if (!page.isEqPage() || page.isThreeBand())
        return;
    const int slots = juce::jlimit (0, 8, (int)page.facts.standIn.eqBands);
    for (int n = 0; n < slots; ++n)
    {
        if (page.facts.standIn.eq.bands[n].on)
            continue;
        const auto g = graphBounds();
        const double hz = frequencyForX (p.x);
        const float half = g.getHeight() / 2.0f;
        // The inverse of yForGain(): the middle is 0 dB, the top edge is 18.
        double gain = (g.getY() + half - p.y) / juce::jmax (1.0f, half) * 18.0;
        // Rounded to a tenth, with halves going away from zero on both sides, then held to 15 dB
        // either way: 3.27 becomes 3.3 and 17 becomes 15.
        gain = juce::jlimit (-15.0, 15.0, (gain < 0 ? -1.0 : 1.0) * std::floor (std::abs (gain) * 10.0 + 0.5) / 10.0);
        const auto shown = page.shownContent;
        // The band's own setting goes first, before the frequency and gain that belong to it. Each
        // later step is dropped if the page has meanwhile gone over to other content.
        page.setValue ("band" + juce::String (n + 1), 4.0, true);
        if (page.shownContent == shown)
            page.setValue (eqParamId (n, "hz"), hz, true);
        if (page.shownContent == shown)
            page.setValue (eqParamId (n, "gain"), gain, true);
        return;
    }
}

// One step of dragging an EQ point. Sideways moves the frequency; up and down moves the gain, or Q
// for a band without gain or when qOnly is set. Place and gain add up in members between the
// steps, so limits and snapping don't lose the small moves.
void TolvenEffectPage::PageGraph::dragEqPoint (int point, double dx, double dy, bool fine, bool qOnly)
{
    const double s = fine ? 0.1 : 1.0;
    const bool threeBand = page.isThreeBand();
    // Noted before anything is set, so that the lambda can tell a drag that ended midway from a
    // call made without a drag.
    const bool held = eqDragPoint == point;
    const auto shown = page.shownContent;
    const auto set = [this, point, held, shown] (const juce::String& id, double value)
    {
        // A band switched off while its point is held keeps its settings as they were; a drag
        // ended by the owner's answer to the last step, or another effect, moves nothing more.
        if (page.knobs().settingById (id) == nullptr || page.shownContent != shown || (held && eqDragPoint != point))
            return;
        handleMovedIds.addIfNotAlreadyThere (id);
        page.setValue (id, value, false);
    };
    if (qOnly || (!threeBand && !bandHasGain (point)))
    {
        if (!threeBand)
        {
            if (!eqQDrag)
                if (const auto* row = page.knobs().settingById (eqParamId (point, "q")))
                {
                    // The row is copied at the first Q move and serves for the rest of the drag.
                    // Later steps build on that state, not on a row that changes as they go.
                    eqQDrag = *row;
                    qDrag.emplace (*row);
                }
            // Screen y grows downwards, so the sign is turned to make an upward drag raise Q.
            if (eqQDrag && qDrag && dy != 0.0)
                set (eqQDrag->id, dragValue (*qDrag, -dy, fine));
        }
        // With qOnly the frequency stays put. A band without gain goes on, so it can change Q and
        // frequency in the same step.
        if (qOnly)
            return;
    }
    else if (dy != 0.0)
    {
        const auto g = graphBounds();
        // The full height stands for 36 dB: in a graph 150 px high, 25 px up is 6 dB, or 0.6 in a
        // fine drag.
        eqDragGain -= s * dy * 36.0 / juce::jmax (1.0, (double)g.getHeight());
        eqDragGain = threeBand ? juce::jlimit (-60.0, 6.0, eqDragGain) : juce::jlimit (-15.0, 15.0, eqDragGain);
        double value = eqDragGain;
        // Within 4 px of the middle line the gain snaps to 0; at 150 px high that is a little
        // under 1 dB. Only the value sent is snapped, while the running gain keeps its place, so a
        // slow drag can leave the line again.
        if (!fine && std::abs (yForGain (eqDragGain) - yForGain (0.0)) <= 4.0f)
            value = 0.0;
        set (eqParamId (point, "gain"), value);
    }
    const auto hzId = eqParamId (point, "hz");
    if (dx != 0.0 && hzId.isNotEmpty())
    {
        const auto g = graphBounds();
        eqDragX += s * dx;
        // The running place stops at the ends of the axis, so a drag that went too far answers as
        // soon as it turns back.
        eqDragX = juce::jlimit ((double)g.getX() + 36.0,
                                (double)g.getX() + 36.0 + juce::jmax (0.0, (double)g.getWidth() - 36.0), eqDragX);
        set (hzId, frequencyForX ((float)eqDragX));
    }
}

// Moves a point by steps rather than pixels: across for the frequency, up for the gain, or for Q
// where the band has no gain.
void TolvenEffectPage::PageGraph::stepEqPoint (int point, int across, int up, bool fine)
{
    const auto shown = page.shownContent;
    if (across != 0)
    {
        const auto id = eqParamId (point, "hz");
        if (const auto* row = page.knobs().settingById (id))
            page.setValue (id, stepValue (page.facts.standIn, *row, across, fine), true);
    }
    // The vertical step is dropped when the sideways one changed what the page shows.
    if (up == 0 || page.shownContent != shown)
        return;
    if (bandHasGain (point))
    {
        const auto id = eqParamId (point, "gain");
        // A step is 0.5 dB, or 0.1 when fine. A gain below the graph's lower edge counts from -18,
        // so one step up from -60 gives -17.5, which is already in view.
        if (const auto* row = page.knobs().settingById (id))
            page.setValue (id, up * (fine ? 0.1 : 0.5) + juce::jmax (-18.0, row->value), true);
        return;
    }
    const auto id = eqParamId (point, "q");
    if (const auto* row = page.knobs().settingById (id))
        page.setValue (id, stepValue (page.facts.standIn, *row, up, fine), true);
}

// For a handle, its parameters with the horizontal one first; for a point, those of frequency,
// gain and Q that have a row. Any other key gives an empty list.
juce::StringArray TolvenEffectPage::PageGraph::paramsOfKey (const juce::String& key) const
{
    juce::StringArray ids;
    if (key.startsWith ("handle:"))
    {
        if (const auto* handle = handleByKey (keyId (key)))
            for (const auto& id : {handle->xParam, handle->yParam})
                if (id.isNotEmpty())
                    ids.add (id);
    }
    else if (key.startsWith ("point:"))
    {
        const int n = keyId (key).getIntValue();
        for (const auto& what : {"hz", "gain", "q"})
        {
            const auto id = eqParamId (n, what);
            if (id.isNotEmpty() && page.knobs().settingById (id) != nullptr)
                ids.add (id);
        }
    }
    return ids;
}

// Picks what the readout speaks for: the dragged item goes before the wheeled one, then the
// focused and the hovered one. A key whose point or handle is no longer in the graph is passed
// over for the next.
juce::String TolvenEffectPage::PageGraph::activeGraphKey() const
{
    const auto points = eqPoints();
    for (const auto* key :
         {&page.knobs().dragged(), &page.knobs().wheeled(), &page.keys().focused(), &page.knobs().hovered()})
    {
        if (key->startsWith ("handle:") && handleByKey (keyId (*key)) != nullptr)
            return *key;
        if (key->startsWith ("point:"))
        {
            const int n = keyId (*key).getIntValue();
            for (const auto& p : points)
                if (p.index == n)
                    return *key;
        }
    }
    return {};
}

// Switching either way forgets the spots, so none from an earlier stretch are used again.
void TolvenEffectPage::PageGraph::setKeepsTrialSpots (bool keeps)
{
    keepsTrialSpots = keeps;
    forgetTrialSpots();
}

// Ends the drag but leaves the time length held, so the graph's axis doesn't change yet.
// releaseTimeLength() or dropHandleDrag() lets it go.
void TolvenEffectPage::PageGraph::clearHandleDrag()
{
    eqQDrag.reset();
    qDrag.reset();
    handleXDrag.reset();
    handleYDrag.reset();
    dragHandleKey.clear();
    handleMovedIds.clear();
    // -1 stands for no point, which is what dragBy() and dragEqPoint() test.
    eqDragPoint = -1;
}

void TolvenEffectPage::PageGraph::dropHandleDrag()
{
    clearHandleDrag();
    holdsTimeLength = false;
}

// Notes the place of the handle and the present time length, which later rebuilds keep. A null row
// leaves that direction without a relative drag, so dragHandle() has nothing to fall back on
// there.
void TolvenEffectPage::PageGraph::beginHandleDrag (const GraphHandle& handle, const OwnSetting* xRow,
                                                   const OwnSetting* yRow)
{
    dragHandleKey = handle.key;
    handleDragStart = handlePosition (handle.key);
    dragTimeLength = graph.timeLength;
    holdsTimeLength = true;
    if (xRow != nullptr)
        handleXDrag.emplace (*xRow);
    if (yRow != nullptr)
        handleYDrag.emplace (*yRow);
}

// Starts the running place and gain from what is shown, so the first step doesn't make the point
// jump.
void TolvenEffectPage::PageGraph::beginPointDrag (int point)
{
    eqDragPoint = point;
    for (const auto& p : eqPoints())
        if (p.index == eqDragPoint)
            eqDragX = p.x;
    const auto& eq = page.facts.standIn.eq;
    if (eq.eq3)
    {
        const float gains[3] = {eq.low, eq.mid, eq.high};
        // A gain below the graph's lower edge is shown at that edge, so the drag starts from -18.
        // From -60, the first pixels up would otherwise change the gain without moving the point.
        eqDragGain = juce::jmax (-18.0, (double)gains[juce::jlimit (0, 2, eqDragPoint)]);
    }
    else
    {
        eqDragGain = juce::jmax (-15.0, (double)eq.bands[juce::jlimit (0, 7, eqDragPoint)].gain);
    }
}

// A held point goes before a held handle. Shift makes either one fine; alt turns a point's drag to
// Q, while for a handle it means fine as well.
void TolvenEffectPage::PageGraph::dragBy (juce::Point<float> delta, bool shift, bool alt)
{
    if (eqDragPoint >= 0)
        dragEqPoint (eqDragPoint, delta.x, delta.y, shift, alt);
    else if (dragHandleKey.isNotEmpty())
        dragHandle (delta.x, delta.y, shift || alt);
}

int TolvenEffectPage::PageGraph::draggedPoint() const
{
    return eqDragPoint;
}

juce::String TolvenEffectPage::PageGraph::draggedQId() const
{
    return eqQDrag ? eqQDrag->id : juce::String();
}

juce::StringArray TolvenEffectPage::PageGraph::draggedHandleParams() const
{
    if (dragHandleKey.isEmpty())
        return {};
    // The handle's parameters now, and any it moved before the DAW gave it others.
    auto ids = paramsOfKey ("handle:" + dragHandleKey);
    for (const auto& id : handleMovedIds)
        ids.addIfNotAlreadyThere (id);
    return ids;
}

// Tells whether the length was held at all, so the caller knows whether the axis may change at the
// next rebuild.
bool TolvenEffectPage::PageGraph::releaseTimeLength()
{
    const bool held = holdsTimeLength;
    holdsTimeLength = false;
    return held;
}

// A remembered spot depends on the other settings but not on the tried parameter's present value,
// because each trial sets its own. So a drag's own changes keep the spots, and any other change
// drops them.
void TolvenEffectPage::PageGraph::settingChanged (const juce::String& id)
{
    if (id != trialParam)
        forgetTrialSpots();
}

void TolvenEffectPage::PageGraph::forgetTrialSpots()
{
    trialSpots.clear();
    trialParam.clear();
    trialHandle.clear();
}

// Where the handle would lie if the parameter had this value. A copy of the effect gets the value
// and its graph is worked out, so the page's own effect stays as it is. One drag step asks this
// many times, hence the remembered spots.
TolvenEffectPage::PageGraph::TrialSpot TolvenEffectPage::PageGraph::trialSpot (const GraphHandle& handle,
                                                                               const juce::String& param, double value)
{
    const auto box = graphBounds();
    const auto kept = holdsTimeLength ? std::optional<double> (dragTimeLength) : std::nullopt;
    // The spots hold for one handle, parameter, graph box and kept time length. When any of these
    // differs they are dropped and the new set is noted.
    if (!keepsTrialSpots || param != trialParam || handle.key != trialHandle || box != trialBox ||
        kept != trialKeptLength)
    {
        forgetTrialSpots();
        trialParam = param;
        trialHandle = handle.key;
        trialBox = box;
        trialKeptLength = kept;
    }
    if (const auto known = trialSpots.find (value); known != trialSpots.end())
        return known->second;

    auto trial = page.facts.standIn;
    trial.setOwnParameter (param, value);
    const auto built = drawEffectGraph (trial, page.facts.sampleRate, box, kept ? &dragTimeLength : nullptr, true);
    // Stays not found if the handle is missing from the trial graph. That answer is remembered
    // like the others.
    TrialSpot spot;
    for (const auto& h : built.handles)
        if (h.key == handle.key)
        {
            spot.found = true;
            spot.at = {h.x, h.y};
            spot.region = h.plot >= 0 && h.plot < (int)built.plots.size() ? built.plots[(size_t)h.plot].bounds : box;
            break;
        }
    if (trialSpots.size() >= mostTrialSpots) // a long drag starts over rather than grow without end
        trialSpots.clear();
    if (keepsTrialSpots)
        trialSpots.emplace (value, spot);
    return spot;
}

// Finds the value that puts the handle at the target place, by searching over trial graphs rather
// than turning the graph's formula round. Returns nothing when the place can't tell the value; the
// caller then falls back on a relative drag.
std::optional<double> TolvenEffectPage::PageGraph::absoluteHandleValue (const GraphHandle& handle,
                                                                        const juce::String& param, bool xPass,
                                                                        float target, bool fine)
{
    const auto* row = page.knobs().settingById (param);
    if (row == nullptr || isChoice (*row))
        return std::nullopt;
    const auto box = graphBounds();
    auto positionAt = [&] (double fraction) -> std::optional<float>
    {
        const auto spot = trialSpot (handle, param, valueFromFraction (*row, fraction));
        if (!spot.found)
            return std::nullopt;
        return xPass ? juce::jlimit (spot.region.getX(), spot.region.getRight(), spot.at.x)
                     : juce::jlimit (spot.region.getY(), spot.region.getBottom(), spot.at.y);
    };

    const auto at0 = positionAt (0.0), at1 = positionAt (1.0);
    // If the two ends of the parameter's range put the handle less than 1 px apart, it doesn't
    // move along this axis and there is nothing to search.
    if (!at0 || !at1 || std::abs (*at0 - *at1) < 1.0f)
        return std::nullopt;
    const auto region =
        handle.plot >= 0 && handle.plot < (int)graph.plots.size() ? graph.plots[(size_t)handle.plot].bounds : box;
    // The reach is where both the parameter and the plot allow the handle to be. The ends are
    // sorted first, because a rising value may move it either way.
    float low = juce::jmin (*at0, *at1), high = juce::jmax (*at0, *at1);
    low = juce::jmax (low, xPass ? region.getX() : region.getY());
    high = juce::jmin (high, xPass ? region.getRight() : region.getBottom());
    if (low > high)
        return std::nullopt;
    // The limited target is also stored as the drag's place. Movement beyond the reach is thus
    // forgotten, and the handle follows at once when the pointer turns back.
    target = juce::jlimit (low, high, target);
    (xPass ? handleDragStart.x : handleDragStart.y) = target;

    double fraction = 0.0;
    // At either end the exact fraction is used, so the parameter's lowest and highest values can
    // be reached without a remainder from the search.
    if (std::abs (target - *at0) <= 0.001f)
        fraction = 0.0;
    else if (std::abs (target - *at1) <= 0.001f)
        fraction = 1.0;
    else
    {
        double a = 0.0, b = 1.0;
        float pa = *at0;
        // Halves the range 24 times, down to less than a ten-millionth of it.
        for (int i = 0; i < 24; ++i)
        {
            const double mid = (a + b) / 2.0;
            const auto pm = positionAt (mid);
            // Where the handle vanishes from the trial graph, the search stops and takes the
            // fraction it has reached.
            if (!pm)
            {
                fraction = mid;
                break;
            }
            // The product is zero or negative when the target lies between the two places,
            // whichever way the axis runs. With places 200 at the start and 160 in the middle and
            // a target of 150, it is 50 times 10, so the search goes on in the upper half.
            if ((pa - target) * (*pm - target) <= 0.0f)
                b = mid;
            else
                a = mid, pa = *pm;
            fraction = (a + b) / 2.0;
        }
    }
    double value = valueFromFraction (*row, fraction);
    // A detent whose handle place is within 4 px of the target takes over, the first in the list
    // winning. A fine drag passes them by.
    if (!fine)
        for (double detent : xPass ? handle.xDetents : handle.yDetents)
            if (const auto spot = trialSpot (handle, param, detent);
                spot.found && std::abs ((xPass ? spot.at.x : spot.at.y) - target) <= 4.0f)
            {
                value = detent;
                break;
            }
    return value;
}

// One step of dragging a handle. An absolute handle follows the pointer, each direction searched
// for on its own; a relative one turns the movement itself into a change of value.
void TolvenEffectPage::PageGraph::dragHandle (float dx, float dy, bool fine)
{
    const auto* found = handleByKey (dragHandleKey);
    if (found == nullptr)
        return;
    // A copy, because setting the horizontal parameter rebuilds the graph before the vertical one
    // is handled.
    const auto handle = *found;
    const float scale = fine ? 0.1f : 1.0f;
    const auto set = [this, key = handle.key] (const juce::String& id, double value)
    {
        // A drag ended by the owner's answer to the last step moves nothing more.
        if (dragHandleKey != key)
            return;
        handleMovedIds.addIfNotAlreadyThere (id);
        page.setValue (id, value, false);
    };
    // Adds the step to the drag's place; a fine drag counts a tenth of it. absoluteHandleValue()
    // may then correct the sum to what the handle can reach.
    handleDragStart += juce::Point<float> (dx, dy) * scale;

    if (!handle.relative)
    {
        if (handle.xParam.isNotEmpty() && dx != 0.0f)
        {
            auto value = absoluteHandleValue (handle, handle.xParam, true, handleDragStart.x, fine);
            if (!value && handleXDrag)
                value = dragValue (*handleXDrag, dx, fine);
            if (value)
                set (handle.xParam, *value);
        }
        if (handle.yParam.isNotEmpty() && dy != 0.0f)
        {
            auto value = absoluteHandleValue (handle, handle.yParam, false, handleDragStart.y, fine);
            // The sign is turned so that dragging up raises the value, as y grows downwards.
            if (!value && handleYDrag)
                value = dragValue (*handleYDrag, -dy, fine);
            if (value)
                set (handle.yParam, *value);
        }
        return;
    }

    // A relative handle with one parameter takes both directions, right and up raising it: 3 px
    // right and 2 px up count as 5. With two parameters, each has its own direction.
    const bool single = handle.xParam.isEmpty() || handle.yParam.isEmpty();
    auto relative = [&] (const juce::String& param, std::optional<OwnSettingDrag>& drag,
                         const std::vector<double>& detents, double movement)
    {
        if (param.isEmpty() || !drag || movement == 0.0)
            return;
        double value = dragValue (*drag, movement, fine);
        // Snapping changes just the value sent. The drag's own state has already taken in the
        // movement, before the detents are looked at.
        if (!fine)
            value = snapToRelativeDetents (drag->row, value, detents);
        set (param, value);
    };
    relative (handle.xParam, handleXDrag, handle.xDetents, single ? dx - dy : dx);
    relative (handle.yParam, handleYDrag, handle.yDetents, single ? dx - dy : -dy);
}

// A detent is in reach within 4/300 of the setting's range, about 1.3 percent. From a fraction of
// 0.50, detents at 0.51 and 0.52 lead to 0.52, as the second is measured from the first, so the
// order of the list matters.
double snapToRelativeDetents (const OwnSetting& row, double value, const std::vector<double>& detents)
{
    // Each detent in reach takes over from the value so far, so close detents hand it on.
    for (double detent : detents)
        if (std::abs (fractionFromValue (row, detent) - fractionFromValue (row, value)) <= 4.0 / 300.0)
            value = detent;
    return value;
}

std::vector<std::pair<juce::String, juce::Rectangle<float>>> TolvenEffectPage::PageGraph::placedGraphLabels() const
{
    std::vector<std::pair<juce::String, juce::Rectangle<float>>> labels;
    for (const auto& label : placedLabels)
        labels.emplace_back (label.text, label.box);
    return labels;
}

juce::Rectangle<int> TolvenEffectPage::PageGraph::playheadArea (double seconds) const
{
    const auto head = modulationPlayhead (seconds);
    if (!head)
        return {};
    // There is a first plot here, since modulationPlayhead() gives nothing when the graph has no
    // plots.
    const auto& b = graph.plots.front().bounds;
    const auto line = juce::Rectangle<float> (head->x - 1.0f, b.getY(), 3.0f, b.getHeight());
    const auto dot = juce::Rectangle<float> (5.0f, 5.0f).withCentre (*head);
    return line.getUnion (dot).expanded (2.0f).getSmallestIntegerContainer();
}

// Where the marker is after so many seconds, on the first plot's curve. Gives nothing for another
// kind of effect, a graph without plots or a time that isn't finite.
std::optional<juce::Point<float>> TolvenEffectPage::PageGraph::modulationPlayhead (double seconds) const
{
    if (graph.plots.empty() || !page.isChainPage() || effectiveKind (page.facts.standIn) != OwnEffectKind::modulation ||
        !std::isfinite (seconds))
        return std::nullopt;
    const auto& plot = graph.plots.front();
    const double length = plot.xAxis.max;
    // Written as "not greater than" so that a length that isn't a number is refused too; fmod
    // below needs a positive length.
    if (!(length > 0.0) || !std::isfinite (length))
        return std::nullopt;
    // The marker starts over at the end of the axis: with 2 s shown, 5 s lies at 1 s. A negative
    // time counts as 0.
    const double t = std::fmod (std::max (0.0, seconds), length);
    const auto& m = page.facts.standIn.modulation;
    return juce::Point<float> (std::round (plotX (plot, t)),
                               plotY (plot, modulationSweepValue (m, modulationGraphCurve (m, t, false))));
}

} // namespace quorlin::tolven::ui

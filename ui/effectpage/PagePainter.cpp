#include "ui/effectpage/PagePainter.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageGraph.h"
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

#include <algorithm>

namespace quorlin::tolven::ui
{

using namespace effectpage;

TolvenEffectPage::PagePainter::PagePainter (PageView view) : page (std::move (view)) {}

//==============================================================================
// Painting

void TolvenEffectPage::PagePainter::paint (juce::Graphics& g)
{
    ScopedPixelGrid grid (g, page.component);
    const float w = page.pageWidth();
    const auto span = page.layout().visibleSpan();
    const auto c = [this] (int index) { return page.colours.entryAt (index); };

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (
            juce::Rectangle<float> (0.0f, span.first - page.layout().scrollTop(), w, span.second - span.first)
                .getSmallestIntegerContainer());
        // While a fold slides, each element moves from where it stood and the ones it hid fade out.
        const float v = page.layout().relayProgress();
        const bool sliding = v < 1.0f;
        for (const auto& e : page.layout().laidOut())
        {
            if (e.type == LaidElement::graph)
                continue;
            const auto old =
                sliding ? page.layout().topsBefore().find (e.identity()) : page.layout().topsBefore().end();
            if (old == page.layout().topsBefore().end())
            {
                if (sliding && !page.layout().topsBefore().empty())
                {
                    g.beginTransparencyLayer (v);
                    paintElement (g, e);
                    g.endTransparencyLayer();
                }
                else
                    paintElement (g, e);
                continue;
            }
            juce::Graphics::ScopedSaveState moved (g);
            g.addTransform (juce::AffineTransform::translation (
                0.0f, (1.0f - v) * (old->second - (e.top - page.layout().scrollTop()))));
            paintElement (g, e);
        }
        if (sliding)
            for (const auto& e : page.layout().laidBefore())
            {
                if (e.type == LaidElement::graph)
                    continue;
                juce::Graphics::ScopedSaveState faded (g);
                g.addTransform (juce::AffineTransform::translation (0.0f, page.layout().scrollTop() -
                                                                              page.layout().scrollTopBefore()));
                g.beginTransparencyLayer (1.0f - v);
                paintElement (g, e);
                g.endTransparencyLayer();
            }
    }
    for (const auto& e : page.layout().laidOut())
        if (e.type == LaidElement::graph)
            paintGraph (g);

    if (const auto panelBox = page.layout().explainerBounds(); !panelBox.isEmpty())
    {
        g.setColour (c (background));
        fillRoundedBox (g, panelBox, 6.0f, false);
        g.setColour (c (panel).getAlpha() == 0 ? c (line) : c (panel));
        drawRoundedFrame (g, panelBox, 6.0f, 1.0f, false);
        g.setColour (c (ink));
        g.setFont (page.font (14.0f, 400));
        const auto lines = wrapWords (page.explainerText(), page.font (14.0f, 400), panelBox.getWidth() - 24.0f);
        for (int i = 0; i < lines.size(); ++i)
            drawTextLine (g, lines[i], panelBox.getX() + 12.0f, panelBox.getY() + 12.0f + 15.0f + 20.0f * (float)i);
    }

    if (page.layout().barShown())
        if (const auto thumb = page.layout().scrollThumb(); !thumb.isEmpty())
        {
            g.setColour (c (scrollBar));
            fillRoundedBox (g, thumb, 2.0f, false);
        }
}

namespace
{
    /** How much of a hover or press look a control shows: the new key fades in, the last one out.
        A row's value box counts as the row. */
    float lookOf (const juce::String& key, const juce::String& current, const juce::String& last, float fade)
    {
        if (key.isEmpty())
            return 0.0f;
        const auto matches = [&key] (const juce::String& other)
        { return other == key || (key.startsWith ("row:") && other == "value:" + keyId (key)); };
        if (matches (current))
            return fade;
        if (matches (last))
            return 1.0f - fade;
        return 0.0f;
    }
} // namespace

namespace
{
    /** Whether anything an element draws can land inside the clip: its boxes, widened by the reach
        of focus rings (7 px at most) beyond them. An animated repaint clips to the graph, and the text of
        the rows it misses costs most of the paint. */
    bool reachesClip (const juce::Graphics& g, const LaidElement& e, juce::Rectangle<float> highlight, float dy)
    {
        constexpr float reach = 8.0f;
        auto box = juce::Rectangle<float> (0.0f, e.top, 1.0f, juce::jmax (0.0f, e.height));
        for (const auto& part : {e.textBounds, e.controlBounds, highlight})
            if (!part.isEmpty())
                box = box.getUnion (part);
        const auto clip = g.getClipBounds().toFloat();
        return box.getY() + dy - reach < clip.getBottom() && box.getBottom() + dy + reach > clip.getY();
    }
} // namespace

void TolvenEffectPage::PagePainter::paintElement (juce::Graphics& g, const LaidElement& e)
{
    const auto c = [this] (int index) { return page.colours.entryAt (index); };
    const float dy = -page.layout().scrollTop();
    if (!reachesClip (g, e, page.layout().rowHighlight (e), dy))
        return;
    const auto key = page.keys().elementKey (e);

    if (e.type == LaidElement::settingRow || e.type == LaidElement::fold)
    {
        const auto box = page.layout().rowHighlight (e).translated (0.0f, dy);
        const float hovered =
            lookOf (key, page.knobs().hovered(), page.knobs().hoveredBefore(), page.knobs().hoverProgress());
        const float pressed =
            lookOf (key, page.knobs().pressed(), page.knobs().pressedBefore(), page.knobs().pressProgress());
        if (!e.hasControl && hovered > 0.0f)
        {
            g.setColour (c (rowShade).withMultipliedAlpha (hovered));
            fillRoundedBox (g, box, 4.0f, false);
        }
        if (!e.hasControl && pressed > 0.0f)
        {
            g.setColour (c (rowShadePressed).withMultipliedAlpha (pressed));
            fillRoundedBox (g, box, 4.0f, false);
        }
    }

    switch (e.type)
    {
    case LaidElement::sentence:
        if (!e.lines.isEmpty())
        {
            g.setColour (c (ink));
            g.setFont (page.font (14.0f, 400));
            for (int i = 0; i < e.lines.size(); ++i)
                drawTextLine (g, e.lines[i], e.textBounds.getX(), e.textBounds.getY() + dy + 15.0f + 20.0f * (float)i);
        }
        else if (!e.textBounds.isEmpty())
        {
            const auto box = e.textBounds.translated (0.0f, dy);
            g.setColour (page.explainerOpen ? c (ink) : c (softInk));
            drawRoundedFrame (g, box, 7.0f, 1.0f, false);
            g.setFont (page.font (11.0f, 600));
            drawTextInBox (g, "i", box, juce::Justification::centred);
        }
        break;
    case LaidElement::follow:
    {
        g.setFont (page.font (14.0f, 400));
        g.setColour (c (softInk));
        const float lineY = e.lines.isEmpty() ? 0.0f : e.top + dy + 10.0f + 15.0f;
        if (!e.lines.isEmpty())
            drawTextLine (g, e.lines[0], 18.0f, lineY);
        g.setColour (c (3));
        g.setFont (page.font (14.0f, 500));
        drawTextLine (g, useSettingsText (page.facts.dawName), e.textBounds.getX(), e.textBounds.getY() + dy + 15.0f);
        break;
    }
    case LaidElement::settingRow:
    {
        if (e.index < 0 || e.index >= (int)page.facts.settings.size())
            break;
        const auto& s = page.facts.settings[(size_t)e.index];
        if (e.hasControl)
        {
            const auto cell = e.controlBounds.translated (0.0f, dy);
            if (e.textBounds.getX() <= 18.5f)
            {
                g.setColour (c (softInk));
                g.setFont (page.font (14.0f, 500));
                drawTextLine (g, juce::String (e.band + 1) + separator, 18.0f, e.top + dy + 20.0f);
            }
            g.setColour (c (ink));
            g.setFont (fontForText (page.font (14.0f, 500), s.text));
            drawTextLine (g, s.text, cell.getX(), e.top + dy + 20.0f);
        }
        else
        {
            g.setColour (c (ink));
            g.setFont (page.font (14.0f, 500));
            drawTextLine (g, s.name, 18.0f, e.top + dy + 20.0f);
            const auto box = e.controlBounds.translated (0.0f, dy);
            g.setColour (c (softInk));
            g.setFont (fontForText (page.font (14.0f, 500), s.text));
            drawTextRightAligned (g, s.text, box.getRight() - 8.0f, e.top + dy + 20.0f,
                                  textWidth (g.getCurrentFont(), s.text));
        }
        if (page.graph()
                .paramsOfKey (page.knobs().dragged().isNotEmpty() ? page.knobs().dragged() : page.knobs().pressed())
                .contains (s.id))
        {
            g.setColour (c (curveColour));
            fillCrispRect (g, {2.0f, e.top + dy + 6.0f, 2.0f, 18.0f});
        }
        break;
    }
    case LaidElement::head:
    {
        const auto columns = page.layout().bandColumns();
        g.setColour (c (softInk));
        g.setFont (page.font (12.0f, 600));
        const float baseline = e.top + dy + e.height - 8.0f;
        drawTextLine (g, "Band", 18.0f, baseline);
        drawTextLine (g, "Frequency", columns[0], baseline);
        drawTextLine (g, "Gain", columns[1], baseline);
        drawTextLine (g, "Q", columns[2], baseline);
        break;
    }
    case LaidElement::fold:
    {
        g.setColour (c (3));
        g.setFont (page.font (14.0f, 400));
        const auto label = page.layout().foldLabel (e.key);
        drawTextLine (g, label, 18.0f, e.top + dy + 20.0f);
        const float x = 18.0f + e.textBounds.getWidth() + 8.0f, y = e.top + dy + 15.0f;
        juce::Path mark;
        if (page.layout().foldOpen (e.key))
            mark.addTriangle (x, y - 2.0f, x + 8.0f, y - 2.0f, x + 4.0f, y + 3.0f);
        else
            mark.addTriangle (x + 2.0f, y - 4.0f, x + 2.0f, y + 4.0f, x + 7.0f, y);
        g.fillPath (mark);
        break;
    }
    case LaidElement::action:
    {
        const auto label = page.layout().actionLabel (e.key);
        if (label.isNotEmpty() && e.key != "remove")
        {
            g.setColour (c (ink));
            g.setFont (page.font (16.0f, 500));
            drawTextLine (g, label, 18.0f, e.top + dy + 25.0f);
        }
        const auto box = e.controlBounds.translated (0.0f, dy);
        const float hovered =
            lookOf (e.key, page.knobs().hovered(), page.knobs().hoveredBefore(), page.knobs().hoverProgress());
        const float pressed =
            lookOf (e.key, page.knobs().pressed(), page.knobs().pressedBefore(), page.knobs().pressProgress());
        if (hovered > 0.0f)
        {
            g.setColour (c (rowShade).withMultipliedAlpha (hovered));
            fillRoundedBox (g, box, 6.0f, false);
        }
        if (pressed > 0.0f)
        {
            g.setColour (c (rowShadePressed).withMultipliedAlpha (pressed));
            fillRoundedBox (g, box, 6.0f, false);
        }
        g.setColour (c (16));
        drawRoundedFrame (g, box, 6.0f, 1.0f, false);
        g.setColour (c (ink));
        const auto text = page.layout().actionButtonText (e.key);
        if (page.layout().opensMenu (e.key))
        {
            g.setFont (page.font (14.0f, 500));
            drawTextLine (g, text, box.getX() + 9.0f, box.getY() + 20.0f);
            const float x = box.getRight() - 9.0f - 8.0f, y = box.getCentreY();
            juce::Path mark;
            mark.addTriangle (x, y - 2.0f, x + 8.0f, y - 2.0f, x + 4.0f, y + 3.0f);
            g.fillPath (mark);
        }
        else
        {
            g.setFont (page.font (14.0f, 600));
            drawTextInBox (g, text, box, juce::Justification::centred);
        }
        break;
    }
    default:
        break;
    }

    if (key.isNotEmpty() && key == page.keys().focused())
    {
        auto ring = e.type == LaidElement::action   ? e.controlBounds.translated (0.0f, dy)
                    : e.hasControl                  ? e.controlBounds.translated (0.0f, dy)
                    : e.type == LaidElement::follow ? e.textBounds.translated (0.0f, dy).expanded (4.0f, 2.0f)
                                                    : page.layout().rowHighlight (e).translated (0.0f, dy);
        g.setColour (c (focusRing));
        drawRoundedFrame (g, ring.expanded (1.0f), 6.0f, 2.0f, false);
    }
    if (page.keys().focused() == "explainer" && e.type == LaidElement::sentence && !e.textBounds.isEmpty() &&
        e.lines.isEmpty())
    {
        g.setColour (c (focusRing));
        drawRoundedFrame (g, e.textBounds.translated (0.0f, dy).expanded (3.0f), 9.0f, 2.0f, false);
    }
}

void TolvenEffectPage::PagePainter::paintGraph (juce::Graphics& g)
{
    const auto c = [this] (int index) { return page.colours.entryAt (index); };
    const auto frame = page.graph().graphFrame();
    if (frame.isEmpty())
        return;
    const auto labelFont = page.font (11.0f, 400);
    g.setFont (labelFont);

    if (page.isEqPage())
    {
        const auto box = page.graph().graphBounds();
        g.setColour (c (strongLine));
        drawRoundedFrame (g, frame, -1.0f, 1.0f, true);
        for (double gain : {12.0, 6.0, -6.0, -12.0})
        {
            g.setColour (c (line));
            fillCrispHorizontal (g, box.getX() + 36.0f, std::round (page.graph().yForGain (gain)),
                                 box.getWidth() - 36.0f, 1.0f);
            g.setColour (c (softInk));
            drawTextRightAligned (g,
                                  (gain > 0 ? "+" : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"))) +
                                      juce::String ((int)std::abs (gain)),
                                  box.getX() + 30.0f, std::round (page.graph().yForGain (gain)) + 4.0f, 0.0f);
        }
        for (double hz : {100.0, 1000.0, 10000.0})
        {
            g.setColour (c (line));
            fillCrispVertical (g, std::round (page.graph().xForFrequency (hz)), box.getY(), box.getHeight(), 1.0f);
        }
        g.setColour (c (strongLine));
        fillCrispHorizontal (g, box.getX() + 36.0f, std::round (page.graph().yForGain (0.0)), box.getWidth() - 36.0f,
                             1.0f);
        {
            juce::Graphics::ScopedSaveState state (g);
            clipToCrispRect (g, box);
            g.setColour (c (curveColour));
            strokeCurve (g, 0, page.graph().curve(), 1.5f);
        }
        for (const auto& p : page.graph().eqPoints())
        {
            const auto key = "point:" + juce::String (p.index);
            const bool big = key == page.knobs().dragged() || key == page.knobs().pressed() ||
                             key == page.knobs().hovered() || key == page.keys().focused() ||
                             key == page.knobs().wheeled();
            const float size = big ? 18.0f : 16.0f;
            const auto dot = juce::Rectangle<float> (size, size).withCentre ({p.x, p.y});
            g.setColour (c (key == page.knobs().dragged() || key == page.knobs().pressed() ? ink : background));
            g.fillEllipse (dot);
            g.setColour (c (ink));
            g.drawEllipse (dot.reduced (0.5f), 1.0f);
            g.setFont (page.font (11.0f, 600));
            g.setColour (c (key == page.knobs().dragged() || key == page.knobs().pressed() ? background : ink));
            drawTextInBox (g, p.label, dot, juce::Justification::centred);
            if (key == page.keys().focused())
            {
                g.setColour (c (focusRing));
                g.drawEllipse (dot.expanded (2.0f), 2.0f);
            }
        }
        paintValueReadout (g);
        return;
    }

    // The live marker's frames repaint a thin strip: labels outside the clip aren't laid out.
    const auto clip = g.getClipBounds().toFloat();
    const auto inClip = [&clip] (float x, float baseline, float width, const juce::Font& font)
    {
        return juce::Rectangle<float> (x - 2.0f, baseline - font.getAscent() - 2.0f, width + 4.0f,
                                       font.getHeight() + 4.0f)
            .intersects (clip);
    };
    size_t slot = 0;
    std::vector<juce::Point<float>> points;
    for (size_t i = 0; i < page.graph().shownGraph().plots.size(); ++i)
    {
        const auto& plot = page.graph().shownGraph().plots[i];
        const auto& b = plot.bounds;
        auto plotX = [&] (double v)
        {
            const auto& a = plot.xAxis;
            const double t = a.logarithmic && a.min > 0.0 && v > 0.0 ? std::log (v / a.min) / std::log (a.max / a.min)
                                                                     : (v - a.min) / (a.max - a.min);
            return plot.area.getX() + (float)t * plot.area.getWidth();
        };
        auto plotY = [&] (double v)
        {
            const auto& a = plot.yAxis;
            const double t = a.logarithmic && a.min > 0.0 && v > 0.0 ? std::log (v / a.min) / std::log (a.max / a.min)
                                                                     : (v - a.min) / (a.max - a.min);
            return plot.area.getBottom() - (float)t * plot.area.getHeight();
        };
        g.setColour (c (line));
        for (const auto& s : plot.spans)
        {
            const float x0 = juce::jlimit (b.getX(), b.getRight(), plotX (s.from));
            const float x1 = juce::jlimit (b.getX(), b.getRight(), plotX (s.to));
            fillCrispRect (g, {x0, b.getY(), juce::jmax (1.0f, x1 - x0), b.getHeight()});
        }
        const auto frameBox = i == 0 ? frame : b.expanded (1.0f).withHeight (b.getHeight() + 2.0f + 20.0f);
        for (const auto& tick : plot.xTicks)
        {
            const float x = std::round (plotX (tick.value));
            if (tick.line && x > b.getX() + 3.0f && x < b.getRight() - 3.0f)
            {
                g.setColour (c (tick.strong ? strongGrid : line));
                fillCrispVertical (g, x, b.getY(), b.getHeight(), 1.0f);
            }
            if (tick.label.isNotEmpty())
            {
                g.setColour (c (softInk));
                const float tw = textWidth (labelFont, tick.label);
                const float lx = juce::jlimit (frameBox.getX() + 4.0f, frameBox.getRight() - 4.0f - tw, x - tw / 2.0f);
                if (inClip (lx, frameBox.getBottom() - 7.0f, tw, labelFont))
                    drawTextLine (g, tick.label, lx, frameBox.getBottom() - 7.0f);
            }
        }
        for (const auto& tick : plot.yTicks)
        {
            const float y = std::round (plotY (tick.value));
            if (tick.line && y > b.getY() + 3.0f && y < b.getBottom() - 3.0f)
            {
                g.setColour (c (tick.strong ? strongGrid : line));
                fillCrispHorizontal (g, plot.area.getX() - 8.0f, y, b.getRight() - (plot.area.getX() - 8.0f), 1.0f);
            }
            if (tick.label.isNotEmpty())
            {
                const float tw = textWidth (labelFont, tick.label);
                const float h = labelFont.getHeight();
                if (y - h / 2.0f > b.getY() + 1.0f && y + h / 2.0f < b.getBottom() - 1.0f &&
                    b.getX() + 30.0f - tw >= b.getX() + 3.0f &&
                    inClip (b.getX() + 30.0f - tw, y + labelFont.getAscent() / 2.0f - 1.0f, tw, labelFont))
                {
                    g.setColour (c (softInk));
                    drawTextRightAligned (g, tick.label, b.getX() + 30.0f, y + labelFont.getAscent() / 2.0f - 1.0f, tw);
                }
            }
        }
        g.setColour (c (strongLine));
        drawRoundedFrame (g, frameBox, -1.0f, 1.0f, true);
        {
            juce::Graphics::ScopedSaveState state (g);
            clipToCrispRect (g, b);
            for (const auto& curve : plot.curves)
            {
                points.clear();
                for (const auto& point : curve.points)
                    points.emplace_back (point.x, juce::jlimit (b.getY() - 2.0f, b.getBottom() + 2.0f, point.y));
                g.setColour (c (curve.style == 0 ? curveColour : curve.style == 1 ? softInk : strongGrid));
                strokeCurve (g, slot++, points, curve.style == 0 ? 1.5f : 1.0f);
            }
        }
        if (i == 0 && page.graph().animating())
            if (const auto head = page.graph().modulationPlayhead (page.graph().animationSeconds()))
            {
                g.setColour (c (strongGrid));
                fillCrispVertical (g, head->x, b.getY(), b.getHeight(), 1.0f);
                g.setColour (c (ink));
                fillCrispRect (g, juce::Rectangle<float> (5.0f, 5.0f).withCentre (*head));
            }
    }

    g.setColour (c (softInk));
    for (const auto& label : page.graph().labels())
        if (label.box.expanded (2.0f).intersects (clip))
            drawTextLine (g, label.text, label.box.getX(), label.box.getY() + labelFont.getAscent());

    for (const auto& handle : page.graph().shownGraph().handles)
    {
        const auto key = "handle:" + handle.key;
        const bool held = key == page.knobs().dragged() || key == page.knobs().pressed();
        const bool big =
            held || key == page.knobs().hovered() || key == page.keys().focused() || key == page.knobs().wheeled();
        const float size = big ? 12.0f : 10.0f;
        const auto box = juce::Rectangle<float> (size, size).withCentre (page.graph().handlePosition (handle.key));
        g.setColour (c (held ? ink : background));
        fillCrispRect (g, box);
        g.setColour (c (ink));
        fillRoundedBox (g, box, 1.0f, false);
        if (key == page.keys().focused())
        {
            g.setColour (c (focusRing));
            drawRoundedFrame (g, box.expanded (3.0f), 2.0f, 2.0f, false);
        }
    }
    paintValueReadout (g);
}

void TolvenEffectPage::PagePainter::strokeCurve (juce::Graphics& g, size_t slot,
                                                 const std::vector<juce::Point<float>>& points, float width)
{
    if (points.empty())
        return;
    if (strokedCurves.size() <= slot)
        strokedCurves.resize (slot + 1);
    auto& stroked = strokedCurves[slot];
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (stroked.points != points || stroked.width != width || stroked.scale != scale)
    {
        juce::Path path;
        for (size_t p = 0; p < points.size(); ++p)
            p == 0 ? path.startNewSubPath (points[p]) : path.lineTo (points[p]);
        stroked.outline.clear();
        juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stroked.outline, path, {}, scale);
        stroked.points = points;
        stroked.width = width;
        stroked.scale = scale;
        stroked.increasingX =
            std::is_sorted (points.begin(), points.end(), [] (const auto& a, const auto& b) { return a.x < b.x; });
    }

    // A narrow repaint (the live marker's strips) fills only the stretch of the curve near it: a join
    // reaches at most three half-widths past its point, so the pixels inside the clip come out the same.
    const auto clip = g.getClipBounds().toFloat();
    const float margin = 4.0f * width + 2.0f;
    const float low = clip.getX() - margin, high = clip.getRight() + margin;
    if (stroked.increasingX && points.size() > 8 && high - low < 0.5f * (points.back().x - points.front().x))
    {
        const auto byX = [] (const juce::Point<float>& p, float x) { return p.x < x; };
        const auto from = (size_t)(std::lower_bound (points.begin(), points.end(), low, byX) - points.begin());
        const auto to = (size_t)(std::upper_bound (points.begin(), points.end(), high,
                                                   [] (float x, const juce::Point<float>& p) { return x < p.x; }) -
                                 points.begin());
        if (from == points.size() || to == 0)
            return;
        const auto first = from == 0 ? 0 : from - 1;
        const auto last = juce::jmin (to, points.size() - 1);
        stretchLine.clear();
        for (auto p = first; p <= last; ++p)
            p == first ? stretchLine.startNewSubPath (points[p]) : stretchLine.lineTo (points[p]);
        juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (stretchOutline, stretchLine, {}, scale);
        g.fillPath (stretchOutline);
        return;
    }
    g.fillPath (stroked.outline);
}

void TolvenEffectPage::PagePainter::paintValueReadout (juce::Graphics& g)
{
    const auto readout = page.graph().valueReadout();
    if (readout.text.isEmpty())
        return;
    const juce::Rectangle<float> box (readout.x, readout.y, readout.width, readout.height);
    g.setColour (page.colours.entryAt (background));
    fillCrispRect (g, box);
    g.setColour (page.colours.entryAt (ink));
    g.setFont (page.font (11.0f, 600));
    drawTextInBox (g, readout.text, box, juce::Justification::centred);
}

} // namespace quorlin::tolven::ui

#include "ui/effectpage/PagePainter.h"

#include "effects/ModulationGraph.h"
#include "effects/OwnEffectWords.h"
#include "effects/OwnEq.h"
#include "effects/ResponseGraphFacts.h"
#include "ui/effectpage/EffectPageShared.h"
#include "ui/effectpage/PageGraph.h"
#include "ui/effectpage/PageKeys.h"
#include "ui/effectpage/PageKnobs.h"
#include "ui/effectpage/PageLayout.h"
#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/Icons.h"
#include "ui/graphs/GraphHelpers.h"
#include "ui/graphs/ResponseGraphs.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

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
    const float h = (float)page.getHeight();
    const auto& layout = page.layout();
    const float scrollY = layout.scrollTop();
    const float content = layout.laidHeight();
    const bool overflows = content - h > 0.5f;
    const float a = layout.relayProgress();
    // A page shown afresh has nothing to slide from.
    const bool sliding = a < 1.0f && !(layout.topsBefore().empty() && layout.laidBefore().empty());

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (page.component.getLocalBounds());
        // At rest only whole elements show; while the wheel turns or a fold slides, cut ones do.
        if (overflows && !layout.barShown() && !sliding)
        {
            const auto span = layout.visibleSpan();
            g.reduceClipRegion (juce::Rectangle<float> (0.0f, span.first - scrollY, w, span.second - span.first + 1.0f)
                                    .getSmallestIntegerContainer());
        }

        for (const auto& e : layout.laidOut())
        {
            if (!sliding)
            {
                paintShifted (g, e, 0.0f, 1.0f);
                continue;
            }
            const auto old = layout.topsBefore().find (e.identity());
            if (old != layout.topsBefore().end())
                paintShifted (g, e, (old->second - (e.top - scrollY)) * (1.0f - a), 1.0f);
            else
                paintShifted (g, e, 0.0f, a);
        }
        if (sliding)
        {
            for (const auto& e : layout.laidBefore())
                if (e.type != LaidElement::graph)
                    paintShifted (g, e, scrollY - layout.scrollTopBefore(), 1.0f - a);
        }
        else
        {
            const LaidElement* last = nullptr;
            for (const auto& e : layout.laidOut())
                if (e.type == LaidElement::settingRow || e.type == LaidElement::fold)
                    last = &e;
            if (last != nullptr)
            {
                g.setColour (colour (line));
                fillCrispHorizontal (g, 18.0f, last->top + last->height - scrollY, w - 36.0f, 1.0f);
            }
        }
    }

    if (const auto thumb = layout.scrollThumb(); !thumb.isEmpty())
    {
        g.setColour (colour (scrollBar));
        fillCrispVertical (g, thumb.getX(), thumb.getY(), thumb.getHeight(), thumb.getWidth());
    }
}

namespace
{
    /** Whether anything an element draws can land inside the clip: its boxes, widened by 8 px.
        An animated repaint clips to the graph, and the text of the rows it misses costs most of
        the paint. */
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

void TolvenEffectPage::PagePainter::paintShifted (juce::Graphics& g, const LaidElement& e, float offset, float opacity)
{
    const float y = e.top - page.layout().scrollTop() + offset;
    if (y + e.height < 0.0f || y > (float)page.getHeight() || opacity <= 0.0f)
        return;
    if (e.type != LaidElement::graph &&
        !reachesClip (g, e, page.layout().rowHighlight (e), offset - page.layout().scrollTop()))
        return;
    juce::Graphics::ScopedSaveState state (g);
    const auto grid = pixelGrid();
    if (offset != 0.0f)
    {
        g.addTransform (juce::AffineTransform::translation (0.0f, offset));
        pixelGrid().originY += offset * grid.scale;
    }
    if (opacity < 1.0f)
    {
        g.beginTransparencyLayer (opacity);
        paintItem (g, e);
        g.endTransparencyLayer();
    }
    else
    {
        paintItem (g, e);
    }
    pixelGrid() = grid;
}

juce::Colour TolvenEffectPage::PagePainter::colour (int index) const
{
    return page.colours.entryAt (index);
}

float TolvenEffectPage::PagePainter::hoverAmount (const juce::String& key) const
{
    const auto& knobs = page.knobs();
    if (key.isEmpty())
        return 0.0f;
    if (key == knobs.hovered())
        return knobs.hoverProgress();
    if (key == knobs.hoveredBefore())
        return 1.0f - knobs.hoverProgress();
    return 0.0f;
}

float TolvenEffectPage::PagePainter::pressAmount (const juce::String& key) const
{
    const auto& knobs = page.knobs();
    if (key.isEmpty())
        return 0.0f;
    if (key == knobs.pressed())
        return knobs.pressProgress();
    if (key == knobs.pressedBefore())
        return 1.0f - knobs.pressProgress();
    return 0.0f;
}

bool TolvenEffectPage::PagePainter::held (const juce::String& key) const
{
    return key.isNotEmpty() && (key == page.knobs().dragged() || key == page.knobs().wheeled());
}

float TolvenEffectPage::PagePainter::emphasis (const juce::String& key) const
{
    return held (key) ? 1.0f : juce::jmax (pressAmount (key), hoverAmount (key));
}

bool TolvenEffectPage::PagePainter::movedByKey (const juce::String& key, const juce::String& id) const
{
    if (!key.startsWith ("point:") && !key.startsWith ("handle:"))
        return false;
    if (!page.graph().paramsOfKey (key).contains (id))
        return false;
    // A point's drag moves a gain band's gain, not its Q.
    juce::String field;
    if (key.startsWith ("point:") && parseBandSettingId (id, &field) >= 0 && field == "q" &&
        page.graph().bandHasGain (keyId (key).getIntValue()))
        return false;
    return true;
}

float TolvenEffectPage::PagePainter::valueEmphasis (const juce::String& id) const
{
    const auto row = "row:" + id, value = "value:" + id;
    if (held (row) || held (value))
        return 1.0f;
    return juce::jmax (juce::jmax (pressAmount (row), hoverAmount (row)),
                       juce::jmax (pressAmount (value), hoverAmount (value)));
}

float TolvenEffectPage::PagePainter::rowShadeOf (const OwnSetting& s) const
{
    const auto& knobs = page.knobs();
    const bool moved =
        movedByKey (knobs.dragged(), s.id) || movedByKey (knobs.pressed(), s.id) || movedByKey (knobs.hovered(), s.id);
    return juce::jmax (moved ? 1.0f : 0.0f, valueEmphasis (s.id));
}

void TolvenEffectPage::PagePainter::paintItem (juce::Graphics& g, const LaidElement& e)
{
    const float w = page.pageWidth();
    const float y0 = e.top - page.layout().scrollTop();

    switch (e.type)
    {
    case LaidElement::sentence:
        if (e.height <= 0.0f && e.textBounds.isEmpty())
            break;
        if (!e.lines.isEmpty())
        {
            const auto font = page.font (14.0f, 400);
            g.setFont (font);
            g.setColour (colour (softInk));
            for (int i = 0; i < e.lines.size(); ++i)
                drawTextOptical (g, e.lines[i], 18.0f, y0 + 20.0f + capHeight (font) / 2.0f + 20.0f * (float)i);
        }
        else if (!e.textBounds.isEmpty())
        {
            const float t = page.explainerOpen ? 1.0f : emphasis ("explainer");
            drawInfoIcon (g, e.textBounds.translated (0.0f, -page.layout().scrollTop()),
                          colour (softInk).interpolatedWith (colour (ink), t));
        }
        break;

    case LaidElement::follow:
    {
        auto font = page.font (14.0f, 400);
        const auto lead = e.lines.isEmpty() ? leadSentence : e.lines[0];
        g.setFont (fontForText (font, lead));
        g.setColour (colour (softInk));
        drawTextOptical (g, lead, 18.0f, y0 + 20.0f + capHeight (font) / 2.0f);

        const auto link = useSettingsText (page.facts.dawName);
        const auto linkFont = page.font (14.0f, 500);
        const auto ink =
            colour (linkInk).interpolatedWith (colour (effectpage::ink), juce::jmax (0.6f, emphasis ("follow")));
        const auto box = e.textBounds.translated (0.0f, -page.layout().scrollTop());
        const float baseline = box.getCentreY() + capHeight (linkFont) / 2.0f;
        g.setFont (linkFont);
        g.setColour (ink);
        drawTextLine (g, link, box.getX(), baseline);
        const float left = roundGlyphBearing (linkFont, link);
        const float length = textWidth (linkFont, link) - left - rightSideBearing (linkFont, link);
        const auto& grid = pixelGrid();
        const float onRow = grid.fromDeviceY (std::round (baseline * grid.scale + grid.originY));
        fillCrispHorizontal (g, box.getX() + left, onRow + 2.0f, length, 1.0f);
        break;
    }

    case LaidElement::graph:
        paintGraph (g);
        break;

    case LaidElement::settingRow:
        paintSettingRow (g, e);
        break;

    case LaidElement::head:
    {
        const auto columns = page.layout().bandColumns();
        const auto font = page.font (12.0f, 400);
        g.setColour (colour (softInk));
        const float baseline = y0 + e.height - 12.0f + capHeight (font) / 2.0f;
        g.setFont (fontForText (font, "Band"));
        drawTextOptical (g, "Band", 18.0f, baseline);
        const std::pair<const char*, float> heads[] = {
            {"Frequency", columns[1]}, {"Gain", columns[2]}, {"Q", columns[3]}};
        for (const auto& [text, right] : heads)
        {
            const auto shown = fontForText (font, text);
            g.setFont (shown);
            drawTextRightAligned (g, text, right, baseline, textWidth (shown, text));
        }
        break;
    }

    case LaidElement::fold:
    {
        const auto key = "fold:" + e.key;
        const float amount = emphasis (key);
        const float m = y0 + 15.0f;
        if (amount > 0.0f)
        {
            g.setColour (colour (pressAmount (key) > 0.0f ? rowShadePressed : rowShade)
                             .withMultipliedAlpha (juce::jmin (1.0f, amount)));
            fillCrispRect (g, page.layout().rowHighlight (e).translated (0.0f, -page.layout().scrollTop()));
        }
        g.setColour (colour (line));
        fillCrispHorizontal (g, 18.0f, y0, w - 36.0f, 1.0f);
        const auto font = page.font (14.0f, 400);
        const auto ink = colour (softInk).interpolatedWith (colour (effectpage::ink), amount);
        g.setFont (font);
        g.setColour (ink);
        drawTextOptical (g, page.layout().foldLabel (e.key), 18.0f, m + capHeight (font) / 2.0f);
        const juce::Rectangle<float> mark (w - 36.0f, std::round (m - 6.0f), 12.0f, 12.0f);
        page.layout().foldOpen (e.key) ? drawLineChevronUp (g, mark, ink) : drawLineChevronDown (g, mark, ink);
        break;
    }

    case LaidElement::action:
    {
        const auto label = page.layout().actionLabel (e.key);
        if (label.isNotEmpty() && e.key != "remove")
        {
            const auto font = page.font (16.0f, 500);
            g.setFont (font);
            g.setColour (colour (ink));
            drawTextOptical (g, label, 18.0f, y0 + 19.5f + capHeight (font) / 2.0f);
        }
        const auto b = e.controlBounds.translated (0.0f, -page.layout().scrollTop());
        ButtonLook look;
        look.hover = hoverAmount (e.key);
        look.press = held (e.key) ? 1.0f : pressAmount (e.key);
        const auto ink = paintButtonState (g, b, buttonColoursOf (page.colours), look);
        const auto text = page.layout().actionButtonText (e.key);
        g.setColour (ink);
        if (page.layout().opensMenu (e.key))
        {
            const auto font = page.font (14.0f, 500);
            g.setFont (font);
            drawTextLine (g, elideMiddle (text, font, b.getWidth() - 18.0f - 8.0f - 10.0f), b.getX() + 9.0f,
                          b.getCentreY() + capHeight (font) / 2.0f);
            drawSmallChevronDown (g, {b.getRight() - 9.0f - 10.0f, std::round (b.getCentreY() - 6.0f), 10.0f, 12.0f},
                                  ink);
        }
        else
        {
            const auto font = page.font (14.0f, 600);
            g.setFont (font);
            drawTextInBox (g, elideMiddle (text, font, b.getWidth() - 24.0f), b, juce::Justification::centred);
        }
        g.setColour (colour (line));
        fillCrispHorizontal (g, 18.0f, y0 + e.height - 1.0f, w - 36.0f, 1.0f);
        break;
    }

    default:
        break;
    }
}

void TolvenEffectPage::PagePainter::paintSettingRow (juce::Graphics& g, const LaidElement& e)
{
    if (e.index < 0 || e.index >= (int)page.facts.settings.size())
        return;
    const auto& settings = page.facts.settings;
    const auto& s = settings[(size_t)e.index];
    const auto& knobs = page.knobs();
    const float w = page.pageWidth();
    const float scrollY = page.layout().scrollTop();
    const float y0 = e.top - scrollY;
    const float m = y0 + 15.5f;

    const bool changing = knobs.dragged() == "value:" + s.id || knobs.dragged() == "row:" + s.id ||
                          knobs.wheeledParam() == s.id || movedByKey (knobs.dragged(), s.id) ||
                          movedByKey (knobs.pressed(), s.id);
    const int weight = changing ? 600 : 500;
    const auto valueFont = page.font (14.0f, weight);
    const float n = m + capHeight (valueFont) / 2.0f;

    juce::String field;
    const bool bandCell = e.hasControl;
    if (bandCell)
        parseBandSettingId (s.id, &field);
    const bool typeCell = bandCell && field == "type";

    {
        // A band line is shaded as one, by its leftmost cell: that is painted first, so the shade
        // lies under every cell's text, the type's too.
        float shade = rowShadeOf (s);
        bool firstOfLine = true;
        if (bandCell)
            for (const auto& other : page.layout().laidOut())
                if (other.type == LaidElement::settingRow && other.hasControl && other.band == e.band &&
                    other.index >= 0 && other.index < (int)settings.size())
                {
                    shade = juce::jmax (shade, rowShadeOf (settings[(size_t)other.index]));
                    if (&other != &e && other.textBounds.getX() < e.textBounds.getX())
                        firstOfLine = false;
                }
        if (firstOfLine)
        {
            if (shade > 0.0f)
            {
                g.setColour (colour (rowShade).withMultipliedAlpha (juce::jmin (1.0f, shade)));
                fillCrispRect (g, page.layout().rowHighlight (e).translated (0.0f, -scrollY));
            }
            g.setColour (colour (line));
            fillCrispHorizontal (g, 18.0f, y0, w - 36.0f, 1.0f);
        }
    }

    if (typeCell)
    {
        juce::String frequency;
        for (const auto& other : page.layout().laidOut())
            if (other.type == LaidElement::settingRow && other.hasControl && other.band == e.band && other.index >= 0 &&
                other.index < (int)settings.size())
            {
                juce::String otherField;
                parseBandSettingId (settings[(size_t)other.index].id, &otherField);
                if (otherField == "hz")
                    frequency = settings[(size_t)other.index].text;
            }
        const auto columns = page.layout().bandColumns();
        const float f = textWidth (valueFont, frequency);
        const auto text =
            elideMiddle (juce::String (e.band + 1) + separator + s.text, valueFont, columns[1] - 18.0f - f - 12.0f);
        g.setFont (valueFont);
        g.setColour (colour (ink));
        drawTextOptical (g, text, 18.0f, n);
        return;
    }

    float right = w - 18.0f;
    if (bandCell)
    {
        right = e.controlBounds.getRight();
    }
    else
    {
        const auto nameFont = page.font (14.0f, 500);
        g.setFont (nameFont);
        g.setColour (colour (ink));
        drawTextOptical (g, s.name, 18.0f, m + capHeight (nameFont) / 2.0f);
    }

    const auto shown = fontForText (valueFont, s.text);
    const auto valueKey = "value:" + s.id;
    const float v = juce::jmax (held (valueKey) ? 1.0f : 0.0f, hoverAmount (valueKey));
    if (v > 0.0f)
    {
        const auto ink = textInkExtent (shown, s.text);
        const float left = std::floor (right - (ink.second - ink.first) - 6.0f);
        g.setColour (colour (strongLine).withMultipliedAlpha (v));
        strokeCrispRect (g, {left, std::round (m - 12.0f), std::ceil (right + 6.0f) - left, 24.0f}, 1.0f, false);
    }
    g.setFont (shown);
    g.setColour (colour (ink));
    drawTextRightAligned (g, s.text, right, n, textWidth (shown, s.text));
}

void TolvenEffectPage::PagePainter::paintOver (juce::Graphics& g)
{
    ScopedPixelGrid grid (g, page.component);
    const float scrollY = page.layout().scrollTop();

    if (const auto panelBox = page.layout().explainerBounds(); !panelBox.isEmpty())
    {
        // A raised fill: the panel's frame is drawn in the same line as the graph's beside it.
        g.setColour (colour (background).interpolatedWith (colour (ink), 0.08f));
        fillCrispRect (g, panelBox);
        g.setColour (colour (panel).getAlpha() == 0 ? colour (line) : colour (panel));
        fillFrame (g, panelBox, 1.0f);
        const auto font = page.font (14.0f, 400);
        g.setColour (colour (ink));
        const auto lines = wrapWords (page.explainerText(), font, panelBox.getWidth() - 24.0f);
        for (int i = 0; i < lines.size(); ++i)
        {
            g.setFont (fontForText (font, lines[i]));
            drawTextOptical (g, lines[i], panelBox.getX() + 12.0f,
                             panelBox.getY() + 22.0f + capHeight (font) / 2.0f + 20.0f * (float)i);
        }
    }

    const auto& key = page.keys().focused();
    if (key.isEmpty())
        return;
    juce::Rectangle<float> box;
    int style = outsideWithGap;
    if (key == "explainer" || key == "follow")
    {
        for (const auto& e : page.layout().laidOut())
            if (e.type == (key == "follow" ? LaidElement::follow : LaidElement::sentence))
                box = e.textBounds.translated (0.0f, -scrollY);
    }
    else if (isActionKey (key))
    {
        box = page.layout().actionControlBounds (key);
        style = outsideTouching;
    }
    else if (key.startsWith ("point:"))
    {
        for (const auto& p : page.graph().eqPoints())
            if (p.index == keyId (key).getIntValue())
                box = juce::Rectangle<float> (14.0f, 14.0f).withCentre ({p.x, p.y});
    }
    else if (key.startsWith ("handle:"))
    {
        box = juce::Rectangle<float> (12.0f, 12.0f).withCentre (page.graph().handlePosition (keyId (key)));
    }
    else if (key.startsWith ("row:") || key.startsWith ("fold:"))
    {
        style = inside;
        box = page.layout().keyBounds (key);
        for (const auto& e : page.layout().laidOut())
            if (e.hasControl && page.keys().elementKey (e) == key)
                box = e.controlBounds.translated (0.0f, 2.0f - scrollY).withTrimmedBottom (4.0f);
    }
    if (!box.isEmpty())
        drawFocusRing (g, box, buttonColoursOf (page.colours), style);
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
        const auto G = page.graph().graphBounds();
        const juce::Rectangle<float> P (G.getX() + 36.0f, G.getY(), juce::jmax (0.0f, G.getWidth() - 36.0f),
                                        G.getHeight());
        const std::pair<double, const char*> frequencies[] = {{50.0, "50"},   {100.0, "100"},  {200.0, "200"},
                                                              {500.0, "500"}, {1000.0, "1k"},  {2000.0, "2k"},
                                                              {5000.0, "5k"}, {10000.0, "10k"}};
        for (const auto& [hz, label] : frequencies)
        {
            const float x = std::round (page.graph().xForFrequency (hz));
            g.setColour (c (line));
            fillCrispVertical (g, x, G.getY(), G.getHeight(), 1.0f);
            g.setColour (c (softInk));
            drawTextLine (g, label, inkCentredX (labelFont, label, x + 0.5f), frame.getBottom() - 7.0f);
        }
        const float labelHeight = std::ceil (labelFont.getHeight());
        for (int gain : {12, 6, 0, -6, -12})
        {
            const float y = std::round (G.getY() + G.getHeight() / 2.0f - ((float)gain / 18.0f) * G.getHeight() / 2.0f);
            g.setColour (c (gain == 0 ? strongLine : line));
            fillCrispHorizontal (g, P.getX(), y, G.getRight() - P.getX(), 1.0f);
            const auto text = gain > 0 ? "+" + juce::String (gain)
                              : gain == 0
                                  ? juce::String ("0")
                                  : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (-gain);
            const auto font = fontForText (labelFont, text);
            const float width = std::ceil (textWidth (font, text));
            const float top = std::round (y - labelHeight / 2.0f);
            if (top >= G.getY() + 1.0f && top + labelHeight <= G.getBottom() - 1.0f &&
                G.getX() + 30.0f - width >= G.getX() + 3.0f)
            {
                g.setFont (font);
                g.setColour (c (softInk));
                drawTextRightAligned (g, text, G.getX() + 30.0f, y + 0.5f + capHeight (font) / 2.0f,
                                      textWidth (font, text));
                g.setFont (labelFont);
            }
        }
        g.setColour (c (strongLine));
        drawRoundedFrame (g, frame, -1.0f, 1.0f, true);
        {
            juce::Graphics::ScopedSaveState state (g);
            clipToCrispRect (g, P);
            eqLine.clear();
            for (const auto& point : page.graph().curve())
                eqLine.emplace_back (point.x, juce::jlimit (G.getY() - 2.0f, G.getBottom() - 0.8f, point.y));
            g.setColour (c (curveColour));
            strokeCurve (g, 0, eqLine, 1.6f);
        }
        const auto& knobs = page.knobs();
        for (const auto& p : page.graph().eqPoints())
        {
            const auto key = "point:" + juce::String (p.index);
            const bool held = key == knobs.pressed() || key == knobs.dragged();
            const bool big = held || key == knobs.hovered() || key == page.keys().focused();
            const float size = big ? 16.0f : 14.0f;
            const auto square = juce::Rectangle<float> (size, size).withCentre ({p.x, p.y});
            g.setColour (c (held ? ink : background));
            g.fillRect (square);
            g.setColour (c (ink));
            drawRoundedFrame (g, square, -1.0f, 1.4f, false);
            g.setFont (page.font (11.0f, 600));
            g.setColour (c (held ? background : ink));
            drawTextInkCentred (g, p.label, square);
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
                strokeCurve (g, slot++, points, curve.style == 0 ? 1.5f : curve.style == 1 ? 1.3f : 1.0f);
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

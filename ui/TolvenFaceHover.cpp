#include "ui/TolvenFace.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFaceSettingsView.h"

#include "ui/TextStyles.h"
#include "ui/face/FaceText.h"
#include "ui/face/LevelRow.h"
#include "ui/face/NearlyEqual.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/words/LevelWords.h"
#include "ui/words/NumberWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// What the pointer hovers: the zone, the list row and the part of the ring panel, and the
// readouts under the ring panel's two bars that the hover points out.

namespace
{
    const juce::String minus = juce::CharPointer_UTF8 ("\xe2\x88\x92");

    /** A held level as the readout writes it: one decimal, a true minus sign, no unit. */
    juce::String peakFigure (float dB)
    {
        const auto tenths = std::round (dB * 10.0f) / 10.0f;
        const auto text = juce::String (std::abs (tenths), 1);
        return tenths < 0.0f ? minus + text : text;
    }
} // namespace

bool TolvenFace::ringPanelShows() const
{
    if (strip || panelMode)
        return false;
    if (!wide && (settingsOpen || page))
        return false;
    return (walkOpen == 0 && state.setUpTitle.isEmpty()) || state.steps.empty() || settingsOpen || page.has_value();
}

bool TolvenFace::tunerShows() const
{
    return state.tunerOn && ringPanelShows();
}

int TolvenFace::pointedReadout() const
{
    if (!ringPanelShows())
        return 0;
    if ((keyboardFocusShown && focusKind == (int)zoneKind::tuner) || readerKey == "tuner")
        return 1;
    if ((keyboardFocusShown && focusKind == (int)zoneKind::peak) || readerKey == "peak")
        return 2;
    return ringHover ? ringPart : 0;
}

bool TolvenFace::glowOrClipShown() const
{
    return level.glowShown (state.playing) || (level.clipMark && state.playing && level.clipLight > 0.0);
}

juce::String TolvenFace::levelWords() const
{
    if (!ringPanelShows() || !state.playing)
        return {};
    const bool clipShown = level.clipMark && level.clipLight > 0.0;
    if (clipShown)
        return peakFigure (juce::jmax (0.0f, level.highestLevel));
    if (level.glowShown (true))
        return texts().nearlyClipping;
    if (pointedReadout() == 2 && level.highestLevel > -47.0f)
        return peakFigure (level.highestLevel);
    return {};
}

juce::Font TolvenFace::peakReadoutFont() const
{
    const bool clipShown = level.clipMark && state.playing && level.clipLight > 0.0;
    return glowOrClipShown() && !clipShown ? faceFont (14.0f, 600) : numberFont (16.0f, 500, 0.0f);
}

int TolvenFace::listRowAt (juce::Point<float> p) const
{
    const auto v = listViewport;
    if (v.getWidth() <= 0.0f || v.getHeight() <= 0.0f)
        return -1;
    if (p.x < v.getX() - 12.0f || p.x >= v.getRight() + 12.0f || p.y < v.getY() - 12.0f || p.y >= v.getBottom() + 12.0f)
        return -1;
    for (const auto& layout : rowLayouts)
    {
        if (layout.kind == 1 || layout.kind == 2 || layout.kind == 3)
            continue;
        const auto top = layout.top + rowDragOffset (layout.index);
        if (top < p.y && p.y < top + layout.height && layout.top >= v.getY() - 0.5f &&
            layout.top + layout.height <= v.getBottom() + 0.5f)
            return layout.index;
    }
    return -1;
}

void TolvenFace::updateHover (juce::Point<float> p)
{
    const auto* zone = zoneForPointer (p);
    const int kind = zone != nullptr ? (int)zone->kind : 0;
    const int index = zone != nullptr ? zone->index : -1;

    bool hiddenSetting = false;
    if (kind == (int)zoneKind::setting && index >= 0 && index < (int)settingsView->shownSettingRows.size())
    {
        const auto& row = settingsView->shownSettingRows[(size_t)index];
        hiddenSetting = row.look != 1 && (row.inert || (row.more[2].isNotEmpty() && row.busy));
    }
    // A drag shows its own hand until it ends.
    if (!(rowDrag.active() && rowDrag.moved))
        setMouseCursor (hoverCursorFor ((std::uint32_t)kind, index, state.canCompare, hiddenSetting));

    const auto row = rowDrag.moved ? -1 : listRowAt (p);

    // A tip the keyboard put there stays while the pointer stays where it was.
    bool holdEnds = false;
    bool holds = false;
    if (tipHeld)
    {
        holds = keyboardFocusShown && p.getDistanceFrom (tipHeldAt) <= 0.5f;
        if (!holds)
        {
            tipHeld = false;
            holdEnds = true;
        }
    }

    if (kind == hoverKind && index == hoverIndex && row == hoveredRow && !holdEnds)
        return;

    hoverKind = kind;
    hoverIndex = index;
    if (row != hoveredRow && row >= 0)
    {
        hoverFade.snapTo (0.0f);
        startTween (hoverFade, 1.0f);
    }
    hoveredRow = row;
    if (!holds)
        tipLine = zone != nullptr ? zone->help : juce::String();

    if (!wide && settingsOpen)
    {
        const auto cached = cachedListBottom.value_or (-1.0f);
        cachedListBottom.reset();
        if (!nearlyEqual (normalListBottom(), cached))
            requestLayout();
    }
    updateAnimation();
    repaint();
}

void TolvenFace::updateRingHover (juce::Point<float> p)
{
    lastPointer = p;
    juce::Rectangle<float> box;
    if (ringPanelShows())
    {
        const auto k = ringMetrics();
        box = k.panel;
        if (wide)
            box = box.withBottom (k.levelTop);
    }
    const bool over = box.contains (p);
    int part = 0;
    if (over)
    {
        const auto k = ringMetrics();
        if (p.y >= k.barTop - 16.0f)
        {
            if (p.x < k.ringBox.getX())
                part = tunerShows() ? 1 : 0;
            else if (p.x >= k.ringBox.getX() + 176.0f)
                part = 2;
            else
                part = 3;
        }
    }
    if (over == ringHover && part == ringPart)
        return;

    const auto wordsBefore = levelWords();
    ringHover = over;
    ringPart = part;
    if (const auto pointed = pointedReadout(); pointed != 0)
        lastPointed = pointed;
    if (levelWords() != wordsBefore)
        repaint (barReadoutArea());
    updateAnimation();
}

juce::Rectangle<float> TolvenFace::statusPillArea() const
{
    const auto w = std::ceil (textWidth (themeFontByWeight (15.0f, 600, 0.04f), "HALVERIN"));
    const auto dotX = 19.0f + w + 23.0f;
    const auto word =
        state.statusWord.isNotEmpty() ? std::ceil (textWidth (faceFont (12.0f, 600), state.statusWord)) : 0.0f;
    return {dotX - 10.0f, 10.0f, 8.0f + 10.0f + 6.0f + word + 10.0f, 30.0f};
}

juce::Rectangle<int> TolvenFace::barReadoutArea() const
{
    const auto k = ringMetrics();
    return juce::Rectangle<float> (k.panel.getX(), k.barTop + 132.0f, k.panel.getWidth(), 30.0f)
        .getSmallestIntegerContainer();
}

juce::Rectangle<int> TolvenFace::tunerRepaintArea() const
{
    if (strip)
    {
        const auto right = stripBase() + 213.0f;
        return juce::Rectangle<float> (right - stripTunerWidth(), 12.0f, stripTunerWidth(), 26.0f)
            .expanded (2.0f)
            .getSmallestIntegerContainer();
    }
    const auto k = ringMetrics();
    return juce::Rectangle<float> (1.0f, k.barTop - 4.0f, 120.0f, 132.0f + 4.0f + 18.0f + 16.0f + 8.0f)
        .getSmallestIntegerContainer();
}

juce::String TolvenFace::tunerSpeech() const
{
    if (!(level.tunerHasNote() && state.tunerOn && state.playing && !strip && !panelMode))
        return "No note";
    return noteNameText (level.tuner.text).replace (juce::CharPointer_UTF8 ("\xe2\x99\xaf"), " sharp") + ", " +
           tuningText (level.shownCents);
}

void TolvenFace::updateTunerSpeech()
{
    const auto text = tunerSpeech();
    for (auto& item : accessible)
    {
        if (item->descriptor().key != "tuner" || item->descriptor().valueText == text)
            continue;
        auto d = item->descriptor();
        d.valueText = text;
        item->take (d);
        if (auto* handler = item->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}

void TolvenFace::drawTunerBar (juce::Graphics& g)
{
    const auto k = ringMetrics();
    const auto m = k.barTop + 66.0f;
    if (tunerShows())
    {
        g.setColour (colours.lineFaint);
        fillCrispRect (g, {k.tunerX, k.barTop, 6.0f, 132.0f});
    }
    g.setColour (colours.textTertiary);
    fillCrispRect (g, {k.tunerX, m - 0.75f, 12.0f, 1.5f});

    const auto fade = level.tunerFade;
    if (fade <= 0.0f)
        return;
    const auto n =
        k.barTop + 66.0f - std::round (juce::jlimit (-50.0f, 50.0f, level.ringNeedle) / 50.0f * 65.0f * 2.0f) / 2.0f;
    if (std::abs (n - m) >= 1.0f)
    {
        g.setColour (colours.lineSoft.withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, juce::jmin (m, n), 6.0f, std::abs (n - m)});
    }
    if (level.inTune() && std::abs (n - m) < 1.0f)
    {
        g.setColour (colours.accent.interpolatedWith (colours.levelGrey, level.levelBlend).withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, m - 3.0f, 12.0f, 6.0f});
    }
    else
    {
        g.setColour (colours.ink.withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, n - 1.0f, 12.0f, 2.0f});
    }
}

void TolvenFace::drawBarReadouts (juce::Graphics& g)
{
    const auto k = ringMetrics();
    const auto b = k.barTop + 132.0f + 4.0f + 18.0f;
    const auto right = k.panel.getRight() - 18.0f;
    const auto place = [right] (float centre, float width)
    { return juce::jlimit (19.0f, juce::jmax (right - width, 19.0f), std::round (centre - width / 2.0f)); };

    // The tuner's note and cents under its bar.
    if (state.tunerOn && ringPanelShows() && level.tunerFade > 0.0f && level.tuner.found &&
        level.tuner.text.isNotEmpty())
    {
        const auto note = noteNameText (level.tuner.text);
        const auto noteFont = numberFont (16.0f, 500, 0.0f);
        const auto words = centsShortText (level.shownCents);
        const auto wordsFont = fontForText (faceFont (14.0f, 400), words);
        const auto noteWidth = std::ceil (textWidth (noteFont, note));
        const auto space = std::round (textWidth (noteFont, " "));
        const auto width = noteWidth + space + textWidth (wordsFont, words);
        const auto x = place (k.tunerX + 3.0f, width);
        g.setFont (noteFont);
        g.setColour (colours.ink.withMultipliedAlpha (level.tunerFade));
        drawTextLine (g, note, x, b);
        g.setFont (wordsFont);
        g.setColour (colours.textStrong.withMultipliedAlpha (level.tunerFade));
        drawTextLine (g, words, x + noteWidth + space, b);
    }

    // The peak under the meter: the clip's level, "Nearly clipping", or the highest level pointed out.
    const auto words = levelWords();
    if (words.isNotEmpty())
    {
        const auto font = peakReadoutFont();
        const auto width =
            std::ceil (textWidth (font, words)) - roundGlyphBearing (font, words) - rightSideBearing (font, words);
        const auto x = place (k.meterX + 3.0f, width);
        const bool clipShown = level.clipMark && state.playing && level.clipLight > 0.0;
        g.setFont (font);
        g.setColour (clipShown ? colours.danger : glowOrClipShown() ? colours.warning : colours.ink);
        drawTextLine (g, words, x, b);
    }
    else if (level.pointedBlend > 0.0f && ringPanelShows() && state.playing && state.steps.empty() && lastPointed == 2)
    {
        const juce::String dash = juce::CharPointer_UTF8 ("\xe2\x80\x94");
        const auto font = faceFont (14.0f, 400);
        const auto width = textWidth (font, dash);
        g.setFont (font);
        g.setColour (colours.textSecondary.withMultipliedAlpha (level.pointedBlend));
        drawTextLine (g, dash, place (k.meterX + 3.0f, width), b);
    }
}

juce::String TolvenFace::peakZoneLabel() const
{
    const auto words = levelWords();
    if (words.isNotEmpty())
        return words;
    return level.highestLevel > -47.0f ? peakFigure (level.highestLevel) : minus + "00.0";
}

} // namespace quorlin::tolven::ui

#include "ui/facepieces/LevelRow.h"

#include "ui/theme/TextStyles.h"
#include "ui/facepieces/FaceText.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/sharedwords/NumberWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{

float levelKnobX (juce::Rectangle<float> box, float position) noexcept
{
    return std::round ((box.getWidth() - 10.0f) * juce::jlimit (0.0f, 1.0f, position) + box.getX());
}

void drawLevelSlider (juce::Graphics& g, juce::Rectangle<float> box, float position, bool dimmed,
                      const FaceColours& colours)
{
    const auto alpha = dimmed ? 0.5f : 1.0f;
    const auto& grid = pixelGrid();
    // The track's top on the device pixel nearest the middle less one.
    const auto top = grid.fromDeviceY (std::round (grid.originY + (box.getCentreY() - 1.0f) * grid.scale));
    const auto k = levelKnobX (box, position);

    g.setColour (colours.lineSoft.withMultipliedAlpha (alpha));
    fillCrispHorizontal (g, box.getX(), top, box.getWidth(), 2.0f);
    g.setColour (colours.ink.withMultipliedAlpha (alpha));
    fillCrispHorizontal (g, box.getX(), top, k + 5.0f - box.getX(), 2.0f);
    fillCrispRect (g, {k, top - 9.0f, 10.0f, 20.0f});
}

void drawMuteButton (juce::Graphics& g, juce::Rectangle<float> box, bool muted, float hover, float press,
                     const FaceColours& colours)
{
    const auto h = juce::jmax (hover, press);
    juce::Colour label;
    if (muted)
    {
        g.setColour (colours.ink.interpolatedWith (colours.textStrong, h));
        fillCrispRect (g, box);
        label = colours.background;
    }
    else
    {
        if (h > 0.0f)
        {
            g.setColour (colours.surface.interpolatedWith (colours.surfacePressed, press).withMultipliedAlpha (h));
            fillCrispRect (g, box);
        }
        g.setColour (colours.lineStrong.interpolatedWith (colours.ink, h));
        strokeCrispRect (g, box, 1.0f, false);
        label = colours.ink;
    }
    g.setColour (label);
    g.setFont (faceFont (14.0f, 600));
    g.drawText ("M", box, juce::Justification::centred, false);
}

void drawLevelRow (juce::Graphics& g, const LevelRowLook& look, const FaceColours& colours)
{
    const auto t = look.top, e = look.right;
    g.setColour (colours.separator);
    fillCrispHorizontal (g, 1.0f, t, e - 1.0f, 1.0f);

    drawMuteButton (g, {e - 48.0f, t + 14.0f, 30.0f, 30.0f}, look.muted, look.muteHover, look.mutePress, colours);
    drawLevelSlider (g, {53.0f, t + 15.0f, e - 48.0f - 139.0f, 28.0f}, look.position, look.muted, colours);

    const auto text = look.muted ? juce::String ("muted") : look.levelText;
    const bool figures = !look.muted && text.containsAnyOf ("0123456789");
    const auto font = figures ? numberFont (16.0f, 500, 0.0f) : faceFont (16.0f, 500);
    drawTextRight (g, text, font, look.muted ? colours.textSecondary : colours.ink, e - 60.0f,
                   t + 29.0f + capHeight (font) / 2.0f);
}

void drawStrip (juce::Graphics& g, const StripLook& look, const FaceColours& colours)
{
    const auto b = look.base;

    // The status dot: filled while what plays is heard, hollow otherwise.
    const juce::Rectangle<float> dot (62.0f, 21.0f, 8.0f, 8.0f);
    if (look.live)
    {
        g.setColour (look.clipShown ? colours.danger
                                    : colours.accent.interpolatedWith (colours.levelGrey, look.greyOut));
        fillCrispRect (g, dot);
    }
    else
    {
        // On the filled dot's pixels, so the two forms stand in one square.
        g.setColour (colours.textSecondary);
        strokeCrispRect (g, dot, 1.5f, false);
    }

    // The expand button's box.
    const juce::Rectangle<float> expand (b + 459.0f, 10.0f, 30.0f, 30.0f);
    if (look.expandHover > 0.0f)
    {
        g.setColour (colours.surface);
        fillCrispRect (g, expand);
    }
    g.setColour (colours.lineStrong.interpolatedWith (colours.ink, look.expandHover));
    strokeCrispRect (g, expand, 1.0f, false);

    // The chain button's box and count.
    const juce::Rectangle<float> chain (b + 381.0f, 10.0f, 70.0f, 30.0f);
    juce::Colour content = colours.ink;
    if (look.dropdownOpen)
    {
        g.setColour (colours.ink.interpolatedWith (colours.textStrong, juce::jmax (look.chainHover, look.chainPress)));
        fillCrispRect (g, chain);
        content = colours.background;
    }
    else
    {
        g.setColour (colours.surface.interpolatedWith (colours.surfacePressed, look.chainPress)
                         .withMultipliedAlpha (juce::jmax (look.chainHover, look.chainPress)));
        fillCrispRect (g, chain);
        g.setColour (colours.lineStrong.interpolatedWith (colours.ink, look.chainHover));
        strokeCrispRect (g, chain, 1.0f, false);
    }
    const auto countFont = faceFont (14.0f, 600);
    drawTextLeft (g, juce::String (look.plugInCount), countFont, content, chain.getX() + 28.0f,
                  25.0f + capHeight (countFont) / 2.0f);
    {
        const auto x = chain.getX() + 50.0f;
        const auto d = look.dropdownOpen ? 26.5f : 23.5f;
        juce::Path chevron;
        chevron.startNewSubPath (x + 2.5f, d);
        chevron.lineTo (x + 6.0f, look.dropdownOpen ? 23.0f : 27.0f);
        chevron.lineTo (x + 9.5f, d);
        g.setColour (content);
        g.strokePath (chevron, juce::PathStrokeType (1.5f));
    }

    // The mute button and the slider, faded while no track is followed.
    {
        juce::Graphics::ScopedSaveState save (g);
        if (look.noTrack)
            g.beginTransparencyLayer (0.5f);
        drawMuteButton (g, {b + 339.0f, 10.0f, 30.0f, 30.0f}, look.muted, look.muteHover, look.mutePress, colours);
        drawLevelSlider (g, {b + 225.0f, 11.0f, 104.0f, 28.0f}, look.position, look.muted || look.noTrack, colours);
        if (look.noTrack)
            g.endTransparencyLayer();
    }

    // The tuner, the delay or the status, ending at the text's right.
    const auto right = stripTextRight (look);
    float textLeft = right;
    if (look.tunerShown)
    {
        const auto tuned = look.cents >= -3 && look.cents <= 3;
        const auto mark = tuned ? colours.accent.interpolatedWith (colours.levelGrey, look.greyOut) : colours.ink;
        const auto start = right - stripTunerWidth();
        const auto d = start + widestNoteWidth() + 10.0f;
        const auto noteFont = numberFont (18.0f, 500, 0.0f);
        drawTextRight (g, look.note, fontForText (noteFont, look.note), mark, d - 10.0f,
                       25.0f + capHeight (noteFont) / 2.0f);
        g.setColour (colours.lineSoft);
        fillCrispHorizontal (g, d, 25.0f, 76.0f, 1.0f);
        g.setColour (colours.textTertiary);
        fillCrispRect (g, {d + 37.0f, 20.0f, 2.0f, 11.0f});
        g.setColour (mark);
        fillCrispRect (g, {d + 37.0f + std::round (juce::jlimit (-50.0f, 50.0f, look.needle) / 50.0f * 37.0f), 18.0f,
                           2.0f, 15.0f});
        const auto centsFont = faceFont (14.0f, 400);
        const auto cents = stripCentsText (look.cents);
        drawTextLeft (g, cents, fontForText (centsFont, cents), mark, d + 86.0f, 25.0f + capHeight (centsFont) / 2.0f);
        textLeft = start;
    }
    else if (look.figure.isNotEmpty())
    {
        const auto unitFont = faceFont (14.0f, 400);
        const auto figureFont = numberFont (18.0f, 500, 0.0f);
        const auto baseline = 25.0f + capHeight (figureFont) / 2.0f;
        drawTextRight (g, look.unit, unitFont, colours.textSecondary, right, baseline);
        const auto unitLeft = right - textWidth (unitFont, look.unit);
        drawTextRight (g, look.figure, figureFont, look.delayHigh ? colours.warning : colours.ink, unitLeft - 4.0f,
                       baseline);
        textLeft = unitLeft - 4.0f - textWidth (figureFont, look.figure);
    }
    else if (look.monitoring && look.status.isNotEmpty())
    {
        const auto font = faceFont (14.0f, 400);
        const auto line = look.status.replaceCharacter ('\n', ' ');
        drawTextRight (g, line, font, colours.textSecondary, right, 25.0f + capHeight (font) / 2.0f);
        textLeft = right - textWidth (font, line);
    }

    // The source name, fitted into what the text leaves.
    const auto nameFont = faceFont (16.0f, 600);
    const auto name =
        look.noTrack && look.status.isNotEmpty() ? look.status.replaceCharacter ('\n', ' ') : look.sourceName;
    const auto width = juce::jmax (0.0f, textLeft - 8.0f - 89.0f);
    g.setColour (look.monitoring ? colours.ink : colours.textStrong);
    g.setFont (nameFont);
    g.drawText (shortenMiddle (name, nameFont, width, 0.0f), juce::Rectangle<float> (89.0f, 15.0f, width, 20.0f),
                juce::Justification::centredLeft, false);
}

namespace
{
    float widestOf (const juce::Font& font, std::initializer_list<juce::String> texts)
    {
        float widest = 0.0f;
        for (const auto& text : texts)
            widest = juce::jmax (widest, textWidth (fontForText (font, text), text));
        return std::ceil (widest);
    }
} // namespace

float widestNoteWidth()
{
    static const float width = []
    {
        const auto font = numberFont (18.0f, 500, 0.0f);
        float widest = 0.0f;
        for (const char* note : {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"})
            widest = juce::jmax (widest, textWidth (font, noteNameText (note)));
        return std::ceil (widest);
    }();
    return width;
}

float widestCentsWidth()
{
    static const float width =
        widestOf (faceFont (14.0f, 400), {stripCentsText (-50), stripCentsText (50), stripCentsText (0)});
    return width;
}

float stripTunerWidth()
{
    return widestNoteWidth() + 10.0f + 76.0f + 10.0f + widestCentsWidth();
}

float stripDelayWidth()
{
    static const float width = std::ceil (textWidth (faceFont (14.0f, 400), "ms")) + 4.0f +
                               std::ceil (textWidth (numberFont (18.0f, 500, 0.0f), "88.8"));
    return width;
}

juce::String stripCentsText (int cents)
{
    return centsShortText (cents);
}

} // namespace quorlin::tolven::ui

/*
 * Chooses, places and draws the two short texts around the ring: the tip line and the caption. The
 * tip's words come from tipLineText() and its height limit from tipHeightCap(), and both
 * tipLineTop() and drawTipLine() build on those two. The caption runs from ringCaption() through
 * ringCaptionArea() to drawRingCaption(). Both are worked out anew from the face's state and
 * ringMetrics() on each call.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFaceSettingsView.h"

#include "ui/face/FaceText.h"
#include "ui/face/TipLine.h"
#include "ui/texts/FaceStatusRows.h"
#include "ui/theme/TextLines.h"

#include <cmath>

namespace quorlin::tolven::ui
{

// The tip line beside the ring: what it says, where it stands and its drawing.

juce::String TolvenFace::tipLineText() const
{
    // The order of these checks is the priority: a set tipLine beats a flashing setting, which
    // beats the colour help; an open settings view or page otherwise leaves the line empty.
    if (tipLine.isNotEmpty())
        return tipLine;
    // A setting just changed by a click elsewhere says what it does while it is lit.
    if (settingsOpen && !colourPickFor && settingsView->settingFlashSeconds > 0.0)
        for (const auto& row : settingsView->shownSettingRows)
            if ((row.look == 0 || row.look == 1 || row.look == 6) && row.setting.id == settingsView->settingFlashId)
                return row.more[0];
    if (settingsOpen && colourPickFor)
        return settingsView->colourHelpText (*colourPickFor == ColourTarget::ownAccent);
    if (settingsOpen || page)
        return {};
    // Nothing pointed at: the narrow window repeats what it says about the sound, else the source.
    if (followsNoTrack())
        return {};
    if (ringPanelShows() && !wide && state.delaySentence.isNotEmpty())
        return state.delaySentence;
    return faceSourceTitle (state, effectiveListTab(), showsPlainMainPage());
}

float TolvenFace::tipHeightCap() const
{
    // Rounded down to whole 16 px lines, so a hint area 70 px high allows 64. The narrow window
    // allows two lines, or eight with the settings open.
    if (wide)
        return std::floor (ringMetrics().hint.getHeight() / 16.0f) * 16.0f;
    return settingsOpen ? 128.0f : 32.0f;
}

float TolvenFace::tipLineTop() const
{
    const auto area = ringMetrics().hint;
    const auto lines = juce::jmax (1, tipLineCount (tipLineText(), area.getWidth()));
    const auto h = juce::jmin ((float)lines * 16.0f, tipHeightCap());
    if (wide)
    {
        const auto card = noticeCard->noticeCardArea();
        return (noticeCard->noticeShows() && !card.isEmpty() ? card.getY() - 8.0f : area.getBottom()) - h;
    }
    // More than two lines stand 6 px above the area's foot; one or two are centred. With the area
    // at y 100 and 40 px high, one line starts at 100 + 20 - 8 = 112.
    return h > 32.0f ? area.getBottom() - 6.0f - h : area.getY() + area.getHeight() / 2.0f - h / 2.0f;
}

void TolvenFace::drawTipLine (juce::Graphics& g)
{
    if (!hintArea().isEmpty() || panelMode || strip)
        return;
    const auto area = ringMetrics().hint;
    const auto allowed = tipHeightCap();
    const auto tip = fitTipSentences (tipLineText(), area.getWidth(), allowed);
    if (tip.isEmpty())
        return;
    layer ("tip");
    const auto layout = tipLayout (tip, colours.textSecondary, area.getWidth());
    const auto lines = juce::jmax (1, layout.getNumLines());
    const auto top = tipLineTop();
    const juce::Rectangle<float> box (area.getX(), top, area.getWidth(),
                                      juce::jmin ((float)lines * 16.0f, allowed) + 2.0f);
    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    // The layout gets its full height while the clip keeps to the cap, so lines beyond the cap are
    // cut off.
    layout.draw (g, box.withHeight ((float)lines * 16.0f + 2.0f));
}

// The ring caption: the status words under the ring, or at the foot of the wide ring column.

juce::String TolvenFace::ringCaption() const
{
    if (!ringPanelShows())
        return {};
    if (state.caption.isNotEmpty())
        return state.caption;
    const auto panel = ringMetrics().panel;
    // Leaves 18 px on the right and 19 on the left: a panel 300 px wide has room for 263, so a
    // headline measuring 264 gives way to the status word.
    const auto room = panel.getRight() - 18.0f - 19.0f - panel.getX();
    if (std::ceil (measuredWidth (faceFont (14.0f, 400), state.headline)) <= room)
        return state.headline;
    return state.statusWord;
}

bool TolvenFace::captionAtBottom() const
{
    return wide && ringPanelShows() && state.waitText.isEmpty() && ringCaption().isNotEmpty();
}

juce::Rectangle<float> TolvenFace::ringCaptionArea (const juce::String& text) const
{
    if (text.isEmpty())
        return {};
    const auto k = ringMetrics();
    const auto width = std::ceil (measuredWidth (faceFont (14.0f, 400), text));
    if (captionAtBottom() && text == ringCaption())
    {
        // The caption ends 8 px above the hint area, else the notice card, else levelTop; with
        // that edge at 400 it starts at 372.
        auto bottom = k.levelTop;
        if (const auto hint = hintArea(); !hint.isEmpty())
            bottom = hint.getY();
        else if (const auto card = noticeCard->noticeCardArea(); !card.isEmpty())
            bottom = card.getY();
        return {19.0f, bottom - 8.0f - 20.0f, width, 20.0f};
    }
    // Under the ring the text is centred 88 px from the ring box's left edge and then held between
    // the margins: a box at x 62 and a width of 100 give x 100.
    const auto right = k.panel.getRight() - 18.0f;
    const auto w = juce::jmin (width, right - 19.0f);
    const auto x =
        juce::jlimit (19.0f, juce::jmax (right - w, 19.0f), std::round (k.ringBox.getX() + 88.0f - w / 2.0f));
    return {x, k.captionY, w, 20.0f};
}

void TolvenFace::drawRingCaption (juce::Graphics& g, const juce::String& text, juce::Colour colour)
{
    const auto area = ringCaptionArea (text);
    if (area.isEmpty())
        return;
    layer ("caption");
    const auto font = faceFont (14.0f, 400);
    g.setFont (font);
    g.setColour (colour);
    drawTextOptical (g, text, area.getX(), area.getCentreY() + capHeight (font) / 2.0f);
}

} // namespace quorlin::tolven::ui

/*
 * Places and paints two texts that compete for the foot of the face: a hint with an undo button,
 * and a tip about what is pointed at or focused. The hint wins, and the tip is painted only while
 * the hint has no area. Places are worked out anew on each call from the ring's measures, the
 * notice card and the list's end, so layout and painting agree as long as the face's state is the
 * same for both. The stored state is the two texts and the held tip's flag and place.
 */
#include "ui/face/TolvenFaceHintLines.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/TipLine.h"
#include "ui/facepieces/WhyTexts.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/Notices.h"
#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// The text width leaves out the undo button and a 12-unit gap, the same gap drawHintLine keeps; if
// they differed, the text could wrap to more lines than were measured.
float TolvenFace::HintLines::hintMeasuredHeight() const
{
    if (hint.isEmpty())
        return 0.0f;
    const auto width = face.ringMetrics().hint.getWidth() - undoWidth() - 12.0f;
    return hintTextHeight (hint, width);
}

juce::Rectangle<float> TolvenFace::HintLines::hintArea() const
{
    HintPlace place;
    // In the wide window the hint stands in the ring column: not while the set-up walk takes it.
    place.shown = hint.isNotEmpty() && !face.strip && !face.panelMode && (!face.wide || face.ringPanelShows());
    place.wide = face.wide;
    place.hint = face.ringMetrics().hint;
    place.measured = hintMeasuredHeight();
    const auto card = face.noticeCardArea();
    place.aboveCard = !card.isEmpty();
    place.cardTop = card.getY();
    place.listBottom = face.normalListBottom();
    return hintAreaFor (place);
}

juce::Rectangle<float> TolvenFace::HintLines::undoArea() const
{
    // A scale of zero or less can't be used for snapping, so 1 stands in for it.
    const auto scale = face.scale();
    return undoAreaFor (hintArea(), scale > 0.0f ? scale : 1.0f, 0.0f);
}

void TolvenFace::HintLines::drawHintLine (juce::Graphics& g)
{
    const auto area = hintArea();
    if (area.isEmpty())
        return;
    face.layer ("hint");
    const auto undo = undoArea();
    const auto text = area.withRight (undo.getX() - 12.0f);
    drawHintText (g, hint, face.colours.ink, text);
    ButtonLook look;
    look.hover = face.pointer().hoverKind == (int)zoneKind::undo ? 1.0f : 0.0f;
    look.press = look.hover > 0.0f && face.pointer().pressKind == (int)zoneKind::undo ? 1.0f : 0.0f;
    const auto label = paintButtonState (g, undo, buttonColoursOf (chainListColours (face.colours)), look);
    g.setColour (label);
    g.setFont (faceFont (14.0f, 600));
    g.drawText (texts().undo, undo, juce::Justification::centred, false);
}

void TolvenFace::HintLines::layoutUndo()
{
    // A page and the settings page draw the undo line too: its button takes clicks there as well.
    if (const auto undo = undoArea(); !undo.isEmpty())
        face.addZone (zoneKind::undo, undo, 0, "Puts back what was removed.");
}

// The text is stored first, because the list's end is then worked out again for the new tip. The
// tip counts as held only while the keyboard's focus ring shows.
void TolvenFace::HintLines::showFocusTip (const juce::String& text)
{
    tipLine = text;
    tipHeld = face.keyboardFocusShown();
    tipHeldAt = face.lastPointer();
    listEndFollowsTip();
}

void TolvenFace::HintLines::listEndFollowsTip()
{
    if (face.wide || !face.settingsOpen)
        return;
    face.followListEnd();
}

// The first text found wins, so a hovered or focused zone's help shows even over a page. With no
// such help, an open page gets no tip, and neither does the main page while no track is followed.
juce::String TolvenFace::HintLines::tipLineText() const
{
    if (tipLine.isNotEmpty())
        return tipLine;
    if (face.settingsOpen)
        if (auto words = face.settingsTip(); words.isNotEmpty())
            return words;
    if (face.settingsOpen || face.page)
        return {};
    // Nothing pointed at: the narrow window repeats what it says about the sound, else the source.
    if (face.followsNoTrack())
        return {};
    if (face.ringPanelShows() && !face.wide && face.state.delaySentence.isNotEmpty())
        return face.state.delaySentence;
    return face.sourceTitle();
}

// Limits are whole lines of 16 units, so no line is cut in half: a hint area 100 high allows 96.
// The narrow window allows eight lines on the settings page and two elsewhere.
float TolvenFace::HintLines::tipHeightLimit() const
{
    if (face.wide)
        return std::floor (face.ringMetrics().hint.getHeight() / 16.0f) * 16.0f;
    return face.settingsOpen ? 128.0f : 32.0f;
}

float TolvenFace::HintLines::tipHeightCap() const
{
    const auto limit = tipHeightLimit();
    if (face.wide || !face.settingsOpen || face.panelMode || face.strip)
        return limit;
    // The list may end lower than the whole tip needs, to keep the row it is about in view.
    const auto room = face.ringMetrics().hint.getBottom() - 12.0f - face.normalListBottom();
    // Rounds the room down to whole lines but keeps at least one. With the hint area's bottom at
    // 600 and the list ending at 530, the room is 58 and the cap 48.
    return juce::jlimit (16.0f, limit, std::floor (room / 16.0f) * 16.0f);
}

float TolvenFace::HintLines::tipLineTop() const
{
    const auto area = face.ringMetrics().hint;
    const auto lines = juce::jmax (1, tipLineCount (tipLineText(), area.getWidth()));
    const auto h = juce::jmin ((float)lines * 16.0f, tipHeightCap());
    if (face.wide)
    {
        const auto card = face.noticeCardArea();
        return (face.noticeShows() && !card.isEmpty() ? card.getY() - 8.0f : area.getBottom()) - h;
    }
    // A tip over two lines grows upwards from 6 units above the area's bottom; a shorter one is
    // centred. In an area from 560 to 600, one line starts at 572 and three lines at 546.
    return h > 32.0f ? area.getBottom() - 6.0f - h : area.getY() + area.getHeight() / 2.0f - h / 2.0f;
}

void TolvenFace::HintLines::drawTipLine (juce::Graphics& g)
{
    if (!hintArea().isEmpty() || face.panelMode || face.strip)
        return;
    const auto area = face.ringMetrics().hint;
    const auto allowed = tipHeightCap();
    const auto tip = fitTipSentences (tipLineText(), area.getWidth(), allowed);
    if (tip.isEmpty())
        return;
    face.layer ("tip");
    const auto layout = hintLayout (tip, face.colours.textSecondary, area.getWidth());
    const auto lines = juce::jmax (1, layout.getNumLines());
    const auto top = tipLineTop();
    const juce::Rectangle<float> box (area.getX(), top, area.getWidth(),
                                      juce::jmin ((float)lines * 16.0f, allowed) + 2.0f);
    juce::Graphics::ScopedSaveState save (g);
    // The layout is drawn at its full height, so the clip is what stops lines beyond the allowed
    // height from running over the parts below.
    g.reduceClipRegion (box.getSmallestIntegerContainer());
    layout.draw (g, box.withHeight ((float)lines * 16.0f + 2.0f));
}

auto TolvenFace::tipIsHeld() const noexcept -> bool
{
    return hintLines->tipIsHeld();
}

// Returns a reference to the part's own string, so its content changes with the next tip; hintText
// gives a copy instead.
auto TolvenFace::tipText() const noexcept -> const juce::String&
{
    return hintLines->tipText();
}

auto TolvenFace::hintArea() const -> juce::Rectangle<float>
{
    return hintLines->hintArea();
}

auto TolvenFace::undoArea() const -> juce::Rectangle<float>
{
    return hintLines->undoArea();
}

auto TolvenFace::hintText() const -> juce::String
{
    return hintLines->hintText();
}

auto TolvenFace::tipLineText() const -> juce::String
{
    return hintLines->tipLineText();
}

auto TolvenFace::tipLineTop() const -> float
{
    return hintLines->tipLineTop();
}

} // namespace quorlin::tolven::ui

/*
 * Lays out and paints the header row and the one-line strip that can replace it. The layout
 * methods register click zones and the draw methods paint at matching coordinates, so a place
 * moved in one has to be moved in the other. In the strip, stripWidth feeds stripBase, and the
 * parts after the status text are offset from that base in both passes. The header's four buttons
 * are painted at edges snapped to device pixels, while their zones keep the plain coordinates. The
 * only state kept between calls is the last clip flag; the rest is read from the face each time.
 */
#include "ui/face/TolvenFaceHeaderBar.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/windowtexts/Notices.h"
#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// Gives the width the strip's text needs beyond the room already reserved for it. With no tuner, a
// delay width of 60 leaves 48 + 134 - 60 = 122 units, so a text of 150 widens the strip by 28 and
// one of 100 by nothing.
int TolvenFace::HeaderBar::stripWidth() const
{
    if (!face.strip || face.panelMode)
        return 0;

    const auto text =
        face.state.levelText.isNotEmpty() && face.state.levelShown ? face.state.levelText : face.state.waitText;
    const auto w = std::ceil (widthAt (text, 16.0f, 600));
    // Asks whether the tuner is switched on for the strip, not whether a note sounds, so the width
    // doesn't jump as notes come and go.
    const bool note = face.state.tunerOn && face.state.tunerInStrip;
    const auto c = note ? (float)stripTextWidth() : 48.0f;
    const auto figures = numberFont (18.0f, 500, 0.0f);
    const auto delayWidth = textWidth (figures, "88.8") + 4.0f + widthAt ("ms", 14.0f, 400);
    // The tuner as the strip draws it: its widest note and the widest of its cents words.
    const auto e = note ? juce::jmax (delayWidth, stripTunerWidth()) : delayWidth;
    // A wider delay or tuner leaves less room and so raises the result. A negative difference
    // means the text already fits and becomes 0.
    return juce::jlimit (0, 200, (int)(w - (c + 134.0f - e)));
}

// Reports a change once: a second call with the same value returns an empty rectangle. The 16-unit
// square is centred on (66, 25), as is the strip's hear zone.
juce::Rectangle<float> TolvenFace::HeaderBar::followStripClip (bool shown)
{
    if (shown == stripClipShown)
        return {};
    stripClipShown = shown;
    return {58.0f, 17.0f, 16.0f, 16.0f};
}

// Stricter than the test behind the strip's width: playback and a detected note are needed too.
// Without them the tuner's room stays reserved, but the tuner isn't shown.
bool TolvenFace::HeaderBar::stripTunerShown() const
{
    return face.strip && !face.panelMode && face.state.tunerOn && face.state.tunerInStrip && face.state.playing &&
           face.level().tunerHasNote();
}

// The hear zone sits before the text and has a fixed x; the others move with the base. With no
// tuner and no extra width the base is 0 + 48 + 22 = 70, which puts Mute at x 409 and the expand
// button from 529 to 559.
void TolvenFace::HeaderBar::layoutStrip()
{
    const auto s = stripBase();

    if (!showsNoTrack (face.state))
    {
        face.addZone (zoneKind::level, {s + 219.0f, 11.0f, 116.0f, 28.0f}, 0, {});
        face.addZone (zoneKind::mute, {s + 339.0f, 10.0f, 30.0f, 30.0f}, 0,
                      face.state.muted ? texts().unmuteHelp : texts().muteHelp);
    }
    if (face.state.canCompare)
        face.addZone (zoneKind::hear, {53.0f, 11.0f, 26.0f, 28.0f}, 0, face.state.compareHint);
    face.addZone (zoneKind::chain, {s + 381.0f, 10.0f, 70.0f, 30.0f}, 0,
                  "The plug-ins you hear. Click to see and change them.");
    face.addZone (zoneKind::expand, {s + 459.0f, 10.0f, 30.0f, 30.0f}, 0, {});
}

// Has to use the same tuner test and the same 48-unit fallback as stripWidth, because the extra
// width is worked out against that text room.
float TolvenFace::HeaderBar::stripBase() const
{
    const bool bothWords = face.state.tunerOn && face.state.tunerInStrip;
    return (float)stripWidth() + (bothWords ? (float)stripTextWidth() : 48.0f) + 22.0f;
}

// Returns, in device pixels, how far a button's left edge must move from where plain rounding puts
// it. x is the header's right end and index counts leftwards from it: 0 is the close button at x -
// 49, 3 the settings button at x - 151.
float TolvenFace::headerButtonShift (float x, int index)
{
    // Rounded one by one, the four buttons' gaps differ by a device pixel at 110 % or 125 %:
    // each is stepped from the right end instead, a whole width and gap at a time.
    const auto& grid = pixelGrid();
    const auto s = grid.scale, ox = grid.originX;
    const auto area = roundButtonArea ({x - 49.0f - 34.0f * (float)index, 10.0f, 30.0f, 30.0f}, 12.0f);
    // One rounded width serves all four buttons. At scale 1.25 a 30-unit area is 37.5 pixels;
    // taken as 38 with a gap of 5, the buttons start 43 pixels apart each time, where rounding
    // every 42.5 step alone would mix 42 and 43.
    const auto w = roundHalfAway (s * area.getWidth());
    const auto right = roundHalfAway (s * (x - 19.0f) + ox);
    // At least one pixel, so that a small scale can't round the 4 units to nothing and join the
    // buttons.
    const auto gap = juce::jmax (roundHalfAway (4.0f * s), 1.0f);
    return right - (float)(index + 1) * w - (float)index * gap - roundHalfAway (s * area.getX() + ox);
}

// The rounded edge added here cancels the one headerButtonShift takes off, which leaves the whole
// pixel stepped from the right end. Only x changes; the size stays that of the plain area.
juce::Rectangle<float> TolvenFace::headerButtonArea (float x, int index)
{
    const auto& grid = pixelGrid();
    const auto area = roundButtonArea ({x - 49.0f - 34.0f * (float)index, 10.0f, 30.0f, 30.0f}, 12.0f);
    // Moved from its own device edge, a whole number, so that no half-pixel tie rounds it back.
    const auto left = roundHalfAway (grid.scale * area.getX() + grid.originX) + headerButtonShift (x, index);
    return area.withX (grid.fromDeviceX (left));
}

// The four button zones stand at w - 49 - 34 * index, for index 3 down to 0. A change of size or
// spacing has to be made here, in both header button helpers and in drawHeader.
void TolvenFace::HeaderBar::layoutHeader()
{
    const auto w = (float)face.modeWidth();
    // The status pill turns HALVERIN off and on to hear the DAW's own monitoring, where offered.
    if (face.state.canCompare && face.state.statusWord.isNotEmpty())
        face.addZone (zoneKind::hear, statusPillArea(), 0, face.state.compareHint);
    face.addZone (zoneKind::settings, {w - 151.0f, 10.0f, 30.0f, 30.0f}, 0,
                  "Settings: audio, DAW, presets, headphones, light or dark, and the accent colour.");
    face.addZone (zoneKind::shape, {w - 117.0f, 10.0f, 30.0f, 30.0f}, 0,
                  face.wide ? "Put the list under the ring, in one column." : "Put the list beside the ring.");
    face.addZone (zoneKind::minify, {w - 83.0f, 10.0f, 30.0f, 30.0f}, 0,
                  "Make HALVERIN one thin strip with the delay, Mute and Level. Its last button brings the full window "
                  "back.");
    face.addZone (zoneKind::close, {w - 49.0f, 10.0f, 30.0f, 30.0f}, 0,
                  "Close the window. HALVERIN keeps following your DAW. To quit, press Ctrl+Q, or Quit HALVERIN in "
                  "Settings.");
}

void TolvenFace::HeaderBar::drawHeader (juce::Graphics& g)
{
    face.layer ("header");
    const auto wordFont = themeFontByWeight (15.0f, 600, 0.04f);
    g.setFont (wordFont);
    drawTextLine (g, "HALVERIN", 19.0f, 25.0f + capHeight (wordFont) / 2.0f, face.colours.ink);

    // The status pill, shaded under the pointer where it switches hearing; its dot and word.
    const auto pill = statusPillArea();
    if (face.state.canCompare)
    {
        ButtonLook look;
        look.bare = true;
        look.hover = face.pointer().hoverAmount (zoneKind::hear);
        look.press = face.pointer().pressAmount (zoneKind::hear);
        if (look.hover > 0.0f || look.press > 0.0f)
            paintButtonState (g, pill, buttonColoursOf (chainListColours (face.colours)), look);
    }
    const auto dot = juce::Rectangle<float> (pill.getX() + 10.0f, 21.0f, 8.0f, 8.0f);
    const bool on = face.state.playing;
    // Heard: filled in the ring's colour. Muted, or the DAW heard in its place: hollow in the ink.
    // Off: a notice still up colours it; a put-away one leaves it hollow and grey.
    juce::Colour dotColour = face.colours.textSecondary;
    bool filled = false;
    if (on)
    {
        // This branch comes first, so a notice can't colour the dot during playback. levelBlend
        // takes the filled colour from the accent at 0 to levelGrey at 1.
        filled = !face.state.muted && !face.state.comparing;
        dotColour = filled ? face.colours.accent.interpolatedWith (face.colours.levelGrey, face.level().levelBlend)
                           : face.colours.ink;
    }
    else if (face.state.noticeShown && !face.isNoticePutAway() && face.state.notice.id != 58)
    {
        // Ids 0 and 48 take the danger colour, the rest the warning colour. Id 58 is kept out by
        // the condition above, so the dot stays hollow and grey with it.
        filled = true;
        dotColour =
            face.state.notice.id == 0 || face.state.notice.id == 48 ? face.colours.danger : face.colours.warning;
    }
    g.setColour (dotColour);
    if (filled)
        fillCrispRect (g, dot);
    else
        strokeCrispRect (g, dot, 1.5f, false);

    if (face.state.statusWord.isNotEmpty())
    {
        const auto statusFont = faceFont (12.0f, 600);
        g.setFont (statusFont);
        drawTextLine (g, face.state.statusWord, dot.getRight() + 6.0f, 25.0f + capHeight (statusFont) / 2.0f,
                      dotColour);
    }

    // The four buttons.
    const auto buttons = buttonColoursOf (chainListColours (face.colours));
    const auto width = (float)face.modeWidth();
    const std::uint32_t kinds[] = {zoneKind::settings, zoneKind::shape, zoneKind::minify, zoneKind::close};
    for (int i = 0; i < 4; ++i)
    {
        // kinds runs from left to right but the index counts from the right, hence 3 - i: settings
        // is 3, close is 0.
        const auto area = headerButtonArea (width, 3 - i);
        auto box = juce::Rectangle<float> (width - 49.0f - (float)(3 - i) * 34.0f, 10.0f, 30.0f, 30.0f);
        // The icon's box moves by the distance between the snapped and the plain button area, so
        // the icon keeps its place within its button.
        box.translate (area.getX() - roundButtonArea (box, 12.0f).getX(), 0.0f);
        ButtonLook look;
        look.bare = true;
        look.hover = face.pointer().hoverKind == (int)kinds[i] ? 1.0f : 0.0f;
        // A press shows only while the pointer is still over the same button.
        look.press = look.hover > 0.0f && face.pointer().pressKind == (int)kinds[i] ? 1.0f : 0.0f;
        look.on = kinds[i] == zoneKind::settings && face.settingsOpen;
        const auto ink = paintButtonState (g, area, buttons, look);
        switch (i)
        {
        case 0:
            drawSettingsIcon (g, box, ink);
            break;
        case 1:
            face.wide ? drawWideIcon (g, box, ink) : drawNarrowIcon (g, box, ink);
            break;
        case 2:
            drawMinifyIcon (g, box, ink);
            break;
        default:
            drawCloseIcon (g, box, ink);
            break;
        }
    }
}

void TolvenFace::HeaderBar::drawStrip (juce::Graphics& g)
{
    face.layer ("strip");
    face.drawRing (g, {11.0f, 8.0f, 34.0f, 34.0f}, 0.05f);

    // The hear zone under the dot takes the status pill's shade where it switches hearing.
    if (face.state.canCompare)
    {
        ButtonLook hear;
        hear.bare = true;
        hear.hover = face.pointer().hoverAmount (zoneKind::hear);
        hear.press = face.pointer().pressAmount (zoneKind::hear);
        if (hear.hover > 0.0f || hear.press > 0.0f)
            paintButtonState (g, {53.0f, 11.0f, 26.0f, 28.0f}, buttonColoursOf (chainListColours (face.colours)), hear);
    }

    StripLook look;
    // layoutStrip starts from this base too, which keeps the painted parts under their zones.
    look.base = stripBase();
    look.live = face.state.playing && !face.state.muted && !face.state.comparing;
    look.clipShown = face.level().clipMark && face.level().clipLight > 0.0;
    look.greyOut = face.level().levelBlend;
    look.expandHover = face.pointer().hoverAmount (zoneKind::expand);
    look.dropdownOpen = face.dropdownOpen;
    look.chainHover = face.pointer().hoverAmount (zoneKind::chain);
    look.chainPress = face.pointer().pressAmount (zoneKind::chain);
    look.plugInCount = face.state.onRowCount;
    look.muted = face.state.muted;
    look.noTrack = showsNoTrack (face.state);
    look.muteHover = face.pointer().hoverAmount (zoneKind::mute);
    look.mutePress = face.pointer().pressAmount (zoneKind::mute);
    look.position = (float)face.state.levelPosition;
    look.tunerShown = stripTunerShown();
    look.note = noteNameText (face.level().tuner.text);
    look.cents = face.level().shownCents;
    look.needle = face.level().needle;
    look.figure = face.state.figure;
    look.unit = face.state.figureUnit;
    look.delayHigh = face.state.delayHigh;
    look.monitoring = face.state.playing;
    // The strip says what the ring says without a figure (its status lines), never the header's
    // status word: the strip's width is made for those lines.
    look.status = face.state.waitText;
    look.sourceName = face.state.sourceName.isNotEmpty() ? face.state.sourceName : face.state.trackWord;
    // The ui:: is needed: inside the class the plain name finds this method, which hides the free
    // function taking a StripLook.
    ui::drawStrip (g, look, face.colours);

    // The icons of the chain and expand buttons.
    const auto b = look.base;
    const auto content = face.dropdownOpen ? face.colours.background : face.colours.ink;
    drawListIcon (g, {b + 391.0f, 20.0f, 12.0f, 12.0f}, content);
    // The two open corners span 10 by 10 units from b + 469 to b + 479, centred in the 30-unit
    // expand zone that starts at b + 459.
    const auto x = b + 459.0f + 9.0f;
    juce::Path corners;
    corners.startNewSubPath (x + 6.5f, 20.0f);
    corners.lineTo (x + 11.0f, 20.0f);
    corners.lineTo (x + 11.0f, 24.5f);
    corners.startNewSubPath (x + 5.5f, 30.0f);
    corners.lineTo (x + 1.0f, 30.0f);
    corners.lineTo (x + 1.0f, 25.5f);
    g.setColour (face.colours.ink);
    g.strokePath (corners, juce::PathStrokeType (1.4f));
}

// Both fonts must match those drawHeader uses, or the dot and word drift out of the pill. With a
// title 90 wide the dot is at 19 + 90 + 23 = 132 and the pill starts at 122; a word of 60 makes it
// 8 + 10 + 6 + 60 + 10 = 94 wide, and no word leaves 34.
juce::Rectangle<float> TolvenFace::HeaderBar::statusPillArea() const
{
    const auto w = std::ceil (textWidth (themeFontByWeight (15.0f, 600, 0.04f), "HALVERIN"));
    const auto dotX = 19.0f + w + 23.0f;
    const auto word = face.state.statusWord.isNotEmpty()
                          ? std::ceil (textWidth (faceFont (12.0f, 600), face.state.statusWord))
                          : 0.0f;
    return {dotX - 10.0f, 10.0f, 8.0f + 10.0f + 6.0f + word + 10.0f, 30.0f};
}

auto TolvenFace::stripWidth() const -> int
{
    return headerBar->stripWidth();
}

} // namespace quorlin::tolven::ui

/*
 * Steps, draws and speaks the ring panel: the ring with its figure or wait text, the level meter,
 * the tuner bar, the readouts under both bars and the caption. Each frame enters through
 * stepFrame, which has stepLevel advance the shared level motion and copy it into ringMotion, then
 * reports only the rectangles whose look changed. The draw methods paint from that same motion and
 * the face's state, so painting advances no animation. What the pointer, the keyboard or a screen
 * reader points at feeds back into the motion and decides which words the peak shows. The
 * TolvenFace methods at the end forward to the readout object the face holds.
 */
#include "ui/face/TolvenFaceRingReadout.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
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
#include "ui/facepieces/RingSpoken.h"
#include "ui/facepieces/TipLine.h"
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
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/Notices.h"
#include <cmath>
#include <optional>

namespace quorlin::tolven::ui
{
using namespace faceroles;

namespace
{
    const juce::String minus = juce::CharPointer_UTF8 ("\xe2\x88\x92");

    /** A held level as the readout writes it: one decimal, a true minus sign, no unit. */
    juce::String peakFigure (float dB)
    {
        // Rounding comes before the sign is tested, so a level just under zero loses its minus:
        // -0.04 rounds to zero and reads "0.0", while -3.26 becomes -3.3 and gets the true minus
        // sign.
        const auto tenths = std::round (dB * 10.0f) / 10.0f;
        const auto text = juce::String (std::abs (tenths), 1);
        return tenths < 0.0f ? minus + text : text;
    }
} // namespace

// A zero is not stored, so lastPointed still names the readout that was pointed out while its
// highlight fades after the pointer or the focus has left.
void TolvenFace::RingReadout::rememberPointedReadout()
{
    if (const auto pointed = pointedReadout(); pointed != 0)
        lastPointed = pointed;
}

// Only the tuner (1) and the peak (2) have a readout to light. The ring itself (3) counts as
// hovered but lights nothing.
bool TolvenFace::RingReadout::pointsOutReadout() const
{
    const auto pointed = pointedReadout();
    return pointed == 1 || pointed == 2;
}

// Gathers the face's state for one step of the level motion. The meter inputs and the meter reader
// go in as pointers into the face, not copies, so the result is for use at once and must not
// outlive the face or be kept across a state change.
LevelInputs TolvenFace::RingReadout::levelInputs() const
{
    LevelInputs in;
    in.monitoring = face.state.playing;
    // While the DAW is heard the ring greys and keeps following the input.
    in.hearing = face.state.comparing;
    in.hasFigure = face.state.figure.isNotEmpty();
    in.hasStatus = face.state.statusWord.isNotEmpty();
    in.byLevelAccent = face.accent == FaceAccent::byLevel;
    in.tunerOn = face.state.tunerOn;
    in.ringArea = !face.strip && !face.panelMode;
    in.pointed = pointsOutReadout();
    in.inputs = &face.state.meterInputs;
    in.clipWatchOff = face.state.clipWatchOff;
    // The panel face shows no meter.
    in.readMeter = face.panelMode ? nullptr : &face.readMeter;
    return in;
}

// Advances the level motion by the frame's seconds and passes on what the ring draws. Both callers
// of a change, the clip mark coming and its going, end in the same relayout here.
LevelStep TolvenFace::RingReadout::stepLevel (double seconds)
{
    // As the highlight fades, the readout it lit fades with it.
    rememberPointedReadout();
    // Read before the advance, which can change it: compared afterwards, the two values would
    // agree and the relayout for a mark that went out would be missed.
    const bool clipWasShown = clipShown();
    const auto step = level.advance (seconds, levelInputs());

    ringMotion.presence = level.presence;
    ringMotion.drive = level.ringDrive;
    // The wobble's three waves all repeat after 20 pi of phase.
    ringMotion.phase = (float)std::fmod (level.ringPhase, juce::MathConstants<double>::pi * 20.0);
    ringMotion.hot = level.nearClipGlow;
    ringMotion.clipHold = (float)level.clipLight;
    ringMotion.greyOut = level.levelBlend;

    // The clip mark going out changes the peak's label and what the ring and the peak read: the
    // zones and their stand-ins follow it as they follow its coming.
    if (step.relayout || clipShown() != clipWasShown)
    {
        // The zones are laid out first, so that a focus brought into view when a clip starts is
        // placed by the new layout and not the old one.
        face.relayout();
        if (step.clipStarted)
            face.bringFocusIntoView();
        face.repaint();
    }
    return step;
}

// True while there is level motion to draw: during play, and after it until the drive and the
// presence have sunk to 0.005 and 0.01. levelRests tests the opposite with the same two limits,
// and stepFrame's settling uses them too, so a changed limit belongs in all three places.
bool TolvenFace::RingReadout::levelMoves() const
{
    return face.state.playing || level.ringDrive > 0.005f || level.presence > 0.01f;
}

bool TolvenFace::RingReadout::levelRests() const
{
    return !face.state.playing && level.ringDrive <= 0.005f && level.presence <= 0.01f;
}

bool TolvenFace::RingReadout::levelFades() const
{
    return level.fading (levelInputs());
}

// Runs one frame and calls dirty for each rectangle that needs painting, leaving the painting to
// the caller. Values compared for a change are taken before stepLevel moves them, so the order of
// the first lines matters.
LevelStep TolvenFace::RingReadout::stepFrame (double seconds, const std::function<void (juce::Rectangle<float>)>& dirty)
{
    // The ring breathes while nothing plays.
    ringMotion.breath = std::fmod (ringMotion.breath + (float)seconds, 6.0f);
    // Kept from the earlier frame, so that the meter is still checked as moving on the frame after
    // play stops.
    const bool wasMonitoring = meterMemo.monitoring;
    const auto pointedBefore = level.pointedBlend;
    const auto levelStep = stepLevel (seconds);
    // The words come with the "Nearly clipping" the peak's readout shows, not the ring's warmth.
    const bool nearlyClipping = level.glowShown (face.state.playing) && !clipShown();
    // The tick stands first in the condition so that it runs on every frame, in the panel face
    // too. Only the announcement is held back there; swapping the two would stop the words' timing
    // in that mode.
    if (nearClipWords.tick (seconds, nearlyClipping) && !face.panelMode)
        face.announce (spokenText (texts().nearlyClipping) + ".");

    const auto k = face.ringMetrics();
    if (levelStep.tunerRepaint && !face.strip && !face.panelMode)
    {
        dirty (tunerRepaintArea().toFloat());
        updateTunerSpeech();
    }
    if (!nearlyEqual (level.pointedBlend, pointedBefore) && ringPanelShows())
    {
        dirty (barReadoutArea().toFloat());
        // Lit past half, the peak takes the pointer: the hover and cursor follow.
        if ((pointedBefore < 0.5f) != (level.pointedBlend < 0.5f))
            face.hoverFollows();
    }
    // Compares the finished words and not the level, so the readout is painted only when its text
    // differs: a move from -3.24 to -3.21 dB reads "−3.2" both times and costs no repaint.
    if (const auto words = levelWords(); words != shownLevelWords)
    {
        shownLevelWords = words;
        dirty (barReadoutArea().toFloat());
    }
    // The ring that shows: the strip's, the small one beside the walk's title, or the panel's.
    const auto walkRing = face.walkRingBox();
    const bool small = face.strip || !walkRing.isEmpty();
    // The strip's ring comes before the walk's, and the panel's is used when neither applies. The
    // strip's 34 px box is fixed here, so it has to agree with where the strip draws its ring.
    const auto ringBox = face.strip ? juce::Rectangle<float> (11.0f, 8.0f, 34.0f, 34.0f) : small ? walkRing : k.ringBox;
    const bool panelShows = ringPanelShows() && !ringPanelRepaintArea().isEmpty();
    // The shape compared must be the one that gets painted: 0.0085 is also the stroke factor
    // drawRingPanel passes to drawRing. With different factors the memo would track a ring that
    // isn't on screen.
    if ((small || panelShows) && ringNeedsRepaint (ringMemo,
                                                   ringShape (ringBox, small ? 0.05f : 0.0085f, ringMotion,
                                                              face.colours, face.accent == FaceAccent::byLevel),
                                                   small))
        dirty (small ? ringBox.expanded (4.0f) : ringBox);

    // The clip square shows while the clip's light is on, cleared mark or not: its memo follows
    // the light, so the square goes out when the light does.
    const bool settling = level.presence > 0.01f || level.ringDrive > 0.005f;
    // The rectangle covers the 6 px bar, the held peak's tick that starts 6 px left of it, and 2
    // px above and below the 132 px height, since the tick's 1.5 px overhang the bar by 0.75 at
    // either end.
    if (!face.strip && panelShows &&
        meterNeedsRepaint (meterMemo, face.state.playing, settling || wasMonitoring, level.levelDb, level.peakHold,
                           level.clipLight > 0.0))
        dirty ({k.meterX - 6.0f, k.barTop - 2.0f, 13.0f, 136.0f});
    return levelStep;
}

// The part of the window a moving ring may dirty, empty where the panel isn't to be repainted. In
// the wide window it stops at the level row, which stands in the same column and doesn't move with
// the ring.
juce::Rectangle<float> TolvenFace::RingReadout::ringPanelRepaintArea() const
{
    if (face.strip || face.panelMode || face.page.has_value() || (face.settingsOpen && !face.wide))
        return {};
    auto area = face.ringMetrics().panel;
    if (face.wide)
        area = area.withBottom (face.ringMetrics().levelTop);
    return area;
}

void TolvenFace::RingReadout::setTuner (const TunerReading& reading)
{
    // Asked before the new reading goes in, because the reading may change whether the strip's
    // tuner shows, and only that change calls for the full repaint.
    const bool inStripBefore = face.stripTunerShown();
    // The level takes the reading in every mode, since its call comes first in the condition. The
    // panel face then skips the repaint, the speech and the animation.
    if (level.setTuner (reading) && !face.panelMode)
    {
        // The strip's tuner coming or going moves the source name too.
        if (face.stripTunerShown() != inStripBefore)
            face.repaint();
        else
            face.repaintArea (tunerRepaintArea());
        updateTunerSpeech();
        face.updateAnimation();
    }
}

// The peak's label can change once the mark is gone, so the zones are laid out again before the
// repaint.
void TolvenFace::RingReadout::clearClipMark()
{
    level.clearClipMark();
    face.relayout();
    face.repaint();
}

void TolvenFace::RingReadout::drawRingPanel (juce::Graphics& g)
{
    face.layer ("ring");
    const auto k = face.ringMetrics();

    // Whose sound the ring stands for, over it, while it reads a delay or the output is muted.
    if (face.state.figure.isNotEmpty() || face.state.muted)
    {
        const auto name = heardSourceName();
        if (name.isNotEmpty())
        {
            const auto font = faceFont (16.0f, 500);
            const auto box = titleLineArea();
            g.setFont (font);
            drawTextLine (g, shortenMiddle (name, font, box.getWidth(), 0.0f), box.getX(),
                          std::round (box.getCentreY() + capHeight (font) / 2.0f), face.colours.ink);
        }
    }

    // The ring, breathing while nothing plays.
    const auto centre = k.ringBox.getCentre();
    drawRing (g, k.ringBox, 0.0085f);

    if (face.state.figure.isNotEmpty())
    {
        const auto& figure = figureLook();
        g.setFont (figure.font);
        g.setColour (face.state.delayHigh ? face.colours.warning : face.colours.ink);
        const auto baseline = figureBaseline();
        // The text box reaches 40 px past the 176 px ring on both sides, 256 in all, so a wide
        // figure stays centred on the ring without being squeezed into its width.
        g.drawText (face.state.figure,
                    juce::Rectangle<float> (k.ringBox.getX() - 40.0f, baseline - figure.font.getAscent(), 256.0f,
                                            figure.font.getHeight()),
                    juce::Justification::centredTop, false);
        if (face.state.figureUnit.isNotEmpty())
        {
            const auto unitFont = themeFontByWeight (12.0f, 400, 0.01f);
            g.setFont (unitFont);
            g.setColour (face.colours.textSecondary);
            g.drawText (
                face.state.figureUnit,
                juce::Rectangle<float> (k.ringBox.getX(), baseline + figure.gap - unitFont.getAscent(), 176.0f, 20.0f),
                juce::Justification::centredTop, false);
        }
    }
    else if (face.state.waitText.isNotEmpty())
    {
        const auto font = faceFont (16.0f, 600);
        const auto& lines = statusLines();
        const auto c = capHeight (font);
        // Centres the block of lines by its cap height, with 20 px from baseline to baseline. For
        // two lines of cap height c the first baseline falls at the centre + c/2 - 10 and the
        // second at the centre + c/2 + 10. The rounding puts the lines on whole pixels.
        const auto first = std::round (centre.y - ((float)(lines.size() - 1) * 20.0f + c) / 2.0f + c);
        g.setFont (font);
        g.setColour (face.colours.textStrong);
        for (int i = 0; i < lines.size(); ++i)
            g.drawText (lines[i],
                        juce::Rectangle<float> (k.ringBox.getX(), first + 20.0f * (float)i - font.getAscent(),
                                                k.ringBox.getWidth(), font.getHeight()),
                        juce::Justification::centredTop, false);
    }

    // The level meter.
    const auto bar = juce::Rectangle<float> (k.meterX, k.barTop, 6.0f, 132.0f);
    g.setColour (face.colours.lineFaint);
    fillCrispRect (g, bar);
    if (face.state.playing)
    {
        const auto h = meterHeight (level.levelDb);
        g.setColour (face.colours.ink);
        fillCrispRect (g, bar.withTop (bar.getBottom() - (float)h));
        // The held peak: a tick reaching 6 px towards the ring, centred on its height.
        const auto peak = juce::jlimit (0.0f, 1.0f, (level.peakHold + 48.0f) / 48.0f) * 132.0f;
        fillCrispRect (g, peakTickArea (bar, peak));
        // Drawn after the level and the tick, so the red square covers the top 6 px of the bar
        // whatever the level is.
        if (level.clipLight > 0.0)
        {
            g.setColour (face.colours.danger);
            fillCrispRect (g, bar.withHeight (6.0f));
        }
    }

    if (tunerShows())
        drawTunerBar (g);
    drawBarReadouts (g);

    // The wide window's caption belongs to its ring: it stands under it beside set-up steps too,
    // where no bottom line is drawn.
    if (face.wide)
        drawRingCaption (g, ringCaption(), captionColour());
}

juce::Colour TolvenFace::RingReadout::captionColour() const
{
    // Amber only while the delay itself warns, as the ring's figure does: a plain "On, 0 ms" is
    // no warning.
    return face.state.delayHigh ? face.colours.warning : face.colours.textSecondary;
}

// Measures the figure once and reuses the result until its text changes, as outlining the glyphs
// on every paint would be costly. An empty figure is never taken from the cache.
const TolvenFace::RingReadout::FigureLook& TolvenFace::RingReadout::figureLook()
{
    if (figure.text == face.state.figure && figure.text.isNotEmpty())
        return figure;
    figure.text = face.state.figure;
    figure.font = readoutFont (figure.text);
    // The ink of the figure's glyphs, not the font's box: the figure and its unit sit centred as one.
    const auto inkOf = [] (const juce::Font& font, const juce::String& text)
    {
        juce::GlyphArrangement glyphs;
        // The line is laid out with its baseline at y = 0, so ink above the baseline has a
        // negative y. That is why the ascent below is the negated top and the descent the plain
        // bottom.
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds();
    };
    auto ink = inkOf (figure.font, figure.text);
    // A text with no ink, such as a space, would give a height of zero. The height of an "8"
    // stands in for it, cut off at the baseline so that it adds no descent.
    if (ink.isEmpty())
        ink = inkOf (figure.font, "8").withBottom (0.0f);
    figure.ascent = juce::jmax (0.0f, -ink.getY());
    figure.descent = juce::jmax (0.0f, ink.getBottom());
    // The distance from the figure's baseline to the unit's: the height of the unit's "m" plus 10
    // px of clear space. An "m" 6.3 px high gives 16.
    figure.gap = std::round (-inkOf (themeFontByWeight (12.0f, 400, 0.01f), "m").getY() + 10.0f);
    return figure;
}

// Takes the middle between two placements: the figure centred alone, at (ascent - descent) / 2
// below the ring's centre, and figure with unit centred together, at (ascent - gap) / 2. With an
// ascent of 48, no descent and a gap of 16 these are 24 and 16, and the baseline lands 20 px below
// the centre. The unit's gap counts even when no unit is drawn.
float TolvenFace::RingReadout::figureBaseline()
{
    const auto& look = figureLook();
    return std::round (face.ringMetrics().ringBox.getCentreY() + (2.0f * look.ascent - look.descent - look.gap) / 4.0f);
}

// Wraps the wait text word by word into lines of at most 120 px and keeps the result until the
// text changes. The returned reference is to that kept list, so a later call with another text
// rewrites it.
const juce::StringArray& TolvenFace::RingReadout::statusLines()
{
    if (statusFor == face.state.waitText && statusFor.isNotEmpty())
        return statusWrapped;
    statusFor = face.state.waitText;
    statusWrapped.clear();
    const auto font = faceFont (16.0f, 600);
    juce::String line;
    for (const auto& word : juce::StringArray::fromTokens (statusFor, " ", ""))
    {
        // Two spaces in a row yield an empty token, which would otherwise add a stray space to the
        // line.
        if (word.isEmpty())
            continue;
        const auto longer = line.isEmpty() ? word : line + " " + word;
        // A line is closed only when it already holds a word, so a single word wider than 120 px
        // gets a line of its own, uncut, and no empty line is added before it.
        if (line.isNotEmpty() && measuredWidth (font, longer) > 120.0f)
        {
            statusWrapped.add (line);
            line = word;
        }
        else
            line = longer;
    }
    if (line.isNotEmpty())
        statusWrapped.add (line);
    return statusWrapped;
}

juce::String TolvenFace::RingReadout::heardSourceName() const
{
    return face.state.sourceName.isNotEmpty() ? face.state.sourceName : face.state.trackWord;
}

// Sits between the face's margins, 19 px on the left and 18 on the right: a panel ending at 300
// leaves 263 px. A panel too narrow for both margins gives a width of zero, not a negative one.
juce::Rectangle<float> TolvenFace::RingReadout::titleLineArea() const
{
    const auto panel = face.ringMetrics().panel;
    return {19.0f, 64.0f, juce::jmax (0.0f, panel.getRight() - 18.0f - 19.0f), 20.0f};
}

// Centres the 1.5 px tick on the height. For a bar at x 100 with its bottom at 232 and a height of
// 99, the tick spans 94 to 106 across and 132.25 to 133.75 down, around 133.
juce::Rectangle<float> TolvenFace::RingReadout::peakTickArea (juce::Rectangle<float> bar, float height)
{
    return {bar.getX() - 6.0f, bar.getBottom() - height - 0.75f, 12.0f, 1.5f};
}

void TolvenFace::RingReadout::drawRing (juce::Graphics& g, juce::Rectangle<float> box, float strokeFactor)
{
    const auto shape = ringShape (box, strokeFactor, ringMotion, face.colours, face.accent == FaceAccent::byLevel);
    const auto centre = box.getCentre();
    g.setColour (face.colours.lineFaint);
    g.drawEllipse (juce::Rectangle<float> (shape.radius * 2.0f, shape.radius * 2.0f).withCentre (centre), 1.0f);
    // The outline is rebuilt into a member path, so its storage can be reused from one frame to
    // the next.
    ringPath (shape, centre, ringOutline);
    g.setColour (shape.colour);
    g.strokePath (ringOutline,
                  juce::PathStrokeType (shape.stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void TolvenFace::RingReadout::drawLevelRow (juce::Graphics& g)
{
    // The level and mute stay while a chain is read or no track is followed: their zones take
    // clicks then too, and what they set holds for what plays next.
    face.layer ("level");
    const auto k = face.ringMetrics();
    LevelRowLook look;
    look.top = k.levelTop;
    look.right = k.panel.getRight();
    look.position = (float)face.state.levelPosition;
    look.muted = face.state.muted;
    look.levelText = face.state.levelText;
    const auto marks = face.pointer();
    look.muteHover = marks.hoverAmount (zoneKind::mute);
    look.mutePress = marks.pressAmount (zoneKind::mute);
    drawSpeakerIcon (g, {18.0f, look.top + 15.0f, 22.0f, 28.0f}, face.colours.ink,
                     speakerWaveCount (face.state.levelPosition), face.state.muted);
    // The ui:: is needed: this method has the same name and would hide the free function from an
    // unqualified call.
    ui::drawLevelRow (g, look, face.colours);
}

// Whether the full ring panel is on the face. The tuner, the pointed readout, the peak's words and
// the caption all go by this answer, so a change here moves drawing, hover and speech together.
bool TolvenFace::RingReadout::ringPanelShows() const
{
    if (face.strip || face.panelMode)
        return false;
    if (!face.wide && (face.settingsOpen || face.page))
        return false;
    // Set-up steps take the ring's place, but only when there are steps to show. Settings or an
    // open page bring the ring back, and by this line that can only be in the wide window, as the
    // narrow one has already returned.
    return (!face.walkOpen() && face.state.setUpTitle.isEmpty()) || face.state.steps.empty() || face.settingsOpen ||
           face.page.has_value();
}

bool TolvenFace::RingReadout::tunerShows() const
{
    return face.state.tunerOn && ringPanelShows();
}

// Says what is pointed out: 1 the tuner, 2 the peak, 3 the ring between them, 0 nothing. Keyboard
// focus and the screen reader come before the pointer, so with the focus on the tuner and the
// pointer over the peak the answer is 1.
int TolvenFace::RingReadout::pointedReadout() const
{
    if (!ringPanelShows())
        return 0;
    if (face.keyboardFocusOn (zoneKind::tuner) || face.readerKey() == "tuner")
        return 1;
    if (face.keyboardFocusOn (zoneKind::peak) || face.readerKey() == "peak")
        return 2;
    return ringHover ? ringPart : 0;
}

bool TolvenFace::RingReadout::glowOrClipShown() const
{
    return level.glowShown (face.state.playing) || inputClipShown();
}

// The peak's words, most urgent first: a clip's level, then "Nearly clipping", then the highest
// level if the peak is pointed out. Empty means nothing to read, as it does whenever play is
// stopped or the panel is hidden.
juce::String TolvenFace::RingReadout::levelWords() const
{
    if (!ringPanelShows() || !face.state.playing)
        return {};
    // A shown clip never reads below zero: a highest level of -0.3 gives "0.0", and 2.14 gives
    // "2.1".
    if (clipShown())
        return peakFigure (juce::jmax (0.0f, level.highestLevel));
    if (level.glowShown (true))
        return texts().nearlyClipping;
    if (pointedReadout() == 2 && level.highestLevel > -47.0f)
        return peakFigure (level.highestLevel);
    return {};
}

juce::Font TolvenFace::RingReadout::peakReadoutFont() const
{
    const bool clipShown = inputClipShown();
    // The words of the near-clip glow take the text font and figures the number font. The clip is
    // tested because it puts a figure there even while the glow is on. The local clipShown hides
    // the method of that name inside this function.
    return glowOrClipShown() && !clipShown ? faceFont (14.0f, 600) : numberFont (16.0f, 500, 0.0f);
}

// Works out which part the pointer is over and repaints the readouts only if their words change. A
// hidden panel leaves the box empty, which contains no point, so moving over the face then clears
// the hover.
void TolvenFace::RingReadout::updateRingHover (juce::Point<float> p)
{
    face.notePointer (p);
    juce::Rectangle<float> box;
    if (ringPanelShows())
    {
        const auto k = face.ringMetrics();
        box = k.panel;
        if (face.wide)
            box = box.withBottom (k.levelTop);
    }
    const bool over = box.contains (p);
    int part = 0;
    if (over)
    {
        const auto k = face.ringMetrics();
        // Only as far down as the readouts under the bars: the wide window's notice card stands
        // below them in the same column, and its buttons point at no meter.
        const auto readoutsBottom = k.barTop + 132.0f + 4.0f + 18.0f + 16.0f;
        // With barTop at 100 the parts answer from y 84 up to, but not including, 270. With the
        // ring's box at x 60, a pointer at 59 is on the tuner, 60 to 235 on the ring, and 236
        // onwards on the peak.
        if (p.y >= k.barTop - 16.0f && p.y < readoutsBottom)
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

    // levelWords depends on the hover, so it is read before the two members change and again
    // after.
    const auto wordsBefore = levelWords();
    ringHover = over;
    ringPart = part;
    rememberPointedReadout();
    if (levelWords() != wordsBefore)
        face.repaintArea (barReadoutArea());
    face.updateAnimation();
}

// A band 30 px high from the foot of the bars. The readouts' baseline lies 22 px into it, which
// leaves 8 px for what hangs below, and the rounding outwards keeps partly covered pixels in the
// repaint.
juce::Rectangle<int> TolvenFace::RingReadout::barReadoutArea() const
{
    const auto k = face.ringMetrics();
    return juce::Rectangle<float> (k.panel.getX(), k.barTop + 132.0f, k.panel.getWidth(), 30.0f)
        .getSmallestIntegerContainer();
}

// Covers all that a new tuner reading can change. In the strip that is the box ending at the
// strip's base + 213, with 2 px around it; in the panel it runs from 4 px above the bar to 174 px
// below the bar's top, so the note and cents are included.
juce::Rectangle<int> TolvenFace::RingReadout::tunerRepaintArea() const
{
    if (face.strip)
    {
        const auto right = face.stripBase() + 213.0f;
        return juce::Rectangle<float> (right - stripTunerWidth(), 12.0f, stripTunerWidth(), 26.0f)
            .expanded (2.0f)
            .getSmallestIntegerContainer();
    }
    const auto k = face.ringMetrics();
    return juce::Rectangle<float> (1.0f, k.barTop - 4.0f, 120.0f, 132.0f + 4.0f + 18.0f + 16.0f + 8.0f)
        .getSmallestIntegerContainer();
}

juce::String TolvenFace::RingReadout::tunerSpeech() const
{
    return tunerWords (face.state.tunerOn, face.state.playing, level.tuner.on, level.tuner.found,
                       face.strip || face.panelMode, noteNameText (level.tuner.text), tuningText (level.shownCents));
}

// Sends the tuner's current sentence to the face. stepFrame and setTuner call it right after
// marking the tuner for repaint, which keeps what is spoken in step with what is drawn.
void TolvenFace::RingReadout::updateTunerSpeech()
{
    face.tunerValue (tunerSpeech());
}

void TolvenFace::RingReadout::drawTunerBar (juce::Graphics& g)
{
    const auto k = face.ringMetrics();
    const auto m = k.barTop + 66.0f;
    if (tunerShows())
    {
        g.setColour (face.colours.lineFaint);
        fillCrispRect (g, {k.tunerX, k.barTop, 6.0f, 132.0f});
    }
    g.setColour (face.colours.textTertiary);
    fillCrispRect (g, {k.tunerX, m - 0.75f, 12.0f, 1.5f});

    const auto fade = level.tunerFade;
    if (fade <= 0.0f)
        return;
    // The needle's height: 50 either way is 65 px from the middle, rounded to half pixels, with
    // positive values upwards. A value of 7 gives 9.1, drawn 9 px above the middle. Stopping at 65
    // of the 66 px keeps the 2 px needle inside the bar at both ends.
    const auto n =
        k.barTop + 66.0f - std::round (juce::jlimit (-50.0f, 50.0f, level.ringNeedle) / 50.0f * 65.0f * 2.0f) / 2.0f;
    if (std::abs (n - m) >= 1.0f)
    {
        g.setColour (face.colours.lineSoft.withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, juce::jmin (m, n), 6.0f, std::abs (n - m)});
    }
    // The in-tune block also needs the needle to be drawn within a pixel of the middle, so it
    // can't appear while the needle still visibly stands off. A value of 0.5 is drawn half a pixel
    // away and passes; 1 is drawn 1.5 px away and keeps the line.
    if (level.inTune() && std::abs (n - m) < 1.0f)
    {
        g.setColour (
            face.colours.accent.interpolatedWith (face.colours.levelGrey, level.levelBlend).withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, m - 3.0f, 12.0f, 6.0f});
    }
    else
    {
        g.setColour (face.colours.ink.withMultipliedAlpha (fade));
        fillCrispRect (g, {k.tunerX, n - 1.0f, 12.0f, 2.0f});
    }
}

// Writes the note with its cents under the tuner bar and the peak's words under the meter, on one
// shared baseline 22 px below the bars. That baseline has to stay inside barReadoutArea, or
// changed words would not be repainted.
void TolvenFace::RingReadout::drawBarReadouts (juce::Graphics& g)
{
    const auto k = face.ringMetrics();
    const auto b = k.barTop + 132.0f + 4.0f + 18.0f;
    const auto right = k.panel.getRight() - 18.0f;
    const auto place = [right] (float centre, float width) { return clampCentre (centre, width, 19.0f, right); };

    // The tuner's note and cents under its bar.
    if (face.state.tunerOn && ringPanelShows() && level.tunerFade > 0.0f && level.tuner.found &&
        level.tuner.text.isNotEmpty())
    {
        const auto note = noteNameText (level.tuner.text);
        const auto noteFont = numberFont (16.0f, 500, 0.0f);
        const auto words = centsShortText (level.shownCents);
        const auto wordsFont = fontForText (faceFont (14.0f, 400), words);
        const auto noteWidth = std::ceil (textWidth (noteFont, note));
        const auto space = std::round (textWidth (noteFont, " "));
        // Note, space and cents are measured as one run and centred together under the 6 px bar,
        // hence tunerX + 3. The two fonts differ, so the cents are drawn separately at the note's
        // width plus the space.
        const auto width = noteWidth + space + textWidth (wordsFont, words);
        const auto x = place (k.tunerX + 3.0f, width);
        g.setFont (noteFont);
        drawTextLine (g, note, x, b, face.colours.ink.withMultipliedAlpha (level.tunerFade));
        g.setFont (wordsFont);
        drawTextLine (g, words, x + noteWidth + space, b,
                      face.colours.textStrong.withMultipliedAlpha (level.tunerFade));
    }

    // The peak under the meter: the clip's level, "Nearly clipping", or the highest level pointed out.
    const auto words = levelWords();
    if (words.isNotEmpty())
    {
        const auto font = peakReadoutFont();
        // Takes the glyphs' blank side space off the advance width, so that the visible ink and
        // not the text's box is centred under the meter.
        const auto width =
            std::ceil (textWidth (font, words)) - roundGlyphBearing (font, words) - rightSideBearing (font, words);
        const auto x = place (k.meterX + 3.0f, width);
        const bool clipShown = inputClipShown();
        g.setFont (font);
        drawTextLine (g, words, x, b,
                      clipShown           ? face.colours.danger
                      : glowOrClipShown() ? face.colours.warning
                                          : face.colours.ink);
    }
    else if (level.pointedBlend > 0.0f && ringPanelShows() && face.state.playing && face.state.steps.empty() &&
             lastPointed == 2)
    {
        // With no words to show, a dash marks the pointed-out peak. It goes by lastPointed because
        // pointedReadout is already back to 0 while the highlight fades out.
        const juce::String dash = juce::CharPointer_UTF8 ("\xe2\x80\x94");
        drawCentredLabel (g, dash, faceFont (14.0f, 400), k.meterX + 3.0f, b, k.panel, k.panel.getBottom(),
                          level.pointedBlend);
    }
}

void TolvenFace::RingReadout::drawCentredLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                                                float centreX, float baseline, juce::Rectangle<float> band, float limit,
                                                float alpha)
{
    const auto d = std::ceil (textWidth (font, text)) - roundGlyphBearing (font, text) - rightSideBearing (font, text);
    // In the narrow window a baseline past the limit is lifted until the ink ends at least 2 px
    // above the band's bottom. The minimum means the label is only ever moved up.
    if (!face.wide && baseline > limit)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font, text, 0.0f, 0.0f);
        const auto inkBottom = glyphs.getBoundingBox (0, -1, true).getBottom();
        baseline = juce::jmin (baseline, std::floor (band.getBottom() - 2.0f - inkBottom));
    }
    const auto m = std::round (centreX - d / 2.0f);
    // Keeps the label between the margins, the left one winning if the band is too narrow for
    // both. With a band ending at 300, a width of 40 and a centre of 275, the label would start at
    // 255 and is moved to 242.
    const auto x = m < 19.0f ? 19.0f : juce::jmin (juce::jmax (band.getRight() - 18.0f - d, 19.0f), m);
    drawTextLeft (g, text, font, face.colours.textSecondary.withMultipliedAlpha (alpha), x, baseline);
}

// Never empty, unlike levelWords: with nothing to read it gives the highest level, pointed out or
// not, and at -47 dB or lower a placeholder of the same form as a figure.
juce::String TolvenFace::RingReadout::peakZoneLabel() const
{
    const auto words = levelWords();
    if (words.isNotEmpty())
        return words;
    return level.highestLevel > -47.0f ? peakFigure (level.highestLevel) : minus + "00.0";
}

// Chooses the main words in this order: a figure in milliseconds, the wait text, a figure in
// another unit, the headline. The trim removes the space left over when a figure has no unit.
juce::String TolvenFace::RingReadout::ringSpokenValue() const
{
    RingWords words;
    const bool milliseconds = face.state.figure.isNotEmpty() && face.state.figureUnit == "ms";
    const bool sum = face.state.delayLine.contains (" + ");
    if (milliseconds)
        words.number = face.state.figure;
    else if (face.state.waitText.isNotEmpty())
        words.word = face.state.waitText;
    else if (face.state.figure.isNotEmpty())
        words.word = (face.state.figure + " " + face.state.figureUnit).trim();
    else
        words.word = face.state.headline;
    // A delay line with " + " in it is a sum and is passed whole, whatever the figure. Without a
    // sum it goes along as detail only when the figure isn't in milliseconds.
    if (sum)
        words.sumLine = face.state.delayLine;
    else if (!milliseconds)
        words.detail = face.state.delayLine;
    words.monitoring = face.state.playing;
    // The state's own words under the ring are read with the number, whole: the delay after them
    // is read even where the line under the ring has no room for it.
    words.shortCaption = face.state.caption;
    words.longCaption = face.state.longCaption;
    return ringSpokenSentence (words);
}

juce::String TolvenFace::RingReadout::ringSpokenValueWithClip() const
{
    // The words follow the marks the ring panel shows: the clip mark while its light is on (not
    // the card's longer time), and the near-clip glow that the peak's readout reads.
    return withClipWords (ringSpokenValue(), face.state.playing, inputClipShown(),
                          level.glowShown (face.state.playing));
}

// Picks the caption that fits between the margins; a panel from 0 to 300 leaves 263 px. The long
// form is tried only when there is a short one too. Without a caption the headline is used if it
// fits, else the status word.
juce::String TolvenFace::RingReadout::ringCaption() const
{
    if (!ringPanelShows())
        return {};
    const auto panel = face.ringMetrics().panel;
    const auto room = panel.getRight() - 18.0f - 19.0f - panel.getX();
    const auto font = faceFont (14.0f, 400);
    const auto fits = [&] (const juce::String& text) { return std::ceil (measuredWidth (font, text)) <= room; };
    if (face.state.caption.isNotEmpty())
    {
        // The long form when it fits on the line, else the short one, cut in the middle if need be.
        if (face.state.longCaption.isNotEmpty() && fits (face.state.longCaption))
            return face.state.longCaption;
        if (fits (face.state.caption))
            return face.state.caption;
        return shortenMiddle (face.state.caption, font, room, 0.0f);
    }
    if (fits (face.state.headline))
        return face.state.headline;
    return face.state.statusWord;
}

// Centres the caption under the ring, 88 being half of its 176 px box, and holds the width to the
// space between the margins. Empty text gives an empty area, which drawRingCaption takes as
// nothing to draw.
juce::Rectangle<float> TolvenFace::RingReadout::ringCaptionArea (const juce::String& text) const
{
    if (text.isEmpty())
        return {};
    const auto k = face.ringMetrics();
    // The same font and the same rounding up as in ringCaption, so a text that was found to fit
    // there isn't made narrower here.
    const auto width = std::ceil (measuredWidth (faceFont (14.0f, 400), text));
    const auto right = k.panel.getRight() - 18.0f;
    const auto w = juce::jmin (width, right - 19.0f);
    const auto x = clampCentre (k.ringBox.getX() + 88.0f, w, 19.0f, right);
    return {x, k.captionY, w, 20.0f};
}

void TolvenFace::RingReadout::drawRingCaption (juce::Graphics& g, const juce::String& text, juce::Colour colour)
{
    const auto area = ringCaptionArea (text);
    if (area.isEmpty())
        return;
    face.layer ("caption");
    const auto font = faceFont (14.0f, 400);
    g.setFont (font);
    drawTextOptical (g, text, area.getX(), area.getCentreY() + capHeight (font) / 2.0f, colour);
}

// From here on the face's own methods pass straight through to the readout, so ringReadout must be
// set before any of them is called. Returning the call is allowed in the void ones, as the call is
// void too.
auto TolvenFace::setTuner (const TunerReading& reading) -> void
{
    return ringReadout->setTuner (reading);
}

auto TolvenFace::clearClipMark() -> void
{
    return ringReadout->clearClipMark();
}

auto TolvenFace::ringPanelShows() const -> bool
{
    return ringReadout->ringPanelShows();
}

auto TolvenFace::tunerShows() const -> bool
{
    return ringReadout->tunerShows();
}

// Besides the pointer this takes in the keyboard's focus and the screen reader, so a value other
// than 0 doesn't mean the pointer is over the panel.
auto TolvenFace::pointedReadout() const -> int
{
    return ringReadout->pointedReadout();
}

auto TolvenFace::levelWords() const -> juce::String
{
    return ringReadout->levelWords();
}

auto TolvenFace::updateRingHover (juce::Point<float> point) -> void
{
    return ringReadout->updateRingHover (point);
}

// This and the other noexcept forwards must not let an exception through: one thrown by the
// readout would end the program.
auto TolvenFace::ringPanelHovered() const noexcept -> bool
{
    return ringReadout->ringPanelHovered();
}

auto TolvenFace::ringHoverPart() const noexcept -> int
{
    return ringReadout->ringHoverPart();
}

auto TolvenFace::lastPointedReadout() const noexcept -> int
{
    return ringReadout->lastPointedReadout();
}

auto TolvenFace::tunerRepaintArea() const -> juce::Rectangle<int>
{
    return ringReadout->tunerRepaintArea();
}

auto TolvenFace::tunerSpeech() const -> juce::String
{
    return ringReadout->tunerSpeech();
}

auto TolvenFace::updateTunerSpeech() -> void
{
    return ringReadout->updateTunerSpeech();
}

auto TolvenFace::levelMotion() const noexcept -> const LevelMotion&
{
    return ringReadout->levelMotion();
}

auto TolvenFace::nearClipSpeech() const noexcept -> const NearClipWords&
{
    return ringReadout->nearClipSpeech();
}

auto TolvenFace::setOverrideLevel (float gain) noexcept -> void
{
    return ringReadout->setOverrideLevel (gain);
}

// Gives the text as it is to be drawn, already shortened if it had to be, so it is the right text
// to hand to ringCaptionArea.
auto TolvenFace::ringCaption() const -> juce::String
{
    return ringReadout->ringCaption();
}

auto TolvenFace::ringCaptionArea (const juce::String& text) const -> juce::Rectangle<float>
{
    return ringReadout->ringCaptionArea (text);
}

auto TolvenFace::ringSpokenValue() const -> juce::String
{
    return ringReadout->ringSpokenValue();
}

// The same sentence as ringSpokenValue with the clip and near-clip words worked in. They depend on
// the level motion, so this one can change between frames while the face's state stays the same.
auto TolvenFace::ringSpokenValueWithClip() const -> juce::String
{
    return ringReadout->ringSpokenValueWithClip();
}

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The ring panel: the ring, the level readout, the tuner bar and the peak, their motion and
    memos, the pointer over them, their captions and spoken values, and their painting. Owned by the
    face; message thread only. */
class TolvenFace::RingReadout : public AccessibleZones::Ring
{
public:
    /** What the ring panel reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        const FaceAccent& accent;
        // The face's meter reader, as the controller fills it.
        const std::function<int (int, float*, int)>& readMeter;
        std::function<RingMetrics()> ringMetrics;
        // The set-up walk's card stands open in the ring's place; the small ring beside its title.
        std::function<bool()> walkOpen;
        std::function<juce::Rectangle<float>()> walkRingBox;
        // The strip's tuner shows, and where the strip's places after the status dot start.
        std::function<bool()> stripTunerShown;
        std::function<float()> stripBase;
        // The keyboard's focus ring is on a zone of the kind, and the screen reader's zone key.
        std::function<bool (std::uint32_t)> keyboardFocusOn;
        std::function<juce::String()> readerKey;
        // The pointer's last place is kept by the face; the hover follows it when the lit peak
        // comes to take the pointer or leaves it.
        std::function<void (juce::Point<float>)> notePointer;
        std::function<void()> hoverFollows;
        // The tuner's stand-in takes a new value.
        std::function<void (const juce::String&)> tunerValue;
        // What stands under the caption at the foot of the wide window.
        std::function<juce::Rectangle<float>()> hintArea, noticeCardArea;
        std::function<void()> relayout, repaint, updateAnimation;
        std::function<void (juce::Rectangle<int>)> repaintArea;
        // The clip mark's notice re-lays the face: the focused zone is brought back into view.
        std::function<void()> bringFocusIntoView;
        // Tells a screen reader, keeping the words with the others told.
        std::function<void (const juce::String&)> announce;
    };

    explicit RingReadout (Context c) : face (std::move (c)) {}

    /** The tuner's latest reading; the tuner area repaints only when what it shows changed. */
    void setTuner (const TunerReading& reading);
    /** Forgets the peak, the highest level and the clip mark, and lays the face out again. */
    void clearClipMark();
    /** The same, for a new state that lays the face out itself. */
    void forgetPeak() { level.clearClipMark(); }
    // The pointer's hover over the ring panel and the list.
    /** The ring panel shows: not the strip or panel, not covered in the normal window, not
        replaced by the set-up walk. */
    bool ringPanelShows() const override;
    /** The state's tuner is on where the ring panel shows. */
    bool tunerShows() const;
    /** The ring-panel readout pointed out: 0 none, 1 tuner, 2 peak, 3 ring. */
    int pointedReadout() const;
    /** The peak readout's words: the clip's level, "Nearly clipping", or the highest level while
        the peak is pointed out; empty otherwise. */
    juce::String levelWords() const;
    /** Which part of the ring panel the pointer is over; (-1, -1) when it left. */
    void updateRingHover (juce::Point<float> point);
    bool ringPanelHovered() const noexcept { return ringHover; }
    /** 0 none, 1 tuner, 2 meter, 3 ring. */
    int ringHoverPart() const noexcept { return ringPart; }
    int lastPointedReadout() const noexcept { return lastPointed; }
    /** The highlight keeps the readout it lights, whoever points it out: the pointer, the keys or
        a screen reader. */
    void rememberPointedReadout();
    /** What the tuner's bar and readout (or the strip's tuner) cover, in whole pixels. */
    juce::Rectangle<int> tunerRepaintArea() const;
    /** The tuner's value for a screen reader: the note and how far off it is, or "No note". */
    juce::String tunerSpeech() const override;
    void updateTunerSpeech();
    const LevelMotion& levelMotion() const noexcept override { return level; }
    /** When "Nearly clipping" was last spoken. */
    const NearClipWords& nearClipSpeech() const noexcept { return nearClipWords; }
    /** A fixed input level in place of the meters (tests and demos); below 0 reads the meters. */
    void setOverrideLevel (float gain) noexcept { level.overrideLevel = gain; }
    /** The status words under the ring: the state's caption, else its headline when that fits
        the panel on one line, else its status word; empty while the ring panel does not show. */
    juce::String ringCaption() const;
    /** Where a caption text stands; empty for an empty text. */
    juce::Rectangle<float> ringCaptionArea (const juce::String& text) const;
    /** The ring's reading as one sentence, without and with the clip words; the second names the
        ring's stand-in. */
    juce::String ringSpokenValue() const override;
    juce::String ringSpokenValueWithClip() const override;
    LevelStep stepLevel (double seconds);
    /** The level still moves, so the frames are wanted. */
    bool levelMoves() const;
    /** Nothing plays and the level is at rest. */
    bool levelRests() const;
    /** The pointed readout's, the tuner's or the ring's grey fade is on its way. */
    bool levelFades() const;
    /** One frame of the ring panel: the breath, the level's step, the near-clip words and the
        hover the lit peak takes; each area that changed is handed to `dirty`. */
    LevelStep stepFrame (double seconds, const std::function<void (juce::Rectangle<float>)>& dirty);
    /** The clip mark is set and its light still on. */
    bool clipShown() const noexcept { return level.clipMark && level.clipLight > 0.0; }
    /** The same while monitoring: the peak then reads, and is drawn, as the input clipped. */
    bool inputClipShown() const noexcept
    {
        return ui::inputClipShown (level.clipMark, face.state.playing, level.clipLight);
    }
    /** The peak readout is pointed out past half, or says "Nearly clipping" or the clip, so it
        answers the pointer; the ring's warmth alone shows nothing there. */
    bool peakLit() const noexcept { return level.pointedBlend >= 0.5f || glowOrClipShown(); }
    /** The ring panel's band, down to the level row in the wide window; empty when not shown. */
    juce::Rectangle<float> ringPanelRepaintArea() const;
    /** The name of what the user hears: the chosen source's, else the track's. */
    juce::String heardSourceName() const override;
    /** The line over the ring that names it, from 19 to 18 short of the panel's right edge. */
    juce::Rectangle<float> titleLineArea() const override;
    /** The meter's peak tick for a held height (pixels above the bar's bottom). */
    static juce::Rectangle<float> peakTickArea (juce::Rectangle<float> bar, float height);
    void drawRingPanel (juce::Graphics& g);
    void drawRing (juce::Graphics& g, juce::Rectangle<float> box, float strokeFactor);
    void drawLevelRow (juce::Graphics& g);
    juce::Font peakReadoutFont() const;
    /** The peak zone's label: what the readout shows, else the highest level or "−00.0". */
    juce::String peakZoneLabel() const;
    void drawRingCaption (juce::Graphics& g, const juce::String& text, juce::Colour colour);
    juce::Colour captionColour() const;

private:
    Context face;
    /** The delay figure's font and ink, worked out again only when the figure changes. */
    struct FigureLook
    {
        juce::String text;
        juce::Font font{juce::Font::getDefaultSansSerifFontName(), 60.0f, juce::Font::plain};
        float ascent = 0.0f, descent = 0.0f, gap = 0.0f; // the ink above and below the baseline; to the unit
    };
    const FigureLook& figureLook();
    /** Where the figure stands: its ink and the unit's centred on the ring. */
    float figureBaseline();
    /** The waiting words packed into lines of at most 120 px, kept with their text. */
    const juce::StringArray& statusLines();
    FigureLook figure;
    juce::String statusFor;
    juce::StringArray statusWrapped;
    void drawTunerBar (juce::Graphics& g);
    void drawBarReadouts (juce::Graphics& g);
    /** A muted label centred on `centreX` within the band's text column, kept 2 px above the
        band's bottom when its baseline falls below `limit` outside the wide window. */
    void drawCentredLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font, float centreX,
                           float baseline, juce::Rectangle<float> band, float limit, float alpha);
    bool glowOrClipShown() const;
    juce::Rectangle<int> barReadoutArea() const;
    /** The tuner or the peak is pointed out, so its highlight rises. */
    bool pointsOutReadout() const;
    /** What a level step reads of the face now. */
    LevelInputs levelInputs() const;
    bool ringHover = false;
    int ringPart = 0, lastPointed = 0;
    juce::String shownLevelWords;
    RingMotion ringMotion;
    juce::Path ringOutline;
    LevelMotion level;
    NearClipWords nearClipWords;
    RingMemo ringMemo;
    MeterMemo meterMemo;

    JUCE_DECLARE_NON_COPYABLE (RingReadout)
};

} // namespace quorlin::tolven::ui


#include "tests/support/Canvas.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace quorlin::tolven::test
{
namespace
{
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    /** A face whose meter answers a steady level and whose pointer moves as JUCE delivers it. */
    struct FaceHoverRing : FaceFixture
    {
        void show (bool playing, bool tuner)
        {
            auto state = faceStateFile ("chain.json");
            state.playing = playing;
            state.tunerOn = tuner;
            state.meterInputs = {0};
            state.figure = "4.2";
            face->showState (state);
            face->readMeter = [this] (int, float* values, int capacity)
            {
                for (int i = 0; i < capacity; ++i)
                    values[i] = answer;
                return 1;
            };
        }

        /** Shown, playing for half a second; false without an X display. */
        bool playOnDesktop()
        {
            if (!showOnDesktop())
                return false;
            show (true, false);
            frames (30);
            return true;
        }

        void point (juce::Point<float> p) { face->mouseMove (mouseEventAt (p, p)); }
        void leave() { face->mouseExit (mouseEventAt ({-1.0f, -1.0f}, {-1.0f, -1.0f})); }

        void frames (int count)
        {
            for (int i = 0; i < count; ++i)
                clock.advance (1000.0 / 60.0);
        }

        juce::Image paint()
        {
            Canvas canvas (face->getWidth(), face->getHeight());
            canvas.paintComponent (*face, 1.0f);
            return canvas.image;
        }

        /** How many pixels of the band under the bar at x differ clearly from the background. */
        int inkUnder (const juce::Image& image, float centreX)
        {
            const auto k = face->ringMetrics();
            const auto& c = face->faceColours();
            int count = 0;
            for (int y = (int)k.barTop + 138; y < (int)k.barTop + 158; ++y)
                for (int x = (int)centreX - 30; x < (int)centreX + 30; ++x)
                    count += distance (image.getPixelAt (x, y), c.background) > 120 ? 1 : 0;
            return count;
        }

        static TunerReading reading (const char* note, double cents)
        {
            TunerReading r;
            r.on = r.found = true;
            r.text = note;
            r.cents = cents;
            r.centsRounded = (int)std::round (cents);
            return r;
        }

        float answer = std::pow (10.0f, -12.0f / 20.0f);
    };
} // namespace

TEST_F (FaceHoverRing, ThePartOfTheRingPanelUnderThePointer)
{
    const auto k = face->ringMetrics();
    const auto bars = k.barTop + 40.0f;
    const struct
    {
        bool tuner;
        juce::Point<float> p;
        bool over;
        int part;
    } cases[] = {
        {false, {k.tunerX + 3.0f, bars}, true, 0},                 // left of the ring, tuner off
        {true, {k.tunerX + 3.0f, bars}, true, 1},                  // the same with the tuner on
        {true, {k.meterX + 3.0f, bars}, true, 2},                  // the meter
        {true, {k.ringBox.getX() + 176.0f, bars}, true, 2},        // the ring box's right edge counts as meter
        {true, {k.ringBox.getCentreX(), bars}, true, 3},           // the ring
        {true, {k.meterX + 3.0f, k.barTop - 17.0f}, true, 0},      // above the bars' band
        {true, {k.meterX + 3.0f, k.barTop - 16.0f}, true, 2},      // its top line
        {true, {k.meterX, k.panel.getBottom() + 30.0f}, false, 0}, // below the panel
    };
    for (const auto& c : cases)
    {
        show (true, c.tuner);
        point (c.p);
        EXPECT_EQ (face->ringPanelHovered(), c.over) << c.p.toString();
        EXPECT_EQ (face->ringHoverPart(), c.part) << c.p.toString() << " tuner " << c.tuner;
        leave();
        EXPECT_FALSE (face->ringPanelHovered());
    }

    // On the settings page of the normal window the ring panel is covered: nothing is pointed at.
    show (true, true);
    face->setSettingsOpen (true);
    EXPECT_FALSE (face->ringPanelShows());
    point ({k.meterX + 3.0f, bars});
    EXPECT_FALSE (face->ringPanelHovered());
    EXPECT_EQ (face->pointedReadout(), 0);

    // The wide window's notice card stands under the readouts in the ring column: a pointer on
    // its buttons points at no meter, so no placeholder shows under it.
    leave();
    face->setSettingsOpen (false);
    face->setWide (true);
    show (true, false);
    const auto w = face->ringMetrics();
    point ({w.meterX + 3.0f, w.barTop + 150.0f});
    EXPECT_EQ (face->ringHoverPart(), 2) << "the peak's readout under the meter";
    point ({w.meterX + 3.0f, w.barTop + 200.0f});
    EXPECT_TRUE (face->ringPanelHovered());
    EXPECT_EQ (face->ringHoverPart(), 0) << "below the readouts";
}

// The level and the mute stand at the window's foot wherever their zones take clicks: while a
// track's chain is still read and while no track is followed too.
TEST_F (FaceHoverRing, TheLevelRowStandsWhileAChainIsReadAndWithoutATrack)
{
    const struct
    {
        const char* what;
        bool reading, noTrack;
    } cases[] = {{"a chain", false, false}, {"a chain being read", true, false}, {"no track followed", false, true}};
    for (const auto& c : cases)
    {
        auto state = faceStateFile ("chain.json");
        if (c.reading)
        {
            state.levelShown = false;
            state.rows.clear();
            state.emptyChainText = "Plug-ins not read yet";
        }
        if (c.noTrack)
        {
            state.trackCount = 0;
            state.sourceStep = -1;
            state.rows.clear();
        }
        face->showState (state);
        juce::StringArray layers;
        face->paintSpy = [&] (const char* name) { layers.add (name); };
        const auto image = paint();
        face->paintSpy = nullptr;
        EXPECT_TRUE (layers.contains ("level")) << c.what;
        ASSERT_TRUE (hasZone ("mute")) << c.what;
        // The mute button's frame on the background.
        const auto mute = zone ("mute").bounds;
        int framed = 0;
        for (auto y = (int)mute.getY(); y < (int)mute.getBottom(); ++y)
            framed += distance (image.getPixelAt ((int)mute.getX(), y), face->faceColours().background) > 30 ? 1 : 0;
        EXPECT_GT (framed, 20) << c.what << ": no mute button drawn";
    }
}

TEST_F (FaceHoverRing, PointingAtTheMeterShowsTheHighestLevelUnderItAndLetsThePeakTakeClicks)
{
    if (!playOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto k = face->ringMetrics();
    const auto peak = face->zoneBounds ("peak").getCentre();
    EXPECT_EQ (face->zoneForPointer (peak), nullptr) << "not pointed out yet";
    EXPECT_TRUE (face->levelWords().isEmpty());
    const auto quiet = inkUnder (paint(), k.meterX + 3.0f);

    point ({k.meterX + 3.0f, k.barTop + 60.0f});
    EXPECT_EQ (face->pointedReadout(), 2);
    EXPECT_EQ (face->levelWords(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                         "12.0")));
    frames (12);
    EXPECT_EQ (face->levelMotion().pointedBlend, 1.0f) << "the highlight rises over 150 ms";
    ASSERT_NE (face->zoneForPointer (peak), nullptr) << "a lit peak takes the pointer";
    EXPECT_EQ (face->zoneForPointer (peak)->kind, ui::zoneKind::peak);
    EXPECT_GT (inkUnder (paint(), k.meterX + 3.0f), quiet + 20) << "the readout is drawn under the meter";

    // The pointer leaves: the words go, the highlight falls and the peak lets the pointer go again.
    leave();
    EXPECT_TRUE (face->levelWords().isEmpty());
    EXPECT_EQ (face->lastPointedReadout(), 2);
    frames (12);
    EXPECT_EQ (face->levelMotion().pointedBlend, 0.0f);
    EXPECT_EQ (face->zoneForPointer (peak), nullptr);
    EXPECT_LE (inkUnder (paint(), k.meterX + 3.0f), quiet);
}

TEST_F (FaceHoverRing, APointedReadoutRepaintsWhenItsWordsChangeAndThePeakTakesTheHoverOnceLit)
{
    if (!playOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto k = face->ringMetrics();
    const auto peak = face->zoneBounds ("peak").getCentre();
    point (peak);
    EXPECT_EQ (face->pointedReadout(), 2) << "the peak's label lies in the meter's part";
    EXPECT_NE (face->hoverKindNow(), (int)ui::zoneKind::peak) << "not lit yet";
    frames (12);
    EXPECT_EQ (face->hoverKindNow(), (int)ui::zoneKind::peak) << "lit past half, it is hovered without a move";
    EXPECT_EQ (face->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Louder: the highest level and with it the words change; the readout's band is repainted.
    const auto band = juce::Rectangle<float> (k.panel.getX(), k.barTop + 132.0f, k.panel.getWidth(), 30.0f)
                          .getSmallestIntegerContainer();
    const auto repaintedBand = [&]
    {
        for (const auto& area : face->lastDirtyAreas())
            if (area.contains (band))
                return true;
        return false;
    };
    answer = std::pow (10.0f, -6.0f / 20.0f);
    bool seen = false;
    for (int i = 0; i < 10 && !seen; ++i)
    {
        frames (1);
        seen = repaintedBand();
    }
    EXPECT_TRUE (seen);
    EXPECT_EQ (face->levelWords(), juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                         "6.0")));
    frames (5);
    EXPECT_FALSE (repaintedBand()) << "steady words repaint nothing more";
}

TEST_F (FaceHoverRing, WithNothingHeardYetThePointedPeakShowsADash)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    answer = 0.0f;
    show (true, false);
    const auto k = face->ringMetrics();
    point ({k.meterX + 3.0f, k.barTop + 60.0f});
    frames (12);
    EXPECT_TRUE (face->levelWords().isEmpty());
    const auto image = paint();
    EXPECT_GT (inkUnder (image, k.meterX + 3.0f), 0) << "the dash";
    EXPECT_LT (inkUnder (image, k.meterX + 3.0f), 30) << "only the dash";
}

// The peak pointed out by the keys or a screen reader shows its dash as the pointer's does, even
// when the pointer never was on the meter or was on the tuner last.
TEST_F (FaceHoverRing, WithNothingHeardYetThePeakFocusedByTheKeysShowsADash)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    answer = 0.0f;
    // Only the dash's middle: the focus ring's sides stand further out.
    const auto dashInk = [this] (const juce::Image& image)
    {
        const auto k = face->ringMetrics();
        const auto& c = face->faceColours();
        int count = 0;
        for (int y = (int)k.barTop + 140; y < (int)k.barTop + 153; ++y)
            for (int x = (int)(k.meterX + 3.0f) - 4; x <= (int)(k.meterX + 3.0f) + 4; ++x)
                count += distance (image.getPixelAt (x, y), c.background) > 120 ? 1 : 0;
        return count;
    };
    const struct
    {
        const char* before;
        bool tunerHoveredFirst;
    } cases[] = {{"the pointer never on the ring panel", false}, {"the pointer on the tuner last", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.before);
        show (true, true);
        if (c.tunerHoveredFirst)
        {
            const auto k = face->ringMetrics();
            point ({k.tunerX + 3.0f, k.barTop + 60.0f});
            frames (12);
            leave();
            frames (12);
        }
        EXPECT_EQ (dashInk (paint()), 0) << "nothing pointed out, no dash";
        ASSERT_TRUE (face->focusZoneNamed ("peak"));
        // A key the face has no use for shows where the keys are.
        face->keyPressed (juce::KeyPress (juce::KeyPress::F13Key));
        ASSERT_EQ (face->currentZoneKey(), "peak");
        ASSERT_EQ (face->pointedReadout(), 2);
        frames (12);
        EXPECT_TRUE (face->levelWords().isEmpty());
        EXPECT_GT (dashInk (paint()), 0) << "the focused peak shows no dash";
        face->clearZoneFocus();
        frames (12);
    }
}

TEST_F (FaceHoverRing, TheTunerBarShowsABlockInTuneAndALineOutOfTuneWithTheNoteUnderIt)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    show (true, true);
    const auto k = face->ringMetrics();
    const auto& c = face->faceColours();
    const auto middle = (int)(k.barTop + 66.0f);
    const auto x = (int)k.tunerX + 9; // right of the 6 px bar: only the needle's mark reaches there

    face->setTuner (reading ("A4", 1.0));
    frames (20);
    EXPECT_EQ (face->tunerSpeech(), "A, In tune");
    auto image = paint();
    EXPECT_LT (distance (image.getPixelAt (x, middle + 2), c.accent), 40) << "the in-tune block";
    EXPECT_GT (inkUnder (image, k.tunerX + 3.0f), 20) << "the note and cents under the bar";

    face->setTuner (reading ("C#4", 20.0));
    frames (20);
    EXPECT_EQ (face->tunerSpeech(), juce::String (juce::CharPointer_UTF8 ("C sharp, 20 cents sharp")));
    image = paint();
    // 20 cents sharp: the needle stands 26 px above the middle, in ink; the middle keeps its tick only.
    const auto needle = middle - 26;
    EXPECT_LT (distance (image.getPixelAt (x, needle), c.ink), 60);
    EXPECT_GT (distance (image.getPixelAt (x, middle + 2), c.accent), 120);

    // The tuner switched off: no bar, no readout.
    show (true, false);
    frames (20);
    EXPECT_EQ (face->tunerSpeech(), "No note");
    EXPECT_EQ (inkUnder (paint(), k.tunerX + 3.0f), 0);
}

TEST_F (FaceHoverRing, TheHoveredRowGetsItsBandAndLosesItWhenThePointerLeaves)
{
    show (false, false);
    const auto name = face->zoneBounds ("name:0");
    ASSERT_FALSE (name.isEmpty());
    const auto& c = face->faceColours();
    const auto probe = juce::Point<int> ((int)name.getRight() - 60, (int)name.getCentreY() + 12);
    const auto before = paint().getPixelAt (probe.x, probe.y);

    point (name.getCentre());
    EXPECT_EQ (face->hoveredListRow(), 0);
    // Off screen the fade snaps: the band is full at once.
    EXPECT_LT (distance (paint().getPixelAt (probe.x, probe.y), c.surface), 6);
    EXPECT_GT (distance (before, c.surface), 6);

    point ({name.getCentreX(), name.getCentreY() + 40.0f});
    EXPECT_EQ (face->hoveredListRow(), 1);
    leave();
    EXPECT_EQ (face->hoveredListRow(), -1);
    EXPECT_LT (distance (paint().getPixelAt (probe.x, probe.y), before), 6);
}

TEST_F (FaceHoverRing, TheKeyboardsTipStaysUntilThePointerMoves)
{
    show (false, false);
    // A bare spot of the face, right of the ring.
    juce::Point<float> still;
    for (float y = 60.0f; y < 300.0f && still.isOrigin(); y += 10.0f)
        if (face->zoneForPointer ({380.0f, y}) == nullptr)
            still = {380.0f, y};
    ASSERT_FALSE (still.isOrigin());
    point (still);
    ASSERT_TRUE (face->keyPressed (juce::KeyPress (juce::KeyPress::tabKey)));
    ASSERT_TRUE (face->showsKeyboardFocus());
    const auto tip = face->tipText();
    ASSERT_TRUE (tip.isNotEmpty());
    EXPECT_TRUE (face->tipIsHeld());

    point (still.translated (0.4f, 0.0f));
    EXPECT_EQ (face->tipText(), tip) << "half a pixel keeps it";
    leave();
    EXPECT_EQ (face->tipText(), tip) << "leaving keeps a held tip";
    point (still.translated (3.0f, 0.0f));
    EXPECT_FALSE (face->tipIsHeld());
    EXPECT_TRUE (face->tipText().isEmpty()) << "nothing under the pointer";

    // A press hides the keyboard's ring.
    EXPECT_TRUE (face->showsKeyboardFocus());
    face->mouseDown (mouseEventAt (still, still));
    face->mouseUp (mouseEventAt (still, still));
    EXPECT_FALSE (face->showsKeyboardFocus());
}

// A row that goes from under a pointer that stays takes its tip with it, and the zone that
// comes under the pointer shows its own; a tip the keys gave is left to the keys.
TEST_F (FaceHoverRing, ATipGoesWithItsZoneWhenTheRowsChangeUnderAStillPointer)
{
    auto state = faceStateFile ("chain.json");
    face->showState (state);
    // The Compressor's name, over the Broken Delay under it, whose name tells nothing.
    ASSERT_EQ (state.rows.size(), 3u);
    state.rows[1].openHint = "Open the Compressor.";
    state.rows[2].openHint = {};
    face->showState (state);
    const auto nameZone = zone ("name:1");
    ASSERT_EQ (nameZone.help, "Open the Compressor.");
    const auto p = nameZone.bounds.getCentre();
    point (p);
    ASSERT_EQ (face->tipText(), nameZone.help);

    state.rows.erase (state.rows.begin() + 1);
    face->showState (state);
    const auto* under = face->zoneForPointer (p);
    EXPECT_EQ (face->tipText(), under != nullptr ? under->help : juce::String()) << "the gone row's tip stayed";
    EXPECT_NE (face->tipText(), nameZone.help);

    // A row's drag shows no tip under it while the rows change.
    auto three = faceStateFile ("chain.json");
    three.rows[1].openHint = "Open the Compressor.";
    face->showState (three);
    point (p);
    ASSERT_EQ (face->tipText(), nameZone.help);
    face->mouseDown (mouseEventAt (p, p));
    face->mouseDrag (mouseEventAt (p.translated (0.0f, 20.0f), p));
    face->showState (state);
    EXPECT_TRUE (face->tipText().isEmpty()) << face->tipText();
    face->mouseUp (mouseEventAt (p.translated (0.0f, 20.0f), p));
}

TEST_F (FaceHoverRing, TheMeterShowsItsLevelPeakTickAndClipLightAsTheInputMoves)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto k = face->ringMetrics();
    const auto& c = face->faceColours();
    const auto bottom = (int)(k.barTop + 132.0f);
    // Left of the bar only the peak tick reaches: 6 px towards the ring.
    const auto tickColumn = (int)k.meterX - 3;
    const auto inkRows = [&] (const juce::Image& image, int x)
    {
        juce::Array<int> rows;
        for (int y = (int)k.barTop - 2; y < bottom + 2; ++y)
            if (distance (image.getPixelAt (x, y), c.ink) < 60)
                rows.add (y);
        return rows;
    };
    const auto clipLit = [&] (const juce::Image& image)
    { return distance (image.getPixelAt ((int)k.meterX + 3, (int)k.barTop + 2), c.danger) < 40; };

    const struct
    {
        float gain;
        bool playing;
        int tickHeight; // above the bar's bottom; -1: no tick
        bool clip;
    } cases[] = {
        {std::pow (10.0f, -24.0f / 20.0f), true, 66, false}, // -24 dB: the tick halfway up
        {std::pow (10.0f, -12.0f / 20.0f), true, 99, false}, // -12 dB: three quarters
        {1.4f, true, 132, true},                             // over full scale: the top, and the clip light
        {1.4f, false, -1, false},                            // not monitoring: only the empty bar
    };
    for (const auto& t : cases)
    {
        face->clearClipMark();
        answer = t.gain;
        show (t.playing, false);
        frames (30);
        const auto image = paint();
        const auto rows = inkRows (image, tickColumn);
        if (t.tickHeight < 0)
            EXPECT_TRUE (rows.isEmpty()) << t.gain;
        else
        {
            ASSERT_FALSE (rows.isEmpty()) << t.gain;
            EXPECT_NEAR (bottom - rows.getFirst(), t.tickHeight, 2) << t.gain;
            EXPECT_LE (rows.size(), 3) << "a thin tick, not a bar";
        }
        EXPECT_EQ (clipLit (image), t.clip) << t.gain;
    }

    // The clip light goes out 3 s after the last clip; the tick stays with the held peak.
    answer = std::pow (10.0f, -30.0f / 20.0f);
    show (true, false);
    frames (60 * 3 + 10);
    EXPECT_FALSE (clipLit (paint()));
}

TEST_F (FaceHoverRing, WhileTheDawIsHeardTheRingGreysAndStillMovesWithTheInput)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    const auto k = face->ringMetrics();
    const auto& c = face->faceColours();
    // Pixels of the ring's stroke across its box, by colour.
    const auto ringPixels = [&] (juce::Colour colour)
    {
        const auto image = paint();
        int count = 0;
        for (int y = (int)k.ringBox.getY(); y < (int)k.ringBox.getBottom(); ++y)
            for (int x = (int)k.ringBox.getX(); x < (int)k.ringBox.getRight(); ++x)
                count += distance (image.getPixelAt (x, y), colour) < 30 ? 1 : 0;
        return count;
    };

    auto state = faceStateFile ("chain.json");
    state.meterInputs = {0};
    state.statusWord = "On";
    face->readMeter = [this] (int, float* values, int capacity)
    {
        for (int i = 0; i < capacity; ++i)
            values[i] = answer;
        return 1;
    };
    face->showState (state);
    frames (30);
    EXPECT_EQ (face->levelMotion().levelBlend, 0.0f);
    EXPECT_GT (ringPixels (c.accent), 50) << "heard through HALVERIN, the ring takes the accent";

    state.comparing = true;
    face->showState (state);
    frames (30);
    EXPECT_EQ (face->levelMotion().levelBlend, 1.0f);
    EXPECT_EQ (ringPixels (c.accent), 0) << "the DAW heard: no accent left on the ring";
    EXPECT_GT (ringPixels (c.levelGrey), 50);
    EXPECT_GT (face->levelMotion().ringDrive, 0.5f) << "the ring keeps following the -12 dB input";
}

TEST_F (FaceHoverRing, TheLineOverTheRingNamesWhatIsHeardWhileItReadsADelayOrIsMuted)
{
    const auto& c = face->faceColours();
    const auto line = juce::Rectangle<int> (19, 64, 366, 20);
    const struct
    {
        const char* figure;
        bool muted;
        const char* name;
        bool drawn;
    } cases[] = {
        {"4.2", false, "Lead Vocal", true}, // a delay figure
        {"", true, "Lead Vocal", true},     // muted without a figure
        {"", false, "Lead Vocal", false},   // status words in the ring: no line
        {"4.2", false, "", false},          // nothing to name
    };
    for (const auto& t : cases)
    {
        auto state = faceStateFile ("chain.json");
        state.figure = t.figure;
        state.waitText = juce::String (t.figure).isEmpty() ? "Getting ready" : "";
        state.muted = t.muted;
        state.trackWord = t.name;
        state.sourceName = {};
        face->showState (state);
        const auto image = paint();
        int inked = 0;
        for (int y = line.getY(); y < line.getBottom(); ++y)
            for (int x = line.getX(); x < line.getRight(); ++x)
                inked += distance (image.getPixelAt (x, y), c.ink) < 80 ? 1 : 0;
        EXPECT_EQ (inked > 20, t.drawn) << t.figure << " muted " << t.muted << " name " << t.name << ": " << inked;
    }

    // A long name is shortened in its middle to the line's width.
    auto state = faceStateFile ("chain.json");
    state.trackWord = "A very long track name that goes on and on past the end of the panel here";
    face->showState (state);
    const auto image = paint();
    for (int y = line.getY(); y < line.getBottom(); ++y)
        for (int x = line.getRight() + 1; x < 403; ++x)
            ASSERT_GT (distance (image.getPixelAt (x, y), c.ink), 80) << "ink past the line's end at " << x;
}

/** The rows (top, bottom) of the horizontal bands with pixels near `colour` inside `box`. */
std::vector<juce::Range<int>> inkBands (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour)
{
    std::vector<juce::Range<int>> bands;
    for (int y = box.getY(); y < box.getBottom(); ++y)
    {
        bool inked = false;
        for (int x = box.getX(); x < box.getRight() && !inked; ++x)
            inked = distance (image.getPixelAt (x, y), colour) < 90;
        if (!inked)
            continue;
        if (!bands.empty() && bands.back().getEnd() == y)
            bands.back().setEnd (y + 1);
        else
            bands.push_back ({y, y + 1});
    }
    return bands;
}

/** The columns (left, right) of the pixels near `colour` inside `box`. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Rectangle<int> box, juce::Colour colour)
{
    int left = box.getRight(), right = box.getX();
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (distance (image.getPixelAt (x, y), colour) < 90)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
            }
    return {left, juce::jmax (left, right)};
}

// Words in the ring are packed into lines of at most 120 px, each centred on the ring, the block
// centred on its middle: each added line lifts the first by 10.
TEST_F (FaceHoverRing, TheRingsStatusWordsWrapIntoCentredLinesOf120Px)
{
    const auto& c = face->faceColours();
    const auto k = face->ringMetrics();
    const auto centre = k.ringBox.getCentre().toInt();
    const auto inside = juce::Rectangle<int> (centre.x - 62, centre.y - 34, 124, 68);
    std::optional<int> firstTop;
    const struct
    {
        const char* words;
        size_t lines;
    } cases[] = {{"Ready", 1}, {"Ready Ready Ready Ready", 2}, {"Ready Ready Ready Ready Ready Ready Ready", 3}};
    for (const auto& t : cases)
    {
        auto state = faceStateFile ("chain.json");
        state.figure = {};
        state.waitText = t.words;
        face->showState (state);
        const auto image = paint();
        const auto bands = inkBands (image, inside, c.textStrong);
        ASSERT_EQ (bands.size(), t.lines) << t.words;
        for (const auto& band : bands)
        {
            const auto columns =
                inkColumns (image, inside.withTop (band.getStart()).withBottom (band.getEnd()), c.textStrong);
            EXPECT_LE (columns.getLength(), 121) << t.words;
            EXPECT_LE (std::abs (columns.getStart() + columns.getEnd() - 2 * centre.x), 3) << t.words;
        }
        if (!firstTop)
            firstTop = bands.front().getStart();
        EXPECT_NEAR (bands.front().getStart(), *firstTop - 10 * ((int)t.lines - 1), 1) << t.words;
    }
}

// The figure's ink and its unit's stand centred on the ring: the baseline lies a quarter of
// (twice the figure's height less the gap to the unit's baseline) under the ring's middle.
TEST_F (FaceHoverRing, TheFigureAndItsUnitStandOnTheRingsMiddleByTheirInk)
{
    const auto& c = face->faceColours();
    const auto k = face->ringMetrics();
    const auto centre = k.ringBox.getCentre();
    const auto inside = juce::Rectangle<float> (centre.x - 60.0f, centre.y - 45.0f, 120.0f, 90.0f).toNearestInt();
    for (const auto* figure : {"4.2", "12.8", "1234"})
    {
        auto state = faceStateFile ("chain.json");
        state.figure = figure;
        state.figureUnit = "ms";
        face->showState (state);
        const auto image = paint();
        const auto digits = inkBands (image, inside, c.ink);
        ASSERT_EQ (digits.size(), 1u) << figure;
        const auto unit = inkBands (image, inside.withTop (digits.front().getEnd()), c.textSecondary);
        ASSERT_FALSE (unit.empty()) << figure;
        const auto baseline = (float)digits.front().getEnd();
        const auto ascent = (float)digits.front().getLength();
        const auto gap = (float)unit.front().getEnd() - baseline;
        EXPECT_NEAR (4.0f * (baseline - centre.y), 2.0f * ascent - gap, 6.0f) << figure;
    }
}

} // namespace quorlin::tolven::test

// ---- Its zones and layout, read through the face ---------------------------------------------

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;
    namespace zk = ui::zoneKind;
} // namespace

TEST_F (FaceFixture, FaceRingTheMeterAndTheReadoutsSize)
{
    EXPECT_EQ (TolvenFace::meterHeight (-60.0f), 0);
    EXPECT_EQ (TolvenFace::meterHeight (-48.0f), 0);
    EXPECT_EQ (TolvenFace::meterHeight (-24.0f), 66);
    EXPECT_EQ (TolvenFace::meterHeight (0.0f), 132);
    EXPECT_EQ (TolvenFace::meterHeight (6.0f), 132);

    EXPECT_EQ (TolvenFace::readoutFont ("8.8").getHeight(), 60.0f);
    EXPECT_EQ (TolvenFace::readoutFont ("1.1").getHeight(), 60.0f);
    const auto smaller = TolvenFace::readoutFont ("88.8").getHeight();
    EXPECT_LT (smaller, 60.0f);
    EXPECT_EQ (std::fmod (smaller * 2.0f, 1.0f), 0.0f) << "rounded down to a half point";
}

} // namespace quorlin::tolven::test

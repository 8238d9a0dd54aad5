#include "tests/support/Canvas.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::tolven::test
{
namespace
{
    using ui::TolvenFace;

    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }

    struct FaceStripTest : FaceFixture
    {
        juce::Image paintStrip (bool muted, bool playing)
        {
            auto state = faceStateFile ("chain.json");
            state.playing = playing;
            state.muted = muted;
            face->showState (state);
            face->setStrip (true);
            Canvas canvas (face->getWidth(), face->getHeight());
            canvas.paintComponent (*face, 1.0f);
            return canvas.image;
        }
    };
} // namespace

TEST (FaceStrip, TheFixedTextPartMakesRoomForTheTunerBeyondTheDelay)
{
    EXPECT_EQ (TolvenFace::stripTextWidth(),
               (int)std::ceil (juce::jmax (0.0f, ui::stripTunerWidth() - ui::stripDelayWidth())) + 48);
    EXPECT_EQ (ui::stripTunerWidth(), ui::widestNoteWidth() + 96.0f + ui::widestCentsWidth());
    // The widest note is a sharp one; every width is whole.
    const auto figures = ui::numberFont (18.0f, 500, 0.0f);
    EXPECT_GE (ui::widestNoteWidth(), std::floor (ui::textWidth (figures, "D")));
    for (const auto w : {ui::widestNoteWidth(), ui::widestCentsWidth()})
        EXPECT_EQ (w, std::ceil (w));
}

// The strip's words take what the tuner leaves beside the delay, the tuner measured as it is
// drawn (its widest note, sharps as drawn, and its widest cents), so a long status isn't cut.
TEST_F (FaceStripTest, ALongStatusTakesTheRoomTheDrawnTunerLeaves)
{
    auto state = faceStateFile ("chain.json");
    state.levelShown = false;
    state.waitText = "Waiting for the DAW to play through the driver again";
    const auto w = std::ceil (ui::textWidth (ui::faceFont (16.0f, 600), state.waitText));
    const auto delay = ui::textWidth (ui::numberFont (18.0f, 500, 0.0f), "88.8") + 4.0f +
                       ui::textWidth (ui::faceFont (14.0f, 400), "ms");
    for (const bool note : {false, true})
    {
        SCOPED_TRACE (note ? "with the tuner's note" : "without it");
        state.tunerOn = note;
        state.tunerInStrip = note;
        face->showState (state);
        face->setStrip (true);
        const auto c = note ? (float)TolvenFace::stripTextWidth() : 48.0f;
        const auto e = note ? juce::jmax (delay, ui::stripTunerWidth()) : delay;
        const auto expected = juce::jlimit (0, 200, (int)(w - (c + 134.0f - e)));
        ASSERT_GT (expected, 0) << "the status is long enough to widen the strip";
        EXPECT_EQ (face->stripWidth(), expected);
        // The window the strip is drawn in is that much wider.
        EXPECT_EQ (face->getWidth(), expected + (note ? TolvenFace::stripTextWidth() + 522 : 570));
        face->setStrip (false);
    }
}

TEST_F (FaceStripTest, TheStatusDotIsFilledWhileHeardAndHollowWhileMuted)
{
    const auto& c = face->faceColours();
    const struct
    {
        bool muted, playing, filled;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& k : cases)
    {
        const auto image = paintStrip (k.muted, k.playing);
        const auto middle = image.getPixelAt (66, 25);
        const auto edge = image.getPixelAt (63, 25);
        if (k.filled)
            EXPECT_LT (distance (middle, c.accent), 30) << k.muted << k.playing;
        else
        {
            EXPECT_LT (distance (middle, c.background), 6) << k.muted << k.playing;
            EXPECT_LT (distance (edge, c.textSecondary), 60) << k.muted << k.playing;
            // The outline fills the filled dot's 8 x 8 square at (62, 21) on whole pixels.
            for (const auto p : {juce::Point<int> (62, 25), juce::Point<int> (69, 25), juce::Point<int> (66, 21),
                                 juce::Point<int> (66, 28)})
                EXPECT_LT (distance (image.getPixelAt (p.x, p.y), c.textSecondary), 6)
                    << k.muted << k.playing << " at " << p.toString();
            for (const auto p : {juce::Point<int> (61, 25), juce::Point<int> (70, 25), juce::Point<int> (66, 20),
                                 juce::Point<int> (66, 29)})
                EXPECT_LT (distance (image.getPixelAt (p.x, p.y), c.background), 6)
                    << k.muted << k.playing << " at " << p.toString();
        }
    }
}

// The DAW heard in HALVERIN's place leaves the dot hollow; the hear zone under it, where the
// switch is offered, takes the pill's shade under the pointer.
TEST_F (FaceStripTest, TheStripsHearSwitchHollowsTheDotAndShadesUnderThePointer)
{
    const auto& c = face->faceColours();
    auto state = faceStateFile ("chain.json");
    state.playing = true;
    state.canCompare = true;
    state.comparing = true;
    state.compareHint = "Hear Live's own monitoring.";
    face->showState (state);
    face->setStrip (true);
    ASSERT_TRUE (hasZone ("hear"));
    const auto paintNow = [&]
    {
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        return canvas.image;
    };
    auto image = paintNow();
    EXPECT_LT (distance (image.getPixelAt (66, 25), c.background), 6) << "hollow while the DAW is heard";
    const auto corner = juce::Point<int> (56, 25);
    EXPECT_EQ (image.getPixelAt (corner.x, corner.y), c.background);

    const auto hear = zone ("hear").bounds.getCentre();
    face->mouseMove (mouseEventAt (hear, hear));
    image = paintNow();
    EXPECT_NE (image.getPixelAt (corner.x, corner.y), c.background) << "the hovered hear zone is shaded";
}

// The strip's words are what the ring says without a figure (the status lines), never the
// header's status word: with no track followed its name is the heard source's ("No track armed")
// or those lines, and while monitoring without a figure the lines stand right of the name.
TEST_F (FaceStripTest, TheStripShowsTheStatusLinesNotTheStatusWord)
{
    const auto& c = face->faceColours();
    const auto paintWith = [&] (const FaceState& state)
    {
        face->showState (state);
        face->setStrip (true);
        Canvas canvas (face->getWidth(), face->getHeight());
        canvas.paintComponent (*face, 1.0f);
        return canvas.image;
    };
    // The first and last columns of a band that hold ink, as (-1, -1) when none does.
    const auto inkSpan = [&] (const juce::Image& image, float left, float right)
    {
        std::pair<int, int> span{-1, -1};
        for (int x = (int)left; x < (int)right && x < image.getWidth(); ++x)
            for (int y = 15; y < 35; ++y)
                if (distance (image.getPixelAt (x, y), c.background) > 60)
                {
                    span.first = span.first < 0 ? x : span.first;
                    span.second = x;
                    break;
                }
        return span;
    };
    const auto nameFont = ui::faceFont (16.0f, 600);

    const struct
    {
        const char* what;
        bool playing;
        const char* trackWord;
        const char* waitText;
        const char* shown; // the words the strip's text reads, left to right; empty: none
    } cases[] = {
        {"no track, no status lines: the heard source's name", false, "No track armed", "", "No track armed"},
        {"no track, status lines: those lines", false, "Vocals", "Waiting for Live to play", "Waiting for Live to play"},
        {"monitoring without a figure, no status lines", true, "", "", ""},
        {"monitoring without a figure, status lines", true, "", "Loading plug-ins", "Loading plug-ins"},
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto state = faceStateDefaults();
        state.playing = k.playing;
        if (k.playing)
        {
            state.trackCount = 1;
            state.sourceName = "Vocals";
        }
        state.trackWord = k.trackWord;
        state.waitText = k.waitText;
        state.statusWord = k.playing ? "On" : "Not playing";
        const auto image = paintWith (state);
        // The header's status word is no part of the strip: another one changes nothing.
        state.statusWord = k.playing ? "Getting ready" : "Set-up";
        EXPECT_EQ (differingPixels (image, paintWith (state)), 0) << "the status word shows in the strip";

        // The text: from the name's place at 89 to the slider, which starts 225 past the strip's base.
        const auto base = (float)face->stripWidth() + 48.0f + 22.0f;
        if (!k.playing)
        {
            const auto span = inkSpan (image, 89.0f, base + 225.0f);
            ASSERT_GE (span.first, 0);
            EXPECT_NEAR ((float)(span.second - span.first + 1), ui::textWidth (nameFont, k.shown), 4.0f);
        }
        else
        {
            // Right of the name, ending at the text's right end, the lines in 14/400 or nothing.
            const auto nameEnd = 89.0f + std::ceil (ui::textWidth (nameFont, "Vocals")) + 4.0f;
            const auto span = inkSpan (image, nameEnd, base + 214.0f);
            if (juce::String (k.shown).isEmpty())
                EXPECT_EQ (span.first, -1) << "words right of the name";
            else
            {
                ASSERT_GE (span.first, 0);
                EXPECT_NEAR ((float)(span.second - span.first + 1), ui::textWidth (ui::faceFont (14.0f, 400), k.shown),
                             4.0f);
            }
        }
        face->setStrip (false);
    }
}

TEST (FaceStrip, TheDelayFigureEndsFourPixelsLeftOfItsUnit)
{
    ui::StripLook look;
    look.base = 200.0f;
    look.figure = "4.2";
    look.unit = "ms";
    const auto colours = ui::stockFaceColours (ui::Appearance::light);
    const auto right = ui::stripTextRight (look);
    Canvas canvas (700, 50);
    canvas.paint (1.0f, {},
                  [&] (juce::Graphics& g)
                  {
                      g.reduceClipRegion (juce::Rectangle<int> (300, 14, (int)right + 2 - 300, 22));
                      ui::drawStrip (g, look, colours);
                  });
    const auto unitFont = ui::faceFont (14.0f, 400);
    const auto unitLeft = right - ui::textWidth (unitFont, "ms");
    // The figure's ink stops at the unit's box less 4; the unit's ink starts inside its box.
    const auto columns = canvas.coveredColumns();
    ASSERT_FALSE (columns.empty());
    int figureEnd = -1, unitStart = -1;
    for (const auto x : columns)
        if ((float)x < unitLeft - 2.0f)
            figureEnd = x;
        else if (unitStart < 0)
            unitStart = x;
    EXPECT_NEAR ((float)figureEnd + 1.0f, unitLeft - 4.0f, 1.5f);
    EXPECT_GE ((float)unitStart, std::floor (unitLeft));
    EXPECT_LE ((float)columns.back(), right + 1.0f);
}

TEST (FaceStrip, TheSliderKnobStandsAtItsBoxsEnds)
{
    const juce::Rectangle<float> box (53.0f, 10.0f, 200.0f, 28.0f);
    EXPECT_EQ (ui::levelKnobX (box, 0.0f), 53.0f);
    EXPECT_EQ (ui::levelKnobX (box, 1.0f) + 10.0f, box.getRight());
    EXPECT_EQ (ui::levelKnobX (box, 2.0f) + 10.0f, box.getRight());
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
TEST_F (FaceStripTest, TheStripRepaintsOnlyItsTunerWhileTheNeedleMovesAndNothingOnceItRests)
{
    if (!showOnDesktop())
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    face->showState (faceStateFile ("tuner.json"));
    face->setStrip (true);
    const auto frames = [this] (int count)
    {
        for (int i = 0; i < count; ++i)
            clock.advance (1000.0 / 60.0);
    };
    TunerReading reading;
    reading.on = reading.found = true;
    reading.text = "A4";
    reading.cents = 10.0;
    reading.centsRounded = 10;
    face->setTuner (reading);
    frames (60);
    EXPECT_TRUE (face->isStrip());

    // A new pitch: the needle glides; each repaint stays inside the tuner's area.
    reading.cents = -30.0;
    reading.centsRounded = -30;
    face->setTuner (reading);
    const auto tuner = face->tunerRepaintArea();
    bool moved = false;
    for (int i = 0; i < 20; ++i)
    {
        frames (1);
        for (const auto& area : face->lastDirtyAreas())
        {
            moved = moved || area == tuner;
            EXPECT_TRUE (area == tuner || tuner.getIntersection (area).isEmpty()) << area.toString();
            EXPECT_NE (area, face->getLocalBounds());
        }
    }
    EXPECT_TRUE (moved);
    frames (60);
    frames (1);
    for (const auto& area : face->lastDirtyAreas())
        EXPECT_TRUE (tuner.getIntersection (area).isEmpty()) << "the needle rests: " << area.toString();
}
} // namespace quorlin::tolven::test

// The face's header: the status dot beside the product word tells by its colour and its fill
// whether HALVERIN is heard, muted, compared against the DAW or held up by a notice.

#include "tests/support/MessageLoop.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/face/FaceFixture.h"
#include "ui/facepieces/Icons.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    // Sums the differences of the three colour channels, so 0 means equal red, green and blue and
    // 765 is black against white. Alpha plays no part.
    int distance (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
               std::abs (a.getBlue() - b.getBlue());
    }
} // namespace

// Each case shows a state, paints the whole face into an image and reads two pixels of the dot:
// its edge for the colour, its middle for the fill.
TEST_F (FaceFixture, FaceHeaderTheStatusDotsColourAndFill)
{
    // These values index the expected array built inside the loop, so both must keep the same
    // order.
    enum Colour
    {
        accent,
        ink,
        danger,
        warning,
        secondary
    };
    const struct
    {
        const char* what;
        bool playing, muted, comparing, notice;
        // With a notice shown, this id decides the look: 0 and 48 expect the danger colour, 58 a
        // hollow secondary dot and 7 the warning colour.
        int noticeId;
        Colour colour;
        bool filled;
        // The default lets every row but the last leave it out.
        bool putAway = false;
    } cases[] = {
        {"heard", true, false, false, false, 0, accent, true},
        {"muted", true, true, false, false, 0, ink, false},
        {"the DAW heard instead", true, false, true, false, 0, ink, false},
        {"no microphone", false, false, false, true, 0, danger, true},
        {"clipping", false, false, false, true, 48, danger, true},
        {"no DAW chosen", false, false, false, true, 58, secondary, false},
        {"another notice", false, false, false, true, 7, warning, true},
        {"not playing", false, false, false, false, 0, secondary, false},
        {"a notice put away", false, false, false, true, 7, secondary, false, true},
    };

    // The dot stands after the product word, so its column is worked out from the word's measured
    // width, rounded up to whole pixels.
    const auto word = std::ceil (ui::textWidth (ui::themeFontByWeight (15.0f, 600, 0.04f), "HALVERIN"));
    // A word 80 px wide would put the dot's edge at 19 + 80 + 23 = 122 and the middle read below
    // at 126.
    const auto x = (int)(19.0f + word + 23.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto state = faceStateFile ("chain.json");
        state.playing = c.playing;
        state.muted = c.muted;
        // Comparing is possible in every case, so only the comparing flag itself makes the
        // difference.
        state.canCompare = true;
        state.comparing = c.comparing;
        state.noticeShown = c.notice;
        state.notice.id = c.noticeId;
        state.notice.text = "The Compressor moved to a new folder.";
        state.notice.canPutAway = true;
        face->showState (state);
        // Set in every round, false included, so no case depends on what the one before left
        // behind.
        face->setNoticePutAway (c.putAway);
        ASSERT_EQ (face->isNoticePutAway(), c.putAway);
        const auto& colours = face->faceColours();
        const juce::Colour expected[] = {colours.accent, colours.ink, colours.danger, colours.warning,
                                         colours.textSecondary};
        const auto want = expected[c.colour];
        // The wanted colour must be well clear of the background, or a filled dot could not be
        // told from a hollow one.
        ASSERT_GT (distance (want, colours.background), 60);

        juce::Image image (juce::Image::ARGB, face->getWidth(), face->getHeight(), true);
        {
            juce::Graphics g (image);
            face->paint (g);
        }
        // The dot's edge in its colour; its middle too when filled, else the background.
        const auto edge = image.getPixelAt (x, 25), middle = image.getPixelAt (x + 4, 25);
        // The edge pixel may be blended with the background, so it need only be nearer to the
        // wanted colour than to the others. Colours equal to the wanted one are skipped, as
        // neither could be nearer.
        for (const auto other : expected)
            if (other != want)
            {
                EXPECT_LT (distance (edge, want), distance (edge, other)) << edge.toString();
            }
        // The middle is free of edge blending, so it is compared exactly.
        if (c.filled)
            EXPECT_EQ (middle, want) << middle.toString();
        else
            EXPECT_EQ (middle, colours.background) << middle.toString();
    }
}

// At any display scale the four buttons stand whole device pixels apart from the header's right
// end: one width and one gap each, where rounding each on its own left gaps a pixel apart.
TEST_F (FaceFixture, FaceHeaderAHoveredButtonsShadeIsTheAreaItsFocusRingGoesRound)
{
    face->showState (faceStateFile ("chain.json"));
    const auto& colours = face->faceColours();
    const auto width = (float)face->modeWidth();
    // The fractional scales matter most: a 34 px step from button to button is 37.4 device pixels
    // at 1.1.
    for (const auto scale : {1.0f, 1.1f, 1.25f, 1.3f, 1.5f, 1.6f, 1.75f, 2.0f, 2.5f})
    {
        std::vector<juce::Rectangle<int>> shades;
        // The keys run from left to right, which the gap check below relies on.
        for (const auto* key : {"settings", "shape", "minify", "close"})
        {
            SCOPED_TRACE (juce::String (key) + " at " + juce::String (scale));
            const auto box = zone (key).bounds;
            // The hover moves on to this button, so its shade is the one measured.
            face->mouseMove (mouseEventAt (box.getCentre(), box.getCentre()));
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)face->getWidth() * scale),
                               juce::roundToInt ((float)face->getHeight() * scale), true);
            juce::Rectangle<int> ring;
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                {
                    // The area is asked for while the pixel grid and the scale are both in force
                    // on this context; the grid ends before the face paints.
                    const ui::ScopedPixelGrid grid (g);
                    // The area's index counts from the right while shades grows from the left:
                    // settings asks for 3, close for 0. The result is scaled to device pixels to
                    // match the image.
                    ring = (ui::TolvenFace::headerButtonArea (width, 3 - (int)shades.size()) * scale).toNearestInt();
                }
                face->paint (g);
            }
            // The shaded pixels, found from the box grown by a few pixels.
            juce::Rectangle<int> shaded;
            // Growing by 4 px, the gap between buttons, catches a shade that spills out of its box
            // while stopping about where the next button begins.
            const auto around = (box.expanded (4.0f) * scale).getSmallestIntegerContainer();
            for (int y = around.getY(); y < around.getBottom(); ++y)
                for (int x = around.getX(); x < around.getRight(); ++x)
                    if (image.getPixelAt (x, y) != colours.background)
                        shaded = shaded.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : shaded.getUnion ({x, y, 1, 1});
            EXPECT_EQ (shaded, ring);
            shades.push_back (shaded);
        }
        SCOPED_TRACE (scale);
        // The 4 px gap is rounded once for all buttons: 4 device pixels at 1.1, 5 at 1.3 and 10 at
        // 2.5.
        const auto gap = std::max ((int)std::lround (4.0f * scale), 1);
        EXPECT_EQ (shades.back().getRight(), (int)std::lround ((width - 19.0f) * scale));
        for (size_t i = 1; i < shades.size(); ++i)
        {
            EXPECT_EQ (shades[i].getWidth(), shades[0].getWidth());
            EXPECT_EQ (shades[i].getX() - shades[i - 1].getRight(), gap) << i;
        }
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

TEST_F (FaceFixture, ZoneLayoutHeaderButtonsInBothShapes)
{
    // In both shapes the left edges lie 34 px apart, a 30 px button and a 4 px gap; the wide face
    // moves all four right by 336.
    for (auto [wide, xs] : {std::pair{false, std::array<float, 4>{253, 287, 321, 355}},
                            std::pair{true, std::array<float, 4>{589, 623, 657, 691}}})
    {
        face->setWide (wide);
        const char* keys[] = {"settings", "shape", "minify", "close"};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (zone (keys[i]).bounds, juce::Rectangle<float> (xs[(size_t)i], 10, 30, 30))
                << keys[i] << (wide ? " wide" : " normal");
        }
    }
}

TEST_F (FaceFixture, ZoneLayoutTheStripWithoutATrack)
{
    face->setStrip (true);
    juce::StringArray keys;
    // Joining kind and index pins the order of the zones as well as their presence, so an added or
    // reordered zone fails the test too.
    for (const auto& z : face->zones())
        keys.add (juce::String (z.kind) + ":" + juce::String (z.index));
    EXPECT_EQ (keys.joinIntoString (" "), "27:0 27:1 19:0 17:0");

    // Showing a state with a chain while the strip is still on must bring in the level and mute
    // zones.
    face->showState (faceStateFile ("chain.json"));
    EXPECT_TRUE (hasZone ("level"));
    EXPECT_TRUE (hasZone ("mute"));
}

} // namespace quorlin::tolven::test

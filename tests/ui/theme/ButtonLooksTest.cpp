/*
 * Paints buttons, switches and focus rings onto small canvases and reads single pixels back to see
 * which colour landed where. Every drawing shares one palette, so a pixel's colour names the part
 * that covered it. Scale 1 cases can use layout coordinates as pixel positions, while those at
 * scale 2 double them. Failure messages in most checks also call the canvas's keep with a short
 * name.
 */
#include "ui/theme/ButtonLooks.h"

#include "tests/support/Canvas.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    using test::Canvas;

    // All eleven colours are opaque and different, so no two parts can be mistaken for each other.
    // A new entry must differ from the rest as well.
    const ButtonColours colours{juce::Colour (0xff000001), juce::Colour (0xff0000ff), juce::Colour (0xff00ff00),
                                juce::Colour (0xff00ffff), juce::Colour (0xffff0000), juce::Colour (0xffff00ff),
                                juce::Colour (0xff123456), juce::Colour (0xffffff00), juce::Colour (0xffffffff),
                                juce::Colour (0xff808080), juce::Colour (0xff654321)};

    // Holds the image together with the content colour that paintButtonState returns, since that
    // colour is handed back to the caller and has to be checked apart from the pixels.
    struct Painted
    {
        Canvas canvas{60, 40};
        juce::Colour content;
    };

    Painted paint (const ButtonLook& look)
    {
        Painted result;
        result.canvas.paint (1.0f, {},
                             [&] (juce::Graphics& g) {
                                 result.content = paintButtonState (g, {10.0f, 10.0f, 30.0f, 20.0f}, colours, look);
                             });
        return result;
    }

    TEST (ButtonLooksTest, EachStateFillsOutlinesAndInksAsItShould)
    {
        struct Case
        {
            const char* name;
            ButtonLook look;
            juce::Colour inside, edge, content;
        };
        ButtonLook selected;
        selected.selected = true;
        selected.hover = 0.5f;
        ButtonLook tinted;
        tinted.tint = juce::Colour (0xff336699);
        ButtonLook dimBare;
        dimBare.bare = dimBare.dimmed = true;
        // Full hover is set on purpose: the empty inside and edge expected below show that hover
        // paints nothing on a dimmed bare button.
        dimBare.hover = 1.0f;
        ButtonLook pressed;
        pressed.press = 2.0f; // counts as 1

        // A default juce::Colour is fully transparent, which is also what a pixel reads as when
        // nothing was painted on it.
        const juce::Colour none;
        const Case cases[] = {
            {"selected at half hover", selected, colours.ink.interpolatedWith (colours.onHoverFill, 0.5f),
             colours.ink.interpolatedWith (colours.onHoverFill, 0.5f), colours.onInk},
            {"plain at rest", ButtonLook{}, none, colours.outline, colours.ink},
            {"tinted at rest", tinted, tinted.tint, colours.outline, colours.ink},
            {"dimmed bare", dimBare, none, none, colours.dimInk},
            {"pressed", pressed, colours.pressShade, colours.ink, colours.ink},
        };

        for (const auto& c : cases)
        {
            const auto painted = paint (c.look);
            EXPECT_EQ (painted.content, c.content) << c.name;
            // The button covers x 10 to 40 and y 10 to 30, so (25, 20) is its centre and (10, 20)
            // lies in its leftmost column, halfway down.
            EXPECT_EQ (painted.canvas.image.getPixelAt (25, 20), c.inside)
                << c.name << " " << painted.canvas.keep ("button");
            EXPECT_EQ (painted.canvas.image.getPixelAt (10, 20), c.edge)
                << c.name << " " << painted.canvas.keep ("button");
        }
    }

    TEST (ButtonLooksTest, SwitchEnds)
    {
        Canvas on (60, 30), off (60, 30);
        on.paint (1.0f, {},
                  [] (juce::Graphics& g) {
                      drawSwitch (g, {5.0f, 5.0f, 36.0f, 20.0f}, colours, 1.0f, false, false);
                  });
        off.paint (1.0f, {},
                   [] (juce::Graphics& g) {
                       drawSwitch (g, {5.0f, 5.0f, 36.0f, 20.0f}, colours, 0.0f, false, false);
                   });

        // The track covers x 5 to 41. Column 30 falls on the knob when the switch is on, column 14
        // when it is off, and column 35 is bare track in the off state.
        EXPECT_EQ (on.image.getPixelAt (5, 15), colours.ink); // the track, no outline over it
        EXPECT_EQ (on.image.getPixelAt (30, 15), colours.onInk);
        EXPECT_EQ (off.image.getPixelAt (5, 15), colours.outline);
        EXPECT_EQ (off.image.getPixelAt (35, 15).getAlpha(), 0); // no track fill
        EXPECT_EQ (off.image.getPixelAt (14, 15), colours.dimInk);
    }

    TEST (ButtonLooksTest, AtScale2TheKnobIsInsetSixPixels)
    {
        Canvas canvas (120, 60);
        canvas.paint (2.0f, {},
                      [] (juce::Graphics& g) {
                          drawSwitch (g, {5.0f, 5.0f, 36.0f, 20.0f}, colours, 0.0f, false, false);
                      });
        // -1 means not found and also keeps the loop going. If no pixel in column 30 has the knob
        // colour, it stays -1 and the check fails.
        int knobTop = -1;
        for (int y = 0; y < 60 && knobTop < 0; ++y)
            if (canvas.image.getPixelAt (30, y) == colours.dimInk)
                knobTop = y;
        // The track's top at y 5 becomes device row 10, and the inset adds 6. With 40 rows of
        // track that leaves 40 - 12 = 28 for the knob.
        EXPECT_EQ (knobTop, 10 + 6) << canvas.keep ("switch");
    }

    TEST (ButtonLooksTest, AtScale2AnOnKnobStaysInsideItsTrack)
    {
        Canvas canvas (120, 60);
        canvas.paint (2.0f, {},
                      [] (juce::Graphics& g) {
                          drawSwitch (g, {5.0f, 5.0f, 36.0f, 20.0f}, colours, 1.0f, false, false);
                      });
        // The track spans device x 10 to 81; the knob, 28 wide, ends 6 inside its right end.
        EXPECT_EQ (canvas.image.getPixelAt (68, 30), colours.onInk) << canvas.keep ("switch");
        // The knob ends at 82 - 6 = 76 and so begins at 76 - 28 = 48, its first column. Columns 40
        // and 78 are track on either side of it, and 90 is past the track's end.
        EXPECT_EQ (canvas.image.getPixelAt (48, 30), colours.onInk);
        EXPECT_EQ (canvas.image.getPixelAt (78, 30), colours.ink);
        EXPECT_EQ (canvas.image.getPixelAt (40, 30), colours.ink);
        EXPECT_EQ (canvas.image.getPixelAt (90, 30).getAlpha(), 0);
    }

    TEST (ButtonLooksTest, FocusRingsLieInsideOrStandOff)
    {
        struct Case
        {
            int placement;
            int ringLeft; // device column of the ring's outer left edge
        };
        // A 10 x 10 area at x 20; the ring is 2 thick at scale 1.
        const Case cases[] = {{inside, 21}, {outsideTouching, 18}, {outsideWithGap, 16}};

        for (const auto& c : cases)
        {
            Canvas canvas (60, 60);
            canvas.paint (1.0f, {},
                          [&] (juce::Graphics& g) {
                              drawFocusRing (g, {20.0f, 20.0f, 10.0f, 10.0f}, colours, c.placement);
                          });
            const auto columns = canvas.coveredColumns();
            // front() on an empty vector is undefined, so the test must stop here if no ring was
            // drawn.
            ASSERT_FALSE (columns.empty());
            EXPECT_EQ (columns.front(), c.ringLeft) << c.placement << " " << canvas.keep ("ring");
            EXPECT_TRUE (canvas.isCrisp());
        }
    }

} // namespace
} // namespace quorlin::tolven::ui

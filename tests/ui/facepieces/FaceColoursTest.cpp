/*
 * Checks the colour arithmetic behind the face: contrast and luminance, accents made readable, hex
 * texts, stock and custom colour sets, and the list palette taken from them. The pure functions
 * are held against fixed values, against a formula worked out again in the test, or against
 * results from other programs. The custom background and the appearance override are shared state
 * instead, which the fixture clears after each of its tests. Contrast underlies the rest: it
 * decides whether a colour is dark, which ink goes on it and how far an accent has to move.
 */
#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/ChainListColours.h"

#include "tests/support/FakeSystemAppearance.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    class FaceColoursTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Runs while the fake system appearance is still in place, since members are destroyed
            // after TearDown(). Taking the background away leaves the override standing, so that
            // needs its own reset.
            applyCustomBackground ({}, false);
            setAppearanceOverride (std::nullopt);
        }

        test::FakeSystemAppearance system{true};
    };

    TEST_F (FaceColoursTest, ContrastFollowsTheLuminanceFormula)
    {
        // (1 + 0.05) / (0 + 0.05) = 21, the largest ratio there is. The tight tolerance asks for
        // double arithmetic throughout.
        EXPECT_NEAR (contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1e-12);
        EXPECT_NEAR (contrastRatio (juce::Colour (0xff767676), juce::Colours::white), 4.542224959605253, 1e-12);
        EXPECT_DOUBLE_EQ (contrastRatio (juce::Colours::white, juce::Colour (0xff767676)),
                          contrastRatio (juce::Colour (0xff767676), juce::Colours::white));
        // Alpha is not a colour's brightness.
        EXPECT_DOUBLE_EQ (contrastRatio (juce::Colour (0x10ffffff), juce::Colours::black), 21.0);
        EXPECT_NEAR (relativeLuminance (juce::Colour (0xff808080)), 0.21586050011389926, 1e-12);
    }

    TEST_F (FaceColoursTest, AnAccentIsMadeReadableOnlyWhenItMustBe)
    {
        // Pure blue already has about 8:1 on the light background, so it comes back untouched,
        // with a shift of 0.
        const auto light = accentColour ({Appearance::light, {}, false}, FaceAccent::blue, {});
        EXPECT_EQ (light.accent, juce::Colour (0xff0000ff));
        EXPECT_EQ (light.accentShift, 0);
        EXPECT_TRUE (light.accentIsHue);

        // No brightness of pure blue reaches 3:1 on a dark grey: white, made lighter.
        const auto grey = accentColour ({Appearance::dark, juce::Colour (64, 64, 64), true}, FaceAccent::custom,
                                        juce::Colour (0xff0000ff));
        // Full blue has a luminance of 0.0722 and this grey about 0.051, so the ratio is 0.122 /
        // 0.101, about 1.2:1, with no brightness left to add. A shift of 1 records that the accent
        // was made lighter.
        EXPECT_EQ (grey.accent, juce::Colour (0xffffffff));
        EXPECT_EQ (grey.accentShift, 1);

        // A see-through own colour counts as opaque.
        const auto seeThrough =
            accentColour ({Appearance::dark, {}, false}, FaceAccent::custom, juce::Colour (0x40ff7ab6));
        EXPECT_EQ (seeThrough.accent, juce::Colour (0xffff7ab6));
        EXPECT_EQ (seeThrough.accentShift, 0);

        // Violet on the light background needs darkening, and keeps its hue while it does.
        const auto darker = readableAccent (juce::Colour (0xff9a8cff), juce::Colour (0xfff7f7f4), 3.0, false);
        // The last argument, false, sends the search towards darker colours; true, as passed for
        // dark backgrounds in the comparison with Python, sends it towards lighter ones.
        EXPECT_GE (contrastRatio (darker, juce::Colour (0xfff7f7f4)), 3.0);
        EXPECT_NEAR (darker.getHue(), juce::Colour (0xff9a8cff).getHue(), 0.01f);
        EXPECT_GT (darker.getBrightness(), 0.3f); // the nearest passing brightness, not black

        for (auto accent : {FaceAccent::white, FaceAccent::byLevel})
        {
            // Neither choice has a hue of its own, so the flag is false and the accent is plain
            // white on the dark background. chainListColours() uses the same flag to choose
            // between accent and ink.
            const auto set = accentColour ({Appearance::dark, {}, false}, accent, {});
            EXPECT_FALSE (set.accentIsHue);
            EXPECT_EQ (set.accent, juce::Colour (0xffffffff));
        }
    }

    TEST_F (FaceColoursTest, HexTexts)
    {
        struct Case
        {
            const char* text;
            bool parses;
            juce::uint32 colour;
        };
        // Outer spaces are trimmed before leading # signs are dropped, which is why a space behind
        // the # fails. What remains must be exactly six hex digits; the result is opaque.
        const Case cases[] = {
            {"#Ab12Cd", true, 0xffab12cd},
            {"  ab12cd  ", true, 0xffab12cd},
            {"##000000", true, 0xff000000},
            {"#ab12c", false, 0},
            {"#ab12cd00", false, 0},
            {"#ab12cg", false, 0},
            {"", false, 0},
            {"# ab12cd", false, 0},
        };

        for (const auto& c : cases)
        {
            const auto colour = parseHexColour (c.text);
            EXPECT_EQ (colour.has_value(), c.parses) << c.text;
            // The colour of a failing case is filler and isn't compared.
            if (colour)
            {
                EXPECT_EQ (colour->getARGB(), c.colour) << c.text;
            }
        }

        EXPECT_EQ (hexColourText (juce::Colour (0xffff0000)), "#ff0000");
        // Alpha isn't written, so a see-through colour comes out as the text of its opaque twin
        // and doesn't survive a round trip.
        EXPECT_EQ (hexColourText (juce::Colour (0x200a0b0c)), "#0a0b0c");
    }

    TEST_F (FaceColoursTest, DarkOrLightByContrast)
    {
        // The switch lies between these two greys. On 757575 white has 4.61:1 and black 4.56:1, so
        // the colour counts as dark; on 767676 white has 4.54:1 and black 4.62:1, so it counts as
        // light.
        EXPECT_TRUE (isDarkColour (juce::Colour (0xff757575)));
        EXPECT_FALSE (isDarkColour (juce::Colour (0xff767676)));
        EXPECT_EQ (readableInk (juce::Colour (0xff757575)), juce::Colour (0xffffffff));
        EXPECT_EQ (readableInk (juce::Colours::white), juce::Colour (0xff0a0a0a));
        // Near-black doesn't reach 4.5:1 on the lightest of the mid greys: black does.
        EXPECT_EQ (readableInk (juce::Colour (0xff767676)), juce::Colour (0xff000000));
    }

    TEST_F (FaceColoursTest, TheStockSets)
    {
        const auto light = stockFaceColours (Appearance::light);
        const auto dark = stockFaceColours (Appearance::dark);
        EXPECT_EQ (light.background, juce::Colour (0xfff7f7f4));
        EXPECT_EQ (light.textStrong, juce::Colour (0xff333333));
        EXPECT_EQ (dark.background, juce::Colour (0xff060606));
        EXPECT_EQ (dark.danger, juce::Colour (0xffff4d42));
        // A stock set carries no accent: the slot is transparent black, with no shift and no hue.
        EXPECT_EQ (dark.accent, juce::Colours::transparentBlack);
        EXPECT_EQ (dark.accentShift, 0);
        EXPECT_FALSE (dark.accentIsHue);
    }

    TEST_F (FaceColoursTest, CustomSetsOnWhiteAndBlack)
    {
        const auto white = customFaceColours (juce::Colours::white);
        EXPECT_EQ (white.ink, juce::Colour (0xff0a0a0a));
        // The light set's control line has the ink's own contrast: it becomes the ink.
        EXPECT_EQ (white.control, white.ink);

        // The alpha of 0 is ignored, and the set is built for opaque black.
        const auto black = customFaceColours (juce::Colour (0x00000000));
        EXPECT_EQ (black.background, juce::Colour (0xff000000));
        EXPECT_EQ (black.ink, juce::Colour (0xffffffff));
    }

    // Each neutral slot of a custom set lies between the background and the ink and reaches its
    // target: the base slot's share of the ink's contrast, at least its minimum, at most the ink's.
    TEST_F (FaceColoursTest, CustomSetsKeepEachSlotsWeight)
    {
        // Indexed like colourAt(), so a slot that is added or moved needs its entry at the same
        // place here. A 0 leaves the slot out of the checks below.
        const double minimums[] = {0, 0, 1.25, 1.25, 1.25, 1.25, 4.5, 3, 4.5, 1, 1, 1.25, 0, 0, 0, 1.25, 0};
        // The fixed seed draws the same backgrounds on each run, so a failure can be repeated.
        juce::Random random (56);

        for (int round = 0; round < 300; ++round)
        {
            const juce::Colour bg ((juce::uint8)random.nextInt (256), (juce::uint8)random.nextInt (256),
                                   (juce::uint8)random.nextInt (256));
            const auto set = customFaceColours (bg);
            // The weights are measured on the stock set of the same side, dark or light, as the
            // random background.
            const auto base = stockFaceColours (isDarkColour (bg) ? Appearance::dark : Appearance::light);
            const double inkContrast = contrastRatio (set.ink, bg);
            const double lnBase = std::log (contrastRatio (base.background, base.ink));

            for (int i = 0; i < FaceColours::colourCount; ++i)
            {
                if (minimums[i] == 0)
                    continue;

                const auto slot = set.colourAt (i);
                // The ink may be darker or lighter than the background, so the two ends are put in
                // order first.
                const auto between = [] (int a, int v, int b) { return v >= std::min (a, b) && v <= std::max (a, b); };
                ASSERT_TRUE (between (bg.getRed(), slot.getRed(), set.ink.getRed()) &&
                             between (bg.getGreen(), slot.getGreen(), set.ink.getGreen()) &&
                             between (bg.getBlue(), slot.getBlue(), set.ink.getBlue()))
                    << hexColourText (bg) << " slot " << i;

                // The share is taken on a log scale, since contrast is a ratio. If a stock slot
                // has 4:1 where the stock ink has 16:1, its share is ln 4 / ln 16 = 0.5, and on a
                // background where the ink reaches 9:1 the slot must reach 9^0.5 = 3:1.
                const double share =
                    std::pow (inkContrast, std::log (contrastRatio (base.background, base.colourAt (i))) / lnBase);
                // The cap matters on mid greys, where the ink itself has little more than 4.5:1: a
                // slot between background and ink can't be asked for more than the ink has.
                const double target = juce::jlimit (1.0, inkContrast, std::max (share, minimums[i]));
                ASSERT_GE (contrastRatio (slot, bg), target) << hexColourText (bg) << " slot " << i;
            }

            // Warning and danger have to reach 4.5:1 as well, unless they have ended at pure white
            // or black, beyond which there is nothing to try.
            for (auto tone : {set.warning, set.danger})
                ASSERT_TRUE (contrastRatio (tone, bg) >= 4.5 || tone == juce::Colours::white ||
                             tone == juce::Colours::black);
        }
    }

    TEST_F (FaceColoursTest, TheCustomBackgroundStore)
    {
        EXPECT_FALSE (customBackground().has_value());
        EXPECT_FALSE (currentBackground().isCustom);
        EXPECT_EQ (currentBackground().appearance, Appearance::dark); // the system's, here

        // Alpha is dropped when the colour is stored. Passing true also sets the theme's override
        // from the colour itself, here to light.
        applyCustomBackground (juce::Colour (0x80f0e0d0), true);
        EXPECT_EQ (customBackground(), juce::Colour (0xfff0e0d0));
        EXPECT_EQ (theme().appearanceOverride, Appearance::light);
        const auto inForce = currentBackground();
        EXPECT_TRUE (inForce.isCustom);
        EXPECT_EQ (inForce.appearance, Appearance::light);
        EXPECT_EQ (inForce.colour, juce::Colour (0xfff0e0d0));

        // Taking it away leaves the user's override alone.
        applyCustomBackground ({}, false);
        EXPECT_FALSE (customBackground().has_value());
        EXPECT_EQ (theme().appearanceOverride, Appearance::light);
        EXPECT_EQ (currentBackground().appearance, Appearance::light);

        // This setter stores the colour and leaves the theme alone, so the two can differ: the
        // override still says light, while currentBackground() judges the custom colour itself and
        // says dark.
        setCustomBackgroundColour (juce::Colour (0x00202020));
        EXPECT_EQ (customBackground(), juce::Colour (0xff202020));
        EXPECT_EQ (theme().appearanceOverride, Appearance::light); // told nobody
        EXPECT_EQ (currentBackground().appearance, Appearance::dark);
    }

    TEST_F (FaceColoursTest, TheListTakesItsColoursFromTheFace)
    {
        FaceColours face;
        // Slot i gets the colour ff000000 + i + 1. No two slots share one, so an equal colour
        // proves which slot an entry came from.
        for (int i = 0; i < FaceColours::colourCount; ++i)
            face.colourAt (i) = juce::Colour ((juce::uint32) (0xff000000u + (juce::uint32)i + 1));

        // Which face colour (0-based) each of the list's entries takes; -1: accent or ink.
        const int source[ChainListColours::entryCount] = {0,  11, 1, 8, 6,  7, 14, 14, 0, 12, 3,  9, 12,
                                                          -1, 0,  1, 3, 11, 9, 10, 6,  7, 8,  14, 2};

        // Entry 13 is the one that depends on the flag: it takes slot 14 when the accent is a hue
        // and slot 1 when it isn't.
        for (bool hue : {true, false})
        {
            face.accentIsHue = hue;
            const auto list = chainListColours (face);

            for (int i = 0; i < ChainListColours::entryCount; ++i)
            {
                const int from = source[i] >= 0 ? source[i] : (hue ? 14 : 1);
                EXPECT_EQ (list.entryAt (i), face.colourAt (from)) << "entry " << i;
            }
        }
    }

    TEST_F (FaceColoursTest, TheListsDefaults)
    {
        const auto light = paletteFor (Appearance::light);
        EXPECT_EQ (light.background, juce::Colour (0xfff7f7f4));
        EXPECT_EQ (light.warningTint, juce::Colour (0xffd9b27a));
        // Entry 19 is entry 11 moved 8 percent of the way to entry 2. The check after it makes
        // sure that this small step isn't lost in rounding.
        EXPECT_EQ (light.entryAt (19), light.entryAt (11).interpolatedWith (light.entryAt (2), 0.08f));
        EXPECT_NE (light.entryAt (19), light.entryAt (11));
        EXPECT_EQ (light.entryAt (23), light.accent);
        EXPECT_EQ (light.entryAt (24), juce::Colours::transparentBlack);

        // A value that is neither light nor dark still gets a usable palette, with a fixed
        // background of its own.
        const auto other = paletteFor ((Appearance)7);
        EXPECT_EQ (other.background, juce::Colour (0xff1d2026));
        EXPECT_EQ (other.entryAt (16), other.entryAt (10));

        // Button colours are picked from the list's entries by position, so reordering those
        // entries would change the buttons.
        const auto buttons = buttonColoursOf (other);
        EXPECT_EQ (buttons.onInk, other.entryAt (14));
        EXPECT_EQ (buttons.eleventh, other.entryAt (24));
    }

} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // Python's colorsys splits hue and brightness on its own: the searched accents agree with
    // its search within a step of 8-bit rounding.
    TEST (FaceColoursPeer, ReadableAccentsMatchAnIndependentSearch)
    {
        // The data folder comes from the environment. A missing script or interpreter fails the
        // test, it doesn't skip it.
        const auto data = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
        const auto script = data.getChildFile ("ui/facepieces/readable_accent.py");
        const juce::File python ("/usr/bin/python3");
        ASSERT_TRUE (script.existsAsFile());
        ASSERT_TRUE (python.existsAsFile());

        juce::Random random (1101);
        juce::StringArray lines;
        std::vector<juce::Colour> ours;
        const double ratios[] = {3.0, 4.5};

        for (int i = 0; i < 200; ++i)
        {
            const juce::Colour colour ((juce::uint32) (0xff000000u | (juce::uint32)random.nextInt (0x1000000)));
            const juce::Colour background ((juce::uint32) (0xff000000u | (juce::uint32)random.nextInt (0x1000000)));
            // The ratios take turns, so each is tried 100 times.
            const double ratio = ratios[i % 2];
            // An accent is moved away from its background: lighter on a dark one, darker on a
            // light one. The script gets the same direction as 1 or 0 in the last field.
            const bool lighter = isDarkColour (background);
            // One case per line: colour, background, ratio, direction. The alpha of ff keeps both
            // colours at eight hex digits even when red is 0.
            lines.add (juce::String::toHexString ((juce::int64)colour.getARGB()) + " " +
                       juce::String::toHexString ((juce::int64)background.getARGB()) + " " + juce::String (ratio) +
                       (lighter ? " 1" : " 0"));
            ours.push_back (readableAccent (colour, background, ratio, lighter));
        }

        const auto cases = juce::File::createTempFile (".txt");
        ASSERT_TRUE (cases.replaceWithText (lines.joinIntoString ("\n") + "\n"));
        juce::ChildProcess peer;
        ASSERT_TRUE (peer.start (
            juce::StringArray{python.getFullPathName(), script.getFullPathName(), cases.getFullPathName()}));
        // Reading to the end waits for the script to finish, so the case file can be deleted
        // straight after.
        const auto answers = juce::StringArray::fromLines (peer.readAllProcessOutput().trim());
        cases.deleteFile();
        // Answers are matched to cases by position, so their number has to be right before the
        // loop indexes them.
        ASSERT_EQ (answers.size(), 200);

        for (int i = 0; i < 200; ++i)
        {
            const auto theirs = juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)answers[i].getHexValue32()));
            const auto& mine = ours[(size_t)i];
            // Each channel may be off by 2 of 255, as the two searches round on their own.
            EXPECT_LE (std::abs (mine.getRed() - theirs.getRed()), 2) << lines[i];
            EXPECT_LE (std::abs (mine.getGreen() - theirs.getGreen()), 2) << lines[i];
            EXPECT_LE (std::abs (mine.getBlue() - theirs.getBlue()), 2) << lines[i];
        }
    }
} // namespace
} // namespace quorlin::tolven::ui

namespace quorlin::tolven::ui
{
namespace
{
    // About 200 pairs measured by npm's wcag-contrast and chroma-js, kept as data.
    TEST (FaceColoursPeer, ContrastMatchesWcagContrastAndChroma)
    {
        const auto data = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
        juce::StringArray lines;
        // A file that can't be read loads as an empty string and the loop would then check
        // nothing; the count at the end catches that.
        lines.addLines (data.getChildFile ("ui/facepieces/contrast_pairs.txt").loadFileAsString());
        int checked = 0;

        for (const auto& line : lines)
        {
            if (line.startsWithChar ('#') || line.trim().isEmpty())
                continue;

            // Five fields: two colours, their contrast as measured by each of the two libraries,
            // and the luminance of the first colour.
            const auto parts = juce::StringArray::fromTokens (line, " ", "");
            ASSERT_EQ (parts.size(), 5) << line;
            const juce::Colour a ((juce::uint32) (0xff000000u | (juce::uint32)parts[0].getHexValue32()));
            const juce::Colour b ((juce::uint32) (0xff000000u | (juce::uint32)parts[1].getHexValue32()));
            EXPECT_NEAR (contrastRatio (a, b), parts[2].getDoubleValue(), 1e-9) << line;
            EXPECT_NEAR (contrastRatio (a, b), parts[3].getDoubleValue(), 1e-9) << line;
            EXPECT_NEAR (relativeLuminance (a), parts[4].getDoubleValue(), 1e-9) << line;
            ++checked;
        }

        EXPECT_EQ (checked, 200);
    }
} // namespace
} // namespace quorlin::tolven::ui

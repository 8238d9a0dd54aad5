/*
 * Checks how fonts are chosen: by weight from the embedded typefaces, by what the text contains,
 * and by family and style name. themeFont and themeTypefaces share one index for the four weights,
 * from regular to bold. The fallback tests work on lists of style names or on arrays of typefaces,
 * so missing styles and faces can be tried without changing the system's fonts. The last test goes
 * through JUCE's default look-and-feel, which is global and must be reset.
 */
#include "ui/theme/TextStyles.h"
#include "ui/theme/TolvenLookAndFeel.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    TEST (TextStylesTest, NumericWeightsPickTheirIndex)
    {
        // A weight goes down to the step below it, not to the closest one: 599 is still medium and
        // 699 still semibold. Below 500 it is regular.
        const std::pair<int, int> cases[] = {{100, regular},  {450, regular}, {499, regular},
                                             {500, medium},   {599, medium},  {600, semibold},
                                             {699, semibold}, {700, bold},    {900, bold}};

        for (const auto& [weight, index] : cases)
        {
            EXPECT_EQ (weightIndexFor (weight), index) << weight;
            EXPECT_EQ (themeFontByWeight (14.0f, weight, 0.0f), themeFont (14.0f, index, 0.0f)) << weight;
        }
    }

    TEST (TextStylesTest, EachWeightIsItsOwnEmbeddedFace)
    {
        const auto& faces = themeTypefaces();
        const char* styles[] = {"Regular", "Medium", "SemiBold", "Bold"};

        for (int i = 0; i < 4; ++i)
        {
            // Ends the test before a null pointer is followed in the next lines.
            ASSERT_NE (faces[(size_t)i], nullptr) << i;
            EXPECT_EQ (faces[(size_t)i]->getName(), "Geist");
            EXPECT_EQ (faces[(size_t)i]->getStyle(), styles[i]);
            // Slots 4 to 7, from which figures are drawn, hold the same faces as 0 to 3.
            EXPECT_EQ (faces[(size_t)i + 4], faces[(size_t)i]);

            const auto font = themeFont (14.0f, i, 0.0f);
            EXPECT_EQ (font.getTypefacePtr(), faces[(size_t)i]);
            EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
            EXPECT_EQ (font.getTypefaceStyle(), styles[i]);
        }

        // JUCE tells fonts apart by their names: the weights must not compare equal.
        EXPECT_FALSE (themeFont (14.0f, regular, 0.0f) == themeFont (14.0f, bold, 0.0f));
        EXPECT_EQ (themeFontFamilies().family, "Geist");
    }

    TEST (TextStylesTest, TenDigitsShareOneAdvanceAtEveryWeight)
    {
        for (int i = 0; i < 4; ++i)
        {
            const auto font = themeFont (20.0f, i, 0.0f);
            // With equal advances, a changing value keeps its width as long as its number of
            // digits stays the same.
            const auto one = font.getStringWidthFloat ("0");

            for (char digit = '1'; digit <= '9'; ++digit)
                EXPECT_FLOAT_EQ (font.getStringWidthFloat (juce::String::charToString (digit)), one) << i << digit;
        }
    }

    TEST (TextStylesTest, TrackingIsTheKerningFactor)
    {
        // A tracking of 0 leaves JUCE's default factor in place.
        EXPECT_FLOAT_EQ (themeFont (14.0f, regular, 0.0f).getExtraKerningFactor(),
                         juce::Font().getExtraKerningFactor());
        EXPECT_FLOAT_EQ (themeFont (14.0f, regular, 0.05f).getExtraKerningFactor(), 0.05f);
        EXPECT_EQ (bodyFont(), themeFont (14.0f, regular, 0.0f));
    }

    TEST (TextStylesTest, NumbersTakeTheFiguresFont)
    {
        const auto text = themeFont (13.0f, medium, 0.02f);
        // This slot holds the same face as medium itself, so the typeface check below holds for
        // words and numbers alike; only textReadsAsNumber tells them apart.
        const auto figures = typefaceFont (themeTypefaces()[4 + medium], 13.0f, 0.02f);
        // A number may have spaces before it and a sign directly against its digits, and must end
        // there or in a whole unit: "  3 kHz" passes, while "3 Hzx", "3 Bands" and "- 3" don't.
        const std::pair<const char*, bool> cases[] = {
            {"12 ms", true}, {"-3 dB", true}, {"440 Hz", true},  {"2.5 kHz", true},    {"7", true},
            {"+4", true},    {"50 %", true},  {"  12 ms", true}, {"3 Bands", false},   {"Bass", false},
            {"- 3", false},  {"x12", false},  {"3 Hzx", false},  {"  3 Bands", false}, {"  3 kHz", true},
        };

        for (const auto& [words, isNumber] : cases)
        {
            EXPECT_EQ (textReadsAsNumber (juce::String::fromUTF8 (words)), isNumber) << words;
            const auto got = fontForText (text, juce::String::fromUTF8 (words));
            EXPECT_EQ (got.getTypefacePtr(), figures.getTypefacePtr()) << words;
            EXPECT_FLOAT_EQ (got.getHeight(), 13.0f) << words;
            EXPECT_FLOAT_EQ (got.getExtraKerningFactor(), 0.02f) << words;
        }

        // The minus sign counts as a sign.
        const auto minus = juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92"
                                                                 "6 dB"));
        EXPECT_TRUE (textReadsAsNumber (minus));
    }

    TEST (TextStylesTest, ASharpNoteIsDrawnInAFaceThatHasTheSign)
    {
        const juce::String note (juce::CharPointer_UTF8 ("F\xe2\x99\xaf"));
        // Number and text fonts both change to DejaVu Sans for the sign but keep their height. The
        // test needs that family to be installed.
        for (const auto& font : {numberFont (16.0f, 500, 0.0f), themeFont (14.0f, regular, 0.0f)})
        {
            const auto got = fontForText (font, note);
            EXPECT_EQ (got.getTypefaceName(), "DejaVu Sans");
            EXPECT_FLOAT_EQ (got.getHeight(), font.getHeight());
            EXPECT_GT (got.getStringWidthFloat (note), 0.0f);
        }
        // Without the sign the font keeps its own face.
        EXPECT_EQ (fontForText (numberFont (16.0f, 500, 0.0f), "F").getTypefacePtr(),
                   numberFont (16.0f, 500, 0.0f).getTypefacePtr());
    }

    TEST (TextStylesTest, AFontByNameIsLeftAsItIs)
    {
        const juce::Font byName ("DejaVu Sans", 12.0f, juce::Font::plain);
        // The text reads as a number, yet a font that isn't one of the theme's comes back
        // unchanged.
        EXPECT_EQ (fontForText (byName, "12 ms"), byName);
    }

    TEST (TextStylesTest, UnderliningKeepsTheWeight)
    {
        const auto font = underlinedFont (themeFont (14.0f, semibold, 0.0f));
        EXPECT_TRUE (font.isUnderlined());
        EXPECT_EQ (font.getTypefaceStyle(), "SemiBold");
        EXPECT_EQ (font.getTypefacePtr(), themeTypefaces()[semibold]);
    }

    TEST (TextStylesTest, StylesArePickedByNameWithoutSpacesOrCase)
    {
        const juce::StringArray styles{"Bold Italic", "Condensed Regular", "demibold", "Medium Oblique", "Medium"};

        EXPECT_EQ (pickFontStyle (styles, {"Regular", "Roman"}), "");
        // Spaces and case are ignored in the comparison, but the result has the list's own
        // spelling.
        EXPECT_EQ (pickFontStyle (styles, {"Demi Bold"}), "demibold");
        // The wishes are tried in order and must match a whole name: Medium Oblique comes earlier
        // in the list and is still passed over.
        EXPECT_EQ (pickFontStyle (styles, {"Heavy", "Medium"}), "Medium");
        EXPECT_EQ (pickFontStyle ({}, {"Regular"}), "");
    }

    TEST (TextStylesTest, TheFirstInstalledFamilyWithRegularAndMediumIsTaken)
    {
        // Avenir Next has only a condensed regular, so it is refused, while Avenir's Roman counts
        // as a regular. Any family besides these two would qualify, so the result also shows that
        // Avenir is tried before the others.
        const auto lister = [] (const juce::String& family) -> juce::StringArray
        {
            if (family == "Avenir Next")
                return {"Bold Italic", "Condensed Regular", "Medium"};
            if (family == "Avenir")
                return {"Roman", "Medium", "Heavy"};
            return {"Regular", "Medium"};
        };

        const auto picked = pickInstalledFamily (lister);
        EXPECT_EQ (picked.family, "Avenir");
        EXPECT_EQ (picked.styles[0], "Roman");
        EXPECT_EQ (picked.styles[1], "Medium");
        EXPECT_EQ (picked.styles[2], "Medium"); // no semibold: the medium stands in
        EXPECT_EQ (picked.styles[3], "Heavy");

        // A regular without a medium isn't enough; when no family qualifies, the name comes back
        // empty.
        EXPECT_TRUE (
            pickInstalledFamily ([] (const juce::String&) { return juce::StringArray{"Regular"}; }).family.isEmpty());
    }

    TEST (TextStylesTest, TheCarriedInterFontsMakeTheLastFallbackAtFourWeights)
    {
        const auto& faces = interTypefaces();
        const char* styles[] = {"Regular", "Medium", "SemiBold", "Bold"};
        for (size_t i = 0; i < 4; ++i)
        {
            ASSERT_NE (faces[i], nullptr) << i;
            EXPECT_EQ (faces[i]->getName(), "Inter") << i;
            EXPECT_EQ (faces[i]->getStyle(), styles[i]) << i;
        }

        const auto carried = familiesOf (faces);
        EXPECT_EQ (carried.family, "Inter");
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (carried.styles[i], styles[i]) << i;

        // The medium one stands in for a weight that did not load; without a regular or a
        // medium one there is no family to fall back on.
        const struct
        {
            // A null entry stands for a face that did not load.
            std::array<juce::Typeface::Ptr, 4> loaded;
            // Empty when no family can be made, and then its styles are empty too.
            const char* family;
            std::array<const char*, 4> styles;
        } cases[] = {
            {{faces[0], faces[1], nullptr, nullptr}, "Inter", {"Regular", "Medium", "Medium", "Medium"}},
            {{nullptr, faces[1], faces[2], faces[3]}, "", {"", "", "", ""}},
            {{faces[0], nullptr, faces[2], faces[3]}, "", {"", "", "", ""}},
        };
        for (const auto& c : cases)
        {
            const auto made = familiesOf (c.loaded);
            EXPECT_EQ (made.family, c.family);
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ (made.styles[i], c.styles[i]) << c.family << " " << i;
        }
    }

    TEST (TextStylesTest, AFontByTheCarriedFamilysNameFindsTheCarriedTypeface)
    {
        const auto& faces = interTypefaces();
        const struct
        {
            const char* family;
            const char* style;
            int slot; // -1: not one of the carried fonts
        } cases[] = {
            {"Inter", "Regular", 0},     {"Inter", "Medium", 1},          {"Inter", "SemiBold", 2},
            {"Inter", "Bold", 3},        {"Inter", "Black", 0}, // a style it lacks: the regular one
            {"DejaVu Sans", "Book", -1}, {"<Sans-Serif>", "Regular", -1},
        };
        for (const auto& c : cases)
        {
            juce::Font font (c.family, 14.0f, juce::Font::plain);
            font.setTypefaceStyle (c.style);
            // Null means that the font isn't a carried one.
            const auto found = carriedTypefaceFor (font);
            if (c.slot < 0)
                EXPECT_EQ (found, nullptr) << c.family;
            else
                EXPECT_EQ (found.get(), faces[(size_t)c.slot].get()) << c.family << " " << c.style;
        }

        // Through the look-and-feel, as every font by name is resolved in the running program: the
        // text is laid out in the carried face, not in whatever the system has for the name.
        TolvenLookAndFeel look;
        // JUCE doesn't take ownership of look, which is a local object, so the default must be
        // reset before the test returns.
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Font bold ("Inter", 20.0f, juce::Font::plain);
        bold.setTypefaceStyle ("Bold");
        const auto width = bold.getStringWidthFloat ("Monitoring");
        // Built from the bold face itself, without a lookup by name, to give the width that the
        // font by name must match.
        juce::Font direct (faces[3]);
        direct.setHeight (20.0f);
        EXPECT_FLOAT_EQ (width, direct.getStringWidthFloat ("Monitoring"));
        // Null brings back JUCE's own default. The check above is an EXPECT, which doesn't leave
        // the test when it fails, so this line is still reached.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

} // namespace
} // namespace quorlin::tolven::ui

/*
 * Chooses the fonts for the theme's text. The embedded typefaces come first; where one is missing,
 * names take over: an installed family, then the carried one, then the default sans. A weight such
 * as 600 is turned into an index, which selects a typeface slot or a style name. The typefaces and
 * the family are settled on first use and kept for good, so a style lister has to be set before
 * the first font is asked for by name.
 */
#include "ui/theme/TextStyles.h"

#include "HalverinResources.h"

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    juce::Typeface::Ptr loadTypeface (const char* data, int size)
    {
        if (data == nullptr || size <= 0)
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data, (size_t)size);
    }

    // Returned by reference so that setFontStyleLister can replace it; until then JUCE's own list
    // of installed styles is used.
    FontStyleLister& styleLister()
    {
        static FontStyleLister lister = [] (const juce::String& family)
        { return juce::Font::findAllTypefaceStyles (family); };
        return lister;
    }

    bool isSkippedStyle (const juce::String& style)
    {
        return style.containsIgnoreCase ("Italic") || style.containsIgnoreCase ("Oblique") ||
               style.containsIgnoreCase ("Condensed");
    }

    juce::String withoutSpaces (const juce::String& text)
    {
        return text.removeCharacters (" ");
    }

    bool isMinusSign (juce::juce_wchar c)
    {
        return c == 0x2212;
    }
} // namespace

const std::array<juce::Typeface::Ptr, 8>& themeTypefaces()
{
    static const std::array<juce::Typeface::Ptr, 8> slots = []
    {
        // JUCE 7 has no weight axis: the four weights come as static fonts of their own.
        const std::array<juce::Typeface::Ptr, 4> weights{
            loadTypeface (HalverinResources::GeistRegular_ttf, HalverinResources::GeistRegular_ttfSize),
            loadTypeface (HalverinResources::GeistMedium_ttf, HalverinResources::GeistMedium_ttfSize),
            loadTypeface (HalverinResources::GeistSemiBold_ttf, HalverinResources::GeistSemiBold_ttfSize),
            loadTypeface (HalverinResources::GeistBold_ttf, HalverinResources::GeistBold_ttfSize)};
        // Slots 0 to 3 are the text weights, 4 to 7 the same weights for figures. Both halves hold
        // the same faces here, so weight i has its figures at i + 4. If the regular face is
        // missing too, a slot can stay null, and its users have to test for that.
        std::array<juce::Typeface::Ptr, 8> made;

        for (size_t i = 0; i < 4; ++i)
        {
            // A weight that did not load takes the regular one, as a variable font without the
            // variant would give the loaded typeface itself.
            made[i] = weights[i] != nullptr ? weights[i] : weights[0];
            made[i + 4] = made[i];
        }

        return made;
    }();
    return slots;
}

const std::array<juce::Typeface::Ptr, 4>& interTypefaces()
{
    // Unlike in themeTypefaces, a face that did not load stays null here; familiesOf and
    // carriedTypefaceFor deal with the gaps.
    static const std::array<juce::Typeface::Ptr, 4> made{
        loadTypeface (HalverinResources::InterRegular_ttf, HalverinResources::InterRegular_ttfSize),
        loadTypeface (HalverinResources::InterMedium_ttf, HalverinResources::InterMedium_ttfSize),
        loadTypeface (HalverinResources::InterSemiBold_ttf, HalverinResources::InterSemiBold_ttfSize),
        loadTypeface (HalverinResources::InterBold_ttf, HalverinResources::InterBold_ttfSize)};
    return made;
}

FontFamilies familiesOf (const std::array<juce::Typeface::Ptr, 4>& faces)
{
    // An empty family name tells the caller to look further. Medium is required along with regular
    // because it stands in for a missing semibold or bold.
    if (faces[regular] == nullptr || faces[medium] == nullptr)
        return {};

    const auto styleOf = [&faces] (int index)
    { return (faces[(size_t)index] != nullptr ? faces[(size_t)index] : faces[medium])->getStyle(); };
    return {faces[regular]->getName(), {styleOf (regular), styleOf (medium), styleOf (semibold), styleOf (bold)}};
}

juce::Typeface::Ptr carriedTypefaceFor (const juce::Font& font)
{
    // A font by name finds only installed families; the carried fallback is handed out from
    // memory under its own family and style names.
    const auto& faces = interTypefaces();
    // Null for a font of another family, or when the regular face, which gives the name to
    // compare, did not load.
    if (faces[regular] == nullptr || font.getTypefaceName() != faces[regular]->getName())
        return nullptr;

    const auto style = font.getTypefaceStyle();
    for (const auto& face : faces)
        if (face != nullptr && face->getStyle().equalsIgnoreCase (style))
            return face;
    // A style that none of the faces has still gets a face of the right family.
    return faces[regular];
}

void setFontStyleLister (FontStyleLister lister)
{
    // Has no effect on a family already chosen, since themeFontFamilies asks the lister only once.
    styleLister() = std::move (lister);
}

juce::String pickFontStyle (const juce::StringArray& styles, const juce::StringArray& wanted)
{
    // The wanted names are the outer loop, so their order decides, not that of the installed
    // styles: for Bold then Heavy, the list {Heavy, Bold} gives Bold. The style is returned in its
    // installed spelling, by which the font is later asked for.
    for (const auto& name : wanted)
        for (const auto& style : styles)
            if (!isSkippedStyle (style) && withoutSpaces (style).equalsIgnoreCase (withoutSpaces (name)))
                return style;

    return {};
}

FontFamilies pickInstalledFamily (const FontStyleLister& lister)
{
    static const juce::StringArray regularNames{"Regular", "Roman", "Book", "Plain"};
    static const juce::StringArray mediumNames{"Medium"};
    static const juce::StringArray semiboldNames{"Demi Bold", "DemiBold", "Semibold", "Medium"};
    static const juce::StringArray boldNames{"Bold", "Heavy", "Demi Bold", "Medium"};

    // The first family with both a regular and a medium style wins. Styles Book, Roman, Medium and
    // Heavy give Roman, Medium, Medium and Heavy for the four weights.
    for (const auto* family : {"Avenir Next", "Avenir", "Futura PT", "Futura"})
    {
        const auto styles = lister ? lister (family) : juce::StringArray();
        const auto regularStyle = pickFontStyle (styles, regularNames);
        const auto mediumStyle = pickFontStyle (styles, mediumNames);

        if (regularStyle.isEmpty() || mediumStyle.isEmpty())
            continue;

        auto semiboldStyle = pickFontStyle (styles, semiboldNames);
        auto boldStyle = pickFontStyle (styles, boldNames);
        return {family,
                {regularStyle, mediumStyle, semiboldStyle.isEmpty() ? mediumStyle : semiboldStyle,
                 boldStyle.isEmpty() ? mediumStyle : boldStyle}};
    }

    return {};
}

const FontFamilies& themeFontFamilies()
{
    static const FontFamilies families = []
    {
        // With the regular face loaded every slot is filled, so themeFont uses the typefaces and
        // never gets to these names.
        if (const auto& regularFace = themeTypefaces()[0])
        {
            const auto style = regularFace->getStyle();
            return FontFamilies{regularFace->getName(), {style, style, style, style}};
        }

        if (auto installed = pickInstalledFamily (styleLister()); installed.family.isNotEmpty())
            return installed;

        if (auto carried = familiesOf (interTypefaces()); carried.family.isNotEmpty())
            return carried;

        // The style names stay empty, and themeFont then leaves the font's plain style alone.
        return FontFamilies{juce::Font::getDefaultSansSerifFontName(), {}};
    }();
    return families;
}

juce::Font typefaceFont (juce::Typeface::Ptr typeface, float size, float tracking)
{
    // The embedded fonts carry tabular figures in their character maps, which stands for
    // the "tnum" feature that JUCE 7 cannot switch on.
    juce::Font font (typeface);
    font.setHeight (size);

    if (tracking != 0.0f)
        font.setExtraKerningFactor (tracking);

    return font;
}

juce::Font themeFont (float size, int weightIndex, float tracking)
{
    // An index out of range goes to the nearest weight: 7 becomes 3, -1 becomes 0.
    const auto index = (size_t)juce::jlimit (0, 3, weightIndex);

    if (const auto& face = themeTypefaces()[index])
        return typefaceFont (face, size, tracking);

    const auto& families = themeFontFamilies();
    juce::Font font (families.family, size, juce::Font::plain);

    if (families.styles[index].isNotEmpty())
        font.setTypefaceStyle (families.styles[index]);

    if (tracking != 0.0f)
        font.setExtraKerningFactor (tracking);

    return font;
}

int weightIndexFor (int weight)
{
    // Tested from the top down, so a weight between two steps takes the lower one: 650 is
    // semibold, and whatever is under 500 is regular.
    if (weight >= 700)
        return bold;
    if (weight >= 600)
        return semibold;
    if (weight >= 500)
        return medium;
    return regular;
}

juce::Font themeFontByWeight (float size, int weight, float tracking)
{
    return themeFont (size, weightIndexFor (weight), tracking);
}

juce::Font numberFont (float size, int weight, float tracking)
{
    const auto index = (size_t)weightIndexFor (weight);

    if (const auto& face = themeTypefaces()[index + 4])
        return typefaceFont (face, size, tracking);

    return themeFont (size, (int)index, tracking);
}

namespace
{
    // The theme's faces carry no music sharp; JUCE 7 draws a missing glyph as a box rather than
    // from another face, so text that holds one is drawn in the system's sans.
    constexpr juce::juce_wchar sharpSign = 0x266F;
    constexpr const char* signsFace = "DejaVu Sans";
} // namespace

juce::Font fontForText (const juce::Font& font, const juce::String& text)
{
    const auto& faces = themeTypefaces();
    const auto* typeface = font.getTypefacePtr().get();

    // Only a font with one of the theme's own faces is replaced; in another font the text keeps
    // what it has. Height and tracking carry over, the weight does not.
    if (text.containsChar (sharpSign) &&
        std::any_of (faces.begin(), faces.end(), [typeface] (const auto& face) { return face.get() == typeface; }))
    {
        juce::Font signs (signsFace, font.getHeight(), juce::Font::plain);
        signs.setExtraKerningFactor (font.getExtraKerningFactor());
        return signs;
    }

    int index = -1;

    // Finds the font's weight by its typeface. The first match is enough where weights share a
    // face, since their figures slots share it too.
    for (int i = 0; i < 4 && index < 0; ++i)
        if (faces[(size_t)i] != nullptr && faces[(size_t)i].get() == typeface)
            index = i;

    if (index < 0 || faces[(size_t)index + 4] == nullptr)
        return font;

    if (textReadsAsNumber (text))
        return typefaceFont (faces[(size_t)index + 4], font.getHeight(), font.getExtraKerningFactor());

    return font;
}

bool textReadsAsNumber (const juce::String& text)
{
    const auto trimmed = text.trimStart();
    auto rest = trimmed.getCharPointer();

    // At most one sign is passed, and a digit has to follow directly: "-12 dB" reads as a number,
    // "- 12" and "-inf" do not.
    if (*rest == '+' || *rest == '-' || isMinusSign (*rest))
        ++rest;

    if (!juce::CharacterFunctions::isDigit (*rest))
        return false;

    // A capitalised word after the number names what is counted ("3 Bands"); only the units
    // Hz and kHz start with a capital.
    const auto unit =
        trimmed.fromFirstOccurrenceOf (" ", false, false).trimStart().upToFirstOccurrenceOf (" ", false, false);
    // A number alone, as "12", has no unit and passes. So does "4 of 8": only the first word after
    // the first space is looked at.
    return unit.isEmpty() || !juce::CharacterFunctions::isUpperCase (unit[0]) || unit == "Hz" || unit == "kHz";
}

juce::Font bodyFont()
{
    return themeFont (14.0f, regular, 0.0f);
}

juce::Font underlinedFont (const juce::Font& font)
{
    // Not withStyle: a new style flag set drops the typeface and its style name.
    auto underlined = font;
    underlined.setUnderline (true);
    return underlined;
}

} // namespace quorlin::tolven::ui

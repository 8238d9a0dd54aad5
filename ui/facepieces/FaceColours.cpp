#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceQueries.h"

#include <array>
#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{

    // The contrast each neutral slot of a custom set aims at, at least; 0 for the slots made otherwise
    // (the background, the ink, the searched tones and the accent).
    constexpr std::array<double, FaceColours::colourCount> slotMinimum = {
        0.0,  0.0, 1.25, 1.25, 1.25, 1.25, 4.5, 3.0, 4.5, // background .. textStrong
        1.0,  1.0, 1.25,                                  // surface, surfacePressed, separator
        0.0,  0.0, 0.0,                                   // warning, danger, accent
        1.25, 0.0                                         // outline, levelGrey
    };

    FaceColours setOf (const std::array<juce::uint32, FaceColours::colourCount>& values)
    {
        FaceColours colours;

        for (int i = 0; i < FaceColours::colourCount; ++i)
            colours.colourAt (i) = juce::Colour (values[(size_t)i]);

        return colours;
    }

    const FaceColours& lightSet()
    {
        static const FaceColours set = setOf ({0xfff7f7f4, 0xff0a0a0a, 0xff0a0a0a, 0xff8a8a8a, 0xffa8a8a4, 0xffd6d6d1,
                                               0xff5c5c5c, 0xff8a8a8a, 0xff333333, 0xffe9e9e5, 0xffdbdbd6, 0xffd6d6d1,
                                               0xff96570a, 0xffc0261c, 0x00000000, 0xffa8a8a4, 0xff8a8a8a});
        return set;
    }

    const FaceColours& darkSet()
    {
        static const FaceColours set = setOf ({0xff060606, 0xffffffff, 0xff3c3c3c, 0xff606060, 0xff606060, 0xff2e2e2e,
                                               0xffa8a8a8, 0xff8a8a8a, 0xffd6d6d6, 0xff1b1b1b, 0xff282828, 0xff2e2e2e,
                                               0xffffc23d, 0xffff4d42, 0x00000000, 0xff3c3c3c, 0xff8a8a8a});
        return set;
    }

    double linearChannel (juce::uint8 value)
    {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    }

    /** The smallest mix of bg toward ink that reaches the target against bg, in 24 halvings. */
    juce::Colour mixReaching (juce::Colour bg, juce::Colour ink, double target)
    {
        double low = 0.0, high = 1.0;

        for (int step = 0; step < 24; ++step)
        {
            const double mid = (low + high) / 2.0;

            if (contrastRatio (bg.interpolatedWith (ink, (float)mid), bg) >= target)
                high = mid;
            else
                low = mid;
        }

        return bg.interpolatedWith (ink, (float)high);
    }

    // The one custom background of the process; only the functions below touch it.
    struct CustomBackgroundStore
    {
        juce::Colour colour;
        bool isSet = false;
    };

    CustomBackgroundStore& store()
    {
        static CustomBackgroundStore pair;
        return pair;
    }

} // namespace

juce::String accentShownName (FaceAccent accent)
{
    switch (accent)
    {
    case FaceAccent::lime:
        return "Lime";
    case FaceAccent::cyan:
        return "Cyan";
    case FaceAccent::violet:
        return "Violet";
    case FaceAccent::blue:
        return "Blue";
    case FaceAccent::white:
        return "White";
    case FaceAccent::byLevel:
        return "By level";
    case FaceAccent::custom:
        return "Your own colour";
    }

    return {};
}

juce::Colour& FaceColours::colourAt (int index)
{
    jassert (juce::isPositiveAndBelow (index, colourCount));
    juce::Colour* slots[] = {&background,    &ink,          &control,    &lineStrong, &lineSoft,       &lineFaint,
                             &textSecondary, &textTertiary, &textStrong, &surface,    &surfacePressed, &separator,
                             &warning,       &danger,       &accent,     &outline,    &levelGrey};
    return *slots[juce::jlimit (0, colourCount - 1, index)];
}

const juce::Colour& FaceColours::colourAt (int index) const
{
    return const_cast<FaceColours&> (*this).colourAt (index);
}

double relativeLuminance (juce::Colour colour)
{
    return 0.2126 * linearChannel (colour.getRed()) + 0.7152 * linearChannel (colour.getGreen()) +
           0.0722 * linearChannel (colour.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const double la = relativeLuminance (a), lb = relativeLuminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

juce::Colour readableAccent (juce::Colour colour, juce::Colour background, double ratio, bool lighter)
{
    const auto start = colour.withAlpha ((juce::uint8)255);

    if (contrastRatio (start, background) >= ratio)
        return start;

    float hue = 0.0f, saturation = 0.0f, brightness = 0.0f;
    start.getHSB (hue, saturation, brightness);

    double low = brightness, high = lighter ? 1.0 : 0.0;
    auto result = lighter ? juce::Colour (0xffffffff) : juce::Colour (0xff000000);

    for (int step = 0; step < 24; ++step)
    {
        const double mid = (low + high) / 2.0;
        const auto tried = juce::Colour::fromHSV (hue, saturation, (float)mid, 1.0f);

        if (contrastRatio (tried, background) >= ratio)
        {
            result = tried;
            high = mid;
        }
        else
        {
            low = mid;
        }
    }

    return result;
}

bool isDarkColour (juce::Colour colour)
{
    return contrastRatio (juce::Colour (0xffffffff), colour) >= contrastRatio (juce::Colour (0xff000000), colour);
}

juce::Colour readableInk (juce::Colour colour)
{
    if (isDarkColour (colour))
        return juce::Colour (0xffffffff);

    const juce::Colour nearBlack (0xff0a0a0a);
    return contrastRatio (nearBlack, colour) >= 4.5 ? nearBlack : juce::Colour (0xff000000);
}

FaceColours stockFaceColours (Appearance appearance)
{
    return appearance == Appearance::light ? lightSet() : darkSet();
}

FaceColours customFaceColours (juce::Colour picked)
{
    const auto bg = picked.withAlpha ((juce::uint8)255);
    const bool dark = isDarkColour (bg);
    const auto base = stockFaceColours (dark ? Appearance::dark : Appearance::light);

    auto colours = base;
    colours.background = bg;
    colours.ink = readableInk (bg);

    const double lnBase = std::log (contrastRatio (base.background, base.ink));
    const double newContrast = contrastRatio (colours.ink, bg);

    for (int i = 0; i < FaceColours::colourCount; ++i)
    {
        const double minimum = slotMinimum[(size_t)i];

        if (minimum <= 0.0)
            continue;

        double target = std::pow (newContrast, std::log (contrastRatio (base.background, base.colourAt (i))) / lnBase);
        target = juce::jlimit (1.0, newContrast, std::max (target, minimum));
        colours.colourAt (i) = mixReaching (bg, colours.ink, target);
    }

    colours.warning = readableAccent (base.warning, bg, 4.5, dark);
    colours.danger = readableAccent (base.danger, bg, 4.5, dark);
    colours.levelGrey = readableAccent (base.levelGrey, bg, 3.0, dark);
    return colours;
}

FaceColours accentColour (BackgroundInForce background, FaceAccent accent, juce::Colour customAccent)
{
    auto colours =
        background.isCustom ? customFaceColours (background.colour) : stockFaceColours (background.appearance);
    const bool onDark = colours.ink == juce::Colour (0xffffffff);

    juce::Colour raw;

    switch (accent)
    {
    case FaceAccent::lime:
        raw = juce::Colour (onDark ? 0xffd4ff4f : 0xff6f9000);
        break;
    case FaceAccent::cyan:
        raw = juce::Colour (onDark ? 0xff5fd7f2 : 0xff007d99);
        break;
    case FaceAccent::violet:
        raw = juce::Colour (onDark ? 0xff9a8cff : 0xff5c5499);
        break;
    case FaceAccent::blue:
        raw = juce::Colour (onDark ? 0xff6d8bff : 0xff0000ff);
        break;
    case FaceAccent::custom:
        raw = customAccent.withAlpha ((juce::uint8)255);
        break;
    case FaceAccent::white:
    case FaceAccent::byLevel:
    default:
        raw = juce::Colour (onDark ? 0xffffffff : 0xff0a0a0a);
        break;
    }

    colours.accent = readableAccent (raw, colours.background, 3.0, onDark);
    colours.accentShift = colours.accent == raw ? 0 : (onDark ? 1 : -1);
    colours.accentIsHue = accent != FaceAccent::white && accent != FaceAccent::byLevel;
    return colours;
}

void applyCustomBackground (juce::Colour colour, bool isSet)
{
    if (isSet)
        colour = colour.withAlpha ((juce::uint8)255);

    store() = {colour, isSet};

    if (isSet)
        setAppearanceOverride (isDarkColour (colour) ? Appearance::dark : Appearance::light);
    else
        refreshTheme();
}

void setCustomBackgroundColour (juce::Colour colour)
{
    store() = {colour.withAlpha ((juce::uint8)255), true};
}

std::optional<juce::Colour> customBackground()
{
    if (store().isSet)
        return store().colour;

    return std::nullopt;
}

BackgroundInForce currentBackground()
{
    return backdropOf (customBackground(), themeAppearance());
}

juce::String hexColourText (juce::Colour colour)
{
    return juce::String::formatted ("#%02x%02x%02x", (int)colour.getRed(), (int)colour.getGreen(),
                                    (int)colour.getBlue());
}

std::optional<juce::Colour> parseHexColour (const juce::String& text)
{
    auto digits = text.trim();

    while (digits.startsWithChar ('#'))
        digits = digits.substring (1);

    if (digits.length() != 6 || !digits.containsOnly ("0123456789abcdefABCDEF"))
        return std::nullopt;

    return juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)digits.getHexValue32()));
}

} // namespace quorlin::tolven::ui

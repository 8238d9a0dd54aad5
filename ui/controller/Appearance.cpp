/*
 * Turns the two stored texts into a StoredLook, and from that gives the window's background and
 * the light or dark override for the theme.
 */
#include "ui/controller/Appearance.h"

#include "ui/theme/Theme.h"

namespace quorlin::tolven::ui
{

StoredLook appearanceOf (const juce::String& look, const juce::String& background)
{
    StoredLook appearance;

    // Only "#" with six hex digits passes. "custom" with "#12345" drops to the next branch and
    // comes out dark.
    if (look == "custom" && background.length() == 7 && background.startsWithChar ('#') &&
        background.substring (1).containsOnly ("0123456789abcdefABCDEF"))
    {
        appearance.kind = StoredLook::Kind::custom;
        // The text carries no alpha, so it is added here: "#102030" gives 0xff102030, fully
        // opaque.
        appearance.background =
            juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)background.substring (1).getHexValue32()));
    }
    else if (look.isNotEmpty())
    {
        appearance.kind = look == "light" ? StoredLook::Kind::light : StoredLook::Kind::dark;
    }

    return appearance;
}

juce::Colour backgroundOf (const StoredLook& appearance)
{
    switch (appearance.kind)
    {
    case StoredLook::Kind::custom:
        return appearance.background;
    case StoredLook::Kind::light:
        return lightPalette().window;
    case StoredLook::Kind::dark:
        return darkPalette().window;
    case StoredLook::Kind::system:
        break;
    }

    // Only the system's choice gets here.
    return themePalette().window;
}

std::optional<Appearance> appearanceOverrideOf (const StoredLook& look)
{
    switch (look.kind)
    {
    case StoredLook::Kind::light:
        return Appearance::light;
    case StoredLook::Kind::dark:
        return Appearance::dark;
    case StoredLook::Kind::custom:
        // A brightness of exactly 0.5 still reads as dark.
        return look.background.getPerceivedBrightness() > 0.5f ? Appearance::light : Appearance::dark;
    case StoredLook::Kind::system:
        break;
    }

    return std::nullopt;
}

} // namespace quorlin::tolven::ui

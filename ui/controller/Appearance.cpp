#include "ui/controller/Appearance.h"

#include "ui/Theme.h"

namespace quorlin::tolven::ui
{

Appearance appearanceOf (const juce::String& look, const juce::String& background)
{
    Appearance appearance;

    if (look == "custom" && background.length() == 7 && background.startsWithChar ('#') &&
        background.substring (1).containsOnly ("0123456789abcdefABCDEF"))
    {
        appearance.kind = Appearance::Kind::custom;
        appearance.background =
            juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)background.substring (1).getHexValue32()));
    }
    else if (look.isNotEmpty())
    {
        appearance.kind = look == "light" ? Appearance::Kind::light : Appearance::Kind::dark;
    }

    return appearance;
}

juce::Colour backgroundOf (const Appearance& appearance)
{
    switch (appearance.kind)
    {
    case Appearance::Kind::custom:
        return appearance.background;
    case Appearance::Kind::light:
        return lightPalette().window;
    case Appearance::Kind::dark:
    case Appearance::Kind::system:
        break;
    }

    return themePalette().window;
}

} // namespace quorlin::tolven::ui

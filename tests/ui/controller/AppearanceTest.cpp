/*
 * Checks that a stored look and background text, read by appearanceOf, give the expected window
 * colour and the expected light or dark override for the theme.
 */
#include "ui/controller/Appearance.h"

#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

TEST (Appearance, TheStoredLookGivesTheWindowsBackground)
{
    struct Case
    {
        const char* look;
        const char* background;
        StoredLook::Kind kind;
        juce::Colour colour;
    };
    // The background text counts only for the custom look: light keeps its palette's colour
    // although #336699 is given. An unknown look such as sepia, or a custom colour of four digits,
    // falls back to dark.
    const Case cases[] = {
        {"", "", StoredLook::Kind::system, darkPalette().window},
        {"light", "#336699", StoredLook::Kind::light, lightPalette().window},
        {"dark", "", StoredLook::Kind::dark, darkPalette().window},
        {"sepia", "", StoredLook::Kind::dark, darkPalette().window},
        {"custom", "#336699", StoredLook::Kind::custom, juce::Colour (0xff336699)},
        {"custom", "#3366", StoredLook::Kind::dark, darkPalette().window},
    };

    for (const auto& c : cases)
    {
        const auto appearance = appearanceOf (c.look, c.background);
        EXPECT_EQ (appearance.kind, c.kind) << c.look << " " << c.background;
        EXPECT_EQ (backgroundOf (appearance), c.colour) << c.look << " " << c.background;
    }
}

TEST (Appearance, TheStoredLookGivesTheThemesOverride)
{
    struct Case
    {
        const char* look;
        const char* background;
        std::optional<Appearance> appearance;
    };
    // An empty look must leave the override unset, not dark. A custom look takes its side from its
    // background: #336699 gives dark, the pale #F0F0E8 light.
    const Case cases[] = {
        {"", "", std::nullopt},
        {"light", "", Appearance::light},
        {"dark", "", Appearance::dark},
        {"custom", "#336699", Appearance::dark},
        {"custom", "#F0F0E8", Appearance::light},
    };

    for (const auto& c : cases)
        EXPECT_EQ (appearanceOverrideOf (appearanceOf (c.look, c.background)), c.appearance)
            << c.look << " " << c.background;
}

#include "ui/controller/Appearance.h"

#include "ui/Theme.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven::ui;

TEST (Appearance, TheStoredLookGivesTheWindowsBackground)
{
    struct Case
    {
        const char* look;
        const char* background;
        Appearance::Kind kind;
        juce::Colour colour;
    };
    const Case cases[] = {
        {"", "", Appearance::Kind::system, darkPalette().window},
        {"light", "#336699", Appearance::Kind::light, lightPalette().window},
        {"dark", "", Appearance::Kind::dark, darkPalette().window},
        {"sepia", "", Appearance::Kind::dark, darkPalette().window},
        {"custom", "#336699", Appearance::Kind::custom, juce::Colour (0xff336699)},
        {"custom", "#3366", Appearance::Kind::dark, darkPalette().window},
    };

    for (const auto& c : cases)
    {
        const auto appearance = appearanceOf (c.look, c.background);
        EXPECT_EQ (appearance.kind, c.kind) << c.look << " " << c.background;
        EXPECT_EQ (backgroundOf (appearance), c.colour) << c.look << " " << c.background;
    }
}

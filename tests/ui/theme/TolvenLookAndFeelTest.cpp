/*
 * Checks the look and feel's colours, menu items, scroll bar, buttons and fonts. Most drawing
 * tests call a draw method directly on a transparent image and then read the pixels, so no window
 * is needed. The colour tests follow a change from the override or the fake system, through the
 * look, to its JUCE colour ids and to the registered listeners. The look works on the shared
 * theme() state, which the fixture resets after each test.
 */
#include "ui/theme/TolvenLookAndFeel.h"

#include "tests/support/FakeSystemAppearance.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ui
{
namespace
{
    struct Counter final : AppearanceListener
    {
        void appearanceChanged() override { ++calls; }
        int calls = 0;
    };

    // JUCE's own look with the same menu colours and font: what this look leaves to it must match.
    struct PlainLook final : juce::LookAndFeel_V4
    {
        explicit PlainLook (const juce::LookAndFeel& from)
        {
            // The colours are copied once, here, so the look to compare with must exist first and
            // must not change its palette afterwards.
            for (auto id : {juce::PopupMenu::backgroundColourId, juce::PopupMenu::textColourId,
                            juce::PopupMenu::highlightedBackgroundColourId, juce::PopupMenu::highlightedTextColourId})
                setColour (id, from.findColour (id));
        }
        juce::Font getPopupMenuFont() override { return themeFont (14.0f, regular, 0.0f); }
    };

    // Draws one item that is no separator and has neither icon nor text colour of its own. Nothing
    // is filled beforehand, so any alpha above zero in the result is the item's own ink.
    juce::Image paintItem (juce::LookAndFeel& look, bool active, bool highlighted, bool ticked, bool subMenu,
                           const juce::String& shortcut)
    {
        juce::Image image (juce::Image::ARGB, 220, 24, true);
        juce::Graphics g (image);
        look.drawPopupMenuItem (g, {0, 0, 220, 24}, false, active, highlighted, ticked, subMenu, "Open settings",
                                shortcut, nullptr, nullptr);
        return image;
    }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        // Goes by the size of `a`, so both images must be equally large, as two from paintItem()
        // are.
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Goes column by column, so the first hit is the leftmost ink; -1 means the image is fully
    // transparent.
    int firstInkColumn (const juce::Image& image)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    return x;
        return -1;
    }

    // Gives 255 as soon as one pixel is opaque and 0 when nothing was drawn, which makes it a test
    // for dimming as well as for an empty image.
    uint8_t strongestAlpha (const juce::Image& image)
    {
        uint8_t most = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                most = std::max (most, image.getPixelAt (x, y).getAlpha());
        return most;
    }

    class TolvenLookAndFeelTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            theme().listeners.clear();
            // Reset in the field itself, not through setAppearanceOverride(), so nothing is told
            // or picked here. That is why the palette has to be put back by hand on the next line.
            theme().appearanceOverride.reset();
            theme().palette = darkPalette();
        }

        test::FakeSystemAppearance system{true};
    };

    TEST_F (TolvenLookAndFeelTest, ConstructionPicksThePaletteOfTheSystem)
    {
        // Must come before the look is made, because its constructor reads the system and fills
        // the colour ids from the palette picked then.
        system.dark = false;
        TolvenLookAndFeel look;
        EXPECT_EQ (look.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xffa5a5a5));
        EXPECT_EQ (look.findColour (juce::TextEditor::highlightColourId), lightPalette().focus.withAlpha (0.28f));
    }

    TEST_F (TolvenLookAndFeelTest, AnOverrideHoldsAgainstSystemChanges)
    {
        TolvenLookAndFeel look;
        Counter counter;
        addAppearanceListener (&counter);

        setAppearanceOverride (Appearance::light);
        // The colour ids follow the override: light text on a light field would be unreadable.
        EXPECT_EQ (look.findColour (juce::ComboBox::textColourId), juce::Colour (0xff000000));
        EXPECT_EQ (look.findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xffcfcfcf));
        ASSERT_EQ (counter.calls, 1);

        // The system goes light and back to dark while light is chosen. Neither report may reach
        // the counter, which stays at the 1 from the override, or move the colour ids.
        system.dark = false;
        look.darkModeSettingChanged();
        system.dark = true;
        look.darkModeSettingChanged();

        EXPECT_EQ (counter.calls, 1);
        EXPECT_EQ (look.findColour (juce::ComboBox::textColourId), juce::Colour (0xff000000));
        EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffa5a5a5));
    }

    TEST_F (TolvenLookAndFeelTest, WithoutOverrideASystemChangeRecolours)
    {
        system.dark = false;
        TolvenLookAndFeel look;
        Counter counter;
        addAppearanceListener (&counter);
        ASSERT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xffa5a5a5));

        system.dark = true;
        // Changing the flag alone recolours nothing. This call, which JUCE makes when the system
        // setting changes, is made by hand, and it both refills the colour ids and tells the
        // listeners.
        look.darkModeSettingChanged();

        EXPECT_EQ (look.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff2f3138));
        EXPECT_EQ (counter.calls, 1);
    }

    TEST_F (TolvenLookAndFeelTest, ShortcutAndSubMenuItemsAreJucesOwn)
    {
        TolvenLookAndFeel look;
        // Made after `look`, whose menu colours it copies. With colours and font equal, any pixel
        // that differs comes from the drawing itself.
        PlainLook plain (look);
        struct Case
        {
            bool subMenu;
            const char* shortcut;
            bool highlighted;
        };
        const Case cases[] = {{false, "Ctrl+O", false}, {false, "Ctrl+O", true}, {true, "", false}, {true, "", true}};

        for (const auto& c : cases)
            EXPECT_TRUE (samePixels (paintItem (look, true, c.highlighted, false, c.subMenu, c.shortcut),
                                     paintItem (plain, true, c.highlighted, false, c.subMenu, c.shortcut)))
                << c.subMenu << c.shortcut << c.highlighted;
    }

    TEST_F (TolvenLookAndFeelTest, PlainItemsKeepTheTickColumnAndDimWhenInactive)
    {
        TolvenLookAndFeel look;
        const auto plainItem = paintItem (look, true, false, false, false, "");
        // 1 of the reduced area, then 12 + 16 + 8 before the text.
        EXPECT_GE (firstInkColumn (plainItem), 37);

        // The tick is drawn in the space kept free to the left of the text, so the first ink now
        // lies before column 37.
        const auto ticked = paintItem (look, true, false, true, false, "");
        EXPECT_LT (firstInkColumn (ticked), 37);

        const auto inactive = paintItem (look, false, false, false, false, "");
        EXPECT_EQ (strongestAlpha (plainItem), 255);
        // Half of 255 is 127.5; the tolerance of 2 leaves room for rounding in the blending.
        EXPECT_NEAR (strongestAlpha (inactive), 128, 2);
    }

    TEST_F (TolvenLookAndFeelTest, ScrollThumbIsAtLeast32Long)
    {
        TolvenLookAndFeel look;
        juce::ScrollBar bar (true);
        juce::Image image (juce::Image::ARGB, 10, 100, true);
        juce::Graphics g (image);
        // Asks for a thumb at 10 that is only 8 long, in a track of 100, so the minimum length has
        // to take over.
        look.drawScrollbar (g, bar, 0, 0, 10, 100, true, 10, 8, false, false);

        int rows = 0;
        // Counts the thumb's rows down the middle column. Its ends may blend into the track, hence
        // 30 to 32 and not exactly 32; a thumb left at 8 would fail clearly. Row 5 lies before the
        // thumb and shows the track.
        for (int y = 0; y < 100; ++y)
            if (image.getPixelAt (5, y) == darkPalette().line)
                ++rows;
        EXPECT_GE (rows, 30);
        EXPECT_LE (rows, 32);
        EXPECT_EQ (image.getPixelAt (5, 5), darkPalette().window);
        EXPECT_EQ (look.getDefaultScrollbarWidth(), 10);
    }

    TEST_F (TolvenLookAndFeelTest, AFlatButtonDrawsNoBackgroundEvenPressed)
    {
        TolvenLookAndFeel look;
        juce::TextButton button ("Flat");
        button.setBounds (0, 0, 60, 24);
        button.getProperties().set (TolvenLookAndFeel::flatChromeProperty, true);
        juce::Image image (juce::Image::ARGB, 60, 24, true);
        juce::Graphics g (image);
        // Highlighted and pressed at once, the state in which a background would show most. The
        // image has to stay empty, which also lets the second drawing reuse it.
        look.drawButtonBackground (g, button, juce::Colours::red, true, true);
        EXPECT_EQ (strongestAlpha (image), 0);

        button.getProperties().remove (TolvenLookAndFeel::flatChromeProperty);
        look.drawButtonBackground (g, button, juce::Colours::red, true, true);
        // The red passed in is not used: without the property a pressed button takes its colour
        // from the palette. The centre is read to keep clear of edges and corners.
        EXPECT_EQ (image.getPixelAt (30, 12), darkPalette().buttonDown);
    }

    TEST_F (TolvenLookAndFeelTest, FontsComeFromTheTheme)
    {
        TolvenLookAndFeel look;
        juce::TextButton button;
        juce::ComboBox box;
        // The 24 is the button's height; the font stays at 14 whatever share of the height that
        // is.
        EXPECT_EQ (look.getTextButtonFont (button, 24), themeFont (14.0f, semibold, 0.0f));
        EXPECT_EQ (look.getComboBoxFont (box), themeFont (14.0f, regular, 0.0f));
        EXPECT_EQ (look.getPopupMenuFont(), themeFont (14.0f, regular, 0.0f));
    }

} // namespace
} // namespace quorlin::tolven::ui

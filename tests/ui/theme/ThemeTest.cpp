/*
 * Checks how the theme settles on light or dark and how it tells its listeners. The tests work on
 * the shared state behind theme(): a list of listeners, an optional override and the palette last
 * picked. ThemeTest puts a fake system appearance under that state and resets it after each test.
 * Setting the override or calling refreshTheme() picks the palette first and tells the listeners
 * afterwards, while themeAppearance() works out its answer at the moment of the call.
 */
#include "ui/theme/Theme.h"

#include "tests/support/FakeSystemAppearance.h"

#include <gtest/gtest.h>

#include <functional>

namespace quorlin::tolven::ui
{
namespace
{
    // Reads the appearance and the palette from within the callback, which shows what a listener
    // can rely on at that moment. `inside` runs last, so a callback that changes the listener list
    // has already been recorded.
    struct Recorder final : AppearanceListener
    {
        void appearanceChanged() override
        {
            seen.push_back (themeAppearance());
            palettes.push_back (themePalette().text);
            if (inside)
                inside();
        }

        std::vector<Appearance> seen;
        std::vector<juce::Colour> palettes;
        std::function<void()> inside;
    };

    class ThemeTest : public ::testing::Test
    {
    protected:
        void TearDown() override
        {
            // Listeners go first: the next call tells whoever is still registered, and the
            // recorders were locals of a test body that has ended. The palette comes last, since
            // clearing the override picks one from the fake system, which a test may have left
            // light.
            theme().listeners.clear();
            setAppearanceOverride (std::nullopt);
            theme().palette = darkPalette();
        }

        test::FakeSystemAppearance system{true};
    };

    TEST_F (ThemeTest, TheOverrideWinsOverTheSystem)
    {
        struct Case
        {
            std::optional<Appearance> chosen;
            bool systemDark;
            Appearance expected;
        };
        const Case cases[] = {
            {std::nullopt, true, Appearance::dark},        {std::nullopt, false, Appearance::light},
            {Appearance::light, true, Appearance::light},  {Appearance::dark, false, Appearance::dark},
            {Appearance::light, false, Appearance::light}, {Appearance::dark, true, Appearance::dark},
        };

        for (const auto& c : cases)
        {
            // The system is set before the override because the override call is what picks the
            // palette. In the second case no override and a light system give black text,
            // 0xff000000.
            system.dark = c.systemDark;
            setAppearanceOverride (c.chosen);
            EXPECT_EQ (themeAppearance(), c.expected);
            EXPECT_EQ (themePalette().text,
                       c.expected == Appearance::light ? juce::Colour (0xff000000) : juce::Colour (0xffececee));
        }
    }

    TEST_F (ThemeTest, WithoutOverrideTheSystemIsAskedAtEveryCall)
    {
        system.dark = false;
        EXPECT_EQ (themeAppearance(), Appearance::light);
        system.dark = true;
        EXPECT_EQ (themeAppearance(), Appearance::dark);
        // Nothing was announced, so the palette has not moved.
        EXPECT_EQ (themePalette().window, darkPalette().window);
    }

    TEST_F (ThemeTest, ListenersAreKeptOnceAndNullIsIgnored)
    {
        Recorder a, b;
        addAppearanceListener (&a);
        addAppearanceListener (&a);
        addAppearanceListener (nullptr);
        addAppearanceListener (&b);
        ASSERT_EQ (theme().listeners.size(), 2u);

        removeAppearanceListener (&a);
        refreshTheme();
        EXPECT_TRUE (a.seen.empty());
        EXPECT_EQ (b.seen.size(), 1u);

        removeAppearanceListener (&a); // not there: ignored
        EXPECT_EQ (theme().listeners, std::vector<AppearanceListener*> ({&b}));
    }

    TEST_F (ThemeTest, EachCallTellsOnceAfterThePaletteWasPicked)
    {
        Recorder r;
        addAppearanceListener (&r);

        setAppearanceOverride (Appearance::light);
        setAppearanceOverride (Appearance::light); // no change, still told
        refreshTheme();

        // Three calls give three tellings, the repeated override included. Black text in the first
        // one already shows that the palette had changed before the listener ran.
        ASSERT_EQ (r.seen.size(), 3u);
        for (const auto& colour : r.palettes)
            EXPECT_EQ (colour, juce::Colour (0xff000000));
    }

    TEST_F (ThemeTest, AListenerMayRemoveItselfOrDeleteALaterOne)
    {
        Recorder first, third;
        auto second = std::make_unique<Recorder>();
        first.inside = [&]
        {
            // The callback shrinks the list while refreshTheme() is going through it. `second` is
            // taken off before it is destroyed, so no dangling pointer stays in the list, and
            // `third` must still be told exactly once although the entries before it have gone.
            removeAppearanceListener (&first);
            removeAppearanceListener (second.get());
            second.reset();
        };
        addAppearanceListener (&first);
        addAppearanceListener (second.get());
        addAppearanceListener (&third);

        refreshTheme();

        EXPECT_EQ (first.seen.size(), 1u);
        EXPECT_EQ (third.seen.size(), 1u);
        EXPECT_EQ (theme().listeners, std::vector<AppearanceListener*> ({&third}));
    }

    TEST_F (ThemeTest, ThePalettesKeepTheirTexts)
    {
        EXPECT_EQ (lightPalette().text, juce::Colour (0xff000000));
        EXPECT_EQ (darkPalette().text, juce::Colour (0xffececee));
    }

} // namespace
} // namespace quorlin::tolven::ui

/*
 * Holds one process-wide theme and picks which of two fixed palettes is in force. Setting the
 * override or refreshing runs the same chain: the palette is copied in, the single registered
 * callback runs, and only then are the listeners told, so a listener already sees the new colours.
 * currentPalette alone stops after the copy and leaves the rest to its caller.
 */
#include "ui/theme/Theme.h"

#include "app/platform/SystemAppearance.h"

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    std::function<void()>& paletteApplied()
    {
        // Made at the first call, so it does not depend on the start-up order of other statics. It
        // stays empty until set, hence the test before the call: calling an empty std::function
        // throws.
        static std::function<void()> callback;
        return callback;
    }

    void repickPalette()
    {
        // Must come before the callback, which reads the palette in force.
        currentPalette();
        // The standard widgets read their colour ids, not the palette: without this an override
        // against the system would leave, say, a light combo field with the dark text colour.
        if (auto& apply = paletteApplied())
            apply();
    }
} // namespace

const Palette& darkPalette()
{
    static const Palette palette{
        juce::Colour (0xff22242a), juce::Colour (0xff383b43), juce::Colour (0xff383b43), juce::Colour (0xff2f3138),
        juce::Colour (0xff18191e), juce::Colour (0xff40434c), juce::Colour (0xff50535d), juce::Colour (0xff80838c),
        juce::Colour (0xff494c56), juce::Colour (0xff40434c), juce::Colour (0xffececee), juce::Colour (0xffcbcbcd),
        juce::Colour (0xff747781), juce::Colour (0xffececee), juce::Colour (0xffe8e8ea), juce::Colour (0xffe8e8ea)};
    return palette;
}

const Palette& lightPalette()
{
    static const Palette palette{
        juce::Colour (0xffa5a5a5), juce::Colour (0xffb0b0b0), juce::Colour (0xffcfcfcf), juce::Colour (0xffa5a5a5),
        juce::Colour (0xffcfcfcf), juce::Colour (0xff8c8c8c), juce::Colour (0xff7a7a7a), juce::Colour (0xff4f4f4f),
        juce::Colour (0xffbcbcbc), juce::Colour (0xffb4b4b4), juce::Colour (0xff000000), juce::Colour (0xff161616),
        juce::Colour (0xff5e5e5e), juce::Colour (0xff000000), juce::Colour (0xff161616), juce::Colour (0xff161616)};
    return palette;
}

Theme& theme()
{
    static Theme instance{std::nullopt, darkPalette(), {}};
    return instance;
}

Appearance themeAppearance()
{
    if (const auto chosen = theme().appearanceOverride)
        return *chosen;

    return platform::systemAppearance().isDarkModeActive() ? Appearance::dark : Appearance::light;
}

const Palette& themePalette()
{
    // The reference outlives a re-pick, but the colours behind it change in place; copy the
    // palette to keep the old ones.
    return theme().palette;
}

void currentPalette()
{
    theme().palette = themeAppearance() == Appearance::light ? lightPalette() : darkPalette();
}

void setAppearanceOverride (std::optional<Appearance> appearance)
{
    theme().appearanceOverride = appearance;
    repickPalette();
    tellAppearanceListeners();
}

void refreshTheme()
{
    repickPalette();
    tellAppearanceListeners();
}

void addAppearanceListener (AppearanceListener* listener)
{
    auto& listeners = theme().listeners;

    // tellAppearanceListeners does not look for duplicates, so uniqueness here is what gives a
    // listener one call per change.
    if (listener != nullptr && std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void removeAppearanceListener (AppearanceListener* listener)
{
    auto& listeners = theme().listeners;
    listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
}

void tellAppearanceListeners()
{
    // A listener may remove itself or delete another while it is told: walk a copy and ask the
    // live list before each call.
    const auto snapshot = theme().listeners;

    // With A, B and C listed, if A removes B, the copy still holds B but the live search misses
    // it, and C is next. A listener added during the walk first hears the following change.
    for (auto* listener : snapshot)
    {
        const auto& live = theme().listeners;

        if (listener != nullptr && std::find (live.begin(), live.end(), listener) != live.end())
            listener->appearanceChanged();
    }
}

void setPaletteAppliedCallback (std::function<void()> callback)
{
    paletteApplied() = std::move (callback);
}

} // namespace quorlin::tolven::ui

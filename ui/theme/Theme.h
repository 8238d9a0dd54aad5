#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

// The program-wide answer to "dark or light just now" and the colours of the standard widgets
// and of the plug-in editor windows: one of two fixed palettes. Message thread.

enum class Appearance
{
    dark = 0,
    light = 1
};

/** The colour of each role. */
struct Palette
{
    juce::Colour window, buttonOn, button, popup, field, lineDisabled, lineQuiet, line, buttonDown, buttonHover, text,
        textSecondary, textDisabled, link, focusButton, focus;
};

/** Told after the palette was re-picked, so that it reads the new state. */
class AppearanceListener
{
public:
    virtual ~AppearanceListener() = default;
    virtual void appearanceChanged() = 0;
};

/** The process-wide theme behind `theme()`: the user's override, the palette in force and the
    listeners (not owned), in the order they were added. */
struct Theme
{
    std::optional<Appearance> appearanceOverride;
    Palette palette;
    std::vector<AppearanceListener*> listeners;
};

const Palette& darkPalette();
const Palette& lightPalette();

/** Made on first use with the dark palette, no override and no listeners. */
Theme& theme();

/** The override when set, else the system's dark mode at the moment of the call. */
Appearance themeAppearance();

/** The palette in force; the dark one until something re-picks it. */
const Palette& themePalette();

/** Copies the palette that `themeAppearance` asks for into the theme; tells nobody. */
void currentPalette();

/** Stores the override (none: follow the system), re-picks the palette and tells the listeners. */
void setAppearanceOverride (std::optional<Appearance> appearance);

/** Re-picks the palette and tells the listeners; the override stays. */
void refreshTheme();

/** A null listener or one already in the list is not added. */
void addAppearanceListener (AppearanceListener* listener);

/** Removes every occurrence; others keep their order. */
void removeAppearanceListener (AppearanceListener* listener);

/** Tells every listener once, in order. One removed or deleted by an earlier listener during the
    walk is not called. */
void tellAppearanceListeners();

/** Called whenever the palette was re-picked, so that the look-and-feel's colour ids follow it;
    the look-and-feel sets it while it lives. */
void setPaletteAppliedCallback (std::function<void()> callback);

} // namespace quorlin::tolven::ui

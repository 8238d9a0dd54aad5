#pragma once

#include "app/base/LifetimeToken.h"
#include "ui/face/TolvenFace.h"
#include "ui/windowtexts/WindowSettings.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven::ui
{

class ControllerWindow;
class TolvenColourPicker;

/** The window's look: the appearance (dark, light or a background of the user's own), the ring's
    accent on both faces, and the colour picker that chooses the custom colours. Owned by the
    controller; message thread. */
class ControllerLook
{
public:
    /** What the look reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        WindowSettings& settings;
        // The main face and the chain drop-down's.
        std::function<TolvenFace&()> face;
        std::function<TolvenFace&()> dropDownFace;
        std::function<ControllerWindow&()> window;
        // The tray's indicator takes the accent.
        std::function<void()> colourStatusItem;
        std::function<void()> saveWindowSettings;
        std::function<void()> refresh;
        // A menu or choice pop-up that stands goes before the picker opens.
        std::function<void()> closePopups;
    };

    explicit ControllerLook (Context context);
    ~ControllerLook();

    /** The stored accent on both faces; a retired or unknown name shows violet. */
    void chooseAccent();
    void chooseAccentByIndex (int index);
    /** The stored look on the faces and the window's background. */
    void applyAppearance();
    /** The custom background, and the picker for it when the user has no colour of their own. */
    void useCustomLook();
    void openColourPicker (TolvenFace::ColourTarget target, juce::Rectangle<float> anchor);
    /** Closes the colour picker; the face's focused zone holds the screen reader's focus again. */
    void closeColourPicker();

    /** The accent as shown ("violet" for a retired or unknown name) and as stored. */
    const juce::String& accentShown() const noexcept { return shownAccent; }
    FaceAccent accentInForce() const;
    juce::Colour customAccentColour() const;
    /** The colour picker once made; none before the first pick. */
    TolvenColourPicker* colourPickerMade() const noexcept { return colourPicker.get(); }
    /** What the open colour picker chooses; none while it is shut. */
    const std::optional<TolvenFace::ColourTarget>& pickTarget() const noexcept { return colourPickTarget; }

private:
    juce::Rectangle<float> backgroundRowArea() const;
    void applyColourChoice (TolvenFace::ColourTarget target, juce::Colour colour, bool final);

    Context context;
    WindowSettings& settings;
    juce::String shownAccent;
    std::unique_ptr<TolvenColourPicker> colourPicker;
    std::optional<TolvenFace::ColourTarget> colourPickTarget;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerLook)
};

} // namespace quorlin::tolven::ui

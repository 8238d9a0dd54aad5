/*
 * Takes a colour from the picker into the window settings and the faces. Opening the picker notes
 * which colour is being picked and hooks its callbacks to applyColourChoice and closeColourPicker.
 * A colour that arrives goes into the settings at once and switches the look or the accent to
 * "custom", but the settings are saved only at a final colour or at the close. The callbacks can
 * run long after they were set, so they check a lifetime token before they touch the controller.
 */
#include "ui/TolvenController.h"

#include "ui/controller/Appearance.h"
#include "ui/face/FaceColours.h"
#include "ui/widgets/TolvenColourPicker.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int pickerWidth = 404;
    constexpr int pickerHeight = 256;
    constexpr int customAccentIndex = 6;

    // Stored colours are "#" and six upper-case hex digits.
    juce::String storedHex (juce::Colour colour)
    {
        return hexColourText (colour).toUpperCase();
    }
} // namespace

void TolvenController::useCustomLook()
{
    // Read before the setting is overwritten below, so that stored still tells at the end whether
    // the user had a colour. Without one, the background on show becomes the custom one.
    const auto stored = parseHexColour (settings.background);
    const auto colour = stored.value_or (face->faceColours().background);

    settings.look = "custom";
    settings.background = storedHex (colour);
    applyAppearance();
    saveWindowSettings();
    refresh();

    // Without a colour of their own, the user picks one next.
    if (!stored.has_value())
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token)
                    openColourPicker (TolvenFace::ColourTarget::background, backgroundRowArea());
            });
}

juce::Rectangle<float> TolvenController::backgroundRowArea() const
{
    // The settings page's background row: empty while the page is shut.
    if (face->isSettingsOpen())
        for (const auto& zone : face->zones())
            if (zone.kind == zoneKind::background)
                return zone.bounds;
    return {};
}

void TolvenController::openColourPicker (TolvenFace::ColourTarget target, juce::Rectangle<float> anchor)
{
    if (colourPicker == nullptr)
        colourPicker = std::make_unique<TolvenColourPicker>();
    else if (colourPickTarget.has_value())
        colourPicker->finish();

    // Any target but the background counts as a ring, both here and in applyColourChoice.
    const bool ring = target != TolvenFace::ColourTarget::background;
    colourPicker->setTitle (ring ? "Ring colour" : "Background");
    colourPicker->setColour (ring ? customAccentColour()
                                  : customBackground().value_or (face->faceColours().background));
    colourPicker->setColours (face->faceColours());
    // The target is captured by value, so a colour goes to what the picker was opened for.
    colourPicker->onColour = [this, target, token = alive.watch()] (juce::Colour colour, bool final)
    {
        if (token)
            applyColourChoice (target, colour, final);
    };
    colourPicker->onClose = [this, token = alive.watch()]
    {
        if (token)
            closeColourPicker();
    };

    colourPickTarget = target;
    face->setColourPickOpen (target);

    auto& content = window->content();
    // An empty anchor, such as backgroundRowArea gives while the settings page is shut, ends here:
    // the target and the callbacks are set, but no picker window is placed.
    if (!content.isShowing() || anchor.getWidth() <= 0.0f || anchor.getHeight() <= 0.0f)
        return;

    // A band as wide as the window at the anchor, on the screen.
    const auto scale = window->scaleInForce();
    const auto size = wholePixelSize (pickerWidth, pickerHeight, scale, window->windowScreenScale());
    const auto top = content.getScreenPosition();
    // With the content's top at 200 on the screen, a scale of 1.5 and an anchor at 100 that is 40
    // high, the band starts at 200 + 150 = 350 and is 60 high. Rounding outwards keeps the whole
    // row inside it.
    const auto band = juce::Rectangle<double> ((double)top.x, top.y + anchor.getY() * scale, content.getWidth(),
                                               anchor.getHeight() * scale)
                          .getSmallestIntegerContainer();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (content.getScreenBounds());
    const auto area = display != nullptr ? display->userArea : content.getScreenBounds().expanded (2000);
    const auto bottom = top.y + (int)std::ceil (face->contentHeight() * scale);
    colourPicker->openInWindow (TolvenColourPicker::placeNear (band, {size.pixelWidth, size.pixelHeight}, bottom, area),
                                (float)scale);
}

void TolvenController::applyColourChoice (TolvenFace::ColourTarget target, juce::Colour colour, bool final)
{
    if (target != TolvenFace::ColourTarget::background)
    {
        settings.customAccent = storedHex (colour);
        settings.accent = "custom";
        shownAccent = settings.accent;
        for (auto* each : {face.get(), &chainPanelFace()})
        {
            each->setCustomAccentColour (colour);
            // Skipped once the face has the custom accent, so a drag doesn't set it again at each
            // colour.
            if (each->currentAccent() != FaceAccent::custom)
                each->setAccent (FaceAccent::custom);
        }
        if (final)
            colourStatusItem();
    }
    else
    {
        settings.look = "custom";
        settings.background = storedHex (colour);
        if (final)
        {
            applyAppearance();
        }
        else
        {
            // While the user drags only the window's face follows: a cheap preview.
            setCustomBackgroundColour (colour);
            face->recolour();
        }
    }

    if (colourPicker != nullptr)
        colourPicker->setColours (face->faceColours());
    // Colours of a drag stay unsaved until a final one comes or closeColourPicker saves them.
    if (final)
        saveWindowSettings();
}

void TolvenController::closeColourPicker()
{
    if (colourPicker != nullptr)
        colourPicker->finish();

    // With the target already reset, a second call stops here, so the face is told and the
    // settings are saved once for each opening.
    if (!colourPickTarget.has_value())
        return;

    colourPickTarget.reset();
    face->setColourPickOpen (std::nullopt);
    saveWindowSettings();
    // The screen reader's focus goes back to where the keyboard is.
    face->askScreenReaderFocus();
}

} // namespace quorlin::tolven::ui

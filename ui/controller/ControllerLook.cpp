// The window's look: the appearance, the ring's accent on both faces and the colour picker.

#include "ui/controller/ControllerLook.h"

#include "ui/controller/ControllerWindow.h"

#include "ui/theme/Theme.h"
#include "ui/controller/Appearance.h"
#include "ui/facepieces/FaceColours.h"
#include "ui/widgets/TolvenColourPicker.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int pickerWidth = 404;
    constexpr int pickerHeight = 256;
    constexpr int customAccentIndex = 6;
    // The accents in the order the window numbers them; the first two are retired.
    const char* const accentNames[] = {"lime", "cyan", "violet", "blue", "white", "level", "custom"};

    // Stored colours are "#" and six upper-case hex digits.
    juce::String storedHex (juce::Colour colour)
    {
        return hexColourText (colour).toUpperCase();
    }
} // namespace

ControllerLook::ControllerLook (Context c) : context (std::move (c)), settings (context.settings) {}

ControllerLook::~ControllerLook() = default;

void ControllerLook::chooseAccent()
{
    int index = -1;
    for (int i = 0; i < (int)std::size (accentNames); ++i)
        if (settings.accent == accentNames[i])
            index = i;

    // The own ring colour is kept whatever the accent's name: an unknown name shows violet, and
    // choosing the own colour later shows the stored one.
    for (auto* each : {&context.face(), &context.dropDownFace()})
        each->setCustomAccentColour (customAccentColour());

    if (index < 0)
    {
        shownAccent = "violet";
        context.face().setAccent (FaceAccent::violet);
        context.dropDownFace().setAccent (FaceAccent::violet);
        return;
    }

    if (index < 2)
    {
        index = 2;
        settings.accent = accentNames[index];
    }

    shownAccent = accentNames[index];
    context.face().setAccent ((FaceAccent)index);
    context.dropDownFace().setAccent ((FaceAccent)index);
}

void ControllerLook::chooseAccentByIndex (int index)
{
    const bool known = index >= 0 && index < (int)std::size (accentNames);
    settings.accent = known ? juce::String (accentNames[index]) : juce::String();
    shownAccent = known ? settings.accent : juce::String ("violet");
    if (index == (int)FaceAccent::custom && settings.customAccent.isEmpty())
    {
        const auto colour = customAccentColour();
        settings.customAccent = "#" + colour.toDisplayString (false).toUpperCase();
        context.face().setCustomAccentColour (colour);
        context.dropDownFace().setCustomAccentColour (colour);
    }
    if (known)
    {
        context.face().setAccent ((FaceAccent)index);
        context.dropDownFace().setAccent ((FaceAccent)index);
    }
    context.colourStatusItem();
    context.saveWindowSettings();
}

void ControllerLook::applyAppearance()
{
    const auto look = appearanceOf (settings.look, settings.background);
    // The faces draw on the custom background in force; dark or light drops it.
    applyCustomBackground (look.background, look.kind == StoredLook::Kind::custom);
    setAppearanceOverride (appearanceOverrideOf (look));

    // Every other look paints the look and feel's background, which follows the theme.
    if (look.kind == StoredLook::Kind::custom)
        context.window().setBackground (look.background);
    else
        context.window().useLookBackground();
}

FaceAccent ControllerLook::accentInForce() const
{
    for (int i = 0; i < (int)std::size (accentNames); ++i)
        if (shownAccent == accentNames[i])
            return (FaceAccent)i;
    return FaceAccent::violet;
}

juce::Colour ControllerLook::customAccentColour() const
{
    const auto text = settings.customAccent;
    if (text.length() == 7 && text.startsWithChar ('#') && text.substring (1).containsOnly ("0123456789abcdefABCDEF"))
        return juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)text.substring (1).getHexValue32()));
    return juce::Colour (defaultCustomAccent);
}

void ControllerLook::useCustomLook()
{
    const auto stored = parseHexColour (settings.background);
    const auto colour = stored.value_or (context.face().faceColours().background);

    settings.look = "custom";
    settings.background = storedHex (colour);
    applyAppearance();
    context.saveWindowSettings();
    context.refresh();

    // Without a colour of their own, the user picks one next.
    if (!stored.has_value())
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token)
                    openColourPicker (TolvenFace::ColourTarget::background, backgroundRowArea());
            });
}

juce::Rectangle<float> ControllerLook::backgroundRowArea() const
{
    // The settings page's background row, also where it stands outside the page's band (the
    // Custom look brings it in under the last row shown): empty while the page is shut.
    return context.face().colourRowArea (false);
}

void ControllerLook::openColourPicker (TolvenFace::ColourTarget target, juce::Rectangle<float> anchor)
{
    context.closePopups();

    if (colourPicker == nullptr)
        colourPicker = std::make_unique<TolvenColourPicker>();
    else if (colourPickTarget.has_value())
        colourPicker->finish();

    const bool ring = target != TolvenFace::ColourTarget::background;
    colourPicker->setTitle (ring ? "Ring colour" : "Background");
    colourPicker->setColour (ring ? customAccentColour()
                                  : customBackground().value_or (context.face().faceColours().background));
    colourPicker->setColours (context.face().faceColours());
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

    colourPicker->setSize (pickerWidth, pickerHeight);

    // No window opens with nothing to stand by (the page shut or the window hid before a posted
    // open ran): the face then marks no pick, or the page would keep its words and its row lit.
    auto& content = context.window().content();
    if (!content.isShowing() || anchor.getWidth() <= 0.0f || anchor.getHeight() <= 0.0f)
        return;

    colourPickTarget = target;
    context.face().setColourPickOpen (target);

    // A band as wide as the window at the anchor, on the screen.
    const auto scale = context.window().scaleInForce();
    const auto size = wholePixelSize (pickerWidth, pickerHeight, scale, context.window().windowScreenScale());
    const auto top = content.getScreenPosition();
    const auto band = juce::Rectangle<double> ((double)top.x, top.y + anchor.getY() * scale, content.getWidth(),
                                               anchor.getHeight() * scale)
                          .getSmallestIntegerContainer();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (content.getScreenBounds());
    const auto area = display != nullptr ? display->userArea : content.getScreenBounds().expanded (2000);
    const auto bottom = top.y + (int)std::ceil (context.face().contentHeight() * scale);
    colourPicker->openInWindow (TolvenColourPicker::placeNear (band, {size.pixelWidth, size.pixelHeight}, bottom, area),
                                (float)scale);
}

void ControllerLook::applyColourChoice (TolvenFace::ColourTarget target, juce::Colour colour, bool final)
{
    if (target != TolvenFace::ColourTarget::background)
    {
        settings.customAccent = storedHex (colour);
        settings.accent = "custom";
        shownAccent = settings.accent;
        for (auto* each : {&context.face(), &context.dropDownFace()})
        {
            each->setCustomAccentColour (colour);
            if (each->currentAccent() != FaceAccent::custom)
                each->setAccent (FaceAccent::custom);
        }
        if (final)
            context.colourStatusItem();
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
            context.face().recolour();
        }
    }

    if (colourPicker != nullptr)
        colourPicker->setColours (context.face().faceColours());
    if (final)
        context.saveWindowSettings();
}

void ControllerLook::closeColourPicker()
{
    // The picker took the keys from the face: they go back, unless the user went elsewhere.
    const bool keysInPicker =
        colourPicker != nullptr && (colourPicker->hasKeyboardFocus (true) || colourPicker->hadKeysAtClose());
    if (colourPicker != nullptr)
        colourPicker->finish();

    if (!colourPickTarget.has_value())
        return;

    colourPickTarget.reset();
    context.face().setColourPickOpen (std::nullopt);
    context.saveWindowSettings();
    if (keysInPicker)
        context.face().grabKeyboardFocus();
    // The screen reader's focus goes back to where the keyboard is.
    context.face().askScreenReaderFocus();
}

} // namespace quorlin::tolven::ui

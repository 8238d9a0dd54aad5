#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::tolven::ui
{

/** The look of the program's standard JUCE widgets: colours from the theme's palette, fonts from
    the theme font. The application owns one and makes it JUCE's default before any window; while
    no appearance override is set it follows the system's dark mode. Message thread. */
class TolvenLookAndFeel : public juce::LookAndFeel_V4, private juce::DarkModeSettingListener
{
public:
    TolvenLookAndFeel();
    ~TolvenLookAndFeel() override;

    /** Sets the colour ids from the theme's current palette. */
    void applyPalette();

    /** What the desktop calls when the system's dark mode changed. */
    void darkModeSettingChanged() override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool vertical,
                        int thumbStart, int thumbSize, bool over, bool down) override;
    int getDefaultScrollbarWidth() override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& colour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool separator, bool active,
                            bool highlighted, bool ticked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool down, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawFileBrowserRow (juce::Graphics&, int width, int height, const juce::File&, const juce::String& filename,
                             juce::Image* icon, const juce::String& fileSizeDescription,
                             const juce::String& fileTimeDescription, bool isDirectory, bool isItemSelected,
                             int itemIndex, juce::DirectoryContentsDisplayComponent&) override;

    /** The carried fallback fonts are found by their names too. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** A button with this component property (any value) is flat: no background, no outline. */
    static constexpr const char* flatChromeProperty = "flatChrome";
};

} // namespace quorlin::tolven::ui

/*
 * Gives JUCE's widgets the theme's look in two ways: it stores palette colours under JUCE's colour
 * ids, and it overrides drawing methods, many of which read the palette while painting. The stored
 * colours are copies, so applyPalette has to run after each currentPalette; the constructor, the
 * dark mode listener and the callback handed to the theme keep that order. Buttons marked flat by
 * a component property take a plainer path through the button methods.
 */
#include "ui/theme/TolvenLookAndFeel.h"

#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"

namespace quorlin::tolven::ui
{
namespace
{
    // The look-and-feel whose colour ids follow every re-pick of the palette: the last one made.
    TolvenLookAndFeel* following = nullptr;

    // Only the property's presence counts: a component that holds it with the value false is still
    // flat, so it has to be removed to undo the effect.
    bool isFlat (const juce::Component& component)
    {
        return component.getProperties().contains (TolvenLookAndFeel::flatChromeProperty);
    }

    bool hasFocusWithin (const juce::Component& component)
    {
        // True counts focus held by a child as well, so a combo box whose text is being edited in
        // a child component still shows the focus outline.
        return component.hasKeyboardFocus (true);
    }

    juce::Rectangle<float> reducedNotBelowZero (juce::Rectangle<float> r, float by)
    {
        // The size is held at zero because a tiny component would otherwise give a negative one:
        // width 1 reduced by 0.75 is 1 - 1.5 = -0.5, which becomes 0.
        return {r.getX() + by, r.getY() + by, juce::jmax (0.0f, r.getWidth() - 2.0f * by),
                juce::jmax (0.0f, r.getHeight() - 2.0f * by)};
    }

    // The stroke is centred on the rectangle's edge, so the inset is half the stroke's width and
    // nothing falls outside the component. At width 100 the focused edge runs from 1 to 99 and its
    // 2-unit stroke covers 0 to 100; the unfocused one runs from 0.5 to 99.5 with a 1-unit stroke.
    // The given colour is used only without focus.
    void outlineField (juce::Graphics& g, int width, int height, bool focused, juce::Colour colour)
    {
        const auto w = (float)juce::jmax (0, width);
        const auto h = (float)juce::jmax (0, height);

        if (focused)
        {
            g.setColour (themePalette().focus);
            g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 2.0f, 2.0f);
        }
        else
        {
            g.setColour (colour);
            g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), 2.0f, 1.0f);
        }
    }
} // namespace

TolvenLookAndFeel::TolvenLookAndFeel()
{
    juce::Desktop::getInstance().addDarkModeSettingListener (this);
    // applyPalette reads the palette in force, which may still be the starting dark one, so the
    // re-pick has to come first.
    currentPalette();
    applyPalette();
    following = this;
    // The callback captures no object and goes through the pointer, so a re-pick after this
    // look-and-feel is gone does nothing.
    setPaletteAppliedCallback (
        []
        {
            if (following != nullptr)
                following->applyPalette();
        });
}

TolvenLookAndFeel::~TolvenLookAndFeel()
{
    // The test matters when a newer look-and-feel exists: destroying the older one must not stop
    // the newer from following the palette.
    if (following == this)
        following = nullptr;
    // The desktop keeps a plain pointer to this listener, so it has to be taken off before the
    // object goes.
    juce::Desktop::getInstance().removeDarkModeSettingListener (this);
}

// Can be run again at will: setColour overwrites the value stored for an id. A colour set on a
// single component still wins over these in findColour.
void TolvenLookAndFeel::applyPalette()
{
    const auto& p = themePalette();
    const std::pair<int, juce::Colour> ids[] = {
        {juce::ResizableWindow::backgroundColourId, p.window},
        {juce::DocumentWindow::textColourId, p.text},
        {juce::Label::textColourId, p.text},
        {juce::Label::backgroundColourId, juce::Colours::transparentBlack},
        {juce::TextButton::buttonColourId, p.button},
        {juce::TextButton::buttonOnColourId, p.buttonOn},
        {juce::TextButton::textColourOffId, p.text},
        {juce::TextButton::textColourOnId, p.text},
        {juce::TextEditor::backgroundColourId, p.field},
        {juce::TextEditor::textColourId, p.text},
        {juce::TextEditor::outlineColourId, p.line},
        {juce::TextEditor::focusedOutlineColourId, p.focus},
        {juce::TextEditor::highlightColourId, p.focus.withAlpha (0.28f)},
        {juce::TextEditor::highlightedTextColourId, p.text},
        {juce::ComboBox::backgroundColourId, p.field},
        {juce::ComboBox::textColourId, p.text},
        {juce::ComboBox::outlineColourId, p.line},
        {juce::ComboBox::arrowColourId, p.textSecondary},
        {juce::PopupMenu::backgroundColourId, p.popup},
        {juce::PopupMenu::textColourId, p.text},
        {juce::PopupMenu::highlightedBackgroundColourId, p.buttonOn},
        {juce::PopupMenu::highlightedTextColourId, p.text},
        {juce::ScrollBar::backgroundColourId, p.window},
        {juce::ScrollBar::thumbColourId, p.line},
        {juce::CaretComponent::caretColourId, p.focus},
        {juce::HyperlinkButton::textColourId, p.link},
        {juce::TooltipWindow::backgroundColourId, p.popup},
        {juce::TooltipWindow::textColourId, p.text},
        {juce::TooltipWindow::outlineColourId, p.lineQuiet},
        // The file dialog takes the window's look: its box, its list and its two fields.
        {juce::AlertWindow::backgroundColourId, p.popup},
        {juce::AlertWindow::textColourId, p.text},
        {juce::FileChooserDialogBox::titleTextColourId, p.text},
        {juce::ListBox::backgroundColourId, p.window},
        {juce::ListBox::outlineColourId, p.line},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, p.buttonOn},
        {juce::DirectoryContentsDisplayComponent::textColourId, p.text},
        {juce::DirectoryContentsDisplayComponent::highlightedTextColourId, p.text},
        {juce::FileBrowserComponent::currentPathBoxBackgroundColourId, p.field},
        {juce::FileBrowserComponent::currentPathBoxTextColourId, p.text},
        {juce::FileBrowserComponent::currentPathBoxArrowColourId, p.textSecondary},
        {juce::FileBrowserComponent::filenameBoxBackgroundColourId, p.field},
        {juce::FileBrowserComponent::filenameBoxTextColourId, p.text},
    };

    for (const auto& [id, colour] : ids)
        setColour (id, colour);
}

void TolvenLookAndFeel::darkModeSettingChanged()
{
    // A chosen appearance does not depend on the system, so there is nothing to re-pick or tell.
    if (theme().appearanceOverride.has_value())
        return;

    // The same order as refreshTheme, with this object's colour ids updated directly rather than
    // through the callback. Listeners come last so that they find both the palette and the ids up
    // to date.
    currentPalette();
    applyPalette();
    tellAppearanceListeners();
}

void TolvenLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                       bool vertical, int thumbStart, int thumbSize, bool over, bool down)
{
    const auto& p = themePalette();
    g.setColour (p.window);
    g.fillRect (x, y, width, height);

    // A thumb for very long content would shrink to a sliver, so it is drawn at least 32 long: a
    // size of 10 is drawn as 32. Only the picture changes, not the scroll range.
    const auto length = (float)juce::jmax (thumbSize, 32);
    // The thumb is 6 across, centred in the bar: at the default width of 10 and x = 0 it starts at
    // (10 - 6) / 2 = 2 and ends at 8.
    const auto thumb =
        vertical ? juce::Rectangle<float> ((float)x + (float)(width - 6) / 2.0f, (float)thumbStart, 6.0f, length)
                 : juce::Rectangle<float> ((float)thumbStart, (float)y + (float)(height - 6) / 2.0f, length, 6.0f);
    g.setColour (over || down ? p.textSecondary : p.line);
    g.fillRoundedRectangle (thumb, 2.0f);
}

int TolvenLookAndFeel::getDefaultScrollbarWidth()
{
    return 10;
}

// The colour JUCE passes in is ignored, so setting buttonColourId on a button does not change this
// background.
void TolvenLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                              bool highlighted, bool down)
{
    // A flat button is left with just the text that drawButtonText draws.
    if (isFlat (button))
        return;

    const auto& p = themePalette();
    // drawRect keeps its lines inside the rectangle, so the 1.5-thick left edge covers 0.75 to
    // 2.25.
    const auto r = reducedNotBelowZero (button.getLocalBounds().toFloat(), 0.75f);
    const auto enabled = button.isEnabled();

    // Pressed is tested before highlighted because a button held down under the mouse is usually
    // both. A disabled button gets no fill in either state.
    if (enabled && down)
        g.setColour (p.buttonDown);
    else if (enabled && highlighted)
        g.setColour (p.buttonHover);
    else
        g.setColour (juce::Colours::transparentBlack);

    g.fillRect (r);
    g.setColour (hasFocusWithin (button) ? p.focusButton : enabled ? p.line : p.lineDisabled);
    g.drawRect (r, 1.5f);
}

juce::Typeface::Ptr TolvenLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Null means the font names another family, which JUCE's own lookup then resolves.
    if (auto carried = carriedTypefaceFor (font))
        return carried;
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font TolvenLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // JUCE measures with this font when it fits a button to its text. drawButtonText sets the same
    // one for buttons that are not flat, so change both together.
    return themeFont (14.0f, semibold, 0.0f);
}

void TolvenLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto& p = themePalette();
    const auto flat = isFlat (button);
    g.setFont (flat ? themeFont (13.0f, regular, 0.0f) : themeFont (14.0f, semibold, 0.0f));
    // Disabled is tested first, so a flat button that is disabled also gets the disabled colour.
    g.setColour (!button.isEnabled() ? p.textDisabled : flat ? p.textSecondary : p.text);
    g.drawText (button.getButtonText(), button.getLocalBounds(),
                flat ? juce::Justification::centredLeft : juce::Justification::centred, false);
}

void TolvenLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Asked of the editor, not the palette, so a colour set on one editor is respected.
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRect (0, 0, width, height);
}

void TolvenLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    outlineField (g, width, height, hasFocusWithin (editor), editor.findColour (juce::TextEditor::outlineColourId));
}

void TolvenLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool separator,
                                           bool active, bool highlighted, bool ticked, bool hasSubMenu,
                                           const juce::String& text, const juce::String& shortcutText,
                                           const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The drawing below knows only a highlight, a tick and one line of text; items that need more
    // go to JUCE's version, with their arguments unchanged.
    if (separator || icon != nullptr || hasSubMenu || shortcutText.isNotEmpty())
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, separator, active, highlighted, ticked, hasSubMenu, text,
                                                 shortcutText, icon, textColour);
        return;
    }

    auto r = area.reduced (1);

    if (highlighted && active)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        // The fill is too near the menu's own colour for a keyboard user to see which item Return
        // takes; the focus colour's outline reads at several times 3:1 in both palettes.
        g.setColour (themePalette().focus);
        g.drawRect (r, 1);
    }

    const auto colour = textColour != nullptr ? *textColour : findColour (juce::PopupMenu::textColourId);
    g.setFont (themeFont (14.0f, regular, 0.0f));

    // The tick's column is kept even for an item without a tick, so the texts line up. For an area
    // 200 wide at x = 0, r spans 1 to 199, the tick column 13 to 29 and the text 37 to 187. In a
    // very narrow item the later columns shrink to zero width.
    auto columns = r;
    columns.removeFromLeft (juce::jmin (12, columns.getWidth()));
    const auto tick = columns.removeFromLeft (juce::jmin (16, columns.getWidth()));
    columns.removeFromLeft (juce::jmin (8, columns.getWidth()));
    columns.removeFromRight (juce::jmin (12, columns.getWidth()));

    if (ticked)
    {
        // The mark reaches 5 to either side of the centre, 10 in all, and so fits the 16-wide
        // column with 3 to spare on each side.
        const auto cx = (float)tick.getCentreX();
        const auto cy = (float)r.getCentreY();
        juce::Path mark;
        mark.startNewSubPath (cx - 5.0f, cy);
        mark.lineTo (cx - 1.5f, cy + 3.5f);
        mark.lineTo (cx + 5.0f, cy - 3.5f);
        // An item's own text colour reaches the tick only when the item is inactive; an active
        // tick takes the link colour.
        g.setColour (active ? themePalette().link : colour.withMultipliedAlpha (0.5f));
        g.strokePath (mark, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    g.setColour (active ? colour : colour.withMultipliedAlpha (0.5f));
    g.drawFittedText (text, columns.getX(), r.getY(), columns.getWidth(), r.getHeight(),
                      juce::Justification::centredLeft, 1);
}

juce::Font TolvenLookAndFeel::getPopupMenuFont()
{
    // JUCE sizes menu items with this font, so it has to match the one drawPopupMenuItem sets, or
    // texts may not fit their items.
    return themeFont (14.0f, regular, 0.0f);
}

void TolvenLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                      juce::ComboBox& box)
{
    const auto& p = themePalette();
    const auto w = (float)juce::jmax (0, width);
    const auto h = (float)juce::jmax (0, height);
    const auto enabled = box.isEnabled();

    g.setColour (p.field);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 2.0f);
    // Drawn after the fill, which would otherwise cover it.
    outlineField (g, width, height, hasFocusWithin (box), enabled ? p.line : p.lineQuiet);

    juce::Path arrow;
    // A downward chevron 8 wide and 4 high, its tip 18 from the right edge. In a box of 120 by 28
    // it runs from (98, 12) through (102, 16) to (106, 12).
    arrow.startNewSubPath (w - 22.0f, h / 2.0f - 2.0f);
    arrow.lineTo (w - 18.0f, h / 2.0f + 2.0f);
    arrow.lineTo (w - 14.0f, h / 2.0f - 2.0f);
    g.setColour (enabled ? p.textSecondary : p.textDisabled);
    g.strokePath (arrow, juce::PathStrokeType (1.5f));
}

juce::Font TolvenLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return themeFont (14.0f, regular, 0.0f);
}

void TolvenLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Leaves 34 free on the right for the arrow: in a box 120 wide the label spans 10 to 86 and
    // the arrow starts at 98. Keep this in step with drawComboBox. A box narrower than 44 gives a
    // negative width, which setBounds takes as zero.
    label.setBounds (10, 0, box.getWidth() - 44, box.getHeight());
    label.setFont (themeFont (14.0f, regular, 0.0f));
    // A scale of 1 forbids squeezing the letters, so a long choice is shortened instead.
    label.setMinimumHorizontalScale (1.0f);
}

void TolvenLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File& file,
                                            const juce::String& filename, juce::Image* icon,
                                            const juce::String& fileSizeDescription,
                                            const juce::String& fileTimeDescription, bool isDirectory,
                                            bool isItemSelected, int itemIndex,
                                            juce::DirectoryContentsDisplayComponent& dcc)
{
    // JUCE's row draws the size and the date in a fixed dark grey, unreadable on a dark list: the
    // row is drawn as JUCE draws it, then those two again in the palette's secondary text.
    const bool detailed = width > 450 && !isDirectory;
    // Blank strings keep JUCE from drawing the size and date beneath the ones added below. Narrow
    // rows and folders pass theirs through and are finished after this call.
    LookAndFeel_V4::drawFileBrowserRow (
        g, width, height, file, filename, icon, detailed ? juce::String() : fileSizeDescription,
        detailed ? juce::String() : fileTimeDescription, isDirectory, isItemSelected, itemIndex, dcc);
    if (!detailed)
        return;

    // At width 500 the size column starts at 350 and is 400 - 350 - 8 = 42 wide; the date starts
    // at 400 and is 500 - 8 - 400 = 92 wide. Both are right-aligned, with 8 left free after them.
    const auto sizeX = juce::roundToInt ((float)width * 0.7f);
    const auto dateX = juce::roundToInt ((float)width * 0.8f);
    g.setFont ((float)height * 0.5f);
    g.setColour (themePalette().textSecondary);
    g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, dateX, 0, width - 8 - dateX, height, juce::Justification::centredRight, 1);
}

} // namespace quorlin::tolven::ui

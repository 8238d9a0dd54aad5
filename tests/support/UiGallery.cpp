// The window's drawing base on show: icons, buttons, switches, focus rings and text lines, on the
// theme's window colour. `ui_gallery --png <file> [--scale <s>]` paints it off screen and exits;
// `ui_gallery [--menu]` shows it in a window (with a pop-up menu open) until it is closed.
// `--appearance dark|light` sets the override; without it the system's look is followed.
// `--page <sample>` shows an effect page in its place, one of the samples of EffectPageSamples.

#include "tests/support/EffectPageSamples.h"
#include "ui/TextStyles.h"
#include "ui/Theme.h"
#include "ui/TolvenLookAndFeel.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
using namespace quorlin::tolven;

class Gallery final : public juce::Component, private ui::AppearanceListener
{
public:
    Gallery()
    {
        setSize (420, 200);
        ui::addAppearanceListener (this);
    }
    ~Gallery() override { ui::removeAppearanceListener (this); }

    void paint (juce::Graphics& g) override
    {
        const ui::ScopedPixelGrid grid (g, *this);
        const auto& palette = ui::themePalette();
        g.fillAll (palette.window);

        using Icon = void (*) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
        const Icon icons[] = {ui::drawSettingsIcon, ui::drawNarrowIcon,  ui::drawWideIcon,    ui::drawMinifyIcon,
                              ui::drawCloseIcon,    ui::drawSwapIcon,    ui::drawUndoIcon,    ui::drawPlusIcon,
                              ui::drawInfoIcon,     ui::drawChevronLeft, ui::drawChevronDown, ui::drawListIcon};
        const ui::ButtonColours colours{palette.window,        palette.text,       palette.line, palette.lineDisabled,
                                        palette.buttonHover,   palette.buttonDown, palette.link, palette.textDisabled,
                                        palette.textSecondary, palette.focus,      palette.popup};

        for (int i = 0; i < 12; ++i)
        {
            const juce::Rectangle<float> area (10.0f + 34.0f * (float)i, 10.0f, 30.0f, 30.0f);
            ui::ButtonLook look;
            look.hover = i == 1 ? 1.0f : 0.0f;
            look.selected = i == 2;
            const auto ink = ui::paintButtonState (g, area, colours, look);
            icons[i](g, area, ink);
        }

        ui::drawSwitch (g, {10.0f, 60.0f, 36.0f, 20.0f}, colours, 0.0f, false, false);
        ui::drawSwitch (g, {56.0f, 60.0f, 36.0f, 20.0f}, colours, 1.0f, false, false);
        ui::drawFocusRing (g, {110.0f, 60.0f, 60.0f, 20.0f}, colours, ui::outsideWithGap);
        ui::drawSpeakerIcon (g, {190.0f, 59.0f, 22.0f, 22.0f}, palette.text, ui::speakerWaveCount (0.5), false);

        g.setColour (palette.text);
        g.setFont (ui::themeFont (14.0f, ui::regular, 0.0f));
        ui::drawTextOptical (g, "Open the armed track's copy", 10.0f, 110.0f);
        g.setFont (ui::themeFont (14.0f, ui::semibold, 0.0f));
        ui::drawTextOptical (g, "Monitoring 0123456789", 10.0f, 132.0f);
        g.setFont (ui::themeFont (13.0f, ui::medium, 0.0f));
        ui::drawTextRightAligned (g, "12.5 ms", 410.0f, 154.0f, ui::textWidth (g.getCurrentFont(), "12.5 ms"));
        g.setFont (ui::themeFont (12.0f, ui::bold, 0.0f));
        ui::drawTextInkCentred (g, "Bold label", {10.0f, 165.0f, 400.0f, 24.0f});
    }

private:
    // The colour ids changed: every window, the open menu's too, paints again.
    void appearanceChanged() override
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            juce::Desktop::getInstance().getComponent (i)->repaint();
    }
};

/** One effect page on its own background, as the face shows it. */
class PageGallery final : public juce::Component
{
public:
    explicit PageGallery (const juce::String& sample)
    {
        page.setColours (ui::paletteFor (ui::themeAppearance()));
        addAndMakeVisible (page);
        setSize (408, 720);
        shown = test::showSample (page, sample);
    }

    void resized() override { page.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (page.getColours().background); }

    bool shown = false;

private:
    ui::TolvenEffectPage page;
};

/** The gallery, or the page of a sample when one is named. */
std::unique_ptr<juce::Component> makeContent (const juce::String& sample)
{
    if (sample.isEmpty())
        return std::make_unique<Gallery>();
    auto page = std::make_unique<PageGallery> (sample);
    if (!page->shown)
    {
        std::cerr << "No such page: " << sample << " (" << test::sampleNames().joinIntoString (", ") << ")\n";
        return nullptr;
    }
    return page;
}

class GalleryApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "ui_gallery"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        const auto valueOf = [&] (const char* name)
        {
            const auto at = args.indexOf (name);
            return at >= 0 && at + 1 < args.size() ? args[at + 1].unquoted() : juce::String();
        };

        if (const auto appearance = valueOf ("--appearance"); appearance.isNotEmpty())
            ui::setAppearanceOverride (appearance == "light" ? ui::Appearance::light : ui::Appearance::dark);

        const auto scale = valueOf ("--scale").isNotEmpty() ? valueOf ("--scale").getFloatValue() : 1.0f;

        auto content = makeContent (valueOf ("--page"));
        if (content == nullptr)
        {
            setApplicationReturnValue (2);
            quit();
            return;
        }

        if (const auto png = valueOf ("--png"); png.isNotEmpty())
        {
            auto& gallery = *content;
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)gallery.getWidth() * scale),
                               juce::roundToInt ((float)gallery.getHeight() * scale), true);
            {
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                gallery.paintEntireComponent (g, false);
            }
            juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (png));
            file.deleteFile();
            juce::FileOutputStream out (file);
            const auto written = juce::PNGImageFormat().writeImageToStream (image, out);
            setApplicationReturnValue (written ? 0 : 1);
            quit();
            return;
        }

        if (scale != 1.0f)
            juce::Desktop::getInstance().setGlobalScaleFactor (scale);

        window = std::make_unique<juce::DocumentWindow> (
            "ui_gallery", lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
            juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (true);
        window->setContentOwned (content.release(), true);
        window->centreWithSize (window->getWidth(), window->getHeight());
        window->setVisible (true);

        if (args.contains ("--menu"))
            juce::MessageManager::callAsync (
                [this]
                {
                    juce::PopupMenu menu;
                    menu.addItem (1, "Open HALVERIN");
                    menu.addItem (2, "Start at login", true, true);
                    menu.addItem (3, "Check for updates", false);
                    menu.addSeparator();
                    menu.addItem (4, "Quit");
                    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (window->getContentComponent()));
                });
    }

    void shutdown() override
    {
        window.reset();
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    ui::TolvenLookAndFeel lookAndFeel;
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (GalleryApp)

// The window's drawing base on show: icons, buttons, switches, focus rings and text lines, on the
// theme's window colour. `ui_gallery --png <file> [--scale <s>]` paints it off screen and exits;
// `ui_gallery [--menu]` shows it in a window (with a pop-up menu open) until it is closed.
// `--appearance dark|light` sets the override; without it the system's look is followed.
// `ui_gallery --list` shows the face's chain list with a page of every kind instead: Tab and the
// arrows move its focus, and each press prints the part's word ("remove", "open", ...).
// `--popup prompt|choices|search|picker [--type <text>]` opens that pop-up beside the window as the
// controller does, types the text into it, and prints what it reports ("onDone true Vocals 0").
// A SIGUSR1 paints the open pop-up again and prints "painted" once that paint is done: a script
// that saw the pop-up's window mapped knows the screen then shows it.
// `--page <sample>` shows an effect page in its place, one of the samples of EffectPageSamples.

#include "tests/support/EffectPageSamples.h"
#include "ui/facepieces/Icons.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/theme/Theme.h"
#include "ui/theme/TolvenLookAndFeel.h"
#include "ui/widgets/TolvenChainList.h"
#include "ui/widgets/TolvenColourPicker.h"
#include "ui/widgets/TolvenDropdown.h"
#include "ui/widgets/TolvenPrompt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <unistd.h>

namespace
{
using namespace quorlin::tolven;

// Draws the samples at fixed places on a 420 by 200 canvas. Each paint reads the palette afresh,
// so a change of appearance needs no more than a repaint.
class Gallery final : public juce::Component, private ui::AppearanceListener
{
public:
    Gallery()
    {
        setSize (420, 200);
        // Registered by address, so the destructor has to take it off again.
        ui::addAppearanceListener (this);
    }
    ~Gallery() override { ui::removeAppearanceListener (this); }

    void paint (juce::Graphics& g) override
    {
        // Lives until paint returns, so all the drawing below falls within its scope.
        const ui::ScopedPixelGrid grid (g, *this);
        const auto& palette = ui::themePalette();
        g.fillAll (palette.window);

        using Icon = void (*) (juce::Graphics&, juce::Rectangle<float>, juce::Colour);
        // The loop below runs to a fixed 12: an icon added or removed here has to change that
        // bound too.
        const Icon icons[] = {ui::drawSettingsIcon, ui::drawNarrowIcon,  ui::drawWideIcon,    ui::drawMinifyIcon,
                              ui::drawCloseIcon,    ui::drawSwapIcon,    ui::drawUndoIcon,    ui::drawPlusIcon,
                              ui::drawInfoIcon,     ui::drawChevronLeft, ui::drawChevronDown, ui::drawListIcon};
        // Filled by position, so the order must follow the members of ButtonColours; a swap of two
        // colours would still compile.
        const ui::ButtonColours colours{palette.window,        palette.text,       palette.line, palette.lineDisabled,
                                        palette.buttonHover,   palette.buttonDown, palette.link, palette.textDisabled,
                                        palette.textSecondary, palette.focus,      palette.popup};

        for (int i = 0; i < 12; ++i)
        {
            // Cells of 30 at a step of 34: the last one, i = 11, starts at 384 and ends at 414,
            // just inside the width of 420.
            const juce::Rectangle<float> area (10.0f + 34.0f * (float)i, 10.0f, 30.0f, 30.0f);
            ui::ButtonLook look;
            // The second icon shows full hover and the third the selected state; the others are at
            // rest. paintButtonState returns the ink that suits the state, so it has to run before
            // the icon is drawn.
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
        // The width is measured with the graphics context's current font, so the setFont above
        // must come before this call.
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

/** The chain list as the face holds it: insets 18 and 2, keys passed on, presses printed. */
class ListGallery final : public juce::Component
{
public:
    ListGallery()
    {
        // The list's keys arrive here first: initialise gives the keyboard focus to this
        // component, and keyPressed hands them on.
        setWantsKeyboardFocus (true);
        list.setInFace (true);
        list.setMargins (18.0f, 2.0f);
        // Read once, at construction, so an appearance override has to be in place before this
        // object is made.
        list.setColours (ui::paletteFor (ui::themeAppearance()));
        list.onRowClicked = [] (const ListRow&, ui::TolvenChainList::RowPart part, juce::Point<int>)
        {
            // Indexed by the value of RowPart: value 2 prints "remove". The seven words cover
            // values 0 to 6, so a new or moved part needs the same change here.
            static const char* words[] = {"name", "open", "remove", "menu", "action", "row", "folder"};
            std::cout << words[(int)part] << std::endl;
        };
        list.setRows (page());
        addAndMakeVisible (list);
        setSize (360, 320);
    }

    void paint (juce::Graphics& g) override { g.fillAll (list.getColours().background); }
    void resized() override { list.setBounds (getLocalBounds()); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // The list has first say on each key. Tab enters it only while no part has its focus; from
        // then on the list moves the focus itself. False lets JUCE offer the key elsewhere.
        if (list.keyPressed (key))
            return true;

        if (key.getKeyCode() == juce::KeyPress::tabKey && list.focusKey().isEmpty())
        {
            list.focusFirst();
            return true;
        }

        return false;
    }

    static std::vector<ListRow> page()
    {
        std::vector<ListRow> rows;
        // Appends a row and returns a pointer into the vector. The next add may move the rows in
        // memory, so each pointer has to be finished with before add is called again.
        const auto add = [&rows] (int kind, const juce::String& title)
        {
            ListRow row;
            row.kind = kind;
            row.title = title;
            // The row's index by default, as size() is read before the push. The guide's items
            // replace it: the first sits at index 6 but gets number 1.
            row.number = (int)rows.size();
            rows.push_back (row);
            return &rows.back();
        };

        auto* device = add (0, "Pro-Q 3");
        device->text = "FabFilter";
        device->removable = true;
        device->canOpen = true;
        device->hasSwitch = true;
        device->switchOn = true;
        add (0, "Saturn 2")->removable = true;
        add (1, "Sends");
        add (2, {});
        add (3, "From the track's own plug-ins");
        auto* setting = add (5, "Buffer size");
        setting->value = "128 samples";
        setting->text = "The smaller, the sooner you hear yourself.";
        for (int i = 1; i <= 6; ++i)
            add (6, "An item of the guide that takes some room, number " + juce::String (i))->number = i;
        auto* failure = add (9, {});
        failure->text = "The plug-in didn't load. It may need its installer again.";
        failure->value = "Try again";
        // Four steps, of which only the second is marked as current.
        for (int i = 1; i <= 4; ++i)
            add (10, "Step " + juce::String (i) + " of the guide")->current = i == 2;
        return rows;
    }

    ui::TolvenChainList list;
};

/** One effect page on its own background, as the face shows it. */
class PageGallery final : public juce::Component
{
public:
    explicit PageGallery (const juce::String& sample)
    {
        page.setColours (ui::paletteFor (ui::themeAppearance()));
        addAndMakeVisible (page);
        // Sized before the sample goes in: setSize calls resized, so the page already has its 408
        // by 720 bounds when showSample fills it.
        setSize (408, 720);
        shown = test::showSample (page, sample);
    }

    void resized() override { page.setBounds (getLocalBounds()); }
    void paint (juce::Graphics& g) override { g.fillAll (page.getColours().background); }

    // The result of showSample, kept because a constructor can't return one. makeContent turns
    // false into a null pointer.
    bool shown = false;

private:
    ui::TolvenEffectPage page;
};

/** The gallery, or the page of a sample when one is named. */
std::unique_ptr<juce::Component> makeContent (const juce::String& sample)
{
    // Returns null for an unknown sample name, which initialise answers with exit code 2. The
    // message goes to the error stream, apart from the reports a script reads on standard output.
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

// Paints nothing; the paint of the pop-up it sits on says "painted" once after each arming.
class PaintSign final : public juce::Component
{
public:
    PaintSign()
    {
        // The sign lies on top of a live pop-up, so it lets clicks through and takes no keyboard
        // focus.
        setInterceptsMouseClicks (false, false);
        setWantsKeyboardFocus (false);
    }

    void placeOn (juce::Component& popup)
    {
        // The pop-up gets the sign as a child but doesn't own it. It needs at least one pixel, as
        // JUCE skips the paint of a component with empty bounds.
        popup.addAndMakeVisible (*this);
        setBounds (0, 0, 1, 1);
    }

    void paintAgain()
    {
        // Without a parent no pop-up has been opened yet, and the request is dropped: nothing is
        // printed for it later.
        if (auto* popup = getParentComponent())
        {
            armed = true;
            popup->repaint();
        }
    }

    void paint (juce::Graphics&) override
    {
        if (!armed)
            return;
        // Cleared at the first paint, so ordinary repaints stay silent. Several requests that
        // arrive before that paint give a single "painted".
        armed = false;
        // Said after the paint's pass, once the pixels went out to the server.
        juce::MessageManager::callAsync ([] { std::cout << "painted" << std::endl; });
    }

private:
    bool armed = false;
};

// Read end, then write end. Global because a signal handler is a plain function without captures.
// The handler does no more than write a byte, which is allowed in a signal; the painting happens
// on the message thread that reads it.
int paintSignalPipe[2]{-1, -1};

// Reads the command line in initialise and takes one of two ways: with --png it paints an image
// and quits without a window, otherwise it opens the window and posts the pop-up or menu to the
// message loop. The pop-ups are members, so they live on after openPopup returns, until shutdown.
class GalleryApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "ui_gallery"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        // Set before any component is made, so that they all start with this look.
        juce::Desktop::getInstance().setDefaultLookAndFeel (&lookAndFeel);
        // Quoted text stays one token with its quotes on, which valueOf strips: --type "two words"
        // gives two words.
        const auto args = juce::StringArray::fromTokens (commandLine, true);
        // Non-blocking on both ends: the read loop below stops once the pipe is empty instead of
        // holding up the message thread, and a full pipe can't stall the signal handler. If the
        // pipe can't be made, SIGUSR1 keeps the action it had.
        if (::pipe2 (paintSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        {
            juce::LinuxEventLoop::registerFdCallback (paintSignalPipe[0],
                                                      [this] (int fd)
                                                      {
                                                          char bytes[16];
                                                          // Drains all that waits, so a burst of signals leads
                                                          // to one repaint.
                                                          while (::read (fd, bytes, sizeof (bytes)) > 0)
                                                          {
                                                          }
                                                          sign.paintAgain();
                                                      });
            std::signal (SIGUSR1, [] (int)
                         {
                             const char byte = 1;
                             // The result doesn't matter: if the pipe is full, bytes already
                             // waiting in it will bring the repaint.
                             [[maybe_unused]] const auto written = ::write (paintSignalPipe[1], &byte, 1);
                         });
        }
        // The token after the name, or an empty string when the name is absent or comes last. With
        // "--png a.png --scale 2", "--scale" gives 2.
        const auto valueOf = [&] (const char* name)
        {
            const auto at = args.indexOf (name);
            return at >= 0 && at + 1 < args.size() ? args[at + 1].unquoted() : juce::String();
        };

        // Has to come before makeContent, as the page and the list read the palette in their
        // constructors. Any value but "light" means dark.
        if (const auto appearance = valueOf ("--appearance"); appearance.isNotEmpty())
            ui::setAppearanceOverride (appearance == "light" ? ui::Appearance::light : ui::Appearance::dark);

        const auto scale = valueOf ("--scale").isNotEmpty() ? valueOf ("--scale").getFloatValue() : 1.0f;

        auto content = makeContent (valueOf ("--page"));
        if (content == nullptr)
        {
            // 2 marks an unknown page, apart from the 0 and 1 of the --png branch. quit only asks
            // the message loop to stop, so the return is needed to keep the rest from running.
            setApplicationReturnValue (2);
            quit();
            return;
        }

        // Handled before --list is looked at, so the image shows the gallery or the named page,
        // not the list.
        if (const auto png = valueOf ("--png"); png.isNotEmpty())
        {
            auto& gallery = *content;
            // In pixels, starting transparent: the gallery at scale 1.5 gives 630 by 300. The
            // transform below scales the drawing to match.
            juce::Image image (juce::Image::ARGB, juce::roundToInt ((float)gallery.getWidth() * scale),
                               juce::roundToInt ((float)gallery.getHeight() * scale), true);
            {
                // In a block of its own so that the graphics context is gone, and its drawing
                // finished, before the image is encoded.
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (scale));
                gallery.paintEntireComponent (g, false);
            }
            juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (png));
            // FileOutputStream appends to an existing file, so an old image would stay in front of
            // the new one. An absolute path is taken as it is by getChildFile.
            file.deleteFile();
            juce::FileOutputStream out (file);
            const auto written = juce::PNGImageFormat().writeImageToStream (image, out);
            setApplicationReturnValue (written ? 0 : 1);
            quit();
            return;
        }

        // The window is scaled through the desktop rather than by a transform, so that pop-ups in
        // windows of their own follow too.
        if (scale != 1.0f)
            juce::Desktop::getInstance().setGlobalScaleFactor (scale);

        window = std::make_unique<juce::DocumentWindow> (
            "ui_gallery", lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId),
            juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (true);
        // Takes the place of the content made above, even of a named page; an unknown page name
        // has ended the program by then.
        if (args.contains ("--list"))
            content = std::make_unique<ListGallery>();
        // From here the window owns the content and deletes it. True fits the window to the
        // content's size, which the centring then uses.
        window->setContentOwned (content.release(), true);
        window->centreWithSize (window->getWidth(), window->getHeight());
        window->setVisible (true);

        if (auto* shown = window->getContentComponent(); args.contains ("--list"))
        {
            // Only after setVisible: JUCE gives the keyboard focus just to a component that is
            // showing.
            shown->grabKeyboardFocus();
            const auto at = shown->getScreenPosition();
            // The list's top left corner on the screen, from which a script can work out where to
            // click.
            std::cout << "list at " << at.x << " " << at.y << std::endl;
        }
        // Posted, so it runs from the message loop after initialise has returned. Both texts are
        // captured by value, since args is gone by then.
        if (const auto popup = valueOf ("--popup"); popup.isNotEmpty())
            juce::MessageManager::callAsync ([this, popup, typed = valueOf ("--type")] { openPopup (popup, typed); });

        if (args.contains ("--menu"))
            juce::MessageManager::callAsync (
                [this]
                {
                    juce::PopupMenu menu;
                    // One item of each look: plain, ticked and disabled, then a separator.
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
        // The sign is a member of the application, so it is taken off the pop-up before that is
        // destroyed.
        if (auto* popup = sign.getParentComponent())
            popup->removeChildComponent (&sign);
        prompt.reset();
        picker.reset();
        // The drop-down goes before the component that holds it, and the main window last, after
        // all that was opened beside it.
        dropdown.reset();
        dropdownWindow.reset();
        window.reset();
        // The look is a member that ends with the application, so JUCE must stop pointing at it;
        // the components that used it are gone by now.
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    // Declared before the components, so it is destroyed after them.
    ui::TolvenLookAndFeel lookAndFeel;
    std::unique_ptr<juce::DocumentWindow> window;
    std::unique_ptr<ui::TolvenPrompt> prompt;
    std::unique_ptr<ui::TolvenColourPicker> picker;
    std::unique_ptr<ui::TolvenDropdown> dropdown;
    // A bare component that puts the drop-down on the desktop; the other two pop-ups open their
    // windows through openInWindow.
    std::unique_ptr<juce::Component> dropdownWindow;
    PaintSign sign;

    // std::endl flushes each line, so a script reading through a pipe gets it at once.
    static void say (const juce::String& line) { std::cout << line << std::endl; }

    // The controller's calls for each pop-up, with canned facts.
    void openPopup (const juce::String& which, const juce::String& typed)
    {
        const auto face = window->getScreenBounds();
        // The usable part of the main screen less a margin of 8 on each side, handed to each
        // pop-up's placement as its limits.
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea.reduced (8);
        if (which == "prompt" || which == "choices")
        {
            prompt = std::make_unique<ui::TolvenPrompt>();
            prompt->setAccent (ui::FaceAccent::byLevel, juce::Colour (ui::defaultCustomAccent));
            // The name starts with spaces on both sides, which the report, "onDone true Vocals 0",
            // shows without. A choice carries an id from 1 to 3 instead.
            if (which == "prompt")
                prompt->askText ("New preset", "Its name, as the preset list shows it.", "  Vocals  ");
            else
                prompt->askChoice ("Add a plug-in",
                                   {{"EQ Six", "Acme", 1}, {"Bright-Q 2", "Fabrik", 2}, {"Fabulous Verb", "Sonic", 3}},
                                   "Add", "");
            prompt->onDone = [] (bool ok, const juce::String& text, int id)
            { say ("onDone " + juce::String (ok ? "true" : "false") + " " + text + " " + juce::String (id)); };
            // Set before the placement below, which reads the prompt's width and height.
            prompt->setWidth (face.getWidth());
            // Below the window, so that a click on the window lands outside the pop-up.
            const auto placed = ui::TolvenPrompt::placeNear ({face.getX(), face.getBottom(), face.getWidth(), 0},
                                                             {prompt->getWidth(), prompt->getHeight()}, face.getX(),
                                                             area, face.getY() + 52, area, 2);
            prompt->openInWindow (placed, 1.0f);
            sign.placeOn (*prompt);
            // With a notification, so that the field's listeners run as they do for typed text.
            if (typed.isNotEmpty())
                prompt->textField().setText (typed, juce::sendNotification);
        }
        else if (which == "picker")
        {
            picker = std::make_unique<ui::TolvenColourPicker>();
            picker->setTitle ("Ring colour");
            picker->setColour (juce::Colour (ui::defaultCustomAccent));
            // May report many times; the one whose flag is set gets " final" at the end of its
            // line.
            picker->onColour = [] (juce::Colour c, bool final)
            { say ("onColour " + ui::hexColourText (c) + (final ? " final" : "")); };
            picker->onClose = [] { say ("onClose"); };
            // The same 404 by 256 is given to placeNear below, so the two have to change together.
            picker->setSize (404, 256);
            picker->openInWindow (
                ui::TolvenColourPicker::placeNear (face.withHeight (40), {404, 256}, face.getBottom(), area), 1.0f);
            sign.placeOn (*picker);
        }
        else if (which == "search")
        {
            dropdown = std::make_unique<ui::TolvenDropdown>();
            // One plain entry and one with a child. The ids are far from the search's, which start
            // at 200000, so the number after "onChoose" tells which set an entry came from.
            std::vector<ui::TolvenDropdown::Item> items (2);
            items[0].text = "Dry";
            items[0].id = 1;
            items[1].text = "Own effects";
            items[1].children.resize (1);
            items[1].children[0].text = "Gate";
            items[1].children[0].id = 40;
            dropdown->setItems (std::move (items), 240.0f);
            // "fab" occurs in the first text of Fabulous Verb and mid-fab, in the second text of
            // Bright-Q 2 and Tape, and nowhere in EQ Six or Aqua, so typing it tries both kinds of
            // match and a miss.
            ui::TolvenDropdown::Search search;
            search.items = {{"EQ Six", "Quiet Art", 200000, false},    {"Bright-Q 2", "Fabrik", 200001, false},
                            {"Fabulous Verb", "Sonic", 200002, false}, {"Tape", "Fab Labs", 200003, false},
                            {"mid-fab", "Xyz", 200004, false},         {"Aqua", "Studio", 200005, false}};
            search.keepLast = 1;
            dropdown->setSearch (std::move (search));
            dropdown->onChoose = [] (int id) { say ("onChoose " + juce::String (id)); };
            dropdown->onEscape = [] { say ("onEscape"); };
            const auto rect = ui::TolvenDropdown::placeOnScreen (face.withHeight (40).toDouble(),
                                                                 dropdown->preferredWidth(), 360.0, area.toDouble());
            // A child's bounds are relative to its parent: the drop-down fills its window from 0,
            // 0, and the window itself takes the place on the screen.
            dropdown->setBounds (rect.toNearestInt().withZeroOrigin());
            dropdownWindow = std::make_unique<juce::Component>();
            dropdownWindow->addAndMakeVisible (*dropdown);
            dropdownWindow->setBounds (rect.toNearestInt());
            // No style flags, so the window has no title bar or border.
            dropdownWindow->addToDesktop (0);
            dropdownWindow->setAlwaysOnTop (true);
            dropdownWindow->setVisible (true);
            dropdown->markDefault();
            sign.placeOn (*dropdown);
            // After the window is made visible, as the field can't take the focus before it is
            // showing.
            dropdown->focusField();
            if (typed.isNotEmpty())
                dropdown->searchField().setText (typed, juce::sendNotification);
            // The search runs on the field's change message: print the rows after it.
            juce::MessageManager::callAsync (
                [this, shown = rect.toNearestInt()]
                {
                    // One line with the rows in order, separators as "---", then the drop-down's
                    // place and size on the screen, so a script can check the result and click a
                    // row.
                    juce::StringArray labels;
                    for (const auto& row : dropdown->shownRows())
                        labels.add (row.separator ? juce::String ("---") : juce::String (row.text));
                    say ("rows " + labels.joinIntoString ("|"));
                    say ("at " + juce::String (shown.getX()) + " " + juce::String (shown.getY()) + " " +
                         juce::String (shown.getWidth()) + " " + juce::String (shown.getHeight()));
                });
        }
    }
};
} // namespace

// Supplies main: it creates GalleryApp, calls initialise, runs the message loop until quit, calls
// shutdown and ends with the return value set above.
START_JUCE_APPLICATION (GalleryApp)

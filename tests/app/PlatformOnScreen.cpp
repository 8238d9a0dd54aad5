// Runs the window host and the tray item on a display of its own, the way a user's screen
// shows them, and prints what it saw:
//   platform_on_screen screenshot <file.png>   windows and tray icons, drawn into a PNG
//   platform_on_screen pointer                 the real pointer over the windows (XTest)
//   platform_on_screen hiddenMidDrag           a window hidden while its edge is dragged, then shown
//   platform_on_screen hiddenMidPress          a window hidden while its content is pressed, then shown
//   platform_on_screen hiddenMidPressTakenOut  the same, its content taken out before the window hides
//   platform_on_screen goneMidPress            the same, the window destroyed, then a new one shown
// The tests start it on a private Xvfb; it can also be run by hand under any X server.

#include "app/platform/TolvenStatusItem.h"
#include "app/platform/WinTolvenStatusItem.h"
#include "app/platform/WinTolvenWindowHost.h"
#include "tests/app/OnScreenDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <clocale>
#include <csignal>
#include <iostream>

using namespace quorlin::platform;
using quorlin::tolven::test::OnScreenDisplay;
using quorlin::tolven::test::runOnDisplay;
using quorlin::tolven::test::say;

namespace
{
void runFor (OnScreenDisplay& display, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
    {
        display.serve();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
}

juce::String at (TolvenWindowHost& host)
{
    double x = 0, y = 0;
    host.position (x, y);
    return juce::String (juce::roundToInt (x)) + "," + juce::String (juce::roundToInt (y));
}

/** What an owner hears, printed as "heard ..." lines at the end. */
struct Heard
{
    juce::StringArray lines;

    TolvenWindowHost::Callbacks callbacks (const juce::String& name)
    {
        TolvenWindowHost::Callbacks c;
        c.onMouse = [this, name] (TolvenMouse kind, float x, float y, bool secondary)
        {
            lines.add (name + " mouse " + juce::String ((int)kind) + " " + juce::String (juce::roundToInt (x)) + "," +
                       juce::String (juce::roundToInt (y)) + (secondary ? " secondary" : ""));
        };
        c.isDragArea = [] (float, float y) { return y < 30.0f; };
        c.onShownChanged = [this, name] (bool shown) { lines.add (name + " shown " + (shown ? "yes" : "no")); };
        c.onWheel = [this, name] (float pixels)
        { lines.add (name + " wheel " + juce::String (juce::roundToInt (pixels))); };
        c.onClickOutside = [this, name] { lines.add (name + " outside"); };
        return c;
    }
};

/** Content such as the controller puts into a window. */
class Content : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xFF2B2F3A));
        g.setColour (juce::Colour (0xFF9A8CFF));
        g.drawRect (getLocalBounds(), 3);
        g.setColour (juce::Colours::white);
        g.setFont (18.0f);
        g.drawText ("content in its host", getLocalBounds(), juce::Justification::centred);
    }
};

int screenshot (OnScreenDisplay& display, const juce::File& file)
{
    const auto screen = display.screen();
    display.makeDesktop (juce::Colour (0xFF4A5260));
    const juce::Rectangle<int> tray (screen.getRight() - 200, 8, 192, 32);
    constexpr int trayIconSize = 24;
    display.makeTrayHost (tray, juce::Colour (0xFF1E2024), trayIconSize);

    std::vector<std::unique_ptr<WinTolvenStatusItem>> items;

    for (int state = 0; state <= 4; ++state)
    {
        items.push_back (std::make_unique<WinTolvenStatusItem> ([] (int) {}));
        items.back()->update (state, "HALVERIN", {});
    }

    auto plain = makeWinTolvenWindowHost (360, 500, false, {});
    auto onTop = makeWinTolvenWindowHost (252, 39, true, {});
    auto withContent = makeWinTolvenWindowHost (300, 200, false, {});

    if (plain == nullptr || onTop == nullptr || withContent == nullptr)
    {
        say ("no window host");
        return 1;
    }

    plain->moveTo (40, 60);
    onTop->moveTo (440, 60);
    withContent->moveTo (440, 140);
    Content content;
    attachWindowContent (*withContent, content);

    for (auto* host : {plain.get(), onTop.get(), withContent.get()})
        host->show (false);

    // The tray gives its icons their size; the items take it up at their next look, every two
    // seconds, later on a loaded machine.
    const auto settled = [&]
    {
        for (const auto& item : items)
            if (!item->isInTray() || item->icon().getWidth() != trayIconSize)
                return false;

        return display.dockedIcons() == (int)items.size();
    };

    runFor (display, 2600);

    for (int waited = 0; waited < 20000 && !settled(); waited += 100)
        runFor (display, 100);

    say ("tray icons docked: " + juce::String (display.dockedIcons()));

    for (size_t i = 0; i < items.size(); ++i)
        say ("tray icon " + juce::String ((int)i) + ": " + juce::String (items[i]->icon().getWidth()) + " pixels" +
             (items[i]->isInTray() ? ", in the tray" : ""));

    say ("plain window at " + at (*plain) + ", keep-on-top window at " + at (*onTop) + ", with content at " +
         at (*withContent));

    // Written beside the file and renamed over it, so a reader never meets half a picture.
    const auto image = display.grab();
    juce::TemporaryFile written (file, juce::TemporaryFile::useHiddenFile);
    bool ok = image.isValid();

    if (ok)
    {
        juce::FileOutputStream out (written.getFile());
        ok = out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    if (!ok || !written.overwriteTargetFileWithTemporary())
    {
        say ("screenshot not written");
        return 1;
    }

    say ("screenshot " + file.getFullPathName());
    return 0;
}

int pointer (OnScreenDisplay& display)
{
    display.makeDesktop (juce::Colour (0xFF4A5260));
    Heard heard;

    auto main = makeWinTolvenWindowHost (360, 500, false, heard.callbacks ("main"));
    auto popUp = makeWinTolvenWindowHost (200, 100, true, heard.callbacks ("popup"));

    if (main == nullptr || popUp == nullptr)
    {
        say ("no window host");
        return 1;
    }

    main->moveTo (100, 100);
    main->show (true);
    runFor (display, 200);

    // Over the window, then out of it again.
    display.movePointer ({150, 300});
    runFor (display, 150);
    display.movePointer ({20, 20});
    runFor (display, 200);

    // A drag by the top edge, far past the screen's bottom-right corner.
    display.movePointer ({150, 110});
    runFor (display, 100);
    display.press (1);
    runFor (display, 100);

    for (const auto to : {juce::Point<int> (300, 200), juce::Point<int> (900, 700), juce::Point<int> (1500, 1200),
                          juce::Point<int> (2000, 2000)})
    {
        display.movePointer (to);
        runFor (display, 80);
    }

    display.release (1);
    runFor (display, 100);
    say ("dragged to " + at (*main));

    // The wheel over the window, one notch each way.
    display.movePointer ({main->state().width > 0 ? 1000 : 0, 700});
    runFor (display, 100);

    for (int button : {4, 5})
    {
        display.press (button);
        display.release (button);
        runFor (display, 100);
    }

    // A pop-up hears of presses elsewhere: in another program's window, and in its main
    // window, but not in itself.
    popUp->moveTo (100, 100);
    popUp->show (false);
    const auto other = display.makeOtherWindow ({400, 100, 200, 200}, juce::Colour (0xFF806040));
    runFor (display, 100);
    heard.lines.add ("-- presses");

    for (const auto point : {juce::Point<int> (450, 150), juce::Point<int> (150, 150), juce::Point<int> (1000, 700)})
    {
        heard.lines.add ("press at " + juce::String (point.x) + "," + juce::String (point.y));
        display.movePointer (point);
        display.press (1);
        display.release (1);
        runFor (display, 150);
    }

    popUp->hide();
    runFor (display, 100);

    // Another program's window over the whole main window hides it from view.
    heard.lines.add ("-- covering");
    const auto cover = display.makeOtherWindow ({900, 500, 380, 524}, juce::Colour (0xFF608040));
    runFor (display, 400);
    display.lower (cover);
    runFor (display, 400);
    display.lower (other);

    for (const auto& line : heard.lines)
        say ("heard " + line);

    return 0;
}
/** Content that notes the presses and releases JUCE hands it. */
class PressNotes : public juce::Component
{
public:
    explicit PressNotes (juce::StringArray& heardLines) : lines (heardLines) {}

    void mouseDown (const juce::MouseEvent&) override { lines.add ("content down"); }
    void mouseUp (const juce::MouseEvent&) override { lines.add ("content up"); }

private:
    juce::StringArray& lines;
};

/** How the first press is cut short. */
enum class Cut
{
    edgeDrag,        // a drag by the top edge, the window hidden
    contentPress,    // a press in the content, the window hidden
    contentTakenOut, // the same, the content taken out of the window first (as the pop-ups do)
    windowGone       // the same, and the window destroyed (as a new kind of window is made)
};

/** A press that the window's hiding or going ends half-way (the release comes in another
    program). Then a press and a move in the content once the window is back. */
int hiddenMidPress (OnScreenDisplay& display, Cut cut)
{
    display.makeDesktop (juce::Colour (0xFF4A5260));
    Heard heard;
    const auto makeMain = [&]
    {
        auto made = makeWinTolvenWindowHost (360, 500, false, heard.callbacks ("main"));
        if (made != nullptr)
            made->moveTo (100, 100);
        return made;
    };
    auto main = makeMain();

    if (main == nullptr)
    {
        say ("no window host");
        return 1;
    }

    PressNotes content (heard.lines);
    attachWindowContent (*main, content);
    main->show (true);
    runFor (display, 200);

    const bool byTheEdge = cut == Cut::edgeDrag;
    display.movePointer (byTheEdge ? juce::Point<int> (150, 110) : juce::Point<int> (150, 300));
    runFor (display, 100);
    display.press (1);
    runFor (display, 100);
    display.movePointer (byTheEdge ? juce::Point<int> (200, 130) : juce::Point<int> (160, 310));
    runFor (display, 100);

    if (cut == Cut::contentTakenOut || cut == Cut::windowGone)
        content.getParentComponent()->removeChildComponent (&content);

    if (cut == Cut::windowGone)
        main.reset();
    else
        main->hide();

    runFor (display, 100);
    display.movePointer ({900, 800});
    runFor (display, 100);
    display.release (1);
    runFor (display, 100);

    for (const auto& line : heard.lines)
        say ("while hidden " + line);

    if (cut == Cut::windowGone)
        main = makeMain();

    if (content.getParentComponent() == nullptr)
        attachWindowContent (*main, content);

    main->show (true);
    runFor (display, 200);
    say ("shown at " + at (*main));
    heard.lines.clear();

    display.movePointer ({250, 400});
    runFor (display, 100);
    display.press (1);
    runFor (display, 100);
    display.movePointer ({300, 450});
    runFor (display, 100);
    display.release (1);
    runFor (display, 100);
    say ("after at " + at (*main));

    for (const auto& line : heard.lines)
        say ("heard " + line);

    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    return runOnDisplay (
        [&] (OnScreenDisplay& display)
        {
            const juce::String mode = argc > 1 ? argv[1] : "";

            if (mode == "screenshot" && argc > 2)
                return screenshot (display, juce::File (juce::String (juce::CharPointer_UTF8 (argv[2]))));

            if (mode == "pointer")
                return pointer (display);

            if (mode == "hiddenMidDrag")
                return hiddenMidPress (display, Cut::edgeDrag);

            if (mode == "hiddenMidPress")
                return hiddenMidPress (display, Cut::contentPress);

            if (mode == "hiddenMidPressTakenOut")
                return hiddenMidPress (display, Cut::contentTakenOut);

            if (mode == "goneMidPress")
                return hiddenMidPress (display, Cut::windowGone);

            say ("usage: platform_on_screen screenshot <file.png> | pointer | hiddenMidDrag | hiddenMidPress | "
                 "hiddenMidPressTakenOut | goneMidPress");
            return 2;
        });
}

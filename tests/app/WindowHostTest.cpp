/*
 * Opens plain and keep-on-top host windows on a real X display and checks their state, place,
 * menus, input and visibility, asking the host, JUCE's peers and the X server. Most input goes in
 * through the window's ComponentPeer; the last test sends it from a second X connection instead.
 * What comes out is gathered in a Heard record or a counting component. Much of it arrives when
 * JUCE's event loop turns, so the tests run the loop between acting and expecting.
 */
#include "app/platform/WinTolvenWindowHost.h"
#include "app/platform/X11Display.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

using namespace quorlin::platform;
namespace test = quorlin::tolven::test;

// These tests open real windows on the test display (Xvfb, with no window manager), beside
// the windows of other tests that run at the same time; they assert nothing that another
// program's window could change, except where noted.

namespace
{
// Compares native handles across JUCE's open peers, so the host need not give out its peer. The
// pointer belongs to JUCE and lasts only as long as the window.
juce::ComponentPeer* peerOf (TolvenWindowHost& host)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer->getNativeHandle() == host.nativeHandle())
            return peer;

    return nullptr;
}

// Thirty milliseconds is a wait, not proof that the server has answered; checks that may take
// longer poll with runMessageLoopUntil.
void flushDisplay()
{
    // JUCE sends its requests when its event loop turns.
    test::runMessageLoopFor (30);
}

struct Kind
{
    const char* name;
    bool keepOnTop;
};

const Kind bothKinds[] = {{"plain", false}, {"keepOnTop", true}};

class WindowHostKind : public ::testing::TestWithParam<Kind>
{
};

// GoogleTest appends this to the test's name, so it must be unique within the suite and made of
// letters, digits or underscores, as in OpensHiddenWithItsKind/keepOnTop.
std::string kindName (const ::testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

/** Records what a host tells its owner. */
struct Heard
{
    // Events in order of arrival, each as one line, so a test compares the whole sequence at once:
    // a right press at 60,70 becomes "mouse 1 60,70 secondary".
    juce::StringArray calls;
    std::vector<bool> shown;

    // The recording lambdas hold this object's address, so a Heard must stay in place while a host
    // can still call them. The tests declare it before the host, which is then destroyed first.
    TolvenWindowHost::Callbacks callbacks()
    {
        TolvenWindowHost::Callbacks c;
        c.onMouse = [this] (TolvenMouse kind, float x, float y, bool secondary)
        {
            calls.add ("mouse " + juce::String ((int)kind) + " " + juce::String (juce::roundToInt (x)) + "," +
                       juce::String (juce::roundToInt (y)) + (secondary ? " secondary" : ""));
        };
        // The top five pixels are where the owner drags the window: y 2 is among them, y 5 is not.
        c.isDragArea = [] (float, float y) { return y < 5.0f; };
        c.onClose = [this] { calls.add ("close"); };
        c.onShownChanged = [this] (bool s) { shown.push_back (s); };
        c.onWheel = [this] (float pixels) { calls.add ("wheel " + juce::String (juce::roundToInt (pixels))); };
        c.onClickOutside = [this] { calls.add ("outside"); };
        c.onEscape = [this] { calls.add ("escape"); };
        c.onKey = [this] (TolvenKey key, bool)
        {
            calls.add ("key " + juce::String ((int)key));
            return true;
        };
        return c;
    }
};
} // namespace

TEST_P (WindowHostKind, OpensHiddenWithItsKind)
{
    const auto kind = GetParam();
    auto host = makeWinTolvenWindowHost (360, 500, kind.keepOnTop, {});
    ASSERT_NE (host, nullptr);
    ASSERT_NE (host->nativeHandle(), nullptr);

    const auto state = host->state();
    EXPECT_FALSE (state.visible);
    EXPECT_FALSE (host->isVisible());
    EXPECT_FALSE (host->isShown());
    // One flag decides all four properties: a keep-on-top window floats and does not activate,
    // while a plain one takes keyboard and focus.
    EXPECT_EQ (state.nonActivating, kind.keepOnTop);
    EXPECT_EQ (state.floating, kind.keepOnTop);
    EXPECT_EQ (state.takesKeyboard, !kind.keepOnTop);
    EXPECT_EQ (state.takesFocus, !kind.keepOnTop);
    EXPECT_DOUBLE_EQ (state.width, 360.0);
    EXPECT_DOUBLE_EQ (state.height, 500.0);

    host->show (false);
    // isShown is not asserted here, because it also depends on whether another window covers this
    // one.
    EXPECT_TRUE (host->isVisible());
    EXPECT_TRUE (host->state().visible);
    host->hide();
    EXPECT_FALSE (host->isVisible());
    EXPECT_FALSE (host->isShown());
}

TEST_P (WindowHostKind, ResizingKeepsTheTopLeft)
{
    auto host = makeWinTolvenWindowHost (360, 500, GetParam().keepOnTop, {});
    ASSERT_NE (host, nullptr);
    const auto before = host->state();

    // The sizes of the self-check: full size, then minified at 70 %.
    host->moveTo (200, 160);
    // Covers growing, shrinking and going back to the first size; 252 is 70 % of the opening width
    // of 360.
    const struct
    {
        double width, height;
    } sizes[] = {{576, 800}, {252, 39}, {360, 500}};

    for (const auto& size : sizes)
    {
        host->setSize (size.width, size.height);
        // The window is hidden and the loop has not turned since setSize, so position and state
        // must answer with the new values at once.
        double x = 0, y = 0;
        host->position (x, y);
        EXPECT_DOUBLE_EQ (x, 200.0) << size.width;
        EXPECT_DOUBLE_EQ (y, 160.0) << size.width;

        const auto state = host->state();
        EXPECT_DOUBLE_EQ (state.width, size.width);
        EXPECT_DOUBLE_EQ (state.height, size.height);
        EXPECT_FALSE (state.visible);
        EXPECT_EQ (state.nonActivating, before.nonActivating);
        EXPECT_EQ (state.takesKeyboard, before.takesKeyboard);
        EXPECT_EQ (state.takesFocus, before.takesFocus);
    }

    // And the real window on the display agrees, shown.
    host->show (false);
    host->setSize (252, 39);
    flushDisplay();
    // On X11 the native handle is the window's id held in a pointer, hence the casts. Asking the
    // server catches a host whose own figures are right but whose requests had no effect.
    EXPECT_EQ (X11Display::topLevelFrame ((unsigned long)(juce::pointer_sized_uint)host->nativeHandle()),
               juce::Rectangle<int> (200, 160, 252, 39));
}

INSTANTIATE_TEST_SUITE_P (Kinds, WindowHostKind, ::testing::ValuesIn (bothKinds), kindName);

TEST (WindowHost, PlaceAtAndCentreUseTheScreen)
{
    auto host = makeWinTolvenWindowHost (300, 200, true, {});
    ASSERT_NE (host, nullptr);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // The window fits here, so the requested corner is used as it stands and the third argument,
    // the y for opening upwards, plays no part.
    EXPECT_TRUE (host->placeAt (area.getX() + 100, area.getY() + 100, area.getY() + 80));
    double x = 0, y = 0;
    host->position (x, y);
    EXPECT_EQ (juce::Point<double> (x, y), juce::Point<double> (area.getX() + 100, area.getY() + 100));

    // Both directions overflow. Ten pixels from the right edge, a width of 300 is pulled in to
    // right - 300. Fifty from the bottom, a height of 200 does not fit, so the bottom edge goes to
    // bottom - 60 and the top to bottom - 260.
    EXPECT_FALSE (host->placeAt (area.getRight() - 10, area.getBottom() - 50, area.getBottom() - 60));
    host->position (x, y);
    EXPECT_EQ (juce::Point<double> (x, y), juce::Point<double> (area.getRight() - 300, area.getBottom() - 260))
        << "pulled in from the right, its bottom edge at y above";

    // The area is in whole pixels, so an odd remainder is rounded down: 981 free pixels would put
    // 490 on the left.
    host->centre();
    host->position (x, y);
    EXPECT_EQ (juce::Point<double> (x, y), juce::Point<double> (area.getX() + (area.getWidth() - 300) / 2,
                                                                area.getY() + (area.getHeight() - 200) / 2));
}

namespace
{
/** The menu window JUCE opened last, found among the desktop's windows. */
juce::Component* openMenuWindow (const juce::Array<juce::Component*>& before)
{
    auto& desktop = juce::Desktop::getInstance();

    // Later entries lie further in front, so the search runs from the end. Null means that no new
    // visible window appeared.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); !before.contains (c) && c->isVisible())
            return c;

    return nullptr;
}

// Must be taken before showMenu, or the menu itself would be listed and openMenuWindow would pass
// it over. The pointers are compared, not followed, so they need not stay valid.
juce::Array<juce::Component*> desktopWindows()
{
    juce::Array<juce::Component*> all;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        all.add (desktop.getComponent (i));

    return all;
}

TolvenMenuItem row (std::string text, int id)
{
    TolvenMenuItem item;
    item.text = std::move (text);
    item.id = id;
    return item;
}

// What happens between opening the menu and its answer. Only chosen may deliver an id; the other
// four must deliver nothing.
enum class MenuEnd
{
    chosen,
    windowHidden,
    windowHiddenAndShownAgain,
    windowDestroyed,
    dismissed
};

class WindowHostMenu : public ::testing::TestWithParam<MenuEnd>
{
};
} // namespace

TEST_P (WindowHostMenu, ChoiceArrivesLaterAndOnlyWhileTheWindowIsOpen)
{
    const auto end = GetParam();
    auto host = makeWinTolvenWindowHost (300, 200, false, {});
    ASSERT_NE (host, nullptr);
    host->moveTo (150, 150);
    host->show (false);

    std::vector<int> chosen;
    const auto before = desktopWindows();
    host->showMenu ({row ("Not this one", 0), row ("Monitor & record", 7), row ("Quit", 5)}, 20, 30,
                    [&] (int id) { chosen.push_back (id); });

    auto* menu = openMenuWindow (before);
    ASSERT_NE (menu, nullptr);
    // Turns null when the component is deleted, so a menu that goes with its host leaves no
    // dangling pointer here.
    const juce::Component::SafePointer<juce::Component> menuLeft (menu);

    if (end == MenuEnd::windowHidden || end == MenuEnd::windowHiddenAndShownAgain)
        host->hide();
    // Opened again, the window shows something else: the old menu's choice is not for it.
    if (end == MenuEnd::windowHiddenAndShownAgain)
        host->show (false);
    if (end == MenuEnd::windowDestroyed)
        host.reset();

    // Hiding or destroying the host may already have deleted the menu. If it is still there,
    // Return is pressed even so, to show that a leftover menu's choice is dropped.
    if (menuLeft != nullptr)
    {
        // The first row can't be chosen, so the menu opens with id 7 marked for Return.
        if (end == MenuEnd::dismissed)
            menuLeft->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        else
            menuLeft->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    EXPECT_TRUE (chosen.empty()) << "never inside the menu's own handling";
    // The choice is delivered from the event loop, not from keyPressed. The wait also gives an
    // unwanted late call time to turn up in the cases that expect none.
    test::runMessageLoopFor (200);

    EXPECT_EQ (chosen, end == MenuEnd::chosen ? std::vector<int>{7} : std::vector<int>{});

    if (end == MenuEnd::windowDestroyed)
    {
        // Checked after the loop has turned, because the menu may be deleted a little later than
        // its host.
        EXPECT_EQ (menuLeft, nullptr) << "the menu went with its window";
    }
}

INSTANTIATE_TEST_SUITE_P (Ends, WindowHostMenu,
                          ::testing::Values (MenuEnd::chosen, MenuEnd::windowHidden, MenuEnd::windowHiddenAndShownAgain,
                                             MenuEnd::windowDestroyed, MenuEnd::dismissed));

TEST (WindowHost, KeysOfThePlainWindowReachTheOwnerFirst)
{
    Heard plainHeard, onTopHeard;
    auto plain = makeWinTolvenWindowHost (200, 100, false, plainHeard.callbacks());
    auto onTop = makeWinTolvenWindowHost (200, 100, true, onTopHeard.callbacks());
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (onTop, nullptr);
    plain->show (true);
    onTop->show (true);
    flushDisplay();

    auto* plainPeer = peerOf (*plain);
    auto* onTopPeer = peerOf (*onTop);
    ASSERT_NE (plainPeer, nullptr);
    ASSERT_NE (onTopPeer, nullptr);

    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
    // Keys go straight to the peer, not through the X server. The four stand for the routes told
    // apart below: a letter, Escape, Ctrl+Q and Ctrl+W.
    const auto press = [&] (juce::ComponentPeer* peer)
    {
        peer->handleKeyPress (juce::KeyPress ('h'));
        peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
        peer->handleKeyPress (juce::KeyPress ('q', ctrl, 0));
        peer->handleKeyPress (juce::KeyPress ('w', ctrl, 0));
    };

    // The plain window took the focus when it was shown activated.
    press (plainPeer);
    // A keep-on-top window takes no focus; its keys come while nothing has it.
    juce::Component::unfocusAllComponents();
    // JUCE hands a key to the focused component, whichever peer received it. Were the plain window
    // still focused, these keys would be recorded in plainHeard.
    press (onTopPeer);

    // The letter h arrives as key 12 and Ctrl+Q as key 14, while Escape and Ctrl+W have callbacks
    // of their own. The second list is the first without key 12.
    EXPECT_EQ (plainHeard.calls, juce::StringArray ({"key 12", "escape", "key 14", "close"}));
    EXPECT_EQ (onTopHeard.calls, juce::StringArray ({"escape", "key 14", "close"}))
        << "a keep-on-top window hands on Ctrl+Q but no other key";
}

TEST (WindowHost, MouseOverTheContentReachesTheOwnerInWindowPixels)
{
    Heard heard;
    auto host = makeWinTolvenWindowHost (300, 200, false, heard.callbacks());
    ASSERT_NE (host, nullptr);
    host->moveTo (120, 140);
    host->show (false);

    // The owner's content fills the window; a part of it lies at (30, 40).
    juce::Component content, part;
    content.addAndMakeVisible (part);
    part.setBounds (30, 40, 100, 50);
    ASSERT_TRUE (attachWindowContent (*host, content));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    host->setSize (320, 240);
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 0, 320, 240)) << "the content follows the size";
    flushDisplay();

    auto* peer = peerOf (*host);
    ASSERT_NE (peer, nullptr);

    using juce::ModifierKeys;
    // The buttons are those held once the event has happened: 0 and then the left button at the
    // same point is a move and a press, and going back to 0 is the release.
    const auto send = [peer] (juce::Point<float> at, int buttons)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, ModifierKeys (buttons),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // Over the part, then over the content beside it.
    for (const auto offset : {juce::Point<float> (0, 0), juce::Point<float> (150, 100)})
    {
        // One round is move, left press, drag, release, then move, right press, release. The first
        // offset keeps the points inside the part, which spans 30,40 to 130,90; the second starts
        // at 190,150, outside it.
        send (offset + juce::Point<float> (40, 50), 0);
        send (offset + juce::Point<float> (40, 50), ModifierKeys::leftButtonModifier);
        send (offset + juce::Point<float> (42, 52), ModifierKeys::leftButtonModifier);
        send (offset + juce::Point<float> (42, 52), 0);
        send (offset + juce::Point<float> (60, 70), 0);
        send (offset + juce::Point<float> (60, 70), ModifierKeys::rightButtonModifier);
        send (offset + juce::Point<float> (60, 70), 0);

        juce::MouseWheelDetails wheel{};
        wheel.deltaY = -50.0f / 256.0f;
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, offset + juce::Point<float> (60, 70),
                                juce::Time::currentTimeMillis(), wheel);
    }

    // The halves differ by the offset 150,100 alone, so the component under the pointer changes
    // nothing: 40,50 stays 40,50 although it is 10,10 within the part. A right release is still
    // secondary, though no button is held by then.
    EXPECT_EQ (heard.calls,
               juce::StringArray ({"mouse 0 40,50", "mouse 1 40,50", "mouse 2 42,52", "mouse 3 42,52", "mouse 0 60,70",
                                   "mouse 1 60,70 secondary", "mouse 3 60,70 secondary", "wheel -40", "mouse 0 190,150",
                                   "mouse 1 190,150", "mouse 2 192,152", "mouse 3 192,152", "mouse 0 210,170",
                                   "mouse 1 210,170 secondary", "mouse 3 210,170 secondary", "wheel -40"}))
        << heard.calls.joinIntoString ("; ");

    // A left press where the owner drags the window is no press of the content.
    heard.calls.clear();
    // y 2 lies in the strip that isDragArea claims. The jump from 210,170 is still told as a move,
    // but neither the press nor the release is.
    send ({40, 2}, ModifierKeys::leftButtonModifier);
    send ({40, 2}, 0);
    EXPECT_EQ (heard.calls, juce::StringArray ({"mouse 0 40,2"})) << heard.calls.joinIntoString ("; ");
}

TEST (WindowHost, PressInAnotherWindowIsAClickOutside)
{
    Heard popUpHeard, mainHeard;
    auto popUp = makeWinTolvenWindowHost (200, 100, true, popUpHeard.callbacks());
    auto main = makeWinTolvenWindowHost (300, 200, false, mainHeard.callbacks());
    ASSERT_NE (popUp, nullptr);
    ASSERT_NE (main, nullptr);
    popUp->moveTo (600, 100);
    main->moveTo (100, 100);
    popUp->show (false);
    main->show (false);
    flushDisplay();

    using juce::ModifierKeys;
    const auto press = [] (juce::ComponentPeer* peer, juce::Point<float> at)
    {
        for (int buttons : {(int)ModifierKeys::leftButtonModifier, 0})
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, ModifierKeys (buttons),
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                    juce::Time::currentTimeMillis());
    };

    const auto heardOutside = [] (const Heard& heard) { return heard.calls.contains ("outside"); };

    press (peerOf (*popUp), {50, 50});
    EXPECT_FALSE (heardOutside (mainHeard)) << "it comes a little later";
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return heardOutside (mainHeard); }, 2000));
    EXPECT_FALSE (heardOutside (popUpHeard)) << "a press inside is no click outside";

    mainHeard.calls.clear();
    press (peerOf (*main), {50, 50});
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return heardOutside (popUpHeard); }, 2000));
    // More loop time lets a second notice of the same press arrive before they are counted.
    test::runMessageLoopFor (60);
    // removeString takes out each entry equal to "outside", so the difference in size is how often
    // it was heard.
    auto others = popUpHeard.calls;
    others.removeString ("outside");
    EXPECT_EQ (popUpHeard.calls.size() - others.size(), 1) << "once";
    EXPECT_FALSE (heardOutside (mainHeard));

    popUp->hide();
    popUpHeard.calls.clear();
    press (peerOf (*main), {60, 60});
    test::runMessageLoopFor (60);
    EXPECT_FALSE (heardOutside (popUpHeard)) << "a hidden window hears of no clicks";
}

TEST (WindowHost, CoveredWindowIsNotShown)
{
    Heard heard;
    auto below = makeWinTolvenWindowHost (100, 60, false, heard.callbacks());
    auto above = makeWinTolvenWindowHost (140, 100, false, {});
    ASSERT_NE (below, nullptr);
    ASSERT_NE (above, nullptr);
    // In a corner that other tests' windows hardly reach.
    below->moveTo (1170, 950);
    // This window spans 1150,930 to 1290,1030 and the lower one 1170,950 to 1270,1010, so it
    // covers the other with 20 pixels to spare on each side.
    above->moveTo (1150, 930);

    below->show (false);
    ASSERT_FALSE (heard.shown.empty()) << "show tells the owner at once";
    // Compared with isShown rather than with true, since another test's window could lie on top.
    EXPECT_EQ (heard.shown.back(), below->isShown());

    above->show (false);
    flushDisplay();
    EXPECT_FALSE (below->isShown());
    // The screen watch or the quarter-second check tells the owner without being asked.
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return !heard.shown.back(); }, 2000));

    above->moveTo (900, 700);
    flushDisplay();
    EXPECT_TRUE (below->isShown()) << "uncovered again (unless another test's window lies there)";
    below->hide();
    EXPECT_FALSE (heard.shown.back());
    EXPECT_FALSE (below->isShown());
}

// Xlib's names last: its macros would clash with the cases above.
#include <X11/Xlib.h>

namespace
{
/** Content that counts the presses and releases it is given. */
struct PressCount : juce::Component
{
    // Exact counts, so a click delivered twice fails the test just as a lost one does.
    int downs = 0, ups = 0;
    void mouseDown (const juce::MouseEvent&) override { ++downs; }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
};
} // namespace

// A press that reaches JUCE's connection while the message thread asks the server something (the
// pointer's place, as JUCE and the host do many times a second) is read off the socket with the
// reply into Xlib's queue, where JUCE, which waits on the socket, does not look. The shown host
// hands it on: the click is not left waiting for the next event.
TEST (WindowHost, APressReadWithAReplyIsHandedOnWithoutAnotherEvent)
{
    auto host = makeWinTolvenWindowHost (200, 120, false, {});
    ASSERT_NE (host, nullptr);
    PressCount content;
    ASSERT_TRUE (attachWindowContent (*host, content));
    host->moveTo (60, 60);
    host->show (false);
    flushDisplay();
    // Opening the window brings events of its own. They are let through first, so that none of
    // them carries along the click sent below.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return content.isShowing(); }, 2000));
    test::runMessageLoopFor (100);

    // The press and its release as another client sends them, straight to the window.
    auto* sender = XOpenDisplay (nullptr);
    ASSERT_NE (sender, nullptr);
    const auto window = (::Window) (juce::pointer_sized_uint)host->nativeHandle();
    for (const int type : {ButtonPress, ButtonRelease})
    {
        XEvent event{};
        event.xbutton.type = type;
        event.xbutton.display = sender;
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow (sender);
        // The window stands at 60,60, so the point 50,40 inside it is 110,100 on the root window;
        // the two pairs have to agree.
        event.xbutton.x = 50;
        event.xbutton.y = 40;
        event.xbutton.x_root = 110;
        event.xbutton.y_root = 100;
        event.xbutton.button = Button1;
        // X reports the buttons as they were just before the event: none for the press, the first
        // one for the release.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        event.xbutton.time = CurrentTime;
        // Without propagation the event goes just to clients that selected this mask on the window
        // itself.
        XSendEvent (sender, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    // Once the server has them, a request of the message thread on JUCE's connection reads
    // them off its socket with the reply, before the loop turns.
    XSync (sender, False);
    XCloseDisplay (sender);
    // Sleeping does not turn the loop; it gives the events time to reach JUCE's socket unread.
    juce::Thread::sleep (50);
    // The position itself is not wanted, only the round trip to the server that fetches it.
    juce::Desktop::getMousePosition();
    EXPECT_EQ (content.downs, 0) << "the press is still waiting";

    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return content.downs == 1 && content.ups == 1; }, 2000))
        << content.downs << " presses, " << content.ups << " releases";
    host->hide();
}

/*
 * Checks the rules of a host window with made-up screens, keys and pointer positions, so no real
 * window has to be shown. The geometry and key tests are mostly tables of cases run through one
 * function. The mouse tests send a series of inputs to one handler, whose state carries over from
 * input to input, and compare what the owner heard and where the window was put. The menu tests
 * flatten a filled menu into rows and compare those. Callbacks are recorded as text in which enum
 * values appear as numbers, so the expected strings depend on the order of the enumerators.
 */
#include "app/platform/HostMouseHandler.h"
#include "app/platform/NativeMenu.h"
#include "app/platform/WindowHostGeometry.h"
#include "app/platform/WindowHostKeys.h"

#include <gtest/gtest.h>

using namespace quorlin::platform;
using Rect = juce::Rectangle<int>;
using Point = juce::Point<int>;

namespace
{
// The right and bottom edges used below are 1280 and 1024 here, and 3200 and 1080 on the second
// screen.
const Rect screen{0, 0, 1280, 1024};
// A second screen to the right, with a panel along its top.
const Rect secondScreen{1280, 30, 1920, 1050};
} // namespace

TEST (WindowHostGeometry, DeviceIndependentPixelsRoundHalvesAwayFromZero)
{
    struct Case
    {
        double value, scale;
        int expected;
    };

    // The product is rounded, not the value: 100.3 * 1.25 = 125.375 gives 125, and 39.2 * 1.75 =
    // 68.6 gives 69. A scale of 0 counts as 1, otherwise every position would collapse to 0.
    const Case cases[] = {
        {10.5, 1.0, 11}, {-10.5, 1.0, -11}, {10.49, 1.0, 10}, {252.0, 1.5, 378}, {100.3, 1.25, 125},
        {0.5, 1.0, 1},   {-0.5, 1.0, -1},   {39.2, 1.75, 69}, {80.0, 0.0, 80}, // no scale read: one
    };

    for (const auto& c : cases)
        EXPECT_EQ (WindowHostGeometry::toScreen (c.value, c.scale), c.expected) << c.value << " at " << c.scale;
}

TEST (WindowHostGeometry, DraggedWindowStaysInsideTheWorkArea)
{
    struct Case
    {
        const char* what;
        Point topLeft, size;
        Rect workArea;
        Point expected;
    };

    // The largest allowed position is the far edge less the size: 1280 - 360 = 920 and 1024 - 500
    // = 524, or 3200 - 360 = 2840 on the second screen. When the window is larger than the area
    // that limit falls before the near edge (1024 - 1200 = -176), and the near edge wins, so the
    // top-left corner stays in view.
    const Case cases[] = {
        {"inside", {100, 100}, {360, 500}, screen, {100, 100}},
        {"past the right edge", {1000, 100}, {360, 500}, screen, {920, 100}},
        {"past the bottom", {100, 700}, {360, 500}, screen, {100, 524}},
        {"past the left and top", {-50, -20}, {360, 500}, screen, {0, 0}},
        {"past the bottom-right corner", {5000, 5000}, {360, 500}, screen, {920, 524}},
        {"taller than the work area sticks to the top", {100, 50}, {360, 1200}, screen, {100, 0}},
        {"wider than the work area sticks to the left", {500, 10}, {1400, 200}, screen, {0, 10}},
        {"under the panel of the second screen", {1500, 10}, {360, 500}, secondScreen, {1500, 30}},
        {"past the right of the second screen", {3100, 400}, {360, 500}, secondScreen, {2840, 400}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (WindowHostGeometry::keepInside (c.topLeft, c.size, c.workArea), c.expected) << c.what;
}

TEST (WindowHostGeometry, PopUpGoesBelowUnlessItWouldPassTheBottom)
{
    struct Case
    {
        const char* what;
        int x, yBelow, yAbove;
        Point size;
        Point expected;
        bool below;
    };

    // A pop-up may end on the bottom edge but not pass it: 824 + 200 = 1024 stays below, while 825
    // + 200 = 1025 goes above, at yAbove less the height, 800 - 200 = 600. Only x is clamped, to
    // at most 1280 - 300 = 980 and at least the left edge. A pop-up moved above may therefore
    // start off the screen, at 100 - 200 = -100.
    const Case cases[] = {
        {"fits below", 100, 500, 480, {300, 200}, {100, 500}, true},
        {"ends exactly at the bottom", 100, 824, 800, {300, 200}, {100, 824}, true},
        {"one pixel too low goes above", 100, 825, 800, {300, 200}, {100, 600}, false},
        {"near the bottom: its bottom edge at y above", 100, 900, 880, {300, 200}, {100, 680}, false},
        {"too far right is pulled in", 1200, 100, 80, {300, 200}, {980, 100}, true},
        {"left of the screen is pushed in", -40, 100, 80, {300, 200}, {0, 100}, true},
        {"wider than the screen keeps the left edge", 500, 100, 80, {1400, 200}, {0, 100}, true},
        {"the top above is not clamped", 100, 1000, 100, {300, 200}, {100, -100}, false},
        {"on the second screen", 1300, 1000, 990, {300, 200}, {1300, 790}, false},
    };

    for (const auto& c : cases)
    {
        // The case's x picks the screen. At 1300 the bottom is 1080, so 1000 + 200 doesn't fit and
        // the top becomes 990 - 200 = 790.
        const auto placed = WindowHostGeometry::placeBelowOrAbove (c.x, c.yBelow, c.yAbove, c.size,
                                                                   c.x >= 1280 ? secondScreen : screen);
        EXPECT_EQ (placed.topLeft, c.expected) << c.what;
        EXPECT_EQ (placed.below, c.below) << c.what;
    }
}

TEST (WindowHostGeometry, CentringRoundsHalvesTowardZero)
{
    // Half the space left over is 919 / 2 = 459.5 and 523 / 2 = 261.5, and both lose their
    // fraction.
    EXPECT_EQ (WindowHostGeometry::centreIn (screen, {361, 501}), Point (459, 261));
    EXPECT_EQ (WindowHostGeometry::centreIn (secondScreen, {360, 500}), Point (1280 + 780, 30 + 275));
    // A window wider than the screen tells rounding toward zero from rounding down: (1280 - 1401)
    // / 2 = -60.5 gives -60, not -61.
    EXPECT_EQ (WindowHostGeometry::centreIn (screen, {1401, 200}), Point (-60, 412));
}

TEST (WindowHostGeometry, CoveredOnlyWhenNothingOfTheWindowIsLeft)
{
    // Covers x and y from 100 up to, but not including, 300, so a rectangle that starts at 300
    // only touches it.
    const Rect window{100, 100, 200, 200};

    struct Case
    {
        const char* what;
        std::vector<Rect> above;
        bool covered;
    };

    // The windows above count together, in whatever order they come: no single quarter covers the
    // window, but the four do. In the gap case the left part ends before x = 199 and the right one
    // starts at 200, so one column stays visible and the window is not covered.
    const Case cases[] = {
        {"nothing above", {}, false},
        {"one larger window", {{50, 50, 400, 400}}, true},
        {"exactly its size", {window}, true},
        {"two halves", {{100, 100, 100, 200}, {200, 100, 100, 200}}, true},
        {"half only", {{100, 100, 100, 200}}, false},
        {"four quarters out of order",
         {{200, 200, 100, 100}, {100, 100, 100, 100}, {200, 100, 100, 100}, {100, 200, 100, 100}},
         true},
        {"a one-pixel gap", {{100, 100, 99, 200}, {200, 100, 100, 200}}, false},
        {"touching edges only", {{300, 100, 100, 200}, {0, 0, 100, 100}}, false},
        {"far away windows", {{900, 900, 50, 50}}, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (WindowHostGeometry::isCovered (window, c.above), c.covered) << c.what;

    // Nothing of an empty window could be left over, so a plain "is anything left" check would
    // call it covered.
    EXPECT_FALSE (WindowHostGeometry::isCovered ({}, {screen})) << "an empty window is never covered";
}

TEST (WindowHostGeometry, WheelNotchIsFortyPixels)
{
    // The conversion is linear and keeps the sign, so part of a notch, as fine-grained wheels send
    // it, scrolls in proportion: 60 / 120 * 40 = 20.
    EXPECT_FLOAT_EQ (WindowHostGeometry::wheelPixels (120), 40.0f);
    EXPECT_FLOAT_EQ (WindowHostGeometry::wheelPixels (-240), -80.0f);
    EXPECT_FLOAT_EQ (WindowHostGeometry::wheelPixels (60), 20.0f);
}

//==============================================================================
TEST (WindowHostKeys, KeyMap)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const ModifierKeys none, shift (ModifierKeys::shiftModifier), ctrl (ModifierKeys::ctrlModifier),
        alt (ModifierKeys::altModifier);

    struct Case
    {
        int code;
        ModifierKeys modifiers;
        TolvenKey expected;
    };

    // Letters match in either case, because Shift changes the key code from 'h' to 'H'. Ctrl or
    // Alt turns H into other, and Alt does the same to M, so that shortcuts are not mistaken for
    // the plain letter. Shift+Tab is still tab; the direction is left to the separate shift flag
    // of onKey.
    const Case cases[] = {
        {KeyPress::tabKey, none, TolvenKey::tab},
        {KeyPress::tabKey, shift, TolvenKey::tab},
        {KeyPress::returnKey, none, TolvenKey::returnKey},
        {KeyPress::spaceKey, none, TolvenKey::space},
        {KeyPress::escapeKey, none, TolvenKey::escape},
        {KeyPress::leftKey, none, TolvenKey::left},
        {KeyPress::rightKey, none, TolvenKey::right},
        {KeyPress::upKey, none, TolvenKey::up},
        {KeyPress::downKey, none, TolvenKey::down},
        {KeyPress::homeKey, none, TolvenKey::home},
        {KeyPress::endKey, none, TolvenKey::end},
        {KeyPress::F10Key, none, TolvenKey::f10},
        {WindowHostKeys::contextMenuKeyCode, none, TolvenKey::contextMenu},
        {'h', none, TolvenKey::h},
        {'H', shift, TolvenKey::h},
        {'h', ctrl, TolvenKey::other},
        {'H', alt, TolvenKey::other},
        {'m', none, TolvenKey::m},
        {'M', shift, TolvenKey::m},
        {'m', alt, TolvenKey::other},
        {'a', none, TolvenKey::other},
        {KeyPress::F9Key, none, TolvenKey::other},
        {KeyPress::pageUpKey, none, TolvenKey::other},
        {KeyPress::backspaceKey, none, TolvenKey::other},
    };

    // The text character is passed as 0, so the result has to come from the key code and the
    // modifiers alone.
    for (const auto& c : cases)
        EXPECT_EQ (WindowHostKeys::keyFor (KeyPress (c.code, c.modifiers, 0)), c.expected)
            << "key code " << c.code << " modifiers " << c.modifiers.getRawFlags();
}

namespace
{
/** Callbacks that write down what they were called with. */
struct KeyRecorder
{
    juce::StringArray calls;
    // What onKey returns, which is whether the owner used the key.
    bool keyAnswer = true;

    // Sets just the callbacks asked for and leaves the others empty, as an owner without that
    // handler would. The lambdas hold this recorder's address, so it must outlive the callbacks.
    TolvenWindowHost::Callbacks callbacks (bool close, bool escape, bool key)
    {
        TolvenWindowHost::Callbacks c;
        if (close)
            c.onClose = [this] { calls.add ("close"); };
        if (escape)
            c.onEscape = [this] { calls.add ("escape"); };
        if (key)
            c.onKey = [this] (TolvenKey k, bool shift)
            {
                // Writes the enumerator's number. The cases below rely on tab being 0, escape 3,
                // other 11, h 12 and the quit key 14; a TolvenKey inserted before one of these
                // changes the expected strings.
                calls.add ("key " + juce::String ((int)k) + (shift ? " shift" : ""));
                return keyAnswer;
            };
        return c;
    }
};
} // namespace

TEST (WindowHostKeys, WhatAKeyDoesInAHostWindow)
{
    using juce::KeyPress;
    using juce::ModifierKeys;
    const ModifierKeys none, shift (ModifierKeys::shiftModifier), ctrl (ModifierKeys::ctrlModifier),
        ctrlShift (ModifierKeys::ctrlModifier | ModifierKeys::shiftModifier);

    struct Case
    {
        const char* what;
        KeyPress key;
        // The first flag is the window's own setting, the next three say which callbacks exist,
        // and the last is the answer onKey gives if it is called.
        bool keepOnTop, close, escape, onKey, keyAnswer;
        const char* calls;
        bool taken;
    };

    // Ctrl+W, Ctrl+Q and Escape work in a keep-on-top window too, while other keys are not handed
    // on from it. Ctrl+W and Escape fall back to onKey when their own callback is missing. Ctrl+Q
    // counts as taken even if onKey answers false, but not when there is no onKey; the result for
    // other keys is onKey's answer.
    const Case cases[] = {
        {"Ctrl+W closes", KeyPress ('w', ctrl, 0), false, true, true, true, true, "close", true},
        {"Ctrl+W closes a keep-on-top window", KeyPress ('w', ctrl, 0), true, true, false, false, true, "close", true},
        {"Ctrl+W without onClose is a key", KeyPress ('w', ctrl, 0), false, false, false, true, false, "key 11", false},
        {"Ctrl+Q quits whatever onKey answers", KeyPress ('q', ctrl, 0), false, true, true, true, false, "key 14",
         true},
        {"Ctrl+Shift+Q passes shift", KeyPress ('Q', ctrlShift, 0), false, false, false, true, false, "key 14 shift",
         true},
        {"Ctrl+Q reaches a keep-on-top window", KeyPress ('q', ctrl, 0), true, false, false, true, false, "key 14",
         true},
        {"Ctrl+Q without onKey is not taken", KeyPress ('q', ctrl, 0), false, true, true, false, true, "", false},
        {"Escape to onEscape", KeyPress (KeyPress::escapeKey), false, false, true, true, true, "escape", true},
        {"Escape to onEscape in a keep-on-top window", KeyPress (KeyPress::escapeKey), true, false, true, true, true,
         "escape", true},
        {"Escape without onEscape is a key", KeyPress (KeyPress::escapeKey), false, false, false, true, true, "key 3",
         true},
        {"H taken by the owner", KeyPress ('h'), false, false, false, true, true, "key 12", true},
        {"Shift+Tab left to the content", KeyPress (KeyPress::tabKey, shift, 0), false, false, false, true, false,
         "key 0 shift", false},
        {"a keep-on-top window hands on no key", KeyPress (KeyPress::leftKey), true, true, true, true, true, "", false},
        {"no callbacks", KeyPress ('h'), false, false, false, false, true, "", false},
        {"Ctrl+H is another key", KeyPress ('h', ctrl, 0), false, true, true, true, true, "key 11", true},
        {"plain keys are not taken without Ctrl", KeyPress ('w', none, 0), false, true, true, true, false, "key 11",
         false},
    };

    for (const auto& c : cases)
    {
        // A new recorder for each case keeps the calls of one case out of the next.
        KeyRecorder recorder;
        recorder.keyAnswer = c.keyAnswer;
        const auto callbacks = recorder.callbacks (c.close, c.escape, c.onKey);
        EXPECT_EQ (WindowHostKeys::handle (callbacks, c.keepOnTop, c.key), c.taken) << c.what;
        EXPECT_EQ (recorder.calls.joinIntoString (", "), c.calls) << c.what;
    }
}

//==============================================================================
namespace
{
// Whole values are written without decimals, so the expected strings can say "25" whatever way
// JUCE prints a float.
juce::String number (float value)
{
    return value == std::floor (value) ? juce::String ((int)value) : juce::String (value);
}

/** A window of 360 by 500 at (100, 100) on the first screen, and what its owner heard. */
class HostMouseHandlerTest : public ::testing::Test
{
protected:
    // Kept for the whole test, since a press, a drag and the pointer being inside last from one
    // input to the next.
    HostMouseHandler handler;
    juce::StringArray heard;
    // Stays at (-1, -1) until moveTo is called, which lets a test tell that the window was never
    // moved.
    Point placedAt{-1, -1};
    bool dragArea = true;
    double scale = 1.0;
    Rect bounds{100, 100, 360, 500};

    TolvenWindowHost::Callbacks callbacks()
    {
        TolvenWindowHost::Callbacks c;
        c.onMouse = [this] (TolvenMouse kind, float x, float y, bool secondary) {
            heard.add (juce::String ((int)kind) + " " + number (x) + "," + number (y) +
                       (secondary ? " secondary" : ""));
        };
        // The top 40 pixels act as a title bar. The y compared here is in the owner's pixels,
        // after the offset and scale are taken off.
        c.isDragArea = [this] (float, float y) { return dragArea && y < 40.0f; };
        c.onWheel = [this] (float pixels) { heard.add ("wheel " + number (pixels)); };
        return c;
    }

    // Built anew for each input from the fixture's fields, so a changed scale or bounds applies
    // from the next send on.
    HostMouseHandler::Window window()
    {
        HostMouseHandler::Window w;
        w.bounds = bounds;
        w.scale = scale;
        w.workAreaNear = [] (Point p) { return p.x >= 1280 ? secondScreen : screen; };
        // Writes the position back into bounds, as a real window would move, so the next input is
        // measured from the new place.
        w.moveTo = [this] (Point p)
        {
            placedAt = p;
            bounds.setPosition (p);
        };
        return w;
    }

    bool send (HostMouseHandler::Input input, Point at, bool ctrl = false, int wheel = 0)
    {
        return handler.handle ({input, at, ctrl, wheel}, callbacks(), window());
    }
};

using Input = HostMouseHandler::Input;
} // namespace

TEST_F (HostMouseHandlerTest, PressesMovesAndReleasesReachTheOwnerInWindowPixels)
{
    // Owner pixels are the distance from the window's corner divided by the scale: (150 - 100) / 2
    // = 25 and (300 - 100) / 2 = 100. The leading numbers are the kinds of event: 0 a move, 1 a
    // press, 2 a move with the button held, 3 a release. A right press and a left press with Ctrl
    // are both reported as secondary.
    scale = 2.0;
    EXPECT_TRUE (send (Input::move, {150, 300}));
    EXPECT_TRUE (send (Input::leftDown, {150, 300}));
    EXPECT_TRUE (send (Input::move, {160, 310}));
    EXPECT_TRUE (send (Input::leftUp, {160, 310}));
    EXPECT_TRUE (send (Input::rightDown, {120, 200}));
    EXPECT_TRUE (send (Input::rightUp, {120, 200}));
    EXPECT_TRUE (send (Input::leftDown, {120, 200}, true));
    EXPECT_TRUE (send (Input::leftUp, {120, 200}, true));

    EXPECT_EQ (heard, juce::StringArray ({"0 25,100", "1 25,100", "2 30,105", "3 30,105", "1 10,50 secondary",
                                          "3 10,50 secondary", "1 10,50 secondary", "3 10,50 secondary"}));
}

TEST_F (HostMouseHandlerTest, MiddleButtonIsLeftAloneAndTheWheelScrollsFortyPixelsANotch)
{
    // False tells the caller that the event was not used.
    EXPECT_FALSE (send (Input::middleDown, {150, 300}));
    EXPECT_FALSE (send (Input::middleUp, {150, 300}));
    EXPECT_TRUE (send (Input::wheel, {150, 300}, false, -120));
    EXPECT_TRUE (send (Input::wheel, {150, 300}, false, 240));
    EXPECT_EQ (heard, juce::StringArray ({"wheel -40", "wheel 80"}));
}

TEST_F (HostMouseHandlerTest, LeftPressOnTheDragAreaMovesTheWindowAndStaysOnTheScreen)
{
    // Grabbed 10 pixels in from the top-left corner.
    EXPECT_TRUE (send (Input::leftDown, {110, 110}));
    EXPECT_TRUE (handler.isMovingWindow());

    // The grab offset is kept throughout the drag: 210 - 10 = 200 and 160 - 10 = 150.
    EXPECT_TRUE (send (Input::move, {210, 160}));
    EXPECT_EQ (placedAt, Point (200, 150));

    // Without the clamp the corner would be at (1265, 990). The pointer's x is still below 1280,
    // so the first screen's work area applies.
    EXPECT_TRUE (send (Input::move, {1275, 1000}));
    EXPECT_EQ (placedAt, Point (1280 - 360, 1024 - 500)) << "pulled back from the right and the bottom";

    EXPECT_TRUE (send (Input::move, {0, 0}));
    EXPECT_EQ (placedAt, Point (0, 0)) << "pushed in from the left and the top";

    EXPECT_TRUE (send (Input::rightDown, {5, 5})) << "other buttons are swallowed while dragging";
    EXPECT_TRUE (send (Input::leftUp, {5, 5}));
    EXPECT_FALSE (handler.isMovingWindow());
    EXPECT_TRUE (heard.isEmpty()) << "nothing of the drag reaches the owner: " << heard.joinIntoString ("; ");

    // A window taller than its screen keeps its top on the screen.
    bounds = {1300, 100, 360, 1200};
    // The grab offset is again (10, 10), so the move asks for (1490, 590). The lowest top that
    // fits would be 1080 - 1200 = -120, above the work area, so the top stops at 30, just under
    // the panel.
    EXPECT_TRUE (send (Input::leftDown, {1310, 110}));
    EXPECT_TRUE (send (Input::move, {1500, 600}));
    EXPECT_EQ (placedAt, Point (1490, 30));
}

TEST_F (HostMouseHandlerTest, CtrlOrNoDragAreaMakesALeftPressAPress)
{
    // This is the same point that starts a drag in the test above; Ctrl makes it a secondary press
    // instead.
    EXPECT_TRUE (send (Input::leftDown, {110, 110}, true));
    EXPECT_FALSE (handler.isMovingWindow());
    EXPECT_TRUE (send (Input::leftUp, {110, 110}, true));

    dragArea = false;
    EXPECT_TRUE (send (Input::leftDown, {110, 110}));
    EXPECT_FALSE (handler.isMovingWindow());
    EXPECT_EQ (placedAt, Point (-1, -1));
    EXPECT_EQ (heard, juce::StringArray ({"1 10,10 secondary", "3 10,10 secondary", "1 10,10"}));
}

TEST_F (HostMouseHandlerTest, PointerLeavingReportsOneExitButNotWhilePressed)
{
    // (10, 10) lies outside the window, but an exit is reported only after an earlier move or
    // press inside.
    handler.checkPointerLeft ({10, 10}, callbacks(), window());
    EXPECT_TRUE (heard.isEmpty()) << "no exit before the pointer came in";

    send (Input::move, {150, 150});
    // While the button is down the pointer may go outside without an exit, so the owner can still
    // follow the press to its release.
    send (Input::leftDown, {150, 150}, true);
    handler.checkPointerLeft ({10, 10}, callbacks(), window());
    EXPECT_EQ (heard.size(), 2) << "a held button keeps the pointer in";

    send (Input::leftUp, {10, 10}, true);
    // The first check after the release reports the exit, kind 4, at 10 - 100 = -90. The second
    // adds nothing because the pointer already counts as outside, so four entries remain: move,
    // press, release and exit.
    handler.checkPointerLeft ({10, 10}, callbacks(), window());
    handler.checkPointerLeft ({10, 10}, callbacks(), window());
    EXPECT_EQ (heard[heard.size() - 1], "4 -90,-90");
    EXPECT_EQ (heard.size(), 4);
    EXPECT_FALSE (handler.isMouseInside());
}

//==============================================================================
namespace
{
// The parts of a menu item the tests compare, with a sub-menu reduced to whether there is one.
struct MenuRow
{
    juce::String text;
    int id;
    bool enabled, ticked, separator, subMenu;

    bool operator== (const MenuRow& other) const
    {
        return text == other.text && id == other.id && enabled == other.enabled && ticked == other.ticked &&
               separator == other.separator && subMenu == other.subMenu;
    }
};

// Lets a failed comparison print the rows in readable form; GoogleTest would otherwise show their
// raw bytes.
std::ostream& operator<< (std::ostream& out, const MenuRow& row)
{
    return out << "{" << row.text << ", " << row.id << (row.enabled ? ", enabled" : "")
               << (row.ticked ? ", ticked" : "") << (row.separator ? ", separator" : "")
               << (row.subMenu ? ", sub-menu" : "") << "}";
}

std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;

    // With true the iterator goes into sub-menus as well, so their rows follow the parent's in one
    // flat list.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back (
            {item.text, item.itemID, item.isEnabled, item.isTicked, item.isSeparator, item.subMenu != nullptr});
    }

    return rows;
}

TolvenMenuItem leaf (std::string text, int id, bool enabled = true, bool checked = false)
{
    TolvenMenuItem item;
    item.text = std::move (text);
    item.id = id;
    item.enabled = enabled;
    item.checked = checked;
    return item;
}
} // namespace

TEST (NativeMenu, RowsBecomeMenuItems)
{
    // JUCE reports 0 when a menu is closed without a choice, so a row must not carry 0 as an id of
    // its own. Rows with id 0 or below get this id and are greyed.
    const int none = NativeMenu::unchoosableId;
    // Has a text and an id on purpose: the separator flag must win, and both must be gone from the
    // resulting row.
    TolvenMenuItem separator;
    separator.separator = true;
    separator.text = "ignored";
    separator.id = 4;

    auto sub = leaf ("Presets", 0);
    sub.children = {leaf ("Clean", 21), leaf ("Crunch", 22, true, true)};
    // A row with children only opens its sub-menu, so its id of 30 comes out as 0. Being disabled
    // greys the parent alone; "Old" inside it stays enabled.
    auto greyedSub = leaf ("Recent", 30, false);
    greyedSub.children = {leaf ("Old", 31)};

    auto withExtra = leaf ("Level", 8);
    withExtra.extraText = "-6 dB";

    struct Case
    {
        const char* what;
        std::vector<TolvenMenuItem> items;
        std::vector<MenuRow> rows;
    };

    // Names the encoding explicitly, because juce::String's plain const char* constructor expects
    // ASCII.
    const auto text = [] (const char* utf8) { return juce::String (juce::CharPointer_UTF8 (utf8)); };

    const Case cases[] = {
        {"an ampersand is shown as itself", {leaf ("Save & Quit", 7)}, {{"Save & Quit", 7, true, false, false, false}}},
        {"id 0 can't be chosen",
         {leaf ("Monitoring is off", 0)},
         {{"Monitoring is off", none, false, false, false, false}}},
        {"negative ids can't be chosen", {leaf ("Title", -3)}, {{"Title", none, false, false, false, false}}},
        {"not enabled is greyed", {leaf ("Install", 9, false)}, {{"Install", 9, false, false, false, false}}},
        {"checked is ticked", {leaf ("Keep on top", 12, true, true)}, {{"Keep on top", 12, true, true, false, false}}},
        {"separator keeps no text",
         {leaf ("A", 1), separator, leaf ("B", 2)},
         {{"A", 1, true, false, false, false}, {"", 0, true, false, true, false}, {"B", 2, true, false, false, false}}},
        {"sub-menus, greyed when not enabled",
         {sub, greyedSub},
         {{"Presets", 0, true, false, false, true},
          {"Clean", 21, true, false, false, false},
          {"Crunch", 22, true, true, false, false},
          {"Recent", 0, false, false, false, true},
          {"Old", 31, true, false, false, false}}},
        {"extra text is not shown", {withExtra}, {{"Level", 8, true, false, false, false}}},
        {"UTF-8 texts",
         {leaf ("Gain \xe2\x80\x93 \xc3\xa9t\xc3\xa9", 5)},
         {{text ("Gain \xe2\x80\x93 \xc3\xa9t\xc3\xa9"), 5, true, false, false, false}}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (rowsOf (NativeMenu::fill (c.items)), c.rows) << c.what;
}

TEST (NativeMenu, NoOwnerOrNoRowsShowsNothing)
{
    juce::Component owner;
    int calls = 0;
    // The first call has a row but no owner, the second an owner but no rows, so each condition is
    // tested by itself. The callback must not run either, not even with 0 for "nothing chosen".
    NativeMenu::show ({leaf ("A", 1)}, {10, 10}, nullptr, [&] (int) { ++calls; });
    NativeMenu::show ({}, {10, 10}, &owner, [&] (int) { ++calls; });
    EXPECT_FALSE (NativeMenu::isShowing());
    EXPECT_EQ (calls, 0);
}

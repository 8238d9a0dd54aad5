#include "tests/app/OnScreenDisplay.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XServerClient.h"

#include <gtest/gtest.h>

#include <juce_graphics/juce_graphics.h>

#include <X11/Xlib.h>

#include <functional>

#include <csignal>

using namespace quorlin::tolven;
using test::ChildProgram;
using test::OwnDisplay;

namespace
{
/** The program on the test command's display, looked at from outside with the X tools. */
struct ProgramOnScreen : ::testing::Test
{
    test::TemporaryHome home;
    juce::File program = ChildProgram::builtProgram ("HALVERIN");
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
    }

    static juce::String tool (const juce::StringArray& arguments) { return test::runXTool (arguments); }

    /** The id of the program's mapped main window, or empty once none shows within the time. */
    static juce::String mainWindow (const ChildProgram& halverin, int timeoutMs = 20000)
    {
        return test::findProgramWindow ((int)halverin.processId(), timeoutMs);
    }

    /** "<width>x<height>+<x>+<y>" as xwininfo tells it. */
    static juce::String geometry (const juce::String& id)
    {
        const auto info = tool ({"xwininfo", "-id", id});
        const auto number = [&] (const char* label) { return juce::String (test::windowInfoNumber (info, label)); };
        return number ("Width:") + "x" + number ("Height:") + "+" + number ("Absolute upper-left X:") + "+" +
               number ("Absolute upper-left Y:");
    }

    juce::String log() const { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); }

    /** Points this test's own X tools at another display for its life, then back. */
    struct UsingDisplay
    {
        explicit UsingDisplay (const juce::String& name)
            : previous (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}))
        {
            setenv ("DISPLAY", name.toRawUTF8(), 1);
        }
        ~UsingDisplay() { setenv ("DISPLAY", previous.toRawUTF8(), 1); }
        UsingDisplay (const UsingDisplay&) = delete;
        UsingDisplay& operator= (const UsingDisplay&) = delete;
        const juce::String previous;
    };

    /** The screen once `ready` says so (or the last grab after 10 s). */
    juce::Image grabWhen (const juce::String&, const std::function<bool (const juce::Image&)>& ready) const
    {
        const auto grab = home.home().getChildFile ("grab.png");
        juce::Image screen;
        test::waitUntil (
            [&]
            {
                tool ({"import", "-window", "root", grab.getFullPathName()});
                screen = juce::ImageFileFormat::loadFrom (grab);
                return screen.isValid() && ready (screen);
            },
            10000);
        return screen;
    }

    /** The face's stock colours at the window's top-left: its background, the rule under the
        header, the outline and, as a first start shows the set-up walk, the rule over the walk's
        footer at y 705. Each is a place and the colour it must hold. */
    static std::vector<std::pair<juce::Point<int>, juce::Colour>> stockFace (juce::uint32 background, juce::uint32 rule,
                                                                             juce::uint32 outline)
    {
        std::vector<std::pair<juce::Point<int>, juce::Colour>> places{
            {{200, 400}, juce::Colour (background)}, {{2, 300}, juce::Colour (background)},
            {{200, 49}, juce::Colour (rule)},        {{200, 48}, juce::Colour (background)},
            {{0, 300}, juce::Colour (outline)},      {{403, 500}, juce::Colour (outline)},
            {{200, 759}, juce::Colour (outline)},    {{200, 704}, juce::Colour (background)},
            {{200, 706}, juce::Colour (background)}};
        for (auto x : {2, 200, 401})
            places.push_back ({{x, 705}, juce::Colour (rule)});
        return places;
    }

    /** Whether the whole stock face is painted: the first grabs may hold only part of it. */
    static bool showsStockFace (const juce::Image& screen, juce::Point<int> at, juce::uint32 background,
                                juce::uint32 rule, juce::uint32 outline)
    {
        for (const auto& [place, colour] : stockFace (background, rule, outline))
            if (screen.getPixelAt (at.x + place.x, at.y + place.y) != colour)
                return false;
        return true;
    }

    static void expectStockFace (const juce::Image& screen, juce::Point<int> at, juce::uint32 background,
                                 juce::uint32 rule, juce::uint32 outline)
    {
        for (const auto& [place, colour] : stockFace (background, rule, outline))
            EXPECT_EQ (screen.getPixelAt (at.x + place.x, at.y + place.y), colour) << place.toString();
    }

    /** The window's geometry once it shows this one (the program may place it after the map),
        else the last seen after 10 s. */
    static juce::String geometryOnceAt (const juce::String& id, const juce::String& expected)
    {
        juce::String seen;
        test::waitUntil ([&] { return (seen = geometry (id)) == expected; }, 10000);
        return seen;
    }
};

/** The window settings file as the running program keeps it. */
using WindowSettingsOnScreen = ProgramOnScreen;

bool jqSays (const juce::File& file, const juce::String& filter)
{
    return ProgramOnScreen::tool ({"jq", "-e", filter, file.getFullPathName()}).trim() == "true";
}

/** A helper program that ends with the test. */
struct ChildProcessHolder
{
    juce::ChildProcess child;
    ~ChildProcessHolder() { child.kill(); }
};
} // namespace

TEST_F (ProgramOnScreen, AFreshStartMapsTheWindowCentredAtItsSize)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    EXPECT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");

    // A first start has the dark look: the face fills the window with the dark stock set, its
    // header rule at y 49, its outline and the meter's empty bar.
    const auto screen = grabWhen (id, [] (const juce::Image& image)
                                  { return showsStockFace (image, {438, 132}, 0xff060606, 0xff2e2e2e, 0xff3c3c3c); });
    ASSERT_TRUE (screen.isValid());
    expectStockFace (screen, {438, 132}, 0xff060606, 0xff2e2e2e, 0xff3c3c3c);
    EXPECT_NE (screen.getPixelAt (436, 130), juce::Colour (0xff060606)) << "outside the window";
    EXPECT_FALSE (tool ({"xwininfo", "-id", id}).contains ("Override Redirect State: yes"));

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
    // The shape the first layout decided is kept for the next start.
    EXPECT_EQ (
        tool ({"jq", "-e", ".windowShape == \"narrow\" and .keepOnTop == false", windowFile.getFullPathName()}).trim(),
        "true");
}

TEST_F (ProgramOnScreen, AStoredLightLookShowsTheLightFace)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    home.dataFolder().createDirectory();
    windowFile.replaceWithText (R"({"look": "light", "windowShape": "narrow"})");
    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");

    const auto screen = grabWhen (id, [] (const juce::Image& image)
                                  { return showsStockFace (image, {438, 132}, 0xfff7f7f4, 0xffd6d6d1, 0xff0a0a0a); });
    ASSERT_TRUE (screen.isValid());
    expectStockFace (screen, {438, 132}, 0xfff7f7f4, 0xffd6d6d1, 0xff0a0a0a);

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

TEST_F (ProgramOnScreen, TheSettingsButtonOpensTheSettingsPageWhereLightTakesEffect)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");
    ASSERT_TRUE (grabWhen (id, [] (const juce::Image& image)
                           { return image.getPixelAt (438 + 200, 132 + 400) == juce::Colour (0xff060606); })
                     .isValid());

    // The page's chosen "Dark" segment, once the page shows (its button lit) and is scrolled to it.
    const auto pageOpen = [] (const juce::Image& image)
    { return image.getPixelAt (438 + 256, 132 + 12).getBrightness() > 0.5f; };
    juce::Rectangle<int> dark;
    for (int attempt = 0; attempt < 3 && dark.isEmpty(); ++attempt)
    {
        tool ({"xdotool", "mousemove", "--sync", juce::String (438 + 268), juce::String (132 + 25), "click", "1"});
        if (pageOpen (grabWhen (id, pageOpen)))
            dark = test::scrollToLookRow (id, 560, home.home().getChildFile ("grab.png"));
    }
    ASSERT_FALSE (dark.isEmpty()) << "no settings page after a click on its button";

    // "Light" stands right of it; its click turns the face light and stores the look.
    tool ({"xdotool", "mousemove", "--sync", juce::String (438 + dark.getRight() + 25),
           juce::String (132 + dark.getY() + 6), "click", "1"});
    const auto light = grabWhen (id, [] (const juce::Image& image)
                                 { return image.getPixelAt (438 + 8, 132 + 400) == juce::Colour (0xfff7f7f4); });
    EXPECT_EQ (light.getPixelAt (438 + 8, 132 + 400), juce::Colour (0xfff7f7f4));
    EXPECT_TRUE (test::waitUntil ([&] { return jqSays (windowFile, ".look == \"light\""); }, 10000))
        << windowFile.loadFileAsString();

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

// The desktop's animation switch reaches the program through the X settings manager, above
// GTK's own file, at start and while it runs.
TEST_F (ProgramOnScreen, TheDesktopsMotionSwitchComesFromItsSettingsManagerAtStartAndWhileItRuns)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    const auto gtk = juce::File (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}))
                         .getChildFile ("gtk-3.0/settings.ini");
    ASSERT_TRUE (gtk.getParentDirectory().createDirectory());
    ASSERT_TRUE (gtk.replaceWithText ("[Settings]\ngtk-enable-animations=true\n"));
    const auto served = home.home().getChildFile ("xsettingsd.conf");
    ASSERT_TRUE (served.replaceWithText ("Gtk/EnableAnimations 0\n"));

    // Its lines come on standard error; the selection is taken once it says so.
    ChildProgram manager (juce::File ("/bin/sh"),
                          {"-c", "exec /usr/bin/xsettingsd -c \"" + served.getFullPathName() + "\" 2>&1"},
                          display.environment (home));
    ASSERT_TRUE (manager.start());
    ASSERT_TRUE (test::waitUntil ([&] { return manager.output().contains ("Took ownership"); }, 10000))
        << manager.output();

    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    EXPECT_TRUE (test::waitUntil ([&] { return log().contains ("the desktop asks for less motion"); }, 20000)) << log();
    ASSERT_TRUE (mainWindow (halverin).isNotEmpty()) << log();

    // Changed while the program runs: the manager reads its file again on a hang-up.
    ASSERT_TRUE (served.replaceWithText ("Gtk/EnableAnimations 1\n"));
    ::kill (manager.processId(), SIGHUP);
    EXPECT_TRUE (test::waitUntil ([&] { return log().contains ("the desktop's animations are on"); }, 10000)) << log();

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
    manager.askToQuit();
    manager.waitForExit (5000);
}

TEST_F (ProgramOnScreen, AStoredKeepOnTopOpensAFloatingWindow)
{
    home.dataFolder().createDirectory();
    windowFile.replaceWithText (R"({"keepOnTop": true, "x": 100, "y": 50})");
    ChildProgram halverin (program, {}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    EXPECT_TRUE (tool ({"xwininfo", "-id", id}).contains ("Override Redirect State: yes"));
    EXPECT_EQ (geometryOnceAt (id, "404x760+100+50"), "404x760+100+50");
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

TEST_F (ProgramOnScreen, CtrlQUnderAWindowManagerEndsTheProgram)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    ChildProcessHolder windowManager;
    ASSERT_TRUE (windowManager.child.start (juce::StringArray{"openbox", "--sm-disable"}));
    // The manager runs once the root names its check window and that window names itself (a
    // manager killed before leaves the root's name behind): a window mapped before that is
    // taken over and moved as it comes, maybe between the activation and the keys.
    ASSERT_TRUE (test::waitUntil (
        []
        {
            const auto check = tool ({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                                   .fromFirstOccurrenceOf ("window id # ", false, false)
                                   .trim();
            return check.isNotEmpty() &&
                   tool ({"xprop", "-id", check, "_NET_SUPPORTING_WM_CHECK"}).contains ("window id # " + check);
        },
        30000))
        << "openbox never came up";

    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();

    tool ({"xdotool", "windowactivate", "--sync", id});
    tool ({"xdotool", "key", "--window", id, "ctrl+q"});
    EXPECT_EQ (halverin.waitForExit (20000), 0);

    // The program ends on the press, and the X server may keep Ctrl and Q down: on a display of
    // its own, no other test's program takes them for a Ctrl+Q, and the manager takes no other
    // test's windows over.
    tool ({"xdotool", "keyup", "ctrl", "q"});
    EXPECT_TRUE (log().trimEnd().endsWith ("TOLVEN: stop")) << log();
}

TEST_F (ProgramOnScreen, OnOtherScreensTheWindowFitsAndOpensWhole)
{
    struct Case
    {
        const char* what;
        juce::StringArray screens;
        const char* settings;
        const char* geometry;
    };
    const Case cases[] = {
        {"a scale too tall for the screen is lowered",
         {"-screen", "0", "1280x900x24"},
         R"({"scale": 1.6})",
         "469x882+405+9"},
        {"a place beyond both screens opens on the main one",
         {"+xinerama", "-screen", "0", "1280x1024x24", "-screen", "1", "1280x1024x24"},
         R"({"x": 5000, "y": 3000})",
         "404x760+438+132"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        OwnDisplay display;
        ASSERT_TRUE (display.start (c.screens));
        home.dataFolder().createDirectory();
        windowFile.replaceWithText (c.settings);

        auto environment = home.environment();
        environment.set ("DISPLAY", display.name);
        ChildProgram halverin (program, {}, environment);
        ASSERT_TRUE (halverin.start());

        juce::String seen;
        {
            const UsingDisplay using_ (display.name);
            const auto id = mainWindow (halverin);
            seen = id.isNotEmpty() ? geometryOnceAt (id, c.geometry) : juce::String();
        }

        EXPECT_EQ (seen, c.geometry) << log();
        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
    }
}

TEST_F (ProgramOnScreen, TheTrayItemDocksWhereATrayHostRunsAndItsMenusQuitRowEndsTheProgram)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);

    // The program's icon window may go while the host docks it; that is the program's own affair.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    int docked = 0, exitCode = -1;
    juce::String menu;
    {
        test::OnScreenDisplay screen;
        ASSERT_TRUE (screen.isOpen());
        screen.makeTrayHost ({1080, 8, 192, 32}, juce::Colour (0xff1e2024), 24);

        auto environment = home.environment();
        environment.set ("DISPLAY", display.name);
        ChildProgram halverin (program, {}, environment);
        ASSERT_TRUE (halverin.start());

        const auto served = [&] (const std::function<bool()>& condition, int timeoutMs)
        {
            return test::waitUntil (
                [&]
                {
                    screen.serve();
                    return condition();
                },
                timeoutMs);
        };
        const auto shownWindows = [&]
        {
            auto ids = juce::StringArray::fromLines (tool ({"xdotool", "search", "--onlyvisible", "--pid",
                                                            juce::String ((int)halverin.processId()), "--name", ""}));
            ids.trim();
            ids.removeEmptyStrings();
            return ids;
        };

        // The item looks for a tray every two seconds, later on a loaded machine.
        served ([&] { return (docked = screen.dockedIcons()) == 1; }, 25000);
        ASSERT_EQ (docked, 1);
        ASSERT_TRUE (served ([&] { return mainWindow (halverin, 100).isNotEmpty(); }, 20000));
        const auto before = shownWindows();

        const auto areaOf = [&] (const juce::String& id)
        {
            const auto info = tool ({"xwininfo", "-id", id});
            const auto number = [&] (const char* label)
            {
                return info.fromFirstOccurrenceOf (label, false, false)
                    .upToFirstOccurrenceOf ("\n", false, false)
                    .trim()
                    .getIntValue();
            };
            return juce::Rectangle<int> (number ("Absolute upper-left X:"), number ("Absolute upper-left Y:"),
                                         number ("Width:"), number ("Height:"));
        };

        // The first icon stands 4 px into the tray, 24 px square; its menu opens at the press.
        // An icon just docked may miss a press, so press again until the menu shows.
        const juce::Point<int> icon (1080 + 4 + 12, 8 + 4 + 12);
        juce::Rectangle<int> area;
        served (
            [&]
            {
                screen.movePointer (icon);
                screen.press (1);
                screen.release (1);
                return served (
                    [&]
                    {
                        for (const auto& id : shownWindows())
                            if (const auto shown = areaOf (id); !before.contains (id) && !shown.isEmpty() &&
                                                                shown.getPosition().getDistanceFrom (icon) < 60)
                            {
                                menu = id;
                                area = shown;
                            }
                        return menu.isNotEmpty();
                    },
                    3000);
            },
            20000);
        ASSERT_TRUE (menu.isNotEmpty()) << "no menu showed after a press on the tray icon";

        // Painted, the menu covers the bare root. Its last row is "Quit HALVERIN"; nothing
        // plays, so the program quits without asking.
        const juce::Point<int> lastRow (area.getCentreX(), area.getBottom() - 10);
        ASSERT_TRUE (
            served ([&] { return screen.grab().getPixelAt (lastRow.x, lastRow.y) != juce::Colours::black; }, 10000))
            << "the menu never painted";
        screen.movePointer (lastRow);
        // A menu lets a click through only after its first moments: press until the program ends.
        served (
            [&]
            {
                screen.press (1);
                screen.release (1);
                return served ([&] { return !halverin.isRunning(); }, 1000);
            },
            20000);
        exitCode = halverin.waitForExit (20000);
    }
    XSetErrorHandler (previousHandler);
    EXPECT_EQ (docked, 1);
    EXPECT_EQ (exitCode, 0) << "the menu's Quit row didn't end the program";
}

// A window the user closed at the last quit stays closed where a tray holds the program's item,
// and opens where no tray does: there the program would start out of the user's reach.
TEST_F (ProgramOnScreen, AWindowClosedAtTheLastQuitOpensAgainWhereNoTrayHoldsTheItem)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    home.dataFolder().createDirectory();
    // The main window is the wide one, whatever else of the program carries its name.
    const auto mainWindowNow = [] (const ChildProgram& halverin, int timeoutMs)
    {
        return test::findProgramWindow (
            (int)halverin.processId(), timeoutMs, [] (const juce::String& info)
            { return info.contains ("IsViewable") && test::windowInfoNumber (info, "Width:") > 100; });
    };

    ASSERT_TRUE (windowFile.replaceWithText ("{\"windowClosed\": true}"));
    {
        ChildProgram halverin (program, {}, display.environment (home));
        ASSERT_TRUE (halverin.start());
        EXPECT_TRUE (mainWindowNow (halverin, 20000).isNotEmpty()) << log();
        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
    }

    ASSERT_TRUE (windowFile.replaceWithText ("{\"windowClosed\": true}"));
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    {
        test::OnScreenDisplay screen;
        ASSERT_TRUE (screen.isOpen());
        screen.makeTrayHost ({1080, 8, 192, 32}, juce::Colour (0xff1e2024), 24);
        ChildProgram halverin (program, {}, display.environment (home));
        ASSERT_TRUE (halverin.start());
        // The item docks after the start chose its window: a window it opened is mapped by then.
        EXPECT_TRUE (test::waitUntil (
            [&]
            {
                screen.serve();
                return screen.dockedIcons() == 1;
            },
            25000));
        EXPECT_TRUE (mainWindowNow (halverin, 0).isEmpty());
        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
    }
    XSetErrorHandler (previousHandler);
}

// On a server of its own, where no window manager ever ran: the program itself must make the
// close protocol's atoms before its window is made, or it never hears the close.
TEST_F (WindowSettingsOnScreen, AStartAndQuitKeepTheRecordAndAClosedWindowIsRemembered)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    {
        ChildProgram halverin (program, {}, display.environment (home));
        ASSERT_TRUE (halverin.start());
        ASSERT_TRUE (mainWindow (halverin).isNotEmpty()) << log();
        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
    }
    EXPECT_TRUE (jqSays (windowFile,
                         "has(\"keepOnTop\") and has(\"setUpDone\") and has(\"scale\") and has(\"minified\") and "
                         ".look == \"dark\" and (has(\"windowClosed\") | not)"))
        << windowFile.loadFileAsString();

    // Closed into a tray: where none runs the window stays within reach (the case below).
    const test::TraySelectionHolder trayHost;
    ASSERT_TRUE (trayHost.holds());
    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    // The main window is the wide one: the tray item has a window of its own.
    const auto id = test::findProgramWindow ((int)halverin.processId(), 20000, [] (const juce::String& info)
                                             { return info.contains ("IsViewable") &&
                                                      test::windowInfoNumber (info, "Width:") > 100; });
    ASSERT_TRUE (id.isNotEmpty()) << log();
    const auto protocols = tool ({"xprop", "-id", id, "WM_PROTOCOLS"});
    EXPECT_TRUE (protocols.contains ("WM_DELETE_WINDOW")) << protocols;
    ASSERT_TRUE (test::sendWindowManagerClose ((unsigned long)id.getLargeIntValue()));
    EXPECT_TRUE (test::waitUntil ([&] { return jqSays (windowFile, ".windowClosed == true"); }, 10000))
        << windowFile.loadFileAsString();
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
    EXPECT_TRUE (jqSays (windowFile, ".windowClosed == true and .look == \"dark\""));
}

// With no tray to open it from, the close leaves the window where the user reaches it: on a
// window manager's taskbar, minimised; on a bare display, where nothing keeps a minimised window,
// standing. Either way the next start isn't told the window was closed.
TEST_F (WindowSettingsOnScreen, WithoutATrayTheCloseKeepsTheWindowWithinReach)
{
    for (const bool withManager : {false, true})
    {
        SCOPED_TRACE (withManager ? "under a window manager" : "on a bare display");
        OwnDisplay display;
        ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
        const UsingDisplay using_ (display.name);
        ChildProcessHolder windowManager;
        if (withManager)
        {
            ASSERT_TRUE (windowManager.child.start (juce::StringArray{"openbox", "--sm-disable"}));
            ASSERT_TRUE (test::waitUntil (
                []
                {
                    const auto check = tool ({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"})
                                           .fromFirstOccurrenceOf ("window id # ", false, false)
                                           .trim();
                    return check.isNotEmpty() &&
                           tool ({"xprop", "-id", check, "_NET_SUPPORTING_WM_CHECK"}).contains ("window id # " + check);
                },
                30000))
                << "openbox never came up";
        }
        windowFile.deleteFile();

        ChildProgram halverin (program, {}, display.environment (home));
        ASSERT_TRUE (halverin.start());
        const auto id = mainWindow (halverin);
        ASSERT_TRUE (id.isNotEmpty()) << log();
        ASSERT_TRUE (test::sendWindowManagerClose ((unsigned long)id.getLargeIntValue()));

        if (withManager)
        {
            EXPECT_TRUE (test::waitUntil ([&] { return tool ({"xprop", "-id", id, "WM_STATE"}).contains ("Iconic"); },
                                          10000))
                << tool ({"xprop", "-id", id, "WM_STATE"});

            // A second start hands over to the running copy, whose window comes back from the taskbar.
            ChildProgram second (program, {}, display.environment (home));
            ASSERT_TRUE (second.start());
            EXPECT_EQ (second.waitForExit (20000), 0);
            EXPECT_TRUE (test::waitUntil ([&] { return tool ({"xprop", "-id", id, "WM_STATE"}).contains ("Normal"); },
                                          10000))
                << tool ({"xprop", "-id", id, "WM_STATE"});
        }
        else
        {
            // Nothing to wait for: the window is given time to go, and must not.
            juce::Thread::sleep (1500);
            EXPECT_TRUE (tool ({"xwininfo", "-id", id}).contains ("IsViewable")) << "hidden out of reach";
        }

        halverin.askToQuit();
        EXPECT_EQ (halverin.waitForExit (20000), 0);
        EXPECT_TRUE (jqSays (windowFile, "has(\"windowClosed\") | not")) << windowFile.loadFileAsString();
    }
}

TEST_F (WindowSettingsOnScreen, ADamagedFileIsSetAsideAndLoggedBeforeTheDefaults)
{
    home.dataFolder().createDirectory();
    windowFile.replaceWithText ("{\"keepOnTop\": tru");

    ChildProgram halverin (program, {}, home.environment());
    ASSERT_TRUE (halverin.start());
    ASSERT_TRUE (mainWindow (halverin).isNotEmpty()) << log();
    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);

    const auto copies =
        home.dataFolder().findChildFiles (juce::File::findFiles, false, "tolven-window.json.unreadable-*");
    ASSERT_EQ (copies.size(), 1) << log();
    EXPECT_EQ (copies[0].loadFileAsString(), "{\"keepOnTop\": tru");
    EXPECT_TRUE (log().contains ("; kept as " + copies[0].getFileName())) << log();
    // The defaults took its place, with no look chosen.
    EXPECT_TRUE (jqSays (windowFile, ".keepOnTop == false and (has(\"look\") | not)")) << windowFile.loadFileAsString();
}

namespace
{
/** Where the open step's card starts at the text's left (its frame in ink at x 19, on the span of the rules
    between the steps); -1 when none. */
int openCardTop (const juce::Image& screen, juce::Point<int> at, juce::Colour ink)
{
    // A step that needs the user's hand elsewhere (the interface's driver) is framed in the
    // warning colour instead.
    const juce::Colour warning (0xffffc23d);
    for (int y = 100; y < 700; ++y)
        if (const auto pixel = screen.getPixelAt (at.x + 19, at.y + y); pixel == ink || pixel == warning)
            return y;
    return -1;
}
} // namespace

TEST_F (ProgramOnScreen, AFreshStartShowsTheSetUpWalkAndNextOpensTheFollowingStep)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    const UsingDisplay using_ (display.name);
    ChildProgram halverin (program, {}, display.environment (home));
    ASSERT_TRUE (halverin.start());
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");

    // The first step's card is open and framed, the others folded under it.
    const juce::Point<int> at{438, 132};
    const juce::Colour ink (0xffffffff);
    auto screen = grabWhen (id, [&] (const juce::Image& image) { return openCardTop (image, at, ink) > 0; });
    const auto before = openCardTop (screen, at, ink);
    ASSERT_GT (before, 100);

    // A click on Next (the footer's right button) opens the second step: the first folds to a
    // 39 px row and the frame moves down by as much.
    tool ({"xdotool", "mousemove", "--window", id, "358", "733", "click", "1"});
    screen = grabWhen (id, [&] (const juce::Image& image) { return openCardTop (image, at, ink) != before; });
    EXPECT_EQ (openCardTop (screen, at, ink), before + 39);

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

// On a display of its own: another test's window taking the shared display's focus between two
// Tabs would take the keys with it.
TEST_F (ProgramOnScreen, TheWindowTakesTheKeysAndTabsWalkTheHeaderToClose)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    auto environment = home.environment();
    environment.set ("DISPLAY", display.name);
    ChildProgram halverin (program, {}, environment);
    ASSERT_TRUE (halverin.start());
    const UsingDisplay using_ (display.name);
    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");

    // The ring in the accent, 2 px outside the 30 px close box at (355, 10): one Tab per header
    // button, settings, shape, minify, close, with none handled twice.
    const juce::Colour accent (0xff9a8cff), background (0xff060606);
    const auto ringOnClose = [&] (const juce::Image& image)
    {
        const auto pixel = [&] (int x, int y) { return image.getPixelAt (438 + x, 132 + y); };
        return pixel (370, 8) == accent && pixel (370, 41) == accent && pixel (353, 25) == accent &&
               pixel (386, 25) == accent && pixel (370, 10) == background && pixel (387, 25) == background;
    };
    // The first grab shows the window drawn, without a ring.
    ASSERT_TRUE (grabWhen (id, [] (const juce::Image& image)
                           { return image.getPixelAt (438 + 200, 132 + 400) == juce::Colour (0xff060606); })
                     .isValid());

    // The program gives its window the display's focus itself, and the face the keys with it.
    ASSERT_TRUE (test::waitUntil (
        [&] {
            return tool ({"xdotool", "getwindowfocus"}).trim() == id;
        },
        15000))
        << "the focus is on " << tool ({"xdotool", "getwindowfocus"});
    // Each Tab waits for the ring to move from where the last one left it.
    const auto ringTop = [&] (const juce::Image& image)
    {
        juce::String at;
        for (int x = 200; x < 400; ++x)
            if (image.getPixelAt (438 + x, 132 + 8) == accent)
                at << x << ' ';
        return at;
    };
    juce::String last;
    juce::Image screen;
    for (int tab = 1; tab <= 4; ++tab)
    {
        tool ({"xdotool", "key", "--window", id, "Tab"});
        screen = grabWhen (id,
                           [&] (const juce::Image& image)
                           {
                               const auto now = ringTop (image);
                               return now.isNotEmpty() && now != last;
                           });
        ASSERT_NE (ringTop (screen), last) << "Tab " << tab << " moved no ring";
        last = ringTop (screen);
    }
    screen = grabWhen (id, ringOnClose);
    EXPECT_TRUE (ringOnClose (screen)) << "four Tabs stop on close, the ring's top at " << ringTop (screen);

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

// The settings page opened by keys while the pointer rests over the spot where its mute button
// comes: beside the ring stands Back's short help, not the mute's long one, until the pointer
// moves. On a display of its own, so no other test's keys or pointer come between.
TEST_F (ProgramOnScreen, KeysOpenTheSettingsPageAndItsTipIsBacksWhileThePointerRests)
{
    OwnDisplay display;
    ASSERT_TRUE (display.start ({"-screen", "0", "1280x1024x24"}));
    auto environment = home.environment();
    environment.set ("DISPLAY", display.name);
    ChildProgram halverin (program, {}, environment);
    ASSERT_TRUE (halverin.start());

    const UsingDisplay using_ (display.name);

    const auto id = mainWindow (halverin);
    ASSERT_TRUE (id.isNotEmpty()) << log();
    ASSERT_EQ (geometryOnceAt (id, "404x760+438+132"), "404x760+438+132");
    const juce::Point<int> at{438, 132};
    const juce::Colour accent (0xff9a8cff), background (0xff060606);
    ASSERT_TRUE (grabWhen (id, [&] (const juce::Image& image)
                           { return image.getPixelAt (at.x + 200, at.y + 400) == background; })
                     .isValid());
    ASSERT_TRUE (test::waitUntil (
        [&] {
            return tool ({"xdotool", "getwindowfocus"}).trim() == id;
        },
        15000))
        << "the focus is on " << tool ({"xdotool", "getwindowfocus"});

    // The pointer rests where the settings page's mute button will stand (355, 716, 30, 30).
    tool ({"xdotool", "mousemove", juce::String (at.x + 370), juce::String (at.y + 731)});

    // Tab puts the ring on the settings button, Return opens the page with the ring on Back.
    const auto ringOnSettings = [&] (const juce::Image& image)
    { return image.getPixelAt (at.x + 268, at.y + 8) == accent; };
    tool ({"xdotool", "key", "--window", id, "Tab"});
    ASSERT_TRUE (ringOnSettings (grabWhen (id, ringOnSettings))) << "no ring on settings";
    tool ({"xdotool", "key", "--window", id, "Return"});
    const auto ringOnBack = [&] (const juce::Image& image)
    {
        return image.getPixelAt (at.x + 15, at.y + 74) == accent && image.getPixelAt (at.x + 40, at.y + 55) == accent &&
               !ringOnSettings (image);
    };
    auto screen = grabWhen (id, ringOnBack);
    // The window's grabs are kept beside the test's other output, to be looked at.
    const auto keep = [&] (const juce::String& name, const juce::Image& image)
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("on-screen/" + name + ".png");
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::PNGImageFormat png;
        if (juce::FileOutputStream out (file); out.openedOk())
            png.writeImageToStream (image.getClippedImage ({at.x, at.y, 404, 760}), out);
    };
    keep ("settings-by-keys", screen);
    ASSERT_TRUE (ringOnBack (screen)) << "the settings page shows no ring on Back";

    // How far right the tip line's words reach, in the tip band (650 to 694).
    const auto tipReach = [&] (const juce::Image& image)
    {
        int reach = 0;
        for (int y = 652; y < 694; ++y)
            for (int x = 19; x < 386; ++x)
                if (image.getPixelAt (at.x + x, at.y + y) != background)
                    reach = juce::jmax (reach, x);
        return reach;
    };
    const auto resting = tipReach (screen);
    keep ("settings-tip-resting", screen);
    EXPECT_GT (resting, 19) << "Back's help shows";
    EXPECT_LT (resting, 200) << "a short help: Back's, not the mute's";

    // A real move over the mute button: its help, a long sentence laid at its balanced width,
    // takes the line.
    tool ({"xdotool", "mousemove", juce::String (at.x + 372), juce::String (at.y + 733)});
    screen = grabWhen (id, [&] (const juce::Image& image) { return tipReach (image) > 210; });
    keep ("settings-tip-moved", screen);
    EXPECT_GT (tipReach (screen), 210) << "the mute's help after the pointer moved";

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0);
}

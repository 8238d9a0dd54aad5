// An update made ready by the updater's own road (a local manifest, a signed installer downloaded
// and checked) while the window stands on the display: its close button hides it to the tray, the
// desktop's notification server (dunst, on a session bus of the case's own) shows "HALVERIN 1.2.0
// is ready", and its action, invoked through dunst, shows the window again at the update's row.
#include "app/base/TolvenLog.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/SignedInstallers.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XServerClient.h"
#include "tests/ui/controller/LocalRelease.h"
#include "tests/ui/controller/ScreenGrab.h"
#include "ui/controller/PlatformMakers.h"
#include "ui/controller/TolvenController.h"
#include "ui/facepieces/AccessibleZone.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;
namespace updates = quorlin::updates;

namespace
{
constexpr int longWaitMs = 60000;
constexpr int updatesRowId = 14;
const juce::String readyTitle = "HALVERIN 1.2.0 is ready";
const juce::String readyText = "Downloaded and checked. Click to open HALVERIN, then press Install.";

/** The session bus the program's tray item finds, for one case. */
struct SessionBusVariable
{
    explicit SessionBusVariable (const juce::String& address)
    {
        ::setenv ("DBUS_SESSION_BUS_ADDRESS", address.toRawUTF8(), 1);
    }

    ~SessionBusVariable() { ::unsetenv ("DBUS_SESSION_BUS_ADDRESS"); }
};

/** A real controller, its window on the case's display and its tray item the program's own, with
    the updater on against a local server that offers 1.2.0 and its signed installer. */
struct UpdateNotificationOnScreen : ::testing::Test
{
    test::PrivateSessionBus bus;
    std::unique_ptr<SessionBusVariable> busVariable;
    test::TemporaryHome home;
    juce::File data = home.dataFolder();
    bool dataMade = data.createDirectory().wasOk();
    TolvenLog log{data, 1048576};
    test::LocalHttpServer server;
    juce::StringArray started;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::File grabs{USER_ROAD_GRABS};
    // A tray runs on the desktop: without one the close keeps the window within reach.
    std::unique_ptr<test::TraySelectionHolder> trayHost;

    void SetUp() override
    {
        const char* display = std::getenv ("DISPLAY");
        if (display == nullptr)
            GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";
        if (bus.address().isEmpty() || !bus.startNotificationServer (display))
            GTEST_SKIP() << "needs dbus-daemon and dunst (scripts/setup.sh installs them)";
        ASSERT_TRUE (dataMade);
        ASSERT_TRUE (test::SignedInstallers::folder().isDirectory());
        trayHost = std::make_unique<test::TraySelectionHolder>();
        ASSERT_TRUE (trayHost->holds());
        juce::Logger::setCurrentLogger (&log);
        busVariable = std::make_unique<SessionBusVariable> (bus.address());
        test::serveRelease (server);

        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = data;
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});

        // Kept on top, so that nothing else on the display covers it.
        data.getChildFile ("tolven-window.json")
            .replaceWithText (R"({"look": "dark", "keepOnTop": true, "windowShape": "narrow"})");
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = data.getChildFile ("tolven-window.json");
        setup.makeStatusItem = [] (std::function<void (int)> command)
        { return ui::makePlatformStatusItem (std::move (command)); };
        test::addUpdater (setup, server, data, started, std::make_shared<std::atomic<bool>> (true), 0);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        // A screen reader runs, so the face keeps its rows in the reader's tree.
        ui::setAnnouncementAnswers ([] { return true; }, [] { return true; });
        grabs.createDirectory();
    }

    void TearDown() override
    {
        ui::setAnnouncementAnswers ({}, {});
        controller.reset();
        follow.reset();
        session.reset();
        busVariable.reset();
        juce::Logger::setCurrentLogger (nullptr);
    }

    ui::TolvenFace& face() { return controller->windowFace(); }

    juce::String logText() const { return data.getChildFile ("tolven.log").loadFileAsString(); }

    /** Frames until the condition holds. */
    bool framesUntil (const std::function<bool()>& condition, int timeoutMs = longWaitMs)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                controller->refresh();
                return condition();
            },
            timeoutMs);
    }

    int displayed() const
    {
        const auto [code, output] = bus.run ("dunstctl", {"count", "displayed"});
        return code == 0 ? output.trim().getIntValue() : -1;
    }

    juce::String history() const { return bus.run ("dunstctl", {"history"}).second; }

    void keep (const juce::Image& image, const juce::String& step)
    {
        juce::FileOutputStream out (grabs.getChildFile ("r6-" + step + ".png"));
        if (image.isValid() && out.openedOk())
        {
            out.setPosition (0);
            out.truncate();
            juce::PNGImageFormat().writeImageToStream (image, out);
        }
    }

    juce::Image grabFace (const juce::String& step)
    {
        test::runMessageLoopFor (200);
        auto& f = face();
        const auto image = test::grabScreenArea (f.localAreaToGlobal (f.getLocalBounds()));
        keep (image, step);
        return image;
    }

    bool clickAt (juce::Point<float> facePoint)
    {
        const auto at = face().localPointToGlobal (facePoint.toInt());
        return test::runTool ({"xdotool", "mousemove", juce::String (at.x), juce::String (at.y), "click", "1"});
    }

    /** What the screen reader's tree holds under a zone's key. */
    juce::String readerText (const juce::String& key)
    {
        for (auto* child : face().getChildren())
            if (auto* zone = dynamic_cast<ui::AccessibleZone*> (child);
                zone != nullptr && zone->descriptor().key == key)
                if (auto* handler = zone->getAccessibilityHandler())
                    return handler->getTitle() + " | " + handler->getDescription();
        return "<none>";
    }

    /** Pixels of the image's area that stand out from the face's background. */
    int inkIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        const auto background = face().faceColours().background;
        int inked = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                inked += std::abs (c.getRed() - background.getRed()) + std::abs (c.getGreen() - background.getGreen()) +
                                     std::abs (c.getBlue() - background.getBlue()) >
                                 150
                             ? 1
                             : 0;
            }
        return inked;
    }
};
} // namespace

TEST_F (UpdateNotificationOnScreen, TheNotificationsActionShowsTheHiddenWindowAtTheReadyUpdatesDetails)
{
    controller->showWindow (true);
    controller->afterStart();
    ASSERT_TRUE (
        framesUntil ([&] { return controller->updates().status().kind == updates::UpdateStatus::installerReady; }))
        << logText();
    ASSERT_TRUE (framesUntil ([&] { return face().isShowing() && !face().zoneBounds ("close").isEmpty(); }, 10000));
    test::runMessageLoopFor (500);
    EXPECT_EQ (displayed(), 0) << "told while the window stood open";
    grabFace ("01-ready-not-told-while-the-window-stands-open");

    // The musician closes the window: it goes to the tray, and the ready update is told there.
    ASSERT_TRUE (clickAt (face().zoneBounds ("close").getCentre()));
    ASSERT_TRUE (framesUntil ([&] { return !controller->windowVisible(); }, 10000)) << "the close didn't hide it";
    ASSERT_TRUE (framesUntil ([&] { return displayed() == 1; }, 20000)) << "dunst never showed it\n" << logText();
    EXPECT_TRUE (logText().contains ("HALVERIN: told about 1.2.0 (notification)"));
    const auto desktop = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    keep (test::grabScreenArea (desktop), "02-notification-shown");

    // Once per version: more refreshes tell nothing more.
    framesUntil ([] { return false; }, 500);
    EXPECT_EQ (displayed(), 1);
    EXPECT_EQ (logText().indexOf ("told about 1.2.0"), logText().lastIndexOf ("told about 1.2.0"));

    // dunst's own click on it: its action goes back to the program over the bus.
    ASSERT_EQ (bus.run ("dunstctl", {"action", "0"}).first, 0);
    ASSERT_TRUE (framesUntil ([&] { return controller->windowVisible() && controller->settingsOpen(); }, 20000))
        << "the action didn't show the window's details";
    ASSERT_TRUE (framesUntil ([&] { return face().isShowing() && face().highlightedSetting() >= 0; }, 10000));
    EXPECT_TRUE (started.isEmpty()) << "the details installed it";
    ASSERT_TRUE (test::waitUntil ([&] { return displayed() == 0; }, 20000)) << "the clicked one stays shown";
    EXPECT_TRUE (history().contains (readyTitle)) << history();
    EXPECT_TRUE (history().contains (readyText));

    // The update's row, highlighted in view, says what is ready and what Install does.
    const int row = face().highlightedSetting();
    // A copy: each refresh makes the rows afresh.
    const auto shownRow = face().shownSettings()[(size_t)row];
    EXPECT_EQ (shownRow.setting.id, updatesRowId);
    EXPECT_EQ (shownRow.text, "Version 1.2.0 is ready");
    EXPECT_EQ (shownRow.more[0], "Opens the installer for 1.2.0. HALVERIN quits while it installs.");
    EXPECT_EQ (shownRow.more[2], "Install now");
    const auto area = face().settingRowArea (row);
    ASSERT_FALSE (area.isEmpty());
    EXPECT_TRUE (face().getLocalBounds().toFloat().contains (area)) << "the row is off the window";

    // The pointer still stands where the close button took the click; the musician's eye goes to
    // the details, and the hand off the header: nothing there shows hovered or tipped.
    const auto pageTitle = face().localPointToGlobal (juce::Point<int> (face().getWidth() / 2, 74));
    ASSERT_TRUE (test::runTool ({"xdotool", "mousemove", juce::String (pageTitle.x), juce::String (pageTitle.y)}));
    ASSERT_TRUE (framesUntil ([&] { return face().hoverKindNow() == 0; }, 10000)) << "still hovered";
    const auto image = grabFace ("03-update-details");
    ASSERT_TRUE (image.isValid());
    const auto close = face().zoneBounds ("close");
    const auto closeFill = image.getPixelAt ((int)close.getX() + 3, (int)close.getCentreY());
    EXPECT_LT (std::abs (closeFill.getRed() - face().faceColours().background.getRed()), 8)
        << "the close button shows hovered over the update's details";
    EXPECT_GT (inkIn (image, area.toNearestInt()), 200) << "the row's words on the screen";
    // Brought in at the page's foot, the row ends the page with its rule: the card's side stops
    // there, and no cut row peeks in under it.
    const auto under = image.getPixelAt ((int)face().metrics().textLeft, (int)area.getBottom() + 2);
    EXPECT_LT (std::abs (under.getRed() - face().faceColours().background.getRed()), 8)
        << "a cut row shows under the updates row at the page's foot";
    const auto spoken = readerText ("setting:" + juce::String (row));
    EXPECT_TRUE (spoken.contains ("1.2.0")) << spoken;

    // The pointer on the row's title: the tip line under the page says what Install now does.
    const auto installs = shownRow.more[0];
    const auto title = juce::Point<float> (area.getX() + 24.0f, area.getCentreY());
    const auto at = face().localPointToGlobal (title.toInt());
    ASSERT_TRUE (test::runTool ({"xdotool", "mousemove", juce::String (at.x), juce::String (at.y)}));
    ASSERT_TRUE (framesUntil ([&] { return face().tipLineText() == installs; }, 10000))
        << "the tip line says: " << face().tipLineText();
    const auto hinted = grabFace ("04-update-tip");
    ASSERT_TRUE (hinted.isValid());
    const auto tip = juce::Rectangle<float> (0.0f, face().tipLineTop(), (float)face().getWidth(), 16.0f);
    EXPECT_GT (inkIn (hinted, tip.toNearestInt()), 100) << "the tip's words on the screen";
    EXPECT_TRUE (started.isEmpty());
}

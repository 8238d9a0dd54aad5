/*
 * Drives the watch over running DAWs with lists and a clock that the test sets by hand. The plain
 * watches are tested first through tables of times, then ProcessWatch with a session, a follower
 * and a fake link, and last the whole controller, where findings turn into disk looks, window
 * facts and notices. Order matters throughout: a first look gives no start stamps, and a DAW has
 * ended after two looks in a row without it. Tests therefore change a list, look, and often look
 * again. Times are in milliseconds.
 */
#include "ui/controller/daw/ProcessWatch.h"
#include "app/base/TolvenLog.h"
#include "app/platform/ProcessQueries.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"

#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/ui/controller/daw/HeldLooks.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
namespace platform = quorlin::platform;

namespace
{
// A link the test names and connects; it counts how often the follower starts it over.
struct NamedLink : DawLink
{
    // Tests may change this after the follower has the link, which makes it stand for another DAW.
    juce::String id = "studio-one";
    int resets = 0;

    juce::String dawId() const override { return id; }
    // The id "none" gets an empty name instead of going through dawDisplayName.
    juce::String dawName() const override { return id == "none" ? "" : dawDisplayName (id); }
    LinkAbilities abilities() const override { return {}; }
    void start() override {}
    void stop() override {}
    bool isRunning() const override { return true; }
    void reset() override { ++resets; }
};

struct ProcessWatchTest : ::testing::Test
{
    test::TemporaryHome home;
    // The sources read these afresh at each look, so assigning to them between looks is how a test
    // starts or ends a program.
    juce::StringArray processes, windows, mainWindows, settled;
    std::vector<DeviceInfo> interfaces;
    // Starts above zero because a letGoAt of 0.0 means that nothing was let go; a test that sets
    // it to now needs another value.
    double now = 1000.0;
    // The follower's own clock. No test moves it, so what changes in the follower comes from the
    // looks and the test's calls, not from time passing there.
    juce::uint32 followClock = 1000;
    // Shared with the follower, so a test can change the id or state and read the resets while the
    // follower uses the link.
    std::shared_ptr<NamedLink> link = std::make_shared<NamedLink>();

    std::unique_ptr<TolvenSession> makeSession()
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.listInterfaces = [this] { return interfaces; };
        return std::make_unique<TolvenSession> (std::move (setup));
    }

    std::unique_ptr<TolvenFollow> makeFollow (TolvenSession& session)
    {
        TolvenFollow::Options options;
        options.givenLink = link;
        options.clockMs = [this] { return followClock; };
        return std::make_unique<TolvenFollow> (session, options);
    }

    // With the default of 0 the main window list stays unset, so a missing window can't be taken
    // for a goodbye. A positive value sets the list and how long a window may be missing.
    ui::ProcessWatch::Sources sources (int windowGoneMs = 0)
    {
        ui::ProcessWatch::Sources s;
        s.runningProcesses = [this] { return processes; };
        s.windowPrograms = [this] { return windows; };
        if (windowGoneMs > 0)
        {
            s.windowList = [this] { return mainWindows; };
            s.windowGoneMs = windowGoneMs;
        }
        s.settleList = [this] { return settled; };
        s.clock = [this] { return now; };
        return s;
    }
};
} // namespace

TEST (DawRunningWatchTest, ADawEndsOnlyAfterTwoMissingLooksAndOnlyLaterStartsAreRecent)
{
    // Cubase is missing at 2000 and back at 3000, so its miss at 4000 counts as a first one again,
    // and it ends at 5000. REAPER, stamped at 1000, is missing at 5000 and 6000; its end takes the
    // stamp away, so it isn't recent at 6000 although just five seconds have passed.
    const struct
    {
        juce::int64 ms;
        juce::StringArray now;
        juce::StringArray ended, goneOnce;
        bool cubaseRecent, reaperRecent;
    } looks[] = {
        // The first look: what runs already gets no stamp.
        {0, {"cubase"}, {}, {}, false, false},
        {1000, {"cubase", "reaper"}, {}, {}, false, true},
        // Missing once: not ended; back at the next look: no new stamp.
        {2000, {"reaper"}, {}, {"cubase"}, false, true},
        {3000, {"reaper", "cubase"}, {}, {}, false, true},
        {4000, {"reaper"}, {}, {"cubase"}, false, true},
        {5000, {}, {"cubase"}, {"reaper"}, false, true},
        {6000, {}, {"reaper"}, {}, false, false},
        // Started again after its end: a new stamp.
        {7000, {"reaper"}, {}, {}, false, true},
    };

    ui::DawRunningWatch watch;
    // True for the first look alone. Without it Cubase, which ran before the watch began, would be
    // stamped at 0 and count as just started.
    bool first = true;

    for (const auto& look : looks)
    {
        EXPECT_EQ (watch.update (look.now, first, look.ms), look.ended) << look.ms;
        EXPECT_EQ (watch.goneOnce, look.goneOnce) << look.ms;
        EXPECT_EQ (watch.startedRecently ("cubase", look.ms), look.cubaseRecent) << look.ms;
        EXPECT_EQ (watch.startedRecently ("reaper", look.ms), look.reaperRecent) << look.ms;
        first = false;
    }

    // The stamp is from 7000. At 66999 it is 59999 old and still recent; at 67000 it is a full
    // minute old and no longer so.
    EXPECT_TRUE (watch.startedRecently ("reaper", 7000 + 59999));
    EXPECT_FALSE (watch.startedRecently ("reaper", 7000 + 60000));
}

TEST (DawRunningWatchTest, ADawThatStoodSettledForFourSecondsIsNoLongerRecent)
{
    ui::DawRunningWatch watch;
    // An empty first look, so that both DAWs in the next one count as starts and get stamped at
    // 1000.
    watch.update ({}, true, 0);
    watch.update ({"bitwig", "reaper"}, false, 1000);

    // The count that began at 2000 is lost at 3000 and starts again at 4000, so 7999 is 3999 ms in
    // and 8000 completes the four seconds. Had the first count gone on, bitwig would have stopped
    // being recent before 7999.
    const struct
    {
        juce::int64 ms;
        juce::StringArray settled;
        bool bitwigRecent, bitwigCounting;
    } steps[] = {
        {2000, {"bitwig"}, true, true}, {3000, {}, true, false}, // left the list: counts anew
        {4000, {"bitwig"}, true, true}, {7999, {"bitwig"}, true, true}, {8000, {"bitwig"}, false, false},
    };

    for (const auto& step : steps)
    {
        watch.settle (step.settled, step.ms);
        EXPECT_EQ (watch.startedRecently ("bitwig", step.ms), step.bitwigRecent) << step.ms;
        // seenSince holds an entry while the DAW is being counted. The entry goes when the DAW
        // leaves the list and also when the count is complete.
        EXPECT_EQ (watch.seenSince.count ("bitwig") == 1, step.bitwigCounting) << step.ms;
    }

    EXPECT_TRUE (watch.startedRecently ("reaper", 8000)) << "never settled";
}

TEST (DawWindowWatchTest, AWindowMissingLongEnoughIsGoneOnceAndBackOnce)
{
    using Event = ui::DawWindowWatch::Event;
    // With a limit of 2000 the miss that starts at 300 is 1999 old at 2299 and becomes gone at
    // 2300. The miss from 2700 is dropped at 5000 because the DAW doesn't run, so 5100 starts
    // afresh. REAPER stays without a window from 5300 to 9000 and gives no event, while Logic's
    // miss from 9200 is told at 11200.
    const struct
    {
        juce::int64 ms;
        const char* link;
        bool runs, shown;
        Event event;
    } looks[] = {
        {100, "studio-one", true, false, Event::none}, // never seen: nothing to lose
        {200, "studio-one", true, true, Event::none},
        {300, "studio-one", true, false, Event::none}, // starts counting
        {2299, "studio-one", true, false, Event::none},
        {2300, "studio-one", true, false, Event::gone},
        {2400, "studio-one", true, false, Event::none}, // told once
        {2500, "studio-one", true, true, Event::back},
        {2600, "studio-one", true, true, Event::none},
        {2700, "studio-one", true, false, Event::none},
        {5000, "studio-one", false, false, Event::none}, // it ended: no window to miss
        {5100, "studio-one", true, false, Event::none},
        {5200, "reaper", true, true, Event::none}, // only Logic Pro and Studio Pro
        {5300, "reaper", true, false, Event::none},
        {9000, "reaper", true, false, Event::none},
        {9100, "logic", true, true, Event::none},
        {9200, "logic", true, false, Event::none},
        {11200, "logic", true, false, Event::gone},
    };

    // One watch goes through the whole table, so each row also depends on what the rows before it
    // left behind, including the change from one link to another.
    ui::DawWindowWatch watch;
    watch.reset (2000);

    for (const auto& look : looks)
        EXPECT_EQ (watch.look (look.link, look.runs, look.shown, look.ms), look.event) << look.ms;
}

TEST_F (ProcessWatchTest, AnUnreadListChangesNothingAndSaysSoOnce)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    // The program's own log: only it keeps lines that are written when they change.
    auto* const previous = juce::Logger::getCurrentLogger();
    auto log = std::make_unique<TolvenLog> (home.dataFolder(), 1024 * 1024);
    juce::Logger::setCurrentLogger (log.get());
    const char* const unreadLine =
        "HALVERIN: the process list couldn't be read; the DAWs stay as the last look saw them";
    const char* const againLine = "HALVERIN: the process list reads again";

    processes = {"Studio One.exe", "explorer.exe"};
    windows = processes;
    auto look = watch.look (*session, *follow);
    EXPECT_TRUE (look.read && look.putScripts);
    EXPECT_EQ (watch.extras().runningDaws, juce::StringArray ("studio-one"));

    // One list unread, then the other, then both. The list that does read is empty, so a look that
    // trusted it would count Studio Pro as missing, and three such looks would end it.
    for (const auto& unread : {std::pair<bool, bool>{true, false}, {false, true}, {true, true}})
    {
        processes = unread.first ? juce::StringArray (platform::processListUnread) : juce::StringArray();
        windows = unread.second ? juce::StringArray (platform::processListUnread) : juce::StringArray();
        look = watch.look (*session, *follow);
        EXPECT_FALSE (look.read || look.changed || look.putScripts);
    }

    // Reads the log back from its file and reduces it to the order of the two lines. They are
    // matched by their ends, so whatever the log writes in front doesn't matter.
    const auto lines = [&]
    {
        juce::StringArray found;
        for (auto& line : juce::StringArray::fromLines (log->getCurrentFile().loadFileAsString()))
            if (line.endsWith (unreadLine) || line.endsWith (againLine))
                found.add (line.endsWith (unreadLine) ? "unread" : "again");
        return found;
    };
    EXPECT_EQ (lines(), juce::StringArray ("unread")) << "once for three unread ticks";
    EXPECT_EQ (watch.dawRunningWatch().running, juce::StringArray ("studio-one"));
    EXPECT_TRUE (watch.dawRunningWatch().goneOnce.isEmpty()) << "no look counted as missing";

    processes = {"Studio One.exe"};
    windows = processes;
    // Two good looks in a row must log the recovery once. The unread look after them is a new
    // spell and is logged again.
    EXPECT_TRUE (watch.look (*session, *follow).read);
    EXPECT_TRUE (watch.look (*session, *follow).read);
    processes = {platform::processListUnread};
    watch.look (*session, *follow);
    EXPECT_EQ (lines(), juce::StringArray ("unread", "again", "unread"));

    juce::Logger::setCurrentLogger (previous);
}

TEST_F (ProcessWatchTest, TheLetGoFactEndsOnlyOnceTheDawPlainlyRunsOn)
{
    // The fact is cleared when at least 3000 ms have passed, the DAW runs and it hasn't said that
    // it may be closing. At 2999 it is too early; after 60000 a DAW that doesn't run, or one that
    // may be closing, still keeps the fact.
    const struct
    {
        double age;
        bool runs, closing;
        bool cleared;
    } cases[] = {
        {2999.0, true, false, false}, {3000.0, true, false, true}, {60000.0, false, false, false},
        {60000.0, true, true, false}, {3001.0, true, false, true},
    };

    for (const auto& c : cases)
    {
        // Session, follower and watch are new for each case, so a goodbye or a count from one
        // can't reach the next. The fixture's clock runs on, which is why the age is measured from
        // letGoAt.
        auto session = makeSession();
        auto follow = makeFollow (*session);
        ui::FactsCollector collector;
        ui::ProcessWatch watch (sources(), collector);
        processes = c.runs ? juce::StringArray ("Studio One.exe") : juce::StringArray();
        windows = processes;
        watch.look (*session, *follow);
        watch.look (*session, *follow);
        if (c.closing)
            follow->dawSaysGoodbye (DawGoodbye::mayBeClosing);

        watch.letGoAt = now;
        now += c.age;
        const auto look = watch.look (*session, *follow);
        EXPECT_EQ (watch.letGoAt == 0.0, c.cleared) << c.age << " " << c.runs << c.closing;
        // Clearing the fact has to be reported as a change. A case that clears nothing may report
        // one or not.
        EXPECT_TRUE (look.changed || !c.cleared);
        now += 10.0;
    }
}

TEST_F (ProcessWatchTest, TheSelfFollowedNameGoesWithItsDaw)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    processes = {"Studio One.exe"};
    windows = processes;
    watch.look (*session, *follow);
    collector.setFollowsNowName ("Studio Pro");
    // The name is set through the collector, not by the watch, and a look at the same lists must
    // neither report a change nor drop it.
    EXPECT_FALSE (watch.look (*session, *follow).changed);

    // A window that hangs takes it out of the live list, though it still runs.
    windows.clear();
    EXPECT_TRUE (watch.look (*session, *follow).changed);
    EXPECT_TRUE (watch.extras().followsNowName.isEmpty());

    // Gone from both lists: it stays named for the one look it may be missing by chance.
    windows = processes;
    watch.look (*session, *follow);
    collector.setFollowsNowName ("Studio Pro");
    processes.clear();
    // The next look is the first miss, which leaves the name; the one after it is the second,
    // which ends the DAW and takes the name away.
    windows.clear();
    watch.look (*session, *follow);
    EXPECT_EQ (watch.extras().followsNowName, "Studio Pro");
    watch.look (*session, *follow);
    EXPECT_TRUE (watch.extras().followsNowName.isEmpty());
}

TEST_F (ProcessWatchTest, ProToolsSilentForAMinuteIsTooLong)
{
    auto session = makeSession();
    // Set before the follower is made, so it follows Pro Tools from the start.
    link->id = "pro-tools";
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    processes = {"ProTools.exe"};
    windows = processes;
    watch.look (*session, *follow);

    // Each row moves the clock on by after. The first count is 0 + 59999 + 1 = 60000, which is
    // when it turns true. After the stop the count begins at the row with 1.0, and again needs
    // 59999 + 1 more.
    const struct
    {
        double after;
        bool runs;
        bool tooLong;
    } steps[] = {
        {0.0, true, false},
        {59999.0, true, false},
        {1.0, true, true},
        {5000.0, true, true},
        // Not running ends the count; it starts over when Pro Tools runs again.
        {0.0, false, false},
        {1.0, true, false},
        {59999.0, true, false},
        {1.0, true, true},
    };

    for (const auto& step : steps)
    {
        now += step.after;
        // The lists change just when the row differs from what the watch already says. Two looks
        // follow because one miss wouldn't end Pro Tools; a start is seen at the first.
        if (step.runs != watch.extras().runningDaws.contains ("pro-tools"))
        {
            processes = step.runs ? juce::StringArray ("ProTools.exe") : juce::StringArray();
            windows = processes;
            watch.look (*session, *follow);
            watch.look (*session, *follow);
        }
        EXPECT_EQ (watch.proToolsSilentTooLong (*follow), step.tooLong) << step.after << " " << step.runs;
    }

    // The silence still stands at this moment, so the false answer comes from the followed DAW
    // being another one.
    link->id = "studio-one";
    EXPECT_FALSE (watch.proToolsSilentTooLong (*follow)) << "another DAW followed";
}

TEST_F (ProcessWatchTest, TheFollowedDawEndingIsToldOnceAndAnInterfaceHolderRuns)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    // The link has to be connected for the end of its DAW to have something to undo: below, the
    // follower resets it and its state falls to silent.
    link->state (LiveLinkState::connected);

    processes = {"Studio One.exe", "Bitwig Studio.exe"};
    EXPECT_TRUE (watch.look (*session, *follow).putScripts) << "the first look always asks";
    EXPECT_FALSE (watch.look (*session, *follow).putScripts) << "nothing changed";

    // Missing once: still counted, nothing told.
    processes = {"Bitwig Studio.exe"};
    // The two answers differ on purpose here. The window is told that something changed, but
    // nothing has ended, so no scripts are put in place and the link isn't reset.
    auto look = watch.look (*session, *follow);
    EXPECT_TRUE (look.ended.isEmpty());
    EXPECT_FALSE (look.putScripts);
    EXPECT_TRUE (look.changed) << "the window shows the DAW missing once";
    EXPECT_EQ (watch.extras().runningDaws, juce::StringArray ("studio-one", "bitwig"));
    EXPECT_EQ (link->resets, 0);

    // The second miss in a row. This is the look that reports the end, asks for the scripts and
    // makes the follower reset its link.
    look = watch.look (*session, *follow);
    EXPECT_EQ (look.ended, juce::StringArray ("studio-one"));
    EXPECT_TRUE (look.putScripts);
    EXPECT_EQ (link->resets, 1) << "the follower starts the connected link over";
    EXPECT_EQ (follow->linkState(), LiveLinkState::silent);

    look = watch.look (*session, *follow);
    EXPECT_TRUE (look.ended.isEmpty()) << "ended once";
    EXPECT_EQ (link->resets, 1);

    // Absent from the process table, yet it holds the interface: it runs.
    auto device = driverDeviceInfo ("Interface");
    device.heldBy = "Studio One.exe";
    interfaces = {device};
    // The session has to list its interfaces again before the watch can see the new holder.
    session->refreshInterfaces();
    look = watch.look (*session, *follow);
    EXPECT_TRUE (look.putScripts);
    // The holder comes after the DAW found in the process list. As Studio Pro had ended, its
    // return also counts as a new start and is stamped.
    EXPECT_EQ (watch.extras().runningDaws, juce::StringArray ("bitwig", "studio-one"));
    EXPECT_TRUE (watch.dawRunningWatch().startedRecently ("studio-one", (juce::int64)now));
    EXPECT_TRUE (look.changed);
}

TEST_F (ProcessWatchTest, ADawPickedWhileTheEndedOneIsTakenIsNotToldItClosed)
{
    // Studio Pro ends; taking that runs code whose own loop picks REAPER. The look must not go on
    // to judge REAPER as the program that closed and propose the other open DAW in its place.
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    follow->setFollowing (true);
    link->state (LiveLinkState::connected);

    processes = {"Studio One.exe", "Bitwig Studio.exe"};
    windows = processes;
    watch.look (*session, *follow);
    // The first miss, still without an end. The hook is set after it, so it acts during the look
    // that takes the end.
    processes = windows = {"Bitwig Studio.exe"};
    watch.look (*session, *follow);

    bool picked = false;
    follow->changeHook = [&]
    {
        // picked is set before useDaw is called, because choosing a DAW can change the follower
        // and call the hook again. Set afterwards, it could let the hook call itself over and
        // over.
        if (!std::exchange (picked, true))
            follow->useDaw ("reaper");
    };
    const auto look = watch.look (*session, *follow);
    // The hook refers to this test's locals and should act during one look, so it is removed
    // before the next.
    follow->changeHook = nullptr;

    ASSERT_TRUE (picked);
    EXPECT_EQ (look.ended, juce::StringArray ("studio-one"));
    EXPECT_TRUE (look.changed);
    EXPECT_EQ (follow->activeLink().dawId(), "reaper") << "the later choice stands";
    EXPECT_TRUE (look.followByItself.isEmpty());
    EXPECT_TRUE (watch.extras().processNote.isEmpty()) << watch.extras().processNote;

    // A later look mustn't make up for it either: REAPER was never seen running, so there is no
    // end of REAPER to tell.
    watch.look (*session, *follow);
    EXPECT_TRUE (watch.extras().processNote.isEmpty()) << watch.extras().processNote;
}

TEST_F (ProcessWatchTest, AStartedDawWhoseLinkAnsweredNoLongerCountsAsJustStarted)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    ui::ProcessWatch watch (sources(), collector);
    // Takes the first look while nothing runs. A DAW found by the first look gets no start stamp,
    // so without this Studio Pro wouldn't count as just started.
    watch.look (*session, *follow);
    processes = {"Studio One.exe"};
    windows = processes;
    watch.look (*session, *follow);
    EXPECT_TRUE (watch.justStarted ("studio-one"));
    EXPECT_FALSE (watch.justStarted ("bitwig"));

    // An answer from the link ends the starting time early, long before its minute is over. The
    // look further down checks that a DAW which simply runs on isn't stamped again.
    watch.startAnswered ("studio-one");
    EXPECT_FALSE (watch.justStarted ("studio-one"));
    now += 1000.0;
    watch.look (*session, *follow);
    EXPECT_FALSE (watch.justStarted ("studio-one")) << "still running: not stamped again";
}

TEST_F (ProcessWatchTest, AMissingMainWindowIsAGoodbyeUntilItIsBack)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::FactsCollector collector;
    // The 3000 turns the main window list on and sets how long the window may be missing.
    ui::ProcessWatch watch (sources (3000), collector);
    test::CapturedLog log;

    processes = {"Studio One.exe"};
    mainWindows = processes;
    watch.look (*session, *follow);
    // The process stays while its window goes. The miss is first seen at 2000, so at 4999 it is
    // 2999 old and nothing is said; at 5000 it reaches the limit and the follower is told that the
    // DAW may be closing.
    mainWindows.clear();
    now += 1000;
    watch.look (*session, *follow);
    now += 2999;
    EXPECT_FALSE (watch.look (*session, *follow).changed);
    EXPECT_FALSE (follow->dawClosingSoon());

    now += 1;
    EXPECT_TRUE (watch.look (*session, *follow).changed);
    EXPECT_TRUE (follow->dawClosingSoon());
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro's window has gone while it runs").size(), 1);

    // The window's return has to take the goodbye back, or the follower would go on expecting the
    // DAW to close.
    mainWindows = processes;
    now += 500;
    EXPECT_TRUE (watch.look (*session, *follow).changed);
    EXPECT_FALSE (follow->dawClosingSoon());
    EXPECT_EQ (log.starting ("HALVERIN: Studio Pro's window is back").size(), 1);
}

namespace
{
/** The controller with a fake process table and Bitwig Studio installed in a temporary home. */
struct ProcessWatchControllerTest : ProcessWatchTest
{
    // The places follow from the temporary home in the base class, which is built before these
    // members. installed is where the script is expected to land, under the name of ownScript.
    juce::File bitwigFolder = home.home().getChildFile ("Documents/Bitwig Studio/Controller Scripts");
    juce::File ownScript = home.home().getChildFile ("program/HALVERIN.control.js");
    juce::File installed = bitwigFolder.getChildFile ("Quorlin/HALVERIN.control.js");

    void SetUp() override
    {
        // Creates Bitwig Studio's folder but not the Controller Scripts folder inside it, so
        // putting the script in place has to work without that one.
        bitwigFolder.getParentDirectory().createDirectory();
        ownScript.getParentDirectory().createDirectory();
        // The version line is what identifies the script. The last argument fixes plain newlines,
        // so the file is the same on each platform.
        ownScript.replaceWithText ("const VERSION = \"tolven-bitwig-1.14.0\"\n", false, false, "\n");
    }

    ui::TolvenController::Setup controllerSetup()
    {
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = home.dataFolder().getChildFile ("tolven-window.json");
        // Read afresh at each look, so a test changes the processes and then calls
        // lookAtProcesses.
        setup.runningProcesses = [this] { return processes; };
        setup.clock = [this] { return now; };
        // A long period: the test makes each look itself.
        setup.processLookMs = 3600000;
        setup.dawScriptPlaces = [this]
        {
            DawScriptAutoPlaces places;
            places.bitwigFolder = bitwigFolder;
            places.bitwigScript = ownScript;
            return places;
        };
        // The test lets each look run when it wants it to.
        setup.runInBackground = held.runner();
        return setup;
    }

    bool runNextLook (ui::TolvenController& controller) { return held.runNextLook (controller); }

    // Declared before jobs, which refers into it.
    test::HeldLooks held;
    std::vector<std::function<void()>>& jobs = held.jobs;
};
} // namespace

TEST_F (ProcessWatchControllerTest, TheScriptsArePutInPlaceAgainWhenTheRunningDawsChange)
{
    auto session = makeSession();
    link->id = "bitwig";
    auto follow = makeFollow (*session);
    test::CapturedLog log;

    processes = {"Bitwig Studio.exe"};
    ui::TolvenController controller (*session, *follow, controllerSetup());
    ASSERT_TRUE (runNextLook (controller)) << "the first look asks for one";
    // Bitwig Studio runs, so the script isn't put in by itself; the log says that it is left for
    // the button.
    EXPECT_FALSE (installed.exists());
    EXPECT_EQ (log.starting ("HALVERIN: its script for Bitwig Studio left for the button").size(), 1);

    // Missing once changes nothing; missing twice it has ended and the script goes in.
    processes.clear();
    controller.lookAtProcesses();
    // A look asked for by mistake would arrive through the message loop, so the loop gets time to
    // run before the list is checked.
    test::runMessageLoopFor (50);
    EXPECT_TRUE (jobs.empty());
    controller.lookAtProcesses();
    ASSERT_TRUE (runNextLook (controller));
    EXPECT_TRUE (installed.existsAsFile());
    EXPECT_EQ (controller.scriptFolders().dawScriptsPutEver(), juce::StringArray ("bitwig"));
    // That the script was put in is written to the window settings file as well, not just held in
    // memory.
    const auto window = juce::JSON::parse (home.dataFolder().getChildFile ("tolven-window.json"));
    ASSERT_NE (window["dawScriptsPut"].getArray(), nullptr);
    EXPECT_EQ (window["dawScriptsPut"][0].toString(), "bitwig");

    // A start is a change too. Changes while a look runs gather into one more look after it.
    processes = {"Bitwig Studio.exe"};
    controller.lookAtProcesses();
    // Waits until the look for this start is in the runner's hands. It is held there, so the
    // changes below come while a look is under way and have to gather behind it.
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return !jobs.empty(); }, 60000));
    processes.clear();
    controller.lookAtProcesses();
    controller.lookAtProcesses(); // ended: another change
    processes = {"Bitwig Studio.exe"};
    controller.lookAtProcesses(); // and back
    ASSERT_TRUE (runNextLook (controller));
    ASSERT_TRUE (runNextLook (controller));
    test::runMessageLoopFor (100);
    EXPECT_TRUE (jobs.empty()) << "one look for the changes that came meanwhile";
    // The first look, the one after the end, the one for the new start and the one that gathered
    // the later changes.
    EXPECT_EQ (controller.scriptFolders().diskLooksDone(), 4);
    // The two lines are the one about the button and the one for putting the script in; both begin
    // with this text.
    EXPECT_EQ (log.starting ("HALVERIN: its script for Bitwig Studio").size(), 2) << "in place: nothing more said";
}

TEST_F (ProcessWatchControllerTest, AScriptPutInPlaceReachesTheWindowFacts)
{
    auto session = makeSession();
    // processes is left empty, so Bitwig Studio doesn't run and the first disk look may put the
    // script in without waiting for an end.
    auto follow = makeFollow (*session);
    ui::TolvenController controller (*session, *follow, controllerSetup());
    ASSERT_TRUE (runNextLook (controller));
    ASSERT_TRUE (installed.existsAsFile()) << "Bitwig Studio doesn't run: its script goes in at once";

    // Notice 60's words, as the window's facts carry them once set-up is done.
    EXPECT_EQ (controller.windowFacts().scriptsPutText,
               "HALVERIN put its script in Bitwig Studio's Controller Scripts folder.");
}

TEST_F (ProcessWatchControllerTest, WithoutAProcessListNothingIsWatched)
{
    auto session = makeSession();
    auto follow = makeFollow (*session);
    auto setup = controllerSetup();
    // Without this function the watch has no list to read, so its first look is never done and no
    // script goes in, although the script places are still set.
    setup.runningProcesses = nullptr;
    ui::TolvenController controller (*session, *follow, setup);
    test::runMessageLoopFor (100);
    EXPECT_FALSE (controller.processWatch().extras().firstLookDone);
    EXPECT_EQ (controller.scriptFolders().diskLooksDone(), 0);
    EXPECT_FALSE (installed.exists());
}

namespace
{
/** A controller over a real session and follower whose process lists the test writes; the
    watch looks when the test says. Following the armed track is on, REAPER is followed. */
struct WatchedControllerTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::StringArray processes;
    double clockMs = 1000.0;
    // Each of these three is built over the ones before it, so they are made in this order and
    // have to go in the reverse one.
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    // The controller makes its first look while it is being built, so a test has to set processes
    // before it calls this. useDaw comes before that too, so that the first look already finds
    // REAPER followed.
    void start()
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        session->setFollowArmedTrack (true);
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options{});
        follow->useDaw ("reaper");

        // Set up before, so the notices show past the set-up page.
        const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
        ASSERT_TRUE (windowFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["reaper", "bitwig"]})"));
        ui::TolvenController::Setup controllerSetup;
        controllerSetup.windowSettingsFile = windowFile;
        controllerSetup.realProgram = false;
        // No window, but the window settings are read.
        controllerSetup.tryItWithoutWindow = true;
        controllerSetup.runningProcesses = [this] { return processes; };
        controllerSetup.clock = [this] { return clockMs; };
        controllerSetup.processLookMs = 3600000;
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (controllerSetup));
    }

    // Takes the three down from the last made to the first, as the later ones refer to the
    // earlier. A test that calls start again has to call this in between: start replaces the
    // session first, while the old follower and controller would still refer to it.
    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    // One tick as a test sees it: the new list, a look, and a refresh so that facts and notices
    // are up to date when they are checked.
    void look (const juce::StringArray& running)
    {
        processes = running;
        controller->lookAtProcesses();
        controller->refresh();
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }

    /** The text of the window's notice of that id; empty when it isn't shown. */
    juce::String notice (int id) const
    {
        for (const auto& n : controller->windowWords().notices)
            if (n.id == id)
                return n.text;
        return {};
    }
};
} // namespace

TEST_F (WatchedControllerTest, TheDawFollowedByItselfIsToldUntilItsNoticeIsPutAway)
{
    // REAPER never ran and Bitwig Studio is the one DAW open: the first look follows it.
    processes = {"Bitwig Studio.exe"};
    start();
    ASSERT_EQ (follow->activeLink().dawId(), "bitwig");
    EXPECT_EQ (facts().followsNowName, "Bitwig Studio");
    EXPECT_EQ (notice (59), "HALVERIN follows Bitwig Studio now, the DAW that's open.");

    // More looks while it runs keep it told.
    look (processes);
    EXPECT_EQ (notice (59), "HALVERIN follows Bitwig Studio now, the DAW that's open.");

    // Stands for a press on the notice; the id and the action are filled in by hand, as the window
    // would hand them back.
    Notice gotIt;
    gotIt.id = 59;
    gotIt.action = 6;
    controller->windowFace().onNotice (gotIt);
    look (processes);
    // Bitwig Studio still runs and is still followed, so a look that set the name again from that
    // alone would bring the notice back.
    EXPECT_TRUE (facts().followsNowName.isEmpty()) << "put away stays away at the next look";
    EXPECT_TRUE (notice (59).isEmpty());
}

TEST_F (WatchedControllerTest, TheDriverHoldersProposalAndTheOtherOpenDawsReachTheNotices)
{
    const struct
    {
        const char* what;
        // The first entry is seen by the look inside start and the others by one look each. In the
        // first case REAPER is missing in two of them and has ended; in the second it is missing
        // in one and still counts as running.
        std::vector<juce::StringArray> looks; // the last look's facts are checked
        juce::String processNote;
        juce::StringArray otherDawIds;
        int noticeId;
        juce::String text;
    } cases[] = {
        {"REAPER ended with one other DAW open: that one is proposed",
         {{"reaper.exe", "Bitwig Studio.exe"}, {"Bitwig Studio.exe"}, {"Bitwig Studio.exe"}},
         "Bitwig Studio",
         {},
         74,
         "REAPER closed. HALVERIN follows Bitwig Studio in a moment."},
        {"REAPER missing for one look still runs: nothing proposed, the other DAW is listed",
         {{"reaper.exe", "Bitwig Studio.exe"}, {"Bitwig Studio.exe"}},
         "",
         {"bitwig"},
         58,
         "Bitwig Studio is open, and HALVERIN follows REAPER. If you record in Bitwig Studio, press Follow Bitwig "
         "Studio."},
        {"REAPER never ran and two others are open: both are listed",
         {{"Bitwig Studio.exe", "Studio One.exe"}},
         "",
         {"studio-one", "bitwig"},
         58,
         "Studio Pro and Bitwig Studio are open, and HALVERIN follows REAPER. Choose the one you record in."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processes = c.looks.front();
        start();
        for (size_t i = 1; i < c.looks.size(); ++i)
            look (c.looks[i]);

        EXPECT_EQ (follow->activeLink().dawId(), "reaper") << "nothing followed by itself";
        EXPECT_EQ (facts().processNote, c.processNote);
        // Compared as joined text, so the order counts: Studio Pro comes before Bitwig Studio
        // although the process list has them the other way round.
        EXPECT_EQ (facts().otherDawIds.joinIntoString (","), c.otherDawIds.joinIntoString (","));
        EXPECT_EQ (notice (c.noticeId), c.text);
        // The next case calls start again, and the old objects have to go first. The temporary
        // home stays, and start writes the window settings anew.
        TearDown();
    }
}

TEST_F (WatchedControllerTest, ChoosingADawTakesItOffTheOtherOpenDaws)
{
    processes = {"Bitwig Studio.exe", "Studio One.exe"};
    start();
    ASSERT_EQ (facts().otherDawIds.joinIntoString (","), "studio-one,bitwig");

    // The two DAWs haven't changed and no look is made here, so the facts have to follow the
    // choice itself.
    controller->followDaw ("bitwig");
    EXPECT_EQ (follow->activeLink().dawId(), "bitwig");
    EXPECT_FALSE (facts().otherDawIds.contains ("bitwig"));
    EXPECT_TRUE (facts().followsNowName.isEmpty()) << "the user chose it";
}

TEST_F (WatchedControllerTest, ADawMissingOnceStillRunsAndOneThatStartsIsStartingForAMinute)
{
    // Nothing runs at the first look, so REAPER's appearance in the steps is a start and not
    // something found already running.
    processes = {};
    start();
    EXPECT_TRUE (facts().dawNotRunning);
    EXPECT_FALSE (facts().dawJustStarted) << "nothing runs";

    // REAPER starts at the first step, is still starting 59999 ms later and no longer at 60000.
    // The two empty lists are a first miss and then its end, and coming back after that gives a
    // new starting minute.
    const struct
    {
        double after;
        juce::StringArray running;
        bool dawRunning, justStarted;
    } steps[] = {
        {0.0, {"reaper.exe"}, true, true},
        {59999.0, {"reaper.exe"}, true, true},
        {1.0, {"reaper.exe"}, true, false},
        // Missing at one look: it still runs; at two, it ended.
        {0.0, {}, true, false},
        {0.0, {}, false, false},
        // Started again: starting anew.
        {0.0, {"reaper.exe"}, true, true},
    };

    for (const auto& step : steps)
    {
        clockMs += step.after;
        look (step.running);
        SCOPED_TRACE (juce::String (clockMs) + " " + step.running.joinIntoString (","));
        EXPECT_EQ (facts().dawRunning, step.dawRunning);
        EXPECT_EQ (facts().dawNotRunning, !step.dawRunning);
        EXPECT_EQ (facts().dawJustStarted, step.justStarted);
        // The notice has to come and go with the fact, so it is checked in both directions at each
        // step.
        EXPECT_EQ (notice (72).isNotEmpty(), step.justStarted);
    }
    EXPECT_EQ (notice (72),
               "REAPER is starting, so nothing plays yet. HALVERIN follows the track you arm once REAPER is open.");
}

TEST_F (WatchedControllerTest, ADawChosenLateInItsStartingMinuteStopsStartingAtTheNextLook)
{
    processes = {"reaper.exe"};
    start();
    // No driver-holder proposals: only the start's minute changes what the window says.
    session->setFollowArmedTrack (false);
    look (processes);
    look ({"reaper.exe", "Bitwig Studio.exe"});
    // The look above was the first to see Bitwig Studio, so its starting minute counts from this
    // moment.
    const auto bitwigStarted = clockMs;

    // Chosen a moment before its minute ends, with no look in between.
    clockMs = bitwigStarted + 59000.0;
    // At 59000 ms the minute isn't over, so the DAW just chosen still counts as starting, and the
    // window says so.
    controller->followDaw ("bitwig");
    ASSERT_EQ (follow->activeLink().dawId(), "bitwig");
    ASSERT_TRUE (facts().dawJustStarted);

    // The next look alone must bring the window up to date.
    clockMs = bitwigStarted + 60500.0;
    // Calls the look without the refresh that look() adds. The process list is the same as before
    // and just the minute has run out, so the look has to notice that by itself and update the
    // facts.
    controller->lookAtProcesses();
    EXPECT_FALSE (facts().dawJustStarted) << "the window still says Bitwig Studio is starting";
}

TEST_F (ProcessWatchControllerTest, AScriptPutInPlaceIsToldOnceSetUpIsDoneUntilGotIt)
{
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    ASSERT_TRUE (windowFile.getParentDirectory().createDirectory());
    // The notices show once set-up is done, so the settings say so before the controller reads
    // them.
    ASSERT_TRUE (windowFile.replaceWithText (R"({"setUpDone": true})"));
    auto session = makeSession();
    auto follow = makeFollow (*session);
    ui::TolvenController controller (*session, *follow, controllerSetup());
    ASSERT_TRUE (runNextLook (controller));

    // Finds notice 60 anew at each call and returns a copy, so the result taken before the press
    // stays usable after the window has dropped the notice.
    const auto scriptsInstalled = [&controller]() -> std::optional<Notice>
    {
        for (const auto& notice : controller.windowWords().notices)
            if (notice.id == 60)
                return notice;
        return std::nullopt;
    };
    const auto told = scriptsInstalled();
    ASSERT_TRUE (told.has_value());
    EXPECT_EQ (told->text, "HALVERIN put its script in Bitwig Studio's Controller Scripts folder.");
    EXPECT_EQ (told->button, "Got it");

    // The notice goes back just as the window gave it, so its own id and action decide what the
    // press does.
    controller.windowFace().onNotice (*told);
    EXPECT_FALSE (scriptsInstalled().has_value()) << "Got it puts it away";
}

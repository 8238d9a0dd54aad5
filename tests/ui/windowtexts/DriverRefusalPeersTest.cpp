/*
 * Follows a refusal from the built driver to the words the user reads. Copies of the test host,
 * named like DAWs, open the driver in processes of their own over a simulated interface whose
 * faults are set through the registry; the driver leaves a code in the shared link block, the
 * facts pick it up, and windowNotice turns it into a notice. Faults that should stop the driver's
 * init are written before the DAW starts, and the unplugging after it has opened. Codes cross
 * processes, so the tests poll with time limits, and the last one goes through a running
 * controller to the window's face.
 */
#include "app/platform/ProcessQueries.h"
#include "driver/platform/Registry.h"
#include "driver/simulated/SimulatedInterface.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TemporaryRegistry.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quorlin::tolven;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
constexpr const char* driverKeyPath = "Software\\Quorlin\\TOLVEN\\Driver";

/** TolvenAsio as a DAW opens it: the test host, copied under a DAW's program name, loads the
    built driver over the simulated interface in a process of its own and runs on after its
    init, so the refusal it shares is that of a DAW that still runs. The refusals land in a
    link block of this test's own. */
struct PeersDriverRefusals : ::testing::Test
{
    test::TemporaryHome home;
    test::TemporaryRegistry registry;
    juce::String userBefore;
    bool hadUser = false;
    // The unique_ptrs keep a pointer from openDaw valid when a second DAW makes the vector grow.
    // Declared last, the children are also destroyed before the temporary registry and home.
    std::vector<std::unique_ptr<test::ChildProgram>> daws;

    void SetUp() override
    {
        setDriverRefusalHook ({});
        // mkdir fails on a folder that already exists, so this also proves that the machine's hive
        // starts out new for the test.
        ASSERT_EQ (::mkdir (registry.localMachine().getFullPathName().toRawUTF8(), 0755), 0);
        // The value is copied because setenv may invalidate the pointer from getenv. hadUser tells
        // a variable that was unset from one that was empty, so TearDown can restore either.
        if (const char* user = std::getenv ("TOLVEN_LINK_USER"))
        {
            hadUser = true;
            userBefore = user;
        }
        ::setenv ("TOLVEN_LINK_USER", test::uniqueLinkUser().c_str(), 1);

        // Both modules are registered by runs of the host that end before any DAW opens; the
        // driver and the interface it targets have to be listed by then.
        const auto host = test::ChildProgram::builtProgram ("tolven-test-host");
        for (const char* module : {TOLVEN_ASIO_MODULE, SIMULATED_INTERFACE_MODULE})
            ASSERT_EQ (test::runToEnd (host, {"--register", module}, {}).first, 0) << module;
        // The working baseline: the target is the simulated interface. A test then changes just
        // the value whose fault it wants.
        driverValue (Value::makeString ("Target", SimulatedInterface::listName));
        driverValue (Value::makeDword ("SmallBuffer", 64));
        driverValue (Value::makeDword ("DawBuffer", 1024));
        // Nothing starts the program itself from the driver here.
        driverValue (Value::makeDword ("OpenWithDaw", 0));
        interfaceValue (Value::makeDword ("OwnClock", 1));
    }

    // gtest calls this after a failed ASSERT too, so no child stays behind for the rest of its 60
    // seconds.
    void TearDown() override
    {
        for (auto& daw : daws)
            daw->kill();
        daws.clear();
        if (hadUser)
            ::setenv ("TOLVEN_LINK_USER", userBefore.toRawUTF8(), 1);
        else
            ::unsetenv ("TOLVEN_LINK_USER");
    }

    // ASSERT needs a function returning void and leaves only this helper: a failed write marks the
    // test as failed, but the caller runs on.
    static void driverValue (const Value& value)
    {
        ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, driverKeyPath, value), registry::Status::ok);
    }

    static void interfaceValue (const Value& value)
    {
        ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, SimulatedInterface::settingsKey, value),
                   registry::Status::ok);
    }

    /** A DAW of that program name opening HALVERIN's driver, running for a minute. */
    test::ChildProgram* openDaw (const juce::String& programName)
    {
        const auto copy = home.home().getChildFile ("bin").getChildFile (programName);
        // A copy is made once per name and test: the five cases below all open REAPER from the
        // same file.
        if (!copy.existsAsFile())
        {
            copy.getParentDirectory().createDirectory();
            EXPECT_TRUE (test::ChildProgram::builtProgram ("tolven-test-host").copyFileTo (copy));
            EXPECT_TRUE (copy.setExecutePermission (true));
        }
        // The 60 seconds have to outlast the waits that need a living DAW: up to 30 seconds for
        // the shared code and 10 more for the facts.
        daws.push_back (std::make_unique<test::ChildProgram> (copy, juce::StringArray{"--run", "60", "HALVERIN"},
                                                              juce::StringPairArray()));
        EXPECT_TRUE (daws.back()->start()) << programName;
        return daws.back().get();
    }

    // Reads the block directly, past the cached read of the facts, so a failure shows whether the
    // driver never shared its code or the window didn't collect it.
    static int sharedCode() { return driverStatusReader::readDriverRefusal (appLinkBlockName()).code; }

    /** The driver's own refusal, as HALVERIN reads it from the block. */
    static bool refusalShared (int code)
    {
        // The code is compared exactly, so a different refusal doesn't end the wait; it runs out
        // after 30 seconds and the caller prints the code found.
        return test::waitUntil ([code] { return sharedCode() == code; }, 30000);
    }
};

/** A plain session and follower, nothing playing: the driver's refusal is read through the
    facts as the window collects them (the cached read, at most once a second). */
struct QuietRig
{
    // The follower is built on a reference to the session, so it is declared second and destroyed
    // first.
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    explicit QuietRig (const test::TemporaryHome& home)
    {
        TolvenSession::Setup setup;
        setup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (setup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());
    }

    // Collects again on each turn, since a cached read may still carry the previous code. After 10
    // seconds it returns the last facts whatever their code, so callers must check driverProblem
    // themselves.
    TolvenWindowFacts factsOnceThe (int code, const WindowExtras& extras = {})
    {
        TolvenWindowFacts facts;
        test::runMessageLoopUntil (
            [&]
            {
                facts = collectTolvenWindowFacts (*session, *follow, extras);
                return facts.driverProblem == code;
            },
            10000);
        return facts;
    }
};

// The pointer leads into the given list and is valid just as long as that list. With a temporary
// list it can only be compared with nullptr in the same expression, as the end of the first test
// does.
const Notice* noticeOf (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String listed (const NoticeList& list)
{
    juce::String out;
    for (const auto& notice : list)
        out << notice.id << ": " << notice.text << "\n";
    return out;
}
} // namespace

// Each case goes full circle: settings back to the baseline, one fault, a new REAPER, its refusal
// and notice, then the quit that takes both away. The facts must be back at 0 before the next
// case, because codes 1 and 2 have the same title and text and a leftover notice could pass for
// the new one.
TEST_F (PeersDriverRefusals, EachRefusalOfTheDriverBecomesItsNotice)
{
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        int code;
        int id, action;
        const char* title;
        const char* text;
    };

    // The session here has no interface name, so the texts say "Your interface" where the
    // hand-made facts of the notice tests say Scarlett. Code 4 comes from an init that fails, so
    // its words are those for a driver that never started.
    const Case cases[] = {
        {"no interface chosen", [] { driverValue (Value::makeString ("Target", "")); }, 1, 31, 4,
         "The driver didn't start",
         "REAPER opened HALVERIN's driver before HALVERIN knew your interface, so nothing plays. Choose your interface "
         "in Settings, then choose HALVERIN again in REAPER's audio settings."},
        {"itself", [] { driverValue (Value::makeString ("Target", "HALVERIN")); }, 2, 31, 4, "The driver didn't start",
         "REAPER opened HALVERIN's driver before HALVERIN knew your interface, so nothing plays. Choose your interface "
         "in Settings, then choose HALVERIN again in REAPER's audio settings."},
        {"not installed", [] { driverValue (Value::makeString ("Target", "Nowhere ASIO")); }, 3, 31, 4,
         "The driver didn't start",
         "HALVERIN can't find Your interface on this PC, so REAPER couldn't open HALVERIN and nothing plays. Install "
         "the interface's driver from its maker's website, or choose another interface in Settings, then choose "
         "HALVERIN again in REAPER's audio settings."},
        {"its init fails", [] { interfaceValue (Value::makeString ("InitError", "No device connected")); }, 4, 31, 0,
         "The driver didn't start",
         "Your interface didn't start when REAPER opened HALVERIN, so nothing plays. Check that the interface is "
         "plugged in and that no other app uses it, then choose HALVERIN again in REAPER's audio settings. If it "
         "still doesn't start, install its driver again from the maker's website."},
        {"no buffer size it can use",
         []
         {
             // The range alone doesn't decide: the driver's SmallBuffer of 64 lies between 32 and
             // 2048, yet code 6 is expected with a granularity of 0 and a preferred size of 512,
             // above the 256 the notice names.
             interfaceValue (Value::makeDword ("MinSize", 32));
             interfaceValue (Value::makeDword ("MaxSize", 2048));
             interfaceValue (Value::makeDword ("PreferredSize", 512));
             interfaceValue (Value::makeDword ("Granularity", 0));
         },
         6, 31, 0, "The driver didn't start",
         "Your interface runs only at buffer sizes HALVERIN's driver can't use, so nothing plays. Set its buffer to a "
         "size from 16 to 256 samples in its own control panel, then choose HALVERIN again in REAPER's audio "
         "settings."},
    };

    // One session and follower serve all the cases, so the facts have to follow a refusal as it
    // comes, goes and changes.
    QuietRig rig (home);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Deleting the key drops the previous case's fault, such as InitError, which would
        // otherwise fail the next init as well. OwnClock goes with it and is written again below.
        registry::deleteKey (registry::Hive::currentUser, SimulatedInterface::settingsKey);
        driverValue (Value::makeString ("Target", SimulatedInterface::listName));
        interfaceValue (Value::makeDword ("OwnClock", 1));
        c.arrange();

        auto* daw = openDaw ("REAPER");
        // Waits for the block before the facts are asked, so a slow start of the DAW doesn't use
        // up the 10 seconds factsOnceThe has.
        ASSERT_TRUE (refusalShared (c.code)) << sharedCode() << "\n" << daw->output();

        const auto facts = rig.factsOnceThe (c.code);
        ASSERT_EQ (facts.driverProblem, c.code);
        EXPECT_EQ (facts.driverDawId, "reaper");
        EXPECT_EQ (facts.driverDawName, "REAPER");

        const auto list = windowNotice (facts);
        const auto* notice = noticeOf (list, c.id);
        ASSERT_NE (notice, nullptr) << listed (list);
        EXPECT_EQ (notice->title, c.title);
        EXPECT_EQ (notice->text, c.text);
        EXPECT_EQ ((int)notice->action, c.action);

        // The DAW quits: once processes were looked at and it isn't running, the refusal goes.
        daw->kill();
        // The facts above came from default extras, without a look at the processes, and the
        // refusal stood. With processesLooked set, REAPER's absence counts as proof that it quit.
        WindowExtras looked;
        looked.processesLooked = true;
        EXPECT_EQ (rig.factsOnceThe (0, looked).driverProblem, 0);
        EXPECT_EQ (noticeOf (windowNotice (rig.factsOnceThe (0, looked)), c.id), nullptr);
    }
}

TEST_F (PeersDriverRefusals, AnInterfaceUnpluggedWhileTheDawPlaysWaitsForIt)
{
    auto* daw = openDaw ("REAPER");
    // The interface may be unplugged only after the init has succeeded; done earlier, the DAW
    // would meet the fault while opening, which is a different refusal.
    ASSERT_TRUE (test::waitUntil ([&] { return daw->output().contains ("open: init true"); }, 30000)) << daw->output();

    ASSERT_EQ (registry::writeValues (registry::Hive::currentUser, SimulatedInterface::settingsKey,
                                      {Value::makeDword ("OwnClock", 1), Value::makeDword ("Unplugged", 1),
                                       Value::makeDword ("ResetRequests", 1)}),
               registry::Status::ok);
    // Code 7 stands for an interface that is waited for, so the notice below is 2, whose text
    // promises that playing resumes, and not 31, which asks for a step in the DAW.
    ASSERT_TRUE (refusalShared (7)) << sharedCode() << "\n" << daw->output();

    QuietRig rig (home);
    const auto facts = rig.factsOnceThe (7);
    ASSERT_EQ (facts.driverProblem, 7);
    const auto list = windowNotice (facts);
    const auto* notice = noticeOf (list, 2);
    ASSERT_NE (notice, nullptr) << listed (list);
    EXPECT_EQ (notice->title, "Your interface stopped");
    EXPECT_EQ (notice->text,
               "Your interface stopped or was unplugged, so nothing plays here. HALVERIN plays again when it's back.");
}

TEST_F (PeersDriverRefusals, AnotherDawHoldingTheInterfaceIsNamed)
{
    // Bitwig Studio has the interface open and plays; then REAPER finds it taken.
    auto* bitwig = openDaw ("Bitwig Studio");
    // REAPER mustn't start before Bitwig Studio has the interface. If both opened at once, REAPER
    // could get it first and the refusal would name the DAWs the other way round.
    ASSERT_TRUE (test::waitUntil ([&] { return bitwig->output().contains ("open: init true"); }, 30000))
        << bitwig->output();
    // Written after Bitwig Studio's init, so its open went through under the earlier settings.
    interfaceValue (Value::makeDword ("Outputs", 1));
    auto* reaper = openDaw ("REAPER");
    ASSERT_TRUE (refusalShared (5)) << sharedCode() << "\n" << reaper->output();

    QuietRig rig (home);
    const auto facts = rig.factsOnceThe (5);
    ASSERT_EQ (facts.driverProblem, 5);
    EXPECT_EQ (facts.driverTakerId, "bitwig");
    EXPECT_EQ (facts.driverTakerName, "Bitwig Studio");

    const auto list = windowNotice (facts);
    const auto* notice = noticeOf (list, 31);
    ASSERT_NE (notice, nullptr) << listed (list);
    // Either ending is accepted, but it must agree with the facts the notice was built from: a
    // taker that still holds the driver has to be closed first, and one that let go leaves just
    // the retry.
    const juce::String head = "REAPER couldn't use HALVERIN while Bitwig Studio had it, so nothing plays here. ";
    EXPECT_EQ (notice->text, head + (facts.driverTakerHolds
                                         ? "Close Bitwig Studio, then press Retry in REAPER, or switch to another "
                                           "window and back."
                                         : "REAPER can open HALVERIN now. Press Retry in REAPER, or switch to another "
                                           "window and back."));
}

TEST_F (PeersDriverRefusals, TheRunningControllersFaceShowsTheRefusal)
{
    // The fault has to be in the registry before REAPER starts, because the driver meets it during
    // its init.
    interfaceValue (Value::makeString ("InitError", "No device connected"));
    auto* reaper = openDaw ("REAPER");
    ASSERT_TRUE (refusalShared (4)) << sharedCode();

    // REAPER followed and set up before: the notices show on the pages after the set-up page.
    const auto windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    // The window settings are on disk before the controller is built with their path, so it starts
    // as one whose set-up is done.
    ASSERT_TRUE (windowFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["reaper"]})"));
    TolvenSession::Setup sessionSetup;
    sessionSetup.dataFolder = home.dataFolder();
    TolvenSession session (std::move (sessionSetup));
    // The link is stored before the follower is built with useStoredDaw, so it starts out on
    // reaper.
    session.setDawLink ("reaper");
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    TolvenFollow follow (session, options);
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    test::FakeWindowHost* host = nullptr;
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = windowFile;
    setup.screenArea = [screen] { return screen; };
    setup.displayScale = [] { return 1.0; };
    setup.makeWindowHost = test::fakeHostMaker (screen, host);
    // The program's own process look, so a DAW that quits is seen gone.
    setup.runningProcesses = [] { return quorlin::platform::runningProcessNames(); };
    // A look every half second lets the quit at the end be noticed well inside the 30 seconds
    // allowed for it.
    setup.processLookMs = 500;
    setup.makeStatusItem = [] (std::function<void (int)> command)
    { return std::unique_ptr<quorlin::platform::TolvenStatusItem> (new test::FakeStatusItem (std::move (command))); };
    // Built on references to the session and the follower, the controller is declared after both
    // and so destroyed before them.
    ui::TolvenController controller (session, follow, setup);

    // The controller's own refresh collects the facts and hands the first notice to the face.
    const auto& face = controller.windowFace();
    const juce::String didNotStart = "Your interface didn't start when REAPER opened HALVERIN";
    // The face shows a single notice, and another may come first while the facts settle, so the
    // wait checks the id and the opening words as well as noticeShown.
    const bool shown = test::runMessageLoopUntil (
        [&]
        {
            return face.shownState().noticeShown && face.shownState().notice.id == 31 &&
                   face.shownState().notice.text.startsWith (didNotStart);
        },
        20000);
    // On a failure the page and the followed DAW are printed too, since a wrong page or another
    // DAW can hide a notice that was built correctly.
    ASSERT_TRUE (shown) << face.shownState().notice.id << ": " << face.shownState().notice.text << "\n"
                        << listed (controller.windowWords().notices) << "page " << controller.windowWords().page << ", "
                        << controller.windowFacts().dawId;
    EXPECT_EQ (face.shownState().notice.title, "The driver didn't start");

    // REAPER quits: the controller's look at the processes finds it gone, and the notice goes.
    reaper->kill();
    // Passes when no notice is shown or when a different one has taken its place; what matters is
    // that 31 is gone.
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return !(face.shownState().noticeShown && face.shownState().notice.id == 31); }, 30000))
        << face.shownState().notice.text;
}

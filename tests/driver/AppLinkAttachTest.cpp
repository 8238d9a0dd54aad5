/*
 * Checks how driver objects in one or more processes compete for a single shared link block. The
 * fixture opens its own view of that block, so each test can plant a claim or refusal there before
 * a driver attaches and read back what the driver wrote. A claim is a process id in the header; it
 * is taken by `createBuffers`, given back by `disposeBuffers`, and ignored once its process has
 * ended. The tests cover a rival object in this process, a real second program, bare forked
 * children and dead holders, and TearDown expects every attachment to be gone.
 */
#include "driver/AppLinkRefusals.h"
#include "driver/DriverModule.h"
#include "driver/ProcessShared.h"
#include "driver/TolvenDrasp.h"
#include "driver/simulated/SimulatedInterface.h"
#include "engine/driverlink/DriverStatusReader.h"
#include "engine/driverlink/ProcessClaim.h"
#include "tests/driver/DriverTestFixture.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
using quorlin::platform::registry::Value;

namespace
{
void noSwitch (int32_t, ASIOBool) {}
int32_t noMessage (int32_t, int32_t, void*, double*)
{
    return 0;
}
// The two null entries are callbacks these tests never need: `noMessage` answers 0 to every
// selector, so the driver is told that time info isn't supported.
ASIOCallbacks quietDaw{&noSwitch, nullptr, &noMessage, nullptr};

/** Driver objects over the simulated interface with the app link on, and the test's own view
    of the block they attach to. */
struct AppLinkAttachTest : test::DriverFixture
{
    LinkNames names;
    std::unique_ptr<DriverLink> view;
    // Each entry carries the one reference that `CreateInstance` returned; TearDown gives it back.
    std::vector<TolvenDrasp*> drivers;
    // One row per driver object, both asking for outputs 0 and 1. `createBuffers` writes buffer
    // pointers into its row, so two objects sharing one would overwrite each other's.
    ASIOBufferInfo infos[2][2]{{{ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}}, {{ASIOFalse, 0, {}}, {ASIOFalse, 1, {}}}};

    void SetUp() override
    {
        DriverFixture::SetUp();
        names = appLinkNames (linkUser);
        ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
        // The target and the values are set before any driver exists, because `makeDriver` runs
        // `init` straight away.
        setTarget (SimulatedInterface::listName);
        setDriverValue (Value::makeDword ("SmallBuffer", 64));
        setDriverValue (Value::makeDword ("DawBuffer", 256));
        setDriverValue (Value::makeDword ("Inline", 1));
        setDriverValue (Value::makeDword ("HostLink", 1));
        // Opened before any driver, so that a test can write a foreign claim into the block first.
        view = std::make_unique<DriverLink> (names);
        std::string error;
        ASSERT_TRUE (view->open (error)) << error;
    }

    void TearDown() override
    {
        for (auto* driver : drivers)
        {
            // The result is ignored on purpose: some tests end with no buffers, after a refusal or
            // an earlier dispose. Releasing to 0 then shows that nothing else still holds a
            // reference to the object.
            driver->disposeBuffers();
            EXPECT_EQ (driver->Release(), 0u);
        }
        EXPECT_EQ (attachedDrivers().load(), 0);
        view->close();
        DriverFixture::TearDown();
    }

    TolvenDrasp* makeDriver()
    {
        void* out = nullptr;
        EXPECT_EQ (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out), com::S_OK);
        // The `void*` holds an `IASIO` pointer, so it must become that type first; casting
        // straight to `TolvenDrasp` would skip any base class offset.
        auto* driver = static_cast<TolvenDrasp*> (static_cast<IASIO*> (out));
        // Recorded before `init`, so TearDown releases the object even when `init` fails. `init`
        // is expected to succeed even while another process holds the link: the refusal comes
        // later, from `createBuffers` or `setSampleRate`.
        drivers.push_back (driver);
        EXPECT_EQ (driver->init (nullptr), ASIOTrue);
        return driver;
    }

    ASIOError makeBuffers (TolvenDrasp* driver)
    {
        // The size check keeps `drivers[1]` from being read when only one object exists. The
        // second object gets row 1, any other row 0.
        auto* own = infos[drivers.size() > 1 && driver == drivers[1] ? 1 : 0];
        return driver->createBuffers (own, 2, 256, &quietDaw);
    }

    static std::string errorOf (TolvenDrasp* driver)
    {
        char text[128] = {};
        driver->getErrorMessage (text);
        return text;
    }

    AppLinkHeader& header() { return view->block()->header; }

    std::string headerText (char* field, size_t size)
    {
        char text[80] = {};
        appLink::copyText (field, size, text, sizeof (text));
        return text;
    }

    /** A process that has ended and been reaped: its id names nobody. */
    static int32_t endedProcess()
    {
        // The child leaves through `_exit`, so it runs none of the test program's exit handlers
        // and flushes none of its copied output. Without `waitpid` it would stay a zombie, whose
        // id still exists.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit (0);
        ::waitpid (child, nullptr, 0);
        return static_cast<int32_t> (child);
    }
};
} // namespace

TEST (DawCodeTest, ExecutableNamesGiveTheirDaw)
{
    // Covers full paths with either separator as well as bare names. 0 stands for a name that
    // gives no known DAW, which includes the empty one.
    const struct
    {
        const char* path;
        int32_t code;
    } cases[] = {
        {"C:\\Program Files\\Ableton\\Live 12 Suite\\Program\\Live.exe", 1},
        {"Live 11.exe", 0},
        {"Ableton Live 12 Suite.exe", 1},
        {"FL64.exe", 2},
        {"FL.exe", 2},
        {"FL Studio 2024.exe", 2},
        {"reaper.exe", 3},
        {"/opt/bitwig-studio/Bitwig Studio", 4},
        {"C:\\Program Files\\Avid\\Pro Tools\\ProTools.exe", 5},
        {"Cubase14.exe", 6},
        {"Nuendo 13.exe", 6},
        {"Studio One.exe", 7},
        {"StudioOne.exe", 7},
        {"Studio Pro 7.exe", 7},
        {"driver_tests", 0},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (appLinkRefusals::dawCodeOfExe (c.path), c.code) << c.path;

    // The test program is itself called `driver_tests`, which the table above maps to 0; process
    // id 0 has no executable to look up.
    EXPECT_EQ (appLinkRefusals::dawCodeOfProcess (currentProcessId()), 0);
    EXPECT_EQ (appLinkRefusals::dawCodeOfProcess (0), 0);
}

TEST_F (AppLinkAttachTest, OneDriverObjectPerProcessHoldsTheLink)
{
    auto* first = makeDriver();
    ASSERT_EQ (makeBuffers (first), ASE_OK) << errorOf (first);
    EXPECT_EQ (appLink::load (header().driverPid), currentProcessId());
    EXPECT_EQ (headerText (header().driverExe, sizeof (header().driverExe)), "driver_tests");
    EXPECT_EQ (headerText (header().driverVersion, sizeof (header().driverVersion)), "0.5.12");
    EXPECT_EQ (attachedDrivers().load(), 1);

    auto* second = makeDriver();
    // The claim already carries this process's own id, so comparing ids alone can't tell the
    // second object from the first.
    EXPECT_EQ (makeBuffers (second), ASE_NotPresent);
    EXPECT_EQ (errorOf (second), "HALVERIN is already open in this app. Close the other HALVERIN device here, then "
                                 "choose HALVERIN again.");
    EXPECT_NE (driverLogText().find ("error: HALVERIN is already open in this app."), std::string::npos);
    // The holder is this very process, so the app hears the plain refusal.
    const auto refusal = driverStatusReader::readDriverRefusal (names.block);
    EXPECT_EQ (refusal.code, 4);
    EXPECT_EQ (appLink::load (header().refusalPid), currentProcessId());

    // The first one gives the link back: the app sees the format go, and the second one attaches.
    const int32_t generation = appLink::load (header().generation);
    EXPECT_EQ (first->disposeBuffers(), ASE_OK);
    EXPECT_EQ (appLink::load (header().driverPid), 0);
    EXPECT_EQ (appLink::load (header().formatReady), 0);
    EXPECT_EQ (appLink::load (header().running), 0);
    EXPECT_GT (appLink::load (header().generation), generation);
    EXPECT_EQ (attachedDrivers().load(), 0);

    // The same object that was refused attaches now without another `init`, so a refusal doesn't
    // stick to it.
    ASSERT_EQ (makeBuffers (second), ASE_OK) << errorOf (second);
    EXPECT_EQ (appLink::load (header().driverPid), currentProcessId());
    EXPECT_EQ (appLink::load (header().refusalCode), 0); // this process's own refusal is cleared
}

TEST_F (AppLinkAttachTest, ASecondDawIsRefusedAndTheAppNamesItsHolder)
{
    test::ChildProgram holder (
        test::ChildProgram::builtProgram ("tolven-simulated-driver"),
        {"--link", juce::String (linkUser), "--seconds", "120", "--rate", "48000", "--block", "64"}, {});
    ASSERT_TRUE (holder.start());
    // Waits for the other process to take the driver side and publish its format.
    for (int tries = 0; tries < 20000; ++tries)
    {
        if (appLink::load (header().driverPid) != 0 && appLink::load (header().formatReady) != 0)
            break;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    // Kept to show further down that the refused attempt left the holder's claim as it was.
    const int32_t holderPid = appLink::load (header().driverPid);
    ASSERT_NE (holderPid, 0) << holder.output();
    ASSERT_NE (holderPid, currentProcessId());

    auto* driver = makeDriver();
    EXPECT_EQ (makeBuffers (driver), ASE_NotPresent);
    // The driver's message is cut to 123 characters, so the full text is cut the same way before
    // comparing.
    EXPECT_EQ (errorOf (driver), TolvenDrasp::inUseText ("tolven-simulated-driver").substr (0, 123));
    EXPECT_EQ (attachedDrivers().load(), 0);
    EXPECT_EQ (appLink::load (header().driverPid), holderPid);

    // Another DAW plays through HALVERIN, so the app shows the code that names both.
    const auto refusal = driverStatusReader::readDriverRefusal (names.block);
    EXPECT_EQ (refusal.code, 5);
    EXPECT_TRUE (refusal.refusingProcessAlive);
    // Both codes are 0 because neither executable, `tolven-simulated-driver` nor `driver_tests`,
    // is a known DAW.
    EXPECT_EQ (refusal.holderDaw, 0);
    EXPECT_EQ (refusal.refusingDaw, 0);
    EXPECT_STRNE (driverStatusReader::driverRefusalText (5), "");
    EXPECT_NE (driverLogText().find ("refusal 5 shared with TOLVEN (DAW 0, held by 0)"), std::string::npos);

    holder.askToQuit();
    EXPECT_GE (holder.waitForExit (10000), 0);
}

TEST_F (AppLinkAttachTest, AHolderWithoutANameIsNamedByItsProcessId)
{
    // The child only sleeps: it has to be alive for its claim to count, and it never touches the
    // block itself.
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::pause();
        ::_exit (0);
    }
    ASSERT_GT (child, 0);
    // Only the id is planted. `driverExe` stays empty, which is why the message falls back to
    // "pid" and the number.
    appLink::store (header().driverPid, static_cast<int32_t> (child));

    auto* driver = makeDriver();
    EXPECT_EQ (makeBuffers (driver), ASE_NotPresent);
    const auto text = TolvenDrasp::inUseText ("pid " + std::to_string (child));
    EXPECT_EQ (errorOf (driver), text.substr (0, 123));
    // No format is published by that holder, so the app hears the plain refusal.
    EXPECT_EQ (driverStatusReader::readDriverRefusal (names.block).code, 4);

    ::kill (child, SIGKILL);
    ::waitpid (child, nullptr, 0);
}

TEST_F (AppLinkAttachTest, ADeadHoldersClaimIsReplaced)
{
    appLink::store (header().driverPid, endedProcess());
    // A leftover name makes the test show that taking over a dead claim replaces the name as well
    // as the id.
    appLink::writeText (header().driverExe, sizeof (header().driverExe), "Crashed DAW.exe");

    auto* driver = makeDriver();
    ASSERT_EQ (makeBuffers (driver), ASE_OK) << errorOf (driver);
    EXPECT_EQ (appLink::load (header().driverPid), currentProcessId());
    EXPECT_EQ (headerText (header().driverExe, sizeof (header().driverExe)), "driver_tests");
    EXPECT_EQ (attachedDrivers().load(), 1);
}

TEST_F (AppLinkAttachTest, ClearingLeavesTheRefusalOfAnotherLivingProcess)
{
    auto& h = header();
    // The parent process is a convenient id that is alive and isn't this one, so refusal 3 counts
    // as somebody else's.
    appLink::store (h.refusalPid, static_cast<int32_t> (::getppid()));
    appLink::store (h.refusalCode, 3);

    auto* driver = makeDriver(); // a successful init clears this process's refusal only
    ASSERT_EQ (makeBuffers (driver), ASE_OK);
    EXPECT_EQ (appLink::load (h.refusalCode), 3);

    // The code is still 3 and only its owner changes, to a process that has ended. Making buffers
    // again, with no `init` in between, must now clear it.
    appLink::store (h.refusalPid, endedProcess());
    EXPECT_EQ (driver->disposeBuffers(), ASE_OK);
    ASSERT_EQ (makeBuffers (driver), ASE_OK);
    EXPECT_EQ (appLink::load (h.refusalCode), 0);
}

TEST_F (AppLinkAttachTest, ARateAskedWhileAnotherDawHoldsTheLinkLeavesTheInterfaceAlone)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::pause();
        ::_exit (0);
    }
    ASSERT_GT (child, 0);
    appLink::store (header().driverPid, static_cast<int32_t> (child));

    auto* driver = makeDriver();
    const auto holder = "pid " + std::to_string (child);
    // No buffers exist yet, so the claim is checked for a rate request too, not only when buffers
    // are made.
    EXPECT_EQ (driver->setSampleRate (44100.0), ASE_NotPresent);
    EXPECT_EQ (errorOf (driver), TolvenDrasp::inUseText (holder).substr (0, 123));
    EXPECT_NE (driverLogText().find ("rate: the DAW asks for 44100 Hz while " + holder +
                                     " holds HALVERIN: the interface's rate is left as it is"),
               std::string::npos)
        << driverLogText();
    ASIOSampleRate rate = 0.0;
    ASSERT_EQ (driver->getSampleRate (&rate), ASE_OK);
    // 48000 is the rate the simulated interface started with, so the refused request for 44100
    // never reached it.
    EXPECT_EQ (rate, 48000.0);

    // Once the holder is gone its claim names nobody, and the rate is set.
    ::kill (child, SIGKILL);
    ::waitpid (child, nullptr, 0);
    // Nothing has cleared `driverPid` here; the same request succeeds only because that id no
    // longer belongs to a process. The child had to be reaped first for that to hold.
    EXPECT_EQ (driver->setSampleRate (44100.0), ASE_OK) << errorOf (driver);
    ASSERT_EQ (driver->getSampleRate (&rate), ASE_OK);
    EXPECT_EQ (rate, 44100.0);
}

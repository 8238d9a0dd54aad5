/*
 * Drives the driver's COM object from creation to release, as an ASIO host would. The object comes
 * from the class factory, init acts on the registry settings and the process-wide gone state, and
 * later calls answer from the simulated interface or from the saved view of a lost one. So a test
 * arranges settings and shared state first and calls init after that. Besides return values, the
 * tests compare the refusal code, the gone tally and exact log text, so rewording a driver message
 * means changing it here as well.
 */
#include "driver/TolvenDrasp.h"
#include "driver/DriverModule.h"
#include "driver/DriverSettings.h"
#include "driver/LastGoodView.h"
#include "driver/ProcessShared.h"
#include "driver/simulated/SimulatedInterface.h"
#include "tests/driver/DriverTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <thread>

using namespace quorlin::tolven;
using namespace quorlin::tolven::asio;
namespace registry = quorlin::platform::registry;
using registry::Value;

namespace
{
/** A driver object made by the class factory, as a DAW gets it, over the simulated interface
    registered as the user's real driver. */
struct TolvenDraspTest : test::DriverFixture
{
    // The one reference the test owns. resetScene swaps it for a new object and TearDown gives it
    // back.
    TolvenDrasp* driver = nullptr;

    // The base fixture comes first, then the interface and the target, and the driver object last.
    // Calling init is left to the test, which can still change the settings that init reads.
    void SetUp() override
    {
        DriverFixture::SetUp();
        ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
        setTarget (SimulatedInterface::listName);
        driver = makeDriver();
        ASSERT_NE (driver, nullptr);
    }

    // Release has to return 0, which shows that nothing else kept a reference to the object.
    // canUnloadNow is asked after that, since a living object would hold the module, and both
    // checks run before the base fixture ends its own part. The null check covers a SetUp that
    // stopped before it had an object, because TearDown runs then too.
    void TearDown() override
    {
        if (driver != nullptr)
        {
            EXPECT_EQ (driver->Release(), 0u);
        }
        EXPECT_EQ (driverModule::canUnloadNow(), com::S_OK);
        DriverFixture::TearDown();
    }

    // ASIO hosts pass the class id as the interface id too, and so does this call. The void
    // pointer goes back to IASIO first and only then to the class: a direct cast would skip the
    // pointer adjustment that is needed when IASIO isn't at the start of the object.
    static TolvenDrasp* makeDriver()
    {
        void* out = nullptr;
        EXPECT_EQ (driverModule::factory().CreateInstance (nullptr, driverModule::classId, &out), com::S_OK);
        return static_cast<TolvenDrasp*> (static_cast<IASIO*> (out));
    }

    std::string errorMessage()
    {
        char text[128];
        // A visible filler instead of zeros, so the end of the text has to come from
        // getErrorMessage itself and not from an empty buffer.
        std::memset (text, '#', sizeof (text));
        driver->getErrorMessage (text);
        return text;
    }

    // The simulated interface's sizes; granularity -1 is stored as its 32-bit pattern.
    void interfaceSizes (int32_t minSize, int32_t maxSize, int32_t preferred, int32_t granularity)
    {
        setInterfaceValue (Value::makeDword ("MinSize", static_cast<uint32_t> (minSize)));
        setInterfaceValue (Value::makeDword ("MaxSize", static_cast<uint32_t> (maxSize)));
        setInterfaceValue (Value::makeDword ("PreferredSize", static_cast<uint32_t> (preferred)));
        setInterfaceValue (Value::makeDword ("Granularity", static_cast<uint32_t> (granularity)));
    }

    // As if the interface had gone away in this process: what a lost interface leaves behind.
    void interfaceWentAway()
    {
        // The hash comes from settings in which only the target is filled in, which ties the gone
        // state to the interface's name. It is stored before the flag, so whoever sees the flag
        // set finds the matching hash already there.
        DriverSettings settings;
        settings.target = SimulatedInterface::listName;
        processShared().goneNameHash.store (targetHash (settings));
        processShared().interfaceGone.store (true);
    }

    void keepLastGood()
    {
        // 4 inputs, 6 outputs, latencies of 40 in and 50 out, 44100 Hz and the float sample type.
        // These differ from the simulated interface's 2 and 2 channels, 32 and 48 samples and
        // 48000 Hz, so an answer shows which of the two it came from.
        DriverSettings settings;
        settings.target = SimulatedInterface::listName;
        writeLastGood (settings, {4, 6, 40, 50, 44100.0, ASIOSTFloat32LSB});
    }

    // A fresh driver object over an interface of the default shape.
    void resetScene()
    {
        // The old object goes first, then the interface's settings key, which drops values such as
        // InitError or Outputs left by the previous case. The module is registered again because a
        // case may have removed its entry. Moving logStart to the log's present end keeps later
        // searches from matching messages of an earlier case.
        EXPECT_EQ (driver->Release(), 0u);
        registry::deleteKey (registry::Hive::currentUser, SimulatedInterface::settingsKey);
        ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
        setTarget (SimulatedInterface::listName);
        driver = makeDriver();
        logStart = wholeDriverLog().size();
    }

    // Deletes only the module path below the class id. The interface keeps its place in the ASIO
    // list, so init still finds the target and fails at loading it, with code 4 instead of the 3
    // for a name that isn't listed. Machine-wide writes are switched on just for the deletion.
    static void removeSimulatedModuleEntry()
    {
        registry::allowMachineWrites (true);
        registry::deleteKey (registry::Hive::localMachine, "SOFTWARE\\Classes\\CLSID\\" +
                                                               com::guidText (SimulatedInterface::classId) +
                                                               "\\InprocServer32");
        registry::allowMachineWrites (false);
    }
};
} // namespace

TEST_F (TolvenDraspTest, OpensTheInterfaceAndAnswersForIt)
{
    // The object exists already, but these values still count because they are read at init, as
    // the small=64 and big=1024 in the log line below confirm.
    setDriverValue (Value::makeDword ("SmallBuffer", 64));
    setDriverValue (Value::makeDword ("DawBuffer", 1024));
    ASSERT_EQ (driver->init (nullptr), ASIOTrue) << errorMessage();
    EXPECT_EQ (driver->lastSharedRefusal(), 0);

    char name[32] = {};
    driver->getDriverName (name);
    EXPECT_STREQ (name, "HALVERIN");
    EXPECT_EQ (driver->getDriverVersion(), 1);

    int32_t inputs = -1;
    int32_t outputs = -1;
    EXPECT_EQ (driver->getChannels (&inputs, &outputs), ASE_OK);
    EXPECT_EQ (inputs, 2);
    EXPECT_EQ (outputs, 2);

    // The DAW's latencies: its buffer on top of the real ones, and the host thread's buffer out.
    int32_t input = 0;
    int32_t output = 0;
    EXPECT_EQ (driver->getLatencies (&input, &output), ASE_OK);
    // Input is the DAW's buffer less the monitor block plus the real latency: 1024 - 64 + 32 =
    // 992. Output is block, DAW buffer and real latency: 64 + 1024 + 48 = 1136. The log line at
    // the end of this test has the same two sums.
    EXPECT_EQ (input, 1024 - 64 + 32);
    EXPECT_EQ (output, 64 + 1024 + 48);

    int32_t sizes[4] = {};
    EXPECT_EQ (driver->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]), ASE_OK);
    // The smallest size offered to the DAW is two monitor blocks, here 2 x 64. The preferred size
    // is the DawBuffer setting.
    EXPECT_EQ (sizes[0], 128);
    EXPECT_EQ (sizes[1], 4096);
    EXPECT_EQ (sizes[2], 1024);
    EXPECT_EQ (sizes[3], -1);

    ASIOChannelInfo info{};
    info.channel = 1;
    info.isInput = ASIOTrue;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_OK);
    EXPECT_STREQ (info.name, "Simulated in 2");
    // Channels count from 0, so with two inputs 2 is the first number out of range, while channel
    // 1 carries the name ending in 2.
    info.channel = 2;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_InvalidParameter);

    ASIOSampleRate rate = 0.0;
    EXPECT_EQ (driver->getSampleRate (&rate), ASE_OK);
    EXPECT_EQ (rate, 48000.0);

    ASIOSamples position{};
    ASIOTimeStamp stamp{};
    // Nothing has been started, so there is no position to report yet.
    EXPECT_EQ (driver->getSamplePosition (&position, &stamp), ASE_SPNotAdvancing);
    EXPECT_EQ (driver->future (kAsioSupportsTimeInfo, nullptr), ASE_NotPresent);
    EXPECT_EQ (driver->outputReady(), ASE_NotPresent);

    // A second init on an object that has its driver keeps it.
    EXPECT_EQ (driver->init (nullptr), ASIOTrue);
    // The channel query after the second init shows that the object still answers from its
    // interface.
    EXPECT_EQ (driver->getChannels (&inputs, &outputs), ASE_OK);

    // The log is read after all the calls, because the getLatencies line is written by the query
    // above and not by init.
    const auto log = driverLogText();
    EXPECT_NE (log.find ("init: driver 0.5.12 target='Simulated Interface' small=64 big=1024 mode=threaded tap=0 "
                         "tapgain=0.500 selftest=0"),
               std::string::npos);
    EXPECT_NE (log.find ("init: Simulated Interface allows 32 to 2048 samples (preferred 256, granularity -1; "
                         "getBufferSize 0); HALVERIN asks 64, opens it at 64"),
               std::string::npos);
    EXPECT_NE (log.find ("init: real driver loaded and initialised"), std::string::npos);
    EXPECT_NE (log.find ("getLatencies: real in=32 out=48 -> reported in=992 out=1136"), std::string::npos);
}

TEST_F (TolvenDraspTest, RefusalsLeaveTheirTextAndCode)
{
    // A case changes one thing in a working scene and names the code and the full text that must
    // follow. Where arrange needs helpers of the fixture it gets them through its argument, so the
    // lambdas capture nothing.
    struct Case
    {
        const char* what;
        std::function<void (TolvenDraspTest&)> arrange;
        int32_t code;
        std::string text;
    };
    // Code 3 covers both a name that isn't listed and a listed one with an unreadable class id;
    // only the text tells them apart. Code 4 covers a failed load, a failed init and too few
    // outputs. In the last case granularity 0 leaves the preferred 512 as the size to run at,
    // which is above the 256 that the monitor block may have.
    const Case cases[] = {
        {"not set up", [] (TolvenDraspTest& t) { t.setTarget (""); }, 1,
         "HALVERIN isn't set up yet: choose your interface in HALVERIN"},
        {"itself", [] (TolvenDraspTest& t) { t.setTarget ("halverin"); }, 2,
         "HALVERIN can't use itself as the interface"},
        {"an earlier name of itself", [] (TolvenDraspTest& t) { t.setTarget ("Fenwix"); }, 2,
         "HALVERIN can't use itself as the interface"},
        {"not in the list", [] (TolvenDraspTest& t) { t.setTarget ("Nowhere ASIO"); }, 3,
         "target ASIO driver not found in registry"},
        {"bad class id",
         [] (TolvenDraspTest& t)
         {
             registry::allowMachineWrites (true);
             // The name is in the list, so the search succeeds and reading the class id is what
             // fails. The entry stays for the cases after this one, which isn't a problem because
             // resetScene points the target back at the simulated interface.
             registry::writeValue (registry::Hive::localMachine, "SOFTWARE\\ASIO\\Broken",
                                   Value::makeString ("CLSID", "{not-a-class-id}"));
             registry::allowMachineWrites (false);
             t.setTarget ("Broken");
         },
         3, "bad CLSID"},
        {"module missing", [] (TolvenDraspTest&) { removeSimulatedModuleEntry(); }, 4, "could not load target driver"},
        {"its init fails",
         [] (TolvenDraspTest& t) { t.setInterfaceValue (Value::makeString ("InitError", "No device connected")); }, 4,
         "No device connected"},
        {"one output", [] (TolvenDraspTest& t) { t.setInterfaceValue (Value::makeDword ("Outputs", 1)); }, 4,
         "Simulated Interface has 1 free outputs (needs 2): in use by another app, or unplugged"},
        {"no outputs", [] (TolvenDraspTest& t) { t.setInterfaceValue (Value::makeDword ("Outputs", 0)); }, 4,
         "Simulated Interface has 0 free outputs (needs 2): in use by another app, or unplugged"},
        {"no monitor block", [] (TolvenDraspTest& t) { t.interfaceSizes (32, 2048, 512, 0); }, 6,
         "Simulated Interface runs at 512 samples. Set it to 16 to 256 in its own panel, then choose HALVERIN "
         "again"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Has to come before arrange, since it would undo the change that the case makes.
        resetScene();
        c.arrange (*this);

        EXPECT_EQ (driver->init (nullptr), ASIOFalse);
        EXPECT_EQ (errorMessage(), c.text);
        EXPECT_EQ (driver->lastSharedRefusal(), c.code);
        EXPECT_TRUE (goneTally().initFailed.load());
        EXPECT_NE (driverLogText().find ("error: " + c.text), std::string::npos);

        // Starting at -1 shows that getChannels writes zeros even though it returns an error, so a
        // host that ignores the result doesn't work with leftover counts.
        int32_t inputs = -1;
        int32_t outputs = -1;
        EXPECT_EQ (driver->getChannels (&inputs, &outputs), ASE_NotPresent);
        EXPECT_EQ (inputs, 0);
        EXPECT_EQ (outputs, 0);
        EXPECT_EQ (driver->getLatencies (&inputs, &outputs), ASE_NotPresent);
        ASIOClockSource clocks[2]{};
        int32_t count = 2;
        EXPECT_EQ (driver->getClockSources (clocks, &count), ASE_NotPresent);
        EXPECT_EQ (driver->setClockSource (0), ASE_NotPresent);
    }
}

TEST_F (TolvenDraspTest, ErrorMessageIsCutForTheDawsBuffer)
{
    // 200 characters are more than either buffer holds, so both cuts are exercised. The 123
    // characters that arrive take 124 bytes with their terminator.
    setInterfaceValue (Value::makeString ("InitError", std::string (200, 'e')));
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);
    // The real driver's message comes through its 128-byte buffer; the DAW gets 123 of it.
    EXPECT_EQ (errorMessage(), std::string (123, 'e'));
    // No result to compare: the call has to return without writing through the null pointer.
    driver->getErrorMessage (nullptr);
}

TEST_F (TolvenDraspTest, MonitorBlockFollowsTheInterfacesSizes)
{
    struct Case
    {
        const char* what;
        int32_t minSize, maxSize, preferred, granularity;
        uint32_t smallBuffer, dawBuffer;
        int32_t block, dawOffered;
    };
    // With granularity 0 the interface has one size, so 64 asked becomes 48. The DAW's 1000 first
    // becomes 1024 and then the next multiple of 48, 22 x 48 = 1056; rounding 1000 directly would
    // give 1008. A range of 0 to 0 says nothing usable, and the asked 128 stands. In steps of 32
    // from 32, 100 becomes 96, and the DAW's buffer becomes 11 x 96 = 1056.
    const Case cases[] = {
        {"powers of two", 32, 2048, 512, -1, 64, 1024, 64, 1024},
        {"one size of 48", 48, 48, 48, 0, 64, 1000, 48, 1056}, // 1024 asked, made a multiple of 48
        {"nonsense range", 0, 0, 300, 0, 128, 1024, 128, 1024},
        {"steps of 32", 32, 1024, 1024, 32, 100, 1000, 96, 1056},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        interfaceSizes (c.minSize, c.maxSize, c.preferred, c.granularity);
        setDriverValue (Value::makeDword ("SmallBuffer", c.smallBuffer));
        setDriverValue (Value::makeDword ("DawBuffer", c.dawBuffer));

        // A new object for each case, because an object that has opened its interface keeps it at
        // the next init and wouldn't take up the new sizes.
        auto* fresh = makeDriver();
        ASSERT_EQ (fresh->init (nullptr), ASIOTrue);
        EXPECT_EQ (fresh->currentSettings().monitorBlock, c.block);
        // The DAW's buffer has to hold a whole number of monitor blocks, for example 1056 / 48 =
        // 22.
        EXPECT_EQ (fresh->currentSettings().dawBuffer % c.block, 0);
        int32_t sizes[4] = {};
        fresh->getBufferSize (&sizes[0], &sizes[1], &sizes[2], &sizes[3]);
        EXPECT_EQ (sizes[0], 2 * c.block);
        EXPECT_EQ (sizes[2], c.dawOffered);
        EXPECT_EQ (fresh->Release(), 0u);
    }
}

TEST_F (TolvenDraspTest, LastViewOpensAnInterfaceThatWentAwayHere)
{
    // The saved view, the gone state for this very target and a driver that fails to load come
    // together here. The next test shows that a saved view alone isn't enough.
    keepLastGood();
    interfaceWentAway();
    removeSimulatedModuleEntry();
    setDriverValue (Value::makeDword ("SmallBuffer", 64));
    setDriverValue (Value::makeDword ("DawBuffer", 512));
    setDriverValue (Value::makeDword ("Inline", 1));

    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    EXPECT_TRUE (driver->isGone());
    // Init succeeds and still leaves a code: 7 marks an open without the real interface, where 0
    // stands for a normal one.
    EXPECT_EQ (driver->lastSharedRefusal(), 7);
    EXPECT_EQ (goneTally().count.load(), 1);

    int32_t inputs = 0;
    int32_t outputs = 0;
    EXPECT_EQ (driver->getChannels (&inputs, &outputs), ASE_OK);
    EXPECT_EQ (inputs, 4);
    EXPECT_EQ (outputs, 6);
    int32_t input = 0;
    int32_t output = 0;
    EXPECT_EQ (driver->getLatencies (&input, &output), ASE_OK);
    // The same sums as with a real interface, on the saved latencies: 40 + 512 - 64 = 488 in and
    // 50 + 64 = 114 out. With Inline set, the DAW's 512 drops out of the output side.
    EXPECT_EQ (input, 40 + 512 - 64);
    EXPECT_EQ (output, 50 + 64); // inline: no host thread buffer
    ASIOSampleRate rate = 0.0;
    EXPECT_EQ (driver->getSampleRate (&rate), ASE_OK);
    EXPECT_EQ (rate, 44100.0);

    ASIOChannelInfo info{};
    info.channel = 1;
    info.isInput = ASIOTrue;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_OK);
    EXPECT_STREQ (info.name, "Input 2");
    EXPECT_EQ (info.type, ASIOSTFloat32LSB);
    EXPECT_EQ (info.isActive, ASIOFalse);
    // Inputs and outputs have separate limits. Channel 5 is the last of 6 outputs and 6 is out of
    // range, while for inputs 4 is already one too many.
    info.isInput = ASIOFalse;
    info.channel = 5;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_OK);
    EXPECT_STREQ (info.name, "Output 6");
    info.channel = 6;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_InvalidParameter);
    info.isInput = ASIOTrue;
    info.channel = 4;
    EXPECT_EQ (driver->getChannelInfo (&info), ASE_InvalidParameter);

    ASIOClockSource clocks[2]{};
    int32_t count = 0;
    EXPECT_EQ (driver->getClockSources (clocks, &count), ASE_OK);
    // The view stands in with a single clock that is always current and belongs to no channel, so
    // source 0 can be chosen and 1 is refused.
    EXPECT_EQ (count, 1);
    EXPECT_STREQ (clocks[0].name, "Internal");
    EXPECT_EQ (clocks[0].isCurrentSource, ASIOTrue);
    EXPECT_EQ (clocks[0].associatedChannel, -1);
    EXPECT_EQ (driver->setClockSource (0), ASE_OK);
    EXPECT_EQ (driver->setClockSource (1), ASE_InvalidParameter);

    EXPECT_NE (driverLogText().find ("init: Simulated Interface isn't there (its driver didn't load): opened with its "
                                     "last view (44100 Hz, 4 in 6 out), silence until it is back"),
               std::string::npos);

    // Back: the DAW opens it again with the interface there.
    ASSERT_EQ (registerModule (SIMULATED_INTERFACE_MODULE), com::S_OK);
    // The same object opens again. Unlike one that holds a real driver, an object on its last view
    // tries the interface anew, and success clears its own gone state, the process-wide flag and
    // the tally.
    ASSERT_EQ (driver->init (nullptr), ASIOTrue);
    EXPECT_FALSE (driver->isGone());
    EXPECT_FALSE (processShared().interfaceGone.load());
    EXPECT_EQ (goneTally().count.load(), 0);
    EXPECT_EQ (driver->lastSharedRefusal(), 0);
    EXPECT_NE (driverLogText().find ("the interface is back: the DAW opened HALVERIN with it, "), std::string::npos);
}

TEST_F (TolvenDraspTest, LastViewServesOnlyTheInterfaceThatWentAway)
{
    keepLastGood();
    // Makes the interface's own init fail, so the three attempts below differ only in the shared
    // gone state.
    setInterfaceValue (Value::makeString ("InitError", "unplugged"));

    // Complete, but nothing went away in this process.
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);
    EXPECT_EQ (errorMessage(), "unplugged");

    // Another interface went away.
    processShared().goneNameHash.store (12345);
    // The flag alone doesn't open the view: the stored hash has to belong to the chosen target,
    // and 12345 stands for some other name.
    processShared().interfaceGone.store (true);
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);

    // This one went away: its last view opens it, with its own message as the reason.
    interfaceWentAway();
    EXPECT_EQ (driver->init (nullptr), ASIOTrue);
    EXPECT_NE (driverLogText().find ("isn't there (unplugged): opened with its last view"), std::string::npos);

    // A refusal afterwards ends the gone state of this object.
    setTarget ("halverin");
    // The new target is refused before any view is considered. The object must then leave the
    // tally, or it would go on counting as waiting for an interface it no longer has.
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);
    EXPECT_FALSE (driver->isGone());
    EXPECT_EQ (goneTally().count.load(), 0);
}

TEST_F (TolvenDraspTest, ControlPanelOpensHalverinsAudioSettings)
{
    auto setAppPath = [] (const std::string& path)
    {
        registry::allowMachineWrites (true);
        registry::writeValue (registry::Hive::localMachine, driverKey::productMachineKey,
                              Value::makeString ("AppPath", path));
        registry::allowMachineWrites (false);
    };

    // Not installed: the driver says so and the DAW's call still succeeds.
    EXPECT_EQ (driver->controlPanel(), ASE_OK);
    // The message reaches the log here, while the call itself returned ASE_OK, so the host sees no
    // failure.
    EXPECT_NE (driverLogText().find ("controlPanel: HALVERIN isn't installed on this PC. Install HALVERIN, then open "
                                     "its Settings here again."),
               std::string::npos);

    // Only an absolute path to a program file counts as installed, as for the start with the DAW.
    const auto folder = registry.root().getChildFile ("program");
    ASSERT_TRUE (folder.createDirectory());
    const auto app = folder.getChildFile ("HALVERIN");
    ASSERT_TRUE (app.replaceWithText ("#!/bin/sh\necho \"$@\" > \"$0.ran\"\n", false, false, "\n"));
    const std::pair<const char*, std::string> notInstalled[] = {
        {"relative", "program/HALVERIN"},
        {"not a program", app.getFullPathName().toStdString()},
        {"a folder", folder.getFullPathName().toStdString()},
    };
    for (const auto& [what, path] : notInstalled)
    {
        SCOPED_TRACE (what);
        setAppPath (path);
        // The same message is expected in every case, so an older one must not satisfy the search.
        logStart = wholeDriverLog().size();
        EXPECT_EQ (driver->controlPanel(), ASE_OK);
        EXPECT_NE (driverLogText().find ("controlPanel: HALVERIN isn't installed on this PC."), std::string::npos)
            << driverLogText();
        // The path has to be turned down before a start is tried. A start that was tried and
        // failed would leave this other message.
        EXPECT_EQ (driverLogText().find ("didn't start"), std::string::npos) << driverLogText();
    }

    // Installed: started with the settings page's arguments, and no message.
    ASSERT_TRUE (app.setExecutePermission (true));
    // The same file that was turned down above is accepted now; only the execute permission has
    // changed.
    setAppPath (app.getFullPathName().toStdString());
    logStart = wholeDriverLog().size();
    EXPECT_EQ (driver->controlPanel(), ASE_OK);
    const auto ran = folder.getChildFile ("HALVERIN.ran");
    // The program runs as a process of its own, so the test polls for up to 500 x 10 ms = 5 s. It
    // waits for the full text and not just for the file, because the shell creates the file before
    // echo has written to it.
    for (int i = 0; i < 500 && ran.loadFileAsString() != "--settings audio\n"; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_EQ (ran.loadFileAsString(), "--settings audio\n");
    EXPECT_EQ (driverLogText().find ("controlPanel"), std::string::npos) << driverLogText();
}

TEST_F (TolvenDraspTest, ABusyDriverLoadIsRefusedAfterTwoSeconds)
{
    // Another thread holds the load lock, as a probe of a returning interface does while its
    // driver shows a box.
    std::promise<void> held;
    // One promise reports that the lock is taken, the other lets the holder go. Waiting for the
    // first is essential: without it, init could get the lock before the holder and succeed.
    std::promise<void> done;
    std::thread holder (
        [&]
        {
            const std::lock_guard<TimedLock> lock (driverLoadLock());
            held.set_value();
            done.get_future().wait();
        });
    held.get_future().wait();

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ (driver->init (nullptr), ASIOFalse);
    // A little under the 2 s wait, which leaves room for timer inaccuracy. Until the join below
    // only EXPECT may be used, because an ASSERT would return with the thread still joinable, and
    // its destructor would end the whole test program.
    EXPECT_GE (std::chrono::steady_clock::now() - start, std::chrono::milliseconds (1900));
    // Has to precede the join, since the holder waits for it while keeping the lock.
    done.set_value();
    holder.join();

    // Text and code are the same as for a module that can't be loaded. Only the log line tells
    // that the load lock was busy.
    EXPECT_EQ (errorMessage(), "could not load target driver");
    EXPECT_EQ (driver->lastSharedRefusal(), 4);
    EXPECT_NE (driverLogText().find ("init: HALVERIN's check for the interface still has its driver after 2 s (a box "
                                     "from it, or a slow or hung driver): refused"),
               std::string::npos);

    // Free again: the next open goes through.
    EXPECT_EQ (driver->init (nullptr), ASIOTrue);
}

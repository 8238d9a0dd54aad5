/*
 * Tests how the list of audio interfaces is put together from the ASIO drivers in the registry,
 * the chosen target and the block a running driver fills. The fixture gives each test a temporary
 * registry, its own link names and an in-process driver, and runDriver writes the header as a
 * driver opened by a DAW would. driverInterfaces gives the block's values to the target they
 * belong to, and remembers channels and latencies in the registry for when the block is gone. On a
 * change of target, targetChosen is called before the new name is stored.
 */
#include "engine/DriverInterfaces.h"
#include "driver/platform/Registry.h"
#include "tests/engine/driverlink/DriverLinkTestNames.h"
#include "tests/engine/driverlink/DriverTestDriver.h"
#include "tests/support/TemporaryRegistry.h"

#include <gtest/gtest.h>

namespace quorlin::tolven
{
namespace
{
    namespace registry = quorlin::platform::registry;
    using namespace driverInterfaceList;

    class DriverInterfacesTest : public testing::Test
    {
    protected:
        // Creates one key per name without any values in it, so the list has to come from the key
        // names alone.
        void installAsioDrivers (std::initializer_list<const char*> names)
        {
            // Machine-wide writes are allowed for this setup alone and switched off again before
            // the code under test runs.
            registry::allowMachineWrites (true);
            for (const auto* name : names)
                ASSERT_EQ (registry::createKey (registry::Hive::localMachine, std::string (asioKey) + "\\" + name),
                           registry::Status::ok)
                    << name;
            registry::allowMachineWrites (false);
        }

        // Writes the registry value and nothing else; a test that moves from one target to another
        // calls targetChosen itself first.
        void setTarget (const std::string& name)
        {
            ASSERT_EQ (registry::writeValue (registry::Hive::currentUser, driverKey,
                                             registry::Value::makeString ("Target", name)),
                       registry::Status::ok);
        }

        /** The driver runs an interface with these channels and latencies. */
        void runDriver (int inputs, int outputs, int inputLatency, int outputLatency)
        {
            LinkFormat format;
            format.sampleRate = 96000.0;
            format.blockSize = 64;
            // The app's share stops at 32 inputs while realInputs keeps the full count: 100000
            // inputs give 32 here and 100000 there. The interface list is expected to follow the
            // real count.
            format.appInputs = std::min (inputs, 32);
            format.realInputs = inputs;
            format.realOutputs = outputs;
            format.inputLatency = inputLatency;
            format.outputLatency = outputLatency;
            // The test's own id makes the claim that of a living process, and detachDriver is
            // later called with the same id.
            appLink::store (driver->header().driverPid, currentProcessId());
            appLink::writeText (driver->header().driverExe, sizeof (driver->header().driverExe), "Cubase13.exe");
            appLinkExchange::publishFormat (driver->header(), format);
            // Set last, so that a reader who sees the driver running finds its id, program name
            // and format already in place.
            appLink::store (driver->header().running, 1);
        }

        static juce::StringArray namesOf (const juce::Array<DeviceInfo>& list)
        {
            juce::StringArray names;
            for (const auto& info : list)
                names.add (info.name);
            return names;
        }

        // Members are built in this order and destroyed in reverse: names must exist before the
        // driver that takes them, and the driver goes while the temporary registry is still there.
        test::TemporaryRegistry temporaryRegistry;
        const LinkNames names = test::uniqueLinkNames();
        std::unique_ptr<test::InProcessDriver> driver = std::make_unique<test::InProcessDriver> (names);
    };
} // namespace

TEST_F (DriverInterfacesTest, listsTheInstalledDriversWithoutTheProductsOwnAndTheWrappers)
{
    // Own names are dropped whatever their case, as "halverin ASIO" shows, but a shared beginning
    // is not enough: HALVERINX stays.
    installAsioDrivers ({"Focusrite USB ASIO", "ASIO4ALL v2", "HALVERIN", "halverin ASIO", "HALVERINX", "TOLVEN Driver",
                         "FENWIX", "FlexASIO", "Generic Low Latency ASIO Driver", "FL Studio ASIO", "ASIO2WASAPI",
                         "asio2ks", "RME Fireface USB"});
    EXPECT_EQ (listAsioDrivers(), juce::StringArray ({"Focusrite USB ASIO", "HALVERINX", "RME Fireface USB"}));
}

TEST_F (DriverInterfacesTest, withoutAnyDriversTheListIsEmpty)
{
    EXPECT_TRUE (listAsioDrivers().isEmpty());
    // The fixture's driver already has its block here, but a block alone adds no interface to the
    // list.
    EXPECT_TRUE (driverInterfaces (names.block).isEmpty());
    EXPECT_EQ (readDriverTarget(), "");
}

TEST_F (DriverInterfacesTest, withNoTargetEveryInterfaceHasTwoChannelsEachWayAndNoRate)
{
    installAsioDrivers ({"Focusrite USB ASIO", "RME Fireface USB"});
    runDriver (8, 8, 160, 200); // running, but no interface is its target

    const auto list = driverInterfaces (names.block);
    ASSERT_EQ (namesOf (list), juce::StringArray ({"Focusrite USB ASIO", "RME Fireface USB"}));
    for (const auto& info : list)
    {
        // Two channels each way are a stand-by until the real counts are known, and anyInputNumber
        // marks the input count as open.
        EXPECT_EQ (info.inputNames, juce::StringArray ({"Input 1", "Input 2"}));
        EXPECT_TRUE (info.anyInputNumber) << "its channels aren't known yet";
        EXPECT_EQ (info.outputNames, juce::StringArray ({"Output 1", "Output 2"}));
        EXPECT_EQ (info.sampleRate, 0.0);
        EXPECT_EQ (info.smallestBuffer, 16);
        EXPECT_EQ (info.largestBuffer, 256);
        EXPECT_TRUE (info.hasDriver);
        EXPECT_FALSE (info.active);
        // -1 means unknown, which keeps it apart from a real latency of 0.
        EXPECT_EQ (info.inputLatency, -1);
        EXPECT_EQ (info.outputLatency, -1);
    }
}

TEST_F (DriverInterfacesTest, theTargetShowsWhatTheDriverReportsAndIsRememberedAfterwards)
{
    installAsioDrivers ({"Focusrite USB ASIO", "RME Fireface USB"});
    setTarget ("RME Fireface USB");
    runDriver (8, 8, 160, -1);

    auto list = driverInterfaces (names.block);
    ASSERT_EQ (list.size(), 2);
    // Refers into list, so it must not be used once list is assigned again below.
    const auto& running = list.getReference (1);
    EXPECT_EQ (running.inputNames.size(), 8);
    EXPECT_EQ (running.inputNames[7], "Input 8");
    EXPECT_EQ (running.outputNames[7], "Output 8");
    EXPECT_EQ (running.sampleRate, 96000.0);
    EXPECT_TRUE (running.active);
    EXPECT_EQ (running.heldBy, "Cubase13.exe");
    // The block size of 64 set by runDriver is taken off the reported latency: 160 - 64 = 96. An
    // unknown -1 is passed on as it is and does not become -65.
    EXPECT_EQ (running.inputLatency, 96);
    EXPECT_EQ (running.outputLatency, -1);
    EXPECT_FALSE (running.anyInputNumber) << "its channels are known";
    EXPECT_EQ (list.getReference (0).inputNames.size(), 2);
    EXPECT_TRUE (list.getReference (0).anyInputNumber);

    // Nothing here calls rememberInterface: reading the list has stored these values, with the
    // latency already reduced.
    EXPECT_EQ (rememberedInterface ("RME Fireface USB"), (RememberedInterface{8, 8, 96, -1}));
    // The status is the sample rate while the named interface is the one running, and 0.0 for
    // another interface or an empty name.
    EXPECT_EQ (driverStatusFor ("RME Fireface USB", names.block), 96000.0);
    EXPECT_EQ (driverStatusFor ("Focusrite USB ASIO", names.block), 0.0);
    EXPECT_EQ (driverStatusFor ("", names.block), 0.0);

    // The DAW closes: the block goes, the list still shows the interface's channels.
    driver.reset();
    list = driverInterfaces (names.block);
    EXPECT_EQ (list.getReference (1).inputNames.size(), 8);
    EXPECT_EQ (list.getReference (1).outputNames.size(), 8);
    EXPECT_EQ (list.getReference (1).inputLatency, 96);
    EXPECT_FALSE (list.getReference (1).anyInputNumber) << "its channels are remembered";
    // Rate and activity come from a live block only; channels and latencies are what survives in
    // the registry.
    EXPECT_EQ (list.getReference (1).sampleRate, 0.0);
    EXPECT_FALSE (list.getReference (1).active);
    EXPECT_EQ (driverStatusFor ("RME Fireface USB", names.block), 0.0);
}

// The DAW still runs the Fireface through the driver when HALVERIN is set to the Focusrite: the
// block's values stay the Fireface's until the driver opens the Focusrite and says so.
TEST_F (DriverInterfacesTest, anotherTargetTakesNothingOfTheInterfaceTheDriverStillRuns)
{
    installAsioDrivers ({"Focusrite USB ASIO", "RME Fireface USB"});
    setTarget ("RME Fireface USB");
    runDriver (8, 8, 160, 200);
    // This read also remembers the Fireface's channels while it is still the target; the list
    // shows them after the target has moved on.
    ASSERT_EQ (driverInterfaces (names.block).getReference (1).inputNames.size(), 8);

    // Builds the list anew at every stage, because reading it is also what remembers values: a
    // wrong match would show both in the list and in the registry. RememberedInterface{} is the
    // answer for an interface with nothing stored.
    const auto focusriteAsItWas = [&] (const char* when)
    {
        const auto list = driverInterfaces (names.block);
        const auto& focusrite = list.getReference (0);
        EXPECT_EQ (focusrite.inputNames.size(), 2) << when;
        EXPECT_TRUE (focusrite.anyInputNumber) << when;
        EXPECT_EQ (focusrite.sampleRate, 0.0) << when;
        EXPECT_FALSE (focusrite.active) << when;
        EXPECT_EQ (focusrite.heldBy, "") << when;
        EXPECT_EQ (rememberedInterface ("Focusrite USB ASIO"), RememberedInterface{}) << when;
        EXPECT_EQ (driverStatusFor ("Focusrite USB ASIO", names.block), 0.0) << when;
        EXPECT_EQ (list.getReference (1).inputNames.size(), 8) << when << ": the Fireface keeps what it had";
    };

    // Comes before setTarget, while the registry still names the Fireface, the interface whose
    // values are in the block.
    targetChosen ("Focusrite USB ASIO", names.block);
    setTarget ("Focusrite USB ASIO");
    focusriteAsItWas ("the Fireface still runs");

    // Changes the rate directly in the header without publishing a format. A different value alone
    // must not make the block count as the Focusrite's.
    appLink::store (driver->header().sampleRate, 44100.0);
    focusriteAsItWas ("read again");

    // The claim is given up, but the driver object still holds the block open, so the Fireface's
    // old format remains readable and must still not be handed to the new target.
    appLinkExchange::detachDriver (driver->header(), currentProcessId());
    focusriteAsItWas ("the DAW let the driver go");

    runDriver (18, 20, 256, 192); // the DAW opens the driver again, now on the Focusrite
    const auto list = driverInterfaces (names.block);
    EXPECT_EQ (list.getReference (0).inputNames.size(), 18);
    EXPECT_TRUE (list.getReference (0).active);
    EXPECT_EQ (list.getReference (0).heldBy, "Cubase13.exe");
    // Again less the block of 64: 256 - 64 = 192 and 192 - 64 = 128.
    EXPECT_EQ (rememberedInterface ("Focusrite USB ASIO"), (RememberedInterface{18, 20, 192, 128}));
    EXPECT_EQ (driverStatusFor ("Focusrite USB ASIO", names.block), 96000.0);
    // The former target's entry is untouched by the new format: 160 - 64 = 96 and 200 - 64 = 136.
    EXPECT_EQ (rememberedInterface ("RME Fireface USB"), (RememberedInterface{8, 8, 96, 136}));
}

// Set to the Focusrite and back before the driver followed: the values are the Fireface's again.
TEST_F (DriverInterfacesTest, goingBackToTheInterfaceTheDriverRunsShowsItAsBefore)
{
    installAsioDrivers ({"Focusrite USB ASIO", "RME Fireface USB"});
    setTarget ("RME Fireface USB");
    runDriver (8, 8, 160, 200);

    targetChosen ("Focusrite USB ASIO", names.block);
    setTarget ("Focusrite USB ASIO");
    // Reads the list between the two changes, so that a wrong match made here would upset the
    // return to the Fireface.
    EXPECT_EQ (driverInterfaces (names.block).getReference (0).inputNames.size(), 2);
    // The name now chosen is the one the block's values belong to, so they must count again at
    // once, without a newly published format.
    targetChosen ("RME Fireface USB", names.block);
    setTarget ("RME Fireface USB");

    const auto list = driverInterfaces (names.block);
    EXPECT_EQ (list.getReference (1).inputNames.size(), 8);
    EXPECT_TRUE (list.getReference (1).active);
    EXPECT_EQ (driverStatusFor ("RME Fireface USB", names.block), 96000.0);
}

// Nobody held the block while the DAW let the driver go, so the driver made it afresh for the
// Focusrite: its first format has the generation the Fireface's had, and is still the Focusrite's.
TEST_F (DriverInterfacesTest, aBlockMadeAfreshForTheNewTargetIsTheNewTargets)
{
    installAsioDrivers ({"Focusrite USB ASIO", "RME Fireface USB"});
    setTarget ("RME Fireface USB");
    runDriver (8, 8, 160, 200);
    const float silence[64] = {};
    const float* inputs[] = {silence, silence};
    // Writes 40 blocks of 64 samples, so the old block has been in use while its successor starts
    // unused; the generation is read after that.
    for (int64_t m = 0; m < 40; ++m)
        appLinkExchange::writeBlock (driver->block(), m, inputs, 2, 64, driver->link.event());
    const auto generation = appLink::load (driver->header().generation);

    targetChosen ("Focusrite USB ASIO", names.block);
    setTarget ("Focusrite USB ASIO");
    // The old driver must be gone before the new one is built. Assigning straight over it would
    // construct the new one first, with the old block still held open, and no fresh block would be
    // made.
    driver.reset();
    driver = std::make_unique<test::InProcessDriver> (names);
    runDriver (18, 20, 256, 192);
    // Secures what the test depends on: with equal generations, comparing that number alone cannot
    // tell the Focusrite's format from the Fireface's.
    ASSERT_EQ (appLink::load (driver->header().generation), generation);

    const auto list = driverInterfaces (names.block);
    EXPECT_EQ (list.getReference (0).inputNames.size(), 18);
    EXPECT_EQ (rememberedInterface ("Focusrite USB ASIO"), (RememberedInterface{18, 20, 192, 128}));
}

TEST_F (DriverInterfacesTest, channelCountsAreCutTo256Names)
{
    installAsioDrivers ({"Big Router"});
    setTarget ("Big Router");
    // Counts outside the usable range: 100000 inputs are cut to 256 names and -5 outputs give
    // none. The latency of 10 is less than the block of 64, so 10 - 64 = -54 is raised to 0, which
    // also keeps it from reading as the unknown -1.
    runDriver (100000, -5, 10, 10);
    const auto list = driverInterfaces (names.block);
    ASSERT_EQ (list.size(), 1);
    EXPECT_EQ (list.getReference (0).inputNames.size(), 256);
    EXPECT_EQ (list.getReference (0).outputNames.size(), 0);
    EXPECT_EQ (list.getReference (0).inputLatency, 0) << "never below 0 when the driver reports one";
}

TEST_F (DriverInterfacesTest, rememberedValuesAreWrittenOnlyWhenTheyChange)
{
    EXPECT_EQ (rememberedInterface ("Focusrite USB ASIO"), RememberedInterface{});
    rememberInterface ("Focusrite USB ASIO", {4, 6, 32, 48});
    EXPECT_EQ (rememberedInterface ("Focusrite USB ASIO"), (RememberedInterface{4, 6, 32, 48}));

    // The temporary registry keeps this key in a file, so the file's modification time tells
    // whether a write took place.
    const auto file = temporaryRegistry.keyFile (juce::String (interfacesKey) + "\\Focusrite USB ASIO");
    ASSERT_TRUE (file.existsAsFile());
    // Months count from 0 in juce::Time, so this is 1 January 2020; a second write would bring the
    // year up to the present.
    file.setLastModificationTime (juce::Time (2020, 0, 1, 0, 0));
    rememberInterface ("Focusrite USB ASIO", {4, 6, 32, 48});
    EXPECT_EQ (file.getLastModificationTime().getYear(), 2020) << "the same values are not written again";
}

TEST_F (DriverInterfacesTest, aTooLongTargetIsNoTarget)
{
    // 1024 characters is the longest name accepted; one more makes the target read as empty
    // instead of being cut short.
    setTarget (std::string (1025, 'x'));
    EXPECT_EQ (readDriverTarget(), "");
    setTarget (std::string (1024, 'x'));
    EXPECT_EQ (readDriverTarget().length(), 1024);
}

TEST_F (DriverInterfacesTest, theCachedRefusalIsReadAgainAtMostOnceASecond)
{
    auto& header = driver->header();
    appLink::store (header.refusalDaws, 3u);
    appLink::store (header.refusalPid, currentProcessId());
    appLink::store (header.refusalCode, 4);
    // Whatever an earlier caller left in the cache ages out first.
    std::this_thread::sleep_for (std::chrono::milliseconds (1010));
    // Fills the cache and starts its second, so the checks up to the next sleep have to run within
    // that time.
    EXPECT_EQ (cachedDriverRefusal (names.block).code, 4);

    appLink::store (header.refusalCode, 6);
    // Reads the block directly and sees the 6 at once, while the cached call still answers with
    // the earlier 4.
    EXPECT_EQ (readDriverRefusal (names.block).code, 6);
    EXPECT_EQ (cachedDriverRefusal (names.block).code, 4);
    // Just over a second, so the next cached call has to read the block again.
    std::this_thread::sleep_for (std::chrono::milliseconds (1010));
    EXPECT_EQ (cachedDriverRefusal (names.block).code, 6);
    EXPECT_EQ (driverRefusalText (6), "no buffer size the driver can use");
}

} // namespace quorlin::tolven

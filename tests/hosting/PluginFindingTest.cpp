/*
 * Tests what a load does when the plug-in a project names is missing in its own format, and how a
 * device's maker is told. The VST3s that can be found are fixed by installedVst3s(), the CLAPs by
 * a ClapTree that points CLAP_PATH at its own folder. loadChainStage1 then either plays the other
 * format with the settings carried over, or leaves the processor empty and says why. The result
 * keeps these apart: playedAsOtherFormat and playedDevice belong to the first,
 * otherFormatInstalled to the second.
 */
#include "hosting/PluginFinding.h"
#include "hosting/ChainLoader.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/clap/ClapDiscovery.h"
#include "tests/hosting/ClapTestModules.h"
#include "tests/hosting/TestPluginBundles.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
juce::MemoryBlock bytes (const char* text)
{
    // Leaves out the closing zero; the cases on either side of 8 bytes depend on the exact length.
    return juce::MemoryBlock (text, std::strlen (text));
}

const InstalledVst3Index& installedVst3s()
{
    static const auto index = indexOf ({testGainBundle(), testFabFilterBundle()});
    return index;
}

ChainDevice clapDevice (const juce::String& id, const juce::String& name, const juce::String& vendor,
                        juce::MemoryBlock state)
{
    ChainDevice device;
    device.kind = kindClap;
    device.clapId = id;
    device.name = name;
    device.vendor = vendor;
    device.hasStates = true;
    device.processorState = std::move (state);
    return device;
}

ChainDevice missingVst3 (const juce::String& name, const juce::String& vendor, juce::MemoryBlock state)
{
    ChainDevice device;
    device.kind = kindVst3;
    device.name = name;
    device.vendor = vendor;
    // An ID neither bundle of the index has, so the search always fails. In messages each of the
    // four words is shown as eight hex digits.
    device.classId = Vst3ClassId{{0x0badf00d, 1, 2, 3}};
    device.hasStates = true;
    device.processorState = std::move (state);
    return device;
}

LoadOptions givenOnce()
{
    // The short way of loading: the settings go in once, and neither silence nor the parameter
    // list is asked for.
    LoadOptions options;
    options.giveOnceAsDaw = true;
    options.runSilence = false;
    options.readParameters = false;
    return options;
}

const juce::String clapPlaysAsVst3 = "Its CLAP isn't installed, so its VST3 plays, with the settings turned over. ";
} // namespace

TEST (PluginFinding, TheMakerOfADeviceIsNamedOrReadFromItsState)
{
    struct Case
    {
        const char* what;
        int kind;
        const char* maker;
        const char* vendor;
        juce::MemoryBlock state;
        const char* expected;
    };

    // The maker field counts for an Audio Unit alone, with the vendor as its fallback. For the
    // other kinds a vendor wins over anything the state suggests, and the state is looked into
    // only without one. The "FabF" mark needs more than 8 bytes: nine are enough, eight are not.
    const Case cases[] = {
        {"an Audio Unit's maker", kindAudioUnit, "Apple", "Someone", {}, "Apple"},
        {"an Audio Unit without one", kindAudioUnit, "", "Someone", {}, "Someone"},
        {"the vendor", kindVst3, "Apple", "Acme", floatBlock (1.0f), "Acme"},
        {"a float block", kindClap, "", "", floatBlock (1.0f), "FabFilter"},
        {"FabF over 8 bytes", kindVst3, "", "", bytes ("FabF12345"), "FabFilter"},
        {"FabF in 8 bytes", kindVst3, "", "", bytes ("FabF1234"), ""},
        {"anything else", kindVst3, "", "", bytes ("state of another maker"), ""},
    };

    for (const auto& c : cases)
    {
        ChainDevice device;
        device.kind = c.kind;
        device.maker = c.maker;
        device.vendor = c.vendor;
        device.processorState = c.state;
        EXPECT_EQ (makerOf (device), c.expected) << c.what;
    }

    EXPECT_EQ (formatName (kindAudioUnit), "Audio Unit");
    EXPECT_EQ (formatName (kindClap), "CLAP");
    EXPECT_EQ (formatName (kindVst3), "VST3");
    // VST2 devices are called "VST3" too.
    EXPECT_EQ (formatName (kindVst2), "VST3");
}

TEST (PluginFinding, AMissingFabFilterClapPlaysItsVst3WithTheSettingsTurnedOver)
{
    // Holds no module. It has to exist during the loads so that a CLAP installed on the machine
    // isn't found by way of CLAP_PATH.
    const ClapTree noClaps;
    const auto device = clapDevice (testFabFilterId, "Pro-Q 3", "FabFilter", floatBlock (0.5f));

    auto result = loadChainStage1 (device, installedVst3s(), givenOnce());
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_EQ (result.outcome, 0);
    EXPECT_EQ (result.detail,
               clapPlaysAsVst3 + "Given its settings once, as a DAW does. Read back once after the load.");
    EXPECT_EQ (result.playedAsOtherFormat, "VST3");
    EXPECT_EQ (result.vendor, "FabFilter");
    // The gain is the first value of the float block, so the 0.5 saved by the CLAP has arrived in
    // the VST3's first parameter.
    EXPECT_FLOAT_EQ (result.processor->getParameters()[0]->getValue(), 0.5f);

    // The read-back is judged against what was really given: the carried-over VST3 state.
    ASSERT_NE (result.playedDevice, nullptr);
    EXPECT_EQ (result.playedDevice->kind, kindVst3);
    // Writes its verdict into the same result, so the outcome checked next is that of the
    // comparison, not of the load. The device passed is playedDevice: the original one still holds
    // the CLAP's state.
    compareReadBack (*result.processor, *result.playedDevice, result.freshState, result);
    EXPECT_EQ (result.outcome, 0) << result.detail;
    EXPECT_TRUE (result.processorBytesEqual);

    // Checked in full, the VST3 gives the carried settings back; nothing is left to read later.
    LoadOptions full;
    full.settleMs = 0;
    const auto checked = loadChainStage1 (device, installedVst3s(), full);
    EXPECT_EQ (checked.outcome, 0) << checked.detail;
    EXPECT_TRUE (checked.detail.startsWith (clapPlaysAsVst3 + "The plug-in gives back the ")) << checked.detail;
    EXPECT_EQ (checked.playedDevice, nullptr);
    EXPECT_TRUE (checked.processedWithoutError);
}

TEST (PluginFinding, AMissingClapWhoseCarriedLoadFailsIsNotSaidToPlay)
{
    const ClapTree noClaps;
    auto device = clapDevice (testFabFilterId, "Pro-Q 3", "FabFilter", floatBlock (0.5f));
    // The load ends with this note as its whole detail. The other format had been found by then,
    // so playedAsOtherFormat is set, but the sentence saying that it plays must not appear.
    device.note = "Its settings are in a file the project lost.";

    const auto result = loadChainStage1 (device, installedVst3s(), givenOnce());
    EXPECT_EQ (result.processor, nullptr);
    EXPECT_EQ (result.outcome, 5);
    EXPECT_EQ (result.detail, "Its settings are in a file the project lost.");
    EXPECT_EQ (result.playedAsOtherFormat, "VST3");
    EXPECT_EQ (result.playedDevice, nullptr);
}

TEST (PluginFinding, AMissingFabFilterVst3PlaysItsClap)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");
    const auto device = missingVst3 ("FabFilter Pro-Q 3", "FabFilter", floatBlock (0.25f));

    // Compared with the count before, since other tests in the same process may have scanned
    // already.
    const auto scans = clapScanCount();
    lookUpDeviceAhead (device, installedVst3s());
    EXPECT_EQ (clapScanCount(), scans + 1);

    const auto result = loadChainStage1 (device, installedVst3s(), givenOnce());
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_EQ (result.outcome, 0);
    EXPECT_EQ (result.detail, "Its VST3 isn't installed, so its CLAP plays, with the settings turned over. Given its "
                              "settings once, as a DAW does. Read back once after the load.");
    EXPECT_EQ (result.playedAsOtherFormat, "CLAP");
    EXPECT_EQ (result.pluginName, "Pro-Q 3");
    // Read from the module's own control, which shows that the carried gain reached the CLAP
    // itself and not just the host's parameter.
    EXPECT_DOUBLE_EQ (ClapTree::control (file).gain, 0.25);
    ASSERT_NE (result.playedDevice, nullptr);
    EXPECT_EQ (result.playedDevice->kind, kindClap);
}

TEST (PluginFinding, AnotherFormatIsNotPlayedWhereItMayNotKeepTheSettings)
{
    ClapTree tree;
    tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");

    struct Case
    {
        const char* what;
        ChainDevice device;
        juce::int32 outcome;
        juce::String detail;
        const char* otherFormatInstalled;
    };

    // Without an ID there is nothing to look up, which is outcome 5; a plug-in that is known but
    // not installed is outcome 3.
    auto neither = clapDevice ("", "Nameless", "", floatBlock (1.0f));

    // When the other format is found but not played, otherFormatInstalled names it and the detail
    // gives the reason: either the maker isn't one whose formats are known to share settings, or
    // the state isn't in the known layout. Where it stays empty, the detail speaks of the device's
    // own format alone.
    const Case cases[] = {
        {"a CLAP of another maker", clapDevice ("org.nobody.gain", "Halverin Test Gain", "Halverin Tests", bytes ("x")),
         3,
         "Its CLAP isn't installed. Its VST3 is, and HALVERIN can't tell that it keeps the same settings, so it isn't "
         "played in its place.",
         "VST3"},
        {"settings laid out otherwise",
         clapDevice ("com.fabfilter.nothing", "Pro-Q 3", "FabFilter", bytes ("no block")), 3,
         "Its CLAP isn't installed. Its VST3 is, but its settings in the project aren't laid out as HALVERIN knows "
         "them, so it isn't played in their place.",
         "VST3"},
        {"a vendorless state of FabF", missingVst3 ("Pro-Q 3", "", bytes ("FabF but no known block")), 3,
         "Its VST3 isn't installed. Its CLAP is, but its settings in the project aren't laid out as HALVERIN knows "
         "them, so it isn't played in their place.",
         "CLAP"},
        {"neither id nor name", neither, 5, "The project gives no id for this CLAP plug-in.", ""},
        {"a VST3 of another maker", missingVst3 ("Halverin Clap Gain", "Halverin Tests", floatBlock (1.0f)), 3,
         "No installed VST3 has the class ID 0BADF00D000000010000000200000003.", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto result = loadChainStage1 (c.device, installedVst3s(), givenOnce());
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.detail, c.detail);
        EXPECT_EQ (result.otherFormatInstalled, c.otherFormatInstalled);
        // No plug-in was loaded to give its name, so the one from the project is kept.
        EXPECT_EQ (result.pluginName, c.device.name);
        EXPECT_EQ (result.processor, nullptr);
    }
}

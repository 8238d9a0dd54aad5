/*
 * Loads single devices of a saved chain as VST3 plug-ins and checks the outcome number, the
 * message, the reported steps and the state the plug-in ends up with. Devices are built by hand
 * and looked up in an index of installed modules, mostly the test gain's bundle; fixture modules
 * stand in for plug-ins that fail. Saved states come from a real instance through savedStatesAt,
 * so later loads can be compared with them byte for byte. Where settings are given once, as a DAW
 * does, the load comes first and compareReadBack then judges the result it filled in.
 */
#include "hosting/ChainLoader.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/hosting/TestPluginBundles.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
juce::File fixture (const char* name)
{
    return juce::File (HALVERIN_VST3_FIXTURES).getChildFile (juce::String (name) + ".vst3");
}

juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

const InstalledVst3Index& installedGain()
{
    // Static, so the bundle is indexed once, on first use, and references into the index, such as
    // the one gainClass returns, stay valid for the rest of the run.
    static const auto index = indexOf ({testGainBundle()});
    return index;
}

const InstalledVst3Class& gainClass()
{
    EXPECT_EQ (installedGain().classCount(), 1);
    return installedGain().modules().front().classes.front();
}

ChainDevice gainDevice (juce::MemoryBlock processor, juce::MemoryBlock controller = {})
{
    ChainDevice device;
    device.kind = kindVst3;
    // Differs from the installed class's name on purpose: a result's pluginName then tells whether
    // it came from the device or from the index.
    device.name = "Test Gain as the Set names it";
    device.classId = gainClass().classId;
    // States count as read even when both blocks are empty. That keeps "no state in the Set"
    // (outcome 6) apart from "state not read" (outcome 5), which a test gets by clearing this
    // flag.
    device.hasStates = true;
    device.processorState = std::move (processor);
    device.controllerState = std::move (controller);
    return device;
}

LoadOptions asDaw (juce::StringArray* steps = nullptr)
{
    LoadOptions options;
    // With this set, the load gives the settings without judging them, and a test calls
    // compareReadBack afterwards for the verdict. The silence run and the parameter read are
    // turned off so that the step lists below stay short and exact.
    options.giveOnceAsDaw = true;
    options.runSilence = false;
    options.readParameters = false;
    options.settleMs = 100;

    if (steps != nullptr)
        options.onStep = [steps] (const juce::String& step) { steps->add (step); };

    return options;
}

float gainOf (juce::AudioPluginInstance& instance)
{
    return instance.getParameters()[0]->getValue();
}

// The saved states of the test gain with its gain at this value, as a DAW would keep them.
void savedStatesAt (float gain, juce::MemoryBlock& processor, juce::MemoryBlock& controller)
{
    // An empty device with stateEmpty set loads with the plug-in's defaults, giving a clean
    // instance whose one change is the gain set below. The function returns void because ASSERT_
    // macros need that, and both blocks are filled through the references.
    auto device = gainDevice ({});
    device.stateEmpty = true;
    auto loaded = loadChainStage1 (device, installedGain(), asDaw());
    ASSERT_NE (loaded.processor, nullptr) << loaded.detail;
    loaded.processor->getParameters()[0]->setValueNotifyingHost (gain);
    ASSERT_TRUE (readPluginStates (*loaded.processor, kindVst3, processor, controller));
}
} // namespace

TEST (ChainLoader, DevicesThatAreNoVst3AreAnsweredAtOnce)
{
    struct Case
    {
        int kind;
        const char* note;
        juce::int32 outcome;
        const char* detail;
    };

    // The outcome depends on the kind alone: 4 for a device that isn't loaded here, 5 for a
    // plug-in of unknown kind. The unknown kind passes its note on as the detail, even when the
    // note is empty, and the number 42 gets outcome 4 with no text.
    const Case cases[] = {
        {kindAudioUnit, "", 4, "An Audio Unit. Stage 1 loads VST3 state only."},
        {kindVst2, "", 4, "A VST2 plug-in. Quorlin hosts VST3 only."},
        {kindDawDevice, "", 4, "One of Live's own devices. It only runs inside Live."},
        {kindMaxForLive, "", 4, "A Max for Live device. It only runs inside Live."},
        {kindRack, "", 4, "A rack. Its plug-ins are listed after it."},
        {kindUnknownPlugIn, "The Set names a plug-in of a kind it does not say.", 5,
         "The Set names a plug-in of a kind it does not say."},
        {kindUnknownPlugIn, "", 5, ""},
        {42, "", 4, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        ChainDevice device;
        device.kind = c.kind;
        device.name = "Device";
        device.note = c.note;
        juce::StringArray steps;
        const auto result = loadChainStage1 (device, installedGain(), asDaw (&steps));
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.detail, c.detail);
        // No lookup takes place for these kinds, so the name is still the device's own.
        EXPECT_EQ (result.pluginName, "Device");
        EXPECT_EQ (result.processor, nullptr);
        EXPECT_TRUE (steps.isEmpty());
    }
}

TEST (ChainLoader, AVst3ThatCantBeLoadedSaysWhy)
{
    const auto withClass = [] (std::optional<Vst3ClassId> id)
    {
        auto device = gainDevice (bytes ("state"));
        device.classId = id;
        return device;
    };

    // Two words are short on purpose. The message must pad each to eight upper-case digits: 0x1
    // becomes 00000001 and 0x7 becomes 00000007, giving 32 digits in all.
    const Vst3ClassId missing{{0x0123abcd, 0x1, 0xfedcba98, 0x7}};

    struct Case
    {
        const char* name;
        ChainDevice device;
        juce::int32 outcome;
        juce::String detail;
        // Whether the refusal comes after the class was found in the index; it decides which name
        // and module path the result must carry.
        bool foundInstalled;
    };

    auto ownPlugIn = gainDevice (bytes ("state"));
    // The leading spaces and the small q must not hide the name. The device keeps the test gain's
    // class ID, which is installed, so the refusal has to come from the name and before the
    // lookup.
    ownPlugIn.name = "  quorlin Tolven Send";
    auto byName = withClass ({});
    byName.lookUpByName = true;
    auto byNameWithNote = byName;
    byNameWithNote.note = "Not found under that name.";
    auto noIdWithNote = withClass ({});
    noIdWithNote.note = "The plug-in's entry is damaged.";
    auto withNote = gainDevice (bytes ("state"));
    withNote.note = "Its settings are in a file the Set lost.";
    auto notRead = gainDevice (bytes ("state"));
    notRead.hasStates = false;

    // The table also fixes the order of the checks. A missing class is reported before anything
    // about the state, and a note replaces the standard text. For a class that is found, a note
    // gives outcome 5 although state bytes are present; an empty processor block without
    // stateEmpty gives 6.
    const Case cases[] = {
        {"the maker's own", ownPlugIn, 7, "Quorlin's own plug-in. It is never loaded as part of a copied chain.",
         false},
        {"known by name", byName, 3, "No installed VST3 has the name Test Gain as the Set names it.", false},
        {"known by name, with a note", byNameWithNote, 3, "Not found under that name.", false},
        {"no class id", withClass ({}), 5, "The Set gives no class ID for this plug-in.", false},
        {"no class id, with a note", noIdWithNote, 5, "The plug-in's entry is damaged.", false},
        {"not installed", withClass (missing), 3,
         "No installed VST3 has the class ID 0123ABCD00000001FEDCBA9800000007.", false},
        {"with a note", withNote, 5, "Its settings are in a file the Set lost.", true},
        {"state not read", notRead, 5, "The plug-in's state was not read from the Set.", true},
        {"no state", gainDevice ({}), 6, "The Set holds no processor state for this plug-in.", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray steps;
        const auto result = loadChainStage1 (c.device, installedGain(), asDaw (&steps));
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.detail, c.detail);
        EXPECT_EQ (result.processor, nullptr);
        EXPECT_TRUE (steps.isEmpty());

        // Once the class is found, the result names the installed plug-in.
        EXPECT_EQ (result.pluginName, c.foundInstalled ? gainClass().name : c.device.name);
        EXPECT_EQ (result.modulePath, c.foundInstalled ? gainClass().module : "");
    }
}

TEST (ChainLoader, AModuleThatCantBeOpenedOrGivesNoInstanceIsNotCreated)
{
    // An index entry whose module refuses to start.
    InstalledVst3Index refusing;
    // The entry is written by hand because the module refuses to start; the class ID is made up
    // and has to match between the entry and the device for the lookup to reach the module.
    InstalledVst3Module entry;
    entry.path = fixture ("FixtureEntryFails").getFullPathName();
    entry.examined = true;
    InstalledVst3Class refusingClass;
    refusingClass.classId = Vst3ClassId{{1, 2, 3, 4}};
    refusingClass.name = "Refusing";
    refusingClass.module = entry.path;
    entry.classes.push_back (refusingClass);
    refusing.put (entry);

    auto device = gainDevice (bytes ("state"));
    device.classId = refusingClass.classId;
    juce::StringArray steps;
    auto result = loadChainStage1 (device, refusing, asDaw (&steps));
    EXPECT_EQ (result.outcome, 8);
    EXPECT_EQ (result.detail, "The installed plug-in could not be opened: the module refused to start (ModuleEntry).");
    EXPECT_EQ (result.pluginName, "Refusing");
    // The list ends at the first step: creation is not reported when the module didn't open.
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module"));

    // A module that lists a class but makes none.
    const auto listing = indexOf ({fixture ("FixtureFactory3")});
    // Fatal, because the next line takes the front of the class list and needs one to be there.
    ASSERT_GT (listing.classCount(), 0);
    device.classId = listing.modules().front().classes.front().classId;
    steps.clear();
    result = loadChainStage1 (device, listing, asDaw (&steps));
    EXPECT_EQ (result.outcome, 8);
    EXPECT_TRUE (result.detail.startsWith ("The installed plug-in gave no instance")) << result.detail;
    EXPECT_TRUE (result.detail.endsWith (".")) << result.detail;
    EXPECT_EQ (result.processor, nullptr);
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module", "creating the plug-in"));
}

namespace
{
// At file scope because the function below takes no arguments and is called from the fixture
// module. The posted call sets it, and the nested loop waits for it.
bool postedCallRan = false;
} // namespace

// Lent to the fixture module that runs the host's message loop while it starts, as a plug-in
// showing a dialog of its own does.
extern "C" __attribute__ ((visibility ("default"))) void halverinFixtureRunsItsLoop()
{
    // Returns once the posted call has run, so the index is sure to change while the load is still
    // inside the module's start.
    test::runMessageLoopUntil ([] { return postedCallRan; });
}

TEST (ChainLoader, AScanTakenInWhileTheModuleRunsItsOwnLoopLeavesTheLoadItsClass)
{
    InstalledVst3Index index;
    InstalledVst3Module entry;
    entry.path = fixture ("FixtureLoopAtStart").getFullPathName();
    entry.examined = true;
    InstalledVst3Class looping;
    looping.classId = Vst3ClassId{{0x11111111, 0x22222222, 0x33333333, 0x44444444}};
    looping.name = "Looping Echo";
    looping.vendor = "Fixture Class Vendor";
    looping.version = "1.0";
    looping.module = entry.path;
    entry.classes.push_back (looping);
    index.put (entry);

    // A scan's answer for the same module, posted before the load: it lands while the module
    // starts. What is allocated next then takes the place of the classes the index let go.
    auto rescanned = entry;
    // A different version is the marker: "1.0" in the result means the class as found when the
    // load began, "1.1" the class merged in later.
    rescanned.classes.front().version = "1.1";
    // Declared outside the posted call so that the blocks stay allocated until the load has
    // finished and hold on to the memory they took.
    std::vector<std::unique_ptr<std::uint8_t[]>> reused (16);
    // Cleared before posting, or a repeated run in the same process would find it already true and
    // leave the loop before the merge.
    postedCallRan = false;
    // Queues the call without running it; it runs when the message loop next turns, which is
    // inside loadChainStage1. The references it captures are to locals that are still alive then.
    juce::MessageManager::callAsync (
        [&index, &reused, rescanned]
        {
            index.merge ({rescanned});

            for (auto& block : reused)
            {
                // Blocks of the same size as a class entry are likely to land in the memory just
                // freed. Filled with ones, they would make a stale reference show up as wrong text
                // or a crash, where untouched memory might still read correctly by luck.
                block.reset (new std::uint8_t[sizeof (InstalledVst3Class)]);
                std::memset (block.get(), 1, sizeof (InstalledVst3Class));
            }

            postedCallRan = true;
        });

    auto device = gainDevice (bytes ("state"));
    device.classId = looping.classId;
    juce::StringArray steps;
    const auto result = loadChainStage1 (device, index, asDaw (&steps));

    EXPECT_TRUE (postedCallRan);
    EXPECT_EQ (index.findClass (looping.classId)->version, "1.1");
    EXPECT_EQ (result.pluginName, "Looping Echo");
    // The index already says 1.1, yet the result keeps the version from the start of the load:
    // nothing may be read through the index's class once the module has had a chance to run the
    // loop.
    EXPECT_EQ (result.version, "1.0");
    EXPECT_EQ (result.outcome, 8);
    EXPECT_TRUE (result.detail.startsWith ("The installed plug-in gave no instance")) << result.detail;
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module", "creating the plug-in"));
}

TEST (ChainLoader, AClassWhoseFirstModuleWasTakenAwayLoadsFromTheOneStillInstalled)
{
    // The index still holds the plug-in where it was before it moved: that entry comes first.
    InstalledVst3Index moved;
    // A copy, so the shared index from installedGain is left as it was.
    auto gone = installedGain().modules().front();
    gone.path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("halverin-moved-away/Halverin Test Gain.vst3")
                    .getFullPathName();

    // Each class carries its module's path as well, and it has to agree with the entry, or the
    // lookup would lead straight to the installed bundle and the test would prove nothing.
    for (auto& c : gone.classes)
        c.module = gone.path;

    ASSERT_FALSE (juce::File (gone.path).exists());
    // The order matters: the entry for the missing bundle goes in first, so the load meets it
    // first and has to go on to the second, which has the same class ID.
    moved.put (gone);
    moved.put (installedGain().modules().front());

    auto device = gainDevice ({});
    device.stateEmpty = true;
    const auto loaded = loadChainStage1 (device, moved, asDaw());
    ASSERT_NE (loaded.processor, nullptr) << loaded.detail;
    EXPECT_EQ (loaded.modulePath, installedGain().modules().front().path);
}

TEST (ChainLoader, AnEmptyStateTheDawSavedGivesThePluginsOwnDefaults)
{
    auto device = gainDevice ({});
    // This flag turns an empty processor block from a refusal (outcome 6) into a valid load with
    // defaults.
    device.stateEmpty = true;
    juce::StringArray steps;
    const auto result = loadChainStage1 (device, installedGain(), asDaw (&steps));

    ASSERT_NE (result.processor, nullptr);
    EXPECT_EQ (result.outcome, 0);
    EXPECT_EQ (result.detail, "Created with its own default settings.");
    EXPECT_EQ (result.pluginName, gainClass().name);
    EXPECT_EQ (result.vendor, gainClass().vendor);
    EXPECT_EQ (result.version, gainClass().version);
    EXPECT_EQ (result.modulePath, testGainBundle().getFullPathName());
    EXPECT_FALSE (result.processorSetStateCalled);
    EXPECT_FALSE (result.stateGivenOnce);
    // With nothing to give, neither the reading of the fresh state nor the applying step appears.
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module", "creating the plug-in", "done"));
    EXPECT_FLOAT_EQ (gainOf (*result.processor), 1.0f);
    // A JUCE plug-in keeps its processor and controller apart.
    EXPECT_FALSE (result.oneObjectForBothRoles);
}

TEST (ChainLoader, ASavedStateIsGivenOnceAsADawDoesAndReadsBackTheSame)
{
    juce::MemoryBlock processor, controller;
    // A quarter is far from the default gain of 1.0, so a plug-in that ignored the state could not
    // pass.
    savedStatesAt (0.25f, processor, controller);
    const auto device = gainDevice (processor, controller);

    juce::StringArray steps;
    auto result = loadChainStage1 (device, installedGain(), asDaw (&steps));

    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_EQ (result.outcome, 0);
    EXPECT_EQ (result.detail, "Given its settings once, as a DAW does. Read back once after the load.");
    EXPECT_TRUE (result.stateGivenOnce);
    EXPECT_TRUE (result.processorSetStateCalled);
    EXPECT_EQ (result.loadedProcessorBytes, (juce::int64)processor.getSize());
    EXPECT_EQ (result.loadedControllerBytes, (juce::int64)controller.getSize());
    EXPECT_GE (result.seconds, 0.0);
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module", "creating the plug-in",
                                         "reading the fresh plug-in's state", "applying processor and controller state",
                                         "done"));
    EXPECT_NEAR (gainOf (*result.processor), 0.25f, 1.0e-6f);

    // The fresh state was read before the settings went in: a new copy's, at full gain.
    juce::MemoryBlock freshProcessor, freshController;
    savedStatesAt (1.0f, freshProcessor, freshController);
    // Equal bytes also show that two new copies save the same state, which the read-back relies on
    // to recognise a plug-in that still holds its defaults.
    EXPECT_EQ (result.freshState, freshProcessor);

    // The same result goes in and comes out: the comparison replaces the detail and clears
    // stateGivenOnce, because the state has now been checked and not merely given. Anything to be
    // checked about the load itself has to be checked before this call.
    compareReadBack (*result.processor, device, result.freshState, result);
    EXPECT_EQ (result.outcome, 0);
    EXPECT_TRUE (result.processorBytesEqual);
    EXPECT_FALSE (result.stateGivenOnce);
    EXPECT_EQ (result.detail, "Given its settings once, as a DAW does, and read back once after the load: the " +
                                  juce::String ((int)processor.getSize()) + " bytes it was given.");
}

TEST (ChainLoader, APluginThatIgnoresWhatItIsGivenIsFoundOutByTheReadBack)
{
    // Too short for the test gain to read: it keeps its fresh settings.
    const auto device = gainDevice (bytes ("ab"));
    auto result = loadChainStage1 (device, installedGain(), asDaw());
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_TRUE (result.stateGivenOnce);

    // The load alone can't tell that the bytes were ignored. The comparison can: what the plug-in
    // saves now equals the fresh state, while the 2 bytes it was given do not, hence outcome 2.
    compareReadBack (*result.processor, device, result.freshState, result);
    EXPECT_EQ (result.outcome, 2);
    EXPECT_TRUE (result.readBackIsFreshState);
    EXPECT_EQ (result.detail, "Read back once after the load, it saves exactly what a new copy saves, though it was "
                              "given 2 bytes of other settings: it didn't take them.");
}

TEST (ChainLoader, APluginThatIgnoresTheFirstBytesOfANewCopysStateDidntTakeThem)
{
    juce::MemoryBlock fresh, controller;
    savedStatesAt (1.0f, fresh, controller);

    // How a new copy's state begins, too short for the test gain to read: it plays its defaults
    // because it refused them, which is no proof that it holds them.
    const juce::MemoryBlock start (fresh.getData(), 3);
    const auto device = gainDevice (start);
    auto result = loadChainStage1 (device, installedGain(), asDaw());
    ASSERT_NE (result.processor, nullptr) << result.detail;
    ASSERT_EQ (result.freshState, fresh);

    compareReadBack (*result.processor, device, result.freshState, result);
    EXPECT_EQ (result.outcome, 2);
    EXPECT_TRUE (result.readBackIsFreshState);
    EXPECT_EQ (result.detail, "Read back once after the load, it saves exactly what a new copy saves, though it was "
                              "given 3 bytes of other settings: it didn't take them.");
}

TEST (ChainLoader, AStateSavedForTheAaxVersionIsGivenOnlyInTheVst3sShape)
{
    juce::MemoryBlock processor, controller;
    savedStatesAt (1.0f, processor, controller);

    // The same first eight bytes as the fresh state: given.
    auto sameShape = gainDevice (processor, controller);
    // The value 2 marks settings saved for the AAX version and turns on the shape test, which
    // compares the saved bytes with the fresh plug-in's state before anything is given.
    sameShape.settingsForm = 2;
    juce::StringArray steps;
    auto result = loadChainStage1 (sameShape, installedGain(), asDaw (&steps));
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_FALSE (result.stateShapeMismatch);
    EXPECT_TRUE (result.stateGivenOnce);
    EXPECT_FALSE (result.freshState.isEmpty());
    // The shape test read the fresh state; it is not read twice.
    EXPECT_EQ (steps, juce::StringArray ("preparing the plug-in's module", "creating the plug-in",
                                         "reading the fresh plug-in's state", "applying processor and controller state",
                                         "done"));

    // Three bytes are no state of the VST3's shape: not given, the plug-in keeps its defaults.
    auto otherShape = gainDevice (bytes ("abc"));
    otherShape.settingsForm = 2;
    result = loadChainStage1 (otherShape, installedGain(), asDaw());
    ASSERT_NE (result.processor, nullptr) << result.detail;
    // Withheld settings still count as a successful load, so stateShapeMismatch and the detail are
    // what tell this apart from a plain load with defaults.
    EXPECT_EQ (result.outcome, 0);
    EXPECT_TRUE (result.stateShapeMismatch);
    EXPECT_FALSE (result.stateGivenOnce);
    EXPECT_FALSE (result.processorSetStateCalled);
    EXPECT_TRUE (result.freshState.isEmpty());
    EXPECT_EQ (result.detail, "Created with its own default settings: the settings Pro Tools saved for its AAX version "
                              "don't have the shape of its VST3's own, so they weren't given.");
}

TEST (ChainLoader, StateShapesAgreeByTheirHeads)
{
    const auto block = [] (const char* head, size_t size)
    {
        // The block is zero-filled, so a head shorter than the size is followed by zeros. The copy
        // below is limited to the smaller of the two lengths and can't run past the block.
        juce::MemoryBlock b (size, true);
        std::memcpy (b.getData(), head, std::min (size, std::strlen (head)));
        return b;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock saved, fresh;
        bool agree;
    };

    // Two rules can make heads agree: eight equal bytes of whatever kind, or four equal bytes of
    // which at least three are printable. "FabF" followed by 1 and by 2 differs at the fifth byte
    // and passes by the second rule; F, 1, 2, F has two printable bytes and fails although the
    // blocks are identical. The saved state may be up to 16 × 1024 × 1024 = 16777216 bytes, that
    // size included.
    const Case cases[] = {
        {"same eight bytes", block ("\x01\x02\x03\x04\x05\x06\x07\x08", 20),
         block ("\x01\x02\x03\x04\x05\x06\x07\x08", 9), true},
        {"printable four", block ("FabF\x01", 20), block ("FabF\x02", 30), true},
        {"three printable of four",
         block ("Fa\x01"
                "F",
                6),
         block ("Fa\x01"
                "F",
                4),
         true},
        {"two printable of four",
         block ("F\x01\x02"
                "F",
                6),
         block ("F\x01\x02"
                "F",
                6),
         false},
        {"different heads", block ("FabF", 20), block ("FFBS", 20), false},
        {"three bytes", block ("Fab", 3), block ("Fab", 3), false},
        {"over sixteen MiB", block ("FabF", 16777217), block ("FabF", 20), false},
        {"sixteen MiB", block ("FabF", 16777216), block ("FabF", 20), true},
        {"fresh too short", block ("FabF", 20), {}, false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (stateShapesAgree (c.saved, c.fresh), c.agree) << c.name;
}

TEST (ChainLoader, TheDefaultsCheckTheStateInFull)
{
    juce::MemoryBlock processor, controller;
    savedStatesAt (0.5f, processor, controller);

    // giveOnceAsDaw is left at its default here, so the load checks the state itself. No settling
    // time is asked for.
    LoadOptions defaults;
    defaults.runSilence = false;
    defaults.settleMs = 0;
    const auto result = loadChainStage1 (gainDevice (processor, controller), installedGain(), defaults);
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_FALSE (result.stateGivenOnce);
    EXPECT_TRUE (result.processorSetStateCalled);
    // Set by the load alone: in this mode the read-back and the byte comparison are part of
    // loadChainStage1, and no call to compareReadBack is needed.
    EXPECT_TRUE (result.processorBytesEqual);
    EXPECT_EQ (result.outcome, 0);
    EXPECT_EQ (result.detail,
               "The plug-in gives back the " + juce::String ((int)processor.getSize()) + " bytes it was given.");
    EXPECT_NEAR (gainOf (*result.processor), 0.5f, 1.0e-6f);
}

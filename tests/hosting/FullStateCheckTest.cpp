/*
 * Tests the load that creates a VST3 plug-in, gives it a saved state, reads the state back and
 * judges the difference. A test builds a ChainDevice, often from states that savedStates took from
 * a live instance, and passes it to loadChainStage1 with options from fullCheck. ScopedQuirks
 * changes how the test plug-in behaves, so it has to be in force before states are saved and stay
 * until the load is done. The tests then compare outcome, detail text, facts and reported steps.
 * In them outcome 0 goes with a state that was kept, 1 with one that came back different and 2
 * with one that was refused.
 */
#include <pluginterfaces/base/ibstream.h>

#include "hosting/ChainLoader.h"
#include "hosting/FullStateCheck.h"
#include "hosting/StateHandOver.h"
#include "tests/hosting/TestPluginBundles.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{
const InstalledVst3Index& installedPlugins()
{
    // Built on the first call and kept until the program ends, so the references classNamed gives
    // out stay valid.
    static const auto index = indexOf ({testGainBundle(), testQuirksBundle()});
    return index;
}

const InstalledVst3Class& classNamed (const juce::String& name)
{
    for (const auto& module : installedPlugins().modules())
        for (const auto& c : module.classes)
            if (c.name == name)
                return c;

    ADD_FAILURE() << "no class " << name;
    // The failure is already recorded; the first class is returned because the caller needs a
    // reference to something that exists. This relies on the index holding at least one class.
    return installedPlugins().modules().front().classes.front();
}

const char* const gainName = "Halverin Test Gain";
const char* const quirksName = "Halverin Test Quirks";

ChainDevice deviceOf (const char* className, juce::MemoryBlock processor, juce::MemoryBlock controller = {})
{
    ChainDevice device;
    device.kind = kindVst3;
    device.name = className;
    device.classId = classNamed (className).classId;
    device.hasStates = true;
    device.processorState = std::move (processor);
    device.controllerState = std::move (controller);
    // Read from the device and not from the parameter, which has been moved from by now and no
    // longer tells anything about the state.
    device.stateEmpty = device.processorState.isEmpty();
    return device;
}

// The step hook keeps the pointer, so the array behind steps has to outlive each load made with
// these options. Without an array no hook is set.
LoadOptions fullCheck (juce::StringArray* steps = nullptr, int settleMs = 100)
{
    LoadOptions options;
    options.settleMs = settleMs;

    if (steps != nullptr)
        options.onStep = [steps] (const juce::String& step) { steps->add (step); };

    return options;
}

// A plug-in's saved states as a DAW keeps them, with its parameters set to these normalised
// values in order; the quirks in force are those of the caller.
void savedStates (const char* className, std::initializer_list<float> values, juce::MemoryBlock& processor,
                  juce::MemoryBlock& controller)
{
    auto options = fullCheck (nullptr, 0);
    options.runSilence = false;
    // The device carries an empty state, so the instance starts from the plug-in's defaults.
    auto loaded = loadChainStage1 (deviceOf (className, {}), installedPlugins(), options);
    ASSERT_NE (loaded.processor, nullptr) << loaded.detail;

    int index = 0;
    // Goes by position in the parameter list; parameters beyond the given values keep their
    // defaults.
    for (const auto value : values)
        loaded.processor->getParameters()[index++]->setValueNotifyingHost (value);

    ASSERT_TRUE (readPluginStates (*loaded.processor, kindVst3, processor, controller));
}

// The test plug-in's older form: "HTQ1", gain, frequency, level, shape, and no private data.
juce::MemoryBlock quirksOldForm (float gain)
{
    // Twenty bytes in all: the four letters, then three floats and an int of four bytes each,
    // which JUCE writes in little-endian order.
    juce::MemoryOutputStream out;
    out.write ("HTQ1", 4);
    out.writeFloat (gain);
    out.writeFloat (1000.0f);
    out.writeFloat (0.0f);
    out.writeInt (0);
    return out.getMemoryBlock();
}

juce::String bytesSentence (size_t size)
{
    return "The plug-in gives back the " + juce::String ((int)size) + " bytes it was given.";
}

// Compared as a whole list, so a step that is added, dropped or moved makes the comparison fail.
const juce::StringArray stepsWhenKept{"preparing the plug-in's module",
                                      "creating the plug-in",
                                      "reading the fresh plug-in's state",
                                      "giving the processor its state",
                                      "applying processor and controller state",
                                      "reading the state back",
                                      "reading the controller state back",
                                      "waiting for the plug-in to settle",
                                      "reading the parameters",
                                      "running silence through the plug-in",
                                      "done"};
} // namespace

TEST (FullStateCheck, EachTestPluginIsJudgedByWhatItGivesBack)
{
    // Saves with the quirks in force at the moment of the call, and so has to be called after the
    // case has set its own.
    const auto keptStates = [] (const char* className)
    {
        juce::MemoryBlock processor, controller;
        savedStates (className, {0.25f}, processor, controller);
        return deviceOf (className, processor, controller);
    };

    // The late plug-in doesn't hold its state at the first reading, so the wait moves to just
    // before the controller state is read. Removing the step first keeps it in the list once, and
    // the index is then looked up in the shortened list.
    auto waitedSteps = stepsWhenKept;
    waitedSteps.removeString ("waiting for the plug-in to settle");
    waitedSteps.insert (waitedSteps.indexOf ("reading the controller state back"), "waiting for the plug-in to settle");

    struct Case
    {
        const char* what;
        const char* quirks;
        const char* className;
        // A function and not a finished device: the cases are built before any of their quirks is
        // set, and a device made there would hold states saved without them.
        std::function<ChainDevice()> device;
        juce::int32 outcome;
        juce::String detailEnd; // after the sentence of the bytes
        juce::StringArray steps;
    };

    const Case cases[] = {
        {"keeps its state", "", gainName, [&] { return keptStates (gainName); }, 0, "", stepsWhenKept},
        {"takes it after a moment", "late", quirksName, [&] { return keptStates (quirksName); }, 0,
         " It needed a moment after the load.", waitedSteps},
        {"rewrites it in its own form",
         "ownForm",
         quirksName,
         [] { return deviceOf (quirksName, quirksOldForm (0.25f)); },
         1,
         " Loading its own save and saving again changes nothing: it rewrites the state in its own form. No "
         "parameter moves when its own save is loaded.",
         {}},
        {"never saves the same bytes",
         "neverSame",
         quirksName,
         [&] { return keptStates (quirksName); },
         1,
         " Two saves in a row differ, so this plug-in never saves the same bytes twice.",
         {}},
        {"ignores what it is given",
         "",
         gainName,
         [] { return deviceOf (gainName, juce::MemoryBlock ("ab", 2)); },
         1,
         " It saves exactly what a new instance saves: either the Set holds the plug-in's default settings, or the "
         "load changed nothing.",
         {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Must stand before c.device(), which may save states from an instance of its own, and
        // lasts through the load.
        const ScopedQuirks quirks (c.quirks);
        const auto device = c.device();
        juce::StringArray steps;
        const auto result = loadChainStage1 (device, installedPlugins(), fullCheck (&steps, 300));
        ASSERT_NE (result.processor, nullptr) << result.detail;
        EXPECT_EQ (result.outcome, c.outcome) << result.detail;
        EXPECT_FALSE (result.stateGivenOnce);
        EXPECT_TRUE (result.processorSetStateCalled);
        EXPECT_EQ (result.processorSetStateResult, 0);
        EXPECT_EQ (result.loadedProcessorBytes, (juce::int64)device.processorState.getSize());
        // Equal bytes and outcome 0 go together here; a state that comes back in any other form is
        // outcome 1, even when it means the same.
        EXPECT_EQ (result.processorBytesEqual, c.outcome == 0);
        EXPECT_TRUE (result.processChecked);
        EXPECT_TRUE (result.processedWithoutError);
        // Its own parameters, with a bypass of its own or the one its wrapper adds: five each.
        EXPECT_EQ (result.parameterCount, 5);
        EXPECT_EQ ((int)result.parameters.size(), result.parameterCount);
        EXPECT_TRUE (result.detail.endsWith (c.detailEnd)) << result.detail;

        // For a kept state the whole text can be foretold. The other cases begin with byte counts
        // and offsets, so just their ending was compared above, and their empty step lists aren't
        // looked at.
        if (c.outcome == 0)
        {
            EXPECT_EQ (result.detail, bytesSentence (device.processorState.getSize()) + c.detailEnd);
            EXPECT_EQ (steps, c.steps);
            // -1 stands for no difference, as 0 would mean the first byte.
            EXPECT_EQ (result.firstDifferenceAt, -1);
            EXPECT_FALSE (result.reloadChecked);
        }
    }
}

TEST (FullStateCheck, AStateRewrittenInTheOwnFormIsLoadedAgainAndHoldsItsParameters)
{
    const ScopedQuirks quirks ("ownForm");
    const auto device = deviceOf (quirksName, quirksOldForm (0.25f));
    juce::StringArray steps;
    const auto result = loadChainStage1 (device, installedPlugins(), fullCheck (&steps));
    ASSERT_NE (result.processor, nullptr);

    EXPECT_EQ (result.outcome, 1);
    EXPECT_TRUE (result.readBackRepeats);
    EXPECT_TRUE (result.reloadChecked);
    EXPECT_TRUE (result.readBackReloadsUnchanged);
    EXPECT_EQ (result.parametersMovedByReload, 0);
    EXPECT_FALSE (result.readBackIsFreshState);
    // "HTQ1" against "HTQ2": the fourth byte.
    EXPECT_EQ (result.firstDifferenceAt, 3);
    // Of the four values in the old form only the gain, 0.25, differs from what a new instance
    // has.
    EXPECT_EQ (result.parametersChangedFromFresh, 1);
    EXPECT_TRUE (steps.contains ("loading the read-back again"));
    // The size read back and the count of differing bytes are taken from the result, as they
    // depend on what the plug-in adds to its own form. The rest of the text is fixed.
    EXPECT_EQ (result.detail, "The processor answered kResultOk, but saves " +
                                  juce::String (result.readBackProcessorBytes) + " bytes where " +
                                  juce::String ((int)device.processorState.getSize()) +
                                  " were loaded; first difference at byte 3, " + juce::String (result.differingBytes) +
                                  " bytes differ within the common length. Loading its own save and saving again "
                                  "changes nothing: it rewrites the state in its own form. No parameter moves when "
                                  "its own save is loaded.");
    // Shows that the old form was understood: had it been ignored, the gain would still be at its
    // default.
    EXPECT_NEAR (result.processor->getParameters()[0]->getValue(), 0.25f, 1.0e-6f);
}

TEST (FullStateCheck, AReadBackOfAFreshInstancesStateSaysTheLoadChangedNothing)
{
    juce::StringArray steps;
    // Too short for the gain to read; with no settle time nothing waits, and the settle step
    // before the parameters is still told.
    const auto result =
        loadChainStage1 (deviceOf (gainName, juce::MemoryBlock ("ab", 2)), installedPlugins(), fullCheck (&steps, 0));

    EXPECT_EQ (result.outcome, 1);
    EXPECT_TRUE (result.readBackIsFreshState);
    // The read-back equals a new instance's state, which already explains the difference, so it
    // isn't loaded a second time.
    EXPECT_FALSE (result.reloadChecked);
    EXPECT_TRUE (result.detail.endsWith (" It saves exactly what a new instance saves: either the Set holds the "
                                         "plug-in's default settings, or the load changed nothing."))
        << result.detail;
    // The same eleven steps as for a kept state; "loading the read-back again" isn't among them.
    EXPECT_EQ (steps, juce::StringArray ({"preparing the plug-in's module", "creating the plug-in",
                                          "reading the fresh plug-in's state", "giving the processor its state",
                                          "applying processor and controller state", "reading the state back",
                                          "reading the controller state back", "waiting for the plug-in to settle",
                                          "reading the parameters", "running silence through the plug-in", "done"}));
}

TEST (FullStateCheck, WhenOnlyTheLengthsDifferTheFirstDifferenceIsTheShorterLength)
{
    // Its older form without the private data its wrapper adds: the read-back is the same bytes
    // and then more.
    const ScopedQuirks quirks ("");
    const auto given = quirksOldForm (0.5f);
    const auto result = loadChainStage1 (deviceOf (quirksName, given), installedPlugins(), fullCheck (nullptr, 0));

    EXPECT_EQ (result.outcome, 1);
    EXPECT_GT (result.readBackProcessorBytes, (juce::int64)given.getSize());
    // All 20 given bytes come back at the start, so the first difference is at offset 20, one past
    // the last common byte. differingBytes counts within the common length alone and therefore
    // stays 0.
    EXPECT_EQ (result.firstDifferenceAt, (juce::int64)given.getSize());
    EXPECT_EQ (result.differingBytes, 0);
}

TEST (FullStateCheck, ASetStateThatFailsIsAStateRefused)
{
    // Has an index of its own, as this bundle isn't in installedPlugins(). That is also why the
    // device is filled by hand: deviceOf would not find the class.
    const auto installed = indexOf ({testRefusingBundle()});
    ASSERT_EQ (installed.classCount(), 1);

    ChainDevice device;
    device.kind = kindVst3;
    device.name = "Refusing";
    device.classId = installed.modules().front().classes.front().classId;
    device.hasStates = true;
    // 15 is the length of the text without its closing zero.
    device.processorState = juce::MemoryBlock ("the saved state", 15);

    const auto result = loadChainStage1 (device, installed, fullCheck (nullptr, 0));
    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_TRUE (result.oneObjectForBothRoles);
    EXPECT_EQ (result.outcome, 2);
    // The answer itself makes this outcome 2; a plug-in that accepts the state and then saves
    // something else gets outcome 1.
    EXPECT_EQ (result.processorSetStateResult, (juce::int32)Steinberg::kResultFalse);
    EXPECT_EQ (result.detail, "The processor answered kResultFalse and does not hold the state.");
    // The refused state left no trace: the plug-in saves what a new instance saves. The load goes
    // on all the same and still runs silence through it.
    EXPECT_TRUE (result.readBackIsFreshState);
    EXPECT_TRUE (result.processedWithoutError);
}

TEST (FullStateCheck, TheSixDumpFilesAreWrittenEvenWhenTheStateIsKept)
{
    TemporaryHome home;
    juce::MemoryBlock processor, controller;
    savedStates (gainName, {0.25f}, processor, controller);
    auto options = fullCheck (nullptr, 0);
    // The test doesn't create this folder; the load has to.
    options.dumpFolder = home.home().getChildFile ("dumps");
    const auto result = loadChainStage1 (deviceOf (gainName, processor, controller), installedPlugins(), options);
    ASSERT_EQ (result.outcome, 0) << result.detail;

    for (const auto* suffix : {".processor.loaded", ".processor.readback", ".processor.fresh", ".controller.loaded",
                               ".controller.readback", ".controller.fresh"})
        EXPECT_TRUE (options.dumpFolder.getChildFile (juce::String (gainName) + suffix).existsAsFile()) << suffix;

    juce::MemoryBlock loaded;
    options.dumpFolder.getChildFile (juce::String (gainName) + ".processor.loaded").loadFileAsData (loaded);
    // The ".loaded" file holds exactly the bytes handed in, so a dump can be used to repeat a
    // load.
    EXPECT_EQ (loaded, processor);
    // The loop above would not notice extra files; this count does.
    EXPECT_EQ (options.dumpFolder.getNumberOfChildFiles (juce::File::findFiles), 6);

    // Without a folder nothing is written anywhere the test can see.
    const auto before = home.home().getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    // An empty File turns the dumps off. The count was taken after the first load, so its "dumps"
    // folder is already part of it.
    options.dumpFolder = juce::File();
    (void)loadChainStage1 (deviceOf (gainName, processor, controller), installedPlugins(), options);
    EXPECT_EQ (home.home().getNumberOfChildFiles (juce::File::findFilesAndDirectories), before);
}

TEST (FullStateCheck, ADumpFileNeverLiesOutsideItsFolder)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("dumps");

    struct Case
    {
        const char* className;
        const char* fileName;
    };

    // Slashes and colons are dropped while dots stay, so "../../etc/passwd" turns into the single
    // file name "....etcpasswd". A name that is empty or just ".." is replaced by "plug-in".
    const Case cases[] = {
        {"Halverin Test Gain", "Halverin Test Gain.processor.loaded"},
        {"../../etc/passwd", "....etcpasswd.processor.loaded"},
        {"..", "plug-in.processor.loaded"},
        {"", "plug-in.processor.loaded"},
        {"A/B:C", "ABC.processor.loaded"},
    };

    for (const auto& c : cases)
    {
        const auto file = stateDumpFile (folder, c.className, ".processor.loaded");
        // A separator left in the name would show here, because the file would then have another
        // parent.
        EXPECT_EQ (file.getParentDirectory(), folder) << c.className;
        EXPECT_EQ (file.getFileName(), c.fileName) << c.className;
    }
}

TEST (FullStateCheck, AThrowInTheWarmUpEndsItWithoutAnError)
{
    const ScopedQuirks quirks ("throws");
    bool calledBeforeTheWarmUp = false;
    auto options = fullCheck (nullptr, 0);
    // The flag becomes true only if the hook runs and finds processChecked still false, so it also
    // shows that the hook was called at all.
    options.onLoaded = [&] (LoadedPlugin& loaded) { calledBeforeTheWarmUp = !loaded.processChecked; };
    const auto result = loadChainStage1 (deviceOf (quirksName, {}), installedPlugins(), options);

    ASSERT_NE (result.processor, nullptr) << result.detail;
    EXPECT_EQ (result.outcome, 0);
    EXPECT_TRUE (calledBeforeTheWarmUp);
    // The two facts are separate: processChecked says the warm-up was tried, processedWithoutError
    // that it came through. A throw leaves the first true and the second false, and the outcome,
    // which judges the state, stays 0.
    EXPECT_TRUE (result.processChecked);
    EXPECT_FALSE (result.processedWithoutError);
}

// The hook is handed the result with its instance: one it takes away (or swaps) is not warmed up
// by the load behind its back, and the load says so by its steps and facts.
TEST (FullStateCheck, AnInstanceTheLoadedHookTookIsNotWarmedUpByTheLoad)
{
    // First the hook only takes the instance and leaves nothing behind, then it puts another in
    // its place.
    for (const bool swap : {false, true})
    {
        juce::StringArray steps;
        auto options = fullCheck (&steps, 0);
        // Declared outside the hook, so the instance taken lives on until after the checks.
        std::unique_ptr<juce::AudioPluginInstance> taken;
        juce::AudioPluginInstance* putInstead = nullptr;
        options.onLoaded = [&] (LoadedPlugin& loaded)
        {
            taken = std::move (loaded.processor);

            if (swap)
            {
                // A whole load inside the hook of another. It gets options of its own without the
                // step array, or its steps, the silence among them, would end up in the list
                // checked below.
                auto other = loadChainStage1 (deviceOf (gainName, {}), installedPlugins(), fullCheck (nullptr, 0));
                loaded.processor = std::move (other.processor);
                // Stays nullptr when nothing is swapped in, so one comparison at the end covers
                // both rounds: an empty result or exactly this instance.
                putInstead = loaded.processor.get();
            }
        };

        auto result = loadChainStage1 (deviceOf (gainName, {}), installedPlugins(), options);

        ASSERT_NE (taken, nullptr) << result.detail;
        EXPECT_EQ (result.outcome, 0) << result.detail;
        // The other instance was warmed up by its own load, but only the instance moved over, not
        // the facts of that load, so this result still says unchecked.
        EXPECT_FALSE (result.processChecked) << swap;
        EXPECT_FALSE (result.processedWithoutError) << swap;
        EXPECT_FALSE (steps.contains ("running silence through the plug-in")) << swap;
        EXPECT_EQ (steps[steps.size() - 1], "done") << swap;
        EXPECT_EQ (result.processor.get(), putInstead) << swap;
    }
}

TEST (FullStateCheck, ADawsSavedValueMatchesByValueOrByText)
{
    struct Case
    {
        double saved;
        float normalised;
        const char* text;
        bool matches;
    };

    // The normalised value is tried as well as the number in the text. 0.5009 is 0.0009 away from
    // 0.5 and matches; 0.502 is 0.002 away, and "soft" holds no number to fall back on. "1.5 kHz"
    // reads as 1500: for 1514 the gap of 14 is within 1 % (15.14), for 1516 the gap of 16 is not
    // (15.16). Near zero 1 % would be next to nothing, so a fixed margin applies there.
    const Case cases[] = {
        {0.5, 0.5009f, "nothing", true},  // within 0.001 normalised
        {0.5, 0.502f, "soft", false},     // no digit, no match
        {1500.0, 0.07f, "1.5 kHz", true}, // "k" for thousands
        {1500.0, 0.07f, "1.5 Hz", false},
        {-6.0, 0.375f,
         "\xe2\x88\x92"
         "6,0 dB",
         true},                           // U+2212 and a decimal comma
        {1514.0, 0.07f, "1.5 kHz", true}, // within 1 % of the saved value
        {1516.0, 0.07f, "1.5 kHz", false},
        {0.01, 0.9f, "0 dB", true}, // within 0.011 near zero
        {0.02, 0.9f, "0 dB", false},
        {3.0, 0.9f, "", false},
    };

    // The texts are wrapped as UTF-8 because one of them holds a minus sign outside ASCII, which a
    // plain char pointer would not carry into a juce::String correctly.
    for (const auto& c : cases)
        EXPECT_EQ (dawValueMatches (c.saved, c.normalised, juce::String (juce::CharPointer_UTF8 (c.text))), c.matches)
            << c.text << " for " << c.saved;
}

TEST (FullStateCheck, TheDawsSavedValuesAreComparedWithThePluginsParameters)
{
    const ScopedQuirks quirks ("");
    // gain 0.25, frequency 1500 Hz, level -6 dB, shape "soft"
    juce::MemoryBlock processor, controller;
    // The plain values turned into normalised ones: the frequency runs from 20 to 20000 Hz, so
    // 1500 Hz is 1480 / 19980, about 0.074. The level spans 48 dB from -24 dB, so -6 dB is 18 / 48
    // = 0.375.
    savedStates (quirksName, {0.25f, (1500.0f - 20.0f) / 19980.0f, 18.0f / 48.0f, 0.0f}, processor, controller);

    auto device = deviceOf (quirksName, processor, controller);
    auto options = fullCheck (nullptr, 0);
    options.runSilence = false;
    // A first load just to learn the IDs of the plug-in's parameters, which the DAW's saved values
    // are matched by.
    const auto probe = loadChainStage1 (device, installedPlugins(), options);
    // Guards the indexing in idOf, which takes positions 0 to 3.
    ASSERT_EQ (probe.parameters.size(), 5u);

    const auto idOf = [&] (int index) { return probe.parameters[(size_t)index].id.getLargeIntValue(); };
    // The gain matches as a normalised value; 1500 and -6 can only match through the text the
    // plug-in shows. The shape is wrong on purpose, 1 against the plug-in's 0, and the last ID
    // belongs to no parameter, so four are compared and three match.
    device.pluginParams = {{idOf (0), "Gain", 0.25},
                           {idOf (1), "Frequency", 1500.0},
                           {idOf (2), "Level", -6.0},
                           {idOf (3), "Shape", 1.0},
                           {987654321, "Not the plug-in's", 0.5}};

    const auto result = loadChainStage1 (device, installedPlugins(), options);
    // A mismatch is reported in the detail but doesn't change the outcome, which rests on the
    // state's bytes.
    EXPECT_EQ (result.outcome, 0) << result.detail;
    EXPECT_EQ (result.liveParametersCompared, 4);
    EXPECT_EQ (result.liveParametersMatching, 3);
    EXPECT_EQ (result.liveParameterMismatches,
               juce::StringArray ("Shape: Live 1.0000, plug-in 0.0000 shown as \"soft\""));
    EXPECT_EQ (result.detail,
               bytesSentence (processor.getSize()) + " 3 of 4 parameter values Live saved match the plug-in's.");
    EXPECT_EQ (result.parameters[1].name, "Frequency");
}

TEST (FullStateCheck, TheSettleWaitRunsTheMessageLoopOnlyWhenAskedAndNotAtAllForNoTime)
{
    juce::MemoryBlock processor, controller;
    savedStates (gainName, {0.25f}, processor, controller);

    struct Case
    {
        int settleMs;
        bool withMessageLoop;
        bool otherWorkRuns;
    };

    // Asleep for 50 ms, the posted message has to wait; with the loop running for 50 ms it is
    // delivered; with no time to wait the loop isn't run, even though it was asked for.
    for (const auto& c : {Case{50, false, false}, Case{50, true, true}, Case{0, true, false}})
    {
        SCOPED_TRACE (juce::String (c.settleMs) + (c.withMessageLoop ? " ms with the message loop" : " ms asleep"));
        bool posted = false, ranWhileLoading = false;
        auto options = fullCheck (nullptr, c.settleMs);
        options.runSilence = false;
        options.pumpWhileSettling = c.withMessageLoop;
        options.onStep = [&] (const juce::String& step)
        {
            // This step is told before the wait begins, so a message posted here can be delivered
            // during the load only if the wait itself runs the loop.
            if (step == "waiting for the plug-in to settle" && !posted)
            {
                posted = true;
                juce::MessageManager::callAsync ([&ranWhileLoading] { ranWhileLoading = true; });
            }
        };

        (void)loadChainStage1 (deviceOf (gainName, processor, controller), installedPlugins(), options);
        EXPECT_TRUE (posted);
        EXPECT_EQ (ranWhileLoading, c.otherWorkRuns);
        // The posted message refers to a local variable of this round, so it has to be delivered
        // before the round ends; a later delivery would write to a variable that is gone.
        test::runMessageLoopUntil ([&] { return ranWhileLoading; });
    }
}

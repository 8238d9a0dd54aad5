/*
 * Runs chain devices of the CLAP kind through loadChainStage1 and checks the outcome, the sentence
 * given as detail and the reported steps. Each test places a test module in a ClapTree, describes
 * a device with clapDevice and loads it. Where a test holds the module's control, it uses it to
 * see what reached the plug-in or to make it refuse a state. Two ways of loading are covered:
 * giving the state once, set by givenOnce, and the default, which also reads the state back, reads
 * the parameters and runs silence.
 */
#include "hosting/ChainLoader.h"
#include "hosting/clap/ClapHost.h"

#include "tests/hosting/ClapTestModules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace quorlin::tolven;
using quorlin::tolven::test::ClapTree;
using quorlin::tolven::test::floatBlock;

namespace
{
// Describes a device whose state was read. The failure cases start from this and change one or two
// fields, so the changed field accounts for the outcome.
ChainDevice clapDevice (const juce::String& id, const juce::String& name, const juce::MemoryBlock& state)
{
    ChainDevice device;
    device.kind = kindClap;
    device.clapId = id;
    device.name = name;
    // Set even when the block is empty: that combination means the project holds no state, while
    // false means the state was not read. The loader answers the two differently.
    device.hasStates = true;
    device.processorState = state;
    return device;
}

LoadOptions givenOnce()
{
    LoadOptions options;
    options.giveOnceAsDaw = true;
    return options;
}
} // namespace

TEST (ClapLoader, ACopiedClapDeviceIsFoundCreatedAndGivenItsStateOnce)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");
    auto& control = ClapTree::control (file);
    // Nothing is put in this index, and the CLAP device is still found.
    const InstalledVst3Index installed;
    auto options = givenOnce();
    juce::StringArray steps;
    // The callback holds a reference to steps and stays in options, so the second load below
    // appends to the same list. The list is therefore compared before that load.
    options.onStep = [&steps] (const juce::String& step) { steps.add (step); };

    auto loaded = loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.5f)), installed, options);
    EXPECT_EQ (loaded.outcome, LoadedPlugin::loadedAndVerified);
    EXPECT_EQ (loaded.detail, "Given its settings once, as a DAW does. Read back once after the load.");
    EXPECT_EQ (loaded.pluginName, "Halverin Clap Gain");
    EXPECT_EQ (loaded.vendor, "Halverin Tests");
    EXPECT_EQ (loaded.version, "1.2.0");
    EXPECT_EQ (loaded.modulePath, file.getFullPathName());
    EXPECT_TRUE (loaded.processorSetStateCalled);
    EXPECT_EQ (loaded.processorSetStateResult, 0);
    EXPECT_TRUE (loaded.stateGivenOnce);
    EXPECT_EQ (loaded.loadedProcessorBytes, 28);
    EXPECT_EQ (loaded.freshState.getSize(), 28u);
    EXPECT_EQ (steps, juce::StringArray ({"creating the CLAP plug-in", "reading the fresh CLAP plug-in's state",
                                          "giving the CLAP plug-in its state", "done"}));
    // An assertion that ends the test, since the processor is dereferenced below.
    ASSERT_NE (loaded.processor, nullptr);
    EXPECT_DOUBLE_EQ (control.gain, 0.5);

    // It plays as it was given.
    loaded.processor->prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 0.8f);
    juce::MidiBuffer midi;
    // The block runs on a thread of its own, as CLAP keeps process calls apart from the main
    // thread. The join comes before the buffer is read, so the two threads never touch it at once.
    // The sample 0.8 at a gain of 0.5 comes out as 0.4.
    std::thread audio ([&] { loaded.processor->processBlock (buffer, midi); });
    audio.join();
    EXPECT_FLOAT_EQ (buffer.getSample (0, 3), 0.4f);

    // Set only after the first load has succeeded, so the same device and options now meet a
    // plug-in that refuses its state. The refused load still hands back a processor, so a caller
    // must go by the outcome and not by the pointer.
    control.refuse_load = 1;
    const auto refused =
        loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.5f)), installed, options);
    EXPECT_EQ (refused.outcome, LoadedPlugin::stateRefused);
    EXPECT_EQ (refused.detail, "It answered that it can't load the settings it was given.");
    EXPECT_FALSE (refused.stateGivenOnce);
    EXPECT_EQ (refused.processorSetStateResult, 1);
    EXPECT_NE (refused.processor, nullptr);
}

TEST (ClapLoader, EveryClapDeviceThatIsNotLoadedSaysWhy)
{
    ClapTree tree;
    tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");
    const InstalledVst3Index installed;

    struct Case
    {
        const char* what;
        ChainDevice device;
        juce::int32 outcome;
        const char* detail;
    };

    // With a blank id, lookUpByName decides the answer: set, a failed search says the plug-in is
    // not installed; unset, as in noId, the device is not readable.
    auto byName = clapDevice ("", "Nothing Like It", floatBlock (1.0f));
    byName.lookUpByName = true;
    auto noId = clapDevice ("", "Nameless", floatBlock (1.0f));
    auto notRead = clapDevice (test::testGainId, "Gain", {});
    notRead.hasStates = false;
    // The id and state are usable here, yet the note alone stops the load and comes back word for
    // word as the detail.
    auto noted = clapDevice (test::testGainId, "Gain", floatBlock (1.0f));
    noted.note = "The Set's state of this plug-in is cut off.";
    auto empty = clapDevice (test::testGainId, "Gain", {});
    // Differs from empty only in stateEmpty. An empty state that was saved as such loads with the
    // plug-in's defaults, while an unexplained one is reported as missing.
    auto savedEmpty = empty;
    savedEmpty.stateEmpty = true;
    auto fabByName = clapDevice ("", "Pro-Q 3", floatBlock (1.0f));
    fabByName.lookUpByName = true;
    fabByName.vendor = "FabFilter";

    // The last row uses an id that is installed and a good state, so only its name can cause the
    // skip.
    const Case cases[] = {
        {"unknown id", clapDevice ("org.nobody.nothing", "Nothing", floatBlock (1.0f)), LoadedPlugin::pluginNotInstalled,
         "No installed CLAP plug-in has the id org.nobody.nothing."},
        {"unknown name", byName, LoadedPlugin::pluginNotInstalled, "No installed CLAP plug-in is called Nothing Like It."},
        {"no id", noId, LoadedPlugin::notReadable, "The project gives no id for this CLAP plug-in."},
        {"not read", notRead, LoadedPlugin::notReadable, "The CLAP plug-in's state was not read."},
        {"noted", noted, LoadedPlugin::notReadable, "The Set's state of this plug-in is cut off."},
        {"no state", empty, LoadedPlugin::noStateInSet, "The project holds no state for this CLAP plug-in."},
        {"saved empty", savedEmpty, LoadedPlugin::loadedAndVerified, "Created with its own default settings."},
        {"by name and vendor", fabByName, LoadedPlugin::loadedAndVerified,
         "Given its settings once, as a DAW does. Read back once after the load."},
        {"maker's own", clapDevice (test::testGainId, "Quorlin Meter", floatBlock (1.0f)), LoadedPlugin::skipped,
         "Quorlin's own plug-in. It is never loaded as part of a copied chain."},
    };

    for (const auto& c : cases)
    {
        // Names the row in a failure message. The checks are EXPECTs, so one failing row doesn't
        // hide the rest.
        SCOPED_TRACE (c.what);
        const auto loaded = loadChainStage1 (c.device, installed, givenOnce());
        EXPECT_EQ (loaded.outcome, c.outcome);
        EXPECT_EQ (loaded.detail, c.detail);
    }
}

TEST (ClapLoader, TheLookUpAheadReadsTheModulesTheLoadWillRead)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");
    const InstalledVst3Index installed;
    // A starting count, so the checks don't depend on scans made by earlier tests.
    const auto scans = clapScanCount();

    lookUpDeviceAhead (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.5f)), installed);
    EXPECT_EQ (clapScanCount(), scans + 1);
    EXPECT_EQ (ClapTree::control (file).inits, 1);

    const auto loaded = loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.5f)), installed, {});
    EXPECT_EQ (loaded.outcome, LoadedPlugin::loadedAndVerified);
    // Still one scan above the start: the load used what the look-up had read instead of scanning
    // again.
    EXPECT_EQ (clapScanCount(), scans + 1);
}

TEST (ClapLoader, ByDefaultAClapDevicesStateIsCheckedInFull)
{
    ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "halverin-clap-gain.clap");
    auto& control = ClapTree::control (file);
    const InstalledVst3Index installed;
    juce::StringArray steps;
    LoadOptions options;
    options.onStep = [&steps] (const juce::String& step) { steps.add (step); };

    const auto kept =
        loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.5f)), installed, options);
    ASSERT_NE (kept.processor, nullptr) << kept.detail;
    EXPECT_EQ (kept.outcome, LoadedPlugin::loadedAndVerified);
    EXPECT_EQ (kept.detail, "The CLAP plug-in gives back the settings it was given.");
    EXPECT_TRUE (kept.processorBytesEqual);
    EXPECT_TRUE (kept.controllerBytesEqual);
    EXPECT_TRUE (kept.readBackRepeats);
    EXPECT_FALSE (kept.stateGivenOnce);
    EXPECT_GT (kept.parameterCount, 0);
    // Every counted parameter must also be listed.
    EXPECT_EQ ((int)kept.parameters.size(), kept.parameterCount);
    EXPECT_TRUE (kept.processChecked);
    EXPECT_TRUE (kept.processedWithoutError);
    // The three steps between giving the state and "done" are what the full check adds to a load
    // that gives the state once.
    EXPECT_EQ (steps,
               juce::StringArray ({"creating the CLAP plug-in", "reading the fresh CLAP plug-in's state",
                                   "giving the CLAP plug-in its state", "reading the state back",
                                   "reading the parameters", "running silence through the CLAP plug-in", "done"}));

    // Its fourth value is its own: it saves 0.5 there whatever it was given. (The module's
    // instances share their values, so each case gives a gain of its own.)
    auto ownFourth = floatBlock (0.3f);
    const float quarter = 0.25f;
    // Four-byte values put the fourth one at byte 24 only if the block has a header before them:
    // 28 bytes in all, the last four replaced. In little-endian order 0.25 is 00 00 80 3E and 0.5
    // is 00 00 00 3F, so bytes 24 and 25 agree and 26 is the first to differ.
    std::memcpy (static_cast<char*> (ownFourth.getData()) + 24, &quarter, 4);
    const auto rewritten = loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", ownFourth), installed, {});
    EXPECT_EQ (rewritten.outcome, LoadedPlugin::loadedReadBackDiffers);
    EXPECT_EQ (rewritten.firstDifferenceAt, 26); // the third byte of the little-endian float
    // Differing bytes alone don't settle the matter, so the plug-in's own save is loaded again and
    // the parameters compared.
    EXPECT_TRUE (rewritten.reloadChecked);
    EXPECT_TRUE (rewritten.readBackReloadsUnchanged);
    EXPECT_EQ (rewritten.detail, "The CLAP plug-in took the settings, and saves other bytes than it was given. No "
                                 "parameter moves when its own save is loaded.");

    control.refuse_load = 1;
    // 0.7 is a gain not given before. With shared values, repeating 0.3 could leave the plug-in
    // already holding the settings it refuses, and the detail says that it does not hold them.
    const auto refused = loadChainStage1 (clapDevice (test::testGainId, "Clap Gain", floatBlock (0.7f)), installed, {});
    EXPECT_EQ (refused.outcome, LoadedPlugin::stateRefused);
    EXPECT_EQ (refused.processorSetStateResult, 1);
    EXPECT_EQ (refused.detail, "The CLAP plug-in answered that it can't load the settings, and does not hold them.");
}

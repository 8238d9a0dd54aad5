/*
 * Drives TrackChains through loads and reloads with real copies of the test plug-in, against a
 * temporary home. A test describes the track with readsAs, builds chains with make, loads with
 * loadVocals and lets the DAW save once more through saveAgain. The reader hands over what
 * readChain and savedAt hold when it runs, so the project file is created empty and just its
 * modification time counts. Changes to setup must come before make, which passes it to the new
 * TrackChains. The waits run the message loop, and the callbacks fill ready, gone and chainsReady.
 */
#pragma once

#include "model/TrackChains.h"

#include "app/base/CrashMemory.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestGainStates.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

inline juce::File gainBundle()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

// Keeps the lines written while it lives with the time each came.
struct TimedLog : juce::Logger
{
    // JUCE doesn't own its current logger, so the destructor has to clear the pointer. It leaves
    // no logger set, not the one from before, so two of these must not overlap.
    TimedLog() { juce::Logger::setCurrentLogger (this); }
    ~TimedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
        // Both lists grow by one per message, as timesOf looks up a line's time by the line's
        // index.
        lines.add (message);
        times.push_back (juce::Time::getMillisecondCounterHiRes());
    }

    std::vector<double> timesOf (const juce::String& prefix) const
    {
        std::vector<double> found;

        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].startsWith (prefix))
                found.push_back (times[(size_t)i]);

        return found;
    }

    juce::StringArray starting (const juce::String& prefix) const
    {
        juce::StringArray found;

        for (const auto& line : lines)
            if (line.startsWith (prefix))
                found.add (line);

        return found;
    }

    juce::StringArray lines;
    std::vector<double> times;
};

// Reads the first parameter, in JUCE's normalised range of 0 to 1. The slot must not be null.
inline float gainOf (const std::shared_ptr<MonitorSlot>& slot)
{
    return slot->getProcessor().getParameters()[0]->getValue();
}

// Loads the chains of a DAW track made of real copies of the test plug-in, as the session does.
class TrackChainsLoadTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    // Built from home, so it must stay declared after it: members are initialised in the order of
    // declaration.
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    InstalledVst3Index index;
    Vst3ClassId gainClass;
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    std::vector<std::shared_ptr<MonitorSlot>> ready, gone;
    std::vector<TrackRef> chainsReady;
    std::shared_ptr<TrackChain> readChain = std::make_shared<TrackChain>();
    // JUCE counts months from zero, so the 0 is January.
    std::shared_ptr<juce::Time> savedAt = std::make_shared<juce::Time> (2026, 0, 1, 12, 0, 0);

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        ASSERT_TRUE (home.dataFolder().createDirectory());

        InstalledVst3Module module;
        module.path = gainBundle().getFullPathName();
        module.examined = true;
        juce::String error;
        ASSERT_TRUE (listModuleClasses (gainBundle(), module.classes, error)) << error;
        ASSERT_EQ (module.classes.size(), 1u);
        gainClass = module.classes.front().classId;
        index.put (module);

        setup.dataFolder = home.dataFolder();
        setup.installedIndex = &index;
        setup.sampleRate = [] { return 48000.0; };
        // Replaces the list at each call, while gone below collects the copies of all calls.
        setup.copiesReady = [this] (const auto& copies) { ready = copies; };
        setup.slotIsPlaying = [] (const MonitorSlot* slot) { return slot->hasPlayed(); };
        setup.loadOptions = []
        {
            LoadOptions options;
            options.giveOnceAsDaw = true;
            options.settleMs = 0;
            return options;
        };
        // Captures the shared pointers, not their contents, so a later readsAs or a new savedAt
        // reaches a reader that chains already holds.
        setup.chainReader = [chain = readChain, time = savedAt] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.chain = *chain;
            handOver.fileTime = *time;
            return handOver;
        };

        crashmemory::installCrashHandler (home.dataFolder(), false);
    }

    void TearDown() override
    {
        // Destroyed here while the lists its callbacks write to still exist: they are declared
        // after chains, so they would otherwise go first.
        chains.reset();
        crashmemory::installCrashHandler ({}, false);
    }

    void make()
    {
        // Called a second time, this builds the new TrackChains before the assignment destroys the
        // old one. A test that needs the old one gone first resets chains itself.
        chains = std::make_unique<TrackChains> (setup);
        chains->onCopiesGone = [this] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };
        chains->onChainReady = [this] (const TrackRef& ref) { chainsReady.push_back (ref); };
    }

    TrackRef vocals() const
    {
        TrackRef ref;
        ref.projectFile = project;
        ref.name = "Vocals";
        ref.index = 0;
        return ref;
    }

    // The test plug-in as a DAW saves it: its states taken from a copy set to the gain.
    ChainDevice gainDevice (float gain, const juce::String& name = "Halverin Test Gain")
    {
        // An opener of its own leaves chains and its counts alone, and lets a test call this
        // before make.
        TrackChains opener (TrackChains::Setup{});
        const auto row =
            opener.openCopy ({{}, "Halverin Test Gain", classIdToHex (gainClass), gainBundle().getFullPathName(), {}});
        // ASSERT_NE can't be used in a function that returns a value, hence the null check further
        // down.
        EXPECT_NE (row.slot, nullptr);
        ChainDevice device;
        device.kind = kindVst3;
        device.name = name;
        device.classId = gainClass;
        device.hasStates = true;

        if (row.slot == nullptr)
            return device;

        // Set before the states are read, so that they carry this gain.
        row.slot->getProcessor().getParameters()[0]->setValue (gain);
        auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&row.slot->getProcessor());
        EXPECT_TRUE (readPluginStates (*instance, kindVst3, device.processorState, device.controllerState));
        return device;
    }

    static ChainDevice liveDevice (const juce::String& name)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = name;
        device.name = name;
        return device;
    }

    void readsAs (std::vector<ChainDevice> devices)
    {
        readChain->name = "Vocals";
        readChain->devices = std::move (devices);
    }

    const TrackChainEntry* loadVocals()
    {
        chains->ensureEntry (vocals(), true);
        // Waits for loaded alone: a track that ends in another state runs into the 30 second limit
        // and fails here. The result may then be null, so callers check it.
        EXPECT_TRUE (test::runMessageLoopUntil (
            [this]
            {
                const auto* entry = chains->findEntry (vocals());
                return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));
        return chains->findEntry (vocals());
    }

    // The DAW saves the project again; the tick notices once the file stayed unchanged.
    void saveAgain (std::vector<ChainDevice> devices)
    {
        // Counted before the save, so an earlier load can't end the wait: with one load done, it
        // goes on until chainsReady holds two.
        const auto before = chainsReady.size();
        readsAs (std::move (devices));
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        // A failed ASSERT leaves just this helper, and the calling test runs on.
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    }
};
} // namespace quorlin::tolven::test

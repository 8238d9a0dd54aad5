#include "model/TrackChains.h"

#include "app/CrashMemory.h"
#include "engine/MonitorEngine.h"
#include "engine/MonitorLane.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;

namespace
{
juce::File gainBundle()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

// Keeps the lines written while it lives with the time each came.
struct TimedLog : juce::Logger
{
    TimedLog() { juce::Logger::setCurrentLogger (this); }
    ~TimedLog() override { juce::Logger::setCurrentLogger (nullptr); }

    void logMessage (const juce::String& message) override
    {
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

float gainOf (const std::shared_ptr<MonitorSlot>& slot)
{
    return slot->getProcessor().getParameters()[0]->getValue();
}

// Loads the chains of a DAW track made of real copies of the test plug-in, as the session does.
class TrackChainsLoadTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    InstalledVst3Index index;
    Vst3ClassId gainClass;
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    std::vector<std::shared_ptr<MonitorSlot>> ready, gone;
    std::vector<TrackRef> chainsReady;
    std::shared_ptr<TrackChain> readChain = std::make_shared<TrackChain>();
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
        setup.copiesReady = [this] (const auto& copies) { ready = copies; };
        setup.slotIsPlaying = [] (const MonitorSlot* slot) { return slot->hasPlayed(); };
        setup.loadOptions = []
        {
            LoadOptions options;
            options.giveOnceAsDaw = true;
            options.settleMs = 0;
            return options;
        };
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
        chains.reset();
        crashmemory::installCrashHandler ({}, false);
    }

    void make()
    {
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
        TrackChains opener (TrackChains::Setup{});
        const auto row = opener.openCopy (
            {{}, "Halverin Test Gain", classIdToHex (gainClass), gainBundle().getFullPathName(), {}});
        EXPECT_NE (row.slot, nullptr);
        ChainDevice device;
        device.kind = kindVst3;
        device.name = name;
        device.classId = gainClass;
        device.hasStates = true;

        if (row.slot == nullptr)
            return device;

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
        const auto before = chainsReady.size();
        readsAs (std::move (devices));
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    }
};
} // namespace

TEST_F (TrackChainsLoadTest, AReadChainLoadsRealCopiesThatPlayAndTakeANewerSaveInPlace)
{
    readsAs ({gainDevice (0.5f), liveDevice ("Looper"), gainDevice (0.25f)});

    // The crash memory names each plug-in while it loads.
    std::vector<bool> loadingNoted;
    const auto loadingFile = home.dataFolder().getChildFile ("tolven-loading.json");
    setup.loadOptions = [&loadingNoted, loadingFile]
    {
        LoadOptions options;
        options.giveOnceAsDaw = true;
        options.settleMs = 0;
        options.onStep = [&loadingNoted, loadingFile] (const juce::String&)
        { loadingNoted.push_back (loadingFile.existsAsFile()); };
        return options;
    };
    make();
    TimedLog log;
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);

    ASSERT_EQ (entry->rows.size(), 3u);
    ASSERT_NE (entry->rows[0].slot, nullptr);
    ASSERT_NE (entry->rows[2].slot, nullptr);
    EXPECT_EQ (entry->rows[1].slot, nullptr);
    EXPECT_NEAR (gainOf (entry->rows[0].slot), 0.5f, 1e-4f);
    EXPECT_NEAR (gainOf (entry->rows[2].slot), 0.25f, 1e-4f);
    EXPECT_EQ (entry->rows[0].loadWords.status, "Loaded");
    EXPECT_EQ (entry->rows[1].loadWords.status, "Skipped");
    EXPECT_EQ (entry->rows[1].loadWords.detail, "Looper is one of Live's own devices. Those only run in Live.");
    EXPECT_EQ (ready, (std::vector<std::shared_ptr<MonitorSlot>>{entry->rows[0].slot, entry->rows[2].slot}));
    EXPECT_EQ (entry->loadedCount, 2);
    EXPECT_EQ (chains->loadCount(), 2);

    const auto loads = log.timesOf ("TOLVEN: loads Halverin Test Gain for track Vocals (armed;");
    ASSERT_EQ (loads.size(), 2u);
    EXPECT_GE (loads[1] - loads[0], 30.0);
    EXPECT_EQ (log.starting ("TOLVEN: read back Halverin Test Gain's settings once after its load, in ").size(), 2u);
    ASSERT_FALSE (loadingNoted.empty());
    EXPECT_EQ (std::count (loadingNoted.begin(), loadingNoted.end(), false), 0);
    EXPECT_FALSE (loadingFile.existsAsFile());

    // Both copies play in a lane: the input at a quarter of a half.
    test::SimulatedAudioSource::Options options;
    options.pace = test::SimulatedAudioSource::Pace::realTime;
    options.recordSeconds = 120;
    auto owned = std::make_unique<test::SimulatedAudioSource> (options);
    auto* source = owned.get();
    const auto input = [] (int, juce::int64 position) { return 0.5f * std::sin ((float)position * 0.01f); };
    source->setSignal (input);
    MonitorEngine engine (std::move (owned));
    ASSERT_EQ (engine.start ({}), "");
    engine.setLanes ({std::make_shared<MonitorLane> (entry->loadedCopies(), 0, true, "Vocals")});

    const auto playsAt = [&] (float gain)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                const auto from = source->blocksDelivered();
                source->waitForBlocks (from + 20);
                const auto heard = source->recorded (0);

                if (heard.size() < 64 * 20)
                    return false;

                for (size_t k = heard.size() - 64 * 10; k < heard.size(); ++k)
                    if (std::abs (heard[k] - input (0, (juce::int64)k) * gain) > 1e-6f)
                        return false;

                return true;
            },
            20000);
    };
    ASSERT_TRUE (playsAt (0.125f));

    // Saved again with the second at 0.75: the same copies stay and the playing one takes it.
    const auto first = entry->rows[0].slot;
    const auto second = entry->rows[2].slot;
    auto newer = std::vector<ChainDevice>{gainDevice (0.5f), liveDevice ("Looper"), gainDevice (0.75f)};
    log.lines.clear();
    saveAgain (std::move (newer));
    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->rows[0].slot, first);
    EXPECT_EQ (entry->rows[2].slot, second);
    EXPECT_TRUE (log.starting ("TOLVEN: loads").isEmpty());
    EXPECT_TRUE (gone.empty());
    EXPECT_NEAR (gainOf (second), 0.75f, 1e-4f);
    EXPECT_TRUE (playsAt (0.375f));
    EXPECT_FALSE (chains->wasCopyEdited (second));
    EXPECT_TRUE (log.starting ("HALVERIN: Halverin Test Gain was changed").isEmpty());
    engine.stop();
}

TEST_F (TrackChainsLoadTest, RemovingTheFirstDeviceLetsOnlyItsCopyGoAndTwinsKeepTheirsInOrder)
{
    readsAs ({gainDevice (0.1f, "Lead Gain"), gainDevice (0.5f), gainDevice (0.25f)});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->loadedCopies().size(), 3u);
    const auto copies = entry->loadedCopies();
    const auto generation = entry->copiesGeneration;

    saveAgain ({gainDevice (0.5f), gainDevice (0.25f)});
    entry = chains->findEntry (vocals());
    EXPECT_EQ (gone, (std::vector<std::shared_ptr<MonitorSlot>>{copies[0]}));
    EXPECT_EQ (entry->loadedCopies(), (std::vector<std::shared_ptr<MonitorSlot>>{copies[1], copies[2]}));
    EXPECT_NEAR (gainOf (copies[1]), 0.5f, 1e-4f);
    EXPECT_NEAR (gainOf (copies[2]), 0.25f, 1e-4f);
    EXPECT_GT (entry->copiesGeneration, generation);
}

TEST_F (TrackChainsLoadTest, ADeviceThatTakesTooLongIsLeftOutAndOnlyPlugInsAreTimed)
{
    struct Case
    {
        const char* name;
        juce::String deviceName;
        double milliseconds;
        bool leftOut;
        juce::String detail;
    };

    const std::vector<Case> cases{
        {"19.9 seconds stays", "Halverin Test Gain", 19900.0, false, {}},
        {"20.4 seconds goes", "Halverin Test Gain", 20400.0, true,
         "Halverin Test Gain took 20 seconds to load, so HALVERIN leaves it out. Press Retry to try it again."},
        {"without a name", "", 20400.0, true,
         "This plug-in took 20 seconds to load, so HALVERIN leaves it out. Press Retry to try it again."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each load reads the clock twice, around the loader alone.
        auto now = std::make_shared<double> (1000.0);
        auto reads = std::make_shared<int> (0);
        setup.loadClock = [now, reads, step = c.milliseconds]
        {
            if ((*reads)++ % 2 == 1)
                *now += step;

            return *now;
        };
        make();
        TrackChain chain;
        chain.devices = {gainDevice (0.5f, c.deviceName)};
        const auto row = chains->loadRow (chain, 0);
        EXPECT_EQ (row.leftOut, c.leftOut);
        EXPECT_EQ (row.slot == nullptr, c.leftOut);
        EXPECT_EQ (*reads, 2);

        if (c.leftOut)
        {
            EXPECT_EQ (row.loadWords.detail, c.detail);
            EXPECT_TRUE (chains->crashGuard().find (row.pluginKey).has_value());
        }
    }

    // A MIDI effect before the instrument is neither loaded, timed nor guarded.
    auto reads = std::make_shared<int> (0);
    setup.loadClock = [reads] { return (double)++*reads; };
    make();
    TrackChain chain;
    chain.devices = {gainDevice (0.5f)};
    chain.devices[0].role = roleBeforeInstrument;
    TimedLog log;
    const auto row = chains->loadRow (chain, 0);
    EXPECT_EQ (row.slot, nullptr);
    EXPECT_EQ (*reads, 0);
    EXPECT_EQ (chains->loadCount(), 0);
    EXPECT_TRUE (log.starting ("TOLVEN: loads").isEmpty());
}

TEST_F (TrackChainsLoadTest, TheReadBackWordsUseTheDawsNames)
{
    make();
    chains->dawName = "Studio One";
    TrackChain chain;
    chain.devices = {gainDevice (0.5f)};
    auto row = chains->loadRow (chain, 0);
    ASSERT_NE (row.slot, nullptr);
    ASSERT_NE (row.freshState, nullptr);

    // The copy is back at a fresh copy's settings: it did not take the project's.
    row.slot->getProcessor().getParameters()[0]->setValue (1.0f);
    TimedLog log;
    chains->readBackRow (row, chain, 0);
    EXPECT_EQ (row.freshState, nullptr);
    ASSERT_EQ (log.starting ("TOLVEN: read back Halverin Test Gain's settings once after its load, in ").size(), 1u);
    EXPECT_EQ (row.loadWords.detail, "Halverin Test Gain didn't take its settings from the song, so it starts switched "
                                     "off. Open it and set it by hand, or leave it off.");
    EXPECT_TRUE (row.settingsNotTaken);
}

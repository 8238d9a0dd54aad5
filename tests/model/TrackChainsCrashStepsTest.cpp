#include "tests/model/TrackChainsLoadFixture.h"

#include "app/base/CrashMemory.h"
#include "model/ChainKeys.h"
#include "model/CopyEditWatch.h"
#include "model/StandInTable.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "hosting/clap/ClapHost.h"
#include "tests/hosting/ClapTestModules.h"
#include "tests/support/QuietPluginInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;
using quorlin::tolven::test::TrackChainsLoadTest;

// The plug-in code the chain model runs beside a load (a copy asked for its state, a copy let
// go) and inside one (a kept state given): each runs inside the crash memory's step of that
// plug-in, in the step it is in, so that a crash there leaves the plug-in out at the next start
// with the words of that step.

namespace
{
/** What the crash memory held while a copy's own code ran. */
struct Seen
{
    std::vector<crashmemory::StepEntry> told, closed;
};

class NotingCopy final : public test::QuietPluginInstance
{
public:
    explicit NotingCopy (std::shared_ptr<Seen> seen) : test::QuietPluginInstance ("Noting"), seen (std::move (seen)) {}

    ~NotingCopy() override { seen->closed = crashmemory::currentSteps(); }

    void getStateInformation (juce::MemoryBlock&) override { seen->told = crashmemory::currentSteps(); }

private:
    std::shared_ptr<Seen> seen;
};

std::shared_ptr<MonitorSlot> notingSlot (std::shared_ptr<Seen> seen, const juce::String& key)
{
    auto slot = std::make_shared<MonitorSlot> (std::make_unique<NotingCopy> (std::move (seen)), "Noting");
    slot->key = key;
    return slot;
}

void expectOnlyStep (const std::vector<crashmemory::StepEntry>& seen, const juce::String& key, const juce::String& name,
                     crashmemory::Step step)
{
    ASSERT_EQ (seen.size(), 1u);
    EXPECT_EQ (seen[0].classKey, key);
    EXPECT_EQ (seen[0].name, name);
    EXPECT_EQ (seen[0].step, step);
    EXPECT_TRUE (crashmemory::currentSteps().empty()) << "the step ends with the plug-in's code";
}
} // namespace

// Before a newer Pro Tools save reaches a copy that plays on, the copy is asked what it holds now.
TEST_F (TrackChainsLoadTest, ACopyAskedWhatItHoldsBeforeANewerProToolsSaveIsAskedInsideASettingsStep)
{
    auto saved = gainDevice (0.5f);
    saved.settingsForm = 2;
    readsAs ({saved});
    make();
    chains->dawName = "Pro Tools";
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);

    const auto seen = std::make_shared<Seen>();
    auto& row = chains->entryFor (vocals())->rows[0];
    const auto key = row.pluginKey;
    ASSERT_TRUE (key.isNotEmpty());
    row.slot = notingSlot (seen, key);

    auto newer = gainDevice (0.25f);
    newer.settingsForm = 2;
    saveAgain ({newer});
    expectOnlyStep (seen->told, key, "Noting", crashmemory::Step::settings);
}

// A copy a load made and then let go: one that took too long, or one a failed load left behind.
TEST_F (TrackChainsLoadTest, ACopyALoadLetsGoIsReleasedInsideACloseStepOfItsPlugIn)
{
    struct Case
    {
        const char* name;
        juce::int32 outcome;
        double milliseconds;
    };

    for (const auto& c : {Case{"took too long", LoadedPlugin::loadedAndVerified, 20400.0},
                          Case{"left by a failed load", LoadedPlugin::couldNotCreate, 10.0}})
    {
        SCOPED_TRACE (c.name);
        auto now = std::make_shared<double> (1000.0);
        auto reads = std::make_shared<int> (0);
        setup.loadClock = [now, reads, step = c.milliseconds]
        {
            if ((*reads)++ % 2 == 1)
                *now += step;

            return *now;
        };
        const auto seen = std::make_shared<Seen>();
        setup.replacementLoader = [seen, outcome = c.outcome] (const ChainDevice& device, const LoadOptions&)
        {
            LoadedPlugin loaded;
            loaded.outcome = outcome;
            loaded.pluginName = device.name;
            loaded.processor = std::make_unique<NotingCopy> (seen);
            return loaded;
        };
        make();
        TrackChain chain;
        chain.devices = {gainDevice (0.5f)};

        const auto row = chains->loadRow (chain, 0);
        EXPECT_EQ (row.slot, nullptr);
        expectOnlyStep (seen->closed, pluginKeyOf (chain.devices[0]), "Halverin Test Gain", crashmemory::Step::close);
    }
}

// The states kept for a track: an added plug-in's in the stand-in table, a copy edited here for
// the track's next load.
TEST_F (TrackChainsLoadTest, CopiesAskedForTheStatesKeptOfThemAreAskedInsideASettingsStep)
{
    readsAs ({gainDevice (0.5f)});
    make();
    ASSERT_NE (loadVocals(), nullptr);
    juce::String message;
    const auto* gain = index.findClass (gainClass);
    ASSERT_NE (gain, nullptr);
    ASSERT_TRUE (chains->addVst3Class (vocals(), *gain, message)) << message;
    auto& entry = *chains->entryFor (vocals());
    ASSERT_EQ (entry.rows.size(), 2u);
    ASSERT_TRUE (entry.rows[1].addedKey.isNotEmpty());

    const auto added = std::make_shared<Seen>();
    entry.rows[1].slot = notingSlot (added, "added-key");
    chains->keepStandInStates();
    expectOnlyStep (added->told, "added-key", "Noting", crashmemory::Step::settings);

    const auto edited = std::make_shared<Seen>();
    const auto key = entry.rows[0].pluginKey;
    entry.rows[0].slot = notingSlot (edited, key);
    chains->setRowKeepOn (entry, 0, false); // watches the new copy
    auto* watch = chains->copyEditWatchOf (entry.rows[0].slot.get());
    ASSERT_NE (watch, nullptr);
    watch->markEdited();
    chains->keepRowStates (entry, {});
    expectOnlyStep (edited->told, key, "Noting", crashmemory::Step::settings);
}

// A plug-in the user kept for a row opens in a create step that becomes a settings step as it
// takes its kept state: the loading record says so while the plug-in's code takes it.
TEST_F (TrackChainsLoadTest, APlugInKeptForARowTakesItsKeptStateInASettingsStep)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (
        juce::File (HALVERIN_TEST_QUIRKS_CODE_FOLDER).getParentDirectory().getParentDirectory(), classes, error))
        << error;
    ASSERT_FALSE (classes.empty());
    const auto& quirks = classes.front();
    const auto key = classIdToHex (quirks.classId);
    make();

    const auto record = home.dataFolder().getChildFile (crashmemory::loadingFileName);
    const auto seen = record.getSiblingFile (record.getFileName() + ".seen");
    const auto open = [&] (juce::MemoryBlock state)
    {
        seen.deleteFile();
        ::setenv ("HALVERIN_TEST_QUIRKS", "notesFile", 1);
        ::setenv ("HALVERIN_TEST_QUIRKS_FILE", record.getFullPathName().toRawUTF8(), 1);
        const auto row = chains->openCopy ({"Vocals / Quirks", quirks.name, key, quirks.module, std::move (state)});
        ::unsetenv ("HALVERIN_TEST_QUIRKS");
        ::unsetenv ("HALVERIN_TEST_QUIRKS_FILE");
        return row;
    };

    // Without a kept state it is given none; with one (its own, as a copy hands it over) it is.
    const auto fresh = open ({});
    ASSERT_NE (fresh.slot, nullptr) << fresh.loadWords.detail;
    EXPECT_FALSE (seen.existsAsFile());
    juce::MemoryBlock kept;
    fresh.slot->getProcessor().getStateInformation (kept);
    ASSERT_FALSE (kept.isEmpty());

    const auto row = open (kept);
    ASSERT_NE (row.slot, nullptr) << row.loadWords.detail;
    ASSERT_TRUE (seen.existsAsFile()) << "the plug-in took the kept state";
    const auto taking = juce::JSON::parse (seen.loadFileAsString());
    EXPECT_EQ (taking.getProperty ("class", {}).toString(), key);
    EXPECT_EQ (taking.getProperty ("name", {}).toString(), quirks.name);
    EXPECT_EQ (taking.getProperty ("step", {}).toString(), "settings");
    EXPECT_FALSE (record.existsAsFile()) << "the step ended with the load";
    EXPECT_TRUE (crashmemory::currentSteps().empty());
}

// A CLAP copy restarts itself when it asks to: its row gives it the key its restarts are noted
// under, the row's own.
TEST_F (TrackChainsLoadTest, ACopyOfAClapPlugInCarriesItsRowsKeyForItsOwnRestarts)
{
    test::ClapTree tree;
    const auto file = tree.place ("halverin-clap-gain", "gain.clap");
    make();
    TrackChain chain;
    ChainDevice device;
    device.kind = kindClap;
    device.name = "Halverin CLAP Gain";
    device.clapId = test::testGainId;
    device.hasStates = true;

    // Saved as the DAW saves it: a new copy's own state.
    for (const auto& plugin : pluginsOfClapFile (file))
    {
        if (plugin.id != test::testGainId)
            continue;

        juce::String error;
        const auto made = createClapInstance (plugin, 48000.0, 64, error);
        ASSERT_NE (made, nullptr) << error;
        made->getStateInformation (device.processorState);
    }

    ASSERT_FALSE (device.processorState.isEmpty());
    chain.devices = {device};

    const auto row = chains->loadRow (chain, 0);
    ASSERT_NE (row.slot, nullptr) << row.loadWords.detail;
    ASSERT_TRUE (isClapInstance (&row.slot->getProcessor()));
    EXPECT_EQ (row.pluginKey, "CLAP:" + juce::String (test::testGainId));
    EXPECT_EQ (clapCrashKeyOf (&row.slot->getProcessor()), row.pluginKey);
}

/*
 * Checks how plug-ins kept in place of a track's devices are opened, handed over, left out and
 * dropped, using a real VST3 test bundle and a temporary data folder. Records go into the table
 * files first, then make() builds the TrackChains that reads them, so a test that stores after
 * make() would not be seen. Some tests call the opening and dropping operations directly with a
 * chain and rows of their own. Others let a whole load run through the message loop, with a chain
 * reader that hands over an empty chain. Slots are compared by pointer, which tells a copy that
 * plays on from a new one of the same plug-in.
 */
#include "model/TrackChains.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quorlin::tolven;

namespace
{
juce::File gainBundleForCopies()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

// Thirty-two hex digits, the length of a VST3 class id, so records with it are well formed but
// name a class that the test bundle does not have.
const juce::String unknownClass ("00112233445566778899AABBCCDDEEFF");

// Logs what is written while it lives.
struct CopiesLogCatcher : juce::Logger
{
    CopiesLogCatcher() { juce::Logger::setCurrentLogger (this); }
    // JUCE holds a plain pointer to the current logger, so it is cleared before this object goes.
    // It is set to none and not to an earlier logger, so two catchers must not be nested.
    ~CopiesLogCatcher() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

// Holds the temporary home, the index and the chains under test. Members are destroyed in reverse
// order, and the order here matters: chains goes before the index it points to, and the home
// folder goes last.
class TrackChainsCopiesTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    // Needs home to be declared above it, since its path is built from it.
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    InstalledVst3Index index;
    // Empty until make() is called, so that a test can fill the table files and the crash guard's
    // file first.
    std::unique_ptr<TrackChains> chains;
    juce::String gainClassHex;

    // Creates the project as a real file because the chain reader in make() hands over its
    // modification time. The class id is read from the built bundle and not written down here; the
    // bundle must hold exactly one class, as front() is taken as the gain plug-in here and in
    // later tests.
    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (home.dataFolder().createDirectory());

        InstalledVst3Module module;
        module.path = gainBundleForCopies().getFullPathName();
        module.examined = true;
        juce::String error;
        ASSERT_TRUE (listModuleClasses (gainBundleForCopies(), module.classes, error)) << error;
        ASSERT_EQ (module.classes.size(), 1u);
        gainClassHex = classIdToHex (module.classes.front().classId);
        index.put (module);
    }

    // Builds the chains over the current files. Without the index, a record has only its own
    // module path to lead to the plug-in. loadOptions is called during a load, which two tests use
    // to act while a plug-in is opening.
    void make (bool withIndex = true, std::function<LoadOptions()> loadOptions = {})
    {
        TrackChains::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.installedIndex = withIndex ? &index : nullptr;
        setup.loadOptions = std::move (loadOptions);
        // Takes the place of reading the project: the chain has the track's name and no devices.
        // After a load through the message loop, a track's rows can therefore come only from its
        // added plug-ins.
        setup.chainReader = [] (const TrackRef& ref)
        {
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            // As a reader of a saved project: the project's time keeps the tick from reading it again.
            handOver.fileTime = ref.projectFile.getLastModificationTime();
            return handOver;
        };
        chains = std::make_unique<TrackChains> (setup);
    }

    // Stores a record before the track chains read their tables.
    void store (const char* fileName, const juce::String& key, const StandIn& standIn)
    {
        // The table is local to this call; the record reaches the chains through the file, which
        // they read when make() builds them.
        auto table = loadStandInFile (home.dataFolder(), fileName);
        putStandIn (table, project, key, standIn);
    }

    // With no state the copy opens at its default settings; with one, it is given that state as it
    // opens.
    StandIn gainRecord (juce::MemoryBlock state = {}) const
    {
        return {"Vocals / EQ", "Halverin Test Gain", gainClassHex, gainBundleForCopies().getFullPathName(), state};
    }

    // An effect of the program's own has "own:" and its word where a VST3 record has a class id,
    // and no module path. The state is JSON text as UTF-8 bytes without a closing zero, so an
    // empty string gives an empty block. The name is deliberately not that of a real effect, which
    // shows whether a row's words come from the record or from the settings.
    static StandIn ownRecord (const juce::String& word, const juce::String& state)
    {
        return {"Vocals / EQ",
                "HALVERIN's Thing",
                "own:" + word,
                {},
                juce::MemoryBlock (state.toRawUTF8(), state.getNumBytesAsUTF8())};
    }

    /** The Return of the armed track's send plays its stand-in left out, then opens it once
        the stand-in is tried again. */
    void expectReturnStandInPlaysOnceTriedAgain()
    {
        const auto ref = loadReturnWithLeftOutStandIn();
        // The reference is used again after the retry, so this relies on the entry being read
        // again in place, not replaced by another object.
        const auto& entry = *chains->findEntry (ref);

        // Retry on the notice: the Return reads again and opens its stand-in this time.
        chains->retryPlugin (gainClassHex);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            { return returnLoaded (ref) && entry.returnStandIn.has_value() && entry.returnStandIn->slot != nullptr; }));
        EXPECT_FALSE (entry.returnStandIn->leftOut);
        EXPECT_EQ (entry.returnStandIn->loadWords.status, "Added");
        EXPECT_EQ (chains->returnPlan (entry).mode, 2);
    }

    // An entry already counts as loaded while its kept plug-in is still opening at the end of the
    // load, so the job must be gone too. Nothing here is special to Returns; the last test waits
    // for an ordinary track with it.
    bool returnLoaded (const TrackRef& ref) const
    {
        const auto* entry = chains->findEntry (ref);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
    }

    /** The armed track's Return, loaded with its stand-in left out; its ref. */
    TrackRef loadReturnWithLeftOutStandIn()
    {
        // The armed track sends to the Return, so the Return plays with it.
        chains->setKeptTracks ({vocals()});
        chains->ensureEntry (vocals(), true);
        // The same send is given to the chains and to returnTrackRef(), so that the ref built here
        // finds the entry the chains made for the Return.
        TrackSend send;
        send.targetId = 0;
        send.targetName = "A-Reverb";
        send.levelDb = -6.0;
        chains->setTrackSends (vocals(), {send});
        const auto ref = returnTrackRef (project, send);
        EXPECT_TRUE (test::runMessageLoopUntil ([this, &ref] { return returnLoaded (ref); }));
        const auto* entry = chains->findEntry (ref);
        // A gtest ASSERT returns without a value and so cannot be used in a function that returns
        // one. The check is therefore an EXPECT, and the entry is tested again before it is read.
        EXPECT_NE (entry, nullptr);

        if (entry != nullptr)
        {
            EXPECT_TRUE (entry->returnStandIn.has_value() && entry->returnStandIn->leftOut);
            EXPECT_EQ (chains->returnPlan (*entry).mode, 0);
        }

        return ref;
    }

    TrackRef vocals (const juce::String& id = {}) const
    {
        TrackRef ref;
        ref.projectFile = project;
        ref.name = "Vocals";
        ref.index = 1;
        ref.id = id;
        return ref;
    }

    // Makes the entry and returns it without running the message loop. The tests that use it pass
    // their own chain and rows to the operations, so the entry serves to say which track and
    // project they belong to.
    TrackChainEntry& entryOf (const TrackRef& ref)
    {
        chains->ensureEntry (ref, true);
        auto* entry = chains->entryFor (ref);
        EXPECT_NE (entry, nullptr);
        return *entry;
    }

    // The devices differ by name alone, since kind and tag are the same. Two devices of one name
    // are told apart by the number at the end of their row key: for EQ, EQ the second key ends in
    // #1. The track name stays the same, so the chain's own key does too, even with no devices.
    static TrackChain chainWith (const juce::StringArray& names)
    {
        TrackChain chain;
        chain.name = "Vocals";

        for (const auto& name : names)
        {
            ChainDevice device;
            device.kind = kindDawDevice;
            device.kindTag = "Eq8";
            device.name = name;
            chain.devices.push_back (device);
        }

        return chain;
    }

    // One blank row for each device, at the same index, as openDeviceStandIns() is given them.
    static std::vector<ChainRow> rowsFor (const TrackChain& chain)
    {
        return std::vector<ChainRow> (chain.devices.size());
    }
};
} // namespace

TEST_F (TrackChainsCopiesTest, AnInstalledPlugInOpensWithItsStateAndCountsOneLoad)
{
    make();

    auto first = chains->openCopy (gainRecord());
    ASSERT_NE (first.slot, nullptr);
    EXPECT_EQ (first.slot->getName(), "Halverin Test Gain");
    EXPECT_EQ (first.slot->key, gainClassHex);
    EXPECT_EQ (first.loadWords.status, "Added");
    EXPECT_EQ (first.loadWords.detail, "Added by hand, with its default settings.");
    EXPECT_TRUE (first.userPlugin);
    EXPECT_EQ (first.kind, kindVst3);
    // The row's key is made of the class and the plug-in's name, not of the device it stands in
    // for.
    EXPECT_EQ (first.rowKey, "stand-in|" + gainClassHex + "|Halverin Test Gain");
    EXPECT_EQ (chains->loadCount(), 1);

    auto& processor = first.slot->getProcessor();
    ASSERT_FALSE (processor.getParameters().isEmpty());
    // Moves a parameter off its default, so that the second copy can reach 0.25 only by taking the
    // stored state.
    processor.getParameters()[0]->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    const auto second = chains->openCopy (gainRecord (state));
    ASSERT_NE (second.slot, nullptr);
    EXPECT_NEAR (second.slot->getProcessor().getParameters()[0]->getValue(), 0.25f, 1.0e-4f);
    // openCopy() makes a new copy each time it is called, even for a plug-in that is already open;
    // keeping a playing copy is done by the operations that are handed the earlier rows.
    EXPECT_EQ (chains->loadCount(), 2);
}

TEST_F (TrackChainsCopiesTest, AClassTheIndexDoesNotKnowStillLoadsFromTheRecordsModule)
{
    // The index is null, so the bundle can be found only by the module path in the record.
    make (false);
    const auto row = chains->openCopy (gainRecord());
    EXPECT_NE (row.slot, nullptr);
    EXPECT_EQ (row.loadWords.status, "Added");
}

TEST_F (TrackChainsCopiesTest, RecordsThatCannotOpenSayItWithoutACopy)
{
    make();

    struct Case
    {
        juce::String pluginClass, module;
        int loads;
    };

    // The ways a record can fail: a class id that is not one, a bundle that does not exist, no
    // module, an Audio Unit's identifier, and a path that is not absolute. In each case the
    // attempt counts as one load although no copy comes of it.
    const Case cases[] = {
        {"not-a-class", gainBundleForCopies().getFullPathName(), 1},
        {unknownClass, home.home().getChildFile ("Missing.vst3").getFullPathName(), 1},
        {unknownClass, "", 1},
        {unknownClass, "AudioUnit:aufx/bteq/Mkr1", 1},
        {unknownClass, "relative/Missing.vst3", 1},
    };

    for (const auto& c : cases)
    {
        // The count runs on from case to case, so the difference is compared and not the total.
        const auto before = chains->loadCount();
        const auto row = chains->openCopy ({"", "Better EQ", c.pluginClass, c.module, {}});
        EXPECT_EQ (row.slot, nullptr) << c.module;
        EXPECT_EQ (row.loadWords.state, 6);
        EXPECT_EQ (row.loadWords.status, "Not loaded");
        EXPECT_EQ (row.loadWords.detail, "Better EQ is installed, but it didn't open in HALVERIN.");
        EXPECT_EQ (chains->loadCount() - before, c.loads);
        // The "AudioUnit:" prefix of the module decides the kind, even though the class id has the
        // form of a VST3 one.
        EXPECT_EQ (row.kind, c.module.startsWith ("AudioUnit:") ? kindAudioUnit : kindVst3);
    }
}

TEST_F (TrackChainsCopiesTest, APlugInTheCrashGuardLeavesOutIsNotOpenedAndOffersRetry)
{
    make();
    chains->crashGuard().leaveOut (gainClassHex, "It crashed HALVERIN while it was loading.");

    // Made after leaveOut(), so it catches only what openCopy() writes: leaving a plug-in out
    // again is not news and logs nothing.
    CopiesLogCatcher log;
    const auto row = chains->openCopy (gainRecord());
    EXPECT_EQ (row.slot, nullptr);
    EXPECT_TRUE (row.leftOut);
    EXPECT_FALSE (row.leftOutEarlier);
    EXPECT_EQ (row.loadWords.status, "Not loaded");
    // The words are the guard's own reason with the offer to retry added after it.
    EXPECT_EQ (row.loadWords.detail, "It crashed HALVERIN while it was loading. Press Retry to try it again.");
    // A plug-in left out is turned away before any attempt, so the count stays at 0, whereas a
    // record that is tried and fails adds 1.
    EXPECT_EQ (chains->loadCount(), 0);
    EXPECT_TRUE (log.lines.isEmpty());
}

TEST_F (TrackChainsCopiesTest, OwnEffectRecordsPlayTheirSettingsOrTheirWordsFreshOnes)
{
    make();

    auto kept = *standInForWord ("compressor");
    kept.compressor.ratio = 8.0f;
    // The word says reverb but the stored settings are a compressor's: the settings win, and kind,
    // ratio and displayed name all follow them.
    const auto fromState = chains->openCopy (ownRecord ("reverb", settingsToJson (kept)));
    ASSERT_NE (fromState.slot, nullptr);
    EXPECT_EQ (fromState.slot, fromState.ownEffect);
    auto* processor = dynamic_cast<OwnEffectProcessor*> (&fromState.slot->getProcessor());
    ASSERT_NE (processor, nullptr);
    EXPECT_EQ (processor->currentSettings().kind, OwnEffectKind::compressor);
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.ratio, 8.0f);
    EXPECT_EQ (fromState.text, "HALVERIN's Compressor");
    EXPECT_EQ (fromState.slot->getName(), "HALVERIN's Compressor");
    EXPECT_EQ (fromState.kind, kindDawDevice);
    EXPECT_FALSE (fromState.reverbOrDelay);

    // The state kept when the row goes reopens at the same settings.
    juce::MemoryBlock keptState;
    fromState.slot->getProcessor().getStateInformation (keptState);
    const auto reopened = chains->openCopy (ownRecord ("compressor", keptState.toString()));
    ASSERT_NE (reopened.ownEffect, nullptr);
    EXPECT_FLOAT_EQ (
        dynamic_cast<OwnEffectProcessor&> (reopened.ownEffect->getProcessor()).currentSettings().compressor.ratio,
        8.0f);

    // With no state, the word alone decides, and the effect starts from that word's fresh
    // settings.
    const auto fresh = chains->openCopy (ownRecord ("reverb", ""));
    ASSERT_NE (fresh.slot, nullptr);
    EXPECT_TRUE (fresh.settingsKeptHere);
    EXPECT_TRUE (fresh.reverbOrDelay && fresh.reverbOrDelayKnown);
    EXPECT_EQ (fresh.ownEffectKindName, "Reverb");
    EXPECT_EQ (fresh.loadWords.status, "Added");

    // A word that names no effect has nothing to open, so the row falls back on the record's own
    // name in its message.
    const auto unknown = chains->openCopy (ownRecord ("theremin", ""));
    EXPECT_EQ (unknown.slot, nullptr);
    EXPECT_EQ (unknown.loadWords.status, "Not loaded");
    EXPECT_EQ (unknown.loadWords.detail, "HALVERIN's Thing is installed, but it didn't open in HALVERIN.");
    // Opening the program's own effects is not counted as a plug-in load, and neither is the word
    // that failed.
    EXPECT_EQ (chains->loadCount(), 0);
}

TEST_F (TrackChainsCopiesTest, DeviceStandInsGoOnTheirRowsAndAPlayingCopyIsHandedOver)
{
    const auto chain = chainWith ({"EQ", "EQ", "Comp"});
    // The record belongs to the second EQ only. The first has the same name but another number in
    // its key, and so must stay as it is.
    store (StandInTable::deviceStandInsFileName, chainRowKey (chain, 1), gainRecord());
    store (StandInTable::deviceStandInsFileName, chainRowKey (chain, 2),
           {"", "Gone EQ", unknownClass, "/nowhere/Gone.vst3", {}});
    make();
    auto& entry = entryOf (vocals());

    auto rows = rowsFor (chain);
    chains->openDeviceStandIns (rows, chain, entry, ChainOrigin::ownPlugins, {});
    EXPECT_EQ (rows[0].standInName, "");
    ASSERT_NE (rows[1].slot, nullptr);
    EXPECT_EQ (rows[1].standInName, "Halverin Test Gain");
    EXPECT_EQ (rows[1].standInKey, chainRowKey (chain, 1));
    // A record whose plug-in did not open changes nothing.
    EXPECT_EQ (rows[2].standInName, "");
    EXPECT_EQ (rows[2].slot, nullptr);
    // One load for the EQ that opened and one for the attempt that failed.
    EXPECT_EQ (chains->loadCount(), 2);

    auto again = rowsFor (chain);
    // The rows from the first call are passed as the ones now playing. The gain copy is taken over
    // with the same slot, so its sound and settings go on without a new load.
    chains->openDeviceStandIns (again, chain, entry, ChainOrigin::ownPlugins, rows);
    EXPECT_EQ (again[1].slot, rows[1].slot);
    EXPECT_EQ (again[1].standInName, "Halverin Test Gain");
    EXPECT_EQ (chains->loadCount(), 3); // only the record that did not open is tried again
}

TEST_F (TrackChainsCopiesTest, ALeftOutStandInStillGoesIntoItsRow)
{
    const auto chain = chainWith ({"EQ"});
    store (StandInTable::deviceStandInsFileName, chainRowKey (chain, 0), gainRecord());
    make();
    chains->crashGuard().leaveOut (gainClassHex, "It crashed HALVERIN.");
    auto& entry = entryOf (vocals());

    auto rows = rowsFor (chain);
    chains->openDeviceStandIns (rows, chain, entry, ChainOrigin::ownPlugins, {});
    // Unlike a record whose plug-in failed to open, one that is left out does take its row. The
    // user then sees what belongs there and can press Retry.
    EXPECT_EQ (rows[0].standInName, "Halverin Test Gain");
    EXPECT_TRUE (rows[0].leftOut);
    EXPECT_EQ (rows[0].loadWords.detail, "It crashed HALVERIN. Press Retry to try it again.");
}

TEST_F (TrackChainsCopiesTest, AddedPlugInsComeBackInTheOrderOfTheirNumbers)
{
    const auto chain = chainWith ({"EQ"});
    const auto prefix = trackChainKey (chain) + "|+added#";
    // Stored as 10, 2, 3 on purpose: sorted as text, 10 would come before 2, so only a comparison
    // by number gives 2, 3, 10.
    store (StandInTable::deviceStandInsFileName, prefix + "10", ownRecord ("delay", ""));
    store (StandInTable::deviceStandInsFileName, prefix + "2", ownRecord ("reverb", ""));
    store (StandInTable::deviceStandInsFileName, prefix + "3", {"", "Gone", unknownClass, "/nowhere/Gone.vst3", {}});
    make();
    auto& entry = entryOf (vocals());

    const auto keys = addedPluginKeys (chains->deviceStandInTable(), entry, chain);
    ASSERT_EQ (keys.size(), 3u);
    EXPECT_EQ (keys[0], std::make_pair (2, prefix + "2"));
    EXPECT_EQ (keys[1], std::make_pair (3, prefix + "3"));
    EXPECT_EQ (keys[2], std::make_pair (10, prefix + "10"));

    auto rows = rowsFor (chain);
    // Puts the last device inside a rack, to show that added plug-ins do not take on its depth:
    // they follow the whole chain at depth 0.
    rows[0].rackDepth = 2;
    chains->openAddedPlugins (rows, chain, entry, ChainOrigin::ownPlugins, {});
    // One device and three added plug-ins. An added one that did not open still gets a row, as
    // there is no device whose row could show it.
    ASSERT_EQ (rows.size(), 4u);
    EXPECT_EQ (rows[1].ownEffectKindName, "Reverb");
    EXPECT_EQ (rows[2].slot, nullptr); // shown with its words although it did not open
    EXPECT_EQ (rows[2].addedKey, prefix + "3");
    EXPECT_EQ (rows[3].ownEffectKindName, "Delay");
    EXPECT_EQ (rows[3].rackDepth, 0);

    auto again = rowsFor (chain);
    chains->openAddedPlugins (again, chain, entry, ChainOrigin::ownPlugins, rows);
    ASSERT_EQ (again.size(), 4u);
    EXPECT_EQ (again[1].slot, rows[1].slot);
    EXPECT_EQ (again[3].slot, rows[3].slot);

    // Dropping stale stand-ins never touches added plug-ins.
    chains->dropStaleStandIns (chainWith ({}), entry, ChainOrigin::ownPlugins);
    EXPECT_EQ (addedPluginKeys (chains->deviceStandInTable(), entry, chain).size(), 3u);
    EXPECT_TRUE (chains->chainMessages().empty());
}

TEST_F (TrackChainsCopiesTest, AStandInWhoseDeviceLeftTheSetIsDroppedWithOneMessage)
{
    const auto twoEqs = chainWith ({"EQ", "EQ"});
    const auto secondKey = chainRowKey (twoEqs, 1);
    ASSERT_TRUE (secondKey.endsWith ("#1"));
    store (StandInTable::deviceStandInsFileName, secondKey, gainRecord());
    // The settings table holds records for both EQs, under #1 and #0, so the test can tell a drop
    // of one key from a clearing of the whole track.
    store (StandInTable::ownEffectSettingsFileName, secondKey, ownRecord ("eq", "{}"));
    store (StandInTable::ownEffectSettingsFileName, chainRowKey (twoEqs, 0), ownRecord ("eq", "{}"));
    make();
    auto& entry = entryOf (vocals());

    // Both devices are still in the chain, so this first call must leave the tables alone and say
    // nothing.
    chains->dropStaleStandIns (twoEqs, entry, ChainOrigin::ownPlugins);
    EXPECT_TRUE (chains->chainMessages().empty());
    EXPECT_TRUE (findStandIn (chains->deviceStandInTable(), project, secondKey).has_value());

    CopiesLogCatcher log;
    const auto oneEq = chainWith ({"EQ"});
    chains->dropStaleStandIns (oneEq, entry, ChainOrigin::ownPlugins);
    ASSERT_EQ (chains->chainMessages().size(), 1u);
    EXPECT_EQ (chains->chainMessages()[0].trackName, "Vocals");
    EXPECT_EQ (chains->chainMessages()[0].deviceName, "EQ");
    EXPECT_EQ (chains->chainMessages()[0].pluginName, "Halverin Test Gain");
    EXPECT_TRUE (log.lines.contains ("TOLVEN: EQ is no longer on Vocals in the saved Set, so Halverin Test Gain no "
                                     "longer plays in its place."));
    EXPECT_FALSE (findStandIn (chains->deviceStandInTable(), project, secondKey).has_value());
    EXPECT_FALSE (findStandIn (chains->ownEffectSettingsTable(), project, secondKey).has_value());
    EXPECT_TRUE (findStandIn (chains->ownEffectSettingsTable(), project, chainRowKey (oneEq, 0)).has_value());

    // Reported once: the record is gone from the file too.
    EXPECT_FALSE (
        findStandIn (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project, secondKey)
            .has_value());
    chains->dropStaleStandIns (oneEq, entry, ChainOrigin::ownPlugins);
    EXPECT_EQ (chains->chainMessages().size(), 1u);

    chains->dismissChainMessage (0);
    EXPECT_TRUE (chains->chainMessages().empty());
}

TEST_F (TrackChainsCopiesTest, OnlyATracksOwnChainTakesOrDropsStandIns)
{
    const auto chain = chainWith ({"EQ"});
    store (StandInTable::deviceStandInsFileName, chainRowKey (chain, 0), gainRecord());
    store (StandInTable::deviceStandInsFileName, trackChainKey (chain) + "|+added#1", ownRecord ("reverb", ""));
    // A record for a device that is not in the chain: dropStaleStandIns() would remove it if it
    // treated any of these entries as the track's own chain.
    store (StandInTable::deviceStandInsFileName, trackChainKey (chain) + "|gone|Eq8:Old#0", gainRecord());
    store (StandInTable::ownEffectSettingsFileName, chainRowKey (chain, 0), ownRecord ("eq", "{}"));
    make();

    // Entries of Returns and preset edits come from elsewhere; the operations only read them.
    auto& ownEntry = entryOf (vocals());
    TrackChainEntry returnEntry, presetEntry;
    returnEntry.ref = vocals();
    returnEntry.ref.isReturn = true;
    presetEntry.ref = presetEditRef ("Warm", "Warm");

    struct Case
    {
        TrackChainEntry* entry;
        int origin;
    };

    // Each case breaks one condition: a track whose chain was found by name, a Return, and a
    // preset being edited. The first uses the same entry that would be accepted with
    // ChainOrigin::ownPlugins.
    for (const auto& c : {Case{&ownEntry, ChainOrigin::byName}, Case{&returnEntry, ChainOrigin::ownPlugins},
                          Case{&presetEntry, ChainOrigin::ownPlugins}})
    {
        // Gives the entry the project the records are stored under, so that finding nothing is due
        // to the origin or the kind of entry and not to another project's key.
        c.entry->ref.projectFile = project;
        auto rows = rowsFor (chain);
        chains->openDeviceStandIns (rows, chain, *c.entry, c.origin, {});
        chains->openAddedPlugins (rows, chain, *c.entry, c.origin, {});
        chains->dropStaleStandIns (chain, *c.entry, c.origin);
        EXPECT_EQ (rows.size(), 1u);
        EXPECT_EQ (rows[0].standInName, "");
    }

    EXPECT_EQ (chains->loadCount(), 0);
    EXPECT_TRUE (chains->chainMessages().empty());
    EXPECT_EQ (standInKeys (chains->deviceStandInTable(), project).size(), 3);
}

TEST_F (TrackChainsCopiesTest, AReturnTakesItsStoredStandInOnce)
{
    TrackChain returnChain;
    returnChain.name = "A-Reverb";
    store (StandInTable::returnStandInsFileName, trackChainKey (returnChain), ownRecord ("reverb", ""));
    make();

    TrackChainEntry entry;
    entry.ref = vocals();
    entry.ref.name = "A-Reverb";
    entry.ref.isReturn = true;
    entry.chain = returnChain;

    chains->openReturnStandIn (entry);
    // The chain has only a name, so its key is formed from that name.
    EXPECT_EQ (entry.returnStandInKey, "name:A-Reverb");
    ASSERT_TRUE (entry.returnStandIn.has_value());
    const auto playing = entry.returnStandIn->slot;
    ASSERT_NE (playing, nullptr);

    chains->openReturnStandIn (entry);
    EXPECT_EQ (entry.returnStandIn->slot, playing);

    // An ordinary track is refused before a key is even noted, so both fields stay empty.
    auto& track = entryOf (vocals());
    chains->openReturnStandIn (track);
    EXPECT_TRUE (track.returnStandInKey.isEmpty());
    EXPECT_FALSE (track.returnStandIn.has_value());
}

TEST_F (TrackChainsCopiesTest, AReturnsStandInLeftOutAfterACrashPlaysOnceItIsTriedAgain)
{
    TrackChain returnChain;
    returnChain.name = "A-Reverb";
    store (StandInTable::returnStandInsFileName, trackChainKey (returnChain), gainRecord());
    make();
    // Has to come before the Return is loaded, so that the first load finds the plug-in left out
    // and the later retry has something to change.
    chains->crashGuard().leaveOut (gainClassHex, "It crashed HALVERIN while it was loading.");
    expectReturnStandInPlaysOnceTriedAgain();
}

TEST_F (TrackChainsCopiesTest, AStandInLeftOutByItsCrashWhileEveryPlugInIsOutPlaysAtTheFirstTryAgain)
{
    TrackChain returnChain;
    returnChain.name = "A-Reverb";
    store (StandInTable::returnStandInsFileName, trackChainKey (returnChain), gainRecord());
    // The last run left it out by its own crash, and every plug-in with it.
    auto leftOut = juce::var (new juce::DynamicObject());
    // "*" leaves out every plug-in, next to the gain plug-in's own entry. The file is written
    // before make(), as the crash guard must already know both when the chains start.
    leftOut.getDynamicObject()->setProperty ("*", "Every plug-in is out.");
    leftOut.getDynamicObject()->setProperty (juce::Identifier (gainClassHex), "It crashed HALVERIN.");
    const auto leftOutFile = home.dataFolder().getChildFile (CrashGuard::leftOutFileName);
    ASSERT_TRUE (leftOutFile.replaceWithText (juce::JSON::toString (leftOut)));
    make();
    ASSERT_TRUE (chains->crashGuard().allLeftOut());
    expectReturnStandInPlaysOnceTriedAgain();
    // The retry frees only the plug-in it was asked for; the entry for the rest stays in force.
    EXPECT_TRUE (chains->crashGuard().allLeftOut());
}

// The Return's kept plug-in opens at the end of its load, when the Return already counts as
// loaded. Its code may run a message loop of its own (a licence prompt, say) in which the user
// puts another plug-in in the Return's place, or takes the kept one away: that choice stands.
TEST_F (TrackChainsCopiesTest, AChoiceMadeForAReturnWhileItsKeptPlugInOpensStands)
{
    TrackChain returnChain;
    returnChain.name = "A-Reverb";

    for (const bool takenAway : {false, true})
    {
        SCOPED_TRACE (takenAway ? "taken away" : "another put in its place");
        // Both passes share one fixture. The old chains go first, so that nothing still holds the
        // earlier tables when the files are deleted, and the second pass starts without the first
        // one's record or left-out entry.
        chains.reset();
        home.dataFolder().getChildFile (StandInTable::returnStandInsFileName).deleteFile();
        home.dataFolder().getChildFile (CrashGuard::leftOutFileName).deleteFile();
        store (StandInTable::returnStandInsFileName, trackChainKey (returnChain), gainRecord());

        // The action needs a ref that exists only after the first load, yet make() wants its
        // callback now. The callback therefore shares this holder, which stays empty through the
        // first load and is filled just before the retry.
        auto during = std::make_shared<std::function<void()>>();
        make (true,
              [during]
              {
                  // The holder is emptied before the action runs. The action can itself open a
                  // plug-in and so come back here, and must then find nothing left to run.
                  if (auto run = std::exchange (*during, {}))
                      run();

                  return LoadOptions{};
              });
        chains->crashGuard().leaveOut (gainClassHex, "It crashed HALVERIN while it was loading.");
        std::vector<std::shared_ptr<MonitorSlot>> gone;
        chains->onCopiesGone = [&gone] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };

        const auto ref = loadReturnWithLeftOutStandIn();
        std::shared_ptr<MonitorSlot> chosen;
        *during = [this, ref, takenAway, &chosen]
        {
            if (takenAway)
            {
                chains->removeReturnStandIn (ref);
                return;
            }

            juce::String message;
            // Puts in the very class that is being opened, so name and class cannot tell the two
            // copies apart; only the slot pointer remembered in chosen can.
            EXPECT_TRUE (chains->putReturnStandIn (ref, index.modules().front().classes.front(), message)) << message;
            const auto* entry = chains->findEntry (ref);
            chosen = entry != nullptr && entry->returnStandIn.has_value() ? entry->returnStandIn->slot : nullptr;
        };

        // Retry reads the Return again, and its kept plug-in opens at the load's end.
        chains->retryPlugin (gainClassHex);
        // An empty holder shows that the action has run. Without that test the wait could end at
        // once, on the loaded state from before the retry.
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return *during == nullptr && returnLoaded (ref); }));
        const auto& entry = *chains->findEntry (ref);
        // Read from the file and not from memory, so it shows what the next start would find.
        const auto stored = findStandIn (loadStandInFile (home.dataFolder(), StandInTable::returnStandInsFileName),
                                         project, trackChainKey (returnChain));

        if (takenAway)
        {
            EXPECT_FALSE (entry.returnStandIn.has_value()) << "the plug-in taken away came back";
            EXPECT_FALSE (stored.has_value());
            // The copy that was still opening when the user took the plug-in away must not be left
            // among the Return's copies either.
            EXPECT_TRUE (chains->copiesOfReturn (entry).empty());
        }
        else
        {
            ASSERT_NE (chosen, nullptr);
            ASSERT_TRUE (entry.returnStandIn.has_value());
            EXPECT_EQ (entry.returnStandIn->slot, chosen) << "the plug-in the user put there was replaced";
            // Exactly one copy: the one opened for the old record is not kept beside the user's
            // choice.
            EXPECT_EQ (chains->copiesOfReturn (entry), std::vector<std::shared_ptr<MonitorSlot>>{chosen});
            EXPECT_TRUE (stored.has_value());
            EXPECT_TRUE (std::find (gone.begin(), gone.end(), chosen) == gone.end());
        }

        // onCopiesGone refers to this pass's list, so the chains are released before that list
        // goes out of scope.
        chains.reset();
    }
}

TEST_F (TrackChainsCopiesTest, KeptOwnEffectSettingsGoOnTheRowsOwnEffect)
{
    const auto chain = chainWith ({"Glue"});
    auto kept = *standInForWord ("compressor");
    kept.compressor.ratio = 10.0f;
    store (StandInTable::ownEffectSettingsFileName, chainRowKey (chain, 0),
           ownRecord ("compressor", settingsToValuesJson (kept)));
    make();

    ChainRow row;
    row.playOwnEffect (chain, 0, "Live", *standInForWord ("compressor"), false);
    // The row starts with the compressor's fresh settings; the record found under its row key then
    // changes the ratio to 10 in the processor that is already there.
    ASSERT_TRUE (chains->applyKeptOwnEffectSettings (row, chain, 0, vocals()));
    EXPECT_TRUE (row.keptSettingsApplied);
    auto& processor = dynamic_cast<OwnEffectProcessor&> (row.ownEffect->getProcessor());
    EXPECT_FLOAT_EQ (processor.currentSettings().compressor.ratio, 10.0f);

    // Settings of another kind are not taken, and nothing changes.
    ChainRow reverb;
    reverb.playOwnEffect (chain, 0, "Live", *standInForWord ("reverb"), false);
    EXPECT_FALSE (chains->applyKeptOwnEffectSettings (reverb, chain, 0, vocals()));
    EXPECT_FALSE (reverb.keptSettingsApplied);

    ChainRow plain;
    // Another kind of processor in the ownEffect slot: it cannot take such settings, so the call
    // has to answer false and not assume the type.
    plain.ownEffect = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Gain");
    EXPECT_FALSE (chains->applyKeptOwnEffectSettings (plain, chain, 0, vocals()));
    // The row would accept the settings, but a device named Other has a different key and so no
    // record.
    EXPECT_FALSE (chains->applyKeptOwnEffectSettings (row, chainWith ({"Other"}), 0, vocals()));
}

TEST_F (TrackChainsCopiesTest, APlugInAddedAgainWhileItsKeptCopyOpensStands)
{
    // The user takes the kept plug-in away and adds one again while the kept one opens: the new
    // one takes the same number, and it is the one that plays.
    const auto added = trackChainKey (chainWith ({})) + "|+added#1";
    // The key is that of a chain with the same track name and no devices, which is just what the
    // chain reader hands over, so the load finds this record.
    store (StandInTable::deviceStandInsFileName, added, gainRecord());

    auto during = std::make_shared<std::function<void()>>();
    make (true,
          [during]
          {
              if (auto run = std::exchange (*during, {}))
                  run();

              return LoadOptions{};
          });
    chains->crashGuard().leaveOut (gainClassHex, "It crashed HALVERIN while it was loading.");
    std::vector<std::shared_ptr<MonitorSlot>> gone;
    chains->onCopiesGone = [&gone] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };

    const auto ref = vocals();
    chains->setKeptTracks ({ref});
    chains->ensureEntry (ref, true);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return returnLoaded (ref); }));
    // Looks the rows up anew at each call, because the pointers it returns hold only until the
    // entry's rows change.
    const auto addedRows = [this, &ref, &added]
    {
        std::vector<const ChainRow*> rows;

        for (const auto& row : chains->findEntry (ref)->rows)
            if (row.addedKey == added)
                rows.push_back (&row);

        return rows;
    };
    ASSERT_EQ (addedRows().size(), 1u);
    ASSERT_TRUE (addedRows().front()->leftOut);

    std::shared_ptr<MonitorSlot> chosen;
    *during = [this, ref, &chosen, &added]
    {
        const auto& rows = chains->findEntry (ref)->rows;
        const auto place =
            std::find_if (rows.begin(), rows.end(), [&added] (const auto& r) { return r.addedKey == added; });
        ASSERT_NE (place, rows.end());
        // Removal goes by position, so the iterator is turned into an index first. After this call
        // neither it nor the place it marked can be used, which is why the new row is searched for
        // by key below.
        chains->removeAddedPlugin (ref, (int)(place - rows.begin()));

        juce::String message;
        // With number 1 free again, the new plug-in gets the same key as the one just removed. The
        // kept copy that is still opening therefore cannot tell by key alone that its place has
        // been taken.
        ASSERT_TRUE (chains->addVst3Class (ref, index.modules().front().classes.front(), message)) << message;

        for (const auto& row : chains->findEntry (ref)->rows)
            if (row.addedKey == added)
                chosen = row.slot;
    };

    // Retry reads the track again, and its kept plug-in opens at the load's end.
    chains->retryPlugin (gainClassHex);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return *during == nullptr && returnLoaded (ref); }));
    ASSERT_NE (chosen, nullptr);

    const auto rows = addedRows();
    // Still one row under this key: the kept copy neither replaces the new plug-in nor joins it as
    // a second row.
    ASSERT_EQ (rows.size(), 1u);
    EXPECT_EQ (rows.front()->slot, chosen) << "the plug-in the user added was replaced";
    EXPECT_TRUE (std::find (gone.begin(), gone.end(), chosen) == gone.end());
    // The record under the key now belongs to the plug-in the user added, so it must outlast the
    // end of the older load.
    EXPECT_TRUE (findStandIn (chains->deviceStandInTable(), project, added).has_value());
}

#include "tests/model/TrackChainsLoadFixture.h"

#include "app/base/CrashMemory.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorEngine.h"
#include "engine/MonitorLane.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/ChainKeys.h"
#include "model/CopyEditWatch.h"
#include "model/StandInTable.h"
#include "model/TrackChainJob.h"
#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "readers/protools/ProToolsChains.h"
#include "readers/stockstates/ProToolsStockPages.h"
#include "tests/hosting/StateInstance.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/SimulatedAudioSource.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <optional>

using namespace quorlin::tolven;
using quorlin::tolven::test::gainOf;
using quorlin::tolven::test::TimedLog;
using quorlin::tolven::test::TrackChainsLoadTest;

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

// What the user set on a copy here, as its watch takes it for an edit.
void editInTheProgram (TrackChains& chains, const std::shared_ptr<MonitorSlot>& copy, float gain)
{
    auto* watch = chains.copyEditWatchOf (copy.get());
    ASSERT_NE (watch, nullptr);
    copy->getProcessor().getParameters()[0]->setValue (gain);
    watch->markEdited();
}

bool watchSaysEdited (TrackChains& chains, const std::shared_ptr<MonitorSlot>& copy)
{
    const auto* watch = chains.copyEditWatchOf (copy.get());
    return watch != nullptr && watch->isEdited();
}

// A track whose copies closed while it was not armed loads again with what was set here, unless
// the project was saved since with other settings for that plug-in.
TEST_F (TrackChainsLoadTest, ACopyEditedHereComesBackAfterItsTrackClosedUnlessTheSaveChangedIt)
{
    struct Case
    {
        const char* name;
        bool savedAgain;
        float savedGain;
        float plays;
        bool edited;
    };

    const Case cases[] = {
        {"the same save", false, 0.5f, 0.8f, true},
        {"saved again, that plug-in as it was", true, 0.5f, 0.8f, true},
        {"saved again with other settings", true, 0.25f, 0.25f, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        readsAs ({gainDevice (0.5f)});
        make();
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        editInTheProgram (*chains, entry->rows[0].slot, 0.8f);
        ASSERT_EQ (chains->closeUnarmedCopies(), 1);
        ASSERT_EQ (chains->findEntry (vocals()), nullptr);

        if (c.savedAgain)
        {
            readsAs ({gainDevice (c.savedGain)});
            *savedAt = *savedAt + juce::RelativeTime::minutes (1);
            ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        }

        TimedLog log;
        entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_NE (entry->rows[0].slot, nullptr);
        EXPECT_NEAR (gainOf (entry->rows[0].slot), c.plays, 1e-4f);
        EXPECT_EQ (watchSaysEdited (*chains, entry->rows[0].slot), c.edited);
        EXPECT_EQ (log.starting ("HALVERIN: Halverin Test Gain on Vocals has the settings saved in Live since, not the "
                                 "ones changed here before it was closed")
                       .size(),
                   c.edited ? 0u : 1u);
        EXPECT_TRUE (chains->closedCopyStateRecords().empty());
    }
}

// A device the DAW took off while its copy had been edited here gets that edit back when the same
// save is read again; a newer save plays as saved.
TEST_F (TrackChainsLoadTest, ACopyEditedHereOfADeviceTakenOffComesBackWithTheSameSave)
{
    for (const bool savedAgain : {false, true})
    {
        SCOPED_TRACE (savedAgain ? "saved again" : "read again");
        readsAs ({gainDevice (0.5f, "Comp"), gainDevice (0.25f, "Delay")});
        make();
        chains->setKeptTracks ({vocals()});
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->loadedCopies().size(), 2u);
        const auto comp = entry->rows[0].slot;
        editInTheProgram (*chains, entry->rows[1].slot, 0.9f);
        editInTheProgram (*chains, comp, 0.75f);

        // The DAW lists the track without Delay before the project is saved.
        auto listed = entry->ownChain;
        listed.devices.resize (1);
        listed.devices[0].sourceIndex = 0;
        auto loads = chainsReady.size();
        ASSERT_TRUE (chains->putEditedChain (vocals(), listed));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&] { return chainsReady.size() > loads && chains->currentJob() == nullptr; }, 30000));
        entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 1u);

        if (savedAgain)
        {
            saveAgain ({gainDevice (0.5f, "Comp"), gainDevice (0.25f, "Delay")});
        }
        else
        {
            loads = chainsReady.size();
            ASSERT_TRUE (chains->markForReread (vocals()));
            ASSERT_TRUE (test::runMessageLoopUntil (
                [&] { return chainsReady.size() > loads && chains->currentJob() == nullptr; }, 30000));
        }

        entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 2u);
        ASSERT_NE (entry->rows[1].slot, nullptr);
        EXPECT_NEAR (gainOf (entry->rows[1].slot), savedAgain ? 0.25f : 0.9f, 1e-4f);
        EXPECT_EQ (watchSaysEdited (*chains, entry->rows[1].slot), !savedAgain);

        if (!savedAgain)
        {
            // The copy that stayed kept its own live settings.
            EXPECT_EQ (entry->rows[0].slot, comp);
            EXPECT_NEAR (gainOf (comp), 0.75f, 1e-4f);
        }
    }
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

// Settings within a few bytes of a new copy's that the copy takes, in its own form, mark the row as
// given its defaults: a change made in the DAW since may not be in them. Its own settings, a new
// copy's byte for byte, or a new copy's first bytes alone (read back as a new copy, so not taken)
// don't mark it.
TEST_F (TrackChainsLoadTest, SettingsNearANewCopysMarkTheRowAsGivenItsDefaults)
{
    make();
    const auto fresh = gainDevice (1.0f);
    auto shorter = fresh;
    // The gain alone, as an earlier version saved it: a new copy's first four bytes.
    shorter.processorState = juce::MemoryBlock (fresh.processorState.getData(), 4);
    auto ownForm = fresh;
    // Half the gain, with a byte the plug-in doesn't keep: it saves them back in its own form.
    ownForm.processorState = test::testGainWholeState (0.5f, juce::MemoryBlock (1, true));
    ASSERT_EQ (test::testGainWholeState (1.0f), fresh.processorState) << "the helper's form is the copy's";

    const struct
    {
        const char* what;
        ChainDevice device;
        bool defaultsGiven, notTaken;
    } cases[] = {
        {"settings near a new copy's, kept in its own form", ownForm, true, false},
        {"a new copy's first bytes alone", shorter, false, true},
        {"a new copy's settings byte for byte", fresh, false, false},
        {"settings of its own", gainDevice (0.5f), false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TrackChain chain;
        chain.devices = {c.device};
        auto row = chains->loadRow (chain, 0);
        ASSERT_NE (row.slot, nullptr);
        ASSERT_NE (row.freshState, nullptr);
        EXPECT_FALSE (row.defaultsGiven) << "only the read-back tells";
        chains->readBackRow (row, chain, 0);
        EXPECT_EQ (row.defaultsGiven, c.defaultsGiven);
        EXPECT_EQ (row.settingsNotTaken, c.notTaken);
    }
}

// Saved again with the plug-in changed, the copy takes the newer settings: its row no longer says
// they may be a new copy's.
TEST_F (TrackChainsLoadTest, ACopyThatTakesANewerSaveNoLongerSaysItPlaysItsDefaults)
{
    auto nearDefaults = gainDevice (1.0f);
    nearDefaults.processorState = test::testGainWholeState (0.5f, juce::MemoryBlock (1, true));
    readsAs ({nearDefaults});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    ASSERT_TRUE (entry->rows[0].defaultsGiven);
    const auto copy = entry->rows[0].slot;

    saveAgain ({gainDevice (0.25f)});
    entry = chains->findEntry (vocals());
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].slot, copy) << "the copy plays on";
    EXPECT_NEAR (gainOf (copy), 0.25f, 1e-4f);
    EXPECT_FALSE (entry->rows[0].defaultsGiven);
}

TEST_F (TrackChainsLoadTest, ACopyThatPlaysOnThroughASaveTakesItsWetShareAndSaysWhatItPlays)
{
    struct Case
    {
        std::optional<double> firstWet; // the first save's share for the device
        std::optional<double> told;     // what the DAW told since
        std::optional<double> savedWet; // the next save's share: none is fully wet
        float wet;
        const char* note;
        bool ownEffect = false; // the device is one of the DAW's own, played by an own effect
    };

    const Case cases[] = {
        // A share told since the last save plays on, and the note keeps saying so.
        {std::nullopt, 0.5, std::nullopt, 0.5f, "It plays 50 % wet in FL Studio, and here too."},
        {0.5, 0.3, std::nullopt, 0.3f, "It plays 30 % wet in FL Studio, and here too."},
        // Saved back at fully wet, the copy leaves the earlier save's share.
        {0.5, std::nullopt, std::nullopt, 1.0f, ""},
        {std::nullopt, 0.5, 0.25, 0.25f, "It plays 25 % wet in FL Studio, and here too."},
        {0.5, std::nullopt, std::nullopt, 1.0f, "", true},
    };

    for (const auto& c : cases)
    {
        const auto deviceOf = [this, &c] (float gain)
        {
            if (!c.ownEffect)
                return gainDevice (gain);

            auto stock = liveDevice ("Fruity Reverb 2");
            auto settings = standInForWord ("reverb");
            settings->name = "Fruity Reverb 2";
            stock.ownSettings = settingsToJson (*settings);
            return stock;
        };
        auto first = deviceOf (0.5f);
        first.wetShare = c.firstWet;
        readsAs ({first});
        make();
        chains->dawName = "FL Studio";
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 1u);
        const auto copy = entry->rows[0].slot;

        if (c.told.has_value())
            chains->setRowWet (vocals(), 0, *c.told);

        auto saved = deviceOf (0.25f);
        saved.wetShare = c.savedWet;
        saveAgain ({saved});
        entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 1u);
        ASSERT_EQ (entry->rows[0].slot, copy) << "the copy plays on";
        ASSERT_EQ (copy == entry->rows[0].ownEffect, c.ownEffect);
        EXPECT_FLOAT_EQ (copy->getWet(), c.wet);
        EXPECT_EQ (entry->rows[0].shownNote(), c.note);

        // The DAW telling the same share again changes nothing.
        chains->setRowWet (vocals(), 0, c.wet);
        EXPECT_EQ (entry->rows[0].shownNote(), c.note);
        chains.reset();
    }
}

TEST_F (TrackChainsLoadTest, ASaveIsReadOnceThoughItsReloadTakesLongerThanATick)
{
    readsAs ({gainDevice (0.5f)});
    auto reads = std::make_shared<std::atomic<int>> (0);
    auto hold = std::make_shared<juce::WaitableEvent> (true);
    hold->signal();
    setup.chainReader = [chain = readChain, time = savedAt, reads, hold] (const TrackRef&)
    {
        hold->wait (30000);
        ++*reads;
        ChainHandOver handOver;
        handOver.chain = *chain;
        handOver.fileTime = *time;
        return handOver;
    };
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (reads->load(), 1);

    // The DAW saves again; the tick sees the new time twice and the reload reads slowly.
    hold->reset();
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));
    const auto before = chainsReady.size();
    chains->timerCallback();
    chains->timerCallback();
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return chains->currentJob() != nullptr; }, 30000));

    // Ticks while it reads meet the save it is reading.
    chains->timerCallback();
    chains->timerCallback();
    EXPECT_FALSE (entry->rereadWanted);

    hold->signal();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    EXPECT_EQ (reads->load(), 2);
    EXPECT_FALSE (entry->rereadWanted);
    EXPECT_EQ (entry->fileTime, *savedAt);
}

// The user keeps a row on here while a save reloads the track: the row the reload already made
// for it keeps that choice.
TEST_F (TrackChainsLoadTest, ARowKeptOnHereWhileASaveReloadsItsTrackStaysKeptOn)
{
    readsAs ({gainDevice (0.5f)});
    make();
    chains->setKeptTracks ({vocals()});
    ASSERT_NE (loadVocals(), nullptr);
    const auto copy = chains->findEntry (vocals())->rows[0].slot;
    ASSERT_NE (copy, nullptr);

    // The save adds a plug-in after it: the reload reuses the first copy, then loads the second.
    readsAs ({gainDevice (0.25f), gainDevice (0.75f, "Second Gain")});
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));
    const auto before = chainsReady.size();
    chains->timerCallback();
    chains->timerCallback();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this]
        {
            const auto* job = chains->currentJob();
            return job != nullptr && !job->reading && job->rows.size() == 1;
        },
        30000));
    chains->setRowKeepOn (*chains->entryFor (vocals()), 0, true);

    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    const auto* entry = chains->findEntry (vocals());
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_EQ (entry->rows[0].slot, copy);
    EXPECT_TRUE (entry->rows[0].keepOn);
    EXPECT_FALSE (entry->rows[1].keepOn);
}

// The DAW switches a plug-in off while a save reloads its track, after the reload copied its
// row: the copy stays bypassed and its row says why, and switched on again it plays.
TEST_F (TrackChainsLoadTest, ADawSwitchToldWhileASaveReloadsItsTrackHoldsAfterTheReload)
{
    for (const bool switchedOn : {false, true})
    {
        SCOPED_TRACE (switchedOn ? "switched on again during the reload" : "switched off during the reload");
        readsAs ({gainDevice (0.5f)});
        make();
        chains->dawName = "Live";
        chains->setKeptTracks ({vocals()});
        ASSERT_NE (loadVocals(), nullptr);
        const auto copy = chains->findEntry (vocals())->rows[0].slot;
        ASSERT_NE (copy, nullptr);
        if (switchedOn)
        {
            chains->setPluginRowDeviceOn (vocals(), 0, false);
        }

        // The save adds a plug-in after it: the reload reuses the first copy, then loads the second.
        readsAs ({gainDevice (0.25f), gainDevice (0.75f, "Second Gain")});
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        const auto before = chainsReady.size();
        chains->timerCallback();
        chains->timerCallback();
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this]
            {
                const auto* job = chains->currentJob();
                return job != nullptr && !job->reading && job->rows.size() == 1;
            },
            30000));
        chains->setPluginRowDeviceOn (vocals(), 0, switchedOn);

        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
        const auto* entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 2u);
        EXPECT_EQ (entry->rows[0].slot, copy);
        EXPECT_EQ (entry->rows[0].isBypassed(), !switchedOn);
        EXPECT_EQ (copy->isOff(), !switchedOn);
        EXPECT_EQ (entry->rows[0].startNoteText.contains ("It is switched off in Live"), !switchedOn);
        EXPECT_FALSE (entry->rows[1].isBypassed());
        chains.reset();
    }
}

// The DAW tells a wet share while a save reloads the track, after the reload copied the row: the
// row's note says the share the copy plays, not the save's.
TEST_F (TrackChainsLoadTest, AWetShareToldWhileASaveReloadsItsTrackIsTheOneTheNoteSays)
{
    struct Case
    {
        const char* name;
        std::optional<double> saved;
        double told;
        juce::String note;
    };

    const std::vector<Case> cases{
        {"the save gives none", std::nullopt, 0.3, "It plays 30 % wet in Live, and here too."},
        {"told fully wet", 0.5, 1.0, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        readsAs ({gainDevice (0.5f)});
        make();
        chains->dawName = "Live";
        chains->setKeptTracks ({vocals()});
        ASSERT_NE (loadVocals(), nullptr);
        const auto copy = chains->findEntry (vocals())->rows[0].slot;
        ASSERT_NE (copy, nullptr);

        auto first = gainDevice (0.25f);
        first.wetShare = c.saved;
        readsAs ({first, gainDevice (0.75f, "Second Gain")});
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        const auto before = chainsReady.size();
        chains->timerCallback();
        chains->timerCallback();
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this]
            {
                const auto* job = chains->currentJob();
                return job != nullptr && !job->reading && job->rows.size() == 1;
            },
            30000));
        chains->setRowWet (vocals(), 0, c.told);

        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
        const auto* entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 2u);
        EXPECT_EQ (entry->rows[0].slot, copy);
        EXPECT_NEAR (copy->getWet(), c.told, 1e-4);
        EXPECT_EQ (entry->rows[0].shownNote(), c.note);
        chains.reset();
    }
}

// An own-effect value set here while a save reloads the track, after the reload copied its row:
// the DAW's knobs stay unfollowed for it, and following them again then holds as well.
TEST_F (TrackChainsLoadTest, OwnEffectValuesSetHereWhileASaveReloadsItsTrackStaySetHere)
{
    ChainDevice eq;
    eq.kind = kindDawDevice;
    eq.kindTag = "ProToolsPlugin";
    eq.name = "EQ3 7-Band";
    eq.stockParams = proToolsStockParams (eq.name).rows;

    for (const bool setBefore : {false, true})
    {
        SCOPED_TRACE (setBefore ? "followed again during the reload" : "set here during the reload");
        readsAs ({eq});
        make();
        chains->dawName = "Pro Tools";
        chains->setKeptTracks ({vocals()});
        ASSERT_NE (loadVocals(), nullptr);
        const auto effect = chains->findEntry (vocals())->rows[0].ownEffect;
        ASSERT_NE (effect, nullptr);
        if (setBefore)
        {
            ASSERT_TRUE (chains->setOwnEffectValue (vocals(), 0, "output", 3.0, false));
        }

        // The save adds a plug-in after it: the reload reuses the own effect, then loads the plug-in.
        readsAs ({eq, gainDevice (0.75f, "Second Gain")});
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        const auto before = chainsReady.size();
        chains->timerCallback();
        chains->timerCallback();
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this]
            {
                const auto* job = chains->currentJob();
                return job != nullptr && !job->reading && job->rows.size() == 1;
            },
            30000));
        if (setBefore)
        {
            chains->followDawAgain (vocals(), 0);
        }
        else
        {
            ASSERT_TRUE (chains->setOwnEffectValue (vocals(), 0, "output", 3.0, false));
        }

        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
        const auto* entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 2u);
        EXPECT_EQ (entry->rows[0].ownEffect, effect);
        EXPECT_EQ (entry->rows[0].valuesSetHere, !setBefore);
        chains.reset();
    }
}

TEST_F (TrackChainsLoadTest, ATrackOfARealSetLoadsAndAFileThatIsNoSetCannotBeCopied)
{
    const auto realData = test::realDawFile ("live");

    if (!realData.getChildFile ("example-120.als").existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    struct Case
    {
        const char* file;
        const char* track;
        int state;
        juce::String message;
    };

    const std::vector<Case> cases{
        {"example-120.als", "1-divineboys-v1", TrackChainEntry::loaded, {}},
        {"junk.als", "1-Audio", TrackChainEntry::cannotCopy,
         "HALVERIN couldn't read junk.als, so you don't hear 1-Audio. The file may be damaged. Save the Set in Live "
         "again."},
        {"empty.als", "1-Audio", TrackChainEntry::cannotCopy,
         "HALVERIN couldn't read empty.als, so you don't hear 1-Audio. The file may be damaged. Save the Set in Live "
         "again."},
    };

    // The Live Set reader reads the saved Set itself.
    setup.chainReader = nullptr;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto copy = home.home().getChildFile (c.file);
        ASSERT_TRUE (realData.getChildFile (c.file).copyFileTo (copy));
        make();
        TrackRef ref;
        ref.projectFile = copy;
        ref.name = c.track;
        ref.index = 0;
        chains->ensureEntry (ref, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* entry = chains->findEntry (ref);
                return entry != nullptr && entry->state >= TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));
        const auto* entry = chains->findEntry (ref);
        EXPECT_EQ (entry->state, c.state);

        EXPECT_EQ (entry->message, c.message);
    }
}

TEST_F (TrackChainsLoadTest, APlugInThatCrashedWhileLoadingIsLeftOutAtTheNextStart)
{
    const auto bundle = juce::File (HALVERIN_PROBE_MODULES).getChildFile ("ProbeTestCrashing.vst3");
    Vst3ClassId classId;
    classId.words[0] = 0x0badc0de;
    const auto classHex = classIdToHex (classId);

    juce::StringPairArray environment;
    environment.set ("HOME", home.home().getFullPathName());
    const auto run = [&]
    {
        return test::runToEnd (test::ChildProgram::builtProgram ("halverin_chain_load_child"),
                               {home.dataFolder().getFullPathName(), bundle.getFullPathName(), classHex}, environment);
    };

    const auto [code, output] = run();
    ASSERT_TRUE (output.contains ("loading")) << output;
    EXPECT_FALSE (output.contains ("loaded")) << output;
    EXPECT_NE (code, 0);

    // The next start over the same data folder leaves it out, says why, and loads nothing.
    const auto [nextCode, next] = run();
    EXPECT_EQ (nextCode, 0) << next;
    const auto lines = juce::StringArray::fromLines (next);
    const auto reason = lines[lines.indexOf ("loaded 0") + 3].fromFirstOccurrenceOf ("reason ", false, false);
    EXPECT_TRUE (reason.contains ("Crasher")) << next;
    EXPECT_TRUE (lines.contains ("left out 1 earlier")) << next;
    EXPECT_TRUE (lines.contains ("tried 0")) << next;
    EXPECT_TRUE (lines.contains ("detail " + reason + " Press Retry to try it again.")) << next;
    EXPECT_FALSE (next.contains ("TOLVEN: loads")) << next;
}

// An insert newer than the Pro Tools session's last save: its plug-in is found by name, the copy
// plays its defaults, and its row says why.
TEST_F (TrackChainsLoadTest, AProToolsInsertNewerThanTheLastSaveSaysWhyItPlaysItsDefaults)
{
    const auto text = parseProToolsSessionText ("P L U G - I N S   L I S T I N G\n"
                                                "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\n"
                                                "Halverin Tests\tHalverin Test Gain\t1\tAAX Native\n\n"
                                                "T R A C K   L I S T I N G\n"
                                                "TRACK NAME:\tVocals\nCOMMENTS:\t\nPLUG-INS:\tHalverin Test Gain (stereo)\n");
    ProToolsSessionFile lastSave;
    lastSave.tracks.push_back ({});
    lastSave.tracks[0].name = "Vocals";
    const auto handOver = proToolsChainFor (text, "Vocals", {}, lastSave);
    ASSERT_EQ (handOver.chain.devices.size(), 1u) << handOver.message;
    readsAs (handOver.chain.devices);
    make();
    chains->dawName = "Pro Tools";

    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    const auto& row = entry->rows[0];
    ASSERT_NE (row.slot, nullptr) << row.loadWords.detail;
    EXPECT_NEAR (gainOf (row.slot), 1.0f, 1e-4f) << "a new copy's gain";
    EXPECT_EQ (entry->chain.devices[0].note, "") << "found";
    EXPECT_TRUE (row.startNoteText.contains ("Pro Tools' last save of the session doesn't have this insert yet, so it "
                                             "plays at its own defaults. Set it by hand."))
        << row.startNoteText;
}

TEST_F (TrackChainsLoadTest, AProToolsStockPlugInPlayedByAnOwnEffectSaysWhatItPlays)
{
    ChainDevice eq;
    eq.kind = kindDawDevice;
    eq.kindTag = "ProToolsPlugin";
    eq.name = "EQ3 7-Band";
    eq.stockParams = proToolsStockParams (eq.name).rows;
    for (auto& row : eq.stockParams)
        if (row.name == "LF Gain")
            row.value = 4.5;
    readsAs ({eq});

    for (const auto& [daw, lines] : std::vector<std::pair<juce::String, size_t>>{{"Pro Tools", 1}, {"Cubase", 0}})
    {
        make();
        chains->dawName = daw;
        TimedLog log;
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 1u);
        ASSERT_TRUE (entry->rows[0].ownEffect != nullptr && entry->rows[0].slot == entry->rows[0].ownEffect)
            << "the stock plug-in plays an own effect";
        const auto said = log.starting ("TOLVEN: EQ3 7-Band on Vocals plays ");
        ASSERT_EQ (said.size(), lines) << daw;
        if (lines > 0)
        {
            EXPECT_TRUE (said[0].endsWith (", as Pro Tools last saved the session")) << said[0];
        }
        chains.reset();
    }
}

// A save of the session read again logs the stock plug-in's values it took; values set here on
// its own effect stay, and no line says the save's were taken.
TEST_F (TrackChainsLoadTest, AStockPlugInsValuesFromASaveAreLoggedOnlyWhenTaken)
{
    ChainDevice eq;
    eq.kind = kindDawDevice;
    eq.kindTag = "ProToolsPlugin";
    eq.name = "EQ3 7-Band";
    eq.stockParams = proToolsStockParams (eq.name).rows;
    auto louder = eq;
    for (auto& row : louder.stockParams)
        if (row.name == "LF Gain")
            row.value = 6.0;

    for (const bool setHere : {false, true})
    {
        SCOPED_TRACE (setHere ? "a value set here" : "nothing set here");
        readsAs ({eq});
        make();
        chains->dawName = "Pro Tools";
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 1u);
        const auto effect = entry->rows[0].ownEffect;
        ASSERT_TRUE (effect != nullptr && entry->rows[0].slot == effect);
        if (setHere)
        {
            ASSERT_TRUE (chains->setOwnEffectValue (vocals(), 0, "output", 3.0, false));
        }

        TimedLog log;
        saveAgain ({louder});
        entry = chains->findEntry (vocals());
        ASSERT_EQ (entry->rows.size(), 1u);
        EXPECT_EQ (entry->rows[0].ownEffect, effect) << "the own effect plays on";
        EXPECT_EQ (entry->rows[0].valuesSetHere, setHere);
        const auto took = log.starting ("TOLVEN: Pro Tools: took 1 value on EQ3 7-Band from the saved session (");
        EXPECT_EQ (took.size(), setHere ? 0u : 1u) << log.lines.joinIntoString ("\n");
        chains.reset();
    }
}

// A Pro Tools plug-in that plays at its own defaults says so where the window shows a copy's own
// note, with what to do about it; a later save's settings that the copy takes end the sentence.
TEST_F (TrackChainsLoadTest, AProToolsPlugInAtItsOwnDefaultsSaysSoUnderItsCopyUntilItTakesANewerSave)
{
    const juce::String unlike ("Halverin Test Gain's settings from Pro Tools don't look like its VST3's, so it plays "
                               "at its own defaults. Set it by hand.");
    auto fromPlugIn = gainDevice (0.5f);
    fromPlugIn.settingsForm = 2;
    const std::uint8_t foreign[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    fromPlugIn.processorState = juce::MemoryBlock (foreign, sizeof (foreign));
    readsAs ({fromPlugIn});
    make();
    chains->dawName = "Pro Tools";

    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    const auto copy = entry->rows[0].slot;
    ASSERT_NE (copy, nullptr) << entry->rows[0].loadWords.detail;
    EXPECT_NEAR (gainOf (copy), 1.0f, 1e-4f) << "a new copy's gain";
    EXPECT_TRUE (entry->rows[0].notes.contains (unlike)) << entry->rows[0].notes;

    saveAgain ({gainDevice (0.25f)});
    entry = chains->findEntry (vocals());
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].slot, copy) << "the copy plays on";
    EXPECT_NEAR (gainOf (copy), 0.25f, 1e-4f);
    EXPECT_FALSE (entry->rows[0].notes.contains ("own defaults")) << entry->rows[0].notes;
}

// Once it closed the program while it took its Pro Tools settings, the plug-in loads without them,
// and its copy's note says so.
TEST_F (TrackChainsLoadTest, AProToolsPlugInThatClosedTheProgramOnceSaysItPlaysItsDefaults)
{
    auto device = gainDevice (0.5f);
    device.settingsForm = 1;
    readsAs ({device});
    const auto crashFile = home.dataFolder().getChildFile (crashmemory::crashFileName);
    ASSERT_TRUE (crashFile.replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1234\nbuild " +
                                            crashmemory::buildText() + "\nin aax-state:" + pluginKeyOf (device) +
                                            "\tHalverin Test Gain\tsettings\t5\n"));
    make();
    chains->dawName = "Pro Tools";

    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    ASSERT_NE (entry->rows[0].slot, nullptr) << entry->rows[0].loadWords.detail;
    EXPECT_NEAR (gainOf (entry->rows[0].slot), 1.0f, 1e-4f) << "a new copy's gain";
    EXPECT_TRUE (entry->rows[0].notes.contains ("Halverin Test Gain closed HALVERIN once while taking its settings "
                                                "from Pro Tools, so it plays at its own defaults. Set it by hand."))
        << entry->rows[0].notes;
}

// Read back after its load without the settings Pro Tools saved for its AAX version, the copy goes
// back to its own defaults, and its note says so.
TEST_F (TrackChainsLoadTest, AnAaxStateTheCopyDidNotTakeIsSaidUnderTheCopy)
{
    make();
    chains->dawName = "Pro Tools";
    TrackChain chain;
    chain.devices = {gainDevice (0.5f)};
    chain.devices[0].settingsForm = 1;
    auto row = chains->loadRow (chain, 0);
    ASSERT_NE (row.slot, nullptr);
    ASSERT_NE (row.freshState, nullptr);

    // The copy is back at a fresh copy's settings: it did not take the session's.
    row.slot->getProcessor().getParameters()[0]->setValue (1.0f);
    TimedLog log;
    chains->readBackRow (row, chain, 0);
    EXPECT_TRUE (log.starting ("TOLVEN: read back ").joinIntoString ({}).contains ("back to its own defaults"));
    EXPECT_TRUE (row.settingsNotTaken);
    EXPECT_TRUE (row.notes.contains ("Halverin Test Gain didn't take its settings from Pro Tools, so it plays at its "
                                     "own defaults. Set it by hand."))
        << row.notes;
}

namespace
{
// A plug-in that tells when it is given a state.
class StateTakingInstance final : public test::StateInstance
{
public:
    explicit StateTakingInstance (std::function<void()> onTaking) : taking (std::move (onTaking)) {}

    void setStateInformation (const void* data, int size) override
    {
        StateInstance::setStateInformation (data, size);
        taking();
    }

private:
    std::function<void()> taking;
};
} // namespace

// A plug-in's code may run a message loop of its own (a licence prompt while it opens, say), in
// which a call posted meanwhile closes the track it works for. The track's load ends right there:
// nothing of the gone entry is touched again, it is never told ready, and asked for again the
// track loads afresh.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileAPlugInsCodeRunsEndsItsLoadThere)
{
    enum class While
    {
        keptPlugInsOpenForDevices, // the plug-ins the user put in two devices' places
        addedPlugInsOpen,          // two the user added to the track
        aReturnsPlugInOpens,
        aCopyTakesANewSave, // a copy that plays on through a save
        theCopiesArePrepared,
        aCopyTakesWhatWasSetHere // the copy edited here, given its edit back as its track is armed again
    };

    for (const auto during : {While::keptPlugInsOpenForDevices, While::addedPlugInsOpen, While::aReturnsPlugInOpens,
                              While::aCopyTakesANewSave, While::theCopiesArePrepared, While::aCopyTakesWhatWasSetHere})
    {
        SCOPED_TRACE ((int)during);
        chains.reset();
        gone.clear();
        chainsReady.clear();
        ready.clear();

        for (const auto* name : {StandInTable::deviceStandInsFileName, StandInTable::returnStandInsFileName})
            home.dataFolder().getChildFile (name).deleteFile();

        auto track = vocals();
        track.isReturn = during == While::aReturnsPlugInOpens;
        auto closing = std::make_shared<bool> (false);
        const auto closeIfAsked = [this, closing, track]
        {
            if (std::exchange (*closing, false))
                chains->closeTrack (track);
        };

        auto defaults = setup;
        setup.loadOptions = [closeIfAsked, options = setup.loadOptions, this]
        {
            // Asked again once every row is made: a plug-in kept for the track is being opened.
            if (const auto* job = chains != nullptr ? chains->currentJob() : nullptr;
                job != nullptr && job->nextDevice == job->chain.devices.size())
                closeIfAsked();

            return options();
        };
        setup.replacementStateGiver = [closeIfAsked] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
        {
            const auto took = giveDeviceState (plugin, device);
            closeIfAsked();
            return took;
        };
        setup.copiesReady = [this, closeIfAsked] (const auto& copies)
        {
            ready = copies;
            closeIfAsked();
        };

        const StandIn gainRecord{
            "Vocals", "Halverin Test Gain", classIdToHex (gainClass), test::gainBundle().getFullPathName(), {}};
        const auto keep = [this, &gainRecord] (const char* fileName, const juce::String& key)
        {
            auto table = loadStandInFile (home.dataFolder(), fileName);
            putStandIn (table, project, key, gainRecord);
        };

        std::shared_ptr<MonitorSlot> playing;

        if (during == While::aCopyTakesWhatWasSetHere)
        {
            setup.pauseBeforeLoadMs = 0;
            setup.replacementLoader = [closeIfAsked] (const ChainDevice& device, const LoadOptions&)
            {
                LoadedPlugin loaded;
                loaded.outcome = LoadedPlugin::loadedAndVerified;
                loaded.pluginName = device.name;
                loaded.processor = std::make_unique<StateTakingInstance> (closeIfAsked);
                return loaded;
            };
            ChainDevice squash;
            squash.kind = kindVst3;
            squash.name = "Squash";
            readsAs ({squash});
            make();
            const auto* entry = loadVocals();
            ASSERT_NE (entry, nullptr);
            ASSERT_EQ (entry->loadedCopies().size(), 1u);
            auto* watch = chains->copyEditWatchOf (entry->loadedCopies().front().get());
            ASSERT_NE (watch, nullptr);
            watch->markEdited();

            // No longer armed, its copy closes with what was set here kept; armed again, it loads.
            ASSERT_EQ (chains->closeUnarmedCopies(), 1);
            chainsReady.clear();
            gone.clear();
            *closing = true;
            chains->ensureEntry (track, true);
        }
        else if (during == While::aCopyTakesANewSave)
        {
            readsAs ({gainDevice (0.5f)});
            make();
            const auto* entry = loadVocals();
            ASSERT_NE (entry, nullptr);
            ASSERT_EQ (entry->loadedCopies().size(), 1u);
            playing = entry->loadedCopies().front();
            chainsReady.clear();

            *closing = true;
            readsAs ({gainDevice (0.25f)});
            *savedAt = *savedAt + juce::RelativeTime::minutes (1);
            ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        }
        else
        {
            if (during == While::keptPlugInsOpenForDevices)
            {
                readsAs ({liveDevice ("Eq8"), liveDevice ("Compressor2")});
                keep (StandInTable::deviceStandInsFileName, chainRowKey (*readChain, 0));
                keep (StandInTable::deviceStandInsFileName, chainRowKey (*readChain, 1));
            }
            else if (during == While::addedPlugInsOpen)
            {
                readsAs ({liveDevice ("Eq8")});
                keep (StandInTable::deviceStandInsFileName, trackChainKey (*readChain) + "|+added#1");
                keep (StandInTable::deviceStandInsFileName, trackChainKey (*readChain) + "|+added#2");
            }
            else if (during == While::aReturnsPlugInOpens)
            {
                readsAs ({liveDevice ("Eq8")});
                keep (StandInTable::returnStandInsFileName, trackChainKey (*readChain));
            }
            else
            {
                readsAs ({gainDevice (0.5f)});
            }

            make();
            *closing = true;
            chains->ensureEntry (track, true);
        }

        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, closing] { return !*closing && chains->currentJob() == nullptr; }, 30000));
        EXPECT_EQ (chains->findEntry (track), nullptr);
        EXPECT_TRUE (chainsReady.empty()) << "a track that went is never told ready";

        if (playing != nullptr)
        {
            EXPECT_EQ (gone, (std::vector<std::shared_ptr<MonitorSlot>>{playing})) << "its copy left the engine once";
        }

        // Asked for again, the track loads afresh, with what the user kept for it.
        ready.clear();
        chains->ensureEntry (track, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, track]
            {
                const auto* entry = chains->findEntry (track);
                return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));
        const auto* entry = chains->findEntry (track);
        ASSERT_NE (entry, nullptr);
        EXPECT_EQ (ready, entry->loadedCopies());
        const bool two = during == While::keptPlugInsOpenForDevices || during == While::addedPlugInsOpen;
        EXPECT_EQ (entry->loadedCopies().size(), two ? 2u : 1u);

        chains.reset();
        setup = defaults;
    }
}

// Giving an edited copy its DAW values back runs the plug-in's code too: a track closed meanwhile
// is left alone, and nothing is said of a copy it no longer has.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileItsCopyTakesItsDawValuesBackIsLeftAlone)
{
    auto closing = std::make_shared<bool> (false);
    setup.replacementStateGiver = [this, closing] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
    {
        const auto took = giveDeviceState (plugin, device);

        if (std::exchange (*closing, false))
            chains->closeTrack (vocals());

        return took;
    };
    readsAs ({gainDevice (0.5f)});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->loadedCopies().size(), 1u);
    const auto copy = entry->loadedCopies().front();
    auto* watch = chains->copyEditWatchOf (copy.get());
    ASSERT_NE (watch, nullptr);
    watch->markEdited();

    TimedLog log;
    *closing = true;
    EXPECT_FALSE (chains->copyBackToDaw (vocals(), 0));
    EXPECT_FALSE (*closing);
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_TRUE (log.starting ("HALVERIN: Halverin Test Gain on Vocals").isEmpty()) << log.lines.joinIntoString ("\n");
    EXPECT_NEAR (gainOf (copy), 0.5f, 1e-4f) << "the copy took the values all the same";
}

// A save the DAW makes while the copy takes its values back puts a device before it: the copy,
// now on the next row, has its DAW values again and says so.
TEST_F (TrackChainsLoadTest, ACopyMovedByASaveWhileItTakesItsDawValuesBackHasThemAgain)
{
    auto saving = std::make_shared<bool> (false);
    setup.replacementStateGiver = [this, saving] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
    {
        const auto took = giveDeviceState (plugin, device);

        if (std::exchange (*saving, false))
            saveAgain ({liveDevice ("Utility"), gainDevice (0.5f)});

        return took;
    };
    readsAs ({gainDevice (0.5f)});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->loadedCopies().size(), 1u);
    const auto copy = entry->loadedCopies().front();
    copy->getProcessor().getParameters()[0]->setValue (0.9f);
    auto* watch = chains->copyEditWatchOf (copy.get());
    ASSERT_NE (watch, nullptr);
    watch->markEdited();

    TimedLog log;
    *saving = true;
    EXPECT_TRUE (chains->copyBackToDaw (vocals(), 0));
    EXPECT_FALSE (*saving);
    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    ASSERT_EQ (entry->rows[1].slot, copy) << "the save's reload kept the copy, one row down";
    EXPECT_NEAR (gainOf (copy), 0.5f, 1e-4f);
    EXPECT_FALSE (chains->wasCopyEdited (copy));
    EXPECT_EQ (log.starting ("HALVERIN: Halverin Test Gain on Vocals has Live's values again").size(), 1u)
        << log.lines.joinIntoString ("\n");
}

// A plug-in the user put in a stock device's place that the crash guard left out opens on Retry,
// though its row plays on through the reload. Opening it runs its code, which may run a message
// loop of its own (the very prompt that crashed it, say): a row switched off meanwhile stays off.
TEST_F (TrackChainsLoadTest, ALeftOutPlugInInADevicesPlaceOpensOnRetryAndARowSwitchedMeanwhileStaysSwitched)
{
    auto comp = liveDevice ("Compressor2");
    comp.ownSettings = settingsToJson (*standInForWord ("compressor"));
    auto eq = liveDevice ("Eq8");
    eq.ownSettings = settingsToJson (*standInForWord ("eq"));
    readsAs ({comp, eq});
    const auto gainKey = classIdToHex (gainClass);
    auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
    putStandIn (table, project, chainRowKey (*readChain, 1),
                {"Vocals", "Halverin Test Gain", gainKey, test::gainBundle().getFullPathName(), {}});

    auto switching = std::make_shared<bool> (false);
    setup.loadOptions = [this, switching, options = setup.loadOptions]
    {
        // The row switched off in the window as the session does it, while the plug-in opens.
        if (std::exchange (*switching, false))
        {
            auto* entry = chains->entryFor (vocals());
            chains->setRowKeepOn (*entry, 0, true);
            auto& row = entry->rows[0];
            row.switchedOff = true;
            row.switchedHere = true;
            row.applyBypass();
        }

        return options();
    };
    make();
    chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
    chains->setKeptTracks ({vocals()});
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    ASSERT_TRUE (entry->rows[1].leftOut);
    EXPECT_EQ (entry->rows[1].standInName, "Halverin Test Gain");
    const auto ownComp = entry->rows[0].slot;
    ASSERT_NE (ownComp, nullptr);
    EXPECT_FALSE (ownComp->isOff());

    const auto before = chainsReady.size();
    *switching = true;
    chains->retryPlugin (gainKey);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_FALSE (*switching) << "the plug-in opened";
    EXPECT_FALSE (entry->rows[1].leftOut);
    ASSERT_NE (entry->rows[1].slot, nullptr);
    EXPECT_EQ (entry->rows[1].standInName, "Halverin Test Gain");
    EXPECT_EQ (entry->rows[1].loadWords.status, "Added");

    EXPECT_EQ (entry->rows[0].slot, ownComp) << "the compressor played on";
    EXPECT_EQ (entry->rows[0].switchedHere, std::optional<bool> (true));
    EXPECT_TRUE (ownComp->isOff());
}

// Tried again while its track's first load goes on, a plug-in that load already left out opens
// once the load ends.
TEST_F (TrackChainsLoadTest, APlugInTriedAgainWhileItsTracksLoadGoesOnOpensOnceItEnds)
{
    const auto gainKey = classIdToHex (gainClass);
    ChainDevice missing;
    missing.kind = kindVst3;
    missing.name = "Other Plug-in";
    missing.classId = Vst3ClassId{1, 2, 3, 4};
    readsAs ({gainDevice (0.5f), missing});

    // Asked while the second device loads, after the first row was made.
    auto retrying = std::make_shared<bool> (false);
    setup.loadOptions = [this, retrying, gainKey, options = setup.loadOptions]
    {
        if (std::exchange (*retrying, false))
            chains->retryPlugin (gainKey);

        return options();
    };
    make();
    chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
    chains->setKeptTracks ({vocals()});
    *retrying = true;
    chains->ensureEntry (vocals(), true);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this]
        {
            const auto* entry = chains->findEntry (vocals());
            return entry != nullptr && entry->state == TrackChainEntry::loaded && !entry->rereadWanted &&
                   chains->currentJob() == nullptr;
        },
        30000));
    EXPECT_FALSE (*retrying);

    const auto* entry = chains->findEntry (vocals());
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_FALSE (entry->rows[0].leftOut);
    ASSERT_NE (entry->rows[0].slot, nullptr);
    EXPECT_NEAR (gainOf (entry->rows[0].slot), 0.5f, 1e-4f);
}

// The copies a save took off an unarmed track leave with their windows, which runs their code: a
// track armed meanwhile is read again at once, not held, and counts as loaded once it is.
TEST_F (TrackChainsLoadTest, ATrackArmedWhileTheCopiesOfItsHoldGoLoadsAndIsNotHeld)
{
    readsAs ({gainDevice (0.5f)});
    make();
    ASSERT_NE (loadVocals(), nullptr);

    bool arming = true;
    chains->onCopiesGone = [this, &arming] (const auto& closed)
    {
        gone.insert (gone.end(), closed.begin(), closed.end());

        if (std::exchange (arming, false))
            chains->ensureEntry (vocals(), true);
    };

    saveAgain ({gainDevice (0.5f), gainDevice (0.1f, "Lead Gain")});
    EXPECT_FALSE (arming) << "the copies went";
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this]
        {
            const auto* entry = chains->findEntry (vocals());
            return entry != nullptr && entry->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
        },
        30000));

    const auto* entry = chains->findEntry (vocals());
    EXPECT_FALSE (entry->heldUntilArmed);
    EXPECT_EQ (entry->heldPlugins, 0);
    EXPECT_EQ (entry->loadedCopies().size(), 2u);
}

// The copies a save took off the track leave with their windows, which runs their code: a track
// closed meanwhile ends its load there and is never told ready.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileTheCopiesASaveTookOffGoEndsItsLoadThere)
{
    readsAs ({gainDevice (0.1f, "Lead Gain"), gainDevice (0.5f)});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->loadedCopies().size(), 2u);
    const auto copies = entry->loadedCopies();

    bool closing = true;
    chains->onCopiesGone = [this, &closing] (const auto& closed)
    {
        gone.insert (gone.end(), closed.begin(), closed.end());

        if (std::exchange (closing, false))
            chains->closeTrack (vocals());
    };
    chainsReady.clear();
    readsAs ({gainDevice (0.5f)});
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));

    ASSERT_TRUE (test::runMessageLoopUntil ([this, &closing] { return !closing && chains->currentJob() == nullptr; },
                                            30000));
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_TRUE (chainsReady.empty()) << "a track that went is never told ready";
    EXPECT_NE (std::find (gone.begin(), gone.end(), copies[0]), gone.end());
    EXPECT_EQ (std::count (gone.begin(), gone.end(), copies[1]), 1) << "the copy the save kept left with its track";
}

namespace
{
// A plug-in that tells when it is asked for its state.
class StateTellingInstance final : public test::StateInstance
{
public:
    explicit StateTellingInstance (std::function<void()> onAsked) : asked (std::move (onAsked)) {}

    void getStateInformation (juce::MemoryBlock& state) override
    {
        StateInstance::getStateInformation (state);
        asked();
    }

private:
    std::function<void()> asked;
};
} // namespace

// A chain edited in the window loads in place of the saved one, and the rows it leaves keep what
// was set on them: their copies' code is asked for their states, and may run a message loop of
// its own in which a posted call closes the track. The load ends right there.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileAnEditedChainKeepsTheStatesOfTheRowsItLeavesEndsItsLoadThere)
{
    auto closing = std::make_shared<bool> (false);
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = [this, closing] (const ChainDevice& device, const LoadOptions&)
    {
        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        loaded.processor = std::make_unique<StateTellingInstance> (
            [this, closing]
            {
                if (std::exchange (*closing, false))
                    chains->closeTrack (vocals());
            });
        return loaded;
    };
    ChainDevice squash;
    squash.kind = kindVst3;
    squash.name = "Squash";
    auto crush = squash;
    crush.name = "Crush";
    readsAs ({squash, crush});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    const auto copies = entry->loadedCopies();
    ASSERT_EQ (copies.size(), 2u);
    auto* watch = chains->copyEditWatchOf (copies[0].get());
    ASSERT_NE (watch, nullptr);
    watch->markEdited();

    // Squash taken off in the window: Crush plays on alone, with its copy.
    auto kept = entry->chain.devices[1];
    kept.sourceIndex = 1;
    TrackChain edited;
    edited.name = "Vocals";
    edited.devices = {kept};
    chainsReady.clear();
    gone.clear();
    *closing = true;
    ASSERT_TRUE (chains->putEditedChain (vocals(), edited));

    ASSERT_TRUE (test::runMessageLoopUntil ([this, closing] { return !*closing && chains->currentJob() == nullptr; },
                                            30000));
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_TRUE (chainsReady.empty()) << "a track that went is never told ready";

    for (const auto& copy : copies)
        EXPECT_EQ (std::count (gone.begin(), gone.end(), copy), 1) << "each copy left the engine once";
}

// A save that brings a plug-in to a track that isn't armed holds its copies until it is armed,
// keeping what was set on them: an edited copy's code is asked for its state, and may run a
// message loop of its own in which a posted call closes the track. It closes once its copies are
// gone, with the edit kept for its next load.
TEST_F (TrackChainsLoadTest, ATrackClosedWhileASaveHoldsItsCopiesClosesOnceTheyAreGone)
{
    auto closing = std::make_shared<bool> (false);
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = [this, closing] (const ChainDevice& device, const LoadOptions&)
    {
        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        loaded.processor = std::make_unique<StateTellingInstance> (
            [this, closing]
            {
                if (std::exchange (*closing, false))
                    chains->closeTrack (vocals());
            });
        return loaded;
    };
    ChainDevice squash;
    squash.kind = kindVst3;
    squash.name = "Squash";
    readsAs ({squash});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    const auto copies = entry->loadedCopies();
    ASSERT_EQ (copies.size(), 1u);
    auto* watch = chains->copyEditWatchOf (copies[0].get());
    ASSERT_NE (watch, nullptr);
    watch->markEdited();

    auto crush = squash;
    crush.name = "Crush";
    readsAs ({squash, crush});
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));
    chainsReady.clear();
    gone.clear();
    *closing = true;

    ASSERT_TRUE (test::runMessageLoopUntil ([this, closing] { return !*closing && chains->currentJob() == nullptr; },
                                            30000));
    EXPECT_EQ (chains->findEntry (vocals()), nullptr);
    EXPECT_TRUE (chainsReady.empty()) << "a track that went is never told ready";
    EXPECT_EQ (gone, copies) << "its copy left the engine once";
    ASSERT_EQ (chains->closedCopyStateRecords().size(), 1u);
    const auto& kept = chains->closedCopyStateRecords().front();
    ASSERT_EQ (kept.rows.count (0), 1u);
    EXPECT_TRUE (kept.rows.at (0).copyEdited);
}

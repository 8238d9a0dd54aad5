#include "tests/model/TrackChainsLoadFixture.h"

#include "app/base/OwnStoreWriter.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "model/ChainKeys.h"
#include "model/StandInTable.h"
#include "model/TrackChainJob.h"
#include "readers/stockstates/ProToolsStockPages.h"
#include "tests/hosting/StateInstance.h"
#include "tests/support/TestProcessors.h"

#include <algorithm>

using namespace quorlin::tolven;
using quorlin::tolven::test::TrackChainsLoadTest;

namespace
{
// The test plug-in as the installed index lists it.
InstalledVst3Class gainClassOf (const InstalledVst3Index& index)
{
    for (const auto& module : index.modules())
        if (!module.classes.empty())
            return module.classes.front();

    return {};
}

// While a chosen plug-in opens, its code runs what the test gives it (a licence prompt's message
// loop, say, in which calls posted meanwhile run), once.
struct WhileOpening
{
    std::shared_ptr<std::function<void()>> run = std::make_shared<std::function<void()>>();

    void wrap (TrackChains::Setup& setup) const
    {
        setup.loadOptions = [run = run, options = setup.loadOptions]
        {
            if (auto call = std::exchange (*run, nullptr))
                call();

            return options();
        };
    }
};

// A copy whose code, asked for its state, runs what the test gives it first, once.
class StateAskedProcessor : public test::GainProcessor
{
public:
    std::function<void()> whileAsked;

    void getStateInformation (juce::MemoryBlock& block) override
    {
        if (auto call = std::exchange (whileAsked, nullptr))
            call();

        block.replaceAll ("asked", 5);
    }
};
} // namespace

// Asked for its state, an added plug-in's code runs a message loop of its own in which the user
// takes it away and adds an own effect, which gets the same key: that record keeps its own state.
TEST_F (TrackChainsLoadTest, APlugInAddedWhileATakenAwayOnesStateIsAskedKeepsItsOwnRecord)
{
    TrackChain chain;
    chain.name = "Vocals";
    const auto key = trackChainKey (chain) + "|+added#1";
    {
        auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
        putStandIn (table, project, key,
                    {"Vocals / added", "Asked", classIdToHex (gainClass), test::gainBundle().getFullPathName(), {}});
        OwnStoreWriter::shared().waitForWrites();
    }
    make();

    auto processor = std::make_unique<StateAskedProcessor>();
    auto* asked = processor.get();
    ChainRow row;
    row.text = "Asked";
    row.deviceName = "Asked";
    row.userPlugin = true;
    row.addedKey = key;
    row.slot = std::make_shared<MonitorSlot> (std::move (processor), "Asked");
    chains->putReadChain (vocals(), chain, {row}, true);

    bool ran = false;
    asked->whileAsked = [this, &ran]
    {
        ran = true;
        chains->removeAddedPlugin (vocals(), 0);
        juce::String message;
        EXPECT_TRUE (chains->addOwnEffect (vocals(), "compressor", message)) << message;
    };
    const auto added = ownStandInRecord ("compressor");
    ASSERT_TRUE (added.has_value());

    chains->keepStandInStates();
    ASSERT_TRUE (ran);

    const auto* entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].addedKey, key);
    const auto kept = findStandIn (chains->deviceStandInTable(), project, key);
    ASSERT_TRUE (kept.has_value());
    EXPECT_EQ (kept->pluginClass, "own:compressor");
    EXPECT_EQ (kept->state, added->state) << "not the state of the plug-in taken away";
}

// A save reloads the track while the plug-in chosen for one of its devices opens, and a device
// comes in before it: the plug-in takes the place of the device it was chosen for, and is kept
// for that device.
TEST_F (TrackChainsLoadTest, APlugInChosenForADeviceReplacesThatDeviceWhenASaveMovedItMeanwhile)
{
    const WhileOpening whileOpening;
    whileOpening.wrap (setup);
    readsAs ({liveDevice ("Eq8"), liveDevice ("Compressor2")});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    const auto compressorKey = chainRowKey (entry->chain, 1);

    *whileOpening.run = [this]
    {
        const auto before = chainsReady.size();
        readsAs ({liveDevice ("Reverb"), liveDevice ("Eq8"), liveDevice ("Compressor2")});
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        EXPECT_TRUE (project.setLastModificationTime (*savedAt));
        EXPECT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    };

    juce::String message;
    ASSERT_TRUE (chains->replaceDevice (vocals(), 1, gainClassOf (index), message)) << message;
    ASSERT_EQ (*whileOpening.run, nullptr) << "the save came while the plug-in opened";

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 3u);
    EXPECT_EQ (entry->rows[2].deviceName, "Compressor2");
    EXPECT_EQ (entry->rows[2].standInName, "Halverin Test Gain");
    EXPECT_EQ (entry->rows[2].standInKey, compressorKey);
    EXPECT_TRUE (entry->rows[1].standInName.isEmpty()) << "Eq8 now sits where Compressor2 was";

    const auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
    EXPECT_TRUE (findStandIn (table, project, compressorKey).has_value());
    EXPECT_FALSE (findStandIn (table, project, chainRowKey (entry->chain, 1)).has_value());
}

// What allowed a plug-in in is asked again once it opened: the track may have closed meanwhile,
// or got its four added plug-ins. The user is told why nothing changed, and nothing is kept.
TEST_F (TrackChainsLoadTest, APlugInThatOpensAfterItsTrackClosedOrFilledUpGoesNowhereAndSaysWhy)
{
    enum class Asked
    {
        replace,
        add,
        returnStandIn
    };

    struct Case
    {
        Asked asked;
        bool fillUp; // the four added plug-ins come meanwhile, in place of the close
        const char* words;
    };

    const Case cases[] = {
        {Asked::replace, false, "Vocals isn't ready yet, so Halverin Test Gain wasn't put in place. Try again in a moment."},
        {Asked::add, false,
         "Vocals isn't ready yet, so Halverin Test Gain wasn't added. The chain plays as it did. Press + to try again."},
        {Asked::add, true,
         "HALVERIN adds four of your plug-ins to a track at most, so Halverin Test Gain wasn't added to Vocals. Remove "
         "one of them first."},
        {Asked::returnStandIn, false,
         "Vocals isn't ready yet, so Halverin Test Gain wasn't added to it. Vocals plays as it did. Press Replace on its "
         "row to try again."},
    };

    const auto plainOptions = setup.loadOptions;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words);
        chains.reset();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();
        home.dataFolder().getChildFile (StandInTable::returnStandInsFileName).deleteFile();

        const WhileOpening whileOpening;
        setup.loadOptions = plainOptions;
        whileOpening.wrap (setup);
        readsAs ({liveDevice ("Eq8")});
        make();

        auto track = vocals();
        track.isReturn = c.asked == Asked::returnStandIn;
        chains->ensureEntry (track, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, track]
            {
                const auto* e = chains->findEntry (track);
                return e != nullptr && e->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));

        *whileOpening.run = [this, track, fillUp = c.fillUp]
        {
            if (!fillUp)
            {
                chains->closeTrack (track);
                return;
            }

            juce::String added;

            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE (chains->addOwnEffect (track, "compressor", added)) << added;
        };

        juce::String message;
        const auto gain = gainClassOf (index);
        const bool done = c.asked == Asked::replace ? chains->replaceDevice (track, 0, gain, message)
                          : c.asked == Asked::add   ? chains->addVst3Class (track, gain, message)
                                                    : chains->putReturnStandIn (track, gain, message);
        EXPECT_FALSE (done);
        EXPECT_EQ (message, c.words);
        ASSERT_EQ (*whileOpening.run, nullptr) << "the plug-in was opened";

        if (const auto* entry = chains->findEntry (track))
        {
            EXPECT_EQ (entry->rows.size(), 5u) << "the four own effects after the track's device, and no fifth";
            EXPECT_EQ (entry->loadedCopies().size(), 4u);
        }

        const auto devices = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
        const auto returns = loadStandInFile (home.dataFolder(), StandInTable::returnStandInsFileName);
        EXPECT_EQ (standInKeys (devices, project).size(), c.fillUp ? 4 : 0);
        EXPECT_TRUE (standInKeys (returns, project).isEmpty());
    }
}

// A track plays two plug-ins the user added; the second, left out after a crash, opens again on
// Retry while the first plays on. The second's code may run a message loop of its own, in which
// the user adds a third plug-in, switches the first off or removes it: that is what plays after.
TEST_F (TrackChainsLoadTest, WhatTheUserDoesToAddedPlugInsWhileAnotherOpensOnRetryStays)
{
    enum class Meanwhile
    {
        addsOne,
        switchesFirstOff,
        removesFirst
    };

    const Meanwhile cases[] = {Meanwhile::addsOne, Meanwhile::switchesFirstOff, Meanwhile::removesFirst};
    const auto plainOptions = setup.loadOptions;
    const auto gainKey = classIdToHex (gainClassOf (index).classId);

    // Each case on its own track chains; a failed one ends only itself.
    const auto runCase = [&] (Meanwhile meanwhile)
    {
        SCOPED_TRACE ((int)meanwhile);
        chains.reset();
        gone.clear();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();

        readsAs ({liveDevice ("Eq8")});
        const auto addedKey = trackChainKey (*readChain) + "|+added#";
        {
            auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
            putStandIn (table, project, addedKey + "1", *ownStandInRecord ("eq"));
            putStandIn (table, project, addedKey + "2",
                        {"Vocals / added", "Halverin Test Gain", gainKey, test::gainBundle().getFullPathName(), {}});
        }

        // Runs once the load's end opens the plug-ins kept for the track, after its devices.
        auto meanwhileRun = std::make_shared<std::function<void()>>();
        setup.loadOptions = [this, run = meanwhileRun, plainOptions]
        {
            const auto* job = chains != nullptr ? chains->currentJob() : nullptr;

            if (job != nullptr && job->nextDevice >= job->chain.devices.size())
                if (auto call = std::exchange (*run, nullptr))
                    call();

            return plainOptions();
        };
        make();
        chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
        chains->setKeptTracks ({vocals()});
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 3u);
        ASSERT_TRUE (entry->rows[2].leftOut);
        const auto first = entry->rows[1].slot;
        ASSERT_NE (first, nullptr);

        std::shared_ptr<MonitorSlot> third;
        *meanwhileRun = [this, meanwhile, &third]
        {
            auto* playing = chains->entryFor (vocals());
            juce::String message;

            switch (meanwhile)
            {
            case Meanwhile::addsOne:
                EXPECT_TRUE (chains->addOwnEffect (vocals(), "compressor", message)) << message;
                third = playing->rows.back().slot;
                break;
            case Meanwhile::switchesFirstOff:
                // As the session switches a row off in the window.
                chains->setRowKeepOn (*playing, 1, false);
                playing->rows[1].switchedOff = true;
                playing->rows[1].switchedHere = true;
                playing->rows[1].applyBypass();
                break;
            case Meanwhile::removesFirst:
                chains->removeAddedPlugin (vocals(), 1);
                break;
            }
        };

        const auto before = chainsReady.size();
        chains->retryPlugin (gainKey);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
        ASSERT_EQ (*meanwhileRun, nullptr) << "the plug-in opened on Retry";

        entry = chains->findEntry (vocals());
        ASSERT_NE (entry, nullptr);
        const auto gain = std::find_if (entry->rows.begin(), entry->rows.end(),
                                        [] (const ChainRow& row) { return row.deviceName == "Halverin Test Gain"; });
        ASSERT_NE (gain, entry->rows.end());
        EXPECT_NE (gain->slot, nullptr);

        switch (meanwhile)
        {
        case Meanwhile::addsOne:
            EXPECT_NE (third, nullptr);
            EXPECT_EQ (std::count (gone.begin(), gone.end(), third), 0);
            ASSERT_EQ (entry->rows.size(), 4u);
            EXPECT_EQ (entry->rows[3].addedKey, addedKey + "3");
            EXPECT_EQ (entry->rows[3].slot, third) << "the plug-in added meanwhile plays on";
            break;
        case Meanwhile::switchesFirstOff:
            EXPECT_TRUE (first->isOff());
            ASSERT_EQ (entry->rows.size(), 3u);
            EXPECT_EQ (entry->rows[1].slot, first);
            EXPECT_EQ (entry->rows[1].switchedHere, std::optional<bool> (true));
            break;
        case Meanwhile::removesFirst:
            EXPECT_EQ (std::count (gone.begin(), gone.end(), first), 1) << "the removed plug-in left once";
            ASSERT_EQ (entry->rows.size(), 2u);
            EXPECT_EQ (entry->rows[1].addedKey, addedKey + "2");
            break;
        }

        for (const auto& copy : entry->loadedCopies())
            EXPECT_EQ (std::count (gone.begin(), gone.end(), copy), 0) << "a playing copy was let go";
    };

    for (const auto meanwhile : cases)
        runCase (meanwhile);
}

// A save takes a plug-in off the track; its copy leaves with its window, which runs its code and
// may run a message loop of its own. A plug-in added meanwhile plays on, and an added one
// switched off meanwhile stays off.
TEST_F (TrackChainsLoadTest, PlugInsAddedOrSwitchedWhileACopyASaveTookOffLeavesStay)
{
    readsAs ({gainDevice (0.1f, "Lead Gain"), liveDevice ("Eq8")});
    make();
    chains->setKeptTracks ({vocals()});
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    juce::String message;
    ASSERT_TRUE (chains->addOwnEffect (vocals(), "eq", message)) << message;
    ASSERT_EQ (entry->rows.size(), 3u);
    const auto lead = entry->rows[0].slot;
    const auto first = entry->rows[2].slot;
    ASSERT_NE (lead, nullptr);
    ASSERT_NE (first, nullptr);

    std::shared_ptr<MonitorSlot> second;
    bool leaving = true;
    chains->onCopiesGone = [this, &leaving, &second] (const auto& copies)
    {
        gone.insert (gone.end(), copies.begin(), copies.end());

        if (!std::exchange (leaving, false))
            return;

        auto* playing = chains->entryFor (vocals());
        chains->setRowKeepOn (*playing, 2, false);
        playing->rows[2].switchedOff = true;
        playing->rows[2].switchedHere = true;
        playing->rows[2].applyBypass();

        juce::String added;
        EXPECT_TRUE (chains->addOwnEffect (vocals(), "compressor", added)) << added;
        second = playing->rows.back().slot;
    };

    saveAgain ({liveDevice ("Eq8")});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return chains->currentJob() == nullptr; }, 30000));
    ASSERT_FALSE (leaving) << "the save's copy left";
    EXPECT_EQ (std::count (gone.begin(), gone.end(), lead), 1);

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 3u);
    EXPECT_EQ (entry->rows[1].slot, first);
    EXPECT_EQ (entry->rows[1].switchedHere, std::optional<bool> (true));
    EXPECT_TRUE (first->isOff());
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (entry->rows[2].slot, second) << "the plug-in added meanwhile plays on";
    EXPECT_EQ (std::count (gone.begin(), gone.end(), second), 0);
}

// A save takes a plug-in off the track; in the message loop its leaving copy runs, the user
// switches the device row that stays off and sets its own effect's values here: both stay.
TEST_F (TrackChainsLoadTest, ADeviceRowSwitchedOrSetWhileACopyASaveTookOffLeavesKeepsTheChoice)
{
    ChainDevice stockEq;
    stockEq.kind = kindDawDevice;
    stockEq.kindTag = "ProToolsPlugin";
    stockEq.name = "EQ3 7-Band";
    stockEq.stockParams = proToolsStockParams (stockEq.name).rows;
    readsAs ({gainDevice (0.1f, "Lead Gain"), stockEq});
    make();
    chains->dawName = "Pro Tools";
    chains->setKeptTracks ({vocals()});
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    const auto eq = entry->rows[1].slot;
    ASSERT_NE (eq, nullptr);
    ASSERT_EQ (entry->rows[1].ownEffect, eq);
    EXPECT_FALSE (entry->rows[1].valuesSetHere);

    bool leaving = true;
    chains->onCopiesGone = [this, &leaving] (const auto& copies)
    {
        gone.insert (gone.end(), copies.begin(), copies.end());

        if (!std::exchange (leaving, false))
            return;

        auto* playing = chains->entryFor (vocals());
        auto& row = playing->rows[1];
        chains->setRowKeepOn (*playing, 1, false);
        row.switchedOff = true;
        row.switchedHere = true;
        row.applyBypass();
        EXPECT_TRUE (chains->setOwnEffectValue (vocals(), 1, "output", 3.0, false));
    };

    saveAgain ({stockEq});
    ASSERT_TRUE (test::runMessageLoopUntil ([this] { return chains->currentJob() == nullptr; }, 30000));
    ASSERT_FALSE (leaving) << "the save's copy left";

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].slot, eq);
    EXPECT_EQ (entry->rows[0].switchedHere, std::optional<bool> (true));
    EXPECT_TRUE (entry->rows[0].valuesSetHere) << "the values set here are followed no more by the DAW";
    EXPECT_TRUE (eq->isOff());
}

// The DAW lists the track's plug-ins anew while a save of it is read again: the list names the
// devices of the chain that played before the save. When the save moved them, the list gives way
// to the save (its places would point at other devices); a save with the same devices keeps it.
TEST_F (TrackChainsLoadTest, AChainEditedWhileASaveOfTheTrackIsReadAgainGivesWayOnlyToASaveThatMovedItsDevices)
{
    for (const bool moved : {true, false})
    {
        SCOPED_TRACE (moved ? "the save moved the devices" : "the save kept them");
        chains.reset();
        readsAs ({gainDevice (0.5f, "Comp"), gainDevice (0.25f, "Delay")});
        make();
        chains->setKeptTracks ({vocals()});
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        auto listed = entry->ownChain;
        listed.devices.erase (listed.devices.begin());
        listed.devices[0].sourceIndex = 1; // Delay, as the chain was before the save

        if (moved)
            readsAs ({liveDevice ("Eq8"), gainDevice (0.5f, "Comp"), gainDevice (0.25f, "Delay")});
        else
            readsAs ({gainDevice (0.5f, "Comp"), gainDevice (0.3f, "Delay")});

        // The list comes between two of the save's load steps.
        std::optional<bool> took;
        chains->onChanged = [this, &took, &listed]
        {
            const auto* job = chains->currentJob();

            if (!took.has_value() && job != nullptr && job->reload && !job->fromPending && !job->rows.empty())
                took = chains->putEditedChain (vocals(), listed);
        };

        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        ASSERT_TRUE (project.setLastModificationTime (*savedAt));
        ASSERT_TRUE (test::runMessageLoopUntil ([&took] { return took.has_value(); }, 30000));
        EXPECT_TRUE (*took);

        ASSERT_TRUE (test::runMessageLoopUntil (
            [this]
            {
                const auto* e = chains->findEntry (vocals());
                return chains->currentJob() == nullptr && !e->pendingChain.has_value() && !e->reloading;
            },
            30000));
        test::runMessageLoopFor (100);
        entry = chains->findEntry (vocals());
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), moved ? 3u : 1u);
        EXPECT_EQ (entry->loadedFromPendingChain, !moved);
        const auto delay = (int)entry->rows.size() - 1;
        EXPECT_EQ (entry->rows[(size_t)delay].deviceName, "Delay");
        ASSERT_EQ (entry->deviceOfRow (delay), moved ? 2 : 1);
        EXPECT_EQ (entry->ownChain.devices[(size_t)entry->deviceOfRow (delay)].name, "Delay");
    }
}

// A save brings a plug-in to a track that isn't armed: its copies go until it is armed, and their
// windows close with them, which runs their code. A plug-in added to the track in a message loop
// of its own goes with them.
TEST_F (TrackChainsLoadTest, APlugInAddedWhileASaveHoldsTheCopiesOfAnUnarmedTrackGoesWithThem)
{
    readsAs ({gainDevice (0.5f, "Comp")});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    const auto comp = entry->rows[0].slot;
    ASSERT_NE (comp, nullptr);

    std::shared_ptr<MonitorSlot> added;
    chains->onCopiesGone = [this, &added] (const auto& copies)
    {
        gone.insert (gone.end(), copies.begin(), copies.end());

        if (added != nullptr)
            return;

        juce::String message;
        EXPECT_TRUE (chains->addOwnEffect (vocals(), "compressor", message)) << message;

        if (const auto* playing = chains->findEntry (vocals()); playing != nullptr && !playing->rows.empty())
            added = playing->rows.back().slot;
    };

    readsAs ({gainDevice (0.5f, "Comp"), gainDevice (0.25f, "Delay")});
    *savedAt = *savedAt + juce::RelativeTime::minutes (1);
    ASSERT_TRUE (project.setLastModificationTime (*savedAt));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this]
        {
            const auto* e = chains->findEntry (vocals());
            return e != nullptr && e->heldUntilArmed && chains->currentJob() == nullptr;
        },
        30000));

    ASSERT_NE (added, nullptr);
    EXPECT_EQ (std::count (gone.begin(), gone.end(), comp), 1);
    EXPECT_EQ (std::count (gone.begin(), gone.end(), added), 1) << "the plug-in added meanwhile left with the rest";
    EXPECT_TRUE (chains->findEntry (vocals())->rows.empty());
}

// A save takes a plug-in off the track; its copy leaves with its window, which runs its code and
// may run a message loop of its own. A replacement the user takes away or chooses meanwhile on a
// device the save kept stays as the user left it.
TEST_F (TrackChainsLoadTest, AReplacementTakenAwayOrChosenWhileACopyASaveTookOffLeavesStays)
{
    for (const bool takenAway : {true, false})
    {
        SCOPED_TRACE (takenAway ? "taken away" : "chosen");
        chains.reset();
        gone.clear();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();

        // Live's devices that play as own effects.
        auto eq = liveDevice ("Eq8");
        eq.ownSettings = settingsToJson (*standInForWord ("eq"));
        auto comp = liveDevice ("Compressor2");
        comp.ownSettings = settingsToJson (*standInForWord ("compressor"));
        readsAs ({gainDevice (0.1f, "Lead Gain"), eq, comp});
        make();
        chains->setKeptTracks ({vocals()});
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        juce::String message;
        ASSERT_TRUE (chains->replaceDevice (vocals(), 1, gainClassOf (index), message)) << message;
        const auto replacement = entry->rows[1].slot;
        const auto ownEq = entry->rows[1].ownEffect;
        ASSERT_NE (replacement, nullptr);
        ASSERT_NE (ownEq, nullptr);

        std::shared_ptr<MonitorSlot> chosen;
        bool leaving = true;
        chains->onCopiesGone = [this, &leaving, &chosen, takenAway] (const auto& copies)
        {
            gone.insert (gone.end(), copies.begin(), copies.end());

            if (!std::exchange (leaving, false))
                return;

            juce::String chosenWords;

            if (takenAway)
            {
                chains->removeReplacement (vocals(), 1);
                return;
            }

            EXPECT_TRUE (chains->replaceDevice (vocals(), 2, gainClassOf (index), chosenWords)) << chosenWords;
            chosen = chains->findEntry (vocals())->rows[2].slot;
        };

        saveAgain ({eq, comp});
        ASSERT_TRUE (test::runMessageLoopUntil ([this] { return chains->currentJob() == nullptr; }, 30000));
        ASSERT_FALSE (leaving) << "the save's copy left";

        entry = chains->findEntry (vocals());
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 2u);

        if (takenAway)
        {
            EXPECT_TRUE (entry->rows[0].standInName.isEmpty());
            EXPECT_EQ (entry->rows[0].slot, ownEq) << "Eq8's own effect plays again";
            EXPECT_EQ (std::count (gone.begin(), gone.end(), replacement), 1) << "the replacement left once";
        }
        else
        {
            EXPECT_EQ (entry->rows[0].slot, replacement);
            ASSERT_NE (chosen, nullptr);
            EXPECT_EQ (entry->rows[1].standInName, "Halverin Test Gain");
            EXPECT_EQ (entry->rows[1].slot, chosen) << "the replacement chosen meanwhile plays";
            EXPECT_EQ (std::count (gone.begin(), gone.end(), chosen), 0);
        }
    }
}

// A device with no copy of its own is made anew at each load. The user puts a plug-in in its
// place while the load's end opens a kept plug-in (whose code may run a message loop of its
// own): the plug-in stays in its place.
TEST_F (TrackChainsLoadTest, APlugInPutInADevicesPlaceWhileAKeptOneOpensStaysThere)
{
    readsAs ({liveDevice ("Utility")});
    const auto gainKey = classIdToHex (gainClassOf (index).classId);
    {
        auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
        putStandIn (table, project, trackChainKey (*readChain) + "|+added#1",
                    {"Vocals / added", "Halverin Test Gain", gainKey, test::gainBundle().getFullPathName(), {}});
    }

    auto meanwhile = std::make_shared<std::function<void()>>();
    setup.loadOptions = [this, run = meanwhile, plain = setup.loadOptions]
    {
        const auto* job = chains != nullptr ? chains->currentJob() : nullptr;

        if (job != nullptr && job->nextDevice >= job->chain.devices.size())
            if (auto call = std::exchange (*run, nullptr))
                call();

        return plain();
    };
    make();
    chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
    chains->setKeptTracks ({vocals()});
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    ASSERT_EQ (entry->rows[0].slot, nullptr) << "Utility has no copy of its own";

    std::shared_ptr<MonitorSlot> chosen;
    *meanwhile = [this, &chosen]
    {
        juce::String message;
        EXPECT_TRUE (chains->replaceDevice (vocals(), 0, gainClassOf (index), message)) << message;
        chosen = chains->findEntry (vocals())->rows[0].slot;
    };

    const auto before = chainsReady.size();
    chains->retryPlugin (gainKey);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    ASSERT_EQ (*meanwhile, nullptr) << "the kept plug-in opened on Retry";
    ASSERT_NE (chosen, nullptr);

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_EQ (entry->rows[0].standInName, "Halverin Test Gain");
    EXPECT_EQ (entry->rows[0].slot, chosen) << "the plug-in put in Utility's place plays there";
    EXPECT_EQ (std::count (gone.begin(), gone.end(), chosen), 0);
}

// The plug-in kept in the place of a device with no copy of its own was left out by the crash
// guard; on Retry it opens at the load's end, and its code may run a message loop of its own in
// which the user chooses another plug-in for that place, or takes the kept one away. That stands.
TEST_F (TrackChainsLoadTest, APlaceChosenAgainWhileItsKeptPlugInOpensOnRetryKeepsTheChoice)
{
    const auto plain = setup.loadOptions;
    const auto gainKey = classIdToHex (gainClassOf (index).classId);

    for (const bool takenAway : {false, true})
    {
        SCOPED_TRACE (takenAway ? "taken away" : "another chosen");
        chains.reset();
        gone.clear();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();
        readsAs ({liveDevice ("Utility")});
        const auto key = chainRowKey (*readChain, 0);
        {
            auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
            putStandIn (table, project, key,
                        {"Vocals / Utility", "Halverin Test Gain", gainKey, test::gainBundle().getFullPathName(), {}});
        }

        auto meanwhile = std::make_shared<std::function<void()>>();
        setup.loadOptions = [this, run = meanwhile, plain]
        {
            const auto* job = chains != nullptr ? chains->currentJob() : nullptr;

            if (job != nullptr && job->nextDevice >= job->chain.devices.size())
                if (auto call = std::exchange (*run, nullptr))
                    call();

            return plain();
        };
        make();
        chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
        chains->setKeptTracks ({vocals()});
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 1u);
        ASSERT_TRUE (entry->rows[0].leftOut);
        ASSERT_EQ (entry->rows[0].standInName, "Halverin Test Gain");

        std::shared_ptr<MonitorSlot> chosen;
        *meanwhile = [this, takenAway, &chosen]
        {
            if (takenAway)
            {
                chains->removeReplacement (vocals(), 0);
                return;
            }

            juce::String message;
            EXPECT_TRUE (chains->replaceDevice (vocals(), 0, gainClassOf (index), message)) << message;
            chosen = chains->findEntry (vocals())->rows[0].slot;
        };

        const auto before = chainsReady.size();
        chains->retryPlugin (gainKey);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
        ASSERT_EQ (*meanwhile, nullptr) << "the kept plug-in opened on Retry";

        entry = chains->findEntry (vocals());
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows.size(), 1u);
        const auto& row = entry->rows[0];
        const auto stored =
            findStandIn (loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName), project, key);

        if (takenAway)
        {
            EXPECT_TRUE (row.standInName.isEmpty()) << "the plug-in taken away came back";
            EXPECT_EQ (row.slot, nullptr);
            EXPECT_FALSE (stored.has_value());
        }
        else
        {
            ASSERT_NE (chosen, nullptr);
            EXPECT_EQ (row.standInName, "Halverin Test Gain");
            EXPECT_EQ (row.slot, chosen) << "the plug-in chosen meanwhile plays in Utility's place";
            EXPECT_EQ (std::count (gone.begin(), gone.end(), chosen), 0);
            EXPECT_TRUE (stored.has_value());
        }

        chains.reset();
    }
}

// The track is read again without Eq8 while a kept plug-in opens on Retry, and in that plug-in's
// message loop the user puts a plug-in in Eq8's place on the rows still playing. Eq8 has no row
// any more: the plug-in leaves the engine with the rows it was put on.
TEST_F (TrackChainsLoadTest, APlugInPutInThePlaceOfADeviceTheReadDroppedLeavesWithItsRows)
{
    auto eq = liveDevice ("Eq8");
    eq.ownSettings = settingsToJson (*standInForWord ("eq"));
    auto comp = liveDevice ("Compressor2");
    comp.ownSettings = settingsToJson (*standInForWord ("compressor"));
    readsAs ({eq, comp});
    const auto gainKey = classIdToHex (gainClassOf (index).classId);
    {
        auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
        putStandIn (table, project, trackChainKey (*readChain) + "|+added#1",
                    {"Vocals / added", "Halverin Test Gain", gainKey, test::gainBundle().getFullPathName(), {}});
    }

    auto meanwhile = std::make_shared<std::function<void()>>();
    setup.loadOptions = [this, run = meanwhile, plain = setup.loadOptions]
    {
        const auto* job = chains != nullptr ? chains->currentJob() : nullptr;

        if (job != nullptr && job->nextDevice >= job->chain.devices.size())
            if (auto call = std::exchange (*run, nullptr))
                call();

        return plain();
    };
    make();
    chains->crashGuard().leaveOut (gainKey, "It crashed HALVERIN.");
    chains->setKeptTracks ({vocals()});
    ASSERT_NE (loadVocals(), nullptr);

    std::shared_ptr<MonitorSlot> chosen;
    *meanwhile = [this, &chosen]
    {
        juce::String message;
        EXPECT_TRUE (chains->replaceDevice (vocals(), 0, gainClassOf (index), message)) << message;
        chosen = chains->findEntry (vocals())->rows[0].slot;
    };

    readsAs ({comp});
    const auto before = chainsReady.size();
    chains->retryPlugin (gainKey);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    ASSERT_NE (chosen, nullptr);

    const auto* entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_EQ (entry->rows[0].deviceName, "Compressor2");
    EXPECT_EQ (std::count (gone.begin(), gone.end(), chosen), 1) << "it left the engine once";
}

namespace
{
// A copy that, given a state, runs what the test gives it first, once.
class StateGivenInstance final : public test::StateInstance
{
public:
    std::shared_ptr<std::function<void()>> whileGiven = std::make_shared<std::function<void()>>();

    void setStateInformation (const void* data, int size) override
    {
        StateInstance::setStateInformation (data, size);

        if (auto call = std::exchange (*whileGiven, nullptr))
            call();
    }
};
} // namespace

// A track plays a preset saved at a wet share, and the preset is saved again without one. While
// the playing copy takes the new settings, its code runs a message loop of its own in which the
// preset is stored from this very track: the copy still goes back to fully wet.
TEST_F (TrackChainsLoadTest, ACopyTakingAPresetsNewSaveWhileThePresetIsStoredFromItsTrackGoesFullyWet)
{
    auto saves = std::make_shared<int> (0);
    setup.pauseBeforeLoadMs = 0;
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) {
        return ChainOrigin{ChainOrigin::chosen, "clean-vocal", "Clean vocal"};
    };
    setup.presetChain = [saves] (const juce::String& stem) -> std::optional<TrackChain>
    {
        if (stem != "clean-vocal")
            return std::nullopt;

        ChainDevice squash;
        squash.kind = kindVst3;
        squash.name = "Squash";
        squash.hasStates = true;
        const auto words = "save " + juce::String (*saves);
        squash.processorState.append (words.toRawUTF8(), words.getNumBytesAsUTF8());

        if (*saves == 0)
            squash.wetShare = 0.5;

        TrackChain chain;
        chain.name = "Clean vocal";
        chain.devices = {squash};
        return chain;
    };
    auto whileGiven = std::make_shared<std::shared_ptr<std::function<void()>>>();
    setup.replacementLoader = [whileGiven] (const ChainDevice& device, const LoadOptions&)
    {
        auto instance = std::make_unique<StateGivenInstance>();
        *whileGiven = instance->whileGiven;
        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        loaded.processor = std::move (instance);
        return loaded;
    };
    make();

    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    const auto copy = entry->rows[0].slot;
    ASSERT_NE (copy, nullptr);
    ASSERT_FLOAT_EQ (copy->getWet(), 0.5f);
    ASSERT_NE (*whileGiven, nullptr);

    bool ran = false;
    **whileGiven = [this, &ran]
    {
        ran = true;
        chains->presetSaved ("clean-vocal", chains->entryFor (vocals()));
    };
    ++*saves;
    const auto before = chainsReady.size();
    chains->presetSaved ("clean-vocal", nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    ASSERT_TRUE (ran);

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    ASSERT_EQ (entry->rows[0].slot, copy) << "the copy plays on";
    EXPECT_FLOAT_EQ (copy->getWet(), 1.0f);
}

// A copy edited here comes back with its edit as its track loads again, and while it takes the
// edit its code runs a message loop of its own in which the user plays another plug-in in its
// place: that plug-in plays, and nothing is marked on the copy's gone watch.
TEST_F (TrackChainsLoadTest, AnEditedCopyReplacedWhileItTakesItsEditBackLeavesTheReplacementPlaying)
{
    auto armedAgain = std::make_shared<bool> (false);
    auto replaced = std::make_shared<bool> (false);
    setup.pauseBeforeLoadMs = 0;
    setup.replacementLoader = [this, armedAgain, replaced] (const ChainDevice& device, const LoadOptions&)
    {
        auto instance = std::make_unique<StateGivenInstance>();
        instance->saved.replaceAll ("edited", 6);

        if (*armedAgain)
            *instance->whileGiven = [this, replaced]
            {
                juce::String message;
                *replaced = chains->replaceDevice (vocals(), 0, gainClassOf (index), message);
                EXPECT_TRUE (*replaced) << message;
            };

        LoadedPlugin loaded;
        loaded.outcome = LoadedPlugin::loadedAndVerified;
        loaded.pluginName = device.name;
        loaded.processor = std::move (instance);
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
    ASSERT_EQ (chains->closeUnarmedCopies(), 1);

    // Armed again, the new copy is given the edit back.
    *armedAgain = true;
    entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_TRUE (*replaced);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].standInName, "Halverin Test Gain");
}

// While a chosen plug-in opens, its code runs a message loop of its own in which the user chooses
// again for the same place, or takes away what plays there. That later choice stands: the plug-in
// chosen first goes unheard, nothing it names is kept, and there is nothing to tell.
TEST_F (TrackChainsLoadTest, AChoiceMadeForThePlaceWhileAnEarlierChosenPlugInOpensStands)
{
    struct Case
    {
        bool forReturn;
        bool takeAway; // the plug-in playing there is taken away, in place of a second choice
    };

    const Case cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    const auto plainOptions = setup.loadOptions;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.forReturn ? "a Return's stand-in, " : "a device's replacement, ") +
                      (c.takeAway ? "taken away meanwhile" : "chosen again meanwhile"));
        chains.reset();
        gone.clear();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();
        home.dataFolder().getChildFile (StandInTable::returnStandInsFileName).deleteFile();

        const WhileOpening whileOpening;
        setup.loadOptions = plainOptions;
        whileOpening.wrap (setup);
        readsAs ({liveDevice ("Eq8")});
        make();

        auto track = vocals();
        track.isReturn = c.forReturn;
        chains->ensureEntry (track, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, track]
            {
                const auto* e = chains->findEntry (track);
                return e != nullptr && e->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));

        const auto gain = gainClassOf (index);
        const auto choose = [this, track, gain, forReturn = c.forReturn]
        {
            juce::String message;
            const bool done = forReturn ? chains->putReturnStandIn (track, gain, message)
                                        : chains->replaceDevice (track, 0, gain, message);
            EXPECT_TRUE (done) << message;
        };
        const auto playing = [this, track, forReturn = c.forReturn]() -> std::shared_ptr<MonitorSlot>
        {
            const auto* e = chains->findEntry (track);

            if (e == nullptr)
                return nullptr;

            if (forReturn)
                return e->returnStandIn.has_value() ? e->returnStandIn->slot : nullptr;

            return e->rows.empty() || e->rows[0].standInName.isEmpty() ? nullptr : e->rows[0].slot;
        };

        if (c.takeAway)
            choose();

        auto later = std::make_shared<std::shared_ptr<MonitorSlot>>();
        *whileOpening.run = [this, track, c, choose, playing, later]
        {
            if (!c.takeAway)
                choose();
            else if (c.forReturn)
                chains->removeReturnStandIn (track);
            else
                chains->removeReplacement (track, 0);

            *later = playing();
        };

        juce::String message;
        const bool done = c.forReturn ? chains->putReturnStandIn (track, gain, message)
                                      : chains->replaceDevice (track, 0, gain, message);
        ASSERT_EQ (*whileOpening.run, nullptr) << "the plug-in was opened";
        EXPECT_FALSE (done);
        EXPECT_TRUE (message.isEmpty()) << message;

        EXPECT_EQ (playing(), *later) << "what was chosen last plays";

        if (*later != nullptr)
        {
            EXPECT_EQ (std::count (gone.begin(), gone.end(), *later), 0) << "the later choice's copy stays";
        }

        const auto* entry = chains->findEntry (track);
        ASSERT_NE (entry, nullptr);
        const auto key = c.forReturn ? trackChainKey (entry->chain) : chainRowKey (entry->chain, 0);
        const auto table = loadStandInFile (home.dataFolder(), c.forReturn ? StandInTable::returnStandInsFileName
                                                                           : StandInTable::deviceStandInsFileName);
        EXPECT_EQ (findStandIn (table, project, key).has_value(), !c.takeAway);
    }
}

// A copy whose knob was turned here plays the DAW's values again once a newer save's settings
// reach it on a reload: the row no longer says it was changed here. A save that leaves that
// plug-in as it was, or settings the copy refuses, leave the edit standing.
TEST_F (TrackChainsLoadTest, AnEditedCopyThatTakesANewerSaveHasTheDawsValuesAgain)
{
    struct Case
    {
        const char* name;
        float savedGain;
        bool refuses;
        float plays;
        bool edited;
    };

    const Case cases[] = {
        {"saved with other settings for it", 0.25f, false, 0.25f, false},
        {"saved with that plug-in as it was", 0.5f, false, 0.8f, true},
        {"saved with other settings it refuses", 0.25f, true, 0.8f, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto refusing = std::make_shared<bool> (false);
        setup.replacementStateGiver = [refusing] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
        { return !*refusing && giveDeviceState (plugin, device); };
        readsAs ({gainDevice (0.5f), liveDevice ("Utility")});
        make();
        const auto* entry = loadVocals();
        ASSERT_NE (entry, nullptr);
        const auto copy = entry->rows[0].slot;
        ASSERT_NE (copy, nullptr);
        auto* watch = chains->copyEditWatchOf (copy.get());
        ASSERT_NE (watch, nullptr);
        copy->getProcessor().getParameters()[0]->setValue (0.8f);
        watch->markEdited();

        *refusing = c.refuses;
        saveAgain ({gainDevice (c.savedGain), liveDevice ("Utility"), liveDevice ("Saturator")});
        entry = chains->findEntry (vocals());
        ASSERT_NE (entry, nullptr);
        ASSERT_EQ (entry->rows[0].slot, copy) << "the reload keeps the copy";
        EXPECT_NEAR (test::gainOf (copy), c.plays, 1e-4f);
        EXPECT_EQ (chains->wasCopyEdited (copy), c.edited);
    }
}

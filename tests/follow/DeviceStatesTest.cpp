/*
 * Drives the follower as a DAW's link would and checks what reaches the rows of a track's chain.
 * Device lists switch rows on and off, while stock devices are asked for their settings page by
 * page until an own effect can play them; later knob changes go to that effect. Time moves only
 * through the rig's ticks, so waits and repeated asks are exact. Many tests swap in a callback
 * that changes the chains, the asks or the DAW in the middle of a call, and check that the outer
 * call then drops what is no longer valid.
 */
#include "tests/follow/DeviceStatesRig.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <utility>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

// The two booleans that end each takeDeviceStates call decide what a row absent from the list
// means. With the first set it is switched off, with the second set it is marked missing, and with
// neither it is left as it was.
TEST_F (DeviceSwitches, ReportedDevicesMatchRowsByNameAndPlaceAndMissingOnesByTheListsKind)
{
    std::vector<ChainRow> rows;
    rows.push_back (gainCopy());
    rows.push_back (gainCopy());
    put (track(), {slotted (plugInDevice(), 0), slotted (plugInDevice(), 1)}, std::move (rows));

    // Both devices have one name, so their order decides: the first told state goes to row 0 and
    // the second, with its share of 0.5, to row 1.
    follower->takeDeviceStates (
        {}, 1, false, {told ("Halverin Test Gain", false), told ("Halverin Test Gain", true, 0.5)}, false, false);
    const auto* entry = chains->entryFor (track());
    EXPECT_EQ (entry->rows[0].dawDeviceOn, false);
    EXPECT_TRUE (entry->rows[0].slot->isOff());
    EXPECT_EQ (entry->rows[1].dawDeviceOn, true);
    // 0.5 has an exact float value, so an exact comparison holds here.
    EXPECT_EQ (entry->rows[1].slot->getWet(), 0.5f);

    // A complete list without the second: switched off, not missing.
    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", true)}, true, false);
    EXPECT_EQ (entry->rows[0].dawDeviceOn, true);
    EXPECT_EQ (entry->rows[1].dawDeviceOn, false);
    EXPECT_EQ (entry->rows[1].dawMissing, false);

    // A presence-only list without the second: missing, its switch left as it was.
    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", true)}, false, true);
    EXPECT_EQ (entry->rows[1].dawMissing, true);
    EXPECT_EQ (entry->rows[1].dawDeviceOn, false);

    // A list that is neither leaves a row it lacks alone.
    follower->takeDeviceStates ({}, 1, false, {}, false, false);
    // An empty list says nothing about row 0 here, which keeps the "on" of the list before.
    EXPECT_EQ (entry->rows[0].dawDeviceOn, true);
}

// Both entries answer to the same track and differ only in the project file, so one list has to
// reach both. Closing an entry during the walk must neither end the walk nor leave it on a removed
// entry.
TEST_F (DeviceSwitches, AnEntryClosedWhileARowSwitchesLeavesTheTracksOtherEntriesTakingTheList)
{
    // The track's chain from an earlier save of another project file, and from this one.
    auto earlier = track();
    earlier.projectFile = project.getSiblingFile ("Song earlier.als");
    putGain (earlier);
    putGain (track());
    ASSERT_EQ (chains->getEntries().size(), 2u);

    // A switch tells the chains' change, whose work may run a plug-in's code and its message
    // loop, where a posted call closes the entry being switched.
    bool closed = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();

        // The flag is set before closeTrack runs, so a change told by the closing itself can't
        // close again.
        if (!std::exchange (closed, true))
            chains->closeTrack (earlier);
    };

    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", false)}, false, false);
    // The callback holds references to this test's locals, so it is taken off before they go.
    chains->onChanged = nullptr;

    ASSERT_TRUE (closed);
    ASSERT_EQ (chains->entryFor (earlier), nullptr);
    const auto* entry = chains->entryFor (track());
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->rows[0].dawDeviceOn, false);
    EXPECT_TRUE (entry->rows[0].slot->isOff());
}

// putStandIn replaces the copy that plays but keeps the first one in savedSlot. The told switch
// has to find such a row by its device's name all the same.
TEST_F (DeviceSwitches, ARowReplacedByHandWhileItsFirstCopyIsKeptStillTakesTheDevicesSwitch)
{
    auto row = gainCopy();
    row.putStandIn (gainCopy(), "Halverin Test Gain", "stand-in|key");
    ASSERT_NE (row.savedSlot, nullptr);
    std::vector<ChainRow> rows;
    rows.push_back (std::move (row));
    put (track(), {slotted (plugInDevice(), 0)}, std::move (rows));

    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", false)}, false, false);
    EXPECT_EQ (chains->entryFor (track())->rows[0].dawDeviceOn, false);
}

// A list for a track without a chain is kept under the track's id and index. Loading the chain
// alone applies nothing; chainsChanged does, and it is called by hand because this fixture doesn't
// wire the chains to the follower.
TEST_F (DeviceSwitches, ListsToldBeforeARowLoadsReachItOnTheNextChainChange)
{
    follower->takeDeviceStates ("4", 2, false, {told ("Halverin Test Gain", false)}, false, false);
    ASSERT_EQ (follower->keptDeviceLists().size(), 1u);

    putGain (track ("Bass", 2, "4"));
    EXPECT_FALSE (chains->entryFor (track ("Bass", 2, "4"))->rows[0].dawDeviceOn.has_value());
    follower->chainsChanged();
    EXPECT_EQ (chains->entryFor (track ("Bass", 2, "4"))->rows[0].dawDeviceOn, false);

    // Forgetting drops the kept lists, so a chain loaded afterwards has none to take.
    follower->forgetDeviceStates();
    EXPECT_TRUE (follower->keptDeviceLists().empty());
}

// Even a complete list that lacks the device leaves this row alone, though it would switch off a
// row that plays a plug-in copy. The absence only shows in dawOffByName, and only once the strip
// has been told to play dry.
TEST_F (DeviceSwitches, AStockRowWithoutASlotIsOnlySwitchedByTheCubaseStripAnswer)
{
    follower->setFileDawAsking (true);
    std::vector<ChainRow> rows;
    rows.push_back (mappedRow ("CubaseDevice", "Compressor"));
    put (track ("Vocals", 1, "5"), {dawDevice ("CubaseDevice", "Compressor")}, std::move (rows));
    const auto* entry = chains->entryFor (track ("Vocals", 1, "5"));

    // The list is complete and empty, the strongest hint of absence there is, and still sets
    // neither field.
    follower->takeDeviceStates ("5", 1, false, {}, true, false);
    EXPECT_FALSE (entry->rows[0].dawDeviceOn.has_value());
    EXPECT_FALSE (entry->rows[0].dawOffByName);

    follower->setCubaseStripDry ("5", 1, true);
    EXPECT_EQ (entry->rows[0].dawOffByName, true);

    // Reported by name, it follows its switch.
    follower->takeDeviceStates ("5", 1, false, {told ("Compressor", false)}, true, false);
    EXPECT_EQ (entry->rows[0].dawDeviceOn, false);
}

// The first switch of the earlier list brings in a later one that turns both rows on. When the
// outer call goes on to row 1 it still holds "off" for it, and has to notice that its list was
// replaced.
TEST_F (DeviceSwitches, ALaterListToldWhileARowSwitchesIsNotUndoneByTheRestOfTheEarlierOne)
{
    // A row's switch tells the chains' change, whose work may run a plug-in's code and its
    // message loop, where the DAW's next report comes in.
    std::vector<ChainRow> rows;
    rows.push_back (gainCopy());
    rows.push_back (gainCopy());
    put (track(), {slotted (plugInDevice(), 0), slotted (plugInDevice(), 1)}, std::move (rows));
    const auto bothOn =
        std::vector<DawDeviceState>{told ("Halverin Test Gain", true), told ("Halverin Test Gain", true)};

    std::function<void()> next = [&] { follower->takeDeviceStates ({}, 1, false, bothOn, false, false); };
    chains->onChanged = [&]
    {
        // Emptying next before the call keeps the changes that the inner list causes from telling
        // it again.
        if (auto call = std::exchange (next, {}))
            call();
    };
    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", false), told ("Halverin Test Gain", false)},
                                false, false);
    chains->onChanged = nullptr;

    // An emptied next proves that the later list really came in; without this the checks below
    // could pass untested.
    ASSERT_TRUE (next == nullptr);
    const auto* entry = chains->entryFor (track());
    EXPECT_EQ (entry->rows[0].dawDeviceOn, true);
    EXPECT_EQ (entry->rows[1].dawDeviceOn, true) << "the earlier list's rest came after the later list";
    // The later list replaced the earlier one of the same track instead of standing beside it.
    ASSERT_EQ (follower->keptDeviceLists().size(), 1u);
    EXPECT_TRUE (follower->keptDeviceLists()[0].devices[1].on);
}

// A told device sets two things on its row, first the switch and then the wet share. The later
// list arrives between them, so the 0.3 of the outer call has to be dropped and the 0.8 stays.
TEST_F (DeviceSwitches, AWetShareOfAnEarlierListIsNotSetAfterALaterListToldWhileItsRowSwitched)
{
    putGain (track());
    std::function<void()> next = [&]
    { follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", true, 0.8)}, false, false); };
    chains->onChanged = [&]
    {
        if (auto call = std::exchange (next, {}))
            call();
    };
    follower->takeDeviceStates ({}, 1, false, {told ("Halverin Test Gain", false, 0.3)}, false, false);
    chains->onChanged = nullptr;

    ASSERT_TRUE (next == nullptr);
    const auto& row = chains->entryFor (track())->rows[0];
    EXPECT_EQ (row.dawDeviceOn, true);
    // 0.8 has no exact float value, hence the small tolerance.
    EXPECT_NEAR (row.slot->getWet(), 0.8f, 1.0e-6f) << "the earlier list's share came after the later list";
}

// chainsChanged goes over the kept lists of several tracks. Applying the one for track 4 makes
// track 5 be told "off", so a copy of its list taken when the walk began would wrongly turn it on
// again.
TEST_F (DeviceSwitches, AChainChangeReappliesNoKeptListThatWasToldAnewMeanwhile)
{
    // The first track's list came before its chain loaded; the second's stands.
    follower->takeDeviceStates ("4", 1, false, {told ("Halverin Test Gain", false)}, false, false);
    putGain (track ("Vocals", 1, "4"));
    putGain (track ("Bass", 2, "5"));
    follower->takeDeviceStates ("5", 2, false, {told ("Halverin Test Gain", true)}, false, false);

    // Reapplying the first list switches its row, whose code tells the second track anew.
    std::function<void()> next = [&]
    { follower->takeDeviceStates ("5", 2, false, {told ("Halverin Test Gain", false)}, false, false); };
    chains->onChanged = [&]
    {
        if (auto call = std::exchange (next, {}))
            call();
    };
    // The first kept list was never applied, since its chain loaded after it, so this call really
    // switches a row and fires the callback.
    follower->chainsChanged();
    chains->onChanged = nullptr;

    ASSERT_TRUE (next == nullptr);
    EXPECT_EQ (chains->entryFor (track ("Vocals", 1, "4"))->rows[0].dawDeviceOn, false);
    EXPECT_EQ (chains->entryFor (track ("Bass", 2, "5"))->rows[0].dawDeviceOn, false)
        << "the copy taken before the change switched the row back";
}

// The answer is kept for an id and an index together, so index 2 of the same id knows nothing.
// Three calls, dry, dry and not dry, leave two lines, as the second repeats the first.
TEST_F (CubaseStrip, TheSameAnswerAgainWritesNoLineAndReappliesNothing)
{
    EXPECT_EQ (follower->cubaseStripDry ("5", 1), std::nullopt);
    follower->setCubaseStripDry ("5", 1, true);
    follower->setCubaseStripDry ("5", 1, true);
    EXPECT_EQ (follower->cubaseStripDry ("5", 1), true);
    EXPECT_EQ (follower->cubaseStripDry ("5", 2), std::nullopt);
    follower->setCubaseStripDry ("5", 1, false);

    EXPECT_EQ (log.starting ("HALVERIN: Cubase's channel strip of 5").joinIntoString ("\n"),
               "HALVERIN: Cubase's channel strip of 5: plays dry until the project is sure\n"
               "HALVERIN: Cubase's channel strip of 5: plays as the project has it");

    follower->forgetDeviceStates();
    EXPECT_EQ (follower->cubaseStripDry ("5", 1), std::nullopt);
}

// Both limits belong to the range: 20 and 999 are kept, while 19.99 and 1000 become 0. NaN,
// negative and infinite tempos become 0 as well, so a delay is never computed from them.
TEST_F (ToldTempo, TemposOutside20To999CountAsNoneAndAnEqualOneChangesNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> cases[] = {
        {120.0, 120.0}, {19.99, 0.0}, {20.0, 20.0},  {999.0, 999.0},
        {1000.0, 0.0},  {nan, 0.0},   {-120.0, 0.0}, {std::numeric_limits<double>::infinity(), 0.0}};

    // Each setTempo has to overwrite the value before it, also with 0, or a rejected tempo would
    // leave the last good one standing.
    for (const auto& [given, kept] : cases)
    {
        follower->setTempo (given);
        EXPECT_EQ (follower->tempo(), kept) << given;
    }

    // A Bitwig delay reads the project's tempo: told twice, it is translated again once.
    follower->takeDeviceStates ({}, 1, false, {told ("Delay+", true, {}, "BitwigDevice")}, false, false);
    std::vector<ChainRow> rows;
    const auto* mapping = findDawDeviceMapping ("BitwigDevice", "Delay+");
    if (mapping == nullptr)
        GTEST_SKIP() << "no Bitwig Delay+ row";
    rows.push_back (mappedRow ("BitwigDevice", "Delay+"));
    put (track(), {dawDevice ("BitwigDevice", "Delay+")}, std::move (rows));
    follower->chainsChanged();

    // Counted only from here, so changes made while the row was set up don't matter. The last case
    // left the tempo at 0: the first 90 is a change, the second is not.
    int retranslated = 0;
    follower->ownEffectChanged = [&retranslated] (const OwnEffectProcessor&) { ++retranslated; };
    follower->setTempo (90.0);
    follower->setTempo (90.0);
    EXPECT_EQ (retranslated, 1);
}

// The session's answer to a retranslated effect may read a track again with another chain: the
// walk goes on over what the chains hold then.
TEST_F (ToldTempo, AnEffectRetranslatedForTheTempoWhoseChangeReadsItsTrackAgainLeavesTheRestToTheNewChain)
{
    if (findDawDeviceMapping ("BitwigDevice", "Delay+") == nullptr)
        GTEST_SKIP() << "no Bitwig Delay+ row";

    follower->takeDeviceStates ({}, 1, false,
                                {told ("Delay+", true, {}, "BitwigDevice"), told ("Delay+", true, {}, "BitwigDevice")},
                                false, false);
    std::vector<ChainRow> rows;
    rows.push_back (mappedRow ("BitwigDevice", "Delay+"));
    rows.push_back (mappedRow ("BitwigDevice", "Delay+"));
    put (track(), {dawDevice ("BitwigDevice", "Delay+"), dawDevice ("BitwigDevice", "Delay+")}, std::move (rows));
    follower->chainsChanged();

    int retranslated = 0;
    follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
    {
        // Only the first change replaces the chain, and any further one would still be counted and
        // fail the test.
        if (++retranslated == 1)
            put (track(), {plugInDevice()}, std::vector<ChainRow> (1));
    };
    follower->setTempo (90.0);

    EXPECT_EQ (retranslated, 1) << "the second delay went with the chain it was read from";
    ASSERT_NE (chains->entryFor (track()), nullptr);
    EXPECT_EQ (chains->entryFor (track())->chain.devices.size(), 1u);
}

// Follows one device through its whole life: asked, told in two pages, loaded, then changed by a
// knob. An answer carries where its page began and where the next one begins. 0 and 40 lead to an
// ask from 40, while 40 and 40 mean that nothing follows.
TEST_F (StockDevice, AScriptDawsDeviceIsAskedPageByPageThenPlaysAndFollowsItsKnobs)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    // askInto puts an asker in place that collects the asks in the rig's list; the answers are
    // given by hand below.
    askInto();

    ASSERT_EQ (asks.size(), 1u);
    EXPECT_EQ (asks[0].device, "Fruity Compressor");
    EXPECT_FALSE (asks[0].native);
    EXPECT_TRUE (follower->waitsForDaw (*chains->entryFor (track())));
    EXPECT_TRUE (chains->entryFor (track())->rows[0].waitingForSettings);

    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 40, {byText ("Threshold", -12, -60, 0, "-12.0 dB")}));
    ASSERT_EQ (asks.size(), 2u);
    EXPECT_EQ (asks[1].from, 40);
    EXPECT_EQ (chains->entryFor (track())->rows[0].ownEffect, nullptr) << "only once the last page came";

    follower->takeParamAnswer (answerOf (track(), "Fruity Compressor", 40, 40, {byText ("Ratio", 4, 1, 20, "4.0:1")}));
    // The line counts 2 settings, one from each page, so the values of the first page were kept
    // until the last one came.
    const auto* entry = chains->entryFor (track());
    ASSERT_NE (entry->rows[0].ownEffect, nullptr);
    EXPECT_FALSE (entry->rows[0].waitingForSettings);
    EXPECT_FALSE (follower->waitsForDaw (*entry));
    EXPECT_EQ (log.starting ("TOLVEN: FL Studio's Fruity Compressor plays as TOLVEN's own effect, with 2 settings told")
                   .size(),
               1)
        << log.lines.joinIntoString ("\n");

    // It plays now: a told knob reaches its own effect.
    int changedEffects = 0;
    follower->ownEffectChanged = [&changedEffects] (const OwnEffectProcessor&) { ++changedEffects; };
    follower->takeParamChanges (
        {changeOf (track(), "Fruity Compressor", {byText ("Threshold", -30, -60, 0, "-30.0 dB")})});
    EXPECT_EQ (changedEffects, 1);
    EXPECT_EQ (log.starting ("FL Studio: followed 1 value on Fruity Compressor (Threshold=-30.0 dB)").size(), 1);

    // The settings the DAW's values give are those that play.
    const auto* processor = dynamic_cast<OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    ASSERT_NE (processor, nullptr);
    // The settings worked out from the told values must equal those of the processor. Place 1 has
    // no row, so it gives no settings rather than failing.
    const auto daw = follower->dawSettingsOf (track(), 0);
    ASSERT_TRUE (daw.has_value());
    EXPECT_EQ (settingsToJson (*daw), settingsToJson (processor->currentSettings()));
    EXPECT_EQ (follower->dawSettingsOf (track(), 1), std::nullopt);
}

// Each refusal is followed by 1500 ms of ticks, enough for the next ask: one ask before the first
// refusal, two before the second, up to four. After the fourth the row stops waiting and tells the
// user what to do.
TEST_F (StockDevice, FourRefusalsGiveTheRowItsWordsAndTwoBitwigDevicesOfOneNameTakeTheirPlaces)
{
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ ((int)asks.size(), i + 1);
        auto answer = answerOf (track(), "Fruity Compressor", 0, 0, {}, false);
        // The error word picks the advice: "not_selected" ends in words that ask the user to
        // select the track.
        answer.error = "not_selected";
        follower->takeParamAnswer (answer);
        tickFor (1500);
    }

    // Long after the fourth refusal no fifth ask has gone out, and the line about giving up was
    // written once.
    tickFor (10000);
    EXPECT_EQ (asks.size(), 4u);
    EXPECT_EQ (log.starting ("TOLVEN: FL Studio's Fruity Compressor on Vocals: asked 4 times").joinIntoString ("\n"),
               "TOLVEN: FL Studio's Fruity Compressor on Vocals: asked 4 times, not_selected; the row says so");
    EXPECT_EQ (chains->entryFor (track())->rows[0].askNote,
               "FL Studio tells the settings of Fruity Compressor only while Vocals is selected there, so HALVERIN "
               "doesn't play it. Select Vocals in FL Studio, and HALVERIN asks again.");

    // Bitwig: the reported list names both "EQ+" devices; the rows take them in order.
    asks.clear();
    put (track ("Keys", 3), {dawDevice ("BitwigDevice", "EQ+"), dawDevice ("BitwigDevice", "EQ+")},
         std::vector<ChainRow> (2));
    // "Tool" stands between the two EQ+ devices in the list but has no row in the chain, so it
    // must neither be asked for nor shift the places of the others.
    follower->takeDeviceStates ({}, 3, false,
                                {told ("EQ+", true, {}, "BitwigDevice"), told ("Tool", true, {}, "BitwigDevice"),
                                 told ("EQ+", true, {}, "BitwigDevice")},
                                false, false);
    follower->tick();
    ASSERT_GE (asks.size(), 1u);
    // Writes each ask as name and place among devices of that name, so "EQ+#0" is the first EQ+.
    juce::StringArray asked;
    for (const auto& ask : asks)
        asked.add (ask.device + "#" + juce::String (ask.nth));
    EXPECT_TRUE (asked.contains ("EQ+#0")) << asked.joinIntoString (", ");
    EXPECT_FALSE (asked.contains ("Tool#0")) << "no table row for it, or no second chain device";
}

// An answer that arrives but holds nothing useful counts as a try, like a refusal. The first three
// leave a line that ends in "yet", and the fourth closes the matter with other words.
TEST_F (StockDevice, AnAnswerWithNoSettingTheTableReadsIsAskedAgainThenTheRowSaysToTurnAKnob)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ ((int)asks.size(), i + 1);
        // "Sparkle" is no setting the table has for this device, so it is counted as unknown and
        // the row stays without an effect.
        follower->takeParamAnswer (
            answerOf (track(), "Fruity Compressor", 0, 0, {byText ("Sparkle", 0.5, 0, 1, "50 %")}));
        EXPECT_EQ (chains->entryFor (track())->rows[0].ownEffect, nullptr) << "nothing it reads was told";
        tickFor (1500);
    }

    tickFor (10000);
    EXPECT_EQ (asks.size(), 4u);
    EXPECT_EQ (log.starting ("TOLVEN: FL Studio's Fruity Compressor told no setting TOLVEN reads yet").size(), 3u)
        << log.lines.joinIntoString ("\n");
    // The opening bracket in the searched text leaves out the three "yet" lines, which are the
    // same up to that point.
    EXPECT_EQ (
        log.starting ("TOLVEN: FL Studio's Fruity Compressor told no setting TOLVEN reads (").joinIntoString ("\n"),
        "TOLVEN: FL Studio's Fruity Compressor told no setting TOLVEN reads (1 unknown); it stays out.");
    const auto* entry = chains->entryFor (track());
    EXPECT_FALSE (entry->rows[0].waitingForSettings);
    // The advice differs from the one after refusals: the DAW did answer here, so a turned knob is
    // what could bring the values.
    EXPECT_EQ (entry->rows[0].askNote,
               "FL Studio told the settings of Fruity Compressor without the values HALVERIN reads, so it doesn't "
               "play it. Turn a knob on Fruity Compressor in FL Studio, and HALVERIN asks again.");
}

// Live's devices are asked just once, unlike those of the script DAWs, which get four tries. A
// refusal ends the wait at once, and silence ends it after 3000 ms: still waiting after 2500, done
// after 500 more.
TEST_F (StockDevice, ALiveDeviceTheDawRefusesStopsWaitingAtOnceAndOneNeverAnsweredAfter3000Ms)
{
    put (track(), {dawDevice ("Compressor2", "Compressor")}, std::vector<ChainRow> (1));
    put (track ("Bass", 2), {dawDevice ("Compressor2", "Compressor")}, std::vector<ChainRow> (1));
    askInto();

    ASSERT_EQ (asks.size(), 2u);
    EXPECT_EQ (asks[0].device, "Compressor");
    EXPECT_TRUE (asks[0].native);

    // The false marks the answer as a refusal; it carries no error word.
    follower->takeParamAnswer (answerOf (track(), "Compressor", 0, 0, {}, false));
    EXPECT_FALSE (follower->waitsForDaw (*chains->entryFor (track())));
    EXPECT_FALSE (chains->entryFor (track())->rows[0].waitingForSettings);

    EXPECT_TRUE (follower->waitsForDaw (*chains->entryFor (track ("Bass", 2))));
    tickFor (2500);
    EXPECT_TRUE (follower->waitsForDaw (*chains->entryFor (track ("Bass", 2))));
    tickFor (500);
    EXPECT_FALSE (follower->waitsForDaw (*chains->entryFor (track ("Bass", 2))));
    EXPECT_EQ (asks.size(), 2u) << "asked once";
}

// The link is told to follow only while a followed track can be heard through an effect that needs
// it. Here the effect sits on a return, so the track's send decides. The vector records every
// switch, which also shows that an unchanged state isn't told again.
TEST_F (StockDevice, ALiveEffectOnAFollowedTrackOrOnAReturnItSendsToSwitchesTheLinksFollowingOn)
{
    std::vector<bool> switched;
    follower->setFollowSwitch ([&switched] (bool on) { switched.push_back (on); });
    ASSERT_EQ (switched, std::vector<bool> ({false})) << "told once when the switch is set";

    ChainRow eq;
    eq.deviceName = "EQ Eight";
    eq.text = "EQ Eight";
    eq.ownEffect = std::make_shared<MonitorSlot> (
        std::make_unique<OwnEffectProcessor> (standInForLiveClass ("Eq8", nullptr, 120.0)), "EQ Eight");
    std::vector<ChainRow> rows;
    rows.push_back (std::move (eq));
    // Index 0 together with the return flag is what the send's targetId of 0 refers to.
    auto returnRef = track ("A-Reverb", 0);
    returnRef.isReturn = true;
    put (returnRef, {dawDevice ("Eq8", "EQ Eight")}, std::move (rows));

    auto& vocals = put (track(), {}, {});
    TrackSend send;
    send.targetId = 0;
    send.levelDb = -120.0;
    vocals.sends = {send};

    // The track is followed, but its send is all the way down, so the return's effect isn't
    // counted and the switch stays off.
    follower->setFollowedTracks ({LinkTrack::of (track())});
    EXPECT_EQ (switched.size(), 1u) << "a send at -120 dB reaches nothing";

    // The send is changed directly on the entry, which tells nobody, so the following tick has to
    // notice it.
    chains->entryFor (track())->sends[0].levelDb = -6.0;
    follower->tick();
    EXPECT_EQ (switched, std::vector<bool> ({false, true}));

    // With no followed track left the same effect no longer counts, and following goes off again.
    follower->setFollowedTracks ({});
    EXPECT_EQ (switched, std::vector<bool> ({false, true, false}));
}

// While the track is read again the rows it plays are on their way out: the link is told to
// follow only what the new read holds.
TEST_F (StockDevice, ATrackReadAgainSwitchesTheLinksFollowingOffWhileItIsRead)
{
    std::vector<bool> switched;
    follower->setFollowSwitch ([&switched] (bool on) { switched.push_back (on); });

    ChainRow eq;
    eq.deviceName = "EQ Eight";
    eq.text = "EQ Eight";
    eq.ownEffect = std::make_shared<MonitorSlot> (
        std::make_unique<OwnEffectProcessor> (standInForLiveClass ("Eq8", nullptr, 120.0)), "EQ Eight");
    std::vector<ChainRow> rows;
    rows.push_back (std::move (eq));
    put (track(), {dawDevice ("Eq8", "EQ Eight")}, std::move (rows));
    follower->setFollowedTracks ({LinkTrack::of (track())});
    ASSERT_EQ (switched, std::vector<bool> ({false, true}));

    // No tick is needed afterwards: the fixture passes the chain change on to the follower, which
    // works the switch out again.
    chains->rereadTracksWithoutId();
    ASSERT_TRUE (chains->entryFor (track())->reloading);
    ASSERT_NE (chains->entryFor (track())->rows[0].ownEffect, nullptr) << "it plays on while it is read";
    EXPECT_EQ (switched, std::vector<bool> ({false, true, false}));
}

// Two devices of one class are told apart by their place: nth 0 and 1 in the asks and answers,
// "no. 1" and "no. 2" in the lines. The first gets both main settings and loads, the second lacks
// its ratio and stays out.
TEST_F (StockDevice, ALiveDeviceOffInTheDawPlaysPassingThroughOnceItsMainSettingsCame)
{
    auto off = dawDevice ("Compressor2", "Compressor");
    off.isOn = false;
    put (track(), {off, dawDevice ("Compressor2", "Compressor")}, std::vector<ChainRow> (2));
    askInto();
    ASSERT_EQ (asks.size(), 2u);
    EXPECT_EQ (asks[1].nth, 1);

    auto answer = answerOf (track(), "Compressor", 0, 0,
                            {byText ("Threshold", -20, -60, 0, "-20.0 dB"), byText ("Ratio", 4, 1, 100, "4.00 : 1")});
    answer.vst3Class = "Compressor2";
    follower->takeParamAnswer (answer);

    const auto* entry = chains->entryFor (track());
    ASSERT_NE (entry->rows[0].ownEffect, nullptr) << log.lines.joinIntoString ("\n");
    const auto* processor = dynamic_cast<OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    ASSERT_NE (processor, nullptr);
    // A device that is off loads as a forwarding effect that remembers the kind it would be, so it
    // passes the sound on and can still be recognised as a compressor.
    EXPECT_EQ (processor->currentSettings().kind, OwnEffectKind::forwarding);
    EXPECT_EQ (processor->currentSettings().forwardedKind, OwnEffectKind::compressor);
    EXPECT_EQ (log.starting ("TOLVEN: Live's Compressor (Compressor2, no. 1), list from 0: 2 read").size(), 1);
    EXPECT_TRUE (log.starting ("TOLVEN: Live's Compressor (Compressor2, no. 1)")[0].endsWith (
        "It plays now, with the settings Live told."));

    // The second told only its threshold: it stays out, and says what it needs.
    auto partial = answerOf (track(), "Compressor", 0, 0, {byText ("Threshold", -20, -60, 0, "-20.0 dB")}, true, 1);
    partial.vst3Class = "Compressor2";
    follower->takeParamAnswer (partial);
    EXPECT_EQ (chains->entryFor (track())->rows[1].ownEffect, nullptr);
    EXPECT_TRUE (log.starting ("TOLVEN: Live's Compressor (Compressor2, no. 2)")[0].endsWith (
        "Its main settings were not all read, so it stays out (needs: Threshold; Ratio)."));
}

// Loading the told device tells the chains' owner, whose work may follow another DAW: Live's
// answer doesn't stand for that DAW, which asks the own effect afresh.
TEST_F (StockDevice, ALiveDeviceWhoseLoadLetsAnotherDawInIsAskedByThatDaw)
{
    put (track(), {dawDevice ("Compressor2", "Compressor")}, std::vector<ChainRow> (1));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    std::vector<ParameterFollower::Ask> nextDaw;
    bool switched = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();

        // Waits for the change in which the effect is in its row; an earlier change would switch
        // the DAW before the load that is tested here.
        if (switched || chains->entryFor (track())->rows[0].ownEffect == nullptr)
            return;

        // As taking another DAW's link and its asker do.
        switched = true;
        follower->forgetKeptValues();
        follower->setAsker ([&nextDaw] (const ParameterFollower::Ask& ask) { nextDaw.push_back (ask); });
    };
    auto answer = answerOf (track(), "Compressor", 0, 0,
                            {byText ("Threshold", -20, -60, 0, "-20.0 dB"), byText ("Ratio", 4, 1, 100, "4.00 : 1")});
    answer.vst3Class = "Compressor2";
    follower->takeParamAnswer (answer);
    // Puts the usual wiring back, as the callback uses locals and the ticks below may tell further
    // changes.
    chains->onChanged = [this] { follower->chainsChanged(); };

    ASSERT_TRUE (switched) << log.lines.joinIntoString ("\n");
    const auto* entry = chains->entryFor (track());
    const auto* state = follower->ownEffectState (*entry, 0);
    ASSERT_NE (state, nullptr);
    EXPECT_FALSE (state->answered);
    // One ask reaches the new asker, from the first parameter and on the same track, so nothing of
    // the former answer was reused.
    tickFor (1500);
    ASSERT_EQ (nextDaw.size(), 1u);
    EXPECT_TRUE (nextDaw[0].native);
    EXPECT_EQ (nextDaw[0].from, 0);
    EXPECT_EQ (nextDaw[0].track.index, track().index);
}

// The settings can come in pieces: the threshold in the answer, then the attack and the ratio as
// knob changes. Each is remembered while the row has no effect, and the ratio completes the main
// settings.
TEST_F (StockDevice, ALiveDeviceLeftOutComesInWhenLiveLaterTellsTheSettingItLacked)
{
    std::vector<bool> switched;
    follower->setFollowSwitch ([&switched] (bool on) { switched.push_back (on); });
    follower->setFollowedTracks ({LinkTrack::of (track())});
    // The row has no effect yet, but a followed track with a device still lacking a setting is
    // enough to turn following on.
    put (track(), {dawDevice ("Compressor2", "Compressor")}, std::vector<ChainRow> (1));
    askInto();
    auto answer = answerOf (track(), "Compressor", 0, 0, {byText ("Threshold", -20, -60, 0, "-20.0 dB")});
    answer.vst3Class = "Compressor2";
    follower->takeParamAnswer (answer);
    ASSERT_EQ (chains->entryFor (track())->rows[0].ownEffect, nullptr);
    // Live tells its changes only while it is asked to follow.
    EXPECT_EQ (switched, std::vector<bool> ({false, true})) << "followed while it waits for a knob";

    // Tells a single knob as Live does, with the device's class beside its name.
    const auto tell = [this] (LiveParamRow row)
    {
        auto change = changeOf (track(), "Compressor", {std::move (row)});
        change.devices[0].vst3Class = "Compressor2";
        follower->takeParamChanges ({change});
    };

    // A knob that is no main setting: still out, and the knob is kept.
    tell (byText ("Attack", 30, 0, 100, "30.0 ms"));
    EXPECT_EQ (chains->entryFor (track())->rows[0].ownEffect, nullptr);

    // The user turns the ratio: now every main setting is known, and it plays with all three.
    tell (byText ("Ratio", 3, 1, 100, "3.00 : 1"));
    const auto* entry = chains->entryFor (track());
    ASSERT_NE (entry->rows[0].ownEffect, nullptr) << log.lines.joinIntoString ("\n");
    const auto* processor = dynamic_cast<OwnEffectProcessor*> (&entry->rows[0].ownEffect->getProcessor());
    ASSERT_NE (processor, nullptr);
    const auto settings = processor->currentSettings();
    EXPECT_EQ (settings.kind, OwnEffectKind::compressor);
    // -20 came with the answer, 3 with the last knob and 30 with the one before, so the effect
    // loads from all that was remembered, not just from the change that completed it.
    EXPECT_FLOAT_EQ (settings.compressor.threshold, -20.0f);
    EXPECT_FLOAT_EQ (settings.compressor.ratio, 3.0f);
    EXPECT_FLOAT_EQ (settings.compressor.attack, 30.0f);
    // Two knobs were told up to here, yet only one such line stands.
    EXPECT_EQ (log.starting ("TOLVEN: Live's Compressor (Compressor2, no. 1), told: 1 read").size(), 1)
        << log.lines.joinIntoString ("\n");

    // Once it plays, a later knob reaches the playing effect as before.
    tell (byText ("Ratio", 6, 1, 100, "6.00 : 1"));
    processor = dynamic_cast<OwnEffectProcessor*> (&chains->entryFor (track())->rows[0].ownEffect->getProcessor());
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.ratio, 6.0f);
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.threshold, -20.0f);
    // Going from waiting to playing must not switch following off and on in between.
    EXPECT_EQ (switched, std::vector<bool> ({false, true}));
}

// The bypass changes the row itself, and the history keeps one value for each parameter. Names are
// compared without regard to case: "threshold" at -30 replaces "Threshold" at -20 in its place, so
// two entries remain, not three.
TEST_F (StockDevice, ACubaseBypassRowSwitchesTheRowFirstAndLaterValuesReplaceEarlierOnesInTheHistory)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";
    std::vector<ChainRow> rows;
    rows.push_back (mappedRow ("CubaseDevice", "Compressor"));
    auto& entry = put (track(), {dawDevice ("CubaseDevice", "Compressor")}, std::move (rows));

    follower->takeParamChanges ({changeOf (
        track(), "Compressor", {byText ("Bypass", 1.0, 0, 1, "On"), byText ("Threshold", -20, -60, 0, "-20.0")})});
    EXPECT_TRUE (chains->entryFor (track())->rows[0].dawBypassParameter);

    follower->takeParamChanges ({changeOf (track(), "Compressor", {byText ("threshold", -30, -60, 0, "-30.0")})});
    const auto* state = follower->ownEffectState (*chains->entryFor (track()), 0);
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->toldHistory.size(), 2u);
    EXPECT_EQ (state->toldHistory[0].second.name, "Bypass");
    EXPECT_EQ (state->toldHistory[1].second.text, "-30.0");
    // Neither call rebuilt the entry, so a reference taken before them still names the same one.
    EXPECT_EQ (&entry, chains->entryFor (track()));
}

// Tells two kinds of restart apart. When only the script starts again, the values told since the
// save stay and the device is asked anew. When the program has ended, the effect goes back to what
// the project saved.
TEST_F (StockDevice, ASavedCubaseDeviceSeedsItsToldValuesAndRearmKeepsThemUntilTheAnswer)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";
    auto device = dawDevice ("CubaseDevice", "Compressor");
    // These stand for the values read from the project. The effect is built from them, and the
    // follower's memory starts with them too.
    device.stockParams = {{"threshold", -30.0, {}, {}}, {"ratio", 4.0, {}, {}}};
    const auto saved = standInForFileDevice (device, 0.0);
    ASSERT_TRUE (saved.has_value());

    ChainRow row;
    row.deviceName = "Compressor";
    row.text = "Compressor";
    row.ownEffect = std::make_shared<MonitorSlot> (std::make_unique<OwnEffectProcessor> (*saved), "Compressor");
    std::vector<ChainRow> rows;
    rows.push_back (std::move (row));
    put (track(), {device}, std::move (rows));

    const auto* state = follower->ownEffectState (*chains->entryFor (track()), 0);
    ASSERT_NE (state, nullptr);
    // Seeded before any answer, so a single told knob is laid over the saved values and not over
    // the defaults.
    EXPECT_TRUE (state->seeded);
    EXPECT_FALSE (state->memory.numbers.empty()) << "the project's saved values";

    // The pointer is used through both restarts: rearm changes the settings of this processor and
    // doesn't replace it.
    const auto* processor =
        dynamic_cast<OwnEffectProcessor*> (&chains->entryFor (track())->rows[0].ownEffect->getProcessor());
    follower->takeParamChanges ({changeOf (track(), "Compressor", {byText ("threshold", -10, -60, 0, "-10.0")})});
    EXPECT_NE (settingsToJson (processor->currentSettings()), settingsToJson (*saved));
    // Only the told threshold moves here, to -10.
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.threshold, -10.0f);

    // The script started again: the device is asked again, and what Cubase told plays on.
    follower->rearm();
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.threshold, -10.0f);
    // Fetched again, because rearm makes the states afresh and the earlier pointer may no longer
    // be valid.
    state = follower->ownEffectState (*chains->entryFor (track()), 0);
    ASSERT_NE (state, nullptr);
    EXPECT_FALSE (state->answered);

    // A knob told before the answer comes is applied over the values told before it.
    follower->takeParamChanges ({changeOf (track(), "Compressor", {byText ("ratio", 8, 1, 100, "8.0:1")})});
    // The ratio becomes 8 while the threshold stays at -10, although no answer has come since the
    // restart.
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.ratio, 8.0f);
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.threshold, -10.0f);

    // Cubase's program ended: what it told and didn't save is gone, the project's values play.
    follower->rearm (true);
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.threshold, saved->compressor.threshold);
    EXPECT_FLOAT_EQ (processor->currentSettings().compressor.ratio, saved->compressor.ratio);
}

// A device from a project file can only be asked for when the link is able to tell stored values,
// which setFileDawAsking switches on. Until then its row doesn't wait, since no answer could end
// that wait. Returns are left out in both states.
TEST_F (StockDevice, AFileDawsStockDeviceIsAskedOnlyWhenTheLinkTellsStoredValuesAndNeverOnAReturn)
{
    put (track(), {dawDevice ("CubaseDevice", "Compressor")}, std::vector<ChainRow> (1));
    auto returnRef = track ("A-Reverb", 0);
    returnRef.isReturn = true;
    put (returnRef, {dawDevice ("CubaseDevice", "Compressor")}, std::vector<ChainRow> (1));

    askInto();
    EXPECT_TRUE (asks.empty()) << "the link can't be asked for them";
    EXPECT_FALSE (follower->waitsForDaw (*chains->entryFor (track())));

    follower->setFileDawAsking (true);
    // Nothing is asked by the switch itself in this check; the tick picks up the device on the
    // track and passes over the one on the return.
    follower->tick();
    ASSERT_EQ (asks.size(), 1u);
    EXPECT_FALSE (asks[0].track.isReturn);
    EXPECT_FALSE (follower->waitsForDaw (*chains->entryFor (returnRef)));
}

// Cubase's script tells each knob by the text Cubase shows, with its unit, and its 0..1 value:
// the steps read the number on the scale the project stores.
TEST_F (StockDevice, ACubaseKnobToldWithItsUnitReachesItsOwnEffect)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";

    // One told change and the setting it should reach; played picks that setting out of the
    // effect's settings.
    struct Case
    {
        const char* device;
        std::vector<LiveParamRow> told;
        float (*played) (const LiveDeviceStandIn&);
        float expected;
    };

    // Units are brought to the scale the effect uses: "1.20 s" becomes 1200 and "8.00 kHz" becomes
    // 8000. A delay synced to 1/1 gives 2000 ms, four beats of 500 ms at 120 BPM, while one synced
    // to 1/4 plays its own 300 ms. The ping-pong mix of 50 % gives 0.875 / 1.875, about 0.467, so
    // it isn't passed on unchanged.
    const Case cases[] = {
        {"Compressor",
         {byText ("threshold", 0.7, 0, 1, "-30.0 dB")},
         [] (const LiveDeviceStandIn& s) { return s.compressor.threshold; },
         -30.0f},
        {"Compressor",
         {byText ("release", 0.2, 0, 1, "1.20 s")},
         [] (const LiveDeviceStandIn& s) { return s.compressor.release; },
         1200.0f},
        {"Compressor",
         {byText ("ratio", 0.3, 0, 1, "4.0:1")},
         [] (const LiveDeviceStandIn& s) { return s.compressor.ratio; },
         4.0f},
        {"Limiter",
         {byText ("output", 0.9, 0, 1, "-3.0 dB")},
         [] (const LiveDeviceStandIn& s) { return s.limiter.ceiling; },
         -3.0f},
        {"Gate",
         {byText ("release", 0.1, 0, 1, "250 ms")},
         [] (const LiveDeviceStandIn& s) { return s.gate.release; },
         250.0f},
        {"StereoDelay",
         {byText ("delay1", 0.1, 0, 1, "500.0 ms")},
         [] (const LiveDeviceStandIn& s) { return s.delay.left; },
         500.0f},
        {"Chorus",
         {byText ("filterH", 0.4, 0, 1, "8.00 kHz")},
         [] (const LiveDeviceStandIn& s) { return s.modulation.highCut; },
         8000.0f},
        {"PingPongDelay",
         {byText ("mix", 0.5, 0, 1, "50.0 %")},
         [] (const LiveDeviceStandIn& s) { return s.delay.mix; },
         float (0.875 / 1.875)},
        // Its sync note by the note Cubase shows: 1/1 follows the tempo, another plays its own time.
        {"StereoDelay",
         {byText ("temposync1", 1, 0, 1, "On"), byText ("syncnote1", 0, 0, 1, "1/1")},
         [] (const LiveDeviceStandIn& s) { return s.delay.left; },
         2000.0f},
        {"StereoDelay",
         {byText ("temposync1", 1, 0, 1, "On"), byText ("syncnote1", 0.2, 0, 1, "1/4"),
          byText ("delay1", 0.1, 0, 1, "300.0 ms")},
         [] (const LiveDeviceStandIn& s) { return s.delay.left; },
         300.0f},
        {"Chorus",
         {byText ("temposync", 1, 0, 1, "On"), byText ("syncnote", 0.5, 0, 1, "1/8 D"),
          byText ("rate", 0.1, 0, 1, "2.00")},
         [] (const LiveDeviceStandIn& s) { return s.modulation.rate; },
         2.0f},
        // RoomWorks stores the 0..1 Cubase tells, not what its window shows.
        {"RoomWorks",
         {byText ("Mix", 0.6, 0, 1, "60.0 %")},
         [] (const LiveDeviceStandIn& s) { return s.reverb.mix; },
         0.6f},
    };

    for (const auto& c : cases)
    {
        // Each case starts from a new effect with the table's settings, so nothing told in the
        // case before can carry over.
        std::vector<ChainRow> rows;
        rows.push_back (mappedRow ("CubaseDevice", c.device));
        put (track(), {dawDevice ("CubaseDevice", c.device)}, std::move (rows));

        follower->takeParamChanges ({changeOf (track(), c.device, c.told)});
        const auto* processor =
            dynamic_cast<OwnEffectProcessor*> (&chains->entryFor (track())->rows[0].ownEffect->getProcessor());
        // Some devices occur several times, so the last told name and text are printed to show
        // which case failed.
        EXPECT_NEAR (c.played (processor->currentSettings()), c.expected, 1e-3)
            << c.device << " " << c.told.back().name << " \"" << c.told.back().text << "\"";
    }
}

// Cubase tells a stock device's values live: a note its steps make goes when its value goes back,
// a switch told as a number or as the word Cubase shows for it.
TEST_F (StockDevice, ACubaseNoteGoesWhenItsToldValueGoesBack)
{
    follower->setFileDawAsking (true);
    chains->dawName = "Cubase";

    // noted makes the note appear and back makes it go. The second holds only the value that
    // changes, so the others, such as the gate's filtertype, must be remembered from the first.
    struct Case
    {
        const char* device;
        std::vector<LiveParamRow> noted, back;
        const char* note;
    };

    // Switches come both as "1" and "0" and as "On" and "Off", and both forms must lead to the
    // same notes.
    const Case cases[] = {
        {"Compressor", {byText ("drymix", 0.6, 0, 1, "0.6")}, {byText ("drymix", 0, 0, 1, "0")}, "its dry mix"},
        {"Gate",
         {byText ("scon", 1, 0, 1, "1"), byText ("filtertype", 0, 0, 2, "0")},
         {byText ("scon", 0, 0, 1, "0")},
         "its side-chain filter"},
        {"RoomWorks",
         {byText ("Diffusion", 0.9, 0, 1, "0.9")},
         {byText ("Diffusion", 0.5, 0, 1, "0.5")},
         "its diffusion"},
        {"Frequency",
         {byText ("equalizerAon2", 1, 0, 1, "1"), byText ("linearphase2", 1, 0, 1, "1")},
         {byText ("linearphase2", 0, 0, 1, "0")},
         "linear phase"},
        {"Gate",
         {byText ("scon", 1, 0, 1, "On"), byText ("filtertype", 0, 0, 2, "0")},
         {byText ("scon", 0, 0, 1, "Off")},
         "its side-chain filter"},
        {"Frequency",
         {byText ("equalizerAon2", 1, 0, 1, "On"), byText ("linearphase2", 1, 0, 1, "On")},
         {byText ("linearphase2", 0, 0, 1, "Off")},
         "linear phase"},
    };

    for (const auto& c : cases)
    {
        std::vector<ChainRow> rows;
        rows.push_back (mappedRow ("CubaseDevice", c.device));
        put (track(), {dawDevice ("CubaseDevice", c.device)}, std::move (rows));
        // Reads the effect from its row on every call, so it doesn't depend on the processor
        // staying the same between two changes.
        const auto notes = [&]
        {
            const auto* processor =
                dynamic_cast<OwnEffectProcessor*> (&chains->entryFor (track())->rows[0].ownEffect->getProcessor());
            return processor->currentSettings().ignored;
        };

        follower->takeParamChanges ({changeOf (track(), c.device, c.noted)});
        EXPECT_TRUE (notes().contains (c.note)) << c.device << ": " << notes().joinIntoString ("; ");

        follower->takeParamChanges ({changeOf (track(), c.device, c.back)});
        EXPECT_FALSE (notes().contains (c.note)) << c.device << ": " << notes().joinIntoString ("; ");
    }
}

// The row's wait ends in the chains' owner, whose code may take an arm report that asks the
// track again: the later ask stands, and no give-up words are laid over it.
TEST_F (StockDevice, ATrackAskedAgainWhileItsLastRefusalEndsTheWaitKeepsTheNewAskWithoutGiveUpWords)
{
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    bool armedAgain = false;

    for (int i = 0; i < 4; ++i)
    {
        ASSERT_EQ ((int)asks.size(), i + 1);

        // Put in place only for the last refusal, so the three before it follow their usual
        // course.
        if (i == 3)
            chains->onChanged = [this, &armedAgain]
            {
                // A row that no longer waits is the sign that the fourth refusal has just ended
                // the wait.
                if (!armedAgain && !chains->entryFor (track())->rows[0].waitingForSettings)
                {
                    armedAgain = true;
                    follower->askTrackAgain ({}, 1);
                }
                follower->chainsChanged();
            };

        auto answer = answerOf (track(), "Fruity Compressor", 0, 0, {}, false);
        answer.error = "not_selected";
        follower->takeParamAnswer (answer);

        // No ticks after the last refusal: the fifth ask below has to come from the callback, not
        // from a retry.
        if (i < 3)
            tickFor (1500);
    }

    ASSERT_TRUE (armedAgain);
    // Four asks that were refused and the one made from the callback.
    EXPECT_EQ (asks.size(), 5u) << "the track was asked again";
    const auto& row = chains->entryFor (track())->rows[0];
    EXPECT_TRUE (row.askNote.isEmpty()) << row.askNote;
    EXPECT_TRUE (row.waitingForSettings);
    EXPECT_TRUE (log.starting ("TOLVEN: FL Studio's Fruity Compressor on Vocals: asked 4 times").isEmpty())
        << log.lines.joinIntoString ("\n");
}

// The fourth ask of a DAW that never answers ends the row's wait, which tells the chains' owner,
// whose work may take a report that arms the track again: that fresh ask stands, and no give-up
// words go over it.
TEST_F (StockDevice, ATrackAskedAgainWhileItsLastUnansweredAskEndsTheWaitKeepsTheNewAskWithoutGiveUpWords)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    ASSERT_EQ (asks.size(), 1u);
    // After 13500 ms the fourth ask is out and its own wait still runs; the 3000 ms further down
    // bring it to its end.
    tickFor (13500);
    ASSERT_EQ (asks.size(), 4u) << "asked four times, none answered";

    bool armedAgain = false;
    chains->onChanged = [this, &armedAgain]
    {
        if (!armedAgain && !chains->entryFor (track())->rows[0].waitingForSettings)
        {
            // Set before the new ask, since that ask makes the row wait again and may tell another
            // change.
            armedAgain = true;
            follower->askTrackAgain ({}, 1);
        }
        follower->chainsChanged();
    };
    tickFor (3000);

    ASSERT_TRUE (armedAgain) << log.lines.joinIntoString ("\n");
    EXPECT_EQ (asks.size(), 5u) << "the track was asked again";
    const auto& row = chains->entryFor (track())->rows[0];
    EXPECT_TRUE (row.askNote.isEmpty()) << row.askNote;
    EXPECT_TRUE (row.waitingForSettings);
    EXPECT_TRUE (log.starting ("TOLVEN: FL Studio's Fruity Compressor on Vocals: asked 4 times").isEmpty())
        << log.lines.joinIntoString ("\n");
}

// Asked again after it was given up, the row's words go first, which tells the chains' owner,
// whose work may read the track again with another device in the row's place: a device no DAW
// tells waits for nothing, and another stock device is asked for itself at once.
TEST_F (StockDevice, ARowAskedAgainWhoseWordsGoAsTheTrackIsReadAgainAsksOnlyForTheNewDevice)
{
    chains->dawName = "FL Studio";

    // One name without a table row and one with it: the first must lead to no ask and no wait, the
    // second to exactly one ask for itself.
    for (const juce::String next : {"Fruity Nothing", "Fruity Limiter"})
    {
        SCOPED_TRACE (next);
        const bool told = next == "Fruity Limiter";
        // Each case has a track of its own, so what was kept for the first can't influence the
        // second.
        const auto ref = track (told ? "Keys" : "Vocals", told ? 3 : 1);
        put (ref, {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
        asks.clear();
        askInto();
        // 13500 ms up to the fourth ask and 3000 ms of waiting for its answer make 16500, after
        // which the row has its give-up words.
        tickFor (16500);
        ASSERT_FALSE (chains->entryFor (ref)->rows[0].askNote.isEmpty()) << "given up, the row says so";

        bool readAgain = false;
        chains->onChanged = [&]
        {
            follower->chainsChanged();
            const auto* entry = chains->entryFor (ref);

            // Acts only when the compressor is still in its place and its words are gone, which is
            // the moment between clearing and asking.
            if (readAgain || entry == nullptr || entry->chain.devices[0].name != "Fruity Compressor" ||
                entry->rows[0].askNote.isNotEmpty())
                return;

            // Set before the chain is replaced, because tellChanged below calls this same callback
            // again.
            readAgain = true;
            put (ref, {dawDevice ("FlEffect", next)}, std::vector<ChainRow> (1));
            chains->tellChanged();
        };
        const auto before = asks.size();
        follower->askTrackAgain ({}, ref.index);
        chains->onChanged = [this] { follower->chainsChanged(); };

        ASSERT_TRUE (readAgain);
        const auto& row = chains->entryFor (ref)->rows[0];
        EXPECT_EQ (row.waitingForSettings, told);
        EXPECT_EQ (row.startNoteText.contains ("to tell its settings"), told) << row.startNoteText;
        // For the device without a table row the count stays, so the last ask in the list is still
        // an old one for the compressor.
        EXPECT_EQ (asks.size(), before + (told ? 1 : 0));
        EXPECT_EQ (asks.back().device, told ? next : juce::String ("Fruity Compressor"));
        // Takes the asker off, so the track of this case adds no asks to the next.
        follower->setAsker ({});
    }
}

// A stock row's first wait tells the chains' owner, whose work may read the track again with
// another device in the row's place: the device it held is not asked for, the new one is.
TEST_F (StockDevice, ARowFirstAskedWhoseWaitLetsTheTrackBeReadAgainAsksOnlyForTheNewDevice)
{
    chains->dawName = "FL Studio";

    for (const juce::String next : {"Fruity Nothing", "Fruity Limiter"})
    {
        SCOPED_TRACE (next);
        const bool told = next == "Fruity Limiter";
        const auto ref = track (told ? "Keys" : "Vocals", told ? 3 : 1);
        asks.clear();

        bool readAgain = false;
        // In place before askInto, because the first wait begins there.
        chains->onChanged = [&]
        {
            follower->chainsChanged();
            const auto* entry = chains->entryFor (ref);

            if (readAgain || entry == nullptr || entry->chain.devices[0].name != "Fruity Compressor" ||
                !entry->rows[0].waitingForSettings)
                return;

            readAgain = true;
            put (ref, {dawDevice ("FlEffect", next)}, std::vector<ChainRow> (1));
            chains->tellChanged();
        };
        put (ref, {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
        askInto();
        chains->onChanged = [this] { follower->chainsChanged(); };

        ASSERT_TRUE (readAgain);
        const auto& row = chains->entryFor (ref)->rows[0];
        EXPECT_EQ (row.waitingForSettings, told);
        // An exact count, as an ask for the compressor would show up as one too many in either
        // case.
        ASSERT_EQ (asks.size(), told ? 1u : 0u);

        // back() may not be called on an empty list, and without a table row there is no ask to
        // look at.
        if (told)
        {
            EXPECT_EQ (asks.back().device, next);
        }

        follower->setAsker ({});
    }
}

// The told values load the row's own effect, which tells the chains' owner, whose work may run a
// plug-in's code and its loop, in which the DAW's script starts again: the own effects asked
// afresh there stand, and the told values are not taken as the new effect's answer.
TEST_F (StockDevice, AToldDeviceWhoseLoadSawTheScriptStartAgainHasItsOwnEffectAskedAfresh)
{
    chains->dawName = "FL Studio";
    put (track(), {dawDevice ("FlEffect", "Fruity Compressor")}, std::vector<ChainRow> (1));
    askInto();
    ASSERT_EQ (asks.size(), 1u);

    bool restarted = false;
    chains->onChanged = [&]
    {
        follower->chainsChanged();
        const auto* entry = chains->entryFor (track());

        // The flag is tested last, so changes told before the effect is in its row don't use it
        // up.
        if (entry != nullptr && entry->rows[0].ownEffect != nullptr && !std::exchange (restarted, true))
            follower->rearm (false);
    };
    follower->takeParamAnswer (
        answerOf (track(), "Fruity Compressor", 0, 0,
                  {byText ("Threshold", -12, -60, 0, "-12.0 dB"), byText ("Ratio", 4, 1, 20, "4.0:1")}));
    chains->onChanged = [this] { follower->chainsChanged(); };
    ASSERT_TRUE (restarted) << log.lines.joinIntoString ("\n");

    // Counted after the load, so the one ask that follows can only come from the restart.
    const auto before = asks.size();
    tickFor (2000);
    ASSERT_EQ (asks.size(), before + 1) << "the own effect is asked again";
    EXPECT_EQ (asks.back().device, "Fruity Compressor");
    EXPECT_EQ (asks.back().from, 0);
    follower->setAsker ({});
}

// Setting a told change runs a copy's code, or the session's answer to an own effect's change,
// whose loop may follow another DAW: the change was the last DAW's, and the next one's
// "followed" line does not count it.
TEST_F (StockDevice, AToldChangeWhoseSettingLetsAnotherDawInCountsNothingForThatDaw)
{
    // The three ways a told change is set, each with its own path: a parameter of a plug-in copy,
    // an effect from the device table and an effect made from Live's answer.
    enum class Played
    {
        plugInCopy,
        stockEffect,
        liveEffect
    };

    for (const auto played : {Played::plugInCopy, Played::stockEffect, Played::liveEffect})
    {
        // Name aside, index and id differ for each case, so values kept for one can't match the
        // next.
        const auto ref = track ("Vocals", (int)played + 1, "t" + juce::String ((int)played));
        const juce::String name = played == Played::plugInCopy    ? "Halverin Test Gain"
                                  : played == Played::stockEffect ? "Fruity Compressor"
                                                                  : "Pedal";
        chains->dawName = played == Played::liveEffect ? "Live" : "FL Studio";
        // Does what a change of DAW does in the middle of a call: the kept values go first, then
        // the name changes.
        const auto followAnother = [this]
        {
            follower->forgetKeptValues();
            chains->dawName = "REAPER";
        };
        test::RunsCodeOnChange copyCode;
        LiveParamChange change;

        if (played == Played::plugInCopy)
        {
            // A plug-in copy has no own effect to report, so the DAW is changed from a listener on
            // its parameter, which runs when the told value is set.
            auto& entry = putGain (ref);
            auto* gain = parameterNamed (entry.rows[0], "Gain");
            copyCode.once = followAnother;
            gain->addListener (&copyCode);
            change = changeOf (ref, name, {byId (idOf (*gain), 0.3, "Gain")});
        }
        else if (played == Played::stockEffect)
        {
            // mappedRow already plays the effect, so no ask and answer are needed before the
            // change.
            put (ref, {dawDevice ("FlEffect", name)}, {mappedRow ("FlEffect", name)});
            change = changeOf (ref, name, {byText ("Threshold", -30, -60, 0, "-30.0 dB")});
        }
        else
        {
            put (ref, {dawDevice ("Pedal", name)}, std::vector<ChainRow> (1));
            askInto();
            // This row starts without an effect and needs an answer that is complete enough to
            // load one; only then can the changed type reach something that plays.
            auto answer = answerOf (ref, name, 0, 0,
                                    {byText ("Type", 0, 0, 2, "Overdrive"), byText ("Drive", 0.5, 0, 1, "50 %"),
                                     byText ("Output", 0.5, 0, 1, "0.0 dB"), byText ("Dry/Wet", 1, 0, 1, "100 %")});
            answer.vst3Class = "Pedal";
            follower->takeParamAnswer (answer);
            // The answer has done its work, so no more asks should go out during the rest of the
            // case.
            follower->setAsker ({});
            ASSERT_NE (chains->entryFor (ref)->rows[0].ownEffect, nullptr) << log.lines.joinIntoString ("\n");
            change = changeOf (ref, name, {byText ("Type", 1, 0, 2, "Distortion")});
            change.devices[0].vst3Class = "Pedal";
        }

        int changedEffects = 0;
        follower->ownEffectChanged = [&] (const OwnEffectProcessor&)
        {
            // Counts each change but follows the other DAW only on the first.
            if (changedEffects++ == 0)
                followAnother();
        };
        // Clears the lines of the set-up, so the check below sees only what this change wrote.
        log.lines.clear();
        follower->takeParamChanges ({change});
        // Followed lines are gathered before they are written, so they have to be flushed or a
        // wrong one would go unseen.
        follower->flushFollowedLines();

        // These checks prove that the DAW was changed during the call, by the listener for the
        // copy and by the effect's callback for the other two; without them a missing line would
        // prove nothing.
        EXPECT_EQ (chains->dawName, "REAPER") << (int)played;
        EXPECT_TRUE (copyCode.once == nullptr) << (int)played;
        EXPECT_EQ (changedEffects, played == Played::plugInCopy ? 0 : 1) << (int)played;
        EXPECT_TRUE (log.starting ("REAPER: followed").isEmpty()) << (int)played << "\n"
                                                                  << log.lines.joinIntoString ("\n");

        // copyCode lives only for this pass of the loop, so it has to leave the parameter before
        // it goes.
        if (played == Played::plugInCopy)
            parameterNamed (chains->entryFor (ref)->rows[0], "Gain")->removeListener (&copyCode);

        follower->ownEffectChanged = nullptr;
        chains->closeTrack (ref);
    }
}

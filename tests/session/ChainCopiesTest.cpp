/*
 * Runs a session against the test rig and checks what becomes of the copies in a track's chain
 * when rows are switched, reset, replaced, edited or given back to the DAW. A test calls make()
 * and then fills the chain in one of two ways: it hands rows built here to putReadChain, or it
 * arms a track and runs the message loop until the devices in readChain have loaded. What Live
 * tells goes in through the parameter follower, and KeptAsks records what the follower asks in
 * return. Chain entries are looked up again after steps that may replace them, and stored files
 * are read only once the shared writer has finished. The later tests change a row in the middle of
 * a reload or a told change, to see that the change stays with the right copy.
 */
#include "tests/session/TestGainSession.h"

#include "app/base/OwnStoreWriter.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "follow/ParameterFollower.h"
#include "model/CopyEditWatch.h"
#include "model/StandInOfDevice.h"
#include "model/StandInTable.h"
#include "model/TrackChainJob.h"
#include "model/records/LiveParams.h"
#include "tests/support/LiveSetElements.h"
#include "tests/support/SimulatedAudioSource.h"

using namespace quorlin::tolven;

namespace
{
using ChainCopiesTest = test::TestGainSession;

/** Live's Glue as the Set saved it, with every setting its translation reads. */
ChainDevice glue (const juce::String& name)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "GlueCompressor";
    device.name = name;
    // Only the ratio is named here; the other settings are left to completeLiveDeviceElement.
    // kindTag above must carry the same tag as this element, and gluesThreshold tells its values
    // under that tag too.
    device.stockParamsXml = test::completeLiveDeviceElement ("GlueCompressor", {{"Ratio", "2"}});
    return device;
}

/** The DAW's own settings, as the own effect that plays the device starts with. */
LiveDeviceStandIn glueSettings (const ChainDevice& device)
{
    auto settings = standInOfDevice (device, 120.0);
    EXPECT_TRUE (settings.has_value());
    return settings.value_or (*standInForWord ("compressor"));
}

// Builds a row as a loaded chain would hold it, with the own effect playing the device at index.
// The chain must already hold that device, because both the settings and the row's name are read
// from it.
ChainRow ownEffectRow (const TrackChain& chain, int index)
{
    const auto settings = std::optional<LiveDeviceStandIn> (glueSettings (chain.devices[(size_t)index]));
    ChainRow row;
    row.playOwnEffect (chain, index, "Live", settings, false);
    row.deviceName = chain.devices[(size_t)index].name;
    return row;
}

// The track used by the tests that put their chain in directly. Its id is "7", which the follower
// tests look for in the asks.
TrackRef vocals()
{
    return test::vocalsTrack();
}

/** Hands a loaded chain to the session's chain model: two own-effect rows (Live's Glue twice)
    and a device that loaded nothing. */
void loadTwoGlues (TolvenSession& session)
{
    TrackChain chain;
    chain.name = "Vocals";
    ChainDevice unknown;
    unknown.kind = kindVst3;
    unknown.name = "Not Here";
    chain.devices = {glue ("Glue A"), glue ("Glue B"), unknown};
    // Rows stand in the same order as chain.devices, one for each. The third is left at its
    // defaults, so it has neither a slot nor an own effect and serves as the row that loaded
    // nothing.
    std::vector<ChainRow> rows{ownEffectRow (chain, 0), ownEffectRow (chain, 1), ChainRow{}};
    rows[2].text = "Not Here";
    session.trackChains().putReadChain (vocals(), chain, std::move (rows), true);
}

// Gives the processor that plays in the row itself, so a test reads what is heard and not what the
// row remembers. The vocals chain must be loaded and the row must have an own effect: neither
// pointer is checked, and the cast throws for another kind of processor. The reference holds only
// as long as the row's effect does.
const OwnEffectProcessor& ownEffectOf (TolvenSession& session, int row)
{
    const auto* entry = session.trackChains().findEntry (vocals());
    return dynamic_cast<OwnEffectProcessor&> (entry->rows[(size_t)row].ownEffect->getProcessor());
}

double ratioOf (TolvenSession& session, int row)
{
    return ownEffectOf (session, row).currentSettings().compressor.ratio;
}

// The tests compare thresholds with EXPECT_EQ and no tolerance. That works because they use whole
// numbers such as -20 and -36, which a float and a double both hold exactly.
double thresholdOf (TolvenSession& session, int row)
{
    return ownEffectOf (session, row).currentSettings().compressor.threshold;
}

/** Live tells the threshold of the track's nth Glue. */
LiveParamChange gluesThreshold (double db, int nth, const TrackRef& track = vocals())
{
    LiveParamRow told;
    told.name = "Threshold";
    told.value = db;
    told.min = -60.0;
    told.max = 0.0;
    // The text carries one decimal, so -30 is told as "-30.0 dB" beside the plain number in value.
    told.text = juce::String (db, 1) + " dB";
    LiveParamDevice device;
    device.name = "Glue Compressor";
    // Counted from zero among the devices of the same kind on the track: 0 reaches Glue A and 1
    // reaches Glue B. The name above is the device type's and is the same for both, so nth is what
    // tells them apart.
    device.nth = nth;
    device.vst3Class = "GlueCompressor";
    device.rows = {told};
    LiveParamChange change;
    change.id = track.id;
    change.index = track.index;
    change.devices = {device};
    return change;
}

/** The session's follower under a clock the test holds, its asks kept. */
struct KeptAsks
{
    // In the order they were asked. The list is never cleared, so a test reads a new ask at the
    // index where the earlier ones ended.
    std::vector<ParameterFollower::Ask> asks;

    // The clock is set before the asker because the follower already asks while the asker is being
    // set: tests find their first asks right after this constructor. The clock stands still, so no
    // time passes between ticks. The asker holds this object's address, so the object must not be
    // moved or copied while the follower can ask.
    explicit KeptAsks (ParameterFollower& follower)
    {
        follower.clock = [] { return (juce::uint32)100000; };
        follower.setAsker ([this] (const ParameterFollower::Ask& ask) { asks.push_back (ask); });
    }

    /** Answers every ask so far in full, so that none is asked again by itself. */
    void answerAll (ParameterFollower& follower)
    {
        // Loops over a copy, since taking an answer may make the follower ask again, and that
        // would grow asks under the loop. Asks answered by an earlier call are answered once more.
        for (const auto& ask : std::vector<ParameterFollower::Ask> (asks))
        {
            LiveParamAnswer answer;
            answer.valid = answer.ok = true;
            answer.trackId = ask.track.id;
            answer.trackName = ask.track.name;
            answer.trackIndex = ask.track.index;
            answer.trackIsReturn = ask.track.isReturn;
            answer.device = ask.device;
            answer.nth = ask.nth;
            // The answer ends where its ask began and brings no rows, so there is no further part
            // to ask for.
            answer.from = answer.next = ask.from;
            follower.takeParamAnswer (answer);
        }
    }
};
} // namespace

// The engine fails to open while the chain itself loads, so the status has to report the error and
// the loaded copy side by side.
TEST_F (ChainCopiesTest, ChainStatusCarriesTheEntrysNotesAndAFailedEngineOpensError)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    rig.source->failStart ("The interface is busy.", 1);
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return session->chainStatusOf (vocal.track).state == 5; }, 30000));
    auto status = session->chainStatusOf (vocal.track);
    EXPECT_EQ (status.message, session->lastError());
    EXPECT_TRUE (status.message.contains ("The interface is busy.")) << status.message;
    // The failed start does not undo the loading: the one gain device still counts as loaded.
    EXPECT_EQ (status.loadedCount, 1);

    auto* entry = session->trackChains().entryFor (vocal.track);
    ASSERT_NE (entry, nullptr);
    // Written straight into the entry. The next chainStatusOf must pass both on, the track name as
    // the handover note and the dry reason as the job note, without any reload in between.
    entry->projectTrackName = "Lead Vocal";
    entry->dryReason = "The track lists no devices.";
    status = session->chainStatusOf (vocal.track);
    EXPECT_EQ (status.handOverNote, "Lead Vocal");
    EXPECT_EQ (status.jobNote, "The track lists no devices.");
}

// Calls each row operation with indexes that no row has, and checks by the ratio, the change count
// and the log that nothing happened.
TEST_F (ChainCopiesTest, ARowOperationOutsideTheRowsChangesNothing)
{
    make();
    loadTwoGlues (*session);
    const auto* entry = session->trackChains().findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    const auto before = ratioOf (*session, 0);
    // Taken after the chain is in place, so that lines logged by make() and the loading do not
    // count.
    const auto lines = rig.logLines().size();
    int changes = 0;
    session->onSessionChange = [&] { ++changes; };

    // Operations that report success are also checked to return false. The others return nothing,
    // so the checks after the loop have to show that they did nothing.
    const std::function<void (int)> operations[] = {
        [&] (int row) { session->resetRow (vocals(), row); },
        [&] (int row) { session->removeAddedPlugin (vocals(), row); },
        [&] (int row) { EXPECT_FALSE (session->setOwnEffectValue (vocals(), row, "ratio", 9.0, true)); },
        [&] (int row) { EXPECT_FALSE (session->keepDraggedValue (vocals(), row)); },
        [&] (int row) { session->followDawAgain (vocals(), row); },
        [&] (int row) { session->copyRowBackToDaw (vocals(), row); },
        [&] (int row) { session->toggleRow (vocals(), row, false); },
        [&] (int row) { session->retryRow (vocals(), row); },
        [&] (int row) { EXPECT_FALSE (session->followDawWhenEqual (vocals(), row)); },
        [&] (int row) { EXPECT_FALSE (session->isInstrumentRow (vocals(), row)); },
        [&] (int row)
        {
            juce::String message;
            EXPECT_FALSE (session->replaceDevice (vocals(), row, gain, message));
        },
    };

    // The chain has rows 0 to 2. -1 lies just below them, 3 is the first index past the end, where
    // an off-by-one check would let it through, and 99 is far outside.
    for (const int row : {-1, 3, 99})
        for (const auto& operation : operations)
            operation (row);

    // Looked up again because an operation that did act could have replaced the entry, and the
    // earlier pointer would then be stale.
    entry = session->trackChains().findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->rows.size(), 3u);
    EXPECT_EQ (ratioOf (*session, 0), before);
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (rig.logLines().size(), lines) << rig.logLines().joinIntoString ("\n");

    // A row without a loaded copy is not switched either.
    session->toggleRow (vocals(), 2, false);
    // Index 2 is a real row this time, so the range check passes. The row must refuse because it
    // has no copy, and must not remember the switch either.
    EXPECT_FALSE (session->trackChains().findEntry (vocals())->rows[2].switchedHere.has_value());
    EXPECT_EQ (changes, 0);
}

TEST_F (ChainCopiesTest, ClosingAPlugInWindowWritesWhatWasSetInAnAddedEffect)
{
    make();
    loadTwoGlues (*session);
    juce::String message;
    // The same effect is added twice on purpose: the two rows can then be told apart only by their
    // addedKey, which is also the key their states are stored under.
    ASSERT_TRUE (session->trackChains().addOwnEffect (vocals(), "compressor", message)) << message;
    ASSERT_TRUE (session->trackChains().addOwnEffect (vocals(), "compressor", message)) << message;
    const auto* entry = session->trackChains().findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_GE (entry->rows.size(), 2u);

    const auto table = rig.folder.getChildFile (StandInTable::deviceStandInsFileName);
    auto& writer = OwnStoreWriter::shared();
    // Adding an effect writes the table too. Waiting here makes sure that before holds both added
    // rows, so a later difference can come only from the knobs turned below.
    writer.waitForWrites();
    const auto before = table.loadFileAsString();
    ASSERT_TRUE (before.isNotEmpty());

    // The user turns a knob in each added effect's own window, then closes the windows.
    for (const auto* added : {&entry->rows.back(), &entry->rows[entry->rows.size() - 2]})
    {
        ASSERT_TRUE (added->addedKey.isNotEmpty());
        ASSERT_NE (added->slot, nullptr);
        auto& effect = dynamic_cast<OwnEffectProcessor&> (added->slot->getProcessor());
        auto settings = effect.currentSettings();
        // Picks a value on the other side of 5, so the ratio changes whatever it started at: 4
        // becomes 8, and 8 becomes 2. Setting the value it already had would leave the file as it
        // was.
        settings.compressor.ratio = settings.compressor.ratio > 5.0f ? 2.0f : 8.0f;
        ASSERT_TRUE (effect.applySettings (settings));
    }

    // Counted after the knobs are turned, so the difference below belongs to the sync call alone.
    const auto asked = writer.asked();
    session->syncAllOwnSendSettings();

    // Both rows in one write, made on the stores' writer.
    EXPECT_EQ (writer.asked() - asked, 1);
    writer.waitForWrites();
    const auto after = table.loadFileAsString();
    EXPECT_NE (after, before);
    const auto kept = loadStandInFile (rig.folder, StandInTable::deviceStandInsFileName, true);
    const auto project = juce::File (entry->ref.projectFile);

    for (const auto* added : {&entry->rows.back(), &entry->rows[entry->rows.size() - 2]})
    {
        juce::MemoryBlock state;
        added->slot->getProcessor().getStateInformation (state);
        // Compares the stored block with the state the processor gives now, byte for byte. Each
        // row is looked up by its own key, so two states stored under each other's keys would fail
        // here.
        EXPECT_EQ (findStandIn (kept, project, added->addedKey)->state, state);
    }
}

TEST_F (ChainCopiesTest, AnOwnEffectSetBackToTheDawsValuesFollowsTheDawAgain)
{
    make();
    loadTwoGlues (*session);
    // Nothing has been set here yet, so what the effect plays now is the DAW's value.
    const auto daw = ratioOf (*session, 0);

    // Set here, the row no longer follows the DAW.
    EXPECT_TRUE (session->setOwnEffectValue (vocals(), 0, "ratio", daw + 2.0, true));
    EXPECT_TRUE (session->trackChains().findEntry (vocals())->rows[0].valuesSetHere);
    // The ratio stands 2 above the DAW's, so the row is not equal to it and must stay set here.
    EXPECT_FALSE (session->followDawWhenEqual (vocals(), 0));

    // Back at the DAW's value, it follows the DAW again at once.
    EXPECT_TRUE (session->setOwnEffectValue (vocals(), 0, "ratio", daw, true));
    EXPECT_FALSE (session->trackChains().findEntry (vocals())->rows[0].valuesSetHere);
    // Exactly one line: the refused attempt above must not log, and the return to the DAW's value
    // must log once.
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Glue Compressor on Vocals: set back to Live's settings here, so it "
                                    "follows Live again."),
               1)
        << rig.logLines().joinIntoString ("\n");
}

TEST_F (ChainCopiesTest, FollowingTheDawWhereEqualStartedFromWithinReturnsAtOnce)
{
    make();
    loadTwoGlues (*session);

    // Both rows set here, each to the DAW's own values.
    for (int row = 0; row < 2; ++row)
    {
        auto* entry = session->trackChains().entryFor (vocals());
        // Only the flag is raised and the values are left alone. Both rows therefore equal the DAW
        // at once, and the outer pass has two rows to release.
        entry->rows[(size_t)row].valuesSetHere = true;
    }

    int nested = 0;
    bool secondStillSet = false;
    // The outer pass releases row 0 and tells the change, which runs this handler with nested at
    // 0. The inner call must come back without touching row 1, so secondStillSet becomes true.
    // When the outer pass then releases row 1, the handler runs with nested at 1 and leaves at
    // once, so it cannot call itself without end.
    session->onSessionChange = [&]
    {
        if (nested++ > 0)
            return;

        // The first row just followed the DAW again; a call from here must not reach the second.
        session->followDawWhereEqual();
        secondStillSet = session->trackChains().findEntry (vocals())->rows[1].valuesSetHere;
    };

    session->followDawWhereEqual();
    EXPECT_TRUE (secondStillSet);
    const auto* entry = session->trackChains().findEntry (vocals());
    EXPECT_FALSE (entry->rows[0].valuesSetHere);
    EXPECT_FALSE (entry->rows[1].valuesSetHere) << "the outer pass went on to the second row";
}

// Follows the stored settings through the chain mode, a track's own choice and the shown switch,
// and watches the settings file to see when a write is made.
TEST_F (ChainCopiesTest, TheChainSwitchesSaveAndRecheckOnlyWhenTheyChange)
{
    make();
    const auto settingsFile = rig.folder.getChildFile (TolvenSession::settingsFileName);
    const auto track = test::armedTrack ("Vocal").track;

    session->setChainSource (track, {ChainSource::presetChoice, "warm"});
    EXPECT_EQ (session->storedChainSourceOf (track).kind, ChainSource::presetChoice);
    EXPECT_EQ (session->storedChainSourceOf (track).preset, "warm");

    session->setChainMode (2, "bright");
    OwnStoreWriter::shared().waitForWrites();
    auto stored = settingsFile.loadFileAsString();
    EXPECT_TRUE (stored.contains ("\"bright\"")) << stored;

    // Mode 1 keeps the preset; the same mode again saves nothing.
    session->setChainMode (1, "other");
    EXPECT_EQ (session->settings().chainPreset, "bright");
    OwnStoreWriter::shared().waitForWrites();
    // With the file gone, its return would show that something was written. The waits on both
    // sides matter: the first keeps an earlier write from bringing the file back, the second gives
    // an unwanted write time to appear.
    settingsFile.deleteFile();
    session->setChainMode (1, "again");
    OwnStoreWriter::shared().waitForWrites();
    EXPECT_FALSE (settingsFile.exists());

    // Shown, a track with no choice of its own follows the mode; the track's own choice stands.
    const auto other = test::armedTrack ("Dry").track;
    // The mode is still 1 here, so the track without a choice gets smart. Mode 2 further down
    // gives it the preset "bright", and switching the plug-ins back to hidden returns it to
    // automatic. The other track stays on "warm" throughout.
    session->setTrackPluginsShown (true);
    EXPECT_EQ (session->storedChainSourceOf (other).kind, ChainSource::smart);
    EXPECT_FALSE (session->chainSourceChosenForTrack (other));
    EXPECT_EQ (session->storedChainSourceOf (track).preset, "warm");
    EXPECT_TRUE (session->chainSourceChosenForTrack (track));
    session->setChainMode (2, "bright");
    EXPECT_EQ (session->chainReportOf (other).kind, ChainSource::presetChoice);
    EXPECT_EQ (session->chainReportOf (other).preset, "bright");
    EXPECT_EQ (session->chainReportOf (track).preset, "warm");
    session->setTrackPluginsShown (false);
    EXPECT_EQ (session->storedChainSourceOf (track).preset, "warm");
    EXPECT_EQ (session->storedChainSourceOf (other).kind, ChainSource::automatic);
    // The choice itself is still stored, as the check on "warm" shows. The answer is true only
    // while the mode would otherwise decide, because only then does the track's choice stand over
    // something.
    EXPECT_FALSE (session->chainSourceChosenForTrack (track)) << "nothing stands over a track's own choice";

    session->setFollowTrackPlugins (false);
    EXPECT_FALSE (session->followTrackPlugins());
    OwnStoreWriter::shared().waitForWrites();
    // Looks for the text as the file holds it, with the space after the colon, so the check also
    // depends on how the settings are formatted.
    EXPECT_TRUE (settingsFile.loadFileAsString().contains ("\"followTrackPlugins\": false"));
}

TEST_F (ChainCopiesTest, EveryChainSwitchTellsTheWindowOfItsChangeAndOnlyOfIt)
{
    make();
    int changes = 0;
    // Only counts. The handler must not touch the session, or the counts below would include
    // changes it made itself.
    session->onSessionChange = [&] { ++changes; };

    struct Switch
    {
        const char* name;
        std::function<void (bool)> set;
    };

    // Each is set away from its start and back, then to the same value again.
    const Switch switches[] = {
        {"followTrackPlugins", [&] (bool moved) { session->setFollowTrackPlugins (!moved); }},
        {"playInstrumentTracks", [&] (bool moved) { session->setPlayInstrumentTracks (moved); }},
        {"trackPluginsShown", [&] (bool moved) { session->setTrackPluginsShown (moved); }},
        {"chainMode", [&] (bool moved) { session->setChainMode (moved ? 1 : 0, {}); }},
    };

    for (const auto& each : switches)
    {
        for (const bool moved : {true, false})
        {
            changes = 0;
            each.set (moved);
            // At least one, since a switch may tell more than one change when it moves. For a
            // value it already has, the count has to be exactly 0.
            EXPECT_GE (changes, 1) << each.name << (moved ? " set" : " set back");

            changes = 0;
            each.set (moved);
            EXPECT_EQ (changes, 0) << each.name << " set to what it is";
        }
    }
}

TEST_F (ChainCopiesTest, AKeptPlugInOpensWithTheStateGivenIt)
{
    make();
    using test::gainOf;

    // A fresh copy is opened for each gain and read back, so a plug-in that ignored its state and
    // kept its default could match at most one of the three.
    for (const float gain : {0.25f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ (gainOf (test::SessionRig::testGainCopy (*session, gain)), gain);

    // What a kept copy's record holds is its own state block; the copy opened from it plays as it did.
    const auto first = test::SessionRig::testGainCopy (*session, 0.25f);
    ASSERT_NE (first, nullptr);
    // Moves the copy away from the 0.25 it was opened with before its state is taken. The copy
    // opened again can then reach 0.75 only through the kept block.
    first->getProcessor().getParameters()[0]->setValue (0.75f);
    juce::MemoryBlock kept;
    first->getProcessor().getStateInformation (kept);

    const auto installed = test::testGainClass();
    const auto again = session->trackChains().openCopy (
        {"Vocal / Gain", installed.name, classIdToHex (installed.classId), installed.module, kept});
    EXPECT_FLOAT_EQ (gainOf (again.slot), 0.75f);
    // openCopy marks its row as the user's own plug-in. Tests that need a copy of one of the DAW's
    // devices have to clear this flag themselves.
    EXPECT_TRUE (again.userPlugin);
}

TEST_F (ChainCopiesTest, AResetRowHasItsTracksRowsAskedAgainAndAReturnsRowAsksNothing)
{
    make();
    auto& chains = session->trackChains();
    // Opens Test Gain with an empty state and clears userPlugin, so that the row counts as the
    // copy of a DAW device. deviceName has to be the plug-in's name, because the follower asks for
    // the device by it.
    const auto copyRow = [&]
    {
        auto row = chains.openCopy ({"Vocals / Gain", gain.name, classIdToHex (gain.classId), gain.module, {}});
        row.userPlugin = false;
        row.deviceName = row.text = gain.name;
        return row;
    };

    TrackChain chain;
    chain.name = "Vocals";
    chain.devices = {gainDevice (0.25f)};
    std::vector<ChainRow> rows;
    rows.push_back (copyRow());
    chains.putReadChain (vocals(), chain, std::move (rows), true);

    // Starts from the vocals reference and keeps its other fields. The id is emptied and isReturn
    // set, so this is a different track from the vocals, found as a Return.
    auto reverb = vocals();
    reverb.name = chain.name = "A-Reverb";
    reverb.id = {};
    reverb.index = 0;
    reverb.isReturn = true;
    // The vector was moved from above and may hold anything valid; clearing it gives a known empty
    // start.
    rows.clear();
    rows.push_back (copyRow());
    chains.putReadChain (reverb, chain, std::move (rows), true);

    auto& follower = session->parameterFollower();
    KeptAsks kept (follower);
    // One ask for the vocals row and one for the Return's.
    ASSERT_EQ (kept.asks.size(), 2u);
    kept.answerAll (follower);
    follower.tick();
    // A tick with both answered must ask nothing. Only then do the later counts belong to the
    // resets and not to repeats.
    ASSERT_EQ (kept.asks.size(), 2u) << "both answered";

    session->resetRow (reverb, 0);
    EXPECT_EQ (kept.asks.size(), 2u) << "a Return's reset asks nothing";

    // The track's rows and the Returns' are asked afresh, as for a newly armed track.
    session->resetRow (vocals(), 0);
    // Two more than before: index 2 is the vocals row and index 3 the Return's, although only the
    // vocals row was reset.
    ASSERT_EQ (kept.asks.size(), 4u);
    EXPECT_EQ (kept.asks[2].track.id, "7");
    EXPECT_EQ (kept.asks[2].device, gain.name);
    EXPECT_TRUE (kept.asks[3].track.isReturn);

    // A copy edited here and given the DAW's values back is asked again for what the DAW has now.
    kept.answerAll (follower);
    const auto* entry = chains.findEntry (vocals());
    auto* watch = chains.copyEditWatchOf (entry->rows[0].slot.get());
    ASSERT_NE (watch, nullptr);
    entry->rows[0].slot->getProcessor().getParameters()[0]->setValue (0.9f);
    // setValue changes the parameter without telling its listeners, so the edit has to be marked
    // by hand. Without the mark the copy would count as unedited and there would be nothing to
    // give back.
    watch->markEdited();
    session->copyRowBackToDaw (vocals(), 0);
    EXPECT_NEAR (test::gainOf (entry->rows[0].slot), 0.25f, 1e-4f);
    // One ask this time, for the copy's own track. Giving values back does not ask for the Return
    // again, unlike the reset above.
    ASSERT_EQ (kept.asks.size(), 5u);
    EXPECT_EQ (kept.asks[4].track.id, "7");

    // Nothing to give back: nothing is asked.
    session->copyRowBackToDaw (vocals(), 0);
    EXPECT_EQ (kept.asks.size(), 5u);
}

/** Two Test Gain copies on the vocals, and a save read once, at the next change the session
    tells, that swaps them: as a plug-in's own message loop may let happen while it runs. */
struct MovedCopiesTest : ChainCopiesTest
{
    // Keeps the swap to a single run and lets a test assert that it took place.
    bool swapped = false;

    // Both copies open with an empty state, and the gains 0.25 and 0.5 stand only in the chain's
    // devices. The two rows carry the same name, so a copy can be recognised only by its slot or
    // by its place among them.
    void putTwoCopies()
    {
        auto& chains = session->trackChains();
        TrackChain chain;
        chain.name = "Vocals";
        chain.devices = {gainDevice (0.25f), gainDevice (0.5f)};
        std::vector<ChainRow> rows;

        for (int i = 0; i < 2; ++i)
        {
            auto row = chains.openCopy ({"Vocals / Gain", gain.name, classIdToHex (gain.classId), gain.module, {}});
            row.userPlugin = false;
            row.deviceName = row.text = gain.name;
            rows.push_back (std::move (row));
        }

        chains.putReadChain (vocals(), chain, std::move (rows), true);
    }

    void swapAtTheNextChange()
    {
        session->onSessionChange = [this]
        {
            // Set before the swap, because putReadChain may itself tell a change and run this
            // handler again. A second run would swap the rows back and hide what the test looks
            // for.
            if (std::exchange (swapped, true))
                return;

            auto& chains = session->trackChains();
            const auto* playing = chains.findEntry (vocals());
            auto moved = playing->chain;
            std::swap (moved.devices[0], moved.devices[1]);
            // The rows are copied out before putReadChain replaces the entry they come from. The
            // copies share their slots with the old rows, so the same two plug-ins go on playing
            // in the other order.
            std::vector<ChainRow> swappedRows{playing->rows[1], playing->rows[0]};
            chains.putReadChain (vocals(), moved, std::move (swappedRows), true);
        };
    }
};

// A copy given its DAW values back is asked again on the row it moved to meanwhile.
TEST_F (MovedCopiesTest, ACopyGivenBackIsAskedAgainOnTheRowItMovedTo)
{
    make();
    putTwoCopies();
    auto& chains = session->trackChains();
    auto& follower = session->parameterFollower();
    KeptAsks kept (follower);
    ASSERT_EQ (kept.asks.size(), 2u);
    kept.answerAll (follower);
    follower.tick();
    ASSERT_EQ (kept.asks.size(), 2u) << "both answered";

    const auto* entry = chains.findEntry (vocals());
    // Held by its slot and not by its row number, since row 0 will belong to the other copy after
    // the swap.
    const auto given = entry->rows[0].slot;
    auto* watch = chains.copyEditWatchOf (given.get());
    ASSERT_NE (watch, nullptr);
    given->getProcessor().getParameters()[0]->setValue (0.9f);
    watch->markEdited();

    swapAtTheNextChange();
    // Row 0 is given back its 0.25 and the change is told, which swaps the rows before this call
    // has finished. The ask that follows must go by the copy: with the old index it would have nth
    // 0 and reach the other gain.
    session->copyRowBackToDaw (vocals(), 0);
    ASSERT_TRUE (swapped);
    EXPECT_NEAR (test::gainOf (given), 0.25f, 1e-4f);
    entry = chains.findEntry (vocals());
    ASSERT_EQ (entry->rows[1].slot, given);
    ASSERT_EQ (kept.asks.size(), 3u);
    EXPECT_EQ (kept.asks[2].nth, 1) << "the copy given back, now the track's second Test Gain";
}

// A row switched off here stays off on the row its copy moved to while the switch was told.
TEST_F (MovedCopiesTest, ARowSwitchedOffStaysOffOnTheRowItsCopyMovedTo)
{
    make();
    putTwoCopies();
    auto& chains = session->trackChains();
    // Both slots are kept before the swap, so each copy can be found afterwards wherever it
    // stands.
    const auto switched = chains.findEntry (vocals())->rows[0].slot;
    const auto other = chains.findEntry (vocals())->rows[1].slot;

    swapAtTheNextChange();
    session->toggleRow (vocals(), 0, false);
    ASSERT_TRUE (swapped);
    const auto* entry = chains.findEntry (vocals());
    ASSERT_EQ (entry->rows[1].slot, switched);
    // The row's own flag and what it reports as bypassed must both have moved with the copy. The
    // other copy, now in row 0, must play on even though row 0 was the index passed to toggleRow.
    EXPECT_TRUE (entry->rows[1].switchedOff);
    EXPECT_TRUE (entry->rows[1].isBypassed());
    EXPECT_FALSE (entry->rows[0].isBypassed());
    EXPECT_EQ (entry->rows[0].slot, other);
}

TEST_F (ChainCopiesTest, TheDawsValuesForARowSetHereAreHeldUntilTheyMatchOrTheRowFollowsAgain)
{
    make();
    loadTwoGlues (*session);
    auto& follower = session->parameterFollower();
    // The value row 1 played when it was loaded, needed at the end to tell the Set's value from
    // what Live told later.
    const auto setAtLoad = thresholdOf (*session, 1);

    for (int row = 0; row < 2; ++row)
        ASSERT_TRUE (session->setOwnEffectValue (vocals(), row, "threshold", -20.0, true));

    // Held: what Live tells for a row set here is not played.
    follower.takeParamChanges ({gluesThreshold (-30.0, 0), gluesThreshold (-36.0, 1)});
    EXPECT_EQ (thresholdOf (*session, 0), -20.0);
    EXPECT_EQ (thresholdOf (*session, 1), -20.0);
    EXPECT_TRUE (session->trackChains().findEntry (vocals())->rows[0].valuesSetHere);

    // Live comes to the value set here: the row follows Live again.
    follower.takeParamChanges ({gluesThreshold (-20.0, 0)});
    // Only row 0 was told -20, so row 1 has to stay held.
    const auto* entry = session->trackChains().findEntry (vocals());
    EXPECT_FALSE (entry->rows[0].valuesSetHere);
    EXPECT_TRUE (entry->rows[1].valuesSetHere);
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Glue Compressor on Vocals: set back to Live's settings here, so it "
                                    "follows Live again."),
               1)
        << rig.logLines().joinIntoString ("\n");
    const OwnEffectProcessor* toldEffect = nullptr;
    // Set only now, so it hears the change told next and not those before. Comparing addresses
    // shows that the window is given the very effect playing in row 0.
    session->onOwnEffectChange = [&toldEffect] (const OwnEffectProcessor& processor) { toldEffect = &processor; };
    follower.takeParamChanges ({gluesThreshold (-24.0, 0)});
    EXPECT_EQ (thresholdOf (*session, 0), -24.0) << "followed again";
    EXPECT_EQ (toldEffect, &ownEffectOf (*session, 0)) << "the window hears of the told values";

    // Following again by hand plays what Live told while the row was held, not the Set's value.
    ASSERT_NE (setAtLoad, -36.0);
    session->followDawAgain (vocals(), 1);
    EXPECT_FALSE (session->trackChains().findEntry (vocals())->rows[1].valuesSetHere);
    EXPECT_EQ (thresholdOf (*session, 1), -36.0);
}

TEST_F (ChainCopiesTest, OwnEffectValuesSetHereStillHoldAfterARestart)
{
    readChain->name = "Vocal";
    readChain->devices = {glue ("Glue A")};
    const auto vocal = test::armedTrack ("Vocal");
    // Null until the track has loaded and its first row has an own effect, so it serves both as
    // the condition to wait for and as the way to the row. It looks the entry up each time, since
    // the restart below replaces the session and every pointer into it.
    const auto rowOf = [&]() -> const ChainRow*
    {
        const auto* entry = session->trackChains().findEntry (vocal.track);
        const bool loaded = entry != nullptr && entry->state == TrackChainEntry::loaded && !entry->rows.empty();
        return loaded && entry->rows[0].ownEffect != nullptr ? &entry->rows[0] : nullptr;
    };
    // Valid only while rowOf() gives a row, so it is called after the wait has succeeded.
    const auto thresholdHere = [&]
    {
        const auto& effect = dynamic_cast<const OwnEffectProcessor&> (rowOf()->ownEffect->getProcessor());
        return (double)effect.currentSettings().compressor.threshold;
    };

    make();
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rowOf() != nullptr; }, 30000));
    // Had the Set's own value been -20, the check after the restart would pass without anything
    // having been kept.
    ASSERT_NE (thresholdHere(), -20.0);
    ASSERT_TRUE (session->setOwnEffectValue (vocal.track, 0, "threshold", -20.0, true));

    // HALVERIN starts again: the row plays what was set here, and Live's knobs stay unfollowed.
    OwnStoreWriter::shared().waitForWrites();
    session.reset();
    make();
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rowOf() != nullptr; }, 30000));
    EXPECT_EQ (thresholdHere(), -20.0);
    EXPECT_TRUE (rowOf()->valuesSetHere);

    session->parameterFollower().takeParamChanges ({gluesThreshold (-30.0, 0, vocal.track)});
    EXPECT_EQ (thresholdHere(), -20.0) << "what Live tells is held, as before the restart";

    // Following Live again by hand lets the kept values go, and plays what Live told.
    session->followDawAgain (vocal.track, 0);
    EXPECT_FALSE (rowOf()->valuesSetHere);
    EXPECT_EQ (thresholdHere(), -30.0);
    OwnStoreWriter::shared().waitForWrites();
    // The row plays -30 again, but the stored values have to go as well, or the next start would
    // bring back -20. No key may remain for this project.
    const auto kept = loadStandInFile (rig.folder, StandInTable::ownEffectSettingsFileName, true);
    EXPECT_TRUE (standInKeys (kept, vocal.track.projectFile).isEmpty());
}

TEST_F (ChainCopiesTest, OwnEffectValuesSetHereComeBackWhenAReplacementIsTakenAwayAfterARestart)
{
    readChain->name = "Vocal";
    readChain->devices = {glue ("Glue A")};
    const auto vocal = test::armedTrack ("Vocal");
    const auto rowOf = [&]() -> const ChainRow*
    {
        const auto* entry = session->trackChains().findEntry (vocal.track);
        const bool loaded = entry != nullptr && entry->state == TrackChainEntry::loaded && !entry->rows.empty();
        return loaded && entry->rows[0].ownEffect != nullptr ? &entry->rows[0] : nullptr;
    };
    const auto thresholdHere = [&]
    {
        const auto& effect = dynamic_cast<const OwnEffectProcessor&> (rowOf()->ownEffect->getProcessor());
        return (double)effect.currentSettings().compressor.threshold;
    };

    make();
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rowOf() != nullptr; }, 30000));
    ASSERT_TRUE (session->setOwnEffectValue (vocal.track, 0, "threshold", -20.0, true));
    juce::String message;
    // Test Gain takes over the slot while the row keeps its own effect, and with it the threshold
    // set here.
    ASSERT_TRUE (session->replaceDevice (vocal.track, 0, gain, message)) << message;

    // Started again, Test Gain plays in the row; the Glue's values set here wait behind it.
    OwnStoreWriter::shared().waitForWrites();
    session.reset();
    make();
    session->setArmedTracks ({vocal});
    // Waits for the replacement's name as well as the own effect. Without it, resetRow could run
    // before there is a replacement to take away.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return rowOf() != nullptr && rowOf()->standInName.isNotEmpty(); },
                                            30000));

    session->resetRow (vocal.track, 0);
    ASSERT_TRUE (rowOf()->standInName.isEmpty());
    // The slot is what plays, so the two being equal means the own effect is heard again and no
    // longer waits behind a replacement.
    EXPECT_EQ (rowOf()->slot, rowOf()->ownEffect);
    EXPECT_EQ (thresholdHere(), -20.0) << "the replacement taken away gives back what was set here";
    EXPECT_TRUE (rowOf()->valuesSetHere);
}

// The user switches a row off while a save reloads the armed track: the copy stays silent after
// the reload, as the window says.
TEST_F (ChainCopiesTest, ARowSwitchedOffWhileASaveReloadsItsTrackStaysOff)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    const auto vocal = test::armedTrack ("Vocal");
    auto& chains = session->trackChains();
    // The check on currentJob is needed because the entry stays in place while a reload runs. With
    // one row before and after, the other conditions could be met by the old chain.
    const auto loadedWith = [&] (size_t rows)
    {
        const auto* entry = chains.findEntry (vocal.track);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == rows &&
               chains.currentJob() == nullptr;
    };
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (1); }, 30000));
    const auto copy = chains.findEntry (vocal.track)->rows[0].slot;
    ASSERT_NE (copy, nullptr);

    // Saved with a plug-in added after it: the reload keeps the first copy, then loads the second.
    readChain->devices = {gainDevice (0.25f), gainDevice (0.75f)};
    ASSERT_TRUE (chains.markForReread (vocal.track));
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // Stops in the middle of the reload: the chain has been read and the first of two rows
            // is ready, but the job has not yet put its rows in place. A switch made now reaches
            // the old entry and must be carried over to the job's row.
            const auto* job = chains.currentJob();
            return job != nullptr && !job->reading && job->rows.size() == 1;
        },
        30000));
    session->toggleRow (vocal.track, 0, false);
    ASSERT_TRUE (copy->isOff());

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (2); }, 30000));
    const auto& rows = chains.findEntry (vocal.track)->rows;
    // The reload must keep the same copy and not open a new one, or the switch would have nothing
    // to stay on. The row and the copy are both checked, and the added second row must start
    // switched on.
    EXPECT_EQ (rows[0].slot, copy);
    EXPECT_TRUE (rows[0].isBypassed());
    EXPECT_TRUE (copy->isOff());
    EXPECT_FALSE (rows[1].isBypassed());
}

// Live saves the Set while an own effect plays values set here: the reload keeps them playing,
// still set here, and what Live tells next is not followed.
TEST_F (ChainCopiesTest, OwnEffectValuesSetHereStayThroughASaveOfTheSet)
{
    make();
    readChain->name = "Vocal";
    readChain->devices = {glue ("Glue A")};
    const auto vocal = test::armedTrack ("Vocal");
    auto& chains = session->trackChains();
    const auto loadedWith = [&] (size_t rows)
    {
        const auto* entry = chains.findEntry (vocal.track);
        return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == rows &&
               chains.currentJob() == nullptr;
    };
    // Returns a copy of the row, so it stays usable when the reload replaces the entry. The effect
    // is shared with the chain and outlives the copy.
    const auto glueRow = [&] { return chains.findEntry (vocal.track)->rows[0]; };
    const auto thresholdHere = [&]
    {
        const auto& effect = dynamic_cast<const OwnEffectProcessor&> (glueRow().ownEffect->getProcessor());
        return (double)effect.currentSettings().compressor.threshold;
    };
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (1); }, 30000));
    ASSERT_TRUE (session->setOwnEffectValue (vocal.track, 0, "threshold", -20.0, true));
    const auto effect = glueRow().ownEffect;

    ASSERT_TRUE (chains.markForReread (vocal.track));
    // The job is there as soon as the track is marked. The wait below therefore cannot succeed on
    // the chain as it was before the reload.
    ASSERT_NE (chains.currentJob(), nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (1); }, 30000));
    // The very same effect, not a new one given the same values, so it plays on through the save.
    EXPECT_EQ (glueRow().ownEffect, effect);
    EXPECT_TRUE (glueRow().valuesSetHere);
    EXPECT_EQ (thresholdHere(), -20.0);
    session->parameterFollower().takeParamChanges ({gluesThreshold (-30.0, 0, vocal.track)});
    EXPECT_EQ (thresholdHere(), -20.0) << "what Live tells is held";
}

// The user takes a replacement away, or chooses another, while a save reloads the track: after
// the reload the row plays what was chosen last, and the replacement it had before stays gone.
TEST_F (ChainCopiesTest, AReplacementChangedWhileASaveReloadsItsTrackStaysAsChanged)
{
    for (const bool chosenAgain : {false, true})
    {
        SCOPED_TRACE (chosenAgain ? "another replacement chosen" : "the replacement taken away");
        // Ends the first pass's session before the second one is made. The references and lambdas
        // below belong to one pass and must be bound anew to the new session.
        session.reset();
        make();
        readChain->name = "Vocal";
        readChain->devices = {gainDevice (0.5f)};
        const auto vocal = test::armedTrack ("Vocal");
        auto& chains = session->trackChains();
        const auto loadedWith = [&] (size_t rows)
        {
            const auto* entry = chains.findEntry (vocal.track);
            return entry != nullptr && entry->state == TrackChainEntry::loaded && entry->rows.size() == rows &&
                   chains.currentJob() == nullptr;
        };
        session->setArmedTracks ({vocal});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (1); }, 30000));
        // The copy of the DAW's own device. It stays behind the replacement and is checked at the
        // end, even in the pass where it does not play.
        const auto own = chains.findEntry (vocal.track)->rows[0].slot;
        juce::String message;
        ASSERT_TRUE (session->replaceDevice (vocal.track, 0, gain, message)) << message;
        const auto replacement = chains.findEntry (vocal.track)->rows[0].slot;
        ASSERT_NE (replacement, own);

        // Saved with a plug-in added after it: the reload keeps the row, then loads the second.
        readChain->devices = {gainDevice (0.25f), gainDevice (0.75f)};
        ASSERT_TRUE (chains.markForReread (vocal.track));
        ASSERT_TRUE (test::runMessageLoopUntil (
            [&]
            {
                const auto* job = chains.currentJob();
                return job != nullptr && !job->reading && job->rows.size() == 1;
            },
            30000));
        if (chosenAgain)
            ASSERT_TRUE (session->replaceDevice (vocal.track, 0, gain, message)) << message;
        else
            session->resetRow (vocal.track, 0);
        const auto chosen = chains.findEntry (vocal.track)->rows[0].slot;
        // Choosing the same plug-in again opens a new copy, so this holds in both passes: the slot
        // is the own copy after the reset and a fresh Test Gain otherwise.
        ASSERT_NE (chosen, replacement);

        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return loadedWith (2); }, 30000));
        const auto* entry = chains.findEntry (vocal.track);
        EXPECT_EQ (entry->rows[0].slot, chosen);
        EXPECT_EQ (entry->rows[0].standInName.isNotEmpty(), chosenAgain);
        const auto copies = entry->loadedCopies();
        // The job had already taken its row with the old replacement, so that copy must be gone
        // from every place the entry keeps copies, not only from the playing slot.
        EXPECT_EQ (std::count (copies.begin(), copies.end(), replacement), 0);
        // The save changed the device from 0.5 to 0.25 while the replacement was in front. The own
        // copy must have received it in both passes, so that it plays the newer value whenever it
        // is heard again.
        EXPECT_NEAR (test::gainOf (own), 0.25f, 1e-4f) << "the own copy has the newer save";
    }
}

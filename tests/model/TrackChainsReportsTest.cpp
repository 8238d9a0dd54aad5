/*
 * Checks how a loaded chain takes what the DAW tells of its devices afterwards: wet shares,
 * switches, waiting and ask notes, own-effect values, and the way back to the DAW's values once
 * something was changed here. A test calls make() first, then loads rows through loadRows() or
 * loadVocals(), and then sends reports addressed by track and row index. The outcome is read from
 * three places: the row itself, the change counter and the captured log. Loading resets the last
 * two, so counts and lines start at the first report after it.
 */
#include "model/TrackChains.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "hosting/StateHandOver.h"
#include "model/ChainKeys.h"
#include "model/records/ClassIdConversion.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "tests/model/TrackChainsRefs.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
// A loaded chain of the Vocals track: [0] Live's Glue played by the own compressor, [1] a
// plug-in copy, [2] a MIDI effect before the instrument; the DAW's reports come in as the
// parameter follower sends them.
class TrackChainsReportsTest : public ::testing::Test
{
protected:
    // Declared before project, whose initialiser asks it for a path: members are initialised in
    // the order they are declared, so moving this below project would read an object that doesn't
    // exist yet.
    test::TemporaryHome home;
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    std::unique_ptr<TrackChains> chains;
    test::CapturedLog log;
    // Counts calls of onChanged. It runs on through a test until loadRows() sets it to zero, so
    // the expected numbers are totals since the last load unless a test takes the difference
    // itself.
    int changes = 0;
    // Holds the copies of the latest hand-over alone, as each call of copiesReady replaces the
    // list, while chainsReady below grows with each call. Neither make() nor loadRows() empties
    // them, so a test that checks them clears both after loading.
    std::vector<std::shared_ptr<MonitorSlot>> ready;
    std::vector<TrackRef> chainsReady;

    // The asserts are fatal here: if the project file or the data folder can't be made, GoogleTest
    // skips the test body, so no test runs against a missing folder. File::create also makes the
    // parent folder of the project.
    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        ASSERT_TRUE (home.dataFolder().createDirectory());
    }

    // Must be set before make(), which copies it into the setup; assigning it afterwards doesn't
    // reach the chains object already built. Tests that need to swap the behaviour later put a
    // shared, replaceable function inside it.
    std::function<bool (juce::AudioPluginInstance&, const ChainDevice&)> stateGiver;

    // Can be called again within a test to start over under another DAW name: the new object takes
    // the place of the old one, along with its entries. The counter and the log are not reset
    // here, so a load has to follow before anything is counted.
    void make (const juce::String& dawName = "Live")
    {
        TrackChains::Setup setup;
        setup.dataFolder = home.dataFolder();
        setup.replacementStateGiver = stateGiver;
        setup.copiesReady = [this] (const auto& copies) { ready = copies; };
        chains = std::make_unique<TrackChains> (setup);
        chains->dawName = dawName;
        chains->onChanged = [this] { ++changes; };
        chains->onChainReady = [this] (const TrackRef& ref) { chainsReady.push_back (ref); };
    }

    // Built anew at each call, yet it finds the same entry each time, since the project, name,
    // index and empty id it is made from don't change during a test.
    TrackRef vocals() const { return test::trackOf (project, "Vocals", 1); }

    // The tag is the same for each name, even for the Arpeggiator and the Echo, so tests can tell
    // these devices apart by name, role and position but not by tag.
    static ChainDevice dawDevice (const juce::String& name, int role = roleNone)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = "GlueCompressor";
        device.name = name;
        device.role = role;
        return device;
    }

    // Returned by value, so a test can add devices to its own chain before loading it. The order
    // matters: reports address rows by index, and a row stands for the device at the same index.
    static TrackChain vocalsChain()
    {
        TrackChain chain;
        chain.name = "Vocals";
        chain.devices.push_back (dawDevice ("Glue"));
        ChainDevice plugin;
        plugin.kind = kindVst3;
        plugin.name = "Better EQ";
        chain.devices.push_back (plugin);
        chain.devices.push_back (dawDevice ("Arpeggiator", roleBeforeInstrument));
        return chain;
    }

    // Hands the rows in as the loaded chain of the Vocals track.
    void loadRows (const TrackChain& chain, std::vector<ChainRow> rows)
    {
        // The counter and the log are reset only after the chain is in, so whatever the loading
        // itself announces or logs doesn't count towards a test's expectations. Swapping the order
        // would let those in.
        chains->putReadChain (vocals(), chain, std::move (rows), true);
        changes = 0;
        log.take();
    }

    // Builds a row that plays an own effect for the device at that index, which has to exist in
    // the chain. The word must be one standInForWord() knows, as its result is used at once. For
    // device 0 the settings are named "Glue Compressor", the name the log lines about values use.
    static ChainRow ownEffectRow (const TrackChain& chain, int index, const juce::String& word = "compressor")
    {
        auto settings = standInForWord (word);
        settings->name = chain.devices[(size_t)index].name + " Compressor";
        ChainRow row;
        // The DAW name is fixed here, whatever make() was given. The lines the tests expect carry
        // the name set on the chains object instead.
        row.playOwnEffect (chain, index, "Live", settings, false);
        row.deviceName = chain.devices[(size_t)index].name;
        return row;
    }

    // The row holds its slot through a shared pointer, so copying the row, as happens when it goes
    // through an initialiser list, leaves both with the same processor. The userPlugin flag is not
    // touched; a test that wants a copy belonging to the user sets it.
    static ChainRow pluginRow (const juce::String& text)
    {
        ChainRow row;
        row.text = text;
        row.deviceName = text;
        row.kind = kindVst3;
        row.loadWords.status = "Loaded";
        row.slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), text);
        return row;
    }

    // The third row gets a text and a role but neither a slot nor an own effect, which lets tests
    // send reports to a row that has nothing to play. Its role has to be set on the row as well as
    // on the device.
    void loadVocals()
    {
        const auto chain = vocalsChain();
        std::vector<ChainRow> rows{ownEffectRow (chain, 0), pluginRow ("Better EQ"), ChainRow{}};
        rows[2].text = "Arpeggiator";
        rows[2].role = roleBeforeInstrument;
        loadRows (chain, std::move (rows));
    }

    // Looks the entry up afresh at each call, so it shows the state after the latest report. The
    // track must be loaded and the index must exist, since neither is checked. It gives read
    // access; tests that alter a row go through entryFor().
    const ChainRow& row (int i) { return chains->findEntry (vocals())->rows[(size_t)i]; }

    // Casts to a reference, so if row 0 played anything but an own effect this would throw
    // std::bad_cast and fail the test instead of handing on a null pointer.
    OwnEffectProcessor& compressor() { return dynamic_cast<OwnEffectProcessor&> (row (0).ownEffect->getProcessor()); }
};
} // namespace

TEST_F (TrackChainsReportsTest, AWetShareIsTakenWithinItsRangeAndOnlyWhenItDiffers)
{
    make();
    loadVocals();
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinite = std::numeric_limits<double>::infinity();

    struct Case
    {
        double reported;
        float wet;
        const char* note; // the start note afterwards
        bool changed;
    };

    // In order: each report meets the copy as the one before left it.
    const Case cases[] = {
        {0.9995, 0.9995f, "", true},
        {0.5, 0.5f, "It plays 50 % wet in Live, and here too.", true},
        {0.50005, 0.5f, "It plays 50 % wet in Live, and here too.", false},
        {nan, 0.5f, "It plays 50 % wet in Live, and here too.", false},
        {infinite, 0.5f, "It plays 50 % wet in Live, and here too.", false},
        {-infinite, 0.5f, "It plays 50 % wet in Live, and here too.", false},
        {1.7, 1.0f, "", true},
        {0.25, 0.25f, "It plays 25 % wet in Live, and here too.", true},
    };

    for (const auto& c : cases)
    {
        // The counter runs on over the cases, so each one compares against its own start. A
        // reported value that isn't taken must add nothing, or the view would be told of changes
        // that didn't happen.
        const auto before = changes;
        chains->setRowWet (vocals(), 1, c.reported);
        EXPECT_FLOAT_EQ (row (1).slot->getWet(), c.wet) << c.reported;
        EXPECT_EQ (row (1).startNoteText, c.note) << c.reported;
        EXPECT_EQ (row (1).shownNote(), c.note) << c.reported;
        EXPECT_EQ (changes - before, c.changed ? 1 : 0) << c.reported;
    }

    // Four of the eight reports change the share: 0.9995, 0.5, 1.7 and 0.25. The ignored ones in
    // between must not log the 50 % line again, which is why it is counted on its own as well.
    EXPECT_EQ (log.starting ("TOLVEN: Better EQ plays ").size(), 4);
    EXPECT_EQ (log.starting ("TOLVEN: Better EQ plays 50 % wet, as in Live.").size(), 1);

    // An own effect and rows without a copy keep their share.
    chains->setRowWet (vocals(), 0, 0.5);
    // Row 2 has no slot and row 7 is past the end of the chain. Nothing is checked after those two
    // calls: they only have to return without touching a slot or a row that isn't there.
    EXPECT_FLOAT_EQ (row (0).slot->getWet(), 1.0f);
    chains->setRowWet (vocals(), 2, 0.5);
    chains->setRowWet (vocals(), 7, 0.5);
}

TEST_F (TrackChainsReportsTest, ARowWaitsForItsSettingsUnlessItSitsAroundTheInstrument)
{
    for (const auto& daw : {juce::String ("Live"), juce::String ("Bitwig Studio"), juce::String()})
    {
        make (daw);
        loadVocals();
        // With no DAW name set, the sentence falls back to a default one, so the note never reads
        // with a gap where the name belongs.
        const auto sentence = "Waiting for " + (daw.isEmpty() ? juce::String ("Live") : daw) + " to tell its settings.";
        chains->setRowAskNote (vocals(), 1, "Asked Live for its values.", "no answer");

        chains->waitForDawSettings (vocals(), 1, true);
        EXPECT_TRUE (row (1).waitingForSettings);
        EXPECT_EQ (row (1).startNoteText, "Asked Live for its values. " + sentence);
        chains->waitForDawSettings (vocals(), 1, true);
        EXPECT_EQ (row (1).startNoteText, "Asked Live for its values. " + sentence);
        // One change for the ask note and one for the waiting. The second call with true finds the
        // row waiting already, so it neither repeats the sentence nor announces anything.
        EXPECT_EQ (changes, 2);

        chains->waitForDawSettings (vocals(), 1, false);
        EXPECT_FALSE (row (1).waitingForSettings);
        // Ending the wait takes out only the waiting sentence and leaves the ask note, together
        // with its spacing, as it was before.
        EXPECT_EQ (row (1).startNoteText, "Asked Live for its values.");
        EXPECT_EQ (changes, 3);

        // A MIDI effect before the instrument never waits.
        chains->waitForDawSettings (vocals(), 2, true);
        EXPECT_FALSE (row (2).waitingForSettings);
        EXPECT_EQ (row (2).startNoteText, "");
        EXPECT_EQ (changes, 3);
    }
}

// Here the wait comes first and the ask note second, the reverse of the test above, and the start
// note shows them in that order: a new sentence goes to the end. A later ask note replaces only
// the earlier one and leaves the waiting sentence alone.
TEST_F (TrackChainsReportsTest, TheAskNoteReplacesTheEarlierOneAndKeepsItsDetailOnlyWithASentence)
{
    make();
    loadVocals();
    chains->waitForDawSettings (vocals(), 1, true);

    chains->setRowAskNote (vocals(), 1, "Asking Live.", "busy");
    EXPECT_EQ (row (1).startNoteText, "Waiting for Live to tell its settings. Asking Live.");
    EXPECT_EQ (row (1).askDetail, "busy");
    chains->setRowAskNote (vocals(), 1, "Live gave no answer.", "timeout");
    EXPECT_EQ (row (1).startNoteText, "Waiting for Live to tell its settings. Live gave no answer.");
    // One change for the wait and one for each of the two different sentences. The detail is not
    // part of the start note, so a new detail under the same sentence is stored without an
    // announcement.
    EXPECT_EQ (changes, 3);

    // The same sentence only takes its new detail.
    chains->setRowAskNote (vocals(), 1, "Live gave no answer.", "later");
    EXPECT_EQ (row (1).askDetail, "later");
    EXPECT_EQ (changes, 3);

    // An empty sentence clears the note, and the detail handed in with it is dropped too, so a
    // detail can't outlive the sentence it explains.
    chains->setRowAskNote (vocals(), 1, "", "ignored");
    EXPECT_EQ (row (1).startNoteText, "Waiting for Live to tell its settings.");
    EXPECT_EQ (row (1).askDetail, "");
    EXPECT_EQ (row (1).askNote, "");
    EXPECT_EQ (changes, 4);
}

TEST_F (TrackChainsReportsTest, KnobsNotToldAndVst2CounterpartsAreLoggedOncePerChange)
{
    make();
    loadVocals();

    chains->setKnobsNotTold (vocals(), 1, true);
    chains->setKnobsNotTold (vocals(), 1, true);
    chains->setKnobsNotTold (vocals(), 1, false);
    chains->noteVst2Installed (vocals(), 1, "VST3 version");
    chains->noteVst2Installed (vocals(), 1, "VST3 version");
    chains->noteVst2Installed (vocals(), 1, "");

    // Compared as a whole list, so a repeated call that logged again would fail here, as would a
    // line in the wrong order. The six calls give three lines: the two repeats and the empty
    // counterpart add none.
    EXPECT_EQ (log.take(), (juce::StringArray{
                               "HALVERIN: Better EQ on Vocals: its DAW can't tell its knobs here, so it plays the "
                               "saved settings",
                               "HALVERIN: Better EQ on Vocals: its DAW tells its knobs again",
                               "HALVERIN: Better EQ on Vocals: a VST2, its VST3 version is installed here",
                           }));
    EXPECT_FALSE (row (1).knobsNotTold);
    // An optional holding an empty string is not the same as no value: it says that a report came
    // and named no counterpart. Taking it replaces the earlier "VST3 version" without a line or a
    // change.
    EXPECT_EQ (row (1).vst2Counterpart, std::optional<juce::String> (""));
    EXPECT_EQ (changes, 3);

    chains->setKnobsNotTold (vocals(), 9, true);
    EXPECT_EQ (changes, 3);
}

// The device switch, the bypass parameter and a missing device are three separate reasons for the
// same outcome, a bypassed slot with the same log line. Each reason is lifted before the next is
// set, so every step back to playing shows that this reason alone held the copy off.
TEST_F (TrackChainsReportsTest, APlugInRowPlaysAsTheDawSwitchesIt)
{
    make();
    loadVocals();

    chains->setPluginRowDeviceOn (vocals(), 1, false);
    EXPECT_TRUE (row (1).switchedOff);
    EXPECT_TRUE (row (1).slot->isOff());
    EXPECT_EQ (row (1).startNoteText, "It is switched off in Live.");

    chains->setPluginRowDeviceOn (vocals(), 1, false);
    chains->setPluginRowDeviceOn (vocals(), 1, true);
    EXPECT_FALSE (row (1).slot->isOff());
    EXPECT_EQ (row (1).startNoteText, "");

    chains->setPluginRowBypassParameter (vocals(), 1, true);
    EXPECT_TRUE (row (1).slot->isOff());
    chains->setPluginRowBypassParameter (vocals(), 1, false);
    chains->setPluginRowMissing (vocals(), 1, true);
    EXPECT_TRUE (row (1).slot->isOff());
    chains->setPluginRowMissing (vocals(), 1, false);
    EXPECT_FALSE (row (1).slot->isOff());

    EXPECT_EQ (log.take(), (juce::StringArray{
                               "TOLVEN: Better EQ switched off in Live; TOLVEN's copy is bypassed.",
                               "TOLVEN: Better EQ switched on in Live; TOLVEN's copy plays.",
                               "TOLVEN: Better EQ switched off in Live; TOLVEN's copy is bypassed.",
                               "TOLVEN: Better EQ switched on in Live; TOLVEN's copy plays.",
                               "TOLVEN: Better EQ switched off in Live; TOLVEN's copy is bypassed.",
                               "TOLVEN: Better EQ switched on in Live; TOLVEN's copy plays.",
                           }));
    // Seven reports came in and the second switch-off repeated the first, which leaves six changes
    // and six lines.
    EXPECT_EQ (changes, 6);

    // A copy opened from a stored record is the user's: the DAW's switches don't reach it.
    auto chain = vocalsChain();
    auto added = pluginRow ("Better EQ");
    added.userPlugin = true;
    loadRows (chain, {ownEffectRow (chain, 0), added});
    chains->setPluginRowDeviceOn (vocals(), 1, false);
    EXPECT_FALSE (row (1).slot->isOff());
    EXPECT_TRUE (log.take().isEmpty());
}

// The value of switchedHere says whether the user switched the row off: true bypasses it, false
// lets it play, and no value leaves it to the DAW. A choice made here lasts until the DAW's own
// switch really moves; a device that goes away and returns in the same state doesn't count as a
// move.
TEST_F (TrackChainsReportsTest, TheDawsSwitchGivesWayToOneSetHereOnlyWhenItChangesAndIsNotQuiet)
{
    make();
    loadVocals();

    // The DAW had it on when the user switched it off here.
    chains->setPluginRowDeviceOn (vocals(), 1, true);
    chains->findEntry (vocals());
    chains->entryFor (vocals())->rows[1].switchedHere = true;
    // The flag was written straight into the row, so the slot doesn't know of it yet; this call
    // carries it over. Without it the slot would still play.
    chains->entryFor (vocals())->rows[1].applyBypass();
    log.take();

    // Gone quietly, then back on: the switch here stays.
    chains->setPluginRowGone (vocals(), 1);
    EXPECT_EQ (row (1).switchedHere, std::optional<bool> (true));
    chains->setPluginRowDeviceOn (vocals(), 1, true);
    EXPECT_EQ (row (1).switchedHere, std::optional<bool> (true));
    EXPECT_TRUE (row (1).slot->isOff());
    EXPECT_TRUE (log.starting ("TOLVEN: Better EQ: its switch here").isEmpty());

    // Switched off in the DAW since: the DAW's switch wins.
    chains->setPluginRowDeviceOn (vocals(), 1, false);
    EXPECT_FALSE (row (1).switchedHere.has_value());
    EXPECT_EQ (log.starting ("TOLVEN: Better EQ: its switch here gives way to the DAW's (switched off there since it "
                             "was set here)")
                   .size(),
               1);
    // The slot is off before and after this report, but for another reason: first the user's
    // switch, now the DAW's. Only the emptied switchedHere and the log line show the difference.
    EXPECT_TRUE (row (1).slot->isOff());

    // The same on an own-effect row.
    chains->setRowDeviceOn (vocals(), 0, true);
    // False means switched on here. The DAW had the device on as well, so going away leaves the
    // flag alone and only the real switch-off that follows clears it.
    chains->entryFor (vocals())->rows[0].switchedHere = false;
    chains->setRowGone (vocals(), 0);
    EXPECT_EQ (row (0).switchedHere, std::optional<bool> (false));
    chains->setRowDeviceOn (vocals(), 0, false);
    EXPECT_FALSE (row (0).switchedHere.has_value());
}

TEST_F (TrackChainsReportsTest, AnOwnEffectRowLetsTheInputThroughWhileItsDeviceIsOff)
{
    for (const auto& daw : {juce::String ("Live"), juce::String ("Bitwig Studio")})
    {
        make (daw);
        loadVocals();

        struct Case
        {
            SwitchReport report;
            bool plays;
        };

        // Fields without a value leave what was told before, so the cases build on each other. The
        // first field says the device is on; any of the other three being true holds it off. The
        // sixth case lifts the third field's reason and sets the fourth in one report, so the row
        // stays off throughout.
        const Case cases[] = {
            {{false, std::nullopt, false, std::nullopt}, false},
            {{true, false, false, std::nullopt}, true},
            {{std::nullopt, true, std::nullopt, std::nullopt}, false},
            {{std::nullopt, false, std::nullopt, std::nullopt}, true},
            {{std::nullopt, std::nullopt, true, std::nullopt}, false},
            {{std::nullopt, std::nullopt, false, true}, false},
            {{std::nullopt, std::nullopt, std::nullopt, false}, true},
        };

        for (const auto& c : cases)
        {
            chains->applyRowSwitch (vocals(), 0, c.report);
            EXPECT_EQ (compressor().active.load(), c.plays);
            EXPECT_EQ (row (0).switchedOff, !c.plays);
            EXPECT_EQ (row (0).dawActive, std::optional<bool> (c.plays));
        }

        const auto lines = log.take();
        // Seven reports make six lines, as the sixth keeps the row off and says nothing. The check
        // is fatal because the lines are read by index next.
        ASSERT_EQ (lines.size(), 6);
        EXPECT_EQ (lines[0], "TOLVEN: " + daw + "'s Glue switched off in " + daw +
                                 "; TOLVEN's Compressor lets the input through.");
        EXPECT_EQ (lines[1], "TOLVEN: " + daw + "'s Glue switched on in " + daw + "; TOLVEN's Compressor plays.");

        // Switched on here, it plays while the DAW has it off, and says so.
        chains->entryFor (vocals())->rows[0].switchedHere = false;
        chains->setRowMissing (vocals(), 0, true);
        EXPECT_TRUE (compressor().active.load());
        EXPECT_EQ (log.take(), juce::StringArray ("TOLVEN: " + daw + "'s Glue switched off in " + daw +
                                                  "; TOLVEN's Compressor plays (as switched here; " + daw +
                                                  " hasn't switched it since)."));

        // A plug-in row is no own-effect row.
        chains->applyRowSwitch (vocals(), 1, {false, std::nullopt, false, std::nullopt});
        EXPECT_FALSE (row (1).slot->isOff());
    }
}

// Covers the life of values set here: played at once, stored only when asked to keep them, and
// dropped when the row follows the DAW again.
TEST_F (TrackChainsReportsTest, OwnEffectValuesSetHereAreKeptAndNoLineNamesAnotherDaw)
{
    make ("Bitwig Studio");
    loadVocals();
    // The settings are stored under the project and this key made from the chain and the row
    // index. It serves below both to find the record and to prove it is gone.
    const auto key = chainRowKey (chains->findEntry (vocals())->chain, 0);

    // Without keep the first change alone is announced.
    EXPECT_TRUE (chains->setOwnEffectValue (vocals(), 0, "ratio", 8.0, false));
    EXPECT_TRUE (chains->setOwnEffectValue (vocals(), 0, "ratio", 9.0, false));
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (row (0).valuesSetHere);
    EXPECT_FLOAT_EQ (compressor().currentSettings().compressor.ratio, 9.0f);
    EXPECT_TRUE (standInKeys (chains->ownEffectSettingsTable(), project).isEmpty());

    // Unknown ids and values that change nothing answer false.
    EXPECT_FALSE (chains->setOwnEffectValue (vocals(), 0, "nothing", 1.0, true));
    // The ratio is 9.0 already, so this is no change even though keep is now asked for: nothing is
    // stored, logged or announced. The next call fails for another reason, as row 1 plays a
    // plug-in copy and has no own-effect values.
    EXPECT_FALSE (chains->setOwnEffectValue (vocals(), 0, "ratio", 9.0, true));
    EXPECT_FALSE (chains->setOwnEffectValue (vocals(), 1, "ratio", 4.0, true));

    // With keep each change is stored and logged.
    EXPECT_TRUE (chains->setOwnEffectValue (vocals(), 0, "ratio", 4.0, true));
    EXPECT_TRUE (chains->setOwnEffectValue (vocals(), 0, "ratio", 5.0, true));
    // One change from the two calls without keep, then one for each of the two kept values.
    EXPECT_EQ (changes, 3);
    EXPECT_EQ (log.starting ("TOLVEN: Glue Compressor on Vocals: ratio set in TOLVEN; Bitwig Studio's knobs are "
                             "no longer followed.")
                   .size(),
               2);
    // Read from the file in the data folder and not from the table in memory, so this shows that
    // the kept value was really written.
    const auto stored = loadStandInFile (home.dataFolder(), StandInTable::ownEffectSettingsFileName);
    const auto record = findStandIn (stored, project, key);
    ASSERT_TRUE (record.has_value());
    EXPECT_EQ (record->pluginClass, "own:compressor");
    LiveDeviceStandIn kept = compressor().currentSettings();
    ASSERT_TRUE (settingsFromValuesJson (kept, record->state.toString()));
    EXPECT_FLOAT_EQ (kept.compressor.ratio, 5.0f);

    chains->keepDraggedValue (vocals(), 0);
    EXPECT_EQ (log.starting ("TOLVEN: Glue Compressor on Vocals: a value dragged in TOLVEN is kept; Bitwig Studio's "
                             "knobs are no longer followed.")
                   .size(),
               1);

    // Following the DAW again drops the kept settings and plays the device's own.
    chains->followDawAgain (vocals(), 0);
    EXPECT_FALSE (row (0).valuesSetHere);
    EXPECT_FALSE (
        findStandIn (loadStandInFile (home.dataFolder(), StandInTable::ownEffectSettingsFileName), project, key)
            .has_value());
    EXPECT_EQ (log.starting ("TOLVEN: Glue Compressor on Vocals follows Bitwig Studio again.").size(), 1);

    // A row that follows the DAW has nothing to follow again.
    const auto before = changes;
    chains->followDawAgain (vocals(), 0);
    chains->keepDraggedValue (vocals(), 0);
    // After following the DAW again the row holds no values of its own, so there is nothing to
    // drop and no dragged value to keep; both calls must stay silent.
    EXPECT_EQ (changes, before);

    // Searching the log by its start leaves the lines in it, so this goes through all that was
    // logged since the load, including the lines matched above.
    for (const auto& line : log.take())
        EXPECT_FALSE (line.contains ("Live")) << line;
}

// A DAW name that ends in "s" takes the apostrophe alone, any other takes an apostrophe and an
// "s"; one case stands for each. The kept ratio of 12 must be gone from the table as well, or it
// could come back in place of the DAW's 3.
TEST_F (TrackChainsReportsTest, SetBackToTheDawsSettingsWithTheDawsPossessive)
{
    struct Case
    {
        juce::String daw, line;
    };

    const Case cases[] = {
        {"Logic Pro", "HALVERIN: Glue Compressor on Vocals: set back to Logic Pro's settings here, so it follows "
                      "Logic Pro again."},
        {"Pro Tools", "HALVERIN: Glue Compressor on Vocals: set back to Pro Tools' settings here, so it follows "
                      "Pro Tools again."},
    };

    for (const auto& c : cases)
    {
        make (c.daw);
        loadVocals();
        ASSERT_TRUE (chains->setOwnEffectValue (vocals(), 0, "ratio", 12.0, true));
        log.take();

        auto daw = *standInForWord ("compressor");
        daw.compressor.ratio = 3.0f;
        chains->resetRowSettings (vocals(), 0, daw);
        EXPECT_FALSE (row (0).valuesSetHere);
        EXPECT_FLOAT_EQ (compressor().currentSettings().compressor.ratio, 3.0f);
        EXPECT_EQ (log.take(), juce::StringArray (c.line));
        EXPECT_TRUE (standInKeys (chains->ownEffectSettingsTable(), project).isEmpty());
    }
}

// One case meets all conditions, and each of the others breaks a single one, so a refusal can be
// laid to that condition. The row in question is the fourth, inside a rack, so the test also sees
// that its depth survives being filled.
TEST_F (TrackChainsReportsTest, TheDawsValuesPlayOnlyInAFreeRowOfItsOwnDevice)
{
    auto chain = vocalsChain();
    chain.devices.push_back (dawDevice ("Echo"));
    chain.devices.back().rackDepth = 1;
    auto told = *standInForWord ("delay");
    told.name = "Echo";

    struct Case
    {
        const char* name;
        int row;
        bool loaded;
        LiveDeviceStandIn values;
        // Applied to row 3 before loading, whichever row the case addresses; when empty, that row
        // stays free.
        std::function<void (ChainRow&)> change;
        bool takes;
    };

    LiveDeviceStandIn none;
    const Case cases[] = {
        {"a free row", 3, true, told, {}, true},
        {"no own effect named", 3, true, none, {}, false},
        {"not loaded", 3, false, told, {}, false},
        {"a row with a copy", 1, true, told, {}, false},
        {"a row with an own effect", 0, true, told, {}, false},
        {"a MIDI effect before the instrument", 2, true, told, {}, false},
        {"a row from a stored record", 3, true, told, [] (ChainRow& r) { r.userPlugin = true; }, false},
        {"a row a replacement plays in", 3, true, told, [] (ChainRow& r) { r.standInName = "Better EQ"; }, false},
        {"no row", 9, true, told, {}, false},
    };

    for (const auto& c : cases)
    {
        make();
        std::vector<ChainRow> rows{ownEffectRow (chain, 0), pluginRow ("Better EQ"), ChainRow{}, ChainRow{}};
        rows[3].text = "Echo";
        rows[3].rackDepth = 1;
        rows[3].waitingForSettings = true;

        if (c.change)
            c.change (rows[3]);

        loadRows (chain, std::move (rows));
        // Set after the load and straight on the entry, so it overrides the state the load left
        // and announces nothing. The generation is read and the two lists are emptied after that,
        // so only the effect of taking the values is measured.
        chains->entryFor (vocals())->state = c.loaded ? TrackChainEntry::loaded : TrackChainEntry::reading;
        const auto generation = chains->findEntry (vocals())->copiesGeneration;
        ready.clear();
        chainsReady.clear();

        EXPECT_EQ (chains->takeDawValues (vocals(), c.row, c.values), c.takes) << c.name;

        if (!c.takes)
        {
            EXPECT_EQ (changes, 0) << c.name;
            EXPECT_TRUE (chainsReady.empty()) << c.name;
            continue;
        }

        const auto& taken = row (3);
        ASSERT_NE (taken.ownEffect, nullptr);
        EXPECT_EQ (taken.slot, taken.ownEffect);
        EXPECT_EQ (taken.rackDepth, 1);
        EXPECT_FALSE (taken.waitingForSettings);
        EXPECT_EQ (taken.loadWords.detail, "HALVERIN plays its own Delay with Echo's settings as Live told them.");
        // Only the new copy is handed over, not the ones the chain already had, and the generation
        // goes up by exactly one to mark that the set of copies changed.
        EXPECT_EQ (ready, std::vector<std::shared_ptr<MonitorSlot>>{taken.ownEffect});
        EXPECT_EQ (chains->findEntry (vocals())->copiesGeneration, generation + 1);
        EXPECT_EQ (chainsReady.size(), 1u);
        EXPECT_EQ (changes, 1);
        EXPECT_TRUE (chains->findEntry (vocals())->rowIsOwnEffect (3));

        // What the DAW's device gives the row: nothing, as it has no settings saved.
        EXPECT_FALSE (chains->standInOfRow (vocals(), 3).has_value());
    }
}

TEST_F (TrackChainsReportsTest, AnEditedCopyGetsTheDawsValuesBackOnce)
{
    // The plug-in's own state giving, unless a case below stands in for it.
    int refusals = 0;
    // make() copies the giver, so the copy held by the chains object points to this shared
    // function. Replacing what it points to changes the behaviour later; while it is empty the
    // real state giving runs.
    auto giving = std::make_shared<std::function<bool (juce::AudioPluginInstance&, const ChainDevice&)>>();
    stateGiver = [giving] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
    { return *giving ? (*giving) (plugin, device) : giveDeviceState (plugin, device); };
    // A VST3 bundle keeps its code two folders down, under Contents and a folder for the platform,
    // so going up twice from the code folder gives the bundle.
    make();
    // A real plug-in copy, its saved state at 0.5, then turned to 0.9 in the program.
    const auto bundle = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (bundle, classes, error)) << error;
    ASSERT_EQ (classes.size(), 1u);
    auto copy = chains->openCopy (
        {{}, "Halverin Test Gain", classIdToHex (classes.front().classId), bundle.getFullPathName(), {}});
    ASSERT_NE (copy.slot, nullptr);
    copy.userPlugin = false;
    copy.text = "Halverin Test Gain";

    auto& parameter = *copy.slot->getProcessor().getParameters()[0];
    // setValue doesn't tell listeners, unlike setValueNotifyingHost further down. The states are
    // read while the value is 0.5, so that is what the DAW's saved device holds; the later 0.9 is
    // what differs from it.
    parameter.setValue (0.5f);
    ChainDevice saved;
    saved.kind = kindVst3;
    saved.name = "Halverin Test Gain";
    saved.classId = classes.front().classId;
    saved.hasStates = true;
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&copy.slot->getProcessor());
    ASSERT_TRUE (readPluginStates (*instance, kindVst3, saved.processorState, saved.controllerState));

    TrackChain chain;
    chain.name = "Vocals";
    chain.devices.push_back (saved);
    // Keeps the processor alive and reachable after the row is handed over; the parameter
    // reference taken above points into it.
    const auto slot = copy.slot;
    loadRows (chain, {std::move (copy)});
    parameter.setValue (0.9f);

    auto* watch = chains->copyEditWatchOf (slot.get());
    ASSERT_NE (watch, nullptr);
    // The value does differ from the saved one, but the watch has no edit on record, so there is
    // nothing to give back and the 0.9 stays.
    EXPECT_FALSE (chains->copyBackToDaw (vocals(), 0));
    EXPECT_NEAR (parameter.getValue(), 0.9f, 1e-4f);

    watch->markEdited();

    // A copy that refuses the state, or throws, keeps what was set here and stays edited.
    const std::function<bool (juce::AudioPluginInstance&, const ChainDevice&)> refusing[] = {
        [&refusals] (juce::AudioPluginInstance&, const ChainDevice&) { return ++refusals < 0; },
        [&refusals] (juce::AudioPluginInstance&, const ChainDevice&) -> bool
        {
            ++refusals;
            throw std::runtime_error ("the plug-in fails to take its state");
        },
    };

    for (const auto& refuse : refusing)
    {
        *giving = refuse;
        EXPECT_FALSE (chains->copyBackToDaw (vocals(), 0));
        EXPECT_TRUE (watch->isEdited());
        EXPECT_NEAR (parameter.getValue(), 0.9f, 1e-4f);
    }

    EXPECT_EQ (refusals, 2);
    const auto told = log.take();
    const juce::String kept ("HALVERIN: Halverin Test Gain on Vocals didn't take Live's values again, so it "
                             "keeps the ones set here.");
    // The plain refusal logs one line. The throwing one logs two, first that the settings couldn't
    // be taken and then the same line as the refusal, so the "kept" sentence stands at 0 and 2.
    ASSERT_EQ (told.size(), 3) << told.joinIntoString ("\n");
    EXPECT_EQ (told[0], kept);
    EXPECT_EQ (told[2], kept);
    // The one that threw is told as settings it couldn't take.
    EXPECT_TRUE (told[1].startsWith ("TOLVEN: ") && told[1].contains (" couldn't take the settings it was given"))
        << told[1];
    EXPECT_EQ (changes, 0);

    *giving = nullptr;
    EXPECT_TRUE (chains->copyBackToDaw (vocals(), 0));
    EXPECT_NEAR (parameter.getValue(), 0.5f, 1e-4f);
    EXPECT_FALSE (watch->isEdited());
    EXPECT_EQ (log.starting ("HALVERIN: Halverin Test Gain on Vocals has Live's values again (as loaded, and what Live "
                             "tells next).")
                   .size(),
               1);
    EXPECT_EQ (changes, 1);
    // The first success cleared the edit mark, so a second call has nothing to undo, logs nothing
    // and leaves the counter at one.
    EXPECT_FALSE (chains->copyBackToDaw (vocals(), 0));

    // Turned again and given the DAW's values back before the turn was told: nothing says it
    // was changed here, as it no longer is.
    log.take();
    float value = 0.1f;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            // Swings between 0.9 and 0.1 so that each pass is a real change. A single turn could
            // fall into the time in which a watch ignores changes, so it is repeated until the
            // watch takes one as an edit.
            value = value > 0.5f ? 0.1f : 0.9f;
            parameter.setValueNotifyingHost (value);
            return watch->isEdited();
        }));
    EXPECT_TRUE (chains->copyBackToDaw (vocals(), 0));
    bool drained = false;
    // The message queue runs in order, so once this call has run, whatever was posted before it
    // has run too. Checking the log earlier could pass merely because a pending message hadn't
    // arrived.
    juce::MessageManager::callAsync ([&drained] { drained = true; });
    ASSERT_TRUE (test::runMessageLoopUntil ([&drained] { return drained; }));
    EXPECT_FALSE (watch->isEdited());
    EXPECT_TRUE (log.starting ("HALVERIN: Halverin Test Gain was changed in HALVERIN").isEmpty())
        << log.take().joinIntoString ("\n");
    EXPECT_EQ (changes, 2);
}

// The plug-in's code, while it takes the DAW's values back, may have its copy's watch let go and
// made anew: the new watch then holds no own change of the program's, so the follower's values
// set later are still the program's and the user's turn is still the user's.
TEST_F (TrackChainsReportsTest, AWatchMadeAnewWhileTheCopyTakesItsValuesStillTellsTheProgramsChanges)
{
    // Shared and replaceable for the same reason as above, but here the giver itself reaches back
    // into the chains object while copyBackToDaw() is still running.
    auto giving = std::make_shared<std::function<bool (juce::AudioPluginInstance&, const ChainDevice&)>>();
    stateGiver = [giving] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
    { return *giving ? (*giving) (plugin, device) : giveDeviceState (plugin, device); };
    make();
    const auto bundle = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    ASSERT_TRUE (listModuleClasses (bundle, classes, error)) << error;
    ASSERT_EQ (classes.size(), 1u);
    auto copy = chains->openCopy (
        {{}, "Halverin Test Gain", classIdToHex (classes.front().classId), bundle.getFullPathName(), {}});
    ASSERT_NE (copy.slot, nullptr);
    copy.userPlugin = false;
    copy.text = "Halverin Test Gain";
    auto& parameter = *copy.slot->getProcessor().getParameters()[0];
    parameter.setValue (0.5f);
    ChainDevice saved;
    saved.kind = kindVst3;
    saved.name = "Halverin Test Gain";
    saved.classId = classes.front().classId;
    saved.hasStates = true;
    auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&copy.slot->getProcessor());
    ASSERT_TRUE (readPluginStates (*instance, kindVst3, saved.processorState, saved.controllerState));
    TrackChain chain;
    chain.name = "Vocals";
    chain.devices.push_back (saved);
    const auto slot = copy.slot;
    loadRows (chain, {std::move (copy)});
    chains->copyEditWatchOf (slot.get())->markEdited();

    // The row leaves the watched copies and comes back while the plug-in takes the values.
    *giving = [this] (juce::AudioPluginInstance& plugin, const ChainDevice& device)
    {
        // Leaving the row out and watching again lets the old watch go; putting it back and
        // watching once more makes a new one. Both happen before the state is given, so the values
        // arrive while the new watch is in place.
        auto& row = chains->entryFor (vocals())->rows[0];
        row.leftOut = true;
        chains->watchCopies();
        row.leftOut = false;
        chains->watchCopies();
        return giveDeviceState (plugin, device);
    };
    ASSERT_TRUE (chains->copyBackToDaw (vocals(), 0));
    *giving = nullptr;
    // Has to be fetched again, because a pointer taken before copyBackToDaw() would refer to the
    // watch that was let go meanwhile.
    auto* watch = chains->copyEditWatchOf (slot.get());
    ASSERT_NE (watch, nullptr);
    EXPECT_FALSE (watch->isEdited());

    // Past the new watch's quiet start, the follower sets a value: it is the program's.
    test::runMessageLoopFor ((int)(CopyEditWatch::startQuietMs + CopyEditWatch::afterOwnChangeQuietMs) + 100);
    {
        // Marks changes as the program's own for as long as this object lives. The value is set
        // with notification, so the watch hears of it, and the braces end the mark before the
        // check.
        const CopyEditWatch::OwnChange followerSets (watch);
        parameter.setValueNotifyingHost (0.25f);
    }
    EXPECT_FALSE (watch->isEdited());
}

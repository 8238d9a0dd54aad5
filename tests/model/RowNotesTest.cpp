#include "effects/OwnEffectSettingsFormat.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "model/ChainKeys.h"
#include "model/ChainRow.h"
#include "model/RowWords.h"
#include "model/StandInOfDevice.h"
#include "readers/LiveSetReader.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/LiveSetElements.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Leaves the switches, wet share and settings fields untouched, so a test sets just what it is
// about. Tests that change kind afterwards still have "PluginDevice" as kindTag unless they
// replace that too.
ChainDevice plugInNamed (const juce::String& name)
{
    ChainDevice device;
    device.kind = kindVst3;
    device.kindTag = "PluginDevice";
    device.name = name;
    return device;
}

// A row that holds a loaded copy, as the loader leaves it.
ChainRow rowWithCopy()
{
    ChainRow row;
    // The slot is a shared pointer, so a test can hold on to it and later tell by identity whether
    // a row still plays the same copy.
    row.slot = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Copy");
    return row;
}

// A device's place in the list is the index that the row methods and isInMultiChainRack take. The
// tempo stays at the chain's default.
TrackChain chainOf (std::vector<ChainDevice> devices)
{
    TrackChain chain;
    chain.name = "Vocals";
    chain.devices = std::move (devices);
    return chain;
}

// The word picks the effect and the name is what the row's sentences call the device: "compressor"
// with "Glue" reads as "its own Compressor with Glue's settings".
LiveDeviceStandIn settingsOfWord (const juce::String& word, const juce::String& name)
{
    auto settings = standInForWord (word);
    EXPECT_TRUE (settings.has_value()) << word;
    settings->name = name;
    return *settings;
}

// Logs what is written while it lives.
struct RowNotesLogCatcher : juce::Logger
{
    // JUCE has one current logger for the whole process and doesn't own it, so an object on the
    // stack can serve. The destructor sets none rather than the previous one, so two catchers must
    // not overlap: when the inner one ends, the outer one would hear nothing more.
    RowNotesLogCatcher() { juce::Logger::setCurrentLogger (this); }
    ~RowNotesLogCatcher() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};
} // namespace

TEST (RowWords, HandAddedWordsSayWhetherThePlugInOpened)
{
    const auto opened = handAddedDeviceWords (true, "Better EQ");
    EXPECT_EQ (opened.state, 0);
    EXPECT_EQ (opened.status, "Added");
    EXPECT_EQ (opened.detail, "Added by hand, with its default settings.");

    // A plug-in that didn't open is told by state 6 and its status. The off flag stays false,
    // since nothing switched the row off.
    const auto failed = handAddedDeviceWords (false, "Better EQ");
    EXPECT_EQ (failed.state, 6);
    EXPECT_EQ (failed.status, "Not loaded");
    EXPECT_EQ (failed.detail, "Better EQ is installed, but it didn't open in HALVERIN.");
    EXPECT_FALSE (failed.off);
}

TEST (RowWords, ARackWithMoreThanOneChainIsFoundAtAnyDepth)
{
    // Racks are stored flat: a rack comes before its contents, and rackDepth tells how many racks
    // lie around a device. What encloses a device therefore follows from the order and the depths
    // together.
    auto rack = [] (int depth, int chains)
    {
        ChainDevice device;
        device.kind = kindRack;
        device.rackDepth = depth;
        device.chainCount = chains;
        return device;
    };
    auto inside = [] (int depth)
    {
        auto device = plugInNamed ("Inner");
        device.rackDepth = depth;
        return device;
    };

    // 0: a two-chain rack holding 1: a one-chain rack, which holds 2; 3 sits in a one-chain rack.
    const auto chain = chainOf ({rack (0, 2), rack (1, 1), inside (2), rack (0, 1), inside (1), plugInNamed ("Top")});

    // Index 2 sits directly in the one-chain rack at 1, but the rack around that one has two
    // chains. Looking at the nearest rack alone would give the wrong answer.
    EXPECT_TRUE (isInMultiChainRack (chain, 2));
    EXPECT_TRUE (isInMultiChainRack (chain, 1));
    // The rack at 3 is back at depth 0, which ends the two-chain rack at 0. Index 4 has just the
    // one-chain rack around it.
    EXPECT_FALSE (isInMultiChainRack (chain, 4));
    EXPECT_FALSE (isInMultiChainRack (chain, 5));
    // A rack is not inside itself, so its own two chains don't count against it.
    EXPECT_FALSE (isInMultiChainRack (chain, 0));
    // The last index is 5; one past the end answers false instead of reading beyond the list.
    EXPECT_FALSE (isInMultiChainRack (chain, 6));
}

TEST (RowNotes, TheStartNoteFollowsTheDevicesSwitchesAndWetShare)
{
    struct Case
    {
        // Unset means that the DAW said nothing about the switch. It has to act like "not switched
        // off", as the REAPER cases show, and not like false.
        std::optional<bool> on, bypassed;
        std::optional<double> wet;
        juce::String kindTag, dawName;
        bool off;
        juce::String note;
        // The wet level set on the copy, which can differ from the share in the sentence: 1.7 is
        // told as 170 % but plays at 1.0.
        float slotWet;
        juce::String shown; // what the window says under the copy: it words the switches itself
    };

    // The third case is both switched off and bypassed, and the bypass sentence is the one used.
    // Its empty DAW name reads as "your DAW". A share of 0.125 is 12.5 % and is written as 12 %.
    // The own effect's kindTag changes the sentence, because its switch comes from a preset and
    // not from the DAW.
    const Case cases[] = {
        {false, {}, {}, "PluginDevice", "Live", true, "It is switched off in Live, so it starts bypassed.", 1.0f, ""},
        {false,
         {},
         {},
         "TolvenOwnEffect",
         "Live",
         true,
         "It was off when the preset was saved, so it starts bypassed.",
         1.0f,
         ""},
        {false, true, 0.5, "PluginDevice", "", true,
         "It is bypassed in your DAW, so it starts bypassed. It plays 50 % wet in your DAW, and here too.", 0.5f,
         "It plays 50 % wet in your DAW, and here too."},
        {{}, {}, 0.125, "PluginDevice", "REAPER", false, "It plays 12 % wet in REAPER, and here too.", 0.125f,
         "It plays 12 % wet in REAPER, and here too."},
        {{}, {}, 1.7, "PluginDevice", "REAPER", false, "It plays 170 % wet in REAPER, and here too.", 1.0f,
         "It plays 170 % wet in REAPER, and here too."},
        {true, false, {}, "PluginDevice", "Live", false, "", 1.0f, ""},
    };

    for (const auto& c : cases)
    {
        auto device = plugInNamed ("Better EQ");
        device.isOn = c.on;
        device.bypassedInDaw = c.bypassed;
        device.wetShare = c.wet;
        device.kindTag = c.kindTag;
        device.rackDepth = 0;
        const auto chain = chainOf ({device});

        auto row = rowWithCopy();
        // The row needs its copy before this call, since the wet share is set on the copy's slot.
        row.startNote (chain, 0, c.dawName);

        EXPECT_EQ (row.startNoteText, c.note) << c.note;
        EXPECT_EQ (row.switchedOff, c.off) << c.note;
        EXPECT_FLOAT_EQ (row.slot->getWet(), c.slotWet) << c.note;
        // The shown note drops the switch sentence and keeps the wet one, so the third case
        // shortens from two sentences to one.
        EXPECT_EQ (row.shownNote(), c.shown) << c.note;
    }
}

TEST (RowNotes, MissingSettingsAndMultiChainRacksHaveTheirOwnSentences)
{
    auto device = plugInNamed ("Better EQ");
    // With no reason given, the sentence blames the DAW by name. A reason, as set further down,
    // replaces that first half, and the advice about defaults stays the same.
    device.settingsMissing = true;

    auto row = rowWithCopy();
    row.startNote (chainOf ({device}), 0, "FL Studio");
    EXPECT_EQ (row.startNoteText,
               "FL Studio doesn't hand over plug-in settings, so it plays at its own defaults. Set it by hand.");

    EXPECT_EQ (row.shownNote(), row.startNoteText);

    device.settingsMissingReason = "The song keeps no state for it";
    // Notes from loading are kept apart from the start note. They come first in the shown text,
    // joined to it by a space.
    row.notes = "It opened a window of its own while it was loading, and it plays here.";
    row.startNote (chainOf ({device}), 0, "FL Studio");
    EXPECT_EQ (row.startNoteText, "The song keeps no state for it, so it plays at its own defaults. Set it by hand.");
    EXPECT_EQ (row.shownNote(), "It opened a window of its own while it was loading, and it plays here. The song "
                                "keeps no state for it, so it plays at its own defaults. Set it by hand.");

    // What is said of the row's own device gives way to a stand-in that plays in its place, and
    // to a later save that hands the settings over.
    row.standInName = "Pro-Q 3";
    // The start note is hidden while standInName is set, not erased. The loading notes stay
    // visible.
    EXPECT_EQ (row.shownNote(), row.notes);
    row.standInName.clear();
    device.settingsMissing = false;
    // The same row is used again, so this call has to replace the earlier text. If it added to it,
    // the sentence about missing settings would outlive the settings' arrival.
    row.startNote (chainOf ({device}), 0, "FL Studio");
    EXPECT_EQ (row.shownNote(), row.notes);
    row.notes.clear();

    // The rack's sentence stands alone, whatever else the DAW said.
    ChainDevice rack;
    rack.kind = kindRack;
    rack.chainCount = 2;
    auto inRack = plugInNamed ("Better EQ");
    // Depth 1 right after a rack at depth 0 puts the device inside that rack, whose two chains
    // bring the bypass about.
    inRack.rackDepth = 1;
    // A share that would normally earn its own sentence, set here to show that the rack's sentence
    // leaves it out.
    inRack.wetShare = 0.4;
    row = rowWithCopy();
    row.startNote (chainOf ({rack, inRack}), 1, "Live");
    EXPECT_TRUE (row.switchedOff);
    EXPECT_EQ (row.startNoteText, "It sits in a rack with more than one chain. Live plays those chains side by side, "
                                  "and HALVERIN plays every plug-in one after the other, so it starts bypassed.");
    // The rack's sentence explains why the row is off, so it is left out of the shown note like
    // the other switch sentences.
    EXPECT_EQ (row.shownNote(), "");
    EXPECT_EQ (row.rackDepth, 1);

    // Without a copy only the depth and the load words' switch are taken.
    ChainRow empty;
    empty.loadWords.off = true;
    // Old text must be cleared even though no new note is written; otherwise the row would go on
    // describing a copy it doesn't have.
    empty.startNoteText = "old";
    empty.startNote (chainOf ({rack, inRack}), 1, "Live");
    EXPECT_TRUE (empty.startNoteText.isEmpty());
    EXPECT_TRUE (empty.switchedOff);
}

TEST (RowNotes, TheSwitchSentenceIsRewrittenAndTheOthersKept)
{
    ChainRow row;
    row.startNoteText = "It plays 50 % wet in Live, and here too.";

    // The first argument is the switch's state, false for off. The second, equal call shows that
    // the sentence is replaced and not stacked up.
    row.switchNote (false, "Live");
    row.switchNote (false, "Live");
    // The switch sentence goes in front of the ones already there.
    EXPECT_EQ (row.startNoteText, "It is switched off in Live. It plays 50 % wet in Live, and here too.");

    row.switchNote (true, "Live");
    // Switching on takes the sentence out together with its space, so the text is exactly what it
    // was at the start.
    EXPECT_EQ (row.startNoteText, "It plays 50 % wet in Live, and here too.");

    row.addNote ("One more.");
    EXPECT_EQ (row.startNoteText, "It plays 50 % wet in Live, and here too. One more.");

    ChainRow blank;
    // Text of nothing but spaces counts as no note, and taking out a switch sentence that isn't
    // there changes nothing.
    blank.addNote ("  ");
    blank.switchNote (true, "Live");
    EXPECT_TRUE (blank.startNoteText.isEmpty());
}

TEST (RowNotes, TheOwnEffectsDetailNamesWhereItsSettingsCameFrom)
{
    struct Case
    {
        juce::String dawName;
        // True when the DAW reported the settings itself, false when they come from what it saved.
        bool told;
        juce::String detail;
    };

    const juce::String opening ("HALVERIN plays its own Compressor with Glue's settings ");
    // When the settings are read from a save, the DAW's name picks the word for its file: Set,
    // song, project or session. An empty name counts as Live in both ways. "Pro Tools Studio" is
    // shortened to "Pro Tools", while "Bitwig Studio" keeps its full name.
    const Case cases[] = {
        {"", false, opening + "from the saved Set."},
        {"Live", false, opening + "from the saved Set."},
        {"Studio One", false, opening + "from the saved song."},
        {"Logic Pro", false, opening + "from the saved project."},
        {"Pro Tools Studio", false, opening + "as Pro Tools last saved the session."},
        {"Bitwig Studio", true, opening + "as Bitwig Studio told them."},
        {"", true, opening + "as Live told them."},
    };

    for (const auto& c : cases)
    {
        auto device = plugInNamed ("Glue");
        device.kind = kindDawDevice;
        // The user's own name leads the row's text, with the device's name in brackets. The
        // effect's label and the detail sentence use the settings' name, "Glue".
        device.userName = "Bus glue";
        const auto chain = chainOf ({device});

        ChainRow row;
        row.playOwnEffect (chain, 0, c.dawName, settingsOfWord ("compressor", "Glue"), c.told);

        EXPECT_EQ (row.loadWords.detail, c.detail) << c.dawName;
        EXPECT_EQ (row.loadWords.status, "Loaded");
        EXPECT_EQ (row.loadWords.state, 0);
        ASSERT_NE (row.slot, nullptr);
        // Both fields must point to the same slot. That equality marks the playing copy as an own
        // effect, and putStandIn depends on it when it decides what to keep aside.
        EXPECT_EQ (row.slot, row.ownEffect);
        EXPECT_EQ (row.slot->getName(), "HALVERIN's Compressor");
        EXPECT_EQ (row.ownEffectKindName, "Compressor");
        EXPECT_EQ (row.ownEffectLabel, "Glue");
        EXPECT_EQ (row.text, "Bus glue (Glue)");
        EXPECT_FALSE (row.settingsKeptHere);
        // For an own effect the question is settled as soon as it plays: no for this compressor,
        // yes for the reverb in the next test.
        EXPECT_TRUE (row.reverbOrDelayKnown);
        EXPECT_FALSE (row.reverbOrDelay);
    }
}

TEST (RowNotes, AnOwnEffectAtDefaultsSaysWhyAndKeptSettingsSaySo)
{
    auto device = plugInNamed ("Clarity");
    device.kind = kindDawDevice;
    device.settingsMissing = true;

    auto deEsser = settingsOfWord ("deesser", "Clarity");
    // A range of 0 dB makes the De-esser do nothing audible, which a user could take for a fault.
    // The row therefore says so in its start note.
    deEsser.deEsser.range = 0.0f;

    ChainRow row;
    row.playOwnEffect (chainOf ({device}), 0, "FL Studio", deEsser, false);
    EXPECT_EQ (row.loadWords.detail, "HALVERIN plays its own De-esser in place of Clarity, at Clarity's defaults, "
                                     "because FL Studio doesn't hand over plug-in settings.");
    EXPECT_EQ (row.startNoteText, "At those defaults its Range is 0 dB, so it turns nothing down.");
    EXPECT_EQ (row.shownNote(), row.startNoteText);

    ChainRow esses;
    esses.playOwnEffect (chainOf ({device}), 0, "FL Studio", settingsOfWord ("reverb", "Big Halls"), false);
    // A name that ends in s takes a bare apostrophe: "Big Halls' defaults", but "Clarity's
    // defaults".
    EXPECT_TRUE (esses.loadWords.detail.contains ("at Big Halls' defaults, because"));
    EXPECT_TRUE (esses.reverbOrDelay);
    EXPECT_TRUE (esses.startNoteText.isEmpty());

    // settingsMissing is still true here. Settings kept in HALVERIN come before it, so the detail
    // no longer speaks of defaults, and the note about the 0 dB range is gone although the
    // settings passed in are the same.
    device.ownSettings = "{}";
    ChainRow kept;
    kept.playOwnEffect (chainOf ({device}), 0, "FL Studio", deEsser, false);
    EXPECT_TRUE (kept.settingsKeptHere);
    EXPECT_EQ (kept.loadWords.detail, "HALVERIN plays its own De-esser with the settings kept in HALVERIN.");
    EXPECT_TRUE (kept.startNoteText.isEmpty());

    // Without settings the call leaves the row alone: the text stays and no slot is made.
    ChainRow unchanged;
    unchanged.text = "As it was";
    unchanged.playOwnEffect (chainOf ({device}), 0, "Live", std::nullopt, false);
    EXPECT_EQ (unchanged.text, "As it was");
    EXPECT_EQ (unchanged.slot, nullptr);
}

TEST (RowNotes, AStandInKeepsTheRowsOwnValuesAsideOnce)
{
    auto row = rowWithCopy();
    // Held separately because putStandIn overwrites row.slot, and the test must still be able to
    // recognise the first copy.
    const auto ownCopy = row.slot;
    row.loadWords = {1, "Loaded with differences", "detail", false};
    row.pluginKey = "own-key";
    row.switchedOff = true;
    row.latencyBypass = true;
    row.keepOn = true;

    auto standIn = rowWithCopy();
    standIn.loadWords = {0, "Added", "Added by hand, with its default settings.", false};
    standIn.pluginKey = "stand-in-key";

    row.putStandIn (standIn, "Better EQ", "name:Vocals||PluginDevice:EQ#0");
    EXPECT_EQ (row.slot, standIn.slot);
    EXPECT_EQ (row.savedSlot, ownCopy);
    EXPECT_EQ (row.savedLoadWords.status, "Loaded with differences");
    EXPECT_EQ (row.savedPluginKey, "own-key");
    EXPECT_TRUE (row.savedSwitchedOff);
    EXPECT_EQ (row.loadWords.status, "Added");
    EXPECT_EQ (row.pluginKey, "stand-in-key");
    EXPECT_EQ (row.standInName, "Better EQ");
    EXPECT_EQ (row.standInKey, "name:Vocals||PluginDevice:EQ#0");
    EXPECT_FALSE (row.switchedOff || row.latencyBypass || row.keepOn);
    EXPECT_FALSE (row.slot->isOff());

    // A second stand-in replaces the first but not the row's own values.
    auto other = rowWithCopy();
    other.pluginKey = "other-key";
    row.switchedHere = true;
    row.putStandIn (other, "Other EQ", "key2");
    EXPECT_EQ (row.savedSlot, ownCopy);
    EXPECT_EQ (row.savedPluginKey, "own-key");
    EXPECT_TRUE (row.slot->isOff());

    // An own effect is not kept aside as the row's own copy.
    ChainRow ownEffectRow = rowWithCopy();
    // Slot and ownEffect being the same is how the row tells an own effect from a loaded copy.
    ownEffectRow.ownEffect = ownEffectRow.slot;
    ownEffectRow.putStandIn (standIn, "Better EQ", "key");
    EXPECT_EQ (ownEffectRow.savedSlot, nullptr);
}

TEST (StandInOfDevice, KeptSettingsPlayOnlyForADawsOwnDevice)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "ReaPlug";
    // Written by settingsToJson, so the test also covers reading the kept text back into the same
    // kind of effect.
    device.ownSettings = settingsToJson (settingsOfWord ("reverb", "ReaVerbate"));

    const auto standIn = standInOfDevice (device, 120.0);
    ASSERT_TRUE (standIn.has_value());
    EXPECT_EQ (standIn->kind, OwnEffectKind::reverb);

    // The kept text is unchanged and still valid; the device's kind alone makes it count for
    // nothing.
    device.kind = kindVst3;
    EXPECT_FALSE (standInOfDevice (device, 120.0).has_value());

    device.kind = kindDawDevice;
    // Text that can't be read gives no effect at all, rather than one that plays at defaults.
    device.ownSettings = "not settings";
    EXPECT_FALSE (standInOfDevice (device, 120.0).has_value());

    // A file-read DAW's device plays through the stock-device table from its saved values.
    ChainDevice logic;
    logic.kind = kindDawDevice;
    logic.kindTag = "LogicPlugin";
    logic.name = "Channel EQ";
    EXPECT_FALSE (standInOfDevice (logic, 120.0).has_value()) << "no saved values";
    // One saved value is enough for this device to play. "Peak 1" lands in bands[2], the third
    // band counted from 0.
    logic.stockParams = {{"Peak 1 Gain", 6.0, {}, "dB"}};
    const auto eq = standInOfDevice (logic, 120.0);
    ASSERT_TRUE (eq.has_value());
    EXPECT_EQ (eq->kind, OwnEffectKind::eq);
    EXPECT_TRUE (eq->settingsRead);
    EXPECT_FLOAT_EQ (eq->eq.bands[2].gain, 6.0f);
    // The saved values are still there, but the name has to be in the table before they can be
    // used.
    logic.name = "No Such Plug-in";
    EXPECT_FALSE (standInOfDevice (logic, 120.0).has_value());
}

TEST (StandInOfDevice, ALiveClassThatNeedsEverySettingWaitsWhenOneIsMissing)
{
    ChainDevice echo;
    echo.kind = kindDawDevice;
    echo.kindTag = "LiveDevice";
    echo.name = "Echo";
    auto complete = test::completeLiveDeviceElement ("Echo", {{"Feedback", "0.4"}});
    // The device gets its own copy of the element, because the test goes on to change "complete".
    // After each change a new copy must be handed over, or the device would keep the old settings.
    echo.stockParamsXml = std::make_shared<juce::XmlElement> (*complete);

    const auto playing = standInOfDevice (echo, 120.0);
    ASSERT_TRUE (playing.has_value());
    EXPECT_EQ (playing->kind, OwnEffectKind::delay);
    EXPECT_FLOAT_EQ (playing->delay.feedback, 0.4f);
    EXPECT_TRUE (playing->settingsRead);

    complete->removeChildElement (complete->getChildByName ("Feedback"), true);
    echo.stockParamsXml = std::make_shared<juce::XmlElement> (*complete);
    {
        RowNotesLogCatcher log;
        EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());
        // Exactly one line is expected, and it names the missing setting so that a user can see
        // what the device waits for.
        ASSERT_EQ (log.lines.size(), 1);
        EXPECT_EQ (log.lines[0],
                   "TOLVEN: Live's Echo in the Set lacks or has unreadable settings (Feedback); it waits for Live to "
                   "tell them.");
    }
    {
        // Waiting, it still counts: Live's report makes it play, even as a track's only device.
        RowNotesLogCatcher log;
        EXPECT_EQ (playableDeviceCount (chainOf ({echo})), 1);
        // The device is still named "Echo", but its class comes from the tag of the XML element.
        // Swapping the element is therefore enough to test another class.
        echo.stockParamsXml = test::liveDeviceElement ("StereoGain", {});
        EXPECT_EQ (playableDeviceCount (chainOf ({echo})), 1) << "a Utility without its settings";
        echo.stockParamsXml = test::liveDeviceElement ("CrossDelay", {});
        EXPECT_EQ (playableDeviceCount (chainOf ({echo})), 0) << "a class no table has";
    }

    // A value that can't be read makes every class wait; a missing one only some.
    echo.stockParamsXml = test::liveDeviceElement ("Compressor2", {{"Threshold", "0.5"}});
    // Compressor2 has one of its settings here and plays, where Echo waited for a single missing
    // one. The word "half" below is different: it is present but is no number, so this class waits
    // too.
    EXPECT_TRUE (standInOfDevice (echo, 120.0).has_value());
    echo.stockParamsXml = test::liveDeviceElement ("Compressor2", {{"Threshold", "half"}});
    {
        RowNotesLogCatcher log;
        EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());
    }

    // A number no float holds would play as an infinite setting: it waits as an unreadable one.
    auto reverb = test::completeLiveDeviceElement ("Reverb", {{"MixDirect", "0.4"}});
    echo.stockParamsXml = std::make_shared<juce::XmlElement> (*reverb);
    const auto mixed = standInOfDevice (echo, 120.0);
    ASSERT_TRUE (mixed.has_value());
    EXPECT_FLOAT_EQ (mixed->reverb.mix, 0.4f);
    // A double can hold 1e308, but a float ends near 3.4e38, so the conversion would give
    // infinity.
    test::setLiveDeviceValue (*reverb, "MixDirect", "1e308");
    echo.stockParamsXml = std::make_shared<juce::XmlElement> (*reverb);
    {
        RowNotesLogCatcher log;
        EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());
        ASSERT_EQ (log.lines.size(), 1);
        EXPECT_TRUE (log.lines[0].contains ("MixDirect = 1e308")) << log.lines[0];
    }

    // A class never seen in a Set plays its defaults without waiting; one no table has, nothing.
    echo.stockParamsXml = test::liveDeviceElement ("AlignDelay", {});
    EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());
    echo.stockParamsXml = test::liveDeviceElement ("CrossDelay", {});
    EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());

    // Only a device after the instrument.
    echo.stockParamsXml = test::liveDeviceElement ("Compressor2", {});
    echo.role = roleBeforeInstrument;
    EXPECT_FALSE (standInOfDevice (echo, 120.0).has_value());
}

// Live's older Chorus, Flanger and Phaser wait for nothing: Live's reports of them are never
// translated, so a setting their Set lacks keeps its default and the rest of the Set plays.
TEST (StandInOfDevice, AnOlderModulationDeviceLackingASettingPlaysTheRestOfItsSet)
{
    struct Case
    {
        const char* className;
        // The setting taken out of the element. It differs from the one that sets the rate, so the
        // rate check shows that the remaining settings are still read.
        const char* dropped;
        std::vector<std::pair<juce::String, juce::String>> values;
        OwnEffectKind kind;
        int mode;
        float rate;
    };

    // Three Live classes share one own effect and differ in its mode: 0, 1 and 2. The rate is
    // stored as "ModFreq" in Chorus and as "Lfo/Frequency" in the other two.
    const Case cases[] = {
        {"Chorus", "FeedbackSign", {{"ModFreq", "1.5"}}, OwnEffectKind::modulation, 0, 1.5f},
        {"Flanger", "DryWet", {{"Lfo/Frequency", "2"}}, OwnEffectKind::modulation, 1, 2.0f},
        {"Phaser", "Feedback", {{"Lfo/Frequency", "0.25"}}, OwnEffectKind::modulation, 2, 0.25f},
    };

    for (const auto& c : cases)
    {
        auto element = test::completeLiveDeviceElement (c.className, c.values);
        // Makes sure the setting was there to begin with. With a misspelt name nothing would be
        // removed, and the test would pass without testing a gap.
        ASSERT_NE (element->getChildByName (c.dropped), nullptr) << c.className;
        element->removeChildElement (element->getChildByName (c.dropped), true);

        TrackChain chain = chainOf ({});
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = c.className;
        device.name = c.className;
        device.stockParamsXml = std::move (element);
        chain.devices.push_back (device);

        // Declared before the row is made, so that a failure below can print what was logged on
        // the way.
        RowNotesLogCatcher log;
        // An empty LoadedPlugin stands for "no plug-in was loaded", which leaves the own effect as
        // the one thing that can play in this row.
        const auto row = makeChainRow (chain, 0, LoadedPlugin(), "Live");
        ASSERT_NE (row.ownEffect, nullptr) << c.className << ": " << log.lines.joinIntoString ("\n");
        // The slot gives out its processor as a general type. The cast proves that it is an own
        // effect and opens the way to the settings it really runs with.
        const auto* own = dynamic_cast<const OwnEffectProcessor*> (&row.ownEffect->getProcessor());
        ASSERT_NE (own, nullptr);
        EXPECT_EQ (own->currentSettings().kind, c.kind) << c.className;
        EXPECT_EQ (own->currentSettings().modulation.mode, c.mode) << c.className;
        EXPECT_FLOAT_EQ (own->currentSettings().modulation.rate, c.rate) << c.className;
        EXPECT_TRUE (row.loadWords.detail.endsWith ("settings from the saved Set.")) << row.loadWords.detail;
        EXPECT_EQ (playableDeviceCount (chain), 1) << c.className;
    }

    // A class whose reports are translated still waits for them.
    auto echo = test::completeLiveDeviceElement ("Echo", {});
    // The same kind of gap as in the loop, now in a class that waits, so the row gets no own
    // effect.
    echo->removeChildElement (echo->getChildByName ("Feedback"), true);
    TrackChain chain = chainOf ({});
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "Echo";
    device.name = "Echo";
    device.stockParamsXml = std::move (echo);
    chain.devices.push_back (device);
    RowNotesLogCatcher log;
    EXPECT_EQ (makeChainRow (chain, 0, LoadedPlugin(), "Live").ownEffect, nullptr);
}

// Live's own devices whose reports are never translated (the older Chorus, Flanger, Phaser and
// Auto Filter) can't have a damaged setting filled in by Live: they stay out, and the chain
// does not count them as playing.
TEST (StandInOfDevice, AnUntranslatedLiveDeviceWithAnUnreadableSettingCountsAsNotPlaying)
{
    struct Case
    {
        const char* className;
        const char* damaged;
    };

    const Case cases[] = {
        {"Chorus", "ModFreq"},
        {"Flanger", "DryWet"},
        {"Phaser", "Feedback"},
        {"AutoFilter", "Cutoff"},
    };

    for (const auto& c : cases)
    {
        // The setting is present with the text "fast", which is no number. A setting left out
        // altogether lets Chorus, Flanger and Phaser play, as the test above shows.
        auto element = test::completeLiveDeviceElement (c.className, {{c.damaged, "fast"}});

        TrackChain chain = chainOf ({});
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = c.className;
        device.name = c.className;
        device.stockParamsXml = std::move (element);
        chain.devices.push_back (device);

        RowNotesLogCatcher log;
        const auto row = makeChainRow (chain, 0, LoadedPlugin(), "Live");
        EXPECT_EQ (row.ownEffect, nullptr) << c.className;
        // The count has to agree with the row. If the device counted as playable, the chain would
        // promise a sound that no later report can bring.
        EXPECT_EQ (playableDeviceCount (chain), 0) << c.className;
        const auto said = log.lines.joinIntoString ("\n");
        EXPECT_TRUE (said.contains (juce::String (c.damaged) + " = fast")) << said;
        // The log names the damaged value but must not announce a wait, since no report will end
        // it.
        EXPECT_FALSE (said.contains ("waits for Live")) << said;
    }

    // A class whose reports are translated waits for them, and counts.
    auto echo = test::completeLiveDeviceElement ("Echo", {{"Feedback", "fast"}});
    TrackChain chain = chainOf ({});
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "Echo";
    device.name = "Echo";
    device.stockParamsXml = std::move (echo);
    chain.devices.push_back (device);
    RowNotesLogCatcher log;
    EXPECT_EQ (makeChainRow (chain, 0, LoadedPlugin(), "Live").ownEffect, nullptr);
    EXPECT_EQ (playableDeviceCount (chain), 1);
    EXPECT_TRUE (log.lines.joinIntoString ("\n").contains ("waits for Live")) << log.lines.joinIntoString ("\n");
}

TEST (StandInOfDevice, TheRealSetsLiveDevicesPlayAsOwnEffects)
{
    const auto file = test::realDawFile ("live/live9-patch-markers-noauto.als");
    ASSERT_TRUE (file.existsAsFile()) << "the shared real Sets are missing";
    ReadOptions options;
    options.mode = ReadOptions::readEveryTrack;
    const auto result = readLiveSet (file, options);
    ASSERT_TRUE (result.ok) << result.error;

    int playing = 0, tableClasses = 0;
    for (const auto& track : result.project.tracks)
        for (const auto& device : track.devices)
        {
            // Devices without a settings element can't be looked up by class, so they are left out
            // of both counts.
            if (device.stockParamsXml == nullptr)
                continue;
            const auto className = device.stockParamsXml->getTagName();
            const bool inTable = findLiveDeviceClass (className) != nullptr;
            // Counted before the role check, so this total also includes table classes on devices
            // that have a role. The playing count below leaves those out.
            tableClasses += inTable ? 1 : 0;
            if (device.role != roleNone)
                continue;
            const auto standIn = standInOfDevice (device, 120.0);
            // Checked in both directions: a class in the table must play, and one outside it must
            // not.
            EXPECT_EQ (standIn.has_value(), inTable) << className << " on " << track.name;
            if (!standIn)
                continue;
            ++playing;
            EXPECT_TRUE (standIn->settingsRead);
            if (track.name == "3-Audio")
            {
                EXPECT_EQ (standIn->kind, OwnEffectKind::reverb);
                EXPECT_NEAR (standIn->reverb.decay, 1.2f, 1e-4f);
            }
            if (track.name == "Master")
            {
                // The settings' kind is "forwarding", and effectiveKind looks through it to the
                // effect that is really heard, here a filter.
                EXPECT_EQ (standIn->kind, OwnEffectKind::forwarding);
                EXPECT_EQ (effectiveKind (*standIn), OwnEffectKind::filter);
            }
        }
    // The number belongs to this Set and the present table. Adding a class that occurs in the Set
    // raises it, and the test then needs the new total.
    EXPECT_EQ (tableClasses, 36);
    // Guards against a loop that checks nothing because every device was skipped.
    EXPECT_GT (playing, 0);
}

TEST (DeviceHelpers, PlugInKeysAndSavedStates)
{
    auto vst3 = plugInNamed ("Better EQ");
    vst3.classId = classIdFromHex ("0123456789ABCDEF0123456789ABCDEF");
    // The key is written in lower case whatever the case of the hex text it came from, so keys can
    // be compared as plain strings.
    EXPECT_EQ (pluginKeyOf (vst3), "0123456789abcdef0123456789abcdef");

    auto clap = plugInNamed ("Clap EQ");
    clap.kind = kindClap;
    // Without an id the name serves as the key. As soon as there is an id it takes over, so the
    // key of the same device can change.
    EXPECT_EQ (pluginKeyOf (clap), "CLAP:Clap EQ");
    clap.clapId = "com.maker.eq";
    EXPECT_EQ (pluginKeyOf (clap), "CLAP:com.maker.eq");

    auto au = plugInNamed ("AU EQ");
    au.kind = kindAudioUnit;
    // A class id alone gives an Audio Unit no key. Its key is built from type, subtype and
    // manufacturer.
    au.classId = vst3.classId;
    EXPECT_EQ (pluginKeyOf (au), "");
    au.auType = "aufx";
    au.auSubType = "bteq";
    au.auManufacturer = "Mkr1";
    EXPECT_EQ (pluginKeyOf (au), "AU:aufx/bteq/Mkr1");

    // A VST3 device without a class id has an empty key, with no fallback to the name as for CLAP.
    EXPECT_EQ (pluginKeyOf (plugInNamed ("No id")), "");

    auto copy = vst3;
    copy.processorState = juce::MemoryBlock ("abc", 3);
    EXPECT_FALSE (copy.sameSavedStates (vst3));
    vst3.processorState = copy.processorState;
    EXPECT_TRUE (copy.sameSavedStates (vst3));
    // The processor states are equal at this point, so the difference must come from the
    // controller state. Both parts have to match.
    copy.controllerState = juce::MemoryBlock ("x", 1);
    EXPECT_FALSE (copy.sameSavedStates (vst3));

    EXPECT_TRUE (vst3.isOpenablePlugIn());
    // The role alone rules the plug-in out; its kind and class id are the same as one line before.
    vst3.role = roleBeforeInstrument;
    EXPECT_FALSE (vst3.isOpenablePlugIn());
}

TEST (RowWords, ADawDeviceTheTablesCannotPlaySaysWhy)
{
    ChainDevice strip;
    strip.kind = kindDawDevice;
    strip.kindTag = "CubaseDevice";
    // The ending "(strip)" picks the sentence about the channel strip and is cut from the name
    // shown. Without it, the same device is described as one of Cubase's own effects.
    strip.name = "Tape Saturation (strip)";
    LoadedPlugin skipped;
    skipped.outcome = LoadedPlugin::notVst3;

    EXPECT_EQ (deviceLoadWords (strip, skipped).detail,
               "Tape Saturation is a module of Cubase's channel strip, and HALVERIN has no effect in its place yet. So "
               "it plays nothing here.");

    strip.name = "Tape Saturation";
    EXPECT_EQ (deviceLoadWords (strip, skipped).detail,
               "Tape Saturation is one of Cubase's own effects, which only run in Cubase, and HALVERIN has no effect "
               "in its place yet. So it plays nothing here.");
}

TEST (RowNotes, AFileReadDawDevicePlaysItsSavedSettingsInItsRow)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = "LogicPlugin";
    device.name = "Channel EQ";
    device.stockParams = {{"Peak 1 Gain", 6.0, {}, "dB"}};
    const auto chain = chainOf ({device});

    // The settings are made first and then handed to the row, with the chain's own tempo rather
    // than a fixed one.
    const auto standIn = standInOfDevice (device, chain.tempo);
    ASSERT_TRUE (standIn.has_value());
    EXPECT_FLOAT_EQ (standIn->eq.bands[2].gain, 6.0f);

    ChainRow row;
    row.playOwnEffect (chain, 0, "Logic Pro", standIn, false);
    ASSERT_NE (row.slot, nullptr);
    EXPECT_EQ (row.slot->getName(), "HALVERIN's EQ");
    // The last argument was false, so the detail speaks of a save, and "Logic Pro" turns that into
    // "project".
    EXPECT_EQ (row.loadWords.detail, "HALVERIN plays its own EQ with Channel EQ's settings from the saved project.");
    EXPECT_EQ (playableDeviceCount (chain), 1);
}

TEST (RowNotes, AScriptDawsStockDeviceTheTablesMapCountsAsPlayable)
{
    struct Case
    {
        const char* kindTag;
        const char* name;
        int role;
        int playable;
    };
    // No settings are given, so the answer rests on tag, name and role. "EQ+" counts under
    // BitwigDevice but not under CubaseDevice, which shows that a name is looked up within its own
    // DAW. As an instrument the same Bitwig device counts as 0.
    const Case cases[] = {
        {"ReaPlug", "ReaEQ", roleNone, 1},          {"FlEffect", "Fruity Compressor", roleNone, 1},
        {"BitwigDevice", "EQ+", roleNone, 1},       {"ReaPlug", "ReaNoSuchDevice", roleNone, 0},
        {"BitwigDevice", "EQ+", roleInstrument, 0}, {"CubaseDevice", "EQ+", roleNone, 0},
    };

    for (const auto& c : cases)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = c.kindTag;
        device.name = c.name;
        device.role = c.role;
        EXPECT_EQ (playableDeviceCount (chainOf ({device})), c.playable) << c.kindTag << " " << c.name;
    }
}

#include "model/TrackChains.h"

#include "engine/MonitorSlot.h"
#include "tests/model/TrackChainsRefs.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// A loaded plug-in as the hosting layer hands it over: what tells plug-in copies from own effects.
class FakePlugin final : public juce::AudioPluginInstance
{
public:
    explicit FakePlugin (int latency = 0)
        : juce::AudioPluginInstance (BusesProperties()
                                         .withInput ("In", juce::AudioChannelSet::stereo())
                                         .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
        setLatencySamples (latency);
    }

    void fillInPluginDescription (juce::PluginDescription& description) const override { description.name = "Fake"; }
    const juce::String getName() const override { return "Fake"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

std::shared_ptr<MonitorSlot> pluginCopy (int latency = 0)
{
    return std::make_shared<MonitorSlot> (std::make_unique<FakePlugin> (latency), "Plug-in");
}

std::shared_ptr<MonitorSlot> ownCopy()
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Own");
}

ChainDevice device (const juce::String& name, int kind = kindVst3)
{
    ChainDevice d;
    d.kind = kind;
    d.name = name;
    return d;
}

ChainRow rowWith (const juce::String& text, std::shared_ptr<MonitorSlot> slot)
{
    ChainRow row;
    row.text = text;
    row.deviceName = text;
    row.rowKey = "key|" + text;
    row.slot = std::move (slot);
    return row;
}

class TrackChainsClosingTest : public ::testing::Test
{
protected:
    test::TemporaryHome home;
    juce::File project = home.home().getChildFile ("Song Project/Song.als");
    TrackChains::Setup setup;
    std::unique_ptr<TrackChains> chains;
    std::vector<std::shared_ptr<MonitorSlot>> gone;

    void SetUp() override
    {
        ASSERT_TRUE (project.create());
        setup.chainReader = [] (const TrackRef& ref)
        {
            ChainHandOver handOver;
            handOver.chain.name = ref.name;
            return handOver;
        };
    }

    void make()
    {
        chains = std::make_unique<TrackChains> (setup);
        chains->onCopiesGone = [this] (const auto& copies) { gone.insert (gone.end(), copies.begin(), copies.end()); };
    }

    TrackRef track (const juce::String& name, int index, const juce::String& id = {},
                    juce::File file = juce::File ("/nowhere")) const
    {
        return test::trackOf (file == juce::File ("/nowhere") ? project : file, name, index, id);
    }

    TrackRef returnTrack (const juce::String& name, int index) const
    {
        return test::returnTrackOf (project, name, index);
    }

    static TrackSend sendTo (const juce::String& name, int index, double levelDb)
    {
        return test::sendTo (name, index, levelDb);
    }

    TrackChainEntry& put (const TrackRef& ref, std::vector<ChainDevice> devices, std::vector<ChainRow> rows)
    {
        TrackChain chain;
        chain.name = ref.name;
        chain.devices = std::move (devices);
        chains->putReadChain (ref, chain, std::move (rows), true);
        return *chains->entryFor (ref);
    }

    juce::StringArray entryNames() const
    {
        juce::StringArray names;

        for (const auto& entry : chains->getEntries())
            names.add (entry->ref.name);

        return names;
    }
};
} // namespace

// Closing --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, UnarmedPlugInCopiesCloseUnlessTheyPlayAndTheirChoicesAreKept)
{
    std::shared_ptr<MonitorSlot> playing;
    setup.slotIsPlaying = [&playing] (const MonitorSlot* slot) { return slot == playing.get(); };
    make();
    test::CapturedLog log;

    auto& bass = put (track ("Bass", 0), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    bass.rows[0].switchedHere = true;
    bass.fileTime = juce::Time (2026, 1, 1, 0, 0);
    auto& lead = put (track ("Lead", 1), {device ("Delay")}, {rowWith ("Delay", pluginCopy())});
    playing = lead.rows[0].slot;
    put (track ("Pad", 2), {device ("Eq", kindDawDevice)}, {rowWith ("Eq", ownCopy())});
    auto& reverb = put (returnTrack ("Verb", 0), {device ("Room")}, {rowWith ("Room", pluginCopy())});
    (void) reverb;
    // A track with only an own effect goes when it feeds a Return that holds plug-ins.
    auto& keys = put (track ("Keys", 3), {device ("Eq", kindDawDevice)}, {rowWith ("Eq", ownCopy())});
    keys.sends = {sendTo ("Verb", 0, -12.0)};
    put (track ("Kept", 4), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    chains->setKeptTracks ({track ("Kept", 4)});

    const auto bassCopy = bass.rows[0].slot;
    EXPECT_EQ (chains->closeUnarmedCopies(), 2);
    EXPECT_EQ (entryNames(), juce::StringArray ({"Lead", "Pad", "Kept"}));
    EXPECT_NE (std::find (gone.begin(), gone.end(), bassCopy), gone.end());
    EXPECT_TRUE (log.take().contains ("HALVERIN: closed the plug-ins kept for Bass, Keys (nothing armed); they load "
                                      "again when the track is armed"));

    // Only the row with a choice made here leaves a record.
    const auto& kept = chains->closedCopyStateRecords();
    ASSERT_EQ (kept.size(), 1u);
    EXPECT_EQ (kept[0].ref.name, "Bass");
    EXPECT_EQ (kept[0].fileTime, juce::Time (2026, 1, 1, 0, 0));
    ASSERT_EQ (kept[0].rows.count (0), 1u);
    EXPECT_EQ (kept[0].rows.at (0).switchedHere, std::optional<bool> (true));
}

TEST_F (TrackChainsClosingTest, TheThirtyThirdClosedTrackPushesTheOldestRecordOut)
{
    make();

    for (int i = 0; i < 33; ++i)
    {
        auto& entry = put (track ("Track " + juce::String (i), i), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
        entry.rows[0].keepOn = true;
        ASSERT_EQ (chains->closeUnarmedCopies(), 1);
    }

    const auto& kept = chains->closedCopyStateRecords();
    ASSERT_EQ (kept.size(), 32u);
    EXPECT_EQ (kept.front().ref.name, "Track 1");
    EXPECT_EQ (kept.back().ref.name, "Track 32");
}

TEST_F (TrackChainsClosingTest, ClosingByIdByProjectAndWithoutAProject)
{
    setup.chainOrigin = [] (const TrackRef&, std::optional<int>) { return ChainOrigin{ChainOrigin::dry, {}, {}}; };
    const juce::File other = home.home().getChildFile ("Other.als");

    struct Case
    {
        const char* name;
        std::function<void (TrackChains&)> act;
        juce::StringArray left;
    };

    const std::vector<Case> cases{
        {"by id ignores entries without one", [] (TrackChains& c) { c.closeTracksById ({"", "id-b"}); },
         {"A", "Loose", "Edit", "Kept loose", "Other"}},
        {"keep only the project", [this] (TrackChains& c) { c.keepOnlyProject (project); },
         {"A", "B", "Edit", "Kept loose"}},
        {"unkept without a project", [] (TrackChains& c) { EXPECT_TRUE (c.closeUnkeptWithoutProject()); },
         {"A", "B", "Edit", "Kept loose", "Other"}},
        {"all but preset edits", [] (TrackChains& c) { c.closeAllButPresetEdits(); }, {"Edit"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        make();
        put (track ("A", 0), {}, {});
        put (track ("B", 1, "id-b"), {}, {});
        put (track ("Loose", 2, {}, juce::File()), {}, {});
        put (track ("Edit", -1, "preset-edit:Warm", juce::File()), {}, {});
        put (track ("Kept loose", 3, {}, juce::File()), {}, {});
        put (track ("Other", 0, {}, other), {}, {});
        chains->setKeptTracks ({track ("Kept loose", 3, {}, juce::File())});
        c.act (*chains);
        EXPECT_EQ (entryNames(), c.left);
    }
}

TEST_F (TrackChainsClosingTest, ClosingATrackClosesTheReturnOnlyItSentTo)
{
    make();
    auto& lead = put (track ("Lead", 0), {}, {});
    lead.sends = {sendTo ("Verb", 0, -6.0)};
    chains->syncReturnEntries();
    ASSERT_NE (chains->findEntry (returnTrack ("Verb", 0)), nullptr);

    chains->closeTrack (track ("Lead", 0));
    EXPECT_TRUE (chains->getEntries().empty());
}

// Sends ----------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, SendLevelsAreTakenByTargetName)
{
    struct Case
    {
        const char* name;
        TrackSend mine, theirs;
        bool changed;
        double level;
    };

    const std::vector<Case> cases{
        {"names trimmed", sendTo ("FX 1 ", 0, -10.0), sendTo (" FX 1", 5, -3.0), true, -3.0},
        {"tiny change is none", sendTo ("FX 1", 0, -10.0), sendTo ("FX 1", 0, -10.0000005), false, -10.0},
        {"by id when a name is empty", sendTo ("", 2, -10.0), sendTo ("Delay", 2, -4.0), true, -4.0},
        {"other name and id", sendTo ("FX 1", 0, -10.0), sendTo ("FX 2", 1, -4.0), false, -10.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<TrackSend> mine{c.mine};
        EXPECT_EQ (TrackChains::updateSendLevels (mine, {c.theirs}), c.changed);
        EXPECT_DOUBLE_EQ (mine[0].levelDb, c.level);
    }
}

TEST_F (TrackChainsClosingTest, OnlyASendAboveMinusOneHundredDecibelsMakesAReturnEntry)
{
    for (const auto& [level, wanted] : std::vector<std::pair<double, bool>>{{-100.0, false}, {-99.9, true}})
    {
        SCOPED_TRACE (level);
        make();
        put (track ("Lead", 0), {}, {});
        chains->setTrackSends (track ("Lead", 0), {sendTo ("Verb", 0, level)});
        EXPECT_EQ (chains->findEntry (returnTrack ("Verb", 0)) != nullptr, wanted);
        // A Return's own sends are never taken.
        chains->setTrackSends (returnTrack ("Verb", 0), {sendTo ("Lead", 0, 0.0)});
    }
}

// Latency --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, CopiesTooSlowForMonitoringAreBypassedUnlessInstrumentOrKeptOn)
{
    double rate = 48000.0;
    setup.sampleRate = [&rate] { return rate; };
    make();

    // 149 samples at 48 kHz is 3.1 ms.
    auto& entry = put (track ("Lead", 0), {device ("Slow"), device ("Synth"), device ("Kept")},
                       {rowWith ("Slow", pluginCopy (149)), rowWith ("Synth", pluginCopy (149)),
                        rowWith ("Kept", pluginCopy (149))});
    entry.rows[1].role = roleInstrument;
    entry.rows[2].keepOn = true;
    entry.returnStandIn = rowWith ("Stand-in", pluginCopy (480));

    chains->measureLatencies();
    EXPECT_NEAR (entry.rows[0].latencyMs, 3.104, 0.001);
    EXPECT_TRUE (entry.rows[0].latencyBypass);
    EXPECT_TRUE (entry.rows[0].slot->isOff());
    EXPECT_FALSE (entry.rows[1].latencyBypass);
    EXPECT_FALSE (entry.rows[1].slot->isOff());
    EXPECT_FALSE (entry.rows[2].slot->isOff());
    // The stand-in is marked but plays.
    EXPECT_TRUE (entry.returnStandIn->latencyBypass);
    EXPECT_FALSE (entry.returnStandIn->slot->isOff());

    chains->setRowKeepOn (entry, 0, true);
    EXPECT_FALSE (entry.rows[0].slot->isOff());
    chains->setRowKeepOn (entry, 7, true);

    // A rate of 0 leaves everything as it was.
    rate = 0.0;
    entry.rows[0].latencyMs = 99.0;
    chains->measureLatencies();
    EXPECT_EQ (entry.rows[0].latencyMs, 99.0);
}

// Returns --------------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, WhatAReturnPlays)
{
    make();

    struct Case
    {
        const char* name;
        std::function<void (TrackChainEntry&)> shape;
        int mode;
        juce::StringArray playing, notPlaying;
        size_t copies;
    };

    const auto failed = [] (ChainRow& row) { row.slot.reset(); };
    const auto compressor = [] (ChainRow& row)
    {
        row.reverbOrDelayKnown = true;
        row.reverbOrDelay = false;
    };

    const std::vector<Case> cases{
        {"all three load", [] (TrackChainEntry&) {}, 1, {"A", "B", "C"}, {}, 3},
        {"a compressor with a failed one", [&] (TrackChainEntry& e)
         {
             failed (e.rows[1]);
             failed (e.rows[2]);
             e.rows[2].leftOut = true;
             compressor (e.rows[0]);
         },
         0, {"A"}, {}, 0},
        {"an unknown category plays in part", [&] (TrackChainEntry& e) { failed (e.rows[1]); }, 1, {"A", "C"}, {"B"}, 2},
        {"switched off", [] (TrackChainEntry& e) { e.returnSwitchedOff = true; }, 0, {"A", "B", "C"}, {}, 0},
        {"a stand-in plays alone", [] (TrackChainEntry& e) { e.returnStandIn = rowWith ("Hall", pluginCopy()); }, 2,
         {"Hall"}, {}, 1},
        {"a stand-in switched off", [] (TrackChainEntry& e)
         {
             e.returnStandIn = rowWith ("Hall", pluginCopy());
             e.returnSwitchedOff = true;
         },
         0, {"Hall"}, {}, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& entry = put (returnTrack ("Verb", 0), {device ("A"), device ("B"), device ("C")},
                           {rowWith ("A", pluginCopy()), rowWith ("B", pluginCopy()), rowWith ("C", pluginCopy())});
        c.shape (entry);
        const auto plan = chains->returnPlan (entry);
        EXPECT_EQ (plan.mode, c.mode);
        EXPECT_EQ (plan.playing, c.playing);
        EXPECT_EQ (plan.notPlaying, c.notPlaying);
        EXPECT_EQ (chains->copiesOfReturn (entry).size(), c.copies);
    }
}

// Rechecking -----------------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, RecheckingFollowsTheChainSource)
{
    make();
    auto& plain = put (track ("Lead", 0), {}, {});
    plain.state = TrackChainEntry::cannotCopy;
    chains->recheckChains();
    EXPECT_EQ (plain.state, TrackChainEntry::cannotCopy);

    ChainOrigin origin{ChainOrigin::byName, "Warm", "Warm Vocal"};
    setup.chainOrigin = [&origin] (const TrackRef&, std::optional<int>) { return origin; };
    make();
    auto& stuck = put (track ("Lead", 0), {}, {});
    stuck.state = TrackChainEntry::cannotCopy;
    stuck.message = "No Set";
    auto& loaded = put (track ("Bass", 1), {}, {});
    loaded.origin = origin;
    origin.presetName = "Warmer";

    chains->recheckChains();
    EXPECT_NE (stuck.state, TrackChainEntry::cannotCopy);
    EXPECT_TRUE (stuck.message.isEmpty());
    EXPECT_EQ (loaded.origin.presetName, "Warmer");
    EXPECT_FALSE (loaded.rereadWanted);

    origin.presetStem = "Cold";
    chains->recheckChains();
    EXPECT_TRUE (loaded.rereadWanted || chains->currentJob() != nullptr);
}

// The user's edits -----------------------------------------------------------------------

TEST_F (TrackChainsClosingTest, AtMostFourPlugInsAreAddedAndARemovedOneFreesItsPlace)
{
    setup.dataFolder = home.dataFolder();
    ASSERT_TRUE (setup.dataFolder.createDirectory());
    make();
    auto& entry = put (track ("Lead", 0), {device ("Comp")}, {rowWith ("Comp", pluginCopy())});
    juce::String message;

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (chains->addOwnEffect (track ("Lead", 0), "reverb", message)) << message;

    EXPECT_FALSE (chains->addOwnEffect (track ("Lead", 0), "reverb", message));
    EXPECT_TRUE (message.startsWith ("HALVERIN adds four of your plug-ins to a track at most, so ")) << message;
    EXPECT_TRUE (message.endsWith (" wasn't added to Lead. Remove one of them first.")) << message;
    ASSERT_EQ (entry.rows.size(), 5u);

    // The third moves up and keeps its key; the next one takes the number after the highest.
    const auto third = entry.rows[3].addedKey;
    chains->removeAddedPlugin (track ("Lead", 0), 2);
    ASSERT_EQ (entry.rows.size(), 4u);
    EXPECT_EQ (entry.rows[2].addedKey, third);
    ASSERT_TRUE (chains->addOwnEffect (track ("Lead", 0), "delay", message)) << message;
    EXPECT_TRUE (entry.rows.back().addedKey.endsWith ("|+added#5")) << entry.rows.back().addedKey;

    // A track that isn't loaded takes none.
    EXPECT_FALSE (chains->addOwnEffect (track ("Bass", 1), "delay", message));
    EXPECT_EQ (message.upToFirstOccurrenceOf (",", false, false), "Bass isn't ready yet");
}

TEST_F (TrackChainsClosingTest, OnlyDevicesOfATracksOwnChainThatCanPlayAreReplaceable)
{
    make();
    auto midiEffect = device ("Arp");
    midiEffect.role = roleBeforeInstrument;
    auto rack = device ("Rack", kindRack);
    auto instrumentRack = device ("Keys Rack", kindRack);
    instrumentRack.role = roleInstrument;
    auto& entry = put (track ("Lead", 0), {device ("Comp"), midiEffect, rack, instrumentRack, device ("Quorlin Link")},
                       {rowWith ("Comp", pluginCopy()), rowWith ("Arp", {}), rowWith ("Rack", {}),
                        rowWith ("Keys Rack", {}), rowWith ("Quorlin Link", {})});
    entry.rows[2].kind = kindRack;
    entry.rows[3].kind = kindRack;

    EXPECT_TRUE (entry.canReplaceRow (0));
    EXPECT_FALSE (entry.canReplaceRow (1));
    EXPECT_FALSE (entry.canReplaceRow (2));
    EXPECT_TRUE (entry.canReplaceRow (3));
    EXPECT_FALSE (entry.canReplaceRow (4));
    EXPECT_FALSE (entry.canReplaceRow (5));

    InstalledVst3Class verb;
    verb.name = "Verb";
    juce::String message;
    EXPECT_FALSE (chains->replaceDevice (track ("Lead", 0), 1, verb, message));
    EXPECT_EQ (message, "Lead isn't ready yet, so Verb didn't replace Arp. Arp plays as it did. Press Replace on its "
                        "row to try again.");
}

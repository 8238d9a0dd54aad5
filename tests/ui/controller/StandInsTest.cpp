#include "tests/support/TestProcessors.h"
#include "tests/ui/controller/RowActionsRig.h"

#include "ui/controller/ControllerStandIns.h"

#include "effects/OwnEffectWords.h"
#include "model/records/InstalledVst3Module.h"
#include "ui/sharedwords/EffectPageFacts.h"

#include <gtest/gtest.h>

#include <utility>

using namespace quorlin::tolven;

namespace
{
/** A class of a module that isn't there: the lists offer it, nothing loads it. */
InstalledVst3Class listedClass (const juce::String& name, const juce::String& vendor, const juce::String& categories,
                                std::uint32_t number)
{
    InstalledVst3Class made;
    made.name = name;
    made.vendor = vendor;
    made.subCategories = categories;
    made.module = "/nowhere/Listed.vst3";
    made.classId.words.fill (number);
    return made;
}

/** The controller over the Test Gain session with more plug-ins listed as installed, its menus,
    choices and clock caught: the test reads what is offered and answers. */
struct StandIns : test::RowMenus
{
    juce::String choiceTitle;
    juce::StringArray choiceNames;
    std::function<void (int)> answerChoice;
    int choicesAsked = 0;
    double nowMs = 1000.0;

    void beforeMake() override
    {
        // Test Gain and the listed classes in one index, as a search of the plug-ins leaves it.
        InstalledVst3Index index;
        index.load (rig.folder.getChildFile (TolvenSession::installedIndexFileName));
        InstalledVst3Module listed;
        listed.path = "/nowhere/Listed.vst3";
        listed.examined = true;
        listed.classes = {listedClass ("Comp 10", "Bee", "Fx|Dynamics", 1),
                          listedClass ("comp 2", "Zeta", "fx", 2),
                          listedClass ("Comp 2", "alpha", "", 3),
                          listedClass ("Scope", "Bee", "Analyzer", 4),
                          listedClass ("Keys 3", "Bee", "Instrument|Synth", 5),
                          listedClass ("Quorlin Tap", "Quorlin", "Fx", 6),
                          listedClass ("Wide Echo", "", "FX|Delay", 7)};
        index.put (listed);
        index.save (rig.folder.getChildFile (TolvenSession::installedIndexFileName));
    }

    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        RowMenus::adjustSetup (setup);
        setup.clock = [this] { return nowMs; };
        setup.askForChoice =
            [this] (const juce::String& title, const juce::StringArray& names, std::function<void (int)> callback)
        {
            ++choicesAsked;
            choiceTitle = title;
            choiceNames = names;
            answerChoice = std::move (callback);
        };
    }

    /** Answers the choice with the entry of that name. */
    void chooseNamed (const juce::String& name)
    {
        const auto position = choiceNames.indexOf (name);
        ASSERT_GE (position, 0) << name << " among " << choiceNames.joinIntoString (", ");
        answerChoice (position + 1);
    }

    juce::StringArray ownEffectNames() const
    {
        juce::StringArray names;
        for (const auto index : ownEffectMenuOrder (false))
            names.add (ownEffectWords()[(size_t)index].second);
        return names;
    }

    juce::String problem() { return controller->windowFacts().standInProblemText; }

    /** The track's device playing the program's compressor in its place: its face row, which
        offers a stand-in. */
    std::optional<FaceRow> compressorRow()
    {
        auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
        if (entry == nullptr)
            return std::nullopt;
        LiveDeviceStandIn compressor;
        compressor.kind = OwnEffectKind::compressor;
        compressor.name = "Compressor";
        entry->rows[0].playOwnEffect (entry->chain, 0, "Live", compressor, false);
        auto row = deviceRow (0);
        if (row.has_value())
            row->pill.commands = {{PillCommand::useAnother, "Use one of your plug-ins instead"}};
        return row;
    }

    /** The effects the lists offer, in the order they offer them. */
    juce::StringArray listedEffects() const
    {
        juce::StringArray names;
        for (const auto* name : {"Comp 2", "comp 2", "Comp 10"})
            names.add (name);
        names.add (gain.name);
        names.add ("Wide Echo");
        return names;
    }
};
} // namespace

TEST_F (StandIns, TheChainsAddRowAddsTheChosenPlugInAndItIsHeard)
{
    ASSERT_TRUE (switchableRow().has_value());
    const auto wet = settledOutput();
    EXPECT_NEAR (wet.first, 0.25f * test::testGainInputLevel, 1.0e-4f);

    // The add row of the chain the face shows: own effects first, then the plug-ins by name.
    face().onAddPlugin ({});
    ASSERT_EQ (choicesAsked, 1);
    EXPECT_EQ (choiceTitle, "Add a plug-in");
    const auto own = ownEffectNames();
    ASSERT_GT (choiceNames.size(), own.size());
    for (int i = 0; i < own.size(); ++i)
        EXPECT_EQ (choiceNames[i], own[i]);
    juce::StringArray plugins;
    for (int i = own.size(); i < choiceNames.size(); ++i)
        plugins.add (choiceNames[i]);
    EXPECT_EQ (plugins, listedEffects())
        << "by name in natural order, then by maker; no instrument, analyser or maker's own";

    chooseNamed (gain.name);
    const ChainRow* added = nullptr;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            added = vocalRow (1);
            return added != nullptr && added->slot != nullptr && added->addedKey.isNotEmpty();
        },
        30000));
    EXPECT_TRUE (problem().isEmpty()) << problem();

    // The face lists it, and the added copy plays after the track's: half of it is heard.
    int listed = 0;
    for (const auto& row : face().shownState().rows)
        listed += row.name == gain.name ? 1 : 0;
    EXPECT_EQ (listed, 2);
    added->slot->getProcessor().getParameters()[0]->setValueNotifyingHost (0.5f);
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&] { return std::abs (settledOutput().first - 0.125f * test::testGainInputLevel) < 1.0e-4f; }, 30000))
        << settledOutput().first;
}

TEST_F (StandIns, AFailedAddIsToldInTheWindowAndAnOwnEffectIsAddedByItsWord)
{
    ASSERT_TRUE (switchableRow().has_value());

    // A plug-in whose module isn't there doesn't open: the sentence says so and nothing is added.
    face().onAddPlugin ({});
    chooseNamed ("Wide Echo");
    EXPECT_TRUE (problem().startsWith ("Wide Echo didn't open in HALVERIN")) << problem();
    EXPECT_EQ (controller->standIns().problemsTold(), 1);
    EXPECT_EQ (vocalRow (1), nullptr);

    // An own effect is added by its word; the success takes the sentence away.
    face().onAddPlugin ({});
    chooseNamed (ownEffectNames()[0]);
    EXPECT_TRUE (problem().isEmpty()) << problem();
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* added = vocalRow (1);
            return added != nullptr && added->slot != nullptr && added->slot == added->ownEffect;
        },
        30000));

    // A choice of nothing, or past the list, does nothing.
    face().onAddPlugin ({});
    answerChoice (0);
    answerChoice (choiceNames.size() + 1);
    EXPECT_EQ (vocalRow (2), nullptr);
}

// A send's menu and its "Use another plug-in" choice stay open while the user removes another
// send in the window: each answer is for the send it was opened on, where it stands by then.
TEST_F (StandIns, AnOwnSendsMenuOrChoiceAnsweredAfterAnotherSendWentActsOnItsOwnSend)
{
    juce::String message;
    for (const auto* word : {"reverb", "delay", "chorus"})
        ASSERT_TRUE (session->addOwnEffectSend (word, message)) << message;
    const auto sends = [this]
    {
        juce::StringArray all;
        for (const auto& send : session->ownSends())
            all.add (send.name);
        return all;
    };
    const auto names = [&] { return sends().joinIntoString (", "); };
    const auto sendRow = [this] (int index) -> std::optional<FaceRow>
    {
        controller->refresh();
        for (const auto& row : face().shownState().sendRows)
            if (row.ownSendIndex == index)
                return row;
        return std::nullopt;
    };
    // The first send's remove button, as the face hands it over.
    const auto removeFirstSend = [&]
    {
        auto first = sendRow (0);
        ASSERT_TRUE (first.has_value());
        first->look = 6;
        face().onRowButton (*first, {});
    };
    const auto openMenuOn = [&] (int index)
    {
        auto row = sendRow (index);
        ASSERT_TRUE (row.has_value());
        row->pill.commands = {{PillCommand::useAnother, "Use another plug-in"},
                              {PillCommand::removeReplacement, "Remove"}};
        choose = nullptr;
        face().onRowMenu (*row, {});
        ASSERT_TRUE (choose != nullptr);
    };

    // The delay's plug-in, chosen after the reverb went: the delay plays it, the chorus stays.
    const auto first = sends();
    ASSERT_EQ (first.size(), 3);
    ASSERT_NO_FATAL_FAILURE (openMenuOn (1));
    choose (idOf ("Use another plug-in"));
    ASSERT_EQ (choiceTitle, "Use another plug-in");
    ASSERT_NO_FATAL_FAILURE (removeFirstSend());
    ASSERT_NO_FATAL_FAILURE (chooseNamed (gain.name));
    EXPECT_EQ (names(), gain.name + ", " + first[2]) << "another send took the plug-in";

    // The chorus's "Remove", chosen after the first send went: the chorus goes, the one added stays.
    ASSERT_TRUE (session->addOwnEffectSend ("delay", message)) << message;
    const auto second = sends();
    ASSERT_EQ (second.size(), 3);
    ASSERT_NO_FATAL_FAILURE (openMenuOn (1));
    ASSERT_NO_FATAL_FAILURE (removeFirstSend());
    choose (idOf ("Remove"));
    EXPECT_EQ (names(), second[2]) << "another send went";
}

TEST_F (StandIns, ARowsStandInIsChosenFromItsKindAndPutInItsPlace)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());

    // "Replace…" of the row's context menu: effects only, "Use one of your plug-ins", no own effects.
    face().onRowContextMenu (*row, {20, 20});
    ASSERT_EQ (menus, 1);
    ASSERT_EQ (idOf (juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"))), 1)
        << texts().joinIntoString (" | ");
    choose (1);
    ASSERT_EQ (choicesAsked, 1);
    EXPECT_EQ (choiceTitle, "Use one of your plug-ins");
    EXPECT_EQ (choiceNames, listedEffects());

    chooseNamed (gain.name);
    auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return entry->rows[0].slot != nullptr && entry->rows[0].slot != entry->rows[0].ownEffect; }, 30000));
    EXPECT_EQ (entry->rows[0].standInName, gain.name);
    EXPECT_TRUE (problem().isEmpty());

    // A Return pill's stand-in that names no Return of the facts asks nothing.
    Pill returnPill = row->pill;
    returnPill.isSend = true;
    returnPill.sendIndex = 5;
    controller->refresh();
    row->pill = returnPill;
    row->look = 2;
    face().onRowButton (*row, {});
    EXPECT_EQ (choicesAsked, 1);
}

// A stand-in chosen runs plug-in code, in whose loop another choice may be refused: that
// refusal's sentence stays in the window after the stand-in went in.
TEST_F (StandIns, ARefusalToldWhileAStandInWentInStaysAfterIt)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());
    controller->standIns().chooseDeviceStandIn (test::armedTrack ("Vocal").track, 0);
    ASSERT_EQ (choicesAsked, 1);

    const juce::String later ("Squash didn't open in HALVERIN, so Bass plays as it did. Choose another plug-in.");
    const auto told = session->onSessionChange;
    bool refused = false;
    session->onSessionChange = [&]
    {
        if (!std::exchange (refused, true))
            controller->standIns().tellStandInProblem (later);
        if (told)
            told();
    };
    chooseNamed (gain.name);
    session->onSessionChange = told;

    ASSERT_TRUE (refused);
    EXPECT_EQ (vocalRow (0)->standInName, gain.name);
    EXPECT_EQ (problem(), later) << "the stand-in wiped the later refusal";
}

// The choice stays open while the DAW changes the track's plug-ins. Answered after the DAW put
// another plug-in in the row's place, it replaces the row's own device where it went, not the
// newcomer; answered after the DAW took the device away, it replaces nothing.
TEST_F (StandIns, ARowsStandInChosenAfterTheDawPutAnotherPlugInInItsPlaceFollowsItsDevice)
{
    ASSERT_TRUE (switchableRow().has_value());
    const auto track = test::armedTrack ("Vocal").track;
    const auto squash = std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), "Squash");

    // Test Gain taken away while its choice is open.
    controller->standIns().chooseDeviceStandIn (track, 0);
    ASSERT_EQ (choicesAsked, 1);
    loadVocal ({squash});
    controller->refresh();
    chooseNamed (gain.name);
    const auto* entry = session->trackChains().findEntry (track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_TRUE (entry->rows[0].standInName.isEmpty()) << "the choice made for Test Gain replaced Squash";

    // Test Gain moved on by a plug-in put before it.
    loadVocal ({copy});
    controller->refresh();
    controller->standIns().chooseDeviceStandIn (track, 0);
    ASSERT_EQ (choicesAsked, 2);
    loadVocal ({squash, copy});
    controller->refresh();
    chooseNamed (gain.name);
    entry = session->trackChains().findEntry (track);
    ASSERT_EQ (entry->rows.size(), 2u);
    EXPECT_EQ (entry->rows[0].deviceName, "Squash");
    EXPECT_TRUE (entry->rows[0].standInName.isEmpty()) << "the choice made for Test Gain replaced Squash";
    EXPECT_EQ (entry->rows[1].standInName, gain.name) << "Test Gain, one row on, was left as it was";

    controller->standIns().chooseDeviceStandIn (track, 0);
    ASSERT_EQ (choicesAsked, 3);
    chooseNamed (gain.name);
    EXPECT_EQ (entry->rows[0].standInName, gain.name);
}

// The choice of an input effect stays open while Live arms tracks: a plug-in chosen after Live
// armed a track on another input adds nothing there; chosen for the input armed now, it's added.
TEST_F (StandIns, AnInputEffectChosenAfterAnotherInputWasArmedAddsNothingThere)
{
    session->setInputEffects (true);
    session->setTakeMode (1);
    const auto first = session->inputEffectsStatus().inputName;
    ASSERT_TRUE (session->inputEffectsStatus().canEdit);

    face().onAddInputEffect ({});
    ASSERT_EQ (choicesAsked, 1);
    auto moved = test::armedTrack ("Vocal");
    moved.inputChannel = 2;
    session->setArmedTracks ({moved});
    ASSERT_NE (session->inputEffectsStatus().inputName, first);
    chooseNamed (gain.name);
    EXPECT_TRUE (session->inputEffectsStatus().rows.empty()) << "the first input's choice added to the other input";

    session->setArmedTracks ({test::armedTrack ("Vocal")});
    ASSERT_EQ (session->inputEffectsStatus().inputName, first);
    EXPECT_TRUE (session->inputEffectsStatus().rows.empty());
    face().onAddInputEffect ({});
    ASSERT_EQ (choicesAsked, 2);
    chooseNamed (gain.name);
    EXPECT_EQ (session->inputEffectsStatus().rows.size(), 1u);
}

// The row's kind picks the list: an instrument's row offers the instruments alone, any other
// row the effects.
TEST_F (StandIns, AnInstrumentsRowOffersTheInstrumentsAndAnEffectsRowTheEffects)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());
    auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    const auto device = entry->deviceOfRow (0);
    ASSERT_GE (device, 0);
    const auto role = entry->chain.devices[(size_t)device].role;

    const auto replace = [&]
    {
        face().onRowContextMenu (*row, {20, 20});
        choose (idOf (juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6"))));
    };
    entry->chain.devices[(size_t)device].role = roleInstrument;
    replace();
    ASSERT_EQ (choicesAsked, 1);
    EXPECT_EQ (choiceTitle, "Use one of your instruments");
    EXPECT_EQ (choiceNames, juce::StringArray ("Keys 3")) << "no effect";

    entry->chain.devices[(size_t)device].role = role;
    replace();
    ASSERT_EQ (choicesAsked, 2);
    EXPECT_EQ (choiceTitle, "Use one of your plug-ins");
    EXPECT_EQ (choiceNames, listedEffects());
}

// The own effect's page, opened from a preset's page, replaced with a plug-in: the page has
// nothing left to show and closes, and the preset's edit ends with it.
TEST_F (StandIns, ReplacingTheOpenPagesOwnEffectClosesThePageAndItsPresetEdit)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());
    const auto stem = session->presets().add ("Lead", {}, {});
    controller->pages().openPresetPage (stem);
    ASSERT_EQ (session->editedPresetKey(), stem);
    controller->pages().openDevicePage (test::armedTrack ("Vocal").track, 0);
    ASSERT_EQ (controller->pages().openPageNumber(), 5);
    ASSERT_EQ (session->editedPresetKey(), stem) << "opened from the preset's page, the edit stays";

    face().onPageReplace ({});
    ASSERT_EQ (choicesAsked, 1);
    chooseNamed (gain.name);
    auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return entry->rows[0].slot != nullptr && entry->rows[0].slot != entry->rows[0].ownEffect; }, 30000));
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_TRUE (session->editedPresetKey().isEmpty());
}

// A stand-in chosen for a row that already plays a plug-in in place of its own effect is no
// swap of that effect: the effect's recent swaps stay as they were.
TEST_F (StandIns, AStandInChosenOverAnotherIsNoSwapOfTheOwnEffect)
{
    const auto track = test::armedTrack ("Vocal").track;
    auto* entry = session->trackChains().entryFor (track);
    ASSERT_NE (entry, nullptr);
    LiveDeviceStandIn utility;
    utility.kind = OwnEffectKind::utility;
    utility.name = "Utility";
    entry->rows[0].playOwnEffect (entry->chain, 0, "Live", utility, false);
    const auto kindWord = ownEffectKindId ((int)OwnEffectKind::utility);
    const auto placed = [&] { return entry->rows[0].slot != nullptr && entry->rows[0].slot != entry->rows[0].ownEffect; };

    // A gain plug-in in the utility's place, put there by the session itself.
    juce::String reason;
    ASSERT_TRUE (session->replaceDevice (track, 0, gain, reason)) << reason;
    ASSERT_TRUE (test::runMessageLoopUntil (placed, 30000));
    ASSERT_TRUE (session->recentSwapsFor (kindWord).isEmpty());
    controller->refresh();

    // The row's stand-in choice, over the plug-in that plays.
    auto row = deviceRow (0);
    ASSERT_TRUE (row.has_value());
    row->look = 2;
    const auto before = entry->rows[0].slot;
    face().onRowButton (*row, {});
    ASSERT_EQ (choicesAsked, 1);
    chooseNamed (gain.name);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return placed() && entry->rows[0].slot != before; }, 30000));
    EXPECT_TRUE (session->recentSwapsFor (kindWord).isEmpty()) << session->recentSwapsFor (kindWord).joinIntoString (", ");
}

TEST_F (StandIns, AProblemNamingAPlugInNotReadyStaysWhileOthersGoAfterEightSeconds)
{
    const auto waitFor = [&] (double ms)
    {
        nowMs += ms;
        // The delayed calls look at the clock at least every 10 ms.
        test::runMessageLoopFor (60);
    };

    struct Case
    {
        juce::String text;
        bool stays;
    };
    const Case cases[] = {
        {"Vocal isn't ready yet, so Comp 2 wasn't added. The chain plays as it did.", true},
        {"Bus isn't ready yet, so Wide Echo wasn't added to it. Bus plays as it did.", true},
        {"Vocal isn't ready yet, so  wasn't added. The chain plays as it did.", false},
        {"Comp 2 didn't open in HALVERIN, so Vocal plays as it did. Choose another plug-in.", false},
    };
    for (const auto& c : cases)
    {
        controller->standIns().tellStandInProblem (c.text);
        EXPECT_EQ (problem(), c.text);
        waitFor (7900);
        EXPECT_EQ (problem(), c.text);
        waitFor (200);
        EXPECT_EQ (problem().isNotEmpty(), c.stays) << c.text;
    }

    // Two sentences 5 s apart: the first's time leaves the second, which goes 8 s after it came.
    controller->standIns().tellStandInProblem ("One didn't open in HALVERIN.");
    waitFor (5000);
    controller->standIns().tellStandInProblem ("Two didn't open in HALVERIN.");
    waitFor (3100);
    EXPECT_EQ (problem(), "Two didn't open in HALVERIN.");
    waitFor (5000);
    EXPECT_TRUE (problem().isEmpty()) << problem();
}

TEST_F (StandIns, APresetsPlugInIsChosenInNaturalOrderAndAddedByPositionOrWord)
{
    const auto stem = session->presets().add ("Lead", {}, {});
    ASSERT_NE (session->presets().find (stem), nullptr);

    face().onAddPlugin ("Lead");
    ASSERT_EQ (choicesAsked, 1);
    EXPECT_EQ (choiceTitle, "Add a plug-in");
    const auto own = ownEffectNames();
    juce::StringArray plugins;
    for (int i = own.size(); i < choiceNames.size(); ++i)
        plugins.add (choiceNames[i]);
    EXPECT_EQ (plugins, listedEffects());

    // Each plug-in's place in the session's own list is what is added.
    const auto unsorted = session->presetPluginChoices();
    chooseNamed ("Comp 10");
    face().onAddPlugin ("Lead");
    chooseNamed (own[1]);
    face().onAddPlugin ("Lead");
    chooseNamed ("comp 2");

    const auto* preset = session->presets().find (stem);
    ASSERT_NE (preset, nullptr);
    ASSERT_EQ (preset->plugins.size(), 3u);
    EXPECT_EQ (preset->plugins[0].name, "Comp 10");
    EXPECT_EQ (preset->plugins[1].kind, kindDawDevice) << preset->plugins[1].name;
    EXPECT_EQ (preset->plugins[2].name, "comp 2");
    EXPECT_EQ (preset->plugins[2].maker, "Zeta");
    EXPECT_GE (unsorted.size(), 5u);
}

TEST_F (StandIns, ThePresetChoiceAgreesWithNodesCollator)
{
    const auto node = juce::File ("/usr/bin/node");
    if (!node.existsAsFile())
        GTEST_SKIP() << "node isn't installed";

    session->presets().add ("Lead", {}, {});
    face().onAddPlugin ("Lead");
    ASSERT_EQ (choicesAsked, 1);

    juce::Array<juce::var> list;
    for (const auto& plugin : session->presetPluginChoices())
    {
        juce::Array<juce::var> pair{plugin.name, plugin.maker};
        list.add (pair);
    }
    const auto input = rig.folder.getChildFile ("choices.json");
    ASSERT_TRUE (input.replaceWithText (juce::JSON::toString (juce::var (list), true)));
    const auto script = rig.folder.getChildFile ("order.js");
    ASSERT_TRUE (
        script.replaceWithText ("const list = JSON.parse(require('fs').readFileSync(process.argv[2], 'utf8'));\n"
                                "const c = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base'});\n"
                                "list.sort((a, b) => c.compare(a[0], b[0]) || c.compare(a[1], b[1]));\n"
                                "console.log(list.map(p => p[0]).join('|'));\n"));
    juce::ChildProcess child;
    ASSERT_TRUE (
        child.start (juce::StringArray (node.getFullPathName(), script.getFullPathName(), input.getFullPathName())));
    const auto output = child.readAllProcessOutput();
    ASSERT_EQ (child.getExitCode(), 0u) << output;

    juce::StringArray plugins;
    for (int i = ownEffectNames().size(); i < choiceNames.size(); ++i)
        plugins.add (choiceNames[i]);
    EXPECT_EQ (plugins.joinIntoString ("|"), output.trim());
}

TEST_F (StandIns, TheChainSourceMenuNumbersItsEntriesAndAppliesTheChosenOne)
{
    ASSERT_TRUE (switchableRow().has_value());

    // Without presets the menu says so in a row that can't be chosen.
    controller->standIns().showSourceMenu (0, {30, 40});
    ASSERT_EQ (menus, 1);
    const auto none = texts().indexOf ("No presets yet");
    ASSERT_GE (none, 0) << texts().joinIntoString (" | ");
    EXPECT_EQ (shown[(size_t)none].id, 0);
    EXPECT_FALSE (shown[(size_t)none].enabled);

    const auto stem = session->presets().add ("Lead", {}, {});
    controller->refresh();
    const auto entries = chainSourceRows (controller->windowFacts(), 0);
    ASSERT_FALSE (entries.empty());

    controller->standIns().showSourceMenu (0, {30, 40});
    ASSERT_EQ (menus, 2);
    ASSERT_EQ (shown.size(), entries.size());
    int presetId = 0;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ (shown[i].id, entries[i].kind != 0 ? (int)i + 1 : 0) << entries[i].text;
        EXPECT_EQ (shown[i].enabled, entries[i].enabled && entries[i].kind != 0) << entries[i].text;
        if (entries[i].kind == 3 && entries[i].key == stem)
            presetId = shown[i].id;
    }
    ASSERT_GT (presetId, 0) << texts().joinIntoString (" | ");

    // The preset plays on the row's track, over the window's one chain for the others; ids past
    // the list change nothing.
    const auto track = test::armedTrack ("Vocal").track;
    choose ((int)entries.size() + 1);
    choose ((int)(entries.size() + 1) * 1000 + 1);
    EXPECT_EQ (session->storedChainSourceOf (track).kind, ChainSource::automatic);
    choose (presetId);
    EXPECT_EQ (session->storedChainSourceOf (track).kind, ChainSource::presetChoice);
    EXPECT_EQ (session->storedChainSourceOf (track).preset, stem);
    EXPECT_EQ (session->settings().chainMode, ChainMode::track) << "the choice is the track's, not every track's";
    EXPECT_TRUE (session->chainSourceChosenForTrack (track));

    // The window knows it: the menu ticks the preset, and once the chain plays it the face's
    // add row adds to the preset.
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            const auto& lanes = controller->windowFacts().lanes;
            return !lanes.empty() && lanes[0].entryLoaded && lanes[0].presetKind == ChainOrigin::chosen;
        },
        30000));
    EXPECT_EQ (controller->windowFacts().lanes[0].reportKind, ChainSource::presetChoice);
    EXPECT_EQ (controller->windowFacts().lanes[0].presetName, "Lead");
    controller->standIns().showSourceMenu (0, {30, 40});
    EXPECT_TRUE (shown[(size_t)presetId - 1].checked) << texts().joinIntoString (" | ");
    ASSERT_TRUE (face().shownState().presetPlays);
    face().onAddPlugin (face().shownState().presetName);
    chooseNamed (gain.name);
    ASSERT_EQ (session->presets().find (stem)->plugins.size(), 1u);
    EXPECT_EQ (session->presets().find (stem)->plugins[0].name, gain.name);

    // A chain row that went before the choice is ignored.
    controller->standIns().showSourceMenu (0, {30, 40});
    const auto automatic = shown[0].id;
    rig.arm (*session, {});
    controller->refresh();
    ASSERT_TRUE (controller->windowFacts().lanes.empty());
    choose (automatic);
    EXPECT_EQ (session->storedChainSourceOf (track).kind, ChainSource::presetChoice);
}

// The menu stays open while tracks are armed and disarmed. Answered after its track went and
// another took its place in the list, it sets nothing on the track now there.
TEST_F (StandIns, TheChainSourceMenuAnsweredAfterItsTrackWentLeavesTheNextTrackAlone)
{
    ASSERT_TRUE (switchableRow().has_value());
    const auto stem = session->presets().add ("Lead", {}, {});
    controller->refresh();
    const auto entries = chainSourceRows (controller->windowFacts(), 0);
    controller->standIns().showSourceMenu (0, {30, 40});
    ASSERT_EQ (shown.size(), entries.size());
    int presetId = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == 3 && entries[i].key == stem)
            presetId = shown[i].id;
    ASSERT_GT (presetId, 0) << texts().joinIntoString (" | ");

    rig.arm (*session, {test::audioLane ("Guitar")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes.size(), 1u);
    ASSERT_EQ (controller->windowFacts().lanes[0].label, "Guitar");

    choose (presetId);
    EXPECT_FALSE (session->chainSourceChosenForTrack (test::armedTrack ("Guitar").track))
        << "Vocal's menu chose for Guitar";

    // Still armed lower in the list, the menu's own track takes the choice.
    rig.arm (*session, {test::audioLane ("Vocal")});
    controller->refresh();
    controller->standIns().showSourceMenu (0, {30, 40});
    rig.arm (*session, {test::audioLane ("Guitar"), test::audioLane ("Vocal")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes.size(), 2u);
    ASSERT_EQ (controller->windowFacts().lanes[1].label, "Vocal");
    choose (presetId);
    EXPECT_EQ (session->storedChainSourceOf (test::armedTrack ("Vocal").track).preset, stem);
    EXPECT_FALSE (session->chainSourceChosenForTrack (test::armedTrack ("Guitar").track));
}

// A preset deleted while the menu stayed open (its undo offer ran out) is chosen for no track:
// the stored choice would name nothing, and a later preset of that name would play unasked.
TEST_F (StandIns, ThePresetOfASourceMenuDeletedBeforeTheChoiceIsChosenForNoTrack)
{
    ASSERT_TRUE (switchableRow().has_value());
    const auto stem = session->presets().add ("Lead", {}, {});
    controller->refresh();
    const auto entries = chainSourceRows (controller->windowFacts(), 0);
    controller->standIns().showSourceMenu (0, {30, 40});
    int presetId = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == 3 && entries[i].key == stem)
            presetId = shown[i].id;
    ASSERT_GT (presetId, 0) << texts().joinIntoString (" | ");

    ASSERT_TRUE (session->presets().remove (stem));
    choose (presetId);
    const auto track = test::armedTrack ("Vocal").track;
    EXPECT_EQ (session->storedChainSourceOf (track).kind, ChainSource::automatic);
    EXPECT_FALSE (session->chainSourceChosenForTrack (track));
}

// An input effect's menu stays open while the list changes: answered after its effect moved, it
// acts on that effect where it stands now.
TEST_F (StandIns, AnInputEffectsMenuAnsweredAfterItsEffectMovedActsOnThatEffect)
{
    const auto& s = controller->setup();
    juce::String reason;
    session->setInputEffects (true);
    session->setTakeMode (1);
    ASSERT_TRUE (s.addInputEffect (gain, reason)) << reason;

    FaceRow effect;
    effect.inputEffectIndex = 0;
    face().onRowMenu (effect, {});
    ASSERT_EQ (idOf ("Remove"), 3);

    ASSERT_TRUE (s.addInputEffect (listedClass ("Wide Echo", "", "FX|Delay", 7), reason)) << reason;
    s.moveInputEffect (1, 0);
    ASSERT_EQ (session->inputEffectsStatus().rows.size(), 2u);
    ASSERT_EQ (session->inputEffectsStatus().rows[1].name, gain.name);

    choose (3);
    const auto rows = session->inputEffectsStatus().rows;
    ASSERT_EQ (rows.size(), 1u) << "the moved effect stayed";
    EXPECT_EQ (rows[0].name, "Wide Echo");
}

namespace
{
/** The same without a choice hook: the choice opens as the program's searchable pop-up. */
struct StandInSearch : StandIns
{
    void adjustSetup (ui::TolvenController::Setup& setup) override
    {
        StandIns::adjustSetup (setup);
        setup.askForChoice = nullptr;
    }

    /** The id of the plug-in row of that name under its maker, in the shown rows. */
    int pluginId (const juce::String& name) const
    {
        for (const auto& group : shown)
            for (const auto& maker : group.children)
                for (const auto& plugin : maker.children)
                    if (juce::String (juce::CharPointer_UTF8 (plugin.text.c_str())) == name)
                        return plugin.id;
        return 0;
    }
};
} // namespace

// Asked with no row to stand at, the add row's choice opens in the program's prompt: the own
// effects under "HALVERIN's own", the plug-ins under "Your plug-ins", each heading a row of its
// own that can't be taken, and no own effect reads a maker.
TEST_F (StandInSearch, ThePromptsChoiceShowsItsGroupsAsHeadings)
{
    ASSERT_TRUE (switchableRow().has_value());
    face().onAddPlugin ({});
    auto* prompt = controller->popUps().openPrompt();
    ASSERT_NE (prompt, nullptr) << "the choice opened no prompt";

    juce::StringArray shownRows;
    for (int row = 0; row < (int)prompt->visibleRows().size(); ++row)
        shownRows.add (prompt->headingAt (row).isNotEmpty() ? "# " + prompt->headingAt (row) : juce::String ("entry"));
    const auto own = ownEffectNames().size();
    const auto plugins = listedEffects().size();
    ASSERT_EQ ((int)shownRows.size(), own + plugins + 2) << shownRows.joinIntoString (", ");
    EXPECT_EQ (shownRows[0], "# HALVERIN's own");
    EXPECT_EQ (shownRows[own + 1], "# Your plug-ins");
    EXPECT_EQ (prompt->countText(), juce::String (own + plugins) + " plug-ins") << "a heading is no plug-in";

    // The keys pass the headings by: Down marks the first own effect, Up from the first plug-in
    // goes to the last own effect.
    prompt->handleKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (prompt->markedRow(), 1);
    for (int i = 0; i < own; ++i)
        prompt->handleKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (prompt->markedRow(), own + 2);
    prompt->handleKey (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (prompt->markedRow(), own);

    // A search keeps the heading of what it leaves and drops the other.
    prompt->textField().setText (gain.name, true);
    test::runMessageLoopUntil ([&] { return prompt->visibleRows().size() < 4; }, 10000);
    ASSERT_EQ (prompt->visibleRows().size(), 2u);
    EXPECT_EQ (prompt->headingAt (0), "Your plug-ins");
    prompt->finish (false);
}

TEST_F (StandInSearch, ARowsSwapOpensThePlugInSearchAtItsRow)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());

    // The row's menu stands at the row: the choice it opens does too, as the plug-in search.
    face().onRowContextMenu (*row, {20, 200});
    ASSERT_EQ (menus, 1);
    choose (1);
    ASSERT_EQ (menus, 2) << "the stand-in choice opened no search";
    EXPECT_EQ (choicesAsked, 0);
    ASSERT_EQ (shown.size(), 1u) << "a device's stand-in offers no own effects";
    EXPECT_EQ (juce::String (shown[0].text), "All plug-ins");

    const auto id = pluginId (gain.name);
    ASSERT_GT (id, 0);
    choose (id);
    auto* entry = session->trackChains().entryFor (test::armedTrack ("Vocal").track);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return entry->rows[0].slot != nullptr && entry->rows[0].slot != entry->rows[0].ownEffect; }, 30000));
    EXPECT_EQ (entry->rows[0].standInName, gain.name);
}

TEST (ChainSourceMenu, EachIdNamesOneEntryOrSubEntryAndOnlyThat)
{
    // Three entries: a choice, "Input" with two channels under it, a row that can't be chosen.
    std::vector<SourceMenuRow> entries (3);
    entries[0].text = "Automatic";
    entries[0].kind = 1;
    entries[1].text = "Input";
    entries[1].kind = 7;
    entries[1].children.resize (2);
    entries[1].children[0].kind = 6;
    entries[1].children[1].kind = 7;
    entries[1].children[1].channel = 2;
    entries[2].text = "No presets yet";
    entries[2].enabled = false;

    const auto items = ui::sourceMenuItems (entries);
    ASSERT_EQ (items.size(), 3u);
    EXPECT_EQ (items[0].id, 1);
    EXPECT_EQ (items[1].id, 2);
    ASSERT_EQ (items[1].children.size(), 2u);
    EXPECT_EQ (items[1].children[0].id, 2001);
    EXPECT_EQ (items[1].children[1].id, 2002);
    EXPECT_EQ (items[2].id, 0);
    EXPECT_FALSE (items[2].enabled);

    struct Case
    {
        int id;
        const SourceMenuRow* named;
    };
    const Case cases[] = {{1, &entries[0]},
                          {2, &entries[1]},
                          {3, &entries[2]},
                          {4, nullptr},
                          {0, nullptr},
                          {-1, nullptr},
                          {2001, &entries[1].children[0]},
                          {2002, &entries[1].children[1]},
                          {2003, nullptr},
                          {2000, nullptr},
                          {1001, nullptr},
                          {4001, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ (ui::sourceMenuEntryOf (entries, c.id), c.named) << c.id;
}

namespace
{
using PageFiveFacts = StandIns;
} // namespace

// The page of an own effect that plays in place of the track's device: it says so, and offers
// the user's plug-ins of the effect's kind in its place.
TEST_F (PageFiveFacts, AnOwnEffectInPlaceOfADeviceOffersThePlugInsOfItsKind)
{
    auto row = compressorRow();
    ASSERT_TRUE (row.has_value());
    // The row's name opens its page.
    face().onRowName (*row);
    controller->refresh();

    const auto& page = face().effectPageChild();
    const auto& shown = page.shownFacts();
    EXPECT_EQ (shown.place, 0);
    EXPECT_TRUE (page.explainerText().startsWith ("HALVERIN's Compressor plays in place of Live's "))
        << page.explainerText();
    EXPECT_EQ (shown.suggestions.joinIntoString (", "), "Comp 10, Comp 2, comp 2");
}

// Deleted while the menu stood, the menu's preset is no choice any more; the others still are.
TEST_F (StandIns, TheChainSourceMenuAnsweredAfterItsPresetWasDeletedChoosesNothing)
{
    ASSERT_TRUE (switchableRow().has_value());
    const auto kept = session->presets().add ("Kept", {}, {});
    const auto gone = session->presets().add ("Gone", {}, {});
    controller->refresh();
    const auto entries = chainSourceRows (controller->windowFacts(), 0);
    controller->standIns().showSourceMenu (0, {30, 40});
    ASSERT_EQ (shown.size(), entries.size());
    int keptId = 0, goneId = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == 3)
            (entries[i].key == kept ? keptId : goneId) = shown[i].id;
    ASSERT_GT (keptId, 0);
    ASSERT_GT (goneId, 0);

    session->presets().remove (gone);
    const auto track = test::armedTrack ("Vocal").track;
    choose (goneId);
    EXPECT_FALSE (session->chainSourceChosenForTrack (track)) << "chose a preset no longer there";
    choose (keptId);
    EXPECT_EQ (session->storedChainSourceOf (track).preset, kept);
}

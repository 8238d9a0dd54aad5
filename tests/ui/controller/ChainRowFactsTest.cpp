// A chain row's facts made by what the musician does with the armed track's chain and its preset:
// an own effect added to the preset, a plug-in of theirs added after the track's own, a setting
// changed here, and a plug-in picked in place of HALVERIN's own effect. Live tells the track
// through its link to a controller over a real session on the simulated interface; the cases
// read the rows and pills the window shows.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
struct ChainRowFacts : LaneFactsFromTheLink
{
    /** Every text the face shows of a chain row, a line each, for a row whose name has that. */
    juce::String rowTexts (const juce::String& part) const
    {
        juce::StringArray lines;
        for (const auto& row : controller->windowFace().shownState().rows)
            if (row.name.contains (part))
                for (const auto& text : {row.name, row.byline, row.detail, row.note, row.openHint, row.secondLabel,
                                         row.secondName, row.actionHelp, row.actionLabel, row.playsNote,
                                         row.playsNoteMore, row.badge})
                    if (text.isNotEmpty())
                        lines.add (text);
        return lines.joinIntoString ("\n");
    }
};
} // namespace

// Vocal plays the preset Warm, and an own Reverb is added to it: the row is HALVERIN's Reverb,
// part of the preset, and stands in for nothing of Live's.
TEST_F (ChainRowFacts, AnOwnEffectAddedToThePresetIsNamedOnce)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    const auto key = session->addPreset (armedTrack ("Vocal").track, "Warm", {});
    session->setChainMode (2, key);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->presetName == "Warm" && vocalLane()->state == 3; }))
        << notices();
    ASSERT_TRUE (session->addOwnEffectToPreset (key, "reverb"));
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->presetName == "Warm" && vocalLane()->rows.size() == 2 && vocalLane()->rows[1].opened; }))
        << notices();

    const auto& row = vocalLane()->rows[1];
    EXPECT_EQ (row.name, "HALVERIN's Reverb");
    EXPECT_EQ (row.ownEffectName, "Reverb");
    EXPECT_EQ (row.standInFor, "") << "it stands in for nothing of Live's";
    EXPECT_FALSE (row.offInPreset);
    EXPECT_EQ (rowTexts ("Reverb"), "HALVERIN's Reverb\n"
                                    "Leave HALVERIN's Reverb out of what you hear, or put it back.\n"
                                    "Open HALVERIN's version. Here HALVERIN's Reverb plays.\n"
                                    "Open HALVERIN's Reverb, part of the preset.\n"
                                    "Open HALVERIN's Reverb");
    EXPECT_TRUE (pills().endsWith ("\nHALVERIN's Reverb / Plays / HALVERIN's Reverb is part of the preset and plays "
                                   "only in what you hear."))
        << pills();
}

// An own Reverb added to Vocal and switched off on its row goes into the preset Dark as it is:
// playing Dark, the row is off because the preset was saved so.
TEST_F (ChainRowFacts, AnOwnEffectSavedOffInThePresetIsOffInIt)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    juce::String reason;
    ASSERT_TRUE (session->trackChains().addOwnEffect (armedTrack ("Vocal").track, "reverb", reason)) << reason;
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[1].opened && vocalLane()->state == 3; }));
    auto& face = controller->windowFace();
    bool switched = false;
    for (const auto& shown : face.shownState().rows)
        if (!switched && shown.name == "HALVERIN's Reverb")
        {
            face.onRowSwitch (shown);
            switched = true;
        }
    ASSERT_TRUE (switched);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[1].leftOutByChoice; }));
    EXPECT_FALSE (vocalLane()->rows[1].offInPreset) << "the track's own chain, not a preset";

    const auto key = session->addPreset (armedTrack ("Vocal").track, "Dark", {});
    ASSERT_TRUE (key.isNotEmpty());
    session->setChainMode (2, key);
    ASSERT_TRUE (refreshUntil ([&] {
        return vocalLane()->presetName == "Dark" && vocalLane()->state == 3 && vocalLane()->rows.size() == 2;
    })) << notices();
    const auto& row = vocalLane()->rows[1];
    EXPECT_TRUE (row.offInPreset);
    EXPECT_FALSE (row.offInDaw);
    EXPECT_TRUE (pills().endsWith ("\nHALVERIN's Reverb / Off in the preset / It was off when the preset was saved. "
                                   "Turn it on to hear it."))
        << pills();
}

// The musician adds an own Reverb after Vocal's Comp: the row is theirs, added in HALVERIN, and
// its pill says it plays after the track's own plug-ins.
TEST_F (ChainRowFacts, AnOwnEffectAddedToTheTrackIsTheMusiciansOwn)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    juce::String reason;
    ASSERT_TRUE (session->trackChains().addOwnEffect (armedTrack ("Vocal").track, "reverb", reason)) << reason;
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[1].opened && vocalLane()->state == 3; }));

    const auto& row = vocalLane()->rows[1];
    EXPECT_TRUE (row.addedByUser);
    EXPECT_FALSE (vocalLane()->rows[0].addedByUser);
    EXPECT_EQ (row.standInFor, "");
    EXPECT_EQ (rowTexts ("Reverb"), "HALVERIN's Reverb\n"
                                    "added in HALVERIN\n"
                                    "Leave HALVERIN's Reverb out of what you hear, or put it back.\n"
                                    "Open HALVERIN's Reverb. It plays after the track's own plug-ins, only in what "
                                    "you hear here.\n"
                                    "Remove this plug-in\n"
                                    "Remove HALVERIN's Reverb\n"
                                    "your plug-in");
    EXPECT_TRUE (pills().contains ("\nHALVERIN's Reverb / Plays / Your plug-in, after the track's own, only in what "
                                   "you hear here.\n"))
        << pills();
}

// HALVERIN's Reverb plays for Live's Reverb on Vocal. The musician sets its decay here, so Live's
// knobs no longer change it; then picks Test Gain in its place, and the row offers HALVERIN's
// Reverb back. Test Gain picked in place of Comp, a plug-in HALVERIN plays, offers Comp back.
TEST_F (ChainRowFacts, ASettingChangedHereAndAPlugInPickedInstead)
{
    followTheLink();
    auto reverb = savedLiveReverb();
    link->hand ("Vocal", savedChain ("Vocal", {reverb, savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    const auto vocal = vocalLane()->trackRef;
    ASSERT_EQ (vocalLane()->rows.size(), 2u);
    EXPECT_FALSE (vocalLane()->rows[0].setHere);
    EXPECT_EQ (vocalLane()->rows[0].standInFor, "Reverb");

    ASSERT_TRUE (session->setOwnEffectValue (vocal, 0, "decay", 4.0, true));
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows[0].setHere; }));
    juce::String pill;
    for (const auto& listed : controller->windowWords().listRows)
        if (!listed.pill.isSend && listed.pill.row == 0)
            pill = listed.pill.title + " / " + listed.pill.explanation;
    EXPECT_EQ (pill, juce::String (juce::CharPointer_UTF8 (
                         "Reverb \xc2\xb7 HALVERIN's Reverb / HALVERIN plays its own Reverb with the settings you set "
                         "here for Reverb. Live's knobs don't change it.")));
    const auto texts = rowTexts ("Reverb");
    EXPECT_TRUE (texts.contains ("\nedited here\n")) << texts;
    EXPECT_TRUE (texts.contains ("\nUse Live's settings for Reverb\n")) << texts;

    juce::String reason;
    ASSERT_TRUE (session->replaceDevice (vocal, 0, gain, reason)) << reason;
    ASSERT_TRUE (session->replaceDevice (vocal, 1, gain, reason)) << reason;
    ASSERT_TRUE (refreshUntil ([&]
                               {
                                   const auto& rows = vocalLane()->rows;
                                   return rows.size() == 2 && rows[0].standInShown && rows[1].standInShown;
                               }));
    const auto& rows = vocalLane()->rows;
    EXPECT_EQ (rows[0].ownEffectBackName, "Reverb");
    EXPECT_FALSE (rows[0].originalPlays) << "HALVERIN's own plays for Reverb, not Reverb itself";
    EXPECT_EQ (rows[1].ownEffectBackName, "");
    EXPECT_TRUE (rows[1].originalPlays);

    juce::StringArray actions;
    for (const auto& row : controller->windowFace().shownState().rows)
        if (row.name == "Reverb" || row.name == "Comp")
            actions.add (row.name + " / " + row.actionLabel + " / " + row.actionHelp);
    EXPECT_EQ (actions.joinIntoString ("\n"),
               "Reverb / Back to HALVERIN's Reverb / Remove Halverin Test Gain, and hear HALVERIN's Reverb here again.\n"
               "Comp /  / Remove Halverin Test Gain, and hear Comp here again.");
}

// Vocal holds Live's Reverb, which HALVERIN's own Reverb plays for, Live's Vocoder, which nothing
// here plays, and Comp, a plug-in HALVERIN plays. Each may take one of the musician's plug-ins:
// the stand-in's row says what plays for Reverb, Vocoder's asks for a pick, and Comp's offers
// Replace.
TEST_F (ChainRowFacts, RowsThatMayTakeOneOfYourPlugInsSaySo)
{
    followTheLink();
    auto reverb = savedLiveReverb();
    ChainDevice vocoder;
    vocoder.kind = kindDawDevice;
    vocoder.kindTag = "Vocoder";
    vocoder.name = "Vocoder";
    link->hand ("Vocal", savedChain ("Vocal", {reverb, vocoder, savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows.size() == 3 && vocalLane()->rows[0].opened; }))
        << notices();

    const auto faceRow = [&] (const juce::String& name)
    {
        for (const auto& row : controller->windowFace().shownState().rows)
            if (row.name == name)
                return row;
        ADD_FAILURE() << "no row " << name;
        return FaceRow();
    };

    const auto standIn = faceRow ("Reverb");
    EXPECT_EQ (standIn.badge, "Stand-in");
    EXPECT_EQ (standIn.detail, "Stand-in");
    EXPECT_FALSE (standIn.warn);
    EXPECT_TRUE (standIn.hasPlaysNote);
    EXPECT_EQ (standIn.playsNote, "What plays for Reverb: HALVERIN's Reverb");
    EXPECT_TRUE (standIn.playsNoteMore.endsWith (" Press Replace to change it.")) << standIn.playsNoteMore;
    EXPECT_TRUE (standIn.playsNoteMore.startsWith ("HALVERIN's own version of Reverb")) << standIn.playsNoteMore;
    EXPECT_EQ (standIn.actionKind, 0) << "the stand-in's own Replace is in its plays note";

    const auto unheard = faceRow ("Vocoder");
    EXPECT_EQ (unheard.look, 2);
    EXPECT_EQ (unheard.nameAction, 5);
    EXPECT_EQ (unheard.openHint, "Pick one of your plug-ins to play in place of Vocoder.");
    EXPECT_EQ (unheard.secondLabel, unheard.openHint);
    EXPECT_EQ (unheard.actionKind, 0);

    const auto plays = faceRow ("Comp");
    EXPECT_EQ (plays.actionKind, 1);
    EXPECT_EQ (plays.actionHelp, "Replace Comp with one of your plug-ins, only in what you hear here.");
    EXPECT_TRUE (plays.on);
}

// Vocal's first Test Gain was saved with settings a few bytes from a new copy's, which it keeps in
// its own form: a change made in Live since may not be in them, and its row says "Defaults" in
// place of its delay, with why. Comp, saved with settings of its own, plays.
TEST_F (ChainRowFacts, APlugInGivenANewCopysSettingsSaysItPlaysItsDefaults)
{
    followTheLink();
    auto defaults = savedGain ("Vocal Gain");
    defaults.processorState = testGainWholeState (0.5f, juce::MemoryBlock (1, true));
    auto comp = gainDevice (0.5f);
    comp.name = "Comp";
    link->hand ("Vocal", savedChain ("Vocal", {defaults, comp}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->rows.size() == 2 && vocalLane()->rows[0].defaultsUncertain; }))
        << pills();
    EXPECT_FALSE (vocalLane()->rows[1].defaultsUncertain);
    EXPECT_TRUE (pills().contains ("Vocal Gain / Defaults / Vocal Gain plays with its default settings. The Set's "
                                   "settings were nearly the same as a new copy's, so HALVERIN can't tell whether you "
                                   "changed it in Live. If you did, set it here.\nComp / Plays / "))
        << pills();

    const FaceRow* shown = nullptr;
    for (const auto& row : controller->windowFace().shownState().rows)
        if (row.name == "Vocal Gain")
            shown = &row;
    ASSERT_NE (shown, nullptr);
    EXPECT_EQ (shown->byline, "Defaults");
    EXPECT_TRUE (shown->keepsStatus);
    EXPECT_TRUE (shown->openHint.endsWith (" If you did, set it here.")) << shown->openHint;
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal holds two VST2 plug-ins: Test Gain, whose VST3 is installed here, and OldVerb, which comes
// in no other form here. Neither plays, and each pill says what the musician can do.
TEST_F (ChainRowFacts, AVst2PlugInIsToldWhetherAnotherFormIsHere)
{
    // The plug-ins the session finds on this computer: Test Gain as VST3.
    adjustSetup = [this] (TolvenSession::Setup& setup)
    {
        setup.listPlugins = [installed = gain]
        {
            InstalledPlugin plugin;
            plugin.format = formatVst3;
            plugin.name = installed.name;
            plugin.maker = installed.vendor;
            plugin.id = classIdToHex (installed.classId);
            return std::vector<InstalledPlugin>{plugin};
        };
    };
    followTheLink();
    ChainDevice gain2, verb;
    gain2.kind = verb.kind = kindVst2;
    gain2.name = gain.name;
    verb.name = "OldVerb";
    link->hand ("Vocal", savedChain ("Vocal", {gain2, verb, savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();
    ASSERT_TRUE (refreshUntil (
        [&] { return vocalLane()->rows.size() == 3 && vocalLane()->rows[0].vst2Counterpart.isNotEmpty(); }))
        << pills();
    EXPECT_EQ (vocalLane()->rows[0].vst2Counterpart, "VST3");
    EXPECT_EQ (vocalLane()->rows[1].vst2Counterpart, "");
    EXPECT_TRUE (pills().contains (
        "\nHalverin Test Gain / Not heard / Halverin Test Gain is a VST2 plug-in, and HALVERIN can't play those, so "
        "you don't hear it here. Use its VST3 in Live instead, and HALVERIN plays it.\n"
        "OldVerb / Not heard / OldVerb is a VST2 plug-in, and HALVERIN can't play those, so you don't hear it here. If "
        "it also comes as VST3 or CLAP, install that, and HALVERIN plays it. Pick one of your plug-ins to play in its "
        "place.\n"))
        << pills();
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// Vocal holds Test Refusing, a plug-in that refuses the settings the Set saved for it: it starts
// switched off, and its pill says why and how to hear it anyway.
TEST_F (ChainRowFacts, APlugInThatRefusesItsSettingsStartsOff)
{
    const auto refusing = classOfCodeFolder (HALVERIN_TEST_REFUSING_CODE_FOLDER);
    ASSERT_TRUE (refusing.name.isNotEmpty());
    ASSERT_TRUE (installClasses (rig.folder, {gain, refusing}));
    followTheLink();
    ChainDevice device;
    device.kind = kindVst3;
    device.name = refusing.name;
    device.classId = refusing.classId;
    device.hasStates = true;
    device.processorState.append ("saved", 5);
    link->hand ("Vocal", savedChain ("Vocal", {device, savedGain ("Comp")}));
    link->report (vocalTrack());
    ASSERT_TRUE (vocalPlays()) << notices();

    ASSERT_EQ (vocalLane()->rows.size(), 2u);
    const auto& row = vocalLane()->rows[0];
    EXPECT_TRUE (row.settingsNotTaken);
    EXPECT_TRUE (row.opened);
    EXPECT_TRUE (row.leftOut);
    EXPECT_TRUE (pills().contains ("\n" + refusing.name + " / Settings not taken / " + refusing.name +
                                   " didn't take its settings from the Set, so it starts switched off. Turn it on to "
                                   "hear it with the settings it opened with.\n"))
        << pills();
}
} // namespace quorlin::tolven::test

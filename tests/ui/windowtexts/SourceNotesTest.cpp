/*
 * Pins the words and switches that the source area of the window shows for a track, or for the
 * armed tracks together. Each test builds TolvenWindowFacts and LaneFacts by hand, lets
 * trackSourceNotes, allTracksSourceNote or cubaseProjectNote fill a FaceState, and compares its
 * fields with exact sentences. Several tests keep changing one facts object, so later expectations
 * also show which fact wins over those set before it. Nothing here starts a session or a DAW; the
 * facts are plain values.
 */
#include "ui/windowtexts/SourceNotes.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quorlin::tolven;

namespace
{
// The common starting point: a DAW whose link hands over a track's plug-ins. Tests for other DAWs
// change the name, the id and both flags, since isLive alone picks wording such as device or
// plug-in.
TolvenWindowFacts liveFacts()
{
    TolvenWindowFacts facts;
    facts.dawName = "Live";
    facts.dawId = "live";
    facts.isLive = true;
    facts.linkHandsChains = true;
    return facts;
}

// The parameter names say more than the fields they fill: reportKind is what was chosen for the
// track, presetKind what it really plays. In the table below, 0 in effect means its own plug-ins,
// 1 a preset found by name, 2 a chosen preset, 3 the default preset and 4 no preset at all. The
// rows are left at their defaults, so each counts as one device.
LaneFacts trackWith (int chosenSource, bool hasSource, int sourceInEffect, int devices = 2)
{
    LaneFacts track;
    track.label = "Vox";
    track.reportKind = chosenSource;
    track.entryLoaded = hasSource;
    track.presetKind = sourceInEffect;
    track.presetName = "Warm Vox";
    track.presetKey = "warm";
    for (int i = 0; i < devices; ++i)
        track.rows.push_back ({});
    return track;
}

// Starts from fresh defaults on each call, so nothing from an earlier state can carry over. A test
// that needs words already in place calls trackSourceNotes itself.
FaceState notesOf (const TolvenWindowFacts& facts, const LaneFacts& track)
{
    auto state = faceStateDefaults();
    trackSourceNotes (state, facts, track);
    return state;
}
} // namespace

TEST (SourceNotes, DecisionTable)
{
    // One row is one combination of what was chosen, for the track or for all, and what plays.
    // While oneSourceForAll is set, the expected kind equals allTracksSource, whatever the track
    // plays. Without it, an automatic track (0) shows the kind in effect, and only such a track is
    // changeable.
    struct Case
    {
        const char* what;
        int chosenSource;
        bool oneSourceForAll;
        int allTracksSource;
        bool hasSource;
        int sourceInEffect;
        bool linkHandsChains;
        int kind;
        const char* text;
        const char* button;
        // True in two rows, where the track plays something other than the source for all and
        // there is nothing to explain. When a preset stands in because the plug-ins can't be
        // copied, the area stays visible to say so.
        bool hidden;
        bool changeable;
    };
    const Case cases[] = {
        {"own plug-ins, automatic", 0, false, 0, true, 0, true, 0, "2 devices on this track in Live.", "", false, true},
        {"own plug-ins chosen", 1, false, 0, true, 1, true, 0, "2 devices on this track in Live.", "", false, false},
        {"preset by name, automatic", 0, false, 0, true, 1, true, 1, "Your preset Warm Vox fits this track's name.", "",
         false, true},
        {"default preset", 3, false, 0, true, 3, true, 1,
         "No preset fits this track's name. You hear your default preset, Warm Vox.", "", false, false},
        {"no preset fits", 3, false, 0, true, 4, true, 1, "No preset fits this track's name.", "Choose one", false,
         false},
        {"a chosen preset", 2, false, 0, true, 2, true, 2, "", "", false, false},
        {"all by name, plays by name", 0, true, 1, true, 1, true, 1, "Your preset Warm Vox fits this track's name.", "",
         false, false},
        {"all by name, plays its own", 0, true, 1, true, 0, true, 1, "", "", true, false},
        {"all own, plays a chosen preset", 0, true, 0, true, 2, true, 0, "", "", true, false},
        {"all own, own plays", 0, true, 0, true, 0, true, 0, "2 devices on this track in Live.", "", false, false},
        {"all own, a preset by name because it can't copy", 0, true, 0, true, 1, true, 0,
         "HALVERIN can't copy this track's plug-ins, so it plays your preset Warm Vox, which fits its name.", "", false,
         false},
        {"all own, the link hands no chains", 0, true, 0, true, 4, false, 0,
         "Live doesn't hand HALVERIN a track's plug-ins. You hear your input dry.", "", false, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto facts = liveFacts();
        facts.oneSourceForAll = c.oneSourceForAll;
        facts.chainMode = c.allTracksSource;
        facts.linkHandsChains = c.linkHandsChains;
        // The key is the same as the presetKey that trackWith gives the track, so the list and the
        // track speak of one preset.
        facts.presetList = {{"warm", "Warm Vox"}};
        const auto state = notesOf (facts, trackWith (c.chosenSource, c.hasSource, c.sourceInEffect));
        EXPECT_EQ (state.sourceKind, c.kind);
        EXPECT_EQ (state.sourceText, c.text);
        EXPECT_EQ (state.sourceButton, c.button);
        EXPECT_EQ (state.sourceHidden, c.hidden);
        EXPECT_EQ (state.sourceChangeable, c.changeable);
        // The flag has no column of its own: it must be set exactly in the rows whose button reads
        // Choose one.
        EXPECT_EQ (state.sourceNeedsChoice, juce::String (c.button) == "Choose one");
    }
}

TEST (SourceNotes, AChosenPresetIsNamedFromTheLibrary)
{
    auto facts = liveFacts();
    facts.presetList = {{"a", "Alpha"}, {"b", "Beta"}};
    // The track's source isn't loaded and its presetName is still Warm Vox, yet the item must read
    // Beta: the name is looked up in presetList by the key in presetText.
    auto track = trackWith (2, false, 0);
    track.presetText = "b";
    EXPECT_EQ (notesOf (facts, track).sourceItem, "Beta");

    // Now the choice for all tracks decides: chainPreset a gives Alpha, though the track still
    // holds b.
    facts.oneSourceForAll = true;
    facts.chainMode = 2;
    facts.chainPreset = "a";
    EXPECT_EQ (notesOf (facts, track).sourceItem, "Alpha");
}

TEST (SourceNotes, AHiddenAreaKeepsTheFileWordsAndTheChosenItem)
{
    auto facts = liveFacts();
    facts.oneSourceForAll = true;
    facts.chainMode = 2;
    facts.chainPreset = "other";
    facts.presetList = {{"other", "Other"}};
    // The state is filled before the call to show what hiding clears and what it leaves. The text,
    // the button, the choose text and the needs-choice flag are emptied; the file words stay, and
    // the item is still set from chainPreset.
    auto state = faceStateDefaults();
    state.sourceFile = "Song.als";
    state.chooseText = "Choose";
    state.sourceNeedsChoice = true;
    trackSourceNotes (state, facts, trackWith (0, true, 2));
    EXPECT_TRUE (state.sourceHidden);
    EXPECT_EQ (state.sourceItem, "Other");
    EXPECT_EQ (state.sourceFile, "Song.als");
    EXPECT_TRUE (state.sourceText.isEmpty() && state.sourceButton.isEmpty() && state.chooseText.isEmpty());
    EXPECT_FALSE (state.sourceNeedsChoice);
}

TEST (SourceNotes, DeviceCountsAndWords)
{
    auto facts = liveFacts();
    auto track = trackWith (0, true, 0, 1);
    EXPECT_EQ (notesOf (facts, track).sourceText, "The one device on this track in Live.");

    facts.isLive = false;
    facts.dawName = "REAPER";
    EXPECT_EQ (notesOf (facts, track).sourceText, "The one plug-in on this track in REAPER.");

    // A row the user added isn't one of the track's own plug-ins in the DAW, so the count falls
    // from one to zero although the row is still there.
    track.rows[0].addedByUser = true;
    EXPECT_EQ (notesOf (facts, track).sourceText, "This track has no plug-ins in REAPER.");
    // An entry that isn't loaded wins over the count: until it is read, the text must not claim
    // that the track has no plug-ins.
    track.entryLoaded = false;
    EXPECT_EQ (notesOf (facts, track).sourceText, "Reading this track's plug-ins.");
}

TEST (SourceNotes, ProjectFiles)
{
    auto facts = liveFacts();
    facts.projectKnown = true;
    facts.projectFileFollowed = true;
    facts.projectFileName = "Song.v2.als";
    facts.savedAgo = "saved just now";
    auto state = notesOf (facts, trackWith (0, true, 0));
    EXPECT_EQ (state.sourceFile, "Song.v2.als");
    EXPECT_EQ (state.sourceButton, "Change");
    EXPECT_EQ (state.sourceQuestion, "From Song.v2.als, saved just now.");

    // The file name and its saved time are still set, but an unknown open project wins over both,
    // so the old file is no longer named as the source.
    facts.openProjectUnknown = true;
    facts.projectWord = "Set";
    state = notesOf (facts, trackWith (0, true, 0));
    EXPECT_EQ (state.sourceFile, "not known yet");
    EXPECT_EQ (state.sourceQuestion, "The Set open in Live is not known yet.");

    // Cuts at the last dot only, so Song.v2.als keeps its v2. A name without a dot stays whole,
    // and so does one whose only dot comes first, which would otherwise end up empty.
    EXPECT_EQ (withoutExtension ("Song.v2.als"), "Song.v2");
    EXPECT_EQ (withoutExtension ("Song"), "Song");
    EXPECT_EQ (withoutExtension (".als"), ".als");
}

TEST (SourceNotes, WaitingForTheProject)
{
    auto facts = liveFacts();
    facts.projectKnown = true;
    facts.projectWord = "Set";
    facts.projectFileName = "Mine";
    facts.projectChosenByHand = true;
    // Holds track labels, not ids. The track from trackWith is labelled Vox, and that match gives
    // it the waiting sentence.
    facts.tracksWhileReading = juce::StringArray ("Vox");
    const auto state = notesOf (facts, trackWith (0, true, 0));
    EXPECT_EQ (state.sourceText,
               "This track plays without plug-ins until HALVERIN can tell which Set is open in Live.");
    EXPECT_EQ (state.sourceQuestion, "You chose Mine.");
    EXPECT_FALSE (state.sourceFlag);

    // Two armed lanes with one of them in tracksWhileReading give Some armed tracks. Once Gtr is
    // added to the list, both wait and the sentence speaks of The armed tracks.
    facts.lanes = {trackWith (0, true, 0), trackWith (0, true, 0)};
    facts.lanes[1].label = "Gtr";
    auto all = faceStateDefaults();
    allTracksSourceNote (all, facts);
    EXPECT_EQ (all.sourceText,
               "Some armed tracks play without plug-ins until HALVERIN can tell which Set is open in Live.");
    facts.tracksWhileReading.add ("Gtr");
    allTracksSourceNote (all, facts);
    EXPECT_TRUE (all.sourceText.startsWith ("The armed tracks play without plug-ins"));
}

TEST (SourceNotes, TheOwnPlugInsCantPlayYet)
{
    auto facts = liveFacts();
    facts.isLive = false;
    facts.dawName = "Cubase";
    facts.dawId = "cubase";
    facts.linkHandsChains = false;
    facts.projectKnown = true;
    facts.projectWord = "project";
    facts.notSavedYet = true;
    // The facts below build up without being reset, so each step also shows that the newer reason
    // is put before the older ones.
    facts.oneSourceForAll = true; // every track its own plug-ins
    auto state = notesOf (facts, trackWith (0, true, 1));
    EXPECT_EQ (state.sourceText, "Your project in Cubase isn't saved yet, so it plays your preset Warm Vox, which fits "
                                 "its name. Save it in Cubase to hear the track's own plug-ins.");
    EXPECT_TRUE (state.chooseText.isEmpty());

    // expectedProjectName brings in the missing-file sentence and the offer to choose a file. With
    // 4 in effect no preset stands in, so the middle sentence says the input is heard dry.
    facts.notSavedYet = false;
    facts.expectedProjectName = "Demo";
    state = notesOf (facts, trackWith (0, true, 4));
    EXPECT_EQ (state.sourceText,
               "HALVERIN finds no saved project called Demo. You hear your input dry. Save the project "
               "in Cubase, or choose its file below, to hear the track's own plug-ins.");
    EXPECT_EQ (state.chooseText, "Choose the project you are working on");

    // Demo is still expected, but with sameLookingNames set the long explanation gives way to what
    // is heard now, and the button asks for the project.
    facts.sameLookingNames = "A, B";
    state = notesOf (facts, trackWith (0, true, 1));
    EXPECT_EQ (state.sourceText, "You hear your preset Warm Vox.");
    EXPECT_EQ (state.sourceButton, "Choose the project");

    // Without a DAW the project reasons no longer matter, although their facts are still set.
    facts.noDaw = true;
    state = notesOf (facts, trackWith (0, true, 4));
    EXPECT_EQ (state.sourceText, "With no DAW and no preset for it, you hear your input dry.");
}

TEST (SourceNotes, ReadNotesAndCubase)
{
    auto track = trackWith (0, true, 4, 0);
    track.pluginsNotReadText = "One.";
    // A note of one sentence has no separate last sentence, so the result is empty and nothing
    // would be said twice.
    EXPECT_TRUE (readNoteLastSentence (track).isEmpty());
    track.pluginsNotReadText = " One. Two. Three. ";
    // The trailing space is dropped but the leading one is kept, so the result can be added
    // straight after another sentence, as the text expected below shows with dry. Three.
    EXPECT_EQ (readNoteLastSentence (track), " Three.");

    auto facts = liveFacts();
    facts.oneSourceForAll = true;
    auto state = notesOf (facts, track);
    EXPECT_EQ (state.sourceText,
               "HALVERIN couldn't read this track's plug-ins from Live. You hear your input dry. Three.");

    facts.dawId = "cubase";
    facts.dawName = "Cubase";
    facts.projectKnown = true;
    facts.projectFileName = "Tune.cpr";
    facts.projectMatchesDaw = true;
    // A fresh state, so the question and the button checked next come from cubaseProjectNote
    // alone. It names the project without its extension: Tune.cpr becomes Tune.
    state = faceStateDefaults();
    cubaseProjectNote (state, facts);
    EXPECT_EQ (state.sourceQuestion, "Now playing from Tune: its plug-ins match Cubase.");
    EXPECT_EQ (state.sourceButton, "Change");
}

// While the DAW runs with its tracks but doesn't play through the driver, nothing plays here: the
// source line doesn't say the input is heard dry, only that it will be once the DAW plays.
TEST (SourceNotes, TheDryWordsWaitForTheDawToPlayThroughTheDriver)
{
    const auto studioOne = []
    {
        auto facts = liveFacts();
        facts.isLive = false;
        facts.dawName = "Studio Pro";
        facts.dawId = "studio-one";
        facts.linkHandsChains = false;
        facts.projectKnown = true;
        facts.projectWord = "song";
        facts.oneSourceForAll = true;
        return facts;
    };
    const struct
    {
        const char* what;
        // Sets what is special to the case on fresh facts from studioOne, so the two cases can't
        // affect each other.
        std::function<void (TolvenWindowFacts&)> make;
        const char* playing;
        const char* notThroughTheDriver;
    } cases[] = {
        {"the song's file followed", [] (TolvenWindowFacts& f) { f.projectFileFollowed = true; },
         "You hear your input dry.", "Once Studio Pro plays through HALVERIN's driver, you'll hear your input dry."},
        {"no saved song", [] (TolvenWindowFacts& f) { f.expectedProjectName = "Demo"; },
         "HALVERIN finds no saved song called Demo. You hear your input dry. Save the song in Studio Pro, or choose "
         "its file below, to hear the track's own plug-ins.",
         "HALVERIN finds no saved song called Demo. Once Studio Pro plays through HALVERIN's driver, you'll hear your "
         "input dry. Save the song in Studio Pro, or choose its file below, to hear the track's own plug-ins."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto facts = studioOne();
        c.make (facts);
        // 4 in effect means no preset plays, which is what brings the words about dry input into
        // both sentences.
        const auto track = trackWith (0, true, 4);
        facts.lanes.push_back (track);
        facts.viaDriver = true;
        facts.dawUsedDriverLately = true;
        EXPECT_EQ (notesOf (facts, track).sourceText, c.playing);
        // The one fact that changes between the two checks. The sentence about hearing the input
        // must change with it, while the words around it, such as the advice to save the song,
        // stay the same.
        facts.dawUsedDriverLately = false;
        EXPECT_EQ (notesOf (facts, track).sourceText, c.notThroughTheDriver);
    }
}

// Tracks given a source of their own in their menus are named; the sentence of the one source for
// all speaks of the others only, and says nothing of each track once none follows it.
TEST (SourceNotes, TracksChosenForThemselvesAreNamedApart)
{
    struct Case
    {
        const char* what;
        int allTracksSource;
        // The length also sets how many armed lanes there are. Verbs and pronouns follow the size
        // of each group: {true, false, false} gives Vox plays, then tracks play their own, while
        // {true, true, false} gives Vox and Gtr play, then track plays its own.
        std::vector<bool> chosenForTrack; // Vox, Gtr, Keys in order
        const char* text;
    };
    const Case cases[] = {
        {"none chosen", 0, {false, false}, "Each armed track plays its own plug-ins."},
        {"one of two",
         0,
         {true, false},
         "Vox plays what you chose for it. The other armed track plays its own plug-ins."},
        {"one of three",
         0,
         {true, false, false},
         "Vox plays what you chose for it. The other armed tracks play their own plug-ins."},
        {"two of three",
         0,
         {true, true, false},
         "Vox and Gtr play what you chose for them. The other armed track plays its own plug-ins."},
        {"all", 0, {true, true}, "Vox and Gtr play what you chose for them."},
        {"one of two, the others by name",
         1,
         {true, false},
         "Vox plays what you chose for it. The other armed track plays the preset that fits its name."},
        {"one of two, the others a preset", 2, {true, false}, ""},
    };
    const char* names[] = {"Vox", "Gtr", "Keys"};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto facts = liveFacts();
        facts.oneSourceForAll = true;
        facts.chainMode = c.allTracksSource;
        for (size_t i = 0; i < c.chosenForTrack.size(); ++i)
        {
            auto track = trackWith (c.chosenForTrack[i] ? 2 : 0, true, c.chosenForTrack[i] ? 2 : 0);
            track.label = names[i];
            track.sourceChosenForTrack = c.chosenForTrack[i];
            facts.lanes.push_back (track);
        }
        auto state = faceStateDefaults();
        // Both notes write into one state, and the order counts: the track's own note comes first,
        // then allTracksSourceNote puts the sentence about all armed tracks in its place.
        trackSourceNotes (state, facts, facts.lanes.front());
        allTracksSourceNote (state, facts);
        // With two or more lanes the kind stays that of the source for all, even though the first
        // track may have a choice of its own (2).
        EXPECT_EQ (state.sourceKind, c.allTracksSource);
        EXPECT_EQ (state.sourceText, c.text);
        EXPECT_FALSE (state.sourceHidden);
    }
}

// A heading names what was chosen for its track, and nothing for a track that follows the switch
// or while no one source stands for all.
TEST (SourceNotes, AHeadingNamesWhatWasChosenForItsTrack)
{
    auto facts = liveFacts();
    facts.oneSourceForAll = true;
    auto preset = trackWith (2, true, 2);
    preset.sourceChosenForTrack = true;
    auto own = trackWith (1, true, 0);
    own.sourceChosenForTrack = true;
    // Same values as preset except for sourceChosenForTrack, so that flag alone decides whether
    // the heading names anything.
    const auto following = trackWith (2, true, 2);

    // These facts are given no presetList, so Warm Vox comes from the track's own presetName.
    EXPECT_EQ (sourceChosenForTrackWords (facts, preset), "Warm Vox");
    EXPECT_EQ (sourceChosenForTrackWords (facts, own), "Own plug-ins");
    EXPECT_EQ (sourceChosenForTrackWords (facts, following), "");
    facts.oneSourceForAll = false;
    EXPECT_EQ (sourceChosenForTrackWords (facts, preset), "");
}

// With one armed track, what was chosen for it is what the switch shows; with several, the
// switch keeps the source of the tracks that follow it.
TEST (SourceNotes, OneTracksOwnChoiceIsWhatTheSwitchShows)
{
    auto facts = liveFacts();
    facts.oneSourceForAll = true;
    facts.chainMode = 0;
    facts.presetList = {{"warm", "Warm Vox"}};
    auto track = trackWith (2, true, 2);
    track.presetText = "warm";
    track.sourceChosenForTrack = true;
    // With a single lane, the track's own choice (2) replaces chainMode (0) in the switch, and its
    // key warm is looked up to give the item.
    facts.lanes = {track};
    auto state = notesOf (facts, track);
    EXPECT_EQ (state.sourceKind, 2);
    EXPECT_EQ (state.sourceItem, "Warm Vox");

    auto other = trackWith (0, true, 0);
    other.label = "Gtr";
    // The same track is asked about again; only the second lane is new, and it turns the switch
    // back to chainMode, 0.
    facts.lanes.push_back (other);
    state = notesOf (facts, track);
    EXPECT_EQ (state.sourceKind, 0);
}

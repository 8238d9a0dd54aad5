/*
 * Writes the words, file names and button of the window's source area into a FaceState.
 * sourceNotes decides between the track's own choice and the one source for all, then hands over
 * to the plug-ins note or the preset note or explains why the plug-ins can't play.
 * trackSourceNotes runs it and blanks the words of a hidden area. cubaseProjectNote and
 * allTracksSourceNote read the sourceKind already in the state, so they belong after those notes.
 * The notes write only some fields and leave the rest as they came in.
 */
#include "ui/windowtexts/SourceNotes.h"

#include "model/ChainSources.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/windowtexts/DawIds.h"
#include "ui/windowtexts/NoticeBuilder.h"

namespace quorlin::tolven
{

namespace
{
    // The source in effect counts only once the chain model has an entry for the track.
    int sourceInEffectOf (const LaneFacts& track)
    {
        // An entry not loaded yet gives 0, the same value as a track that plays its own plug-ins.
        // A caller that must tell the two apart has to look at entryLoaded as well.
        return track.entryLoaded ? track.presetKind : 0;
    }

    juce::String orDefault (const juce::String& text, const char* fallback)
    {
        return text.isNotEmpty() ? text : juce::String (fallback);
    }

    juce::String dawWordOf (const TolvenWindowFacts& facts)
    {
        return orDefault (facts.dawName, "your DAW");
    }

    int devicesNotAddedByUser (const LaneFacts& track)
    {
        int count = 0;
        for (const auto& row : track.rows)
            if (!row.addedByUser)
                ++count;
        return count;
    }

    juce::String upperFirst (const juce::String& text)
    {
        return text.substring (0, 1).toUpperCase() + text.substring (1);
    }

    // For "Song" and "saved today" this gives "From Song, saved today."; with no saved words it
    // gives "From Song."
    juce::String fromSentence (const juce::String& file, const juce::String& savedWords)
    {
        return "From " + file + (savedWords.isNotEmpty() ? ", " + savedWords : juce::String()) + ".";
    }
} // namespace

juce::String withoutExtension (const juce::String& fileName)
{
    // A result of -1 means no dot, and 0 means that the name starts with its only dot; both keep
    // the whole name. "Song.v2.cpr" becomes "Song.v2", while ".cpr" stays as it is.
    const auto dot = fileName.lastIndexOfChar ('.');
    if (dot <= 0)
        return fileName;
    return fileName.substring (0, dot);
}

juce::String presetNameForTrack (const TolvenWindowFacts& facts, const LaneFacts& track)
{
    // The loaded entry's own name comes first. Otherwise presetText is looked up as a key in the
    // preset list, which also serves a track whose entry isn't loaded yet.
    const auto d = track.presetKind;
    if (track.entryLoaded && (d == 1 || d == 2 || d == 3) && track.presetName.isNotEmpty())
        return track.presetName;

    for (const auto& [key, name] : facts.presetList)
        if (key == track.presetText)
            return name;

    return {};
}

juce::String readNoteLastSentence (const LaneFacts& track)
{
    const auto note = track.pluginsNotReadText.trim();
    // The last character is dropped before the search so that only a break between sentences is
    // found. "A b. C d." has its cut at 3, so the text from 5 on gives " C d."; a note of one
    // sentence finds no cut and gives an empty string.
    const auto cut = note.dropLastCharacters (1).lastIndexOf (". ");
    if (note.endsWith (".") && cut > 0)
        return " " + note.substring (cut + 2);
    return {};
}

juce::String heardDryWords (const TolvenWindowFacts& facts)
{
    // While nothing plays here, the words say what will be heard once the DAW plays.
    return dawSkipsDriver (facts)
               ? "Once " + dawWordOf (facts) + " plays through HALVERIN's driver, you'll hear your input dry."
               : juce::String ("You hear your input dry.");
}

void trackSourceNotes (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track)
{
    // This has to run first, because it is what decides sourceHidden and fills the words cleared
    // below.
    sourceNotes (state, facts, track);
    if (state.sourceHidden)
    {
        state.sourceText.clear();
        state.sourceName.clear();
        state.sourceButton.clear();
        state.sourceQuestion.clear();
        state.chooseText.clear();
        state.sourceNeedsChoice = false;
    }
}

void sourceNotes (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track)
{
    const int chosen = track.reportKind;
    // With one armed track, what was chosen for it is what the switch stands for; with several,
    // the switch keeps the source of the tracks that follow it.
    const bool forAll = facts.oneSourceForAll && (facts.lanes.size() > 1 || !track.sourceChosenForTrack);
    // The source can be changed here only when neither the track nor the switch has fixed it. With
    // oneSourceForAll on, a track that has its own choice gives forAll false when it is the only
    // lane, but true when there are two.
    state.sourceChangeable = chosen == 0 && !forAll;
    const int d = sourceInEffectOf (track);
    const auto dawWord = dawWordOf (facts);

    // Without the switch, the track's choice is looked at before the source in effect. A choice of
    // 0 leaves it to d: d 0 gets the plug-ins note, d 3 the preset note.
    if (!forAll)
    {
        if (chosen == 2)
        {
            state.sourceKind = 2;
            state.sourceItem = presetNameForTrack (facts, track);
        }
        else if (chosen == 1 || (chosen == 0 && d == 0))
        {
            state.sourceKind = 0;
            trackPluginsNote (state, facts, track, dawWord);
        }
        else
        {
            state.sourceKind = 1;
            presetSourceNote (state, track, d);
        }
        return;
    }

    const int all = facts.chainMode;
    // The area is hidden when what plays doesn't fit what the switch stands for. Mode 2 accepts
    // only its own preset by key, mode 1 hides sources 0 and 2, and mode 0 hides source 2 alone. A
    // track not loaded is left out, since its d of 0 would hide it under mode 1 before anything is
    // known.
    if (track.entryLoaded)
    {
        if (all == 2)
            state.sourceHidden = facts.chainPreset.isNotEmpty() && !(d == 2 && track.presetKey == facts.chainPreset);
        else if (all == 1)
            state.sourceHidden = d == 0 || d == 2;
        else if (all == 0)
            state.sourceHidden = d == 2;
    }

    if (all == 2)
    {
        state.sourceKind = 2;
        state.sourceItem.clear();
        for (const auto& [key, name] : facts.presetList)
            if (key == facts.chainPreset)
                state.sourceItem = name;
        // When the switch's preset isn't in the list, the name the track itself gives stands in,
        // which may be empty too.
        if (state.sourceItem.isEmpty())
            state.sourceItem = presetNameForTrack (facts, track);
        return;
    }

    if (all == 1)
    {
        state.sourceKind = 1;
        presetSourceNote (state, track, d);
        return;
    }

    state.sourceKind = 0;
    // Past this return the track's entry is loaded, because one that isn't gives d 0. The rest can
    // therefore rely on a d other than 0.
    if (d == 0)
    {
        trackPluginsNote (state, facts, track, dawWord);
        return;
    }

    // The track's own plug-ins can't play: find why, and what the user may do about it.
    juce::String reason;
    // These flags pick the closing advice and the button. saveIt and chooseBelow are set only
    // together with saveOrChoose, so the tests below must ask for them first.
    bool saveIt = false, saveOrChoose = false, chooseBelow = false;
    const bool sameMixer = facts.sameLookingNames.isNotEmpty();

    // The order of the cases matters. This one takes a link that can't hand over chains when the
    // project can't be known or its file is already found; the next two can then assume a known
    // project without a file name.
    if (!facts.linkHandsChains && (!facts.projectKnown || facts.projectFileName.isNotEmpty()))
    {
        reason = dawWord + " doesn't hand HALVERIN a track's plug-ins";
    }
    else if (!facts.linkHandsChains && !sameMixer)
    {
        // The leading blank belongs to the optional part, so an empty name leaves no double blank:
        // "no saved project called Demo with this mixer" or "no saved project with this mixer".
        const auto called =
            facts.expectedProjectName.isNotEmpty() ? " called " + facts.expectedProjectName : juce::String();
        if (facts.notSavedYet)
        {
            reason = "Your " + facts.projectWord + " in " + dawWord + " isn't saved yet";
            saveIt = saveOrChoose = true;
        }
        else if (facts.noSavedMatch)
        {
            reason = "HALVERIN finds no saved " + facts.projectWord + called + " with this mixer";
            saveOrChoose = true;
        }
        else
        {
            reason = "HALVERIN finds no saved " + facts.projectWord + called;
            saveOrChoose = true;
        }
    }
    else if (!facts.linkHandsChains)
    {
        // No reason is set here. The chooseBelow branch further down returns before the reason is
        // used, and without a DAW the sentences don't include it.
        saveOrChoose = chooseBelow = true;
    }
    else if (track.rows.empty() && track.pluginsNotReadText.isNotEmpty())
    {
        reason = "HALVERIN couldn't read this track's plug-ins from " + dawWord;
    }
    else
    {
        // While a preset of source 1 or 3 plays and the DAW reports its devices, foreignDevices
        // decides; otherwise the rows do. With d 3 and foreignDevices 2 the track isn't empty even
        // if it has no rows, so the sentence says the plug-ins can't be copied.
        const bool empty =
            track.dawReportsDevices && (d == 1 || d == 3) ? track.foreignDevices == 0 : track.rows.empty();
        if (empty && track.makersOwnRows == 0)
            reason = "This track has no plug-ins in " + dawWord;
        else
            reason = "HALVERIN can't copy this track's plug-ins";
    }

    // The lead stops after "it plays" and is completed by the preset's name in the branches for d
    // 1 and d 3. The dry sentence uses the bare reason instead.
    const juce::String lead = facts.noDaw ? juce::String ("With no DAW, it plays") : reason + ", so it plays";

    // At most one advice is added, and each begins with a blank because it is joined straight onto
    // a full stop.
    juce::String tail;
    if (chooseBelow)
        tail = " Choose the one you are working on below to hear the track's own plug-ins.";
    else if (saveIt)
        tail = " Save it in " + dawWord + " to hear the track's own plug-ins.";
    else if (saveOrChoose)
        tail = " Save the " + facts.projectWord + " in " + dawWord +
               ", or choose its file below, to hear the track's own plug-ins.";
    else if (track.rows.empty() && track.pluginsNotReadText.isNotEmpty() && facts.linkHandsChains)
        tail = readNoteLastSentence (track);

    const auto& presetName = track.presetName;
    const bool presetPlays = d == 1 || d == 3;

    if (chooseBelow && !facts.noDaw)
    {
        state.chooseText.clear();
        juce::String plain = d == 1   ? "you hear your preset " + presetName + ", which fits the track's name."
                             : d == 3 ? "you hear your default preset " + presetName + "."
                                      : juce::String ("you hear the track without its plug-ins.");
        // The clause starts in lower case and is made a sentence here. With d 1 and a preset named
        // Warm, the part from ", which fits" on is cut and the full stop put back: "You hear your
        // preset Warm."
        plain = upperFirst (plain);
        if (plain.contains (", which fits"))
            plain = plain.upToFirstOccurrenceOf (", which fits", false, false);
        if (!plain.endsWith ("."))
            plain << ".";
        state.sourceText = plain;
        state.sourceName = presetPlays ? presetName : juce::String();
        state.sourceButton = "Choose the " + facts.projectWord;
        return;
    }

    // The branch for a followed project file clears this again, as its button offers the same
    // choice. The branch that is still looking for the project returns with it set.
    if (saveOrChoose && !saveIt && !facts.noDaw)
        state.chooseText = "Choose the " + facts.projectWord + " you are working on";

    const auto& id = facts.dawId;
    // For these DAWs the sentence says only what is heard, without the reason and the advice, and
    // the button carries the choice of the file.
    if (facts.projectFileFollowed && (id == "cubase" || id == "studio-one" || id == "logic") && saveOrChoose &&
        !facts.noDaw)
    {
        state.chooseText.clear();
        state.sourceText = d == 1   ? "You hear your preset " + presetName + ", which fits the track's name."
                           : d == 3 ? "You hear your default preset " + presetName + "."
                                    : heardDryWords (facts);
        state.sourceName = presetPlays ? presetName : juce::String();
        state.sourceButton = "Choose the " + facts.projectWord;
        return;
    }

    // While the search runs, its own text replaces the claim that no saved project was found. It
    // returns before a preset name is set.
    if (saveOrChoose && facts.lookingForProject && !facts.noDaw)
    {
        state.sourceText = lookingForText (facts.projectWord, facts.dawId);
        return;
    }

    if (d == 1)
    {
        // linkHandsChains rules out the cases above that set the save flags, so this sentence
        // brings its own reason and its own advice. It also needs at least one playable device, as
        // saving would otherwise bring nothing to hear.
        if (facts.neverSavedWord.isNotEmpty() && facts.linkHandsChains && !facts.noDaw && track.playableDevices >= 1)
            state.sourceText = "This " + facts.neverSavedWord + " was never saved, so HALVERIN plays your preset " +
                               presetName + ", chosen by the track's name. Save the " + facts.neverSavedWord + " in " +
                               dawWord + " to hear the track's own plug-ins.";
        else
            state.sourceText = lead + " your preset " + presetName + ", which fits its name." + tail;
        state.sourceName = presetName;
    }
    else if (d == 3)
    {
        state.sourceText = lead + " your default preset " + presetName + "." + tail;
        state.sourceName = presetName;
    }
    else if (facts.noDaw)
    {
        state.sourceText = "With no DAW and no preset for it, you hear your input dry.";
    }
    else
    {
        // Reached with a DAW and a source other than 1 or 3. An example is "This track has no
        // plug-ins in Live. You hear your input dry."
        state.sourceText = reason + ". " + heardDryWords (facts) + tail;
    }
}

void presetSourceNote (FaceState& state, const LaneFacts& track, int d)
{
    // Sources 1 and 3 name the preset that plays. Any other value, 0 and 2 included, counts as no
    // fitting preset and asks the user to choose.
    if (d == 1)
    {
        state.sourceText = "Your preset " + track.presetName + " fits this track's name.";
        state.sourceName = track.presetName;
    }
    else if (d == 3)
    {
        state.sourceText = "No preset fits this track's name. You hear your default preset, " + track.presetName + ".";
        state.sourceName = track.presetName;
    }
    else
    {
        state.sourceText = "No preset fits this track's name.";
        state.sourceButton = "Choose one";
        state.sourceNeedsChoice = true;
    }
}

void trackPluginsNote (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track,
                       const juce::String& dawWord)
{
    const int n = devicesNotAddedByUser (track);
    const juce::String one = facts.isLive ? "device" : "plug-in";
    const juce::String several = facts.isLive ? "devices" : "plug-ins";

    // A count of 0 has two meanings, and entryLoaded tells them apart: a loaded track really has
    // none, while one not loaded is still being read.
    if (n == 0)
        state.sourceText = track.entryLoaded ? "This track has no plug-ins in " + dawWord + "."
                                             : juce::String ("Reading this track's plug-ins.");
    else if (n == 1)
        state.sourceText = "The one " + one + " on this track in " + dawWord + ".";
    else
        state.sourceText = juce::String (n) + " " + several + " on this track in " + dawWord + ".";

    bool filled = false;
    if (facts.projectFileFollowed && facts.projectKnown && n > 0)
    {
        // The unknown project is asked about first, so a file name that is still held isn't shown
        // as the open one.
        if (facts.openProjectUnknown)
        {
            state.sourceFile = "not known yet";
            state.sourceButton = "Change";
            state.sourceQuestion = "The " + orDefault (facts.projectWord, "project") + " open in " +
                                   orDefault (facts.dawName, "your DAW") + " is not known yet.";
            filled = true;
        }
        else if (facts.projectFileName.isNotEmpty())
        {
            state.sourceFile = facts.projectFileName;
            state.sourceButton = "Change";
            state.sourceQuestion = fromSentence (facts.projectFileName, facts.savedAgo);
            filled = true;
        }
    }

    // This offer is made only when the block above wrote nothing, so the two never mix their
    // button and question. It also reaches a track with no devices, which that block leaves out.
    if (!filled && facts.offersFoundFile())
    {
        state.sourceFile = withoutExtension (facts.projectFileName);
        state.sourceButton = "Use " + withoutExtension (facts.foundFileName);
        state.sourceQuestion = fromSentence (state.sourceFile, facts.savedAgo);
        state.sourceFlag = true;
    }

    // This comes last because a waiting track must lose the text, file and button written above.
    projectWaitNote (state, facts, track);
}

void projectWaitNote (FaceState& state, const TolvenWindowFacts& facts, const LaneFacts& track)
{
    if (!facts.projectKnown || !facts.waitsForProject (track))
        return;

    state.sourceText = "This track plays without plug-ins until HALVERIN can tell which " +
                       orDefault (facts.projectWord, "project") + " is open in " +
                       orDefault (facts.dawName, "your DAW") + ".";
    // The state may already carry a plug-ins note. Anything left of it would name a file or offer
    // a button that contradicts the waiting sentence.
    state.sourceName.clear();
    state.sourceFile.clear();
    state.sourceQuestion.clear();
    state.sourceButton.clear();
    state.sourceFlag = false;

    // A file chosen by hand is still shown while waiting, so that the choice can be changed.
    if (facts.projectChosenByHand && facts.projectFileName.isNotEmpty())
    {
        state.sourceFile = withoutExtension (facts.projectFileName);
        state.sourceButton = "Change";
        state.sourceQuestion = "You chose " + state.sourceFile + ".";
    }
}

void cubaseProjectNote (FaceState& state, const TolvenWindowFacts& facts)
{
    // Fills a gap only: a question or button that an earlier note wrote is kept, and sources other
    // than 0 have no project file to show.
    if (facts.dawId != "cubase" || !facts.projectKnown || facts.projectFileName.isEmpty() || state.sourceKind != 0 ||
        state.sourceQuestion.isNotEmpty() || state.sourceButton.isNotEmpty())
        return;
    // Only the first lane is asked, as this note is for a single armed track. A waiting track
    // keeps its sentence without a file it doesn't play from.
    if (!facts.lanes.empty() && facts.waitsForProject (facts.lanes.front()))
        return;

    const auto name = withoutExtension (facts.projectFileName);
    state.sourceFile = name;
    state.sourceButton = "Change";
    state.sourceQuestion = facts.projectMatchesDaw ? "Now playing from " + name + ": its plug-ins match " +
                                                         orDefault (facts.dawName, "Cubase") + "."
                                                   : fromSentence (name, facts.savedAgo);
}

juce::String sourceChosenForTrackWords (const TolvenWindowFacts& facts, const LaneFacts& track)
{
    // A choice made for the track counts only as an exception to the one source for all; with the
    // switch off there is nothing to differ from.
    if (!facts.oneSourceForAll || !track.sourceChosenForTrack)
        return {};
    if (track.reportKind == ChainSource::presetChoice)
        return presetNameForTrack (facts, track);
    if (track.reportKind == ChainSource::trackPlugins)
        return "Own plug-ins";
    return {};
}

void allTracksSourceNote (FaceState& state, const TolvenWindowFacts& facts)
{
    state.sourceName.clear();

    // The tracks given a source of their own are named; the sentence of the switch's source
    // speaks of the others only.
    juce::StringArray chosenFor;
    // These point into facts.lanes, which stays unchanged for the whole call.
    std::vector<const LaneFacts*> following;
    for (const auto& lane : facts.lanes)
    {
        if (facts.oneSourceForAll && lane.sourceChosenForTrack)
            chosenFor.add (lane.label);
        else
            following.push_back (&lane);
    }
    const bool one = chosenFor.size() == 1;
    // One track gives "Bass plays what you chose for it. " and several take "play" and "them". The
    // closing blank separates the sentence that follows.
    const auto lead = chosenFor.isEmpty() ? juce::String()
                                          : ui::joinWithAnd (chosenFor) + (one ? " plays" : " play") +
                                                " what you chose for " + (one ? "it. " : "them. ");
    const bool oneOther = following.size() == 1;
    // Picks the wording by who is left: all tracks, one other or several others. When no track
    // follows the switch, only the lead remains, without its closing blank.
    const auto each = [&] (const char* text, const char* otherText, const char* othersText)
    {
        state.sourceText = chosenFor.isEmpty() ? juce::String (text)
                           : following.empty() ? lead.trimEnd()
                                               : lead + (oneOther ? otherText : othersText);
    };
    // The first track's own choice hides no sentence that speaks for every track.
    if (!chosenFor.isEmpty())
        state.sourceHidden = false;

    // With one preset for all, the text is left empty, and the lead about the tracks with their
    // own choice goes with it.
    if (state.sourceKind == 2)
    {
        state.sourceText.clear();
        return;
    }
    if (state.sourceKind == 1)
    {
        each ("Each armed track plays the preset that fits its name.",
              "The other armed track plays the preset that fits its name.",
              "The other armed tracks play the presets that fit their names.");
        return;
    }
    // Waiting for the project comes before the usual sentences, since they would speak of plug-ins
    // that don't play yet. It looks at all lanes, those with their own choice included: one
    // waiting lane out of two gives "Some armed tracks".
    if (facts.projectKnown && facts.laneChainsUnknown())
    {
        bool all = true;
        for (const auto& lane : facts.lanes)
            all = all && facts.waitsForProject (lane);
        state.sourceText = juce::String (all ? "The armed tracks" : "Some armed tracks") +
                           " play without plug-ins until HALVERIN can tell which " +
                           orDefault (facts.projectWord, "project") + " is open in " +
                           orDefault (facts.dawName, "your DAW") + ".";
        return;
    }

    // Stays true when no track follows the switch, which does no harm because the lead alone is
    // then shown. A track not loaded yet counts as playing its own plug-ins.
    bool allOwn = true;
    for (const auto* lane : following)
        allOwn = allOwn && sourceInEffectOf (*lane) == 0;
    if (allOwn)
        each ("Each armed track plays its own plug-ins.", "The other armed track plays its own plug-ins.",
              "The other armed tracks play their own plug-ins.");
    else if (facts.noDaw)
        each ("With no DAW, each armed track plays the preset that fits its name.",
              "With no DAW, the other armed track plays the preset that fits its name.",
              "With no DAW, the other armed tracks play the presets that fit their names.");
    else
        each ("Each armed track plays its own plug-ins, or a preset where HALVERIN can't copy them.",
              "The other armed track plays its own plug-ins, or a preset where HALVERIN can't copy them.",
              "The other armed tracks play their own plug-ins, or a preset where HALVERIN can't copy them.");
}

} // namespace quorlin::tolven

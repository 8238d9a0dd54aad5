/*
 * Turns a track reference into that track's chain, read from a saved project, or into a sentence
 * that tells the user why there is none. The Live path reads the Set once, already asking for the
 * wanted track in full. The path for the Returns of other DAWs reads twice, first a listing to
 * find the Return and then that track in full; readPickedTrackInFull does the second step for a
 * caller that has already picked its track. A second read that fails or no longer holds the track
 * is reported as the DAW saving at that moment.
 */
#include "readers/ChainReaders.h"

#include "readers/LiveSetReader.h"
#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    // An empty reader becomes a failed read with its own error text, so the callers handle it in
    // the branch they already have for an unreadable file.
    ReadResult readWith (const ProjectReader& reader, const juce::File& file, const ReadOptions& options)
    {
        if (reader == nullptr)
        {
            ReadResult none;
            none.error = "no reader was given for this project";
            return none;
        }

        return reader (file, options);
    }

    // Spaces around the names don't count, so " Bass " matches "Bass", but upper and lower case
    // do. A match on otherName is enough, so a track known by that name isn't reported as renamed.
    bool hasName (const TrackChain& track, const juce::String& name)
    {
        const auto wanted = name.trim();
        return track.name.trim() == wanted || track.otherName.trim() == wanted;
    }

    // The Live reader builds its message with this text and saysReturnNotSavedYet searches for it,
    // so one constant keeps the two in step when the wording changes.
    const juce::String noReturnNamed (" has no Return track named ");
} // namespace

bool saysReturnNotSavedYet (const juce::String& message)
{
    return message.contains (noReturnNamed);
}

ChainHandOver readLiveChainFromSet (const TrackRef& ref)
{
    return readLiveChainFromSet (ref, readLiveSet);
}

ChainHandOver readLiveChainFromSet (const TrackRef& ref, const ProjectReader& reader)
{
    const auto& file = ref.projectFile;
    const auto fileName = file.getFileName();

    ChainHandOver handOver;
    handOver.fileTime = file.getLastModificationTime();

    if (!file.existsAsFile())
    {
        handOver.message = fileName + " isn't there any more, so HALVERIN can't copy the plug-ins of " + ref.name +
                           " and you don't hear it. Save the Set in Live again.";
        return handOver;
    }

    ReadOptions options;
    options.mode = ReadOptions::readAskedTrack;
    options.trackName = ref.name;
    options.isReturn = ref.isReturn;
    // The asked place goes into one of the two indexes and the other becomes -1: a Return at place
    // 2 gives trackIndex -1 and returnIndex 2.
    options.trackIndex = ref.isReturn ? -1 : ref.index;
    options.returnIndex = ref.isReturn ? ref.index : -1;

    const auto result = readWith (reader, file, options);

    if (!result.ok)
    {
        // The reader's own error goes to the log with the full path, while the user gets a general
        // sentence without it.
        juce::Logger::writeToLog ("TOLVEN: couldn't read " + file.getFullPathName() + " for " + ref.name + ": " +
                                  result.error.trim());
        handOver.message = "HALVERIN couldn't read " + fileName + ", so you don't hear " + ref.name + ". " +
                           "The file may be damaged. Save the Set in Live again.";
        return handOver;
    }

    const auto* found = ref.isReturn ? result.project.findReturnTrack (ref.name, ref.index)
                                     : result.project.findTrack (ref.name, ref.index);

    if (found == nullptr)
    {
        handOver.message = fileName + (ref.isReturn ? noReturnNamed : " has no track named ") +
                           ref.name + ", so you don't hear it. Save the Set in Live, then arm the track again.";
        return handOver;
    }

    // Tempo is taken from the project, so it has to be set after this copy, which would otherwise
    // overwrite it with the track's own fields.
    handOver.chain = *found;
    handOver.chain.tempo = result.project.tempo;
    handOver.chain.tempoKnown = result.project.tempoKnown;

    const auto& preFader = result.project.returnSendsPre;
    // The id is a position in the pre-fader list. A negative id, or one past the end of the list,
    // gives false, and the range checks must stay in front of the lookup they guard.
    handOver.returnSendsPreFader =
        found->sendTargetId >= 0 && found->sendTargetId < (int)preFader.size() && preFader[(size_t)found->sendTargetId];

    // The track was found by its place but has since been renamed: the window names both.
    if (ref.name.isNotEmpty() && !hasName (*found, ref.name))
        handOver.projectTrackName = found->name.isNotEmpty() ? found->name : found->kind;

    return handOver;
}

ChainHandOver returnChainFromProjectFile (const TrackRef& ref, const ProjectReader& reader, const juce::String& dawName,
                                          const juce::String& fileWord)
{
    const auto& file = ref.projectFile;
    const auto shown = projectFileName (file);
    const auto tail = " Save the " + fileWord + " in " + dawName + " again.";

    ChainHandOver handOver;
    handOver.fileTime = projectModificationTime (file);

    if (!projectFileExists (file))
    {
        handOver.message = shown + " isn't there any more, so HALVERIN can't copy what is on " + ref.name +
                           " and you don't hear it." + tail;
        return handOver;
    }

    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto listed = readWith (reader, file, listing);

    if (!listed.ok)
    {
        handOver.message = "HALVERIN couldn't read " + shown + ", so you don't hear " + ref.name + "." + tail;
        return handOver;
    }

    const auto* foundReturn = listed.project.findReturnTrack (ref.name, ref.index);

    if (foundReturn == nullptr)
    {
        handOver.message =
            shown + " has nothing called " + ref.name + " that the track sends to, so you don't hear it." + tail;
        return handOver;
    }

    // These three together identify the Return in the second read. The index alone wouldn't do,
    // because a save between the two reads can put another track at that place.
    const int index = foundReturn->index;
    const int sendTargetId = foundReturn->sendTargetId;
    const auto name = foundReturn->name;

    ReadOptions full;
    full.mode = ReadOptions::readAskedTrack;
    full.trackIndex = index;
    const auto read = readWith (reader, file, full);

    if (read.ok)
        for (const auto& track : read.project.tracks)
            if (track.index == index && track.sendTargetId == sendTargetId && track.name == name)
                handOver.chain = track;

    // Either read failing, or the Return gone from the second one, means the DAW was saving.
    if (handOver.chain.index == -1)
    {
        handOver.chain = {};
        handOver.message = readWhileSavingMessage (shown, dawName);
        return handOver;
    }

    return handOver;
}

juce::String readWhileSavingMessage (const juce::String& shownFile, const juce::String& dawName)
{
    return "HALVERIN couldn't read " + shownFile + " while " + dawName +
           " was saving it, and reads it again by itself. Wait until " + dawName + " has saved.";
}

bool readPickedTrackInFull (const ProjectReader& reader, const juce::File& file, const TrackChain& picked,
                            const juce::String& shownFile, const juce::String& dawName, bool onlyReadInFull,
                            ChainHandOver& handOver)
{
    ReadOptions full;
    full.mode = ReadOptions::readAskedTrack;
    full.trackIndex = picked.index;
    full.trackName = picked.name;
    const auto second = reader (file, full);
    // Points into second, so the chain has to be copied out before this function returns. If
    // several tracks match, the last one wins.
    const TrackChain* read = nullptr;

    if (second.ok)
        for (const auto& track : second.project.tracks)
            if (track.index == picked.index && track.name == picked.name && (track.readInFull || !onlyReadInFull))
                read = &track;

    // The track gone from the second read, or the read failing, means the DAW was saving.
    if (read == nullptr)
    {
        handOver.message = readWhileSavingMessage (shownFile, dawName);
        return false;
    }

    handOver.chain = *read;
    handOver.chain.tempo = second.project.tempo;
    handOver.chain.tempoKnown = second.project.tempoKnown;
    return true;
}

} // namespace quorlin::tolven

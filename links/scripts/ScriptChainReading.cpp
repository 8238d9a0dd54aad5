/*
 * Copies one track's chain out of a saved REAPER project in two reads: a listing that finds the
 * track, then a full read of that track alone. Return tracks take another path at once. Each
 * failure comes back as a hand-over whose message is a sentence for the user, with the chain left
 * unfilled.
 */
#include "links/scripts/ScriptChainReading.h"

#include "effects/NameFolding.h"
#include "readers/ChainReaders.h"
#include "readers/ReaperProjectReader.h"

namespace quorlin::tolven
{
namespace
{
    /** The listed track the ref names, or null. */
    const TrackChain* findListedTrack (const std::vector<TrackChain>& tracks, const TrackRef& ref)
    {
        const TrackChain* found = nullptr;

        // An id that no listed track has isn't the end: the search goes on by name.
        if (ref.id.isNotEmpty())
            for (const auto& track : tracks)
                if (track.dawId == ref.id)
                    found = &track;

        if (found != nullptr)
            return found;

        std::vector<const TrackChain*> named;

        for (const auto& track : tracks)
            if (!track.isMain && sameName (track.name, ref.name))
                named.push_back (&track);

        // A name borne by one track settles it, whatever the index says. With two tracks called
        // "Vox" at 3 and 7, a ref with index 7 takes the second, and one with index 5 takes
        // neither.
        if (named.size() == 1)
            return named.front();

        // Tracks of one name: the index is the project's own, so a listed master shifts nothing.
        if (named.size() > 1)
            for (const auto* track : named)
                if (track->index == ref.index)
                    return track;

        return nullptr;
    }
} // namespace

ChainHandOver readChainFromReaperProject (const TrackRef& ref)
{
    return readChainFromReaperProject (ref, &ReaperProjectReader::readFile);
}

ChainHandOver readChainFromReaperProject (const TrackRef& ref, const ProjectReader& reader)
{
    if (ref.isReturn)
        return returnChainFromProjectFile (ref, reader, "REAPER", "project");

    const auto& file = ref.projectFile;
    ChainHandOver handOver;
    handOver.returnSendsPreFader = false;
    handOver.noDeviceList = true;
    // Taken before both reads, so a save that lands during them leaves the older time here.
    handOver.fileTime = file.getLastModificationTime();

    const auto fileName = file.getFileName();
    const auto trimmed = ref.name.trim();
    const auto trackWords = trimmed.isEmpty() ? juce::String ("this track") : trimmed;

    if (!file.existsAsFile())
    {
        handOver.message = fileName + " isn't there any more, so HALVERIN can't copy the FX of " + trackWords +
                           ". Save the project in REAPER again.";
        return handOver;
    }

    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto listed = reader (file, listing);

    if (!listed.ok)
    {
        handOver.message =
            "HALVERIN couldn't read " + fileName + " (" + listed.error + "). Save the project in REAPER again.";
        return handOver;
    }

    const auto* found = findListedTrack (listed.project.tracks, ref);

    if (found == nullptr)
    {
        handOver.message = "HALVERIN found no track called " + trackWords + " in " + fileName +
                           ". If the track is new or was renamed, save the project in REAPER.";
        return handOver;
    }

    const auto foundIndex = found->index;
    const auto foundId = found->dawId;
    const auto foundName = found->name;

    ReadOptions asked;
    asked.mode = ReadOptions::readAskedTrack;
    asked.trackIndex = foundIndex;
    const auto full = reader (file, asked);
    const TrackChain* read = nullptr;

    // The index alone could point at another track if the project was saved since the listing, so
    // id and name must match as well.
    if (full.ok)
        for (const auto& track : full.project.tracks)
            if (track.index == foundIndex && track.dawId == foundId && track.name == foundName)
                read = &track;

    // The file changed between the two reads.
    if (read == nullptr)
    {
        handOver.message = readWhileSavingMessage (fileName, "REAPER");
        return handOver;
    }

    handOver.chain = *read;
    handOver.chain.tempo = full.project.tempo;
    handOver.chain.tempoKnown = full.project.tempoKnown;

    // Only a track found by its id can differ in name here, as the search by name uses the same
    // comparison. The project's name is then handed over too.
    if (ref.name.isNotEmpty() && !sameName (ref.name, foundName))
        handOver.projectTrackName = foundName;

    return handOver;
}

} // namespace quorlin::tolven

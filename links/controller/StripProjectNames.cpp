/*
 * Merges the strip names of successive updates into one shared list per saved project and counts
 * an epoch each time a list that held a name is dropped. A changed project file, a changed
 * modification time or a contradicting name starts the list anew. Methods that touch the shared
 * state take its lock, except newEpoch, which update calls with the lock already held.
 */
#include "links/controller/StripProjectNames.h"

#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{

StripProjectNames::StripProjectNames (std::shared_ptr<ControllerLinkShared> sharedState)
    : shared (std::move (sharedState))
{
}

void StripProjectNames::newEpoch()
{
    // Blank names don't count: dropping {"", " "} leaves the epoch as it is, dropping {"", "Kick"}
    // raises it by one.
    for (const auto& name : shared->mergedNames)
        if (name.trim().isNotEmpty())
        {
            ++namesEpoch;
            break;
        }

    shared->mergedNames.clear();
}

void StripProjectNames::update (const juce::StringArray& names, const juce::File& projectRead)
{
    const auto fileTime = projectModificationTime (projectRead).toMilliseconds();
    const std::lock_guard<std::mutex> guard (shared->lock);

    if (shared->namesProjectFile != projectRead || shared->namesProjectTime != fileTime)
        newEpoch();

    auto& merged = shared->mergedNames;

    // A blank on either side is no conflict: {"Kick", ""} takes {"", "Snare"} and becomes {"Kick",
    // "Snare"}, while {"Bass", ""} drops the list.
    for (int i = 0; i < juce::jmin (names.size(), merged.size()); ++i)
        if (names[i].trim().isNotEmpty() && merged[i].trim().isNotEmpty() && names[i].trim() != merged[i].trim())
        {
            newEpoch();
            break;
        }

    bool anyNamed = false;

    for (int i = 0; i < names.size(); ++i)
    {
        while (merged.size() <= i)
            merged.add ({});

        if (names[i].trim().isNotEmpty())
        {
            merged.set (i, names[i]);
            anyNamed = true;
        }
    }

    // When all names are blank the old project key stays, so after a project change the next
    // update clears the list again.
    if (anyNamed || merged.isEmpty())
    {
        shared->namesProjectFile = projectRead;
        shared->namesProjectTime = fileTime;
    }

    shared->latestNames = names;
}

void StripProjectNames::setNewestFolder (const juce::String& folder)
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    shared->newestFolder = folder;
}

SavedProjectTracks StripProjectNames::savedProjectTracks() const
{
    const std::lock_guard<std::mutex> guard (shared->lock);
    const auto& kinds = shared->kinds;
    SavedProjectTracks tracks;

    if (kinds.projectFile != juce::File())
        tracks.projectText = kinds.projectFile.getFullPathName();

    tracks.names = kinds.names;
    tracks.instrumentTrack = kinds.instrumentTrack;
    tracks.reading = kinds.changes;
    return tracks;
}

} // namespace quorlin::tolven

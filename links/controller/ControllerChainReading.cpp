/*
 * Finds the plug-in chain of a controller's track in the saved project. The function
 * projectChainReader returns asks the side chain first, copies the shared names under the lock,
 * and calls readChainFromProject with the lock released. That lists the project's tracks, matches
 * the wanted one by name and reads it in full; a miss on the way returns early with a message for
 * the user. The track kinds it gathered then go back into the shared state, and a change in them
 * posts a notice to the message thread.
 */
#include "links/controller/ControllerChainReading.h"

#include "links/controller/ControllerLinkShared.h"
#include "links/scripts/DawScriptCubase.h"
#include "model/records/TrackNameMatching.h"
#include "readers/ChainReaders.h"
#include "readers/ProjectFiles.h"
#include "readers/ReadProjectFile.h"

#include <juce_events/juce_events.h>

namespace quorlin::tolven
{
namespace
{
    // The separator has bytes outside ASCII, so it goes through CharPointer_UTF8; a juce::String
    // made from a plain char literal expects ASCII.
    const juce::String settingsPlace =
        juce::String ("Settings") + juce::String (juce::CharPointer_UTF8 (" \xe2\x80\xba ")) + "DAW.";

    juce::String orThisTrack (const juce::String& name)
    {
        const auto trimmed = name.trim();
        return trimmed.isEmpty() ? juce::String ("this track") : trimmed;
    }

    // Case and outer spaces don't count, and two blank names are the same.
    bool sameName (const juce::String& a, const juce::String& b)
    {
        return a.trim().equalsIgnoreCase (b.trim());
    }
} // namespace

// names holds the tracks as the DAW shows them, with ref.index a position in it. kinds and
// earlierNames may be null, and an empty givenReader means readProjectFile. folder only changes
// the wording when no track is found.
ChainHandOver readChainFromProject (const TrackRef& ref, const juce::StringArray& names, const juce::String& dawName,
                                    const juce::String& folder, ProjectTrackKinds* kinds,
                                    const juce::StringArray* earlierNames, const ProjectReader& givenReader)
{
    const ProjectReader reader = givenReader ? givenReader : ProjectReader (&readProjectFile);
    const auto& file = ref.projectFile;
    const auto kind = projectKindOfFile (file);
    const auto word = projectWord (kind);
    const auto daw = dawName.isEmpty() ? juce::String ("your DAW") : dawName;

    // A return track leaves kinds untouched, so projectChainReader records nothing for it.
    if (ref.isReturn)
        return returnChainFromProjectFile (ref, reader, daw, word);

    ChainHandOver handOver;
    // These are the values of a track without a chain; the early returns below hand them over with
    // their message.
    handOver.chain.index = -1;
    handOver.chain.tempo = 120.0;
    handOver.returnSendsPreFader = false;
    handOver.noDeviceList = true;
    handOver.fileTime = projectModificationTime (file);

    const auto fileName = projectFileName (file);

    if (!projectFileExists (file))
    {
        handOver.message = fileName + " isn't there any more. Choose the " + word + " again in " + settingsPlace;
        return handOver;
    }

    ReadOptions listing;
    listing.mode = ReadOptions::listTracks;
    const auto first = reader (file, listing);

    if (!first.ok)
    {
        handOver.message = "HALVERIN couldn't read " + fileName + " (" + first.error + "). Save the " + word + " in " +
                           daw + " again, or choose another in " + settingsPlace;
        return handOver;
    }

    juce::StringArray trackNames;

    for (const auto& track : first.project.tracks)
        trackNames.add (track.name);

    // Filled before the matching, so the caller gets the kinds even when the track isn't found.
    // Entry i of instrumentTrack belongs to entry i of names.
    if (kinds != nullptr)
    {
        kinds->projectFile = file;
        kinds->names = trackNames;
        kinds->instrumentTrack.clear();

        for (const auto& track : first.project.tracks)
            kinds->instrumentTrack.push_back (track.kind == "InstrumentTrack");
    }

    TrackNameMatch match;

    // The index counts only while the list still has the track's name at that place, as the list
    // may have changed since ref was made. Otherwise the name is searched for: with Bass, Vox,
    // Vox, a Bass said to be at 1 is found once, at 0, and matched from there, while a Vox said to
    // be at 0 is found twice and matched by its name alone.
    if (ref.index >= 0 && ref.index < names.size() && sameName (names[ref.index], ref.name))
    {
        match = findTrackByName (names, ref.index, trackNames);
    }
    else
    {
        int count = 0, at = -1;

        for (int i = 0; i < names.size(); ++i)
            if (sameName (names[i], ref.name))
            {
                ++count;
                at = i;
            }

        match = count == 1 ? findTrackByName (names, at, trackNames) : findTrackByOneName (ref.name, trackNames);
    }

    // A strip without a name goes by its number: index 2 is "Track 3". It counts as unnamed only
    // if the DAW's list is blank or too short there and the project has no track really called
    // "Track 3", which would be an ordinary name to match.
    const auto madeUpName = "Track " + juce::String (ref.index + 1);
    const bool unnamed = ref.index >= 0 && (ref.index >= names.size() || names[ref.index].trim().isEmpty()) &&
                         ref.name == madeUpName && !trackNames.contains (madeUpName);
    bool foundByEarlier = false;

    if (match.index < 0 && unnamed)
    {
        // The earlier names are looked up at the same index, so the list must be long enough and
        // have a name there.
        if (earlierNames != nullptr && ref.index < earlierNames->size() && (*earlierNames)[ref.index].isNotEmpty())
        {
            const auto earlier = findTrackByName (*earlierNames, ref.index, trackNames);

            if (earlier.index >= 0)
            {
                match = earlier;
                foundByEarlier = true;
                juce::Logger::writeToLog ("HALVERIN: " + daw + " shows strip " + juce::String (ref.index + 1) +
                                          " without a name now; it showed " + orThisTrack ((*earlierNames)[ref.index]) +
                                          " there earlier, " + orThisTrack (trackNames[earlier.index]) + " in the " +
                                          word);
            }
        }

        // Returns here because the messages further down would tell the user of a made-up name
        // that the project doesn't contain.
        if (!foundByEarlier)
        {
            juce::Logger::writeToLog ("HALVERIN: " + daw + " shows strip " + juce::String (ref.index + 1) +
                                      " without a name, and hasn't shown one there since HALVERIN started: it plays "
                                      "without plug-ins");
            handOver.message = daw +
                               " doesn't show HALVERIN this track's name since HALVERIN started, so you hear it "
                               "without plug-ins. Close the " +
                               word + " in " + daw + " and open it again.";
            return handOver;
        }
    }

    const auto name = orThisTrack (ref.name);

    // The upper bound protects the indexing of the project's tracks below.
    if (match.index < 0 || match.index >= (int)first.project.tracks.size())
    {
        // Status 2 means that several names fit, which needs other advice than a missing track, so
        // it is tested before the rest.
        if (match.status == 2)
            handOver.message = "HALVERIN couldn't tell which track in " + fileName + " is " + name +
                               ", because more than one name there fits. Give the track a name of its own in " + daw +
                               ", then save.";
        else if (folder.isNotEmpty())
            handOver.message = "HALVERIN found no track called " + name + " in " + fileName + ", the newest " + word +
                               " it found in " + folder + ". If the track is new or was renamed, save the " + word +
                               " in " + daw + ". If you are working in another " + word + ", choose it in " +
                               settingsPlace;
        else if (kind == ProjectKind::Cubase)
            handOver.message = "HALVERIN found no track called " + name + " in " + fileName +
                               ". If the track is new or was renamed, save the " + word + " in " + daw +
                               ". If you are working in another " + word + ", choose it in " + settingsPlace;
        else
            handOver.message = "HALVERIN found no track called " + name + " in " + fileName +
                               ". If the track is new or was renamed, save the " + word + " in " + daw + ".";
        return handOver;
    }

    const auto& found = first.project.tracks[(size_t)match.index];

    if (found.kind != "AudioTrack")
    {
        handOver.message = orThisTrack (found.name) + " isn't an audio track in " + fileName +
                           ", so HALVERIN doesn't copy its plug-ins. Arm an audio track to hear its own plug-ins.";
        // An instrument track clears noDeviceList; other kinds keep it set.
        handOver.noDeviceList = found.kind != "InstrumentTrack";
        return handOver;
    }

    if (!readPickedTrackInFull (reader, file, found, fileName, daw, false, handOver))
        return handOver;

    // The DAW may have saved between the two readings: the chain is the second reading's.
    handOver.fileTime = projectModificationTime (file);

    // ref has only the made-up name here, so the name from the project is handed over too.
    if (foundByEarlier)
        handOver.projectTrackName = handOver.chain.name;

    return handOver;
}

// The returned function shares ownership of the shared state, so the lock and the names live as
// long as it does. The token covers only the notice, which runs later.
std::function<ChainHandOver (const TrackRef&)>
projectChainReader (std::shared_ptr<ControllerLinkShared> shared, const juce::String& dawShortName,
                    LifetimeToken::Watch token, std::function<std::optional<ChainHandOver> (const TrackRef&)> sideChain,
                    std::function<void()> projectNotice)
{
    return [kept = std::move (shared), dawShortName, token = std::move (token), sideChain = std::move (sideChain),
            notice = std::move (projectNotice)] (const TrackRef& ref)
    {
        // An answer from the side chain is final: the project isn't read and the kinds stay as
        // they were.
        if (sideChain)
            if (auto handOver = sideChain (ref))
                return std::move (*handOver);

        juce::StringArray names, merged;
        juce::String folder;
        bool withMerged = false;

        {
            // Everything needed is copied out in this block, so that reading the project below
            // doesn't hold up others waiting for the lock.
            const std::lock_guard<std::mutex> guard (kept->lock);
            // The Cubase script's tracks are named by the script, the strips' by the units.
            names = isCubaseTrackId (ref.id) ? kept->cubaseNames : kept->latestNames;
            const auto readFile = logicActiveProjectFile (ref.projectFile);

            // The merged names are used only for the very file and modification time they were
            // noted for. After another save they are withheld, and a strip without a name then
            // gets the message instead.
            if (kept->namesProjectFile == readFile &&
                kept->namesProjectTime == projectModificationTime (readFile).toMilliseconds())
            {
                merged = kept->mergedNames;
                withMerged = true;
            }

            folder = kept->newestFolder;
        }

        ProjectTrackKinds kinds;
        auto handOver = readChainFromProject (ref, names, dawShortName, folder, &kinds, withMerged ? &merged : nullptr);

        // No file was noted, as for a return track or a project that is gone or couldn't be read.
        // The last known kinds are kept then.
        if (kinds.projectFile == juce::File())
            return handOver;

        bool changed = false;

        {
            const std::lock_guard<std::mutex> guard (kept->lock);
            auto& last = kept->kinds;

            if (last.projectFile != kinds.projectFile || last.names != kinds.names ||
                last.instrumentTrack != kinds.instrumentTrack)
            {
                // The count is carried on from the old record before that is overwritten. Reading
                // the same tracks again leaves it alone, so it moves only when the file, the names
                // or the kinds differ.
                kinds.changes = last.changes + 1;
                last = kinds;
                changed = true;
            }
        }

        // Posted after the lock is released. The token is asked on the message thread, when the
        // notice is about to run, because its owner may have gone since the call was posted.
        if (changed)
            juce::MessageManager::callAsync (
                [token, notice]
                {
                    if (token.isAlive() && notice)
                        notice();
                });

        return handOver;
    };
}

} // namespace quorlin::tolven

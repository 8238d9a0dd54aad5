/*
 * Finds the saved project track that the running DAW reports and copies its device chain into a
 * hand-over, or fills in a message saying why not. readBitwigChainFromProject reads the project
 * twice: first to list the tracks for matchBitwigTrack, then to read the matched one in full. The
 * matching goes from strong evidence to weak, and the first stage that finds a track ends it. A
 * Reported object carries the facts both matchers share. Matchers return pointers into the
 * caller's track vector, so that vector must outlive the result.
 */
#include "readers/BitwigTrackMatching.h"

#include "model/records/ChainHelpers.h"
#include "model/records/TrackNameMatching.h"
#include "readers/BitwigProjectReader.h"
#include "readers/ChainReaders.h"
#include "readers/ProjectFiles.h"
#include "readers/ProjectWords.h"

namespace quorlin::tolven
{
namespace
{
    const char* const daw = "Bitwig Studio";

    juce::String settingsPlace()
    {
        // The sign between the words is written as UTF-8 bytes, so the text has to go through
        // CharPointer_UTF8 to be decoded as one character.
        return juce::String (juce::CharPointer_UTF8 ("Settings \xe2\x80\xba DAW"));
    }

    bool isEffectTrack (const TrackChain& t)
    {
        return t.kind == "FxChannel";
    }
    bool isGroupTrack (const TrackChain& t)
    {
        return t.kind == "GroupChannel";
    }

    // What a match needs to know of the reported track, worked out once.
    struct Reported
    {
        // Members are initialised in their declared order, and split reads name, so name must stay
        // declared before split. ref and live are held by reference and shown points into
        // live.tracks, so a Reported must not outlive its arguments.
        Reported (const TrackRef& r, const BitwigLiveTracks& l)
            : ref (r), live (l), name (r.name.trim()), split (splitTrailingNumber (name)),
              shown (findBitwigLiveTrack (l, r.index, r.name))
        {
        }

        bool fitsLiveKind (const TrackChain& t) const
        {
            if (shown != nullptr)
                return isMidiTrackKind (t) == shown->isMidi;

            // Without a live entry the name is the only hint of the kind: "Inst 3" asks for a MIDI
            // track, "Audio 3" for one that isn't, and any other name fits both.
            if (!split.found || (!split.base.equalsIgnoreCase ("Audio") && !split.base.equalsIgnoreCase ("Inst")))
                return true;

            return isMidiTrackKind (t) == split.base.equalsIgnoreCase ("Inst");
        }

        // Tracks with a stored otherName are left out, because matchBitwigTrack compares that name
        // itself. Null is allowed and never fits, so callers can pass a failed index lookup
        // straight in.
        bool fitsMadeUpName (const TrackChain* t) const
        {
            if (t == nullptr || isEffectTrack (*t) || isGroupTrack (*t) || t->otherName.isNotEmpty())
                return false;

            if (shown != nullptr && isMidiTrackKind (*t) != shown->isMidi)
                return false;

            const auto own = splitTrailingNumber (t->name);

            // With a number on both sides only the bases count: "Audio 5" fits a saved "Audio 4",
            // since the number may have changed.
            if (split.found && own.found)
                return split.base.equalsIgnoreCase (own.base);

            // At least one name has no number here, as when a saved "Inst 3" is now shown under a
            // device's name. Only a MIDI track can fit then, backed by the live entry or by a
            // reported "Inst" name.
            return isMidiTrackKind (*t) && (shown != nullptr || (split.found && split.base.equalsIgnoreCase ("Inst")));
        }

        bool listComplete() const { return shown != nullptr && shown->deviceListComplete; }

        bool pluginsMatch (const TrackChain* t) const
        {
            return t != nullptr && listComplete() && sameNameLists (bitwigPluginNames (*t), shown->plugins);
        }

        // Not the opposite of pluginsMatch: with no live entry or a cut device list both are
        // false, so missing knowledge counts neither for nor against a track.
        bool pluginsDiffer (const TrackChain* t) const
        {
            return t != nullptr && listComplete() && !sameNameLists (bitwigPluginNames (*t), shown->plugins);
        }

        // Two empty lists also match each other, so a search over all tracks needs at least one
        // plug-in name to tell them apart.
        bool namesPlugins() const { return listComplete() && !shown->plugins.isEmpty(); }

        // A track is taken by its made-up name unless the script's full list has no plug-in
        // while the track has some.
        bool mayTakeByMadeUpName (const TrackChain* t) const
        {
            return fitsMadeUpName (t) &&
                   !(listComplete() && shown->plugins.isEmpty() && !bitwigPluginNames (*t).isEmpty());
        }

        const TrackRef& ref;
        const BitwigLiveTracks& live;
        const juce::String name;
        const TrailingNumber split;
        const BitwigLiveTrack* const shown;
    };

    const TrackChain* firstAtIndex (const std::vector<TrackChain>& tracks, int index)
    {
        for (const auto& t : tracks)
            if (t.index == index)
                return &t;

        return nullptr;
    }

    // Gives null both when nothing fits and when two or more tracks fit, so an ambiguous match is
    // never settled by track order.
    template <typename Fits>
    const TrackChain* onlyOne (const std::vector<TrackChain>& tracks, Fits fits)
    {
        const TrackChain* found = nullptr;

        for (const auto& t : tracks)
        {
            if (!fits (t))
                continue;

            if (found != nullptr)
                return nullptr;

            found = &t;
        }

        return found;
    }

    void tell (bool* flag, bool value)
    {
        if (flag != nullptr)
            *flag = value;
    }
} // namespace

BitwigLiveTracks bitwigLiveTracksOf (const LiveArmReport& report, int mainTrackCount)
{
    BitwigLiveTracks live;
    live.mainTrackCount = mainTrackCount;

    for (const auto& track : report.tracks)
    {
        BitwigLiveTrack entry;
        entry.index = track.index;
        entry.name = track.name;
        entry.isMidi = track.midiTrack;
        entry.deviceListComplete = track.devicesTold && !track.devicesCut;
        const auto trackName = track.name.trim();

        for (const auto& device : track.devices)
        {
            const auto deviceName = device.name.trim();

            if (device.className == "PluginDevice")
                entry.plugins.add (deviceName);

            // Devices of every class count here, not just plug-ins. The empty check keeps an
            // unnamed device from matching an unnamed track.
            if (track.midiTrack && deviceName.isNotEmpty() && deviceName.equalsIgnoreCase (trackName))
                entry.namedAfterDevice = true;
        }

        live.tracks.push_back (std::move (entry));
    }

    return live;
}

const BitwigLiveTrack* findBitwigLiveTrack (const BitwigLiveTracks& live, int index, const juce::String& name)
{
    const auto wanted = name.trim();

    for (const auto& track : live.tracks)
        if (track.index == index && track.name.trim() == wanted)
            return &track;

    return nullptr;
}

TrailingNumber splitTrailingNumber (const juce::String& name)
{
    const auto blank = name.lastIndexOfChar (' ');

    // lastIndexOfChar gives -1 without a blank and 0 when the blank comes first; both leave no
    // base. "Lead Synth 3" splits at the last blank into "Lead Synth" and 3.
    if (blank <= 0 || juce::CharacterFunctions::isWhitespace (name[0]))
        return {};

    const auto tail = name.substring (blank + 1);

    // Six digits at most keep the value within an int. "Audio " has an empty tail and is refused.
    if (tail.isEmpty() || tail.length() > 6 || !tail.containsOnly ("0123456789"))
        return {};

    return {name.substring (0, blank).trim(), tail.getIntValue(), true};
}

juce::StringArray bitwigPluginNames (const TrackChain& track)
{
    juce::StringArray names;

    for (const auto& device : track.devices)
        if (device.kindTag == "BitwigPlugin")
            names.add (device.name.trim());

    return names;
}

bool sameNameLists (const juce::StringArray& a, const juce::StringArray& b)
{
    if (a.size() != b.size())
        return false;

    for (int i = 0; i < a.size(); ++i)
        if (!a[i].trim().equalsIgnoreCase (b[i].trim()))
            return false;

    return true;
}

// Returns null at once unless the shown name ends in a number or is a device's name. The flag is
// only written where a stage has something to tell, so the caller must clear it first, as
// matchBitwigTrack does.
const TrackChain* matchBitwigTrackByPlugins (const std::vector<TrackChain>& tracks, const TrackRef& ref,
                                             const BitwigLiveTracks& live, bool* foundOtherwise)
{
    const Reported reported (ref, live);
    const auto* shown = reported.shown;

    if (ref.index < 0 || !(reported.split.found || (shown != nullptr && shown->namedAfterDevice)))
        return nullptr;

    // The tracks added since the save (removed, when negative).
    int added = 0;

    // Group tracks count and effect tracks don't. With 5 such tracks saved and 6 live, added is 1;
    // without a live count it stays 0 and no shift is assumed.
    if (live.mainTrackCount >= 0)
    {
        int saved = 0;
        for (const auto& t : tracks)
            saved += isEffectTrack (t) ? 0 : 1;
        added = live.mainTrackCount - saved;
    }

    const auto* atIndex = firstAtIndex (tracks, ref.index);

    // The same name at the same index is enough while the track count is unchanged. After a
    // change, a neighbour may have taken over both, so a differing plug-in list rules the track
    // out.
    if (reported.fitsMadeUpName (atIndex) && sameTrackName (ref.name, atIndex->name) &&
        (added == 0 || !reported.pluginsDiffer (atIndex)))
        return atIndex;

    // Assumes the tracks were added or removed before this one: live index 4 with added 1 was
    // saved at 3, with added -1 at 5. An index no track has gives null, which the checks below
    // accept.
    const auto* moved = added != 0 ? firstAtIndex (tracks, ref.index - added) : nullptr;

    for (const auto* candidate : {moved, atIndex})
        if (reported.fitsMadeUpName (candidate) && reported.pluginsMatch (candidate))
            return candidate;

    if (reported.namesPlugins())
    {
        if (const auto* only = onlyOne (tracks, [&] (const TrackChain& t)
                                        { return reported.fitsMadeUpName (&t) && reported.pluginsMatch (&t); }))
            return only;

        // The wider search drops the name rule, so it also reaches tracks with a stored otherName.
        // shown can't be null here, because namesPlugins requires it.
        if (const auto* only = onlyOne (tracks,
                                        [&] (const TrackChain& t)
                                        {
                                            return !isEffectTrack (t) && !isGroupTrack (t) &&
                                                   isMidiTrackKind (t) == shown->isMidi && reported.pluginsMatch (&t);
                                        }))
        {
            tell (foundOtherwise, !sameTrackName (ref.name, only->name));
            return only;
        }
    }

    if (reported.mayTakeByMadeUpName (moved))
    {
        const auto own = splitTrailingNumber (moved->name);
        // A number that moved along with the count confirms the track: reported "Audio 5" with
        // added 1 expects a saved "Audio 4". Another number, or a differing plug-in list, sets the
        // flag.
        tell (foundOtherwise, reported.pluginsDiffer (moved) ||
                                  (reported.split.found && own.found && own.number != reported.split.number - added));
        return moved;
    }

    // The weakest stage: the base and position fit but neither the name nor the plug-ins confirmed
    // them, so the flag is always set.
    if (reported.mayTakeByMadeUpName (atIndex))
    {
        tell (foundOtherwise, true);
        return atIndex;
    }

    return nullptr;
}

const TrackChain* matchBitwigTrack (const std::vector<TrackChain>& tracks, const TrackRef& ref,
                                    const BitwigLiveTracks& live, bool* foundOtherwise)
{
    tell (foundOtherwise, false);
    const Reported reported (ref, live);
    const auto& name = reported.name;

    if (name.isNotEmpty())
    {
        const TrackChain* first = nullptr;
        const TrackChain* atIndex = nullptr;

        for (const auto& t : tracks)
        {
            // An empty otherName can't match, since name isn't empty here. Among duplicates the
            // track at the reported index wins, else the first in the list.
            if (!t.otherName.trim().equalsIgnoreCase (name))
                continue;

            if (first == nullptr)
                first = &t;

            if (t.index == ref.index)
                atIndex = &t;
        }

        if (first != nullptr)
            return atIndex != nullptr ? atIndex : first;
    }

    if (const auto* found = matchBitwigTrackByPlugins (tracks, ref, live, foundOtherwise))
        return found;

    // Also serves names the plug-in stage turned away at its start, such as a track the user has
    // renamed since the save.
    if (reported.namesPlugins())
    {
        if (const auto* only = onlyOne (tracks,
                                        [&] (const TrackChain& t) {
                                            return !isEffectTrack (t) && !isGroupTrack (t) &&
                                                   reported.fitsLiveKind (t) && reported.pluginsMatch (&t);
                                        }))
        {
            tell (foundOtherwise, !sameTrackName (name, only->name));
            return only;
        }
    }

    if (ref.index >= 0)
    {
        for (const auto& t : tracks)
        {
            if (t.index != ref.index || isEffectTrack (t) || !reported.fitsLiveKind (t))
                continue;

            if (t.otherName.isEmpty() && reported.split.found)
            {
                const auto own = splitTrailingNumber (t.name);

                // The plug-in stage has already weighed this track by its made-up name and turned
                // it down, so its position alone must not bring it back.
                if (own.found && own.base.equalsIgnoreCase (reported.split.base))
                    continue;
            }

            tell (foundOtherwise, !sameTrackName (name, t.name));
            return &t;
        }
    }

    // Without an index there is no position to weigh, so a made-up name is taken only when it is
    // equal apart from case.
    if (ref.index < 0 && name.isNotEmpty())
        for (const auto& t : tracks)
            if (t.otherName.isEmpty() && t.name.equalsIgnoreCase (name))
                return &t;

    return nullptr;
}

ChainHandOver readBitwigChainFromProject (const TrackRef& ref, const BitwigLiveTracks& live)
{
    return readBitwigChainFromProject (ref, live, BitwigProjectReader::readFile);
}

ChainHandOver readBitwigChainFromProject (const TrackRef& ref, const BitwigLiveTracks& live,
                                          const ProjectReader& givenReader)
{
    const auto reader = givenReader != nullptr ? givenReader : ProjectReader (BitwigProjectReader::readFile);

    if (ref.isReturn)
        return returnChainFromProjectFile (ref, reader, daw, "project");

    const auto& file = ref.projectFile;
    ChainHandOver handOver;
    // Taken before the file is read, so a save that lands during the reading has a later time than
    // the one handed over.
    handOver.fileTime = projectModificationTime (file);
    handOver.returnSendsPreFader = false;
    handOver.noDeviceList = true; // a track it can't copy plays dry, with the reason

    const auto project = projectFileName (file);
    const auto name = ref.name.trim();
    const auto shownName = name.isNotEmpty() ? name : juce::String ("this track");
    const juce::String saveAgain = juce::String (". Save the project in ") + daw;

    if (!projectFileExists (file))
    {
        handOver.message = project + " isn't there any more. Choose the project again in " + settingsPlace() + ".";
        return handOver;
    }

    const auto listing = reader (file, {ReadOptions::listTracks});

    if (!listing.ok)
    {
        handOver.message = "HALVERIN couldn't read " + project + " (" + listing.error + ")" + saveAgain +
                           " again, or choose another in " + settingsPlace() + ".";
        return handOver;
    }

    bool foundOtherwise = false;
    const auto* match = matchBitwigTrack (listing.project.tracks, ref, live, &foundOtherwise);

    if (match == nullptr)
    {
        // A name like "Audio 7" may have been renumbered, so the message explains that; any other
        // name is reported as not found.
        handOver.message = splitTrailingNumber (name).found
                               ? "HALVERIN couldn't tell which track in " + project + " is " + shownName +
                                     ", because " + daw +
                                     " renumbers the names it gives when tracks are added or moved" + saveAgain + "."
                               : "HALVERIN found no track called " + shownName + " in " + project +
                                     ". If the track is new, save the project in " + daw + ".";
        return handOver;
    }

    // A stored name can also match an effect or group track, which is turned down here with a
    // reason.
    if (!isAudioTrackKind (*match) && !isMidiTrackKind (*match))
    {
        const auto matchName = match->name.trim();
        handOver.message = (matchName.isNotEmpty() ? matchName : juce::String ("this track")) +
                           " isn't an audio or instrument track in " + project +
                           ", so HALVERIN doesn't copy its plug-ins. Arm an audio or instrument track to hear its "
                           "own plug-ins.";
        return handOver;
    }

    ReadOptions options;
    options.mode = ReadOptions::readAskedTrack;
    options.trackIndex = match->index;
    const auto full = reader (file, options);
    const TrackChain* read = nullptr;

    // The file may have been saved between the two reads, so the index, the name and readInFull
    // must all agree with the listing before the chain is used.
    if (full.ok)
        for (const auto& t : full.project.tracks)
            if (t.index == match->index && t.name == match->name && t.readInFull)
                read = &t;

    if (read == nullptr)
    {
        handOver.message = readWhileSavingMessage (project, daw);
        return handOver;
    }

    handOver.chain = *read;

    // The project's own name is handed over only when the match didn't rest on the name and the
    // two names differ.
    if (foundOtherwise && name.isNotEmpty() && !sameTrackName (ref.name, read->name))
        handOver.projectTrackName = read->name;

    return handOver;
}

} // namespace quorlin::tolven

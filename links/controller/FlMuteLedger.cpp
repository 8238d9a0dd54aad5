/*
 * Keeps a record for each track the script held muted, keyed by project, index and name, and moves
 * the records on with each look at the tracks. A look handles a change of project or load first,
 * then takes in what is held now, then judges the open project's records, and last names muted
 * tracks it has no record for. A record whose track is still muted without being held gets an ask
 * number, which unmuteList hands out until a later look settles it. rowsToSave and loadRows must
 * agree on the property names.
 */
#include "links/controller/FlMuteLedger.h"

#include "links/scripts/FlScriptMessages.h"

namespace quorlin::tolven
{
namespace
{
    constexpr juce::uint32 emptyGraceMs = 2999;

    // A time of 0 is stored as 1, because 0 in `emptySince` means that no empty spell is running.
    juce::uint32 stamp (juce::uint32 now) { return now <= 1 ? 1u : now; }

    juce::var pair (int index, const juce::String& name)
    {
        return juce::var (juce::Array<juce::var>{index, name});
    }

    // Index and name must both match, so a track that was moved or renamed is not found and its
    // record is left waiting.
    const FlTrackMute* reportedTrack (const std::vector<FlTrackMute>& tracks, int index, const juce::String& name)
    {
        for (const auto& track : tracks)
            if (track.index == index && track.name == name)
                return &track;

        return nullptr;
    }
} // namespace

juce::String flMuteKey (const juce::String& project, int index, const juce::String& name)
{
    return project + "\n" + juce::String (index) + "\n" + name;
}

// The numbers 0, 3, 2 pass for patch 2 and fail for patch 3; 0, 4, 0 passes for both, as the patch
// counts only while b is 3.
bool flScriptVersionAtLeast (const juce::String& version, int patch)
{
    int a = 0, b = 0, c = 0;
    return flScriptVersionNumbers (version, a, b, c) && (a > 0 || b > 3 || (b == 3 && c >= patch));
}

bool flScriptAtLeast032 (const juce::String& version) { return flScriptVersionAtLeast (version, 2); }
bool flScriptAtLeast033 (const juce::String& version) { return flScriptVersionAtLeast (version, 3); }

void FlMuteLedger::say (const juce::String& text) const
{
    if (log)
        log (text);
}

bool FlMuteLedger::review (const std::vector<FlTrackMute>& tracks, const juce::String& newProject, int changed,
                           int newLoads, bool canUnmute, juce::uint32 now)
{
    bool result = false;
    const bool unsaved = changed > 0;

    // 1. Another project, or the same one loaded again.
    if (project != newProject || loads != newLoads)
    {
        // With the load counter unchanged, a name that goes empty is no new load, and a name that
        // comes back counts as one only after more than 2999 ms. Gone for 2000 ms, it leaves the
        // notices as they are. The unsigned difference stays right when the millisecond counter
        // wraps.
        const bool newLoad = loads != newLoads || (project.isNotEmpty() && newProject.isNotEmpty()) ||
                             (project.isEmpty() && newProject.isNotEmpty() && emptySince != 0 &&
                              (juce::uint32)(now - emptySince) > emptyGraceMs);

        if (newLoad)
        {
            // Marks the tracks seen held before this load, so that step 4 may name each of them
            // again, once.
            for (auto& [key, track] : seen)
            {
                track.newLoad = true;
                track.named = false;
            }

            unmuted.clear();
            stillMuted.clear();
            mutedAgain.clear();
        }

        emptySince = newProject.isEmpty() ? stamp (now) : 0;

        // These marks describe the load before. With the ask number gone, a record whose track is
        // still muted is asked about again under a new number.
        for (auto& [key, entry] : entries)
        {
            entry.heldNow = false;
            entry.givenBackThisRun = false;
            entry.askNumber = 0;
        }

        result = newLoad || project != newProject;
        project = newProject;
        loads = newLoads;
    }

    // Records are filed by project name, so without one nothing can be added or judged.
    if (project.isEmpty())
        return result;

    // 2. What the script holds now.
    for (const auto& track : tracks)
    {
        // A track that was muted before the script took it owes no unmute and gets no record.
        if (!track.held || track.was || track.index <= 0)
            continue;

        const auto key = flMuteKey (project, track.index, track.name);
        // A fresh entry takes back the new-load mark, since a track held now is accounted for.
        seen[key] = {};
        auto found = entries.find (key);

        if (found == entries.end() || found->second.givenBack)
        {
            FlMuteEntry entry;
            entry.index = track.index;
            entry.name = track.name;
            entry.project = project;
            // A record is replaced here only after its give-back, when the project on disk may
            // still hold the mute; the new one therefore starts as saved.
            entry.saved = found != entries.end();
            entry.dirty = unsaved;
            entries[key] = entry;
            found = entries.find (key);
            result = true;
        }

        auto& entry = found->second;
        entry.heldNow = true;
        entry.givenBackThisRun = false;
        entry.askNumber = 0;

        // `dirty` remembers that unsaved changes were seen. When `changed` then falls from 1 to 0,
        // the project was saved with the track held, so the file contains the mute. A `changed` of
        // -1 moves neither mark.
        if (unsaved)
        {
            entry.dirty = true;
        }
        else if (changed == 0 && entry.dirty && !entry.saved)
        {
            entry.saved = true;
            result = true;
        }
    }

    // 3. The records of the open project against what the tracks show.
    const bool acknowledgedProject = acknowledged.count (project) > 0;

    for (auto it = entries.begin(); it != entries.end();)
    {
        auto& entry = it->second;
        const auto* track = entry.project == project ? reportedTrack (tracks, entry.index, entry.name) : nullptr;

        // Records of other projects come here with no track and are kept as they are, as are those
        // whose track is missing or held.
        if (track == nullptr || track->held)
        {
            ++it;
            continue;
        }

        bool drop = false;

        if (entry.heldNow)
        {
            // The hold has ended. If the project was saved during it, the record stays as given
            // back, because the file would bring the mute back at the next open; otherwise nothing
            // is left to remember.
            if (!track->mute && entry.saved)
            {
                entry.givenBack = true;
                entry.saved = false;
                entry.heldNow = false;
                entry.givenBackThisRun = true;
                entry.dirty = unsaved;
            }
            else
            {
                drop = true;
            }

            result = true;
        }
        else if (entry.givenBackThisRun)
        {
            // A mute that appears after the give-back without a hold ends the record. So does a
            // save after unsaved changes, since the project is then stored with the track unmuted.
            if (track->mute)
            {
                drop = true;
                result = true;
            }
            else if (unsaved)
            {
                entry.dirty = true;
            }
            else if (changed == 0 && entry.dirty)
            {
                drop = true;
                result = true;
            }
        }
        else if (entry.askNumber != 0)
        {
            if (!track->mute)
            {
                if (!acknowledgedProject)
                    unmuted.addIfNotAlreadyThere (entry.name);

                // A mute that was never saved needs no more care once it is gone. A saved one
                // stays as given back until a later save stores the unmuted track.
                if (!entry.givenBack && !entry.saved)
                {
                    drop = true;
                }
                else
                {
                    entry.givenBack = true;
                    entry.saved = false;
                    entry.givenBackThisRun = true;
                    entry.dirty = unsaved;
                    entry.askNumber = 0;
                }

                result = true;
            }
            else if ((juce::uint32)(now - entry.askedAt) >= (juce::uint32)juce::jmax (0, askWaitMs))
            {
                stillMuted.addIfNotAlreadyThere (entry.name);
                drop = true;
                result = true;
            }
        }
        else if (!track->mute)
        {
            drop = true;
            result = true;
        }
        else if (!entry.givenBack)
        {
            // A script that can't unmute leaves the record untouched, so it can still be asked
            // about after the script is updated.
            if (canUnmute)
            {
                entry.askNumber = ++askCounter;
                entry.askedAt = now;
                result = true;
                say (entry.name + " was still muted from the last time HALVERIN played it: asking the script to unmute it");
            }
        }
        else
        {
            // The mute was given back once already, so whose it is now can't be told. Marking the
            // track as named here keeps step 4 from naming it a second time, yet lets step 4 take
            // the name away once the track is unmuted.
            mutedAgain.addIfNotAlreadyThere (entry.name);
            auto& seenTrack = seen[it->first];
            seenTrack.newLoad = true;
            seenTrack.named = true;
            say (entry.name +
                 " is muted again at this open, after HALVERIN gave it back: nothing asked, the window asks the person to check it");
            drop = true;
            result = true;
        }

        // erase returns the next entry, which keeps the loop valid while records are dropped.
        it = drop ? entries.erase (it) : std::next (it);
    }

    // 4. Tracks the program muted before a new load, with nothing kept to give back.
    for (const auto& track : tracks)
    {
        if (track.held)
            continue;

        const auto key = flMuteKey (project, track.index, track.name);
        const auto found = seen.find (key);

        if (found == seen.end() || !found->second.newLoad)
            continue;

        if (!track.mute)
        {
            mutedAgain.removeString (track.name);
            seen.erase (found);
            result = true;
        }
        else if (!acknowledgedProject && !found->second.named)
        {
            found->second.named = true;
            mutedAgain.addIfNotAlreadyThere (track.name);
            result = true;
            say (track.name + " is muted in " + project +
                 ", which HALVERIN muted it in earlier, and nothing is kept to give back: nothing asked, the window asks the "
                 "person to check it");
        }
    }

    return result;
}

juce::var FlMuteLedger::keptList() const
{
    juce::Array<juce::var> list;

    if (project.isNotEmpty())
        for (const auto& [key, entry] : entries)
            if (entry.project == project)
                list.add (pair (entry.index, entry.name));

    return juce::var (list);
}

juce::var FlMuteLedger::unmuteList() const
{
    juce::Array<juce::var> list;

    if (project.isNotEmpty())
        for (const auto& [key, entry] : entries)
            if (entry.project == project && entry.askNumber != 0)
                list.add (juce::var (juce::Array<juce::var>{entry.index, entry.name, entry.askNumber}));

    return juce::var (list);
}

// The rows replace all records. The index is checked at 64 bits before it is cast to int, and a
// row with a bad field is skipped without ending the load.
void FlMuteLedger::loadRows (const std::vector<juce::var>& rows)
{
    entries.clear();

    for (const auto& row : rows)
    {
        const auto index = row.getProperty ("index", {});
        const auto name = row.getProperty ("name", {});
        const auto where = row.getProperty ("project", {});

        if (!(index.isInt() || index.isInt64()) || (juce::int64)index <= 0 || (juce::int64)index > 0x7fffffff ||
            !name.isString() || !where.isString() || name.toString().isEmpty() || where.toString().isEmpty())
            continue;

        FlMuteEntry entry;
        entry.index = (int)index;
        entry.name = name.toString();
        entry.project = where.toString();
        entry.givenBack = row.getProperty ("given_back", {}).isBool() && (bool)row.getProperty ("given_back", {});
        entry.saved = row.getProperty ("saved", {}).isBool() && (bool)row.getProperty ("saved", {});
        // `dirty` is not stored. Taken as true, it lets the first look that finds the track held
        // and `changed` at 0 mark the record as saved.
        entry.dirty = true;
        entries[flMuteKey (entry.project, entry.index, entry.name)] = entry;
    }
}

// Only flags that are true are written, and loadRows reads a missing one as false. Ask numbers and
// the marks of this run are left out.
std::vector<juce::var> FlMuteLedger::rowsToSave() const
{
    std::vector<juce::var> rows;

    for (const auto& [key, entry] : entries)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("index", entry.index);
        object->setProperty ("name", entry.name);
        object->setProperty ("project", entry.project);

        if (entry.givenBack)
            object->setProperty ("given_back", true);

        if (entry.saved)
            object->setProperty ("saved", true);

        rows.push_back (juce::var (object));
    }

    return rows;
}

void FlMuteLedger::acknowledge()
{
    // The notice names the tracks unmuted at this open. None left means FL opened another
    // project since the card was shown: the press is about the one before, and this project's
    // names, never shown, must not be silenced by it.
    if (unmuted.isEmpty())
        return;

    // From here on this project's unmuted tracks are no longer named, and step 4 names none of its
    // muted ones.
    acknowledged.insert (project);
    unmuted.clear();
}

// Only the names go: the marks in `seen` stay, so step 4 does not name the same tracks again
// before the next load.
void FlMuteLedger::clearNotices()
{
    stillMuted.clear();
    mutedAgain.clear();
}

} // namespace quorlin::tolven

/*
 * Decides when to press MUTE on a DAW's strip, reads from the lamps whether it worked, and
 * remembers which mutes still need undoing. Each review takes one look at the strips: it settles
 * old records and presses in flight, gives back tracks no longer wanted, then mutes the wanted
 * ones. Held tracks live in entries; one that can't be undone moves to leftMuted for this run and
 * to kept for the held file, while checks holds what the person may be asked about. A trip empties
 * entries and stops review's presses. setProject must name the open project before its strips are
 * reviewed.
 */
#include "links/controller/MuteLedger.h"

#include "follow/DawTable.h"

namespace quorlin::tolven
{

namespace
{
    // Unsigned subtraction survives the wrap of the millisecond counter: now 5 and then 0xFFFFFFFB
    // give 10. A then that lies after now gives a huge number, which armCheck relies on.
    juce::uint32 since (juce::uint32 now, juce::uint32 then)
    {
        return now - then;
    }

    bool reached (juce::uint32 now, juce::uint32 then, int ms)
    {
        return since (now, then) >= (juce::uint32)juce::jmax (0, ms);
    }

    // 0 means "no time" in the stored fields, so a real reading of 0 is kept as 1.
    juce::uint32 stamp (juce::uint32 now)
    {
        return now == 0 ? 1 : now;
    }

    int atLeastZero (int value)
    {
        return value < 1 ? 0 : value;
    }

    // These texts complete the sentence askToCheck logs, "<name> is muted <reason> (strip n)", so
    // each has to read on from "is muted".
    const juce::String reasonAgain = "as HALVERIN plays it again, still from the last time it played it";
    const juce::String reasonOtherPickBefore = "after HALVERIN stopped playing it, as it was before HALVERIN played "
                                               "it; under another pick it can't tell whose mute it is";
    const juce::String reasonOtherPick =
        "after HALVERIN stopped playing it; it can't tell this strip is the one it muted";
    const juce::String reasonAtOpen = "at this open, still from the last time HALVERIN played it";
    const juce::String reasonAgainAtOpen = "again at this open, after HALVERIN gave it back";
} // namespace

// An id the table doesn't know answers false.
bool dawUsesMuteLedger (const juce::String& dawId)
{
    const auto* daw = findControllerDaw (dawId);
    return daw != nullptr && daw->usesMuteLedger;
}

bool dawPressesMuteOnUnits (const juce::String& dawId)
{
    const auto* daw = findControllerDaw (dawId);
    return daw != nullptr && daw->pressesMuteOnUnits;
}

// Answers true for every DAW; the id isn't looked at.
bool defaultMutesTracks (const juce::String&)
{
    return true;
}

// Also true for a look without any strips. review then puts entries away instead of judging them
// by lamps that belong to no track.
bool StripsLook::showsNoNames() const
{
    for (auto& key : keys)
        if (key.isNotEmpty())
            return false;

    return true;
}

juce::uint32 StripsLook::armEvent (int strip) const
{
    return strip >= 0 && (size_t)strip < armEventAt.size() ? armEventAt[(size_t)strip] : 0;
}

// Tries the remembered strip first because keys can repeat: with the same key on strips 2 and 5
// and 5 remembered, the answer stays 5, where indexOf alone would jump to 2. An empty key, or one
// not on show, gives -1.
int StripsLook::stripOf (const juce::String& key, int remembered) const
{
    if (key.isEmpty())
        return -1;

    if (remembered >= 0 && remembered < keys.size() && keys[remembered] == key)
        return remembered;

    return keys.indexOf (key);
}

// A field added to MuteFacts has to be added here too, or two facts that differ in it alone
// compare as equal.
bool MuteFacts::operator== (const MuteFacts& o) const
{
    return heldNames == o.heldNames && monitoredNames == o.monitoredNames && unplacedNames == o.unplacedNames &&
           leftNamedNames == o.leftNamedNames && tripStrip == o.tripStrip && tripStripUnmute == o.tripStripUnmute &&
           tripTrack == o.tripTrack && tripArmChanged == o.tripArmChanged && tripText == o.tripText &&
           givenBackAtOpenNames == o.givenBackAtOpenNames && givenBackAtOpenSaved == o.givenBackAtOpenSaved &&
           stillMutedNames == o.stillMutedNames && checkNames == o.checkNames &&
           checkBeforeNames == o.checkBeforeNames && compareOtherPickNames == o.compareOtherPickNames &&
           otherPickNames == o.otherPickNames && nameAtDisarm == o.nameAtDisarm &&
           refusedQuietNames == o.refusedQuietNames && refusedGiveBackNames == o.refusedGiveBackNames &&
           quietsByMuting == o.quietsByMuting;
}

// Negative times become 0, which switches a wait off: no second press at a rePressGapMs of 0, no
// wait for a quiet host at a sharingSettleMs of 0. With an answerWaitMs of 0, a press counts as
// unanswered at the first review whose lamp doesn't show it.
MuteLedger::MuteLedger (MuteLedgerSettings s) : settings (s)
{
    settings.answerWaitMs = atLeastZero (s.answerWaitMs);
    settings.muteSettleMs = atLeastZero (s.muteSettleMs);
    settings.armWindowMs = atLeastZero (s.armWindowMs);
    settings.rePressGapMs = atLeastZero (s.rePressGapMs);
    settings.sharingSettleMs = atLeastZero (s.sharingSettleMs);
}

juce::int64 MuteLedger::wallTime() const
{
    return clock ? clock() : juce::Time::currentTimeMillis();
}

void MuteLedger::say (const juce::String& text) const
{
    if (log)
        log (text);
}

// Cuts at both kinds of separator. A text without one comes back whole, since fromLastOccurrenceOf
// answers the full string when it finds nothing.
juce::String MuteLedger::projectFileName() const
{
    return project.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}

bool MuteLedger::isWanted (const juce::String& key) const
{
    for (auto& track : wanted)
        if (track.id == key)
            return true;

    return false;
}

// Entries keep the project they were made in: projectFollowUp compares it with the new one to tell
// a save under another name from a different project. After a plain save only the file time
// changes, and the checks stay as they are.
void MuteLedger::setProject (const juce::String& openProject, juce::int64 fileTime)
{
    // A check waits while another project is open; back in its own, it is reported anew.
    if (openProject != project)
        for (auto& [key, check] : checks)
            if (check.project != openProject)
            {
                checkNames.removeString (check.name);
                check.reported = check.sinceKnown = false;
            }

    project = openProject;
    projectFileTime = fileTime;
}

// Sends one press and books its target at once: muted holds the state hoped for, and
// awaitingAnswer says the lamp has yet to confirm it. MUTE toggles, so the caller must know from
// the lamp, or from a press still in flight, that one more press leads to state. armedAtPress and
// armPressAt are what armCheck and answers later compare the arm lamp with.
void MuteLedger::press (int strip, MuteEntry& entry, bool state, juce::uint32 now, bool armed)
{
    if (pressMute)
        pressMute (strip, entry.name, state);

    entry.strip = strip;
    entry.muted = state;
    entry.known = true;
    entry.pressedAt = stamp (now);
    entry.awaitingAnswer = true;
    entry.pressedTo = state;
    entry.armedAtPress = armed;
    entry.armPressAt = stamp (now);
    entry.armPressKnown = true;
    entry.watching = false;
}

// Stops all pressing by review and turns each entry that is ours into a leftMuted and a kept
// record. Only an unanswered press is recoverable, through clearRecoverableTrip or a late lamp; an
// arm change or a guard trip stays. The tripping track is left out of leftNamedNames, as it is
// already named in tripStrip or tripTrack.
void MuteLedger::trip (TripReason reason, const juce::String& name, bool unmute, const juce::String& key)
{
    tripped = true;
    tripRecoverable = reason == TripReason::unanswered;
    // The time of the last look, since tripByGuard trips without a clock. checkLeftMuted measures
    // a late answer from here.
    tripAt = lookTime;

    if (reason == TripReason::unanswered)
    {
        tripStrip = name;
        tripStripUnmute = tripKeyUnmute = unmute;
        tripKey = key;
    }
    else
    {
        tripTrack = name;
        tripArmChanged = reason == TripReason::armChange;
    }

    for (auto& [k, entry] : entries)
    {
        if (entry.held() && entry.name != name)
            leftNamedNames.addIfNotAlreadyThere (entry.name);

        if (entry.ours())
        {
            noteLeftMuted (k, entry.name, entry.strip, entry.project);
            noteKept (k, entry);
        }
    }

    // armCheck and answers pass a name that lives inside entries, so it must be used up before
    // this line, and they have to return at once because their iterators are dead.
    entries.clear();
    unplacedNames.clear();
}

// Records a mute this run leaves in the DAW. Only for the open project does it store the strip
// names and the wall time, the evidence checkLeftMuted needs to recognise that project saved under
// a new name; a notedAt of 0 rules that test out.
void MuteLedger::noteLeftMuted (const juce::String& key, const juce::String& name, int strip,
                                const juce::String& inProject)
{
    auto& record = leftMuted[key];
    record.name = name;
    record.strip = strip;
    record.project = inProject;

    if (inProject == project)
    {
        record.names = lastNames;
        record.notedAt = wallTime();
    }
    else
    {
        record.names.clear();
        record.notedAt = 0;
    }
}

// The name goes on the notice in any case, but a record to watch is made only for a mute that is
// HALVERIN's: not one the person took over, nor one that was there before.
void MuteLedger::nameLeftMuted (const juce::String& key, const MuteEntry& entry)
{
    leftNamedNames.addIfNotAlreadyThere (entry.name);

    if (!entry.letGo && !entry.mutedBefore)
        noteLeftMuted (key, entry.name, entry.strip, entry.project);
}

void MuteLedger::noteKept (const juce::String& key, const MuteEntry& entry)
{
    if (!entry.ours())
        return;

    KeptMute record;
    record.key = key;
    record.name = entry.name;
    record.project = entry.project;
    record.fileTime = entry.projectFileTime;
    record.saved = entry.savedMuted;
    kept[key] = record;
}

// Called when a mute is given back. If the project file was written while the mute was on, the
// file still holds it, so a givenBack record replaces the held one instead of vanishing. Example:
// the entry was made at file time 1000 and the file now has 5000, so it was saved in between, and
// the record carries 5000. With an unknown file time, or a track muted before, the record is
// simply erased.
void MuteLedger::forgetKept (const juce::String& key, const MuteEntry& entry)
{
    const bool written = entry.savedMuted || (entry.projectFileTime != 0 && entry.projectFileTime != projectFileTime);

    if (!entry.mutedBefore && projectFileTime != 0 && written)
    {
        KeptMute record;
        record.key = key;
        record.name = entry.name;
        record.project = project;
        record.givenBack = true;
        record.fileTime = projectFileTime;
        record.givenBackThisRun = true;
        kept[key] = record;
        return;
    }

    kept.erase (key);
}

// Puts a muted strip before the person instead of pressing it. The check is stored as already
// reported, so checkMutedInProject only waits for its lamp to go off and doesn't announce it
// twice. checkBeforeNames marks those names in checkNames that were muted before HALVERIN played
// them; facts splits the two by it.
void MuteLedger::askToCheck (const juce::String& key, const juce::String& name, int strip, juce::uint32 now,
                             const juce::String& reason, bool mutedBefore)
{
    checkNames.addIfNotAlreadyThere (name);

    if (mutedBefore)
        checkBeforeNames.addIfNotAlreadyThere (name);
    else
        checkBeforeNames.removeString (name);

    checks[key] = MuteCheck{name, project, stamp (now), true, true};
    checksExist = true;

    if (!mutedBefore)
        noteLeftMuted (key, name, strip, project);

    say (name + " is muted " + reason + " (strip " + juce::String (strip + 1) +
         "): nothing pressed, the window asks the person to check it");
}

// First moves records along when their project was saved under a new name, then drops those whose
// strip has stayed unmuted. review calls it even after a trip, because a lamp going off late can
// lift the trip here.
void MuteLedger::checkLeftMuted (const StripsLook& look, juce::uint32 now)
{
    noNames = look.showsNoNames();

    // A look without names leaves the last list standing, so a mute noted while the project closes
    // still gets its strip names.
    if (!noNames)
        lastNames = look.keys;

    if (!noNames && projectFileTime > 0)
    {
        const auto wall = wallTime();

        for (auto it = leftMuted.begin(); it != leftMuted.end(); ++it)
        {
            auto& record = it->second;

            if (record.project == project || record.notedAt == 0 || record.projectChecked == project)
                continue;

            // Marked before the test, so each record is tried once per newly opened project and
            // not at every look.
            record.projectChecked = project;

            // Same strips and a file written after the mute was noted mean a save under a new
            // name; an older file is another project with the same names. Noted at 100000, a file
            // time of 98500 passes with the 2 s of slack and 97000 doesn't. A time over two
            // minutes ahead of the clock is refused.
            if (look.keys != record.names || projectFileTime < record.notedAt - 2000 || projectFileTime > wall + 120000)
                continue;

            const auto oldProject = record.project;
            record.project = project;

            if (auto k = kept.find (it->first); k != kept.end() && k->second.project == oldProject)
            {
                k->second.project = project;
                k->second.fileTime = projectFileTime;
            }

            if (auto c = checks.find (it->first); c != checks.end() && c->second.project == oldProject)
                c->second.project = project;

            say (record.name + " stays named as left muted: the open project saved as " + projectFileName());
        }
    }

    for (auto it = leftMuted.begin(); it != leftMuted.end();)
    {
        auto& record = it->second;

        if (record.project != project)
        {
            record.watching = false;
            ++it;
            continue;
        }

        // The ledger holds this track again, so its entry takes over and the notice goes.
        if (auto e = entries.find (it->first); e != entries.end() && !e->second.mutedBefore)
        {
            leftNamedNames.removeString (record.name);
            it = leftMuted.erase (it);
            continue;
        }

        const int strip = look.stripOf (it->first, record.strip);

        // A lamp that is lit, or a strip out of sight, restarts the wait: the strip has to show
        // unmuted for muteSettleMs without a break.
        if (strip < 0 || look.lit (strip))
        {
            record.watching = false;
            ++it;
            continue;
        }

        if (!record.watching)
        {
            record.watching = true;
            record.unmutedSince = stamp (now);
        }

        if (!reached (now, record.unmutedSince, settings.muteSettleMs))
        {
            ++it;
            continue;
        }

        if (auto k = kept.find (it->first); k != kept.end() && k->second.project == record.project)
            kept.erase (k);

        leftNamedNames.removeString (record.name);
        // An unmute that tripped as unanswered was only slow if this lamp went off within 5 s of
        // the trip. With the trip at 10000, off since 14000 lifts it and off since 16000 leaves it
        // standing.
        const bool lateAnswer = tripped && tripRecoverable && tripKey == it->first && tripKeyUnmute &&
                                since (record.unmutedSince, tripAt) <= 5000;

        if (lateAnswer)
        {
            say (record.name + "'s MUTE went off " + juce::String ((juce::int64)since (now, tripAt)) +
                 " ms after HALVERIN stopped waiting for it: the press was taken late; presses go on");
            tripped = tripRecoverable = tripStripUnmute = tripKeyUnmute = false;
            tripStrip.clear();
            tripKey.clear();
        }
        else
        {
            say (record.name + " shows unmuted now: not named at Quit any more");
        }

        it = leftMuted.erase (it);
    }
}

// Watches tracks HALVERIN once muted that neither an entry nor a kept record accounts for. A lamp
// lit for muteSettleMs is reported once; a dark lamp ends the check and takes its name off the
// notice. While a check doesn't apply, only its timer is reset, so it starts afresh later.
void MuteLedger::checkMutedInProject (const StripsLook& look, juce::uint32 now)
{
    for (auto it = checks.begin(); it != checks.end();)
    {
        auto& check = it->second;
        const int strip = look.stripOf (it->first, -1);
        const bool qualifies =
            check.project == project && entries.count (it->first) == 0 && kept.count (it->first) == 0 && strip >= 0;

        if (!qualifies)
        {
            check.sinceKnown = false;
            ++it;
            continue;
        }

        if (!look.lit (strip))
        {
            checkNames.removeString (check.name);
            it = checks.erase (it);
            continue;
        }

        if (!check.sinceKnown)
        {
            check.sinceKnown = true;
            check.since = stamp (now);
        }

        if (!check.reported && reached (now, check.since, settings.muteSettleMs))
        {
            check.reported = true;
            checkNames.addIfNotAlreadyThere (check.name);
            checkBeforeNames.removeString (check.name);
            say (check.name + " is muted in the project HALVERIN muted it in earlier, and HALVERIN doesn't hold it: "
                              "nothing pressed, the window asks the person to check it");
        }

        ++it;
    }
}

// Looks at records from an earlier opening of this project. A strip still muted after it has
// settled is put to the person, one found unmuted is forgotten, and nothing is pressed.
void MuteLedger::checkKeptAtOpen (const StripsLook& look, juce::uint32 now)
{
    if (tripped)
        return;

    for (auto it = kept.begin(); it != kept.end();)
    {
        auto& record = it->second;

        if (record.project != project || entries.count (it->first) != 0)
        {
            // Its watch starts afresh at its project's next open: a strip read then must settle.
            if (record.project != project)
                record.watching = false;

            ++it;
            continue;
        }

        // The file was saved again after the mute was given back, so it no longer holds the mute
        // and there is nothing to look for.
        if (record.givenBack && record.fileTime != projectFileTime)
        {
            it = kept.erase (it);
            continue;
        }

        const int strip = look.stripOf (it->first, -1);

        if (strip < 0)
        {
            record.watching = false;
            ++it;
            continue;
        }

        // A mute given back in this run whose lamp is dark is as expected: its record stays,
        // because the file on disk still holds the mute for the next open.
        if (look.lit (strip) || !record.givenBackThisRun)
        {
            if (!record.watching)
            {
                record.watching = true;
                record.watchSince = stamp (now);
            }

            if (reached (now, record.watchSince, settings.muteSettleMs))
            {
                // Copied before the erase, since record refers into the element that goes.
                const auto key = it->first;
                const auto name = record.name;
                const bool thisRun = record.givenBackThisRun;
                const auto reason = record.givenBack ? reasonAgainAtOpen : reasonAtOpen;
                it = kept.erase (it);

                if (look.lit (strip))
                {
                    // Lit again although given back since this open: the mute isn't the file's, so
                    // the record is dropped without asking.
                    if (!thisRun)
                        askToCheck (key, name, strip, now, reason, false);
                }
                else
                {
                    checkNames.removeString (name);
                }

                continue;
            }
        }
        else
        {
            record.watching = false;
        }

        ++it;
    }
}

// Carries entries over to the project now open. With proof of a save under a new name they go on
// as before; without it they are marked otherPick, which keeps the ledger from unmuting them by
// itself. Answers true only when no entry is left in another project; otherwise review calls
// retire.
bool MuteLedger::projectFollowUp (const StripsLook& look)
{
    const auto wall = wallTime();

    for (auto& [key, entry] : entries)
    {
        if (entry.project == project || entry.letGo)
            continue;

        const int strip = look.stripOf (key, entry.strip);

        if (strip < 0)
            continue;

        // Needs the same names, the same strip and a file written no earlier than 2 s before the
        // entry was made. For an entry made at 500000, a file time of 498500 passes and 490000, an
        // older project, fails.
        const bool savedAs = look.keys == entry.stripKeys && strip == entry.strip && projectFileTime > 0 &&
                             entry.madeAt != 0 && projectFileTime >= entry.madeAt - 2000 &&
                             wall + 120000 >= projectFileTime;

        for (auto& [checkKey, check] : checks)
            if (checkKey == key && check.project == entry.project)
                check.project = project;

        const bool heldOrMuting = !entry.mutedBefore && (entry.held() || (entry.awaitingAnswer && entry.pressedTo));

        // The new file was written while the mute was on, so it holds the mute; forgetKept needs
        // to know that after the give-back.
        if (savedAs)
            entry.savedMuted = entry.savedMuted || (entry.known && entry.muted && !entry.mutedBefore);
        else
            entry.otherPick = true;

        if (heldOrMuting)
            say (savedAs ? entry.name + " stays muted by HALVERIN: the open project saved as " + projectFileName()
                         : entry.name + " stays muted by HALVERIN under another pick; the strips can't prove the "
                                        "same project, so it is named on disarm, never pressed");
        else if (!savedAs)
            say (entry.name + " was muted before HALVERIN played it (HALVERIN pressed nothing on it), under another "
                              "pick; the strips can't prove the same project, so it is named on disarm, never pressed");

        entry.project = project;
        entry.projectFileTime = projectFileTime;
    }

    for (auto& [key, entry] : entries)
        if (entry.project != project)
            return false;

    return true;
}

// Puts away entries whose project is no longer on show, keeping a record of the mutes that are
// still in place. With no names on show this takes every settled entry.
void MuteLedger::retire()
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        auto& entry = it->second;

        // A press in flight stays until answers has settled it, whichever project is open.
        if (entry.awaitingAnswer || (!noNames && entry.project == project))
        {
            ++it;
            continue;
        }

        if (!entry.letGo && !entry.mutedBefore && ((entry.known && entry.muted) || entry.givingBack))
            noteLeftMuted (it->first, entry.name, entry.strip, entry.project);

        noteKept (it->first, entry);
        it = entries.erase (it);
    }
}

// Catches a DAW that disarms a track because it was muted: armed at the press, not armed now, and
// the arm change came soon after the press. Going on would stop the person's recording track by
// track, so the ledger trips.
bool MuteLedger::armCheck (const StripsLook& look)
{
    for (auto& [key, entry] : entries)
    {
        if (!entry.armPressKnown || !entry.pressedTo || !entry.armedAtPress)
            continue;

        const int strip = look.stripOf (key, entry.strip);

        if (strip < 0 || look.isArmed (strip))
            continue;

        const auto event = look.armEvent (strip);

        // An arm event from before the press wraps to a huge difference and fails the test: event
        // 9900 against a press at 10000 gives 4294967196.
        if (event != 0 && since (event, entry.armPressAt) <= (juce::uint32)settings.armWindowMs)
        {
            trip (TripReason::armChange, entry.name);
            return true;
        }
    }

    return false;
}

// Settles each press in flight by the strip's lamp: confirmed, still in time, strip gone, or
// unanswered. Answers true after a trip, when entries is empty and review has to stop.
bool MuteLedger::answers (const StripsLook& look, juce::uint32 now)
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        const auto key = it->first;
        auto& entry = it->second;

        if (!entry.awaitingAnswer)
        {
            ++it;
            continue;
        }

        const int strip = look.stripOf (key, entry.strip);

        // The arm lamp moved against the press: a mute disarmed the strip, or an unmute armed it.
        // That trips even when the MUTE lamp answered.
        if (settings.armTimesKept && strip >= 0 && look.isArmed (strip) != entry.armedAtPress &&
            look.isArmed (strip) == !entry.pressedTo)
        {
            trip (TripReason::armChange, entry.name);
            return true;
        }

        // The lamp shows the target. After a second press, the time in which the first may still
        // land is the longer of answerWaitMs and the gap between the two: presses at 1000 and 3500
        // with a wait of 2000 give 2500 ms from now.
        if (strip >= 0 && look.lit (strip) == entry.pressedTo)
        {
            entry.awaitingAnswer = false;
            entry.strip = strip;

            // This lamp may be the first press's late answer, with the second still to land: the
            // DAW can be as slow with it as the second press came after the first.
            if (entry.otherPressOut)
                entry.otherPressUntil = stamp (now + juce::jmax ((juce::uint32)settings.answerWaitMs,
                                                                 since (entry.pressedAt, entry.firstPressAt)));

            if (entry.givingBack)
            {
                forgetKept (key, entry);
                it = entries.erase (it);
                continue;
            }

            // Left for a later opening of this project. checksExist isn't set here, so unless
            // askToCheck sets it, the check is first looked at after a look without names.
            if (entry.pressedTo)
                checks[key] = MuteCheck{entry.name, project, 0, false, false};

            ++it;
            continue;
        }

        if (!reached (now, entry.pressedAt, settings.answerWaitMs))
        {
            ++it;
            continue;
        }

        // The strip is gone, so no lamp can answer any more. The mute may have landed, so it is
        // recorded; with no names at all on show, the notice isn't filled.
        if (strip < 0)
        {
            if (entry.pressedTo || entry.givingBack)
            {
                if (!noNames)
                    nameLeftMuted (key, entry);
                else if (!entry.letGo && !entry.mutedBefore)
                    noteLeftMuted (key, entry.name, entry.strip, entry.project);
            }

            noteKept (key, entry);
            it = entries.erase (it);
            continue;
        }

        // Only a mute press gets a second try, and one try serves the whole ledger until
        // clearRecoverableTrip resets it. An unmute is never repeated: if the first were merely
        // late, the second would mute again.
        if (!entry.pressedTo || entry.givingBack || settings.rePressGapMs == 0 || repressUsed)
        {
            compareTrip = compare && !entry.pressedTo && !entry.givingBack && isWanted (key);
            trip (TripReason::unanswered, entry.name, !entry.pressedTo, key);
            return true;
        }

        // Only books the second press; pressWanted sends it once names and strip are quiet. Until
        // then muted follows the lamp, as the press may yet land.
        repressUsed = true;
        entry.repressPending = true;
        entry.firstPressAt = entry.pressedAt;
        entry.awaitingAnswer = false;
        entry.watching = false;
        entry.muted = look.lit (strip);
        entry.known = true;
        say ("didn't take the MUTE press on " + entry.name +
             "; HALVERIN presses it once more when its names stand still");
        ++it;
    }

    return false;
}

// Undoes the mutes of tracks no longer wanted. An entry still under its own pick and on its own
// strip gets a press; one under another pick, or found on a different strip, gets none and is put
// to the person instead.
void MuteLedger::giveBack (const StripsLook& look, juce::uint32 now)
{
    for (auto it = entries.begin(); it != entries.end();)
    {
        const auto key = it->first;
        auto& entry = it->second;

        if (entry.awaitingAnswer || (mutesTracks && isWanted (key) && !entry.givingBack))
        {
            ++it;
            continue;
        }

        const bool nothingToGive = entry.letGo || !entry.known || entry.muted == entry.mutedBefore;

        // Under another pick, a track that was muted before stays in the loop although nothing is
        // to be given back, because the person still has to be told about it.
        if (!entry.otherPick
                ? nothingToGive
                : (entry.letGo || (entry.mutedBefore && !entry.known) || (!entry.mutedBefore && nothingToGive)))
        {
            it = entries.erase (it);
            continue;
        }

        const int strip = look.stripOf (key, entry.strip);

        if (!entry.otherPick && (strip < 0 || entry.strip < 0 || strip == entry.strip))
        {
            if (entry.project != project)
            {
                say ("doesn't press MUTE to give " + entry.name +
                     " back: another project is open than the one HALVERIN muted it in");
                noteKept (key, entry);
                it = entries.erase (it);
                continue;
            }

            if (strip < 0)
            {
                if (!noNames)
                    nameLeftMuted (key, entry);

                noteKept (key, entry);
                it = entries.erase (it);
                continue;
            }

            // Pressed only if the lamp still shows our state. If it differs, the strip is already
            // as it was before, a press would mute it again, and the entry just goes.
            if (look.lit (strip) == entry.muted)
            {
                entry.givingBack = true;
                press (strip, entry, entry.mutedBefore, now, look.isArmed (strip));
                ++it;
                continue;
            }

            it = entries.erase (it);
            continue;
        }

        if (strip >= 0)
        {
            const LinkTrack* moveTo = nullptr;

            for (auto& track : wanted)
                if (track.id != key && entries.count (track.id) == 0 && look.stripOf (track.id, track.index) == strip)
                {
                    moveTo = &track;
                    break;
                }

            if (moveTo != nullptr)
            {
                auto moved = entry;
                moved.name = moveTo->name;
                moved.otherPick = true;
                const auto newKey = moveTo->id;
                it = entries.erase (it);
                entries.emplace (newKey, moved);
                continue;
            }
        }

        // Starts a wait of rePressGapMs while the strip is still armed. busy reports it so that
        // looks go on, and pressWanted ends it if the track is wanted again.
        if (!entry.giveBackWaiting)
        {
            entry.giveBackWaiting = true;
            entry.giveBackWaitSince = stamp (now);
        }

        if (strip < 0)
        {
            if (!noNames && !entry.mutedBefore)
                nameLeftMuted (key, entry);

            noteKept (key, entry);
            it = entries.erase (it);
            continue;
        }

        if (look.isArmed (strip) && !reached (now, entry.giveBackWaitSince, settings.rePressGapMs))
        {
            ++it;
            continue;
        }

        if (look.lit (strip))
            askToCheck (key, entry.name, strip, now, entry.mutedBefore ? reasonOtherPickBefore : reasonOtherPick,
                        entry.mutedBefore);

        it = entries.erase (it);
    }
}

// Mutes each wanted track that is found on an armed strip, or in compare puts back the state it
// had before. A track without an entry that can't be placed goes into a list which replaces the
// old one whole, so placed tracks drop out.
void MuteLedger::pressWanted (const StripsLook& look, juce::uint32 now)
{
    if (!mutesTracks)
    {
        unplacedNames.clear();
        return;
    }

    juce::StringArray unplaced;

    for (auto& track : wanted)
    {
        const auto& key = track.id;
        auto found = entries.find (key);

        if (found != entries.end() && (found->second.givingBack || found->second.awaitingAnswer || found->second.letGo))
            continue;

        const int strip = look.stripOf (key, track.index);
        bool secondPress = false;

        if (strip < 0 || !look.isArmed (strip))
        {
            if (found == entries.end())
                unplaced.addIfNotAlreadyThere (track.name);

            continue;
        }

        if (found != entries.end() && found->second.repressPending)
        {
            auto& entry = found->second;
            const auto gap = (juce::uint32)settings.rePressGapMs;
            // Both the names and the strip must have been quiet for the gap. With a gap of 1500,
            // names that changed 400 ms ago postpone the press; a time never noted counts as
            // quiet.
            const auto namesQuiet = look.namesChangedAt != 0 ? since (now, look.namesChangedAt) : gap;
            const auto pressQuiet = entry.armPressKnown ? since (now, entry.armPressAt) : gap;

            if (namesQuiet < gap || pressQuiet < gap)
                continue;

            entry.repressPending = false;
            secondPress = true;
        }

        bool otherWaits = false;

        // While another entry's press is out on the same strip, its lamp would seem to answer this
        // press too, so this one waits.
        for (auto& [otherKey, other] : entries)
            if (otherKey != key && other.awaitingAnswer && other.strip == strip)
                otherWaits = true;

        if (otherWaits)
            continue;

        const bool knownMuted = found != entries.end() && found->second.known && found->second.muted;

        // Just after the DAW sent something, a dark lamp may only be one not drawn yet. Pressing
        // then would unmute a muted track and store a wrong mutedBefore. keepLooking makes busy
        // ask for another look.
        if (settings.sharingSettleMs > 0 && !compare && !look.lit (strip) && !knownMuted && look.hostEventAt != 0 &&
            !reached (now, look.hostEventAt, settings.sharingSettleMs))
        {
            keepLooking = true;
            continue;
        }

        if (found == entries.end())
        {
            MuteEntry entry;
            // The state to return to later; it is read here once, before the first press.
            entry.mutedBefore = look.lit (strip);
            entry.projectFileTime = projectFileTime;
            entry.project = project;
            entry.madeAt = wallTime();
            entry.stripKeys = look.keys;

            if (auto k = kept.find (key); k != kept.end() && k->second.project == project)
            {
                const auto record = k->second;
                kept.erase (k);

                // Still muted from an earlier time: the entry keeps mutedBefore true, so giving
                // back never unmutes it, and the person is asked instead.
                if (look.lit (strip))
                {
                    askToCheck (key, track.name, strip, now, reasonAgain, false);
                }
                else
                {
                    // The project file may still hold the old mute. Taking over savedMuted and the
                    // older file time lets forgetKept see that when this new mute is given back.
                    entry.savedMuted = record.givenBack || record.saved;

                    if (!record.givenBack)
                        entry.projectFileTime = record.fileTime;
                }
            }

            found = entries.emplace (key, entry).first;
        }

        auto& entry = found->second;
        entry.name = track.name;
        entry.strip = strip;
        entry.giveBackWaiting = false;
        const bool want = compare ? entry.mutedBefore : true;

        // Under another pick a held mute stays even in compare, since the strip may not be the one
        // HALVERIN muted.
        if ((entry.known && entry.muted == want) || (entry.otherPick && entry.known && entry.muted && !want))
            continue;

        // Already as wanted: a press would toggle it away, so the state is just noted.
        if (look.lit (strip) == want)
        {
            entry.muted = want;
            entry.known = true;
            continue;
        }

        press (strip, entry, want, now, look.isArmed (strip));
        // Set after press, which leaves this field alone. It tells review that the first press may
        // still land as well.
        entry.otherPressOut = secondPress;
    }

    unplacedNames = unplaced;
}

// One pass over a fresh look; the order matters. Left mutes come first because they can lift a
// trip, projects are sorted out before any lamp is judged, and answers settles presses before new
// ones go out.
void MuteLedger::review (const StripsLook& look, juce::uint32 now)
{
    keepLooking = false;
    lookTime = now;
    checkLeftMuted (look, now);

    if (tripped)
        return;

    if (noNames)
    {
        // The project has closed, so its next opening counts as a new one even within this run:
        // mutes given back earlier are looked for again.
        for (auto& [key, record] : kept)
            record.givenBackThisRun = record.watching = false;

        checksExist = !checks.empty();
    }
    else if (checksExist)
    {
        checkMutedInProject (look, now);
    }

    const bool allInOpenProject = !noNames && projectFollowUp (look);

    if (!allInOpenProject)
        retire();

    if (settings.armTimesKept && armCheck (look))
        return;

    if (answers (look, now))
        return;

    for (auto& [key, entry] : entries)
    {
        const int strip = look.stripOf (key, entry.strip);

        // The first press landed after all. Sending the second would undo it, so it is called off.
        if (entry.repressPending && strip >= 0 && look.lit (strip))
        {
            entry.repressPending = false;
            entry.muted = entry.known = true;
        }
    }

    for (auto& [key, entry] : entries)
    {
        if (entry.awaitingAnswer || entry.letGo || entry.givingBack || !entry.known || entry.repressPending)
            continue;

        const int strip = look.stripOf (key, entry.strip);

        // The signed cast keeps the comparison right across the counter's wrap. Past this time a
        // dark lamp counts as the person's doing again.
        if (entry.otherPressOut && (juce::int32)since (now, entry.otherPressUntil) > 0)
            entry.otherPressOut = false;

        if (entry.otherPressOut && strip >= 0 && entry.muted && !look.lit (strip))
        {
            // Not the person: the first press landed late and the second one after it.
            entry.otherPressOut = false;
            entry.muted = false;
            entry.watching = false;
            say ("took both MUTE presses on " + entry.name + ", the first late; HALVERIN presses it once more");
            continue;
        }

        // The lamp contradicts the ledger without a press of ours. If that lasts muteSettleMs, the
        // person has taken the strip over, and letGo keeps HALVERIN from pressing it; a shorter
        // flicker is ignored.
        if (strip >= 0 && look.lit (strip) != entry.muted)
        {
            if (!entry.watching)
            {
                entry.watching = true;
                entry.mismatchSince = stamp (now);
            }

            if (reached (now, entry.mismatchSince, settings.muteSettleMs))
                entry.letGo = true;
        }
        else
        {
            entry.watching = false;
        }
    }

    // Giving back goes first, so its presses are out before pressWanted looks for a strip with a
    // press pending. checkKeptAtOpen goes last because pressWanted takes over the kept records of
    // tracks it handles.
    giveBack (look, now);
    pressWanted (look, now);
    checkKeptAtOpen (look, now);
}

MuteFacts MuteLedger::facts() const
{
    MuteFacts f;

    for (auto& [key, entry] : entries)
    {
        // An unanswered mute press may still land (MUTE toggles) while the second press waits:
        // the window keeps the track named as muted in between rather than dropping it.
        const bool inDoubt = entry.repressPending && entry.ours();
        if (!entry.held() && !inDoubt)
            continue;

        f.heldNames.add (entry.name);

        if (entry.otherPick && entry.held())
            f.otherPickNames.add (entry.name);
    }

    for (auto& track : wanted)
        f.monitoredNames.addIfNotAlreadyThere (track.name);

    f.unplacedNames = unplacedNames;
    f.leftNamedNames = leftNamedNames;
    f.tripStrip = tripStrip;
    f.tripStripUnmute = tripStripUnmute;
    f.tripTrack = tripTrack;
    f.tripArmChanged = tripArmChanged;

    // A name is in one list or the other: muted before HALVERIN played it, or by HALVERIN.
    for (auto& name : checkNames)
        (checkBeforeNames.contains (name) ? f.checkBeforeNames : f.checkNames).add (name);

    if (compare)
        f.compareOtherPickNames = f.otherPickNames;

    f.nameAtDisarm = f.otherPickNames;

    // A left mute of another project, or where either project has no name, can't be tied to the
    // strips on show, so it is named as well.
    for (auto& [key, record] : leftMuted)
        if (record.project != project || record.project.isEmpty() || project.isEmpty())
            f.nameAtDisarm.addIfNotAlreadyThere (record.name);

    return f;
}

// True while some wait is running that only a further review can end; a caller that stops looking
// then leaves presses unsettled.
bool MuteLedger::busy() const
{
    if (keepLooking)
        return true;

    for (auto& [key, entry] : entries)
        if (entry.awaitingAnswer || entry.watching || entry.repressPending || entry.giveBackWaiting)
            return true;

    for (auto& [key, record] : kept)
        if (record.watching)
            return true;

    for (auto& [key, record] : leftMuted)
        if (record.watching)
            return true;

    return false;
}

// Gives the state the track had before HALVERIN touched it, not the one it has now. Empty when the
// track isn't held or the person took it over.
std::optional<bool> MuteLedger::stateOf (const juce::String& key) const
{
    if (auto it = entries.find (key); it != entries.end() && !it->second.letGo)
        return it->second.mutedBefore;

    return std::nullopt;
}

// A now of 0 means the caller has no clock, and counts as quiet.
bool MuteLedger::hostQuiet (const StripsLook& look, juce::uint32 now) const
{
    return now == 0 || settings.sharingSettleMs == 0 || look.hostEventAt == 0 ||
           reached (now, look.hostEventAt, settings.sharingSettleMs);
}

// Names the mutes a stop at this moment couldn't give back. The tests follow the cases of
// giveBackOnStop; change the two together, or a mute is left behind unnamed.
juce::StringArray MuteLedger::lines (bool playing, const StripsLook& look, juce::uint32 now) const
{
    auto names = facts().nameAtDisarm;
    const bool quiet = hostQuiet (look, now);
    const bool canAct = playing && !tripped && !noNames && !look.showsNoNames();

    for (auto& [key, entry] : entries)
    {
        if (!entry.ours())
            continue;

        if (!(entry.project == project || entry.project.isEmpty() || project.isEmpty()))
            continue;

        const int strip = look.stripOf (key, entry.strip);
        // Restoring means one press, or the one in flight, leads back to the old state, and needs
        // the strip in its old place. With a mute still in flight, a quiet host and a visible
        // strip are enough.
        const bool restoring = !entry.awaitingAnswer || entry.pressedTo == entry.mutedBefore;
        const bool foundWhereItShould =
            restoring ? (strip >= 0 && (entry.strip < 0 || strip == entry.strip)) : (quiet && strip >= 0);

        // A mute press still unanswered: another press may mute what it should unmute.
        if (!canAct || entry.otherPick || !foundWhereItShould || entry.repressPending)
            names.addIfNotAlreadyThere (entry.name);
    }

    return names;
}

// The wanted list is renamed in any case; the answer is true only if an entry moved too. An entry
// already under the new key is not overwritten.
bool MuteLedger::renameTrack (const juce::String& oldKey, const juce::String& newKey, const juce::String& newName)
{
    for (auto& track : wanted)
        if (track.id == oldKey)
        {
            track.id = newKey;
            track.name = newName;
        }

    auto it = entries.find (oldKey);

    if (it == entries.end() || oldKey == newKey || entries.count (newKey) != 0)
        return false;

    auto moved = it->second;
    moved.name = newName;
    entries.erase (it);
    entries.emplace (newKey, moved);
    return true;
}

// The last chance to undo: no review follows, so each entry gets its press now or is recorded as
// left, and entries ends up empty. stopGiveBacks lists what was pressed or is awaited, for
// giveBackNamed to put back where it didn't work.
void MuteLedger::giveBackOnStop (const StripsLook& look, juce::uint32 now)
{
    const bool quiet = hostQuiet (look, now);
    const bool canGiveBack = !tripped && !look.showsNoNames();
    stopGiveBacks.clear();

    for (auto& [key, entry] : entries)
    {
        if (entry.letGo || !entry.known)
            continue;

        if (!(canGiveBack && entry.project == project && !entry.otherPick))
        {
            if (entry.ours())
                noteLeftMuted (key, entry.name, entry.strip, entry.project);

            noteKept (key, entry);
            continue;
        }

        const int strip = look.stripOf (key, entry.strip);

        // The press that gives it back is already out, and another would mute it again, so only
        // its answer is awaited. The kept record stays.
        if (entry.givingBack)
        {
            if (strip >= 0)
            {
                if (expectAnswer)
                    expectAnswer (strip, entry.name, entry.mutedBefore);

                stopGiveBacks.push_back (
                    {key, entry.name, entry.project, strip, entry.projectFileTime, entry.savedMuted});
            }
            else if (!entry.mutedBefore)
            {
                noteLeftMuted (key, entry.name, entry.strip, entry.project);
            }

            noteKept (key, entry);
            continue;
        }

        // The DAW left its mute press unanswered and may take it late: no press can give it back
        // safely, so the next run checks it.
        if (entry.repressPending)
        {
            noteLeftMuted (key, entry.name, entry.strip, entry.project);
            noteKept (key, entry);
            continue;
        }

        const bool found = strip >= 0 && (entry.strip < 0 || strip == entry.strip);

        // Compare's unmute of a track held muted is still in flight: another press would toggle
        // it back, so the stop waits for its lamp with the give-backs, and unanswered it is kept.
        if (entry.awaitingAnswer && entry.pressedTo == entry.mutedBefore && entry.ours())
        {
            if (found)
            {
                if (expectAnswer)
                    expectAnswer (strip, entry.name, entry.mutedBefore);

                stopGiveBacks.push_back (
                    {key, entry.name, entry.project, strip, entry.projectFileTime, entry.savedMuted});
                forgetKept (key, entry);
                continue;
            }

            leftNamedNames.addIfNotAlreadyThere (entry.name);
            noteLeftMuted (key, entry.name, entry.strip, entry.project);
            noteKept (key, entry);
            continue;
        }

        if (!entry.awaitingAnswer || entry.pressedTo == entry.mutedBefore)
        {
            if (entry.muted == entry.mutedBefore)
                continue;

            if (found)
            {
                // A lamp that no longer shows our state means the strip is already back, and a
                // press would mute it.
                if (look.lit (strip) == entry.muted)
                {
                    press (strip, entry, entry.mutedBefore, now, look.isArmed (strip));
                    stopGiveBacks.push_back (
                        {key, entry.name, entry.project, strip, entry.projectFileTime, entry.savedMuted});
                    forgetKept (key, entry);
                }

                continue;
            }

            leftNamedNames.addIfNotAlreadyThere (entry.name);

            if (!entry.mutedBefore)
                noteLeftMuted (key, entry.name, entry.strip, entry.project);

            noteKept (key, entry);
            continue;
        }

        // A press that mutes is still in flight.
        if (quiet && strip >= 0)
        {
            // The mute will land and this second press toggles it off again. That holds only if
            // the lamps are up to date, hence the quiet host.
            press (strip, entry, entry.mutedBefore, now, look.isArmed (strip));
            stopGiveBacks.push_back ({key, entry.name, entry.project, strip, entry.projectFileTime, entry.savedMuted});
            forgetKept (key, entry);
            continue;
        }

        if (!entry.mutedBefore)
            noteLeftMuted (key, entry.name, entry.strip, entry.project);

        noteKept (key, entry);
    }

    entries.clear();
    unplacedNames.clear();
}

// For give-backs of the last stop that are named here: the mute counts as left and as held again.
// A givenBack record is replaced, since it would claim an undo that didn't happen; an existing
// held one stays.
void MuteLedger::giveBackNamed (const juce::StringArray& names)
{
    for (auto& item : stopGiveBacks)
    {
        if (!names.contains (item.name))
            continue;

        if (leftMuted.count (item.key) == 0)
            noteLeftMuted (item.key, item.name, item.strip, item.project);

        // The next run must still know this mute: keep it for the held file again.
        if (kept.count (item.key) == 0 || kept[item.key].givenBack)
            kept[item.key] = KeptMute{item.key, item.name, item.project, false, item.fileTime, item.saved};
    }
}

// Lets go of all entries without pressing anything. Notices are made only if the DAW is still
// running; the kept records are made either way, as a saved project can bring the mute back.
void MuteLedger::releaseAll (bool stillRunning, bool processGone)
{
    for (auto& [key, entry] : entries)
    {
        if (stillRunning && !entry.letGo && entry.known && entry.muted != entry.mutedBefore)
        {
            leftNamedNames.addIfNotAlreadyThere (entry.name);

            if (!entry.mutedBefore)
                noteLeftMuted (key, entry.name, entry.strip, entry.project);
        }

        noteKept (key, entry);
    }

    entries.clear();

    // With the DAW's process gone there is no open session left to unmute, so this run's left
    // mutes go, while kept survives for the next open.
    if (processGone)
        dropPending();

    for (auto& [key, record] : kept)
        record.givenBackThisRun = record.watching = false;
}

void MuteLedger::dropPending()
{
    for (auto& [key, record] : leftMuted)
        leftNamedNames.removeString (record.name);

    leftMuted.clear();
}

// Gives the ledger its one second press back even when nothing was tripped. Trips by an arm change
// or a guard are not lifted here.
bool MuteLedger::clearRecoverableTrip()
{
    repressUsed = false;

    if (!tripped || !tripRecoverable)
        return false;

    tripped = tripRecoverable = tripStripUnmute = tripKeyUnmute = false;
    tripStrip.clear();
    tripKey.clear();
    return true;
}

// The first trip wins: a later one would overwrite its reason and whether it can be lifted.
void MuteLedger::tripByGuard (const juce::String& name)
{
    if (!tripped)
        trip (TripReason::guard, name);
}

// Clears only what the window shows. The trip itself and the records in leftMuted, kept and checks
// go on working.
void MuteLedger::clearNotices()
{
    checkNames.clear();
    checkBeforeNames.clear();
    leftNamedNames.clear();
    tripStrip.clear();
    tripStripUnmute = false;
    tripTrack.clear();
    tripArmChanged = false;
}

// Replaces what was kept. A row without a key is dropped, and of two with the same key the later
// one wins.
void MuteLedger::loadKept (const std::vector<KeptMute>& records)
{
    kept.clear();

    for (auto& record : records)
        if (record.key.isNotEmpty())
            kept[record.key] = record;
}

// Entries go before a kept record of the same key. Mutes still held are written as well, so a run
// that ends abruptly leaves them known to the next start.
std::vector<KeptMute> MuteLedger::keptToSave() const
{
    std::vector<KeptMute> rows;

    for (auto& [key, record] : kept)
        if (entries.count (key) == 0)
            rows.push_back (record);

    for (auto& [key, entry] : entries)
        if (entry.ours())
            rows.push_back (KeptMute{key, entry.name, entry.project, false, entry.projectFileTime, entry.savedMuted});

    return rows;
}

std::vector<LeftMutedItem> MuteLedger::leftMutedList() const
{
    std::vector<LeftMutedItem> items;

    for (auto& [key, record] : leftMuted)
        items.push_back ({key, record.name, record.project, record.strip});

    return items;
}

// Records and entries already here win over the incoming items, so a list taken with leftMutedList
// can be added again without resetting a watch.
void MuteLedger::addLeftMuted (const std::vector<LeftMutedItem>& items)
{
    for (auto& item : items)
        if (leftMuted.count (item.key) == 0 && entries.count (item.key) == 0)
            noteLeftMuted (item.key, item.name, item.strip, item.project);
}

} // namespace quorlin::tolven

// Which saved project the DAW's tracks come from, for the DAWs that never name it: Cubase's
// armed track's inserts compared with the candidate projects, Logic Pro's strip names matched
// with them. Each compare runs as one job on a thread of its own; its result comes back to the
// message thread and is taken only when nothing changed meanwhile.

#include "app/base/platform/CrashSignals.h"
#include "follow/TolvenFollow.h"

#include "readers/matching/LogicProjectMatching.h"
#include "session/TolvenSession.h"

namespace quorlin::tolven
{
namespace
{
    // Each compare starts as a key built from what the DAW reports and the candidate files; an
    // unchanged key means no work, and a changed one sends copies to a background thread, one job
    // at a time per DAW kind. Back on the message thread the key and the project in use are tested
    // again, then the result becomes facts for chooseProjectFile, whose choice switches, keeps or
    // lets go of the project. Switching and letting go can run plug-in code with a message loop of
    // its own, so counters noted before such a call decide afterwards whether the rest still
    // applies.
    constexpr int logicRetryMs = 1500;

    juce::String cubaseVerdictText (const CubaseCandidate& candidate)
    {
        // The unreadable case leaves the switch instead of returning, so a value outside the
        // listed ones also ends at the last return and the function never runs off its end.
        switch (candidate.verdict)
        {
        case CubaseVerdict::same:
            return "same plug-ins";
        case CubaseVerdict::differs:
            return "other plug-ins (" + candidate.note + ")";
        case CubaseVerdict::noTrack:
            return "no such track";
        case CubaseVerdict::unreadable:
            break;
        }

        return "not read (" + candidate.note + ")";
    }

    /** "P<rule>", what the choice does with the file, what it offers, why. */
    juce::String choiceText (const ProjectChoice& choice, bool playsFullPath, bool strict)
    {
        // Rule 20 with nothing taken, A.cpr and B.cpr offered, reason "r" and strict on gives
        // "P20, dry, offers A.cpr, B.cpr (r), strict". An afterRule of 0 stands for no earlier
        // rule and is left out.
        auto text = "P" + juce::String (choice.rule);

        if (choice.afterRule != 0)
            text << " (after P" << choice.afterRule << ")";

        if (choice.verdict == ProjectChoice::take)
            text << ", plays " << (playsFullPath ? choice.file.getFullPathName() : choice.file.getFileName());
        else if (choice.verdict == ProjectChoice::keep)
            text << ", keeps " << choice.file.getFileName();
        else
            text << ", dry";

        if (!choice.offered.isEmpty())
        {
            juce::StringArray names;
            for (const auto& file : choice.offered)
                names.add (file.getFileName());

            text << ", offers " << names.joinIntoString (", ");
        }

        text << " (" << choice.reason << ")";

        if (strict)
            text << ", strict";

        return text;
    }

    // Only a choice that takes nothing can ask for frequent looks, and only under these two rules.
    // The numbers must stay in step with the ones chooseProjectFile puts in rule.
    bool looksOften (const ProjectChoice& choice)
    {
        return choice.verdict == ProjectChoice::takeNone && (choice.rule == 18 || choice.rule == 20);
    }

    // Anything that plays a file, or offers none, becomes an empty choice, so lastChoice holds an
    // offer only while no project was taken.
    ProjectChoice shownChoice (const ProjectChoice& choice)
    {
        return choice.verdict == ProjectChoice::takeNone && !choice.offered.isEmpty() ? choice : ProjectChoice();
    }
} // namespace

/** One Cubase compare, as the job carries it out and hands it back. */
struct TolvenFollow::CubaseResult
{
    // Everything down to trackIndex is filled on the message thread before the launch, and compare
    // is written by the job alone. key and inUse are what takeCubaseResult tests to see whether
    // the answer still applies.
    juce::String key, trackName, dawId, trackId;
    CubaseInsertList inserts;
    juce::File inUse, firstRecent;
    bool fromSelected = false;
    int trackIndex = -1;
    CubaseChainCompare compare;
};

/** One Logic Pro match, as the job carries it out and hands it back. */
struct TolvenFollow::LogicResult
{
    juce::String key, dawId;
    juce::StringArray strips;
    juce::File inUse, watchFile;
    juce::Array<juce::File> folders;
    // pickedByHand makes the job look up the packages' alternatives too. listsUnits is the state
    // at the start; takeLogicResult asks again and needs both to be true.
    bool listsUnits = false, pickedByHand = false;
    LogicTrackMatch match;
};

// Without a link the kind is None. compareCubaseChain and matchLogicTracks use controllerLink
// unchecked after testing this kind, so that answer must stay.
ProjectKind TolvenFollow::projectKindOfLink() const
{
    return controllerLink != nullptr ? projectKindOfDaw (dawIdOfLink()) : ProjectKind::None;
}

// A callback in the options overrides the link, and works without one.
bool TolvenFollow::logicListsOwnUnits() const
{
    if (theOptions.logicListsUnits)
        return theOptions.logicListsUnits();

    return controllerLink != nullptr && controllerLink->logicListsOwnUnits();
}

//==============================================================================
int TolvenFollow::cubaseTargetTrack (const FollowPlan& current) const
{
    std::vector<ReportedTrackFlags> flags;

    // tracks and reportedTracks are read side by side, up to the end of the shorter one. Each step
    // adds exactly one entry, so the index that pickTrackToCompare returns also fits
    // reportedTracks.
    for (size_t i = 0; i < current.tracks.size() && i < current.reportedTracks.size(); ++i)
    {
        auto ref = refOf (current.tracks[i]);

        // A renamed track is asked about under the reference it had before. Only the first
        // matching rename is followed, not a chain of them.
        for (const auto& rename : renames)
            if (isSameTrack (rename.to, ref))
            {
                ref = rename.from;
                break;
            }

        const auto& reported = current.reportedTracks[i];
        ReportedTrackFlags entry;
        entry.armed = reported.armed;
        entry.isMidi = reported.midiTrack;
        entry.hasInserts = reported.insertsTold;
        // An empty project file rules playing out before the session is asked for the chain's
        // status.
        entry.playing = ref.projectFile != juce::File() && session.chainStatusOf (ref).state == 4;
        flags.push_back (entry);
    }

    return pickTrackToCompare (flags);
}

void TolvenFollow::compareCubaseChain (const FollowPlan& current)
{
    // With the key cleared, the next update that has a target compares afresh even if nothing else
    // changed. A job still running is not stopped: its key no longer equals the empty one, so
    // takeCubaseResult drops its result.
    const auto noCompare = [this]
    {
        cubaseCompareKey = {};
        cubaseNoMatch = false;
        notSureKey = {};
    };

    if (projectKindOfLink() != ProjectKind::Cubase)
        return noCompare();

    const auto target = cubaseTargetTrack (current);

    // A track whose inserts were not told counts as no target, since an untold list would
    // otherwise look like an empty chain.
    if (target < 0 || !current.reportedTracks[(size_t)target].insertsTold)
    {
        if (projectWatch != nullptr)
            projectWatch->setLookingOften (false);

        return noCompare();
    }

    const auto& track = current.reportedTracks[(size_t)target];
    CubaseResult job;
    job.trackName = track.name;
    for (const auto& insert : track.inserts)
        job.inserts.push_back ({insert.name, insert.text, cubaseInsertOn (insert), true});

    job.fromSelected = track.insertsFromSelected;
    job.trackId = track.id;
    job.trackIndex = track.index;
    job.dawId = dawIdOfLink();
    job.inUse = controllerLink->projectFile();

    // The key holds all that should start a new compare: track name, inserts in order with their
    // switches, where the inserts came from, and below that the files. For a track Bass with one
    // switched-on insert it begins "Bass|Comp/Maker/1|bank", so switching the insert off turns the
    // 1 into 0 and compares again.
    auto key = track.name;
    for (const auto& insert : job.inserts)
        key << "|" << insert.name << "/" << insert.maker << "/" << (insert.on ? "1" : "0");
    key << (job.fromSelected ? "|selected" : "|bank");

    std::vector<juce::File> candidates;
    // Empty files and duplicates are skipped; a file found twice keeps its first place, which
    // matters for the stable sort below.
    const auto add = [&candidates] (const juce::File& file)
    {
        if (file != juce::File() && std::find (candidates.begin(), candidates.end(), file) == candidates.end())
            candidates.push_back (file);
    };

    add (job.inUse);

    const auto recent = readRecentList (recentProjectFiles (job.dawId), ProjectKind::Cubase, {});
    // The head of the list is taken before missing files are dropped, so it may name a file that
    // is gone. It travels with the job and reaches cubaseFirstRecent only when the result is
    // accepted.
    job.firstRecent = recent.isEmpty() ? juce::File() : recent.getFirst();

    for (const auto& file : recent)
        add (file);

    if (projectWatch != nullptr)
        add (projectWatch->lastResult().file);

    // This may leave no candidate at all. The compare then still runs with an empty list, and the
    // log says "none found".
    candidates.erase (std::remove_if (candidates.begin(), candidates.end(),
                                      [] (const juce::File& file) { return !file.existsAsFile(); }),
                      candidates.end());

    // Each time is read once and kept. A save in the middle of the sort would otherwise give the
    // comparison changing answers, and the key could hold another time than the order was made
    // from.
    std::vector<std::pair<juce::File, juce::Time>> stamped;
    for (const auto& file : candidates)
        stamped.emplace_back (file, file.getLastModificationTime());

    // Newest first; equal times keep the order of adding: in use, recent, watched. With the
    // project in use saved at 10:00 and recent A and B both at 12:00, the result is A, B, then the
    // one in use.
    std::stable_sort (stamped.begin(), stamped.end(), [] (const auto& a, const auto& b) { return a.second > b.second; });
    candidates.clear();

    for (const auto& [file, modified] : stamped)
    {
        candidates.push_back (file);
        // The file's time is part of the key, so saving a candidate is enough to start a new
        // compare.
        key << "|" << ProjectReadCache::keyOf (file, modified);
    }

    // These inputs were compared already, or their compare is out or waiting.
    if (key == cubaseCompareKey)
        return;

    if (cubaseCompareRunning)
    {
        // The compare still out answers for other inserts, or for an ended context: the track
        // waits for the one that runs after it, from now when nothing was due before.
        if (cubaseCompareKey.isEmpty() || cubaseCompareKey == lastCubaseKey)
            cubaseCompareStartedTick = nowMs();

        // The key is kept for the compare still to come, so further updates with the same inputs
        // stop at the test above. No job is stored: takeCubaseResult triggers an update, which
        // builds one from the plan of that moment.
        cubaseCompareKey = key;
        cubaseCompareAgain = true;
        return;
    }

    cubaseCompareKey = key;
    cubaseCompareStartedTick = nowMs();
    cubaseCompareRunning = true;
    // takeCubaseResult reads this count before and after the choice to notice a compare begun
    // inside a plug-in's message loop.
    ++cubaseComparesStarted;
    job.key = key;

    // The cache is made once and shared by later jobs, so the options' reader is looked at only
    // for the first compare.
    if (cubaseReads == nullptr)
        cubaseReads = std::make_shared<ProjectReadCache> (
            theOptions.cubaseReader ? theOptions.cubaseReader : ProjectReadCache::Reader (readCubaseProject),
            [] (const juce::File& file) { return file.getLastModificationTime(); });

    // The job touches no member: it owns copies, and the cache by its shared pointer.
    juce::Thread::launch (
        [self = this, token = alive.watch(), job = std::move (job), candidates = std::move (candidates),
         busy = theOptions.busyCheck, reads = cubaseReads]() mutable
        {
            quorlin::platform::keepCrashStackOnThisThread();
            // Waits in steps of 5 ms while busyCheck says so. The token ends the wait once the
            // owner is gone; the compare then still runs on its copies and its result is dropped
            // below.
            while (busy && token.isAlive() && busy())
                juce::Thread::sleep (5);

            job.compare = compareCubaseCandidates (job.trackName, job.inserts, candidates,
                                                   [reads] (const juce::File& file) { return reads->read (file); });

            juce::MessageManager::callAsync (
                [self, token, job = std::move (job)]
                {
                    // The token is tested here, on the message thread and right before self is
                    // used, because the owner may have gone while the job ran or the call was
                    // queued.
                    if (token.isAlive())
                        self->takeCubaseResult (job);
                });
        });
}

void TolvenFollow::takeCubaseResult (const CubaseResult& result)
{
    // Cleared before any of the early returns; left set, it would make every later compare wait
    // for a job that has ended.
    cubaseCompareRunning = false;

    // Newer inputs arrived while this job ran. The key must be emptied before the update, or
    // compareCubaseChain would find its own waiting key and start nothing.
    if (cubaseCompareAgain)
    {
        cubaseCompareAgain = false;
        cubaseCompareKey = {};
        triggerAsyncUpdate();
        return;
    }

    // The key may have been cleared by a lost target, or the project switched by another path.
    // Either way the answer concerns a state that is over.
    if (result.key != cubaseCompareKey || controllerLink == nullptr || controllerLink->projectFile() != result.inUse)
    {
        cubaseCompareKey = {};
        triggerAsyncUpdate();
        return;
    }

    lastCubaseKey = result.key;
    cubaseFirstRecent = result.firstRecent;

    // Both counts are noted before the choice, as takeCubaseChoice may return after a plug-in's
    // loop has changed the members used below.
    const auto links = linksTaken;
    const auto started = cubaseComparesStarted;
    const auto choice =
        takeCubaseChoice (result.compare, result.trackName, result.inserts, result.inUse, result.dawId, result.fromSelected);

    // The pick ran plug-in code, whose own loop picked another DAW: this result is Cubase's no more.
    if (linksTaken != links)
        return;

    // That loop started a newer compare: the dry marks are its result's to set. The key alone can't
    // tell, as a pick that changes the project in use clears it.
    if (cubaseComparesStarted != started)
        return;

    // The link may have gone with the choice taken.
    const auto linkFile = controllerLink != nullptr ? controllerLink->projectFile() : juce::File();
    // Judged by the file the link has now, not by the choice alone: a choice of B counts as
    // playing only if the link really went to B.
    const bool plays = (choice.verdict == ProjectChoice::take || choice.verdict == ProjectChoice::keep) &&
                       choice.file == linkFile;
    // Not sure means the link still has the project the compare began with, yet the choice doesn't
    // play it. If the link moved from A to B, or has no project, this is false.
    const bool notSure = linkFile != juce::File() && linkFile == result.inUse && !plays;
    // Read before the fields below are overwritten. It keeps the log to one line while the same
    // track stays unsure about the same project.
    const bool saidBefore = notSureTrackId == result.trackId && notSureProject == linkFile;

    session.parameterFollower().setCubaseStripDry (result.trackId, result.trackIndex, !plays);

    notSureKey = notSure ? result.key : juce::String();
    notSureTrackId = notSure ? result.trackId : juce::String();
    notSureProject = notSure ? linkFile : juce::File();
    notSureWithInserts = notSure && !result.inserts.empty() && choice.offered.isEmpty();
    notSureOffersNothing = notSure && choice.offered.isEmpty();

    if (notSure && !saidBefore)
        juce::Logger::writeToLog ("HALVERIN: Cubase's " + result.trackName + " plays dry: not sure " +
                                  linkFile.getFileName() + " is the project open (P" + juce::String (choice.rule) +
                                  ") until a save, a match or a choice");

    triggerAsyncUpdate();
}

ProjectChoice TolvenFollow::takeCubaseChoice (const CubaseChainCompare& compare, const juce::String& trackName,
                                              const CubaseInsertList& inserts, const juce::File& inUse,
                                              const juce::String& dawId, bool fromSelected)
{
    cubaseNoMatch = compare.readButNoneSame();

    juce::StringArray entries;
    for (const auto& candidate : compare.candidates)
        entries.add (candidate.file.getFileName() + ": " + cubaseVerdictText (candidate));

    juce::Logger::writeToLog ("HALVERIN: Cubase's " + trackName + " against " +
                              juce::String ((int)compare.candidates.size()) + " project(s): " +
                              (entries.isEmpty() ? juce::String ("none found") : entries.joinIntoString ("; ")));

    if (changeHook)
        changeHook();

    const auto usable = [] (const CubaseCandidate& c) { return c.verdict == CubaseVerdict::same || c.sameButSwitches; };

    // Only inserts of the selected track can confirm the project in use. This comes before the
    // facts are gathered, because confirmedProject is one of their inputs.
    if (fromSelected)
        if (const auto* own = candidateWithFile (compare.candidates, inUse); own != nullptr && usable (*own))
            confirmedProject = inUse;

    CurrentProject current;
    current.inUse = projectInUse();
    current.inUse.file = inUse;
    current.pick = pickOfDaw();
    const bool strict = session.strictProjectPickFor (dawId);
    const auto now = juce::Time::getCurrentTime();

    auto facts = cubaseProjectFacts (compare, inserts, current, fromSelected, confirmedProject, contextStartedAt, now,
                                     cubaseFirstRecent, strict);
    // The test for an empty file keeps "nothing kept" from matching "no project in use".
    facts.inUseKeptByPerson = keptByPerson != juce::File() && keptByPerson == inUse;
    const auto choice = chooseProjectFile (facts);

    juce::Logger::writeToLog ("HALVERIN: Cubase's " + trackName + ": " + choiceText (choice, false, strict));

    lastChoice = shownChoice (choice);
    // Cubase's choice comes from inserts, so no count of named strips goes with it;
    // takeLogicResult stores a real one here.
    namedStripCount = -1;
    // The count after this step marks this choice. If it differs after a call below, a newer
    // choice was taken inside that call and its offer must stay.
    const auto taken = ++cubaseChoicesTaken;

    if (projectWatch != nullptr)
        projectWatch->setLookingOften (looksOften (choice));

    const bool playsFile = choice.verdict != ProjectChoice::takeNone && choice.file != juce::File();

    if (playsFile && choice.file != inUse)
    {
        for (const auto& candidate : compare.candidates)
            if (candidate.file == choice.file && fromSelected && usable (candidate))
                confirmedProject = choice.file;

        // Held aside so it can be put back whatever useProject leaves in lastChoice. As a file is
        // being played, this is the empty choice.
        const auto kept = lastChoice;
        const auto links = linksTaken;
        useProject (choice.file, false, ProjectPick::chain);

        // A newer compare's choice taken in a plug-in's own loop meanwhile is what the window offers.
        if (linksTaken == links && cubaseChoicesTaken == taken)
            lastChoice = kept;
        return choice;
    }

    if (choice.holdsByHand && link != nullptr)
    {
        pickTimes[dawId] = now;
        juce::Logger::writeToLog ("HALVERIN: Cubase project pick: " + inUse.getFullPathName() +
                                  " (by hand before, holds now, how=" + projectPickName (pickOfDaw()) + ", context " +
                                  juce::String (contextCount) + ")");
    }

    if (choice.verdict == ProjectChoice::takeNone && choice.letGo)
    {
        const auto kept = lastChoice;
        const auto links = linksTaken;
        letOwnPickGo ("P" + juce::String (choice.rule));

        // An offer of Cubase's projects says nothing under a DAW picked meanwhile, nor over a newer
        // compare's choice.
        if (linksTaken == links && cubaseChoicesTaken == taken)
            lastChoice = kept;
    }

    return choice;
}

//==============================================================================
void TolvenFollow::matchLogicTracks()
{
    if (projectKindOfLink() != ProjectKind::LogicPackage)
    {
        logicMatchKey = {};
        logicTracksConfirmed = false;
        sharedTrackProjects.clear();
        return;
    }

    LogicResult job;
    job.strips = controllerLink->trackNames();
    job.inUse = controllerLink->projectFile();
    job.listsUnits = logicListsOwnUnits();
    job.dawId = dawIdOfLink();

    // Strips Drums and Bass with unconfirmed names give "Drums|Bass#", the project's path, then
    // "#unconfirmed". A change in the DAW's listing of its own units therefore matches again even
    // with the same names.
    auto key = job.strips.joinIntoString ("|") + "#" + job.inUse.getFullPathName() +
               (job.listsUnits ? "#confirmed" : "#unconfirmed");

    if (projectWatch != nullptr && projectWatch->lastResult().file != juce::File())
    {
        job.watchFile = projectWatch->lastResult().file;
        key << "#" << ProjectReadCache::keyOf (job.watchFile, projectWatch->lastResult().modified);
    }

    // This also holds for an empty list. With no name to match, earlier confirmation and shared
    // projects are dropped and no job starts.
    if (std::none_of (job.strips.begin(), job.strips.end(), [] (const juce::String& s) { return s.trim().isNotEmpty(); }))
    {
        logicTracksConfirmed = false;
        sharedTrackProjects.clear();
        return;
    }

    if (key == logicMatchKey)
        return;

    // Unlike in the Cubase compare, the key stays that of the running job; the flag alone makes
    // takeLogicResult discard the answer and start over.
    if (logicMatchRunning)
    {
        logicMatchAgain = true;
        return;
    }

    logicMatchKey = key;
    logicMatchRunning = true;
    ++logicMatchesStarted;
    job.key = key;
    job.folders = projectFolders (job.dawId);
    job.pickedByHand = projectInUse().certainty == 1 && session.pickedProjectFor (job.dawId) != juce::Time();

    // A Logic project is a folder, whose own time need not change when a file inside is rewritten,
    // so the cache asks projectModificationTime instead of the plain file time.
    if (logicReads == nullptr)
        logicReads = std::make_shared<ProjectReadCache> (
            theOptions.logicReader ? theOptions.logicReader : ProjectReadCache::Reader (readLogicProject),
            [] (const juce::File& file) { return projectModificationTime (file); });

    juce::Thread::launch (
        [self = this, token = alive.watch(), job = std::move (job), reads = logicReads]() mutable
        {
            quorlin::platform::keepCrashStackOnThisThread();
            std::vector<juce::File> candidates;
            const auto add = [&candidates] (const juce::File& file)
            {
                if (file != juce::File() && std::find (candidates.begin(), candidates.end(), file) == candidates.end())
                    candidates.push_back (file);
            };

            // The project in use comes first and the watched one last, without duplicates. Listing
            // the folders here keeps that disk work off the message thread.
            add (job.inUse);

            for (const auto& found : listProjectFiles (job.folders, ProjectKind::LogicPackage, 12))
                add (found.file);

            add (job.watchFile);

            job.match = matchLogicProjects (job.strips, candidates,
                                            [reads] (const juce::File& file) { return reads->read (file); });

            // A look-alike opened since a pick by hand shows in its package's alternatives.
            if (job.pickedByHand)
                for (auto& candidate : job.match.candidates)
                {
                    const auto newest = newestAlternativeTime (candidate.file);
                    candidate.alternativesTime = newest.time;
                    candidate.alternativesKnown = newest.known;
                }

            juce::MessageManager::callAsync (
                [self, token, job = std::move (job)]
                {
                    if (token.isAlive())
                        self->takeLogicResult (job);
                });
        });
}

void TolvenFollow::takeLogicResult (const LogicResult& result)
{
    logicMatchRunning = false;
    // Reads and clears the flag in one step, so no return below can leave it set for the next
    // result.
    const bool again = std::exchange (logicMatchAgain, false);

    if (again || result.key != logicMatchKey || controllerLink == nullptr ||
        controllerLink->projectFile() != result.inUse)
    {
        logicMatchKey = {};
        triggerAsyncUpdate();
        return;
    }

    const auto& match = result.match;
    const bool listsUnits = result.listsUnits && logicListsOwnUnits();

    // Names count as confirmation only if the DAW listed its own units both at the start and now.
    // This must precede logicProjectFacts, which is told whether the project in use is the
    // confirmed one.
    if (listsUnits && match.fitsByNames (result.inUse))
    {
        confirmedProject = result.inUse;
        logicTracksConfirmed = true;
    }

    CurrentProject current;
    current.inUse = projectInUse();
    current.inUse.file = result.inUse;
    current.pick = pickOfDaw();
    const bool strict = session.strictProjectPickFor (result.dawId);
    const auto now = juce::Time::getCurrentTime();
    // Only a pick by hand has a time here; the default time means none, and the log's suffix below
    // relies on that.
    const auto pickedAt = current.pick == ProjectPick::hand ? session.pickedProjectFor (result.dawId) : juce::Time();

    auto facts = logicProjectFacts (match, current, result.inUse != juce::File() && result.inUse == confirmedProject,
                                    contextStartedAt, now, strict, pickedAt);
    facts.stripsFromThisDaw = listsUnits;
    const auto choice = chooseProjectFile (facts);

    juce::StringArray entries;
    for (const auto& candidate : match.candidates)
        entries.add (candidate.file.getFileName() + ": " +
                     (candidate.fits ? juce::String ("these tracks")
                                     : candidate.note.isNotEmpty() ? candidate.note
                                                                   : juce::String ("couldn't be read")));

    juce::String pickSuffix;
    if (facts.pickedAt != juce::Time())
        pickSuffix << ", picked by hand " << facts.pickedAt.toISO8601 (true)
                   << (facts.savedSincePick ? ", saved since" : ", not saved since")
                   << (facts.lookAlikes == 1   ? ", no look-alike opened since"
                       : facts.lookAlikes == 2 ? ", a look-alike opened since"
                                               : ", look-alikes unknown");

    juce::Logger::writeToLog ("HALVERIN: Logic Pro's strips against " + juce::String ((int)match.candidates.size()) +
                              " project(s): " +
                              (entries.isEmpty() ? juce::String ("none found") : entries.joinIntoString ("; ")) +
                              "; " + choiceText (choice, true, strict) + pickSuffix);

    if (projectWatch != nullptr)
        projectWatch->setLookingOften (!planTracks.empty() && looksOften (choice));

    sharedTrackProjects.clear();
    // A project is shared if at least one named strip is found in it. With 5 named strips, a file
    // missing 3 is listed and one missing all 5 is not; unread files are left out.
    if (listsUnits && match.namedCount > 0)
        for (const auto& candidate : match.candidates)
            if (candidate.read && candidate.missing < match.namedCount)
                sharedTrackProjects.addIfNotAlreadyThere (candidate.file);

    lastChoice = shownChoice (choice);
    namedStripCount = match.namedCount;
    const auto taken = ++logicChoicesTaken;

    // A switch to another project ends here. The retry and the unconfirmed project below concern
    // the one still in use.
    if (choice.verdict != ProjectChoice::takeNone && choice.file != juce::File() && choice.file != result.inUse)
    {
        const auto kept = lastChoice;
        const auto links = linksTaken;
        useProject (choice.file, false, ProjectPick::tracks);

        // A newer match's choice taken in a plug-in's own loop meanwhile is what the window offers.
        if (linksTaken == links && logicChoicesTaken == taken)
            lastChoice = kept;
        return;
    }

    if (choice.holdsByHand)
    {
        juce::Logger::writeToLog ("HALVERIN: Logic Pro project pick: " + result.inUse.getFullPathName() +
                                  " (by hand before, holds now, how=" + projectPickName (pickOfDaw()) + ", context " +
                                  juce::String (contextCount) + ")");
        pickTimes[result.dawId] = now;
    }

    if (choice.verdict == ProjectChoice::takeNone && choice.letGo)
    {
        const auto kept = lastChoice;
        const auto links = linksTaken;
        // Letting go may start a match without its result being taken yet, which logicChoicesTaken
        // would not show; hence this third count.
        const auto started = logicMatchesStarted;
        letOwnPickGo ("P" + juce::String (choice.rule));

        // Plug-in code run by letting go picked another DAW in its own loop, or took a newer
        // match's choice there: the rest is theirs.
        if (linksTaken != links || logicChoicesTaken != taken)
            return;

        lastChoice = kept;

        // Letting go started a newer match, which may already have taken a project in that loop:
        // what plays dry and whether to look again are its result's to say.
        if (logicMatchesStarted != started)
        {
            triggerAsyncUpdate();
            return;
        }
    }

    // A project Logic Pro is still writing is matched again a moment later.
    if (const auto* own = candidateWithFile (match.candidates, result.inUse);
        own != nullptr && !own->read && own->modified > now - juce::RelativeTime::seconds (10.0))
        after (logicRetryMs,
               [this]
               {
                   // Without clearing the key the retry would stop at the unchanged key. An unread
                   // project modified 4 s ago is tried again after 1500 ms; once its last change
                   // is over 10 s old, no further retry is set.
                   logicMatchKey = {};
                   triggerAsyncUpdate();
               });

    // The link is asked again rather than result.inUse used, because letting go may have changed
    // or removed its project.
    unconfirmedProject = choice.verdict == ProjectChoice::takeNone && controllerLink != nullptr
                             ? controllerLink->projectFile()
                             : juce::File();
    triggerAsyncUpdate();
}

} // namespace quorlin::tolven

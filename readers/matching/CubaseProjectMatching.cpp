/*
 * Compares the inserts reported for a Cubase track with those in candidate project files, and
 * turns the outcome into facts for choosing a project. compareCubaseCandidates reads each file,
 * collects the chains of the same-named audio tracks and records a verdict with flags;
 * cubaseProjectFacts then grades the project in use, gathers the matching and later-saved files,
 * and chooseProjectFile decides on them. The functions keep no state: what carries over from an
 * earlier compare, such as the compared key or the file seen matching, comes in as an argument.
 */
#include "readers/matching/CubaseProjectMatching.h"

#include "effects/NameFolding.h"
#include "follow/ProjectWatch.h"
#include "readers/CubaseProjectReader.h"
#include "readers/ProjectWords.h"

#include <algorithm>

namespace quorlin::tolven
{

namespace
{
    // A juce::Time built without a value holds 0 milliseconds and stands for "no time". The tests
    // below ask this first, because a plain comparison would take 0 for a very early save.
    bool isSet (juce::Time t)
    {
        return t.toMilliseconds() != 0;
    }

    juce::StringArray namesOf (const CubaseInsertList& list)
    {
        juce::StringArray names;

        for (const auto& insert : list)
            names.add (insert.name);

        return names;
    }

    juce::String onWord (bool on)
    {
        return on ? "on" : "off";
    }

} // namespace

ReadResult readCubaseProject (const juce::File& file)
{
    // The comparison needs the inserts' names and switches only; the read is kept in a cache,
    // so every plug-in's state of every candidate would stay in memory with it.
    ReadOptions options;
    options.mode = ReadOptions::listTracks;
    return CubaseProjectReader::readFile (file, options);
}

juce::String pluginNameKey (const juce::String& name)
{
    // Both sides of a comparison must go through this key: "Comp " and "comp" then meet as "comp".
    // The notes show the names as they were given.
    return foldName (name).trim().toLowerCase();
}

juce::String insertListText (const CubaseInsertList& list)
{
    return list.empty() ? juce::String ("no plug-ins") : namesOf (list).joinIntoString (", ");
}

CubaseInsertList insertsOfTrack (const TrackChain& track)
{
    CubaseInsertList inserts;

    // A device with a negative slot has no place in the chain and is left out. An unknown switch
    // is stored as on with onKnown false, so compareInserts doesn't count it as a difference.
    for (const auto& device : track.devices)
        if (device.slot >= 0)
            inserts.push_back ({device.name, device.maker, device.isOn.value_or (true), device.isOn.has_value()});

    return inserts;
}

bool compareInserts (const CubaseInsertList& cubase, const CubaseInsertList& file, juce::String& why,
                     bool ignoreSwitches)
{
    why.clear();

    // The sizes must agree before the loop, which indexes both lists with the same i. Two empty
    // lists pass straight through and count as equal.
    if (cubase.size() != file.size())
    {
        why = "Cubase has " + insertListText (cubase) + "; the file has " + insertListText (file);
        return false;
    }

    for (size_t i = 0; i < cubase.size(); ++i)
    {
        const auto& ours = cubase[i];
        const auto& theirs = file[i];
        // The number is the position in the list counted from 1, so i = 0 reads "slot 1: ".
        const auto slot = "slot " + juce::String ((int)i + 1) + ": ";

        if (pluginNameKey (ours.name) != pluginNameKey (theirs.name))
        {
            why = slot + "Cubase has " + ours.name + ", the file " + theirs.name;
            return false;
        }

        // A maker that is empty on either side can't contradict the other, so the name alone
        // decides then.
        if (ours.maker.isNotEmpty() && theirs.maker.isNotEmpty() &&
            pluginNameKey (ours.maker) != pluginNameKey (theirs.maker))
        {
            why = slot + ours.name + " by " + ours.maker + " in Cubase, by " + theirs.maker + " in the file";
            return false;
        }

        if (!ignoreSwitches && ours.onKnown && theirs.onKnown && ours.on != theirs.on)
        {
            why = slot + ours.name + " is " + onWord (ours.on) + " in Cubase, " + onWord (theirs.on) + " in the file";
            return false;
        }
    }

    return true;
}

bool cubaseHasFileChainInOrder (const CubaseInsertList& cubase, const CubaseInsertList& file)
{
    // Lists of equal length are refused too, since Cubase must hold at least one plug-in more than
    // the file.
    if (file.empty() || file.size() >= cubase.size())
        return false;

    // p counts the file's plug-ins found so far, and moves on only when the next one turns up.
    // With Cubase's A, B, C and the file's A, C it goes to 1 at A, stays at B and reaches 2 at C,
    // so the order holds. With the file's C, A it ends at 1 and the answer is no. Makers and
    // switches aren't looked at.
    size_t p = 0;

    for (const auto& insert : cubase)
        if (p < file.size() && pluginNameKey (insert.name) == pluginNameKey (file[p].name))
            ++p;

    return p == file.size();
}

bool shareNoPlugin (const juce::StringArray& first, const juce::StringArray& second)
{
    // Two empty lists don't count as having nothing in common, but one empty list against a filled
    // one does, whichever side is empty.
    if (first.isEmpty())
        return !second.isEmpty();

    for (const auto& b : second)
        for (const auto& a : first)
            if (pluginNameKey (a) == pluginNameKey (b))
                return false;

    return true;
}

SameNamedChains sameNamedAudioChains (const ReadResult& project, const juce::String& trackName)
{
    SameNamedChains result;
    // Track names are only folded here, without the trimming and lower-casing that pluginNameKey
    // adds for plug-ins.
    const auto wanted = foldName (trackName);

    for (const auto& track : project.project.tracks)
    {
        if (!isAudioTrackKind (track) || foldName (track.name) != wanted)
            continue;

        // A track without inserts adds an empty chain and still counts as found, which keeps it
        // apart from a project that lacks the track.
        result.found = true;
        result.chains.push_back (insertsOfTrack (track));
    }

    return result;
}

CubaseChainCompare compareCubaseCandidates (const juce::String& trackName, const CubaseInsertList& inserts,
                                            const std::vector<juce::File>& candidates, const CandidateReader& reader)
{
    // Calling an empty std::function would throw, so the default reader has to be put in before
    // the loop.
    const auto read = reader ? reader : CandidateReader (readCubaseProject);
    const auto cubaseNames = namesOf (inserts);
    CubaseChainCompare compare;

    for (const auto& file : candidates)
    {
        CubaseCandidate candidate;
        candidate.file = file;
        candidate.modified = file.getLastModificationTime();

        const auto project = read (file);

        // The verdict is still unreadable from the candidate's initial value. Here and in the
        // branches below the candidate is stored all the same, so that the results line up with
        // the given files.
        if (!project.ok)
        {
            candidate.note = project.error.isNotEmpty() ? project.error : juce::String ("couldn't be read");
            compare.candidates.push_back (std::move (candidate));
            continue;
        }

        const auto chains = sameNamedAudioChains (project, trackName);

        if (!chains.found)
        {
            candidate.verdict = CubaseVerdict::noTrack;
            candidate.note = "no audio track named " + trackName;
            compare.candidates.push_back (std::move (candidate));
            continue;
        }

        candidate.verdict = CubaseVerdict::differs;
        // Starts true and is narrowed by each chain looked at: one chain that shares a plug-in
        // with Cubase clears it. At least one chain exists here, because found was set.
        candidate.nothingInCommon = true;

        for (const auto& chain : chains.chains)
        {
            candidate.nothingInCommon = candidate.nothingInCommon && shareNoPlugin (cubaseNames, namesOf (chain));

            juce::String why;

            // One agreeing track settles the candidate, so later tracks of the same name aren't
            // compared.
            if (compareInserts (inserts, chain, why, false))
            {
                candidate.verdict = CubaseVerdict::same;
                candidate.note.clear();
                break;
            }

            // The note keeps the reason from the first differing track. It must be taken before
            // the switch-blind compare below, which clears and rewrites why.
            if (candidate.note.isEmpty())
                candidate.note = why;

            // These two flags hold if they're true for some same-named track, not necessarily the
            // one that the note describes.
            candidate.moreInCubase = candidate.moreInCubase || cubaseHasFileChainInOrder (inserts, chain);
            candidate.sameButSwitches = candidate.sameButSwitches || compareInserts (inserts, chain, why, true);
        }

        if (candidate.verdict == CubaseVerdict::same)
        {
            // Tracks before the agreeing one may have set these flags, and they are meant for
            // differing candidates only.
            candidate.moreInCubase = candidate.nothingInCommon = candidate.sameButSwitches = false;
            // Taken before the push, the current size is the position this candidate is about to
            // get: with two stored, it becomes 2.
            compare.sameAt.push_back ((int)compare.candidates.size());
        }

        compare.candidates.push_back (std::move (candidate));
    }

    return compare;
}

bool isUsableCubaseCandidate (const CubaseCandidate& candidate)
{
    return candidate.verdict == CubaseVerdict::same || candidate.sameButSwitches || candidate.moreInCubase;
}

bool isBeingSaved (juce::Time modified, juce::Time now)
{
    // The bound is exclusive, so a change exactly 10 seconds ago no longer counts. A time later
    // than now does count.
    return isSet (modified) && modified > now - juce::RelativeTime::seconds (10);
}

// Without a pick the pick time becomes 0, and allows then leaves that test out.
LaterSaveRule::LaterSaveRule (const CurrentProject& inUse, juce::Time start, juce::Time curModified, bool strict)
    : current (inUse.inUse.file), followStart (start),
      pickedAt (inUse.pick != ProjectPick::none ? inUse.inUse.since : juce::Time()), currentModified (curModified),
      strictPick (strict)
{
}

bool LaterSaveRule::allows (const juce::File& file, juce::Time modified) const
{
    // An unset start refuses every file, while an unset pick or current save time only drops its
    // own test. All bounds are exclusive: with the start at 100, the pick at 150 and the current
    // save at 180, a file saved at 180 is refused and one saved at 181 passes.
    return isSet (followStart) && !(current != juce::File() && file == current) && modified > followStart &&
           !(isSet (pickedAt) && modified <= pickedAt) && !(isSet (currentModified) && modified <= currentModified) &&
           !(strictPick && isAutoSaveOrBackup (file));
}

ProjectChoiceInput startingFacts (const CurrentProject& current, bool strictPick)
{
    ProjectChoiceInput facts;
    facts.stripsFromThisDaw = true;
    facts.inUse = current.inUse;
    facts.strict = strictPick;
    return facts;
}

ProjectChoiceInput cubaseProjectFacts (const CubaseChainCompare& compare, const CubaseInsertList& inserts,
                                       const CurrentProject& current, bool collectOthers,
                                       const juce::File& seenMatchingFile, juce::Time followStart, juce::Time now,
                                       const juce::File& recentFirst, bool strictPick)
{
    auto facts = startingFacts (current, strictPick);
    // Set here and not in startingFacts, so the Logic facts, which share that start, don't get it.
    facts.savedInRunHolds = true;

    const auto& currentFile = current.inUse.file;
    const bool hasCurrent = currentFile != juce::File();
    const auto* cur = candidateWithFile (compare.candidates, currentFile);
    const bool reported = !inserts.empty();

    // Grades for the project in use: 1 being saved, 2 same chain apart from switches, 3 Cubase
    // holds its chain and more, 4 no evidence for it, 5 differs but shares a plug-in. If the file
    // holds A, B, then Cubase's A, B, C gives 3 and A, C gives 5. Without a project in use the
    // grade isn't set.
    if (hasCurrent)
    {
        if (cur == nullptr)
            facts.inUseFit = 4;
        else if (cur->verdict == CubaseVerdict::unreadable)
        {
            // A read that fails shortly after a change is put down to a save in progress, so it
            // gives 1 instead of 4 until the time window has passed.
            facts.inUseBeingSaved = isBeingSaved (cur->modified, now);
            facts.inUseFit = facts.inUseBeingSaved ? 1 : 4;
        }
        else if (cur->verdict == CubaseVerdict::noTrack)
            facts.inUseFit = 4;
        else if (cur->verdict == CubaseVerdict::same || cur->sameButSwitches)
            facts.inUseFit = 2;
        else if (cur->moreInCubase)
            facts.inUseFit = 3;
        else
            facts.inUseFit = cur->nothingInCommon ? 4 : 5;

        facts.inUseSeenMatching = seenMatchingFile == currentFile;
    }

    // Needs reported inserts, because an empty report shares nothing with any filled chain and
    // would speak against the project by itself.
    if (cur != nullptr)
        facts.dawShowsNoneOfIt = reported && (cur->verdict == CubaseVerdict::noTrack ||
                                              (cur->verdict != CubaseVerdict::unreadable && cur->nothingInCommon));

    const bool strictLeavesOut = strictPick && isAutoSaveOrBackup (currentFile);
    // The chain needn't match here: a save after the start counts once the file was read and holds
    // the track.
    facts.inUseSavedInRun = cur != nullptr && isSet (followStart) && cur->modified > followStart &&
                            cur->verdict != CubaseVerdict::noTrack && cur->verdict != CubaseVerdict::unreadable &&
                            !strictLeavesOut;

    // An empty report would match any project whose track of that name has no inserts, so nothing
    // is collected from it.
    if (collectOthers && reported)
        for (const auto index : compare.sameAt)
            if (compare.candidates[(size_t)index].file != currentFile)
                facts.matching.add (compare.candidates[(size_t)index].file);

    facts.matchTellsMuch = inserts.size() >= 2;

    const LaterSaveRule later (current, followStart, cur != nullptr ? cur->modified : juce::Time(), strictPick);

    if (const auto* newest = later.newest (compare.candidates, isUsableCubaseCandidate))
    {
        facts.laterSave = newest->file;
        // Inexact means that the file is usable only because Cubase holds its chain and more.
        facts.laterSaveInexact = newest->verdict != CubaseVerdict::same && !newest->sameButSwitches;
    }

    // The recent file is passed on only if it was among the candidates and proved usable; being
    // recent isn't enough.
    if (recentFirst != juce::File() && reported && recentFirst != currentFile)
        if (const auto* recent = candidateWithFile (compare.candidates, recentFirst);
            recent != nullptr && isUsableCubaseCandidate (*recent))
            facts.recentFirst = recent->file;

    return facts;
}

ProjectChoice chooseCubaseProject (const CubaseChainCompare& compare, const CubaseInsertList& inserts,
                                   const CurrentProject& current, bool collectOthers,
                                   const juce::File& seenMatchingFile, juce::Time followStart, juce::Time now,
                                   const juce::File& recentFirst, bool strictPick)
{
    return chooseProjectFile (cubaseProjectFacts (compare, inserts, current, collectOthers, seenMatchingFile,
                                                  followStart, now, recentFirst, strictPick));
}

bool cubaseCompareDue (bool isCubase, bool playing, const juce::String& insertsKey, const juce::String& comparedKey)
{
    // An empty key means there is nothing to compare, and an unchanged key that these inserts have
    // been compared already.
    return isCubase && !playing && insertsKey.isNotEmpty() && insertsKey != comparedKey;
}

bool cubaseCompareOverdue (bool due, int waitedMs)
{
    return due && waitedMs >= 4000;
}

bool isComparedProjectFile (bool isCubase, const juce::String& comparedKey, const juce::File& comparedFile,
                            const juce::File& file)
{
    // Two empty files compare equal, so the compared file must be checked for being set.
    return isCubase && comparedKey.isNotEmpty() && comparedFile != juce::File() && comparedFile == file;
}

int pickTrackToCompare (const std::vector<ReportedTrackFlags>& tracks)
{
    // Finds the first armed audio track that passes a test; the calls below loosen the test step
    // by step. If track 0 has no inserts, track 1 has some and track 2 has some and plays, all
    // armed, the result is 2, or 1 once track 2 stops.
    const auto first = [&] (auto&& test)
    {
        for (size_t i = 0; i < tracks.size(); ++i)
            if (tracks[i].armed && !tracks[i].isMidi && test (tracks[i]))
                return (int)i;

        return -1;
    };

    if (const auto playing = first ([] (const auto& t) { return t.hasInserts && t.playing; }); playing >= 0)
        return playing;

    if (const auto withInserts = first ([] (const auto& t) { return t.hasInserts; }); withInserts >= 0)
        return withInserts;

    return first ([] (const auto&) { return true; });
}

} // namespace quorlin::tolven

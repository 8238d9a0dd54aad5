/*
 * Decides which candidate file is the project FL Studio has open, by comparing each file's mixer
 * with what FL reports and then weighing names, the link file and save times. findNow drives it:
 * it gathers and orders candidates, and flPickProject has flChooseProject read and judge them,
 * then may turn a single answer into a doubtful one; flStrictPick applies the stricter test last.
 * flFileForPick turns a verdict into the file to follow. The functions work on the values passed
 * in and keep nothing between calls.
 */
#include "readers/FlProjectFinder.h"

#include "app/platform/PathQueries.h"
#include "readers/FlProjectReader.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    constexpr juce::int64 largestCandidate = 268435456;
    constexpr size_t readPiece = 1048576;
    // A save counts as just made for 120 seconds; the 5-second slack accepts file times slightly
    // ahead of this clock.
    constexpr juce::int64 justSavedWindowMs = 120000;
    constexpr juce::int64 clockSlackMs = 5000;

    bool samePath (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
    }

    // A missing or empty file gives 0, which can't pass a test against a real opening time.
    juce::int64 modifiedOf (const juce::File& file)
    {
        return file.existsAsFile() ? file.getLastModificationTime().toMilliseconds() : 0;
    }

    // The window title's project name wins alone; the list from flTitleNames is used when the
    // title gives none.
    juce::StringArray pickNames (const FlProjectFacts& facts)
    {
        if (const auto name = flProjectNameOfTitle (facts.windowTitle); name.isNotEmpty())
            return {name};
        return flTitleNames (facts);
    }

    FlPick withVerdict (FlPick pick, int verdict)
    {
        pick.verdict = verdict;
        return pick;
    }

    FlPick found (FlPick pick, const juce::File& file)
    {
        pick.verdict = 1;
        pick.file = file;
        return pick;
    }

    FlPick tiedPick (FlPick pick, const juce::Array<juce::File>& files)
    {
        pick.verdict = 2;
        pick.tied = files;
        return pick;
    }
} // namespace

std::vector<FlFileSlot> flFileSlotsOf (const TrackChain& chain)
{
    std::vector<FlFileSlot> slots;
    // The reader keeps the plug-in's own name in `name` and the slot's name in `userName`.
    for (const auto& device : chain.devices)
        if (device.slot >= 0)
            slots.push_back ({device.slot, device.name, device.name, device.kind == kindDawDevice});
    return slots;
}

// Either name may contain the other, so "Lead Reverb" matches "reverb". An empty name on either
// side fails before the plug-in names are compared.
bool flSlotNameMatches (const FlSlot& live, const juce::String& name, const juce::String& plugin)
{
    const auto a = live.name.trim(), b = name.trim();

    if (a.isEmpty() || b.isEmpty())
        return false;

    if (a.equalsIgnoreCase (b) || a.containsIgnoreCase (b) || b.containsIgnoreCase (a))
        return true;

    return live.plugin.trim().isNotEmpty() && live.plugin.trim().equalsIgnoreCase (plugin.trim());
}

ReadResult readFlProjectForLook (const juce::File& file, const FlStopTest& stop)
{
    const auto isStopped = [&stop] { return stop && stop(); };
    const auto path = file.getFullPathName();

    // Network paths and cloud placeholders are turned away before the size is asked or the file
    // opened, as reading a placeholder can make the system download it.
    if (isStopped() || path.startsWith ("\\\\") || path.startsWith ("//") || platform::isNetworkPath (path) ||
        platform::isCloudPlaceholder (path))
        return {};

    const auto size = file.getSize();
    if (size <= 0 || size > largestCandidate)
        return {};

    juce::FileInputStream stream (file);
    if (stream.failedToOpen())
        return {};

    juce::MemoryBlock bytes ((size_t)size + 1);
    size_t filled = 0;

    while (true)
    {
        if (isStopped())
            return {};

        // The file may have grown since its size was taken; it is never read past the limit.
        if (filled >= (size_t)largestCandidate)
            break;

        // Each read needs a free megabyte. A 3 MiB file starts with 3 MiB and 1 byte; after three
        // full reads the buffer grows to 6 MiB and 2 bytes so that the next read can find the end.
        // The cap of limit plus one piece is enough, since filled is below the limit here.
        if (bytes.getSize() < filled + readPiece)
            bytes.ensureSize (std::min (std::max (2 * bytes.getSize(), filled + readPiece), (size_t)largestCandidate + readPiece));
        const auto got = stream.read (static_cast<char*> (bytes.getData()) + filled, (int)readPiece);

        if (got < 1)
            break;

        filled += (size_t)got;
    }

    return FlProjectReader::read (bytes.getData(), filled, {ReadOptions::listTracks});
}

int flProjectFits (const ReadResult& project, const FlProjectFacts& facts, const std::vector<FlTrack>& tracks)
{
    if (!project.ok)
        return 2;

    if (flNamedInsertsOfProject (project, facts.insertCount) != flNamedInserts (facts))
        return 1;

    // From here only the tracks FL reported are checked; further tracks in the file don't count
    // against it.
    for (const auto& reported : tracks)
    {
        const TrackChain* track = nullptr;
        for (const auto& t : project.project.tracks)
            if (t.index == reported.index)
                track = &t;

        if (track == nullptr)
        {
            if (!reported.slots.empty())
                return 1;
            continue;
        }

        const auto fileSlots = flFileSlotsOf (*track);
        if (fileSlots.size() != reported.slots.size())
            return 1;

        for (const auto& slot : reported.slots)
        {
            const FlFileSlot* match = nullptr;
            for (const auto& fileSlot : fileSlots)
                if (fileSlot.slot == slot.slot)
                    match = &fileSlot;

            if (match == nullptr || !flSlotNameMatches (slot, match->name, match->plugin))
                return 1;
        }
    }

    return 0;
}

FlPick flChooseProject (const std::vector<FlCandidate>& candidates, const FlProjectFacts& facts,
                        const std::vector<FlTrack>& tracks, const FlCandidateReader& reader)
{
    FlPick base;

    if (!facts.known)
        return base;

    // Both early returns come before reader is called, so findNow may pass an empty reader and no
    // candidates for these cases.
    if (flTitleSaysUntitled (facts.windowTitle) && flNameOfProjectFile (facts.projectTitle).isEmpty())
    {
        base.verdict = 3;
        base.untitled = true;
        return base;
    }

    // With no named insert and no effect reported, many plain projects would fit, so a fit then
    // counts only together with a fitting name.
    const auto mixerEvidence = !flNamedInserts (facts).empty() ||
                               std::any_of (tracks.begin(), tracks.end(), [] (const FlTrack& t) { return !t.slots.empty(); });

    std::vector<int> fits;
    for (const auto& candidate : candidates)
    {
        fits.push_back (flProjectFits (reader (candidate.file), facts, tracks));
        ++base.filesRead;
    }

    const auto titleName = flProjectNameOfTitle (facts.windowTitle);
    const auto differsFromTitle = [&titleName] (const FlCandidate& c)
    { return titleName.isNotEmpty() && !flFileNameFits (c.file, {titleName}); };

    std::vector<const FlCandidate*> fitting, nameOnly;
    // A file that couldn't be read (2) lands in none of the lists. Fitting files whose name
    // contradicts the title are put in base, so the results copied from it below carry them.
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const auto& c = candidates[i];
        if (fits[i] == 0 && differsFromTitle (c))
            base.sameMixerOtherName.add (c.file);
        else if (fits[i] == 0 && (mixerEvidence || c.nameFits))
            fitting.push_back (&c);
        else if (fits[i] == 1 && c.nameFits && !differsFromTitle (c))
            nameOnly.push_back (&c);
    }

    FlPick titlePick;
    if (fitting.size() == 1)
    {
        titlePick = found (base, fitting[0]->file);
    }
    else if (fitting.empty())
    {
        // Unsaved changes can explain a mixer that differs from the saved file, so a single file
        // with a fitting name is still taken.
        if (facts.changed > 0 && nameOnly.size() == 1)
        {
            titlePick = found (base, nameOnly[0]->file);
            titlePick.byTitleWithUnsavedChanges = true;
        }
        else
        {
            titlePick = withVerdict (base, 3);
            titlePick.untitled = isUntitledFlTitle (facts.windowTitle) && flNameOfProjectFile (facts.projectTitle).isEmpty();
        }
    }
    else
    {
        juce::Array<juce::File> named, all;
        for (const auto* c : fitting)
        {
            all.add (c->file);
            if (c->nameFits)
                named.add (c->file);
        }
        // Names break the tie: of three fitting files, one fitting name settles it, two leave
        // those two tied, and none leaves all three.
        titlePick = named.size() == 1 ? found (base, named[0]) : tiedPick (base, named.isEmpty() ? all : named);
    }

    // A project name in the window title outranks save times; the rest is for titles without one.
    if (titleName.isNotEmpty())
        return titlePick;

    const FlCandidate* newestSaved = nullptr;
    const FlCandidate* linkEntry = nullptr;
    std::vector<size_t> fittingSaved;

    for (size_t i = 0; i < candidates.size(); ++i)
    {
        const auto& c = candidates[i];
        if (c.savedSinceOpen && (newestSaved == nullptr || c.modified > newestSaved->modified))
            newestSaved = &c;
        if (c.isLinkFile)
            linkEntry = &c;
        if (c.savedSinceOpen && fits[i] == 0)
            fittingSaved.push_back (i);
    }

    if (newestSaved == nullptr)
        return titlePick;

    const auto fitOf = [&] (const FlCandidate* c) { return fits[(size_t)(c - candidates.data())]; };

    // The newest save is taken when it alone among the saved files fits, unless a different link
    // file fits too; then both are offered.
    if (fitOf (newestSaved) == 0 && fittingSaved.size() == 1)
    {
        if (linkEntry == nullptr || linkEntry == newestSaved || fitOf (linkEntry) != 0)
        {
            auto pick = found (base, newestSaved->file);
            pick.savedSinceOpen = newestSaved->file;
            return pick;
        }
        return tiedPick (base, {linkEntry->file, newestSaved->file});
    }

    if (linkEntry != nullptr)
    {
        // A pick that would replace the link file becomes a choice between the two.
        if (titlePick.verdict == 1 && titlePick.file != linkEntry->file)
            return tiedPick (base, {linkEntry->file, titlePick.file});

        // The link file was saved last and FL reports unsaved changes, so a differing mixer
        // doesn't speak against it.
        if (linkEntry == newestSaved && facts.changed > 0 && titlePick.verdict != 1 && titlePick.verdict != 2)
        {
            auto pick = found (base, linkEntry->file);
            pick.savedSinceOpen = linkEntry->file;
            return pick;
        }
        return titlePick;
    }

    if (fittingSaved.size() >= 2)
    {
        juce::Array<juce::File> files;
        for (const auto i : fittingSaved)
            files.add (candidates[i].file);
        return tiedPick (base, files);
    }

    return titlePick;
}

FlPick flPickProject (const std::vector<FlCandidate>& candidates, const FlProjectFacts& facts,
                      const std::vector<FlTrack>& tracks, const FlCandidateReader& reader, bool checkUntitled,
                      juce::int64 openedAt)
{
    auto pick = flChooseProject (candidates, facts, tracks, reader);

    const auto fileTime = modifiedOf (pick.file);
    const auto now = juce::Time::currentTimeMillis();
    // A file saved 90 seconds ago can pass, one saved 150 seconds ago can't, and unsaved changes
    // or an opening time of 0 fail outright.
    const auto justSaved = facts.changed <= 0 && openedAt != 0 && fileTime >= openedAt &&
                           fileTime > now - justSavedWindowMs && fileTime <= now + clockSlackMs;

    if (checkUntitled && pick.verdict == 1 && !justSaved && flNameOfProjectFile (facts.projectTitle).isEmpty() &&
        isUntitledFlTitle (facts.windowTitle) && !flTitleSaysUntitled (facts.windowTitle))
    {
        pick.verdict = 2;
        pick.tied = {pick.file};
        pick.file = juce::File();
        pick.byTitleWithUnsavedChanges = false;
    }

    return pick;
}

FlPick flStrictPick (const FlPick& pick, const FlProjectFacts& facts, juce::int64 openedAt, juce::int64 now, bool strict)
{
    if (!strict || pick.verdict != 1 || pick.file == juce::File())
        return pick;

    const auto modified = modifiedOf (pick.file);
    // One reason is enough: a fitting name, being the save that decided the pick, or a save time
    // from the opening up to 5 seconds past now.
    const auto stands = flFileNameFits (pick.file, pickNames (facts)) || pick.file == pick.savedSinceOpen ||
                        (openedAt != 0 && modified >= openedAt && modified <= now + clockSlackMs);

    if (stands)
        return pick;

    auto doubted = pick;
    doubted.verdict = 2;
    doubted.tied = {pick.file};
    doubted.file = juce::File();
    doubted.byTitleWithUnsavedChanges = false;
    doubted.savedSinceOpen = juce::File();
    return doubted;
}

juce::File flFileForPick (const FlPick& pick, const juce::File& currentFile, const FlProjectFacts& facts)
{
    switch (pick.verdict)
    {
    case 0:
        return currentFile;
    case 1:
        return pick.file;
    case 2:
        // The followed file is kept while it is among the tied ones; otherwise no file is
        // followed.
        for (const auto& file : pick.tied)
            if (samePath (file, currentFile))
                return currentFile;
        return {};
    case 3:
    {
        // Not found drops the current file unless unsaved changes may hide the match, it still
        // exists and the pick isn't untitled; it must then fit the names, if there are any.
        if (facts.changed <= 0 || !currentFile.existsAsFile() || pick.untitled)
            return {};
        const auto names = pickNames (facts);
        return names.isEmpty() || flFileNameFits (currentFile, names) ? currentFile : juce::File();
    }
    default:
        return {};
    }
}

FlPick FlProjectFinder::findNow (Ask ask, const FlStopTest& stop)
{
    // Without a report, or with a project never saved, there is nothing to compare: no file is
    // scanned or read.
    if (!ask.facts.known || (flTitleSaysUntitled (ask.facts.windowTitle) &&
                             flNameOfProjectFile (ask.facts.projectTitle).isEmpty()))
        return flChooseProject ({}, ask.facts, ask.tracks, {});

    flGatherCandidates (ask, stop);
    const auto candidates = flCandidateList (ask, stop);

    const FlCandidateReader reader = [&ask, &stop] (const juce::File& file) -> ReadResult
    {
        // Once stopped, the remaining candidates come back unread and a pick is still made; the
        // caller that stopped must ignore it, as Looker does.
        if (stop && stop())
            return {};
        if (ask.reader)
            return ask.reader (file);
        return readFlProjectForLook (file, stop);
    };

    const auto pick = flPickProject (candidates, ask.facts, ask.tracks, reader, true, ask.openedAt);
    return flStrictPick (pick, ask.facts, ask.openedAt, juce::Time::currentTimeMillis(), ask.strictPick);
}

FlPick FlProjectFinder::findNowUnstoppable (Ask ask)
{
    return findNow (std::move (ask), {});
}

} // namespace quorlin::tolven

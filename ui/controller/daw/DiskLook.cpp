/*
 * Runs the reads of the DAWs' script folders one after another and gathers plain values in
 * job.result. A read that comes back without a value puts its DAW's id into waiting, and
 * keepLastWhereWaiting uses those ids to bring back the earlier states. scriptNeed then weighs one
 * REAPER or Bitwig Studio state against the link's state.
 */
#include "ui/controller/daw/DiskLook.h"

#include "links/scripts/ScriptChannels.h"
#include "links/scripts/ScriptMessages.h"
#include "links/scripts/WithinTime.h"

namespace quorlin::tolven::ui
{
namespace
{
    // These three tables share the kind as their index, so their entries must stay in the same
    // order.
    const char* const currentTags[] = {scriptVersions::reaper, scriptVersions::bitwig};
    const char* const tagPrefixes[] = {"tolven-reaper-", "tolven-bitwig-"};
    const char* const scriptDaws[] = {"reaper", "bitwig"};
} // namespace

void runDiskLook (DiskLookJob& job)
{
    auto& result = job.result;
    const auto ms = job.readMs;

    if (job.startWork)
    {
        if (auto lines = withinTimeOnce<juce::StringArray> ("start-work", job.startWork, ms))
        {
            result.lines.addArray (*lines);
        }
        else
        {
            result.notFinished = true;
            result.lines.add ("HALVERIN: the start's look at the DAWs' folders hasn't ended (the system may be "
                              "asking whether HALVERIN may open one); it is tried again at the next look");
        }
    }

    if (job.nameMover)
    {
        result.nameMove = withinTimeOnce<DawNameMove> ("move-names", job.nameMover, ms);
        // nameMove stays empty here, so a late move is told from one that ended.
        if (!result.nameMove)
            result.notFinished = true;
    }

    // Putting scripts in place comes before the reads, so the states read below already show what
    // was just written.
    if (job.autoPlaces)
    {
        result.put = autoInstallDawScriptsEach (job.autoPlaces(), job.runningDaws, job.putBefore, job.placeMs, {});
        // An id added here stays in waiting even if its read below succeeds, so
        // keepLastWhereWaiting still replaces that state with the last one.
        result.waiting.addArray (result.put->notChecked);
    }

    if (job.liveReader)
    {
        if (auto live = withinTimeOnce<TolvenScriptOnDisk> ("read:live", job.liveReader, ms))
            result.live = *live;
        else
            result.waiting.addIfNotAlreadyThere ("live");
    }

    if (job.flReader)
    {
        if (auto fl = withinTimeOnce<quorlin::platform::FlScriptOnDisk> ("read:fl", job.flReader, ms))
            result.fl = *fl;
        else
            result.waiting.addIfNotAlreadyThere ("fl-studio");
    }

    if (job.cubaseReader)
    {
        if (auto cubase = withinTimeOnce<CubaseScriptOnDisk> ("read:cubase", job.cubaseReader, ms))
            result.cubase = *cubase;
        else
            result.waiting.addIfNotAlreadyThere ("cubase");
    }

    if (job.scriptFolder)
        for (int kind = 0; kind < 2; ++kind)
        {
            const auto folder = job.scriptFolder (kind);
            const juce::String id = scriptDaws[kind];
            // The worker gets values only: it may run on after the look has given up on it.
            auto read = withinTimeOnce<DawScriptOnDisk> (
                "read:" + id.toStdString(), [kind, folder] { return reaperScriptState (kind, folder); }, ms);
            if (read)
                result.scripts[id] = *read;
            else
                result.waiting.addIfNotAlreadyThere (id);
        }
}

void keepLastWhereWaiting (DiskLookResult& fresh, const DiskLookResult& last)
{
    for (const auto& id : fresh.waiting)
    {
        // The first three have fields of their own; other ids are looked up in the map, and one
        // the last look didn't hold either stays without an entry.
        if (id == "live")
            fresh.live = last.live;
        else if (id == "fl-studio")
            fresh.fl = last.fl;
        else if (id == "cubase")
            fresh.cubase = last.cubase;
        else if (const auto kept = last.scripts.find (id); kept != last.scripts.end())
            fresh.scripts[id] = kept->second;
    }
}

juce::File dawScriptFolder (int kind)
{
    if (kind == 0)
        return reaperResourceFolder();

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
        .getChildFile ("Bitwig Studio/Controller Scripts");
}

int scriptNeed (int kind, const DawScriptOnDisk& onDisk, int linkState)
{
    // A link state of 2 or 5 settles it before the disk counts, even when no script exists.
    if (linkState == 2 || linkState == 5)
        return 5;
    if (!onDisk.exists)
        return 0;

    const juce::String current = currentTags[kind == 0 ? 0 : 1];
    const juce::String prefix = tagPrefixes[kind == 0 ? 0 : 1];

    // The version is compared only when the tag has this DAW's prefix; a foreign tag falls through
    // to 1. A newer script gives 2 even without its start line.
    if (onDisk.version.startsWith (prefix) && quorlin::platform::compareScriptVersions (onDisk.version, current) > 0)
        return 2;
    // The current version without its start line still gives 1.
    if (onDisk.version != current || !onDisk.startLine)
        return 1;
    return linkState == 3 ? 4 : 3;
}

} // namespace quorlin::tolven::ui

#include "ui/windowtexts/LanePills.h"

#include "model/ChainSources.h"
#include "model/records/PluginIdentity.h"
#include "model/records/TrackNameTokens.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/ReportedDevices.h"
#include "ui/windowtexts/ChainRowPill.h"
#include "ui/windowtexts/SendPill.h"
#include "ui/sharedwords/DawWordsOf.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    bool playsPreset (const LaneFacts& lane)
    {
        return lane.entryLoaded && lane.presetKind >= 1 && lane.presetKind <= 3;
    }

    // REAPER's script tells a JS effect without its type ("Delay" for "JS: Delay"). Case counts:
    // REAPER names its own effects so, and a name alike but for case may be one the user gave.
    bool hasReaperRow (const juce::String& name)
    {
        for (const auto& known : {name, "JS: " + name})
        {
            const auto* row = findDawDeviceMapping ("ReaPlug", known);
            if (row != nullptr && row->names.contains (known))
                return true;
        }
        return false;
    }
} // namespace

std::vector<Pill> chainRowPills (const LaneFacts& lane, int laneIndex, bool showInAllowed, const DawWords& words)
{
    std::vector<Pill> pills;
    const bool preset = playsPreset (lane);

    for (const auto& row : lane.rows)
        pills.push_back (chainRowPill (row, laneIndex, showInAllowed && !preset && !row.addedByUser, preset, words));

    return pills;
}

std::vector<Pill> chainRowPillsOf (const TolvenWindowFacts& facts, const LaneFacts& lane, int laneIndex)
{
    return chainRowPills (lane, laneIndex, facts.ability7, dawWordsOf (facts));
}

std::vector<Pill> sendPills (const LaneFacts& lane, int laneIndex, const DawWords& words)
{
    std::vector<Pill> pills;

    for (size_t j = 0; j < lane.sends.size(); ++j)
        pills.push_back (sendPill (lane.sends[j], laneIndex, (int)j, words));

    return pills;
}

ListRow pillRow (const Pill& pill)
{
    ListRow row;
    const auto& dot = ui::dotSeparator;

    if (pill.statusWord.startsWith ("Left out" + dot))
        row.title = pill.title.contains (dot) ? pill.title.upToLastOccurrenceOf (dot, false, false) : pill.title;
    else
        row.title = pill.title.replace (" (stand-in)", ", your plug-in");

    row.text = pill.statusWord == "Plays" || pill.statusWord == "Plays your plug-in" ? juce::String() : pill.statusWord;
    row.attention = pill.state == 2;
    row.pillState = pill.state;
    row.isSend = pill.isSend;

    for (const auto& [command, label] : pill.commands)
    {
        row.canToggle = row.canToggle || command == PillCommand::leaveOut || command == PillCommand::putBack;
        row.canLeaveOut = row.canLeaveOut || command == PillCommand::leaveOut;
        row.canOpen = row.canOpen || command == PillCommand::openCopy;
        row.canRetry = row.canRetry || command == PillCommand::tryAgain;
        row.canPick = row.canPick || command == PillCommand::useAnother;
    }
    // A device that can be left out or put back has a switch, on while it plays.
    row.hasSwitch = row.canToggle;
    row.switchOn = row.canLeaveOut;
    // The face offers the row's own Try again by this one.
    row.canReload = row.canRetry;

    row.pill = pill;
    return row;
}

juce::String chainSourceNote (const TolvenWindowFacts& facts, const LaneFacts& lane)
{
    if (!lane.entryLoaded)
        return {};

    ChainOrigin origin;
    origin.kind = lane.presetKind >= 0 && lane.presetKind <= 3 ? lane.presetKind : (int)ChainOrigin::dry;
    origin.presetName = lane.presetName;
    auto text = chainSourceText (origin);

    if (facts.projectKnown && lane.presetKind == 0 && facts.projectFileName.isNotEmpty())
    {
        text << ", from " << facts.projectFileName;
        if (facts.savedAgo.isNotEmpty())
            text << ", " << facts.savedAgo;
    }

    return text;
}

juce::String savedStateNote (const TolvenWindowFacts& facts)
{
    const auto& id = facts.dawId;
    if (id != "logic" && id != "studio-one" && id != "pro-tools")
        return {};
    if (!facts.projectKnown || facts.linkState != 2 || facts.projectFileName.isEmpty() || !facts.projectExists ||
        facts.savedLongAgo || facts.dawName.isEmpty() || facts.lanes.empty())
        return {};

    bool ownPlugins = false, allReported = true;
    for (const auto& lane : facts.lanes)
    {
        ownPlugins = ownPlugins || (lane.entryLoaded && lane.presetKind == 0);
        allReported = allReported && lane.dawReportsDevices;
    }

    if (!ownPlugins || allReported)
        return {};

    return "Plug-ins play as you last saved them in " + facts.dawName + ".";
}

bool projectUnsureFor (const TolvenWindowFacts& facts, const juce::String& trackName)
{
    // The face asks the same of its lanes: one rule for both, kept with the facts.
    LaneFacts named;
    named.label = trackName;
    return facts.waitsForProject (named);
}

bool isPlayableDevice (const ReportedDevice& device)
{
    if (isMakersPlugIn (device.name))
        return false;

    const auto& tag = device.className;

    if (tag == "PluginDevice" || tag == "AuPluginDevice" || tag == "CubaseInsert")
        return true;

    if (tag == "ReaperFx")
    {
        // Inside a container REAPER's own effects can't be copied one by one.
        const auto name = device.name.trim();
        return device.rackDepth == 0 && (name.startsWith ("Rea") || lowerText (name) == "saturation" ||
                                         lowerText (name) == "de-esser" || hasReaperRow (name));
    }

    if (findLiveClass (tag) != nullptr || findDawDeviceMapping (tag, device.name) != nullptr)
        return true;

    for (const auto& live : liveDeviceClasses())
        if (tag == live.className)
            return true;

    return false;
}

} // namespace quorlin::tolven

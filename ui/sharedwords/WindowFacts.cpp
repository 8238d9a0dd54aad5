/*
 * Answers yes-or-no questions about facts gathered beforehand; nothing here changes a fact or asks
 * the DAW. The questions build on one another: laneChainsUnknown puts waitsForProject to the
 * lanes, and offersFoundFile gives up when the answer is yes. Track names are matched ignoring
 * case in isMonitoredTrack but exactly in waitsForProject, so one spelling may count in the first
 * and not in the second.
 */
#include "ui/sharedwords/WindowFacts.h"

#include "follow/DawTable.h"
#include "model/records/TrackNameTokens.h"

namespace quorlin::tolven
{

namespace
{
    bool sameIgnoringCase (const juce::String& a, const juce::String& b)
    {
        return lowerText (a) == lowerText (b);
    }

    bool containsIgnoringCase (const juce::StringArray& list, const juce::String& name)
    {
        for (const auto& entry : list)
            if (sameIgnoringCase (entry, name))
                return true;

        return false;
    }
} // namespace

const RowFacts* LaneFacts::findDevice (const Pill& pill) const
{
    for (const auto& row : rows)
        if (row.row == pill.row && row.dawOccurrence == pill.dawOccurrence && row.dawDeviceName == pill.dawDeviceName)
            return &row;
    return nullptr;
}

bool TolvenWindowFacts::isMonitoredTrack (const juce::String& name) const
{
    if (containsIgnoringCase (muteAnswered, name))
        return true;

    for (const auto& lane : lanes)
    {
        if (!sameIgnoringCase (lane.label, name))
            continue;

        if (lane.state == 1 || lane.state == 3)
            return true;

        // While the session is to resume, a lane in state 2 counts as held, but one in state 4
        // only if its status is the session's own notice; two empty texts are no match.
        if (resumesWhenBack && (lane.state != 4 || (lane.statusText.isNotEmpty() && lane.statusText == sessionNotice)))
            return true;
    }

    return false;
}

bool TolvenWindowFacts::waitsForProject (const LaneFacts& lane) const
{
    // A loaded entry of kind 2 frees every lane with this label, not just the lane that holds it.
    for (const auto& other : lanes)
        if (other.label == lane.label && other.entryLoaded && other.presetKind == 2)
            return false;

    const bool projectUnclear = logicSetUpText.isNotEmpty() || !candidateFiles.isEmpty();
    return projectUnclear || tracksWhileReading.contains (lane.label) || tracksWithoutPlugins.contains (lane.label) ||
           projectList3.contains (lane.label);
}

bool TolvenWindowFacts::interfaceUnknown() const
{
    return interfaceName.isEmpty() || chosenDeviceLacksChannels;
}

bool TolvenWindowFacts::laneChainsUnknown() const
{
    if (lanes.empty())
        return logicSetUpText.isNotEmpty() || !candidateFiles.isEmpty();

    for (const auto& lane : lanes)
        if (waitsForProject (lane))
            return true;

    return false;
}

bool TolvenWindowFacts::offersFoundFile() const
{
    if (laneChainsUnknown() || !projectKnown || projectFileName.isEmpty() || foundFileName.isEmpty() || lanes.empty() ||
        projectNotSaved)
        return false;

    const auto& first = lanes.front();
    // An entry that isn't loaded counts as 0, so presetKind 2 without entryLoaded doesn't stop the
    // offer.
    const auto entry = first.entryLoaded ? first.presetKind : 0;

    if (showTrackPlugins)
        return entry == 0 && chainMode == 0;

    return first.reportKind != 2 && first.reportKind != 3 && (first.reportKind == 1 || entry == 0);
}

bool TolvenWindowFacts::noDawOrNotLive() const
{
    return noDaw || !isLive;
}

bool TolvenWindowFacts::oldNameDue() const
{
    if (!dawNameToTell || noDaw || dawId.isEmpty())
        return false;

    const bool ready = !onWindows || usedByUnknownProgram;

    if (dawId == "live")
        return linkState == 2 && liveScriptNamed && ready;

    // For these two ids the state of the link isn't asked, and off Windows the answer is no.
    if (dawId == "reaper" || dawId == "bitwig")
        return onWindows && usedByUnknownProgram;

    if (!hasControllerLink || findControllerDaw (dawId) == nullptr || linkState != 2)
        return false;

    return ready;
}

} // namespace quorlin::tolven

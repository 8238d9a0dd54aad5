// The link as its MUTE presses see it, apart from its frame: a press, its record, the name settle
// after it and the ledger's look over the strips.

#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerSide.h"

namespace quorlin::tolven
{
namespace
{
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }
} // namespace

void ControllerDawLink::settleNames()
{
    if (!stripNames.anyPending() && !stripNames.namesHeld())
    {
        stopTimer (nameSettleTimer);
        return;
    }

    const auto before = trackNames();
    stripNames.clearNamesHeld();
    readEveryDisplay();

    if (!stripNames.anyPending() && !stripNames.namesHeld())
        stopTimer (nameSettleTimer);

    if (trackNames() != before && running)
        reviewNow();
}

juce::String ControllerDawLink::unitText (int u) const
{
    if (u < 0 || u >= builtUnitCount())
        return {};

    const auto& unit = surface (u);
    const int model = unit.displayModel;
    juce::String text = controllerUnitName (u) + (unit.online ? "" : " (offline)");

    if (!row.hui)
        text << ", written as "
             << (model == 0                       ? "nothing yet"
                 : model == 0x11 || model == 0x15 ? "an Extender"
                                                  : "a Mackie Control");

    text << ": ";
    juce::StringArray cells;

    for (int k = 0; k < 8; ++k)
        cells.add (stripNames.nameAt (u, k) + (unit.lamps[(size_t)k] != 0 ? "*" : "") +
                   (unit.lamps[(size_t)(16 + k)] != 0 ? "(M)" : ""));

    return text + cells.joinIntoString ("|");
}

juce::StringArray ControllerDawLink::unitTexts() const
{
    juce::StringArray texts;

    for (int j = 0; j < builtUnitCount(); ++j)
        texts.add (unitText (unitAtPlace (j)));

    return texts;
}

StripsLook ControllerDawLink::stripsLook() const
{
    StripsLook look;
    juce::StringArray shown;
    const auto now = nowMs();
    const auto recentMs = (juce::int64)juce::jmax (0, theOptions.answerWaitMs + 500);

    for (int j = 0; j < builtUnitCount(); ++j)
    {
        const int unitIndex = unitAtPlace (j);
        const auto& unit = surface (unitIndex);

        for (int k = 0; k < 8; ++k)
        {
            const int p = 8 * j + k;
            const bool lit = unit.lamps[(size_t)k] != 0;
            // Just after a press the strip is taken as it was at the press, whatever the DAW
            // redraws on it meanwhile.
            const auto& press = stripNames.pressAt (unitIndex, k);
            const bool recent = press.within (now, recentMs) && !stripNames.unitBlank (unitIndex);
            const bool kept =
                !lit && (recent ? press.heldArmed : dawSide != nullptr && dawSide->keptArmedAt (unitIndex, k, p));
            auto name = !kept ? stripNames.nameAt (unitIndex, k) : recent ? press.heldName : tracker.chosen()->name;
            const bool armed = lit || kept;
            const bool madeUp = name.isEmpty() && armed;

            if (madeUp)
                name = "Track " + juce::String (p + 1);

            juce::String key;

            if (name.isNotEmpty())
            {
                // Counted and keyed as the arm report does it, so the follower's key finds its strip.
                int repeats = 0;

                for (const auto& earlier : shown)
                    if (earlier.equalsIgnoreCase (name))
                        ++repeats;

                key = stripKey (name, repeats, madeUp && !kept);
            }

            shown.add (name);
            look.names.add (name);
            look.keys.add (key);
            look.muteLit.push_back (unit.lamps[(size_t)(16 + k)] != 0);
            look.armed.push_back (armed);
            look.armEventAt.push_back (!row.hui && !kept ? units[(size_t)unitIndex].recOffTimes[(size_t)k] : 0u);
        }
    }

    // Names the DAW changed since the last review noted them count from now: a look in the
    // review's wait (the stop's give-back, the quit's question) must not take the DAW for quiet.
    const auto connectedAt = sharingWatch.connectedAt();
    const auto namesAt = stripNames.nameRowsChangedSinceNoted() ? atLeastOne (now) : sharingWatch.namesChangedAt();
    look.namesChangedAt = namesAt;
    look.hostEventAt = laterLinkTime (connectedAt, namesAt);
    return look;
}

void ControllerDawLink::pressMute (int position, const juce::String& name, bool mute)
{
    mutes.press (position, name, mute);
}

std::pair<int, int> ControllerDawLink::pressMuteAt (int position, const juce::String& name, bool mute)
{
    if (ports == nullptr || position < 0 || position >= builtUnitCount() * 8)
        return {-1, -1};

    const int unit = unitAtPlace (position / 8);
    const int strip = position % 8;

    for (const auto& message : mutePressMessages (strip))
        sendToUnit (unit, message);

    // The strip keeps its name a while: the DAW may redraw it right after the press.
    const bool kept = dawSide != nullptr && dawSide->keptArmedAt (unit, strip, position);
    stripNames.notePress (unit, strip, {atLeastOne (nowMs()), kept, kept ? tracker.chosen()->name : juce::String()});

    auto what = name;

    if (fullTrackName)
        if (const auto full = fullTrackName (name); full.isNotEmpty() && full != name)
            what = full + ", " + name + " on the strip";

    juce::Logger::writeToLog ("HALVERIN: pressed MUTE on strip " + juce::String (strip + 1) + " of " +
                              controllerUnitName (unit) + " (" + what + ") to " + (mute ? "mute" : "unmute") +
                              " it in " + row.shortName + "; ports " + portSharingText());
    return {unit, strip};
}

bool ControllerDawLink::renameGuarded (const juce::String& oldKey, const LinkTrack& renamed)
{
    return gate.renameKey (oldKey, renamed, nowMs());
}

std::pair<int, int> ControllerDawLink::unitAndStripAt (int position) const
{
    return {unitAtPlace (position / 8), position % 8};
}

bool ControllerDawLink::muteLampShows (int unit, int strip, bool mute) const
{
    if (unit < 0 || unit >= (int)units.size())
        return false;

    return (units[(size_t)unit].lamps[(size_t)(16 + strip)] != 0) == mute;
}

void ControllerDawLink::reviewMutes()
{
    if (muteLedger() == nullptr || !running || currentState != LiveLinkState::connected || ports == nullptr)
        return;

    stripNames.noteNameRows();

    if (portSharing().state != PortSharing::confirmed)
    {
        stopTimer (muteTimer);
        return;
    }

    const bool read = projectRead.existsAsFile();
    const auto review =
        mutes.review (read ? project.getFullPathName() : juce::String(),
                      read ? projectRead.getLastModificationTime().toMilliseconds() : 0, atLeastOne (nowMs()));

    // The follower's answers may end the link or start it again: the rest was this run's.
    const auto run = watchRun();

    if (review.compareTripped)
    {
        // Compare would leave nothing to hear: the DAW's track may stay muted, the monitor too.
        muteLedger()->compare = false;

        if (compareEnded)
            compareEnded();

        if (!run.holds())
            return;
    }

    if (review.factsChanged && muteFactsChanged)
        muteFactsChanged();

    if (!run.holds())
        return;

    if (review.trippedNow && dawSide != nullptr)
        dawSide->muteTripped();

    if (!muteLedger()->busy())
        stopTimer (muteTimer);
    else if (theOptions.muteReviewMs > 0 && !isTimerRunning (muteTimer))
        startTimer (muteTimer, theOptions.muteReviewMs);
}

void ControllerDawLink::reviewMutesSoon()
{
    const auto run = watchRun();
    reviewMutes();

    if (!run.holds())
        return;

    // The report tells of the ledger's presses: a strip review follows soon, once the calls
    // that brought this look have returned.
    reviewPending = true;

    if (running && !isTimerRunning (reviewTimer))
        startTimer (reviewTimer, 1);
}

} // namespace quorlin::tolven

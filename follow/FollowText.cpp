/*
 * Builds the sentences that tell the user what is being monitored, from which input, and what the
 * DAW does with its own monitoring meanwhile. Small helpers supply track names, input words and
 * the DAW's word for monitoring, and the public functions join them. The plan version covers any
 * number of tracks, the link version one track with its reported Monitor state. Added sentences
 * begin with a space, since they are appended to a finished one.
 */
#include "follow/FollowText.h"

#include "engine/MidiInputNames.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/MidiInputText.h"

namespace quorlin::tolven
{
namespace
{
    // Compared with milliseconds elapsed: at 2999 a change may still be the program's own
    // switching, at 3000 it no longer counts as that.
    constexpr juce::uint32 ownSwitchingMs = 3000;

    // For use in the middle of a sentence; nameFirst is the capitalised twin for the start. Both
    // keep the sentence whole when the track has no name.
    juce::String nameInside (const juce::String& name)
    {
        return name.isNotEmpty() ? name : juce::String ("the armed track");
    }

    juce::String nameFirst (const juce::String& name)
    {
        return name.isNotEmpty() ? name : juce::String ("The armed track");
    }

    juce::String inputWords (const PlanTrack& track)
    {
        // Instrument tracks must branch off here: their firstInput is 0 and would otherwise read
        // as "input 1".
        if (track.instrument)
            return ui::midiInputText (track.inputType, midiChannelInText (track.inputChannel));

        return inputCountText (track.firstInput, track.stereoInput);
    }

    // Goes by the DAW's name, not by isLive, so the words must carry exactly "Live" to get Live's
    // own term.
    juce::String monitorWord (const DawWords& words)
    {
        return words.dawName == "Live" ? "Monitor" : "monitoring";
    }
} // namespace

juce::String gettingReadyText (const juce::String& trackName, int done, int total)
{
    auto text = "Getting " + nameInside (trackName) + " ready";

    // The count is left out when the total is unknown or 0. A done of 7 with a total of 5 reads "5
    // of 5".
    if (total > 0)
        text << ", " << juce::jlimit (0, total, done) << " of " << total;

    return text + ".";
}

// Adds one to the zero-based input: 2 gives "input 3", or "inputs 3 + 4" in stereo.
juce::String inputCountText (int firstInput, bool stereo)
{
    if (stereo)
        return "inputs " + juce::String (firstInput + 1) + " + " + juce::String (firstInput + 2);

    return "input " + juce::String (firstInput + 1);
}

// The first case that applies decides the ending: tracks still sounding in the DAW, then nothing
// held, then mutes, then Live with MIDI tracks, then plain monitoring.
juce::String monitoringText (const FollowPlan& plan, bool heldByLink, const juce::StringArray& stillOn,
                             const DawWords& words)
{
    juce::StringArray parts;
    int midiEntries = 0;

    for (const auto& track : plan.tracks)
    {
        parts.add (nameInside (track.name) + " from " + inputWords (track));
        midiEntries += track.instrument ? 1 : 0;
    }

    const auto s = "Monitoring " + ui::joinWithAnd (parts) + ".";
    const auto& d = words.dawName;
    const auto m = monitorWord (words);
    const bool several = plan.tracks.size() > 1;

    // Comes before heldByLink, so the warning about hearing yourself twice replaces the
    // reassurance even when the link holds the tracks.
    if (!stillOn.isEmpty())
    {
        const auto names = ui::joinWithAnd (stillOn);

        if (words.programMutes)
            return s + " In " + d + ", " + names + (stillOn.size() == 1 ? " isn't" : " aren't") +
                   " muted, so you may hear yourself twice.";

        return s + " In " + d + ", " + m + " of " + names + " is still on, so you may hear yourself twice.";
    }

    if (!heldByLink)
        return s;

    if (words.programMutes)
        return s + " " + d +
               (several ? " mutes them meanwhile and unmutes them when you disarm them."
                        : " mutes the track meanwhile and unmutes it when you disarm it.");

    // Only Live gets separate words for instruments; for other DAWs the count is forced to 0 and
    // the general sentence is used.
    const int k = d == "Live" ? midiEntries : 0;

    if (k > 0)
    {
        // Mixed case: one MIDI track among three gives 1 < 3. Past this test every track is an
        // instrument, so a count of 1 means a single track.
        if (k < (int)plan.tracks.size())
            return s +
                   " In Live, the audio tracks' Monitor and the MIDI tracks' instruments are off meanwhile and come "
                   "back when you disarm them.";

        return s + (k == 1 ? " Its instrument in Live is off meanwhile and comes back on when you disarm the track."
                           : " Their instruments in Live are off meanwhile and come back on when you disarm them.");
    }

    return s + (several ? " Their " + m + " in " + d + " is Off meanwhile and goes back when you disarm them."
                        : " Its " + m + " in " + d + " is Off meanwhile and goes back when you disarm the track.");
}

juce::String monitoringTextForLink (const PlanTrack& track, bool held, const juce::String& monitorState,
                                    const juce::String& trackInPlace, const DawWords& words)
{
    auto text = "Monitoring " + nameInside (track.name) + " from " + inputWords (track) + ".";
    const auto& d = words.dawName;
    const auto m = monitorWord (words);
    // An unknown or empty state becomes an empty word, which later counts as not on, so no warning
    // is made from a state that was not understood.
    const auto w = monitorState == "in"     ? juce::String ("In")
                   : monitorState == "auto" ? juce::String ("Auto")
                   : monitorState == "off"  ? juce::String ("Off")
                                            : juce::String();
    const bool onInDaw = w.isNotEmpty() && w != "Off";

    if (!words.programMutes)
    {
        // Being held outranks the reported state. If not held, "auto" in Live gives "is on Auto",
        // while another DAW gets just "is on".
        if (held)
            text << (track.instrument && d == "Live"
                         ? " Its instrument in Live is off meanwhile and comes back on when you disarm the track."
                         : " Its " + m + " in " + d + " is Off meanwhile and goes back when you disarm the track.");
        else if (onInDaw)
            text << " Its " << m << " in " << d << " is on" << (d == "Live" ? " " + w : juce::String())
                 << ", so you may hear yourself twice.";
    }
    else if (held)
    {
        text << " " << d << " mutes the track meanwhile and unmutes it when you disarm it.";
    }
    else if (onInDaw)
    {
        text << " It isn't muted in " << d << ", so you may hear yourself twice.";
    }

    if (trackInPlace.isNotEmpty())
        text << " The saved " << words.projectWord
             << " has no track of that name, so the plug-ins come from the track in its place, " << trackInPlace
             << ". Save the " << words.projectWord << " in " << d
             << " and arm the track again if that is another track.";

    return text;
}

// The reason goes between two sentences, so it must be a full sentence with its own full stop.
juce::String couldNotMonitorText (const PlanTrack& track, const juce::String& reason)
{
    return "HALVERIN couldn't monitor " + nameInside (track.name) + ". " + reason + " Then arm the track again.";
}

// Every condition must hold. An empty monitorState means nothing was reported and gives false, as
// does a held or suppressed track.
bool monitorTurnedOffHere (bool held, const juce::String& monitorState, bool linkHoldsMonitoring, bool suppressed,
                           juce::uint32 elapsedMs)
{
    return !held && linkHoldsMonitoring && monitorState.isNotEmpty() && monitorState != "off" && !suppressed &&
           elapsedMs >= ownSwitchingMs;
}

juce::String monitorTurnedOffText (const PlanTrack& track)
{
    return nameFirst (track.name) +
           " is armed, and Monitor was turned off here. Turn it on again above, or disarm the track and arm it again.";
}

} // namespace quorlin::tolven

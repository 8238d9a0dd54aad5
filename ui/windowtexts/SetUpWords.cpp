/*
 * Turns plain values such as a DAW's id, a step index, a channel number or a delay into short
 * texts and look-up results for setting up the program. The functions keep no changing state; the
 * picture keys and the video rows are constant tables held inside the functions that own them. Two
 * functions build on a neighbour: the earlier-script sentence ends with the newer-script step, and
 * the picture test searches the key list. DAW ids are compared as exact text, and an id without a
 * case of its own gets the general wording or no video.
 */
#include "ui/windowtexts/SetUpWords.h"

#include "links/controller/ControllerPorts.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/SetUpAddresses.h"

#include <charconv>
#include <cmath>

namespace quorlin::tolven
{

juce::String stepCounterText (int index, int count)
{
    // The index counts from 0 and the count is the full total, so index 0 with count 5 reads "Step
    // 1 of 5".
    return "Step " + juce::String (index + 1) + " of " + juce::String (count);
}

// Bitwig Studio loads a controller's script again when the controller is switched on again.
// REAPER reads its script again only when it runs it again, and its start-up script runs it once
// per start (a second run beside the earlier one would answer HALVERIN in two versions), so REAPER
// is restarted.
juce::String newerScriptTitle (const juce::String& dawId, const juce::String& daw)
{
    return dawId == "bitwig" ? juce::String ("Switch HALVERIN off and on") : "Restart " + daw;
}

juce::String newerScriptStep (const juce::String& dawId, const juce::String& daw)
{
    // newerScriptTitle branches on the same id. Change the two together, or the title and the
    // sentence would name different actions.
    if (dawId == "bitwig")
        return "Switch HALVERIN off and on again in Bitwig Studio's Settings" + ui::pathSeparator +
               "Controllers, and it loads the new one.";

    return "Restart " + daw + " once.";
}

juce::String earlierScriptRunsText (const juce::String& dawId, const juce::String& daw)
{
    return daw + " still runs an earlier HALVERIN script, so it can't tell HALVERIN which track is armed. " +
           newerScriptStep (dawId, daw);
}

juce::String midiPortsText (const TolvenWindowFacts& facts)
{
    const auto& problem = facts.midiPortsProblem;
    const auto& daw = facts.dawName;

    // The problem arrives as finished text and is recognised by equality with what these functions
    // return. A reworded message must therefore come from the same function on both sides, or it
    // drops through to the general advice at the end.
    if (problem == midiServicesMissingText())
        return "HALVERIN's MIDI ports need Windows MIDI Services, and this PC doesn't have it, so " + daw +
               " can't find HALVERIN. Windows 11 gets it from Microsoft through Windows Update (see " +
               juce::String (windowsMidiServicesAddress) + "). Update Windows, then install HALVERIN again.";

    if (problem == ownPortsMissingText())
        return "HALVERIN's MIDI ports aren't set up on this PC, so " + daw + " can't find it. Install HALVERIN again.";

    // Reached by any other problem text, an empty one included, so call this once a problem is
    // known to exist.
    return "HALVERIN couldn't make its MIDI ports, so " + daw + " can't find it. Quit HALVERIN and open it again.";
}

juce::String stepVideoKey (const juce::String& dawId, const juce::String& stepPart, bool onWindows)
{
    // For "fl-studio", "input" and Windows this gives "fl-input-win", one of the keys in
    // stepPictureKeys. Other ids go in unchanged, so a new picture's key has to start with the
    // DAW's full id.
    return (dawId == "fl-studio" ? juce::String ("fl") : dawId) + "-" + stepPart + (onWindows ? "-win" : "-mac");
}

const juce::StringArray& stepPictureKeys()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A key left out here makes hasStepPicture answer false for that step.
    static const juce::StringArray keys{"live-control-surface-mac",
                                        "cubase-open-mac",
                                        "logic-open-mac",
                                        "studio-one-devices-mac",
                                        "studio-one-add-mac",
                                        "studio-one-choose-mac",
                                        "studio-one-ports-mac",
                                        "fl-audio-device-win",
                                        "fl-input-win",
                                        "fl-enable-win",
                                        "fl-type-win",
                                        "fl-port-win",
                                        "fl-output-win",
                                        "fl-output-port-win",
                                        "fl-input-mac",
                                        "fl-enable-mac",
                                        "fl-type-mac",
                                        "fl-port-mac",
                                        "fl-output-mac",
                                        "fl-output-port-mac",
                                        "fl-audio-device-open-win",
                                        "fl-open-midi-win",
                                        "fl-open-midi-mac",
                                        "reaper-audio-device-open-win",
                                        "reaper-audio-device-tab-win",
                                        "reaper-audio-device-system-win",
                                        "reaper-audio-device-win",
                                        "pro-tools-audio-device-open-win",
                                        "pro-tools-audio-device-win",
                                        "pro-tools-peripherals-win",
                                        "live-control-surface-win",
                                        "live-audio-device-win",
                                        "bitwig-audio-device-open-win",
                                        "bitwig-audio-device-system-win",
                                        "bitwig-audio-device-win",
                                        "bitwig-open-prefs-win",
                                        "bitwig-add-win",
                                        "bitwig-choose-win"};
    return keys;
}

bool hasStepPicture (const juce::String& key)
{
    // The match is exact and case-sensitive, and an unknown key is an ordinary "no" rather than an
    // error.
    for (const auto& known : stepPictureKeys())
        if (known == key)
            return true;

    return false;
}

std::optional<StepVideo> stepVideo (const juce::String& dawId, bool onWindows)
{
    struct Row
    {
        const char* dawId;
        bool windows;
        const char* name;
        int seconds;
    };

    static const Row rows[] = {{"fl-studio", true, "fl-studio-win", 50}, {"fl-studio", false, "fl-studio-mac", 42}};

    // Id and platform must both match. A row with 0 seconds is passed over, so it counts as having
    // no video. The names keep "fl-studio" in full, unlike the keys from stepVideoKey.
    for (const auto& row : rows)
        if (dawId == row.dawId && row.windows == onWindows && row.seconds > 0)
            return StepVideo{row.name, row.seconds};

    return std::nullopt;
}

juce::String videoErrorText (int code)
{
    switch (code)
    {
    case 1:
        return "The video didn't open: this copy of HALVERIN doesn't have it. Install HALVERIN again to get it. "
               "The steps below show the same.";
    case 2:
        return "The video didn't open: HALVERIN couldn't save it to your temporary folder. Check that your disk has "
               "room, then press Watch how again. The steps below show the same.";
    case 3:
        return "The video didn't open: no program on this computer opens MP4 videos. Install a video player, then "
               "press Watch how again. The steps below show the same.";
    // Covers 0 as well, so a caller can take an empty text to mean there is nothing to report.
    default:
        return {};
    }
}

int liveScriptState (bool installed, bool current, int linkState, bool newer)
{
    // Link states 2 and 5 count as Live answering, and that outranks everything known about the
    // installed file: a newer script with link state 2 still gives 5.
    const bool answers = linkState == 2 || linkState == 5;

    if (installed && newer && !answers)
        return 2;
    if (answers)
        return 5;
    if (!installed)
        return 0;
    if (!current)
        return 1;
    // Only an installed, current script gets this far. Link state 3 then gives 4, an earlier
    // script still running, and other states give 3.
    return linkState == 3 ? 4 : 3;
}

juce::String inputWords (int firstChannel, bool stereo)
{
    // Channels come in counted from 0: first channel 2 reads "Inputs 3 + 4" in stereo and "Input
    // 3" in mono.
    if (stereo)
        return "Inputs " + juce::String (firstChannel + 1) + " + " + juce::String (firstChannel + 2);
    return "Input " + juce::String (firstChannel + 1);
}

juce::String outputWords (int firstChannel, bool singleOutput)
{
    // With a single output there is no pair to name, so the first channel is ignored.
    if (singleOutput)
        return "Output 1";
    return "Outputs " + juce::String (firstChannel + 1) + " + " + juce::String (firstChannel + 2);
}

juce::String msNumberText (double milliseconds)
{
    // Written as a negated test so that NaN, for which every comparison is false, also ends up as
    // "0".
    if (!(milliseconds > 0.0))
        return "0";

    char buffer[64];

    // The limit is where one decimal would round up to "100.0": 99.94 still gives "99.9", while
    // 99.96 takes the whole-number path and gives "100".
    if (milliseconds < 99.95)
    {
        const auto end =
            std::to_chars (buffer, buffer + sizeof (buffer), milliseconds, std::chars_format::fixed, 1).ptr;
        // to_chars writes no terminating null, so the length has to be passed along.
        return juce::String (buffer, (size_t)(end - buffer));
    }

    // nearbyint under the default rounding mode sends an exact half to the even neighbour.
    const auto whole = std::nearbyint (milliseconds);
    // Infinity passes both earlier tests and is caught here.
    if (!std::isfinite (whole))
        return "0";
    const auto end = std::to_chars (buffer, buffer + sizeof (buffer), whole, std::chars_format::fixed, 0).ptr;
    return juce::String (buffer, (size_t)(end - buffer));
}

} // namespace quorlin::tolven

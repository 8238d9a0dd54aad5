/*
 * Builds the sentence telling the user that a DAW now lists the program under its new name, and
 * finds which other DAWs still need it. An empty string from oldSetUpText means there is nothing
 * to tell, and otherDawsToTell uses just that as its filter, so both agree on which DAWs are
 * affected.
 */
#include "ui/windowtexts/OldSetUpNames.h"

#include "follow/DawTable.h"
#include "ui/windowtexts/Notices.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/sharedwords/SetUpGuides.h"

namespace quorlin::tolven
{

juce::String oldSetUpText (const juce::String& dawId, const juce::String& dawName, bool onWindows, bool linkAnswers,
                           const juce::String& oldWord)
{
    const juce::String end = linkAnswers ? "." : ", so nothing plays here yet.";
    const bool fenwix = oldWord == "FENWIX";
    const juce::String old = fenwix ? "FENWIX" : "TOLVEN";
    const bool driverToo = onWindows;

    if (dawId == "live")
        return "Live lists HALVERIN's script as HALVERIN now, no longer " +
               juce::String (fenwix ? "Quorlin FENWIX" : "Quorlin TOLVEN") + end + " In Live, open Settings" +
               ui::pathSeparator + "Tempo & MIDI and choose HALVERIN as the Control Surface." +
               (driverToo ? " Then, under Audio, set Audio Device to HALVERIN." : "");

    if (dawId == "reaper" || dawId == "bitwig")
    {
        // These two DAWs only have a driver sentence, so off Windows, or without steps for the
        // audio device, nothing is left to tell.
        const auto driverSentence = audioDeviceStepsText (dawId);

        if (!driverToo || driverSentence.isEmpty())
            return {};

        return dawName + " lists HALVERIN's driver as HALVERIN now, no longer " + old + end + " " + driverSentence;
    }

    const auto* daw = findControllerDaw (dawId);

    if (daw == nullptr)
        return {};

    // The table lookup above runs first, so FL Studio also stays silent when the table has no
    // entry for it.
    if (dawId == "fl-studio")
        return "FL Studio lists HALVERIN's script" +
               juce::String (driverToo ? ", driver and MIDI ports" : " and MIDI ports") +
               " as HALVERIN now, no longer " + old + end + " Set up HALVERIN once more in FL Studio with the steps.";

    return capitalFirst (daw->shortName) + " lists HALVERIN's " +
           juce::String (driverToo ? "driver and MIDI ports" : "MIDI ports") + " as HALVERIN now, no longer " + old +
           end + " Set up HALVERIN once more in " + daw->shortName + " with the steps.";
}

juce::StringArray otherDawsToTell (const juce::StringArray& dawNamesToTell, const juce::String& dawId, bool onWindows)
{
    juce::StringArray names;

    for (const auto& id : dawNamesToTell)
    {
        if (id == dawId)
            continue;

        juce::String name;
        // Live needs no table entry, here or in oldSetUpText.
        if (id == "live")
            name = "Live";
        else if (id == "mackie")
            name = "your Mackie Control DAW";
        else if (const auto* daw = findControllerDaw (id))
            name = daw->shortName;

        // The link flag and the old word change only the wording, not whether a sentence comes
        // back, so fixed values do for this test.
        if (name.isNotEmpty() && oldSetUpText (id, name, onWindows, true, "TOLVEN").isNotEmpty())
            names.addIfNotAlreadyThere (name);
    }

    return names;
}

} // namespace quorlin::tolven

// The armed tracks and the devices of their chains: one check over every lane before the next.

#include "model/records/TrackNameTokens.h"
#include "ui/windowtexts/NoticeBuild.h"

#include <map>

namespace quorlin::tolven
{

// Builds the notices about the armed tracks: what keeps a track or a device from being heard here,
// and where the saved project differs from what the DAW shows now. addLaneNotices reads the facts
// and adds to the list in NoticeBuild, mostly finishing one check over the lanes before it starts
// the next, so notices are added by kind and not by track. The helpers before it either add one
// kind of notice for one lane or answer a yes or no question about a lane, a name or a plug-in. A
// device row below 0 means the device isn't in the saved project, and most device checks pass it
// over.
juce::String onTrackPart (bool several, const LaneFacts& lane)
{
    return several ? " on " + lane.label : juce::String();
}

// "*" in place of a plug-in name stands for all of them at once, the same mark that gives the "Try
// them again" button in addLaneNotices. An empty list gives false.
bool anyRetryAllEntry (const std::vector<std::pair<juce::String, juce::String>>& leftOut)
{
    for (const auto& entry : leftOut)
        if (entry.first == "*")
            return true;

    return false;
}

namespace notices
{

    namespace
    {
        // Needs a loaded entry as well as a preset kind from 1 to 3. It decides whether a text
        // speaks of the preset or of the saved project.
        bool playsPreset (const LaneFacts& lane)
        {
            return lane.entryLoaded && lane.presetKind >= 1 && lane.presetKind <= 3;
        }

        bool sameTrimmedIgnoringCase (const juce::String& a, const juce::String& b)
        {
            return lowerText (a.trim()) == lowerText (b.trim());
        }

        juce::String theyAre (int count)
        {
            return count > 1 ? "they're" : "it's";
        }

        // Adds id 37 for a MIDI lane whose instrument has a name but wasn't copied. The lane index
        // and the device row go along, so the notice can be tied to its place in the chain.
        void addInstrumentNotHeard (NoticeBuild& b, const LaneFacts& lane, int index)
        {
            if (!lane.midiInput || !lane.instrumentNotCopied || lane.instrumentName.trim().isEmpty())
                return;

            int row = -1;
            // These starting values hold when no device has role 2: the notice then has row -1,
            // says the instrument only runs in the DAW, and gives the advice without Replace.
            bool onlyThere = true, replaceable = false;

            // There is no early exit, so with several devices of role 2 the last one settles the
            // row, the wording and the advice.
            for (const auto& device : lane.rows)
            {
                if (device.role != 2)
                    continue;

                row = device.row;
                onlyThere = device.kind == 3 || device.kind == 4 || device.kind == 5;
                replaceable = device.canReplace;
            }

            const auto instrument = lane.instrumentName.trim();
            const auto& track = lane.label;
            // Keeps a track named after its instrument from being named twice. Instrument "Bass "
            // on track "bass" match after trimming and lowering, so " on bass" is dropped and the
            // text says "this track".
            const bool sameName = sameTrimmedIgnoringCase (instrument, track);
            const auto on = sameName ? juce::String() : " on " + track;
            const auto thisTrack = sameName ? juce::String ("this track") : track;
            const auto project = b.facts.projectWord.isNotEmpty() ? b.facts.projectWord : juce::String ("project");
            // The Replace advice is given only when the device can be replaced; otherwise the way
            // out is in the DAW, and the project has to be saved there.
            const auto tail = replaceable ? " here. Press Replace next to " + instrument +
                                                " and pick one of your instruments to play in its place."
                                          : " here. Put one of your instruments on " + thisTrack + " in " + b.liveName +
                                                ", then save the " + project + ".";
            const auto text =
                onlyThere ? instrument + on + " only runs in " + b.liveName + ", so you don't hear " + thisTrack + tail
                          : "HALVERIN can't copy " + instrument + on + ", so you don't hear " + thisTrack + tail;

            addNotice (b.list, 37, text, 0, {}, index, row);
        }

        // midiInputChecked must be set first, so a keyboard isn't called missing before anything
        // has looked for it. This notice carries no lane index or row.
        void addKeyboardNotFound (NoticeBuild& b, const LaneFacts& lane)
        {
            if (!lane.midiInput || !lane.midiInputChecked || lane.midiInputFound)
                return;

            const auto input = lane.midiInputName.trim();
            const auto& track = lane.label;

            // An empty input name or "All Ins", in any case, names no single device that could be
            // missing, so the other text speaks of keyboards in general.
            if (input.isNotEmpty() && lowerText (input) != "all ins")
                addNotice (b.list, 36,
                           track + " plays from " + input + " in " + b.liveName + ", and HALVERIN can't find it on " +
                               b.thisComputer + ", so you don't hear " + track +
                               " here. Plug it in, or choose another MIDI input for " + track + " in " + b.liveName +
                               ".");
            else
                addNotice (b.list, 36,
                           "HALVERIN finds no MIDI keyboard on " + b.thisComputer + ", so you don't hear " + track +
                               " here. Plug in your keyboard, and HALVERIN plays it as soon as it is there.");
        }

        // Sorts the lane's devices by why their settings are missing and adds one id 71 notice for
        // each reason, because each reason needs a different step from the user.
        void addSettingsNotTold (NoticeBuild& b, const LaneFacts& lane, int index)
        {
            std::map<juce::String, juce::StringArray> groups; // ordered by key: "", "not_selected", "unreadable"

            for (const auto& device : lane.rows)
            {
                // Devices that are off or bypassed in the DAW are passed over, as are those whose
                // status says the device or track isn't there.
                if (!device.settingsAsked || device.row < 0 || device.offInDaw || device.bypassedInDaw ||
                    device.settingsStatus == "no_device" || device.settingsStatus == "no_track")
                    continue;

                // Any other status, an empty one included, lands in the "" group and gets the
                // advice to arm the track again, so a new status needs its own key here and its
                // own branch below.
                const auto key = device.settingsStatus == "not_selected" || device.settingsStatus == "unreadable"
                                     ? device.settingsStatus
                                     : juce::String();
                groups[key].add (device.name);
            }

            const auto& f = b.facts;
            const auto theDaw = f.dawName.isNotEmpty() ? capitalFirst (f.dawName) : juce::String ("Your DAW");
            const auto daw = b.daw();
            const auto& track = lane.label;

            // A group comes into being only when a name is added, so group[0] exists. Two
            // "unreadable" devices and one with an empty status give two notices, the one about
            // arming first.
            for (const auto& [key, group] : groups)
            {
                juce::String fix;

                if (key == "not_selected")
                    fix = "Select " + track + " in " + daw + ", and HALVERIN asks again.";
                else if (key == "unreadable")
                    fix = "Turn a knob on " + (group.size() == 1 ? group[0] : juce::String ("each of them")) + " in " +
                          daw + ", and HALVERIN asks again.";
                else
                    fix = "Arm " + track + " again in " + daw + ", and HALVERIN asks again.";

                addNotice (b.list, 71,
                           theDaw + " didn't tell HALVERIN the settings of " + names (group) + ", so you hear " +
                               track + " without " + them (group.size()) + " here. " + fix,
                           0, {}, index, -1);
            }
        }

        // Looks through every lane, because a left-out entry names a plug-in and not a track. Rows
        // below 0 don't count, just as the id 15 check passes them over.
        bool closedProgramInChain (const TolvenWindowFacts& f, const juce::String& key)
        {
            for (const auto& lane : f.lanes)
                for (const auto& device : lane.rows)
                    if (device.closedProgram && device.row >= 0 && device.pluginKey == key)
                        return true;

            return false;
        }

        // containsOnly is true for an empty string, so the first test is needed: without it a
        // track called just "Track " would pass as numbered.
        bool isDigitsOnly (const juce::String& text)
        {
            return text.isNotEmpty() && text.containsOnly ("0123456789");
        }
    } // namespace

    // Block 13.
    void addLaneNotices (NoticeBuild& b)
    {
        const auto& f = b.facts;
        auto& list = b.list;
        const int laneCount = (int)f.lanes.size();

        // A status that only repeats sessionNotice is left out, so the same sentence isn't added
        // again for each lane.
        for (const auto& lane : f.lanes)
            if (lane.state == 4 && lane.statusText.isNotEmpty() && lane.statusText != f.sessionNotice)
                addNotice (list, 12, lane.statusText);

        for (const auto& lane : f.lanes)
            if (lane.pluginsNotReadText.isNotEmpty())
                addNotice (list, 39,
                           lane.pluginsNotReadText + (playsPreset (lane)
                                                          ? " For now HALVERIN plays " + lane.presetName + "."
                                                          : juce::String (" For now HALVERIN plays without "
                                                                          "plug-ins.")));

        if (!f.noInterfaceFound)
            for (const auto& check : f.inputChecks)
                addNotice (list, 13, check);

        // Both checks run for a lane before the next lane, so what is said of its instrument and
        // its MIDI input is added together.
        for (int i = 0; i < laneCount; ++i)
        {
            addInstrumentNotHeard (b, f.lanes[(size_t)i], i);
            addKeyboardNotFound (b, f.lanes[(size_t)i]);
        }

        // The lanes hold the tracks that play, while reportTrackCount is the number armed: with 10
        // armed and a limit of 8, the text gives both numbers and then the lanes' labels. Without
        // lanes there would be no name to put after "only".
        if (f.tooManyArmed && laneCount > 0)
        {
            juce::StringArray tracks;

            for (const auto& lane : f.lanes)
                tracks.add (lane.label);

            addNotice (list, 14,
                       juce::String (f.reportTrackCount) + " tracks are armed in " + b.daw() + ", and HALVERIN plays " +
                           juce::String (f.playLimit) + " at a time, so only " + names (tracks) +
                           " play here. Disarm the tracks you aren't recording.");
        }

        for (int i = 0; i < laneCount; ++i)
        {
            const auto& lane = f.lanes[(size_t)i];

            for (const auto& device : lane.rows)
            {
                // With b.retryAll set, a plain failure gets no notice of its own here, but a
                // device that closed the program still does, since the user should know which one
                // it was.
                if (!device.didNotLoad || device.row < 0 || !(device.closedProgram || !b.retryAll))
                    continue;

                const auto on = onTrackPart (b.severalArmed, lane);
                const auto text = device.closedProgram
                                      ? device.name +
                                            " closed HALVERIN unexpectedly the last time, so you don't hear it" + on +
                                            ". Press Try again to load it once more."
                                      : device.name + " didn't load, so you don't hear it" + on +
                                            ". Press Try again to load it once more.";
                addNotice (list, 15, text, 2, "Try again", i, device.row);
            }
        }

        for (int i = 0; i < laneCount; ++i)
            addSettingsNotTold (b, f.lanes[(size_t)i], i);

        for (const auto& [name, sentence] : f.leftOutPlugins)
        {
            // A plug-in marked in a chain as having closed the program is passed over, which keeps
            // it from being brought up a second time under id 25.
            if (closedProgramInChain (f, name) || sentence.isEmpty())
                continue;

            const bool all = name == "*";
            auto& notice = all ? b.append (25, sentence + " Press Try them again to load them.", 2, "Try them again")
                               : b.append (25, sentence + " Press Try again to use it once more.", 2, "Try again");
            // subject keeps the plug-in's key, or "*" for all, because the sentence isn't
            // something a retry could go by. It is set at once through the reference, before
            // another append could move the notice.
            notice.subject = name;
        }

        for (const auto& lane : f.lanes)
        {
            juce::StringArray missing;

            // Load state 3 is what counts as not found. Rows with didNotLoad belong to the id 15
            // check, so a device isn't called both missing and failed.
            for (const auto& device : lane.rows)
                if (device.inCopy && device.row >= 0 && !device.didNotLoad && device.loadState == 3)
                    missing.add (device.name);

            const int n = missing.size();

            if (n == 0)
                continue;

            const auto it = them (n);
            juce::String advice;

            // The order of the branches matters. A playing preset comes first, even in Live,
            // because the missing plug-in then belongs to the preset and saving the project
            // wouldn't help. Cubase has its own branch since its built-in effects can't be
            // installed elsewhere.
            if (playsPreset (lane))
                advice = " Install " + it + ", or take " + it + " out of the preset.";
            else if (f.isLive)
                advice = " Install " + it + ", then save the Set in Live.";
            else if (f.dawNameShown == "Cubase")
                advice = " If " + theyAre (n) +
                         " one of Cubase's own effects, it only runs inside Cubase. Otherwise install " + it +
                         ", then save the " + f.projectWord + " in Cubase.";
            else
                advice = " Install " + it + ", then save the " + f.projectWord + " in " + b.daw() + ".";

            addNotice (list, 16,
                       "HALVERIN can't find " + names (missing) + " on " + b.thisComputer + ", so you don't hear " +
                           it + onTrackPart (b.severalArmed, lane) + "." + advice);
        }

        const auto& dawWord = b.dawWords.dawName;
        const auto& project = b.dawWords.projectWord;

        for (const auto& lane : f.lanes)
        {
            juce::StringArray unsaved;

            // Here a row below 0 is what is looked for, so these are the very devices that the
            // checks above pass over.
            for (const auto& device : lane.rows)
                if (device.row < 0)
                    unsaved.add (device.name);

            // With fewer than two armed tracks there is nothing to mix up, so "the track" does;
            // from two on the label is needed.
            const auto which = b.armedCount < 2 ? juce::String ("the track") : lane.label;

            if (unsaved.size() > 1)
                addNotice (list, 17,
                           names (unsaved) + " aren't in the saved " + project + " yet, and you hear " + which +
                               " without them. Save the " + project + " in " + dawWord + " to add them.");
            else if (unsaved.size() == 1)
                addNotice (list, 17,
                           unsaved[0] + " isn't in the saved " + project + " yet, and you hear " + which +
                               " without it. Save the " + project + " in " + dawWord + " to add it.");
        }

        for (const auto& lane : f.lanes)
        {
            const auto which = b.armedCount < 2 ? juce::String ("the track") : lane.label;
            const int n = lane.goneSinceSave.size();

            if (n > 0)
            {
                const auto it = them (n);
                // goneNotHeard changes what saving is for: when the device is already silent here,
                // saving only clears it from the list, and otherwise saving is what stops it from
                // playing.
                const auto end = lane.goneNotHeard ? ", so you don't hear " + it + " here either. Save the " + project +
                                                         " in " + dawWord + " to take " + it + " out of the list."
                                                   : ", and you still hear " + it + " here. Save the " + project +
                                                         " in " + dawWord + " to take " + it + " out.";
                addNotice (list, 18,
                           names (lane.goneSinceSave) + (n > 1 ? " are" : " is") + " no longer on " + which + " in " +
                               dawWord + end);
            }

            // Stands apart from the check above, so a lane that lost a device and was also
            // reordered gets both notices.
            if (lane.orderChanged)
                addNotice (list, 19,
                           "The plug-ins on " + lane.label + " are in another order in " + dawWord +
                               ", and you still hear the saved order here. Save the " + project + " in " + dawWord +
                               " to hear the new order.");
        }

        // Live has a Monitor switch with an Off setting, so its text can name both; the other DAWs
        // get general words for the same advice.
        for (const auto& lane : f.lanes)
            if (lane.monitorStillOn)
                addNotice (list, 20,
                           b.dawWords.isLive
                               ? "Monitor of " + lane.label +
                                     " is still on in Live, so you may hear yourself twice. Set it to Off in Live."
                               : "The input monitoring of " + lane.label + " is still on in " + dawWord +
                                     ", so you may hear yourself twice. Turn it off in " + dawWord + ".");

        for (const auto& lane : f.lanes)
        {
            // copiedFrom is filled only when another track's chain was taken for this lane, so an
            // empty one means there is nothing to explain.
            if (lane.copiedFrom.isEmpty())
                continue;

            const auto& refName = lane.trackRef.name;
            // "Track " is six characters long, so substring (6) leaves the number: "Track 7" gives
            // "7" and passes, "Track 7b" doesn't. With a controller link, such a name is taken as
            // a placeholder and not the track's own, so the text doesn't claim that the saved
            // project lacks a track called that.
            const bool numbered =
                f.hasControllerLink && refName.startsWith ("Track ") && isDigitsOnly (refName.substring (6));

            if (numbered)
                addNotice (list, 21,
                           capitalFirst (dawWord) + " doesn't show HALVERIN this track's name now, so it plays " +
                               lane.copiedFrom + ", the track " + dawWord +
                               " showed in its place earlier. If that isn't the one, close the " + project + " in " +
                               dawWord + " and open it again.");
            else
                addNotice (list, 21,
                           "The saved " + project + " has no track called " + lane.label + ", so HALVERIN copied " +
                               lane.copiedFrom + ", the track in its place. Save the " + project + " in " + dawWord +
                               ".");
        }
    }

} // namespace notices

} // namespace quorlin::tolven

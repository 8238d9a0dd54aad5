/*
 * Builds the wording of the set-up guides, chosen by the DAW's id. A guide is a list of steps,
 * each with a picture key, a sentence and a flag that ties it to the next step;
 * controlSurfaceSteps puts the steps of audioDeviceSteps before its own, and the plain-text
 * functions take just the sentences from such lists. Unit counts include the first unit and are
 * held to 1..4 where whole guides are built. The functions share no state, so they can be called
 * in any order.
 */
#include "ui/sharedwords/SetUpGuides.h"

#include "app/base/Possessive.h"
#include "ui/sharedwords/FollowPlanner.h"
#include "ui/sharedwords/NumberWords.h"

namespace quorlin::tolven
{

namespace
{
    // Turns 0 and negative counts into 1 and anything above 4 into 4, so the texts below need
    // wording for no other counts.
    int unitsHeld (int units)
    {
        return juce::jlimit (1, 4, units);
    }

    // The last part may carry the end of the sentence, as in {"Options", "Preferences."}; the
    // caller then adds no full stop of its own.
    juce::String menuPath (std::initializer_list<const char*> parts)
    {
        juce::StringArray items;

        for (auto* part : parts)
            items.add (part);

        return items.joinIntoString (ui::pathSeparator);
    }

    void addGenericSurfaceSteps (GuideSteps& steps, int n)
    {
        pushTextRow (steps, stepKeys::openPrefs,
                     "In your DAW's settings for control surfaces or remote devices, add a Mackie Control. Some DAWs "
                     "call it MCU or Mackie Control Universal.",
                     true);
        pushTextRow (steps, stepKeys::ports, "Set its MIDI input and its MIDI output to HALVERIN.");

        // n includes the first unit, so an extender is called for from 2 upwards.
        if (n >= 2)
            pushTextRow (steps, stepKeys::extender,
                         "For more than eight tracks, add an extender unit for " + eachOfUnitsText (n) + ".");
    }

    // Each unit covers eight tracks, so unit i starts at 8 × i: for n = 3, HALVERIN 2 gets offset
    // 8 and HALVERIN 3 gets 16. The first unit is left out, which makes the text empty of units
    // for n = 1; the caller asks from 2 upwards.
    juce::String reaperExtenderUnits (int n)
    {
        juce::StringArray units;

        for (int i = 1; i < n; ++i)
            units.add (controllerUnitName (i) + " with Surface offset " + juce::String (8 * i));

        return ui::joinWithAnd (units);
    }
} // namespace

bool isAudioDeviceKey (const juce::String& key)
{
    // A prefix test, so a key with anything after the prefix counts as well.
    return key.startsWith (stepKeys::audioDevicePrefix);
}

// pairsWithNext marks a row that belongs with the one after it. Each guide here follows such a row
// with another, so when a row is moved or removed, a flagged one must not end up last.
void pushTextRow (GuideSteps& steps, const juce::String& pictureKey, const juce::String& sentence, bool pairsWithNext)
{
    steps.push_back ({pictureKey, sentence, pairsWithNext});
}

// The index counts from 0, but the shown number from 1, and the first unit has no number: 0 gives
// "HALVERIN", 1 gives "HALVERIN 2". A negative index reads as the first unit.
juce::String controllerUnitName (int index)
{
    return index <= 0 ? juce::String ("HALVERIN") : "HALVERIN " + juce::String (index + 1);
}

// Includes the first unit and always holds one to four names, whatever the count.
juce::StringArray controllerUnitNames (int count)
{
    juce::StringArray names;

    for (int i = 0; i < unitsHeld (count); ++i)
        names.add (controllerUnitName (i));

    return names;
}

// Names the units beside the first: a count of 3 covers HALVERIN 2 and HALVERIN 3.
juce::String unitNamesText (int count)
{
    juce::StringArray names;

    // Only the upper end needs a limit; for a count of 1 or less the loop doesn't run and no name
    // is added.
    for (int i = 1; i < juce::jmin (count, 4); ++i)
        names.add (controllerUnitName (i));

    return ui::joinWithAnd (names);
}

// "each of" needs at least two names after it, which a count of 3 gives. A count of 2 leaves the
// single name "HALVERIN 2".
juce::String eachOfUnitsText (int count)
{
    return count > 2 ? "each of " + unitNamesText (count) : unitNamesText (count);
}

juce::String controllerKindWords (const ControllerDaw& daw)
{
    return daw.hui ? "a HUI controller" : "a Mackie Control";
}

// Ids are matched exactly. One without a branch, such as "logic", gets an empty list, and callers
// must cope with that.
GuideSteps audioDeviceSteps (const juce::String& dawId)
{
    GuideSteps steps;

    if (dawId == "live")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In Live, press Ctrl+, to open its settings (" + menuPath ({"Options", "Settings"}) +
                         "), then click Audio on the left.");
        // The driver type comes before the device because Live's device list depends on it.
        pushTextRow (steps, stepKeys::audioDeviceSystem, "Set the first menu there, the driver type, to ASIO.");
        pushTextRow (steps, stepKeys::audioDevice, "Set the audio device, just under it, to HALVERIN.");
    }
    else if (dawId == "fl-studio")
    {
        // The full stop sits inside the last menu item, as the path ends the sentence.
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In FL Studio, open " + menuPath ({"Options", "Audio Settings."}), true);
        pushTextRow (
            steps, stepKeys::audioDevice,
            "Set Output device to HALVERIN. If FL Studio then says there aren't enough output channels, "
            "another DAW is using HALVERIN or your interface. Close that DAW, then choose HALVERIN here again.");
    }
    else if (dawId == "cubase")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In Cubase 16, open its settings from the Edit menu and click Audio. In earlier Cubase, open the "
                     "Studio menu's set-up window and click Audio System on the left. Or, when Cubase starts, use the "
                     "audio driver list in its Hub.",
                     true);
        pushTextRow (steps, stepKeys::audioDevice,
                     "Choose HALVERIN as the audio driver. If Cubase asks whether to switch, click Switch.");
    }
    else if (dawId == "studio-one")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In Studio Pro, open its options from the Studio Pro menu (Options).", true);
        pushTextRow (steps, stepKeys::audioDeviceTab, "Click the audio set-up page at the top (Audio Setup).");
        pushTextRow (steps, stepKeys::audioDevice, "Set the audio device to HALVERIN and click OK.");
    }
    else if (dawId == "reaper")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen, "In REAPER, open " + menuPath ({"Options", "Preferences."}),
                     true);
        pushTextRow (steps, stepKeys::audioDeviceTab, "On the left, under Audio, click Device.");
        // Comes before the driver row, since REAPER offers the ASIO driver choice once the audio
        // system is ASIO.
        pushTextRow (steps, stepKeys::audioDeviceSystem, "Set Audio system to ASIO.", true);
        pushTextRow (steps, stepKeys::audioDevice, "Set ASIO Driver to HALVERIN and click OK.");
    }
    else if (dawId == "bitwig")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In Bitwig Studio, open its settings, then the audio page (" + menuPath ({"Settings", "Audio"}) +
                         ").",
                     true);
        pushTextRow (steps, stepKeys::audioDeviceSystem, "Set the driver model to ASIO.");
        pushTextRow (
            steps, stepKeys::audioDevice,
            "Choose HALVERIN as the device. If it isn't in the list, rescan the devices there first. If Bitwig "
            "Studio asks to restart its audio engine, restart it.");
    }
    else if (dawId == "pro-tools")
    {
        pushTextRow (steps, stepKeys::audioDeviceOpen,
                     "In Pro Tools, open the playback engine window from the Setup menu (" +
                         menuPath ({"Setup", "Playback Engine"}) + ").",
                     true);
        pushTextRow (steps, stepKeys::audioDevice, "Choose HALVERIN as the engine and click OK.");
    }
    else if (dawId == "mackie")
    {
        // The general wording for the id "mackie"; it names no DAW or menu.
        pushTextRow (steps, stepKeys::audioDevice,
                     "In your DAW's audio settings, choose HALVERIN as the audio device.");
    }

    return steps;
}

// Runs the sentences together into one paragraph without the picture keys; empty for an id without
// audio steps.
juce::String audioDeviceStepsText (const juce::String& dawId)
{
    juce::StringArray sentences;

    for (const auto& step : audioDeviceSteps (dawId))
        sentences.add (step.sentence);

    return sentences.joinIntoString (" ");
}

// The unit count changes the text for Logic Pro, Studio Pro, REAPER, Bitwig Studio and the general
// guide. The branches for Cubase, Pro Tools and FL Studio read the same for any count.
GuideSteps controlSurfaceSteps (const juce::String& dawId, int units)
{
    const int n = unitsHeld (units);
    // The audio steps lead the guide, and the branches below append to them. For "logic" the list
    // starts out empty.
    auto steps = audioDeviceSteps (dawId);

    if (dawId == "logic")
    {
        // Holds the rest of the sentence with its full stop: "." for one unit, ", with HALVERIN 2
        // beside it as an extender." for two, and the plural "extenders." from three.
        juce::String units1 =
            n == 1 ? juce::String (".")
                   : ", with " + unitNamesText (n) + " beside it as " + (n > 2 ? "extenders." : "an extender.");
        pushTextRow (steps, stepKeys::open,
                     "Open Logic Pro, or restart it if it's open. It adds HALVERIN by itself as a Mackie Control" +
                         units1 + " If it doesn't, see More help.");
    }
    else if (dawId == "cubase")
    {
        // Stands before the opening step, whose wording counts on Cubase starting after the script
        // is in place.
        pushTextRow (steps, stepKeys::install, "Install HALVERIN's script with the button above.");
        pushTextRow (steps, stepKeys::open,
                     "Open Cubase 12 or later, or restart it if it's open. Cubase adds HALVERIN by itself within a "
                     "minute. If it doesn't, More help shows how to add it by hand.");
    }
    else if (dawId == "studio-one")
    {
        pushTextRow (steps, stepKeys::devices,
                     "In Studio Pro, open its options from the Studio Pro menu, then the external devices page "
                     "(External Devices).");
        pushTextRow (steps, stepKeys::add, "Click Add.", true);
        pushTextRow (steps, stepKeys::choose, "In the Mackie folder, click Control.");
        pushTextRow (steps, stepKeys::ports,
                     "Set both its ports (Receive From and Send To) to HALVERIN, then click OK.");

        if (n >= 2)
        {
            // Tied to the placement row that follows: the extenders are added first, then dragged
            // into one group with the Control.
            pushTextRow (steps, stepKeys::extender,
                         "Add a Control Extender the same way for " + eachOfUnitsText (n) + ".", true);
            pushTextRow (steps, stepKeys::placement,
                         "Click Placement and drag them into one group, with the Control on the left.");
        }
    }
    else if (dawId == "reaper")
    {
        // The last part holds the rest of the sentence up to its full stop, so nothing is appended
        // after the path.
        pushTextRow (steps, stepKeys::openPrefs,
                     "In REAPER, open " + menuPath ({"Options", "Preferences", "Control/OSC/Web and click Add."}));
        pushTextRow (steps, stepKeys::choose,
                     "Choose Mackie Control Universal. Set MIDI input and MIDI output to HALVERIN.");

        if (n >= 2)
            pushTextRow (steps, stepKeys::extender,
                         "Add a Mackie Control Extender for " + reaperExtenderUnits (n) + ".");
    }
    else if (dawId == "bitwig")
    {
        pushTextRow (steps, stepKeys::openPrefs,
                     "In Bitwig Studio, open its settings, then the controllers page (Controllers), and click Add.");

        if (n == 1)
        {
            pushTextRow (steps, stepKeys::choose,
                         "Choose Mackie, then Mackie Control. Set its input and its output to HALVERIN.");
        }
        else
        {
            // The menu entry is named by its number of extenders, one less than the units: n = 3
            // gives "Mackie Control + 2 Extenders". The unit names then follow in the order of the
            // ports.
            pushTextRow (steps, stepKeys::choose,
                         "Choose Mackie, then Mackie Control + " + juce::String (n - 1) +
                             (n == 2 ? " Extender" : " Extenders") +
                             ". Set the first input and output to HALVERIN, the next to " + unitNamesText (n) + ".");
            // Needed with several units only, as the order decides which unit gets the first eight
            // tracks.
            pushTextRow (steps, stepKeys::order,
                         "Turn on Left to Right under Device Position and restart Bitwig Studio, so HALVERIN gets the "
                         "first eight tracks.");
        }
    }
    else if (dawId == "pro-tools")
    {
        // No surface rows are needed here; the HUI set-up for older Pro Tools comes from
        // proToolsPeripheralSteps.
        pushTextRow (steps, stepKeys::open, "Open Pro Tools. HALVERIN connects by itself.");
    }
    else if (dawId == "fl-studio")
    {
        // Begins with a blank because it is put after a full stop, in both the input and the
        // output row.
        const juce::String leaveAlone = " Leave the HALVERIN link rows alone.";
        pushTextRow (steps, stepKeys::install, "Install HALVERIN's script with the button above.");
        pushTextRow (steps, stepKeys::openMidi, "In FL Studio, open " + menuPath ({"Options", "MIDI Settings."}), true);
        pushTextRow (steps, stepKeys::input, "Under Input, click HALVERIN." + leaveAlone);
        pushTextRow (steps, stepKeys::enable, "Click Enable under the list, so its light turns green.", true);
        pushTextRow (steps, stepKeys::type, "Set Controller type to HALVERIN.");
        // FL Studio links a controller's input and output by their port number, so this number and
        // the one in the output row have to stay the same.
        pushTextRow (steps, stepKeys::port, "Drag the red Port box up until it shows 102.");
        pushTextRow (steps, stepKeys::output, "Under Output, click HALVERIN." + leaveAlone, true);
        pushTextRow (steps, stepKeys::outputPort, "Drag its red Port box up to 102 too.");
    }
    else
    {
        // Takes every id without a branch of its own, "live" and "mackie" among them; these two
        // have their audio steps in front already.
        addGenericSurfaceSteps (steps, n);
    }

    return steps;
}

// Reads just daw.id, so the lines match the steps of controlSurfaceSteps one for one, audio steps
// included.
juce::StringArray controlSurfaceStepLines (const ControllerDaw& daw, int units)
{
    juce::StringArray lines;

    for (const auto& step : controlSurfaceSteps (daw.id, units))
        lines.add (step.sentence);

    return lines;
}

// One row of the Pro Tools window serves one unit of eight channels. The steps describe the first
// row in full, and the closing one has it repeated for the other units.
GuideSteps proToolsPeripheralSteps (int units)
{
    const int n = unitsHeld (units);
    GuideSteps steps;

    pushTextRow (steps, stepKeys::peripherals,
                 "In Pro Tools, open the peripherals window from the Setup menu (" +
                     menuPath ({"Setup", "Peripherals"}) + ").",
                 true);
    pushTextRow (steps, stepKeys::midiControllers, "Click its MIDI controllers tab (MIDI Controllers).");
    pushTextRow (steps, stepKeys::type, "In the first row, set the type to HUI.", true);
    pushTextRow (steps, stepKeys::ports,
                 "Set both its ports (Receive From and Send To) to HALVERIN. Pro Tools may show it with a few letters "
                 "after the name, such as HALVERINEmlr.");
    pushTextRow (steps, stepKeys::channels, "Set the number of channels (# Ch's) to 8 and click OK.");

    // For two units this reads "the next row the same way for HALVERIN 2."; from three it turns to
    // "rows" and adds that each unit has a row, in order.
    if (n >= 2)
        pushTextRow (steps, stepKeys::extender,
                     juce::String ("Set up the next ") + (n > 2 ? "rows" : "row") + " the same way for " +
                         unitNamesText (n) + (n > 2 ? ", one row each, in that order." : "."));

    return steps;
}

// Extra help beside the steps, chosen by daw.id. An id without a branch, such as "live" or
// "bitwig", gives an empty list. The unit count matters for Pro Tools alone, where it reaches the
// numbered steps.
juce::StringArray controlSurfaceCheckText (const ControllerDaw& daw, int units)
{
    juce::StringArray lines;

    if (daw.id == "logic")
    {
        lines.add ("To check, open Logic Pro's control surface set-up (" +
                   menuPath ({"Logic Pro", "Control Surfaces", "Setup"}) +
                   "). The Mackie Control's two ports both say HALVERIN.");
        lines.add ("If the Mackie Control isn't there, choose Install in that window's New menu, select Mackie Control "
                   "and click Add. Then, on the left, set both its ports (Output Port and Input Port) to HALVERIN.");
        lines.add (
            "If Logic Pro opens your project as it starts (a double-click on it, or Open Most Recent Project), it "
            "doesn't tell HALVERIN which track you arm. Close the project and open it again with " +
            menuPath ({"File", "Open Recent."}));
    }
    else if (daw.id == "cubase")
    {
        lines.add ("To check, open the MIDI Remote tab at the bottom of Cubase's project window. It shows HALVERIN "
                   "there. In Cubase 13.0.50 and later, HALVERIN also follows the knobs you turn.");
        // The separators are put in one at a time, because words of the sentence run between the
        // menu items.
        lines.add ("If Cubase doesn't add HALVERIN, add it by hand. In Cubase 16, choose Edit" + ui::pathSeparator +
                   "Settings" + ui::ellipsis + ", then External Devices" + ui::pathSeparator +
                   "Devices. Click +, choose Remote, and choose Quorlin" + ui::pathSeparator +
                   "HALVERIN in the controller list. Then set its MIDI Input and MIDI Output to HALVERIN. In earlier "
                   "Cubase, add it from the MIDI Remote tab.");
    }
    else if (daw.id == "fl-studio")
    {
        lines.add ("FL Studio's buffer size is set in HALVERIN, not in FL Studio. Show ASIO panel in Audio Settings "
                   "opens it.");
        lines.add ("FL Studio's own instruments play at FL Studio's buffer, which starts at 1024 samples, so notes you "
                   "play can come late. To play them with less delay, set FL Studio's buffer lower in HALVERIN's "
                   "Settings.");
    }
    else if (daw.id == "studio-one")
    {
        // The one branch that reads shortName, so a caller has to fill in that field and not just
        // the id.
        const auto& s = daw.shortName;
        lines.add ("If HALVERIN isn't in " + possessive (s) + " list, quit " + s +
                   ", check that HALVERIN is open, then open " + s + " again. " + s +
                   " only lists HALVERIN while HALVERIN is open.");
    }
    else if (daw.id == "pro-tools")
    {
        // This line ends with a colon and introduces the numbered steps, so they have to come
        // directly after it.
        lines.add (proToolsOlderText());
        // Numbering starts at 1 for these steps, apart from the other lines of the list. It runs
        // to 5 for one unit and to 6 when there are extenders.
        int number = 1;

        for (const auto& step : proToolsPeripheralSteps (units))
            lines.add (juce::String (number++) + ". " + step.sentence);

        lines.add (
            "As a HUI controller, HALVERIN doesn't follow a track's mute or fader in Pro Tools, so mute the track "
            "there while you record and you only hear HALVERIN.");
    }
    else if (daw.id == "reaper")
    {
        // dawUseNotes gives the same sentence for REAPER; a change to one belongs in the other
        // too.
        lines.add ("REAPER sends the first six characters of a track's name.");
    }

    return lines;
}

juce::String proToolsOlderText()
{
    return "If your Pro Tools is older than 2023.12, it doesn't connect by itself. Add HALVERIN there once as a HUI "
           "controller:";
}

juce::String proToolsSilentText()
{
    // Names the same version as proToolsOlderText, so the two have to change together.
    return "Pro Tools has been open for a while and hasn't answered HALVERIN, so it may be older than 2023.12. Add "
           "HALVERIN there as a HUI controller instead.";
}

// Returns a clause without a capital or a full stop, because it is set into the middle of a
// sentence, as dawUseNotes does. Empty for a DAW without such advice.
juce::String hearTwiceAdvice (const ControllerDaw& daw)
{
    if (daw.id == "fl-studio")
        return "set Monitor external input to Off in the track's properties";

    if (daw.id == "pro-tools")
        return "mute the track while you record with HALVERIN";

    return {};
}

// The flag matters for FL Studio alone: when the track is muted for the user, the warning about
// hearing yourself twice is dropped. An id without notes gives an empty text.
juce::String dawUseNotes (const juce::String& dawId, bool mutesTrackForYou)
{
    if (dawId == "logic")
        return "If Logic Pro was open before HALVERIN, quit it and open it again so that it finds HALVERIN. Then open "
               "your project with " +
               menuPath ({"File", "Open Recent."});

    if (dawId == "reaper")
        return "REAPER sends the first six characters of a track's name.";

    if (dawId == "fl-studio")
    {
        if (mutesTrackForYou)
            return {};

        // hearTwiceAdvice reads nothing but the id, so a record with just that field filled in is
        // enough.
        ControllerDaw fl;
        fl.id = dawId;
        return "On the mixer track you sing on, " + hearTwiceAdvice (fl) + ", or you hear yourself twice.";
    }

    if (dawId == "pro-tools")
        return "Open HALVERIN before Pro Tools. Pro Tools only lists HALVERIN under Receive From and Send To when "
               "HALVERIN was open first. HALVERIN doesn't follow a track's mute or fader in Pro Tools, so mute the "
               "track there while you record and you only hear HALVERIN.";

    return {};
}

juce::String mutedStillRecordsNote (const ControllerDaw& daw)
{
    // Empty for every other DAW, so a caller can tell from the text whether there is a note to
    // show.
    return daw.id == "pro-tools" ? juce::String ("Pro Tools still records a muted track.") : juce::String();
}

} // namespace quorlin::tolven

/*
 * Builds the settings page as a flat list of rows from one facts record. The entry point at the
 * end works out the device in use once, then hands the list and that result to the helpers, which
 * append their rows in page order. Nothing is kept between calls, so a changed fact shows up after
 * the list is built again. Clicks are told apart by row and choice ids, not by position, so an id
 * has to keep its meaning when rows are moved, added or left out. The text helpers after the row
 * builders supply the labels with delays and device names.
 */
#include "ui/windowtexts/SettingRows.h"

#include "app/base/Possessive.h"
#include "engine/DeviceChoice.h"
#include "follow/DawTable.h"
#include "links/scripts/ScriptMessages.h"
#include "ui/windowtexts/SetUpWords.h"
#include "ui/sharedwords/MakerAddresses.h"
#include "ui/sharedwords/AudioSetUpText.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/NumberWords.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven
{

namespace
{
    const juce::String& dot()
    {
        return ui::dotSeparator;
    }

    bool hasInputs (const DeviceInfo& device)
    {
        return !device.inputNames.isEmpty();
    }

    bool hasOutputs (const DeviceInfo& device)
    {
        return !device.outputNames.isEmpty();
    }

    bool bothWays (const DeviceInfo& device)
    {
        return hasInputs (device) && hasOutputs (device);
    }

    // Name and side must hold for the same entry. Where one name is listed twice, once with inputs
    // and once with outputs, the search goes on past the entry that lacks the wanted side.
    bool listedWith (const SettingsFacts& facts, const juce::String& name, bool (*side) (const DeviceInfo&))
    {
        for (const auto& device : facts.devices)
            if (device.name == name && side (device))
                return true;

        return false;
    }

    bool knownDawName (const juce::String& name)
    {
        return name.isNotEmpty() && name != "your DAW";
    }

    // Live is named through `isLive` even when the facts carry no DAW name; another DAW needs a
    // known name, or the neutral wording is used.
    juce::String automaticChoiceText (const SettingsFacts& facts)
    {
        if (facts.noDaw || (!facts.isLive && !knownDawName (facts.dawName)))
            return "Automatic, the one in use";

        return "Automatic, the one " + (facts.isLive ? juce::String ("Live") : facts.dawName) + " uses";
    }

    SettingRow row (int id, const juce::String& title, const juce::String& text = {})
    {
        SettingRow r;
        r.id = id;
        r.title = title;
        r.text = text;
        return r;
    }

    SettingRow switchRow (int id, const juce::String& title, bool on)
    {
        auto r = row (id, title);
        r.isSwitch = true;
        r.on = on;
        return r;
    }

    // The facts of the device in use, found by the names the facts carry.
    struct DeviceInUse
    {
        // While this is false, the device has no channel names and the rate stays 0. The row
        // builders then offer no channel choices and write buffer sizes without milliseconds.
        bool found = false;
        DeviceInfo device;
        double rate = 0.0;
    };

    // An empty input name means that one interface serves both directions, so its name is looked
    // up for the input as well.
    DeviceInUse deviceInUse (const SettingsFacts& facts)
    {
        const auto input = facts.inputDeviceName.isNotEmpty() ? facts.inputDeviceName : facts.interfaceName;
        const auto chosen = findChosenDevices (facts.devices, input, facts.interfaceName);
        DeviceInUse inUse;
        inUse.found = chosen.found;
        if (chosen.found)
        {
            inUse.device = chosen.combined;
            inUse.rate = chosen.combined.sampleRate;
        }
        return inUse;
    }

    // Gives one "Interface" row or an input and output pair, never both. In the menus, -1 stands
    // for automatic, -2 for changing between the two layouts, and 0 or more for a device.
    void addDeviceRows (std::vector<SettingRow>& rows, const SettingsFacts& facts, bool found)
    {
        const auto dev = facts.inputDeviceName.isNotEmpty() ? facts.inputDeviceName : facts.interfaceName;
        const auto automatic = automaticChoiceText (facts);
        const int count = (int)facts.devices.size();

        const auto deviceChoices = [&] (SettingRow& r, const juce::String& chosenName, bool (*side) (const DeviceInfo&))
        {
            r.choices.push_back ({automatic, facts.interfaceAutomatic, -1});
            // The choice id is the position in `facts.devices`, not in the filtered menu. If
            // device 0 has outputs only and device 1 has inputs, the first device in the input
            // menu carries id 1. While the choice is automatic, no named device is marked as
            // chosen.
            for (int i = 0; i < count; ++i)
                if (const auto& device = facts.devices[(size_t)i]; side (device))
                    r.choices.push_back (
                        {deviceShownName (device.name), !facts.interfaceAutomatic && device.name == chosenName, i});
        };

        if (facts.separateDevices)
        {
            // `dev` may be the output interface's name standing in for an empty input name. It is
            // shown as the input only if a listed device of that name has inputs; a name set for
            // the input itself is shown even when unlisted, with the row marked for attention.
            const bool inputListed = listedWith (facts, dev, hasInputs);
            auto input =
                row (1, "Input device",
                     deviceChoiceLabel (facts, true,
                                        inputListed || facts.inputDeviceName.isNotEmpty() ? dev : juce::String()));
            input.attention = !inputListed;
            deviceChoices (input, dev, hasInputs);
            rows.push_back (input);

            auto output = row (2, "Output device", deviceChoiceLabel (facts, true, facts.interfaceName));
            output.attention = !listedWith (facts, facts.interfaceName, hasOutputs);
            deviceChoices (output, facts.interfaceName, hasOutputs);
            // The way back to a single interface is offered only if some listed device has both
            // inputs and outputs; otherwise the "Interface" row would have no device to list.
            if (std::any_of (facts.devices.begin(), facts.devices.end(), bothWays))
                output.choices.push_back ({"One interface for both", false, -2});
            rows.push_back (output);
            return;
        }

        auto interface = row (0, "Interface", deviceChoiceLabel (facts, true, facts.interfaceName));
        // A name alone isn't enough: the row also asks for attention when the device look-up found
        // nothing.
        interface.attention = facts.interfaceName.isEmpty() || !found;
        deviceChoices (interface, facts.interfaceName, bothWays);
        interface.choices.push_back ({"Input and output separately", false, -2});
        rows.push_back (interface);
    }

    // The input can be chosen here without a DAW or with `dawWordsFlag` set. Otherwise a known DAW
    // other than Live gets a plain row saying that its tracks decide, and Live or an unnamed DAW
    // gets no row.
    void addInputRow (std::vector<SettingRow>& rows, const SettingsFacts& facts, const DeviceInUse& inUse)
    {
        if (facts.noDaw || facts.dawWordsFlag)
        {
            auto input = row (8, facts.dawWordsFlag ? "Default input" : "Input", juce::String (facts.inputChannel + 1));
            if (facts.stereoInput)
                input.text << " + " << juce::String (facts.inputChannel + 2);

            if (inUse.found)
            {
                // The id packs both facts of a choice: the first channel counted from 0, plus 1000
                // for a stereo pair. Input 3 alone is 2, and inputs 3 + 4 are 1002. Whoever
                // handles the click has to unpack it the same way.
                for (const auto& choice : ui::inputChoices (inUse.device.inputNames))
                    input.choices.push_back ({choice.text,
                                              choice.first == facts.inputChannel && choice.stereo == facts.stereoInput,
                                              choice.first + (choice.stereo ? 1000 : 0)});
                // Tests the last channel in use. With two input names, a stereo pair starting at
                // channel 1 needs channel 2, and 2 >= 2 asks for attention; channel 1 in mono
                // still fits.
                input.attention = facts.inputChannel + (facts.stereoInput ? 1 : 0) >= inUse.device.inputNames.size();
            }

            rows.push_back (input);
        }
        else if (knownDawName (facts.dawName) && facts.dawName != "Live")
        {
            rows.push_back (row (8, "Input", "Each track's, from " + facts.dawName));
        }
    }

    void addOutputRow (std::vector<SettingRow>& rows, const SettingsFacts& facts, const DeviceInUse& inUse)
    {
        // A device with exactly one output shows "1", whatever channel is stored. In the other
        // cases the pair is counted from 1, so channel 2 reads "3 + 4".
        const auto value = inUse.device.outputNames.size() == 1 ? juce::String ("1")
                                                                : juce::String (facts.outputChannel + 1) + " + " +
                                                                      juce::String (facts.outputChannel + 2);
        const auto daw = knownDawName (facts.dawName) ? facts.dawName : juce::String ("Live");
        auto outputs = row (3, "Outputs", value);
        // Following the DAW's outputs takes both a DAW and `ability9`. Without them the "Same as"
        // choice is missing, and the pair in use is marked even if `outputAutomatic` is set, so
        // that the menu still shows a current choice.
        const bool sameAs = !(facts.noDaw || !facts.ability9);

        if (sameAs)
        {
            outputs.text = facts.outputAutomatic ? "Same as " + daw + " (" + value + ")" : value;
            outputs.choices.push_back ({"Same as " + daw, facts.outputAutomatic, -1});
        }

        if (inUse.found)
            for (const auto& choice : ui::outputPairChoices (inUse.device.outputNames.size()))
                outputs.choices.push_back ({choice.text,
                                            (!sameAs || !facts.outputAutomatic) && choice.first == facts.outputChannel,
                                            choice.first});

        rows.push_back (outputs);
    }

    // The "Buffer" row is always added, while the headroom and DAW buffer rows need `bufferKnown`.
    // All three take their milliseconds from the rate of the device in use.
    void addBufferRows (std::vector<SettingRow>& rows, const SettingsFacts& facts, const DeviceInUse& inUse)
    {
        auto buffer = row (4, "Buffer", bufferSamplesText (inUse.rate, facts.bufferSize));
        auto sizes = inUse.found ? bufferSizeChoices (inUse.device, true) : juce::Array<int>();
        // Keeps the menu usable when no device was found or the device offers no sizes.
        if (sizes.isEmpty())
            sizes = {64, 128, 256};
        for (auto size : sizes)
            buffer.choices.push_back ({bufferSamplesText (inUse.rate, size), size == facts.bufferSize, size});
        rows.push_back (buffer);

        if (!facts.bufferKnown)
            return;

        // The delay grows with the number of buffers: with 128 samples at 48000 Hz, 2 buffers are
        // 256 samples, shown as 5.3 ms. A stored count outside 1 to 4 still shows in the row but
        // marks no choice.
        auto headroom = row (17, "Plug-in headroom", queueBuffersText (facts, inUse.rate, facts.queueBlocks));
        for (int i = 1; i <= 4; ++i)
            headroom.choices.push_back ({queueBuffersText (facts, inUse.rate, i) + (i == 1 ? " (least delay)" : ""),
                                         i == facts.queueBlocks, i});
        rows.push_back (headroom);

        const bool unnamed = facts.noDaw || !knownDawName (facts.dawName);
        auto daw = row (18, unnamed ? juce::String ("DAW buffer") : possessive (facts.dawName) + " buffer",
                        bufferSamplesText (inUse.rate, facts.dawBuffer));
        // A fixed list, since this size belongs to the DAW and not to the device. Another stored
        // size appears as the row's text with no choice marked.
        for (int size : {128, 256, 512, 1024, 2048, 4096})
            daw.choices.push_back ({bufferSamplesText (inUse.rate, size), size == facts.dawBuffer, size});
        rows.push_back (daw);
    }

    void addDawRow (std::vector<SettingRow>& rows, const SettingsFacts& facts)
    {
        juce::String text;
        // The order decides: `noDaw` wins over any stored id, and an id the controller table
        // doesn't have falls through to Ableton Live.
        if (facts.noDaw)
            text = "None. You turn Monitor on here.";
        else if (facts.dawId == "none")
            text = "No DAW";
        else if (const auto* daw = findControllerDaw (facts.dawId))
            text = daw->name;
        else
            text = "Ableton Live";

        auto dawRow = row (7, "DAW", text);
        const auto choices = dawChoices (false);
        // No DAW isn't offered: the menu doesn't switch to it.
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].id != "none")
                dawRow.choices.push_back ({choices[i].name, choices[i].id == facts.dawId, (int32_t)i});
        rows.push_back (dawRow);
    }

    void addScriptRow (std::vector<SettingRow>& rows, const SettingsFacts& facts)
    {
        // Live's row is worked out from the script and link facts below; another DAW's row takes
        // its words ready-made from the facts and is left out while `scriptWordsShown` is off.
        if (facts.noDaw || !(facts.isLive || facts.scriptWordsShown))
            return;

        const auto name =
            facts.dawName.isNotEmpty() ? facts.dawName : juce::String (facts.isLive ? "Live" : "your DAW");
        auto script = row (5, "In " + name);

        if (facts.isLive)
        {
            // Only states 0 and 1 get a button, since they can be settled by installing. The later
            // ones need something done in Live, or nothing at all, so they show words only.
            switch (liveScriptState (facts.liveScriptInstalled, facts.liveScriptCurrent, facts.linkState,
                                     facts.liveScriptNewer))
            {
            case 0:
                script.text = "Install the script";
                script.button = "Install";
                break;
            case 1:
                script.text = "Install again";
                script.button = "Install";
                break;
            case 2:
                script.text = "Newer version";
                break;
            case 3:
                // A closed Live can't answer, so opening it comes before choosing the script. The
                // same test in the next case keeps "Restart Live" from showing when Live isn't
                // running.
                script.text = facts.liveNotRunning ? "Live isn't open" : "Choose HALVERIN";
                break;
            case 4:
                script.text = facts.liveNotRunning ? "Live isn't open" : "Restart Live";
                break;
            default:
                script.text = "Connected";
                script.on = true;
                break;
            }
        }
        else
        {
            script.text = facts.scriptWords;
            script.on = facts.scriptConnected;
            if (facts.scriptHasMore)
                script.button = "Open";
        }

        // Has to run after the words are set and before `attention` and `value` are taken from
        // them. Clearing `on` turns a working script connection into a row that asks for
        // attention, because the DAW isn't on the program's driver.
        if (script.on && facts.notOnOwnDriver)
        {
            script.text = "Connected, not on HALVERIN's driver";
            script.on = false;
        }

        script.attention = !script.on;
        // The window's row shows the words as its value and takes a click while it has a button.
        script.value = script.text;
        script.note = script.button;
        rows.push_back (script);
    }

    void addPageRows (std::vector<SettingRow>& rows, const SettingsFacts& facts)
    {
        // Both track switches need a DAW. The first also waits for a known project, the second for
        // the new window and a DAW whose id counts as a script DAW.
        if (!facts.noDaw && facts.projectKnown)
            rows.push_back (switchRow (9, "Follow each track's plug-ins", facts.followTrackPlugins));
        if (!facts.noDaw && facts.newWindow && isScriptDawId (facts.dawId))
            rows.push_back (switchRow (24, "Play instrument tracks", facts.playInstrumentTracks));

        // None and one have their own wording; the plural starts at 2.
        auto presets = row (10, "Presets",
                            facts.presetCount == 0   ? juce::String ("None yet")
                            : facts.presetCount == 1 ? juce::String ("1 preset")
                                                     : juce::String (facts.presetCount) + " presets");
        presets.button = "Open";
        rows.push_back (presets);

        auto headphones = row (11, "Headphones", headphoneSummary (facts));
        headphones.button = "Open";
        rows.push_back (headphones);
    }

    void addWindowRows (std::vector<SettingRow>& rows, const SettingsFacts& facts)
    {
        rows.push_back (switchRow (6, "Keep on top of other windows", facts.keepOnTop));

        if (facts.newWindowShown)
        {
            rows.push_back (switchRow (19, "Tuner in the strip", facts.stripTuner));
            rows.push_back (switchRow (20, "Show explanations", facts.explanationsOn));
            rows.push_back (switchRow (22, "Show tips", facts.tipsOn));
        }

        // Live is recognised by its stored id here, not by `isLive`, which the script row uses.
        if (facts.inputEffectsShown && facts.dawId == "live")
            rows.push_back (switchRow (16, "Input effects (Live only)", facts.inputEffectsOn));
        if (facts.printInputEffectsShown)
            rows.push_back (switchRow (15, "Print input effects into takes", facts.printInputEffectsOn));

        if (facts.trayAvailable)
        {
            const auto texts = trayOptionTexts (facts.onWindows);
            auto tray = switchRow (12, texts[0], facts.showInTaskbar);
            // The sentence explains why the switch stays on: with the tray icon missing, the
            // taskbar or Dock is the place left to reach the program. While the icon is there, the
            // title stands alone.
            if (facts.showInTaskbar && !facts.trayIconShown)
                tray.text = texts[1];
            rows.push_back (tray);
        }

        if (facts.startOptionShown)
        {
            auto start = switchRow (13, facts.onWindows ? "Open HALVERIN with my DAW" : "Start HALVERIN at login",
                                    facts.startOptionOn);
            // The text serves as a warning too: when it isn't empty, the row asks for attention
            // even if the switch is on.
            start.text = facts.startOptionText;
            start.attention = facts.startOptionText.isNotEmpty();
            rows.push_back (start);
        }
    }

    void addProgramRows (std::vector<SettingRow>& rows, const SettingsFacts& facts)
    {
        // Nothing is said about updates until their state is known; the words, the button and the
        // warning then come from one call and so agree with each other.
        if (facts.update.known)
        {
            const auto words = updates::updateStatusText (facts.update, facts.onWindows);
            auto update = row (14, "Updates", words.status);
            update.button = words.button;
            update.attention = words.warning;
            rows.push_back (update);
        }

        if (facts.helpShown)
        {
            const juce::String address (supportEmailAddress);
            auto help = row (23, "Help", address);
            help.choices.push_back ({"Open the help page", false, 0});
            help.choices.push_back ({"Write to " + address, false, 0});
            rows.push_back (help);
        }

        if (facts.supportReportShown)
        {
            auto report = row (25, "Copy support report");
            // The row can be clicked either way; after copying, it also shows "Copied" and is
            // marked as on.
            if (facts.supportReportCopied)
            {
                report.text = "Copied";
                report.on = true;
            }
            rows.push_back (report);
        }

        if (facts.quitShown)
            rows.push_back (row (26, "Quit HALVERIN"));
    }
} // namespace

juce::String deviceChoiceLabel (const SettingsFacts& facts, bool noDriverInstalled, const juce::String& name)
{
    // Tested first because with no interface found, neither "Automatic" nor a remembered name
    // would tell the user that nothing is installed.
    if (facts.noInterfaceFound && noFlaggedDevice (facts.devices, noDriverInstalled))
        return "None installed";

    if (facts.interfaceAutomatic)
        return name.isEmpty() ? juce::String ("Automatic") : "Automatic" + dot() + name;

    return name.isEmpty() ? juce::String ("None") : name;
}

juce::String bufferLatencyText (double rate, int samples)
{
    // Zero, negative and NaN rates all stop here, before the division, and the caller's text
    // simply ends after the sample count.
    if (!(rate > 0.0))
        return {};

    // The 1000.0 makes this a floating-point calculation: 128 samples at 48000 Hz are 2.67 ms,
    // shown as 2.7. A count of 0 is written "0.0" here, where msNumberText would give "0".
    const auto ms = samples * 1000.0 / rate;
    return dot() + (ms > 0.0 ? msNumberText (ms) : juce::String ("0.0")) + " ms";
}

juce::String bufferSamplesText (double rate, int samples)
{
    return juce::String (samples) + " samples" + bufferLatencyText (rate, samples);
}

juce::String queueBuffersText (const SettingsFacts& facts, double rate, int buffers)
{
    return juce::String (buffers) + (buffers == 1 ? " buffer" : " buffers") +
           bufferLatencyText (rate, buffers * facts.bufferSize);
}

juce::String headphoneSummary (const SettingsFacts& facts)
{
    // Lower case because the reverb's words follow its label within a line. The limiter and the
    // tuner are appended after these two, and only when there is something to say.
    auto text = "More me " + signedDbText (facts.moreMeDb) + dot() + "Reverb " +
                percentOrOffText (facts.reverbPercent).toLowerCase();

    // The limiter at its mildest step is how it comes, not worth a word.
    if (facts.limiterDb != -1)
        text << dot() << "Limiter " << stepDbText (facts.limiterDb);

    if (facts.tunerOn)
        text << dot() << "Tuner";

    return text;
}

std::array<juce::String, 3> trayOptionTexts (bool onWindows)
{
    // addWindowRows reads these by position, the title at 0 and the sentence at 1, so the order
    // has to stay the same on both platforms.
    if (onWindows)
        return {"Show HALVERIN in the taskbar", "Stays on while HALVERIN isn't in the notification area.",
                "Off: HALVERIN is in the notification area only."};

    return {"Show HALVERIN in the Dock", "Stays on while HALVERIN isn't in the menu bar.",
            "Off: HALVERIN is in the menu bar only."};
}

std::vector<SettingRow> settingRows (const SettingsFacts& facts)
{
    // The order of the calls is the order on the page. Until `interfaceListKnown` is set, the
    // input, DAW, track, preset and headphone rows are left out, while the device, output, buffer,
    // script, window and program helpers run regardless and apply their own conditions.
    std::vector<SettingRow> rows;
    const auto inUse = deviceInUse (facts);

    addDeviceRows (rows, facts, inUse.found);
    if (facts.interfaceListKnown)
        addInputRow (rows, facts, inUse);
    addOutputRow (rows, facts, inUse);
    addBufferRows (rows, facts, inUse);
    if (facts.interfaceListKnown)
        addDawRow (rows, facts);
    addScriptRow (rows, facts);
    if (facts.interfaceListKnown)
        addPageRows (rows, facts);
    addWindowRows (rows, facts);
    addProgramRows (rows, facts);
    return rows;
}

} // namespace quorlin::tolven

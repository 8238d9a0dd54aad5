// The session's state in words: the support report's sections and the interface log, each
// with two texts per lane, where its chain comes from and what its devices are.

#include "session/TolvenSession.h"

#include "app/base/TolvenLog.h"
#include "engine/MidiInputNames.h"
#include "engine/MonitorSlot.h"
#include "follow/DawTable.h"
#include "ui/sharedwords/MidiInputText.h"

namespace quorlin::tolven
{
namespace
{
    juce::String latencyText (const MonitorSlot* slot, double rate)
    {
        // Written as a negated comparison so that a rate that is not a number is caught along with
        // zero and negative ones, before the division.
        if (slot == nullptr || !(rate > 0.0))
            return "? ms";

        // Samples to milliseconds with one decimal: 256 samples at 48000 Hz are 5.33 ms and give
        // "5.3 ms".
        return juce::String ((double)latencySamplesOf (*slot) * 1000.0 / rate, 1) + " ms";
    }

    juce::String rowNote (const ChainRow& row)
    {
        // The words from loading the plug-in come first; the row's general notes are used only
        // when there are none.
        return row.loadWords.detail.isNotEmpty() ? row.loadWords.detail : row.notes;
    }

    juce::String laneKey (const TrackRef& track)
    {
        // The prefix keeps a track called "armed" or "interface" from sharing a log key with those
        // lines, and the id tells apart tracks of the same name.
        return "lane " + track.id + track.name;
    }
} // namespace

double TolvenSession::sampleRate() const
{
    // The running engine is asked first, then the chosen interface's listed rate. If neither has
    // one, the engine's value is returned even when it is zero, and latencyText turns that into "?
    // ms".
    if (monitorEngine.isPlaying() && monitorEngine.getSampleRate() > 0.0)
        return monitorEngine.getSampleRate();

    for (const auto& entry : interfaces)
        if (entry.name == values.audio.interface && entry.sampleRate > 0.0)
            return entry.sampleRate;

    return monitorEngine.getSampleRate();
}

juce::String TolvenSession::chainSourceText (const TrackRef& track) const
{
    const auto* entry = trackChainModel->findEntry (track);
    // A loaded chain reports the origin recorded with it, as the settings may have moved on since.
    // For other states the text tells what the track would get now.
    const auto origin =
        entry != nullptr && entry->state == TrackChainEntry::loaded ? entry->origin : chainSourceOf (track);
    const auto project =
        track.projectFile != juce::File() ? track.projectFile.getFileName() : juce::String ("no saved project");

    switch (origin.kind)
    {
    case ChainOrigin::ownPlugins:
        return "the track's plug-ins in " + project;
    case ChainOrigin::byName:
        return "preset " + origin.presetName + " (by the track's name)";
    case ChainOrigin::chosen:
        return "preset " + origin.presetName + " (chosen)";
    case ChainOrigin::byDefault:
        return "preset " + origin.presetName + " (the default)";
    case ChainOrigin::dry:
        return "nothing (dry)";
    default:
        // An unknown kind gives an empty text, which the log line prints after "chain from" as
        // nothing.
        return {};
    }
}

juce::String TolvenSession::laneDevicesText (const TrackRef& track,
                                             const std::vector<std::shared_ptr<MonitorSlot>>& inputEffects) const
{
    // Asked once, so that the latencies in one line are all worked out from the same rate.
    const auto rate = sampleRate();
    juce::StringArray items;

    // Input effects come before the track's own devices, and slots without a processor are passed
    // over.
    for (const auto& slot : inputEffects)
        if (slot != nullptr)
            items.add ("input effect " + slot->getName() + " (" + latencyText (slot.get(), rate) + ")");

    if (const auto* entry = trackChainModel->findEntry (track))
    {
        for (const auto& row : entry->rows)
        {
            // A plug-in chosen in the row's place is what plays, also where the row's own device
            // never loaded (the usual reason to choose one).
            juce::String item = row.standInName.isNotEmpty()
                                    ? row.standInName + " in place of " + row.text + " (" + plugInKindName (kindVst3)
                                    : row.text + " (" +
                                          (row.dawDeviceWords.isNotEmpty() ? row.dawDeviceWords
                                                                           : plugInKindName (row.kind));

            // The item's bracket is still open here and closes only when the item is added. A row
            // thus reads like "Name (kind, loaded, 5.3 ms, switched off: note)".
            if (row.slot != nullptr)
                item << ", loaded, " << latencyText (row.slot.get(), rate) << (row.isBypassed() ? ", switched off" : "");
            else
                item << ", not loaded";

            // Said in addition to "switched off", so the reader sees that latency is the reason.
            // Both flags are needed: a slow plug-in that is not bypassed now gets no such words.
            if (row.latencyBypass && row.isBypassed())
                item << ", left out: slow";

            if (const auto note = rowNote (row); note.isNotEmpty())
                item << ": " << note;

            items.add (item + ")");
        }
    }

    // Reached without any item when the track has no entry, or an empty one, and no input effect
    // is loaded.
    return items.isEmpty() ? juce::String ("no plug-ins") : items.joinIntoString ("; ");
}

SupportReportInput TolvenSession::statusFacts (const juce::StringArray& extraDawLinkLines) const
{
    SupportReportInput facts;
    // A build without a text of its own still gets a first line in the report.
    facts.programLine =
        theSetup.buildText.isNotEmpty() ? theSetup.buildText : juce::String ("HALVERIN (version not given)");
    facts.dataFolder = theSetup.dataFolder;

    const auto& audio = values.audio;
    auto chosenLine = "chosen: " + (audio.interface.isNotEmpty() ? audio.interface : juce::String ("none"));

    // The input device is named only when it differs from the interface, which otherwise serves
    // for both directions.
    if (audio.inputDevice.isNotEmpty() && audio.inputDevice != audio.interface)
        chosenLine << ", input from " << audio.inputDevice;

    // Channels count from 0 inside and from 1 in the text, so output 2 is shown as "output pair
    // from 3". "Chosen automatically" needs both the setup and the user's setting, the same
    // pairing as for the automatic output.
    chosenLine << ", output pair from " << (audio.output + 1) << ", buffer " << audio.buffer
               << (theSetup.chooseAutomatically && values.interfaceAutomatic ? ", chosen automatically"
                                                                              : ", chosen by hand");
    facts.interfaceLines.add (chosenLine);

    // The lines above tell what was asked for; this one tells what the engine really runs with,
    // which may be another buffer.
    if (monitorEngine.isPlaying())
        facts.interfaceLines.add ("open: buffer " + juce::String (monitorEngine.getBlockSize()) + ", " +
                                  juce::String (juce::roundToInt (monitorEngine.getSampleRate())) + " Hz");
    else
        facts.interfaceLines.add ("not open now");

    for (const auto& entry : interfaces)
        facts.interfaceLines.add ("connected: " + entry.name + ", " + juce::String (entry.inputNames.size()) + " in, " +
                                  juce::String (entry.outputNames.size()) + " out, " +
                                  juce::String (juce::roundToInt (entry.sampleRate)) + " Hz, buffer " +
                                  juce::String (entry.smallestBuffer) + " to " + juce::String (entry.largestBuffer) +
                                  (entry.active ? ", in use by another app" : ""));

    if (lastErrorText.isNotEmpty())
        facts.interfaceLines.add ("says: " + lastErrorText);

    // The link for no DAW gives no name: that is no DAW too.
    const bool named = dawNameKnown && dawNameText.isNotEmpty();
    facts.dawLinkLines.add ("link: " + (named ? dawNameText : juce::String ("no DAW")) + " (" + values.dawLink + ")");
    facts.dawLinkLines.addArray (extraDawLinkLines);
    // takeMode 1 is the script at the expected version and 2 the script at another one; any other
    // value is reported as not answering.
    facts.dawLinkLines.add ("HALVERIN's script in Live: " +
                            (takeMode == 1   ? "answers at this app's version, " + juce::String (scriptVersions::live)
                             : takeMode == 2 ? "answers at another version than " + juce::String (scriptVersions::live)
                                             : juce::String ("not answering, or not Live")));

    // Without a MIDI input object the line is left out, while an object with nothing open says
    // "none".
    if (midiInputs != nullptr)
    {
        const auto open = midiInputs->openNames();
        facts.dawLinkLines.add ("MIDI inputs open: " + (open.isEmpty() ? juce::String ("none") : open.joinIntoString (", ")));
    }

    facts.dawLinkLines.add (juce::String ("input effects: ") + (values.inputEffects ? "on" : "off"));
    facts.dawLinkLines.add (juce::String ("play instrument tracks: ") + (values.playInstrumentTracks ? "on" : "off"));

    for (const auto& lane : lanes)
    {
        // A MIDI lane is described by its input and channel, an audio lane by its input number
        // counted from 1: inputChannel 0 reads "(input 1)".
        const auto source = lane.takesMidi ? " (MIDI from " +
                                                 ui::midiInputText (lane.midiInputName,
                                                                    midiChannelInText (lane.midiChannelText)) +
                                                 "): "
                                           : " (input " + juce::String (lane.inputChannel + 1) + "): ";
        facts.armedChainLines.add (lane.track.name + source + laneDevicesText (lane.track, lane.inputEffectSlots));
    }

    // When input effects do not play, the key is not asked for and the empty optional skips the
    // block. Rows that are off or failed are listed too, with the reason.
    if (const auto input = inputEffectsPlay() ? currentInputKey() : std::nullopt)
        for (const auto& row : inputEffectChains->rows (*input))
            facts.armedChainLines.add ("input effect on " + inputKeyName (*input) + ": " + row.name +
                                       (row.on ? "" : " (off)") +
                                       (row.failed ? ", not loaded: " + row.problem : juce::String()));

    // Two messages that read the same, for instance for one plug-in used twice on a track under
    // one device name, give a single line.
    for (const auto& message : trackChainModel->chainMessages())
        facts.notLoadedLines.addIfNotAlreadyThere (message.trackName + " / " + message.deviceName + ": " +
                                                   message.pluginName);

    // Adds rows without a loaded copy that have something to say. In a loaded chain that is only
    // plug-ins the user added; before that, any row. The comparison relies on the order of the
    // entry's states, with the unfinished ones below loaded.
    for (const auto& entry : trackChainModel->getEntries())
        for (const auto& row : entry->rows)
            if (row.slot == nullptr && rowNote (row).isNotEmpty() &&
                (row.userPlugin || entry->state < TrackChainEntry::loaded))
                facts.notLoadedLines.addIfNotAlreadyThere (row.text + " on " + entry->ref.name + ": " + rowNote (row));

    return facts;
}

bool TolvenSession::statusLines (const juce::File& output, const juce::StringArray& extraDawLinkLines)
{
    // The facts are gathered in full before the file is written, and the writer's success is
    // passed on.
    return writeSupportReport (output, statusFacts (extraDawLinkLines));
}

void TolvenSession::logInterfaceState()
{
    const auto& audio = values.audio;

    // Three cases: running with a known rate, running without one, and closed. The middle one has
    // its own words, because a line with 0 Hz would tell nobody what happened.
    if (monitorEngine.isPlaying() && monitorEngine.getSampleRate() > 0.0)
    {
        auto line = "TOLVEN: interface " + audio.interface + " open";
        const auto& running = monitorEngine.getSetup();

        // With output only, the input device in the settings is not in use, so it is not named
        // even if one is stored.
        if (running.outputOnly)
            line << ", output only";
        else if (audio.inputDevice.isNotEmpty() && audio.inputDevice != audio.interface)
            line << ", input from " << audio.inputDevice;

        // Both sizes are given, since the driver may open with another buffer than the one asked
        // for.
        line << ", buffer " << monitorEngine.getBlockSize() << " (asked " << audio.buffer << "), "
             << juce::roundToInt (monitorEngine.getSampleRate()) << " Hz";
        logOnChange ("interface", line);
    }
    else if (monitorEngine.isPlaying())
    {
        logOnChange ("interface", "TOLVEN: interface " + audio.interface +
                                      " reports no sample rate now: it stopped or was unplugged, or is still starting");
    }
    else
    {
        logOnChange ("interface", "TOLVEN: interface closed");
    }

    // The good state has words of its own under the same key. A problem that ends is thereby
    // logged, and the same problem coming back later is a change again.
    logOnChange ("monitorProblem",
                 lastErrorText.isNotEmpty() ? "TOLVEN: says: " + lastErrorText : juce::String ("TOLVEN: no monitor problem"));
    logOnChange ("problem", resultLine.isNotEmpty() ? "TOLVEN: says: " + resultLine : juce::String ("TOLVEN: no problem shown"));

    juce::StringArray keys, names;

    for (const auto& lane : lanes)
    {
        auto line = "TOLVEN: armed " + lane.track.name;

        if (lane.takesMidi)
        {
            line << " (MIDI) from "
                 << ui::midiInputText (lane.midiInputName, midiChannelInText (lane.midiChannelText));

            if (lane.midiSource != nullptr)
            {
                line << ", " << (int)lane.midiSource->taps.size() << " input(s) open";
            }
        }
        else
        {
            // Numbers count from 1, and a stereo lane takes the next channel too: inputChannel 2
            // is shown as "3/4".
            line << " on input " << (lane.inputChannel + 1);

            if (lane.stereo)
                line << "/" << (lane.inputChannel + 2);
        }

        // A lane can be armed before the engine has one for it; its devices and chain source are
        // still told, as what it would play.
        line << (lane.monitorLane != nullptr ? ", plays: " : ", not playing yet: ")
             << laneDevicesText (lane.track, lane.inputEffectSlots) << "; chain from " << chainSourceText (lane.track);

        // Keyed by the track and not by the lane's place in the list, so that a new order of lanes
        // alone causes no new lines.
        const auto key = laneKey (lane.track);
        logOnChange (key, line);
        keys.add (key);
        names.add (lane.track.name);
    }

    logOnChange ("armed", "TOLVEN: armed tracks: " + (names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ")));

    // A lane that goes and comes back says so again.
    for (const auto& key : laneLogKeys)
        if (!keys.contains (key))
            forgetLogKey (key);

    // Replaced only after the loop above, which needs the previous call's keys to find the lanes
    // that have gone.
    laneLogKeys = keys;
}

} // namespace quorlin::tolven

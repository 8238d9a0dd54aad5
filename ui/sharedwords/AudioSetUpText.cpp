/*
 * Composes sentences, menu entries and track labels from the values and records passed in, and
 * keeps no state between calls. Missing DAW and project names are replaced by general words, so a
 * sentence never has a gap where one belongs. The texts about a running monitor test the playing
 * flag first, so figures of a stopped engine don't show. Counting and labelling go through shared
 * helpers, which keeps the wording the same from one text to the next.
 */
#include "ui/sharedwords/AudioSetUpText.h"

#include "model/records/PluginIdentity.h"
#include "ui/sharedwords/NumberWords.h"

#include <algorithm>

#include <cmath>

namespace quorlin::tolven::ui
{

namespace
{
    juce::String dawOrYours (const juce::String& dawName)
    {
        return dawName.isNotEmpty() ? dawName : juce::String ("your DAW");
    }

    juce::String labelOf (const TrackChain& track)
    {
        return track.name.isNotEmpty() ? track.name : track.kind;
    }

    // Lets bufferLineText show 0 kHz for a NaN or infinite rate instead of printing it.
    double finiteOrZero (double value)
    {
        return std::isfinite (value) ? value : 0.0;
    }
} // namespace

juce::String thisComputerWord()
{
    return "this PC";
}

juce::String pluginFormatWord (int kind)
{
    return kind == 1 ? "Audio Unit" : kind == 7 ? "CLAP" : "VST3";
}

juce::String deviceNameOr (const juce::String& first, const juce::String& second)
{
    return first.isNotEmpty() ? first : second.isNotEmpty() ? second : juce::String ("This plug-in");
}

juce::String countText (juce::int64 n, const juce::String& singular, const juce::String& plural)
{
    // Zero takes the plural, like all numbers but 1.
    return juce::String (n) + " " + (n == 1 ? singular : plural);
}

juce::String latencyAddedText (const juce::String& deviceName, int latencySamples, double sampleRate)
{
    const auto ms = samplesToMilliseconds (latencySamples, sampleRate);

    // Written as a negation so that NaN gives no sentence either. At 48 kHz, 144 samples are
    // exactly 3 ms and stay silent, while 145 are just over.
    if (!(ms > 3.0))
        return {};

    return deviceName + " adds " + latencyMsText (ms) +
           " of its own, so you hear yourself late. Bypass it while you record.";
}

juce::String pluginsSourceText (bool fileChosen, bool tellAge, const juce::String& fileName, juce::Time savedAt,
                                juce::Time now, const juce::String& dawName, const juce::String& projectWord)
{
    // Only the exact name "Live" selects the Live Set wording; the project word passed in is then
    // not used.
    const bool live = dawName == "Live";
    const auto word = projectWord.isNotEmpty() ? projectWord : juce::String ("project");
    const auto project = live ? juce::String ("the Live Set") : "the " + word;

    // The order of the tests matters: without a chosen file there is no name to report as gone,
    // and without a file that is still there no age to tell.
    if (!fileChosen)
        return "Choose " + project + ". If it has never been saved, save it in " + dawOrYours (dawName) + " first.";

    if (!tellAge)
        return fileName + " isn't there any more. Choose " + project + " again.";

    // Whole minutes; a save time ahead of the clock reads as just saved.
    const auto minutes = (now.toMilliseconds() - savedAt.toMilliseconds()) / 60000;

    // The division drops the seconds, so a file saved 2 minutes 59 seconds ago still counts as 2
    // and gets no text. A negative age ends here too.
    if (minutes <= 2)
        return {};

    // The unit changes late, so the rounded-down figure stays meaningful: 119 minutes, then 2
    // hours from 120, 47 hours at 2879, and 2 days from 2880.
    const auto age = minutes < 120     ? countText (minutes, "minute", "minutes")
                     : minutes >= 2880 ? countText (minutes / 1440, "day", "days")
                                       : countText (minutes / 60, "hour", "hours");

    return fileName + " was last saved " + age + " ago. HALVERIN copies the plug-ins as they were then. Save the " +
           (live ? juce::String ("Set") : word) + " in " + dawOrYours (dawName) + " to copy them as they are now.";
}

juce::String pluginsReadHint (bool isLive, const juce::String& dawName, const juce::String& projectWord)
{
    if (isLive)
        return "HALVERIN reads the plug-ins and their settings from the Live Set as it was last saved.";

    // Without a DAW's name, "your project" alone: "your your DAW project" reads as a slip.
    return "HALVERIN copies the plug-ins of the track you arm from your " +
           (dawName.isNotEmpty() ? dawName + " " : juce::String()) +
           (projectWord.isNotEmpty() ? projectWord : juce::String ("project")) +
           ", with their settings. Picking a file and a track by hand here works with Live Sets only.";
}

juce::String delayFromPluginsText (const MonitorStatus& status)
{
    if (!status.playing)
        return "Turn Monitor on to see it";

    auto text = latencyMsText (status.roundTripMs);

    // The plug-ins' part is named only when they add something, so a chain without latency shows
    // the interface's figure alone.
    if (status.chainLatency > 0)
        text += " + " + latencyMsText (status.chainLatencyMs) + " from the plug-ins";

    return text;
}

juce::String bufferLineText (const MonitorStatus& status)
{
    if (!status.playing)
        return {};

    const auto rate = finiteOrZero (status.sampleRate);
    const auto k = rate / 1000.0;
    const auto nearest = std::nearbyint (k);
    // A rate within 1 Hz of a whole kilohertz is written without decimals: 48000 gives 48, while
    // 44100 gives 44.1.
    const auto kilohertz = std::abs (k - nearest) <= 0.001 ? juce::String ((juce::int64)nearest) : juce::String (k, 1);

    return kilohertz + " kHz, " + countText (status.buffer, "sample", "samples") + " per buffer, in " +
           latencyMsText (samplesToMilliseconds (status.inputLatency, rate)) + ", out " +
           latencyMsText (samplesToMilliseconds (status.outputLatency, rate)) +
           ". As the interface reports it, not measured.";
}

// The first term is widened to 64 bits, so the sum can't overflow an int along the way.
juce::String latencySamplesText (const MonitorStatus& status)
{
    if (!status.playing)
        return "0";

    // The interface's way in and out, what waits in the queue, and what the plug-ins add: the
    // same sum the engine's total delay in ms is made of.
    return juce::String ((juce::int64)status.inputLatency + status.outputLatency + status.queuedSamples +
                         status.chainLatency);
}

juce::String channelChoiceName (const juce::StringArray& names, int index)
{
    const juce::String number (index + 1);
    // An index outside the list yields an empty name here, which then falls back to the bare
    // number.
    const auto name = names[index].trim();

    if (name.isEmpty() || name == number)
        return number;

    // The space is part of the match, so for channel 1 "Input 1" qualifies but "Input 11" doesn't.
    if (name.endsWith (" " + number))
    {
        // Drops the number and the space before it, and compares what is left. "Input 1" becomes
        // "input" and is shown as 1, while "Mic 1" carries a word of its own and is shown as 1
        // (Mic 1).
        const auto word = name.dropLastCharacters (number.length() + 1).trim().toLowerCase();

        for (const auto* plain : {"input", "in", "output", "out", "channel", "ch"})
            if (word == plain)
                return number;
    }

    return number + " (" + name + ")";
}

std::vector<ChannelChoice> inputChoices (const juce::StringArray& names)
{
    std::vector<ChannelChoice> choices;

    for (int i = 0; i < names.size(); ++i)
        choices.push_back ({"Input " + channelChoiceName (names, i), i, false});

    // An odd last input gets no pair: three inputs give three mono choices and one stereo choice.
    // The index stored is that of the pair's left channel, counted from 0, while the text counts
    // from 1.
    for (int j = 0; j + 1 < names.size(); j += 2)
        choices.push_back ({"Inputs " + juce::String (j + 1) + " + " + juce::String (j + 2) + " (stereo)", j, true});

    return choices;
}

std::vector<ChannelChoice> outputPairChoices (int outputCount)
{
    std::vector<ChannelChoice> choices;

    // Fewer than two outputs give an empty list.
    for (int i = 0; i + 1 < outputCount; i += 2)
        choices.push_back ({"Outputs " + juce::String (i + 1) + " + " + juce::String (i + 2), i, true});

    return choices;
}

juce::String trackLabel (const ProjectChains& project, const TrackChain& track)
{
    const auto label = labelOf (track);
    // The shown labels are compared, not the raw names, so two unnamed tracks of the same kind
    // count as alike. The track itself is normally among those counted, hence the test for more
    // than one.
    const auto alike = std::count_if (project.tracks.begin(), project.tracks.end(),
                                      [&label] (const TrackChain& t) { return labelOf (t) == label; });

    return alike > 1 ? label + " (track " + juce::String (track.index + 1) + ")" : label;
}

int otherMakersPluginCount (const TrackChain& chain)
{
    // Asked once before the count, so the same answer holds for all the devices. A plug-in that
    // appears twice in the chain is counted twice.
    const bool audioUnits = canHostAudioUnits();

    return (int)std::count_if (chain.devices.begin(), chain.devices.end(),
                               [audioUnits] (const ChainDevice& d)
                               {
                                   const bool plugIn = d.kind == kindVst3 || d.kind == kindClap ||
                                                       (audioUnits && d.kind == kindAudioUnit);
                                   return plugIn && !isMakersPlugIn (d.name);
                               });
}

} // namespace quorlin::tolven::ui

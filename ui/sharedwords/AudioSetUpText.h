#pragma once

#include "engine/MonitorStatus.h"
#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven::ui
{

// The small texts of the audio set-up: the channel menus, the buffer line and the delays of the
// interface and the plug-ins, where the plug-ins come from, and the words the load sentences
// share. Pure free functions; message thread (any thread may call them).

/** One choice of an input or output menu. */
struct ChannelChoice
{
    juce::String text;
    int first = 0; // the first channel's index from 0
    bool stereo = false;
};

/** "this PC". */
juce::String thisComputerWord();

/** "Audio Unit" for an AU plug-in (kind 1), "CLAP" for kind 7, "VST3" for any other. */
juce::String pluginFormatWord (int kind);

/** The first text when not empty, else the second, else "This plug-in". */
juce::String deviceNameOr (const juce::String& first, const juce::String& second);

/** n and the singular word for 1, else the plural: "1 chain", "3 chains". */
juce::String countText (juce::int64 n, const juce::String& singular, const juce::String& plural);

/** Empty unless the device adds more than 3 ms; then the sentence that says so. */
juce::String latencyAddedText (const juce::String& deviceName, int latencySamples, double sampleRate);

/** Where the plug-ins come from: choose a file, the chosen file's age, or that it is gone. */
juce::String pluginsSourceText (bool fileChosen, bool tellAge, const juce::String& fileName, juce::Time savedAt,
                                juce::Time now, const juce::String& dawName, const juce::String& projectWord);

/** How the plug-ins are read, in the DAW's words. */
juce::String pluginsReadHint (bool isLive, const juce::String& dawName, const juce::String& projectWord);

/** The interface's delay and what the plug-ins add; asks to turn Monitor on while it's off. */
juce::String delayFromPluginsText (const MonitorStatus& status);

/** "48 kHz, 128 samples per buffer, in …, out …. As the interface reports it, not measured." */
juce::String bufferLineText (const MonitorStatus& status);

/** The whole delay in samples as a number; "0" while the engine doesn't run. */
juce::String latencySamplesText (const MonitorStatus& status);

/** A channel's number, with its name when the name says more than the number. */
juce::String channelChoiceName (const juce::StringArray& names, int index);

/** One mono choice per input, then the stereo pairs 1 + 2, 3 + 4 … as long as both exist. */
std::vector<ChannelChoice> inputChoices (const juce::StringArray& names);

/** The output pairs 1 + 2, 3 + 4 … as long as both exist. */
std::vector<ChannelChoice> outputPairChoices (int outputCount);

/** The track's name, or its kind word without one; " (track n)" when another track of the
    project has the same label. */
juce::String trackLabel (const ProjectChains& project, const TrackChain& track);

/** The chain's VST3 and CLAP plug-ins (and Audio Units where they are hosted) that aren't the
    maker's own. */
int otherMakersPluginCount (const TrackChain& chain);

} // namespace quorlin::tolven::ui

#pragma once

#include "hosting/LoadSteps.h"
#include "hosting/LoadedPlugin.h"
#include "model/records/ChainRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

namespace Steinberg::Vst
{
class IComponent;
} // namespace Steinberg::Vst

namespace quorlin::tolven
{

// The full check of a loaded plug-in's state: the processor state given to the component and
// the whole state block to the instance, both read back and compared with what was given and
// with a fresh instance's, the parameters compared with the fresh instance's and with the values
// the DAW saved, and a differing read-back loaded again to see whether the plug-in only rewrites
// its state in its own form; then silence is run through it. The parameter snapshot, the settle
// wait and the warm-up serve the CLAP load as well. Loader's thread (the message thread).

/** One parameter as a snapshot saw it. */
struct SnapshotValue
{
    float value = 0.0f; // normalised
    juce::String text;  // the plug-in's text for that value, at most 64 characters
};

/** The instance's hosted parameters by id; a later parameter of the same id replaces an earlier. */
using ParameterSnapshot = std::map<juce::String, SnapshotValue>;

/** Takes the snapshot; with a list, also appends each hosted parameter's id, name and value to
    it in the instance's order. */
ParameterSnapshot takeParameterSnapshot (juce::AudioProcessor& instance, std::vector<LoadedParameter>* list);

/** The parameters of `later` that `earlier` lacks or whose values moved by more than 0.000001. */
juce::int32 countParametersMoved (const ParameterSnapshot& earlier, const ParameterSnapshot& later);

/** Whether a value the DAW saved matches a parameter: within 0.001 of its normalised value, or,
    read from its text ("1.5 kHz", "−6,0 dB"), within the larger of 0.011 and 1 % of the saved
    value. A text without a digit never matches. */
bool dawValueMatches (double saved, float normalised, const juce::String& text);

/** Waits the options' settle time: running the message loop when asked and on the message
    thread, else sleeping. 0 or less waits not at all. */
void waitToSettle (const LoadOptions& options);

/** Runs 16 blocks of silence through the instance at the options' rate and block size and notes
    its latency; an exception from the plug-in ends it and leaves processedWithoutError clear. */
void runWarmUp (juce::AudioProcessor& instance, const LoadOptions& options, LoadedPlugin& result);

/** The end of a checked load: no windows, the time noted, then, when asked, onLoaded, the
    silence step and the warm-up; "done". The warm-up runs only while the result still holds
    the instance once onLoaded returned. */
void finishCheckedLoad (juce::AudioProcessor& instance, const LoadOptions& options, const LoadSteps& steps,
                        const char* silenceStep, LoadedPlugin& result);

/** The file of one dumped state: the class name made a legal file name, then the suffix, always
    directly inside the folder; none when no such file can be named there. */
juce::File stateDumpFile (const juce::File& folder, const juce::String& className, const juce::String& suffix);

/** The full check of a created VST3 instance whose shape test is done: fills the result's
    outcome, sentence and facts, runs the warm-up when asked, and tells its steps to the end. */
void checkStateInFull (juce::AudioPluginInstance& instance, Steinberg::Vst::IComponent& component,
                       const ChainDevice& device, const LoadOptions& options, const LoadSteps& steps,
                       LoadedPlugin& result);

} // namespace quorlin::tolven

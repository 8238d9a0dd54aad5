#pragma once

#include "hosting/clap/ClapDiscovery.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven
{

// The program's own CLAP host, as the rest of the program uses it: a found plug-in made into a
// JUCE plug-in instance, and what can be asked of such an instance. Message thread.

/** A new instance of the plug-in, inactive until its first prepareToPlay; null with the error
    set when the module, its factory or the plug-in refuses. */
std::unique_ptr<juce::AudioPluginInstance> createClapInstance (const ClapPluginInfo& info, double sampleRate,
                                                               int blockSize, juce::String& error);

/** Whether the plug-in took the state it was last given (false for any other processor). */
bool clapStateLoaded (const juce::AudioProcessor* processor);

bool isClapInstance (const juce::AudioProcessor* processor);

/** The CLAP id of the instance's plug-in; "" for any other processor. */
juce::String clapIdOf (const juce::AudioProcessor* processor);

/** The plug-in's own value of the parameter at that index, normalised; empty when there is no
    such CLAP parameter or the plug-in doesn't tell. */
std::optional<float> clapParameterValue (const juce::AudioProcessor* processor, int index);

bool clapHasEditor (const juce::AudioProcessor* processor);

/** Names the plug-in key under which a CLAP instance's own restarts are noted in the crash
    memory: the key of the copy that holds it. Nothing for any other processor. */
void setClapCrashKey (juce::AudioProcessor& processor, const juce::String& key);

/** That key; "" for any other processor or before one is given. */
juce::String clapCrashKeyOf (const juce::AudioProcessor* processor);

/** One process-wide function called before an active instance restarts; empty unless set. */
void setClapRestartHook (std::function<void()> hook);

} // namespace quorlin::tolven

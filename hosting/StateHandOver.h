#pragma once

#include "model/records/ChainRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

namespace Steinberg::Vst
{
class IComponent;
} // namespace Steinberg::Vst

namespace quorlin::tolven
{

// Moving a chain device's saved state into a loaded plug-in and out of it. JUCE's hosted VST3
// instance takes and gives its state as one block, an XML document "VST3PluginState" in JUCE's
// binary form whose "IComponent" and "IEditController" elements hold the two VST3 states in
// JUCE's Base64; these functions build and take apart that block. Message thread only; every
// stream lives for one call, and nothing is kept between calls.

/** The component's state: every byte it wrote into a new stream, whatever position it left.
    Gives the plug-in's answer. */
juce::int32 readComponentState (Steinberg::Vst::IComponent& component, juce::MemoryBlock& out);

/** Gives the component a copy of the state in a new stream at position 0; the plug-in's answer. */
juce::int32 giveComponentState (Steinberg::Vst::IComponent& component, const juce::MemoryBlock& state);

/** The component of a hosted VST3 instance, which JUCE hands out only through its extensions;
    null for any other instance. */
Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance);

/** JUCE's VST3 state block of the two states; an empty state has no element. */
juce::MemoryBlock vst3StateBlock (const juce::MemoryBlock& processor, const juce::MemoryBlock& controller);

/** Empties both and reads the block: true when it is a "VST3PluginState" document, with each
    part taken from its element when there is one. */
bool splitVst3StateBlock (const juce::MemoryBlock& block, juce::MemoryBlock& processor, juce::MemoryBlock& controller);

/** The instance's states: for an Audio Unit or CLAP device, or a block that is no VST3 state
    block, the whole state is the processor state. True when the processor state is not empty. */
bool readPluginStates (juce::AudioPluginInstance& instance, int deviceKind, juce::MemoryBlock& processor,
                       juce::MemoryBlock& controller);

/** Gives the device's saved state to the instance, carried into the instance's format first when
    that differs from the device's. False when nothing was given, or when the plug-in answered
    that it didn't take it. */
bool giveDeviceState (juce::AudioPluginInstance& instance, const ChainDevice& device);

/** The source device made into the target's format, with its state carried over; false when the
    two formats can't carry a state between them. */
bool carryStateOver (const ChainDevice& source, const ChainDevice& target, ChainDevice& out);

/** The source's saved state written into the target's fresh state (CLAP to VST3 or back); false
    for any other pair or when the layouts are not known. */
bool convertStateBetweenFormats (const ChainDevice& source, const ChainDevice& target, ChainDevice& out);

/** The VST3 name of a plug-in's answer ("kResultOk", ...), or "result " and the number. */
juce::String tresultName (juce::int32 result);

} // namespace quorlin::tolven

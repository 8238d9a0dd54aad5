#pragma once

#include "hosting/LoadedPlugin.h"
#include "hosting/clap/StateAcceptanceReport.h" // what the check asks of an instance
#include "model/records/ChainRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The read-back check: once a plug-in was given its saved state as a DAW does, its state is read
// back once and judged against what it was given and what a fresh instance saves. Message
// thread only (it reads the instance's state); nothing is kept between calls.

/** Reads the instance's state once and fills the result's outcome (0 kept, 1 differs, 2 holds a
    fresh instance's state), its sentence and the facts behind them. `freshState` is the
    processor state of a fresh instance (empty when it was not read). */
void compareReadBack (juce::AudioProcessor& instance, const ChainDevice& device, const juce::MemoryBlock& freshState,
                      LoadedPlugin& result);

/** A given state that is a fresh instance's but for at most this many bytes (`byteDistance`)
    lies near the plug-in's own defaults. */
constexpr juce::int64 defaultsDistanceLimit = 64;

/** How many bytes tell the two apart: their common start and end set aside, the difference of
    the lengths plus the fewer of the differing bytes when the middles are laid side by side from
    their starts or from their ends. 0 for equal blocks. */
juce::int64 byteDistance (const juce::MemoryBlock& a, const juce::MemoryBlock& b);

/** Where two unequal blocks first differ (the shorter length when one is the start of the other),
    and how many bytes differ over the common length. Equal blocks give -1 and 0. */
void findFirstDifference (const juce::MemoryBlock& given, const juce::MemoryBlock& readBack,
                          juce::int64& firstDifferenceAt, juce::int64& differingBytes);

/** The state without the private data JUCE's plug-ins append: a trailer that ends with
    "JUCEPrivateData" after its 8-byte little-endian length L, L + 31 bytes in all. A block
    without one, or too short for the length it names, is left whole. */
juce::MemoryBlock withoutJucePrivateData (const juce::MemoryBlock& state);

} // namespace quorlin::tolven

/*
 * Bodies of the fake processors: the shared base answers for buses and destruction, and two
 * subclasses produce sound that is easy to check. Their counters are atomics, so a test can read
 * them while another thread processes blocks.
 */
#include "tests/support/TestProcessors.h"

namespace quorlin::tolven::test
{

TestProcessorBase::TestProcessorBase (const BusesProperties& buses) : juce::AudioProcessor (buses) {}

TestProcessorBase::~TestProcessorBase()
{
    // The subclass's own members are already destroyed here, so the callback can use only what the
    // base class holds.
    if (onDestroy)
        onDestroy();
}

bool TestProcessorBase::isBusesLayoutSupported (const BusesLayout& layout) const
{
    // True lets every layout through, not just stereo; false leaves mono in with mono out.
    if (acceptsStereo)
        return true;
    return layout.getMainInputChannelSet() == juce::AudioChannelSet::mono() &&
           layout.getMainOutputChannelSet() == juce::AudioChannelSet::mono();
}

juce::AudioProcessor::BusesProperties TestProcessorBase::stereo()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

juce::AudioProcessor::BusesProperties TestProcessorBase::mono()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::mono(), true)
        .withOutput ("Output", juce::AudioChannelSet::mono(), true);
}

juce::AudioProcessor::BusesProperties TestProcessorBase::instrument()
{
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

GainProcessor::GainProcessor (float initialGain, const BusesProperties& buses)
    : TestProcessorBase (buses), gain (initialGain)
{
}

void GainProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    blocks.fetch_add (1, std::memory_order_relaxed);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* samples = buffer.getWritePointer (c);
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            samples[k] *= gain;
    }
}

InstrumentProcessor::InstrumentProcessor() : TestProcessorBase (instrument()) {}

void InstrumentProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    // fetch_add returns the count before this block, so the first block is number 0.
    const int block = blocks.fetch_add (1, std::memory_order_relaxed);
    for (const auto metadata : midi)
    {
        const auto* data = metadata.data;
        const int count = eventCount.load (std::memory_order_relaxed);
        if (count < 256 && metadata.numBytes >= 1)
        {
            // The slot is filled before eventCount is stored with release: a reader that loads the
            // count with acquire sees whole events below it. Past 256 nothing more is kept, but
            // notes are still counted.
            auto& event = events[count];
            event.offset = metadata.samplePosition;
            // Short messages are padded with zeros and long ones cut: C0 05 is kept as C0 05 00.
            for (int k = 0; k < 3; ++k)
                event.bytes[k] = k < metadata.numBytes ? data[k] : 0;
            event.block = block;
            eventCount.store (count + 1, std::memory_order_release);
        }

        // The mask drops the channel, so 0x93 counts as 0x90. A note-on with velocity 0 is a
        // release, and the floor of 0 stops a stray release from cancelling the next note.
        const int status = data[0] & 0xF0;
        if (metadata.numBytes >= 3 && status == 0x90 && data[2] > 0)
            notesDown.fetch_add (1, std::memory_order_relaxed);
        else if (metadata.numBytes >= 3 && (status == 0x80 || status == 0x90))
            notesDown.store (std::max (0, notesDown.load (std::memory_order_relaxed) - 1), std::memory_order_relaxed);
        else if (metadata.numBytes >= 3 && status == 0xB0 && data[1] == 123)
            notesDown.store (0, std::memory_order_relaxed);
    }

    // Decided once, after all the block's events: a note at offset 100 sounds from sample 0, and
    // one pressed and released within the block stays silent.
    const float value = notesDown.load (std::memory_order_relaxed) > 0 ? 0.25f : 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::fill (buffer.getWritePointer (c), value, buffer.getNumSamples());
}

} // namespace quorlin::tolven::test

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One open MIDI input's messages on their way to the audio thread: the MIDI thread pushes into
    a single-producer, single-consumer ring of 1024 places; the audio thread turns them into the
    block list of the block being played, which every MIDI lane on this input reads. Shared by
    the MIDI inputs' map and the lanes' sources. */
class MidiInputTap
{
public:
    static constexpr int ringPlaces = 1024;
    static constexpr int blockPlaces = 128;
    static constexpr double oldestSeconds = 0.25;

    struct BlockMidi
    {
        int offset = 0;
        juce::uint8 bytes[3] = {};
        juce::uint8 length = 0;
    };

    MidiInputTap (juce::String name, juce::String identifier);

    const juce::String name;
    const juce::String identifier;

    /** Queues one channel-voice message; others, short ones and those that find the ring full
        are dropped. MIDI thread: no allocation, no locks */
    void push (const juce::MidiMessage& message) noexcept;

    /** Collects the queued messages that fall into the block (the first call per block key does
        the work): at most 128, none older than 0.25 s, placed by their age before `now`.
        audio thread: no allocation, no locks */
    void prepareBlock (juce::int64 blockKey, double now, double sampleRate, int numSamples) noexcept;

    int blockCount() const noexcept { return count; }
    const BlockMidi& blockEvent (int index) const noexcept { return block[(size_t)index]; }

private:
    struct TimedMidi
    {
        double time = 0.0;
        juce::uint8 bytes[3] = {};
        juce::uint8 length = 0;
    };

    // The fifo keeps one place free, so it is one larger to hold 1024 messages.
    juce::AbstractFifo fifo{ringPlaces + 1};
    std::array<TimedMidi, ringPlaces + 1> ring;
    std::array<BlockMidi, blockPlaces> block;
    int count = 0;
    juce::int64 keptBlockKey = -1;

    JUCE_DECLARE_NON_COPYABLE (MidiInputTap)
};

/** What a MIDI lane plays from: its inputs' taps in the order chosen, the channel (1..16, or 0
    for all) and the input name exactly as the lane asked for it. Shared by the session's lane,
    the engine's lane and its slot sets. */
struct MidiLaneSource
{
    std::vector<std::shared_ptr<MidiInputTap>> taps;
    int channel = 0;
    juce::String name;
};

} // namespace quorlin::tolven

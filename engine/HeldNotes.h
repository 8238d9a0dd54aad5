#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace quorlin::tolven
{

/** The notes a MIDI lane holds down: per channel two 64-bit words (bit n of word n / 64 is note
    n), then one sustain bit per channel. Kept in each MIDI lane and touched only by the thread
    that plays it (the audio thread, or the message thread while no block runs). */
struct HeldNotes
{
    std::uint64_t notes[16][2] = {};
    std::uint16_t sustain = 0;

    bool isHeld (int channel, int note) const noexcept
    {
        return ((notes[channel & 15][(note >> 6) & 1] >> (note & 63)) & 1u) != 0;
    }
    bool sustainDown (int channel) const noexcept { return ((sustain >> (channel & 15)) & 1u) != 0; }
    bool isEmpty() const noexcept;
};

/** Follows one message of at least 3 bytes: note-on and note-off, sustain (CC 64 at the threshold
    64) and CC 120/123, which end every note of the channel.
    audio thread: no allocation, no locks */
void trackHeldNote (HeldNotes& held, const juce::uint8* bytes, int length) noexcept;

/** Adds, for every channel in order, a note-off for each held note from note 0 up, then sustain
    off and all notes off (those two for every channel), all at the offset; then clears the bits.
    audio thread: no allocation (the buffer has its room reserved), no locks */
void releaseHeldNotes (HeldNotes& held, juce::MidiBuffer& buffer, int sampleOffset) noexcept;

void clearHeldNotes (HeldNotes& held) noexcept;

} // namespace quorlin::tolven

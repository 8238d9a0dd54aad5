/*
 * Follows the MIDI messages sent to a lane as bits, so that whatever still sounds can be ended
 * later with exact note-offs.
 */
#include "engine/HeldNotes.h"

namespace quorlin::tolven
{

bool HeldNotes::isEmpty() const noexcept
{
    for (const auto& channel : notes)
        if (channel[0] != 0 || channel[1] != 0)
            return false;
    return sustain == 0;
}

void trackHeldNote (HeldNotes& held, const juce::uint8* bytes, int length) noexcept
{
    // Shorter messages, such as a program change, hold no note and are passed over.
    if (bytes == nullptr || length < 3)
        return;

    const int status = bytes[0] & 0xF0;
    const int channel = bytes[0] & 0x0F;
    const int data1 = bytes[1] & 0x7F;
    const int data2 = bytes[2] & 0x7F;
    auto& words = held.notes[channel];
    // Note 60 is bit 60 of word 0; note 64 is bit 0 of word 1.
    const std::uint64_t bit = std::uint64_t{1} << (data1 & 63);

    // A note-on with velocity 0 is a note-off in MIDI, so it falls to the next branch.
    if (status == 0x90 && data2 > 0)
        words[data1 >> 6] |= bit;
    else if (status == 0x90 || status == 0x80)
        words[data1 >> 6] &= ~bit;
    else if (status == 0xB0)
    {
        if (data1 == 64)
        {
            if (data2 >= 64)
                held.sustain = (std::uint16_t) (held.sustain | (1u << channel));
            else
                held.sustain = (std::uint16_t) (held.sustain & ~(1u << channel));
        }
        else if (data1 == 120 || data1 == 123)
        {
            // Only the notes end here; the channel's sustain bit stays as it was.
            words[0] = 0;
            words[1] = 0;
        }
    }
}

void releaseHeldNotes (HeldNotes& held, juce::MidiBuffer& buffer, int sampleOffset) noexcept
{
    for (int channel = 0; channel < 16; ++channel)
    {
        for (int note = 0; note < 128; ++note)
            if (held.isHeld (channel, note))
            {
                const juce::uint8 off[3] = {(juce::uint8) (0x80 | channel), (juce::uint8)note, 0};
                buffer.addEvent (off, 3, sampleOffset);
            }

        // Sent even on channels with nothing tracked. Sustain goes off after the note-offs, which
        // frees notes that the pedal was still holding.
        const juce::uint8 sustainOff[3] = {(juce::uint8) (0xB0 | channel), 64, 0};
        const juce::uint8 allNotesOff[3] = {(juce::uint8) (0xB0 | channel), 123, 0};
        buffer.addEvent (sustainOff, 3, sampleOffset);
        buffer.addEvent (allNotesOff, 3, sampleOffset);
    }
    clearHeldNotes (held);
}

void clearHeldNotes (HeldNotes& held) noexcept
{
    held = HeldNotes{};
}

} // namespace quorlin::tolven

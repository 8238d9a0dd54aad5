/*
 * Carries channel messages from the MIDI input's thread to the audio thread through a ring without
 * locks, then places each in the block by its age. The ring bears one writer and one reader at a
 * time.
 */
#include "engine/MidiInputTap.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

MidiInputTap::MidiInputTap (juce::String inputName, juce::String inputIdentifier)
    : name (std::move (inputName)), identifier (std::move (inputIdentifier))
{
}

void MidiInputTap::push (const juce::MidiMessage& message) noexcept
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // Only channel messages pass, which have at most 3 bytes and so fit a place.
    if (data == nullptr || size < 1 || data[0] < 0x80 || data[0] > 0xEF)
        return;

    const int length = juce::MidiMessage::getMessageLengthFromFirstByte (data[0]);
    if (size < length)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToWrite (1, start1, size1, start2, size2);
    // When the ring is full the new message is dropped rather than making the MIDI thread wait.
    if (size1 + size2 < 1)
        return;

    auto& place = ring[(size_t)(size1 > 0 ? start1 : start2)];
    place.time = message.getTimeStamp();
    for (int k = 0; k < 3; ++k)
        place.bytes[k] = k < length ? data[k] : 0;
    place.length = (juce::uint8)length;
    fifo.finishedWrite (1);
}

void MidiInputTap::prepareBlock (juce::int64 blockKey, double now, double sampleRate, int numSamples) noexcept
{
    // A second call for the same block keeps the messages already taken, so several readers can
    // share them.
    if (blockKey == keptBlockKey)
        return;
    keptBlockKey = blockKey;
    count = 0;

    if (numSamples <= 0 || sampleRate <= 0.0)
        return;

    int start1 = 0, size1 = 0, start2 = 0, size2 = 0;
    fifo.prepareToRead (blockPlaces, start1, size1, start2, size2);

    const auto take = [&] (int start, int size)
    {
        for (int k = 0; k < size; ++k)
        {
            const auto& message = ring[(size_t)(start + k)];
            const double age = now - message.time;
            // Skipped but still consumed by finishedRead below.
            if (age > oldestSeconds)
                continue;

            const double samplesAgo = std::floor (std::max (0.0, age) * sampleRate - 1.0e-6);
            auto& entry = block[(size_t)count++];
            // At 48000 Hz with 256 samples, an age of 1 ms gives 47 and offset 209; age 0 gives
            // the last sample, 255; 10 ms is older than the block and lands at 0.
            entry.offset = samplesAgo > numSamples ? 0 : numSamples - (int)std::max (1.0, samplesAgo);
            std::copy (message.bytes, message.bytes + 3, entry.bytes);
            entry.length = message.length;
        }
    };
    take (start1, size1);
    take (start2, size2);
    fifo.finishedRead (size1 + size2);
}

} // namespace quorlin::tolven

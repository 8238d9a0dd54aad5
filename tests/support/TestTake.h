#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

namespace quorlin::tolven::test
{

/** Live's take: a stereo 24-bit 48 kHz file, a sine on the left and a steady level on the right,
    in a folder made for it when missing. */
inline bool writeTestTake (const juce::File& file, int frames)
{
    file.getParentDirectory().createDirectory();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), 48000.0, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    juce::AudioBuffer<float> data (2, frames);
    for (int i = 0; i < frames; ++i)
    {
        data.setSample (0, i, 0.4f * std::sin (0.01f * (float)i));
        data.setSample (1, i, -0.2f);
    }
    return writer->writeFromAudioSampleBuffer (data, 0, frames);
}

} // namespace quorlin::tolven::test

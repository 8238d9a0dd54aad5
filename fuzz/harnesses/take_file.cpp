// A recorded take's file, as the print reads it: the DAW wrote it, or anything put in its place.
#include "engine/PrintTake.h"
#include "fuzz/harnesses/ScratchFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static const auto take = scratchFile ("take.wav");
    if (!take.replaceWithData (data, size))
        return 0;

    auto [reader, isAiff] = quorlin::tolven::openTakeReader (take);
    juce::ignoreUnused (isAiff);
    if (reader != nullptr && reader->numChannels > 0 && reader->numChannels <= 64)
    {
        juce::AudioBuffer<float> samples ((int)reader->numChannels, 256);
        reader->read (&samples, 0, 256, 0, true, true);
    }
    return 0;
}

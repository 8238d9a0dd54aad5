// A VST3 preset, as projects carry plug-in states.
#include "readers/VstPresetReader.h"

using namespace quorlin::tolven;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    VstPresetData preset;
    juce::String error;
    readVstPreset (data, size, preset, error, true);
    return 0;
}

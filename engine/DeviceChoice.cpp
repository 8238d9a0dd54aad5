#include "engine/DeviceChoice.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    bool hasInputs (const DeviceInfo& device)
    {
        return !device.inputNames.isEmpty();
    }
    bool hasOutputs (const DeviceInfo& device)
    {
        return !device.outputNames.isEmpty();
    }

    const DeviceInfo* findWith (const std::vector<DeviceInfo>& list, const juce::String& name, bool inputs)
    {
        if (name.isEmpty())
            return nullptr;

        for (const auto& device : list)
            if (device.name == name && (inputs ? hasInputs (device) : hasOutputs (device)))
                return &device;

        return nullptr;
    }

    bool offersRate (const DeviceInfo& device, double rate)
    {
        if (std::abs (device.sampleRate - rate) < 0.5)
            return true;

        for (auto offered : device.sampleRates)
            if (std::abs (offered - rate) < 0.5)
                return true;

        return false;
    }

    juce::String kilohertzText (double rate)
    {
        const auto khz = rate / 1000.0;
        return std::abs (khz - std::round (khz)) < 0.05 ? juce::String (std::llround (khz)) : juce::String (khz, 1);
    }
} // namespace

AutomaticPick pickAutomaticDevices (const std::vector<DeviceInfo>& list, const juce::String& savedInput,
                                    const juce::String& savedOutput)
{
    std::vector<const DeviceInfo*> both, onlyInputs, onlyOutputs;

    for (const auto& device : list)
    {
        if (!device.active)
            continue;

        if (hasInputs (device) && hasOutputs (device))
            both.push_back (&device);
        else if (hasInputs (device))
            onlyInputs.push_back (&device);
        else if (hasOutputs (device))
            onlyOutputs.push_back (&device);
    }

    if (both.size() == 1)
        return {both.front()->name, both.front()->name, 0};

    if (both.empty() && onlyInputs.size() == 1 && onlyOutputs.size() == 1)
        return {onlyInputs.front()->name, onlyOutputs.front()->name, 0};

    if (findWith (list, savedInput, true) != nullptr && findWith (list, savedOutput, false) != nullptr)
        return {savedInput, savedOutput, 1};

    if (savedInput.isEmpty() && savedOutput.isEmpty() && list.size() == 1)
    {
        const auto& only = list.front();
        if (only.hasDriver && hasInputs (only) && hasOutputs (only))
            return {only.name, only.name, 3};
    }

    return {};
}

ChosenDevices findChosenDevices (const std::vector<DeviceInfo>& list, const juce::String& inputName,
                                 const juce::String& outputName)
{
    ChosenDevices chosen;
    const auto* input = findWith (list, inputName, true);
    const auto* output = findWith (list, outputName, false);

    if (input == nullptr || output == nullptr)
        return chosen;

    chosen.found = true;
    chosen.input = *input;
    chosen.output = *output;
    chosen.separate = input != output;

    auto& combined = chosen.combined;
    combined = *output;
    combined.name = input->name;
    combined.inputNames = input->inputNames;
    combined.inputLatency = input->inputLatency;
    combined.active = input->active || output->active;
    combined.heldBy = input->heldBy.isNotEmpty() ? input->heldBy : output->heldBy;

    const bool inputRange = input->largestBuffer > 0;
    const bool outputRange = output->largestBuffer > 0;

    if (inputRange && outputRange)
    {
        combined.smallestBuffer = std::max (input->smallestBuffer, output->smallestBuffer);
        combined.largestBuffer = std::min (input->largestBuffer, output->largestBuffer);
    }
    else if (inputRange)
    {
        combined.smallestBuffer = input->smallestBuffer;
        combined.largestBuffer = input->largestBuffer;
    }

    return chosen;
}

RateFix sampleRateFix (const DeviceInfo& input, const DeviceInfo& output, double wantedRate)
{
    if (input.sampleRate <= 0.0 || output.sampleRate <= 0.0 || std::abs (input.sampleRate - output.sampleRate) < 0.5)
        return {};

    double rate = 0.0;

    if (wantedRate > 0.0 && offersRate (input, wantedRate) && offersRate (output, wantedRate))
        rate = wantedRate;
    else if (offersRate (output, input.sampleRate))
        rate = input.sampleRate;
    else if (offersRate (input, output.sampleRate))
        rate = output.sampleRate;
    else
        return {};

    RateFix fix;
    fix.rate = rate;

    for (const auto* device : {&input, &output})
        if (std::abs (device->sampleRate - rate) >= 0.5)
            fix.names.addIfNotAlreadyThere (device->name);

    return fix;
}

juce::String rateNotChangedText (const juce::String& device, double rate)
{
    return device + " didn't change to " + kilohertzText (rate) +
           " kHz, so nothing plays here. Open Audio MIDI Setup, click " + device + " and choose " +
           juce::String (rate / 1000.0, 1) + " kHz under Format, then arm the track again.";
}

int outputHowlRisk (const DeviceInfo& device)
{
    if (device.kind == 1)
        return device.port == 2 ? 0 : 1;

    if (device.kind == 3 || device.kind == 4)
        return 2;

    return device.kind == 5 ? 1 : 0;
}

juce::String outputAdviceText (const DeviceInfo& device)
{
    switch (outputHowlRisk (device))
    {
    case 1:
        return "The microphone would hear " + device.name +
               ", which can start a howl, so HALVERIN doesn't play through it. Plug in headphones.";
    case 2:
        return device.name + (device.kind == 3 ? " is a Bluetooth output" : " is an AirPlay output") +
               ", so you'd hear yourself late, and HALVERIN doesn't play through it. Plug in wired headphones.";
    default:
        return {};
    }
}

juce::Array<int> bufferSizeChoices (const DeviceInfo& device, bool from64)
{
    juce::Array<int> choices;
    const bool ranged = device.largestBuffer > 0;

    for (int size = from64 ? 64 : 16; size <= 256; size *= 2)
        if (!ranged || (size >= device.smallestBuffer && size <= device.largestBuffer))
            choices.add (size);

    return choices;
}

} // namespace quorlin::tolven

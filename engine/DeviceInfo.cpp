#include "engine/DeviceInfo.h"

namespace quorlin::tolven
{

namespace
{
    // A kind outside built-in, Bluetooth, AirPlay and display: "other".
    constexpr int otherKind = 8;
} // namespace

DeviceInfo clearDeviceInfo()
{
    return {};
}

DeviceInfo driverDeviceInfo (const juce::String& name)
{
    DeviceInfo info;
    info.name = name;
    info.inputNames = {"Input 1", "Input 2"};
    info.outputNames = {"Output 1", "Output 2"};
    info.kind = otherKind;
    info.hasDriver = true;
    return info;
}

juce::StringArray withoutOwnDevices (const juce::StringArray& names)
{
    static const char* const ownWords[] = {"HALVERIN", "FENWIX", "TOLVEN"};
    static const char* const wrappers[] = {"FL Studio ASIO", "ASIO4ALL",    "Generic Low Latency ASIO",
                                           "FlexASIO",       "ASIO2WASAPI", "ASIO2KS"};

    juce::StringArray kept;
    for (const auto& name : names)
    {
        if (name.trim().isEmpty())
            continue;

        bool own = false;
        for (const auto* word : ownWords)
            own = own || name.equalsIgnoreCase (word) || name.startsWithIgnoreCase (juce::String (word) + " ");
        for (const auto* wrapper : wrappers)
            own = own || name.startsWithIgnoreCase (wrapper);
        if (!own)
            kept.add (name);
    }
    return kept;
}

} // namespace quorlin::tolven

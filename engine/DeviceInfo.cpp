/*
 * Makes entries for the interface list, keeps names out of it that can't serve as interfaces, and
 * words the names shown. withoutOwnDevices rests on isOwnDeviceName, so a new word there changes
 * the filter too.
 */
#include "engine/DeviceInfo.h"

#include <algorithm>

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
    // Two channels each way stand in until the interface behind the driver is known.
    info.anyInputNumber = true;
    return info;
}

bool isOwnDeviceName (const juce::String& name)
{
    static const char* const ownWords[] = {"HALVERIN", "FENWIX", "TOLVEN"};
    static const char* const wrappers[] = {"FL Studio ASIO", "ASIO4ALL",    "Generic Low Latency ASIO",
                                           "FlexASIO",       "ASIO2WASAPI", "ASIO2KS"};
    const auto trimmed = name.trim();

    // An own word must be the whole name or be followed by a space: "Tolven 2" matches, "Tolvenix"
    // doesn't.
    for (const auto* word : ownWords)
        if (trimmed.equalsIgnoreCase (word) || trimmed.startsWithIgnoreCase (juce::String (word) + " "))
            return true;

    // A wrapper matches by its beginning alone, so "ASIO4ALL v2" is caught with whatever follows.
    for (const auto* wrapper : wrappers)
        if (trimmed.startsWithIgnoreCase (wrapper))
            return true;

    return false;
}

juce::StringArray withoutOwnDevices (const juce::StringArray& names)
{
    juce::StringArray kept;

    for (const auto& name : names)
        if (name.trim().isNotEmpty() && !isOwnDeviceName (name))
            kept.add (name);

    return kept;
}

juce::String deviceShownName (const juce::String& name)
{
    return name.trim().startsWithIgnoreCase ("Realtek") ? name + " (the PC's own sound, not an interface)" : name;
}

bool noFlaggedDevice (const std::vector<DeviceInfo>& list, bool flag)
{
    // An empty list has no interface with a driver, so the flag alone decides then.
    return flag && std::none_of (list.begin(), list.end(), [] (const DeviceInfo& d) { return d.hasDriver; });
}

} // namespace quorlin::tolven

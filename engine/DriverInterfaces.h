#pragma once

#include "engine/DeviceInfo.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/DriverStatusReader.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** What the registry remembers of one interface, so that the list can show it while the
    driver doesn't run it. */
struct RememberedInterface
{
    int inputs = 0;
    int outputs = 0;
    int inputLatency = -1; // samples beyond one block
    int outputLatency = -1;

    bool operator== (const RememberedInterface&) const = default;
};

/** The interfaces that HALVERIN can monitor through its driver (the installed ASIO drivers),
    what the driver reports of the one it runs, the interfaces remembered in the registry and
    the driver's refusals. Message thread, except `cachedDriverRefusal`, which any thread may
    call. Every registry or block failure gives the empty answer; nothing here tells the user. */
namespace driverInterfaceList
{
    inline constexpr const char* driverKey = "Software\\Quorlin\\TOLVEN\\Driver";
    inline constexpr const char* interfacesKey = "Software\\Quorlin\\TOLVEN\\Interfaces";
    inline constexpr const char* asioKey = "SOFTWARE\\ASIO";

    /** The installed ASIO drivers as interfaces, the one the driver runs with its channels,
        rate and latencies, the others with what the registry remembers. */
    juce::Array<DeviceInfo> driverInterfaces (const std::string& blockName = appLinkBlockName());

    /** The interface that the driver is set to run ("Target"); empty when not set. */
    juce::String readDriverTarget();

    /** The installed ASIO drivers, in the registry's order, without the product's own. */
    juce::StringArray listAsioDrivers();

    DriverStatus readDriverStatus (const std::string& blockName = appLinkBlockName());

    /** The sample rate the driver reports for this interface when it is the target, else 0. */
    double driverStatusFor (const juce::String& name, const std::string& blockName = appLinkBlockName());

    /** HALVERIN is about to make this interface the target. The driver's block keeps the values
        of the interface it ran last until it publishes a format again, so from here on they
        count for the interface they came with, not for the new target, until it does. */
    void targetChosen (const juce::String& target, const std::string& blockName = appLinkBlockName());

    RememberedInterface rememberedInterface (const juce::String& name);
    /** Writes the four values when any of them differs from the remembered ones. */
    void rememberInterface (const juce::String& name, const RememberedInterface& values);

    DriverRefusal readDriverRefusal (const std::string& blockName = appLinkBlockName());
    /** The refusal, read again at most once a second. */
    DriverRefusal cachedDriverRefusal (const std::string& blockName = appLinkBlockName());

    juce::String driverRefusalText (int code);
} // namespace driverInterfaceList

} // namespace quorlin::tolven

/*
 * Describes the machine through system calls and JUCE, with a substitute result wherever a source
 * fails or gives nothing.
 */
#include "app/platform/SystemDescription.h"
#include "app/base/Utf8Text.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace quorlin::platform
{

juce::String operatingSystemText()
{
    utsname names{};

    if (::uname (&names) != 0)
        return juce::SystemStats::getOperatingSystemName();

    return quorlin::tolven::textOfUtf8Bytes (names.sysname) + " " + quorlin::tolven::textOfUtf8Bytes (names.release);
}

juce::String deviceDescriptionText()
{
    const auto described = juce::SystemStats::getDeviceDescription().trim();
    return described.isNotEmpty() ? described : juce::String ("Linux (Desktop)");
}

juce::uint64 physicalMemoryBytes()
{
    struct sysinfo info
    {
    };

    if (::sysinfo (&info) != 0)
        return 0;

    // The total is counted in units of mem_unit bytes; both factors are widened first so that the
    // product can't overflow a 32-bit long.
    return (juce::uint64)info.totalram * (juce::uint64)info.mem_unit;
}

} // namespace quorlin::platform

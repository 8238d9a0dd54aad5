#include "driver/DriverSettings.h"

#include "driver/platform/Registry.h"

namespace quorlin::tolven
{

namespace registry = quorlin::platform::registry;

namespace
{
    constexpr size_t targetLimit = 511;

    bool readDwordValue (const char* name, uint32_t& number)
    {
        return registry::readDword (registry::Hive::currentUser, driverKey::path, name, number) == registry::Status::ok;
    }
} // namespace

bool readTargetValue (const std::string& name, std::string& text)
{
    std::string read;
    if (registry::readString (registry::Hive::currentUser, driverKey::path, name, read) != registry::Status::ok)
        return false;

    // The value must fit a 512-byte buffer with its zero; a longer one is not read at all, as
    // a cut name would name another driver.
    if (read.size() > targetLimit)
        return false;
    text = std::move (read);
    return true;
}

void normaliseDawBuffer (DriverSettings& settings)
{
    const int32_t block = settings.monitorBlock;
    if (block > 0)
    {
        if (settings.dawBuffer < 2 * block)
            settings.dawBuffer = 2 * block;
        // Rounded in 64 bits: a DWORD near 2^31 must not overflow on its way up.
        int64_t buffer = settings.dawBuffer;
        if (buffer % block != 0)
            buffer += block - buffer % block;
        settings.dawBuffer = buffer > 4096 ? 4096 - 4096 % block : static_cast<int32_t> (buffer);
    }
    settings.offeredDawBuffer = settings.dawBuffer;
}

void normaliseBufferSizes (DriverSettings& settings)
{
    if (settings.monitorBlock < 16 || settings.monitorBlock > 256)
        settings.monitorBlock = 64;
    normaliseDawBuffer (settings);
    settings.askedBlock = settings.monitorBlock;
    settings.askedDawBuffer = settings.dawBuffer;
}

void readDriverSettings (DriverSettings& settings)
{
    readTargetValue ("Target", settings.target);

    uint32_t number = 0;
    // A DWORD is kept as its signed 32-bit self, so a huge value is out of range, not wrapped.
    if (readDwordValue ("SmallBuffer", number))
        settings.monitorBlock = static_cast<int32_t> (number);
    if (readDwordValue ("DawBuffer", number))
        settings.dawBuffer = static_cast<int32_t> (number);
    if (readDwordValue ("Inline", number))
        settings.threaded = number == 0;
    if (readDwordValue ("HostLink", number))
        settings.hostLink = number != 0;
    if (readDwordValue ("MonitorGainPct", number))
        settings.monitorGain = static_cast<double> (number) / 100.0;
    if (readDwordValue ("DryOnMiss", number))
        settings.dryOnMiss = number != 0;
    if (readDwordValue ("SelfTest", number))
        settings.selfTest = number != 0;

    normaliseBufferSizes (settings);
}

uint64_t targetHash (const DriverSettings& settings)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : settings.target)
    {
        hash ^= static_cast<unsigned char> (c);
        hash *= 0x100000001b3ull;
    }
    return hash | 1u;
}

bool openWithDawAllowed()
{
    uint32_t number = 0;
    return !readDwordValue ("OpenWithDaw", number) || number != 0;
}

} // namespace quorlin::tolven

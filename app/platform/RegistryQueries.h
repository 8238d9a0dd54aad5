#pragma once

#include "driver/platform/Registry.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::platform
{

/** The key that the program and its ASIO driver meet in, under HKEY_CURRENT_USER. */
inline constexpr const char* driverKeyPath = "Software\\Quorlin\\TOLVEN\\Driver";

/** One text value found by a registry walk. */
struct RegistryValue
{
    juce::String keyPath; // the key that holds it, "HKEY_CURRENT_USER\..."
    juce::String name;
    juce::String value;
};

/** Hands the driver the interface it runs under and its two buffer sizes through the driver's
    key. A value is written only when it is missing, unreadable or different, so an unchanged
    setting writes nothing and the driver, which watches the key, sees no change. An empty
    target, or a buffer of 0 or less, leaves that value as it is. Any thread. */
void driverSettings (const juce::String& target, int smallBuffer, int dawBuffer);

/** Collects the text values (REG_SZ, REG_EXPAND_SZ) of a key and the keys under it, depth
    first, up to depth 5 and at most 20000 records. Any thread. */
void registryValuesUnder (registry::Hive root, const juce::String& subKey, const juce::String& displayPath, int depth,
                          std::vector<RegistryValue>& out);

/** FL Studio's keys: every text value under HKEY_CURRENT_USER "Software\Image-Line". */
std::vector<RegistryValue> imageLineRegistry();

} // namespace quorlin::platform

/*
 * Writes the driver's settings into its registry key and walks registry subtrees into a flat list
 * of text values. For settings, it compares each wanted value with the stored one and gathers the
 * differing ones, which go out in a single write. The walk calls itself for each subkey and
 * appends to one shared list, whose size is also its stopping rule. Lengths are counted in UTF-16
 * units, because the stored text is UTF-8 and the limits are those of Windows.
 */
#include "app/platform/RegistryQueries.h"
#include "app/base/Utf8Text.h"

namespace quorlin::platform
{
namespace
{
    namespace reg = registry;

    // Counted from 0 at the starting key, so six levels of keys are read.
    constexpr int deepestLevel = 5;
    constexpr size_t mostRecords = 20000;

    // What Windows' fixed buffers allow: 255 characters of a name, 64 KiB of a text's data.
    constexpr int longestName = 255;
    constexpr int largestTextData = 65536;

    /** How many UTF-16 units the text takes on Windows. */
    int utf16Length (const juce::String& text)
    {
        int units = 0;

        // A character beyond U+FFFF takes a surrogate pair: "a" followed by U+1F600 counts 3.
        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            units += *p >= 0x10000 ? 2 : 1;

        return units;
    }

    int windowsNameLength (const std::string& name)
    {
        return utf16Length (quorlin::tolven::textOfUtf8Bytes (name));
    }

    std::string keyText (const juce::String& text)
    {
        return text.toStdString();
    }
} // namespace

void driverSettings (const juce::String& target, int smallBuffer, int dawBuffer)
{
    const reg::Hive hive = reg::Hive::currentUser;

    if (reg::createKey (hive, driverKeyPath) != reg::Status::ok)
        return;

    std::vector<reg::Value> changes;

    if (target.isNotEmpty())
    {
        std::string stored;

        if (reg::readString (hive, driverKeyPath, "Target", stored) != reg::Status::ok || stored != keyText (target))
            changes.push_back (reg::Value::makeString ("Target", keyText (target)));
    }

    const auto dword = [&] (const char* name, int number)
    {
        // Must come before the casts below: -1 as an unsigned number would be stored as
        // 4294967295.
        if (number <= 0)
            return;

        std::uint32_t stored = 0;

        if (reg::readDword (hive, driverKeyPath, name, stored) != reg::Status::ok || stored != std::uint32_t (number))
            changes.push_back (reg::Value::makeDword (name, std::uint32_t (number)));
    };

    dword ("SmallBuffer", smallBuffer);
    dword ("DawBuffer", dawBuffer);

    // One replacement of the key's file, so the driver sees the new settings together.
    if (!changes.empty())
        reg::writeValues (hive, driverKeyPath, changes);
}

void registryValuesUnder (reg::Hive root, const juce::String& subKey, const juce::String& displayPath, int depth,
                          std::vector<RegistryValue>& out)
{
    // Entries the caller already had in the list count towards the limit too.
    if (depth > deepestLevel || out.size() >= mostRecords)
        return;

    std::vector<reg::Value> values;

    // An unreadable key ends only its own branch; the caller's loop goes on with the next subkey.
    if (reg::readValues (root, keyText (subKey), values) != reg::Status::ok)
        return;

    for (auto& value : values)
    {
        if (out.size() >= mostRecords)
            break;

        if (value.type != reg::ValueType::string && value.type != reg::ValueType::expandString)
            continue;

        if (windowsNameLength (value.name) > longestName)
            continue;

        const auto text = quorlin::tolven::textOfUtf8Bytes (value.text);
        // 32767 units make 65536 bytes and are kept; 32768 make 65538 and are skipped.
        const auto dataBytes = (utf16Length (text) + 1) * 2; // with its terminating zero

        if (dataBytes > largestTextData)
            continue;

        out.push_back ({displayPath, quorlin::tolven::textOfUtf8Bytes (value.name), text});
    }

    std::vector<std::string> subkeys;

    if (reg::readSubkeys (root, keyText (subKey), subkeys) != reg::Status::ok)
        return;

    for (auto& name : subkeys)
    {
        // Skipping a key here leaves out everything beneath it as well.
        if (windowsNameLength (name) > longestName)
            continue;

        const auto child = quorlin::tolven::textOfUtf8Bytes (name);
        // With an empty subKey the child stands alone, since a path must not begin with a
        // backslash.
        registryValuesUnder (root, subKey.isEmpty() ? child : subKey + "\\" + child, displayPath + "\\" + child,
                             depth + 1, out);
    }
}

std::vector<RegistryValue> imageLineRegistry()
{
    std::vector<RegistryValue> values;
    registryValuesUnder (reg::Hive::currentUser, "Software\\Image-Line", "HKEY_CURRENT_USER\\Software\\Image-Line", 0,
                         values);
    return values;
}

} // namespace quorlin::platform

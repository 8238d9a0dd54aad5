/*
 * Finds control-surface records in the raw bytes of a preferences file and tells whose unit each
 * one is. A byte scan yields one entry per record, with its flags drawn from the name and serial.
 * Classes are then worked out afresh from the entries and the caller's unit count, and the counts
 * and the readable text both build on them, so they agree for the same arguments.
 */
#include "links/controller/LogicSurfacePrefs.h"

#include <algorithm>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    constexpr juce::int64 mostFileBytes = 8388608;
    constexpr size_t recordBytes = 248;
    // The file stores its four-character codes byte-reversed.
    constexpr uint8_t deviceMark[] = {' ', 'V', 'E', 'D', 0xf0, 0x00, 0x00, 0x00};

    // Ends at the first zero byte or at the full length, so a full field needs no terminator. One
    // byte outside printable ASCII before that end empties the whole result.
    juce::String fieldAt (const uint8_t* bytes, size_t length)
    {
        juce::String text;

        for (size_t i = 0; i < length && bytes[i] != 0; ++i)
        {
            if (bytes[i] < 0x20 || bytes[i] > 0x7e)
                return {};

            text << juce::String::charToString ((juce::juce_wchar)bytes[i]);
        }

        return text;
    }
} // namespace

std::vector<LogicSurfaceEntry> readLogicSurfacePrefsFile (const juce::File& file)
{
    if (!file.existsAsFile() || file.getSize() > mostFileBytes)
        return {};

    juce::MemoryBlock data;

    if (!file.loadFileAsData (data))
        return {};

    return readLogicSurfacePrefs (static_cast<const uint8_t*> (data.getData()), data.getSize());
}

std::vector<LogicSurfaceEntry> readLogicSurfacePrefs (const uint8_t* bytes, size_t size)
{
    std::vector<LogicSurfaceEntry> entries;

    if (bytes == nullptr || size < 16 || std::memcmp (bytes, "MROF", 4) != 0)
        return entries;

    size_t o = 0;

    // The bound keeps a whole record ahead of o, so the furthest field, which ends at offset 142,
    // stays inside the buffer. A record cut short by the end of the data is dropped.
    while (o + recordBytes <= size)
    {
        if (std::memcmp (bytes + o, deviceMark, sizeof (deviceMark)) != 0)
        {
            ++o;
            continue;
        }

        LogicSurfaceEntry entry;
        entry.name = fieldAt (bytes + o + 14, 32);
        entry.serial = fieldAt (bytes + o + 130, 12);

        if (entry.name.isEmpty())
        {
            // Moves on by one byte, not by a record, because a real record could still begin
            // within the next 248 bytes.
            ++o;
            continue;
        }

        entry.mackie = entry.name.startsWith ("Mackie Control") || entry.name.startsWith ("Logic Control");
        entry.ours = entry.serial.startsWith ("XYZTVN");
        entry.old = entry.serial.startsWithIgnoreCase ("TOLVEN") || entry.serial.startsWithIgnoreCase ("FENWIX");
        // A serial ending in '3' gives unit 2. Other endings can give numbers out of range, such
        // as -1 for '0', so users of unit must check it as logicSurfaceClasses does.
        entry.unit = entry.ours && entry.serial.length() == 7 ? (int)(entry.serial[6] - '1') : -1;
        entries.push_back (entry);
        o += recordBytes;
    }

    return entries;
}

// Results keep the order of the entries. The first entry with a unit's number takes it and a
// repeat gets class 1: with unitCount 2, units 0, 0, 1 give 0, 1, 0.
std::vector<int> logicSurfaceClasses (const std::vector<LogicSurfaceEntry>& entries, int unitCount)
{
    std::vector<int> classes;
    std::vector<bool> given ((size_t)juce::jmax (unitCount, 0), false);

    for (const auto& entry : entries)
    {
        if (!entry.mackie)
            classes.push_back (3);
        else if (entry.old)
            classes.push_back (1);
        else if (!entry.ours)
            classes.push_back (2);
        else if (entry.unit >= 0 && entry.unit < unitCount && !given[(size_t)entry.unit])
        {
            given[(size_t)entry.unit] = true;
            classes.push_back (0);
        }
        else
            classes.push_back (1);
    }

    return classes;
}

std::pair<int, int> logicSurfaceCounts (const std::vector<LogicSurfaceEntry>& entries, int unitCount)
{
    std::pair<int, int> counts;

    for (int c : logicSurfaceClasses (entries, unitCount))
    {
        counts.first += c == 1 ? 1 : 0;
        counts.second += c == 2 ? 1 : 0;
    }

    return counts;
}

juce::String logicUnitsText (const std::vector<LogicSurfaceEntry>& entries, int unitCount)
{
    if (entries.empty())
        return "none read";

    // Indexed in step with entries below, which holds because each entry gets exactly one class.
    const auto classes = logicSurfaceClasses (entries, unitCount);
    juce::StringArray parts;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        auto text = entry.name.isEmpty() ? juce::String ("(no name)") : entry.name;

        switch (classes[i])
        {
        case 0:
            text << ": HALVERIN's unit " << (entry.unit + 1);
            break;
        case 1:
            text << ": an old HALVERIN controller (" << entry.serial << ")";
            break;
        case 2:
            text << ": another controller";
            break;
        default:
            text << ": not a Mackie unit";
            break;
        }

        parts.add (text);
    }

    return parts.joinIntoString ("; ");
}

// Goes by the serial alone, so a repeated unit or one beyond the unit count still counts here.
bool listsOwnUnit (const std::vector<LogicSurfaceEntry>& entries)
{
    return std::any_of (entries.begin(), entries.end(), [] (const LogicSurfaceEntry& e) { return e.ours && !e.old; });
}

} // namespace quorlin::tolven

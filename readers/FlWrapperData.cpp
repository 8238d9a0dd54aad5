// The layouts inside an FL Studio plug-in's data: the wrapper's tagged entries, the entries of a
// wrapped plug-in's state, Audio Unit codes and the property list of an Audio Unit's state.

#include "readers/FlProjectReader.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace quorlin::tolven
{
namespace
{
    std::uint32_t littleEndian32 (const std::uint8_t* p)
    {
        return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) |
               ((std::uint32_t)p[3] << 24);
    }

    std::uint64_t littleEndian64 (const std::uint8_t* p)
    {
        return (std::uint64_t)littleEndian32 (p) | ((std::uint64_t)littleEndian32 (p + 4) << 32);
    }

    std::uint64_t bigEndian64 (const std::uint8_t* p)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | p[i];
        return value;
    }

    bool isPrintable (std::uint8_t c) { return c >= 0x20 && c <= 0x7E; }

    bool startsWith (const std::uint8_t* data, size_t size, size_t at, const char* mark)
    {
        const auto length = std::strlen (mark);
        return size - at >= length && std::memcmp (data + at, mark, length) == 0;
    }

    // The four characters of one code, most significant byte first.
    juce::String codeText (const std::uint8_t* p, bool littleEndianWord)
    {
        char text[5] = {};
        for (int i = 0; i < 4; ++i)
            text[i] = (char)p[littleEndianWord ? 3 - i : i];
        return juce::String (text);
    }

    // The span [start, end) ends in a binary property list's trailer that describes exactly that
    // span. The trailer fixes the span's length, so each end names at most one start.
    std::optional<size_t> bplistStartEndingAt (const std::uint8_t* data, size_t end)
    {
        const auto offsetSize = (std::uint64_t)data[end - 26];
        const auto count = bigEndian64 (data + end - 24);
        const auto tableOffset = bigEndian64 (data + end - 8);

        if (offsetSize < 1 || offsetSize > 8 || count == 0 || count > end || tableOffset > end)
            return std::nullopt;

        const auto length = offsetSize * count + tableOffset + 32; // no overflow: each part is at most 8 × end
        if (length > end || length < 40 || count > length || tableOffset <= 7 || tableOffset >= length)
            return std::nullopt;

        return end - (size_t)length;
    }
} // namespace

bool walkFlWrapperEntries (const std::uint8_t* data, size_t size, size_t start,
                           const std::function<void (std::uint32_t, const std::uint8_t*, size_t)>& onEntry)
{
    if (start > size || (data == nullptr && size > 0))
        return false;

    auto position = start;

    while (size - position >= 12)
    {
        const auto id = littleEndian32 (data + position);
        const auto entrySize = littleEndian64 (data + position + 4);
        position += 12;

        if (entrySize > size - position)
            return false;

        onEntry (id, data + position, (size_t)entrySize);
        position += (size_t)entrySize;
    }

    return position == size;
}

bool FlProjectReader::statesOf (const void* data, size_t size, juce::MemoryBlock& processorState,
                                juce::MemoryBlock& controllerState)
{
    processorState.reset();
    controllerState.reset();

    if (data == nullptr || size < 4)
        return false;

    const auto walked = walkFlWrapperEntries (static_cast<const std::uint8_t*> (data), size, 4,
                                              [&] (std::uint32_t id, const std::uint8_t* bytes, size_t length)
                                              {
                                                  if (id == 3)
                                                      processorState.replaceAll (bytes, length);
                                                  else if (id == 2)
                                                      controllerState.replaceAll (bytes, length);
                                              });

    return walked && processorState.getSize() > 0;
}

bool findAuComponentCodes (const std::uint8_t* data, size_t size, juce::String& type, juce::String& subType,
                           juce::String& manufacturer)
{
    static const std::array<juce::String, 6> typeCodes {"aufx", "aumf", "aumu", "aumi", "augn", "aufc"};

    if (data == nullptr || size < 12)
        return false;

    for (const auto littleEndianWords : {true, false})
    {
        for (size_t i = 0; i + 12 <= size; ++i)
        {
            const auto* window = data + i;

            if (!std::all_of (window, window + 12, isPrintable))
                continue;

            const auto typeText = codeText (window, littleEndianWords);

            if (std::find (typeCodes.begin(), typeCodes.end(), typeText) == typeCodes.end())
                continue;

            type = typeText;
            subType = codeText (window + 4, littleEndianWords);
            manufacturer = codeText (window + 8, littleEndianWords);
            return true;
        }
    }

    return false;
}

bool findPropertyList (const std::uint8_t* data, size_t size, juce::MemoryBlock& processorState)
{
    processorState.reset();

    if (data == nullptr || size < 8)
        return false;

    // The scan takes, at the first offset that works, the shortest binary list there; since an
    // end fixes its start, one pass over the ends finds that list in linear time.
    std::optional<std::pair<size_t, size_t>> binary; // start, end

    for (size_t end = 40; end <= size; ++end)
    {
        const auto start = bplistStartEndingAt (data, end);

        if (!start || !startsWith (data, size, *start, "bplist00"))
            continue;

        if (!binary || *start < binary->first)
            binary = std::make_pair (*start, end);
    }

    for (size_t i = 0; size - i >= 8; ++i)
    {
        if (binary && binary->first == i)
        {
            processorState.replaceAll (data + i, binary->second - i);
            return true;
        }

        if (startsWith (data, size, i, "<?xml") || startsWith (data, size, i, "<plist"))
        {
            static const char closing[] = "</plist>";
            const auto* found = std::search (data + i, data + size, closing, closing + 8);

            if (found == data + size)
                return false;

            processorState.replaceAll (data + i, (size_t)(found + 8 - (data + i)));
            return true;
        }
    }

    return false;
}

} // namespace quorlin::tolven

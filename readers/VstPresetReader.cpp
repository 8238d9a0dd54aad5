/*
 * Takes a .vstpreset apart: a fixed header with the class id, then a chunk list found through an
 * offset in that header. walkVstPresetChunks does the bounds checks and hands the chunks to a
 * callback as views into the caller's bytes, without copying. readVstPreset checks the class text,
 * runs that walk to note or copy the two states, and turns the walk's outcome into an error text.
 */
#include "readers/VstPresetReader.h"
#include "app/base/Utf8Text.h"

#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // The header holds the class text in bytes 8 to 39 and the list's offset in bytes 40 to 47. A
    // list entry is a 4-byte id, an 8-byte offset and an 8-byte length, 20 in all.
    constexpr size_t headerBytes = 48;
    constexpr size_t entryBytes = 20;

    // Builds the number from the highest byte down, so neither alignment nor the machine's byte
    // order matters: 34 12 gives 0x1234. A 4-byte read is not sign-extended; the caller casts for
    // that.
    std::uint64_t littleEndian (const std::uint8_t* p, int bytes) noexcept
    {
        std::uint64_t value = 0;
        for (int i = bytes; --i >= 0;)
            value = (value << 8) | p[i];
        return value;
    }

    bool isHexDigit (std::uint8_t c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool isPresetHeader (const std::uint8_t* bytes, size_t size) noexcept
    {
        return bytes != nullptr && size >= headerBytes && std::memcmp (bytes, "VST3", 4) == 0;
    }
} // namespace

VstPresetWalk walkVstPresetChunks (const void* data, size_t size, const VstPresetChunkRules& rules,
                                   const std::function<void (std::string_view, const void*, size_t)>& visit)
{
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (!isPresetHeader (bytes, size))
        return VstPresetWalk::notPreset;

    // Offsets and sizes are signed 64-bit numbers in the file: each is checked for a sign first
    // and then compared without adding to it, so no value near the limits wraps past a check.
    const auto total = (std::uint64_t)size;
    const auto listOffset = (juce::int64)littleEndian (bytes + 40, 8);

    // The header check guarantees at least 48 bytes, so total - 8 can't wrap. Those 8 bytes are
    // the "List" tag and the count, which must both fit.
    if (listOffset < (juce::int64)headerBytes || (std::uint64_t)listOffset > total - 8 ||
        std::memcmp (bytes + listOffset, "List", 4) != 0)
        return VstPresetWalk::noChunkList;

    // Narrowed to 32 bits first to bring the sign back: FF FF FF FF becomes -1 and is refused
    // below.
    const auto count = (juce::int64) (std::int32_t)littleEndian (bytes + listOffset + 4, 4);
    // The number of whole entries that fit: with 108 bytes and the list at 48, 52 bytes remain,
    // room for 2. A count of 3 is then refused before any entry is read.
    const auto room = (total - (std::uint64_t)listOffset - 8) / entryBytes;

    if (count < 0 || (std::uint64_t)count > room || (rules.maxEntries >= 0 && count > rules.maxEntries))
        return VstPresetWalk::listCutOff;

    for (juce::int64 i = 0; i < count; ++i)
    {
        const auto* entry = bytes + listOffset + 8 + i * (juce::int64)entryBytes;
        const std::string_view id ((const char*)entry, 4);

        if (!rules.checkEveryChunk && id != "Comp" && id != "Cont")
            continue;

        const auto offset = (juce::int64)littleEndian (entry + 4, 8);
        const auto length = (juce::int64)littleEndian (entry + 12, 8);

        // The length is held against what is left after the offset: offset 90 and length 20 in 100
        // bytes fail, since 20 is more than 10. An empty chunk at the very end passes.
        if (offset < 0 || length < 0 || (std::uint64_t)offset > total ||
            (std::uint64_t)length > total - (std::uint64_t)offset)
            return VstPresetWalk::chunkOutside;

        // Chunks ahead of a bad one have already been visited when the walk fails, so what the
        // callback gathered counts only if the result is read.
        if (visit)
            visit (id, bytes + offset, (size_t)length);
    }

    return VstPresetWalk::read;
}

bool readVstPreset (const void* data, size_t size, VstPresetData& preset, juce::String& error, bool takeChunks)
{
    preset = {};
    error.clear();
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (!isPresetHeader (bytes, size))
    {
        error = "not a .vstpreset";
        return false;
    }

    // The header check has made sure that these 32 bytes exist.
    for (size_t i = 8; i < 40; ++i)
    {
        if (!isHexDigit (bytes[i]))
        {
            error = "the .vstpreset names no class";
            return false;
        }
    }

    preset.classIdText = textOfUtf8Bytes (bytes + 8, 32).toUpperCase();

    // Text that gives no class id is no error: classIdValid stays unset and the chunks are still
    // read.
    if (const auto id = classIdFromHex (preset.classIdText))
    {
        preset.classId = *id;
        preset.classIdValid = true;
    }

    const auto walk = walkVstPresetChunks (
        data, size, {},
        [&] (std::string_view id, const void* chunk, size_t length)
        {
            // A chunk of length 0 counts as no state, and a later chunk of the same id replaces an
            // earlier one.
            const auto isComponent = id == "Comp";
            (isComponent ? preset.hasComponentState : preset.hasControllerState) = length > 0;

            if (takeChunks)
                (isComponent ? preset.componentState : preset.controllerState).replaceAll (chunk, length);
        });

    switch (walk)
    {
    case VstPresetWalk::read:
        return true;
    case VstPresetWalk::notPreset:
        error = "not a .vstpreset";
        break;
    case VstPresetWalk::noChunkList:
        error = "the .vstpreset has no chunk list";
        break;
    case VstPresetWalk::listCutOff:
        error = "the .vstpreset's chunk list is cut off";
        break;
    case VstPresetWalk::chunkOutside:
        error = "a chunk of the .vstpreset lies outside the file";
        break;
    }

    return false;
}

} // namespace quorlin::tolven

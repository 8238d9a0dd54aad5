#include "readers/ReaperPluginStates.h"
#include "app/base/Utf8Text.h"

#include "app/base/XmlParser.h"
#include "model/records/StateBase64.h"

#include <cstring>
#include <string_view>

namespace quorlin::tolven
{
namespace
{
    std::uint32_t littleEndian32 (const std::uint8_t* p) noexcept
    {
        return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) |
               ((std::uint32_t)p[3] << 24);
    }

    // Where the text first occurs at or after `from`, or -1.
    juce::int64 find (const std::uint8_t* data, size_t size, const char* text, size_t from = 0)
    {
        const std::string_view haystack ((const char*)data, size);
        const auto at = haystack.find (text, from);
        return at == std::string_view::npos ? -1 : (juce::int64)at;
    }
} // namespace

bool reaperChunkOf (const void* data, size_t size, juce::MemoryBlock& chunk)
{
    chunk.reset();
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr || size < 12)
        return false;

    const auto magic = littleEndian32 (bytes + 4);

    if (magic != 0xFEED5EEEu && magic != 0xFEED5EEFu)
        return false;

    // All in 64 bits: counts are at most 4096, so no sum below can wrap.
    const auto total = (std::uint64_t)size;
    const std::uint64_t inputs = littleEndian32 (bytes + 8);

    if (inputs > 4096 || 16 + 8 * inputs > total)
        return false;

    const std::uint64_t outputs = littleEndian32 (bytes + 12 + 8 * inputs);
    const auto sizeAt = 16 + 8 * (inputs + outputs);

    if (outputs > 4096 || sizeAt + 4 > total)
        return false;

    const std::uint64_t chunkSize = littleEndian32 (bytes + sizeAt);
    const auto chunkAt = sizeAt + 12;

    if (chunkAt > total || chunkSize > total - chunkAt)
        return false;

    chunk.replaceAll (bytes + chunkAt, (size_t)chunkSize);
    return true;
}

juce::String stateOfReaperChunkLines (const juce::String& lines)
{
    // Each line is Base64 of its own, as the project file keeps them: decoded whole, the padding
    // inside the text would spoil it.
    juce::MemoryBlock bytes;

    for (const auto& line : juce::StringArray::fromLines (lines))
    {
        const auto text = line.trim();

        if (text.isEmpty())
            continue;

        const auto part = stateFromBase64 (text);

        if (part.isEmpty())
            return lines;

        bytes.append (part.getData(), part.getSize());
    }

    juce::MemoryBlock state;
    return reaperChunkOf (bytes.getData(), bytes.getSize(), state) ? stateToBase64 (state) : lines;
}

bool splitVst3StateBlob (const juce::MemoryBlock& blob, juce::MemoryBlock& component, juce::MemoryBlock& controller)
{
    component.reset();
    controller.reset();

    const auto* bytes = static_cast<const std::uint8_t*> (blob.getData());
    const auto total = (std::uint64_t)blob.getSize();

    // gap: the unread bytes after each size (4 in the framed layout, 0 in the plain one).
    const auto trySplit = [&] (std::uint64_t gap)
    {
        if (total < 8 + 2 * gap)
            return false;

        const std::uint64_t c = littleEndian32 (bytes);
        const auto secondAt = 4 + gap + c;

        if (secondAt + 4 > total)
            return false;

        const std::uint64_t k = littleEndian32 (bytes + secondAt);

        if (c + k + 8 + 2 * gap != total)
            return false;

        component.replaceAll (bytes + 4 + gap, (size_t)c);
        controller.replaceAll (bytes + secondAt + 4 + gap, (size_t)k);
        return true;
    };

    if ((total >= 16 && trySplit (4)) || (total >= 8 && trySplit (0)))
        return true;

    component = blob;
    return false;
}

bool reaperAuPropertyList (const void* data, size_t size, juce::MemoryBlock& list)
{
    list.reset();
    const auto* bytes = static_cast<const std::uint8_t*> (data);

    if (bytes == nullptr)
        return false;

    if (size >= 8)
    {
        const auto at = find (bytes, size, "bplist00");

        if (at >= 0)
        {
            const auto left = (std::uint64_t)size - (std::uint64_t)at;
            std::uint64_t length = left;

            if (at > 3)
            {
                const std::uint64_t told = littleEndian32 (bytes + at - 4);

                if (told > 8 && told <= left)
                    length = told;
            }

            list.replaceAll (bytes + at, (size_t)length);
            return true;
        }
    }

    auto start = find (bytes, size, "<?xml");

    if (start < 0)
        start = find (bytes, size, "<plist");

    if (start < 0)
        return false;

    const auto end = find (bytes, size, "</plist>", (size_t)start);

    if (end < 0)
        return false;

    list.replaceAll (bytes + start, (size_t)(end + 8 - start));
    return true;
}

juce::String fourCharacterCode (juce::uint32 code)
{
    juce::String text;

    for (int shift = 24; shift >= 0; shift -= 8)
        text += juce::String::charToString ((juce::juce_wchar) ((code >> shift) & 0xFF));

    return text;
}

bool auCodesOfPropertyList (const juce::MemoryBlock& list, juce::String& type, juce::String& subtype,
                            juce::String& manufacturer)
{
    const auto root = parseXml (textOfUtf8Bytes (list));

    if (root == nullptr || !hasExactTag (*root, "plist"))
        return false;

    const auto* dictionary = firstChildWithTag (*root, "dict");

    if (dictionary == nullptr)
        return false;

    int met = 0;

    for (const auto* key = dictionary->getFirstChildElement(); key != nullptr; key = key->getNextElement())
    {
        const auto* value = key->getNextElement();

        if (!hasExactTag (*key, "key") || value == nullptr || !hasExactTag (*value, "integer"))
            continue;

        const auto name = key->getAllSubText();
        const auto code = fourCharacterCode ((juce::uint32)value->getAllSubText().trim().getLargeIntValue());

        if (name == "type")
            type = code, ++met;
        else if (name == "subtype")
            subtype = code, ++met;
        else if (name == "manufacturer")
            manufacturer = code, ++met;
    }

    return met == 3;
}

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

namespace quorlin::tolven
{

/** A VST3 class id as four 32-bit words. The one place where the program turns class ids
    into text and back, and into the 16 bytes that VST3 modules use in either byte order.
    Plain values; any thread. */
struct Vst3ClassId
{
    std::array<std::uint32_t, 4> words{};

    bool operator== (const Vst3ClassId&) const = default;
    auto operator<=> (const Vst3ClassId&) const = default;
};

/** 32 lower-case hexadecimal digits, word by word, most significant digit first. */
juce::String classIdToHex (const Vst3ClassId& id);

/** The id written as 32 hexadecimal digits (either case, blanks around them allowed);
    empty for any other text. */
std::optional<Vst3ClassId> classIdFromHex (const juce::String& text);

/** The id of a module's 16 class-id bytes. In COM order the first three parts are laid out
    as a Windows GUID (little-endian 32-bit word, two little-endian 16-bit halves); in plain
    order all four words are big-endian. */
Vst3ClassId classIdFromBytes (const std::uint8_t (&bytes)[16], bool comOrder);

/** The 16 bytes of the id in the given order; the inverse of classIdFromBytes. */
std::array<std::uint8_t, 16> classIdToBytes (const Vst3ClassId& id, bool comOrder);

/** The byte order in which this platform's VST3 modules give class ids: COM order on
    Windows, plain order on Linux and macOS. */
bool classIdsInComOrder();

} // namespace quorlin::tolven

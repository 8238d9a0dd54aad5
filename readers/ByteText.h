#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorlin::tolven
{

/** Text out of bytes that come from outside. Every decode stays inside the given bytes (JUCE's
    own UTF-8 decoding may read past a sequence cut off at the end). No state; any thread. */

/** The bytes as UTF-8 text when they are valid UTF-8 (no overlong forms, no surrogates, nothing
    above U+10FFFF), else none. A zero byte ends the text. */
std::optional<juce::String> utf8Text (const std::uint8_t* bytes, size_t size);

/** The same bytes as text in any case: each malformed sequence becomes U+FFFD. JUCE's strings
    walk UTF-8 without checking it, so a string built from a file's bytes as they are could lead
    them past its end. */
juce::String textOfUtf8Bytes (const void* data, size_t size);

/** Big-endian UTF-16 units as text: surrogate pairs are joined, a lone half becomes U+FFFD and a
    zero unit ends the text. */
juce::String utf16BigEndianText (const std::uint8_t* bytes, size_t units);

/** The same for little-endian units. */
juce::String utf16LittleEndianText (const std::uint8_t* bytes, size_t units);

/** One character per byte, with the byte's value as its code point; a zero byte ends the text. */
juce::String latin1Text (const std::uint8_t* bytes, size_t size);

} // namespace quorlin::tolven

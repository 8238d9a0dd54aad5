#pragma once

#include "app/base/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorlin::tolven
{

/** Text out of bytes that come from outside, in the encodings the project files use besides
    UTF-8 (whose checked decode, textOfUtf8Bytes, is app/base's). Every decode stays inside the
    given bytes. No state; any thread. */

/** Big-endian UTF-16 units as text: surrogate pairs are joined, a lone half becomes U+FFFD and a
    zero unit ends the text. */
juce::String utf16BigEndianText (const std::uint8_t* bytes, size_t units);

/** The same for little-endian units. */
juce::String utf16LittleEndianText (const std::uint8_t* bytes, size_t units);

/** One character per byte, with the byte's value as its code point; a zero byte ends the text. */
juce::String latin1Text (const std::uint8_t* bytes, size_t size);

} // namespace quorlin::tolven

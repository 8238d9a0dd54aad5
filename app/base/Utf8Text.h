#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::tolven
{

/** The one way bytes from outside (files, sockets, pipes, shared blocks) become text. JUCE's
    strings walk UTF-8 without checking it, so a string built from such bytes as they are could
    be read past its end by trim, toLowerCase and the like; every decode here stays inside the
    given bytes. No state; any thread. */

/** The bytes as UTF-8 text when they are valid UTF-8 (no overlong forms, no surrogates, nothing
    above U+10FFFF), else none. A zero byte ends the text. */
std::optional<juce::String> utf8Text (const std::uint8_t* bytes, size_t size);

/** The same bytes as text in any case: each malformed sequence becomes U+FFFD. A zero byte ends
    the text. */
juce::String textOfUtf8Bytes (const void* data, size_t size);

inline juce::String textOfUtf8Bytes (const std::string& bytes)
{
    return textOfUtf8Bytes (bytes.data(), bytes.size());
}

inline juce::String textOfUtf8Bytes (const juce::MemoryBlock& bytes)
{
    return textOfUtf8Bytes (bytes.getData(), bytes.getSize());
}

/** A zero-terminated string from outside (a C library's answer, a command line). */
inline juce::String textOfUtf8Bytes (const char* text)
{
    return text != nullptr ? textOfUtf8Bytes (text, std::strlen (text)) : juce::String();
}

/** Decoded code points as text; the vector gets a terminating zero. */
juce::String textOfCodePoints (std::vector<juce::juce_wchar>& codePoints);

/** The code points as one String, made at once: a String grown a character at a time copies
    itself at every character. */
juce::String textOfCodePoints (std::u32string_view points);

/** A text file from outside, read as textOfUtf8Bytes reads bytes, a UTF-8 byte-order mark left
    out; empty when the file can't be read. In place of juce::File::loadFileAsString, whose
    decode is unchecked. */
juce::String textOfUtf8File (const juce::File& file);

/** The file's text only when every byte of it is UTF-8 (a byte-order mark left out) and none is
    zero; none when it can't be read or holds anything else. For our own files, which we write
    as UTF-8: text that isn't is damage, and a decode that papers over it would be saved back. */
std::optional<juce::String> wholeUtf8TextOfFile (const juce::File& file);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace quorlin::tolven
{

/** SipHash-2-4 of size bytes under the 128-bit key (k0, k1), the key's first eight bytes read as
    k0, little-endian, as the algorithm's authors define it. */
std::uint64_t sipHash24 (std::uint64_t k0, std::uint64_t k1, const void* bytes, std::size_t size) noexcept;

/** The one hash of every hashed container keyed by text. JUCE's String::hash (101·h + c) is easy
    to steer: the blocks "aß" and "bz" hash alike, so a file of names built from them puts every
    name in one bucket and each look-up walks them all. This is SipHash of the text's UTF-8 bytes
    under a key drawn at random once per process, which no file can aim at. The same text hashes
    alike as a juce::String, a std::string or a std::string_view; transparent, so a map keyed by
    std::string with std::equal_to<> may be searched with a view. Any thread. */
struct TextHash
{
    using is_transparent = void;

    std::size_t operator() (const juce::String& text) const noexcept;
    std::size_t operator() (std::string_view text) const noexcept;
    std::size_t operator() (const std::string& text) const noexcept { return (*this) (std::string_view (text)); }
    std::size_t operator() (std::u32string_view text) const noexcept;
    std::size_t operator() (const std::u32string& text) const noexcept { return (*this) (std::u32string_view (text)); }
};

/** The containers keyed by text, with TextHash: the only way the program hashes a juce::String
    (tests/cmake's text-hash check refuses any other). */
template <typename Value>
using TextMap = std::unordered_map<juce::String, Value, TextHash>;
using TextSet = std::unordered_set<juce::String, TextHash>;

} // namespace quorlin::tolven

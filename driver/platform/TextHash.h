#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quorlin::tolven
{

/** SipHash-2-4 of size bytes under the 128-bit key (k0, k1), the key's first eight bytes read as
    k0, little-endian, as the algorithm's authors define it. */
std::uint64_t sipHash24 (std::uint64_t k0, std::uint64_t k1, const void* bytes, std::size_t size) noexcept;

/** SipHash of the bytes under a key drawn at random once per process. */
std::size_t keyedTextHash (const void* bytes, std::size_t size) noexcept;

/** The one hash of every hashed container keyed by text. JUCE's String::hash (101·h + c) is easy
    to steer: the blocks "aß" and "bz" hash alike, so a file of names built from them puts every
    name in one bucket and each look-up walks them all; libstdc++'s std::hash of a std::string has
    a fixed seed, so names that share it can be made once for every copy of the program. This is
    SipHash of the text's UTF-8 bytes under a key drawn at random once per process, which no file
    can aim at. The same text hashes alike as a juce::String, a std::string or a
    std::string_view; transparent, so a map keyed by std::string with std::equal_to<> may be
    searched with a view. Needs no JUCE (the registry stand-in shares it): a juce::String is
    hashed through its UTF-8 bytes. Any thread. */
struct TextHash
{
    using is_transparent = void;

    std::size_t operator() (std::string_view text) const noexcept { return keyedTextHash (text.data(), text.size()); }
    std::size_t operator() (const std::string& text) const noexcept { return (*this) (std::string_view (text)); }
    std::size_t operator() (std::u32string_view text) const noexcept
    {
        return keyedTextHash (text.data(), text.size() * sizeof (char32_t));
    }
    std::size_t operator() (const std::u32string& text) const noexcept { return (*this) (std::u32string_view (text)); }

    /** A juce::String: it holds UTF-8, hashed where it lies. */
    template <typename Text, typename = decltype (std::declval<const Text&>().toRawUTF8())>
    std::size_t operator() (const Text& text) const noexcept
    {
        const char* bytes = text.toRawUTF8();
        return keyedTextHash (bytes, std::strlen (bytes));
    }
};

} // namespace quorlin::tolven

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorlin::tolven::h2
{

/** The Huffman code of HTTP/2 header compression: 256 byte symbols and the end-of-string
    symbol 256, with codes of 5 to 30 bits. The lookup from code to symbol is built once, at
    first use, and shared by every thread. */
struct HuffmanCode
{
    uint32_t bits = 0; // right-aligned
    int length = 0;
};

constexpr int huffmanEndOfString = 256;

/** The code of a symbol, 0 to 256. */
HuffmanCode huffmanCode (int symbol);

/** The bytes of a Huffman-coded string, or nothing when the string is not valid: it holds the
    end-of-string symbol, a code longer than 30 bits, or padding that is longer than 7 bits or
    not all ones. */
std::optional<std::string> huffmanDecode (std::string_view bytes);

} // namespace quorlin::tolven::h2

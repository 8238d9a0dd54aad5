#pragma once

#include "links/protools/HeaderField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tolven::h2
{

/** The pieces of HTTP/2 header compression that keep no state: the static table, integers
    and strings, and the client's encoder, which writes only static indexes and plain literals
    that are never indexed, so the peer's copy of our dynamic table stays empty. Any thread. */

constexpr uint32_t staticTableSize = 61;

/** The static table's entry 1 to 61; false for any other index. */
bool lookupIndex (uint64_t index, HeaderField& field);

/** Appends the value with an N-bit prefix; the flag bits share the first byte. */
void encodeInteger (uint64_t value, int prefixBits, uint8_t firstByteFlags, std::vector<uint8_t>& out);

/** Reads an integer with an N-bit prefix and moves the cursor past it. False when the input
    ends, more than five continuation bytes follow, or the value is above 4294967295. */
bool readInteger (const uint8_t*& cursor, const uint8_t* end, int prefixBits, uint64_t& value);

/** Appends the bytes as a plain string literal (no Huffman coding). */
void encodeString (const std::string& text, std::vector<uint8_t>& out);

/** Reads a string literal, plain or Huffman-coded, and moves the cursor past it. False when
    its length runs past the end or its Huffman code is not valid. */
bool readString (const uint8_t*& cursor, const uint8_t* end, std::string& text);

/** Appends the block for the fields: a full static match as an index, everything else as a
    literal never indexed, with the static name index when one matches. */
void encodeHeaderBlock (const std::vector<HeaderField>& fields, std::vector<uint8_t>& out);

} // namespace quorlin::tolven::h2

/*
 * Encodes and decodes the building blocks of HPACK: prefixed integers, strings and static table
 * entries. The readers move a shared cursor forward and report bad or truncated input by returning
 * false, after which the cursor may stand midway and decoding can't resume. The encoder appends to
 * its output and refers to the static table only, so its blocks depend on no earlier block.
 */
#include "links/protools/HpackCoding.h"

#include "links/protools/HpackHuffman.h"

#include <array>

namespace quorlin::tolven::h2
{
namespace
{
    struct StaticEntry
    {
        const char* name;
        const char* value;
    };

    // The order is part of the protocol: an entry's index on the wire is its position here plus
    // one. Moving an entry would make both directions disagree with the peer.
    constexpr std::array<StaticEntry, staticTableSize> staticTable{{
        {":authority", ""},
        {":method", "GET"},
        {":method", "POST"},
        {":path", "/"},
        {":path", "/index.html"},
        {":scheme", "http"},
        {":scheme", "https"},
        {":status", "200"},
        {":status", "204"},
        {":status", "206"},
        {":status", "304"},
        {":status", "400"},
        {":status", "404"},
        {":status", "500"},
        {"accept-charset", ""},
        {"accept-encoding", "gzip, deflate"},
        {"accept-language", ""},
        {"accept-ranges", ""},
        {"accept", ""},
        {"access-control-allow-origin", ""},
        {"age", ""},
        {"allow", ""},
        {"authorization", ""},
        {"cache-control", ""},
        {"content-disposition", ""},
        {"content-encoding", ""},
        {"content-language", ""},
        {"content-length", ""},
        {"content-location", ""},
        {"content-range", ""},
        {"content-type", ""},
        {"cookie", ""},
        {"date", ""},
        {"etag", ""},
        {"expect", ""},
        {"expires", ""},
        {"from", ""},
        {"host", ""},
        {"if-match", ""},
        {"if-modified-since", ""},
        {"if-none-match", ""},
        {"if-range", ""},
        {"if-unmodified-since", ""},
        {"last-modified", ""},
        {"link", ""},
        {"location", ""},
        {"max-forwards", ""},
        {"proxy-authenticate", ""},
        {"proxy-authorization", ""},
        {"range", ""},
        {"referer", ""},
        {"refresh", ""},
        {"retry-after", ""},
        {"server", ""},
        {"set-cookie", ""},
        {"strict-transport-security", ""},
        {"transfer-encoding", ""},
        {"user-agent", ""},
        {"vary", ""},
        {"via", ""},
        {"www-authenticate", ""},
    }};

    // Five continuation bytes carry 35 bits, more than any value we accept needs.
    constexpr int maximumContinuationBytes = 5;
    constexpr uint64_t largestInteger = 4294967295u;
} // namespace

// Index 0 names no entry, and indexes above the static table are refused too; field is untouched
// in both cases.
bool lookupIndex (uint64_t index, HeaderField& field)
{
    if (index < 1 || index > staticTableSize)
        return false;

    const auto& entry = staticTable[(size_t)(index - 1)];
    field.name = entry.name;
    field.value = entry.value;
    return true;
}

// The flags must lie above the prefix bits, as they are merged by OR. With a 7-bit prefix, 300
// fills the prefix with 127 and leaves 173, sent low bits first: 0xff 0xad 0x01.
void encodeInteger (uint64_t value, int prefixBits, uint8_t firstByteFlags, std::vector<uint8_t>& out)
{
    const uint64_t prefixMaximum = (uint64_t (1) << prefixBits) - 1;

    // A value equal to the maximum doesn't fit the prefix, because a full prefix announces more
    // bytes: 127 becomes 0xff 0x00.
    if (value < prefixMaximum)
    {
        out.push_back ((uint8_t)(firstByteFlags | value));
        return;
    }

    out.push_back ((uint8_t)(firstByteFlags | prefixMaximum));
    value -= prefixMaximum;

    while (value >= 128)
    {
        out.push_back ((uint8_t)(0x80 | (value & 0x7f)));
        value >>= 7;
    }

    out.push_back ((uint8_t)value);
}

bool readInteger (const uint8_t*& cursor, const uint8_t* end, int prefixBits, uint64_t& value)
{
    if (cursor >= end)
        return false;

    const uint64_t prefixMaximum = (uint64_t (1) << prefixBits) - 1;
    // The mask drops the flag bits that share the first byte, so a caller that needs them must
    // look before calling.
    value = *cursor++ & prefixMaximum;

    if (value < prefixMaximum)
        return true;

    // The last shift is 28, so the sum can't overflow 64 bits before the limit is tested. A fifth
    // byte that still has its top bit set fails, even if the value so far is small.
    for (int count = 0; count < maximumContinuationBytes; ++count)
    {
        if (cursor >= end)
            return false;

        const uint8_t byte = *cursor++;
        value += uint64_t (byte & 0x7f) << (7 * count);

        if (value > largestInteger)
            return false;

        if ((byte & 0x80) == 0)
            return true;
    }

    return false;
}

void encodeString (const std::string& text, std::vector<uint8_t>& out)
{
    // The clear top bit marks the bytes as raw; this encoder doesn't use Huffman coding.
    encodeInteger (text.size(), 7, 0x00, out);
    out.insert (out.end(), text.begin(), text.end());
}

bool readString (const uint8_t*& cursor, const uint8_t* end, std::string& text)
{
    if (cursor >= end)
        return false;

    // Read before readInteger, which masks this bit off and moves the cursor.
    const bool huffman = (*cursor & 0x80) != 0;
    uint64_t length = 0;

    if (!readInteger (cursor, end, 7, length))
        return false;

    // The length comes from the peer, so it is held against the bytes left before a view is made
    // or the cursor moves.
    if (length > uint64_t (end - cursor))
        return false;

    const std::string_view bytes (reinterpret_cast<const char*> (cursor), (size_t)length);
    cursor += length;

    if (!huffman)
    {
        text.assign (bytes.begin(), bytes.end());
        return true;
    }

    auto decoded = huffmanDecode (bytes);

    if (!decoded)
        return false;

    text = std::move (*decoded);
    return true;
}

void encodeHeaderBlock (const std::vector<HeaderField>& fields, std::vector<uint8_t>& out)
{
    for (const auto& field : fields)
    {
        uint64_t fullMatch = 0;
        uint64_t nameMatch = 0;

        // Stops at the first full match, while nameMatch keeps the first entry with the same name.
        // The comparison is case-sensitive, so names need to be in lower case to match.
        for (uint64_t index = 1; index <= staticTableSize && fullMatch == 0; ++index)
        {
            const auto& entry = staticTable[(size_t)(index - 1)];

            if (field.name != entry.name)
                continue;

            if (nameMatch == 0)
                nameMatch = index;

            if (field.value == entry.value)
                fullMatch = index;
        }

        if (fullMatch != 0)
        {
            // Name and value in one index: ":method" with "POST" is entry 3 and becomes the single
            // byte 0x83.
            encodeInteger (fullMatch, 7, 0x80, out);
            continue;
        }

        // 0x10 marks a literal that is never indexed, so the peer adds nothing to its dynamic
        // table. ":path" with "/x" has name index 4 and gives 0x14, then 0x02 and the two
        // characters. Index 0 says that the name follows as a string.
        encodeInteger (nameMatch, 4, 0x10, out);

        if (nameMatch == 0)
            encodeString (field.name, out);

        encodeString (field.value, out);
    }
}

} // namespace quorlin::tolven::h2

/*
 * Checks the stateless half of HPACK: prefixed integers, length-led strings, static table lookups,
 * header blocks as the encoder writes them, and Huffman codes. Expected bytes are given as hex and
 * go through hexBytes. The readers take a cursor and an end pointer, and their result says whether
 * the input was accepted. Integers and strings also go through encoder and reader in turn; fixed
 * bytes stand beside that because a mistake shared by both sides would still round trip.
 */
#include "links/protools/HpackCoding.h"
#include "links/protools/HpackHuffman.h"
#include "tests/links/protools/HpackTestBytes.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::h2
{
namespace
{
    using test::hexBytes;

    std::string asString (const std::vector<uint8_t>& bytes)
    {
        return {bytes.begin(), bytes.end()};
    }

    TEST (HpackCoding, encodesTheRequestFieldsAsTheServerExpects)
    {
        struct Case
        {
            HeaderField field;
            std::string hex;
        };

        // The first byte picks the form. 83 is 80 plus static index 3, name and value together. 10
        // is a literal that is never indexed, with its name spelled out: length 2, "te", length 8,
        // "trailers". For content-type, index 31 overflows the 4-bit prefix, so 1f carries 15 and
        // the next byte the remaining 16; the second 10 is the value's length.
        const Case cases[] = {
            {{":method", "POST"}, "83"},
            {{":scheme", "http"}, "86"},
            {{"te", "trailers"}, "10 02 7465 08 7472 6169 6c65 7273"},
            {{"content-type", "application/grpc"}, "1f 10 10 6170 706c 6963 6174 696f 6e2f 6772 7063"},
            // A static name with another value keeps the name's first index.
            {{":path", "/ptsl.PTSL/SendGrpcRequest"},
             "14 1a" + std::string ("2f70 7473 6c2e 5054 534c 2f53 656e 6447 7270 6352 6571 7565 7374")},
        };

        for (const auto& c : cases)
        {
            std::vector<uint8_t> out;
            encodeHeaderBlock ({c.field}, out);
            EXPECT_EQ (out, hexBytes (c.hex)) << c.field.name;
        }
    }

    TEST (HpackCoding, integersRoundTripAtEveryPrefixAndBoundary)
    {
        for (int prefix = 4; prefix <= 7; ++prefix)
        {
            // The edge is the prefix with all its bits set, 15 for four bits. 14 fits in the
            // prefix alone, while 15 already needs a continuation byte of zero, so an off-by-one
            // shows up around it.
            const uint64_t edge = (uint64_t (1) << prefix) - 1;

            for (uint64_t value : {uint64_t (0), edge - 1, edge, edge + 1, uint64_t (127), uint64_t (128),
                                   uint64_t (1337), uint64_t (16384), uint64_t (4294967295u)})
            {
                std::vector<uint8_t> out;
                encodeInteger (value, prefix, 0, out);
                const uint8_t* cursor = out.data();
                uint64_t read = 0;
                ASSERT_TRUE (readInteger (cursor, out.data() + out.size(), prefix, read)) << value;
                EXPECT_EQ (read, value);
                EXPECT_EQ (cursor, out.data() + out.size());
            }
        }

        // The worked example: 1337 with a 5-bit prefix.
        std::vector<uint8_t> out;
        // 31 fills the prefix and leaves 1306. Its low seven bits are 26, sent as 9a with the
        // continuation bit set; 1306 / 128 = 10 follows as 0a.
        encodeInteger (1337, 5, 0, out);
        EXPECT_EQ (out, hexBytes ("1f 9a 0a"));
    }

    TEST (HpackCoding, refusesHostileIntegers)
    {
        const char* cases[] = {
            "1f",                   // continuation promised, input ends
            "1f 80 80",             // runs out in the middle
            "1f 80 80 80 80 80 00", // six continuation bytes, although the value is small
            "1f e1 ff ff ff 0f",    // 31 + 4294967265 + ...: above 4294967295
            "1f ff ff ff ff 7f",    // far above
        };

        for (const char* hex : cases)
        {
            const auto bytes = hexBytes (hex);
            const uint8_t* cursor = bytes.data();
            uint64_t value = 0;
            EXPECT_FALSE (readInteger (cursor, bytes.data() + bytes.size(), 5, value)) << hex;
        }

        // The largest value there is still reads.
        std::vector<uint8_t> largest;
        // This is 1f e0 ff ff ff 0f: five continuation bytes after the prefix, and one less in
        // value than the refused 1f e1 ff ff ff 0f.
        encodeInteger (4294967295u, 5, 0, largest);
        const uint8_t* cursor = largest.data();
        uint64_t value = 0;
        EXPECT_TRUE (readInteger (cursor, largest.data() + largest.size(), 5, value));
        EXPECT_EQ (largest.size(), 6u);
    }

    TEST (HpackCoding, stringsRoundTripAndRefuseLengthsPastTheEnd)
    {
        std::vector<uint8_t> out;
        const std::string text (300, 'x');
        encodeString (text, out);
        const uint8_t* cursor = out.data();
        std::string read;
        ASSERT_TRUE (readString (cursor, out.data() + out.size(), read));
        EXPECT_EQ (read, text);

        // Five bytes promised and two present, first raw and then with the Huffman bit 80 set; the
        // last input lacks even the length byte.
        for (const char* hex : {"05 6162", "85 f1e3", ""})
        {
            const auto bytes = hexBytes (hex);
            const uint8_t* start = bytes.data();
            EXPECT_FALSE (readString (start, bytes.data() + bytes.size(), read)) << hex;
        }
    }

    TEST (HpackCoding, staticTableHasItsSixtyOneEntries)
    {
        HeaderField field;
        // Indexes count from 1, and 62 is the first that belongs to a decoder's dynamic table. An
        // entry left out or doubled would shift those after it, which the checks at 16, 31 and 61
        // notice.
        EXPECT_FALSE (lookupIndex (0, field));
        EXPECT_FALSE (lookupIndex (62, field));
        ASSERT_TRUE (lookupIndex (1, field));
        EXPECT_EQ (field, (HeaderField{":authority", ""}));
        ASSERT_TRUE (lookupIndex (16, field));
        EXPECT_EQ (field, (HeaderField{"accept-encoding", "gzip, deflate"}));
        ASSERT_TRUE (lookupIndex (31, field));
        EXPECT_EQ (field.name, "content-type");
        ASSERT_TRUE (lookupIndex (61, field));
        EXPECT_EQ (field.name, "www-authenticate");
    }

    TEST (HpackHuffman, codesAreTheOnesOnTheWire)
    {
        struct Case
        {
            int symbol;
            uint32_t bits;
            int length;
        };

        // Bits are right-aligned, so the length has to supply the leading zeros: 97 is 00011, and
        // 48 is five zeros. Symbol 256 is the end of string, thirty ones.
        const Case cases[] = {
            {0, 0x1ff8, 13},    {10, 0x3ffffffc, 30}, {32, 0x14, 6},         {48, 0x0, 5},
            {92, 0x7fff0, 19},  {97, 0x3, 5},         {127, 0xffffffc, 28},  {128, 0xfffe6, 20},
            {208, 0x7fff2, 19}, {255, 0x3ffffee, 26}, {256, 0x3fffffff, 30},
        };

        for (const auto& c : cases)
        {
            const auto code = huffmanCode (c.symbol);
            EXPECT_EQ (code.bits, c.bits) << c.symbol;
            EXPECT_EQ (code.length, c.length) << c.symbol;
        }
    }

    TEST (HpackHuffman, decodesTheExampleStrings)
    {
        struct Case
        {
            const char* hex;
            const char* text;
        };

        const Case cases[] = {
            {"f1e3 c2e5 f23a 6ba0 ab90 f4ff", "www.example.com"},
            {"a8eb 1064 9cbf", "no-cache"},
            {"25a8 49e9 5ba9 7d7f", "custom-key"},
            {"25a8 49e9 5bb8 e8b4 bf", "custom-value"},
            {"6402", "302"},
            {"aec3 771a 4b", "private"},
            {"d07a be94 1054 d444 a820 0595 040b 8166 e082 a62d 1bff", "Mon, 21 Oct 2013 20:13:21 GMT"},
            {"9d29 ad17 1863 c78f 0b97 c8e9 ae82 ae43 d3", "https://www.example.com"},
            {"1f", "a"},
            {"", ""},
        };

        for (const auto& c : cases)
        {
            const auto decoded = huffmanDecode (asString (hexBytes (c.hex)));
            ASSERT_TRUE (decoded.has_value()) << c.text;
            EXPECT_EQ (*decoded, c.text);
        }
    }

    TEST (HpackHuffman, everyByteDecodesFromItsCode)
    {
        // Pack all 256 codes one after another, pad with ones, and read them back.
        std::vector<uint8_t> packed;
        // Bits already written stay above the live ones and are cut off by the cast to uint8_t. At
        // most 7 waiting bits and a 30-bit code are live, well within 64.
        uint64_t pending = 0;
        int pendingBits = 0;

        for (int symbol = 0; symbol < 256; ++symbol)
        {
            const auto code = huffmanCode (symbol);
            pending = (pending << code.length) | code.bits;
            pendingBits += code.length;

            while (pendingBits >= 8)
            {
                packed.push_back ((uint8_t)(pending >> (pendingBits - 8)));
                pendingBits -= 8;
            }
        }

        // With 3 bits left, they move up by 5 and 31 fills the rest. Padding must be ones and
        // shorter than a byte, or the decoder refuses it.
        if (pendingBits > 0)
            packed.push_back ((uint8_t)((pending << (8 - pendingBits)) | ((1u << (8 - pendingBits)) - 1)));

        const auto decoded = huffmanDecode (asString (packed));
        ASSERT_TRUE (decoded.has_value());
        ASSERT_EQ (decoded->size(), 256u);

        // Without the cast, bytes from 128 up would compare as negative where char is signed.
        for (int symbol = 0; symbol < 256; ++symbol)
            EXPECT_EQ ((unsigned char)(*decoded)[(size_t)symbol], symbol);
    }

    TEST (HpackHuffman, refusesBadPaddingAndEndOfString)
    {
        const char* cases[] = {
            "1f ff",       // "a", then eight bits of padding
            "1e",          // "a", then padding 110 with a zero bit
            "ff ff ff fc", // end of string spelled out
            "ff ff ff ff", // end of string, then more ones
            "fe",          // seven bits that are not all ones of a code
        };

        // A refusal is an empty optional, which keeps it apart from the empty string that empty
        // input decodes to.
        for (const char* hex : cases)
            EXPECT_FALSE (huffmanDecode (asString (hexBytes (hex))).has_value()) << hex;
    }
} // namespace
} // namespace quorlin::tolven::h2

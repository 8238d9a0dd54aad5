/*
 * Feeds whole header blocks to HpackDecoder and checks both the fields it yields and the dynamic
 * table it keeps from one block to the next. That table is the state the tests turn on: an indexed
 * field in a later block has a meaning only through what earlier blocks added or evicted, so the
 * order of decode calls matters and a test that needs an empty table makes its own decoder. Blocks
 * are mostly hex, read through decodeHex; the long ones are built with the encoder.
 */
#include "links/protools/HpackDecoder.h"
#include "links/protools/HpackCoding.h"
#include "tests/links/protools/HpackTestBytes.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::h2
{
namespace
{
    using test::hexBytes;
    using Fields = std::vector<HeaderField>;

    // The decoder belongs to the caller and keeps its table between calls. The fields are cleared
    // first, so a comparison afterwards sees this block's fields alone.
    bool decodeHex (HpackDecoder& decoder, const std::string& hex, Fields& fields)
    {
        const auto bytes = hexBytes (hex);
        fields.clear();
        return decoder.decode (bytes.data(), bytes.size(), fields);
    }

    // One header block of a worked example sequence, with what it yields and the table after it.
    struct ExampleBlock
    {
        std::string hex;
        Fields fields;
        uint64_t tableSize;
        size_t entryCount;
    };

    // The blocks go through one decoder and only make sense in this order, since later ones refer
    // to entries that earlier ones added.
    struct ExampleSequence
    {
        const char* name;
        std::vector<ExampleBlock> blocks;
    };

    // exampleSequences copies these lists while the file's statics are set up, in order of
    // definition, so they have to stay above it.
    const Fields request1{{":method", "GET"}, {":scheme", "http"}, {":path", "/"}, {":authority", "www.example.com"}};
    const Fields request2{{":method", "GET"},
                          {":scheme", "http"},
                          {":path", "/"},
                          {":authority", "www.example.com"},
                          {"cache-control", "no-cache"}};
    const Fields request3{{":method", "GET"},
                          {":scheme", "https"},
                          {":path", "/index.html"},
                          {":authority", "www.example.com"},
                          {"custom-key", "custom-value"}};

    const Fields response1{{":status", "302"},
                           {"cache-control", "private"},
                           {"date", "Mon, 21 Oct 2013 20:13:21 GMT"},
                           {"location", "https://www.example.com"}};
    const Fields response2{{":status", "307"},
                           {"cache-control", "private"},
                           {"date", "Mon, 21 Oct 2013 20:13:21 GMT"},
                           {"location", "https://www.example.com"}};
    const Fields response3{{":status", "200"},
                           {"cache-control", "private"},
                           {"date", "Mon, 21 Oct 2013 20:13:22 GMT"},
                           {"location", "https://www.example.com"},
                           {"content-encoding", "gzip"},
                           {"set-cookie", "foo=ASDJKHQKBZXOQWEOPIUAXQWEOIU; max-age=3600; version=1"}};

    // The responses are coded for a 256-byte table; the first block sets it so.
    const std::string to256 = "3fe101 ";

    // The responses show eviction at 256 bytes. The first block leaves 42 + 52 + 65 + 63 = 222.
    // The new :status 307 would make 264, so the oldest entry, :status 302, goes and 222 remain.
    // In the third block the new date pushes out cache-control, content-encoding pushes out the
    // old date, and the 98-byte set-cookie pushes out both location and :status 307, which leaves
    // 65 + 52 + 98 = 215.
    const ExampleSequence exampleSequences[] = {
        {"requests",
         {{"8286 8441 0f77 7777 2e65 7861 6d70 6c65 2e63 6f6d", request1, 57, 1},
          {"8286 84be 5808 6e6f 2d63 6163 6865", request2, 110, 2},
          {"8287 85bf 400a 6375 7374 6f6d 2d6b 6579 0c63 7573 746f 6d2d 7661 6c75 65", request3, 164, 3}}},
        {"requests with Huffman",
         {{"8286 8441 8cf1 e3c2 e5f2 3a6b a0ab 90f4 ff", request1, 57, 1},
          {"8286 84be 5886 a8eb 1064 9cbf", request2, 110, 2},
          {"8287 85bf 4088 25a8 49e9 5ba9 7d7f 8925 a849 e95b b8e8 b4bf", request3, 164, 3}}},
        {"responses",
         {{to256 + "4803 3330 3258 0770 7269 7661 7465 611d 4d6f 6e2c 2032 3120 4f63 7420 3230 3133 2032 303a "
                   "3133 3a32 3120 474d 546e 1768 7474 7073 3a2f 2f77 7777 2e65 7861 6d70 6c65 2e63 6f6d",
           response1, 222, 4},
          {"4803 3330 37c1 c0bf", response2, 222, 4},
          {"88c1 611d 4d6f 6e2c 2032 3120 4f63 7420 3230 3133 2032 303a 3133 3a32 3220 474d 54c0 5a04 "
           "677a 6970 7738 666f 6f3d 4153 444a 4b48 514b 425a 584f 5157 454f 5049 5541 5851 5745 4f49 "
           "553b 206d 6178 2d61 6765 3d33 3630 303b 2076 6572 7369 6f6e 3d31",
           response3, 215, 3}}},
        {"responses with Huffman",
         {{to256 + "4882 6402 5885 aec3 771a 4b61 96d0 7abe 9410 54d4 44a8 2005 9504 0b81 66e0 82a6 2d1b ff6e "
                   "919d 29ad 1718 63c7 8f0b 97c8 e9ae 82ae 43d3",
           response1, 222, 4},
          {"4883 640e ffc1 c0bf", response2, 222, 4},
          {"88c1 6196 d07a be94 1054 d444 a820 0595 040b 8166 e084 a62d 1bff c05a 839b d9ab 77ad 94e7 "
           "821d d7f2 e6c7 b335 dfdf cd5b 3960 d5af 2708 7f36 72c1 ab27 0fb5 291f 9587 3160 65c0 03ed "
           "4ee5 b106 3d50 07",
           response3, 215, 3}}},
    };

    TEST (HpackDecoder, decodesTheWorkedExampleSequences)
    {
        for (const auto& sequence : exampleSequences)
        {
            // Shared by the sequence's blocks but not between sequences: a leftover entry would
            // change the sizes and what index 62 means.
            HpackDecoder decoder;

            for (size_t i = 0; i < sequence.blocks.size(); ++i)
            {
                const auto& block = sequence.blocks[i];
                Fields fields;
                ASSERT_TRUE (decodeHex (decoder, block.hex, fields)) << sequence.name << " " << i;
                EXPECT_EQ (fields, block.fields) << sequence.name << " " << i;
                EXPECT_EQ (decoder.tableSize(), block.tableSize) << sequence.name << " " << i;
                EXPECT_EQ (decoder.entryCount(), block.entryCount) << sequence.name << " " << i;
            }
        }
    }

    TEST (HpackDecoder, readsWhatTheEncoderWrites)
    {
        const Fields request{{":method", "POST"},
                             {":scheme", "http"},
                             {":path", "/ptsl.PTSL/SendGrpcRequest"},
                             {":authority", "127.0.0.1:31416"},
                             {"content-type", "application/grpc"},
                             {"te", "trailers"},
                             {"grpc-timeout", "5000m"}};
        std::vector<uint8_t> block;
        encodeHeaderBlock (request, block);

        HpackDecoder decoder;
        Fields fields;
        ASSERT_TRUE (decoder.decode (block.data(), block.size(), fields));
        EXPECT_EQ (fields, request);
        // The encoder uses static indexes and literals that are never indexed, so a block of its
        // own adds nothing to the peer's table.
        EXPECT_EQ (decoder.entryCount(), 0u);
    }

    TEST (HpackDecoder, sizeUpdatesOnlyAtTheStartAndWithinTheLimit)
    {
        HpackDecoder decoder;
        Fields fields;
        ASSERT_TRUE (decodeHex (decoder, "4003 6162 6303 7879 7a", fields)); // abc: xyz, indexed
        EXPECT_EQ (decoder.entryCount(), 1u);

        // 4096 then 0: both at the start, and the second one empties the table.
        EXPECT_TRUE (decodeHex (decoder, "3fe11f 20", fields));
        EXPECT_EQ (decoder.entryCount(), 0u);
        EXPECT_EQ (decoder.tableMaximum(), 0u);

        // The maximum is 0 by now, so an update to 0 is fine by its value; it is the field 82
        // before it that makes the block wrong.
        EXPECT_FALSE (decodeHex (decoder, "82 20", fields)) << "an update after a field";

        // The limit is 4096: 3f e2 1f is 31 + 98 + 31 * 128 = 4097, and e1 makes it one less. The
        // same decoder goes on after the refusal, so a refused update must not spoil it for the
        // next block. An empty block is valid and yields nothing.
        HpackDecoder fresh;
        EXPECT_FALSE (decodeHex (fresh, "3fe21f", fields)) << "4097";
        EXPECT_TRUE (decodeHex (fresh, "3fe11f", fields)) << "4096";
        EXPECT_TRUE (decodeHex (fresh, "", fields));
        EXPECT_TRUE (fields.empty());
    }

    TEST (HpackDecoder, anEntryLargerThanTheTableEmptiesItAndIsStillAField)
    {
        HpackDecoder decoder;
        Fields fields;
        // Puts a small entry in the table first, so that the count of 0 further down proves an
        // emptying and not just a table never filled.
        ASSERT_TRUE (decodeHex (decoder, "4003 6162 6303 7879 7a", fields));
        ASSERT_EQ (decoder.entryCount(), 1u);

        // Name "big" and a 4062-byte value: 3 + 4062 + 32 = 4097 bytes, one more than the table.
        std::vector<uint8_t> block{0x40};
        encodeString ("big", block);
        encodeString (std::string (4062, 'v'), block);
        fields.clear();
        ASSERT_TRUE (decoder.decode (block.data(), block.size(), fields));
        // Too large for the table isn't an error: the field is still handed over, while the table
        // gives up its old entry and doesn't take the new one.
        ASSERT_EQ (fields.size(), 1u);
        EXPECT_EQ (fields[0].value.size(), 4062u);
        EXPECT_EQ (decoder.entryCount(), 0u);
        EXPECT_EQ (decoder.tableSize(), 0u);

        // One byte less fits exactly, and pushes nothing else out since the table is empty.
        block = {0x40};
        encodeString ("big", block);
        encodeString (std::string (4061, 'v'), block);
        ASSERT_TRUE (decoder.decode (block.data(), block.size(), fields));
        EXPECT_EQ (decoder.entryCount(), 1u);
        EXPECT_EQ (decoder.tableSize(), 4096u);
    }

    TEST (HpackDecoder, evictsTheOldestEntriesFirst)
    {
        HpackDecoder decoder;
        Fields fields;
        // An entry here is 1 + 1 + 32 = 34 bytes. Four make 136 and fit in 160; a fifth would make
        // 170, so exactly one has to go.
        ASSERT_TRUE (decodeHex (decoder, "3f 81 01", fields));                  // maximum 31 + 129 = 160
        ASSERT_TRUE (decodeHex (decoder, "4001 6101 31 4001 6201 32", fields)); // a:1, b:2, 34 bytes each
        ASSERT_TRUE (decodeHex (decoder, "4001 6301 33 4001 6401 34", fields)); // c:3, d:4
        EXPECT_EQ (decoder.entryCount(), 4u);
        ASSERT_TRUE (decodeHex (decoder, "4001 6501 35", fields)); // e:5 pushes out a:1
        EXPECT_EQ (decoder.entryCount(), 4u);
        EXPECT_EQ (decoder.tableSize(), 136u);

        // Indexes run from the newest entry: e is 62, d 63, c 64 and b 65. Each insertion moves
        // the older ones up by one.
        ASSERT_TRUE (decodeHex (decoder, "be c1", fields)); // 62 newest, 65 oldest
        EXPECT_EQ (fields, (Fields{{"e", "5"}, {"b", "2"}}));
        EXPECT_FALSE (decodeHex (decoder, "c2", fields)) << "index 66 is gone";

        // Shrinking the table evicts down to the new size.
        ASSERT_TRUE (decodeHex (decoder, "3f 2a", fields)); // 31 + 42 = 73
        // Two entries are 68 bytes and fit in 73, while three would be 102. The two newest
        // survive, as the next block shows.
        EXPECT_EQ (decoder.entryCount(), 2u);
        ASSERT_TRUE (decodeHex (decoder, "be bf", fields));
        EXPECT_EQ (fields, (Fields{{"e", "5"}, {"d", "4"}}));
    }

    TEST (HpackDecoder, refusesHostileBlocks)
    {
        struct Case
        {
            const char* hex;
            const char* what;
        };

        // Some of these differ from valid input by one detail. In 7f 00 the 6-bit prefix gives 63
        // and the continuation adds 0, so the name index is 63, which needs a second dynamic
        // entry. In 81 1e the length byte has the Huffman bit and one byte to read: 1e is "a" and
        // then 110, where only ones may follow. 44 names :path by index 4 and then ends.
        const Case cases[] = {
            {"80", "index 0"},
            {"be", "index 62 with an empty dynamic table"},
            {"ff 80 80 80 80 80 01", "an index with six continuation bytes"},
            {"ff ff ff ff ff 7f", "an index above 4294967295"},
            {"7f 00 01 61", "a name index beyond both tables"},
            {"00 05 6162", "a name longer than the block"},
            {"01 05 61", "a value longer than the block"},
            {"00 81 1e 01 61", "a Huffman name with a zero in its padding"},
            {"10 01 61 82 1fff", "a Huffman value with a whole byte of padding"},
            {"00 01 61 84 ffff fffc", "a Huffman value holding the end of string"},
            {"44", "a literal whose value is missing"},
            {"3fe21f", "a size update to 4097"},
            {"82 3fe11f", "a size update after a field"},
            {"40", "a literal name that is missing"},
        };

        for (const auto& c : cases)
        {
            // A new decoder for each case keeps the dynamic table empty, which the cases with
            // indexes 62 and 63 depend on.
            HpackDecoder decoder;
            Fields fields;
            EXPECT_FALSE (decodeHex (decoder, c.hex, fields)) << c.what;
        }
    }
} // namespace
} // namespace quorlin::tolven::h2

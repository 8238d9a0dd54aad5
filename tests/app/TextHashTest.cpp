/*
 * Checks sipHash24 against fixed vectors and checks TextHash for spread over buckets, for equal
 * results across string types and for a key that differs from two known ones. The spread test
 * first makes names whose JUCE hashes coincide, then puts them in a TextSet and measures its
 * fullest bucket.
 */
#include "app/base/TextHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace quorlin::tolven;

namespace
{
// Names of k two-character blocks, each "aß" or "bz": JUCE's hash gives all 2^k of them one value.
std::vector<juce::String> collidingNames (int blocks)
{
    std::vector<juce::String> names;
    // Bit b of bits picks block b, so 12 blocks give 4096 distinct names. With a 64-bit size_t,
    // JUCE multiplies by 101 per character, and both blocks add the same: 97 * 101 + 223 = 98 *
    // 101 + 122 = 10020.
    for (int bits = 0; bits < (1 << blocks); ++bits)
    {
        juce::String name;
        for (int b = 0; b < blocks; ++b)
            name << ((bits >> b & 1) != 0 ? juce::String ("bz") : juce::String::fromUTF8 ("a\xc3\x9f"));
        names.push_back (name);
    }
    return names;
}
} // namespace

// The reference vectors: key 00..0f, message 00..n-1.
TEST (TextHashTest, SipHashGivesTheReferenceVectors)
{
    // SipHash reads eight bytes at a time: these sizes cover no bytes, a partial word, one full
    // word, and a word with seven bytes left over.
    const struct
    {
        size_t size;
        std::uint64_t hash;
    } cases[] = {{0, 0x726fdb47dd0e0e31ULL},
                 {1, 0x74f839c593dc67fdULL},
                 {8, 0x93f5f5799a932462ULL},
                 {15, 0xa129ca6149be45e5ULL}};
    unsigned char message[64];
    for (int i = 0; i < 64; ++i)
        message[i] = (unsigned char)i;

    // The key words are the bytes 00..0f read in little-endian order.
    for (const auto& c : cases)
        EXPECT_EQ (sipHash24 (0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message, c.size), c.hash) << c.size;
}

TEST (TextHashTest, NamesThatShareJucesHashSpreadOverTheBuckets)
{
    const auto names = collidingNames (12);
    // Without this shared hash the bucket check below would prove nothing.
    ASSERT_EQ (names.front().hash(), names.back().hash());

    TextSet set (names.begin(), names.end());
    ASSERT_EQ (set.size(), names.size());
    size_t fullest = 0;
    for (size_t b = 0; b < set.bucket_count(); ++b)
        fullest = std::max (fullest, set.bucket_size (b));
    // A hash that gave the names one value would put all 4096 in a single bucket.
    EXPECT_LE (fullest, 12u);
}

TEST (TextHashTest, TheSameTextHashesAlikeInEachForm)
{
    const TextHash hash;
    // The literal is split because a hex escape takes every hex digit that follows: "\x9fe" would
    // be read as one escape.
    const auto text = juce::String::fromUTF8 ("Gr\xc3\xbc\xc3\x9f"
                                              "e");
    EXPECT_EQ (hash (text), hash (std::string_view (text.toRawUTF8())));
    EXPECT_EQ (hash (text), hash (std::string (text.toRawUTF8())));
    EXPECT_EQ (hash (std::u32string (U"ab")), hash (std::u32string (U"ab")));
    EXPECT_NE (hash (juce::String ("ab")), hash (juce::String ("ba")));
}

// The key is drawn for the process: the hash is neither unkeyed nor under a key anyone could know.
TEST (TextHashTest, TheHashIsKeyedForTheProcess)
{
    const TextHash hash;
    for (const char* text : {"", "Drums", "plugin-states/0"})
    {
        const auto size = std::strlen (text);
        EXPECT_NE (hash (juce::String (text)), (size_t)sipHash24 (0, 0, text, size)) << text;
        EXPECT_NE (hash (juce::String (text)),
                   (size_t)sipHash24 (0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, text, size))
            << text;
    }
}

/*
 * Checks the conversions of a class id, held as four 32-bit words, to and from its 32-digit hex
 * text and its 16 bytes in two orders. Fixed cases pin down the text that is accepted and the
 * layout of the bytes, since a round trip alone would not notice an error made alike in both
 * directions. A loop over random ids then sends each one out and back through every form.
 */
#include "model/records/ClassIdConversion.h"

#include <gtest/gtest.h>

#include <random>

using namespace quorlin::tolven;

namespace
{
Vst3ClassId idOf (std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return Vst3ClassId{{a, b, c, d}};
}
} // namespace

TEST (ClassIdConversion, HexTextIsReadOnlyWhenItIsExactly32HexDigits)
{
    struct Case
    {
        const char* text;
        std::optional<Vst3ClassId> id;
    };

    // Blanks around the text are trimmed and both letter cases are read, but nothing may stand
    // between the digits. The text with a blank in the middle is 32 characters long with only 31
    // digits, so counting characters would not be enough.
    const Case cases[] = {
        {"  0123456789ABCDEFabcdef0123456789\t", idOf (0x01234567, 0x89abcdef, 0xabcdef01, 0x23456789)},
        {"00000000000000000000000000000000", idOf (0, 0, 0, 0)},
        {"ffffffffFFFFFFFFffffffffFFFFFFFF", idOf (0xffffffff, 0xffffffff, 0xffffffff, 0xffffffff)},
        {"0123456789abcdef0123456789abcde", std::nullopt},   // 31 digits
        {"0123456789abcdef0123456789abcdef0", std::nullopt}, // 33 digits
        {"01234567-89ab-cdef-0123-456789abcdef", std::nullopt},
        {"0123456789abcdef0123456789abcdeg", std::nullopt},
        {"0123456789abcdef 0123456789abcde", std::nullopt},
        {"", std::nullopt},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (classIdFromHex (c.text), c.id);
    }
}

TEST (ClassIdConversion, HexTextIsWrittenInLowerCaseAndReadsBack)
{
    const auto id = classIdFromHex ("  ABCDEF0123456789abcdef0123456789 ");
    ASSERT_TRUE (id.has_value());
    EXPECT_EQ (classIdToHex (*id), "abcdef0123456789abcdef0123456789");
    // Each word is padded to eight digits, so 0x20 becomes 00000020 and the text keeps its length
    // of 32.
    EXPECT_EQ (classIdToHex (idOf (1, 0x20, 0x300, 0x4000)), "00000001000000200000030000004000");
}

TEST (ClassIdConversion, BytesAreReadInComAndInPlainOrder)
{
    const std::uint8_t bytes[16] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                    0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};

    // COM order turns round the first four bytes as one number and the next four as two 16-bit
    // halves: 05 06 07 08 gives 0x0605 and 0x0807. The last eight bytes are read as they stand.
    EXPECT_EQ (classIdFromBytes (bytes, true), idOf (0x04030201, 0x06050807, 0x090a0b0c, 0x0d0e0f10));
    EXPECT_EQ (classIdFromBytes (bytes, false), idOf (0x01020304, 0x05060708, 0x090a0b0c, 0x0d0e0f10));
}

TEST (ClassIdConversion, IdsRoundTripThroughHexAndBothByteOrders)
{
    // The fixed seed gives the same numbers in each run, so a failing id comes up again.
    std::mt19937 random (20240611);

    for (int n = 0; n < 200; ++n)
    {
        const auto id = idOf (random(), random(), random(), random());
        SCOPED_TRACE (classIdToHex (id));

        EXPECT_EQ (classIdFromHex (classIdToHex (id)), id);

        for (const bool comOrder : {true, false})
        {
            const auto bytes = classIdToBytes (id, comOrder);
            std::uint8_t raw[16];
            std::copy (bytes.begin(), bytes.end(), raw);
            EXPECT_EQ (classIdFromBytes (raw, comOrder), id);
        }

        // Only the first two words differ between the orders.
        const auto com = classIdToBytes (id, true);
        const auto plain = classIdToBytes (id, false);
        EXPECT_TRUE (std::equal (com.begin() + 8, com.end(), plain.begin() + 8));
    }
}

TEST (ClassIdConversion, LinuxModulesGivePlainOrder)
{
    EXPECT_FALSE (classIdsInComOrder());
}

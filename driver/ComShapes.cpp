/*
 * Compares GUIDs, converts them to text and back, and writes result codes as text. Writer and
 * reader share one 38-character layout, so a GUID survives the round trip.
 */
#include "driver/ComShapes.h"
#include "driver/platform/HexDigit.h"

#include <cstdio>
#include <cstring>

namespace quorlin::tolven::com
{

bool GUID::operator== (const GUID& other) const noexcept
{
    return data1 == other.data1 && data2 == other.data2 && data3 == other.data3 &&
           std::memcmp (data4, other.data4, sizeof (data4)) == 0;
}

std::string guidText (const GUID& guid)
{
    // Holds the 38 characters and the terminator.
    char text[40];
    std::snprintf (text, sizeof (text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                   static_cast<unsigned> (guid.data1), guid.data2, guid.data3, guid.data4[0], guid.data4[1],
                   guid.data4[2], guid.data4[3], guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    return text;
}

namespace
{

    // Reads `digits` hexadecimal digits at text[at]; false when any is not one.
    bool readHex (const std::string& text, size_t at, int digits, uint32_t& value) noexcept
    {
        value = 0;
        for (int i = 0; i < digits; ++i)
        {
            // There is no bounds check here; the caller must have checked the length first.
            const int digit = quorlin::platform::hexDigitValue (text[at + static_cast<size_t> (i)]);
            if (digit < 0)
                return false;
            // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31.
            // Eight digits just fill the value.
            value = value << 4 | static_cast<uint32_t> (digit);
        }
        return true;
    }
} // namespace

bool guidFromText (const std::string& text, GUID& guid)
{
    // The exact length makes every fixed position used below valid.
    if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-')
        return false;

    // Parsed into a local, so guid stays unchanged when a later digit is bad.
    GUID parsed{};
    uint32_t value = 0;
    if (!readHex (text, 1, 8, value))
        return false;
    parsed.data1 = value;
    if (!readHex (text, 10, 4, value))
        return false;
    parsed.data2 = static_cast<uint16_t> (value);
    if (!readHex (text, 15, 4, value))
        return false;
    parsed.data3 = static_cast<uint16_t> (value);

    // Text positions of the eight byte pairs; the step from 22 to 25 skips the dash at 24.
    static constexpr size_t byteAt[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
    {
        if (!readHex (text, byteAt[i], 2, value))
            return false;
        parsed.data4[i] = static_cast<uint8_t> (value);
    }

    guid = parsed;
    return true;
}

std::string resultText (HRESULT result)
{
    char text[16];
    // Going through uint32_t first stops a negative code from being sign-extended where unsigned
    // long has 64 bits: E_FAIL prints as 0x80004005.
    std::snprintf (text, sizeof (text), "0x%08lx", static_cast<unsigned long> (static_cast<uint32_t> (result)));
    return text;
}

} // namespace quorlin::tolven::com

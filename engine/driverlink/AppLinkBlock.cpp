/*
 * Moves text into and out of the block's fixed-size char fields, bounded by the sizes the caller
 * passes.
 */
#include "engine/driverlink/AppLinkBlock.h"

#include <cstring>

namespace quorlin::tolven
{

void appLink::copyText (const char* field, size_t fieldSize, char* out, size_t outSize) noexcept
{
    if (outSize == 0)
        return;
    size_t length = 0;
    while (length < fieldSize && length + 1 < outSize && field[length] != 0)
        ++length;
    std::memcpy (out, field, length);
    out[length] = 0;
}

void appLink::writeText (char* field, size_t fieldSize, const char* text) noexcept
{
    if (fieldSize == 0)
        return;
    const size_t length = text == nullptr ? 0 : strnlen (text, fieldSize - 1);
    std::memcpy (field, text, length);
    // Clears the whole tail, so a shorter text leaves no bytes of a longer earlier one behind it.
    std::memset (field + length, 0, fieldSize - length);
}

} // namespace quorlin::tolven

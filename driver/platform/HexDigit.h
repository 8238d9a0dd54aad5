#pragma once

namespace quorlin::platform
{

/** The value of one hexadecimal digit of either case, or -1 for any other character. Plain and
    signal-safe, so the driver, the crash handler and the readers can share it. */
constexpr int hexDigitValue (int c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace quorlin::platform

/*
 * Computes SipHash-2-4 and offers it under a key drawn once per process. keyedTextHash gets that
 * key from processKey and hands the bytes to sipHash24, which feeds them to a SipState eight at a
 * time. The results differ from one run to the next, so they must not be stored or sent elsewhere.
 */
#include "driver/platform/TextHash.h"

#include <array>
#include <cstring>
#include <random>

namespace quorlin::tolven
{
namespace
{
    // bits must lie between 1 and 63: a shift by 64 is undefined.
    constexpr std::uint64_t rotate (std::uint64_t x, int bits) noexcept
    {
        return (x << bits) | (x >> (64 - bits));
    }

    struct SipState
    {
        std::uint64_t v0, v1, v2, v3;

        void round() noexcept
        {
            v0 += v1;
            v1 = rotate (v1, 13);
            v1 ^= v0;
            v0 = rotate (v0, 32);
            v2 += v3;
            v3 = rotate (v3, 16);
            v3 ^= v2;
            v0 += v3;
            v3 = rotate (v3, 21);
            v3 ^= v0;
            v2 += v1;
            v1 = rotate (v1, 17);
            v1 ^= v2;
            v2 = rotate (v2, 32);
        }

        // The word goes into v3 before the two rounds and into v0 after them; the order is part of
        // the algorithm.
        void take (std::uint64_t word) noexcept
        {
            v3 ^= word;
            round();
            round();
            v0 ^= word;
        }
    };

    // Takes at most 8 bytes and reads them singly, so neither alignment nor the machine's byte
    // order matters: the bytes 01 02 give 0x0201. A count of 0 reads nothing and gives 0.
    std::uint64_t littleEndianWord (const unsigned char* bytes, std::size_t count) noexcept
    {
        std::uint64_t word = 0;
        for (std::size_t i = 0; i < count; ++i)
            word |= (std::uint64_t)bytes[i] << (8 * i);
        return word;
    }

    // Drawn once, at the first hash: std::random_device reads the system's entropy source.
    const std::array<std::uint64_t, 2>& processKey() noexcept
    {
        // The language runs this initialiser once, even if several threads hash for the first time
        // together.
        static const std::array<std::uint64_t, 2> key = []
        {
            std::random_device device;
            std::array<std::uint64_t, 2> drawn{};
            // The device gives 32 bits a draw, so each word takes two.
            for (auto& word : drawn)
                word = ((std::uint64_t)device() << 32) ^ (std::uint64_t)device();
            return drawn;
        }();
        return key;
    }

} // namespace

std::uint64_t sipHash24 (std::uint64_t k0, std::uint64_t k1, const void* bytes, std::size_t size) noexcept
{
    SipState state{k0 ^ 0x736f6d6570736575ULL, k1 ^ 0x646f72616e646f6dULL, k0 ^ 0x6c7967656e657261ULL,
                   k1 ^ 0x7465646279746573ULL};
    const auto* in = static_cast<const unsigned char*> (bytes);
    const auto whole = size - size % 8;

    for (std::size_t at = 0; at < whole; at += 8)
        state.take (littleEndianWord (in + at, 8));

    // The last word has the size's low byte on top and the 0 to 7 left-over bytes below, so they
    // can't overlap. For 11 bytes, whole is 8 and the word holds 11 above bytes 8 to 10. It is
    // taken even when nothing is left over.
    state.take (((std::uint64_t) (size & 0xff) << 56) | littleEndianWord (in + whole, size - whole));

    state.v2 ^= 0xff;
    for (int i = 0; i < 4; ++i)
        state.round();

    return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

std::size_t keyedTextHash (const void* bytes, std::size_t size) noexcept
{
    const auto& key = processKey();
    return (std::size_t)sipHash24 (key[0], key[1], bytes, size);
}

} // namespace quorlin::tolven

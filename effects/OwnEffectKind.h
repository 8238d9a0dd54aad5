#pragma once

#include <cstdint>

namespace quorlin::tolven
{

/** The numbered kinds of the own effects. The numbers are stored in settings and chain rows,
    so they never change; 1 forwards to the settings' `forwardedKind`. */
enum class OwnEffectKind : std::int32_t
{
    none = 0,
    forwarding = 1,
    reverb = 2,
    delay = 3,
    compressor = 4,
    eq = 5,
    saturator = 6,
    modulation = 7,
    utility = 8,
    limiter = 9,
    gate = 10,
    filter = 11,
    deEsser = 12,
    tremolo = 13,
    bitcrusher = 14,
    transient = 15,
    multiband = 16,
};

constexpr int firstOwnEffectKind = 2;
constexpr int lastOwnEffectKind = 16;

constexpr OwnEffectKind ownEffectKindOf (int number)
{
    return static_cast<OwnEffectKind> (number);
}
constexpr int numberOf (OwnEffectKind kind)
{
    return static_cast<int> (kind);
}

} // namespace quorlin::tolven

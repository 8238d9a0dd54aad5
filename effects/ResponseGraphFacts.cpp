#include "effects/ResponseGraphFacts.h"

#include "effects/DspBasics.h"
#include "effects/OwnFilter.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
bool graphKindOf (const LiveDeviceStandIn& settings)
{
    const int kind = numberOf (effectiveKind (settings));
    return kind >= 2 && kind <= 16 && kind != numberOf (OwnEffectKind::eq);
}

int extraGraphHeight (const LiveDeviceStandIn& settings)
{
    switch (effectiveKind (settings))
    {
    case OwnEffectKind::saturator:
    case OwnEffectKind::multiband:
        return 102;
    case OwnEffectKind::modulation:
        // The mode as the effect plays it: a word below 0 is the chorus, which has no second plot.
        return std::clamp (int (settings.modulation.mode), 0, 2) != 0 ? 102 : 0;
    default:
        return 0;
    }
}

std::pair<double, double> filterSweepRange (const FilterBlock& filter, double sampleRate)
{
    // An infinite rate would leave the top open; the graphs never play above 768 kHz.
    const double rate = std::isfinite (sampleRate) ? std::min (effectRate (sampleRate), 768000.0) : 48000.0;
    const double top = std::log2 (0.45 * rate / 20.0);
    const double c = std::log2 (limitOr (double (filter.hz), 20.0, 20000.0, 1000.0) / 20.0);
    const double o = filterLfoOctaves (filter) * limitOr (double (filter.lfo), 0.0, 1.0, 0.0);
    const double e = 3.0 * limitOr (double (filter.env), -1.0, 1.0, 0.0);
    return {20.0 * std::exp2 (std::clamp (c - o + std::min (e, 0.0), 0.0, top)),
            20.0 * std::exp2 (std::clamp (c + o + std::max (e, 0.0), 0.0, top))};
}
} // namespace quorlin::tolven

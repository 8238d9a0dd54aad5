/*
 * Fills the first two or four sections with designs that differ only in Q; sections from count on
 * keep their old coefficients and states, and process skips them until a steep design returns.
 */
#include "effects/CrossoverFilter.h"

#include "effects/OwnEffectBlocks.h"
#include "effects/SectionDesign.h"

namespace quorlin::tolven
{
void CrossoverFilter::design (bool steep, int type, float hz, double sampleRate) noexcept
{
    static constexpr double steepQ[] = {0.5411961, 1.306563, 0.5411961, 1.306563};
    static constexpr double plainQ[] = {0.7071068, 0.7071068};
    const EqBand plain;

    count = steep ? 4 : 2;
    for (int i = 0; i < count; ++i)
        sections[i].setCoefficients (
            designSection (type, double (hz), 0.0, steep ? steepQ[i] : plainQ[i], sampleRate, plain));
}
} // namespace quorlin::tolven

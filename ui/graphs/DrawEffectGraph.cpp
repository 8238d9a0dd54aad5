/*
 * Picks the graph builder for an effect by its effective kind and returns what it builds. The
 * bounds and `layoutOnly` go to every builder, the sample rate only to those that take one, and
 * the kept time length only to reverb, delay, tremolo and bitcrusher.
 */
#include "ui/graphs/ResponseGraphs.h"

namespace quorlin::tolven
{
ui::EffectGraph drawEffectGraph (const LiveDeviceStandIn& settings, double sampleRate, juce::Rectangle<float> bounds,
                                 const double* keptTimeLength, bool layoutOnly)
{
    using Kind = OwnEffectKind;
    switch (effectiveKind (settings))
    {
    case Kind::reverb:
        return ui::reverbGraph (settings, sampleRate, bounds, keptTimeLength, layoutOnly);
    case Kind::delay:
        return ui::delayGraph (settings, sampleRate, bounds, keptTimeLength, layoutOnly);
    case Kind::compressor:
        return ui::compressorGraph (settings, bounds, layoutOnly);
    case Kind::saturator:
        return ui::saturatorGraph (settings, sampleRate, bounds, layoutOnly);
    case Kind::modulation:
        return ui::modulationGraph (settings, sampleRate, bounds, layoutOnly);
    case Kind::utility:
        return ui::utilityGraph (settings, bounds, layoutOnly);
    case Kind::limiter:
        return ui::limiterGraph (settings, bounds, layoutOnly);
    case Kind::gate:
        return ui::gateGraph (settings, bounds, layoutOnly);
    case Kind::filter:
        return ui::filterGraph (settings, sampleRate, bounds, layoutOnly);
    case Kind::deEsser:
        return ui::deEsserGraph (settings, sampleRate, bounds, layoutOnly);
    case Kind::tremolo:
        return ui::tremoloGraph (settings, bounds, keptTimeLength, layoutOnly);
    case Kind::bitcrusher:
        return ui::bitcrusherGraph (settings, sampleRate, bounds, keptTimeLength, layoutOnly);
    case Kind::transient:
        return ui::transientGraph (settings, sampleRate, bounds, layoutOnly);
    case Kind::multiband:
        return ui::multibandGraph (settings, sampleRate, bounds, layoutOnly);
    default:
        // A kind without a case gets no plots and no handles, so callers must check before reading
        // the first plot. A new kind needs its own case above, or it ends here with the empty
        // graph.
        return {};
    }
}
} // namespace quorlin::tolven

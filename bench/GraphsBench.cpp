// The response graphs' builds on the message thread, as shares of one 60 Hz frame: each kind's
// full build (after a change) and layout-only build (many per drag event) at 48 and 192 kHz, beside
// the 54 layout-only transient builds that one handle-drag event can ask for at 192 kHz.

#include "bench/FrameShare.h"
#include "ui/graphs/ResponseGraphs.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
const juce::Rectangle<float> graphBounds{0.0f, 0.0f, 408.0f, 176.0f};

void drawEffectGraphOfKind (benchmark::State& state)
{
    LiveDeviceStandIn settings;
    settings.kind = ownEffectKindOf (int (state.range (0)));
    const double rate = double (state.range (1));
    const bool layoutOnly = state.range (2) != 0;
    bench::measureFrameShare (state,
                              [&]
                              {
                                  auto graph = drawEffectGraph (settings, rate, graphBounds, nullptr, layoutOnly);
                                  benchmark::DoNotOptimize (graph);
                              });
}
BENCHMARK (drawEffectGraphOfKind)
    ->ArgNames ({"kind", "rate", "layoutOnly"})
    ->ArgsProduct ({{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {48000, 192000}, {0, 1}});

void transientHandleDragEvent (benchmark::State& state)
{
    LiveDeviceStandIn settings;
    settings.kind = OwnEffectKind::transient;
    bench::measureFrameShare (state,
                              [&]
                              {
                                  for (int i = 0; i < 54; ++i)
                                  {
                                      settings.transient.attack = float (i % 21 - 10) / 10.0f;
                                      auto graph = drawEffectGraph (settings, 192000.0, graphBounds, nullptr, true);
                                      benchmark::DoNotOptimize (graph);
                                  }
                              });
}
BENCHMARK (transientHandleDragEvent);
} // namespace

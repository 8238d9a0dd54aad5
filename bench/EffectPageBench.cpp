// The effect page on the message thread, as shares of its budgets: a layout per kind (2 ms), one
// handle-drag event per kind and rate (4 ms, a quarter of a 60 Hz frame), the value readout (1 ms),
// and the modulation page's repaint at scale 2 (3 ms of its 33 ms tick). The counter is the per cent
// of the budget one run takes.

#include "bench/FrameShare.h"
#include "ui/effectpage/TolvenEffectPage.h"
#include "ui/words/EffectPageFacts.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
EffectPageFacts factsOf (int kind, double rate)
{
    LiveDeviceStandIn standIn;
    standIn.kind = ownEffectKindOf (kind);
    standIn.name = "Device";
    return effectPageFacts (standIn, "Own", "Live", false, rate);
}

juce::MouseEvent eventAt (ui::TolvenEffectPage& page, juce::Point<float> at, juce::Point<float> down)
{
    return {juce::Desktop::getInstance().getMainMouseSource(),
            at,
            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &page,
            &page,
            juce::Time::getCurrentTime(),
            down,
            juce::Time::getCurrentTime(),
            1,
            false};
}

void EffectPageLayOut (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenEffectPage page;
    page.showEffect (factsOf ((int)state.range (0), 48000.0));
    int width = 408;
    bench::measureShareOf (state, 0.002, "budget_percent", 100.0,
                           [&]
                           {
                               width = width == 408 ? 407 : 408; // a new width lays the page out again
                               page.setSize (width, 700);
                           });
}
BENCHMARK (EffectPageLayOut)->ArgNames ({"kind"})->DenseRange (2, 16);

void EffectPageHandleDragEvent (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenEffectPage page;
    page.setSize (408, 700);
    page.showEffect (factsOf ((int)state.range (0), (double)state.range (1)));
    if (page.shownGraph().handles.empty())
    {
        state.SkipWithError ("no handle");
        return;
    }
    const auto start = page.handlePosition (page.shownGraph().handles.front().key);
    page.mouseDown (eventAt (page, start, start));
    page.mouseDrag (eventAt (page, start.translated (3.0f, 3.0f), start));
    float step = 1.0f;
    auto at = start.translated (3.0f, 3.0f);
    bench::measureShareOf (state, 0.004, "budget_percent", 100.0,
                           [&]
                           {
                               step = -step;
                               at = at.translated (step * 2.0f, step * 2.0f);
                               page.mouseDrag (eventAt (page, at, start));
                           });
    page.mouseUp (eventAt (page, at, start));
}
BENCHMARK (EffectPageHandleDragEvent)
    ->ArgNames ({"kind", "rate"})
    ->ArgsProduct ({{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, {48000, 192000}});

void EffectPageValueReadout (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenEffectPage page;
    page.setSize (408, 700);
    LiveDeviceStandIn standIn;
    standIn.kind = OwnEffectKind::eq;
    for (int i = 0; i < 8; ++i)
    {
        standIn.eq.bands[i].on = true;
        standIn.eq.bands[i].hz = 40.0f * (float)(i + 1) * (float)(i + 1);
    }
    page.showEffect (effectPageFacts (standIn, "Own", "Live", false, 48000.0));
    page.focusFirst();
    while (page.focusedKey().isNotEmpty() && !page.focusedKey().startsWith ("point:"))
        page.keyPressed (juce::KeyPress (juce::KeyPress::tabKey));
    bench::measureShareOf (state, 0.001, "budget_percent", 100.0,
                           [&]
                           {
                               auto readout = page.valueReadout();
                               benchmark::DoNotOptimize (readout);
                           });
}
BENCHMARK (EffectPageValueReadout);

void EffectPageModulationRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenEffectPage page;
    page.setSize (408, 700);
    page.showEffect (factsOf ((int)OwnEffectKind::modulation, 48000.0));
    const auto area = page.graphBounds().expanded (2.0f).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, 408 * 2, 700 * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    g.reduceClipRegion (area);
    bench::measureShareOf (state, 0.003, "budget_percent", 100.0, [&] { page.paint (g); });
}
BENCHMARK (EffectPageModulationRepaint);
} // namespace

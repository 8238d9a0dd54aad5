// The effect page on the message thread, as shares of its budgets: a layout per kind (2 ms), one
// handle-drag event of a walking drag per kind and rate (4 ms, a quarter of a 60 Hz frame), the value readout (1 ms),
// and the modulation page's repaint at scale 2 (3 ms of its 33 ms tick). The counter is the per cent
// of the budget one run takes.

#include "bench/FrameShare.h"
#include "ui/effectpage/TolvenEffectPage.h"
#include "ui/sharedwords/EffectPageFacts.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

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

// A drag as a hand makes it: the pointer walks to and fro over 27 px in steps of 1.7 px (within most
// handles' reach, where every event asks for a new value), the way
// back and each new sweep shifted by a fraction of a pixel, so events seldom ask for a point again.
struct WalkingPointer
{
    juce::Point<float> start;
    float across = 0.0f, up = 0.0f; // the walk's direction, towards the graph's middle
    int event = 0;

    juce::Point<float> next()
    {
        constexpr int sweep = 16;
        const int k = event++;
        const int phase = k % (2 * sweep);
        const float shift = std::fmod (0.61f * (float)(k / (2 * sweep)), 0.85f);
        const float travel =
            phase < sweep ? 1.7f * (float)phase + shift : 1.7f * (float)(2 * sweep - phase) + 0.85f + shift;
        return start.translated (across * travel, -up * travel);
    }
};

/** One drag's events on a fresh page, from a press on the kind's first handle; the time of each
    event after the first few, in seconds. */
void dragHandleOf (ui::TolvenEffectPage& page, int kind, double rate, bool keepsTrialSpots, WalkingPointer& pointer)
{
    page.setKeepsTrialSpots (keepsTrialSpots);
    page.showEffect (factsOf (kind, rate));
    const auto& handle = page.shownGraph().handles.front();
    pointer.start = page.handlePosition (handle.key);
    const auto middle = page.graphBounds().getCentre();
    pointer.across = handle.xParam.isEmpty() ? 0.0f : pointer.start.x < middle.x ? 1.0f : -1.0f;
    pointer.up = handle.yParam.isEmpty() ? 0.0f : pointer.start.y > middle.y ? 1.0f : -1.0f;
    page.mouseDown (eventAt (page, pointer.start, pointer.start));
    page.mouseDrag (eventAt (page, pointer.start.translated (3.0f, -3.0f), pointer.start));
}

// The counter is the per cent of the budget one event takes; untried_percent is the same drag when
// every trial value builds its graph again, as the page did before it kept them, in the same run.
void EffectPageHandleDragEvent (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const int kind = (int)state.range (0);
    const double rate = (double)state.range (1);
    ui::TolvenEffectPage page;
    page.setSize (408, 700);
    page.showEffect (factsOf (kind, rate));
    if (page.shownGraph().handles.empty())
    {
        state.SkipWithError ("no handle");
        return;
    }

    WalkingPointer before;
    dragHandleOf (page, kind, rate, false, before);
    constexpr int untriedEvents = 24;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < untriedEvents; ++i)
        page.mouseDrag (eventAt (page, before.next(), before.start));
    const std::chrono::duration<double> untried = std::chrono::steady_clock::now() - started;
    page.mouseUp (eventAt (page, before.start, before.start));

    WalkingPointer pointer;
    dragHandleOf (page, kind, rate, true, pointer);
    bench::measureShareOf (state, 0.004, "budget_percent", 100.0,
                           [&] { page.mouseDrag (eventAt (page, pointer.next(), pointer.start)); });
    page.mouseUp (eventAt (page, pointer.start, pointer.start));
    const double untriedPercent = 100.0 * untried.count() / untriedEvents / 0.004;
    state.counters["untried_percent"] = untriedPercent;
    state.counters["speedup"] = untriedPercent / juce::jmax (1e-9, (double)state.counters["budget_percent"]);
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
    // A frame repaints the strip the live marker leaves and the one it enters, 33 ms on.
    juce::RectangleList<int> area (page.playheadArea (1.0));
    area.add (page.playheadArea (1.033));
    if (area.isEmpty())
        area.add (page.graphBounds().expanded (2.0f).getSmallestIntegerContainer());
    juce::Image image (juce::Image::ARGB, 408 * 2, 700 * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    g.reduceClipRegion (area);
    bench::measureShareOf (state, 0.003, "budget_percent", 100.0, [&] { page.paint (g); });
}
BENCHMARK (EffectPageModulationRepaint);

// The whole page drawn at twice its size, as a window moved to a sharper screen draws it, within
// one frame of a 60 Hz screen.
void EffectPageWholePaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    ui::TolvenEffectPage page;
    page.setSize (408, 700);
    page.showEffect (factsOf ((int)state.range (0), 48000.0));
    juce::Image image (juce::Image::ARGB, 408 * 2, 700 * 2, true);
    bench::measureShareOf (state, 1.0 / 60.0, "frame_percent", 100.0,
                           [&]
                           {
                               juce::Graphics g (image);
                               g.addTransform (juce::AffineTransform::scale (2.0f));
                               page.paintEntireComponent (g, true);
                           });
}
BENCHMARK (EffectPageWholePaint)->ArgNames ({"kind"})->DenseRange (2, 16);
} // namespace

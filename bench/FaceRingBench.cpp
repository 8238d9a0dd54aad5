// The face's ring and its frame clock: one ring drawn as the face draws it, large (the ring
// panel's, 176 px) and small (the strip's, 34 px) at the scales 1 and 2, as shares of one frame;
// and how many animation steps the face takes in a second of a display's frames at 60, 144 and
// 240 Hz, while only the input moves and while a fade runs beside it (at most 62).

#include "bench/FrameShare.h"
#include "tests/support/ManualFrameClock.h"
#include "ui/face/TolvenFace.h"
#include "ui/facepieces/FaceRing.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// Sizes: 0 large, 1 small.
void PaintRing (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const bool small = state.range (0) == 1;
    const auto scale = (float)state.range (1);
    const auto box = small ? juce::Rectangle<float> (11.0f, 8.0f, 34.0f, 34.0f)
                           : juce::Rectangle<float> (114.0f, 84.0f, 176.0f, 176.0f);
    const auto factor = small ? 0.05f : 0.0085f;
    const auto colours = ui::stockFaceColours (ui::Appearance::dark);

    juce::Image image (juce::Image::ARGB, juce::roundToInt (404.0f * scale), juce::roundToInt (300.0f * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    ui::RingMotion motion;
    motion.presence = 1.0f;
    motion.drive = 0.8f;
    juce::Path outline;
    outline.preallocateSpace (546);
    bench::measureFrameShare (
        state,
        [&]
        {
            // Each frame the wobble has moved on.
            motion.phase = std::fmod (motion.phase + 0.05f, 62.8f);
            const auto shape = ui::ringShape (box, factor, motion, colours, false);
            const auto centre = box.getCentre();
            g.setColour (colours.lineFaint);
            g.drawEllipse (juce::Rectangle<float> (shape.radius * 2.0f, shape.radius * 2.0f).withCentre (centre), 1.0f);
            ui::ringPath (shape, centre, outline);
            g.setColour (shape.colour);
            g.strokePath (outline, juce::PathStrokeType (shape.stroke, juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
        });
}
BENCHMARK (PaintRing)->ArgsProduct ({{0, 1}, {1, 2}})->ArgNames ({"small", "scale"})->Name ("face_bench/PaintRing");

// The face playing on a display clock of the given rate; each step reads the meter once, so
// the meter's reads count the steps.
void ClockStepRate (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto hz = (double)state.range (0);
    const bool fading = state.range (1) == 1;
    test::ManualFrameClock clock;
    ui::TolvenFace face;
    auto faceState = faceStateDefaults();
    faceState.playing = true;
    faceState.meterInputs = {0};
    face.showState (faceState);
    long steps = 0;
    face.readMeter = [&steps] (int, float* values, int capacity)
    {
        ++steps;
        if (capacity > 0)
            values[0] = 0.25f;
        return capacity > 0 ? 1 : 0;
    };
    face.setOnScreen (true);

    double seconds = 0.0;
    bool on = false;
    for (auto _ : state)
    {
        const auto frames = (int)hz;
        for (int i = 0; i < frames; ++i)
        {
            // A fade of 120 ms started every 100 ms keeps one running.
            if (fading && i % juce::jmax (1, (int)(hz / 10.0)) == 0)
                face.setFadeTarget ("bench", on = !on, false);
            clock.advance (1000.0 / hz);
        }
        seconds += 1.0;
    }
    state.counters["steps_per_second"] = (double)steps / seconds;
}
BENCHMARK (ClockStepRate)
    ->ArgsProduct ({{60, 144, 240}, {0, 1}})
    ->ArgNames ({"hz", "fading"})
    ->Name ("face_bench/ClockStepRate");
} // namespace

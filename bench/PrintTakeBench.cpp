/*
 * Writes a minute-long WAV take into a folder of its own, prints it through three gain processors
 * in each iteration, and sets the take's length against the mean time of a print. Its own
 * stopwatch covers printTake alone, so deleting the printed file counts in the benchmark's time
 * but not in times_real_time.
 */
#include "engine/PrintTake.h"

#include "tests/support/TestProcessors.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

// One print of a minute of stereo 24-bit 48 kHz audio through three effects:
// "times_real_time" is how many times faster than the take plays the print runs.

namespace
{

using namespace quorlin::tolven;

void printOneMinuteThroughThreeEffects (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int length = 60 * 48000;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halverin-print-bench-" + juce::Uuid().toString());
    folder.createDirectory();
    const auto take = folder.getChildFile ("Take.wav");
    {
        // The inner scope destroys the writer, which completes the WAV file, before the take is
        // printed.
        auto stream = take.createOutputStream();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (stream.get(), rate, 2, 24, {}, 0));
        // The writer owns the stream from here; without the release it would be deleted twice.
        stream.release();
        juce::AudioBuffer<float> block (2, 4800);
        for (int i = 0; i < 4800; ++i)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, 0.3f * std::sin (0.01f * (float)i + (float)c));
        // The same tenth of a second is written 600 times, which gives exactly 2 880 000 samples
        // per channel.
        for (int written = 0; written < length; written += 4800)
            writer->writeFromAudioSampleBuffer (block, 0, 4800);
    }

    test::GainProcessor first (0.9f), second (1.1f), third (0.8f);
    PrintRequest request;
    request.takeFile = take;
    request.processors = {&first, &second, &third};
    const std::atomic<bool> cancel{false};

    double seconds = 0.0;
    for (auto _ : state)
    {
        const auto began = std::chrono::steady_clock::now();
        auto result = printTake (request, cancel, {});
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
        seconds += took.count();
        result.printedFile.deleteFile();
        benchmark::DoNotOptimize (result);
    }
    // Three prints taking 1.5 s in all average 0.5 s, which shows as 120.
    state.counters["times_real_time"] = 60.0 / (seconds / (double)state.iterations());
    folder.deleteRecursively();
}

} // namespace

BENCHMARK (printOneMinuteThroughThreeEffects)->Unit (benchmark::kMillisecond)->Iterations (3)->UseRealTime();

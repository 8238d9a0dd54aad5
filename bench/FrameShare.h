#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace quorlin::tolven::bench
{
// Work done on the message thread while the face draws, printed as the per cent of one
// 16.7 ms frame that one run takes.
constexpr double frameSeconds = 0.0167;

/** Runs the body as the benchmark's loop and sets the counter to the share of `periodSeconds`
    that one run takes, times `scale` (100: per cent). */
template <typename Body>
void measureShareOf (benchmark::State& state, double periodSeconds, const char* counter, double scale, Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters[counter] = scale * elapsed.count() / double (state.iterations()) / periodSeconds;
}

template <typename Body>
void measureFrameShare (benchmark::State& state, Body&& body)
{
    measureShareOf (state, frameSeconds, "frame_percent", 100.0, std::forward<Body> (body));
}
} // namespace quorlin::tolven::bench

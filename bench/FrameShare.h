#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace quorlin::tolven::bench
{
// Work done on the message thread while the face draws, printed as the per cent of one
// 16.7 ms frame that one run takes.
constexpr double frameSeconds = 0.0167;

template <typename Body>
void measureFrameShare (benchmark::State& state, Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["frame_percent"] = 100.0 * elapsed.count() / double (state.iterations()) / frameSeconds;
}
} // namespace quorlin::tolven::bench

#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>

namespace quorlin::tolven::bench
{
// Work done on the message thread while the face draws, printed as the per cent of one
// 16.7 ms frame that one run takes.
constexpr double frameSeconds = 0.0167;

// The per cent of a period of that many seconds that one run takes, as the named counter.
template <typename Body>
void measureShareOf (benchmark::State& state, double periodSeconds, const char* counter, Body&& body)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters[counter] = 100.0 * elapsed.count() / double (state.iterations()) / periodSeconds;
}

template <typename Body>
void measureFrameShare (benchmark::State& state, Body&& body)
{
    measureShareOf (state, frameSeconds, "frame_percent", std::forward<Body> (body));
}
} // namespace quorlin::tolven::bench

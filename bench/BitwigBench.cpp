#include "readers/BitwigObjectStream.h"
#include "readers/BitwigProjectLocations.h"
#include "tests/support/BitwigProjectBuilder.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;

namespace
{
// A root object whose list holds the rest of the objects, each with a number, a text, a flag
// and a skipped array, as a project's many small objects are.
juce::MemoryBlock streamOf (int objects)
{
    test::bitwig::StreamBytes s;
    s.u32 (1).u32 (1246).u8 (18);
    for (int i = 1; i < objects; ++i)
    {
        s.u32 (100 + (juce::uint32) (i % 50)).u32 (10).u8 (3).u32 ((juce::uint32)i);
        s.u32 (11).u8 (8).text ("object " + juce::String (i)).u32 (12).u8 (5).u8 (1);
        s.u32 (13).u8 (15).u32 (4).u32 (1).u32 (2).u32 (3).u32 (4).u32 (0);
    }
    s.u32 (3).u32 (0);
    return s.block();
}

void BM_BitwigDecode (benchmark::State& state)
{
    const auto objects = (int)state.range (0);
    const auto bytes = streamOf (objects);

    for (auto _ : state)
    {
        bitwig::ObjectStream stream (bytes.getData(), bytes.getSize());
        juce::String error;
        const auto ok = bitwig::decodeObjects (stream, 0, bytes.getSize(), error);
        benchmark::DoNotOptimize (ok);

        if (!ok || stream.objects.size() != (size_t)objects)
            state.SkipWithError ("the stream did not decode");
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)bytes.getSize());
    state.counters["objects"] = objects;
}
BENCHMARK (BM_BitwigDecode)->Arg (100000)->Unit (benchmark::kMillisecond);

// Settings bytes that are nothing but the ending, every end a place to look back from, with
// one remembered path among them.
void BM_BitwigRecentPaths (benchmark::State& state)
{
    test::bitwig::StreamBytes s;
    const auto half = (size_t)state.range (0) / 2;
    while (s.size() < half)
        s.raw (".bwproject", 10);
    s.text ("C:\\Music\\Song\\Song.bwproject");
    while (s.size() < (size_t)state.range (0))
        s.raw (".bwproject", 10);
    const auto bytes = s.block();

    for (auto _ : state)
    {
        const auto paths = bitwigRecentProjectPaths (bytes.getData(), bytes.getSize());
        benchmark::DoNotOptimize (paths.size());

        if (paths.size() != 1)
            state.SkipWithError ("the path was not found");
    }

    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)bytes.getSize());
}
BENCHMARK (BM_BitwigRecentPaths)->Arg (4 * 1024 * 1024)->Unit (benchmark::kMillisecond);
} // namespace

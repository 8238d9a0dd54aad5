/*
 * Times three steps of following an FL project: reading one from memory, scanning bytes for a
 * property list, and a whole look over candidate files on disk. flProjectOf makes the project that
 * the first and the last use, always before the clock starts. The first two report bytes per
 * second, the last a share of a fixed wait.
 */
#include "readers/FlProjectFinder.h"
#include "readers/FlProjectReader.h"
#include "tests/support/FlProjectBuilder.h"

#include <benchmark/benchmark.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::fl;

namespace
{
// An FL project of about the size asked: inserts of a wrapped VST3 with a state and FL effects.
Bytes flProjectOf (size_t bytes)
{
    // The state goes inside the wrapper's entry 53, so each insert carries at least 65536 + 1024 =
    // 66560 bytes of it.
    Bytes state = Entries().entry (3, Bytes (64 * 1024, 0x5A)).entry (2, Bytes (1024, 0x33)).data();
    const auto wrapper =
        Entries().text (54, "Comp").text (55, "C:\\VST3\\Comp.vst3").entry (52, Bytes (16, 7)).entry (53, state).data();

    Events events;
    events.text (199, "24.1.1").value (156, 128000).insert();
    // The size is checked before each insert, so the stream ends at or just past the size asked,
    // by less than one insert. 10 MB takes about 157 inserts.
    for (int insert = 1; events.stream().size() < bytes; ++insert)
        events.insert ("Track " + juce::String (insert))
            .plugin (0, "Fruity Wrapper", wrapper)
            .plugin (1, "Fruity Limiter")
            .plugin (2, "Fruity Delay 3");
    return events.project();
}

void readFlProject (benchmark::State& state)
{
    const auto project = flProjectOf ((size_t)state.range (0) * 1024 * 1024);
    for (auto _ : state)
        benchmark::DoNotOptimize (
            FlProjectReader::read (project.data(), project.size(), {ReadOptions::readEveryTrack}).project.tracks.size());
    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)project.size());
}
BENCHMARK (readFlProject)->Arg (10)->Unit (benchmark::kMillisecond);

// The worst case of the property-list scan: nothing but "bplist00" marks.
void findPropertyListInMarks (benchmark::State& state)
{
    Bytes marks;
    // The size is checked once per mark of 8 bytes, and 1 MiB divides evenly, so the buffer ends
    // on a whole mark: 131072 of them. Going through std::string leaves out the literal's closing
    // zero, which would otherwise stand between the marks.
    while (marks.size() < 1024 * 1024)
        for (const char c : std::string ("bplist00"))
            marks.push_back ((std::uint8_t)c);
    juce::MemoryBlock found;
    for (auto _ : state)
        benchmark::DoNotOptimize (findPropertyList (marks.data(), marks.size(), found));
    state.SetBytesProcessed ((int64_t)state.iterations() * (int64_t)marks.size());
}
BENCHMARK (findPropertyListInMarks)->Unit (benchmark::kMillisecond);

// A whole look over 16 candidates of 10 MB, as a share of the follower's 5000 ms stop wait.
void findNowOverSixteenCandidates (benchmark::State& state)
{
    // createTempFile only picks an unused name, so the folder still has to be made.
    const auto folder = juce::File::createTempFile ("fl-finder-bench");
    folder.createDirectory();
    const auto project = flProjectOf (10 * 1024 * 1024);

    FlProjectFinder::Ask ask;
    // All sixteen files hold the same bytes and differ only in name, "Song 0" to "Song 15". The
    // window title below names one of them.
    for (int i = 0; i < 16; ++i)
    {
        const auto file = folder.getChildFile ("Song " + juce::String (i) + ".flp");
        file.replaceWithData (project.data(), project.size());
        ask.candidates.add (file);
    }
    ask.facts.known = true;
    ask.facts.windowTitle = "Song 3 - FL Studio 2024";
    // Reads the facts, so the title must be set first.
    ask.titleNames = flTitleNames (ask.facts);

    double seconds = 0;
    for (auto _ : state)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto pick = FlProjectFinder::findNowUnstoppable (ask);
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        benchmark::DoNotOptimize (pick.filesRead);
    }
    // The average seconds of one look over the 5 second wait: a look of 1 s prints 0.2.
    state.counters["share_of_stop_wait"] = seconds / (double)state.iterations() / 5.0;
    folder.deleteRecursively();
}
// The count is fixed at three because a single look has up to 160 MB of files before it.
BENCHMARK (findNowOverSixteenCandidates)->Unit (benchmark::kMillisecond)->Iterations (3);
} // namespace

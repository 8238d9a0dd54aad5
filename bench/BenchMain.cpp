// The benchmarks' own main: Google Benchmark's console output, then the table of own effects beside
// their counterparts, both measured in this same run.

#include "bench/BenchComparisons.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace quorlin::tolven::bench
{
namespace
{
    std::vector<BenchComparison>& table()
    {
        // Built on the first call, because addComparison runs from static initialisers of other
        // source files, whose order against this one is not fixed. A plain global might not be
        // constructed yet.
        static std::vector<BenchComparison> pairs;
        return pairs;
    }

    // Keeps each run's time per iteration, by its full name ("ownReverb/32"), as it prints it.
    class RecordingReporter : public benchmark::ConsoleReporter
    {
    public:
        void ReportRuns (const std::vector<Run>& runs) override
        {
            // Only plain iteration runs are kept, so mean or median rows stay out of the table.
            // Runs that share a name overwrite each other, and the last time counts.
            for (const auto& run : runs)
                if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                    times[run.benchmark_name()] = run.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns (runs);
        }

        std::map<std::string, double> times;
    };

    void printTable (const std::map<std::string, double>& times)
    {
        bool header = false;
        for (const auto& pair : table())
            for (const char* block : {"/32", "/256", ""})
            {
                const auto own = times.find (std::string (pair.own) + block);
                const auto other = times.find (std::string (pair.counterpart) + block);
                // A benchmark that a filter left out has no entry, so its row is skipped. The zero
                // check guards the division in the ratio.
                if (own == times.end() || other == times.end() || other->second <= 0.0)
                    continue;
                if (!header)
                {
                    std::printf ("\n%-34s %-22s %10s %10s %7s\n", "own effect", "counterpart", "own ns", "theirs ns",
                                 "ratio");
                    header = true;
                }
                // Own 300 ns beside 200 ns prints 1.50x and the reason; own 150 ns prints 0.75x
                // and no reason.
                std::printf ("%-34s %-22s %10.0f %10.0f %6.2fx  %s\n", own->first.c_str(), other->first.c_str(),
                             own->second, other->second, own->second / other->second,
                             own->second > other->second && pair.why != nullptr ? pair.why : "");
            }
    }
} // namespace

// The place counts from 0, so the first pair added returns 0.
int addComparison (BenchComparison comparison)
{
    table().push_back (comparison);
    return int (table().size()) - 1;
}

const std::vector<BenchComparison>& comparisons()
{
    return table();
}
} // namespace quorlin::tolven::bench

int main (int argc, char** argv)
{
    // Another output format asked for (csv, json) gets Google Benchmark's own reporter, unchanged.
    for (int i = 1; i < argc; ++i)
        if (std::string (argv[i]).rfind ("--benchmark_format=", 0) == 0 && std::string (argv[i]) != "--benchmark_format=console")
        {
            benchmark::Initialize (&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
            return 0;
        }

    // Initialize takes the flags it knows out of argv. Whatever is left is unknown and ends the
    // program with 1 before a benchmark has run.
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    quorlin::tolven::bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    quorlin::tolven::bench::printTable (reporter.times);
    benchmark::Shutdown();
    return 0;
}

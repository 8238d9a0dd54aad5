#include "app/base/TolvenLog.h"

#include <benchmark/benchmark.h>

// The cost of one log line: format, write, flush and the rollover test.
static void logOneLine (benchmark::State& state)
{
    const auto folder = juce::File::createTempFile ("halverin-bench-log");
    folder.createDirectory();
    quorlin::tolven::TolvenLog log (folder, 1048576);

    for (auto _ : state)
        log.logMessage ("TOLVEN: a line of the usual length, with a rule tag at its end (bench)");

    folder.deleteRecursively();
}
BENCHMARK (logOneLine);

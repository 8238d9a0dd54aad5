// The installer's digest of a download beside the system's sha256sum over the same file, 256 MiB
// (the argument), so that checking a large installer is known to cost what the tool costs.

#include "bench/BenchComparisons.h"
#include "updates/SignatureChecks.h"

#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
juce::File benchFile (int mebibytes)
{
    static const juce::File file = [mebibytes]
    {
        auto made = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getNonexistentChildFile ("halverin-sha-bench", "");
        juce::FileOutputStream out (made);
        juce::Random random (7);
        juce::HeapBlock<char> piece (1 << 20);
        for (int i = 0; i < mebibytes; ++i)
        {
            random.fillBitsRandomly (piece, 1 << 20);
            out.write (piece, 1 << 20);
        }
        return made;
    }();
    static const struct Remover
    {
        ~Remover() { file.deleteFile(); }
    } remover;
    return file;
}

void sha256OfFile (benchmark::State& state)
{
    const auto file = benchFile (static_cast<int> (state.range (0)));
    for (auto _ : state)
        benchmark::DoNotOptimize (quorlin::updates::sha256OfFile (file));
    state.SetBytesProcessed (state.iterations() * file.getSize());
}
BENCHMARK (sha256OfFile)->Name ("Sha256/sha256OfFile")->Arg (256)->Unit (benchmark::kMillisecond);

void sha256sum (benchmark::State& state)
{
    const auto path = benchFile (static_cast<int> (state.range (0))).getFullPathName().toStdString();
    for (auto _ : state)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            const int nowhere = ::open ("/dev/null", O_WRONLY);
            ::dup2 (nowhere, 1);
            ::execl ("/usr/bin/sha256sum", "sha256sum", path.c_str(), static_cast<char*> (nullptr));
            ::_exit (127);
        }
        int status = 0;
        ::waitpid (child, &status, 0);
    }
}
// Its CPU column counts only the waiting parent; the real time is the tool's.
BENCHMARK (sha256sum)->Name ("Sha256/sha256sum")->Arg (256)->Unit (benchmark::kMillisecond);

[[maybe_unused]] const int sha256Pair = quorlin::tolven::bench::addComparison (
    {"Sha256/sha256OfFile", "Sha256/sha256sum", "reads through the file stream in 1 MiB pieces"});
} // namespace

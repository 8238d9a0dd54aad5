#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tolven
{

/** Stands in for TolvenAsio inside a DAW: attaches to the shared block as the driver side,
    publishes a format, runs a clock at the chosen block size, writes a known signal into every
    block and checks the app's answers as the driver does (hits, misses, and, when asked, that
    the answer echoes the block's first inputs). Built from the same link code as both
    deliverables; one object per run, used from the program's main thread. */
class SimulatedDriver
{
public:
    struct Options
    {
        std::string linkUser; // the user text of the link's names; empty: the current user
        double sampleRate = 48000.0;
        int blockSize = 64;
        int inputs = 2;
        int outputs = 2;
        double seconds = 10.0;
        int waitForAppMs = 5000; // how long to run before the app takes the format, at most
        bool expectEcho = false; // answers must be inputs 0 and 1 of their block
        std::string exeName = "tolven-simulated-driver";
    };

    struct Report
    {
        int64_t blocksWritten = 0;
        int64_t hits = 0;
        int64_t misses = 0;
        int64_t wrong = 0;
        bool realTime = false;
        std::vector<double> wakeToAnswerMicros; // one entry per answer seen in its own period
        std::vector<double> writeMicros;        // of it: writing the block and setting the app's event
        std::vector<double> setToAnswerMicros;  // of it: from the set to the answer seen
    };

    /** Parses the command line; false with an error text for a bad one. */
    static bool parseOptions (int argc, const char* const* argv, Options& options, std::string& error);

    static const char* usage();

    /** The signal written into channel c of block m at sample s. */
    static float testSample (int64_t m, int c, int s) noexcept;

    explicit SimulatedDriver (Options options);

    /** Runs the clock to its end. Exit codes: 0 done, 1 the link couldn't be opened,
        3 another living process holds the driver side. Texts go to the given streams. */
    int run (std::FILE* out, std::FILE* err);

    const Report& report() const noexcept { return results; }

    /** The median and the 99th percentile of a list of times, by nearest rank. */
    static double percentile (std::vector<double> values, double fraction);

private:
    Options options;
    Report results;
};

} // namespace quorlin::tolven

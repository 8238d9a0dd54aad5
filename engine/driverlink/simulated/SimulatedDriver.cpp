/*
 * Plays the driver's side of the shared block without any audio hardware, to measure how quickly
 * and how correctly an app answers. `run` opens the link, claims the driver's field, publishes a
 * format, and then writes one block of test samples per period of a monotonic clock. In the same
 * loop it judges the answer that is due from an earlier block and times the answer to the current
 * one. At the end it detaches, closes the link and prints the figures gathered in `results`.
 */
#include "engine/driverlink/simulated/SimulatedDriver.h"

#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/ProcessClaim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <pthread.h>
#include <sched.h>

namespace quorlin::tolven
{

namespace
{
    // The whole text must be a number: "48k" and an empty text are refused, because from_chars
    // must stop exactly at the end.
    bool parseNumber (const char* text, int& value)
    {
        const char* end = text + std::strlen (text);
        const auto [rest, problem] = std::from_chars (text, end, value);
        return problem == std::errc() && rest == end;
    }

    bool parseNumber (const char* text, double& value)
    {
        const char* end = text + std::strlen (text);
        const auto [rest, problem] = std::from_chars (text, end, value);
        // from_chars also accepts "inf" and "nan", which isfinite turns away.
        return problem == std::errc() && rest == end && std::isfinite (value);
    }

    // The monotonic clock, the same that `sleepUntil` uses, so a change of the system's time
    // doesn't move the deadlines.
    int64_t nowNanos() noexcept
    {
        timespec now{};
        ::clock_gettime (CLOCK_MONOTONIC, &now);
        return int64_t (now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    // How long the clock spins for an answer before it sleeps between looks.
    constexpr int64_t spinNanos = 300000;

    void cpuRelax() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    // Sleeps to a point in time, not for a length, so starting again after a signal doesn't
    // lengthen the sleep. A time already past returns at once. clock_nanosleep returns its error
    // directly rather than through errno.
    void sleepUntil (int64_t nanos) noexcept
    {
        const timespec when{time_t (nanos / 1000000000), long (nanos % 1000000000)};
        while (::clock_nanosleep (CLOCK_MONOTONIC, TIMER_ABSTIME, &when, nullptr) == EINTR)
        {
        }
    }
} // namespace

const char* SimulatedDriver::usage()
{
    return "usage: tolven-simulated-driver [--link <user text>] [--rate <Hz>] [--block <samples>]\n"
           "       [--inputs <n>] [--outputs <n>] [--seconds <s>] [--wait-for-app <ms>] [--exe <name>]\n"
           "       [--expect-echo]\n";
}

// Stores values as it goes, so after a failure `options` holds a mix of old and new ones, perhaps
// the refused number itself.
bool SimulatedDriver::parseOptions (int argc, const char* const* argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string name = argv[i];
        // Handled before the check for a value, as this option takes none and may stand last.
        if (name == "--expect-echo")
        {
            options.expectEcho = true;
            continue;
        }
        if (i + 1 >= argc)
        {
            error = "missing value after " + name;
            return false;
        }
        // Whatever follows is taken as the value, even another option: "--exe --rate" names the
        // program "--rate".
        const char* value = argv[++i];
        bool fine = true;
        if (name == "--link")
            options.linkUser = value;
        else if (name == "--exe")
            options.exeName = value;
        else if (name == "--rate")
            fine = parseNumber (value, options.sampleRate) && options.sampleRate >= 8000.0 &&
                   options.sampleRate <= 384000.0;
        else if (name == "--block")
            fine = parseNumber (value, options.blockSize) && options.blockSize >= 16 &&
                   options.blockSize <= appLink::maxBlockSize;
        else if (name == "--inputs")
            fine = parseNumber (value, options.inputs) && options.inputs >= 0 && options.inputs <= appLink::maxInputs;
        else if (name == "--outputs")
            fine = parseNumber (value, options.outputs) && options.outputs >= 0 && options.outputs <= 64;
        else if (name == "--seconds")
            fine = parseNumber (value, options.seconds) && options.seconds > 0.0 && options.seconds <= 3600.0;
        else if (name == "--wait-for-app")
            fine = parseNumber (value, options.waitForAppMs) && options.waitForAppMs >= 0;
        else
        {
            error = "unknown option " + name;
            return false;
        }
        if (!fine)
        {
            error = "bad value for " + name + ": " + value;
            return false;
        }
    }
    return true;
}

// The sum modulo 2048 gives values from -0.5 up to just under 0.5. Block 1, channel 1, sample 2
// gives 7 + 6 + 11 = 24, thus 24/2048 - 0.5 = -0.48828125. It depends on nothing but its
// arguments, so `run` can compute again what an answer should echo without keeping old blocks.
float SimulatedDriver::testSample (int64_t m, int c, int s) noexcept
{
    // Different in every block, channel and sample, and exact in a float. Unsigned, so a block
    // index far past any real count wraps instead of overflowing (2048 divides 2^64).
    return float ((uint64_t (m) * 7u + uint64_t (s * 3 + c * 11)) % 2048u) / 2048.0f - 0.5f;
}

// Gives a value that was really measured, without interpolation: of four values, 0.5 picks the
// second smallest (ceil 2.0) and 0.99 the largest (ceil 3.96). The clamp makes fraction 0 the
// smallest. The vector is a copy, so sorting leaves the caller's order alone.
double SimulatedDriver::percentile (std::vector<double> values, double fraction)
{
    if (values.empty())
        return 0.0;
    std::sort (values.begin(), values.end());
    const auto rank = size_t (std::ceil (fraction * double (values.size())));
    return values[std::clamp<size_t> (rank, 1, values.size()) - 1];
}

SimulatedDriver::SimulatedDriver (Options optionsToUse) : options (std::move (optionsToUse)) {}

// Returns 1 when the link can't be opened, 3 when another process holds the driver's side, and 0
// after a run. Misses and wrong answers don't change the return value; they are in `results` and
// in the printed text.
int SimulatedDriver::run (std::FILE* out, std::FILE* err)
{
    DriverLink link (appLinkNames (options.linkUser.empty() ? currentUserSid() : options.linkUser));
    std::string error;
    if (!link.open (error))
    {
        std::fprintf (err, "tolven-simulated-driver: %s\n", error.c_str());
        return 1;
    }

    if (link.foundStale())
        std::fprintf (out, "the block was left by programs that have ended; it was made afresh\n");

    auto& block = *link.block();
    auto& header = block.header;
    const int32_t self = currentProcessId();
    // Claimed before anything else is written to the header, so a refused run leaves the holder's
    // fields as they are.
    const auto claim = claimProcessField (header.driverPid, self);
    if (!claim.taken)
    {
        char holder[64];
        appLink::copyText (header.driverExe, sizeof (header.driverExe), holder, sizeof (holder));
        std::fprintf (out, "refused: the driver side is held by process %d (%s)\n", int (claim.holder),
                      holder[0] != 0 ? holder : "no name");
        return 3;
    }

    // Written before the format is published, because the status reader takes the program's name
    // once a format is ready.
    appLink::writeText (header.driverExe, sizeof (header.driverExe), options.exeName.c_str());
    appLink::writeText (header.driverVersion, sizeof (header.driverVersion), "simulated");

    sched_param parameters{};
    // Above the 70 of the app's sound thread, so under SCHED_FIFO this clock can interrupt it. A
    // refusal is noted in the results and the run goes on.
    parameters.sched_priority = 75;
    results.realTime = ::pthread_setschedparam (::pthread_self(), SCHED_FIFO, &parameters) == 0;

    LinkFormat format;
    format.sampleRate = options.sampleRate;
    format.blockSize = options.blockSize;
    format.appInputs = options.inputs;
    format.realInputs = options.inputs;
    format.realOutputs = options.outputs;
    format.inputLatency = options.blockSize * 2;
    format.outputLatency = options.blockSize * 2;
    appLinkExchange::publishFormat (header, format);
    appLink::store (header.running, 1);

    std::fprintf (out, "attached to %s as process %d%s\n", link.names().block.c_str(), int (self),
                  results.realTime ? " at real-time priority" : "");
    // Pushes the line out before the long loop, so that a program reading this output through a
    // pipe can see it at once.
    std::fflush (out);

    // For 256 samples at 48000 Hz a period is 5333333 ns, 10 seconds are 1875 blocks and a wait of
    // 2000 ms is 375 blocks. A time far shorter than one block rounds to 0 blocks, and the loop
    // doesn't run.
    const auto periodNanos = int64_t (std::llround (1e9 * options.blockSize / options.sampleRate));
    const auto blocksToRun = int64_t (std::llround (options.seconds * options.sampleRate / options.blockSize));
    const int64_t waitBlocks = int64_t (options.waitForAppMs) * 1000000 / std::max<int64_t> (1, periodNanos);
    // Room made ahead, so that growing the vectors doesn't disturb the timed loop for that many
    // answers.
    results.wakeToAnswerMicros.reserve (size_t (blocksToRun));
    results.writeMicros.reserve (size_t (blocksToRun));
    results.setToAnswerMicros.reserve (size_t (blocksToRun));

    // One buffer for all channels, channel c starting at c * maxBlockSize. `inputs` points into
    // it, so it must not be resized.
    std::vector<float> channelData (size_t (appLink::maxInputs) * appLink::maxBlockSize);
    const float* inputs[appLink::maxInputs] = {};
    for (int c = 0; c < appLink::maxInputs; ++c)
        inputs[c] = channelData.data() + size_t (c) * appLink::maxBlockSize;

    // Goes on from the block's own count, so an app that has followed it doesn't see the count
    // jump back.
    int64_t m = std::max<int64_t> (0, appLink::load (header.nextBlock));
    int32_t generationSeen = -1;
    int64_t generationStart = -1;
    int64_t countedBlocks = 0;
    int64_t waitedBlocks = 0;
    int64_t deadline = nowNanos();

    // Blocks without an app in step add up over the whole run; with the numbers above the loop
    // gives up once they exceed 375 + 1875 = 2250.
    while (countedBlocks < blocksToRun && waitedBlocks <= waitBlocks + blocksToRun)
    {
        deadline += periodNanos;

        const bool inStep = appLinkExchange::appInStep (header);
        // Marks the first block the app can be held to. In step from block 100 with a delay of 2,
        // judging starts at block 102, whose due answer is that of block 100. Falling out of step
        // resets the mark, so a return starts afresh.
        if (inStep && appLink::load (header.generation) != generationSeen)
        {
            generationSeen = appLink::load (header.generation);
            generationStart = m;
        }
        if (!inStep)
            generationSeen = -1;

        if (inStep)
        {
            const int64_t due = m - appLink::clampAnswerDelay (appLink::load (header.answerDelay));
            if (due >= generationStart)
            {
                ++countedBlocks;
                if (const auto* slot = appLinkExchange::answerFor (block, due))
                {
                    ++results.hits;
                    if (options.expectEcho)
                    {
                        // An echo brings input 0 back on the left and input 1 on the right, or
                        // input 0 on both when there is one input. The test samples are exact in a
                        // float, so != is a fair test. The first difference ends the check:
                        // `wrong` counts blocks, and these are among the hits as well.
                        for (int s = 0; s < options.blockSize; ++s)
                        {
                            const float right = testSample (due, options.inputs > 1 ? 1 : 0, s);
                            if (slot->samples[AppLinkSlot::answerLeft][s] != testSample (due, 0, s) ||
                                slot->samples[AppLinkSlot::answerRight][s] != right)
                            {
                                ++results.wrong;
                                break;
                            }
                        }
                    }
                }
                else
                {
                    ++results.misses;
                    // An atomic addition, as the counter lies in memory that the app's process
                    // shares.
                    appLink::field (header.missedAnswers).fetch_add (1, std::memory_order_acq_rel);
                }
            }
        }
        else
            ++waitedBlocks;

        for (int c = 0; c < options.inputs; ++c)
            for (int s = 0; s < options.blockSize; ++s)
                channelData[size_t (c) * appLink::maxBlockSize + size_t (s)] = testSample (m, c, s);

        // Taken after the test samples are made, so their cost isn't in the figures.
        const int64_t woken = nowNanos();
        appLinkExchange::writeBlock (block, m, inputs, options.inputs, options.blockSize, link.event());
        const int64_t written = nowNanos(); // the block is in its slot and the app's event is set
        ++results.blocksWritten;

        // Watch for the answer until the next block is due: spinning for the first moments, where
        // answers come (a sleep would add the timer's own slack to every figure), then in sleeps,
        // and not at all while no app answers, so that this real-time thread leaves the processor
        // to others.
        auto& slot = block.slots[appLink::slotOf (m)];
        // An answer that comes after this loop has ended can still be a hit when it is due, but
        // adds no time to the figures; there may be fewer times than hits.
        while (inStep)
        {
            const int64_t now = nowNanos();
            if (appLink::load (slot.answerIndex) == m)
            {
                results.wakeToAnswerMicros.push_back (double (now - woken) / 1000.0);
                results.writeMicros.push_back (double (written - woken) / 1000.0);
                results.setToAnswerMicros.push_back (double (now - written) / 1000.0);
                break;
            }
            // Stops 20 microseconds before the deadline, and the sleeps below aim no later than
            // that, to leave time for starting the next block.
            if (now >= deadline - 20000)
                break;
            if (now - woken < spinNanos)
            {
                cpuRelax();
                continue;
            }
            const int64_t step = now - woken < 300000 ? 10000 : 50000;
            sleepUntil (std::min (now + step, deadline - 20000));
        }

        ++m;
        const int64_t now = nowNanos();
        // A little late, the loop goes on without sleeping and catches up. More than 8 periods
        // late, about 43 ms at 256 samples and 48000 Hz, it drops the lost time.
        if (now < deadline)
            sleepUntil (deadline);
        else if (now > deadline + 8 * periodNanos)
            deadline = now; // far behind: start the clock again rather than race to catch up
    }

    // Must come before the close, since `header` lies in the mapped block; after it just `results`
    // and `options` are used.
    appLinkExchange::detachDriver (header, self);
    link.close();

    const auto& times = results.wakeToAnswerMicros;
    std::fprintf (out, "blocks: %lld written at %.0f Hz, %d samples\n", (long long)results.blocksWritten,
                  options.sampleRate, options.blockSize);
    std::fprintf (out, "answers: %lld hits, %lld misses, %lld wrong\n", (long long)results.hits,
                  (long long)results.misses, (long long)results.wrong);
    // Fraction 1.0 picks the largest value. With no timed answers the three figures are 0.0, so
    // the count in parentheses tells whether they mean anything.
    std::fprintf (out, "wake-to-answer: median %.1f us, 99th percentile %.1f us, most %.1f us (%zu answers)\n",
                  percentile (times, 0.5), percentile (times, 0.99), percentile (times, 1.0), times.size());
    std::fprintf (out, "  of which the block's write and the event's set: median %.1f us, 99th percentile %.1f us\n",
                  percentile (results.writeMicros, 0.5), percentile (results.writeMicros, 0.99));
    std::fprintf (out, "  and from the set to the answer seen: median %.1f us, 99th percentile %.1f us\n",
                  percentile (results.setToAnswerMicros, 0.5), percentile (results.setToAnswerMicros, 0.99));
    if (countedBlocks == 0)
        std::fprintf (out, "no app answered: it never took the format\n");
    return 0;
}

} // namespace quorlin::tolven

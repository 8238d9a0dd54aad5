/*
 * Lets a test play the driver against app code in the same process, and adds two helpers: one
 * waits for a condition, the other yields the id of an ended process. InProcessDriver opens its
 * link when built; publish() then sets the format and write() sends blocks of the size last
 * published, after which answered() polls the block's slot.
 */
#pragma once

#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/ProcessClaim.h"
#include "engine/driverlink/simulated/SimulatedDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

/** The driver side inside the test process: publishes formats and writes blocks of the
    simulated driver's known signal, on the test's own thread. */
class InProcessDriver
{
public:
    explicit InProcessDriver (const LinkNames& names) : link (names)
    {
        // EXPECT rather than ASSERT, because ASSERT returns from the function and can't be used in
        // a constructor.
        std::string error;
        EXPECT_TRUE (link.open (error)) << error;
    }

    AppLinkHeader& header() { return link.block()->header; }
    AppLinkBlock& block() { return *link.block(); }

    void publish (int blockSize = 64, int inputs = 2, double rate = 48000.0, int realOutputs = 2)
    {
        LinkFormat format;
        format.sampleRate = rate;
        format.blockSize = blockSize;
        format.appInputs = inputs;
        format.realInputs = inputs;
        format.realOutputs = realOutputs;
        // Latencies follow the block size and differ from each other: 64 samples give 192 in and
        // 128 out.
        format.inputLatency = 3 * blockSize;
        format.outputLatency = 2 * blockSize;
        appLink::store (header().driverPid, currentProcessId());
        appLinkExchange::publishFormat (header(), format);
        appLink::store (header().running, 1);
        published = blockSize;
    }

    void write (int64_t m)
    {
        // 256 samples a channel, whatever size is published; two channels are written even if the
        // format names another number of inputs.
        std::vector<float> channels (2 * 256);
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 256; ++s)
                channels[size_t (c * 256 + s)] = SimulatedDriver::testSample (m, c, s);
        const float* inputs[] = {channels.data(), channels.data() + 256};
        appLinkExchange::writeBlock (block(), m, inputs, 2, published, link.event());
    }

    // False means that no answer to this very block came within the limit.
    bool answered (int64_t m, std::chrono::milliseconds limit = std::chrono::milliseconds (3000))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (appLinkExchange::answerFor (block(), m) == nullptr)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        return true;
    }

    DriverLink link;
    // Matches publish()'s default size.
    int published = 64;
};

// The condition runs on the caller's thread and is tried at least once, even with a limit of zero.
inline bool eventually (const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds (3000))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    return true;
}

inline int32_t endedProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit (0);
    // Waiting removes the child's process entry; until then its id would still exist.
    int status = 0;
    ::waitpid (child, &status, 0);
    return int32_t (child);
}

} // namespace quorlin::tolven::test

#pragma once

#include "engine/driverlink/DriverLink.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace quorlin::tolven
{

/** What the sound loop calls; both calls come on the loop's own thread. */
class DriverSoundClient
{
public:
    virtual ~DriverSoundClient() = default;

    /** One block of the driver's inputs (pointers into the shared slot, valid during the call);
        the client fills left and right with numSamples samples of its answer. */
    // audio thread: no allocation, no locks
    virtual void soundBlock (const float* const* inputs, int numInputs, float* left, float* right, int numSamples,
                             int64_t position) = 0;

    /** The driver published a format other than the one taken; called once per change, after
        which no block comes until `takeFormat`. */
    // audio thread: no allocation, no locks
    virtual void soundFormatChanged() = 0;
};

/** The app side's sound thread, "HALVERIN: driver's sound": it waits on the block event (100 ms
    at most), hands each block that is still due to its client and writes the answer back into
    the slot in time. Owned by `DriverAudioSource`; started, stopped and given formats on the
    message thread. Nothing here reads a header value without checking it against the layout. */
class DriverSoundLoop
{
public:
    static constexpr const char* threadName = "HALVERIN: driver's sound";
    static constexpr int waitMs = 100;
    /** Time-outs in a row, while a format is ready, after which the driver counts as gone. */
    static constexpr int staleTimeOuts = 10;

    enum class Priority
    {
        notTried,
        granted,
        refused
    };

    DriverSoundLoop();
    ~DriverSoundLoop();

    DriverSoundLoop (const DriverSoundLoop&) = delete;
    DriverSoundLoop& operator= (const DriverSoundLoop&) = delete;

    /** Notes where the ring stands (blocks in it now are never played) and clears the flags;
        call before `takeFormat` and `startThread`. */
    void prepare (DriverLink& link, DriverSoundClient& client) noexcept;

    /** Makes a format the taken one: its block size and inputs, then its generation, then the
        block's `appGeneration`. Blocks flow again from here. */
    void takeFormat (int32_t generation, int blockSize, int inputs) noexcept;

    /** Starts the thread, at real-time priority when the system grants it; false when the
        system can't make a thread. */
    bool startThread();

    /** Stops and joins the thread; no client call begins after it returns. */
    void stop();

    bool isRunning() const noexcept { return thread.joinable(); }
    bool isStale() const noexcept { return stale.load (std::memory_order_relaxed); }
    int32_t takenGeneration() const noexcept { return generationTaken.load (std::memory_order_acquire); }
    int takenBlockSize() const noexcept { return blockSizeTaken.load (std::memory_order_relaxed); }
    int64_t lastProcessed() const noexcept { return lastBlock.load (std::memory_order_relaxed); }

    Priority priority() const noexcept { return priorityState; }
    /** The system's error when real-time priority was refused. */
    int priorityError() const noexcept { return priorityErrorCode; }

    /** The thread's name as the system keeps it: cut to 15 bytes. */
    static std::string systemThreadName();

    /** Hands the client each block of the ring that is due now, by the header's counters and
        the slots' indices, and writes its answers back. The thread calls it after each wake;
        it may be called on a block of a test's own while the thread doesn't run. */
    // audio thread: no allocation, no locks
    void processDueBlocks (AppLinkBlock& block);

private:
    void run();

    DriverLink* link = nullptr;
    DriverSoundClient* client = nullptr;
    std::thread thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> formatAnnounced{false};
    std::atomic<bool> stale{false};
    std::atomic<int32_t> generationTaken{-1};
    std::atomic<int> blockSizeTaken{0};
    std::atomic<int> inputsTaken{0};
    std::atomic<int64_t> lastBlock{-1};
    Priority priorityState = Priority::notTried;
    int priorityErrorCode = 0;
    float answerLeft[appLink::maxBlockSize];
    float answerRight[appLink::maxBlockSize];
};

} // namespace quorlin::tolven

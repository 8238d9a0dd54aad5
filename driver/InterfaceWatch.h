#pragma once

#include "driver/AsioShapes.h"
#include "driver/DawView.h"
#include "driver/ProcessShared.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quorlin::tolven
{

/** Runs at most one job at a time on a thread of its own; a job offered while one runs, or
    after closing, is dropped. Owned by one driver object; any thread may offer a job. */
class SingleFlightRunner
{
public:
    ~SingleFlightRunner();

    /** Starts the job on a new thread, with the driver's own-thread flag set; false when it
        was dropped. A finished previous thread is joined, or, when this is that very thread,
        detached after `onOwnThread` ran. */
    bool run (std::function<void()> job, const std::function<void()>& onOwnThread);

    /** No job starts from now on; the running one is waited for, or left running (after
        `onOwnThread`) when this is its own thread. */
    void close (const std::function<void()>& onOwnThread);

    bool isBusy() const noexcept { return busy->load (std::memory_order_acquire); }

private:
    void endThread (const std::function<void()>& onOwnThread);

    std::mutex lock;
    bool closing = false;
    std::shared_ptr<std::atomic<bool>> busy = std::make_shared<std::atomic<bool>> (false);
    std::thread thread;
};

/** The state of one driver object's interface while it is there, gone, and back: it decides
    for every reset request, stall and probe whether the driver absorbs it, prepares the real
    interface again by itself, asks the DAW to restart, or lets the interface go and serves the
    DAW the view it kept. Owned by its `TolvenDrasp`, which wires the hooks at construction;
    the DAW's threads, the real driver's callback thread, the check thread, the back watch and
    the restart runner call it. Every field below the locks is read and written under
    `stateLock`; calls into the real driver run under `callLock`, never under `stateLock`. */
class InterfaceWatch
{
public:
    struct Hooks
    {
        std::function<double()> now; // milliseconds of a monotonic clock
        std::function<void (const std::string&)> log;
        std::function<tolven_asio::DawView()> dawView;
        std::function<void()> askDawReset;
        std::function<void (std::function<void()>)> runAsync;
        std::function<void()> realOutputReady;
        std::function<void()> onGone;
    };

    Hooks hooks;
    ProcessShared* shared = &processShared();

    // The timings; tests may shorten them.
    double openingQuietMs = 1500.0;
    double askGapMs = 5000.0;
    double rateConfirmMs = 1000.0;
    int32_t maxPrepareTries = 3;
    double probeBaseMs = 1000.0;
    double probeMaxMs = 8000.0;
    double askAnswerMs = 30000.0; // the wait for a DAW to answer a request for a return

    /** Non-owning: set when init succeeds, cleared when the driver is let go. The DAW's calls
        go through this one, so they never see a driver half taken. */
    std::atomic<asio::IASIO*> realDriverForCalls{nullptr};

    std::recursive_mutex callLock; // init, buffers, start, stop and the watch's re-preparing
    std::mutex stateLock;          // the fields below
    std::condition_variable rateChanged;

    /** The arguments of the last real createBuffers that succeeded. */
    struct PreparedArgs
    {
        asio::ASIOBufferInfo* infos = nullptr;
        int32_t count = 0;
        int32_t blockSize = 0;
        asio::ASIOCallbacks* callbacks = nullptr;
    };
    PreparedArgs preparedArgs;

    bool inCall = false;
    bool buffersOk = false;
    bool realRunning = false;
    bool dawOpening = false;
    bool viewKept = false;
    bool gone = false;
    tolven_asio::DawView keptView; // what the DAW is shown while gone
    double wentAt = 0.0;
    double nextProbeAt = 0.0;
    double askedAt = 0.0;
    int32_t askCount = 0;
    bool stoppedLooking = false;
    bool dawTakesReset = true; // as the DAW answers at createBuffers; assumed until it has
    int32_t probeTries = 0;
    bool askPending = false;
    bool changeKept = false;
    double quietUntil = 0.0;
    double absorbUntil = 0.0;
    double rateFromCallback = 0.0;
    int32_t stallTries = 0;
    tolven_asio::DawView lastView;
    tolven_asio::DawView dawSawView;

    int32_t resetRequests = 0;
    int32_t resetsAbsorbed = 0;
    int32_t resetsHandled = 0;
    int32_t resetsPassed = 0;
    int32_t goneCount = 0;
    int32_t backCount = 0;

    // Queries, each taking `stateLock`.
    bool isGone();
    bool gaveUp();
    /** Gone with no way back to this DAW by a request: didNotLoad rather than goneWaiting. */
    bool isGoneUnrecoverable();
    /** Whether a kept reset may be passed on now; call under `stateLock`. */
    bool keptResetDue (double now) const;

    /** The DAW is opening the driver (init, createBuffers). */
    void markDawOpening();
    /** The real createBuffers, noting what was prepared and what the DAW sees. */
    asio::ASIOError realCreateBuffers (asio::ASIOBufferInfo* infos, int32_t count, int32_t blockSize,
                                       asio::ASIOCallbacks* callbacks);
    /** Keeps the DAW's current view for a later loss, unless gone; call under `stateLock`. */
    void keepDawView (const tolven_asio::DawView& view);
    /** Clears the prepared state, then the real disposeBuffers (0 without a driver). */
    asio::ASIOError disposeReal();

    /** A kAsioResetRequest of the real driver, on its callback thread: decides and hands work
        to the runner, never waits. */
    void onRealDriverMessage (int32_t value);
    /** The check thread found no small block during one check period. */
    void onCallbacksStopped (const tolven_asio::DawView& view);
    /** Stops, disposes, prepares and restarts the real interface; on the restart runner. */
    void prepareAgain (const std::string& reason);

    /** Enters the gone state with the view the DAW saw; call under `stateLock`. */
    void enterGone (double now);
    /** Hands the onGone hook to runAsync. */
    void reportGone();

    /** After each probe of a gone interface; true when a request reached the DAW. */
    bool onInterfaceBack (bool probeOk, const tolven_asio::DawView& view, const std::function<bool()>& ask);
    /** Passes a kept reset on to the DAW, or drops it; through runAsync. */
    void passKeptReset();
    /** createBuffers while gone, and init on the driver's own thread while gone: true when
        this object can't get its interface back (didNotLoad). */
    bool restartWhileGone();
    /** Another Target was chosen while this one is gone: true when it stops looking now. */
    bool anotherInterfaceChosen();

    static std::string viewText (const tolven_asio::DawView& view);
    static uint64_t viewHash (const tolven_asio::DawView& view);
    static uint64_t nameHash (const std::string& text);
    static bool showsInterface (const tolven_asio::DawView& view) noexcept
    {
        return view.sampleRate > 0.0 && (view.inputs > 0 || view.outputs > 0);
    }

    void log (const std::string& text) const
    {
        if (hooks.log)
            hooks.log (text);
    }

    double now() const { return hooks.now ? hooks.now() : 0.0; }

private:
    const tolven_asio::DawView& lastKnownView() const noexcept { return viewKept ? dawSawView : lastView; }
    void askDaw() const
    {
        if (hooks.askDawReset)
            hooks.askDawReset();
    }
    void runLater (std::function<void()> job) const
    {
        if (hooks.runAsync)
            hooks.runAsync (std::move (job));
    }
};

/** One log line from a printf format. */
#if defined(__GNUC__)
__attribute__ ((format (printf, 1, 2)))
#endif
std::string formatLine (const char* format, ...);

} // namespace quorlin::tolven

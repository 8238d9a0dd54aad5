#pragma once

#include "driver/AsioShapes.h"
#include "driver/DawView.h"
#include "driver/ProcessShared.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

namespace quorlin::tolven
{

/** The state of one driver object's interface while it is there, gone, and back: the view
    the DAW is shown while it is gone, and the locks that order init against the watch.
    Owned by its `TolvenDrasp`; init and the DAW's calls use it on the DAW's threads, the
    watch threads under `stateLock`. The driver object wires its hooks at construction. */
class InterfaceWatch
{
public:
    struct Hooks
    {
        std::function<double()> now; // milliseconds since the system started
        std::function<void (const std::string&)> log;
        std::function<tolven_asio::DawView()> dawView;
        std::function<void()> askDawReset;
        std::function<void (std::function<void()>)> runAsync;
        std::function<void()> realOutputReady;
        std::function<void()> onGone;
    };

    Hooks hooks;
    ProcessShared* shared = &processShared();

    /** Non-owning: set when init succeeds, cleared when the driver is let go. The DAW's calls
        go through this one, so they never see a driver half taken. */
    std::atomic<asio::IASIO*> realDriverForCalls{nullptr};

    std::recursive_mutex callLock; // init, buffers, start, stop and the watch's re-preparing
    std::mutex stateLock;          // the fields below

    bool gone = false;
    bool stoppedLooking = false;
    double askedAt = 0.0;
    int32_t askCount = 0;
    tolven_asio::DawView keptView; // what the DAW is shown while gone
    tolven_asio::DawView dawSawView;
    bool viewKept = false;
    tolven_asio::DawView lastView;
    double lastRate = 0.0;
    double wentAt = 0.0;
    double nextProbeAt = 0.0;
    int32_t backCount = 0;
    int32_t goneCount = 0;

    /** Enters the gone state with this view; call under `stateLock`. */
    void enterGone (const tolven_asio::DawView& view, double now, uint64_t nameHash);

    /** Keeps the DAW's current view for a later loss, unless already gone; under `stateLock`. */
    void keepDawView (const tolven_asio::DawView& view);

    /** Whether a gone interface can't come back by itself (only a restart of the DAW's audio
        helps). Nothing in this object gives up yet. */
    bool isGoneUnrecoverable() const noexcept { return false; }

    void log (const std::string& text) const
    {
        if (hooks.log)
            hooks.log (text);
    }

    double now() const { return hooks.now ? hooks.now() : 0.0; }
};

} // namespace quorlin::tolven

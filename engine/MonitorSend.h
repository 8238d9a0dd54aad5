#pragma once

#include "engine/MonitorReturn.h"
#include "engine/SubBlock.h"

#include <atomic>
#include <cmath>
#include <memory>

namespace quorlin::tolven
{

class MonitorLane;

/** One send from a lane into a return: an amount (0..4) tapped before the lane's gains (pre) or
    after them. The session makes it; amount and tap may change on the message thread at any
    time, and the audio thread crossfades to them over one sub-block. */
class MonitorSend
{
public:
    /** A NaN or infinite amount leaves 0. */
    MonitorSend (std::shared_ptr<MonitorReturn> target, float amount, bool pre);

    const std::shared_ptr<MonitorReturn>& target() const noexcept { return destination; }

    /** Ignored unless finite; kept within 0..4. */
    void setAmount (float amount) noexcept;
    float amount() const noexcept { return sendAmount.load (std::memory_order_relaxed); }

    void setPre (bool pre) noexcept { preTap.store (pre, std::memory_order_relaxed); }
    bool isPre() const noexcept { return preTap.load (std::memory_order_relaxed); }

    /** Adds the lane's pair to the target's buffer, crossfading to the amount and tap over the
        sub-block: pre taps the faded signal before the lane's gains (sub's work pair), post the
        signal after them (sub's post pair). Skipped while the target is not prepared for n
        samples, or while the send is and was silent.
        audio thread: no allocation, no locks */
    void play (const SubBlock& sub) noexcept;

private:
    const std::shared_ptr<MonitorReturn> destination;
    std::atomic<float> sendAmount{0.0f};
    std::atomic<bool> preTap{false};
    float previousPre = 0.0f, previousPost = 0.0f; // the audio thread's

    JUCE_DECLARE_NON_COPYABLE (MonitorSend)
};

/** A lane paired with one of its sends, as the session hands them to the engine. */
struct LaneSend
{
    std::shared_ptr<MonitorLane> lane;
    std::shared_ptr<MonitorSend> send;
};

} // namespace quorlin::tolven

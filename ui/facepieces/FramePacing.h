#pragma once

namespace quorlin::tolven::ui
{

/** How often the face steps its animations: rarely while nothing moves, often while something
    eases to a target. Times in seconds; message thread. */
struct FramePacing
{
    static constexpr double idleInterval = 1.0 / 24.0;
    static constexpr double activeInterval = 1.0 / 62.0;
    static constexpr double otherInterval = 1.0 / 32.0;
    /** A stalled message thread never makes the animations jump further than this. */
    static constexpr double longestStep = 0.1;

    static double interval (bool idle, bool active) noexcept
    {
        return idle ? idleInterval : active ? activeInterval : otherInterval;
    }

    /** At a frame at `now`: the step to advance by, or 0 when this frame is skipped. */
    double step (double now, bool idle, bool active) noexcept
    {
        const auto elapsed = now - lastStep;
        if (elapsed < interval (idle, active))
            return 0.0;

        lastStep = now;
        return elapsed < longestStep ? elapsed : longestStep;
    }

    double lastStep = 0.0;
};

} // namespace quorlin::tolven::ui

#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace quorlin::tolven::test
{

/** A millisecond clock and a scheduler of delayed calls that only move when the test moves
    them: `advance` runs each call that falls due, in time order, with the clock at its time.
    Test thread only. */
class FakeFollowClock
{
public:
    explicit FakeFollowClock (juce::uint32 start = 1000) : now (start) {}

    juce::uint32 time() const noexcept { return now; }

    std::function<juce::uint32()> clock()
    {
        return [this] { return now; };
    }

    std::function<void (int, std::function<void()>)> scheduler()
    {
        return [this] (int delayMs, std::function<void()> call) {
            calls.push_back ({now + (juce::uint32)juce::jmax (0, delayMs), order++, std::move (call)});
        };
    }

    /** Moves the clock on, running every call due on the way. */
    void advance (juce::uint32 ms)
    {
        const auto target = now + ms;

        for (;;)
        {
            auto next = calls.end();
            for (auto it = calls.begin(); it != calls.end(); ++it)
                if (it->due <= target &&
                    (next == calls.end() || it->due < next->due || (it->due == next->due && it->order < next->order)))
                    next = it;

            if (next == calls.end())
                break;

            auto call = std::move (next->call);
            now = next->due;
            calls.erase (next);
            call();
        }

        now = target;
    }

    size_t pendingCalls() const noexcept { return calls.size(); }

private:
    struct Call
    {
        juce::uint32 due = 0;
        int order = 0;
        std::function<void()> call;
    };

    juce::uint32 now;
    int order = 0;
    std::vector<Call> calls;
};

} // namespace quorlin::tolven::test

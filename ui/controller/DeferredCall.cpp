#include "ui/controller/DeferredCall.h"

#include "app/base/OneShotTimer.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double longestLookMs = 10.0;

    void waitUntil (std::function<double()> clock, double due, std::function<void()> function)
    {
        const auto left = due - clock();

        if (left <= 0.0)
        {
            function();
            return;
        }

        OneShotTimer::callAfter ((int)std::ceil (juce::jmin (left, longestLookMs)),
                                 [clock = std::move (clock), due, function = std::move (function)]() mutable
                                 { waitUntil (std::move (clock), due, std::move (function)); });
    }
} // namespace

void callAfterDelay (const std::function<double()>& clock, double delayMs, std::function<void()> function)
{
    if (!function)
        return;

    if (!clock)
    {
        OneShotTimer::callAfter ((int)std::ceil (juce::jmax (1.0, delayMs)), std::move (function));
        return;
    }

    OneShotTimer::callAfter (1, [clock, due = clock() + delayMs, function = std::move (function)]() mutable
                             { waitUntil (std::move (clock), due, std::move (function)); });
}

} // namespace quorlin::tolven::ui

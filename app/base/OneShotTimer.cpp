/*
 * Runs a function once from a self-deleting heap timer.
 */
#include "app/base/OneShotTimer.h"

namespace quorlin::tolven
{

OneShotTimer::OneShotTimer (std::function<void()> f) : function (std::move (f)) {}

OneShotTimer::~OneShotTimer()
{
    stopTimer();
}

void OneShotTimer::callAfter (int delayMs, std::function<void()> function)
{
    auto* timer = new OneShotTimer (std::move (function));
    timer->startTimer (delayMs < 2 ? 1 : delayMs);
}

void OneShotTimer::timerCallback()
{
    stopTimer();
    // The function must leave the member before delete this destroys it; from then on only the
    // local toCall may be used.
    auto toCall = std::move (function);
    delete this;

    if (toCall)
        toCall();
}

} // namespace quorlin::tolven

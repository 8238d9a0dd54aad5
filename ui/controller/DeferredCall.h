#pragma once

#include <functional>

namespace quorlin::tolven::ui
{

/** The controller's one way to run something later on the message thread. Without a clock the
    delay is a one-shot timer's; with one, the call waits until that clock has moved on by the
    delay, looking again at least every 10 ms, so a test's clock drives every delay. Callers
    that may die meanwhile hold their token of life inside the function. Message thread. */
void callAfterDelay (const std::function<double()>& clock, double delayMs, std::function<void()> function);

} // namespace quorlin::tolven::ui

/*
 * Adds a lane's sub-block into a return's buffer, keeping the pre and post taps as two separate
 * gains so that a tap switch is a crossfade.
 */
#include "engine/MonitorSend.h"

#include <algorithm>

namespace quorlin::tolven
{

MonitorSend::MonitorSend (std::shared_ptr<MonitorReturn> target, float amount, bool pre)
    : destination (std::move (target))
{
    setAmount (amount);
    setPre (pre);
}

void MonitorSend::setAmount (float amount) noexcept
{
    if (std::isfinite (amount))
        sendAmount.store (std::clamp (amount, 0.0f, 4.0f), std::memory_order_relaxed);
}

void MonitorSend::play (const SubBlock& sub) noexcept
{
    auto& ret = *destination;
    const int n = sub.n;
    if (ret.preparedBlockSize() < n)
        return;

    const float newAmount = amount();
    const bool pre = isPre();
    const float newPre = pre ? newAmount : 0.0f;
    const float newPost = pre ? 0.0f : newAmount;
    // The last gains count too: a send just set to 0 still runs one ramp down.
    if (newPre == 0.0f && newPost == 0.0f && previousPre == 0.0f && previousPost == 0.0f)
        return;

    float* const* pair = ret.feedPair();
    float* retL = pair[0];
    float* retR = pair[1];
    const float preStep = (newPre - previousPre) / (float)n;
    const float postStep = (newPost - previousPost) / (float)n;
    float preNow = previousPre, postNow = previousPost;
    // The step is added before use, so the last sample lands on the target: from post to pre at
    // amount 1 with n 4, post runs 0.75, 0.5, 0.25, 0 while pre runs 0.25 to 1.
    for (int k = 0; k < n; ++k)
    {
        preNow += preStep;
        postNow += postStep;
        retL[k] += postNow * sub.postLeft[k] + preNow * sub.workLeft[k];
        retR[k] += postNow * sub.postRight[k] + preNow * sub.workRight[k];
    }
    previousPre = newPre;
    previousPost = newPost;
}

} // namespace quorlin::tolven

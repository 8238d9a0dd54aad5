#include "model/CopyEditWatch.h"

#include "engine/MonitorSlot.h"

namespace quorlin::tolven
{

CopyEditWatch::CopyEditWatch (const std::shared_ptr<MonitorSlot>& watched, std::function<void()> edited_)
    : copy (watched), onEdited (std::move (edited_))
{
    if (watched != nullptr)
        processor = &watched->getProcessor();

    if (processor != nullptr)
    {
        // Many plug-ins move their own parameters while they start.
        quietUntil.store (juce::Time::getMillisecondCounter() + startQuietMs, std::memory_order_relaxed);
        processor->addListener (this);
    }
}

CopyEditWatch::~CopyEditWatch()
{
    cancelPendingUpdate();

    // A copy that is gone took its processor with it.
    if (auto alive = copy.lock(); alive != nullptr && processor != nullptr)
        processor->removeListener (this);
}

void CopyEditWatch::audioProcessorParameterChanged (juce::AudioProcessor* changed, int parameterIndex, float)
{
    if (ownChanges.load (std::memory_order_acquire) > 0 || edited.load (std::memory_order_relaxed))
        return;

    // Meters and other values a plug-in moves by itself are not automatable.
    if (changed != nullptr)
    {
        const auto& parameters = changed->getParameters();

        if (parameterIndex >= 0 && parameterIndex < parameters.size() && !parameters[parameterIndex]->isAutomatable())
            return;
    }

    const auto now = juce::Time::getMillisecondCounter();

    if ((juce::int32) (quietUntil.load (std::memory_order_relaxed) - now) > 0)
        return;

    if (!edited.exchange (true, std::memory_order_acq_rel))
        triggerAsyncUpdate();
}

void CopyEditWatch::handleAsyncUpdate()
{
    // An edit the copy lost again before it was told (it got the DAW's values back) is no edit.
    if (!isEdited())
        return;

    // The call may drop this watch; nothing of it is touched afterwards.
    if (auto call = onEdited)
        call();
}

void CopyEditWatch::beginOwnChange() noexcept
{
    ownChanges.fetch_add (1, std::memory_order_acq_rel);
}

void CopyEditWatch::endOwnChange() noexcept
{
    const auto until = juce::Time::getMillisecondCounter() + afterOwnChangeQuietMs;
    auto current = quietUntil.load (std::memory_order_relaxed);

    while (current < until && !quietUntil.compare_exchange_weak (current, until, std::memory_order_relaxed))
    {
    }

    ownChanges.fetch_sub (1, std::memory_order_acq_rel);
}

CopyEditWatch::OwnChange::OwnChange (CopyEditWatch* watchToUse) noexcept : watch (watchToUse)
{
    if (watch != nullptr)
        watch->beginOwnChange();
}

CopyEditWatch::OwnChange::~OwnChange()
{
    if (auto* still = watch.get())
        still->endOwnChange();
}

} // namespace quorlin::tolven

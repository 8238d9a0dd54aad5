#include "app/platform/PlatformServices.h"

#include <juce_events/juce_events.h>

namespace quorlin::platform
{
namespace
{
    std::function<void()>& showWindowCallback()
    {
        static std::function<void()> callback;
        return callback;
    }
} // namespace

void setShowWindowCallback (std::function<void()> callback)
{
    showWindowCallback() = std::move (callback);
}

void showWindowNow()
{
    if (auto callback = showWindowCallback())
        callback();
}

bool platformStartsHidden()
{
    return false;
}

bool platformQuitAsksFirst()
{
    return false;
}

void askForMicrophone (std::function<void (bool)> answer)
{
    if (answer)
        juce::MessageManager::callAsync ([answer = std::move (answer)] { answer (true); });
}

} // namespace quorlin::platform

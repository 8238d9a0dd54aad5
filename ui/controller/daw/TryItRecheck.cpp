// The "Try it" guide's words kept current between refreshes: a second look each second while
// the guide is open or Pro Tools' silence is being timed, refreshing only when one of its four
// facts changed.

#include "ui/TolvenController.h"

#include "ui/texts/WindowFactsCollect.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int tryItTickMs = 1000;
    constexpr double tryItLongSeconds = 20.0;
} // namespace

juce::String tryItCheckKeyOf (const TolvenWindowFacts& windowFacts, bool proToolsSilentTooLong)
{
    const auto bit = [] (bool on) { return juce::String (on ? "1" : "0"); };
    return bit (windowFacts.tryItRunning) + "|" + bit (windowFacts.tryItHeard) + "|" +
           bit (windowFacts.tryItSeconds >= tryItLongSeconds) + "|" + bit (proToolsSilentTooLong);
}

void TolvenController::recheckOpenWithDaw()
{
    auto fresh = collectTolvenWindowFacts (session, follow, extras);
    completeFacts (fresh);

    const auto key = tryItCheckKeyOf (fresh, proToolsSilentTooLong());
    if (key == tryItCheckKey)
        return;

    tryItCheckKey = key;
    refresh();
}

void TolvenController::keepTryItTicking()
{
    const bool wanted = tryItKey.isNotEmpty() || processes.proToolsSilenceCounting();
    if (!wanted)
    {
        if (tryItTicker != nullptr)
            tryItTicker->stop();
        return;
    }

    if (tryItTicker == nullptr)
        tryItTicker = std::make_unique<TimedCallback> ([this] { recheckOpenWithDaw(); });
    if (!tryItTicker->isRunning())
        tryItTicker->start (tryItTickMs);
}

} // namespace quorlin::tolven::ui

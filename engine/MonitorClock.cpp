/*
 * Gives the engine its default clock, backed by JUCE's millisecond counters: one shared object
 * without state, built at the first call and kept until the program ends.
 */
#include "engine/MonitorClock.h"

namespace quorlin::tolven
{

namespace
{
    class SystemClock final : public MonitorClock
    {
    public:
        double highResolutionMs() const noexcept override { return juce::Time::getMillisecondCounterHiRes(); }
        juce::uint32 systemMs() const noexcept override { return juce::Time::getMillisecondCounter(); }
    };
} // namespace

const MonitorClock& MonitorClock::system() noexcept
{
    static const SystemClock clock;
    return clock;
}

} // namespace quorlin::tolven

/*
 * Hands out the clock that animations run on, a display-driven one by default, or whichever was
 * last put in its place.
 */
#include "ui/motion/FrameClock.h"

namespace quorlin::tolven::motion
{
namespace
{
    // Ties the callback to the life of this object, so dropping the subscription ends the frames.
    struct Attachment final : FrameSubscription
    {
        Attachment (juce::Component* component, std::function<void()> onFrame) : vblank (component, std::move (onFrame))
        {
        }
        juce::VBlankAttachment vblank;
    };

    class DisplayClock final : public FrameClock
    {
    public:
        double nowMs() const override { return juce::Time::getMillisecondCounterHiRes(); }

        std::unique_ptr<FrameSubscription> attach (juce::Component* component, std::function<void()> onFrame) override
        {
            return std::make_unique<Attachment> (component, std::move (onFrame));
        }
    };

    FrameClock* chosen = nullptr;
} // namespace

FrameClock& frameClock()
{
    // Built at the first call and kept, so the returned reference stays valid.
    static DisplayClock display;
    return chosen != nullptr ? *chosen : display;
}

void setFrameClock (FrameClock* clock)
{
    chosen = clock;
}

} // namespace quorlin::tolven::motion

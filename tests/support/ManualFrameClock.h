#pragma once

#include "ui/motion/FrameClock.h"

#include <map>

namespace quorlin::tolven::test
{

/** A frame clock that a test moves by hand: `advance` sets the time on and gives every attached
    component one frame. In force while it lives. */
class ManualFrameClock final : public motion::FrameClock
{
public:
    ManualFrameClock() { motion::setFrameClock (this); }
    ~ManualFrameClock() override { motion::setFrameClock (nullptr); }

    double nowMs() const override { return now; }

    std::unique_ptr<motion::FrameSubscription> attach (juce::Component*, std::function<void()> onFrame) override
    {
        return std::make_unique<Subscription> (*this, std::move (onFrame));
    }

    void advance (double ms)
    {
        now += ms;
        // A frame may end its own subscription (or start one): step over a copy of the ids.
        std::vector<int> ids;
        for (const auto& [id, frame] : frames)
            ids.push_back (id);
        for (auto id : ids)
            if (const auto found = frames.find (id); found != frames.end())
            {
                const auto frame = found->second;
                frame();
            }
    }

    size_t attached() const { return frames.size(); }

    double now = 1000.0;

private:
    struct Subscription final : motion::FrameSubscription
    {
        Subscription (ManualFrameClock& c, std::function<void()> f) : clock (c), id (++c.lastId)
        {
            clock.frames[id] = std::move (f);
        }
        ~Subscription() override { clock.frames.erase (id); }
        ManualFrameClock& clock;
        int id;
    };

    std::map<int, std::function<void()>> frames;
    int lastId = 0;
};

} // namespace quorlin::tolven::test

#pragma once

#include "app/base/LifetimeToken.h"
#include "follow/DawLink.h"

#include <atomic>
#include <memory>

namespace quorlin::tolven
{

/** The link used when the user has chosen no DAW ("none"): the user picks an input and
    switches monitoring by hand, and the link turns that into the arm reports the real links
    send. Owned by the follower; message thread only. Reports are posted, so an operation never
    calls back into the follower while the follower is calling it. */
class ManualDawLink : public DawLink
{
public:
    ManualDawLink() = default;
    ~ManualDawLink() override;

    juce::String dawId() const override { return "none"; }
    juce::String dawName() const override { return {}; }
    LinkAbilities abilities() const override { return {}; }
    void start() override;
    void stop() override;
    bool isRunning() const override { return running; }
    DawLinkMember member() override { return {.manual = this}; }

    /** The input counted from 0 (below 0 taken as 0), and whether it is a stereo pair with the
        next one. Tells only on a change. */
    void chooseInput (int input, bool pair);
    /** The Monitor switch; stays off while the link is stopped. Tells only on a change. */
    void setArmed (bool on);

    bool isArmed() const noexcept { return armed; }
    int chosenInput() const noexcept { return input; }
    bool isInputPair() const noexcept { return inputPair; }

    /** The report the link tells for its present choice. */
    LiveArmReport makeReport() const;

private:
    bool running = false;
    bool stateTold = false; // connected is reported once a start
    bool armed = false;
    int input = 0;
    bool inputPair = false;
    int generation = 0; // only the newest posted report is delivered
    LifetimeToken alive;

    void tell();
    void deliver (int postedGeneration);

    JUCE_DECLARE_NON_COPYABLE (ManualDawLink)
};

} // namespace quorlin::tolven

#pragma once

#include "follow/DawLink.h"

namespace quorlin::tolven
{

/** The link of a DAW whose own link this build does not have yet: it runs and stops, tells
    nothing, so the follower keeps waiting for the DAW. Owned by the follower; message thread. */
class WaitingDawLink : public DawLink
{
public:
    explicit WaitingDawLink (juce::String dawIdToFollow) : id (std::move (dawIdToFollow)) {}

    juce::String dawId() const override { return id; }
    juce::String dawName() const override;
    LinkAbilities abilities() const override { return {}; }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

private:
    juce::String id;
    bool running = false;
};

} // namespace quorlin::tolven

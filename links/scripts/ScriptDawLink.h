#pragma once

#include "follow/DawLink.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/ScriptMessages.h"

#include <functional>
#include <memory>

namespace quorlin::tolven
{

/** The link to a DAW through the script the program installs in it: kind 0 REAPER, 1 Bitwig
    Studio, 2 the Cubase side. Made stopped; owned (shared) by the follower; message thread.
    It runs and tells nothing until it opens its channel to the script. */
class ScriptDawLink : public DawLink
{
public:
    /** The way to the DAW's script. */
    class Channel
    {
    public:
        virtual ~Channel() = default;
    };

    /** What the follower sets; the times keep their defaults. */
    struct Options
    {
        std::function<std::unique_ptr<Channel>()> channelMaker; // empty: the script's own channel
        std::function<ControllerInput (const juce::String&)> inputLookup;
        int guardHoldMs = 0, guardWindowMs = 30000, guardMostChanges = 6;
    };

    ScriptDawLink (int kind, Options options);
    ~ScriptDawLink() override;

    juce::String dawId() const override;
    juce::String dawName() const override;
    LinkAbilities abilities() const override;
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }

    int kind() const noexcept { return linkKind; }
    const Options& options() const noexcept { return theOptions; }

    /** Handles the script's last kept state message again. */
    void rereadState() {}
    /** The Bitwig Studio project file the follower tells (Bitwig Studio only). */
    void setBitwigProjectFile (const juce::File& file);
    const juce::File& bitwigProjectFile() const noexcept { return bitwigProject; }

private:
    int linkKind = 0;
    Options theOptions;
    bool running = false;
    juce::File bitwigProject;

    JUCE_DECLARE_NON_COPYABLE (ScriptDawLink)
};

} // namespace quorlin::tolven

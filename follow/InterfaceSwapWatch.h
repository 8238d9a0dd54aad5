#pragma once

#include "engine/AudioSource.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

class ControllerDawLink;

/** Tells the controller link when the DAW's audio goes through an interface swap: the session's
    audio failed (its interruption time), or the interface settings the DAW shares changed (another
    interface chosen). Logic Pro's arm lights go dark during such a swap. The follower's thread. */
class InterfaceSwapWatch
{
public:
    /** The settings in force when following starts; no swap is told for them. */
    void start (const AudioSetup& audio);

    /** A new link or an ended DAW: the interruption seen last no longer counts. */
    void forgetInterruption() noexcept { lastInterruption = 0.0; }

    /** Tells the link that `linkNow` gives (may be null) of an interruption or a change of settings
        since the last look. It is asked again before each: what the first tells may run plug-in
        code whose own loop lets that link go. */
    void look (double interruptedAt, const AudioSetup& audio, const std::function<ControllerDawLink*()>& linkNow);

private:
    double lastInterruption = 0.0;
    juce::String lastSettings;
};

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** One strip of the emulated control surface as the link sees it at one moment. */
struct StripSighting
{
    int number = 0;    // the unit's index times 8 plus the strip's index
    juce::String name; // "Track " + (number + 1) when armed but unnamed
    bool armed = false;
    bool selected = false;
};

/** Keeps the strip that Logic Pro had armed through the moments in which no strip shows armed,
    by watching the strips over time and the session's interruptions. Pure: every call takes
    the link's clock in milliseconds (0 is stored as 1). Owned by the control-surface link;
    message thread. */
class ArmedStripTracker
{
public:
    void reset();
    void choose (const StripSighting& strip, juce::uint32 now);
    /** The session's audio source reported an error at now. */
    void interruption (juce::uint32 now);
    /** The strips the link has just read; only strips with a name or a light on. */
    void update (juce::uint32 now, const std::vector<StripSighting>& strips);
    void expire (juce::uint32 now);

    const std::optional<StripSighting>& chosen() const noexcept { return chosenStrip; }
    const std::optional<StripSighting>& candidate() const noexcept { return candidateStrip; }
    const std::optional<StripSighting>& pending() const noexcept { return pendingStrip; }
    /** The chosen strip changed since the link last looked. */
    bool changed() const noexcept { return changedFlag; }
    void clearChanged() noexcept { changedFlag = false; }

private:
    std::optional<StripSighting> candidateStrip, pendingStrip, chosenStrip;
    juce::String candidateNewName, lastOtherName;
    juce::uint32 pendingAt = 0, interruptionAt = 0, chosenGoneAt = 0, candidateNameAt = 0, nameDiffersAt = 0,
                 armedAgainAt = 0, chosenAt = 0, singleSince = 0;
    bool severalArmed = false;
    bool changedFlag = false;

    void dropChosen();
};

} // namespace quorlin::tolven

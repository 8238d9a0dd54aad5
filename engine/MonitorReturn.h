#pragma once

#include "engine/MonitorSlot.h"
#include "engine/SubBlock.h"

#include <atomic>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One own return bus: its chain of slots, fed by the lanes' sends, mixed into the output at
    its gains. Made by the session and shared with the engine through std::shared_ptr; its slots
    never change once made. Gains may be set on the message thread at any time; the audio thread
    ramps to them and owns the buffer and the fade. */
class MonitorReturn
{
public:
    MonitorReturn (std::vector<std::shared_ptr<MonitorSlot>> slots, juce::String name);

    /** Ignored unless both are finite; each kept within 0..4. */
    void setGains (float left, float right) noexcept;
    float gainLeft() const noexcept { return gainL.load (std::memory_order_relaxed); }
    float gainRight() const noexcept { return gainR.load (std::memory_order_relaxed); }

    /** Prepares every slot and sizes the buffer, when both values are above 0 (message thread,
        while the return does not play). */
    void prepare (double rate, int blockSize);

    const std::vector<std::shared_ptr<MonitorSlot>>& slots() const noexcept { return chain; }
    const juce::String& name() const noexcept { return returnName; }
    bool isLeaving() const noexcept { return leaving.load (std::memory_order_relaxed); }
    int preparedBlockSize() const noexcept { return preparedBlock; }

    //==============================================================================
    // The engine's (message thread, while no block runs or before the return is handed over)

    /** Marks the return as leaving the set the audio thread plays (it fades out) or staying. */
    void setLeaving (bool isLeaving) noexcept { leaving.store (isLeaving, std::memory_order_relaxed); }

    /** Sizes the buffer for blocks of this size and clears it (a size of 0 or less is ignored). */
    void sizeBuffer (int blockSize);

    /** Starts the next play from silence, fading in to the gains as they are now. */
    void restartFade() noexcept;

    /** Empties the buffer, so a start plays nothing the last run left in it. */
    void clearBuffer() noexcept;

    //==============================================================================
    // audio thread: no allocation, no locks

    /** Empties the first n samples the sends feed, unless they are empty already. */
    void clearForSubBlock (int n) noexcept;

    /** The buffer's pair, for a send to add to; marks it as holding sound. */
    float* const* feedPair() noexcept;

    /** Plays the slots over what the sends fed (or empties it when bypassed) and adds it,
        faded and at its gains, to the mix. Plays nothing once a leaving return has faded out or
        while it is not prepared for n samples. */
    void play (const SubBlock& sub) noexcept;

    /** True while a leaving return is still fading out: the set it is in must keep playing. */
    bool isFadingOut() const noexcept { return isLeaving() && fade > 0.0f; }

private:
    const std::vector<std::shared_ptr<MonitorSlot>> chain;
    const juce::String returnName;
    std::atomic<float> gainL{1.0f}, gainR{1.0f};
    std::atomic<bool> leaving{false};

    // The audio thread's (and prepare's, while the return does not play).
    juce::AudioBuffer<float> buffer;
    bool clear = true;
    int preparedBlock = 0;
    float fade = 0.0f;
    float previousGainL = 1.0f, previousGainR = 1.0f;

    JUCE_DECLARE_NON_COPYABLE (MonitorReturn)
};

} // namespace quorlin::tolven

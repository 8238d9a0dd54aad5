#pragma once

#include "engine/HeldNotes.h"
#include "engine/MidiInputTap.h"
#include "engine/MonitorSend.h"
#include "engine/MonitorSlot.h"
#include "engine/SubBlock.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** One armed input (or one MIDI-fed instrument track) as the engine plays it: its chain of
    slots, its gains, its fade and its meters. The session makes it and shares it with the engine
    through std::shared_ptr; its slots never change once it is made. Gains are set on the message
    thread at any time; the audio thread ramps to them and owns the fade, meters and MIDI state. */
class MonitorLane
{
public:
    static constexpr int historyPlaces = 2048;
    static constexpr int tunerPlaces = 16384;

    /** An audio lane on the interface input `firstInput` (and the next when stereo). */
    MonitorLane (std::vector<std::shared_ptr<MonitorSlot>> slots, int firstInput, bool stereo, juce::String name);

    /** A MIDI lane; a missing source counts as one without inputs. `instrumentFirst` (its first
        slot gets the lane's MIDI) holds only when the lane has a slot. */
    MonitorLane (std::vector<std::shared_ptr<MonitorSlot>> slots, std::shared_ptr<const MidiLaneSource> source,
                 bool instrumentFirst, juce::String name);

    /** Ignored unless both are finite; each kept within 0..4. */
    void setGains (float left, float right) noexcept;
    float gainLeft() const noexcept { return gainL.load (std::memory_order_relaxed); }
    float gainRight() const noexcept { return gainR.load (std::memory_order_relaxed); }

    const std::vector<std::shared_ptr<MonitorSlot>>& slots() const noexcept { return chain; }
    int firstInput() const noexcept { return input; }
    bool isStereo() const noexcept { return stereoInput; }
    const juce::String& name() const noexcept { return laneName; }
    const std::shared_ptr<const MidiLaneSource>& midiSource() const noexcept { return source; }
    bool isMidiLane() const noexcept { return source != nullptr; }
    bool isInstrumentFirst() const noexcept { return instrumentFirstSlot; }

    /** Output RMS over input RMS of the chain, 0.0630957..3.9810717. */
    float chainGain() const noexcept { return measuredChainGain.load (std::memory_order_relaxed); }

    /** Sub-blocks whose input peak reached 0.999. */
    int clips() const noexcept { return clipCount.load (std::memory_order_relaxed); }

    bool isLeaving() const noexcept { return leaving.load (std::memory_order_relaxed); }

    /** Count of level-history windows written so far. */
    int historyWritten() const noexcept { return historyCount.load (std::memory_order_acquire); }

    /** Count of tuner samples written so far. */
    int tunerWritten() const noexcept { return tunerWriteIndex.load (std::memory_order_acquire); }

    /** Ask for note-offs of every held note at the next sub-block (any thread). */
    void requestNotesOff() noexcept { notesOffRequest.store (true, std::memory_order_release); }

    //==============================================================================
    // The engine's (message thread, while no block runs or before the lane is handed over)

    /** Marks the lane as leaving the set the audio thread plays (it fades out) or staying. */
    void setLeaving (bool isLeaving) noexcept { leaving.store (isLeaving, std::memory_order_relaxed); }

    /** Starts the next play from silence, fading in to the gains as they are now. */
    void restartFade() noexcept;

    /** Forgets the held notes and a waiting note-off request (the engine has stopped). */
    void forgetHeldNotes() noexcept;

    //==============================================================================
    // audio thread: no allocation, no locks

    /** Reads the lane's input (or its MIDI), plays its slots, fades and gains it into the mix and
        the reverb send, and feeds its sends. */
    void play (const SubBlock& sub, const std::vector<std::shared_ptr<MonitorSend>>& sends) noexcept;

    /** False once a leaving lane has faded out: it adds nothing more. */
    bool isAudible() const noexcept { return !isLeaving() || fade > 0.0f; }

    /** True while a leaving lane is still fading out: the set it is in must keep playing. */
    bool isFadingOut() const noexcept { return isLeaving() && fade > 0.0f; }

private:
    friend int readTapSamples (const MonitorLane&, int&, float*, int);
    friend int readTunerSamples (const MonitorLane&, int&, float*, int);

    // The audio thread's state (set by restartFade and forgetHeldNotes on the message thread while
    // no block runs). The rings are atomics because the watch reads them while they are written;
    // their counts wrap as unsigned numbers.
    double smoothedIn = 0.0, smoothedOut = 0.0;
    std::atomic<float> measuredChainGain{1.0f};
    const std::vector<std::shared_ptr<MonitorSlot>> chain;
    const int input;
    const bool stereoInput;
    const juce::String laneName;
    std::atomic<int> clipCount{0};
    const std::shared_ptr<const MidiLaneSource> source;
    const bool instrumentFirstSlot;
    juce::MidiBuffer midi;
    HeldNotes heldNotes;
    std::atomic<bool> notesOffRequest{false};
    bool wasLeaving = false;
    std::array<std::atomic<float>, tunerPlaces> tunerRing{};
    std::atomic<int> tunerWriteIndex{0};
    float tunerSum = 0.0f, tunerLowPass = 0.0f;
    int tunerCount = 0;
    std::atomic<float> gainL{1.0f}, gainR{1.0f};
    std::atomic<bool> leaving{false};
    std::array<std::atomic<float>, historyPlaces> history{};
    std::atomic<int> historyCount{0};
    float windowPeak = 0.0f;
    int windowFill = 0;
    float fade = 0.0f;
    float previousGainL = 1.0f, previousGainR = 1.0f;

    static std::vector<std::shared_ptr<MonitorSlot>> withoutNulls (std::vector<std::shared_ptr<MonitorSlot>> slots);

    // audio thread: no allocation, no locks
    void readInput (const SubBlock& sub) noexcept;
    void collectMidi (const SubBlock& sub) noexcept;
    void playMidiSlots (const SubBlock& sub) noexcept;
    void playAudioSlots (const SubBlock& sub) noexcept;
    void fadeIntoMix (const SubBlock& sub) noexcept;
    void writeHistory (const float* left, const float* right, int n, int window) noexcept;
    void feedTuner (const float* left, const float* right, int n, int decimation, float coefficient) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MonitorLane)
};

/** Reads level-history entries from the reader's position on (the monitor watch, message
    thread); a reader more than 1984 windows behind jumps to the newest 1024 or fewer. Returns
    the count copied. */
int readTapSamples (const MonitorLane& lane, int& readerPosition, float* destination, int count);

/** The same for the tuner ring; a reader more than 15872 behind jumps to the newest 8192 or fewer. */
int readTunerSamples (const MonitorLane& lane, int& readerPosition, float* destination, int count);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quorlin::tolven
{

using MidiBytes = std::vector<uint8_t>;
using MidiAnswers = std::vector<MidiBytes>;

/** What a unit made of one message the DAW sent it. */
struct UnitTakeResult
{
    bool taken = false;      // the message belongs to the protocol and was well formed
    bool changed = false;    // display or lamps changed, or the unit came online: read the strips again
    bool faderMoved = false; // a strip fader's value changed
    bool reset = false;      // the DAW reset the unit
};

/** The surface the DAW draws on one emulated unit: two display rows, the lamps, the faders. */
struct UnitSurface
{
    static constexpr int displaySize = 112;
    static constexpr int rowSize = 56;

    juce::String display = juce::String::repeatedString (" ", displaySize);
    std::array<int, 32> lamps{}; // REC/RDY 0-7, SOLO 8-15, MUTE 16-23, SELECT 24-31; 0 off, 1 on, 2 flashing
    std::array<int, 9> faders{-1, -1, -1, -1, -1, -1, -1, -1, -1}; // 14 bits; 8 is the master; -1 unknown
    bool flip = false;
    bool online = false;
    int displayModel = 0; // model byte of the last display message that wrote text; 0 none

    void clearSurface() { *this = UnitSurface(); }
};

/** One emulated Mackie Control (unit 0) or Extender (the others). Plain data: the link calls it
    on the message thread with its clock, the port keeper on the MIDI input thread under its
    lock. It keeps the DAW's drawing and turns a blinking REC/RDY lamp into a steady arm. */
struct MackieUnit : UnitSurface
{
    struct BlinkState
    {
        bool lit = false, flashing = false, blinking = false, spared = false;
        int changes = 0;
        uint32_t lastChange = 0;
    };

    bool extender = false;
    int index = 0;
    bool record = false;
    std::array<uint32_t, 8> recOffTimes{};
    std::array<bool, 8> recHeld{};
    int blinkHold = 0, shortestGap = 0, longestGap = 0; // Logic Pro timing when blinkHold > 0
    std::array<BlinkState, 8> blinks{};
    bool holdAll = false;

    MackieUnit (bool isExtender, int unitIndex);

    void resetState();
    /** "XYZTVN" + (index + 1). */
    juce::String serial() const;

    /** One message from the DAW, as the protocol describes it; answers go back on this unit. */
    UnitTakeResult takeHostMessage (const uint8_t* data, size_t size, MidiAnswers& answers);
    /** The link's entry: takeHostMessage plus the REC/RDY timing. */
    UnitTakeResult take (const uint8_t* data, size_t size, MidiAnswers& answers, uint32_t now, int hold);
    /** Timed work; true when a lamp changed. */
    bool tick (uint32_t now, int hold);
    bool busy() const;
    void setHoldAll (bool on, uint32_t now);
    bool logicTiming() const noexcept { return blinkHold > 0; }

    /** F0 00 00 66 <14 or 15> <command> <bytes> F7. */
    MidiBytes sysEx (uint8_t command, const MidiBytes& bytes) const;
    MidiBytes connectionQuery() const;

private:
    UnitTakeResult takeSysEx (const uint8_t* data, size_t size, MidiAnswers& answers);
    MidiBytes serialBytes() const;
    void noteChange (int strip, int value, uint32_t now);
    bool recompute (uint32_t now, int hold);
};

/** The 7 characters of a strip's cell, trimmed; empty for a row above 1 or a strip above 7. */
juce::String displayCell (const juce::String& display, int row, int strip);
/** The 56 characters of a row; empty for a row above 1. */
juce::String displayRow (const juce::String& display, int row);

/** 90 <note> <7F or 00>. */
MidiBytes noteOnMessage (int note, bool on);
/** MUTE of strip 0..7 pressed and let go; empty above 7. */
MidiAnswers mutePressMessages (int strip);

/** "-inf dB", "-60.0 dB", "10.0 dB": the level a 14-bit fader value shows. */
juce::String faderDbText (int value);

/** Whether the message is a Mackie SysEx of a taken model (10, 11, 14, 15): at least 7 bytes,
    F0 00 00 66 <model> ... F7. */
bool isMackieSysEx (const uint8_t* data, size_t size);

} // namespace quorlin::tolven

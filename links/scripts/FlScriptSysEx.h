#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace quorlin::tolven
{

// JSON objects carried in System Exclusive messages between the program and a DAW script on the
// first port pair: F0 7D 52, a unit byte, part index, part count, a 14-bit message id (low seven
// bits first), the next slice of the 7-bit JSON text, F7. Pure functions and plain values; any
// thread.

/** The unit bytes: FL Studio's script and the Cubase script. */
inline constexpr uint8_t flSysExUnit = 0x46;
inline constexpr uint8_t cubaseSysExUnit = 0x43;

/** A sent part carries at most this much text; a received one may carry up to 800 bytes. */
inline constexpr int sysExPartPayload = 200;
inline constexpr int sysExMostParts = 127;

/** The unfinished messages of one receiving side, by message id, the oldest pushed out when a
    ninth one starts. */
struct SysExJsonAssembler
{
    uint8_t unit = flSysExUnit;
    std::map<int, std::map<uint8_t, std::vector<uint8_t>>> pending;
    std::vector<int> order;

    static constexpr size_t mostPending = 8;
};

/** The text as the parts carry it: compact JSON, at most 6 decimal places, every character
    above 127 as "\u" escapes (two for one above U+FFFF). */
std::string sysExJsonText (const juce::var& message);

/** The parts of one message, in order; none when the text needs more than 127 parts. */
std::vector<std::vector<uint8_t>> packJsonSysEx (const juce::var& message, int id, uint8_t unit);

/** Longer than 8 bytes, F0 7D 52 and the unit first, F7 last. */
bool isScriptSysEx (const uint8_t* data, size_t length, uint8_t unit);

/** Takes one part; gives the JSON object once its last missing part came. A malformed part is
    dropped without a word. */
std::optional<juce::var> unpackJsonSysEx (SysExJsonAssembler& assembler, const uint8_t* data, size_t length);

} // namespace quorlin::tolven

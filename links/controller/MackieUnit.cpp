/*
 * Models one control-surface unit: it turns the host's MIDI into lamps, faders and display text
 * and queues answers to the host's queries. Messages enter through take, which passes them to
 * takeHostMessage and on to takeSysEx, and then settles what the first eight lamps show. Those
 * lamps can lag behind the host, so tick must follow with the same millisecond-style clock, or a
 * lamp due to go dark may stay lit. One timing mode delays each off; the other lights a lamp only
 * while it blinks or flashes.
 */
#include "links/controller/MackieUnit.h"

#include <cmath>

namespace quorlin::tolven
{
namespace
{
    constexpr uint8_t mackieControlModel = 0x14, extenderModel = 0x15;
    // Three letters of the program's own, then the unit's digit; the DAW's answer is never checked.
    constexpr char challengeLetters[] = "HLV";

    bool takenModel (int model)
    {
        return model == 0x10 || model == 0x11 || model == 0x14 || model == 0x15;
    }

    // Keeps a stored off time from being 0, the value resetState leaves when there is none.
    uint32_t atLeastOne (uint32_t time)
    {
        return time == 0 ? 1u : time;
    }

    bool isRecRdyNote (const uint8_t* data, size_t size)
    {
        return size == 3 && (data[0] == 0x80 || data[0] == 0x90) && data[1] <= 0x07;
    }
} // namespace

// Seven bytes is the shortest frame: four of header, model, command and the end byte. Callers that
// get true may therefore read data[4] and data[5] and subtract 7 from the size.
bool isMackieSysEx (const uint8_t* data, size_t size)
{
    return data != nullptr && size >= 7 && data[0] == 0xf0 && data[size - 1] == 0xf7 && data[1] == 0 && data[2] == 0 &&
           data[3] == 0x66 && takenModel (data[4]);
}

// The limit of 8 keeps index + 1 a single digit, so serial() is exactly the seven characters that
// serialBytes sends.
MackieUnit::MackieUnit (bool isExtender, int unitIndex) : extender (isExtender), index (juce::jlimit (0, 8, unitIndex))
{
}

void MackieUnit::resetState()
{
    clearSurface();
    record = false;
    recOffTimes.fill (0);
    recHeld.fill (false);
    blinks.fill (BlinkState());
    holdAll = false;
}

juce::String MackieUnit::serial() const
{
    return "XYZTVN" + juce::String (index + 1);
}

MidiBytes MackieUnit::serialBytes() const
{
    MidiBytes bytes;

    for (auto c : serial())
        bytes.push_back ((uint8_t)(c & 0x7f));

    bytes.resize (7, '0');
    return bytes;
}

MidiBytes MackieUnit::sysEx (uint8_t command, const MidiBytes& bytes) const
{
    MidiBytes message{0xf0, 0x00, 0x00, 0x66, extender ? extenderModel : mackieControlModel, command};
    message.insert (message.end(), bytes.begin(), bytes.end());
    message.push_back (0xf7);
    return message;
}

MidiBytes MackieUnit::connectionQuery() const
{
    auto payload = serialBytes();
    payload.insert (payload.end(), challengeLetters, challengeLetters + 3);
    payload.push_back ((uint8_t)('0' + (index + 1) % 10));
    return sysEx (0x01, payload);
}

// A message that is malformed or not meant for the unit leaves taken false and the state as it
// was. The first accepted channel message also reports changed, since it brings the unit online.
UnitTakeResult MackieUnit::takeHostMessage (const uint8_t* data, size_t size, MidiAnswers& answers)
{
    UnitTakeResult result;

    if (data == nullptr || size == 0)
        return result;

    if (data[0] == 0xf0)
        return takeSysEx (data, size, answers);

    const int status = data[0] & 0xf0;
    const int channel = data[0] & 0x0f;

    // Data bytes without a status byte are refused here, so running status has to be expanded
    // before the call.
    if (status < 0x80 || status > 0xe0)
        return result;

    const size_t wanted = status == 0xc0 || status == 0xd0 ? 2 : 3;

    if (size != wanted)
        return result;

    for (size_t i = 1; i < size; ++i)
        if (data[i] >= 0x80)
            return result;

    switch (status)
    {
    case 0x80:
    case 0x90:
    {
        const int note = data[1];

        if (channel != 0 || note > 0x76)
            return result;

        const int velocity = data[2];
        // Velocity 1 means flashing and is stored as 2; any higher velocity is steady light,
        // stored as 1. The blink tracking relies on that 2.
        const int value = status == 0x80 || velocity == 0 ? 0 : velocity == 1 ? 2 : 1;

        if (note <= 0x1f)
        {
            result.changed = lamps[(size_t)note] != value;
            lamps[(size_t)note] = value;
        }
        else if (note == 0x32)
        {
            result.changed = flip != (value != 0);
            flip = value != 0;
        }
        else if (note == 0x5f)
        {
            record = value != 0;
        }
        break;
    }
    case 0xe0:
    {
        if (channel > 8)
            return result;

        // Two 7-bit halves, low one first: 0x7f and 0x7f give 16383. Channel 8 is stored too but
        // never reports faderMoved.
        const int value = (data[2] << 7) | data[1];
        result.faderMoved = faders[(size_t)channel] != value && channel < 8;
        faders[(size_t)channel] = value;
        break;
    }
    case 0xb0:
    case 0xd0:
        break; // V-Pot rings, time code digits and meters
    default:
        return result; // polyphonic pressure, program change
    }

    result.taken = true;

    if (!online)
        result.changed = true;

    online = true;
    return result;
}

UnitTakeResult MackieUnit::takeSysEx (const uint8_t* data, size_t size, MidiAnswers& answers)
{
    UnitTakeResult result;

    if (!isMackieSysEx (data, size))
        return result;

    for (size_t i = 1; i + 1 < size; ++i)
        if (data[i] >= 0x80)
            return result;

    result.taken = true;

    if (size < 7)
        return result;

    const int model = data[4];
    const int command = data[5];
    const uint8_t* payload = data + 6;
    const size_t payloadSize = size - 7;
    const uint8_t ownModel = extender ? extenderModel : mackieControlModel;

    switch (command)
    {
    case 0x00:
        // Answers only a query for its own model, and returns before online is set, so being
        // queried does not bring the unit online.
        if (model == ownModel)
            answers.push_back (connectionQuery());
        return result;
    case 0x02:
        if (payloadSize >= 7)
            answers.push_back (sysEx (0x03, serialBytes()));
        break;
    case 0x08:
    case 0x0f:
    case 0x63:
    {
        // Read before the reset, so that changed tells whether a unit that was online has been
        // reset. The early return also keeps the lines at the end from setting online again.
        const bool wasOnline = online;
        resetState();
        result.reset = true;
        result.changed = wasOnline;
        return result;
    }
    case 0x12:
    {
        result.taken = payloadSize > 0;

        if (payloadSize == 0 || payload[0] >= 0x70)
            return result;

        displayModel = model;
        const int offset = payload[0];

        for (size_t j = 1; j < payloadSize; ++j)
        {
            // The first payload byte is the offset, so text starts at j = 1: with offset 7, the
            // first character lands at position 7. Text running past the display is cut off, not
            // wrapped.
            const int position = offset + (int)j - 1;

            if (position >= displaySize)
                break;

            const auto c = payload[j];
            const juce::juce_wchar shown = c >= 0x20 && c <= 0x7e ? (juce::juce_wchar)c : ' ';

            if (display[position] != shown)
            {
                result.changed = true;
                display = display.substring (0, position) + juce::String::charToString (shown) +
                          display.substring (position + 1);
            }
        }
        break;
    }
    case 0x13:
        answers.push_back (sysEx (0x14, {'V', '3', '.', '0', '0'}));
        break;
    case 0x1a:
        if (payloadSize <= 1)
            answers.push_back (sysEx (0x1b, serialBytes()));
        break;
    case 0x61:
        for (auto& fader : faders)
        {
            result.faderMoved = result.faderMoved || fader != 0;
            fader = 0;
        }
        break;
    case 0x62:
        for (auto& lamp : lamps)
        {
            result.changed = result.changed || lamp != 0;
            lamp = 0;
        }
        result.changed = result.changed || flip;
        flip = false;
        break;
    default:
        break;
    }

    if (!online)
        result.changed = true;

    online = true;
    return result;
}

// Without logicTiming(), an off for a lit REC/RDY lamp is withheld for hold: an off at 1000 with a
// hold of 300 darkens the lamp at the first tick from 1300 on, and an on before that cancels it.
// With logicTiming(), the raw lamp value only feeds noteChange, and recompute decides what shows.
UnitTakeResult MackieUnit::take (const uint8_t* data, size_t size, MidiAnswers& answers, uint32_t now, int hold)
{
    if (!logicTiming())
    {
        if (isRecRdyNote (data, size))
        {
            const int strip = data[1];
            const bool on = data[0] == 0x90 && data[2] > 0;

            if (on)
            {
                recHeld[(size_t)strip] = false;
            }
            else if (lamps[(size_t)strip] != 0)
            {
                // A repeated off keeps the first time, otherwise a host that resends it would push
                // the end of the hold back each time.
                if (!recHeld[(size_t)strip])
                    recOffTimes[(size_t)strip] = atLeastOne (now);

                if (hold > 0)
                {
                    recHeld[(size_t)strip] = true;
                    UnitTakeResult held;
                    held.taken = true;
                    return held;
                }
            }
        }

        return takeHostMessage (data, size, answers);
    }

    std::array<int, 8> before{};
    std::copy (lamps.begin(), lamps.begin() + 8, before.begin());
    const bool wasOnline = online;

    auto result = takeHostMessage (data, size, answers);

    // After a reset the lamps copied into before are out of date, so they must not be written
    // back.
    if (!result.taken || result.reset)
        return result;

    if (isRecRdyNote (data, size))
    {
        const int strip = data[1];
        noteChange (strip, lamps[(size_t)strip], now);
        // takeHostMessage has already stored the raw value. Putting the shown one back lets
        // recompute see the difference and note the off time.
        lamps[(size_t)strip] = before[(size_t)strip];
        result.changed = !wasOnline;
    }
    else if (data[0] == 0xf0 && data[5] == 0x62)
    {
        for (int s = 0; s < 8; ++s)
            noteChange (s, 0, now);

        std::copy (before.begin(), before.end(), lamps.begin());
    }

    if (recompute (now, hold))
        result.changed = true;

    return result;
}

// Judges a blink by the time between two changes of light. The first change only starts the clock;
// a second one within shortestGap to longestGap sets blinking, and one outside it ends blinking
// unless the strip is held or spared.
void MackieUnit::noteChange (int strip, int value, uint32_t now)
{
    auto& state = blinks[(size_t)strip];
    state.flashing = value == 2;
    const bool lit = value != 0;

    // Repeats of the same state must not move lastChange, or they would shorten the measured gap
    // and prolong the hold.
    if (lit == state.lit)
        return;

    // Unsigned subtraction gives the right gap even when the clock wraps past its highest value.
    const uint32_t gap = now - state.lastChange;
    const auto shortest = (uint32_t)juce::jmax (shortestGap, 0);
    const auto longest = (uint32_t)juce::jmax (longestGap, 0);
    const bool inWindow = state.changes > 0 && shortest <= gap && gap <= longest;
    const bool stays = state.blinking && (holdAll || (state.spared && gap <= longest));

    state.blinking = inWindow || stays;
    state.spared = false;
    state.lit = lit;
    state.lastChange = now;
    state.changes = juce::jmin (state.changes + 1, 2);
}

// A lamp that is lit but neither blinking nor flashing shows as 0, so steady light alone does not
// count.
bool MackieUnit::recompute (uint32_t now, int hold)
{
    bool changed = false;

    for (size_t s = 0; s < 8; ++s)
    {
        auto& state = blinks[s];

        if (state.blinking && !state.flashing && !holdAll)
        {
            // The wait depends on the phase: blinkHold while the lamp is lit, the caller's hold
            // while it is dark. Going without a change for that long ends the blink.
            const int window = state.lit ? blinkHold : hold;

            if (now - state.lastChange >= (uint32_t)juce::jmax (window, 0))
                state.blinking = false;
        }

        const int value = state.flashing ? 2 : state.blinking ? 1 : 0;

        if (value != lamps[s])
        {
            if (value == 0)
                recOffTimes[s] = atLeastOne (now);

            lamps[s] = value;
            changed = true;
        }
    }

    return changed;
}

bool MackieUnit::tick (uint32_t now, int hold)
{
    if (logicTiming())
        return recompute (now, hold);

    bool changed = false;

    for (size_t s = 0; s < 8; ++s)
    {
        if (!recHeld[s] || now - recOffTimes[s] < (uint32_t)juce::jmax (hold, 0))
            continue;

        recHeld[s] = false;

        // The lamp may already be dark, for example after command 0x62, and then there is no
        // change to report.
        if (lamps[s] != 0)
        {
            lamps[s] = 0;
            changed = true;
        }
    }

    return changed;
}

// True while some strip is waiting on time, so tick is still needed. Flashing strips have no time
// limit.
bool MackieUnit::busy() const
{
    for (size_t s = 0; s < 8; ++s)
        if (logicTiming() ? blinks[s].blinking && !blinks[s].flashing : recHeld[s])
            return true;

    return false;
}

// On release, blinking strips get a fresh start time, so the next recompute does not drop them for
// the time spent held. Being spared lets their next change come sooner than shortestGap, because
// that gap now runs from the release and not from a real change.
void MackieUnit::setHoldAll (bool on, uint32_t now)
{
    if (on == holdAll)
        return;

    holdAll = on;

    if (!on)
        for (auto& state : blinks)
            if (state.blinking)
            {
                state.lastChange = now;
                state.spared = true;
            }
}

juce::String displayRow (const juce::String& display, int row)
{
    if (row < 0 || row > 1)
        return {};

    return display.substring (row * UnitSurface::rowSize, (row + 1) * UnitSurface::rowSize);
}

juce::String displayCell (const juce::String& display, int row, int strip)
{
    if (row < 0 || row > 1 || strip < 0 || strip > 7)
        return {};

    // Cells are seven characters wide: strip 3 of row 0 covers positions 21 to 27.
    const int from = row * UnitSurface::rowSize + strip * 7;
    return display.substring (from, from + 7).trim();
}

MidiBytes noteOnMessage (int note, bool on)
{
    return {0x90, (uint8_t)(note & 0x7f), (uint8_t)(on ? 0x7f : 0x00)};
}

// Press and release go out as a pair, the release being a note-on with velocity 0. Strip 2 uses
// note 0x12.
MidiAnswers mutePressMessages (int strip)
{
    if (strip < 0 || strip > 7)
        return {};

    return {noteOnMessage (0x10 + strip, true), noteOnMessage (0x10 + strip, false)};
}

juce::String faderDbText (int value)
{
    if (value <= 0)
        return "-inf dB";

    const double x = juce::jmin (value / 16383.0, 1.0);
    // The four lines meet at their joins, so the level never jumps: x = 0.5 gives -10 dB from
    // either side, 0.25 gives -30 and 0.0625 gives -60. Full travel is +10 dB, and 8192 reads
    // "-10.0 dB".
    const double db = x >= 0.5      ? 40.0 * x - 30.0
                      : x >= 0.25   ? 80.0 * x - 50.0
                      : x >= 0.0625 ? 160.0 * x - 70.0
                                    : 480.0 * x - 90.0;
    // Halves away from zero; -0.0 shows as 0.0.
    double rounded = std::round (db * 10.0) / 10.0;

    if (rounded == 0.0)
        rounded = 0.0;

    return juce::String (rounded, 1) + " dB";
}

} // namespace quorlin::tolven

/*
 * Decodes what the host sends to one eight-strip control surface into display text, fader
 * positions and lamps. takeHostMessage() sorts each message by its status byte and passes switch
 * bytes to takeSwitch(), which relies on the zone chosen by an earlier controller 0x0c. tick() has
 * to be called regularly: it ends the lamp hold that takeSwitch() begins and resets the unit when
 * pings stop. Both report through UnitTakeResult, where taken means recognised and changed means
 * the shown state differs.
 */
#include "links/controller/HuiUnit.h"

namespace quorlin::tolven
{
namespace
{
    // Keeps a recorded time distinct from the 0 that resetState() writes.
    uint32_t atLeastOne (uint32_t time)
    {
        return time == 0 ? 1u : time;
    }

    bool dataBytesBelow80 (const uint8_t* data, size_t from, size_t to)
    {
        for (size_t i = from; i < to; ++i)
            if (data[i] >= 0x80)
                return false;
        return true;
    }
} // namespace

HuiUnit::HuiUnit (int unitIndex) : index (juce::jlimit (0, 8, unitIndex)) {}

void HuiUnit::resetState()
{
    clearSurface();
    zone = -1;
    faderHighBytes.fill (0);
    recOn.fill (false);
    recOffTimes.fill (0);
    lastPing = 0;
}

UnitTakeResult HuiUnit::takeHostMessage (const uint8_t* data, size_t size, MidiAnswers& answers, uint32_t now)
{
    UnitTakeResult result;

    if (data == nullptr || size == 0)
        return result;

    if (data[0] == 0xf0)
    {
        if (size < 8 || data[size - 1] != 0xf7 || data[1] != 0 || data[2] != 0 || data[3] != 0x66 || data[4] != 0x05 ||
            data[5] != 0x00 || !dataBytesBelow80 (data, 1, size - 1))
            return result;

        const int command = data[6];

        if (command == 0x10)
        {
            // Six header bytes, the command, the strip, four characters and the closing 0xf7 make
            // 13.
            if (size != 13)
                return result;

            result.taken = true;
            const int strip = data[7];

            if (strip >= 8)
                return result;

            for (int i = 0; i < 4; ++i)
            {
                const auto c = data[8 + i];
                const juce::juce_wchar shown = c >= 0x20 && c <= 0x7e ? (juce::juce_wchar)c : ' ';
                // Each strip owns seven columns but just the first four are written: strip 2 fills
                // 14 to 17.
                const int position = strip * 7 + i;

                if (display[position] != shown)
                {
                    result.changed = true;
                    display = display.substring (0, position) + juce::String::charToString (shown) +
                              display.substring (position + 1);
                }
            }
        }
        else if (command == 0x11 || command == 0x12)
        {
            result.taken = true;
        }

        return result;
    }

    if (size == 3 && (data[0] == 0x90 || data[0] == 0x80) && data[1] == 0 && data[2] == 0)
    {
        answers.push_back ({0x90, 0x00, 0x7f});
        lastPing = atLeastOne (now);
        ++pings;
        result.taken = true;

        if (!online)
        {
            online = true;
            result.changed = true;
        }

        return result;
    }

    // An odd size means a status byte followed by whole controller and value pairs, so one message
    // can choose a zone and then set its switches.
    if (data[0] == 0xb0 && size >= 3 && size % 2 == 1 && dataBytesBelow80 (data, 1, size))
    {
        result.taken = true;

        for (size_t i = 1; i + 1 < size; i += 2)
        {
            const int controller = data[i], value = data[i + 1];

            if (controller == 0x0c)
            {
                zone = value <= 0x1d ? value : -1;
            }
            else if (controller <= 0x07)
            {
                faderHighBytes[(size_t)controller] = value;
                // The high byte moves the fader at once, with the low seven bits at zero until the
                // low byte comes.
                const int fader = value << 7;
                result.faderMoved = result.faderMoved || faders[(size_t)controller] != fader;
                faders[(size_t)controller] = fader;
            }
            else if (controller >= 0x20 && controller <= 0x27)
            {
                const int strip = controller & 7;
                // High 0x40 and low 0x10 give 64 * 128 + 16 = 8208.
                const int fader = (faderHighBytes[(size_t)strip] << 7) | value;
                result.faderMoved = result.faderMoved || faders[(size_t)strip] != fader;
                faders[(size_t)strip] = fader;
            }
            else if (controller == 0x2c)
            {
                // The call stands left of the || so that an earlier change in the same message
                // can't skip it.
                result.changed = takeSwitch (value, now) || result.changed;
            }
        }

        return result;
    }

    const int status = data[0] & 0xf0;

    if ((status == 0xa0 || status == 0x90 || data[0] == 0xff) && dataBytesBelow80 (data, 1, size))
        result.taken = true;

    return result;
}

bool HuiUnit::takeSwitch (int value, uint32_t now)
{
    // The zone is the strip here, so higher zones are ignored. In zone 2, value 0x41 is port 1
    // switched on and lights lamp 26.
    if (zone < 0 || zone > 7 || (value & 0x30) != 0)
        return false;

    const bool on = (value & 0x40) != 0;
    const int port = value & 7;
    const auto strip = (size_t)zone;

    auto setLamp = [this] (size_t note, int lampValue)
    {
        const bool changed = lamps[note] != lampValue;
        lamps[note] = lampValue;
        return changed;
    };

    switch (port)
    {
    case 1:
        return setLamp (24 + strip, on ? 1 : 0);
    case 2:
        return setLamp (16 + strip, on ? 1 : 0);
    case 3:
        return setLamp (8 + strip, on ? 1 : 0);
    case 7:
        if (on)
        {
            recOn[strip] = true;
            return setLamp (strip, 1);
        }

        // Stamped just on the change from on to off, so repeated off messages don't stretch the
        // hold.
        if (recOn[strip])
            recOffTimes[strip] = atLeastOne (now);

        recOn[strip] = false;

        // Off, but still counted as lit until the hold has passed.
        if (lamps[strip] == 1)
            lamps[strip] = 2;

        // No change is reported yet; tick() does that when it sets the lamp to 0.
        return false;
    default:
        return false;
    }
}

UnitTakeResult HuiUnit::tick (uint32_t now, int pingTimeout, int hold)
{
    UnitTakeResult result;

    // Unsigned subtraction stays right when the clock wraps: off at 0xfffffff0 and now at 0x10
    // gives 32 ms. A negative hold counts as 0.
    for (size_t s = 0; s < 8; ++s)
        if (lamps[s] == 2 && !recOn[s] && now - recOffTimes[s] >= (uint32_t)juce::jmax (hold, 0))
        {
            lamps[s] = 0;
            result.changed = true;
        }

    // A timeout of 0 or less turns this check off.
    if (online && pingTimeout > 0 && now - lastPing >= (uint32_t)pingTimeout)
    {
        resetState();
        result.changed = true;
        result.reset = true;
    }

    return result;
}

} // namespace quorlin::tolven

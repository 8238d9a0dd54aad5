/*
 * Turns one raw MIDI message into a short phrase for a person to read. describeMackieMessage picks
 * the branch by the status byte, hands SysEx to displayWords or commandName and notes to
 * noteWords, and words faders itself. The helpers check no sizes of their own and rely on the
 * tests made there. An empty answer means the message is to be left out, unlike "nothing", which
 * stands for a message without bytes.
 */
#include "links/controller/MackieWords.h"

#include "links/controller/MackieUnit.h"

namespace quorlin::tolven
{
namespace
{
    // Masks to one byte and pads to two digits, so 5 becomes "05" and 0xab becomes "AB".
    juce::String hexByte (int value)
    {
        return juce::String::toHexString (value & 0xff).paddedLeft ('0', 2).toUpperCase();
    }

    // Needs a model that isMackieSysEx let through: the default then stands for 15 alone.
    juce::String modelSuffix (int model)
    {
        switch (model)
        {
        case 0x10:
            return " (as Logic Control)";
        case 0x11:
            return " (as Logic Control XT)";
        case 0x14:
            return " (as Mackie Control)";
        default:
            return " (as Extender)";
        }
    }

    juce::String commandName (int command)
    {
        switch (command)
        {
        case 0x00:
            return "Device Query";
        case 0x01:
            return "Host Connection Query";
        case 0x02:
            return "Host Connection Reply";
        case 0x03:
            return "Host Connection Confirmation";
        case 0x04:
            return "Host Connection Error";
        case 0x08:
            return "Reset (08)";
        case 0x0f:
            return "Go Offline";
        case 0x13:
            return "version request";
        case 0x14:
            return "version reply";
        case 0x1a:
            return "serial number request";
        case 0x1b:
            return "serial number reply";
        case 0x61:
            return "all faders down";
        case 0x62:
            return "all LEDs off";
        case 0x63:
            return "Reset";
        default:
            return "SysEx command " + hexByte (command);
        }
    }

    // Needs the 7 bytes isMackieSysEx asks for. Six header bytes and the closing F7 are taken off
    // the size, so the payload is the offset byte plus the text.
    juce::String displayWords (const uint8_t* bytes, size_t size)
    {
        const size_t payloadSize = size - 7;

        // With an empty payload bytes[6] is the closing F7, so the size is tested first. The last
        // offset in range is 0x6f (111), the end of 2 x 56 characters.
        if (payloadSize == 0 || bytes[6] >= 0x70)
            return "display text, offset out of range";

        const int offset = bytes[6];
        juce::String text;

        // Stops before the closing F7. A byte outside printable ASCII becomes a space, so control
        // codes can't break the trace line.
        for (size_t i = 7; i + 1 < size; ++i)
            text << juce::String::charToString (bytes[i] >= 0x20 && bytes[i] <= 0x7e ? (juce::juce_wchar)bytes[i]
                                                                                     : ' ');

        const int characters = (int)payloadSize - 1;
        // A strip owns 7 of a row's 56 characters. Offset 63 with 14 characters: 63 % 56 = 7 gives
        // strip 2, the end is 76, 76 % 56 = 20 gives strip 3, so the words are "lower row strip
        // 2-3".
        const int firstStrip = (offset % 56) / 7 + 1;
        const int end = characters > 1 ? offset + characters - 1 : offset;
        const int lastStrip = juce::jmin ((end % 56) / 7 + 1, 8);

        return "display " + juce::String (offset < 56 ? "upper" : "lower") + " row strip " + juce::String (firstStrip) +
               (lastStrip > firstStrip ? "-" + juce::String (lastStrip) : juce::String()) + " (offset " +
               juce::String (offset) + "): \"" + text + "\"";
    }

    juce::String noteWords (const uint8_t* bytes, bool incoming)
    {
        const int status = bytes[0] & 0xf0;
        const int channel = bytes[0] & 0x0f;
        const int note = bytes[1];
        const int velocity = bytes[2];
        // The low three bits give the place within a group of eight: note 0x12 is MUTE of strip 3.
        const int strip = (note & 7) + 1;
        const juce::String channelText =
            channel != 0 ? " (channel " + juce::String (channel + 1) + ")" : juce::String();

        // The same note is a button on its way to the DAW and a lamp on its way back, so the
        // direction is settled first.
        if (!incoming)
        {
            const juce::String state = status == 0x90 && velocity == 0x7f ? " pressed" : " let go";

            if (note >= 0x10 && note <= 0x17)
                return "MUTE strip " + juce::String (strip) + state + channelText;

            return "button note " + juce::String::toHexString (note) + state + channelText;
        }

        const juce::String lamp = status == 0x80     ? juce::String ("off (Note Off)")
                                  : velocity == 0    ? juce::String ("off")
                                  : velocity == 1    ? juce::String ("flash")
                                  : velocity == 0x7f ? juce::String ("on")
                                                     : "on (velocity " + juce::String (velocity) + ")";
        juce::String target;

        if (note <= 0x07)
            target = "REC/RDY strip " + juce::String (strip);
        else if (note <= 0x0f)
            target = "SOLO strip " + juce::String (strip);
        else if (note <= 0x17)
            target = "MUTE strip " + juce::String (strip);
        else if (note <= 0x1f)
            target = "SELECT strip " + juce::String (strip);
        else if (note == 0x32)
            target = "FLIP";
        else
            target = "LED note " + hexByte (note);

        return target + " " + lamp + channelText;
    }
} // namespace

juce::String describeMackieMessage (const uint8_t* bytes, size_t size, bool incoming)
{
    if (bytes == nullptr || size == 0)
        return "nothing";

    if (bytes[0] == 0xf0)
    {
        // Must come before bytes[4] and bytes[5] are read: a shorter SysEx ends here.
        if (!isMackieSysEx (bytes, size))
            return "SysEx, not Mackie Control's";

        const auto name = bytes[5] == 0x12 ? displayWords (bytes, size) : commandName (bytes[5]);
        return name + modelSuffix (bytes[4]);
    }

    const int status = bytes[0] & 0xf0;

    if (status == 0xb0 || status == 0xd0)
        return {};

    if ((status == 0x80 || status == 0x90) && size == 3)
        return noteWords (bytes, incoming);

    if (status == 0xe0 && size == 3)
    {
        // The low seven bits come first: 00 40 gives 0x40 << 7 = 8192, and 7F 7F gives 16383.
        const int value = (bytes[2] << 7) | bytes[1];
        const int channel = bytes[0] & 0x0f;
        const juce::String name =
            channel == 8 ? juce::String ("master fader") : "fader strip " + juce::String (channel + 1);
        return name + " at " + juce::String (value) + " (" + faderDbText (value) + ")";
    }

    return "other message";
}

} // namespace quorlin::tolven

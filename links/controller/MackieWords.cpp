#include "links/controller/MackieWords.h"

namespace quorlin::tolven
{

namespace
{
    // Controller numbers of the V-Pots (turns in, LED rings out) and the time code digits.
    bool isVPot (int controller)
    {
        return (controller >= 0x10 && controller <= 0x17) || (controller >= 0x30 && controller <= 0x37);
    }

    bool isTimeCode (int controller)
    {
        return controller >= 0x40 && controller <= 0x4b;
    }

    juce::String hexByte (int value)
    {
        return juce::String::toHexString (value & 0xff).paddedLeft ('0', 2).toUpperCase();
    }
} // namespace

juce::String describeMackieMessage (const uint8_t* bytes, size_t size, bool incoming)
{
    juce::ignoreUnused (incoming);

    if (bytes == nullptr || size == 0)
        return {};

    const int status = bytes[0] & 0xf0;
    const int channel = (bytes[0] & 0x0f) + 1;
    const int first = size > 1 ? bytes[1] : 0;
    const int second = size > 2 ? bytes[2] : 0;

    switch (status)
    {
    case 0xd0: // channel pressure carries the meters
        return {};
    case 0xb0:
        if (isVPot (first) || isTimeCode (first))
            return {};
        return "control " + hexByte (first) + " = " + juce::String (second);
    case 0x90:
        return "note " + hexByte (first) + (second > 0 ? " on" : " off");
    case 0x80:
        return "note " + hexByte (first) + " off";
    case 0xe0:
        return "fader " + juce::String (channel) + " = " + juce::String (first | (second << 7));
    case 0xf0:
        return bytes[0] == 0xf0 ? "SysEx, " + juce::String ((int)size) + " bytes" : juce::String ("system");
    default:
        return "message";
    }
}

} // namespace quorlin::tolven

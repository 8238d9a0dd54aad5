/*
 * Turns device facts into fixed report text. The word tables are bounds-checked, so an unknown
 * number gives a fallback instead of a read past the array. deviceLine builds its line from left
 * to right out of those words and adds a part only where the device has something to say. Nothing
 * here keeps state between calls.
 */
#include "app/program/DeviceLines.h"

#include "engine/DeviceChoice.h"

#include <cmath>

namespace quorlin::tolven
{

juce::String deviceKindWord (int kind)
{
    // Kinds count from 1, hence the minus 1: kind 2 reads words[1], "USB", while 0 and 9 both give
    // "unknown".
    static const char* const words[] = {"built-in", "USB",     "Bluetooth", "AirPlay",
                                        "display",  "virtual", "aggregate", "other"};
    return kind >= 1 && kind <= 8 ? juce::String (words[kind - 1]) : juce::String ("unknown");
}

juce::String monitoringStateWord (int state)
{
    static const char* const words[] = {"set-up", "waiting", "getting ready", "monitoring"};
    return state >= 0 && state <= 3 ? juce::String (words[state]) : juce::String();
}

juce::String yesNo (bool value)
{
    return value ? "yes" : "no";
}

namespace
{
    // Finiteness is tested first and the size bound keeps the cast inside int64: 44100.0 gives
    // "44100", and NaN or infinity takes the other return.
    juce::String rateText (double rate)
    {
        // A whole rate reads as the whole number; anything else keeps its decimals.
        if (std::isfinite (rate) && rate == std::floor (rate) && std::abs (rate) < 1e12)
            return juce::String ((juce::int64)rate);
        return juce::String (rate);
    }
} // namespace

juce::String deviceLine (const DeviceInfo& device, bool asOutput)
{
    const int channels = asOutput ? device.outputNames.size() : device.inputNames.size();
    auto line = "  " + device.name + ": " + juce::String (channels) + (asOutput ? " out, " : " in, ");
    line << rateText (device.sampleRate) << " Hz, " << deviceKindWord (device.kind);
    if (asOutput)
    {
        if (device.port == 2)
            line << ", headphone socket";
        else if (device.port == 1)
            line << ", speakers";
    }
    // A negative delay is left out of the line; 0 is printed as a delay.
    const int ownDelay = asOutput ? device.outputLatency : device.inputLatency;
    if (ownDelay >= 0)
        line << ", own delay " << ownDelay << " samples";
    line << ", buffer " << device.smallestBuffer << " to " << device.largestBuffer;
    if (device.active)
        line << ", in use by some app right now";
    if (asOutput)
    {
        const int risk = outputHowlRisk (device);
        if (risk == 1)
            line << "; asks once before playing (speakers)";
        else if (risk == 2)
            line << "; asks once before playing (wireless)";
    }
    return line;
}

// The limit itself is excluded: 44100 and 44100.5 match, 44100 and 44100.75 don't.
bool sampleRatesMatch (double a, double b)
{
    return std::abs (a - b) < 0.75;
}

} // namespace quorlin::tolven

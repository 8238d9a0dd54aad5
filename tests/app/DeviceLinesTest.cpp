/*
 * Pins the exact wording used for an audio device: the words for its kind and monitoring state,
 * the full line for its input or output side, and the tolerance when two sample rates are
 * compared. Each test walks a table of inputs and expected results. The devices for the full lines
 * come from one helper and are then adjusted field by field.
 */
#include "app/program/DeviceLines.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Gives both sides the same channel count and fixes the buffer range, which is why the expected
// lines all say 32 to 1024. Callers set delays, port and use afterwards.
DeviceInfo device (const juce::String& name, int channels, double rate, int kind)
{
    auto info = clearDeviceInfo();
    info.name = name;
    for (int i = 0; i < channels; ++i)
    {
        info.inputNames.add ("In " + juce::String (i + 1));
        info.outputNames.add ("Out " + juce::String (i + 1));
    }
    info.sampleRate = rate;
    info.kind = kind;
    info.smallestBuffer = 32;
    info.largestBuffer = 1024;
    return info;
}
} // namespace

TEST (DeviceLines, KindAndStateWords)
{
    // 9 and -1 lie outside the known kinds and read the same as 0, so an unexpected number still
    // gets a word.
    const std::pair<int, const char*> kinds[] = {{0, "unknown"}, {1, "built-in"}, {2, "USB"},     {3, "Bluetooth"},
                                                 {4, "AirPlay"}, {5, "display"},  {6, "virtual"}, {7, "aggregate"},
                                                 {8, "other"},   {9, "unknown"},  {-1, "unknown"}};
    for (auto& [kind, word] : kinds)
        EXPECT_EQ (deviceKindWord (kind), word) << kind;

    // Unlike a kind, a state outside 0 to 3 gives no text at all.
    const std::pair<int, const char*> states[] = {
        {-1, ""}, {0, "set-up"}, {1, "waiting"}, {2, "getting ready"}, {3, "monitoring"}, {4, ""}};
    for (auto& [state, word] : states)
        EXPECT_EQ (monitoringStateWord (state), word) << state;

    EXPECT_EQ (yesNo (true), "yes");
    EXPECT_EQ (yesNo (false), "no");
}

TEST (DeviceLines, OneLinePerSide)
{
    // The two delays differ, so a line that took the other side's would fail.
    auto usb = device ("Quorlin Q4", 4, 48000.0, 2);
    usb.inputLatency = 32;
    usb.outputLatency = 48;

    auto plain = device ("Virtual Cable", 2, 44100.0, 6);

    auto phones = device ("Speakers/Headphones", 2, 48000.0, 1);
    phones.port = 2;
    auto speakers = phones;
    speakers.port = 1;

    // The half hertz must survive into the line, while whole rates print without decimals.
    auto wireless = device ("Buds", 1, 44100.5, 3);
    wireless.active = true;

    const struct
    {
        DeviceInfo device;
        bool asOutput;
        const char* line;
    } cases[] = {
        {usb, false, "  Quorlin Q4: 4 in, 48000 Hz, USB, own delay 32 samples, buffer 32 to 1024"},
        {usb, true, "  Quorlin Q4: 4 out, 48000 Hz, USB, own delay 48 samples, buffer 32 to 1024"},
        // Neither an own delay nor a jack reported: neither part.
        {plain, true, "  Virtual Cable: 2 out, 44100 Hz, virtual, buffer 32 to 1024"},
        {phones, true, "  Speakers/Headphones: 2 out, 48000 Hz, built-in, headphone socket, buffer 32 to 1024"},
        {speakers, true,
         "  Speakers/Headphones: 2 out, 48000 Hz, built-in, speakers, buffer 32 to 1024; asks once before playing "
         "(speakers)"},
        // The jack and the ask-first rule belong to the output side only.
        {speakers, false, "  Speakers/Headphones: 2 in, 48000 Hz, built-in, buffer 32 to 1024"},
        {wireless, true,
         "  Buds: 1 out, 44100.5 Hz, Bluetooth, buffer 32 to 1024, in use by some app right now; asks once before "
         "playing (wireless)"},
    };
    for (auto& c : cases)
        EXPECT_EQ (deviceLine (c.device, c.asOutput), c.line);
}

TEST (DeviceLines, RatesMatchWithinThreeQuartersOfAHertz)
{
    const struct
    {
        // The bound itself is outside: rates 0.5 apart match, but 44100.75 against 44100 is
        // exactly 0.75 apart and doesn't.
        double a, b;
        bool match;
    } cases[] = {{44100.0, 44100.0, true},   {44100.0, 44100.5, true},  {44100.5, 44100.0, true},
                 {44100.0, 44100.75, false}, {44100.0, 44099.2, false}, {48000.0, 44100.0, false}};
    for (auto& c : cases)
        EXPECT_EQ (sampleRatesMatch (c.a, c.b), c.match) << c.a << " " << c.b;
}

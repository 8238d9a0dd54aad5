/*
 * Checks the rules for choosing, joining and describing audio devices on DeviceInfo values built
 * by hand. No session runs: the tests pass the values straight to the functions and compare the
 * results, mostly in tables whose rows name the rule they cover. The numbers in the kind and risk
 * fields are what the functions return to tell which rule applied.
 */
#include "engine/DeviceChoice.h"
#include "tests/session/SessionRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using test::device;
using test::inputOnly;
using test::outputOnly;

namespace
{
struct PickCase
{
    const char* what;
    std::vector<DeviceInfo> list;
    const char* savedInput;
    const char* savedOutput;
    const char* input;
    const char* output;
    // The rule that decided: 0 for the active interfaces, 1 for the saved names among several
    // active ones, 2 for no pick, 3 for the only interface with a driver.
    int kind;
};

// Takes its device by value, so the copy is changed and a caller's own device stays active.
DeviceInfo inactive (DeviceInfo d)
{
    d.active = false;
    return d;
}
} // namespace

TEST (DeviceChoiceTest, AutomaticPickFollowsTheActiveInterfacesThenTheSavedNamesThenTheOnlyDriver)
{
    // In the first row B is saved but A is picked, since only A is active. Solo is picked while
    // inactive only when nothing was saved; the row after it saves X, and then the names stay
    // empty with kind 2.
    const std::vector<PickCase> cases{
        {"one active interface with both sides", {device ("A"), inactive (device ("B"))}, "B", "B", "A", "A", 0},
        {"an active input and an active output",
         {inputOnly ("Mic"), outputOnly ("Phones")},
         "",
         "",
         "Mic",
         "Phones",
         0},
        {"two active interfaces keep the saved ones", {device ("A"), device ("B")}, "B", "B", "B", "B", 1},
        {"saved names not listed", {device ("A"), device ("B")}, "C", "C", "", "", 2},
        {"the only interface with a driver", {inactive (device ("Solo"))}, "", "", "Solo", "Solo", 3},
        {"the only interface, but names were saved", {inactive (device ("Solo"))}, "X", "X", "", "", 2},
        {"nothing listed", {}, "", "", "", "", 2},
    };

    for (const auto& c : cases)
    {
        const auto pick = pickAutomaticDevices (c.list, c.savedInput, c.savedOutput);
        EXPECT_EQ (pick.input, c.input) << c.what;
        EXPECT_EQ (pick.output, c.output) << c.what;
        EXPECT_EQ (pick.kind, c.kind) << c.what;
    }
}

TEST (DeviceChoiceTest, ChosenDevicesJoinTheInputSideOntoTheOutputDevice)
{
    auto mic = inputOnly ("Mic");
    mic.inputLatency = 12;
    mic.smallestBuffer = 32;
    mic.largestBuffer = 512;
    mic.heldBy = "Live.exe";
    auto phones = outputOnly ("Phones");
    phones.smallestBuffer = 16;
    phones.largestBuffer = 128;
    phones.active = false;

    // The result is the input device with the output's names put in. Latency, holder and the
    // active flag stay the microphone's, even though Phones is inactive. The buffer range is the
    // overlap of both: 32 to 512 and 16 to 128 give 32 to 128.
    const auto chosen = findChosenDevices ({mic, phones}, "Mic", "Phones");
    ASSERT_TRUE (chosen.found);
    EXPECT_TRUE (chosen.separate);
    EXPECT_EQ (chosen.combined.name, "Mic");
    EXPECT_EQ (chosen.combined.outputNames, phones.outputNames);
    EXPECT_EQ (chosen.combined.inputLatency, 12);
    EXPECT_TRUE (chosen.combined.active);
    EXPECT_EQ (chosen.combined.heldBy, "Live.exe");
    EXPECT_EQ (chosen.combined.smallestBuffer, 32);
    EXPECT_EQ (chosen.combined.largestBuffer, 128);

    EXPECT_FALSE (findChosenDevices ({mic, phones}, "Phones", "Mic").found) << "each name is looked up on its side";
    // One device on both sides needs no joining.
    EXPECT_FALSE (findChosenDevices ({device ("A")}, "A", "A").separate);
}

TEST (DeviceChoiceTest, OutputsThatAMicrophoneHearsOrThatPlayLateAreAdvisedAgainst)
{
    struct Case
    {
        // A risk of 1 means the microphone would hear the output, 2 means it plays late, 0 means
        // neither. The port matters for kind 1, where port 2 clears the risk.
        int kind, port, risk;
        const char* advice;
    };
    const Case cases[]{
        {1, 0, 1,
         "The microphone would hear Out, which can start a howl, so HALVERIN doesn't play through it. Plug in "
         "headphones."},
        {1, 2, 0, ""},
        {3, 0, 2,
         "Out is a Bluetooth output, so you'd hear yourself late, and HALVERIN doesn't play through it. Plug in wired "
         "headphones."},
        {4, 0, 2,
         "Out is an AirPlay output, so you'd hear yourself late, and HALVERIN doesn't play through it. Plug in wired "
         "headphones."},
        {5, 0, 1,
         "The microphone would hear Out, which can start a howl, so HALVERIN doesn't play through it. Plug in "
         "headphones."},
        {0, 0, 0, ""},
    };

    for (const auto& c : cases)
    {
        const auto out = outputOnly ("Out", c.kind, c.port);
        EXPECT_EQ (outputHowlRisk (out), c.risk) << c.kind << "/" << c.port;
        // The text is empty in the rows whose risk is 0, so text and risk have to agree.
        EXPECT_EQ (outputAdviceText (out), c.advice) << c.kind << "/" << c.port;
    }
}

TEST (DeviceChoiceTest, BufferChoicesAndTheSharedRate)
{
    auto d = device ("A");
    // With true the choices start at 64; false adds 16 and 32.
    EXPECT_EQ (bufferSizeChoices (d, true), (juce::Array<int>{64, 128, 256}));
    EXPECT_EQ (bufferSizeChoices (d, false), (juce::Array<int>{16, 32, 64, 128, 256}));
    d.smallestBuffer = 96;
    d.largestBuffer = 200;
    // Of the sizes on offer only 128 lies between 96 and 200.
    EXPECT_EQ (bufferSizeChoices (d, true), (juce::Array<int>{128}));
    d.smallestBuffer = d.largestBuffer = 0;
    EXPECT_EQ (bufferSizeChoices (d, true), (juce::Array<int>{64, 128, 256})) << "no range: all of them";

    auto mic = inputOnly ("Mic");
    auto phones = outputOnly ("Phones");
    mic.sampleRate = 44100.0;
    phones.sampleRate = 48000.0;

    // A last argument of 0.0 asks for no special rate, and a rate of 0.0 in the answer means there
    // is nothing to change.
    EXPECT_EQ (sampleRateFix (mic, phones, 0.0).rate, 0.0) << "neither offers the other's rate";

    phones.sampleRates = {44100.0, 48000.0};
    const auto fix = sampleRateFix (mic, phones, 0.0);
    EXPECT_EQ (fix.rate, 44100.0);
    // Phones can go to the microphone's 44,100 Hz, so it is the only one named.
    EXPECT_EQ (fix.names, juce::StringArray ("Phones"));

    mic.sampleRates = {48000.0, 96000.0};
    phones.sampleRates.add (96000.0);
    // 96,000 Hz is asked for, both offer it and neither runs at it, so both are named.
    EXPECT_EQ (sampleRateFix (mic, phones, 96000.0).names, juce::StringArray ("Mic", "Phones"));

    phones.sampleRate = 44100.2;
    EXPECT_EQ (sampleRateFix (mic, phones, 0.0).rate, 0.0) << "within half a hertz is the same rate";

    EXPECT_EQ (rateNotChangedText ("Mic", 44100.0),
               "Mic didn't change to 44,100 Hz, so nothing plays here. Open Sound settings in Windows, open the "
               "properties of Mic and choose 44,100 Hz under Format, then arm the track again.");
}

/*
 * Checks the pure decisions and user texts about audio devices: which buffer sizes to offer, how
 * an input and an output combine, which sample rate two devices could share, and which devices to
 * pick or hide. No audio device is opened, since each test builds DeviceInfo values by hand,
 * passes them to the functions and compares the answers with a table. The last test compares the
 * rate texts with Python's own rounding and grouping.
 */
#include "engine/DeviceChoice.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// Two channel names on a side mean the device can serve that side, and an empty list means it
// can't. Fields not set here keep their defaults, so tests change those they need on the returned
// copy.
DeviceInfo ranged (const juce::String& name, int smallest, int largest, bool input, bool output)
{
    DeviceInfo d;
    d.name = name;
    d.smallestBuffer = smallest;
    d.largestBuffer = largest;
    if (input)
        d.inputNames = {"Input 1", "Input 2"};
    if (output)
        d.outputNames = {"Output 1", "Output 2"};
    return d;
}
} // namespace

// The Buffer menu is never empty: a device whose sizes all lie outside it gets its nearest size.
TEST (DeviceAdvice, TheBufferMenuOffersTheSizesADeviceTakes)
{
    // The flag from64 starts the menu at 64 instead of 16.
    struct Case
    {
        int smallest;
        int largest;
        bool from64;
        juce::Array<int> sizes;
    };
    // The menu steps are 16, 32, 64, 128 and 256, and a range of 0 to 0 means unknown, which
    // offers them all. For 96 to 200 just 128 lies inside. For 300 to 4096 no step does, so the
    // device's own smallest size, 300, becomes the single entry.
    const Case cases[] = {
        {32, 128, false, {32, 64, 128}},
        {32, 128, true, {64, 128}},
        {0, 0, false, {16, 32, 64, 128, 256}},
        {0, 0, true, {64, 128, 256}},
        {96, 200, true, {128}},
        {512, 2048, false, {512}}, // above the menu: its smallest
        {300, 4096, true, {300}},
        {8, 48, true, {48}},    // below the menu from 64: its largest
        {96, 120, false, {96}}, // between two steps: its smallest
        {256, 256, true, {256}},
    };

    for (const auto& c : cases)
        EXPECT_EQ (bufferSizeChoices (ranged ("A", c.smallest, c.largest, true, true), c.from64), c.sizes)
            << c.smallest << " to " << c.largest << (c.from64 ? " from 64" : "");
}

// An input and an output whose ranges don't meet take the output's range, so the pair still has
// a Buffer menu.
TEST (DeviceAdvice, APairOfRangesThatDoNotMeetTakesTheOutputs)
{
    struct Case
    {
        int inSmallest, inLargest, outSmallest, outLargest;
        int smallest, largest;
    };
    // The shared part runs from the larger smallest to the smaller largest: 32 to 512 with 64 to
    // 1024 gives 64 to 512. For 512 to 1024 with 64 to 256 that would be 512 to 256, which is
    // empty, so the output's range stands. A side of 0 to 0 sets no limit.
    const Case cases[] = {
        {512, 1024, 64, 256, 64, 256},  // crossed: the output's
        {32, 512, 64, 1024, 64, 512},   // overlapping: the shared part
        {64, 256, 0, 0, 64, 256},       // only the input tells: its range
        {0, 0, 128, 512, 128, 512},     // only the output tells
        {128, 128, 128, 128, 128, 128}, // touching
    };

    for (const auto& c : cases)
    {
        // Mic has inputs only and Phones outputs only, so the pair can't come from a single entry.
        const auto chosen = findChosenDevices ({ranged ("Mic", c.inSmallest, c.inLargest, true, false),
                                                ranged ("Phones", c.outSmallest, c.outLargest, false, true)},
                                               "Mic", "Phones");
        ASSERT_TRUE (chosen.found);
        EXPECT_EQ (chosen.combined.smallestBuffer, c.smallest) << c.inSmallest << "-" << c.inLargest;
        EXPECT_EQ (chosen.combined.largestBuffer, c.largest) << c.inSmallest << "-" << c.inLargest;
        EXPECT_FALSE (bufferSizeChoices (chosen.combined, true).isEmpty());
    }
}

namespace
{
// The rate is the one the device runs at now, and offered lists those it can be set to. The buffer
// range stays unknown because these tests don't look at it.
DeviceInfo atRate (const juce::String& name, double rate, juce::Array<double> offered = {})
{
    auto d = ranged (name, 0, 0, true, true);
    d.sampleRate = rate;
    d.sampleRates = offered;
    return d;
}
} // namespace

TEST (DeviceAdvice, RatesWithinHalfAHertzAreTheSameAndTheFixFallsBack)
{
    // The names are the devices that must change, joined by a bar, and a rate of 0 means there is
    // no fix. The note is separate: it says whether the rates differ, so it can appear with no fix
    // to offer.
    struct Case
    {
        const char* what;
        DeviceInfo a, b;
        double wanted;
        double rate;
        const char* names;
        bool note;
    };
    // The order of choice is the wanted rate, then the first device's, then the second's. With
    // 96000 wanted but offered by A alone, the choice falls to A's 44100, which B offers, so B
    // alone changes. A rate of zero or not a number counts as unknown and brings neither a note
    // nor a fix, even where the other device's rate is on offer.
    const Case cases[] = {
        {"the same within half a hertz", atRate ("A", 48000.0), atRate ("B", 48000.3), 0.0, 0.0, "", false},
        {"different", atRate ("A", 44100.0), atRate ("B", 48000.0, {44100.0}), 0.0, 44100.0, "B", true},
        {"the wanted rate both offer", atRate ("A", 44100.0, {96000.0}), atRate ("B", 48000.0, {96000.0}), 96000.0,
         96000.0, "A|B", true},
        {"the wanted rate only one offers: the first's rate", atRate ("A", 44100.0, {96000.0}),
         atRate ("B", 48000.0, {44100.0}), 96000.0, 44100.0, "B", true},
        {"the second's rate when only the first offers it", atRate ("A", 44100.0, {48000.0}), atRate ("B", 48000.0),
         0.0, 48000.0, "A", true},
        {"no shared rate", atRate ("A", 44100.0), atRate ("B", 48000.0), 0.0, 0.0, "", true},
        {"a rate unknown", atRate ("A", 0.0, {48000.0}), atRate ("B", 48000.0), 0.0, 0.0, "", false},
        {"a rate that isn't a number", atRate ("A", std::nan (""), {48000.0}), atRate ("B", 48000.0), 0.0, 0.0, "",
         false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto fix = sampleRateFix (c.a, c.b, c.wanted);
        EXPECT_EQ (fix.rate, c.rate);
        EXPECT_EQ (fix.names.joinIntoString ("|"), c.names);
        EXPECT_EQ (sampleRateMismatchNote (c.a, c.b).isNotEmpty(), c.note);
    }

    // Both rates are rounded for the text: 44100.4 reads as 44100 and 47999.5 as 48000. This note
    // writes them without a thousands comma, unlike the notice below.
    EXPECT_EQ (
        sampleRateMismatchNote (atRate ("Mic", 44100.4), atRate ("Phones", 47999.5)),
        "Mic runs at 44100 Hz and Phones at 48000 Hz, so HALVERIN doesn't open them, because it never changes "
        "a device's sample rate. Set both to the same rate in your DAW's audio settings or in Sound settings in Windows.");

    const auto a = atRate ("Mic", 44100.0, {48000.0});
    const auto b = atRate ("Phones", 48000.0, {44100.0});
    EXPECT_EQ (sampleRateNoticeText (a, b, sampleRateFix (a, b, 0.0)),
               "Mic runs at 44,100 Hz and Phones at 48,000 Hz, so HALVERIN doesn't open them. Press Set both to "
               "44,100 Hz, and HALVERIN sets Phones to 44,100 Hz. It never changes a device's sample rate without "
               "that press.");
    // This fix is built by hand, with a rate neither device offers, to show that the text follows
    // the fix it is given and joins two names with "and".
    EXPECT_EQ (sampleRateNoticeText (a, b, RateFix{96000.0, {"Mic", "Phones"}}),
               "Mic runs at 44,100 Hz and Phones at 48,000 Hz, so HALVERIN doesn't open them. Press Set both to "
               "96,000 Hz, and HALVERIN sets Mic and Phones to 96,000 Hz. It never changes a device's sample rate "
               "without that press.");
    EXPECT_EQ (rateNotChangedText ("Mic", 48000.0),
               "Mic didn't change to 48,000 Hz, so nothing plays here. Open Sound settings in Windows, open the "
               "properties of Mic and choose 48,000 Hz under Format, then arm the track again.");
}

TEST (DeviceAdvice, RatesReadInWholeHertzWithAThousandsComma)
{
    struct Case
    {
        double rate;
        const char* text;
    };
    // Halves go to the even neighbour, so 1000.5 reads 1,000 while 1001.5 reads 1,002. Rounding
    // comes before grouping: 999.6 becomes 1000 and so gains its comma. A rate that isn't a number
    // reads as 0 Hz.
    const Case cases[] = {
        {48000.0, "48,000 Hz"}, {44100.0, "44,100 Hz"},  {192000.0, "192,000 Hz"}, {999.6, "1,000 Hz"},
        {999.4, "999 Hz"},      {1000.5, "1,000 Hz"},    {1001.5, "1,002 Hz"},     {0.0, "0 Hz"},
        {8000.0, "8,000 Hz"},   {1.0e6, "1,000,000 Hz"}, {std::nan (""), "0 Hz"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (sampleRateText (c.rate), c.text) << c.rate;

    EXPECT_EQ (setBothToText (48000.0), "Set both to 48,000 Hz");
}

TEST (DeviceAdvice, OwnAndWrapperNamesAndTheNamesShown)
{
    struct Case
    {
        const char* name;
        bool own;
    };
    // Case and outer spaces don't matter, and a number may follow the name. The name must stand at
    // the start as a whole word, so "HALVERINX" and "My HALVERIN" stay in the list. General ASIO
    // wrappers count as own too, but a maker's own ASIO driver doesn't.
    const Case cases[] = {
        {"HALVERIN", true},       {"halverin 2", true}, {"  Tolven 3 ", true},
        {"HALVERINX", false},     {"FENWIX", true},     {"ASIO4ALL v2", true},
        {"FL Studio ASIO", true}, {"flexasio", true},   {"Focusrite USB ASIO", false},
        {"My HALVERIN", false},   {"", false},          {"Generic Low Latency ASIO Driver", true},
    };

    juce::StringArray names, expected;

    for (const auto& c : cases)
    {
        EXPECT_EQ (isOwnDeviceName (c.name), c.own) << c.name;
        names.add (c.name);
        // The empty name isn't an own name, yet the filter drops it as well, so the expected list
        // leaves it out.
        if (!c.own && juce::String (c.name).trim().isNotEmpty())
            expected.add (c.name);
    }

    EXPECT_EQ (withoutOwnDevices (names), expected);
    EXPECT_EQ (deviceShownName ("Realtek HD Audio"), "Realtek HD Audio (the PC's own sound, not an interface)");
    EXPECT_EQ (deviceShownName ("Duo"), "Duo");

    auto driver = ranged ("Duo", 0, 0, true, true);
    driver.hasDriver = true;
    const auto plain = ranged ("Built-in", 0, 0, true, true);
    // With the flag set, the answer is true when no listed device has a driver, which holds for an
    // empty list too. One device with a driver is enough to make it false.
    EXPECT_FALSE (noFlaggedDevice ({plain}, false)) << "the flag clear is always false";
    EXPECT_FALSE (noFlaggedDevice ({}, false));
    EXPECT_TRUE (noFlaggedDevice ({plain}, true));
    EXPECT_TRUE (noFlaggedDevice ({}, true));
    EXPECT_FALSE (noFlaggedDevice ({plain, driver}, true));
}

TEST (DeviceAdvice, TheAutomaticPickAndTheChosenPair)
{
    auto only = ranged ("Duo", 0, 0, true, true);
    only.hasDriver = true;

    struct Case
    {
        const char* what;
        bool active;
        const char* savedInput;
        const char* savedOutput;
        // The kind of pick: 0 for a device in use, 1 for a saved name found in the list, 2 for no
        // pick and 3 for the only interface with a driver.
        int how;
    };
    const Case cases[] = {
        {"nothing saved: the only interface with a driver", false, "", "", 3},
        {"saved names that name it", false, "Duo", "Duo", 1},
        {"in use: whatever is saved", true, "Other", "Other", 0},
        {"in use and nothing saved", true, "", "", 0},
        {"saved names not in the list", false, "Other", "Other", 2},
    };

    for (const auto& c : cases)
    {
        auto d = only;
        d.active = c.active;
        const auto pick = pickAutomaticDevices ({d}, c.savedInput, c.savedOutput);
        EXPECT_EQ (pick.kind, c.how) << c.what;
        // Kind 0 must name the device in use, Duo, even when Other is saved. Kind 2 must leave the
        // input empty.
        EXPECT_EQ (pick.input, c.how == 2 ? "" : c.how == 1 ? c.savedInput : "Duo") << c.what;
    }

    // The same lone device without its driver is no longer picked.
    auto withoutDriver = only;
    withoutDriver.hasDriver = false;
    EXPECT_EQ (pickAutomaticDevices ({withoutDriver}, {}, {}).kind, 2);

    // Two entries of one name: the pair takes the last.
    auto first = ranged ("Duo", 0, 0, true, true);
    first.inputLatency = 10;
    first.typeName = "ASIO";
    // The copy keeps the name and differs in latency, type and input numbering, so each check
    // below can tell which entry was used.
    auto second = first;
    second.inputLatency = 20;
    second.typeName = {};
    second.anyInputNumber = true;
    const auto chosen = findChosenDevices ({first, second}, "Duo", "Duo");
    ASSERT_TRUE (chosen.found);
    EXPECT_EQ (chosen.input.inputLatency, 20);
    EXPECT_EQ (chosen.combined.inputLatency, 20);
    EXPECT_FALSE (chosen.separate);
    EXPECT_TRUE (chosen.combined.anyInputNumber);

    auto mic = ranged ("Mic", 0, 0, true, false);
    mic.typeName = "Windows Audio";
    auto phones = ranged ("Phones", 0, 0, false, true);
    phones.typeName = "ASIO";
    // The pair takes its type name from the input and falls back to the output's when the input
    // has none.
    EXPECT_EQ (findChosenDevices ({mic, phones}, "Mic", "Phones").combined.typeName, "Windows Audio");
    mic.typeName = {};
    EXPECT_EQ (findChosenDevices ({mic, phones}, "Mic", "Phones").combined.typeName, "ASIO");
}

TEST (DeviceAdvice, TheInputShownForANewlyChosenOutput)
{
    auto builtIn = ranged ("Built-in", 0, 0, true, true);
    // The kinds must differ, because the rule looks at the kind of the current input and of the
    // chosen output, not just at their names.
    builtIn.kind = 1;
    auto usb = ranged ("Duo", 0, 0, true, true);
    usb.kind = 2;
    auto other = ranged ("Other", 0, 0, true, true);
    other.kind = 8;
    auto wireless = ranged ("Buds", 0, 0, true, true);
    wireless.kind = 3;
    const auto outputOnly = ranged ("Phones", 0, 0, false, true);
    const std::vector<DeviceInfo> list{builtIn, usb, other, wireless, outputOnly};

    struct Case
    {
        const char* what;
        const char* current;
        DeviceInfo chosen;
        bool noSeparate, open, separateSetting;
        const char* name;
        bool switched;
    };
    // With devices open and no separate setting, the input moves only in the rows that start from
    // Built-in and choose Duo or Other. An input already on Other stays there. Where nothing is
    // open the name may change, but switched stays false, since no listening input was moved.
    const Case cases[] = {
        {"an output without inputs keeps the input", "Built-in", outputOnly, true, false, false, "Built-in", false},
        {"the same name keeps it", "Duo", usb, true, true, false, "Duo", false},
        {"no input yet and nothing open: it listens too", "", usb, false, false, false, "Duo", false},
        {"no separate input and nothing open", "Built-in", usb, true, false, false, "Duo", false},
        {"USB chosen while the built-in listens", "Built-in", usb, false, true, false, "Duo", true},
        {"another kind chosen while the built-in listens", "Built-in", other, false, true, false, "Other", true},
        {"with separate devices set, it doesn't move", "Built-in", usb, false, true, true, "Built-in", false},
        {"a wireless output doesn't move it", "Built-in", wireless, false, true, false, "Built-in", false},
        {"a USB input stays", "Other", usb, false, true, false, "Other", false},
    };

    for (const auto& c : cases)
    {
        const auto choice = deviceChoiceToShow (list, c.current, c.chosen, c.noSeparate, c.open, c.separateSetting);
        EXPECT_EQ (choice.name, c.name) << c.what;
        EXPECT_EQ (choice.switched, c.switched) << c.what;
    }
}

// Python's round() (halves to even) and format(n, ",") as an independent printer of the rates.
TEST (DeviceAdvice, RatesPrintAsPythonRoundsAndGroupsThem)
{
    // Python receives the rates as arguments and prints one line for each, in the same order.
    juce::StringArray arguments{
        "-c", "import sys\nfor a in sys.argv[1:]:\n    print(format(round(float(a)), \",\") + \" Hz\")"};
    juce::Array<double> rates;
    // Each edge is tried a quarter below, exactly on and a quarter above: 1000.25 gives 1000,
    // 1000.5 gives 1000 and 1000.75 gives 1001. Quarters are exact in binary, so six decimals pass
    // the same value to Python.
    for (const double edge : {999.5, 1000.5, 44099.5, 44100.5, 48000.5, 96000.0, 192000.0, 1234567.5})
        for (const double step : {-0.25, 0.0, 0.25})
            rates.add (edge + step);
    for (const auto r : rates)
        arguments.add (juce::String (r, 6));

    const auto [code, output] = quorlin::tolven::test::runToEnd (juce::File ("/usr/bin/python3"), arguments, {});
    ASSERT_EQ (code, 0) << output;
    juce::StringArray expected;
    expected.addLines (output.trim());
    // The trim above removes the final newline, which would otherwise add an empty line and spoil
    // this count. The counts must agree before lines and rates are compared by index.
    ASSERT_EQ (expected.size(), rates.size());

    for (int i = 0; i < rates.size(); ++i)
        EXPECT_EQ (sampleRateText (rates[i]), expected[i]) << rates[i];
}

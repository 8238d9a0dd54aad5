/*
 * Drives the source that plays through an audio device, first alone over simulated interfaces,
 * then inside the monitor engine, and last over a real JACK server. A set-up goes through check,
 * which makes the device and answers in words if it can't be used, and then start, which opens it,
 * prepares the client and lets blocks flow until stop. An empty answer means success; problem and
 * health hold the outcome as numbers. The simulated interfaces each carry a particular trait or
 * fault, and the JACK tests send a known signal round the whole path and look for it in what comes
 * back.
 */
#include "engine/DeviceAudioSource.h"
#include "engine/MonitorEngine.h"
#include "engine/SimulatedDeviceType.h"
#include "tests/engine/EngineTestBench.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <utility>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

using Interface = SimulatedDeviceType::Interface;

// Builds an interface with default traits and lets the caller change what the test is about. The
// change may be left out, so it is tested before the call, as calling an empty std::function
// throws.
Interface interface (const juce::String& name, std::function<void (Interface&)> change = {})
{
    Interface made;
    made.name = name;
    if (change)
        change (made);
    return made;
}

// "Studio" is the plain one, with two inputs, two outputs and 48000 Hz; the others depart from it
// in the traits set here. Tests find them by name, and the names also appear in the expected
// messages.
std::vector<Interface> studioInterfaces()
{
    return {
        interface ("Studio"),
        interface ("Odd rate",
                   [] (auto& i)
                   {
                       // The current rate is not in the device's own list, so a check has to
                       // refuse it.
                       i.sampleRate = 44100.0;
                       i.sampleRates = {48000.0};
                   }),
        interface ("Mono out", [] (auto& i) { i.outputs = 1; }),
        interface ("Four in", [] (auto& i) { i.inputs = 4; }),
        interface ("No outputs", [] (auto& i) { i.outputs = 0; }),
        interface ("No inputs", [] (auto& i) { i.inputs = 0; }),
        interface ("Mic box",
                   [] (auto& i)
                   {
                       // With no outputs, this one can serve only as the separate input beside
                       // another interface.
                       i.outputs = 0;
                       i.sampleRate = 44100.0;
                   }),
        interface ("Unmakeable", [] (auto& i) { i.creatable = false; }),
        interface ("Faulty", [] (auto& i) { i.errorAfterMade = "the driver is busy"; }),
        interface ("Zero rate",
                   [] (auto& i)
                   {
                       i.sampleRate = 0.0;
                       i.sampleRates = {};
                   }),
        interface ("Rate when open", [] (auto& i) { i.rateOnlyWhenOpen = true; }),
        interface ("Odd rate when open",
                   [] (auto& i)
                   {
                       // The rate can't be read before opening, so check passes and the refusal
                       // comes from start instead.
                       i.rateOnlyWhenOpen = true;
                       i.sampleRate = 44100.0;
                       i.sampleRates = {48000.0};
                   }),
        interface ("Switching", [] (auto& i) { i.rateWhenOpened = 44100.0; }),
        interface ("Won't open", [] (auto& i) { i.openError = "device busy"; }),
        interface ("Won't start", [] (auto& i) { i.startFails = true; }),
    };
}

/** Keeps what the source hands it. */
class RecordingClient final : public AudioSourceClient
{
public:
    void prepare (const SourceFormat& format) override
    {
        prepared.push_back (format);
        // A device that runs a loop of its own as it prepares runs the calls posted meanwhile.
        if (auto call = std::exchange (whilePreparing, {}))
            call();
    }
    void audioBlock (const SourceBlock& block) override // audio thread: no allocation, no locks
    {
        // The position is stored before the count goes up, and both are atomic because the test
        // thread reads them while blocks still arrive.
        lastPosition.store (block.position, std::memory_order_relaxed);
        blocks.fetch_add (1, std::memory_order_relaxed);
    }
    void formatChanged() override {}
    void error (const juce::String& text) override { errors.add (text); }

    // Runs once, inside the next prepare. It is emptied before it is called, so a start made from
    // within it can prepare this client again without running it a second time.
    std::function<void()> whilePreparing;
    std::vector<SourceFormat> prepared;
    std::atomic<int> blocks{0};
    // Starts at 0, so reading -1 later proves that a block arrived and carried that value.
    std::atomic<juce::int64> lastPosition{0};
    juce::StringArray errors;
};

class DeviceSource : public ::testing::Test
{
protected:
    // The source looks these maps up through the fixture at the time it asks, so a test can change
    // an answer between check and start.
    std::map<juce::String, double> rates; // what the system reports; missing: unknown
    std::map<juce::String, int> latencies;
    // Borrowed from the source, which owns the type; it must not be used once the source is gone.
    SimulatedDeviceType* type = nullptr;
    std::unique_ptr<DeviceAudioSource> source;

    void SetUp() override
    {
        auto owned = std::make_unique<SimulatedDeviceType> (studioInterfaces());
        type = owned.get();
        // An unlisted name answers 0.0 for a rate and -1 for a latency, which stand for unknown.
        // Counting first keeps operator[] from adding an entry for a name that was merely asked
        // about.
        source = std::make_unique<DeviceAudioSource> (
            std::move (owned),
            [this] (const juce::String& name) { return rates.count (name) != 0 ? rates[name] : 0.0; },
            [this] (const juce::String& name, bool input)
            {
                // One device can have a latency for each direction, so the key carries it, as in
                // "Mic box:in" and "Studio:out".
                const auto key = name + (input ? ":in" : ":out");
                return latencies.count (key) != 0 ? latencies[key] : -1;
            });
    }

    // A stereo input is the starting point here, so a case that wants a single input has to clear
    // it.
    static AudioSetup setup (const juce::String& name, std::function<void (AudioSetup&)> change = {})
    {
        AudioSetup made;
        made.interface = name;
        made.stereoInput = true;
        if (change)
            change (made);
        return made;
    }
};

TEST_F (DeviceSource, ChecksTheSetUpAndRefusesInWords)
{
    rates = {{"Mic box", 44100.0}, {"Studio", 48000.0}};
    struct Case
    {
        AudioSetup setUp;
        const char* answer;
        // The number beside the words: 0 none, 1 nothing chosen, 2 not connected, 3 a sample rate
        // in the way, 5 another reason it can't be used.
        int problem;
        // Whether check got as far as making a device. Names, missing sides and differing rates
        // are refused before that; the device's own rate and the channel numbers are judged after
        // it.
        bool deviceMade;
    };
    const char* const tryAgain =
        ", so nothing plays here. Check that it is connected and on, then arm the track again.";
    // Channels count from 0 in the set-up and from 1 in the text. A stereo pair from input 3 needs
    // inputs 4 and 5, and "Four in" ends at 4, so the message names input 5. Output 1 likewise
    // asks for outputs 2 and 3. A mono output is accepted from output 0, and a set-up for output
    // only skips the need for inputs.
    const Case cases[] = {
        {setup (""), "Choose an interface first.", 1, false},
        {setup ("Gone"), "Gone isn't connected.", 2, false},
        {setup ("Studio", [] (auto& s) { s.inputDevice = "Gone in"; }), "Gone in isn't connected.", 2, false},
        {setup ("Gone", [] (auto& s) { s.inputDevice = "Mic box"; }), "Gone isn't connected.", 2, false},
        {setup ("Gone", [] (auto& s) { s.inputDevice = "Gone in"; }), "Gone in and Gone aren't connected.", 2, false},
        {setup ("No outputs"), "No outputs has no outputs, so nothing plays here. Choose an output device in Settings.",
         5, false},
        {setup ("No inputs"), "No inputs has no inputs, so nothing plays here. Choose an input device in Settings.", 5,
         false},
        {setup ("Studio", [] (auto& s) { s.inputDevice = "Mic box"; }),
         "Mic box runs at 44100 Hz and Studio at 48000 Hz, so HALVERIN doesn't open them, because it never "
         "changes a device's sample rate. Set both to the same rate in your DAW's audio settings or in Sound "
         "settings in Windows.",
         3, false},
        {setup ("Unmakeable"), "HALVERIN couldn't open Unmakeable", 5, false},
        {setup ("Faulty"), "HALVERIN couldn't open Faulty (the driver is busy)", 5, true},
        {setup ("Zero rate"), "HALVERIN couldn't read the sample rate of Zero rate", 5, true},
        {setup ("Odd rate"),
         "Odd rate runs at 44100 Hz, and HALVERIN can't open it at that sample rate, so nothing plays here. Open "
         "Sound settings in Windows, open the properties of Odd rate and choose a rate it lists under Format.",
         3, true},
        {setup ("Four in", [] (auto& s) { s.input = 3; }),
         "Four in has no input 5, so nothing plays here. Choose another input in Settings.", 5, true},
        {setup ("Four in",
                [] (auto& s)
                {
                    s.input = -1;
                    s.stereoInput = false;
                }),
         "Four in has no input 0, so nothing plays here. Choose another input in Settings.", 5, true},
        {setup ("Mono out", [] (auto& s) { s.output = 1; }),
         "Mono out has no outputs 2 and 3, so nothing plays here. Choose other outputs in Settings.", 5, true},
        {setup ("Studio", [] (auto& s) { s.output = 1; }),
         "Studio has no outputs 2 and 3, so nothing plays here. Choose other outputs in Settings.", 5, true},
        {setup ("No inputs", [] (auto& s) { s.outputOnly = true; }), "", 0, true},
        {setup ("Four in", [] (auto& s) { s.input = 2; }), "", 0, true},
        {setup ("Mono out"), "", 0, true},
        {setup ("Studio", [] (auto& s) { s.inputDevice = "Studio"; }), "", 0, true},
    };
    // One source serves all cases, so a passing check must also clear the problem number that the
    // refusal before it left behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setUp.interface + " / " + c.setUp.inputDevice);
        const auto answer = source->check (c.setUp);
        // The answers that begin this way share one ending, which is added here instead of in each
        // row.
        const bool withTail = juce::String (c.answer).startsWith ("HALVERIN couldn't");
        EXPECT_EQ (answer, withTail ? juce::String (c.answer) + tryAgain : juce::String (c.answer));
        EXPECT_EQ (source->problem(), c.problem);
        EXPECT_EQ (source->device() != nullptr, c.deviceMade);
        // Health stays at 2 even after a check that passes, because nothing plays until start.
        EXPECT_EQ (source->health(), 2);
    }
}

TEST_F (DeviceSource, OpensTheChannelsTheSetUpNames)
{
    struct Case
    {
        AudioSetup setUp;
        // Bit 0 is the first channel, so 0b1100 stands for the third and fourth inputs.
        juce::int64 inputs, outputs; // bit sets
        int firstInput;
    };
    // The first input tells the client which device channel its channel 0 is: opening 0b1100 gives
    // 2. With all inputs open the chosen input 1 no longer matters, so the set is 0b1111 and the
    // first input 0. "Mono out" opens its single output instead of a pair.
    const Case cases[] = {
        {setup ("Four in", [] (auto& s) { s.input = 2; }), 0b1100, 0b11, 2},
        {setup ("Four in",
                [] (auto& s)
                {
                    s.input = 3;
                    s.stereoInput = false;
                }),
         0b1000, 0b11, 3},
        {setup ("Four in",
                [] (auto& s)
                {
                    s.input = 1;
                    s.allInputs = true;
                }),
         0b1111, 0b11, 0},
        {setup ("Mono out"), 0b11, 0b1, 0},
        {setup ("No inputs", [] (auto& s) { s.outputOnly = true; }), 0, 0b11, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.setUp.interface);
        RecordingClient client;
        ASSERT_EQ (source->check (c.setUp), "");
        ASSERT_EQ (source->start (c.setUp, client), "");
        auto* device = type->lastDevice();
        ASSERT_NE (device, nullptr);
        EXPECT_EQ (device->openedInputs().toInt64(), c.inputs);
        EXPECT_EQ (device->openedOutputs().toInt64(), c.outputs);
        ASSERT_EQ (client.prepared.size(), 1u);
        EXPECT_EQ (client.prepared[0].sampleRate, 48000.0);
        // The client is told how many channels were opened, not how many the device has: 0b1100
        // makes two.
        EXPECT_EQ (client.prepared[0].inputs, juce::BigInteger (c.inputs).countNumberOfSetBits());
        EXPECT_EQ (client.prepared[0].outputs, juce::BigInteger (c.outputs).countNumberOfSetBits());
        EXPECT_EQ (client.prepared[0].firstInput, c.firstInput);
        // Waiting for blocks makes sure audio has run before health and the last position are
        // read.
        EXPECT_TRUE (device->waitForBlocks (3));
        EXPECT_EQ (source->health(), 0);
        EXPECT_EQ (client.lastPosition.load(), -1); // a device gives no block index
        // The stop comes before the client leaves scope at the end of this pass, since the source
        // calls it from the audio thread. It also gives up the device, so the next pass needs its
        // own check.
        source->stop();
        EXPECT_EQ (source->health(), 2);
        EXPECT_EQ (source->device(), nullptr);
    }
}

TEST_F (DeviceSource, RefusesADeviceWhoseRateChangesWhenItOpens)
{
    struct Case
    {
        const char* what;
        AudioSetup setUp;
        // What the system reports at each of the two steps. An empty map means it knows no rate,
        // which leaves the device's own figure to go by.
        std::map<juce::String, double> ratesAtCheck, ratesAtStart;
        const char* answer;
        int problem;
    };
    // A change is noticed by comparing start with check. In the third case the system reports
    // 48000 for both devices at check, so they agree although the simulated Mic box carries 44100;
    // at start it reports 96000, and the message names Mic box. Where nothing was reported at
    // check there is nothing to compare with, so a 44100 that turns up at start is let through.
    const Case cases[] = {
        {"the device comes up at another rate",
         setup ("Switching"),
         {},
         {},
         "Switching switched from 48,000 Hz to 44,100 Hz when HALVERIN opened it, so nothing plays here. Set "
         "your DAW to 44,100 Hz, then arm the track again.",
         3},
        {"the system reports another rate",
         setup ("Studio"),
         {{"Studio", 48000.0}},
         {{"Studio", 44100.0}},
         "Studio switched from 48,000 Hz to 44,100 Hz when HALVERIN opened it, so nothing plays here. Set your "
         "DAW to 44,100 Hz, then arm the track again.",
         3},
        {"the separate input switches",
         setup ("Studio", [] (auto& s) { s.inputDevice = "Mic box"; }),
         {{"Studio", 48000.0}, {"Mic box", 48000.0}},
         {{"Studio", 48000.0}, {"Mic box", 96000.0}},
         "Mic box switched from 48,000 Hz to 96,000 Hz when HALVERIN opened it, so nothing plays here. Set your "
         "DAW to 96,000 Hz, then arm the track again.",
         3},
        {"a rate the system doesn't know stays unchecked", setup ("Studio"), {}, {{"Studio", 44100.0}}, "", 0},
        {"a device that tells its rate once open, at a rate it lists", setup ("Rate when open"), {}, {}, "", 0},
        {"a device that tells its rate once open, at a rate it doesn't list",
         setup ("Odd rate when open"),
         {},
         {},
         "Odd rate when open runs at 44100 Hz, and HALVERIN can't open it at that sample rate, so nothing plays "
         "here. Open Sound settings in Windows, open the properties of Odd rate when open and choose a rate it "
         "lists under Format.",
         3},
        {"the device won't open",
         setup ("Won't open"),
         {},
         {},
         "HALVERIN couldn't open Won't open (device busy), so nothing plays here. Check that it is connected and "
         "on, then arm the track again.",
         5},
        {"the device won't start",
         setup ("Won't start"),
         {},
         {},
         "HALVERIN couldn't start Won't start (the simulated interface refused to start), so nothing plays here. "
         "Check that it is connected and on, then arm the track again.",
         5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingClient client;
        rates = c.ratesAtCheck;
        ASSERT_EQ (source->check (c.setUp), "");
        // The swap falls between check and start, as if the system's rate had changed in that
        // moment.
        rates = c.ratesAtStart;
        EXPECT_EQ (source->start (c.setUp, client), c.answer);
        EXPECT_EQ (source->problem(), c.problem);
        // Only a start that succeeded leaves health at 0; a refused one leaves it at 2, as if
        // stopped.
        EXPECT_EQ (source->health(), c.problem == 0 ? 0 : 2);
        source->stop();
    }

    RecordingClient client;
    // The last stop gave up the device and no check followed, so start has nothing to open and
    // says so. There is no driver text to put in brackets.
    EXPECT_EQ (source->start (setup ("Studio"), client),
               "HALVERIN couldn't open Studio, so nothing plays here. Check that it is connected and on, then arm "
               "the track again.");
    EXPECT_EQ (source->problem(), 5);
}

TEST_F (DeviceSource, AStopOrANewStartAskedWhileTheDeviceStartsStands)
{
    RecordingClient client;
    const auto studio = setup ("Studio");

    // Stopped while the device starts: it is closed once its start returns, and plays nothing.
    ASSERT_EQ (source->check (studio), "");
    // Prepare is called from inside start, so this stop arrives while start is still on the stack.
    client.whilePreparing = [&] { source->stop(); };
    // Being stopped on request is not a failure, so the answer stays empty and the missing device
    // is the sign of it.
    EXPECT_EQ (source->start (studio, client), "");
    EXPECT_EQ (source->device(), nullptr);
    EXPECT_EQ (source->health(), 2);
    // A short wait gives a stray block time to arrive, so that the count of zero means something.
    juce::Thread::sleep (30);
    EXPECT_EQ (client.blocks.load(), 0);

    // Checked and started again while it starts: the later device plays, alone.
    ASSERT_EQ (source->check (studio), "");
    // Kept only to compare addresses; the nested check replaces this device, so it isn't used
    // again.
    auto* first = type->lastDevice();
    client.whilePreparing = [&]
    {
        ASSERT_EQ (source->check (studio), "");
        ASSERT_EQ (source->start (studio, client), "");
    };
    // The outer start returns after the nested one has finished. It must leave the newer device in
    // place and not close it or take over from it.
    EXPECT_EQ (source->start (studio, client), "");
    ASSERT_NE (source->device(), nullptr);
    EXPECT_NE (source->device(), first);
    EXPECT_EQ (source->health(), 0);
    // Polls for up to 3 seconds, 300 waits of 10 ms, and ends as soon as a fifth block arrives.
    for (int tries = 0; tries < 300 && client.blocks.load() <= 4; ++tries)
        juce::Thread::sleep (10);
    EXPECT_GT (client.blocks.load(), 4);
    source->stop();
}

TEST_F (DeviceSource, ReportsTheDevicesFiguresAndForwardsItsErrors)
{
    // The new latencies go in before the check, because the check makes the device the figures are
    // read from.
    type->setInterface (interface ("Studio",
                                   [] (auto& i)
                                   {
                                       i.inputLatency = 100;
                                       i.outputLatency = 50;
                                   }));
    type->setInterface (interface ("Mic box", [] (auto& i) { i.inputLatency = 10; }));
    // Without a device the dropout count is -1, for unknown, and not 0, which would claim a clean
    // run.
    EXPECT_EQ (source->figures().dropouts, -1);

    RecordingClient client;
    const auto separate = setup ("Studio", [] (auto& s) { s.inputDevice = "Mic box"; });
    ASSERT_EQ (source->check (separate), "");
    auto* device = type->lastDevice();
    device->addDropout(); // before the start: not counted
    ASSERT_EQ (source->start (separate, client), "");
    device->addDropout();
    device->addDropout();

    // Set after the start, so figures must ask for the latencies when it is called. With blocks of
    // 64, the input becomes 200 + 64 = 264 and the output 10 + 64 = 74, which is more than the
    // driver's own 50.
    latencies = {{"Mic box:in", 200}, {"Studio:out", 10}};
    const auto figures = source->figures();
    EXPECT_EQ (figures.blockSize, 64);
    EXPECT_EQ (figures.inputLatency, 264); // raised to the system's latency plus a block
    EXPECT_EQ (figures.outputLatency, 74);
    // The device has counted three dropouts, but the one before the start is taken off.
    EXPECT_EQ (figures.dropouts, 2);
    EXPECT_EQ (figures.answerDelay, 0);

    // The text reaches the client unchanged, and health turns to 2 before anyone calls stop.
    device->fail ("the cable came out");
    EXPECT_EQ (client.errors, juce::StringArray ("the cable came out"));
    EXPECT_EQ (source->health(), 2);
    source->stop();
}

TEST (DeviceAudioSourceRates, AreWrittenWithThousands)
{
    struct Case
    {
        double rate;
        const char* text;
    };
    // Halves go to the even neighbour: 88200.5 reads 88,200 and 88201.5 reads 88,202. The group
    // after the comma keeps its zeros, as in 1,005, and 500 gets no comma.
    const Case cases[] = {{48000.0, "48,000 Hz"}, {44100.0, "44,100 Hz"}, {192000.0, "192,000 Hz"},
                          {500.0, "500 Hz"},      {999.6, "1,000 Hz"},    {1005.0, "1,005 Hz"},
                          {88200.5, "88,200 Hz"}, {88201.5, "88,202 Hz"}, {0.0, "0 Hz"}};
    for (const auto& c : cases)
        EXPECT_EQ (DeviceAudioSource::rateWithThousands (c.rate), c.text) << c.rate;
}

//==============================================================================
// The engine over the simulated interface.

TEST (DeviceAudioSourceEngine, PlaysAKnownSignalThroughTheEngine)
{
    auto owned = std::make_unique<SimulatedDeviceType>();
    // The engine takes over the type, so this pointer is the test's way to the device it will
    // make.
    auto* type = owned.get();
    type->setInterface (interface ("Studio",
                                   [] (auto& i)
                                   {
                                       // The channels differ in level, 0.4 and 0.2, so a swap of
                                       // left and right would fail the comparison.
                                       i.signal = [] (int channel, juce::int64 position)
                                       { return (channel == 0 ? 0.4f : 0.2f) * (float)std::sin (position * 0.01); };
                                   }));
    MonitorEngine engine (std::move (owned));
    ASSERT_NE (dynamic_cast<DeviceAudioSource*> (engine.getSource()), nullptr);

    GainSlot half (0.5f);
    engine.setLanes ({audioLane ({half.slot}, 0, true)});
    AudioSetup setup;
    setup.interface = "Studio";
    setup.stereoInput = true;
    setup.buffer = 64;
    ASSERT_EQ (engine.start (setup), "");
    auto* device = type->lastDevice();
    ASSERT_NE (device, nullptr);
    // 40 blocks of 64 samples are 2560, enough for the 2048 compared below.
    ASSERT_TRUE (device->waitForBlocks (40));

    const auto left = device->recorded (0), right = device->recorded (1);
    ASSERT_GE (left.size(), 2048u);
    // The comparison leaves out the first 1024 samples. Sample k of the output must match sample k
    // of the input, since the simulated interface and the engine together add no delay here.
    for (size_t k = 1024; k < 2048; ++k)
    {
        const auto expected = 0.5f * 0.4f * (float)std::sin ((double)k * 0.01);
        ASSERT_NEAR (left[k], expected, 1e-4) << k;
        ASSERT_NEAR (right[k], 0.5f * 0.2f * (float)std::sin ((double)k * 0.01), 1e-4) << k;
    }

    // A device error ends the monitor at the next tick, its text in the reason.
    juce::String reason;
    engine.onStopped = [&reason] (const juce::String& text) { reason = text; };
    device->fail ("the cable came out");
    // The engine acts on the error at its tick, which the test calls by hand instead of waiting
    // for a timer.
    engine.timerCallback();
    EXPECT_FALSE (engine.isPlaying());
    // Problem 4 is a monitor that was playing and then stopped because of its device.
    EXPECT_EQ (engine.getProblemCode(), 4);
    EXPECT_EQ (reason, "Studio stopped, so Monitor is off (the cable came out).");
}

TEST (DeviceAudioSourceEngine, LendsTheEnginesRateAndLatencyAnswers)
{
    auto owned = std::make_unique<SimulatedDeviceType>();
    owned->setInterface (interface ("Studio"));
    owned->setInterface (interface ("Mic box", [] (auto& i) { i.outputs = 0; }));
    MonitorEngine engine (std::move (owned));
    // Set after the engine was built, yet the source inside must use it. Neither simulated
    // interface was given 96000, so that figure in the message can have come only from here.
    engine.rateOf = [] (const juce::String& name) { return name == "Mic box" ? 96000.0 : 48000.0; };
    AudioSetup setup;
    setup.interface = "Studio";
    setup.inputDevice = "Mic box";
    EXPECT_TRUE (engine.start (setup).startsWith ("Mic box runs at 96000 Hz and Studio at 48000 Hz"));
    EXPECT_EQ (engine.getProblemCode(), 3);
}

} // namespace

namespace
{

//==============================================================================
// The engine over JUCE's JACK device type, on a real JACK server with its dummy backend. The
// test client "feeder" stands as the interface: its outputs are the inputs JUCE opens, and
// JUCE's outputs come back to its inputs.

float feed (int channel, juce::int64 position)
{
    // The two sines together repeat only after about 62,800 samples, far beyond the 4096 delays
    // searched, while the faster one alone would repeat after about 483 and fit several delays.
    // The weights 0.6 and 0.4 add up to 1, so the peaks stay within 0.4 and 0.2.
    const auto k = (double)position;
    return (channel == 0 ? 0.4f : 0.2f) * (float)(0.6 * std::sin (k * 0.013) + 0.4 * std::sin (k * 0.0071));
}

/** The delay at which `heard` is `gain` times the channel's feed, over a stretch of `length`
    samples from `from`, or -1. */
int delayOf (const std::vector<float>& heard, int channel, float gain, size_t from, size_t length)
{
    // Tries the delays from the shortest up and returns the first that fits the whole stretch.
    // Most wrong delays fail within a few samples, because the inner loop ends at the first
    // mismatch.
    for (int delay = 0; delay <= 4096; ++delay)
    {
        // The stretch must lie inside the recording, and from must be at least the delay so that
        // no feed position before 0 is asked for.
        bool matches = from + length <= heard.size() && (juce::int64)from >= delay;
        for (size_t k = from; matches && k < from + length; ++k)
            matches = std::abs (heard[k] - gain * feed (channel, (juce::int64)k - delay)) < 1e-4f;
        if (matches)
            return delay;
    }
    return -1;
}

class JackEngine : public ::testing::Test
{
protected:
    std::unique_ptr<JackDummyServer> server;
    std::unique_ptr<JackTestClient> feeder;

    void SetUp() override
    {
        server = std::make_unique<JackDummyServer>();
        // Where no server can run, the tests are skipped and not failed. The feeder is then never
        // made, and TearDown resets an empty pointer, which does nothing.
        if (server->problem().isNotEmpty())
            GTEST_SKIP() << "no JACK server for this test: " << server->problem();
        feeder = std::make_unique<JackTestClient> ("feeder", server->name(), 2, feed);
        ASSERT_TRUE (feeder->isOpen());
    }

    void TearDown() override
    {
        // The client goes before the server it is connected to.
        feeder.reset();
        server.reset();
    }

    static std::unique_ptr<juce::AudioIODeviceType> jackType()
    {
        // JUCE's factory returns a bare pointer that the caller owns, so it is wrapped at once.
        return std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    }

    static AudioSetup feederSetup()
    {
        AudioSetup setup;
        setup.interface = "feeder";
        setup.stereoInput = true;
        return setup;
    }
};

TEST_F (JackEngine, PlaysTheFeedBackThroughTheEngine)
{
    MonitorEngine engine (jackType());
    GainSlot half (0.5f);
    engine.setLanes ({audioLane ({half.slot}, 0, true)});
    ASSERT_EQ (engine.start (feederSetup()), "");
    EXPECT_EQ (engine.getSampleRate(), 48000.0);
    // The set-up asks for no block size, so this is the one the server runs with.
    EXPECT_EQ (engine.getSource()->figures().blockSize, 256);

    // The server may miss cycles on a busy machine, which shifts the delay: one clean stretch
    // proves the path, so it listens on, a second at a time, until it hears one (the client
    // keeps 10 s).
    const auto before = feeder->recordedSamples();
    // The search starts 12000 samples on, a quarter of a second at 48000 Hz, to leave the start-up
    // out.
    auto next = (size_t)before + 12000;
    bool heard = false;
    for (int second = 1; second <= 8 && !heard; ++second)
    {
        // Each pass asks for one more second of audio and allows 15 seconds for it to arrive, for
        // a slow machine.
        ASSERT_TRUE (feeder->waitForSamples (before + 12000 + 48000 * second, 15000));
        const auto left = feeder->recorded (0), right = feeder->recorded (1);
        // Tests stretches of 2048 samples, 4096 apart. The position carries over between passes,
        // so no stretch is tried twice, and the shorter recording sets the limit because the
        // channels are fetched one after the other.
        for (; !heard && next + 2048 <= std::min (left.size(), right.size()); next += 4096)
        {
            const int delay = delayOf (left, 0, 0.5f, next, 2048);
            // Both channels must come back with the same delay. Their levels differ, so crossed
            // channels don't match either.
            heard = delay >= 0 && delayOf (right, 1, 0.5f, next, 2048) == delay;
        }
    }
    EXPECT_TRUE (heard) << "the feed does not come back at half its level";
    engine.stop();
}

TEST_F (JackEngine, AKilledServerStopsTheMonitorWithoutAHang)
{
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "not under ThreadSanitizer: after its server dies, JUCE's JACK device frees its ports "
                    "without joining JACK's thread, which ThreadSanitizer rightly reports inside JUCE";
#endif
    MonitorEngine engine (jackType());
    engine.setLanes ({audioLane ({}, 0, true)});
    juce::String reason;
    engine.onStopped = [&reason] (const juce::String& text) { reason = text; };
    ASSERT_EQ (engine.start (feederSetup()), "");
    // Another 4800 samples, a tenth of a second, show that the audio is running before the server
    // is killed.
    ASSERT_TRUE (feeder->waitForSamples (feeder->recordedSamples() + 4800));

    server->kill();
    // The loss may take a while to be noticed, so the engine's tick is called by hand every 20 ms,
    // for at most 10 seconds. If the monitor never stops, the test fails instead of waiting for
    // ever.
    const auto until = juce::Time::getMillisecondCounter() + 10000;
    while (engine.isPlaying() && juce::Time::getMillisecondCounter() < until)
    {
        engine.timerCallback();
        juce::Thread::sleep (20);
    }
    EXPECT_FALSE (engine.isPlaying());
    EXPECT_EQ (engine.getProblemCode(), 4);
    // The reason has no bracketed detail here, unlike a device error that brings its own text.
    EXPECT_EQ (reason, "feeder stopped, so Monitor is off.");
}

TEST_F (JackEngine, RefusesAnInterfaceTheServerDoesNotHave)
{
    MonitorEngine engine (jackType());
    auto setup = feederSetup();
    // The server is up but has no client of this name, so the refusal is about the interface, with
    // problem 2, and not about JACK.
    setup.interface = "nobody";
    EXPECT_EQ (engine.start (setup), "nobody isn't connected.");
    EXPECT_EQ (engine.getProblemCode(), 2);
}

} // namespace

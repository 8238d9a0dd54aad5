// Plays a 110 Hz tone through a simulated interface and the monitor engine for a second and a
// half, then prints the tuner's note and the monitor watch's facts: a check, without sound
// hardware, that the tuner path works end to end.

#include "engine/MonitorEngine.h"
#include "engine/MonitorWatch.h"
#include "engine/SimulatedDeviceType.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>

using namespace quorlin::tolven;

namespace
{
juce::String namesOrNone (const juce::StringArray& names)
{
    // An empty list would otherwise leave a gap in the printed line.
    return names.isEmpty() ? juce::String ("none") : names.joinIntoString (", ");
}
} // namespace

int main()
{
    std::setlocale (LC_ALL, "C.UTF-8");
    // Writing to a closed pipe then fails with an error instead of ending the process.
    std::signal (SIGPIPE, SIG_IGN);
    // Declared before the engine and the watch, so it is destroyed after them.
    const juce::ScopedJuceInitialiser_GUI juce;

    constexpr double rate = 48000.0, toneHz = 110.0;
    auto type = std::make_unique<SimulatedDeviceType>();
    SimulatedDeviceType::Interface interface;
    interface.name = "Simulated interface";
    interface.sampleRate = rate;
    // The phase comes from the absolute position, so the tone runs on without a jump from block to
    // block; one period is 48000 / 110, about 436 samples. The first argument is ignored.
    interface.signal = [] (int, juce::int64 position)
    { return 0.3f * (float)std::sin (2.0 * juce::MathConstants<double>::pi * toneHz * (double)position / rate); };
    type->setInterface (interface);

    // The interface had to be set before this line, since type is empty after the move.
    MonitorEngine engine (std::move (type));
    auto lane = std::make_shared<MonitorLane> (std::vector<std::shared_ptr<MonitorSlot>>{}, 0, true, "Demo");
    engine.setLanes ({lane});

    AudioSetup setup;
    setup.interface = interface.name;
    setup.stereoInput = true;
    // An empty text means the engine has started.
    if (const auto problem = engine.start (setup); problem.isNotEmpty())
    {
        std::fprintf (stderr, "tolven-tuner-demo: %s\n", problem.toRawUTF8());
        return 1;
    }

    MonitorWatch watch (engine);
    // The same lane object that the engine was given.
    watch.setTaps ({{"Demo track", lane}});
    watch.setTuner (true, 440);

    // No message loop runs here, so the timer callbacks are called by hand: 15 rounds of 100 ms.
    for (int tick = 0; tick < 15; ++tick)
    {
        juce::Thread::sleep (100);
        engine.timerCallback();
        watch.timerCallback();
    }

    const auto& reading = watch.tunerReading();
    // Taken before stop, so the printed line describes the running engine.
    const auto status = engine.status();
    engine.stop();

    if (reading.found)
        std::printf ("Tuner: %s, %+d cents (%.2f Hz)\n", reading.text.toRawUTF8(), reading.centsRounded, reading.hz);
    else
        std::printf ("Tuner: no note\n");
    // The raw text pointers belong to temporary strings, which live until printf has returned.
    std::printf ("Watch: clipping %s; low input %s; guard %s; %s at %.0f Hz, %d blocks of %d\n",
                 namesOrNone (watch.clippingNames()).toRawUTF8(),
                 watch.lowInputName().isEmpty() ? "none" : watch.lowInputName().toRawUTF8(),
                 watch.isGuardBusy() ? "busy" : "idle", status.interface.toRawUTF8(), status.sampleRate,
                 engine.blockCallsSinceStart(), status.blockSize);
    // A run without a note fails like a failed start, but prints its facts first.
    return reading.found ? 0 : 1;
}

// The control-surface link's costs on the MIDI thread and the message thread: the received
// queue beside juce::AbstractFifo, the strip review of a 4-unit burst with and without the
// debounce, and the reading of Logic Pro's preferences at their 8 MiB limit (beside 20 ms).

#include "bench/BenchComparisons.h"
#include "links/controller/ControllerDawLink.h"
#include "links/controller/LogicSurfacePrefs.h"
#include "tests/support/FakePorts.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
// Runs before main. Both names must equal the registered benchmark names letter for letter, as
// printTable looks the times up by them.
const int queueComparison = bench::addComparison (
    {"controllerQueueIncoming", "juceAbstractFifoMessage",
     "the link's queue copies each message into its own vector under a short lock and can drop the oldest half; the "
     "fifo writes into a fixed buffer and drops the newest"});

// Starts a link on fake ports, so no MIDI device takes part. The "mackie" entry must exist,
// because the result of the lookup is dereferenced unchecked.
std::unique_ptr<ControllerDawLink> startedLink (int units, int reviewMs)
{
    ControllerDawLink::Options o;
    o.unitCount = units;
    o.makePorts = test::FakePorts::maker (std::make_shared<test::FakePorts::Record>());
    o.reviewDelayMs = reviewMs;
    auto link = std::make_unique<ControllerDawLink> (*findControllerDaw ("mackie"), o);
    link->start();
    return link;
}

void controllerQueueIncoming (benchmark::State& state)
{
    // Declared before the link and so destroyed after it: the link has a timer callback, and
    // JUCE's timers need the message manager this sets up.
    const juce::ScopedJuceInitialiser_GUI juce;
    auto link = startedLink (1, 40);
    const uint8_t message[] = {0x90, 0x02, 0x7f};
    int sinceDrain = 0;

    for (auto _ : state)
    {
        link->queueIncoming (0, message, 3);

        // The message thread takes the queue now and then, as it would.
        if (++sinceDrain == 1024)
        {
            // Emptying the queue is kept out of the measured time, which then covers the queueing
            // alone.
            state.PauseTiming();
            link->takeQueuedMessages();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK (controllerQueueIncoming);

void juceAbstractFifoMessage (benchmark::State& state)
{
    juce::AbstractFifo fifo (1 << 14);
    std::vector<uint8_t> buffer (1 << 14);
    const uint8_t message[] = {0x90, 0x02, 0x7f};
    int sinceDrain = 0;

    for (auto _ : state)
    {
        // The fifo may split the three bytes into a piece at the buffer's end and one at its
        // start, hence two copies. The scope marks them as written when it is destroyed at the end
        // of the pass.
        const auto scope = fifo.write (3);
        if (scope.blockSize1 > 0)
            std::memcpy (buffer.data() + scope.startIndex1, message, (size_t)scope.blockSize1);
        if (scope.blockSize2 > 0)
            std::memcpy (buffer.data() + scope.startIndex2, message + scope.blockSize1, (size_t)scope.blockSize2);

        // 1024 messages of 3 bytes are about 3 KB, well inside the 16384-byte buffer, so the fifo
        // does not fill up between resets.
        if (++sinceDrain == 1024)
        {
            state.PauseTiming();
            fifo.reset();
            sinceDrain = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK (juceAbstractFifoMessage);

/** A DAW that redraws four units at once: both display rows and the lamps of every unit. */
void burstOf4Units (benchmark::State& state)
{
    // Argument 0 sets the review delay to 0 ms, argument 1 to 40 ms. One pass hands over 4 units x
    // 2 rows x (1 display text + 8 lamps) = 72 messages, each taken from the queue at once.
    const bool debounced = state.range (0) != 0;
    const juce::ScopedJuceInitialiser_GUI juce;
    auto link = startedLink (4, debounced ? 40 : 0);
    int round = 0;

    for (auto _ : state)
    {
        ++round;

        for (int unit = 0; unit < 4; ++unit)
            for (int row = 0; row < 2; ++row)
            {
                // The last byte is the row's offset, 0 or 56: a row is eight texts of seven
                // characters.
                std::vector<uint8_t> display{
                    0xf0, 0x00, 0x00, 0x66, (uint8_t)(unit == 0 ? 0x14 : 0x15), 0x12, (uint8_t)(row * 56)};
                // "Trk96" is the longest text, so padding makes each one exactly seven characters.
                // The number changes from round to round, so a burst differs from the one before
                // it.
                const auto text = (juce::String ("Trk") + juce::String (round % 97)).paddedRight (' ', 7);
                for (int k = 0; k < 8; ++k)
                    for (auto c : text)
                        display.push_back ((uint8_t)c);
                display.push_back (0xf7);
                link->queueIncoming (unit, display.data(), (int)display.size());
                link->takeQueuedMessages();

                for (int lamp = 0; lamp < 8; ++lamp)
                {
                    // Lamps alternate and flip each round: in round 1 lamp 0 is on and lamp 1 off,
                    // in round 2 the other way round.
                    const uint8_t note[] = {0x90, (uint8_t)(24 + lamp), (uint8_t)((round + lamp) % 2 ? 0x7f : 0)};
                    link->queueIncoming (unit, note, 3);
                    link->takeQueuedMessages();
                }
            }

        // No message loop runs here to fire the timer, so the delayed review is called by hand,
        // once for the whole burst.
        if (debounced)
            link->timerCallback (ControllerDawLink::reviewTimer);
    }
}
BENCHMARK (burstOf4Units)->Arg (0)->Arg (1)->ArgName ("debounced");

/** Logic Pro's preferences at the largest size read, with a few surfaces spread through them. */
void logicPreferences8MiB (benchmark::State& state)
{
    std::vector<uint8_t> bytes (8388608, 0x2a);
    std::memcpy (bytes.data(), "MROF", 4);
    const uint8_t mark[] = {' ', 'V', 'E', 'D', 0xf0, 0x00, 0x00, 0x00};

    // Starts at 4096 and steps by 1 MiB, which places eight entries. The margin of 248 bytes
    // covers the furthest write, which ends 138 bytes after the mark.
    for (size_t at = 4096; at + 248 < bytes.size(); at += 1 << 20)
    {
        std::memcpy (bytes.data() + at, mark, sizeof (mark));
        std::memcpy (bytes.data() + at + 14, "Mackie Control\0", 15);
        std::memcpy (bytes.data() + at + 130, "XYZTVN1\0", 8);
    }

    size_t found = 0;

    for (auto _ : state)
        found = readLogicSurfacePrefs (bytes.data(), bytes.size()).size();

    // Shows how many entries the last read found, so a reader that stops recognising them is
    // noticed. limit_ms is only printed beside the time; exceeding it fails nothing.
    state.counters["entries"] = (double)found;
    state.counters["limit_ms"] = 20.0;
}
BENCHMARK (logicPreferences8MiB)->Unit (benchmark::kMillisecond);
} // namespace

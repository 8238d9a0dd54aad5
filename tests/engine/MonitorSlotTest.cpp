/*
 * Checks the slot that wraps one audio processor: when it prepares the processor, how it mixes dry
 * and wet, and how it keeps the audio thread out while another thread works on the device. Most
 * tests build a slot with makeSlot, prepare it, send a Pair through process, which works in place,
 * and then read the counters of the test processor. The order matters, as an unprepared slot
 * passes its input through untouched. The later tests add a second thread that plays the slot
 * while withDevice takes hold of the processor.
 */
#include "engine/MonitorSlot.h"
#include "tests/engine/EngineTestSteps.h"
#include "tests/support/AudioThreadAllocations.h"
#include "tests/support/TestProcessors.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test;

namespace
{

// The slot takes ownership of the processor, and the pointer handed back through the first
// argument is for looking at counters and setting hooks. It dangles as soon as the last reference
// to the slot is gone.
template <typename Processor, typename... Args>
std::shared_ptr<MonitorSlot> makeSlot (Processor*& processor, Args&&... args)
{
    auto owned = std::make_unique<Processor> (std::forward<Args> (args)...);
    processor = owned.get();
    return std::make_shared<MonitorSlot> (std::move (owned), "Test device");
}

// Holds one stereo block. process writes its result over the input, so a Pair played twice carries
// the output of the first round into the second.
struct Pair
{
    std::vector<float> left, right;
    Pair (int n, float l, float r) : left ((size_t)n, l), right ((size_t)n, r) {}
};

// Plays the first n samples as an effect with no MIDI. n may differ from the prepared block size,
// which some tests rely on, but it must not exceed the length of the pair.
void play (MonitorSlot& slot, Pair& pair, int n)
{
    juce::MidiBuffer midi;
    slot.process (pair.left.data(), pair.right.data(), n, midi, false);
}

TEST (MonitorSlot, PreparesOnlyForUsableFormatsAndOnlyWhenTheyChange)
{
    struct Case
    {
        double rate;
        int block;
        bool prepared;
    };
    // The last two rows sit on either side of the smallest block size: 7 is refused and 8 is
    // taken. A refused format must not reach the processor at all, which prepareCalls shows.
    const Case cases[] = {{44100.0, 64, true}, {7999.0, 64, false}, {48000.0, 7, false}, {48000.0, 8, true}};
    for (const auto& c : cases)
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor);
        slot->prepare (c.rate, c.block);
        EXPECT_EQ (slot->isPrepared(), c.prepared) << c.rate << " Hz, " << c.block;
        EXPECT_EQ (processor->prepareCalls.load(), c.prepared ? 1 : 0);
    }

    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor);
    slot->prepare (48000.0, 64);
    // A rate that moved by 0.3 Hz counts as the same one, while a whole hertz brings a release
    // followed by a new prepare. Without the tolerance, tiny differences in a reported rate would
    // interrupt the sound for nothing.
    slot->prepare (48000.3, 64);
    EXPECT_EQ (processor->prepareCalls.load(), 1);
    slot->prepare (48001.0, 64);
    EXPECT_EQ (processor->prepareCalls.load(), 2);
    EXPECT_EQ (processor->releaseCalls.load(), 1);
    // The block size alone is reason enough to prepare again.
    slot->prepare (48001.0, 128);
    EXPECT_EQ (processor->prepareCalls.load(), 3);
    EXPECT_EQ (slot->preparedBlockSize(), 128);
    EXPECT_EQ (processor->getSampleRate(), 48001.0);
    EXPECT_FALSE (processor->isNonRealtime());
}

TEST (MonitorSlot, APrepareAskedWhileTheDevicePreparesIsDoneAfterItAndStands)
{
    // A plug-in running a message loop of its own as it prepares, in which a new format comes.
    struct Nesting final : GainProcessor
    {
        std::function<void()> whilePreparing;
        std::vector<std::pair<double, int>> finished;

        void prepareToPlay (double rate, int size) override
        {
            GainProcessor::prepareToPlay (rate, size);
            // The function is taken out before it is called, so the second prepare finds it empty.
            // Left in place, it would ask for another prepare each time.
            if (auto call = std::exchange (whilePreparing, {}))
                call();
            // Noted after the nested call has returned, so the order of the entries tells the two
            // behaviours apart: a prepare run inside this one would put 96000 ahead of 48000.
            finished.emplace_back (rate, size);
        }
    };

    Nesting* processor = nullptr;
    const auto slot = makeSlot (processor);
    processor->whilePreparing = [&] { slot->prepare (96000.0, 256); };
    slot->prepare (48000.0, 64);

    EXPECT_EQ (processor->finished, (std::vector<std::pair<double, int>>{{48000.0, 64}, {96000.0, 256}}))
        << "the plug-in was prepared inside its own prepare, or not for the later format";
    EXPECT_TRUE (slot->isPrepared());
    EXPECT_EQ (slot->preparedRate(), 96000.0);
    EXPECT_EQ (slot->preparedBlockSize(), 256);
    EXPECT_EQ (processor->releaseCalls.load(), 1);
}

TEST (MonitorSlot, AsksForStereoAndKeepsMonoWhereThatIsAllTheDeviceDoes)
{
    GainProcessor* flexible = nullptr;
    // The processor starts out mono but accepts stereo, so two channels here can only come from
    // the slot having asked for them.
    auto stereo = makeSlot (flexible, 1.0f, TestProcessorBase::mono());
    stereo->prepare (48000.0, 64);
    EXPECT_EQ (stereo->mainInputs(), 2);
    EXPECT_EQ (stereo->mainOutputs(), 2);

    auto monoOnly = std::make_unique<GainProcessor> (2.0f, TestProcessorBase::mono());
    monoOnly->acceptsStereo = false;
    MonitorSlot mono (std::move (monoOnly), "mono");
    mono.prepare (48000.0, 64);
    ASSERT_EQ (mono.mainInputs(), 1);
    ASSERT_EQ (mono.mainOutputs(), 1);

    // One input channel gets the pair's average; one output channel plays on both sides.
    Pair pair (64, 0.2f, 0.4f);
    play (mono, pair, 64);
    // The average of 0.2 and 0.4 is 0.3, and the gain of 2 makes it 0.6 on both sides.
    EXPECT_FLOAT_EQ (pair.left[10], 0.6f);
    EXPECT_FLOAT_EQ (pair.right[10], 0.6f);
}

TEST (MonitorSlot, WetAmountMixesDryAndWet)
{
    struct Case
    {
        float wet;
        float out; // for input 1 through a gain of 0.25
        bool runs;
    };
    // At wet 0.5 the output is half the dry 1.0 plus half the wet 0.25, so 0.5 + 0.125 = 0.625. A
    // wet of 2 is limited to 1. At wet 0 the processor is left out altogether, as its result would
    // not be heard.
    const Case cases[] = {{1.0f, 0.25f, true}, {0.5f, 0.625f, true}, {0.0f, 1.0f, false}, {2.0f, 0.25f, true}};
    for (const auto& c : cases)
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor, 0.25f);
        // Set before the first block, so the mix stands at its target from sample 0 and no ramp
        // disturbs the values compared below.
        slot->setWet (c.wet);
        slot->prepare (48000.0, 64);
        Pair pair (64, 1.0f, 1.0f);
        play (*slot, pair, 64);
        EXPECT_FLOAT_EQ (pair.left[30], c.out) << "wet " << c.wet;
        EXPECT_FLOAT_EQ (pair.right[63], c.out) << "wet " << c.wet;
        EXPECT_EQ (processor->blocks.load() > 0, c.runs) << "wet " << c.wet;
    }
}

TEST (MonitorSlot, NonFiniteWetIsIgnored)
{
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor);
    slot->setWet (0.3f);
    slot->setWet (std::numeric_limits<float>::quiet_NaN());
    // Infinity is dropped like NaN and not limited to 1, unlike a finite value that is too large.
    slot->setWet (std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ (slot->getWet(), 0.3f);
}

TEST (MonitorSlot, SwitchingOffRampsToDryOverFiveMilliseconds)
{
    GainProcessor* processor = nullptr;
    // With a gain of 0 the wet side is silent, so with an input of 1 the output is the dry share
    // itself.
    auto slot = makeSlot (processor, 0.0f);
    slot->prepare (48000.0, 64);

    Pair first (64, 1.0f, 1.0f);
    // The slot must have played once before it is switched off, since a slot that has not played
    // jumps straight to its target.
    play (*slot, first, 64);
    EXPECT_EQ (first.left[0], 0.0f);

    slot->setOff (true);
    std::vector<float> heard;
    for (int block = 0; block < 5; ++block)
    {
        Pair pair (64, 1.0f, 1.0f);
        play (*slot, pair, 64);
        heard.insert (heard.end(), pair.left.begin(), pair.left.end());
    }
    // Five milliseconds at 48 kHz are 240 samples. The first is already one step up, at 1/240, and
    // the one at k = 239 reaches 1. The ramp runs over three whole blocks and 48 samples of the
    // fourth, so its position has to carry over from block to block.
    const float step = 1.0f / 240.0f;
    for (int k = 0; k < 240; ++k)
        ASSERT_NEAR (heard[(size_t)k], (float)(k + 1) * step, 1e-4f) << k;
    for (size_t k = 240; k < heard.size(); ++k)
        ASSERT_FLOAT_EQ (heard[k], 1.0f) << k;
}

TEST (MonitorSlot, ASlotNeverPlayedStartsAtItsTargetWithoutARamp)
{
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor, 0.0f);
    slot->setOff (true);
    slot->prepare (48000.0, 64);
    // Opposite signs on the two sides would show up a swap or an averaging of the channels in the
    // dry path.
    Pair pair (64, 1.0f, -1.0f);
    play (*slot, pair, 64);
    EXPECT_EQ (pair.left[0], 1.0f);
    EXPECT_EQ (pair.right[0], -1.0f);
    EXPECT_EQ (processor->blocks.load(), 0);
}

TEST (MonitorSlot, AnInstrumentAtWetZeroTakesItsMidiAndPlaysSilence)
{
    InstrumentProcessor* instrument = nullptr;
    auto slot = makeSlot (instrument);
    slot->setWet (0.0f);
    slot->prepare (48000.0, 64);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8)100), 5);
    Pair pair (64, 0.0f, 0.0f);
    // Unlike an effect, an instrument at wet 0 is still run. If it were left out, it would lose
    // track of which notes are held, and the wrong ones would sound once the wet amount came up
    // again.
    slot->process (pair.left.data(), pair.right.data(), 64, midi, true);

    EXPECT_EQ (instrument->eventCount.load(), 1);
    EXPECT_EQ (instrument->events[0].offset, 5);
    EXPECT_EQ (instrument->notesDown.load(), 1);
    EXPECT_EQ (pair.left[20], 0.0f);
    EXPECT_TRUE (midi.isEmpty()); // its events are used up
}

TEST (MonitorSlot, PassesTheSignalWhenUnpreparedOrFedTooMuch)
{
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor, 0.0f);

    Pair unprepared (128, 0.5f, 0.5f);
    play (*slot, unprepared, 128);
    EXPECT_EQ (unprepared.left[3], 0.5f);

    slot->prepare (48000.0, 64);
    Pair tooLong (128, 0.5f, 0.5f);
    // The 128 samples are more than the 64 prepared for, so the block is passed on whole and the
    // processor is not called.
    play (*slot, tooLong, 128);
    EXPECT_EQ (tooLong.left[3], 0.5f);
    // Passing a block on does not count as playing. The next block that does reach the processor
    // therefore starts fully wet, which is why sample 3 is exactly 0 below.
    EXPECT_FALSE (slot->hasPlayed());

    Pair shorter (128, 0.5f, 0.5f);
    play (*slot, shorter, 20);
    EXPECT_EQ (shorter.left[3], 0.0f);
    // Index 20 is the first sample past the length given, and it must keep its input.
    EXPECT_EQ (shorter.left[20], 0.5f);
}

TEST (MonitorSlot, AProcessorThatThrowsInPrepareStaysUnpreparedAndIsPassedBy)
{
    // Declared ahead of the slot so that it outlives it: a slot with a key notes a further step as
    // it is deleted.
    RecordedCrashSteps steps;
    auto owned = std::make_unique<ThrowingProcessor>();
    auto* processor = owned.get();
    MonitorSlot slot (std::move (owned), "Broken");
    slot.key = "0123456789abcdef0123456789abcdef";
    slot.prepare (48000.0, 64);
    EXPECT_FALSE (slot.isPrepared());
    ASSERT_EQ (steps.begunWith (EngineCrashSteps::prepare).size(), 1u);
    // The step has to be ended although the prepare threw. A step left open would look as if the
    // program had gone down inside the device.
    EXPECT_EQ (steps.openCount(), 0);

    Pair pair (64, 0.7f, 0.7f);
    play (slot, pair, 64);
    EXPECT_EQ (pair.left[0], 0.7f);
    EXPECT_EQ (processor->blocks.load(), 0);
}

TEST (MonitorSlot, NotesPrepareAndCloseStepsForDevicesWithAKey)
{
    RecordedCrashSteps steps;
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor);
        slot->key = "CLAP:com.example.gain";
        slot->prepare (48000.0, 64);
        const auto prepared = steps.begunWith (EngineCrashSteps::prepare);
        ASSERT_EQ (prepared.size(), 1u);
        EXPECT_EQ (prepared[0].key, "CLAP:com.example.gain");
        EXPECT_EQ (prepared[0].name, "Test device");
        EXPECT_TRUE (steps.wasEnded (prepared[0].id));

        bool closedInsideStep = false;
        processor->onDestroy = [&] { closedInsideStep = steps.begunWith (EngineCrashSteps::close).size() == 1; };
    }
    // The block above has let go of the last reference, so the processor is gone by now and its
    // close step has begun and ended.
    EXPECT_EQ (steps.begunWith (EngineCrashSteps::close).size(), 1u);
    EXPECT_EQ (steps.openCount(), 0);

    // No key, or deleted away from the message thread: nothing is noted.
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor);
        slot->prepare (48000.0, 64);
    }
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor);
        slot->key = "CLAP:elsewhere";
        // The only reference moves into the thread and is dropped there, so the slot and its
        // processor are deleted on that thread. The join makes sure this is over before the steps
        // are counted.
        std::thread ([moved = std::move (slot)]() mutable { moved.reset(); }).join();
    }
    // Both counts are still those of the first slot: the second had no key, and the third was
    // neither prepared nor deleted on the message thread.
    EXPECT_EQ (steps.begunWith (EngineCrashSteps::close).size(), 1u);
    EXPECT_EQ (steps.begunWith (EngineCrashSteps::prepare).size(), 1u);
}

TEST (MonitorSlot, ResetsOnlyWhenItPlayedSinceItsLastReset)
{
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor);
    EXPECT_FALSE (slot->resetIfPlayed());
    slot->prepare (48000.0, 64);
    // Preparing alone leaves nothing to clear, so it does not make a reset due.
    EXPECT_FALSE (slot->resetIfPlayed());

    Pair pair (64, 0.1f, 0.1f);
    play (*slot, pair, 64);
    EXPECT_TRUE (slot->resetIfPlayed());
    EXPECT_FALSE (slot->resetIfPlayed());
    EXPECT_EQ (processor->resetCalls.load(), 1);
}

TEST (MonitorSlot, ADeviceWithManyChannelsPlaysWholeAndShortBlocksWithoutTakingMemory)
{
    // A multi-output instrument's 40 channels are more than a buffer's own channel table holds.
    auto buses = TestProcessorBase::stereo();
    // The main stereo pair and 19 more pairs make 20 x 2 = 40 output channels.
    for (int k = 2; k <= 20; ++k)
        buses = buses.withOutput ("Out " + juce::String (k), juce::AudioChannelSet::stereo(), true);
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor, 0.5f, buses);
    slot->prepare (48000.0, 64);
    ASSERT_EQ (processor->getTotalNumOutputChannels(), 40);

    Pair whole (64, 1.0f, 0.8f), shorter (30, 1.0f, 0.8f);
    juce::MidiBuffer midi;
    // Room for the events is taken before counting starts, so that an allocation counted below
    // comes from the slot.
    midi.ensureSize (256);
    AudioThreadAllocations::reset();
    {
        const AudioThreadAllocations::Scope counting;
        // Two rounds change the length in both directions, from 64 to 30 and back to 64. The
        // output of the first round is the input of the second, so 0.8 becomes 0.4 and then 0.2.
        for (int round = 0; round < 2; ++round)
        {
            slot->process (whole.left.data(), whole.right.data(), 64, midi, false);
            slot->process (shorter.left.data(), shorter.right.data(), 30, midi, false);
        }
    }
    EXPECT_EQ (AudioThreadAllocations::allocations(), 0);
    EXPECT_EQ (AudioThreadAllocations::frees(), 0);

    EXPECT_EQ (processor->blocks.load(), 4);
    EXPECT_FLOAT_EQ (whole.left[63], 0.25f); // played twice at half the level
    EXPECT_FLOAT_EQ (whole.right[0], 0.2f);
    EXPECT_FLOAT_EQ (shorter.left[29], 0.25f);
    EXPECT_FLOAT_EQ (shorter.right[0], 0.2f);
}

TEST (MonitorSlot, LatencyIsNeverNegative)
{
    GainProcessor* processor = nullptr;
    auto slot = makeSlot (processor);
    processor->setLatencySamples (128);
    EXPECT_EQ (latencySamplesOf (*slot), 128);
    // A negative figure passed on as it is would take samples off a sum of latencies, so it reads
    // as 0.
    processor->setLatencySamples (-5);
    EXPECT_EQ (latencySamplesOf (*slot), 0);
}

// A slot played block after block by a thread of its own, as the engine's audio thread does.
class PlayedSlot
{
public:
    // Returns after three blocks have gone through, so a test begins with a slot that is in full
    // play. The buffers and the room for MIDI are made before the counting scope opens, so what is
    // counted is the playing itself. A slot that never returned from process would keep the
    // constructor waiting.
    PlayedSlot (std::shared_ptr<MonitorSlot> played, float input) : slot (std::move (played))
    {
        runner = std::thread (
            [this, input]
            {
                std::vector<float> left (64), right (64);
                juce::MidiBuffer midi;
                midi.ensureSize (256);
                const AudioThreadAllocations::Scope counting;
                while (!stopping.load())
                {
                    // process has written its output over the buffers, so the input is put back
                    // for each block.
                    std::fill (left.begin(), left.end(), input);
                    std::fill (right.begin(), right.end(), input);
                    slot->process (left.data(), right.data(), 64, midi, false);
                    // The last sample of the block shows where a ramp has got to. It is stored
                    // before the count goes up, so whoever sees the new count finds this output or
                    // a later one.
                    lastOut.store (left[63]);
                    blocks.fetch_add (1);
                    std::this_thread::sleep_for (std::chrono::microseconds (300));
                }
            });
        while (blocks.load() < 3)
            std::this_thread::yield();
    }

    ~PlayedSlot()
    {
        // The thread uses the members of this object, so it has to end before they are destroyed.
        stopping.store (true);
        runner.join();
    }

    std::shared_ptr<MonitorSlot> slot;
    std::atomic<float> lastOut{0.0f};
    std::atomic<int> blocks{0};

private:
    std::atomic<bool> stopping{false};
    std::thread runner;
};

TEST (MonitorSlot, WithDeviceKeepsTheAudioThreadOutOfTheProcessor)
{
    GainProcessor* processor = nullptr;
    // A gain of 0 gives three outputs that can be told apart with an input of 1: 0 is wet with the
    // old gain, 1 is dry and 0.5 is wet with the gain set later.
    auto slot = makeSlot (processor, 0.0f);
    slot->prepare (48000.0, 64);
    AudioThreadAllocations::reset();

    PlayedSlot played (slot, 1.0f);
    EXPECT_EQ (played.lastOut.load(), 0.0f);

    bool faded = false;
    const bool done = slot->withDevice (
        [&] (juce::AudioProcessor& device)
        {
            // Faded to dry first, then held: blocks go on around the processor, never into it.
            const int before = processor->blocks.load();
            const int around = played.blocks.load();
            const auto until = juce::Time::getMillisecondCounter() + 5000;
            // Waiting for three more blocks shows that the audio thread is not blocked during the
            // hold. The time limit keeps a slot that did stand still from hanging the test.
            while (played.blocks.load() < around + 3 && juce::Time::getMillisecondCounter() < until)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            faded =
                played.lastOut.load() == 1.0f && processor->blocks.load() == before && played.blocks.load() > around;
            // Written from this thread while the audio thread is held out of the processor, which
            // is the use withDevice is meant for.
            dynamic_cast<GainProcessor&> (device).gain = 0.5f;
        },
        true);
    EXPECT_TRUE (done);
    EXPECT_TRUE (faded);

    // The slot ramps back to wet and plays the new gain.
    const auto until = juce::Time::getMillisecondCounter() + 2000;
    // The way back to wet takes a ramp of 240 samples, nearly four blocks, so the output is polled
    // and not read once.
    while (played.lastOut.load() != 0.5f && juce::Time::getMillisecondCounter() < until)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_EQ (played.lastOut.load(), 0.5f);
    EXPECT_EQ (AudioThreadAllocations::allocations(), 0);
    EXPECT_EQ (AudioThreadAllocations::frees(), 0);
}

TEST (MonitorSlot, WithDeviceGivesUpWhenTheAudioThreadDoesNotLeave)
{
    std::atomic<bool> stall{true};
    std::atomic<bool> inside{false};
    SlowProcessor* processor = nullptr;
    auto slot = makeSlot (processor,
                          [&]
                          {
                              inside.store (true);
                              // Keeps the audio thread inside the processor for as long as the
                              // test wants, as a plug-in with a very slow block would.
                              while (stall.load())
                                  std::this_thread::sleep_for (std::chrono::milliseconds (1));
                          });
    slot->prepare (48000.0, 64);

    std::thread audio (
        [&]
        {
            Pair pair (64, 0.1f, 0.1f);
            play (*slot, pair, 64);
        });
    // Without this wait withDevice could come before the audio thread has entered, and would then
    // get the device at once.
    while (!inside.load())
        std::this_thread::yield();

    bool called = false;
    const auto began = juce::Time::getMillisecondCounter();
    // Giving up means that the function is not called at all, as the audio thread is still in the
    // processor. The checks while the thread runs are EXPECTs, because an ASSERT would return with
    // a thread not yet joined, and that ends the program.
    EXPECT_FALSE (slot->withDevice ([&] (juce::AudioProcessor&) { called = true; }, false));
    EXPECT_GE (juce::Time::getMillisecondCounter() - began, 250u);
    EXPECT_FALSE (called);

    // Has to come before the join, or the audio thread would go on looping and the join would not
    // return.
    stall.store (false);
    audio.join();

    // Once the audio thread has left, the device can be reached again.
    EXPECT_TRUE (slot->withDevice ([&] (juce::AudioProcessor&) { called = true; }, true));
    EXPECT_TRUE (called);
}

TEST (MonitorSlot, APlugInThrowingWhileHeldStillLetsTheSlotPlayAgain)
{
    // Straight through withDevice the throw reaches the caller; through the settings helper it
    // is caught and counts as settings not taken.
    for (const bool fadeFirst : {true, false})
        for (const bool throughHelper : {false, true})
        {
            StateThrowingProcessor* processor = nullptr;
            auto slot = makeSlot (processor, 0.5f);
            slot->prepare (48000.0, 64);
            PlayedSlot played (slot, 1.0f);

            if (throughHelper)
            {
                // Starts as true, so that the false expected below can only have come from the
                // helper.
                bool took = true;
                EXPECT_NO_THROW (took = giveSettingsThroughSlot (
                                     *slot,
                                     [] (juce::AudioProcessor& device)
                                     {
                                         device.setStateInformation ("x", 1);
                                         return true;
                                     },
                                     fadeFirst));
                EXPECT_FALSE (took);
            }
            else
            {
                EXPECT_THROW (slot->withDevice ([] (juce::AudioProcessor& device)
                                                { device.setStateInformation ("x", 1); },
                                                fadeFirst),
                              std::runtime_error);
            }
            EXPECT_EQ (processor->stateCalls.load(), 1);

            // Released: the audio thread enters the processor again and the slot plays wet.
            const int before = processor->blocks.load();
            const auto until = juce::Time::getMillisecondCounter() + 2000;
            // The output alone proves nothing, as it may still be the 0.5 stored before the hold.
            // The processor must also have run another block.
            while ((played.lastOut.load() != 0.5f || processor->blocks.load() <= before) &&
                   juce::Time::getMillisecondCounter() < until)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            EXPECT_EQ (played.lastOut.load(), 0.5f) << "fade first " << fadeFirst << ", helper " << throughHelper;
            EXPECT_GT (processor->blocks.load(), before) << "fade first " << fadeFirst << ", helper " << throughHelper;
        }
}

TEST (MonitorSlot, AHoldTakenAgainFromInsideTheFunctionKeepsTheAudioThreadOutUntilTheFirstEnds)
{
    // A plug-in that runs a message loop of its own while it takes its settings: a posted call
    // in that loop reaches the same slot again.
    for (const bool innerFades : {false, true})
    {
        GainProcessor* processor = nullptr;
        auto slot = makeSlot (processor, 0.5f);
        slot->prepare (48000.0, 64);
        Pair first (64, 1.0f, 1.0f);
        play (*slot, first, 64);
        const int before = processor->blocks.load();

        bool innerCalled = false;
        // No block count can be -1, so the comparison below also fails if the outer function was
        // not called.
        int blocksInside = -1;
        EXPECT_TRUE (slot->withDevice (
            [&] (juce::AudioProcessor&)
            {
                // The inner hold has to succeed on the thread that already has the device. Waiting
                // for the outer one to end would leave the thread waiting for itself.
                EXPECT_TRUE (slot->withDevice ([&] (juce::AudioProcessor&) { innerCalled = true; }, innerFades));
                Pair pair (64, 1.0f, 1.0f);
                // Stands in for the audio thread after the inner hold has ended. If that end had
                // lifted the outer hold too, the block would reach the processor and the count
                // would be before + 1.
                play (*slot, pair, 64);
                blocksInside = processor->blocks.load();
            },
            false));
        EXPECT_TRUE (innerCalled);
        EXPECT_EQ (blocksInside, before) << "inner fades " << innerFades;

        Pair after (64, 1.0f, 1.0f);
        play (*slot, after, 64);
        EXPECT_EQ (processor->blocks.load(), before + 1) << "inner fades " << innerFades;
    }
}

} // namespace

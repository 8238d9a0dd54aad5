/*
 * Runs one device on the audio thread while the message thread can take it away for a moment.
 * process chooses between full wet, dry and a ramp, and runProcessor enters the device only with
 * busy raised and hold down. withDevice does the reverse: it may first ask for a fade through
 * fading and wait for quiet, then raises hold and waits for busy to fall. A slot has to be
 * prepared before any block reaches its device.
 */
#include "engine/MonitorSlot.h"

#include "engine/EngineCrashSteps.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace quorlin::tolven
{

namespace
{
    // Gives a multiple of four, at least 4: 0 becomes 4, 441 becomes 444 and 512 stays 512.
    int roundedUpToFour (int samples)
    {
        return (std::max (1, samples) + 3) & ~3;
    }

    void sizeBuffer (juce::AudioBuffer<float>& buffer, int channels, int samples)
    {
        if (buffer.getNumChannels() != channels || buffer.getNumSamples() != samples)
            buffer.setSize (channels, samples);
        buffer.clear();
    }

    // An instrument without an input bus gets only its output set. The device may refuse the
    // layout, so prepareOnce reads the real channel counts afterwards instead of assuming two.
    void askForStereo (juce::AudioProcessor& processor)
    {
        const auto stereo = juce::AudioChannelSet::stereo();
        auto layout = processor.getBusesLayout();
        const bool inputStereo = !layout.inputBuses.isEmpty() && layout.getMainInputChannelSet() == stereo;
        const bool outputStereo = !layout.outputBuses.isEmpty() && layout.getMainOutputChannelSet() == stereo;
        if ((inputStereo && outputStereo) || layout.outputBuses.isEmpty())
            return;

        if (!layout.inputBuses.isEmpty())
            layout.inputBuses.getReference (0) = stereo;
        layout.outputBuses.getReference (0) = stereo;
        if (processor.checkBusesLayoutSupported (layout))
            processor.setBusesLayout (layout);
    }
} // namespace

MonitorSlot::MonitorSlot (std::unique_ptr<juce::AudioProcessor> device, juce::String deviceName)
    : processor (std::move (device)), name (std::move (deviceName))
{
    jassert (processor != nullptr);
}

MonitorSlot::~MonitorSlot()
{
    // A play step still open would blame this device for a later crash it had no part in.
    endEngineCrashStep (playStep);

    // The step stays 0 without a key or off the message thread. The processor is deleted by hand
    // below, because as a member it would go only after this body, when the close step had already
    // ended.
    int step = 0;
    if (key.isNotEmpty() && juce::MessageManager::existsAndIsCurrentThread())
        step = beginEngineCrashStep (key, name, EngineCrashSteps::close);

    if (prepared)
        processor->releaseResources();
    processor.reset();
    endEngineCrashStep (step);
}

void MonitorSlot::setWet (float amount) noexcept
{
    // std::clamp would let a NaN through, so the test has to come first.
    if (std::isfinite (amount))
        wet.store (std::clamp (amount, 0.0f, 1.0f), std::memory_order_relaxed);
}

void MonitorSlot::prepare (double rate, int newBlockSize)
{
    // Written as a negated test so that a NaN rate is turned away too.
    if (!(rate >= 8000.0 && newBlockSize > 7))
        return;
    if (preparing)
    {
        askedRate = rate;
        askedBlockSize = newBlockSize;
        return;
    }

    // Rates closer than half a hertz count as the same, so 48000.3 after 48000 doesn't prepare the
    // device again.
    if (prepared && std::abs (rate - sampleRate) < 0.5 && newBlockSize == blockSize)
        return;

    preparing = true;
    askedRate = rate;
    askedBlockSize = newBlockSize;
    bool done = prepareOnce (rate, newBlockSize);
    // If 44100 Hz was asked while the device prepared for 48000, the difference starts another
    // pass. preparing stays true throughout, so a request made during that pass is noted and met
    // by the next one. A failed prepare ends the loop, so a device that refuses isn't tried
    // forever.
    while (done && (std::abs (askedRate - sampleRate) >= 0.5 || askedBlockSize != blockSize))
    {
        // The format that was asked meanwhile may already play: the audio thread is kept out.
        const double laterRate = askedRate;
        const int laterSize = askedBlockSize;
        done = false;
        if (!withDevice ([&] (juce::AudioProcessor&) { done = prepareOnce (laterRate, laterSize); }, true))
            break;
    }
    preparing = false;
}

bool MonitorSlot::prepareOnce (double rate, int newBlockSize)
{
    const int step = beginEngineCrashStep (key, name, EngineCrashSteps::prepare);
    try
    {
        if (prepared)
            processor->releaseResources();
        // From here on a throw leaves the slot unprepared, and process then passes the pair
        // through.
        prepared = false;
        processor->setNonRealtime (false);
        processor->setPlayHead (nullptr);
        askForStereo (*processor);
        processor->setRateAndBufferSizeDetails (rate, newBlockSize);
        processor->prepareToPlay (rate, newBlockSize);
    }
    catch (...)
    {
        endEngineCrashStep (step);
        return false;
    }

    mainInputChannels = processor->getMainBusNumInputChannels();
    mainOutputChannels = processor->getMainBusNumOutputChannels();
    totalInputChannels = processor->getTotalNumInputChannels();
    totalOutputChannels = processor->getTotalNumOutputChannels();

    const int length = roundedUpToFour (newBlockSize);
    // JUCE devices work in place, so one buffer must hold the larger of the two totals: four
    // inputs (a main pair and a side chain) with two outputs need 4 channels. The dry copy holds
    // just the pair.
    sizeBuffer (work, std::max ({1, totalInputChannels, totalOutputChannels}), length);
    sizeBuffer (dry, 2, length);

    // A full sweep takes 5 ms: 240 samples at 48000 Hz, so each sample moves the wet amount by
    // 1/240.
    wetStep = (float)(1.0 / std::max (1.0, rate * 0.005));
    started = false;
    sampleRate = rate;
    blockSize = newBlockSize;
    prepared = true;
    endEngineCrashStep (step);
    return true;
}

void MonitorSlot::process (float* left, float* right, int n, juce::MidiBuffer& midi, bool carriesMidi) noexcept
{
    if (!prepared || n > blockSize || n < 1)
        return;

    played.store (true, std::memory_order_relaxed);
    // Kept at 1 or more because withDevice reads 0 as "no block has ever come".
    lastBlockMs.store (std::max<juce::uint32> (1, juce::Time::getMillisecondCounter()), std::memory_order_relaxed);

    const bool fadingNow = fading.load (std::memory_order_acquire);
    const float target = (isOff() || fadingNow) ? 0.0f : getWet();
    // The first block after a prepare or an instrument reset takes its target at once, since there
    // is no earlier sound to ramp from.
    if (!started)
    {
        currentWet = target;
        started = true;
    }

    // The exact comparison works because the ramp below is clamped onto its target. A settled
    // amount between 0 and 1, such as 0.5, still goes on to the mixing path, as it needs the dry
    // copy in every block.
    if (currentWet == target && (target <= 0.0f || target >= 1.0f))
    {
        // Reported only by a block that starts at wet 0, so the whole ramp has been handed on in
        // earlier blocks before withDevice raises hold.
        if (fadingNow && target <= 0.0f)
            quiet.store (true, std::memory_order_release);

        if (target > 0.0f)
        {
            runProcessor (left, right, n, midi, carriesMidi);
        }
        else if (carriesMidi)
        {
            // An instrument at wet 0 still takes its MIDI, so its notes end as they should.
            runProcessor (left, right, n, midi, true);
            std::fill (left, left + n, 0.0f);
            std::fill (right, right + n, 0.0f);
        }
        return;
    }

    float* dryLeft = dry.getWritePointer (0);
    float* dryRight = dry.getWritePointer (1);
    // Copied before the device runs, because runProcessor writes its output over the pair.
    std::copy (left, left + n, dryLeft);
    std::copy (right, right + n, dryRight);

    runProcessor (left, right, n, midi, carriesMidi);

    float amount = currentWet;
    // With dry 0.2, device output 0.6 and an amount of 0.5 the sample becomes 0.4. When
    // runProcessor was held off, the pair still equals the dry copy, so the mix gives the dry
    // signal whatever the amount is.
    for (int k = 0; k < n; ++k)
    {
        if (amount < target)
            amount = std::min (target, amount + wetStep);
        else if (amount > target)
            amount = std::max (target, amount - wetStep);

        left[k] = dryLeft[k] + (left[k] - dryLeft[k]) * amount;
        right[k] = dryRight[k] + (right[k] - dryRight[k]) * amount;
    }
    currentWet = amount;
}

void MonitorSlot::runProcessor (float* left, float* right, int n, juce::MidiBuffer& midi, bool carriesMidi) noexcept
{
    // busy then hold here, hold then busy on the message thread: both sides need the
    // store-before-load order, so these two stay sequentially consistent.
    busy.store (true, std::memory_order_seq_cst);
    if (hold.load (std::memory_order_seq_cst))
    {
        busy.store (false, std::memory_order_release);
        if (carriesMidi)
            midi.clear();
        return;
    }

    // The device gets the work buffer itself, cut to n samples within the memory it has: a
    // buffer made to refer to its channels would take memory for its channel table past 31
    // channels. Nothing of the last block is kept in it, so its channels may be laid out anew.
    work.setSize (work.getNumChannels(), n, false, false, true);
    const int channels = work.getNumChannels();
    float* const* lines = work.getArrayOfWritePointers();
    int filled = 0;
    if (mainInputChannels >= 2)
    {
        std::copy (left, left + n, lines[0]);
        std::copy (right, right + n, lines[1]);
        filled = 2;
    }
    else if (mainInputChannels == 1)
    {
        // The average keeps a centred signal at its level: 0.8 and 0.4 give 0.6.
        for (int k = 0; k < n; ++k)
            lines[0][k] = (left[k] + right[k]) * 0.5f;
        filled = 1;
    }
    // Side-chain inputs and channels used only for output would otherwise show the device samples
    // from an earlier block.
    for (int c = filled; c < channels; ++c)
        std::fill (lines[c], lines[c] + n, 0.0f);

    // MIDI is emptied before a device that carries none and after one that does, so a MIDI
    // device's events go no further in this buffer.
    if (!carriesMidi)
        midi.clear();

    processor->processBlock (work, midi);

    if (carriesMidi)
        midi.clear();

    // A mono output goes to both sides. With no main output the pair keeps its input, so the
    // signal passes such a device unchanged.
    if (mainOutputChannels >= 2)
    {
        std::copy (lines[0], lines[0] + n, left);
        std::copy (lines[1], lines[1] + n, right);
    }
    else if (mainOutputChannels == 1)
    {
        std::copy (lines[0], lines[0] + n, left);
        std::copy (lines[0], lines[0] + n, right);
    }

    // The release lets withDevice, once it reads false, see everything the device did in this
    // block.
    busy.store (false, std::memory_order_release);
    countBlock();
}

void MonitorSlot::countBlock() noexcept
{
    // The count stops at 16, so it can't overflow however long the slot plays. Blocks turned away
    // by hold never get here and don't count.
    if (playedBlocks.load (std::memory_order_relaxed) < 16)
        playedBlocks.fetch_add (1, std::memory_order_relaxed);
}

bool MonitorSlot::resetIfPlayed()
{
    // An unprepared slot returns before the exchange, so its played mark stays for a later call.
    if (!prepared || !played.exchange (false, std::memory_order_relaxed))
        return false;
    resetProcessor();
    return true;
}

void MonitorSlot::resetProcessor()
{
    if (!prepared)
        return;
    try
    {
        processor->reset();
    }
    catch (...)
    {
    }
}

void MonitorSlot::resetInstrument()
{
    resetProcessor();
    // Cleared so that the next resetIfPlayed doesn't reset a device that has played nothing since.
    played.store (false, std::memory_order_relaxed);
    started = false;
}

bool MonitorSlot::withDevice (const std::function<void (juce::AudioProcessor&)>& function, bool fadeFirst)
{
    // Counts down in its destructor, so a function that throws can't leave the depth raised and
    // make later calls skip the hold.
    struct Depth
    {
        int& depth;
        explicit Depth (int& d) : depth (d) { ++depth; }
        ~Depth() { --depth; }
    };

    // Called again from a loop the plug-in runs inside the function: the slot is held already,
    // and letting go of it here would let the audio thread in while the outer call still works
    // on the processor.
    if (holdDepth > 0)
    {
        const Depth nested{holdDepth};
        function (*processor);
        return true;
    }

    if (fadeFirst)
    {
        // Lowered before fading goes up, or a quiet left by an earlier fade would end the wait
        // before this ramp had begun.
        quiet.store (false, std::memory_order_relaxed);
        fading.store (true, std::memory_order_release);

        const auto began = juce::Time::getMillisecondCounter();
        // Three blocks' time, at least 10 ms: 512 samples at 48000 Hz give 32 ms. When no block
        // came for longer than that, the audio thread isn't playing the slot and no fade will
        // come. The wait also ends after 100 ms, and the device is then taken even if the ramp
        // isn't finished.
        const double blocksMs = sampleRate > 0.0 ? blockSize * 3000.0 / sampleRate : 0.0;
        const auto idleLimit = (juce::uint32)std::max (10.0, blocksMs);
        for (;;)
        {
            if (quiet.load (std::memory_order_acquire))
                break;
            const auto now = juce::Time::getMillisecondCounter();
            const auto last = lastBlockMs.load (std::memory_order_relaxed);
            const auto idleFor = (juce::int32) (now - last); // negative when a block came just now
            if (last == 0 || now - began >= 100 || idleFor > (juce::int32)idleLimit)
                break;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }

    hold.store (true, std::memory_order_seq_cst);
    const auto began = juce::Time::getMillisecondCounter();
    while (busy.load (std::memory_order_seq_cst))
    {
        if (juce::Time::getMillisecondCounter() - began >= 250)
        {
            hold.store (false, std::memory_order_release);
            fading.store (false, std::memory_order_release);
            return false;
        }
        std::this_thread::yield();
    }

    // A plug-in may throw from the function; the slot is let go of on every path, or it
    // would never play again.
    struct Release
    {
        MonitorSlot& slot;
        ~Release()
        {
            slot.hold.store (false, std::memory_order_release);
            slot.fading.store (false, std::memory_order_release);
        }
    } release{*this};

    // Declared after release and so destroyed before it: the depth is back at 0 by the time the
    // audio thread is let in again.
    const Depth outer{holdDepth};
    function (*processor);
    return true;
}

bool giveSettingsThroughSlot (MonitorSlot& slot, const std::function<bool (juce::AudioProcessor&)>& give,
                              bool fadeFirst)
{
    bool took = false;

    try
    {
        // took is read after withDevice returns, so the result is true only when the device was
        // reached and give itself accepted the settings.
        return slot.withDevice ([&] (juce::AudioProcessor& processor) { took = give (processor); }, fadeFirst) && took;
    }
    catch (...)
    {
        // The plug-in's own message is not logged: its bytes are unchecked.
        juce::Logger::writeToLog ("TOLVEN: " + slot.getName() +
                                  " couldn't take the settings it was given, so it plays as it was.");
        return false;
    }
}

int latencySamplesOf (const MonitorSlot& slot)
{
    return std::max (0, slot.getProcessor().getLatencySamples());
}

} // namespace quorlin::tolven

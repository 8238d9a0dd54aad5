/*
 * Plays the monitor: calls on the message thread start and stop a source, publish sets of lanes
 * and returns and store level targets in atomics, while the source's audio thread calls
 * audioBlock. A block is cut into pieces no longer than the prepared block size; a piece takes the
 * newest set, plays the lanes, then the returns, then the master stages, and is copied out. Blocks
 * that come before prepare give silence, as prepare sizes the scratch channels. Device code called
 * from here may run a loop and come back into the engine, so start, stop and publish compare
 * counters before they go on.
 */
#include "engine/MonitorEngine.h"

#include "app/base/platform/CrashSignals.h"
#include "engine/BlockMath.h"
#include "engine/DeviceAudioSource.h"
#include "engine/DriverAudioSource.h"
#include "engine/GainStages.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace quorlin::tolven
{

namespace
{
    // Scratch channels: the lane's work pair, the mix, the lane's post-gain pair, the reverb send.
    constexpr int workLeft = 0, workRight = 1, mixLeft = 2, mixRight = 3, postLeft = 4, postRight = 5, sendLeft = 6,
                  sendRight = 7, scratchChannels = 8;

    constexpr int emptyMidiBytes = 2048;
    const std::vector<std::shared_ptr<MonitorSend>> noSends;

    // Adding 3 and clearing the two lowest bits gives the next multiple of four: 441 becomes 444,
    // 256 stays 256, and zero or less counts as 1 and gives 4.
    int roundedUpToFour (int samples)
    {
        return (std::max (1, samples) + 3) & ~3;
    }

    // The engine's walks over lanes and returns dereference them unchecked, so setChains strips
    // the nulls before it publishes.
    template <typename Item>
    void removeNulls (std::vector<std::shared_ptr<Item>>& list)
    {
        list.erase (std::remove (list.begin(), list.end(), nullptr), list.end());
    }
} // namespace

MonitorEngine::MonitorEngine (std::unique_ptr<AudioSource> audioSource) : source (std::move (audioSource))
{
    guard.setCeiling (OutputGuard::highestCeiling);
}

// The lambdas look at rateOf and latencyOf at the moment of the call, so the session may set them
// after construction; while they are empty the source gets 0 and -1, which mean unknown.
MonitorEngine::MonitorEngine (std::unique_ptr<juce::AudioIODeviceType> deviceType)
    : MonitorEngine (
          deviceType == nullptr
              // Without an interface of its own the monitor plays through the driver's link.
              ? std::unique_ptr<AudioSource> (std::make_unique<DriverAudioSource>())
              : std::unique_ptr<AudioSource> (std::make_unique<DeviceAudioSource> (
                    std::move (deviceType), [this] (const juce::String& name) { return rateOf ? rateOf (name) : 0.0; },
                    [this] (const juce::String& name, bool inputSide)
                    { return latencyOf ? latencyOf (name, inputSide) : -1; })))
{
}

MonitorEngine::~MonitorEngine()
{
    stop();
    // Members are destroyed in reverse order of declaration, so without this reset the source
    // would outlive the exchange, the guard and the scratch channels that its callbacks use.
    source.reset();
}

void MonitorEngine::setClientName (const juce::String& name)
{
    clientName = name;
    if (source != nullptr)
        source->setClientName (name);
}

//==============================================================================
juce::String MonitorEngine::start (const AudioSetup& wanted)
{
    // The stop below adds one to the count. From 4 it must come out at 5; at 6 or more, device
    // code has started or stopped the monitor inside that stop.
    const int runsBefore = startStopCount;
    stop();
    // A start or stop asked while a device reset in that stop (in a loop of its own) stands.
    if (startStopCount != runsBefore + 1)
        return {};
    // A pessimistic value that holds until the start succeeds or the source names its own problem,
    // so the return for a null source reports one too.
    problemCode = codeOf (SourceProblem::notOpened);

    if (source == nullptr)
        return "HALVERIN has no audio source to play through, so Monitor can't start.";

    if (auto text = source->check (wanted); text.isNotEmpty())
    {
        // Read before the source is stopped, so the code kept is the one that belongs to the
        // refusal.
        problemCode = source->problem();
        source->stop();
        exchange.settle();
        return text;
    }

    // The source starts with this limited copy, not with what was asked: a buffer of 1024 becomes
    // 256, and 0 queued blocks become 1.
    setUp = wanted;
    setUp.buffer = std::clamp (setUp.buffer, 16, 256);
    setUp.queueBlocks = std::clamp (setUp.queueBlocks, 1, 4);
    source->setAnswerDelay (setUp.queueBlocks);

    updateDryInputs (true);
    watcher.restart();

    // Cleared before the source starts, because a prepare during that start may set it again.
    rateChanged = false;
    overTimeBlockCount.store (0, std::memory_order_relaxed);
    gapBlockCount.store (0, std::memory_order_relaxed);
    staleBlockCount.store (0, std::memory_order_relaxed);
    inputPeak.store (0.0f, std::memory_order_relaxed);
    outputPeakStatus.store (0.0f, std::memory_order_relaxed);
    outputPeakLog.store (0.0f, std::memory_order_relaxed);
    // blockCallCount runs on from one start to the next, so the calls of this run are the
    // difference from this mark: 5200 now and 5000 here make 200.
    blockCallsAtStart = blockCalls();

    // The crash steps open before the source starts, since its audio thread may play a first block
    // before the start call returns.
    forEachSlot ({&exchange.currentLanes()}, [this] (const auto& slot) { playSteps.begin (slot); });
    forEachSlot ({&exchange.currentReturns()}, [this] (const auto& slot) { playSteps.begin (slot); });

    const int startsBefore = startStopCount;
    if (auto text = source->start (setUp, *this); text.isNotEmpty())
    {
        if (startStopCount != startsBefore)
            return text; // a start or stop asked meanwhile stands
        problemCode = source->problem();
        source->stop();
        exchange.settle();
        endPlaySteps (true);
        return text;
    }

    // A device may run a loop of its own as the source prepares it, in which the monitor was
    // stopped or started again: that stands, and a stopped monitor keeps its source stopped.
    if (startStopCount != startsBefore)
    {
        if (!playing)
        {
            source->stop();
            exchange.settle();
        }
        return {};
    }

    playing = true;
    problemCode = codeOf (SourceProblem::none);
    watcher.begin();
    return {};
}

// Counts itself before anything else, so a caller further up that remembered the old count learns
// of it, even when this stop was asked from a device's code. It does its work on a stopped monitor
// as well; then wasPlaying is false and the general slot reset is left out.
void MonitorEngine::stop()
{
    const int run = ++startStopCount;
    watcher.end();
    if (source != nullptr)
        source->stop();
    // The lanes the audio thread let go of may go here, their devices running code of their own
    // as they close, in which the monitor was started or stopped again: that stands.
    exchange.settle();
    if (startStopCount != run)
        return;
    // Kept aside because playing must be false before the resets: device code that publishes a set
    // during them has to find a stopped engine, or publishSlots would treat the set as one for a
    // running audio thread.
    const bool wasPlaying = playing;
    playing = false;
    endPlaySteps (true);
    resetChainsForStop (wasPlaying);
}

bool MonitorEngine::stopAfterFailure()
{
    stop();
    // A device let go of in the stop may run code of its own, in which the monitor was started
    // again: that run stands, and this stop is none to report.
    if (playing)
        return false;
    // Set after the stop, which leaves the code alone; the next start overwrites it.
    problemCode = codeOf (SourceProblem::stoppedPlaying);
    return true;
}

// Quiets the chains in three passes: MIDI lanes drop their held notes and reset their instruments
// even if nothing was playing; after a run the other prepared slots are reset; last, the returns'
// buffers are cleared. Both the exchange's lists and the newest ones are walked, and the set of
// pointers keeps a slot found in both, or already reset as an instrument, from being reset twice.
void MonitorEngine::resetChainsForStop (bool wasPlaying)
{
    std::set<const MonitorSlot*> reset;
    // A device's reset may run a loop of its own, in which the monitor starts again (its prepare
    // then readies the chains, and the audio thread runs) or stops once more: the walk ends there.
    const int run = startStopCount;

    // std::as_const gives both pointers the same type, without which the braced list would not
    // compile.
    for (const auto* list : {&exchange.currentLanes(), &std::as_const (newestLanes)})
        for (const auto& lane : std::vector (*list)) // a copy: an instrument's reset may publish anew
            if (lane->isMidiLane() && startStopCount == run)
            {
                lane->forgetHeldNotes();
                if (lane->isInstrumentFirst() && reset.insert (lane->slots().front().get()).second)
                    lane->slots().front()->resetInstrument();
            }

    if (wasPlaying)
    {
        const auto resetOnce = [this, &reset, run] (const std::shared_ptr<MonitorSlot>& slot)
        {
            if (startStopCount == run && slot->isPrepared() && reset.insert (slot.get()).second)
                slot->resetProcessor();
        };
        forEachSlot ({&exchange.currentLanes(), &std::as_const (newestLanes)}, resetOnce);
        forEachSlot ({&exchange.currentReturns(), &std::as_const (newestReturns)}, resetOnce);
    }

    // The checks above merely end the slot walks. This one keeps the buffers of a newer run from
    // being cleared while its audio thread may be filling them.
    if (startStopCount != run)
        return;
    for (const auto* list : {&exchange.currentReturns(), &std::as_const (newestReturns)})
        for (const auto& ret : *list)
            ret->clearBuffer();
}

// The old source is destroyed by the assignment, so it must not be calling audioBlock any more. A
// refused source is destroyed along with the parameter; the caller doesn't get it back.
bool MonitorEngine::setSource (std::unique_ptr<AudioSource> newSource)
{
    if (playing)
        return false;
    source = std::move (newSource);
    if (source != nullptr && clientName.isNotEmpty())
        source->setClientName (clientName);
    return true;
}

// Lasts until the next start, which replaces the whole setup with the one it is given.
void MonitorEngine::setOutputOnly (bool outputOnly)
{
    setUp.outputOnly = outputOnly;
    updateDryInputs (false);
}

//==============================================================================
void MonitorEngine::setLevelDb (float db)
{
    // std::clamp would let a NaN through, since comparisons with it are false, and the audio
    // thread would then multiply the mix by it. An infinite value is ignored here too, not limited
    // to the range's end.
    if (!std::isfinite (db))
        return;
    const float limited = std::clamp (db, -24.0f, 12.0f);
    // Kept in two forms: getLevelDb returns the decibels, while the audio thread reads the ready
    // gain and needs no conversion.
    moreMeDb.store (limited, std::memory_order_relaxed);
    moreMeGain.store (dbToGain (limited), std::memory_order_relaxed);
    updateDryInputs (false);
}

void MonitorEngine::setLinearLevel (float gain)
{
    if (!std::isfinite (gain))
        return;
    level.store (std::clamp (gain, 0.0f, 1.0f), std::memory_order_relaxed);
    updateDryInputs (false);
}

void MonitorEngine::setShare (float share)
{
    if (std::isfinite (share))
        reverbShare.store (std::clamp (share, 0.0f, 1.0f), std::memory_order_relaxed);
}

void MonitorEngine::setSilenced (bool shouldBeSilenced)
{
    const int ask = ++silenceAsks;
    // The reset comes before the flag falls: as long as the flag is up and the fade has ended, the
    // audio thread doesn't enter the slots.
    if (!shouldBeSilenced && silenced.load (std::memory_order_relaxed))
        resetChainsAfterSilence();
    // A device's reset may run a loop of its own, in which the output was silenced or let go
    // again: that later ask stands.
    if (ask != silenceAsks)
        return;
    silenced.store (shouldBeSilenced, std::memory_order_relaxed);
    updateDryInputs (false);
}

// Resets the slots after a silence, so that they don't carry on from what they held before it.
// This happens once the fade has reached zero: if the sound is asked back within the 5 ms fade,
// silentNow is still false, the slots never paused, and they play on without a reset.
void MonitorEngine::resetChainsAfterSilence()
{
    if (!playing || !silentNow.load (std::memory_order_acquire))
        return;

    // Without the hold nothing is reset, but the sound still comes back: setSilenced goes on to
    // lower the flag.
    if (!slotHold.hold())
    {
        juce::Logger::writeToLog (
            "TOLVEN: the chain wasn't reset when the sound came back (the audio thread was busy)");
        return;
    }

    // The instruments at the head of lanes are gathered from all three lists before any slot is
    // reset, so the walk below leaves such a slot out wherever it turns up, even in a list that is
    // walked earlier.
    const auto& lanesNow = exchange.currentLanes();
    const auto& lanesPublished = exchange.publishedLanes();
    std::set<const MonitorSlot*> instruments;
    for (const auto* list : {&lanesNow, &lanesPublished, &std::as_const (newestLanes)})
        for (const auto& lane : *list)
            if (lane->isInstrumentFirst())
                instruments.insert (lane->slots().front().get());

    forEachSlot ({&lanesNow, &lanesPublished, &std::as_const (newestLanes)},
                 [&instruments] (const auto& slot)
                 {
                     if (instruments.count (slot.get()) == 0)
                         slot->resetIfPlayed();
                 });
    forEachSlot ({&exchange.currentReturns(), &exchange.publishedReturns(), &std::as_const (newestReturns)},
                 [] (const auto& slot) { slot->resetIfPlayed(); });

    // The audio thread goes on processing the reverb while the hold keeps it out of the slots, so
    // the reset is left to that thread, which does it early in its next sub-block.
    reverbResetRequest.store (true, std::memory_order_release);
    slotHold.release();
    watcher.startFresh();
}

//==============================================================================
void MonitorEngine::setChains (std::vector<std::shared_ptr<MonitorLane>> lanes,
                               std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends)
{
    removeNulls (lanes);
    removeNulls (returns);
    dropoutWatch.quietFor2Seconds ((juce::int64)clock->highResolutionMs());
    publishSlots (std::move (lanes), std::move (returns), std::move (sends));
}

// The empty lists take away any returns and sends that an earlier setChains put in place.
void MonitorEngine::setLanes (std::vector<std::shared_ptr<MonitorLane>> lanes)
{
    setChains (std::move (lanes), {}, {});
}

void MonitorEngine::publishSlots (std::vector<std::shared_ptr<MonitorLane>> lanes,
                                  std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends)
{
    // A send stays only if its lane and its target return are both in this set. Otherwise a lane
    // could feed a return that is neither cleared nor played along with it.
    sends.erase (std::remove_if (sends.begin(), sends.end(),
                                 [&] (const LaneSend& pair)
                                 {
                                     return pair.lane == nullptr || pair.send == nullptr ||
                                            pair.send->target() == nullptr || !holdsItem (lanes, pair.lane.get()) ||
                                            !holdsItem (returns, pair.send->target().get());
                                 }),
                 sends.end());
    // Recorded before any device code can run, so a prepare or stop that comes in between finds
    // this set. A newer publish in between replaces it, and its lists then stay.
    newestLanes = lanes;
    newestReturns = returns;
    newestSends = sends;

    auto set = std::make_unique<SlotSet>();
    set->lanes = lanes;
    set->returns = returns;
    // sendsOfLane runs parallel to lanes: entry i belongs to lane i. A send listed twice for the
    // same lane is entered once, so the lane doesn't feed it twice.
    set->sendsOfLane.resize (lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i)
        for (const auto& pair : sends)
            if (pair.lane == lanes[i] && !holdsItem (set->sendsOfLane[i], pair.send.get()))
                set->sendsOfLane[i].push_back (pair.send);

    if (playing)
    {
        // Slots new to the engine join prepared and fresh, under a crash step of their own. A
        // device may run a loop of its own while it prepares, in which a newer set is published:
        // that one stands.
        const int before = publishes;
        const auto newSlots = exchange.prepareNewSlots (lanes, returns, sampleRate, blockSize);
        for (size_t i = 0; i < newSlots.size() && publishes == before && playing; ++i)
        {
            newSlots[i]->resetIfPlayed();
            playSteps.begin (newSlots[i]);
        }
        if (publishes != before)
            return;
    }
    // A stop asked meanwhile publishes the set as to a stopped engine.
    if (playing)
        exchange.markLeaving (lanes, returns);
    else
    {
        // Takes off marks from an earlier hand-over, so a lane or return that was leaving and is
        // back in this set doesn't count as leaving.
        for (const auto& lane : lanes)
            lane->setLeaving (false);
        for (const auto& ret : returns)
            ret->setLeaving (false);
    }
    exchange.publish (std::move (set), playing);

    // Raised after the set is handed over; the check above and the loop in prepare compare this
    // number to notice a set published by device code in the meantime.
    ++publishes;
    publishTicks = juce::Time::getHighResolutionTicks();
    updateDryInputs (false);
}

void MonitorEngine::prepareOutsideDevices (const std::vector<std::shared_ptr<MonitorSlot>>& slots, double rate,
                                           int size)
{
    if (playing)
    {
        rate = sampleRate;
        size = blockSize;
    }
    // A stopped engine passes on the caller's figures, and slots can't be prepared for a rate or
    // size that isn't known yet.
    if (rate <= 0.0 || size <= 0)
        return;

    // Held slots are left out because the audio thread may be playing them; publishSlots and
    // prepare get those ready.
    for (const auto& slot : slots)
        if (slot != nullptr && !holdsDevice (*slot))
            slot->prepare (rate, size);
}

void MonitorEngine::endPlaySteps (bool force)
{
    playSteps.end (force, [this] (const MonitorSlot& slot) { return holdsDevice (slot); });
}

//==============================================================================
void MonitorEngine::prepare (const SourceFormat& format)
{
    // Differences under half a hertz don't count: 48000 to 48000.3 is the same rate, 44100 to
    // 48000 a new one. The first prepare starts from 0 and so counts as a change.
    if (std::abs (format.sampleRate - sampleRate) >= 0.5)
        rateChanged = true;
    sampleRate = format.sampleRate;
    blockSize = std::max (1, format.blockSize);
    firstInput = format.firstInput;
    monoOutput = format.outputs == 1;
    // Forgets where the last stream stood, so the first block after a prepare is taken neither as
    // stale nor as following a gap.
    nextPosition = -1;

    const int length = roundedUpToFour (blockSize);
    // The scratch is set up anew when the rounded length changes: going from 441 to 444 samples
    // keeps it, as both need 444.
    if (length != scratchLength || scratch.getNumChannels() != scratchChannels)
    {
        scratch.setSize (scratchChannels, length);
        scratch.clear();
        scratchLength = length;
    }

    // At 48 kHz this gives a history window of 200 samples, a fade step of 1/240 per sample (5 ms
    // from full to silent), a tuner decimation of 2 and a coefficient near 0.28. The small addend
    // keeps a quotient that rounding left just under a whole number from losing a step; the lower
    // limits cover very low or zero rates.
    historyWindow = std::max (8, (int)std::lround (sampleRate / 240.0));
    fadeStep = (float)(1.0 / std::max (1.0, sampleRate * 0.005));
    tunerDecimation = std::max (1, (int)std::floor (sampleRate / 22050.0 + 0.000001));
    tunerCoefficient = (float)(1.0 - std::exp (-15707.963267948966 / std::max (sampleRate, 1.0)));

    reverb.prepareForMonitor (sampleRate);
    guard.prepare (sampleRate);
    appliedMoreMe = moreMeGain.load (std::memory_order_relaxed);
    reverbIdle.store (true, std::memory_order_relaxed);
    emptyMidi.ensureSize (emptyMidiBytes);
    emptyMidi.clear();

    // The applied values start at their targets, so a run begins at the set level with no ramp
    // from the last one, and a monitor silenced beforehand starts fully silent.
    appliedLevel = level.load (std::memory_order_relaxed);
    silenceGain = silenced.load (std::memory_order_relaxed) ? 0.0f : 1.0f;
    silenceStep = fadeStep;
    silentNow.store (silenceGain <= 0.0f, std::memory_order_relaxed);
    slotHold.reset();
    reverbResetRequest.store (false, std::memory_order_relaxed);
    watcher.prepared();

    // The lanes let go of here may close devices that run code of their own, in which the
    // monitor was started or stopped again: that run stands, and its chains are its own.
    const int run = startStopCount;
    exchange.settle();
    if (startStopCount != run)
        return;
    forEachSlot ({&exchange.currentLanes()}, [] (const auto& slot) { slot->resetIfPlayed(); });
    forEachSlot ({&exchange.currentReturns()}, [] (const auto& slot) { slot->resetIfPlayed(); });

    // A device's code may run a loop of its own while it prepares, in which the engine is handed
    // a new set: the lanes and returns of that set are prepared too.
    std::set<const MonitorLane*> lanesDone;
    std::set<const MonitorReturn*> returnsDone;
    // Repeats until a whole pass brings no new publish. seen starts at -1, which publishes can't
    // equal, so there is at least one pass; the done sets keep a later pass from preparing the
    // same lane or return again. The lists are copied because a publish during a prepare replaces
    // the newest ones.
    for (int seen = -1; seen != publishes;)
    {
        seen = publishes;
        for (const auto* list : {&exchange.currentLanes(), &std::as_const (newestLanes)})
            for (const auto& lane : std::vector (*list))
                if (lanesDone.insert (lane.get()).second)
                {
                    lane->restartFade();
                    if (lane->isMidiLane())
                        lane->requestNotesOff();
                    for (const auto& slot : lane->slots())
                        slot->prepare (sampleRate, blockSize);
                }
        for (const auto* list : {&exchange.currentReturns(), &std::as_const (newestReturns)})
            for (const auto& ret : std::vector (*list))
                if (returnsDone.insert (ret.get()).second)
                {
                    ret->restartFade();
                    ret->prepare (sampleRate, blockSize);
                }
    }

    watcher.startFresh();
    updateDryInputs (false);
}

//==============================================================================
void MonitorEngine::silenceOutputs (const SourceBlock& block) noexcept
{
    for (int c = 0; c < block.numOutputs; ++c)
        if (block.outputs[c] != nullptr)
            std::fill (block.outputs[c], block.outputs[c] + block.numSamples, 0.0f);
}

void MonitorEngine::audioBlock (const SourceBlock& block)
{
    // The source's thread isn't ours: it gets its crash stack in its first block.
    quorlin::platform::keepCrashStackOnThisThread();
    blockCallCount.fetch_add (1, std::memory_order_relaxed);
    const int numSamples = block.numSamples;
    if (numSamples <= 0)
        return;

    if (scratchLength == 0)
    {
        silenceOutputs (block); // a source that calls before prepare gets silence
        return;
    }

    // A negative position means the source gives none, and the check is skipped. With 1024
    // expected and a block size of 256, a block at 1536 counts 2 missing blocks and is played; one
    // at 768 is stale, gives silence and leaves the expected position at 1024.
    if (block.position >= 0)
    {
        if (nextPosition >= 0 && block.position != nextPosition)
        {
            if (block.position < nextPosition)
            {
                staleBlockCount.fetch_add (1, std::memory_order_relaxed);
                silenceOutputs (block);
                return;
            }

            // A part of a block counts as a whole one: 300 missing samples at a size of 256 make
            // 2. The limit keeps a huge jump within the range of int.
            const double missing = std::ceil ((double)(block.position - nextPosition) / blockSize);
            gapBlockCount.fetch_add ((int)std::min (missing, 1048576.0), std::memory_order_relaxed);
        }
        nextPosition = block.position + numSamples;
    }

    // Decaying tails end in denormal numbers, which many processors handle slowly; they are
    // flushed to zero until this block returns.
    const juce::ScopedNoDenormals noDenormals;
    const double startMs = clock->highResolutionMs();
    // Taken once for the whole block, so all its sub-blocks carry the same count, time and length.
    ++blockCount;
    blockTime = startMs * 0.001;
    blockSamples = numSamples;

    // A source may bring more than the prepared size, which the scratch channels couldn't hold:
    // 600 samples at a size of 256 are played as 256, 256 and 88.
    for (int offset = 0; offset < numSamples;)
    {
        const int n = std::min (blockSize, numSamples - offset);
        processSubBlock (block, offset, n);
        offset += n;
    }

    totalSampleCount.fetch_add (numSamples, std::memory_order_relaxed);
    // Compares the time spent with the time the samples last: 256 samples at 48 kHz last about
    // 5.33 ms, and a block that took longer counts as over time.
    if (sampleRate > 0.0 && (clock->highResolutionMs() - startMs) * 0.001 > numSamples / sampleRate)
        overTimeBlockCount.fetch_add (1, std::memory_order_relaxed);
}

SubBlock MonitorEngine::subBlockOf (const SourceBlock& block, int offset, int n, bool bypass,
                                    bool reverbActive) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    SubBlock sub;
    sub.block = &block;
    sub.offset = offset;
    sub.n = n;
    sub.workLeft = channels[workLeft];
    sub.workRight = channels[workRight];
    sub.postLeft = channels[postLeft];
    sub.postRight = channels[postRight];
    sub.mixLeft = channels[mixLeft];
    sub.mixRight = channels[mixRight];
    // Null while the reverb is off, because the send pair isn't cleared then and still holds older
    // samples.
    sub.sendLeft = reverbActive ? channels[sendLeft] : nullptr;
    sub.sendRight = reverbActive ? channels[sendRight] : nullptr;
    sub.bypass = bypass;
    sub.emptyMidi = &emptyMidi;
    sub.inputPeak = &inputPeak;
    sub.sampleRate = sampleRate;
    sub.firstInput = firstInput;
    sub.historyWindow = historyWindow;
    sub.fadeStep = fadeStep;
    sub.tunerFeed = tunerFeed.load (std::memory_order_relaxed);
    sub.tunerDecimation = tunerDecimation;
    sub.tunerCoefficient = tunerCoefficient;
    sub.blockCount = blockCount;
    sub.blockTime = blockTime;
    sub.blockSamples = blockSamples;
    return sub;
}

void MonitorEngine::processSubBlock (const SourceBlock& block, int offset, int n) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    float* mixL = channels[mixLeft];
    float* mixR = channels[mixRight];
    float* sendL = channels[sendLeft];
    float* sendR = channels[sendRight];

    // A silenced output skips the slots without entering them; a hold keeps the audio thread out.
    const bool isSilenced = silenced.load (std::memory_order_relaxed);
    // During the fade the gain is still above zero, so the slots play on until it ends. If a hold
    // refuses entry, the sub-block runs on with bypass set, and the master stages still work. An
    // entry that succeeded is matched by the leave below.
    const bool inSlots = !(silenceGain == 0.0f && isSilenced) && slotHold.enter();
    const bool bypass = !inSlots;

    // Reading and clearing in one step means a request that arrives just afterwards isn't lost but
    // served in the next sub-block.
    if (reverbResetRequest.exchange (false, std::memory_order_acq_rel))
        reverb.reset (ReverbParams::monitor());

    const float share = reverbShare.load (std::memory_order_relaxed);
    const bool reverbActive = reverb.isPrepared() && share > 0.0f;
    if (reverbActive)
    {
        std::fill (sendL, sendL + n, 0.0f);
        std::fill (sendR, sendR + n, 0.0f);
    }

    // Taken before any lane plays, so the lanes, sends and returns of one sub-block come from the
    // same set.
    exchange.takePending();

    std::fill (mixL, mixL + n, 0.0f);
    std::fill (mixR, mixR + n, 0.0f);

    if (const auto* current = exchange.playingSet())
    {
        const auto sub = subBlockOf (block, offset, n, bypass, reverbActive);
        // Returns are cleared before the lanes feed them and played after the last lane; in
        // another order they would lose a send or sound older samples.
        for (const auto& ret : current->returns)
            ret->clearForSubBlock (n);

        for (size_t i = 0; i < current->lanes.size(); ++i)
            if (auto& lane = *current->lanes[i]; lane.isAudible())
                lane.play (sub, i < current->sendsOfLane.size() ? current->sendsOfLane[i] : noSends);

        for (const auto& ret : current->returns)
            ret->play (sub);
    }

    // Master stages: more me (also on what goes into the reverb), reverb, level, silence, guard.
    gainstages::moreMe (mixL, mixR, reverbActive ? sendL : nullptr, reverbActive ? sendR : nullptr, n, appliedMoreMe,
                        moreMeGain.load (std::memory_order_relaxed));
    reverb.process (sendL, sendR, mixL, mixR, n, share);
    reverbIdle.store (reverb.isSleeping(), std::memory_order_relaxed);
    gainstages::level (mixL, mixR, n, appliedLevel, level.load (std::memory_order_relaxed));
    // Placed after the reverb so that its tail fades along with the rest of the mix.
    gainstages::silence (mixL, mixR, n, silenceGain, isSilenced ? 0.0f : 1.0f, silenceStep);

    if (inSlots)
        slotHold.leave();
    // Stored after the slots are left, with release: when the message thread's acquire load reads
    // true, it also sees what this thread did in them.
    silentNow.store (silenceGain <= 0.0f, std::memory_order_release);

    const auto guarded = guard.process (mixL, mixR, n);
    if (guarded.lowestGain < guardMinGain.load (std::memory_order_relaxed))
        guardMinGain.store (guarded.lowestGain, std::memory_order_relaxed);
    if (guarded.deepSamples > 0)
        guardDeepCount.fetch_add (guarded.deepSamples, std::memory_order_relaxed);

    // Measured behind the guard and before the mono mix-down. There are two peaks because the
    // status and the log each reset their own when they read it.
    const float outPeak = blockmath::peakOf (mixL, mixR, n);
    blockmath::raise (outputPeakStatus, outPeak);
    blockmath::raise (outputPeakLog, outPeak);

    // Averaging keeps equal sides at their level: 0.8 and 0.8 give 0.8, where a plain sum would
    // give 1.6, above what the guard let through.
    if (monoOutput)
        for (int k = 0; k < n; ++k)
            mixL[k] = (mixL[k] + mixR[k]) * 0.5f;

    // Channels past the second are filled with zeros, as the source's buffers might otherwise play
    // what was left in them. The offset puts each sub-block behind the one before.
    for (int c = 0; c < block.numOutputs; ++c)
    {
        float* out = block.outputs[c];
        if (out == nullptr)
            continue;
        if (c == 0)
            std::copy (mixL, mixL + n, out + offset);
        else if (c == 1)
            std::copy (mixR, mixR + n, out + offset);
        else
            std::fill (out + offset, out + offset + n, 0.0f);
    }
}

} // namespace quorlin::tolven

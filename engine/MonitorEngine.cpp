#include "engine/MonitorEngine.h"

#include "engine/DeviceAudioSource.h"
#include "engine/DriverAudioSource.h"
#include "engine/DriverInterfaces.h"
#include "engine/EngineCrashSteps.h"
#include "engine/GainStages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace quorlin::tolven
{

namespace
{
    // Scratch channels: the lane's work pair, the mix, the lane's post-gain pair, the reverb send.
    constexpr int workLeft = 0, workRight = 1, mixLeft = 2, mixRight = 3, postLeft = 4, postRight = 5, sendLeft = 6,
                  sendRight = 7, scratchChannels = 8;

    constexpr int emptyMidiBytes = 2048;
    constexpr int midiEventsPerSubBlock = 256;
    constexpr int handShakeLimitMs = 250;
    constexpr float clipPeak = 0.999f;
    constexpr float lowestChainGain = 0.0630957f, highestChainGain = 3.9810717f;
    constexpr double powerFloor = 9.999999974752427e-7; // 0.000001 as the 32-bit float it was

    int roundedUpToFour (int samples)
    {
        return (std::max (1, samples) + 3) & ~3;
    }

    float finiteOrZero (float value) noexcept
    {
        return std::isfinite (value) ? value : 0.0f;
    }

    float peakOf (const float* left, const float* right, int n) noexcept
    {
        float low = 0.0f, high = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            low = std::min ({low, left[k], right[k]});
            high = std::max ({high, left[k], right[k]});
        }
        return std::max (-low, high);
    }

    double powerOf (const float* left, const float* right, int n) noexcept
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
            sum += (double)left[k] * left[k] + (double)right[k] * right[k];
        return sum;
    }

    void raise (std::atomic<float>& peak, float value) noexcept
    {
        if (value > peak.load (std::memory_order_relaxed))
            peak.store (value, std::memory_order_relaxed);
    }

    template <typename Item>
    bool contains (const std::vector<std::shared_ptr<Item>>& list, const Item* item)
    {
        return std::any_of (list.begin(), list.end(), [item] (const auto& entry) { return entry.get() == item; });
    }

    template <typename Item>
    void removeNulls (std::vector<std::shared_ptr<Item>>& list)
    {
        list.erase (std::remove (list.begin(), list.end(), nullptr), list.end());
    }

    int limitedToInt (juce::int64 value) noexcept
    {
        return (int)std::clamp<juce::int64> (value, 0, std::numeric_limits<int>::max());
    }

    // "-6.0 dB" style, never below -100 dB.
    juce::String decibelsOf (float peak)
    {
        return juce::String (std::max (-100.0, 20.0 * std::log10 ((double)peak)), 1);
    }

    bool waitWhileSet (const std::atomic<bool>& flag)
    {
        const auto began = juce::Time::getMillisecondCounter();
        while (flag.load (std::memory_order_seq_cst))
        {
            if (juce::Time::getMillisecondCounter() - began >= (juce::uint32)handShakeLimitMs)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
} // namespace

MonitorEngine::MonitorEngine (std::unique_ptr<AudioSource> audioSource) : source (std::move (audioSource))
{
    guard.setCeiling (OutputGuard::highestCeiling);
}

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
    source.reset();
    delete pending.exchange (nullptr, std::memory_order_acq_rel);
    delete retired.exchange (nullptr, std::memory_order_acq_rel);
    delete current;
    current = nullptr;
}

void MonitorEngine::setClientName (const juce::String& name)
{
    clientName = name;
    if (auto* driverSource = dynamic_cast<DriverAudioSource*> (source.get()))
        driverSource->setClientName (name);
}

//==============================================================================
juce::String MonitorEngine::start (const AudioSetup& wanted)
{
    stop();
    problemCode = 5;

    if (source == nullptr)
        return "HALVERIN has no audio source to play through, so Monitor can't start.";

    if (auto text = source->check (wanted); text.isNotEmpty())
    {
        problemCode = source->problem();
        source->stop();
        settleSlotSets();
        return text;
    }

    setUp = wanted;
    setUp.buffer = std::clamp (setUp.buffer, 16, 256);
    setUp.queueBlocks = std::clamp (setUp.queueBlocks, 1, 4);
    if (auto* driverSource = dynamic_cast<DriverAudioSource*> (source.get()))
        driverSource->setAnswerDelay (setUp.queueBlocks);

    updateDryInputs (true);
    lastLogTime = clock->highResolutionMs();
    notRunningTicks = reasonTicks = loggedHealth = loggedRefusal = 0;

    rateChanged = false;
    overTimeBlockCount.store (0, std::memory_order_relaxed);
    gapBlockCount.store (0, std::memory_order_relaxed);
    staleBlockCount.store (0, std::memory_order_relaxed);
    inputPeak.store (0.0f, std::memory_order_relaxed);
    outputPeakStatus.store (0.0f, std::memory_order_relaxed);
    outputPeakLog.store (0.0f, std::memory_order_relaxed);
    errorPending.store (false, std::memory_order_relaxed);
    formatChangedFlag.store (false, std::memory_order_relaxed);
    blockCallsAtStart = blockCalls();

    for (const auto& lane : currentLanes)
        for (const auto& slot : lane->slots())
            beginPlayStep (slot);
    for (const auto& ret : currentReturns)
        for (const auto& slot : ret->slots())
            beginPlayStep (slot);

    if (auto text = source->start (setUp, *this); text.isNotEmpty())
    {
        problemCode = source->problem();
        source->stop();
        settleSlotSets();
        endPlaySteps (true);
        return text;
    }

    playing = true;
    problemCode = 0;

    const auto figures = source->figures();
    figuresCache = {source->health(), figures.refusalCode, figures.blockSize, figures.inputLatency,
                    figures.outputLatency};
    startTimer (100);

    const bool wasRaised = dropoutWatch.raised;
    const auto now = clock->highResolutionMs();
    dropoutWatch.restart ((juce::int64)now);
    lastSecondTick = now;
    if (wasRaised && onStatus)
        onStatus();
    return {};
}

void MonitorEngine::stop()
{
    if (dropoutWatch.raised)
    {
        dropoutWatch.update (nowMs(), 0, false);
        if (onStatus)
            onStatus();
    }
    if (playing)
        if (const auto peak = takeLogOutputPeak(); peak > 0.0f)
            juce::Logger::writeToLog ("TOLVEN: plays, output peak " + decibelsOf (peak) + " dB (until it stopped)");
    stopTimer();
    if (source != nullptr)
        source->stop();
    settleSlotSets();
    const bool wasPlaying = playing;
    playing = false;
    endPlaySteps (true);
    resetChainsForStop (wasPlaying);
}

void MonitorEngine::resetChainsForStop (bool wasPlaying)
{
    std::set<const MonitorSlot*> reset;

    for (const auto* list : {&currentLanes, &newestLanes})
        for (const auto& lane : *list)
            if (lane->isMidiLane())
            {
                clearHeldNotes (lane->heldNotes);
                lane->notesOffRequest.store (false, std::memory_order_relaxed);
                if (lane->isInstrumentFirst() && reset.insert (lane->slots().front().get()).second)
                    lane->slots().front()->resetInstrument();
            }

    if (wasPlaying)
    {
        const auto resetOnce = [&reset] (const std::shared_ptr<MonitorSlot>& slot)
        {
            if (slot->isPrepared() && reset.insert (slot.get()).second)
                slot->resetProcessor();
        };
        for (const auto* list : {&currentLanes, &newestLanes})
            for (const auto& lane : *list)
                for (const auto& slot : lane->slots())
                    resetOnce (slot);
        for (const auto* list : {&currentReturns, &newestReturns})
            for (const auto& ret : *list)
                for (const auto& slot : ret->slots())
                    resetOnce (slot);
    }

    for (const auto* list : {&currentReturns, &newestReturns})
        for (const auto& ret : *list)
        {
            ret->buffer.clear();
            ret->clear = true;
        }
}

bool MonitorEngine::setSource (std::unique_ptr<AudioSource> newSource)
{
    if (playing)
        return false;
    source = std::move (newSource);
    if (auto* driverSource = dynamic_cast<DriverAudioSource*> (source.get());
        driverSource != nullptr && clientName.isNotEmpty())
        driverSource->setClientName (clientName);
    return true;
}

void MonitorEngine::setOutputOnly (bool outputOnly)
{
    setUp.outputOnly = outputOnly;
    updateDryInputs (false);
}

//==============================================================================
void MonitorEngine::setLevelDb (float db)
{
    if (!std::isfinite (db))
        return;
    const float limited = std::clamp (db, -24.0f, 12.0f);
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
    if (!shouldBeSilenced && silenced.load (std::memory_order_relaxed))
        resetChainsAfterSilence();
    silenced.store (shouldBeSilenced, std::memory_order_relaxed);
    updateDryInputs (false);
}

void MonitorEngine::resetChainsAfterSilence()
{
    if (!playing || !silentNow.load (std::memory_order_acquire))
        return;

    holdRequest.store (true, std::memory_order_seq_cst);
    if (!waitWhileSet (inSlots))
    {
        holdRequest.store (false, std::memory_order_release);
        juce::Logger::writeToLog (
            "TOLVEN: the chain wasn't reset when the sound came back (the audio thread was busy)");
        return;
    }

    std::set<const MonitorSlot*> instruments;
    for (const auto* list : {&currentLanes, &publishedLanes, &newestLanes})
        for (const auto& lane : *list)
            if (lane->isInstrumentFirst())
                instruments.insert (lane->slots().front().get());

    for (const auto* list : {&currentLanes, &publishedLanes, &newestLanes})
        for (const auto& lane : *list)
            for (const auto& slot : lane->slots())
                if (instruments.count (slot.get()) == 0)
                    slot->resetIfPlayed();
    for (const auto* list : {&currentReturns, &publishedReturns, &newestReturns})
        for (const auto& ret : *list)
            for (const auto& slot : ret->slots())
                slot->resetIfPlayed();

    reverbResetRequest.store (true, std::memory_order_release);
    holdRequest.store (false, std::memory_order_release);
    fresh = true;
    freshSince = totalSamples();
}

//==============================================================================
void MonitorEngine::setChains (std::vector<std::shared_ptr<MonitorLane>> lanes,
                               std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends)
{
    removeNulls (lanes);
    removeNulls (returns);
    dropoutWatch.quietFor2Seconds (nowMs());
    publish (std::move (lanes), std::move (returns), std::move (sends));
}

void MonitorEngine::setLanes (std::vector<std::shared_ptr<MonitorLane>> lanes)
{
    setChains (std::move (lanes), {}, {});
}

void MonitorEngine::publish (std::vector<std::shared_ptr<MonitorLane>> lanes,
                             std::vector<std::shared_ptr<MonitorReturn>> returns, std::vector<LaneSend> sends)
{
    sends.erase (std::remove_if (sends.begin(), sends.end(),
                                 [&] (const LaneSend& pair)
                                 {
                                     return pair.lane == nullptr || pair.send == nullptr ||
                                            pair.send->target() == nullptr || !contains (lanes, pair.lane.get()) ||
                                            !contains (returns, pair.send->target().get());
                                 }),
                 sends.end());
    newestLanes = lanes;
    newestReturns = returns;
    newestSends = sends;

    auto set = std::make_unique<SlotSet>();
    set->lanes = lanes;
    set->returns = returns;
    set->sendsOfLane.resize (lanes.size());
    for (size_t i = 0; i < lanes.size(); ++i)
        for (const auto& pair : sends)
            if (pair.lane == lanes[i] && !contains (set->sendsOfLane[i], pair.send.get()))
                set->sendsOfLane[i].push_back (pair.send);

    if (playing)
    {
        std::set<const MonitorSlot*> oldSlots;
        for (const auto* list : {&currentLanes, &publishedLanes})
            for (const auto& lane : *list)
                for (const auto& slot : lane->slots())
                    oldSlots.insert (slot.get());
        for (const auto* list : {&currentReturns, &publishedReturns})
            for (const auto& ret : *list)
                for (const auto& slot : ret->slots())
                    oldSlots.insert (slot.get());

        std::vector<std::shared_ptr<MonitorSlot>> newSlots;
        const auto noteNew = [&] (const std::shared_ptr<MonitorSlot>& slot)
        {
            if (oldSlots.count (slot.get()) == 0 && !contains (newSlots, slot.get()))
                newSlots.push_back (slot);
        };

        const bool hasFormat = sampleRate > 0.0 && blockSize >= 1;
        for (const auto& lane : lanes)
            for (const auto& slot : lane->slots())
                if (oldSlots.count (slot.get()) == 0)
                {
                    if (hasFormat)
                        slot->prepare (sampleRate, blockSize);
                    noteNew (slot);
                }
        for (const auto& ret : returns)
        {
            const bool isNewReturn = !contains (currentReturns, ret.get()) && !contains (publishedReturns, ret.get());
            for (const auto& slot : ret->slots())
                if (oldSlots.count (slot.get()) == 0)
                {
                    if (hasFormat && isNewReturn)
                        slot->prepare (sampleRate, blockSize);
                    noteNew (slot);
                }
            if (hasFormat && isNewReturn)
                ret->sizeBuffer (blockSize);
        }

        for (const auto& slot : newSlots)
            slot->resetIfPlayed();
        for (const auto& slot : newSlots)
            beginPlayStep (slot);

        for (const auto* list : {&currentLanes, &publishedLanes})
            for (const auto& lane : *list)
                lane->leaving.store (!contains (lanes, lane.get()), std::memory_order_relaxed);
        for (const auto* list : {&currentReturns, &publishedReturns})
            for (const auto& ret : *list)
                ret->leaving.store (!contains (returns, ret.get()), std::memory_order_relaxed);
        for (const auto& lane : lanes)
            lane->leaving.store (false, std::memory_order_relaxed);
        for (const auto& ret : returns)
            ret->leaving.store (false, std::memory_order_relaxed);

        if (auto* previous = pending.exchange (set.release(), std::memory_order_acq_rel))
        {
            delete previous; // never taken by the audio thread
        }
        else if (publishedUnconfirmed)
        {
            currentLanes = publishedLanes;
            currentReturns = publishedReturns;
        }

        publishedLanes = lanes;
        publishedReturns = returns;
        publishedUnconfirmed = true;
        collectRetired();
    }
    else
    {
        delete pending.exchange (nullptr, std::memory_order_acq_rel);
        delete current;
        current = set.release();
        for (const auto& lane : lanes)
            lane->leaving.store (false, std::memory_order_relaxed);
        for (const auto& ret : returns)
            ret->leaving.store (false, std::memory_order_relaxed);
        currentLanes = lanes;
        currentReturns = returns;
        publishedLanes.clear();
        publishedReturns.clear();
        publishedUnconfirmed = false;
        collectRetired();
    }

    ++publishes;
    publishTicks = juce::Time::getHighResolutionTicks();
    updateDryInputs (false);
}

void MonitorEngine::collectRetired()
{
    delete retired.exchange (nullptr, std::memory_order_acq_rel);

    if (publishedUnconfirmed && pending.load (std::memory_order_acquire) == nullptr)
    {
        currentLanes = publishedLanes;
        currentReturns = publishedReturns;
        publishedLanes.clear();
        publishedReturns.clear();
        publishedUnconfirmed = false;
    }
}

void MonitorEngine::settleSlotSets()
{
    if (auto* waiting = pending.exchange (nullptr, std::memory_order_acq_rel))
    {
        delete current;
        current = waiting;
    }

    if (publishedUnconfirmed)
    {
        currentLanes = publishedLanes;
        currentReturns = publishedReturns;
        publishedLanes.clear();
        publishedReturns.clear();
        publishedUnconfirmed = false;
    }
    collectRetired();
}

bool MonitorEngine::hasSetInFlight() const noexcept
{
    return pending.load (std::memory_order_acquire) != nullptr || retired.load (std::memory_order_acquire) != nullptr;
}

bool MonitorEngine::holdsDevice (const MonitorSlot& slot) const
{
    const auto inLanes = [&slot] (const std::vector<std::shared_ptr<MonitorLane>>& list)
    {
        return std::any_of (list.begin(), list.end(),
                            [&slot] (const auto& lane) { return contains (lane->slots(), &slot); });
    };
    const auto inReturns = [&slot] (const std::vector<std::shared_ptr<MonitorReturn>>& list)
    {
        return std::any_of (list.begin(), list.end(),
                            [&slot] (const auto& ret) { return contains (ret->slots(), &slot); });
    };
    return inLanes (currentLanes) || inLanes (publishedLanes) || inReturns (currentReturns) ||
           inReturns (publishedReturns);
}

void MonitorEngine::prepareOutsideDevices (const std::vector<std::shared_ptr<MonitorSlot>>& slots, double rate,
                                           int size)
{
    if (playing)
    {
        rate = sampleRate;
        size = blockSize;
    }
    if (rate <= 0.0 || size <= 0)
        return;

    for (const auto& slot : slots)
        if (slot != nullptr && !holdsDevice (*slot))
            slot->prepare (rate, size);
}

//==============================================================================
void MonitorEngine::beginPlayStep (const std::shared_ptr<MonitorSlot>& slot)
{
    if (slot->key.isEmpty() || slot->playStep != 0 || slot->hasPlayed())
        return;

    slot->restartBlockCount();
    slot->playStep = beginEngineCrashStep (slot->key, slot->getName(), EngineCrashSteps::firstBlocks);
    if (slot->playStep != 0)
        playSteps.push_back (slot);
}

void MonitorEngine::endPlaySteps (bool force)
{
    playSteps.erase (std::remove_if (playSteps.begin(), playSteps.end(),
                                     [this, force] (const std::weak_ptr<MonitorSlot>& entry)
                                     {
                                         const auto slot = entry.lock();
                                         if (slot == nullptr)
                                             return true;
                                         if (!force && slot->blocksPlayed() < 16 && !slot->isOff() &&
                                             holdsDevice (*slot))
                                             return false;
                                         endEngineCrashStep (slot->playStep);
                                         slot->playStep = 0;
                                         return true;
                                     }),
                     playSteps.end());
}

//==============================================================================
void MonitorEngine::timerCallback()
{
    const auto now = clock->highResolutionMs();
    collectRetired();
    endPlaySteps (!playing);
    if (!playing || source == nullptr)
        return;

    takeOfferedFormat();

    if (now - lastSecondTick >= 1000.0)
    {
        lastSecondTick = now;
        const bool wasRaised = dropoutWatch.raised;
        dropoutWatch.update ((juce::int64)now, dropoutTotalOf (source->figures()), !newestLanes.empty());
        if (dropoutWatch.raised != wasRaised && onStatus)
            onStatus();
    }

    if (takeRateChanged())
    {
        if (onRateChanged)
            onRateChanged();
        if (!playing)
            return;
    }

    if (fresh && totalSamples() - freshSince >= std::max<juce::int64> (1, (juce::int64)std::ceil (sampleRate * 0.01)))
        fresh = false;

    updateDryInputs (false);

    if (now - lastLogTime >= 5000.0)
    {
        lastLogTime = now;
        const auto peak = takeLogOutputPeak();
        const auto snapshot = status();
        juce::Logger::writeToLog ("TOLVEN: plays, output peak " +
                                  (peak > 0.0f ? decibelsOf (peak) + " dB" : juce::String ("silent")) +
                                  "; round trip " + juce::String (snapshot.roundTripMs, 1) + " ms, dropouts " +
                                  juce::String (snapshot.dropoutTotal) + " since Monitor went on");
    }

    const int health = source->health();
    logDriverState (health);

    const auto figures = source->figures();
    const FiguresCache seen{health, figures.refusalCode, figures.blockSize, figures.inputLatency,
                            figures.outputLatency};
    if (seen.health != figuresCache.health || seen.refusalCode != figuresCache.refusalCode ||
        seen.blockSize != figuresCache.blockSize || seen.inputLatency != figuresCache.inputLatency ||
        seen.outputLatency != figuresCache.outputLatency)
    {
        figuresCache = seen;
        if (onFigures)
            onFigures();
    }

    juce::String reason;
    if (errorPending.exchange (false, std::memory_order_acq_rel))
    {
        const auto text = pendingErrorText();
        reason = setUp.interface + " stopped, so Monitor is off" + (text.isNotEmpty() ? " (" + text + ")." : ".");
    }
    else if (health == 2)
    {
        if (++notRunningTicks >= 10)
            reason = setUp.interface + " stopped, so Monitor is off.";
    }
    else
    {
        notRunningTicks = 0;
        if (health == 0 && stopReason)
            if (++reasonTicks >= 10)
            {
                reasonTicks = 0;
                reason = stopReason();
            }
    }

    if (reason.isNotEmpty())
    {
        stop();
        problemCode = 4;
        if (onStopped)
            onStopped (reason);
    }
}

void MonitorEngine::logDriverState (int health)
{
    if (health == 2)
        return;

    if (health != loggedHealth)
    {
        loggedHealth = health;
        if (health == 1)
            juce::Logger::writeToLog ("TOLVEN: interface " + setUp.interface +
                                      " closed: the DAW closed HALVERIN's driver or hasn't opened it yet, so "
                                      "nothing plays");
        else if (health == 0)
            juce::Logger::writeToLog ("TOLVEN: interface " + setUp.interface +
                                      " open again through HALVERIN's driver, buffer " + juce::String (blockSize) +
                                      ", " + juce::String (std::llround (sampleRate)) + " Hz");
    }

    const int refusal = health == 1 && source != nullptr ? source->figures().refusalCode : 0;
    if (refusal != loggedRefusal)
    {
        loggedRefusal = refusal;
        if (refusal != 0)
            juce::Logger::writeToLog ("TOLVEN: HALVERIN's driver refused to open " + setUp.interface + ": " +
                                      driverInterfaceList::driverRefusalText (refusal) + " (refusal " +
                                      juce::String (refusal) + ")");
    }
}

int MonitorEngine::dropoutTotalOf (const SourceFigures& figures) const noexcept
{
    // Summed wide: a driver's huge miss count must not wrap the total negative.
    const juce::int64 sourceCount = figures.dropouts == -1 ? overTimeBlocks() : figures.dropouts;
    return limitedToInt (staleBlocks() + sourceCount +
                         std::max<juce::int64> (limitedToInt (figures.missedAnswers), gapBlocks()));
}

MonitorStatus MonitorEngine::status()
{
    MonitorStatus result;
    result.playing = playing;
    result.interface = setUp.interface;
    result.separateInput = setUp.inputDevice.isNotEmpty() && setUp.inputDevice != setUp.interface && !setUp.outputOnly;
    if (result.separateInput)
        result.inputDevice = setUp.inputDevice;
    result.sampleRate = sampleRate;
    result.buffer = setUp.buffer;

    SourceFigures figures;
    if (playing && source != nullptr)
    {
        figures = source->figures();
        result.blockSize = figures.blockSize;
        result.inputLatency = figures.inputLatency;
        result.outputLatency = figures.outputLatency;
        result.queuedSamples =
            figures.blockSize > 0 && figures.answerDelay > 0 ? figures.blockSize * figures.answerDelay : 0;
        result.sourceDropouts = figures.dropouts;
        result.missedAnswers = limitedToInt (figures.missedAnswers);
        result.refusalCode = figures.refusalCode;
        result.refusingDaw = figures.refusingDaw;
        result.holderDaw = figures.holderDaw;
        result.refusingDriverAlive = figures.refusingDriverAlive;
        result.notDelivering = source->health() == 1;
        result.anyBlock = blockCalls() != blockCallsAtStart;
    }

    result.overTimeBlocks = overTimeBlocks();
    result.gapBlocks = gapBlocks();
    result.staleBlocks = staleBlocks();
    result.dropoutTotal = dropoutTotalOf (figures);
    const auto perMs = sampleRate > 0.0 ? 1000.0 / sampleRate : 0.0;
    result.roundTripMs = (result.inputLatency + result.outputLatency + result.queuedSamples) * perMs;

    const auto rowOf = [perMs] (const MonitorSlot& slot)
    {
        MonitorSlotRow row;
        row.name = slot.getName();
        row.latencySamples = latencySamplesOf (slot);
        row.latencyMs = row.latencySamples * perMs;
        row.off = slot.isOff();
        row.mainInputs = slot.mainInputs();
        row.mainOutputs = slot.mainOutputs();
        return row;
    };
    for (const auto& lane : newestLanes)
        for (const auto& slot : lane->slots())
        {
            result.laneSlots.push_back (rowOf (*slot));
            if (!result.laneSlots.back().off)
                result.chainLatency += result.laneSlots.back().latencySamples;
        }
    for (const auto& ret : newestReturns)
        for (const auto& slot : ret->slots())
            result.returnSlots.push_back (rowOf (*slot));

    result.chainLatencyMs = result.chainLatency * perMs;
    result.totalLatencyMs = result.chainLatencyMs + result.roundTripMs;
    result.inputPeak = takeInputPeak();
    result.outputPeak = takeOutputPeak();
    result.moreMeDb = getLevelDb();
    result.reverbShare = getShare();
    result.reverbIdle = isReverbIdle();
    result.guardMinGain = takeGuardMinGain();
    return result;
}

void MonitorEngine::takeOfferedFormat()
{
    if (source == nullptr || !formatChangedFlag.exchange (false, std::memory_order_acq_rel))
        return;

    const auto offered = source->format();
    if (offered.sampleRate <= 0.0 || offered.blockSize < 1)
    {
        formatChangedFlag.store (true, std::memory_order_release); // tried again at the next tick
        return;
    }

    prepare (offered);
    source->takeFormat();
}

void MonitorEngine::updateDryInputs (bool force)
{
    DryInputs wanted;

    if (!setUp.outputOnly && !silenced.load (std::memory_order_relaxed) && !fresh && !newestLanes.empty())
    {
        const MonitorLane* first = nullptr;
        bool same = true;
        float sumW = 0.0f, weighted = 0.0f;
        for (const auto& lane : newestLanes)
        {
            if (lane == nullptr || lane->isMidiLane())
                continue;
            if (first == nullptr)
                first = lane.get();
            else if (lane->firstInput() != first->firstInput() || lane->isStereo() != first->isStereo())
                same = false;

            const float w = std::max (lane->gainLeft(), lane->gainRight());
            sumW += w;
            weighted += w * lane->chainGain();
        }

        if (same && first != nullptr && first->firstInput() >= 0)
        {
            float ratio = sumW > 0.0f ? weighted / sumW : 1.0f;
            if (!std::isfinite (ratio))
                ratio = 1.0f;
            const float reach =
                level.load (std::memory_order_relaxed) * moreMeGain.load (std::memory_order_relaxed) * sumW;
            const float gain = std::min (ratio * std::min (reach, 1.0f), highestChainGain);
            if (gain > 0.0001f)
                wanted = {first->firstInput(), first->isStereo() ? first->firstInput() + 1 : first->firstInput(), gain};
        }
    }

    if (!force)
    {
        if (wanted == lastDry)
            return;
        const auto levelOf = [] (float gain) { return std::max (-100.0f, 20.0f * std::log10 (gain)); };
        if (wanted.first == lastDry.first && wanted.second == lastDry.second && wanted.first >= 0 &&
            wanted.gain > 0.0f && lastDry.gain > 0.0f &&
            std::abs (levelOf (wanted.gain) - levelOf (lastDry.gain)) < 0.25f)
            return;
    }

    lastDry = wanted;
    if (source != nullptr)
        source->setDryInputs (wanted);
}

//==============================================================================
void MonitorEngine::formatChanged()
{
    formatChangedFlag.store (true, std::memory_order_release);
}

void MonitorEngine::error (const juce::String& text)
{
    {
        const juce::ScopedLock locked (errorLock);
        errorText = text;
    }
    errorPending.store (true, std::memory_order_release);
}

juce::String MonitorEngine::pendingErrorText() const
{
    const juce::ScopedLock locked (errorLock);
    return errorText;
}

void MonitorEngine::prepare (const SourceFormat& format)
{
    if (std::abs (format.sampleRate - sampleRate) >= 0.5)
        rateChanged = true;
    sampleRate = format.sampleRate;
    blockSize = std::max (1, format.blockSize);
    firstInput = format.firstInput;
    monoOutput = format.outputs == 1;
    nextPosition = -1;

    const int length = roundedUpToFour (blockSize);
    if (length != scratchLength || scratch.getNumChannels() != scratchChannels)
    {
        scratch.setSize (scratchChannels, length);
        scratch.clear();
        scratchLength = length;
    }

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

    appliedLevel = level.load (std::memory_order_relaxed);
    silenceGain = silenced.load (std::memory_order_relaxed) ? 0.0f : 1.0f;
    silenceStep = fadeStep;
    silentNow.store (silenceGain <= 0.0f, std::memory_order_relaxed);
    holdRequest.store (false, std::memory_order_relaxed);
    inSlots.store (false, std::memory_order_relaxed);
    reverbResetRequest.store (false, std::memory_order_relaxed);

    settleSlotSets();
    for (const auto& lane : currentLanes)
        for (const auto& slot : lane->slots())
            slot->resetIfPlayed();
    for (const auto& ret : currentReturns)
        for (const auto& slot : ret->slots())
            slot->resetIfPlayed();

    for (const auto* list : {&currentLanes, &newestLanes})
        for (const auto& lane : *list)
        {
            lane->fade = 0.0f;
            lane->previousGainL = lane->gainLeft();
            lane->previousGainR = lane->gainRight();
            if (lane->isMidiLane())
                lane->requestNotesOff();
            for (const auto& slot : lane->slots())
                slot->prepare (sampleRate, blockSize);
        }
    for (const auto* list : {&currentReturns, &newestReturns})
        for (const auto& ret : *list)
        {
            ret->fade = 0.0f;
            ret->previousGainL = ret->gainLeft();
            ret->previousGainR = ret->gainRight();
            ret->prepare (sampleRate, blockSize);
        }

    fresh = true;
    freshSince = totalSamples();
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
    blockCallCount.fetch_add (1, std::memory_order_relaxed);
    const int numSamples = block.numSamples;
    if (numSamples <= 0)
        return;

    if (scratchLength == 0)
    {
        silenceOutputs (block); // a source that calls before prepare gets silence
        return;
    }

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

            const double missing = std::ceil ((double)(block.position - nextPosition) / blockSize);
            gapBlockCount.fetch_add ((int)std::min (missing, 1048576.0), std::memory_order_relaxed);
        }
        nextPosition = block.position + numSamples;
    }

    const juce::ScopedNoDenormals noDenormals;
    const double startMs = clock->highResolutionMs();
    ++blockCount;
    blockTime = startMs * 0.001;
    blockSamples = numSamples;

    for (int offset = 0; offset < numSamples;)
    {
        const int n = std::min (blockSize, numSamples - offset);
        processSubBlock (block, offset, n);
        offset += n;
    }

    totalSampleCount.fetch_add (numSamples, std::memory_order_relaxed);
    if (sampleRate > 0.0 && (clock->highResolutionMs() - startMs) * 0.001 > numSamples / sampleRate)
        overTimeBlockCount.fetch_add (1, std::memory_order_relaxed);
}

void MonitorEngine::takePendingSet() noexcept
{
    if (pending.load (std::memory_order_acquire) == nullptr || retired.load (std::memory_order_acquire) != nullptr)
        return;

    if (current != nullptr)
    {
        for (const auto& lane : current->lanes)
            if (lane->isLeaving() && lane->fade > 0.0f)
                return;
        for (const auto& ret : current->returns)
            if (ret->isLeaving() && ret->fade > 0.0f)
                return;
    }

    if (auto* taken = pending.exchange (nullptr, std::memory_order_acq_rel))
    {
        retired.store (current, std::memory_order_release);
        current = taken;
    }
}

void MonitorEngine::processSubBlock (const SourceBlock& block, int offset, int n) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    float* mixL = channels[mixLeft];
    float* mixR = channels[mixRight];
    float* sendL = channels[sendLeft];
    float* sendR = channels[sendRight];

    const bool isSilenced = silenced.load (std::memory_order_relaxed);
    bool bypass = false;
    if (silenceGain == 0.0f && isSilenced)
    {
        bypass = true;
    }
    else
    {
        // inSlots then holdRequest here, holdRequest then inSlots on the message thread: the
        // store must come before the load on both sides, so both stay sequentially consistent.
        inSlots.store (true, std::memory_order_seq_cst);
        if (holdRequest.load (std::memory_order_seq_cst))
        {
            inSlots.store (false, std::memory_order_release);
            bypass = true;
        }
    }

    if (reverbResetRequest.exchange (false, std::memory_order_acq_rel))
        reverb.reset (ReverbParams::monitor());

    const float share = reverbShare.load (std::memory_order_relaxed);
    const bool reverbActive = reverb.isPrepared() && share > 0.0f;
    if (reverbActive)
    {
        std::fill (sendL, sendL + n, 0.0f);
        std::fill (sendR, sendR + n, 0.0f);
    }

    takePendingSet();

    std::fill (mixL, mixL + n, 0.0f);
    std::fill (mixR, mixR + n, 0.0f);

    if (current != nullptr)
    {
        for (const auto& ret : current->returns)
            if (ret->preparedBlock >= n && !ret->clear)
            {
                ret->buffer.clear (0, n);
                ret->clear = n == ret->buffer.getNumSamples();
            }

        for (size_t i = 0; i < current->lanes.size(); ++i)
        {
            auto& lane = *current->lanes[i];
            if (!lane.isLeaving() || lane.fade > 0.0f)
                playLane (lane, i, block, offset, n, bypass, reverbActive);
        }

        for (const auto& ret : current->returns)
            if ((!ret->isLeaving() || ret->fade > 0.0f) && ret->preparedBlock >= n)
                playReturn (*ret, n, bypass);
    }

    // Master stages: more me (also on what goes into the reverb), reverb, level, silence, guard.
    gainstages::moreMe (mixL, mixR, reverbActive ? sendL : nullptr, reverbActive ? sendR : nullptr, n, appliedMoreMe,
                        moreMeGain.load (std::memory_order_relaxed));
    reverb.process (sendL, sendR, mixL, mixR, n, share);
    reverbIdle.store (reverb.isSleeping(), std::memory_order_relaxed);
    gainstages::level (mixL, mixR, n, appliedLevel, level.load (std::memory_order_relaxed));
    gainstages::silence (mixL, mixR, n, silenceGain, isSilenced ? 0.0f : 1.0f, silenceStep);

    if (!bypass)
        inSlots.store (false, std::memory_order_release);
    silentNow.store (silenceGain <= 0.0f, std::memory_order_release);

    const auto guarded = guard.process (mixL, mixR, n);
    if (guarded.lowestGain < guardMinGain.load (std::memory_order_relaxed))
        guardMinGain.store (guarded.lowestGain, std::memory_order_relaxed);
    if (guarded.deepSamples > 0)
        guardDeepCount.fetch_add (guarded.deepSamples, std::memory_order_relaxed);

    const float outPeak = peakOf (mixL, mixR, n);
    raise (outputPeakStatus, outPeak);
    raise (outputPeakLog, outPeak);

    if (monoOutput)
        for (int k = 0; k < n; ++k)
            mixL[k] = (mixL[k] + mixR[k]) * 0.5f;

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

void MonitorEngine::readLaneInput (MonitorLane& lane, const SourceBlock& block, int offset, int n) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    float* workL = channels[workLeft];
    float* workR = channels[workRight];

    const int leftIndex = lane.firstInput() - firstInput;
    const int rightIndex = lane.isStereo() ? leftIndex + 1 : leftIndex;
    const float* left = (leftIndex >= 0 && leftIndex < block.numInputs) ? block.inputs[leftIndex] : nullptr;
    const float* right = (rightIndex >= 0 && rightIndex < block.numInputs && block.inputs[rightIndex] != nullptr)
                             ? block.inputs[rightIndex]
                             : left;

    if (left == nullptr)
    {
        std::fill (workL, workL + n, 0.0f);
        std::fill (workR, workR + n, 0.0f);
        return;
    }

    std::copy (left + offset, left + offset + n, workL);
    std::copy (right + offset, right + offset + n, workR);

    const float peak = peakOf (workL, workR, n);
    raise (inputPeak, peak);
    if (peak >= clipPeak)
        lane.clipCount.fetch_add (1, std::memory_order_relaxed);
}

void MonitorEngine::collectLaneMidi (MonitorLane& lane, int offset, int n) noexcept
{
    const bool leavingNow = lane.isLeaving();
    if (lane.notesOffRequest.exchange (false, std::memory_order_acq_rel) || (leavingNow && !lane.wasLeaving))
        releaseHeldNotes (lane.heldNotes, lane.midi, 0);
    lane.wasLeaving = leavingNow;

    if (leavingNow)
        return;

    const auto& source = *lane.midiSource();
    const int channelFilter = source.channel;
    int taken = 0;
    for (const auto& tap : source.taps)
    {
        tap->prepareBlock (blockCount, blockTime, sampleRate, blockSamples);
        for (int e = 0; e < tap->blockCount() && taken < midiEventsPerSubBlock; ++e)
        {
            const auto& event = tap->blockEvent (e);
            if (event.offset < offset || event.offset >= offset + n || event.length < 1)
                continue;
            const int status = event.bytes[0];
            if (status < 0x80 || status > 0xEF)
                continue;
            if (channelFilter != 0 && (status & 0x0F) != channelFilter - 1)
                continue;

            lane.midi.addEvent (event.bytes, event.length, event.offset - offset);
            trackHeldNote (lane.heldNotes, event.bytes, event.length);
            ++taken;
        }
    }
}

void MonitorEngine::playLane (MonitorLane& lane, size_t index, const SourceBlock& block, int offset, int n, bool bypass,
                              bool reverbActive) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    float* workL = channels[workLeft];
    float* workR = channels[workRight];
    float* postL = channels[postLeft];
    float* postR = channels[postRight];
    float* mixL = channels[mixLeft];
    float* mixR = channels[mixRight];

    const auto& slots = lane.slots();

    if (lane.isMidiLane())
    {
        std::fill (workL, workL + n, 0.0f);
        std::fill (workR, workR + n, 0.0f);
        lane.midi.clear();
        collectLaneMidi (lane, offset, n);

        for (size_t s = 0; s < slots.size(); ++s)
        {
            const bool instrument = s == 0 && lane.isInstrumentFirst();
            if (bypass && !instrument)
                continue;
            if (instrument)
                slots[s]->process (workL, workR, n, lane.midi, true);
            else
                slots[s]->process (workL, workR, n, emptyMidi, false);
        }

        lane.writeHistory (workL, workR, n, historyWindow);
        if (bypass)
        {
            std::fill (workL, workL + n, 0.0f);
            std::fill (workR, workR + n, 0.0f);
        }
    }
    else
    {
        readLaneInput (lane, block, offset, n);
        lane.writeHistory (workL, workR, n, historyWindow);
        if (tunerFeed.load (std::memory_order_relaxed))
            lane.feedTuner (workL, workR, n, tunerDecimation, tunerCoefficient);

        if (bypass)
        {
            std::fill (workL, workL + n, 0.0f);
            std::fill (workR, workR + n, 0.0f);
        }
        else if (slots.empty())
        {
            lane.measuredChainGain.store (1.0f, std::memory_order_relaxed);
        }
        else
        {
            const double inPower = powerOf (workL, workR, n);
            for (const auto& slot : slots)
                slot->process (workL, workR, n, emptyMidi, false);
            const double outPower = powerOf (workL, workR, n);

            const double perSampleIn = inPower / (2.0 * n);
            const double perSampleOut = outPower / (2.0 * n);
            if (n >= 1 && sampleRate > 0.0 && perSampleIn > powerFloor && std::isfinite (perSampleOut))
            {
                const double k = std::exp (-n / sampleRate);
                lane.smoothedIn += (perSampleIn - lane.smoothedIn) * (1.0 - k);
                lane.smoothedOut += (perSampleOut - lane.smoothedOut) * (1.0 - k);
                if (lane.smoothedIn > 0.0)
                {
                    double ratio = std::sqrt (lane.smoothedOut / lane.smoothedIn);
                    if (std::isnan (ratio))
                        ratio = 1.0;
                    lane.measuredChainGain.store (std::clamp ((float)ratio, lowestChainGain, highestChainGain),
                                                  std::memory_order_relaxed);
                }
            }
        }
    }

    // Fade and gains, per sample.
    const float step = lane.isLeaving() ? -fadeStep : fadeStep;
    const float targetL = lane.gainLeft(), targetR = lane.gainRight();
    const float stepL = (targetL - lane.previousGainL) / (float)n;
    const float stepR = (targetR - lane.previousGainR) / (float)n;
    float gainL = lane.previousGainL, gainR = lane.previousGainR;
    float fade = lane.fade;
    for (int k = 0; k < n; ++k)
    {
        fade = std::clamp (fade + step, 0.0f, 1.0f);
        gainL += stepL;
        gainR += stepR;
        const float l = finiteOrZero (fade * workL[k]);
        const float r = finiteOrZero (fade * workR[k]);
        workL[k] = l;
        workR[k] = r;
        postL[k] = l * gainL;
        postR[k] = r * gainR;
        mixL[k] += postL[k];
        mixR[k] += postR[k];
    }
    lane.fade = fade;
    lane.previousGainL = targetL;
    lane.previousGainR = targetR;

    if (reverbActive)
    {
        float* sendL = channels[sendLeft];
        float* sendR = channels[sendRight];
        for (int k = 0; k < n; ++k)
        {
            sendL[k] += postL[k];
            sendR[k] += postR[k];
        }
    }

    // Sends: pre taps the faded signal before the lane's gains, post the signal after them.
    if (index >= current->sendsOfLane.size())
        return;
    for (const auto& send : current->sendsOfLane[index])
    {
        auto& ret = *send->target();
        if (ret.preparedBlock < n)
            continue;

        const float amount = send->amount();
        const bool pre = send->isPre();
        const float newPre = pre ? amount : 0.0f;
        const float newPost = pre ? 0.0f : amount;
        if (newPre == 0.0f && newPost == 0.0f && send->previousPre == 0.0f && send->previousPost == 0.0f)
            continue;

        ret.clear = false;
        float* retL = ret.buffer.getWritePointer (0);
        float* retR = ret.buffer.getWritePointer (1);
        const float preStep = (newPre - send->previousPre) / (float)n;
        const float postStep = (newPost - send->previousPost) / (float)n;
        float preNow = send->previousPre, postNow = send->previousPost;
        for (int k = 0; k < n; ++k)
        {
            preNow += preStep;
            postNow += postStep;
            retL[k] += postNow * postL[k] + preNow * workL[k];
            retR[k] += postNow * postR[k] + preNow * workR[k];
        }
        send->previousPre = newPre;
        send->previousPost = newPost;
    }
}

void MonitorEngine::playReturn (MonitorReturn& ret, int n, bool bypass) noexcept
{
    float* const* channels = scratch.getArrayOfWritePointers();
    float* mixL = channels[mixLeft];
    float* mixR = channels[mixRight];
    float* retL = ret.buffer.getWritePointer (0);
    float* retR = ret.buffer.getWritePointer (1);

    ret.clear = false;
    if (bypass)
    {
        ret.buffer.clear (0, n);
        ret.clear = n == ret.buffer.getNumSamples();
    }
    else
    {
        for (const auto& slot : ret.slots())
            slot->process (retL, retR, n, emptyMidi, false);
    }

    const float step = ret.isLeaving() ? -fadeStep : fadeStep;
    const float targetL = ret.gainLeft(), targetR = ret.gainRight();
    const float stepL = (targetL - ret.previousGainL) / (float)n;
    const float stepR = (targetR - ret.previousGainR) / (float)n;
    float gainL = ret.previousGainL, gainR = ret.previousGainR;
    float fade = ret.fade;
    for (int k = 0; k < n; ++k)
    {
        fade = std::clamp (fade + step, 0.0f, 1.0f);
        gainL += stepL;
        gainR += stepR;
        mixL[k] += finiteOrZero (gainL * retL[k] * fade);
        mixR[k] += finiteOrZero (gainR * retR[k] * fade);
    }
    ret.fade = fade;
    ret.previousGainL = targetL;
    ret.previousGainR = targetR;
}

} // namespace quorlin::tolven

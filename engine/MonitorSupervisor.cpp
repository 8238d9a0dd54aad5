/*
 * Watches over a running monitor from a 100 ms timer and turns what the engine and its source
 * report into log lines, session callbacks and, on failure, a stop. Each tick clears retired sets,
 * takes an offered format, and then updates the figures before it judges whether the source has
 * failed. Devices and callbacks may start or stop the monitor in the middle of a tick, so the
 * count from startsAndStops is compared after such calls and the rest of the tick dropped when it
 * moved. formatChanged and error only leave word behind for a later tick to act on.
 */
#include "engine/MonitorSupervisor.h"

#include "engine/DriverInterfaces.h"
#include "engine/MonitorEngine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlin::tolven
{

namespace
{
    constexpr int tickMs = 100;
    constexpr float highestDryGain = 3.9810717f;
    // Ticks a failing source gets before the monitor stops, and ticks between stop-reason asks.
    constexpr int notRunningTickLimit = 10, reasonTickInterval = 10;

    // Clamps to 0 and the largest int: -5 gives 0, and 3000000000 gives 2147483647.
    int limitedToInt (juce::int64 value) noexcept
    {
        return (int)std::clamp<juce::int64> (value, 0, std::numeric_limits<int>::max());
    }

    // "-6.0 dB" style, never below -100 dB.
    juce::String decibelsOf (float peak)
    {
        // A peak of 0.5 gives "-6.0". A peak of 0 has a logarithm of minus infinity, which the
        // maximum lifts to "-100.0".
        return juce::String (std::max (-100.0, 20.0 * std::log10 ((double)peak)), 1);
    }
} // namespace

MonitorSupervisor::MonitorSupervisor (MonitorEngine& owner) : engine (owner) {}

MonitorSupervisor::~MonitorSupervisor()
{
    // Stopped while the members still exist, since timerCallback uses them.
    stopTimer();
}

//==============================================================================
void MonitorSupervisor::restart()
{
    // The first play line is due five seconds from here.
    lastLogTime = engine.getClock().highResolutionMs();
    notRunningTicks = reasonTicks = loggedHealth = loggedRefusal = 0;
    // An error or format left over from the last run must not stop or re-prepare the new one.
    errorPending.store (false, std::memory_order_relaxed);
    formatOffered.store (false, std::memory_order_relaxed);
}

void MonitorSupervisor::begin()
{
    // The engine must have its source by now, as it is used without a test. The figures are cached
    // before the timer starts, so the first tick reports only what has changed since.
    auto* source = engine.getSource();
    const auto figures = source->figures();
    figuresCache = {source->health(), figures.refusalCode, figures.blockSize, figures.inputLatency,
                    figures.outputLatency};
    startTimer (tickMs);

    // Read before the watch restarts, so a run that begins with the mark still raised tells the
    // session about it.
    const bool wasRaised = dropoutWatch.raised;
    const auto now = engine.getClock().highResolutionMs();
    dropoutWatch.restart ((juce::int64)now);
    lastSecondTick = now;
    if (wasRaised && onStatus)
        onStatus();
}

void MonitorSupervisor::end()
{
    if (dropoutWatch.raised)
    {
        dropoutWatch.update ((juce::int64)engine.getClock().highResolutionMs(), 0, false);
        if (onStatus)
            onStatus();
    }
    // This last line needs end to be called while the engine still counts as playing. It gives a
    // run shorter than five seconds its level in the log.
    if (engine.isPlaying())
        if (const auto peak = engine.takeLogOutputPeak(); peak > 0.0f)
            juce::Logger::writeToLog ("TOLVEN: plays, output peak " + decibelsOf (peak) + " dB (until it stopped)");
    stopTimer();
}

//==============================================================================
void MonitorSupervisor::timerCallback()
{
    tick (engine.getClock().highResolutionMs());
}

void MonitorSupervisor::tick (double now)
{
    // The devices of retired sets may run code of their own as they go, in which the monitor was
    // started or stopped: the tick was the run it began in.
    const int run = engine.startsAndStops();
    engine.collectRetired();
    if (engine.startsAndStops() != run)
        return;
    // Placed before the playing test, so a tick on a stopped monitor still gets here and passes
    // true.
    engine.endPlaySteps (!engine.isPlaying());
    if (!engine.isPlaying() || engine.getSource() == nullptr)
        return;

    // Comes early because the steps below read the sample rate and block size that a new format
    // changes.
    if (!takeOfferedFormat())
        return;
    tickOncePerSecond (now);

    if (engine.takeRateChanged())
    {
        if (onRateChanged)
            onRateChanged();
        if (engine.startsAndStops() != run || !engine.isPlaying())
            return;
    }

    // Fresh lasts 10 ms of played samples, rounded up: 221 at 22050 Hz. The minimum of 1 means at
    // least one sample has to play even if the rate is 0. It is counted in samples, not clock
    // time, so it can't run out while no blocks come. It is settled before updateDryInputs, which
    // gives no dry inputs while fresh is set.
    const auto freshSamples = std::max<juce::int64> (1, (juce::int64)std::ceil (engine.getSampleRate() * 0.01));
    if (fresh && engine.totalSamples() - freshSince >= freshSamples)
        fresh = false;

    updateDryInputs (false);

    if (now - lastLogTime >= 5000.0)
    {
        lastLogTime = now;
        logPlayLine();
    }

    // Read once, so the log, the figures and the failure test of this tick all judge the same
    // state.
    const int health = engine.getSource()->health();
    logDriverState (health);
    reportFigures (health);
    // The session's answer to the figures may stop or start the monitor: the tick was that run's.
    if (engine.startsAndStops() != run || !engine.isPlaying())
        return;

    // Asked once per tick, since failureReason uses up a pending error and moves its tick
    // counters. onStopped is called only when the engine confirms the stop.
    if (const auto reason = failureReason (health); reason.isNotEmpty())
        if (engine.stopAfterFailure() && onStopped)
            onStopped (reason);
}

void MonitorSupervisor::tickOncePerSecond (double now)
{
    if (now - lastSecondTick < 1000.0)
        return;

    // Set to now instead of moved on by 1000, so a late tick isn't followed by a burst of readings
    // to catch up.
    lastSecondTick = now;
    const bool wasRaised = dropoutWatch.raised;
    dropoutWatch.update ((juce::int64)now, dropoutTotalOf (engine.getSource()->figures()), !engine.lanes().empty());
    if (dropoutWatch.raised != wasRaised && onStatus)
        onStatus();
}

void MonitorSupervisor::logPlayLine()
{
    // A peak of 0 is written as "silent", where decibelsOf would give a misleading -100.0.
    const auto peak = engine.takeLogOutputPeak();
    const auto snapshot = status();
    juce::Logger::writeToLog ("TOLVEN: plays, output peak " +
                              (peak > 0.0f ? decibelsOf (peak) + " dB" : juce::String ("silent")) + "; round trip " +
                              juce::String (snapshot.roundTripMs, 1) + " ms, dropouts " +
                              juce::String (snapshot.dropoutTotal) + " since Monitor went on");
}

void MonitorSupervisor::reportFigures (int health)
{
    const auto figures = engine.getSource()->figures();
    const FiguresCache seen{health, figures.refusalCode, figures.blockSize, figures.inputLatency,
                            figures.outputLatency};
    if (seen.health != figuresCache.health || seen.refusalCode != figuresCache.refusalCode ||
        seen.blockSize != figuresCache.blockSize || seen.inputLatency != figuresCache.inputLatency ||
        seen.outputLatency != figuresCache.outputLatency)
    {
        // Stored before the callback, so a tick that runs inside onFigures doesn't report the same
        // change again.
        figuresCache = seen;
        if (onFigures)
            onFigures();
    }
}

juce::String MonitorSupervisor::failureReason (int health)
{
    const auto& interface = engine.getSetup().interface;
    // An error stops the monitor at once, without the wait below. The flag is taken before the
    // text is read: an error arriving in between raises it again instead of being lost, and the
    // acquire makes the text written before the flag visible here.
    if (errorPending.exchange (false, std::memory_order_acq_rel))
    {
        const auto text = pendingErrorText();
        return interface + " stopped, so Monitor is off" + (text.isNotEmpty() ? " (" + text + ")." : ".");
    }

    if (health == codeOf (SourceHealth::notRunning))
    {
        // Ten ticks in a row, about one second, so a short gap in the source doesn't stop the
        // monitor. Any other health sets the count back to 0.
        if (++notRunningTicks >= notRunningTickLimit)
            return interface + " stopped, so Monitor is off.";
        return {};
    }

    notRunningTicks = 0;
    if (health == codeOf (SourceHealth::playing) && stopReason)
        if (++reasonTicks >= reasonTickInterval)
        {
            reasonTicks = 0;
            return stopReason();
        }
    return {};
}

void MonitorSupervisor::logDriverState (int health)
{
    // Leaves loggedHealth as it was, so a brief dip out of playing and back writes no second "open
    // again" line. failureReason deals with this state.
    if (health == codeOf (SourceHealth::notRunning))
        return;

    const auto& interface = engine.getSetup().interface;
    if (health != loggedHealth)
    {
        loggedHealth = health;
        if (health == codeOf (SourceHealth::notDelivering))
            juce::Logger::writeToLog ("TOLVEN: interface " + interface +
                                      " closed: the DAW closed HALVERIN's driver or hasn't opened it yet, so "
                                      "nothing plays");
        else if (health == codeOf (SourceHealth::playing))
            juce::Logger::writeToLog ("TOLVEN: interface " + interface +
                                      " open again through HALVERIN's driver, buffer " +
                                      juce::String (engine.getBlockSize()) + ", " +
                                      juce::String (std::llround (engine.getSampleRate())) + " Hz");
    }

    auto* source = engine.getSource();
    // Any state but notDelivering counts as refusal 0. Once the driver delivers again the logged
    // code falls back to 0, so the same refusal is logged anew if it returns.
    const int refusal =
        health == codeOf (SourceHealth::notDelivering) && source != nullptr ? source->figures().refusalCode : 0;
    if (refusal != loggedRefusal)
    {
        loggedRefusal = refusal;
        if (refusal != 0)
            juce::Logger::writeToLog ("TOLVEN: HALVERIN's driver refused to open " + interface + ": " +
                                      driverInterfaceList::driverRefusalText (refusal) + " (refusal " +
                                      juce::String (refusal) + ")");
    }
}

// A source count of -1 means the source keeps none, and the engine's over-time blocks stand in. Of
// missed answers and gap blocks only the larger is added: 2 stale, 3 over time with -1, 5 missed
// and 4 gaps make 2 + 3 + 5 = 10.
int MonitorSupervisor::dropoutTotalOf (const SourceFigures& figures) const noexcept
{
    // Summed wide: a driver's huge miss count must not wrap the total negative.
    const juce::int64 sourceCount = figures.dropouts == -1 ? engine.overTimeBlocks() : figures.dropouts;
    return limitedToInt (engine.staleBlocks() + sourceCount +
                         std::max<juce::int64> (limitedToInt (figures.missedAnswers), engine.gapBlocks()));
}

//==============================================================================
MonitorStatus MonitorSupervisor::status()
{
    const auto& setUp = engine.getSetup();
    const double sampleRate = engine.getSampleRate();
    auto* source = engine.getSource();

    MonitorStatus result;
    result.playing = engine.isPlaying();
    result.interface = setUp.interface;
    result.separateInput = setUp.inputDevice.isNotEmpty() && setUp.inputDevice != setUp.interface && !setUp.outputOnly;
    if (result.separateInput)
        result.inputDevice = setUp.inputDevice;
    result.sampleRate = sampleRate;
    result.buffer = setUp.buffer;

    // Keeps its defaults when nothing plays, and the dropout total below is then worked out from
    // those and the engine's own counts.
    SourceFigures figures;
    if (result.playing && source != nullptr)
    {
        figures = source->figures();
        result.blockSize = figures.blockSize;
        result.inputLatency = figures.inputLatency;
        result.outputLatency = figures.outputLatency;
        // Answers that come some blocks late add whole blocks to the round trip: 128 samples with
        // a delay of 2 make 256.
        result.queuedSamples =
            figures.blockSize > 0 && figures.answerDelay > 0 ? figures.blockSize * figures.answerDelay : 0;
        result.sourceDropouts = figures.dropouts;
        result.missedAnswers = limitedToInt (figures.missedAnswers);
        result.refusalCode = figures.refusalCode;
        result.refusingDaw = figures.refusingDaw;
        result.holderDaw = figures.holderDaw;
        result.refusingDriverAlive = figures.refusingDriverAlive;
        result.viaDriver = figures.throughDriver;
        result.driverHadStarted = figures.driverHadStarted;
        result.outputNotOnInterface = figures.outputNotOnInterface;
        result.notDelivering = source->health() == codeOf (SourceHealth::notDelivering);
        result.anyBlock = engine.blockCallsSinceStart() != 0;
    }

    result.overTimeBlocks = engine.overTimeBlocks();
    result.gapBlocks = engine.gapBlocks();
    result.staleBlocks = engine.staleBlocks();
    result.dropoutTotal = dropoutTotalOf (figures);
    // Milliseconds per sample, or 0 without a rate, which makes the latency times 0 instead of
    // dividing by zero. At 48000 Hz, 128 in, 128 out and 256 queued samples give about 10.7 ms.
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
    // Switched-off slots get a row but add no latency: one slot of 64 samples that is on and one
    // of 200 that is off give 64.
    for (const auto& lane : engine.lanes())
        for (const auto& slot : lane->slots())
        {
            result.laneSlots.push_back (rowOf (*slot));
            if (!result.laneSlots.back().off)
                result.chainLatency += result.laneSlots.back().latencySamples;
        }
    // Return slots are only listed, and chainLatency takes nothing from them.
    for (const auto& ret : engine.returns())
        for (const auto& slot : ret->slots())
            result.returnSlots.push_back (rowOf (*slot));

    result.chainLatencyMs = result.chainLatency * perMs;
    result.totalLatencyMs = result.chainLatencyMs + result.roundTripMs;
    result.inputPeak = engine.takeInputPeak();
    result.outputPeak = engine.takeOutputPeak();
    result.moreMeDb = engine.getLevelDb();
    result.reverbShare = engine.getShare();
    result.reverbIdle = engine.isReverbIdle();
    result.guardMinGain = engine.takeGuardMinGain();
    return result;
}

//==============================================================================
bool MonitorSupervisor::takeOfferedFormat()
{
    auto* source = engine.getSource();
    // Without a source the offer isn't touched. With one, it is taken before the format is read,
    // so a change that comes during the reading raises the flag again for the next tick.
    if (source == nullptr || !formatOffered.exchange (false, std::memory_order_acq_rel))
        return true;

    const auto offered = source->format();
    if (offered.sampleRate <= 0.0 || offered.blockSize < 1)
    {
        formatOffered.store (true, std::memory_order_release); // tried again at the next tick
        return true;
    }

    // A device may run a loop of its own as it prepares, in which the monitor was stopped or
    // started again: the format is then no longer this run's to take.
    const int startsBefore = engine.startsAndStops();
    engine.prepare (offered);
    if (engine.startsAndStops() != startsBefore)
        return false;
    // Told only after the engine is prepared for the format. After a changed run this is skipped,
    // because the source fetched above may no longer be the engine's.
    source->takeFormat();
    return true;
}

void MonitorSupervisor::startFresh()
{
    fresh = true;
    freshSince = engine.totalSamples();
}

// Sums up the lanes as one input pair and one gain for the source. This works only when the lanes
// that aren't MIDI share the same input and width; otherwise, and while output-only, silenced or
// fresh, the default DryInputs is given.
void MonitorSupervisor::updateDryInputs (bool force)
{
    DryInputs wanted;
    const auto& lanes = engine.lanes();

    if (!engine.getSetup().outputOnly && !engine.isSilenced() && !fresh && !lanes.empty())
    {
        const MonitorLane* first = nullptr;
        bool same = true;
        float sumW = 0.0f, weighted = 0.0f;
        for (const auto& lane : lanes)
        {
            if (lane == nullptr || lane->isMidiLane())
                continue;
            if (first == nullptr)
                first = lane.get();
            else if (lane->firstInput() != first->firstInput() || lane->isStereo() != first->isStereo())
                same = false;

            // The louder side stands for the lane, so one panned hard to a side keeps its full
            // weight.
            const float w = std::max (lane->gainLeft(), lane->gainRight());
            sumW += w;
            weighted += w * lane->chainGain();
        }

        if (same && first != nullptr && first->firstInput() >= 0)
        {
            // The average chain gain, weighted by lane gain: weights 1 and 0.5 with chain gains 1
            // and 0.4 give 1.2 / 1.5 = 0.8. With all lanes at 0 the ratio is 1, but reach is then
            // 0, so no dry inputs are wanted.
            float ratio = sumW > 0.0f ? weighted / sumW : 1.0f;
            if (!std::isfinite (ratio))
                ratio = 1.0f;
            const float reach = engine.getLinearLevel() * engine.getMoreMeGain() * sumW;
            // Reach counts only up to 1. With the ratio at 0.8, a reach of 0.75 gives a gain of
            // 0.6, while a reach of 3 gives 0.8.
            const float gain = std::min (ratio * std::min (reach, 1.0f), highestDryGain);
            // A mono lane names its one channel twice: input 2 gives the pair 2 and 2, and a
            // stereo lane there gives 2 and 3.
            if (gain > 0.0001f)
                wanted = {first->firstInput(), first->isStereo() ? first->firstInput() + 1 : first->firstInput(), gain};
        }
    }

    if (!force)
    {
        if (wanted == lastDry)
            return;
        const auto levelOf = [] (float gain) { return std::max (-100.0f, 20.0f * std::log10 (gain)); };
        // Steps under a quarter of a decibel are held back: from 0.50 to 0.51 is about 0.17 dB and
        // waits, to 0.52 is about 0.34 dB and goes out. lastDry isn't moved when a step is held
        // back, so a slow drift adds up until it is sent. A change of channel, or a gain going to
        // or from 0, isn't held back.
        if (wanted.first == lastDry.first && wanted.second == lastDry.second && wanted.first >= 0 &&
            wanted.gain > 0.0f && lastDry.gain > 0.0f &&
            std::abs (levelOf (wanted.gain) - levelOf (lastDry.gain)) < 0.25f)
            return;
    }

    // Remembered even when there is no source to receive it; a forced call sends the set again
    // although it is unchanged.
    lastDry = wanted;
    if (auto* source = engine.getSource())
        source->setDryInputs (wanted);
}

//==============================================================================
void MonitorSupervisor::formatChanged() noexcept
{
    // Only raises the flag; the preparing is left to takeOfferedFormat in the next tick.
    formatOffered.store (true, std::memory_order_release);
}

void MonitorSupervisor::error (const juce::String& text)
{
    {
        const juce::ScopedLock locked (errorLock);
        errorText = text;
    }
    // Raised after the text is stored, so a tick that sees the flag finds this text or a newer
    // one.
    errorPending.store (true, std::memory_order_release);
}

juce::String MonitorSupervisor::pendingErrorText() const
{
    // The copy is made under the lock, so the caller can build its message after letting go of it.
    const juce::ScopedLock locked (errorLock);
    return errorText;
}

} // namespace quorlin::tolven

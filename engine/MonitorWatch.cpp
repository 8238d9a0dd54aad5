/*
 * Polls the taps' level histories and clip counts and the engine's guard count on a timer, and
 * turns them into warnings and a tuner note. A tick first drains the levels, then judges clipping,
 * low input and guard, and runs the tuner last. The callbacks fire only when a result differs from
 * the stored one. setTaps decides whether the timer runs and ticks once itself; setTuner sets the
 * pace and blanks the reading until a later tick.
 */
#include "engine/MonitorWatch.h"

#include "engine/InputWarnings.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    constexpr int windowSize = 2048;
    constexpr int levelPiece = 512;
    using inputwarnings::clipHoldSeconds;
    using inputwarnings::guardBurstSeconds;
    constexpr double lowReportSeconds = 12.0;
    constexpr double guardSpanSeconds = 2.0, guardBusySeconds = 4.0;

    // The loudest peak over 10 s between about -66 and -36 dBFS, while the input still moves.
    using inputwarnings::lowTopBelow;
    constexpr float lowTopAbove = 0.0005f, lowMovement = 4.0f;

    // hz is left out, so a pitch change too small to show does not count. The rounded cents must
    // match exactly: 0.4 to 0.6 differs through both tests, 0.48 to 0.52 only through the
    // rounding.
    bool sameReading (const TunerReading& a, const TunerReading& b)
    {
        return a.on == b.on && a.found == b.found && a.text == b.text && a.centsRounded == b.centsRounded &&
               std::abs (a.cents - b.cents) <= 0.1;
    }
} // namespace

MonitorWatch::MonitorWatch (MonitorEngine& watchedEngine)
    : engine (watchedEngine), window ((size_t)windowSize, 0.0f), incoming ((size_t)windowSize, 0.0f),
      levels ((size_t)levelPiece, 0.0f)
{
}

MonitorWatch::~MonitorWatch()
{
    stopTimer();
}

void MonitorWatch::setTaps (const std::vector<std::pair<juce::String, std::shared_ptr<MonitorLane>>>& given)
{
    std::vector<std::pair<juce::String, std::shared_ptr<MonitorLane>>> list;
    for (const auto& entry : given)
        if (entry.second != nullptr)
            list.push_back (entry);

    // The order counts too, because the first tap feeds the tuner. The sizes are compared first,
    // since std::equal walks taps without knowing its end.
    const bool same =
        list.size() == taps.size() && std::equal (list.begin(), list.end(), taps.begin(),
                                                  [] (const auto& entry, const MonitorTap& tap)
                                                  { return entry.second == tap.lane && entry.first == tap.name; });
    if (same)
        return;

    const double time = now();
    const bool wasEmpty = taps.empty();
    std::vector<MonitorTap> made;
    made.reserve (list.size());
    for (const auto& [name, lane] : list)
    {
        // A tap is recognised by its lane, so a renamed or moved track keeps its level history,
        // read position and low-input state.
        const auto kept = std::find_if (taps.begin(), taps.end(),
                                        [&wanted = lane] (const MonitorTap& tap) { return tap.lane == wanted; });
        MonitorTap tap;
        if (kept != taps.end())
            tap = *kept;
        else
        {
            tap.lane = lane;
            // Starting from the lane's present count and write position keeps earlier clips and
            // levels from being reported for a new tap.
            tap.lastClips = lane->clips();
            tap.secondStart = time;
            tap.historyReadPos = lane->historyWritten();
        }
        tap.name = name;
        made.push_back (std::move (tap));
    }
    taps = std::move (made);

    // No tick reads the guard count while there are no taps, so the old ring is dropped and
    // counting starts from the present value.
    if (wasEmpty)
    {
        guardRing.fill ({});
        guardNext = 0;
        lastGuardBurst = -1e9;
        lastGuardCount = engine.guardCount();
    }

    auto firstLane = taps.empty() ? nullptr : taps.front().lane;
    if (firstLane != tunerLane)
    {
        tunerLane = std::move (firstLane);
        restartTuner();
    }

    updateTimer();
    // Ticking at once brings the results in line with the new list; with an empty list this clears
    // the warnings, as the timer no longer would.
    timerCallback();
}

void MonitorWatch::setTuner (bool on, int hz)
{
    referenceHz = std::clamp (hz, 430, 450);
    if (on != tunerOn)
    {
        tunerOn = on;
        engine.setTunerFeed (on);
        restartTuner();
    }

    TunerReading fresh;
    fresh.on = tunerOn;
    if (!(reading.on == fresh.on && !reading.found && reading.text.isEmpty() && reading.centsRounded == 0 &&
          std::abs (reading.cents) <= 0.1))
    {
        reading = fresh;
        if (onTuner)
            onTuner();
    }
    updateTimer();
}

void MonitorWatch::restartTuner()
{
    // Skips what the lane wrote before now. Zeroing fill and estimateCount is enough to make the
    // old window and estimates unused.
    tunerReadPos = tunerLane != nullptr ? tunerLane->tunerWritten() : 0;
    fill = 0;
    estimateCount = 0;
    misses = 0;
}

void MonitorWatch::updateTimer()
{
    if (taps.empty())
    {
        stopTimer();
        return;
    }
    const int interval = tunerOn ? 100 : 200;
    // Starting a running timer restarts its countdown, so it is left alone when the interval
    // already fits.
    if (!isTimerRunning() || getTimerInterval() != interval)
        startTimer (interval);
}

void MonitorWatch::timerCallback()
{
    const double time = now();

    for (auto& tap : taps)
    {
        for (;;)
        {
            const int got = readTapSamples (*tap.lane, tap.historyReadPos, levels.data(), levelPiece);
            // Runs even when nothing was read, so that clip counts and the closing of seconds keep
            // going on a silent lane.
            updateLevels (tap, time, tap.lane->clips(), levels.data(), got);
            if (got < levelPiece)
                break;
        }
    }

    juce::StringArray clippingNow;
    juce::String lowNow;
    for (const auto& tap : taps)
    {
        // Clipping wins over a low level for the same tap, and only the first low tap in list
        // order is named.
        if (time - tap.lastClipTime < clipHoldSeconds)
            clippingNow.add (tap.name);
        else if (lowNow.isEmpty() && tap.lowSince >= 0.0 && !tap.lowDone && time - tap.lowSince < lowReportSeconds)
            lowNow = tap.name;
    }

    bool busy = false;
    if (!taps.empty())
    {
        const int count = engine.guardCount();
        const double rate = engine.getSampleRate();
        if (rate > 0.0)
        {
            // The count is in samples: 4800 more at 48000 Hz adds 0.1 s. A count that fell gives a
            // negative value and adds nothing.
            const double seconds = (count - lastGuardCount) / rate;
            if (seconds > 0.0)
            {
                guardRing[(size_t)guardNext] = {time, seconds};
                guardNext = (guardNext + 1) % (int)guardRing.size();
                double recent = 0.0;
                // Unused slots carry a time far in the past and drop out of the sum. At 100 ms a
                // tick, 2 s needs about 20 of the 32 slots.
                for (const auto& entry : guardRing)
                    if (time - entry.time <= guardSpanSeconds)
                        recent += entry.seconds;
                if (recent >= guardBurstSeconds)
                    lastGuardBurst = time;
            }
        }
        lastGuardCount = count;
        busy = time - lastGuardBurst < guardBusySeconds;
    }

    if (clippingNow != clipping || lowNow != lowInput || busy != guardBusy)
    {
        // All three are stored before the callback, so a listener reading them back sees one
        // consistent state.
        clipping = clippingNow;
        lowInput = lowNow;
        guardBusy = busy;
        if (onChange)
            onChange();
    }

    tunerStep();
}

void MonitorWatch::updateLevels (MonitorTap& tap, double time, int clips, const float* values, int count)
{
    if (clips != tap.lastClips)
    {
        tap.lastClipTime = time;
        tap.lastClips = clips;
    }

    for (int k = 0; k < count; ++k)
    {
        const float value = values[k];
        // A NaN would stay in the peak and the smoothed level, since both build on their previous
        // value.
        if (!std::isfinite (value))
            continue;
        tap.peakThisSecond = std::max (value, tap.peakThisSecond);
        // A negative value means no reading yet, so the first one is taken whole. After that 0.5
        // followed by 1.0 gives 0.54.
        tap.smoothed = tap.smoothed < 0.0f ? value : tap.smoothed + (value - tap.smoothed) * 0.08f;
        tap.lowThisSecond = std::min (tap.smoothed, tap.lowThisSecond);
    }

    // lowDone is not cleared again, so a kept tap is reported low at most once.
    if (time - tap.lastClipTime < clipHoldSeconds && tap.lowSince >= 0.0)
        tap.lowDone = true;

    while (time - tap.secondStart >= 1.0)
    {
        tap.peaks[(size_t)tap.index] = tap.peakThisSecond;
        // Without a reading this second the low is still 1e9; the last smoothed level stands in,
        // or 0 if there was none.
        tap.lows[(size_t)tap.index] = tap.lowThisSecond > 1e8f ? std::max (tap.smoothed, 0.0f) : tap.lowThisSecond;
        tap.secondStart += 1.0;
        tap.peakThisSecond = 0.0f;
        tap.lowThisSecond = 1e9f;
        tap.index = (tap.index + 1) % inputwarnings::lowSeconds;
        tap.filled = std::min (tap.filled + 1, inputwarnings::lowSeconds);
        // With 30 s to catch up, one second is closed and the start jumps to now, which also ends
        // the loop.
        if (time - tap.secondStart > 10.0)
            tap.secondStart = time; // a long gap is not replayed second by second

        if (tap.filled == inputwarnings::lowSeconds)
        {
            const float top = *std::max_element (tap.peaks.begin(), tap.peaks.end());
            const float floor = *std::min_element (tap.lows.begin(), tap.lows.end());
            // A peak of 0.004 over a floor of 0.0005 is 8 times as loud and counts as playing;
            // over a floor of 0.002 it is only twice as loud and passes for steady noise.
            if (top < lowTopBelow && top > lowTopAbove && top >= lowMovement * floor)
            {
                if (tap.lowSince < 0.0 && !tap.lowDone)
                    tap.lowSince = time;
            }
            else if (tap.lowSince >= 0.0)
                tap.lowDone = true;
        }
    }
}

void MonitorWatch::tunerStep()
{
    TunerReading next;
    next.on = tunerOn;

    const int decimation = engine.getTunerDecimation();
    const double rate = decimation > 0 ? engine.getSampleRate() / decimation : 0.0;
    if (tunerOn && tunerLane != nullptr && decimation > 0 && rate > 0.0)
    {
        bool readAny = false;
        for (;;)
        {
            const int got = readTunerSamples (*tunerLane, tunerReadPos, incoming.data(), windowSize);
            if (got > 0)
            {
                readAny = true;
                // Keeps the newest samples in time order: with 600 new ones, the last 1448 move to
                // the front and the 600 follow.
                std::move (window.begin() + got, window.end(), window.begin());
                std::copy (incoming.begin(), incoming.begin() + got, window.end() - got);
                fill = std::min (fill + got, windowSize);
            }
            if (got < windowSize)
                break;
        }

        // No new samples is a miss, but a window still filling is neither a miss nor a hit.
        bool missed = !readAny;
        if (readAny && fill >= windowSize)
        {
            const auto estimate = estimatePitch (scratch, window.data(), windowSize, rate);
            if (estimate.found)
            {
                estimates[(size_t)(estimateCount % 3)] = estimate.hz;
                ++estimateCount;
                misses = 0;
            }
            else
                missed = true;
        }
        // One or two misses in a row keep the last note showing; the third drops the estimates.
        if (missed && ++misses >= 3)
            estimateCount = 0;

        if (estimateCount > 0)
        {
            double hz = estimates[(size_t)((estimateCount - 1) % 3)];
            // The median of the last three hides a single outlier: 440, 880 and 441 give 441.
            // Until there are three, the newest is used.
            if (estimateCount >= 3)
            {
                auto sorted = estimates;
                std::sort (sorted.begin(), sorted.end());
                hz = sorted[1];
            }
            const auto note = noteOf (hz, referenceHz);
            next.text = note.name + juce::String (note.octave);
            next.found = true;
            next.hz = hz;
            next.centsRounded = (int)std::clamp (std::lround (note.cents), -50L, 50L);
            next.cents = std::clamp (note.cents, -50.0, 50.0);
        }
    }

    if (sameReading (next, reading))
    {
        // cents keeps the last announced value, so a slow drift adds up and is announced once it
        // passes 0.1.
        reading.hz = next.hz;
        return;
    }
    reading = next;
    if (onTuner)
        onTuner();
}

} // namespace quorlin::tolven

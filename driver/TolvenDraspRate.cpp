// TolvenDrasp's sample rate: the DAW's rate calls, setting and confirming a rate on the real
// interface, publishing each new rate to HALVERIN, and the run's statistics.

#include "driver/DriverLog.h"
#include "driver/TolvenDrasp.h"
#include "engine/driverlink/AppLinkBlock.h"

#include <chrono>
#include <cmath>
#include <cstring>

namespace quorlin::tolven
{

using namespace asio;

namespace
{
    // Counts from the steady clock, which setting the system time doesn't move. The start point
    // has no meaning of its own, so use it for differences between two readings, as the
    // confirmation wait in setInterfaceRate does.
    double steadyMs()
    {
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }
} // namespace

std::string TolvenDrasp::rateText (double rate)
{
    // Rounding comes before the split into thousands, so 999.6 becomes 1000 and prints as "1,000
    // Hz". 44100 splits into 44 and 100; 48000 splits into 48 and 0, which %03ld pads to "48,000
    // Hz".
    const auto r = static_cast<long> (std::lround (rate));
    if (r < 1000)
        return formatLine ("%ld Hz", r);
    return formatLine ("%ld,%03ld Hz", r / 1000, r % 1000);
}

std::string TolvenDrasp::rateAdviceText (double asked, double stays)
{
    return "Your interface stays at " + rateText (stays) + ", not " + rateText (asked) + ". Set " + rateText (asked) +
           " in its control panel, or " + rateText (stays) + " in your project.";
}

// Asks the three questions independently: one that fails leaves its fields at DawView's defaults
// and doesn't stop the others. The caller supplies a usable driver, which is why currentDawView
// runs it inside callReal.
tolven_asio::DawView TolvenDrasp::readDawView (IASIO& realDriver, int32_t n, int32_t dawBuffer, bool threaded)
{
    tolven_asio::DawView view;
    int32_t inputs = 0;
    int32_t outputs = 0;
    if (realDriver.getChannels (&inputs, &outputs) == ASE_OK)
    {
        view.inputs = inputs;
        view.outputs = outputs;
    }
    int32_t realIn = 0;
    int32_t realOut = 0;
    if (realDriver.getLatencies (&realIn, &realOut) == ASE_OK)
    {
        // Input waits until the whole DAW buffer is full; output leaves one block after the
        // switch, and a full DAW buffer later when threaded. With n 64, dawBuffer 256, realIn 100
        // and realOut 120, the DAW sees 292 in, and 184 out or 440 when threaded.
        view.inputLatency = realIn + dawBuffer - n;
        view.outputLatency = realOut + n + (threaded ? dawBuffer : 0);
    }
    ASIOSampleRate rate = 0.0;
    if (realDriver.getSampleRate (&rate) == ASE_OK)
        view.sampleRate = rate;
    return view;
}

tolven_asio::DawView TolvenDrasp::currentDawView()
{
    tolven_asio::DawView view;
    callReal (
        [&] (IASIO& driver)
        {
            // The lambda returns ASE_OK whatever the single questions gave, since failures show as
            // defaults in the view. If callReal doesn't run it, the whole view stays at its
            // defaults.
            view = readDawView (driver, settings.monitorBlock, settings.dawBuffer, settings.threaded);
            return ASE_OK;
        });
    return view;
}

void TolvenDrasp::setErrorText (const std::string& text)
{
    // Text longer than errorText is cut and still terminated. The log line prints the stored copy,
    // so it shows the same cut text.
    std::snprintf (errorText, sizeof (errorText), "%s", text.c_str());
    driverLog ("error: %s", errorText);
}

// Returns true only when the rate differs from the last stored one. Several places may report the
// same change, and the first of them raises the generation; the others return false.
bool TolvenDrasp::publishRate (double rate, const char* reason, bool readLatencies,
                               std::optional<std::pair<int32_t, int32_t>> latencies)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0))
        return false;
    // Held from the comparison to the generation step, so two callers with the same new rate can't
    // both see the old one and publish twice.
    const std::lock_guard<std::mutex> guard (rateLock);
    const double old = sampleRate.load (std::memory_order_relaxed);
    if (rate == old)
        return false;
    sampleRate.store (rate, std::memory_order_relaxed);

    if (appLinkAttached && link->block() != nullptr)
    {
        auto& header = link->block()->header;
        // -1 stands for "latencies not read": the header then keeps the ones it has. A pair given
        // by the caller wins and saves the call into the real driver.
        std::pair<int32_t, int32_t> pair{-1, -1};
        if (latencies)
            pair = *latencies;
        else if (readLatencies)
            callReal ([&] (IASIO& driver) { return driver.getLatencies (&pair.first, &pair.second); });
        if (pair.first >= 0)
        {
            appLink::store (header.inputLatency, pair.first, std::memory_order_relaxed);
            appLink::store (header.outputLatency, pair.second, std::memory_order_relaxed);
        }
        // The values go in before the generation steps up, with the fence between them, so a
        // reader that sees the new generation also finds the rate and latencies that belong to it.
        appLink::store (header.sampleRate, rate, std::memory_order_relaxed);
        appLink::fullFence();
        // fetch_add gives the value before the step; with 4 in the header it becomes 5, and the
        // added 1 makes the log say 5 too.
        const int32_t generation = appLink::field (header.generation).fetch_add (1, std::memory_order_acq_rel) + 1;
        driverLog ("app link: format generation %ld: %.0f Hz (%s; was %.0f Hz), latency in %ld out %ld",
                   static_cast<long> (generation), rate, reason, old, static_cast<long> (pair.first),
                   static_cast<long> (pair.second));
    }
    else
    {
        driverLog ("sample rate %.0f Hz (%s; was %.0f Hz), no app link yet", rate, reason, old);
    }
    return true;
}

// The DAW's rate calls -------------------------------------------------------------------------

ASIOError TolvenDrasp::canSampleRate (ASIOSampleRate rate)
{
    {
        // While the interface is gone, the one rate on offer is the kept one: with 48000 kept,
        // 48000 is accepted and 44100 gets ASE_NoClock. The block ends before callReal, so the
        // state lock isn't held across the real driver's call.
        const std::lock_guard<std::mutex> state (watch.stateLock);
        if (watch.gone)
            return rate == watch.keptView.sampleRate ? ASE_OK : ASE_NoClock;
    }
    return callReal ([&] (IASIO& driver) { return driver.canSampleRate (rate); }).value_or (ASE_NotPresent);
}

ASIOError TolvenDrasp::getSampleRate (ASIOSampleRate* rate)
{
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        if (watch.gone)
        {
            // The DAW keeps seeing the rate it ran at before the loss. A null pointer is accepted
            // here and simply gets nothing.
            if (rate != nullptr)
                *rate = watch.keptView.sampleRate;
            return ASE_OK;
        }
    }
    return callReal ([&] (IASIO& driver) { return driver.getSampleRate (rate); }).value_or (ASE_NotPresent);
}

ASIOError TolvenDrasp::setSampleRate (ASIOSampleRate rate)
{
    std::string text;
    // With the interface gone no hardware rate can change, so the check for another DAW and the
    // publishing below are skipped. rateRequest decides from the kept rate alone.
    if (watch.isGone())
    {
        const auto result = rateRequest (rate, text);
        if (result != ASE_OK && !text.empty())
            setErrorText (text);
        return result;
    }
    if (realDriver == nullptr)
        return ASE_NotPresent;

    std::string holder;
    // Checked before anything reaches the interface: a new rate here would also change it under
    // the DAW that holds HALVERIN.
    if (heldByAnotherDaw (holder))
    {
        driverLog ("rate: the DAW asks for %.0f Hz while %s holds HALVERIN: the interface's rate is left as it is", rate,
                   holder.c_str());
        setErrorText (inUseText (holder));
        return ASE_NotPresent;
    }

    const auto result = rateRequest (rate, text);
    if (result != ASE_OK)
    {
        // An empty text leaves the earlier error message standing instead of wiping it.
        if (!text.empty())
            setErrorText (text);
        return result;
    }

    // rateRequest has released the call lock by now, so the interface may have gone in between,
    // hence the second isGone check. Reading, publishing and keeping the view then happen as one
    // step for other holders of this lock.
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    if (!watch.isGone())
    {
        ASIOSampleRate now = 0.0;
        const auto read = callReal ([&] (IASIO& driver) { return driver.getSampleRate (&now); });
        // The DAW's rate was accepted, so it stands in when the interface can't be read or answers
        // with zero or less.
        if (!read || *read != ASE_OK || now <= 0.0)
            now = rate;
        publishRate (now, "set by the DAW", true);
        // The view is read before the state lock is taken because reading calls the real driver.
        // The kept view is what the rate calls answer from once the interface is gone, so it has
        // to follow each rate change.
        const auto view = currentDawView();
        const std::lock_guard<std::mutex> state (watch.stateLock);
        watch.keepDawView (view);
    }
    return result;
}

ASIOError TolvenDrasp::rateRequest (double rate, std::string& text)
{
    // The call lock keeps the DAW's other calls out of a rate change; `stateLock` is taken
    // only to read the watch, never across a call into the real driver, which may report the
    // change through sampleRateDidChange from inside its setSampleRate.
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    // Copies taken under the lock, so the decisions below use one consistent pair without holding
    // it.
    bool gone = false;
    double kept = 0.0;
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        gone = watch.gone;
        kept = watch.keptView.sampleRate;
    }
    if (gone || watch.realDriverForCalls.load() == nullptr)
    {
        // The test for a positive kept rate stops a request for 0 from matching a rate that was
        // never known and being reported as success.
        if (rate == kept && kept > 0.0)
        {
            driverLog ("rate: the DAW asks for %.0f Hz while the interface is gone: as before", rate);
            return ASE_OK;
        }
        text = "Your interface isn't connected, so HALVERIN can't set it to " + rateText (rate) + " now.";
        driverLog ("rate: the DAW asks for %.0f Hz while the interface is gone (it ran at %.0f Hz): refused", rate, kept);
        return ASE_NoClock;
    }

    ASIOSampleRate current = 0.0;
    const auto read = callReal ([&] (IASIO& driver) { return driver.getSampleRate (&current); });
    // A rate that can't be read counts as different, so it is set anyway, with 0.0 passed on to
    // mean "current rate unknown".
    if (!read || *read != ASE_OK || current != rate)
        return setInterfaceRate (rate, read && *read == ASE_OK ? current : 0.0, text, "the DAW asked", true);
    driverLog ("rate: the DAW asks for %.0f Hz; the interface runs at it already, nothing set", rate);
    return ASE_OK;
}

// Sets the rate, then waits until the interface shows it, by callback or by reading it back.
// Returns the driver's own error on refusal, ASE_NoClock when the wait runs out, ASE_OK once
// confirmed. `dawIsTold` changes only the log wording.
ASIOError TolvenDrasp::setInterfaceRate (double asked, double current, std::string& text, const char* reason,
                                         bool dawIsTold)
{
    if (current > 0.0)
        driverLog ("rate: setting the interface from %.0f to %.0f Hz (%s)", current, asked, reason);
    else
        driverLog ("rate: setting the interface to %.0f Hz; it doesn't tell its rate now (%s)", asked, reason);
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        // Cleared before the set, because the driver may report from inside it. Left standing, a
        // report from an earlier change to the same rate would confirm this one at once.
        watch.rateFromCallback = 0.0;
        watch.quietUntil = watch.now() + watch.openingQuietMs;
    }

    const ASIOError set = callReal ([&] (IASIO& driver) { return driver.setSampleRate (asked); }).value_or (ASE_NotPresent);
    if (set != ASE_OK)
    {
        driverLog ("rate: the interface refused %.0f Hz (error %ld); it stays at %.0f Hz", asked, static_cast<long> (set),
                   current);
        text = rateAdviceText (asked, current);
        return set;
    }

    // Taken after the set returned, so a driver that is slow inside its own setSampleRate doesn't
    // use up the confirmation time.
    const double t0 = steadyMs();
    const char* how = nullptr;
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> state (watch.stateLock);
            if (watch.rateFromCallback == asked)
            {
                how = "its callback said so";
                break;
            }
        }
        // Asked outside the state lock, for drivers that change the rate without calling back. It
        // comes before the time check, so the interface is read at least once unless its callback
        // has confirmed already.
        ASIOSampleRate now = 0.0;
        const auto read = callReal ([&] (IASIO& driver) { return driver.getSampleRate (&now); });
        const bool answered = read && *read == ASE_OK;
        if (answered && now == asked)
        {
            how = "read back";
            break;
        }
        const double elapsed = steadyMs() - t0;
        if (elapsed >= watch.rateConfirmMs)
        {
            // The advice names the rate read last, or the one from before the change when this
            // read failed.
            const double stays = answered ? now : current;
            driverLog ("rate: the interface still runs at %.0f Hz %.0f ms after it was set to %.0f Hz; its control "
                       "panel may hold it.%s",
                       stays, elapsed, asked,
                       dawIsTold ? " The DAW is told the rate isn't available"
                                 : " Nothing is told to the DAW: its own rate call decides");
            text = rateAdviceText (asked, stays);
            return ASE_NoClock;
        }
        // Sleeps up to 20 ms, but a report of the asked rate ends the wait early. Without one the
        // loop goes round and reads the interface again, so the read-back works as a poll at about
        // that spacing.
        std::unique_lock<std::mutex> state (watch.stateLock);
        watch.rateChanged.wait_for (state, std::chrono::milliseconds (20),
                                    [&] { return watch.rateFromCallback == asked; });
    }

    driverLog ("rate: the interface runs at %.0f Hz (%s, after %.0f ms)", asked, how, steadyMs() - t0);
    const std::lock_guard<std::mutex> state (watch.stateLock);
    // The quiet time starts anew from the confirmation, since part of the first one went by while
    // waiting.
    watch.quietUntil = watch.now() + watch.openingQuietMs;
    return ASE_OK;
}

// Puts back the rate the DAW used before the interface was lost. True means it was set here and
// confirmed; false covers everything else, including an interface that already runs at the right
// rate.
bool TolvenDrasp::rateAfterReturn (bool sameInterface, bool heldByOther)
{
    const std::lock_guard<std::recursive_mutex> calls (watch.callLock);
    auto& shared = *watch.shared;
    if (!shared.interfaceGone.load() || !sameInterface)
        return false;
    const double r = shared.lastRate.load();
    if (r <= 0.0 || watch.realDriverForCalls.load() == nullptr)
        return false;
    if (heldByOther)
    {
        driverLog ("rate: another DAW holds HALVERIN: the rate from before the interface went (%.0f Hz) isn't set", r);
        return false;
    }
    // Only an open soon enough after the last restart request counts as its answer. For a later
    // one the DAW's own rate call decides, so nothing is set on its behalf.
    if (watch.now() - shared.lastAskAt.load() > watch.askAnswerMs)
    {
        driverLog ("rate: this open doesn't answer HALVERIN's restart request: the rate from before the interface went "
                   "(%.0f Hz) isn't set; the DAW's own rate call decides",
                   r);
        return false;
    }

    ASIOSampleRate h = 0.0;
    const auto read = callReal ([&] (IASIO& driver) { return driver.getSampleRate (&h); });
    const bool answered = read && *read == ASE_OK;
    if (answered && h == r)
        return false;
    // Asked first so that a rate the interface says it can't run isn't tried; it stays at the rate
    // it came back with.
    if (callReal ([&] (IASIO& driver) { return driver.canSampleRate (r); }).value_or (ASE_NotPresent) != ASE_OK)
    {
        if (!answered)
            driverLog ("rate: the interface came back at a rate it doesn't tell and can't run %.0f Hz, the DAW's rate "
                       "before it went: left as it is",
                       r);
        else
            driverLog ("rate: the interface came back at %.0f Hz and can't run %.0f Hz, the DAW's rate before it went: "
                       "left as it is",
                       h, r);
        return false;
    }
    // Receives the advice text and is dropped: no rate call of the DAW is waiting here, so a
    // failure shows in the log and the return value.
    std::string text;
    return setInterfaceRate (r, answered ? h : 0.0, text, "the DAW's rate before the interface went", false) ==
           ASE_OK;
}

// Statistics -------------------------------------------------------------------------------------

void TolvenDrasp::logStats (const char* name)
{
    const int64_t calls = hostCalls.load (std::memory_order_relaxed);
    // The fallback keeps the period below from dividing by zero when no rate is known yet. At
    // 48000 Hz a 64-sample block gives a period of 1333 us.
    const double rate =
        sampleRate.load (std::memory_order_relaxed) > 0.0 ? sampleRate.load (std::memory_order_relaxed) : 48000.0;
    driverLog ("%s stats: smallCallbacks=%lld lateSmall=%lld maxSmallGapUs=%.0f (period %.0f) hostCalls=%lld "
               "hostLate=%lld hostSkipped=%lld maxHostUs=%.0f avgHostUs=%.0f msgs reset=%lld overload=%lld "
               "latency=%lld resync=%lld",
               name, static_cast<long long> (smallCallbacks.load()), static_cast<long long> (lateSmall.load()),
               maxSmallGapUs, settings.monitorBlock * 1.0e6 / rate, static_cast<long long> (calls),
               static_cast<long long> (hostLate.load()), static_cast<long long> (hostSkipped.load()), maxHostUs,
               calls > 0 ? hostUsSum / static_cast<double> (calls) : 0.0,
               static_cast<long long> (resetMessages.load()), static_cast<long long> (overloadMessages.load()),
               static_cast<long long> (latencyMessages.load()), static_cast<long long> (resyncMessages.load()));

    // Copied under the lock and logged after it is released, so writing the log doesn't hold up
    // other users of the watch.
    int32_t requests = 0;
    int32_t absorbed = 0;
    int32_t handled = 0;
    int32_t passed = 0;
    {
        const std::lock_guard<std::mutex> state (watch.stateLock);
        requests = watch.resetRequests;
        absorbed = watch.resetsAbsorbed;
        handled = watch.resetsHandled;
        passed = watch.resetsPassed;
    }
    if (requests > 0)
        driverLog ("%s reset requests from the interface: %ld, absorbed %ld, handled inside %ld, passed to the DAW %ld",
                   name, static_cast<long> (requests), static_cast<long> (absorbed), static_cast<long> (handled),
                   static_cast<long> (passed));

    auto listText = [] (const std::vector<int32_t>& list)
    {
        std::string text;
        for (const auto value : list)
            text += std::to_string (value) + " ";
        return text;
    };
    if (!selfTestRoundTrips.empty())
        driverLog ("selftest small-path round trip samples (%zu): %s", selfTestRoundTrips.size(),
                   listText (selfTestRoundTrips).c_str());
    if (!selfTestEchoes.empty())
        driverLog ("selftest echo through the app (second arrival - first arrival, samples) (%zu): %s",
                   selfTestEchoes.size(), listText (selfTestEchoes).c_str());

    if (appLinkAttached && link->block() != nullptr)
    {
        auto& header = link->block()->header;
        // One byte longer than the shared field and zeroed, which leaves room for the terminator
        // when the field is full.
        char version[sizeof (header.appVersion) + 1] = {};
        appLink::copyText (header.appVersion, sizeof (header.appVersion), version, sizeof (version));
        driverLog ("%s app link: answers played=%lld, missed (dry)=%lld, queue=%d, app attached=%d, app version=%.*s",
                   name, static_cast<long long> (answersPlayed.load()), static_cast<long long> (answersMissed.load()),
                   static_cast<int> (appLink::load (header.answerDelay)),
                   static_cast<int> (appLink::load (header.appAttached)), 24, version);
    }
}

} // namespace quorlin::tolven

/*
 * Decides what happens when the real interface asks for a reset, stops calling back, disappears or
 * returns, so that the DAW restarts its audio only when HALVERIN can't settle it alone. A request
 * or stall is absorbed, answered by prepareAgain through runLater, passed on with askDaw, or
 * starts the gone state, in which onInterfaceBack judges each look for the interface. callLock
 * spans whole sequences of driver calls and is taken before stateLock. stateLock guards the flags
 * and is let go before logs, hooks and driver calls. Times are in milliseconds.
 */
#include "driver/InterfaceWatch.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace quorlin::tolven
{

using namespace asio;

// Text beyond 1023 bytes is cut, as vsnprintf keeps the last byte for the zero. The arguments
// aren't converted, so each must have the type its format names; hence the casts to long and int
// at the callers.
std::string formatLine (const char* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);
    return text;
}

// The runner -----------------------------------------------------------------------------------

SingleFlightRunner::~SingleFlightRunner()
{
    // The owner closes it first; a thread left here would end the process.
    if (thread.joinable())
        thread.detach();
}

// Ends the thread kept from the last job. A thread can't join itself, so on the runner's own
// thread onOwnThread runs first and the thread is then let go; from any other thread the call
// waits. Callers hold the runner's lock.
void SingleFlightRunner::endThread (const std::function<void()>& onOwnThread)
{
    if (!thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
    {
        if (onOwnThread)
            onOwnThread();
        thread.detach();
    }
    else
    {
        thread.join();
    }
}

bool SingleFlightRunner::run (std::function<void()> job, const std::function<void()>& onOwnThread)
{
    const std::lock_guard<std::mutex> guard (lock);
    // A job offered while another runs is refused, not queued, and the caller learns it from
    // false.
    if (closing || busy->load (std::memory_order_acquire))
        return false;
    // busy is false here, so the earlier job has finished and a join is short.
    endThread (onOwnThread);
    busy->store (true, std::memory_order_release);
    // The thread holds busy itself instead of reaching it through the runner: after a close from
    // within the job it runs on detached, and its last step must still clear the flag.
    thread = std::thread (
        [job = std::move (job), flag = busy]
        {
            markDriversOwnThread (true);
            job();
            flag->store (false, std::memory_order_release);
        });
    return true;
}

// After it returns no job runs any more, except when the job itself made the call: then that job
// goes on, detached, to its end.
void SingleFlightRunner::close (const std::function<void()>& onOwnThread)
{
    std::thread ending;
    {
        const std::lock_guard<std::mutex> guard (lock);
        closing = true;
        if (thread.joinable() && thread.get_id() == std::this_thread::get_id())
        {
            endThread (onOwnThread);
            return;
        }
        ending = std::move (thread);
    }
    // Joined outside the mutex: the job may offer a job of its own meanwhile, which is dropped.
    if (ending.joinable())
        ending.join();
}

// Texts --------------------------------------------------------------------------------------

std::string InterfaceWatch::viewText (const tolven_asio::DawView& view)
{
    return formatLine ("%.0f Hz, %ld in %ld out, latency in %ld out %ld", view.sampleRate,
                       static_cast<long> (view.inputs), static_cast<long> (view.outputs),
                       static_cast<long> (view.inputLatency), static_cast<long> (view.outputLatency));
}

// FNV-1a over the bytes. The lowest bit is forced on, so no hash is 0 and askedViewHash can use 0
// for no view at all.
uint64_t InterfaceWatch::nameHash (const std::string& text)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : text)
    {
        hash ^= static_cast<unsigned char> (c);
        hash *= 0x100000001b3ull;
    }
    return hash | 1u;
}

// Hashes the printed view, so views that print alike count as one: 44100.2 Hz and 44100 Hz give
// the same hash.
uint64_t InterfaceWatch::viewHash (const tolven_asio::DawView& view)
{
    return nameHash (viewText (view));
}

// Queries ------------------------------------------------------------------------------------

bool InterfaceWatch::isGone()
{
    const std::lock_guard<std::mutex> state (stateLock);
    return gone;
}

bool InterfaceWatch::gaveUp()
{
    const std::lock_guard<std::mutex> state (stateLock);
    return gone && stoppedLooking;
}

// True when finding the interface again wouldn't bring the sound back: the search has ended, or
// the DAW takes no restart request.
bool InterfaceWatch::isGoneUnrecoverable()
{
    const std::lock_guard<std::mutex> state (stateLock);
    return gone && (stoppedLooking || !dawTakesReset);
}

// Called with stateLock held. A kept reset waits until no driver call is under way, the DAW isn't
// opening, the quiet times are over and the last request is at least askGapMs old: with a gap of 5
// s, a request made 3 s ago holds it back for 2 s more.
bool InterfaceWatch::keptResetDue (double t) const
{
    return (askPending || changeKept) && !inCall && !dawOpening && t >= quietUntil && t >= absorbUntil &&
           t - shared->lastOpenAt.load() >= openingQuietMs && t - shared->lastAskAt.load() >= askGapMs;
}

// The DAW's side -------------------------------------------------------------------------------

void InterfaceWatch::markDawOpening()
{
    const std::lock_guard<std::mutex> state (stateLock);
    dawOpening = true;
    shared->lastOpenAt.store (now());
}

ASIOError InterfaceWatch::realCreateBuffers (ASIOBufferInfo* infos, int32_t count, int32_t blockSize,
                                             ASIOCallbacks* callbacks)
{
    // callLock is held to the end, so prepareAgain can't dispose or make buffers in between.
    // stateLock is let go for the driver's call, as a driver may send a reset request from inside
    // createBuffers and onRealDriverMessage takes that lock.
    const std::lock_guard<std::recursive_mutex> calls (callLock);
    IASIO* driver = nullptr;
    {
        const std::lock_guard<std::mutex> state (stateLock);
        // Until this is cleared, reset requests are absorbed; the return for a missing driver must
        // clear it too.
        inCall = true;
        dawOpening = true;
        shared->lastOpenAt.store (now());
        driver = realDriverForCalls.load();
        if (driver == nullptr)
        {
            inCall = false;
            return ASE_NotPresent;
        }
    }

    const ASIOError result = driver->createBuffers (infos, count, blockSize, callbacks);
    const auto view = hooks.dawView ? hooks.dawView() : tolven_asio::DawView{};

    const std::lock_guard<std::mutex> state (stateLock);
    inCall = false;
    buffersOk = result == ASE_OK;
    if (result == ASE_OK)
    {
        // Kept on success only: prepareAgain repeats createBuffers with these, and buffersOk keeps
        // it out after a failure.
        preparedArgs = PreparedArgs{infos, count, blockSize, callbacks};
        lastView = view;
        if (!gone)
        {
            dawSawView = view;
            viewKept = true;
        }
    }
    askPending = changeKept = false;
    return result;
}

void InterfaceWatch::keepDawView (const tolven_asio::DawView& view)
{
    // While the interface is gone, the view from before it went stays the one to compare with.
    if (gone)
        return;
    dawSawView = view;
    viewKept = true;
}

ASIOError InterfaceWatch::disposeReal()
{
    const std::lock_guard<std::recursive_mutex> calls (callLock);
    {
        const std::lock_guard<std::mutex> state (stateLock);
        // Cleared before the driver's call: a reset request or stall report that comes in during
        // the disposal then finds no buffers and starts no new preparation.
        buffersOk = realRunning = askPending = changeKept = false;
    }
    auto* driver = realDriverForCalls.load();
    return driver != nullptr ? driver->disposeBuffers() : ASE_OK;
}

// Reset requests and stalls ----------------------------------------------------------------------

void InterfaceWatch::onRealDriverMessage (int32_t)
{
    // Each request is counted once more by its outcome: absorbed, passed to the DAW, or handled by
    // preparing the interface again. One that shows the interface gone counts as absorbed.
    const double t = now();
    int32_t r = 0;
    {
        std::unique_lock<std::mutex> state (stateLock);
        r = ++resetRequests;
        if (gone)
        {
            ++resetsAbsorbed;
            state.unlock();
            log (formatLine ("real driver: reset request %ld: absorbed, the interface is gone", static_cast<long> (r)));
            return;
        }
        // Preparing again means repeating a finished createBuffers, and here none stands.
        if (inCall || !buffersOk)
        {
            ++resetsAbsorbed;
            const bool making = inCall;
            state.unlock();
            log (formatLine ("real driver: reset request %ld: absorbed, the DAW is opening HALVERIN (%s); nothing to "
                             "prepare again",
                             static_cast<long> (r),
                             making ? "while the interface's buffers are made" : "before its buffers are made"));
            return;
        }
    }

    const auto v = hooks.dawView ? hooks.dawView() : tolven_asio::DawView{};

    std::unique_lock<std::mutex> state (stateLock);
    // Opening lasts longer than the DAW's call: the mark, a quiet time still running or an open
    // less than openingQuietMs ago is enough.
    const bool opening = dawOpening || t < quietUntil || t - shared->lastOpenAt.load() < openingQuietMs;
    // Gone is a step from shown to not shown, so an interface that wasn't known before isn't
    // declared gone. Without the onGone hook the case goes on to the rules below.
    if (hooks.onGone && !opening && !showsInterface (v) && showsInterface (lastKnownView()))
    {
        ++resetsAbsorbed;
        enterGone (t);
        state.unlock();
        log (formatLine ("real driver: reset request %ld: the interface is gone (%s): the DAW isn't told; it plays "
                         "silence until the interface is back",
                         static_cast<long> (r), viewText (v).c_str()));
        reportGone();
        return;
    }

    // seenChanged compares with what the DAW last saw, changed with how the interface last ran.
    // Once HALVERIN has prepared a changed interface itself, the first stays true while the second
    // turns false.
    const bool seenChanged = viewKept && !(v == dawSawView);
    const bool changed = !(v == lastView);
    if (seenChanged && !opening && t - shared->lastAskAt.load() >= askGapMs)
    {
        shared->lastAskAt.store (t);
        ++resetsPassed;
        askPending = changeKept = false;
        // 0 is no view's hash, so the next kept change counts as new whatever was passed on
        // before.
        shared->askedViewHash.store (0);
        const auto was = dawSawView;
        state.unlock();
        log (formatLine ("real driver: reset request %ld: passed to the DAW, what it sees changed (%s, was %s)",
                         static_cast<long> (r), viewText (v).c_str(), viewText (was).c_str()));
        askDaw();
        return;
    }

    std::string note;
    if (seenChanged)
    {
        note = opening ? "what the DAW sees changed, but the DAW is opening HALVERIN or the rate was just set"
                       : "what the DAW sees changed, but the DAW was asked to restart less than 5 s ago";
        note += "; kept for the DAW until then";
        // passKeptReset takes this up later; the request itself is still absorbed or handled
        // below.
        changeKept = true;
    }

    const bool absorbing = t < absorbUntil;
    // While the DAW opens, an interface that runs differently is still prepared again, as its
    // buffers were made for the earlier view; an unchanged one is left alone.
    if (absorbing || (opening && !changed))
    {
        ++resetsAbsorbed;
        state.unlock();
        const char* why = !note.empty() ? note.c_str()
                          : absorbing   ? "HALVERIN prepared the interface again just now"
                                        : "the DAW is opening HALVERIN";
        log (formatLine ("real driver: reset request %ld: absorbed (%s; the interface runs as prepared, %s)",
                         static_cast<long> (r), why, viewText (v).c_str()));
        return;
    }

    ++resetsHandled;
    // Set before the job starts, so the requests that a new preparation may bring don't start
    // another one.
    absorbUntil = t + openingQuietMs;
    state.unlock();
    log (formatLine ("real driver: reset request %ld: HALVERIN prepares the interface again itself, the DAW isn't "
                     "told (%s%s%s)",
                     static_cast<long> (r), changed ? "it runs differently now: " : "nothing the DAW sees changed: ",
                     viewText (v).c_str(), note.empty() ? "" : ("; " + note).c_str()));
    // Left to runLater, as prepareAgain stops and disposes the very driver whose message is being
    // answered.
    runLater ([this] { prepareAgain ("the interface asked"); });
}

void InterfaceWatch::onCallbacksStopped (const tolven_asio::DawView& view)
{
    const double t = now();
    std::unique_lock<std::mutex> state (stateLock);
    // Silence is expected while the interface is gone, stopped, without buffers or only just
    // prepared again.
    if (gone || !realRunning || !buffersOk || t < absorbUntil)
        return;

    if (hooks.onGone && !showsInterface (view) && showsInterface (lastKnownView()))
    {
        enterGone (t);
        state.unlock();
        log (formatLine ("the interface stopped calling back and is gone (%s): the DAW isn't told; it plays silence "
                         "until the interface is back",
                         viewText (view).c_str()));
        reportGone();
        return;
    }

    // If the limit were 3, counts 0, 1 and 2 would prepare again, 3 would log the end, and from 4
    // on nothing would happen. A preparation that worked doesn't clear the count.
    const int32_t tries = stallTries++;
    if (tries < maxPrepareTries)
    {
        absorbUntil = t + openingQuietMs;
        state.unlock();
        log (formatLine ("the interface stopped calling back while running: HALVERIN prepares it again (try %d of %d)",
                         static_cast<int> (tries + 1), static_cast<int> (maxPrepareTries)));
        runLater ([this] { prepareAgain ("it stopped calling back"); });
    }
    else if (tries == maxPrepareTries)
    {
        state.unlock();
        log (formatLine ("the interface still doesn't call back after %d tries; HALVERIN stops trying until the DAW "
                         "starts it again",
                         static_cast<int> (maxPrepareTries)));
    }
}

void InterfaceWatch::prepareAgain (const std::string& reason)
{
    // Repeats the DAW's open on the real driver: stop if it ran, dispose, make the buffers with
    // the kept arguments, start if it ran. callLock keeps realCreateBuffers and disposeReal out
    // for the whole sequence.
    const std::lock_guard<std::recursive_mutex> calls (callLock);
    IASIO* driver = nullptr;
    bool wasRunning = false;
    PreparedArgs args;
    {
        const std::lock_guard<std::mutex> state (stateLock);
        driver = realDriverForCalls.load();
        // Checked anew, as the job runs later than the decision for it: the DAW may have disposed
        // the buffers or the interface may have gone in between.
        if (!buffersOk || gone || driver == nullptr)
            return;
        wasRunning = realRunning;
        args = preparedArgs;
        inCall = true;
    }

    const double t0 = now();
    ASIOError e = ASE_OK;
    if (wasRunning)
        driver->stop();
    driver->disposeBuffers();
    const ASIOError made = driver->createBuffers (args.infos, args.count, args.blockSize, args.callbacks);
    // e holds the first failure of making or starting. An interface that was stopped is prepared
    // but left stopped.
    if (made != ASE_OK)
        e = made;
    else if (wasRunning)
        e = driver->start();

    const auto v = hooks.dawView ? hooks.dawView() : tolven_asio::DawView{};
    const double t = now();
    bool goneNow = false;
    bool askNow = false;
    {
        const std::lock_guard<std::mutex> state (stateLock);
        inCall = false;
        // Making and starting are kept apart: when only the start failed, the buffers stand but
        // nothing runs.
        buffersOk = made == ASE_OK;
        realRunning = e == ASE_OK && wasRunning;
        lastView = v;
        // Counted again from the end, as the driver's calls may have used up the time set when the
        // job was given out.
        absorbUntil = t + openingQuietMs;
        askPending = false;
        if (e != ASE_OK)
        {
            // With an onGone hook a failure counts as the interface being gone, and its return is
            // awaited. Without one only a restart by the DAW helps: it is asked at once, or
            // through askPending when the last request is less than askGapMs old.
            if (hooks.onGone)
            {
                enterGone (t);
                goneNow = true;
            }
            else if (t - shared->lastAskAt.load() >= askGapMs)
            {
                shared->lastAskAt.store (t);
                shared->askedViewHash.store (0);
                ++resetsPassed;
                changeKept = false;
                askNow = true;
            }
            else
            {
                askPending = true;
            }
        }
    }

    if (e == ASE_OK)
    {
        log (formatLine ("prepared the interface again (%s): %ld buffers of %ld, %s, in %.0f ms", reason.c_str(),
                         static_cast<long> (args.count), static_cast<long> (args.blockSize), viewText (v).c_str(),
                         t - t0));
        if (hooks.realOutputReady)
            hooks.realOutputReady();
    }
    else if (goneNow)
    {
        log (formatLine ("preparing the interface again failed (error %ld, %s): the interface is gone; the DAW plays "
                         "silence until it is back",
                         static_cast<long> (e), viewText (v).c_str()));
        // Called directly and not through reportGone, as this code already runs as a job given to
        // runLater.
        hooks.onGone();
    }
    else
    {
        log (formatLine ("preparing the interface again failed (error %ld)%s", static_cast<long> (e),
                         askNow ? ": the DAW is asked to restart its audio"
                                : ": the DAW is asked to restart its audio once 5 s passed since it was last"));
        if (askNow)
            askDaw();
    }
}

// Gone and back --------------------------------------------------------------------------------

void InterfaceWatch::enterGone (double t)
{
    // Callers hold stateLock and report only after letting it go. The counts of looks and requests
    // start afresh, so each disappearance gets its own three requests.
    shared->interfaceGone.store (true);
    gone = true;
    keptView = lastKnownView();
    shared->lastRate.store (keptView.sampleRate);
    ++goneCount;
    wentAt = t;
    probeTries = 0;
    askedAt = 0.0;
    askCount = 0;
    stoppedLooking = false;
    // The first look for its return comes a second later: a replug takes at least that.
    nextProbeAt = t + probeBaseMs;
    buffersOk = realRunning = false;
    askPending = changeKept = false;
}

void InterfaceWatch::reportGone()
{
    if (hooks.onGone)
        runLater (hooks.onGone);
}

bool InterfaceWatch::onInterfaceBack (bool probeOk, const tolven_asio::DawView& view,
                                      const std::function<bool()>& ask)
{
    // Judges one look for the lost interface. True means only that the request reached the DAW;
    // gone stays set. A look that asks nothing either plans the next one in nextProbeAt or ends
    // the search with stoppedLooking.
    const double t = now();
    std::unique_lock<std::mutex> state (stateLock);
    if (!gone || stoppedLooking)
        return false;

    // Listed with a rate and channels but fewer than two outputs: 8 in and 0 out at 48000 Hz is
    // held, while 0 in and 0 out isn't.
    const bool held = probeOk && view.sampleRate > 0.0 && (view.inputs > 0 || view.outputs > 0) && view.outputs < 2;
    if (!probeOk || !showsInterface (view) || held)
    {
        const int32_t k = ++probeTries;
        // The wait doubles up to the third failed look and then stays: with a base of 1 s it is 2
        // s, 4 s and then 8 s, but at most probeMaxMs.
        const double wait = std::min (std::ldexp (1.0, std::min (k, 3)) * probeBaseMs, probeMaxMs);
        nextProbeAt = t + wait;
        // A failed look forgets the earlier requests, so an interface that dropped out once more
        // can be asked for three times again.
        askedAt = 0.0;
        askCount = 0;
        state.unlock();
        // Looks 1 to 4 are logged and then each twentieth, so a long absence doesn't fill the log.
        if (k < 5 || k % 20 == 0)
        {
            if (held)
                log (formatLine ("the interface is listed again with %ld free outputs (needs %ld): held by another app "
                                 "(try %d); asked once it's free, the next try in %.0f s",
                                 static_cast<long> (view.outputs), 2L, static_cast<int> (k), wait / 1000.0));
            else
                log (formatLine ("the interface isn't back yet (try %d): the next try in %.0f s", static_cast<int> (k),
                                 wait / 1000.0));
        }
        return false;
    }

    if (!dawTakesReset)
    {
        askedAt = t;
        stoppedLooking = true;
        state.unlock();
        log (formatLine ("the interface is back (%s), but the DAW takes no restart request: nothing is asked; "
                         "HALVERIN's window asks to choose HALVERIN again in the DAW's audio settings",
                         viewText (view).c_str()));
        return false;
    }

    // Three requests have reached the DAW and this object still counts the interface as gone, so a
    // fourth would hardly do more.
    if (askCount >= 3)
    {
        stoppedLooking = true;
        const int32_t count = askCount;
        state.unlock();
        log (formatLine ("the interface is back (%s), but the DAW didn't restart its audio after %d requests: nothing "
                         "is asked any more; HALVERIN's window asks to choose HALVERIN again in the DAW's audio "
                         "settings",
                         viewText (view).c_str(), static_cast<int> (count)));
        return false;
    }

    const double lastAsk = shared->lastAskAt.load();
    if (t - lastAsk < askGapMs)
    {
        // With a gap of 5 s and a request made 2 s ago, the next look comes in 3 s. It doesn't use
        // up one of the three requests.
        nextProbeAt = lastAsk + askGapMs;
        const double seconds = (t - wentAt) / 1000.0;
        state.unlock();
        log (formatLine ("the interface is back after %.1f s (%s): the DAW is asked to restart its audio once 5 s "
                         "passed since it was last",
                         seconds, viewText (view).c_str()));
        return false;
    }

    // The request is booked before ask runs, since the DAW may restart while it does, and
    // restartWhileGone tells an asked restart from the DAW's own by askedAt. The old values are
    // kept to undo the booking.
    const double oldAskedAt = askedAt;
    const uint64_t oldHash = shared->askedViewHash.load();
    shared->lastAskAt.store (t);
    shared->askedViewHash.store (0);
    ++resetsPassed;
    const int32_t count = ++askCount;
    nextProbeAt = t + askAnswerMs;
    askedAt = t;
    const double seconds = (t - wentAt) / 1000.0;
    state.unlock();
    log (formatLine ("the interface is back after %.1f s (%s): the DAW is asked to restart its audio, and opens it "
                     "again (request %d of %d)",
                     seconds, viewText (view).c_str(), static_cast<int> (count), 3));

    if (ask && ask())
        return true;

    state.lock();
    askedAt = oldAskedAt;
    --askCount;
    --resetsPassed;
    double ours = t;
    // Put back only where the value is still the one written above, so a request or hash stored by
    // another thread meanwhile isn't lost.
    shared->lastAskAt.compare_exchange_strong (ours, lastAsk);
    uint64_t zero = 0;
    shared->askedViewHash.compare_exchange_strong (zero, oldHash);
    nextProbeAt = t + probeMaxMs;
    state.unlock();
    log (formatLine ("nothing reached the DAW (its audio is stopped, or it let go of HALVERIN): the request doesn't "
                     "count; the next try in %.0f s",
                     probeMaxMs / 1000.0));
    return false;
}

void InterfaceWatch::passKeptReset()
{
    // Passes on a reset that had to wait, or leaves it kept while keptResetDue says no. If the DAW
    // saw 48000 Hz and the interface now runs at 44100 Hz, the DAW is asked; if the rate went back
    // to 48000 Hz in the meantime, the request is dropped.
    bool pending = false;
    {
        const std::lock_guard<std::mutex> state (stateLock);
        pending = askPending;
    }
    const auto v = hooks.dawView ? hooks.dawView() : tolven_asio::DawView{};
    const double t = now();

    std::unique_lock<std::mutex> state (stateLock);
    if (!keptResetDue (t))
        return;
    const bool seenChanged = viewKept && !(v == dawSawView);
    const uint64_t hash = viewHash (v);
    // A change is passed on once per view: the stored hash stops a loop in which the DAW reopens
    // and the interface then changes to the same view again. A failed preparation counts as new
    // whatever the view is.
    const bool fresh = pending || shared->askedViewHash.load() != hash;
    // Both marks go whatever the outcome, so a kept reset is judged once.
    askPending = changeKept = false;
    const bool pass = fresh && (pending || seenChanged);
    const auto was = dawSawView;
    if (pass)
    {
        shared->lastAskAt.store (t);
        // A pending request is about the failure and not about the view, so it leaves the stored
        // hash alone.
        if (!pending)
            shared->askedViewHash.store (hash);
        ++resetsPassed;
    }
    state.unlock();

    if (pass)
    {
        if (pending)
            log ("the reset kept for the DAW is passed on now: preparing the interface again failed, nothing plays");
        else
            log (formatLine ("the reset kept for the DAW is passed on now: what it sees changed (%s, was %s)",
                             viewText (v).c_str(), viewText (was).c_str()));
        askDaw();
    }
    else if (seenChanged)
    {
        log (formatLine ("the change kept for the DAW (%s) came back after the DAW opened HALVERIN with it once: not "
                         "passed on again",
                         viewText (v).c_str()));
    }
    else
    {
        log (formatLine ("the change kept for the DAW is gone (%s, as the DAW saw it): nothing passed on",
                         viewText (v).c_str()));
    }
}

bool InterfaceWatch::restartWhileGone()
{
    // True when the interface won't be opened on this object any more and HALVERIN has to be
    // chosen again; false when it isn't gone or its return is still awaited.
    std::unique_lock<std::mutex> state (stateLock);
    if (!gone)
        return false;
    if (stoppedLooking || !dawTakesReset)
        return true;
    // askedAt is 0 as long as the interface wasn't found and the DAW wasn't asked, so this restart
    // is the DAW's own and the search goes on.
    if (askedAt <= 0.0)
    {
        state.unlock();
        log ("the DAW restarts on this object while the interface is gone, not found back since it went: silence, "
             "as before");
        return false;
    }
    // The DAW answered by restarting this same object instead of opening a new one, and a further
    // request would only lead here again.
    stoppedLooking = true;
    state.unlock();
    log ("the DAW restarted on this object after it was asked: HALVERIN doesn't open the interface on this object; "
         "nothing is asked any more, and HALVERIN's window asks to choose HALVERIN again in the DAW's audio settings");
    return true;
}

bool InterfaceWatch::anotherInterfaceChosen()
{
    // True only for the call that ends the search; a later one finds stoppedLooking set and logs
    // nothing.
    std::unique_lock<std::mutex> state (stateLock);
    if (!gone || stoppedLooking)
        return false;
    stoppedLooking = true;
    state.unlock();
    log ("another interface was chosen in HALVERIN while this one is gone: HALVERIN stops looking for it; its window "
         "asks to choose HALVERIN again in the DAW's audio settings, which opens the new one");
    return true;
}

} // namespace quorlin::tolven

/*
 * Runs the periodic update check and remembers its outcome in a state file across restarts. A
 * timer or checkNow leads to beginCheck, which starts the background thread; run fetches and
 * parses the manifest, leaves the outcome in the result fields and triggers handleAsyncUpdate on
 * the message thread. There the outcome becomes the kept state, a failure sets the next retry, and
 * the callbacks are called. The lock guards just what both threads touch: the result fields and
 * the open stream. Call start first, since it loads the saved state and arms the timer.
 */
#include "updates/UpdateChecker.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"
#include "app/base/Utf8Text.h"
#include "app/base/platform/CrashSignals.h"
#include "updates/ManifestRequest.h"
#include "updates/ThreadEnd.h"
#include "updates/ThreadNaming.h"
#include "updates/UpdateTextRules.h"
#include "updates/WebFetch.h"

#include <cmath>

namespace quorlin::updates
{
namespace
{
    constexpr int connectionTimeoutMs = 8000;
    constexpr int redirectLimit = 3;
    // JUCE's stream on this platform fills the whole request before it returns, so a slow server
    // could hold one large read for long: small pieces keep the time limit checked between them.
    constexpr int readPieceBytes = 64;
    // A pause after an empty read, so that a stream with nothing to give yet doesn't keep a
    // processor core busy.
    constexpr int idleReadPauseMs = 20;
    constexpr int stopWaitMs = 15000;

    juce::String waitText (juce::int64 waitMs)
    {
        return waitMs == 0 ? juce::String ("0") : juce::RelativeTime::milliseconds (waitMs).getDescription();
    }

    // Whole seconds read as such, other limits in full: 20000 gives "20 s" and 1500 gives "1500
    // ms".
    juce::String limitText (int limitMs)
    {
        return limitMs % 1000 == 0 ? juce::String (limitMs / 1000) + " s" : juce::String (limitMs) + " ms";
    }

    juce::int64 timeMember (const juce::var& state, const char* name, juce::int64 fallback, juce::int64 now)
    {
        // A time before 1970, beyond any clock or not a number counts as absent: cast, or added to
        // a day, it would overflow.
        constexpr double latest = 4.0e15; // the year 128700 in ms since 1970
        // Whole numbers are later converted directly; the double only serves the range test. The
        // clamp to `now` covers the fallback as well, so no returned time lies in the future.
        const auto& value = state[name];
        const double number = value.isInt() || value.isInt64() || value.isDouble() ? static_cast<double> (value) : -1.0;
        const auto time =
            std::isfinite (number) && number >= 0.0 && number <= latest
                ? (value.isDouble() ? static_cast<juce::int64> (number) : static_cast<juce::int64> (value))
                : fallback;
        // A time in the future, from a changed clock or an edited file, counts as now.
        return std::min (time, now);
    }
} // namespace

UpdateChecker::UpdateChecker (const juce::File& stateFileToUse, const juce::String& manifestAddressToUse,
                              const juce::String& currentVersionToUse, const UpdateConfig& configToUse)
    : juce::Thread (configToUse.productName + " update check"), stateFile (stateFileToUse),
      address (manifestAddressToUse), currentVersion (currentVersionToUse), config (configToUse)
{
}

UpdateChecker::~UpdateChecker()
{
    // The timer stops first, so that it can't begin another check while this object is being taken
    // apart.
    stopTimer();
    cancelPendingUpdate();
    // Set before the stream is cancelled, so that a thread woken by the cancel already finds the
    // stop flag.
    signalThreadShouldExit();
    {
        // A blocked connect or read returns at once.
        const std::lock_guard<std::mutex> guard (lock);
        if (openStream != nullptr)
            openStream->cancel();
    }
    // The lock must be free by now: the thread takes it to store its result and to drop the
    // stream, and would never end if this wait held it.
    stopAndWaitForThread (*this, stopWaitMs);
}

juce::int64 UpdateChecker::now() const
{
    // A clock set from outside replaces the system's for the scheduling and the saved times, but
    // not for the time limit of a fetch.
    return clock ? clock() : juce::Time::currentTimeMillis();
}

void UpdateChecker::arm (juce::int64 delay)
{
    // The timer takes an int of milliseconds, so a delay has to stay under about 24.8 days.
    armedDelay = delay;
    startTimer (static_cast<int> (delay));
}

void UpdateChecker::start()
{
    loadState();
    const auto time = now();
    const auto longest = std::max (minimumDelay, day);

    // After a failed attempt the next check comes soon after the start, whatever wait was left. If
    // that wait had already run out, firstFailed is cleared, and a new failure begins again with
    // the shortest retry instead of counting the time the program was closed.
    if (lastAttemptFailed)
    {
        if (firstFailed > 0)
        {
            const auto span = lastAttempt - firstFailed;
            const auto wait = span < retryBase ? retryBase : std::min (span, std::max (retryBase, day));
            if (time - lastAttempt >= wait)
                firstFailed = 0;
        }
        arm (minimumDelay);
    }
    else
    {
        // The rest of the day since the last attempt: after 20 hours, 4 remain. With no attempt on
        // record lastAttempt is 0, the result is far below zero, and the minimum applies.
        auto delay = lastAttempt + day - time;
        if (delay < minimumDelay)
            delay = minimumDelay;
        arm (std::min (delay, longest));
    }

    if (onChange)
        onChange();
}

void UpdateChecker::checkNow()
{
    beginCheck();
}

void UpdateChecker::timerCallback()
{
    beginCheck();
}

void UpdateChecker::beginCheck()
{
    // `checking` lasts until handleAsyncUpdate has taken the result; the thread itself may run a
    // moment longer, and must have ended before it can be started again.
    if (checking || isThreadRunning())
        return;

    checking = true;
    lastAttempt = now();
    // Sets the regular daily check in advance. A success leaves it standing; a failure replaces it
    // with the retry wait.
    arm (std::max (minimumDelay, day));
    startThread (juce::Thread::Priority::background);

    if (onChange)
        onChange();
}

void UpdateChecker::handleAsyncUpdate()
{
    bool ok = false;
    juce::String manifest, error, editors;
    {
        // Takes the results and leaves empty ones in a single locked step, so the callbacks below
        // run without the lock.
        const std::lock_guard<std::mutex> guard (lock);
        ok = std::exchange (resultOk, false);
        manifest = std::exchange (resultManifest, {});
        error = std::exchange (resultError, {});
        editors = std::exchange (resultEditors, {});
    }

    const auto time = now();
    // Cleared before status() and onChange are called, so that both already see the check as
    // finished.
    checking = false;
    failureFromFile = false;
    lastAttemptFailed = !ok;

    if (ok)
    {
        keptManifest = manifest;
        lastSuccess = time;
        firstFailed = 0;
    }
    else if (error != "cancelled")
    {
        // Keeps the start of a row of failures. A start later than now, after the clock was set
        // back, is replaced, or the span would be negative.
        if (firstFailed <= 0 || firstFailed > time)
            firstFailed = time;

        // The wait equals the time since the first failure, so retries spread out by doubling. If
        // retryBase were 10 minutes, a failure 4 minutes after the first would wait 10, one after
        // 40 minutes would wait 40, and the next, at 80, would wait 80, up to the cap.
        const auto span = time - firstFailed;
        const auto longest = std::max (minimumDelay, day);
        auto wait = span < retryBase ? retryBase : std::min (span, std::max (retryBase, day));
        wait = juce::jlimit (minimumDelay, longest, wait);
        arm (wait);
        error << "; trying again in " << waitText (wait);
    }

    // Written after failures too, so that the row of failures and its retry spacing outlast a
    // restart.
    saveState();

    if (log)
    {
        const auto snapshot = status();
        if (snapshot.state == Status::newerRelease)
            log ("Update check: " + snapshot.release.version + " is available.");
        else if (ok)
            log ("Update check: up to date.");
        else
            log ("Update check could not complete: " + error + ".");
    }

    if (onChange)
        onChange();

    // Comes last and only with a text, so a failed editors fetch leaves the receiver with what it
    // had.
    if (editors.isNotEmpty() && onEditors)
        onEditors (editors);
}

UpdateChecker::Status UpdateChecker::status() const
{
    Status snapshot;
    snapshot.checking = checking;
    if (lastSuccess > 0)
        snapshot.lastSuccess = juce::Time (lastSuccess);

    // The kept text came from outside, perhaps through an edited state file: check it again.
    const auto kept = parseUpdateManifest (keptManifest, platformKey, config);
    // The order decides: a kept newer release is still offered when the latest check failed. A
    // failure read from the state file isn't reported as checkFailed; that takes a failed check in
    // this run.
    if (kept.hasNewerRelease (currentVersion))
    {
        snapshot.state = Status::newerRelease;
        snapshot.release = kept.release;
    }
    else if (lastAttemptFailed && !failureFromFile)
        snapshot.state = Status::checkFailed;
    else if (lastSuccess > 0)
        snapshot.state = Status::upToDate;

    return snapshot;
}

void UpdateChecker::run()
{
    nameCurrentThread (getThreadName().toRawUTF8());
    quorlin::platform::keepCrashStackOnThisThread();

    // addressFor and onEditors are read on this thread without the lock, so they must be set
    // before a check begins.
    const auto fetchAddress = addressFor ? addressFor (address) : address;
    auto result = fetchManifest (fetchAddress);

    juce::String editors;
    if (result.ok)
    {
        // A body that arrives but isn't accepted counts as a failed check, which keeps it from
        // replacing the last good manifest.
        const auto parsed = parseUpdateManifest (result.body, platformKey, config);
        if (!parsed.accepted)
            result = {false, {}, "manifest not accepted: " + parsed.error};
    }

    if (result.ok && !threadShouldExit() && onEditors)
    {
        // Derived from the plain address, not from what addressFor made of it. A failure here
        // leaves `editors` empty and the check itself successful.
        const auto editorsUrl = editorsAddress (address);
        if (editorsUrl.isNotEmpty())
        {
            const auto answer = fetchManifest (editorsUrl);
            if (answer.ok)
                editors = answer.body;
        }
    }

    {
        const std::lock_guard<std::mutex> guard (lock);
        resultOk = result.ok;
        resultManifest = result.ok ? result.body : juce::String();
        resultError = result.error;
        resultEditors = editors;
    }

    // While stopping, the result is dropped, as the owner is waiting in its destructor.
    if (!threadShouldExit())
        triggerAsyncUpdate();
}

UpdateChecker::FetchResult UpdateChecker::fetchManifest (const juce::String& fetchAddress)
{
    const juce::URL url (fetchAddress);

    // A file address is read directly, with the size tested before anything is loaded.
    if (url.isLocalFile())
    {
        const auto file = url.getLocalFile();
        if (!file.existsAsFile() || file.getSize() > largestAnswerBytes)
            return {false, {}, "test file missing or too large"};
        return {true, quorlin::tolven::textOfUtf8File (file), {}};
    }

    WebRequest request;
    request.connectionTimeoutMs = connectionTimeoutMs;
    request.redirectLimit = redirectLimit;
    request.extraHeaders = "Accept: application/json\r\nCache-Control: no-cache";
    // A test's local manifest may move to another local address, never a real one to it.
    request.allowLocalAddresses = isLocalTestAddress (fetchAddress);

    // Taken before the connection opens, so connecting counts towards the limit. This counter
    // doesn't follow changes of the system clock.
    const auto opened = juce::Time::getMillisecondCounterHiRes();
    FetchResult result;
    juce::MemoryOutputStream body;
    juce::WebInputStream* stream = nullptr;

    if (const auto error = openWebStream (*this, lock, openStream, fetchAddress, request); error.isNotEmpty())
    {
        result.error = error;
    }
    else
    {
        {
            // The pointer is used below without the lock. That holds because only this thread
            // resets openStream, while the destructor merely cancels it.
            const std::lock_guard<std::mutex> guard (lock);
            stream = openStream.get();
        }

        char piece[readPieceBytes];
        while (!stream->isExhausted() && !threadShouldExit())
        {
            if (juce::Time::getMillisecondCounterHiRes() - opened > answerTimeLimitMs)
            {
                result.error = "took longer than " + limitText (answerTimeLimitMs);
                break;
            }

            const int count = stream->read (piece, readPieceBytes);
            if (count < 0 || stream->isError())
            {
                result.error = "connection lost";
                break;
            }

            // No bytes isn't yet the end; the loop's condition asks the stream whether it is
            // exhausted.
            if (count == 0)
            {
                wait (idleReadPauseMs);
                continue;
            }

            body.write (piece, static_cast<size_t> (count));
            // Tested after each piece, so the buffer passes the limit by at most 64 bytes,
            // whatever length the server announced.
            if (body.getDataSize() > static_cast<size_t> (largestAnswerBytes))
            {
                result.error = "answer larger than 65536 bytes";
                break;
            }
        }

        if (result.error.isEmpty())
        {
            // A stop also ends the loop without an error, and the part read so far must not pass
            // for a whole answer.
            if (threadShouldExit())
                result.error = "cancelled";
            else
                result = {true, quorlin::tolven::textOfUtf8Bytes (body.getData(), body.getDataSize()), {}};
        }
    }

    // Dropped under the lock, so that the destructor can't cancel a stream that is just being
    // destroyed.
    const std::lock_guard<std::mutex> guard (lock);
    openStream.reset();
    return result;
}

void UpdateChecker::loadState()
{
    // A missing or unreadable file, or one that holds no JSON object, leaves the fields as they
    // are.
    const auto state = quorlin::tolven::readSettingsFile (stateFile, largestStateFileBytes, false);
    if (state.getDynamicObject() == nullptr)
        return;

    const auto time = now();
    lastAttempt = timeMember (state, "lastAttempt", 0, time);
    lastSuccess = timeMember (state, "lastSuccess", 0, time);
    lastAttemptFailed = state["lastAttemptFailed"].isBool() && static_cast<bool> (state["lastAttemptFailed"]);
    // A failure without a usable start time is taken to have begun with the last attempt, which
    // gives a span of 0 and so the shortest wait.
    firstFailed = lastAttemptFailed ? timeMember (state, "firstFailed", lastAttempt, time) : 0;
    failureFromFile = lastAttemptFailed;
    keptManifest = state["manifest"].isString() ? state["manifest"].toString() : juce::String();
}

void UpdateChecker::saveState() const
{
    // The var made below takes over this reference-counted object and frees it. The property names
    // must stay the same as in loadState.
    auto* object = new juce::DynamicObject();
    object->setProperty ("lastAttempt", lastAttempt);
    object->setProperty ("lastSuccess", lastSuccess);
    object->setProperty ("lastAttemptFailed", lastAttemptFailed);
    object->setProperty ("firstFailed", firstFailed);
    object->setProperty ("manifest", keptManifest);

    // A failed write keeps the old file; the next result tries again.
    stateFile.getParentDirectory().createDirectory();
    quorlin::tolven::writeTextFileSafely (stateFile, quorlin::tolven::JsonWriter::indented (juce::var (object)));
}

} // namespace quorlin::updates

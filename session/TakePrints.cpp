/*
 * Prints recorded takes through the input effects stored for their input, then asks Live to swap
 * the printed audio in. Each take has an Entry whose state and reason numbers say where it stands;
 * it is queued, waits until its file is finished, loads its plug-ins one by one, runs a job and
 * waits for Live's answer. One take at a time is current, so a step that ends its print must clear
 * current and call startNext, or the queue stops. Later calls find the entry again by its take id,
 * as it may have gone meanwhile. refresh runs the timer, logs changed sentences and tells the
 * listener.
 */
#include "session/TakePrints.h"

#include "app/base/CrashMemory.h"
#include "hosting/clap/ClapHost.h"
#include "session/InputEffects.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{

    constexpr double checkIntervalMs = 250.0;
    // The sentence for reason 6 in entryStatusText names these 10 seconds in words, so the two
    // change together.
    constexpr double unfinishedLimitMs = 10000.0;
    constexpr double playingRetryMs = 2000.0;
    // With 2 seconds between tries, a take whose clip keeps playing is asked for again for about a
    // minute; after that the answer "playing" is handled as a failed swap, reason 13.
    constexpr int playingTries = 30;

    juce::String effectsText (size_t count)
    {
        return juce::String (static_cast<int> (count)) + (count == 1 ? " input effect" : " input effects");
    }

    // Gives -1 for a missing file, to tell it from an empty one of 0 bytes.
    juce::int64 sizeOf (const juce::File& file)
    {
        return file.existsAsFile() ? file.getSize() : -1;
    }

    juce::File fileOf (const LiveTake& take)
    {
        // juce::File expects an absolute path, so a relative or empty one gives an empty File, on
        // which existsAsFile is false.
        return juce::File::isAbsolutePath (take.file) ? juce::File (take.file) : juce::File();
    }

} // namespace

TakePrints::TakePrints (const InputChainStore& s, Hooks h) : store (s), hooks (std::move (h)) {}

TakePrints::PrintCopy::PrintCopy (std::unique_ptr<juce::AudioProcessor> loaded, juce::String pluginKey)
    : processor (std::move (loaded)), plugin (std::move (pluginKey))
{
    // The processor is null when its load failed; loadNext makes the copy first and tests it
    // afterwards.
    if (processor != nullptr)
        setClapCrashKey (*processor, plugin);
}

TakePrints::PrintCopy::~PrintCopy()
{
    if (processor == nullptr)
        return;
    const auto step =
        crashmemory::endStepOnExit (crashmemory::beginStep (plugin, processor->getName(), crashmemory::Step::close));
    // Closed by hand while the step above is still open. Left to the member's own destruction, the
    // plug-in would close after the step had ended, and a crash in it would fall outside the step.
    processor.reset();
}

// The shared flag goes down first: answers and queued calls hold their own copy of it, and from
// here on they return before touching this object, even when a closing plug-in runs a message
// loop.
TakePrints::~TakePrints()
{
    *alive = false;
    stopTimer();
    entries.clear(); // a running job is cancelled and waited for before its plug-ins go
}

// Empty ids are refused by addTake, so looking up an empty current gives null. Entries are held by
// pointer and stay in place while the vector grows, but a pointer kept across a plug-in's load or
// close may dangle.
TakePrints::Entry* TakePrints::find (const juce::String& take) const
{
    for (const auto& entry : entries)
        if (entry->take.take == take)
            return entry.get();
    return nullptr;
}

double TakePrints::now() const
{
    return hooks.clock ? hooks.clock() : juce::Time::getMillisecondCounterHiRes();
}

void TakePrints::setPrinting (bool on)
{
    if (on == printing)
        return;
    printing = on;
    if (!on)
    {
        // Queued takes go back to staying dry. The current take has already left the queue and has
        // another reason, so its print runs on to its end.
        for (const auto& id : waiting)
            if (auto* entry = find (id); entry != nullptr && entry->reason == 5)
            {
                entry->state = 0;
                entry->reason = 4;
            }
        waiting.clear();
    }
    refresh();
}

void TakePrints::addTake (const LiveTake& take)
{
    // A take that is already listed is ignored, so a repeated report doesn't print it twice.
    if (!take.valid || take.take.isEmpty() || find (take.take) != nullptr)
        return;

    // A new take means the clip stopped; those waiting for that are asked again at once.
    for (const auto& entry : entries)
        if (entry->reason == 14 && !entry->waitingForLive)
            askSwap (*entry);

    // Full: the oldest idle entry goes; with none idle, the oldest take still queued is refused,
    // and with none queued this one is.
    if (entries.size() >= entryLimit)
    {
        // Entries are in order of arrival, so the first match is the oldest. Idle means state 0,
        // 4, 5 or 6 with no answer due from Live. Erasing one only drops it from this list; its
        // files and clip stay as they are.
        const auto idle = std::find_if (
            entries.begin(), entries.end(),
            [] (const auto& e) { return !e->waitingForLive && e->state != 1 && e->state != 2 && e->state != 3; });
        // Reason 5 is a take still in the queue. The current take (reason 7) and one waiting for
        // its clip to stop (reason 14) are also in state 1 but don't match.
        const auto queued = std::find_if (entries.begin(), entries.end(),
                                          [] (const auto& e) { return e->state == 1 && e->reason == 5; });

        if (idle != entries.end())
            entries.erase (idle);
        else if (queued != entries.end())
            refuseQueued (queued);
        else
        {
            logRefusal (take);
            return;
        }
    }

    auto added = std::make_unique<Entry>();
    added->take = take;
    auto* entry = added.get();
    // The entry must be in the list before planPrint, because startNext looks takes up by id and
    // skips those it can't find.
    entries.push_back (std::move (added));

    planPrint (*entry, false);
    refresh();
}

void TakePrints::refuseQueued (std::vector<std::unique_ptr<Entry>>::iterator queued)
{
    // Copied because the entry goes below. The log line reads the take, so the erase comes last.
    const auto id = (*queued)->take.take;
    waiting.erase (std::remove (waiting.begin(), waiting.end(), id), waiting.end());
    logRefusal ((*queued)->take);
    entries.erase (queued);
}

// A refused take has no entry and so doesn't show up in facts; the log is where it is told.
void TakePrints::logRefusal (const LiveTake& take)
{
    juce::Logger::writeToLog ("TOLVEN: take " + take.take + " (" + take.file + "): " + takeDisplayName (take) +
                              " wasn't printed: more than " + juce::String ((int)entryLimit) +
                              " takes were waiting to print. The dry take plays as it was.");
}

// Decides whether a take can be printed and queues it; true means queued. Otherwise state and
// reason say why not, except for a print again that finds no effects: that one leaves the entry
// untouched, so a take that plays its print goes on saying so.
bool TakePrints::planPrint (Entry& entry, bool again)
{
    if (!printing)
    {
        entry.state = 0;
        entry.reason = 4;
        return false;
    }
    if (hooks.inputKeyFor)
        entry.inputKey = hooks.inputKeyFor (entry.take);

    // The chain is fixed here, as the take is queued, and not when its turn comes.
    auto chain = flaggedParams (store.find (entry.inputKey));

    if (chain.empty())
    {
        if (!again)
        {
            entry.state = 0;
            // Reason 2 is a known input with no effects on, reason 3 an input that isn't known.
            entry.reason = entry.inputKey.interfaceName.isNotEmpty() ? 2 : 3;
        }
        return false;
    }
    // Tested before the empty path, so a take with both gets the sentence about the long path.
    if (entry.take.fileTooLong)
    {
        setFailed (entry, 8, {});
        return false;
    }
    if (entry.take.file.isEmpty())
    {
        setFailed (entry, 9, {});
        return false;
    }

    entry.chain = std::move (chain);
    entry.state = 1;
    entry.reason = 5;
    // Clears what an earlier print or swap left. printedFile and playsPrint stay, because the clip
    // may go on playing that earlier print if this one fails.
    entry.text.clear();
    entry.awaited.clear();
    entry.notes.clear();
    entry.notKept.clear();
    entry.swapTries = 0;
    waiting.push_back (entry.take.take);
    startNext();
    return true;
}

// Makes the next queued take current. Ids whose entry has gone or has moved on from waiting are
// skipped. It loops because checkTakeFile can fail a take at once and clear current again.
void TakePrints::startNext()
{
    while (current.isEmpty() && !waiting.empty())
    {
        const auto id = waiting.front();
        waiting.pop_front();
        auto* entry = find (id);
        if (entry == nullptr || entry->state != 1 || entry->reason != 5)
            continue;
        current = id;
        entry->reason = 7;
        const auto t = now();
        entry->waitStart = entry->lastChange = t;
        // Starting values that match no real file: -2 differs from any size and from the -1 of a
        // missing file, so the first check counts as a change. lastCheck is set one interval back,
        // or the check below would return at once.
        entry->lastSize = -2;
        entry->lastReadableSize = -1;
        entry->lastCheck = t - checkIntervalMs;
        checkTakeFile (*entry);
    }
}

// Waits until Live has finished the take's file: it must be readable with the same size above 0 at
// two checks in a row. Readable with 4096 bytes at 0 ms and again at 250 ms, it goes on to
// loading; with 8192 bytes at the second check, it waits for a third. The timer ticks faster than
// this, so calls inside the interval return.
void TakePrints::checkTakeFile (Entry& entry)
{
    const auto t = now();
    if (t - entry.lastCheck < checkIntervalMs)
        return;

    const auto file = fileOf (entry.take);
    // Checked before anything opens it: a named pipe would hold the message thread in the open.
    if (const auto problem = takeFileProblem (file); problem.isNotEmpty())
    {
        setFailed (entry, 11, problem);
        // Cleared before startNext, which does nothing while a take is current.
        current.clear();
        startNext();
        return;
    }
    const auto length = takeLengthInSamples (file);
    const auto size = length >= 0 ? sizeOf (file) : juce::int64{-1};
    if (length >= 0 && size > 0 && size == entry.lastReadableSize)
    {
        entry.state = 2;
        entry.reason = 0;
        entry.loaded.clear();
        loadNext (entry.take.take);
        return;
    }

    // The size is followed for unreadable files too, so a file still being written keeps pushing
    // the time limit back.
    const auto sizeNow = sizeOf (file);
    if (sizeNow != entry.lastSize)
    {
        entry.lastSize = sizeNow;
        entry.lastChange = t;
    }
    entry.lastReadableSize = length >= 0 ? size : -1;
    entry.lastCheck = t;

    // Counts from the last change of size, not from the start: a long file that keeps growing
    // doesn't run out of time, and a missing one fails 10 seconds after the first check.
    if (t - std::max (entry.lastChange, entry.waitStart) >= unfinishedLimitMs)
    {
        setFailed (entry, 6, {});
        current.clear();
        startNext();
    }
}

// The id is a copy: the entry it may come from can go while a plug-in loads.
void TakePrints::loadNext (juce::String take)
{
    // A queued call can come late, after the take was cancelled, dropped or given its job; it then
    // does nothing.
    auto* entry = find (take);
    if (entry == nullptr || entry->state != 2 || entry->job != nullptr)
        return;
    if (entry->loaded.size() >= entry->chain.size())
    {
        startJob (*entry);
        return;
    }

    // Copied out, since the entry and its chain may be gone once the plug-in has loaded. The count
    // tells afterwards whether another call has loaded this take further meanwhile.
    const auto plugin = entry->chain[entry->loaded.size()];
    const auto count = entry->loaded.size();
    juce::String error;
    PrintCopy loaded (hooks.loadPlugin ? hooks.loadPlugin (plugin, error) : nullptr, presetPluginKey (plugin));
    // The plug-in may run a loop of its own while it loads, in which the take was cancelled,
    // dropped or its load started again.
    entry = find (take);
    // Returning here destroys the local copy, which closes the plug-in just loaded.
    if (entry == nullptr || entry->state != 2 || entry->job != nullptr || entry->loaded.size() != count)
        return;
    if (loaded.get() == nullptr)
    {
        // A problem ending in a full stop is shown as a sentence of its own; otherwise the
        // plug-in's name is kept, and entryStatusText puts "couldn't be loaded" after it.
        auto text = error.endsWith (".") ? error : plugin.name;
        setFailed (*entry, 10, text.isNotEmpty() ? text : juce::String ("A plug-in"));
        // setFailed closes the plug-ins loaded so far, and one may run a loop in which another
        // take becomes current; that one must not be cleared.
        if (current == take)
            current.clear();
        startNext();
        refresh();
        return;
    }

    entry->loaded.push_back (std::move (loaded));
    if (entry->loaded.size() == entry->chain.size())
    {
        startJob (*entry);
        return;
    }
    // One plug-in per turn of the message loop, so the window stays live while they load.
    juce::MessageManager::callAsync (
        [this, token = alive, take]
        {
            if (*token)
                loadNext (take);
        });
}

void TakePrints::startJob (Entry& entry)
{
    PrintRequest request;
    request.takeFile = fileOf (entry.take);
    // The request holds plain pointers into entry.loaded, so those copies must outlive the job.
    for (const auto& copy : entry.loaded)
    {
        request.processors.push_back (copy.get());
        request.keys.push_back (copy.key());
    }
    request.blockSize = 1024;
    request.writeLimit = -1;
    // Called last, so the hook sees the whole request and can change each value set above.
    if (hooks.adjustRequest)
        hooks.adjustRequest (request);

    entry.job.reset();
    const auto take = entry.take.take;
    // Stored before it starts, so that cancel and facts can reach it while it runs. The callback
    // keeps the id and not the entry, which may be gone by then.
    entry.job = std::make_unique<PrintTakeJob> (std::move (request),
                                                [this, token = alive, take] (const PrintResult& r)
                                                {
                                                    if (*token)
                                                        printDone (take, r);
                                                });
    entry.job->start();
}

void TakePrints::printDone (const juce::String& take, const PrintResult& result)
{
    if (current == take)
        current.clear();
    // The plug-ins close last: one may run a loop of its own as it goes, in which the user acts
    // on the take, and by then the take must already stand where the print left it.
    std::vector<PrintCopy> used;
    if (auto* entry = find (take))
    {
        // The job goes before its plug-ins are moved, as it works on them by pointer. With loaded
        // then empty, setFailed below has nothing to close, and the plug-ins close when used goes
        // at the end, after startNext and refresh.
        entry->job.reset();
        used = std::move (entry->loaded);
        entry->loaded.clear();
        if (result.status == PrintStatus::cancelled)
            setFailed (*entry, 12, {});
        else if (result.status == PrintStatus::failed)
            setFailed (*entry, 11, result.error);
        else
        {
            // playsPrint isn't touched yet: until Live answers the swap, the clip plays what it
            // played before.
            entry->printedFile = result.printedFile;
            entry->notes = result.notes;
            entry->effectCount = static_cast<int> (entry->chain.size());
            askSwap (*entry);
        }
    }
    startNext();
    refresh();
}

void TakePrints::askSwap (Entry& entry)
{
    entry.awaited.clear();
    entry.state = 3;
    entry.reason = 0;
    // Set before the request goes out: an answer that comes within the call is dropped by
    // swapAnswered unless the entry is already waiting.
    entry.waitingForLive = true;
    const auto take = entry.take.take;
    if (hooks.sendSwap)
    {
        hooks.sendSwap (take, entry.printedFile.getFullPathName(),
                        [this, token = alive, take] (const LiveTakeAnswer& a)
                        {
                            if (*token)
                                swapAnswered (take, a);
                        });
        return;
    }
    // Without a hook the take gets the answer of a missing connection, which ends in reason 13, so
    // swapAgain can ask once more.
    swapAnswered (take, notConnectedAnswer (take, false));
}

// Reason 15 means there is no clip left to swap into, so printAgain, swapAgain and restore all
// refuse the take from here on. A later takeChanged can still move it on.
void TakePrints::setLost (Entry& entry, const LiveTakeAnswer& answer)
{
    entry.playsPrint = false;
    setFailed (entry, 15,
               answer.text.isNotEmpty()
                   ? answer.text
                   : "Live lost the take's clip, so the track has no clip for the take now. Drag " + answer.file +
                         " back onto the track by hand.");
}

// Settles a swap: done, asked again later while the clip plays, lost, or failed with the printed
// file kept. An answer nobody waits for is dropped.
void TakePrints::swapAnswered (const juce::String& take, const LiveTakeAnswer& answer)
{
    auto* entry = find (take);
    if (entry == nullptr || !entry->waitingForLive)
        return;
    entry->waitingForLive = false;
    if (answer.ok)
    {
        entry->state = 4;
        entry->reason = 0;
        entry->notKept = answer.notKept;
        entry->text.clear();
        entry->playsPrint = true;
    }
    else if (answer.error == "playing" && entry->swapTries < playingTries)
    {
        entry->state = 1;
        entry->reason = 14;
        entry->retryAt = now() + playingRetryMs;
    }
    else if (answer.error == "lost")
        setLost (*entry, answer);
    else
    {
        setFailed (*entry, 13, answerSentence (answer.error, answer.text));
        // The code is remembered because takeAnswer accepts a late answer after "no_answer" and
        // after no other error.
        entry->awaited = answer.error;
    }
    refresh();
}

// Ticks while refresh finds something to wait for: it looks at the current take's file and asks
// again for swaps whose retry time has come.
void TakePrints::timerCallback()
{
    const auto t = now();
    bool changed = false;
    if (auto* entry = find (current); entry != nullptr && entry->reason == 7)
    {
        checkTakeFile (*entry);
        changed = true;
    }
    for (const auto& entry : entries)
    {
        // A print moves on without telling this class, so the refresh lets the listener read its
        // progress.
        if (entry->state == 2)
            changed = true;
        if (entry->reason == 14 && !entry->waitingForLive && t >= entry->retryAt)
        {
            // Only these timed tries count towards playingTries; the extra asks from addTake and
            // swapAgain don't.
            ++entry->swapTries;
            askSwap (*entry);
            changed = true;
        }
    }
    if (changed)
        refresh();
}

// Asks Live to put the dry take back, which needs a take in state 4. Reason 16 says a restore is
// meant: with state 3 it is under way, with state 4 it failed and the print still plays.
bool TakePrints::restore (const juce::String& take)
{
    auto* entry = find (take);
    if (entry == nullptr || entry->waitingForLive || entry->state != 4)
        return false;
    entry->awaited.clear();
    entry->state = 3;
    entry->reason = 16;
    entry->text.clear();
    entry->waitingForLive = true;
    if (hooks.sendRestore)
        hooks.sendRestore (take,
                           [this, token = alive, take] (const LiveTakeAnswer& a)
                           {
                               if (*token)
                                   restoreAnswered (take, a);
                           });
    else
        restoreAnswered (take, notConnectedAnswer (take, true));
    refresh();
    return true;
}

void TakePrints::restoreAnswered (const juce::String& take, const LiveTakeAnswer& answer)
{
    auto* entry = find (take);
    if (entry == nullptr || !entry->waitingForLive)
        return;
    entry->waitingForLive = false;
    // "not_swapped" is as good as done: the clip isn't on the print, which is what was asked for.
    if (answer.ok || answer.error == "not_swapped")
    {
        entry->state = 5;
        entry->reason = 0;
        entry->text.clear();
        entry->playsPrint = false;
    }
    else if (answer.error == "lost")
        setLost (*entry, answer);
    else
    {
        // Back to the printed state with Live's reason as text; playsPrint stays as it was.
        entry->state = 4;
        entry->reason = 16;
        entry->text = answerSentence (answer.error, answer.text);
        entry->awaited = answer.error;
    }
    refresh();
}

// Takes an answer that arrives after its request was already settled as "no_answer". It tells from
// the answer itself whether a swap or a restore was meant. Another error replaces the sentence and
// leaves state and reason alone.
void TakePrints::takeAnswer (const LiveTakeAnswer& answer)
{
    auto* entry = find (answer.take);
    if (entry == nullptr || entry->waitingForLive || entry->awaited != "no_answer")
        return;
    entry->awaited.clear();
    if (answer.ok)
    {
        entry->reason = 0;
        entry->text.clear();
        entry->playsPrint = !answer.isRestore;
        if (answer.isRestore)
            entry->state = 5;
        else
        {
            entry->state = 4;
            entry->notKept = answer.notKept;
        }
    }
    else if (answer.error == "lost")
        setLost (*entry, answer);
    else if (answer.error != "no_answer")
    {
        entry->text = answerSentence (answer.error, answer.text);
        entry->awaited = answer.error;
    }
    refresh();
}

// Follows a swap or its undo made in Live itself. It is ignored while an answer is due, which will
// settle the take, and for a take that was never printed.
void TakePrints::takeChanged (const LiveTakeChange& change)
{
    auto* entry = find (change.take);
    if (entry == nullptr || entry->waitingForLive || entry->printedFile == juce::File())
        return;
    // A take being printed again keeps its print: the swap that ends it settles what the clip
    // plays, and a take dropped from under the queue would hold every later take back. What the
    // clip plays now is noted all the same, for the print that doesn't come through.
    entry->playsPrint = change.swapped;
    if (current == change.take)
        return;
    // State 5 with reason 1 gets the sentence that the swap was undone in Live; after a restore
    // asked for here the reason is 0.
    entry->state = change.swapped ? 4 : 5;
    entry->reason = change.swapped ? 0 : 1;
    entry->text.clear();
    entry->awaited.clear();
    refresh();
}

bool TakePrints::hasUsableFile (const Entry& entry) const
{
    return entry.take.file.isNotEmpty() && !entry.take.fileTooLong;
}

// Queues a take once more. Takes already on their way (states 1 to 3), lost clips and takes
// without a usable path are refused. One that stayed dry while printing was off can be printed
// this way once it is on.
bool TakePrints::printAgain (const juce::String& take)
{
    auto* entry = find (take);
    if (entry == nullptr || entry->waitingForLive || entry->state == 1 || entry->state == 2 || entry->state == 3 ||
        !printing || entry->reason == 15 || !hasUsableFile (*entry))
        return false;
    if (!planPrint (*entry, true))
        return false;
    refresh();
    return true;
}

bool TakePrints::cancel (const juce::String& take)
{
    auto* entry = find (take);
    if (entry == nullptr)
        return false;
    // A running job is only told to stop. Its entry and current stay until printDone brings the
    // cancelled result, since the job still uses the plug-ins.
    if (entry->state == 2 && entry->job != nullptr)
    {
        entry->job->cancelFlag.store (true, std::memory_order_relaxed);
        return true;
    }
    // Still queued, waiting for its file or loading. Reason 14 is left out because that take is
    // already printed and just waits for its swap.
    if (entry->state == 2 || (entry->state == 1 && entry->reason != 14))
    {
        waiting.erase (std::remove (waiting.begin(), waiting.end(), take), waiting.end());
        setFailed (*entry, 12, {});
        if (current == take)
        {
            current.clear();
            startNext();
        }
        refresh();
        return true;
    }
    return false;
}

bool TakePrints::swapAgain (const juce::String& take)
{
    auto* entry = find (take);
    if (entry == nullptr || entry->waitingForLive)
        return false;
    // The printed file must still be on disk, as the swap hands its path to Live. Reason 14 skips
    // this test and keeps its count of tries, while a failed swap starts counting from 0.
    const auto retryable = entry->state == 6 && entry->reason == 13 && entry->printedFile.existsAsFile();
    if (entry->reason == 14)
        askSwap (*entry);
    else if (retryable)
    {
        entry->swapTries = 0;
        askSwap (*entry);
    }
    else
        return false;
    refresh();
    return true;
}

// Marks the entry failed and closes the plug-ins loaded for it. It doesn't clear current or start
// the next take; callers do. The plug-ins close as the function returns, and the entry may be gone
// after that, so callers with loaded plug-ins must not use it again.
void TakePrints::setFailed (Entry& entry, int reason, const juce::String& text)
{
    entry.state = 6;
    entry.reason = reason;
    entry.text = text;
    // Taken out before they close: a plug-in's own loop may act on the take, or drop it.
    const auto closing = std::move (entry.loaded);
    entry.loaded.clear();
}

void TakePrints::refresh()
{
    // The timer has work for a file being waited for (7), a clip that plays (14) and a take in
    // print (state 2). Answers from Live come by callback and need no timer.
    const auto busy = std::any_of (entries.begin(), entries.end(),
                                   [] (const auto& e) { return e->reason == 7 || e->reason == 14 || e->state == 2; });
    if (!busy)
        stopTimer();
    else if (!isTimerRunning())
        startTimer (50);

    // Only an entry whose sentence may have changed has it made again.
    for (const auto& entry : entries)
    {
        auto& logged = entry->logged;

        // These are the entry's changing fields that entryStatusText reads. A new one used there
        // must be added both here and to the assignment below, or its change isn't logged.
        if (logged.state == entry->state && logged.reason == entry->reason && logged.text == entry->text &&
            logged.effectCount == entry->effectCount && logged.chainSize == entry->chain.size() &&
            logged.playsPrint == entry->playsPrint && logged.inputKey == entry->inputKey &&
            logged.notes == entry->notes && logged.notKept == entry->notKept)
            continue;

        logged = {entry->state, entry->reason,   entry->effectCount, entry->chain.size(), entry->playsPrint,
                  entry->text,  entry->inputKey, entry->notes,       entry->notKept};
        const auto sentence = entryStatusText (*entry);
        // Different fields can give the same words, and the same sentence isn't logged twice in a
        // row.
        if (sentence != entry->lastLoggedText)
        {
            entry->lastLoggedText = sentence;
            juce::Logger::writeToLog ("TOLVEN: take " + entry->take.take + " (" + entry->take.file + "): " + sentence);
        }
    }
    if (onChange)
        onChange();
}

// A snapshot for display, the newest take first. The can... flags repeat the tests of restore,
// printAgain, cancel and swapAgain and have to change with them; swapAgain alone checks that the
// printed file still exists.
std::vector<TakeFact> TakePrints::facts() const
{
    std::vector<TakeFact> out;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const auto& e = **it;
        TakeFact fact;
        fact.take = e.take.take;
        fact.track = e.take.trackName;
        fact.clip = e.take.name;
        fact.state = e.state;
        // Stays at 0 while plug-ins load, follows the job while it runs, and is 1 from the swap
        // on.
        if (e.state == 2)
            fact.progress = e.job != nullptr ? e.job->progress.load (std::memory_order_relaxed) : 0.0;
        else if (e.state == 3 || e.state == 4)
            fact.progress = 1.0;
        fact.text = entryStatusText (e);
        fact.canRestore = e.state == 4 && !e.waitingForLive;
        fact.canPrintAgain = printing && !e.waitingForLive && e.state != 1 && e.state != 2 && e.state != 3 &&
                             e.reason != 15 && hasUsableFile (e);
        fact.canCancel = e.state == 2 || (e.state == 1 && e.reason != 14);
        fact.canSwapAgain = !e.waitingForLive && (e.reason == 14 || (e.state == 6 && e.reason == 13));
        fact.printedFile = e.printedFile;
        fact.notes = e.notes;
        out.push_back (std::move (fact));
    }
    return out;
}

// Makes the one sentence shown and logged for an entry. States 0 to 5 are answered in the first
// switch, with the reason picking the wording; state 6 falls through to the second, which goes by
// reason alone.
juce::String TakePrints::entryStatusText (const Entry& e) const
{
    const auto s = takeDisplayName (e.take);
    // A print again that didn't come through leaves the clip on the print before it, not on the dry take.
    const juce::String dry =
        e.playsPrint ? " Live still plays the take's earlier print." : " The dry take plays as it was.";
    // The same fact as dry, worded to join on after "wasn't printed", with the cause following it.
    const juce::String soDry =
        e.playsPrint ? ", so Live still plays the take's earlier print. " : ", so the dry take plays as it was. ";
    const juce::String again = " Press Try again to print it once more.";
    switch (e.state)
    {
    case 0:
        if (e.reason == 3)
            return s + " was recorded before HALVERIN knew this track's input, so it stays dry. Arm the track once "
                       "and record again.";
        if (e.reason == 4)
            return s + " stays dry: printing input effects is off.";
        return s + " stays dry: no input effects are on for " + inputKeyName (e.inputKey) + ".";
    case 1:
        if (e.reason == 14)
            return s + " is playing in Live. Stop it, and HALVERIN swaps its audio.";
        if (e.reason == 7)
            return s + ": waiting for Live to finish writing it.";
        return s + " waits until the take before it is printed.";
    case 2:
        return s + ": printing " + effectsText (e.chain.size()) + ".";
    case 3:
        if (e.reason == 16)
            return s + ": Live is putting the dry take back.";
        return s + " is printed. Live is swapping in the printed audio.";
    case 4:
    {
        if (e.reason == 16)
            return s + " still plays the printed audio. " + e.text;
        auto text = s + ": printed with " + effectsText (static_cast<size_t> (e.effectCount)) +
                    ". The dry take is kept beside it.";
        if (!e.notKept.isEmpty())
            text << " Live didn't keep its " << clipPropertyWords (e.notKept) << ", so check the clip in Live.";
        if (!e.notes.isEmpty())
            text << " " << e.notes.joinIntoString (" ");
        return text;
    }
    case 5:
        if (e.reason == 1)
            return s + " plays the dry take again: the swap was undone in Live.";
        return s + " plays its dry take again. The printed file stays beside it.";
    default:
        break;
    }

    switch (e.reason)
    {
    case 6:
        return s + " wasn't printed: Live's file for it wasn't finished, and nothing more came for 10 seconds." + dry +
               again;
    case 8:
        return s + " wasn't printed: the path to its file is too long." + dry +
               " Save the Set in a folder with a shorter path, then record again.";
    case 9:
        return s + " wasn't printed: Live didn't say where its file is." + dry + " Record the take again.";
    case 10:
        // A text with a full stop is the loader's own sentence and goes in whole; if it already
        // says "try again", the closing hint is left out. Otherwise the text is a name.
        if (e.text.endsWith ("."))
            return s + " wasn't printed" + soDry + e.text +
                   (e.text.containsIgnoreCase ("try again") ? juce::String() : again);
        return s + " wasn't printed: " + e.text + " couldn't be loaded." + dry + again;
    case 11:
        // Says that the take still plays only when an earlier print does or the dry file is there;
        // if the file itself is missing, just the problem follows.
        return s + " wasn't printed" + (e.playsPrint || fileOf (e.take).existsAsFile() ? soDry : juce::String (". ")) +
               e.text;
    case 12:
        return s + " wasn't printed: you cancelled it." + dry;
    case 13:
        return s +
               (e.playsPrint ? " is printed again, but Live still plays the take's earlier print. "
                             : " is printed, but Live still plays the dry take. ") +
               e.text;
    case 15:
        return s + ": " + e.text;
    default:
        return s + " wasn't printed." + dry + again;
    }
}

// Makes a readable name from clip and track. On the track "Guitar", the clip "Guitar 0003 [x]"
// loses its bracket and becomes "Guitar take 3"; "Guitar solo" stays as it is, since the rest
// isn't a number.
juce::String takeDisplayName (const LiveTake& take)
{
    auto clip = take.name.trim();
    if (clip.endsWith ("]") && clip.contains (" ["))
        clip = clip.upToLastOccurrenceOf (" [", false, false).trim();
    const auto track = take.trackName.trim();
    if (track.isNotEmpty() && clip.startsWith (track + " "))
    {
        const auto rest = clip.fromFirstOccurrenceOf (track + " ", false, false).trim();
        // Reading the digits as a number drops the leading zeros, and 64 bits leave room for long
        // ones.
        if (rest.isNotEmpty() && rest.containsOnly ("0123456789"))
            return track + " take " + juce::String (rest.getLargeIntValue());
    }
    if (clip.isNotEmpty())
        return clip;
    return track.isNotEmpty() ? track + " take" : juce::String ("The take");
}

// Built like an answer from Live, so a missing connection goes through the same steps as a real
// reply. The text stays empty because answerSentence has its own words for this code.
LiveTakeAnswer notConnectedAnswer (const juce::String& take, bool isRestore)
{
    LiveTakeAnswer answer;
    answer.valid = true;
    answer.isRestore = isRestore;
    answer.take = take;
    answer.error = "not_connected";
    return answer;
}

// The three codes named here get fixed sentences, even when the answer brings a text. Other codes
// show that text, or a general sentence when it is empty.
juce::String answerSentence (const juce::String& code, const juce::String& text)
{
    if (code == "no_answer")
        return "Live didn't answer, so HALVERIN can't tell which audio the clip plays. Check the take in Live, then "
               "try again.";
    if (code == "not_connected")
        return "HALVERIN isn't connected to Live. Try again once it is.";
    if (code == "old_script")
        return "The HALVERIN script in Live is older than this app. Restart Live, then try again.";
    return text.isNotEmpty() ? text : juce::String ("Live didn't answer as HALVERIN expected. Press Try again.");
}

// Turns Live's property keys into a list for a sentence. Several keys share a word, and each word
// is listed once: "loop_start", "loop_end" and "color" give "loop and colour". An unknown key is
// shown as it is.
juce::String clipPropertyWords (const juce::StringArray& keys)
{
    juce::StringArray words;
    for (const auto& key : keys)
    {
        juce::String word = key;
        if (key == "warping")
            word = "Warp";
        else if (key == "warp_mode")
            word = "Warp mode";
        else if (key == "markers")
            word = "Warp markers";
        else if (key == "start_marker" || key == "end_marker")
            word = "start and end";
        else if (key.startsWith ("loop"))
            word = "loop";
        else if (key == "start_time" || key == "end_time")
            word = "place";
        else if (key == "color")
            word = "colour";
        else if (key == "muted")
            word = "mute";
        else if (key.startsWith ("pitch"))
            word = "pitch";
        else if (key == "ram_mode")
            word = "RAM mode";
        else if (key == "launch_mode")
            word = "launch mode";
        else if (key == "launch_quantization")
            word = "launch quantization";
        else if (key == "legato")
            word = "Legato";
        else if (key == "velocity_amount")
            word = "velocity amount";
        else if (key.startsWith ("signature"))
            word = "time signature";
        words.addIfNotAlreadyThere (word);
    }
    // Covers no words, which gives an empty text, and a single word, which needs no "and".
    if (words.size() <= 1)
        return words.joinIntoString ("");
    const auto last = words[words.size() - 1];
    words.remove (words.size() - 1);
    return words.joinIntoString (", ") + " and " + last;
}

} // namespace quorlin::tolven

/*
 * Turns process lists into DAW ids and works out which DAWs run, which ended, whether the followed
 * one lost its window and whether another should be followed. ProcessWatch::look drives it:
 * DawRunningWatch compares the ids with earlier looks, the follower hears of ends, DawWindowWatch
 * judges the window, and the driver's holder comes last. Findings go into windowExtras, which
 * refers to the collector's own extras, and differences from what stands there set the look's
 * changed flag. The order matters, since later steps use the stamps and lists that earlier ones
 * leave.
 */
#include "ui/controller/daw/ProcessWatch.h"

#include "app/base/TolvenLog.h"
#include "app/platform/ProcessQueries.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptAuto.h"
#include "session/TolvenSession.h"

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr juce::int64 recentStartMs = 59999;
    constexpr juce::int64 settledAfterMs = 4000;
    constexpr double letGoKeptMs = 3000.0;
    constexpr double proToolsSilentMs = 60000.0;
    const char* const listsKey = "process-lists";

    // The marker must be the sole entry; an empty list counts as read and means that no program
    // was found.
    bool unread (const juce::StringArray& list)
    {
        return list.size() == 1 && list[0] == platform::processListUnread;
    }

    // Each list holds an id once; the order says nothing.
    bool sameIds (const juce::StringArray& a, const juce::StringArray& b)
    {
        if (a.size() != b.size())
            return false;

        // With equal sizes and no doubles, checking one direction is enough.
        for (auto& id : a)
            if (!b.contains (id))
                return false;

        return true;
    }

    void addEach (juce::StringArray& to, const juce::StringArray& ids)
    {
        for (auto& id : ids)
            to.addIfNotAlreadyThere (id);
    }
} // namespace

//==============================================================================
juce::StringArray DawRunningWatch::update (const juce::StringArray& now, bool skipStamps, juce::int64 nowMs)
{
    // An id in goneOnce was missing for a single look, so its return is no new start and its old
    // stamp stays.
    if (!skipStamps)
        for (auto& id : now)
            if (!running.contains (id) && !goneOnce.contains (id))
            {
                startedAt[id] = nowMs;
                // An end leaves seenSince alone, so the time from an earlier run is dropped here;
                // otherwise settle could take the new start as settled at once.
                seenSince.erase (id);
            }

    juce::StringArray newGoneOnce;

    for (auto& id : running)
        if (!now.contains (id))
            newGoneOnce.add (id);

    juce::StringArray ended;

    // This is still the previous look's goneOnce, so an id found missing here is missing for the
    // second time. For example, a DAW seen at look 1 and missing at looks 2 and 3 enters goneOnce
    // at 2 and ended at 3.
    for (auto& id : goneOnce)
        if (!now.contains (id))
        {
            ended.add (id);
            startedAt.erase (id);
        }

    // Replaced last, because the loops above compare with the previous look's lists.
    running = now;
    goneOnce = newGoneOnce;
    return ended;
}

bool DawRunningWatch::startedRecently (const juce::String& dawId, juce::int64 nowMs) const
{
    // Without a stamp a DAW isn't recent: it ran before the first look, ended, settled or
    // answered. With a stamp of 10000, a time of 69999 still counts and 70000 doesn't.
    const auto stamp = startedAt.find (dawId);
    return stamp != startedAt.end() && nowMs - stamp->second <= recentStartMs;
}

void DawRunningWatch::settle (const juce::StringArray& list, juce::int64 nowMs)
{
    for (auto entry = startedAt.begin(); entry != startedAt.end();)
    {
        const auto id = entry->first;

        if (!list.contains (id))
        {
            // Dropping out of the list restarts the count, so the 4000 ms must be unbroken from
            // look to look.
            seenSince.erase (id);
            ++entry;
            continue;
        }

        // emplace leaves an existing time alone, so this is when the id first stood in the list.
        // First seen at 1000, it loses its start stamp at a look at 5000 or later.
        const auto since = seenSince.emplace (id, nowMs).first->second;

        if (nowMs - since >= settledAfterMs)
        {
            seenSince.erase (id);
            entry = startedAt.erase (entry);
        }
        else
        {
            ++entry;
        }
    }
}

//==============================================================================
void DawWindowWatch::reset (juce::int64 goneMs)
{
    windowGoneMs = goneMs;
    watchedDaw.clear();
    windowSeen = goneTold = false;
    goneSince = 0;
}

DawWindowWatch::Event DawWindowWatch::look (const juce::String& linkId, bool linkRuns, bool windowShown,
                                            juce::int64 nowMs)
{
    // A change of the followed DAW starts afresh, so one DAW's missing window is never charged to
    // another.
    if (linkId != watchedDaw)
    {
        watchedDaw = linkId;
        windowSeen = goneTold = false;
        goneSince = 0;
    }

    // Only these two keep running with their main window closed in a way that matters here.
    if ((linkId != "logic" && linkId != "studio-one") || !linkRuns)
    {
        windowSeen = goneTold = false;
        goneSince = 0;
        return Event::none;
    }

    if (windowShown)
    {
        windowSeen = true;
        goneSince = 0;

        // back answers an earlier gone; a window missing for less than windowGoneMs returns
        // without an event.
        if (goneTold)
        {
            goneTold = false;
            return Event::back;
        }

        return Event::none;
    }

    // Until the window has been seen once, its absence means nothing, so a DAW that is still
    // starting isn't reported as gone.
    if (!windowSeen)
        return Event::none;

    // Zero means not counting, so a clock at 0 is stored as 1.
    if (goneSince == 0)
        goneSince = juce::jmax ((juce::int64)1, nowMs);

    // goneTold makes this fire once per disappearance. With windowGoneMs at 2000 and goneSince at
    // 5000, the event comes at the first look from 7000 on.
    if (!goneTold && nowMs - goneSince >= windowGoneMs)
    {
        goneTold = true;
        return Event::gone;
    }

    return Event::none;
}

//==============================================================================
ProcessWatch::ProcessWatch (Sources s, FactsCollector& facts)
    : sources (std::move (s)), collector (facts), windowExtras (facts.extras())
{
    // Without a window list the watch is off, whatever windowGoneMs says.
    windowState.reset (sources.windowList ? sources.windowGoneMs : 0);
}

double ProcessWatch::nowMs() const
{
    return sources.clock ? sources.clock() : juce::Time::getMillisecondCounterHiRes();
}

ProcessWatch::Look ProcessWatch::look (TolvenSession& session, TolvenFollow& follow)
{
    Look result;

    if (!sources.runningProcesses)
        return result;

    const auto processes = sources.runningProcesses();
    const auto windowPrograms = sources.windowPrograms ? sources.windowPrograms() : processes;

    // The lists may stay unreadable for hours: one line when they stop reading, one when they read again.
    if (unread (processes) || unread (windowPrograms))
    {
        // Returning before the update keeps an unreadable list from counting as a look at which
        // the DAWs were missing.
        listsUnread = true;
        logOnChange (listsKey, "HALVERIN: the process list couldn't be read; the DAWs stay as the last look saw them");
        return result;
    }

    if (std::exchange (listsUnread, false))
        logOnChange (listsKey, "HALVERIN: the process list reads again");

    result.read = true;
    // running answers whether a DAW's program exists; live is narrower when windowPrograms is
    // given, and it is the one used for following by itself.
    auto running = dawIdsOfPaths (processes, true);
    auto live = dawIdsOfPaths (windowPrograms, true);
    juce::String holderDaw;

    // A program that holds one of the session's interfaces runs, whatever the list says.
    for (auto& device : session.interfaceList())
    {
        if (device.heldBy.isEmpty())
            continue;

        const auto holder = dawIdOfProcess (device.heldBy);

        if (holder.isEmpty())
            continue;

        running.addIfNotAlreadyThere (holder);
        live.addIfNotAlreadyThere (holder);

        // With several holders, the first in the interface list is the one passed on as the
        // driver's holder.
        if (holderDaw.isEmpty())
            holderDaw = holder;
    }

    const auto now = (juce::int64)nowMs();
    // firstLookDone is set further down, so the first look stamps nothing.
    result.ended = dawWatch.update (running, !windowExtras.firstLookDone, now);

    if (!result.ended.isEmpty())
        follow.forgetEndedDaws (result.ended);

    const auto linkId = follow.activeLink().dawId();

    if (running.contains (linkId))
        if (auto* controller = follow.controllerDawLink())
            controller->lookAtHostWhenGone();

    if (result.ended.contains (linkId))
    {
        follow.dawProgramEnded();

        // The follower taking the end runs plug-in code, whose own loop may have picked another
        // DAW (and let the ended one's link go): the rest of this look was about the ended one,
        // and the next look sees the DAW picked.
        if (follow.activeLink().dawId() != linkId)
        {
            result.changed = true;
            return result;
        }
    }

    // The DAW let go of the interface a while ago and still runs, not closing: it let go for good.
    if (letGoAt > 0.0 && nowMs() - letGoAt >= letGoKeptMs && running.contains (linkId) && !follow.dawMayBeClosingSoon())
    {
        // Zeroing the time makes this fire once for each time the interface is let go.
        letGoAt = 0.0;
        result.changed = true;
    }

    if (windowState.windowGoneMs > 0 && sources.windowList)
    {
        const auto windows = dawIdsOfPaths (sources.windowList(), true);
        const auto event = windowState.look (linkId, running.contains (linkId), windows.contains (linkId), now);

        if (event != DawWindowWatch::Event::none)
        {
            const bool gone = event == DawWindowWatch::Event::gone;
            juce::Logger::writeToLog ("HALVERIN: " + follow.activeLink().dawName() +
                                      (gone ? "'s window has gone while it runs" : "'s window is back"));
            follow.dawSaysGoodbye (gone ? DawGoodbye::closing : DawGoodbye::cancelled);
            result.changed = true;
        }
    }

    // Settling comes after the update, which sets new stamps, and before startedRecently below
    // reads them.
    if (sources.settleList)
        dawWatch.settle (dawIdsOfPaths (sources.settleList(), true), now);

    // A DAW missing for one look still counts as running.
    addEach (running, dawWatch.goneOnce);
    // Added only now, since update needs the list as read: a DAW put back before it would never be
    // missing twice in a row.
    addEach (live, dawWatch.goneOnce);

    if (!sameIds (dawWatch.goneOnce, windowExtras.goneOnceDaws))
    {
        windowExtras.goneOnceDaws = dawWatch.goneOnce;
        result.changed = true;
    }

    const bool recent = dawWatch.startedRecently (linkId, now);

    if (windowExtras.followsNowName.isNotEmpty() && !live.contains (linkId))
    {
        collector.setFollowsNowName ({});
        result.changed = true;
    }
    // Against what the window shows now: a DAW chosen since the last look may have started lately.
    else if (recent != windowExtras.dawJustStarted)
    {
        result.changed = true;
    }

    // Because goneOnce was added above, a DAW missing for one look doesn't change this set or ask
    // for scripts again. The first look passes even when no DAW runs.
    if (!sameIds (running, windowExtras.runningDaws) || !windowExtras.firstLookDone)
    {
        windowExtras.runningDaws = running;

        // Runs backwards because a removal shifts the entries after it.
        for (int i = windowExtras.scriptWhileRunning.size(); --i >= 0;)
            if (!running.contains (windowExtras.scriptWhileRunning[i]))
                windowExtras.scriptWhileRunning.remove (i);

        windowExtras.firstLookDone = true;
        // The facts drop a refusal of a DAW that no longer runs only once processes were looked at.
        windowExtras.processesLooked = true;
        result.putScripts = true;
        result.changed = true;
    }

    // Without following the armed track no other DAW is suggested, so leftover notes are cleared
    // and the holder isn't judged.
    if (!session.followArmedTrack())
    {
        if (windowExtras.processNote.isNotEmpty() || !windowExtras.otherDawIds.isEmpty())
        {
            windowExtras.processNote.clear();
            windowExtras.otherDawIds.clear();
            result.changed = true;
        }

        return result;
    }

    DriverHolderLook holderLook;
    holderLook.dawId = linkId;
    const auto state = follow.linkState();
    holderLook.linkAnswering = state == LiveLinkState::connected || state == LiveLinkState::followsOtherCopy;
    holderLook.runningDaws = live;
    holderLook.driverDawId = holderDaw;
    holderLook.deviceHolderDawId = deviceHolderDawId;
    holderLook.now = now;
    // driverHolder carries its state from look to look, so this call must run once per look.
    const auto pick = noteDriverHolder (driverHolder, holderLook);

    // A name is shown only while a holder is noted but not yet to be followed by itself.
    const auto holderName = pick.followDawId.isNotEmpty() || driverHolder.pickName.isEmpty()
                                ? juce::String()
                                : dawDisplayName (driverHolder.pickName);

    if (holderName != windowExtras.processNote)
    {
        windowExtras.processNote = holderName;
        result.changed = true;
    }

    // The switch itself is left to the caller through followByItself; the holder's state is
    // cleared so that its judging starts afresh.
    if (pick.followDawId.isNotEmpty())
    {
        juce::Logger::writeToLog ("HALVERIN: follows " + pick.followDawId + " by itself: " + pick.reason);
        collector.setFollowsNowName (dawDisplayName (pick.followDawId));
        windowExtras.processNote.clear();
        windowExtras.otherDawIds.clear();
        clearDriverHolder (driverHolder);
        result.followByItself = pick.followDawId;
        result.changed = true;
        return result;
    }

    // Unlike sameIds, this comparison also takes a new order as a change.
    if (pick.otherDaws != windowExtras.otherDawIds)
    {
        windowExtras.otherDawIds = pick.otherDaws;
        result.changed = true;
    }

    return result;
}

void ProcessWatch::startAnswered (const juce::String& dawId)
{
    // Both times go, so justStarted turns false at once. The next update sets no new stamp while
    // the DAW is still in running or goneOnce.
    dawWatch.startedAt.erase (dawId);
    dawWatch.seenSince.erase (dawId);
}

bool ProcessWatch::justStarted (const juce::String& dawId) const
{
    return dawWatch.startedRecently (dawId, (juce::int64)nowMs());
}

bool ProcessWatch::proToolsSilentTooLong (TolvenFollow& follow)
{
    auto* controller = follow.controllerDawLink();

    // A missing control-surface link counts as silence too. runningDaws includes a DAW missing for
    // one look, so such a gap doesn't restart the count.
    if (follow.activeLink().dawId() == "pro-tools" && windowExtras.runningDaws.contains ("pro-tools") &&
        (controller == nullptr || !controller->proToolsAnswers()))
    {
        const auto now = nowMs();

        // The first silent call stores its own time and so returns false. Silent since 5000, the
        // answer turns true at 65000.
        if (proToolsSilentSince < 0.0)
            proToolsSilentSince = now;

        return now - proToolsSilentSince >= proToolsSilentMs;
    }

    // An answer, an end or a switch to another DAW drops the count. The mark is negative because 0
    // is a valid clock time.
    proToolsSilentSince = -1.0;
    return false;
}

} // namespace quorlin::tolven::ui

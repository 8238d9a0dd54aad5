/*
 * Turns what a DAW sends to its emulated control-surface units into reports of armed, selected and
 * muted tracks, and presses mutes back where that is allowed. Queued port messages are taken in
 * `handleAsyncUpdate`, go to the DAW's own side first and then to a unit, and end in one review,
 * where `reviewStrips` builds and sends the report. A side that leads or reports for itself
 * replaces the strips there. The follower's lists travel the other way, through the guard in
 * `passAppState` to the ledger or the side. Callbacks may stop, restart or delete the link, so
 * code that goes on after one first asks its run watch or token.
 */
#include "links/controller/ControllerDawLink.h"
#include "links/controller/ControllerSide.h"
#include "links/controller/CubaseSide.h"
#include "links/controller/FlScriptSide.h"
#include "links/controller/LogicSide.h"
#include "links/controller/ProToolsSide.h"

#include "app/base/OneShotTimer.h"
#include "links/controller/MixChanges.h"
#include "readers/ProjectFiles.h"

namespace quorlin::tolven
{
namespace
{
    // The sharing watch is given its times through here, so it never gets a 0 from them: a clock
    // that reads 0 is passed on as 1, one millisecond late.
    juce::uint32 atLeastOne (juce::uint32 time)
    {
        return time == 0 ? 1u : time;
    }
} // namespace

//==============================================================================
ControllerDawLink::ControllerDawLink (ControllerDaw daw, Options options)
    : row (std::move (daw)), theOptions (std::move (options)),
      sharingWatch ({row.shortName, theOptions.otherHosts, theOptions.sharingSettleMs}),
      gate (theOptions.guardHoldMs, theOptions.guardWindowMs, theOptions.guardMostChanges)
{
    mutesTracks = theOptions.mutesTracks;
    // One unit when the DAW takes only one or the count is zero or negative, else four at most: 0
    // gives 1, 3 stays 3, 6 gives 4. `makeUnits` and `setUnitCount` use the same rule.
    wantedUnits = row.oneUnit || theOptions.unitCount <= 0 ? 1 : juce::jmin (theOptions.unitCount, 4);
    makeUnits (wantedUnits);

    // Only a DAW whose mutes are pressed on Mackie units gets a ledger here. Elsewhere
    // `muteLedger()` may be null, which is why its users ask first.
    if (row.pressesMuteOnUnits && !row.hui)
    {
        MuteLedgerSettings settings;
        settings.answerWaitMs = theOptions.answerWaitMs;
        settings.muteSettleMs = theOptions.muteSettleMs;
        // Arm times matter only to the guard's hold, so with a hold of 0 the ledger keeps none.
        settings.armTimesKept = theOptions.guardHoldMs > 0;
        settings.armWindowMs = 250;
        settings.rePressGapMs = theOptions.rePressGapMs;
        settings.sharingSettleMs = theOptions.sharingSettleMs;
        mutes.makeLedger (settings, mutesTracks);
    }

    // The side is handed the link itself, so it is made once the units and the ledger stand. The
    // `makeUnits` call above therefore ran without a side to tell.
    dawSide = makeSide (*this);

    // Has to follow `makeSide`: the side may bring a script's mute ledger, and that one is kept in
    // the same file.
    if (row.usesMuteLedger && theOptions.heldMutesFile != juce::File())
        mutes.keepIn (theOptions.heldMutesFile, row.id, dawSide != nullptr ? dawSide->scriptMuteLedger() : nullptr);
}

// The token ends first, so that a delayed look or a posted notice finds the link gone. `stop()`
// then still has its ports and its trace to work with, and the trace closes last.
ControllerDawLink::~ControllerDawLink()
{
    alive.end();
    stop();
    linkPorts.endTrace();
}

// Time for lamps, mutes and port sharing, which the options may replace with a clock of their own.
// `scheduleReview` doesn't use it: its delays are measured against real timers. JUCE's counter is
// 32 bits wide and wraps after about 49 days.
juce::uint32 ControllerDawLink::nowMs() const
{
    return theOptions.clock ? theOptions.clock() : juce::Time::getMillisecondCounter();
}

// The index isn't checked: it must lie between 0 and `builtUnitCount()` - 1. Just one of the two
// unit lists is filled at a time, chosen by `row.hui`.
const UnitSurface& ControllerDawLink::surface (int unit) const
{
    if (row.hui)
        return huiUnits[(size_t)unit];

    return units[(size_t)unit];
}

// Worked out anew at each call, since the project, the side and the guard can change the answer
// while the link runs.
LinkAbilities ControllerDawLink::abilities() const
{
    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.canMuteTracks = !row.hui;
    a.namesOnly = true;
    a.nameLength = row.hui ? 4 : 0;

    // Needs both a file and a DAW whose project format has a reader; a known file alone promises
    // no chains.
    if (project != juce::File() && projectKindOfDaw (row.id) != ProjectKind::None)
    {
        a.knowsProjectFile = true;
        a.readsChains = true;
    }

    if (dawSide != nullptr)
        dawSide->addAbilities (a);

    // With its own mutes the link quiets every armed track it doesn't play, so it follows several.
    if (mayPressMutes())
    {
        a.followsSeveralTracks = true;
        a.reportsCompare = true;
    }

    return a;
}

// Says whether the link may mute at this moment, not just whether muting is switched on. With a
// ledger, a trip, a side that leads the strips or a connected Cubase script each forbid it.
// Without one, the side has to be muting and the guard must not have tripped.
bool ControllerDawLink::mayPressMutes() const
{
    if (!mutesTracks)
        return false;

    if (muteLedger() != nullptr)
        return muteLedger()->mutesTracks && !muteLedger()->isTripped() && !sideLeadsStrips() && !cubaseConnected();

    return dawSide != nullptr && dawSide->mutesNow() && gate.tripName().isEmpty();
}

// While the side leads, the strips' ledger is out of play, so the side alone knows whether it
// quiets tracks by muting.
bool ControllerDawLink::programMutes() const
{
    return sideLeadsStrips() ? dawSide->quietsByMuting() : mayPressMutes();
}

bool ControllerDawLink::sideLeadsStrips() const
{
    return dawSide != nullptr && dawSide->leadsOverStrips();
}

// The Pro Tools side's names, as its side keeps them.
bool ControllerDawLink::proToolsAnswers() const
{
    return side != nullptr && side->answers();
}

void ControllerDawLink::takeProToolsSnapshot (ProToolsSnapshot snapshot)
{
    if (side != nullptr)
        side->take (std::move (snapshot));
}

LiveArmReport ControllerDawLink::proToolsArmReport() const
{
    return side != nullptr ? side->armReport() : LiveArmReport();
}

// Rebuilds the units and everything sized or numbered by them. Pointers from `unitAt` and
// `huiUnitAt` don't outlive this call. The faders hold eight entries per unit, so two units give
// 16, and -1 marks a fader whose position isn't known yet. Forgetting the signature lets the next
// report go out even if its text is the same.
void ControllerDawLink::makeUnits (int count)
{
    const int n = row.oneUnit || count <= 0 ? 1 : juce::jmin (count, 4);
    units.clear();
    huiUnits.clear();
    // The DAW's order of the units before names units that may be gone now.
    unitOrder.clear();

    if (row.hui)
        for (int i = 0; i < n; ++i)
            huiUnits.emplace_back (i);
    else
        for (int i = 0; i < n; ++i)
            units.emplace_back (i > 0, i);

    // The side hears of it once the new units exist, so it can look at them; during construction
    // there is no side yet.
    if (dawSide != nullptr)
        dawSide->unitsMade();
    faders.assign ((size_t)(8 * n), -1);
    reportedFaders = faders;
    reportSignature.forget();
    stripNames.unitsMade (n);
}

//==============================================================================
void ControllerDawLink::start()
{
    if (running)
        return;

    running = true;
    ++runNumber;
    currentState = LiveLinkState::waiting;
    armedThisRun = false;
    reportSignature.forget();

    // Mutes held from before are loaded before the ports open, so they are known when the first
    // strips are read.
    mutes.loadHeld (dawSide != nullptr ? dawSide->scriptMuteLedger() : nullptr);

    if (builtUnitCount() != wantedUnits)
        makeUnits (wantedUnits);

    linkPorts.open (wantedUnits);

    // The watch gets three facts: whether the DAW ran when the side first looked, whether it runs
    // now, and whether anyone can tell at all. Without `hostRuns` the second is false and means
    // nothing, which the third makes clear.
    const bool ranAtStart = dawSide != nullptr && dawSide->hostRanAtStart();
    const bool runsNow = theOptions.hostRuns && theOptions.hostRuns();
    hostWatch.start (ranAtStart, runsNow, (bool)theOptions.hostRuns);
    sharingWatch.restart();

    // The timer is worth running only if there is a question to ask, about the DAW or about other
    // programs on the ports, and a positive interval.
    if ((theOptions.hostRuns || theOptions.otherHosts) && theOptions.hostLookMs > 0)
        startTimer (hostLookTimer, theOptions.hostLookMs);

    if (row.hui && theOptions.huiCheckMs > 0)
        startTimer (huiTimer, theOptions.huiCheckMs);

    if (dawSide != nullptr)
        dawSide->start();

    armWindowLook();
}

// The order matters: mutes are given back while the ports are open and the state still says
// connected, then the run ends, and only then are timers, ports and units cleared. The state goes
// to off without a call to the follower.
void ControllerDawLink::stop()
{
    if (!running)
        return;

    // The lists go before the give-back: a strip review in its wait mutes nothing more.
    gate.clearEntries();
    // Presses go out only on open ports in the connected state, so this can't move below
    // `linkPorts.close()` or the change of state.
    giveBackAtStop();
    if (dawSide != nullptr)
        dawSide->stop();
    stopTimer (appStateTimer);
    tracker.reset();
    if (dawSide != nullptr)
        dawSide->noteKeptArmed();
    // From here on `takeUnitMessage` and `settleNamesLater` start no timer, so the ones stopped
    // below stay stopped.
    running = false;

    for (int id : {muteTimer, reviewTimer, hostLookTimer, sharingTimer, helloRetryTimer, blinkTimer, huiTimer,
                   nameSettleTimer, nameValueTimer, litTimer, setUpTimer, swapTrackerTimer, windowLookTimer})
        stopTimer (id);

    cancelPendingUpdate();
    linkPorts.close();
    // Dropped after the close, so that a message which came in while the ports were closing
    // doesn't wait for the next run.
    linkPorts.dropQueued();

    for (auto& unit : units)
        unit.resetState();

    for (auto& unit : huiUnits)
        unit.resetState();

    // The units were just reset, so the names are read again from their displays; otherwise the
    // old run's names would stay.
    readEveryDisplay();
    std::fill (faders.begin(), faders.end(), -1);
    reportedFaders = faders;
    reportSignature.forget();
    reviewPending = false;
    currentState = LiveLinkState::off;
}

// Calls the follower only on a real change, and as its last step. The follower may stop, restart
// or delete the link in that call, so callers must check their run watch before touching anything
// more.
void ControllerDawLink::setState (LiveLinkState newState)
{
    if (newState == currentState)
        return;

    currentState = newState;

    if (state)
        state (newState);
}

// A HUI link has no Mackie units and so gives an empty list.
std::vector<MidiBytes> ControllerDawLink::connectionQueries() const
{
    std::vector<MidiBytes> queries;

    for (const auto& unit : units)
        queries.push_back (unit.connectionQuery());

    return queries;
}

//==============================================================================
void ControllerDawLink::handleAsyncUpdate()
{
    const auto taken = linkPorts.takeQueued();

    if (!running)
        return;

    // A callback on the way may end the link or start it again; the rest belonged to the run
    // that ended.
    const auto token = alive.watch();
    const auto run = watchRun();

    bool due = false;

    for (const auto& message : taken)
    {
        if (!run.holds())
            return;

        // The queue may hold messages for a unit that a smaller unit count has since removed.
        if (message.unit < 0 || message.unit >= builtUnitCount())
            continue;

        const auto& bytes = message.bytes;

        // A message the side takes as its own never reaches the unit; the side then says itself
        // whether a review is due.
        if (dawSide != nullptr && dawSide->takeMessage (message.unit, bytes))
        {
            if (!run.holds())
                return;

            due = due || dawSide->reviewDue();
            continue;
        }

        // Here the side only looks: the unit still gets the message below.
        if (dawSide != nullptr && dawSide->messageSeen (bytes))
            due = true;

        MidiAnswers answers;
        const auto result = takeUnitMessage (message.unit, bytes, answers);

        // The names are read from the display before the side hears of the change, so that it
        // finds the new ones.
        if (result.changed || result.reset)
            stripNames.readUnitDisplay (message.unit);

        if (result.changed && dawSide != nullptr)
            dawSide->unitChanged();

        // The side may have ended the run in its call; the answers would then go out on ports that
        // are closed or belong to a new run.
        if (!run.holds())
            return;

        for (const auto& answer : answers)
            sendToUnit (message.unit, answer);

        if (result.changed && dawSide != nullptr)
            dawSide->displaysShown();

        if (!run.holds())
            return;

        if (result.changed || result.faderMoved)
            due = true;

        if (result.faderMoved)
            faderMoved = true;
    }

    // With no review delay this runs the review on the spot, callbacks included, so the link may
    // be gone when it returns. That is why the token is asked next.
    if (due)
        scheduleReview();

    if (token.isAlive())
        tellIfWindowFactsChanged();
}

// Feeds one message to its unit and hands the unit's replies back in `answers` without sending
// them: `handleAsyncUpdate` sends them, `pullIncoming` drops them. An index out of range gives an
// empty result.
UnitTakeResult ControllerDawLink::takeUnitMessage (int unit, const MidiBytes& bytes, MidiAnswers& answers)
{
    if (unit < 0 || unit >= builtUnitCount())
        return {};

    if (row.hui)
        return huiUnits[(size_t)unit].takeHostMessage (bytes.data(), bytes.size(), answers, nowMs());

    auto& target = units[(size_t)unit];
    // A copy, since `take` changes the lamps in place and the side compares old with new.
    const auto before = target.lamps;
    const auto result = target.take (bytes.data(), bytes.size(), answers, nowMs(), theOptions.blinkOffMs);

    if (dawSide != nullptr)
        dawSide->lampsTaken (unit, before);

    // A blinking lamp that goes dark sends nothing more to mark the end of its blinking; only time
    // tells, so the units are ticked while one is busy.
    if (target.busy() && running && !isTimerRunning (blinkTimer))
    {
        const int shorter =
            dawSide != nullptr ? dawSide->shortestLampMs (theOptions.blinkOffMs) : theOptions.blinkOffMs;
        // About six ticks fit into the shortest off time, within 10 to 250 ms: 600 ms gives a tick
        // each 100 ms, 30 ms would give 5 and is raised to 10, 3000 ms would give 500 and is cut
        // to 250.
        startTimer (blinkTimer, juce::jlimit (10, 250, shorter / 6));
    }

    return result;
}

// Writes trace lines only and changes no state. `before` must be copied ahead of the step that
// altered the lamps.
void ControllerDawLink::traceRecRdyChanges (int unit, const std::array<int, 32>& before)
{
    if (trace == nullptr || unit < 0 || unit >= (int)units.size())
        return;

    const auto& lamps = units[(size_t)unit].lamps;

    for (int strip = 0; strip < 8; ++strip)
    {
        const bool off = lamps[(size_t)strip] == 0;

        // Only a change between dark and not dark counts; going from one nonzero lamp value to
        // another gives no line.
        if ((before[(size_t)strip] == 0) == off)
            continue;

        const auto lamp = "REC/RDY strip " + juce::String (strip + 1) + " of " + controllerUnitName (unit);

        // The side's wording goes first. Without one, a lamp that went dark gets a line and a lamp
        // that lit gets none.
        if (const auto line = dawSide != nullptr ? dawSide->recRdyTraceLine (lamp, lamps[(size_t)strip]) : std::nullopt)
            traceLine (*line);
        else if (off)
            traceLine (lamp + " counts as off now (off " + juce::String (theOptions.blinkOffMs) + " ms): a disarm");
    }
}

// Gathers a burst of changes into one review. Each new change starts the delay over, but not for
// longer than `reviewMaxDelayMs` after the first. With a delay of 50 and a limit of 200, changes
// every 40 ms move the review on until the one at 200 ms runs it at once. A delay of 0 reviews
// right here, so callers must expect the follower's callbacks.
void ControllerDawLink::scheduleReview()
{
    const auto now = juce::Time::getMillisecondCounter();

    if (!reviewPending)
    {
        reviewPending = true;
        firstPendingAt = now;
    }

    // The unsigned difference stays right when the counter wraps between the two readings.
    if (theOptions.reviewDelayMs > 0 && (int)(now - firstPendingAt) < theOptions.reviewMaxDelayMs)
        startTimer (reviewTimer, theOptions.reviewDelayMs);
    else
        reviewStrips();
}

// Takes in a review that is still waiting: `reviewStrips` clears the pending mark and stops the
// timer, so the same change isn't reviewed twice.
void ControllerDawLink::reviewNow()
{
    reviewPending = true;
    reviewStrips();
}

//==============================================================================
void ControllerDawLink::timerCallback (int timerId)
{
    const auto token = alive.watch();

    switch (timerId)
    {
    case windowLookTimer:
        stopTimer (windowLookTimer);
        armWindowLook();
        break;
    case reviewTimer:
        stopTimer (reviewTimer);
        if (reviewPending)
            reviewStrips();
        break;
    case appStateTimer:
        stopTimer (appStateTimer);
        passAppState();
        break;
    case hostLookTimer:
        if (theOptions.otherHosts && running)
        {
            // Other programs are looked for at each tick, but a review is worth its cost only when
            // the sharing reads differently from before.
            const auto before = portSharing();
            sharingWatch.refreshOtherHosts();
            const auto after = portSharing();

            if (before.state != after.state || before.text != after.text)
                reviewNow();
        }
        // The token comes first in the test: `reviewNow` above may have deleted the link, and
        // `theOptions` with it.
        if (token.isAlive() && theOptions.hostRuns)
            lookAtHost();
        break;
    case muteTimer:
        // Keeps reviewing while there is a ledger, since its waits run out by time and not by a
        // message.
        if (running && muteLedger() != nullptr)
            reviewNow();
        else
            stopTimer (muteTimer);
        break;
    case huiTimer:
    {
        if (!running || !row.hui)
            break;

        bool changed = false;

        for (size_t i = 0; i < huiUnits.size(); ++i)
        {
            // A HUI unit falls silent or ends a blink through time alone, so only this tick can
            // notice it.
            const auto result = huiUnits[i].tick (nowMs(), theOptions.huiSilentMs, theOptions.huiBlinkOffMs);

            if (result.changed || result.reset)
            {
                changed = true;
                stripNames.readUnitDisplay ((int)i);
            }
        }

        if (changed)
            reviewNow();
        break;
    }
    case blinkTimer:
    {
        if (!running)
        {
            stopTimer (blinkTimer);
            break;
        }

        bool changed = false, busy = false;

        for (size_t i = 0; i < units.size(); ++i)
        {
            // Kept for the trace, which compares the lamps from before the tick with those after
            // it.
            const auto before = units[i].lamps;

            if (units[i].tick (nowMs(), theOptions.blinkOffMs))
            {
                changed = true;
                traceRecRdyChanges ((int)i, before);
                stripNames.readUnitDisplay ((int)i);
            }

            busy = busy || units[i].busy();
        }

        // A blink that ends leaves its lamp as it is: this tick is the lamps' change.
        if (changed && dawSide != nullptr)
        {
            const auto run = watchRun();
            dawSide->unitChanged();

            if (!run.holds())
                break;
        }

        // One busy unit is enough to keep the timer; `takeUnitMessage` starts it again at the next
        // blink.
        if (!busy)
            stopTimer (blinkTimer);

        if (changed)
            reviewNow();
        break;
    }
    case nameSettleTimer:
        settleNames();
        break;
    case sharingTimer:
        if (running)
        {
            sharingWatch.refreshOtherHosts();
            reviewNow();
        }
        break;
    default:
        // Ids the link doesn't know belong to the side. One that the side doesn't take either is
        // stopped, or it would go on firing for nothing.
        if (dawSide == nullptr || !dawSide->takeTimer (timerId))
            stopTimer (timerId);
        break;
    }

    // A timer's fact may change nothing that a report carries.
    if (token.isAlive())
        tellIfWindowFactsChanged();
}

//==============================================================================
bool ControllerDawLink::settlesNames() const
{
    return dawSide != nullptr && dawSide->settlesNames();
}

bool ControllerDawLink::namesOnUpperRow() const
{
    return dawSide != nullptr && dawSide->namesOnUpperRow();
}

// A timer that already runs isn't pushed back, so names settle `delayMs` after the first request,
// even while more requests come in.
void ControllerDawLink::settleNamesLater (int delayMs)
{
    if (running && !isTimerRunning (nameSettleTimer))
        startTimer (nameSettleTimer, delayMs);
}

void ControllerDawLink::nameRowsChanged()
{
    sharingWatch.namesChanged (atLeastOne (nowMs()));
}

// A place is the position from left to right in the DAW, a unit the index of its ports. With an
// order of 2, 0, 1, place 0 is unit 2. A place the order doesn't list stands for the unit of the
// same number, so an empty order changes nothing.
int ControllerDawLink::unitAtPlace (int place) const
{
    return place < (int)unitOrder.size() ? unitOrder[(size_t)place] : place;
}

// Cleared first, so that a side which can't tell the order now leaves the plain one and not an old
// one.
void ControllerDawLink::orderUnits()
{
    unitOrder.clear();

    if (dawSide != nullptr)
        dawSide->orderPlaces();
}

std::pair<std::vector<int>, juce::String> ControllerDawLink::unitOrderFacts() const
{
    std::vector<int> order;

    for (int place = 0; place < builtUnitCount(); ++place)
        order.push_back (unitAtPlace (place));

    return {order, dawSide != nullptr ? dawSide->placeOrderText() : juce::String()};
}

int ControllerDawLink::masterAtEnd() const
{
    return dawSide != nullptr ? dawSide->masterAtEnd() : 0;
}

//==============================================================================
void ControllerDawLink::reviewStrips()
{
    reviewPending = false;
    stopTimer (reviewTimer);

    if (!running)
        return;

    // While the DAW's own service answers, it tells more than the strips can.
    if (sideLeadsStrips())
    {
        dawSide->review();
        return;
    }

    if (dawSide != nullptr && dawSide->reportsInsteadOfStrips())
    {
        // What was seen armed on the strips says nothing about a side that reports for itself, so
        // it isn't carried over.
        armedThisRun = false;
        dawSide->review();
        return;
    }

    const auto run = watchRun();

    if (dawSide != nullptr)
        dawSide->stripsReport();

    if (!run.holds())
        return;

    bool anyOnline = false;

    for (int i = 0; i < builtUnitCount(); ++i)
        anyOnline = anyOnline || surface (i).online;

    // One unit online is enough to go on; only when none is does the link count as silent.
    if (!anyOnline)
    {
        goSilent();
        return;
    }

    // Comes before the faders, which are stored by place and not by unit.
    orderUnits();

    // The third strip at place 1 lands at index 10. On a flipped unit the faders stand for
    // something other than volume, so the last volumes are kept until flip ends.
    for (int j = 0; j < builtUnitCount(); ++j)
        if (!surface (unitAtPlace (j)).flip)
            for (size_t k = 0; k < 8; ++k)
                faders[8 * (size_t)j + k] = surface (unitAtPlace (j)).faders[k];

    faderMoved = false;

    // The first review with a unit online since the start or a silence. Everything from the last
    // connection is forgotten before `setState` tells the follower, who may ask the link for facts
    // at once.
    if (currentState != LiveLinkState::connected)
    {
        // Without a way to ask, the DAW counts as running: something did answer.
        hostWatch.connected (!theOptions.hostRuns || theOptions.hostRuns());
        sharingWatch.connected (atLeastOne (nowMs()));
        stripNames.forgetNameRows();

        {
            // Held only for this block. `trackNames` and `setProjectFile` lock the same mutex,
            // which one thread can't take twice, so it must be free before the side and the
            // follower are called.
            const std::lock_guard<std::mutex> guard (shared->lock);
            projectNames.newEpoch();
        }

        armedThisRun = false;
        if (dawSide != nullptr)
            dawSide->connected();
        setState (LiveLinkState::connected);

        // The follower's answer to the connect may end the link or start it again.
        if (!run.holds())
            return;

        mutes.answersAgain();
        armWindowLook();
    }

    refreshProjectRead();
    stripNames.noteNameRows();
    // Settled before the mutes, which must know whether the ports are shared.
    updatePortSharing();
    if (dawSide != nullptr)
        dawSide->stripsRead();
    reviewMutes();

    // Beyond the run, the state is asked too: a callback during the mutes may have left the run
    // alive but no longer connected.
    if (!run.holds() || currentState != LiveLinkState::connected)
        return;

    auto report = stripsReport();
    // Has to come before `sendReport`, since the set-up line is part of the text that decides
    // whether a report is new.
    checkLogicSetUp (report);
    const auto names = trackNames();
    projectNames.update (names, projectRead);
    sendReport (std::move (report), names);
}

// Also runs while the link is still waiting and was never connected; then no state call is made.
// Forgetting the signature makes sure that the first report after the silence goes out, even if
// nothing changed meanwhile.
void ControllerDawLink::goSilent()
{
    reportSignature.forget();
    std::fill (faders.begin(), faders.end(), -1);
    reportedFaders = faders;
    faderMoved = false;

    if (currentState == LiveLinkState::connected)
    {
        // The follower hears of the silence first. If it ends or restarts the link, the steps
        // below must not touch the new run's tracker and mutes.
        const auto run = watchRun();
        setState (LiveLinkState::silent);

        if (!run.holds())
            return;
    }

    tracker.reset();
    if (dawSide != nullptr)
        dawSide->noteKeptArmed();
    sharingWatch.unconfirm();
    stopTimer (sharingTimer);

    if (muteLedger() != nullptr)
    {
        // The ledger is told whether the DAW still runs, since a DAW that is silent and one that
        // has closed are different cases. If no one can tell, it counts as running.
        mutes.silence (!theOptions.hostRuns || theOptions.hostRuns());
        stopTimer (muteTimer);
    }
}

// Sends a full report only when its text differs from the last one, and otherwise just the faders
// that moved, so a fader ride doesn't repeat the whole track list.
void ControllerDawLink::sendReport (LiveArmReport report, const juce::StringArray& names)
{
    if (reportSignature.takeNew (stripsReportText (report, names, setUpLine())))
    {
        // The report carries the volumes itself, so these faders count as told and aren't sent
        // again as changes.
        reportedFaders = faders;
        // The report was built with the serial from before; `takeNew` has accepted a new text
        // since, so the number is read again.
        report.serial = reportSignature.serial();

        if (armReport)
            armReport (report);

        return;
    }

    const auto changes = movedFaders (report.tracks, faders, reportedFaders);
    // Noted before the callback, which may end the link.
    reportedFaders = faders;

    if (!changes.empty() && mixChanges)
        mixChanges (changes);
}

// Builds the id by which a strip's track is known from one report to the next. "Bass" gives
// "mc:bass" and a second one "mc:bass#2". A made-up "Track 3" in epoch 2 gives "mc:track 3@2":
// such a name tells only a place, so the epoch keeps it apart from the same place in another
// project or connection.
juce::String ControllerDawLink::stripKey (const juce::String& name, int repeats, bool madeUpName) const
{
    return "mc:" + name.toLowerCase() + (repeats > 0 ? "#" + juce::String (repeats + 1) : juce::String()) +
           (madeUpName && projectNames.epoch() > 0 ? "@" + juce::String (projectNames.epoch()) : juce::String());
}

//==============================================================================
PortSharing ControllerDawLink::portSharing() const
{
    return sharingWatch.state (connectedNow());
}

juce::String ControllerDawLink::portSharingText() const
{
    return sharingWatch.text (connectedNow(), nowMs());
}

// The timer runs only while the sharing is still settling. Its tick ends in a review, which comes
// back here and stops it once the wait is over.
void ControllerDawLink::updatePortSharing()
{
    if (const auto said = sharingWatch.update (connectedNow(), nowMs()); said.isNotEmpty())
        traceLine ("ports " + said);

    // Eight looks per settling time, within 10 to 250 ms: 800 ms gives one each 100 ms.
    if (!sharingWatch.waitsToSettle (connectedNow()))
        stopTimer (sharingTimer);
    else if (!isTimerRunning (sharingTimer))
        startTimer (sharingTimer, juce::jlimit (10, 250, theOptions.sharingSettleMs / 8));
}

//==============================================================================
LiveArmReport ControllerDawLink::stripsReport() const
{
    LiveArmReport report;
    report.valid = 1;
    report.serial = reportSignature.serial();
    // No track selected yet; the first selected place fills it below.
    report.selectedIndex = -1;

    const bool confirmed = portSharing().state == PortSharing::confirmed;

    // Until the sharing is confirmed the strips may be another program's: a DAW whose script
    // will tell its tracks gets none from them meanwhile.
    if (!confirmed && (cubase != nullptr || fl != nullptr))
        return report;

    if (project != juce::File() && projectKindOfDaw (row.id) != ProjectKind::None)
        report.project = projectRead.getFullPathName();

    report.timeStamp = juce::Time::getHighResolutionTicks();
    juce::StringArray taken;
    int named = 0;

    for (size_t j = 0; j < (size_t)builtUnitCount(); ++j)
    {
        const int unitIndex = unitAtPlace ((int)j);
        const auto& unit = surface (unitIndex);

        for (int k = 0; k < 8; ++k)
        {
            const int p = 8 * (int)j + k;
            auto name = stripNames.nameAt (unitIndex, k);
            // Lamps on ports that another program may also use prove nothing, so no strip counts
            // as armed until the sharing is confirmed.
            const bool lit = confirmed && unit.lamps[(size_t)k] != 0;
            // The lamp is dark, but the side still holds the track as armed through an interface
            // swap.
            const bool kept = confirmed && !lit && dawSide != nullptr && dawSide->keptArmedAt (unitIndex, k, p);
            const bool armed = lit || kept;

            // `keptArmedAt` may say yes only while the tracker has a chosen track, as its name is
            // read here without asking. The display may show something else during the swap.
            if (kept)
                name = tracker.chosen()->name;
            const bool selected = unit.lamps[(size_t)(24 + k)] != 0;
            const bool shownName = name.isNotEmpty();

            // A strip without a name is left out unless it is armed; an armed one must not be
            // lost, so it is named by its place: the third strip at place 1 has index 10 and
            // becomes "Track 11".
            if (shownName)
                ++named;
            else if (!armed)
                continue;
            else
                name = "Track " + juce::String (p + 1);

            // Counts the same name on earlier strips, ignoring case as `stripKey` does. Strips
            // that aren't reported count too: otherwise the second "Bass" would change its id
            // whenever the first is armed or disarmed.
            int repeats = 0;

            for (const auto& earlier : taken)
                if (earlier.equalsIgnoreCase (name))
                    ++repeats;

            taken.add (name);

            if (!armed && !selected)
                continue;

            LiveTrack track;
            track.index = p;
            track.name = name;
            track.armed = armed;
            track.selected = selected;
            track.heldThroughSwap = kept;
            // The 32 lamps lie in four groups of eight: record from 0, solo from 8, mute from 16,
            // select from 24.
            track.solo = unit.lamps[(size_t)(8 + k)] != 0;
            track.muted = !row.hui && unit.lamps[(size_t)(16 + k)] != 0;
            // A mute the strips show is the DAW's own: the program's copy plays on under it.
            track.muteApplies = false;
            track.id = stripKey (name, repeats, !kept && !shownName);

            // The program's own press is no mute of the person's: the track shows as it was before.
            if (const auto before = muteLedger() != nullptr ? muteLedger()->stateOf (track.id) : std::nullopt)
            {
                track.muted = *before;

                // Listed as held only if it was unmuted before the press; a track the person had
                // muted already isn't the program's to give back.
                if (!*before)
                    report.heldTracks.push_back ({p, name, "unmuted", false});
            }

            const auto input = theOptions.inputOf ? theOptions.inputOf (name) : ControllerInput();
            track.inputType = "Ext. In";
            track.inputCategory = "external";
            // Channels count from 0 inside and from 1 in the text: channel 0 in stereo reads
            // "1/2", channel 2 in mono reads "3".
            track.inputChannel = juce::String (input.channel + 1) +
                                 (input.stereo ? "/" + juce::String (input.channel + 2) : juce::String());
            track.stereo = input.stereo;

            // A fader not heard from yet is -1 and leaves the volume unknown, rather than shown as
            // silence.
            if (!row.hui && faders[(size_t)p] >= 0)
            {
                track.volumeKnown = true;
                // Fader positions are 14 bits wide, so 0 to 16383 become 0.0 to 1.0 and 8192 comes
                // out just above one half.
                track.volume = faders[(size_t)p] / 16383.0;
                track.volumeText = faderDbText (faders[(size_t)p]);
            }

            if (armed)
                ++report.armedCount;

            // With several strips selected, the first in place order counts.
            if (selected && report.selectedIndex < 0)
                report.selectedIndex = p;

            report.tracks.push_back (std::move (track));
        }
    }

    // Master strips at the end carry names but are no tracks: 16 named strips with one master give
    // 15.
    report.audioTrackCount = named - masterAtEnd();

    report.holdFirstHeldTrack();
    return report;
}

juce::StringArray ControllerDawLink::describe() const
{
    juce::StringArray lines;
    lines.add ("ports: " + portSharingText());

    // A side that answers says more than the strips; the line names which one leads.
    if (dawSide == nullptr || !dawSide->describeFollowing (lines))
        lines.add ("armed since " + row.shortName + " connected: " +
                   (currentState != LiveLinkState::connected ? juce::String ("(not connected now)")
                                                             : juce::String (armedThisRun ? "yes" : "no")));

    const auto texts = unitTexts();

    for (int j = 0; j < texts.size(); ++j)
        lines.add ("unit " + juce::String (j + 1) + ": " + texts[j]);

    if (dawSide != nullptr)
        dawSide->describeSurface (lines);

    return lines;
}

//==============================================================================
// Logic Pro's facts, as its side keeps them.
const juce::String& ControllerDawLink::setUpLine() const noexcept
{
    static const juce::String none;
    return logic != nullptr ? logic->setUpLine() : none;
}

const juce::StringArray& ControllerDawLink::rememberedSetUps() const noexcept
{
    static const juce::StringArray none;
    return logic != nullptr ? logic->rememberedSetUps() : none;
}

bool ControllerDawLink::setUpRemembered() const
{
    return logic != nullptr && logic->setUpRemembered();
}

bool ControllerDawLink::logicListsOwnUnits() const
{
    return logic != nullptr && logic->listsOwnUnits();
}

juce::String ControllerDawLink::logicSetUpAdvice()
{
    return logic != nullptr ? logic->setUpAdvice() : juce::String();
}

juce::String ControllerDawLink::logicSetUpAdviceText (std::pair<int, int> counts, bool orderTextPresent,
                                                      bool afterRefusedPress)
{
    return LogicSide::setUpAdviceText (counts, orderTextPresent, afterRefusedPress);
}

// A side that handles the set-up check ends it here. Otherwise `armedThisRun` stays true once an
// armed track was seen, until the next connect or start clears it.
void ControllerDawLink::checkLogicSetUp (const LiveArmReport& report)
{
    if (dawSide != nullptr && dawSide->checkSetUp (report))
        return;

    armedThisRun = armedThisRun || std::any_of (report.tracks.begin(), report.tracks.end(),
                                                [] (const LiveTrack& t) { return t.armed; });
}

std::pair<juce::String, bool> ControllerDawLink::litWithoutBlinkFact() const
{
    return logic != nullptr ? logic->litWithoutBlinkFact() : std::pair<juce::String, bool>();
}

void ControllerDawLink::noteLitWithoutBlink()
{
    if (logic != nullptr)
        logic->noteLitWithoutBlink();
}

bool ControllerDawLink::dawRunsUnansweredRecently() const
{
    return logic != nullptr && logic->runsUnansweredFor (false);
}

bool ControllerDawLink::dawRunsUnansweredTooLong() const
{
    return logic != nullptr && logic->runsUnansweredFor (true);
}

// Counts only while connected, whereas `interfaceChanged` passes its news on whenever the link
// runs.
void ControllerDawLink::interruption (double timeMs)
{
    juce::ignoreUnused (timeMs);

    if (logic != nullptr && currentState == LiveLinkState::connected)
        logic->interruption();
}

void ControllerDawLink::interfaceChanged()
{
    if (logic != nullptr && running)
        logic->interruption();
}

juce::String ControllerDawLink::keptArmedName() const
{
    return logic != nullptr ? logic->keptArmedName() : juce::String();
}

bool ControllerDawLink::logicShowsNothing() const
{
    return logic != nullptr && logic->showsNothing();
}

const juce::String& ControllerDawLink::refusedPressAdvice() const noexcept
{
    static const juce::String none;
    return logic != nullptr ? logic->refusedPressAdvice() : none;
}

bool ControllerDawLink::namesShownAfterNameValue() const noexcept
{
    return logic != nullptr && logic->namesShownAfterNameValue();
}

void ControllerDawLink::putAwayNamesShown() noexcept
{
    if (logic != nullptr)
        logic->putAwayNamesShown();
}

bool ControllerDawLink::valuesShownAfterNameValue() const noexcept
{
    return logic != nullptr && logic->valuesShownAfterNameValue();
}

// Must name the tracks by the same source and places as the report in use: the Cubase script
// first, then Pro Tools, then the strips.
juce::StringArray ControllerDawLink::trackNames() const
{
    if (cubaseConnected())
        return cubaseTrackNames();

    // The session's audio tracks, at the places the Pro Tools report numbers them by.
    if (proToolsAnswers())
    {
        const std::lock_guard<std::mutex> guard (shared->lock);
        // The list is copied while the lock is held, so the caller may keep it without locking.
        return shared->proToolsAudioTracks;
    }

    return stripNames.inPlaceOrder();
}

// Null outside the range, and for each index on a HUI link. The unit stays the link's own and is
// gone after the next `makeUnits`.
const MackieUnit* ControllerDawLink::unitAt (int index) const
{
    return index >= 0 && index < (int)units.size() ? &units[(size_t)index] : nullptr;
}

const HuiUnit* ControllerDawLink::huiUnitAt (int index) const
{
    return index >= 0 && index < (int)huiUnits.size() ? &huiUnits[(size_t)index] : nullptr;
}

//==============================================================================
void ControllerDawLink::lookAtHostWhenGone()
{
    if (running && hostWatch.goneAtLastLook())
        lookAtHost();
}

void ControllerDawLink::lookAtHost()
{
    if (!theOptions.hostRuns)
        return;

    const bool runs = theOptions.hostRuns();
    // Compared as a count, since the DAW's end may be noted on a path other than the result this
    // look returns.
    const int endsBefore = hostWatch.goneCount();
    const auto seen = hostWatch.look (runs, currentState == LiveLinkState::connected);

    // With the DAW closed, the tracks left muted in it are no longer named, whichever watch saw
    // it close first.
    if (hostWatch.goneCount() != endsBefore && muteLedger() != nullptr)
    {
        const auto before = muteFacts();
        const auto run = watchRun();
        // Only the pending part of the ledger goes: there is no DAW left to answer a press.
        muteLedger()->dropPending();
        tellIfMuteFactsChanged (before);

        if (!run.holds())
            return;
    }

    if (seen == HostRunWatch::Seen::lookAgain)
    {
        // Only this look again takes the second look: a stop and start since, or another
        // look again, leaves it nothing to do.
        OneShotTimer::callAfter (juce::jmax (0, theOptions.hostLookAgainMs),
                                 [this, token = alive.watch(), number = hostWatch.lookAgainNumber()]
                                 {
                                     // The token must be asked first, as the other two tests read
                                     // the link.
                                     if (token.isAlive() && running && hostWatch.looksAgain (number))
                                     {
                                         lookAtHost();

                                         if (token.isAlive())
                                             tellIfWindowFactsChanged();
                                     }
                                 });
        return;
    }

    // A DAW that has quit sends nothing to say so. The units are reset by hand and reviewed at
    // once, instead of showing its last lamps until something else notices.
    if (seen == HostRunWatch::Seen::quitWhileConnected)
    {
        for (auto& unit : units)
            unit.resetState();

        if (dawSide != nullptr)
            dawSide->dawQuit();

        for (auto& unit : huiUnits)
            unit.resetState();

        readEveryDisplay();
        reviewNow();
    }
}

//==============================================================================
std::function<ChainHandOver (const TrackRef&)> ControllerDawLink::chainReader()
{
    if (dawSide != nullptr)
        if (auto reader = dawSide->chainReader())
            return reader;

    if (projectKindOfDaw (row.id) == ProjectKind::None)
        return {};

    return projectChainReader (shared, row.shortName, alive.watch(),
                               dawSide != nullptr ? dawSide->chainReading() : nullptr,
                               [link = this]
                               {
                                   if (link->projectNotice)
                                       link->projectNotice();
                               });
}

//==============================================================================
void ControllerDawLink::setProjectFile (const juce::File& file)
{
    if (file == project)
        return;

    project = file;
    projectRead = logicActiveProjectFile (file);
    // A track kept as armed through an interface swap belongs to the project before.
    tracker.reset();
    if (dawSide != nullptr)
        dawSide->noteKeptArmed();

    // The slots and the project they belong to change under one lock, so a reader on another
    // thread never sees one without the other.
    const std::lock_guard<std::mutex> guard (shared->lock);
    shared->flFileSlotsByTrack.clear();
    shared->flSlotsProject = file;
    projectNames.newEpoch();
}

void ControllerDawLink::refreshProjectRead()
{
    if (project == juce::File())
        return;

    // Logic Pro may open another alternative of the same package; while its information list
    // names none that is there, the file found last stays.
    const auto active = logicActiveProjectFile (project);

    // Moves only to a file that exists, unless the current one is gone: then even a missing answer
    // is taken, since the old path is no better.
    if (!projectRead.exists() || (active != projectRead && active.existsAsFile()))
        projectRead = active;
}

void ControllerDawLink::setUnitCount (int count)
{
    const int n = row.oneUnit || count <= 0 ? 1 : juce::jmin (count, 4);

    if (n == wantedUnits)
        return;

    wantedUnits = n;

    if (running)
    {
        // The stop works on the old units, which it still needs to give back mutes; only then are
        // the new ones made.
        stop();
        makeUnits (n);
        start();
        // `start` has set waiting without telling anyone, and `setState` ignores a state that is
        // already set. Going by way of off makes the follower hear of it.
        currentState = LiveLinkState::off;
        setState (LiveLinkState::waiting);
    }
    else
    {
        makeUnits (n);
    }
}

void ControllerDawLink::setNameRows (bool lower)
{
    if (lower == stripNames.onLowerRow())
        return;

    stripNames.setLowerRow (lower);

    if (running && currentState == LiveLinkState::connected)
        reviewNow();
}

void ControllerDawLink::recheckStrips()
{
    if (running && currentState == LiveLinkState::connected)
        reviewNow();
}

void ControllerDawLink::dawProgramEnded()
{
    if (muteLedger() != nullptr)
        muteLedger()->dropPending();

    tracker.reset();

    if (tracker.changed() && running)
    {
        const auto run = watchRun();
        // Cleared before the review, so that the same change isn't acted on again by what the
        // review calls.
        tracker.clearChanged();
        reviewNow();

        if (!run.holds())
            return;
    }

    if (dawSide != nullptr)
        dawSide->noteKeptArmed();
}

} // namespace quorlin::tolven

namespace quorlin::tolven
{

//==============================================================================
void ControllerDawLink::setMutesTracks (bool on)
{
    // Compared before the new value is stored. The ledger keeps a switch of its own, and
    // `mayPressMutes` asks both, so the two must change together.
    const bool changed = on != mutesTracks;
    mutesTracks = on;

    if (muteLedger() != nullptr && changed)
    {
        muteLedger()->mutesTracks = on;
        reviewMutesSoon();
    }

    if (changed && running && dawSide != nullptr)
        dawSide->mutesTracksChanged();
}

// A side that guards itself gets the lists as they are. For the others the gate keeps them, so
// that `passAppState` can pass them again later without a new call.
void ControllerDawLink::tellAppState (std::vector<LinkTrack> monitoring, std::vector<LinkTrack> ready,
                                      juce::StringArray know)
{
    if (dawSide != nullptr && dawSide->guardsItself())
    {
        dawSide->tellAppState (monitoring, ready, know);
        return;
    }

    gate.keep (std::move (monitoring), std::move (ready), std::move (know));
    passAppState();
}

void ControllerDawLink::passAppState()
{
    // The guard stands between the follower's lists and whatever mutes for them: the ledger's
    // presses and the FL and Cubase scripts.
    if (muteLedger() == nullptr && (dawSide == nullptr || !dawSide->mutesForFollower()))
        return;

    // Timer 7 runs this step too, with no follower update behind it to show what changed.
    const auto factsBefore = muteFacts();
    const auto now = nowMs();
    const auto passed = gate.pass (now);
    const auto& letThrough = passed.letThrough;

    if (passed.trippedNow)
        juce::Logger::writeToLog ("HALVERIN: " + row.shortName + " kept changing " + gate.tripName() +
                                  " while HALVERIN muted it; nothing more is muted there this run");

    // The gate is holding something back until `due`, so this step must run again then. A time 400
    // ms ahead gives 400; one already 5 ms past gives -5, which is raised to 10.
    if (const auto due = passed.due; due && running)
        startTimer (appStateTimer, juce::jmax (10, (int)(*due - now)));

    if (muteLedger() != nullptr)
    {
        // The ledger learns of a trip before it gets the lists, so they can't lead to another
        // press.
        if (gate.tripName().isNotEmpty())
            muteLedger()->tripByGuard (gate.tripName());

        muteLedger()->takeStrips (letThrough);
        const auto run = watchRun();
        reviewMutesSoon();

        // The window's answer to the mute facts may end the link or start it again.
        if (!run.holds())
            return;
    }

    if (dawSide != nullptr)
        dawSide->tellAppState (letThrough, gate.ready(), gate.know());

    tellIfMuteFactsChanged (factsBefore);
}

void ControllerDawLink::reset()
{
    reportSignature.forget();

    if (dawSide != nullptr)
        dawSide->reset();
}

// A side that guards itself deals with the compare alone. Otherwise the side and the ledger both
// hear of it, and the mutes are reviewed only if the ledger's value changes.
void ControllerDawLink::setCompare (bool on)
{
    if (dawSide != nullptr && dawSide->guardsItself())
    {
        dawSide->setCompare (on);
        return;
    }

    if (dawSide != nullptr)
        dawSide->setCompare (on);

    if (muteLedger() == nullptr || muteLedger()->compare == on)
        return;

    muteLedger()->compare = on;
    reviewMutesSoon();
}

MuteFacts ControllerDawLink::muteFacts() const
{
    auto facts = muteLedger() != nullptr ? muteLedger()->facts() : MuteFacts();

    // With a ledger the trip was already handed to it in `passAppState`, so the gate's own is told
    // only where there is none.
    if (muteLedger() == nullptr && gate.tripToTell().isNotEmpty())
        facts.tripTrack = gate.tripToTell();

    if (dawSide != nullptr)
        dawSide->addMuteFacts (facts);

    return facts;
}

// `before` must be taken ahead of the step that may change the facts. The callback may end the
// link, so callers do this last or check their run afterwards.
void ControllerDawLink::tellIfMuteFactsChanged (const MuteFacts& before)
{
    if (muteFactsChanged && muteFacts() != before)
        muteFactsChanged();
}

// A notice can sit in the ledger, the gate or the side; clearing only some of them would leave it
// showing in `muteFacts`.
void ControllerDawLink::dismissMuteNotices()
{
    const auto before = muteFacts();

    if (muteLedger() != nullptr)
        muteLedger()->clearNotices();

    gate.dismissTrip();

    if (dawSide != nullptr)
        dawSide->dismissMuteNotices();

    tellIfMuteFactsChanged (before);
}

void ControllerDawLink::acknowledgeSavedMutes()
{
    const auto before = muteFacts();

    if (dawSide != nullptr)
        dawSide->acknowledgeSavedMutes();

    tellIfMuteFactsChanged (before);
}

void ControllerDawLink::saveHeldMutes()
{
    mutes.saveHeld();
}

// Brings the units up to date at once, without the rest of `handleAsyncUpdate`: the side isn't
// offered the messages, no review follows, and the units' answers aren't sent.
void ControllerDawLink::pullIncoming()
{
    const auto taken = linkPorts.takeQueued();

    for (const auto& message : taken)
    {
        if (message.unit < 0 || message.unit >= builtUnitCount())
            continue;

        MidiAnswers unsent;
        takeUnitMessage (message.unit, message.bytes, unsent);
    }
}

// Hands the ledger the facts that decide whether a press may still go out: connected with open
// ports, and sharing confirmed. `stop()` must call it before it changes either.
void ControllerDawLink::giveBackAtStop()
{
    mutes.giveBackAtStop (currentState == LiveLinkState::connected && ports != nullptr,
                          portSharing().state == PortSharing::confirmed, portSharingText(), nowMs(),
                          theOptions.giveBackWaitMs);
    stopTimer (muteTimer);
}

void ControllerDawLink::muteLines (juce::StringArray& names) const
{
    // What a stop could give back: it presses only where it did, on ports no one else talks on.
    const bool stopPresses = running && currentState == LiveLinkState::connected && ports != nullptr &&
                             portSharing().state == PortSharing::confirmed;
    mutes.lines (names, stopPresses, nowMs());
}

ControllerDawLink::HeldPresses ControllerDawLink::heldPresses() const
{
    return mutes.heldPresses();
}

void ControllerDawLink::takeHeldPresses (const HeldPresses& presses)
{
    mutes.takeHeldPresses (presses);
}

//==============================================================================
bool ControllerDawLink::scriptAnswering() const
{
    return fl != nullptr && fl->answering();
}

// Points into the side's own state, so it is for reading at once and not for keeping.
const FlScriptState* ControllerDawLink::scriptState() const noexcept
{
    return fl != nullptr ? &fl->state : nullptr;
}

LiveArmReport ControllerDawLink::scriptReport() const
{
    return fl != nullptr ? fl->reportNow() : LiveArmReport();
}

bool ControllerDawLink::flHandleSysEx (int unitIndex, const MidiBytes& message)
{
    return fl != nullptr && fl->takeMessage (unitIndex, message);
}

void ControllerDawLink::flReport()
{
    if (fl != nullptr)
        fl->review();
}

void ControllerDawLink::flTick()
{
    if (fl != nullptr)
        fl->tick();
}

void ControllerDawLink::flReportAgain()
{
    if (fl != nullptr)
        fl->reportAgain();
}

void ControllerDawLink::askParams (const LinkTrack& track, const juce::String& device, int nth, int from, bool native)
{
    if (dawSide != nullptr)
        dawSide->askParams (track, device, nth, from, native);
}

juce::String ControllerDawLink::otherCopyName() const
{
    return dawSide != nullptr ? dawSide->otherCopyName() : juce::String();
}

//==============================================================================
bool ControllerDawLink::takeCubaseMessage (int unitIndex, const MidiBytes& message)
{
    return cubase != nullptr && cubase->takeMessage (unitIndex, message);
}

// Only for a link that has a Cubase side: like `cubaseReport`, it uses the side without asking
// whether there is one.
void ControllerDawLink::cubaseReview()
{
    cubase->review();
}

LiveArmReport ControllerDawLink::cubaseReport() const
{
    return cubase->reportNow();
}

bool ControllerDawLink::cubaseConnected() const
{
    return cubase != nullptr && cubase->connected();
}

bool ControllerDawLink::cubaseScriptConnected() const
{
    return cubase != nullptr && cubase->scriptConnected();
}

// The side keeps ownership of the script link; the caller only borrows it.
ScriptDawLink* ControllerDawLink::cubaseLink() const
{
    return cubase != nullptr ? cubase->link.get() : nullptr;
}

void ControllerDawLink::pumpCubaseLink()
{
    if (cubase != nullptr)
        cubase->pump();
}

juce::StringArray ControllerDawLink::cubaseTrackNames() const
{
    return cubase != nullptr ? cubase->names : juce::StringArray();
}

// Holds a plain pointer to this link and doesn't keep it alive.
DawLinkMember ControllerDawLink::member()
{
    return {.controller = this};
}

} // namespace quorlin::tolven

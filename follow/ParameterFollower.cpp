/*
 * Keeps the effects loaded in the track chains in step with the parameter values a DAW tells. A
 * tick walks the loaded entries, sorts each row into a kind, and sends asks for rows whose values
 * are still untold, with a timer running while an ask is pending. Answers and unasked changes
 * enter through one gate that queues whatever arrives while another is being taken, then are
 * matched to a row by track, by device name or class, and by a count among equals. Calls to the
 * chains, the plug-ins or the callbacks can lead back in here, so the code around them works with
 * copies, looks entries up again and compares toldEra before going on.
 */
#include "follow/ParameterFollower.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/LiveDeviceTranslation.h"
#include "stockdevices/live/ReportedDevices.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace quorlin::tolven
{
namespace
{
    // The limit for plug-in copies and own effects, which play while they are asked about. After
    // the third ask the tick passes over the row and no longer keeps the timer alive for it; the
    // count goes back to 0 when the track or row is asked again or the asker is taken away. Rows
    // that wait for settings follow other limits.
    constexpr int maxAsks = 3;

    // The unsigned subtraction stays right when the millisecond counter wraps: since 0xFFFFFF00
    // and now 0x00000100 give 512, which is below 1500. Comparing now with since + span would fail
    // there. An elapsed time equal to the span is no longer below it.
    bool elapsedBelow (juce::uint32 now, juce::uint32 since, juce::uint32 span)
    {
        return now - since < span;
    }

    // Gives null both for an empty slot and for a slot whose processor is not a hosted plug-in
    // instance, so callers need one test.
    juce::AudioPluginInstance* instanceOf (const std::shared_ptr<MonitorSlot>& slot)
    {
        return slot == nullptr ? nullptr : dynamic_cast<juce::AudioPluginInstance*> (&slot->getProcessor());
    }

    bool isPluginKind (int kind)
    {
        return kind == kindVst3 || kind == kindAudioUnit || kind == kindClap;
    }

} // namespace

//==============================================================================
void ParameterFollower::EarlyValues::markApplied (const std::shared_ptr<MonitorSlot>& copy, juce::Time fileTime)
{
    // Drops the records of copies that are gone and any earlier record of this same copy, so a
    // living copy has one record with its latest file time. The list holds copies weakly and does
    // not keep them loaded.
    applied.erase (std::remove_if (applied.begin(), applied.end(),
                                   [&] (const auto& given)
                                   {
                                       const auto held = given.first.lock();
                                       return held == nullptr || held == copy;
                                   }),
                   applied.end());
    applied.emplace_back (copy, fileTime);
}

//==============================================================================
ParameterFollower::ParameterFollower (TrackChains& chainModel, const juce::File& folder)
    : chains (chainModel), nativeParams (folder)
{
    // The window is the unit for the other waits: plug-in copies and own effects are asked again
    // after one window (1500 ms), waiting rows get two (3000 ms) to be answered, and the tick's
    // timer runs at a third (500 ms).
    askWindowMs = 1500;
    resendTimer.call = [this] { resendTick(); };
    followedLinesTimer.call = [this] { flushFollowedLines(); };
}

ParameterFollower::~ParameterFollower()
{
    // Both callbacks capture this, so they are cleared and their timers stopped before the members
    // they use are destroyed. The last stopTimer() ends the follower's own timer, which drives the
    // tick.
    resendTimer.call = nullptr;
    resendTimer.stopTimer();
    followedLinesTimer.call = nullptr;
    followedLinesTimer.stopTimer();
    stopTimer();
}

juce::uint32 ParameterFollower::now() const
{
    // A clock set from outside replaces the system counter. The counter has 32 bits and wraps
    // after about 49 days, so times from here are to be compared through elapsedBelow.
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

//==============================================================================
// The rows and how they are asked

bool ParameterFollower::entryUsable (const TrackChainEntry& entry)
{
    return entry.origin.kind == ChainOrigin::ownPlugins && !isPresetEditRef (entry) && !isMakePresetRef (entry);
}

bool ParameterFollower::entryAsked (const TrackChainEntry& entry)
{
    // Adds the loaded state to entryUsable. Asking and matching answers need loaded rows, while
    // wantsFollowing settles for a usable entry that is not being read again.
    return entry.state == TrackChainEntry::loaded && entryUsable (entry);
}

bool ParameterFollower::followsRow (const TrackChainEntry& entry, size_t row) const
{
    if (!asker || !entryAsked (entry) || row >= entry.rows.size())
        return false;

    // The two waiting kinds are left out: such a row has no values of its own yet that could
    // follow the DAW.
    const auto kind = kindOfRow (entry, row);
    return kind == RowKind::mappedEffect || kind == RowKind::liveEffect || kind == RowKind::plugin;
}

bool ParameterFollower::namesTrack (const TrackRef& ref, const juce::String& trackId, int index, bool isReturn)
{
    if (ref.isReturn != isReturn)
        return false;

    // When both sides have an id, the ids alone decide, even if the places agree: id "a" at place
    // 2 is not id "b" at place 2. The place counts only when one side has no id, so a track that
    // moved is still found by its id.
    if (ref.id.isNotEmpty() && trackId.isNotEmpty())
        return ref.id == trackId;

    return ref.index == index;
}

juce::String ParameterFollower::rowName (const ChainRow& row)
{
    return row.deviceName.isNotEmpty() ? row.deviceName : row.text;
}

int ParameterFollower::nthOfRowName (const TrackChainEntry& entry, size_t row)
{
    // Counts the earlier rows that share the shortened name, from 0: in rows A, B, A the third
    // gives 1. The row must exist, as there is no range check here. Answers are matched with the
    // same count, so both sides must shorten names alike.
    const auto name = cutName (rowName (entry.rows[row]));
    int nth = 0;

    for (size_t i = 0; i < row; ++i)
        if (cutName (rowName (entry.rows[i])) == name)
            ++nth;

    return nth;
}

int ParameterFollower::nthOfClass (const TrackChainEntry& entry, size_t row)
{
    if (row >= entry.chain.devices.size())
        return 0;

    // Counts by class tag, not by shown name, and takes in only the DAW's own devices, so a
    // plug-in between two devices of one class does not shift the number. A row past the file's
    // devices gives 0.
    const auto& tag = entry.chain.devices[row].kindTag;
    int nth = 0;

    for (size_t i = 0; i < row; ++i)
        if (entry.chain.devices[i].kind == kindDawDevice && entry.chain.devices[i].kindTag == tag)
            ++nth;

    return nth;
}

double ParameterFollower::tempoForLive (const TrackChainEntry& entry) const
{
    // A told tempo above 0 wins over the one from the file. Here the file's tempo is used even
    // when it is not marked as known, unlike in tempoForMapping.
    return toldTempo > 0.0 ? toldTempo : entry.chain.tempo;
}

double ParameterFollower::tempoForMapping (const TrackChainEntry& entry) const
{
    if (toldTempo > 0.0)
        return toldTempo;

    // 0 stands for no known tempo: with nothing told and 120 in an entry whose tempoKnown is
    // false, this gives 0 where tempoForLive gives 120.
    return entry.chain.tempoKnown ? entry.chain.tempo : 0.0;
}

ParameterFollower::RowKind ParameterFollower::kindOfRow (const TrackChainEntry& entry, size_t row) const
{
    if (row >= entry.rows.size())
        return RowKind::none;

    // The tests run in a fixed order and the first that holds names the row, so a row that still
    // waits for told settings is asked as waiting whatever else would fit it. Moving a test
    // changes how such a row is asked and which limits apply.
    if (rowWaitsForToldSettings (entry, row))
        return RowKind::stockWaiting;

    if (rowPlaysMappedEffect (entry, row))
        return RowKind::mappedEffect;

    if (isLiveWaiting (entry, row))
        return RowKind::liveWaiting;

    if (isLiveEffect (entry, row))
        return RowKind::liveEffect;

    const auto& r = entry.rows[row];

    if (row < entry.chain.devices.size() && instanceOf (r.slot) != nullptr && r.standInName.isEmpty() &&
        r.standInKey.isEmpty() && !madeInProgram (r) && isPluginKind (entry.chain.devices[row].kind))
        return RowKind::plugin;

    return RowKind::none;
}

ParameterFollower::Ask ParameterFollower::askFor (const TrackChainEntry& entry, size_t row, RowKind kind) const
{
    Ask ask;
    ask.track = LinkTrack::of (entry.ref);

    switch (kind)
    {
        // Playing and waiting rows of this sort are named the same way, through their stock
        // identity. Without one, the device name is not filled in here.
        case RowKind::mappedEffect:
        case RowKind::stockWaiting:
            if (const auto identity = stockIdentity (entry, row))
            {
                ask.device = identity->name;
                ask.nth = identity->nth;
            }
            break;
        case RowKind::liveWaiting:
            // A waiting row is asked by the class's display name, but its number still counts rows
            // of the same class tag. The native flag marks the ask as one for a Live device and is
            // kept for its further pages.
            if (const auto* live = findLiveClass (entry.chain.devices[row].kindTag))
                ask.device = live->displayName;
            ask.nth = nthOfClass (entry, row);
            ask.native = true;
            break;
        case RowKind::liveEffect:
            ask.device = entry.rows[row].deviceName;
            ask.nth = nthOfClass (entry, row);
            ask.native = true;
            break;
        case RowKind::plugin:
            ask.device = cutName (rowName (entry.rows[row]));
            ask.nth = nthOfRowName (entry, row);
            break;
        case RowKind::none:
            break;
    }

    return ask;
}

//==============================================================================
// The tick

void ParameterFollower::runSettled (bool& inside, bool& again, const std::function<void()>& call)
{
    // A call made from inside a pass does no work of its own, it only asks for another pass. If a
    // callback in the first pass calls tick(), the flag is set, the second pass sees the change,
    // and the loop ends once a pass leaves the flag clear or four have run. Without this, a nested
    // walk would change the state the outer one is using.
    if (inside)
    {
        again = true;
        return;
    }

    const juce::ScopedValueSetter<bool> under (inside, true);

    // Each pass settles what the last one changed; a few always suffice.
    for (int pass = 0; pass < 4; ++pass)
    {
        again = false;
        call();

        if (!again)
            break;
    }
}

void ParameterFollower::tick()
{
    runSettled (ticking, tickAgain, [this] { tickOnce(); });
}

void ParameterFollower::tickOnce()
{
    // The states are found by the address of the copy or effect. One whose owner is gone is
    // dropped before the walk, or a new copy at the same address could take over its answered flag
    // and not be asked.
    for (auto it = pluginCopies.begin(); it != pluginCopies.end();)
        it = it->second.copy.expired() ? pluginCopies.erase (it) : std::next (it);

    for (auto it = ownEffects.begin(); it != ownEffects.end();)
        it = it->second.processor.expired() ? ownEffects.erase (it) : std::next (it);

    // Comes before the test for an asker, so the follow switch is kept right even while nothing
    // can be asked.
    syncFollowSwitch();

    // With no asker there is nothing to wait for, so the timer stops; a change noted earlier, as
    // by setAsker, is still reported.
    if (!asker)
    {
        stopTimer();

        if (changedFlag)
        {
            // Cleared before the call, so a callback that leads back to a tick does not have the
            // same change reported twice.
            changedFlag = false;

            if (changed)
                changed();
        }
        return;
    }

    const auto time = now();
    // Asks are gathered during the walk and sent after it, so whatever the asker runs cannot
    // change the entries halfway through.
    std::vector<Ask> asks;
    bool pending = false;
    const auto twoWindows = (juce::uint32)(2 * askWindowMs);

    // A row's wait or note tells the chains' owner, whose work may run a plug-in's code and its
    // message loop: entries may close or come meanwhile, so the walk goes by their refs.
    std::vector<TrackRef> walked;

    for (const auto& owned : chains.getEntries())
        if (entryAsked (*owned))
            walked.push_back (owned->ref);

    for (const auto& ref : walked)
    {
        for (size_t row = 0;; ++row)
        {
            // Looked up anew for each row, since the work done for the row before may have closed
            // the entry or left it with fewer rows. The break ends this track alone; the walk goes
            // on with the next ref.
            const auto* current = chains.findEntry (ref);

            if (current == nullptr || !entryAsked (*current) || row >= current->rows.size())
                break;

            const auto& entry = *current;
            const auto kind = kindOfRow (entry, row);

            if (kind == RowKind::mappedEffect || kind == RowKind::liveEffect || kind == RowKind::plugin)
            {
                // These point into whichever state belongs to the row, so copies and own effects
                // share the retry code below. If no state is found the count stays null and the
                // row is skipped.
                int* askCount = nullptr;
                juce::uint32* askedAt = nullptr;
                bool answered = true;

                if (kind == RowKind::plugin)
                {
                    if (auto* state = pluginCopyState (entry, row))
                    {
                        askCount = &state->askCount;
                        askedAt = &state->askedAt;
                        answered = state->answered;
                    }
                }
                else if (auto* state = ownEffectState (entry, row))
                {
                    askCount = &state->askCount;
                    askedAt = &state->askedAt;
                    answered = state->answered;
                }

                if (askCount == nullptr || answered || *askCount >= maxAsks)
                    continue;

                pending = true;

                // The first ask goes out at once because the count is 0. After that, with a window
                // of 1500 ms, a row asked at 1000 is left alone at 2400 and asked again at 2500,
                // as long as fewer than three asks were made.
                if (*askCount > 0 && elapsedBelow (time, *askedAt, (juce::uint32)askWindowMs))
                    continue;

                ++*askCount;
                *askedAt = time;
                asks.push_back (askFor (entry, row, kind));
            }
            else if (kind == RowKind::liveWaiting)
            {
                auto& state = stockAsks[deviceKey (entry, row)];

                if (state.answered)
                    continue;

                // A waiting Live row is asked once. Two windows without an answer end the wait;
                // there are no further rounds as there are for stock rows.
                if (state.asked)
                {
                    if (elapsedBelow (time, state.askedAt, twoWindows))
                        pending = true;
                    else
                    {
                        // All marks are written before the chains are told, because that call may
                        // drop the state this reference points to. An answered state on a row that
                        // still waits is what wantsFollowing reads as a device left out.
                        changedFlag = true;
                        state.answered = true;
                        chains.waitForDawSettings (ref, row, false);
                    }
                    continue;
                }

                // The marks and the time are set before the wait is told: askAfresh knows the
                // state of this pass by exactly these if the row turns out to hold another device.
                state.asked = true;
                state.askedAt = time;
                pending = true;
                // The key and the ask are taken while the entry is still sure to exist; after
                // waitForDawSettings the entry reference may be stale, so only these copies and
                // the ref are used.
                const auto key = deviceKey (entry, row);
                const auto ask = askFor (entry, row, kind);
                chains.waitForDawSettings (ref, row, true);

                if (stillAsks (ref, row, kind, ask))
                    asks.push_back (ask);
                else
                    askAfresh (key, time);
            }
            else if (kind == RowKind::stockWaiting)
            {
                const auto key = deviceKey (entry, row);
                auto& state = stockAsks[key];

                if (state.answered)
                    continue;

                if (state.asked)
                {
                    if (elapsedBelow (time, state.askedAt, twoWindows))
                    {
                        pending = true;
                        continue;
                    }

                    // This round ended in silence, so a reason from an earlier round no longer
                    // applies; if asking ends here, the log says there was no answer.
                    state.reason.clear();

                    if (!askAgainLater (state))
                    {
                        changedFlag = true;
                        state.answered = true;
                        // What the chains' owner runs may drop the state and the entry, or
                        // read the track again with another device in the row's place; a report
                        // that arms the track again drops the state for a fresh ask, which stands.
                        const auto given = state;
                        const auto asked = stockIdentity (entry, row);
                        chains.waitForDawSettings (ref, row, false);
                        const auto still = stockAsks.find (key);

                        if (const auto* now = chains.findEntry (ref);
                            now != nullptr && still != stockAsks.end() && still->second.answered)
                            giveUpAsking (*now, row, given, asked);
                    }
                    else
                        pending = true;

                    continue;
                }

                // Between two rounds the row rests for one window, counted from the time
                // askAgainLater wrote. The timer must stay on meanwhile, hence the pending mark.
                if (state.askCount > 0 && elapsedBelow (time, state.askedAt, (juce::uint32)askWindowMs))
                {
                    pending = true;
                    continue;
                }

                state.asked = true;
                state.askedAt = time;
                pending = true;
                // The ask and the identity are both taken before the note is cleared: the identity
                // shows whether the row still holds this device afterwards, and the ask is checked
                // once more after the wait is told.
                const auto ask = askFor (entry, row, kind);
                const auto asked = stockIdentity (entry, row);
                chains.setRowAskNote (ref, row, {}, {});

                // Its words going tell the chains' owner, whose work may read the track again
                // with another device in the row's place: that one is asked on its own.
                const auto* after = chains.findEntry (ref);
                const auto held = after != nullptr && kindOfRow (*after, row) == RowKind::stockWaiting
                                      ? stockIdentity (*after, row)
                                      : std::nullopt;

                if (!held || !asked || held->name != asked->name || held->nth != asked->nth)
                    continue;

                chains.waitForDawSettings (ref, row, true);

                if (stillAsks (ref, row, kind, ask))
                    asks.push_back (ask);
                else
                    askAfresh (key, time);
            }
        }
    }

    // A tick that the asker sets off in here only flags another pass, which then finds the rows
    // already marked as asked.
    for (const auto& ask : asks)
        sendAsk (ask);

    // A third of the window means an expired wait is noticed at most about 500 ms late with a
    // window of 1500. The floor of 20 ms keeps a very short window from making the timer spin.
    if (pending)
        startTimer (std::max (20, askWindowMs / 3));
    else
        stopTimer();

    if (changedFlag)
    {
        changedFlag = false;

        if (changed)
            changed();
    }
}

bool ParameterFollower::stillAsks (const TrackRef& ref, size_t row, RowKind kind, const Ask& ask) const
{
    // The row's wait tells the chains' owner, whose work may read the track again with another
    // device in the row's place; an ask for the one it held would answer nothing there.
    const auto* entry = chains.findEntry (ref);

    if (entry == nullptr || !entryAsked (*entry) || row >= entry->rows.size() || kindOfRow (*entry, row) != kind)
        return false;

    // The track is not compared, since the entry was found by the same ref. A new device with the
    // same name, number and native flag passes, because the ask fits it just as well.
    const auto held = askFor (*entry, row, kind);
    return held.device == ask.device && held.nth == ask.nth && held.native == ask.native;
}

void ParameterFollower::askAfresh (const juce::String& key, juce::uint32 askedAt)
{
    // Only the state this pass marked asked goes: one a report made meanwhile stands.
    if (const auto found = stockAsks.find (key);
        found != stockAsks.end() && found->second.asked && !found->second.answered && found->second.askedAt == askedAt)
        stockAsks.erase (found);

    // This works only within a tick: runSettled clears the flag before each pass and reads it
    // after, so the row is seen again in the next pass with no state and is asked from the start.
    tickAgain = true;
}

bool ParameterFollower::askAgainLater (StockAskState& state)
{
    // Counts finished rounds and allows four. With a window of 1500 ms and silence throughout,
    // asks go out at about 0, 4500, 9000 and 13500 ms: 3000 of waiting and 1500 of rest each. At
    // about 16500 the count reaches 4 and this returns false, leaving the other fields for the
    // caller to settle.
    ++state.askCount;

    if (state.askCount >= 4)
        return false;

    state.asked = false;
    state.answered = false;
    state.askedAt = now();
    // Values gathered in the failed round are forgotten, so the next round's answer is not mixed
    // with an incomplete older one.
    state.memory = NativeParamMemory();
    return true;
}

void ParameterFollower::giveUpAsking (const TrackChainEntry& entry, size_t row, const StockAskState& state,
                                      const std::optional<StockIdentity>& asked)
{
    const auto* mapping = mappingOfRow (entry, row);
    const auto identity = stockIdentity (entry, row);

    // The note names a device, so it is set only if the row still holds the one that was asked. An
    // entry read again may have another device at the same row by now.
    if (mapping == nullptr || !identity || !asked || identity->name != asked->name || identity->nth != asked->nth)
        return;

    // The 4 in this text repeats the limit in askAgainLater; the two must be changed together.
    juce::Logger::writeToLog ("TOLVEN: " + mapping->daw + "'s " + identity->name + " on " + entry.ref.name +
                              ": asked 4 times, " + (state.reason.isNotEmpty() ? state.reason : juce::String ("no answer")) +
                              "; the row says so");
    chains.setRowAskNote (entry.ref, row, untoldSettingsNote (mapping->daw, identity->name, entry.ref.name, state.reason),
                          state.reason);
}

bool ParameterFollower::askNextPage (const LiveParamAnswer& answer, const TrackRef& track, juce::uint32& askedAt,
                                     bool native)
{
    // Another page exists only if next lies beyond from: from 0 with next 40 asks again from 40,
    // while next 0 ends the answer. The test also stops an answer that points at its own start
    // from being asked for without end.
    if (answer.next <= answer.from || !asker)
        return false;

    // The asker may reach code that drops the state, so the time is written first.
    askedAt = now();
    sendAsk ({LinkTrack::of (track), answer.device, answer.nth, answer.next, native});
    return true;
}

void ParameterFollower::sendAsk (const Ask& ask)
{
    // A copy, so the asker may replace itself.
    if (auto call = asker)
        call (ask);
}

//==============================================================================
// Asking on and off, the follow switch

void ParameterFollower::setAsker (std::function<void (const Ask&)> newAsker)
{
    asker = std::move (newAsker);

    // Losing the asker means open waits will get no answer. Unanswered stock states are reported
    // as a change, and unanswered copies and own effects get their count back at 0, so a later
    // asker has all three asks for them.
    if (!asker)
    {
        for (const auto& [key, state] : stockAsks)
            if (!state.answered)
                changedFlag = true;

        for (auto& [copy, state] : pluginCopies)
            if (!state.answered)
                state.askCount = 0;

        for (auto& [processor, state] : ownEffects)
            if (!state.answered)
                state.askCount = 0;
    }

    tick();
}

void ParameterFollower::setFollowSwitch (std::function<void (bool)> newSwitch)
{
    followSwitch = std::move (newSwitch);
    // A new switch has been told nothing yet, so the next sync must call it even if the wanted
    // state equals the last one sent.
    switchSent = false;
    syncFollowSwitch();
}

void ParameterFollower::setFollowedTracks (std::vector<LinkTrack> tracks)
{
    followedTracks = std::move (tracks);
    syncFollowSwitch();
}

bool ParameterFollower::wantsFollowing() const
{
    // A Live device left out for want of its main settings is followed too: a knob the user
    // turns may tell the one it lacks.
    const auto hasLiveEffect = [this] (const TrackChainEntry& entry)
    {
        for (size_t row = 0; row < entry.rows.size(); ++row)
        {
            if (isLiveEffect (entry, row))
                return true;

            if (isLiveWaiting (entry, row))
                if (const auto state = stockAsks.find (deviceKey (entry, row));
                    state != stockAsks.end() && state->second.answered)
                    return true;
        }
        return false;
    };

    // A followed track wants following if it holds a Live device itself or sends to a return that
    // does. Returns are reached only through the sends of a followed track, so one that no
    // followed track feeds does not count.
    for (const auto& track : followedTracks)
    {
        for (const auto& owned : chains.getEntries())
        {
            const auto& entry = *owned;

            // A chain being read again plays only until the read ends: what it holds then is followed.
            if (entry.ref.isReturn || !entryUsable (entry) || entry.reloading ||
                !namesTrack (entry.ref, track.id, track.index, false))
                continue;

            if (hasLiveEffect (entry))
                return true;

            for (const auto& send : entry.sends)
            {
                // A send at -100 dB or lower is taken as off, so its return does not matter; one
                // at -99 still counts.
                if (send.levelDb <= -100.0)
                    continue;

                // Places of returns repeat from one project to the next, so the project file must
                // match as well as the place the send aims at.
                for (const auto& other : chains.getEntries())
                    if (other->ref.isReturn && other->ref.index == send.targetId &&
                        other->ref.projectFile == entry.ref.projectFile && entryUsable (*other) && hasLiveEffect (*other))
                        return true;
            }
        }
    }

    return false;
}

void ParameterFollower::syncFollowSwitch()
{
    if (!followSwitch)
        return;

    const auto wanted = wantsFollowing();

    if (switchSent && wanted == lastSwitch)
        return;

    // Both are written before the call: if the switch leads back here, the state already reads as
    // sent and is not told a second time.
    lastSwitch = wanted;
    switchSent = true;

    if (auto call = followSwitch)
        call (wanted);
}

void ParameterFollower::askTrackAgain (const juce::String& trackId, int index)
{
    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        // Returns are included whichever track is named, and keyNamesTrack treats their keys the
        // same way, so the reset covers both kinds of state alike.
        if (!entry.ref.isReturn && !namesTrack (entry.ref, trackId, index, false))
            continue;

        for (const auto& row : entry.rows)
        {
            if (row.slot != nullptr)
                if (auto found = pluginCopies.find (row.slot.get()); found != pluginCopies.end())
                {
                    // Clearing the flag alone would not be enough: a copy already asked three
                    // times would be passed over by the tick.
                    found->second.answered = false;
                    found->second.askCount = 0;
                }

            if (row.ownEffect != nullptr)
                if (auto found = ownEffects.find (row.ownEffect.get()); found != ownEffects.end())
                {
                    found->second.answered = false;
                    found->second.askCount = 0;
                }
        }
    }

    // Only answered states go. One whose ask is still open keeps its time and round, so asking the
    // track again does not restart a wait in progress.
    for (auto it = stockAsks.begin(); it != stockAsks.end();)
        it = it->second.answered && keyNamesTrack (it->first, trackId, index) ? stockAsks.erase (it) : std::next (it);

    tick();
}

void ParameterFollower::forgetAskedOfTrack (const juce::String& trackId, int index)
{
    // Unlike askTrackAgain, this also drops states whose answer is still awaited, and leaves
    // plug-in copies and own effects alone. The round count goes with the state, so such a row
    // starts with four new rounds; the tick is spared if nothing was dropped.
    bool erased = false;

    for (auto it = stockAsks.begin(); it != stockAsks.end();)
    {
        if (it->second.asked && keyNamesTrack (it->first, trackId, index))
        {
            it = stockAsks.erase (it);
            erased = true;
        }
        else
            ++it;
    }

    if (erased)
        tick();
}

void ParameterFollower::askRowAgain (const TrackRef& ref, size_t row)
{
    const auto* entry = chains.findEntry (ref);

    if (entry == nullptr || row >= entry->rows.size() || entry->rows[row].slot == nullptr)
        return;

    // Covers plug-in copies only, as a row without a slot has returned above. The next tick asks
    // at once, because a count of 0 skips the wait for the window.
    if (auto* state = pluginCopyState (*entry, row))
    {
        state->answered = false;
        state->askCount = 0;
    }

    tick();
}

//==============================================================================
// The device key

juce::String ParameterFollower::deviceKey (const TrackChainEntry& entry, size_t row)
{
    const auto& ref = entry.ref;
    // The id is preferred because it stays with a track that moves; the place is used only when
    // there is none.
    const auto track = ref.id.isNotEmpty() ? ref.id : juce::String (ref.index);
    const auto tag = row < entry.chain.devices.size() ? entry.chain.devices[row].kindTag : juce::String();
    // A key looks like "/a/song|track|5|2|Tag": project, sort of track, track, row, class tag.
    // With the row and the tag in it, a device that moves or is replaced by another class gets a
    // state of its own. keyNamesTrack reads these fields by position, so their order must stay the
    // same in both.
    return ref.projectFile.getFullPathName() + "|" + (ref.isReturn ? "return" : "track") + "|" + track + "|" +
           juce::String ((int)row) + "|" + tag;
}

bool ParameterFollower::keyNamesTrack (const juce::String& key, const juce::String& trackId, int index)
{
    // The path may hold "|" itself, so the fields are read from the key's end: the kind tag,
    // the row and the track, then the word before them. A kind tag holds no "|".
    juce::StringArray parts;
    parts.addTokens (key, "|", {});

    if (parts.size() < 5)
        return false;

    // For a plain path there are five parts, with the word at 1 and the track at 2. A "|" in the
    // path makes six and moves them to 2 and 3, which counting from the end allows for.
    const auto n = parts.size();
    const auto& word = parts[n - 4];
    const auto& track = parts[n - 3];

    // A return's key matches any track named.
    if (word == "return")
        return true;

    if (word != "track")
        return false;

    // The key holds either the id or the place, depending on what the entry had when it was made,
    // so both are tried.
    return (trackId.isNotEmpty() && track == trackId) || track == juce::String (index);
}

//==============================================================================
// Answers

std::optional<ParameterFollower::FoundRow> ParameterFollower::findPluginRowForAnswer (const LiveParamAnswer& answer) const
{
    // The answer's name is shortened like the row's own, or a long name the DAW gives in full
    // would not match the one that was asked for.
    const auto wanted = cutName (answer.device);

    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        if (!entryAsked (entry) || !namesTrack (entry.ref, answer.trackId, answer.trackIndex, answer.trackIsReturn))
            continue;

        for (size_t row = 0; row < entry.rows.size(); ++row)
            if (kindOfRow (entry, row) == RowKind::plugin && cutName (rowName (entry.rows[row])) == wanted &&
                nthOfRowName (entry, row) == answer.nth)
                return FoundRow{&entry, row};
    }

    return std::nullopt;
}

std::optional<ParameterFollower::FoundRow> ParameterFollower::findNativeRow (const juce::String& trackId, int index,
                                                                             bool isReturn, const juce::String& device,
                                                                             int nth, const juce::String& className) const
{
    for (const auto& owned : chains.getEntries())
    {
        const auto& entry = *owned;

        if (!entryAsked (entry) || !namesTrack (entry.ref, trackId, index, isReturn))
            continue;

        for (size_t row = 0; row < entry.rows.size(); ++row)
        {
            if (!isLiveEffect (entry, row) || nthOfClass (entry, row) != nth)
                continue;

            // The class decides when the answer has one. A failed answer may come without it, and
            // then the row's shown name is compared; the number still counts by class in both
            // cases.
            const bool matches = className.isNotEmpty() ? entry.chain.devices[row].kindTag == className
                                                        : entry.rows[row].deviceName == device;

            if (matches)
                return FoundRow{&entry, row};
        }
    }

    return std::nullopt;
}

void ParameterFollower::takeParamAnswerNow (const LiveParamAnswer& answer)
{
    if (!answer.valid)
        return;

    // Setting the values runs a copy's code or the session's, whose loop may follow another DAW:
    // the next page was this DAW's to give, and what the next one is asked starts afresh.
    const auto era = toldEra;
    // The class sorts the answers. Without one, stock rows are tried first, those still waiting
    // before those already playing; Live rows come next, for an answer with a class or a failed
    // one; plug-ins come last. The first match takes the answer.
    const bool hasClass = answer.vst3Class.isNotEmpty();

    if (!hasClass)
    {
        if (const auto found = findStockRow (answer.trackId, answer.trackIndex, answer.trackIsReturn, answer.device,
                                             answer.nth, true))
        {
            takeStockDeviceAnswer (*found, answer);
            return;
        }

        if (const auto found = findStockRow (answer.trackId, answer.trackIndex, answer.trackIsReturn, answer.device,
                                             answer.nth, false))
        {
            takeOwnEffectAnswer (*found, answer);
            return;
        }
    }

    // A failed answer may lack the class even when a Live device was asked, so it is looked for
    // here by name. A successful one without a class goes past both Live searches.
    if (hasClass || !answer.ok)
    {
        if (const auto found = findWaitingLiveRow (answer.trackId, answer.trackIndex, answer.trackIsReturn,
                                                   answer.vst3Class, answer.device, answer.nth))
        {
            takeLiveDeviceAnswer (*found, answer);
            return;
        }
    }

    std::optional<FoundRow> native;

    if (hasClass || !answer.ok)
        native = findNativeRow (answer.trackId, answer.trackIndex, answer.trackIsReturn, answer.device, answer.nth,
                                answer.vst3Class);

    if (native)
    {
        const auto& entry = *native->entry;
        auto* state = ownEffectState (entry, native->row);

        if (state == nullptr)
            return;

        if (answer.ok)
        {
            // The own effect's change reaches the session, whose work may close or renew the entry.
            const auto className = entry.chain.devices[native->row].kindTag;
            const auto ref = entry.ref;
            // Made afresh meanwhile (the DAW is back, or its script started again), the state is
            // asked from its start: the next page of this answer is no longer its to take.
            const auto renewed = ownStatesRenewed;
            // Closed or read again meanwhile, the row's own effect is no longer the one asked.
            const auto row = native->row;
            const std::weak_ptr<MonitorSlot> own = entry.rows[row].ownEffect;
            const auto result = applyNativeValues (entry, row, answer.rows);
            logLiveDeviceTold (answer, className, result, {});
            nativeParams.saveNativeParamsSeen();

            if (toldEra != era || ownStatesRenewed != renewed)
                return;

            // The test for null is needed besides the comparison: a weak pointer to an effect that
            // is gone locks to null, which would equal a row that has no own effect now.
            if (const auto* after = chains.findEntry (ref);
                after == nullptr || row >= after->rows.size() || after->rows[row].ownEffect == nullptr ||
                after->rows[row].ownEffect != own.lock())
                return;

            // An answer is complete only when no further page is asked for. Until then the state
            // stays unanswered and its time is renewed, so the retry window runs from this page.
            if (askNextPage (answer, ref, state->askedAt, true))
                return;
        }

        // Reached after the last page and also after a failed answer: a refusal ends the asking
        // just as a full set of values does.
        state->answered = true;
        tick();
        return;
    }

    // A class marks a Live device. If no such row was found the answer is dropped here, so a
    // plug-in that happens to share the name does not get its values.
    if (hasClass)
        return;

    const auto found = findPluginRowForAnswer (answer);

    if (!found)
        return;

    const auto& entry = *found->entry;
    auto* state = pluginCopyState (entry, found->row);

    if (state == nullptr)
        return;

    if (answer.ok)
    {
        // The copy's code may close the entry, or put another copy in its row, while it takes the
        // values: the next page is asked only for the copy that took this one.
        const auto ref = entry.ref;
        const auto row = found->row;
        // Holding the copy keeps it alive through apply even if its entry closes, so no new copy
        // can turn up at the same address and pass the comparison below.
        const auto copy = entry.rows[row].slot;
        apply (entry, row, withoutMidiCcRows (answer.rows), true, nullptr, false);

        if (toldEra != era)
            return;

        if (const auto* after = chains.findEntry (ref);
            after == nullptr || row >= after->rows.size() || after->rows[row].slot != copy)
            return;

        if (askNextPage (answer, ref, state->askedAt, false))
            return;
    }

    state->answered = true;
    tick();
}

NativeParamResult ParameterFollower::applyNativeValues (const TrackChainEntry& entry, size_t row,
                                                        const std::vector<LiveParamRow>& rows)
{
    auto* state = ownEffectState (entry, row);
    const auto slot = state != nullptr ? state->processor.lock() : nullptr;
    auto* processor = slot != nullptr ? dynamic_cast<OwnEffectProcessor*> (&slot->getProcessor()) : nullptr;

    // An empty result means nothing was translated or remembered: the row has no own effect, the
    // effect is gone, or the file has no device at that row.
    if (processor == nullptr || row >= entry.chain.devices.size())
        return {};

    const auto& device = entry.chain.devices[row];
    const auto& playing = processor->currentSettings();
    // From the device's start, as its first answer: the memory holds every value told, and laid
    // over what plays, a setting an earlier report gave outlasted the one that changed what
    // governs it. The rows are read first: only then is it known whether anything describes it.
    auto result =
        translateLiveDevice (device.kindTag, liveStartOf (entry, row, playing), state->memory, rows, tempoForLive (entry));
    // Done before it is decided whether the values are played, so parameters the translation does
    // not know are noted even for a row whose own values are kept.
    noteUnknownLiveParams (device.kindTag, rows, result);

    // A row with values set here keeps them. What the DAW tells still went into the memory above,
    // and heldRowTold lets the owner know, but the processor is left as it is.
    if (entry.rows[row].valuesSetHere)
    {
        if (heldRowTold)
            heldRowTold (entry.ref, row);
    }
    else if (result.found && toldReplacesPlaying (device, playing, state->memory, tempoForLive (entry)) &&
             setOnProcessor (*slot, result.standIn))
    {
        // Told only when settings really changed: the condition sets them last, after the other
        // tests hold, and setOnProcessor gives false for settings that already play.
        if (ownEffectChanged)
            ownEffectChanged (*processor);
    }

    return result;
}

//==============================================================================
// Told changes

void ParameterFollower::takeParamChanges (const std::vector<LiveParamChange>& changes)
{
    if (takingTold)
    {
        // The list is captured by value because the caller's reference may be gone when its turn
        // comes. The direct path below may use a reference, as it ends before this method returns.
        toldWaiting.push_back ([this, changes] { takeParamChangesNow (changes); });
        return;
    }

    whileTakingTold ([this, &changes] { takeParamChangesNow (changes); });
}

void ParameterFollower::takeParamAnswer (const LiveParamAnswer& answer)
{
    // Shares the queue with told changes, so an answer and a change are taken in the order they
    // came, whichever of the two arrives first.
    if (takingTold)
    {
        toldWaiting.push_back ([this, answer] { takeParamAnswerNow (answer); });
        return;
    }

    whileTakingTold ([this, &answer] { takeParamAnswerNow (answer); });
}

void ParameterFollower::whileTakingTold (const std::function<void()>& call)
{
    // When the gate is already closed the work runs at once and the queue is left to the outer
    // call, which empties it. Draining it here would let a later report overtake the one still
    // being taken.
    if (takingTold)
    {
        call();
        return;
    }

    takingTold = true;
    call();
    takeWaitingTold();
}

void ParameterFollower::takeWaitingTold()
{
    // A copy's code may run a loop of its own that brings what the DAW told next: it waits its
    // turn, so an older value is never set after a newer one.
    while (!toldWaiting.empty())
    {
        // Taken out of the queue before it runs, because running it may add more at the back. If B
        // and C arrive while A is taken, the order is A, B, C, and anything B brings comes after
        // C.
        const auto next = std::move (toldWaiting.front());
        toldWaiting.pop_front();
        next();
    }

    // Opened again only once the queue is empty; until then new reports keep joining the back.
    takingTold = false;
}

void ParameterFollower::takeParamChangesNow (const std::vector<LiveParamChange>& changes)
{
    // A copy's code, or the session's answer to an own effect's change, may run a loop of its
    // own in which another DAW is followed: the rest of this report is the last DAW's, its track
    // places are the next one's, and what was set counts for no "followed" line of that DAW.
    const auto era = toldEra;

    for (const auto& change : changes)
    {
        for (const auto& device : change.devices)
        {
            // The break leaves one change's devices, and each later change stops here at its first
            // device, so the rest of the report is passed over while the save at the end still
            // runs.
            if (toldEra != era)
                break;

            const auto rows = withoutMidiCcRows (device.rows);

            // A device told with nothing but MIDI CC rows is skipped, since nothing is left to
            // set. One told with no rows at all goes on: it is not the same case.
            if (!device.rows.empty() && rows.empty())
                continue;

            if (device.vst3Class.isNotEmpty())
            {
                // A known class goes to the playing effect if there is one, else to a row still
                // waiting for its settings. An unknown class is only noted, with its values.
                if (findLiveClass (device.vst3Class) != nullptr)
                {
                    if (const auto found = findNativeRow (change.id, change.index, change.isReturn, device.name,
                                                          device.nth, device.vst3Class))
                    {
                        applyNativeValues (*found->entry, found->row, rows);

                        if (toldEra == era)
                            noteFollowedValues (device.name, rows);
                    }
                    else if (const auto waiting = findWaitingLiveRow (change.id, change.index, change.isReturn,
                                                                      device.vst3Class, device.name, device.nth))
                        takeWaitingLiveChange (*waiting, device, rows);
                }
                else
                    nativeParams.noteUnknownClasses (device.vst3Class, device.name, rows);

                // A device with a class ends here even if no row matched, so it is not looked for
                // among stock rows or plug-ins of the same name.
                continue;
            }

            // Here the playing row is tried before the waiting one, the reverse of the order for
            // answers: a change is set straight on an effect that plays, while an answer is first
            // of all what a waiting row asked for.
            if (const auto found = findStockRow (change.id, change.index, change.isReturn, device.name, device.nth, false))
            {
                applyToldStockValues (*found->entry, found->row, rows);

                if (toldEra == era)
                    noteFollowedValues (device.name, rows);
                continue;
            }

            if (const auto found = findStockRow (change.id, change.index, change.isReturn, device.name, device.nth, true))
            {
                const auto key = deviceKey (*found->entry, found->row);

                // Values told for a waiting row are not set from here. If its asking had ended,
                // the state is dropped and the tick asks for the settings anew; if an ask is still
                // open, its answer is awaited and the change passes by.
                if (auto state = stockAsks.find (key); state != stockAsks.end() && state->second.answered)
                {
                    stockAsks.erase (state);
                    tick();
                }
                continue;
            }

            // The switch first: it tells the chains' owner, who may call back in.
            if (chains.dawName == "Cubase")
                if (const auto* bypass = bypassRowOf (rows))
                    if (const auto row = findPluginRow (change.id, change.index, change.isReturn, device.name, device.nth))
                        chains.setPluginRowBypassParameter (row->entry->ref, (int)row->row, bypass->value >= 0.5);

            // Tested again because setting the bypass may have let another DAW be followed, and
            // the track places in this report would then point at the wrong tracks.
            if (toldEra != era)
                break;

            // Kept before a row is looked for, so values that come ahead of their copy are there
            // when it loads.
            auto* kept = keepEarlyValues (change.id, change.index, change.isReturn, device.name, device.nth, rows);
            const auto found = findPluginRow (change.id, change.index, change.isReturn, device.name, device.nth);

            if (!found)
            {
                if (device.first && kept != nullptr)
                    juce::Logger::writeToLog ("TOLVEN: " + device.name +
                                              "'s first values came before its copy is loaded on that track; kept for "
                                              "the copy (" + juce::String ((int)rows.size()) + " values).");
                continue;
            }

            const auto& entry = *found->entry;
            auto* state = pluginCopyState (entry, found->row);
            // Taken before apply sets the values, and only for a first set. The state is not used
            // again after that call, which may remove it.
            const auto sample = device.first && state != nullptr ? sampleToldIds (*state, rows) : std::vector<ToldSample>();
            // The copy's code may close the entry, or change the kept sets, while it takes the values.
            const auto copy = entry.rows[found->row].slot;
            const auto fileTime = entry.fileTime;
            const auto trackName = entry.ref.name;
            juce::StringArray firstChanges;
            apply (entry, found->row, rows, false, device.first ? &firstChanges : nullptr, false);

            if (kept != nullptr)
                kept = keptValuesOf (change.id, change.index, change.isReturn, device.name, device.nth);

            // Uses the copy and file time saved before apply, since the entry may be closed by
            // now. The kept set was looked up again for the same reason: the old pointer may no
            // longer hold.
            if (kept != nullptr && copy != nullptr)
                kept->markApplied (copy, fileTime);

            // Later changes are only counted for the "followed" lines. A first set goes on to a
            // log line of its own and, if its values were kept, to watching this copy.
            if (!device.first)
            {
                if (toldEra == era)
                    noteFollowedValues (device.name, rows);
                continue;
            }

            juce::Logger::writeToLog ("TOLVEN: " + device.name + " on " + trackName + " takes " +
                                      juce::String ((int)rows.size()) + " first values its DAW told" +
                                      setSummary (firstChanges, (int)rows.size()));
            logToldSample (device.name, trackName, sample);

            if (kept != nullptr && copy != nullptr)
                watchResend (*kept, copy);
        }
    }

    // Written once for the whole report instead of per device, and also when the loops were left
    // early.
    nativeParams.saveNativeParamsSeen();
}

bool ParameterFollower::setOnProcessor (MonitorSlot& slot, const LiveDeviceStandIn& settings)
{
    auto* processor = dynamic_cast<OwnEffectProcessor*> (&slot.getProcessor());

    if (processor == nullptr)
        return false;

    // Equal settings give false, the same as a failure, so true means that the sound changed and
    // the caller should report it. Without this test a repeated value would be announced as a
    // change.
    if (sameSettings (processor->currentSettings(), settings))
        return false;

    return processor->applySettings (settings);
}

} // namespace quorlin::tolven

// The session's monitor on and off: opening for the armed tracks, holding back on outputs the
// microphone could hear, closing and releasing when idle, sleep and wake, the problem kinds and
// the larger buffer after dropouts.

#include "session/TolvenSession.h"

#include "app/base/OneShotTimer.h"
#include "engine/MidiInputNames.h"
#include "ui/sharedwords/TrackGains.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace quorlin::tolven
{

//==============================================================================
std::vector<std::shared_ptr<MonitorLane>> TolvenSession::loadedChains() const
{
    std::vector<std::shared_ptr<MonitorLane>> chains;

    for (const auto& lane : lanes)
        if (lane.monitorLane != nullptr)
            chains.push_back (lane.monitorLane);

    return chains;
}

// With no chain loaded the answer is false, so an empty session is treated like one with audio
// inputs. One audio lane among several MIDI lanes also makes it false, as the inputs are then
// needed.
bool TolvenSession::allLanesFedByMidi() const
{
    bool any = false;

    for (const auto& lane : lanes)
        if (lane.monitorLane != nullptr)
        {
            if (lane.midiSource == nullptr)
                return false;

            any = true;
        }

    return any;
}

juce::String TolvenSession::armedTrackNames() const
{
    juce::StringArray names;

    for (const auto& lane : lanes)
        names.add (lane.track.name);

    return names.joinIntoString ("\n");
}

void TolvenSession::dropMonitorLanes()
{
    // The lanes themselves stay, and so do the armed tracks; what goes is the chain built for
    // each. The kept sends go along with them, because they hold on to the lanes they were made
    // for.
    for (auto& lane : lanes)
        lane.monitorLane = nullptr;

    engineReturns.clear();
    engineSends.clear();
}

bool TolvenSession::chainStartsWithInstrument (const TrackChainEntry& entry)
{
    const int instrument = entry.chain.instrumentIndex();

    if (instrument < 0)
        return false;

    // The row that plays the instrument device, which may not be row i when rows were added.
    for (size_t row = 0; row < entry.rows.size(); ++row)
    {
        if (entry.deviceOfRow ((int)row) != instrument)
            continue;

        const auto& slot = entry.rows[row].slot;
        const auto copies = entry.loadedCopies();
        // It isn't enough that the chain has an instrument: its slot must be the very first of the
        // loaded copies. An effect loaded before it, or an instrument whose row has no slot, gives
        // false.
        return slot != nullptr && !copies.empty() && copies.front() == slot;
    }

    return false;
}

std::vector<std::shared_ptr<MonitorSlot>> TolvenSession::inputEffectSlotsFor (const Lane& lane,
                                                                            std::map<juce::String, int>& instances)
{
    const InputKey key{currentInputName(), std::max (0, lane.inputChannel), lane.stereo};
    // The count goes up even when no input effects play. Two lanes on one input get the numbers 0
    // and 1, in the order of the lanes, so each asks for slots under a number of its own.
    const int instance = instances[inputKeyText (key)]++;

    if (!inputEffectsPlay())
        return {};

    bool ready = true;
    auto slots = inputEffectChains->slotsFor (key, instance, ready);

    if (ready)
        return slots;

    // While one still loads the lane plays on with what it had, so it is rebuilt once, when
    // the whole list has loaded.
    std::vector<std::shared_ptr<MonitorSlot>> kept;

    // Slots the lane had that are no longer in the list go at once, and new ones wait. If nothing
    // was taken off, this equals what the lane already had, and planLanes sees no reason to
    // rebuild.
    for (const auto& slot : lane.inputEffectSlots)
        if (std::find (slots.begin(), slots.end(), slot) != slots.end())
            kept.push_back (slot);

    return kept;
}

// Besides returning the chains to hand over, this updates the lanes in place. A lane that can't
// play yet loses its chain and is missing from the result, so callers must take an empty list to
// mean that nothing is ready.
std::vector<std::shared_ptr<MonitorLane>> TolvenSession::planLanes()
{
    std::vector<std::shared_ptr<MonitorLane>> handOver;
    std::map<juce::String, int> instances; // lanes seen so far on each input

    for (auto& lane : lanes)
    {
        const auto* entry = trackChainModel->entryFor (lane.track);

        // The track's chain is missing or still loading. The lane stays armed without a chain and
        // is picked up by a later call.
        if (entry == nullptr || entry->state != TrackChainEntry::loaded)
        {
            lane.monitorLane = nullptr;
            continue;
        }

        const auto generation = static_cast<uint32_t> (entry->copiesGeneration);
        // A lane that the engine is playing now. The wait for the DAW's values below doesn't take
        // such a lane away.
        const bool held = monitorEngine.isPlaying() && isPlayingLane (lane);

        // A chain whose stock devices wait for the DAW's values plays once they came; a lane the
        // engine plays is kept through that wait.
        if (!held && paramFollower->waitsForDaw (*entry))
        {
            lane.monitorLane = nullptr;
            continue;
        }

        // A lane is rebuilt only when what feeds it changed, so a playing lane plays on.
        if (lane.takesMidi)
        {
            // The source is opened again just when the input's name or channel changed. A new
            // source object would differ from the one in the lane and force a rebuild in the check
            // below.
            if (lane.midiSource == nullptr || lane.midiSource->name != lane.midiInputName ||
                lane.midiSource->channel != midiChannelInText (lane.midiChannelText))
                lane.midiSource = midi().open (lane.midiInputName, lane.midiChannelText);

            const auto& current = lane.monitorLane;

            // Any one of these makes the lane stale: no chain yet, a switch from audio to MIDI,
            // other loaded copies, or another MIDI source. Otherwise the same object goes back to
            // the engine.
            if (current == nullptr || !current->isMidiLane() || lane.chainGeneration != generation ||
                current->midiSource() != lane.midiSource)
            {
                lane.monitorLane = std::make_shared<MonitorLane> (entry->loadedCopies(), lane.midiSource,
                                                                  chainStartsWithInstrument (*entry), lane.track.name);
                lane.chainGeneration = generation;
                lane.inputEffectSlots.clear();
            }
        }
        else
        {
            lane.midiSource = nullptr;
            const auto effects = inputEffectSlotsFor (lane, instances);
            const auto& current = lane.monitorLane;

            // The same test for an audio lane, which also depends on its input channel, on mono or
            // stereo, and on the input effects in front of it.
            if (current == nullptr || current->isMidiLane() || lane.chainGeneration != generation ||
                current->firstInput() != lane.inputChannel || current->isStereo() != lane.stereo ||
                lane.inputEffectSlots != effects)
            {
                // The input effects come first, so the track's own plug-ins get the sound already
                // treated by them.
                auto slots = effects;
                const auto copies = entry->loadedCopies();
                slots.insert (slots.end(), copies.begin(), copies.end());
                lane.monitorLane =
                    std::make_shared<MonitorLane> (std::move (slots), lane.inputChannel, lane.stereo, lane.track.name);
                lane.chainGeneration = generation;
                lane.inputEffectSlots = effects;
            }
        }

        // Gains are set on kept lanes as well as on new ones, so a fader move in the DAW reaches a
        // playing lane without a rebuild.
        lane.monitorLane->setGains (lane.gainLeft, lane.gainRight);
        handOver.push_back (lane.monitorLane);
    }

    return handOver;
}

void TolvenSession::applyChainsToEngine (const std::vector<std::shared_ptr<MonitorLane>>& chains)
{
    std::vector<std::shared_ptr<MonitorReturn>> returnsOut;
    std::vector<LaneSend> sendsOut;

    // The lanes changed while the sends were being built. This set is thrown away and planning
    // starts over from the lanes as they are now.
    if (!buildSendsForLanes (chains, returnsOut, sendsOut))
    {
        updateLaneChains();
        return;
    }

    if (engineHolds (chains, returnsOut, sendsOut))
        return;

    // Between MIDI-only and audio lanes the inputs open or close: a source that opens the
    // interface itself opens it again; the driver's source only takes the flag.
    if (const bool midiOnly = allLanesFedByMidi(); monitorEngine.isPlaying() && !chains.empty() &&
                                                   monitorEngine.getSetup().outputOnly != midiOnly && !opening &&
                                                   !reopenBlocked)
    {
        if (auto* source = monitorEngine.getSource(); source != nullptr && source->opensInterface())
        {
            // A start or stop asked as the stop reset a device (in a loop of its own) stands.
            if (stopEngine())
                openForArmedTracks();
            return;
        }

        monitorEngine.setOutputOnly (midiOnly);
    }

    // Makes a close that closeAfterIdle has already scheduled out of date, since something plays
    // again.
    ++generation;
    monitorEngine.setChains (chains, std::move (returnsOut), std::move (sendsOut));
    countStarts (chains);
}

void TolvenSession::countStarts (const std::vector<std::shared_ptr<MonitorLane>>& chains)
{
    for (auto& lane : lanes)
    {
        // Each lane is counted once, the first time its chain is in a set handed to the engine.
        // openNow and applyChainsToEngine can both call this for the same set without counting
        // twice.
        if (lane.startCounted || lane.monitorLane == nullptr ||
            std::find (chains.begin(), chains.end(), lane.monitorLane) == chains.end())
            continue;

        lane.startCounted = true;
        ++firstSoundFigures.lanesStarted;
        firstSoundFigures.trackName = lane.track.name;
        // The time from arming to the moment the engine took the lanes, turned from ticks into
        // milliseconds: a quarter of a second gives 250. Without an arm time the figure is 0.
        firstSoundFigures.msFromArm =
            lane.armTime > 0 ? juce::roundToInt (1000.0 * juce::Time::highResolutionTicksToSeconds (
                                                              monitorEngine.publishedAtTicks() - lane.armTime))
                             : 0;
        firstSoundFigures.chainLoadedAtArm = lane.chainLoadedAtArm;
    }
}

// Sends the playing lanes again with their sends and returns built anew, but without planning the
// lanes. A lane that isn't playing yet isn't brought in here; that is left to updateLaneChains.
void TolvenSession::pushChainsToEngine()
{
    std::vector<std::shared_ptr<MonitorLane>> chains;

    for (const auto& lane : lanes)
        if (isPlayingLane (lane))
            chains.push_back (lane.monitorLane);

    if (!monitorEngine.isPlaying() || chains.empty())
        return;

    std::vector<std::shared_ptr<MonitorReturn>> returnsOut;
    std::vector<LaneSend> sendsOut;

    // On a change during the build, it starts again with the lanes that play now. If none are
    // left, the check above ends it.
    if (!buildSendsForLanes (chains, returnsOut, sendsOut))
        pushChainsToEngine();
    else if (!engineHolds (chains, returnsOut, sendsOut))
        monitorEngine.setChains (chains, std::move (returnsOut), std::move (sendsOut));
}

bool TolvenSession::buildSendsForLanes (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                                        std::vector<std::shared_ptr<MonitorReturn>>& returnsOut,
                                        std::vector<LaneSend>& sendsOut)
{
    // A send's plug-in opened here runs its code, whose message loop may disarm tracks, stop the
    // engine or hand over a set of its own. Handed over after that, these lanes would play on.
    // Each send opens once, so building again ends.
    const auto build = ++sendBuilds;
    buildSendsAndReturns (chains, returnsOut, sendsOut);

    // A build that ran inside this one has raised the counter: this one took 5, the inner one made
    // it 6. The inner one worked from newer lanes, so this result no longer counts.
    if (build != sendBuilds)
        return false;

    // Each chain must still belong to a lane. Tracks may have been disarmed meanwhile without
    // another build.
    return std::all_of (chains.begin(), chains.end(),
                        [this] (const std::shared_ptr<MonitorLane>& chain)
                        {
                            return std::any_of (lanes.begin(), lanes.end(),
                                                [&] (const Lane& lane) { return lane.monitorLane == chain; });
                        });
}

bool TolvenSession::engineHolds (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                                 const std::vector<std::shared_ptr<MonitorReturn>>& returnsIn,
                                 const std::vector<LaneSend>& sendsIn) const
{
    const auto& held = monitorEngine.sends();

    // Lanes, returns and sends are compared as objects and in order, not by their levels. Gains
    // and amounts are set on the shared objects and reach the engine that way, so a change of
    // level alone needs no new set.
    return monitorEngine.lanes() == chains && monitorEngine.returns() == returnsIn &&
           std::equal (held.begin(), held.end(), sendsIn.begin(), sendsIn.end(),
                       [] (const LaneSend& a, const LaneSend& b) { return a.lane == b.lane && a.send == b.send; });
}

void TolvenSession::buildSendsAndReturns (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                                          std::vector<std::shared_ptr<MonitorReturn>>& returnsOut,
                                          std::vector<LaneSend>& sendsOut)
{
    // The new lists are filled from the old ones wherever something still fits. Reusing the same
    // objects keeps a playing return going and lets engineHolds see that nothing changed.
    std::vector<EngineReturn> nextReturns;
    std::vector<EngineSend> nextSends;

    for (const auto& lane : lanes)
    {
        if (lane.monitorLane == nullptr || std::find (chains.begin(), chains.end(), lane.monitorLane) == chains.end())
            continue;

        for (const auto& send : laneSends (lane))
        {
            // Written as a negation so that a level that is not a number is left out as well,
            // along with -100 dB and below.
            if (!(send.levelDb > -100.0))
                continue;

            TrackSend toReturn;
            toReturn.targetId = send.targetId;
            toReturn.targetName = send.targetName;
            const auto returnRef = returnTrackRef (lane.track.projectFile, toReturn);
            const auto* returnEntry = trackChainModel->entryFor (returnRef);

            if (returnEntry == nullptr || returnEntry->state != TrackChainEntry::loaded)
                continue;

            const auto slots = returnSlotsOf (*returnEntry);

            if (slots.empty())
                continue;

            const auto row = returnRowFor (send, returnEntry);

            // Two lanes sending to one return track share one return.
            std::shared_ptr<MonitorReturn> target;
            for (const auto& made : nextReturns)
                if (isSameTrack (made.track, returnRef))
                    target = made.monitorReturn;

            if (target == nullptr)
            {
                // A return from the last build is taken again if it has the same track and the
                // same slots. When its plug-ins were loaded anew the slots differ, and a new
                // return is made.
                for (const auto& kept : engineReturns)
                    if (isSameTrack (kept.track, returnRef) && kept.slots == slots)
                        target = kept.monitorReturn;

                if (target == nullptr)
                    target = std::make_shared<MonitorReturn> (slots, returnRef.name);

                // A return with no row to give its gains plays at unity. This runs when the build
                // first meets the return, so a second lane sending to it finds it already set.
                if (row.has_value())
                    target->setGains (row->gainLeft, row->gainRight);
                else
                    target->setGains (1.0f, 1.0f);

                nextReturns.push_back ({returnRef, target, slots});
            }

            // The send's own setting comes first, then the one known from the return's row, and
            // last what the return track's entry says.
            const bool pre = send.preFader.has_value()          ? *send.preFader
                             : row.has_value() && row->preKnown ? row->pre
                                                                : returnEntry->returnSendsPreFader;
            const auto amount = ui::gainOfDb (send.levelDb);

            std::shared_ptr<MonitorSend> monitorSend;
            for (const auto& kept : engineSends)
            {
                // One lane may send twice to the same return. Without this check both sends would
                // find the same kept object, and the second amount would overwrite the first.
                const bool taken = std::any_of (nextSends.begin(), nextSends.end(),
                                                [&] (const EngineSend& s) { return s.send == kept.send; });

                if (kept.lane == lane.monitorLane && kept.target == target && !taken)
                {
                    monitorSend = kept.send;
                    break;
                }
            }

            if (monitorSend == nullptr)
                monitorSend = std::make_shared<MonitorSend> (target, amount, pre);

            // Needed for a kept send, which still has the amount and position of the last build.
            monitorSend->setAmount (amount);
            monitorSend->setPre (pre);
            sendsOut.push_back ({lane.monitorLane, monitorSend});
            nextSends.push_back ({lane.monitorLane, target, monitorSend});
        }
    }

    for (const auto& made : nextReturns)
        returnsOut.push_back (made.monitorReturn);

    // Stored before the own sends are added: opening one of those may run a message loop with
    // another build in it, which looks for its kept objects here.
    engineReturns = std::move (nextReturns);
    engineSends = std::move (nextSends);
    addOwnSends (chains, returnsOut, sendsOut);
}

void TolvenSession::addOwnSends (const std::vector<std::shared_ptr<MonitorLane>>& chains,
                                 std::vector<std::shared_ptr<MonitorReturn>>& returnsOut, std::vector<LaneSend>& sendsOut)
{
    // Opening a send's plug-in runs its code, which may run a message loop of its own in which
    // sends are added or removed: each is found again by its serial.
    std::vector<int> serials;

    for (const auto& own : ownSendList)
        serials.push_back (own.serial);

    for (const auto serial : serials)
    {
        auto* found = ownSendWithSerial (serial);

        if (found == nullptr)
            continue;

        // A send that is off or at zero keeps its return for when it is turned up again, but lets
        // go of its connections to the lanes. The same happens while no lane plays.
        if (!found->stored.on || found->stored.amount <= 0 || chains.empty())
        {
            found->engineSends.clear();
            continue;
        }

        // The pointer from before the load may no longer be valid, so the one returned here
        // replaces it. It is null when the send is gone.
        found = loadListedOwnSend (serial);

        if (found == nullptr)
            continue;

        auto& own = *found;
        const auto level = own.stored.amount;

        // Asked a second time because the send may have been switched off or turned down while its
        // plug-in was opening.
        if (own.slot == nullptr || !own.stored.on || level <= 0)
        {
            own.engineSends.clear();
            continue;
        }

        if (own.monitorReturn == nullptr)
            own.monitorReturn = std::make_shared<MonitorReturn> (std::vector<std::shared_ptr<MonitorSlot>>{own.slot},
                                                                 own.stored.plugin);

        returnsOut.push_back (own.monitorReturn);
        // The amount is a percentage: 100 gives a gain of 1.0 and 250 gives 2.5. Anything above
        // 400 is held at 4.0.
        const auto amount = juce::jlimit (0.0f, 4.0f, (float)level / 100.0f);
        std::vector<EngineSend> next;

        for (const auto& lane : chains)
        {
            std::shared_ptr<MonitorSend> monitorSend;

            for (const auto& kept : own.engineSends)
                if (kept.lane == lane)
                    monitorSend = kept.send;

            // These sends are made with the pre-fader flag off, and it isn't changed afterwards.
            if (monitorSend == nullptr)
                monitorSend = std::make_shared<MonitorSend> (own.monitorReturn, amount, false);

            monitorSend->setAmount (amount);
            sendsOut.push_back ({lane, monitorSend});
            next.push_back ({lane, own.monitorReturn, monitorSend});
        }

        own.engineSends = std::move (next);
    }
}

std::vector<std::shared_ptr<MonitorSlot>> TolvenSession::returnSlotsOf (const TrackChainEntry& entry) const
{
    return trackChainModel->copiesOfReturn (entry);
}

void TolvenSession::updateLaneChains()
{
    // After a stop by hand the armed tracks stay silent, whatever finishes loading, until this
    // flag is cleared.
    if (stoppedWithArmedTracks)
        return;

    const auto chains = planLanes();

    if (openForTracks && monitorEngine.isPlaying())
    {
        if (!chains.empty())
            applyChainsToEngine (chains);
        else if (!monitorEngine.lanes().empty())
        {
            // The last lane is gone. The engine gets an empty set and runs on for a while, so
            // arming again soon needs no new opening. The generation must go up before the close
            // is scheduled, as the timer remembers the number it finds.
            engineReturns.clear();
            engineSends.clear();
            monitorEngine.setChains ({}, {}, {});
            ++generation;
            closeAfterIdle();
        }
        return;
    }

    if (!chains.empty())
        openForArmedTracks();
}

//==============================================================================
juce::String TolvenSession::outputAdvice()
{
    if (!chosen.found)
    {
        heldBackAs = 0;
        return {};
    }

    // The user chose to play on this output anyway. What was last found about its risk is left as
    // it is.
    if (playAnywayOutputs.contains (chosen.output.name))
        return {};

    // The monitor is open but no chain is loaded, so there is no sound yet that could reach a
    // microphone.
    if (openForTracks && loadedChains().empty())
        return {};

    heldBackAs = outputHowlRisk (chosen.output);

    // Nothing reaches a microphone when every lane plays an instrument.
    if (heldBackAs == 1 && allLanesFedByMidi())
    {
        heldBackAs = 0;
        return {};
    }

    return outputAdviceText (chosen.output);
}

juce::String TolvenSession::outputStopReason()
{
    if (!chosen.found || chosen.output.kind != 1 || playAnywayOutputs.contains (chosen.output.name))
        return {};

    if (allLanesFedByMidi() || (openForTracks && loadedChains().empty()))
        return {};

    const auto& name = chosen.output.name;
    int port = 0;

    // The output's present port is asked for directly if the setup can tell it, and otherwise
    // looked up in the list of interfaces. If neither is possible, or the list doesn't have the
    // output, no reason to stop is given.
    if (theSetup.outputKindOf)
        port = theSetup.outputKindOf (name);
    else if (theSetup.listInterfaces)
    {
        bool known = false;

        for (const auto& entry : theSetup.listInterfaces())
            if (entry.name == name && !entry.outputNames.isEmpty())
            {
                port = entry.port;
                known = true;
            }

        if (!known)
            return {};
    }
    else
        return {};

    // The port can change while the name stays the same. It is written to the chosen output, to
    // the combined entry and to the list, so that later checks all judge the same port.
    if (port != chosen.output.port)
    {
        chosen.output.port = port;
        chosen.combined.port = port;

        for (auto& entry : interfaces)
            if (entry.name == name && !entry.outputNames.isEmpty())
                entry.port = port;
    }

    if (outputHowlRisk (chosen.output) != 1)
        return {};

    // The session is marked as held back here, but the engine isn't stopped. Stopping and showing
    // the returned text is up to the caller.
    heldBack = true;
    heldBackAs = 1;
    return outputAdviceText (chosen.output);
}

void TolvenSession::openForArmedTracks()
{
    // While the microphone question is unanswered, arming another track must not ask it again.
    // After a refusal, a failed start or held-back output, nothing opens until the block is
    // lifted.
    if (opening || reopenBlocked)
        return;

    if (const auto advice = outputAdvice(); advice.isNotEmpty())
    {
        micRefused = false;
        heldBack = true;
        // Keeps later updates of the lanes from trying again on their own. clearMonitorProblem and
        // recheckHeldBack lift it.
        reopenBlocked = true;
        openForTracks = false;
        lastErrorText = advice;
        changed();
        return;
    }

    heldBack = false;
    micRefused = false;
    lastErrorText = {};

    // MIDI lanes take nothing from the microphone, so no permission is needed when all loaded
    // lanes are of that kind.
    if (!theSetup.microphoneQuestion || allLanesFedByMidi())
    {
        openNow();
        return;
    }

    // Stays set until the answer arrives; openNow or the refusal clears it. The answer may come
    // long after the session has gone, which is why the callback looks at the token before
    // touching anything.
    opening = true;
    const auto askedAt = nowMs();
    theSetup.microphoneQuestion (
        [this, alive = aliveToken.watch(), askedAt] (bool granted)
        {
            if (alive.isAlive())
                answerMicrophone (granted, askedAt);
        });
}

void TolvenSession::answerMicrophone (bool granted, juce::int64 askedAt)
{
    if (const auto took = nowMs() - askedAt; took >= 1000)
        juce::Logger::writeToLog ("TOLVEN: macOS's microphone question was answered after " +
                                  juce::String ((double)took / 1000.0, 1) + " s (" +
                                  (granted ? "allowed" : "not allowed") + "); nothing played until then");

    if (granted)
    {
        openNow();
        return;
    }

    opening = false;
    reopenBlocked = true;
    micRefused = true;
    lastErrorText = juce::String (juce::CharPointer_UTF8 (
        "HALVERIN isn't allowed to use the microphone, so nothing plays. Allow it in System Settings "
        "\xe2\x80\xba Privacy & Security \xe2\x80\xba Microphone, then arm the track again."));
    changed();
}

void TolvenSession::openNow()
{
    opening = false;
    // Planned again instead of using an earlier list: tracks may have been disarmed, or the
    // monitor stopped, while the question was open.
    const auto chains = planLanes();

    if (chains.empty() || stoppedWithArmedTracks)
        return;

    if (monitorEngine.isPlaying())
        monitorEngine.stop();

    // The lanes go in before the start, so the engine has them from the beginning. Sends and
    // returns follow through applyChainsToEngine once it runs.
    monitorEngine.setChains (chains, {}, {});

    // A copy, so that opening all inputs and the output-only flag apply to this start and don't
    // end up in the stored settings.
    auto copy = values.audio;
    copy.allInputs = true;
    copy.outputOnly = allLanesFedByMidi();
    micRefused = false;
    const auto text = startEngine (copy);

    // The start has three outcomes: no value means that another start or stop overtook it, a text
    // is the error to show, and an empty text means that the monitor is running.
    if (!text)
    {
        // A copy ran a loop of its own as the start prepared it, in which the monitor was
        // stopped or started again: that stands, with its words.
    }
    else if (lastErrorText = *text; lastErrorText.isNotEmpty())
    {
        reopenBlocked = true;
        openForTracks = false;
    }
    else
    {
        openForTracks = true;
        // Copies measured before the interface was open knew no rate: measured now, rows too
        // slow to monitor through are bypassed before they play.
        trackChainModel->measureLatencies();
        ++generation;
        applyChainsToEngine (chains);
        // The lanes went over before the start, so the hand-over above may have found them held.
        countStarts (chains);
    }

    changed();
}

//==============================================================================
void TolvenSession::closeAfterIdle()
{
    // The timer keeps the generation it was scheduled with. A hand-over, start, stop or sleep
    // raises the number, and the timer then does nothing. The state is checked again as well, in
    // case lanes came back another way.
    OneShotTimer::callAfter (theSetup.idleCloseMs,
                             [this, alive = aliveToken.watch(), scheduled = generation]
                             {
                                 if (!alive.isAlive() || scheduled != generation)
                                     return;

                                 if (!openForTracks || !monitorEngine.isPlaying() || !monitorEngine.lanes().empty())
                                     return;

                                 monitorEngine.stop();
                                 openForTracks = false;
                                 changed();
                             });
}

void TolvenSession::releaseWhenIdle (bool busy)
{
    if (busy)
    {
        // A timer already running isn't taken back. Raising the number makes it find a different
        // one when it fires.
        if (releasePending)
        {
            releasePending = false;
            ++releaseGeneration;
        }
        return;
    }

    // A negative time switches the release off. While one is pending, further idle calls don't
    // push it back.
    if (!releasePending && theSetup.idleReleaseMs >= 0)
        scheduleRelease();
}

void TolvenSession::scheduleRelease()
{
    releasePending = true;
    OneShotTimer::callAfter (theSetup.idleReleaseMs,
                             [this, alive = aliveToken.watch(), scheduled = releaseGeneration]
                             {
                                 if (alive.isAlive() && scheduled == releaseGeneration)
                                     releaseNow();
                             });
}

void TolvenSession::releaseNow()
{
    releasePending = false;

    if (!lanes.empty())
        return;

    // An open monitor with an empty set counts as idle, just like a stopped one.
    const bool idle = !monitorEngine.isPlaying() || (openForTracks && monitorEngine.lanes().empty());
    const bool loading = trackChainModel->currentJob() != nullptr;

    // The copies of lanes just let go still count as playing until the audio thread has taken the
    // set without them: look again rather than find them busy and never close them.
    monitorEngine.collectRetired();
    const bool handingOver = monitorEngine.isPlaying() && monitorEngine.handOverPending();

    // Not the moment yet: the same wait starts over instead of giving the release up.
    if (!idle || loading || handingOver)
    {
        scheduleRelease();
        return;
    }

    // Closing runs the copies' code, whose message loop may arm a track: what is left then stays
    // open for it.
    int closed = trackChainModel->closeUnarmedCopies();

    if (lanes.empty())
        if (const int effects = inputEffectChains->closeCopies(); effects > 0)
        {
            juce::Logger::writeToLog ("HALVERIN: closed " + juce::String (effects) + " input effect cop" +
                                      (effects == 1 ? "y" : "ies") +
                                      " (nothing armed); they load again when a track is armed");
            closed += effects;
        }

    if (lanes.empty())
        closed += closeOwnSendsWhenIdle();

    if (closed > 0)
        changed();
}

//==============================================================================
void TolvenSession::stopMonitor()
{
    endReconnectWatch();
    ++generation;
    asleepOrLost = false;
    stoppedSaid = false;
    // A track armed as the stop reset a device came after the press, and opens again.
    if (stopEngine())
    {
        openForTracks = false;
        // With tracks still armed, updateLaneChains would otherwise open the monitor again at the
        // next finished load.
        stoppedWithArmedTracks = !lanes.empty();
        dropMonitorLanes();
    }
    changed();
}

void TolvenSession::systemWillSleep()
{
    // Sleep matters when armed tracks are playing. A closed or held-back monitor stays as it is,
    // and no reconnecting is prepared for it.
    if (!openForTracks || !monitorEngine.isPlaying() || lanes.empty() || heldBack)
        return;

    const auto& audio = values.audio;
    juce::Logger::writeToLog ("TOLVEN: the computer goes to sleep: " + audio.interface +
                              " closed, the armed tracks kept (1.0.1 g1 U7)");
    ++generation;

    // Monitor started or stopped as the stop reset a device (in a loop of its own): that stands.
    if (!stopEngine())
    {
        changed();
        return;
    }

    openForTracks = false;
    // Blocks opening through the normal path, as the interface may not be back right after waking.
    // The retry started below remembers which one to wait for.
    reopenBlocked = true;
    dropMonitorLanes();

    retry.start (audio.interface, armedTrackNames(), audio.inputDevice);
    backUntil = 0;
    backAt = 0;
    asleepOrLost = true;
    changed();
}

void TolvenSession::systemDidWake()
{
    if (!retry.active)
        return;

    juce::Logger::writeToLog ("TOLVEN: the computer woke: waiting for " + retry.name + " (1.0.1 g1 U7)");
    wokeAt = nowMs();
    startReconnectWatch();

    // One extra look after 5.1 seconds, apart from the watch started above. It does nothing when
    // the wait has ended by then.
    OneShotTimer::callAfter (5100,
                                 [this, alive = aliveToken.watch()]
                                 {
                                     if (alive.isAlive() && retry.active && asleepOrLost)
                                         reconnectTick();
                                 });
}

//==============================================================================
int TolvenSession::problemKind() const
{
    // The first matching cause decides the number, so the order counts: a stop that was already
    // told comes before a refused microphone, that before held-back output, and the engine's own
    // code comes last. Without a text there is no problem, even if a flag is still set.
    if (lastErrorText.isEmpty())
        return 0;

    if (stoppedSaid)
        return 3;

    if (micRefused)
        return 1;

    if (heldBack)
        return heldBackAs == 2 ? 6 : 5;

    switch (monitorEngine.getProblemCode())
    {
    case codeOf (SourceProblem::noInterface):
        return 2;
    case codeOf (SourceProblem::notConnected):
    case codeOf (SourceProblem::stoppedPlaying):
        return 3;
    case codeOf (SourceProblem::cannotOpen):
        return 4;
    default:
        return 7;
    }
}

RateFix TolvenSession::engineProblem() const
{
    // A rate fix is offered when the interface couldn't be opened and input and output are
    // separate devices. Any other cause gives an empty answer, and so does a fix that has already
    // failed.
    if (rateFixFailed || lastErrorText.isEmpty() || stoppedSaid || heldBack || micRefused ||
        monitorEngine.getProblemCode() != codeOf (SourceProblem::cannotOpen) || !chosen.found || !chosen.separate)
        return {};

    return sampleRateFix (chosen.input, chosen.output, 0.0);
}

void TolvenSession::clearMonitorProblem()
{
    // The output is remembered even when nothing is held back now, so outputAdvice and
    // outputStopReason let it through from then on.
    if (chosen.found)
        playAnywayOutputs.addIfNotAlreadyThere (chosen.output.name);

    if (!heldBack)
        return;

    heldBack = false;
    heldBackAs = 0;
    // The flags must be cleared before the lanes are updated: openForArmedTracks returns at once
    // while the block is set.
    reopenBlocked = false;
    lastErrorText = {};
    updateLaneChains();
    changed();
}

void TolvenSession::recheckHeldBack()
{
    // outputAdvice comes last because it also records the kind of risk; it is asked just when the
    // monitor is held back and not playing.
    if (!heldBack || monitorEngine.isPlaying() || outputAdvice().isNotEmpty())
        return;

    heldBack = false;
    reopenBlocked = false;
    lastErrorText = {};
    updateLaneChains();
}

juce::String TolvenSession::recentStopText() const
{
    // The lost interface is named when the lanes were dropped within ten seconds of the loss,
    // whichever came first, and nothing is armed now.
    if (lanes.empty() && lastLostAt > 0 && lanesDroppedAt > 0 && std::abs (lastLostAt - lanesDroppedAt) <= 10000)
        return lastLostName;

    return {};
}

int TolvenSession::suggestedBuffer() const
{
    if (!chosen.found)
        return -1;

    // While playing, the engine's real block size counts, which may differ from the chosen one.
    const int block = monitorEngine.isPlaying() && monitorEngine.getBlockSize() > 0 ? monitorEngine.getBlockSize()
                                                                                    : values.audio.buffer;

    // Takes the first choice above the present size, up to 256. With 64 running and choices of 32,
    // 64, 128 and 256 it gives 128. At 256 nothing is left and the result is 0; -1 means that no
    // interface is chosen.
    for (auto size : bufferSizeChoices (chosen.output, true))
        if (size > block && size <= 256)
            return size;

    return 0;
}

void TolvenSession::raiseBufferAfterDropouts()
{
    const int next = suggestedBuffer();
    const int running = monitorEngine.isPlaying() ? monitorEngine.getBlockSize() : values.audio.buffer;

    // Covers both answers without a size, -1 and 0, so the buffer never goes down here.
    if (next <= 0 || next <= running)
        return;

    juce::Logger::writeToLog ("TOLVEN: the sound dropped out " +
                              juce::String (monitorEngine.dropoutWatch.countAtRaise) +
                              " times in 10 s; the buffer goes from " + juce::String (values.audio.buffer) + " to " +
                              juce::String (next) + " samples, as pressed (1.0.1 a3)");
    monitorEngine.dropoutWatch.raised = false;

    // The change goes through the same path as a choice of interface, with the other audio
    // settings carried over.
    auto copy = values.audio;
    copy.buffer = next;
    applyInterfaceChoice (copy);
    changed();
}

} // namespace quorlin::tolven

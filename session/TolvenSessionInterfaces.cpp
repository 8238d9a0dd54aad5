// The session's interface choice: the list, the automatic and the hand-made choice, headphones
// that appear and go, "Set both to", and the watch for a lost interface that comes back.

#include "session/TolvenSession.h"

#include "app/base/OneShotTimer.h"
#include "app/base/TolvenLog.h"
#include "app/platform/RegistryQueries.h"
#include "engine/DriverInterfaces.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

namespace
{
    bool hasInputs (const DeviceInfo& device)
    {
        return !device.inputNames.isEmpty();
    }
    bool hasOutputs (const DeviceInfo& device)
    {
        return !device.outputNames.isEmpty();
    }

    bool anyDriver (const std::vector<DeviceInfo>& list)
    {
        return std::any_of (list.begin(), list.end(), [] (const DeviceInfo& d) { return d.hasDriver; });
    }

    // The fields whose change makes interfacesChanged take over a new list. A difference in any
    // other field, such as kind or port, does not count as a change.
    bool sameAsShown (const DeviceInfo& a, const DeviceInfo& b)
    {
        return a.name == b.name && a.active == b.active && a.heldBy == b.heldBy && a.inputNames == b.inputNames &&
               a.outputNames == b.outputNames && a.sampleRate == b.sampleRate;
    }
} // namespace

//==============================================================================
juce::int64 TolvenSession::nowMs() const
{
    // Used for differences and deadlines, not as a time of day. A clock given by the setup
    // replaces the system counter, so every wait measured with nowMs follows that clock.
    return theSetup.clockMs ? (juce::int64)theSetup.clockMs() : (juce::int64)juce::Time::getMillisecondCounter();
}

std::vector<DeviceInfo> TolvenSession::readInterfaces() const
{
    if (theSetup.listInterfaces)
        return theSetup.listInterfaces();

    const auto fromDriver = driverInterfaceList::driverInterfaces();
    return {fromDriver.begin(), fromDriver.end()};
}

// An empty inputDevice means that input and output share one interface. The methods here that
// change the choice keep to this by storing a separate input name only when it differs from the
// output's.
juce::String TolvenSession::currentInputName() const
{
    return values.audio.inputDevice.isNotEmpty() ? values.audio.inputDevice : values.audio.interface;
}

bool TolvenSession::isListed (const juce::String& name) const
{
    return std::any_of (interfaces.begin(), interfaces.end(), [&] (const DeviceInfo& d) { return d.name == name; });
}

// The name is shown until backUntil, which showInterfaceBack sets six seconds ahead and
// engineStopped sets to zero when the words must go early.
juce::String TolvenSession::interfaceBack() const
{
    return backName.isNotEmpty() && nowMs() < backUntil ? backName : juce::String();
}

void TolvenSession::dismissNotice()
{
    if (headphonesText.isEmpty())
        return;

    headphonesText = {};

    if (onSessionChange)
        onSessionChange();
}

//==============================================================================
void TolvenSession::setInterfaces (std::vector<DeviceInfo> list)
{
    // The old list lives only as long as this call needs it for the headphones.
    auto previous = std::exchange (interfaces, std::move (list));
    interfacesListed = true;
    rateFixFailed = false;
    // Counts readings in a row without any driver, up to 2. One driverless reading gives 1, the
    // next 2, and a single reading with a driver goes straight back to 0.
    noDriverCount = anyDriver (interfaces) ? 0 : std::min (2, noDriverCount + 1);

    // An empty list leaves the headphones' state alone, so they are not taken as pulled out until
    // a list with entries lacks them.
    if (!interfaces.empty())
        followHeadphones (previous);

    // The choice comes first because the look-up and the held-back check after it work from the
    // devices chosen here.
    const bool chosenAnew = chooseOnlyInterface();
    updateChosenDevices();
    recheckHeldBack();

    // An interface chosen by itself is a new choice too: armed tracks that failed to open try it.
    // A refused microphone still waits for the track to be armed again; a held-back output was
    // looked at again just above.
    if (chosenAnew && reopenBlocked && !heldBack && !micRefused && !stoppedWithArmedTracks)
    {
        reopenBlocked = false;
        playArmedTracksAgain();
    }

    changed();
}

void TolvenSession::refreshInterfaces()
{
    setInterfaces (readInterfaces());
}

// Compares entry by entry in list order, so the same devices in another order also count as a
// change. Returns true only when the new list was taken over through setInterfaces.
bool TolvenSession::interfacesChanged()
{
    auto list = readInterfaces();

    const bool same =
        list.size() == interfaces.size() && std::equal (list.begin(), list.end(), interfaces.begin(), sameAsShown);

    if (!same)
    {
        setInterfaces (std::move (list));
        return true;
    }

    // An unchanged list does not pass through setInterfaces, so the driverless reading has to be
    // counted here as well.
    const int before = noDriverCount;
    noDriverCount = anyDriver (list) ? 0 : std::min (2, noDriverCount + 1);

    // Listeners hear of it once, when the count reaches 2, and not at every later reading.
    if (noDriverCount == 2 && before != 2)
        changed();

    return false;
}

// Copies just active and heldBy into entries already known by name. Nothing is added, removed or
// chosen, so this is a lighter reading than refreshInterfaces.
bool TolvenSession::refreshInterfaceStates()
{
    bool any = false;

    for (const auto& fresh : readInterfaces())
        for (auto& known : interfaces)
            if (known.name == fresh.name && (known.active != fresh.active || known.heldBy != fresh.heldBy))
            {
                known.active = fresh.active;
                known.heldBy = fresh.heldBy;
                any = true;
            }

    if (any)
        changed();

    return any;
}

void TolvenSession::setInterfaceAutomatic (bool automatic)
{
    if (automatic == values.interfaceAutomatic)
        return;

    values.interfaceAutomatic = automatic;
    // setSeparateDevices compares this counter before and after its restart, to see whether the
    // automatic choice was set in between.
    ++automaticSwitchSets;
    saveSettings();
    // Reading the list again lets the automatic choice take effect at once when it is switched on.
    refreshInterfaces();
}

void TolvenSession::setOutputAutomatic (bool automatic)
{
    if (automatic == values.outputAutomatic)
        return;

    values.outputAutomatic = automatic;
    saveSettings();
    setDawTrackOutput();
    changed();
}

// Returns true only if the input or output device really changed. It stays out of the way while
// the engine plays, and during the reconnect watch, where a pick would replace the very interface
// being waited for.
bool TolvenSession::chooseOnlyInterface()
{
    if (!theSetup.chooseAutomatically || !values.interfaceAutomatic || monitorEngine.isPlaying() || retry.active)
        return false;

    auto& audio = values.audio;
    const auto inputName = currentInputName();
    const auto pick = pickAutomaticDevices (interfaces, inputName, audio.interface);
    pickKind = pick.kind;

    // An empty pick leaves the present choice as it is, so devices that vanish for a moment do not
    // wipe the setting.
    const bool picked = pick.output.isNotEmpty() && (pick.output != audio.interface || pick.input != inputName);

    if (picked)
    {
        const bool inputChanged = pick.input != inputName;
        const bool interfaceChanged = pick.output != audio.interface;

        audio.interface = pick.output;
        // A pick of "Mic" and "Speakers" stores "Mic" here; a pick of the same device for both
        // stores an empty name.
        audio.inputDevice = pick.input != pick.output ? pick.input : juce::String();

        // Channel numbers belong to a device, so a new input device starts again at its first
        // channel in mono. The output channel is reset in the same way below.
        if (inputChanged)
        {
            audio.input = 0;
            audio.stereoInput = false;
        }

        if (interfaceChanged)
            audio.output = 0;
    }

    if (pick.kind == 3)
        logOnChange ("onlyOneInterface",
                     "TOLVEN: chose " + pick.output + " by itself, the only interface with an ASIO driver on this PC");

    // Reading an unchanged list rewrites nothing.
    if (picked)
    {
        saveSettings();
        writeDriverSettings();
    }

    // The pair the DAW sends the track to may be one the interface's last list did not have.
    setDawTrackOutput();
    return picked;
}

void TolvenSession::updateChosenDevices()
{
    auto found = findChosenDevices (interfaces, currentInputName(), values.audio.interface);

    // While the watch waits for the chosen interface, its last look-up stands for it.
    if (!found.found && retry.active && chosen.found && chosen.output.name == retry.name)
        return;

    chosen = std::move (found);
}

void TolvenSession::writeDriverSettings()
{
    // Interfaces listed by the setup are not the driver's, so there is no driver to tell.
    if (theSetup.listInterfaces || !writes())
        return;

    driverInterfaceList::targetChosen (values.audio.interface);
    platform::driverSettings (values.audio.interface, values.audio.buffer, values.audio.dawBuffer);
}

void TolvenSession::chooseInterface (const juce::String& inputName, const juce::String& outputName)
{
    // Switched off before anything is applied; otherwise the next list reading could choose over
    // what the user just picked.
    values.interfaceAutomatic = false;
    ++automaticSwitchSets;

    // Working on a copy keeps values.audio at the old choice, which the comparisons below need in
    // order to see which side changed.
    auto copy = values.audio;
    copy.interface = outputName;

    if (inputName != currentInputName())
    {
        copy.input = 0;
        copy.stereoInput = false;
    }

    if (outputName != values.audio.interface)
        copy.output = 0;

    copy.inputDevice = inputName != outputName ? inputName : juce::String();
    applyChoiceByHand (copy);
}

void TolvenSession::applyChoiceByHand (const AudioSetup& setup)
{
    // A new choice is worth another try of what failed or was held back before.
    reopenBlocked = false;
    // A playing engine is restarted in here with the new choice; playArmedTracksAgain below covers
    // the case where nothing plays.
    applyInterfaceChoice (setup);
    setDawTrackOutput();
    playArmedTracksAgain();
}

void TolvenSession::playArmedTracksAgain()
{
    if (!monitorEngine.isPlaying() && !heldBack)
        updateLaneChains();
}

// True if the user asked for separate devices, if two are in use already, or if no listed
// interface has both inputs and outputs. An empty list also ends in true.
bool TolvenSession::usesSeparateDevices() const
{
    if (values.separateDevices)
        return true;

    if (values.audio.inputDevice.isNotEmpty() && values.audio.inputDevice != values.audio.interface)
        return true;

    return std::none_of (interfaces.begin(), interfaces.end(),
                         [] (const DeviceInfo& d) { return hasInputs (d) && hasOutputs (d); });
}

void TolvenSession::setSeparateDevices (bool separate)
{
    const auto& audio = values.audio;
    // Numbers this press, so the end of the method can tell whether a later press came in during
    // the restart.
    const auto press = ++separateSwitchSets;

    if (!separate && audio.inputDevice.isNotEmpty() && audio.inputDevice != audio.interface)
    {
        juce::String device;
        // Empty names are passed so that the pick does not depend on the two devices in use now.
        const auto pick = pickAutomaticDevices (interfaces, {}, {});

        // A pick that is one device for both sides is preferred; failing that, the first listed
        // interface with inputs and outputs is taken.
        if (pick.input.isNotEmpty() && pick.input == pick.output)
            device = pick.input;
        else
            for (const auto& entry : interfaces)
                if (hasInputs (entry) && hasOutputs (entry))
                {
                    device = entry.name;
                    break;
                }

        // If no single device can do both, the present pair stays and just the switch is stored.
        if (device.isNotEmpty())
        {
            // The choice is the user's, so a list read meanwhile must not choose over it.
            const bool automatic = std::exchange (values.interfaceAutomatic, false);
            const auto automaticPresses = automaticSwitchSets;
            auto copy = audio;
            copy.interface = device;
            copy.inputDevice = {};

            if (device != currentInputName())
            {
                copy.input = 0;
                copy.stereoInput = false;
            }

            if (device != audio.interface)
                copy.output = 0;

            applyChoiceByHand (copy);

            // The restart ran the copies' code, in whose loop the user may have pressed again:
            // what that later press set stands.
            if (automaticPresses == automaticSwitchSets)
                values.interfaceAutomatic = automatic;
        }
    }

    // If a later press ran inside the restart, its value is already stored, and this older one
    // must not overwrite it.
    if (press == separateSwitchSets)
        values.separateDevices = separate;

    saveSettings();
    changed();
}

void TolvenSession::applyInterfaceChoice (AudioSetup setup)
{
    // Held between 64 and 256: a setting of 32 becomes 64, and 512 becomes 256.
    setup.buffer = juce::jlimit (64, 256, setup.buffer);
    // Stored first because saving, the driver settings, the look-up and the restart all read
    // values.audio and not the argument.
    values.audio = setup;
    saveSettings();
    writeDriverSettings();
    updateChosenDevices();
    recheckHeldBack();

    if (monitorEngine.isPlaying())
        restartEngineForChoice();

    changed();
}

void TolvenSession::restartEngineForChoice()
{
    auto copy = values.audio;
    copy.allInputs = openForTracks;
    copy.outputOnly = openForTracks && allLanesFedByMidi();
    micRefused = false;
    const auto text = startEngine (copy);

    // No value means that another start or stop ran during this one, so its outcome is out of date
    // and the state is left as that later call set it.
    if (!text)
        return;

    lastErrorText = *text;

    // An empty text is success. After a refusal the tracks' lanes are dropped and reopenBlocked is
    // set, to hold off new tries until a new choice or the reconnect watch clears it.
    if (lastErrorText.isNotEmpty() && openForTracks)
    {
        openForTracks = false;
        reopenBlocked = true;
        dropMonitorLanes();
    }
}

//==============================================================================
bool TolvenSession::setBothSampleRates()
{
    // The problem the engine reports supplies both the rate and the devices to change. Without a
    // rate above zero or without names there is nothing to set.
    const auto fix = engineProblem();

    if (fix.rate <= 0.0 || fix.names.isEmpty())
        return false;

    const auto rateText = juce::String (std::llround (fix.rate));

    // The first device that refuses ends the loop with false; devices set before it are not set
    // back.
    for (const auto& name : fix.names)
    {
        // Without a setter of the Setup's own no rate can change.
        const bool set = theSetup.setInterfaceRate && theSetup.setInterfaceRate (name, fix.rate);

        if (!set)
        {
            juce::Logger::writeToLog ("TOLVEN: " + name + " didn't change to " + rateText + " Hz when asked");
            rateFixFailed = true;
            lastErrorText = rateNotChangedText (name, fix.rate);
            changed();
            return false;
        }

        juce::Logger::writeToLog ("TOLVEN: set " + name + " to " + rateText + " Hz (Set both to, pressed)");
    }

    // The list is read again so that it carries the new rates before the tracks are opened.
    // reopenBlocked must be cleared ahead of updateLaneChains for the armed tracks to be tried.
    refreshInterfaces();
    reopenBlocked = false;
    lastErrorText = {};
    updateLaneChains();
    changed();
    return true;
}

//==============================================================================
void TolvenSession::followHeadphones (const std::vector<DeviceInfo>& previous)
{
    const auto& current = values.audio.interface;

    // Going back applies only while the headphones are still the chosen output. If the user has
    // picked something else since, their leaving changes nothing here.
    if (headphonesDevice.isNotEmpty() && current == headphonesDevice && !isListed (headphonesDevice))
    {
        // Both names are taken and cleared before the switch, so the return happens once.
        const auto gone = std::exchange (headphonesDevice, {});
        const auto replaced = std::exchange (headphonesReplaced, {});
        // Its notice goes with it: it would say the headphones play after they were pulled out.
        headphonesText = {};

        // If the earlier output is no longer listed either, the choice is left as it stands.
        if (isListed (replaced))
        {
            logOnChange ("headphones", "TOLVEN: " + gone + " went, back to " + replaced);
            switchOutputTo (replaced);
        }

        return;
    }

    const auto entry = std::find_if (interfaces.begin(), interfaces.end(),
                                     [&] (const DeviceInfo& d) { return d.name == current && hasOutputs (d); });

    // Headphones take over only from a listed output that outputHowlRisk rates as 1; any other
    // output keeps playing when they appear.
    if (entry == interfaces.end() || outputHowlRisk (*entry) != 1)
        return;

    for (const auto& candidate : interfaces)
    {
        const bool headphones = candidate.name != current && hasOutputs (candidate) && candidate.kind == 1 &&
                                (candidate.port == 2 || candidate.name.containsIgnoreCase ("Headphones"));
        // New means absent from the previous list, so headphones that were already plugged in are
        // not switched to. After an empty previous list, as at the first reading, every device
        // counts as new.
        const bool isNew = std::none_of (previous.begin(), previous.end(),
                                         [&] (const DeviceInfo& d) { return d.name == candidate.name; });

        if (headphones && isNew)
        {
            headphonesDevice = candidate.name;
            // Copied before the switch, because current refers to the setting that switchOutputTo
            // rewrites.
            headphonesReplaced = current;
            headphonesText = candidate.name;
            logOnChange ("headphones",
                         "TOLVEN: " + candidate.name + " appeared, played through in place of " + headphonesReplaced);
            switchOutputTo (candidate.name);
            return;
        }
    }
}

// Moves the output alone. With "Desk" used for both sides, switching to "Buds" makes "Buds" the
// interface and stores "Desk" as the input device. The automatic choice is left as it was.
void TolvenSession::switchOutputTo (const juce::String& device)
{
    auto copy = values.audio;
    const auto inputName = currentInputName();
    copy.interface = device;
    copy.inputDevice = inputName != device ? inputName : juce::String();
    copy.output = 0;
    applyInterfaceChoice (copy);
}

//==============================================================================
void TolvenSession::endReconnectWatch()
{
    // Only the active flag is cleared. The name and the kept track names stay in retry, because
    // engineStopped compares them if the interface fails again soon.
    retry.active = false;

    if (reconnectTimer != nullptr)
        reconnectTimer->stop();
}

void TolvenSession::startReconnectWatch()
{
    if (reconnectTimer == nullptr)
        reconnectTimer = std::make_unique<TimedCallback> ([this] { reconnectTick(); });

    reconnectTimer->start (1000);
}

void TolvenSession::armReconnectTimer (int milliseconds)
{
    if (!retry.active)
        return;

    // Here -1 stands for no wait decided yet. A try due in 5000 ms gives 2000, one already past
    // gives 50, and a shorter wait asked for by the caller wins over either.
    juce::int64 wait = -1;

    if (retry.nextTime >= 0)
        wait = juce::jlimit<juce::int64> (50, 2000, retry.nextTime - nowMs());

    if (milliseconds > 0 && (wait == -1 || wait > milliseconds))
        wait = milliseconds;

    // With no try planned the interface is still missing; the watch goes on looking once a
    // second, as nothing else would notice it coming back.
    if (wait == -1)
        wait = 1000;

    if (reconnectTimer == nullptr)
        reconnectTimer = std::make_unique<TimedCallback> ([this] { reconnectTick(); });

    reconnectTimer->start ((int)juce::jlimit<juce::int64> (1, 2000, wait));
}

void TolvenSession::reconnectTick()
{
    // Stopping with armed tracks ends the watch, so the interface is not opened again behind the
    // user's back.
    if (!retry.active || stoppedWithArmedTracks)
    {
        endReconnectWatch();
        return;
    }

    // Another interface chosen meanwhile ends the wait first: whether it opened or not, the lost
    // one has not come back.
    const auto otherChosen = [this]
    {
        if (values.audio.interface == retry.name)
            return false;

        endReconnectWatch();
        asleepOrLost = false;
        stoppedSaid = false;
        changed();
        return true;
    };

    if (otherChosen())
        return;

    // The engine may have been started for the tracks by another path since the last tick, which
    // also counts as the interface being back.
    if (monitorEngine.isPlaying() && openForTracks)
    {
        showInterfaceBack (retry.name);
        return;
    }

    // An opening still under way is neither success nor failure, so the tick looks again in 250 ms
    // without using up a try.
    if (opening)
    {
        armReconnectTimer (250);
        return;
    }

    const auto now = nowMs();

    // The previous try was still opening when its tick ended. Now it is neither playing nor
    // opening, so it is counted as failed.
    if (checkLater)
    {
        checkLater = false;
        reopenBlocked = true;
        retry.next (now);

        // That was the last try: its time, still in the past, must not make another.
        if (!retry.active)
        {
            endReconnectWatch();
            changed();
            return;
        }
    }

    // The automatic choice stays off during this reading because retry.active is set, so a missing
    // interface is not swapped for another one.
    refreshInterfaces();

    retry.allPresent = std::all_of (retry.names.begin(), retry.names.end(),
                                    [this] (const juce::String& name) { return isListed (name); });

    // A missing device cancels the planned try. The waiting time then starts afresh once all the
    // devices are listed again.
    if (!retry.allPresent)
        retry.nextTime = -1;
    else if (retry.nextTime < 0)
    {
        // The wait grows with the tries already counted: 1 second at count 0, 4 seconds at count
        // 2, and 8 seconds from count 3 on.
        static constexpr juce::int64 afterTries[] = {1000, 2000, 4000, 8000};
        retry.nextTime = now + afterTries[juce::jlimit (0, 3, retry.count)];
    }

    // After waking, the interface gets five seconds to show up before the user is told that it
    // stopped. stoppedSaid keeps the message from being set again at each tick.
    if (asleepOrLost && !stoppedSaid && !isListed (retry.name) && wokeAt > 0 && now - wokeAt >= 5000)
    {
        stoppedSaid = true;
        lastErrorText = retry.name + " stopped, so Monitor is off.";
    }

    if (retry.allPresent && retry.nextTime >= 0 && now >= retry.nextTime)
    {
        // Cleared before the try, since a blocked reopening or the old error would otherwise
        // outlast it. A failed try sets the block again below.
        reopenBlocked = false;
        lastErrorText = {};
        stoppedSaid = false;
        updateLaneChains();

        // The opening runs the copies' code, whose loop may have chosen another interface.
        if (otherChosen())
            return;

        if (monitorEngine.isPlaying() && openForTracks)
        {
            showInterfaceBack (retry.name);
            return;
        }

        if (opening)
            checkLater = true;
        else
        {
            reopenBlocked = true;
            retry.next (now);
        }
    }

    // Zero adds no wait of its own, so the timer follows the planned try, or looks once a second
    // if there is none.
    if (retry.active)
        armReconnectTimer (checkLater ? 250 : 0);
    else
        endReconnectWatch();

    changed();
}

// The callers pass retry.name by reference; it is still valid below because ending the watch does
// not clear it.
void TolvenSession::showInterfaceBack (const juce::String& name)
{
    endReconnectWatch();
    checkLater = asleepOrLost = stoppedSaid = false;
    // backAt outlasts the message: engineStopped uses it to tell a failure soon after the return
    // from a fresh one.
    backAt = nowMs();
    backName = name;
    backUntil = backAt + 6000;
    changed();

    // Once more when the words that the interface is back are due to go.
    OneShotTimer::callAfter (6050,
                             [this, alive = aliveToken.watch()]
                             {
                                 if (alive.isAlive())
                                     changed();
                             });
}

// Three outcomes: an empty text for success, a text for a refusal, and no value when the device's
// own loop started or stopped the engine meanwhile. Callers must leave their state alone in the
// last case.
std::optional<juce::String> TolvenSession::startEngine (const AudioSetup& setup)
{
    // The start stops the engine once; any further start or stop came from a device's own loop.
    const int before = monitorEngine.startsAndStops();
    auto text = monitorEngine.start (setup);

    // If the counter stood at 7, exactly 8 means that just this start ran; 9 or more means
    // something else followed it.
    if (monitorEngine.startsAndStops() != before + 1)
        return std::nullopt;

    if (text.isNotEmpty())
        interruptions.refusedAt = juce::Time::getMillisecondCounterHiRes();

    return text;
}

// True only if this call's stop was the single change. False tells the caller that other code
// started or stopped the engine during it.
bool TolvenSession::stopEngine()
{
    const int before = monitorEngine.startsAndStops();
    monitorEngine.stop();
    return monitorEngine.startsAndStops() == before + 1;
}

void TolvenSession::engineStopped (const juce::String& text)
{
    interruptions.stoppedAt = juce::Time::getMillisecondCounterHiRes();
    const auto now = nowMs();
    const int status = monitorEngine.getProblemCode();
    lastErrorText = text;
    micRefused = false;

    if (!heldBack)
        heldBackAs = 0;

    // A held-back output is no lost interface, so its name and time are not noted.
    if (status == codeOf (SourceProblem::stoppedPlaying) && !heldBack)
    {
        lastLostName = values.audio.interface;
        lastLostAt = now;
    }

    // Remembered because openForTracks is cleared just below, while the decision about the
    // reconnect watch still needs it.
    const bool wasOpen = openForTracks;

    if (wasOpen)
    {
        openForTracks = false;
        reopenBlocked = true;
        dropMonitorLanes();
    }

    if (wasOpen && status == 4 && !heldBack && !lanes.empty())
    {
        const auto& audio = values.audio;
        // Same interface, same armed tracks and less than ten seconds since it came back. Back at
        // 20000, a stop at 26000 goes on with the old tries, while one at 31000 starts a new set.
        const bool justBack =
            backAt > 0 && now - backAt < 10000 && retry.name == audio.interface && retry.kept == armedTrackNames();

        if (justBack)
        {
            // The same interface failing again soon after it came back goes on with the tries
            // it has left, so a flaky interface is not retried for ever.
            retry.active = true;
            retry.next (now);
        }
        else
        {
            // A separate input device is passed along too, while an input on the same interface
            // gives an empty name.
            const auto second = audio.inputDevice != audio.interface ? audio.inputDevice : juce::String();
            retry.start (audio.interface, armedTrackNames(), second);
        }

        // Zeroed so that the next stop does not count as just after a return, and so that
        // interfaceBack stops naming the interface at once.
        backAt = 0;
        backUntil = 0;
        asleepOrLost = false;
        stoppedSaid = false;

        // retry.next may have used up the last try, and then no watch is started.
        if (retry.active)
            startReconnectWatch();
    }

    changed();
}

} // namespace quorlin::tolven

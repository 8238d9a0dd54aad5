// The session's side of input effects: the chains on the current input, loaded one plug-in at a
// time under the crash guard, and the facts and edits the window asks for. Live only.

#include "session/TolvenSession.h"

#include "hosting/ChainLoader.h"
#include "hosting/ClapPluginKey.h"
#include "hosting/StateHandOver.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/PluginIdentity.h"

#include <cmath>

namespace quorlin::tolven
{

// Input effects run through two objects: the chains, which play live, and the take printer, which
// works from the chains' store and is rebuilt whenever they are. Both load plug-ins through
// loadInputEffect, so a plug-in the guard has left out is refused to both. The window's edits act
// on the input that currentInputKey picks at that moment, and adding, removing, moving and
// switching first ask inputEffectsStatus whether editing is allowed. Changes to the settings or
// the take mode pass through updatePrinting, which decides whether takes are printed.
juce::String inputKeyName (const InputKey& key)
{
    // Channels count from zero but are shown from one: channel 2 reads "Input 3", or "Inputs 3/4"
    // when stereo.
    const int n = key.channel + 1;
    return key.stereo ? "Inputs " + juce::String (n) + "/" + juce::String (n + 1) : "Input " + juce::String (n);
}

// Builds the key under which the guard and the chain slots know a plug-in, from the identity its
// format offers. A plug-in without a usable identity gives an empty key, which loadInputEffect
// never records.
juce::String presetPluginKey (const PresetPlugin& plugin)
{
    const auto device = chainDeviceOfPresetPlugin (plugin);

    if (device.kind == kindAudioUnit)
    {
        const auto key = audioUnitKey (device);
        return key.isNotEmpty() ? "AU:" + key : juce::String();
    }

    if (device.kind == kindClap)
        return clapPluginKey (device.clapId);

    return device.classId.has_value() ? classIdToHex (*device.classId) : juce::String();
}

//==============================================================================
void TolvenSession::makeInputEffects (bool withFile)
{
    // The printer is built from the chains' store, so it goes first and is made again at the end,
    // once the new chains exist.
    takePrinter.reset();
    inputEffectChains.reset();
    // setInputEffects reads this to tell whether the chains still have to be made again with the
    // data folder.
    inputEffectsStored = withFile;

    inputEffectChains = std::make_unique<InputEffects> (
        withFile ? theSetup.dataFolder : juce::File(), theSetup.readOnly,
        [this] (const PresetPlugin& plugin, juce::String& problem, juce::String& note)
        { return loadInputEffect (plugin, problem, note); },
        theSetup.loadStepPauseMs);

    auto& effects = *inputEffectChains;
    effects.onChange = [this]
    {
        // The lanes take up the changed chains before listeners are told, so what they then read
        // is current.
        updateLaneChains();
        changed();
    };
    effects.applyState = [this] (juce::AudioProcessor& processor, PresetPlugin& plugin)
    {
        const auto device = chainDeviceOfPresetPlugin (plugin);

        // A state giver from the setup replaces the normal path entirely. Without one, only a real
        // plug-in instance can take the state, and another kind of processor reports false.
        if (theSetup.stateGiver)
            return theSetup.stateGiver (processor, device);

        auto* instance = dynamic_cast<juce::AudioPluginInstance*> (&processor);
        return instance != nullptr && giveDeviceState (*instance, device);
    };
    effects.slotKeyOf = [] (const PresetPlugin& plugin) { return presetPluginKey (plugin); };
    effects.isPlaying = [this] (const MonitorSlot* slot)
    { return slot != nullptr && monitorEngine.isPlaying() && monitorEngine.holdsDevice (*slot); };
    effects.onSlotMade = [this] (const std::shared_ptr<MonitorSlot>& slot)
    {
        // A rate below 8000, such as 0 when none is known, is replaced by 48000, while 44100 is
        // kept. The slot is thus never prepared at an unusable rate.
        const auto rate = sampleRate();
        monitorEngine.prepareOutsideDevices ({slot}, rate >= 8000.0 ? rate : 48000.0, values.audio.buffer);
    };
    effects.retireSlots = [this] (const std::vector<std::shared_ptr<MonitorSlot>>& slots) { slotsGoing (slots); };

    makeTakePrints();
}

// Needs the chains to exist, because the printer is given their store. The hooks capture the
// session and read its members when called, so later changes to the senders or the armed inputs
// count without a new printer.
void TolvenSession::makeTakePrints()
{
    TakePrints::Hooks hooks;
    hooks.inputKeyFor = [this] (const LiveTake& take) { return takeInputKey (take); };
    hooks.loadPlugin = [this] (const PresetPlugin& plugin, juce::String& error) -> std::unique_ptr<juce::AudioProcessor>
    {
        // The note about a plug-in's own window is dropped here, since printing passes on only the
        // error.
        juce::String note;
        auto result = loadInputEffect (plugin, error, note);
        // A fresh copy, loaded with its stored settings and used by nothing else; a failed
        // load's instance has gone with its load.
        if (!result.hasPlayableInstance())
            return nullptr;
        return std::move (result.processor);
    };
    hooks.sendSwap = [this] (const juce::String& take, const juce::String& file,
                             std::function<void (const LiveTakeAnswer&)> done)
    {
        // Without a sender, done is called at once, inside this call, with a not-connected answer,
        // so the printer isn't left waiting for one.
        if (takeSwapSender)
            takeSwapSender (take, file, std::move (done));
        else
            done (notConnectedAnswer (take, false));
    };
    hooks.sendRestore = [this] (const juce::String& take, std::function<void (const LiveTakeAnswer&)> done)
    {
        if (takeRestoreSender)
            takeRestoreSender (take, std::move (done));
        else
            done (notConnectedAnswer (take, true));
    };
    takePrinter = std::make_unique<TakePrints> (inputEffectChains->store(), std::move (hooks));
    takePrinter->onChange = [this] { changed(); };
    // A new printer doesn't know the current switches, so they are applied right after it is made.
    updatePrinting();
}

void TolvenSession::updatePrinting()
{
    // All five conditions must hold, and take modes 0 and 2 both stop printing. A setter that
    // changes one of these values must call this, or the printer keeps its old state.
    if (takePrinter != nullptr)
        takePrinter->setPrinting (inputEffectsSwitch && takePrintsSwitch && inputEffectsPlay() &&
                                  values.printsIntoTakes && takeMode == 1);
}

InputKey TolvenSession::takeInputKey (const LiveTake& take) const
{
    // The input the take's track was last armed on; a track renamed or without an id in the
    // memory is still found by its name.
    const auto byName = [&] (const ArmedInput& entry) { return entry.trackName == take.trackName; };
    // Searches from the back, where the newest entry is. A track armed on channel 0 and later on
    // channel 2 gives channel 2.
    const auto first = [&] (auto&& matches) -> const ArmedInput*
    {
        for (auto entry = armedInputMemory.rbegin(); entry != armedInputMemory.rend(); ++entry)
            if (matches (*entry))
                return &*entry;
        return nullptr;
    };

    // An id match wins even over a newer entry with the same name, because two tracks can share a
    // name.
    const auto* found = take.trackId.isNotEmpty()
                            ? first ([&] (const ArmedInput& entry) { return entry.trackId == take.trackId; })
                            : first (byName);

    if (found == nullptr)
        found = first (byName);

    // A take whose track isn't in the memory gets a default key, so the caller has to cope with a
    // key that names no armed input.
    return found != nullptr ? InputKey{found->interface, found->channel, found->stereo} : InputKey{};
}

void TolvenSession::setTakeSenders (TakeSwapSender swap, TakeRestoreSender restore)
{
    // An empty sender is allowed: the printer's hooks test for it at each call and then answer as
    // not connected.
    takeSwapSender = std::move (swap);
    takeRestoreSender = std::move (restore);
}

void TolvenSession::takeStarted (const LiveTake& take)
{
    ++takesSeen;
    // 66150 samples at 44100 give 1.5 seconds. A missing rate or length gives 0 and avoids
    // dividing by zero. The count and length are kept even when input effects don't play.
    lastTakeSeconds = take.rate > 0.0 && take.samples > 0 ? (double)take.samples / take.rate : 0.0;
    changed();

    if (inputEffectsPlay() && takePrinter != nullptr)
        takePrinter->addTake (take);
}

void TolvenSession::takeAnswered (const LiveTakeAnswer& answer)
{
    if (inputEffectsPlay() && takePrinter != nullptr)
        takePrinter->takeAnswer (answer);
}

void TolvenSession::takeChanged (const LiveTakeChange& change)
{
    if (inputEffectsPlay() && takePrinter != nullptr)
        takePrinter->takeChanged (change);
}

std::vector<TakeFact> TolvenSession::pendingTakes() const
{
    return inputEffectsPlay() && takePrinter != nullptr ? takePrinter->facts() : std::vector<TakeFact>();
}

// Refuses what the guard lists, loads the rest inside a guard step, then judges the outcome and
// the time taken. A refusal puts its text in problem; note is for a plug-in that loaded but needs
// a remark.
LoadedPlugin TolvenSession::loadInputEffect (const PresetPlugin& plugin, juce::String& problem, juce::String& note)
{
    const auto key = presetPluginKey (plugin);
    const auto name = plugin.name.isNotEmpty() ? plugin.name : juce::String ("This plug-in");
    auto& guard = crashGuard();

    if (const auto reason = guard.find (key))
    {
        // A key among the saved ones gets the text about closing the program; for another key, the
        // guard's own reason is shown.
        problem = guard.savedKeys().count (key) > 0
                      ? name + " closed HALVERIN the last time it loaded, so it is left out. Press Try again to load "
                               "it once more."
                      : *reason + " Press Try again to load it once more.";
        return {};
    }

    const auto device = chainDeviceOfPresetPlugin (plugin);
    juce::Logger::writeToLog ("TOLVEN: loads " + name + " as an input effect");

    const auto clock = theSetup.loadClock ? theSetup.loadClock : [] { return juce::Time::getMillisecondCounterHiRes(); };
    const auto startMs = clock();
    // The step must be open before the loader runs, so that the guard knows which plug-in is
    // loading if it fails.
    auto step = guard.enter (key, name, true);
    auto options = loadOptions();
    // The callback holds references to the guard and the local step, so it may only be called
    // while this function is running.
    options.onStep = [&guard, &step] (const juce::String& word) { guard.noteStepByName (step, word); };

    auto result = theSetup.pluginLoader ? theSetup.pluginLoader (device, installed, options)
                                        : loadChainStage1 (device, installed, options);

    // The step is closed before the result is judged. What it returns also tells whether windows
    // appeared during the load.
    const auto end = guard.leave (step);
    const auto seconds = (clock() - startMs) / 1000.0;

    if (result.processor != nullptr && key.isNotEmpty())
        crashmemory::noteModule (key, name, result.modulePath);

    juce::String leaveOutReason;

    // A crash or timeout is named before slowness. A load over 20 seconds is refused even if it
    // produced a working processor: 25.6 seconds is refused and reads "26 seconds", while exactly
    // 20 passes.
    if (result.outcome == LoadedPlugin::crashed)
        leaveOutReason = name + " crashed while it was loading, so HALVERIN leaves it out.";
    else if (result.outcome == LoadedPlugin::timedOut)
        leaveOutReason = name + " didn't finish loading, so HALVERIN leaves it out.";
    else if (seconds > 20.0)
        leaveOutReason = name + " took " + juce::String ((juce::int64)std::nearbyint (seconds)) +
                         " seconds to load, so HALVERIN leaves it out.";

    if (leaveOutReason.isNotEmpty())
    {
        // Without a key there is nothing to record the plug-in under, so the refusal covers this
        // load alone.
        if (key.isNotEmpty())
            guard.leaveOut (key, leaveOutReason);

        problem = leaveOutReason + " Press Try again to load it once more.";
        releaseInCloseStep (result, key, name);
        // A slow load may have succeeded, so its outcome is rewritten to make callers see a
        // failure.
        result.outcome = LoadedPlugin::couldNotCreate;
        return result;
    }

    if (result.processor != nullptr && !end.appeared.isEmpty())
        note = "It opened a window of its own while it was loading, and it plays here. Close that window if it is "
               "still open.";

    // What a failed load left goes here, its own code in a close step: no caller plays it.
    if (!result.hasPlayableInstance())
        releaseInCloseStep (result, key, name);

    return result;
}

std::optional<InputKey> TolvenSession::currentInputKey() const
{
    // The first lane that takes audio decides, and a negative channel counts as 0. With no such
    // lane, the newest armed input stands in, and with none of those the result is empty.
    for (const auto& lane : lanes)
        if (!lane.takesMidi)
            return InputKey{currentInputName(), std::max (0, lane.inputChannel), lane.stereo};

    if (!armedInputMemory.empty())
    {
        const auto& newest = armedInputMemory.back();
        return InputKey{newest.interface, newest.channel, newest.stereo};
    }

    return std::nullopt;
}

//==============================================================================
TolvenSession::InputEffectsFacts TolvenSession::inputEffectsStatus() const
{
    InputEffectsFacts facts;
    facts.printsIntoTakes = values.printsIntoTakes;
    facts.isLive = values.dawLink == "live";
    facts.inputEffectsOn = values.inputEffects;

    // Returns before the input is looked up, so no rows are listed while the setting is off.
    if (!values.inputEffects)
    {
        facts.message = juce::CharPointer_UTF8 ("Input effects are off. Turn them on under Settings \xe2\x80\xba Sound.");
        return facts;
    }

    const auto input = currentInputKey();

    // The first obstacle wins, so the user is told about the link before the script, and about the
    // script before arming a track.
    if (!facts.isLive || takeMode == 0)
        facts.message = juce::CharPointer_UTF8 ("Input effects only work with Ableton Live and HALVERIN's script, so "
                                                "none play here. Choose Ableton Live under Settings \xe2\x80\xba DAW.");
    else if (takeMode == 2)
        facts.message = juce::CharPointer_UTF8 ("Live runs an earlier HALVERIN script, so input effects don't play. "
                                                "Press Install again under Settings \xe2\x80\xba In Live, then "
                                                "restart Live.");
    else if (!input.has_value())
        facts.message = "Arm a track in Live to choose the input effects of its input.";

    // The message doubles as the gate: editing is allowed exactly when there is nothing to
    // explain. A message added above for information alone would block edits.
    facts.canEdit = facts.message.isEmpty();

    if (!input.has_value())
        return facts;

    facts.inputName = inputKeyName (*input);
    const auto rate = sampleRate();

    // Rows are listed even when a message blocks editing, provided there is an input. Latency is
    // turned into milliseconds, so 480 samples at 48000 read 10, and an unknown rate reads 0.
    for (const auto& row : inputEffectChains->rows (*input))
        facts.rows.push_back ({row.name, row.on, rate > 0.0 ? row.latencySamples * 1000.0 / rate : 0.0, row.waiting,
                               row.failed, row.problem, row.note});

    facts.canAdd = facts.canEdit && facts.rows.size() < (size_t)InputEffects::pluginLimit;
    return facts;
}

bool TolvenSession::addInputEffect (const PresetPlugin& plugin, int position)
{
    // The status is worked out afresh for each edit instead of trusting what the window last
    // showed. The has_value test must come first, as the key is dereferenced later in the same
    // expression. A full chain fails through canAdd; the other edits need only canEdit.
    const auto input = currentInputKey();
    return input.has_value() && inputEffectsStatus().canAdd && inputEffectChains->add (*input, plugin, position);
}

bool TolvenSession::removeInputEffect (int index)
{
    const auto input = currentInputKey();
    return input.has_value() && inputEffectsStatus().canEdit && inputEffectChains->remove (*input, index);
}

bool TolvenSession::moveInputEffect (int from, int to)
{
    const auto input = currentInputKey();
    return input.has_value() && inputEffectsStatus().canEdit && inputEffectChains->move (*input, from, to);
}

bool TolvenSession::setInputEffectOn (int index, bool on)
{
    const auto input = currentInputKey();
    return input.has_value() && inputEffectsStatus().canEdit && inputEffectChains->setOn (*input, index, on);
}

std::shared_ptr<MonitorSlot> TolvenSession::inputEffectSlot (int index, juce::String& name)
{
    const auto input = currentInputKey();

    if (!inputEffectsPlay() || !input.has_value())
        return nullptr;

    const auto* stored = inputEffectChains->storedEntry (*input, index);

    if (stored == nullptr)
        return nullptr;

    // The name is filled in before the slot is fetched, so the caller has it even if no slot comes
    // back. It stays untouched on the earlier returns.
    name = stored->plugin.name;
    return inputEffectChains->slotAt (*input, index);
}

bool TolvenSession::tryInputEffectAgain (int index)
{
    const auto input = currentInputKey();

    if (!inputEffectsPlay() || !input.has_value())
        return false;

    const auto* stored = inputEffectChains->storedEntry (*input, index);

    if (stored == nullptr)
        return false;

    // The guard must forget the plug-in first. Otherwise the new load would meet the same entry in
    // loadInputEffect and be refused at once.
    crashGuard().tryAgain (presetPluginKey (stored->plugin));
    return inputEffectChains->tryAgain (*input, index);
}

bool TolvenSession::keepInputEffectSettings (const MonitorSlot* slot)
{
    return inputEffectChains->keepSettings (slot);
}

void TolvenSession::setInputEffects (bool on)
{
    // Turning on needs both switches; turning off always works. A refused request therefore equals
    // the current off state and returns without saving.
    const bool value = on && inputEffectsSwitch && takePrintsSwitch;

    if (value == values.inputEffects)
        return;

    values.inputEffects = value;

    // Runs once at most: makeInputEffects sets inputEffectsStored, so turning the setting off and
    // on later keeps the existing chains.
    if (value && !inputEffectsStored)
        makeInputEffects (true);

    // Needed here as well, because the chains, and the printer with them, are often not rebuilt.
    updatePrinting();
    saveSettings();
    updateLaneChains();
    changed();
}

void TolvenSession::setPrintsIntoTakes (bool on)
{
    if (on == values.printsIntoTakes)
        return;

    values.printsIntoTakes = on;
    updatePrinting();
    saveSettings();
    changed();
}

void TolvenSession::setTakeMode (int mode)
{
    if (mode == takeMode)
        return;

    // The mode is session state and isn't saved, unlike the two settings above, but it still
    // decides whether printing may run.
    takeMode = mode;
    updatePrinting();
    changed();
}

} // namespace quorlin::tolven

/*
 * Gives a plug-in its saved state, reads it back and records how far the two agree.
 * checkStateInFull runs the sequence: capture the fresh state and parameters, hand over the saved
 * state, read it back, let the plug-in settle, compare parameters and, where the bytes differ,
 * load the plug-in's own save to see whether that is stable. The order matters, because each
 * capture describes the instance at that moment and later steps change it. The findings gather in
 * one LoadedPlugin, from which the outcome and its sentence are made, and finishCheckedLoad ends
 * the load with an optional run of silence.
 */
#include "hosting/FullStateCheck.h"

#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <optional>

namespace quorlin::tolven
{

namespace
{
    constexpr int textLimit = 64;
    // Used between two snapshots of the same instance, so it only absorbs rounding. The wider
    // tolerances below are for values that a DAW saved.
    constexpr float parameterTolerance = 0.000001f;
    constexpr double normalisedTolerance = 0.001;
    // The larger of this and textShare of the saved value applies, so the share takes over for
    // values above 1.1 in size.
    constexpr double textTolerance = 0.011;
    constexpr double textShare = 0.01;
    constexpr int warmUpBlocks = 16;

    const char* const readingFresh = "reading the fresh plug-in's state";
    const char* const settling = "waiting for the plug-in to settle";
    const char* const silenceStep = "running silence through the plug-in";

    // A number read from a parameter's text as plug-ins write them: decimal commas, the true
    // minus sign, units after the number, "k" for thousands.
    std::optional<double> numberInText (const juce::String& text)
    {
        // "3,5 kHz" becomes "3.5 kHz", of which "3.5" is kept.
        const auto plain =
            text.trim().replaceCharacter (',', '.').replace (juce::CharPointer_UTF8 ("\xe2\x88\x92"), "-");
        const auto kept = plain.retainCharacters ("+-0123456789.");

        // A text without a digit, such as "Off" or a lone minus sign, gives no number. Read as 0
        // it would match a saved 0.
        if (kept.isEmpty() || !kept.containsAnyOf ("0123456789"))
            return std::nullopt;

        auto number = kept.getDoubleValue();

        // Skips as many characters as were kept, which lands on the unit when the number leads the
        // text. For "3.5 kHz" the rest is "kHz", so the result is 3500.
        if (plain.substring (kept.length()).trim().startsWithIgnoreCase ("k"))
            number *= 1000.0;

        return number;
    }

    juce::String fourDecimals (double value)
    {
        return juce::String (value, 4);
    }

    // Each file is replaced whole: written beside it first, then moved over it.
    void writeDump (const juce::File& file, const juce::MemoryBlock& state)
    {
        // An empty file is how stateDumpFile says that a name would leave the folder; that dump is
        // skipped.
        if (file == juce::File())
            return;

        juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

        {
            // The inner block closes the stream before the file is moved. A failed write returns
            // early and leaves an earlier dump as it was.
            juce::FileOutputStream out (temporary.getFile());

            if (!out.openedOk() || !out.write (state.getData(), state.getSize()))
                return;

            out.flush();

            if (out.getStatus().failed())
                return;
        }

        (void)temporary.overwriteTargetFileWithTemporary();
    }

    // Holds references only, so it must not outlive the call it is built for. The members are
    // filled by position, in the order loaded, read back, fresh, first for the processor and then
    // for the controller.
    struct DumpedStates
    {
        const juce::MemoryBlock &processorLoaded, &processorReadBack, &processorFresh;
        const juce::MemoryBlock &controllerLoaded, &controllerReadBack, &controllerFresh;
    };

    void writeDumps (const juce::File& folder, const juce::String& className, const DumpedStates& states)
    {
        if (!folder.createDirectory())
            return;

        const std::pair<const char*, const juce::MemoryBlock*> files[] = {
            {".processor.loaded", &states.processorLoaded},       {".processor.readback", &states.processorReadBack},
            {".processor.fresh", &states.processorFresh},         {".controller.loaded", &states.controllerLoaded},
            {".controller.readback", &states.controllerReadBack}, {".controller.fresh", &states.controllerFresh},
        };

        for (const auto& [suffix, state] : files)
            writeDump (stateDumpFile (folder, className, suffix), *state);
    }

    // Saved parameters that the plug-in doesn't have are left out of both counts, so matching is
    // measured against those found, not against all that were saved.
    void compareDawValues (const ChainDevice& device, const ParameterSnapshot& snapshot, LoadedPlugin& result)
    {
        for (const auto& saved : device.pluginParams)
        {
            const auto found = snapshot.find (juce::String (saved.id));

            if (found == snapshot.end())
                continue;

            ++result.liveParametersCompared;

            if (dawValueMatches (saved.value, found->second.value, found->second.text))
            {
                ++result.liveParametersMatching;
                continue;
            }

            result.liveParameterMismatches.add (saved.name + ": Live " + fourDecimals (saved.value) + ", plug-in " +
                                                fourDecimals (found->second.value) + " shown as \"" +
                                                found->second.text + "\"");
        }
    }

    // Reads fields that the whole check fills in, so it must run after the outcome is known. Equal
    // bytes outrank the answer of setState: a plug-in that reports an error but holds the state is
    // described as holding it.
    juce::String outcomeSentence (const LoadedPlugin& r)
    {
        juce::String detail;

        if (r.processorBytesEqual)
        {
            detail = "The plug-in gives back the " + juce::String (r.loadedProcessorBytes) + " bytes it was given.";

            if (r.equalOnlyAfterWaiting)
                detail << " It needed a moment after the load.";

            if (r.processorSetStateResult != 0)
                detail << " Its setState answered " << tresultName (r.processorSetStateResult) << " all the same.";
        }
        else if (r.processorSetStateResult != 0)
        {
            detail =
                "The processor answered " + tresultName (r.processorSetStateResult) + " and does not hold the state.";
        }
        else
        {
            detail = "The processor answered " + tresultName (r.processorSetStateResult) + ", but saves " +
                     juce::String (r.readBackProcessorBytes) + " bytes where " + juce::String (r.loadedProcessorBytes) +
                     " were loaded; first difference at byte " + juce::String (r.firstDifferenceAt) + ", " +
                     juce::String (r.differingBytes) + " bytes differ within the common length.";

            // The reasons are tried in this order because each makes the next one pointless: a
            // fresh state was not reloaded, and a save that never repeats says nothing when it
            // changes after a reload.
            if (r.readBackIsFreshState)
                detail << " It saves exactly what a new instance saves: either the Set holds the plug-in's default "
                          "settings, or the load changed nothing.";
            else if (!r.readBackRepeats)
                detail << " Two saves in a row differ, so this plug-in never saves the same bytes twice.";
            else if (r.reloadChecked)
            {
                detail << (r.readBackReloadsUnchanged
                               ? " Loading its own save and saving again changes nothing: it rewrites the state in its "
                                 "own form."
                               : " Loading its own save and saving again changes the bytes once more.");
                detail << (r.parametersMovedByReload == 0
                               ? juce::String (" No parameter moves when its own save is loaded.")
                               : " " + juce::String (r.parametersMovedByReload) +
                                     " parameters move when its own save is loaded.");
            }
        }

        if (r.liveParametersCompared > 0)
            detail << " " << r.liveParametersMatching << " of " << r.liveParametersCompared
                   << " parameter values Live saved match the plug-in's.";

        return detail;
    }

} // namespace

ParameterSnapshot takeParameterSnapshot (juce::AudioProcessor& instance, std::vector<LoadedParameter>* list)
{
    ParameterSnapshot snapshot;

    for (auto* parameter : instance.getParameters())
    {
        // Only hosted parameters have an ID to match by; the others are left out of the snapshot
        // and the list.
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

        if (hosted == nullptr)
            continue;

        const auto id = hosted->getParameterID();
        // Read once, so that the number and the text stored for it belong to the same moment even
        // if the plug-in is still moving.
        const auto value = hosted->getValue();
        // The length is passed as a request and then enforced, since a plug-in may return more
        // than it was asked for. If two parameters share an ID the later one stays in the
        // snapshot, while the list keeps both.
        snapshot[id] = SnapshotValue{value, hosted->getText (value, textLimit).substring (0, textLimit)};

        if (list != nullptr)
            list->push_back (LoadedParameter{id, hosted->getName (textLimit).substring (0, textLimit), value});
    }

    return snapshot;
}

// A parameter that exists only in the later snapshot counts as moved; one that has disappeared
// does not count.
juce::int32 countParametersMoved (const ParameterSnapshot& earlier, const ParameterSnapshot& later)
{
    juce::int32 moved = 0;

    for (const auto& [id, entry] : later)
    {
        const auto found = earlier.find (id);

        if (found == earlier.end() || std::abs (found->second.value - entry.value) > parameterTolerance)
            ++moved;
    }

    return moved;
}

// The saved value may be normalised or in the parameter's own units, so the plug-in's value is
// tried first and its text second.
bool dawValueMatches (double saved, float normalised, const juce::String& text)
{
    if (std::abs ((double)normalised - saved) <= normalisedTolerance)
        return true;

    const auto number = numberInText (text);

    // A saved 1204 against "1.2 kHz" differs by 4 with 12.04 allowed and matches. A saved 0.5
    // allows 0.011, since one per cent of it would be only 0.005.
    return number.has_value() && std::abs (*number - saved) <= std::max (textTolerance, textShare * std::abs (saved));
}

void waitToSettle (const LoadOptions& options)
{
    if (options.settleMs <= 0)
        return;

    // Running the message loop lets the plug-in's posted callbacks and timers do their work during
    // the wait. That is only possible on the message thread; elsewhere, or when not asked for, the
    // thread just sleeps.
    if (options.pumpWhileSettling && juce::MessageManager::existsAndIsCurrentThread())
        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int)options.settleMs);
    else
        juce::Thread::sleep ((int)options.settleMs);
}

void runWarmUp (juce::AudioProcessor& instance, const LoadOptions& options, LoadedPlugin& result)
{
    result.processChecked = true;
    // True only while a prepareToPlay still needs its releaseResources, which tells the handler
    // below whether to clean up.
    bool prepared = false;

    // The plug-in's own code runs here; whatever it throws ends the warm-up, never the load.
    try
    {
        instance.setProcessingPrecision (juce::AudioProcessor::singlePrecision);
        instance.prepareToPlay (options.sampleRate, (int)options.blockSize);
        prepared = true;

        // JUCE uses one buffer for input and output, so it needs the larger of the two counts: 2
        // in and 6 out take 6 channels. At least one channel and one sample keep the buffer from
        // being empty.
        const auto channels = std::max ({instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels(), 1});
        juce::AudioBuffer<float> buffer (channels, std::max (1, (int)options.blockSize));
        juce::MidiBuffer midi;

        for (int block = 0; block < warmUpBlocks; ++block)
        {
            // The last block's output is still in the buffer and would otherwise be fed back in as
            // input.
            buffer.clear();
            midi.clear();
            instance.processBlock (buffer, midi);
        }

        result.latencySamples = instance.getLatencySamples();
        // Cleared before the call, so that a releaseResources that throws isn't called a second
        // time by the handler.
        prepared = false;
        instance.releaseResources();
        result.processedWithoutError = true;
    }
    catch (...)
    {
        result.processedWithoutError = false;

        if (prepared)
        {
            try
            {
                instance.releaseResources();
            }
            catch (...)
            {
            }
        }
    }
}

juce::File stateDumpFile (const juce::File& folder, const juce::String& className, const juce::String& suffix)
{
    auto stem = juce::File::createLegalFileName (className).trim();

    // A name of dots alone would read as the folder itself or its parent.
    if (stem.removeCharacters (".").isEmpty())
        stem = "plug-in";

    // Whatever is left in the name, the file must lie directly in the folder. Otherwise an empty
    // File is returned, which the caller has to check for.
    const auto file = folder.getChildFile (stem + suffix);
    return file.getParentDirectory() == folder ? file : juce::File();
}

void finishCheckedLoad (juce::AudioProcessor& instance, const LoadOptions& options, const LoadSteps& steps,
                        const char* silenceStep, LoadedPlugin& result)
{
    result.windows.clear();
    // Taken before the hook and the warm-up, so the time covers the load alone.
    result.seconds = steps.secondsSinceStart();

    if (options.runSilence)
    {
        // The hook is called only when silence is to be run, and before it, so its receiver gets
        // the loaded plug-in without waiting for the warm-up.
        if (options.onLoaded)
        {
            options.onLoaded (result);

            // The hook holds the result: an instance it took away, or put another in place of,
            // is no longer this load's to warm up.
            if (result.processor.get() != &instance)
            {
                steps.begin ("done");
                return;
            }
        }

        steps.begin (silenceStep);
        runWarmUp (instance, options, result);
        result.windows.clear();
    }

    steps.begin ("done");
}

void checkStateInFull (juce::AudioPluginInstance& instance, Steinberg::Vst::IComponent& component,
                       const ChainDevice& device, const LoadOptions& options, const LoadSteps& steps,
                       LoadedPlugin& result)
{
    // Null when the caller wants no parameter list; the snapshots are taken either way, because
    // the comparisons need them.
    auto* const list = options.readParameters ? &result.parameters : nullptr;

    if (device.processorState.isEmpty() || result.stateShapeMismatch)
    {
        result.outcome = LoadedPlugin::loadedAndVerified;
        // With no saved state there is nothing that could differ, so this counts as equal.
        // Settings withheld for their shape do not, although the outcome is the same.
        result.processorBytesEqual = !result.stateShapeMismatch;
        result.detail =
            result.stateShapeMismatch
                ? "Created with its own default settings: the settings Pro Tools saved for its AAX version don't "
                  "have the shape of its VST3's own, so they weren't given."
                : "Created with its own default settings.";
        result.parameterCount = (juce::int32)takeParameterSnapshot (instance, list).size();
        finishCheckedLoad (instance, options, steps, silenceStep, result);
        return;
    }

    steps.begin (readingFresh);
    juce::MemoryBlock fresh;
    // Must come before any state is given; it is later compared with the read-back to recognise a
    // load that changed nothing.
    readComponentState (component, fresh);
    result.freshState = fresh;

    juce::MemoryBlock freshWhole, freshComponentPart, freshController;
    instance.getStateInformation (freshWhole);
    splitVst3StateBlock (freshWhole, freshComponentPart, freshController);
    result.freshControllerBytes = (juce::int64)freshController.getSize();
    const auto freshParameters = takeParameterSnapshot (instance, nullptr);

    steps.begin ("giving the processor its state");
    result.processorSetStateCalled = true;
    // Given directly first, because JUCE's setStateInformation returns nothing and the processor's
    // own answer would be lost. The block below then brings the same processor state again,
    // together with the controller's.
    result.processorSetStateResult = giveComponentState (component, device.processorState);

    steps.begin ("applying processor and controller state");
    const auto block = vst3StateBlock (device.processorState, device.controllerState);
    instance.setStateInformation (block.getData(), (int)block.getSize());

    steps.begin ("reading the state back");
    juce::MemoryBlock readBack;
    result.processorGetStateResult = readComponentState (component, readBack);
    bool waited = false;

    if (readBack == device.processorState)
    {
        result.processorBytesEqual = true;
    }
    else if (options.settleMs > 0)
    {
        // Some plug-ins take over a state only after the call has returned, so a difference gets
        // one wait and a second read. The second read replaces the first, even when it still
        // differs.
        steps.begin (settling);
        waitToSettle (options);
        waited = true;
        result.processorGetStateResult = readComponentState (component, readBack);

        if (readBack == device.processorState)
            result.processorBytesEqual = result.equalOnlyAfterWaiting = true;
    }

    result.readBackProcessorBytes = (juce::int64)readBack.getSize();

    steps.begin ("reading the controller state back");
    juce::MemoryBlock wholeAgain, componentAgain, controllerReadBack;
    instance.getStateInformation (wholeAgain);
    splitVst3StateBlock (wholeAgain, componentAgain, controllerReadBack);
    // Compares two saves made one after the other, one through JUCE's whole block and one from the
    // component itself. A plug-in that writes a counter into its state gives false here.
    result.readBackRepeats = componentAgain == readBack;
    result.readBackControllerBytes = (juce::int64)controllerReadBack.getSize();
    result.controllerBytesEqual = controllerReadBack == device.controllerState;

    // Asked only when the bytes differ. If the saved state happens to equal the defaults, a
    // read-back equal to both is a success and not a load without effect.
    if (!result.controllerBytesEqual)
        result.controllerReadBackIsFreshState = controllerReadBack == freshController;

    // Written before the reload further down, so the files show what the plug-in made of the saved
    // state and not of its own save.
    if (options.dumpFolder != juce::File())
        writeDumps (
            options.dumpFolder, result.pluginName,
            {device.processorState, readBack, fresh, device.controllerState, controllerReadBack, freshController});

    result.readBackIsFreshState = !result.processorBytesEqual && readBack == fresh;

    // The parameters are read after one settling wait in either case; a wait already made for the
    // read-back isn't repeated.
    if (!waited)
    {
        steps.begin (settling);
        waitToSettle (options);
    }

    steps.begin ("reading the parameters");
    const auto parameters = takeParameterSnapshot (instance, list);
    result.parameterCount = (juce::int32)parameters.size();
    result.parametersChangedFromFresh = countParametersMoved (freshParameters, parameters);
    compareDawValues (device, parameters, result);

    if (!result.processorBytesEqual)
    {
        findFirstDifference (device.processorState, readBack, result.firstDifferenceAt, result.differingBytes);

        // A fresh or empty read-back is not loaded again, since it would say nothing about how the
        // plug-in rewrites the saved state.
        if (!result.readBackIsFreshState && !readBack.isEmpty())
        {
            steps.begin ("loading the read-back again");
            const auto again = vst3StateBlock (readBack, controllerReadBack);
            // From here the instance holds its own save instead of the block it was given, so the
            // read-back and the parameters had to be captured before this.
            instance.setStateInformation (again.getData(), (int)again.getSize());
            juce::MemoryBlock reloaded;
            readComponentState (component, reloaded);
            waitToSettle (options);
            result.reloadChecked = true;
            // True means that the plug-in turned the saved state into a form of its own that then
            // stays stable.
            result.readBackReloadsUnchanged = reloaded == readBack;
            result.parametersMovedByReload =
                countParametersMoved (parameters, takeParameterSnapshot (instance, nullptr));
        }
    }

    // Equal bytes decide first, whatever setState answered. An answer other than 0 turns a
    // difference into a refusal, and an answer of 0 leaves it as a plain difference.
    result.outcome = result.processorBytesEqual            ? LoadedPlugin::loadedAndVerified
                     : result.processorSetStateResult != 0 ? LoadedPlugin::stateRefused
                                                           : LoadedPlugin::loadedReadBackDiffers;
    result.detail = outcomeSentence (result);
    finishCheckedLoad (instance, options, steps, silenceStep, result);
}

} // namespace quorlin::tolven

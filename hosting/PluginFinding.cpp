/*
 * Loads a CLAP device of a chain, and plays a plug-in of another format when the device's own
 * isn't installed and the maker's settings can be turned over. loadClapDevice looks the plug-in
 * up, creates it, and then either checks its state in full or gives it once. When the lookup
 * fails, vst3OfMissingClap seeks a VST3 and loadAsOtherFormat loads it twice: first fresh, to
 * learn its state layout, then with the saved state carried into that layout. Refusals and
 * successes alike come back as one LoadedPlugin, which owns the instance when there is one.
 */
#include "hosting/PluginFinding.h"

#include "hosting/ChainLoader.h"
#include "hosting/FullStateCheck.h"
#include "hosting/LoadSteps.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"
#include "hosting/clap/ClapHost.h"
#include "model/records/PluginIdentity.h"
#include "model/records/PluginStateHelpers.h"

#include <cstring>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* fabFilter = "FabFilter";

    bool beginsWithFabBlock (const juce::MemoryBlock& state)
    {
        // The size is tested first, so the comparison never reads beyond a short or empty block. A
        // state of 8 bytes doesn't count; one of 9 that starts with these letters does.
        return state.getSize() > 8 && std::memcmp (state.getData(), "FabF", 4) == 0;
    }

    // The maker by the layout of the state when no maker is named.
    juce::String makerByState (const ChainDevice& device)
    {
        // Empty when neither layout is recognised, and vst3OfMissingClap then gives up its search.
        return floatBlockLength (device.processorState) > 0 || beginsWithFabBlock (device.processorState)
                   ? juce::String (fabFilter)
                   : juce::String();
    }

    // Sets otherFormatInstalled and leaves playedAsOtherFormat empty: the other format is there,
    // but nothing of it plays.
    LoadedPlugin notPlayedInItsPlace (const ChainDevice& device, const juce::String& otherFormat,
                                      const juce::String& detail)
    {
        LoadedPlugin result;
        result.pluginName = device.name;
        result.otherFormatInstalled = otherFormat;
        return refused (std::move (result), LoadedPlugin::pluginNotInstalled, detail);
    }

    // The state of a CLAP instance, whole.
    juce::MemoryBlock wholeState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        return state;
    }

    // setStateInformation returns nothing, so a caller that wants the plug-in's answer asks
    // clapStateLoaded straight afterwards.
    void giveWholeState (juce::AudioPluginInstance& instance, const juce::MemoryBlock& state)
    {
        instance.setStateInformation (state.getData(), (int)state.getSize());
    }

    // The CLAP load's own full check: no settle wait, no DAW values, no dump files.
    void checkClapStateInFull (juce::AudioPluginInstance& instance, const ChainDevice& device,
                               const LoadOptions& options, const LoadSteps& steps, LoadedPlugin& result)
    {
        // takeParameterSnapshot appends to the list, so either path below hands it over in one
        // call only; a second would enter the parameters twice. When it is null the snapshots
        // still serve the counts.
        auto* const list = options.readParameters ? &result.parameters : nullptr;
        const auto& saved = device.processorState;

        steps.begin ("reading the fresh CLAP plug-in's state");
        // State and parameters are both read before the saved state goes in; afterwards the
        // instance no longer shows its defaults, and the comparisons below would have no baseline.
        const auto fresh = wholeState (instance);
        result.freshState = fresh;
        const auto freshParameters = takeParameterSnapshot (instance, nullptr);

        // An empty state gets this far only with stateEmpty set, as refusedBeforeCreating ends the
        // load otherwise. With nothing to give, processorBytesEqual is set without a comparison
        // and processorSetStateCalled stays false.
        if (saved.isEmpty())
        {
            result.outcome = LoadedPlugin::loadedAndVerified;
            result.processorBytesEqual = true;
            result.detail = "Created with its own default settings.";
            result.parameterCount = (juce::int32)takeParameterSnapshot (instance, list).size();
            finishCheckedLoad (instance, options, steps, "running silence through the CLAP plug-in", result);
            return;
        }

        steps.begin ("giving the CLAP plug-in its state");
        result.processorSetStateCalled = true;
        giveWholeState (instance, saved);
        // 0 stands for accepted and 1 for refused. The answer decides the outcome only when the
        // bytes read back differ.
        result.processorSetStateResult = clapStateLoaded (&instance) ? 0 : 1;

        steps.begin ("reading the state back");
        const auto readBack = wholeState (instance);
        result.processorBytesEqual = readBack == saved;
        result.readBackProcessorBytes = (juce::int64)readBack.getSize();
        // A CLAP plug-in keeps no controller state of its own.
        result.controllerBytesEqual = true;
        // A second read with nothing given in between. False means that the plug-in's save changes
        // from one call to the next, so a difference from the saved bytes says less.
        result.readBackRepeats = wholeState (instance) == readBack;
        // Stays false when the read-back equals the saved state, even if that state is also what a
        // fresh instance saves.
        result.readBackIsFreshState = !result.processorBytesEqual && readBack == fresh;

        if (!result.processorBytesEqual)
            findFirstDifference (saved, readBack, result.firstDifferenceAt, result.differingBytes);

        steps.begin ("reading the parameters");
        // Taken before the reload below, so that the list shows the parameters as the saved state
        // left them and the reload has something to be measured against.
        const auto parameters = takeParameterSnapshot (instance, list);
        // Counts distinct ids: two parameters sharing an id count once here, though the list holds
        // both.
        result.parameterCount = (juce::int32)parameters.size();
        result.parametersChangedFromFresh = countParametersMoved (freshParameters, parameters);

        // A read-back that is empty or equal to the fresh state would tell nothing when loaded
        // again. After this block the instance holds its own save, and the silence run later works
        // on that.
        if (!result.processorBytesEqual && readBack != fresh && !readBack.isEmpty())
        {
            steps.begin ("loading the read-back again");
            giveWholeState (instance, readBack);
            result.reloadChecked = true;
            result.readBackReloadsUnchanged = wholeState (instance) == readBack;
            result.parametersMovedByReload =
                countParametersMoved (parameters, takeParameterSnapshot (instance, nullptr));
        }

        // Equal bytes outweigh the plug-in's answer: with processorSetStateResult 1 and an equal
        // read-back the outcome is still loadedAndVerified.
        if (result.processorBytesEqual)
        {
            result.outcome = LoadedPlugin::loadedAndVerified;
            result.detail = "The CLAP plug-in gives back the settings it was given.";
        }
        else if (result.processorSetStateResult != 0)
        {
            result.outcome = LoadedPlugin::stateRefused;
            result.detail = "The CLAP plug-in answered that it can't load the settings, and does not hold them.";
        }
        else
        {
            result.outcome = LoadedPlugin::loadedReadBackDiffers;
            result.detail = "The CLAP plug-in took the settings, and saves other bytes than it was given.";

            // An empty read-back from a plug-in whose fresh state isn't empty meets neither
            // condition, and the sentence stays as it is.
            if (result.readBackIsFreshState)
                result.detail << " It saves exactly what a new instance saves.";
            else if (result.reloadChecked)
                result.detail << (result.parametersMovedByReload == 0
                                      ? juce::String (" No parameter moves when its own save is loaded.")
                                      : " " + juce::String (result.parametersMovedByReload) +
                                            " parameters move when its own save is loaded.");
        }

        // Has to come last: onLoaded may take the instance out of the result, so the reference
        // must not be used after this call.
        finishCheckedLoad (instance, options, steps, "running silence through the CLAP plug-in", result);
    }

    // Given once, as a DAW does; the caller's read-back check judges later.
    void giveClapStateOnce (juce::AudioPluginInstance& instance, const ChainDevice& device, const LoadSteps& steps,
                            LoadedPlugin& result)
    {
        // Stands as it is for an empty state and is overwritten below for any other. Here
        // loadedAndVerified means no more than accepted, as nothing is read back.
        result.outcome = LoadedPlugin::loadedAndVerified;
        result.detail = "Created with its own default settings.";

        if (device.processorState.isEmpty())
            return;

        steps.begin ("reading the fresh CLAP plug-in's state");
        result.freshState = wholeState (instance);

        steps.begin ("giving the CLAP plug-in its state");
        result.processorSetStateCalled = true;
        giveWholeState (instance, device.processorState);
        const bool accepted = clapStateLoaded (&instance);
        result.processorSetStateResult = accepted ? 0 : 1;
        result.stateGivenOnce = accepted;
        result.outcome = accepted ? LoadedPlugin::loadedAndVerified : LoadedPlugin::stateRefused;
        result.detail = accepted ? "Given its settings once, as a DAW does. Read back once after the load."
                                 : "It answered that it can't load the settings it was given.";
    }
} // namespace

// Every kind but the two named here comes out as VST3, an unknown one included.
juce::String formatName (int kind)
{
    switch (kind)
    {
    case kindAudioUnit:
        return "Audio Unit";
    case kindClap:
        return "CLAP";
    default:
        return "VST3";
    }
}

// The state's layout is the last resort, used only when the device names no maker. An Audio Unit
// without one falls through to the vendor like the other kinds.
juce::String makerOf (const ChainDevice& device)
{
    if (device.kind == kindAudioUnit && device.maker.isNotEmpty())
        return device.maker;

    if (device.vendor.isNotEmpty())
        return device.vendor;

    return makerByState (device);
}

std::optional<ChainDevice> clapOfMissingVst3 (const ChainDevice& device)
{
    const auto maker = makerOf (device);

    if (!isFabFilterMaker (maker))
        return std::nullopt;

    const auto found = findClapPluginByName (nameWithoutMaker (device.name, maker), maker);

    if (!found.has_value())
        return std::nullopt;

    // Names the plug-in but carries no state; loadAsOtherFormat sets the state fields on its own
    // copy. The name stays the project's, while vendor and id are the installed plug-in's.
    ChainDevice clap;
    clap.kind = kindClap;
    clap.kindTag = device.kindTag;
    clap.name = device.name;
    clap.vendor = found->vendor;
    clap.clapId = found->id;
    return clap;
}

// Not limited to one maker, unlike clapOfMissingVst3: for other makers loadAsOtherFormat refuses,
// but can then tell the user which format is installed.
std::optional<ChainDevice> vst3OfMissingClap (const ChainDevice& device, const InstalledVst3Index& installed)
{
    const auto maker = device.vendor.isNotEmpty() ? device.vendor : makerByState (device);

    // With an empty maker the loop below would match installed classes that name no vendor.
    if (maker.isEmpty())
        return std::nullopt;

    const auto wanted = nameWithoutMaker (device.name, maker);

    for (const auto& module : installed.modules())
    {
        for (const auto& installedClass : module.classes)
        {
            // Vendors are compared without regard to case or outer spaces, names exactly once each
            // has lost its maker. The first match in the index's order wins.
            if (!installedClass.vendor.trim().equalsIgnoreCase (maker.trim()) ||
                nameWithoutMaker (installedClass.name, installedClass.vendor) != wanted)
                continue;

            ChainDevice vst3;
            vst3.kind = kindVst3;
            vst3.kindTag = device.kindTag;
            vst3.name = device.name;
            vst3.vendor = installedClass.vendor;
            vst3.classId = installedClass.classId;
            return vst3;
        }
    }

    return std::nullopt;
}

LoadedPlugin loadAsOtherFormat (const ChainDevice& device, const ChainDevice& other,
                                const InstalledVst3Index& installed, const LoadOptions& options)
{
    const auto own = formatName (device.kind);
    const auto played = formatName (other.kind);
    const auto otherMaker = other.kind == kindAudioUnit ? other.maker : other.vendor;

    // Asked before anything is created, so a refusal here runs none of the plug-in's code.
    if (!isFabFilterMaker (otherMaker))
        return notPlayedInItsPlace (device, played,
                                    "Its " + own + " isn't installed. Its " + played +
                                        " is, and HALVERIN can't tell that it keeps the same settings, so it isn't "
                                        "played in its place.");

    // A fresh instance first, to learn the layout its own state has.
    auto target = other;
    // Both flags are needed to pass refusedBeforeCreating with empty blocks: without hasStates the
    // load would end in outcome 5, without stateEmpty in 6.
    target.hasStates = true;
    target.stateEmpty = true;
    target.processorState.reset();
    target.controllerState.reset();

    auto freshOptions = options;
    freshOptions.runSilence = false;
    freshOptions.readParameters = false;
    // The caller must not be handed the instance that is thrown away below. onStep stays, so the
    // steps of both loads are heard.
    freshOptions.onLoaded = nullptr;
    auto fresh = loadChainStage1 (target, installed, freshOptions);

    if (fresh.processor == nullptr)
    {
        fresh.playedAsOtherFormat = played;
        return fresh;
    }

    // The states must be copied out before the instance goes. It is released ahead of the second
    // load, so the two don't exist side by side.
    readPluginStates (*fresh.processor, target.kind, target.processorState, target.controllerState);
    target.stateEmpty = false;
    fresh.processor.reset();

    ChainDevice carried;

    if (!carryStateOver (device, target, carried))
        return notPlayedInItsPlace (device, played,
                                    "Its " + own + " isn't installed. Its " + played +
                                        " is, but its settings in the project aren't laid out as HALVERIN knows them, "
                                        "so it isn't played in their place.");

    // Runs with the caller's own options, so anything called back during this load sees the result
    // before the format and the opening sentence are added.
    auto result = loadChainStage1 (carried, installed, options);
    result.playedAsOtherFormat = played;

    // A carried device that doesn't load (a note the project left on it, a second creation that
    // failed) plays nothing: its own sentence says why, without claiming it plays.
    if (!result.hasPlayableInstance())
        return result;

    // After a single hand-over the read-back is still to be judged, and the bytes given were the
    // carried device's, not the project's; so a copy goes along.
    if (result.stateGivenOnce)
        result.playedDevice = std::make_shared<const ChainDevice> (carried);

    result.detail =
        "Its " + own + " isn't installed, so its " + played + " plays, with the settings turned over. " + result.detail;
    return result;
}

LoadedPlugin loadClapDevice (const ChainDevice& device, const InstalledVst3Index& installed, const LoadOptions& options)
{
    LoadedPlugin result;
    result.pluginName = device.name;

    // Comes before the lookup, so the outcome is skipped whether or not the plug-in is installed.
    if (isMakersPlugIn (device.name))
        return refused (std::move (result), LoadedPlugin::skipped,
                        "Quorlin's own plug-in. It is never loaded as part of a copied chain.");

    std::optional<ClapPluginInfo> found;

    // An id takes precedence over lookUpByName, and an id that isn't found is not tried again by
    // name.
    if (device.clapId.isNotEmpty())
        found = findClapPluginById (device.clapId, device.name);
    else if (device.lookUpByName)
        found = findClapPluginByName (device.name, device.vendor);
    else
        return refused (std::move (result), LoadedPlugin::notReadable,
                        noteOr (device, "The project gives no id for this CLAP plug-in."));

    if (!found.has_value())
    {
        if (const auto vst3 = vst3OfMissingClap (device, installed))
            return loadAsOtherFormat (device, *vst3, installed, options);

        return refused (std::move (result), LoadedPlugin::pluginNotInstalled,
                        device.clapId.isNotEmpty() ? "No installed CLAP plug-in has the id " + device.clapId + "."
                                                   : "No installed CLAP plug-in is called " + device.name + ".");
    }

    result.pluginName = found->name;
    result.vendor = found->vendor;
    result.version = found->version;
    result.modulePath = found->path;

    // Stops before creation when there is no usable state to give. The call has already put the
    // refusal into result, so it is returned as it stands.
    if (refusedBeforeCreating (device, "The CLAP plug-in's state was not read.",
                               "The project holds no state for this CLAP plug-in.", result))
        return result;

    LoadSteps steps (options);
    // The time counts from creation; the lookup above is left out.
    steps.start();
    steps.begin ("creating the CLAP plug-in");

    juce::String error;
    result.processor = createClapInstance (*found, options.sampleRate, (int)options.blockSize, error);

    if (result.processor == nullptr)
        return refused (std::move (result), LoadedPlugin::couldNotCreate,
                        error.isNotEmpty() ? error : "The installed CLAP plug-in gave no instance.");

    if (!options.giveOnceAsDaw)
    {
        checkClapStateInFull (*result.processor, device, options, steps, result);
        return result;
    }

    // This path doesn't go through finishCheckedLoad, so it runs no silence, doesn't call
    // onLoaded, and notes the time and the last step itself.
    giveClapStateOnce (*result.processor, device, steps, result);
    result.seconds = steps.secondsSinceStart();
    steps.begin ("done");
    return result;
}

} // namespace quorlin::tolven

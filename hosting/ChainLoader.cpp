/*
 * Turns one device record into a plug-in instance, or into a result that says why there is none.
 * loadChainStage1 sorts by kind, finds the installed class, copies its details, opens the module
 * and creates the instance, and returns at the first step that fails. A created instance then goes
 * one of two ways: the full check, which compares what the plug-in gives back, or a single
 * hand-over with no comparison here. CLAP devices, and missing VST3s with a match in another
 * format, go to other loaders before any of that.
 */
#include "hosting/ChainLoader.h"

#include "hosting/FullStateCheck.h"
#include "hosting/LoadSteps.h"
#include "hosting/PluginFinding.h"
#include "hosting/StateHandOver.h"
#include "hosting/clap/ClapHost.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/PluginIdentity.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstring>
#include <optional>

namespace quorlin::tolven
{

namespace
{
    // The state origin of a Pro Tools session's settings saved for the plug-in's AAX version.
    constexpr int stateSavedForAax = 2;

    // Both limits are inclusive. The lower one also guarantees the four bytes that
    // stateShapesAgree reads from each side.
    constexpr size_t shapeMinimumBytes = 4;
    constexpr size_t shapeMaximumBytes = 16777216;

    // Tells whether the processor object also implements the controller interface. A successful
    // query adds a reference, which is dropped at once because only the answer is wanted.
    bool answersAsController (Steinberg::Vst::IComponent& component)
    {
        void* controller = nullptr;

        // A plug-in that reports success but leaves the pointer null counts as a no, so the
        // release below never meets a null pointer.
        if (component.queryInterface (Steinberg::Vst::IEditController_iid, &controller) != Steinberg::kResultOk ||
            controller == nullptr)
            return false;

        static_cast<Steinberg::FUnknown*> (controller)->release();
        return true;
    }

    // Given once, as a DAW does: the whole state block set once; the caller's read-back check
    // judges later what the plug-in made of it.
    void giveOnceAsDaw (juce::AudioPluginInstance& instance, Steinberg::Vst::IComponent& component,
                        const ChainDevice& device, bool freshStateRead, const LoadSteps& steps, LoadedPlugin& result)
    {
        // Nothing is given here, and the outcome is still loadedAndVerified; stateShapeMismatch
        // and the sentence tell the two cases apart.
        if (device.processorState.isEmpty() || result.stateShapeMismatch)
        {
            result.outcome = LoadedPlugin::loadedAndVerified;
            result.detail =
                result.stateShapeMismatch
                    ? "Created with its own default settings: the settings Pro Tools saved for its AAX version don't "
                      "have the shape of its VST3's own, so they weren't given."
                    : "Created with its own default settings.";
            return;
        }

        // The fresh state has to be read before the settings go in, because afterwards the
        // instance no longer holds its defaults. The check of AAX settings may have read it
        // already.
        if (!freshStateRead)
        {
            steps.begin ("reading the fresh plug-in's state");
            readComponentState (component, result.freshState);
        }

        steps.begin ("applying processor and controller state");
        result.processorSetStateCalled = true;
        // One block carries both parts, so a single setStateInformation call delivers the
        // processor and the controller state.
        const auto block = vst3StateBlock (device.processorState, device.controllerState);
        instance.setStateInformation (block.getData(), (int)block.getSize());
        result.stateGivenOnce = true;
        result.outcome = LoadedPlugin::loadedAndVerified;
        result.detail = "Given its settings once, as a DAW does. Read back once after the load.";
    }
} // namespace

bool stateShapesAgree (const juce::MemoryBlock& saved, const juce::MemoryBlock& fresh)
{
    const auto inRange = [] (size_t size) { return size >= shapeMinimumBytes && size <= shapeMaximumBytes; };

    if (!inRange (saved.getSize()) || !inRange (fresh.getSize()))
        return false;

    const auto* a = static_cast<const std::uint8_t*> (saved.getData());
    const auto* b = static_cast<const std::uint8_t*> (fresh.getData());

    // Eight equal bytes are enough, whether or not they are printable.
    if (saved.getSize() >= 8 && fresh.getSize() >= 8 && std::memcmp (a, b, 8) == 0)
        return true;

    if (std::memcmp (a, b, 4) != 0)
        return false;

    // Four equal bytes alone could be a plain small number, so they must also look like a text
    // tag. The bytes 01 00 00 00 count 0 and don't agree, while "ABC" with a zero byte counts 3
    // and does. Both sides are equal here, so counting one is enough.
    int printable = 0;

    for (size_t i = 0; i < 4; ++i)
        printable += a[i] >= 33 && a[i] <= 126 ? 1 : 0;

    return printable >= 3;
}

// Mirrors the look-ups of loadChainStage1, so a change to the look-ups there needs the same change
// here.
void lookUpDeviceAhead (const ChainDevice& device, const InstalledVst3Index& installed)
{
    if (device.kind == kindClap)
    {
        // The id wins over the name. A device with no id that isn't marked for look-up by name is
        // not searched for.
        if (device.clapId.isNotEmpty())
            (void)findClapPluginById (device.clapId, device.name);
        else if (device.lookUpByName)
            (void)findClapPluginByName (device.name, device.vendor);

        return;
    }

    // A VST3 whose class is in the index needs no search for another format, and one without a
    // class ID is refused by the load before it gets that far.
    if (device.kind == kindVst3 && device.classId.has_value() && installed.findClass (*device.classId) == nullptr)
        (void)clapOfMissingVst3 (device);
}

LoadedPlugin loadChainStage1 (const ChainDevice& device, const InstalledVst3Index& installed,
                              const LoadOptions& options)
{
    LoadedPlugin result;
    result.pluginName = device.name;

    // Only a VST3 device gets past this switch. A kind not listed is refused with an empty
    // sentence.
    switch (device.kind)
    {
    case kindClap:
        return loadClapDevice (device, installed, options);
    case kindVst3:
        break;
    case kindAudioUnit:
        return refused (std::move (result), LoadedPlugin::notVst3, "An Audio Unit. Stage 1 loads VST3 state only.");
    case kindVst2:
        return refused (std::move (result), LoadedPlugin::notVst3, "A VST2 plug-in. Quorlin hosts VST3 only.");
    case kindDawDevice:
        return refused (std::move (result), LoadedPlugin::notVst3, "One of Live's own devices. It only runs inside Live.");
    case kindMaxForLive:
        return refused (std::move (result), LoadedPlugin::notVst3, "A Max for Live device. It only runs inside Live.");
    case kindRack:
        return refused (std::move (result), LoadedPlugin::notVst3, "A rack. Its plug-ins are listed after it.");
    case kindUnknownPlugIn:
        return refused (std::move (result), LoadedPlugin::notReadable, device.note);
    default:
        return refused (std::move (result), LoadedPlugin::notVst3, {});
    }

    // Tested on the record's name before the index is asked, so the refusal is the same whether or
    // not the plug-in is installed.
    if (isMakersPlugIn (device.name))
        return refused (std::move (result), LoadedPlugin::skipped,
                        "Quorlin's own plug-in. It is never loaded as part of a copied chain.");

    // Without a class ID the index can't be asked. A device marked for look-up by name is reported
    // as not installed, another one as not readable.
    if (!device.classId.has_value())
    {
        if (device.lookUpByName)
            return refused (std::move (result), LoadedPlugin::pluginNotInstalled,
                            noteOr (device, "No installed VST3 has the name " + device.name + "."));

        return refused (std::move (result), LoadedPlugin::notReadable,
                        noteOr (device, "The Set gives no class ID for this plug-in."));
    }

    const auto* found = installed.findClass (*device.classId);

    // A missing VST3 may play as the same plug-in in another format.
    if (found == nullptr)
    {
        if (const auto other = clapOfMissingVst3 (device))
            return loadAsOtherFormat (device, *other, installed, options);

        return refused (std::move (result), LoadedPlugin::pluginNotInstalled,
                        "No installed VST3 has the class ID " + classIdToHex (*device.classId).toUpperCase() + ".");
    }

    // A copy: the module's own code runs from here on, and a message loop of its own may let a
    // scan's result change the index under the load.
    const auto installedClass = *found;

    // From here the result carries the installed class's name instead of the one in the record. It
    // is filled in before the refusals below, so they pass on these details too.
    result.pluginName = installedClass.name;
    result.vendor = installedClass.vendor;
    result.version = installedClass.version;
    result.modulePath = installedClass.module;

    result.loadedControllerBytes = (juce::int64)device.controllerState.getSize();

    // Stands before the module is opened and the steps are started, so a device refused here never
    // gets an instance.
    if (refusedBeforeCreating (device, "The plug-in's state was not read from the Set.",
                               "The Set holds no processor state for this plug-in.", result))
        return result;

    LoadSteps steps (options);
    steps.start();

    steps.begin ("preparing the plug-in's module");

    // The host context is set before the instance is created; a module that can't be opened ends
    // the load here.
    if (juce::String error; !setModuleHostContext (juce::File (installedClass.module), error))
        return refused (std::move (result), LoadedPlugin::couldNotCreate,
                        "The installed plug-in could not be opened: " + error + ".");

    steps.begin ("creating the plug-in");
    juce::PluginDescription description;
    describeInstalledClass (installedClass, description);

    juce::String error;
    juce::VST3PluginFormat format;
    result.processor =
        format.createInstanceFromDescription (description, options.sampleRate, (int)options.blockSize, error);

    if (result.processor == nullptr)
        return refused (std::move (result), LoadedPlugin::couldNotCreate,
                        "The installed plug-in gave no instance" + (error.isEmpty() ? "." : " (" + error + ")."));

    auto* component = vst3ComponentOf (*result.processor);

    if (component == nullptr)
        return refused (std::move (result), LoadedPlugin::couldNotCreate, "The instance does not give its VST3 processor.");

    result.oneObjectForBothRoles = answersAsController (*component);

    bool freshStateRead = false;

    // The saved settings are compared with an instance that has been given nothing yet, so this
    // must come before either way of handing over the state. On a mismatch the flag makes both
    // ways withhold the settings, and the fresh bytes are dropped.
    if (device.settingsForm == stateSavedForAax && !device.processorState.isEmpty())
    {
        steps.begin ("reading the fresh plug-in's state");
        readComponentState (*component, result.freshState);
        freshStateRead = true;

        if (!stateShapesAgree (device.processorState, result.freshState))
        {
            result.stateShapeMismatch = true;
            result.freshState.reset();
        }
    }

    // The full check fills in the time and ends the steps itself, so it returns straight away; the
    // other way does both below.
    if (!options.giveOnceAsDaw)
    {
        checkStateInFull (*result.processor, *component, device, options, steps, result);
        return result;
    }

    giveOnceAsDaw (*result.processor, *component, device, freshStateRead, steps, result);

    result.windows.clear();
    result.seconds = steps.secondsSinceStart();
    steps.begin ("done");
    return result;
}

} // namespace quorlin::tolven

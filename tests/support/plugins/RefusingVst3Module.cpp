// "Halverin Test Refusing": a VST3 plug-in written on the SDK's interfaces alone, one object
// for both the processor's and the controller's roles, a stereo pass-through whose component
// refuses every state it is given (setState answers kResultFalse) and always saves the same
// few bytes. A plug-in made with JUCE can't refuse a state that way.
// The interfaces' ids are defined here, in the module's own code.
#define INIT_CLASS_IID
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>
#include <cstring>

// The host loads the module through three exported C functions, takes the factory from the last of
// them, and asks it for the single class it lists. The factory makes a reference-counted plug-in
// object and passes out whichever of its interfaces was asked for. Component, processor and
// controller are that one object, so all the pointers share one count and any of them keeps it
// alive. No setup, activation or parameter call changes anything in it; the reference count is its
// only data. The factory itself is a static object and isn't counted.
#define REFUSING_MODULE_EXPORT extern "C" __attribute__ ((visibility ("default")))

using namespace Steinberg;

namespace
{
// The class id the scan lists; its bytes in the COM layout the factory hands out.
const TUID classId = INLINE_UID (0x48564C52, 0x45465553, 0x494E4731, 0x54455354);
// The array holds 19 characters and a terminating zero; getState leaves the zero out.
const char savedBytes[] = "refuses every state";

// String128 has room for 128 UTF-16 units, so at most 127 are copied and the last place is kept
// for the zero. The cast widens one byte to one unit, which is right for ASCII text only. "Input"
// fills places 0 to 4 and the zero goes to 5.
void copyName (Vst::String128 target, const char* source)
{
    size_t i = 0;
    for (; source[i] != 0 && i < 127; ++i)
        target[i] = (char16)source[i];
    target[i] = 0;
}

// Ids are 16 raw bytes that may contain zeros, so they can't be compared as strings. The array
// parameters are really pointers, so the size has to come from the type: sizeof (a) would give a
// pointer's size.
bool sameId (const TUID a, const TUID b)
{
    return std::memcmp (a, b, sizeof (TUID)) == 0;
}

// The three interfaces each bring their own FUnknown base, and one override here serves them all.
// That is why the count, and setState and getState too, exist once for every role.
class RefusingPlugin final : public Vst::IComponent, public Vst::IAudioProcessor, public Vst::IEditController
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        // Each base sits at its own address inside the object, so the cast must match the id asked
        // for. FUnknown and IPluginBase are reachable through more than one base; they go through
        // IComponent every time, so that asking for FUnknown from any interface gives the same
        // pointer.
        if (sameId (iid, FUnknown::iid) || sameId (iid, IPluginBase::iid) || sameId (iid, Vst::IComponent::iid))
            *object = static_cast<Vst::IComponent*> (this);
        else if (sameId (iid, Vst::IAudioProcessor::iid))
            *object = static_cast<Vst::IAudioProcessor*> (this);
        else if (sameId (iid, Vst::IEditController::iid))
            *object = static_cast<Vst::IEditController*> (this);
        else
        {
            *object = nullptr;
            return kNoInterface;
        }

        // The caller gets its own reference with the pointer and has to release it.
        addRef();
        return kResultOk;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }

    uint32 PLUGIN_API release() override
    {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        const auto left = --references;

        if (left == 0)
            delete this;

        return left;
    }

    // IPluginBase, once for both roles
    tresult PLUGIN_API initialize (FUnknown*) override { return kResultOk; }
    tresult PLUGIN_API terminate() override { return kResultOk; }

    // IComponent
    tresult PLUGIN_API getControllerClassId (TUID) override { return kNotImplemented; }
    tresult PLUGIN_API setIoMode (Vst::IoMode) override { return kResultOk; }

    int32 PLUGIN_API getBusCount (Vst::MediaType type, Vst::BusDirection) override
    {
        // One audio bus in each direction and no event buses; getBusInfo accepts the same range,
        // index 0 of kAudio.
        return type == Vst::kAudio ? 1 : 0;
    }

    tresult PLUGIN_API getBusInfo (Vst::MediaType type, Vst::BusDirection direction, int32 index,
                                   Vst::BusInfo& bus) override
    {
        if (type != Vst::kAudio || index != 0)
            return kInvalidArgument;

        bus.mediaType = Vst::kAudio;
        bus.direction = direction;
        bus.channelCount = 2;
        copyName (bus.name, direction == Vst::kInput ? "Input" : "Output");
        bus.busType = Vst::kMain;
        bus.flags = Vst::BusInfo::kDefaultActive;
        return kResultOk;
    }

    tresult PLUGIN_API getRoutingInfo (Vst::RoutingInfo&, Vst::RoutingInfo&) override { return kNotImplemented; }
    tresult PLUGIN_API activateBus (Vst::MediaType, Vst::BusDirection, int32, TBool) override { return kResultOk; }
    tresult PLUGIN_API setActive (TBool) override { return kResultOk; }

    // For both roles: the controller's state calls share these signatures.
    tresult PLUGIN_API setState (IBStream*) override { return kResultFalse; }

    tresult PLUGIN_API getState (IBStream* state) override
    {
        // write takes a non-const pointer though it only reads from it, hence the cast. The
        // stream's own result is passed on, so a failed write is reported to the host.
        return state != nullptr ? state->write (const_cast<char*> (savedBytes), sizeof (savedBytes) - 1, nullptr)
                                : kInvalidArgument;
    }

    // IAudioProcessor: stereo in, stereo out, played through unchanged
    tresult PLUGIN_API setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns,
                                           Vst::SpeakerArrangement* outputs, int32 numOuts) override
    {
        // The counts are tested first, so the arrays are read only when each has exactly one
        // entry. Any other layout, such as mono in and stereo out, is refused and the buses stay
        // stereo.
        return numIns == 1 && numOuts == 1 && inputs[0] == Vst::SpeakerArr::kStereo &&
                       outputs[0] == Vst::SpeakerArr::kStereo
                   ? kResultTrue
                   : kResultFalse;
    }

    tresult PLUGIN_API getBusArrangement (Vst::BusDirection, int32 index, Vst::SpeakerArrangement& arrangement) override
    {
        if (index != 0)
            return kInvalidArgument;

        arrangement = Vst::SpeakerArr::kStereo;
        return kResultOk;
    }

    tresult PLUGIN_API canProcessSampleSize (int32 size) override
    {
        // process reads the 32-bit buffers without looking at the sample size, so 64-bit has to be
        // refused here.
        return size == Vst::kSample32 ? kResultTrue : kResultFalse;
    }

    uint32 PLUGIN_API getLatencySamples() override { return 0; }
    // Nothing of the setup is kept: process takes the sample count from each block.
    tresult PLUGIN_API setupProcessing (Vst::ProcessSetup&) override { return kResultOk; }
    tresult PLUGIN_API setProcessing (TBool) override { return kResultOk; }

    tresult PLUGIN_API process (Vst::ProcessData& data) override
    {
        // A call without an input or an output bus copies nothing. The channel loop stops at the
        // smallest of two, the input's channels and the output's.
        if (data.numInputs > 0 && data.numOutputs > 0)
            for (int32 c = 0; c < 2 && c < data.inputs[0].numChannels && c < data.outputs[0].numChannels; ++c)
                if (data.inputs[0].channelBuffers32[c] != data.outputs[0].channelBuffers32[c])
                    std::memcpy (data.outputs[0].channelBuffers32[c], data.inputs[0].channelBuffers32[c],
                                 sizeof (float) * (size_t)data.numSamples);

        return kResultOk;
    }

    uint32 PLUGIN_API getTailSamples() override { return 0; }

    // IEditController: no parameters, no view
    tresult PLUGIN_API setComponentState (IBStream*) override { return kResultOk; }
    // With no parameters, every id or index a host could ask about is invalid, which is what the
    // text and info calls below answer.
    int32 PLUGIN_API getParameterCount() override { return 0; }
    tresult PLUGIN_API getParameterInfo (int32, Vst::ParameterInfo&) override { return kInvalidArgument; }
    tresult PLUGIN_API getParamStringByValue (Vst::ParamID, Vst::ParamValue, Vst::String128) override
    {
        return kInvalidArgument;
    }
    tresult PLUGIN_API getParamValueByString (Vst::ParamID, Vst::TChar*, Vst::ParamValue&) override
    {
        return kInvalidArgument;
    }
    Vst::ParamValue PLUGIN_API normalizedParamToPlain (Vst::ParamID, Vst::ParamValue value) override { return value; }
    Vst::ParamValue PLUGIN_API plainParamToNormalized (Vst::ParamID, Vst::ParamValue value) override { return value; }
    Vst::ParamValue PLUGIN_API getParamNormalized (Vst::ParamID) override { return 0.0; }
    // The value is accepted and dropped; getParamNormalized goes on answering 0.0.
    tresult PLUGIN_API setParamNormalized (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API setComponentHandler (Vst::IComponentHandler*) override { return kResultOk; }
    IPlugView* PLUGIN_API createView (FIDString) override { return nullptr; }

private:
    // Starts at 1 for whoever calls new; createInstance gives that reference back.
    std::atomic<uint32> references{1};
};

class RefusingFactory final : public IPluginFactory
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (sameId (iid, FUnknown::iid) || sameId (iid, IPluginFactory::iid))
        {
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    // The factory lives in static storage and must never be deleted, so the count is a fixed 1 and
    // release frees nothing.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        // Clearing the whole struct first leaves the fields not set below as empty strings.
        std::memset (static_cast<void*> (info), 0, sizeof (*info));
        std::strcpy (info->vendor, "Halverin Tests");
        info->flags = PFactoryInfo::kUnicode;
        return kResultOk;
    }

    int32 PLUGIN_API countClasses() override { return 1; }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        if (index != 0)
            return kInvalidArgument;

        std::memset (static_cast<void*> (info), 0, sizeof (*info));
        // These are the bytes createInstance compares with, so a host can pass the listed id
        // straight back.
        std::memcpy (info->cid, classId, sizeof (TUID));
        info->cardinality = PClassInfo::kManyInstances;
        std::strcpy (info->category, kVstAudioEffectClass);
        std::strcpy (info->name, "Halverin Test Refusing");
        return kResultOk;
    }

    tresult PLUGIN_API createInstance (FIDString cid, FIDString iid, void** object) override
    {
        *object = nullptr;

        // FIDString is a char pointer, but here it points to the 16 raw bytes of an id, not to
        // text.
        if (!sameId (reinterpret_cast<const char*> (cid), classId))
            return kNoInterface;

        auto* plugin = new RefusingPlugin();
        const auto answer = plugin->queryInterface (reinterpret_cast<const char*> (iid), object);
        // Gives up the reference from new. On success the count goes 1, 2, 1 and the caller holds
        // the last one. When the interface is unknown it goes from 1 to 0, the object deletes
        // itself, and the caller gets null with kNoInterface.
        plugin->release();
        return answer;
    }
};
} // namespace

REFUSING_MODULE_EXPORT bool ModuleEntry (void*)
{
    return true;
}

REFUSING_MODULE_EXPORT bool ModuleExit()
{
    return true;
}

REFUSING_MODULE_EXPORT IPluginFactory* GetPluginFactory()
{
    // Made on the first call and the same object on every later one.
    static RefusingFactory factory;
    return &factory;
}

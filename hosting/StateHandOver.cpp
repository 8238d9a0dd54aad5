/*
 * Moves saved plug-in state between ChainDevice records and live instances, and from one plug-in
 * format to another. A VST3 state travels as JUCE's binary XML block with a processor and a
 * controller part, which vst3StateBlock builds and splitVst3StateBlock takes apart; Audio Unit and
 * CLAP states are passed as whole blocks. giveDeviceState is the way in: when the instance's
 * format differs from the device's, it reads the instance's present state as a template, converts
 * through carryStateOver and convertStateBetweenFormats, and then gives the result. Functions that
 * return a bool use false for a state that could not be read, converted or accepted.
 */
#include "hosting/StateHandOver.h"

#include "app/base/Utf8Text.h"
#include "app/base/XmlParser.h"
#include "hosting/ByteStream.h"
#include "hosting/clap/StateAcceptanceReport.h"
#include "model/records/PluginStateHelpers.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <limits>

namespace quorlin::tolven
{

namespace
{
    constexpr const char* stateRootTag = "VST3PluginState";
    constexpr const char* componentTag = "IComponent";
    constexpr const char* controllerTag = "IEditController";

    // The first word of JUCE's binary XML form.
    constexpr std::uint32_t binaryXmlMagic = 0x21324356;

    bool isHostedKind (int kind)
    {
        return kind == kindVst3 || kind == kindAudioUnit || kind == kindClap;
    }

    // For these kinds the processor state holds everything the plug-in saved, and there is no
    // separate controller part.
    bool takesWholeState (int kind)
    {
        return kind == kindAudioUnit || kind == kindClap;
    }

    // JUCE's getXmlFromBinary through the safe parse: JUCE's own expands the entities a DTD
    // declares without limit and recurses once per level, and a state block may come from any
    // plug-in.
    std::unique_ptr<juce::XmlElement> xmlFromBinary (const juce::MemoryBlock& block)
    {
        const auto size = block.getSize();

        // The block starts with two 4-byte words, so 8 bytes or fewer hold no text. The upper
        // limit keeps the cast of the size to int below valid.
        if (size <= 8 || size > (size_t)std::numeric_limits<int>::max())
            return nullptr;

        const auto* data = static_cast<const char*> (block.getData());

        if (juce::ByteOrder::littleEndianInt (data) != binaryXmlMagic)
            return nullptr;

        // A length word of 2^31 or more turns negative in the cast and is refused by the next
        // check.
        const auto length = (int)juce::ByteOrder::littleEndianInt (data + 4);

        if (length <= 0)
            return nullptr;

        // Trusts neither length alone: a 100-byte block that names 500 bytes of text is read for
        // the 92 that are there, and one that names 50 is read for 50.
        return parseXml (textOfUtf8Bytes (data + 8, (size_t)std::min ((int)size - 8, length)));
    }

    // The instance's kind by its format's name; the device's own kind for any other format.
    int kindOfInstance (const juce::AudioPluginInstance& instance, int deviceKind)
    {
        const auto format = instance.getPluginDescription().pluginFormatName;

        if (format == "AudioUnit")
            return kindAudioUnit;
        if (format == "VST3")
            return kindVst3;
        if (format == "CLAP")
            return kindClap;

        return deviceKind;
    }

    // The template is the target format's own state. If no value list can be read from the source,
    // nothing is written to `out`.
    bool carryValueList (const juce::MemoryBlock& from, const juce::MemoryBlock& templateState, juce::MemoryBlock& out)
    {
        std::vector<std::uint32_t> values;
        return readStateValues (from, values) && writeStateValues (templateState, values, out);
    }
} // namespace

// `out` is replaced with whatever the component wrote even when it reports a failure, so the
// caller has to look at the result before using the bytes.
juce::int32 readComponentState (Steinberg::Vst::IComponent& component, juce::MemoryBlock& out)
{
    ByteStreamReference stream (new ByteStream());
    const auto result = component.getState (stream.get());
    out = stream->contents();
    return result;
}

juce::int32 giveComponentState (Steinberg::Vst::IComponent& component, const juce::MemoryBlock& state)
{
    ByteStreamReference stream (new ByteStream (state));
    return component.setState (stream.get());
}

// JUCE reveals the component only through a visitor, whose VST3 method runs during getExtensions.
// For an instance of another format that method is not called and the result is null. The pointer
// still belongs to the instance and must not be used after it is gone.
Steinberg::Vst::IComponent* vst3ComponentOf (juce::AudioPluginInstance& instance)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    return visitor.component;
}

// Uses the same layout that JUCE's VST3 hosting saves and restores. An empty part gets no element
// at all, which splitVst3StateBlock reads back as an empty part. The text is in JUCE's own base64
// form with the byte count in front, so a standard decoder does not read it.
juce::MemoryBlock vst3StateBlock (const juce::MemoryBlock& processor, const juce::MemoryBlock& controller)
{
    juce::XmlElement root (stateRootTag);

    if (!processor.isEmpty())
        root.createNewChildElement (componentTag)->addTextElement (processor.toBase64Encoding());

    if (!controller.isEmpty())
        root.createNewChildElement (controllerTag)->addTextElement (controller.toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (root, block);
    return block;
}

// Both parts are cleared first, so a false return leaves them empty. True says only that the block
// has the right root: either part can still be empty, and callers that need the processor part
// must check it.
bool splitVst3StateBlock (const juce::MemoryBlock& block, juce::MemoryBlock& processor, juce::MemoryBlock& controller)
{
    processor.reset();
    controller.reset();

    const auto root = xmlFromBinary (block);

    if (root == nullptr || !hasExactTag (*root, stateRootTag))
        return false;

    const auto decode = [&root] (const char* tag, juce::MemoryBlock& part)
    {
        // A missing element leaves its part empty, and text that fails to decode is reset so that
        // no half-decoded bytes are passed on.
        if (const auto* element = firstChildWithTag (*root, tag))
            if (!part.fromBase64Encoding (element->getAllSubText()))
                part.reset();
    };

    decode (componentTag, processor);
    decode (controllerTag, controller);
    return true;
}

bool readPluginStates (juce::AudioPluginInstance& instance, int deviceKind, juce::MemoryBlock& processor,
                       juce::MemoryBlock& controller)
{
    processor.reset();
    controller.reset();

    juce::MemoryBlock whole;
    instance.getStateInformation (whole);

    if (whole.isEmpty())
        return false;

    // A block that does not split is kept whole as the processor state, so an unusual wrapper does
    // not lose the settings.
    if (takesWholeState (deviceKind) || !splitVst3StateBlock (whole, processor, controller))
    {
        processor = whole;
        controller.reset();
    }

    // Can be false for a VST3 block that split correctly but held no component part, even if the
    // controller part was filled.
    return !processor.isEmpty();
}

// Returns false when there is no state to give, when it can't be carried to the instance's format,
// or when the plug-in reports a refusal. True without such a report means only that the state was
// handed over; compareReadBack judges whether it was kept.
bool giveDeviceState (juce::AudioPluginInstance& instance, const ChainDevice& device)
{
    if (!device.hasStates || device.processorState.isEmpty())
        return false;

    const auto instanceKind = kindOfInstance (instance, device.kind);

    if (instanceKind != device.kind && isHostedKind (device.kind))
    {
        ChainDevice target;
        target.kind = instanceKind;

        // The instance's current state becomes the template for the conversion, so this read has
        // to come before anything is given to it.
        if (!readPluginStates (instance, instanceKind, target.processorState, target.controllerState))
            return false;

        ChainDevice carried;

        if (!carryStateOver (device, target, carried))
            return false;

        // The carried device has the instance's kind, so the second call skips this branch and the
        // recursion is one level deep.
        return giveDeviceState (instance, carried);
    }

    if (takesWholeState (device.kind))
    {
        instance.setStateInformation (device.processorState.getData(), (int)device.processorState.getSize());
    }
    else
    {
        // JUCE drops the component's answer, so it is asked first on its own; the block then
        // brings the controller and JUCE's parameters along.
        if (auto* component = instanceKind == kindVst3 ? vst3ComponentOf (instance) : nullptr)
            if (giveComponentState (*component, device.processorState) != Steinberg::kResultOk)
                return false;

        // The block contains the processor state again, so the component receives it a second time
        // here. After a refusal above, this point is not reached and the controller is left as it
        // was.
        const auto block = vst3StateBlock (device.processorState, device.controllerState);
        instance.setStateInformation (block.getData(), (int)block.getSize());
    }

    // A CLAP instance of the program's own host tells whether its plug-in took the state.
    if (const auto* report = instanceKind == kindClap ? dynamic_cast<const StateAcceptanceReport*> (&instance) : nullptr)
        return report->pluginAcceptedLastState();

    return true;
}

// Builds a device with the source's general data, the target's plug-in identity and the converted
// state. `out` is assigned only at the very end, so a false return leaves it untouched.
bool carryStateOver (const ChainDevice& source, const ChainDevice& target, ChainDevice& out)
{
    if (!isHostedKind (source.kind) || !isHostedKind (target.kind) || source.kind == target.kind)
        return false;

    ChainDevice copy = source;
    copy.kind = target.kind;
    copy.clapId = target.clapId;
    copy.classId = target.classId;
    copy.auType = target.auType;
    copy.auSubType = target.auSubType;
    copy.auManufacturer = target.auManufacturer;
    copy.maker = target.maker;
    copy.vendor = target.vendor;
    copy.pluginParams.clear();
    copy.processorState.reset();
    copy.controllerState.reset();

    if (!source.processorState.isEmpty())
    {
        // With a state to convert, one side has to be CLAP, so VST3 to Audio Unit stops here.
        // Audio Unit to CLAP passes this check but fails in convertStateBetweenFormats, which has
        // no branch for it.
        if (source.kind != kindClap && target.kind != kindClap)
            return false;

        ChainDevice converted;

        if (!convertStateBetweenFormats (source, target, converted) || converted.processorState.isEmpty())
            return false;

        copy.processorState = converted.processorState;
        copy.controllerState = converted.controllerState;
        copy.hasStates = true;
        copy.stateEmpty = false;
    }
    else if (!source.stateEmpty)
    {
        // A source without processor bytes is carried only if it is marked as having an empty
        // state; otherwise missing settings would pass for a successful transfer.
        return false;
    }

    out = std::move (copy);
    return true;
}

// Handles CLAP to VST3 and VST3 to CLAP only. `out` is overwritten even on failure and must be a
// different object from `source` and `target`, since clearing its states would otherwise erase the
// input.
bool convertStateBetweenFormats (const ChainDevice& source, const ChainDevice& target, ChainDevice& out)
{
    out = target;
    out.processorState.reset();
    out.controllerState.reset();

    if (source.kind == kindClap && target.kind == kindVst3)
    {
        // The template decides the route: if it contains a float block, the dedicated converter
        // fills both parts; otherwise the value list is carried and the target's own controller
        // state is kept.
        if (floatBlockLength (target.processorState) > 0)
            return clapStateToVst3 (source.processorState, target.processorState, target.controllerState,
                                    out.processorState, out.controllerState);

        out.controllerState = target.controllerState;
        return carryValueList (source.processorState, target.processorState, out.processorState);
    }

    if (source.kind == kindVst3 && target.kind == kindClap)
    {
        // In this direction both sides need a float block, and a state lacking one on either side
        // goes through the value list.
        if (floatBlockLength (source.processorState) > 0 && floatBlockLength (target.processorState) > 0)
            return vst3StateToClap (source.processorState, source.controllerState, target.processorState,
                                    out.processorState);

        return carryValueList (source.processorState, target.processorState, out.processorState);
    }

    return false;
}

juce::String tresultName (juce::int32 result)
{
    // The platform's own numbers first (they differ from Windows' off Windows), then the
    // Windows numbers, which a state or log written on Windows carries.
    struct Name
    {
        juce::int32 value;
        const char* name;
    };

    // The casts turn the unsigned Windows codes into the signed values a result has: 0x80004001
    // becomes -2147467263. The first match wins, so a number that appears twice does no harm.
    static const Name names[] = {
        {Steinberg::kResultOk, "kResultOk"},
        {Steinberg::kResultFalse, "kResultFalse"},
        {Steinberg::kNotImplemented, "kNotImplemented"},
        {Steinberg::kNoInterface, "kNoInterface"},
        {Steinberg::kInternalError, "kInternalError"},
        {Steinberg::kNotInitialized, "kNotInitialized"},
        {Steinberg::kOutOfMemory, "kOutOfMemory"},
        {Steinberg::kInvalidArgument, "kInvalidArgument"},
        {(juce::int32)0x80004001u, "kNotImplemented"},
        {(juce::int32)0x80004002u, "kNoInterface"},
        {(juce::int32)0x80004005u, "kInternalError"},
        {(juce::int32)0x8000FFFFu, "kNotInitialized"},
        {(juce::int32)0x8007000Eu, "kOutOfMemory"},
        {(juce::int32)0x80070057u, "kInvalidArgument"},
    };

    for (const auto& n : names)
        if (n.value == result)
            return n.name;

    // Unknown codes keep their number for the log, such as "result 42".
    return "result " + juce::String (result);
}

} // namespace quorlin::tolven

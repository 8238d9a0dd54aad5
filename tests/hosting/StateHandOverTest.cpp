/*
 * Checks how saved states are packed, read from an instance, given to one, and turned from one
 * plug-in format into another. The helpers write two binary layouts by hand, a float block and a
 * parameter list, whose values the conversions carry over. StateInstance takes the plug-in's
 * place: a test sets what it saves, calls the function, then looks at what it was given. Some
 * outputs start with stale content or are reused, which shows whether a call clears, replaces or
 * leaves them.
 */
#include "hosting/StateHandOver.h"
#include "model/records/PluginStateHelpers.h"
#include "tests/hosting/StateInstance.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/funknown.h>

#include <cstring>

using namespace quorlin::tolven;

namespace
{
juce::MemoryBlock bytes (const char* text)
{
    return juce::MemoryBlock (text, std::strlen (text));
}

void putLittle (juce::MemoryOutputStream& out, std::uint32_t value)
{
    out.writeInt ((int)value);
}

// A float block: "FFBS", version 1, the count, the values; then the rest of the state.
juce::MemoryBlock floatBlockState (std::initializer_list<float> values, const char* rest)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // The header is 12 bytes and each value 4, so two floats end at byte 20. The rest has no
    // length of its own: it runs to the end of the block, and only the count tells where it
    // starts.
    out.write ("FFBS", 4);
    putLittle (out, 1);
    putLittle (out, (std::uint32_t)values.size());
    for (auto v : values)
        out.writeFloat (v);
    out.write (rest, std::strlen (rest));
    out.flush();
    return block;
}

// A parameter list: eight zero bytes, the count, then index and value pairs, all big-endian.
juce::MemoryBlock parameterList (std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    // Two entries take 8 + 4 + 2 * 8 = 28 bytes. The numbers need the big-endian calls, because
    // writeInt is little-endian and would give another layout.
    out.writeInt64 (0);
    out.writeIntBigEndian ((int)entries.size());
    for (const auto& [index, value] : entries)
    {
        out.writeIntBigEndian ((int)index);
        out.writeIntBigEndian ((int)value);
    }
    out.flush();
    return block;
}

ChainDevice deviceOf (int kind, juce::MemoryBlock processor, juce::MemoryBlock controller = {})
{
    ChainDevice device;
    device.kind = kind;
    device.name = "Plug";
    device.hasStates = true;
    device.processorState = std::move (processor);
    device.controllerState = std::move (controller);
    return device;
}
} // namespace

TEST (Vst3StateBlock, JoinsAndSplitsBothStatesInJucesForm)
{
    struct Case
    {
        const char* processor;
        const char* controller;
        int children;
    };

    // An empty part gets no child element, so the counts run 0, 1, 1, 2. The bytes 0x01, 0x02 and
    // 0xff could not stand in XML text as they are, so they also test the Base64 step.
    const Case cases[] = {{"", "", 0}, {"proc", "", 1}, {"", "ctrl", 1}, {"proc\x01\x02", "ctrl\xff", 2}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.processor) + "/" + c.controller);
        const auto block = vst3StateBlock (bytes (c.processor), bytes (c.controller));

        // The form JUCE's own VST3 host reads: its binary XML with the Base64 of each state.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int)block.getSize());
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("VST3PluginState"));
        EXPECT_EQ (xml->getNumChildElements(), c.children);

        if (const auto* component = xml->getChildByName ("IComponent"))
        {
            // toBase64Encoding is JUCE's own form, with the byte count and a dot in front ("proc"
            // starts with "4."), so standard Base64 text would not match.
            EXPECT_EQ (component->getAllSubText(), bytes (c.processor).toBase64Encoding());
        }

        juce::MemoryBlock processor = bytes ("stale"), controller = bytes ("stale");
        EXPECT_TRUE (splitVst3StateBlock (block, processor, controller));
        EXPECT_EQ (processor, bytes (c.processor));
        EXPECT_EQ (controller, bytes (c.controller));
    }
}

TEST (Vst3StateBlock, AnythingElseDoesNotSplitAndLeavesBothPartsEmpty)
{
    juce::MemoryBlock otherRoot;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("OtherState"), otherRoot);

    // A DTD's entities would be expanded without limit; such a block is no state of ours.
    juce::MemoryBlock withDtd;
    {
        const juce::String text = "<?xml version=\"1.0\"?><!DOCTYPE VST3PluginState [<!ENTITY a \"aaaa\">]>"
                                  "<VST3PluginState><IComponent>&a;</IComponent></VST3PluginState>";
        juce::MemoryOutputStream out (withDtd, false);
        // The block is put together by hand in the binary form: a word, the length of the text
        // with its closing zero, then the text. The root has the expected name, so it is not the
        // name that gets this block refused.
        out.writeInt (0x21324356);
        out.writeInt ((int)text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
    }

    // The form's tags are case-sensitive: a root spelt otherwise is another document.
    juce::MemoryBlock otherCase;
    {
        // XmlElement::hasTagName also passes a name that differs only in case, so a check by it
        // alone would accept this root. The child is a proper one, which leaves the root's
        // spelling as the reason to refuse.
        juce::XmlElement root ("vst3pluginstate");
        root.createNewChildElement ("IComponent")->addTextElement (bytes ("proc").toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (root, otherCase);
    }

    const juce::MemoryBlock blocks[] = {{}, bytes ("plain plug-in bytes"), otherRoot, withDtd, otherCase};

    for (const auto& block : blocks)
    {
        juce::MemoryBlock processor = bytes ("stale"), controller = bytes ("stale");
        EXPECT_FALSE (splitVst3StateBlock (block, processor, controller));
        EXPECT_TRUE (processor.isEmpty());
        EXPECT_TRUE (controller.isEmpty());
    }
}

TEST (PluginStates, TheWholeStateIsTheProcessorsWhereItIsNoVst3Block)
{
    struct Case
    {
        const char* format;
        int deviceKind;
        bool vst3Block;
        // "block" is a mark, not content: it stands for the whole of instance.saved, XML wrapping
        // included.
        const char* processor;
        const char* controller;
    };

    const Case cases[] = {
        {"VST3", kindVst3, true, "proc", "ctrl"},
        {"VST3", kindVst3, false, "whole", ""},
        // An Audio Unit's or a CLAP's state is whole, even when it looks like a VST3 block.
        {"CLAP", kindClap, true, "block", ""},
        {"AudioUnit", kindAudioUnit, true, "block", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        test::StateInstance instance (c.format);
        instance.saved = c.vst3Block ? vst3StateBlock (bytes ("proc"), bytes ("ctrl")) : bytes ("whole");

        juce::MemoryBlock processor, controller = bytes ("stale");
        EXPECT_TRUE (readPluginStates (instance, c.deviceKind, processor, controller));

        if (juce::String (c.processor) == "block")
            EXPECT_EQ (processor, instance.saved);
        else
            EXPECT_EQ (processor, bytes (c.processor));

        EXPECT_EQ (controller, bytes (c.controller));
    }

    test::StateInstance empty;
    juce::MemoryBlock processor, controller;
    EXPECT_FALSE (readPluginStates (empty, kindVst3, processor, controller));

    // A block whose processor part is empty gives no processor state.
    empty.saved = vst3StateBlock ({}, bytes ("ctrl"));
    // The result speaks for the processor part only: it is false here, yet the controller is still
    // filled in.
    EXPECT_FALSE (readPluginStates (empty, kindVst3, processor, controller));
    EXPECT_EQ (controller, bytes ("ctrl"));
}

TEST (DeviceState, GivenInTheFormOfTheDevicesFormat)
{
    test::StateInstance vst3 ("VST3");
    EXPECT_TRUE (giveDeviceState (vst3, deviceOf (kindVst3, bytes ("proc"), bytes ("ctrl"))));
    ASSERT_EQ (vst3.given.size(), 1);
    EXPECT_EQ (vst3.given[0], vst3StateBlock (bytes ("proc"), bytes ("ctrl")));

    test::StateInstance clap ("CLAP");
    clap.accepted = true;
    EXPECT_TRUE (giveDeviceState (clap, deviceOf (kindClap, bytes ("clap state"))));
    ASSERT_EQ (clap.given.size(), 1);
    EXPECT_EQ (clap.given[0], bytes ("clap state"));
    // Given, but its plug-in answered that it didn't take it.
    clap.accepted = false;
    // False doesn't prove that nothing was sent: the instance records this second state as well.
    EXPECT_FALSE (giveDeviceState (clap, deviceOf (kindClap, bytes ("clap state"))));
    EXPECT_EQ (clap.given.size(), 2);

    // Nothing is given for a state that was not read, or an empty one.
    auto notRead = deviceOf (kindVst3, bytes ("proc"));
    notRead.hasStates = false;
    test::StateInstance untouched ("VST3");
    EXPECT_FALSE (giveDeviceState (untouched, notRead));
    EXPECT_FALSE (giveDeviceState (untouched, deviceOf (kindVst3, {})));
    EXPECT_TRUE (untouched.given.isEmpty());
}

TEST (DeviceState, AClapStateIsCarriedIntoAVst3InstanceThroughItsFloatBlock)
{
    test::StateInstance vst3 ("VST3");
    const auto freshProcessor = floatBlockState ({0.0f, 0.0f}, "vst3-rest");
    // The instance's own saved state must be in place before the call, because it supplies the
    // VST3 form the values are put into.
    vst3.saved = vst3StateBlock (freshProcessor, bytes ("fresh-ctrl"));

    const auto clapState = floatBlockState ({0.5f, 0.25f}, "clap-rest");
    ASSERT_TRUE (giveDeviceState (vst3, deviceOf (kindClap, clapState)));
    ASSERT_EQ (vst3.given.size(), 1);

    juce::MemoryBlock processor, controller;
    ASSERT_TRUE (splitVst3StateBlock (vst3.given[0], processor, controller));
    // The values 0.5 and 0.25 replace the two zeros, and the bytes behind them stay the VST3's.
    // What followed the CLAP's float block becomes the controller state, in place of "fresh-ctrl".
    EXPECT_EQ (processor, floatBlockState ({0.5f, 0.25f}, "vst3-rest"));
    EXPECT_EQ (controller, bytes ("clap-rest"));

    // Between a VST3 and an Audio Unit no state is carried, and nothing is given.
    test::StateInstance audioUnit ("AudioUnit");
    audioUnit.saved = bytes ("au state");
    EXPECT_FALSE (giveDeviceState (audioUnit, deviceOf (kindVst3, bytes ("proc"))));
    EXPECT_TRUE (audioUnit.given.isEmpty());

    // An instance that saves nothing has no form to carry the state into.
    test::StateInstance silent ("VST3");
    EXPECT_FALSE (giveDeviceState (silent, deviceOf (kindClap, clapState)));
}

TEST (CarryStateOver, TakesTheTargetsIdentityAndOnlyStatesItCanTurnOver)
{
    // 0x3f800000 and 0x3e800000 are the bits of the floats 1.0 and 0.25. The target lists the same
    // indices with zeros, so the expected result shows the source's values arriving there.
    auto source = deviceOf (kindVst3, parameterList ({{0, 0x3f800000}, {1, 0x3e800000}}));
    source.pluginParams.push_back ({3, "Gain", 0.5});
    source.vendor = "FabFilter";

    ChainDevice target;
    target.kind = kindClap;
    target.clapId = "com.fabfilter.pro-q";
    target.vendor = "FabFilter Clap";
    target.processorState = parameterList ({{0, 0}, {1, 0}});

    ChainDevice out;
    ASSERT_TRUE (carryStateOver (source, target, out));
    EXPECT_EQ (out.kind, kindClap);
    EXPECT_EQ (out.clapId, "com.fabfilter.pro-q");
    EXPECT_EQ (out.vendor, "FabFilter Clap");
    // The target has no name set, so this one comes from the source.
    EXPECT_EQ (out.name, "Plug");
    EXPECT_TRUE (out.pluginParams.empty());
    EXPECT_TRUE (out.hasStates);
    EXPECT_EQ (out.processorState, parameterList ({{0, 0x3f800000}, {1, 0x3e800000}}));

    // Same format, a format no host plays, a state of no known layout: nothing carried.
    ChainDevice untouched;
    // The name is a marker: if one of the four refused calls wrote a device to its output, the
    // last check on it would fail.
    untouched.name = "untouched";
    auto sameKind = target;
    sameKind.kind = kindVst3;
    EXPECT_FALSE (carryStateOver (source, sameKind, untouched));
    auto vst2 = source;
    vst2.kind = kindVst2;
    EXPECT_FALSE (carryStateOver (vst2, target, untouched));
    EXPECT_FALSE (carryStateOver (deviceOf (kindVst3, bytes ("opaque")), target, untouched));
    auto audioUnit = target;
    audioUnit.kind = kindAudioUnit;
    EXPECT_FALSE (carryStateOver (source, audioUnit, untouched));
    EXPECT_EQ (untouched.name, "untouched");

    // An empty state is carried only when the DAW saved it empty.
    auto empty = deviceOf (kindVst3, {});
    // An empty processor state alone is refused; stateEmpty is what makes it count as settings.
    // `out` was filled by the carry above, so its empty state at the end shows that the old list
    // was replaced.
    EXPECT_FALSE (carryStateOver (empty, target, out));
    empty.stateEmpty = true;
    ASSERT_TRUE (carryStateOver (empty, target, out));
    EXPECT_EQ (out.kind, kindClap);
    EXPECT_TRUE (out.processorState.isEmpty());
}

TEST (ConvertState, ClapToVst3KeepsTheFreshControllerWhenNoFloatBlockLeads)
{
    // This state doesn't start with a float block, so no rest is split off to become a controller
    // state. The values 7 and 9 go into the processor state, and the controller is the fresh
    // one's.
    const auto clap = deviceOf (kindClap, parameterList ({{0, 7}, {1, 9}}));
    auto fresh = deviceOf (kindVst3, parameterList ({{0, 0}, {1, 0}}), bytes ("fresh-ctrl"));

    ChainDevice out;
    ASSERT_TRUE (convertStateBetweenFormats (clap, fresh, out));
    EXPECT_EQ (out.processorState, parameterList ({{0, 7}, {1, 9}}));
    EXPECT_EQ (out.controllerState, bytes ("fresh-ctrl"));

    // VST3 to CLAP with float blocks on both sides joins them block-wise.
    const auto vst3 = deviceOf (kindVst3, floatBlockState ({1.0f}, ""), bytes ("ctrl"));
    const auto freshClap = deviceOf (kindClap, floatBlockState ({0.0f}, "clap-rest"));
    ASSERT_TRUE (convertStateBetweenFormats (vst3, freshClap, out));
    EXPECT_EQ (out.processorState, floatBlockState ({1.0f}, "ctrl"));

    EXPECT_FALSE (convertStateBetweenFormats (vst3, deviceOf (kindAudioUnit, bytes ("x")), out));
}

TEST (TresultName, NamesTheAnswersOfBothPlatformsAndNumbersTheRest)
{
    struct Case
    {
        juce::int32 result;
        const char* name;
    };

    // The Steinberg constants have COM-style values on Windows and small numbers elsewhere, but
    // the hex rows must get their names on either. Those literals exceed the int32 range and
    // braces forbid the narrowing, hence the casts: 0x80004001 becomes -2147467263. 42 and -7 are
    // codes on neither side, so they come back as numbers.
    const Case cases[] = {
        {0, "kResultOk"},
        {1, "kResultFalse"},
        {Steinberg::kInvalidArgument, "kInvalidArgument"},
        {Steinberg::kNotImplemented, "kNotImplemented"},
        {(juce::int32)0x80004001u, "kNotImplemented"},
        {(juce::int32)0x80004002u, "kNoInterface"},
        {(juce::int32)0x80004005u, "kInternalError"},
        {(juce::int32)0x8000FFFFu, "kNotInitialized"},
        {(juce::int32)0x8007000Eu, "kOutOfMemory"},
        {(juce::int32)0x80070057u, "kInvalidArgument"},
        {42, "result 42"},
        {-7, "result -7"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (tresultName (c.result), c.name) << c.result;
}

// A VST3 plug-in's states as three file formats keep them, read back by the readers and given
// to a fresh instance of the JUCE-built test gain: the instance must read back what it saved.

#include "hosting/ByteStream.h"
#include "hosting/ChainLoader.h"
#include "hosting/ReadBackCheck.h"
#include "hosting/StateHandOver.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "readers/LiveSetReader.h"
#include "readers/ReaperProjectReader.h"
#include "readers/VstPresetReader.h"

#include <gtest/gtest.h>

#include <public.sdk/source/vst/vstpresetfile.h>

using namespace quorlin::tolven;

namespace
{
// The index is built on the first call and shared by the tests after that. A failed class listing
// is therefore reported in whichever test asks first, and later callers get the same index without
// the listing being tried again.
const InstalledVst3Index& installedGain()
{
    static const auto index = []
    {
        InstalledVst3Index found;
        InstalledVst3Module module;
        // The code folder is Contents/x86_64-linux inside the bundle.
        const auto bundle = juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
        // The path is the bundle folder itself, two levels above the code folder, and the same
        // folder is what the class listing opens below.
        module.path = bundle.getFullPathName();
        module.examined = true;
        juce::String error;
        EXPECT_TRUE (listModuleClasses (bundle, module.classes, error)) << error;
        found.put (module);
        return found;
    }();
    return index;
}

// Takes the first class of the first module, so it relies on the listing having found at least one
// class. The other helpers build their files around this id, and the test compares what the
// readers return with it.
Vst3ClassId gainClassId()
{
    return installedGain().modules().front().classes.front().classId;
}

// The saving instance and the instances that read back are loaded with these same options, so a
// difference between them cannot come from how they were loaded.
LoadOptions asDaw()
{
    LoadOptions options;
    options.giveOnceAsDaw = true;
    options.runSilence = false;
    options.readParameters = false;
    options.settleMs = 100;
    return options;
}

// The test gain at a gain of 0.25, as the DAW saved it: its two states and, from JUCE's own
// preset writing, a .vstpreset.
struct SavedGain
{
    juce::MemoryBlock processor, controller, preset;
};

// Loads the gain without any saved bytes, moves its parameter, then takes the two states and the
// preset from that one instance. All three blocks therefore describe the same value, which lets
// the test compare formats with each other.
SavedGain savedGain()
{
    ChainDevice device;
    device.kind = kindVst3;
    device.classId = gainClassId();
    device.hasStates = true;
    device.stateEmpty = true;
    auto loaded = loadChainStage1 (device, installedGain(), asDaw());
    EXPECT_NE (loaded.processor, nullptr) << loaded.detail;

    SavedGain saved;
    // EXPECT_NE records the failure but carries on, and ASSERT cannot be used in a function that
    // returns a value. Returning the empty blocks here avoids using a null processor, and the
    // test's own check for an empty processor state then stops it.
    if (loaded.processor == nullptr)
        return saved;

    // The value is normalised, from 0 to 1, and must be set before the states and the preset are
    // read. The last check of the read-back loop looks for this same 0.25.
    loaded.processor->getParameters()[0]->setValueNotifyingHost (0.25f);
    EXPECT_TRUE (readPluginStates (*loaded.processor, kindVst3, saved.processor, saved.controller));

    // JUCE calls visitVST3Client only for a hosted VST3 instance. For another kind the preset
    // stays empty, which the test reports as no preset written.
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { preset = client.getPreset(); }
        juce::MemoryBlock preset;
    } visitor;
    loaded.processor->getExtensions (visitor);
    saved.preset = visitor.preset;
    return saved;
}

// The result of giving the device to a fresh instance and reading it back.
LoadedPlugin loadAndReadBack (const ChainDevice& device)
{
    // The result carries the state the fresh instance started with, which the comparison needs. A
    // failed load skips the comparison and goes back with a null processor and its detail text,
    // for the caller to report.
    auto result = loadChainStage1 (device, installedGain(), asDaw());
    if (result.processor != nullptr)
        compareReadBack (*result.processor, device, result.freshState, result);
    return result;
}

// A group size of 0 writes the digits without spaces: the bytes 01 FF become 01ff, not 01 ff.
juce::String hexOf (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int)block.getSize(), 0);
}

// Wraps the states in the smallest set used here: one audio track with one VST3 device. The
// processor hex has a line break on both sides and the controller hex has none, so the reader has
// to accept both.
std::string liveSetWith (const SavedGain& saved)
{
    std::string uid;
    const auto id = gainClassId();
    // Each word of the id is written as a signed decimal, so a word with its top bit set comes out
    // negative: 0xFFFFFFFE is written as -2.
    for (int i = 0; i < 4; ++i)
        uid +=
            "<Fields." + std::to_string (i) + " Value=\"" + std::to_string ((std::int32_t)id.words[(size_t)i]) + "\"/>";

    return "<?xml version=\"1.0\"?><Ableton Creator=\"Ableton Live 12\"><LiveSet><Tracks><AudioTrack Id=\"1\"><Name>"
           "<EffectiveName Value=\"Vox\"/></Name><DeviceChain><DeviceChain><Devices><PluginDevice Id=\"2\"><PluginDesc>"
           "<Vst3PluginInfo><Name Value=\"Halverin Test Gain\"/><Uid>" +
           uid + "</Uid><Preset><Vst3Preset><ProcessorState>\n" + hexOf (saved.processor).toStdString() +
           "\n</ProcessorState><ControllerState>" + hexOf (saved.controller).toStdString() +
           "</ControllerState></Vst3Preset></Preset></Vst3PluginInfo></PluginDesc></PluginDevice></Devices>"
           "</DeviceChain></DeviceChain></AudioTrack></Tracks></LiveSet></Ableton>";
}

std::string reaperProjectWith (const SavedGain& saved, bool framedLayout)
{
    // The processor state comes first, then the controller state, each behind its own length. The
    // framed layout puts one more integer between length and bytes, so a 10-byte state takes 18
    // bytes framed and 14 plain.
    juce::MemoryOutputStream parts;
    for (const auto* state : {&saved.processor, &saved.controller})
    {
        parts.writeInt ((int)state->getSize());
        if (framedLayout)
            parts.writeInt (1);
        parts.write (state->getData(), state->getSize());
    }

    // The fields before the states add up to 60 bytes. They include the size of the states, so
    // parts must be complete before this header is written.
    juce::MemoryOutputStream frame;
    frame.writeInt (0);
    frame.writeInt ((int)0xFEED5EEF);
    frame.writeInt (2);
    frame.writeInt64 (1);
    frame.writeInt64 (2);
    frame.writeInt (2);
    frame.writeInt64 (1);
    frame.writeInt64 (2);
    frame.writeInt ((int)parts.getDataSize());
    frame.writeInt64 (0x100000);
    frame << parts.getMemoryBlock();

    // The whole frame is encoded as one Base64 text and only then cut into lines. 128 characters
    // are 32 groups of four, so each full line stands for 96 whole bytes and padding can occur
    // only at the very end.
    const auto text = juce::Base64::toBase64 (frame.getData(), frame.getDataSize()).toStdString();
    std::string lines;
    for (size_t at = 0; at < text.size(); at += 128)
        lines += "      " + text.substr (at, 128) + "\n";

    // The 32 digits are split 8-4-4-4-12: 0123456789ABCDEF0123456789ABCDEF becomes
    // 01234567-89AB-CDEF-0123-456789ABCDEF.
    const auto hex = classIdToHex (gainClassId()).toStdString();
    const auto braced = hex.substr (0, 8) + "-" + hex.substr (8, 4) + "-" + hex.substr (12, 4) + "-" +
                        hex.substr (16, 4) + "-" + hex.substr (20);
    return "<REAPER_PROJECT 0.1 \"7.0\" 1\n  <TRACK {1}\n    NAME Vox\n    <FXCHAIN\n"
           "    <VST \"VST3: Halverin Test Gain (Quorlin)\" \"Halverin Test Gain.vst3\" 0 \"\" 1{" +
           braced + "} \"\"\n" + lines + "    >\n    >\n  >\n>\n";
}
} // namespace

TEST (ReaderReadBack, Vst3StatesFromEveryFormatReadBackEqual)
{
    const auto saved = savedGain();
    // Two empty blocks would compare equal further down, so the test stops here unless there is
    // something real to compare.
    ASSERT_FALSE (saved.processor.isEmpty());
    ASSERT_FALSE (saved.preset.isEmpty()) << "JUCE wrote no preset";

    struct Case
    {
        const char* format;
        ChainDevice device;
    };
    std::vector<Case> cases;

    const auto set = liveSetWith (saved);
    const auto fromSet = LiveSetChainReader::readBytes (
        std::make_unique<juce::MemoryInputStream> (set.data(), set.size(), true), {ReadOptions::readEveryTrack});
    ASSERT_TRUE (fromSet.ok) << fromSet.error;
    // The at calls throw when the reader found no track or device, which the test framework
    // reports as a failure, where plain indexing would read outside the vector.
    cases.push_back ({"Live Set", fromSet.project.tracks.at (0).devices.at (0)});

    // Both layouts of the same two states must give the same device, and neither may leave a note
    // in the project.
    for (const bool framedLayout : {true, false})
    {
        const auto text = reaperProjectWith (saved, framedLayout);
        const auto fromReaper = ReaperProjectReader::read (text.data(), text.size(), {ReadOptions::readEveryTrack});
        ASSERT_TRUE (fromReaper.ok) << fromReaper.error;
        EXPECT_TRUE (fromReaper.project.notes.isEmpty()) << fromReaper.project.notes.joinIntoString (" ");
        cases.push_back (
            {framedLayout ? "REAPER, framed" : "REAPER, plain", fromReaper.project.tracks.at (0).devices.at (0)});
    }

    VstPresetData preset;
    juce::String error;
    ASSERT_TRUE (readVstPreset (saved.preset.getData(), saved.preset.getSize(), preset, error, true)) << error;
    // A preset holds one plug-in and no project, so the device is put together by hand from the
    // fields the reader filled.
    ChainDevice fromPreset;
    fromPreset.kind = kindVst3;
    fromPreset.hasStates = true;
    fromPreset.classId = preset.classId;
    fromPreset.processorState = preset.componentState;
    fromPreset.controllerState = preset.controllerState;
    EXPECT_TRUE (preset.classIdValid);
    cases.push_back ({".vstpreset", fromPreset});

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format);
        EXPECT_TRUE (c.device.note.isEmpty()) << c.device.note;
        // This must hold before the optional is dereferenced on the next line. An ASSERT leaves
        // the whole test, so the formats after a failing one are not tried.
        ASSERT_TRUE (c.device.classId.has_value());
        EXPECT_EQ (*c.device.classId, gainClassId());
        EXPECT_EQ (c.device.processorState, saved.processor);
        EXPECT_EQ (c.device.controllerState, saved.controller);

        const auto result = loadAndReadBack (c.device);
        ASSERT_NE (result.processor, nullptr) << result.detail;
        EXPECT_EQ (result.outcome, LoadedPlugin::loadedAndVerified) << result.detail;
        EXPECT_TRUE (result.processorBytesEqual);
        // Checks the parameter itself besides the state bytes, so the value set before saving must
        // have reached the new instance.
        EXPECT_NEAR (result.processor->getParameters()[0]->getValue(), 0.25f, 1.0e-6f);
    }
}

TEST (ReaderReadBack, PresetsTheSdkWritesWithChosenIdsAndAnInfoChunk)
{
    // The ids cover words with the top bit set and a word of zero. The states cover both present,
    // no controller, and an empty component, and the info text is present, absent and longer.
    const struct
    {
        Steinberg::uint32 words[4];
        const char* processor;
        const char* controller;
        const char* info;
    } cases[] = {
        {{0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u}, "processor bytes", "controller", "<MetaInfo/>"},
        {{0xFFFFFFFFu, 0u, 0x80000000u, 7u}, "p", "", nullptr},
        {{1u, 2u, 3u, 4u},
         "",
         "only a controller",
         "<MetaInfo><Attr id=\"MediaType\" value=\"VstPreset\"/></MetaInfo>"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.processor);
        const Steinberg::FUID classId (c.words[0], c.words[1], c.words[2], c.words[3]);
        ByteStreamReference file (new ByteStream());
        // The length from strlen leaves out the closing zero, so "p" is a state of exactly one
        // byte.
        ByteStreamReference component (new ByteStream (juce::MemoryBlock (c.processor, std::strlen (c.processor))));
        ByteStreamReference controller (new ByteStream (juce::MemoryBlock (c.controller, std::strlen (c.controller))));
        // An empty controller is passed as null, while an empty component still goes in as a
        // stream without bytes. The checks below expect the reader to report both as having no
        // state.
        ASSERT_TRUE (Steinberg::Vst::PresetFile::savePreset (
            file.get(), classId, component.get(), std::strlen (c.controller) > 0 ? controller.get() : nullptr, c.info,
            c.info != nullptr ? (Steinberg::int32)std::strlen (c.info) : -1));

        const auto bytes = file->contents();
        VstPresetData preset;
        juce::String error;
        ASSERT_TRUE (readVstPreset (bytes.getData(), bytes.getSize(), preset, error, true)) << error;
        EXPECT_EQ (preset.classId, (Vst3ClassId{{c.words[0], c.words[1], c.words[2], c.words[3]}}));
        EXPECT_TRUE (preset.classIdValid);
        EXPECT_EQ (preset.componentState, juce::MemoryBlock (c.processor, std::strlen (c.processor)));
        EXPECT_EQ (preset.controllerState, juce::MemoryBlock (c.controller, std::strlen (c.controller)));
        EXPECT_EQ (preset.hasComponentState, std::strlen (c.processor) > 0);
        EXPECT_EQ (preset.hasControllerState, std::strlen (c.controller) > 0);
    }
}

/*
 * Checks which devices LiveSetChainReader finds in an Ableton Live Set and what it keeps of them.
 * The helpers build small Sets as XML text, from device elements through racks and tracks up to
 * readSet, which hands the text to the reader as a stream. How much is kept depends on the
 * ReadOptions: a listed track gets names, kinds and plug-in parameters, while the asked one also
 * gets decoded states and trees of stock values. Later tests cover Live 8's layout, the limit on
 * value names and real Sets, whose devices are compared with a Python script's reading.
 */
#include "readers/ChainReaders.h"
#include "readers/LiveSetReader.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/LiveSetTranslation.h"

#include "tests/model/TrackChainsRefs.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/SkipUnlessCi.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

using namespace quorlin::tolven;

namespace
{
// The tracks go in as finished XML, so several track() results can be joined into one Set. The
// text is passed on as plain XML, without the compression Live uses for its files.
ReadResult readSet (const std::string& tracks, const ReadOptions& options = {})
{
    const auto text = "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 12\" MinorVersion=\"12.0_1\"><LiveSet>"
                      "<Tracks>" +
                      tracks + "</Tracks></LiveSet></Ableton>";
    juce::MemoryBlock bytes (text.data(), text.size());
    return LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (bytes, true), options);
}

// The kind is the track's element name, such as AudioTrack or MidiTrack. The name goes into an
// attribute unescaped, so it may not hold quotes, ampersands or angle brackets.
std::string track (const std::string& kind, const std::string& name, const std::string& devices)
{
    return "<" + kind + " Id=\"1\"><Name><EffectiveName Value=\"" + name +
           "\"/><UserName Value=\"\"/></Name><DeviceChain><DeviceChain><Devices>" + devices +
           "</Devices></DeviceChain></DeviceChain></" + kind + ">";
}

// The values tree of the first device of one audio track, read in full; null when it has none.
std::shared_ptr<const juce::XmlElement> valuesOfOneDevice (const std::string& devices, ReadResult& result)
{
    ReadOptions options;
    options.trackIndex = 0;
    // The whole result goes back to the caller too, so that a test can print its error or check
    // its notes when the tree is null.
    result = readSet (track ("AudioTrack", "Asked", devices), options);
    return result.ok && !result.project.tracks.empty() && !result.project.tracks[0].devices.empty()
               ? result.project.tracks[0].devices[0].stockParamsXml
               : nullptr;
}

// The preset and the extra part are raw XML: the first lands inside Vst3Preset, the second behind
// PluginDesc, where a ParameterList belongs. The device is written as switched off, which the test
// of racks relies on.
std::string vst3 (const std::string& uid, const std::string& preset = {}, const std::string& extra = {})
{
    return "<PluginDevice Id=\"2\"><On><Manual Value=\"false\"/></On><PluginDesc><Vst3PluginInfo Id=\"0\">"
           "<Name Value=\"Halverin Test Gain\"/><Uid>" +
           uid + "</Uid><Preset><Vst3Preset Id=\"0\">" + preset +
           "</Vst3Preset></Preset></Vst3PluginInfo></PluginDesc>" + extra + "</PluginDevice>";
}

// "none" leaves a word's element out altogether, while an empty string writes the element with an
// empty Value. Both have to end as an incomplete class id, but they reach the reader differently.
std::string uidOf (const std::string& a, const std::string& b, const std::string& c, const std::string& d)
{
    std::string words;
    const std::string values[] = {a, b, c, d};
    for (int i = 0; i < 4; ++i)
        if (values[i] != "none")
            words += "<Fields." + std::to_string (i) + " Value=\"" + values[i] + "\"/>";
    return words;
}

// The buffer is raw XML as well, so an empty string means that there is no Buffer element at all.
// The one parameter is there to show that an Audio Unit's parameters are not kept.
std::string audioUnit (const std::string& type, const std::string& buffer)
{
    return "<AuPluginDevice Id=\"3\"><PluginDesc><AuPluginInfo><Name Value=\"Pro-Q 2\"/>"
           "<Manufacturer Value=\"FabFilter\"/><ComponentType Value=\"" +
           type +
           "\"/><ComponentSubType Value=\"1179726448\"/><ComponentManufacturer Value=\"1180787270\"/>"
           "<Preset><AuPreset>" +
           buffer +
           "</AuPreset></Preset></AuPluginInfo></PluginDesc>"
           "<ParameterList><PluginFloatParameter><ParameterName Value=\"Gain\"/><ParameterId Value=\"3\"/>"
           "<ParameterValue><Manual Value=\"0.25\"/></ParameterValue></PluginFloatParameter></ParameterList>"
           "</AuPluginDevice>";
}

std::string reverb (const std::string& userName = {})
{
    return "<Reverb Id=\"4\"><UserName Value=\"" + userName +
           "\"/><DecayTime><Manual Value=\"1200\"/></DecayTime></Reverb>";
}

// An empty chain name or user name is still written, with an empty Value, and the reader then has
// to supply a name of its own. Since devices are plain text, a chain can hold another rack.
std::string rack (const std::string& element, const std::string& userName,
                  const std::vector<std::pair<std::string, std::string>>& chains)
{
    std::string branches;
    for (const auto& [name, devices] : chains)
        branches += "<AudioEffectBranch Id=\"0\"><Name><EffectiveName Value=\"" + name +
                    "\"/></Name><DeviceChain><AudioToAudioDeviceChain><Devices>" + devices +
                    "</Devices></AudioToAudioDeviceChain></DeviceChain></AudioEffectBranch>";
    return "<" + element + " Id=\"5\"><UserName Value=\"" + userName + "\"/><Branches>" + branches + "</Branches></" +
           element + ">";
}

// The reference points into the result, so the caller must keep that in a variable and not pass a
// temporary. On failure a static empty device is returned, which makes the reference valid in that
// case too.
const ChainDevice& onlyDevice (const ReadResult& result)
{
    static const ChainDevice none;
    if (!result.ok || result.project.tracks.empty() || result.project.tracks[0].devices.size() != 1)
    {
        ADD_FAILURE() << "expected one device: " << result.error;
        return none;
    }
    return result.project.tracks[0].devices[0];
}

// A group size of 0 keeps spaces out of the hex text, and upper case makes it independent of how
// the Set wrote its digits.
juce::String hexOf (const juce::MemoryBlock& block)
{
    return juce::String::toHexString (block.getData(), (int)block.getSize(), 0).toUpperCase();
}
} // namespace

TEST (LiveSetDevices, RacksAreFlattenedBehindTheRackWithTheirPaths)
{
    const auto devices = "<Eq8 Id=\"1\"/>" + vst3 (uidOf ("1", "2", "3", "4")) +
                         rack ("AudioEffectGroupDevice", "", {{"Dry", reverb()}, {"", reverb ("Tail")}});
    const auto result = readSet (track ("AudioTrack", "Vox", devices));
    ASSERT_TRUE (result.ok) << result.error;

    // Devices in the track's own chain have depth 0, chain index -1 and no path. The rack comes
    // before its contents and counts its 2 chains. The second chain has no name, so index 1 gives
    // "Chain 2", and a rack without a user name appears in the paths under its class.
    const struct
    {
        int kind;
        const char* tag;
        const char* name;
        int depth;
        int chainIndex;
        int chainCount;
        juce::StringArray path;
    } expected[] = {
        {kindDawDevice, "Eq8", "EQ Eight", 0, -1, 0, {}},
        {kindVst3, "PluginDevice", "Halverin Test Gain", 0, -1, 0, {}},
        {kindRack, "AudioEffectGroupDevice", "AudioEffectGroupDevice", 0, -1, 2, {}},
        {kindDawDevice, "Reverb", "Reverb", 1, 0, 0, {"AudioEffectGroupDevice / Dry"}},
        {kindDawDevice, "Reverb", "Reverb", 1, 1, 0, {"AudioEffectGroupDevice / Chain 2"}},
    };

    const auto& got = result.project.tracks[0].devices;
    // The loop indexes the expected rows by the device's position, so the counts must agree before
    // it starts.
    ASSERT_EQ (got.size(), std::size (expected));

    for (size_t i = 0; i < got.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (got[i].kind, expected[i].kind);
        EXPECT_EQ (got[i].kindTag, expected[i].tag);
        EXPECT_EQ (got[i].name, expected[i].name);
        EXPECT_EQ (got[i].rackDepth, expected[i].depth);
        EXPECT_EQ (got[i].chainInRack, expected[i].chainIndex);
        EXPECT_EQ (got[i].chainCount, expected[i].chainCount);
        EXPECT_EQ (got[i].rackPath, expected[i].path);
    }

    // A name the user gave is kept beside the device's own name, which stays "Reverb" in the row
    // above.
    EXPECT_EQ (got[4].userName, "Tail");
    EXPECT_EQ (got[1].isOn, std::optional<bool> (false));
    // The Eq8 element has no On at all, and that stays an unknown state instead of turning into on
    // or off.
    EXPECT_FALSE (got[0].isOn.has_value());
}

TEST (LiveSetDevices, RacksInsideRacksNameEveryEnclosingRack)
{
    const auto inner = rack ("AudioEffectGroupDevice", "Inner", {{"Wet", reverb()}});
    const auto outer = rack ("AudioEffectGroupDevice", "Outer", {{"", "<Eq8 Id=\"1\"/>"}, {"Deep", inner}});
    const auto result = readSet (track ("AudioTrack", "Vox", outer + reverb()));
    ASSERT_TRUE (result.ok) << result.error;

    // The order is Outer, its Eq8, Inner, Inner's Reverb and the track's last Reverb. A path has
    // one entry for each enclosing rack, outermost first, so the Reverb at index 3 has depth 2 and
    // two entries. Inner itself sits in Outer's second chain, hence chain index 1.
    const auto& got = result.project.tracks[0].devices;
    ASSERT_EQ (got.size(), 5u);
    EXPECT_EQ (got[3].kindTag, "Reverb");
    EXPECT_EQ (got[3].rackDepth, 2);
    EXPECT_EQ (got[3].rackPath, (juce::StringArray{"Outer / Deep", "Inner / Wet"}));
    EXPECT_EQ (got[1].rackPath, (juce::StringArray{"Outer / Chain 1"}));
    EXPECT_EQ (got[2].chainInRack, 1);
    EXPECT_EQ (got[4].rackDepth, 0) << "the device after the rack is in the track's own chain";
    EXPECT_TRUE (got[4].rackPath.isEmpty());
}

TEST (LiveSetDevices, ClassIdsFromTheFourUidWords)
{
    // Each word may be written signed or unsigned, from -2147483648 to 4294967295, and gives eight
    // hex digits: -1 becomes FFFFFFFF and +16 becomes 00000010. A number just outside that range
    // gets the note about 32 bits. An absent word, text that isn't decimal and a number too long
    // to be read get the note about a missing id.
    const struct
    {
        std::string uid;
        const char* classId;
        const char* note;
    } cases[] = {
        {uidOf ("-1", "0", "4294967295", "7"), "FFFFFFFF00000000FFFFFFFF00000007", ""},
        {uidOf ("-2147483648", "+16", "1", "2"), "80000000000000100000000100000002", ""},
        {uidOf ("4294967296", "0", "0", "0"), nullptr, "The plug-in's class ID is not four 32-bit numbers."},
        {uidOf ("-2147483649", "0", "0", "0"), nullptr, "The plug-in's class ID is not four 32-bit numbers."},
        {uidOf ("1", "2", "none", "4"), nullptr, "The plug-in's class ID is missing or incomplete."},
        {uidOf ("1", "2", "0x3", "4"), nullptr, "The plug-in's class ID is missing or incomplete."},
        {uidOf ("1", "2", "", "4"), nullptr, "The plug-in's class ID is missing or incomplete."},
        {uidOf ("99999999999999999999", "2", "3", "4"), nullptr, "The plug-in's class ID is missing or incomplete."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.uid);
        const auto result = readSet (track ("AudioTrack", "Vox", vst3 (c.uid)), {0});
        const auto& device = onlyDevice (result);
        EXPECT_EQ (device.kind, kindVst3);
        EXPECT_EQ (device.classId.has_value(), c.classId != nullptr);
        // The check before has already reported a mismatch, so this condition just avoids a null
        // pointer or an empty optional.
        if (c.classId != nullptr && device.classId.has_value())
        {
            EXPECT_EQ (classIdToHex (*device.classId).toUpperCase(), c.classId);
        }
        EXPECT_EQ (device.note, c.note) << "a listed track carries no state notes";
    }
}

TEST (LiveSetDevices, StatesAreDecodedForTheAskedTrackOnly)
{
    // Line breaks, tabs and digits in mixed case are allowed in the hex text: these two lines
    // decode to the four bytes 0A1B2C3D.
    const auto preset =
        std::string ("<ProcessorState>\n\t0A1B\n\t2c3D\n</ProcessorState><ControllerState>FF00</ControllerState>");
    // The parameter without a ParameterId is left out, so two of the three remain. A negative id
    // is kept as it is, and the boolean "true" becomes 1.0.
    const auto parameters = std::string (
        "<ParameterList><PluginFloatParameter><ParameterName Value=\"Gain\"/><ParameterId Value=\"12\"/>"
        "<ParameterValue><Manual Value=\"0.5\"/></ParameterValue></PluginFloatParameter>"
        "<PluginFloatParameter><ParameterName Value=\"NoId\"/><ParameterValue><Manual Value=\"0.7\"/></ParameterValue>"
        "</PluginFloatParameter><PluginBoolParameter><ParameterName Value=\"Bypass\"/><ParameterId Value=\"-7\"/>"
        "<ParameterValue><Manual Value=\"true\"/></ParameterValue></PluginBoolParameter></ParameterList>");
    // Both tracks hold the same device, so a difference in the results can come only from which
    // track was asked for.
    const auto sets = track ("AudioTrack", "Listed", vst3 (uidOf ("1", "2", "3", "4"), preset, parameters)) +
                      track ("AudioTrack", "Asked", vst3 (uidOf ("1", "2", "3", "4"), preset, parameters));

    ReadOptions options;
    // The name is matched without regard to case: "asked" finds the track "Asked".
    options.trackName = "asked";
    const auto result = readSet (sets, options);
    ASSERT_TRUE (result.ok) << result.error;
    ASSERT_EQ (result.project.tracks.size(), 2u);

    for (const auto& t : result.project.tracks)
    {
        SCOPED_TRACE (t.name);
        ASSERT_EQ (t.devices.size(), 1u);
        const auto& device = t.devices[0];
        const bool asked = t.name == "Asked";
        EXPECT_EQ (device.hasStates, asked);
        EXPECT_EQ (hexOf (device.processorState), asked ? "0A1B2C3D" : "");
        EXPECT_EQ (hexOf (device.controllerState), asked ? "FF00" : "");
        EXPECT_TRUE (device.note.isEmpty()) << device.note;
        ASSERT_EQ (device.pluginParams.size(), 2u) << "parameters are read for listed tracks as well";
        EXPECT_EQ (device.pluginParams[0].id, 12);
        EXPECT_EQ (device.pluginParams[0].name, "Gain");
        EXPECT_EQ (device.pluginParams[0].value, 0.5);
        EXPECT_EQ (device.pluginParams[1].id, -7);
        EXPECT_EQ (device.pluginParams[1].value, 1.0);
    }
}

TEST (LiveSetDevices, StateNotesOfTheAskedTrack)
{
    const auto uid = uidOf ("1", "2", "3", "4");
    // Hex text with an odd number of digits or a wrong character gives no state at all, not the
    // part before the fault. A bad controller state leaves the processor state in place, and two
    // problems are joined into one note with a space between. Blanks between the digits of an
    // Audio Unit's buffer are fine.
    const struct
    {
        std::string device;
        const char* note;
        const char* processor;
    } cases[] = {
        {vst3 (uid), "The Set holds no saved state for this plug-in (no ProcessorState).", ""},
        {vst3 (uid, "<ProcessorState>0A1</ProcessorState>"), "The plug-in's saved state is not hex data.", ""},
        {vst3 (uid, "<ProcessorState>0G</ProcessorState>"), "The plug-in's saved state is not hex data.", ""},
        {vst3 (uid, "<ProcessorState>0A</ProcessorState><ControllerState>zz</ControllerState>"),
         "The plug-in's saved controller state is not hex data.", "0A"},
        {vst3 (uidOf ("1", "none", "3", "4")),
         "The plug-in's class ID is missing or incomplete. The Set holds no saved state for this plug-in (no "
         "ProcessorState).",
         ""},
        {audioUnit ("1635083896", ""), "The Set holds no saved state for this Audio Unit (no Buffer).", ""},
        {audioUnit ("1635083896", "<Buffer>ABC</Buffer>"), "The Audio Unit's saved state is not hex data.", ""},
        {audioUnit ("1635083896", "<Buffer>AB CD</Buffer>"), "", "ABCD"},
        {"<PluginDevice Id=\"9\"><On><Manual Value=\"true\"/></On></PluginDevice>",
         "The plug-in device holds no plug-in description.", ""},
        {"<PluginDevice Id=\"9\"><PluginDesc><LadspaPluginInfo/></PluginDesc></PluginDevice>",
         "The plug-in description <LadspaPluginInfo> is not one this reader knows.", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.device);
        // The options here have states read, unlike the {0} in the class id test, where the same
        // kind of device without a state gets no note about it.
        const auto result = readSet (track ("AudioTrack", "Vox", c.device), {2});
        const auto& device = onlyDevice (result);
        EXPECT_EQ (device.note, c.note);
        EXPECT_EQ (hexOf (device.processorState), c.processor);
    }
}

TEST (LiveSetDevices, AudioUnitsVst2AndMaxForLiveDevices)
{
    const auto vst2 = std::string ("<PluginDevice Id=\"6\"><PluginDesc><VstPluginInfo><PlugName Value=\"Old Comp\"/>"
                                   "<UniqueId Value=\"1380795235\"/><FileName Value=\"OldComp.dll\"/></VstPluginInfo>"
                                   "</PluginDesc></PluginDevice>");
    // The name shown is the patch's file name without folder or ending, and the folders are split
    // at backslashes on every platform.
    const auto maxDevice = std::string (
        "<MxDeviceAudioEffect Id=\"7\"><PatchSlot><Value><MxPatchRef><FileRef><RelativePath "
        "Value=\"..\\Presets\\Echo Tool.amxd\"/></FileRef></MxPatchRef></Value></PatchSlot></MxDeviceAudioEffect>");
    // This device refers to no patch, so it has to get the general name "Max for Live device".
    const auto plainMax = std::string ("<MxDeviceMidiEffect Id=\"8\"/>");
    const auto result = readSet (
        track ("MidiTrack", "Keys", plainMax + audioUnit ("5", "<Buffer>00</Buffer>") + vst2 + maxDevice), {2});
    ASSERT_TRUE (result.ok) << result.error;

    // This is a copy because its first device is erased below. After that the indexes are one
    // lower than in the track: 0 is the Audio Unit, 1 the VST2 and 2 the Max for Live effect.
    auto devices = result.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 4u);
    EXPECT_EQ (devices[0].name, "Max for Live device");
    EXPECT_EQ (devices[0].role, roleBeforeInstrument);
    EXPECT_EQ (devices[1].role, roleInstrument) << "the first device that is no MIDI effect";
    devices.erase (devices.begin());
    EXPECT_EQ (devices[0].kind, kindAudioUnit);
    EXPECT_EQ (devices[0].name, "Pro-Q 2");
    EXPECT_EQ (devices[0].maker, "FabFilter");
    // The type 5 holds no four printable characters, so it is shown in hex. The other two numbers
    // do: 1179726448 is 0x46513270, which reads FQ2p.
    EXPECT_EQ (devices[0].auType, "0x00000005");
    EXPECT_EQ (devices[0].auSubType, "FQ2p");
    EXPECT_EQ (devices[0].auManufacturer, "FabF");
    EXPECT_TRUE (devices[0].pluginParams.empty()) << "an Audio Unit keeps no parameter values";
    EXPECT_EQ (devices[1].kind, kindVst2);
    EXPECT_EQ (devices[1].name, "Old Comp");
    EXPECT_EQ (devices[1].vst2UniqueId, "1380795235");
    EXPECT_EQ (devices[1].vst2File, "OldComp.dll");
    EXPECT_EQ (devices[2].kind, kindMaxForLive);
    EXPECT_EQ (devices[2].name, "Echo Tool");
}

TEST (LiveSetDevices, AuCodesAndDisplayNames)
{
    // The decimal number is read as four characters, highest byte first: 1635083896 is 0x61756678,
    // or aufx. Only the low 32 bits count, so the same number plus 4294967296 gives aufx again,
    // and -1 gives 0xffffffff. Text that isn't a whole number gives an empty code.
    const std::pair<const char*, const char*> codes[] = {
        {"1635083896", "aufx"}, {"5", "0x00000005"},    {"", ""},    {"aufx", ""},
        {"-1", "0xffffffff"},   {"5930051192", "aufx"}, {"1.5", ""},
    };
    for (const auto& [value, code] : codes)
        EXPECT_EQ (auCodeText (value), code) << value;

    // These classes are shown under other names than their own, apart from Reverb, which stays as
    // it is. An empty class gives an empty name.
    const std::pair<const char*, const char*> names[] = {
        {"OriginalSimpler", "Simpler"},
        {"InstrumentGroupDevice", "Instrument Rack"},
        {"DrumGroupDevice", "Drum Rack"},
        {"InstrumentMeld", "Meld"},
        {"Reverb", "Reverb"},
        {"", ""},
    };
    for (const auto& [liveClass, shown] : names)
        EXPECT_EQ (liveDeviceDisplayName (liveClass), shown) << liveClass;
}

TEST (LiveSetDevices, EveryEffectAnOwnEffectPlaysReadsUnderTheNameLiveShows)
{
    // A musician knows Live's "StereoGain" as Utility and "Eq8" as EQ Eight: the Set's device
    // carries the name Live shows, its class stays the kind tag.
    for (const auto& effect : liveDeviceClasses())
    {
        const std::string element = effect.className;
        const auto result = readSet (track ("AudioTrack", "Vocal", "<" + element + " Id=\"9\"/>"));
        const auto& device = onlyDevice (result);
        EXPECT_EQ (device.name, juce::String (effect.displayName)) << element;
        EXPECT_EQ (device.kindTag, juce::String (effect.className));
        EXPECT_EQ (device.kind, kindDawDevice) << element;
    }

    // These names are written out because the loop above takes its expected names from the table
    // itself and would accept a wrong entry in it.
    const std::pair<const char*, const char*> names[] = {
        {"StereoGain", "Utility"}, {"Eq8", "EQ Eight"},    {"Compressor2", "Compressor"},
        {"Tube", "Dynamic Tube"},  {"Vocoder", "Vocoder"}, {"Tuner", "Tuner"},
    };
    for (const auto& [liveClass, shown] : names)
        EXPECT_EQ (liveDeviceDisplayName (liveClass), shown) << liveClass;
}

TEST (LiveSetDevices, LiveDevicesOfTheAskedTrackKeepTheirValuesAsATree)
{
    // The device's direct children with a Value are kept, and below them just the Manual values
    // with the elements that lead to them. So the LomId inside On, the thresholds and the
    // controller range go. The Manual under Deep, Er, Than and Four goes as well, four levels
    // down, while the Eq8 of the Live 8 test keeps one under three.
    const auto utility =
        std::string ("<StereoGain Id=\"1\"><LomId Value=\"0\"/><On><LomId Value=\"0\"/><Manual Value=\"true\"/>"
                     "<MidiCCOnOffThresholds><Min Value=\"64\"/></MidiCCOnOffThresholds></On>"
                     "<Gain><Manual Value=\"0.5\"/><MidiControllerRange><Min Value=\"0\"/></MidiControllerRange></Gain>"
                     "<LegacyMode Value=\"true\"/><MidSideBalanceOn Value=\"false\"/>"
                     "<Deep><Er><Than><Four><Manual Value=\"9\"/></Four></Than></Er></Deep></StereoGain>");
    const auto decay = std::string (
        "<Reverb Id=\"2\"><Decay><Manual Value=\"1.2\"/></Decay><On><Manual Value=\"true\"/></On></Reverb>");
    const auto sets = track ("AudioTrack", "Asked", utility + decay) + track ("AudioTrack", "Other", decay);

    ReadOptions options;
    options.trackIndex = 0;
    const auto result = readSet (sets, options);
    ASSERT_TRUE (result.ok) << result.error;

    const auto& gain = result.project.tracks[0].devices[0];
    ASSERT_NE (gain.stockParamsXml, nullptr);
    // Comparing the whole tree as text also catches anything that shouldn't be in it. The
    // single-line format without a header keeps layout out of the comparison.
    EXPECT_EQ (gain.stockParamsXml->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               "<StereoGain><LomId Value=\"0\"/><On><Manual Value=\"true\"/></On><Gain><Manual Value=\"0.5\"/></Gain>"
               "<LegacyMode Value=\"true\"/><MidSideBalanceOn Value=\"false\"/></StereoGain>");
    EXPECT_EQ (gain.isOn, std::optional<bool> (true));

    const auto& reverbDevice = result.project.tracks[0].devices[1];
    ASSERT_NE (reverbDevice.stockParamsXml, nullptr);
    EXPECT_EQ (reverbDevice.stockParamsXml->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
               "<Reverb><Decay><Manual Value=\"1.2\"/></Decay><On><Manual Value=\"true\"/></On></Reverb>");

    EXPECT_EQ (result.project.tracks[1].devices[0].stockParamsXml, nullptr) << "a listed track's device keeps no tree";
}

namespace
{
// A parameter as Live 8 writes it: its value only as the first event of its automation. Live 9
// writes the same and a Manual after it.
std::string live8Parameter (const std::string& name, const std::string& kind, const std::string& value,
                            const std::string& manual = {})
{
    // The second event's 0.5 differs from the values the tests pass in, so a reader that took the
    // wrong event would show. The range and the automation target hold Value attributes of their
    // own, which must not get into the tree either.
    return "<" + name + "><LomId Value=\"0\"/><ArrangerAutomation><Events><" + kind + " Time=\"-63072000\" Value=\"" +
           value + "\"/><" + kind + " Time=\"16\" Value=\"0.5\"/></Events></ArrangerAutomation>" + manual +
           "<MidiControllerRange><Min Value=\"0.0003162277571\"/><Max Value=\"1.99526238\"/></MidiControllerRange>"
           "<AutomationTarget Id=\"9\"><LockEnvelope Value=\"0\"/></AutomationTarget></" +
           name + ">";
}

ReadResult readLive8Track (const std::string& devices)
{
    // The track has a UserName but no EffectiveName, and the Set has its main track in a
    // MasterTrack element outside Tracks, so index 0 is the audio track.
    const auto text = "<?xml version=\"1.0\"?>\n<Ableton Creator=\"Ableton Live 8.2.2\" MinorVersion=\"8.2_261\">"
                      "<LiveSet><Tracks><AudioTrack Id=\"3\"><Name><UserName Value=\"Vox\"/></Name><DeviceChain>"
                      "<DeviceChain><Devices>" +
                      devices +
                      "</Devices></DeviceChain></DeviceChain></AudioTrack></Tracks><MasterTrack><Name><UserName "
                      "Value=\"\"/></Name><MasterChain/></MasterTrack></LiveSet></Ableton>";
    juce::MemoryBlock bytes (text.data(), text.size());
    ReadOptions options;
    options.trackIndex = 0;
    return LiveSetChainReader::readBytes (std::make_unique<juce::MemoryInputStream> (bytes, true), options);
}
} // namespace

TEST (LiveSetDevices, Live8ValuesAreTheFirstEventsOfTheirAutomation)
{
    const auto compressor = "<Compressor2 Id=\"1\"><LomId Value=\"0\"/>" + live8Parameter ("On", "BoolEvent", "false") +
                            "<UserName Value=\"\"/>" + live8Parameter ("Threshold", "FloatEvent", "0.1797") +
                            live8Parameter ("Ratio", "FloatEvent", "7.1") + "</Compressor2>";
    // Here the parameters sit two levels down, in Bands.0 and ParameterA, and one of them is an
    // EnumEvent. The first event has to be found there and for that kind too.
    const auto eq = "<Eq8 Id=\"2\">" + live8Parameter ("On", "BoolEvent", "true") + "<Bands.0><ParameterA>" +
                    live8Parameter ("Gain", "FloatEvent", "6") + live8Parameter ("Mode", "EnumEvent", "3") +
                    "</ParameterA></Bands.0></Eq8>";
    // Live 9 and later: the Manual after the events holds the value.
    const auto later = "<Compressor2 Id=\"3\">" +
                       live8Parameter ("On", "BoolEvent", "false", "<Manual Value=\"true\"/>") +
                       live8Parameter ("Ratio", "FloatEvent", "7.1", "<Manual Value=\"2\"/>") + "</Compressor2>";

    // The three devices share one track, and the reader tells the two layouts apart for each
    // parameter, by whether it has a Manual.
    const auto result = readLive8Track (compressor + eq + later);
    ASSERT_TRUE (result.ok) << result.error;
    const auto& devices = result.project.tracks[0].devices;
    ASSERT_EQ (devices.size(), 3u);
    const auto format = juce::XmlElement::TextFormat().withoutHeader().singleLine();

    ASSERT_NE (devices[0].stockParamsXml, nullptr);
    // The first event's value is written into the tree as a Manual, the form later Sets have, so
    // whatever reads the tree has one layout to deal with.
    EXPECT_EQ (devices[0].stockParamsXml->toString (format),
               "<Compressor2><LomId Value=\"0\"/><On><Manual Value=\"false\"/></On><UserName Value=\"\"/>"
               "<Threshold><Manual Value=\"0.1797\"/></Threshold><Ratio><Manual Value=\"7.1\"/></Ratio></Compressor2>");
    EXPECT_EQ (devices[0].isOn, std::optional<bool> (false));

    // The stand-in plays what was saved, not its translator's defaults.
    const auto standIn = standInFromLiveSetDevice (*devices[0].stockParamsXml, 120.0, nullptr);
    // The Set stores the threshold as a linear gain: 20 times the base-10 logarithm of 0.1797 is
    // about -14.91 dB. The ratio is taken over as it stands.
    EXPECT_NEAR (standIn.compressor.threshold, -14.9f, 0.01f);
    EXPECT_NEAR (standIn.compressor.ratio, 7.1f, 1e-4f);

    ASSERT_NE (devices[1].stockParamsXml, nullptr);
    EXPECT_EQ (devices[1].stockParamsXml->toString (format),
               "<Eq8><On><Manual Value=\"true\"/></On><Bands.0><ParameterA><Gain><Manual Value=\"6\"/></Gain>"
               "<Mode><Manual Value=\"3\"/></Mode></ParameterA></Bands.0></Eq8>");
    EXPECT_EQ (devices[1].isOn, std::optional<bool> (true));

    ASSERT_NE (devices[2].stockParamsXml, nullptr);
    // The events say false and 7.1, the Manuals true and 2, and the Manuals win.
    EXPECT_EQ (devices[2].stockParamsXml->toString (format),
               "<Compressor2><On><Manual Value=\"true\"/></On><Ratio><Manual Value=\"2\"/></Ratio></Compressor2>");
    EXPECT_EQ (devices[2].isOn, std::optional<bool> (true));
}

// A path met again, later or in another case, goes on under the first element of each name, as
// JUCE's look-up by name finds it; a Manual kept earlier is such an element too, and names that
// aren't ASCII compare as JUCE compares them.
TEST (LiveSetDevices, AValuePathMetAgainGoesOnUnderTheFirstElementOfEachName)
{
    // In short, the second Band and the lower-case band add 2 and 4 to the first Band's A, and B
    // gathers 3 and 10, although Other stands between. The second X has a Manual with a child and
    // no Value: its Y goes under the Manual holding 6, and an empty Manual is added after that. In
    // the byte escapes the next letter must not be a hex digit, or it would be taken as part of
    // the number; n and N are not.
    const auto eq = std::string (
        "<Eq8 Id=\"1\"><Band><A><Manual Value=\"1\"/></A></Band><Other Value=\"x\"/>"
        "<Band><A><Manual Value=\"2\"/></A><B><Manual Value=\"3\"/></B></Band><band><a><Manual Value=\"4\"/></a></band>"
        "<X><Manual Value=\"6\"/></X><X><Manual><Y><Manual Value=\"7\"/></Y></Manual></X>"
        "<B\xC3\xA4nd><Manual Value=\"8\"/></B\xC3\xA4nd><B\xC3\x84ND><Manual Value=\"9\"/></B\xC3\x84ND>"
        "<Band><B><Manual Value=\"10\"/></B></Band></Eq8>");

    ReadResult result;
    const auto values = valuesOfOneDevice (eq, result);
    ASSERT_NE (values, nullptr) << result.error;
    EXPECT_EQ (
        values->toString (juce::XmlElement::TextFormat().withoutHeader().singleLine()),
        juce::String::fromUTF8 ("<Eq8><Band><A><Manual Value=\"1\"/><Manual Value=\"2\"/><Manual Value=\"4\"/></A>"
                                "<B><Manual Value=\"3\"/><Manual Value=\"10\"/></B></Band><Other Value=\"x\"/>"
                                "<X><Manual Value=\"6\"><Y><Manual Value=\"7\"/></Y></Manual><Manual Value=\"\"/></X>"
                                "<B\xC3\xA4nd><Manual Value=\"8\"/><Manual Value=\"9\"/></B\xC3\xA4nd></Eq8>"));
}

// Each new element name goes into JUCE's sorted name pool: past the limit, a Set's values of
// new names are left out with a note, and values of names already taken are still kept.
TEST (LiveSetDevices, ValuesOfNewNamesPastTheLimitAreLeftOutWithANote)
{
    std::string names;
    // With the limit at 4096 this writes P0 to P4105, so the ten from P4096 on are too many.
    for (size_t i = 0; i < LiveSetChainReader::maxValueNames + 10; ++i)
        names += "<P" + std::to_string (i) + " Value=\"" + std::to_string (i) + "\"/>";
    // P3 comes a second time after the limit is reached and still counts as a known name. Decay
    // comes at the same point as a new one.
    const auto reverb =
        "<Reverb Id=\"1\">" + names + "<P3 Value=\"again\"/><Decay><Manual Value=\"1\"/></Decay></Reverb>";

    ReadResult result;
    const auto values = valuesOfOneDevice (reverb, result);
    ASSERT_NE (values, nullptr) << result.error;
    const auto last = "P" + juce::String ((int)LiveSetChainReader::maxValueNames - 1);
    // The count stays at exactly the limit because the second P3 overwrites the Value of the first
    // instead of adding an element. A Manual met again is added, as the test before shows.
    EXPECT_EQ (values->getNumChildElements(), (int)LiveSetChainReader::maxValueNames);
    EXPECT_EQ (values->getChildElement (0)->getTagName(), "P0");
    EXPECT_EQ (values->getChildByName ("P3")->getStringAttribute ("Value"), "again");
    ASSERT_NE (values->getChildByName (last), nullptr);
    EXPECT_EQ (values->getChildByName ("P" + juce::String ((int)LiveSetChainReader::maxValueNames)), nullptr);
    EXPECT_EQ (values->getChildByName ("Decay"), nullptr) << "Decay is a new name past the limit too";
    // Eleven values were left out, ten names and Decay, but the note is given once for the Set.
    EXPECT_EQ (result.project.notes,
               juce::StringArray ("The Set's devices hold more kinds of values than a Live Set does: the values of "
                                  "kinds past the first 4096 are left out."));
}

namespace
{
// One line per device as the reference script writes them.
juce::String deviceLines (const ReadResult& result)
{
    juce::StringArray lines;

    // An empty state is written as a dash, since hashing it would give a digest that looks like
    // real content.
    const auto hashOf = [] (const juce::MemoryBlock& state)
    { return state.isEmpty() ? juce::String ("-") : juce::SHA256 (state).toHexString(); };

    for (const auto& t : result.project.tracks)
    {
        for (const auto& device : t.devices)
        {
            const auto codes = device.kind == kindAudioUnit
                                   ? device.auType + "/" + device.auSubType + "/" + device.auManufacturer
                                   : juce::String();
            // The fields, their order and the separators must stay the same as in the script's
            // output, as the two texts are compared whole. A line holds the track's index, the
            // device's element, its depth, the Audio Unit codes and the two hashes.
            lines.add (juce::String (t.index) + "|" + device.kindTag + "|" + juce::String (device.rackDepth) + "|" +
                       codes + "|" + hashOf (device.processorState) + "|" + hashOf (device.controllerState));
        }
    }

    return lines.joinIntoString ("\n");
}
} // namespace

TEST (LiveSetDevices, RealSetsAgreeWithAnIndependentReading)
{
    const auto folder = test::realDawFile ("live");
    if (!folder.isDirectory())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    const auto script = test::readerTestData ("live_devices.py");
    int setsWithDevices = 0;

    for (const auto& set : folder.findChildFiles (juce::File::findFiles, false, "*.als"))
    {
        SCOPED_TRACE (set.getFileName());
        // Every track is read in full, because the hashes on each line need the decoded states.
        const auto result = readLiveSet (set, {ReadOptions::readEveryTrack});

        // These two files must be refused. The script isn't run on them, as there is nothing to
        // compare.
        if (set.getFileName() == "empty.als" || set.getFileName() == "junk.als")
        {
            EXPECT_FALSE (result.ok);
            continue;
        }

        ASSERT_TRUE (result.ok) << result.error;
        // The script gets the path of the same file and reads it by itself, so an error in the
        // reader's idea of the format isn't repeated in the expected text.
        const auto [code, expected] =
            test::runToEnd (juce::File ("/usr/bin/python3"), {script.getFullPathName(), set.getFullPathName()}, {});
        ASSERT_EQ (code, 0);
        EXPECT_EQ (deviceLines (result), expected.trimEnd());

        // Two empty texts would agree as well, so the sets that really have devices are counted,
        // and at least one is required at the end.
        if (expected.trim().isNotEmpty())
            ++setsWithDevices;
    }

    EXPECT_GE (setsWithDevices, 1);
}

TEST (LiveSetDevices, TheLive9PianoRackIsTheInstrumentWithAllInsideIt)
{
    const auto set = test::realDawFile ("live/live9-patch-markers-noauto.als");
    if (!set.existsAsFile())
        HALVERIN_SKIP_UNLESS_CI_DATA ("the real Live Sets are not beside this checkout");

    ReadOptions options;
    options.trackName = "piano";
    const auto result = readLiveSet (set, options);
    ASSERT_TRUE (result.ok) << result.error;

    const auto* piano = result.project.findTrack ("piano", -1);
    ASSERT_NE (piano, nullptr);
    ASSERT_TRUE (piano->readInFull);
    // The checks need the rack at 0, something inside it at 1 and a device after it.
    ASSERT_GE (piano->devices.size(), 3u);

    EXPECT_EQ (piano->devices[0].kindTag, "InstrumentGroupDevice");
    EXPECT_EQ (piano->devices[0].role, roleInstrument);
    EXPECT_EQ (piano->devices[0].name, "Instrument Rack");
    EXPECT_EQ (piano->devices[0].userName, "Grand Piano");

    // The loop walks over the rack's contents, whatever their number, and stops at the first
    // device back at depth 0. So i then stands on the device after the rack, and the check below
    // makes sure there is one.
    size_t i = 1;
    for (; i < piano->devices.size() && piano->devices[i].rackDepth > 0; ++i)
        EXPECT_EQ (piano->devices[i].role, roleInsideInstrumentRack) << piano->devices[i].kindTag;

    EXPECT_EQ (piano->devices[1].kindTag, "MidiVelocity") << "a MIDI effect inside the rack is inside the instrument";
    ASSERT_LT (i, piano->devices.size());
    // Once the rack has been found as the instrument, a device after it in the track's own chain
    // has no special role.
    EXPECT_EQ (piano->devices[i].role, roleNone);
    EXPECT_EQ (piano->devices.back().kindTag, "Reverb");
    EXPECT_EQ (piano->devices[0].stockParamsXml, nullptr) << "a rack keeps no tree of values";
}

TEST (LiveSetDevices, TheChainModelsReaderHandsTheAskedTracksDevicesOn)
{
    // The Set is written into this temporary home, so the object has to stay alive until the file
    // has been read.
    test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Jam.als");
    const auto text = "<?xml version=\"1.0\"?><Ableton Creator=\"Ableton Live 12\"><LiveSet><Tracks>" +
                      track ("AudioTrack", "Vox",
                             vst3 (uidOf ("1", "2", "3", "4"), "<ProcessorState>CAFE</ProcessorState>") + reverb()) +
                      "</Tracks></LiveSet></Ableton>";
    ASSERT_TRUE (file.replaceWithText (text));

    const auto handOver = readLiveChainFromSet (test::trackOf (file, "Vox", 0));
    // An empty message means success; otherwise it is printed as the reason for the failure.
    ASSERT_TRUE (handOver.message.isEmpty()) << handOver.message;

    const auto& devices = handOver.chain.devices;
    ASSERT_EQ (devices.size(), 2u);
    // The decoded state and the tree of values together show that the track was read as the asked
    // one, since a listed track would have neither.
    EXPECT_EQ (devices[0].kind, kindVst3);
    EXPECT_TRUE (devices[0].hasStates);
    EXPECT_EQ (hexOf (devices[0].processorState), "CAFE");
    ASSERT_NE (devices[1].stockParamsXml, nullptr);
    EXPECT_EQ (devices[1].stockParamsXml->getTagName(), "Reverb");
}

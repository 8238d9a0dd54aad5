/*
 * Checks how the devices in a saved track chain are compared with those a running DAW reports, and
 * the sentences shown when they differ. Small builders make both sides, compareWithSavedChain
 * returns what was added, removed or reordered, and unsavedDevicesText turns that into words.
 * Further tests cover the display names of device classes and the conversion of Cubase inserts
 * into reported devices. Two tests run external programs, one to list the classes in real Live
 * Sets and one to compose Unicode text.
 */
#include "ui/sharedwords/SavedChainDiff.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/ChildProgram.h"
#include "ui/sharedwords/DeviceMatchKeys.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The defaults describe a plug-in on the track itself, so a test spells out only what differs,
// such as a rack's tag or a depth of 1.
ChainDevice saved (const juce::String& name, int kind = kindVst3, const juce::String& tag = {}, int depth = 0)
{
    ChainDevice d;
    d.name = name;
    d.kind = kind;
    d.kindTag = tag;
    d.rackDepth = depth;
    return d;
}

LiveDevice reported (const juce::String& name, const juce::String& className = "PluginDevice", int depth = 0)
{
    LiveDevice d;
    d.name = name;
    d.className = className;
    d.depth = depth;
    return d;
}

TrackChain chainOf (std::vector<ChainDevice> devices)
{
    TrackChain chain;
    chain.devices = std::move (devices);
    return chain;
}

// Gives the whole difference as one string, so a single comparison also catches entries that
// shouldn't be there. No difference reads "+ -", and one added with one removed reads "+C -A".
juce::String summary (const SavedChainDiff& diff)
{
    return "+" + diff.added.joinIntoString (",") + " -" + diff.removed.joinIntoString (",") +
           (diff.reordered ? " moved" : "");
}
} // namespace

TEST (SavedChainDiff, ReportsAgainstTheSavedChain)
{
    // Fifteen Live devices and one plug-in make sixteen. The saved chain holds only the plug-in,
    // so if Live's own devices were still compared at this length, the fifteen would show up as
    // added.
    std::vector<LiveDevice> sixteen;
    for (int i = 0; i < 15; ++i)
        sixteen.push_back (reported ("Utility", "StereoGain"));
    sixteen.push_back (reported ("A"));

    struct Case
    {
        const char* what;
        TrackChain chain;
        std::vector<LiveDevice> report;
        const char* diff;
    };
    // Devices are paired one to one, so two saved "A" against one reported leave one removed.
    // Plug-ins pair by name, with outer spaces ignored, and Live's devices by class, so "EQ" and
    // "My EQ" agree through "Eq8". A missing rack is listed under the name of its kind instead of
    // its saved name. Plug-ins count at any of the depths used here, Live's devices only at depth
    // 0.
    const Case cases[] = {
        {"the same", chainOf ({saved ("A"), saved ("B")}), {reported ("A"), reported ("B")}, "+ -"},
        {"another order", chainOf ({saved ("A"), saved ("B")}), {reported ("B"), reported ("A")}, "+ - moved"},
        {"one added", chainOf ({saved ("A"), saved ("B")}), {reported ("A"), reported ("B"), reported ("C")}, "+C -"},
        {"one removed", chainOf ({saved ("A"), saved ("B")}), {reported ("B")}, "+ -A"},
        {"two alike saved, one reported", chainOf ({saved ("A"), saved ("A")}), {reported ("A")}, "+ -A"},
        {"names compare folded", chainOf ({saved (" Pro-Q 3 ")}), {reported ("Pro-Q 3")}, "+ -"},
        {"a Live device class", chainOf ({saved ("EQ", kindDawDevice, "Eq8")}), {reported ("My EQ", "Eq8")}, "+ -"},
        {"a Live device added",
         chainOf ({saved ("A")}),
         {reported ("A"), reported ("Glue", "GlueCompressor")},
         "+Glue -"},
        {"a rack saved, the report without it",
         chainOf ({saved ("Rack", kindRack, "AudioEffectGroupDevice")}),
         {},
         "+ -Audio Effect Rack"},
        {"a Bitwig placeholder: plug-ins only",
         chainOf ({saved ("a Bitwig device", kindDawDevice, "BitwigDevice"), saved ("A")}),
         {reported ("A"), reported ("Glue", "GlueCompressor")},
         "+ -"},
        {"sixteen on the track: plug-ins only", chainOf ({saved ("A")}), sixteen, "+ -"},
        {"REAPER's own, own effects and the maker's never count",
         chainOf ({saved ("ReaEQ", kindDawDevice, "ReaperFx"), saved ("Echo", kindDawDevice, "TolvenOwnEffect"),
                   saved ("Quorlin Link")}),
         {reported ("JS: Volume", "ReaperFx"), reported ("Quorlin Link")},
         "+ -"},
        {"a plug-in inside a rack counts on both sides",
         chainOf ({saved ("Rack", kindRack, "AudioEffectGroupDevice"), saved ("A", kindVst3, {}, 1)}),
         {reported ("Rack", "AudioEffectGroupDevice"), reported ("A", "PluginDevice", 1)},
         "+ -"},
        {"a Live device inside a rack doesn't count",
         chainOf ({saved ("A")}),
         {reported ("A"), reported ("Glue", "GlueCompressor", 1)},
         "+ -"},
        {"a Cubase insert",
         chainOf ({saved ("Comp", kindDawDevice, "CubaseDevice")}),
         {reported ("Comp", "CubaseInsert")},
         "+ -"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (summary (compareWithSavedChain (c.chain, c.report)), c.diff) << c.what;
}

TEST (SavedChainDiff, TheSentencesForTheWindow)
{
    struct Case
    {
        SavedChainDiff diff;
        const char* text;
    };
    // Added devices come before removed ones, and the pronoun follows each count on its own: one
    // added gives "hear it", two removed give "hear them". Three names are joined as "C, D and E".
    // An empty difference gives an empty text, not a reassuring sentence.
    const Case cases[] = {
        {{}, ""},
        {{{"C"}, {}, false},
         "C was added in Live after the last save, so you don't hear it here yet. Save the Set in Live."},
        {{{"C", "D", "E"}, {}, false},
         "C, D and E were added in Live after the last save, so you don't hear them here yet. Save the Set in Live."},
        {{{}, {"A"}, false}, "A is no longer on the track in Live, and you still hear it here until the Set is saved."},
        {{{"C"}, {"A", "B"}, false},
         "C was added in Live after the last save, so you don't hear it here yet. Save the Set in Live. A and B are no "
         "longer on the track in Live, and you still hear them here until the Set is saved."},
        {{{}, {}, true},
         "The plug-ins are in another order in Live than in the saved Set. Save the Set in Live to hear the new "
         "order."},
    };

    for (const auto& c : cases)
        EXPECT_EQ (unsavedDevicesText (c.diff), c.text) << summary (c.diff);

    // The order alone gives only the order sentence.
    EXPECT_EQ (unsavedDevicesText (
                   compareWithSavedChain (chainOf ({saved ("A"), saved ("B")}), {reported ("B"), reported ("A")})),
               "The plug-ins are in another order in Live than in the saved Set. Save the Set in Live to hear the new "
               "order.");
}

TEST (SavedChainDiff, UnsavedDevicesWhenEveryComparedOneIsMissing)
{
    // The REAPER effect is not compared, so only "A" and "B" decide. One of them in the report is
    // enough for false, even with the other missing; a report with neither, or an empty one, gives
    // true.
    const auto chain = chainOf ({saved ("A"), saved ("B"), saved ("ReaEQ", kindDawDevice, "ReaperFx")});
    EXPECT_TRUE (hasUnsavedDevices (chain, {reported ("C")}));
    EXPECT_TRUE (hasUnsavedDevices (chain, {}));
    EXPECT_FALSE (hasUnsavedDevices (chain, {reported ("A")}));
    EXPECT_FALSE (hasUnsavedDevices (chain, {reported ("B"), reported ("A")}));
    EXPECT_FALSE (hasUnsavedDevices (chainOf ({}), {reported ("A")})) << "nothing compared: nothing unsaved";
}

TEST (SavedChainDiff, RackAndClassNames)
{
    struct Case
    {
        const char* className;
        const char* fallback;
        const char* shown;
    };
    // Known classes have fixed names. For an unknown one the fallback wins, unless it merely
    // repeats the class; then the class is split at its capitals, giving "Something New". The
    // "Midi" prefix is dropped only if something remains, so "Midi" alone stays, and "EQ8" isn't
    // pulled apart.
    const Case cases[] = {
        {"AudioEffectGroupDevice", "", "Audio Effect Rack"},
        {"MidiEffectGroupDevice", "", "MIDI Effect Rack"},
        {"InstrumentGroupDevice", "", "Instrument Rack"},
        {"DrumGroupDevice", "", "Drum Rack"},
        {"OriginalSimpler", "", "Simpler"},
        {"MidiArpeggiatorRack", "", "Arpeggiator Rack"},
        {"EQ8", "", "EQ8"},
        {"SomethingNew", "Mine", "Mine"},
        {"SomethingNew", "SomethingNew", "Something New"},
        {"Midi", "", "Midi"},
    };

    for (const auto& c : cases)
        EXPECT_EQ (liveRackKindName (c.className, c.fallback), c.shown) << c.className;
}

// Every device class in the public Live Sets, listed by Python's gzip and xml.etree: a rack gets
// its rack's name, and no class reads empty or keeps Live's "Midi" prefix.
TEST (SavedChainDiff, TheClassesOfRealSetsReadAsNames)
{
    const auto folder = test::realDawFile ("live");

    // The real Sets may be absent from a machine, and then the test is skipped, not failed.
    if (!folder.isDirectory())
        GTEST_SKIP() << "no real Live Sets here";

    const juce::String script = R"(import glob, gzip, sys, xml.etree.ElementTree as ET
classes = set()
for name in glob.glob(sys.argv[1] + "/*.als"):
    try:
        root = ET.fromstring(gzip.open(name).read())
    except Exception:
        continue
    for devices in root.iter("Devices"):
        for device in devices:
            classes.add(device.tag)
for c in sorted(classes):
    print(c)
)";
    // With "-c" the folder arrives as sys.argv[1]. The script passes over a Set it can't read, so
    // one bad file doesn't hide the classes of the others.
    const auto [code, output] =
        test::runToEnd (juce::File ("/usr/bin/python3"), {"-c", script, folder.getFullPathName()}, {});
    ASSERT_EQ (code, 0) << output;

    juce::StringArray classes;
    classes.addLines (output.trim());
    // Without this check an empty list would let the loop below pass with nothing tested.
    ASSERT_FALSE (classes.isEmpty());

    for (const auto& c : classes)
    {
        const auto shown = liveRackKindName (c, {});
        EXPECT_TRUE (shown.isNotEmpty()) << c;
        EXPECT_FALSE (shown.startsWith ("Midi")) << c << ": " << shown;
    }

    EXPECT_EQ (liveRackKindName ("DrumGroupDevice", {}), "Drum Rack");
    EXPECT_EQ (liveRackKindName ("InstrumentGroupDevice", {}), "Instrument Rack");
}

// A name with combining marks, as uconv composes it, compares equal to its saved composed form.
TEST (SavedChainDiff, ADecomposedNameEqualsItsComposedForm)
{
    // Here the accent is a code point of its own after the "e" (U+0301); the composed form has the
    // single U+00E9. The two look alike but differ in bytes.
    const auto decomposed = juce::String (juce::CharPointer_UTF8 ("Cafe\xcc\x81 Verb"));
    const auto input = juce::File::createTempFile (".txt");
    // Written as UTF-8 without a byte order mark and with line endings left alone, which is what
    // uconv is told to read.
    ASSERT_TRUE (input.replaceWithText (decomposed, false, false, nullptr));
    const auto [code, composed] = test::runToEnd (
        juce::File ("/usr/bin/uconv"), {"-x", "any-nfc", "-f", "utf-8", "-t", "utf-8", input.getFullPathName()}, {});
    // The file goes before the result is checked, because a failed ASSERT leaves the test at once.
    input.deleteFile();
    ASSERT_EQ (code, 0) << composed;
    // Proves that the tool really composed the name. Had it passed the text through, the
    // comparison below would only match a string with itself.
    ASSERT_EQ (composed.trim(), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 Verb")));

    EXPECT_EQ (summary (compareWithSavedChain (chainOf ({saved (composed.trim())}), {reported (decomposed)})), "+ -");
}

TEST (SavedChainDiff, CubaseInsertsAreReportedDevices)
{
    LiveTrack track;
    // An insert counts as on only if its fourth value is true and its fifth is false, so the
    // second is off although it is switched on. The third text, "x" on the first insert, is not
    // carried into pluginName.
    track.inserts = {{1, "Comp", "x", true, false}, {2, "EQ", "", true, true}, {3, "Gate", "", false, false}};
    const auto devices = cubaseInsertsOf (track);
    // The size is asserted first because the lines below index all three devices.
    ASSERT_EQ (devices.size(), 3u);
    EXPECT_EQ (devices[0].name, "Comp");
    EXPECT_EQ (devices[0].className, "CubaseInsert");
    EXPECT_EQ (devices[0].depth, 0);
    EXPECT_TRUE (devices[0].pluginName.isEmpty());
    EXPECT_TRUE (devices[0].on);
    EXPECT_FALSE (devices[1].on) << "bypassed";
    EXPECT_FALSE (devices[2].on) << "switched off";
    EXPECT_TRUE (cubaseInsertsOf (LiveTrack{}).empty());
}

/*
 * Checks the translation of Live's devices on a real Set, with a second way of reading it beside
 * each test. The Set is unzipped and parsed, collect finds the device elements, and
 * liveDeviceElementFromSet rebuilds each one before standInFromLiveSetDevice translates it. The
 * first test checks the settings and compares the rebuilt elements with a listing made by a Python
 * script; the second compares them with the devices that readLiveSet delivers. Both need the
 * shared Set on disk, and the first also needs /usr/bin/python3.
 */
#include "effects/OwnEffectSettingsFormat.h"
#include "readers/LiveSetReader.h"
#include "stockdevices/live/LiveDeviceClasses.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "tests/readers/ReaderTestFiles.h"
#include "tests/support/LiveSetElements.h"

#include <gtest/gtest.h>

#include <map>

using namespace quorlin::tolven;

namespace
{
juce::File realSet (const char* name)
{
    return test::realDawFile ("live").getChildFile (name);
}

std::unique_ptr<juce::XmlElement> readGzippedXml (const juce::File& file)
{
    // The decompressor is told not to own this stream, so it must be declared first and outlive
    // it. Text that is no XML gives a null result, which the tests assert against before they use
    // the root.
    juce::FileInputStream in (file);
    juce::GZIPDecompressorInputStream unzip (&in, false, juce::GZIPDecompressorInputStream::gzipFormat);
    return juce::parseXML (unzip.readEntireStreamAsString());
}

struct SetDevice
{
    juce::String track;
    // Points into the parsed tree, so the root element must stay alive as long as the list is in
    // use.
    const juce::XmlElement* element;
};

bool isTrack (const juce::XmlElement& e)
{
    for (const char* tag : {"AudioTrack", "MidiTrack", "ReturnTrack", "MasterTrack", "GroupTrack"})
        if (e.hasTagName (tag))
            return true;
    return false;
}

// Every element whose tag is one of the given class words, with its track's name, in
// document order.
void collect (const juce::XmlElement& e, juce::String track, const juce::StringArray& words,
              std::vector<SetDevice>& out)
{
    // The track name is passed by value: a name found here reaches everything inside this track
    // but not the elements after it. A track without an EffectiveName goes by its tag.
    if (isTrack (e))
    {
        const auto* name = e.getChildByName ("Name");
        const auto* effective = name != nullptr ? name->getChildByName ("EffectiveName") : nullptr;
        track = effective != nullptr ? effective->getStringAttribute ("Value") : e.getTagName();
    }
    if (words.contains (e.getTagName()))
        out.push_back ({track, &e});
    // The walk also goes on inside an element that matched, so a device nested in another is found
    // too.
    for (const auto* child : e.getChildIterator())
        collect (*child, track, words, out);
}

// Writes each Manual as the path of tags above it, without the device's own tag, such as
// Bands.0/ParameterA/Freq=880. A Manual ends its branch; any other element adds its tag to the
// path and is walked in turn.
void listManuals (const juce::XmlElement& e, const juce::String& path, juce::StringArray& lines)
{
    for (const auto* child : e.getChildIterator())
    {
        if (child->hasTagName ("Manual"))
            lines.add (path + "=" + child->getStringAttribute ("Value"));
        else
            listManuals (*child, path.isEmpty() ? child->getTagName() : path + "/" + child->getTagName(), lines);
    }
}

// An independent reader of the same Set: Python's gzip and ElementTree, the same rule.
juce::String pythonListing (const juce::File& set, const juce::StringArray& words)
{
    // The script counts the device's children as depth 1 and takes a Manual at depths 2 to 4,
    // which means one to three tags stand before it in the path. Bands.0/ParameterA/Freq/Manual is
    // at depth 4, the deepest that counts. Lines that are the same within one device are printed
    // once.
    const auto script = juce::File::createTempFile (".py");
    script.replaceWithText (R"(import gzip, sys, xml.etree.ElementTree as ET
words = set(sys.argv[2].split(","))
root = ET.fromstring(gzip.open(sys.argv[1]).read())
def walk(e, path, depth, out):
    for c in e:
        if c.tag == "Manual" and 2 <= depth <= 4:
            out.append(path + "=" + c.get("Value", ""))
        elif c.tag != "Manual" and depth < 4:
            walk(c, path + "/" + c.tag if path else c.tag, depth + 1, out)
for e in root.iter():
    if e.tag in words:
        out = []
        walk(e, "", 1, out)
        print(e.tag)
        for line in sorted(set(out)):
            print("  " + line)
)");
    juce::ChildProcess python;
    juce::StringArray args{"/usr/bin/python3", script.getFullPathName(), set.getFullPathName(),
                           words.joinIntoString (",")};
    juce::String output;
    // If Python does not start, the listing stays empty and the comparison at the end of the test
    // fails. Reading the output waits for the process to end, so the script can be deleted
    // afterwards.
    if (python.start (args))
        output = python.readAllProcessOutput();
    script.deleteFile();
    return output;
}
} // namespace

TEST (LiveSet, TheRealSetPlaysItsDevicesAsOwnEffects)
{
    const auto file = realSet ("live9-patch-markers-noauto.als");
    ASSERT_TRUE (file.existsAsFile()) << "the shared real Sets are missing";
    const auto root = readGzippedXml (file);
    ASSERT_NE (root, nullptr);

    juce::StringArray tableWords;
    for (const auto& row : liveDeviceClasses())
        tableWords.add (row.className);
    // The four added words are classes for which no translation is expected. They account for five
    // of the 41 devices found, the other 36 being in the table.
    juce::StringArray words (tableWords);
    words.addArray ({"AutoPan", "CrossDelay", "PingPongDelay", "FrequencyShifter"});

    std::vector<SetDevice> devices;
    collect (*root, {}, words, devices);
    ASSERT_EQ (devices.size(), 41u);

    juce::String listing;
    int ownEffects = 0;
    std::map<juce::String, int> byClass;
    for (const auto& device : devices)
    {
        const auto element = test::liveDeviceElementFromSet (*device.element);
        juce::StringArray lines;
        listManuals (*element, {}, lines);
        // Sorted with case respected, as Python's sorted does; ignoring case would put the same
        // lines in another order.
        lines.sort (false);
        // The tag on its own line and its values indented by two spaces is also what the Python
        // script prints, so a change of layout must be made in both.
        listing << element->getTagName() << "\n";
        for (const auto& line : lines)
            listing << "  " << line << "\n";

        LiveSetReadNotes notes;
        const auto standIn = standInFromLiveSetDevice (*element, 120.0, &notes);
        const auto className = element->getTagName();
        if (!tableWords.contains (className))
        {
            // A class outside the table must give no effect at all, and it is left out of the
            // counts below.
            EXPECT_EQ (standIn.kind, OwnEffectKind::none) << className;
            continue;
        }
        ++ownEffects;
        ++byClass[className];
        EXPECT_TRUE (standIn.settingsRead) << className;
        EXPECT_NE (effectiveKind (standIn), OwnEffectKind::none) << className;
        EXPECT_TRUE (notes.unreadable.isEmpty()) << className << ": " << notes.unreadable.joinIntoString (", ");
        // The Reverbs of this Set carry no HighFilterType. That name must be noted as missing for
        // each of them, and no name for the other classes.
        EXPECT_EQ (notes.missing, className == "Reverb" ? juce::StringArray ("HighFilterType") : juce::StringArray())
            << className << " in " << device.track;

        if (device.track == "Master" && className == "AutoFilter")
        {
            EXPECT_EQ (standIn.kind, OwnEffectKind::forwarding);
            EXPECT_EQ (standIn.forwardedKind, OwnEffectKind::filter);
        }
        if (device.track == "3-Audio" && className == "Reverb")
        {
            EXPECT_NEAR (standIn.reverb.decay, 1.2, 1e-4);
            EXPECT_NEAR (standIn.reverb.lowcut, 75.0, 1e-4);
            EXPECT_NEAR (standIn.reverb.inputHighCut, 6304.0, 1.0);
            EXPECT_NEAR (standIn.reverb.mix, 0.452, 0.001);
        }
        if (device.track == "15-cool808" && className == "MultibandDynamics")
        {
            for (const auto* band : {&standIn.multiband.low, &standIn.multiband.mid, &standIn.multiband.high})
                EXPECT_EQ (band->ratio, 30.0f);
            EXPECT_FLOAT_EQ (standIn.multiband.release, 250.0f);
            EXPECT_FLOAT_EQ (standIn.multiband.voicingAmount, 0.85f);
            // What Live does and the own effect does not follow must be told in the ignored list,
            // not dropped silently.
            for (const char* note :
                 {"below the threshold: upward compression and expansion", "RMS (played as peak)", "the sidechain"})
                EXPECT_TRUE (standIn.ignored.contains (note)) << note;
        }
    }
    EXPECT_EQ (ownEffects, 36);
    // The counts add up to 36. Comparing them by class also catches a device that is counted under
    // the wrong class, which the total alone would not show.
    const std::map<juce::String, int> expected{{"Reverb", 11},           {"Compressor2", 8},    {"AutoFilter", 5},
                                               {"StereoGain", 3},        {"Saturator", 3},      {"Eq8", 2},
                                               {"MultibandDynamics", 2}, {"GlueCompressor", 1}, {"FilterEQ3", 1}};
    EXPECT_EQ (byClass, expected);

    // The element builder keeps exactly the Manuals that an independent reader finds.
    EXPECT_EQ (pythonListing (file, words).trim(), listing.trim());
}

namespace
{
// Puts the settings and the three lists of notes into one line, so two devices give equal text
// only if their values, ignored features, missing names and unreadable texts agree. The tempo is
// fixed at 120, which keeps synced times comparable.
juce::String translationLine (const juce::XmlElement& element)
{
    LiveSetReadNotes notes;
    const auto standIn = standInFromLiveSetDevice (element, 120.0, &notes);
    return element.getTagName() + " " + settingsToValuesJson (standIn) +
           " ignored: " + standIn.ignored.joinIntoString ("; ") + " missing: " + notes.missing.joinIntoString (", ") +
           " unreadable: " + notes.unreadable.joinIntoString (", ");
}
} // namespace

TEST (LiveSet, TheSetReadersDevicesTranslateAsTheElementsTheRuleBuilds)
{
    const auto file = realSet ("live9-patch-markers-noauto.als");
    ASSERT_TRUE (file.existsAsFile()) << "the shared real Sets are missing";

    ReadOptions options;
    // collect walks the whole tree, so the reader has to cover every track as well for the two
    // lists to match.
    options.mode = ReadOptions::readEveryTrack;
    const auto result = readLiveSet (file, options);
    ASSERT_TRUE (result.ok) << result.error;

    juce::StringArray fromReader;
    for (const auto& track : result.project.tracks)
        for (const auto& device : track.devices)
            if (device.stockParamsXml != nullptr &&
                findLiveDeviceClass (device.stockParamsXml->getTagName()) != nullptr)
                fromReader.add (translationLine (*device.stockParamsXml));

    juce::StringArray tableWords;
    for (const auto& row : liveDeviceClasses())
        tableWords.add (row.className);
    std::vector<SetDevice> devices;
    const auto root = readGzippedXml (file);
    ASSERT_NE (root, nullptr);
    collect (*root, {}, tableWords, devices);
    juce::StringArray fromBuilder;
    for (const auto& device : devices)
        fromBuilder.add (translationLine (*test::liveDeviceElementFromSet (*device.element)));

    // The two sides need not list the devices in the same order, so both are sorted. Equal lines
    // are kept, so a device lost on one side still shows.
    fromReader.sort (false);
    fromBuilder.sort (false);
    // Without the fixed count, two empty lists would compare as equal.
    EXPECT_EQ (fromReader.size(), 36);
    EXPECT_EQ (fromReader.joinIntoString ("\n"), fromBuilder.joinIntoString ("\n"));
}

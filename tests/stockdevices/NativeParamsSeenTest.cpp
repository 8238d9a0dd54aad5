/*
 * Checks the record of native device parameters that could not be understood, which is kept as
 * JSON in a folder and carried from one run to the next. Noting a parameter returns true when it
 * adds a row, and saving returns true when it wrote the file; a new NativeParamsSeen on the same
 * folder stands for the next run and must know the rows already saved. The tests cover repeats,
 * cut texts, the row limit, a damaged file, a folder that doesn't exist yet and the exact bytes
 * written. Since the helpers read the file and not the object, a test has to save before it looks
 * at the rows.
 */
#include "stockdevices/live/NativeParamsSeen.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quorlin::tolven;

namespace
{
// Leaves min, max and value as LiveParamRow sets them; a test that needs a range fills it in
// afterwards.
LiveParamRow row (const juce::String& name, const juce::String& text = "1", const juce::String& originalName = {})
{
    LiveParamRow r;
    r.name = name;
    r.text = text;
    r.originalName = originalName;
    return r;
}

// Gives each test a folder of its own, deleted with its contents at the end, so no rows carry over
// between tests.
struct SeenFixture : ::testing::Test
{
    // This only picks an unused name in the temp directory; SetUp makes the folder.
    juce::File folder = juce::File::createTempFile ("seen");

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    juce::File file() const { return folder.getChildFile ("tolven-native-params-seen.json"); }

    // Parses the file again on each call, so it shows the last save and not rows still waiting in
    // memory.
    juce::var written() const { return juce::JSON::parse (file().loadFileAsString()); }
};

// Builds the outcome for a device whose class was found but some of whose parameters were not
// known or not read.
NativeParamResult resultWith (const juce::StringArray& unknown, const juce::StringArray& unread)
{
    NativeParamResult result;
    result.found = true;
    result.unknown = unknown;
    result.unread = unread;
    return result;
}
} // namespace

using NativeParamsSeenTest = SeenFixture;

TEST_F (NativeParamsSeenTest, NoDuplicateAcrossRunsAndANewWhyAddsARow)
{
    {
        NativeParamsSeen seen (folder);
        // Adds two rows at once, one for each reason: "Odd" as a name not known and "Decay Time"
        // as a text not read.
        EXPECT_TRUE (seen.noteUnknownParams ("Reverb", "Reverb", {row ("Odd"), row ("Decay Time")},
                                             resultWith ({"Odd"}, {"Decay Time"})));
        EXPECT_FALSE (seen.noteUnknownParams ("Reverb", "Reverb", {row ("Odd")}, resultWith ({"Odd"}, {})));
        EXPECT_TRUE (seen.saveNativeParamsSeen());
    }
    NativeParamsSeen again (folder);
    EXPECT_FALSE (again.noteUnknownParams ("Reverb", "Reverb", {row ("Odd")}, resultWith ({"Odd"}, {})));
    EXPECT_FALSE (again.saveNativeParamsSeen()); // nothing new, nothing written
    // The same class and name with a different reason is a new row, because the reason is part of
    // what makes a row unique.
    EXPECT_TRUE (again.noteUnknownParams ("Reverb", "Reverb", {row ("Odd")}, resultWith ({}, {"Odd"})));
    EXPECT_TRUE (again.noteUnknownClasses ("Spectral", "Spectral Resonator", {row ("Odd")}));
    EXPECT_TRUE (again.saveNativeParamsSeen());

    // Copies the array, since getArray points into the temporary var that written returns.
    const auto rows = *written()["rows"].getArray();
    ASSERT_EQ (rows.size(), 4);
    EXPECT_EQ (rows[0]["why"].toString(), "name not known");
    EXPECT_EQ (rows[1]["why"].toString(), "text not read");
    EXPECT_EQ (rows[2]["why"].toString(), "text not read");
    EXPECT_EQ (rows[3]["why"].toString(), "class not known");
    EXPECT_EQ (rows[3]["device"].toString(), "Spectral Resonator");
    EXPECT_EQ (written()["about"].toString(),
               "Live's own devices: parameters TOLVEN's table did not know or could not read (stage 18).");
}

TEST_F (NativeParamsSeenTest, CutsAndNonFiniteRanges)
{
    NativeParamsSeen seen (folder);
    // Each text is longer than its limit: 70 characters are cut to 64 for both names, 50 to 48 for
    // class and device, 25 to 24 for the shown text.
    auto r = row (juce::String::repeatedString ("n", 70), juce::String::repeatedString ("t", 25),
                  juce::String::repeatedString ("o", 70));
    // JSON has no NaN, so this must be stored as null, while the finite max next to it is kept.
    r.min = std::numeric_limits<double>::quiet_NaN();
    r.max = 2.5;
    ASSERT_TRUE (seen.noteParam (juce::String::repeatedString ("c", 50), juce::String::repeatedString ("d", 50), r,
                                 "name not known"));
    ASSERT_TRUE (seen.saveNativeParamsSeen());

    const auto stored = written()["rows"][0];
    EXPECT_EQ (stored["class"].toString().length(), 48);
    EXPECT_EQ (stored["device"].toString().length(), 48);
    EXPECT_EQ (stored["name"].toString().length(), 64);
    EXPECT_EQ (stored["original_name"].toString().length(), 64);
    EXPECT_EQ (stored["text"].toString().length(), 24);
    EXPECT_TRUE (stored["min"].isVoid());
    EXPECT_DOUBLE_EQ (double (stored["max"]), 2.5);
    EXPECT_TRUE (file().loadFileAsString().contains ("\"min\": null"));

    // The key is built from the cut texts, so a longer name that cuts the same is no new row.
    auto longer = r;
    longer.name += "more";
    EXPECT_FALSE (seen.noteParam (juce::String::repeatedString ("c", 60), "", longer, "name not known"));
}

TEST_F (NativeParamsSeenTest, TheCapAndNonObjectRows)
{
    // The 7 is not an object and must be dropped on loading, which leaves one row.
    file().replaceWithText (R"({"about": "x", "rows": [{"class": "A", "name": "b", "why": "name not known"}, 7]})");
    NativeParamsSeen seen (folder);
    // Already known, although the stored row has no text and this one has "1": the shown text does
    // not make a row new.
    EXPECT_FALSE (seen.noteParam ("A", "", row ("b"), "name not known"));
    // Counts by the rows held and not by i, because the loaded row takes one of the maxRows
    // places. A note that is refused ends the test through the assert, so the loop can't run on.
    for (int i = 0; int (seen.rows.size()) < NativeParamsSeen::maxRows; ++i)
        ASSERT_TRUE (seen.noteParam ("A", "", row ("p" + juce::String (i)), "name not known"));
    EXPECT_FALSE (seen.noteParam ("A", "", row ("one more"), "name not known"));
    ASSERT_TRUE (seen.saveNativeParamsSeen());
    EXPECT_FALSE (seen.saveNativeParamsSeen());

    const auto rows = *written()["rows"].getArray();
    EXPECT_EQ (rows.size(), NativeParamsSeen::maxRows);
    EXPECT_TRUE (rows[0].isObject() && rows[1].isObject());
    EXPECT_EQ (rows[0]["name"].toString(), "b");
}

TEST_F (NativeParamsSeenTest, ABadFileIsSetAside)
{
    file().replaceWithText ("{ not json");
    NativeParamsSeen seen (folder);
    EXPECT_TRUE (seen.noteParam ("A", "", row ("b"), "name not known"));
    EXPECT_EQ (seen.rows.size(), 1u);
    // Nothing has been saved here, so the damaged file is moved away before any new one could
    // overwrite it. The end of its name is matched by a wildcard.
    const auto asides =
        folder.findChildFiles (juce::File::findFiles, false, "tolven-native-params-seen.json.unreadable-*");
    ASSERT_EQ (asides.size(), 1);
    EXPECT_EQ (asides[0].loadFileAsString(), "{ not json");
}

TEST_F (NativeParamsSeenTest, AMissingFolderKeepsTheRowsForALaterSave)
{
    const auto later = folder.getChildFile ("later");
    NativeParamsSeen seen (later);
    EXPECT_TRUE (seen.noteParam ("A", "", row ("b"), "name not known"));
    EXPECT_FALSE (seen.saveNativeParamsSeen());
    // A failed save must leave dirty set; otherwise the save after the folder is made would find
    // nothing to write and the row would be lost.
    EXPECT_TRUE (seen.dirty);
    ASSERT_TRUE (later.createDirectory());
    EXPECT_TRUE (seen.saveNativeParamsSeen());
    EXPECT_FALSE (seen.dirty);
    EXPECT_TRUE (later.getChildFile ("tolven-native-params-seen.json").existsAsFile());

    // The braces matter: with round brackets this line would declare a function. An empty File
    // means there is nowhere to save, yet notes are still taken.
    NativeParamsSeen nowhere{juce::File()};
    EXPECT_EQ (nowhere.nativeParamsSeenFile(), juce::File());
    EXPECT_TRUE (nowhere.noteParam ("A", "", row ("b"), "name not known"));
    EXPECT_FALSE (nowhere.saveNativeParamsSeen());
}

TEST_F (NativeParamsSeenTest, TheFileHasTheDataFilesLineEndsAndReadsBack)
{
    {
        NativeParamsSeen seen (folder);
        ASSERT_TRUE (seen.noteParam ("Eq8", "EQ Eight", row ("Gain", "1\n2"), "name not known"));
        ASSERT_TRUE (seen.saveNativeParamsSeen());
    }

    // Read as raw bytes so that the line ends are checked exactly as they are on disk.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file().loadFileAsData (bytes));
    const std::string text (static_cast<const char*> (bytes.getData()), bytes.getSize());
    // Without a line feed in the file the loop below would check nothing and still pass.
    ASSERT_NE (text.find ('\n'), std::string::npos);

    // Every line ends as the other data files' do; a line feed inside a text stays escaped.
    for (size_t at = text.find ('\n'); at != std::string::npos; at = text.find ('\n', at + 1))
        EXPECT_TRUE (at > 0 && text[at - 1] == '\r') << "a bare line feed at byte " << at;

    NativeParamsSeen again (folder);
    EXPECT_FALSE (again.noteParam ("Eq8", "EQ Eight", row ("Gain", "1\n2"), "name not known"));
    EXPECT_EQ (written()["rows"][0]["text"].toString(), "1\n2");
}

TEST_F (NativeParamsSeenTest, ControlCharactersStayJson)
{
    NativeParamsSeen seen (folder);
    const juce::String odd = juce::String ("Bell") + juce::String::charToString (juce::juce_wchar (7)) + "\"Q\"";
    ASSERT_TRUE (seen.noteParam ("Eq8", "EQ Eight", row (odd, "1\t2"), "name not known"));
    ASSERT_TRUE (seen.saveNativeParamsSeen());

    // Two independent readers take the file apart.
    const auto python = test::pythonJson (file());
    EXPECT_FALSE (python.startsWith ("failed")) << python;
    EXPECT_TRUE (python.contains (R"("name":"Bell\u0007\"Q\"")")) << python;

    // With -r jq prints each string unescaped and ends it with a line feed, so the output is the
    // name, a line feed, the text with its real tab and another line feed. The program has to be
    // at this path.
    const auto [code, name] = test::runToEnd (juce::File ("/usr/bin/jq"),
                                              {"-r", ".rows[0].name, .rows[0].text", file().getFullPathName()}, {});
    ASSERT_EQ (code, 0) << name;
    EXPECT_EQ (name, odd + "\n1\t2\n");
}

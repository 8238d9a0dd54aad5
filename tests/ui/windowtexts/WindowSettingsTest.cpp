/*
 * Checks how window settings are read from a JSON file, held to their rules and written back, and
 * then the arithmetic for window scale and size. Most tests put text or a record on disk through
 * one fixture path, call the reader or writer, and compare the fields or the file's JSON. The
 * reader can move the file it is given and the writer replaces it, so the order of calls within a
 * test matters. The list of save failures is reached without passing a record, so it is searched
 * by path. The scale rules at the end need no file.
 */
#include "ui/windowtexts/WindowSettings.h"

#include "app/base/JsonWriter.h"
#include "app/base/SettingsFileStore.h"

#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
struct WindowSettingsTest : ::testing::Test
{
    test::TemporaryHome home;
    // Built from home, so home must stay declared above it: members are initialised in order of
    // declaration.
    juce::File file = home.dataFolder().getChildFile ("tolven-window.json");

    WindowSettings readText (const juce::String& text)
    {
        // Writing the text needs an existing folder, and one test deletes the folder between
        // reads. After the call the file may be gone, because reading unreadable text moves it
        // aside.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return readWindowSettings (file);
    }
};
} // namespace

TEST_F (WindowSettingsTest, AFirstStartIsDarkAndAnUnreadableFileGivesPlainDefaults)
{
    // This read must come before anything is written. A missing file counts as a first start and
    // gives the dark look, while a file that exists but can't be read gives an empty look.
    const auto first = readWindowSettings (file);
    EXPECT_EQ (first.look, "dark");
    EXPECT_EQ (first.scale, 1.0);
    EXPECT_TRUE (first.explanationsOn && first.tipsOn);
    EXPECT_FALSE (first.hasPosition);

    // Three ways to be unreadable: valid JSON that isn't an object, text that isn't JSON, and an
    // object with its closing brace missing. The last one names a look, which must not be
    // salvaged.
    for (const auto* text : {"[1, 2]", "plain words", "{\"look\": \"light\""})
        EXPECT_EQ (readText (text).look, "") << text;

    juce::String large ("{\"look\": \"light\", \"pad\": \"");
    // Valid JSON, but the padding alone is 65537 characters, so it is refused for its size and its
    // "light" is not used.
    large << juce::String::repeatedString ("x", 65537) << "\"}";
    EXPECT_EQ (readText (large).look, "");
}

TEST_F (WindowSettingsTest, AnUnreadableFileIsSetAsideBeforeTheDefaultsAreUsed)
{
    juce::String large ("{\"look\": \"light\", \"pad\": \"");
    // The text around the padding takes 28 bytes, 26 before and 2 after, so 65536 - 27 + 28 =
    // 65537: one byte more than the 65536 the writer keeps to.
    large << juce::String::repeatedString ("x", 65536 - 27) << "\"}";
    ASSERT_EQ (large.getNumBytesAsUTF8(), 65537u);

    for (const auto& text : {juce::String ("[1, 2]"), juce::String ("plain words"), large})
    {
        // Starts each round with an empty folder, so that exactly one copy can be expected and it
        // must hold this round's text.
        home.dataFolder().deleteRecursively();
        const auto s = readText (text);
        EXPECT_EQ (s.look, "");
        EXPECT_FALSE (file.exists()) << "moved aside";
        const auto copies =
            home.dataFolder().findChildFiles (juce::File::findFiles, false, "tolven-window.json.unreadable-*");
        ASSERT_EQ (copies.size(), 1);
        EXPECT_EQ (copies[0].loadFileAsString(), text);
    }

    // A reader told to keep its hands off leaves the file where it is.
    home.dataFolder().deleteRecursively();
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("[1]");
    EXPECT_EQ (readWindowSettings (file, false).look, "");
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (WindowSettingsTest, HandEditedNumbersNeverGiveAPlaceOrScaleOutsideTheRules)
{
    struct Case
    {
        const char* json;
        bool hasPosition;
        double scale;
    };
    // A position needs both x and y as finite numbers; 1e999 overflows to infinity and doesn't
    // count, while 1e308 does. Scale is held to 0.7 to 1.6 and rounded to two decimals, so 2 gives
    // 1.6 and 1.234 gives 1.23. A negative, infinite or non-numeric scale gives 1.0 instead of the
    // nearest limit.
    const Case cases[] = {
        {R"({"x": 10, "y": 20, "scale": 2})", true, 1.6},
        {R"({"x": 10, "scale": 0.5})", false, 0.7},
        {R"({"x": "a", "y": 5, "scale": 1.234})", false, 1.23},
        {R"({"x": 1e999, "y": 5, "scale": -1})", false, 1.0},
        {R"({"x": 5, "y": -1e999, "scale": "big"})", false, 1.0},
        {R"({"x": 1e308, "y": -1e308, "scale": 1e308})", true, 1.6},
        {R"({"x": 0, "y": 0, "scale": 1e999})", true, 1.0},
    };

    for (const auto& c : cases)
    {
        const auto s = readText (c.json);
        EXPECT_EQ (s.hasPosition, c.hasPosition) << c.json;
        EXPECT_DOUBLE_EQ (s.scale, c.scale) << c.json;
        // Checked even where hasPosition is false, so a refused infinity must not linger in x or
        // y.
        EXPECT_TRUE (std::isfinite (s.x) && std::isfinite (s.y)) << c.json;
    }
}

TEST_F (WindowSettingsTest, ShapesLooksAndColoursAreCheckedAsRead)
{
    struct Case
    {
        const char* json;
        const char* shape;
        const char* look;
        const char* background;
        const char* accent;
    };
    // Names match by exact case, so "Wide" is dropped. A colour is trimmed and put in capitals,
    // but needs its # and six hex digits. A custom look or accent falls back to empty when its
    // colour is bad, and one bad value leaves the others alone: "sepia" goes, "orange" stays.
    const Case cases[] = {
        {R"({"windowShape": "Wide"})", "", "", "", ""},
        {R"({"windowShape": "wide", "look": "custom", "background": "#12345"})", "wide", "", "", ""},
        {R"({"look": "custom", "background": "  #a1b2c3 "})", "", "custom", "#A1B2C3", ""},
        {R"({"look": "custom", "background": "a1b2c3"})", "", "", "", ""},
        {R"({"accent": "custom", "customAccent": "#zzzzzz"})", "", "", "", ""},
        {R"({"accent": "orange", "look": "sepia"})", "", "", "", "orange"},
    };

    for (const auto& c : cases)
    {
        const auto s = readText (c.json);
        EXPECT_EQ (s.windowShape, c.shape) << c.json;
        EXPECT_EQ (s.look, c.look) << c.json;
        EXPECT_EQ (s.background, c.background) << c.json;
        EXPECT_EQ (s.accent, c.accent) << c.json;
    }
}

TEST_F (WindowSettingsTest, ListsCountsAndMarksReadAsTheyAreKept)
{
    // The two lists differ: tipsSeen drops the number 1, while linksSeen keeps it as the text "1".
    // Both drop repeats. Counts are held to 0 to 3, so 7 becomes 3 and -2 becomes 0. The
    // lower-case "halverin" doesn't count as moved, and otherDawNamesSaid then reads as false
    // although the file says true.
    const auto s = readText (R"({"tipsSeen": [1, "", "a", "a"], "linksSeen": [1, "live", "live"],
        "explainersSeen": {"sends": 7, "headphones": -2}, "dawNamesMovedTo": "halverin", "otherDawNamesSaid": true})");
    EXPECT_EQ (s.tipsSeen, juce::StringArray ("a"));
    EXPECT_EQ (s.linksSeen, juce::StringArray ("1", "live"));
    EXPECT_EQ (s.explainersSeen, (std::array<int, 5>{0, 0, 0, 3, 0}));
    EXPECT_FALSE (s.dawNamesMoved);
    EXPECT_FALSE (s.otherDawNamesSaid);
}

TEST_F (WindowSettingsTest, WrittenFileReadsBackAndKeepsOnlyTheKeysItsConditionsAllow)
{
    // x without y is no position, so x must be missing from the file written below. newWindow is
    // kept though false, because it was present in the text.
    auto s = readText (R"({"newWindow": false, "x": 3})");
    s.explainersSeen[3] = 3;
    s.dawNamesMoved = true;
    s.dawNamesWereFenwix.add ("live"); // not among those to tell: not written
    writeWindowSettings (file, s);

    // dawNamesToTell is written even when empty once the names have moved, and explainersSeen
    // lists just the count that isn't zero.
    EXPECT_EQ (test::pythonJson (file), R"({"keepOnTop":false,"setUpDone":false,"scale":1.0,"minified":false,)"
                                        R"("dawNamesMovedTo":"HALVERIN","dawNamesToTell":[],"newWindow":false,)"
                                        R"("explainersSeen":{"sends":3}})");

    auto absent = readText ("{}");
    writeWindowSettings (file, absent);
    EXPECT_FALSE (readWindowSettings (file).newWindowStored) << "an absent newWindow stays absent";
}

TEST_F (WindowSettingsTest, DefaultAndFullRecordsWriteTheirKeysInOrder)
{
    ASSERT_TRUE (writeWindowSettings (file, WindowSettings()));
    EXPECT_EQ (test::pythonJson (file), R"({"keepOnTop":false,"setUpDone":false,"scale":1.0,"minified":false})");

    juce::MemoryBlock bytes;
    // Raw bytes are needed here, since loading the file as a string would drop a byte-order mark
    // unseen.
    file.loadFileAsData (bytes);
    const auto raw = bytes.toString();
    EXPECT_NE ((uint8_t)bytes[0], 0xef) << "no byte-order mark";
    EXPECT_TRUE (raw.contains ("\r\n"));
    EXPECT_FALSE (raw.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";

    WindowSettings full;
    // Sets every optional part, so that each key has a reason to be written. hasPosition is what
    // lets x and y through.
    full.keepOnTop = full.setUpDone = full.hasPosition = full.minified = true;
    full.x = 12.5;
    full.y = -40;
    full.scale = 1.25;
    full.monitoringHintDone = full.compareHintDone = full.muteToldDone = true;
    full.linksSeen.add ("reaper");
    full.dawNamesMoved = true;
    // With "live" among those to tell, the same name in dawNamesWereFenwix is now written too.
    full.dawNamesToTell.add ("live");
    full.dawNamesWereFenwix.add ("live");
    full.otherDawNamesSaid = true;
    full.dawScriptsPut.add ("bitwig");
    full.tipsSeen.add ("tip");
    full.tryItDone.add ("live");
    full.rowNotesPutAway.add ("slow|Delay");
    full.newWindow = full.folded = true;
    full.windowShape = "wide";
    full.look = "custom";
    full.accent = "custom";
    full.background = "#102030";
    full.customAccent = "#A0B0C0";
    full.windowClosed = full.dockHidden = full.stripTuner = true;
    // Stored the other way round, as explanationsOff and tipsOff, and written just when turned
    // off; the default record above has neither key.
    full.explanationsOn = full.tipsOn = false;
    full.explainersSeen = {1, 2, 3, 3, 1};
    ASSERT_TRUE (writeWindowSettings (file, full));

    const juce::StringArray order{"keepOnTop",
                                  "setUpDone",
                                  "x",
                                  "y",
                                  "scale",
                                  "minified",
                                  "monitoringHintDone",
                                  "compareHintDone",
                                  "muteToldDone",
                                  "linksSeen",
                                  "dawNamesMovedTo",
                                  "dawNamesToTell",
                                  "dawNamesWereFenwix",
                                  "otherDawNamesSaid",
                                  "dawScriptsPut",
                                  "tipsSeen",
                                  "tryItDone",
                                  "rowNotesPutAway",
                                  "newWindow",
                                  "folded",
                                  "windowShape",
                                  "look",
                                  "accent",
                                  "background",
                                  "customAccent",
                                  "windowClosed",
                                  "dockHidden",
                                  "stripTuner",
                                  "explanationsOff",
                                  "tipsOff",
                                  "explainersSeen"};
    ASSERT_EQ (order.size(), 31);
    juce::StringArray written;
    // Top-level keys are indented by two spaces. Deeper lines, such as the counts inside
    // explainersSeen, don't match, so only the outer order is compared.
    for (auto line : juce::StringArray::fromLines (file.loadFileAsString()))
        if (line.startsWith ("  \""))
            written.add (line.fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false));
    EXPECT_EQ (written, order);

    const auto back = readWindowSettings (file);
    // Writes the record read back as JSON and compares it with the file, so a key that is written
    // but not read again shows up here.
    EXPECT_EQ (test::pythonJson (file), test::pythonJsonOfText (JsonWriter::compact (windowSettingsObject (back))));
    EXPECT_EQ (back.dawScriptsPut, juce::StringArray ("bitwig"));
    EXPECT_EQ (back.explainersSeen, full.explainersSeen);
    EXPECT_TRUE (back.hasPosition);
    EXPECT_EQ (back.x, 12.5);
}

TEST_F (WindowSettingsTest, AStoredFalseNewWindowRoundTrips)
{
    auto s = readText (R"({"newWindow": false, "dawScriptsPut": ["live", "reaper"]})");
    // newWindowStored tells a stored false from a missing key; newWindow alone is false for the
    // first and couldn't show the difference.
    EXPECT_TRUE (s.newWindowStored);
    ASSERT_TRUE (writeWindowSettings (file, s));
    const auto back = readWindowSettings (file);
    EXPECT_TRUE (back.newWindowStored);
    EXPECT_FALSE (back.newWindow);
    EXPECT_EQ (back.dawScriptsPut, juce::StringArray ("live", "reaper"));
    EXPECT_TRUE (file.loadFileAsString().contains ("\"newWindow\": false"));
}

TEST_F (WindowSettingsTest, AFailedSaveIsReportedAndKeepsNothingHalfWritten)
{
    // A plain file where the folder should be: the parent can't be made.
    home.dataFolder().createDirectory();
    const auto blocker = home.dataFolder().getChildFile ("blocked");
    blocker.replaceWithText ("not a folder");
    const auto target = blocker.getChildFile ("tolven-window.json");

    EXPECT_FALSE (writeWindowSettings (target, WindowSettings()));
    // Looks for this path instead of counting entries, so failures listed for other files don't
    // matter.
    bool listed = false;
    for (const auto& failure : saveFailures())
        listed = listed || failure.path == target.getFullPathName();
    EXPECT_TRUE (listed);
    EXPECT_FALSE (writeWindowSettings (juce::File(), WindowSettings()));

    // Once it can be saved again, the failure goes.
    blocker.deleteFile();
    // The folder "blocked" doesn't exist now, so the writer has to make it. A successful save must
    // also take its own path off the failure list.
    EXPECT_TRUE (writeWindowSettings (target, WindowSettings()));
    for (const auto& failure : saveFailures())
        EXPECT_NE (failure.path, target.getFullPathName());
}

TEST_F (WindowSettingsTest, AGrownListOfPutAwayNotesNeverCostsTheOtherSettings)
{
    WindowSettings s;
    s.keepOnTop = true;
    s.look = "light";
    // The notes alone come to over 114,000 bytes, well past the limit, so the writer has to leave
    // some out.
    for (int i = 0; i < 4000; ++i)
        s.rowNotesPutAway.add ("slow|Delay|Reverb number " + juce::String (i));

    ASSERT_TRUE (writeWindowSettings (file, s));
    // A file one byte over this is refused whole by the reader, which would lose keepOnTop and
    // look along with the notes.
    EXPECT_LE (file.getSize(), 65536);
    const auto back = readWindowSettings (file);
    EXPECT_TRUE (back.keepOnTop);
    EXPECT_EQ (back.look, "light");
    // Guards against the writer dropping far more notes than it needs to, or the whole list.
    ASSERT_GT (back.rowNotesPutAway.size(), 1000);
    EXPECT_LT (back.rowNotesPutAway.size(), 4000);
    EXPECT_EQ (back.rowNotesPutAway[back.rowNotesPutAway.size() - 1], "slow|Delay|Reverb number 3999") << "newest kept";
    // The notes kept are an unbroken tail of the list: if 1500 were kept, the first would be
    // number 2500.
    EXPECT_EQ (back.rowNotesPutAway[0], s.rowNotesPutAway[4000 - back.rowNotesPutAway.size()]) << "oldest dropped";
}

TEST (WindowScaleRules, TheRulesGiveTheirNumbers)
{
    // 1.125 is exact in binary, so its half rounds up to 1.13.
    EXPECT_DOUBLE_EQ (clampScale (1.125), 1.13);
    EXPECT_DOUBLE_EQ (clampScale (1.005), 1.0) << "1.005 is a little below the half in binary";
    EXPECT_DOUBLE_EQ (clampScale (-1), 1.0);
    EXPECT_DOUBLE_EQ (clampScale (std::nan ("")), 1.0);

    WindowSettings wide;
    wide.windowShape = "wide";
    // At scale 1.0 the wide shape stops being narrow at 756. A width of 0 is not called narrow,
    // and without the wide shape even 2000 is.
    EXPECT_TRUE (isNarrowWindow (wide, 1.0, 755));
    EXPECT_FALSE (isNarrowWindow (wide, 1.0, 756));
    EXPECT_FALSE (isNarrowWindow (wide, 1.0, 0));
    EXPECT_TRUE (isNarrowWindow (WindowSettings(), 1.0, 2000));

    // The numbers fit a margin of 16 taken off the space first: (700 - 16) / 760 = 0.9 and (900 -
    // 16) / 760 = 1.163, cut to 1.16. 500 would give 0.64, which is raised to 0.7, and a scale
    // that already fits is left as it is.
    EXPECT_DOUBLE_EQ (scaleToFit (1.0, 760, 700), 0.9);
    EXPECT_DOUBLE_EQ (scaleToFit (1.0, 760, 500), 0.7);
    EXPECT_DOUBLE_EQ (scaleToFit (1.2, 760, 1080), 1.2);
    EXPECT_DOUBLE_EQ (scaleToFit (1.6, 760, 900), 1.16);

    // 0.81 * 1.25 = 1.0125 is close to 1, and 1 / 1.25 = 0.8. A second factor that isn't a number
    // leaves the scale unchanged.
    EXPECT_DOUBLE_EQ (snapScale (0.81, 1.25, false), 0.8);
    EXPECT_DOUBLE_EQ (snapScale (1.0, 1.25, false), 1.0);
    EXPECT_DOUBLE_EQ (snapScale (1.0, std::nan (""), true), 1.0);

    // The same 16 comes off here: 1000 gives 984. 10 would go below zero and gives 1, while 0
    // stays 0.
    EXPECT_EQ (fitCount (1000, 1.0), 984);
    EXPECT_EQ (fitCount (10, 1.0), 1);
    EXPECT_EQ (fitCount (0, 1.0), 0);

    // 40.4 is a tenth of 404, so the scale grows by 0.1. Below, -760 is the whole of 760, which
    // would bring the scale to 0, and it stops at 0.7.
    EXPECT_DOUBLE_EQ (scaleAfterDrag (1.0, 40.4, 0, 0, 404, 760), 1.1);
    EXPECT_DOUBLE_EQ (scaleAfterDrag (1.0, 0, -760, 2, 404, 760), 0.7);
}

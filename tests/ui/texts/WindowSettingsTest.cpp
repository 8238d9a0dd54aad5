/*
 * Feeds hand-written JSON texts to readWindowSettings and checks which values survive, then covers
 * the writer and the scale arithmetic. The fixture puts each text into a settings file under a
 * temporary home and returns what the reader makes of it, so reading cases need only a string and
 * the expected fields. Writing is checked both as exact JSON text and by reading the file again.
 * The last test uses plain numbers and no file.
 */
#include "ui/texts/WindowSettings.h"

#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
// GoogleTest builds a fresh fixture for each test, so no settings file carries over from one test
// to the next. home must be declared before file, whose initializer uses it.
struct WindowSettingsTest : ::testing::Test
{
    test::TemporaryHome home;
    juce::File file = home.dataFolder().getChildFile ("tolven-window.json");

    WindowSettings readText (const juce::String& text)
    {
        // replaceWithText does not create missing folders, so without this the text would never
        // reach the disk.
        file.getParentDirectory().createDirectory();
        file.replaceWithText (text);
        return readWindowSettings (file);
    }
};
} // namespace

TEST_F (WindowSettingsTest, AFirstStartIsDarkAndAnUnreadableFileGivesPlainDefaults)
{
    // This read must come before any readText call, while there is still no file. A missing file
    // gives "dark", but one that exists and can't be used gives an empty look.
    const auto first = readWindowSettings (file);
    EXPECT_EQ (first.look, "dark");
    EXPECT_EQ (first.scale, 1.0);
    EXPECT_TRUE (first.explanationsOn && first.tipsOn);
    EXPECT_FALSE (first.hasPosition);

    // In turn: valid JSON whose root is not an object, text that is not JSON, and an object cut
    // off before its closing brace.
    for (const auto* text : {"[1, 2]", "plain words", "{\"look\": \"light\""})
        EXPECT_EQ (readText (text).look, "") << text;

    // The text is well-formed and its look is valid, so only its size, just over 64 KiB, can make
    // the reader refuse it.
    juce::String large ("{\"look\": \"light\", \"pad\": \"");
    large << juce::String::repeatedString ("x", 65537) << "\"}";
    EXPECT_EQ (readText (large).look, "");
}

TEST_F (WindowSettingsTest, HandEditedNumbersNeverGiveAPlaceOrScaleOutsideTheRules)
{
    struct Case
    {
        const char* json;
        bool hasPosition;
        double scale;
    };
    // A position needs both x and y as finite numbers: 1e308 still counts, while 1e999 overflows a
    // double and does not. Scale is held to 0.7 to 1.6 and rounded to two decimals, so 1.234 gives
    // 1.23. Negative, overflowing or non-numeric scales give 1.0 instead of the nearest limit.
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
        // Checked for the rejected positions too, so x and y stay usable even when hasPosition is
        // false.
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
    // Names must match in case. A custom look or accent falls away together with its bad colour,
    // while a good neighbour such as "wide" or "orange" stays. Colours are trimmed and put in
    // upper case, but the leading # is required.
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
    // Both lose duplicates. The counts are held to 0 to 3, so 7 becomes 3 and -2 becomes 0, and
    // "sends" lands at index 3. Lower-case "halverin" does not count as moved.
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
    auto s = readText (R"({"newWindow": false, "x": 3})");
    s.explainersSeen[3] = 3;
    s.dawNamesMoved = true;
    s.dawNamesWereFenwix.add ("live"); // not among those to tell: not written
    writeWindowSettings (file, s);

    // Comparing the whole text also pins the key order and shows which keys are left out. The lone
    // x is gone, since without y there was no position to keep.
    EXPECT_EQ (test::pythonJson (file), R"({"keepOnTop":false,"setUpDone":false,"scale":1.0,"minified":false,)"
                                        R"("dawNamesMovedTo":"HALVERIN","dawNamesToTell":[],"newWindow":false,)"
                                        R"("explainersSeen":{"sends":3}})");

    // newWindowStored tells a missing key from a stored false, so writing must not turn the one
    // into the other.
    auto absent = readText ("{}");
    writeWindowSettings (file, absent);
    EXPECT_FALSE (readWindowSettings (file).newWindowStored) << "an absent newWindow stays absent";
}

TEST (WindowScaleRules, TheRulesGiveTheirNumbers)
{
    // With the wide shape, 756 is the first width that is not narrow, and a width of 0 is not
    // taken as narrow. Default settings are narrow even at 2000.
    WindowSettings wide;
    wide.windowShape = "wide";
    EXPECT_TRUE (isNarrowWindow (wide, 1.0, 755));
    EXPECT_FALSE (isNarrowWindow (wide, 1.0, 756));
    EXPECT_FALSE (isNarrowWindow (wide, 1.0, 0));
    EXPECT_TRUE (isNarrowWindow (WindowSettings(), 1.0, 2000));

    // The results fit 16 being taken off the last argument first: (700 - 16) / 760 = 0.9, and 884
    // / 760 = 1.163 gives 1.16. 484 / 760 falls below the lower limit and gives 0.7, and a scale
    // that already fits is returned unchanged.
    EXPECT_DOUBLE_EQ (scaleToFit (1.0, 760, 700), 0.9);
    EXPECT_DOUBLE_EQ (scaleToFit (1.0, 760, 500), 0.7);
    EXPECT_DOUBLE_EQ (scaleToFit (1.2, 760, 1080), 1.2);
    EXPECT_DOUBLE_EQ (scaleToFit (1.6, 760, 900), 1.16);

    EXPECT_DOUBLE_EQ (snapScale (0.81, 1.25, false), 0.8);
    EXPECT_DOUBLE_EQ (snapScale (1.0, 1.25, false), 1.0);
    EXPECT_DOUBLE_EQ (snapScale (1.0, std::nan (""), true), 1.0);

    // 1000 loses 16. 10 would drop below zero and is held at 1, while 0 stays 0.
    EXPECT_EQ (fitCount (1000, 1.0), 984);
    EXPECT_EQ (fitCount (10, 1.0), 1);
    EXPECT_EQ (fitCount (0, 1.0), 0);

    // 40.4 / 404 adds 0.1 to the scale. Dragging back by the full 760 would take it to 0, so it
    // stops at 0.7.
    EXPECT_DOUBLE_EQ (scaleAfterDrag (1.0, 40.4, 0, 0, 404, 760), 1.1);
    EXPECT_DOUBLE_EQ (scaleAfterDrag (1.0, 0, -760, 2, 404, 760), 0.7);
}

/*
 * Checks the window settings against outside programs by running Python and jq on files in a
 * temporary home folder. Records go out through writeWindowSettings, come back through
 * readWindowSettings and are compared as compact JSON text. The last test hands ten thousand
 * numbers to the same Python script and compares its rounding with clampScale, percentFromFraction
 * and dbFromFraction. Both programs are started from /usr/bin, and HALVERIN_TEST_DATA must name
 * the folder that holds the script and the schema.
 */
#include "app/base/JsonWriter.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/PythonJson.h"
#include "tests/support/TemporaryHome.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/LevelWords.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>

using namespace quorlin::tolven;
using namespace quorlin::tolven::ui;

namespace
{
juce::File dataFile (const juce::String& name)
{
    return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
        .getChildFile ("ui/windowtexts")
        .getChildFile (name);
}

std::pair<int, juce::String> peer (const juce::StringArray& arguments)
{
    // The script's path goes first, so Python runs it and passes the rest on; the first of those
    // (check, rewrite or round) names the job.
    juce::StringArray all{dataFile ("settings_peer.py").getFullPathName()};
    all.addArray (arguments);
    return test::runToEnd (juce::File ("/usr/bin/python3"), all, {}, 60000);
}

std::pair<int, juce::String> jq (const juce::StringArray& arguments)
{
    return test::runToEnd (juce::File ("/usr/bin/jq"), arguments, {}, 30000);
}

juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Every key of the file set, with texts that a hand-made writer would get wrong.
WindowSettings fullRecord()
{
    WindowSettings s;
    // hasPosition has no key of its own in the file: in the key list of the first test, x and y
    // follow setUpDone directly.
    s.keepOnTop = s.setUpDone = s.hasPosition = s.minified = true;
    s.x = 101.25;
    s.y = -7;
    s.scale = 1.17;
    s.monitoringHintDone = s.compareHintDone = s.muteToldDone = true;
    s.linksSeen = {"live", "reaper"};
    s.dawNamesMoved = true;
    s.dawNamesToTell = {"bitwig"};
    s.dawNamesWereFenwix = {"bitwig"};
    s.otherDawNamesSaid = true;
    s.dawScriptsPut = {"reaper"};
    s.tipsSeen = {"tip \"quoted\"", "back\\slash"};
    s.tryItDone = {"live"};
    s.rowNotesPutAway = {utf8 ("Song.als|Vox|slow|Delay"), utf8 ("bell\x07|caf\xc3\xa9|\xf0\x9f\x98\x80")};
    s.newWindow = s.folded = true;
    s.windowShape = "narrow";
    s.look = "custom";
    s.accent = "custom";
    s.background = "#0A0B0C";
    s.customAccent = "#FFEE00";
    s.windowClosed = s.dockHidden = s.stripTuner = true;
    // Written under the opposite names, explanationsOff and tipsOff, so false is the value that
    // the full key list needs here.
    s.explanationsOn = s.tipsOn = false;
    // The 2 stands in one place only, the fourth, and the jq check below finds it again as
    // explainersSeen.sends.
    s.explainersSeen = {3, 0, 1, 2, 0};
    return s;
}

juce::String compactOf (const WindowSettings& settings)
{
    return JsonWriter::compact (windowSettingsObject (settings));
}

// Without a precision, to_chars gives the fewest digits that read back as the same double. It
// writes no closing zero, so the length has to come from the pointer it returns.
juce::String shortest (double value)
{
    char buffer[64];
    const auto end = std::to_chars (buffer, buffer + sizeof (buffer), value).ptr;
    return juce::String (buffer, (size_t)(end - buffer));
}
} // namespace

TEST (Peers, PythonJqAndTheSchemaReadEveryFileTheWriterMakes)
{
    test::TemporaryHome home;
    const auto file = home.dataFolder().getChildFile ("tolven-window.json");
    const auto schema = dataFile ("window-settings.schema.json").getFullPathName();

    auto moved = WindowSettings();
    moved.dawNamesMoved = true;
    auto wide = WindowSettings();
    wide.windowShape = "wide";
    wide.look = "dark";

    for (const auto& settings : {WindowSettings(), fullRecord(), moved, wide})
    {
        ASSERT_TRUE (writeWindowSettings (file, settings));
        const auto [code, keys] = peer ({"check", file.getFullPathName(), schema});
        EXPECT_EQ (code, 0) << keys;
        EXPECT_TRUE (keys.startsWith ("keepOnTop|setUpDone|")) << keys;
    }

    ASSERT_TRUE (writeWindowSettings (file, fullRecord()));
    EXPECT_EQ (peer ({"check", file.getFullPathName(), schema}).second.trim().replace ("|", " "),
               "keepOnTop setUpDone x y scale minified monitoringHintDone compareHintDone muteToldDone linksSeen "
               "dawNamesMovedTo dawNamesToTell dawNamesWereFenwix otherDawNamesSaid dawScriptsPut tipsSeen tryItDone "
               "rowNotesPutAway newWindow folded windowShape look accent background customAccent windowClosed "
               "dockHidden stripTuner explanationsOff tipsOff explainersSeen");
    // Python escapes what is not ASCII, so the emoji, one character beyond 16 bits, must show as
    // the surrogate pair d83d, de00. The raw string keeps these backslashes literal.
    EXPECT_TRUE (test::pythonJson (file).contains (R"("bell\u0007|caf\u00e9|\ud83d\ude00")"));

    const auto [jqCode, jqOut] =
        jq ({"-r", ".rowNotesPutAway[1] | explode | map(tostring) | join(\",\")", file.getFullPathName()});
    EXPECT_EQ (jqCode, 0);
    // These are whole code points: 7 is the bell, 233 the accented e, and 128512 the emoji as one
    // number, which two stray surrogate halves would not give.
    EXPECT_EQ (jqOut.trim(), "98,101,108,108,7,124,99,97,102,233,124,128512");
    // With -e, jq's exit code follows the result: 0 for true, 1 for false or null. The code alone
    // therefore answers all three comparisons.
    EXPECT_EQ (
        jq ({"-e", ".look == \"custom\" and .scale == 1.17 and .explainersSeen.sends == 2", file.getFullPathName()})
            .first,
        0);

    // The schema itself refuses what the reader would drop.
    file.replaceWithText (R"({"keepOnTop":true,"setUpDone":false,"scale":1.0,"minified":false,"look":"Dark"})");
    EXPECT_NE (peer ({"check", file.getFullPathName(), schema}).first, 0);
}

TEST (Peers, FilesPythonWritesReadBackToTheSameRecord)
{
    test::TemporaryHome home;
    const auto ours = home.dataFolder().getChildFile ("tolven-window.json");
    ASSERT_TRUE (writeWindowSettings (ours, fullRecord()));
    const auto expected = compactOf (readWindowSettings (ours));
    // Proves our own round trip first, so a mismatch in the loop below points to the form Python
    // wrote.
    EXPECT_EQ (expected, compactOf (fullRecord()));

    for (const auto* form : {"ascii", "utf8", "tabs", "reordered"})
    {
        const auto theirs = home.dataFolder().getChildFile (juce::String ("python-") + form + ".json");
        ASSERT_EQ (peer ({"rewrite", ours.getFullPathName(), theirs.getFullPathName(), form}).first, 0) << form;
        EXPECT_FALSE (theirs.loadFileAsString().contains ("\r")) << form;
        EXPECT_EQ (compactOf (readWindowSettings (theirs)), expected) << form;
    }
}

TEST (Peers, ScalesAndSliderNumbersRoundAsDecimalsDo)
{
    // The fixed seed repeats the same numbers on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random (20261228);
    std::uniform_real_distribution<double> near (-0.1, 1.8);
    std::vector<double> values{0.0,    -0.0,  1.0,   0.7,   1.6,   0.695, 0.705,  1.005, 1.125, 1.135,
                               1.155,  1.595, 1.605, 0.125, 0.375, 0.625, 0.005,  0.015, 0.5,   -1.0,
                               1e-300, 1e300, 0.835, 0.845, 0.855, 0.865, 1.0e-9, 0.999, 0.9999};
    // Every hundredth and every half-hundredth, and their neighbours one step either way.
    for (int i = 0; i <= 200; ++i)
        for (double base : {i / 100.0, i / 100.0 + 0.005})
            for (double v : {std::nextafter (base, -1.0), base, std::nextafter (base, 2.0)})
                values.push_back (v);
    // 29 listed values and 201 * 2 * 3 = 1206 from the loop make 1235, which leaves 8765 random
    // ones.
    while (values.size() < 10000)
        values.push_back (near (random));

    test::TemporaryHome home;
    const auto input = home.dataFolder().getChildFile ("values.txt");
    input.getParentDirectory().createDirectory();
    juce::String lines;
    for (auto v : values)
    {
        char buffer[64];
        // Hex digits carry the exact double, so neighbours one step apart stay distinct. to_chars
        // writes no 0x, so it is put in after any minus sign: -1.0 comes out as -1p+0 and is sent
        // as -0x1p+0. signbit also catches -0.0, which a test for less than zero would miss.
        const auto end = std::to_chars (buffer, buffer + sizeof (buffer), v, std::chars_format::hex).ptr;
        lines << (std::signbit (v) ? "-0x" : "0x")
              << juce::String (buffer + (std::signbit (v) ? 1 : 0), (size_t)(end - buffer - (std::signbit (v) ? 1 : 0)))
              << "\n";
    }
    input.replaceWithText (lines);

    const auto [code, output] = peer ({"round", input.getFullPathName()});
    ASSERT_EQ (code, 0) << output;
    const auto answers = juce::StringArray::fromLines (output.trim());
    // Answers are matched to values by position, so the counts must agree before the loop indexes
    // them.
    ASSERT_EQ (answers.size(), (int)values.size());

    int wrong = 0;
    // Stops after ten mismatches, so one wrong rounding rule doesn't flood the log.
    for (size_t i = 0; i < values.size() && wrong < 10; ++i)
    {
        const auto parts = juce::StringArray::fromTokens (answers[(int)i], " ", "");
        double theirScale = 0.0;
        const auto scaleText = parts[0].toStdString();
        std::from_chars (scaleText.data(), scaleText.data() + scaleText.size(), theirScale);
        const auto mine = shortest (clampScale (values[i])) + " " + juce::String (percentFromFraction (values[i])) +
                          " " + juce::String (dbFromFraction (values[i]));
        // Their scale is parsed and printed again by shortest, so 1.0 and 1 count as equal; the
        // other two fields are compared as the text Python sent.
        const auto theirs = shortest (theirScale) + " " + parts[1] + " " + parts[2];
        if (mine != theirs)
        {
            ++wrong;
            ADD_FAILURE() << shortest (values[i]) << ": " << mine << " against " << theirs;
        }
    }
}

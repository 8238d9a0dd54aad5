/*
 * Runs the built tolven-stock-standin program as a separate process and checks its JSON and its
 * exit codes. Each test writes parameter rows to a temporary file, passes the file's path with a
 * device tag and name, and picks fields out of the answer with jq. So the tool has to be built
 * first and jq has to be at /usr/bin.
 */
#include "tests/stockdevices/ToolRun.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
juce::String run (const juce::StringArray& args, int* exitCode = nullptr)
{
    return quorlin::tolven::test::runForOutput (args, exitCode);
}

juce::File tool()
{
    return quorlin::tolven::test::builtTool ("tolven-stock-standin");
}

// jq gets the text through a temporary file that is gone when the function returns. The trim takes
// off the line end jq prints, so results can be compared with plain strings.
juce::String jq (const juce::String& json, const juce::String& filter)
{
    juce::TemporaryFile out (".json");
    out.getFile().replaceWithText (json);
    return run ({"/usr/bin/jq", "-r", filter, out.getFile().getFullPathName()}).trim();
}
} // namespace

TEST (StockStandInTool, ShowsALogicRowsStandInAsJson)
{
    ASSERT_TRUE (tool().existsAsFile());
    juce::TemporaryFile rows (".json");
    // Mixes the accepted forms of a row: name and value, an object, and the longer list that ends
    // in a text. Colour is there to come back as unknown.
    ASSERT_TRUE (rows.getFile().replaceWithText (
        R"([["Sync To Tempo", 1], {"name": "Note", "value": 8}, ["Deviation", 50, 0, 1, "50"], ["Colour", 2]])"));

    // Starts at -1, so a code that was never set cannot pass for success.
    int code = -1;
    const auto json = run ({tool().getFullPathName(), "LogicPlugin", "Tape Delay", rows.getFile().getFullPathName(),
                            "--tempo", "90", "--saved"},
                           &code);
    EXPECT_EQ (code, 0) << json;
    // At tempo 90 a quarter note lasts 666.7 ms, so the 500 is three quarters of it, a dotted
    // eighth. Project Tempo is listed as followed although no row names it.
    EXPECT_EQ (
        jq (json, "[.daw, .row, (.fitted|tostring), (.unmeasured|tostring), (.followed|join(\",\")), "
                  "(.unknown|join(\",\")), (.settings.values.left|tostring), (.ignored|join(\",\"))] | join(\"|\")"),
        "Logic Pro|Tape Delay|false|true|Sync To Tempo,Note,Deviation,Project Tempo|Colour|500|its tape saturation");

    // Reported rows are read by their texts.
    ASSERT_TRUE (
        rows.getFile().replaceWithText (R"([["Compressor Threshold", 0, 0, 1, "-30"], ["Ratio", 0, 0, 1, "x"]])"));
    const auto reported =
        run ({tool().getFullPathName(), "LogicPlugin", "compressor", rows.getFile().getFullPathName()});
    EXPECT_EQ (jq (reported, "[(.settings.values.threshold|tostring), (.unread|join(\",\"))] | join(\"|\")"),
               "-30|Ratio");
}

TEST (StockStandInTool, RefusesWhatItCannotRead)
{
    juce::TemporaryFile rows (".json");
    ASSERT_TRUE (rows.getFile().replaceWithText ("[]"));
    int code = -1;
    run ({tool().getFullPathName()}, &code);
    // Code 2 stands for a command line that cannot be used, here no arguments or a tempo that is
    // no number. Code 1 stands for an unknown device, a row of the wrong form or a missing file.
    EXPECT_EQ (code, 2);
    run ({tool().getFullPathName(), "LogicPlugin", "Channel EQ", rows.getFile().getFullPathName(), "--tempo", "fast"},
         &code);
    EXPECT_EQ (code, 2);
    run ({tool().getFullPathName(), "LogicPlugin", "No Such Device", rows.getFile().getFullPathName()}, &code);
    EXPECT_EQ (code, 1);
    ASSERT_TRUE (rows.getFile().replaceWithText ("[42]"));
    run ({tool().getFullPathName(), "LogicPlugin", "Channel EQ", rows.getFile().getFullPathName()}, &code);
    EXPECT_EQ (code, 1);
    run ({tool().getFullPathName(), "LogicPlugin", "Channel EQ", "/nonexistent/rows.json"}, &code);
    EXPECT_EQ (code, 1);
}

TEST (StockStandInTool, PrintsTheModulesOfAStripInOrder)
{
    ASSERT_TRUE (tool().existsAsFile());
    juce::TemporaryFile rows (".json");
    ASSERT_TRUE (rows.getFile().replaceWithText (R"([["comp1on", 1], ["comp1compress", 50], ["gateon", 1]])"));
    const auto chain =
        run ({tool().getFullPathName(), "CubaseDevice", "VocalChain", rows.getFile().getFullPathName(), "--saved"});
    // The parts print as numbers and join keeps their order, so a module moved in the strip fails
    // here.
    EXPECT_EQ (jq (chain, "[(.parts|map(tostring)|join(\",\")), (.settings.values.threshold|tostring)] | join(\"|\")"),
               "10,12,4,5|-20");

    ASSERT_TRUE (rows.getFile().replaceWithText (R"([["limit/limiteron", 1]])"));
    const auto fat =
        run ({tool().getFullPathName(), "StudioProDevice", "Fat Channel", rows.getFile().getFullPathName(), "--saved"});
    EXPECT_EQ (jq (fat, ".parts|map(tostring)|join(\",\")"), "11,10,4,5,9");
}

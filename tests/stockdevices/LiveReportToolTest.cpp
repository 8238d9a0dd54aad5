/*
 * Runs the built tolven-live-report program on hand-made report files and checks its exit code,
 * its printed lines and the file it leaves in the data folder. Each test writes a JSON file with a
 * tempo and a list of reports, passes it with a new --data folder, and expects one line of JSON
 * per report, in report order. The tests share no state, since each makes its own folder and
 * removes it at the end.
 */
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// Reports are written by hand from the rows Live's script sends; no recording of Live's own
// reports is held by the project.

TEST (LiveReportTool, ReplaysReportsAndWritesTheSeenFile)
{
    // The tool is looked up beside the running test binary, so both must be built into the same
    // directory.
    const auto tool =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tolven-live-report");
    ASSERT_TRUE (tool.existsAsFile());

    const auto data = juce::File::createTempFile ("live-report");
    // createTempFile only picks an unused name, so the folder has to be made here.
    ASSERT_TRUE (data.createDirectory());
    juce::TemporaryFile reports (".json");
    // The first two reports each hold a part of what a Delay needs: Feedback in one, L Sync, L
    // Time and Dry/Wet in the other. Wobble and Spectral are there to be unknown.
    ASSERT_TRUE (reports.getFile().replaceWithText (
        R"({"tempo": 120, "reports": [)"
        R"({"class": "Delay", "device": "Delay", "rows": [)"
        R"({"name": "Feedback", "value": 0.5, "min": 0, "max": 1, "text": "50 %", "original_name": "Feedback"},)"
        R"({"name": "Wobble", "value": 0, "min": 0, "max": 1, "text": "0", "original_name": "Wobble"}]},)"
        R"({"class": "Delay", "device": "Delay", "rows": [)"
        R"({"name": "L Sync", "value": 0, "min": 0, "max": 1, "text": "Off"},)"
        R"({"name": "L Time", "value": 0.3, "min": 0, "max": 1, "text": "300 ms"},)"
        R"({"name": "Dry/Wet", "value": 0.4, "min": 0, "max": 1, "text": "40 %"}]},)"
        R"({"class": "Spectral", "device": "Spectral Time", "rows": [{"name": "Freeze", "text": "On"}]}]})"));

    const auto [code, output] = quorlin::tolven::test::runToEnd (
        tool, {reports.getFile().getFullPathName(), "--data", data.getFullPathName()}, {});
    ASSERT_EQ (code, 0) << output;
    juce::StringArray lines;
    lines.addLines (output.trim());
    ASSERT_EQ (lines.size(), 3) << output;

    const auto first = juce::JSON::parse (lines[0]);
    EXPECT_FALSE (bool (first["plays"]));
    EXPECT_EQ (
        first["message"].toString(),
        "Its main settings were not all read, so it stays out (needs: L Time or L 16th; L Sync; Feedback; Dry/Wet).");
    EXPECT_EQ (first["unknown"][0].toString(), "Wobble");

    const auto second = juce::JSON::parse (lines[1]);
    // This report has no Feedback row, yet the device plays, so the 0.5 from the first report must
    // have been kept for it.
    EXPECT_TRUE (bool (second["plays"])) << lines[1];
    EXPECT_TRUE (bool (second["changed"]));
    EXPECT_FALSE (juce::JSON::parse (lines[2])["known"]);

    const auto seen = juce::JSON::parse (data.getChildFile ("tolven-native-params-seen.json").loadFileAsString());
    // Wobble and the Spectral report give one row each; the known names leave none.
    ASSERT_EQ (seen["rows"].size(), 2) << seen.toString();
    EXPECT_EQ (seen["rows"][0]["why"].toString(), "name not known");
    EXPECT_EQ (seen["rows"][1]["why"].toString(), "class not known");
    data.deleteRecursively();
}

TEST (LiveReportTool, LaysEveryReportOverTheDevicesStartAsTheFollowerDoes)
{
    const auto tool =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("tolven-live-report");
    ASSERT_TRUE (tool.existsAsFile());

    const auto data = juce::File::createTempFile ("live-report");
    ASSERT_TRUE (data.createDirectory());
    juce::TemporaryFile reports (".json");
    // Overdrive voices the pedal's tone; turned to Distortion, that voicing goes.
    ASSERT_TRUE (reports.getFile().replaceWithText (
        R"({"tempo": 120, "reports": [)"
        R"({"class": "Pedal", "device": "Pedal", "rows": [)"
        R"({"name": "Type", "value": 0, "min": 0, "max": 2, "text": "Overdrive"},)"
        R"({"name": "Drive", "value": 0.5, "min": 0, "max": 1, "text": "50 %"},)"
        R"({"name": "Dry/Wet", "value": 1, "min": 0, "max": 1, "text": "100 %"}]},)"
        R"({"class": "Pedal", "device": "Pedal", "rows": [)"
        R"({"name": "Type", "value": 1, "min": 0, "max": 2, "text": "Distortion"}]}]})"));

    const auto [code, output] = quorlin::tolven::test::runToEnd (
        tool, {reports.getFile().getFullPathName(), "--data", data.getFullPathName()}, {});
    ASSERT_EQ (code, 0) << output;
    juce::StringArray lines;
    lines.addLines (output.trim());
    ASSERT_EQ (lines.size(), 2) << output;

    EXPECT_EQ (double (juce::JSON::parse (lines[0])["settings"]["values"]["tone"]), 1200.0) << lines[0];
    const auto second = juce::JSON::parse (lines[1]);
    EXPECT_TRUE (bool (second["changed"])) << lines[1];
    // The second report brings Type alone. Laid over the first report's result it would keep the
    // tone of 1200; laid over the device's start it gives 20000.
    EXPECT_EQ (double (second["settings"]["values"]["tone"]), 20000.0) << lines[1];
    data.deleteRecursively();
}

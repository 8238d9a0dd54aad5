#include "ui/windowtexts/FactsJson.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
juce::String run (const juce::StringArray& args, int& exitCode)
{
    // Standard output only: a debug build of JUCE greets on standard error.
    juce::ChildProcess child;
    if (!child.start (args, juce::ChildProcess::wantStdOut))
        return args[0] + " didn't start";
    const auto out = child.readAllProcessOutput();
    child.waitForProcessToFinish (20000);
    exitCode = (int)child.getExitCode();
    return out;
}

TolvenWindowFacts someFacts()
{
    TolvenWindowFacts facts;
    facts.dawId = "reaper";
    facts.dawName = "REAPER";
    facts.linkState = 2;
    facts.extraLatencyMs = 1.25;
    facts.armedNames = {juce::String (juce::CharPointer_UTF8 ("Gtr \xc3\xa9")), "Keys"};
    LaneFacts lane;
    lane.label = "Gtr";
    RowFacts row;
    row.name = "ReaComp";
    row.row = -1;
    lane.rows = {row};
    SendFacts send;
    send.name = "Verb";
    send.levelDb = -6.5;
    lane.sends = {send};
    facts.lanes = {lane};
    return facts;
}
} // namespace

TEST (FactsCollect, FactsTravelAsJson)
{
    const auto facts = someFacts();
    TolvenWindowFacts back;
    juce::String error;
    ASSERT_TRUE (factsFromJson (factsJson (facts), back, error)) << error;
    EXPECT_EQ (back.dawName, "REAPER");
    EXPECT_EQ (back.linkState, 2);
    EXPECT_DOUBLE_EQ (back.extraLatencyMs, 1.25);
    EXPECT_EQ (back.armedNames, facts.armedNames);
    ASSERT_EQ (back.lanes.size(), 1u);
    ASSERT_EQ (back.lanes[0].rows.size(), 1u);
    EXPECT_EQ (back.lanes[0].rows[0].row, -1);
    EXPECT_DOUBLE_EQ (back.lanes[0].sends[0].levelDb, -6.5);
    EXPECT_EQ (factsJson (back), factsJson (facts));

    // Missing members keep their defaults; a member of another type too.
    ASSERT_TRUE (factsFromJson (R"({"dawName": 3, "bufferSize": 128})", back, error));
    EXPECT_EQ (back.dawName, "Live");
    EXPECT_EQ (back.bufferSize, 128);
    EXPECT_TRUE (back.ability7);

    EXPECT_FALSE (factsFromJson ("[1, 2]", back, error));
    EXPECT_FALSE (factsFromJson ("{", back, error));
}

TEST (FactsCollect, JqReadsTheProbesFacts)
{
    test::TemporaryHome home;
    const auto file = home.home().getChildFile ("facts.json");
    ASSERT_TRUE (file.replaceWithText (factsJson (someFacts())));

    const auto probe =
        juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("texts_probe");
    int exitCode = -1;
    const auto out = run ({probe.getFullPathName(), "--facts", file.getFullPathName()}, exitCode);
    ASSERT_EQ (exitCode, 0) << out;

    const auto written = home.home().getChildFile ("probe.json");
    ASSERT_TRUE (written.replaceWithText (out));
    const auto jq =
        run ({"/usr/bin/jq", "-r", ".dawName, .lanes[0].rows[0].name, .armedNames[0], .lanes[0].sends[0].levelDb",
              written.getFullPathName()},
             exitCode);
    EXPECT_EQ (exitCode, 0);
    EXPECT_EQ (jq, juce::String (juce::CharPointer_UTF8 ("REAPER\nReaComp\nGtr \xc3\xa9\n-6.5\n")));

    EXPECT_NE (
        (run ({probe.getFullPathName(), "--facts", home.home().getChildFile ("none.json").getFullPathName()}, exitCode),
         exitCode),
        0);
    run ({probe.getFullPathName()}, exitCode);
    EXPECT_EQ (exitCode, 2);
}

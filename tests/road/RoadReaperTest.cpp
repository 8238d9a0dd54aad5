#include "links/scripts/DawScriptInstall.h"
#include "model/records/InstalledVst3Index.h"
#include "tests/road/RoadFixture.h"
#include "tests/stockdevices/ScriptRowKit.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;

namespace
{
/** What REAPER tells of ReaEQ on "Vocal": its low shelf up 6 dB but switched off, its second
    band 6 dB down at 1 kHz, the rest flat; its bands' types and switches from its config. */
const test::ToldRows vocalEq{{"Freq-Low Shelf", "250 Hz"},    {"Gain-Low Shelf", "+6.0"},    {"Freq-2 Band", "1000 Hz"},
                             {"Gain-2 Band", "-6.0"},         {"Freq-3 Band", "2000 Hz"},    {"Gain-3 Band", "0.0"},
                             {"Freq-4 High Shelf", "5000 Hz"}, {"Gain-4 High Shelf", "0.0"}, {"Global Gain", "0.0"},
                             {"BANDTYPE0", "0"},              {"BANDENABLED0", "0"},         {"BANDTYPE1", "8"},
                             {"BANDENABLED1", "1"},           {"BANDTYPE2", "8"},            {"BANDENABLED2", "1"},
                             {"BANDTYPE3", "1"},              {"BANDENABLED3", "1"}};

/** "Vocal" as REAPER keeps it, up to the end of its FX chain: ReaEQ, whose state HALVERIN doesn't
    read, and what follows it in the chain. */
juce::String reaEqTrack (const juce::String& afterEq = {})
{
    return "  <TRACK {00000000-0000-0000-0000-000000000000}\n    NAME \"Vocal\"\n    <FXCHAIN\n      SHOW 0\n"
           "      <VST \"VST: ReaEQ (Cockos)\" reaeq.dll 0 \"\" 1919247729<56535472656571726561657100000000> \"\"\n"
           "        QUJD\n      >\n" +
           afterEq;
}

/** REAPER's project as it saves it: "Vocal" with ReaEQ and what follows it in the chain. */
void writeReaEqProject (const juce::File& file, const juce::String& afterEq = {})
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText ("<REAPER_PROJECT 0.1 \"7.0/linux-x86_64\" 1700000000\n" + reaEqTrack (afterEq) +
                                       "    >\n  >\n>\n"));
}

/** The script's stand-in of REAPER listing these plug-ins on "Vocal", ReaEQ's values and config
    as `vocalEq` has them. */
void tellReaEq (juce::StringPairArray& environment, const juce::String& plugIns)
{
    juce::StringArray params, config;
    for (const auto& told : vocalEq)
    {
        const juce::String name (told.name), text (told.text);
        if (name.startsWith ("BAND"))
            config.add ("\"" + name + "\": \"" + text + "\"");
        else
            params.add ("[\"" + name + "\", \"" + text + "\"]");
    }
    environment.set ("REAPER_FX_NAMES", plugIns);
    environment.set ("REAPER_FX_PARAMS", "[" + params.joinIntoString (", ") + "]");
    environment.set ("REAPER_FX_CONFIG", "{" + config.joinIntoString (", ") + "}");
}
} // namespace

TEST_F (RoadTest, ReaperTellsReaEqsValuesAndTheyPlay)
{
    if (!juce::File ("/usr/bin/lua5.4").existsAsFile())
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "reaper", "followArmedTrack": true})");
    const auto resources = home.home().getChildFile (".config/REAPER");
    writeReaEqProject (resources.getChildFile ("Song.rpp"));

    // The shipped script under its stub, ReaEQ listed as REAPER lists it.
    auto environment = this->environment();
    tellReaEq (environment, R"j(["VST: ReaEQ (Cockos)"])j");
    const auto testData = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData.getChildFile ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          quorlin::platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(),
                          "Vocal"},
                         environment);
    ASSERT_TRUE (script.start());
    const auto program = startProgram();

    ASSERT_TRUE (waitFor ([&] { return log().contains ("TOLVEN: REAPER's ReaEQ plays as TOLVEN's own effect, with"); }))
        << log() << script.output();

    const auto told = test::toldRows ("ReaPlug", "ReaEQ", vocalEq);
    const auto response = settledResponse (told.standIn);
    ASSERT_GT (awayFromDry (response), 0.05) << "the EQ's values must change the sound for the test to tell them";
    expectPlays (runTheDaw (3.0, filteredInput (response), "through ReaEQ as REAPER tells it"));
    // The ReaEQ REAPER lists is the one the saved project holds.
    EXPECT_FALSE (log().contains ("isn't in the saved project yet")) << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    script.askToQuit();
    script.waitForExit (longWaitMs);
}


// A plug-in added in REAPER since the save plays with the state REAPER tells for it: its own, even
// where the plug-in before it has automation, which REAPER keeps beside it in the chain.
TEST_F (RoadTest, APlugInAddedInReaperSinceTheSavePlaysWithTheStateReaperTells)
{
    if (!juce::File ("/usr/bin/lua5.4").existsAsFile())
        GTEST_SKIP() << "lua5.4 is not installed (scripts/setup.sh installs it)";

    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "reaper", "followArmedTrack": true})");
    const auto resources = home.home().getChildFile (".config/REAPER");
    const juce::String envelope ("      FXID {1}\n      <PARMENV 9:9 0 1 0.5 \"Global Gain\"\n        EGUID {2}\n"
                                 "        PT 0 0.5 0\n      >\n      WAK 0 0\n");
    writeReaEqProject (resources.getChildFile ("Song.rpp"), envelope);

    // Test Gain examined before, as a program that has looked at the user's plug-ins knows it.
    InstalledVst3Module module;
    module.path = gainInstalled.module;
    module.modified = juce::File (gainInstalled.module).getLastModificationTime().toMilliseconds();
    module.examined = true;
    module.classes = {gainInstalled};
    InstalledVst3Index index;
    index.put (module);
    ASSERT_TRUE (index.save (home.dataFolder().getChildFile (installedVst3IndexFileName)));

    // Since the save, Test Gain at a quarter stands behind ReaEQ.
    auto environment = this->environment();
    tellReaEq (environment, R"j(["VST: ReaEQ (Cockos)","VST3: Halverin Test Gain (Halverin Tests)"])j");
    environment.set ("REAPER_CHUNK", reaEqTrack (envelope) + reaperTestGainBlock (gainClass, 0.25f) + "    >\n  >\n");
    const auto testData = juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}));
    ChildProgram script (juce::File ("/usr/bin/lua5.4"),
                         {testData.getChildFile ("links/scripts/run_shipped_reaper_script.lua").getFullPathName(),
                          quorlin::platform::bundledScriptFile (0).getFullPathName(), resources.getFullPathName(),
                          "Vocal"},
                         environment);
    ASSERT_TRUE (script.start());
    const auto program = startProgram();

    ASSERT_TRUE (
        waitFor ([&] { return log().contains ("HALVERIN: Halverin Test Gain plays with the state its DAW told"); }))
        << log() << script.output();
    ASSERT_TRUE (waitFor ([&] { return log().contains ("with Halverin Test Gain added at once"); })) << log();

    auto response = settledResponse (test::toldRows ("ReaPlug", "ReaEQ", vocalEq).standIn);
    for (auto& tap : response)
        tap *= 0.25f;
    expectPlays (runTheDaw (3.0, filteredInput (response), "through ReaEQ, then Test Gain at a quarter"));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    script.askToQuit();
    script.waitForExit (longWaitMs);
}

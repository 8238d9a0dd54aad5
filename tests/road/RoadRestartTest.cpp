#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/SettingsFileStore.h"
#include "model/ChainSources.h"
#include "model/PresetLibrary.h"
#include "tests/road/RoadFixture.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::FakeLiveScript;

TEST_F (RoadTest, AfterLivesScriptRestartsWithAChangedChainTheArmedTrackPlaysTheNewChain)
{
    const auto port = FakeLiveScript::freePort();
    const juce::StringArray arguments{"--set", set.getFullPathName(), "--track", "Vocal", "--track", "Dry", "--armed",
                                      "Vocal"};
    auto script = std::make_unique<FakeLiveScript> (port, arguments);
    ASSERT_TRUE (script->start());
    const auto program = startProgram (*script);
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    expectPlays (runTheDaw (2.0, 0.5));

    // Live quits, its script with it; the Set is saved with Test Gain at 0.25 and Live starts again.
    const auto connected = linesContaining ("script in Live: connected");
    const auto away = linesContaining ("script in Live: silent");
    script.reset();
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("script in Live: silent") > away; })) << log();
    writeLiveSet (set, testGainDevice (gainClass, "0000803E"));
    script = std::make_unique<FakeLiveScript> (port, arguments);
    ASSERT_TRUE (script->start());
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("script in Live: connected") > connected; })) << log();

    // The lane plays the chain the Set holds now.
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto heard = runTheDaw (1.0, 0.25);
            return heard.wet * 2 >= heard.blocks;
        }))
        << log();
    expectPlays (runTheDaw (2.0, 0.25));

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

namespace
{
/** The chain-sources store as an earlier run left it, a few hundred bytes below its limit: the
    choices of tracks in many other projects, in the form the store writes. */
void fillChainSourcesNearTheLimit (const juce::File& dataFolder)
{
    auto root = KeyedObject::make();
    // "{" and "\r\n}" around the entries, a comma between them.
    for (juce::int64 size = 3, i = 0; size < ChainSources::fileLimit - 300; ++i)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("source", "preset");
        entry->setProperty ("preset", "preset-" + juce::String (i % 50));
        const auto key = "C:\\Users\\me\\Music\\Song " + juce::String (i / 8) + ".als|id:" + juce::String (i);
        auto one = KeyedObject::make();
        KeyedObject::of (one)->set (key, juce::var (entry));
        size += savedSizeOf (JsonWriter::indented (one)) - 4 + 1;
        KeyedObject::of (root)->set (key, juce::var (entry));
    }
    ASSERT_TRUE (saveSettingsFile (dataFolder.getChildFile (ChainSources::fileName), JsonWriter::indented (root)));
}
} // namespace

// A preset picked on the source switch stands for every track and is kept in the settings; the
// chain-sources store beside them is read at each start whatever its size.
TEST_F (RoadTest, APresetChosenForTheArmedTrackBesideAStoreAtItsByteLimitPlaysAgainAfterARestart)
{
    // The preset "Quiet": Test Gain at 0.25, where the Set has it at 0.5.
    juce::String quiet;
    {
        PresetLibrary presets (home.dataFolder(), false, false);
        PresetPlugin gain;
        gain.name = gainInstalled.name;
        gain.id = classIdToHex (gainClass);
        gain.module = gainInstalled.module;
        const float value = 0.25f;
        gain.state.append (&value, sizeof (value));
        quiet = presets.add ("Quiet", {gain}, {});
        ASSERT_TRUE (quiet.isNotEmpty());
    }

    // Years of other projects' choices fill the store to a few hundred bytes below its limit.
    ASSERT_NO_FATAL_FAILURE (fillChainSourcesNearTheLimit (home.dataFolder()));
    const auto store = home.dataFolder().getChildFile (ChainSources::fileName);
    const auto stored = ChainSources (home.dataFolder(), true).count();
    ASSERT_LE (store.getSize(), ChainSources::fileLimit);
    ASSERT_GT (store.getSize(), ChainSources::fileLimit - 2000);

    // Quiet picked on the source switch in an earlier run, as the window keeps the pick.
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "chainMode": "preset", "chainPreset": ")" +
                          quiet + "\"}");

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "the first run" : "after the restart");
        FakeLiveScript script (FakeLiveScript::freePort(), {"--set", set.getFullPathName(), "--track", "Vocal",
                                                            "--track", "Dry", "--armed", "Vocal"});
        ASSERT_TRUE (script.start());
        const auto program = startProgram (script);
        ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > run; })) << log();
        expectPlays (runTheDaw (2.0, 0.25));
        program->askToQuit();
        EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
    }

    // The store stayed whole and within its limit, nothing of it set aside.
    EXPECT_LE (store.getSize(), ChainSources::fileLimit);
    EXPECT_EQ (ChainSources (home.dataFolder(), true).count(), stored);
    EXPECT_TRUE (home.dataFolder().findChildFiles (juce::File::findFiles, false, "*.unreadable-*").isEmpty());
}

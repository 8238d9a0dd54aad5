#include "tests/links/protools/FakePtsl.h"
#include "tests/road/RoadFixture.h"
#include "tests/support/ProToolsSessionBuilder.h"

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::ChildProgram;

namespace
{
/** Pro Tools' session text as it exports it: the plug-in listing and the track listing, "Vocal"
    with Test Gain on its first insert and "Dry" with none. */
const char* const sessionText = "SESSION NAME:\tRoad\r\n"
                                "SAMPLE RATE:\t48000.000000\r\n"
                                "\r\n"
                                "P L U G - I N S   L I S T I N G\r\n"
                                "MANUFACTURER\tPLUG-IN NAME\tVERSION\tFORMAT\tSTEMS\tNUMBER OF INSTANCES\r\n"
                                "Halverin Tests\tHalverin Test Gain\t1.0.0\tAAX Native\tStereo / Stereo\t1\r\n"
                                "\r\n"
                                "T R A C K   L I S T I N G\r\n"
                                "TRACK NAME:\tVocal\r\n"
                                "COMMENTS:\t\r\n"
                                "USER DELAY:\t0 Samples\r\n"
                                "STATE: \r\n"
                                "PLUG-INS: \tHalverin Test Gain (stereo)\t\t\t\t\r\n"
                                "\r\n"
                                "TRACK NAME:\tDry\r\n"
                                "COMMENTS:\t\r\n"
                                "USER DELAY:\t0 Samples\r\n"
                                "STATE: \r\n"
                                "PLUG-INS: \r\n";

/** The session file as Pro Tools saves it: Test Gain in the plug-in list, and "Vocal" with it on
    its first insert, its settings the chunk Test Gain's AAX build saves: the plug-in's own state
    (its five values as little-endian floats, the gain first, the others at their defaults) under
    a "juce" head. */
juce::MemoryBlock sessionFile (float gain)
{
    juce::MemoryOutputStream chunk;
    chunk.writeIntBigEndian (0);
    chunk.writeIntBigEndian (1);
    chunk.write ("HvtsHtg1Htg1juce", 16);
    const char name[32] = "Halverin Test Gain";
    chunk.write (name, sizeof (name));
    for (const float value : {gain, 1000.0f, 1.0f, 0.5f, 0.0f})
        chunk.writeFloat (value);

    test::ProToolsSessionBuilder b (false);
    b.block (0x1018,
             [&]
             {
                 b.block (0x1017,
                          [&] {
                              b.u8 (0).counted ("Halverin Test Gain").code ("Hvts").code ("Htg1").code ("Htg1").u32 (0);
                          });
             });

    const auto savedState = [&]
    {
        b.u32 (0).u32 ((std::uint32_t)chunk.getDataSize());
        for (size_t i = 0; i < chunk.getDataSize(); ++i)
            b.u8 (static_cast<const std::uint8_t*> (chunk.getData())[i]);
    };
    const auto gainInsert = [&]
    {
        b.block (0x2616,
                 [&]
                 {
                     b.block (0x2615,
                              [&]
                              {
                                  b.block (0x2626).u16 (0); // the plug-in list's first
                                  b.block (0x2613, [&] { b.block (0x1038, savedState); });
                              });
                     b.u8 (0); // switched on
                 });
    };
    const auto track = [&] (const char* trackName, std::uint64_t id, bool withGain)
    {
        b.block (0x261B,
                 [&]
                 {
                     b.block (0x102D, [&] { b.block (0x2619, [&] { b.counted (trackName).id (id); }); });
                     b.block (0x2627,
                              [&]
                              {
                                  if (withGain)
                                      gainInsert();
                                  b.block (0x2625);
                              });
                 });
    };
    track ("Vocal", 0x1111, true);
    track ("Dry", 0x2222, false);
    return b.build();
}

juce::var proToolsTrack (const char* name, const char* id, bool armed)
{
    auto attributes = std::make_unique<juce::DynamicObject>();
    attributes->setProperty ("is_record_enabled", armed);
    auto track = std::make_unique<juce::DynamicObject>();
    track->setProperty ("name", name);
    track->setProperty ("id", id);
    track->setProperty ("type", "TT_Audio");
    track->setProperty ("format", "TF_Stereo");
    track->setProperty ("track_attributes", juce::var (attributes.release()));
    return juce::var (track.release());
}
} // namespace

TEST_F (RoadTest, AnArmedProToolsTracksChainPlaysFromItsSessionThroughTheScriptingService)
{
    home.dataFolder()
        .getChildFile ("tolven-settings.json")
        .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");

    // The session Pro Tools has open, saved with Test Gain at 0.25 on "Vocal".
    const auto session = home.home().getChildFile ("Documents/Pro Tools/Road/Road.ptx");
    ASSERT_TRUE (session.getParentDirectory().createDirectory());
    const auto bytes = sessionFile (0.25f);
    ASSERT_TRUE (session.replaceWithData (bytes.getData(), bytes.getSize()));

    // Pro Tools' scripting service, "Vocal" armed; the hand file is the person's own clicks.
    const auto hand = home.home().getChildFile ("hand.json");
    auto scenario = std::make_unique<juce::DynamicObject>();
    scenario->setProperty ("session_path", session.getFullPathName());
    scenario->setProperty ("session_text", sessionText);
    scenario->setProperty ("tracks", juce::Array<juce::var> ({proToolsTrack ("Vocal", "t1", true),
                                                              proToolsTrack ("Dry", "t2", false)}));
    scenario->setProperty ("hand_file", hand.getFullPathName());
    test::FakePtsl proTools {juce::var (scenario.release())};
    ASSERT_FAKE_STARTED (proTools);

    auto environment = this->environment();
    environment.set ("HALVERIN_PTSL_PORT", juce::String (proTools.port()));
    ChildProgram program (ChildProgram::builtProgram ("HALVERIN"), {}, environment);
    ASSERT_TRUE (program.start());

    ASSERT_TRUE (waitFor (
        [&] { return log().contains ("HALVERIN Pro Tools: Pro Tools answers, session " + session.getFullPathName()); }))
        << log();
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > 0; })) << log();
    EXPECT_TRUE (log().contains ("; chain from the track's plug-ins in Road.ptx")) << log();
    EXPECT_FALSE (proTools.requestsOf ("ExportSessionInfoAsText").empty());

    // Test Gain's saved 0.25, read from the session Pro Tools names.
    expectPlays (runTheDaw (3.0, 0.25));

    // The armed track is muted in Pro Tools while the program plays it.
    ASSERT_TRUE (waitFor ([&] { return !proTools.requestsOf ("SetTrackMuteState").empty(); })) << log();
    const auto mutes = proTools.requestsOf ("SetTrackMuteState");
    EXPECT_EQ (mutes[0]["body"]["track_names"][0].toString(), "Vocal");
    EXPECT_TRUE ((bool)mutes[0]["body"]["enabled"]);

    // The track without plug-ins armed instead plays dry; nothing armed, nothing plays.
    ASSERT_TRUE (
        hand.replaceWithText (R"({"Vocal": {"is_record_enabled": false}, "Dry": {"is_record_enabled": true}})"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed Dry on input 1, plays: no plug-ins") > 0; }))
        << log();
    expectPlays (runTheDaw (2.0, 1.0));

    const auto noneBefore = linesContaining ("TOLVEN: armed tracks: none");
    ASSERT_TRUE (hand.replaceWithText (R"({"Dry": {"is_record_enabled": false}})"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining ("TOLVEN: armed tracks: none") > noneBefore; })) << log();
    const auto none = runTheDaw (2.0, 0.0);
    EXPECT_EQ (none.alone, none.blocks) << describe (none);

    // Armed again, Vocal plays the copy it kept.
    const auto playedBefore = linesContaining (vocalPlaysLoadedChain);
    ASSERT_TRUE (hand.replaceWithText (R"({"Vocal": {"is_record_enabled": true}})"));
    ASSERT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > playedBefore; })) << log();
    expectPlays (runTheDaw (2.0, 0.25));
    EXPECT_EQ (linesContaining ("TOLVEN: loads Halverin Test Gain for track Vocal"), 1) << log();

    // Once the program has quit, Vocal is given back its own sound in Pro Tools.
    program.askToQuit();
    EXPECT_EQ (program.waitForExit (longWaitMs), 0) << log();
    const auto after = proTools.requestsOf ("SetTrackMuteState");
    ASSERT_GT (after.size(), mutes.size()) << log();
    EXPECT_EQ (after.back()["body"]["track_names"][0].toString(), "Vocal");
    EXPECT_FALSE ((bool)after.back()["body"]["enabled"]);
}

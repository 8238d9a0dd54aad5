#include "tests/road/RoadFixture.h"
#include "tests/support/TestTake.h"

#include <juce_audio_formats/juce_audio_formats.h>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::road;
using test::FakeLiveScript;

namespace
{
constexpr int takeFrames = 9600;

juce::AudioBuffer<float> readAll (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return {};
    juce::AudioBuffer<float> data ((int)reader->numChannels, (int)reader->lengthInSamples);
    reader->read (&data, 0, data.getNumSamples(), 0, true, true);
    return data;
}

/** The road of a take recorded in Live with input effects on: the program's own Live script, run
    against the tests' stand-in of Live's interface, tells the take; the program prints it through
    Test Gain at 0.5 on the interface's first input and asks the script to swap the clip's file. */
struct RoadTakesTest : RoadTest
{
    juce::File dry = set.getParentDirectory().getChildFile ("Samples/Recorded/Vocal 1.wav");
    juce::File printed = dry.getSiblingFile ("Vocal 1 (printed).wav");

    void SetUp() override
    {
        RoadTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE (home.dataFolder()
                         .getChildFile ("tolven-settings.json")
                         .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true, "inputEffects": true})"));
        addInputEffectOnFirstInput (0.5f);
    }

    /** The script started and the program following it, once Vocal plays its chain. */
    std::unique_ptr<test::ChildProgram> startFollowing (FakeLiveScript& script)
    {
        const auto before = linesContaining (vocalPlaysLoadedChain);
        EXPECT_TRUE (script.start());
        auto program = startProgram (script);
        EXPECT_TRUE (waitFor ([&] { return linesContaining (vocalPlaysLoadedChain) > before; })) << log();
        return program;
    }

    /** Live records Vocal 1 into Vocal's first slot: the clip records while its file is written,
        then stops. */
    void recordTake (FakeLiveScript& script)
    {
        const auto slot = R"("track": "Vocal", "slot": 0)";
        script.order (R"({"record": {)" + juce::String (slot) + R"(, "name": "Vocal 1", "file": )" +
                      juce::JSON::toString (dry.getFullPathName()) + "}}");
        ASSERT_TRUE (test::writeTestTake (dry, takeFrames));
        script.order (R"({"stop": {)" + juce::String (slot) + "}}");
    }

    /** The printed file holds the take through Test Gain at 0.5, sample for sample. */
    void expectPrintedThroughTheGain()
    {
        const auto took = readAll (dry), made = readAll (printed);
        ASSERT_EQ (made.getNumChannels(), 2);
        ASSERT_EQ (made.getNumSamples(), takeFrames);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < takeFrames; ++i)
                ASSERT_NEAR (made.getSample (c, i), 0.5f * took.getSample (c, i), 1.0e-5f) << c << " " << i;
    }
};

TEST_F (RoadTakesTest, ATakeRecordedInLiveIsPrintedAndItsClipPlaysThePrint)
{
    auto script =
        FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"}, {"--set", set.getFullPathName()});
    const auto program = startFollowing (script);
    ASSERT_FALSE (HasFailure());

    recordTake (script);
    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining ("Vocal take 1: printed with 1 input effect. The dry take is "
                                    "kept beside it.") > 0;
        }))
        << log();
    ASSERT_EQ (script.receivedNamed ("tolven_take_swap").size(), 1);
    EXPECT_EQ (juce::File (script.receivedNamed ("tolven_take_swap")[0]["file"].toString()), printed);
    expectPrintedThroughTheGain();
    EXPECT_TRUE (dry.existsAsFile()) << "the dry take stays beside the print";

    // Live's undo puts the dry clip back: the script tells it, and the program says so.
    script.order (R"({"undo": {"track": "Vocal", "slot": 0, "file": )" + juce::JSON::toString (dry.getFullPathName()) +
                  "}}");
    ASSERT_TRUE (waitFor (
        [&] { return linesContaining ("Vocal take 1 plays the dry take again: the swap was undone in Live.") > 0; }))
        << log();

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}

// Where Live's script interface can't swap the clip's file (an older Live, or a take recorded in
// the Arrangement), the take is printed and its sentence says why the clip still plays it dry and
// what to do.
TEST_F (RoadTakesTest, ATakeLiveCantSwapIsPrintedBesideItWithASentence)
{
    struct Case
    {
        const char* what;
        bool olderLive, arrangement;
        const char* sentence;
    };
    for (const auto& c :
         {Case{"a Live before 12.0.5", true, false,
               "This version of Live can't give a clip another file from a script (Live 12.0.5 and later can), so "
               "drag Vocal 1 (printed).wav onto the clip in Live by hand."},
          Case{"the Arrangement", false, true,
               "Live's script interface can't give an Arrangement clip another file, so drag Vocal 1 (printed).wav "
               "onto the clip in Live by hand."}})
    {
        SCOPED_TRACE (c.what);
        juce::StringArray options{"--set", set.getFullPathName()};
        if (c.olderLive)
            options.add ("--older-live");
        auto script = FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"}, options);
        const auto program = startFollowing (script);
        ASSERT_FALSE (HasFailure());

        if (c.arrangement)
        {
            script.order (R"({"arrange": true})");
            ASSERT_TRUE (test::writeTestTake (dry, takeFrames));
            script.order (R"({"arrange_clip": {"track": "Vocal", "name": "Vocal 1", "file": )" +
                          juce::JSON::toString (dry.getFullPathName()) + "}}");
            script.order (R"({"arrange": false})");
        }
        else
            recordTake (script);
        ASSERT_TRUE (waitFor (
            [&]
            {
                return linesContaining (juce::String ("Vocal take 1 is printed, but Live still plays the dry take. ") +
                                        c.sentence) > 0;
            }))
            << log();
        expectPrintedThroughTheGain();

        program->askToQuit();
        EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
        printed.deleteFile();
        dry.deleteFile();
    }
}
// The user set the take's clip up in Live before it stopped recording: the printed clip Live
// swaps in carries every setting a script can set, and what it couldn't carry (an envelope drawn,
// a setting this Live refuses) the take's sentence names. The print is the take through the gain.
TEST_F (RoadTakesTest, ASwappedClipKeepsItsSettingsAndTheSentenceNamesWhatLiveDidntKeep)
{
    auto script =
        FakeLiveScript::shipped (FakeLiveScript::freePort(), {"Vocal", "Dry"}, {"--set", set.getFullPathName()});
    const auto program = startFollowing (script);
    ASSERT_FALSE (HasFailure());

    const juce::String settings = R"({"launch_mode": 2, "launch_quantization": 5, "legato": true,)"
                                  R"( "velocity_amount": 0.5, "signature_numerator": 3, "signature_denominator": 8,)"
                                  R"( "groove": "Swing 16ths", "gain": 0.7, "color": 5, "pitch_coarse": -2,)"
                                  R"( "warping": true, "looping": true, "loop_end": 3.0, "name": "Lead"})";
    const auto slot = R"("track": "Vocal", "slot": 0)";
    script.order (R"({"record": {)" + juce::String (slot) + R"(, "name": "Vocal 1", "file": )" +
                  juce::JSON::toString (dry.getFullPathName()) + "}}");
    ASSERT_TRUE (test::writeTestTake (dry, takeFrames));
    script.order (R"({"clip_settings": {)" + juce::String (slot) + R"(, "settings": )" + settings + "}}");
    script.order (R"({"clip_settings": {)" + juce::String (slot) + R"(, "settings": {"envelopes": true}}})");
    script.order (R"({"refuse": "legato"})");
    script.order (R"({"stop": {)" + juce::String (slot) + "}}");

    ASSERT_TRUE (waitFor (
        [&]
        {
            return linesContaining (": printed with 1 input effect. The dry take is kept beside it. Live "
                                    "didn't keep its Legato and envelopes, so check the clip in Live.") > 0;
        }))
        << log();
    expectPrintedThroughTheGain();

    script.order (R"({"show_clips": true})");
    juce::var clip;
    ASSERT_TRUE (waitFor (
        [&]
        {
            const auto shown = script.lastShown ("clips");
            if (shown.size() > 0 && shown[0].size() > 0)
                clip = shown[0][0];
            return clip.isObject();
        },
        10000));
    EXPECT_EQ (juce::File (clip["file_path"].toString()), printed);
    const auto wanted = juce::JSON::parse (settings);
    for (const auto& property : wanted.getDynamicObject()->getProperties())
        if (property.name.toString() != "legato")
        {
            SCOPED_TRACE (property.name.toString());
            EXPECT_EQ (clip[property.name].toString(), property.value.toString());
        }
    EXPECT_FALSE ((bool)clip["legato"]) << "Live refused Legato on the new clip";

    program->askToQuit();
    EXPECT_EQ (program->waitForExit (longWaitMs), 0) << log();
}
} // namespace

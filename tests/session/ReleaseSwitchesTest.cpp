/*
 * Checks that a session compiled with input effects and take printing off keeps them off, whatever
 * the settings file or the setters say. One test plants a settings file before the session is made
 * and reads back what the session writes; the other reports a recorded take and looks for any
 * trace of a print.
 */
#include "tests/session/TestGainSession.h"

#include "app/base/OwnStoreWriter.h"

using namespace quorlin::tolven;

// This program is built on the session compiled as the release has it: input effects and the
// printing of takes switched off.
static_assert (!TolvenSession::inputEffectsSwitch && !TolvenSession::takePrintsSwitch);

namespace
{
struct ReleaseSwitches : test::TestGainSession
{
    juce::File settingsFile() const { return rig.folder.getChildFile (TolvenSession::settingsFileName); }

    juce::var saved() const
    {
        // Writes are finished on the shared writer first; parsing earlier could still return the
        // planted file.
        OwnStoreWriter::shared().waitForWrites();
        return juce::JSON::parse (settingsFile().loadFileAsString());
    }
};
} // namespace

TEST_F (ReleaseSwitches, InputEffectsAreWrittenOffAndNeverReadOn)
{
    ASSERT_TRUE (rig.folder.createDirectory());
    // Has to be in place before make(), or there would be no stored true for the session to
    // refuse.
    ASSERT_TRUE (settingsFile().replaceWithText (R"({"inputEffects": true, "printsIntoTakes": true})"));
    make();

    EXPECT_FALSE (session->inputEffectsOn()) << "a stored true is not read";
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    EXPECT_FALSE (session->inputEffectsOn()) << "nor can it be switched on";

    session->setTuner (true); // any change writes the file
    ASSERT_TRUE (settingsFile().existsAsFile());
    // A missing key would also convert to false below, so its presence is checked separately.
    ASSERT_TRUE (saved().hasProperty ("inputEffects"));
    EXPECT_FALSE ((bool)saved()["inputEffects"]);
}

TEST_F (ReleaseSwitches, ATakeInLiveIsNeverPrinted)
{
    make();
    session->setDawLink ("live");
    session->setTakeMode (1);
    session->setInputEffects (true);
    session->setPrintsIntoTakes (true);
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    EXPECT_FALSE (session->addInputEffect (gainEffect (0.5f), -1));

    const auto folder = rig.folder.getChildFile ("Set");
    ASSERT_TRUE (folder.createDirectory());
    const auto takeFile = folder.getChildFile ("Dry 3.wav");
    ASSERT_TRUE (test::writeTestTake (takeFile, 9600));

    int swaps = 0;
    session->setTakeSenders ([&swaps] (const juce::String&, const juce::String&, auto) { ++swaps; }, {});

    LiveTake take;
    take.valid = true;
    take.take = "t3";
    take.trackName = "Dry";
    take.name = "Dry 3";
    take.file = takeFile.getFullPathName();
    take.samples = 9600;
    take.rate = 48000.0;
    session->takeStarted (take);
    // Gives a print time to start and finish, so that the empty results below mean something.
    test::runMessageLoopFor (500);

    EXPECT_TRUE (session->pendingTakes().empty());
    EXPECT_TRUE (session->takePrints().facts().empty());
    EXPECT_EQ (swaps, 0);
    // The one file is the take written above.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing is printed beside the take";
}

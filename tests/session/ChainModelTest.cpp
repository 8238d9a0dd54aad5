#include "tests/session/TestGainSession.h"

using namespace quorlin::tolven;

namespace
{
using ChainModelTest = test::TestGainSession;
} // namespace

TEST_F (ChainModelTest, AnArmedTracksChainLoadsForRealPlaysItsSavedStateAndClosesWhenIdle)
{
    make (50);

    // What the same input sounds like dry, for the lane gains and the engine's own stages.
    rig.arm (*session, {test::audioLane ("Dry")});
    ASSERT_TRUE (waitUntilPlaying ("Dry"));
    const auto dry = settledOutput();
    ASSERT_GT (dry.first, 0.01f);

    readChain->name = "Vocal";
    readChain->devices = {gainDevice (0.5f)};
    auto vocal = test::armedTrack ("Vocal");
    vocal.gainLeft = 0.8f;
    vocal.gainRight = 0.4f;
    session->setArmedTracks ({vocal});
    ASSERT_TRUE (waitUntilPlaying ("Vocal"));

    const auto wet = settledOutput();
    EXPECT_NEAR (wet.first, dry.first * 0.5f * 0.8f, 1e-6);
    EXPECT_NEAR (wet.second, dry.second * 0.5f * 0.4f, 1e-6);

    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_NE (entry->rows[0].slot, nullptr);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: armed Vocal on input 1, plays: Halverin Test Gain ("), 1)
        << rig.logLines().joinIntoString ("\n");
    for (const auto& line : rig.logLines())
    {
        if (line.contains ("TOLVEN: armed Vocal on input 1, plays: "))
        {
            EXPECT_TRUE (line.endsWith (", loaded, 0.0 ms); chain from the track's plug-ins in Set.als")) << line;
        }
    }

    // Disarmed: the copies close once the idle release finds nothing armed.
    session->setArmedTracks ({});
    EXPECT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            return rig.linesContaining ("HALVERIN: closed the plug-ins kept for Vocal (nothing armed); they load again "
                                        "when the track is armed") == 1;
        },
        10000));
    EXPECT_EQ (session->trackChains().findEntry (vocal.track), nullptr);
}

TEST_F (ChainModelTest, APlugInTheLastRunCrashedInIsLeftOutAndItsRowLoadsNothing)
{
    crashmemory::noteBuild ("1.1.0");
    const auto key = classIdToHex (gain.classId);
    rig.folder.getChildFile (crashmemory::crashFileName)
        .replaceWithText ("HALVERIN crash\ncode C0000005\naddress 1234\nbuild " + crashmemory::buildText() + "\nin " +
                          key + "\tHalverin Test Gain\tcreate\t1699999999000\n");

    make();
    const auto leftOut = rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (leftOut.contains ("TOLVEN: the last run ended in Halverin Test Gain (" + key + "), "))
        << leftOut;
    EXPECT_TRUE (leftOut.contains (": left out until Try again")) << leftOut;
    ASSERT_TRUE (session->crashGuard().find (key).has_value());

    ChainDevice saved;
    saved.kind = kindVst3;
    saved.name = gain.name;
    saved.classId = gain.classId;
    readChain->name = "Vocal";
    readChain->devices = {saved};
    const auto vocal = test::armedTrack ("Vocal");
    session->setArmedTracks ({vocal});

    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            const auto* entry = session->trackChains().findEntry (vocal.track);
            return entry != nullptr && entry->state == TrackChainEntry::loaded &&
                   session->trackChains().currentJob() == nullptr;
        },
        30000));
    const auto* entry = session->trackChains().findEntry (vocal.track);
    ASSERT_EQ (entry->rows.size(), 1u);
    EXPECT_EQ (entry->rows[0].slot, nullptr);
    EXPECT_TRUE (entry->rows[0].leftOut);
    EXPECT_TRUE (entry->loadedCopies().empty());
}

#include "tests/model/TrackChainsLoadFixture.h"

#include "model/ChainKeys.h"
#include "model/StandInTable.h"

using namespace quorlin::tolven;
using quorlin::tolven::test::TrackChainsLoadTest;

namespace
{
// The test plug-in as the installed index lists it.
InstalledVst3Class gainClassOf (const InstalledVst3Index& index)
{
    for (const auto& module : index.modules())
        if (!module.classes.empty())
            return module.classes.front();

    return {};
}

// While a chosen plug-in opens, its code runs what the test gives it (a licence prompt's message
// loop, say, in which calls posted meanwhile run), once.
struct WhileOpening
{
    std::shared_ptr<std::function<void()>> run = std::make_shared<std::function<void()>>();

    void wrap (TrackChains::Setup& setup) const
    {
        setup.loadOptions = [run = run, options = setup.loadOptions]
        {
            if (auto call = std::exchange (*run, nullptr))
                call();

            return options();
        };
    }
};
} // namespace

// A save reloads the track while the plug-in chosen for one of its devices opens, and a device
// comes in before it: the plug-in takes the place of the device it was chosen for, and is kept
// for that device.
TEST_F (TrackChainsLoadTest, APlugInChosenForADeviceReplacesThatDeviceWhenASaveMovedItMeanwhile)
{
    const WhileOpening whileOpening;
    whileOpening.wrap (setup);
    readsAs ({liveDevice ("Eq8"), liveDevice ("Compressor2")});
    make();
    const auto* entry = loadVocals();
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 2u);
    const auto compressorKey = chainRowKey (entry->chain, 1);

    *whileOpening.run = [this]
    {
        const auto before = chainsReady.size();
        readsAs ({liveDevice ("Reverb"), liveDevice ("Eq8"), liveDevice ("Compressor2")});
        *savedAt = *savedAt + juce::RelativeTime::minutes (1);
        EXPECT_TRUE (project.setLastModificationTime (*savedAt));
        EXPECT_TRUE (test::runMessageLoopUntil (
            [this, before] { return chainsReady.size() > before && chains->currentJob() == nullptr; }, 30000));
    };

    juce::String message;
    ASSERT_TRUE (chains->replaceDevice (vocals(), 1, gainClassOf (index), message)) << message;
    ASSERT_EQ (*whileOpening.run, nullptr) << "the save came while the plug-in opened";

    entry = chains->findEntry (vocals());
    ASSERT_NE (entry, nullptr);
    ASSERT_EQ (entry->rows.size(), 3u);
    EXPECT_EQ (entry->rows[2].deviceName, "Compressor2");
    EXPECT_EQ (entry->rows[2].standInName, "Halverin Test Gain");
    EXPECT_EQ (entry->rows[2].standInKey, compressorKey);
    EXPECT_TRUE (entry->rows[1].standInName.isEmpty()) << "Eq8 now sits where Compressor2 was";

    const auto table = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
    EXPECT_TRUE (findStandIn (table, project, compressorKey).has_value());
    EXPECT_FALSE (findStandIn (table, project, chainRowKey (entry->chain, 1)).has_value());
}

// What allowed a plug-in in is asked again once it opened: the track may have closed meanwhile,
// or got its four added plug-ins. The user is told why nothing changed, and nothing is kept.
TEST_F (TrackChainsLoadTest, APlugInThatOpensAfterItsTrackClosedOrFilledUpGoesNowhereAndSaysWhy)
{
    enum class Asked
    {
        replace,
        add,
        returnStandIn
    };

    struct Case
    {
        Asked asked;
        bool fillUp; // the four added plug-ins come meanwhile, in place of the close
        const char* words;
    };

    const Case cases[] = {
        {Asked::replace, false, "Vocals isn't ready yet, so Halverin Test Gain wasn't put in place. Try again in a moment."},
        {Asked::add, false,
         "Vocals isn't ready yet, so Halverin Test Gain wasn't added. The chain plays as it did. Press + to try again."},
        {Asked::add, true,
         "HALVERIN adds four of your plug-ins to a track at most, so Halverin Test Gain wasn't added to Vocals. Remove "
         "one of them first."},
        {Asked::returnStandIn, false,
         "Vocals isn't ready yet, so Halverin Test Gain wasn't added to it. Vocals plays as it did. Press Replace on its "
         "row to try again."},
    };

    const auto plainOptions = setup.loadOptions;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.words);
        chains.reset();
        home.dataFolder().getChildFile (StandInTable::deviceStandInsFileName).deleteFile();
        home.dataFolder().getChildFile (StandInTable::returnStandInsFileName).deleteFile();

        const WhileOpening whileOpening;
        setup.loadOptions = plainOptions;
        whileOpening.wrap (setup);
        readsAs ({liveDevice ("Eq8")});
        make();

        auto track = vocals();
        track.isReturn = c.asked == Asked::returnStandIn;
        chains->ensureEntry (track, true);
        ASSERT_TRUE (test::runMessageLoopUntil (
            [this, track]
            {
                const auto* e = chains->findEntry (track);
                return e != nullptr && e->state == TrackChainEntry::loaded && chains->currentJob() == nullptr;
            },
            30000));

        *whileOpening.run = [this, track, fillUp = c.fillUp]
        {
            if (!fillUp)
            {
                chains->closeTrack (track);
                return;
            }

            juce::String added;

            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE (chains->addOwnEffect (track, "compressor", added)) << added;
        };

        juce::String message;
        const auto gain = gainClassOf (index);
        const bool done = c.asked == Asked::replace ? chains->replaceDevice (track, 0, gain, message)
                          : c.asked == Asked::add   ? chains->addVst3Class (track, gain, message)
                                                    : chains->putReturnStandIn (track, gain, message);
        EXPECT_FALSE (done);
        EXPECT_EQ (message, c.words);
        ASSERT_EQ (*whileOpening.run, nullptr) << "the plug-in was opened";

        if (const auto* entry = chains->findEntry (track))
        {
            EXPECT_EQ (entry->rows.size(), 5u) << "the four own effects after the track's device, and no fifth";
            EXPECT_EQ (entry->loadedCopies().size(), 4u);
        }

        const auto devices = loadStandInFile (home.dataFolder(), StandInTable::deviceStandInsFileName);
        const auto returns = loadStandInFile (home.dataFolder(), StandInTable::returnStandInsFileName);
        EXPECT_EQ (standInKeys (devices, project).size(), c.fillUp ? 4 : 0);
        EXPECT_TRUE (standInKeys (returns, project).isEmpty());
    }
}

// A source chosen in one track's menu while the window offers one source for every armed track:
// that track alone plays it, heard, and the window says so beside its name, while the switch and
// the other tracks stay as they were. Made by its cause: Live's link arming two tracks, a real
// session on the simulated interface and a real controller.

#include "tests/ui/controller/TellingLiveLinkRig.h"

#include "ui/controller/ControllerStandIns.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/PresetRows.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    /** Vocal with its own Test Gain at 0.5 and Dry with no plug-ins, both armed in Live, and the
        musician's preset Quiet of Test Gain at 0.25. */
    struct TrackSourceChoice : LaneFactsFromTheLink
    {
        juce::String quiet;

        void SetUp() override
        {
            LaneFactsFromTheLink::SetUp();
            link->followsSeveralTracks = true;
            maxTracks = 4;
            followTheLink();
            link->hand ("Vocal", savedChain ("Vocal", {gainDevice (0.5f)}));
            link->hand ("Dry", savedChain ("Dry", {}));

            LiveArmReport told;
            told.valid = 1;
            told.serial = ++link->serial;
            told.project = rigProject().getFullPathName();
            auto dry = vocalTrack();
            dry.name = "Dry";
            dry.id = armedTrack ("Dry").track.id;
            dry.index = vocalTrack().index + 1;
            told.tracks = {vocalTrack(), dry};
            told.mainTrackCount = 2;
            told.armedCount = 2;
            link->state (LiveLinkState::connected);
            link->armReport (told);

            quiet = session->presets().add ("Quiet", {gainEffect (0.25f)}, {});
            ASSERT_TRUE (quiet.isNotEmpty());
            ASSERT_TRUE (bothPlay()) << lanesSaid();
        }

        /** Each lane's name, state and source, for a failure's report. */
        juce::String lanesSaid() const
        {
            juce::StringArray said;
            for (const auto& shown : facts().lanes)
                said.add (shown.trackRef.name + ": state " + juce::String (shown.state) + ", source " +
                          juce::String (shown.presetKind) + ", " + juce::String ((int)shown.rows.size()) + " rows");
            return said.joinIntoString ("\n") + "\n" + juce::String ((int)session->laneRows().size()) + " lanes\n" +
                   notices();
        }

        const LaneFacts* lane (const juce::String& name) const
        {
            for (const auto& shown : facts().lanes)
                if (shown.trackRef.name == name)
                    return &shown;
            return nullptr;
        }

        bool bothPlay()
        {
            return refreshUntil (
                [&]
                {
                    const auto* vocal = lane ("Vocal");
                    const auto* dry = lane ("Dry");
                    return vocal != nullptr && dry != nullptr && vocal->state == 3 && dry->state == 3 &&
                           session->laneRows().size() == 2;
                });
        }

        /** The gain of the track's first loaded copy; -1 without one. */
        float playedGain (const juce::String& name)
        {
            const auto* entry = session->trackChains().findEntry (lane (name)->trackRef);
            return entry != nullptr && !entry->rows.empty() ? gainOf (entry->rows[0].slot) : -1.0f;
        }

        /** The face's heading row of the track: its name and detail. */
        std::optional<FaceRow> heading (const juce::String& name)
        {
            for (const auto& row : controller->windowFace().shownState().rows)
                if (row.isHeading && row.name == name)
                    return row;
            return std::nullopt;
        }

        /** Chooses the entry of the track's source menu that has this text. */
        void choose (const juce::String& name, const juce::String& entry)
        {
            const auto* shown = lane (name);
            ASSERT_NE (shown, nullptr);
            const int row = (int)(shown - facts().lanes.data());
            for (const auto& item : chainSourceRows (facts(), row))
                if (item.text == entry)
                {
                    controller->standIns().chooseChainSource (row, item);
                    return;
                }
            FAIL() << "no " << entry << " in " << name << "'s menu";
        }

        float heard() { return settledOutput().first; }
    };
} // namespace

// Quiet chosen for Vocal while the window offers the track plug-ins for every track: Vocal plays
// the preset, Dry keeps its input dry, and the switch still says Track. The window names Quiet
// beside Vocal only, and its sentence no longer says that each track plays its own plug-ins.
TEST_F (TrackSourceChoice, APresetChosenForOneTrackPlaysOnThatTrackAlone)
{
    ASSERT_TRUE (session->trackPluginsShown());
    EXPECT_NEAR (playedGain ("Vocal"), 0.5f, 0.001f);
    const auto dryBefore = lane ("Dry")->presetKind;
    const auto before = heard();

    choose ("Vocal", "Quiet");
    ASSERT_TRUE (refreshUntil ([&] { return lane ("Vocal")->presetKind == ChainOrigin::chosen && bothPlay(); }))
        << lanesSaid();
    ASSERT_TRUE (bothPlay());

    // Heard: Vocal through Quiet's gain, Dry as before.
    EXPECT_NEAR (playedGain ("Vocal"), 0.25f, 0.001f);
    EXPECT_EQ (lane ("Dry")->presetKind, dryBefore);
    EXPECT_TRUE (lane ("Dry")->rows.empty());
    const auto after = heard();
    EXPECT_NEAR (after / before, 1.25f / 1.5f, 0.02f) << before << " then " << after;

    // Nothing changed for every track: the mode stays, only Vocal's choice is kept.
    EXPECT_EQ (session->settings().chainMode, ChainMode::track);
    EXPECT_EQ (session->storedChainSourceOf (lane ("Dry")->trackRef).kind, ChainSource::automatic);
    EXPECT_TRUE (lane ("Vocal")->sourceChosenForTrack);
    EXPECT_FALSE (lane ("Dry")->sourceChosenForTrack);

    // Words: the switch on Track, Quiet beside Vocal's name, Dry's heading as it was.
    const auto& state = controller->windowFace().shownState();
    EXPECT_EQ (state.sourceKind, 0);
    ASSERT_TRUE (heading ("Vocal").has_value());
    EXPECT_EQ (heading ("Vocal")->detail, "Quiet" + ui::dotSeparator + "1 plug-in");
    ASSERT_TRUE (heading ("Dry").has_value());
    EXPECT_EQ (heading ("Dry")->detail, "No plug-ins");
    EXPECT_EQ (state.whyText, "Vocal plays what you chose for it. The other armed track plays its own plug-ins, "
                              "or a preset where HALVERIN can't copy them.");

    // The menus tick what each track plays.
    const auto ticked = [&] (const juce::String& name)
    {
        juce::StringArray texts;
        for (const auto& item : chainSourceRows (facts(), (int)(lane (name) - facts().lanes.data())))
            if (item.ticked)
                texts.add (item.text);
        return texts.joinIntoString ("|");
    };
    EXPECT_EQ (ticked ("Vocal"), "Quiet");
    EXPECT_EQ (ticked ("Dry"), "Automatic");

    // Automatic gives Vocal back to the switch: its own plug-ins again.
    choose ("Vocal", "Automatic");
    ASSERT_TRUE (refreshUntil ([&] { return lane ("Vocal")->presetKind == ChainOrigin::ownPlugins && bothPlay(); }))
        << lanesSaid();
    EXPECT_NEAR (playedGain ("Vocal"), 0.5f, 0.001f);
    EXPECT_FALSE (heading ("Vocal")->detail.contains ("Quiet"));
}

// The switch speaks for every armed track: a source chosen for one track gives way to it.
TEST_F (TrackSourceChoice, TheSwitchGivesEveryTrackItsSource)
{
    choose ("Vocal", "Quiet");
    ASSERT_TRUE (refreshUntil ([&] { return lane ("Vocal")->presetKind == ChainOrigin::chosen && bothPlay(); }));

    controller->windowFace().onSource (ui::FaceSource::track);
    ASSERT_TRUE (refreshUntil ([&] { return lane ("Vocal")->presetKind == ChainOrigin::ownPlugins && bothPlay(); }))
        << lanesSaid();
    EXPECT_NEAR (playedGain ("Vocal"), 0.5f, 0.001f);
    EXPECT_FALSE (lane ("Vocal")->sourceChosenForTrack);
    EXPECT_EQ (controller->windowFace().shownState().whyText,
               "Each armed track plays its own plug-ins, or a preset where HALVERIN can't copy them.");
}

} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// The switch's choice for each track may run plug-in code, in whose loop the window's posted
// refreshes renew its facts: every track still gets the source, the later ones included.
TEST_F (TrackSourceChoice, TheSwitchReachesEveryTrackWhileRefreshesRenewTheFacts)
{
    choose ("Vocal", "Quiet");
    choose ("Dry", "Quiet");
    ASSERT_TRUE (refreshUntil ([&] { return lane ("Dry")->sourceChosenForTrack && bothPlay(); })) << lanesSaid();

    const auto told = session->onSessionChange;
    session->onSessionChange = [&]
    {
        controller->refresh();
        if (told)
            told();
    };
    controller->windowFace().onSource (ui::FaceSource::track);
    session->onSessionChange = told;

    ASSERT_TRUE (refreshUntil ([&] { return lane ("Vocal")->presetKind == ChainOrigin::ownPlugins && bothPlay(); }))
        << lanesSaid();
    EXPECT_FALSE (lane ("Vocal")->sourceChosenForTrack);
    EXPECT_FALSE (lane ("Dry")->sourceChosenForTrack);
}
} // namespace quorlin::tolven::test

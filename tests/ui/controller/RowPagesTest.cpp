#include "tests/ui/controller/RowActionsRig.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;
using quorlin::tolven::test::RowActions;

// A row's page: opened from the face or the chain drop-down, it stays with its track's device.

TEST_F (RowActions, AFaceRowsPageOpensStepsAndClosesWhenItsRowGoes)
{
    auto row = rowNamed (gain.name);
    ASSERT_TRUE (row.has_value());

    // A name that shows the device in the DAW opens the row's page first.
    row->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*row);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    ASSERT_TRUE (face().isPageOpen());
    EXPECT_EQ (face().shownPage()->title, gain.name);
    EXPECT_EQ (face().shownPage()->pageIndex, 0);

    // A step past the last row does nothing; a refresh keeps the page while its row is there.
    face().onPageStep (100);
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 6);

    // The reverb's page is a page of its own.
    FaceRow reverb;
    reverb.isReverb = true;
    const auto& rows = face().shownState().rows;
    const bool hasReverbRow = std::any_of (rows.begin(), rows.end(), [] (const auto& r) { return r.isReverb; });
    face().onRowName (reverb);
    if (hasReverbRow)
    {
        EXPECT_EQ (controller->pages().openPageNumber(), 7);
        EXPECT_EQ (face().shownPage()->title, "Built-in reverb");
        face().onPageBack();
        face().onRowName (*row);
    }
    else
    {
        EXPECT_EQ (controller->pages().openPageNumber(), 0) << "a page without its row closes";
        face().onRowName (*row);
    }
    ASSERT_EQ (controller->pages().openPageNumber(), 6);

    // The chain goes: the page closes with the next refresh.
    loadVocal ({});
    controller->refresh();
    EXPECT_EQ (controller->pages().openPageNumber(), 0);
    EXPECT_FALSE (face().isPageOpen());
}

// A plug-in's page stays open while tracks are armed and disarmed. When another track takes its
// lane's place in the list, the page goes on showing its own track's device, and it closes once
// its track is no longer armed.
TEST_F (RowActions, ARowsPageStaysWithItsTracksDeviceWhileTracksAreArmed)
{
    auto vocal = switchableRow();
    ASSERT_TRUE (vocal.has_value());
    vocal->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*vocal);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);

    // Guitar plays the same plug-in, left out, and comes first in the list.
    auto guitarCopy = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (guitarCopy, nullptr);
    rig.chains.load ("Guitar", {guitarCopy});
    auto* guitarEntry = session->trackChains().entryFor (test::armedTrack ("Guitar").track);
    ASSERT_NE (guitarEntry, nullptr);
    guitarEntry->loadedCount = (int)guitarEntry->rows.size();
    session->toggleRow (test::armedTrack ("Guitar").track, 0, false);
    rig.arm (*session, {test::audioLane ("Guitar"), test::audioLane ("Vocal")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes.size(), 2u);
    ASSERT_EQ (controller->windowFacts().lanes[1].label, "Vocal");

    // The page stands at Vocal's row of the face, and a step up goes to Guitar's plug-in.
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    const auto& rows = face().shownState().rows;
    const int shown = face().shownPage()->pageIndex;
    ASSERT_TRUE (shown >= 0 && shown < (int)rows.size());
    EXPECT_EQ (rows[(size_t)shown].pill.laneIndex, 1) << "the page shows Guitar's plug-in";
    face().onPageStep (-1);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    EXPECT_EQ (controller->pages().pill().laneIndex, 0);
    EXPECT_FALSE (face().shownState().rows[(size_t)face().shownPage()->pageIndex].on) << "Guitar's is left out";
    face().onPageStep (1);
    EXPECT_EQ (controller->pages().pill().laneIndex, 1);
    EXPECT_TRUE (face().shownState().rows[(size_t)face().shownPage()->pageIndex].on);

    // Vocal's page opened while Vocal comes first; then Vocal is no longer armed and Guitar's
    // lane takes its place: the page has no row left.
    rig.arm (*session, {test::audioLane ("Vocal"), test::audioLane ("Guitar")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes[0].label, "Vocal");
    face().onPageBack();
    vocal = deviceRow (0);
    ASSERT_TRUE (vocal.has_value());
    ASSERT_EQ (vocal->pill.laneIndex, 0);
    vocal->nameAction = (int)PillCommand::showInDaw;
    face().onRowName (*vocal);
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    rig.arm (*session, {test::audioLane ("Guitar")});
    controller->refresh();
    ASSERT_EQ (controller->windowFacts().lanes.size(), 1u);
    EXPECT_EQ (controller->pages().openPageNumber(), 0) << "Vocal's page went on with Guitar's plug-in";
}

// The strip shows no page: a row's name clicked in the chain drop-down under it unfolds the
// window, which shows that row's page, the plug-in's or the built-in reverb's.
TEST_F (RowActions, ARowsPageAskedFromTheDropdownUnfoldsTheWindowToShowIt)
{
    auto plugin = rowNamed (gain.name);
    ASSERT_TRUE (plugin.has_value());
    plugin->nameAction = (int)PillCommand::showInDaw;
    session->setReverbPercent (30, true);
    controller->refresh();
    const auto& sends = face().shownState().sendRows;
    const auto reverb = std::find_if (sends.begin(), sends.end(), [] (const FaceRow& r) { return r.isReverb; });
    ASSERT_NE (reverb, sends.end());

    const std::tuple<FaceRow, int, juce::String> cases[] = {{*plugin, 6, gain.name},
                                                            {*reverb, 7, "Built-in reverb"}};
    for (const auto& [row, page, title] : cases)
    {
        SCOPED_TRACE (title);
        controller->foldToStrip (true);
        ASSERT_TRUE (controller->mainWindow().strip());
        controller->dropDownFace().onRowName (row);
        EXPECT_FALSE (controller->mainWindow().strip()) << "the page stands behind the folded window";
        EXPECT_EQ (controller->pages().openPageNumber(), page);
        ASSERT_TRUE (face().isPageOpen());
        EXPECT_EQ (face().shownPage()->title, title);
        face().onPageBack();
        ASSERT_FALSE (face().isPageOpen());
    }
}

// Unfolding for the page refreshes the window: a track armed since the drop-down showed its rows
// moves the lanes, and the page is still for the track whose row was clicked.
TEST_F (RowActions, ARowsPageAskedFromTheDropdownStaysWithItsTrackWhenTheUnfoldMovesTheLanes)
{
    auto guitarCopy = test::SessionRig::testGainCopy (*session, 0.5f);
    ASSERT_NE (guitarCopy, nullptr);
    rig.chains.load ("Guitar", {guitarCopy});
    auto* guitarEntry = session->trackChains().entryFor (test::armedTrack ("Guitar").track);
    ASSERT_NE (guitarEntry, nullptr);
    guitarEntry->loadedCount = (int)guitarEntry->rows.size();
    rig.arm (*session, {test::audioLane ("Guitar"), test::audioLane ("Vocal")});
    controller->foldToStrip (true);
    ASSERT_TRUE (controller->mainWindow().strip());

    std::optional<FaceRow> vocal;
    for (const auto& row : face().shownState().rows)
        if (!row.isHeading && !row.pill.isSend && row.ownSendIndex < 0 && row.pill.laneIndex == 1 && row.pill.row == 0)
            vocal = row;
    ASSERT_TRUE (vocal.has_value());
    ASSERT_EQ (controller->windowFacts().lanes[1].label, "Vocal");
    vocal->nameAction = (int)PillCommand::showInDaw;

    // Vocal comes first now; the window hasn't looked since.
    rig.arm (*session, {test::audioLane ("Vocal"), test::audioLane ("Guitar")});
    controller->dropDownFace().onRowName (*vocal);

    ASSERT_FALSE (controller->mainWindow().strip());
    ASSERT_EQ (controller->pages().openPageNumber(), 6);
    const auto& lanes = controller->windowFacts().lanes;
    const int lane = controller->pages().pill().laneIndex;
    ASSERT_TRUE (lane >= 0 && lane < (int)lanes.size());
    EXPECT_EQ (lanes[(size_t)lane].label, "Vocal") << "the page went to the track that took the clicked row's place";
    const auto& rows = face().shownState().rows;
    const int shown = face().shownPage()->pageIndex;
    ASSERT_TRUE (shown >= 0 && shown < (int)rows.size());
    EXPECT_EQ (rows[(size_t)shown].pill.laneIndex, lane);
}

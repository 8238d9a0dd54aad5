// What the reading and loading of the armed track's chain tell the window: a Set that can't be
// read, a chain copied from the track in the armed one's place, and the plug-ins loading one by
// one. Live tells the track through its link to a controller over a real session on the
// simulated interface; the cases read the notices and the page's title.

#include "tests/ui/controller/TellingLiveLinkRig.h"
#include "ui/windowtexts/PresetRows.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
using LaneLoadFacts = LaneFactsFromTheLink;
} // namespace

// Live's reader can't read Vocal's chain: the lane can't play, and the window tells the reader's
// reason.
TEST_F (LaneLoadFacts, AChainThatCantBeReadTellsTheReadersReason)
{
    ChainHandOver failed;
    failed.message = "HALVERIN couldn't read the Set: it is damaged. Save it again in Live.";
    link->hand ("Vocal", failed);
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    link->report (vocalTrack());

    ASSERT_TRUE (refreshUntil ([&] { return vocalLane() != nullptr && vocalLane()->state == 4; })) << notices();
    EXPECT_EQ (vocalLane()->statusText, failed.message);
    EXPECT_EQ (noticeText (12), failed.message) << notices();
}

// The saved Set has no track called Vocal; the reader copied Lead Vox, the track in its place:
// the window names the track it copied and asks for a save.
TEST_F (LaneLoadFacts, AChainCopiedFromTheTrackInItsPlaceNamesIt)
{
    followTheLink();
    auto handOver = savedChain ("Vocal", {savedGain ("Comp")});
    handOver.projectTrackName = "Lead Vox";
    link->hand ("Vocal", handOver);
    link->report (vocalTrack());

    ASSERT_TRUE (vocalPlays()) << notices();
    EXPECT_EQ (vocalLane()->copiedFrom, "Lead Vox");
    EXPECT_EQ (noticeText (21), "The saved Set has no track called Vocal, so HALVERIN copied Lead Vox, the track in "
                                "its place. Save the Set in Live.")
        << notices();
}

// Three plug-ins load one at a time, a pause apart: while they load, the page's title counts
// those loaded of all, and once the chain plays it names the track.
TEST_F (LaneLoadFacts, PlugInsLoadingAreCountedInThePagesTitle)
{
    adjustSetup = [] (TolvenSession::Setup& setup) { setup.loadStepPauseMs = 400; };
    windowSettings = "{\"setUpDone\": true}";
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp"), savedGain ("EQ"), savedGain ("Glue")}));
    link->report (vocalTrack());

    juce::StringArray titles;
    ASSERT_TRUE (refreshUntil (
        [&]
        {
            titles.addIfNotAlreadyThere (controller->windowWords().header.title);
            return vocalLane() != nullptr && vocalLane()->state == 3;
        }))
        << notices();
    EXPECT_EQ (vocalLane()->rowCount, 3);
    EXPECT_TRUE (titles.contains ("Getting ready, 1 of 3")) << titles.joinIntoString (" | ");
    EXPECT_TRUE (titles.contains ("Getting ready, 2 of 3")) << titles.joinIntoString (" | ");
    EXPECT_EQ (controller->windowWords().header.title, "Vocal");
}
} // namespace quorlin::tolven::test

namespace quorlin::tolven::test
{
// The musician picks the preset Dark to play for the armed track while the window shows the track's
// plug-ins: the source menu ticks Dark, the chain loads it, and the face names it as the source
// chosen, and no longer offers to save the chain as a preset.
// Set back to the track's own, Vocal plays its plug-ins again.
TEST_F (LaneLoadFacts, APresetChosenForTheTrackIsTickedAndPlays)
{
    followTheLink();
    link->hand ("Vocal", savedChain ("Vocal", {savedGain ("Comp")}));
    auto told = vocalTrack();
    told.devicesTold = true;
    told.devices = {plugIn ("Comp")};
    link->report (told);
    ASSERT_TRUE (vocalPlays()) << notices();
    const auto vocal = vocalLane()->trackRef;
    const auto warm = session->addPreset (vocal, "Warm", {});
    const auto dark = session->addPreset (vocal, "Dark", {});
    ASSERT_TRUE (warm.isNotEmpty() && dark.isNotEmpty());

    const auto ticked = [&]
    {
        juce::StringArray names;
        for (const auto& row : chainSourceRows (facts(), 0))
            if (row.ticked)
                names.add (row.text);
        return names.joinIntoString (", ");
    };
    EXPECT_EQ (vocalLane()->reportKind, 0);
    EXPECT_EQ (ticked(), "Automatic");
    // The track's own chain plays: the menu and the list offer to save it as a preset.
    const auto offersSave = [&]
    {
        const auto menu = chainSourceRows (facts(), 0);
        const auto& list = controller->windowWords().listRows;
        return std::any_of (menu.begin(), menu.end(),
                            [] (const SourceMenuRow& row) { return row.text == "Save this chain as a preset"; }) &&
               std::any_of (list.begin(), list.end(),
                            [] (const ListRow& row) { return row.title == "Save this chain as a preset"; });
    };
    EXPECT_TRUE (vocalLane()->anyOwnEffectOutside);
    EXPECT_TRUE (offersSave());
    EXPECT_TRUE (controller->windowFace().shownState().saveToPreset);

    session->setChainMode (2, dark);
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->presetName == "Dark" && vocalLane()->state == 3; }))
        << notices();
    EXPECT_EQ (vocalLane()->reportKind, 2);
    EXPECT_EQ (vocalLane()->reportText, dark);
    EXPECT_EQ (vocalLane()->presetKey, dark);
    EXPECT_EQ (vocalLane()->presetText, dark);
    EXPECT_EQ (ticked(), "Dark");
    const auto& shown = controller->windowFace().shownState();
    EXPECT_EQ (shown.sourceKind, 2);
    EXPECT_EQ (shown.sourceItem, "Dark");
    // Dark plays, not Vocal's own chain: nothing of the track's is there to save.
    EXPECT_FALSE (vocalLane()->anyOwnEffectOutside);
    EXPECT_FALSE (offersSave());
    EXPECT_FALSE (shown.saveToPreset);

    session->setChainMode (0, {});
    ASSERT_TRUE (refreshUntil ([&] { return vocalLane()->presetName.isEmpty() && vocalLane()->state == 3; }))
        << notices();
    EXPECT_EQ (vocalLane()->reportKind, 0);
    EXPECT_EQ (vocalLane()->presetKey, "");
    EXPECT_EQ (ticked(), "Automatic");
    EXPECT_EQ (controller->windowFace().shownState().sourceKind, 0);
}
} // namespace quorlin::tolven::test

// Whether HALVERIN plays each track's own plug-ins: the window's face shows them, so they are
// followed whatever an older window saved. Made by their cause: Studio One arming Vocal on fake
// ports, its song on disk, a real session and a real controller.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include "ui/windowtexts/PresetRows.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorlin::tolven::test
{
namespace
{
std::optional<SourceMenuRow> sourceRow (const TolvenWindowFacts& facts, const juce::String& text)
{
    for (const auto& row : chainSourceRows (facts, 0))
        if (row.text == text)
            return row;
    return std::nullopt;
}

std::optional<FaceSettingRow> settingRow (ui::TolvenController& controller, int id)
{
    for (const auto& row : controller.windowFace().shownSettings())
        if (row.setting.id == id)
            return row;
    return std::nullopt;
}
} // namespace

// An older window left "Follow each track's plug-ins" off in the settings. The face shows each
// track's plug-ins, so Vocal's own are still read from the song and its source menu offers them;
// the face's settings page has no such switch.
TEST (TrackPluginsFacts, TheFaceShowsEachTracksPlugInsSoTheyAreFollowedWithTheSavedSwitchOff)
{
    StudioOneMutes daw;
    daw.takes = StudioOneMutes::Takes::asPressed;
    daw.moreSettings = R"("followTrackPlugins": false)";
    daw.start();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    EXPECT_FALSE (daw.session->followTrackPlugins());
    daw.dawShows (eightStrips, {2});
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& facts = daw.controller->windowFacts();
    ASSERT_TRUE (daw.stepsUntil ([&] { return !facts.lanes.empty() && facts.lanes[0].state == 3; }))
        << daw.noticeList();

    EXPECT_TRUE (facts.showTrackPlugins);
    EXPECT_TRUE (facts.followTrackPlugins);
    EXPECT_GE (daw.rig.linesContaining ("armed Vocal on input 1, not playing yet: no plug-ins; chain from the track's "
                                        "plug-ins in Take.song"),
               1)
        << "the song is read for Vocal's own plug-ins";
    const auto own = sourceRow (facts, "The track's own plug-ins");
    ASSERT_TRUE (own.has_value());
    EXPECT_TRUE (own->enabled);

    daw.controller->openSettings();
    daw.controller->refresh();
    EXPECT_FALSE (daw.controller->windowFace().shownSettings().empty());
    EXPECT_FALSE (settingRow (*daw.controller, 9).has_value());
    EXPECT_FALSE (daw.session->followTrackPlugins()) << "the saved choice stays as it was";
}

} // namespace quorlin::tolven::test

// Why the window offers a project it can't be sure of: the musician chose Song.cpr by hand, and
// the armed track in Cubase now has none of the plug-ins Song.cpr has on it. Made by its cause:
// Cubase's control-surface link on fake ports and its arm report, the saved project in the folder
// the follower watches, a real session on the simulated interface and a real controller over it.

#include "tests/follow/ProjectFollowRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

// Vocals, armed with Song.cpr's Comp and EQ, plays from Song.cpr, chosen by hand. Its plug-ins
// change to Verb, which Song.cpr doesn't have there: HALVERIN can't keep the choice on trust, so
// Vocals plays dry and the window asks whether Song.cpr is still the one open.
TEST (ProjectChoiceFacts, AProjectChosenByHandThatTheTrackNoLongerFitsIsAskedAbout)
{
    ProjectFollowRig cubase;
    const auto song = cubase.folder.getChildFile ("Song/Song.cpr");
    writeFile (song, cubase.past);
    cubase.projects->put (song, "Vocals", {"Comp", "EQ"});
    cubase.watchFolder = true;
    cubase.makeFollow();
    cubase.follow->pickProject (song);

    const auto windowFile = cubase.rig.folder.getChildFile ("tolven-window.json");
    windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["cubase"]})");
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = windowFile;
    setup.realProgram = false;
    setup.tryItWithoutWindow = true;
    ui::TolvenController controller (*cubase.session, *cubase.follow, setup);
    const auto& facts = controller.windowFacts();
    const auto refreshedUntil = [&] (const std::function<bool()>& done)
    {
        return runMessageLoopUntil (
            [&]
            {
                controller.refresh();
                return done();
            },
            20000);
    };

    cubase.report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    ASSERT_TRUE (refreshedUntil ([&] { return cubase.laneProject ("Vocals") == song; }))
        << noticeListOf (controller) << "\n" << cubase.rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (facts.candidateReason, 0);
    EXPECT_EQ (shownNoticeOf (controller, 40), nullptr) << noticeListOf (controller);

    cubase.report ({armedTrack ("Vocals", 0, "7", {"Verb"})});
    ASSERT_TRUE (refreshedUntil ([&] { return !facts.candidateFiles.isEmpty() && shownNoticeOf (controller, 40); }))
        << noticeListOf (controller) << "\n" << cubase.rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (facts.candidateReason, 4);
    EXPECT_EQ (facts.candidateFiles, juce::StringArray ("Song.cpr"));
    const auto* asks = shownNoticeOf (controller, 40);
    ASSERT_NE (asks, nullptr);
    EXPECT_EQ (asks->text, "You chose Song.cpr, but Vocals in Cubase now has none of the plug-ins Song.cpr has on "
                           "it, so Vocals plays without plug-ins. If Song.cpr is still the one open, press Keep it.");
    EXPECT_EQ (asks->button, "Keep it");
    EXPECT_EQ (cubase.laneProject ("Vocals"), juce::File()) << "dry meanwhile";
}

} // namespace quorlin::tolven::test

// The log's line when a quit asks first because a track is held muted in doubt. Made by its
// cause: Studio One's control-surface link on fake ports whose DAW side leaves HALVERIN's MUTE
// presses unanswered, a real session on the simulated interface and a real controller over it.

#include "tests/ui/controller/StudioOneSurfaceRig.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

// Studio One leaves HALVERIN's MUTE press on the armed Vocal unanswered and the user quits: the
// log names the one track held muted in doubt in the singular.
TEST (QuitHeldLogFacts, TheQuitsLineForOneTrackHeldSpeaksOfOne)
{
    StudioOneMutes daw;
    daw.startWithVocalArmed (StudioOneMutes::Takes::notAtAll);
    ASSERT_FALSE (::testing::Test::HasFatalFailure());
    const auto& entries = daw.link().muteLedger()->entryMap();
    ASSERT_TRUE (daw.stepsUntil (
        [&]
        {
            const auto vocal = entries.find ("mc:vocal");
            return vocal != entries.end() && vocal->second.repressPending;
        },
        100));

    daw.controller->controllerCommand (ui::TolvenController::quitCommand);
    ASSERT_EQ (daw.controller->windowFacts().quitHeldTracks, juce::StringArray ("Vocal"));
    const auto log = daw.rig.logLines().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("HALVERIN: Quit asked while Vocal is held muted in doubt: asks first")) << log;
    EXPECT_FALSE (log.contains ("Vocal are held")) << log;
}

} // namespace quorlin::tolven::test

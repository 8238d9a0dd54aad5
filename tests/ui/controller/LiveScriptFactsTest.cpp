// Live's script answering under HALVERIN's name: the follower's own Live link talking to a fake
// Live script, and what the window does once Live's set-up under an earlier name is answered.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
/** Puts the process-wide platform flag back whatever the case does. */
struct OnWindowsAgain
{
    ~OnWindowsAgain() { setOnWindowsFlag (true); }
};
} // namespace

// HALVERIN's current script answers in Live: the window knows it, so a Live set up under an
// earlier name needs telling no more once nothing else is left (here, off Windows, no driver
// step). Before the script answers, the telling stays.
TEST (LiveScriptFacts, TheCurrentScriptAnsweringEndsTheOldNameNotice)
{
    OnWindowsAgain restore;
    test::SessionRig rig;
    TolvenSession session (rig.baseSetup());
    session.setDawLink ("live");
    test::FakeLiveScript script (test::FakeLiveScript::freePort(), {"--track", "Vocal"});

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.livePort = script.port();
    TolvenFollow follow (session, options);
    follow.appStarted();
    follow.setFollowing (true);
    ASSERT_NE (follow.liveDawLink(), nullptr);

    WindowExtras extras;
    extras.dawNamesToTell = {"live"};
    setOnWindowsFlag (false);
    auto facts = collectTolvenWindowFacts (session, follow, extras);
    EXPECT_FALSE (facts.liveScriptNamed) << "nothing answered yet";
    EXPECT_TRUE (facts.dawNameToTell);
    EXPECT_FALSE (facts.oldNameDue());
    EXPECT_NE (windowNotice (facts).size(), 0u);

    ASSERT_TRUE (script.start());
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow.linkState() == LiveLinkState::connected; }, 20000));
    facts = collectTolvenWindowFacts (session, follow, extras);
    EXPECT_TRUE (facts.liveScriptNamed);
    EXPECT_TRUE (facts.oldNameDue()) << "the controller stops telling Live's old name";

    setOnWindowsFlag (true);
    facts = collectTolvenWindowFacts (session, follow, extras);
    EXPECT_FALSE (facts.oldNameDue()) << "on Windows the driver's step is still to tell";
}

// Live's script says it couldn't put back the Monitor of Vocal, which stays Off: the window tells
// the musician to set it, until Live reports it set again.
TEST (LiveScriptFacts, AMonitorLiveDidntPutBackIsToldUntilItIsSetAgain)
{
    test::SessionRig rig;
    TolvenSession session (rig.baseSetup());
    session.setDawLink ("live");
    test::FakeLiveScript script (test::FakeLiveScript::freePort(), {"--track", "Vocal", "--monitor", "off", "--trouble",
                                                                    "monitor of Vocal not put back"});
    ASSERT_TRUE (script.start());

    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.livePort = script.port();
    TolvenFollow follow (session, options);
    follow.appStarted();
    follow.setFollowing (true);
    ASSERT_NE (follow.liveDawLink(), nullptr);

    const auto told = [] (const TolvenWindowFacts& facts)
    {
        for (const auto& notice : windowNotice (facts))
            if (notice.id == 46)
                return notice.text;
        return juce::String();
    };
    TolvenWindowFacts facts;
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            facts = collectTolvenWindowFacts (session, follow, {});
            return !facts.monitorsNotRestored.isEmpty();
        },
        20000));
    EXPECT_EQ (facts.monitorsNotRestored, juce::StringArray ("Vocal"));
    EXPECT_EQ (told (facts), "Live didn't let HALVERIN set the Monitor of Vocal back, so it stays Off. In Live, set it "
                             "to Auto, or to In if you had it there.");

    // The musician sets it to Auto in Live.
    script.order (R"({"tracks": [{"index": 0, "name": "Vocal", "id": "t0", "armed": false, "in_type": "Ext. In", )"
                  R"("in_cat": "external", "in_ch": "1", "stereo": false, "monitor": "auto", "selected": false}]})");
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            facts = collectTolvenWindowFacts (session, follow, {});
            return facts.monitorsNotRestored.isEmpty();
        },
        20000));
    EXPECT_EQ (told (facts), "");
}

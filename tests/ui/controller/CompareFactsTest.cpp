// Comparing with the DAW's own chain, from a controller over a real session in which Live arms a
// track that plays: the face's compare words, the hint the user puts away, and the notice when
// Live stops answering while HALVERIN is off.

#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "ui/TolvenController.h"
#include "ui/texts/WindowSettings.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
/** Live as the follower sees it: it tells the armed tracks, but can't switch their Monitor. */
struct ComparingLiveLink : DawLink
{
    bool running = false;
    double setDelayMs = -1.0; // the project's delay as the report tells it; -1: not told

    juce::String dawId() const override { return "live"; }
    juce::String dawName() const override { return "Live"; }
    LinkAbilities abilities() const override
    {
        LinkAbilities given;
        given.readsChains = true;
        given.tellsArmedTracks = true;
        return given;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        return [] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.message = "The test loads this chain itself.";
            return handOver;
        };
    }

    void reportArmed (const juce::String& name)
    {
        const auto armed = test::armedTrack (name).track;
        LiveTrack track;
        track.name = armed.name;
        track.id = armed.id;
        track.index = 0;
        track.armed = true;
        track.inputCategory = "external";
        track.inputType = "Ext. In";
        track.inputChannel = "1";
        LiveArmReport report;
        report.valid = 1;
        report.project = armed.projectFile.getFullPathName();
        report.tracks = {track};
        report.armedCount = 1;
        report.delayMs = setDelayMs;
        state (LiveLinkState::connected);
        armReport (report);
    }

    void fallSilent() { state (LiveLinkState::silent); }
};

struct CompareFacts : test::TestGainSession
{
    std::shared_ptr<ComparingLiveLink> link = std::make_shared<ComparingLiveLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        TestGainSession::TearDown();
    }

    void playVocalUnderAController()
    {
        make();
        session->setDawLink ("live");
        const auto copy = test::SessionRig::testGainCopy (*session, 1.0f);
        ASSERT_NE (copy, nullptr);
        rig.chains.load ("Vocal", {copy});
        TolvenFollow::Options options;
        options.givenLink = link;
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);
        link->reportArmed ("Vocal");
        ASSERT_TRUE (waitUntilPlaying ("Vocal"));

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        // Set up once already, with HALVERIN's script in Live's User Library in the test's home:
        // the window tells its notices, not the set-up walk.
        windowFile.replaceWithText (R"({"setUpDone": true})");
        const auto script = platform::liveUserLibrary().getChildFile ("Remote Scripts/HALVERIN/__init__.py");
        ASSERT_TRUE (script.getParentDirectory().createDirectory());
        ASSERT_TRUE (script.replaceWithText ("VERSION = \"tolven-0.15.2\"\n"));
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.liveScriptOnDisk = [] { return platform::liveScriptOnDisk (platform::liveUserLibrary()); };
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (setup));
        controller->refresh();
    }

    const Notice* shownNotice (int id) const
    {
        for (const auto& notice : controller->windowWords().notices)
            if (notice.id == id)
                return &notice;
        return nullptr;
    }

    juce::String noticeList() const
    {
        juce::StringArray lines;
        for (const auto& notice : controller->windowWords().notices)
            lines.add (juce::String (notice.id) + ": " + notice.text);
        return lines.joinIntoString ("\n");
    }
};
using LiveReportFacts = CompareFacts;
} // namespace

TEST_F (CompareFacts, TheHintIsPutAwayAndLiveFallingSilentWhileComparingIsTold)
{
    playVocalUnderAController();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().canCompare;
        }));

    // Playing: the face offers to compare, and says the user turns on Live's monitoring.
    auto facts = controller->windowFacts();
    EXPECT_FALSE (facts.comparing);
    EXPECT_FALSE (facts.ability17) << "this Live link can't switch a Monitor";
    EXPECT_EQ (controller->windowFace().shownState().compareHint,
               "Click to turn HALVERIN off and hear Live's own chain. Turn on input monitoring in Live to hear it.");

    // Comparing: HALVERIN is off, and the hint says how to hear Live's own chain.
    ASSERT_TRUE (follow->setCompare (true));
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_TRUE (facts.comparing);
    EXPECT_FALSE (facts.compareHintDone);
    EXPECT_TRUE (controller->windowFace().shownState().comparing);
    EXPECT_EQ (controller->windowFace().shownState().compareHint,
               "Click to turn HALVERIN on again. Turn input monitoring off in Live first, so you don't hear yourself "
               "twice.");
    const auto* hint = shownNotice (34);
    ASSERT_NE (hint, nullptr) << noticeList();
    EXPECT_EQ (hint->text, "HALVERIN is off. To hear Vocal through Live's own chain, turn on its input monitoring "
                           "there. Turn it off again before you switch back.");
    EXPECT_EQ (hint->button, "Got it");

    // Got it: the hint is done, here and in the window's settings for the next start.
    controller->windowFace().onNotice (*hint);
    controller->refresh();
    EXPECT_TRUE (controller->windowFacts().compareHintDone);
    EXPECT_EQ (shownNotice (34), nullptr) << noticeList();
    EXPECT_TRUE (ui::readWindowSettings (rig.folder.getChildFile ("tolven-window.json")).compareHintDone);

    // Live stops answering while HALVERIN is off: the compare ends, naming the track.
    link->fallSilent();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            controller->refresh();
            return controller->windowFacts().compareEnd == 1;
        }));
    facts = controller->windowFacts();
    EXPECT_FALSE (facts.comparing);
    EXPECT_EQ (facts.compareTrack, "Vocal");
    const auto* ended = shownNotice (9);
    ASSERT_NE (ended, nullptr) << noticeList();
    EXPECT_EQ (ended->text, "Live stopped answering while you compared, so nothing plays here. If you turned on input "
                            "monitoring for Vocal in Live, turn it off again, then check that Live is still open.");
}

// The delay Live's report sets for the project makes the face's delay sentence exact; a report
// without it leaves the DAW's path as an estimate.
TEST_F (LiveReportFacts, TheDelayLiveSetsIsTheFacesExactPathThroughLive)
{
    link->setDelayMs = 12.0;
    playVocalUnderAController();
    controller->refresh();
    auto facts = controller->windowFacts();
    EXPECT_DOUBLE_EQ (facts.dawSetDelayMs, 12.0);
    // The simulated interface's round trip, 42.7 ms, and the 12 ms Live sets.
    EXPECT_NEAR (facts.roundTripMs, 42.667, 0.001);
    EXPECT_EQ (controller->windowFace().shownState().delaySentence,
               juce::String (juce::CharPointer_UTF8 ("Interface 0.0\xc2\xa0ms + plug-ins 0.0\xc2\xa0ms. You hear yourself "
                                                     "0.0\xc2\xa0ms after you play. Live would take 54.7\xc2\xa0ms.")));

    link->setDelayMs = -1.0;
    link->reportArmed ("Vocal");
    controller->refresh();
    facts = controller->windowFacts();
    EXPECT_DOUBLE_EQ (facts.dawSetDelayMs, -1.0);
    EXPECT_EQ (controller->windowFace().shownState().delaySentence,
               juce::String (juce::CharPointer_UTF8 ("Interface 0.0\xc2\xa0ms + plug-ins 0.0\xc2\xa0ms. You hear yourself "
                                                     "0.0\xc2\xa0ms after you play. Live would take over "
                                                     "42.7\xc2\xa0ms.")));
}

} // namespace quorlin::tolven::test

// The follower over Pro Tools' own scripting service, as tests/peers/fake_ptsl.py serves it, with
// the follower's own control-surface link over a real session on the simulated interface.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
    // The session text Pro Tools exports: Bass alone, so the armed Vocal plays dry for a reason.
    const char* const bassOnlyText = "SESSION NAME:\tSong\r\n"
                                     "\r\n"
                                     "T R A C K   L I S T I N G\r\n"
                                     "TRACK NAME:\tBass\r\n"
                                     "COMMENTS:\t\r\n"
                                     "USER DELAY:\t0 Samples\r\n"
                                     "STATE: \r\n"
                                     "PLUG-INS: \r\n";

    juce::String tracksJson (const juce::String& secondName)
    {
        return R"([{"name":"Vocal","id":"t1","type":"TT_Audio","track_attributes":{"is_record_enabled":true}},)"
               R"({"name":")" +
               secondName + R"(","id":"t2","type":"TT_Audio","track_attributes":{}}])";
    }
} // namespace

// Another track of the session is renamed in Pro Tools: the chains read from the session that
// play dry for a reason are read again, as the names they were read by have changed.
TEST (FollowerProTools, ASessionsTrackNamesChangingReadsTheDryChainsAgain)
{
    SessionRig rig;
    const auto hand = rig.folder.getChildFile ("hand.json");
    auto scenario = juce::JSON::parse (R"({"session_path":"/S/Song.ptx","tracks":)" + tracksJson ("Bass") + "}");
    scenario.getDynamicObject()->setProperty ("session_text", bassOnlyText);
    scenario.getDynamicObject()->setProperty ("hand_file", hand.getFullPathName());
    FakePtsl ptsl (scenario);
    ASSERT_FAKE_STARTED (ptsl);

    *rig.list = {device ("Duo")};
    rig.folder.getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");
    TolvenSession session (rig.sourceSetup());
    session.refreshInterfaces();

    auto ports = std::make_shared<FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = FakePorts::maker (ports);
    options.ptslHost = "127.0.0.1";
    options.ptslPort = ptsl.port();
    options.ptslTimes[0] = options.ptslTimes[1] = options.ptslTimes[2] = 50;
    options.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_NE (follow.controllerDawLink(), nullptr);

    const auto vocalPlaysDry = [&]
    {
        for (const auto& entry : session.trackChains().getEntries())
            if (entry->ref.name == "Vocal" && entry->state == TrackChainEntry::loaded && !entry->rereadWanted)
                return entry->dryReason.contains ("has no track called Vocal");
        return false;
    };
    ASSERT_TRUE (runMessageLoopUntil (vocalPlaysDry, 30000)) << follow.followPlan().message;
    const auto readsBefore = ptsl.requestsOf ("ExportSessionInfoAsText").size();

    ASSERT_TRUE (hand.replaceWithText (R"({"tracks":)" + tracksJson ("Bass 2") + "}"));
    EXPECT_TRUE (
        runMessageLoopUntil ([&] { return ptsl.requestsOf ("ExportSessionInfoAsText").size() > readsBefore; }, 10000))
        << "Vocal's chain is read again from the session";
    EXPECT_TRUE (runMessageLoopUntil (vocalPlaysDry, 10000));
}

} // namespace quorlin::tolven::test

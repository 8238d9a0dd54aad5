/*
 * Runs a TolvenFollow against a fake Live script and checks the notices built from the facts
 * collected on the way. The fixture saves a Set, starts the script, prepares the session and then
 * starts the follower on the script's port. The test waits in the message loop for each link
 * state, collects the facts anew, and passes them to windowNotice.
 */
#include "follow/TolvenFollow.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/session/TestGainSession.h"
#include "ui/windowtexts/FactsJson.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

using namespace quorlin::tolven;
using test::FakeLiveScript;

namespace
{
// The limit for each single wait, one minute in milliseconds.
constexpr int longWaitMs = 60000;

/** The follower on the Live link beside the fake Live script: a saved Set with "Vocal" armed. */
struct PeersLiveNotices : test::TestGainSession
{
    std::unique_ptr<FakeLiveScript> script;
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        // The base class goes first because rig.folder is used right below. A failed ASSERT here
        // leaves later members null and skips the test body, but TearDown still runs, and reset on
        // an empty pointer does nothing.
        TestGainSession::SetUp();
        const auto set = rig.folder.getChildFile ("Set");
        ASSERT_TRUE (set.createDirectory());
        const auto song = set.getChildFile ("Song.als");
        ASSERT_TRUE (song.create());
        // The script takes a free port and must be running before the follower, which gets the
        // same port through options.livePort.
        script = std::make_unique<FakeLiveScript> (
            FakeLiveScript::freePort(),
            juce::StringArray{"--track", "Vocal", "--armed", "Vocal", "--set", song.getFullPathName()});
        ASSERT_TRUE (script->start());

        make();
        // The DAW choice and the follow setting are in the session before the follower is built
        // with useStoredDaw on.
        session->setDawLink ("live");
        session->setFollowArmedTrack (true);

        TolvenFollow::Options options;
        options.liveNative = true;
        options.useStoredDaw = true;
        options.maxTracks = 4;
        options.livePort = script->port();
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->appStarted();
    }

    void TearDown() override
    {
        // Taken down in reverse order: the follower was built on the session and talks to the
        // script, so it goes before both.
        follow.reset();
        script.reset();
        TestGainSession::TearDown();
    }
};

/** With HALVERIN_KEEP_FACTS set to a folder, the facts are kept there as a fixture. */
void keepFacts (const TolvenWindowFacts& facts, const juce::String& name)
{
    // getenv returns null when the variable isn't set, so an ordinary run writes no file.
    if (auto* folder = std::getenv ("HALVERIN_KEEP_FACTS"))
        juce::File (juce::String (folder)).getChildFile (name).replaceWithText (factsJson (facts));
}

juce::String listed (const NoticeList& list)
{
    juce::String out;
    for (const auto& notice : list)
        out << notice.id << ": " << notice.text << "\n";
    return out;
}
} // namespace

TEST_F (PeersLiveNotices, ArmedThenSilent)
{
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }, longWaitMs));
    // Being connected doesn't yet mean that the armed track has a lane, so the lanes need a wait
    // of their own before the facts are collected.
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !session->laneRows().empty(); }, longWaitMs))
        << follow->followPlan().message;

    const auto facts = collectTolvenWindowFacts (*session, *follow, {});
    ASSERT_EQ (facts.lanes.size(), 1u);
    EXPECT_EQ (facts.lanes[0].label, "Vocal");
    keepFacts (facts, "live-vocal-armed.json");
    const auto armed = windowNotice (facts);
    // Other notices may appear; only 9, 10 and 11, which say that nothing plays here, must be
    // absent while the armed track is followed.
    for (const auto& notice : armed)
        EXPECT_TRUE (notice.id != 9 && notice.id != 10 && notice.id != 11) << listed (armed);

    // The script stays up and merely stops answering, which is what moves the link from connected
    // to silent.
    script->order (R"({"silence": true})");
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::silent; }, longWaitMs));

    const auto silentFacts = collectTolvenWindowFacts (*session, *follow, {});
    keepFacts (silentFacts, "live-vocal-silent.json");
    const auto silent = windowNotice (silentFacts);
    // Points into the list above, so that list has to stay alive and unchanged while it is used.
    // The ASSERT below guards the reads that follow.
    const Notice* stopped = nullptr;
    for (const auto& notice : silent)
        if (notice.id == 9)
            stopped = &notice;

    ASSERT_NE (stopped, nullptr) << listed (silent);
    // Only the beginning is compared, because the advice after it depends on whether the DAW
    // counts as running.
    EXPECT_TRUE (stopped->text.startsWith ("Live has stopped answering, so nothing plays here. ")) << stopped->text;
    EXPECT_EQ (stopped->title, "Live stopped answering");
    EXPECT_TRUE (stopped->shortText.startsWith ("Nothing plays here. ")) << stopped->shortText;
}

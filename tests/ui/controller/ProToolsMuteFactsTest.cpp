// What the window says when Pro Tools refuses to quiet the track HALVERIN plays: muting it, or
// turning its input monitoring off, as HALVERIN is set to. Made by their cause: Pro Tools'
// scripting service as tests/peers/fake_ptsl.py serves it, refusing Vocal's switches, with the
// follower's own link over a real session on the simulated interface and a real controller.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/links/protools/FakePtsl.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{
namespace
{
// The result points into texts.notices, so it's good only while those texts stay as they are. The
// first notice with the id wins. Null means the window doesn't show that notice, which one test
// below expects, while the others check for it before reading the text.
const Notice* noticeOf (const WindowTexts& texts, int id)
{
    for (const auto& notice : texts.notices)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

// Used for failure messages: a wait that times out then prints what the window did say, one notice
// a line in the form "47: text".
juce::String noticeList (const WindowTexts& texts)
{
    juce::StringArray lines;
    for (const auto& notice : texts.notices)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}
} // namespace

TEST (ProToolsMuteFacts, ATrackProToolsWontQuietIsNamedWithWhatToDo)
{
    // One row for each way of quieting a track. quietMode goes into the follower's options, and
    // mutes is what the facts must then report: 0 gives true, 1 gives false.
    const struct
    {
        const char* what;
        int quietMode;
        bool mutes;
        const char* notice;
    } cases[] = {
        {"quieted by muting", 0, true,
         "Pro Tools didn't let HALVERIN mute Vocal, so you may hear yourself twice. Mute it in Pro Tools."},
        {"quieted by input monitoring", 1, false,
         "Pro Tools didn't let HALVERIN turn off the input monitoring of Vocal, so you may hear yourself twice. Turn "
         "it off in Pro Tools."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Vocal is both armed and input monitored, so either way of quieting has something to
        // switch off. Bass is neither armed nor refused, and so must not turn up in the facts.
        FakePtsl ptsl (juce::JSON::parse (
            R"({"session_path":"/S/Song.ptx","refuse_tracks":["Vocal"],"tracks":[
                {"name":"Vocal","id":"t1","type":"TT_Audio",
                 "track_attributes":{"is_record_enabled":true,"is_input_monitoring_on":true}},
                {"name":"Bass","id":"t2","type":"TT_Audio","track_attributes":{}}]})"));
        ASSERT_FAKE_STARTED (ptsl);

        SessionRig rig;
        *rig.list = {device ("Duo")};
        // Both settings files are written before the session and the controller are built on them.
        // With useStoredDaw set below, the link to Pro Tools comes from these settings and not
        // from a choice made in the test.
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");
        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["pro-tools"]})");
        setOnWindowsFlag (false);
        TolvenSession session (rig.sourceSetup());
        session.refreshInterfaces();

        auto ports = std::make_shared<FakePorts::Record>();
        TolvenFollow::Options options;
        options.useStoredDaw = true;
        options.portMaker = FakePorts::maker (ports);
        // The loopback address and the fake's own port lead the link to the fake, not to a Pro
        // Tools that may be running on the same machine.
        options.ptslHost = "127.0.0.1";
        options.ptslPort = ptsl.port();
        options.ptslTimes[0] = options.ptslTimes[1] = options.ptslTimes[2] = 50;
        options.ptslQuietMode = c.quietMode;
        // Whatever name it's asked about, the hook answers with no folders, so the result doesn't
        // depend on projects found on the machine running the test.
        options.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        // The follower is built on the session, and the controller on both. Declared in this order
        // they are destroyed in reverse, so the controller goes first and the fake outlives the
        // link that talks to it.
        TolvenFollow follow (session, options);
        follow.appStarted();
        // Without a link the wait below could only run out its time, so a missing one is reported
        // here at once.
        ASSERT_NE (follow.controllerDawLink(), nullptr);
        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        ui::TolvenController controller (session, follow, setup);

        // Kept as a reference on purpose: the wait calls refresh() and then looks at the same
        // facts again, so they must be the controller's own and not a copy.
        const auto& facts = controller.windowFacts();
        // The refusal arrives over a real connection while the message loop runs, so the test asks
        // repeatedly, for up to 30000, instead of checking once after the start.
        ASSERT_TRUE (runMessageLoopUntil (
            [&]
            {
                controller.refresh();
                return !facts.notMutedByDaw.isEmpty();
            },
            30000))
            << noticeList (controller.windowWords());
        EXPECT_EQ (facts.notMutedByDaw, juce::StringArray ("Vocal"));
        EXPECT_TRUE (facts.notUnmutedByDaw.isEmpty());
        EXPECT_EQ (facts.mutesTracks, c.mutes);
        // Notice 47 also stands for a refused unmute, as the last test shows, so finding the id
        // isn't enough and the text is compared too.
        const auto* refused = noticeOf (controller.windowWords(), 47);
        ASSERT_NE (refused, nullptr) << noticeList (controller.windowWords());
        EXPECT_EQ (refused->text, c.notice);
    }
    setOnWindowsFlag (true);
}

// HALVERIN muted Vocal in Pro Tools and ended without its stop, as in a crash. At the next start
// Vocal is still muted there: HALVERIN unmutes it and says so, and why when the session was saved
// with Vocal muted.
TEST (ProToolsMuteFacts, ATrackLeftMutedLastRunIsGivenBackAtTheNextStart)
{
    const struct
    {
        const char* what;
        bool savedMeanwhile;
        const char* notice;
    } cases[] = {
        {"the session not saved since", false,
         "Vocal in Pro Tools was still muted from the last time HALVERIN played it. HALVERIN unmuted it. Save the "
         "session to keep it unmuted."},
        {"the session saved with Vocal muted", true,
         "Vocal in Pro Tools was still muted from the last time HALVERIN played it, because the session was saved "
         "then. HALVERIN unmuted it. Save the session to keep it unmuted."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SessionRig rig;
        // This session is a real file, unlike the path in the other tests, because its
        // modification time is what tells the two cases apart.
        const auto sessionFile = rig.home.home().getChildFile ("Sessions/Song.ptx");
        ASSERT_TRUE (sessionFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (sessionFile.replaceWithText ("saved"));
        ASSERT_TRUE (sessionFile.setLastModificationTime (juce::Time (1'700'000'000'000)));
        const auto heldFile = rig.folder.getChildFile ("pro-tools-held.json");
        // Builds what Pro Tools serves for the one track. served (true, false) gives
        // is_record_enabled true and is_muted false, the state before HALVERIN mutes Vocal.
        const auto served = [&] (bool armed, bool muted)
        {
            return juce::JSON::parse (R"({"session_path":")" + sessionFile.getFullPathName() +
                                      R"(","tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio",
                                      "track_attributes":{"is_record_enabled":)" +
                                      (armed ? "true" : "false") + R"(,"is_muted":)" + (muted ? "true" : "false") +
                                      "}}]}");
        };

        *rig.list = {device ("Duo")};
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");
        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["pro-tools"]})");
        setOnWindowsFlag (false);
        // One session serves both runs. What makes a new start here is a new follower and
        // controller, made by run() over the same folder.
        TolvenSession session (rig.sourceSetup());
        session.refreshInterfaces();
        auto ports = std::make_shared<FakePorts::Record>();

        // The follower and the controller live only as long as this call, so meanwhile must do all
        // its waiting and checking before it returns.
        const auto run = [&] (FakePtsl& ptsl, const std::function<void (ui::TolvenController&)>& meanwhile)
        {
            TolvenFollow::Options options;
            options.useStoredDaw = true;
            options.portMaker = FakePorts::maker (ports);
            options.ptslHost = "127.0.0.1";
            options.ptslPort = ptsl.port();
            options.ptslTimes[0] = options.ptslTimes[1] = options.ptslTimes[2] = 50;
            options.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
            TolvenFollow follow (session, options);
            follow.appStarted();
            ui::TolvenController::Setup setup;
            setup.windowSettingsFile = windowFile;
            setup.realProgram = false;
            setup.tryItWithoutWindow = true;
            ui::TolvenController controller (session, follow, setup);
            meanwhile (controller);
        };

        // The first run: Vocal armed and muted by HALVERIN; what it wrote then outlives it.
        juce::String held;
        {
            FakePtsl first (served (true, false));
            ASSERT_FAKE_STARTED (first);
            run (first,
                 [&] (ui::TolvenController&)
                 {
                     ASSERT_TRUE (runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("Vocal"); },
                                                       30000));
                     // Copied while the follower is still running, since its orderly end, when
                     // run() returns, may change the file.
                     held = heldFile.loadFileAsString();
                 });
            // A failed ASSERT inside a lambda leaves only that lambda. This check ends the test
            // itself, so the second run doesn't start from an empty held text.
            ASSERT_FALSE (::testing::Test::HasFatalFailure());
        }
        // Putting the copy back undoes whatever the orderly end did to the file, so the next start
        // finds what a crash would have left.
        ASSERT_TRUE (heldFile.replaceWithText (held));
        // The user saved the session meanwhile, with Vocal muted as HALVERIN left it.
        if (c.savedMeanwhile)
        {
            // juce::Time counts milliseconds, so this is 100 seconds after the time set at the
            // top. In the other case the file keeps its first time and mutedWhenSaved must stay
            // false.
            ASSERT_TRUE (sessionFile.setLastModificationTime (juce::Time (1'700'000'100'000)));
        }

        // The next start: Vocal disarmed and still muted in Pro Tools.
        FakePtsl next (served (false, true));
        // Vocal is served disarmed, so there's no reason to quiet it again and the leftover mute
        // is all that remains to deal with.
        ASSERT_FAKE_STARTED (next);
        run (next,
             [&] (ui::TolvenController& controller)
             {
                 const auto& facts = controller.windowFacts();
                 ASSERT_TRUE (runMessageLoopUntil (
                     [&]
                     {
                         controller.refresh();
                         return !facts.unmutedFromLastTime.isEmpty();
                     },
                     30000))
                     << noticeList (controller.windowWords()) << "\n" << held;
                 EXPECT_EQ (facts.unmutedFromLastTime, juce::StringArray ("Vocal"));
                 EXPECT_EQ (facts.mutedWhenSaved, c.savedMeanwhile);
                 const auto* unmuted = noticeOf (controller.windowWords(), 29);
                 ASSERT_NE (unmuted, nullptr) << noticeList (controller.windowWords());
                 EXPECT_EQ (unmuted->text, c.notice);
                 EXPECT_EQ (unmuted->button, "Got it");

                 // Its own button puts it away.
                 controller.buttons().noticeButton (*unmuted);
                 // The refresh may rebuild the notices, so unmuted isn't read after it and the
                 // notice is looked up again by its id.
                 controller.refresh();
                 EXPECT_TRUE (facts.unmutedFromLastTime.isEmpty());
                 EXPECT_EQ (noticeOf (controller.windowWords(), 29), nullptr) << noticeList (controller.windowWords());
             });
    }
    setOnWindowsFlag (true);
}

// Vocal muted by HALVERIN while it played; disarmed, Pro Tools won't let HALVERIN unmute it: the
// window says so. Pro Tools' service is served anew at the disarm with the refusal in it.
TEST (ProToolsMuteFacts, AGiveBackProToolsRefusesIsNamedWithWhatToDo)
{
    SessionRig rig;
    // The leading juce::String is needed: without it the first + would try to add two plain
    // character pointers, which doesn't compile. Without refuses, the refuse_tracks entry is left
    // out altogether.
    const auto served = [&] (bool armed, bool muted, bool refuses)
    {
        return juce::JSON::parse (juce::String (R"({"session_path":"/S/Song.ptx",)") +
                                  (refuses ? R"("refuse_tracks":["Vocal"],)" : "") +
                                  R"("tracks":[{"name":"Vocal","id":"t1","type":"TT_Audio",
                                  "track_attributes":{"is_record_enabled":)" +
                                  (armed ? "true" : "false") + R"(,"is_muted":)" + (muted ? "true" : "false") +
                                  "}}]}");
    };
    // Held by pointer so that this fake can be replaced by another while the follower goes on
    // running.
    auto ptsl = std::make_unique<FakePtsl> (served (true, false, false));
    ASSERT_FAKE_STARTED (*ptsl);
    // Remembered because the follower keeps the port it was given, so the second fake has to
    // listen on the same one.
    const int port = ptsl->port();

    *rig.list = {device ("Duo")};
    rig.folder.getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "pro-tools", "followArmedTrack": true})");
    const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
    windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": ["pro-tools"]})");
    setOnWindowsFlag (false);
    TolvenSession session (rig.sourceSetup());
    session.refreshInterfaces();
    auto ports = std::make_shared<FakePorts::Record>();
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.portMaker = FakePorts::maker (ports);
    options.ptslHost = "127.0.0.1";
    options.ptslPort = port;
    options.ptslTimes[0] = options.ptslTimes[1] = options.ptslTimes[2] = 50;
    options.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
    TolvenFollow follow (session, options);
    follow.appStarted();
    ui::TolvenController::Setup setup;
    setup.windowSettingsFile = windowFile;
    setup.realProgram = false;
    setup.tryItWithoutWindow = true;
    ui::TolvenController controller (session, follow, setup);
    const auto heldFile = rig.folder.getChildFile ("pro-tools-held.json");
    // Vocal in this file shows that HALVERIN has taken hold of the track. Disarming it earlier
    // could leave nothing to give back. The wait reads the file and not the facts, so it needs no
    // refresh().
    ASSERT_TRUE (runMessageLoopUntil ([&] { return heldFile.loadFileAsString().contains ("Vocal"); }, 30000));

    // Disarmed, with Vocal muted, and Pro Tools refuses its switches now.
    ptsl.reset();
    // The old fake is taken down in a step of its own, because make_unique builds the new one
    // before the assignment would destroy the old, and the port would still be taken.
    ptsl = std::make_unique<FakePtsl> (served (false, true, true), port);
    ASSERT_FAKE_STARTED (*ptsl);
    const auto& facts = controller.windowFacts();
    ASSERT_TRUE (runMessageLoopUntil (
        [&]
        {
            controller.refresh();
            return !facts.notUnmutedByDaw.isEmpty();
        },
        30000))
        << noticeList (controller.windowWords());
    EXPECT_EQ (facts.notUnmutedByDaw, juce::StringArray ("Vocal"));
    // Refused mutes and refused unmutes are kept in separate lists. Vocal's first mute went
    // through, so only the list for unmuting may name it.
    EXPECT_TRUE (facts.notMutedByDaw.isEmpty());
    const auto* refused = noticeOf (controller.windowWords(), 47);
    ASSERT_NE (refused, nullptr) << noticeList (controller.windowWords());
    EXPECT_EQ (refused->text,
               "Pro Tools didn't let HALVERIN unmute Vocal, so it may still be muted there. Unmute it in Pro Tools.");
    setOnWindowsFlag (true);
}

} // namespace quorlin::tolven::test

#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"
#include "tests/follow/ProjectFollowRig.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace quorlin::tolven;

namespace
{
using test::armedTrack;
using test::writeFile;

struct MatchingRig : ::testing::Test, test::ProjectFollowRig
{
};

struct CubaseCompare : MatchingRig
{
};

struct LogicMatch : MatchingRig
{
    /** Logic Pro shows these names on the first unit's strips. */
    bool showStrips (const juce::StringArray& strips)
    {
        std::vector<uint8_t> bytes{0xf0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x00};
        for (int k = 0; k < 8; ++k)
            for (auto c : strips[k].substring (0, 6).paddedRight (' ', 7))
                bytes.push_back ((uint8_t)c);
        bytes.push_back (0xf7);

        if (!ports->receive (0, bytes))
            return false;

        return test::runMessageLoopUntil (
            [&]
            {
                follow->controllerDawLink()->takeQueuedMessages();
                return follow->controllerDawLink()->trackNames().contains (strips[0]);
            },
            20000);
    }

    /** Logic Pro flashes the REC/RDY lamp of this strip of the first unit: the strip is armed,
        and the link's own reports say so. */
    bool flashRecReady (int strip)
    {
        if (!ports->receive (0, {0x90, (uint8_t)strip, 0x01}))
            return false;

        return test::runMessageLoopUntil (
            [&]
            {
                follow->controllerDawLink()->takeQueuedMessages();
                return follow->controllerDawLink()->stripsReport().armedCount > 0;
            },
            20000);
    }

    juce::File package (const juce::String& name, juce::int64 savedMs)
    {
        const auto file = folder.getChildFile (name + ".logicx");
        writeFile (file.getChildFile ("Alternatives/000/ProjectData"), savedMs);
        return file;
    }
};
} // namespace

//==============================================================================
TEST_F (CubaseCompare, APendingComparePlaysDryAndLooksAgainAt4100Ms)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "Verb"});
    projects->held = true;
    makeFollow();
    useProject (song);

    report ({armedTrack ("Vocals", 0, "7", {"Comp", "Verb"})});
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals plays dry until its plug-ins are compared with the projects found "
                         "(Song.cpr in use)"));
    EXPECT_EQ (laneProject ("Vocals"), juce::File()) << "dry while the compare is out";
    EXPECT_EQ (follow->projectStatus().waitingForCompare, juce::StringArray ("Vocals"));
    EXPECT_EQ (follow->projectStatus().dryTracks, juce::StringArray ("Vocals"));
    EXPECT_FALSE (follow->projectStatus().cubaseCompareSlow);

    // The re-check comes 4100 ms after the compare started, and finds it slow.
    clock.advance (3999);
    test::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_FALSE (follow->projectStatus().cubaseCompareSlow);
    clock.advance (101);
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->projectStatus().cubaseCompareSlow; }, 20000));
    EXPECT_TRUE (follow->projectStatus().cubaseCompareSlowShown);

    // The compare finds the same plug-ins in the project in use: the track plays from it.
    projects->held = false;
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals against 1 project(s): Song.cpr: same plug-ins"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));
    EXPECT_TRUE (follow->projectStatus().waitingForCompare.isEmpty());
    EXPECT_FALSE (follow->projectStatus().cubaseCompareSlowShown);
    EXPECT_EQ (session->parameterFollower().cubaseStripDry ("7", 0), std::optional<bool> (false));
}

TEST_F (CubaseCompare, ACompareStillOutWhenCubaseComesBackKeepsTheTrackDry)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "Verb"});
    projects->held = true;
    makeFollow();
    useProject (song);

    report ({armedTrack ("Vocals", 0, "7", {"Comp", "Verb"})});
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals plays dry until its plug-ins are compared"));

    // Cubase goes quiet and comes back while the compare is still out: a new project context
    // starts, and the same track is reported again before the old compare has answered.
    follow->controllerDawLink()->state (LiveLinkState::silent);
    clock.advance (60000);
    follow->controllerDawLink()->state (LiveLinkState::connected);
    ASSERT_TRUE (logged ("starts (Cubase connected)"));
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "Verb"})});
    test::runMessageLoopUntil ([] { return false; }, 100);

    EXPECT_EQ (laneProject ("Vocals"), juce::File()) << "dry while no compare has answered";
    EXPECT_EQ (follow->projectStatus().waitingForCompare, juce::StringArray ("Vocals"));
    EXPECT_EQ (follow->projectStatus().dryTracks, juce::StringArray ("Vocals"));

    // The old answer is the ended context's; the compare run after it lets the track play.
    projects->held = false;
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals against 1 project(s): Song.cpr: same plug-ins"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));
    EXPECT_TRUE (follow->projectStatus().waitingForCompare.isEmpty());
}

TEST_F (CubaseCompare, ACompareAnsweredBeforeCubaseComesBackIsTheEndedContexts)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "Verb"});
    makeFollow();
    useProject (song);

    report ({armedTrack ("Vocals", 0, "7", {"Comp", "Verb"})});
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals against 1 project(s): Song.cpr: same plug-ins"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));

    // Cubase goes quiet and comes back with the same track and inserts, and nothing saved since:
    // the compare is the same one, but its answer was the ended context's. Its reads are cached:
    // the job is held before it reads.
    comparesWait->store (true);
    follow->controllerDawLink()->state (LiveLinkState::silent);
    clock.advance (60000);
    follow->controllerDawLink()->state (LiveLinkState::connected);
    ASSERT_TRUE (logged ("starts (Cubase connected)"));
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "Verb"})});
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals plays dry until its plug-ins are compared", 2));

    EXPECT_EQ (laneProject ("Vocals"), juce::File()) << "dry until this context's compare answers";
    EXPECT_EQ (follow->projectStatus().waitingForCompare, juce::StringArray ("Vocals"));

    comparesWait->store (false);
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals against 1 project(s): Song.cpr: same plug-ins", 2));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));
    EXPECT_TRUE (follow->projectStatus().waitingForCompare.isEmpty());
}

TEST_F (CubaseCompare, OnlyChangedInsertsOrASaveRunANewCompare)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp"});
    makeFollow();
    useProject (song);

    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s)"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));
    EXPECT_EQ (projects->readCount(), 1);

    // The same inserts again: nothing runs.
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    test::runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (rig.linesContaining ("Cubase's Vocals against"), 1);

    // A save changes the key; the cache reads the new save once.
    writeFile (song, past + 60000);
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s)", 2));
    EXPECT_EQ (projects->readCount(), 2);

    // An insert changed while a compare is out: its result is dropped, one new compare follows.
    writeFile (song, past + 120000);
    projects->held = true;
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    test::runMessageLoopUntil ([] { return false; }, 50);
    report ({armedTrack ("Vocals", 0, "7", {"EQ"})});
    projects->held = false;
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s)", 3));
    test::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (rig.linesContaining ("Cubase's Vocals against"), 3) << rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (rig.linesContaining ("Song.cpr: other plug-ins (slot 1: Cubase has EQ, the file Comp)"), 1)
        << rig.logLines().joinIntoString ("\n");
}

TEST_F (CubaseCompare, OtherPlugInsInItsOwnPickPlayDryUntilSureAndSayItOnce)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "EQ"});
    watchFolder = true;
    makeFollow();
    // The link names a project that is gone; the watch finds the saved one.
    useProject (folder.getChildFile ("Gone/Gone.cpr"));
    follow->lookForProjectNow();
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow->projectWatcher()->lastResult().file == song; }, 20000));

    report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    ASSERT_TRUE (logged ("Cubase's Vocals: P"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->controllerDawLink()->projectFile() == song; }, 20000))
        << rig.logLines().joinIntoString ("\n");
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::chain);

    report ({armedTrack ("Vocals", 0, "7", {"Verb"})});
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s): Song.cpr: other plug-ins ("));
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals plays dry: not sure Song.cpr is the project open (P"));
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow->projectStatus().dryTracks.contains ("Vocals"); }, 20000));
    EXPECT_EQ (laneProject ("Vocals"), juce::File());
    EXPECT_TRUE (follow->projectStatus().cubaseNoMatch);
    EXPECT_EQ (session->parameterFollower().cubaseStripDry ("7", 0), std::optional<bool> (true));

    // A second compare with the same outcome does not say it again.
    report ({armedTrack ("Vocals", 0, "7", {"Verb", "Delay"})});
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s)", 3));
    test::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (rig.linesContaining ("plays dry: not sure"), 1) << rig.logLines().joinIntoString ("\n");
}

TEST_F (CubaseCompare, ACompareStartedWhileAResultIsTakenSetsTheDryMarks)
{
    // Taking a result calls the window's hook, during which Cubase tells the inserts back as they
    // were (after a save) and a newer compare starts: the older result's "other plug-ins" must not
    // mark the playing track dry.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp"});
    makeFollow();
    useProject (song);

    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    const auto plays = [&]
    {
        for (const auto& row : session->laneRows())
            if (row.track.name == "Vocals")
                return row.track.projectFile == song && session->chainStatusOf (row.track).state == 4;
        return false;
    };
    ASSERT_TRUE (test::runMessageLoopUntil (plays, 20000));
    ASSERT_EQ (session->parameterFollower().cubaseStripDry ("7", 0), std::optional<bool> (false));

    bool told = false;
    follow->changeHook = [&]
    {
        if (!told && rig.linesContaining ("Cubase's Vocals against 1 project(s): Song.cpr: other plug-ins") > 0)
        {
            told = true;
            projects->held = true;
            writeFile (song, past + 60000);
            report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
        }
    };
    report ({armedTrack ("Vocals", 0, "7", {"Verb"})});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return told; }, 20000)) << rig.logLines().joinIntoString ("\n");
    test::runMessageLoopUntil ([] { return false; }, 200);

    EXPECT_EQ (rig.linesContaining ("plays dry: not sure"), 0) << rig.logLines().joinIntoString ("\n");
    EXPECT_NE (session->parameterFollower().cubaseStripDry ("7", 0), std::optional<bool> (true));
    EXPECT_FALSE (follow->projectStatus().dryTracks.contains ("Vocals"));

    // The newer compare's result decides.
    projects->held = false;
    ASSERT_TRUE (logged ("Cubase's Vocals against 1 project(s): Song.cpr: same plug-ins", 2));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return laneProject ("Vocals") == song; }, 20000));
    EXPECT_EQ (session->parameterFollower().cubaseStripDry ("7", 0), std::optional<bool> (false));
    follow->changeHook = nullptr;
}

TEST_F (CubaseCompare, ADawPickedWhileTheChosenProjectIsTakenEndsTheResult)
{
    // Taking the chosen project runs plug-in code, whose own loop picks another DAW: what is left
    // of Cubase's result marks no strip of the new DAW's tracks.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "EQ"});
    watchFolder = true;
    makeFollow();
    useProject (folder.getChildFile ("Gone/Gone.cpr"));
    follow->lookForProjectNow();
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow->projectWatcher()->lastResult().file == song; }, 20000));

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->dawLink() == "cubase" && session->projectHowFor ("cubase") == ProjectPick::chain)
        {
            picked = true;
            follow->useDaw ("none");
        }
    };
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picked; }, 20000)) << rig.logLines().joinIntoString ("\n");
    session->onSessionChange = nullptr;
    test::runMessageLoopUntil ([] { return false; }, 200);

    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_EQ (session->parameterFollower().cubaseStripDry ("7", 0), std::nullopt);
    EXPECT_EQ (rig.linesContaining ("Cubase's channel strip of 7"), 0) << rig.logLines().joinIntoString ("\n");
}

TEST_F (CubaseCompare, WhatHappensWhileTheDryNamesAreToldStandsOverTheOlderRequests)
{
    // Telling the session which tracks play dry rechecks the chains, which runs plug-in code
    // whose own loop takes the DAW's next report (Guitar armed again) or the user's stop.
    for (const bool stop : {false, true})
    {
        SCOPED_TRACE (stop ? "following stopped" : "next report");
        const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
        projects->put (song, "Vocals", {"Comp"});
        projects->held = false;
        makeFollow();
        useProject (song);

        LiveTrack guitar;
        guitar.name = "Guitar";
        guitar.index = 1;
        guitar.id = "8";
        guitar.armed = true;
        guitar.inputCategory = "external";
        guitar.inputType = "Ext. In";
        guitar.inputChannel = "1";
        report ({guitar});
        ASSERT_EQ (laneProject ("Guitar"), song);

        // Guitar's chain is still being read when Vocals is armed in its place.
        projects->held = true;
        std::function<void()> next = [&]
        {
            if (stop)
                follow->setFollowing (false);
            else
                report ({guitar});
        };
        session->onSessionChange = [&]
        {
            if (session->dawTrackNames().contains ("Vocals"))
                if (auto call = std::exchange (next, {}))
                    call();
        };
        auto unarmed = guitar;
        unarmed.armed = false;
        report ({unarmed, armedTrack ("Vocals", 0, "7", {"Comp"})});
        session->onSessionChange = nullptr;

        ASSERT_TRUE (next == nullptr) << "the chains were rechecked";
        EXPECT_EQ (session->laneRows().size(), stop ? 0u : 1u);
        EXPECT_EQ (laneProject ("Vocals"), juce::File ("/no/such/lane")) << "no later word arms Vocals";
        EXPECT_EQ (laneProject ("Guitar"), stop ? juce::File ("/no/such/lane") : song);
        EXPECT_TRUE (session->dawTrackNames().isEmpty());

        projects->held = false;
        follow.reset();
        session.reset();
    }
}

TEST_F (CubaseCompare, LogicPickedWhileTheChosenProjectIsTakenGetsNoCubaseFile)
{
    // Taking the chosen project runs plug-in code, whose own loop picks Logic Pro: the Cubase
    // project is no file of the new link.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "EQ"});
    watchFolder = true;
    makeFollow();
    useProject (folder.getChildFile ("Gone/Gone.cpr"));
    follow->lookForProjectNow();
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow->projectWatcher()->lastResult().file == song; }, 20000));

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->dawLink() == "cubase" && session->projectHowFor ("cubase") == ProjectPick::chain)
        {
            picked = true;
            follow->useDaw ("logic");
        }
    };
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return picked; }, 20000)) << rig.logLines().joinIntoString ("\n");
    session->onSessionChange = nullptr;
    test::runMessageLoopUntil ([] { return false; }, 200);

    EXPECT_EQ (follow->activeLink().dawId(), "logic");
    ASSERT_NE (follow->controllerDawLink(), nullptr);
    EXPECT_EQ (follow->controllerDawLink()->projectFile(), juce::File());
}

TEST_F (CubaseCompare, AChoiceTakenWhileTheChosenProjectIsTakenIsWhatTheWindowOffers)
{
    // Taking the chosen project runs plug-in code, whose own loop takes a newer compare's result:
    // the two projects that result offers are offered, not the older choice put back over them.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    const auto take2 = writeFile (folder.getChildFile ("Take 2/Take 2.cpr"), past);
    const auto take3 = writeFile (folder.getChildFile ("Take 3/Take 3.cpr"), past);
    projects->put (song, "Vocals", {"Comp", "EQ"});
    projects->put (take2, "Vocals", {"Verb"});
    projects->put (take3, "Vocals", {"Verb"});
    juce::String items;
    for (const auto& file : {song, take2, take3})
        items << "<item><string name=\"Path\" value=\"" << file.getParentDirectory().getFullPathName()
              << "\"/><string name=\"Name\" value=\"" << file.getFileName() << "\"/></item>";
    const auto list = rig.home.home().getChildFile ("Steinberg/Cubase 14/Defaults.xml");
    list.getParentDirectory().createDirectory();
    list.replaceWithText ("<?xml version=\"1.0\"?><obj><member name=\"GRecentDocumentPaths\"><list name=\"Paths\" "
                          "type=\"obj\">" +
                          items + "</list></member></obj>");
    recentLists = {list};
    makeFollow();
    useProject (folder.getChildFile ("Gone/Gone.cpr"));

    bool pumped = false;
    session->onSessionChange = [&]
    {
        if (!pumped && follow->controllerDawLink()->projectFile() == song &&
            session->projectHowFor ("cubase") == ProjectPick::chain)
        {
            pumped = true;
            report ({armedTrack ("Vocals", 0, "7", {"Verb"})});
            test::runMessageLoopUntil ([&] { return !follow->projectStatus().offered.isEmpty(); }, 20000);
        }
    };
    report ({armedTrack ("Vocals", 0, "7", {"Comp", "EQ"})});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return pumped; }, 20000)) << rig.logLines().joinIntoString ("\n");
    session->onSessionChange = nullptr;
    test::runMessageLoopUntil ([] { return false; }, 200);

    EXPECT_EQ (follow->projectStatus().offered.size(), 2) << rig.logLines().joinIntoString ("\n");
}

TEST_F (CubaseCompare, AProjectPickedWhileAnEarlierPickIsKeptStands)
{
    // Keeping a pick tells the session, whose change runs plug-in code; its own loop takes the
    // person's next pick: that one is the link's project, as the session keeps it.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    const auto take2 = writeFile (folder.getChildFile ("Take 2/Take 2.cpr"), past);
    makeFollow();

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->projectFileFor ("cubase") == song)
        {
            picked = true;
            follow->pickProject (take2);
        }
    };
    follow->pickProject (song);
    session->onSessionChange = nullptr;
    ASSERT_TRUE (picked);

    EXPECT_EQ (session->projectFileFor ("cubase"), take2);
    EXPECT_EQ (follow->controllerDawLink()->projectFile(), take2);
    EXPECT_EQ (follow->projectStatus().file, take2);
    EXPECT_EQ (session->pickedProjectFor ("cubase") != juce::Time(), true);
}

TEST_F (CubaseCompare, ADawPickedWhileNewAbilitiesAreHandedOverEndsTheUpdate)
{
    // The link learns to read chains (it was given the project); handing the session the new
    // context rechecks the chains, whose plug-in code's own loop picks no DAW: the plan made
    // for that link stands, not one planned with Cubase's abilities and words.
    makeFollow();
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    ASSERT_FALSE (session->linkAbilities().knowsProjectFile);
    useProject (writeFile (folder.getChildFile ("Song/Song.cpr"), past));

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->dawLink() == "cubase" && session->linkAbilities().knowsProjectFile)
        {
            picked = true;
            follow->useDaw ("none");
        }
    };
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    session->onSessionChange = nullptr;
    ASSERT_TRUE (picked);

    // Before anything else runs, the window's words are the new link's.
    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_EQ (follow->followPlan().message, "Waiting for your DAW. Settings says how to add HALVERIN there.");
    EXPECT_FALSE (follow->followSentence().contains ("Cubase")) << follow->followSentence();
}

TEST_F (CubaseCompare, ADawPickedWhileANewContextLetsThePickGoKeepsItsLinksState)
{
    // A new context (the program's start, following on again, or Cubase picked) lets HALVERIN's
    // own pick go; keeping that runs plug-in code whose own loop picks no DAW, and that link
    // answers there: it stays connected.
    enum Road
    {
        programStarts,
        followingOnAgain,
        cubasePicked
    };

    for (const auto road : {programStarts, followingOnAgain, cubasePicked})
    {
        SCOPED_TRACE (road == programStarts      ? "program starts"
                      : road == followingOnAgain ? "following on again"
                                                 : "Cubase picked");
        const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
        makeFollow (road == cubasePicked ? "logic" : "cubase", road != programStarts);
        session->rememberProject ("cubase", song, ProjectPick::chain, {});

        if (road != cubasePicked)
            useProject (song);

        if (road == followingOnAgain)
            follow->setFollowing (false);

        bool picked = false;
        session->onSessionChange = [&]
        {
            if (!picked && session->dawLink() == "cubase" && session->projectHowFor ("cubase") == ProjectPick::none)
            {
                picked = true;
                follow->useDaw ("none");
                test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }, 20000);
            }
        };

        if (road == programStarts)
            follow->appStarted();
        else if (road == cubasePicked)
            follow->useDaw ("cubase");
        else
            follow->setFollowing (true);

        session->onSessionChange = nullptr;
        ASSERT_TRUE (picked);
        test::runMessageLoopUntil ([] { return false; }, 200);

        EXPECT_EQ (follow->activeLink().dawId(), "none");
        EXPECT_EQ (follow->linkState(), LiveLinkState::connected);
        EXPECT_EQ (follow->followPlan().message, "Monitor is off. Turn it on in the HALVERIN window.");
        follow.reset();
        session.reset();
    }
}

TEST_F (CubaseCompare, ADawPickedWhileAReconnectLetsThePickGoMarksNoConnectionOfTheNewLink)
{
    // Cubase comes back after a silence: the new context lets HALVERIN's own pick go, whose
    // plug-in code picks no DAW in its own loop. The link picked there has not connected yet, so
    // its first connection, right after its own context began, starts no further one.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    makeFollow();
    session->rememberProject ("cubase", song, ProjectPick::chain, {});
    useProject (song);
    follow->controllerDawLink()->state (LiveLinkState::silent);

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->projectHowFor ("cubase") == ProjectPick::none)
        {
            picked = true;
            follow->useDaw ("none");
        }
    };

    follow->controllerDawLink()->state (LiveLinkState::connected);
    session->onSessionChange = nullptr;
    ASSERT_TRUE (picked);
    ASSERT_EQ (follow->activeLink().dawId(), "none");
    const auto contexts = follow->projectContextCount();
    const auto reason = follow->projectContextReason();
    EXPECT_TRUE (reason.startsWith ("HALVERIN follows ")) << reason;

    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }, 20000));
    test::runMessageLoopUntil ([] { return false; }, 100);
    EXPECT_EQ (follow->projectContextCount(), contexts);
    EXPECT_EQ (follow->projectContextReason(), reason);
}

TEST_F (CubaseCompare, NoCandidateLogsNoneFound)
{
    makeFollow();
    useProject (folder.getChildFile ("Gone/Gone.cpr"));
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    ASSERT_TRUE (logged ("HALVERIN: Cubase's Vocals against 0 project(s): none found"));
    EXPECT_EQ (projects->readCount(), 0);
}

TEST_F (CubaseCompare, AResultAfterTheFollowerIsGoneDoesNothing)
{
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {"Comp"});
    projects->held = true;
    makeFollow();
    useProject (song);
    report ({armedTrack ("Vocals", 0, "7", {"Comp"})});
    ASSERT_TRUE (logged ("plays dry until its plug-ins are compared"));

    follow.reset();
    projects->held = false;
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return projects->readCount() == 1; }, 20000));
    test::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (rig.linesContaining ("Cubase's Vocals against"), 0);
}

//==============================================================================
TEST_F (LogicMatch, StripsWithoutNamesRunNoMatch)
{
    makeFollow ("logic");
    useProject (package ("Song", past));
    report ({armedTrack ("Audio 1", 0, {}, {})});
    test::runMessageLoopUntil ([] { return false; }, 200);
    EXPECT_EQ (rig.linesContaining ("Logic Pro's strips against"), 0);
    EXPECT_EQ (projects->readCount(), 0);
}

TEST_F (LogicMatch, AProjectStillBeingWrittenIsMatchedAgain1500MsLater)
{
    struct Case
    {
        juce::int64 savedAgoMs;
        int lines;
    };

    for (const auto& c : {Case{5000, 2}, Case{15000, 1}})
    {
        SCOPED_TRACE (c.savedAgoMs);
        makeFollow ("logic");
        ASSERT_TRUE (showStrips ({"Kick", "Vox"}));
        // The follower judges the save's age by the real clock when it matches: counted from here,
        // not from before the follower and its strips came up, which a loaded machine makes slow.
        const auto song = package ("Song" + juce::String (c.savedAgoMs),
                                   juce::Time::getCurrentTime().toMilliseconds() - c.savedAgoMs);
        useProject (song);

        // The reader knows nothing of it yet: it can't be read.
        report ({armedTrack ("Vox", 1, {}, {})});
        const auto line = song.getFileName() + ": unknown file";
        ASSERT_TRUE (logged (line));
        clock.advance (1500);
        test::runMessageLoopUntil ([&] { return rig.linesContaining (line) >= c.lines; }, 20000);
        test::runMessageLoopUntil ([] { return false; }, 200);
        EXPECT_EQ (rig.linesContaining (line), c.lines);
        follow.reset();
        session.reset();
    }
}

TEST_F (LogicMatch, StripsThatFitConfirmTheProjectInUse)
{
    makeFollow ("logic");
    ASSERT_TRUE (showStrips ({"Kick", "Vox"}));
    // The tracks are there before the package: a match the strips began may find it at once, and
    // its read stands for the package until the package changes.
    const auto song = folder.getChildFile ("Song.logicx");
    projects->put (song, "Kick", {});
    projects->put (song, "Vox", {});
    package ("Song", past);
    useProject (song);

    // The strips arm Vox too: the link's own reviews, which follow every look of its mutes,
    // report what the strips show.
    ASSERT_TRUE (flashRecReady (1));
    report ({armedTrack ("Vox", 1, {}, {})});
    ASSERT_TRUE (logged ("HALVERIN: Logic Pro's strips against 1 project(s): Song.logicx: these tracks; P"));
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return !follow->projectStatus().logicUnconfirmed; }, 20000));
    EXPECT_EQ (laneProject ("Vox"), song);
}

TEST_F (LogicMatch, AMatchTakenWhileAPickIsLetGoStandsOverTheOlderResult)
{
    // Letting HALVERIN's own pick go runs plug-in code whose own loop takes the newer match's
    // result: the project that result takes plays, and what it offers is offered; the older
    // result marks nothing unconfirmed and offers nothing over it.
    for (const bool twoFit : {false, true})
    {
        SCOPED_TRACE (twoFit ? "two fit" : "one fits");
        const auto alpha = package ("Alpha", past);
        projects->put (alpha, "Kick", {});
        projects->put (alpha, "Vox", {});
        makeFollow ("logic");
        const auto beta = folder.getChildFile ("Beta.logicx");
        const auto gamma = folder.getChildFile ("Gamma.logicx");

        bool held = false, letGo = false, pumped = false;
        session->onSessionChange = [&]
        {
            const auto how = session->projectHowFor ("logic");
            const auto file = follow->controllerDawLink()->projectFile();

            // The match that would confirm Alpha stays out while the strips change.
            // (Saved again before this run, so it is read anew.)
            if (!held && how == ProjectPick::tracks)
            {
                held = true;
                projects->held = true;
                package ("Alpha", past + 1000);
            }

            // Alpha is let go: what fits the new strips is saved meanwhile.
            if (held && !letGo && how == ProjectPick::none && file == alpha)
            {
                letGo = true;
                for (const auto& fits : twoFit ? juce::Array<juce::File>{beta, gamma} : juce::Array<juce::File>{beta})
                {
                    package (fits.getFileNameWithoutExtension(), past);
                    projects->put (fits, "Kick", {});
                    projects->put (fits, "Bass", {});
                }
            }

            // Beta's own match stays out: what plays meanwhile is the older result's to leave alone.
            if (letGo && how == ProjectPick::tracks)
            {
                projects->held = true;
                package ("Beta", past + 1000);
            }

            if (letGo && !pumped && file == juce::File())
            {
                pumped = true;
                test::runMessageLoopUntil (
                    [&]
                    {
                        return twoFit ? rig.linesContaining ("Logic Pro's strips against 3 project(s)") > 0
                                      : follow->controllerDawLink()->projectFile() == beta;
                    },
                    20000);
            }
        };

        ASSERT_TRUE (showStrips ({"Kick", "Vox"}));
        ASSERT_TRUE (flashRecReady (1));
        report ({armedTrack ("Vox", 1, {}, {})});
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return held; }, 20000)) << rig.logLines().joinIntoString ("\n");

        ASSERT_TRUE (showStrips ({"Kick", "Bass"}));
        report ({armedTrack ("Bass", 1, {}, {})});
        projects->held = false;
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return pumped; }, 20000)) << rig.logLines().joinIntoString ("\n");
        test::runMessageLoopUntil ([] { return false; }, 300);
        session->onSessionChange = nullptr;

        ASSERT_TRUE (logged ("Alpha.logicx (HALVERIN's own pick) is let go (P"));

        if (twoFit)
        {
            EXPECT_EQ (follow->controllerDawLink()->projectFile(), juce::File());
            EXPECT_EQ (follow->projectStatus().offered.size(), 2) << rig.logLines().joinIntoString ("\n");
        }
        else
        {
            EXPECT_EQ (follow->controllerDawLink()->projectFile(), beta);
            // The lane copies from the package's active alternative.
            EXPECT_TRUE (laneProject ("Bass").isAChildOf (beta)) << rig.logLines().joinIntoString ("\n");
            EXPECT_FALSE (follow->projectStatus().dryTracks.contains ("Bass"));
        }

        projects->held = false;
        follow.reset();
        session.reset();
        folder.deleteRecursively();
    }
}

TEST_F (LogicMatch, LogicPickedWhileANewContextLetsCubasesPickGoPlaysItsProjectDryUntilConfirmed)
{
    // Following comes back on with Cubase: the new context lets HALVERIN's own pick go, whose
    // plug-in code picks Logic Pro in its own loop. Logic's project in use is from before, so it
    // plays dry until its strips confirm it; the older context's end leaves that alone.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    const auto mix = package ("Mix", past);
    makeFollow ("cubase");
    session->rememberProject ("cubase", song, ProjectPick::chain, {});
    session->rememberProject ("logic", mix, ProjectPick::hand, {});
    useProject (song);
    follow->setFollowing (false);

    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && session->dawLink() == "cubase" && session->projectHowFor ("cubase") == ProjectPick::none)
        {
            picked = true;
            follow->useDaw ("logic");
        }
    };

    follow->setFollowing (true);
    session->onSessionChange = nullptr;
    ASSERT_TRUE (picked);
    ASSERT_EQ (follow->activeLink().dawId(), "logic");
    ASSERT_EQ (follow->controllerDawLink()->projectFile(), mix);

    follow->controllerDawLink()->state (LiveLinkState::connected);
    report ({armedTrack ("Vox", 1, {}, {})});
    test::runMessageLoopUntil ([] { return false; }, 100);

    EXPECT_EQ (laneProject ("Vox"), juce::File()) << "dry until Logic's strips confirm Mix";
    EXPECT_TRUE (follow->projectStatus().dryTracks.contains ("Vox"));
}

TEST_F (CubaseCompare, ADawPickedWhileNewControllerSettingsRestartTheLinkTakesThemNoFurther)
{
    // More units make the link start over: its state change lets the lanes go, whose plug-in code
    // picks no DAW in its own loop. The rest of the settings were the old link's to take.
    const auto song = writeFile (folder.getChildFile ("Song/Song.cpr"), past);
    projects->put (song, "Vocals", {});
    makeFollow();
    useProject (song);
    report ({armedTrack ("Vocals", 0, "7", {})});
    ASSERT_FALSE (session->laneRows().empty());

    session->setControllerUnits (3);
    session->setControllerNameRows ("cubase", true);
    bool picked = false;
    session->onSessionChange = [&]
    {
        if (!picked && follow->linkState() == LiveLinkState::waiting && follow->activeLink().dawId() == "cubase")
        {
            picked = true;
            follow->useDaw ("none");
        }
    };

    follow->applyControllerSettings();
    session->onSessionChange = nullptr;

    ASSERT_TRUE (picked);
    EXPECT_EQ (follow->activeLink().dawId(), "none");
    EXPECT_EQ (follow->controllerDawLink(), nullptr);
    EXPECT_EQ (follow->followPlan().message, "Waiting for your DAW. Settings says how to add HALVERIN there.");
}

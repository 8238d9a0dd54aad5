// The project's look, a lane's sends and its saved chain, the rows' settings requests and the
// DAW's takes, each made by its real cause: a Bitwig Studio script that answers, a project
// watch that finds a later save, the link's arm report with its sends and devices, the chain
// model's request for settings. The facts are collected as the window collects them and read
// with the notice or pill they make.

#include "follow/TolvenFollow.h"
#include "links/scripts/ScriptDawLink.h"
#include "model/records/LiveTakes.h"
#include "session/TolvenSession.h"
#include "tests/links/scripts/TellingScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestProcessors.h"
#include "tests/ui/windowtexts/HandFollow.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowTextsBuild.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
const Notice* noticeOf (const NoticeList& list, int id)
{
    for (const auto& notice : list)
        if (notice.id == id)
            return &notice;
    return nullptr;
}

juce::String listed (const NoticeList& list)
{
    juce::StringArray lines;
    for (const auto& notice : list)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}

juce::File saveProject (const juce::File& file, juce::int64 modifiedMs)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    file.setLastModificationTime (juce::Time (modifiedMs));
    return file;
}
} // namespace

// Bitwig Studio answers and plays from the project the session remembers, saved an hour ago;
// the project watch finds a later save in another folder. The window says when each was saved
// and offers the later one in notice 41's own words.
TEST (WindowFactsOfTheProject, ALaterSaveIsOfferedWithWhenItWasSaved)
{
    test::SessionRig rig;
    const auto projects = rig.home.home().getChildFile ("Bitwig Projects");
    const auto now = juce::Time::currentTimeMillis();
    const auto song = saveProject (projects.getChildFile ("Song/Song.bwproject"), now - 3600000 - 30000);
    const auto later = saveProject (projects.getChildFile ("Later/Later.bwproject"), now - 5 * 60000 - 10000);

    rig.folder.getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "bitwig", "followArmedTrack": true, "projects": {"bitwig": {"file": ")" +
                          song.getFullPathName().replace ("\\", "\\\\") + R"(", "how": "hand"}}})");
    TolvenSession session (rig.baseSetup());

    // Bitwig Studio's script: answers the hello, then tells its state with nothing armed and no
    // project name, so the follower keeps the project the session remembers.
    auto script = std::make_shared<test::TellingScript>();
    script->say = [] (juce::DynamicObject& state, int)
    {
        state.setProperty ("version", "tolven-bitwig-1.14.0");
        state.setProperty ("armed_count", 0);
        state.setProperty ("project", "");
        state.setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vox","armed":false}])"));
    };
    TolvenFollow::Options options;
    options.useStoredDaw = true;
    options.flFinderOn = true;
    options.projectLookMs = 0;
    options.projectFoldersHook = [projects] (const juce::String&) { return juce::Array<juce::File>{projects}; };
    options.bitwigSettingsHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
    options.scriptChannelMaker = [script] (const juce::String&)
    { return std::make_unique<test::TellingScriptChannel> (script); };
    TolvenFollow follow (session, options);
    follow.appStarted();
    ASSERT_NE (follow.scriptDawLink(), nullptr);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            follow.scriptDawLink()->tick();
            return follow.linkState() == LiveLinkState::connected;
        },
        20000));
    ASSERT_EQ (follow.projectInUse().file, song);

    follow.lookForProjectNow();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return follow.projectWatcher() != nullptr && follow.projectWatcher()->lastResult().file == later; },
        20000));

    const auto facts = collectTolvenWindowFacts (session, follow, {});
    EXPECT_EQ (facts.dawId, "bitwig");
    EXPECT_EQ (facts.dawName, "Bitwig Studio");
    EXPECT_EQ (facts.dawNameShown, "Bitwig Studio");
    EXPECT_FALSE (facts.isLive);
    EXPECT_FALSE (facts.noDaw);
    EXPECT_EQ (facts.linkState, 2);
    EXPECT_TRUE (facts.hasScriptLink);
    EXPECT_FALSE (facts.scriptNewer) << "the script's own version";
    EXPECT_EQ (facts.projectWord, "project");
    EXPECT_TRUE (facts.projectKnown);
    EXPECT_TRUE (facts.projectExists);
    EXPECT_FALSE (facts.projectNotSaved);
    EXPECT_EQ (facts.chosenFileName, "Song.bwproject");
    EXPECT_TRUE (facts.candidateFiles.isEmpty());
    EXPECT_EQ (facts.ownNameCount, -1);
    EXPECT_EQ (facts.projectFileName, "Song.bwproject");
    EXPECT_EQ (facts.savedAgo, "saved 60 minutes ago");
    EXPECT_EQ (facts.savedAgoShort, "60 minutes");
    EXPECT_TRUE (facts.savedLongAgo);
    EXPECT_EQ (facts.foundFileName, "Later.bwproject");
    EXPECT_EQ (facts.foundSavedAgo, "saved 5 minutes ago");
    EXPECT_TRUE (facts.projectHowUpTo2) << "picked by hand";
    EXPECT_FALSE (facts.projectHowIs4);
    EXPECT_TRUE (facts.expectedProjectName.isEmpty()) << "the file is known";

    const auto notices = windowNotice (facts);
    const auto* newer = noticeOf (notices, 41);
    ASSERT_NE (newer, nullptr) << listed (notices);
    EXPECT_EQ (newer->text, "Later.bwproject was saved 5 minutes ago, after Song.bwproject, and HALVERIN still plays "
                            "from Song.bwproject. If Later.bwproject is the project you are working on, press Use it.");
    EXPECT_EQ (newer->button, "Use it");
    EXPECT_EQ (newer->action, 9);
}

namespace
{
std::shared_ptr<MonitorSlot> gainCopy (const juce::String& name)
{
    return std::make_shared<MonitorSlot> (std::make_unique<test::GainProcessor>(), name);
}

ChainSend sendTo (int target, const juce::String& name, double levelDb)
{
    ChainSend send;
    send.targetId = target;
    send.targetName = name;
    send.levelDb = levelDb;
    return send;
}

ReportedDevice reportedPlugIn (const juce::String& name)
{
    return {name, "PluginDevice", 1, 0, {}};
}

/** A running session followed by no DAW, whose chains the link's reader hands in loaded: the
    link's arm reports come as the follower passes them on. */
struct WindowFactsOfTheLanes : ::testing::Test
{
    test::SessionRig rig;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;

    void SetUp() override
    {
        *rig.list = {test::device ("Babyface")};
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        rig.chains.attach (*session);
        follow = test::followByHand (*session);
        ASSERT_TRUE (test::runMessageLoopUntil ([&] { return follow->linkState() == LiveLinkState::connected; }));
    }

    void TearDown() override
    {
        follow.reset();
        session.reset();
    }

    /** The Return that sends to `index` feed, loaded with one copy. */
    void loadReturn (int index, const juce::String& name, const juce::String& copyName)
    {
        TrackSend send;
        send.targetId = index;
        send.targetName = name;
        rig.chains.load (returnTrackRef (test::rigProject(), send), {gainCopy (copyName)});
    }

    TolvenWindowFacts collect() { return collectTolvenWindowFacts (*session, *follow, {}); }
};
} // namespace

// Vocal sends to Reverb, whose chain plays, and to Delay, whose chain is still being read; a
// send at -100 dB makes nothing. The lane's sends are the session's report, and the send pills
// say what plays.
TEST_F (WindowFactsOfTheLanes, TheSendsAreTheSessionsReport)
{
    loadReturn (1, "Reverb", "Plate");
    session->setReturnTracks ({{1, "Reverb", 1.0f, 1.0f}});
    rig.chains.load ("Vocal", {gainCopy ("Comp")});
    auto vocal = test::armedTrack ("Vocal");
    vocal.sends = {sendTo (1, "Reverb", -6.0), sendTo (2, "Delay", -12.0), sendTo (3, "Room", -100.0)};
    session->setArmedTracks ({vocal});
    session->updateLaneChains();

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    const auto& sends = facts.lanes[0].sends;
    ASSERT_EQ (sends.size(), 2u) << "a send at -100 dB is not heard";
    EXPECT_EQ (sends[0].name, "Reverb");
    EXPECT_EQ (sends[0].playMode, 1);
    EXPECT_EQ (sends[0].playNames, juce::StringArray ("Plate"));
    EXPECT_DOUBLE_EQ (sends[0].levelDb, -6.0);
    EXPECT_FALSE (sends[0].gettingReady);
    EXPECT_EQ (sends[1].name, "Delay");
    EXPECT_TRUE (sends[1].gettingReady);
    EXPECT_EQ (sends[1].playMode, 0);

    juce::StringArray titles;
    for (const auto& row : windowTexts (facts).listRows)
        if (row.pill.isSend)
            titles.add (row.pill.title + " / " + row.pill.statusWord);
    EXPECT_EQ (titles.joinIntoString ("\n"),
               juce::String (juce::CharPointer_UTF8 ("Reverb \xc2\xb7 Plate / Plays\nDelay / Getting ready")));
}

// The DAW lists Vocal's devices after the save: Comp is gone and Glue is new. The window says
// Comp is no longer on the track, still heard, and shows Glue as a row added in the DAW.
TEST_F (WindowFactsOfTheLanes, DevicesGoneAndAddedSinceTheSave)
{
    rig.chains.load ("Vocal", {gainCopy ("Comp"), gainCopy ("EQ")});
    auto vocal = test::armedTrack ("Vocal");
    vocal.devicesListed = true;
    vocal.devices = {reportedPlugIn ("EQ"), reportedPlugIn ("Glue")};
    session->setArmedTracks ({vocal});

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    const auto& lane = facts.lanes[0];
    EXPECT_EQ (lane.goneSinceSave, juce::StringArray ("Comp"));
    EXPECT_FALSE (lane.goneNotHeard) << "its copy still plays";
    EXPECT_FALSE (lane.orderChanged);
    ASSERT_EQ (lane.rows.size(), 3u);
    EXPECT_EQ (lane.rows[2].name, "Glue");
    EXPECT_EQ (lane.rows[2].row, -1);
    EXPECT_TRUE (lane.rows[2].addedInDaw);

    const auto notices = windowNotice (facts);
    const auto* gone = noticeOf (notices, 18);
    ASSERT_NE (gone, nullptr) << listed (notices);
    EXPECT_EQ (gone->text, "Comp is no longer on the track in your DAW, and you still hear it here. Save the "
                           "project in your DAW to take it out.");

    // The same devices in another order.
    vocal.devices = {reportedPlugIn ("EQ"), reportedPlugIn ("Comp")};
    session->setArmedTracks ({vocal});
    const auto moved = collect();
    ASSERT_EQ (moved.lanes.size(), 1u);
    EXPECT_TRUE (moved.lanes[0].orderChanged);
    EXPECT_TRUE (moved.lanes[0].goneSinceSave.isEmpty());
    const auto movedNotices = windowNotice (moved);
    const auto* order = noticeOf (movedNotices, 19);
    ASSERT_NE (order, nullptr) << listed (movedNotices);
    EXPECT_EQ (order->text, "The plug-ins on Vocal are in another order in your DAW, and you still hear the saved "
                            "order here. Save the project in your DAW to hear the new order.");
}

// The chain model asked the DAW for a row's settings and the DAW answered that the track isn't
// selected: the row carries the request, and the window tells the user to select the track.
TEST_F (WindowFactsOfTheLanes, ARowWhoseSettingsTheDawDidNotTell)
{
    rig.chains.load ("Vocal", {gainCopy ("Comp")});
    session->setArmedTracks ({test::armedTrack ("Vocal")});
    session->trackChains().setRowAskNote (test::armedTrack ("Vocal").track, 0,
                                          "Your DAW didn't tell the settings of Comp.", "not_selected");

    const auto facts = collect();
    ASSERT_EQ (facts.lanes.size(), 1u);
    ASSERT_EQ (facts.lanes[0].rows.size(), 1u);
    const auto& row = facts.lanes[0].rows[0];
    EXPECT_TRUE (row.settingsAsked);
    EXPECT_EQ (row.settingsStatus, "not_selected");

    const auto notices = windowNotice (facts);
    const auto* untold = noticeOf (notices, 71);
    ASSERT_NE (untold, nullptr) << listed (notices);
    EXPECT_EQ (untold->text, "Your DAW didn't tell HALVERIN the settings of Comp, so you hear Vocal without it here. "
                             "Select Vocal in your DAW, and HALVERIN asks again.");

    // Answered: the request is gone.
    session->trackChains().setRowAskNote (test::armedTrack ("Vocal").track, 0, {}, {});
    EXPECT_FALSE (collect().lanes[0].rows[0].settingsAsked);
}

// Live tells of a take: the session counts it and keeps its time, and the facts carry both.
TEST_F (WindowFactsOfTheLanes, TheDawsTakesAreCounted)
{
    LiveTake take;
    take.valid = true;
    take.take = "t1";
    take.trackName = "Vocal";
    take.rate = 48000.0;
    take.samples = 96000;
    session->takeStarted (take);
    session->takeStarted (take);

    const auto facts = collect();
    EXPECT_EQ (facts.sessionCount, 2);
    EXPECT_DOUBLE_EQ (facts.takeTime, 2.0);
}

/*
 * Checks how a DAW's project file is remembered, picked and suggested, in two layers. The first
 * tests drive a session alone, through its settings file; the later ones put a follower on top of
 * that session and watch its link, its status and its log lines. Each test writes the settings
 * first, then builds the session, then the follower that refers to it, so the follower is
 * destroyed first. Projects are small files whose text is never looked at here: path, extension
 * and modification time are what count.
 */
#include "follow/TolvenFollow.h"

#include "app/base/JsonParser.h"
#include "app/base/OwnStoreWriter.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
// The time is set last because writing the text would stamp the file with the present. The parent
// is created first, so callers can name nested folders that don't exist yet.
juce::File writeProject (const juce::File& file, juce::int64 modifiedMs)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    file.setLastModificationTime (juce::Time (modifiedMs));
    return file;
}

struct ProjectPicksRig : ::testing::Test
{
    test::SessionRig rig; // its log is read back
    juce::File folder = rig.home.home().getChildFile ("Projects");
    // One hour ago, cut to whole seconds: 1700000123456 becomes 1700000123000. Tests compare a
    // file's time for equality, and a file system that keeps only seconds would otherwise return a
    // different value. The hour also leaves room for a save that is newer yet still lies before a
    // pick made during the test.
    const juce::int64 past = (juce::Time::getCurrentTime().toMilliseconds() - 3600000) / 1000 * 1000;

    // Replaces the whole settings file before the session is built, so stored values are in place
    // when it reads them. The projects text is spliced in as raw JSON, not as a quoted string, and
    // must be a valid object by itself. A second call in one test starts again from new settings.
    std::unique_ptr<TolvenSession> makeSession (const juce::String& dawLink, const juce::String& projects = "{}")
    {
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText ("{\"dawLink\": \"" + dawLink + "\", \"projects\": " + projects + "}");
        return std::make_unique<TolvenSession> (rig.baseSetup());
    }

    TolvenFollow::Options options() const
    {
        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.flFinderOn = true;
        o.projectLookMs = 0;
        // The folder is captured by value, so the hook doesn't depend on the rig. Whatever id it
        // is asked about, the search stays within the test's own folder.
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        return o;
    }

    juce::var saved() const
    {
        // Pending writes must be finished first, or the text read back could be older than the
        // change under test.
        OwnStoreWriter::shared().waitForWrites();
        return parseJson (rig.folder.getChildFile (TolvenSession::settingsFileName).loadFileAsString());
    }
};

// Adds nothing; the separate type gives the status tests a suite name of their own, since
// GoogleTest groups by fixture name.
struct ProjectStatusRig : ProjectPicksRig
{
};
} // namespace

//==============================================================================
TEST_F (ProjectPicksRig, TheSessionRemembersEachDawsProjectWithItsFolders)
{
    auto session = makeSession ("cubase", R"({"logic": {"file": "/m/Song.logicx"}})");

    juce::Array<juce::File> files;
    for (int i = 0; i < 8; ++i)
        files.add (juce::File ("/p/Group" + juce::String (i) + "/Song" + juce::String (i) + "/Song.cpr"));

    // The folder kept is two levels above the file: /p/Group7/Song7/Song.cpr gives /p/Group7. The
    // newest goes to the front, so after eight files Group7 to Group2 remain and Group0 and Group1
    // have dropped out.
    for (const auto& file : files)
        session->rememberProject ("cubase", file, ProjectPick::newest, {});

    EXPECT_EQ (session->projectFileFor ("cubase"), files.getLast());
    const auto folders = session->projectFoldersFor ("cubase");
    ASSERT_EQ (folders.size(), 6) << "at most 6, the oldest dropped";
    EXPECT_EQ (folders[0], juce::File ("/p/Group7"));
    EXPECT_EQ (folders[5], juce::File ("/p/Group2"));
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::newest);
    EXPECT_EQ (session->projectFileFor ("logic"), juce::File ("/m/Song.logicx")) << "the other DAW's entry stays";

    // A pick by hand keeps the DAW's open file; the pick's time stays only with its file.
    const juce::File open ("/p/Open/Open.cpr");
    // files[2] is now the remembered file, which is why the time 5000 is accepted for it below,
    // while 9000 for files[3] is ignored.
    session->rememberProject ("cubase", files[2], ProjectPick::hand, open);
    EXPECT_EQ (session->projectDawOpenFor ("cubase"), open);
    session->setPickedProject ("cubase", files[2], juce::Time (5000));
    EXPECT_EQ (session->pickedProjectFor ("cubase"), juce::Time (5000));
    session->setPickedProject ("cubase", files[3], juce::Time (9000));
    EXPECT_EQ (session->pickedProjectFor ("cubase"), juce::Time (5000)) << "only for the remembered file";

    session->rememberProject ("cubase", files[2], ProjectPick::chain, open);
    EXPECT_EQ (session->projectDawOpenFor ("cubase"), juce::File()) << "dawOpen goes with hand only";
    EXPECT_EQ (session->pickedProjectFor ("cubase"), juce::Time (5000)) << "the same file keeps its pick";

    session->rememberProject ("cubase", files[4], ProjectPick::chain, {});
    EXPECT_EQ (session->pickedProjectFor ("cubase"), juce::Time()) << "another file drops the pick";

    // Let go: the file is empty and no how is written.
    session->rememberProject ("cubase", {}, ProjectPick::none, {});
    EXPECT_EQ (session->projectFileFor ("cubase"), juce::File());
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::none);
    EXPECT_FALSE (saved()["projects"]["cubase"].hasProperty ("how"));

    // Unusable ids read nothing and change nothing.
    session->rememberProject ("cu base", files[0], ProjectPick::hand, {});
    EXPECT_EQ (session->projectFileFor ("cu base"), juce::File());
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::none);
}

// Each bad value is dropped by itself and the rest of the entry is still used. Of the five
// folders, the second "/a" is a duplicate, "b" is relative and 7 is no string, which leaves /a and
// /c. "Hand" doesn't match because the stored word is lower case.
TEST_F (ProjectPicksRig, StoredValuesAreReadWithCare)
{
    auto session =
        makeSession ("cubase",
                     R"({"cubase": {"file": "relative/Song.cpr", "folders": ["/a", "/a", "b", 7, "/c"], "how": "Hand",
            "dawOpen": "x.cpr", "pickedFile": "relative/Song.cpr", "pickedAt": 99}})");

    EXPECT_EQ (session->projectFileFor ("cubase"), juce::File());
    EXPECT_EQ (session->projectFoldersFor ("cubase"), (juce::Array<juce::File>{juce::File ("/a"), juce::File ("/c")}));
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::none);
    EXPECT_EQ (session->projectDawOpenFor ("cubase"), juce::File());
    EXPECT_EQ (session->pickedProjectFor ("cubase"), juce::Time());
    EXPECT_FALSE (session->strictProjectPickFor ("cubase"));
}

// Reads the file with a second JSON parser, so the test rests on the text on disk and not on the
// session's own reading. Python dictionaries keep the order of the document, so the printed key
// list checks the order as well. There is no dawOpen key, as no open file was given with the pick.
TEST_F (ProjectPicksRig, PythonReadsTheSettingsAsKept)
{
    auto session = makeSession ("cubase");
    const auto song = writeProject (folder.getChildFile ("Band/Song/Song.cpr"), past);

    TolvenFollow follow (*session, options());
    follow.pickProject (song);

    const auto file = rig.folder.getChildFile (TolvenSession::settingsFileName);
    juce::ChildProcess python;
    const auto script = R"PY(
import json, sys
entry = json.load(open(sys.argv[1], encoding="utf-8"))["projects"]["cubase"]
print(list(entry.keys()))
print(entry["file"] == entry["pickedFile"], len(entry["folders"]) <= 6, entry["how"], isinstance(entry["pickedAt"], int))
print(entry["folders"][0])
)PY";
    // With -c, the first extra argument is sys.argv[1], here the settings path. The output also
    // includes the error stream, so a Python traceback ends up in the message of the line count
    // check.
    ASSERT_TRUE (python.start (juce::StringArray{"python3", "-c", script, file.getFullPathName()}));
    juce::StringArray lines;
    lines.addLines (python.readAllProcessOutput().trim());
    ASSERT_EQ (lines.size(), 3) << lines.joinIntoString ("\n");
    EXPECT_EQ (lines[0], "['file', 'folders', 'how', 'pickedFile', 'pickedAt']");
    EXPECT_EQ (lines[1], "True True hand True");
    EXPECT_EQ (lines[2], folder.getChildFile ("Band").getFullPathName());
}

//==============================================================================
TEST_F (ProjectPicksRig, APickByHandIsHandedToTheLinkAndLogged)
{
    auto session = makeSession ("cubase");
    const auto song = writeProject (folder.getChildFile ("Band/Song/Song.cpr"), past);
    TolvenFollow follow (*session, options());
    ASSERT_NE (follow.controllerDawLink(), nullptr);
    follow.appStarted();
    auto& parameters = session->parameterFollower();
    // The mark serves as a probe: it disappears when the link is given another project and
    // survives when it isn't.
    parameters.setCubaseStripDry ("c1", 2, true);

    follow.pickProject (song);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), song);
    EXPECT_FALSE (parameters.cubaseStripDry ("c1", 2).has_value()) << "another project: the strip marks go";
    EXPECT_EQ (follow.projectInUse().certainty, 1);
    EXPECT_NE (follow.projectInUse().since, juce::Time());
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::hand);
    EXPECT_NE (session->pickedProjectFor ("cubase"), juce::Time());
    // The closing bracket is part of the searched text. It keeps this line apart from the later
    // one that goes on with "the one in use", so each is counted once.
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Cubase project pick: " + song.getFullPathName() +
                                    " (by hand, how=hand, context 1)"),
               1);

    // The one in use again: noted, not handed over again, the strip marks kept.
    parameters.setCubaseStripDry ("c1", 2, true);
    follow.pickProject (song);
    EXPECT_EQ (parameters.cubaseStripDry ("c1", 2), std::optional<bool> (true));
    EXPECT_EQ (rig.linesContaining ("HALVERIN: Cubase project pick: " + song.getFullPathName() +
                                    " (by hand, how=hand, context 1, the one in use)"),
               1);

    // A file of another DAW is refused without a word.
    const auto other = writeProject (folder.getChildFile ("Other/Song.logicx"), past);
    follow.pickProject (other);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), song);
    EXPECT_EQ (rig.linesContaining ("Song.logicx"), 0);
}

TEST_F (ProjectPicksRig, PickingACubaseFileWhileFollowingLogicChangesNothing)
{
    auto session = makeSession ("logic", R"({"logic": {"file": "/m/Song.logicx", "how": "hand"}})");
    TolvenFollow follow (*session, options());
    follow.appStarted();
    ASSERT_EQ (follow.controllerDawLink()->projectFile(), juce::File ("/m/Song.logicx"));

    follow.pickProject (writeProject (folder.getChildFile ("Song/Song.cpr"), past));
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), juce::File ("/m/Song.logicx"));
    EXPECT_EQ (rig.linesContaining ("project pick"), 0);
}

// A stored "chain" pick is loaded by the constructor but dropped by appStarted, while a stored
// "hand" pick outlives it. The inner block ends the first follower and session before the settings
// are written anew for the second case.
TEST_F (ProjectPicksRig, TheOwnPickIsLetGoAtTheNextContextAPickByHandStays)
{
    const auto song = writeProject (folder.getChildFile ("Band/Song/Song.cpr"), past);

    {
        auto session =
            makeSession ("cubase", R"({"cubase": {"file": ")" + song.getFullPathName() + R"(", "how": "chain"}})");
        TolvenFollow follow (*session, options());
        ASSERT_EQ (follow.controllerDawLink()->projectFile(), song);
        EXPECT_EQ (follow.projectInUse().certainty, 2);
        follow.appStarted();

        EXPECT_EQ (follow.controllerDawLink()->projectFile(), juce::File());
        EXPECT_EQ (rig.linesContaining ("HALVERIN: Cubase: Song.cpr (HALVERIN's own pick) is let go (HALVERIN "
                                        "started); the next compare decides"),
                   1);
        EXPECT_EQ (rig.linesContaining ("HALVERIN: Cubase: project context 1 starts (HALVERIN started); Song.cpr is "
                                        "from before"),
                   1);
        EXPECT_EQ (session->projectFileFor ("cubase"), juce::File());
    }

    auto session =
        makeSession ("cubase", R"({"cubase": {"file": ")" + song.getFullPathName() + R"(", "how": "hand"}})");
    TolvenFollow follow (*session, options());
    follow.appStarted();
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), song);
    // The stored entry has no pick time, and loading it doesn't count as a pick in this run.
    EXPECT_EQ (follow.projectInUse().since, juce::Time()) << "from an earlier run";
}

//==============================================================================
TEST_F (ProjectStatusRig, TheWatchsNewerSaveIsSuggestedUntilALaterPickByHand)
{
    const auto song = writeProject (folder.getChildFile ("Band/Song/Song.cpr"), past);
    // Saved 60 seconds after the other file, so about 59 minutes ago.
    const auto newer = writeProject (folder.getChildFile ("Band/Newer/Newer.cpr"), past + 60000);
    auto session =
        makeSession ("cubase", R"({"cubase": {"file": ")" + song.getFullPathName() + R"(", "how": "hand"}})");
    TolvenFollow follow (*session, options());
    follow.appStarted();

    EXPECT_EQ (follow.projectStatus().kind, ProjectKind::Cubase);
    EXPECT_EQ (follow.projectStatus().newerFile, juce::File());

    int changes = 0;
    follow.changeHook = [&changes] { ++changes; };
    follow.lookForProjectNow();
    // The result isn't there when the look is started; the message loop has to run until it
    // arrives.
    ASSERT_TRUE (
        test::runMessageLoopUntil ([&] { return follow.projectWatcher()->lastResult().file == newer; }, 20000));

    auto status = follow.projectStatus();
    // The find is only offered: the project picked by hand stays in use, and the newer file
    // appears beside it.
    EXPECT_EQ (status.file, song);
    EXPECT_TRUE (status.exists);
    EXPECT_EQ (status.savedAt, juce::Time (past));
    EXPECT_EQ (status.newerFile, newer);
    EXPECT_EQ (status.newerSavedAt, juce::Time (past + 60000));
    EXPECT_FALSE (status.newerListed);
    EXPECT_GT (changes, 0);

    // The person picks the project in use again, after the newer save: no suggestion then.
    follow.pickProject (song);
    // The stored entry had no pick time, so the newer save could be suggested. This pick is
    // stamped with the present, which is later than a save of 59 minutes ago.
    EXPECT_EQ (follow.projectStatus().newerFile, juce::File());

    // Taking the suggestion: it becomes the project in use, as the newest.
    follow.chooseListedProject (newer, false);
    EXPECT_EQ (follow.controllerDawLink()->projectFile(), newer);
    // Recorded as newest and not as hand, although a person chose it from the suggestion.
    EXPECT_EQ (session->projectHowFor ("cubase"), ProjectPick::newest);
}

// Without a project kind there is no watcher at all, so callers must expect a null pointer here,
// and a pick leaves no log line.
TEST_F (ProjectStatusRig, ADawWithoutAProjectKindHasNoStatus)
{
    auto session = makeSession ("reaper");
    TolvenFollow follow (*session, options());
    EXPECT_EQ (follow.projectStatus().kind, ProjectKind::None);
    EXPECT_EQ (follow.projectStatus().namedStrips, -1);
    EXPECT_EQ (follow.projectWatcher(), nullptr);

    follow.pickProject (writeProject (folder.getChildFile ("a.rpp"), past));
    EXPECT_EQ (rig.linesContaining ("project pick"), 0);
}

/*
 * Checks how TolvenFollow turns the project name told by Bitwig Studio's script into a saved
 * project file. The fixture joins a real session and follow to a scripted channel, a fake clock
 * and two project folders. `save` puts a project file in place, `sends` has the script tell a name
 * and ticks the link once, and `inUse` shows the file that results. Time passes through
 * clock.advance, so the hold after a rename and the wait between lookups can be checked to the
 * millisecond.
 */
#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"
#include "tests/links/scripts/TellingScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;

namespace
{
struct BitwigName : ::testing::Test
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    // Bitwig Studio's script: answers the hello, then tells a state with the project name the
    // case sets each time the case asks.
    std::shared_ptr<test::TellingScript> script = std::make_shared<test::TellingScript>();
    // The script's `say` reads this when it builds a state, so `sends` has to set it before the
    // tick.
    juce::String projectName;
    // Built from `rig`, so `rig` must stay declared above these: members are initialised in the
    // order they are declared.
    juce::File first = rig.home.home().getChildFile ("First"), second = rig.home.home().getChildFile ("Second");
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    int changes = 0;

    void SetUp() override
    {
        rig.folder.createDirectory();
        // Written before the session and the follow are made, so the stored DAW is there when
        // either reads the settings.
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "bitwig", "followArmedTrack": true})");
        session = std::make_unique<TolvenSession> (rig.baseSetup());

        TolvenFollow::Options o;
        o.useStoredDaw = true;
        // The time and the delayed calls both come from the one fake clock, so advancing it moves
        // them together.
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        // The hooks ignore their argument and give fixed answers, so the search doesn't depend on
        // a Bitwig installation on the test machine.
        o.projectFoldersHook = [this] (const juce::String&) { return juce::Array<juce::File>{second, first}; };
        o.bitwigSettingsHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        script->say = [this] (juce::DynamicObject& state, int serial)
        {
            state.setProperty ("version", "tolven-bitwig-1.14.0");
            state.setProperty ("armed_count", 1);
            state.setProperty ("project", projectName);
            // Each state differs, so the link reports each one.
            state.setProperty ("tracks", juce::JSON::parse (R"([{"index":0,"name":"Vox )" + juce::String (serial) +
                                                            R"(","armed":true}])"));
        };
        // The channel shares the script object the test holds, so setting `due` on it reaches the
        // running link.
        o.scriptChannelMaker = [s = script] (const juce::String&)
        { return std::make_unique<test::TellingScriptChannel> (s); };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->changeHook = [this] { ++changes; };
        follow->appStarted();
    }

    void TearDown() override
    {
        // The follow was built on a reference to the session, so it has to go first.
        follow.reset();
        session.reset();
    }

    // A project sits in a folder of its own name: "Song" in `first` becomes
    // First/Song/Song.bwproject. The time is set by hand so that which save is later doesn't
    // depend on how fast the test runs.
    static juce::File save (const juce::File& folder, const juce::String& name, juce::int64 ms)
    {
        const auto file = folder.getChildFile (name + "/" + name + ".bwproject");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        file.setLastModificationTime (juce::Time (ms));
        return file;
    }

    void sends (const juce::String& name)
    {
        projectName = name;
        script->due = true;
        follow->scriptDawLink()->tick();
    }

    juce::File inUse() const { return follow->projectInUse().file; }
};
} // namespace

TEST_F (BitwigName, TheNamedProjectIsTakenAndANameWithoutAFileEmptiesIt)
{
    const auto song = save (first, "Song", 1700000000000);
    sends ("Song");
    EXPECT_EQ (inUse(), song);
    EXPECT_EQ (session->projectHowFor ("bitwig"), ProjectPick::hand);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: Bitwig Studio's project Song is " + song.getFullPathName()), 1);

    // Renamed to a name with no saved file: nothing is in use, and the change hook fires once
    // the name hold has passed.
    clock.advance (10);
    sends ("Song v2");
    EXPECT_EQ (inUse(), juce::File());
    EXPECT_EQ (rig.linesContaining ("TOLVEN: Bitwig Studio's project Song v2 is not saved where TOLVEN looks"), 1);
    EXPECT_TRUE (follow->projectStatus().nameChangedRecently);
    EXPECT_EQ (follow->projectStatus().projectName, "Song v2");

    clock.advance (29999);
    EXPECT_TRUE (follow->projectStatus().nameChangedRecently);
    // This makes 30019 ms since the rename, and the hold is over.
    clock.advance (20);
    // Counted from here, because earlier changes may have raised the number too; exactly one more
    // has to come in the next millisecond.
    const auto before = changes;
    EXPECT_FALSE (follow->projectStatus().nameChangedRecently);
    clock.advance (1);
    EXPECT_EQ (changes, before + 1) << "the window hears that the hold ended";
}

TEST_F (BitwigName, ALaterSaveUnderAnotherFolderIsTakenAfterTheRecheckWait)
{
    const auto song = save (first, "Song", 1700000000000);
    sends ("Song");
    ASSERT_EQ (inUse(), song);

    // Saved 100 s later than the first file, in the folder the hook lists first.
    const auto moved = save (second, "Song", 1700000100000);
    clock.advance (1999);
    sends ("Song");
    EXPECT_EQ (inUse(), song) << "looked up less than 2000 ms ago";

    // 1999 + 1 makes 2000 ms since the first lookup, so the unchanged name is looked up again.
    clock.advance (1);
    sends ("Song");
    EXPECT_EQ (inUse(), moved);
    EXPECT_EQ (rig.linesContaining ("TOLVEN: Bitwig Studio's project Song was saved, as " + moved.getFullPathName()), 1);
}

TEST_F (BitwigName, NamesThatCouldLeaveTheFolderFindNothing)
{
    save (first, "Song", 1700000000000);

    // A name becomes part of a path, so "..", a slash, a backslash or a colon could point outside
    // the project folders. A saved project is there, so the empty result is not for want of files.
    for (const auto* name : {"..", "a/b", "a\\b", "c:d"})
    {
        SCOPED_TRACE (name);
        sends (name);
        EXPECT_EQ (inUse(), juce::File());
    }
}

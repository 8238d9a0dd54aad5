// What the window says while Cubase's armed track is compared with the saved projects: the track
// plays dry meanwhile, a compare that takes long is said to be still reading, and the notice
// ends once the compare finds the plug-ins. Made by their cause: Cubase's control-surface link on
// fake ports, its arm report, and project reads the test holds back as a slow disk would.

#include "tests/follow/ProjectFollowRig.h"
#include "tests/support/MessageLoop.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/WindowFactsCollect.h"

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

juce::String listedNotices (const NoticeList& list)
{
    juce::StringArray lines;
    for (const auto& notice : list)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}

/** Cubase on fake ports over a running session; Song.cpr, saved an hour ago, in the projects
    folder the follower watches. */
struct CubaseRig : test::ProjectFollowRig
{
    juce::File song = folder.getChildFile ("Song/Song.cpr");
    TolvenWindowFacts facts;

    void start (bool watch)
    {
        test::writeFile (song, past);
        watchFolder = watch;
        makeFollow();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    /** Cubase reports Vocals armed with these inserts. */
    void armVocals (const juce::StringArray& inserts) { report ({test::armedTrack ("Vocals", 0, "7", inserts)}); }

    void collect() { facts = collectTolvenWindowFacts (*session, *follow, {}); }

    bool collectedUntil (const std::function<bool()>& done)
    {
        return test::runMessageLoopUntil (
            [&]
            {
                collect();
                return done();
            },
            20000);
    }
};
} // namespace

// Vocals armed in Cubase with Comp and Verb while the saved project can't be read yet: it plays
// dry; after four seconds the window says HALVERIN is still reading; once the read ends with the
// same plug-ins, the track plays from Song.cpr and the notice goes.
TEST (CubaseCompareFacts, ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile)
{
    CubaseRig cubase;
    cubase.projects->put (cubase.song, "Vocals", {"Comp", "Verb"});
    cubase.projects->held = true;
    cubase.start (false);
    cubase.link().setProjectFile (cubase.song);
    cubase.armVocals ({"Comp", "Verb"});
    auto& facts = cubase.facts;

    ASSERT_TRUE (cubase.collectedUntil ([&] { return facts.tracksWhileReading.contains ("Vocals") && !facts.lanes.empty(); }));
    EXPECT_EQ (facts.projectList3, juce::StringArray ("Vocals")) << "dry while the compare is out";
    EXPECT_FALSE (facts.projectReading) << "not long yet";
    EXPECT_FALSE (facts.stillReading);

    // Four seconds on, the compare is still out: the window says so.
    cubase.clock.advance (4100);
    ASSERT_TRUE (cubase.collectedUntil ([&] { return facts.projectReading; }));
    EXPECT_TRUE (facts.stillReading);
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listedNotices (notices);
    EXPECT_EQ (said->text, "HALVERIN is still reading your Cubase projects, so Vocals plays without plug-ins.");

    // The read ends with the same plug-ins: Vocals plays from the project, nothing more to say.
    cubase.projects->held = false;
    ASSERT_TRUE (cubase.collectedUntil ([&] { return facts.tracksWhileReading.isEmpty() && !facts.projectReading; }));
    EXPECT_TRUE (facts.projectList3.isEmpty());
    notices = windowNotice (facts);
    said = noticeOf (notices, 40);
    EXPECT_TRUE (said == nullptr || !said->text.contains ("without plug-ins")) << listedNotices (notices);
}

// Cubase's link names a project that is gone; the compare of Vocals' plug-ins finds Song.cpr and
// HALVERIN takes it. Then Vocals' plug-ins change to ones Song.cpr doesn't have: HALVERIN isn't
// sure Song.cpr is open, so Vocals plays dry, and the window says what to do.
TEST (CubaseCompareFacts, PlugInsTheSavedProjectDoesntHavePlayDry)
{
    CubaseRig cubase;
    cubase.projects->put (cubase.song, "Vocals", {"Comp", "EQ"});
    cubase.start (true);
    cubase.link().setProjectFile (cubase.folder.getChildFile ("Gone/Gone.cpr"));
    cubase.follow->lookForProjectNow();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return cubase.follow->projectWatcher()->lastResult().file == cubase.song; }, 20000));
    cubase.armVocals ({"Comp", "EQ"});
    ASSERT_TRUE (test::runMessageLoopUntil ([&] { return cubase.link().projectFile() == cubase.song; }, 20000));
    auto& facts = cubase.facts;

    cubase.armVocals ({"Verb"});
    ASSERT_TRUE (cubase.collectedUntil ([&] { return facts.tracksWithoutPlugins.contains ("Vocals"); }));
    EXPECT_TRUE (facts.projectList3.contains ("Vocals"));
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listedNotices (notices);
    EXPECT_EQ (said->text, "HALVERIN can't tell which Cubase project is open, so Vocals plays without plug-ins. "
                           "Save the project in Cubase to hear Vocals with its plug-ins.");
}

// No project known yet, and Song.cpr, the one saved project, has other plug-ins on Vocals: the
// notice that offers to choose the project says none found has them, not that none was found.
TEST (CubaseCompareFacts, SavedProjectsNoneWithTheTracksPlugInsAreSaidSo)
{
    CubaseRig cubase;
    cubase.projects->put (cubase.song, "Vocals", {"Comp", "EQ"});
    cubase.start (true);
    cubase.follow->lookForProjectNow();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&] { return cubase.follow->projectWatcher()->lastResult().file == cubase.song; }, 20000));
    cubase.armVocals ({"Verb"});
    auto& facts = cubase.facts;
    // Once the lane's entry is loaded: before, the words can't yet say it plays dry.
    ASSERT_TRUE (cubase.collectedUntil (
        [&] { return facts.noneHasPlugins && !facts.lanes.empty() && facts.lanes.front().entryLoaded; }))
        << cubase.rig.logLines().joinIntoString ("\n");
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listedNotices (notices);
    EXPECT_EQ (said->text, "You hear your input dry, because none of the Cubase projects HALVERIN found has Vocals' "
                           "plug-ins. Choose the project you're working on, and HALVERIN plays each track's own "
                           "plug-ins.");
    EXPECT_EQ (said->button, "Choose");

    // Vocals now has Song.cpr's plug-ins: Song.cpr is the one, and nothing says otherwise.
    cubase.armVocals ({"Comp", "EQ"});
    ASSERT_TRUE (cubase.collectedUntil ([&] { return !facts.noneHasPlugins && facts.projectFileName == "Song.cpr"; }))
        << cubase.rig.logLines().joinIntoString ("\n");
    notices = windowNotice (facts);
    said = noticeOf (notices, 40);
    EXPECT_TRUE (said == nullptr || !said->text.contains ("none of the")) << listedNotices (notices);
}

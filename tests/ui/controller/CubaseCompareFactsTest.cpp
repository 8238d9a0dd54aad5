// What the window says while Cubase's armed track is compared with the saved projects: the track
// plays dry meanwhile, a compare that takes long is said to be still reading, and the notice
// ends once the compare finds the plug-ins. Made by their cause: Cubase's control-surface link on
// fake ports, its arm report, and project reads the test holds back as a slow disk would.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "ui/texts/NoticeBuilder.h"
#include "ui/texts/WindowFactsCollect.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>

using namespace quorlin::tolven;

namespace
{
/** Saved projects as the compare reads them: each file's tracks and their plug-ins. While held,
    a read waits, so the compare stays out. Any thread. */
struct HeldProjects
{
    std::mutex lock;
    std::map<juce::String, std::map<juce::String, juce::StringArray>> tracks; // path -> track -> plug-ins
    juce::WaitableEvent goesOn{true};

    void put (const juce::File& file, const juce::String& track, const juce::StringArray& plugins)
    {
        const std::lock_guard<std::mutex> g (lock);
        tracks[file.getFullPathName()][track] = plugins;
    }

    ReadResult read (const juce::File& file)
    {
        goesOn.wait (60000);
        const std::lock_guard<std::mutex> g (lock);
        ReadResult result;
        const auto found = tracks.find (file.getFullPathName());
        if (found == tracks.end())
        {
            result.error = "unknown file";
            return result;
        }
        result.ok = true;
        for (const auto& [name, plugins] : found->second)
        {
            TrackChain track;
            track.kind = "AudioTrack";
            track.name = name;
            int slot = 0;
            for (const auto& plugin : plugins)
            {
                ChainDevice device;
                device.name = plugin;
                device.slot = slot++;
                track.devices.push_back (device);
            }
            result.project.tracks.push_back (track);
        }
        return result;
    }
};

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
struct CubaseRig
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    std::shared_ptr<HeldProjects> projects = std::make_shared<HeldProjects>();
    std::shared_ptr<test::FakePorts::Record> ports = std::make_shared<test::FakePorts::Record>();
    juce::File folder = rig.home.home().getChildFile ("Projects");
    juce::File song = folder.getChildFile ("Song/Song.cpr");
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    TolvenWindowFacts facts;

    void start (bool watchFolder)
    {
        song.getParentDirectory().createDirectory();
        song.replaceWithText ("x");
        song.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));

        auto duo = test::device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "cubase", "followArmedTrack": true})");
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        session->refreshInterfaces();

        TolvenFollow::Options o;
        o.portMaker = test::FakePorts::maker (ports);
        o.useStoredDaw = true;
        o.maxTracks = 4;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        o.recentListHook = [] (const juce::String&, const juce::File&) { return juce::Array<juce::File>(); };
        o.cubaseReader = [p = projects] (const juce::File& file) { return p->read (file); };
        o.flFinderOn = watchFolder;
        o.projectLookMs = 0;
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        link().state (LiveLinkState::connected);
    }

    ~CubaseRig()
    {
        projects->goesOn.signal();
        follow.reset();
        session.reset();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    /** Cubase reports Vocals armed with these inserts. */
    void armVocals (const juce::StringArray& inserts)
    {
        LiveTrack vocals;
        vocals.name = "Vocals";
        vocals.id = "7";
        vocals.armed = true;
        vocals.inputCategory = "external";
        vocals.inputType = "Ext. In";
        vocals.inputChannel = "1";
        vocals.insertsTold = true;
        vocals.insertsFromSelected = true;
        int number = 1;
        for (const auto& insert : inserts)
            vocals.inserts.push_back ({number++, insert, {}, true, false});
        LiveArmReport report;
        report.valid = 1;
        report.project = link().projectFile().getFullPathName();
        report.tracks = {vocals};
        report.armedCount = 1;
        link().armReport (report);
    }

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
    cubase.projects->goesOn.signal();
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
    cubase.projects->goesOn.signal();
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

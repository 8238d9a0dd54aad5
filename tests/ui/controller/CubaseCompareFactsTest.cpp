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

juce::String listed (const NoticeList& list)
{
    juce::StringArray lines;
    for (const auto& notice : list)
        lines.add (juce::String (notice.id) + ": " + notice.text);
    return lines.joinIntoString ("\n");
}
} // namespace

// Vocals armed in Cubase with Comp and Verb while the saved project can't be read yet: it plays
// dry; after four seconds the window says HALVERIN is still reading; once the read ends with the
// same plug-ins, the track plays from Song.cpr and the notice goes.
TEST (CubaseCompareFacts, ATrackComparedWithTheSavedProjectsPlaysDryMeanwhile)
{
    test::SessionRig rig;
    test::FakeFollowClock clock;
    auto projects = std::make_shared<HeldProjects>();
    auto ports = std::make_shared<test::FakePorts::Record>();
    const auto folder = rig.home.home().getChildFile ("Projects");
    const auto song = folder.getChildFile ("Song/Song.cpr");
    song.getParentDirectory().createDirectory();
    song.replaceWithText ("x");
    song.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1));
    projects->put (song, "Vocals", {"Comp", "Verb"});

    auto duo = test::device ("Duo");
    duo.inputNames = {"In 1", "In 2"};
    *rig.list = {duo};
    rig.folder.createDirectory();
    rig.folder.getChildFile (TolvenSession::settingsFileName)
        .replaceWithText (R"({"dawLink": "cubase", "followArmedTrack": true})");
    auto session = std::make_unique<TolvenSession> (rig.sourceSetup());
    session->refreshInterfaces();

    TolvenFollow::Options o;
    o.portMaker = test::FakePorts::maker (ports);
    o.useStoredDaw = true;
    o.maxTracks = 4;
    o.clockMs = clock.clock();
    o.scheduleAfter = clock.scheduler();
    o.projectFoldersHook = [folder] (const juce::String&) { return juce::Array<juce::File>{folder}; };
    o.recentListHook = [] (const juce::String&, const juce::File&) { return juce::Array<juce::File>(); };
    o.cubaseReader = [projects] (const juce::File& file) { return projects->read (file); };
    o.projectLookMs = 0;
    auto follow = std::make_unique<TolvenFollow> (*session, o);
    follow->appStarted();
    auto& link = *follow->controllerDawLink();
    link.state (LiveLinkState::connected);
    link.setProjectFile (song);

    LiveTrack vocals;
    vocals.name = "Vocals";
    vocals.id = "7";
    vocals.armed = true;
    vocals.inputCategory = "external";
    vocals.inputType = "Ext. In";
    vocals.inputChannel = "1";
    vocals.insertsTold = true;
    vocals.insertsFromSelected = true;
    vocals.inserts.push_back ({1, "Comp", {}, true, false});
    vocals.inserts.push_back ({2, "Verb", {}, true, false});
    LiveArmReport report;
    report.valid = 1;
    report.project = song.getFullPathName();
    report.tracks = {vocals};
    report.armedCount = 1;
    link.armReport (report);

    TolvenWindowFacts facts;
    const auto collect = [&] { facts = collectTolvenWindowFacts (*session, *follow, {}); };
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            collect();
            return facts.tracksWhileReading.contains ("Vocals") && !facts.lanes.empty();
        },
        20000));
    EXPECT_EQ (facts.projectList3, juce::StringArray ("Vocals")) << "dry while the compare is out";
    EXPECT_FALSE (facts.projectReading) << "not long yet";
    EXPECT_FALSE (facts.stillReading);

    // Four seconds on, the compare is still out: the window says so.
    clock.advance (4100);
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            collect();
            return facts.projectReading;
        },
        20000));
    EXPECT_TRUE (facts.stillReading);
    auto notices = windowNotice (facts);
    const auto* said = noticeOf (notices, 40);
    ASSERT_NE (said, nullptr) << listed (notices);
    EXPECT_EQ (said->text, "HALVERIN is still reading your Cubase projects, so Vocals plays without plug-ins.");

    // The read ends with the same plug-ins: Vocals plays from the project, nothing more to say.
    projects->goesOn.signal();
    ASSERT_TRUE (test::runMessageLoopUntil (
        [&]
        {
            collect();
            return facts.tracksWhileReading.isEmpty() && !facts.projectReading;
        },
        20000));
    EXPECT_TRUE (facts.projectList3.isEmpty());
    notices = windowNotice (facts);
    said = noticeOf (notices, 40);
    EXPECT_TRUE (said == nullptr || !said->text.contains ("without plug-ins")) << listed (notices);

    follow.reset();
    session.reset();
}

#pragma once

// The DAW following of a control-surface DAW (Cubase, Logic Pro) over a real session, with saved
// projects whose reads the test can hold back as a slow disk would.

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace quorlin::tolven::test
{
/** Saved projects as the compare jobs read them: each file's tracks and their plug-ins. The
    reads can be held, so a compare stays pending while the test looks. Any thread. */
struct FakeProjects
{
    std::mutex lock;
    std::map<juce::String, std::map<juce::String, juce::StringArray>> tracks; // path -> track -> plug-ins
    int reads = 0;
    std::atomic<bool> held{false};

    void put (const juce::File& file, const juce::String& track, const juce::StringArray& plugins)
    {
        const std::lock_guard<std::mutex> g (lock);
        tracks[file.getFullPathName()][track] = plugins;
    }

    int readCount()
    {
        const std::lock_guard<std::mutex> g (lock);
        return reads;
    }

    ReadResult read (const juce::File& file)
    {
        for (int waited = 0; held.load() && waited < 60000; waited += 2)
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

        const std::lock_guard<std::mutex> g (lock);
        ++reads;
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

inline juce::File writeFile (const juce::File& file, juce::int64 modifiedMs)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    file.setLastModificationTime (juce::Time (modifiedMs));
    return file;
}

inline LiveTrack armedTrack (const juce::String& name, int index, const juce::String& id, const juce::StringArray& inserts,
                      bool fromSelected = true)
{
    LiveTrack t;
    t.name = name;
    t.index = index;
    t.id = id;
    t.armed = true;
    t.inputCategory = "external";
    t.inputType = "Ext. In";
    t.inputChannel = "1";
    t.insertsTold = true;
    t.insertsFromSelected = fromSelected;
    int number = 1;
    for (const auto& insert : inserts)
        t.inserts.push_back ({number++, insert, {}, true, false});
    return t;
}

/** The DAW following over a running session on the simulated interface, with the DAW's control-
    surface link on fake ports and the saved projects the test puts. Duo has two inputs. */
struct ProjectFollowRig
{
    SessionRig rig;
    FakeFollowClock clock;
    std::shared_ptr<FakeProjects> projects = std::make_shared<FakeProjects>();
    juce::File folder = rig.home.home().getChildFile ("Projects");
    const juce::int64 past = (juce::Time::getCurrentTime().toMilliseconds() - 3600000) / 1000 * 1000;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::shared_ptr<FakePorts::Record> ports = std::make_shared<test::FakePorts::Record>();
    bool listsUnits = true;
    bool watchFolder = false;
    // Set: the follower reads the saved projects on disk itself, as the program does.
    bool readsFromDisk = false;
    // The files in which the DAW lists its recent projects; none by default.
    juce::Array<juce::File> recentLists;
    // Set: a Cubase compare job waits before it reads, even when every read is already cached.
    std::shared_ptr<std::atomic<bool>> comparesWait = std::make_shared<std::atomic<bool>> (false);

    ProjectFollowRig()
    {
        auto duo = device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
    }

    ~ProjectFollowRig()
    {
        projects->held = false;
        comparesWait->store (false);
        follow.reset();
        session.reset();
    }

    /** Not started: the test starts the program itself (appStarted), with its hooks set. */
    void makeFollow (const juce::String& dawId = "cubase", bool started = true)
    {
        rig.folder.createDirectory();
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText ("{\"dawLink\": \"" + dawId + "\", \"followArmedTrack\": true}");
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        session->refreshInterfaces();

        TolvenFollow::Options o;
        o.portMaker = FakePorts::maker (ports);
        o.useStoredDaw = true;
        o.maxTracks = 4;
        o.clockMs = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.projectFoldersHook = [f = folder] (const juce::String&) { return juce::Array<juce::File>{f}; };
        o.recentListHook = [this] (const juce::String&, const juce::File&) { return recentLists; };
        if (!readsFromDisk)
        {
            o.cubaseReader = [p = projects] (const juce::File& file) { return p->read (file); };
            o.logicReader = o.cubaseReader;
        }
        o.busyCheck = [w = comparesWait] { return w->load(); };
        o.flFinderOn = watchFolder;
        o.projectLookMs = 0;
        o.logicListsUnits = [this] { return listsUnits; };
        follow = std::make_unique<TolvenFollow> (*session, o);

        if (!started)
            return;

        follow->appStarted();
        follow->controllerDawLink()->state (LiveLinkState::connected);
    }

    void useProject (const juce::File& file) { follow->controllerDawLink()->setProjectFile (file); }

    void report (std::vector<LiveTrack> tracks)
    {
        LiveArmReport r;
        r.valid = 1;
        r.project = follow->controllerDawLink()->projectFile().getFullPathName();
        r.tracks = std::move (tracks);
        for (const auto& t : r.tracks)
            r.armedCount += t.armed ? 1 : 0;
        follow->controllerDawLink()->armReport (r);
    }

    ::testing::AssertionResult logged (const juce::String& text, int count = 1)
    {
        if (runMessageLoopUntil ([&] { return rig.linesContaining (text) >= count; }, 20000))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "the log:\n" << rig.logLines().joinIntoString ("\n");
    }

    /** The project the session's lane of that track copies from; none: dry. */
    juce::File laneProject (const juce::String& name) const
    {
        for (const auto& row : session->laneRows())
            if (row.track.name == name)
                return row.track.projectFile;
        return juce::File ("/no/such/lane");
    }
};

} // namespace quorlin::tolven::test

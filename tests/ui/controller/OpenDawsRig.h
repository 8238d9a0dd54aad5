#pragma once

// A controller over a real session that follows a DAW which tells nothing yet: the programs its
// process watch finds are the test's list, the script folders lie in the private home.

#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptAuto.h"
#include "session/TolvenSession.h"
#include "tests/session/TestGainSession.h"
#include "tests/support/MessageLoop.h"
#include "tests/ui/controller/OffScreenWindow.h"
#include "tests/ui/controller/ShownNotices.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/SetUpWalk.h"

namespace quorlin::tolven::test
{
/** A DAW as the follower sees it before it answers: its link runs and tells nothing. Live unless
    the test names another. */
struct SilentLink : DawLink
{
    bool running = false;
    juce::String id = "live", name = "Live";

    juce::String dawId() const override { return id; }
    juce::String dawName() const override { return name; }
    LinkAbilities abilities() const override
    {
        LinkAbilities given;
        given.readsChains = true;
        given.tellsArmedTracks = true;
        return given;
    }
    void start() override { running = true; }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    std::function<ChainHandOver (const TrackRef&)> chainReader() override
    {
        return [] (const TrackRef&)
        {
            ChainHandOver handOver;
            handOver.message = "The test loads this chain itself.";
            return handOver;
        };
    }

    /** The DAW answers at last, with that track armed on input 1. */
    void reportArmed (const juce::String& trackName)
    {
        const auto armed = armedTrack (trackName).track;
        LiveTrack track;
        track.name = armed.name;
        track.id = armed.id;
        track.index = 0;
        track.armed = true;
        track.inputCategory = "external";
        track.inputType = "Ext. In";
        track.inputChannel = "1";
        LiveArmReport report;
        report.valid = 1;
        report.project = armed.projectFile.getFullPathName();
        report.tracks = {track};
        report.armedCount = 1;
        state (LiveLinkState::connected);
        armReport (report);
    }
};

inline const juce::String livePath = "C:\\ProgramData\\Ableton\\Live 12 Suite\\Program\\Ableton Live 12 Suite.exe";
inline const juce::String reaperPath = "C:\\Program Files\\REAPER (x64)\\reaper.exe";
inline const juce::String bitwigPath = "C:\\Program Files\\Bitwig Studio\\Bitwig Studio.exe";

/** A controller over a session that follows Live; the programs running are the test's list, and
    the watch looks only when the test says. */
struct OpenDaws : TestGainSession
{
    std::shared_ptr<SilentLink> link = std::make_shared<SilentLink>();
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    juce::StringArray programs;
    bool liveScriptThere = true;
    // Set up before, so the window shows its main page and its notices, not the walk.
    juce::String windowSettings = "{\"setUpDone\": true}";
    int quits = 0;
    juce::File bitwigFolder = rig.home.home().getChildFile ("Documents/Bitwig Studio/Controller Scripts");
    juce::File bitwigScript = rig.home.home().getChildFile ("program/HALVERIN.control.js");
    double clockMs = 1000.0;
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    // Empty: the disk looks run on the message thread, as without a background runner.
    std::function<void (std::function<void()>)> background;
    // Set: changes the follower's options before it's made (another link than the silent one).
    std::function<void (TolvenFollow::Options&)> followOptions;
    // Cleared: start returns within the program's first seconds, while it still says it starts.
    bool pastTheFirstSeconds = true;
    // Set: changes the controller's Setup last, before the controller is made.
    std::function<void (ui::TolvenController::Setup&)> setupChange;

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        TestGainSession::TearDown();
    }

    void start()
    {
        make();
        session->setDawLink (link->id);
        TolvenFollow::Options options;
        options.givenLink = link;
        if (followOptions)
            followOptions (options);
        follow = std::make_unique<TolvenFollow> (*session, options);
        follow->setFollowing (true);

        const auto windowFile = rig.folder.getChildFile ("tolven-window.json");
        windowFile.replaceWithText (windowSettings);
        auto s = offScreenSetup (windowFile, clockMs, screen);
        // HALVERIN's script for Live is in place, as the set-up left it.
        const auto scriptFolder = rig.home.home().getChildFile ("Remote Scripts").getChildFile ("HALVERIN");
        scriptFolder.createDirectory();
        s.liveScriptOnDisk = [this, scriptFolder]
        { return TolvenScriptOnDisk{scriptFolder, liveScriptThere, liveScriptThere ? "tolven-0.15.2" : ""}; };
        s.installLiveScript = [this] { return liveScriptThere = true; };
        // Bitwig Studio installed: its scripts folder is there, HALVERIN's script is in the program.
        bitwigFolder.createDirectory();
        bitwigScript.getParentDirectory().createDirectory();
        bitwigScript.replaceWithText ("const VERSION = \"tolven-bitwig-1.14.0\"\n", false, false, "\n");
        s.dawScriptPlaces = [this]
        {
            DawScriptAutoPlaces places;
            places.bitwigFolder = bitwigFolder;
            places.bitwigScript = bitwigScript;
            return places;
        };
        s.runningProcesses = [this] { return programs; };
        s.processLookMs = 3600000;
        s.quit = [this] { ++quits; };
        s.runInBackground = background;
        if (setupChange)
            setupChange (s);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, std::move (s));
        if (!pastTheFirstSeconds)
            return;
        // Past the program's first seconds, in which it says nothing of a DAW not open.
        ASSERT_TRUE (refreshWindowUntil (*controller, clockMs, [&] { return !facts().dawStarting; }, 10000));
    }

    /** The watch looks at the programs running now, twice, as its timer would: a DAW ends only
        when two looks miss it. */
    void look()
    {
        for (int i = 0; i < 2; ++i)
        {
            clockMs += 1500.0;
            controller->lookAtProcesses();
        }
        controller->refresh();
    }

    const TolvenWindowFacts& facts() const { return controller->windowFacts(); }

    const Notice* notice (int id) const { return shownNoticeOf (*controller, id); }
    juce::String noticeIds() const { return noticeListOf (*controller); }

    /** The walk's step of that id as the facts make it; empty when the walk has none. */
    SetUpStep walkStep (SetUpStep::Id id) const
    {
        for (const auto& step : setUpSteps (facts()))
            if (step.id == id)
                return step;
        return {};
    }
};

} // namespace quorlin::tolven::test

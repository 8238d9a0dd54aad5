#pragma once

// Studio One (or Logic Pro) followed through HALVERIN's control surface on fake ports, over a real
// session on the simulated interface that plays the armed track, under a real controller. The
// test is the DAW: it draws the strips, lights the REC and MUTE lamps and takes HALVERIN's MUTE
// presses as a DAW would, or doesn't.

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "session/TolvenSession.h"
#include "tests/links/controller/ControllerLinkFixture.h"
#include "tests/session/SessionRig.h"
#include "tests/support/FakeFollowClock.h"
#include "tests/support/FakePorts.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/StudioSongBuilder.h"
#include "ui/controller/TolvenController.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/windowtexts/WindowFactsCollect.h"
#include "ui/windowtexts/WindowSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>

namespace quorlin::tolven::test
{
inline const juce::StringArray eightStrips{"Kick", "Snare", "Vocal", "Bass", "Keys", "Gtr", "Pad", "FX"};

/** Studio One (or Logic Pro) followed through its control surface over a session that plays:
    the test is the DAW, drawing the strips, lighting the REC lamps and answering (or not) the
    MUTE presses. */
struct StudioOneMutes
{
    SessionRig rig;
    FakeFollowClock clock{50000};
    std::shared_ptr<FakePorts::Record> ports = std::make_shared<FakePorts::Record>();
    juce::File song = rig.home.home().getChildFile ("Songs/Take.song");
    juce::File windowFile = rig.folder.getChildFile ("tolven-window.json");
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;
    // The other DAWs that run and may talk on HALVERIN's ports, as the link's look finds them.
    std::shared_ptr<std::vector<OtherControllerHost>> otherHosts = std::make_shared<std::vector<OtherControllerHost>>();

    StudioOneMutes()
    {
        auto duo = device ("Duo");
        duo.inputNames = {"In 1", "In 2"};
        *rig.list = {duo};
    }

    ~StudioOneMutes()
    {
        // What the link did, to read a failure by.
        if (::testing::Test::HasFailure())
            for (const auto& line : rig.logLines())
                std::cout << line << "\n";
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** The song with these audio tracks, none with a plug-in. */
    void saveSong (const juce::StringArray& tracks)
    {
        juce::String channels, mediaTracks;
        int nth = 0;
        for (const auto& name : tracks)
        {
            const auto uid = "{" + name + juce::String (nth) + "}";
            channels << "<AudioTrackChannel label=\"" << name << "\"><UID x:id=\"uniqueID\" uid=\"" << uid
                     << "\"/></AudioTrackChannel>";
            mediaTracks << "<MediaTrack name=\"" << name << "\" trackID=\"t" << nth
                        << "\" mediaType=\"Audio\"><UID x:id=\"channelID\" uid=\"" << uid << "\"/></MediaTrack>";
            ++nth;
        }
        ASSERT_TRUE (song.getParentDirectory().createDirectory());
        ASSERT_TRUE (writeSongZip (
            song, {textEntry ("Devices/audiomixer.xml",
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AudioMixer><Attributes x:id=\"channels\">" +
                                  channels + "</Attributes></AudioMixer>"),
                   textEntry ("Song/song.xml",
                              "<Song><Attributes x:id=\"Root\"><List x:id=\"Tracks\">" + mediaTracks +
                                  "</List></Attributes></Song>",
                              false)}));
    }

    juce::String dawId = "studio-one";
    juce::String moreSettings; // more of the session's settings file, as `"key": value` pairs
    juce::String moreWindowSettings; // more of the window's settings file, as `"key": value` pairs
    // What a test changes in the controller's set-up before it is made.
    std::function<void (ui::TolvenController::Setup&)> adjustSetup;
    // The window's menus, answered by the test when it sets this before starting.
    std::function<void (std::vector<quorlin::platform::TolvenMenuItem>, std::function<void (int)>)> showMenu;

    void start()
    {
        if (dawId == "studio-one")
            saveSong (eightStrips);
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": ")" + dawId + R"(", "followArmedTrack": true)" +
                              (moreSettings.isNotEmpty() ? ", " + moreSettings : juce::String()) + "}");
        windowFile.replaceWithText (R"({"setUpDone": true, "linksSeen": [")" + dawId + R"("])" +
                                    (moreWindowSettings.isNotEmpty() ? ", " + moreWindowSettings : juce::String()) +
                                    "}");
        setOnWindowsFlag (false);
        session = std::make_unique<TolvenSession> (rig.sourceSetup());
        session->refreshInterfaces();
        startFollowing();
    }

    /** The follower and the controller, as HALVERIN starts them over the session. */
    void startFollowing()
    {
        TolvenFollow::Options o;
        o.useStoredDaw = true;
        o.clockMs = clock.clock();
        o.linkClock = clock.clock();
        o.scheduleAfter = clock.scheduler();
        o.stripReviewMs = 0;
        o.portMaker = FakePorts::maker (ports);
        o.projectFoldersHook = [] (const juce::String&) { return juce::Array<juce::File>(); };
        // Logic Pro's REC/RDY is taken as lit or not, without its blink timing.
        o.linkTimes[2] = 0;
        // No other program on this machine talks on HALVERIN's ports, unless the test starts one.
        o.otherHostsWatch = [others = otherHosts] { return *others; };
        follow = std::make_unique<TolvenFollow> (*session, o);
        follow->appStarted();
        ASSERT_NE (follow->controllerDawLink(), nullptr);
        if (song.existsAsFile())
            follow->pickProject (song);

        ui::TolvenController::Setup setup;
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.showMenu = showMenu;
        if (adjustSetup)
            adjustSetup (setup);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->refresh();
        pressesTaken = 0;
        ports->clearSent();
    }

    /** HALVERIN quits, the session aside, and starts again; `between` runs while it is gone. */
    void restartFollowing (const std::function<void()>& between = {})
    {
        controller.reset();
        follow.reset();
        if (between)
            between();
        startFollowing();
    }

    ControllerDawLink& link() { return *follow->controllerDawLink(); }

    /** The DAW draws the strips and lights the REC lamps of the armed ones and the MUTE lamps
        as they stand. */
    void dawShows (const juce::StringArray& names, std::initializer_list<int> armed)
    {
        ASSERT_TRUE (ports->receive (0, ControllerLinkFixture::names (names)));
        for (int strip = 0; strip < 8; ++strip)
        {
            const bool arm = std::find (armed.begin(), armed.end(), strip) != armed.end();
            ASSERT_TRUE (ports->receive (0, ControllerLinkFixture::lamp (strip, arm ? 0x7f : 0)));
            ASSERT_TRUE (ports->receive (0, ControllerLinkFixture::lamp (0x10 + strip, muteLamps[(size_t)strip] ? 0x7f : 0)));
        }
        link().takeQueuedMessages();
    }

    /** How the DAW takes HALVERIN's MUTE presses, when the test answers them itself. */
    enum class Takes
    {
        asPressed,      // the MUTE lamp goes the other way
        notAtAll,       // nothing changes
        andDisarms      // the MUTE lamp goes on, and the strip's REC lamp goes off with it
    };
    Takes takes = Takes::notAtAll;

    /** Started as a test of the presses begins: Studio One shows the eight strips with Vocal armed,
        taking HALVERIN's presses as `how` says. */
    void startWithVocalArmed (Takes how)
    {
        takes = how;
        start();
        if (!::testing::Test::HasFatalFailure())
            dawShows (eightStrips, {2});
    }

    /** Started as `startWithVocalArmed` with Studio One leaving the presses unanswered, until the
        unanswered press on Vocal waits to be made once more (once the names stand still). */
    void holdVocalMuted()
    {
        startWithVocalArmed (Takes::notAtAll);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());
        const auto& entries = link().muteLedger()->entryMap();
        ASSERT_TRUE (stepsUntil (
            [&]
            {
                const auto vocal = entries.find ("mc:vocal");
                return vocal != entries.end() && vocal->second.repressPending;
            },
            100));
    }

    size_t pressesTaken = 0;
    std::array<bool, 8> muteLamps{};

    /** The DAW takes the presses sent since the last look, as `takes` says. */
    void dawTakesPresses()
    {
        const auto sent = ports->sentTo (0);
        for (; pressesTaken < sent.size(); ++pressesTaken)
        {
            const auto& bytes = sent[pressesTaken];
            if (bytes.size() != 3 || bytes[0] != 0x90 || bytes[1] < 0x10 || bytes[1] >= 0x18 || bytes[2] != 0x7f)
                continue;
            const int strip = bytes[1] - 0x10;
            if (takes == Takes::notAtAll)
                continue;
            muteLamps[(size_t)strip] = !muteLamps[(size_t)strip];
            ports->receive (0, ControllerLinkFixture::lamp (0x10 + strip, muteLamps[(size_t)strip] ? 0x7f : 0));
            if (takes == Takes::andDisarms)
                ports->receive (0, ControllerLinkFixture::lamp (strip, 0));
        }
    }

    /** Time goes on in steps while the DAW takes the presses, until done; false if it never is. */
    bool stepsUntil (const std::function<bool()>& done, juce::uint32 stepMs = 250, int steps = 200)
    {
        for (int i = 0; i < steps; ++i)
        {
            // The DAW answers a press within the same step, before time goes on.
            for (int look = 0; look < 2; ++look)
            {
                dawTakesPresses();
                link().takeQueuedMessages();
                runMessageLoopFor (5);
            }
            dawTakesPresses();
            link().takeQueuedMessages();
            controller->refresh();
            if (done())
                return true;
            clock.advance (stepMs);
        }
        return false;
    }

    /** A while goes by, the DAW taking the presses. */
    void timePasses (juce::uint32 ms)
    {
        stepsUntil ([] { return false; }, 250, (int)(ms / 250));
    }

    /** The MUTE presses HALVERIN sent to the first unit, on (true) and off. */
    int mutePressesOn (int strip) const
    {
        int presses = 0;
        for (const auto& bytes : ports->sentTo (0))
            if (bytes.size() == 3 && bytes[0] == 0x90 && bytes[1] == 0x10 + strip && bytes[2] == 0x7f)
                ++presses;
        return presses;
    }

    bool refreshedUntil (const std::function<bool()>& done, int ms = 20000)
    {
        return runMessageLoopUntil (
            [&]
            {
                link().takeQueuedMessages();
                controller->refresh();
                return done();
            },
            ms);
    }

    const Notice* notice (int id) const
    {
        for (const auto& n : controller->windowWords().notices)
            if (n.id == id)
                return &n;
        return nullptr;
    }

    juce::String noticeList() const
    {
        juce::StringArray lines;
        for (const auto& n : controller->windowWords().notices)
            lines.add (juce::String (n.id) + ": " + n.text);
        return lines.joinIntoString ("\n");
    }
};
} // namespace quorlin::tolven::test

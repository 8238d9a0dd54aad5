#pragma once

// A controller over a real session in the case's own home that follows Live through a link that
// can't open: the machine has no file handle left as the follower starts, so the link gets no
// socket.

#include "app/base/OwnStoreWriter.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptInstall.h"
#include "links/scripts/TolvenLiveLink.h"
#include "session/TolvenSession.h"
#include "tests/links/scripts/FakeLiveScript.h"
#include "tests/session/SessionRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/NoFileHandleLeft.h"
#include "ui/controller/TolvenController.h"
#include "ui/windowtexts/WindowFactsCollect.h"

#include <memory>

namespace quorlin::tolven::test
{
/** HALVERIN set to follow Live, which doesn't run: nothing answers on the link's port. The case
    writes the window's settings file, then makes the session, then opens. */
struct FailedLiveLink
{
    SessionRig rig;
    juce::File windowFile = rig.folder.getChildFile ("tolven-window.json");
    std::unique_ptr<TolvenSession> session;
    TolvenFollow::Options options;
    ui::TolvenController::Setup setup;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    FailedLiveLink()
    {
        rig.folder.getChildFile (TolvenSession::settingsFileName)
            .replaceWithText (R"({"dawLink": "live", "followArmedTrack": true})");
        setOnWindowsFlag (false);
        options.useStoredDaw = true;
        options.livePort = FakeLiveScript::freePort();
        setup.windowSettingsFile = windowFile;
        setup.realProgram = false;
        setup.tryItWithoutWindow = true;
        setup.liveScriptOnDisk = [] { return platform::liveScriptOnDisk (platform::liveUserLibrary()); };
    }

    ~FailedLiveLink()
    {
        controller.reset();
        follow.reset();
        setOnWindowsFlag (true);
    }

    /** HALVERIN opened: a follower and a controller made afresh, the follower not started yet. */
    void open()
    {
        controller.reset();
        follow = std::make_unique<TolvenFollow> (*session, options);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
    }

    /** The follower started on a machine out of file handles; true once the link says it got no
        socket. */
    bool startWithNoHandleLeft()
    {
        // A store's write still under way would free its handle under the limit, and the link
        // would take it.
        OwnStoreWriter::shared().waitForWrites();
        NoFileHandleLeft full;
        follow->appStarted();
        return runMessageLoopUntil ([&] { return follow->liveDawLink()->noSocket.load(); }, 10000);
    }
};
} // namespace quorlin::tolven::test

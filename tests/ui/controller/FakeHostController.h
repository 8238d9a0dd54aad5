#pragma once

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/TemporaryHome.h"
#include "ui/controller/TolvenController.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::test
{

/** A controller on a real session and follower in a home of its own, its window shown on a fake
    host on a 1280 x 1024 screen of scale 1; a case adds to the set-up before start(). */
struct FakeHostController : ::testing::Test
{
    TemporaryHome home;
    juce::File windowFile = home.dataFolder().getChildFile ("tolven-window.json");
    juce::Rectangle<double> screen{0, 0, 1280, 1024};
    FakeWindowHost* host = nullptr;
    ui::TolvenController::Setup setup;
    std::unique_ptr<TolvenSession> session;
    std::unique_ptr<TolvenFollow> follow;
    std::unique_ptr<ui::TolvenController> controller;

    void start()
    {
        home.dataFolder().createDirectory();
        TolvenSession::Setup sessionSetup;
        sessionSetup.dataFolder = home.dataFolder();
        session = std::make_unique<TolvenSession> (std::move (sessionSetup));
        follow = std::make_unique<TolvenFollow> (*session, TolvenFollow::Options());

        setup.windowSettingsFile = windowFile;
        setup.clock = [] { return 0.0; };
        setup.screenArea = [this] { return screen; };
        setup.displayScale = [] { return 1.0; };
        setup.makeWindowHost = fakeHostMaker (screen, host);
        controller = std::make_unique<ui::TolvenController> (*session, *follow, setup);
        controller->showWindow (true);
        ASSERT_NE (host, nullptr);
    }

    void TearDown() override
    {
        controller.reset();
        follow.reset();
        session.reset();
    }

    /** The window settings file as saved last. */
    juce::var saved() const { return juce::JSON::parse (windowFile.loadFileAsString()); }
};

} // namespace quorlin::tolven::test

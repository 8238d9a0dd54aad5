#pragma once

// A controller's window kept off the display: a fake window host on the case's screen, a fake
// tray item, and the case's clock, which the case moves on as it refreshes the window.

#include "tests/support/FakeStatusItem.h"
#include "tests/support/FakeWindowHost.h"
#include "tests/support/MessageLoop.h"
#include "ui/controller/TolvenController.h"

#include <functional>
#include <memory>

namespace quorlin::tolven::test
{
/** The controller's set-up for a window off the display, with its settings in that file. The
    clock and the screen are read as they are when asked; both must outlive the controller. */
inline ui::TolvenController::Setup offScreenSetup (const juce::File& windowFile, const double& clockMs,
                                                   const juce::Rectangle<double>& screen)
{
    ui::TolvenController::Setup s;
    s.windowSettingsFile = windowFile;
    s.clock = [&clockMs] { return clockMs; };
    s.tryItWithoutWindow = true;
    s.screenArea = [&screen] { return screen; };
    s.displayScale = [] { return 1.0; };
    s.makeWindowHost =
        [&screen] (int width, int height, bool keepOnTop, quorlin::platform::TolvenWindowHost::Callbacks callbacks)
    {
        return std::unique_ptr<quorlin::platform::TolvenWindowHost> (
            std::make_unique<FakeWindowHost> (width, height, keepOnTop, std::move (callbacks), screen));
    };
    s.makeStatusItem = [] (std::function<void (int)> command)
    {
        return std::unique_ptr<quorlin::platform::TolvenStatusItem> (
            std::make_unique<FakeStatusItem> (std::move (command)));
    };
    return s;
}

/** Refreshes the window, its clock 100 ms on each time, until `done` says so; false when that
    takes longer than `timeoutMs`. */
inline bool refreshWindowUntil (ui::TolvenController& controller, double& clockMs, const std::function<bool()>& done,
                                int timeoutMs)
{
    return runMessageLoopUntil (
        [&]
        {
            clockMs += 100.0;
            controller.refresh();
            return done();
        },
        timeoutMs);
}
} // namespace quorlin::tolven::test

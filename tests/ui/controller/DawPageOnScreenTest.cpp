#include "tests/support/TemporaryHome.h"
#include "tests/userroad/UserRoadScreen.h"

#include <gtest/gtest.h>

#include <iostream>

using namespace quorlin::tolven;
using namespace quorlin::tolven::test::userroad;
using test::ChildProgram;

namespace
{
// Face points of the narrow window at scale 1: the settings page of a fresh home that follows
// REAPER (no interface: the audio rows, then the DAW's "Follows" row), and the DAW page it opens.
const juce::Point<float> reaperScriptRow{200.0f, 523.0f};
const juce::Point<float> nextButton{358.0f, 624.0f};
const juce::Point<float> scriptRowUnderStep{200.0f, 280.0f};
const juce::Point<float> backButton{50.0f, 74.0f};
const juce::Rectangle<float> pageTitle{120.0f, 60.0f, 164.0f, 28.0f};
const juce::Rectangle<float> pageBody{10.0f, 110.0f, 384.0f, 250.0f};

int pixelsDiffering (const Grab& a, const Grab& b, juce::Rectangle<float> area)
{
    int count = 0;
    for (float y = area.getY(); y < area.getBottom(); y += 1.0f)
        for (float x = area.getX(); x < area.getRight(); x += 1.0f)
            if (!near (a.at (x, y), b.at (x, y), 24))
                ++count;
    return count;
}

/** Clicks until the click shows its effect; a second click is allowed when the first showed
    nothing, and said on the run's output and in its report. */
bool clickUntil (const FaceWindow& window, juce::Point<float> facePoint, const std::function<bool()>& done,
                 const char* what)
{
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        if (attempt > 0)
        {
            std::cout << "[  RETRY   ] the click on " << what << " showed nothing within 10 s: clicking again"
                      << std::endl;
            ::testing::Test::RecordProperty ("clickRetried", what);
        }
        window.click (facePoint);
        if (test::waitUntil (done, 10000))
            return true;
    }
    return false;
}

juce::String runTool (const juce::StringArray& arguments, int& exitCode)
{
    juce::ChildProcess child;
    if (!child.start (arguments, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        exitCode = -1;
        return "couldn't start " + arguments[0];
    }
    auto said = child.readAllProcessOutput();
    child.waitForProcessToFinish (10000);
    exitCode = (int)child.getExitCode();
    return said;
}
} // namespace

// The running program on a display of its own: the settings page's "In REAPER" row opens
// REAPER's page with its set-up steps, its install step puts the script in place, and Back
// returns to the settings page.
TEST (DawPageOnScreen, TheScriptRowOpensTheDawPageWhoseInstallStepPutsTheScriptInPlaceAndBackReturns)
{
    test::TemporaryHome home;
    PrivateDisplay display;
    ASSERT_TRUE (display.start (1280, 1024)) << display.failure();

    const auto log = [&] { return home.dataFolder().getChildFile ("tolven.log").loadFileAsString(); };
    ASSERT_TRUE (home.dataFolder().createDirectory());
    ASSERT_TRUE (home.dataFolder().getChildFile ("tolven-settings.json").replaceWithText (R"({"dawLink": "reaper"})"));

    ChildProgram halverin (ChildProgram::builtProgram ("HALVERIN"), {"--settings", "audio"}, home.environment());
    ASSERT_TRUE (halverin.start());
    const auto window = FaceWindow::find (halverin.processId());
    ASSERT_TRUE (window.id.isNotEmpty()) << log();
    ASSERT_TRUE (window.settledGeometry().getWidth() == 404) << "the narrow window at scale 1";
    // The window's notices reach the log a second after its first refresh: the page is laid out.
    ASSERT_TRUE (test::waitUntil ([&] { return log().contains ("TOLVEN: window: "); }, screenWaitMs)) << log();

    const auto settings = grabWhen (window, "daw-page-01-settings", [] (const Grab&) { return true; });
    ASSERT_TRUE (settings.isValid());

    const auto titleChanged = [&] (const Grab& now) { return pixelsDiffering (now, settings, pageTitle) > 40; };
    clickUntil (
        window, reaperScriptRow,
        [&] { return titleChanged (grabWhen (window, {}, [] (const Grab&) { return true; })); }, "In REAPER");
    const auto page = grabWhen (window, "daw-page-02-reaper", titleChanged);
    EXPECT_GT (pixelsDiffering (page, settings, pageTitle), 40) << "the header names REAPER";
    EXPECT_GT (pixelsDiffering (page, settings, pageBody), 400) << "the steps replace the settings rows";

    // The first steps open with their pictures: Next walks to the install step, which opens
    // with the script's row under it; its click installs.
    auto shown = page;
    for (const char* name : {"daw-page-03-audio-device-step", "daw-page-03-install-step"})
    {
        const auto before = shown;
        const auto moved = [&] (const Grab& now) { return pixelsDiffering (now, before, pageBody) > 200; };
        clickUntil (
            window, nextButton, [&] { return moved (grabWhen (window, {}, [] (const Grab&) { return true; })); },
            "Next");
        shown = grabWhen (window, name, moved);
        EXPECT_GT (pixelsDiffering (shown, before, pageBody), 200) << name;
    }
    const auto script = home.home().getChildFile (".config/REAPER/Scripts/Quorlin/HALVERIN.lua");
    EXPECT_TRUE (clickUntil (
        window, scriptRowUnderStep, [&] { return script.existsAsFile(); }, "the script's row"))
        << log();
    EXPECT_TRUE (
        test::waitUntil ([&] { return log().contains ("TOLVEN: TOLVEN's script for reaper installed"); }, screenWaitMs))
        << log();
    int exitCode = -1;
    const auto said = runTool ({"luac5.4", "-p", script.getFullPathName()}, exitCode);
    EXPECT_EQ (exitCode, 0) << said;
    // The page is rebuilt once the script folders were looked at again: Back follows when it is still.
    Grab last;
    grabWhen (window, "daw-page-04-installed",
              [&] (const Grab& now)
              {
                  const bool still = last.isValid() && pixelsDiffering (now, last, pageBody) == 0;
                  last = now;
                  if (!still)
                      juce::Thread::sleep (300);
                  return still;
              });

    const auto settingsAgain = [&] (const Grab& now) { return pixelsDiffering (now, settings, pageTitle) < 10; };
    clickUntil (
        window, backButton, [&] { return settingsAgain (grabWhen (window, {}, [] (const Grab&) { return true; })); },
        "Back");
    const auto back = grabWhen (window, "daw-page-05-back", settingsAgain);
    EXPECT_LT (pixelsDiffering (back, settings, pageTitle), 10) << "Back shows the settings page again";

    halverin.askToQuit();
    EXPECT_EQ (halverin.waitForExit (20000), 0) << log();
}

/*
 * Starts the built program in a temporary home, lets a Python host shake hands with its two units
 * over JACK, then kills the server and asks the program to quit. What happened inside the program
 * is read from its trace and log files. The test skips without a display or a working JACK server.
 */
#include "tests/links/controller/ProgramInTemporaryHome.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/JackDummyServer.h"

#include <gtest/gtest.h>

using namespace quorlin::tolven;


// The built program following "your DAW" on its own ports over JACK, with the MIDI trace on.
TEST (FakeHostProgram, TracesItsPortsAndOutlivesItsServer)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs an X display (the test command runs the tests under Xvfb)";

    test::JackDummyServer server;
    if (server.problem().isNotEmpty())
        GTEST_SKIP() << server.problem();

    test::ProgramInTemporaryHome following ("mackie");
    const auto& trace = following.trace;
    const auto& log = following.log;
    auto& program = following.program;
    ASSERT_TRUE (program.start());
    // The host may start only after this line: it looks for ports the program must already have
    // opened.
    ASSERT_TRUE (test::waitUntil (
        [&] {
            return trace.loadFileAsString().contains (
                "--  HALVERIN opens its ports for your DAW: HALVERIN, HALVERIN 2");
        }))
        << log.loadFileAsString();

    const auto peers =
        juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
    const auto [code, output] = test::runToEnd (juce::File ("/usr/bin/python3"),
                                                {peers.getChildFile ("fake_mackie_host.py").getFullPathName(),
                                                 "handshake", "--units", "2", "--harness", "none"},
                                                {});
    EXPECT_EQ (code, 0) << output;
    // After 00 00 66 comes the model, 14 for the main unit and 15 for the extender; 03 marks the
    // confirmation.
    EXPECT_TRUE (output.contains ("\"confirmation\": \"F0 00 00 66 15 03")) << output;

    // Another process writes the trace, so it can lag behind the host's exit. Waiting for the
    // extender's line comes before the single read below.
    ASSERT_TRUE (
        test::waitUntil ([&] { return trace.loadFileAsString().contains ("Host Connection Confirmation (as Extender)"); }));
    const auto traced = trace.loadFileAsString();
    EXPECT_TRUE (traced.contains ("in  HALVERIN    F0 00 00 66 14 00 F7   Device Query (as Mackie Control)")) << traced;
    EXPECT_TRUE (traced.contains ("out HALVERIN 2  F0 00 00 66 15 03")) << traced;

    server.kill();
    // Gives the program time to meet the loss of its server before it is checked.
    juce::Thread::sleep (500);
    EXPECT_TRUE (program.isRunning()) << "the program outlives its JACK server";
    program.askToQuit();
    EXPECT_EQ (program.waitForExit (30000), 0) << log.loadFileAsString();
}

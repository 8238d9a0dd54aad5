/*
 * Runs the connection against a Python HTTP/2 server in a child process, so that both sides of the
 * protocol aren't judged by the same code. The child prints its port, the test connects and
 * handles frames until GOAWAY arrives, and the child's remaining output then tells what it saw of
 * the client.
 */
#include "links/protools/H2Connection.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/SkipUnlessCi.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::h2
{
namespace
{
    const juce::File python ("/usr/bin/python3");

    juce::File peerScript()
    {
        return juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {}))
            .getChildFile ("links/protools/h2_peer.py");
    }

    // Importing the module in a short-lived child is the test: Python exits with 0 only if that
    // works. Failing to start or to finish within 20 seconds counts as not installed.
    bool pythonHasH2()
    {
        juce::ChildProcess probe;
        return probe.start (juce::StringArray{python.getFullPathName(), "-c", "import h2.connection"}, 0) &&
               probe.waitForProcessToFinish (20000) && probe.getExitCode() == 0;
    }

    juce::String readLine (juce::ChildProcess& process)
    {
        // Reads a byte at a time so as not to take anything past the newline; later lines stay in
        // the pipe for readAllProcessOutput. The end of the output also ends the line.
        juce::MemoryOutputStream line;
        char c = 0;
        while (process.readProcessOutput (&c, 1) == 1 && c != '\n')
            line.writeByte (c);
        return line.toString();
    }

    // The connection against another HTTP/2 implementation: our preface and settings as it
    // reads them, its settings, PING, WINDOW_UPDATE and GOAWAY as we take them.
    TEST (H2Peer, speaksWithAnotherImplementation)
    {
        if (!python.existsAsFile() || !pythonHasH2())
            HALVERIN_SKIP_UNLESS_CI ("python3-h2 is not installed (scripts/setup.sh installs it)");

        juce::ChildProcess peer;
        ASSERT_TRUE (peer.start (juce::StringArray{python.getFullPathName(), peerScript().getFullPathName()},
                                 juce::ChildProcess::wantStdOut));
        // Waiting for this line also makes sure the child has its port before connect is tried.
        const auto portLine = readLine (peer);
        ASSERT_TRUE (portLine.startsWith ("port ")) << portLine;
        const int port = portLine.fromFirstOccurrenceOf (" ", false, false).getIntValue();

        test::CapturedLog log;
        Connection connection;
        juce::String error;
        ASSERT_TRUE (connection.connect ("127.0.0.1", port, 5000, &error)) << error;

        // GOAWAY is the only way out besides a failed read or a refused frame, each of which ends
        // the test. Every read gets its own 20 seconds.
        while (!connection.goAwayReceived())
        {
            Frame frame;
            ASSERT_TRUE (connection.readSome (frame, juce::Time::getMillisecondCounter() + 20000, nullptr, &error))
                << error;
            ASSERT_TRUE (connection.handleFrame (frame, &error)) << error;
        }

        EXPECT_EQ (connection.getPeerMaxFrameSize(), 32768u);
        // The starting 65535 plus the peer's WINDOW_UPDATE of 1000.
        EXPECT_EQ (connection.getConnectionSendWindow(), 65535 + 1000);
        EXPECT_EQ (connection.getGoAwayLastStreamId(), 0);
        EXPECT_EQ (log.take(),
                   juce::StringArray ("HALVERIN Pro Tools: Pro Tools sent GOAWAY (NO_ERROR, last stream 0)"));
        // Closed before the output is collected, because that call blocks until the child's output
        // ends, and the peer should have seen the connection end by then.
        connection.close();

        const auto facts = juce::StringArray::fromLines (peer.readAllProcessOutput().trim());
        ASSERT_TRUE (peer.waitForProcessToFinish (20000));
        EXPECT_TRUE (facts.contains ("client setting 2 = 0")) << facts.joinIntoString ("\n");
        EXPECT_TRUE (facts.contains ("client setting 4 = 16777216")) << facts.joinIntoString ("\n");
        EXPECT_TRUE (facts.contains ("connection window raised by 16711681")) << facts.joinIntoString ("\n");
        EXPECT_TRUE (facts.contains ("settings acknowledged")) << facts.joinIntoString ("\n");
        EXPECT_TRUE (facts.contains ("ping answered")) << facts.joinIntoString ("\n");
        // Must be the last line, so a script that broke off midway fails even if the facts above
        // were printed.
        EXPECT_EQ (facts[facts.size() - 1], "done");
    }
} // namespace
} // namespace quorlin::tolven::h2

/*
 * Runs a scripted server as a child process and lets a test read back what reached it. The
 * constructor writes the scenario to a temporary folder, starts the child and polls its output
 * until a port is announced, so the object is either serving or failed once it is built. The log
 * is a file that the child writes and each query reads afresh, so a test that expects an entry
 * soon wraps the query in waitFor.
 */
#pragma once

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <memory>

namespace quorlin::tolven::test
{

/** tests/peers/fake_ptsl.py serving one scenario on a loopback port, with its request log.
    A missing Python, grpcio or protoc fails the test that asks for it: started() is false and
    problem() says why. Killed when the object goes. */
class FakePtsl
{
public:
    // Blocks for up to 60 s. A failure doesn't end the test here: it leaves servingPort at 0 and
    // the reason in why. The port argument is just handed to the script; port() gives the number
    // the script prints.
    explicit FakePtsl (const juce::var& scenario, int port = 0)
    {
        // createTempFile only picks an unused name, so the directory has to be made before files
        // go into it.
        folder = juce::File::createTempFile ("fake-ptsl");
        folder.createDirectory();
        const auto scenarioFile = folder.getChildFile ("scenario.json");
        scenarioFile.replaceWithText (JsonWriter::compact (scenario));
        logFile = folder.getChildFile ("requests.log");

        // The scripts lie beside the test data: with the variable at /x/data this gives /x/peers.
        const auto peers =
            juce::File (juce::SystemStats::getEnvironmentVariable ("HALVERIN_TEST_DATA", {})).getSiblingFile ("peers");
        program =
            std::make_unique<ChildProgram> (juce::File ("/usr/bin/python3"),
                                            juce::StringArray{peers.getChildFile ("fake_ptsl.py").getFullPathName(),
                                                              "--scenario", scenarioFile.getFullPathName(), "--log",
                                                              logFile.getFullPathName(), "--port", juce::String (port)},
                                            juce::StringPairArray());

        if (!program->start())
        {
            why = "fake_ptsl.py didn't start";
            return;
        }

        const auto giveUp = juce::Time::getMillisecondCounter() + 60000;

        while (juce::Time::getMillisecondCounter() < giveUp)
        {
            const auto text = program->output();

            // Output can arrive in pieces. Without the wait for the line's end, "port 50" of "port
            // 50051" would be taken as port 50.
            if (text.contains ("port ") && text.containsChar ('\n'))
            {
                servingPort = text.fromFirstOccurrenceOf ("port ", false, false).getIntValue();
                return;
            }

            // Checked after the output, so a child that ended early stops the wait at once and its
            // last words go into the reason below.
            if (!program->isRunning())
                break;

            juce::Thread::sleep (20);
        }

        why = "fake_ptsl.py didn't start serving (python3-grpcio, python3-protobuf and protobuf-compiler "
              "come with scripts/setup.sh): " +
              program->output();
    }

    ~FakePtsl()
    {
        // The child goes first because its log lies in the folder being deleted.
        program->kill();
        folder.deleteRecursively();
    }

    bool started() const { return servingPort > 0; }
    const juce::String& problem() const { return why; }
    int port() const { return servingPort; }

    /** The logged requests and cancels, one parsed JSON line each. */
    std::vector<juce::var> requests() const
    {
        std::vector<juce::var> lines;
        // A log that doesn't exist yet reads as an empty text, which gives an empty list and no
        // error.
        for (const auto& line : juce::StringArray::fromLines (logFile.loadFileAsString()))
            if (line.trim().isNotEmpty())
                lines.push_back (parseJson (line));
        return lines;
    }

    /** The logged requests of one command, in order. */
    std::vector<juce::var> requestsOf (const juce::String& command) const
    {
        std::vector<juce::var> found;
        // A line without a command reads as an empty string here and so matches no named command.
        for (const auto& line : requests())
            if (line["command"].toString() == command)
                found.push_back (line);
        return found;
    }

    // Compares as text and looks at the whole log: logged ("cancelled", "probe") is true once some
    // line has that pair.
    bool logged (const juce::String& key, const juce::String& value) const
    {
        for (const auto& line : requests())
            if (line[juce::Identifier (key)].toString() == value)
                return true;
        return false;
    }

    /** Waits (up to a long limit) until the condition holds. */
    template <typename Condition>
    static bool waitFor (Condition condition, int limitMs = 20000)
    {
        const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32)limitMs;
        // The condition is tried before the clock is looked at, so it runs at least once. It may
        // run many times and has to bear that.
        while (!condition())
        {
            if (juce::Time::getMillisecondCounter() > giveUp)
                return false;
            juce::Thread::sleep (10);
        }
        return true;
    }

private:
    juce::File folder;
    juce::File logFile;
    std::unique_ptr<ChildProgram> program;
    // Stays 0 until the child has announced its port, which is what started() relies on.
    int servingPort = 0;
    juce::String why;
};

/** Parses a JSON literal written in a test. */
inline juce::var json (const char* text)
{
    return parseJson (juce::String::fromUTF8 (text));
}

} // namespace quorlin::tolven::test

// A macro and not a function, so that a failed assertion returns from the calling test or SetUp.
// The caller must return void.
#define ASSERT_FAKE_STARTED(fake) ASSERT_TRUE ((fake).started()) << (fake).problem()

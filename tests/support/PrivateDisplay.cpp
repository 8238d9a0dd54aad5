#include "tests/support/PrivateDisplay.h"

namespace quorlin::tolven::test
{

std::unique_ptr<ChildProgram> startOwnXvfb (const juce::File& program, const juce::StringArray& screenArguments,
                                            juce::String& name, int timeoutMs)
{
    name = {};
    if (!program.existsAsFile())
        return nullptr;

    for (int tries = 0; tries < 40; ++tries)
    {
        const auto number = juce::String (200 + juce::Random::getSystemRandom().nextInt (30000));
        if (juce::File ("/tmp/.X" + number + "-lock").exists() || juce::File ("/tmp/.X11-unix/X" + number).exists())
            continue;

        // With -displayfd the server writes the number only once it listens there.
        juce::StringArray arguments{":" + number, "-displayfd", "1", "-nolisten", "tcp"};
        arguments.addArray (screenArguments);
        auto server = std::make_unique<ChildProgram> (program, arguments, juce::StringPairArray());
        if (!server->start())
            return nullptr;
        if (waitUntil ([&] { return server->output().containsChar ('\n') || !server->isRunning(); }, timeoutMs) &&
            server->output().trim() == number && server->isRunning())
        {
            name = ":" + number;
            return server;
        }
        server->askToQuit();
        server->waitForExit (5000);
    }
    return nullptr;
}

PrivateDisplay::PrivateDisplay()
    : server (startOwnXvfb (juce::File ("/usr/bin/Xvfb"), {"-screen", "0", "1280x1024x24", "-noreset"}, name, 10000))
{
}

PrivateDisplay::~PrivateDisplay()
{
    if (server != nullptr)
    {
        server->askToQuit();
        server->waitForExit (5000);
    }
}

} // namespace quorlin::tolven::test

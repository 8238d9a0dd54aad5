#include "tests/support/PrivateDisplay.h"

namespace quorlin::tolven::test
{

PrivateDisplay::PrivateDisplay()
    : server (juce::File ("/usr/bin/Xvfb"),
              {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"}, {})
{
    if (!juce::File ("/usr/bin/Xvfb").existsAsFile() || !server.start())
        return;

    const auto end = juce::Time::getMillisecondCounter() + 10000;

    while (juce::Time::getMillisecondCounter() < end && server.isRunning())
    {
        const auto output = server.output();

        if (output.containsChar ('\n'))
        {
            name = ":" + output.trim();
            return;
        }

        juce::Thread::sleep (20);
    }
}

PrivateDisplay::~PrivateDisplay()
{
    server.askToQuit();
    server.waitForExit (5000);
}

} // namespace quorlin::tolven::test

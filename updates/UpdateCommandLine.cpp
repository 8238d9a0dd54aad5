#include "updates/UpdateCommandLine.h"

#include "app/CommandLineTokens.h"

namespace quorlin::tolven
{

bool hasQuitForUpdate (const juce::String& commandLine)
{
    return commandLineTokens (commandLine).contains ("--quit-for-update", false);
}

} // namespace quorlin::tolven

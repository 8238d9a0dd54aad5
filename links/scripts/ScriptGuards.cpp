#include "links/scripts/ScriptGuards.h"

#include "app/CommandLineTokens.h"

namespace quorlin::platform
{

bool asksForAudioSettings (const juce::String& commandLine)
{
    const auto tokens = quorlin::tolven::commandLineTokens (commandLine);

    for (int i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i] == "--settings=audio")
            return true;

        if (tokens[i] == "--settings" && i + 1 < tokens.size() && tokens[i + 1] == "audio")
            return true;
    }

    return false;
}

} // namespace quorlin::platform

namespace quorlin::tolven
{

std::atomic<bool> blockLivePorts { false };
std::atomic<bool> blockScriptChannels { false };
std::atomic<int> refusedLivePortTries { 0 };

} // namespace quorlin::tolven

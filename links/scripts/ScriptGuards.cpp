/*
 * Answers two unrelated questions: whether a command line asks for the audio settings, and whether
 * a port may be tried. Refused ports share one counter and one note, and the counter decides which
 * try writes the note.
 */
#include "links/scripts/ScriptGuards.h"

#include "links/scripts/DawScriptSwitches.h"

namespace quorlin::platform
{

bool asksForAudioSettings (const juce::String& commandLine)
{
    const auto tokens = quorlin::tolven::switchTokens (commandLine);

    for (int i = 0; i < tokens.size(); ++i)
    {
        if (tokens[i] == "--settings=audio")
            return true;

        // A "--settings" that is the last token has no value and doesn't match.
        if (tokens[i] == "--settings" && i + 1 < tokens.size() && tokens[i + 1] == "audio")
            return true;
    }

    return false;
}

} // namespace quorlin::platform

namespace quorlin::tolven
{

std::atomic<bool> scriptPortsBlocked{false};
std::atomic<bool> scriptEndpointsBlocked{false};
std::atomic<int> refusedLivePortTries{0};

namespace
{
    juce::CriticalSection& noteLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    juce::String& firstRefusedNote()
    {
        static juce::String note;
        return note;
    }
} // namespace

bool portBlocked (int port)
{
    if (!scriptPortsBlocked.load() || (port != 47155 && port != 47255))
        return false;

    // fetch_add returns the count before this try: of two racing threads one gets 0 and writes the
    // note, the other only counts.
    if (refusedLivePortTries.fetch_add (1) == 0)
    {
        const juce::ScopedLock locked (noteLock());
        firstRefusedNote() = "port " + juce::String (port) + ":\n" + juce::SystemStats::getStackBacktrace();
    }

    return true;
}

juce::String blockedPortNote()
{
    // The returned copy is made while the lock is still held.
    const juce::ScopedLock locked (noteLock());
    return firstRefusedNote();
}

} // namespace quorlin::tolven

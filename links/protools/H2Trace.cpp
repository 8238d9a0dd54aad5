#include "links/protools/H2Trace.h"

#include <juce_core/juce_core.h>

#include <cstdarg>
#include <cstdio>

namespace quorlin::tolven::h2
{

bool traceOn()
{
    static const bool on = juce::SystemStats::getEnvironmentVariable ("HALVERIN_PTSL_TRACE", {}).isNotEmpty();
    return on;
}

void traceLine (const char* format, ...)
{
    char text[512];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);

    // One call per line, so that lines of several threads don't interleave.
    std::fprintf (stderr, "[ptsl %.0f] %s\n", juce::Time::getMillisecondCounterHiRes(), text);
}

} // namespace quorlin::tolven::h2

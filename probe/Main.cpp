#include "probe/ProbeCommandLine.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <csignal>

// Quorlin Plug-in Probe: one VST3 module per process, so a module that crashes or hangs takes
// only the probe down.
int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Plug-ins load on JUCE's message thread, which this main thread becomes.
    const juce::ScopedJuceInitialiser_GUI juce;
    return quorlin::tolven::runProbe (arguments);
}

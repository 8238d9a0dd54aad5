#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

/** What the one-path mode tells of a plug-in: the first audio class's name and version, the
    factory's vendor and the first ARA factory class's name; empty where nothing was found. */
struct ProbeInfo
{
    juce::String name;
    juce::String vendor;
    juce::String version;
    juce::String araClass;
};

/** Loads the plug-in at the path (a ".vst3" bundle's own code file when it has one, else the
    path itself), reads its factory, then ends and unloads the module. None when the code can't
    be loaded or gives no factory. Runs on the probe's main thread; loads code into the process. */
std::optional<ProbeInfo> probeModule (const juce::File& path);

/** The one-path mode's output: an empty line, then "QUORLIN-PROBE " and the four texts as a
    one-line JSON object {"name", "vendor", "version", "araClass"}, then a line end. */
juce::String probeLine (const ProbeInfo& info);

} // namespace quorlin::tolven

// A child for the CLAP crash test: it starts the crash memory as the program does, then looks
// for a CLAP plug-in by id through the folders of CLAP_PATH, where a module crashes in its init.
//
//   halverin_clap_crash_child <data folder> <id> <name hint>

#include "app/base/CrashMemory.h"
#include "hosting/clap/ClapDiscovery.h"

#include <clocale>
#include <iostream>

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");

    if (argc != 4)
        return 2;

    namespace cm = quorlin::tolven::crashmemory;
    cm::noteBuild ("1.1.0");
    cm::installCrashHandler (juce::File (juce::String::fromUTF8 (argv[1])), true);
    std::cout << "ready" << std::endl;

    const auto found =
        quorlin::tolven::findClapPluginById (juce::String::fromUTF8 (argv[2]), juce::String::fromUTF8 (argv[3]));
    std::cout << (found.has_value() ? "found" : "none") << std::endl;
    cm::markCleanExit();
    return 0;
}

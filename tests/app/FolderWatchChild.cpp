// A child process for the folder watch: a watch over one folder, each file it reports printed as
// a line. The tests stop it (SIGSTOP) to let the system's queue of changes run over meanwhile.
//
//   halverin_folder_watch_child <folder>

#include "app/platform/WinFolderWatch.h"

#include <juce_events/juce_events.h>

#include <clocale>
#include <iostream>

int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");

    if (argc != 2)
    {
        std::cerr << "usage: halverin_folder_watch_child <folder>" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    auto watch =
        quorlin::tolven::platform::makeWinFolderWatch ({juce::String::fromUTF8 (argv[1])}, [] (const juce::File& file)
                                                       { std::cout << file.getFullPathName() << std::endl; });

    if (watch == nullptr)
        return 1;

    std::cout << "watching" << std::endl;
    // Until the test ends it.
    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}

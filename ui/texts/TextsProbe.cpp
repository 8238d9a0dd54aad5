// texts_probe --facts <file>: reads window facts kept as JSON and writes them back as the
// program reads them, one JSON object on standard output. Exit 0, or 2 with a sentence on
// standard error for a wrong command line or a file that is not a facts object.

#include "app/base/SettingsFileStore.h"
#include "ui/texts/FactsJson.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <limits>

int main (int argc, char* argv[])
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    using namespace quorlin::tolven;

    if (argc != 3 || juce::String (argv[1]) != "--facts" ||
        !juce::CharPointer_UTF8::isValidString (argv[2], std::numeric_limits<int>::max()))
    {
        std::cerr << "Use: texts_probe --facts <file>" << std::endl;
        return 2;
    }

    const juce::File file (
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (argv[2]))));
    const auto parsed = readSettingsFile (file, 16 * 1024 * 1024, false);

    if (!parsed.isObject())
    {
        std::cerr << "texts_probe: " << file.getFullPathName() << " holds no facts object" << std::endl;
        return 2;
    }

    TolvenWindowFacts facts;
    fromVar (parsed, facts);
    std::cout << factsJson (facts) << std::endl;
    return 0;
}

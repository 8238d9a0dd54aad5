// texts_probe --facts <file>: reads window facts kept as JSON and writes them back as the
// program reads them, one JSON object on standard output. texts_probe <file>: writes the
// window's words made from those facts instead. Exit 0, or 2 with a sentence on standard error
// for a wrong command line or a file that is not a facts object.

#include "app/base/SettingsFileStore.h"
#include "ui/windowtexts/FactsJson.h"
#include "ui/windowtexts/WindowTextsBuild.h"
#include "ui/windowtexts/WindowTextsJson.h"

#include <clocale>
#include <csignal>
#include <iostream>
#include <limits>

int main (int argc, char* argv[])
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);

    using namespace quorlin::tolven;

    const bool factsOnly = argc == 3 && juce::String (argv[1]) == "--facts";
    const char* path = factsOnly ? argv[2] : argc == 2 ? argv[1] : nullptr;

    if (path == nullptr || !juce::CharPointer_UTF8::isValidString (path, std::numeric_limits<int>::max()))
    {
        std::cerr << "Use: texts_probe [--facts] <file>" << std::endl;
        return 2;
    }

    const juce::File file (
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (juce::CharPointer_UTF8 (path))));
    const auto parsed = readSettingsFile (file, 16 * 1024 * 1024, false);

    if (!parsed.isObject())
    {
        std::cerr << "texts_probe: " << file.getFullPathName() << " holds no facts object" << std::endl;
        return 2;
    }

    TolvenWindowFacts facts;
    fromVar (parsed, facts);
    std::cout << (factsOnly ? factsJson (facts) : windowTextsJson (windowTexts (facts))) << std::endl;
    return 0;
}

/*
 * Chooses the probe's mode from its arguments and runs it, either writing a result file or
 * printing one line about a module.
 */
#include "probe/ProbeCommandLine.h"

#include "probe/ProbeModule.h"
#include "probe/ProbeResultFile.h"

#include <iostream>

namespace quorlin::tolven
{

ProbeMode probeModeOf (const juce::StringArray& arguments)
{
    if (arguments.isEmpty())
        return ProbeMode::usage;

    if (arguments.size() == 3 && arguments[0] == "--vst3-classes")
        return ProbeMode::scanToFile;

    // A lone "--vst3-classes", or one with only a module after it, also lands here and is taken as
    // a path.
    return ProbeMode::onePath;
}

int runProbe (const juce::StringArray& arguments)
{
    switch (probeModeOf (arguments))
    {
    case ProbeMode::usage:
        std::cerr << probeUsage << std::endl;
        return probeExitUsage;

    // scanToFile ends the process, so control never runs on into the next case.
    case ProbeMode::scanToFile:
        // A relative path is taken from the working folder, as the shell would.
        scanToFile (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[1]),
                    juce::File::getCurrentWorkingDirectory().getChildFile (arguments[2]));

    case ProbeMode::onePath:
        break;
    }

    const auto info = probeModule (juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]));

    if (!info.has_value())
        return probeExitNoFactory;

    std::cout << probeLine (*info).toStdString() << std::flush;
    return 0;
}

} // namespace quorlin::tolven

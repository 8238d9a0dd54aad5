#include "app/DataFolder.h"

namespace quorlin::tolven
{

juce::File dataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("quorlin-halverin");
}

juce::String executableFileName (const juce::String& programName)
{
    // Windows names its programs "<name>.exe"; here the name stands alone.
    return programName;
}

juce::File probeProgramFile()
{
    // /proc/self/exe: JUCE's currentExecutableFile can be relative to the folder the program
    // started in, and so wrong once the working folder changes.
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath)
        .getSiblingFile (executableFileName ("Quorlin Plug-in Probe"));
}

} // namespace quorlin::tolven

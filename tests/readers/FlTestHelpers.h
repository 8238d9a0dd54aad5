#pragma once

#include "readers/FlTitleFacts.h"

#include <cstdlib>

namespace quorlin::tolven::test
{

/** Drive D of the Windows paths is the folder while this lives. */
class DriveD
{
public:
    explicit DriveD (const juce::File& folder)
    {
        ::setenv ("HALVERIN_DRIVE_MAP", ("D=" + folder.getFullPathName()).toRawUTF8(), 1);
    }
    ~DriveD() { ::unsetenv ("HALVERIN_DRIVE_MAP"); }
};

/** A report of FL's script with these titles. */
inline FlProjectFacts flFactsOf (const juce::String& windowTitle, const juce::String& projectTitle = {})
{
    FlProjectFacts facts;
    facts.known = true;
    facts.windowTitle = windowTitle;
    facts.projectTitle = projectTitle;
    return facts;
}

} // namespace quorlin::tolven::test

#pragma once

// The test plug-ins as the session's index of installed plug-ins lists them: a bundle's class,
// and the index written with the classes a case needs.

#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"
#include "session/TolvenSession.h"

#include <vector>

namespace quorlin::tolven::test
{
/** The classes of a test plug-in's bundle, its code folder given. */
inline InstalledVst3Class classOfCodeFolder (const juce::String& codeFolder)
{
    std::vector<InstalledVst3Class> classes;
    juce::String error;
    const auto bundle = juce::File (codeFolder).getParentDirectory().getParentDirectory();
    if (!listModuleClasses (bundle, classes, error) || classes.empty())
        return {};
    return classes.front();
}

/** Writes the session's index of installed plug-ins with these classes, each its own module. */
inline bool installClasses (const juce::File& dataFolder, const std::vector<InstalledVst3Class>& classes)
{
    InstalledVst3Index index;
    for (const auto& installed : classes)
    {
        InstalledVst3Module module;
        module.path = installed.module;
        module.examined = true;
        module.classes = {installed};
        index.put (module);
    }
    return index.save (dataFolder.getChildFile (TolvenSession::installedIndexFileName));
}
} // namespace quorlin::tolven::test

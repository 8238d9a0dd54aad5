#pragma once

#include "model/records/InstalledVst3Index.h"
#include "model/vst3/Vst3ModuleLoader.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace quorlin::tolven::test
{

/** The ".vst3" bundle around a built plug-in's code folder (Contents/x86_64-linux). */
inline juce::File bundleOfCodeFolder (const char* codeFolder)
{
    return juce::File (codeFolder).getParentDirectory().getParentDirectory();
}

inline juce::File testGainBundle()
{
    return bundleOfCodeFolder (HALVERIN_TEST_GAIN_CODE_FOLDER);
}

inline juce::File testQuirksBundle()
{
    return bundleOfCodeFolder (HALVERIN_TEST_QUIRKS_CODE_FOLDER);
}

inline juce::File testFabFilterBundle()
{
    return bundleOfCodeFolder (HALVERIN_TEST_FABFILTER_CODE_FOLDER);
}

inline juce::File testRefusingBundle()
{
    return bundleOfCodeFolder (HALVERIN_TEST_REFUSING_CODE_FOLDER);
}

/** The index as the scan would leave it for these modules. */
inline InstalledVst3Index indexOf (std::initializer_list<juce::File> modules)
{
    InstalledVst3Index index;

    for (const auto& file : modules)
    {
        InstalledVst3Module module;
        module.path = file.getFullPathName();
        module.examined = true;
        juce::String error;
        EXPECT_TRUE (listModuleClasses (file, module.classes, error)) << error;
        index.put (module);
    }

    return index;
}

/** The quirks the test plug-in takes on when an instance is made; cleared again when it goes. */
class ScopedQuirks
{
public:
    explicit ScopedQuirks (const char* words) { ::setenv ("HALVERIN_TEST_QUIRKS", words, 1); }
    ~ScopedQuirks() { ::unsetenv ("HALVERIN_TEST_QUIRKS"); }
    ScopedQuirks (const ScopedQuirks&) = delete;
    ScopedQuirks& operator= (const ScopedQuirks&) = delete;
};

} // namespace quorlin::tolven::test

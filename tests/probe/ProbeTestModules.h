#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** The built probe program. */
juce::File probeProgram();

/** The "Halverin Test Gain" bundle, a real plug-in with one audio class. */
juce::File testGainBundle();

/** A bundle of the probe's misbehaving test modules: "ProbeTestCrashing", "ProbeTestHanging",
    "ProbeTestGate", "ProbeTestNoAudioClass", "ProbeTestLatin1Name". */
juce::File probeTestModule (const juce::String& name);

/** A bundle of the class lister's fixture modules ("FixtureNoFactory", ...). */
juce::File vst3Fixture (const juce::String& name);

/** A folder of copies of modules for one test, removed with everything in it at the end. */
class ModuleFolder
{
public:
    ModuleFolder();
    ~ModuleFolder();

    /** Copies the bundle in under the given name (without ".vst3"), its code file renamed to
        match; gives the copy. */
    juce::File add (const juce::File& bundle, const juce::String& name);

    juce::File folder() const { return root; }
    juce::FileSearchPath searchPath() const { return juce::FileSearchPath (root.getFullPathName()); }

private:
    juce::File root;
};

} // namespace quorlin::tolven::test

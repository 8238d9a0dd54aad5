/*
 * Turns compile-time paths into the probe program and its test bundles, and keeps renamed copies
 * of bundles in a temporary folder as long as a ModuleFolder lives. The lookups by name only build
 * a path, so a misspelt name shows up when the bundle is used.
 */
#include "tests/probe/ProbeTestModules.h"

#include "tests/support/ChildProgram.h"

#include <unistd.h>

namespace quorlin::tolven::test
{

juce::File probeProgram()
{
    return ChildProgram::builtProgram ("Quorlin Plug-in Probe");
}

juce::File testGainBundle()
{
    // The code folder is Contents/x86_64-linux inside the bundle.
    return juce::File (HALVERIN_TEST_GAIN_CODE_FOLDER).getParentDirectory().getParentDirectory();
}

juce::File probeTestModule (const juce::String& name)
{
    return juce::File (HALVERIN_PROBE_MODULES).getChildFile (name + ".vst3");
}

juce::File vst3Fixture (const juce::String& name)
{
    return juce::File (HALVERIN_VST3_FIXTURES).getChildFile (name + ".vst3");
}

ModuleFolder::ModuleFolder()
    // The process id keeps test programs that run side by side out of each other's folders.
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile ("probe-modules-" + juce::String (getpid()), ""))
{
    root.createDirectory();
}

ModuleFolder::~ModuleFolder()
{
    root.deleteRecursively();
}

juce::File ModuleFolder::add (const juce::File& bundle, const juce::String& name)
{
    const auto copy = root.getChildFile (name + ".vst3");
    bundle.copyDirectoryTo (copy);

    const auto code = copy.getChildFile ("Contents/x86_64-linux");
    // The copied code file still has the bundle's old name. Adding Gate.vst3 as Slow turns Gate.so
    // inside Slow.vst3 into Slow.so; a bundle without a code file of its own name stays as copied.
    const auto original = code.getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    if (original.existsAsFile())
        original.moveFileTo (code.getChildFile (name + ".so"));

    return copy;
}

} // namespace quorlin::tolven::test

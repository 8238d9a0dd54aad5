#include "tests/support/RunningProgram.h"

namespace quorlin::tolven::test
{

RunningProgram::RunningProgram (const juce::File& folder, const juce::String& name, int seconds)
    : copy (folder.getChildFile (name))
{
    if (!folder.createDirectory() || !juce::File ("/bin/sleep").copyFileTo (copy) || !copy.setExecutePermission (true))
        return;

    auto started =
        std::make_unique<ChildProgram> (copy, juce::StringArray{juce::String (seconds)}, juce::StringPairArray());
    if (started->start())
        child = std::move (started);
}

void RunningProgram::kill()
{
    if (child != nullptr)
        child->kill();
}

void RunningProgram::stop()
{
    if (child != nullptr && child->isRunning())
    {
        child->kill();
        child->waitForExit (10000);
    }
}

} // namespace quorlin::tolven::test

/*
 * Copies sleep under the wanted name and runs the copy, so a process of that name exists. The
 * child is stored only after a successful start, so a null child means that some step failed.
 */
#include "tests/support/RunningProgram.h"

namespace quorlin::tolven::test
{

RunningProgram::RunningProgram (const juce::File& folder, const juce::String& name, int seconds, Started by)
    : copy (folder.getChildFile (name))
{
    // The first failing step ends the chain and leaves the object without a child.
    if (!folder.createDirectory() || !juce::File ("/bin/sleep").copyFileTo (copy) || !copy.setExecutePermission (true))
        return;

    const juce::StringArray arguments{juce::String (seconds)};
    auto started = by == Started::byTheCase ? std::make_unique<ChildProgram> (copy, arguments, juce::StringPairArray())
                                            : ChildProgram::outsideTheCase (copy, arguments);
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
    // A second stop, or one after sleep has run out, does nothing.
    if (child != nullptr && child->isRunning())
    {
        child->kill();
        child->waitForExit (10000);
    }
}

} // namespace quorlin::tolven::test

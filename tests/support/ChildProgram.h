#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::test
{

/** One of the project's programs run as a child process, with an environment of the test's
    choosing (a temporary home) and its standard output captured. Still running when it goes, the
    child is asked to quit, then killed; it is killed when the test program ends, however it
    ends, so none outlives its test. */
class ChildProgram
{
public:
    /** The built program of this name in build/bin. */
    static juce::File builtProgram (const juce::String& name);

    ChildProgram (juce::File program, juce::StringArray arguments, juce::StringPairArray environment,
                  juce::File workingDirectory = {});

    /** The program run as if another case, or the user, had started it: without the case's mark
        (HALVERIN_TEST_PROCESS_HOME, which every other child of the test program inherits), so
        the programs this case starts don't count it among the running ones. */
    static std::unique_ptr<ChildProgram> outsideTheCase (const juce::File& program, const juce::StringArray& arguments);
    ~ChildProgram();

    /** True once the child runs the program; false when it could not be run. */
    bool start();
    bool isRunning();

    /** Waits for the end; -1 when the time ran out (the child is then killed). */
    int waitForExit (int timeoutMs);

    /** Sends SIGTERM, as the system does when it asks a program to quit. */
    void askToQuit();

    /** Ends it at once, as a crash or the task manager does: nothing of it runs after. */
    void kill();

    juce::String output();

    /** The running child's process id; -1 before the start. */
    pid_t processId() const noexcept { return pid; }

private:
    juce::File program;
    juce::StringArray arguments;
    juce::StringPairArray environment;
    juce::File workingDirectory;
    pid_t pid = -1;
    int outputFd = -1;
    int exitCode = -1;
    juce::MemoryBlock captured;

    void drain();
};

/** Looks at the condition every 25 ms until it holds; false when the time ran out. For what a
    child program does (its files, its log), never for what the test's own message loop does. */
bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 30000);

/** Runs the program to its end and gives (exit code, output). */
std::pair<int, juce::String> runToEnd (const juce::File& program, const juce::StringArray& arguments,
                                       const juce::StringPairArray& environment, int timeoutMs = 30000,
                                       const juce::File& workingDirectory = {});

} // namespace quorlin::tolven::test

#include "tests/support/ChildProgram.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

juce::File ChildProgram::builtProgram (const juce::String& name)
{
    if (const char* bin = std::getenv ("HALVERIN_BIN"))
        return juce::File (juce::String (bin)).getChildFile (name);

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (name);
}

ChildProgram::ChildProgram (juce::File p, juce::StringArray a, juce::StringPairArray e, juce::File w)
    : program (std::move (p)), arguments (std::move (a)), environment (std::move (e)), workingDirectory (std::move (w))
{
}

ChildProgram::~ChildProgram()
{
    if (pid > 0 && isRunning())
    {
        ::kill (pid, SIGKILL);
        waitForExit (5000);
    }

    if (outputFd >= 0)
        ::close (outputFd);
}

bool ChildProgram::start()
{
    int pipeFds[2];

    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return false;

    std::vector<std::string> argStrings { program.getFullPathName().toStdString() };
    for (auto& a : arguments)
        argStrings.push_back (a.toStdString());

    // The child's environment: ours, with the test's variables put over it.
    juce::StringPairArray merged;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const juce::String entry (*e);
        merged.set (entry.upToFirstOccurrenceOf ("=", false, false), entry.fromFirstOccurrenceOf ("=", false, false));
    }
    for (auto& key : environment.getAllKeys())
        merged.set (key, environment[key]);

    std::vector<std::string> envStrings;
    for (auto& key : merged.getAllKeys())
        envStrings.push_back ((key + "=" + merged[key]).toStdString());

    std::vector<char*> argv, envp;
    for (auto& s : argStrings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    for (auto& s : envStrings)
        envp.push_back (s.data());
    envp.push_back (nullptr);

    const auto cwd = workingDirectory.getFullPathName().toStdString();
    pid = ::fork();

    if (pid == 0)
    {
        ::dup2 (pipeFds[1], 1);
        if (! cwd.empty() && ::chdir (cwd.c_str()) != 0)
            ::_exit (126);
        ::execve (argv[0], argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (pipeFds[1]);
    outputFd = pipeFds[0];
    ::fcntl (outputFd, F_SETFL, O_NONBLOCK);
    return pid > 0;
}

void ChildProgram::drain()
{
    if (outputFd < 0)
        return;

    char buffer[4096];

    for (;;)
    {
        const auto n = ::read (outputFd, buffer, sizeof (buffer));

        if (n > 0)
            captured.append (buffer, (size_t) n);
        else
            break;
    }
}

bool ChildProgram::isRunning()
{
    drain();

    if (pid <= 0 || exitCode != -1)
        return false;

    int status = 0;

    if (::waitpid (pid, &status, WNOHANG) == pid)
    {
        exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        return false;
    }

    return true;
}

int ChildProgram::waitForExit (int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (isRunning())
    {
        if (juce::Time::getMillisecondCounter() > end)
        {
            ::kill (pid, SIGKILL);
            int status = 0;
            ::waitpid (pid, &status, 0);
            exitCode = -2;
            return -1;
        }

        pollfd p { outputFd, POLLIN, 0 };
        ::poll (&p, 1, 20);
    }

    drain();
    return exitCode;
}

void ChildProgram::askToQuit()
{
    if (pid > 0)
        ::kill (pid, SIGTERM);
}

void ChildProgram::kill()
{
    if (pid > 0)
        ::kill (pid, SIGKILL);
}

juce::String ChildProgram::output()
{
    drain();
    return captured.toString();
}

std::pair<int, juce::String> runToEnd (const juce::File& program, const juce::StringArray& arguments,
                                       const juce::StringPairArray& environment, int timeoutMs,
                                       const juce::File& workingDirectory)
{
    ChildProgram child (program, arguments, environment, workingDirectory);

    if (! child.start())
        return { -1, {} };

    const int code = child.waitForExit (timeoutMs);
    return { code, child.output() };
}

bool waitUntil (const std::function<bool()>& condition, int timeoutMs)
{
    for (const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)juce::jmax (0, timeoutMs);
         juce::Time::getMillisecondCounter() < end; juce::Thread::sleep (25))
        if (condition())
            return true;

    return condition();
}

} // namespace quorlin::tolven::test

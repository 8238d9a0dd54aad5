#include "tests/support/ChildProgram.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quorlin::tolven::test
{

namespace
{
    /** The one thread every child is forked from. The death signal a child asks for follows the
        thread that forked it, not the process: a child forked by a worker thread would be killed
        when that thread ends. This thread lives until the test program ends, so a child goes with
        the program, however it ends (a crash, a timeout's SIGKILL), and never before. */
    class Forker
    {
    public:
        static Forker& instance()
        {
            // Never destroyed: the thread may still wait on it while statics go at exit. A
            // process forked from this one (a death test) has no copy of the thread: it makes
            // its own.
            static std::mutex made;
            static Forker* forker = nullptr;
            const std::lock_guard<std::mutex> guard (made);
            if (forker == nullptr || forker->owner != ::getpid())
                forker = new Forker();
            return *forker;
        }

        pid_t run (std::function<pid_t()> fork)
        {
            std::packaged_task<pid_t()> job (std::move (fork));
            auto result = job.get_future();
            {
                const std::lock_guard<std::mutex> guard (lock);
                jobs.push_back (std::move (job));
            }
            wake.notify_one();
            return result.get();
        }

    private:
        const pid_t owner = ::getpid();
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::packaged_task<pid_t()>> jobs;

        Forker()
        {
            std::thread ([this] { serve(); }).detach();
        }

        [[noreturn]] void serve()
        {
            for (;;)
            {
                std::packaged_task<pid_t()> job;
                {
                    std::unique_lock<std::mutex> guard (lock);
                    wake.wait (guard, [this] { return !jobs.empty(); });
                    job = std::move (jobs.front());
                    jobs.pop_front();
                }
                job();
            }
        }
    };

    // An ended child's environment reads empty for good.
    bool hasEnded (pid_t pid)
    {
        const auto path = "/proc/" + std::to_string (pid) + "/stat";
        const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return true;
        char text[512];
        const auto n = ::read (fd, text, sizeof (text) - 1);
        ::close (fd);
        if (n <= 0)
            return true;
        const std::string stat (text, static_cast<size_t> (n));
        const auto close = stat.rfind (')');
        return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' || stat[close + 2] == 'X';
    }

    // The exec closes its pipe before the kernel has placed the new environment, and the case's
    // mark is read from /proc/<pid>/environ: a child counts as started once a look can see it.
    void waitForEnvironment (pid_t pid)
    {
        const auto path = "/proc/" + std::to_string (pid) + "/environ";
        for (int i = 0; i < 1000; ++i)
        {
            const int fd = ::open (path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                return;
            char byte = 0;
            const auto n = ::read (fd, &byte, 1);
            ::close (fd);
            if (n != 0 || hasEnded (pid))
                return;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    }
} // namespace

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

std::unique_ptr<ChildProgram> ChildProgram::outsideTheCase (const juce::File& program,
                                                            const juce::StringArray& arguments)
{
    // env runs the program in its own place, as the same process.
    juce::StringArray words{"-u", "HALVERIN_TEST_PROCESS_HOME", program.getFullPathName()};
    words.addArray (arguments);
    return std::make_unique<ChildProgram> (juce::File ("/usr/bin/env"), words, juce::StringPairArray());
}

ChildProgram::~ChildProgram()
{
    // Asked to quit first, as the system asks: a program ended that way closes what it shares
    // with others (its link to the driver, its JACK client) and ends what it started, whichever
    // way the case ended. One that is still there after a few seconds is killed.
    if (pid > 0 && isRunning())
    {
        ::kill (pid, SIGTERM);
        waitForExit (5000);
    }

    if (outputFd >= 0)
        ::close (outputFd);
}

bool ChildProgram::start()
{
    int pipeFds[2], execFds[2];

    if (::pipe2 (pipeFds, O_CLOEXEC) != 0)
        return false;

    // Closed by the exec: its end tells that the child now runs the program, not a copy of us.
    if (::pipe2 (execFds, O_CLOEXEC) != 0)
    {
        ::close (pipeFds[0]);
        ::close (pipeFds[1]);
        return false;
    }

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
    const pid_t parent = ::getpid();
    pid = Forker::instance().run (
        [&]
        {
            const pid_t forked = ::fork();

            if (forked != 0)
                return forked;

            // Only what is safe between fork and exec from here on. The child dies with the test
            // program: a copy left behind would stand for a running DAW in every later case. A
            // parent gone before the signal was asked for has already left it to init.
            if (::prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
                ::_exit (125);
            ::dup2 (pipeFds[1], 1);
            if (!cwd.empty() && ::chdir (cwd.c_str()) != 0)
                ::_exit (126);
            ::execve (argv[0], argv.data(), envp.data());
            const char failed = 1;
            [[maybe_unused]] const auto told = ::write (execFds[1], &failed, 1);
            ::_exit (127);
        });

    ::close (pipeFds[1]);
    ::close (execFds[1]);
    outputFd = pipeFds[0];
    ::fcntl (outputFd, F_SETFL, O_NONBLOCK);

    // Nothing read: the exec closed the pipe. A byte: the program could not be run.
    char failed = 0;
    ssize_t n = 0;
    if (pid > 0)
        do
            n = ::read (execFds[0], &failed, 1);
        while (n < 0 && errno == EINTR);
    ::close (execFds[0]);

    if (pid > 0 && n > 0)
    {
        waitForExit (5000);
        return false;
    }

    if (pid > 0)
        waitForEnvironment (pid);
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

/*
 * Runs a Python script as a child process and talks to it over two pipes, orders going in and
 * printed lines coming back. Nothing reads in the background: start and the methods that look for
 * answers call drain, which moves whatever has arrived into lines, and search there. start has to
 * come before order, and the destructor ends the child.
 */
#include "tests/links/scripts/FakeLiveScript.h"

#include "app/base/JsonParser.h"
#include "tests/support/ChildProgram.h"

#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quorlin::tolven::test
{

int FakeLiveScript::freePort()
{
    juce::DatagramSocket probe;
    probe.bindToPort (0, "127.0.0.1");
    return probe.getBoundPort();
}

FakeLiveScript::FakeLiveScript (int p, juce::StringArray a) : scriptPort (p), arguments (std::move (a)) {}

FakeLiveScript FakeLiveScript::shipped (int port, const juce::StringArray& trackNames, const juce::StringArray& options)
{
    const auto folder = ChildProgram::builtProgram ("Resources/Remote Scripts/HALVERIN");
    juce::StringArray arguments (folder.getFullPathName(), juce::String (port));
    arguments.addArray (options);
    arguments.addArray (trackNames);

    // Not started yet, so pid and both descriptors are still -1 and a copy made on return has
    // nothing to close or kill.
    FakeLiveScript script (port, arguments);
    script.scriptName = "run_shipped_live_script.py";
    script.portFirst = false;
    return script;
}

FakeLiveScript::~FakeLiveScript()
{
    if (inputFd >= 0)
        ::close (inputFd);

    // pid is -1 until start has forked, and kill with -1 would signal every process the user may
    // reach. Waiting after the kill clears the zombie.
    if (pid > 0)
    {
        ::kill (pid, SIGKILL);
        ::waitpid (pid, nullptr, 0);
    }

    if (outputFd >= 0)
        ::close (outputFd);
}

bool FakeLiveScript::start()
{
    const auto script =
        juce::File (juce::String (std::getenv ("HALVERIN_TEST_DATA"))).getChildFile ("links/scripts/" + scriptName);
    std::vector<std::string> args{"/usr/bin/python3", script.getFullPathName().toStdString()};

    if (portFirst)
    {
        args.push_back ("--port");
        args.push_back (std::to_string (scriptPort));
    }

    for (auto& a : arguments)
        args.push_back (a.toStdString());

    // argv points into the strings in args, so args must not change from here to execv.
    std::vector<char*> argv;
    for (auto& s : args)
        argv.push_back (s.data());
    argv.push_back (nullptr);

    int in[2], out[2];

    // Close-on-exec drops the four pipe ends in the child; the copies dup2 makes as 0 and 1
    // survive, so the script sees the end of its input once the parent closes its own end.
    if (::pipe2 (in, O_CLOEXEC) != 0 || ::pipe2 (out, O_CLOEXEC) != 0)
        return false;

    pid = ::fork();

    if (pid == 0)
    {
        ::dup2 (in[0], 0);
        ::dup2 (out[1], 1);
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }

    ::close (in[0]);
    ::close (out[1]);
    inputFd = in[1];
    outputFd = out[0];
    ::fcntl (outputFd, F_SETFL, O_NONBLOCK);

    // Up to 1000 looks 10 ms apart, about ten seconds, for a whole line such as "ready 9001".
    for (int i = 0; i < 1000; ++i)
    {
        drain();

        if (lines.contains ("ready " + juce::String (scriptPort)))
            return true;

        ::usleep (10000);
    }

    return false;
}

void FakeLiveScript::order (const juce::String& json)
{
    const auto line = json.toStdString() + "\n";
    [[maybe_unused]] auto written = ::write (inputFd, line.data(), line.size());
}

void FakeLiveScript::drain()
{
    char buffer[65536];

    // Reading ends at -1, when the non-blocking pipe is empty for now, or at 0, when the script
    // has closed it.
    for (;;)
    {
        const auto got = ::read (outputFd, buffer, sizeof (buffer));

        if (got <= 0)
            break;

        pending.append (buffer, (size_t)got);
    }

    // Whole lines move to lines and a broken-off rest waits in pending, so a UTF-8 character split
    // between two reads is joined before it is decoded.
    for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
    {
        lines.add (juce::String::fromUTF8 (pending.data(), (int)end));
        pending.erase (0, end + 1);
    }
}

juce::StringArray FakeLiveScript::received()
{
    drain();
    juce::StringArray got;

    // lines is never emptied, so each call gives the full history again.
    for (auto& line : lines)
        if (line.startsWith ("got "))
            got.add (line.substring (4));

    return got;
}

juce::var FakeLiveScript::lastShown (const juce::String& word)
{
    drain();
    // Goes from the newest line back; the added space keeps "clips" from matching a longer word.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].startsWith (word + " "))
            return parseJson (lines[i].fromFirstOccurrenceOf (" ", false, false));
    return {};
}

juce::Array<juce::var> FakeLiveScript::receivedNamed (const juce::String& name)
{
    juce::Array<juce::var> found;

    for (auto& text : received())
    {
        const auto message = parseJson (text);

        if (message["cmd"].toString() == name || message["event"].toString() == name)
            found.add (message);
    }

    return found;
}

} // namespace quorlin::tolven::test

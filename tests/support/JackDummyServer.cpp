#include "tests/support/JackDummyServer.h"

#include <jack/jack.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quorlin::tolven::test
{

namespace
{
    jack_client_t* openClient (const juce::String& name, const juce::String& server)
    {
        jack_status_t status{};
        return jack_client_open (name.toRawUTF8(), (jack_options_t)(JackNoStartServer | JackServerName), &status,
                                 server.toRawUTF8());
    }

    void ignoreJackErrors (const char*) {}

    // What a server leaves in /dev/shm once it has gone, SIGKILL or not: its socket
    // ("jack_<server>_<uid>_<n>") and one semaphore for each client it had
    // ("jack_sem.<uid>_<server>_<client>"). Only while this process holds the name's turn, so no
    // server of that name runs; only this user's plain files and sockets.
    void removeServerLeftovers (const std::string& server)
    {
        const std::string folder = "/dev/shm", uid = std::to_string (getuid()),
                          socketStart = "jack_" + server + "_", semaphoreStart = "jack_sem." + uid + "_" + server + "_";
        DIR* directory = opendir (folder.c_str());
        if (directory == nullptr)
            return;
        std::vector<std::string> gone;
        while (const auto* entry = readdir (directory))
        {
            const std::string name (entry->d_name);
            if (name.rfind (socketStart, 0) == 0 || name.rfind (semaphoreStart, 0) == 0)
                gone.push_back (folder + "/" + name);
        }
        closedir (directory);
        for (const auto& path : gone)
        {
            struct stat info
            {
            };
            if (lstat (path.c_str(), &info) == 0 && info.st_uid == getuid()
                && (S_ISREG (info.st_mode) || S_ISSOCK (info.st_mode)))
                unlink (path.c_str());
        }
    }

    // A server that ended but is not yet reaped (a zombie) still has its name in /proc: it holds
    // nothing, so it doesn't count.
    bool jackServerRunsAs (const std::string& process)
    {
        char line[256]{};
        bool runs = false;
        if (auto* stat = std::fopen (("/proc/" + process + "/stat").c_str(), "r"))
        {
            if (std::fgets (line, sizeof (line), stat) != nullptr)
            {
                const std::string text (line);
                const auto open = text.find ('('), close = text.rfind (')');
                if (open != std::string::npos && close != std::string::npos && close + 2 < text.size())
                {
                    const auto word = text.substr (open + 1, close - open - 1);
                    const char state = text[close + 2];
                    runs = (word == "jackd" || word == "jackdbus") && state != 'Z' && state != 'X';
                }
            }
            std::fclose (stat);
        }
        return runs;
    }

    bool anyJackServerRuns()
    {
        DIR* processes = opendir ("/proc");
        if (processes == nullptr)
            return true;
        bool runs = false;
        while (const auto* entry = readdir (processes))
            if (entry->d_name[0] >= '0' && entry->d_name[0] <= '9')
                runs = runs || jackServerRunsAs (entry->d_name);
        closedir (processes);
        return runs;
    }

    // JACK's metadata lives in a database environment of this user's in /dev/shm, whose locks
    // are held in shared memory. A server or client killed inside one of its calls leaves a lock
    // held for good, and every server after hangs at its start, never taking clients. With no JACK
    // server on the machine nothing uses it: it goes, and the next server makes it anew.
    void removeStaleMetadata()
    {
        if (anyJackServerRuns())
            return;
        const std::string folder = "/dev/shm/jack_db-" + std::to_string (getuid());
        struct stat info
        {
        };
        if (lstat (folder.c_str(), &info) != 0 || !S_ISDIR (info.st_mode) || info.st_uid != getuid())
            return;
        std::vector<std::string> gone;
        if (DIR* directory = opendir (folder.c_str()))
        {
            while (const auto* entry = readdir (directory))
                if (entry->d_name[0] != '.')
                    gone.push_back (folder + "/" + entry->d_name);
            closedir (directory);
        }
        for (const auto& path : gone)
            if (lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode) && info.st_uid == getuid())
                unlink (path.c_str());
        rmdir (folder.c_str());
    }

    // JACK's registry of servers holds eight. An entry goes only when a server of its name starts
    // again, so servers killed under names no one starts again (earlier checkouts' builds) fill it,
    // and every server after ends at once. With no JACK server on the machine it holds nothing
    // alive: it goes, with this user's servers' memory, and the next server makes them anew.
    void removeDeadRegistry()
    {
        if (anyJackServerRuns())
            return;
        const std::string folder = "/dev/shm", segmentStart = "jack-" + std::to_string (getuid()) + "-";
        std::vector<std::string> gone{folder + "/jack-shm-registry"};
        if (DIR* directory = opendir (folder.c_str()))
        {
            while (const auto* entry = readdir (directory))
                if (std::string (entry->d_name).rfind (segmentStart, 0) == 0)
                    gone.push_back (folder + "/" + entry->d_name);
            closedir (directory);
        }
        for (const auto& path : gone)
        {
            struct stat info
            {
            };
            if (lstat (path.c_str(), &info) == 0 && S_ISREG (info.st_mode)
                && (info.st_uid == getuid() || path == gone.front()))
                unlink (path.c_str());
        }
    }

    // What a server printed before it ended, kept in memory that goes with its last descriptor.
    std::string readAll (int file)
    {
        std::string text;
        char block[512];
        lseek (file, 0, SEEK_SET);
        for (ssize_t got; (got = read (file, block, sizeof (block))) > 0;)
            text.append (block, (size_t)got);
        return text;
    }
} // namespace

JackDummyServer::JackDummyServer (double sampleRate, int period)
{
    jack_set_error_function (ignoreJackErrors);
    jack_set_info_function (ignoreJackErrors);

    // Quiet output, and no device reservation over D-Bus (there is no session bus here).
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        environment.emplace_back (*entry);
    environment.emplace_back ("JACK_NO_AUDIO_RESERVATION=1");
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back (entry.data());
    envp.push_back (nullptr);

    // The test programs that run side by side (other checkouts' suites among them) take turns.
    if (!takeTurn())
        return;
    // A holder killed before it could clean up left its server's names behind.
    removeServerLeftovers (serverName.toStdString());
    removeStaleMetadata();

    const std::string rate = juce::String ((int)sampleRate).toStdString(), frames = juce::String (period).toStdString(),
                      nameText = serverName.toStdString();
    std::vector<std::string> args{"jackd", "--no-realtime", "-n", nameText, "-d", "dummy", "-r", rate, "-p", frames};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back (arg.data());
    argv.push_back (nullptr);

    if (const char* previous = std::getenv ("JACK_DEFAULT_SERVER"))
    {
        hadDefault = true;
        previousDefault = previous;
    }
    setenv ("JACK_DEFAULT_SERVER", nameText.c_str(), 1);

    // A loaded machine may take a while to start it. The name's last holder may have been
    // killed, its server still on the way out: a server that ends at once is started again.
    // What it printed says why it ended.
    const auto until = juce::Time::getMillisecondCounter() + 60000;
    bool registryCleared = false;
    for (;;)
    {
        const int said = memfd_create ("halverin-jackd-output", MFD_CLOEXEC);
        pid = fork();
        if (pid == 0)
        {
            // Only async-signal-safe calls until exec. A test program that dies takes its server
            // along, ended as the destructor ends it, so that it removes its shared memory.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            const int output = said >= 0 ? said : open ("/dev/null", O_WRONLY);
            if (output >= 0)
            {
                dup2 (output, 1);
                dup2 (output, 2);
            }
            execvpe ("jackd", argv.data(), envp.data());
            _exit (127);
        }
        if (pid < 0)
        {
            pid = -1;
            if (said >= 0)
                close (said);
            whyNot = "jackd could not be started";
            return;
        }

        std::string printed;
        while (!clientCanConnect())
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                printed = said >= 0 ? readAll (said) : std::string();
                whyNot = WIFEXITED (status) && WEXITSTATUS (status) == 127
                             ? juce::String ("jackd could not be started (is jackd2 installed?)")
                             : "jackd exited at once (status " + juce::String (status) + "): "
                                   + juce::String (printed).trim().upToFirstOccurrenceOf ("\n", false, false);
                break;
            }
            if (juce::Time::getMillisecondCounter() > until)
            {
                reap (SIGKILL);
                whyNot = "jackd did not accept clients within a minute";
                if (said >= 0)
                {
                    const auto last = juce::String (readAll (said)).trim();
                    if (last.isNotEmpty())
                        whyNot << ": " << last.fromLastOccurrenceOf ("\n", false, false);
                    close (said);
                }
                return;
            }
            juce::Thread::sleep (50);
        }
        if (said >= 0)
            close (said);
        if (pid > 0)
        {
            whyNot.clear();
            return;
        }
        if (!registryCleared && printed.find ("Too many servers already active") != std::string::npos)
        {
            registryCleared = true;
            removeDeadRegistry();
            continue;
        }
        if (whyNot.contains ("jackd2 installed") || juce::Time::getMillisecondCounter() > until)
            return;
        juce::Thread::sleep (200);
    }
}

JackDummyServer::~JackDummyServer()
{
    reap (SIGTERM);
    if (turn != nullptr)
    {
        removeServerLeftovers (serverName.toStdString());
        turn.reset(); // ends the turn
    }
    if (hadDefault)
        setenv ("JACK_DEFAULT_SERVER", previousDefault.toRawUTF8(), 1);
    else
        unsetenv ("JACK_DEFAULT_SERVER");
}

bool JackDummyServer::takeTurn()
{
    // Dummy servers side by side drop their clients (a client of one fails to open or to connect
    // its ports, or loses its MIDI, while another starts), whichever suite started them: every
    // test program of this user on the machine, in any checkout, takes its turn, and all start
    // their server under the one name: JACK frees a crashed server's registry entry only for one
    // that starts again under the same name.
    turn = std::make_unique<MachineTurn> ("halverin-jack-turn");
    if (!turn->taken())
    {
        turn.reset();
        whyNot = "the turn that lets test programs take turns with JACK can't be taken";
        return false;
    }
    serverName = "halverin-test-" + juce::String (std::to_string (getuid()));
    return true;
}

bool JackDummyServer::clientCanConnect() const
{
    if (auto* probe = openClient ("halverin-probe", serverName))
    {
        jack_client_close (probe);
        return true;
    }
    return false;
}

void JackDummyServer::kill()
{
    reap (SIGKILL);
}

void JackDummyServer::reap (int signal)
{
    if (pid <= 0)
        return;
    ::kill (pid, signal);
    const auto until = juce::Time::getMillisecondCounter() + 5000;
    int status = 0;
    while (waitpid (pid, &status, WNOHANG) != pid)
    {
        if (juce::Time::getMillisecondCounter() > until)
        {
            ::kill (pid, SIGKILL);
            waitpid (pid, &status, 0);
            break;
        }
        juce::Thread::sleep (10);
    }
    pid = -1;
}

//==============================================================================
struct JackTestClient::Ports
{
    std::vector<jack_port_t*> outputs, inputs;
};

JackTestClient::JackTestClient (const juce::String& clientName, const juce::String& server, int channels,
                                Signal newSignal)
    : ports (std::make_unique<Ports>()), signal (std::move (newSignal)), channelCount (channels)
{
    auto* opened = openClient (clientName, server);
    if (opened == nullptr)
        return;

    recording.assign ((size_t)channels, std::vector<float> ((size_t)jack_get_sample_rate (opened) * 10));
    for (int c = 0; c < channels; ++c)
    {
        const auto number = juce::String (c + 1);
        ports->outputs.push_back (
            jack_port_register (opened, ("out_" + number).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
        ports->inputs.push_back (
            jack_port_register (opened, ("in_" + number).toRawUTF8(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    }
    jack_set_process_callback (opened, process, this);
    jack_on_shutdown (opened, onShutdown, this);
    client = opened;
    jack_activate (opened);
}

JackTestClient::~JackTestClient()
{
    if (client != nullptr)
        jack_client_close ((jack_client_t*)client);
}

int JackTestClient::process (unsigned int frames, void* self)
{
    auto& me = *static_cast<JackTestClient*> (self);
    const auto done = me.recordedCount.load (std::memory_order_relaxed);
    const auto room = me.recording.empty() ? 0 : (juce::int64)me.recording.front().size() - done;
    const auto keep = (size_t)std::clamp<juce::int64> (room, 0, frames);

    for (int c = 0; c < me.channelCount; ++c)
    {
        auto* out = (float*)jack_port_get_buffer (me.ports->outputs[(size_t)c], frames);
        for (unsigned int k = 0; k < frames; ++k)
            out[k] = me.signal ? me.signal (c, me.position + k) : 0.0f;
        const auto* in = (const float*)jack_port_get_buffer (me.ports->inputs[(size_t)c], frames);
        std::copy (in, in + keep, me.recording[(size_t)c].begin() + done);
    }
    me.position += frames;
    me.recordedCount.store (done + (juce::int64)keep, std::memory_order_release);
    return 0;
}

void JackTestClient::onShutdown (void* self)
{
    static_cast<JackTestClient*> (self)->shutDown.store (true, std::memory_order_release);
}

std::vector<float> JackTestClient::recorded (int channel) const
{
    if (channel < 0 || channel >= (int)recording.size())
        return {};
    const auto count = (std::ptrdiff_t)recordedCount.load (std::memory_order_acquire);
    return {recording[(size_t)channel].begin(), recording[(size_t)channel].begin() + count};
}

bool JackTestClient::waitForSamples (juce::int64 count, int timeoutMs) const
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (recordedCount.load (std::memory_order_acquire) < count)
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

} // namespace quorlin::tolven::test

// JUCE 7's JACK device fills its sets of active ports after it has activated its client, while
// JACK's thread already reads them, and its shutdown handler clears the client pointer on JACK's
// thread while the message thread still reads it: races inside JUCE. And JACK hands port buffers from one
// client to the next through its own futexes in shared memory, which ThreadSanitizer can't see,
// so the test client's reads and writes of them look like races too. Only these are passed over.
extern "C" const char* __tsan_default_suppressions();
extern "C" const char* __tsan_default_suppressions()
{
    return "race:juce::JackAudioIODevice::updateActivePorts\n"
           "race:juce::JackAudioIODevice::shutdownCallback\n"
           "race:quorlin::tolven::test::JackTestClient::process\n";
}

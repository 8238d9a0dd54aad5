#include "app/platform/SingleInstance.h"

#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/PrivateFolder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quorlin::platform
{
namespace
{
    constexpr const char* greeting = "HALVERIN instance 1\n";
    constexpr size_t largestCommandLine = 65536;
    constexpr int peerTimeoutMs = 2000;
    // How often a later start looks for its answer and for the lock meanwhile.
    constexpr int answerSliceMs = 50;

    bool fillAddress (const std::string& path, sockaddr_un& address)
    {
        std::memset (&address, 0, sizeof (address));
        address.sun_family = AF_UNIX;

        if (path.size() >= sizeof (address.sun_path))
            return false;

        std::memcpy (address.sun_path, path.c_str(), path.size());
        return true;
    }

    // Waits for the descriptor to become ready; false on time-out or error.
    bool waitFor (int fd, short events, int timeoutMs)
    {
        pollfd p{fd, events, 0};

        for (;;)
        {
            const int r = ::poll (&p, 1, timeoutMs);

            if (r > 0)
                return true;

            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        while (size > 0)
        {
            const auto n = ::send (fd, data, size, MSG_NOSIGNAL);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return false;

            data += n;
            size -= (size_t)n;
        }

        return true;
    }

    int connectTo (const std::string& socketPath)
    {
        sockaddr_un address;

        if (!fillAddress (socketPath, address))
            return -1;

        const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            return -1;

        if (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0)
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    /** Connects and sends the line, then shuts the writing side; the connection, open for the
        answer, or -1 when nobody listens or the line could not go. */
    int offerToRunningInstance (const std::string& socketPath, const std::string& commandLine)
    {
        if (commandLine.size() > largestCommandLine)
            return -1;

        const int fd = connectTo (socketPath);

        if (fd < 0)
            return -1;

        const std::string message = std::string (greeting) + commandLine;

        if (!writeAll (fd, message.data(), message.size()) || ::shutdown (fd, SHUT_WR) != 0)
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    enum class Answer
    {
        taken,      // "ok"
        unanswered, // closed without "ok": refused, or the first went
        pending     // nothing yet
    };

    Answer readAnswer (int fd, int waitMs)
    {
        if (!waitFor (fd, POLLIN, waitMs))
            return Answer::pending;

        char answer[3]{};
        ssize_t got = 0;

        do
            got = ::recv (fd, answer, sizeof (answer), MSG_WAITALL);
        while (got < 0 && errno == EINTR);

        return got == 3 && std::memcmp (answer, "ok\n", 3) == 0 ? Answer::taken : Answer::unanswered;
    }
} // namespace

std::string SingleInstance::privateFolder (const std::string& fallbackFolder)
{
    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    {
        const std::string folder = std::string (runtime) + "/quorlin-halverin";

        if (isPrivateFolder (runtime) && makePrivateFolder (folder))
            return folder;
    }

    if (fallbackFolder.empty())
        return {};

    // The fallback (the data folder) may not be there yet, nor its parents.
    for (size_t slash = fallbackFolder.find ('/', 1);; slash = fallbackFolder.find ('/', slash + 1))
    {
        ::mkdir (fallbackFolder.substr (0, slash).c_str(), 0755);

        if (slash == std::string::npos)
            break;
    }

    const std::string folder = fallbackFolder + "/.instance";
    return makePrivateFolder (folder) ? folder : std::string();
}

std::string SingleInstance::existingPrivateFolder (const std::string& fallbackFolder)
{
    if (const char* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
        if (const std::string folder = std::string (runtime) + "/quorlin-halverin"; isPrivateFolder (folder))
            return folder;

    if (const std::string folder = fallbackFolder + "/.instance"; !fallbackFolder.empty() && isPrivateFolder (folder))
        return folder;

    return {};
}

std::unique_ptr<SingleInstance> SingleInstance::claim (const std::string& folder, const std::string& commandLine,
                                                       Claim& outcome)
{
    outcome = Claim::unavailable;

    if (folder.empty() || !isPrivateFolder (folder))
        return {};

    const std::string lockPath = folder + "/" + lockName;
    const std::string socketPath = folder + "/" + socketName;
    const int lockFd = ::open (lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    if (lockFd < 0)
        return {};

    if (::flock (lockFd, LOCK_EX | LOCK_NB) != 0)
    {
        // The first instance may hold the lock but not listen yet, or no longer: it may be
        // still starting, or stopping. The line is offered once and waited for; a first that
        // is only slow takes it when it gets to it, so offering it again would start the same
        // thing twice. Only a line left unanswered (closed) is offered again, and the lock is
        // taken once the holder has gone.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (5);
        int offered = -1;

        for (;;)
        {
            if (offered < 0)
                offered = offerToRunningInstance (socketPath, commandLine);

            if (offered >= 0)
            {
                const auto answer = readAnswer (offered, answerSliceMs);

                if (answer == Answer::taken)
                {
                    ::close (offered);
                    ::close (lockFd);
                    outcome = Claim::handedOver;
                    return {};
                }

                if (answer == Answer::unanswered)
                {
                    ::close (offered);
                    offered = -1;
                }
            }

            if (::flock (lockFd, LOCK_EX | LOCK_NB) == 0)
                break;

            if (std::chrono::steady_clock::now() >= giveUp)
            {
                // The holder neither answers nor lets go: it hangs. Starting a second copy
                // beside it would be worse than ending here.
                if (offered >= 0)
                    ::close (offered);

                ::close (lockFd);
                outcome = Claim::handedOver;
                return {};
            }

            // Nobody listens, or a first that stops refused the line: offered again a moment later.
            if (offered < 0)
                ::usleep (answerSliceMs * 1000);
        }

        if (offered >= 0)
            ::close (offered);
    }

    sockaddr_un address;

    if (!fillAddress (socketPath, address))
    {
        ::close (lockFd);
        return {};
    }

    // We hold the lock, so a socket file left there belongs to a run that has ended.
    ::unlink (socketPath.c_str());

    const int listenFd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (listenFd < 0 || ::bind (listenFd, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0 ||
        ::listen (listenFd, 8) != 0)
    {
        if (listenFd >= 0)
            ::close (listenFd);

        ::close (lockFd);
        return {};
    }

    ::chmod (socketPath.c_str(), 0600);
    outcome = Claim::first;
    return std::unique_ptr<SingleInstance> (new SingleInstance (lockFd, listenFd, socketPath));
}

SingleInstance::SingleInstance (int lock, int listen, std::string socket)
    : lockFd (lock), listenFd (listen), socketFile (std::move (socket))
{
}

SingleInstance::~SingleInstance()
{
    stopListening();

    if (listenFd >= 0)
        ::close (listenFd);

    ::unlink (socketFile.c_str());

    // Let go of the lock itself, not only this descriptor: a child forked from this run that
    // never reached its exec (one stuck between the two) holds a copy of it, and would keep the
    // next start out.
    if (lockFd >= 0)
    {
        ::flock (lockFd, LOCK_UN);
        ::close (lockFd);
    }
}

bool SingleInstance::HandedLine::settle (bool taken)
{
    {
        const std::lock_guard<std::mutex> guard (lock);

        if (settled)
            return false;

        settled = true;
        wasTaken = taken;
    }

    settledChanged.notify_all();
    return true;
}

bool SingleInstance::HandedLine::waitUntilSettled()
{
    std::unique_lock<std::mutex> guard (lock);
    settledChanged.wait (guard, [this] { return settled; });
    return wasTaken;
}

void SingleInstance::startListening (std::function<void (const std::string&, std::shared_ptr<HandedLine>)> h)
{
    if (listener.joinable())
        return;

    handler = std::move (h);

    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        stopping = false;
    }

    if (::pipe2 (wakePipe, O_CLOEXEC) != 0)
        return;

    listener = std::thread ([this] { serve(); });
}

void SingleInstance::stopListening()
{
    if (!listener.joinable())
        return;

    // A line still waiting for the message thread won't be served now.
    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        stopping = true;

        if (waiting != nullptr)
            waiting->refuse();
    }

    const char stop = 1;
    [[maybe_unused]] auto written = ::write (wakePipe[1], &stop, 1);
    listener.join();
    ::close (wakePipe[0]);
    ::close (wakePipe[1]);
    wakePipe[0] = wakePipe[1] = -1;
}

void SingleInstance::serve()
{
    pthread_setname_np (pthread_self(), "HALVERIN start");
    quorlin::platform::keepCrashStackOnThisThread();

    for (;;)
    {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};

        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            return;
        }

        if (fds[1].revents != 0)
            return;

        if ((fds[0].revents & POLLIN) == 0)
            continue;

        const int fd = ::accept4 (listenFd, nullptr, nullptr, SOCK_CLOEXEC);

        if (fd >= 0)
        {
            handleConnection (fd);
            ::close (fd);
        }
    }
}

void SingleInstance::handleConnection (int fd)
{
    ucred peer{};
    socklen_t size = sizeof (peer);

    if (::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || !acceptsPeer (peer.uid))
        return;

    std::string received;
    char buffer[4096];

    while (received.size() <= largestCommandLine + std::strlen (greeting))
    {
        if (!waitFor (fd, POLLIN, peerTimeoutMs))
            return;

        const auto n = ::recv (fd, buffer, sizeof (buffer), 0);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return;

        if (n == 0)
            break;

        received.append (buffer, (size_t)n);
    }

    const std::string expected (greeting);

    if (received.compare (0, expected.size(), expected) != 0 || received.size() > expected.size() + largestCommandLine)
        return;

    if (!handler)
        return;

    auto line = std::make_shared<HandedLine>();

    {
        const std::lock_guard<std::mutex> guard (waitingLock);

        if (stopping)
            return;

        waiting = line;
    }

    // The answer means "taken", and only once the line is: a quit that comes before the message
    // thread gets to it drops the line, and a later start told "ok" would end with nothing running.
    handler (received.substr (expected.size()), line);
    const bool taken = line->waitUntilSettled();

    {
        const std::lock_guard<std::mutex> guard (waitingLock);
        waiting.reset();
    }

    if (taken)
        writeAll (fd, "ok\n", 3);
}

bool sendToRunningInstance (const std::string& socketPath, const std::string& commandLine, int waitMs)
{
    const int fd = offerToRunningInstance (socketPath, commandLine);

    if (fd < 0)
        return false;

    const bool taken = readAnswer (fd, waitMs) == Answer::taken;
    ::close (fd);
    return taken;
}

} // namespace quorlin::platform

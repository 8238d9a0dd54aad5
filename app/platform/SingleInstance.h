#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <sys/types.h>

namespace quorlin::platform
{

/** Keeps the program to one instance per user. The first start takes a lock and listens on
    a Unix-domain socket in a folder that only the user can enter; a later start finds the
    lock taken, hands its command line to the first over the socket and ends.
    Taken in main before JUCE starts; the listener thread hands each command line on. */
class SingleInstance
{
public:
    enum class Claim
    {
        first,      // this process is the instance
        handedOver, // another instance runs and took the command line
        unavailable // no private place for the lock: run without the rule
    };

    /** The private folder the lock and socket live in: under $XDG_RUNTIME_DIR when that is the
        user's own, else inside the given fallback folder. Created with mode 0700. */
    static std::string privateFolder (const std::string& fallbackFolder);

    /** The private folder when it is already there; never creates anything. */
    static std::string existingPrivateFolder (const std::string& fallbackFolder);

    /** Tries to become the one instance. When another runs, sends it the command line and
        gives handedOver with no object. */
    static std::unique_ptr<SingleInstance> claim (const std::string& folder, const std::string& commandLine,
                                                  Claim& outcome);

    ~SingleInstance();

    /** Starts the listener; each command line a later start sends goes to the handler, on the
        listener thread. The handler answers whether it took the line: one this instance can no
        longer serve (it is stopping) is left unanswered, so the later start waits and then
        runs itself. Connections from other users are dropped. */
    void startListening (std::function<bool (const std::string&)> handler);
    void stopListening();

    /** Whether a peer with this user id may hand over a command line. */
    static bool acceptsPeer (uid_t peer) { return peer == ::getuid(); }

    std::string socketPath() const { return socketFile; }

    static constexpr const char* lockName = "instance.lock";
    static constexpr const char* socketName = "instance.sock";

private:
    SingleInstance (int lockFd, int listenFd, std::string socketFile);
    void serve();
    void handleConnection (int fd);

    int lockFd = -1;
    int listenFd = -1;
    int wakePipe[2]{-1, -1};
    std::string socketFile;
    std::function<bool (const std::string&)> handler;
    std::thread listener;
};

/** Sends a command line to the instance listening on the socket; true when it took it. */
bool sendToRunningInstance (const std::string& socketPath, const std::string& commandLine, int waitMs);

} // namespace quorlin::platform

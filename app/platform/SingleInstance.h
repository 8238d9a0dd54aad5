#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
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

    /** A command line handed to this instance, settled once from any thread: taken by whoever
        serves it, or refused. The later start hears "taken" only once it is; a refused line,
        or one still waiting when the listener stops, is left unanswered, so the later start
        waits and then runs itself. */
    class HandedLine
    {
    public:
        /** False when it was settled before (the instance stopped first): then don't serve it. */
        bool take() { return settle (true); }
        void refuse() { settle (false); }
        /** The listener's wait for the answer; whether the line was taken. */
        bool waitUntilSettled();

    private:
        bool settle (bool taken);

        std::mutex lock;
        std::condition_variable settledChanged;
        bool settled = false;
        bool wasTaken = false;
    };

    /** Starts the listener; each command line a later start sends goes to the handler, on the
        listener thread, which takes or refuses it then or later (on the message thread).
        Connections from other users are dropped. */
    void startListening (std::function<void (const std::string&, std::shared_ptr<HandedLine>)> handler);
    /** Stops the listener; a line not yet taken is refused. */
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
    std::function<void (const std::string&, std::shared_ptr<HandedLine>)> handler;
    std::thread listener;
    std::mutex waitingLock;
    std::shared_ptr<HandedLine> waiting;
    bool stopping = false;
};

/** Sends a command line to the instance listening on the socket; true when it took it. */
bool sendToRunningInstance (const std::string& socketPath, const std::string& commandLine, int waitMs);

} // namespace quorlin::platform

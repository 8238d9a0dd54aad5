#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quorlin::tolven
{

/** The one writer of the program's own stores, on a thread of its own, so the window never waits
    for a store to be written out. A store's writes reach the disk in the order they were asked
    for; one asked for while an earlier one of the same file still waits takes its place (only the
    latest content matters). The work itself writes through the settings-file store, so a write
    cut short leaves the old file. The program waits for the last write before it quits. */
class OwnStoreWriter
{
public:
    static OwnStoreWriter& shared();

    OwnStoreWriter() = default;
    ~OwnStoreWriter();

    /** Queues the file's write (or removal): work runs on the writer's thread, and must hold what
        it writes (no reference to the store that goes on changing). */
    void queue (const juce::File& file, std::function<void()> work);

    /** Returns once every write asked for so far is done. Any thread but the writer's. */
    void waitForWrites();

    /** Whether any write is queued or under way. */
    bool isBusy() const;

    /** How many writes were asked for in this run (one that took a waiting one's place counts). */
    juce::int64 asked() const;

    /** Keeps the saves of the stores a run of changes touches until it ends (the rows of a plug-in
        window that closes, every row at quit), so each store is written once for them. Nests;
        one thread (the message thread). */
    class Batch
    {
    public:
        Batch();
        ~Batch();

        /** The store's save, run now, or at the end of the open batch once however often it is
            asked for there. The save must outlive the batch's end. */
        static void saveOnce (const void* store, std::function<void()> save);

    private:
        JUCE_DECLARE_NON_COPYABLE (Batch)
    };

private:
    struct Job
    {
        juce::String path;
        std::function<void()> work;
    };

    void run();
    void startOverInChild();

    mutable std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::vector<std::function<void()>> discarded;
    bool busy = false, stopping = false;
    juce::int64 askedCount = 0;
    std::unique_ptr<std::thread> thread;
    // A child forked from this process has no writer thread of its own: it starts one.
    int threadProcess = 0;

    JUCE_DECLARE_NON_COPYABLE (OwnStoreWriter)
};

} // namespace quorlin::tolven

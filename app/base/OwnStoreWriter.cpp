#include "app/base/OwnStoreWriter.h"

#include <new>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace quorlin::tolven
{
namespace
{
    struct OpenBatch
    {
        int depth = 0;
        std::vector<std::pair<const void*, std::function<void()>>> saves;
    };

    OpenBatch& openBatch()
    {
        static OpenBatch batch;
        return batch;
    }
} // namespace

OwnStoreWriter& OwnStoreWriter::shared()
{
    static OwnStoreWriter writer;
    // A fork while the writer's thread holds its lock would leave the child's copy locked for
    // good: the fork waits for the lock, and the child starts from a writer with nothing queued.
    static const bool forksHandled = []
    {
        ::pthread_atfork ([] { writer.lock.lock(); }, [] { writer.lock.unlock(); }, [] { writer.startOverInChild(); });
        return true;
    }();
    (void)forksHandled;
    return writer;
}

void OwnStoreWriter::startOverInChild()
{
    // The parent writes what it had queued; the parent's thread, and any waiter on the
    // condition, are not in this process.
    new (&changed) std::condition_variable();
    jobs.clear();
    discarded.clear();
    busy = false;
    (void)thread.release();
    lock.unlock();
}

OwnStoreWriter::~OwnStoreWriter()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;
    }

    changed.notify_all();

    if (thread != nullptr && threadProcess == (int)::getpid())
        thread->join();
    else
        (void)thread.release(); // a forked child's copy names its parent's thread
}

void OwnStoreWriter::queue (const juce::File& file, std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        const auto path = file.getFullPathName();
        bool replaced = false;
        ++askedCount;

        // A write still waiting holds older content: the new one takes its place in the order.
        for (auto& job : jobs)
            if (job.path == path)
            {
                // What the older write held (a copy of the whole store) is let go on the
                // writer's thread, not the caller's.
                discarded.push_back (std::exchange (job.work, std::move (work)));
                replaced = true;
                break;
            }

        if (!replaced)
            jobs.push_back ({path, std::move (work)});

        if (thread == nullptr || threadProcess != (int)::getpid())
        {
            (void)thread.release();
            busy = false;
            threadProcess = (int)::getpid();
            thread = std::make_unique<std::thread> ([this] { run(); });
        }
    }

    changed.notify_all();
}

void OwnStoreWriter::waitForWrites()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [this] { return jobs.empty() && !busy; });
}

bool OwnStoreWriter::isBusy() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return busy || !jobs.empty();
}

juce::int64 OwnStoreWriter::asked() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return askedCount;
}

void OwnStoreWriter::run()
{
    juce::Thread::setCurrentThreadName ("own store writer");
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        changed.wait (guard, [this] { return stopping || !jobs.empty() || !discarded.empty(); });

        if (!discarded.empty())
        {
            auto gone = std::exchange (discarded, {});
            guard.unlock();
            gone.clear();
            guard.lock();
            continue;
        }

        if (jobs.empty())
            return;

        auto job = std::move (jobs.front());
        jobs.pop_front();
        busy = true;
        guard.unlock();
        job.work();
        job.work = nullptr;
        guard.lock();
        busy = false;
        changed.notify_all();
    }
}

OwnStoreWriter::Batch::Batch()
{
    ++openBatch().depth;
}

OwnStoreWriter::Batch::~Batch()
{
    auto& batch = openBatch();

    if (--batch.depth > 0)
        return;

    auto saves = std::exchange (batch.saves, {});

    for (auto& save : saves)
        save.second();
}

void OwnStoreWriter::Batch::saveOnce (const void* store, std::function<void()> save)
{
    auto& batch = openBatch();

    if (batch.depth == 0)
    {
        save();
        return;
    }

    for (auto& kept : batch.saves)
        if (kept.first == store)
            return;

    batch.saves.emplace_back (store, std::move (save));
}

} // namespace quorlin::tolven

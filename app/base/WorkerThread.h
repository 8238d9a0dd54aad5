#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quorlin::tolven
{

/** A thread that runs one job once, under a name the system shows, at low priority. The
    session's and the track chains' slow work (reading a project, examining plug-ins, reading
    a chain) each get a new worker; the owner holds it through a std::unique_ptr and replaces
    it with the next one. There is no queue.

    Destroying a worker asks its job to stop and waits for it without a time limit: a worker
    is never killed, so a job checks threadShouldExit() at its own safe points. Results go to
    the message thread with juce::MessageManager::callAsync, guarded by the owner's token of
    life. Made and destroyed on the owner's thread; the job runs on the worker's thread. */
class WorkerThread final : public juce::Thread
{
public:
    using Job = std::function<void (WorkerThread&)>;

    /** Starts at once. */
    WorkerThread (const juce::String& threadName, Job job);

    /** Asks the job to stop, waits for it to return, then drops it. */
    ~WorkerThread() override;

    void run() override;

private:
    Job job;

    JUCE_DECLARE_NON_COPYABLE (WorkerThread)
};

} // namespace quorlin::tolven

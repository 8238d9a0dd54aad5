#include "app/base/WorkerThread.h"

#include "app/base/platform/CrashSignals.h"
#include "app/base/platform/ThreadDescription.h"

namespace quorlin::tolven
{

WorkerThread::WorkerThread (const juce::String& threadName, Job jobToRun)
    : juce::Thread (threadName), job (std::move (jobToRun))
{
    startThread (juce::Thread::Priority::low);
}

WorkerThread::~WorkerThread()
{
    // stopThread would kill a job that is slow to notice; this waits for it instead.
    signalThreadShouldExit();
    waitForThreadToExit (-1);
    job = nullptr;
}

void WorkerThread::run()
{
    // JUCE names the thread too, but silently gives up on names longer than the system keeps.
    quorlin::platform::describeCurrentThread (getThreadName());
    quorlin::platform::keepCrashStackOnThisThread();

    jassert (job != nullptr);

    if (job != nullptr)
        job (*this);
}

} // namespace quorlin::tolven

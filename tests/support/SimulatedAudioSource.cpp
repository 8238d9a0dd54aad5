/*
 * Stands in for an audio driver: a thread of its own fills input buffers, calls the client's
 * audioBlock and records what the client put out. start() prepares the client and launches the
 * thread; runLoop decides when a block is due, on demand, by the clock or without waiting, and
 * runOneBlock delivers it. Test threads steer it through atomics and the wake event, and learn of
 * finished blocks through the delivered count and the progress event. A format change goes from
 * offerFormat to the client's formatChanged, and blocks resume after takeFormat.
 */
#include "tests/support/SimulatedAudioSource.h"

#include "tests/support/AudioThreadAllocations.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quorlin::tolven::test
{

// Holds a plain reference to its owner, so the thread must have ended before the owner's members
// go; the owner's destructor calls stop() for that.
class SimulatedAudioSource::Runner final : public juce::Thread
{
public:
    explicit Runner (SimulatedAudioSource& owner) : juce::Thread ("sim audio"), source (owner) {}
    void run() override { source.runLoop (*this); }

private:
    SimulatedAudioSource& source;
};

SimulatedAudioSource::SimulatedAudioSource (Options wanted) : options (wanted)
{
    // Sized for the largest format once, so no block or format change allocates. The pointers
    // gathered below stay valid only while these vectors are never resized.
    inputBuffers.assign ((size_t)largestChannels, std::vector<float> ((size_t)largestBlock, 0.0f));
    outputBuffers.assign ((size_t)largestChannels, std::vector<float> ((size_t)largestBlock, 0.0f));
    for (auto& buffer : inputBuffers)
        inputPointers.push_back (buffer.data());
    for (auto& buffer : outputBuffers)
        outputPointers.push_back (buffer.data());

    // 2 seconds at 48000 Hz give 96000 samples per channel, and at least one is kept.
    const auto recordLength = (size_t)std::max (1.0, options.recordSeconds * options.sampleRate);
    // There is at least one channel even with no outputs, because runOneBlock reads
    // recording.front().
    recording.assign ((size_t)std::clamp (options.outputs, 1, largestChannels), std::vector<float> (recordLength));
}

SimulatedAudioSource::~SimulatedAudioSource()
{
    stop();
}

void SimulatedAudioSource::setSignal (Signal newSignal)
{
    // The audio thread calls the signal without a lock, so it may change only while nothing runs.
    jassert (runner == nullptr);
    signal = std::move (newSignal);
}

void SimulatedAudioSource::failCheck (const juce::String& text, int code)
{
    // The text decides: an empty one lets check() succeed whatever the code.
    checkText = text;
    checkProblem = code;
}

void SimulatedAudioSource::failStart (const juce::String& text, int code)
{
    startText = text;
    startProblem = code;
}

juce::String SimulatedAudioSource::check (const AudioSetup&)
{
    problemCode = checkText.isEmpty() ? 0 : checkProblem;
    return checkText;
}

juce::String SimulatedAudioSource::start (const AudioSetup&, AudioSourceClient& newClient)
{
    // Counts attempts, failed ones included.
    ++starts;
    if (startText.isNotEmpty())
    {
        problemCode = startProblem;
        return startText;
    }
    problemCode = 0;

    // Kept as a bare pointer that stop() doesn't clear, so the client must outlive later
    // raiseError calls too.
    client = &newClient;
    // Held within the buffers made in the constructor; a block has at least one sample.
    running = {options.sampleRate, std::clamp (options.blockSize, 1, largestBlock),
               std::clamp (options.inputs, 0, largestChannels), std::clamp (options.outputs, 0, largestChannels),
               options.firstInput};
    {
        const juce::ScopedLock locked (formatLock);
        offered = running;
    }
    // All run state is reset before the thread exists. The recording restarts too: its count goes
    // to 0 and old samples are overwritten.
    allowed.store (0);
    delivered.store (0);
    recordedCount.store (0);
    nextJump.store (-1);
    waitingForTake.store (false);
    formatTaken.store (false);
    position = 0;

    // Before the thread starts, so the client knows its format ahead of the first block.
    client->prepare (running);

    runner = std::make_unique<Runner> (*this);
    runner->startThread();
    return {};
}

void SimulatedAudioSource::stop()
{
    // Counted even when nothing is running, as in the destructor's call.
    ++stops;
    if (runner == nullptr)
        return;
    // The flag comes first, then the wake, so a waiting loop finds it set at once.
    runner->signalThreadShouldExit();
    wake.signal();
    runner->stopThread (5000);
    runner.reset();
}

int SimulatedAudioSource::health()
{
    // A scripted value of 0 or more wins; a negative one means the real state, 0 while the thread
    // runs and 2 otherwise.
    if (const auto scripted = scriptedHealth.load (std::memory_order_relaxed); scripted >= 0)
        return scripted;
    return runner != nullptr && runner->isThreadRunning() ? 0 : 2;
}

void SimulatedAudioSource::scriptFigures (std::optional<SourceFigures> figures)
{
    const juce::ScopedLock locked (figuresLock);
    scriptedFigures = figures;
}

void SimulatedAudioSource::raiseError (const juce::String& text)
{
    if (client != nullptr)
        client->error (text);
}

SourceFigures SimulatedAudioSource::figures()
{
    {
        const juce::ScopedLock locked (figuresLock);
        if (scriptedFigures)
            return *scriptedFigures;
    }
    SourceFigures figures;
    figures.blockSize = currentFormat().blockSize;
    return figures;
}

SourceFormat SimulatedAudioSource::currentFormat() const
{
    const juce::ScopedLock locked (formatLock);
    return running;
}

SourceFormat SimulatedAudioSource::format()
{
    const juce::ScopedLock locked (formatLock);
    return offered;
}

void SimulatedAudioSource::offerFormat (const SourceFormat& format)
{
    {
        const juce::ScopedLock locked (formatLock);
        offered = format;
    }
    // Cleared before the wait is raised; the other way round, the loop could accept the new format
    // on an earlier take.
    formatTaken.store (false);
    waitingForTake.store (true);
    wake.signal();
}

void SimulatedAudioSource::takeFormat()
{
    // Only gives leave: the audio thread itself switches formats, between blocks.
    formatTaken.store (true);
    wake.signal();
}

void SimulatedAudioSource::setDryInputs (const DryInputs& wanted)
{
    const juce::ScopedLock locked (dryLock);
    dry = wanted;
    dryCalls.fetch_add (1);
}

DryInputs SimulatedAudioSource::lastDryInputs() const
{
    const juce::ScopedLock locked (dryLock);
    return dry;
}

void SimulatedAudioSource::deliver (int count)
{
    // Adds to what is still allowed: 3 and then 2 make 5 in all. Only the onDemand pace looks at
    // it.
    allowed.fetch_add (count);
    wake.signal();
}

bool SimulatedAudioSource::waitForBlocks (juce::int64 count, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    // The count is the total since start(), not a number of further blocks. Acquire pairs with the
    // release in runOneBlock, so the finished blocks' effects are visible here.
    while (delivered.load (std::memory_order_acquire) < count)
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= until)
            return false;
        // Waits in slices of at most 50 ms, so a signal taken by another waiter costs little.
        progress.wait ((int)std::min<juce::uint32> (until - now, 50));
    }
    return true;
}

bool SimulatedAudioSource::deliverAndWait (int count, int timeoutMs)
{
    // Blocks allowed earlier but not yet delivered are waited for as well: with 3 allowed, a count
    // of 2 waits for 5.
    const auto target = allowed.load() + count;
    deliver (count);
    return waitForBlocks (target, timeoutMs);
}

void SimulatedAudioSource::jumpTo (juce::int64 next) noexcept
{
    // Takes effect at the start of the next block; -1 stands for no jump, so negative positions
    // are ignored.
    nextJump.store (next);
}

std::vector<float> SimulatedAudioSource::recorded (int channel) const
{
    const auto count = (size_t)recordedCount.load (std::memory_order_acquire);
    if (channel < 0 || channel >= (int)recording.size())
        return {};
    const auto& kept = recording[(size_t)channel];
    // Only the samples published so far are copied, so this can be called while blocks still
    // arrive.
    return {kept.begin(), kept.begin() + (std::ptrdiff_t)std::min (count, kept.size())};
}

void SimulatedAudioSource::runLoop (juce::Thread& thread)
{
    // Keeps formatChanged to one call per wait, however often the loop comes round before the
    // take.
    bool announced = false;
    const double startMs = juce::Time::getMillisecondCounterHiRes();

    while (!thread.threadShouldExit())
    {
        if (waitingForTake.load())
        {
            // A driver delivers nothing between telling of a new format and its being taken.
            if (!announced)
            {
                announced = true;
                client->formatChanged();
            }
            if (formatTaken.exchange (false))
            {
                // Only this thread writes the format while running, so it reads it without the
                // lock; the lock is for currentFormat() on other threads. The limits are those of
                // start(), and offered keeps the values as given.
                const juce::ScopedLock locked (formatLock);
                running = offered;
                running.blockSize = std::clamp (running.blockSize, 1, largestBlock);
                running.inputs = std::clamp (running.inputs, 0, largestChannels);
                running.outputs = std::clamp (running.outputs, 0, largestChannels);
                waitingForTake.store (false);
                announced = false;
            }
            else
            {
                wake.wait (2);
                continue;
            }
        }

        if (options.pace == Pace::onDemand && delivered.load() >= allowed.load())
        {
            wake.wait (5);
            continue;
        }

        if (options.pace == Pace::realTime)
        {
            const double blockMs = running.blockSize * 1000.0 / running.sampleRate;
            // Due times count from the loop's start, not from the last block, so small delays
            // don't add up: 480 samples at 48000 Hz last 10 ms, and after 3 blocks the next is due
            // at 30 ms.
            const double dueMs = startMs + (double)delivered.load() * blockMs;
            const double waitMs = dueMs - juce::Time::getMillisecondCounterHiRes();
            if (waitMs > 0.5)
            {
                wake.wait ((int)std::floor (waitMs));
                continue;
            }
        }

        runOneBlock();
    }
}

void SimulatedAudioSource::runOneBlock()
{
    const auto format = running;
    const int n = format.blockSize;

    // The exchange uses up the jump, so it applies to one block and counting goes on from there.
    if (const auto jump = nextJump.exchange (-1); jump >= 0)
        position = jump;

    for (int c = 0; c < format.inputs; ++c)
    {
        auto* samples = inputBuffers[(size_t)c].data();
        for (int k = 0; k < n; ++k)
            samples[k] = signal ? signal (c, position + k) : 0.0f;
    }

    // Outputs start as NaN, so one that the client leaves unwritten shows in the recording.
    for (int c = 0; c < format.outputs; ++c)
        std::fill_n (outputBuffers[(size_t)c].data(), n, std::numeric_limits<float>::quiet_NaN());

    SourceBlock block;
    block.inputs = inputPointers.data();
    block.numInputs = format.inputs;
    block.outputs = outputPointers.data();
    block.numOutputs = format.outputs;
    block.numSamples = n;
    // -1 tells the client that the source gives no position.
    block.position = options.positions ? position : -1;

    {
        // The scope closes right after the client's call, so the recording work below stays
        // outside it.
        const AudioThreadAllocations::Scope counting;
        client->audioBlock (block);
    }

    const auto count = recordedCount.load (std::memory_order_relaxed);
    const auto capacity = (juce::int64)recording.front().size();
    // The last block is cut to fit: with room for 96000 samples and 95900 recorded, 100 of 480 are
    // kept. Later blocks are still delivered but not recorded.
    const auto kept = (int)std::min<juce::int64> (n, capacity - count);
    if (kept > 0)
    {
        const int channels = std::min (format.outputs, (int)recording.size());
        for (int c = 0; c < channels; ++c)
            std::copy_n (outputBuffers[(size_t)c].data(), kept, recording[(size_t)c].data() + count);
        // Published after the copy, so recorded() never reads samples still being written.
        recordedCount.store (count + kept, std::memory_order_release);
    }

    position += n;
    // Raised after the recording, so once waitForBlocks returns true the recording holds what was
    // kept of those blocks.
    delivered.fetch_add (1, std::memory_order_release);
    progress.signal();
}

} // namespace quorlin::tolven::test

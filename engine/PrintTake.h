#pragma once

#include "app/base/LifetimeToken.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

/** What a print is made from. The caller keeps the processors alive and untouched until the
    result has arrived; null entries are skipped. */
struct PrintRequest
{
    juce::File takeFile;
    std::vector<juce::AudioProcessor*> processors;
    /** Each processor's plug-in key, at its index, for the crash memory's steps; a missing or
        empty key notes nothing. */
    std::vector<juce::String> keys;
    int blockSize = 1024;
    juce::int64 writeLimit = -1; // not negative: fail as a full disk past this many samples
    std::function<void (juce::int64)> blockObserver;
};

enum class PrintStatus
{
    done = 0,
    cancelled = 1,
    failed = 2
};

struct PrintResult
{
    PrintStatus status = PrintStatus::done;
    juce::File printedFile;
    juce::String error;
    juce::StringArray notes;
    juce::int64 lengthInSamples = 0;
    int latencySamples = 0;
    int silentSamples = 0;

    static PrintResult failed (const juce::String& text);
};

/** The first free name beside the take: "Take (printed).wav", then "Take (printed 2).wav" up to
    999; an empty file when all are taken. */
juce::File printedTakeFile (const juce::File& take);

/** Why the take's path is never read (it names a named pipe, a device, a link or a folder), as a
    sentence; empty when it is a regular file or nothing is there yet. */
juce::String takeFileProblem (const juce::File& take);

/** The take's length in samples; -1 when it is not a regular file that reads as WAV or AIFF. */
juce::int64 takeLengthInSamples (const juce::File& file);

/** A reader of the file as WAV, else as AIFF (then the flag is true); null when it is not a
    regular file at an absolute path (a named pipe is never opened) or neither reads. */
std::pair<std::unique_ptr<juce::AudioFormatReader>, bool> openTakeReader (const juce::File& file);

/** Runs the take through the processors with their latency taken out and writes the result
    beside it in the take's own format; only a whole, read-back file gets its name. Any thread;
    throws nothing. */
PrintResult printTake (const PrintRequest& request, const std::atomic<bool>& cancelFlag,
                       std::function<void (double)> progress);

/** The thread "TOLVEN print" that runs one print and posts its result to the message thread.
    Made, started and deleted on the message thread; deleting a running job cancels it and
    waits for it, and drops a result already posted. */
class PrintTakeJob : private juce::Thread
{
public:
    PrintTakeJob (PrintRequest request, std::function<void (const PrintResult&)> done);
    ~PrintTakeJob() override;

    void start();

    std::atomic<bool> cancelFlag{false};
    std::atomic<double> progress{0.0};

private:
    void run() override;

    PrintRequest request;
    std::function<void (const PrintResult&)> done;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (PrintTakeJob)
};

} // namespace quorlin::tolven

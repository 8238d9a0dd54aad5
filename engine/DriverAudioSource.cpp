/*
 * Plays the monitor through the audio driver, which it reaches over a block of shared memory.
 * start() opens the link, claims the block for this process, writes the output choice and runs the
 * sound loop, whose blocks come back through soundBlock() to the client; stop() undoes this. A new
 * format is first read with format() and then taken with takeFormat(), and the pending generation
 * ties the two calls together. The output choice and the dry pair are written again whenever a
 * format is taken, as the interface's channels may have changed.
 */
#include "engine/DriverAudioSource.h"

#include "app/base/Utf8Text.h"
#include "engine/driverlink/AppLinkExchange.h"
#include "engine/driverlink/ProcessClaim.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

using namespace appLink;

namespace
{
    // Kept outside the class because a static method reads it without an instance. Relaxed order
    // is enough, as no other data depends on it.
    std::atomic<bool> outputNotOnInterface{false};
} // namespace

DriverAudioSource::DriverAudioSource (LinkNames names) : link (std::move (names)) {}

DriverAudioSource::~DriverAudioSource()
{
    // Must come before close(): stop() ends the loop that uses the link and gives up the claim
    // held in its block.
    stop();
    link.close();
}

bool DriverAudioSource::driverOutputNotOnInterface() noexcept
{
    return outputNotOnInterface.load (std::memory_order_relaxed);
}

juce::String DriverAudioSource::check (const AudioSetup&)
{
    std::string error;
    // Remembered before open(), so the stale memory is logged only by the call that opened the
    // link.
    const bool wasOpen = link.isOpen();
    if (link.open (error))
    {
        if (!wasOpen && link.foundStale())
        {
            juce::Logger::writeToLog ("TOLVEN: the driver link's shared memory was left by programs that have "
                                      "ended; it was made afresh");
        }
        problemCode = codeOf (SourceProblem::none);
        return {};
    }

    problemCode = linkProblem;
    // The error may quote the other side's version fields, which are its bytes, not ours.
    const auto errorText = textOfUtf8Bytes (error);
    juce::Logger::writeToLog ("TOLVEN: driver link: " + errorText);
    if (link.accessDenied())
        return "HALVERIN can't reach its audio driver, because your DAW runs as administrator. Monitor is off. "
               "Start your DAW without administrator rights, then turn Monitor on again.";
    return "HALVERIN can't reach its audio driver (" + errorText +
           "), so Monitor is off. Install HALVERIN for Windows again, then turn Monitor on.";
}

juce::String DriverAudioSource::start (const AudioSetup& setupToUse, AudioSourceClient& clientToCall)
{
    // A successful check leaves the link open, which the use of link.block() below relies on. A
    // failed one returns before stop(), so a source already running goes on.
    if (auto failure = check (setupToUse); failure.isNotEmpty())
        return failure;

    stop();

    auto& header = link.block()->header;
    // One process at a time holds this field. When the claim fails, attached is still false, so a
    // later stop() doesn't touch the holder's fields.
    const auto claim = claimProcessField (header.appPid, currentProcessId());
    if (!claim.taken)
    {
        problemCode = linkProblem;
        return "Another HALVERIN is already running on this PC (process " + juce::String (claim.holder) +
               "), so Monitor is off here. Close the other HALVERIN, then turn Monitor on again.";
    }

    // From here on stop() has a claim to release, so each failure below must go through it.
    attached = true;
    client = &clientToCall;
    setup = setupToUse;
    writeText (header.appVersion, sizeof (header.appVersion), clientName.toRawUTF8());

    applyOutputChoice();
    store (header.answerDelay, answerDelay);

    loop.prepare (link, *this);
    // The block's counter isn't reset on a start; figures() counts missed answers from this value.
    missedAtStart = load (header.missedAnswers);
    pendingGeneration = -1;
    deliveredSinceStart = false;

    // When the driver already has a format, the client is prepared for it before the sound thread
    // starts, so the first block finds it ready.
    if (load (header.formatReady) != 0)
    {
        const auto offered = format();
        // Both start() and stop() raise this counter, so a changed value shows that either ran
        // inside prepare(). Going on would then set up the loop a second time or revive a stopped
        // source.
        const int before = startsAndStops;
        client->prepare (offered);
        // The client's devices may run a loop of their own as they prepare, in which this source
        // was stopped or started again: that stands.
        if (startsAndStops != before)
            return {};
        takeFormat();
    }

    // Set once the output choice is written and the client prepared, so the driver doesn't see the
    // app attached before that.
    store (header.appAttached, 1);
    if (!loop.startThread())
    {
        // Clears appAttached again and releases the claim, so another process can take the block.
        stop();
        problemCode = linkProblem;
        return "HALVERIN can't start its sound thread, so Monitor is off. Close some programs, then turn Monitor on "
               "again.";
    }
    if (loop.priority() == DriverSoundLoop::Priority::refused)
        juce::Logger::writeToLog ("TOLVEN: the driver's sound thread runs at normal priority; the system refused "
                                  "real-time priority (error " +
                                  juce::String (loop.priorityError()) + ")");
    return {};
}

// May be called without a start: the shared block is touched only while attached.
void DriverAudioSource::stop()
{
    ++startsAndStops;
    // The loop must end before client is cleared below, because soundBlock() uses client without a
    // null check.
    loop.stop();
    if (attached && link.block() != nullptr)
    {
        auto& header = link.block()->header;
        // Cleared while the claim is still held. In the other order, a process that claimed the
        // block in between could have its own mark wiped.
        store (header.appAttached, 0);
        releaseProcessField (header.appPid, currentProcessId());
    }
    attached = false;
    outputNotOnInterface.store (false, std::memory_order_relaxed);
    client = nullptr;
}

int DriverAudioSource::health()
{
    if (!loop.isRunning() || link.block() == nullptr)
        return codeOf (SourceHealth::notRunning);

    return codeOf (delivering() ? SourceHealth::playing : SourceHealth::notDelivering);
}

bool DriverAudioSource::delivering()
{
    auto& header = link.block()->header;
    // The generations must match: between the driver announcing a format and the loop taking it,
    // nothing counts as delivered.
    const bool now = !loop.isStale() && load (header.formatReady) != 0 && load (header.running) != 0 &&
                     load (header.generation) == loop.takenGeneration();
    // Stays true once sound has been delivered, until the next start() clears it.
    deliveredSinceStart = deliveredSinceStart || now;
    return now;
}

SourceFigures DriverAudioSource::figures()
{
    SourceFigures figures;
    figures.throughDriver = true;
    if (link.block() == nullptr)
        return figures;

    // Called for its side effect: it brings deliveredSinceStart up to date even when health()
    // isn't asked.
    if (loop.isRunning())
        delivering();
    figures.driverHadStarted = deliveredSinceStart;
    figures.outputNotOnInterface = driverOutputNotOnInterface();
    auto& header = link.block()->header;
    figures.blockSize = load (header.blockSize);
    figures.inputLatency = load (header.inputLatency);
    figures.outputLatency = load (header.outputLatency);
    figures.answerDelay = load (header.answerDelay);
    figures.missedAnswers = appLink::countSince (load (header.missedAnswers), missedAtStart);

    const int32_t code = load (header.refusalCode);
    // Keeps the read of the code ahead of the reads of the fields that belong to it.
    fullFence();
    const uint32_t daws = load (header.refusalDaws);
    const bool alive = processAlive (load (header.refusalPid));
    // A code outside the known range is ignored. A refusal whose process has ended is still
    // reported if it names a refusing DAW.
    if (code > appLink::codeOf (DriverRefusalCode::none) && code <= refusalCodeCount &&
        (alive || (daws & 0xFFFFu) != 0))
    {
        figures.refusalCode = code;
        // Two 16-bit numbers share this field: 0x00020005 means 5 for the refusing DAW and 2 for
        // the holder.
        figures.refusingDaw = int (daws & 0xFFFFu);
        figures.holderDaw = int (daws >> 16);
        figures.refusingDriverAlive = alive;
    }
    return figures;
}

// Keeps what it read, so that takeFormat() takes the very format the caller was given, even if the
// driver has announced another since.
SourceFormat DriverAudioSource::format()
{
    if (link.block() == nullptr)
    {
        pendingGeneration = -1;
        return {};
    }

    const auto read = appLinkExchange::readFormat (link.block()->header);
    pendingFormat = {};
    pendingFormat.sampleRate = read.sampleRate;
    pendingFormat.blockSize = read.blockSize;
    pendingFormat.inputs = read.appInputs;
    pendingFormat.outputs = 2;
    pendingFormat.firstInput = 0;
    pendingGeneration = read.generation;
    return pendingFormat;
}

void DriverAudioSource::takeFormat()
{
    // Without a format() call before it, this reads the current format itself. The reset below
    // makes each read count for one take.
    if (pendingGeneration < 0)
        format();
    takeFormat (pendingGeneration, pendingFormat);
    pendingGeneration = -1;
}

void DriverAudioSource::takeFormat (int32_t generation, const SourceFormat& taken)
{
    // The choice is tested against the new interface before the loop takes the format. Outputs
    // count from 0 here, and the log adds 1.
    if (attached && link.block() != nullptr && !applyOutputChoice())
    {
        juce::Logger::writeToLog (
            "TOLVEN: output " + juce::String (setup.output + 1) + " isn't on the interface the driver has now (" +
            juce::String (load (link.block()->header.realOutputs)) + " outputs); playing on outputs 1 and 2");
    }
    loop.takeFormat (generation, taken.blockSize, taken.inputs);
}

void DriverAudioSource::setDryInputs (const DryInputs& dry)
{
    // Kept even while detached; the next start() writes it to the block.
    dryInputs = dry;
    if (attached && link.block() != nullptr)
        applyOutputChoice();
}

void DriverAudioSource::setAnswerDelay (int blocks)
{
    // Also kept without a link, since start() stores the clamped value again.
    answerDelay = clampAnswerDelay (blocks);
    if (link.block() != nullptr)
        store (link.block()->header.answerDelay, answerDelay);
}

void DriverAudioSource::setClientName (const juce::String& name)
{
    // Reaches the block at the next start(), not at once.
    clientName = name;
}

// Writes the outputs and the dry pair that fit the present interface, and returns false when the
// chosen output had to be replaced. setup itself isn't changed, so the choice comes back with an
// interface that has it.
bool DriverAudioSource::applyOutputChoice()
{
    auto& header = link.block()->header;
    const bool ready = load (header.formatReady) != 0;
    const int realOutputs = load (header.realOutputs);
    const int appInputs = load (header.appInputs);

    int left = setup.output;
    int right = left + 1;
    bool onInterface = true;
    // Until the driver has a format and a known output count, the choice is written as it stands
    // and counts as present.
    if (ready && realOutputs > 0)
    {
        if (left < 0 || left >= realOutputs)
        {
            left = 0;
            onInterface = false;
        }
        // The last output has no neighbour and takes both sides. With 4 outputs, choice 1 gives 1
        // and 2, choice 3 gives 3 and 3, and choice 6 falls back to 0 and 1.
        right = left + 1 < realOutputs ? left + 1 : left;
    }

    int first = -1, second = -1;
    float gain = 0.0f;
    // A missing input or a gain that is zero, negative or not finite leaves the pair at -1 with
    // gain 0, which turns the dry sound off.
    if (dryInputs.first >= 0 && dryInputs.gain > 0.0f && std::isfinite (dryInputs.gain))
    {
        first = dryInputs.first;
        second = dryInputs.second < 0 ? first : dryInputs.second;
        gain = std::min (dryInputs.gain, largestDryGain);
        if (ready && appInputs > 0)
        {
            // With 2 inputs, the pair 1 and 2 becomes 1 and 1, while a first input of 2 turns the
            // dry sound off.
            if (first >= appInputs)
                first = second = -1;
            else if (second >= appInputs)
                second = first;
        }
        if (first < 0)
            gain = 0.0f;
    }

    store (header.outputLeft, left);
    store (header.outputRight, right);
    outputNotOnInterface.store (!onInterface, std::memory_order_relaxed);
    writeDryPair (first, second, gain);
    return onInterface;
}

void DriverAudioSource::writeDryPair (int first, int second, float gain)
{
    auto& header = link.block()->header;
    // With the pair unchanged, the gain is a single store and needs no interruption of the dry
    // sound.
    if (load (header.dryLeft) == first && load (header.dryRight) == second)
    {
        store (header.dryGain, gain);
        return;
    }

    // The driver never sees a new gain on an old pair, nor half a pair.
    store (header.dryLeft, -1);
    store (header.dryRight, -1);
    fullFence();
    store (header.dryGain, gain);
    fullFence();
    store (header.dryRight, second);
    fullFence();
    // Written last, so once dryLeft is 0 or more, the gain and dryRight that go with it are
    // already in place.
    store (header.dryLeft, first);
}

// audio thread: no allocation, no locks
void DriverAudioSource::soundBlock (const float* const* inputs, int numInputs, float* left, float* right,
                                    int numSamples, int64_t position)
{
    // The client writes its answer straight into left and right through these pointers, with no
    // copy here.
    answerPointers[0] = left;
    answerPointers[1] = right;
    SourceBlock block;
    block.inputs = inputs;
    block.numInputs = numInputs;
    block.outputs = answerPointers;
    block.numOutputs = 2;
    block.numSamples = numSamples;
    block.position = position;
    client->audioBlock (block);
}

// audio thread: no allocation, no locks
void DriverAudioSource::soundFormatChanged()
{
    // Only passes the news on; the format itself is read and taken through format() and
    // takeFormat().
    client->formatChanged();
}

} // namespace quorlin::tolven

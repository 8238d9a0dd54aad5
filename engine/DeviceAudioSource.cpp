/*
 * Runs a JUCE audio device, or a separate input and output opened together, as a monitor source. A
 * run goes through check, which finds the devices, compares their sample rates, creates the device
 * and fixes its channels, then start, which opens that same device and refuses it if a rate moved
 * meanwhile. From there the device's callbacks pass blocks, format and errors on to the client,
 * which they reach through an atomic pointer. A stop or check that arrives while the device is
 * still inside its own start parks the device instead of deleting it, and start closes it
 * afterwards.
 */
#include "engine/DeviceAudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace quorlin::tolven
{

namespace
{
    // Rates from different sources may differ by a fraction: 44100 and 44100.4 match, 44100 and
    // 44100.5 do not.
    bool sameRate (double a, double b) noexcept
    {
        return std::abs (a - b) < 0.5;
    }

    // Whole hertz, halves to even.
    juce::int64 wholeHertz (double rate) noexcept
    {
        // nearbyint follows the current rounding mode, and the default one gives the halves to
        // even.
        return (juce::int64)std::nearbyint (rate);
    }

    const char* const checkAndTryAgain = ", so nothing plays here. Check that it is connected and on, then arm the "
                                         "track again.";

    juce::String switchedRateText (const juce::String& device, double from, double to)
    {
        const auto toText = DeviceAudioSource::rateWithThousands (to);
        return device + " switched from " + DeviceAudioSource::rateWithThousands (from) + " to " + toText +
               " when HALVERIN opened it, so nothing plays here. Set your DAW to " + toText +
               ", then arm the track again.";
    }
} // namespace

DeviceAudioSource::DeviceAudioSource (std::unique_ptr<juce::AudioIODeviceType> deviceType, RateOf rate,
                                      LatencyOf latency)
    : type (std::move (deviceType)), rateOf (std::move (rate)), latencyOf (std::move (latency))
{
    jassert (type != nullptr);
}

DeviceAudioSource::~DeviceAudioSource()
{
    stop();
}

juce::String DeviceAudioSource::rateWithThousands (double rate)
{
    // Rounded before the split, so both parts come from one whole number. 48000 gives 48 and 0,
    // and the padding turns the 0 into "000" for "48,000 Hz"; without it the text would read "48,0
    // Hz".
    const auto whole = wholeHertz (rate);
    if (whole < 1000)
        return juce::String (whole) + " Hz";
    return juce::String (whole / 1000) + "," + juce::String (whole % 1000).paddedLeft ('0', 3) + " Hz";
}

juce::String DeviceAudioSource::inputName() const
{
    // An output-only set-up ignores any input device it still names, so this falls back to the
    // interface.
    return setUp.outputOnly || setUp.inputDevice.isEmpty() ? setUp.interface : setUp.inputDevice;
}

bool DeviceAudioSource::separate() const
{
    // Naming the interface itself as the input device counts as one device, not two.
    return !setUp.outputOnly && setUp.inputDevice.isNotEmpty() && setUp.inputDevice != setUp.interface;
}

juce::String DeviceAudioSource::deviceNames() const
{
    return separate() ? inputName() + " and " + setUp.interface : setUp.interface;
}

// Leaves current null and the client cleared on both paths. Outside a start the device is stopped
// and closed first, so the client pointer goes only once the callbacks have ended. Inside a start
// the device may still call back, so the count goes up and the client is cleared at once, while
// the list keeps the device alive.
void DeviceAudioSource::dropDevice()
{
    if (current != nullptr && current.get() == starting)
    {
        // Asked from inside the device's start (the client prepares there, and its devices may
        // run a loop of their own): stopping or deleting it there would pull it from under its
        // own start.
        droppedStarting.fetch_add (1, std::memory_order_acq_rel);
        client.store (nullptr, std::memory_order_release);
        droppedWhileStarting.push_back (std::move (current));
        return;
    }
    if (current != nullptr)
    {
        current->stop();
        current->close();
        current.reset();
    }
    client.store (nullptr, std::memory_order_release);
}

void DeviceAudioSource::closeDroppedWhileStarting (juce::AudioIODevice* device)
{
    // Nested starts can park several devices, so the one whose start has just returned is found by
    // its address.
    const auto held = std::find_if (droppedWhileStarting.begin(), droppedWhileStarting.end(),
                                    [device] (const auto& kept) { return kept.get() == device; });
    if (held == droppedWhileStarting.end())
        return;
    auto dropped = std::move (*held);
    droppedWhileStarting.erase (held);
    dropped->stop();
    dropped->close();
    dropped.reset();
    // Lowered only after the device is gone. Until then the audio callback plays silence, so a
    // parked device can't reach a client that a nested start has set.
    droppedStarting.fetch_sub (1, std::memory_order_acq_rel);
}

// Success leaves the created but unopened device in current, along with the channel sets and the
// rates that start compares against. Each call drops the earlier device first.
juce::String DeviceAudioSource::check (const AudioSetup& setup)
{
    dropDevice();
    setUp = setup;
    if (setUp.interface.isEmpty())
    {
        problemCode = codeOf (SourceProblem::noInterface);
        return "Choose an interface first.";
    }

    // The code for every refusal below that doesn't set a more exact one.
    problemCode = codeOf (SourceProblem::notOpened);
    // JUCE device types need a scan before they list names or create devices.
    type->scanForDevices();
    const auto input = inputName();
    // With no input wanted, a missing one must not refuse the set-up.
    const bool inputFound = setUp.outputOnly || type->getDeviceNames (true).contains (input);
    const bool outputFound = type->getDeviceNames (false).contains (setUp.interface);

    if (separate())
    {
        if (!inputFound || !outputFound)
        {
            problemCode = codeOf (SourceProblem::notConnected);
            if (inputFound)
                return setUp.interface + " isn't connected.";
            if (outputFound)
                return input + " isn't connected.";
            return input + " and " + setUp.interface + " aren't connected.";
        }
    }
    else if (!inputFound || !outputFound)
    {
        // One device serves both ways here, so being found on one side only means it lacks the
        // other channels; found on neither side means it isn't connected.
        if (inputFound)
            return setUp.interface + " has no outputs, so nothing plays here. Choose an output device in Settings.";
        if (!outputFound)
        {
            problemCode = codeOf (SourceProblem::notConnected);
            return setUp.interface + " isn't connected.";
        }
        return setUp.interface + " has no inputs, so nothing plays here. Choose an input device in Settings.";
    }

    // 0 stands for a rate that isn't known, and every comparison with it is skipped. Two known
    // rates such as 44100 and 48000 are refused here, before a device is created.
    interfaceRateAtCheck = rateOf ? rateOf (setUp.interface) : 0.0;
    inputRateAtCheck = separate() && rateOf ? rateOf (input) : 0.0;
    if (interfaceRateAtCheck > 0.0 && inputRateAtCheck > 0.0 && !sameRate (interfaceRateAtCheck, inputRateAtCheck))
    {
        problemCode = codeOf (SourceProblem::cannotOpen);
        return input + " runs at " + juce::String (wholeHertz (inputRateAtCheck)) + " Hz and " + setUp.interface +
               " at " + juce::String (wholeHertz (interfaceRateAtCheck)) +
               " Hz, so HALVERIN doesn't open them, because it never changes a device's sample rate. Set both to "
               "the same rate in your DAW's audio settings or in Sound settings in Windows.";
    }

    // JUCE takes the output name first, then the input name; an empty input name asks for no input
    // device.
    current.reset (type->createDevice (setUp.interface, setUp.outputOnly ? juce::String() : input));
    if (current == nullptr)
        return "HALVERIN couldn't open " + deviceNames() + checkAndTryAgain;
    if (const auto error = current->getLastError(); error.isNotEmpty())
        return "HALVERIN couldn't open " + deviceNames() + " (" + error + ")" + checkAndTryAgain;

    // A device that lists its rates but tells the one it runs at only once opened (ALSA's, in
    // this JUCE) is held to the same rules when start opens it.
    checkedRate = current->getCurrentSampleRate();
    if (checkedRate <= 0.0 && current->getAvailableSampleRates().isEmpty())
        return "HALVERIN couldn't read the sample rate of " + setUp.interface + checkAndTryAgain;
    if (checkedRate > 0.0)
        if (auto refusal = rateRefusal (checkedRate); refusal.isNotEmpty())
            return refusal;

    const int inputCount = current->getInputChannelNames().size();
    const int outputCount = current->getOutputChannelNames().size();
    if (!setUp.outputOnly)
    {
        if (setUp.allInputs)
        {
            if (inputCount < 1)
                return input + " has no inputs, so nothing plays here. Choose an input device in Settings.";
        }
        else if (setUp.input < 0 || setUp.input + (setUp.stereoInput ? 1 : 0) >= inputCount)
        {
            // Channels count from 0 in the set-up and from 1 in the text, and the last channel
            // asked for is named. A stereo pair from input 1 on a device with two inputs needs
            // channel 2, so the text says "input 3".
            return input + " has no input " + juce::String (setUp.input + 1 + (setUp.stereoInput ? 1 : 0)) +
                   ", so nothing plays here. Choose another input in Settings.";
        }
    }

    // A single-output device is accepted only at output 0 and opens one channel; the format then
    // reports one output. Otherwise both channels of the pair must exist: with four outputs,
    // output 2 passes (3 < 4) and output 3 is refused.
    const bool oneOutput = outputCount == 1 && setUp.output == 0;
    if (!oneOutput && !(setUp.output >= 0 && setUp.output + 1 < outputCount))
        return setUp.interface + " has no outputs " + juce::String (setUp.output + 1) + " and " +
               juce::String (setUp.output + 2) + ", so nothing plays here. Choose other outputs in Settings.";

    // The sets still hold the last check's bits, so they are emptied first. A stereo input 2 then
    // sets bits 2 and 3.
    inputChannels.clear();
    if (!setUp.outputOnly)
    {
        if (setUp.allInputs)
            inputChannels.setRange (0, inputCount, true);
        else
            inputChannels.setRange (setUp.input, setUp.stereoInput ? 2 : 1, true);
    }
    outputChannels.clear();
    outputChannels.setRange (setUp.output, oneOutput ? 1 : 2, true);

    problemCode = codeOf (SourceProblem::none);
    return {};
}

// Empty when the device lists the rate, else the reason, with the problem code set too. Needs a
// device in current. An empty list matches nothing, so it refuses any rate.
juce::String DeviceAudioSource::rateRefusal (double rate)
{
    const auto rates = current->getAvailableSampleRates();
    if (std::any_of (rates.begin(), rates.end(), [rate] (double listed) { return sameRate (listed, rate); }))
        return {};
    problemCode = codeOf (SourceProblem::cannotOpen);
    return setUp.interface + " runs at " + juce::String (wholeHertz (rate)) +
           " Hz, and HALVERIN can't open it at that sample rate, so nothing plays here. Open Sound settings in "
           "Windows, open the properties of " +
           setUp.interface + " and choose a rate it lists under Format.";
}

// Call it after a check that returned empty, with the same set-up: the device, channels and rates
// come from that check. A refusal after the device was opened leaves it held, and the next check,
// stop or the destructor closes it.
juce::String DeviceAudioSource::start (const AudioSetup& setup, AudioSourceClient& newClient)
{
    if (current == nullptr)
    {
        problemCode = codeOf (SourceProblem::notOpened);
        return "HALVERIN couldn't open " + setup.interface + checkAndTryAgain;
    }

    setUp = setup;
    problemCode = codeOf (SourceProblem::notOpened);

    if (const auto error = current->open (inputChannels, outputChannels, checkedRate, setUp.buffer); error.isNotEmpty())
        return "HALVERIN couldn't open " + deviceNames() + " (" + error + ")" + checkAndTryAgain;

    const double rateNow = current->getCurrentSampleRate();
    // The rate was unknown until the device opened, so it gets its check against the listed rates
    // now. It then becomes checkedRate, and the comparison below can fail only on the rates from
    // rateOf.
    if (checkedRate <= 0.0)
    {
        if (rateNow <= 0.0)
            return "HALVERIN couldn't read the sample rate of " + setUp.interface + checkAndTryAgain;
        if (auto refusal = rateRefusal (rateNow); refusal.isNotEmpty())
            return refusal;
        checkedRate = rateNow;
    }
    // Read again after open, because opening can itself switch a device's rate.
    const double interfaceRateNow = rateOf ? rateOf (setUp.interface) : 0.0;

    if (separate())
    {
        const double inputRateNow = rateOf ? rateOf (inputName()) : 0.0;
        if (inputRateAtCheck > 0.0 && inputRateNow > 0.0 && !sameRate (inputRateAtCheck, inputRateNow))
        {
            problemCode = codeOf (SourceProblem::cannotOpen);
            return switchedRateText (inputName(), inputRateAtCheck, inputRateNow);
        }
    }

    // Counts as a change only when both readings are known. With 44100 at check and 48000 now, the
    // start is refused even if the device object still reports the rate it was opened at.
    const bool reportedChange =
        interfaceRateAtCheck > 0.0 && interfaceRateNow > 0.0 && !sameRate (interfaceRateAtCheck, interfaceRateNow);
    if (!sameRate (rateNow, checkedRate) || reportedChange)
    {
        problemCode = codeOf (SourceProblem::cannotOpen);
        const double from = interfaceRateAtCheck > 0.0 ? interfaceRateAtCheck : checkedRate;
        const double to = reportedChange ? interfaceRateNow : rateNow;
        return switchedRateText (setUp.interface, from, to);
    }

    // The device's count may not begin at 0, so this is the base that figures subtracts. An
    // unknown count (-1) becomes a base of 0.
    dropoutsAtStart = std::max (0, current->getXRunCount());
    // Set before the device starts, because the device calls audioDeviceAboutToStart during its
    // start, and with no client there the engine would never be prepared.
    client.store (&newClient, std::memory_order_release);
    auto* const device = current.get();
    // Marks the device as inside its own start, which is what dropDevice looks for. The earlier
    // value is put back afterwards, so a start nested in another one leaves the outer mark intact.
    auto* const outer = std::exchange (starting, device);
    device->start (this);
    starting = outer;

    // A stop or a new check asked while it started stands.
    if (current.get() != device)
    {
        // Comparing addresses is reliable because the parked device is still alive, so a newer one
        // can't have taken its address. The empty result reports no error, and the problem code
        // stays as the nested call left it.
        closeDroppedWhileStarting (device);
        return {};
    }

    if (current->isPlaying())
    {
        problemCode = codeOf (SourceProblem::none);
        return {};
    }
    const auto error = current->getLastError();
    return "HALVERIN couldn't start " + deviceNames() + (error.isNotEmpty() ? " (" + error + ")" : juce::String()) +
           checkAndTryAgain;
}

void DeviceAudioSource::stop()
{
    dropDevice();
}

int DeviceAudioSource::health()
{
    // Gives only these two states: a device that is missing or not playing is notRunning.
    return codeOf (current != nullptr && current->isPlaying() ? SourceHealth::playing : SourceHealth::notRunning);
}

SourceFigures DeviceAudioSource::figures()
{
    SourceFigures result;
    if (current == nullptr)
        return result;

    result.blockSize = current->getCurrentBufferSizeSamples();
    result.inputLatency = current->getInputLatencyInSamples();
    result.outputLatency = current->getOutputLatencyInSamples();
    if (separate() && latencyOf)
    {
        // With two devices the latency may be known better than the device reports. A known 100
        // samples with a block of 64 gives 164, which replaces a reported 64 but not a reported
        // 200; a negative value means not known.
        if (const int known = latencyOf (inputName(), true); known >= 0)
            result.inputLatency = std::max (result.inputLatency, known + result.blockSize);
        if (const int known = latencyOf (setUp.interface, false); known >= 0)
            result.outputLatency = std::max (result.outputLatency, known + result.blockSize);
    }
    const int count = current->getXRunCount();
    // A base of 3 and a count of 5 give 2 dropouts. A count that fell below the base gives 0, and
    // an unknown one stays -1.
    result.dropouts = count < 0 ? -1 : std::max (0, count - dropoutsAtStart);
    return result;
}

void DeviceAudioSource::audioDeviceAboutToStart (juce::AudioIODevice* device)
{
    // The acquire pairs with the release in start, so a client seen here is fully set up.
    auto* target = client.load (std::memory_order_acquire);
    if (target == nullptr || device == nullptr)
        return;

    SourceFormat format;
    format.sampleRate = device->getCurrentSampleRate();
    // At least 1, so the client never prepares for an empty block.
    format.blockSize = std::max (1, device->getCurrentBufferSizeSamples());
    format.inputs = device->getActiveInputChannels().countNumberOfSetBits();
    format.outputs = device->getActiveOutputChannels().countNumberOfSetBits();
    // With all inputs open the channels begin at the device's first one; otherwise the first
    // channel delivered is the chosen input.
    format.firstInput = setUp.allInputs ? 0 : setUp.input;
    target->prepare (format);
}

void DeviceAudioSource::audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs,
                                                          float* const* outputs, int numOutputs, int numSamples,
                                                          const juce::AudioIODeviceCallbackContext&)
{
    // audio thread: no allocation, no locks
    auto* target = client.load (std::memory_order_acquire);
    // The count is tested as well as the client: after a nested start the client is set again
    // while the older device may still be calling.
    if (target != nullptr && droppedStarting.load (std::memory_order_acquire) == 0)
    {
        SourceBlock block;
        block.inputs = inputs;
        block.numInputs = numInputs;
        block.outputs = outputs;
        block.numOutputs = numOutputs;
        block.numSamples = numSamples;
        block.position = -1;
        target->audioBlock (block);
        return;
    }
    // Without a client the buffers still have to be written, or the device could play whatever
    // they held.
    for (int c = 0; c < numOutputs; ++c)
        if (outputs[c] != nullptr)
            juce::FloatVectorOperations::clear (outputs[c], numSamples);
}

void DeviceAudioSource::audioDeviceError (const juce::String& text)
{
    // An error that comes before a client is set, or after it was dropped, is ignored.
    if (auto* target = client.load (std::memory_order_acquire))
        target->error (text);
}

} // namespace quorlin::tolven

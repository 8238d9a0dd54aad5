/*
 * Keeps a list of described interfaces and makes devices from them that run without hardware. A
 * scan turns the list into input and output names, and createDevice joins one output interface
 * with an optional input interface into a device holding its own copies of both. Open sizes the
 * buffers, then start launches a thread that fills the inputs, calls the callback and records the
 * outputs, once per block. The controlling thread and the device thread share atomics for the
 * callback, the playing state and the block and sample counts, while buffers are resized only
 * after the device thread has been joined.
 */
#include "engine/SimulatedDeviceType.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{

SimulatedDeviceType::SimulatedDeviceType() : juce::AudioIODeviceType ("Simulated interface") {}

SimulatedDeviceType::SimulatedDeviceType (std::vector<Interface> interfaces) : SimulatedDeviceType()
{
    described = std::move (interfaces);
}

SimulatedDeviceType::~SimulatedDeviceType() = default;

void SimulatedDeviceType::setInterface (const Interface& interface)
{
    // Removing first keeps names unique, but a replaced entry moves to the end: replacing A in A,
    // B gives B, A, so after the next scan index 0 is B. Devices already made keep their own
    // copies and don't change.
    removeInterface (interface.name);
    described.push_back (interface);
}

void SimulatedDeviceType::removeInterface (const juce::String& name)
{
    described.erase (std::remove_if (described.begin(), described.end(),
                                     [&name] (const Interface& entry) { return entry.name == name; }),
                     described.end());
}

void SimulatedDeviceType::scanForDevices()
{
    inputNames.clear();
    outputNames.clear();
    // An interface without channels in one direction is left out of that list, so the same
    // interface can have different indices as input and as output.
    for (const auto& entry : described)
    {
        if (entry.inputs > 0)
            inputNames.add (entry.name);
        if (entry.outputs > 0)
            outputNames.add (entry.name);
    }
}

juce::StringArray SimulatedDeviceType::getDeviceNames (bool wantInputNames) const
{
    return wantInputNames ? inputNames : outputNames;
}

int SimulatedDeviceType::getDefaultDeviceIndex (bool) const
{
    return 0;
}

int SimulatedDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const
{
    return device == nullptr ? -1 : (asInput ? inputNames : outputNames).indexOf (device->getName());
}

juce::AudioIODevice* SimulatedDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    // Searches the descriptions rather than the scanned names, so an interface can be created
    // before a scan has listed it.
    const auto find = [this] (const juce::String& name) -> const Interface*
    {
        for (const auto& entry : described)
            if (entry.name == name)
                return &entry;
        return nullptr;
    };

    const auto* output = find (outputDeviceName);
    // An empty or unknown input name gives a device with no inputs, even if the output interface
    // has some; an unknown output name gives no device at all.
    const auto* input = inputDeviceName.isEmpty() ? nullptr : find (inputDeviceName);
    if (output == nullptr || !output->creatable || (input != nullptr && !input->creatable))
        return nullptr;
    auto* device = new Device (*this, *output, input);
    // A plain pointer that owns nothing: the caller owns the device, whose destructor clears this
    // again.
    newest = device;
    return device;
}

//==============================================================================
SimulatedDeviceType::Device::Device (SimulatedDeviceType& owner, const Interface& output, const Interface* input)
    : juce::AudioIODevice (output.name, "Simulated interface"), juce::Thread ("TOLVEN sim dev"), type (owner),
      outputSide (output), inputSide (input != nullptr ? *input : Interface{output.name, 0, 0}),
      currentRate (output.sampleRate), lastError (output.errorAfterMade)
{
}

SimulatedDeviceType::Device::~Device()
{
    // Joins the thread while the members it uses still exist. The type is touched just after, so
    // it must outlive its devices.
    close();
    if (type.newest == this)
        type.newest = nullptr;
}

juce::StringArray SimulatedDeviceType::Device::getOutputChannelNames()
{
    juce::StringArray names;
    for (int c = 0; c < outputSide.outputs; ++c)
        names.add ("Output " + juce::String (c + 1));
    return names;
}

juce::StringArray SimulatedDeviceType::Device::getInputChannelNames()
{
    juce::StringArray names;
    for (int c = 0; c < inputSide.inputs; ++c)
        names.add ("Input " + juce::String (c + 1));
    return names;
}

juce::Array<int> SimulatedDeviceType::Device::getAvailableBufferSizes()
{
    return {16, 32, 64, 128, 256, 512, 1024};
}

juce::String SimulatedDeviceType::Device::open (const juce::BigInteger& inputChannels,
                                                const juce::BigInteger& outputChannels, double, int bufferSizeSamples)
{
    // The thread must be gone before the buffers below are reallocated. When openError is set, the
    // device therefore ends up closed.
    close();
    if (outputSide.openError.isNotEmpty())
        return lastError = outputSide.openError;

    // It never changes its rate on request: it comes up at its own.
    currentRate = outputSide.rateWhenOpened > 0.0 ? outputSide.rateWhenOpened : outputSide.sampleRate;
    bufferSize = std::clamp (bufferSizeSamples > 0 ? bufferSizeSamples : 64, 1, 8192);
    activeInputs = inputChannels;
    // Drops requested channels the interface lacks: with 2 inputs and bits 0 to 3 requested, it
    // clears from bit 2 on and leaves 0 and 1.
    activeInputs.setRange (inputSide.inputs, std::max (0, activeInputs.getHighestBit() + 1), false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (outputSide.outputs, std::max (0, activeOutputs.getHighestBit() + 1), false);

    const auto samples = (size_t)bufferSize;
    // One buffer per active channel, without gaps for the inactive ones.
    inputBuffers.assign ((size_t)activeInputs.countNumberOfSetBits(), std::vector<float> (samples));
    outputBuffers.assign ((size_t)activeOutputs.countNumberOfSetBits(), std::vector<float> (samples));
    inputPointers.clear();
    outputPointers.clear();
    for (auto& channel : inputBuffers)
        inputPointers.push_back (channel.data());
    for (auto& channel : outputBuffers)
        outputPointers.push_back (channel.data());
    // Allocated in full here so that the device thread only copies: 480000 samples per channel at
    // 48 kHz. The count restarts here and not in start, so stopping and starting again appends to
    // the recording.
    recording.assign (outputBuffers.size(), std::vector<float> ((size_t)(currentRate * recordSeconds)));
    recordedCount.store (0, std::memory_order_release);
    opened = true;
    lastError = {};
    return {};
}

void SimulatedDeviceType::Device::close()
{
    stop();
    opened = false;
}

void SimulatedDeviceType::Device::start (juce::AudioIODeviceCallback* newCallback)
{
    if (!opened || newCallback == nullptr || isPlaying())
        return;
    if (outputSide.startFails)
    {
        lastError = "the simulated interface refused to start";
        return;
    }

    // The callback prepares before the thread exists, so no block can reach it earlier.
    newCallback->audioDeviceAboutToStart (this);
    blocks.store (0, std::memory_order_release);
    position = 0;
    callback.store (newCallback, std::memory_order_release);
    running.store (true, std::memory_order_release);
    startThread (juce::Thread::Priority::highest);
}

void SimulatedDeviceType::Device::stop()
{
    signalThreadShouldExit();
    stopThread (5000);
    // Taking the pointer out means audioDeviceStopped is sent once per start, however often stop
    // or close follows, and only after the last block.
    if (auto* previous = callback.exchange (nullptr, std::memory_order_acq_rel))
    {
        running.store (false, std::memory_order_release);
        previous->audioDeviceStopped();
    }
    running.store (false, std::memory_order_release);
}

void SimulatedDeviceType::Device::fail (const juce::String& text)
{
    signalThreadShouldExit();
    stopThread (5000);
    running.store (false, std::memory_order_release);
    // The callback stays registered, so a later stop still sends it audioDeviceStopped.
    if (auto* target = callback.load (std::memory_order_acquire))
        target->audioDeviceError (text);
}

int SimulatedDeviceType::Device::getXRunCount() const noexcept
{
    // In JUCE, -1 means the device can't report dropouts.
    return outputSide.reportsDropouts ? dropouts.load (std::memory_order_relaxed) : -1;
}

std::vector<float> SimulatedDeviceType::Device::recorded (int channel) const
{
    if (channel < 0 || channel >= (int)recording.size())
        return {};
    // Pairs with the release store in runOneBlock: samples below this count are completely
    // written, so reading is possible while the device runs.
    const auto count = (size_t)recordedCount.load (std::memory_order_acquire);
    return {recording[(size_t)channel].begin(), recording[(size_t)channel].begin() + (std::ptrdiff_t)count};
}

bool SimulatedDeviceType::Device::waitForBlocks (juce::int64 count, int timeoutMs) const
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (blocks.load (std::memory_order_acquire) < count)
    {
        if (juce::Time::getMillisecondCounter() > until)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

void SimulatedDeviceType::Device::run()
{
    const double blockMs = bufferSize * 1000.0 / currentRate;
    double next = juce::Time::getMillisecondCounterHiRes();
    while (!threadShouldExit())
    {
        if (auto* target = callback.load (std::memory_order_acquire))
            runOneBlock (*target);
        // Deadlines add up from the start, so the fractions that sleep cuts off don't accumulate:
        // 64 samples at 48 kHz are 1.33 ms, and a block that starts early after a 1 ms sleep
        // leaves a longer wait for the next.
        next += blockMs;
        const double wait = next - juce::Time::getMillisecondCounterHiRes();
        if (wait > 0.0)
            wait >= 1.0 ? juce::Thread::sleep ((int)wait) : juce::Thread::yield();
        else if (wait < -100.0)
            next = juce::Time::getMillisecondCounterHiRes(); // fell far behind: don't race to catch up
    }
}

void SimulatedDeviceType::Device::runOneBlock (juce::AudioIODeviceCallback& target)
{
    int index = 0;
    for (int c = 0; c <= activeInputs.getHighestBit(); ++c)
        if (activeInputs[c])
        {
            // Buffers are packed but the signal gets the real channel number: with inputs 0 and 2
            // active, channel 2 fills buffer 1.
            auto& channel = inputBuffers[(size_t)index++];
            for (int k = 0; k < bufferSize; ++k)
                channel[(size_t)k] = inputSide.signal    ? inputSide.signal (c, position + k)
                                     : outputSide.signal ? outputSide.signal (c, position + k)
                                                         : 0.0f;
        }
    // A channel the callback leaves untouched is recorded as silence, not as the previous block.
    for (auto& channel : outputBuffers)
        std::fill (channel.begin(), channel.end(), 0.0f);

    const juce::AudioIODeviceCallbackContext context{};
    target.audioDeviceIOCallbackWithContext (inputPointers.data(), (int)inputPointers.size(), outputPointers.data(),
                                             (int)outputPointers.size(), bufferSize, context);

    const auto done = recordedCount.load (std::memory_order_relaxed);
    const auto room = recording.empty() ? 0 : (juce::int64)recording.front().size() - done;
    // The last block may fit only in part: with 480000 samples of room and blocks of 1024, block
    // 469 keeps 768 and later ones keep none, while the callback goes on.
    const auto keep = (int)std::clamp<juce::int64> (room, 0, bufferSize);
    for (size_t c = 0; c < recording.size(); ++c)
        std::copy (outputBuffers[c].begin(), outputBuffers[c].begin() + keep, recording[c].begin() + done);
    recordedCount.store (done + keep, std::memory_order_release);
    position += bufferSize;
    // Counted last, so once waitForBlocks returns true, the recording already holds what fitted of
    // those blocks.
    blocks.fetch_add (1, std::memory_order_acq_rel);
}

} // namespace quorlin::tolven

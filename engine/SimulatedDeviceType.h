#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** A JUCE device type whose interfaces need no hardware: each device runs a thread of its own
    that calls its callback block by block in real time, feeds a chosen signal and keeps what
    comes back. It stands in for an audio interface on machines without one and in tests; a test
    describes the interfaces it wants (names, channels, rates, faults). The owner of the type
    and its devices uses them on the message thread; the callback runs on the device's thread. */
class SimulatedDeviceType final : public juce::AudioIODeviceType
{
public:
    /** The sample of an input channel at a position on the device's running count. */
    using Signal = std::function<float (int channel, juce::int64 position)>;

    struct Interface
    {
        juce::String name;
        int inputs = 2;
        int outputs = 2;
        double sampleRate = 48000.0;
        juce::Array<double> sampleRates{44100.0, 48000.0};
        double rateWhenOpened = 0.0;   // a device that comes up at another rate; 0: its own
        bool rateOnlyWhenOpen = false; // reports no rate until opened, as JUCE 7's ALSA devices do
        int inputLatency = 0;
        int outputLatency = 0;
        bool reportsDropouts = true;
        bool creatable = true;       // false: createDevice makes nothing
        juce::String errorAfterMade; // the error text a made device reports at once
        juce::String openError;      // the error text open answers
        bool startFails = false;     // start leaves it not playing
        Signal signal;               // silence without one
    };

    SimulatedDeviceType();
    explicit SimulatedDeviceType (std::vector<Interface> interfaces);
    ~SimulatedDeviceType() override;

    /** Adds or replaces (by name) an interface; seen at the next scan. */
    void setInterface (const Interface& interface);
    void removeInterface (const juce::String& name);

    /** The device made last, while it lives (message thread). */
    class Device;
    Device* lastDevice() const noexcept { return newest; }

    // juce::AudioIODeviceType
    void scanForDevices() override;
    juce::StringArray getDeviceNames (bool wantInputNames = false) const override;
    int getDefaultDeviceIndex (bool forInput) const override;
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    std::vector<Interface> described;
    juce::StringArray inputNames, outputNames;
    Device* newest = nullptr;

    friend class Device;

    JUCE_DECLARE_NON_COPYABLE (SimulatedDeviceType)
};

/** One open simulated interface (or an input and an output interface joined). */
class SimulatedDeviceType::Device final : public juce::AudioIODevice, private juce::Thread
{
public:
    Device (SimulatedDeviceType& owner, const Interface& output, const Interface* input);
    ~Device() override;

    /** Records what the callback writes to the output channels, up to `seconds` per channel. */
    std::vector<float> recorded (int channel) const;
    juce::int64 recordedSamples() const noexcept { return recordedCount.load (std::memory_order_acquire); }

    /** Waits until the callback ran this many blocks since start; false on time-out. */
    bool waitForBlocks (juce::int64 count, int timeoutMs = 5000) const;

    /** Tells the callback of an error, as a failing device does, and stops delivering. */
    void fail (const juce::String& text);

    /** Counts a dropout. */
    void addDropout() noexcept { dropouts.fetch_add (1, std::memory_order_relaxed); }

    juce::BigInteger openedInputs() const { return activeInputs; }
    juce::BigInteger openedOutputs() const { return activeOutputs; }

    // juce::AudioIODevice
    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return outputSide.sampleRates; }
    juce::Array<int> getAvailableBufferSizes() override;
    int getDefaultBufferSize() override { return 64; }
    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                       int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return running.load (std::memory_order_acquire); }
    juce::String getLastError() override { return lastError; }
    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return outputSide.rateOnlyWhenOpen && !opened ? 0.0 : currentRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return outputSide.outputLatency; }
    int getInputLatencyInSamples() override { return inputSide.inputLatency; }
    int getXRunCount() const noexcept override;

private:
    static constexpr int recordSeconds = 10;

    SimulatedDeviceType& type;
    const Interface outputSide;
    const Interface inputSide;
    double currentRate;
    int bufferSize = 64;
    bool opened = false;
    juce::String lastError;
    juce::BigInteger activeInputs, activeOutputs;
    std::atomic<bool> running{false};
    std::atomic<juce::AudioIODeviceCallback*> callback{nullptr};
    std::atomic<int> dropouts{0};
    std::atomic<juce::int64> blocks{0};

    std::vector<std::vector<float>> inputBuffers, outputBuffers, recording;
    std::vector<const float*> inputPointers;
    std::vector<float*> outputPointers;
    std::atomic<juce::int64> recordedCount{0};
    juce::int64 position = 0;

    void run() override;
    void runOneBlock (juce::AudioIODeviceCallback& target);
};

} // namespace quorlin::tolven

#pragma once

#include "engine/AudioSource.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The audio source that plays the monitor through an interface opened directly, through a
    JUCE device type, and forwards the device's calls to the engine. It never changes a device's
    sample rate: it refuses, with a sentence that says why and what to do, when two devices run
    at different rates, when the rate is not one the device lists, or when it changes on opening.
    The engine owns it and calls it on the message thread; the device calls it on its own thread. */
class DeviceAudioSource final : public AudioSource, public juce::AudioIODeviceCallback
{
public:
    /** A device's rate as the system reports it now, 0 when unknown. */
    using RateOf = std::function<double (const juce::String& device)>;
    /** A side's latency in samples, -1 when unknown. */
    using LatencyOf = std::function<int (const juce::String& device, bool inputSide)>;

    DeviceAudioSource (std::unique_ptr<juce::AudioIODeviceType> type, RateOf rateOf, LatencyOf latencyOf);
    ~DeviceAudioSource() override;

    juce::AudioIODeviceType& deviceType() noexcept { return *type; }
    /** The created or open device, or null. */
    juce::AudioIODevice* device() const noexcept { return current.get(); }

    // AudioSource (message thread)
    juce::String check (const AudioSetup& setup) override;
    juce::String start (const AudioSetup& setup, AudioSourceClient& client) override;
    void stop() override;
    int problem() override { return problemCode; }
    int health() override;
    SourceFigures figures() override;
    SourceFormat format() override { return {}; }
    void takeFormat() override {}
    void setDryInputs (const DryInputs&) override {}
    bool opensInterface() override { return true; }

    // juce::AudioIODeviceCallback (the device's thread)
    void audioDeviceAboutToStart (juce::AudioIODevice* device) override;
    void audioDeviceIOCallbackWithContext (const float* const* inputs, int numInputs, float* const* outputs,
                                           int numOutputs, int numSamples,
                                           const juce::AudioIODeviceCallbackContext& context) override;
    void audioDeviceStopped() override {}
    void audioDeviceError (const juce::String& text) override;

    /** A rate as the refusals write it: whole hertz, a comma before the thousands, " Hz". */
    static juce::String rateWithThousands (double rate);

private:
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> current;
    RateOf rateOf;
    LatencyOf latencyOf;
    AudioSetup setUp;
    int problemCode = 0;
    juce::BigInteger inputChannels, outputChannels;
    double checkedRate = 0.0; // 0: the device tells its rate only once opened
    double interfaceRateAtCheck = 0.0, inputRateAtCheck = 0.0;
    int dropoutsAtStart = 0;
    std::atomic<AudioSourceClient*> client{nullptr};
    // A device dropped while its own start runs is closed once that start returns; until then
    // no device's block reaches the client, so two devices never play into it at once.
    juce::AudioIODevice* starting = nullptr;
    std::vector<std::unique_ptr<juce::AudioIODevice>> droppedWhileStarting;
    std::atomic<int> droppedStarting{0};

    juce::String inputName() const;
    bool separate() const;
    juce::String deviceNames() const;
    void dropDevice();
    void closeDroppedWhileStarting (juce::AudioIODevice* device);
    juce::String rateRefusal (double rate);

    JUCE_DECLARE_NON_COPYABLE (DeviceAudioSource)
};

} // namespace quorlin::tolven

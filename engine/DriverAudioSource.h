#pragma once

#include "engine/AudioSource.h"
#include "engine/driverlink/DriverLink.h"
#include "engine/driverlink/DriverSoundLoop.h"

#include <atomic>

namespace quorlin::tolven
{

/** The audio source through which HALVERIN monitors while a DAW runs TolvenAsio: it opens the
    shared block, takes the app side, and its sound thread hands each block of the driver's
    inputs to the client and writes the client's two outputs back as the answer.
    Owned by `MonitorEngine`; every operation runs on the message thread, the client's
    audioBlock and formatChanged on the thread "HALVERIN: driver's sound". */
class DriverAudioSource : public AudioSource, private DriverSoundClient
{
public:
    /** The problem code of a link that can't be opened or an app side held by another. */
    static constexpr int linkProblem = codeOf (SourceProblem::notOpened);
    /** The dry pair's gain is kept at or below +12 dB. */
    static constexpr float largestDryGain = 3.9810717f;

    explicit DriverAudioSource (LinkNames names = userLinkNames());
    ~DriverAudioSource() override;

    juce::String check (const AudioSetup& setup) override;
    juce::String start (const AudioSetup& setup, AudioSourceClient& client) override;
    void stop() override;
    int problem() override { return problemCode; }
    int health() override;
    SourceFigures figures() override;
    SourceFormat format() override;
    void takeFormat() override;
    void setDryInputs (const DryInputs& dry) override;
    bool opensInterface() override { return false; }

    /** How many blocks later the driver takes the answer; kept to 1..4, written when mapped. */
    void setAnswerDelay (int blocks) override;

    /** The text written into the block's `appVersion` at start (the program's version). */
    void setClientName (const juce::String& name) override;

    /** Whether the chosen output was not on the driver's interface when the output choice was
        last applied. Any thread. */
    static bool driverOutputNotOnInterface() noexcept;

    /** The link, for the driver status readers and tests. */
    const DriverLink& driverLink() const noexcept { return link; }

private:
    void soundBlock (const float* const* inputs, int numInputs, float* left, float* right, int numSamples,
                     int64_t position) override;
    void soundFormatChanged() override;

    void takeFormat (int32_t generation, const SourceFormat& format);
    bool delivering();
    /** Writes the output pair and the dry pair; true when the chosen output is on the interface. */
    bool applyOutputChoice();
    void writeDryPair (int first, int second, float gain);

    DriverLink link;
    DriverSoundLoop loop;
    AudioSourceClient* client = nullptr;
    AudioSetup setup;
    DryInputs dryInputs;
    juce::String clientName{"unknown"};
    int problemCode = 0;
    int answerDelay = 1;
    int64_t missedAtStart = 0;
    bool attached = false;
    int startsAndStops = 0; // a start or stop asked while an earlier start prepares the client stands
    bool deliveredSinceStart = false;
    SourceFormat pendingFormat;
    int32_t pendingGeneration = -1;
    float* answerPointers[2] = {};
};

} // namespace quorlin::tolven

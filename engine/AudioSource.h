#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** How a source runs, as its health() reports it. */
enum class SourceHealth
{
    playing = 0,       // delivering blocks
    notDelivering = 1, // attached, but no blocks come (the DAW closed the driver or hasn't opened it yet)
    notRunning = 2,    // stopped, failed or never started
};

/** Why a source's check or start failed, or why the engine stopped: a source's problem() and
    the engine's getProblemCode(). The session words its advice by them. */
enum class SourceProblem
{
    none = 0,           // fine
    noInterface = 1,    // no interface chosen
    notConnected = 2,   // the interface (or the separate input) isn't connected
    cannotOpen = 3,     // connected, but it can't be opened as set up (rates that differ, a device's own error)
    stoppedPlaying = 4, // the engine's: the source stopped or failed while Monitor played
    notOpened = 5,      // not opened for another reason (no source, the driver's link held or missing)
};

/** The number a code travels as between a source, the engine and the session. */
template <typename Code>
constexpr int codeOf (Code code) noexcept
{
    return static_cast<int> (code);
}

/** The interface set-up that the session hands to the engine's start, and that the engine
    hands on to its source. The session also keeps and saves it as its interface choice. */
struct AudioSetup
{
    juce::String interface;   // the driver or device name
    juce::String inputDevice; // a separate input device; empty when input and output are one
    int input = 0;            // first input channel opened when allInputs is clear
    bool stereoInput = false; // input and input + 1
    int output = 0;           // first output channel of the output pair
    int buffer = 64;          // monitor block in samples (the engine keeps 16..256)
    bool allInputs = false;   // lanes sit on several inputs
    bool outputOnly = false;  // every lane is fed by MIDI
    int queueBlocks = 1;      // blocks until the driver takes the answer (the engine keeps 1..4)
    int dawBuffer = 1024;     // the buffer the driver offers the DAW
};

/** What a source runs with now. */
struct SourceFormat
{
    double sampleRate = 0.0; // 0 or less: no format
    int blockSize = 0;
    int inputs = 0;
    int outputs = 0; // exactly 1 makes the engine fold its mix to mono
    int firstInput = 0;
};

/** One block handed to the client; valid only during the call. Channel entries may be null. */
struct SourceBlock
{
    const float* const* inputs = nullptr;
    int numInputs = 0;
    float* const* outputs = nullptr;
    int numOutputs = 0;
    int numSamples = 0;
    juce::int64 position = -1; // on the source's running sample count; negative when it has none
};

/** What a source reports about its run. */
struct SourceFigures
{
    int blockSize = 0;
    int inputLatency = 0;
    int outputLatency = 0;
    int answerDelay = 0;
    int dropouts = -1; // the device's own count since start; -1 when unknown
    juce::int64 missedAnswers = 0;
    int refusalCode = 0;
    int refusingDaw = 0;
    int holderDaw = 0;
    bool refusingDriverAlive = false;
    bool throughDriver = false;     // the source is HALVERIN's driver, not an interface opened directly
    bool driverHadStarted = false;  // the driver delivered blocks at least once since this start
    bool outputNotOnInterface = false;
};

/** The input pair the driver plays by itself, at this gain, whenever an answer misses. */
struct DryInputs
{
    int first = -1;  // -1: none
    int second = -1; // -1: none
    float gain = 0.0f;

    bool operator== (const DryInputs& other) const noexcept
    {
        return first == other.first && second == other.second && gain == other.gain;
    }
};

class AudioSourceClient;

/** A source of audio for the monitor engine: an interface opened directly, or the system's own
    driver. The engine owns it and calls every operation on the message thread; once started,
    the source calls its client's audioBlock on its one audio thread. */
class AudioSource
{
public:
    /** A source stops before it goes. */
    virtual ~AudioSource() = default;

    /** Empty when the set-up can be opened, else the reason in words. */
    virtual juce::String check (const AudioSetup& setup) = 0;

    /** Empty on success, else the reason; from then on the source calls the client. */
    virtual juce::String start (const AudioSetup& setup, AudioSourceClient& client) = 0;

    /** After it returns no further audioBlock call begins. */
    virtual void stop() = 0;

    /** The problem of the last check or start, a SourceProblem code (a test source may report its own). */
    virtual int problem() = 0;

    /** A SourceHealth code. */
    virtual int health() = 0;

    virtual SourceFigures figures() = 0;

    /** The format offered now (after formatChanged). */
    virtual SourceFormat format() = 0;

    /** The engine has prepared for the offered format: deliver blocks in it. */
    virtual void takeFormat() = 0;

    virtual void setDryInputs (const DryInputs& dry) = 0;

    /** True when a change in the need for inputs means the interface must be opened again. */
    virtual bool opensInterface() = 0;

    /** The client's name, for a source that shows it to the other side; others ignore it. */
    virtual void setClientName (const juce::String& name) { juce::ignoreUnused (name); }

    /** How many blocks later the other side takes the answer (1..4), for a source that queues
        its answers; others ignore it. */
    virtual void setAnswerDelay (int blocks) { juce::ignoreUnused (blocks); }
};

/** What a source calls. Implemented by MonitorEngine. */
class AudioSourceClient
{
public:
    virtual ~AudioSourceClient() = default;

    /** Before the first block, on the thread that starts the source (never during a block). */
    virtual void prepare (const SourceFormat& format) = 0;

    /** audio thread: no allocation, no locks. Reads the inputs and writes every non-null output. */
    virtual void audioBlock (const SourceBlock& block) = 0;

    /** The driver's format changed; only raises a flag. Any thread. */
    virtual void formatChanged() = 0;

    /** A device error; keeps the text and raises a flag. Any thread. */
    virtual void error (const juce::String& text) = 0;
};

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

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

    /** The problem code of the last check or start (0 fine; the codes are the source's). */
    virtual int problem() = 0;

    /** 0 playing; 1 attached but not delivering; 2 not running. */
    virtual int health() = 0;

    virtual SourceFigures figures() = 0;

    /** The format offered now (after formatChanged). */
    virtual SourceFormat format() = 0;

    /** The engine has prepared for the offered format: deliver blocks in it. */
    virtual void takeFormat() = 0;

    virtual void setDryInputs (const DryInputs& dry) = 0;

    /** True when a change in the need for inputs means the interface must be opened again. */
    virtual bool opensInterface() = 0;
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

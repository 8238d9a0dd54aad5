#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>

namespace quorlin::tolven
{

/** The trace of every MIDI message between the program's controller units and the DAW, one
    line a message, for support. Shared by the link's message thread and its MIDI handling; one
    mutex orders the lines and the roll to "<name>-1<ext>" when the file is full. */
class MidiTrace
{
public:
    static constexpr juce::int64 defaultSizeLimit = 2097152;

    /** `clock`: the time written in front of each line; empty: now. */
    explicit MidiTrace (juce::File file, juce::int64 sizeLimit = defaultSizeLimit,
                        std::function<juce::Time()> clock = {});

    /** One message: left out (only counted) when it has no words, else traced. */
    void note (bool incoming, int unit, const uint8_t* bytes, size_t size);

    /** Writes one line with its time stamp, after the count of messages left out. */
    void writeLine (const juce::String& line);

    const juce::File& file() const noexcept { return traceFile; }

    /** "in  HALVERIN 2  90 5E 7F   note 5E on": the line for one message with its words. */
    static juce::String lineOf (bool incoming, int unit, const uint8_t* bytes, size_t size, const juce::String& words);

private:
    const juce::File traceFile;
    const juce::int64 limit;
    const std::function<juce::Time()> clock;
    std::mutex lock;
    int leftOut = 0; // under the lock
};

} // namespace quorlin::tolven

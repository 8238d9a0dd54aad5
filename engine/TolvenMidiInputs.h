#pragma once

#include "engine/MidiInputBackend.h"
#include "engine/MidiInputTap.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace quorlin::tolven
{

/** The MIDI inputs that instrument lanes play from, opened by name and shared: two lanes on one
    input share one tap, and an input stays open until no source holds its tap. It never opens
    the program's own virtual ports. One per session, message thread only. */
class TolvenMidiInputs
{
public:
    /** Without a back end, the system's inputs are used on first need. */
    explicit TolvenMidiInputs (std::unique_ptr<MidiInputBackend> backend = {});
    ~TolvenMidiInputs();

    /** Called on the message thread when the system's inputs change. */
    std::function<void()> onChange;

    /** A source for the input name ("All Ins" for every input) and channel text, with a tap for
        each chosen input that opened; a source without taps when nothing matched or opened. */
    std::shared_ptr<MidiLaneSource> open (const juce::String& name, const juce::String& channelText);

    /** Closes every open input whose tap no source holds any more. */
    void closeUnused();

    /** The names of the open inputs, in key order. */
    juce::StringArray openNames() const;

    MidiInputBackend& backend();

private:
    struct OpenInput
    {
        juce::String name;
        juce::String identifier;
        std::shared_ptr<MidiInputTap> tap;
        std::shared_ptr<void> handle; // released first, so the input stops before its tap can go
    };

    std::unique_ptr<MidiInputBackend> theBackend;
    bool changeInstalled = false;
    std::map<juce::String, OpenInput> inputs;
    // Inputs whose device left the system's list while a source held them: never given to a new
    // source (a device plugged back in is opened anew), closed once no source holds them.
    std::vector<OpenInput> vanished;

    juce::Array<juce::MidiDeviceInfo> choose (const juce::String& name);
    void setAsideVanishedInputs();
    std::shared_ptr<MidiInputTap> openInput (const juce::MidiDeviceInfo& device);

    JUCE_DECLARE_NON_COPYABLE (TolvenMidiInputs)
};

} // namespace quorlin::tolven

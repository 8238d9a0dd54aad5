#include "links/controller/ControllerDawLink.h"

#include "links/controller/MidiTrace.h"

namespace quorlin::tolven
{

ControllerDawLink::ControllerDawLink (ControllerDaw daw, Options options)
    : row (std::move (daw)), theOptions (std::move (options))
{
    setUnitCount (theOptions.unitCount);
    nameRows = theOptions.nameRowsSet ? theOptions.nameRows : row.nameRowsByDefault;
    mutesTracks = theOptions.mutesTracks;
}

ControllerDawLink::~ControllerDawLink()
{
    stop();
}

LinkAbilities ControllerDawLink::abilities() const
{
    LinkAbilities a;
    a.tellsArmedTracks = true;
    a.canMuteTracks = !row.hui;
    a.namesOnly = true;
    a.nameLength = row.hui ? 4 : 0;
    return a;
}

void ControllerDawLink::start()
{
    if (running)
        return;

    running = true;

    if (trace == nullptr && theOptions.midiTraceFile != juce::File())
        trace = std::make_shared<MidiTrace> (theOptions.midiTraceFile, theOptions.midiTraceLimit);
}

void ControllerDawLink::stop()
{
    if (!running)
        return;

    running = false;
    connected = false;
    tracker.reset();
}

void ControllerDawLink::setProjectFile (const juce::File& file)
{
    if (file == project)
        return;

    project = file;
    tracker.reset();
}

void ControllerDawLink::dawProgramEnded()
{
    tracker.reset();
    recheckStrips();
}

void ControllerDawLink::interruption (double timeMs)
{
    if (!logicTimingOn() || !connected)
        return;

    const auto clock = theOptions.clock ? theOptions.clock() : juce::Time::getMillisecondCounter();
    juce::ignoreUnused (timeMs);
    tracker.interruption (clock);
}

void ControllerDawLink::traceMidi (bool incoming, int unit, const uint8_t* bytes, size_t size)
{
    // The trace is made in start, before the ports open and the MIDI thread comes here.
    if (auto kept = trace)
        kept->note (incoming, unit, bytes, size);
}

void ControllerDawLink::setUnitCount (int count)
{
    // FL Studio's script speaks to one unit.
    units = row.id == "fl-studio" || count <= 0 ? 1 : juce::jmin (count, 4);
}

} // namespace quorlin::tolven

#pragma once

namespace quorlin::tolven
{

/** The process-wide switch that lets the DAW links make the program's own virtual MIDI
    ports. Only the running program turns it on; console commands leave it off. Any thread.
    `allowMidiPorts` stores the new value and answers the old one. */
bool allowMidiPorts (bool allowed);
bool midiPortsAllowed();

} // namespace quorlin::tolven

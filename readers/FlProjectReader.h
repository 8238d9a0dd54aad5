#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quorlin::tolven
{

/** Reads an FL Studio project (".flp", an event stream) into its mixer: every insert becomes a
    track (insert 0 the master), its effect slots the devices, its volume, pan, mute and routes
    the track's own; the tempo and the saving version are read too. Plug-in states are taken for
    the tracks read in full only. Stateless; any thread. */
class FlProjectReader
{
public:
    /** Larger project files are refused before they are read. */
    static constexpr juce::int64 maxFileBytes = (juce::int64)1024 * 1024 * 1024;

    /** Loads the file, then reads it. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);

    /** Reads the project's bytes. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);

    /** The processor (entry 3) and controller (entry 2) states of a wrapped VST3 or CLAP
        plug-in's state; true when the entries end cleanly and a processor state is there. */
    static bool statesOf (const void* data, size_t size, juce::MemoryBlock& processorState,
                          juce::MemoryBlock& controllerState);
};

/** One event of a project: its id, its value (0 for a data event) and a view of its data. */
struct FlEvent
{
    int id = 0;
    std::uint32_t value = 0;
    const std::uint8_t* data = nullptr;
    size_t size = 0;
};

/** Checks the two chunk headers and collects the events. False, with the error set, only when
    the bytes are no project or hold no data chunk; a stream cut off sets `endsEarly` and keeps
    the events before the cut. The second collection reads event 172 as a 3-byte value. */
bool checkFlHeader (const std::uint8_t* bytes, size_t size, std::vector<FlEvent>& events, bool& endsEarly,
                    juce::String& error, bool secondCollection);

/** An insert or route level in decibels: 12800 is 0 dB, 0 or below is silence (-200). */
double flVolumeToDecibels (double level);

/** Hands each entry (id, bytes, size) of FL's wrapper layout from `start` to the callback;
    true only when the entries end exactly at the end of the data. Stops at the first entry whose
    size runs past the end. */
bool walkFlWrapperEntries (const std::uint8_t* data, size_t size, size_t start,
                           const std::function<void (std::uint32_t, const std::uint8_t*, size_t)>& onEntry);

/** Finds an Audio Unit's type, subtype and manufacturer codes in the bytes, stored as
    little-endian words or else in byte order; the texts stay as they were when none is found. */
bool findAuComponentCodes (const std::uint8_t* data, size_t size, juce::String& type, juce::String& subType,
                           juce::String& manufacturer);

/** Finds the property list (binary, told by its trailer, or XML) that holds an Audio Unit's
    state and copies it into the block. */
bool findPropertyList (const std::uint8_t* data, size_t size, juce::MemoryBlock& processorState);

} // namespace quorlin::tolven

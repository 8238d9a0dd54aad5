#pragma once

#include "model/records/ChainRecords.h"
#include "readers/ReadOptions.h"

namespace quorlin::tolven
{

/** Reads a Bitwig Studio project (".bwproject": a text header, the object stream and a zip
    archive of plug-in states) into its tracks: groups followed by their tracks and effect
    tracks, names, arm, volume, pan, mute, sends to the effect tracks and the device chains. The
    VST3 plug-ins of the tracks read in full get their saved states out of the archive. The
    tempo is not read. Stateless; any thread. */
class BitwigProjectReader
{
public:
    /** Larger project files are refused before they are read. */
    static constexpr juce::int64 maxFileBytes = (juce::int64)1024 * 1024 * 1024;

    /** A plug-in's saved state in the archive is read up to this size. */
    static constexpr juce::int64 maxStateBytes = (juce::int64)64 * 1024 * 1024;

    /** All the states one read unpacks together: a state that would take them past this is left
        out with a note, and the read goes on. Real projects' states come to a few MiB, and a small
        archive must not unpack into minutes of work and memory without end. */
    static constexpr juce::int64 maxStatesBytes = 2 * maxStateBytes;

    /** Checks and loads the file, then reads it. */
    static ReadResult readFile (const juce::File& file, const ReadOptions& options);

    /** Reads the project's bytes. */
    static ReadResult read (const void* data, size_t size, const ReadOptions& options);
};

/** The device is one of Bitwig's own note effects, which stand before the instrument. */
bool isBitwigNoteEffect (const ChainDevice& device);

/** Whether the read takes this track in full: every track in mode 2; in mode 1 the tracks of
    the asked name when any track has it, else the track at the asked index. */
bool isReadInFull (const ReadOptions& options, const ProjectChains& project, const TrackChain& track);

/** The processor ("Comp") and controller ("Cont") states of a VST3 preset stored in a project,
    and the 32 characters of its class id. Stricter than a preset file: at most 64 chunks, every
    chunk inside the bytes, and a processor state required. */
bool statesFromVst3Preset (const void* data, size_t size, juce::String& classId, juce::MemoryBlock& processorState,
                           juce::MemoryBlock& controllerState);

/** Decibels of a volume value as the project stores it: 60·log10 (value), never below -200, and
    -200 for a value that is not above 0. */
double bitwigVolumeToDecibels (double value);

} // namespace quorlin::tolven

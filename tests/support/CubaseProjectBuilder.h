#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace quorlin::tolven::test
{

/** Writes the named values of a Cubase project's value stream as Cubase lays them out: a name
    (length, bytes, zero), a 16-bit type and the value, all big-endian. For the readers' tests;
    Cubase itself has no other writer. */
class CubaseValues
{
public:
    CubaseValues& integer (const std::string& name, juce::int64 value);
    CubaseValues& real (const std::string& name, double value);
    CubaseValues& text (const std::string& name, const juce::String& value);
    CubaseValues& blob (const std::string& name, const juce::MemoryBlock& value);
    CubaseValues& list (const std::string& name, const CubaseValues& children);               // a named list
    CubaseValues& lists (const std::string& name, const std::vector<CubaseValues>& elements); // a list of them
    CubaseValues& object (const std::string& name, const juce::String& className, const CubaseValues& children);

    /** A name followed by bytes written as they are: a type and value of the test's making. */
    CubaseValues& raw (const std::string& name, const juce::MemoryBlock& typeAndValue);

    int count() const { return entries; }
    const juce::MemoryBlock& bytes() const { return written; }

private:
    juce::MemoryBlock written;
    int entries = 0;

    juce::MemoryOutputStream& begin (juce::MemoryOutputStream& out, const std::string& name, int type);
    void add (const juce::MemoryOutputStream& out);
};

/** Big-endian words, as the container and the stream write them. */
void writeBigEndian16 (juce::MemoryOutputStream& out, int value);
void writeBigEndian32 (juce::MemoryOutputStream& out, juce::uint32 value);
void writeBigEndian64 (juce::MemoryOutputStream& out, juce::uint64 value);

/** One channel entry of the track stream: its marker, tag, count and values. */
juce::MemoryBlock cubaseChannelEntry (const CubaseValues& values);

/** One data chunk and the name of the "ROOT" chunk written before it (none when empty). */
struct CubaseArchive
{
    std::string rootName;
    juce::MemoryBlock data;
};

/** A whole project file: the container in its narrow ("RIFF") or wide ("RIF2") form. */
juce::MemoryBlock cubaseProjectFile (const std::vector<CubaseArchive>& archives, bool wide = false);

/** A project whose "Version" chunk holds `version` and whose "Arrangement1" chunk holds the
    channel entries. */
juce::MemoryBlock cubaseProjectOf (const std::vector<CubaseValues>& channels,
                                   const std::string& version = "Cubase Version 13.0.41 Build 123");

/** A Cubase stock effect's saved state as named value entries (a name of 128 bytes, then the
    value as a little-endian double at byte 132 of each 140-byte entry, after a 4-byte head). */
juce::MemoryBlock cubaseNamedValueState (const std::vector<std::pair<std::string, double>>& rows);

/** Four bytes of a little-endian float, as the standard panner keeps its position. */
juce::MemoryBlock littleEndianFloat (float value);

} // namespace quorlin::tolven::test

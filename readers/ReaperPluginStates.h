#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace quorlin::tolven
{

/** The saved-state forms found inside a REAPER project's plug-in blocks: REAPER's chunk frame
    around a plug-in's own state, a VST3 state's two parts, and an Audio Unit's property list.
    Every count and size is checked against the bytes before it is used. Pure; any thread. */

/** The plug-in's own state inside REAPER's chunk frame (magic 0xFEED5EEE or 0xFEED5EEF, at most
    4096 input and output pin masks). False, with `chunk` emptied, when the bytes hold none. */
bool reaperChunkOf (const void* data, size_t size, juce::MemoryBlock& chunk);

/** A plug-in's state as REAPER's track chunk keeps it (Base64 lines, each decoded by itself, of
    REAPER's chunk frame and what follows it) as the Base64 of the state inside the frame, the
    form a VST3 state is told in; the text itself when it holds no such frame. */
juce::String stateOfReaperChunkLines (const juce::String& lines);

/** Splits a VST3 state into its component and controller parts: the framed layout (each size
    followed by 4 unread bytes), then the plain one, each only when it fills the block exactly.
    When neither fits the whole block is the component and the answer is false. */
bool splitVst3StateBlob (const juce::MemoryBlock& blob, juce::MemoryBlock& component, juce::MemoryBlock& controller);

/** The Audio Unit property list in the bytes: a binary one ("bplist00", its length in the four
    bytes before it when they give a fitting one), else an XML one through its "</plist>". */
bool reaperAuPropertyList (const void* data, size_t size, juce::MemoryBlock& list);

/** The four-character type, subtype and manufacturer that an XML property list's top dictionary
    names by integers; false when it is no XML list or doesn't name all three. */
bool auCodesOfPropertyList (const juce::MemoryBlock& list, juce::String& type, juce::String& subtype,
                            juce::String& manufacturer);

/** The four characters of a 32-bit code, most significant byte first. */
juce::String fourCharacterCode (juce::uint32 code);

} // namespace quorlin::tolven

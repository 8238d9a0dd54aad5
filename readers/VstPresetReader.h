#pragma once

#include "model/records/ClassIdConversion.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string_view>

namespace quorlin::tolven
{

/** What a VST3 preset file (".vstpreset") names and holds: its class id and the processor
    ("Comp") and controller ("Cont") states. */
struct VstPresetData
{
    juce::String classIdText; // the header's 32 digits, upper-cased
    Vst3ClassId classId;
    bool classIdValid = false;
    bool hasComponentState = false;
    bool hasControllerState = false;
    juce::MemoryBlock componentState;
    juce::MemoryBlock controllerState;
};

/** Reads a preset's bytes; with `takeChunks` false only the flags of the states are set. False
    with one English phrase in `error` when the bytes are no preset it can read; what was filled
    before the fault is then to be discarded. Nothing outside the bytes is ever read. Any thread. */
bool readVstPreset (const void* data, size_t size, VstPresetData& preset, juce::String& error, bool takeChunks);

/** How a preset's chunk list is walked; readers of presets inside projects are stricter. */
struct VstPresetChunkRules
{
    juce::int64 maxEntries = -1;  // -1: as many as fit
    bool checkEveryChunk = false; // false: only "Comp" and "Cont" entries are checked and visited
};

enum class VstPresetWalk
{
    read,
    notPreset,
    noChunkList,
    listCutOff,
    chunkOutside,
};

/** Walks the chunk list of a preset, checking each entry against the bytes before it is used,
    and hands each entry that passed to `visit` in list order; the first bad entry ends the walk. */
VstPresetWalk
walkVstPresetChunks (const void* data, size_t size, const VstPresetChunkRules& rules,
                     const std::function<void (std::string_view id, const void* bytes, size_t size)>& visit);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The checks a reader's file form runs before it reads: is the file there, is it small enough,
    can it be loaded. Each reader gives its own words; a null text skips that check. Any thread. */
struct ProjectFileChecks
{
    const char* notThere = nullptr;
    juce::int64 sizeLimit = -1; // bytes; -1 for no limit
    const char* tooLarge = nullptr;
    const char* cantOpen = nullptr;
};

/** Runs the checks in their order and loads the whole file. A file over the limit is refused
    by its size alone, before a byte of it is read. False with the reader's words in `error`. */
bool loadProjectFile (const juce::File& file, const ProjectFileChecks& checks, juce::MemoryBlock& bytes,
                      juce::String& error);

} // namespace quorlin::tolven

#pragma once

#include "app/base/CrashMemory.h"

namespace quorlin::tolven
{

/** What the program was doing to a plug-in in a loading step, in the user's words: "loading it",
    "giving it its settings", ...; "loading it" for any other value. Any thread. */
juce::String loadStepWords (crashmemory::Step step);

/** The step of a key "create", "settings", "prepare", "firstBlocks", "editor" or "close", compared
    exactly; false (and the step untouched) for any other text. */
bool parseLoadStep (const juce::String& key, crashmemory::Step& step);

} // namespace quorlin::tolven

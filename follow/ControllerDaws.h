#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace quorlin::tolven
{

/** One DAW that the program follows through a link of its own, known by its id word. The
    table is fixed; the session checks a saved DAW link against it. Any thread. */
struct ControllerDaw
{
    juce::String id;
};

/** The table's entry of that id (exact text), or none. */
std::optional<ControllerDaw> findControllerDaw (const juce::String& dawId);

} // namespace quorlin::tolven

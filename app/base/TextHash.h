#pragma once

#include "driver/platform/TextHash.h"

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <unordered_set>

namespace quorlin::tolven
{

/** The containers keyed by juce::String, with TextHash (driver/platform/TextHash.h): the only
    way the program hashes text (tests/cmake's text-hash check refuses any other). */
template <typename Value>
using TextMap = std::unordered_map<juce::String, Value, TextHash>;
using TextSet = std::unordered_set<juce::String, TextHash>;

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The order people expect of names: runs of digits compare as numbers ("Comp 2" before
    "Comp 10", leading zeros count for nothing), blanks are skipped and case is ignored. A strict
    weak ordering, so sorts and maps may rely on it; names that differ only in case, blanks or
    leading zeros are equivalent. Any thread. */
int compareNaturally (const juce::String& a, const juce::String& b);

/** compareNaturally as a less-than, for std::sort and ordered containers. */
struct NaturalLess
{
    bool operator() (const juce::String& a, const juce::String& b) const { return compareNaturally (a, b) < 0; }
};

} // namespace quorlin::tolven::ui

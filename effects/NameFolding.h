#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <span>

namespace quorlin::tolven
{

// Names of tracks, devices and parameters arrive with their accents precomposed or as a base
// letter followed by a combining mark; folding makes both spellings compare equal. Pure
// functions over a constant table; any thread.

/** One canonical composition: a base character and a combining mark stand for `composed`. */
struct Composition
{
    std::uint32_t base;
    std::uint32_t mark;
    std::uint32_t composed;
};

/** The canonical compositions of the Latin-1 Supplement and Latin Extended-A and -B blocks
    (U+00C0..U+024F) from one base and one mark of U+0300..U+036F, ordered by the composed
    character. */
std::span<const Composition> latinCompositions();

/** The name with every base letter and combining mark that the table knows composed; a name
    without combining marks comes back as the same string. */
juce::String foldName (const juce::String& name);

/** Whether two names are the same once folded and trimmed, ignoring case. */
bool sameName (const juce::String& a, const juce::String& b);

} // namespace quorlin::tolven

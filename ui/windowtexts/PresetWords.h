#pragma once

#include "ui/sharedwords/WindowFacts.h"

namespace quorlin::tolven
{

/** What the user hears while presets play in place of the armed tracks' chains: as a sentence
    start and as a clause that continues a sentence. A plain value. */
struct PresetWords
{
    juce::String headline{"HALVERIN plays presets"};
    juce::String clause{"so it plays presets"};
    bool playsPresets = true; // false when some input is heard dry
};

/** The preset words for the lanes of the facts. Message thread. */
PresetWords presetWords (const TolvenWindowFacts& facts);

} // namespace quorlin::tolven

#pragma once

#include "effects/LiveDeviceStandIn.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace quorlin::tolven
{

// The own effects' words (the lowercase names in files, parameter ids, menus and chain keys),
// their shown names, the list a user can add from, and fresh settings made from a word.
// Pure functions of their arguments; any thread.

/** The part kinds: `parts` when it holds two or more, else the one effective kind (none for
    kinds 0 and 1). */
std::vector<OwnEffectKind> partsOf (const LiveDeviceStandIn& settings);

/** "Reverb", ..., with the settings deciding kinds 7 and 13; empty for other kinds. */
juce::String ownEffectKindName (int kind, const LiveDeviceStandIn& settings);

/** The shown name of a whole set of settings ("Compressor with EQ and Gate"). */
juce::String standInKindName (const LiveDeviceStandIn& settings);

/** The shown name of one part of the settings. */
juce::String partKindName (int kind, const LiveDeviceStandIn& settings);

/** "reverb", ..., "eq" or "eq3", ..., "multiband"; empty for kinds without a word. */
juce::String ownEffectKindWord (OwnEffectKind kind, bool threeBand);

/** "HALVERIN's " and the settings' shown name, or empty when they have none. */
juce::String ownEffectDisplayName (const LiveDeviceStandIn& settings);

/** The eighteen own effects a user can add: word and display name, in a fixed order. */
const std::vector<std::pair<juce::String, juce::String>>& ownEffectWords();

/** Indices into ownEffectWords in the order a menu offers them. */
std::vector<int> ownEffectMenuOrder (bool reverbAndDelayFirst);

/** Fresh settings for any own-effect word ("eq3" and "modulation" included); case matters. */
std::optional<LiveDeviceStandIn> newStandInOfWord (const juce::String& word);

/** Fresh settings for the eighteen words a user can add, and no other. */
std::optional<LiveDeviceStandIn> standInForWord (const juce::String& word);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** One own send as "tolven-own-sends.json" keeps it: the standing-in plug-in (as a stand-in
    entry), its amount (0 to 100) and its switch. */
struct OwnSendRecord
{
    juce::String label; // always "Own send"; not stored
    juce::String plugin;
    juce::String pluginClass; // 32 hex digits of a VST3 class, or "own:" + an own effect's word
    juce::String module;
    juce::MemoryBlock state;
    int amount = 30;
    bool on = true;
};

/** The session's own sends between runs. Free functions; message thread. */

constexpr const char* ownSendsFileName = "tolven-own-sends.json";
constexpr juce::int64 ownSendsFileLimit = 67108864;
constexpr int ownSendsRead = 4;

/** The file in the data folder; empty for an empty data folder (nothing is then read or
    written). */
juce::File ownSendsFile (const juce::File& dataFolder);

/** At most the first four usable sends of the file; an unreadable file is set aside. */
std::vector<OwnSendRecord> readOwnSends (const juce::File& file);

/** Writes every given send; with none, the file is deleted. */
void writeOwnSends (const juce::File& file, const std::vector<OwnSendRecord>& sends);

} // namespace quorlin::tolven

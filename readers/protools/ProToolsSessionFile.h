#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quorlin::tolven
{

/** What a Pro Tools session file holds for the follower: the plug-in list and, per track, its
    inserts with their saved states, its fader and its sends. A value; `error` set means nothing
    else is to be used. */
struct ProToolsSessionFile
{
    struct PluginEntry
    {
        juce::String name;         // trimmed
        juce::String code1, code2; // repeated in the header of the chunk an insert saves
    };

    struct Insert
    {
        int slot = 0; // counted over filled and empty slots
        bool switchedOff = false;
        PluginEntry plugin;
        juce::MemoryBlock state; // the saved chunk exactly as stored
    };

    struct Send
    {
        juce::String targetName, targetId;
        double levelDb = 0.0;
        bool preFader = false;
        bool muted = false;
    };

    struct Track
    {
        juce::String name;
        std::vector<Insert> inserts;
        juce::String targetName, targetId; // how other tracks' sends reach this one
        std::vector<Send> sends;
        std::optional<double> volumeDb; // -200 stands for silence
        std::optional<bool> muted;
    };

    juce::String error;
    std::vector<PluginEntry> plugins;
    std::vector<Track> tracks;

    /** The track of that name: exactly, else trimmed and ignoring case; nullptr when none. */
    const Track* findTrack (const juce::String& name) const;
};

/** The largest session file that is read (a file of exactly this size is). */
constexpr juce::int64 maxProToolsSessionBytes = 268435456;

/** Reads a session file whole. Any thread; keeps no state. */
ProToolsSessionFile readProToolsSessionFile (const juce::File& file);

/** Reads a session from its bytes; works on a copy, so `bytes` stays as it is. Any thread. */
ProToolsSessionFile readProToolsSession (const juce::MemoryBlock& bytes);

/** Checks the header and restores the scrambled body in place; false with `why` when the bytes
    are no session file or of a scrambling it doesn't know (that one is also logged). */
bool openProToolsSessionBytes (juce::MemoryBlock& bytes, juce::String& why);

} // namespace quorlin::tolven

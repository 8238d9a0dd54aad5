#pragma once

#include "app/base/TextHash.h"
#include "model/Preset.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** A track's stored choice of where its chain comes from. */
struct ChainSource
{
    enum Kind : int
    {
        automatic = 0,    // nothing stored for the track
        trackPlugins = 1, // the track's own plug-ins
        presetChoice = 2, // the preset with the stem below
        smart = 3,        // a preset by the track's name, else the default; never the track's own
    };

    int kind = automatic;
    juce::String preset;
};

/** Where a track's chain was decided to come from; the texts are set for kinds 1 to 3. */
struct ChainOrigin
{
    enum Kind : int
    {
        ownPlugins = 0,
        byName = 1,
        chosen = 2,
        byDefault = 3,
        dry = 4,
    };

    int kind = dry;
    juce::String presetStem;
    juce::String presetName;
};

/** What the decision weighs about a track; the session fills it. */
struct ChainOriginFacts
{
    juce::String name;
    bool followOwn = false;         // the tracks' own chains are read
    bool inProject = false;         // the track's own chain can be read from its project
    std::optional<int> deviceCount; // playable devices of the read chain, when known
    bool shortNames = false;        // the link may give abbreviated names
    int shortNameLength = 0;        // the length the link cuts names to; 0 for none
};

/** The users' choices per track in "tolven-chain-sources.json", each under its chain-source
    key. Every change is written at once; read only, nothing is written or set aside. Owned by
    the session; message thread only. */
class ChainSources
{
public:
    static constexpr const char* fileName = "tolven-chain-sources.json";
    static constexpr juce::int64 fileLimit = 4194304;

    ChainSources (const juce::File& dataFolder, bool readOnly);

    ChainSource sourceOf (const juce::String& key) const;
    void setSource (const juce::String& key, const ChainSource& source);

    /** Forgets every choice that names a preset not among the stems. */
    void dropMissingPresets (const juce::StringArray& existingStems);

    int count() const;

private:
    void write() const;
    void indexEntries();

    juce::File file;
    bool readOnly;
    juce::var root;
    // The root's entries by key: getProperty looks through every member, once for each track.
    TextMap<juce::var> entries;

    JUCE_DECLARE_NON_COPYABLE (ChainSources)
};

/** "id:" + the id, or "name:" + the folded name without one; "<prefix>|" in front when a
    prefix (the project file's full path) is given. */
juce::String chainSourceKey (const juce::String& prefix, const juce::String& name, const juce::String& id);

/** The track's origin: a chosen preset that exists, its own plug-ins, a preset by its name,
    the default preset, or dry, the first that applies. The stems index the presets. */
ChainOrigin resolveChainSource (const ChainSource& source, const ChainOriginFacts& facts,
                                const std::vector<Preset>& presets, const PresetStems& stems,
                                const juce::String& defaultStem);

/** The words for an origin: "The track's own plug-ins", "<preset>, from the track's name", ... */
juce::String chainSourceText (const ChainOrigin& origin);

} // namespace quorlin::tolven

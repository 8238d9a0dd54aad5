/*
 * Keeps each track's choice of chain source in a JSON store and decides from it what a track
 * plays. The choices live in root, one entry per key from chainSourceKey; setSource and
 * dropMissingPresets change root and then call write. resolveChainSource touches no store: it
 * takes a choice, the track's facts and the presets, and its answer goes to chainSourceText for
 * the words.
 */
#include "model/ChainSources.h"

#include "app/base/KeyedObject.h"
#include "model/PresetNameMatch.h"

#include <set>

namespace quorlin::tolven
{
namespace
{
    ChainOrigin originOf (int kind, const Preset& preset)
    {
        return {kind, preset.stem, preset.name};
    }
} // namespace

ChainSources::ChainSources (const juce::File& dataFolder, bool readOnlyStore)
    : file (dataFolder == juce::File() ? juce::File() : dataFolder.getChildFile (fileName)), readOnly (readOnlyStore)
{
    root = readOwnStore (file, OwnStores::chainSources(), !readOnly);

    // The methods below use KeyedObject::of (root) without a null check, so root has to be a keyed
    // object from here on, whatever the store gave.
    if (KeyedObject::of (root) == nullptr)
        root = KeyedObject::make();
}

ChainSource ChainSources::sourceOf (const juce::String& key) const
{
    const auto* entry = key.isEmpty() ? nullptr : KeyedObject::of (root)->find (key);

    if (entry == nullptr || entry->getDynamicObject() == nullptr)
        return {};

    const auto source = entry->getProperty ("source", juce::var()).toString();
    const auto stem = entry->getProperty ("preset", juce::var()).toString();

    if (source == "track")
        return {ChainSource::trackPlugins, {}};

    if (source == "smart")
        return {ChainSource::smart, {}};

    // A preset entry without a stem names nothing and reads as automatic, like a missing entry or
    // an unknown source word.
    if (source == "preset" && stem.isNotEmpty())
        return {ChainSource::presetChoice, stem};

    return {};
}

void ChainSources::setSource (const juce::String& key, const ChainSource& source)
{
    if (key.isEmpty())
        return;

    const auto current = sourceOf (key);

    // An unchanged choice costs no write. The preset counts only for a preset choice, since the
    // other kinds store none.
    if (current.kind == source.kind && (source.kind != ChainSource::presetChoice || current.preset == source.preset))
        return;

    auto* entries = KeyedObject::of (root);

    if (source.kind == ChainSource::automatic)
    {
        entries->remove (key);
    }
    else
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("source", source.kind == ChainSource::presetChoice ? "preset"
                                      : source.kind == ChainSource::smart      ? "smart"
                                                                               : "track");

        if (source.kind == ChainSource::presetChoice)
            entry->setProperty ("preset", source.preset);

        entries->set (key, juce::var (entry));
    }

    write();
}

void ChainSources::dropMissingPresets (const juce::StringArray& existingStems)
{
    // The stems in a set and the gone entries dropped in one pass: a search of the stems for
    // each entry, and a removal that moves every entry after it for each gone one, cost their
    // product.
    const std::set<juce::String> stems (existingStems.begin(), existingStems.end());

    const auto dropped = KeyedObject::of (root)->removeIf (
        [&stems] (const KeyedObject::Member& member)
        {
            const auto stem = member.value.getProperty ("preset", juce::var()).toString();
            // Entries without a stem, such as "track" and "smart", stay. An empty list of stems
            // drops every preset choice, so callers have to pass the full list.
            return member.value.getDynamicObject() != nullptr && stem.isNotEmpty() && stems.count (stem) == 0;
        });

    if (dropped > 0)
        write();
}

int ChainSources::count() const
{
    return KeyedObject::of (root)->size();
}

int ChainSources::dropGoneProjects()
{
    // "<project path>|id:..." or "<project path>|name:..."; a key without a project names none.
    // A Linux path may hold "|", and so may a track's id or name: each place where the key's
    // form allows the cut may be it, and the entry goes only when the project is gone at every one.
    return KeyedObject::of (root)->removeIf (
        [] (const KeyedObject::Member& member)
        {
            const auto& key = member.name;

            // A key without a project may still hold "|": in "id:7|name:x" the loop would take
            // "id:7" for a project path.
            if (key.startsWith ("id:") || key.startsWith ("name:"))
                return false;

            bool cut = false;

            for (int at = key.indexOfChar ('|'); at >= 0; at = key.indexOfChar (at + 1, '|'))
            {
                const auto track = key.substring (at + 1);

                if (!track.startsWith ("id:") && !track.startsWith ("name:"))
                    continue;

                // "/a|id:b/p|name:v" can be cut after "/a" and after "/a|id:b/p". If either
                // project is still there, the entry stays.
                if (!isGoneProject (key.substring (0, at)))
                    return false;

                cut = true;
            }

            return cut;
        });
}

void ChainSources::write()
{
    // The change stays in root, so sourceOf still answers with it until this object goes.
    if (file == juce::File() || readOnly)
        return;

    file.getParentDirectory().createDirectory();
    saveOwnStore (file, root, OwnStores::chainSources(), [this] { return dropGoneProjects(); });
}

juce::String chainSourceKey (const juce::String& prefix, const juce::String& name, const juce::String& id)
{
    // The id wins, so a track that has one keeps its choice when renamed. dropGoneProjects looks
    // for these same beginnings after the "|", so both must change together.
    const auto key = id.isNotEmpty() ? "id:" + id : "name:" + foldTrackName (name);
    return prefix.isNotEmpty() ? prefix + "|" + key : key;
}

ChainOrigin resolveChainSource (const ChainSource& source, const ChainOriginFacts& facts,
                                const std::vector<Preset>& presets, const PresetStems& stems,
                                const juce::String& defaultStem)
{
    // A chosen preset that no longer exists falls through to the steps below, the track's own
    // plug-ins included.
    if (source.kind == ChainSource::presetChoice)
        if (const auto* chosen = stems.find (presets, source.preset))
            return originOf (ChainOrigin::chosen, *chosen);

    // An unknown device count passes as having devices. With a count of 0 an automatic track goes
    // on to the presets, while trackPlugins still gets its own empty chain.
    if (facts.followOwn && facts.inProject && source.kind != ChainSource::smart &&
        (source.kind == ChainSource::trackPlugins || !facts.deviceCount.has_value() || *facts.deviceCount > 0))
        return {ChainOrigin::ownPlugins, {}, {}};

    PresetNameMatch match;

    // Names cut to 1 to 4 characters take the unique match; a cut length of 0 or above 4 takes the
    // abbreviation match.
    if (!facts.shortNames)
        match = matchPresetByWords (facts.name, presets);
    else if (facts.shortNameLength >= 1 && facts.shortNameLength <= 4)
        match = matchPresetUniquely (facts.name, presets);
    else
        match = matchPresetByAbbreviation (facts.name, presets);

    if (match.index >= 0 && match.index < (int)presets.size())
        return originOf (ChainOrigin::byName, presets[(size_t)match.index]);

    if (const auto* fallback = stems.find (presets, defaultStem))
        return originOf (ChainOrigin::byDefault, *fallback);

    return {};
}

juce::String chainSourceText (const ChainOrigin& origin)
{
    switch (origin.kind)
    {
    case ChainOrigin::ownPlugins:
        return "The track's own plug-ins";
    case ChainOrigin::byName:
        return origin.presetName + ", from the track's name";
    case ChainOrigin::chosen:
        return origin.presetName + ", chosen for this track";
    case ChainOrigin::byDefault:
        return origin.presetName + ", your default preset";
    default:
        return "Dry, no preset for this track";
    }
}

} // namespace quorlin::tolven

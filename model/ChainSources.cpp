#include "model/ChainSources.h"

#include "app/base/JsonWriter.h"
#include "app/base/LinearBuild.h"
#include "app/base/SettingsFileStore.h"
#include "model/PresetNameMatch.h"

#include <algorithm>
#include <memory>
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
    root = readSettingsFile (file, fileLimit, !readOnly);

    if (root.getDynamicObject() == nullptr)
        root = new juce::DynamicObject();

    indexEntries();
}

void ChainSources::indexEntries()
{
    entries.clear();

    for (const auto& member : root.getDynamicObject()->getProperties())
        entries.emplace (member.name.toString(), member.value);
}

ChainSource ChainSources::sourceOf (const juce::String& key) const
{
    if (key.isEmpty())
        return {};

    const auto found = entries.find (key);

    if (found == entries.end() || found->second.getDynamicObject() == nullptr)
        return {};

    const auto& entry = found->second;

    const auto source = entry.getProperty ("source", juce::var()).toString();
    const auto stem = entry.getProperty ("preset", juce::var()).toString();

    if (source == "track")
        return {ChainSource::trackPlugins, {}};

    if (source == "smart")
        return {ChainSource::smart, {}};

    if (source == "preset" && stem.isNotEmpty())
        return {ChainSource::presetChoice, stem};

    return {};
}

void ChainSources::setSource (const juce::String& key, const ChainSource& source)
{
    if (key.isEmpty())
        return;

    const auto current = sourceOf (key);

    if (current.kind == source.kind && (source.kind != ChainSource::presetChoice || current.preset == source.preset))
        return;

    auto* object = root.getDynamicObject();

    if (source.kind == ChainSource::automatic)
    {
        object->removeProperty (juce::Identifier (key));
        entries.erase (key);
    }
    else
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("source", source.kind == ChainSource::presetChoice ? "preset"
                                      : source.kind == ChainSource::smart      ? "smart"
                                                                               : "track");

        if (source.kind == ChainSource::presetChoice)
            entry->setProperty ("preset", source.preset);

        // A store of every track ever chosen for grows for years: past what its read takes,
        // the oldest choice goes, rather than the whole file on the next start.
        if (entries.count (key) == 0 && object->getProperties().size() >= TreeLimits::mostStoredKeys)
        {
            const auto oldest = object->getProperties().getName (0);
            entries.erase (oldest.toString());
            object->removeProperty (oldest);
        }

        object->setProperty (juce::Identifier (key), juce::var (entry));
        entries[key] = juce::var (entry);
    }

    write();
}

void ChainSources::dropMissingPresets (const juce::StringArray& existingStems)
{
    // The stems in a set and the gone entries dropped in one pass: a search of the stems for
    // each entry, and a removal that walks every entry for each gone one, cost their product.
    const std::set<juce::String> stems (existingStems.begin(), existingStems.end());
    const auto& members = root.getDynamicObject()->getProperties();
    auto keptObject = std::make_unique<juce::DynamicObject>();
    bool dropped = false;

    // The kept entries into a new object in their order: a remove of each gone one moves every
    // entry after it. setProperty's look through the keys set before stays bounded: the file
    // read holds at most TreeLimits::mostMembers of them, and only the user's own choices of
    // this run come on top (JUCE has no public append without that look).
    for (const auto& member : members)
    {
        const auto stem = member.value.getProperty ("preset", juce::var()).toString();

        if (member.value.getDynamicObject() != nullptr && stem.isNotEmpty() && stems.count (stem) == 0)
            dropped = true;
        else
            keptObject->setProperty (member.name, member.value);
    }

    if (dropped)
    {
        root = juce::var (keptObject.release());
        indexEntries();
        write();
    }
}

int ChainSources::count() const
{
    return root.getDynamicObject()->getProperties().size();
}

void ChainSources::write() const
{
    if (file == juce::File() || readOnly)
        return;

    file.getParentDirectory().createDirectory();
    saveSettingsFile (file, JsonWriter::indented (root));
}

juce::String chainSourceKey (const juce::String& prefix, const juce::String& name, const juce::String& id)
{
    const auto key = id.isNotEmpty() ? "id:" + id : "name:" + foldTrackName (name);
    return prefix.isNotEmpty() ? prefix + "|" + key : key;
}

ChainOrigin resolveChainSource (const ChainSource& source, const ChainOriginFacts& facts,
                                const std::vector<Preset>& presets, const PresetStems& stems,
                                const juce::String& defaultStem)
{
    if (source.kind == ChainSource::presetChoice)
        if (const auto* chosen = stems.find (presets, source.preset))
            return originOf (ChainOrigin::chosen, *chosen);

    if (facts.followOwn && facts.inProject && source.kind != ChainSource::smart &&
        (source.kind == ChainSource::trackPlugins || !facts.deviceCount.has_value() || *facts.deviceCount > 0))
        return {ChainOrigin::ownPlugins, {}, {}};

    PresetNameMatch match;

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

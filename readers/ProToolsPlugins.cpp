/*
 * Finds the installed plug-in for a device known only by its name and maker.
 * resolveProToolsPlugins walks a chain and asks findInstalledForProTools about each device still
 * without a class id; that tries the VST3 classes first and the Audio Units only when no single
 * VST3 is found. Both searches share one rule: match by name, narrow by maker, and report a count
 * rather than guess between different products. The result is written back into the device as a
 * class id, as Audio Unit codes or as a note.
 */
#include "readers/ProToolsPlugins.h"

#include "app/base/TextHash.h"

#include <algorithm>
#include <unordered_set>

namespace quorlin::tolven
{
namespace
{
    // A device that has its class id or has become an Audio Unit no longer passes, so resolving a
    // chain again leaves it alone.
    bool mustBeFound (const ChainDevice& device)
    {
        return device.kind == kindVst3 && device.lookUpByName && !device.classId.has_value();
    }

    // These overloads give matchInstalled one way to read both entry types, whose maker fields
    // have different names.
    const juce::String& nameOf (const InstalledVst3Class& entry)
    {
        return entry.name;
    }
    const juce::String& makerOf (const InstalledVst3Class& entry)
    {
        return entry.vendor;
    }
    const juce::String& nameOf (const InstalledAudioUnit& entry)
    {
        return entry.name;
    }
    const juce::String& makerOf (const InstalledAudioUnit& entry)
    {
        return entry.maker;
    }

    // One algorithm over both lists; only the entries' fields differ.
    template <typename Entry>
    InstalledMatch<Entry> matchInstalled (const juce::String& name, const juce::String& maker,
                                          const std::vector<Entry>& entries)
    {
        // Pointers into the caller's list avoid copying entries while narrowing.
        std::vector<const Entry*> candidates;

        for (const auto& entry : entries)
            if (proToolsNamesMatch (name, nameOf (entry), makerOf (entry)))
                candidates.push_back (&entry);

        if (candidates.empty())
            return {};

        // A single name match is enough; the maker isn't compared, so differing maker spellings
        // don't lose it.
        if (candidates.size() == 1)
            return {*candidates.front(), 0};

        std::vector<const Entry*> narrowed;

        for (const auto* entry : candidates)
            if (proToolsMakersMatch (maker, makerOf (*entry)))
                narrowed.push_back (entry);

        if (narrowed.size() == 1)
            return {*narrowed.front(), 0};

        // If no maker agrees, for example because the project gives none, the choice stays among
        // all name matches.
        const auto& pool = narrowed.empty() ? candidates : narrowed;
        const auto* first = pool.front();

        // One product installed more than once is no ambiguity.
        if (std::all_of (pool.begin(), pool.end(),
                         [first] (const Entry* entry)
                         { return nameOf (*entry) == nameOf (*first) && makerOf (*entry) == makerOf (*first); }))
            return {*first, 0};

        // The pool has at least two entries here, so an undecided count is 0 or at least 2, never
        // 1.
        return {std::nullopt, (int)pool.size()};
    }
} // namespace

bool proToolsNamesMatch (const juce::String& proToolsName, const juce::String& name, const juce::String& maker)
{
    // The keys, not the raw texts, are compared throughout.
    const auto a = matchKey (proToolsName);
    const auto b = matchKey (name);
    const auto m = matchKey (maker);

    // Two empty keys would be equal, so a name that leaves no key must not match anything.
    if (a.isEmpty() || b.isEmpty())
        return false;

    if (a == b)
        return true;

    // Either side may carry the maker in front of the name: with the maker key "acme", "acmeverb"
    // matches "verb" in both directions.
    return m.isNotEmpty() && (a == m + b || b == m + a);
}

bool proToolsMakersMatch (const juce::String& proToolsMaker, const juce::String& maker)
{
    const auto a = matchKey (proToolsMaker);
    const auto b = matchKey (maker);
    // Containment accepts a longer form of the same maker, such as "acme" and "acmeaudio". An
    // empty key is ruled out first, because it would count as contained in any text.
    return a.isNotEmpty() && b.isNotEmpty() && (a == b || a.contains (b) || b.contains (a));
}

InstalledMatch<InstalledVst3Class> matchInstalledVst3 (const juce::String& name, const juce::String& maker,
                                                       const std::vector<InstalledVst3Class>& classes)
{
    return matchInstalled (name, maker, classes);
}

InstalledMatch<InstalledAudioUnit> matchInstalledAudioUnit (const juce::String& name, const juce::String& maker,
                                                            const std::vector<InstalledAudioUnit>& audioUnits)
{
    return matchInstalled (name, maker, audioUnits);
}

ProToolsPluginMatch findInstalledForProTools (const juce::String& name, const juce::String& maker,
                                              const std::vector<InstalledVst3Class>& classes,
                                              const std::vector<InstalledAudioUnit>& audioUnits, bool audioUnitsHosted)
{
    ProToolsPluginMatch match;
    const auto vst3 = matchInstalledVst3 (name, maker, classes);

    if (vst3.found.has_value())
    {
        match.vst3 = vst3.found;
        return match;
    }

    // An undecided VST3 still lets a single Audio Unit through.
    const auto unit = matchInstalledAudioUnit (name, maker, audioUnits);

    if (unit.found.has_value())
    {
        match.audioUnit = unit.found;
        return match;
    }

    // A count under 2 means both searches came back with 0. Two undecided VST3 classes and three
    // Audio Units are reported as 5.
    const int undecided = vst3.undecided + unit.undecided;

    // audioUnitsHosted changes only this wording; the Audio Unit list is searched either way.
    if (undecided < 2)
        match.message = juce::String ("No VST3 plug-in") + (audioUnitsHosted ? " or Audio Unit" : "") + " called " +
                        name + " is installed here.";
    else
        match.message = juce::String (undecided) + " installed plug-ins are called " + name +
                        ", and HALVERIN can't tell which one Pro Tools plays.";

    return match;
}

juce::StringArray proToolsNamesToFind (const TrackChain& chain)
{
    juce::StringArray names;
    TextSet listed; // the list's own search for a name would go over all of it

    for (const auto& device : chain.devices)
        if (mustBeFound (device) && listed.insert (device.name).second)
            names.add (device.name);

    return names;
}

int resolveProToolsPlugins (TrackChain& chain, const std::vector<InstalledVst3Module>& installed,
                            const std::vector<InstalledAudioUnit>& audioUnits, bool audioUnitsHosted)
{
    int unfound = 0;
    // Built at the first device that needs it and reused for the rest, so a chain with nothing to
    // find never gathers the classes.
    std::optional<std::vector<InstalledVst3Class>> classes;

    for (auto& device : chain.devices)
    {
        if (!mustBeFound (device))
            continue;

        if (!classes.has_value())
        {
            classes.emplace();

            for (const auto& module : installed)
                if (module.examined)
                    classes->insert (classes->end(), module.classes.begin(), module.classes.end());
        }

        const auto match =
            findInstalledForProTools (device.name, device.vendor, *classes, audioUnits, audioUnitsHosted);

        if (match.vst3.has_value())
        {
            device.kind = kindVst3;
            device.classId = match.vst3->classId;
            // Clears a note left by an earlier attempt that found nothing.
            device.note = {};
        }
        else if (match.audioUnit.has_value())
        {
            // The stored settings can't go to an Audio Unit, so they are dropped and the reason is
            // recorded. A device that had none keeps its flags unchanged.
            if (!device.processorState.isEmpty())
            {
                device.processorState.reset();
                device.settingsForm = 0;
                device.stateEmpty = true;
                device.settingsMissing = true;
                device.settingsMissingReason =
                    "HALVERIN hands Pro Tools' settings only to a VST3, and only its Audio Unit is installed here";
            }

            device.kind = kindAudioUnit;
            device.auType = match.audioUnit->type;
            device.auSubType = match.audioUnit->subtype;
            device.auManufacturer = match.audioUnit->manufacturer;
            device.maker = match.audioUnit->maker;
            device.note = {};
        }
        else
        {
            device.note = match.message;
            // Counts devices, not names: the same missing plug-in used twice adds 2.
            ++unfound;
        }
    }

    return unfound;
}

} // namespace quorlin::tolven

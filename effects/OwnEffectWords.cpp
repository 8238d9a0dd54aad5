/*
 * Translates between effect kinds, the words that stand for them in JSON and menus, and the names
 * shown to the user. A word finds its recipe, which puts a kind and a few fields on top of default
 * settings; in the other direction, kind and mode fields choose the word or name. The recipes know
 * two words that the menu list does not offer, "eq3" and "modulation", so that saved settings can
 * be read back. partsOf settles which effects play, for a single effect and a chain alike.
 */
#include "effects/OwnEffectWords.h"

#include <algorithm>

namespace quorlin::tolven
{
namespace
{
    // What a word sets on top of the defaults.
    struct WordRecipe
    {
        const char* word;
        OwnEffectKind kind;
        // Called without a null check, so a recipe with nothing to add uses nothingMore.
        void (*also) (LiveDeviceStandIn&);
    };

    void nothingMore (LiveDeviceStandIn&) {}

    // Looked up from the top by exact word, so each word may stand here only once. Several words
    // can share a kind: "modulation" and "chorus" make the same settings. Every word that
    // ownEffectKindWord returns needs a row, or settingsFromJson could not read that kind back.
    const WordRecipe recipes[] = {
        {"eq", OwnEffectKind::eq, nothingMore},
        {"eq3", OwnEffectKind::eq, [] (LiveDeviceStandIn& s) { s.eq.eq3 = true; }},
        {"compressor", OwnEffectKind::compressor, nothingMore},
        {"saturator", OwnEffectKind::saturator, nothingMore},
        {"delay", OwnEffectKind::delay, nothingMore},
        {"reverb", OwnEffectKind::reverb, nothingMore},
        {"modulation", OwnEffectKind::modulation, [] (LiveDeviceStandIn& s) { s.modulation.mode = 0; }},
        {"chorus", OwnEffectKind::modulation, [] (LiveDeviceStandIn& s) { s.modulation.mode = 0; }},
        {"flanger", OwnEffectKind::modulation, [] (LiveDeviceStandIn& s) { s.modulation.mode = 1; }},
        {"phaser", OwnEffectKind::modulation, [] (LiveDeviceStandIn& s) { s.modulation.mode = 2; }},
        {"filter", OwnEffectKind::filter, nothingMore},
        {"gate", OwnEffectKind::gate, nothingMore},
        {"limiter", OwnEffectKind::limiter, nothingMore},
        {"utility", OwnEffectKind::utility, nothingMore},
        {"deesser", OwnEffectKind::deEsser, nothingMore},
        {"tremolo", OwnEffectKind::tremolo,
         [] (LiveDeviceStandIn& s)
         {
             s.tremolo.mode = 0;
             s.tremolo.phase = 0.0f;
         }},
        {"autopan", OwnEffectKind::tremolo,
         [] (LiveDeviceStandIn& s)
         {
             // ownEffectKindName reads mode 1 as Auto-pan, so this recipe is what gives the new
             // settings that name.
             s.tremolo.mode = 1;
             s.tremolo.phase = 180.0f;
         }},
        {"bitcrusher", OwnEffectKind::bitcrusher, nothingMore},
        {"transient", OwnEffectKind::transient, nothingMore},
        {"multiband", OwnEffectKind::multiband, nothingMore},
    };
} // namespace

std::vector<OwnEffectKind> partsOf (const LiveDeviceStandIn& settings)
{
    // A list of fewer than two counts as no chain; the effective kind decides then.
    if (settings.parts.size() >= 2)
        return settings.parts;
    const auto kind = effectiveKind (settings);
    if (kind == OwnEffectKind::none || kind == OwnEffectKind::forwarding)
        return {};
    // Gives a single effect the same shape as a chain, so the processor builds and compares both
    // in one way.
    return {kind};
}

juce::String ownEffectKindName (int kind, const LiveDeviceStandIn& settings)
{
    // A number outside the enum is still a valid value of its fixed underlying type; it matches no
    // case and gives an empty name.
    switch (ownEffectKindOf (kind))
    {
    case OwnEffectKind::reverb:
        return "Reverb";
    case OwnEffectKind::delay:
        return "Delay";
    case OwnEffectKind::compressor:
        return "Compressor";
    case OwnEffectKind::eq:
        return "EQ";
    case OwnEffectKind::saturator:
        return "Saturator";
    case OwnEffectKind::modulation:
        // Modes other than 1 and 2 all read as Chorus, so an unexpected mode still gets a name.
        return settings.modulation.mode == 2 ? "Phaser" : settings.modulation.mode == 1 ? "Flanger" : "Chorus";
    case OwnEffectKind::utility:
        return "Utility";
    case OwnEffectKind::limiter:
        return "Track Limiter";
    case OwnEffectKind::gate:
        return "Gate";
    case OwnEffectKind::filter:
        return "Filter";
    case OwnEffectKind::deEsser:
        return "De-esser";
    case OwnEffectKind::tremolo:
        return settings.tremolo.mode == 1 ? "Auto-pan" : "Tremolo";
    case OwnEffectKind::bitcrusher:
        return "Bitcrusher";
    case OwnEffectKind::transient:
        return "Transient Shaper";
    case OwnEffectKind::multiband:
        return "Multiband Dynamics";
    case OwnEffectKind::none:
    case OwnEffectKind::forwarding:
        break;
    }
    return {};
}

juce::String standInKindName (const LiveDeviceStandIn& settings)
{
    const auto main = effectiveKind (settings);
    if (settings.parts.size() < 2)
        return ownEffectKindName (numberOf (main), settings);
    // A chain's own word wins over the name put together from its parts.
    if (settings.word.isNotEmpty())
        return settings.word;

    // The main kind is left out wherever it stands in the chain, as it already opens the name.
    juce::StringArray others;
    for (const auto part : settings.parts)
        if (part != main)
            others.add (partKindName (numberOf (part), settings));

    // Compressor as main kind with EQ gives "Compressor with EQ"; with EQ, Delay and Reverb it
    // gives "Compressor with EQ, Delay and Reverb".
    auto name = ownEffectKindName (numberOf (main), settings) + " with ";
    if (others.size() <= 1)
        return name + others.joinIntoString ({});
    // Copied out before the removal, so that the last name can follow "and" while the rest are
    // joined by commas.
    const auto last = others[others.size() - 1];
    others.remove (others.size() - 1);
    return name + others.joinIntoString (", ") + " and " + last;
}

juce::String partKindName (int kind, const LiveDeviceStandIn& settings)
{
    return ownEffectKindName (kind, settings);
}

// The saved words. The reader compares them exactly, so changing one makes texts saved with the
// old word unreadable. Modulation and tremolo have one word for all their modes; `threeBand`
// matters for the EQ alone.
juce::String ownEffectKindWord (OwnEffectKind kind, bool threeBand)
{
    switch (kind)
    {
    case OwnEffectKind::reverb:
        return "reverb";
    case OwnEffectKind::delay:
        return "delay";
    case OwnEffectKind::compressor:
        return "compressor";
    case OwnEffectKind::eq:
        return threeBand ? "eq3" : "eq";
    case OwnEffectKind::saturator:
        return "saturator";
    case OwnEffectKind::modulation:
        return "modulation";
    case OwnEffectKind::utility:
        return "utility";
    case OwnEffectKind::limiter:
        return "limiter";
    case OwnEffectKind::gate:
        return "gate";
    case OwnEffectKind::filter:
        return "filter";
    case OwnEffectKind::deEsser:
        return "deesser";
    case OwnEffectKind::tremolo:
        return "tremolo";
    case OwnEffectKind::bitcrusher:
        return "bitcrusher";
    case OwnEffectKind::transient:
        return "transient";
    case OwnEffectKind::multiband:
        return "multiband";
    case OwnEffectKind::none:
    case OwnEffectKind::forwarding:
        break;
    }
    return {};
}

juce::String ownEffectDisplayName (const LiveDeviceStandIn& settings)
{
    const auto name = standInKindName (settings);
    // An empty name stays empty instead of becoming a bare prefix.
    return name.isEmpty() ? juce::String() : "HALVERIN's " + name;
}

const std::vector<std::pair<juce::String, juce::String>>& ownEffectWords()
{
    // Built once, at the first call, so the returned reference stays valid. The positions matter,
    // because ownEffectMenuOrder hands out indices into this list. The names repeat what
    // ownEffectDisplayName gives for settings made from the same word, so the two have to change
    // together.
    static const std::vector<std::pair<juce::String, juce::String>> words{
        {"eq", "HALVERIN's EQ"},
        {"compressor", "HALVERIN's Compressor"},
        {"saturator", "HALVERIN's Saturator"},
        {"delay", "HALVERIN's Delay"},
        {"reverb", "HALVERIN's Reverb"},
        {"chorus", "HALVERIN's Chorus"},
        {"flanger", "HALVERIN's Flanger"},
        {"phaser", "HALVERIN's Phaser"},
        {"filter", "HALVERIN's Filter"},
        {"gate", "HALVERIN's Gate"},
        {"limiter", "HALVERIN's Track Limiter"},
        {"utility", "HALVERIN's Utility"},
        {"deesser", "HALVERIN's De-esser"},
        {"tremolo", "HALVERIN's Tremolo"},
        {"autopan", "HALVERIN's Auto-pan"},
        {"bitcrusher", "HALVERIN's Bitcrusher"},
        {"transient", "HALVERIN's Transient Shaper"},
        {"multiband", "HALVERIN's Multiband Dynamics"},
    };
    return words;
}

std::vector<int> ownEffectMenuOrder (bool reverbAndDelayFirst)
{
    const auto& words = ownEffectWords();
    std::vector<int> order;
    // Drops the -1 of a word that was not found and any index already placed, so the full run at
    // the end adds just the remaining ones. With reverb and delay first the order begins 4, 3, 0,
    // 1, 2, 5; without, it is simply 0, 1, 2 and so on.
    const auto add = [&order] (int index)
    {
        if (index >= 0 && std::find (order.begin(), order.end(), index) == order.end())
            order.push_back (index);
    };
    const auto indexOf = [&words] (const char* word)
    {
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].first == word)
                return static_cast<int> (i);
        return -1;
    };
    if (reverbAndDelayFirst)
    {
        add (indexOf ("reverb"));
        add (indexOf ("delay"));
    }
    for (int i = 0; i < static_cast<int> (words.size()); ++i)
        add (i);
    return order;
}

std::optional<LiveDeviceStandIn> newStandInOfWord (const juce::String& word)
{
    LiveDeviceStandIn settings;
    settings.fromTable = true;
    for (const auto& recipe : recipes)
    {
        if (word != recipe.word)
            continue;
        // Kind first, then the extra fields, then the name, which is worked out from both: for
        // "flanger" it would come out as Chorus if the mode were not yet 1.
        settings.kind = recipe.kind;
        recipe.also (settings);
        settings.name = ownEffectDisplayName (settings);
        return settings;
    }
    return std::nullopt;
}

std::optional<LiveDeviceStandIn> standInForWord (const juce::String& word)
{
    // Lets through only words from the menu list. "eq3" and "modulation" give nothing here,
    // although newStandInOfWord makes settings for them.
    for (const auto& entry : ownEffectWords())
        if (entry.first == word)
            return newStandInOfWord (word);
    return std::nullopt;
}

} // namespace quorlin::tolven

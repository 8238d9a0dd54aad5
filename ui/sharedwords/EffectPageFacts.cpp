#include "ui/sharedwords/EffectPageFacts.h"

#include "app/base/Possessive.h"
#include "ui/sharedwords/NumberWords.h"

#include <cmath>

namespace quorlin::tolven
{

namespace
{
    // Kinds 2..16 in order, then "eq3" for the three-band EQ.
    const char* const kindIds[] = {"reverb",     "delay",   "compressor", "eq",        "saturator",
                                   "modulation", "utility", "limiter",    "gate",      "filter",
                                   "deesser",    "tremolo", "bitcrusher", "transient", "multiband"};

    int kindOfPrefix (const juce::String& prefix)
    {
        // "eq3" has no place of its own in the array, so it is mapped by hand to 5, the kind "eq"
        // also gives.
        if (prefix == "eq3")
            return 5;
        // The array starts at kind 2, hence the offset: "delay" at index 1 gives kind 3.
        for (int i = 0; i < 15; ++i)
            if (prefix == kindIds[i])
                return i + 2;
        return -1;
    }

    juce::String upperFirst (const juce::String& text)
    {
        return text.substring (0, 1).toUpperCase() + text.substring (1);
    }
} // namespace

EffectPageFacts effectPageFacts (const LiveDeviceStandIn& standIn, const juce::String& ownName,
                                 const juce::String& dawName, bool changedHere, double sampleRate)
{
    EffectPageFacts facts;
    facts.deviceName = standIn.name;
    facts.ownName = ownName;
    facts.dawName = dawName;
    facts.changedHere = changedHere;
    facts.settings = ownSettingsOf (standIn);
    facts.standIn = standIn;
    // The graphs size their test-signal buffers from the rate: infinity or NaN must never reach them.
    facts.sampleRate = std::isfinite (sampleRate) && sampleRate > 1000.0 ? sampleRate : 48000.0;
    return facts;
}

juce::String knobsNotToldText (const EffectPageFacts& facts)
{
    // Only an effect that stands in for a DAW device and still follows its knobs can need this
    // clause. In the other cases it is empty, and effectExplainer relies on that to fall through
    // to its later sentences.
    if (!facts.knobsNotTold || facts.changedHere || facts.place != 0)
        return {};

    const auto& d = facts.dawName;
    return d + " doesn't tell HALVERIN the knobs of " + facts.deviceName +
           " here (their names aren't the ones HALVERIN knows, as in " + d +
           " in another language), so it plays the settings saved in the project. Save in " + d +
           " to bring them here.";
}

juce::String effectExplainer (const EffectPageFacts& facts)
{
    const auto& d = facts.dawName;
    const auto e = "HALVERIN's " + facts.ownName;
    const auto& v = facts.deviceName;
    const auto& p = facts.placeName;
    const auto closing = " Nothing changes in " + d + " or in your takes.";

    // Places 1 to 3 have complete sentences and return here. What follows is for place 0, and any
    // other number is treated the same way.
    switch (facts.place)
    {
    case 1:
        return e + " is part of the preset " + p +
               " and plays only in what you hear. What you set here is kept in the preset." + closing;
    case 2:
        return e + " plays after " + possessive (p) +
               " own plug-ins, only in what you hear. What you set here is kept for " + p + "." + closing;
    case 3:
        return e + " is a send of your own, only in your headphones. What you set here is kept with the send." +
               closing;
    default:
        break;
    }

    const auto unmeasured = facts.standIn.unmeasured ? " It may not sound exactly like " + v + " yet." : juce::String();
    const auto inPlaceOf = " in place of " + possessive (d) + " " + v + ", only in what you hear";

    // The order of these cases matters. Unread settings come before untold knobs because the
    // effect then plays its defaults, so a sentence about playing the saved settings would be
    // untrue. Both give way once the user has changed something here.
    if (facts.settingsUnread && !facts.changedHere)
        return e + " plays" + inPlaceOf + ", at " + possessive (v) +
               " defaults, because HALVERIN couldn't read its settings from " + d +
               ". Set it here to sound like yours." + unmeasured + closing;

    const auto knobs = knobsNotToldText (facts);
    if (knobs.isNotEmpty())
        return e + " plays" + inPlaceOf + ". " + knobs + unmeasured + closing;

    // After a change here the DAW's knobs have no effect, so this must come before the sentence
    // that says the effect follows the DAW.
    if (facts.changedHere)
        return e + " plays your settings" + inPlaceOf + ". " + possessive (d) + " knobs don't change it now." +
               unmeasured + closing;

    const juce::String until = facts.followsSaves
                                   ? " each time you save the project there, until you change a setting here."
                                   : " until you change a setting here.";
    return e + " plays" + inPlaceOf + ". It follows " + d + until + unmeasured + closing;
}

juce::String useSettingsText (const juce::String& name)
{
    return "Use " + possessive (name) + " settings";
}

std::vector<ListRow> effectPageRows (const EffectPageFacts& facts)
{
    std::vector<ListRow> rows;

    ListRow title;
    title.kind = 7;
    title.title = effectExplainer (facts);
    title.noteStyle = 1;
    title.foldable = facts.explainTip;
    rows.push_back (std::move (title));

    if (facts.changedHere)
    {
        ListRow action;
        action.kind = 4;
        action.title = useSettingsText (facts.dawName);
        // Setting rows count from 0, so -2 can't be mistaken for the position of a setting.
        action.index = -2;
        action.action = (int32_t)ListRow::Link::useDawSettings;
        rows.push_back (std::move (action));
    }

    for (size_t i = 0; i < facts.settings.size(); ++i)
    {
        ListRow setting;
        setting.kind = 5;
        setting.title = facts.settings[i].name;
        setting.key = facts.settings[i].text;
        // The row's position in facts.settings, not in the row list: the title and the optional
        // action come before it and would shift the count.
        setting.index = (int32_t)i;
        rows.push_back (std::move (setting));
    }

    return rows;
}

juce::String ownEffectKindId (int kind)
{
    // The range check guards the array: kind 2 reads index 0, kind 16 reads index 14, and anything
    // outside gives an empty string.
    return kind >= 2 && kind <= 16 ? juce::String (kindIds[kind - 2]) : juce::String();
}

juce::String ownEffectKindLabel (int kind)
{
    // Only the shown word differs for these two kinds. Their ids stay "eq" and "deesser", because
    // ids serve as keys and are compared with setting prefixes.
    if (kind == 5)
        return "EQ";
    if (kind == 12)
        return "de-esser";
    return ownEffectKindId (kind);
}

bool matchesFoldPattern (const juce::String& id, const juce::StringArray& patterns)
{
    for (const auto& pattern : patterns)
    {
        // "tap*" matches any id that begins with "tap", while "lowcut" matches only that exact id.
        // The comparison is case-sensitive.
        if (pattern.endsWithChar ('*') ? id.startsWith (pattern.dropLastCharacters (1)) : id == pattern)
            return true;
    }
    return false;
}

bool isFoldedFor (int kind, const juce::String& id)
{
    static const juce::StringArray none;
    // Built once, on the first call. A kind without an entry, such as 5 or 6, folds nothing. The
    // ids are plain ones, so a prefix must be cut off before the lookup.
    static const std::pair<int, juce::StringArray> table[] = {
        {2, {"damping", "lowcut"}},
        {3, {"tap*", "pingpong", "lowcut", "highcut"}},
        {4, {"knee", "model"}},
        {8, {"channels", "invertleft", "invertright", "bassmono", "bassfreq", "dc", "mute"}},
        {9, {"auto"}},
        {10, {"return", "hold", "floor", "flip"}},
        {11, {"drive", "lfo", "lforate", "lfoshape", "lfophase", "env", "envattack", "envrelease"}},
        {12, {"listen"}},
        {13, {"shape", "phase"}},
        {16, {"lowfreq", "highfreq", "attack", "release"}},
    };

    for (const auto& [k, patterns] : table)
        if (k == kind)
            return matchesFoldPattern (id, patterns);
    return false;
}

bool isFoldedSetting (const EffectPageFacts& facts, const juce::String& id)
{
    // Band ids contain a dot too, so they are sorted out before the prefix is read. They never
    // fold as single settings; foldsOffBands answers for bands.
    if (parseBandSettingId (id) >= 0)
        return false;

    if (id.containsChar ('.'))
    {
        const auto kind = kindOfPrefix (id.upToFirstOccurrenceOf (".", false, false));
        if (kind >= 0)
            return isFoldedFor (kind, id.fromFirstOccurrenceOf (".", false, false));
    }

    return isFoldedFor (numberOf (effectiveKind (facts.standIn)), id);
}

bool foldsMoreSettings (const EffectPageFacts& facts)
{
    // The eight-band EQ folds by band, so the two ways of folding never apply to the same page.
    if (effectiveKind (facts.standIn) == OwnEffectKind::eq && !facts.standIn.eq.eq3)
        return false;

    // A page of six settings or fewer is shown whole.
    if (facts.settings.size() < 7)
        return false;

    int folded = 0;
    for (const auto& setting : facts.settings)
        if (isFoldedSetting (facts, setting.id))
            ++folded;
    // Hiding a single setting isn't enough: at least two must fold. A page of eight settings with
    // one match stays unfolded.
    return folded >= 2;
}

bool foldsOffBands (const EffectPageFacts& facts)
{
    return effectiveKind (facts.standIn) == OwnEffectKind::eq && !facts.standIn.eq.eq3;
}

int parseBandSettingId (const juce::String& id, juce::String* field)
{
    if (!id.startsWith ("band"))
        return -1;

    const auto rest = id.substring (4);
    const auto number = rest.upToFirstOccurrenceOf (".", false, false);
    // At most nine digits are let through, which keeps the number within the range of an int.
    if (number.isEmpty() || !number.containsOnly ("0123456789") || number.length() > 9)
        return -1;

    // A bare "band3" stands for the band's type. "band3.gain" gives the word "gain", and a word
    // outside the four known ones makes the whole id no band setting.
    const juce::String word =
        id.containsChar ('.') ? id.fromFirstOccurrenceOf (".", false, false) : juce::String ("type");
    if (word != "type" && word != "hz" && word != "gain" && word != "q")
        return -1;

    if (field != nullptr)
        *field = word;
    // Ids count bands from 1 and callers count from 0, so "band3.gain" returns 2.
    return number.getIntValue() - 1;
}

juce::String recordsDryText (const juce::String& dawName, bool recordsEachTrack)
{
    const auto name = dawName.isEmpty() ? juce::String ("Your DAW") : upperFirst (dawName);
    return name + (recordsEachTrack ? " records each track dry." : " records your input dry.");
}

juce::String ownVersionText (const juce::String& ownVersion, const juce::String& fallback, bool notMeasured,
                             const juce::String& dawName)
{
    const auto x = ownVersion.isNotEmpty() ? ownVersion : fallback;
    // The claim of a measurement needs a real DAW name. "your DAW" is the placeholder for an
    // unknown one, so it gets the weaker sentence even when notMeasured is false.
    if (!notMeasured && dawName.isNotEmpty() && dawName != "your DAW")
        return "HALVERIN's own version of " + x + ", measured against " + dawName + " at these settings.";
    return "HALVERIN's own version of " + x + ". Close to it, not exact.";
}

juce::String dawNotOpenText (const juce::String& dawName, bool notRunning)
{
    const auto& nbsp = ui::noBreakSpace;
    auto name = dawName.isEmpty() || dawName == "your DAW" ? juce::String ("Your DAW") : upperFirst (dawName);
    // Done before the ending is added, so only the spaces inside the name are replaced here. The
    // ending chooses its own: "isn't open" is kept together, " isn't answering" may wrap.
    name = name.replace (" ", nbsp);
    return name + (notRunning ? " isn't" + nbsp + "open" : juce::String (" isn't answering"));
}

} // namespace quorlin::tolven

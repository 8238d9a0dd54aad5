#include "stockdevices/DawParamApply.h"

#include "effects/OwnEffectSettingsFormat.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/internal/ParamMatch.h"
#include "stockdevices/live/NumberText.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    // Built on first use, so it does not depend on the order in which other statics are set up.
    const juce::String& projectTempoName()
    {
        static const juce::String name ("Project Tempo");
        return name;
    }

    bool readsParam (const DawDeviceMapping& mapping, const juce::String& name)
    {
        return stockrows::matchParamPattern (mapping, paramKey (name)).has_value();
    }

    // The tempo goes into the text as well, because readRowValue reads the text for most patterns:
    // 120 becomes "120.000000".
    LiveParamRow tempoRow (double tempo)
    {
        LiveParamRow row;
        row.name = projectTempoName();
        row.value = tempo;
        row.text = juce::String (tempo, 6);
        return row;
    }

    // A Cubase sync note as the steps number them: 1/1, 1/2, 1/4 and 1/8 as 0 to 3, any other
    // note (dotted, triplet, shorter) as -1, which none of them follows.
    std::optional<double> cubaseSyncNoteIndex (const juce::String& text)
    {
        const auto t = text.trim().toLowerCase().removeCharacters (" \t");
        // No value, unlike -1, means the text is no note at all, and readRowValue goes on to try
        // it as a number with a unit.
        if (!t.startsWith ("1/"))
            return std::nullopt;
        const auto rest = t.substring (2);
        const auto digits = rest.initialSectionContainingOnly ("0123456789");
        if (digits.isEmpty())
            return std::nullopt;
        if (digits != rest)
            return -1.0;
        // The digits are compared whole, so "1/16" is not taken for "1/1" but ends at -1, while
        // "1/4" gives 2.
        const char* const notes[] = {"1", "2", "4", "8"};
        for (int i = 0; i < 4; ++i)
            if (digits == notes[i])
                return double (i);
        return -1.0;
    }

    // A Cubase knob's shown number on the scale its project stores: dB, %, ms and Hz as shown
    // (kHz already in Hz), seconds in ms, a ratio "n:1" as n.
    std::optional<double> cubaseShownNumber (const juce::String& text)
    {
        if (const auto ratio = valueFromShownText (text, ParamRole::ratio))
            return ratio;
        juce::String unit;
        const auto number = parseNumberText (text, nullptr, &unit);
        if (!number || !std::isfinite (*number))
            return std::nullopt;
        if (unit == "db" || unit == "%" || unit == "ms" || unit == "hz")
            return *number;
        // 1.5 with the unit "s" gives 1500.
        if (unit == "s" || unit == "sec")
            return *number * 1000.0;
        // A number without one of these units gives nothing, so the parameter is listed as unread
        // instead of being taken on an unknown scale.
        return std::nullopt;
    }

    // The pattern picks one first reader: the stored value, its own fromText, the on/off reading
    // of the row, or the role's reading of the text. The fallbacks run only when that gave
    // nothing, and a pattern with fromText has none, so an empty answer from it is final.
    std::optional<double> readRowValue (const DawDeviceMapping& mapping, const DawParamPattern& pattern,
                                        const LiveParamRow& row)
    {
        std::optional<double> value;
        // A stored value that is not finite falls through to the text readers.
        if (pattern.readsRowValue && std::isfinite (row.value))
            value = row.value;
        else if (pattern.fromText)
            value = pattern.fromText (row.text);
        else if (pattern.role == int (ParamRole::onOff))
            value = valueFromRowRange (row, ParamRole::onOff);
        else
            value = valueFromShownText (row.text, ParamRole (pattern.role));

        if (!value && pattern.readNumber && !pattern.fromText)
            value = valueFromShownText (row.text, ParamRole::plain);

        // Cubase's script tells a switch by the word Cubase shows ("On", "Off") and a knob by its
        // text with the unit Cubase shows ("-20.0 dB"); its steps read the number Cubase stores.
        if (!value && !pattern.fromText && mapping.kind == "CubaseDevice")
        {
            value = valueFromShownText (row.text, ParamRole::onOff);
            if (!value && paramKey (pattern.name).startsWith ("syncnote"))
                value = cubaseSyncNoteIndex (row.text);
            if (!value)
                value = cubaseShownNumber (row.text);
        }
        return value;
    }
} // namespace

bool isScriptDawDeviceKind (const juce::String& kindTag)
{
    return kindTag == "ReaPlug" || kindTag == "FlEffect" || kindTag == "BitwigDevice";
}

const DawDeviceMapping* findDawDeviceMapping (const juce::String& kindTag, const juce::String& deviceName)
{
    const auto key = paramKey (deviceName);
    for (const auto& row : dawDeviceMappings())
    {
        // Compared first because it is cheap: device names are keyed anew on each call, as
        // keyParamPatterns keys only the parameters.
        if (row.kind != kindTag)
            continue;
        for (const auto& name : row.names)
            if (paramKey (name) == key)
                return &row;
    }
    return nullptr;
}

LiveDeviceStandIn standInFromMapping (const DawDeviceMapping& mapping)
{
    LiveDeviceStandIn standIn;
    standIn.kind = mapping.rowKind();
    standIn.name = mapping.names.isEmpty() ? juce::String() : mapping.names[0];
    standIn.fromTable = true;
    standIn.settingsRead = true;
    standIn.unmeasured = !mapping.fitted;
    // A single part is told by the kind alone; DawDeviceMapping::fits accepts an empty list for a
    // one-part row.
    if (mapping.parts.size() >= 2)
    {
        standIn.parts = mapping.parts;
        standIn.word = mapping.word;
    }
    // Runs last, so the row can override what was set above.
    if (mapping.derive)
        mapping.derive (standIn);
    return standIn;
}

NativeParamResult applyDawParams (const DawDeviceMapping& mapping, const LiveDeviceStandIn& current,
                                  NativeParamMemory& memory, const std::vector<LiveParamRow>& reported, double tempo)
{
    NativeParamResult result;
    result.found = true;
    result.standIn = current;

    auto rows = reported;
    const bool tempoReported =
        std::any_of (rows.begin(), rows.end(), [] (const LiveParamRow& row) { return row.name == projectTempoName(); });
    // A tempo of 0, NaN or outside 5..999 adds no row, and a tempo remembered from an earlier
    // report stays in force.
    if (std::isfinite (tempo) && tempo >= 5.0 && tempo <= 999.0 && !tempoReported &&
        readsParam (mapping, projectTempoName()))
        rows.push_back (tempoRow (tempo));

    for (const auto& row : rows)
    {
        const auto shown = shownNameOf (row);
        auto key = paramKey (shown);

        if (mapping.nameOfRow)
        {
            auto renamed = row;
            renamed.name = shown;
            const auto answerKey = paramKey (mapping.nameOfRow (renamed));
            if (answerKey.isNotEmpty() && answerKey != key)
            {
                // Noted before the match, so it is kept even if the row turns out to be unread or
                // unknown.
                memory.texts[answerKey + "@shown"] = shown;
                key = answerKey;
            }
        }

        const auto match = stockrows::matchParamPattern (mapping, key);
        // Names the row lists as ignored go to unfollowed, the rest to unknown; neither kind
        // changes the remembered numbers.
        if (!match)
        {
            (mapping.knowsParam (key) ? result.unfollowed : result.unknown).add (shown);
            continue;
        }

        const auto text = row.text.trim();
        if (match->pattern.role == int (ParamRole::choice))
        {
            // An empty choice leaves the remembered one in place.
            if (text.isEmpty())
            {
                result.unread.add (shown);
                continue;
            }
            memory.texts[key] = text;
            // Noted without a check; the loop over the numbers below skips values that are not
            // finite.
            memory.numbers[key] = row.value;
            result.followed.add (shown);
            continue;
        }

        // When nothing can be read, the last number that could be read stays in memory and acts
        // again.
        if (const auto value = readRowValue (mapping, match->pattern, row))
        {
            memory.numbers[key] = *value;
            // Kept under a key of its own, since this loop writes the plain key in texts for
            // choices only.
            memory.texts[key + "@text"] = text;
            result.followed.add (shown);
        }
        else
            result.unread.add (shown);
    }

    auto& standIn = result.standIn;
    // These came along with the copy of current and must not outlive this pass.
    standIn.dawValues.clear();

    // Found out once, so a row without own parameters is spared matching each remembered key
    // again.
    const bool setsOwnParameters =
        std::any_of (mapping.params.begin(), mapping.params.end(),
                     [] (const DawParamPattern& pattern) { return pattern.ownId.isNotEmpty(); });
    for (const auto& [key, value] : memory.numbers)
    {
        if (!setsOwnParameters)
            break;
        const auto match = stockrows::matchParamPattern (mapping, key);
        if (!match || match->pattern.ownId.isEmpty() || !std::isfinite (value))
            continue;
        std::optional<double> own = value;
        if (match->pattern.toOwn)
            own = match->pattern.toOwn (value);
        // With the ownId "gain#" and a match at band 3, this sets "gain3". When toOwn gives
        // nothing, the setting keeps its value from current.
        if (own && std::isfinite (*own))
            standIn.setOwnParameter (match->pattern.ownId.replace ("#", juce::String (match->band)), *own);
    }

    if (mapping.apply)
    {
        // Both look-ups refer to the caller's memory and key the name themselves, so steps may ask
        // by the DAW's spelling. They must not be kept beyond the apply call.
        const DawTextOf textOf = [&memory] (const juce::String& name)
        {
            const auto found = memory.texts.find (paramKey (name));
            return found != memory.texts.end() ? found->second : juce::String();
        };
        const DawValueOf valueOf = [&memory] (const juce::String& name) -> std::optional<double>
        {
            const auto found = memory.numbers.find (paramKey (name));
            if (found == memory.numbers.end())
                return std::nullopt;
            return found->second;
        };
        mapping.apply (standIn, textOf, valueOf);
    }

    // The blocks first: comparing them is cheap, writing both values forms is not.
    result.changed =
        settingsDiffer (standIn, current) || settingsToValuesJson (standIn) != settingsToValuesJson (current);
    return result;
}

bool mappingKnowsAnyParam (const DawDeviceMapping& mapping, const NativeParamMemory& memory)
{
    // Entries are remembered under parameter keys already, so they are matched as they are.
    return std::any_of (memory.numbers.begin(), memory.numbers.end(),
                        [&mapping] (const auto& entry)
                        { return stockrows::matchParamPattern (mapping, entry.first).has_value(); });
}

std::vector<LiveParamRow> dawParamRowsOf (const ChainDevice& device, double tempo)
{
    std::vector<LiveParamRow> rows;
    rows.reserve (device.stockParams.size() + 1);
    for (const auto& saved : device.stockParams)
    {
        LiveParamRow row;
        row.name = saved.name;
        row.value = saved.value;
        // Project values come without shown text, so the number stands in for it: 0.5 becomes
        // "0.500000", which carries no unit.
        row.text = juce::String (saved.value, 6);
        rows.push_back (std::move (row));
    }

    // A tempo the device saved itself is kept: the project's is only added where there is none.
    const bool tempoSaved =
        std::any_of (rows.begin(), rows.end(), [] (const LiveParamRow& row) { return row.name == projectTempoName(); });
    const auto* mapping = findDawDeviceMapping (device.kindTag, device.name);
    // A device without saved values keeps an empty list, so the tempo never makes up a report by
    // itself.
    if (mapping != nullptr && !rows.empty() && !tempoSaved && readsParam (*mapping, projectTempoName()))
        rows.push_back (tempoRow (std::isfinite (tempo) && tempo >= 5.0 && tempo <= 999.0 ? tempo : 120.0));
    return rows;
}

} // namespace quorlin::tolven

/*
 * Turns a report of a Live device's parameters into the settings of the own effect that plays it.
 * translateLiveDevice matches each row to the class's table, keeps what it reads in the caller's
 * NativeParamMemory and then runs the class's translator over the whole memory, so a report may
 * carry just the parameters that moved. The remaining functions answer for a class by name: its
 * table entry, the kind it plays as, its starting settings, and whether its main settings have
 * been told. The memory is the state carried from one report to the next, so each device needs its
 * own.
 */
#include "stockdevices/live/ReportedDevices.h"

#include "model/records/ChainRecords.h"
#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveSetTranslation.h"
#include "stockdevices/live/LiveSetValues.h"

#include <cstring>

namespace quorlin::tolven
{
namespace
{
    // How a name fared against the class's table. The difference between the last two decides
    // whether matchRow tries the row's shown name as well.
    enum class RowMatch
    {
        param,
        unfollowed,
        unknown
    };

    // Looks a name up among the row's names by its key; a blank name finds nothing.
    RowMatch matchName (const ClassSpec& spec, const juce::String& name, const ParamSpec*& param)
    {
        param = findParamSpec (spec, name);
        if (param != nullptr)
            return RowMatch::param;
        return isUnfollowedParam (spec, name) ? RowMatch::unfollowed : RowMatch::unknown;
    }

    // The table's parameter a row stands for: Live's own name first, as the user may rename.
    const ParamSpec* matchRow (const ClassSpec& spec, const LiveParamRow& row, bool& unfollowed)
    {
        const ParamSpec* param = nullptr;
        auto match = matchName (spec, row.originalName, param);
        // Only an unknown name gets a second try. An original name listed as unfollowed settles
        // the row, so renaming that parameter to a followed one's name cannot redirect its value.
        if (match == RowMatch::unknown)
            match = matchName (spec, row.name, param);
        unfollowed = match == RowMatch::unfollowed;
        return match == RowMatch::param ? param : nullptr;
    }

    // Glue Compressor's menus show the value they pick; that number is kept under "#shown".
    std::optional<double> shownChoiceNumber (const juce::String& tableName, const juce::String& text)
    {
        // containsAnyOf looks for single characters, so an "m" or an "s" anywhere counts as a
        // unit: "30 ms" and "1.2 s" both qualify.
        const bool hasUnit = text.containsAnyOf ("ms");
        if (tableName == "Ratio")
            return valueFromShownText (text, text.containsChar (':') ? ParamRole::ratio : ParamRole::plain);
        if (tableName == "Attack")
            return valueFromShownText (text, hasUnit ? ParamRole::time : ParamRole::plain);
        if (tableName == "Release")
        {
            if (hasUnit)
                return valueFromShownText (text, ParamRole::time);
            // A release without a unit is taken as seconds, so "0.4" becomes 400 ms; a bare attack
            // above is kept as it stands.
            const auto seconds = valueFromShownText (text, ParamRole::plain);
            return seconds ? std::optional<double> (*seconds * 1000.0) : std::nullopt;
        }
        return std::nullopt;
    }

    // Reads one row into the memory by its role; false when its value did not read.
    bool readRow (NativeParamMemory& memory, const ParamSpec& param, const LiveParamRow& row)
    {
        const auto key = paramKey (param.name);
        const auto text = row.text.trim();
        // The text is stored before the value is read, so it follows the latest row even when the
        // row ends up unread. The number from an earlier report then stays in place.
        memory.texts[key + "@text"] = text;
        switch (param.role)
        {
        // A division is held either as a length under the key or as a menu position under
        // "#index", not both. Each branch erases the other form, or a reader that prefers the
        // length would go on using a stale one.
        case ParamRole::sixteenths:
            if (const auto value = valueFromShownText (text, param.role))
            {
                memory.numbers[key] = *value;
                memory.numbers.erase (key + "#index");
                return true;
            }
            if (const auto index = valueFromRowRange (row, param.role))
            {
                memory.numbers.erase (key);
                memory.numbers[key + "#index"] = *index;
                return true;
            }
            return false;
        // For a switch the raw value and range come first, and the shown text is the fallback.
        case ParamRole::onOff:
        {
            auto value = valueFromRowRange (row, param.role);
            if (!value)
                value = valueFromShownText (text, param.role);
            if (!value)
                return false;
            memory.numbers[key] = *value;
            return true;
        }
        // A menu needs its position; without one the stored entry stays as it was. The "#shown"
        // number is erased when the new text gives none, so it cannot outlive the entry it
        // belonged to.
        case ParamRole::choice:
        {
            const auto index = valueFromRowRange (row, param.role);
            if (!index)
                return false;
            memory.numbers[key] = *index;
            memory.texts[key] = text;
            if (const auto shown = shownChoiceNumber (param.name, text))
                memory.numbers[key + "#shown"] = *shown;
            else
                memory.numbers.erase (key + "#shown");
            return true;
        }
        default:
            // Roles numbered beyond ratioOneTo are refused here, so a role added after it reads as
            // unread until this bound moves or it gets its own case.
            if (int (param.role) < 0 || int (param.role) > int (ParamRole::ratioOneTo))
                return false;
            if (const auto value = valueFromShownText (text, param.role))
            {
                memory.numbers[key] = *value;
                return true;
            }
            return false;
        }
    }

    // Compares bits, not values: 0.0f and -0.0f differ, while two NaNs with the same bits are
    // equal. Blocks must stay plain data for this to hold.
    template <typename Block>
    bool differs (const Block& a, const Block& b)
    {
        // Every block spells out its padding, so comparing the bytes compares the fields.
        return std::memcmp (&a, &b, sizeof (Block)) != 0;
    }

    // Looks at the one block the kind plays through, so a change of name or of the noted DAW texts
    // does not count. A kind without a case reports no change.
    bool blockDiffers (OwnEffectKind kind, const LiveDeviceStandIn& a, const LiveDeviceStandIn& b)
    {
        using K = OwnEffectKind;
        switch (kind)
        {
        case K::reverb:
            return differs (a.reverb, b.reverb);
        case K::delay:
            return differs (a.delay, b.delay);
        case K::compressor:
            return differs (a.compressor, b.compressor);
        case K::eq:
            return differs (a.eq, b.eq);
        case K::saturator:
            return differs (a.saturator, b.saturator);
        case K::modulation:
            return differs (a.modulation, b.modulation);
        case K::utility:
            return differs (a.utility, b.utility);
        case K::limiter:
            return differs (a.limiter, b.limiter);
        case K::gate:
            return differs (a.gate, b.gate);
        case K::filter:
            return differs (a.filter, b.filter);
        case K::deEsser:
            return differs (a.deEsser, b.deEsser);
        case K::tremolo:
            return differs (a.tremolo, b.tremolo);
        case K::bitcrusher:
            return differs (a.bitcrusher, b.bitcrusher);
        case K::transient:
            return differs (a.transient, b.transient);
        case K::multiband:
            return differs (a.multiband, b.multiband);
        default:
            return false;
        }
    }
} // namespace

NativeParamResult translateLiveDevice (const juce::String& className, const LiveDeviceStandIn& current,
                                       NativeParamMemory& memory, const std::vector<LiveParamRow>& rows, double tempo)
{
    NativeParamResult result;
    result.standIn = current;
    const auto* spec = findClassSpec (className);
    if (spec == nullptr)
    {
        // A class outside the table leaves settings and memory untouched and lists its rows as
        // unknown.
        for (const auto& row : rows)
            result.unknown.add (shownNameOf (row));
        return result;
    }
    result.found = true;
    // The device has been given settings of another kind, which this translator must not write
    // into. The rows are neither remembered nor listed.
    if (spec->kind != effectiveKind (current))
        return result;

    // All rows go into the memory before the translator runs, because one setting may need several
    // parameters, such as the reverb's low cut with its switch, centre and width. If a parameter
    // appears twice, the later readable row wins.
    for (const auto& row : rows)
    {
        bool unfollowed = false;
        const auto* param = matchRow (*spec, row, unfollowed);
        if (param == nullptr)
            (unfollowed ? result.unfollowed : result.unknown).add (shownNameOf (row));
        else
            (readRow (memory, *param, row) ? result.followed : result.unread).add (shownNameOf (row));
    }

    result.standIn.dawValues.clear(); // the translator notes them afresh
    // The translator works on a copy of the current settings, so what it does not write keeps its
    // value.
    spec->translate (result.standIn, Known (memory, tempo));
    result.changed = blockDiffers (spec->kind, result.standIn, current);
    return result;
}

const std::vector<LiveClassEntry>& liveClassTable()
{
    // Built once under the language's guarantee for local statics and constant afterwards, so the
    // entry pointers findLiveClass hands out stay valid.
    static const std::vector<LiveClassEntry> table = buildLiveClassTable();
    return table;
}

const LiveClassEntry* findLiveClass (const juce::String& className)
{
    for (const auto& entry : liveClassTable())
        if (className == entry.className)
            return &entry;
    return nullptr;
}

bool classMatchesKind (const juce::String& className, const LiveDeviceStandIn& settings)
{
    // The same condition translateLiveDevice checks before it reads rows.
    const auto* spec = findClassSpec (className);
    return spec != nullptr && spec->kind == effectiveKind (settings);
}

LiveDeviceStandIn standInForLiveClass (const juce::String& className, const ChainDevice* device, double tempo)
{
    // The Set's own values count only if the chain device is of this very class; otherwise the
    // defaults below apply.
    if (device != nullptr && device->kindTag == className && device->stockParamsXml != nullptr)
        return standInFromLiveSetDevice (*device->stockParamsXml, tempo, nullptr);

    LiveDeviceStandIn s;
    for (const auto& row : liveDeviceClasses())
        if (className == row.className)
        {
            s.kind = row.kind;
            s.name = row.displayName;
        }

    // Several classes share one own effect, and these fields tell them apart, such as Reverb and
    // Hybrid by the reverb's mode. A class without a branch keeps its block's defaults.
    if (className == "FilterEQ3")
        s.eq.eq3 = true;
    else if (className == "Reverb")
        s.reverb.mode = 1;
    else if (className == "Hybrid")
        s.reverb.mode = 2;
    else if (className == "Delay")
        s.delay.delayMode = 1;
    else if (className == "Echo")
        s.delay.delayMode = 2;
    else if (className == "FilterDelay")
        s.delay.delayMode = 3;
    else if (className == "Chorus2")
        s.modulation.variant = 1;
    else if (className == "PhaserNew")
        s.modulation.variant = 2;
    else if (className == "AutoFilter2")
    {
        s.filter.svf = true;
        s.filter.lfoRange = 8.0f;
    }
    else if (className == "MultibandDynamics")
    {
        juce::StringArray notes; // what it does not follow is in the class table's list
        putMultibandSettings (s.multiband, notes, MultibandValues{});
    }
    return s;
}

bool knowsMainSettings (const juce::String& className, const NativeParamMemory& memory)
{
    const auto& table = mainSettingsTable();
    const auto found = table.find (className);
    if (found == table.end())
        return false;
    // Each group must have at least one known name, since the names within a group are
    // alternatives. A class missing from the table counts as not known.
    for (const auto& group : found->second)
    {
        bool known = false;
        for (const auto& name : group)
        {
            const auto key = paramKey (name);
            // A division may be known by its menu position alone, so "#index" counts too; a stored
            // text does not.
            known = known || memory.numbers.count (key) > 0 || memory.numbers.count (key + "#index") > 0;
        }
        if (!known)
            return false;
    }
    return true;
}

juce::StringArray mainSettingsTexts (const juce::String& className)
{
    juce::StringArray texts;
    const auto& table = mainSettingsTable();
    // Gives one text per group, or an empty list for a class without main settings in the table.
    if (const auto found = table.find (className); found != table.end())
        for (const auto& group : found->second)
            texts.add (group.joinIntoString (" or "));
    return texts;
}

} // namespace quorlin::tolven

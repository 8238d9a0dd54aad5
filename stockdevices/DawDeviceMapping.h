#pragma once

#include "app/base/TextHash.h"
#include "effects/LiveDeviceStandIn.h"
#include "effects/OwnEffectKind.h"
#include "model/records/LiveParams.h"
#include "readers/stockstates/ParamKey.h"
#include "stockdevices/internal/NameMatching.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace quorlin::tolven
{

/** One DAW parameter that a stock-device row reads, and how its shown text becomes a number.
    A plain value; copies hold copies of the readers. */
struct DawParamPattern
{
    /** The DAW's name, compared as a parameter key; one '#' stands for a band number 1..99. */
    juce::String name;

    /** The name as a parameter key, worked out once when the table is assembled; empty: worked
        out at each match. `bandAt` is where its '#' stands, -1 for a key without one. */
    juce::String key;
    int bandAt = -1;

    /** How the shown text is read: the numbers of `ParamRole` (5 a plain number, 8 kept as text). */
    std::int32_t role = 5;

    /** An own parameter set straight from the number ('#' is the band number); empty in every row. */
    juce::String ownId;
    std::function<std::optional<double> (double)> toOwn;

    /** Without a reader, or when the role does not read the text, read it as a plain number. */
    bool readNumber = true;

    /** The row's own value is the number the DAW stores (0..1), whatever its text shows. */
    bool readsRowValue = false;

    /** Reads the number from the shown text in place of the role. */
    std::function<std::optional<double> (const juce::String&)> fromText;
};

/** The text look-up a row's `apply` receives: the text noted under a name, empty when none. */
using DawTextOf = std::function<juce::String (const juce::String&)>;

/** The value look-up a row's `apply` receives: the number noted under a name, or nothing. */
using DawValueOf = std::function<std::optional<double> (const juce::String&)>;

/** One row of the stock-device table: which own effects play one DAW stock device, which of
    the DAW's parameters it reads and the steps that turn them into own-effect settings. Rows are
    built once with the table and only read afterwards, from any thread; the steps keep no state. */
struct DawDeviceMapping
{
    juce::String daw;                            // "Logic Pro", "Cubase", ...
    juce::String kind;                           // the chain device's kind tag, compared exactly
    juce::StringArray names;                     // compared as parameter keys; the first names the stand-in
    std::vector<OwnEffectKind> parts;            // the own effects that play the device, in order
    juce::String word;                           // the word of a stand-in of two parts or more
    OwnEffectKind ownKind = OwnEffectKind::none; // none: the first of parts
    bool fitted = false;                         // measured against the device as a whole
    juce::String note;                           // where the translation comes from; never shown
    std::vector<DawParamPattern> params;
    juce::StringArray ignoredParams; // known and left alone; '#' as in params

    /** The params keyed for the match, made once with the table by `keyParamPatterns`: the
        first pattern of each key without '#', and those with one, in order. Counts only while
        `keyedCount` is the number of params. */
    TextMap<int> exactParams;
    std::vector<int> bandParams;
    std::size_t keyedCount = 0;

    /** A fresh stand-in's starting values. */
    std::function<void (LiveDeviceStandIn&)> derive;

    /** The stand-in from what the DAW reported. */
    std::function<void (LiveDeviceStandIn&, const DawTextOf& textOf, const DawValueOf& valueOf)> apply;

    /** The name a reported row is read under; an empty or equal answer keeps the row's name. */
    std::function<juce::String (const LiveParamRow&)> nameOfRow;

    /** The stand-in's kind: `ownKind`, else the first part, else none. */
    OwnEffectKind rowKind() const
    {
        if (ownKind != OwnEffectKind::none)
            return ownKind;
        return parts.empty() ? OwnEffectKind::none : parts.front();
    }

    /** Whether a stand-in still belongs to this row: same kind and the same parts (one part
        when the stand-in has none). A row without parts fits nothing. */
    bool fits (const LiveDeviceStandIn& settings) const
    {
        if (parts.empty() || rowKind() != effectiveKind (settings))
            return false;
        if (settings.parts.empty())
            return parts.size() == 1 && parts.front() == effectiveKind (settings);
        return settings.parts == parts;
    }

    /** Works out every pattern's key and the keyed lists from the names. */
    void keyParamPatterns()
    {
        exactParams.clear();
        bandParams.clear();
        for (int i = 0; i < int (params.size()); ++i)
        {
            auto& pattern = params[size_t (i)];
            pattern.key = paramKey (pattern.name);
            pattern.bandAt = pattern.key.indexOfChar ('#');
            if (pattern.bandAt >= 0)
                bandParams.push_back (i);
            else
                exactParams.emplace (pattern.key, i);
        }
        keyedCount = params.size();
    }

    /** Whether a parameter key is one the row knows without reading it. */
    bool knowsParam (const juce::String& key) const
    {
        for (const auto& pattern : ignoredParams)
            if (stockrows::patternBand (pattern, key))
                return true;
        return false;
    }
};

} // namespace quorlin::tolven

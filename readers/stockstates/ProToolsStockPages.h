#pragma once

#include "model/records/ChainRecords.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The parameter page of one of Pro Tools' stock plug-ins: the parameters as Pro Tools shows them,
    each with Avid's default and its unit, and where the defaults come from. A plain value. */
struct ProToolsStockPage
{
    std::vector<StockParamValue> rows; // page order; the values are the defaults
    juce::StringArray documented;      // name and guide page, such as "Frequency (p. 38)"
    juce::StringArray readOff;         // names whose default was read off a fresh insert
};

/** The page key of a plug-in name as Pro Tools shows it: "EQ III 7-Band" and "EQ3 7-Band" both
    give "eq37band", a leading "Avid " is ignored. Any thread. */
juce::String proToolsStockKey (const juce::String& name);

/** The page of a stock plug-in by its shown name; an empty page for a name it does not know.
    A fresh value on each call; any thread. */
ProToolsStockPage proToolsStockParams (const juce::String& name);

/** One row as a log line shows it: name, value and unit, such as "Ratio 3 :1". Any thread. */
juce::String stockRowText (const StockParamValue& row);

} // namespace quorlin::tolven

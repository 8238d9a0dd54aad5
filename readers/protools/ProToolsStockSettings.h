#pragma once

#include "model/records/ChainRecords.h"
#include "readers/protools/ProToolsSessionFile.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** What an insert's saved AAX chunk gives: for a stock plug-in its page rows with the values
    read written in, for any other plug-in its own state, else a note saying why not. A value. */
struct ProToolsStockRead
{
    std::vector<StockParamValue> rows;
    juce::StringArray namesRead;
    juce::MemoryBlock state;
    int stateKind = 0; // 0 none, 1 a JUCE state (or a "juce" chunk's data), 2 the only chunk's data whole
    juce::String note;
};

/** The fixed head of an AAX chunk; the data starts at `dataOffset`. */
struct AaxChunkHeader
{
    bool parsed = false;
    juce::uint32 version = 0;
    juce::String code1, code2, code3, code4;
    juce::String name;
    size_t dataOffset = 56;
    size_t dataLength = 0;
};

/** An "elck" chunk's pieces: named values in order and the chunks nested in it. */
struct AaxElementList
{
    struct Value
    {
        juce::String name;
        char type = 0; // 'l' or 'd'
        double value = 0.0;
    };

    bool isElementList = false;
    std::vector<Value> values;
    std::vector<juce::MemoryBlock> chunks;

    const Value* find (const juce::String& name) const;
};

/** Reads an insert's chunk for the plug-in shown as `name`. Any thread; keeps no state. */
ProToolsStockRead proToolsStockSettings (const ProToolsSessionFile::Insert& insert, const juce::String& name);

AaxChunkHeader readAaxChunkHeader (const void* bytes, size_t size);
AaxElementList readAaxElementList (const void* bytes, size_t size);

/** Writes a read value, rounded to four decimals, onto the row of exactly that name, if any. */
void setStockRow (ProToolsStockRead& read, const juce::String& rowName, double value);

} // namespace quorlin::tolven

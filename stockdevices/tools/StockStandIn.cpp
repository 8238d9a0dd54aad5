// Prints what a DAW's stock device plays as through the stock-device table: the row it finds,
// what of the given rows it followed, knew, did not know or could not read, and the settings'
// values form, as one JSON object.
//
//   tolven-stock-standin <kind tag> <name> <rows.json> [--tempo <bpm>] [--saved]
//
// rows.json is a list of rows, each [name, value, min, max, text] (min, max and text may be left
// off) or an object with those keys. --saved reads them as the values a project file saved
// (only name and value count), as the chain model does for a file-read DAW's device.

#include "app/base/JsonParser.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "model/records/ChainRecords.h"
#include "stockdevices/DawParamApply.h"
#include "stockdevices/tools/ToolOutput.h"

#include <cstdio>

using namespace quorlin::tolven;
using tools::fail;
using tools::textList;

namespace
{
constexpr const char* usage = "Usage: tolven-stock-standin <kind tag> <name> <rows.json> [--tempo <bpm>] [--saved]";

// Reads one entry of the rows file in either form. Only the name is required, and it must be a
// string; without it the result is empty and main ends the run. The rest falls back to value 0,
// min 0, max 1 and no text, so ["Gain", 0.5] becomes value 0.5 in the range 0 to 1.
std::optional<LiveParamRow> rowOf (const juce::var& entry)
{
    LiveParamRow row;
    // Only JSON numbers count: a quoted "0.5" or a true gives the fallback, not a converted value.
    auto number = [] (const juce::var& v, double fallback)
    { return v.isDouble() || v.isInt() || v.isInt64() ? double (v) : fallback; };
    if (const auto* list = entry.getArray())
    {
        if (list->isEmpty() || !list->getReference (0).isString())
            return std::nullopt;
        row.name = list->getReference (0).toString();
        // Each index is checked against the size first, because a list may stop after any item
        // from the name on.
        row.value = list->size() > 1 ? number (list->getReference (1), 0.0) : 0.0;
        row.min = list->size() > 2 ? number (list->getReference (2), 0.0) : 0.0;
        row.max = list->size() > 3 ? number (list->getReference (3), 1.0) : 1.0;
        row.text = list->size() > 4 ? list->getReference (4).toString() : juce::String();
        return row;
    }
    if (!entry.isObject() || !entry["name"].isString())
        return std::nullopt;
    row.name = entry["name"].toString();
    // A key that is absent reads as a void var, which number turns into the fallback, so the
    // object form needs no size checks.
    row.value = number (entry["value"], 0.0);
    row.min = number (entry["min"], 0.0);
    row.max = number (entry["max"], 1.0);
    row.text = entry["text"].toString();
    return row;
}

// Keeps the order of the parts; a device without parts gives an empty JSON array, not a null.
juce::var partWords (const std::vector<OwnEffectKind>& parts)
{
    juce::Array<juce::var> list;
    for (const auto part : parts)
        list.add (numberOf (part));
    return list;
}
} // namespace

// Ends with 2 for a wrong command line, 1 for rows that can't be read or a device the table
// doesn't have, and 0 after printing.
int main (int argc, char** argv)
{
    // Plain arguments are gathered in order, so options may stand before, between or after them. A
    // fourth one, an unknown option or a --tempo without a value ends in the usage text.
    juce::StringArray plain;
    double tempo = 120.0;
    bool saved = false;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));
        if (arg == "--tempo" && i + 1 < argc)
        {
            const juce::String value (argv[++i]);
            tempo = value.getDoubleValue();
            // Empty text passes containsOnly but reads as 0, so the second test refuses it; "1e3"
            // reads as 1000 but is refused for its letter.
            if (!value.containsOnly ("0123456789.") || !(tempo > 0.0))
                return fail ("The tempo must be a number of beats per minute above 0, not \"" + value + "\".", 2);
        }
        else if (arg == "--saved")
            saved = true;
        else if (!arg.startsWith ("--") && plain.size() < 3)
            plain.add (arg);
        else
            return fail (usage, 2);
    }
    if (plain.size() != 3)
        return fail (usage, 2);

    const auto& kindTag = plain[0];
    const auto& name = plain[1];
    const auto rowsFile = juce::File::getCurrentWorkingDirectory().getChildFile (plain[2]);
    const auto parsed = parseJson (rowsFile.loadFileAsString());
    const auto* entries = parsed.getArray();
    // Text that parses to something other than a list, such as a single object, stops here as
    // well.
    if (entries == nullptr)
        return fail ("Couldn't read a list of rows from " + rowsFile.getFullPathName() + ".", 1);

    std::vector<LiveParamRow> rows;
    for (const auto& entry : *entries)
    {
        // One bad row ends the whole run before the table is asked, so the output never stands for
        // only part of the file. The message quotes the entry to make it easy to find.
        const auto row = rowOf (entry);
        if (!row)
            return fail ("Each row must be a list or an object that starts with a name; " + rowsFile.getFileName() +
                             " has " + juce::JSON::toString (entry, true) + ".",
                         1);
        rows.push_back (*row);
    }

    const auto* mapping = findDawDeviceMapping (kindTag, name);
    if (mapping == nullptr)
        return fail ("The stock-device table has no row for " + kindTag + " \"" + name + "\".", 1);

    // Starts empty on each run, so the result rests on the given rows alone and not on anything
    // read earlier.
    NativeParamMemory memory;
    NativeParamResult result;
    // The saved way takes a detour through a ChainDevice, and dawParamRowsOf makes the rows anew
    // from it. The tempo goes into that step, and applyDawParams gets 0.0 in its place; the other
    // way hands rows and tempo straight to applyDawParams.
    if (saved)
    {
        ChainDevice device;
        device.kind = kindDawDevice;
        device.kindTag = kindTag;
        device.name = name;
        // A stored parameter takes name, value and text; the min and max from the file are dropped
        // here, so changing them makes no difference with --saved.
        for (const auto& row : rows)
            device.stockParams.push_back ({row.name, row.value, row.text});
        result = applyDawParams (*mapping, standInFromMapping (*mapping), memory, dawParamRowsOf (device, tempo), 0.0);
    }
    else
        result = applyDawParams (*mapping, standInFromMapping (*mapping), memory, rows, tempo);

    const auto& standIn = result.standIn;
    auto out = std::make_unique<juce::DynamicObject>();
    out->setProperty ("daw", mapping->daw);
    out->setProperty ("kind", mapping->kind);
    // The first name of the row that was found, which can differ from the name given on the
    // command line.
    out->setProperty ("row", mapping->names[0]);
    out->setProperty ("fitted", mapping->fitted);
    out->setProperty ("name", standIn.name);
    out->setProperty ("ownKind", numberOf (effectiveKind (standIn)));
    out->setProperty ("parts", partWords (standIn.parts));
    out->setProperty ("unmeasured", standIn.unmeasured);
    out->setProperty ("followed", textList (result.followed));
    out->setProperty ("unfollowed", textList (result.unfollowed));
    out->setProperty ("unknown", textList (result.unknown));
    out->setProperty ("unread", textList (result.unread));
    out->setProperty ("ignored", textList (standIn.ignored));
    out->setProperty ("settings", juce::JSON::parse (settingsToValuesJson (standIn)));
    const auto text = juce::JSON::toString (juce::var (out.release()), false);
    std::fwrite (text.toRawUTF8(), 1, text.getNumBytesAsUTF8(), stdout);
    std::fputc ('\n', stdout);
    return 0;
}

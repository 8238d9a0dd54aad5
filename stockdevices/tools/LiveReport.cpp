// Replays a JSON file of Live's script reports about Live's own devices in the order the
// parameter follower handles them, and prints one JSON line for each: the settings the device
// plays, what became of each row, and whether it plays or stays out. What the tables did not
// know goes to "tolven-native-params-seen.json" in the data folder.
//
//   tolven-live-report <reports.json> --data <folder>
//
// The file: {"tempo": 120, "reports": [{"class": "Delay", "device": "Delay",
//            "rows": [{"name": "Feedback", "value": 0.5, "min": 0, "max": 1, "text": "50 %",
//                      "original_name": "Feedback"}]}]}

#include "app/base/JsonParser.h"
#include "app/base/JsonWriter.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/DawDeviceTable.h"
#include "stockdevices/live/NativeParamsSeen.h"
#include "stockdevices/live/ReportedDevices.h"
#include "stockdevices/tools/ToolOutput.h"

#include <cstdio>
#include <map>

using namespace quorlin::tolven;
using tools::fail;
using tools::textList;

namespace
{

double numberOr (const juce::var& value, double fallback)
{
    return value.isDouble() || value.isInt() || value.isInt64() ? double (value) : fallback;
}

std::vector<LiveParamRow> rowsOf (const juce::var& report)
{
    std::vector<LiveParamRow> rows;
    if (const auto* list = report["rows"].getArray())
        for (const auto& item : *list)
        {
            LiveParamRow row;
            row.name = item["name"].toString();
            row.value = numberOr (item["value"], 0.0);
            row.min = numberOr (item["min"], 0.0);
            row.max = numberOr (item["max"], 1.0);
            row.text = item["text"].toString();
            row.originalName = item["original_name"].toString();
            rows.push_back (row);
        }
    return rows;
}

// One followed device: what it plays now and what is known of it.
struct Followed
{
    LiveDeviceStandIn standIn;
    NativeParamMemory memory;
};

void print (juce::DynamicObject* line)
{
    const auto text = JsonWriter::compact (juce::var (line));
    std::fwrite (text.toRawUTF8(), 1, text.getNumBytesAsUTF8(), stdout);
    std::fputc ('\n', stdout);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::String usage = "Usage: tolven-live-report <reports.json> --data <folder>";
    juce::File reportsFile, dataFolder;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (juce::CharPointer_UTF8 (argv[i]));
        const auto cwd = juce::File::getCurrentWorkingDirectory();
        if (arg == "--data" && i + 1 < argc)
            dataFolder = cwd.getChildFile (juce::String (juce::CharPointer_UTF8 (argv[++i])));
        else if (reportsFile == juce::File() && !arg.startsWith ("--"))
            reportsFile = cwd.getChildFile (arg);
        else
            return fail (usage, 2);
    }
    if (reportsFile == juce::File() || dataFolder == juce::File())
        return fail (usage, 2);

    juce::var file;
    if (!reportsFile.existsAsFile() || parseJson (reportsFile.loadFileAsString(), file).failed() ||
        file["reports"].getArray() == nullptr)
        return fail ("Couldn't read reports from " + reportsFile.getFullPathName() + ".", 1);

    const double tempo = numberOr (file["tempo"], 120.0);
    NativeParamsSeen seen (dataFolder);
    std::map<juce::String, Followed> devices;
    for (const auto& report : *file["reports"].getArray())
    {
        const auto className = report["class"].toString();
        const auto deviceName = report["device"].toString();
        const auto rows = rowsOf (report);
        auto* line = new juce::DynamicObject();
        line->setProperty ("class", className);

        const auto* entry = findLiveClass (className);
        if (entry == nullptr)
        {
            seen.noteUnknownClasses (className, deviceName, rows);
            line->setProperty ("known", false);
            print (line);
            continue;
        }

        const auto key = className + "|" + deviceName;
        auto [at, isNew] = devices.try_emplace (key);
        auto& device = at->second;
        // As the follower plays it: every report laid over the device's start, never over the
        // settings the one before made.
        const auto start = standInForLiveClass (className, nullptr, tempo);
        if (isNew)
            device.standIn = start;
        auto result = translateLiveDevice (className, start, device.memory, rows, tempo);
        result.changed = settingsDiffer (result.standIn, device.standIn);
        device.standIn = result.standIn;
        seen.noteUnknownParams (className, entry->displayName, rows, result);

        line->setProperty ("known", true);
        line->setProperty ("changed", result.changed);
        line->setProperty ("followed", textList (result.followed));
        line->setProperty ("unfollowed", textList (result.unfollowed));
        line->setProperty ("unknown", textList (result.unknown));
        line->setProperty ("unread", textList (result.unread));
        const bool plays = knowsMainSettings (className, device.memory);
        line->setProperty ("plays", plays);
        if (!plays)
            line->setProperty ("message", "Its main settings were not all read, so it stays out (needs: " +
                                              mainSettingsTexts (className).joinIntoString ("; ") + ").");
        line->setProperty ("settings", parseJson (settingsToValuesJson (result.standIn)));
        print (line);
    }
    seen.saveNativeParamsSeen();
    return 0;
}

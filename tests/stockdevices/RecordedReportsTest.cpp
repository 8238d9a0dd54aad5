#include "app/JsonWriter.h"
#include "effects/OwnEffectSettingsFormat.h"
#include "stockdevices/live/KnownValues.h"
#include "stockdevices/live/LiveClassSpecs.h"
#include "stockdevices/live/ReportedDevices.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace quorlin::tolven;

// Reports are written by hand from the class table's rows and roles: no recording of Live's
// own reports is held by the project, and no other implementation of these rows exists to
// compare with. The golden file fixes what every class plays after two reports.

namespace
{
juce::File liveTestData (const char* name)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    return juce::File (root != nullptr ? root : "").getChildFile ("stockdevices").getChildFile (name);
}

// A shown text for each role, as Live shows such values; the second report's differ.
LiveParamRow reportRow (const ParamSpec& param, bool second)
{
    LiveParamRow row;
    row.name = param.name;
    row.min = 0.0;
    row.max = 7.0;
    row.value = second ? 2.0 : 1.0;
    switch (param.role)
    {
        case ParamRole::frequency: row.text = second ? "800 Hz" : "1.20 kHz"; break;
        case ParamRole::decibels: row.text = second ? "-3.0 dB" : "-6.0 dB"; break;
        case ParamRole::time: row.text = second ? "250 ms" : "120 ms"; break;
        case ParamRole::percent: row.text = second ? "70 %" : "40 %"; break;
        case ParamRole::ratio: row.text = second ? "2.0 : 1" : "4.0 : 1"; break;
        case ParamRole::plain: row.text = second ? "1.5" : "2.5"; break;
        case ParamRole::sixteenths: row.text = second ? "3" : "1/8"; break;
        case ParamRole::onOff:
            row.text = second ? "Off" : "On";
            row.max = 1.0;
            row.value = second ? 0.0 : 1.0;
            break;
        case ParamRole::choice: row.text = second ? "Shelf" : "Bell"; break;
        case ParamRole::pan: row.text = second ? "C" : "20L"; break;
        case ParamRole::ratioOneTo: row.text = second ? "1 : 4" : "1 : 2"; break;
    }
    return row;
}
} // namespace

TEST (TranslateLiveDevice, RecordedReports)
{
    juce::DynamicObject::Ptr all = new juce::DynamicObject();
    for (const auto& spec : specs())
    {
        std::vector<LiveParamRow> first, second;
        for (size_t i = 0; i < spec.params.size(); ++i)
        {
            first.push_back (reportRow (spec.params[i], false));
            if (i % 2 == 0) // the second report omits every other parameter
                second.push_back (reportRow (spec.params[i], true));
        }

        NativeParamMemory memory;
        const auto start = standInForLiveClass (spec.className, nullptr, 120.0);
        const auto one = translateLiveDevice (spec.className, start, memory, first, 120.0);
        const auto afterFirst = memory;
        const auto two = translateLiveDevice (spec.className, one.standIn, memory, second, 120.0);
        EXPECT_TRUE (one.found && two.found) << spec.className;
        EXPECT_EQ (one.followed.size() + one.unread.size(), int (first.size())) << spec.className;

        // What the second report left out keeps what the first told.
        for (size_t i = 1; i < spec.params.size(); i += 2)
        {
            const auto key = paramKey (spec.params[i].name);
            EXPECT_EQ (memory.numbers.count (key), afterFirst.numbers.count (key)) << spec.className << " " << key;
            if (afterFirst.numbers.count (key) > 0)
                EXPECT_EQ (memory.numbers.at (key), afterFirst.numbers.at (key)) << spec.className << " " << key;
        }
        all->setProperty (spec.className, juce::JSON::parse (settingsToValuesJson (two.standIn)));
    }

    const auto written = JsonWriter::indented (juce::var (all.get())) + "\n";
    const auto golden = liveTestData ("live_reports_golden.json");
    if (std::getenv ("HALVERIN_WRITE_GOLDEN") != nullptr)
        golden.replaceWithText (written, false, false, "\n");
    EXPECT_EQ (written, golden.loadFileAsString());
}

#pragma once

#include "model/records/ChainRecords.h"
#include "readers/stockstates/ParamKey.h"
#include "stockdevices/DawParamApply.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace quorlin::tolven::test
{

// Shared by the tests of the stock-device rows: a row's step run over given values, and a
// device's saved values run the whole way through the table.

using StoredValues = std::vector<std::pair<juce::String, double>>;

/** A file of the stock rows' test data. */
inline juce::File stockTestData (const char* name)
{
    const char* root = std::getenv ("HALVERIN_TEST_DATA");
    return juce::File (root != nullptr ? root : "").getChildFile ("stockdevices").getChildFile (name);
}

/** The lines a check script of the test data prints, each split at '|'; fails the test when
    the script does not run to its end. Debian's own python3, which carries numpy. */
inline std::vector<juce::StringArray> scriptLines (const char* script)
{
    juce::ChildProcess python;
    std::vector<juce::StringArray> lines;
    const auto started =
        python.start (juce::StringArray{"/usr/bin/python3", stockTestData (script).getFullPathName()},
                      juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    EXPECT_TRUE (started) << script;
    if (!started)
        return lines;
    const auto output = python.readAllProcessOutput();
    EXPECT_EQ (python.getExitCode(), 0u) << script << ": " << output;
    for (const auto& line : juce::StringArray::fromLines (output.trim()))
        lines.push_back (juce::StringArray::fromTokens (line, "|", ""));
    return lines;
}

/** The row of the table, failing the test when it is missing. */
inline const DawDeviceMapping& tableRow (const juce::String& kindTag, const juce::String& name)
{
    const auto* row = findDawDeviceMapping (kindTag, name);
    EXPECT_NE (row, nullptr) << kindTag << " " << name;
    static const DawDeviceMapping none;
    return row != nullptr ? *row : none;
}

/** The row's fresh stand-in with its `apply` run over the values and texts given by name. */
inline LiveDeviceStandIn runStep (const DawDeviceMapping& row, const StoredValues& values,
                                  const std::map<juce::String, juce::String>& texts = {})
{
    std::map<juce::String, double> numbers;
    for (const auto& [name, value] : values)
        numbers[paramKey (name)] = value;
    std::map<juce::String, juce::String> shown;
    for (const auto& [name, text] : texts)
        shown[paramKey (name)] = text;

    auto standIn = standInFromMapping (row);
    if (row.apply)
        row.apply (
            standIn,
            [&shown] (const juce::String& name)
            {
                const auto found = shown.find (paramKey (name));
                return found != shown.end() ? found->second : juce::String();
            },
            [&numbers] (const juce::String& name) -> std::optional<double>
            {
                const auto found = numbers.find (paramKey (name));
                if (found == numbers.end())
                    return std::nullopt;
                return found->second;
            });
    return standIn;
}

/** A device of the kind saved with these values. */
inline ChainDevice savedDevice (const juce::String& kindTag, const juce::String& name, const StoredValues& values)
{
    ChainDevice device;
    device.kind = kindDawDevice;
    device.kindTag = kindTag;
    device.name = name;
    for (const auto& [param, value] : values)
        device.stockParams.push_back ({param, value, {}});
    return device;
}

/** The saved values through the look-up, the device's rows and `applyDawParams`. */
inline NativeParamResult runRows (const juce::String& kindTag, const juce::String& name, const StoredValues& values,
                                  double tempo = 120.0)
{
    const auto& row = tableRow (kindTag, name);
    NativeParamMemory memory;
    return applyDawParams (row, standInFromMapping (row), memory,
                           dawParamRowsOf (savedDevice (kindTag, name, values), tempo), 0.0);
}

/** The Logic row's stand-in from its saved values. */
inline LiveDeviceStandIn logic (const juce::String& name, const StoredValues& values = {}, double tempo = 120.0)
{
    return runRows ("LogicPlugin", name, values, tempo).standIn;
}

} // namespace quorlin::tolven::test

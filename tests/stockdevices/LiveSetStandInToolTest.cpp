/*
 * Runs the built tolven-liveset-standin program on a small Eq8 element, takes its JSON apart with
 * jq, and then checks the exit codes of calls that must fail. It needs /usr/bin/jq.
 */
#include "tests/stockdevices/ToolRun.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
juce::String run (const juce::StringArray& args, int* exitCode = nullptr)
{
    return quorlin::tolven::test::runForOutput (args, exitCode);
}

juce::File tool()
{
    return quorlin::tolven::test::builtTool ("tolven-liveset-standin");
}
} // namespace

TEST (LiveSetStandInTool, PrintsTheSettingsAndNotesAsJson)
{
    ASSERT_TRUE (tool().existsAsFile());
    juce::TemporaryFile element (".xml");
    // The gain text "12dB" is not a plain number, so it must turn up in the unreadable list while
    // the frequency beside it is still read.
    ASSERT_TRUE (element.getFile().replaceWithText (
        R"(<Eq8><On><Manual Value="true"/></On><Bands.0><ParameterA><Freq><Manual Value="880"/></Freq>)"
        R"(<IsOn><Manual Value="true"/></IsOn><Gain><Manual Value="12dB"/></Gain></ParameterA></Bands.0></Eq8>)"));

    int code = -1;
    const auto json = run ({tool().getFullPathName(), element.getFile().getFullPathName(), "--tempo", "120"}, &code);
    EXPECT_EQ (code, 0) << json;

    // jq, an independent reader, takes the output apart.
    juce::TemporaryFile out (".json");
    out.getFile().replaceWithText (json);
    const auto fields = run ({"/usr/bin/jq", "-r",
                              "[.class, .name, (.settings.values[\"band1.hz\"]|tostring), (.unreadable|join(\",\")), "
                              "(.read|length|tostring)] | join(\"|\")",
                              out.getFile().getFullPathName()});
    // Bands.0 becomes band1, as the setting names count from 1. The read list has 42 entries
    // although the element holds four values, so it counts the names looked up, not the values
    // found.
    EXPECT_EQ (fields.trim(), "Eq8|EQ Eight|880|Bands.0/ParameterA/Gain = 12dB|42");

    EXPECT_NE (run ({tool().getFullPathName()}, &code).length(), -1);
    // Exit code 2 means arguments that cannot be used, here none at all and then a tempo that is
    // no number; 1 means an element file that cannot be read.
    EXPECT_EQ (code, 2);
    run ({tool().getFullPathName(), element.getFile().getFullPathName(), "--tempo", "fast"}, &code);
    EXPECT_EQ (code, 2);
    run ({tool().getFullPathName(), "/nonexistent/element.xml"}, &code);
    EXPECT_EQ (code, 1);
}

/*
 * Compares the text JsonWriter makes from JUCE values with exact expected strings: compact, with a
 * cap on decimal places, quoted and indented. The last test hands both written forms to Python's
 * JSON reader, so the writer isn't judged by its own expectations alone. Two helpers build the
 * input: one makes an object whose members keep the order given, the other makes a string from
 * UTF-8 bytes.
 */
#include "app/base/JsonWriter.h"

#include "tests/support/PythonJson.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
juce::var objectOf (std::initializer_list<std::pair<const char*, juce::var>> members)
{
    // The var owns the new object by reference count, so returning it by value shares the object
    // and nothing needs deleting.
    auto value = juce::var (new juce::DynamicObject());
    for (auto& [name, member] : members)
        value.getDynamicObject()->setProperty (name, member);
    return value;
}

juce::String utf8 (const char* text)
{
    // Names the encoding outright, because juce::String's constructor from a plain char pointer
    // expects ASCII.
    return juce::String (juce::CharPointer_UTF8 (text));
}

} // namespace

TEST (JsonWriterTest, CompactValues)
{
    juce::Array<juce::var> list{juce::var (true), juce::var(), juce::var (-3), juce::var ((juce::int64)1 << 40)};

    struct Case
    {
        juce::var value;
        const char* expected;
    };

    // A whole double keeps its ".0", so a reader can tell 3.0 from the int 3. JSON has no NaN or
    // infinity, so both become null. -9007199254740993 lies just past the integers a double holds
    // exactly (2 to the power 53) and would change if it were written by way of one.
    const Case cases[] = {
        {juce::var(), "null"},
        {juce::var (false), "false"},
        {juce::var (0), "0"},
        {juce::var (-2147483647 - 1), "-2147483648"},
        {juce::var ((juce::int64)-9007199254740993LL), "-9007199254740993"},
        {juce::var (0.5), "0.5"},
        {juce::var (3.0), "3.0"},
        {juce::var (0.1), "0.1"},
        {juce::var (1.0e21), "1e+21"},
        {juce::var (std::numeric_limits<double>::quiet_NaN()), "null"},
        {juce::var (std::numeric_limits<double>::infinity()), "null"},
        {juce::var ("plain"), "\"plain\""},
        {juce::var (list), "[true,null,-3,1099511627776]"},
        {juce::var (juce::Array<juce::var>()), "[]"},
        {juce::var (new juce::DynamicObject()), "{}"},
        {objectOf ({{"z", 1}, {"a", juce::var (list)}, {"m", objectOf ({{"x", "y"}})}}),
         "{\"z\":1,\"a\":[true,null,-3,1099511627776],\"m\":{\"x\":\"y\"}}"},
    };

    for (auto& c : cases)
        EXPECT_EQ (JsonWriter::compact (c.value), c.expected) << c.expected;
}

TEST (JsonWriterTest, DecimalPlacesCapRoundsLongerFractions)
{
    struct Case
    {
        double value;
        const char* expected;
    };

    // The cap counts places after the point, not significant digits. 123456.000000000001 is
    // already 123456.0 as a double, whose neighbours there lie about 1.5e-11 apart. 1e+21 has no
    // places to cut and keeps its exponent.
    const Case cases[] = {
        {0.1, "0.1"},                     // short enough: as without a cap
        {1.0 / 3.0, "0.333333333333333"}, // 16 places rounded to 15
        {2.0 / 3.0, "0.666666666666667"},
        {0.1 + 0.2, "0.3"}, // 0.30000000000000004: trailing zeros go
        {1.5e-7, "1.5e-07"}, // 8 places, kept in its short form
        {1.0e-16, "0.0"},   // rounds to nothing
        {-1.0e-16, "0.0"},  // no "-0"
        {123456.000000000001, "123456.0"},
        {1.0e21, "1e+21"},
        {-0.123456789012345678, "-0.123456789012346"},
    };

    for (auto& c : cases)
        EXPECT_EQ (JsonWriter::compact (juce::var (c.value), 15), c.expected) << c.expected;

    // The cap reaches values inside an array too, and leaves the int 7 as it is.
    const juce::var nested (juce::Array<juce::var>{juce::var (1.0 / 3.0), juce::var (7)});
    EXPECT_EQ (JsonWriter::compact (nested, 15), "[0.333333333333333,7]");
    EXPECT_EQ (JsonWriter::compact (nested), "[0.3333333333333333,7]") << "no cap unless asked";
}

TEST (JsonWriterTest, EscapesAsJsonAllows)
{
    struct Case
    {
        juce::String text;
        const char* expected;
    };

    const Case cases[] = {
        {"quote \" backslash \\ slash /", R"("quote \" backslash \\ slash /")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {juce::String::charToString (7) + juce::String::charToString (0x1f), R"("\u0007\u001f")"},
        {utf8 ("caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"), "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
        {juce::String::charToString (0x2028), R"("\u2028")"},
        // Halves of a surrogate pair, as a reader that does not join them leaves them, become one
        // character again; a lone half cannot be UTF-8 and is escaped.
        {juce::String::charToString (0xd83d) + juce::String::charToString (0xde00), "\"\xf0\x9f\x98\x80\""},
        {"a" + juce::String::charToString (0xd83d) + "b", R"("a\ud83db")"},
        {juce::String::charToString (0xdc00), R"("\udc00")"},
    };

    for (auto& c : cases)
        EXPECT_EQ (JsonWriter::quoted (c.text), juce::String (juce::CharPointer_UTF8 (c.expected))) << c.expected;
}

TEST (JsonWriterTest, IndentedForm)
{
    const auto value = objectOf ({{"name", "x"},
                                  {"list", juce::Array<juce::var>{1, objectOf ({{"deep", true}})}},
                                  {"empty", juce::Array<juce::var>()},
                                  {"none", juce::var (new juce::DynamicObject())}});

    // Each level adds two blanks, and an empty array or object stays closed on its own line.
    EXPECT_EQ (JsonWriter::indented (value), "{\n"
                                             "  \"name\": \"x\",\n"
                                             "  \"list\": [\n"
                                             "    1,\n"
                                             "    {\n"
                                             "      \"deep\": true\n"
                                             "    }\n"
                                             "  ],\n"
                                             "  \"empty\": [],\n"
                                             "  \"none\": {}\n"
                                             "}");
    // Looks at the second line only: with a width of 4, its first 11 characters are four blanks
    // and the seven of "name": with its colon.
    EXPECT_EQ (JsonWriter::indented (value, 4).fromFirstOccurrenceOf ("\n", false, false).substring (0, 11),
               "    \"name\":");
}

TEST (JsonWriterTest, AnIndependentReaderReadsWhatWasWritten)
{
    // Puts the hard cases in one string: curly quotes, a character given as two surrogate halves,
    // a control character, a backslash, a quote and a slash.
    const auto tricky = utf8 ("\xe2\x80\x9cq\xe2\x80\x9d ") + juce::String::charToString (0xd83d) +
                        juce::String::charToString (0xde00) + " " + juce::String::charToString (1) + "\\\"/";
    const auto value = objectOf ({{"text", tricky},
                                  {"lone", "x" + juce::String::charToString (0xd800)},
                                  {"n", 0.1},
                                  {"big", (juce::int64)9007199254740993LL},
                                  {"list", juce::Array<juce::var>{juce::var(), false}}});

    const auto expected = R"({"text":"\u201cq\u201d \ud83d\ude00 \u0001\\\"/","lone":"x\ud800","n":0.1,)"
                          R"("big":9007199254740993,"list":[null,false]})";
    EXPECT_EQ (test::pythonJsonOfText (JsonWriter::compact (value)), expected);
    // Line breaks and blanks between values carry no meaning, so the indented form must read back
    // as the same text.
    EXPECT_EQ (test::pythonJsonOfText (JsonWriter::indented (value)), expected);
}

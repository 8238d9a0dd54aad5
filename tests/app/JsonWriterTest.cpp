#include "app/JsonWriter.h"

#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorlin::tolven;

namespace
{
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// Text that JUCE 7's own writer turns into JSON that neither it nor others read back as written.
juce::var awkwardValue()
{
    auto* inner = new juce::DynamicObject();
    inner->setProperty ("emoji", utf8 ("Gtr \xf0\x9f\x8e\xb8 / \xc3\xa9t\xc3\xa9"));
    inner->setProperty ("controls", juce::String ("bell\a tab\t nl\n cr\r quote\" back\\ one\x01 del\x7f"));
    inner->setProperty ("empty", juce::var (new juce::DynamicObject()));

    juce::Array<juce::var> list{juce::var (1),
                                juce::var ((juce::int64)9007199254740993LL),
                                juce::var (0.1),
                                juce::var (-2.5e300),
                                juce::var (true),
                                juce::var (false),
                                juce::var(),
                                juce::var (std::numeric_limits<double>::quiet_NaN()),
                                juce::var (juce::Array<juce::var>())};

    auto* root = new juce::DynamicObject();
    root->setProperty ("z first", juce::var (inner));
    root->setProperty (utf8 ("\xf0\x9f\x8e\xb9 key"), juce::var (list));
    return juce::var (root);
}
} // namespace

TEST (JsonWriter, AnotherReaderReadsWhatWasWritten)
{
    test::TemporaryHome home;
    const auto file = home.home().getChildFile ("awkward.json");

    for (const bool indented : {true, false})
    {
        SCOPED_TRACE (indented ? "indented" : "on one line");
        ASSERT_TRUE (file.replaceWithText (toJsonText (awkwardValue(), indented)));

        // Python writes back what it read, with every character outside ASCII escaped.
        const auto [code, output] = test::runToEnd (
            juce::File ("/usr/bin/python3"),
            {"-c",
             "import json, sys; print(json.dumps(json.load(open(sys.argv[1], encoding='utf-8')), ensure_ascii=True))",
             file.getFullPathName()},
            home.environment());

        EXPECT_EQ (code, 0) << output;
        EXPECT_EQ (output.trimEnd(),
                   "{\"z first\": {\"emoji\": \"Gtr \\ud83c\\udfb8 / \\u00e9t\\u00e9\", "
                   "\"controls\": \"bell\\u0007 tab\\t nl\\n cr\\r quote\\\" back\\\\ one\\u0001 del\\u007f\", "
                   "\"empty\": {}}, "
                   "\"\\ud83c\\udfb9 key\": [1, 9007199254740993, 0.1, -2.5e+300, true, false, null, null, []]}");
    }
}

TEST (JsonWriter, JucesParserReadsItBackUnchanged)
{
    const auto original = awkwardValue();
    const auto back = juce::JSON::parse (toJsonText (original, true));

    EXPECT_EQ (back["z first"]["emoji"].toString(), original["z first"]["emoji"].toString());
    EXPECT_EQ (back["z first"]["controls"].toString(), original["z first"]["controls"].toString());
    EXPECT_EQ (back[juce::Identifier (utf8 ("\xf0\x9f\x8e\xb9 key"))].size(), 9);
}

TEST (JsonWriter, LayoutKeepsKeyOrder)
{
    const juce::var object (new juce::DynamicObject());
    object.getDynamicObject()->setProperty ("b", 1);
    object.getDynamicObject()->setProperty ("a", juce::Array<juce::var>{2, 3});

    EXPECT_EQ (toJsonText (object, false), "{\"b\":1,\"a\":[2,3]}");
    EXPECT_EQ (toJsonText (object, true), "{\n  \"b\": 1,\n  \"a\": [\n    2,\n    3\n  ]\n}");
    EXPECT_EQ (toJsonText (juce::var (0.5), false), "0.5");
    EXPECT_EQ (toJsonText (juce::var (std::numeric_limits<double>::infinity()), false), "null");
}

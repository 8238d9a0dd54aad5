/*
 * Runs the JSON reader over accepted, refused and extreme texts and compares the JUCE values it
 * gives. One form of parseJson returns the value, void when the text is refused; the other returns
 * a result with a message and fills a value passed in. Two number helpers are tested beside it,
 * which read a number out of looser text and fit a value into an int. The last tests cover
 * objects: the order of members, repeated names, the limits on members and names, and the keyed
 * paths where those limits are lifted.
 */
#include "app/base/JsonParser.h"

#include "app/base/JsonWriter.h"
#include "app/base/KeyedObject.h"
#include "app/base/LinearBuild.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <memory>

using namespace quorlin::tolven;

TEST (JsonParser, ReadsWhatJuceReads)
{
    const auto value =
        parseJson (R"({"a": 1, "b": [true, false, null], "c": {"d": "e"}, "big": 4294967296, "f": -2.5e3})");
    ASSERT_TRUE (value.isObject());
    // The number's type follows its size and spelling: 1 is an int, 4294967296 (2 to the power 32)
    // needs an int64, and -2.5e3 is a double.
    EXPECT_TRUE (value["a"].isInt());
    EXPECT_EQ ((int)value["a"], 1);
    ASSERT_TRUE (value["b"].isArray());
    EXPECT_EQ (value["b"].size(), 3);
    // JSON's null is read as a void var, the same value a refused text gives, so a caller who must
    // tell them apart needs the form that returns a result.
    EXPECT_TRUE (value["b"][2].isVoid());
    EXPECT_EQ (value["c"]["d"].toString(), "e");
    EXPECT_TRUE (value["big"].isInt64());
    EXPECT_EQ ((juce::int64)value["big"], 4294967296LL);
    EXPECT_DOUBLE_EQ ((double)value["f"], -2500.0);
}

TEST (JsonParser, JoinsSurrogatePairsAndReplacesLoneOnes)
{
    struct Case
    {
        const char* json;
        const char* utf8;
    };

    const Case cases[] = {
        {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
        {R"("a\u00e9b")", "a\xC3\xA9"
                          "b"},
        {"\"\xF0\x9F\x98\x80\"", "\xF0\x9F\x98\x80"},
        {R"("\uD83D")", "\xEF\xBF\xBD"},
        {R"("\uDE00x")", "\xEF\xBF\xBD"
                         "x"},
        {R"("\uD83Dx")", "\xEF\xBF\xBD"
                         "x"},
        {R"("\uD83D\u0041")", "\xEF\xBF\xBD"
                              "A"},
        {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
    };

    for (const auto& c : cases)
    {
        juce::var value;
        ASSERT_TRUE (parseJson (juce::String::fromUTF8 (c.json), value).wasOk()) << c.json;
        EXPECT_EQ (value.toString(), juce::String::fromUTF8 (c.utf8)) << c.json;
    }
}

TEST (JsonParser, RefusesWhatIsNotJson)
{
    // Among these are spellings that looser readers take: trailing commas, bare or single-quoted
    // names, leading zeros, a point without digits on both sides, a raw tab inside a string, and a
    // second value after the first.
    const char* bad[] = {
        "",        "   ",         "{",        "[1,]",    "{\"a\" 1}", "{\"a\":1,}", "{a:1}",          "'x'",
        "01",      "1.",          ".5",       "-",       "1e",        "tru",        "\"unterminated", "\"tab\there\"",
        "\"\\x\"", "\"\\u12G4\"", "{} extra", "[1] [2]", "NaN",       "Infinity",
    };

    for (auto* text : bad)
    {
        // Starts as 42 so that a void value afterwards proves a failed parse clears it and leaves
        // no old value behind.
        juce::var value (42);
        EXPECT_TRUE (parseJson (text, value).failed()) << text;
        EXPECT_TRUE (value.isVoid()) << text;
    }
}

TEST (JsonParser, DeepNestingIsRefusedNotACrash)
{
    // 100000 open brackets would exhaust the stack of a reader that recursed without a limit. 200
    // levels must still be read, so the limit lies between the two.
    const auto deep = juce::String::repeatedString ("[", 100000) + juce::String::repeatedString ("]", 100000);
    EXPECT_TRUE (parseJson (deep).isVoid());

    const auto fine = juce::String::repeatedString ("[", 200) + juce::String::repeatedString ("]", 200);
    EXPECT_TRUE (parseJson (fine).isArray());
}

TEST (JsonParser, NumbersIgnoreTheLocale)
{
    const char* previous = std::setlocale (LC_NUMERIC, nullptr);
    // Copied because the text setlocale returns may be overwritten by the next call to it.
    const std::string saved = previous != nullptr ? previous : "C";

    // German writes a decimal comma, which would make a locale-bound conversion stop at the point
    // in 0.25. Where that locale isn't installed, setlocale returns null and changes nothing, and
    // C.UTF-8 is set in its place.
    if (std::setlocale (LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale (LC_NUMERIC, "C.UTF-8");

    EXPECT_DOUBLE_EQ ((double)parseJson ("[0.25]")[0], 0.25);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one.
    std::setlocale (LC_NUMERIC, saved.c_str());
}

TEST (JsonParser, AByteOrderMarkIsSkipped)
{
    EXPECT_EQ ((int)parseJson (juce::String::fromUTF8 ("\xEF\xBB\xBF{\"a\": 3}"))["a"], 3);
}

TEST (JsonParser, NumbersAtTheEdgesOfADouble)
{
    const auto infinity = std::numeric_limits<double>::infinity();
    // Numbers out of range are read, not refused: too large gives infinity, too small gives zero,
    // and both keep their sign. The exponent alone can't decide it: 0.1e309 is still 1e308, while
    // the long run of digits before e300 passes the range. 9223372036854775808 is one more than an
    // int64 holds, so it becomes a double.
    const struct
    {
        const char* json;
        double value;
    } cases[] = {
        {"1e9999999999", infinity},
        {"-1e99999999999", -infinity},
        {"1e-99999999999", 0.0},
        {"-1e-99999999999", -0.0},
        {"0.00000000000000000000001e-330", 0.0},
        {"100000000000000000000000000000000e300", infinity},
        {"0.1e309", 1e308},
        {"1.7976931348623157e308", 1.7976931348623157e308},
        {"9223372036854775808", 9223372036854775808.0},
        {"-9223372036854775809", -9223372036854775809.0},
        {"2.5E+2", 250.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.json);
        juce::var value;
        const auto result = parseJson (c.json, value);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_TRUE (value.isDouble());
        EXPECT_EQ ((double)value, c.value);
        // -0.0 compares equal to 0.0, so the sign needs its own check.
        EXPECT_EQ (std::signbit ((double)value), std::signbit (c.value));
    }

    // The largest int64 is still read as an integer; the double begins one above it.
    EXPECT_TRUE (parseJson ("9223372036854775807").isInt64());
}

TEST (JsonParser, ATextsLeadingNumberIsReadWithoutOverflow)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // Looser than parseJson: leading blanks, a plus sign, ".5", "5." and any text after the number
    // are taken. A text that doesn't start with a number gives 0. In the last case the exponent
    // ends at the second E, is hugely negative, and so gives 0.
    const struct
    {
        const char* text;
        double expected;
    } cases[] = {
        {"12", 12.0},
        {"  -3 dB", -3.0},
        {"+2.5x", 2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e+2", 100.0},
        {"4e", 4.0}, // an exponent without digits is left
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {"--1", 0.0},
        {"1e400", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0.0},
        // An exponent too long for an int: it wrapped round before.
        {"1e4294967297", infinity},
        {"000430e-8350363730728260E0E066-3 dB", 0.0},
    };

    for (const auto& c : cases)
        EXPECT_EQ (leadingNumber (c.text), c.expected) << c.text;
}

TEST (JsonParser, IntOfNumberOnlyInIntsRange)
{
    const double infinity = std::numeric_limits<double>::infinity();
    // The second argument of intOfNumber, -1 here, comes back for what isn't a number or doesn't
    // fit. Fractions are cut towards zero before the range counts: 2147483647.5 becomes the
    // largest int, 2147483648.0 is refused. 4294967297 is 2 to the power 32 plus 1, which a plain
    // cast would commonly turn into 1. Texts go by their leading number, and a bool isn't taken as
    // one.
    const struct
    {
        juce::var value;
        int expected;
    } cases[] = {
        {juce::var (7), 7},
        {juce::var ((juce::int64)-2147483648LL), std::numeric_limits<int>::min()},
        {juce::var ((juce::int64)4294967297LL), -1},
        {juce::var (2.9), 2},
        {juce::var (-2.9), -2},
        {juce::var (2147483647.5), std::numeric_limits<int>::max()},
        {juce::var (2147483648.0), -1},
        {juce::var (-2147483649.0), -1},
        {juce::var (infinity), -1},
        {juce::var (-infinity), -1},
        {juce::var (std::numeric_limits<double>::quiet_NaN()), -1},
        {juce::var ("12"), 12},
        {juce::var (" -12 tracks"), -12},
        {juce::var ("99999999999999999999"), -1},
        {juce::var ("1e4294967297"), -1},
        {juce::var ("tracks"), -1},
        {juce::var ("-"), -1},
        {juce::var (""), -1},
        {juce::var (true), -1},
        {juce::var(), -1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (intOfNumber (c.value, -1), c.expected) << c.value.toString();
}

// Members are appended and named after the whole document is read; what comes out must be what
// setting each member in turn gives, names found by any Identifier made elsewhere.
TEST (JsonParser, MembersKeepTheirOrderAndARepeatedNameSetsTheFirstOnesValue)
{
    for (const int members : {3, 40})
    {
        SCOPED_TRACE (members);
        juce::String text = "{\"\": 0, \" \": 1";
        auto expected = std::make_unique<juce::DynamicObject>();
        expected->setProperty (" ", 1);

        for (int i = 0; i < members; ++i)
        {
            // The modulo makes names repeat. With 3 members they are m0, m1, m0, so m0 ends up
            // holding {"in2": 2}; with 40 they run from m0 to m20 and then from m0 to m18.
            text << ", \"m" << (i % (members / 2 + 1)) << "\": {\"in" << i << "\": " << i << "}";
            auto inner = std::make_unique<juce::DynamicObject>();
            inner->setProperty ("in" + juce::String (i), i);
            // The var takes over the released object and frees it with its last reference.
            expected->setProperty ("m" + juce::String (i % (members / 2 + 1)), juce::var (inner.release()));
        }

        const auto summer = juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9");
        const auto value = parseJson (text + ", \"" + summer + "\": \"x\"}");
        expected->setProperty (summer, "x");
        ASSERT_TRUE (value.isObject());
        EXPECT_EQ (juce::JSON::toString (value, true), juce::JSON::toString (juce::var (expected.release()), true));

        const auto last = members - 1;
        // The last value written must win. For 40 members, last is 39 and 39 % 21 is 18, so m18
        // holds in39 with the value 39.
        EXPECT_EQ ((int)value[juce::Identifier ("m" + juce::String (last % (members / 2 + 1)))]
                             [juce::Identifier ("in" + juce::String (last))],
                   last);
        EXPECT_TRUE (value.getDynamicObject()->hasProperty (summer));

        // Setting a read name again replaces it, as it would a name set by the program.
        value.getDynamicObject()->setProperty ("m0", 7);
        // Setting m0 adds no member: for 3 members there are still m0, m1, the blank name and the
        // accented one, which is 2 + 2.
        EXPECT_EQ (value.getDynamicObject()->getProperties().size(), members / 2 + 1 + 2);
    }
}

// Each member is set past the members before it and each distinct name goes into JUCE's one
// sorted pool: an object may hold only so many members and a document only so many names.
TEST (JsonParser, MembersAndNamesPastTheirLimitsAreRefused)
{
    // Objects of keys k<first> onwards, each of `each` members, repeating a name in each.
    const auto objects = [] (int first, int last, int each)
    {
        // For example, objects (0, 3, 2) gives [{"k0":0,"k0":0,"k1":1},{"k2":0,"k2":2}]: each
        // object starts with its first name set to 0 and then sets it again.
        juce::String text = "[";
        for (int from = first; from < last; from += each)
        {
            text << (from == first ? "{" : ",{") << "\"k" << from << "\":0";
            for (int i = from; i < juce::jmin (last, from + each); ++i)
                text << ",\"k" << i << "\":" << i;
            text << "}";
        }
        return text + "]";
    };

    // The text holds one member more than the limit, but its first name comes twice; a repeat adds
    // no member, so the object just fits.
    const auto fits = parseJson (objects (0, TreeLimits::mostMembers, TreeLimits::mostMembers));
    ASSERT_TRUE (fits.isArray());
    EXPECT_EQ (fits[0].getDynamicObject()->getProperties().size(), TreeLimits::mostMembers);
    EXPECT_EQ ((int)fits[0]["k7"], 7);
    EXPECT_EQ ((int)fits[0]["k0"], 0) << "a repeated name sets the first member's value";

    juce::var value;
    const auto tooMany = parseJson (objects (0, TreeLimits::mostMembers + 1, TreeLimits::mostMembers + 1), value);
    EXPECT_TRUE (tooMany.failed());
    EXPECT_TRUE (tooMany.getErrorMessage().startsWith ("JSON: an object of more than 4096 members at character "))
        << tooMany.getErrorMessage();

    // 1000 names an object stays well below the limit of members, so the count of distinct names
    // over the whole document is what decides here.
    EXPECT_TRUE (parseJson (objects (0, TreeLimits::mostNames, 1000)).isArray());
    const auto names = parseJson (objects (0, TreeLimits::mostNames + 1, 1000), value);
    EXPECT_TRUE (names.failed());
    EXPECT_TRUE (names.getErrorMessage().startsWith ("JSON: more than 8192 distinct names at character "))
        << names.getErrorMessage();
}

// A store of the program's own names its members by tracks and projects: at its keyed paths an
// object takes as many members and names as its text holds, in its order; elsewhere the limits
// of outside text stay.
TEST (JsonParser, KeyedPathsTakeAsManyMembersAsTheTextHolds)
{
    juce::MemoryOutputStream out;
    out << "{";
    // Ten entries past the limit of names, 8202 in all, so the last is song 8201. Song 0 is then
    // written a second time with another value.
    for (int i = 0; i < TreeLimits::mostNames + 10; ++i)
        out << (i == 0 ? "" : ",") << "\"/music/song " << i << ".als\":{\"k" << i << "\":{\"source\":\"track\"}}";
    out << ",\"/music/song 0.als\":{\"again\":{}}}";
    const auto text = out.toString();

    juce::var keyed;
    // Each path is a list of names from the root: the empty one marks the root itself and "*"
    // marks each of its members. The objects below those, such as {"source":"track"}, stay
    // ordinary ones.
    ASSERT_TRUE (parseJson (text, keyed, {juce::StringArray(), juce::StringArray ("*")}).wasOk());
    auto* projects = KeyedObject::of (keyed);
    ASSERT_NE (projects, nullptr);
    EXPECT_EQ (projects->size(), TreeLimits::mostNames + 10);
    EXPECT_EQ (projects->members().front().name, "/music/song 0.als");
    EXPECT_EQ (projects->members().back().name, "/music/song 8201.als");
    // A repeated name sets the first member's value, as for any object.
    EXPECT_NE (KeyedObject::of (*projects->find ("/music/song 0.als"))->find ("again"), nullptr);
    const auto* project = projects->find ("/music/song 17.als");
    ASSERT_NE (project, nullptr);
    ASSERT_NE (KeyedObject::of (*project), nullptr);
    EXPECT_EQ (KeyedObject::of (*project)->find ("k17")->getProperty ("source", {}).toString(), "track");
    // The repeated song 0 has its new value at its first place, not at the end.
    EXPECT_TRUE (JsonWriter::compact (keyed).startsWith ("{\"/music/song 0.als\":{\"again\":{}},"));

    // Without the keyed level the entries' own names pass the limit of a document's names.
    juce::var plain;
    EXPECT_TRUE (parseJson (text, plain, {juce::StringArray()}).failed());
    // With no keyed path at all, the root object alone already has more members than an ordinary
    // one may hold.
    EXPECT_TRUE (parseJson (text, plain).failed());

    // Only the named member is keyed; the others stay objects of the usual kind.
    juce::var settings;
    ASSERT_TRUE (parseJson ("{\"trackInputs\":{\"a\":{\"input\":1}},\"projects\":{\"live\":{}}}", settings,
                            {juce::StringArray ("trackInputs")})
                     .wasOk());
    EXPECT_NE (settings.getDynamicObject(), nullptr);
    EXPECT_NE (KeyedObject::of (settings["trackInputs"]), nullptr);
    EXPECT_NE (settings["projects"].getDynamicObject(), nullptr);
    EXPECT_EQ (JsonWriter::compact (settings), "{\"trackInputs\":{\"a\":{\"input\":1}},\"projects\":{\"live\":{}}}");
}

/*
 * Checks the JSON text in which the values of one registry key are kept, and the UTF-8 check
 * beside it. One list of sample values goes through write and read, and also through Python's
 * reader, so that both directions are held to the same data. The other tests feed read
 * hand-written text: escapes, names given twice and files it has to refuse. A refusal must give a
 * reason and leave no values behind.
 */
#include "driver/platform/RegistryKeyFile.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

using namespace quorlin::platform::registry;

namespace
{
// Holds the edges of the types, such as the largest 32-bit and 64-bit numbers and text with
// quotes, backslashes and control characters. The Python script names several of these values, so
// a change here may need one there.
std::vector<Value> everyKind()
{
    // The Unicode literal is split before its "e" because a hex escape takes all the hex digits
    // that follow: \x9fe would be read as one escape.
    return {
        Value::makeString ("Target", "Focusrite USB ASIO"),
        Value::makeString ("Quoted", "a \"b\" \\ c\n\t\x01 end"),
        // "Grüße 😀": non-ASCII text stays UTF-8.
        Value::makeString ("Unicode", "Gr\xc3\xbc\xc3\x9f"
                                      "e \xf0\x9f\x98\x80"),
        Value::makeString ("Path", "%APPDATA%\\Quorlin", ValueType::expandString),
        Value::makeDword ("SmallBuffer", 32),
        Value::makeDword ("Largest", 0xffffffffu),
        Value::makeQword ("Huge", 18446744073709551615ull),
        Value::makeBinary ("Blob", {0x00, 0xff, 0x10, 0xab}),
        Value::makeMultiString ("List", {"one", "two \xc3\xa9"}),
        Value::makeString ("", "the key's default value"),
    };
}
} // namespace

TEST (RegistryKeyFileTest, EveryTypeComesBackAsItWasWritten)
{
    const auto values = everyKind();
    std::vector<Value> back;
    std::string error;

    ASSERT_TRUE (RegistryKeyFile::read (RegistryKeyFile::write (values), back, error)) << error;
    // Stops the test on a wrong count, as the loop indexes both lists. Values are compared by
    // position, so their order has to survive too.
    ASSERT_EQ (back.size(), values.size());

    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ (back[i].name, values[i].name);
        EXPECT_TRUE (back[i].sameData (values[i])) << values[i].name;
    }

    // A key without values is still a complete file and must not be taken for a broken one.
    std::vector<Value> none;
    ASSERT_TRUE (RegistryKeyFile::read (RegistryKeyFile::write ({}), none, error)) << error;
    EXPECT_TRUE (none.empty());
}

// A round trip alone would miss a mistake that write and read make alike, so another parser looks
// at the written text. The largest QWORD is stored as text, since many JSON readers hold numbers
// as doubles, which are exact only up to 2^53.
TEST (RegistryKeyFileTest, AnIndependentReaderSeesTheSameValues)
{
    quorlin::tolven::test::TemporaryHome home;
    const auto file = home.home().getChildFile ("Driver.json");
    ASSERT_TRUE (file.replaceWithText (juce::String::fromUTF8 (RegistryKeyFile::write (everyKind()).c_str())));

    // Python's json module checks the whole file, escapes and UTF-8 included.
    const auto script = "import json,sys\n"
                        "d=json.load(open(sys.argv[1],encoding='utf-8'))\n"
                        "assert d['format']=='Quorlin registry key' and d['version']==1\n"
                        "v={e['name']:(e['type'],e['data']) for e in d['values']}\n"
                        "assert v['Quoted']==('REG_SZ','a \"b\" \\\\ c\\n\\t\\x01 end'), v['Quoted']\n"
                        "assert v['Unicode']==('REG_SZ','Gr\\u00fc\\u00dfe \\U0001F600')\n"
                        "assert v['SmallBuffer']==('REG_DWORD',32)\n"
                        "assert v['Largest']==('REG_DWORD',4294967295)\n"
                        "assert v['Huge']==('REG_QWORD','18446744073709551615')\n"
                        "assert v['Blob']==('REG_BINARY','00ff10ab')\n"
                        "assert v['List']==('REG_MULTI_SZ',['one','two \\u00e9'])\n"
                        "print('ok')\n";

    // With -c, Python puts the file's path in sys.argv[1]. A failed assert ends it with a code
    // other than 0, and the output then tells which value differed.
    const auto [code, output] =
        quorlin::tolven::test::runToEnd (juce::File ("/usr/bin/python3"), {"-c", script, file.getFullPathName()}, {});
    EXPECT_EQ (code, 0) << output;
    EXPECT_EQ (output.trim(), "ok");
}

// The pair D83D DE00 stands for 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, which is F0 9F 98 80 in
// UTF-8. Writing each half by itself would give invalid UTF-8.
TEST (RegistryKeyFileTest, EscapedSurrogatePairsJoinIntoOneCharacter)
{
    // A raw literal, so the backslashes reach the reader as they stand and it has to resolve the
    // escapes, "\/" included.
    const std::string text = R"({"format": "Quorlin registry key", "version": 1, "values": [
        {"name": "Face", "type": "REG_SZ", "data": "\uD83D\uDE00 \u00e9\/"}]})";
    std::vector<Value> values;
    std::string error;

    ASSERT_TRUE (RegistryKeyFile::read (text, values, error)) << error;
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0].text, "\xf0\x9f\x98\x80 \xc3\xa9/");
}

TEST (RegistryKeyFileTest, FilesOfAnotherFormAreRefusedWithAReason)
{
    // Ends inside the open values array. A row adds its entry and the closing brackets, so the
    // entry is the one thing wrong with it.
    const std::string head = R"({"format": "Quorlin registry key", "version": 1, "values": [)";
    const struct
    {
        const char* label;
        std::string text;
    } cases[] = {
        {"not JSON", "{ nope"},
        {"empty", ""},
        {"text after the object", head + "]} x"},
        {"another format", R"({"format": "something else", "version": 1, "values": []})"},
        {"another version", R"({"format": "Quorlin registry key", "version": 2, "values": []})"},
        {"no values", R"({"format": "Quorlin registry key", "version": 1})"},
        {"unknown type", head + R"({"name": "a", "type": "REG_LINK", "data": ""}]})"},
        {"DWORD over 32 bits", head + R"({"name": "a", "type": "REG_DWORD", "data": 4294967296}]})"},
        {"negative DWORD", head + R"({"name": "a", "type": "REG_DWORD", "data": -1}]})"},
        {"fractional DWORD", head + R"({"name": "a", "type": "REG_DWORD", "data": 1.5}]})"},
        {"DWORD as text", head + R"({"name": "a", "type": "REG_DWORD", "data": "1"}]})"},
        {"odd hex", head + R"({"name": "a", "type": "REG_BINARY", "data": "abc"}]})"},
        {"bad hex", head + R"({"name": "a", "type": "REG_BINARY", "data": "zz"}]})"},
        {"QWORD over 64 bits", head + R"({"name": "a", "type": "REG_QWORD", "data": "18446744073709551616"}]})"},
        {"missing data", head + R"({"name": "a", "type": "REG_SZ"}]})"},
        {"lone surrogate", head + R"({"name": "a", "type": "REG_SZ", "data": "\uD83D"}]})"},
        {"raw control character", head + "{\"name\": \"a\", \"type\": \"REG_SZ\", \"data\": \"a\x01\"}]}"},
        {"not UTF-8", head + "{\"name\": \"a\", \"type\": \"REG_SZ\", \"data\": \"\xc3\x28\"}]}"},
        {"unclosed text", head + R"({"name": "a)"},
        {"nested without end", std::string (5000, '[')},
    };

    for (auto& c : cases)
    {
        // Starts with a value in the list, so the check for an empty one proves that a failed read
        // clears what the caller passed in.
        std::vector<Value> values{Value::makeDword ("stale", 1)};
        std::string error;
        EXPECT_FALSE (RegistryKeyFile::read (c.text, values, error)) << c.label;
        EXPECT_FALSE (error.empty()) << c.label;
        EXPECT_TRUE (values.empty()) << c.label;
    }
}

// Names are matched without regard to case, as in the Windows registry, so "TARGET" repeats
// "Target". The repeat is dropped without making the read fail.
TEST (RegistryKeyFileTest, ANameGivenTwiceKeepsItsFirstValue)
{
    const std::string text = R"({"format": "Quorlin registry key", "version": 1, "values": [
        {"name": "Target", "type": "REG_SZ", "data": "first"},
        {"name": "TARGET", "type": "REG_SZ", "data": "second"}]})";
    std::vector<Value> values;
    std::string error;

    ASSERT_TRUE (RegistryKeyFile::read (text, values, error)) << error;
    ASSERT_EQ (values.size(), 1u);
    EXPECT_EQ (values[0].text, "first");
}

// Correct lead and continuation bits aren't enough, the decoded number counts too: C0 AF gives
// 0x2F, which fits in one byte, ED A0 80 gives 0xD800, and F4 90 80 80 gives 0x110000, one above
// the last code point.
TEST (RegistryKeyFileTest, Utf8CheckRefusesMalformedSequences)
{
    const struct
    {
        const char* text;
        bool valid;
    } cases[] = {
        {"plain", true},
        {"\xc3\xa9", true},
        {"\xf0\x9f\x98\x80", true},
        {"\xc3", false},             // cut short
        {"\xc0\xaf", false},         // overlong "/"
        {"\xed\xa0\x80", false},     // a surrogate
        {"\xf4\x90\x80\x80", false}, // beyond U+10FFFF
        {"\x80", false},             // a lone continuation byte
        {"\xe2\x82", false},         // cut short at the end
    };

    for (auto& c : cases)
        EXPECT_EQ (isValidUtf8 (c.text), c.valid) << c.text;
}

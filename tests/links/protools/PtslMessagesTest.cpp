/*
 * Checks the protobuf bytes of requests and responses, and the rules for reading the JSON they
 * carry. Expected bytes are written out by hand, so the encoder and decoder are each held to the
 * wire format and not just to each other. One case also passes an encoded request to protoc as an
 * independent reader, which has to be installed. The later cases start from JSON text or values
 * and cover error lists, member lookup, enum values and flags.
 */
#include "links/protools/PtslMessages.h"
#include "tests/support/ChildProgram.h"

#include <gtest/gtest.h>

namespace quorlin::tolven::ptsl
{
namespace
{
    // Takes ints because values such as 0xE9 don't fit a signed char without a narrowing error in
    // a braced list. Zero bytes are kept, since the result is a std::string and not a C string.
    std::string bytes (std::initializer_list<int> values)
    {
        std::string out;
        for (int v : values)
            out.push_back ((char)v);
        return out;
    }

    Request hostReadyCheck()
    {
        Request request;
        request.command = Command::HostReadyCheck;
        request.version = 2025;
        request.versionMinor = 10;
        request.versionRevision = 0;
        return request;
    }

    TEST (PtslMessages, hostReadyCheckAsProtocReadsIt)
    {
        const auto encoded = encodeRequest (hostReadyCheck());
        // A tag is the field number times 8 plus the wire type. 0x0A opens field 1, the header,
        // with 7 bytes. 0x10 0x0D is field 2 = 13, 0x18 0xE9 0x0F is field 3 = 105 + 15 * 128 =
        // 2025, and 0x28 0x0A is field 5 = 10. The zero revision and the empty texts aren't
        // written.
        EXPECT_EQ (encoded, bytes ({0x0A, 0x07, 0x10, 0x0D, 0x18, 0xE9, 0x0F, 0x28, 0x0A}));

        const juce::File protoc ("/usr/bin/protoc");
        ASSERT_TRUE (protoc.existsAsFile()) << "protoc is missing (protobuf-compiler comes with scripts/setup.sh)";
        const auto file = juce::File::createTempFile ("request.bin");
        file.replaceWithData (encoded.data(), encoded.size());
        // The shell is there for the "<", which feeds the file to protoc's standard input. The
        // file can be deleted once runToEnd is back.
        const auto [code, output] = test::runToEnd (
            juce::File ("/bin/sh"), {"-c", "/usr/bin/protoc --decode_raw < " + file.getFullPathName()}, {});
        file.deleteFile();
        EXPECT_EQ (code, 0);
        EXPECT_EQ (output, "1 {\n  2: 13\n  3: 2025\n  5: 10\n}\n");
    }

    TEST (PtslMessages, requestFieldsAndNegativeNumbers)
    {
        auto request = hostReadyCheck();
        request.sessionId = "s";
        request.body = "{}";
        // A negative int32 goes out as a 64-bit varint: nine bytes carry 7 bits each and the tenth
        // carries the last one, hence nine 0xFF and a 0x01.
        request.versionRevision = -1;
        const auto encoded = encodeRequest (request);
        // Header: command, version, session id, minor, then the revision sign-extended to 10 bytes.
        const auto header = bytes ({0x10, 0x0D, 0x18, 0xE9, 0x0F, 0x22, 0x01, 's',  0x28, 0x0A, 0x30,
                                    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
        // The header's size fits in one length byte because it is below 128; here it is 21. A
        // longer header would need a two-byte length in this expectation.
        EXPECT_EQ (encoded, bytes ({0x0A, (int)header.size()}) + header + bytes ({0x12, 0x02, '{', '}'}));

        // An empty request still carries its (empty) header.
        EXPECT_EQ (encodeRequest (Request{}), bytes ({0x0A, 0x00}));
    }

    TEST (PtslMessages, decodingResponses)
    {
        // Only a body: state 0, no errors.
        auto onlyBody = decodeResponse (bytes ({0x12, 0x02, '{', '}'}));
        ASSERT_TRUE (onlyBody);
        EXPECT_EQ (onlyBody->state, 0);
        EXPECT_EQ (onlyBody->body, "{}");
        EXPECT_TRUE (onlyBody->errorJson.isEmpty());

        // A header with fixed 64- and 32-bit fields among the known ones, and the last of two states.
        const auto header = bytes ({0x0A, 0x01, 'h', 0x10, 0x46, 0x18, 0x01, 0x19, 1,    2,    3,    4,   5,
                                    6,    7,    8,   0x1D, 1,    2,    3,    4,    0x18, 0x03, 0x38, 0x07});
        // 0x19 and 0x1D are field 3 with fixed 64-bit and 32-bit wire types. Their bytes must be
        // stepped over and not taken for the state, which is field 3 as a varint (0x18). That one
        // comes twice, as 1 and then 3, and the last wins.
        auto full = decodeResponse (bytes ({0x0A, (int)header.size()}) + header + bytes ({0x1A, 0x01, 'e'}));
        ASSERT_TRUE (full);
        EXPECT_EQ (full->headerText, "h");
        EXPECT_EQ (full->command, 70);
        EXPECT_EQ (full->state, 3);
        EXPECT_EQ (full->header7, 7);
        EXPECT_EQ (full->errorJson, "e");

        // A group in the header, a cut length, a cut varint and field number 0 don't decode.
        EXPECT_FALSE (decodeResponse (bytes ({0x0A, 0x02, 0x1B, 0x00})));
        EXPECT_FALSE (decodeResponse (bytes ({0x12, 0x05, 'a'})));
        EXPECT_FALSE (decodeResponse (bytes ({0x18, 0x80})));
        EXPECT_FALSE (decodeResponse (bytes ({0x02, 0x00})));
        // No bytes at all is a valid message without fields.
        EXPECT_TRUE (readProtoFields ({}));
    }

    TEST (PtslMessages, answersOfBrokenUtf8BecomeTextThatStaysInItsBytes)
    {
        // Each ends in the lead byte of a longer character, which once led trim past the end.
        const struct
        {
            std::string body;
            const char* text;
            // Whether the decoded text then parses as a JSON string. Of these cases just the
            // intact one does.
            bool json;
        } cases[] = {
            {bytes ({' ', 0xC3}), " \xEF\xBF\xBD", false},
            {bytes ({'{', ' ', 0xE2, 0x82}), "{ \xEF\xBF\xBD\xEF\xBF\xBD", false},
            {bytes ({0xF0, 0x9F, 0x98}), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", false},
            {bytes ({'"', 0xC3, 0xA9, '"'}), "\"\xC3\xA9\"", true},
        };

        for (const auto& c : cases)
        {
            // Wraps the body as field 2 with a one-byte length, which holds because each body is
            // shorter than 128 bytes.
            const auto response = decodeResponse (bytes ({0x12, (int)c.body.size()}) + c.body);
            ASSERT_TRUE (response);
            // Each broken byte becomes its own U+FFFD (EF BF BD), not one per broken character: E2
            // 82 gives two and F0 9F 98 gives three. Valid UTF-8 passes unchanged.
            EXPECT_EQ (response->body, juce::String::fromUTF8 (c.text));
            EXPECT_EQ (parseAnswer (response->body).isString(), c.json);
        }
    }

    TEST (PtslMessages, commandNames)
    {
        EXPECT_STREQ (commandName (Command::HostReadyCheck), "HostReadyCheck");
        EXPECT_STREQ (commandName (Command::SetTrackInputMonitorState), "SetTrackInputMonitorState");
        EXPECT_STREQ (commandName (Command::UnsubscribeFromEvents), "UnsubscribeFromEvents");
        // A number outside the known commands still gives text that can go into a message.
        EXPECT_STREQ (commandName ((Command)99), "?");
    }

    TEST (PtslMessages, errorLists)
    {
        struct Case
        {
            const char* entry;
            // -1 means the entry gave no type, and -2 that it gave one that is neither a known
            // name nor a number.
            int code;
            // The type as received, with its CEType_ prefix if it had one, even though the lookup
            // of the code accepts both forms.
            const char* typeText;
            // The number 1 marks a warning, but the text "True" doesn't.
            bool warning;
        };
        const Case cases[] = {
            {R"({"command_error_type":"CEType_PT_NoOpenedSession"})", 106, "CEType_PT_NoOpenedSession", false},
            {R"({"command_error_type":"PT_NoOpenedSession"})", 106, "PT_NoOpenedSession", false},
            {R"({"command_error_type":"134"})", 134, "134", false},
            {R"({"command_error_type":"PT_Nonsense"})", -2, "PT_Nonsense", false},
            {R"({"command_error_type":true})", -2, "true", false},
            {R"({"command_error_message":"m"})", -1, "", false},
            {R"({"commandErrorType":"SDK_VersionMismatch"})", 401, "SDK_VersionMismatch", false},
            {R"({"is_warning":"True"})", -1, "", false},
            {R"({"is_warning":1})", -1, "", true},
            {R"(7)", -1, "", false},
        };

        for (const auto& c : cases)
        {
            // Each entry is put into a list of one. Even a bare 7, which is no object, must yield
            // an error, so a malformed entry isn't lost.
            const auto errors = readErrors (juce::String ("{\"errors\":[") + c.entry + "]}");
            ASSERT_EQ (errors.size(), 1u) << c.entry;
            EXPECT_EQ (errors[0].code, c.code) << c.entry;
            EXPECT_EQ (errors[0].typeText, c.typeText) << c.entry;
            EXPECT_EQ (errors[0].isWarning, c.warning) << c.entry;
        }

        // Unreadable text and an errors value that isn't an array both give an empty list, the
        // same as an answer without errors.
        EXPECT_TRUE (readErrors ("not json").empty());
        EXPECT_TRUE (readErrors (R"({"errors":{}})").empty());

        const auto warningThenError = readErrors (
            R"({"errors":[{"command_error_type":"PT_Info","is_warning":true},{"command_error_type":"PT_HostIsBusy","command_error_message":"busy"}]})");
        // The summary passes over the warning and describes the error after it. With nothing but
        // warnings it is empty, and an entry with neither type nor message is summed up by its
        // code, "-1".
        EXPECT_EQ (errorSummary (warningThenError), "PT_HostIsBusy: busy");
        EXPECT_EQ (errorSummary (readErrors (R"({"errors":[{"is_warning":true}]})")), "");
        EXPECT_EQ (errorSummary (readErrors (R"({"errors":[3]})")), "-1");
    }

    TEST (PtslMessages, answerReadingRules)
    {
        // Blank text and broken JSON both give a void value, so callers need no separate error
        // path.
        EXPECT_TRUE (parseAnswer ("  ").isVoid());
        EXPECT_TRUE (parseAnswer ("{").isVoid());

        const auto answer = parseAnswer (R"({"session_path":1,"isHostReady":true})");
        EXPECT_EQ ((int)member (answer, "session_path"), 1);
        // Asked for in snake case, a member is also found under its camel case spelling, here
        // isHostReady.
        EXPECT_TRUE ((bool)member (answer, "is_host_ready"));
        EXPECT_TRUE (member (answer, "missing").isVoid());
        EXPECT_TRUE (member (juce::var (3), "x").isVoid());

        const NameTable table{{"A", 1}, {"B", 2}};
        // A number is taken as it is, even when the table has no such value, and a fraction is cut
        // off, so 2.9 gives 2. Text is read as digits or as an exact name, so "b" doesn't match
        // "B" and gives the fallback -1.
        EXPECT_EQ (enumValue (juce::var (7), table, -1), 7);
        EXPECT_EQ (enumValue (juce::var (2.9), table, -1), 2);
        EXPECT_EQ (enumValue (juce::var ("-12"), table, -1), -12);
        EXPECT_EQ (enumValue (juce::var ("B"), table, -1), 2);
        EXPECT_EQ (enumValue (juce::var ("b"), table, -1), -1);
        EXPECT_EQ (enumValue (juce::var (""), table, -1), -1);
        // A boolean is the text "true" or "false": no number and no name here.
        EXPECT_EQ (enumValue (juce::var (true), table, -1), -1);
        EXPECT_EQ (enumValue (juce::var (false), table, -1), -1);
        // Since a boolean is looked up as text, a table that has an entry named "true" does match
        // it.
        EXPECT_EQ (enumValue (juce::var (true), NameTable{{"true", 5}}, -1), 5);

        EXPECT_TRUE (flagValue (juce::var (true)));
        EXPECT_TRUE (flagValue (juce::var (1)));
        EXPECT_FALSE (flagValue (juce::var (0)));
        // Text counts as on just in this lower case spelling. A void value is off.
        EXPECT_TRUE (flagValue (juce::var ("true")));
        EXPECT_FALSE (flagValue (juce::var ("True")));
        EXPECT_FALSE (flagValue ({}));
    }
} // namespace
} // namespace quorlin::tolven::ptsl

/*
 * Writes requests and reads responses in protobuf's wire format, and supplies the forgiving JSON
 * lookups used on the text inside them. encodeRequest builds on the small append functions.
 * decodeResponse runs readProtoFields twice, once over the message and once over the header nested
 * in it. Broken bytes give no value at all, while JSON of an unexpected shape gives void, empty
 * text or a fallback.
 */
#include "links/protools/PtslMessages.h"
#include "app/base/Utf8Text.h"

#include "app/base/JsonParser.h"

namespace quorlin::tolven::ptsl
{
namespace
{
    // The wire type is the low three bits of a tag and tells how the value after it is stored.
    constexpr int wireVarint = 0;
    constexpr int wireFixed64 = 1;
    constexpr int wireLengthDelimited = 2;
    constexpr int wireFixed32 = 5;
    // 64 bits in groups of seven need ten bytes.
    constexpr int longestVarint = 10;

    // Writes seven bits per byte, lowest first, with the high bit set while more follow. 300
    // becomes 0xAC 0x02.
    void appendVarint (std::string& out, juce::uint64 value)
    {
        while (value >= 0x80)
        {
            out.push_back ((char)((value & 0x7f) | 0x80));
            value >>= 7;
        }

        out.push_back ((char)value);
    }

    void appendIntField (std::string& out, int number, juce::int32 value)
    {
        // Zero is left out, as proto3 does for a plain integer; the receiver takes a missing field
        // as 0. Field 5 with value 10 is written as 0x28 0x0A.
        if (value == 0)
            return;

        appendVarint (out, (juce::uint64)number * 8 + wireVarint);
        // Negative values are sign-extended to 64 bits, as protobuf writes an int32.
        appendVarint (out, (juce::uint64) (juce::int64)value);
    }

    // Writes the field even when bytes is empty, so a message always carries its header.
    // appendTextField skips empty text.
    void appendBytesField (std::string& out, int number, const std::string& bytes)
    {
        appendVarint (out, (juce::uint64)number * 8 + wireLengthDelimited);
        appendVarint (out, bytes.size());
        out += bytes;
    }

    void appendTextField (std::string& out, int number, const juce::String& text)
    {
        // The conversion comes first because the length on the wire counts UTF-8 bytes, not
        // characters.
        if (text.isNotEmpty())
            appendBytesField (out, number, text.toStdString());
    }

    // Reads one varint and moves position past it. False means that the bytes ran out or that the
    // tenth still announced another; position then stays where reading stopped.
    bool readVarint (const std::string& bytes, size_t& position, juce::uint64& value)
    {
        value = 0;

        for (int i = 0; i < longestVarint; ++i)
        {
            if (position >= bytes.size())
                return false;

            // The cast to an unsigned byte keeps values from 0x80 up from turning negative where
            // char is signed.
            const auto byte = (juce::uint8)bytes[position++];
            value |= (juce::uint64) (byte & 0x7f) << (7 * i);

            if ((byte & 0x80) == 0)
                return true;
        }

        return false;
    }

    // Drops each underscore and raises the letter after it: "is_record_enabled" becomes
    // "isRecordEnabled".
    juce::String lowerCamelCase (const char* key)
    {
        juce::String camel;
        bool upper = false;

        for (const char* c = key; *c != 0; ++c)
        {
            if (*c == '_')
            {
                upper = true;
                continue;
            }

            camel << (upper ? juce::CharacterFunctions::toUpperCase ((juce::juce_wchar)*c) : (juce::juce_wchar)*c);
            upper = false;
        }

        return camel;
    }

    // The names stand without the "CEType_" prefix, which readErrors removes before it looks them
    // up.
    const NameTable& errorCodes()
    {
        static const NameTable table{
            {"PT_UnknownError", 100},       {"PT_NoTracksFound", 105},    {"PT_NoOpenedSession", 106},
            {"PT_NoTrackFound", 107},       {"PT_InvalidParameter", 126}, {"PT_Forbidden", 127},
            {"PT_UnsupportedCommand", 133}, {"PT_HostNotReady", 134},     {"PT_CannotBeDone", 135},
            {"PT_CommandTimeout", 137},     {"PT_HostIsBusy", 138},       {"PT_Info", 200},
            {"SDK_VersionMismatch", 401},   {"SDK_NotImplemented", 402},  {"SDK_SessionIdParseError", 403},
            {"SDK_GrpcGeneric", 501},
        };
        return table;
    }
} // namespace

// The header is finished first, because its length has to be written before its bytes. The field
// numbers are the contract with the server and can't be changed freely. For version 5.0.0 only
// field 3 is written, since the two zeros are left out.
std::string encodeRequest (const Request& request)
{
    std::string header;
    appendTextField (header, 1, request.headerText);
    appendIntField (header, 2, (juce::int32)request.command);
    appendIntField (header, 3, request.version);
    appendTextField (header, 4, request.sessionId);
    appendIntField (header, 5, request.versionMinor);
    appendIntField (header, 6, request.versionRevision);

    std::string message;
    appendBytesField (message, 1, header);
    appendTextField (message, 2, request.body);
    return message;
}

// Splits a message into its fields, in order and with repeats kept. One malformed field discards
// them all; empty input is valid and gives an empty list.
std::optional<std::vector<ProtoField>> readProtoFields (const std::string& bytes)
{
    std::vector<ProtoField> fields;
    size_t position = 0;

    while (position < bytes.size())
    {
        juce::uint64 tag = 0;

        // A tag below 8 would mean field number 0, which protobuf doesn't allow.
        if (!readVarint (bytes, position, tag) || tag < 8)
            return std::nullopt;

        ProtoField field;
        field.number = (juce::int32) (tag >> 3);
        field.wireType = (juce::int32) (tag & 7);

        switch (field.wireType)
        {
        case wireVarint:
            if (!readVarint (bytes, position, field.varint))
                return std::nullopt;
            break;

        // Fixed-size values are stepped over but not kept: the field is listed with its number and
        // no value.
        case wireFixed64:
        case wireFixed32:
        {
            const size_t size = field.wireType == wireFixed64 ? 8 : 4;

            if (bytes.size() - position < size)
                return std::nullopt;

            position += size;
            break;
        }

        case wireLengthDelimited:
        {
            juce::uint64 length = 0;

            // Compares with what is left instead of adding to position, because a huge length
            // could wrap the sum round and pass.
            if (!readVarint (bytes, position, length) || length > bytes.size() - position)
                return std::nullopt;

            field.bytes.assign (bytes, position, (size_t)length);
            position += (size_t)length;
            break;
        }

        // The other wire types give no length to skip by, so reading can't go on.
        default:
            return std::nullopt;
        }

        fields.push_back (std::move (field));
    }

    return fields;
}

// Fields with an unknown number or an unexpected wire type are ignored, and a repeated field
// overwrites the earlier one. A broken header rejects the whole response.
std::optional<Response> decodeResponse (const std::string& bytes)
{
    const auto fields = readProtoFields (bytes);

    if (!fields)
        return std::nullopt;

    Response response;

    for (const auto& field : *fields)
    {
        if (field.number == 1 && field.wireType == wireLengthDelimited)
        {
            const auto header = readProtoFields (field.bytes);

            if (!header)
                return std::nullopt;

            for (const auto& part : *header)
            {
                if (part.number == 1 && part.wireType == wireLengthDelimited)
                {
                    response.headerText = textOfUtf8Bytes (part.bytes);
                    continue;
                }

                // varint is filled only for this wire type, so other parts must not reach the
                // switch.
                if (part.wireType != wireVarint)
                    continue;

                // Keeps the low 32 bits, which restores a negative int32 that was sent
                // sign-extended to ten bytes: 64 one bits become -1.
                const auto value = (juce::int32) (juce::uint32)part.varint;

                switch (part.number)
                {
                case 2:
                    response.command = value;
                    break;
                case 3:
                    response.state = value;
                    break;
                case 4:
                    response.header4 = value;
                    break;
                case 5:
                    response.header5 = value;
                    break;
                case 6:
                    response.header6 = value;
                    break;
                case 7:
                    response.header7 = value;
                    break;
                default:
                    break;
                }
            }
        }
        else if (field.number == 2 && field.wireType == wireLengthDelimited)
        {
            response.body = textOfUtf8Bytes (field.bytes);
        }
        else if (field.number == 3 && field.wireType == wireLengthDelimited)
        {
            response.errorJson = textOfUtf8Bytes (field.bytes);
        }
    }

    return response;
}

const char* commandName (Command command)
{
    switch (command)
    {
    case Command::GetTrackList:
        return "GetTrackList";
    case Command::HostReadyCheck:
        return "HostReadyCheck";
    case Command::ExportSessionInfoAsText:
        return "ExportSessionInfoAsText";
    case Command::GetSessionName:
        return "GetSessionName";
    case Command::GetSessionPath:
        return "GetSessionPath";
    case Command::GetPTSLVersion:
        return "GetPTSLVersion";
    case Command::RegisterConnection:
        return "RegisterConnection";
    case Command::SetTrackMuteState:
        return "SetTrackMuteState";
    case Command::SetTrackInputMonitorState:
        return "SetTrackInputMonitorState";
    case Command::SubscribeToEvents:
        return "SubscribeToEvents";
    case Command::PollEvents:
        return "PollEvents";
    case Command::UnsubscribeFromEvents:
        return "UnsubscribeFromEvents";
    case Command::none:
        break;
    }

    // Reached for none and for a number outside the enum, so messages always have some text to
    // show.
    return "?";
}

// Blank text or an object without a list gives no errors. The order is kept, and PtslClient relies
// on it when it looks at the first error's code.
std::vector<CommandError> readErrors (const juce::String& errorJson)
{
    std::vector<CommandError> errors;
    const auto list = member (parseAnswer (errorJson), "errors");

    if (!list.isArray())
        return errors;

    for (const auto& element : *list.getArray())
    {
        CommandError error;
        const auto type = member (element, "command_error_type");
        error.typeText = textOf (type);

        auto name = error.typeText;
        // The prefix is seven characters long. "CEType_PT_NoOpenedSession" is looked up as
        // "PT_NoOpenedSession" and gives 106, while typeText keeps the full name.
        if (name.startsWith ("CEType_"))
            name = name.substring (7);

        // -1 stands for an error without a type, -2 for one whose type isn't in the table.
        error.code = enumValue (juce::var (name), errorCodes(), type.isVoid() ? -1 : -2);
        error.message = textOf (member (element, "command_error_message"));
        error.isWarning = flagValue (member (element, "is_warning"));
        errors.push_back (std::move (error));
    }

    return errors;
}

// Describes the first error that isn't a warning, as type and message. Without a type the code is
// shown, so "-1" can appear. The result is empty when only warnings are left.
juce::String errorSummary (const std::vector<CommandError>& errors)
{
    for (const auto& error : errors)
    {
        if (error.isWarning)
            continue;

        auto summary = error.typeText.isNotEmpty() ? error.typeText : juce::String (error.code);

        if (error.message.isNotEmpty())
            summary << ": " << error.message;

        return summary;
    }

    return {};
}

juce::var parseAnswer (const juce::String& text)
{
    // Blank text counts as no answer and never reaches the parser.
    if (text.trim().isEmpty())
        return {};

    return parseJson (text);
}

// Void stands for a missing member and for an object that isn't one, so lookups can be nested
// without checks between them.
juce::var member (const juce::var& object, const char* key)
{
    auto* dynamic = object.getDynamicObject();

    if (dynamic == nullptr)
        return {};

    const juce::Identifier name (key);

    if (dynamic->hasProperty (name))
        return dynamic->getProperty (name);

    // Protobuf's JSON form may spell members in camel case, so "session_id" is also found as
    // "sessionId". The spelling with underscores wins when both are there.
    const auto camel = lowerCamelCase (key);

    if (camel.isNotEmpty() && dynamic->hasProperty (camel))
        return dynamic->getProperty (camel);

    return {};
}

// Accepts a number, digits as text, or a name that matches the table exactly, including case.
// Numbers aren't checked against the table: 99 comes back as 99, so callers that need a range must
// test it, as kindOf does.
int enumValue (const juce::var& value, const NameTable& table, int fallback)
{
    if (value.isInt() || value.isInt64() || value.isDouble())
        return intOfNumber (value, fallback);

    const auto text = textOf (value);

    // Has to come before the digit test, which empty text would pass as well.
    if (text.isEmpty())
        return fallback;

    if (text.containsOnly ("-0123456789"))
        return intOfNumber (text, fallback);

    for (const auto& [name, number] : table)
        if (text == name)
            return number;

    return fallback;
}

// A number is true unless it is 0. Of texts only "true" counts, so the text "1" is false, and so
// is a missing value.
bool flagValue (const juce::var& value)
{
    if (value.isBool() || value.isInt() || value.isInt64() || value.isDouble())
        return (bool)value;

    return textOf (value) == "true";
}

juce::String textOf (const juce::var& value)
{
    if (value.isVoid())
        return {};

    // Handled apart because a juce::var turns a boolean into "1" or "0".
    if (value.isBool())
        return (bool)value ? "true" : "false";

    return value.toString();
}

} // namespace quorlin::tolven::ptsl

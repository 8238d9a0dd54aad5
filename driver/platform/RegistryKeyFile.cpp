#include "driver/platform/RegistryKeyFile.h"
#include "driver/platform/HexDigit.h"
#include "driver/platform/TextHash.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_set>

namespace quorlin::platform::registry
{
namespace
{
    constexpr int maxDepth = 8;

    // --- writing -------------------------------------------------------------------------

    void writeString (std::string& out, std::string_view text)
    {
        out += '"';

        for (const char c : text)
        {
            switch (c)
            {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char> (c) < 0x20 || c == 0x7f)
                {
                    char escaped[8];
                    std::snprintf (escaped, sizeof (escaped), "\\u%04x", static_cast<unsigned> (c & 0xff));
                    out += escaped;
                }
                else
                {
                    out += c;
                }
            }
        }

        out += '"';
    }

    std::string hexOf (const std::vector<std::uint8_t>& bytes)
    {
        static constexpr char digits[] = "0123456789abcdef";
        std::string hex;
        hex.reserve (bytes.size() * 2);

        for (const auto b : bytes)
        {
            hex += digits[b >> 4];
            hex += digits[b & 0x0f];
        }

        return hex;
    }

    void writeData (std::string& out, const Value& value)
    {
        switch (value.type)
        {
        case ValueType::string:
        case ValueType::expandString:
            writeString (out, value.text);
            break;
        case ValueType::dword:
            out += std::to_string (value.number & 0xffffffffu);
            break;
        // Doubles hold 53 bits: a 64-bit number goes as decimal text.
        case ValueType::qword:
            writeString (out, std::to_string (value.number));
            break;
        case ValueType::binary:
            writeString (out, hexOf (value.bytes));
            break;
        case ValueType::multiString:
        {
            out += '[';

            for (size_t i = 0; i < value.texts.size(); ++i)
            {
                if (i > 0)
                    out += ", ";

                writeString (out, value.texts[i]);
            }

            out += ']';
            break;
        }
        }
    }

    // --- reading -------------------------------------------------------------------------

    struct Json
    {
        enum class Kind
        {
            null,
            boolean,
            number,
            string,
            array,
            object
        };

        Kind kind = Kind::null;
        std::string text; // string, or the digits of a number
        std::vector<Json> items;
        // Names and values side by side: a pair of a type not yet complete doesn't compile everywhere.
        std::vector<std::string> memberNames;
        std::vector<Json> memberValues;

        const Json* member (std::string_view name) const
        {
            for (size_t i = 0; i < memberNames.size(); ++i)
                if (memberNames[i] == name)
                    return &memberValues[i];

            return nullptr;
        }
    };

    class Parser
    {
    public:
        explicit Parser (std::string_view t) : text (t) {}

        bool parseDocument (Json& out)
        {
            skipBlanks();

            if (!parseValue (out, 0))
                return false;

            skipBlanks();
            return at == text.size() || fail ("text after the end of the object");
        }

        std::string error;

    private:
        std::string_view text;
        size_t at = 0;

        bool fail (const char* why)
        {
            if (error.empty())
                error = std::string (why) + " at byte " + std::to_string (at);

            return false;
        }

        void skipBlanks()
        {
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
                ++at;
        }

        bool literal (std::string_view word)
        {
            if (text.substr (at, word.size()) != word)
                return fail ("an unknown word");

            at += word.size();
            return true;
        }

        bool parseValue (Json& out, int depth)
        {
            if (depth > maxDepth)
                return fail ("nesting too deep");

            if (at >= text.size())
                return fail ("the text ends early");

            switch (text[at])
            {
            case '{':
                return parseObject (out, depth);
            case '[':
                return parseArray (out, depth);
            case '"':
                out.kind = Json::Kind::string;
                return parseString (out.text);
            case 't':
                out.kind = Json::Kind::boolean;
                out.text = "true";
                return literal ("true");
            case 'f':
                out.kind = Json::Kind::boolean;
                out.text = "false";
                return literal ("false");
            case 'n':
                out.kind = Json::Kind::null;
                return literal ("null");
            default:
                return parseNumber (out);
            }
        }

        bool parseNumber (Json& out)
        {
            const size_t start = at;

            if (at < text.size() && text[at] == '-')
                ++at;

            while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.' || text[at] == 'e' ||
                                        text[at] == 'E' || text[at] == '+' || text[at] == '-'))
                ++at;

            if (at == start)
                return fail ("an unexpected character");

            out.kind = Json::Kind::number;
            out.text = std::string (text.substr (start, at - start));
            return true;
        }

        bool parseObject (Json& out, int depth)
        {
            out.kind = Json::Kind::object;
            ++at;
            skipBlanks();

            if (at < text.size() && text[at] == '}')
                return ++at, true;

            for (;;)
            {
                skipBlanks();
                std::string key;

                if (at >= text.size() || text[at] != '"' || !parseString (key))
                    return fail ("a member without a quoted name");

                skipBlanks();

                if (at >= text.size() || text[at] != ':')
                    return fail ("a missing ':'");

                ++at;
                skipBlanks();
                Json value;

                if (!parseValue (value, depth + 1))
                    return false;

                out.memberNames.push_back (std::move (key));
                out.memberValues.push_back (std::move (value));
                skipBlanks();

                if (at < text.size() && text[at] == ',')
                {
                    ++at;
                    continue;
                }

                if (at < text.size() && text[at] == '}')
                    return ++at, true;

                return fail ("a missing ',' or '}'");
            }
        }

        bool parseArray (Json& out, int depth)
        {
            out.kind = Json::Kind::array;
            ++at;
            skipBlanks();

            if (at < text.size() && text[at] == ']')
                return ++at, true;

            for (;;)
            {
                skipBlanks();
                Json item;

                if (!parseValue (item, depth + 1))
                    return false;

                out.items.push_back (std::move (item));
                skipBlanks();

                if (at < text.size() && text[at] == ',')
                {
                    ++at;
                    continue;
                }

                if (at < text.size() && text[at] == ']')
                    return ++at, true;

                return fail ("a missing ',' or ']'");
            }
        }

        bool hex4 (unsigned& code)
        {
            if (at + 4 > text.size())
                return fail ("a short \\u escape");

            code = 0;

            for (int i = 0; i < 4; ++i)
            {
                const int digit = hexDigitValue (text[at++]);

                if (digit < 0)
                    return fail ("a bad \\u escape");

                code = (code << 4) | unsigned (digit);
            }

            return true;
        }

        static void appendUtf8 (std::string& out, unsigned code)
        {
            if (code < 0x80)
            {
                out += char (code);
            }
            else if (code < 0x800)
            {
                out += char (0xc0 | (code >> 6));
                out += char (0x80 | (code & 0x3f));
            }
            else if (code < 0x10000)
            {
                out += char (0xe0 | (code >> 12));
                out += char (0x80 | ((code >> 6) & 0x3f));
                out += char (0x80 | (code & 0x3f));
            }
            else
            {
                out += char (0xf0 | (code >> 18));
                out += char (0x80 | ((code >> 12) & 0x3f));
                out += char (0x80 | ((code >> 6) & 0x3f));
                out += char (0x80 | (code & 0x3f));
            }
        }

        bool parseString (std::string& out)
        {
            ++at; // the opening quote
            const size_t start = at;

            while (at < text.size() && text[at] != '"')
            {
                const char c = text[at];

                if (static_cast<unsigned char> (c) < 0x20)
                    return fail ("a control character inside a text");

                if (c != '\\')
                {
                    out += c;
                    ++at;
                    continue;
                }

                if (++at >= text.size())
                    break;

                const char e = text[at++];

                switch (e)
                {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                {
                    unsigned code = 0;

                    if (!hex4 (code))
                        return false;

                    // A character beyond the first plane comes as a pair of escapes.
                    if (code >= 0xd800 && code < 0xdc00)
                    {
                        unsigned low = 0;

                        if (text.substr (at, 2) != "\\u")
                            return fail ("a lone surrogate");

                        at += 2;

                        if (!hex4 (low) || low < 0xdc00 || low >= 0xe000)
                            return fail ("a lone surrogate");

                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    }
                    else if (code >= 0xdc00 && code < 0xe000)
                    {
                        return fail ("a lone surrogate");
                    }

                    appendUtf8 (out, code);
                    break;
                }
                default:
                    return fail ("an unknown escape");
                }
            }

            if (at >= text.size())
            {
                at = start;
                return fail ("a text without its closing quote");
            }

            ++at; // the closing quote

            if (!isValidUtf8 (out))
                return fail ("a text that is not UTF-8");

            return true;
        }
    };

    std::optional<ValueType> typeOfName (std::string_view name)
    {
        // A plain constant table: nothing to destroy at exit while a thread left running in a
        // DAW's process may still read a key.
        static constexpr std::pair<std::string_view, ValueType> types[] = {
            {"REG_SZ", ValueType::string},
            {"REG_EXPAND_SZ", ValueType::expandString},
            {"REG_MULTI_SZ", ValueType::multiString},
            {"REG_DWORD", ValueType::dword},
            {"REG_QWORD", ValueType::qword},
            {"REG_BINARY", ValueType::binary},
        };

        for (const auto& [typeName, type] : types)
            if (typeName == name)
                return type;
        return std::nullopt;
    }

    bool unsignedOf (std::string_view digits, std::uint64_t limit, std::uint64_t& out)
    {
        if (digits.empty() || digits.size() > 20)
            return false;

        for (const char c : digits)
            if (c < '0' || c > '9')
                return false;

        if (digits.size() > 1 && digits[0] == '0')
            return false;

        const auto [end, error] = std::from_chars (digits.data(), digits.data() + digits.size(), out);
        return error == std::errc() && end == digits.data() + digits.size() && out <= limit;
    }

    bool valueOf (const Json& entry, Value& value, std::string& error)
    {
        const auto* name = entry.member ("name");
        const auto* type = entry.member ("type");
        const auto* data = entry.member ("data");

        if (entry.kind != Json::Kind::object || name == nullptr || type == nullptr || data == nullptr ||
            name->kind != Json::Kind::string || type->kind != Json::Kind::string)
        {
            error = "a value without its name, type and data";
            return false;
        }

        const auto valueType = typeOfName (type->text);

        if (!valueType)
        {
            error = "the value \"" + name->text + "\" has the unknown type \"" + type->text + "\"";
            return false;
        }

        value = {};
        value.name = name->text;
        value.type = *valueType;
        const auto bad = [&]
        {
            error = "the value \"" + name->text + "\" has data that doesn't fit its type " + type->text;
            return false;
        };

        switch (value.type)
        {
        case ValueType::string:
        case ValueType::expandString:
            if (data->kind != Json::Kind::string)
                return bad();
            value.text = data->text;
            return true;

        case ValueType::dword:
            return (data->kind == Json::Kind::number && unsignedOf (data->text, 0xffffffffu, value.number)) || bad();

        case ValueType::qword:
            return (data->kind == Json::Kind::string && unsignedOf (data->text, UINT64_MAX, value.number)) || bad();

        case ValueType::binary:
        {
            if (data->kind != Json::Kind::string || data->text.size() % 2 != 0)
                return bad();

            for (size_t i = 0; i < data->text.size(); i += 2)
            {
                const int high = hexDigitValue (data->text[i]), low = hexDigitValue (data->text[i + 1]);

                if (high < 0 || low < 0)
                    return bad();

                value.bytes.push_back (std::uint8_t ((high << 4) | low));
            }

            return true;
        }

        case ValueType::multiString:
            if (data->kind != Json::Kind::array)
                return bad();

            for (auto& item : data->items)
            {
                if (item.kind != Json::Kind::string)
                    return bad();

                value.texts.push_back (item.text);
            }

            return true;
        }

        return bad();
    }
} // namespace

bool isValidUtf8 (std::string_view text) noexcept
{
    size_t i = 0;

    while (i < text.size())
    {
        const auto c = static_cast<unsigned char> (text[i]);
        int extra = 0;
        unsigned code = 0, minimum = 0;

        if (c < 0x80)
        {
            ++i;
            continue;
        }

        if ((c & 0xe0) == 0xc0)
            extra = 1, code = c & 0x1f, minimum = 0x80;
        else if ((c & 0xf0) == 0xe0)
            extra = 2, code = c & 0x0f, minimum = 0x800;
        else if ((c & 0xf8) == 0xf0)
            extra = 3, code = c & 0x07, minimum = 0x10000;
        else
            return false;

        if (i + size_t (extra) >= text.size())
            return false;

        for (int k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char> (text[i + size_t (k)]);

            if ((next & 0xc0) != 0x80)
                return false;

            code = (code << 6) | (next & 0x3f);
        }

        if (code < minimum || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
            return false;

        i += size_t (extra) + 1;
    }

    return true;
}

std::string RegistryKeyFile::write (const std::vector<Value>& values)
{
    std::string out = "{\n  \"format\": ";
    writeString (out, format);
    out += ",\n  \"version\": " + std::to_string (version) + ",\n  \"values\": [";

    for (size_t i = 0; i < values.size(); ++i)
    {
        out += i == 0 ? "\n    { \"name\": " : ",\n    { \"name\": ";
        writeString (out, values[i].name);
        out += ", \"type\": ";
        writeString (out, typeName (values[i].type));
        out += ", \"data\": ";
        writeData (out, values[i]);
        out += " }";
    }

    out += values.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

bool RegistryKeyFile::read (std::string_view text, std::vector<Value>& values, std::string& error)
{
    values.clear();
    Parser parser (text);
    Json document;

    if (!parser.parseDocument (document))
    {
        error = "not JSON: " + parser.error;
        return false;
    }

    const auto* formatName = document.member ("format");
    const auto* versionNumber = document.member ("version");
    const auto* list = document.member ("values");

    if (document.kind != Json::Kind::object || formatName == nullptr || formatName->kind != Json::Kind::string ||
        formatName->text != format)
    {
        error = "not a registry key file";
        return false;
    }

    if (versionNumber == nullptr || versionNumber->kind != Json::Kind::number || versionNumber->text != "1")
    {
        error = "a registry key file of another version";
        return false;
    }

    if (list == nullptr || list->kind != Json::Kind::array)
    {
        error = "a registry key file without its list of values";
        return false;
    }

    // The first of two names that differ only in case is kept; looked up by folded name, so a
    // key of many values reads in linear time.
    std::unordered_set<std::string, tolven::TextHash> names;

    for (auto& entry : list->items)
    {
        Value value;

        if (!valueOf (entry, value, error))
        {
            values.clear();
            return false;
        }

        if (names.insert (foldedName (value.name)).second)
            values.push_back (std::move (value));
    }

    return true;
}

} // namespace quorlin::platform::registry

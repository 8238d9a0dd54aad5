/*
 * Walks a juce::var tree and appends its JSON text to one memory stream. write picks the form by
 * the value's type and calls itself for array elements and object properties, while writeString
 * and writeDouble handle the two types whose text needs care. The tree must not contain itself,
 * since the recursion has no depth limit.
 */
#include "effects/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    void writeString (juce::MemoryOutputStream& out, const juce::String& text)
    {
        static constexpr char hex[] = "0123456789abcdef";
        out << '"';
        for (auto p = text.toRawUTF8(); *p != 0; ++p)
        {
            // Unsigned, because a UTF-8 byte from 0x80 up could be negative as a plain char and
            // would then pass the test for control characters below.
            const auto c = static_cast<unsigned char> (*p);
            switch (c)
            {
            case '"':
                out << "\\\"";
                break;
            case '\\':
                out << "\\\\";
                break;
            case '\n':
                out << "\\n";
                break;
            case '\r':
                out << "\\r";
                break;
            case '\t':
                out << "\\t";
                break;
            case '\b':
                out << "\\b";
                break;
            case '\f':
                out << "\\f";
                break;
            default:
                if (c < 0x20)
                {
                    const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                    out.write (escape, sizeof escape);
                }
                else
                    out.writeByte (static_cast<char> (c));
            }
        }
        out << '"';
    }

    void writeDouble (juce::MemoryOutputStream& out, double value)
    {
        // JSON has no text for infinity or NaN.
        if (!std::isfinite (value))
        {
            out << "null";
            return;
        }
        char text[64];
        // Gives the shortest text that reads back exactly, with a point as decimal sign whatever
        // the locale. It adds no terminator, so the length comes from result.ptr. 2.0 arrives as
        // "2" and gets ".0" below; 1e+30 already shows its type by the "e".
        const auto result = std::to_chars (text, text + sizeof text, value);
        const juce::String written (text, static_cast<size_t> (result.ptr - text));
        out << written;
        // Keep a double a double for readers that tell 2 from 2.0.
        if (!written.containsAnyOf (".e"))
            out << ".0";
    }

    void write (juce::MemoryOutputStream& out, const juce::var& value)
    {
        // Bools have their own branch so that they don't go out as 1 or 0.
        if (value.isBool())
            out << (static_cast<bool> (value) ? "true" : "false");
        else if (value.isInt() || value.isInt64())
            out << juce::String (static_cast<juce::int64> (value));
        else if (value.isDouble())
            writeDouble (out, static_cast<double> (value));
        else if (value.isString())
            writeString (out, value.toString());
        else if (const auto* array = value.getArray())
        {
            out << '[';
            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out << ',';
                write (out, array->getReference (i));
            }
            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            bool first = true;
            for (const auto& property : object->getProperties())
            {
                if (!first)
                    out << ',';
                first = false;
                writeString (out, property.name.toString());
                out << ':';
                write (out, property.value);
            }
            out << '}';
        }
        else
            out << "null";
    }
} // namespace

juce::String toJsonOnOneLine (const juce::var& value)
{
    juce::MemoryOutputStream out;
    write (out, value);
    return out.toUTF8();
}

} // namespace quorlin::tolven

/*
 * Turns a juce::var into JSON text, either compact or indented. toJsonText builds a Writer for a
 * single value; its write method picks the form by type and is called again by writeArray and
 * writeObject for nested values, with all pieces going into one stream. The depth passed down
 * serves the indent alone. The value must be a finite tree, since nothing else ends the recursion.
 */
#include "app/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace quorlin::tolven
{
namespace
{
    struct Writer
    {
        explicit Writer (bool indentedText) : indented (indentedText) {}

        juce::MemoryOutputStream out;
        const bool indented;

        // Each level adds two blanks, so depth 2 gives four; compact text gets neither break nor
        // blanks.
        void newLine (int depth)
        {
            if (!indented)
                return;

            out << "\n";
            out.writeRepeatedByte (' ', (size_t)depth * 2);
        }

        void writeString (const juce::String& text)
        {
            out << '"';

            for (auto p = text.getCharPointer(); !p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                switch (c)
                {
                case '"':
                    out << "\\\"";
                    break;
                case '\\':
                    out << "\\\\";
                    break;
                case '\b':
                    out << "\\b";
                    break;
                case '\f':
                    out << "\\f";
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
                default:
                    // Control characters without a short escape get four hex digits: 0x1f has the
                    // hex text "1f", which is padded to "001f".
                    if (c < 0x20)
                        out << "\\u" << juce::String::toHexString ((int)c).paddedLeft ('0', 4);
                    else
                        out << juce::String::charToString (c);
                }
            }

            out << '"';
        }

        void writeDouble (double number)
        {
            if (!std::isfinite (number))
            {
                out << "null";
                return;
            }

            char text[32];
            // to_chars gives the shortest text that reads back to the same double, at most 24
            // characters, so the buffer is large enough. It adds no terminating zero, hence the
            // length taken from its end pointer. 0.5 is written as 0.5 and 2.0 as 2.
            const auto end = std::to_chars (text, text + sizeof (text), number).ptr;
            out.write (text, (size_t)(end - text));
        }

        void write (const juce::var& value, int depth)
        {
            if (value.isString())
                writeString (value.toString());
            else if (value.isBool())
                out << (static_cast<bool> (value) ? "true" : "false");
            else if (value.isInt() || value.isInt64())
                out << juce::String (static_cast<juce::int64> (value));
            else if (value.isDouble())
                writeDouble (static_cast<double> (value));
            else if (const auto* array = value.getArray())
                writeArray (*array, depth);
            else if (auto* object = value.getDynamicObject())
                writeObject (*object, depth);
            else
                out << "null";
        }

        void writeArray (const juce::Array<juce::var>& array, int depth)
        {
            out << '[';

            for (int i = 0; i < array.size(); ++i)
            {
                if (i > 0)
                    out << ',';

                newLine (depth + 1);
                write (array.getReference (i), depth + 1);
            }

            // The closing bracket goes on a line of its own, at the outer depth, only behind
            // elements; an empty array stays "[]" in indented text too.
            if (!array.isEmpty())
                newLine (depth);

            out << ']';
        }

        void writeObject (juce::DynamicObject& object, int depth)
        {
            const auto& properties = object.getProperties();
            out << '{';

            for (int i = 0; i < properties.size(); ++i)
            {
                if (i > 0)
                    out << ',';

                newLine (depth + 1);
                // Keys go through the same escaping as values, so a quote inside a key can't end
                // it early.
                writeString (properties.getName (i).toString());
                out << (indented ? ": " : ":");
                write (properties.getValueAt (i), depth + 1);
            }

            if (!properties.isEmpty())
                newLine (depth);

            out << '}';
        }
    };
} // namespace

juce::String toJsonText (const juce::var& value, bool indented)
{
    Writer writer (indented);
    writer.write (value, 0);
    // The stream holds UTF-8 bytes, which toUTF8 turns back into a juce::String.
    return writer.out.toUTF8();
}

} // namespace quorlin::tolven

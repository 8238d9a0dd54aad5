/*
 * Turns a juce::var tree into JSON text, compact or indented. The public functions collect UTF-8
 * bytes in one std::string, appendValue or one of its helpers fills it, and toText makes a
 * juce::String of it at the end. DynamicObject and KeyedObject both go through appendObject, so
 * they come out in the same form. Two numbers passed down the recursion also act as switches:
 * spaces below 0 leaves out line ends and indents, and a decimal cap below 0 leaves fractions in
 * full. Nothing is kept between calls.
 */
#include "app/base/JsonWriter.h"

#include "app/base/KeyedObject.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace quorlin::tolven
{
namespace
{
    constexpr char hexDigits[] = "0123456789abcdef";

    // The lead byte carries the top bits and each further byte six more under 0x80: U+00E9 becomes
    // c3 a9, since 0xe9 >> 6 is 3 and its low six bits are 0x29. appendString keeps surrogates and
    // values above 0x10ffff out of here.
    void appendUtf8 (std::string& out, juce::uint32 c)
    {
        if (c < 0x80)
        {
            out += (char)c;
        }
        else if (c < 0x800)
        {
            out += (char)(0xc0 | (c >> 6));
            out += (char)(0x80 | (c & 0x3f));
        }
        else if (c < 0x10000)
        {
            out += (char)(0xe0 | (c >> 12));
            out += (char)(0x80 | ((c >> 6) & 0x3f));
            out += (char)(0x80 | (c & 0x3f));
        }
        else
        {
            out += (char)(0xf0 | (c >> 18));
            out += (char)(0x80 | ((c >> 12) & 0x3f));
            out += (char)(0x80 | ((c >> 6) & 0x3f));
            out += (char)(0x80 | (c & 0x3f));
        }
    }

    void appendEscape (std::string& out, juce::uint32 unit)
    {
        out += "\\u";

        for (int shift = 12; shift >= 0; shift -= 4)
            out += hexDigits[(unit >> shift) & 0xf];
    }

    bool isHighSurrogate (juce::uint32 c)
    {
        return c >= 0xd800 && c <= 0xdbff;
    }
    bool isLowSurrogate (juce::uint32 c)
    {
        return c >= 0xdc00 && c <= 0xdfff;
    }

    void appendString (std::string& out, const juce::String& text)
    {
        out += '"';
        auto p = text.getCharPointer();

        while (!p.isEmpty())
        {
            // A run that needs no escape (a plug-in state's Base64) is copied whole.
            auto* run = p.getAddress();
            auto* end = run;

            // The terminating zero is below 0x20 and ends the run, so no length is needed. Bytes
            // of multi-byte characters end it too, being negative where char is signed and above
            // 0x7e where it isn't.
            while (*end >= 0x20 && *end < 0x7f && *end != '"' && *end != '\\')
                ++end;

            if (end != run)
            {
                out.append (run, (size_t)(end - run));
                p = juce::CharPointer_UTF8 (end);
                continue;
            }

            // Moves p on, so the test below sees the character after c. At the end of the text
            // that is zero, which is no low half.
            auto c = (juce::uint32)p.getAndAdvance();

            // A reader that kept "\uD83D\uDE00" as two halves hands them over as two characters.
            if (isHighSurrogate (c) && isLowSurrogate ((juce::uint32)*p))
            {
                const auto low = (juce::uint32)p.getAndAdvance();
                // Each half carries ten bits and the pair counts from 0x10000: d83d and de00 give
                // 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
            }

            switch (c)
            {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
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
                // A surrogate that gets here found no partner. It has no valid UTF-8 form, so only
                // the escape keeps it.
                if (c < 0x20 || isHighSurrogate (c) || isLowSurrogate (c))
                    appendEscape (out, c);
                else if (c == 0x2028 || c == 0x2029) // valid JSON, but they end a line in scripts
                    appendEscape (out, c);
                else if (c > 0x10ffff)
                    appendUtf8 (out, 0xfffd);
                else
                    appendUtf8 (out, c);
            }
        }

        out += '"';
    }

    template <typename Integer>
    void appendInteger (std::string& out, Integer value)
    {
        char buffer[32];
        // std::to_chars takes no notice of the locale and writes no terminating zero, hence the
        // end taken from result.ptr. A 64-bit value needs at most 20 characters.
        const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
        out.append (buffer, result.ptr);
    }

    constexpr int noDecimalCap = -1;

    // The decimal places the shortest form needs: its fraction digits, moved by the exponent.
    int decimalPlacesOf (std::string_view text)
    {
        // "1.5e-07" has one fraction digit and exponent -7, so it needs 8 places; "1e+20" gives
        // -20, which is under every cap. Without an 'e' the whole text is the mantissa.
        const auto e = text.find ('e');
        const auto mantissa = text.substr (0, e);
        const auto dot = mantissa.find ('.');
        const int fraction = dot == std::string_view::npos ? 0 : (int)(mantissa.size() - dot - 1);
        const int exponent = e == std::string_view::npos ? 0 : std::atoi (std::string (text.substr (e + 1)).c_str());
        return fraction - exponent;
    }

    // Tries the shortest form first and rounds only when that needs more places than the cap, so
    // 0.5 under a cap of 3 stays 0.5.
    void appendDouble (std::string& out, double value, int maxDecimalPlaces = noDecimalCap)
    {
        if (!std::isfinite (value))
        {
            out += "null";
            return;
        }

        // Room for the rounded form as well: it is written only when the cap is below the places
        // the shortest form needs, so huge values, which need none, never get there.
        char buffer[400];
        auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
        std::string_view text (buffer, (size_t)(result.ptr - buffer));

        if (maxDecimalPlaces >= 0 && decimalPlacesOf (text) > maxDecimalPlaces)
        {
            result =
                std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::fixed, maxDecimalPlaces);
            // The second write went over the buffer the old view pointed into, so the view is
            // taken again with the new length.
            text = std::string_view (buffer, (size_t)(result.ptr - buffer));

            // Zeros may go only after a dot: 100.4 under a cap of 0 is "100", which would
            // otherwise shrink to "1".
            if (text.find ('.') != std::string_view::npos)
            {
                while (text.back() == '0')
                    text.remove_suffix (1);

                // 2.999 under a cap of 2 is "3.00", cut to "3." and here to "3"; the end of the
                // function makes it "3.0".
                if (text.back() == '.')
                    text.remove_suffix (1);
            }

            // A small negative value rounded away, as -0.001 under a cap of 2, drops its sign. A
            // true -0.0 fits every cap, isn't rounded and keeps it.
            if (text == "-0")
                text = "0";
        }

        out += text;

        // A form with an exponent already reads back as a fraction, so "1e+20" is left alone while
        // "5" becomes "5.0".
        if (text.find_first_of (".e") == std::string_view::npos)
            out += ".0";
    }

    // With spaces at 0 the line still ends and only the indent is missing; just a negative value
    // gives one line.
    void newLine (std::string& out, int spaces, int depth)
    {
        if (spaces < 0)
            return;

        out += '\n';
        out.append ((size_t)(spaces * depth), ' ');
    }

    void appendValue (std::string& out, const juce::var& value, int spaces, int depth, int maxDecimalPlaces);

    // eachMember (emit) hands emit (name, value) each member in order.
    template <typename EachMember>
    void appendObject (std::string& out, int count, EachMember&& eachMember, int spaces, int depth,
                       int maxDecimalPlaces)
    {
        // The count alone decides whether eachMember runs, so it must agree with the members that
        // would be handed out.
        if (count == 0)
        {
            out += "{}";
            return;
        }

        out += '{';
        bool first = true;

        eachMember (
            [&] (const juce::String& name, const juce::var& value)
            {
                if (!first)
                    out += ',';

                first = false;
                newLine (out, spaces, depth + 1);
                appendString (out, name);
                out += spaces < 0 ? ":" : ": ";
                appendValue (out, value, spaces, depth + 1, maxDecimalPlaces);
            });

        newLine (out, spaces, depth);
        out += '}';
    }

    // spaces < 0 writes the compact form.
    void appendValue (std::string& out, const juce::var& value, int spaces, int depth, int maxDecimalPlaces)
    {
        if (value.isBool())
        {
            out += static_cast<bool> (value) ? "true" : "false";
        }
        else if (value.isInt())
        {
            appendInteger (out, static_cast<int> (value));
        }
        else if (value.isInt64())
        {
            appendInteger (out, static_cast<juce::int64> (value));
        }
        else if (value.isDouble())
        {
            // The cap reaches doubles only; whole numbers stored as int or int64 are written in
            // full above.
            appendDouble (out, static_cast<double> (value), maxDecimalPlaces);
        }
        else if (value.isString())
        {
            appendString (out, value.toString());
        }
        else if (auto* array = value.getArray())
        {
            if (array->isEmpty())
            {
                out += "[]";
                return;
            }

            out += '[';

            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out += ',';

                newLine (out, spaces, depth + 1);
                appendValue (out, array->getReference (i), spaces, depth + 1, maxDecimalPlaces);
            }

            newLine (out, spaces, depth);
            out += ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            const auto& members = object->getProperties();
            appendObject (
                out, members.size(),
                [&members] (auto&& emit)
                {
                    for (const auto& member : members)
                        emit (member.name.toString(), member.value);
                },
                spaces, depth, maxDecimalPlaces);
        }
        else if (auto* keyed = KeyedObject::of (value))
        {
            appendObject (
                out, keyed->size(),
                [keyed] (auto&& emit)
                {
                    for (const auto& member : keyed->members())
                        emit (member.name, member.value);
                },
                spaces, depth, maxDecimalPlaces);
        }
        else if (auto* block = value.getBinaryData())
        {
            // Binary values are plug-in states; the data files keep those as Base64.
            appendString (out, juce::Base64::toBase64 (block->getData(), block->getSize()));
        }
        else
        {
            // Void and whatever matched no branch above, such as an object of another class, still
            // needs a value here, or the text after a member's name would not be JSON.
            out += "null";
        }
    }

    juce::String toText (const std::string& bytes)
    {
        return juce::String::fromUTF8 (bytes.data(), (int)bytes.size());
    }
} // namespace

juce::String JsonWriter::compact (const juce::var& value)
{
    std::string out;
    appendValue (out, value, -1, 0, noDecimalCap);
    return toText (out);
}

juce::String JsonWriter::compact (const juce::var& value, int maxDecimalPlaces)
{
    std::string out;
    // A negative cap would mean no cap at all, so it is raised to 0, the strictest one.
    appendValue (out, value, -1, 0, juce::jmax (0, maxDecimalPlaces));
    return toText (out);
}

juce::String JsonWriter::indented (const juce::var& value, int spacesPerLevel)
{
    std::string out;
    // Raised to 0 for the same kind of reason: a negative indent would switch to the compact form.
    appendValue (out, value, juce::jmax (0, spacesPerLevel), 0, noDecimalCap);
    return toText (out);
}

juce::String JsonWriter::quoted (const juce::String& text)
{
    std::string out;
    appendString (out, text);
    return toText (out);
}

juce::String JsonWriter::number (double value)
{
    std::string out;
    appendDouble (out, value);
    return toText (out);
}

} // namespace quorlin::tolven

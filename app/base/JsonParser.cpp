/*
 * Reads JSON text into a juce::var in one forward pass and offers lenient readers that take a
 * number from loose text or from a var. The parser is a recursive descent: a value dispatches on
 * its first character, objects and arrays parse their children through the same entry one depth
 * further, and the first failure travels back up as a juce::Result naming the character reached.
 * One cursor and one character count are shared by the whole descent and must move together. The
 * tree is built in place inside the caller's result, so the outermost parseJson clears it when the
 * parse fails. Strict and lenient number reading share the test that turns an out-of-range number
 * into infinity or zero.
 */
#include "app/base/JsonParser.h"

#include "app/base/KeyedObject.h"
#include "app/base/LinearBuild.h"
#include "app/base/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace quorlin::tolven
{
namespace
{
    // Bounds the recursion, since each level of nesting takes call stack. The outermost value has
    // depth 0 and a value at depth 256 is still read, so 257 arrays inside one another pass if the
    // innermost is empty.
    constexpr int deepestNesting = 256;

    // Serves for one text: the cursor runs forward from the start and is not reset.
    class Parser
    {
    public:
        // Keeps a pointer into the text and a reference to the paths, so both must outlive the
        // parser.
        Parser (const juce::String& text, const KeyedPaths& keyed) : p (text.getCharPointer()), keyedPaths (keyed) {}

        // On failure result may hold a half-built tree; the caller has to discard it.
        juce::Result parseDocument (juce::var& result)
        {
            // Stepped over without next(), so the positions in error texts count from the
            // character after the mark.
            if (*p == 0xfeff) // a byte-order mark some Windows tools write
                ++p;

            skipWhitespace();

            if (auto r = parseValue (result, 0); r.failed())
                return r;

            skipWhitespace();

            // A document is one value: "1 2" reads the 1, skips the blank and fails at character
            // 2.
            if (!p.isEmpty())
                return fail ("unexpected text after the JSON value");

            return juce::Result::ok();
        }

    private:
        juce::String::CharPointerType p;
        // Characters taken so far, not bytes; used for error texts only.
        int offset = 0;
        NameBatch names;
        const KeyedPaths& keyedPaths;
        // The member names down to the value being read, while keyed paths are asked for; an
        // array's element is nullptr, which no path names.
        std::vector<const juce::String*> path;

        // Tells whether the object about to be read sits at one of the keyed paths. The lengths
        // must be equal and each part must match, "*" standing for any one member name: the place
        // a, b matches the path a, * but not the path a. The outermost object has an empty place,
        // which only an empty path matches.
        bool isKeyedHere() const
        {
            for (const auto& keyed : keyedPaths)
            {
                if ((size_t)keyed.size() != path.size())
                    continue;

                bool same = true;

                // The nullptr test comes first: it guards the dereference and keeps "*" from
                // matching an array element.
                for (size_t i = 0; i < path.size() && same; ++i)
                    same = path[i] != nullptr && (keyed[(int)i] == "*" || keyed[(int)i] == *path[i]);

                if (same)
                    return true;
            }

            return false;
        }

        // Parses a member's value or an array's element with its name on the path for that time.
        // The path holds a pointer to the caller's string, which must stay alive until the call
        // returns.
        juce::Result parseChild (const juce::String* name, juce::var& value, int depth)
        {
            // Without keyed paths nothing reads the path, so the push and pop are spared.
            if (keyedPaths.empty())
                return parseValue (value, depth);

            path.push_back (name);
            auto r = parseValue (value, depth);
            // Popped before the outcome is looked at, so the path is back in step after a failure
            // too.
            path.pop_back();
            return r;
        }

        // The position is the number of characters taken. Where the offending character was taken
        // before the test, it is the one after: {"a"; fails at character 5, though the semicolon
        // is number 4.
        juce::Result fail (const juce::String& what) const
        {
            return juce::Result::fail ("JSON: " + what + " at character " + juce::String (offset));
        }

        // Takes one character and keeps p and offset in step. At the end of the text it returns 0
        // and moves past the terminator, so a caller must look at *p beforehand or fail on the 0
        // without reading on.
        juce::juce_wchar next()
        {
            ++offset;
            return p.getAndAdvance();
        }

        // JSON's four blanks and no others; a no-break space, for one, is refused as an unexpected
        // character.
        void skipWhitespace()
        {
            while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
                next();
        }

        // Takes the word if the text goes on with it, and otherwise leaves the cursor where it
        // was. What follows the word is not looked at: "truex" yields true, and the x is refused
        // by whoever reads next.
        bool consume (const char* word)
        {
            // Compared on a copy; the text's terminator differs from any letter of the word, so
            // the loop stops there at the latest.
            auto q = p;

            for (auto* w = word; *w != 0; ++w, ++q)
                if (*q != (juce::juce_wchar) (unsigned char)*w)
                    return false;

            for (auto* w = word; *w != 0; ++w)
                next();

            return true;
        }

        // Expects p on the value's first character, blanks already skipped, and on success leaves
        // it just behind the value. Blanks after the value are the caller's to skip.
        juce::Result parseValue (juce::var& result, int depth)
        {
            if (depth > deepestNesting)
                return fail ("nested too deeply");

            switch (*p)
            {
            case '{':
                return parseObject (result, depth);
            case '[':
                return parseArray (result, depth);
            case '"':
            {
                juce::String s;
                auto r = parseString (s);
                result = s;
                return r;
            }
            case 't':
                // A near miss such as "tru" breaks out to the common failure below, reported at
                // its first letter as nothing was taken.
                if (consume ("true"))
                {
                    result = true;
                    return juce::Result::ok();
                }
                break;
            case 'f':
                if (consume ("false"))
                {
                    result = false;
                    return juce::Result::ok();
                }
                break;
            case 'n':
                if (consume ("null"))
                {
                    result = juce::var();
                    return juce::Result::ok();
                }
                break;
            default:
                // A leading "+" or "." does not begin a JSON number and so falls to the failure
                // below.
                if (*p == '-' || juce::CharacterFunctions::isDigit (*p))
                    return parseNumber (result);
                break;
            }

            // Text that was cut short gets another message than text that is wrong.
            return p.isEmpty() ? fail ("unexpected end") : fail ("unexpected character");
        }

        juce::Result parseObject (juce::var& result, int depth)
        {
            // Decided before the brace is taken, while the path names exactly this object; a keyed
            // one gets the other kind of object and no member limit.
            if (!keyedPaths.empty() && isKeyedHere())
                return parseKeyedObject (result, depth);

            auto* object = new juce::DynamicObject();
            // The var holds the reference-counted object from here on, so every early return below
            // releases it or passes it on with result.
            result = juce::var (object);

            // setProperty looks through the members before: the limit on members keeps that cheap.
            // A repeated name sets the first member's value.
            auto& members = object->getProperties();

            return parseMembers (depth,
                                 [&] (const juce::String& name, juce::var&& value)
                                 {
                                     // juce::Identifier can't be empty; such a member keeps a one-blank name.
                                     const auto* identifier = names.add (name.isEmpty() ? juce::String (" ") : name);

                                     // A refused name ends the whole parse, with the batch's own
                                     // reason as the message.
                                     if (identifier == nullptr)
                                         return fail (names.refusal());

                                     members.set (*identifier, std::move (value));

                                     // Tested after the set, so a repeated name is not counted
                                     // twice and an object with exactly mostMembers members
                                     // passes.
                                     if (members.size() > TreeLimits::mostMembers)
                                         return fail ("an object of more than " +
                                                      juce::String (TreeLimits::mostMembers) + " members");

                                     return juce::Result::ok();
                                 });
        }

        // Names kept as text, not pooled, and members set through a hash: no limit but the
        // text's own size. A repeated name sets the first member's value, as above.
        juce::Result parseKeyedObject (juce::var& result, int depth)
        {
            auto* object = new KeyedObject();
            result = juce::var (object);

            return parseMembers (depth,
                                 [&] (const juce::String& name, juce::var&& value)
                                 {
                                     object->set (name, std::move (value));
                                     return juce::Result::ok();
                                 });
        }

        // An object's members from its "{" to its "}", each handed to take (name, value).
        template <typename Take>
        juce::Result parseMembers (int depth, Take&& take)
        {
            next(); // {
            skipWhitespace();

            // The empty object is settled here because the loop demands a name in every round;
            // that is also why {"a":1,} is refused.
            if (*p == '}')
            {
                next();
                return juce::Result::ok();
            }

            for (;;)
            {
                skipWhitespace();

                if (*p != '"')
                    return fail ("expected a member name");

                juce::String name;

                if (auto r = parseString (name); r.failed())
                    return r;

                skipWhitespace();

                if (next() != ':')
                    return fail ("expected ':'");

                skipWhitespace();
                juce::var value;

                // name is this round's local string and outlives the call, as the path needs.
                if (auto r = parseChild (&name, value, depth + 1); r.failed())
                    return r;

                if (auto r = take (name, std::move (value)); r.failed())
                    return r;

                skipWhitespace();
                // Taken before it is judged: "}" ends the object, "," starts another round, and
                // the 0 at the end of the text fails.
                const auto c = next();

                if (c == '}')
                    return juce::Result::ok();

                if (c != ',')
                    return fail ("expected ',' or '}'");
            }
        }

        juce::Result parseArray (juce::var& result, int depth)
        {
            next(); // [
            result = juce::var (juce::Array<juce::var>());
            // Points at the array held inside result, so elements are added in place; result must
            // not be assigned again while the loop runs.
            auto* array = result.getArray();
            skipWhitespace();

            if (*p == ']')
            {
                next();
                return juce::Result::ok();
            }

            for (;;)
            {
                skipWhitespace();
                juce::var value;

                // An element adds nullptr to the path, so in {"a":[{}]} the inner object sits at
                // a, nullptr and matches neither the path a nor the path a, *.
                if (auto r = parseChild (nullptr, value, depth + 1); r.failed())
                    return r;

                array->add (std::move (value));
                skipWhitespace();
                const auto c = next();

                if (c == ']')
                    return juce::Result::ok();

                if (c != ',')
                    return fail ("expected ',' or ']'");
            }
        }

        // Reads four hex digits, the highest first: 00e9 gives 0xe9. On a bad digit it stops there
        // with the earlier ones taken, so the caller must fail or put the cursor back.
        bool readHex4 (juce::juce_wchar& value)
        {
            value = 0;

            for (int i = 0; i < 4; ++i)
            {
                const int digit = juce::CharacterFunctions::getHexDigitValue (*p);

                if (digit < 0)
                    return false;

                value = (value << 4) | (juce::juce_wchar)digit;
                next();
            }

            return true;
        }

        // Reads a string value or a member name, with p on the opening quote. The text is gathered
        // as UTF-8 bytes and handed to result only when the closing quote was found.
        juce::Result parseString (juce::String& result)
        {
            next(); // opening quote
            juce::MemoryOutputStream out;

            // Adds one code point as UTF-8, at most four bytes, so the buffer has room to spare.
            auto append = [&out] (juce::juce_wchar c)
            {
                char bytes[8]{};
                const auto n = juce::CharPointer_UTF8 (bytes).getBytesRequiredFor (c);
                juce::CharPointer_UTF8 (bytes).write (c);
                out.write (bytes, n);
            };

            for (;;)
            {
                // Asked before next(), as the terminator's 0 would otherwise be reported as a
                // control character.
                if (p.isEmpty())
                    return fail ("unterminated string");

                auto c = next();

                if (c == '"')
                    break;

                // Raw tabs and line ends must be written as escapes.
                if (c < 0x20)
                    return fail ("control character in a string");

                if (c != '\\')
                {
                    append (c);
                    continue;
                }

                // If the text ends after the backslash this is 0, which lands in the default case
                // and fails.
                c = next();

                switch (c)
                {
                case '"':
                    append ('"');
                    break;
                case '\\':
                    append ('\\');
                    break;
                case '/':
                    append ('/');
                    break;
                case 'b':
                    append ('\b');
                    break;
                case 'f':
                    append ('\f');
                    break;
                case 'n':
                    append ('\n');
                    break;
                case 'r':
                    append ('\r');
                    break;
                case 't':
                    append ('\t');
                    break;
                case 'u':
                {
                    juce::juce_wchar unit = 0;

                    if (!readHex4 (unit))
                        return fail ("bad \\u escape");

                    if (unit >= 0xd800 && unit <= 0xdbff)
                    {
                        // A high surrogate joins the low one that follows it.
                        auto q = p;
                        juce::juce_wchar low = 0;

                        if (*q == '\\' && *(q + 1) == 'u')
                        {
                            const auto savedP = p;
                            const auto savedOffset = offset;
                            next();
                            next();

                            if (readHex4 (low) && low >= 0xdc00 && low <= 0xdfff)
                            {
                                append (0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00));
                                // Leaves the switch, past the replacement character below.
                                break;
                            }

                            p = savedP;
                            offset = savedOffset;
                        }

                        append (0xfffd);
                    }
                    else if (unit >= 0xdc00 && unit <= 0xdfff)
                    {
                        // A low surrogate with no high one before it is no character and can't be
                        // written as valid UTF-8.
                        append (0xfffd);
                    }
                    else
                    {
                        append (unit == 0 ? 0xfffd : unit); // juce::String can't hold U+0000
                    }

                    break;
                }
                default:
                    return fail ("bad escape");
                }
            }

            result = textOfUtf8Bytes (out.getData(), out.getDataSize());
            return juce::Result::ok();
        }

        // Checks JSON's number form while copying it to digits, then converts the copy. The form
        // chooses the type: 7 becomes an int, 3000000000 an int64, and 7.0 or 1e3 a double even
        // though their values are whole.
        juce::Result parseNumber (juce::var& result)
        {
            std::string digits;
            bool isWhole = true;

            // Returns how many digits it took, so that the places where one is required can refuse
            // none.
            auto takeDigits = [this, &digits]
            {
                int count = 0;

                while (juce::CharacterFunctions::isDigit (*p))
                {
                    digits += (char)next();
                    ++count;
                }

                return count;
            };

            if (*p == '-')
                digits += (char)next();

            // A leading zero stands alone: "012" reads as 0, and the caller then fails on the 1.
            if (*p == '0')
                digits += (char)next();
            else if (takeDigits() == 0)
                return fail ("bad number");

            if (*p == '.')
            {
                isWhole = false;
                digits += (char)next();

                if (takeDigits() == 0)
                    return fail ("bad number");
            }

            if (*p == 'e' || *p == 'E')
            {
                isWhole = false;
                digits += (char)next();

                if (*p == '+' || *p == '-')
                    digits += (char)next();

                if (takeDigits() == 0)
                    return fail ("bad number");
            }

            const auto* first = digits.data();
            const auto* last = first + digits.size();

            // A whole number beyond int64, such as 9223372036854775808, fails this conversion and
            // goes on to be read as a double.
            if (isWhole)
            {
                juce::int64 value = 0;

                if (const auto [end, code] = std::from_chars (first, last, value); code == std::errc() && end == last)
                {
                    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
                        result = (int)value;
                    else
                        result = value;

                    return juce::Result::ok();
                }
            }

            // from_chars reads the C form whatever the locale, and its exponent cannot overflow.
            double value = 0.0;
            const auto [end, code] = std::from_chars (first, last, value);

            // Past a double's range a number reads as the nearest a double holds: infinity or
            // zero, with its sign; the readers of each message judge the value.
            if (code == std::errc::result_out_of_range)
            {
                // from_chars leaves value untouched when out of range, so both size and sign are
                // made here: 1e400 gives infinity and -1e-400 gives negative zero.
                const auto negative = digits[0] == '-';
                value = beyondLargest (digits) ? std::numeric_limits<double>::infinity() : 0.0;
                value = negative ? -value : value;
            }
            else if (code != std::errc() || end != last)
            {
                return fail ("bad number");
            }

            result = value;
            return juce::Result::ok();
        }

    public:
        // For a number too large or too small for a double: whether it is too large. Counts the
        // decimal places before the first significant digit and adds the exponent, saturated.
        static bool beyondLargest (const std::string& number)
        {
            // Ends as the decimal place of the first significant digit: 123 gives 3, 0.001 gives
            // -2. With the exponent added, 123e400 comes to 403, too large, and 0.001e-400 to
            // -402, too small. Numbers a double can't hold lie far from zero on this scale, so the
            // sign settles it.
            juce::int64 magnitude = 0;
            bool significant = false, fraction = false;
            size_t i = number[0] == '-' ? 1 : 0;

            for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i)
            {
                if (number[i] == '.')
                    fraction = true;
                else if (number[i] != '0' && !significant)
                    significant = true;
                else if (!significant && fraction)
                    --magnitude;

                if (significant && !fraction && number[i] != '.')
                    ++magnitude;
            }

            juce::int64 exponent = 0;
            bool negative = false;

            if (i < number.size())
            {
                ++i;
                negative = number[i] == '-';

                if (number[i] == '-' || number[i] == '+')
                    ++i;

                // Capped after each digit, so the product stays far inside int64 however long the
                // exponent is.
                for (; i < number.size(); ++i)
                    exponent = std::min<juce::int64> (exponent * 10 + (number[i] - '0'), 1'000'000'000);
            }

            return magnitude + (negative ? -exponent : exponent) > 0;
        }
    };
} // namespace

// Reads the number a text begins with and ignores the rest: "12abc" gives 12 and " +.5x" gives
// 0.5. It takes what the parser refuses: a plus sign, leading zeros, and a point with digits on
// one side only. A text without a number gives 0, which can't be told from a real 0.
double leadingNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto size = utf8.size();
    const auto isDigit = [&utf8] (size_t i) { return utf8[i] >= '0' && utf8[i] <= '9'; };
    size_t i = 0;

    while (i < size && (utf8[i] == ' ' || (utf8[i] >= '\t' && utf8[i] <= '\r')))
        ++i;

    // Only the number's own characters go to from_chars, in the form the parser hands it.
    std::string number;

    // Either sign is stepped over, but a plus is not copied, as from_chars refuses a leading one.
    if (i < size && (utf8[i] == '-' || utf8[i] == '+'))
        if (utf8[i++] == '-')
            number += '-';

    // Counts the digits on both sides of the point together, so "5." and ".5" are numbers while
    // "-." is none.
    size_t digits = 0;

    for (; i < size && isDigit (i); ++i, ++digits)
        number += utf8[i];

    if (i < size && utf8[i] == '.')
        for (number += utf8[i++]; i < size && isDigit (i); ++i, ++digits)
            number += utf8[i];

    if (digits == 0)
        return 0.0;

    if (i < size && (utf8[i] == 'e' || utf8[i] == 'E'))
    {
        // Gathered apart and joined only when it has a digit: "2em" reads as 2, not as a number
        // with a broken exponent.
        std::string exponent = "e";
        size_t j = i + 1;

        if (j < size && (utf8[j] == '-' || utf8[j] == '+'))
            if (utf8[j++] == '-')
                exponent += '-';

        const auto firstDigit = j;

        for (; j < size && isDigit (j); ++j)
            exponent += utf8[j];

        if (j > firstDigit)
            number += exponent;
    }

    double value = 0.0;
    const auto [end, code] = std::from_chars (number.data(), number.data() + number.size(), value);

    // number holds at least one digit here, as beyondLargest and the sign test expect.
    if (code == std::errc::result_out_of_range)
    {
        value = Parser::beyondLargest (number) ? std::numeric_limits<double>::infinity() : 0.0;
        return number[0] == '-' ? -value : value;
    }

    return code == std::errc() ? value : 0.0;
}

// Gives an int for a var that holds a number or a text beginning with one, and fallback for
// anything else, such as a bool, null or an object, or for a value outside int's range. Fractions
// are cut toward zero: 2.9 gives 2 and -2.9 gives -2.
int intOfNumber (const juce::var& value, int fallback)
{
    double number = 0.0;

    if (value.isInt())
        return (int)value;

    if (value.isInt64())
    {
        const auto whole = (juce::int64)value;
        return whole >= std::numeric_limits<int>::min() && whole <= std::numeric_limits<int>::max() ? (int)whole
                                                                                                    : fallback;
    }

    if (value.isDouble())
    {
        number = (double)value;
    }
    else if (value.isString())
    {
        // Only a text that begins with a number: leadingNumber's 0 for none is no number here.
        const auto text = value.toString().trimStart();
        // The sign is set aside for the digit test only; leadingNumber gets the text with it. A
        // digit must follow directly, so ".5" and "- 5" give fallback.
        const auto digits = text.startsWithChar ('-') || text.startsWithChar ('+') ? text.substring (1) : text;

        if (!juce::CharacterFunctions::isDigit (digits[0]))
            return fallback;

        number = leadingNumber (text);
    }
    else
    {
        return fallback;
    }

    // Compared as doubles: both ends of int's range are exact in a double; NaN fails both.
    number = std::trunc (number);
    // The range is tested before the cast, which is undefined for a double that doesn't fit. As
    // the fraction is already gone, 2147483647.5 still passes, while 2147483648 and infinity give
    // fallback.
    return number >= (double)std::numeric_limits<int>::min() && number <= (double)std::numeric_limits<int>::max()
               ? (int)number
               : fallback;
}

juce::Result parseJson (const juce::String& text, juce::var& result)
{
    // The temporary set of paths lives until this statement ends, long enough for the parser's
    // reference to it.
    return parseJson (text, result, KeyedPaths());
}

// The other overloads end up here. result is void after a failure, whatever it held before and
// however far the parse came.
juce::Result parseJson (const juce::String& text, juce::var& result, const KeyedPaths& keyedPaths)
{
    result = juce::var();
    Parser parser (text, keyedPaths);
    auto outcome = parser.parseDocument (result);

    if (outcome.failed())
        result = juce::var();

    return outcome;
}

// Drops the outcome, so a failed parse and a valid JSON null both come back as a void var.
juce::var parseJson (const juce::String& text)
{
    juce::var result;
    parseJson (text, result);
    return result;
}

juce::Result parseJson (const juce::String& text, juce::var& result, NameBudget& budget)
{
    // A named object, so that it lasts through the parse below; an unnamed one would end with its
    // own statement.
    const NameBudget::Scope names (budget);
    return parseJson (text, result);
}

// As in the overload without a budget, a failure can't be told from a JSON null.
juce::var parseJson (const juce::String& text, NameBudget& budget)
{
    juce::var result;
    parseJson (text, result, budget);
    return result;
}

} // namespace quorlin::tolven

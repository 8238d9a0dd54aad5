/*
 * Reads version texts into numbers and puts them in order, so that one version can be tested as
 * newer than another. isNewerVersion parses both texts before it compares them, and a text that
 * does not parse makes its answer false. The functions share no state.
 */
#include "updates/VersionNumber.h"

namespace quorlin::updates
{
namespace
{
    bool isDigits (const juce::String& text, int minLength, int maxLength)
    {
        const int length = text.length();
        return length >= minLength && length <= maxLength && text.containsOnly ("0123456789");
    }

    bool isAsciiLetters (const juce::String& text)
    {
        if (text.isEmpty())
            return false;

        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        {
            const auto c = *p;
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                return false;
        }
        return true;
    }

    int sign (int difference)
    {
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }
} // namespace

bool parseVersion (const juce::String& text, VersionNumber& result)
{
    const int dash = text.indexOfChar ('-');
    const auto core = dash < 0 ? text : text.substring (0, dash);

    juce::StringArray parts;
    // Empty parts are kept: "1..2" gives three parts, and the empty one then fails isDigits.
    parts.addTokens (core, ".", {});
    if (parts.size() != 3)
        return false;

    // At most six digits keeps a part at 999999 or less, so neither getIntValue nor the
    // subtractions in compareVersions can overflow.
    for (const auto& part : parts)
        if (!isDigits (part, 1, 6))
            return false;

    // Filled apart from the result, because the suffix can still fail after the three numbers are
    // read.
    VersionNumber parsed;
    parsed.major = parts[0].getIntValue();
    parsed.minor = parts[1].getIntValue();
    parsed.patch = parts[2].getIntValue();

    if (dash >= 0)
    {
        const auto suffix = text.substring (dash + 1);
        const int dot = suffix.indexOfChar ('.');
        if (dot < 0)
            return false;

        const auto label = suffix.substring (0, dot);
        // Everything behind the first dot must be digits, so "beta.3.1" is refused for its "3.1".
        const auto number = suffix.substring (dot + 1);
        if (!isAsciiLetters (label) || !isDigits (number, 1, 6))
            return false;

        parsed.label = label.toLowerCase();
        parsed.number = number.getIntValue();
    }

    result = parsed;
    return true;
}

int compareVersions (const VersionNumber& a, const VersionNumber& b)
{
    if (a.major != b.major)
        return sign (a.major - b.major);
    if (a.minor != b.minor)
        return sign (a.minor - b.minor);
    if (a.patch != b.patch)
        return sign (a.patch - b.patch);

    if (a.label.isEmpty() != b.label.isEmpty())
        return a.label.isEmpty() ? 1 : -1;

    if (a.label != b.label)
    {
        // Byte-wise, so that the order never depends on the locale.
        const int order = std::strcmp (a.label.toRawUTF8(), b.label.toRawUTF8());
        return sign (order);
    }

    // Compared as numbers, so "beta.10" comes after "beta.9"; two releases both hold 0 and are
    // equal.
    return sign (a.number - b.number);
}

bool isNewerVersion (const juce::String& candidate, const juce::String& current)
{
    VersionNumber a, b;
    return parseVersion (candidate, a) && parseVersion (current, b) && compareVersions (a, b) > 0;
}

} // namespace quorlin::updates

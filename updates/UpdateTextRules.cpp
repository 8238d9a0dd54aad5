/*
 * Tests texts and addresses from outside without changing them. The two address tests first match
 * the scheme exactly, then cut out the host and judge it alone; both rely on isSafeAddressText for
 * length and forbidden characters.
 */
#include "updates/UpdateTextRules.h"

namespace quorlin::updates
{
namespace
{
    constexpr int longestAddress = 2048;
}

// An empty text passes, and so does one of exactly maxLength characters. The walk stops at the
// first breach, so an overlong text isn't read to its end.
bool isPlainText (const juce::String& text, int maxLength)
{
    int count = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 32 || c == 127 || ++count > maxLength)
            return false;
    }
    return true;
}

bool isSafeAddressText (const juce::String& text)
{
    int count = 0;
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '<' || c == '>' ||
            ++count > longestAddress)
            return false;
    }
    return true;
}

bool isHttpsUrl (const juce::String& text)
{
    if (!text.startsWith ("https://") || !isSafeAddressText (text))
        return false;

    const auto rest = text.substring (8);
    const int slash = rest.indexOfChar ('/');
    const auto host = slash < 0 ? rest : rest.substring (0, slash);
    return host.isNotEmpty() && !host.containsAnyOf (" @\\");
}

bool isLocalTestAddress (const juce::String& text)
{
    if (!isSafeAddressText (text))
        return false;

    if (text.startsWith ("file:/"))
        return true;

    if (!text.startsWith ("http://"))
        return false;

    // The whole host, not a prefix of the address: "http://localhost:x@other.host/" names
    // other.host, with "localhost" as its user.
    const auto rest = text.substring (7);
    const int end = rest.indexOfAnyOf ("/?#");
    const auto authority = end < 0 ? rest : rest.substring (0, end);
    if (authority.containsAnyOf ("@\\"))
        return false;

    // "localhost:8080" splits into "localhost" and "8080". A bare "localhost" has no port to test,
    // but "localhost:" has an empty one and fails.
    const int colon = authority.indexOfChar (':');
    const auto host = colon < 0 ? authority : authority.substring (0, colon);
    const auto port = colon < 0 ? juce::String() : authority.substring (colon + 1);
    if (colon >= 0 && !isShortNumber (port))
        return false;

    return host == "127.0.0.1" || host == "localhost";
}

bool isSha256Hex (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdef");
}

bool isShortNumber (const juce::String& text)
{
    return text.length() >= 1 && text.length() <= 6 && text.containsOnly ("0123456789");
}

// A missing member, a number and an empty string all give the same empty text, so callers that
// must tell them apart test the member's type themselves.
juce::String stringMember (const juce::var& object, const juce::Identifier& name)
{
    const auto& member = object.getProperty (name, {});
    return member.isString() ? member.toString() : juce::String();
}

} // namespace quorlin::updates

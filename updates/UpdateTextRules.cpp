#include "updates/UpdateTextRules.h"

namespace quorlin::updates
{
namespace
{
    constexpr int longestAddress = 2048;
}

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

    for (const char* start :
         {"http://127.0.0.1:", "http://127.0.0.1/", "http://localhost:", "http://localhost/", "file:/"})
        if (text.startsWith (start))
            return true;

    return false;
}

bool isSha256Hex (const juce::String& text)
{
    return text.length() == 64 && text.containsOnly ("0123456789abcdef");
}

bool isShortNumber (const juce::String& text)
{
    return text.length() >= 1 && text.length() <= 6 && text.containsOnly ("0123456789");
}

juce::String stringMember (const juce::var& object, const juce::Identifier& name)
{
    const auto& member = object.getProperty (name, {});
    return member.isString() ? member.toString() : juce::String();
}

} // namespace quorlin::updates

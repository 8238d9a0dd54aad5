#include "app/base/XmlParser.h"

namespace quorlin::tolven
{
namespace
{
    constexpr int maxDepth = 256;

    bool startsWith (juce::String::CharPointerType p, const char* text)
    {
        return p.compareUpTo (juce::CharPointer_ASCII (text), (int)std::strlen (text)) == 0;
    }

    // Skips to just after the end mark; false when the text ends first.
    bool skipPast (juce::String::CharPointerType& p, const char* endMark)
    {
        const auto found = p.indexOf (juce::CharPointer_ASCII (endMark));

        if (found < 0)
            return false;

        p += found + (int)std::strlen (endMark);
        return true;
    }

    bool isPredefinedReference (const juce::String& name)
    {
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos")
            return true;

        if (!name.startsWithChar ('#') || name.length() < 2)
            return false;

        const auto hex = name[1] == 'x' || name[1] == 'X';
        const auto digits = name.substring (hex ? 2 : 1);
        return digits.isNotEmpty() && digits.containsOnly (hex ? "0123456789abcdefABCDEF" : "0123456789");
    }

    // Walks the markup once and names the first thing that is refused, or nothing.
    juce::String refusal (const juce::String& text)
    {
        auto p = text.getCharPointer();
        int depth = 0;

        while (!p.isEmpty())
        {
            const auto c = *p;

            if (c == '&')
            {
                const auto end = p.indexOf ((juce::juce_wchar)';');
                const auto name = end > 0 ? juce::String (p + 1, (size_t)(end - 1)) : juce::String();

                if (!isPredefinedReference (name))
                    return "it refers to an entity";

                p += end + 1;
                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, "<!--"))
            {
                if (!skipPast (p, "-->"))
                    return {};
                continue;
            }

            if (startsWith (p, "<![CDATA["))
            {
                if (!skipPast (p, "]]>"))
                    return {};
                continue;
            }

            if (startsWith (p, "<?"))
            {
                if (!skipPast (p, "?>"))
                    return {};
                continue;
            }

            if (startsWith (p, "<!"))
            {
                auto declaration = p;
                const auto end = declaration.indexOf ((juce::juce_wchar)'>');
                const auto body = juce::String (declaration, (size_t)juce::jmax (0, end));

                if (body.containsChar ('[') || body.startsWithIgnoreCase ("<!ENTITY"))
                    return "it declares entities";

                if (end < 0)
                    return {};

                p += end + 1;
                continue;
            }

            // A tag: count its level, stepping over quoted values, which may hold '>' and '&'.
            const bool closing = p[1] == '/';
            ++p;
            juce::juce_wchar previous = 0;

            while (!p.isEmpty() && *p != '>')
            {
                if (*p == '"' || *p == '\'')
                {
                    const auto quote = *p;
                    ++p;

                    while (!p.isEmpty() && *p != quote)
                    {
                        if (*p == '&')
                        {
                            const auto end = p.indexOf ((juce::juce_wchar)';');
                            const auto name = end > 0 ? juce::String (p + 1, (size_t)(end - 1)) : juce::String();

                            if (!isPredefinedReference (name))
                                return "it refers to an entity";
                        }
                        ++p;
                    }
                }

                if (p.isEmpty())
                    break;

                previous = *p;
                ++p;
            }

            if (closing)
                --depth;
            else if (previous != '/' && ++depth > maxDepth)
                return "it is nested deeper than " + juce::String (maxDepth) + " levels";

            if (!p.isEmpty())
                ++p;
        }

        return {};
    }
} // namespace

std::unique_ptr<juce::XmlElement> parseXml (const juce::String& text, juce::String* error)
{
    const auto refused = refusal (text);

    if (refused.isNotEmpty())
    {
        if (error != nullptr)
            *error = "The XML is refused: " + refused + ".";
        return nullptr;
    }

    juce::XmlDocument document (text);
    auto element = document.getDocumentElement();

    if (element == nullptr && error != nullptr)
        *error = "The text is not XML: " + document.getLastParseError() + ".";

    return element;
}

} // namespace quorlin::tolven

/*
 * Joins program arguments into one command line and splits such a line into tokens again, with
 * double quotes as the grouping sign between the two.
 */
#include "app/CommandLineTokens.h"
#include "app/base/Utf8Text.h"

namespace quorlin::tolven
{

juce::StringArray commandLineTokens (const juce::String& commandLine)
{
    juce::StringArray tokens;
    juce::String current;
    bool inToken = false;
    bool inQuotes = false;

    for (auto p = commandLine.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '"')
        {
            inQuotes = !inQuotes;
            // A quote by itself starts a token, so an empty pair "" gives an empty token instead
            // of none.
            inToken = true;
        }
        else if (!inQuotes && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
        {
            if (inToken)
                tokens.add (current);

            current.clear();
            inToken = false;
        }
        else
        {
            current += juce::String::charToString (c);
            inToken = true;
        }
    }

    // No blank has to follow the last token, so it is added here; an unclosed quote takes in the
    // rest of the line.
    if (inToken)
        tokens.add (current);

    return tokens;
}

juce::String joinCommandLine (int argc, const char* const* argv)
{
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
    {
        const auto argument = quorlin::tolven::textOfUtf8Bytes (argv[i]);
        arguments.add (argument.containsChar (' ') && !argument.isQuotedString() ? argument.quoted ('"') : argument);
    }

    return arguments.joinIntoString (" ");
}

} // namespace quorlin::tolven

/*
 * Breaks text into lines by measuring one candidate after another, so a long text costs many
 * measurements. wrapBalanced repeats wrapWords at smaller widths, while fitTwoLines starts from
 * wrapKeepingSpaces and then cuts what is still too wide or too long.
 */
#include "ui/theme/LineFitting.h"

#include "ui/theme/TextStyles.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/TextLines.h"

namespace quorlin::tolven::ui
{

juce::StringArray wrapBalanced (const juce::String& text, const juce::Font& font, float width)
{
    const auto lines = wrapWords (text, font, width);

    if (lines.size() < 2 || lines[lines.size() - 1].trim().containsChar (' '))
        return lines;

    // A width of 100 tries 98, 96 and so on down to 62. Once the line count changes, the search
    // ends and the first wrapping is kept.
    for (float trial = width - 2.0f; trial > 0.6f * width; trial -= 2.0f)
    {
        const auto narrower = wrapWords (text, font, trial);

        if (narrower.size() != lines.size())
            return lines;

        if (narrower[narrower.size() - 1].trim().containsChar (' '))
            return narrower;
    }

    return lines;
}

juce::StringArray wrapKeepingSpaces (const juce::String& text, const juce::Font& font, float width,
                                     bool keepEmptyLastLine)
{
    juce::StringArray lines;
    juce::String line;

    // Split at each single space: two in a row give an empty word, so the line keeps both.
    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        const auto candidate = line.isEmpty() ? word : line + " " + word;

        // Without the test for an empty line, a first word that is too wide would put an empty
        // line before itself.
        if (line.isNotEmpty() && textWidth (font, candidate) > width)
        {
            lines.add (line);
            line = word;
        }
        else
        {
            line = candidate;
        }
    }

    if (keepEmptyLastLine || line.isNotEmpty())
        lines.add (line);

    return lines;
}

juce::StringArray fitTwoLines (const juce::String& text, const juce::Font& font, float width)
{
    if (textWidth (font, text) <= width)
        return juce::StringArray (text);

    // Asking for the empty last line guarantees at least one entry, which lines[0] below needs.
    auto lines = wrapKeepingSpaces (text, font, width, true);

    for (int i = 0; i < 2 && i < lines.size(); ++i)
    {
        auto kept = lines[i];
        juce::String dropped;

        // At least one character is kept, so the loop ends at any width. If four letters fit,
        // abcdefghij keeps abcd and puts efghij in the next line, which the second pass cuts in
        // turn.
        while (kept.length() > 1 && textWidth (font, kept) > width)
        {
            dropped = juce::String::charToString (kept.getLastCharacter()) + dropped;
            kept = kept.dropLastCharacters (1);
        }

        if (dropped.isNotEmpty())
        {
            lines.set (i, kept);
            lines.insert (i + 1, dropped);
        }
    }

    if (lines.size() <= 2)
        return lines;

    // Past two lines the second always ends in "…", even where the whole tail would fit.
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar)0x2026);
    juce::StringArray rest;

    for (int i = 1; i < lines.size(); ++i)
        rest.add (lines[i]);

    auto tail = rest.joinIntoString (" ");

    // Shortening stops below three characters, even if the result is still too wide.
    while (tail.length() >= 3 && textWidth (font, tail + ellipsis) > width)
        tail = tail.dropLastCharacters (1).trimEnd();

    return juce::StringArray (lines[0], tail + ellipsis);
}

juce::Font chainListFont()
{
    return themeFontByWeight (14.0f, 500, 0.0f);
}

} // namespace quorlin::tolven::ui

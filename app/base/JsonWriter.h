#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** The program's one JSON writer, for every file or message that others read or whose form is
    fixed. Unlike JUCE's writer it escapes only as JSON allows, never splits or invents a
    character (UTF-16 surrogate halves are joined, a lone half is escaped), and writes numbers
    without regard to the locale. Members keep the order of the object. Pure functions: any
    thread. */
class JsonWriter
{
public:
    /** On one line, without spaces: {"a":1,"b":[true,null]}. */
    static juce::String compact (const juce::var& value);

    /** The same with no number written with more than the given decimal places: a longer
        fraction is rounded to them, trailing zeros dropped. */
    static juce::String compact (const juce::var& value, int maxDecimalPlaces);

    /** Over several lines, each level indented by the given spaces, "\n" line ends and none at
        the end: members as "name": value. Empty arrays and objects stay "[]" and "{}". */
    static juce::String indented (const juce::var& value, int spacesPerLevel = 2);

    /** The text as a JSON string, quotes included. */
    static juce::String quoted (const juce::String& text);

    /** A JSON number in the shortest form that reads back the same; a value without a fraction
        keeps ".0" so that it reads back as a fraction. NaN and infinities become null. */
    static juce::String number (double value);
};

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The project's one JSON reader. Reads RFC 8259 JSON into juce::var the way juce::JSON does
    (objects as DynamicObject, whole numbers as int or int64, null as void), but joins UTF-16
    surrogate pairs written as "\uD83D\uDE00", takes a lone surrogate as U+FFFD, refuses
    nesting deeper than 256 levels and anything after the value. Numbers never depend on the
    process locale. Any thread. */
juce::Result parseJson (const juce::String& text, juce::var& result);

/** The objects of a store of the program's own whose member names are outside text, each as
    the path of member names from the root down to it ("*" for any name; an empty path for the
    root itself). */
using KeyedPaths = std::vector<juce::StringArray>;

/** parseJson, reading the objects at the keyed paths as KeyedObject: their members take no
    limit but the text's own size, so a store of the program's own reads back whatever it wrote
    within its byte limit. The other objects keep the limits of outside text. */
juce::Result parseJson (const juce::String& text, juce::var& result, const KeyedPaths& keyedPaths);

/** parseJson, giving void for text that is not JSON. */
juce::var parseJson (const juce::String& text);

class NameBudget;

/** parseJson of one of a source's many documents under the source's budget of names (its
    messages, its folder's files): a document that would take the source past it is refused. */
juce::Result parseJson (const juce::String& text, juce::var& result, NameBudget& budget);
juce::var parseJson (const juce::String& text, NameBudget& budget);

/** The number a text begins with, as a message's text field is read as a number: blanks, a
    sign, the number, anything after it left; 0 when it begins with none. Read the way parseJson
    reads numbers, so a long exponent can't overflow (juce::String::getDoubleValue's can): past a
    double's range, infinity or zero with its sign. */
double leadingNumber (const juce::String& text);

/** A value from JSON as an int: an int, a 64-bit int or a double (its whole part) that lies in
    int's range, or a text that is such a number read by leadingNumber; the fallback for anything
    else (out of range, infinite, not a number, a text that doesn't begin with one), where a
    plain cast would be undefined or wrap round. */
int intOfNumber (const juce::var& value, int fallback);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** Writes a juce::var as JSON text that any JSON reader takes, JUCE 7's own parser included:
    text other than ASCII is written as UTF-8, not as "\u" escapes (JUCE's parser does not join
    the two halves of an escaped emoji), control characters as standard escapes, numbers
    without regard to the locale and as short as they read back exactly. Values that JSON
    can't hold (void, undefined, methods, binary data, infinities) are written as null.
    Objects keep their keys' order; lines end with "\n". Any thread. */
juce::String toJsonText (const juce::var& value, bool indented);

} // namespace quorlin::tolven

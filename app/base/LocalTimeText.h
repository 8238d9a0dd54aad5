#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

/** A local date and time for people to read, "15 Nov 2024 14:03:05" (24-hour clock), the same
    whatever the locale. Any thread. */
juce::String localDateTimeText (juce::Time when);

} // namespace quorlin::tolven

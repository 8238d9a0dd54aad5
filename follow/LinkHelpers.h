#pragma once

#include "app/base/Possessive.h"

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// Small helpers that several DAW links share. Any thread.

/** A fresh id for a link's hello: a random 64-bit value made odd, in lower-case hexadecimal
    without leading zeros. */
juce::String newRunId();

/** The running application file's name with its extension, sent as "app" in the hellos. */
juce::String appFileName();

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** A text written for the eye as a screen reader should read it: minus signs, "+12", "ms", middle
    dots and no-break spaces in words. Keeps no state; any thread. */
juce::String spokenText (const juce::String& text);

} // namespace quorlin::tolven::ui

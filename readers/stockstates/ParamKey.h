#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven
{

// The forms in which DAW device and parameter names are compared. Pure; any thread.

/** A parameter or device name in lower case with every blank and tab removed. */
juce::String paramKey (const juce::String& name);

/** A text in lower case with everything but a to z and 0 to 9 removed. */
juce::String letterDigitKey (const juce::String& text);

} // namespace quorlin::tolven

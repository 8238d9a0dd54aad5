#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The folder a DAW page shows for a failed script install: the install's error text is the path
    that couldn't be read or written, shown as a folder when it is an absolute path of this
    system; none otherwise. */
juce::File installFailureFolder (const juce::String& errorText);

} // namespace quorlin::tolven::ui

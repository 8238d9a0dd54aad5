// The REAPER and Bitwig Studio script installs that a DAW page or a set-up step asks for.

#include "ui/controller/daw/ScriptInstalls.h"

namespace quorlin::tolven::ui
{

juce::File installFailureFolder (const juce::String& errorText)
{
    // Any absolute path of this system, not only those that start with a drive letter or "\".
    if (errorText.isEmpty() || !juce::File::isAbsolutePath (errorText))
        return {};
    return juce::File (errorText);
}

} // namespace quorlin::tolven::ui

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::platform
{

/** Hands a file, folder, web address or settings page to the desktop's opener ("xdg-open"),
    as one argument and without a shell, so nothing in the target is ever read as a command.
    Does not wait for the opener. False when the target can't be handed over: empty, starting
    with "-" (it would be taken for an option), holding a line break or NUL, or no opener found.
    Any thread. */
bool openWithSystem (const juce::String& target);

} // namespace quorlin::platform

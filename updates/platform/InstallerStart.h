#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::updates
{

/** Starts a checked installer as ShellExecute "open" would: the file itself runs, by its
    absolute path, with the arguments as one argument, with no shell in between (a file name
    never reaches a shell), detached from HALVERIN. True only when the program's exec
    succeeded. Any thread. */
bool startInstallerProgram (const juce::File& installer, const juce::String& arguments);

/** Lets the owner run the file (the checked installer), nobody else gaining anything. */
bool makeExecutableForOwner (const juce::File& file);

} // namespace quorlin::updates

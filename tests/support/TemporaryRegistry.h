#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** Moves both hives of the registry stand-in into a fresh folder for one test (children
    started by the test inherit it), and puts the earlier place back when it goes. */
class TemporaryRegistry
{
public:
    TemporaryRegistry();
    ~TemporaryRegistry();

    juce::File root() const { return folder; }
    juce::File currentUser() const { return folder.getChildFile ("HKEY_CURRENT_USER"); }
    juce::File localMachine() const { return folder.getChildFile ("HKEY_LOCAL_MACHINE"); }

    /** The file of a key of the current user, "A\B" giving ".../A/B.json". */
    juce::File keyFile (const juce::String& keyPath) const;

private:
    juce::File folder;
    juce::String saved;
    bool hadSaved = false;
};

} // namespace quorlin::tolven::test

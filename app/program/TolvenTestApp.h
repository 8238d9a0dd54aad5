#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::platform
{
class SingleInstance;
}

namespace quorlin::tolven
{

/** The factory JUCE calls to make the application object. */
juce::JUCEApplicationBase* createTolvenApp();

/** Hands the application the single-instance channel that main claimed (may be null); the
    application listens on it once it is up. */
void useSingleInstance (platform::SingleInstance* instance);

} // namespace quorlin::tolven

#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::test
{

/** A new empty folder /tmp/<prefix>-XXXXXX, made private to the user. A test program that can't
    have one (a full disk) stops here rather than go on with an empty path, whose children lie
    under the file system's root. */
juce::File makeTemporaryFolder (const char* prefix);

/** A fresh folder that stands in for the user's home for one test: HOME, XDG_CONFIG_HOME and
    XDG_RUNTIME_DIR point into it, so no test ever sees the real data folder. Removed with
    everything in it when the object goes. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    juce::File home() const { return folder; }

    /** The program's data folder under this home (not created). */
    juce::File dataFolder() const;

    /** The environment a child program runs with to live in this home. */
    juce::StringPairArray environment() const;

private:
    juce::File folder;
    juce::StringPairArray saved;
};

/** The test process's own temporary home, set up before any test runs. Named to every program the
    test starts in HALVERIN_TEST_PROCESS_HOME, which marks them as this case's: their looks at the
    running processes count only the processes that carry it (docs/platform.md). */
juce::File processHome();

/** Removes the process's home as the test program ends. */
void removeProcessHome();

} // namespace quorlin::tolven::test

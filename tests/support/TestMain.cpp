#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

// Every test program starts like the real ones (UTF-8 locale, no SIGPIPE), in a home of its
// own, with JUCE's message thread on the test thread.
int main (int argc, char** argv)
{
    std::setlocale (LC_ALL, "C.UTF-8");
    std::signal (SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest (&argc, argv);
    quorlin::tolven::test::processHome();

    // Count as a standalone program, as the real one does: JUCE then sets up X for threads and
    // takes X errors itself (without a window manager some atoms are missing, which Xlib's own
    // handler treats as fatal). The factory is never called.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        quorlin::tolven::test::removeProcessHome();
    }

    // The cases have run and JUCE has shut down: the program ends here. What static objects do
    // after main is no case's concern, and under the sanitizers it once held a finished run past
    // its time limit.
    std::fflush (nullptr);
    std::_Exit (result);
}

#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::platform
{

/** One top-level window of the desktop, with the process that shows it. */
struct TopLevelWindow
{
    unsigned long id = 0;
    int pid = 0;
    bool visible = false;
    bool ownedByAnother = false; // a dialog or tool window of another window
    bool hung = false;           // filled by the process queries: its process does not run
    juce::String title;          // at most 511 characters
};

/** The top-level windows of the X display that name their process (_NET_WM_PID), hidden ones
    included, in stacking order; empty when there is no display. Opens a connection of its own
    for the call, so any thread may ask. */
std::vector<TopLevelWindow> topLevelWindows();

} // namespace quorlin::platform

#pragma once

#include "app/platform/TolvenWindowHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorlin::platform
{

/** The window host's keyboard rules: which TolvenKey a key press is, and what a key pressed
    in a host's window does before the content sees it. Message thread. */
struct WindowHostKeys
{
    /** The context-menu (Menu) key, coded as JUCE codes the other extended keys of X11. */
    static constexpr int contextMenuKeyCode = (0xff67 & 0xff) | 0x10000000;

    /** The key's TolvenKey; H and M count as themselves only without Ctrl and Alt. */
    static TolvenKey keyFor (const juce::KeyPress& key);

    /** Hands a key pressed in a host's window to its callbacks, in this order: Ctrl+W to
        onClose, Ctrl+Q to onKey as quit (keep-on-top windows too), Escape to onEscape, and
        then, in a plain window only, the mapped key to onKey. Answers whether the key was
        taken, so that the content does not see it. */
    static bool handle (const TolvenWindowHost::Callbacks& callbacks, bool keepOnTop, const juce::KeyPress& key);
};

} // namespace quorlin::platform

#pragma once

namespace quorlin::tolven::test
{

/** Sets an X window's WM_STATE as a window manager does when it minimises the window (iconic)
    or gives it back (normal); false without an X display. */
bool setIconicState (void* nativeWindow, bool iconic);

} // namespace quorlin::tolven::test

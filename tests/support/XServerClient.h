#pragma once

namespace quorlin::tolven::test
{

/** Sends the window WM_DELETE_WINDOW through the X server from a connection of its own, as a
    window manager's close button does; false when the display can't be opened. */
bool sendWindowManagerClose (unsigned long windowId);

} // namespace quorlin::tolven::test

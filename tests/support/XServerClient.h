#pragma once

namespace quorlin::tolven::test
{

/** Sends the window WM_DELETE_WINDOW through the X server from a connection of its own, as a
    window manager's close button does; false when the display can't be opened. */
bool sendWindowManagerClose (unsigned long windowId);

/** Holds the display's tray selection from a connection of its own for its life, as a tray
    host that never docks anything: the program counts its item as shown in a tray. */
class TraySelectionHolder
{
public:
    TraySelectionHolder();
    ~TraySelectionHolder();
    TraySelectionHolder (const TraySelectionHolder&) = delete;
    TraySelectionHolder& operator= (const TraySelectionHolder&) = delete;

    bool holds() const noexcept { return window != 0; }

private:
    void* display = nullptr;
    unsigned long window = 0;
};

} // namespace quorlin::tolven::test

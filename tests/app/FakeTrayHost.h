#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace quorlin::tolven::test
{

/** A system tray of the test's own on the test display: it owns the tray selection, docks the
    icon window that asks (reparented into its own window at its top-left, 24 by 24 pixels) and
    moves the pointer. Its end is a tray that quits. It takes every tray item of its display, so
    its cases run on a display of their own. Message thread. */
class FakeTrayHost
{
public:
    FakeTrayHost();
    ~FakeTrayHost();

    /** Whether the tray's window and selection are there. */
    bool isServing() const;

    /** Answers the dock requests that came; true once an icon is docked. */
    bool serve();

    /** The docked icon's middle on the screen. */
    juce::Point<int> iconCentre() const;

    /** Moves the pointer there, as a user's mouse would. */
    void movePointerTo (juce::Point<int> screenPoint);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace quorlin::tolven::test

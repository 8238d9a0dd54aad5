#pragma once

#include "app/platform/TolvenWindowHost.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>

namespace quorlin::tolven::test
{

/** A window host without a native window: it keeps its place, size and visibility, centres
    itself on the screen it is given, and lets a test fire its callbacks. Message thread. */
class FakeWindowHost : public quorlin::platform::TolvenWindowHost
{
public:
    FakeWindowHost (double width, double height, bool keepOnTop, Callbacks callbacks, juce::Rectangle<double> screen)
        : callbacks (std::move (callbacks)), keepOnTop (keepOnTop), bounds (0, 0, width, height), screen (screen)
    {
    }

    void* nativeHandle() const override { return nullptr; }
    void show (bool activate) override
    {
        visible = true;
        minimised = false;
        activated = activated || activate;
        ++shows;
    }
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    bool isShown() override { return visible && !minimised; }
    bool minimise() override
    {
        minimised = visible && canMinimise;
        return minimised;
    }
    void moveTo (double x, double y) override
    {
        bounds.setPosition (x, y);
        ++moves;
    }
    void position (double& x, double& y) const override
    {
        x = bounds.getX();
        y = bounds.getY();
    }
    void centre() override { bounds.setCentre (screen.getCentre()); }
    void setSize (double width, double height) override { bounds.setSize (width, height); }
    void cursorPosition (double& x, double& y) const override
    {
        x = cursor.x;
        y = cursor.y;
    }
    bool placeAt (double x, double yBelow, double) override
    {
        bounds.setPosition (x, yBelow);
        return true;
    }
    void showMenu (std::vector<quorlin::platform::TolvenMenuItem>, float x, float y,
                   std::function<void (int)> chosen) override
    {
        ++menus;
        menuAt = {x, y};
        menuChoice = std::move (chosen);
    }
    quorlin::platform::TolvenWindowState state() const override
    {
        quorlin::platform::TolvenWindowState s;
        s.visible = visible;
        s.floating = keepOnTop;
        s.width = bounds.getWidth();
        s.height = bounds.getHeight();
        return s;
    }
    void squareCorners() override {}

    Callbacks callbacks;
    bool keepOnTop = false;
    juce::Rectangle<double> bounds;
    juce::Rectangle<double> screen;
    juce::Point<double> cursor;
    bool visible = false, activated = false;
    bool canMinimise = true, minimised = false; // a desktop with a window manager
    int shows = 0, moves = 0, menus = 0;
    juce::Point<float> menuAt; // the last native menu's point in the window
    std::function<void (int)> menuChoice; // chooses in the last native menu, as the user would
};

/** A window-host maker for the controller's set-up that makes fake hosts on the screen as it is
    when each is made and points `made` at the newest; both must outlive the maker. */
inline std::function<std::unique_ptr<quorlin::platform::TolvenWindowHost> (
    int, int, bool, quorlin::platform::TolvenWindowHost::Callbacks)>
fakeHostMaker (const juce::Rectangle<double>& screen, FakeWindowHost*& made)
{
    return [&screen, &made] (int width, int height, bool keepOnTop,
                             quorlin::platform::TolvenWindowHost::Callbacks callbacks)
    {
        auto host = std::make_unique<FakeWindowHost> (width, height, keepOnTop, std::move (callbacks), screen);
        made = host.get();
        return std::unique_ptr<quorlin::platform::TolvenWindowHost> (std::move (host));
    };
}

} // namespace quorlin::tolven::test

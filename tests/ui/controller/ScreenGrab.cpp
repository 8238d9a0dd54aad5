/*
 * Copies pixels of the X root window into a JUCE image, and runs command-line tools while this
 * process's messages are still handled; the two functions share no state.
 */
#include "tests/ui/controller/ScreenGrab.h"

#include "tests/support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quorlin::tolven::test
{

juce::Image grabScreenArea (juce::Rectangle<int> area)
{
    if (area.isEmpty() || area.getX() < 0 || area.getY() < 0)
        return {};

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // The root window holds what is on screen, so windows of other programs are in the grab too.
    auto* shot = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(), (unsigned)area.getWidth(),
                            (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;
    if (shot != nullptr)
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto value = XGetPixel (shot, x, y);
                // The shifts fit masks of 0xff0000, 0xff00 and 0xff: a pixel 0x336699 gives red
                // 0x33, green 0x66 and blue 0x99.
                image.setPixelAt (x, y,
                                  juce::Colour ((juce::uint8) ((value & shot->red_mask) >> 16),
                                                (juce::uint8) ((value & shot->green_mask) >> 8),
                                                (juce::uint8) (value & shot->blue_mask)));
            }
        XDestroyImage (shot);
    }

    XCloseDisplay (display);
    return image;
}

bool runTool (const juce::StringArray& args)
{
    juce::ChildProcess process;
    if (!process.start (args))
        return false;
    // A blocking wait here would keep this process's own windows from handling the input a tool
    // sends them.
    runMessageLoopUntil ([&] { return !process.isRunning(); }, 10000);
    return process.getExitCode() == 0;
}

} // namespace quorlin::tolven::test

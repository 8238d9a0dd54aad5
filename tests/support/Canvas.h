#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quorlin::tolven::test
{

/** An image that the window's drawing helpers paint into at a chosen display scale and device
    origin, with the questions their tests ask of the pixels. The pixel grid is set for the paint
    and put back after it. */
class Canvas
{
public:
    Canvas (int deviceWidth, int deviceHeight);

    /** Paints through `g` with logical (x, y) at device (x * scale + origin.x, y * scale + origin.y). */
    void paint (float scale, juce::Point<float> origin, const std::function<void (juce::Graphics&)>& body);

    /** Paints a component (whole, children included) at a scale, its top-left at the device origin. */
    void paintComponent (juce::Component& component, float scale);

    void clear();

    /** Every pixel's alpha is at most 1 or at least 254: nothing half-covered. */
    bool isCrisp() const;

    /** Rows and columns (device) with any pixel of alpha above 1. */
    std::vector<int> coveredRows() const;
    std::vector<int> coveredColumns() const;

    /** The pixels equal their mirror about the vertical (or horizontal) middle of `box`, a device
        rectangle (the whole image when empty), each channel within `tolerance`. */
    bool mirrorsInX (juce::Rectangle<int> box = {}, int tolerance = 0) const;
    bool mirrorsInY (juce::Rectangle<int> box = {}, int tolerance = 0) const;

    /** Saves the image as a PNG under the temporary folder and returns a line naming it, for a
        failing assertion's message. */
    std::string keep (const juce::String& name) const;

    juce::Image image;
};

/** How many pixels of two pictures of one size differ at all. */
int differingPixels (const juce::Image& a, const juce::Image& b);

} // namespace quorlin::tolven::test

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::tolven::ui
{

// The rules that size the main window and keep it whole on a screen. Rectangles and lengths in
// device-independent pixels; pure functions, any thread.

using ScreenArea = juce::Rectangle<double>;

/** The face's size in a mode, before scaling; the panel beats the strip, the strip the wide
    shape. stripWidth is what the strip's texts need. */
juce::Point<int> faceModeSize (bool wide, bool strip, bool panel, int stripWidth);

/** A length in DIPs that covers whole device pixels at the display scale (0: unknown). */
double wholePixelLength (double size, double scale, double displayScale);

struct WholePixelSize
{
    double width = 0.0, height = 0.0; // DIPs
    int pixelWidth = 0, pixelHeight = 0;
};

WholePixelSize wholePixelSize (double width, double height, double scale, double displayScale);

/** Into the area that holds most of the window's top band, then of the window, then nearest;
    the size stays. */
ScreenArea moveIntoBestArea (ScreenArea window, const std::vector<ScreenArea>& areas);

/** Kept when it lies inside an area (within 0.5); else into the best area it overlaps, or
    centred on the main one when it overlaps none. */
ScreenArea placeWholeOnScreens (ScreenArea window, const std::vector<ScreenArea>& areas, int mainIndex);

/** Kept while half of the window or of its top band shows; else moved (and shrunk to fit) into
    the area it overlaps most, or centred on the main area. */
ScreenArea placeSavedWindow (ScreenArea window, const std::vector<ScreenArea>& areas, int mainIndex);

/** What one layout of the window decides. */
struct WindowFit
{
    double scale = 1.0; // the scale in force
    int fitCount = 0;
    WholePixelSize size;
};

/** The scale in force and the window's size for the face's mode size, the chosen scale, the
    screen's user area (empty: unknown) and the display scale; snapping waits while a scale drag
    runs. */
WindowFit fitWindow (juce::Point<int> modeSize, double chosenScale, ScreenArea area, double displayScale,
                     bool dragging);

/** The window's top-left kept inside the area vertically (a margin of 8 at the bottom unless
    footFree is off, as while a page is open) and then clamped into it; the area must have size. */
juce::Point<double> keepInsideArea (ScreenArea window, ScreenArea area, bool footFree = true);

} // namespace quorlin::tolven::ui

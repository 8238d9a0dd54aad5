/*
 * Holds two fixed palettes and answers themePalette() with the dark one. Each palette is built on
 * its first call and kept until the program exits, so the returned references stay valid.
 */
#include "ui/Theme.h"

namespace quorlin::tolven::ui
{

const Palette& darkPalette()
{
    // Values fill Palette's fields by position: the first is window, the eleventh, 0xffececee, is
    // text. A field added or moved in the struct needs the same change in both lists.
    static const Palette palette{
        juce::Colour (0xff22242a), juce::Colour (0xff383b43), juce::Colour (0xff383b43), juce::Colour (0xff2f3138),
        juce::Colour (0xff18191e), juce::Colour (0xff40434c), juce::Colour (0xff50535d), juce::Colour (0xff80838c),
        juce::Colour (0xff494c56), juce::Colour (0xff40434c), juce::Colour (0xffececee), juce::Colour (0xffcbcbcd),
        juce::Colour (0xff747781), juce::Colour (0xffececee), juce::Colour (0xffe8e8ea), juce::Colour (0xffe8e8ea)};
    return palette;
}

const Palette& lightPalette()
{
    static const Palette palette{
        juce::Colour (0xffa5a5a5), juce::Colour (0xffb0b0b0), juce::Colour (0xffcfcfcf), juce::Colour (0xffa5a5a5),
        juce::Colour (0xffcfcfcf), juce::Colour (0xff8c8c8c), juce::Colour (0xff7a7a7a), juce::Colour (0xff4f4f4f),
        juce::Colour (0xffbcbcbc), juce::Colour (0xffb4b4b4), juce::Colour (0xff000000), juce::Colour (0xff161616),
        juce::Colour (0xff5e5e5e), juce::Colour (0xff000000), juce::Colour (0xff161616), juce::Colour (0xff161616)};
    return palette;
}

const Palette& themePalette()
{
    return darkPalette();
}

} // namespace quorlin::tolven::ui

#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quorlin::tolven::ui
{

/** One tab of the face's list: where it stands and what it reads. */
struct TabLayout
{
    int id = 0; // 0 plug-ins, 1 sends, 2 input
    juce::String label;
    juce::String count; // empty: no count
    juce::Rectangle<float> bounds;
    float labelX = 0.0f;
    float countX = 0.0f;
};

/** Where one display row stands on the list, from the top of the rows. */
struct RowPlace
{
    float top = 0.0f, height = 0.0f;
    int kind = 0;
    bool last = false;
};

/** One display row's boxes and texts as the layout placed them for the drawing. */
struct RowLayout
{
    int index = 0;
    float top = 0.0f, height = 0.0f;
    juce::Rectangle<float> switchBox, nameBox, detailBox, valueBox, edgeBox, sliderBox, buttonBox, rowBox, secondBox,
        menuBox, noteBox;
    bool buttonsAlwaysShow = false;
    juce::String nameText, detailText, valueText;
    int kind = 0;
    bool plain = false;
    bool last = false;
};

} // namespace quorlin::tolven::ui

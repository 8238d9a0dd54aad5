#pragma once

#include "ui/facepieces/FaceWords.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** The geometry of one face row (name, tag, status, controls) and of the settings page's boxes
    of rows. Pure; message thread. */

/** What a row's layout reads of the row. */
struct RowLayoutFacts
{
    RowStatusFacts words; // its status line's inputs (kind, on and yours among them)
    juce::String name;
    juce::String tag;
    juce::String note;
    juce::StringArray shortStatuses; // shorter forms of the status, longest first
    int role = 0;
    std::vector<int> actionTypes;
};

struct RowControls
{
    bool hasKindControl = false;
    bool hasButton = false;
    bool statusBeforeControls = false;
};

/** How far a row's end mark stands in from the row's right edge. */
constexpr float edgeInset = 4.0f;

/** One laid-out face row. */
struct RowLaid
{
    juce::String name, tag, status;
    juce::Rectangle<float> nameArea, tagArea, statusArea, edgeArea, dotArea;
    bool nameShortened = false;
    bool tagDropped = false;
};

RowControls rowControls (const RowLayoutFacts& row);

/** The x up to which the name and tag may reach beside that status. */
float rowTextLimit (const RowLayoutFacts& row, float right, const juce::String& status);

RowLaid layRow (const RowLayoutFacts& row, float left, float right, float top, float height);

/** What the settings layout reads of one settings row. */
struct SettingsLine
{
    int type = 0; // 4: a heading
    juce::String name;
    juce::String value;
    juce::String badge;
};

/** Whether a row's value, beside its name and badge, needs a second line. */
bool settingNeedsTwoLines (const SettingsLine& row, float textLeft, float textRight);

struct SettingsLayout
{
    struct Item
    {
        juce::Rectangle<float> area;
        bool twoLines = false;
        bool afterDivider = false;
    };

    std::vector<Item> items;                   // one per row, in order
    std::vector<juce::Rectangle<float>> boxes; // one per run of rows between headings
    float height = 0.0f;                       // the bottom of the content
};

SettingsLayout laySettings (const std::vector<SettingsLine>& rows, float top, float left, float width, float headingGap,
                            float rowHeight);

} // namespace quorlin::tolven::ui

/*
 * Answers small questions about the face's state and its rows: which kind a row is drawn as,
 * whether it carries a note or a slider, which buttons stand beside it and which key identifies
 * it. The functions keep no state and change nothing they are given, so layout and painting can
 * each ask again and get the same answer for the same row.
 */
#include "ui/face/TolvenFaceRoles.h"

#include "ui/theme/TextStyles.h"
#include "ui/theme/TextLines.h"

#include <algorithm>
#include <cmath>

namespace quorlin::tolven::ui::faceroles
{

bool showsNoTrack (const FaceState& s)
{
    // One followed track gets no heading row, so only the set source step tells its rows were made.
    return s.trackCount <= 0 && s.sourceStep < 0;
}

bool isDimmed (const FaceState&)
{
    return false;
}

bool offersInputEffects (const FaceState& s)
{
    return s.inputShown;
}

bool offersSavePresetFlags (const FaceState& s)
{
    return s.saveToPreset || s.makePreset;
}

// The checks run in order, so a row flagged both as heading and as section title counts as a
// heading, 2. A row with none of the flags is a device row, 0; kinds 3 and 4 do not come from
// here.
int displayKindOf (const FaceRow& row)
{
    if (row.isHeading)
        return 2;
    if (row.isSectionTitle)
        return 1;
    if (row.isPlaceholder)
        return 5;
    return 0;
}

bool showsNote (const FaceRow& row)
{
    return row.note.isNotEmpty() && !row.hasSwitch;
}

bool isLabelKind (int kind)
{
    return kind == 1 || kind == 2 || kind == 3;
}

bool hasSlider (const FaceRow& row)
{
    return row.isReverb || row.ownSendIndex >= 0;
}

FaceRow namedRow (const juce::String& name)
{
    FaceRow row;
    row.name = name;
    return row;
}

float widthAt (const juce::String& text, float size, int weight)
{
    return textWidth (faceFont (size, weight), text);
}

// In the default rounding mode a tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundToEven (double v)
{
    return (int)std::nearbyint (v);
}

// Rows that agree in name, lane, row and send index share a key, so a search by key stops at the
// first of them.
juce::String plainRowKey (const FaceRow& row)
{
    return row.name + "|" + juce::String (row.pill.laneIndex) + "|" + juce::String (row.pill.row) + "|" +
           juce::String (row.ownSendIndex);
}

juce::String noticeKey (const FaceState& s)
{
    if (!s.noticeShown)
        return {};
    return s.notice.title + "|" + s.notice.text + "|" + juce::String (s.notice.id);
}

bool isTakeRow (const FaceRow& row)
{
    return row.takeKey.isNotEmpty();
}

bool offersMenuEntries (const FaceRow& row)
{
    return row.look != 0 || row.actionKind != 0 || !row.pill.commands.empty();
}

RowButtons rowButtons (const FaceRow& row)
{
    RowButtons b;
    if (row.isHeading || row.isSectionTitle || row.isPlaceholder)
        return b;
    if (isTakeRow (row))
    {
        b.label = row.takeButton;
        b.alwaysShow = true;
        return b;
    }

    // A row that failed to load says so and offers the retry at once; Remove waits for the pointer.
    if (row.look == 3)
        b.label = "Try again";
    else if (row.look == 6)
        b.label = "Remove";
    b.alwaysShow = row.look == 3;

    b.second = row.actionKind != 0;
    const auto offers = [&row] (PillCommand command)
    {
        return std::any_of (row.pill.commands.begin(), row.pill.commands.end(),
                            [command] (const auto& c) { return c.first == command; });
    };
    // Replace wins over the menu, because the layout has one box for the two of them.
    b.replace = row.actionKind != 1 && (offers (PillCommand::useAnother) || row.look == 2);
    b.menu = !b.replace && !row.pill.commands.empty() && (row.ownSendIndex >= 0 || row.badge == "Stand-in");
    return b;
}

} // namespace quorlin::tolven::ui::faceroles

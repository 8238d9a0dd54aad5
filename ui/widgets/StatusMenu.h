#pragma once

#include "ui/theme/PlatformStates.h"
#include "updates/UpdateStatus.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/** The tray icon's looks. */
enum class StatusItemState : int
{
    idle = 0,
    monitoring = 1, // monitoring, no input clips
    attention = 2,  // set-up not finished, or a notice stands
    clipping = 3,   // monitoring, an input clips
    quiet = 4       // muted, or comparing with the DAW's own sound
};

/** One row of the tray's menu; id 0 carries no command (information lines, separators). */
struct StatusMenuRow
{
    juce::String text;
    int id = 0;
    bool separator = false;
};

/** The tray item's icon state, tooltip and menu rows. */
struct StatusMenu
{
    StatusItemState state = StatusItemState::idle;
    juce::String tooltip;
    std::vector<StatusMenuRow> rows;
};

/** What the tray reads of the window's facts and words. */
struct StatusMenuInputs
{
    // Of the window's facts.
    bool muted = false;
    bool comparing = false;
    bool canCompare = false;
    juce::String dawName;
    juce::StringArray clippingInputs;
    updates::UpdateStatus update;

    // Of the window's words.
    int state = 0; // 0 set-up not finished, 1 waiting, 2 getting ready, 3 monitoring
    struct NoticeLine
    {
        juce::String text;
        bool putAway = false;
    };
    std::vector<NoticeLine> notices; // in showing order
    struct StepLine
    {
        juce::String title;
        bool done = false;
    };
    std::vector<StepLine> setUpSteps; // in walk order
    juce::String headline;
    juce::String headlineFigure;
    juce::String headlineUnit;
};

/** The tray's state, tooltip and rows. Pure; message thread. */
StatusMenu statusMenu (const StatusMenuInputs& inputs, bool windowShown);

/** Whether two results would look the same in the tray: state, tooltip and every row. */
bool sameStatusMenu (const StatusMenu& a, const StatusMenu& b);

namespace ui
{
    /** The words for the outcome of switching start at login: a sentence for a failure, empty
        otherwise (2 and 3 have no words here). */
    juce::String startAtLoginMessage (LoginItemState state);
} // namespace ui

} // namespace quorlin::tolven

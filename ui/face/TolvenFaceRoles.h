#pragma once

#include "ui/facepieces/FaceText.h"
#include "ui/sharedwords/FaceRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The roles the face and its parts read of the state and its rows, and the face's font
    helpers: one place for each, shared by the face and its parts. Message thread only. */
namespace quorlin::tolven::ui::faceroles
{

/** How long a source pick waits before it takes, in ms. */
inline constexpr double sourcePickHoldMs = 3000.0;

bool showsNoTrack (const FaceState& s);

bool isDimmed (const FaceState&);

bool offersInputEffects (const FaceState& s);

bool offersSavePresetFlags (const FaceState& s);

int displayKindOf (const FaceRow& row);

/** A row shows its note in place of a switch. The words give a switchable row a note too (the
    switch's tip): that one is no message, so the row still counts, dims and takes clicks. */
bool showsNote (const FaceRow& row);

bool isLabelKind (int kind);

bool hasSlider (const FaceRow& row);

FaceRow namedRow (const juce::String& name);

float widthAt (const juce::String& text, float size, int weight);

int roundToEven (double v);

juce::String plainRowKey (const FaceRow& row);

juce::String noticeKey (const FaceState& s);

/** The buttons a device row shows beside its name: a worded button (a take's action, Try again,
    Remove), an icon for its second action and one that replaces it or opens its menu. */
struct RowButtons
{
    juce::String label;          // the worded button's text; empty: none
    bool second = false;         // the row's second action (Replace, Put back, the DAW's settings)
    bool replace = false;        // one of the user's plug-ins can take its place
    bool menu = false;           // its own menu (a stand-in's or a send's commands)
    bool alwaysShow = false;     // shown while the row is neither hovered nor focused
};

RowButtons rowButtons (const FaceRow& row);

/** A take's row, whose button is its notice's. */
bool isTakeRow (const FaceRow& row);

/** The row's menu has entries of its own (an action, a button, its pill's commands), not only a
    place to move. */
bool offersMenuEntries (const FaceRow& row);

} // namespace quorlin::tolven::ui::faceroles

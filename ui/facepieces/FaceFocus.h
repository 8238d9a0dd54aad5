#pragma once

#include "ui/facepieces/FaceLayouts.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/facepieces/ZoneOrders.h"

#include <functional>
#include <vector>

namespace quorlin::tolven::ui
{

// Keyboard focus over the face's painted zones: which zones Tab visits and in what order, where
// the focus ring goes and how the keys step a slider. Message thread.

/** What the focus order needs to know of the face beside its zones. */
struct FocusOrderFacts
{
    KeyboardOrder order; // its band already set to the list's (or the settings page's) band
    int source = 0;      // the selected source segment
    int look = 0;        // the look in force: 0 dark, 1 light, 2 custom
    int accent = -1;     // the accent choice; negative keeps every swatch
    bool hearOffered = false;
    /** The zone `zoneAt` gives at a point; a covered zone drops out. */
    std::function<const FaceZone*(juce::Point<float>)> zoneAt;
    /** Zones the face leaves out for its own reasons (a row with a note, a hidden setting). */
    std::function<bool (const FaceZone&)> dropped;
};

/** The zones Tab visits, in visiting order: in-view zones, then off-view ones, sorted by the
    keyboard order through the one stable insertion sort. */
std::vector<const FaceZone*> focusOrder (const std::vector<FaceZone>& inView, const std::vector<FaceZone>& offView,
                                         const FocusOrderFacts& facts);

/** The ring's placement for a zone kind (`FocusRingPlacement`): inside for segments, rows' names
    and tabs, else outside with a gap. */
int focusRingStyle (std::uint32_t kind);

/** The header button's slot (close 0, minify 1, shape 2, settings 3), or -1. */
int headerButtonSlot (std::uint32_t kind);

/** A header button's box in a window of the width: (W - 49 - 34 * slot, 10, 30, 30). */
juce::Rectangle<float> headerButtonBox (float windowWidth, int slot);

/** The rectangle the ring goes round: the row part's own box for row controls, else a shape
    made for the kind, else the zone's bounds. */
juce::Rectangle<float> focusRingArea (const FaceZone& zone, const std::vector<RowLayout>& rowLayouts);

/** A keyboard step of the level in whole dB, -24..+12: to an end, or by 1 (fine) or 3. */
int steppedLevel (int db, int direction, bool fine, bool toEnd);

/** A keyboard step of a reverb or send in whole percent, 0..100: to an end, or by 1 (fine) or 5. */
int steppedPercent (int percent, int direction, bool fine, bool toEnd);

/** The level slider's whole dB for its 0..1 position over -24..+12, and back. */
int levelDbOfPosition (double position);
double positionOfLevelDb (int db);

/** The zone of the same kind before (-1) or after (+1) `at` in the visual order (by line, then
    left to right); null at either end. */
const FaceZone* visualNeighbour (const std::vector<FaceZone>& zones, const FaceZone& at, int direction);

} // namespace quorlin::tolven::ui

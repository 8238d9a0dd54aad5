#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

/** A chain row dragged by its name to a new place among the movable rows: where it shows, where
    it would land and how the other rows slide aside. The face owns one, feeds it the rows'
    places (top and height in face coordinates, one per movable row, none for a row without a
    layout) and the row tween's value (0 to 1 over each reshuffle). Pure; message thread. */
struct RowDrag
{
    using Places = std::vector<std::optional<juce::Range<float>>>;

    static constexpr float threshold = 3.0f; // the press moves further before the row follows

    int row = -1; // the dragged movable row, -1 when none
    float startY = 0.0f, currentY = 0.0f;
    bool moved = false, dropped = false;
    int target = -1;
    std::vector<float> from, to; // per movable row
    juce::StringArray keys;      // the movable rows' keys when the drag began

    bool active() const noexcept { return row >= 0; }

    /** Starts a drag of row `r` at face y; false (nothing starts) when `r` has no place. */
    bool begin (int r, float y, const Places& places, const juce::StringArray& rowKeys);

    /** The row's shown offset, rounded to whole pixels. */
    float offsetOf (int i, const Places& places, float tween) const;

    /** Where the dragged row would land: how many other rows its centre has passed. */
    int dropIndex (const Places& places, float tween) const;

    /** The top of the gap the dragged row lands in once the others have slid aside, or none
        while it would land where it began. */
    std::optional<float> landingTop (const Places& places) const;

    /** Moves the target to place `a`: the rows' offsets now become the start of the slide, their
        new places its end; false when a row of the new order has no place (nothing changes). */
    bool moveTarget (int a, const Places& places, float tween);

    /** The release: the offsets as shown now start the settle; false when the row lands where
        it began (the caller ends the drag). */
    bool drop (const Places& places, float tween);
};

} // namespace quorlin::tolven::ui

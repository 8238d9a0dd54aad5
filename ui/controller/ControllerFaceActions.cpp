/*
 * Resizes the window by dragging and opens a set-up step's picture. beginScaleDrag() stores the
 * starting scale and cursor, scaleDragTo() measures each move against them, and endScaleDrag()
 * lays out and saves the result.
 */
#include "ui/TolvenController.h"

#include "ui/texts/WindowSettings.h"

namespace quorlin::tolven::ui
{

void TolvenController::beginScaleDrag (int kind)
{
    scaleDragKind = kind;
    scaleDragStart = window->scaleInForce();
    scaleDragFrom = window->cursorPosition();
    window->setScaleDragging (true);
}

// Returns 0.0 once it has applied a new scale, otherwise a scale that needed no change.
double TolvenController::scaleDragTo()
{
    if (!window->scaleDragging())
        return window->chosenScale();

    const auto at = window->cursorPosition();
    const auto scale = clampScale (scaleAfterDrag (scaleDragStart, at.x - scaleDragFrom.x, at.y - scaleDragFrom.y,
                                                   scaleDragKind, face->modeWidth(), face->modeHeight()));
    // With 1.0 chosen, a drag to 1.004 changes nothing, while 1.006 is applied.
    if (std::abs (scale - window->chosenScale()) < 0.005)
        return scale;

    window->setScale (scale);
    return 0.0;
}

void TolvenController::endScaleDrag()
{
    if (!window->scaleDragging())
        return;

    window->setScaleDragging (false);
    window->layout();
    saveWindowSettings();
}

void TolvenController::showStepPicture (const SetUpStep& step)
{
    ListRow row;
    row.kind = 8;
    row.key = step.picture;
    row.value = step.text.isNotEmpty() ? step.text : step.title;

    // Numbered by its place in the main face's walk, whichever face was clicked.
    const auto& steps = face->shownState().steps;
    // A match at index 2 gives number 3; without a match, the number stays as ListRow sets it.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].id == step.id && steps[i].key == step.key)
            row.number = (int32_t)i + 1;

    showSetupPicture (row);
}

} // namespace quorlin::tolven::ui

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

// A tab's note on the notice card: its button switches the rows it names, or puts it away.

const TabNote* TolvenFace::shownTabNote() const
{
    if (state.noticeShown || !showsPlainMainPage())
        return nullptr;
    for (const auto& note : state.tabNotes)
        if (note.tab == effectiveListTab())
            return &note;
    return nullptr;
}

std::vector<FaceRow> TolvenFace::tabNoteRows (const TabNote& note) const
{
    std::vector<FaceRow> rows;
    for (const auto& row : state.rows)
        if (row.hasSwitch && row.pill.laneIndex == note.number &&
            std::find (note.numbers.begin(), note.numbers.end(), row.pill.row) != note.numbers.end())
            rows.push_back (row);
    return rows;
}

bool TolvenFace::tabNoteRowsPresent (const TabNote& note) const
{
    if (note.numbers.empty())
        return false;
    const auto rows = tabNoteRows (note);
    for (const auto number : note.numbers)
        if (std::none_of (rows.begin(), rows.end(), [number] (const FaceRow& row) { return row.pill.row == number; }))
            return false;
    return true;
}

void TolvenFace::switchCardRows()
{
    const auto* note = shownTabNote();
    if (note == nullptr || !onRowSwitch)
        return;
    // Copies: a switch may refresh the face and replace its state before the next one.
    const auto rows = tabNoteRows (*note);
    const auto call = onRowSwitch;
    for (const auto& row : rows)
        call (row);
}

void TolvenFace::fireTabNoteButton()
{
    const auto* note = shownTabNote();
    if (note == nullptr)
        return;
    if (note->key.isNotEmpty() && noticeLayout().firstLabel == "Got it")
    {
        if (onNoticeLink)
        {
            const auto key = note->key;
            onNoticeLink (key);
        }
        return;
    }
    switchCardRows();
}

} // namespace quorlin::tolven::ui

/*
 * Remembers by title which foldable notes the user has opened, so the state outlasts a change of
 * rows, and notes that share a title open and fold together.
 */
#include "ui/widgets/ChainListNotes.h"

#include "ui/widgets/ChainListRows.h"
#include "ui/widgets/ChainListShared.h"

namespace quorlin::tolven::ui
{

using namespace chainlist;

TolvenChainList::ChainListNotes::ChainListNotes (Context c) : list (std::move (c)) {}

void TolvenChainList::ChainListNotes::foldNotes()
{
    // With no note opened there is nothing to fold, so the layout and repaint are skipped.
    if (openedNotes.isEmpty())
        return;

    openedNotes.clear();
    list.layout();
    list.repaint();
}

bool TolvenChainList::ChainListNotes::isClosedFoldedNote (const ListRow& row) const
{
    return row.kind == note && row.foldable && row.folded && !openedNotes.contains (row.title);
}

void TolvenChainList::ChainListNotes::open (const juce::String& title)
{
    openedNotes.add (title);
}

void TolvenChainList::ChainListNotes::toggle (const juce::String& title)
{
    if (openedNotes.contains (title))
        openedNotes.removeString (title);
    else
        openedNotes.add (title);
}

} // namespace quorlin::tolven::ui

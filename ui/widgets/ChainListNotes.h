#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Which folded notes the user opened, by title.
    The list owns it and it sees the list; message thread. */
class TolvenChainList::ChainListNotes
{
    TolvenChainList& list;

public:
    explicit ChainListNotes (TolvenChainList& owner);

    void foldNotes();
    bool isClosedFoldedNote (const ListRow& row) const;

    // Read and set by the other parts of the list.
    juce::StringArray openedNotes;

private:
    JUCE_DECLARE_NON_COPYABLE (ChainListNotes)
};

} // namespace quorlin::tolven::ui

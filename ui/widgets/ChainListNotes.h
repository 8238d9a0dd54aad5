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
    /** Opens the folded note with the title; the caller lays the rows out again. */
    void open (const juce::String& title);
    /** Opens the folded note with the title, or folds it when it is open. */
    void toggle (const juce::String& title);

private:
    juce::StringArray openedNotes;

    JUCE_DECLARE_NON_COPYABLE (ChainListNotes)
};

} // namespace quorlin::tolven::ui

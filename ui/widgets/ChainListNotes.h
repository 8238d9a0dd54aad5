#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Which folded notes the user opened, by title.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListNotes
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        std::function<void()> layout;
        std::function<void()> repaint;
    };

    explicit ChainListNotes (Context c);

    void foldNotes();
    bool isClosedFoldedNote (const ListRow& row) const;
    /** Opens the folded note with the title; the caller lays the rows out again. */
    void open (const juce::String& title);
    /** Opens the folded note with the title, or folds it when it is open. */
    void toggle (const juce::String& title);

private:
    Context list;

    juce::StringArray openedNotes;

    JUCE_DECLARE_NON_COPYABLE (ChainListNotes)
};

} // namespace quorlin::tolven::ui

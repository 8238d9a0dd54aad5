#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** Keyboard focus over the rows' parts and the keys that move and press it.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListKeys
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        std::function<void()> repaint;
        std::function<void (int, Part, juce::Point<float>, bool)> pressPart;
        std::function<void()> layout;
        std::function<void (int)> scrollRowIntoView;
        std::function<void (const juce::String&)> openNote;
        std::function<void()> askScreenReaderFocus;
    };

    explicit ChainListKeys (Context c);

    void focusFirst();
    void focusLast();
    void clearFocus();
    juce::String focusKey() const;
    bool restoreFocusKey (const juce::String& key);
    bool keyPressed (const juce::KeyPress& key);
    bool isFocusable (int laidRow) const;
    std::vector<Part> keyboardParts (int laidRow) const;
    void focusOn (int laidRow, Part part);

    /** After a layout: lets go of a row at or past this count or one no longer focusable, and
        moves a focus off a part its row no longer shows. */
    void keepFocusShown (int rowCount);
    /** Keeps the focus key as the one to come back to. */
    void keepFocusKey() { lastFocusKey = focusKey(); }

    int focusedRow() const noexcept { return focusRow; }
    Part focusedPart() const noexcept { return focusPart; }
    const juce::String& keptFocusKey() const noexcept { return lastFocusKey; }

private:
    Context list;

    int focusRow = -1;
    Part focusPart = Part::none;
    juce::String lastFocusKey;

    void focusMoved();
    int nextFocusable (int from, int step) const;

    JUCE_DECLARE_NON_COPYABLE (ChainListKeys)
};

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/widgets/TolvenChainList.h"

#include <optional>

namespace quorlin::tolven::ui
{

/** The pointer over the list: hover and press looks, and dragging a row to a new place.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListPointer
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        const std::function<void (int, int)>& onRowMoved;
        const std::function<void (const juce::String&)>& onHoverText;
        std::function<void()> repaint;
        std::function<void (int, Part, juce::Point<float>, bool)> pressPart;
        std::function<void (float)> scrollBy;
        std::function<void (float)> wheelScroll;
    };

    explicit ChainListPointer (Context c);

    void mouseMove (const juce::MouseEvent& event);
    void mouseExit (const juce::MouseEvent& event);
    void mouseDown (const juce::MouseEvent& event);
    void mouseDrag (const juce::MouseEvent& event);
    void mouseUp (const juce::MouseEvent& event);
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    /** The rows changed: the part under a pointer that stayed is found again (a row that went
        takes its hover and its tip with it; a held press keeps its own), and the next move
        tells its tip again, which the face may have cleared meanwhile. */
    void refindHover();

    /** The rows scrolled under a pointer that stays: what is under it now is hovered, as long
        as no press or drag holds the hover where it went down. */
    void followPointer();

    /** The list was hidden: no pointer stands over it. */
    void forgetPointer() noexcept;

    /** Drops a row drag under way without reporting a move. */
    void clearDrag() noexcept;
    /** A press held while the rows moved: its release would press the row now in its place. */
    void forgetPress() noexcept;

    /** Drops a row drag whose rows are no longer all laid out. */
    void keepDragWithin (int laidRows) noexcept;

    int hoveredRow() const noexcept { return hoverRow; }
    Part hoveredPart() const noexcept { return hoverPart; }
    int pressedRow() const noexcept { return pressRow; }
    Part pressedPart() const noexcept { return pressPart_; }
    int dragFrom() const noexcept { return dragSource; }
    int dragTo() const noexcept { return dragTarget; }

private:
    Context list;

    int hoverRow = -1, pressRow = -1, dragSource = -1, dragTarget = -1;
    Part hoverPart = Part::none, pressPart_ = Part::none;

    void setHover (int row, Part part);

    juce::String hoverText;
    bool hoverTextStands = true;
    std::optional<juce::Point<float>> pointer;

    JUCE_DECLARE_NON_COPYABLE (ChainListPointer)
};

} // namespace quorlin::tolven::ui

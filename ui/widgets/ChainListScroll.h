#pragma once

#include "ui/widgets/TolvenChainList.h"

namespace quorlin::tolven::ui
{

/** The scroll offset, the wheel's indicator and the band of whole lines that shows.
    The list owns it and hands it the view below; message thread. */
class TolvenChainList::ChainListScroll
{
public:
    /** What this part reads of the list beyond its own state; the hooks are the list's. */
    struct Context : ListView
    {
        std::function<void()> repaint;
        /** The timer that ends the scrolling look. */
        std::function<void (int)> startScrollTimer;
        std::function<void()> syncElements;
        /** The rows moved under the pointer. */
        std::function<void()> scrolled;
    };

    explicit ChainListScroll (Context c);

    void scrollBy (float delta);
    void wheelScroll (float delta);
    void scrollRowIntoView (int laidRow);
    void revealOpenStep();
    juce::Range<float> cleanCutBand() const;

    /** Keeps the offset inside content of this height. */
    void clampTo (float contentHeight);
    /** The scrolling look ends. */
    void stopScrolling() noexcept { scrolling = false; }

    float offset() const noexcept { return scroll; }
    bool isScrolling() const noexcept { return scrolling; }

private:
    Context list;

    float scroll = 0.0f;
    bool scrolling = false;

    JUCE_DECLARE_NON_COPYABLE (ChainListScroll)
};

} // namespace quorlin::tolven::ui

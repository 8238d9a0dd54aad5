#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Keyboard focus over the page's controls and the keys that work them.
    The page owns it and hands it the view below; message thread. */
class TolvenEffectPage::PageKeys
{
public:
    /** What the keys read of the page beyond their own state; the hooks are the page's. */
    struct Context : PageView
    {
        const std::function<void()>& onOpenWindow;
        const std::function<void()>& onDawAction;
        const std::function<void()>& onReplace;
        const std::function<void()>& onRemove;
        const std::function<void()>& onFollow;
        const std::function<void (const juce::String&, juce::Point<int>)>& onActionMenu;
        std::function<void()> repaint;
        std::function<void (const juce::String&)> sendHint;
        /** True when the face holds the focused control's hint and this text is another. */
        std::function<bool (const juce::String&)> focusHintOutdated;
        std::function<void()> toggleExplainer;
        // The layout's.
        std::function<void (const juce::String&, bool)> toggleFold;
        std::function<void (float)> scrollBy;
        // The knobs'.
        std::function<void (const juce::String&, double, bool)> setValue;
        std::function<void (const juce::String&, int, bool, bool)> stepRow;
        std::function<void (const juce::String&)> openRow;
        std::function<void (int)> stepReverbAmount;
        // The graph's.
        std::function<void (int, int, int, bool)> stepEqPoint;
        std::function<void (const juce::String&)> resetHandle;
        std::function<void (int)> resetEqPoint;
        // The screen reader's.
        std::function<void()> askScreenReaderFocus;
    };

    explicit PageKeys (Context c);

    bool keyPressed (const juce::KeyPress& key);
    void focusFirst();
    void focusLast();
    void clearFocus();
    juce::StringArray controlKeys() const;
    juce::String verticalNeighbour (const juce::String& key, bool down) const;
    juce::String keyboardHelp (const juce::String& key) const;
    juce::String elementKey (const LaidElement& element) const;
    void runAction (const juce::String& key);

    /** Drops a focus whose control the new content has no longer; on the same page, a band the
        focus is on that went off opens its fold instead. */
    void dropGoneFocus (bool samePage);

    /** Tells the focused control's keyboard help again when new content changed it, or clears the
        hint when the control the focus was on is gone. */
    void refreshFocusHint (const juce::String& focusedBefore);

    const juce::String& focused() const noexcept { return focusKey; }

private:
    Context page;

    juce::String focusKey;

    void showFocus();

    JUCE_DECLARE_NON_COPYABLE (PageKeys)
};

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** The invisible elements that speak for the page to screen readers, kept in step with the layout.
    The page owns it and hands it the view below; message thread. */
class TolvenEffectPage::PageAccessibility
{
public:
    /** What the screen reader's part reads of the page beyond its own state; the hooks are the page's. */
    struct Context : PageView
    {
        std::function<void (Element&)> addElementChild;
        std::function<void (Element*)> removeElementChild;
        /** A sync asked for during an element's action comes after it, from the page's async update. */
        std::function<void()> syncLater;
        std::function<void()> cancelSyncLater;
        // What an element's press and value do.
        const std::function<void()>& onFollow;
        std::function<void()> toggleExplainer;
        std::function<void (const juce::String&)> runAction;
        std::function<void (int)> resetEqPoint;
        std::function<void (const juce::String&)> resetHandle;
        std::function<void (const juce::String&)> openRow;
        std::function<void (const juce::String&, bool)> toggleFold;
        std::function<void (int)> stepReverbAmount;
        std::function<void (const juce::String&, double, bool)> setValue;
        // A screen reader moved to an element: the page scrolls to show it.
        std::function<void (float top, float height)> scrollIntoView;
    };

    explicit PageAccessibility (Context c);

    const Element* screenReaderElement (const juce::String& key) const;
    void syncElements();
    void askScreenReaderFocus();

    /** Takes every element off the page (the page is going). */
    void removeAll();
    /** A screen reader moved to the element, pressed it, or gave it a new value; the elements are
        kept until an action returns. */
    void focusElement (const Element& element);
    void press (const Element& element);
    void setElementValue (const Element& element, double value);

    const std::vector<std::unique_ptr<Element>>& elements() const noexcept { return accessibleElements; }

private:
    Context page;

    std::vector<std::unique_ptr<Element>> accessibleElements;
    int actionDepth = 0;
    bool syncWanted = false; // a sync asked for while an action ran, posted once it returns
    void actionEnded();
    Element& addElement (const juce::String& key, std::int32_t role, const juce::String& title,
                         juce::Rectangle<float> bounds, float top, float height);
    void finishElementSync();

    std::vector<std::unique_ptr<Element>> oldAccessibleElements;
    struct NotedElement
    {
        Element* element = nullptr;
        juce::String before; // title and value text as the screen reader last had them
    };
    std::vector<NotedElement> notedElements;
    bool screenReaderFocusPending = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PageAccessibility)

    JUCE_DECLARE_NON_COPYABLE (PageAccessibility)
};

} // namespace quorlin::tolven::ui

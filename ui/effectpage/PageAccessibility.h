#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** The invisible elements that speak for the page to screen readers, kept in step with the layout.
    The page owns it and it sees the page; message thread. */
class TolvenEffectPage::PageAccessibility
{
    TolvenEffectPage& page;

public:
    explicit PageAccessibility (TolvenEffectPage& owner);

    const Element* screenReaderElement (const juce::String& key) const;
    void syncElements();
    void askScreenReaderFocus();

    // Read and set by the other parts of the page.
    std::vector<std::unique_ptr<Element>> accessibleElements;

private:
    Element& addElement (const juce::String& key, std::int32_t role, const juce::String& title,
                         juce::Rectangle<float> bounds, float top, float height);
    void finishElementSync();

    std::vector<std::unique_ptr<Element>> oldAccessibleElements;
    std::vector<std::pair<Element*, juce::String>> notedElements;
    bool screenReaderFocusPending = false;

    JUCE_DECLARE_NON_COPYABLE (PageAccessibility)
};

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Keyboard focus over the page's controls and the keys that work them.
    The page owns it and it sees the page; message thread. */
class TolvenEffectPage::PageKeys
{
    TolvenEffectPage& page;

public:
    explicit PageKeys (TolvenEffectPage& owner);

    bool keyPressed (const juce::KeyPress& key);
    void focusFirst();
    void focusLast();
    void clearFocus();
    juce::StringArray controlKeys() const;
    juce::String verticalNeighbour (const juce::String& key, bool down) const;
    juce::String keyboardHelp (const juce::String& key) const;
    juce::String elementKey (const LaidElement& element) const;
    void runAction (const juce::String& key);

    // Read and set by the other parts of the page.
    juce::String focusKey;

private:
    void showFocus();

    JUCE_DECLARE_NON_COPYABLE (PageKeys)
};

} // namespace quorlin::tolven::ui

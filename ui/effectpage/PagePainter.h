#pragma once

#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

/** Paints the page from what the other parts hold; keeps nothing of its own.
    The page owns it and it sees the page; message thread. */
class TolvenEffectPage::PagePainter
{
    TolvenEffectPage& page;

public:
    explicit PagePainter (TolvenEffectPage& owner);

    void paint (juce::Graphics& g);

private:
    void paintElement (juce::Graphics& g, const LaidElement& element);
    void paintGraph (juce::Graphics& g);
    void paintValueReadout (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE (PagePainter)
};

} // namespace quorlin::tolven::ui

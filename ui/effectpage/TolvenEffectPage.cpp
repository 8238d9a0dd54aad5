#include "ui/effectpage/TolvenEffectPage.h"

namespace quorlin::tolven::ui
{

TolvenEffectPage::TolvenEffectPage()
{
    setWantsKeyboardFocus (false);
}

TolvenEffectPage::~TolvenEffectPage() = default;

void TolvenEffectPage::showBuiltInReverb (int amount)
{
    reverbAmount = juce::jlimit (0, 100, amount);
    repaint();
}

void TolvenEffectPage::setShowsPlays (bool shows)
{
    plays = shows;
}

void TolvenEffectPage::setShowsReplace (bool shows)
{
    replace = shows;
}

void TolvenEffectPage::setSecondView (bool secondView)
{
    second = secondView;
}

void TolvenEffectPage::reset()
{
    explainerOpen = false;
    scroll = 0.0f;
    repaint();
}

bool TolvenEffectPage::closeExplainer()
{
    if (!explainerOpen)
        return false;

    explainerOpen = false;
    if (onExplainerToggled)
        onExplainerToggled();
    return true;
}

void TolvenEffectPage::toggleExplainer()
{
    if (!hasExplanation())
        return;

    explainerOpen = !explainerOpen;
    if (onExplainerToggled)
        onExplainerToggled();
    repaint();
}

void TolvenEffectPage::showExplainerInside (bool inside)
{
    if (inside == insideExplainer)
        return;

    insideExplainer = inside;
    repaint();
}

void TolvenEffectPage::setColours (const ChainListColours& colours)
{
    pageColours = colours;
    repaint();
}

void TolvenEffectPage::setInFace (bool inFace)
{
    faceChild = inFace;
}

bool TolvenEffectPage::keyPressed (const juce::KeyPress&)
{
    return false;
}

void TolvenEffectPage::focusFirst() {}

void TolvenEffectPage::focusLast() {}

void TolvenEffectPage::clearFocus()
{
    focusedKey.clear();
    repaint();
}

bool TolvenEffectPage::isDragArea (juce::Point<float>) const
{
    return true;
}

void TolvenEffectPage::scrollBy (float delta)
{
    scroll = juce::jmax (0.0f, scroll + delta);
}

void TolvenEffectPage::wheelScroll (float delta)
{
    scrollBy (delta);
}

bool TolvenEffectPage::hitTest (int x, int y)
{
    if (isFaceArea &&
        isFaceArea (getBoundsInParent().getPosition().toFloat() + juce::Point<float> ((float)x, (float)y)))
        return false;
    return juce::Component::hitTest (x, y);
}

} // namespace quorlin::tolven::ui

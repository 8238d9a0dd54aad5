// The face's page slide, and the fade-out of a child whose page closed.

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAnimationClock.h"

namespace quorlin::tolven::ui
{
void TolvenFace::slideStep()
{
    const auto a = pageSlide.value;
    const auto transform =
        slideDirection == 0
            ? juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * a), 0.0f)
            : juce::AffineTransform::translation (0.0f, (float)juce::roundToInt (16.0f * (float)slideDirection * a));
    for (auto* child : {(juce::Component*)&chainList, (juce::Component*)&effectPage})
    {
        // A child still sliding out keeps its own motion, unless a page opened on it again.
        if (child == closingChild && !childShownByPage (child))
            continue;
        child->setTransform (a > 0.0f ? transform : juce::AffineTransform());
        child->setAlpha (a > 0.0f ? 1.0f - a : 1.0f);
    }
    repaint();
}

void TolvenFace::startFadeOut (juce::Component* child)
{
    closingChild = child;
    childSlideOut.snapTo (0.0f);
    animationClock->startTween (childSlideOut, 1.0f);
}

bool TolvenFace::childShownByPage (juce::Component* child) const
{
    if (!page)
        return false;
    return child == &effectPage ? page->showsEffect() : !page->showsEffect();
}

void TolvenFace::fadeOutStep()
{
    if (closingChild == nullptr)
        return;

    // A page that opened on the closing child slides it in: the slide-out only runs its time
    // out, for the closed page's call.
    const bool reopened = childShownByPage (closingChild);
    const auto x = childSlideOut.value;
    if (x < 1.0f)
    {
        if (!reopened)
        {
            closingChild->setTransform (
                juce::AffineTransform::translation ((float)juce::roundToInt (24.0f * x), 0.0f));
            closingChild->setAlpha (1.0f - x);
        }
        repaint();
        return;
    }

    auto* child = closingChild;
    child->setVisible (reopened);
    closingChild = nullptr;
    if (reopened)
    {
        slideStep();
    }
    else
    {
        child->setTransform ({});
        child->setAlpha (1.0f);
    }
    child->repaint();
    repaint();

    if (onPageClosed)
        onPageClosed();
    if (onFadeOutDone)
        onFadeOutDone();
}

} // namespace quorlin::tolven::ui

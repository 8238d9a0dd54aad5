#include "ui/facepieces/PageHeader.h"

#include "ui/facepieces/FaceText.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    const juce::String backText (juce::CharPointer_UTF8 ("\xe2\x80\xb9 Back"));

    float roundedWidth (const juce::String& text, float size, int weight)
    {
        return std::ceil (measuredWidth (faceFont (size, weight), text));
    }

    juce::String countTextOf (int pageIndex, int pageCount)
    {
        return juce::String (pageIndex + 1) + " of " + juce::String (pageCount);
    }
} // namespace

juce::Rectangle<float> backButtonArea (const FaceMetrics& m)
{
    return {m.textLeft, m.headerHeight + 9.0f, roundedWidth (backText, 14.0f, 600) + 24.0f, 30.0f};
}

PageHeaderFit pageHeaderFit (const FaceMetrics& m, const juce::String& title, int pageIndex, int pageCount,
                             bool explainerWanted)
{
    const auto b = roundedWidth (title, 16.0f, 600);
    const auto f = backButtonArea (m).getWidth() + m.textLeft + 12.0f;
    const auto g = pageCount > 0 ? roundedWidth (countTextOf (pageIndex, pageCount), 14.0f, 400) : 0.0f;
    const auto r = m.textRight;
    const auto l = r - 30.0f - (g + 20.0f) - 30.0f - 12.0f;

    PageHeaderFit fit;
    fit.explainerFits = explainerWanted && f + b + 24.0f <= (pageCount > 0 ? l : r) + 0.5f;
    fit.explainerOnPage = explainerWanted && !fit.explainerFits;
    fit.countShows = pageCount > 0 && !(!fit.explainerFits && f + b > l + 0.5f);
    return fit;
}

PageNavLayout pageNavLayout (const FaceMetrics& m, int pageIndex, int pageCount, bool countShows)
{
    PageNavLayout nav;
    if (pageCount <= 0)
        return nav;

    const auto y = m.headerHeight + 9.0f;
    nav.next = {m.textRight - 30.0f, y, 30.0f, 30.0f};
    nav.countText = countTextOf (pageIndex, pageCount);
    if (countShows)
    {
        const auto w = roundedWidth (nav.countText, 14.0f, 400);
        nav.count = {nav.next.getX() - 10.0f - w, y, w, 30.0f};
        nav.previous = {nav.count.getX() - 40.0f, y, 30.0f, 30.0f};
    }
    else
        nav.previous = {nav.next.getX() - 38.0f, y, 30.0f, 30.0f};
    return nav;
}

float pageTitleLimit (const FaceMetrics& m, const PageNavLayout& nav)
{
    return nav.previous.isEmpty() ? m.textRight : nav.previous.getX() - 12.0f;
}

juce::Rectangle<float> pageTitleArea (const FaceMetrics& m, const juce::String& title, float rightLimit, bool explainer)
{
    const auto start = backButtonArea (m).getRight() + 12.0f;
    const auto w = roundedWidth (title, 16.0f, 600);
    const auto whole = w + (explainer ? 24.0f : 0.0f);
    const auto centred = std::round ((m.textLeft + m.textRight - whole) / 2.0f);
    const auto x = centred >= start && centred + whole <= rightLimit ? centred : start;
    const auto room = rightLimit - x - (explainer ? 24.0f : 0.0f);
    return {x, m.headerHeight, juce::jmax (0.0f, juce::jmin (w, room)), 48.0f};
}

juce::Rectangle<float> pageExplainerArea (juce::Rectangle<float> titleArea, const juce::String& title, float rightLimit)
{
    const auto end = titleArea.getX() + juce::jmin (titleArea.getWidth(), roundedWidth (title, 16.0f, 600));
    return {juce::jmin (end + 8.0f, rightLimit - 16.0f), 66.0f, 16.0f, 16.0f};
}

juce::String fittedPageTitle (const juce::String& title, float width)
{
    return shortenMiddle (title, faceFont (16.0f, 600), width, 0.0f);
}

} // namespace quorlin::tolven::ui

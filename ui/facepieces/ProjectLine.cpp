#include "ui/facepieces/ProjectLine.h"

namespace quorlin::tolven::ui
{

int ProjectLineLaid::lines() const
{
    return form == 0 ? 0 : title.layout.getNumLines() + sentence.layout.getNumLines();
}

ProjectLineLaid layProjectLine (const FaceState& state, const FaceColours& colours, float left, float right, float top)
{
    ProjectLineLaid laid;
    if (state.projectLine.isEmpty() || state.projectLink.isEmpty())
        return laid;

    const auto w = juce::jmax (1.0f, right - left);
    laid.title =
        layWhy (state.projectLine, state.projectLine, {}, {}, w, 3, colours.ink, colours.ink, colours.ink, false);
    if (state.projectSentence.isEmpty())
    {
        // The link words alone: the whole text is the link.
        laid.form = 1;
        laid.sentence = layWhy (state.projectLink, state.projectLink, {}, {}, w, 1, colours.textSecondary, colours.ink,
                                colours.ink, false);
        laid.sentence.linkStart = 0;
    }
    else
    {
        laid.form = 2;
        laid.sentence = layWhy (state.projectSentence, {}, {}, state.projectLink, w, 3, colours.textSecondary,
                                colours.ink, colours.ink, false);
    }

    const auto titleHeight = 20.0f * (float)laid.title.layout.getNumLines();
    laid.titleArea = {left, top, w, titleHeight + 2.0f};
    laid.sentenceArea = {left, top + titleHeight, w, 20.0f * (float)laid.sentence.layout.getNumLines() + 2.0f};
    laid.linkBox = whyLinkArea (laid.sentence, laid.sentenceArea.getPosition());
    return laid;
}

int projectLineExtraHeight (const FaceState& state, float left, float right)
{
    const auto n = layProjectLine (state, {}, left, right, 0.0f).lines();
    return n >= 2 ? 20 * (n - 1) : 0;
}

namespace
{
    /** The laid text in the colours of now: an appearance change keeps the layout. */
    WhyLaid recoloured (const WhyLaid& laid, juce::Colour text, juce::Colour link)
    {
        auto copy = laid;
        for (int i = 0; i < copy.layout.getNumLines(); ++i)
            for (auto* run : copy.layout.getLine (i).runs)
                run->colour = copy.linkStart >= 0 && run->stringRange.getStart() >= copy.linkStart ? link : text;
        return copy;
    }
} // namespace

void drawProjectLine (juce::Graphics& g, const FaceColours& colours, const ProjectLineLaid& laid)
{
    if (laid.form == 0)
        return;
    drawWhy (g, colours, recoloured (laid.title, colours.ink, colours.ink), laid.titleArea);
    drawWhy (g, colours, recoloured (laid.sentence, colours.textSecondary, colours.ink), laid.sentenceArea);
}

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/WhyTexts.h"
#include "ui/sharedwords/FaceRecords.h"

namespace quorlin::tolven::ui
{

// The project line under the source switch: the sentence on where the chain comes from, in
// semibold, over the line about the project that ends in its link words. Message thread, in
// layout and paint.

/** The project line laid out between two edges below a top. */
struct ProjectLineLaid
{
    WhyLaid title;
    WhyLaid sentence; // the line about the project with the link words, or the link words alone
    int form = 0;     // 0 nothing to show, 1 the link alone under the title, 2 the link ends a sentence
    juce::Rectangle<float> titleArea, sentenceArea;
    juce::Rectangle<float> linkBox; // where a click takes the link; empty without one

    /** The lines it takes, title and sentence together. */
    int lines() const;
};

/** Lays out the state's project line, 20 px a line, the title's first line 20 px above the
    sentence's; nothing (form 0) unless both the line and the link words are there. */
ProjectLineLaid layProjectLine (const FaceState& state, const FaceColours& colours, float left, float right, float top);

/** The height the project line needs beyond its first line. */
int projectLineExtraHeight (const FaceState& state, float left, float right);

void drawProjectLine (juce::Graphics& g, const FaceColours& colours, const ProjectLineLaid& laid);

} // namespace quorlin::tolven::ui

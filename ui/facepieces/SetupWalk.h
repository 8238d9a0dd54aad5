#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceZones.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <vector>

namespace quorlin::tolven::ui
{

// The set-up walk's cards on the main page: where each card and its parts stand, the scroll that
// keeps the open card in view, the walk's zones, and the drawing of the cards, the heading's
// words and the footer. Pure geometry and paint; the face keeps the walk's state. Message thread.

/** One card of the walk, in face coordinates after the walk's scroll; empty boxes are absent parts. */
struct StepLayout
{
    int step = 0;
    float top = 0.0f, height = 0.0f;
    juce::Rectangle<float> markBox, titleBox, textBox, buttonBox, iconBox, folderBox, pictureBox, introBox, headerBox,
        toggleBox, cardBox;
    bool folded = false;

    /** A further part of the step: a marker, its text and its picture. */
    struct Part
    {
        juce::Rectangle<float> marker, text, picture;
    };
    std::vector<Part> parts;
};

/** What the walk's layout reads of the face. */
struct WalkPlan
{
    const std::vector<SetUpStep>* steps = nullptr;
    int current = 0;
    bool everyStep = false;
    /** The state has a walk title: the current card opens between folded ones. */
    bool foldedForm = false;
    /** The walk's heading (small ring, title, subtitle) stands above the cards. */
    bool heading = false;
    /** The walk's position text under the toggle; empty mostly. */
    juce::String positionText;
    /** "Step <n> of <m>" or "Done", by step index. */
    std::vector<juce::String> labels;
    float left = 19.0f, right = 385.0f;
    float walkTop = 0.0f, contentHeight = 759.0f;
    /** The picture of a key; an invalid image when there is none. */
    std::function<juce::Image (const juce::String&)> picture;

    int count() const noexcept { return steps == nullptr ? 0 : (int)steps->size(); }
    const SetUpStep& step (int index) const { return (*steps)[(size_t)index]; }
};

/** The heading's height for its title and subtitle (at least 44 + 29). */
float walkHeadingHeight (const juce::String& title, const juce::String& subtitle, float left, float right);

/** A full card of the step at `top`; `first` marks the walk's first card. */
StepLayout buildStepLayout (const WalkPlan& plan, int step, float top, bool first);

/** A folded card: the step's title on a 39 px row. */
StepLayout foldedStepLayout (const WalkPlan& plan, int step, float top);

/** The walk as the face shows it. */
struct WalkLayout
{
    std::vector<StepLayout> cards;
    std::vector<FaceZone> zones;
    float height = 0.0f; // the cards' height from the walk's top
    juce::Rectangle<float> viewport;
    float maxScroll = 0.0f;
    bool nextPrimary = false;
};

/** The viewport the cards scroll in: below the walk's top, above the footer unless every step shows. */
juce::Rectangle<float> walkViewportFor (const WalkPlan& plan, float columnX, float columnWidth);

/** The largest scroll for cards `height` tall in the viewport. */
float walkMaxScrollFor (const WalkPlan& plan, float height, juce::Rectangle<float> viewport);

/** Lays the cards out, keeps `scroll` in range and, in the folded form, the open card in view
    whenever the step or the viewport's height changed since `rememberedKey`; moves the cards by
    the scroll and adds the zones that lie inside the viewport. */
WalkLayout layoutWalk (const WalkPlan& plan, float columnX, float columnWidth, float& scroll, int& rememberedKey);

/** The cards' wrapped words, kept between paints: a text is laid out again only when its words,
    colour or width change. Bounded; message thread. */
class WalkTextCache
{
public:
    const juce::TextLayout& layout (const juce::String& text, juce::Colour colour, float width);
    /** A failed step's words with its note (`failureLayout`). */
    const juce::TextLayout& failure (const juce::String& text, const juce::String& note, const FaceColours& colours,
                                     float width);
    /** How many layouts were made since the cache was made. */
    int made() const noexcept { return madeCount; }

private:
    std::map<juce::String, juce::TextLayout> layouts;
    int madeCount = 0;
};

/** What the walk's drawing reads beside the layout. */
struct WalkPaint
{
    const WalkPlan* plan = nullptr;
    const WalkLayout* layout = nullptr;
    FaceColours colours;
    float scroll = 0.0f;
    int hoverKind = 0, hoverIndex = -1, pressKind = 0, pressIndex = -1;
    bool normalWindow = true;
    /** Where the cards' words are kept between paints; none: laid out on every paint. */
    WalkTextCache* texts = nullptr;
};

/** The cards, their scroll bar and the footer's previous and next buttons. */
void drawSetupSteps (juce::Graphics& g, const WalkPaint& paint);

/** The footer of one step at a time, in the 54 px above the content's bottom: the zones of its
    previous and next buttons and of its dots, one a step. */
void addWalkFooterZones (const WalkPlan& plan, std::vector<FaceZone>& zones, bool& nextPrimary);
/** The footer's rule, buttons and dots, from the layout's zones. */
void drawWalkFooter (juce::Graphics& g, const WalkPaint& paint);

/** The heading's title and subtitle beside its small ring at (left, 64). */
void drawWalkHeadingWords (juce::Graphics& g, const juce::String& title, const juce::String& subtitle, float left,
                           float right, const FaceColours& colours);

} // namespace quorlin::tolven::ui

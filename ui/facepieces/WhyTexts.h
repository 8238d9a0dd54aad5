#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/sharedwords/FaceRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace quorlin::tolven::ui
{

// The sentences under the face's status that say why the user hears what they hear: a plug-in
// name that is never split, a link at the end, a second sentence and a heading; and the layout
// passes of the face's hints and failure texts. Message thread, in layout and paint.

/** One laid-out sentence. */
struct WhyLaid
{
    juce::TextLayout layout;
    juce::String text;  // what was laid out: the sentence, then " " and the link with no-break spaces
    juce::String name;  // the name laid into the sentence, perhaps shortened; empty when none
    int linkStart = -1; // where the link begins in `text`; -1 without one
};

/** What the face draws under its status. */
struct WhyBlock
{
    WhyLaid first;
    std::optional<WhyLaid> second;
    juce::Rectangle<float> firstArea, secondArea, headingArea;
};

/** The sentence laid out in at most `maxLines` lines where it can: a `name` that would be split
    or take too many lines is shortened in its middle, 6 px at a time down to 72 px; a laid
    sentence of several lines is narrowed to its balanced width when that still fits.
    `linkAtRight` puts the link of a one-line sentence flush with the right edge. */
WhyLaid layWhy (const juce::String& sentence, const juce::String& highlight, const juce::String& name,
                const juce::String& link, float width, int maxLines, juce::Colour textColour,
                juce::Colour highlightColour, juce::Colour linkColour, bool linkAtRight);

/** The state's why sentences placed between left and right below `top`, centred in `room`. */
WhyBlock whyBlock (const FaceState& state, int room, juce::Colour textColour, juce::Colour highlightColour,
                   juce::Colour linkColour, float left, float right, float top);

/** The height the why texts need beyond one line; 0 when none. */
int whyExtraHeight (const FaceState& state, float left, float right);

/** Where a click opens the link of a sentence drawn at `origin`; empty without a link. */
juce::Rectangle<float> whyLinkArea (const WhyLaid& laid, juce::Point<float> origin);

/** Draws the sentence in the area and underlines its link. */
void drawWhy (juce::Graphics& g, const FaceColours& colours, const WhyLaid& laid, juce::Rectangle<float> area);

/** The hint line beside the ring: the tip or the settings page's help at 12 px, 16 px a line,
    wrapped at its balanced width. What the line counts and what it draws are this one layout. */
juce::TextLayout hintLayout (const juce::String& text, juce::Colour colour, float width);

/** The failure text in the warning colour, then "\n" and the detail, then "\n" and the extra
    line in the secondary text colour, 20 px apart, at the width asked (the face balances it under
    the key prefix "f"). */
juce::TextLayout failurePass (const juce::String& first, const juce::String& detail, const juce::String& extra,
                              const FaceColours& colours, float width);

/** A prepared title string laid out at the width asked (balanced under the key prefix "t"). */
juce::TextLayout titlePass (const juce::AttributedString& title, float width);

} // namespace quorlin::tolven::ui

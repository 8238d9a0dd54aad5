#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/ListScroll.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/sharedwords/FaceRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

namespace quorlin::tolven::ui
{

// The face's settings page: the rows it shows beside the controller's, their layout in cards
// under headings, the scroll bar and indicator band, and the drawing of every row kind. The face
// keeps the page's state (rows, scroll, highlight, hover) and hands it in; pure but for the
// drawing, which runs inside the face's paint. Message thread.

/** The page's top in face coordinates: the header (50) and the page header (48). */
inline constexpr float settingsPageTop = 98.0f;

/** How long a setting brought into view stays highlighted, and the fade at its end. */
inline constexpr double settingHighlightSeconds = 2.6;
inline constexpr double settingHighlightFade = 0.6;

/** The given rows and, right after the appearance row, the "Background" row of a custom
    background in force ("#" and six upper-case hex digits). */
std::vector<FaceSettingRow> settingsRowsShown (const std::vector<FaceSettingRow>& given,
                                               const BackgroundInForce& background);

/** Live's input-effects heading tells beside it whether the print setting (id 15) is off
    ("heard only") or not ("recorded"); only a heading that already has a side text changes. */
void markPrintHeadings (std::vector<FaceRow>& rows, const std::vector<FaceSettingRow>& settings);

/** "Made a little lighter so it shows on your background." for +1, "... darker ..." for -1,
    nothing for 0. */
juce::String accentShiftText (int shift);

/** The help sentence of the custom look (`accent` false) or of the own-colour swatch; the
    latter says how the own colour was changed when it is the chosen accent. */
juce::String colourHelpSentence (bool accent, FaceAccent chosen, int accentShift);

/** A value, switch or single-action row that is not greyed and not a waiting pill: only these
    take the hover shade. */
/** A row that stands greyed, or whose button is busy: it takes no click and no focus of its
    own (a switch row still takes the keyboard). */
bool isHiddenSettingRow (const FaceSettingRow& row);
bool isPlainSettingRow (const FaceSettingRow& row);

/** The rows laid out from the page's top between the column's text edges. */
SettingsLayout laySettingsPage (const std::vector<FaceSettingRow>& rows, float textLeft, float textRight);

/** The largest scroll of a laid-out page in a content height: its bottom + 12 past the view, or
    the next row line past that, so the page's end shows its top row whole. */
float settingsPageMaxScroll (const SettingsLayout& layout, float contentHeight);

/** The scroll that brings the box (page coordinates) into the view with 8 px to spare; the
    same scroll when it is already in view. */
float scrollShowingBox (float scroll, juce::Rectangle<float> box, float top, float visibleHeight);

/** The highlight of a setting brought into view: full, then fading over its last 0.6 s. */
float settingHighlightAt (double timeLeft);

/** The spans the scroll indicator is made of, one per row in face coordinates; a row that starts
    4 to 8 px below the span before it (a heading's first row) joins that span. */
std::vector<juce::Range<float>> settingsIndicatorRanges (const SettingsLayout& layout, float scroll);

/** A value's " · " items on two lines, split where the wider line is narrowest (the first such
    split); one line when it has a single item. */
juce::StringArray splitValueInTwo (const juce::String& value, const juce::Font& font);

/** Everything the page's drawing reads of the face. */
struct SettingsPageLook
{
    const std::vector<FaceSettingRow>* rows = nullptr;
    const SettingsLayout* layout = nullptr;
    float textLeft = 19.0f, textRight = 385.0f, columnX = 1.0f, columnWidth = 402.0f;
    float contentHeight = 0.0f;
    float scroll = 0.0f, maxScroll = 0.0f;
    bool indicatorShown = false;

    int hoverKind = 0, hoverIndex = -1, pressKind = 0, pressIndex = -1;
    int flashedId = -1;
    double flashSeconds = 0.0;
    bool backgroundPickOpen = false;

    int lookChoice = 0; // 0 dark, 1 light, 2 custom
    FaceAccent accent = FaceAccent::violet;
    juce::Colour swatches[5]; // by level, violet, blue, white, own: as each accent shows here
    std::optional<juce::Colour> customBackground;
    std::vector<float> switchPositions; // one per row, 0..1
    ButtonColours switchColours;

    /** Draws the "open" chevron in its box. */
    std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)> drawChevron;
};

/** The accent ids of the five swatches, left to right. */
inline constexpr int accentSwatchIds[5] = {5, 2, 3, 4, 6};

/** The scroll bar, then the rows in their cards, clipped to the page and shifted by the scroll. */
void drawSettingsRows (juce::Graphics& g, const SettingsPageLook& look, const FaceColours& colours);

} // namespace quorlin::tolven::ui

#pragma once

#include "ui/facepieces/FaceColours.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace quorlin::tolven::ui
{

/** The notice card, laid out from the top of the card: x as on the face, y from the card's top.
    A card of height 0 is no card. */
struct NoticeLayout
{
    juce::Rectangle<float> card, icon, titleBox, textBox, firstButton, countBox, nextButton, secondButton, closeBox,
        titleBand, foldBox;
    juce::String title, text, firstLabel, firstSpoken, countWords, secondLabel;
    /** The pager's link: "Next", or "First" on the last notice, where it goes round. */
    juce::String nextLabel;
    int32_t tone = 0;
    bool accentFirst = false, foldable = false, folded = false, canPutAway = false, compact = false;
    float height = 0.0f;
};

/** What a card is made of, as the face reads it from its state. */
struct NoticeCardSource
{
    float x = 19.0f, w = 366.0f;
    bool wide = false;
    bool clipShown = false;
    /** The state's own notice, when it has one with a text. */
    const Notice* notice = nullptr;
    /** The notice's title: its own override, else its title by id. */
    juce::String title;
    bool shortText = false;
    int noticeCount = 0, noticeIndex = 0;
    /** The face's notice fold flag, flipped by a click on the title band. */
    bool foldFlag = false;
    /** The notice's key is in the put-away list. */
    bool putAway = false;
    /** The tab's note when no notice is held; its rows all present. */
    const TabNote* tabNote = nullptr;
    bool tabRowsPresent = false;
};

/** The put-away key of a state's notice: its id, its title override and its text. */
juce::String noticePutAwayKey (const Notice& notice);

NoticeLayout buildNoticeLayout (const NoticeCardSource& source);

/** The card's first button only puts it away ("Got it"): it is offered where the text shows. */
bool putsAwayUnread (const NoticeLayout& l);

/** Everything of the source that its layout reads, as one text: equal keys lay out alike. */
juce::String noticeSourceKey (const NoticeCardSource& source);

/** The title in the 14 px semibold face font, 20 px a line, at its balanced width. */
juce::TextLayout titleLayoutIn (const juce::String& text, juce::Colour colour, float width);

/** A failure told with a note: the text's first sentence in the warning colour, the rest of it
    as a paragraph of its own, then the note in the quieter grey, 20 px a line at the balanced
    width for `width`; each line moved down by `gap` for every line break before it. */
juce::TextLayout failureLayout (const juce::String& text, const juce::String& extra, const FaceColours& colours,
                                float width, float gap);

/** The string `failureLayout` lays out: the first sentence, the rest and the note, a line each. */
juce::String failureText (const juce::String& text, const juce::String& extra);

/** The quit question's notice id: a question the card asks on its own, without a pager. */
constexpr int quitQuestionId = 64;

/** The gap between the pager's count words and its link, room for the link's focus ring. */
constexpr float noticeCountGap = 6.0f;

/** The card's foot row: its buttons' height, else the pager's, else 0. */
float noticeFootRowHeight (const NoticeLayout& layout);

/** The card keeps its foot row (buttons, or the pager) fixed while its text scrolls. */
bool noticeButtonsPinned (const NoticeLayout& layout, float room);

/** The card's top and bottom inset: 14 unless the room is short. */
float noticeMargin (const NoticeLayout& layout, float room);

/** The card's lines, for cutting and scroll stops. */
std::vector<juce::Rectangle<float>> noticeLineRects (const NoticeLayout& layout, bool pinned);

/** The card's shown height in the room: a card too tall without pinned buttons is cut at a
    whole line. */
float noticeShownHeight (const NoticeLayout& layout, float room);

/** Where the card's content may rest; the last is the maximum scroll. */
std::vector<float> noticeScrollStops (const NoticeLayout& layout, float room);

/** The scroll bar's thumb on a track for a maximum scroll: at least 16 px. */
float noticeThumbLength (float track, float maxScroll);

/** The tone's colour: warning, danger, ink, or the secondary text for tone 0. */
juce::Colour noticeToneColour (int tone, const FaceColours& colours);

/** What the drawing needs beyond the layout. */
struct NoticeCardPaint
{
    juce::Rectangle<float> area;
    /** Where the scrolled text may show, in face coordinates; the area less 1 px when empty. */
    juce::Rectangle<float> textBox;
    float contentTop = 0.0f;
    float scroll = 0.0f, maxScroll = 0.0f;
    bool pinned = false;
    bool titleHovered = false, closeHovered = false, closePressed = false, firstHovered = false, firstPressed = false,
         secondHovered = false, secondPressed = false, nextHovered = false;
    bool walkClaimsAction = false;
    /** Where the zone layout put the buttons, in face coordinates; empty when absent. */
    juce::Rectangle<float> firstZone, secondZone, nextZone;
};

/** The card in its tone: fill, frame, scroll bar, title band, icon, cross and fold mark, title,
    text, buttons and the count row. */
void drawNoticeCard (juce::Graphics& g, const NoticeLayout& layout, const NoticeCardPaint& paint,
                     const FaceColours& colours);

/** The tone's 16 px icon centred in the box. */
void drawNoticeIcon (juce::Graphics& g, juce::Rectangle<float> box, int tone, juce::Colour colour);

/** The words the card shows under the title: the notice's text without the opening words its
    title already says, when it has that shorter text, else its text. */
juce::String noticeCardText (const Notice& notice);

/** Those words' shorter form for a tight card: a stand-in note without the clause that repeats
    the row's name; the words themselves when they have none. */
juce::String noticeShortForm (const Notice& notice);

/** The notice's text without an opening sentence that only repeats its title. */
juce::String noticeTextAfterTitle (const juce::String& title, const juce::String& text);

} // namespace quorlin::tolven::ui

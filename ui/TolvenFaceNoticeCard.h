#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** The notice card under the list: which card the state gives, its text shortened to fit,
    its place, scroll and put-away state, its zones and its painting, and a tab's note on it.
    Owned by the face; message thread only. */
class TolvenFace::NoticeCard
{
public:
    explicit NoticeCard (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    // The notice card.
    /** The card the state gives, its text shortened when the full one would hide the list. */
    NoticeLayout noticeLayout() const;
    /** The clip mark's notice is due: the mark is set while monitoring and its time runs. */
    bool clipNoticeShown() const;
    bool noticeShows() const;
    /** How tall the card may be. */
    float noticeRoom (const NoticeLayout& layout) const;
    /** Where the card stands on the face; empty when none shows. */
    juce::Rectangle<float> noticeCardArea() const;
    /** The face y of the card's content origin, its scroll included. */
    float noticeContentTop() const;
    std::vector<float> noticeScrollStops() const;
    float noticeScrollPosition() const noexcept { return noticeScroll; }
    /** A notice shows and the user put it away. */
    bool isNoticePutAway() const;
    /** Puts the shown notice away or back; nothing while the clip notice runs. */
    void setNoticePutAway (bool away);
    const PutAwayNotices& putAwayList() const noexcept { return putAwayNotices; }
    /** The card's scroll, clamped to its stops' range. */
    void setNoticeScroll (float value);
    /** Scrolls the card to the stop nearest the amount, stepping on when that is where it stands. */
    void scrollNotice (float amount);
    void drawNoticeCard (juce::Graphics& g);
    NoticeLayout buildNoticeLayout (bool shortText) const;
    void layoutNotice();
    /** The put-away zone: 30 x 30 around the card's drawn cross, on the card. */
    void noticePutAwayZone (juce::Rectangle<float> closeArea, juce::Rectangle<float> cardArea);
    PutAwayNotices putAwayNotices;
    float noticeScroll = 0.0f;
    mutable std::array<std::optional<std::pair<juce::String, NoticeLayout>>, 2> noticeMemo;
    /** A notice zone's spoken name and help, from the card as it is drawn. */
    void nameNoticeItem (const Zone& zone, juce::String& title, juce::String& help) const;
    // A tab's note on the card.
    const TabNote* shownTabNote() const;
    bool tabNoteRowsPresent (const TabNote& note) const;
    std::vector<FaceRow> tabNoteRows (const TabNote& note) const;
    void fireTabNoteButton();
    /** A row note's button: switches, through `onRowSwitch`, the switchable rows of the notice's
        lane whose numbers it lists, each once, in the list's order. */
    void switchNoticeRows (const Notice& notice);
    /** What the hit test needs of the card: where it stands, the part of it that shows and
        whether its buttons stay put while its text scrolls. */
    void fillHitRules (ZoneHitRules& rules) const;
    /** Scrolls the card so that a notice zone's rectangle shows in its text box. */
    void showInNotice (juce::Rectangle<float> rect);
    /** Up, Down, Page Up and Page Down on a focused notice button scroll a card that can scroll. */
    bool scrollNoticeByKey (const juce::KeyPress& key);

    JUCE_DECLARE_NON_COPYABLE (NoticeCard)
};

} // namespace quorlin::tolven::ui

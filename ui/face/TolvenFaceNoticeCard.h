#pragma once

#include "ui/face/TolvenFace.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFaceZoneFocus.h"

#include <functional>

namespace quorlin::tolven::ui
{

/** The notice card under the list: which card the state gives, its text shortened to fit,
    its place, scroll and put-away state, its zones and its painting, and a tab's note on it.
    Owned by the face; message thread only. */
class TolvenFace::NoticeCard : public ZoneFocus::Card,
                               public ZoneCalls::Card,
                               public PointerInput::Card,
                               public AccessibleZones::Card
{
public:
    /** What the card reads of the face beyond its own state; the hooks are the face's. */
    struct Context : PartView
    {
        const bool& noticeFolded;
        const std::vector<Zone>& zones;
        // The face's callbacks, as the controller fills them.
        const std::function<void (const juce::String&)>& onNoticeLink;
        const std::function<void (const FaceRow&)>& onRowSwitch;
        // The clip mark's notice is due on the ring's side.
        std::function<bool()> clipNoticeDue;
        std::function<bool()> showsMainPage;
        std::function<int()> effectiveListTab;
        std::function<RingMetrics()> ringMetrics;
        // The metrics with the list reaching the hint's top, and the list's top in such metrics.
        std::function<Metrics()> openMetrics;
        std::function<float (const Metrics&)> listTopIn;
        std::function<void()> layoutUndo, switchCardRows;
        // A zone kept at its place though out of sight, for the keyboard to reach.
        std::function<void (Zone)> keepOffView;
        // The card fades in anew after a change.
        std::function<void()> fadeIn;
        std::function<void()> relayout, repaint;
        // The set-up walk shows its own main action: the card's first button is no second primary.
        std::function<bool()> walkClaimsAction;
        // In the wide window, what stands between the ring and the card: the loading line or the
        // ring's caption, and the undo hint's area with its gap.
        std::function<float()> ringColumnTaken, hintTaken;
    };

    explicit NoticeCard (Context c) : face (std::move (c)) {}

    // The notice card.
    /** The card the state gives, its text shortened when the full one would hide the list. */
    NoticeLayout noticeLayout() const override;
    /** The clip mark's notice is due: the mark is set while monitoring and its time runs. */
    bool clipNoticeShown() const override;
    juce::String shownNoticeKey() const override;
    bool noticeShows() const override;
    /** How tall the card may be. */
    float noticeRoom (const NoticeLayout& layout) const;
    /** Where the card stands on the face; empty when none shows. */
    juce::Rectangle<float> noticeCardArea() const override;
    /** The face y of the card's content origin, its scroll included. */
    float noticeContentTop() const override;
    std::vector<float> noticeScrollStops() const override;
    /** Where the card's scrolled text shows: below the top margin while it scrolls, above a
        pinned button row, ending on a whole line. */
    juce::Rectangle<float> noticeTextBox() const;
    float noticeScrollPosition() const noexcept override { return noticeScroll; }
    /** A notice shows and the user put it away. */
    bool isNoticePutAway() const override;
    /** Puts the shown notice away or back; nothing while the clip notice runs. */
    void setNoticePutAway (bool away) override;
    const PutAwayNotices& putAwayList() const noexcept { return putAwayNotices; }
    /** The card's scroll, clamped to its stops' range. */
    void setNoticeScroll (float value) override;
    /** Scrolls the card to the stop nearest the amount, stepping on when that is where it stands. */
    void scrollNotice (float amount) override;
    void drawNoticeCard (juce::Graphics& g);
    NoticeLayout buildNoticeLayout (bool shortText) const;
    void layoutNotice();
    /** The put-away zone: 30 x 30 around the card's drawn cross, on the card; its help is its own
        "Put this away." unless the card's second label speaks for it. */
    void noticePutAwayZone (juce::Rectangle<float> closeArea, juce::Rectangle<float> cardArea, bool ownWords);
    /** A notice zone's spoken name and help, from the card as it is drawn. */
    void nameNoticeItem (const Zone& zone, juce::String& title, juce::String& help) const override;
    // A tab's note on the card.
    std::optional<TabNote> shownTabNote() const override;
    bool tabNoteRowsPresent (const TabNote& note) const;
    std::vector<FaceRow> tabNoteRows (const TabNote& note) const;
    void fireTabNoteButton() override;
    /** A row note's button: switches, through `onRowSwitch`, the switchable rows of the notice's
        lane whose numbers it lists, each once, in the list's order. */
    void switchNoticeRows (const Notice& notice) override;
    /** Switches the rows one after the other through `onRowSwitch`, each as the face's state
        holds it at its turn. */
    void switchRowsInTurn (const std::vector<FaceRow>& rows);
    /** The card's text back at its top, as a fold, a new notice, another tab or window shape shows it. */
    void rewindText() { noticeScroll = 0.0f; }
    /** After another tab or a new state, the text's scroll stays in its range: a card that got
        shorter comes back to its last scroll stop. */
    void keepTextScrollInRange();
    /** What the hit test needs of the card: where it stands, the part of it that shows and
        whether its buttons stay put while its text scrolls. */
    void fillHitRules (ZoneHitRules& rules) const;
    /** Scrolls the card so that a notice zone's rectangle shows in its text box. */
    void showInNotice (juce::Rectangle<float> rect) override;
    /** Up, Down, Page Up and Page Down on a focused notice button scroll a card that can scroll. */
    bool scrollNoticeByKey (const juce::KeyPress& key) override;

private:
    /** The set-up walk stands on the main page, where the card has no place. */
    bool walkHoldsPage() const;

    PutAwayNotices putAwayNotices;
    mutable std::array<std::optional<std::pair<juce::String, NoticeLayout>>, 2> noticeMemo;
    float noticeScroll = 0.0f;
    Context face;

    JUCE_DECLARE_NON_COPYABLE (NoticeCard)
};

} // namespace quorlin::tolven::ui

/*
 * Decides which notice the face shows, lays it out as a card and turns that layout into click
 * zones, paint input and scroll positions. shownNoticeKey gives the order of precedence: the clip
 * notice, the state's notice, then the current tab's note. Layouts come from buildNoticeLayout in
 * the card's own vertical coordinates; noticeRoom limits the height, noticeCardArea hangs the card
 * from the hint's bottom edge, and noticeContentTop adds the scroll, so zones and paint share one
 * origin. The scroll offset and the put-away list live here, and setNoticeScroll, scrollNotice and
 * setNoticePutAway call relayout before repaint because zones are placed by the offset.
 */
#include "ui/face/TolvenFaceNoticeCard.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/RingSpoken.h"
#include "ui/facepieces/ZoneOrders.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/theme/AccessibilityPosts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PaintHelpers.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/SpokenText.h"
#include "ui/theme/TextLines.h"
#include "ui/theme/TextStyles.h"
#include "ui/windowtexts/FaceStatusRows.h"
#include "ui/windowtexts/Notices.h"
#include <algorithm>
#include <cmath>
#include <optional>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// Needs playback as well as the due time, so the clip notice leaves the card as soon as playing
// stops and the state's notice or the tab's note can take its place.
bool TolvenFace::NoticeCard::clipNoticeShown() const
{
    return face.state.playing && face.clipNoticeDue();
}

// Builds a string that identifies the shown card together with its button, and an empty one when
// there is nothing to show. The branches follow the card's precedence, so their order must stay: a
// clip notice hides a state notice, which in turn hides a tab note.
juce::String TolvenFace::NoticeCard::shownNoticeKey() const
{
    if (clipNoticeShown())
        return "clip";
    if (face.state.noticeShown)
    {
        // A take's card stays the take's while its button keeps its word: the percent moves on
        // under the press, and "Cancel" that turned into "Use dry take" is another button.
        if (const auto& notice = face.state.notice; notice.take.isNotEmpty())
            if (const auto key = quorlin::tolven::noticeKey (notice); key.startsWith ("take:"))
                return key + "|" + juce::String (notice.action) + "|" + notice.button;
        // The button's word says what it does ("Use 256 samples"): one that changed under the
        // press is another button, though the text stayed.
        const auto& notice = face.state.notice;
        return noticePutAwayKey (notice) + "|" + juce::String (notice.action) + "|" + notice.button;
    }
    // Title and text are part of the key, so a note that is reworded counts as another card even
    // when its tab and key stay the same.
    if (const auto note = shownTabNote())
        return "tab " + juce::String (note->tab) + ":" + note->key + ":" + note->title + ":" + note->text;
    return {};
}

// Gathers what the card depends on into a NoticeCardSource and returns its layout, from the memo
// where possible. The source holds pointers into face.state and to the local note, so it must not
// outlive this call; the memo therefore keeps the key and the finished layout, not the source.
NoticeLayout TolvenFace::NoticeCard::buildNoticeLayout (bool shortText) const
{
    NoticeCardSource source;
    // The hint gives the card its x and width here. Its vertical place is worked out later in
    // noticeCardArea, so the layout does not have to be redone when the card merely moves up or
    // down.
    const auto hint = faceRingMetrics ({false, face.wide, false}).hint;
    source.x = hint.getX();
    source.w = hint.getWidth();
    source.wide = face.wide;
    source.clipShown = clipNoticeShown();
    if (face.state.noticeShown && face.state.notice.text.isNotEmpty())
    {
        source.notice = &face.state.notice;
        source.title = face.state.notice.title.isNotEmpty() ? face.state.notice.title
                                                            : noticeTitles (face.state.notice, face.state.dawName);
        source.putAway = putAwayNotices.contains (noticePutAwayKey (face.state.notice));
    }
    const auto note = shownTabNote();
    // A state notice with text wins over the tab's note. The note is a local copy, and its address
    // is good until this method returns.
    if (source.notice == nullptr && note)
    {
        source.tabNote = &*note;
        source.tabRowsPresent = tabNoteRowsPresent (*note);
    }
    source.shortText = shortText;
    source.noticeCount = face.state.noticeCount;
    source.noticeIndex = face.state.noticeIndex;
    source.foldFlag = face.noticeFolded;

    // A paint asks for the card several times: lay it out again only when what it reads changed.
    const auto key = noticeSourceKey (source);
    // Slot 0 keeps the full text and slot 1 the shortened one. noticeLayout may ask for both
    // within one call, and a single slot would then be laid out anew each time.
    auto& memo = noticeMemo[shortText ? 1 : 0];
    // The key has to cover whatever the layout reads from the source. A new source field that is
    // missing from noticeSourceKey would leave an outdated card on the face.
    if (!memo || memo->first != key)
        memo.emplace (key, ui::buildNoticeLayout (source));
    return memo->second;
}

// Starts with the full text and changes to the short form when the full card would cover the
// list's first row. That is tried in the narrow window with the main list in view, for a state
// notice whose short form really differs from its card text; in other cases the full layout
// stands.
NoticeLayout TolvenFace::NoticeCard::noticeLayout() const
{
    auto layout = buildNoticeLayout (false);
    if (!clipNoticeShown() && !face.wide && !layout.compact && layout.height > 0.0f && face.state.noticeShown &&
        !face.settingsOpen && !face.page.has_value() && face.state.steps.empty() &&
        noticeShortForm (face.state.notice) != noticeCardText (face.state.notice))
    {
        // A long notice keeps at least one row of the list in view when it can.
        const auto hint = face.ringMetrics().hint;
        // With the hint's bottom at 600 and the list's top at 200 the limit is 600 - 241 = 359: a
        // card 400 tall is shortened, one of exactly 359 keeps its full text.
        if (layout.height > hint.getBottom() - (face.listTopIn (face.openMetrics()) + 40.0f + 1.0f))
            layout = buildNoticeLayout (true);
    }
    return layout;
}

// Settings or an open page cover the walk, so with either of them open the card may show even
// though steps are still listed.
bool TolvenFace::NoticeCard::walkHoldsPage() const
{
    return !face.state.steps.empty() && !face.settingsOpen && !face.page.has_value();
}

// A height of zero is the layout's way of saying that there is no card. noticeCardArea tests the
// same conditions, so a change to one belongs in the other too.
bool TolvenFace::NoticeCard::noticeShows() const
{
    return !face.strip && !face.panelMode && !walkHoldsPage() && noticeLayout().height > 0.0f;
}

// Gives the height limit measured upwards from the hint's bottom. It depends on the layout
// because, in the narrow window, an empty or compact card is held to the hint's own height, while
// an opened one may grow over the list.
float TolvenFace::NoticeCard::noticeRoom (const NoticeLayout& layout) const
{
    const auto hint = face.ringMetrics().hint;
    if (!face.wide)
    {
        if (layout.height <= 0.0f || layout.compact)
            return hint.getHeight();
        // A tall card stops 8 px below the list's tabs: they stay readable and reachable over it.
        const auto m = face.openMetrics();
        // With the hint's bottom at 600, the list's top at 180 and a tab band of 30, the room is
        // 600 - 210 - 8 = 382.
        const auto room = hint.getBottom() - (m.listTop + m.tabBand) - 8.0f;
        if (face.settingsOpen || face.page.has_value() || !face.state.steps.empty())
            return room;
        // Over the main list it also leaves the list's switch and first row in view, as the wide
        // window does, and scrolls its text.
        const auto listed = hint.getBottom() - (face.listTopIn (m) + 40.0f + 1.0f);
        // The tighter limit applies when it still leaves the card 56 px more than the hint's
        // height. With a hint 44 tall that means 100: a listed value of 359 beats a room of 382,
        // but one of 90 is dropped and the card may cover the first row, as it would otherwise
        // have little height to be read in.
        return listed >= hint.getHeight() + 56.0f ? juce::jmin (room, listed) : room;
    }
    // The hint stands on the card: it takes its room from the card's, whatever the floor.
    const auto hinted = face.hintTaken();
    // This is the y below which the card may begin: under the ring box, an 8 px gap, whatever
    // stands in the ring's column, and the undo hint.
    const auto above = face.ringMetrics().ringBox.getBottom() + 8.0f + face.ringColumnTaken() + hinted;
    // The floor keeps the card usable in a low window. With the hint's bottom at 600, its height
    // 120, the undo hint taking 30 and above at 520, the result is max(90, 80) = 90.
    return juce::jmax (hint.getHeight() - hinted, hint.getBottom() - above);
}

// The card is anchored at its bottom and grows upwards: with the hint's bottom at 600 and a shown
// height of 150 it starts at y 450. An empty rectangle means that no card stands on the face, and
// noticeTextBox, fillHitRules and showInNotice stop when they get one.
juce::Rectangle<float> TolvenFace::NoticeCard::noticeCardArea() const
{
    // The set-up walk draws no card: one it hides takes no clicks or wheel turns from its steps.
    if (face.strip || face.panelMode || walkHoldsPage())
        return {};
    const auto layout = noticeLayout();
    if (layout.height <= 0.0f)
        return {};
    const auto shown = noticeShownHeight (layout, noticeRoom (layout));
    const auto hint = face.ringMetrics().hint;
    return {layout.card.getX(), hint.getBottom() - shown, layout.card.getWidth(), shown};
}

// Adding this y to a rectangle of the layout gives its place on the face. Scrolling lowers the
// value and so moves the content up: a compact card at y 450, scrolled by 40, gives 410. On other
// cards a margin under 14 px lifts the content by the difference, so a margin of 10 gives 406.
float TolvenFace::NoticeCard::noticeContentTop() const
{
    const auto layout = noticeLayout();
    const auto area = noticeCardArea();
    // Without a card the hint's bottom edge stands in, which keeps the result defined for callers
    // that have not checked the area.
    const auto top = area.isEmpty() ? face.ringMetrics().hint.getBottom() : area.getY();
    const auto room = noticeRoom (layout);
    return top - noticeScroll - (layout.compact ? 0.0f : 14.0f - noticeMargin (layout, room));
}

// The stops follow from the layout and the room together, so they are asked for afresh here and
// not stored. A caller should not hold on to them across a change of state or window size.
std::vector<float> TolvenFace::NoticeCard::noticeScrollStops() const
{
    const auto layout = noticeLayout();
    return ui::noticeScrollStops (layout, noticeRoom (layout));
}

// Cuts the card's area down in steps: the margins at top and bottom, then the foot row when the
// buttons are pinned, and last, when the text scrolls, whatever lies below the final whole line.
juce::Rectangle<float> TolvenFace::NoticeCard::noticeTextBox() const
{
    const auto layout = noticeLayout();
    const auto area = noticeCardArea();
    if (area.isEmpty())
        return {};
    const auto room = noticeRoom (layout);
    const auto stops = ui::noticeScrollStops (layout, room);
    // A last stop of half a pixel or less counts as not scrolling, the same limit
    // scrollNoticeByKey uses. Such a card loses 1 px at each end in place of the scroll margin.
    const bool scrolls = !stops.empty() && stops.back() > 0.5f;
    const auto inset = scrolls ? noticeMargin (layout, room) : 1.0f;
    auto box = area.withTrimmedTop (inset).withTrimmedBottom (inset);
    // Trimming a very low card can take its height below zero, which would put the bottom above
    // the top in the comparisons that follow.
    if (box.getHeight() < 0.0f)
        box.setHeight (0.0f);
    const bool pinned = noticeButtonsPinned (layout, room);
    // The pinned row stands 14 px above the card's bottom with an 8 px gap over it. With the
    // card's bottom at 600 and a row 30 tall, the text ends at 548 at the latest; the outer jmax
    // stops it from ending above its own top.
    if (pinned)
        box.setBottom (juce::jmax (
            box.getY(), juce::jmin (box.getBottom(), area.getBottom() - 14.0f - noticeFootRowHeight (layout) - 8.0f)));
    if (!scrolls)
        return box;
    // The scrolled text ends on a whole line, not on a line's upper half.
    const auto top = noticeContentTop();
    // Starting at the box's top covers the case where no line fits whole: the box then closes to
    // at most 0.01 px and shows no cut line.
    auto lastBottom = box.getY();
    // Lines are in layout coordinates and are shifted by the content top before the comparison. If
    // the box ends at 548 and two lines end at 530 and 550, it is shortened to 530.01; the 0.01
    // absorbs rounding in the float sums.
    for (const auto& line : ui::noticeLineRects (layout, pinned))
    {
        const auto bottom = line.getBottom() + top;
        if (bottom <= box.getBottom() + 0.01f)
            lastBottom = juce::jmax (lastBottom, bottom);
    }
    return box.withBottom (juce::jmin (box.getBottom(), lastBottom + 0.01f));
}

// Turns the current layout into zones on the face. layoutUndo comes before the early returns, so
// it also runs when the strip or panel mode leaves the card without zones. The order of the
// addZone calls matters, because zones can overlap and their order decides which one takes the
// click.
void TolvenFace::NoticeCard::layoutNotice()
{
    face.layoutUndo();
    // The card stays under an open page and the settings page, and takes its clicks there too.
    if (face.strip || face.panelMode)
        return;
    const auto layout = noticeLayout();
    if (layout.height <= 0.0f)
        return;
    const auto area = noticeCardArea();
    const auto top = noticeContentTop();
    const auto room = noticeRoom (layout);
    const bool pinned = noticeButtonsPinned (layout, room);
    // Maps a layout rectangle to the face. Ordinary parts move with the scroll and are cut to the
    // card, so what is scrolled out takes no clicks and comes back empty. Pinned buttons keep
    // their x and size and stand 14 px above the card's bottom, whatever the scroll.
    const auto place = [&] (juce::Rectangle<float> r, bool button)
    {
        if (button && pinned)
            return r.withY (area.getBottom() - 14.0f - r.getHeight());
        return r.translated (0.0f, top).getIntersection (area);
    };
    if (!layout.titleBand.isEmpty())
        face.addZone (zoneKind::noticeTitle, place (layout.titleBand, false), 0,
                      layout.folded || layout.compact
                          ? "Show all of this notice again."
                          : "Fold this notice to its title. It stays until what it says is solved.");
    // With a second label the cross lies over the buttons in hit order, and its words are the
    // label's, not its own.
    const bool closeOverButtons = layout.secondLabel.isNotEmpty();
    if (!layout.closeBox.isEmpty() && !closeOverButtons)
        noticePutAwayZone (place (layout.closeBox, false), area, true);
    // A button the card's text has scrolled out of sight is still reached by the keyboard, at
    // its place in the text, so that the focus can scroll it back into the card.
    const auto button = [&] (std::uint32_t kind, juce::Rectangle<float> r, bool pinnable, const juce::String& help)
    {
        // The cut rectangle is also the return value, empty when the button is out of sight; the
        // next button below uses that to find out whether there is a row to line up with.
        const auto shown = place (r, pinnable);
        if (!shown.isEmpty())
            face.addZone (kind, shown, 0, help);
        else
            face.keepOffView ({kind, r.translated (0.0f, top), 0, help, true});
        return shown;
    };
    // The buttons' labels are their names: they carry no help that would say them again.
    juce::Rectangle<float> noticeZone;
    if (!layout.firstButton.isEmpty())
        noticeZone = button (zoneKind::notice, layout.firstButton, true, {});
    if (!layout.secondButton.isEmpty())
        button (zoneKind::noticeSecond, layout.secondButton, true, {});
    if (!layout.closeBox.isEmpty() && closeOverButtons)
        noticePutAwayZone (place (layout.closeBox, false), area, false);
    // On a pinned foot row the next button is set 10 px above the first button's centre, rounded
    // to a whole pixel: a centre of 571.5 gives y 562. Without a visible first button it goes
    // through the same path as the other buttons.
    if (!layout.nextButton.isEmpty())
    {
        const auto help = layout.nextLabel == "First" ? "Shows the first thing HALVERIN has noticed again."
                                                      : "Shows the next thing HALVERIN has noticed.";
        // The count row stays on the pinned foot row while the text scrolls above it.
        if (pinned && !noticeZone.isEmpty())
            face.addZone (zoneKind::more, layout.nextButton.withY (std::round (noticeZone.getCentreY() - 10.0f)), 0,
                          help);
        else
            button (zoneKind::more, layout.nextButton, true, help);
    }
}

// A cross that has scrolled out of the card arrives as an empty area and gets no zone. Otherwise
// the square is centred on the cross and cut to the card, so a cross centred 12 px from the right
// edge gives a zone 27 px wide.
void TolvenFace::NoticeCard::noticePutAwayZone (juce::Rectangle<float> closeArea, juce::Rectangle<float> cardArea,
                                                bool ownWords)
{
    if (closeArea.isEmpty())
        return;
    const auto box =
        juce::Rectangle<float> (30.0f, 30.0f).withCentre (closeArea.getCentre()).getIntersection (cardArea);
    face.addZone (zoneKind::noticeClose, box, 0, ownWords ? juce::String ("Put this away.") : juce::String());
}

bool TolvenFace::NoticeCard::isNoticePutAway() const
{
    return face.state.noticeShown && putAwayNotices.contains (noticePutAwayKey (face.state.notice));
}

// Works on the state's notice alone. While the clip notice stands on the card the call does
// nothing, so a press meant for that one cannot put away the notice waiting behind it.
void TolvenFace::NoticeCard::setNoticePutAway (bool away)
{
    if (!face.state.noticeShown || clipNoticeShown())
        return;
    // A notice that can neither be put away nor folded (the list also folds cards) stays as it is.
    if (!face.state.notice.canPutAway && !noticeLayout().foldable)
        return;
    // A false result ends the call here, before the reader's place in the text is lost and the
    // card fades in again for nothing.
    if (!putAwayNotices.set (noticePutAwayKey (face.state.notice), away))
        return;
    // The card changes its shape, so the old offset no longer fits its text. It is reset before
    // relayout, which reads it to place the zones.
    noticeScroll = 0.0f;
    face.fadeIn();
    face.relayout();
    face.repaint();
}

// Collects the geometry and the pointer marks into one NoticeCardPaint and leaves the drawing to
// ui::drawNoticeCard. Area, content top and pinning come from the same functions layoutNotice
// uses, which keeps the picture in line with the click zones.
void TolvenFace::NoticeCard::drawNoticeCard (juce::Graphics& g)
{
    face.layer ("notice");
    const auto layout = noticeLayout();
    const auto room = noticeRoom (layout);
    NoticeCardPaint p;
    p.area = noticeCardArea();
    p.contentTop = noticeContentTop();
    p.scroll = noticeScroll;
    const auto stops = ui::noticeScrollStops (layout, room);
    p.maxScroll = stops.empty() ? 0.0f : stops.back();
    p.pinned = noticeButtonsPinned (layout, room);
    p.textBox = noticeTextBox();
    p.walkClaimsAction = face.walkClaimsAction();
    const auto marks = face.pointer();
    p.titleHovered = marks.hoverKind == (int)zoneKind::noticeTitle;
    p.closeHovered = marks.hoverKind == (int)zoneKind::noticeClose;
    // Pressed also asks for hover, here and for the buttons below: a press whose pointer has moved
    // off the button is not painted as pressed.
    p.closePressed = p.closeHovered && marks.pressKind == (int)zoneKind::noticeClose;
    p.firstHovered = marks.hoverKind == (int)zoneKind::notice;
    p.firstPressed = p.firstHovered && marks.pressKind == (int)zoneKind::notice;
    p.secondHovered = marks.hoverKind == (int)zoneKind::noticeSecond;
    p.secondPressed = p.secondHovered && marks.pressKind == (int)zoneKind::noticeSecond;
    p.nextHovered = marks.hoverKind == (int)zoneKind::more;
    // The button rectangles are read back from the zones of the last layout, so a change of scroll
    // needs its relayout before this paint. A button with no zone leaves its rectangle as
    // NoticeCardPaint set it up.
    for (const auto& zone : face.zones)
    {
        if (zone.kind == zoneKind::notice)
            p.firstZone = zone.bounds;
        else if (zone.kind == zoneKind::noticeSecond)
            p.secondZone = zone.bounds;
        else if (zone.kind == zoneKind::more)
            p.nextZone = zone.bounds;
    }
    ui::drawNoticeCard (g, layout, p, face.colours);
}

// Changes the offset without relayout or repaint and leaves both to the caller. With a last stop
// at 60 an offset of 85 becomes 60, and a card without stops goes back to 0.
void TolvenFace::NoticeCard::keepTextScrollInRange()
{
    const auto stops = noticeScrollStops();
    const auto most = stops.empty() ? 0.0f : stops.back();
    noticeScroll = noticeScroll < 0.0f ? 0.0f : juce::jmin (most, noticeScroll);
}

// Accepts offsets between stops and clamps only the ends. An offset that is nearly the present one
// returns early, which spares the face a layout and a paint.
void TolvenFace::NoticeCard::setNoticeScroll (float value)
{
    const auto stops = noticeScrollStops();
    const auto most = stops.empty() ? 0.0f : stops.back();
    const auto wanted = value < 0.0f ? 0.0f : juce::jmin (most, value);
    if (nearlyEqual (wanted, noticeScroll))
        return;
    noticeScroll = wanted;
    face.relayout();
    face.repaint();
}

// Moves by roughly the amount but lands on a stop. With stops at 0, 18, 36 and 60 and the card at
// 18, an amount of 20 aims at 38 and lands on 36.
void TolvenFace::NoticeCard::scrollNotice (float amount)
{
    const auto stops = noticeScrollStops();
    if (stops.empty())
        return;
    const auto most = stops.back();
    const auto target = noticeScroll + amount;
    // The strict comparison lets the earlier stop win a tie: a target of 27 between 18 and 36
    // gives 18.
    size_t nearest = 0;
    for (size_t i = 1; i < stops.size(); ++i)
        if (std::abs (stops[i] - target) < std::abs (stops[nearest] - target))
            nearest = i;
    auto next = stops[nearest];
    // A small amount can be nearest to the stop the card already stands on, and small wheel turns
    // would then get nowhere. From 18 an amount of 5 aims at 23, finds 18 again and is moved on to
    // 36. At either end there is no further stop, and the card stays.
    if (nearlyEqual (next, noticeScroll) && amount != 0.0f)
    {
        // Downwards the first stop beyond the offset is taken, upwards the last one before it,
        // which is why the second loop runs on without a break. Both rely on the stops being in
        // ascending order.
        if (amount > 0.0f)
        {
            for (const auto stop : stops)
                if (stop >= noticeScroll + 0.01f)
                {
                    next = stop;
                    break;
                }
        }
        else
            for (const auto stop : stops)
                if (stop <= noticeScroll - 0.01f)
                    next = stop;
    }
    next = juce::jlimit (0.0f, most, next);
    if (!nearlyEqual (next, noticeScroll))
    {
        noticeScroll = next;
        face.relayout();
        face.repaint();
    }
}

// Writes the spoken words from the current layout, so they match the labels on the card. The help
// is set for the title zone alone; for the buttons the caller's text stays, and other kinds leave
// both strings untouched.
void TolvenFace::NoticeCard::nameNoticeItem (const Zone& zone, juce::String& title, juce::String& help) const
{
    const auto card = noticeLayout();
    switch (zone.kind)
    {
    case zoneKind::notice:
        title = card.firstSpoken.isNotEmpty() ? card.firstSpoken : card.firstLabel;
        break;
    case zoneKind::noticeClose:
        // With a second label the cross does that label's job and speaks its words, which is why
        // layoutNotice gives its zone no help of its own in that case.
        title = card.secondLabel.isNotEmpty() ? card.secondLabel : "Put away " + card.title;
        break;
    case zoneKind::noticeSecond:
        title = card.secondLabel;
        break;
    case zoneKind::more:
        // The index counts from zero and is spoken from one: with the label "Next", index 1 and a
        // count of 3 it says "Next, 2 of 3".
        title = card.nextLabel + ", " + juce::String (face.state.noticeIndex + 1) + " of " +
                juce::String (face.state.noticeCount);
        break;
    case zoneKind::noticeTitle:
    {
        const bool folded = card.folded;
        title = folded ? card.title + ", folded" : card.title;
        help = folded ? "Shows all of it again." : "Folds it to its title.";
        // Both branches below replace the folded wording set just above, because in the narrow
        // window the title opens and closes the card instead of folding it.
        if (card.compact)
        {
            // A "Got it" left for the opened card: opening shows the text it answers.
            const bool firstHidden =
                card.firstButton.isEmpty() && card.firstLabel.isNotEmpty() && !putsAwayUnread (card);
            const auto opens = firstHidden ? (card.firstSpoken.isNotEmpty() ? card.firstSpoken : card.firstLabel)
                                           : juce::String ("all of it");
            // Avoids doubled punctuation: "Keep it?" becomes "Keep it? Opens to show all of it",
            // while "Buffer too small" gets a full stop before "Opens".
            const bool stops = card.title.endsWith ("?") || card.title.endsWith (".");
            title = card.title + (stops ? " " : ". ") + "Opens to show " + opens;
            help = "Opens this notice.";
        }
        else if (!face.wide)
        {
            title = card.title;
            help = "Closes it back to one line.";
        }
        break;
    }
    default:
        break;
    }
}

std::optional<TabNote> TolvenFace::NoticeCard::shownTabNote() const
{
    // Off the main page (no track followed) the first note stands for all tabs.
    return findFaceSource (face.state, face.effectiveListTab(), face.showsMainPage());
}

// Walks the state's rows and not the note's numbers, so the result is in the state's order and a
// number listed twice does not give its row twice. Rows without a switch are left out.
std::vector<FaceRow> TolvenFace::NoticeCard::tabNoteRows (const TabNote& note) const
{
    std::vector<FaceRow> rows;
    for (const auto& row : face.state.rows)
        if (row.hasSwitch && row.pill.laneIndex == note.number &&
            std::find (note.numbers.begin(), note.numbers.end(), row.pill.row) != note.numbers.end())
            rows.push_back (row);
    return rows;
}

// True when a switchable row exists for each number of the note: with 2 and 5 listed and only row
// 2 present it is false. An empty list is ruled out first, since the loop would otherwise report
// it as complete.
bool TolvenFace::NoticeCard::tabNoteRowsPresent (const TabNote& note) const
{
    if (note.numbers.empty())
        return false;
    const auto rows = tabNoteRows (note);
    for (const auto number : note.numbers)
        if (std::none_of (rows.begin(), rows.end(), [number] (const FaceRow& row) { return row.pill.row == number; }))
            return false;
    return true;
}

// The button has two jobs. On a note with a key whose layout counts as putting away unread, it
// hands the key to onNoticeLink; on other notes it switches the rows the note names.
void TolvenFace::NoticeCard::fireTabNoteButton()
{
    const auto note = shownTabNote();
    if (!note)
        return;
    if (note->key.isNotEmpty() && putsAwayUnread (noticeLayout()))
    {
        if (face.onNoticeLink)
        {
            const auto key = note->key;
            face.onNoticeLink (key);
        }
        // Returns even when no callback is set, so a button that puts the note away does not end
        // up switching rows.
        return;
    }
    face.switchCardRows();
}

// The outer loop runs over the notice's numbers, which gives the switching order. A number with no
// switchable row in that lane is passed over.
void TolvenFace::NoticeCard::switchNoticeRows (const Notice& notice)
{
    if (!face.onRowSwitch)
        return;
    // The rows are copied out before the first switch, because a switch can change face.state.rows
    // while the loops would still be walking it.
    std::vector<FaceRow> rows;
    for (const auto number : notice.rows)
        for (const auto& row : face.state.rows)
            if (row.hasSwitch && row.pill.laneIndex == notice.track && row.pill.row == number)
            {
                rows.push_back (row);
                // Takes one row for a number. A number that is listed twice adds its row twice,
                // and switchRowsInTurn drops the repeat by its key.
                break;
            }
    switchRowsInTurn (rows);
}

// Works in two passes: it notes the key and on state of the given rows, then looks them up again
// one by one. The callback is copied first and needs to be set, as it is called without a test.
void TolvenFace::NoticeCard::switchRowsInTurn (const std::vector<FaceRow>& rows)
{
    // A switch may run plug-in code whose posted calls refresh the face and move or drop the
    // rows: each next row is taken from the state as it stands then. One gone, or switched
    // meanwhile, is left alone (a second switch would undo it).
    const auto call = face.onRowSwitch;
    // Holds what the user saw at the press. The first entry for a key wins, so a row given twice
    // is switched once and not back again.
    std::vector<std::pair<juce::String, bool>> wanted;
    for (const auto& row : rows)
        if (const auto key = plainRowKey (row);
            std::none_of (wanted.begin(), wanted.end(), [&key] (const auto& w) { return w.first == key; }))
            wanted.emplace_back (key, row.on);
    for (const auto& [key, wasOn] : wanted)
    {
        // Rows and iterator are fetched anew in each turn, since the call before may have replaced
        // the vector's contents.
        const auto& now = face.state.rows;
        const auto found =
            std::find_if (now.begin(), now.end(),
                          [&key = key] (const FaceRow& row) { return row.hasSwitch && plainRowKey (row) == key; });
        if (found == now.end() || found->on != wasOn)
            continue;
        // Passes a copy, because found points into face.state.rows and the call may change that
        // vector while the row is still in use.
        const auto row = *found;
        call (row);
    }
}

// Without a card the rules stay as the caller filled them. noticeCardShows is set for the narrow
// window alone, where the card can stand over the list, while the area is given in both shapes.
void TolvenFace::NoticeCard::fillHitRules (ZoneHitRules& rules) const
{
    const auto area = noticeCardArea();
    if (area.isEmpty())
        return;
    const auto layout = noticeLayout();
    rules.noticeCardShows = !face.wide;
    rules.noticeCard = area;
    rules.noticeTextBox = area;
    rules.noticeTextScrolls = noticeButtonsPinned (layout, noticeRoom (layout));
}

// Expects the rectangle in face coordinates at the present scroll, as zones hold it, and moves the
// card to a stop where it is in view. Nothing happens when it already lies inside the margins.
void TolvenFace::NoticeCard::showInNotice (juce::Rectangle<float> rect)
{
    const auto layout = noticeLayout();
    const auto area = noticeCardArea();
    if (area.isEmpty() || rect.isEmpty())
        return;
    const auto room = noticeRoom (layout);
    // Scrolling cannot move a pinned button, so a rectangle within a card with pinned buttons is
    // left as it is, even if it reaches into the margin.
    if (noticeButtonsPinned (layout, room) && area.contains (rect))
        return;
    const auto margin = layout.compact ? 0.0f : noticeMargin (layout, room);
    const auto box = area.reduced (0.0f, margin);
    if (box.isEmpty() || box.contains (rect))
        return;
    const auto stops = noticeScrollStops();
    if (stops.empty())
        return;
    float next = 0.0f;
    if (rect.getY() < box.getY())
    {
        // Upwards the offset is rounded down to a stop so that the top edge is not left cut: at 36
        // with the rectangle 10 px too high, 26 is wanted and 18 is taken from stops 0, 18, 36 and
        // 60.
        const auto wanted = noticeScroll + (rect.getY() - box.getY());
        next = stops.front();
        for (const auto stop : stops)
            if (stop <= wanted + 0.01f)
                next = stop;
    }
    else
    {
        // Downwards it is rounded up: at 18 with the rectangle 12 px too low, 30 is wanted and 36
        // is taken. If no stop reaches that far, the last one stands.
        const auto wanted = noticeScroll + (rect.getBottom() - box.getBottom());
        next = stops.back();
        for (auto it = stops.rbegin(); it != stops.rend(); ++it)
            if (*it >= wanted - 0.01f)
                next = *it;
    }
    setNoticeScroll (next);
}

// False means that the key was not used, because it is another key or the card has nothing to
// scroll. At the end of the text the result is still true although nothing moves.
bool TolvenFace::NoticeCard::scrollNoticeByKey (const juce::KeyPress& key)
{
    const int code = key.getKeyCode();
    const bool up = code == juce::KeyPress::upKey, down = code == juce::KeyPress::downKey;
    const bool pageUp = code == juce::KeyPress::pageUpKey, pageDown = code == juce::KeyPress::pageDownKey;
    if (!(up || down || pageUp || pageDown))
        return false;
    const auto stops = noticeScrollStops();
    if (stops.empty() || stops.back() <= 0.5f)
        return false;
    // A page is the card's height less 28 px, so 172 on a card 200 tall. scrollNotice then brings
    // this, or the arrows' 20 px, to a stop.
    const auto page = noticeCardArea().getHeight() - 28.0f;
    scrollNotice (up ? -20.0f : down ? 20.0f : pageUp ? -page : page);
    return true;
}

// A tab's note on the notice card: its button switches the rows it names, or puts it away.

void TolvenFace::switchCardRows()
{
    // The callback is tested here because switchRowsInTurn calls it untested, and calling an empty
    // std::function throws.
    const auto note = noticeCard->shownTabNote();
    if (!note || !onRowSwitch)
        return;
    noticeCard->switchRowsInTurn (noticeCard->tabNoteRows (*note));
}

// From here on the face's methods hand over to the card with no logic of their own, so noticeCard
// has to exist before the first of them is called.
auto TolvenFace::noticeLayout() const -> NoticeLayout
{
    return noticeCard->noticeLayout();
}

auto TolvenFace::clipNoticeShown() const -> bool
{
    return noticeCard->clipNoticeShown();
}

auto TolvenFace::noticeShows() const -> bool
{
    return noticeCard->noticeShows();
}

auto TolvenFace::noticeRoom (const NoticeLayout& layout) const -> float
{
    return noticeCard->noticeRoom (layout);
}

auto TolvenFace::noticeCardArea() const -> juce::Rectangle<float>
{
    return noticeCard->noticeCardArea();
}

auto TolvenFace::noticeContentTop() const -> float
{
    return noticeCard->noticeContentTop();
}

auto TolvenFace::noticeScrollStops() const -> std::vector<float>
{
    return noticeCard->noticeScrollStops();
}

auto TolvenFace::noticeScrollPosition() const noexcept -> float
{
    return noticeCard->noticeScrollPosition();
}

auto TolvenFace::isNoticePutAway() const -> bool
{
    return noticeCard->isNoticePutAway();
}

auto TolvenFace::setNoticePutAway (bool away) -> void
{
    return noticeCard->setNoticePutAway (away);
}

auto TolvenFace::putAwayList() const noexcept -> const PutAwayNotices&
{
    return noticeCard->putAwayList();
}

auto TolvenFace::setNoticeScroll (float value) -> void
{
    return noticeCard->setNoticeScroll (value);
}

auto TolvenFace::scrollNotice (float amount) -> void
{
    return noticeCard->scrollNotice (amount);
}

} // namespace quorlin::tolven::ui

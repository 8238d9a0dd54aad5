/*
 * Builds the invisible child components through which a screen reader sees the painted face. A
 * layout marks them as waiting; they are rebuilt at once only when a reader is known to read,
 * otherwise when someone asks for them. A rebuild gathers descriptors from the face's zones and
 * its painted texts, turns them into spoken words, sorts them into reading order, syncs the
 * components to them and numbers them for focus. Announcements of changes, values set by the
 * reader and moves of its focus work beside this on the same list. The TolvenFace methods at the
 * end pass their calls on.
 */
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/windowtexts/SetUpWords.h"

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
#include "ui/facepieces/PageHeader.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/RingSpoken.h"
#include "ui/facepieces/SetupWalk.h"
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
#include "ui/windowtexts/DawPage.h"
#include "ui/windowtexts/Notices.h"
#include <algorithm>
#include <cmath>
#include <optional>

namespace quorlin::tolven::ui
{
using namespace faceroles;

namespace
{
    // The alpha is left out, so an opaque pure green reads "#00FF00" and a half transparent one
    // reads the same.
    juce::String hexColour (juce::Colour colour)
    {
        return "#" + colour.toDisplayString (false).toUpperCase();
    }

    /** A row's button as a screen reader names it. */
    juce::String rowButtonName (const FaceRow& row)
    {
        // The look picks the verb, so that several rows with the same painted button still have
        // different names. Look 5 puts the row's own button words first, and any look not listed
        // gives the bare row name.
        switch (row.look)
        {
        case 1:
            return "Open " + row.name;
        case 2:
            return "Pick one of your plug-ins for " + row.name;
        case 3:
            return "Try again, " + row.name;
        case 4:
            return "Show " + row.name;
        case 5:
            return row.takeButton + ", " + row.name;
        case 6:
            return "Remove " + row.name;
        default:
            return row.name;
        }
    }

    /** A done step's dot: its title and ", done", without the full stop a done title may end
        in ("HALVERIN's script is in place."), which would be read before the comma. */
    juce::String doneStepWords (const juce::String& title)
    {
        // The trailing spaces go first, because a full stop followed by a space would otherwise
        // not be at the end. "Script is in place. " becomes "Script is in place, done".
        return withoutFinalStops (title.trimEnd()) + ", done";
    }
} // namespace

// Converts a text once and keeps the result, since each rebuild asks for mostly the same words.
// The returned reference points into the memo, and a later call may empty it, so copy the string
// at once, as the callers here do.
const juce::String& TolvenFace::AccessibleZones::spoken (const juce::String& text) const
{
    // The memo is emptied whole before the new text is looked up, never after, so the entry
    // returned below can't be the one just thrown away. This keeps changing texts, such as
    // readings, from piling up without end.
    if (spokenMemo.size() > 4096)
        spokenMemo.clear();
    // One lookup serves both cases: a text already there comes back with added false and keeps its
    // words, a new one gets an empty entry that is filled next.
    auto [at, added] = spokenMemo.try_emplace (text);
    if (added)
        at->second = spokenText (text);
    return at->second;
}

TolvenFace::AccessibleZones::AccessibleZones (Context c) : face (std::move (c))
{
    // The face holds its stand-ins for the tree, so that asking for them goes through it.
    face.component.setFocusContainerType (juce::Component::FocusContainerType::focusContainer);
}

// Runs after the face's layout has changed. The rebuild may be put off, but the spoken changes are
// not: they read the face's state and need no component.
void TolvenFace::AccessibleZones::layoutAccessibleZones()
{
    // The reader's key is checked first, against the components as they stand, because the rebuild
    // below may replace the one the reader is on.
    checkReaderKey();
    standInsWait = true;
    if (readerReads())
        refreshStandIns();
    if (!face.panelMode)
        speakChanges();
}

bool TolvenFace::AccessibleZones::readerReads() const
{
    // Two signs that someone listens: the tree was asked for at some time, or a screen reader says
    // it runs. Nothing here resets treeWasRead, so from the first request on every layout rebuilds
    // at once.
    return treeWasRead || screenReaderSaidToRun();
}

void TolvenFace::AccessibleZones::treeAsked()
{
    // Set before the rebuild, so that later layouts no longer wait for the next request.
    treeWasRead = true;
    bringUpToDate();
}

void TolvenFace::AccessibleZones::bringUpToDate()
{
    if (standInsWait)
        refreshStandIns();
}

// The way to get the list when it must match the last layout. Code in this class that reads the
// accessible member directly sees the components of the last rebuild, which may be older.
const std::vector<std::unique_ptr<AccessibleZone>>& TolvenFace::AccessibleZones::accessibleZones()
{
    bringUpToDate();
    return accessible;
}

// Makes the whole list of descriptors anew and lets syncAccessibleZones bring the existing
// components in line with it. The order of the stages counts: texts are added after the keyboard's
// zones, spoken words are made once all are gathered, and focus numbers are given only when the
// components exist.
void TolvenFace::AccessibleZones::refreshStandIns()
{
    // Cleared before the work, so that a request for the list arriving during the rebuild finds
    // nothing waiting and doesn't start a second one inside it.
    standInsWait = false;
    const auto m = face.metrics();
    const auto offset = face.panelHeaderHeight();
    // The list's room is kept between layouts (a nested layout finds it empty and makes its own):
    // a thousand rows' descriptors are otherwise fresh pages of memory every time.
    thread_local std::vector<ZoneDescriptor> spare;
    std::vector<ZoneDescriptor> descriptors;
    descriptors.swap (spare);
    descriptors.clear();
    descriptors.reserve (face.inViewZones.size() + face.outOfViewZones.size() + face.rows.rowLayoutList().size() + 32);

    // The ring's reading first; the strip's delay at its left; the walk's title
    // where its folded cards stand in for the ring.
    if (!face.panelMode && !face.settingsOpen && !face.page)
    {
        // The value is the default for the first item; the folded walk below replaces it with its
        // title and text, and the strip keeps the words but moves the area to its left end.
        juce::String words = face.ring.ringSpokenValueWithClip();
        auto area = face.ringMetrics().ringBox;
        const bool folded = !face.strip && face.walk.walkHeadingShown();
        if (face.strip)
            area = {0.0f, 0.0f, 60.0f, 50.0f};
        else if (folded)
        {
            // With the title "Set up" and the text "Two steps left" the item reads "Set up. Two
            // steps left". Without a text the title stands alone.
            words = face.state.setUpTitle;
            if (face.state.setUpText.isNotEmpty())
                words << ". " << face.state.setUpText;
            const auto heading =
                walkHeadingHeight (face.state.setUpTitle, face.state.setUpText, m.textLeft, m.textRight);
            area = face.wide ? juce::Rectangle<float> (area.getX(), area.getY(), 176.0f, 236.0f)
                             : juce::Rectangle<float> (m.textLeft, face.walk.walkTop() - heading + 15.0f,
                                                       m.textRight - m.textLeft, 44.0f);
        }
        // Where the walk takes the ring's place the reading is still the delay heard.
        if (auto ring = textDescriptor ("ring", words, area, false, offset))
            descriptors.push_back (*ring);
    }

    // One item per zone the keyboard visits, in its order.
    for (const auto* zone : face.focusOrder())
        descriptors.push_back (accessibleItemFor (*zone));

    // Where they show, the zones the keyboard passes over for their row: a setting that offers
    // nothing reads as it is, a name whose row shows a note reads as its words.
    for (const auto& zone : face.inViewZones)
    {
        // Passing over for the keyboard isn't enough: the zone must also be the one found at its
        // own centre, so a zone covered by another there is not read.
        if ((zone.kind != zoneKind::setting && zone.kind != zoneKind::name) || !face.leftOutOfFocus (zone) ||
            face.zoneAt (zone.bounds.getCentre()) != &zone)
            continue;
        auto d = accessibleItemFor (zone);
        if (zone.kind == zoneKind::name)
        {
            // A name kept out of the focus is no button to press. Its help becomes its title, and
            // the help is then emptied so that the same words aren't read twice.
            d.role = juce::AccessibilityRole::staticText;
            if (d.help.isNotEmpty())
                d.title = d.help;
            d.help.clear();
        }
        descriptors.push_back (std::move (d));
    }

    // The page's explainer, which the keyboard never visits.
    for (const auto& zone : face.inViewZones)
        if (zone.kind == zoneKind::pageExplainer)
            descriptors.push_back (accessibleItemFor (zone));

    addTextItems (descriptors, offset);

    // Every word a screen reader says is said as a word: signs, units and separators.
    for (auto& d : descriptors)
    {
        // Some of these texts were already turned into spoken words by accessibleItemFor and pass
        // through again here. So spokenText has to leave its own output as it is; a rule that
        // changes it twice would be heard at this point.
        d.title = spoken (d.title);
        d.valueText = spoken (d.valueText);
        d.help = spoken (d.help);
    }

    ReadingOrder order;
    // The column order applies only to the wide full window; the panel and the strip have one
    // column whatever face.wide says.
    order.wideLayout = face.wide && !face.panelMode && !face.strip;
    order.columnX = m.columnX;
    // The settings page's rows scroll between its header and the content's end.
    const auto band = face.settingsOpen ? juce::Range<float> (m.headerHeight + 48.0f, face.contentHeight())
                                        : juce::Range<float> (face.listViewport.getY(), face.listViewport.getBottom());
    // The band is taken in the face's own coordinates, while the descriptors' bounds already have
    // the panel header's height subtracted, so the same offset comes off here before the two are
    // compared.
    order.bandTop = band.getStart() - offset;
    order.bandBottom = juce::jmax (band.getStart(), band.getEnd()) - offset;
    order.panelOffset = offset;
    order.sort (descriptors);
    syncAccessibleZones (face.component, face.actions, accessible, descriptors);
    // The descriptors are dropped but their room is kept, and it goes back to spare only when it
    // is the larger one. After a nested rebuild the bigger of the two lists is the one that lives
    // on.
    descriptors.clear();
    if (descriptors.capacity() > spare.capacity())
        spare.swap (descriptors);
    numberForFocus();
}

// Fills a descriptor in two passes: first general values from the zone itself, then the words for
// its kind from nameAccessibleItem. A kind that method doesn't know keeps the first pass, so every
// zone has some title and role.
ZoneDescriptor TolvenFace::AccessibleZones::accessibleItemFor (const Zone& zone) const
{
    const auto offset = face.panelHeaderHeight();
    ZoneDescriptor d;
    d.key = face.accessibleKey (zone);
    d.role = zone.kind == zoneKind::level || zone.kind == zoneKind::reverb ? juce::AccessibilityRole::slider
             : zone.kind == zoneKind::rowSwitch                            ? juce::AccessibilityRole::toggleButton
                                                                           : juce::AccessibilityRole::button;
    // A first title, cut at the first full stop: the help "Shows the list. Click again to hide
    // it." gives "Shows the list". The full help stays beside it.
    d.title = spoken (zone.help.upToFirstOccurrenceOf (".", false, false));
    d.help = spoken (zone.help);
    // Zones are laid out below the panel's header, the components are not. With a header of 30, a
    // zone at y 100 gets its component at y 70.
    d.bounds = zone.bounds.translated (0.0f, -offset);
    // The rows of the list and of the settings page read with the list, cut to its band.
    d.clipped = zone.offView || KeyboardOrder::isListKind ((int)zone.kind);
    d.offView = zone.offView;
    d.focusable = true;
    if (zone.kind == zoneKind::rowSwitch && face.rows.validRow (zone.index))
    {
        d.checkable = true;
        d.checked = face.rows.displayRows()[(size_t)zone.index].on;
    }
    // The sliders take a screen reader's value in their own units.
    if (zone.kind == zoneKind::level)
    {
        d.settable = true;
        // Value and limits are in decibels here, the unit setAccessibleZoneValue expects back; its
        // clamp uses the same -24 and 12, so the two places must change together.
        d.value = levelDbOfPosition (face.state.levelPosition);
        d.minimum = -24.0;
        d.maximum = 12.0;
        d.valueText = face.state.muted ? juce::String ("muted")
                                       : spokenText (wholeDbText (levelDbOfPosition (face.state.levelPosition)));
    }
    else if (zone.kind == zoneKind::reverb && face.rows.validRow (zone.index))
    {
        const auto& row = face.rows.displayRows()[(size_t)zone.index];
        d.settable = true;
        // Whole percent, so that the reader's value matches what is said: a level of 0.426 gives
        // 43. A level outside 0 to 1 is limited first.
        d.value = std::round (juce::jlimit (0.0, 1.0, row.level) * 100.0);
        d.minimum = 0.0;
        d.maximum = 100.0;
    }
    // Must follow the slider values above, because the naming reads d.value to say a reverb's
    // amount.
    nameAccessibleItem (zone, d);
    // Comes after the naming, which writes a tuner reading of its own into valueText; this one
    // takes its place.
    if (zone.kind == zoneKind::tuner)
        d.valueText = face.ring.tunerSpeech();
    return d;
}

// Adds what is painted but can't be clicked, and so has no zone to make an item from. The items
// already gathered must be in the list when this runs, since the choices further down are added
// only when their key isn't there yet.
void TolvenFace::AccessibleZones::addTextItems (std::vector<ZoneDescriptor>& items, float offset) const
{
    const auto m = face.metrics();
    // Each text goes through textDescriptor, which may give no item, in which case nothing is
    // added. The key identifies the component across rebuilds, and listed marks texts that belong
    // to the scrolling list.
    const auto add = [&] (const juce::String& key, const juce::String& text, juce::Rectangle<float> area, bool listed)
    {
        if (auto item = textDescriptor (key, text, area, listed, offset))
            items.push_back (*item);
    };
    // True for the full window with nothing over its main page. The parts that only that page
    // paints ask for it.
    const bool plainPage = !face.panelMode && !face.strip && !face.settingsOpen && !face.page.has_value();

    if (!face.strip && !face.panelMode)
    {
        auto title = juce::String ("HALVERIN");
        if (face.state.statusWord.isNotEmpty())
            title << ", " << face.state.statusWord;
        add ("title", title, {19.0f, 8.0f, (float)face.modeWidth() - 178.0f, 28.0f}, false);
    }

    // Read in one of two places under the same key. The strip's line needs face.strip and the one
    // over the ring needs it unset, so both can't be added in one rebuild.
    const auto who = face.ring.heardSourceName();
    if (face.strip && !face.panelMode && !showsNoTrack (face.state))
        add ("who", who, {89.0f, 15.0f, 100.0f, 20.0f}, false);

    if (!face.panelMode && (face.settingsOpen || face.page.has_value()))
    {
        const auto title = face.settingsOpen ? juce::String ("Settings") : face.page->title;
        // Settings win when a page is also there: they give the title, and the page's count and
        // fit are left out. The navigation is then laid out for index -1 of 0 plug-ins.
        const bool ofPage = face.page.has_value() && !face.settingsOpen;
        const auto fit = ofPage ? face.pageFit() : PageHeaderFit{};
        const auto nav =
            pageNavLayout (m, ofPage ? face.page->pageIndex : -1, ofPage ? face.page->pageCount : 0, fit.countShows);
        if (ofPage && face.page->pageCount > 0 && !nav.previous.isEmpty())
        {
            // When the header has no room for the painted count, its words still need a place to
            // stand: the gap from the right edge of the previous arrow to the left edge of the
            // next.
            const auto between = juce::Rectangle<float>::leftTopRightBottom (
                nav.previous.getRight(), nav.previous.getY(), nav.next.getX(), nav.next.getBottom());
            add ("pagecount", "Plug-in " + nav.countText, nav.count.isEmpty() ? between : nav.count, false);
        }
        add ("pagetitle", title, pageTitleArea (m, title, pageTitleLimit (m, nav), fit.explainerFits), false);
    }

    // The line over the ring names whose sound it reads.
    if (!face.strip && !face.panelMode && (face.wide || (!face.settingsOpen && !face.page.has_value())) &&
        !face.walk.walkShows() && (face.state.figure.isNotEmpty() || face.state.muted))
        add ("who", who, face.ring.titleLineArea(), false);

    if (plainPage && !showsNoTrack (face.state) && face.rows.showsWhy())
    {
        const auto why = face.rows.whyLayout();
        add ("whytitle", face.state.whyHeading, why.headingArea, false);
        add ("why", face.state.whyText, why.firstArea, false);
    }

    // The list's labels and messages, which take no click.
    const auto headingShift = face.rows.plugInsHeadingFirst() ? 1 : 0;
    for (const auto& layout : face.rows.rowLayoutList())
    {
        // The validity check comes first, because the layout list carries row indices and
        // displayRows is read with them just below. Rows that take a click are skipped; they came
        // in as zones.
        if (!face.rows.validRow (layout.index) || !(isLabelKind (layout.kind) || layout.kind == 5))
            continue;
        const auto& row = face.rows.displayRows()[(size_t)layout.index];
        // Keeps a row's key the same whether or not the plug-ins heading is shown. With the
        // heading first, index 0 becomes -1 and gets "row:plugins", and index 1 becomes "row:0",
        // the key it would have as index 0 without the heading.
        const auto n = layout.index - headingShift;
        auto text = row.name;
        if ((layout.kind == 1 || layout.kind == 3) && row.detail.isNotEmpty())
            text << ", " << row.detail;
        add (n < 0 ? juce::String ("row:plugins") : "row:" + juce::String (n), text,
             {m.textLeft, layout.top, m.textRight - m.textLeft, layout.height}, true);
    }

    if (face.settingsOpen && !face.panelMode)
    {
        const auto& laid = face.settings.settingsLayout();
        const auto scroll = face.settings.settingsScrollPosition();
        const auto& rows = face.settings.shownSettings();
        // Rows and their laid out areas are two lists matched by position, so the walk stops at
        // the end of the shorter one.
        for (size_t i = 0; i < rows.size() && i < laid.items.size(); ++i)
        {
            // The layout is kept unscrolled; the scroll is taken off here so that the item lies
            // where the row is painted.
            const auto area = laid.items[i].area.translated (0.0f, -scroll);
            // A look 4 row is a heading and may have only a text, which then serves as its name.
            // Looks 2 and 3 give their title over a narrow 60 wide area at the row's left, which
            // leaves the rest of the row to its other items.
            if (rows[i].look == 4)
                add ("heading:" + juce::String ((int)i), rows[i].title.isNotEmpty() ? rows[i].title : rows[i].text,
                     area, true);
            else if (rows[i].look == 2 || rows[i].look == 3)
                add ("rowname:" + juce::String ((int)i), rows[i].title, area.withWidth (60.0f), true);
        }
    }

    if (plainPage && !face.state.steps.empty())
    {
        const bool every = face.walk.everyStepShown();
        const bool foldedForm = face.state.setUpTitle.isNotEmpty();
        for (const auto& card : face.walk.stepLayoutList())
        {
            // A card carries the step it stands for, not its own position, and that number is
            // checked before it is used on the steps.
            if (card.step < 0 || card.step >= (int)face.state.steps.size())
                continue;
            const auto& step = face.state.steps[(size_t)card.step];
            const auto n = juce::String (card.step);
            // Only one card at a time is meant to have this header, hence a key without a number.
            // The label's width ends 8 before the toggle: with the text at 20 and the toggle at
            // 220 it is 192. jmax keeps it from going below zero when they are close.
            if (!every && !card.headerBox.isEmpty())
                add ("steplabel", step.done ? juce::String ("Done") : face.walk.stepLabel (card.step),
                     card.headerBox.withWidth (juce::jmax (0.0f, card.toggleBox.isEmpty()
                                                                     ? card.headerBox.getWidth()
                                                                     : card.toggleBox.getX() - m.textLeft - 8.0f)),
                     false);
            if (!card.introBox.isEmpty())
                add ("stepdone", face.walk.walkPositionText(), card.introBox, false);
            // A folded card shows its header alone, so its title, text and parts aren't read
            // either.
            if (card.folded)
                continue;
            // The words are put together from left to right. With every step shown and no set-up
            // title, card.step 1 with the title "Connect" and the text "Use the left input" reads
            // "Step 2: Connect. Use the left input", and once done "Done: Connect. Use the left
            // input".
            juce::String words;
            if (foldedForm)
                words << face.walk.stepLabel (card.step) << ": ";
            if (step.done)
                words << "Done: ";
            else if (every)
                words << "Step " << (card.step + 1) << ": ";
            words << step.title;
            if (step.text.isNotEmpty())
                words << ". " << step.text;
            // Covers title and text as one item. An empty box is left out of the union, so the
            // item takes the other one exactly as it is.
            const auto box = card.titleBox.isEmpty()  ? card.textBox
                             : card.textBox.isEmpty() ? card.titleBox
                                                      : card.titleBox.getUnion (card.textBox);
            add ("step:" + n, words, box.withX (m.textLeft), false);

            // The step's further parts, lettered when there are several.
            for (size_t j = 0; j < card.parts.size() && j < step.details.size(); ++j)
            {
                // With two parts they read "a: ..." and "b: ..."; a single part gets no letter.
                // The letter is limited to index 25, so it never runs past "z". The index in the
                // key has no such limit and stays different for each part.
                auto part = step.details[j].first;
                if (card.parts.size() > 1)
                    part =
                        juce::String::charToString ((juce::juce_wchar) ('a' + juce::jmin ((int)j, 25))) + ": " + part;
                const auto& text = card.parts[j].text;
                add ("stepaction:" + n + ":" + juce::String ((int)j), part,
                     {m.textLeft, text.getY(), text.getWidth(), text.getHeight()}, false);
            }
        }
    }

    // The choices the keyboard passes over (only the chosen one takes the focus) still read where
    // they show, each with its state.
    for (const auto& zone : face.inViewZones)
    {
        if (zone.kind != zoneKind::source && zone.kind != zoneKind::look && zone.kind != zoneKind::accent)
            continue;
        // The chosen one came in with the keyboard's order, so its key is already in the list and
        // it is not added a second time. Like the other passed over zones, a choice covered at its
        // centre is left out.
        const auto key = face.accessibleKey (zone);
        if (face.zoneAt (zone.bounds.getCentre()) == &zone &&
            std::none_of (items.begin(), items.end(), [&key] (const ZoneDescriptor& item) { return item.key == key; }))
            items.push_back (accessibleItemFor (zone));
    }

    if (!face.strip && !face.panelMode)
    {
        // What the tip line under the ring says; the undo offer's words are the Undo's own help.
        auto hint = face.tipLineText();
        auto area = face.ringMetrics().hint;
        // A notice stands in the tip line's place, so its words and its area replace the tip's
        // together. A notice without a title leaves both as they were.
        if (face.card.noticeShows())
        {
            const auto layout = face.card.noticeLayout();
            if (layout.title.isNotEmpty())
            {
                // Starts with the title, so "Saved" continues as "Saved. " and then the notice's
                // text. For the state's own notice the text is first put through
                // noticeTextAfterTitle with that title; the clipping notice replaces the whole
                // line with a fixed sentence.
                hint = layout.title + ". ";
                if (face.card.clipNoticeShown())
                    hint = "Your input is clipping, so the take may be distorted. Turn the gain down on your interface.";
                else if (face.state.noticeShown && face.state.notice.text.isNotEmpty())
                    hint << ui::noticeTextAfterTitle (layout.title, face.state.notice.text);
                else
                    hint << layout.text;
                // The title's box is given within the notice's content, so the content's top is
                // added to reach the face's coordinates.
                area = layout.titleBox.translated (0.0f, face.card.noticeContentTop());
            }
        }
        add ("hint", hint, area, false);
    }
}

// Puts the components into reading order twice: as children of the face and by explicit focus
// numbers. The second also places the open page's own component, which is not in the list, between
// them.
void TolvenFace::AccessibleZones::numberForFocus()
{
    // The stand-ins are brought to the front in reading order only when they are out of it.
    std::vector<const juce::Component*> inOrder;
    inOrder.reserve (accessible.size());
    for (auto* child : face.component.getChildren())
        if (dynamic_cast<AccessibleZone*> (child) != nullptr)
            inOrder.push_back (child);
    // Compared both by count and one by one. A difference at any place makes every component come
    // to the front in turn; each goes on top of the ones before, so the child order ends up as the
    // reading order. When nothing moved, no component is touched.
    bool ordered = inOrder.size() == accessible.size();
    for (size_t i = 0; ordered && i < accessible.size(); ++i)
        ordered = inOrder[i] == accessible[i].get();

    juce::Component* pageChild = nullptr;
    // Only one of the two page components takes part: the effect's page when the page shows an
    // effect, the chain list otherwise. Over open settings neither gets a number.
    if (face.page.has_value() && !face.settingsOpen)
        pageChild = face.page->showsEffect() ? static_cast<juce::Component*> (&face.effectPage)
                                             : static_cast<juce::Component*> (&face.chainList);
    // Starts at 1 because JUCE takes an explicit focus order of 0 as none given.
    int number = 1;
    for (auto& zone : accessible)
    {
        if (!ordered)
            zone->toFront (false);
        // The page goes in before the first item whose centre lies below the page's top. With the
        // top at 48 and item centres at 20, 24 and 300, the items get 1, 2 and 4 and the page gets
        // 3. Clearing the pointer makes this happen once.
        if (pageChild != nullptr && zone->getBounds().toFloat().getCentreY() > (float)pageChild->getY())
        {
            pageChild->setExplicitFocusOrder (number++);
            pageChild = nullptr;
        }
        zone->setExplicitFocusOrder (number++);
    }
    // No item lay lower than the page's top, so the page comes last.
    if (pageChild != nullptr)
        pageChild->setExplicitFocusOrder (number);
}

// Compares the face's state with what was there at the last call and says only the differences, as
// one announcement. Each remembered value is updated even when nothing is said, otherwise the same
// change would be told again at the next layout.
void TolvenFace::AccessibleZones::speakChanges()
{
    juce::StringArray messages;
    const auto say = [&messages] (const juce::String& text)
    {
        // Final full stops are taken off because the messages are joined with ". " and closed with
        // one: "Preset saved." and "Input clipped" become "Preset saved. Input clipped." A text
        // with nothing left is dropped.
        auto words = spokenText (text).trim();
        while (words.endsWithChar ('.'))
            words = words.dropLastCharacters (1).trimEnd();
        if (words.isNotEmpty())
            messages.add (words);
    };

    // A hidden notice counts as empty words. So a notice that goes away and comes back with the
    // same text is told again, while one that stays is told once.
    const auto noticeWords = face.state.noticeShown ? face.state.notice.text : juce::String();
    if (noticeWords.isNotEmpty() && noticeWords != lastNoticeWords)
        say (noticeWords);
    lastNoticeWords = noticeWords;

    const auto ringWord = ringWordNow();
    if (ringWord.isNotEmpty())
    {
        // The first word found is only remembered, so opening the window says nothing about the
        // ring. An empty word skips this block and keeps the last one, so going from a word to
        // nothing and back to it isn't announced.
        if (ringWordKnown && ringWord != lastRingWord)
            say (face.ring.ringSpokenValue());
        ringWordKnown = true;
        lastRingWord = ringWord;
    }

    const bool clipped = face.state.playing && face.ring.levelMotion().clipMark;
    // Told when the clip mark appears, not while it stays. It may be told again after the mark has
    // gone or playing has stopped in between.
    if (clipped && !inputClippedTold)
        say ("Input clipped");
    inputClippedTold = clipped;

    if (!messages.isEmpty())
        announceLogged (messages.joinIntoString (". ") + ".");
}

// Reduces the ring to what counts as a change. Every figure gives the same word, so a delay going
// from 8 to 9 is not announced, while going from a number to a waiting text is. The caller then
// speaks the ring's full value, not this word.
juce::String TolvenFace::AccessibleZones::ringWordNow() const
{
    if (face.state.figure.isNotEmpty())
        return "number";
    if (face.state.waitText.isNotEmpty())
        return face.state.waitText;
    return face.state.headline;
}

void TolvenFace::AccessibleZones::announceLogged (const juce::String& text)
{
    // The latest 50 announcements are kept, the oldest going first.
    announcements.add (text);
    while (announcements.size() > 50)
        announcements.remove (0);
    announceText (text, juce::AccessibilityHandler::AnnouncementPriority::medium);
}

// Turns a value asked for by the reader into the same steps the keyboard makes, so the slider's
// usual handling applies. It stops at the target, when a step changes nothing, when the row is
// gone, or after the last allowed step. Zones other than the level and a valid reverb row are
// ignored.
void TolvenFace::AccessibleZones::setAccessibleZoneValue (const juce::String& key, double value)
{
    // A screen reader sets a value in the zone's own units; it goes there by keyboard steps,
    // clamped first so that a far target costs no more steps than the range holds.
    const auto* zone = face.findAccessibleZone (key);
    // A value that isn't a finite number has no whole target to step to.
    if (zone == nullptr || !std::isfinite (value))
        return;
    // The steps work on a copy: its index can follow a row that moves, and nothing below reads
    // through the pointer after a step has let a refresh in.
    Zone copy = *zone;
    const bool level = copy.kind == zoneKind::level;
    if (!level && (copy.kind != zoneKind::reverb || !face.rows.validRow (copy.index)))
        return;
    // A step's refresh can come in the middle (posted calls run in a plug-in's own loop): the
    // send is found again by its row, and one that went is left, not the row in its place.
    const auto rowKey = level ? juce::String() : plainRowKey (face.rows.displayRows()[(size_t)copy.index]);
    // Tries the row's present place first, so that among rows with the same key the one in hand
    // wins. Only then are all rows searched, and -1 tells that none with a slider has the key any
    // more.
    const auto findRow = [&]
    {
        const auto& rows = face.rows.displayRows();
        const auto same = [&] (int i)
        { return hasSlider (rows[(size_t)i]) && plainRowKey (rows[(size_t)i]) == rowKey; };
        if (face.rows.validRow (copy.index) && same (copy.index))
            return copy.index;
        for (int i = 0; i < (int)rows.size(); ++i)
            if (same (i))
                return i;
        return -1;
    };
    // Gives the present value in the reader's whole units, decibels or percent, so it can be
    // compared with the target exactly. For a row it reads displayRows at copy.index, so findRow
    // must have succeeded just before.
    const auto current = [&]
    {
        return level ? levelDbOfPosition (face.state.levelPosition)
                     : (int)std::lround (juce::jlimit (0.0, 1.0, face.rows.displayRows()[(size_t)copy.index].level) *
                                         100.0);
    };
    // A half goes to the even neighbour.
    const int target =
        (int)std::nearbyint (level ? juce::jlimit (-24.0, 12.0, value) : juce::jlimit (0.0, 100.0, value));
    // The target is whole by now: 42.5 has become 42 and 43.5 has become 44.
    bool stepped = false;
    {
        // The stand-ins are laid out once, after the last step: the reader hears one change.
        const juce::ScopedValueSetter<bool> hold (holdAccessibleLayout, true);
        // The count ends the loop even when the steps never hit the target exactly. The level
        // spans 36 units, from -24 to 12, so with steps of one unit it can be crossed whole.
        for (int step = 0; step < 36; ++step)
        {
            if (!level && (copy.index = findRow()) < 0)
                break;
            const int before = current();
            if (before == target)
                break;
            const int direction = target > before ? 1 : -1;
            // A row far from its target takes coarse steps and the last stretch goes finely: from
            // 40 to 52 the gap is 12 and the step is coarse, and with 4 or less left it is fine.
            // The level is stepped finely throughout.
            const bool fine = level || std::abs (target - before) < 5;
            // The call stands before the "or" on purpose: the other way round, the first step that
            // succeeded would keep all later ones from being made.
            stepped = face.stepSlider (copy, direction, fine) || stepped;
            // Looked up again, because the step may have let the rows change, and current() reads
            // the row at this index next.
            if (!level && (copy.index = findRow()) < 0)
                break;
            // The step moved nothing, so the slider is at its end or refuses, and further steps
            // would do the same.
            if (current() == before)
                break;
        }
    }
    // Outside the block above, where the hold has been put back. This is the one layout for the
    // whole run of steps.
    if (stepped)
        layoutAccessibleZones();
}

// Forgets the readout the reader was on once its focus has left, and returns true when it did so.
// The animation and the painting are refreshed then, as a zone with the reader on it is treated as
// live.
bool TolvenFace::AccessibleZones::checkReaderKey()
{
    // While a focus request waits, the key names the zone the reader is about to be sent to.
    if (readerKey.isEmpty() || focusAskPending)
        return false;
    // Looks at the components directly and not through accessibleZones(), so the check never
    // causes a rebuild. hasFocus (false) asks for the focus on the item itself, not on something
    // inside it.
    for (const auto& zone : accessible)
        if (zone != nullptr && zone->descriptor().key == readerKey)
            if (const auto* handler = zone->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
                return false;
    readerKey = {};
    face.actions.updateAnimation();
    face.actions.repaintFace();
    return true;
}

// Sends the reader to the zone that has the keyboard focus. The work is posted to the message
// loop, and while one request waits further ones only update the key, so a quick run through
// several zones moves the reader once, to the last.
void TolvenFace::AccessibleZones::askScreenReaderFocus()
{
    // The reader is sent to the keys' zone, so a readout it was on is no longer live.
    if (const auto key = face.focusedZoneKey(); key != readerKey)
    {
        // Set ahead of the posted call. checkReaderKey leaves the key alone while the request is
        // pending, otherwise it would be cleared before the reader arrives.
        readerKey = key;
        face.actions.updateAnimation();
    }
    if (focusAskPending)
        return;

    focusAskPending = true;
    // The object may be gone by the time the message loop runs the call, so the lambda holds a
    // weak reference and leaves when it is empty.
    juce::WeakReference<AccessibleZones> weak (this);
    juce::MessageManager::callAsync (
        [weak]
        {
            auto* self = weak.get();
            if (self == nullptr)
                return;
            // Cleared before the early returns below; left set, it would block each later request.
            self->focusAskPending = false;
            // The key is read anew, since the focus may have moved since the request.
            // accessibleZones() then brings the list up to date, so the search runs over the
            // present components.
            const auto key = self->face.focusedZoneKey();
            if (key.isEmpty())
                return;
            for (const auto& zone : self->accessibleZones())
                if (zone->descriptor().key == key)
                    if (auto* handler = zone->getAccessibilityHandler())
                    {
                        postAccessibilityFocus (*handler);
                        return;
                    }
        });
}

// Sets role, title, help and checked state by the zone's kind. The cases fill local values and the
// lines after the switch write them to the descriptor, so a kind that ends in the default branch
// leaves the descriptor's words untouched. A slider's d.value must be set before the call.
void TolvenFace::AccessibleZones::nameAccessibleItem (const Zone& zone, ZoneDescriptor& d) const
{
    using namespace zoneKind;
    using Role = juce::AccessibilityRole;
    const auto& tip = zone.help;
    const auto n = zone.index;
    const bool rowKind = zone.kind == rowSwitch || zone.kind == name || zone.kind == button || zone.kind == second ||
                         zone.kind == menu || zone.kind == send || zone.kind == replace;
    // Null for other kinds and for an index past the rows; the cases that use the row check for it
    // and fall back to an empty name.
    const FaceRow* row = rowKind && face.rows.validRow (n) ? &face.rows.displayRows()[(size_t)n] : nullptr;
    const auto rowName = row != nullptr ? row->name : juce::String();

    auto role = Role::button;
    juce::String title, help;
    // Two ways to the help: helpIsTip takes the zone's tip as it is, while lastRule uses the tip
    // only when the case left the help empty and the tip says more than the title. A case that
    // wants an empty help to stay empty turns lastRule off.
    bool helpIsTip = false, lastRule = true;
    std::optional<bool> checked;
    const auto choice = [&] (const juce::String& text, bool on)
    {
        role = Role::radioButton;
        title = text;
        checked = on;
    };

    switch (zone.kind)
    {
    case settings:
        title = "Settings";
        break;
    case minify:
        title = "Make a strip";
        break;
    case close:
        title = "Close";
        break;
    case back:
        title = "Back";
        break;
    case expand:
        title = "Full window";
        break;
    case shape:
        title = face.wide ? "Narrow window" : "Wide window";
        break;
    case save:
    case makePreset:
        title = "Save as preset";
        helpIsTip = true;
        break;
    case walkPrevious:
        title = "Previous step";
        break;
    case walkNext:
        title = "Next step";
        break;
    case stepPicture:
        title = "Picture of this step";
        break;
    case walkAll:
        title = "Show every step on one page";
        break;
    case walkOne:
        title = "Show one step at a time";
        break;
    case pageUp:
        title = "Previous plug-in";
        helpIsTip = true;
        break;
    case pageDown:
        title = "Next plug-in";
        helpIsTip = true;
        break;
    case pageReplace:
        title = "Replace";
        helpIsTip = true;
        break;
    case step:
        // For this kind the index is a direction: below zero is back, all else is forward.
        title = n < 0 ? "Previous preset" : "Next preset";
        break;
    case stepFolder:
        title = "Show folder";
        help = "Opens the folder in File Explorer.";
        break;
    case undo:
        title = "Undo";
        help = (face.hintText() + " " + tip).trim();
        break;
    case pageExplainer:
        title = "About this page";
        help = face.effectPage.explainerText();
        break;
    case explainer:
        title = "About this tab";
        help = n == 0   ? juce::String ("Only in your headphones. Nothing here is recorded.")
               : n == 1 ? face.state.inputNote
                        : juce::String();
        break;
    case source:
    {
        const auto index = juce::jlimit (0, 2, n);
        // Every source kind other than 0 and 1 counts as the third choice, so one of the three is
        // checked whatever the state holds.
        const auto current = face.state.sourceKind == 0 ? 0 : face.state.sourceKind == 1 ? 1 : 2;
        choice (index == 0 ? "Track" : index == 1 ? "Vadav" : "Preset", current == index);
        break;
    }
    case look:
    {
        const auto background = backdropIn (face.ownBackground);
        const auto current = backdropKind (background);
        choice (n == 0 ? "Dark" : n == 1 ? "Light" : "Custom", current == juce::jlimit (0, 2, n));
        break;
    }
    case zoneKind::accent:
    {
        // The order is the order of the accent's numbers, as the index is both the place in this
        // list and the value compared with face.accent. A new accent needs its name at the same
        // place and a wider limit below.
        static const char* const names[] = {"Lime", "Cyan", "Violet", "Blue", "White", "By level", "Your own colour"};
        const auto index = juce::jlimit (0, 6, n);
        choice (names[index], (int)face.accent == index);
        if (index == 6)
            d.valueText = hexColour (face.customAccent);
        break;
    }
    case walkDot:
        // An open page with steps of its own comes before the walk on the main page. An index
        // outside the steps in use names nothing.
        if (face.page && n >= 0 && n < (int)face.page->walkSteps.size())
        {
            const auto& s = face.page->walkSteps[(size_t)n];
            const auto count = (int)face.page->walkSteps.size();
            choice (s.done ? doneStepWords (s.title) : stepCounterText (n, count) + ": " + s.title,
                    face.page->walkStep == n);
        }
        else if (face.walk.walkShows() && n >= 0 && n < (int)face.state.steps.size())
        {
            const auto& s = face.state.steps[(size_t)n];
            choice (s.done ? doneStepWords (s.title) : face.walk.stepLabel (n) + ": " + s.title,
                    face.walk.stepIndex() == n);
        }
        break;
    case tab:
        for (const auto& entry : face.rows.tabLayoutList())
            if (entry.id == n)
                choice ((entry.id == 2 ? juce::String ("Input effects") : entry.label) +
                            (entry.count.isNotEmpty() ? ", " + entry.count : juce::String()),
                        face.effectiveListTab() == n);
        break;
    case rowSwitch:
        role = Role::toggleButton;
        title = rowName;
        // A switch whose row is gone still reads as a switch, turned off, and not as one without a
        // state.
        checked = row != nullptr && row->on;
        break;
    case mute:
        role = Role::toggleButton;
        title = "Mute";
        checked = face.state.muted;
        break;
    case setting:
        if (n >= 0 && n < (int)face.settings.shownSettings().size())
        {
            const auto& setting = face.settings.shownSettings()[(size_t)n];
            title = setting.title;
            if (setting.look == 1)
            {
                role = Role::toggleButton;
                checked = setting.on;
            }
            else
            {
                // A row that isn't a switch reads its value with its title, so "Window size" with
                // the text "Large" becomes "Window size, Large".
                if (setting.text.isNotEmpty())
                    title << ", " << spokenText (setting.text);
                // A row that only informs reads as words; one that acts says its button's word.
                if (setting.inert || (setting.showAsLine && setting.extraText.isNotEmpty()))
                    role = Role::staticText;
                else if (setting.extraText.isNotEmpty())
                    title << ", " << setting.extraText;
            }
        }
        break;
    case reverb:
        role = Role::slider;
        if (face.rows.validRow (n))
        {
            // The built-in reverb is an amount; a send reads its level as its row shows it.
            const auto& slid = face.rows.displayRows()[(size_t)n];
            // A send row repeats the detail it shows. The built-in reverb is said from d.value: 0
            // gives "off" and 43 gives "43 percent".
            title = slid.name;
            // Spoken as words with every item's text below.
            d.valueText = slid.ownSendIndex >= 0 ? slid.detail
                          : d.value <= 0.0       ? juce::String ("off")
                                                 : juce::String ((int)d.value) + " percent";
        }
        break;
    case zoneKind::level:
        role = Role::slider;
        title = "Level";
        help = "Level: how loud you hear yourself here";
        break;
    case levelIcon:
    {
        role = Role::image;
        title = "Speaker";
        const auto p = face.state.levelPosition;
        // Turns the position into a count by thirds: 0.001 or less gives 0, 0.2 gives 1, 0.5 gives
        // 2, and from two thirds up it is 3. Muted is said in place of the count.
        const auto waves = p <= 0.001 ? 0 : p < 1.0 / 3.0 ? 1 : p < 2.0 / 3.0 ? 2 : 3;
        d.valueText = face.state.muted ? juce::String ("muted") : juce::String (waves) + " of 3 waves";
        help = "Level: how loud you hear yourself here";
        break;
    }
    case chain:
        title = "Plug-ins, " + juce::String (face.state.onRowCount);
        helpIsTip = true;
        break;
    case add:
    case addSend:
    case addInput:
    case chooseProject:
    {
        // The project line's own link names the project and says why it is asked for.
        if (zone.kind == chooseProject && n == 1 && face.state.projectLink.isNotEmpty())
        {
            title = face.state.projectLink;
            help = face.state.whyHeading.isNotEmpty() ? face.state.whyHeading + " " + face.state.whyText
                                                      : face.state.whyText;
            break;
        }
        // The zone's index is used only when the row there has a button of this very kind.
        // Otherwise the first row with such a button gives the name, and with none the title stays
        // empty.
        const auto at =
            n >= 0 && n < (int)face.rows.buttonKinds().size() && face.rows.buttonKinds()[(size_t)n] == (int)zone.kind
                ? n
                : -1;
        for (int i = 0; i < (int)face.rows.buttonKinds().size() && at < 0; ++i)
            if (face.rows.buttonKinds()[(size_t)i] == (int)zone.kind)
            {
                title = face.rows.displayRows()[(size_t)i].name;
                break;
            }
        if (at >= 0)
            title = face.rows.displayRows()[(size_t)at].name;
        break;
    }
    case stepButton:
        if (n >= 0 && n < (int)face.state.steps.size())
            title = face.state.steps[(size_t)n].button;
        break;
    case presets:
        title = "Preset, " + face.state.presetName;
        break;
    case background:
    {
        const auto backdrop = backdropIn (face.ownBackground);
        title = "Background, " + hexColour (backdrop.isCustom ? backdrop.colour : face.colours.background);
        helpIsTip = true;
        break;
    }
    case peak:
    {
        juce::String reading;
        // Clipping comes before any number, as the peak's figure would say less. The warning of
        // nearly clipping is put in front of the reading only while playing and when there is a
        // reading.
        if (inputClipShown (face.ring.levelMotion().clipMark, face.state.playing, face.ring.levelMotion().clipLight))
            reading = "Input clipped";
        else
        {
            reading = peakText (face.ring.levelMotion().highestLevel, face.state.peakLabel);
            if (reading.isNotEmpty() && face.ring.levelMotion().levelGlow > 0.0 && face.state.playing)
                reading = "Nearly clipping. " + reading;
        }
        // Without a reading the item still gets a name, chosen by whether the state has a peak
        // label.
        title = reading.isNotEmpty()   ? spokenText (reading)
                : face.state.peakLabel ? juce::String ("Peak")
                                       : juce::String ("Input peak");
        break;
    }
    case name:
        title = rowName;
        if (row == nullptr)
            break;
        d.hasMenu = face.rows.rowOffersMenu (*row, n);
        // The title already holds the whole name, which the zone's tip repeats for a shortened row.
        help = row->openHint;
        // A row whose settings were changed here says so before its own tip; the zone's tip may
        // hold that sentence or the whole name already.
        if (row->actionKind == 4 && row->actionHelp.isNotEmpty())
            help = (rowSpokenSentence (row->actionHelp) + " " + row->openHint).trim();
        // Only plug-in rows have a delay to tell; the built-in reverb and the sends give their
        // amount through their slider.
        if (!row->isReverb && row->ownSendIndex < 0)
        {
            if (row->latencyText.isNotEmpty())
                d.valueText =
                    row->latencyText == zeroDelayText() ? juce::String ("no delay") : spoken (row->latencyText);
            // What the row says of itself (it didn't load, it is left out) tells more than its delay.
            const auto status = row->badge == "Stand-in" ? juce::String() : face.rows.rowStatusWords (n);
            // The status takes the place of the delay, except when both are the same text. Its
            // separator is painted between words and becomes a comma, which is heard as a pause.
            if (status.isNotEmpty() && status != row->latencyText)
                d.valueText = spoken (status.replace (texts().separator, ", "));
        }
        break;
    case button:
        title = row == nullptr ? juce::String() : row->secondName.isNotEmpty() ? row->secondName : rowButtonName (*row);
        // The button's own tip, unless it only says again what the row's name does.
        help = row != nullptr && tip != row->openHint ? tip : juce::String();
        // An empty help is meant here: the tip was left out because the row's name already gives
        // it, and the rule after the switch would bring it back.
        lastRule = false;
        break;
    case second:
        // The second action's own words: the row's button name belongs to its other button.
        title = row == nullptr                  ? juce::String()
                : row->actionLabel.isNotEmpty() ? row->actionLabel
                : row->actionKind == 1          ? "Replace " + rowName
                : row->actionKind == 2          ? "Put back " + rowName
                : row->actionKind == 3          ? "Remove " + rowName
                                                : rowName;
        help = row != nullptr ? row->actionHelp : juce::String();
        break;
    case menu:
        title = "Replace " + rowName;
        // What stands in for the row and how it differs, in place of the zone's short tip.
        if (row != nullptr)
            help = row->playsNote.isNotEmpty() ? row->playsNote + ". " + row->playsNoteMore : row->playsNoteMore;
        break;
    case send:
        title = rowName;
        helpIsTip = true;
        break;
    case replace:
        title = "Replace " + rowName;
        helpIsTip = true;
        break;
    case tuner:
    {
        role = Role::staticText;
        title = "Tuner";
        // The note is read only where the ring is painted with it; in the strip, in the panel,
        // behind a walk or under a page in the narrow window it says "No note".
        const bool inRing = face.state.tunerOn && face.ring.levelMotion().tunerHasNote() && !face.strip &&
                            !face.panelMode && !face.walk.walkReplacesRing() &&
                            (face.wide || (!face.settingsOpen && !face.page));
        // The sharp sign becomes a word, so an F sharp reads "F sharp" followed by a comma and how
        // far off it is.
        d.valueText =
            inRing ? face.ring.levelMotion().tuner.text.replace (juce::CharPointer_UTF8 ("\xe2\x99\xaf"), " sharp") +
                         ", " + tuningText (face.ring.levelMotion().shownCents)
                   : juce::String ("No note");
        helpIsTip = true;
        break;
    }
    case hear:
        role = Role::toggleButton;
        title = "HALVERIN";
        // Checked means the processed sound is heard, so the switch is the reverse of the
        // comparing state.
        checked = !face.state.comparing;
        help = face.state.compareHint;
        break;
    case choosePreset:
        role = Role::hyperlink;
        title = face.state.projectLink;
        helpIsTip = true;
        break;
    case changeProject:
        title = face.state.lastSavedProject ? face.state.projectLink : "Change the " + face.state.dawName + " project";
        help = face.state.projectLine;
        break;
    case printSetting:
    {
        const auto sentence = printSettingSentence();
        // The title is the part before the first full stop, "Heard only" or "Recorded into your
        // takes", and the help gives the sentence whole.
        title = sentence.upToFirstOccurrenceOf (".", false, false);
        help = sentence;
        break;
    }
    case notice:
    case noticeClose:
    case noticeSecond:
    case more:
    case noticeTitle:
        face.card.nameNoticeItem (zone, title, help);
        break;
    default:
        return; // the kind keeps what its zone says
    }

    if (helpIsTip)
        help = tip;
    else if (lastRule && help.isEmpty() && tip.isNotEmpty() && tip != title)
        help = tip;

    d.role = role;
    d.title = title;
    d.help = spoken (help);
    // A kind that set no state here keeps the one the descriptor came with, rather than losing it.
    d.checkable = checked.has_value() || d.checkable;
    d.checked = checked.value_or (d.checked);
}

// Updates the tuner's text on its component without a layout, as a note can change far more often
// than the face is laid out. An unchanged text is skipped, so the reader gets an event only for a
// real change.
void TolvenFace::AccessibleZones::tellTunerValue (const juce::String& text)
{
    for (auto& item : accessible)
    {
        if (item->descriptor().key != "tuner" || item->descriptor().valueText == text)
            continue;
        auto d = item->descriptor();
        d.valueText = text;
        item->take (d);
        if (auto* handler = item->getAccessibilityHandler())
            handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
    }
}

// Called when a step has moved a slider. During setAccessibleZoneValue the hold is on and this
// does nothing; that method lays out once at its end.
void TolvenFace::AccessibleZones::followSteppedValue()
{
    if (!holdAccessibleLayout)
        layoutAccessibleZones();
}

juce::String TolvenFace::AccessibleZones::printSettingSentence() const
{
    // Only a shown row with this id that is off changes the answer. When the row isn't among the
    // shown settings, the sentence for recording is given.
    for (const auto& row : face.settings.shownSettings())
        if (row.setting.id == 15 && !row.on)
            return "Heard only. Your takes stay dry.";
    return "Recorded into your takes. The dry take is kept too.";
}

auto TolvenFace::layoutAccessibleZones() -> void
{
    return accessibility->layoutAccessibleZones();
}

auto TolvenFace::accessibleZones() const -> const std::vector<std::unique_ptr<AccessibleZone>>&
{
    return accessibility->accessibleZones();
}

auto TolvenFace::createFocusTraverser() -> std::unique_ptr<juce::ComponentTraverser>
{
    accessibility->treeAsked();
    return juce::Component::createFocusTraverser();
}

auto TolvenFace::askScreenReaderFocus() -> void
{
    return accessibility->askScreenReaderFocus();
}

auto TolvenFace::screenReaderFocusPending() const noexcept -> bool
{
    return accessibility->screenReaderFocusPending();
}

auto TolvenFace::setAccessibleZoneValue (const juce::String& key, double value) -> void
{
    return accessibility->setAccessibleZoneValue (key, value);
}

auto TolvenFace::nameAccessibleItem (const Zone& zone, ZoneDescriptor& item) const -> void
{
    return accessibility->nameAccessibleItem (zone, item);
}

} // namespace quorlin::tolven::ui

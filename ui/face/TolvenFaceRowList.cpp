/*
 * Builds, lays out, scrolls and paints the face's list, with the tabs, source switch, preset
 * stepper and sentences above it. rebuildDisplayRows copies the open tab's rows from the state
 * into shownRows, rowPlaces stacks them by kind, and layoutListRows turns the places into boxes
 * and click zones. The drawing methods read those boxes and zones instead of working out positions
 * again, so a change of state or tab needs a rebuild, then a layout, then a repaint. An open
 * slider and a row drag outlive a rebuild and are matched to the new rows by plainRowKey.
 */
#include "ui/face/TolvenFaceRowList.h"
#include "ui/face/TolvenFaceAccessibleZones.h"
#include "ui/face/TolvenFaceAnimationClock.h"
#include "ui/face/TolvenFaceHeaderBar.h"
#include "ui/face/TolvenFacePointerInput.h"
#include "ui/face/TolvenFaceZoneCalls.h"
#include "ui/face/TolvenFaceZoneFocus.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceHintLines.h"
#include "ui/face/TolvenFaceNoticeCard.h"
#include "ui/face/TolvenFacePageHeaderBar.h"
#include "ui/face/TolvenFaceRingReadout.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/face/TolvenFaceSettingsView.h"
#include "ui/face/TolvenFaceWalkCard.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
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
#include "ui/windowtexts/Notices.h"
#include <cmath>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// Each switch is named by tab, row index and row name, as in "0:2:Name". drawDeviceRow builds the
// same string to look its fade up, so the two must be changed together or the switches lose their
// motion.
auto TolvenFace::RowList::switchFades() const -> std::vector<SwitchFade>
{
    std::vector<SwitchFade> fades;
    fades.reserve (shownRows.size());
    for (size_t i = 0; i < shownRows.size(); ++i)
        fades.push_back (
            {juce::String (face.effectiveListTab()) + ":" + juce::String ((int)i) + ":" + shownRows[i].name,
             shownRows[i].hasSwitch, shownRows[i].on});
    return fades;
}

// Fills four parallel lists that share one index: the row, its display kind, the zone kind of its
// button and its place among the state's send rows. Both ways out go through rowsRebuilt, so a
// drag or an open slider is settled even when the list ends up empty. Boxes and zones are left as
// they were, so a layout has to follow.
void TolvenFace::RowList::rebuildDisplayRows()
{
    // The open slider belongs to its row, wherever the new rows put it.
    const auto sliderKey = validRow (face.openSliderRow) ? plainRowKey (shownRows[(size_t)face.openSliderRow])
                                                          : juce::String();
    // The slider's key was read just above because this clears the row it is read from.
    shownRows.clear();
    displayRowKinds.clear();
    displayButtonKinds.clear();
    displaySources.clear();

    // All four lists grow here and nowhere else, which keeps them the same length. The button is 0
    // for a row that is no button row, and the source is -1 for a row that is not one of the
    // state's sends.
    const auto add = [this] (const FaceRow& row, int kind, int button, int source)
    {
        shownRows.push_back (row);
        displayRowKinds.push_back (kind);
        displayButtonKinds.push_back (button);
        displaySources.push_back (source);
    };

    // No followed track, or a set-up walk in the list's place: no rows, and none held or open.
    if (showsNoTrack (face.state) || !face.state.steps.empty())
    {
        rowsRebuilt (sliderKey);
        return;
    }

    const auto tab = face.effectiveListTab();
    // Saving counts as well as adding: the save button stands in the add row, so that row is
    // needed even where no further plug-in can be added.
    const bool addable = offersSavePresetFlags (face.state) || face.state.canAddPlugin;

    if (tab == 0)
    {
        for (const auto& row : face.state.rows)
            add (row, displayKindOf (row), 0, -1);
        // A dry preset still says it has no plug-ins; a chain that opens the add menu says it
        // with its add row alone.
        if (face.state.rows.empty() && face.state.emptyChainText.isNotEmpty() &&
            ((!face.state.presetPlays && !face.state.addMenu) || face.state.dry))
            add (namedRow (face.state.emptyChainText), 5, 0, -1);
        if (face.state.chooseText.isNotEmpty())
            add (namedRow (face.state.chooseText), 4, (int)zoneKind::chooseProject, -1);
        // With sourceKind 2 the right to add or save is not enough for this row; the preset must
        // play or the add menu be on offer.
        if (face.state.presetPlays || face.state.addMenu || (addable && face.state.sourceKind != 2))
            add (namedRow ("Add a plug-in"), 4, (int)zoneKind::add, -1);
    }
    else if (tab == 1)
    {
        // The last argument keeps the send's index in state.sendRows, so a shown row can be traced
        // back to it.
        for (size_t i = 0; i < face.state.sendRows.size(); ++i)
            add (face.state.sendRows[i], displayKindOf (face.state.sendRows[i]), 0, (int)i);
        // The empty text and the add row exclude each other here: where a send can be added, the
        // add row alone stands in the empty list.
        if (face.state.sendRows.empty() && face.state.noSendsText.isNotEmpty() && !face.state.canAddSend)
            add (namedRow (face.state.noSendsText), 5, 0, -1);
        if (face.state.canAddSend)
            add (namedRow ("Add a send"), 4, (int)zoneKind::addSend, -1);
    }
    else
    {
        // The input tab is put together in two passes over the same rows: first the effects, then
        // their add row, then what follows from the first label on. A row that is no effect and
        // comes before any label is left out by both passes.
        for (const auto& row : face.state.inputRows)
            if (row.inputEffectIndex >= 0)
                add (row, displayKindOf (row), 0, -1);
        if (face.state.canAddInputEffect)
            add (namedRow ("Add an input effect"), 4, (int)zoneKind::addInput, -1);
        bool labelSeen = false;
        for (const auto& row : face.state.inputRows)
        {
            // The recent takes start at their title, which is a section title, not a heading.
            labelSeen = labelSeen || row.isHeading || row.isSectionTitle;
            // Effects were listed by the first pass, so they are skipped here even when they stand
            // below a label.
            if (!labelSeen || row.inputEffectIndex >= 0)
                continue;
            // A heading is kept even without a name, while any other row needs one to be listed.
            if (row.isHeading)
                add (row, 2, 0, -1);
            else if (row.name.isNotEmpty())
                add (row, displayKindOf (row), 0, -1);
        }
    }

    markPrintHeadings (shownRows, face.settingRows());
    rowsRebuilt (sliderKey);
}

// Carries what was tied to row indices over to the new rows. A drag goes on only if the movable
// rows have the same keys in the same order, because its row and target are indices into them. The
// open slider moves to the row with its old key, or closes with -1 when no such row has a slider
// now.
void TolvenFace::RowList::rowsRebuilt (const juce::String& sliderKey)
{
    if (rowDrag.active() && movableKeys() != rowDrag.keys)
        endRowDrag();
    if (face.openSliderRow >= 0)
    {
        // An empty key matches no row, since plainRowKey puts bars between its parts even when
        // they are empty.
        const auto moved = std::find_if (shownRows.begin(), shownRows.end(), [&sliderKey] (const FaceRow& row)
                                         { return hasSlider (row) && plainRowKey (row) == sliderKey; });
        face.moveSlider (moved != shownRows.end() ? (int)(moved - shownRows.begin()) : -1);
    }
}

// Stacks the rows from 0, before any scrolling. Labels are 30 px high with 10 px above them unless
// they come first, and other rows are 40 px high. Kinds 2, 0, 0, 2 give the tops 0, 30, 70 and 120
// and a total of 150. The index of a place is the index of its row.
std::vector<RowPlace> TolvenFace::RowList::rowPlaces (float& total) const
{
    std::vector<RowPlace> places;
    float top = 0.0f;
    for (size_t i = 0; i < displayRowKinds.size(); ++i)
    {
        const auto kind = displayRowKinds[i];
        RowPlace place;
        if (isLabelKind (kind))
        {
            if (i > 0)
                top += 10.0f;
            place.height = 30.0f;
        }
        else
        {
            place.height = 40.0f;
        }
        place.top = top;
        place.kind = kind;
        places.push_back (place);
        top += place.height;
    }

    // A list that ends in a row rather than a title or heading needs one more pixel for the rule
    // that closes it: kinds 2, 0, 0 end at 110 and total 111.
    if (!places.empty() && places.back().kind != 1 && places.back().kind != 2)
    {
        places.back().last = true;
        top += 1.0f;
    }

    total = top;
    return places;
}

bool TolvenFace::RowList::validRow (int index) const
{
    return index >= 0 && index < (int)shownRows.size();
}

// The pointer reaches into shownRows, so it must not be kept past the next rebuildDisplayRows. An
// index out of range gives null.
auto TolvenFace::RowList::rowAt (int index) const noexcept -> const FaceRow*
{
    return validRow (index) ? &shownRows[(size_t)index] : nullptr;
}

// Half a pixel of slack keeps a rounding remainder from counting as more list to show.
bool TolvenFace::RowList::scrollsOn (bool forward) const
{
    return forward ? listScroll < listMaxScroll() - 0.5f : listScroll > 0.5f;
}

// Ends a drag only while the held row is really on the move, and says whether it did. A press that
// has not passed the threshold and a dropped row that is still settling are both left alone and
// return false.
bool TolvenFace::RowList::stopRowDrag()
{
    if (!rowDrag.active() || !rowDrag.moved || rowDrag.dropped)
        return false;
    endRowDrag();
    return true;
}

// Returns the new percent, or -1 for an index with no row. The level is held to 0 to 1 and rounded
// to a whole percent before the step, so 0.354 steps from 35.
int TolvenFace::RowList::stepRowLevel (int index, int direction, bool fine, bool toEnd)
{
    if (!validRow (index))
        return -1;
    const int now = (int)std::lround (juce::jlimit (0.0, 1.0, shownRows[(size_t)index].level) * 100.0);
    const int percent = steppedPercent (now, direction, fine, toEnd);
    showRowLevel (index, percent);
    return percent;
}

// Writes to the shown copy of the row, not to the state. The next rebuildDisplayRows copies the
// state's level over it, so the new level has to reach the state by another way to last.
void TolvenFace::RowList::showRowLevel (int index, int percent)
{
    if (!validRow (index))
        return;
    auto& row = shownRows[(size_t)index];
    row.level = percent / 100.0;
    // A row without a send index is the reverb, whose value is worded differently from a send's.
    row.detail = row.ownSendIndex < 0 ? reverbValueText (percent) : percentDbText (percent);
}

bool TolvenFace::RowList::plugInsHeadingFirst() const
{
    return !shownRows.empty() && !displayRowKinds.empty() && displayRowKinds.front() == 3 &&
           shownRows.front().name == "Plug-ins";
}

// Lays out two or three tabs across the column and gives each its count and its zone. Without a
// followed track the tabs are still laid and drawn, but they have no counts and no zones, so they
// take no clicks.
void TolvenFace::RowList::layoutTabs()
{
    tabLayouts.clear();
    const auto m = face.metrics();
    std::vector<std::pair<int, juce::String>> entries{{0, "Plug-ins"}, {1, "Sends"}};
    if (offersInputEffects (face.state))
        entries.push_back ({2, "Input"});

    const auto n = (int)entries.size();
    // Tabs have whole-pixel widths and the middle one takes what is left over. A column of 400
    // with three tabs gives 133, 134 and 133; one of 401 with two gives 200 and 201, as n / 2 is
    // then the second tab.
    const auto each = std::floor (m.columnWidth / (float)n);
    const auto remainder = m.columnWidth - each * (float)n;
    auto x = m.columnX;

    const auto countOf = [] (const std::vector<FaceRow>& rows, bool needsInput)
    {
        int count = 0;
        for (const auto& row : rows)
            // Every listed plug-in counts, one marked with a note (off, left out) too: the tab
            // never reads 0 over rows it lists.
            if (displayKindOf (row) == 0 && (!needsInput || row.inputEffectIndex >= 0))
                ++count;
        return count;
    };

    for (int i = 0; i < n; ++i)
    {
        TabLayout tab;
        tab.id = entries[(size_t)i].first;
        tab.label = entries[(size_t)i].second;
        const auto width = each + (i == n / 2 ? remainder : 0.0f);
        tab.bounds = {x, m.listTop, width, 46.0f};

        if (!showsNoTrack (face.state))
        {
            // The Input tab counts effects alone, so the recent takes listed below them don't
            // raise its number.
            const auto count = tab.id == 0   ? countOf (face.state.rows, false)
                               : tab.id == 1 ? countOf (face.state.sendRows, false)
                                             : countOf (face.state.inputRows, true);
            tab.count = juce::String (count);
        }

        const auto labelWidth = widthAt (tab.label, 16.0f, 600);
        const auto countWidth = tab.count.isNotEmpty() ? widthAt (tab.count, 12.0f, 400) + 6.0f : 0.0f;
        // Label and count are centred as a pair, the 6 px gap included. In a tab 133 wide at x 0,
        // a label of 58.4 and a count of 8 leave 60.6, so the label starts at 30 and the count at
        // 30 + 59 + 6 = 95.
        tab.labelX = std::round (x + (width - (labelWidth + countWidth)) / 2.0f);
        tab.countX = tab.labelX + std::ceil (labelWidth) + 6.0f;
        tabLayouts.push_back (tab);

        if (!showsNoTrack (face.state))
        {
            // Indexed by the tab's id, not by its place in the row, so the order must follow ids
            // 0, 1 and 2.
            static const char* const helps[] = {"The plug-ins you hear yourself through.",
                                                "After the plug-ins: HALVERIN's own reverb and your Return tracks.",
                                                "Live's input effects."};
            // The zone stops 6 px short of the mode's width even where the drawn tab runs on to
            // it.
            const auto right = juce::jmin ((float)face.modeWidth() - 6.0f, x + width);
            face.addZone (zoneKind::tab, {x, m.listTop, right - x, 46.0f}, tab.id, helps[tab.id]);
        }
        x += width;
    }
}

// Keeps the laid line in projectLaid for drawListTop and adds one zone over its link. A line
// without a link gets no zone.
void TolvenFace::RowList::layoutProjectLine (float y0)
{
    const auto m = face.metrics();
    projectLaid = layProjectLine (face.state, face.colours, m.textLeft, m.textRight, y0);
    if (projectLaid.linkBox.isEmpty())
        return;

    const auto& d = face.state.dawName;
    // The order decides which zone the link gets: presets chosen by track names come before the
    // question for a project, and that comes before the project saved last. What remains is a link
    // to pick another project.
    if (face.state.presetsByTrackNames)
        face.addZone (zoneKind::choosePreset, projectLaid.linkBox, 1, "Opens your presets, at Use for tracks named.");
    else if (projectLaid.form == 1)
        face.addZone (zoneKind::chooseProject, projectLaid.linkBox, 1, addZoneDescription ("chooseproject", d, true));
    else if (face.state.lastSavedProject)
        face.addZone (zoneKind::changeProject, projectLaid.linkBox, 1,
                      "Play the track's plug-ins from " +
                          face.state.projectLink.fromFirstOccurrenceOf ("Use ", false, false) + ", the " + d +
                          " project saved last.");
    else
        face.addZone (zoneKind::changeProject, projectLaid.linkBox, 1, "Pick another " + d + " project, in Settings.");
}

// Turns the places from rowPlaces into boxes on the face and adds each row's zones. It reads the
// viewport and the scroll position, so both must be settled first. It appends to rowLayouts
// without clearing it, so it has to start from an empty list. The drag's corrections come after
// the loop, since they need every row's layout.
void TolvenFace::RowList::layoutListRows (float)
{
    const auto m = face.metrics();
    const auto l = m.textLeft, r = m.textRight, w = r - l;
    float total = 0.0f;
    const auto places = rowPlaces (total);

    for (size_t i = 0; i < places.size(); ++i)
    {
        const auto& place = places[i];
        const auto& row = shownRows[i];
        const int n = (int)i;
        RowLayout layout;
        layout.index = n;
        // A row at 70 in the list, scrolled by 40 under a viewport that starts at 200, stands at
        // 230.
        layout.top = face.listViewport.getY() + place.top - listScroll;
        layout.height = place.height;
        layout.kind = place.kind;
        layout.plain = !isLabelKind (place.kind);
        layout.last = place.last;

        const auto t = layout.top, h = layout.height;
        // The row's first pixel is its rule, so its content is centred in what lies below: a 40 px
        // row at 200 has its content from 201, 39 px high, centred at 220.5.
        const auto y1 = t + 1.0f, y2 = t + 2.0f, h1 = h - 1.0f, h3 = h - 3.0f, c = y1 + h1 / 2.0f;
        // A row counts as in view when the whole of it is, give or take half a pixel. One cut by
        // the viewport's edge takes no clicks there.
        const bool inView = t >= face.listViewport.getY() - 0.5f && t + h <= face.listViewport.getBottom() + 0.5f;
        // Remembers where this row's zones begin, so that they can be moved off view together once
        // the row is laid.
        const auto firstNew = face.inViewZones.size();

        // Labels keep an empty box, which leaves them without a hover band. The placeholder and
        // the add rows clear theirs again below.
        if (layout.plain)
            layout.rowBox = {l, y2, w, h3};

        if (place.kind == 5)
        {
            layout.nameText = row.name;
            layout.nameBox = {l, y1, w, h1};
            layout.rowBox = {};
        }
        else if (place.kind == 4)
        {
            const auto button = (std::uint32_t)displayButtonKinds[i];
            // This row acts as one wide button: its zone covers the full text width, not just the
            // words.
            if (button == zoneKind::chooseProject)
            {
                layout.switchBox = {l, y1, 26.0f, h1};
                layout.nameText = row.name;
                layout.nameBox = {l + 38.0f, y1, juce::jmin (widthAt (row.name, 16.0f, 500), r - (l + 38.0f)), h1};
                face.addZone (zoneKind::chooseProject, {l, y2, w, h3}, n,
                              addZoneDescription ("chooseproject", face.state.dawName, !face.state.presetPlays));
            }
            else
            {
                layout.rowBox = {};
                const auto y0 = c - 15.0f;
                // A chain that can't take another plug-in offers none: its row keeps only its save.
                const bool icon =
                    button != zoneKind::add || face.state.canAddPlugin || face.state.addMenu || face.state.presetPlays;
                // With no device row in the list the plus stands beside its words, and the zone
                // grows to cover them too. As soon as one device is listed, the plus stands alone.
                const bool noDevice =
                    std::none_of (displayRowKinds.begin(), displayRowKinds.end(), [] (int kind) { return kind == 0; });
                if (icon)
                {
                    layout.switchBox = {l, y0, 30.0f, 30.0f};
                    auto zone = layout.switchBox.getSmallestIntegerContainer().toFloat();
                    if (noDevice)
                    {
                        layout.nameText = row.name;
                        layout.nameBox = {l + 42.0f, y1, widthAt (row.name, 14.0f, 400), h1};
                        zone = zone.withRight (layout.nameBox.getRight());
                    }
                    // Stands in for the zone not yet added, just so that zoneKey can give the name
                    // its description is looked up by.
                    FaceZone keyed;
                    keyed.kind = button;
                    const auto help =
                        addZoneDescription (ui::zoneKey (keyed, false), face.state.dawName, !face.state.presetPlays);
                    face.addZone (button, zone, n, help);
                }

                if (button == zoneKind::add && face.offersSavePreset())
                {
                    // The save button sits at the right edge, but it starts no further left than
                    // x1: the text edge without a plus, 12 px after the words beside the plus, or
                    // 38 px in when the plus stands alone. So it can't cover either of them in a
                    // narrow column.
                    const auto x1 = !icon ? l : noDevice ? layout.nameBox.getRight() + 12.0f : l + 38.0f;
                    const auto bw = std::ceil (widthAt (texts().saveAsPreset, 14.0f, 600)) + 24.0f;
                    layout.buttonBox = {juce::jmax (r - bw, x1), y0, bw, 30.0f};
                    const auto kind = face.state.saveToPreset ? zoneKind::save : zoneKind::makePreset;
                    face.addZone (kind, layout.buttonBox.getSmallestIntegerContainer().toFloat(), n,
                                  addZoneDescription (face.state.saveToPreset ? "save" : "makepreset",
                                                      face.state.dawName, !face.state.presetPlays));
                }
            }
        }
        else if (place.kind == 0)
        {
            // The row's parts: its name, tag and status fitted between the switch and the edge.
            RowLayoutFacts facts;
            facts.words = statusFactsOf (row);
            facts.name = row.name;
            facts.tag = row.badge;
            facts.note = row.note;
            facts.shortStatuses = row.bylineShortForms;
            const auto buttons = rowButtons (row);
            // These parts are laid without regard to the buttons. The steps below place the
            // buttons and then cut back the name, tag and slider where they would meet.
            const auto parts = laidRow ((size_t)n, facts, l, r, t, h);

            layout.switchBox = {l, c - 8.0f, 26.0f, 16.0f};
            layout.nameText = parts.name;
            layout.nameBox = parts.nameArea;
            layout.detailText = parts.tag;
            layout.detailBox = parts.tagArea;
            layout.valueText = parts.status;
            layout.valueBox = parts.statusArea;
            layout.edgeBox = parts.edgeArea;
            layout.noteBox = parts.dotArea;
            // A row that can't be opened has no chevron, and its worded button may then stand 11
            // px further right.
            if (!row.clickable)
                layout.edgeBox = {};

            if (hasSlider (row) && face.openSliderRow == n)
            {
                // The slider runs from 16 px after the name to 14 px before the status words. With
                // the name ending at 150 and words 60 wide ending at 380, it starts at 166 and is
                // 320 - 14 - 166 = 140 wide.
                const auto e =
                    layout.valueBox.getRight() -
                    (layout.valueText.isNotEmpty() ? std::ceil (widthAt (layout.valueText, 14.0f, 400)) : 0.0f);
                const auto x = layout.nameBox.getRight() + 16.0f;
                layout.sliderBox = {x, std::round (c - 14.0f), juce::jmax (0.0f, e - 14.0f - x), 28.0f};
            }

            // The worded button stands at the right: a take's fills the row's end, the others
            // leave the edge strip free. Before a chevron its frame ends where an icon button's
            // glyph would, so the chevron keeps the gap it has in every row.
            auto controlsLeft = r - 15.0f;
            if (buttons.label.isNotEmpty())
            {
                auto bw = std::ceil (widthAt (buttons.label, 14.0f, 600));
                // A take's button is at least as wide as "Use dry take" needs, so take buttons
                // with shorter words line up with it.
                if (isTakeRow (row))
                    bw = juce::jmax (bw, std::ceil (widthAt ("Use dry take", 14.0f, 600)));
                bw += 16.0f;
                const auto right = isTakeRow (row) ? r : layout.edgeBox.isEmpty() ? r - 15.0f : r - 26.0f;
                layout.buttonBox = {right - bw, c - 11.0f, bw, 22.0f};
                controlsLeft = layout.buttonBox.getX() - 8.0f;
                // The take's button reaches the row's right edge, where the status words and the
                // chevron would stand, so both give way.
                if (isTakeRow (row))
                    layout.valueBox = layout.edgeBox = {};
            }
            // From here controlsLeft walks left, 30 px for an icon and 8 px for the gap. With r at
            // 400 and no worded button, the first icon spans 355 to 385, the next 317 to 347, and
            // controlsLeft ends at 309.
            if (buttons.replace || buttons.menu)
            {
                layout.menuBox = {controlsLeft - 30.0f, c - 15.0f, 30.0f, 30.0f};
                controlsLeft -= 38.0f;
            }
            if (buttons.second)
            {
                layout.secondBox = {controlsLeft - 30.0f, c - 15.0f, 30.0f, 30.0f};
                controlsLeft -= 38.0f;
            }
            layout.buttonsAlwaysShow = buttons.alwaysShow;

            // A name never runs under buttons that always show.
            bool cut = false;
            if (buttons.alwaysShow && controlsLeft < r - 15.0f)
            {
                // controlsLeft already lies 8 px left of the leftmost button, so this puts the
                // limit 12 px before that button: 309 gives 305 for a button at 317.
                const auto limit = controlsLeft + 8.0f - 12.0f;
                if (layout.nameBox.getRight() > limit)
                {
                    const auto room = juce::jmax (0.0f, limit - layout.nameBox.getX());
                    // Shortened in the middle, so both the start and the end of the name stay
                    // readable. The tag goes altogether, because it would stand after a name that
                    // already fills the room.
                    layout.nameText = shortenMiddle (row.name, faceFont (16.0f, 500), room, 0.0f, nullptr, 24.0f);
                    layout.nameBox.setWidth (juce::jmin (room, std::ceil (widthAt (layout.nameText, 16.0f, 500))));
                    layout.detailText = {};
                    layout.detailBox = {};
                    cut = true;
                }
                // The name fits but its tag does not: the tag is dropped whole instead of being
                // cut.
                if (!layout.detailBox.isEmpty() && layout.detailBox.getRight() > limit)
                {
                    layout.detailText = {};
                    layout.detailBox = {};
                    cut = true;
                }
            }

            // The open slider ends 8 px before whatever the row draws to its right (the detail,
            // the note mark, the buttons), so its track never runs under them.
            if (!layout.sliderBox.isEmpty())
            {
                auto right = layout.sliderBox.getRight();
                // Boxes that begin left of the slider are passed over; they are not in its way,
                // and counting them would squeeze it to nothing.
                for (const auto& box :
                     {layout.detailBox, layout.noteBox, layout.secondBox, layout.menuBox, layout.buttonBox})
                    if (!box.isEmpty() && box.getX() >= layout.sliderBox.getX())
                        right = juce::jmin (right, box.getX() - 8.0f);
                layout.sliderBox.setWidth (juce::jmax (0.0f, right - layout.sliderBox.getX()));
            }

            // A row marked with a note says what its second action did, without the click.
            auto nameHelp = row.openHint;
            // Replaces the hint about opening the row, so a shortened name added below comes
            // before this sentence.
            if (!layout.noteBox.isEmpty() && row.actionHelp.isNotEmpty())
                nameHelp = rowSpokenSentence (row.actionHelp);
            // A shortened row still reads its whole name.
            if (parts.nameShortened || parts.tagDropped || cut)
            {
                const auto full = row.name + (row.badge.isNotEmpty() ? texts().separator + row.badge : juce::String());
                // Skipped when the hint already holds the full name, so that it isn't read twice.
                if (!nameHelp.contains (full))
                    nameHelp = (full + ". " + nameHelp).trim();
            }

            // A row with a slider has two zones side by side: a click on the row shows or hides
            // the slider, and only the last 15 px, where the chevron stands, open the row itself.
            if (hasSlider (row))
            {
                face.addZone (zoneKind::send, {juce::jmin (r - 15.0f, l), y2, juce::jmax (0.0f, r - 15.0f - l), h3}, n,
                              face.openSliderRow == n ? "Hide the slider." : "Show the slider for " + row.name + ".");
                face.addZone (zoneKind::name, {r - 15.0f, y2, 15.0f, h3}, n, nameHelp);
            }
            else if (!showsNote (row) && row.clickable)
            {
                face.addZone (zoneKind::name, {l, y2, w, h3}, n, nameHelp);
            }
            if (!layout.sliderBox.isEmpty())
            {
                // The zone reaches 6 px past the track at both ends, so the ends of the range are
                // easy to grab.
                const auto& box = layout.sliderBox;
                face.addZone (zoneKind::reverb,
                              {box.getX() - 6.0f, box.getY(), juce::jmax (0.0f, box.getWidth() + 12.0f),
                               juce::jmax (0.0f, box.getHeight())},
                              n,
                              row.isReverb ? "How much of HALVERIN's own reverb you hear. It is not recorded."
                                           : "How much of your signal " + row.name + " gets. It is not recorded.");
            }
            // The 26 px switch takes clicks 12 px to either side as well and over the row's height
            // below the rule: 50 px from 12 px left of the text edge.
            if (row.hasSwitch)
                face.addZone (zoneKind::rowSwitch, {l - 12.0f, y1, 50.0f, h1}, n, row.note);
            // The button is drawn 22 px high, but it takes clicks over the row's whole height
            // below the rule.
            if (!layout.buttonBox.isEmpty())
                face.addZone (zoneKind::button,
                              {layout.buttonBox.getX(), y1, layout.buttonBox.getWidth(), juce::jmax (0.0f, h1)}, n,
                              row.secondLabel.isNotEmpty() ? row.secondLabel : buttons.label + ".");
            if (!layout.secondBox.isEmpty())
                face.addZone (zoneKind::second, layout.secondBox.getSmallestIntegerContainer().toFloat(), n,
                              row.actionHelp.isNotEmpty() ? row.actionHelp : row.actionLabel);
            if (!layout.menuBox.isEmpty())
            {
                // drawDeviceRow picks between these two zone kinds by the same test. If they
                // differed, the icon would not light under the pointer.
                if (buttons.menu)
                    face.addZone (zoneKind::menu, layout.menuBox.getSmallestIntegerContainer().toFloat(), n,
                                  "More for " + row.name + ".");
                else
                    // A row that waits for a pick says what the pick is for: an instrument or a plug-in.
                    face.addZone (zoneKind::replace, layout.menuBox.getSmallestIntegerContainer().toFloat(), n,
                                  row.look == 2 && row.secondLabel.isNotEmpty()
                                      ? row.secondLabel
                                      : "Replace " + row.name +
                                            " with one of your plug-ins, only in what you hear here.");
            }
        }
        else
        {
            // A label's side text is its detail: a track's "No plug-ins", "2 sends".
            const auto s = row.detail.isEmpty() ? 0.0f : std::ceil (widthAt (row.detail, 14.0f, 400)) + 10.0f;
            layout.valueText = row.detail;
            layout.nameBox = {l, t, w - s, h};
            layout.nameText = truncateEnd (row.name, faceFont (12.0f, 600), w - s, 0.0f);
            layout.valueBox = {r - s, t, s, h};

            // A track's heading on the plug-ins tab is where its chain comes from: a click opens
            // that choice. The same heading over the track's sends has nothing to choose.
            if (place.kind == 2 && row.isHeading && row.pill.laneIndex >= 0 && face.effectiveListTab() == 0)
                face.addZone (zoneKind::name, {l, t, w, h}, n,
                              "Choose where " + row.name +
                                  "'s plug-ins come from: automatically, the track's own or a preset.");
        }

        // Runs after all of the row's zones are added, since it moves everything from firstNew on.
        if (!inView)
            face.moveZonesOffView (firstNew);

        rowLayouts.push_back (layout);
    }

    // A held row stays under the pointer when its place moves (the list scrolls, the lines above
    // it grow): the drag counts from where the pointer would have held it there.
    if (rowDrag.active() && !rowDrag.dropped)
        for (const auto& layout : rowLayouts)
            if (layout.index == rowDrag.row)
            {
                // If the held row's place moves from 230 to 190 as the list scrolls by 40, the
                // start moves up by 40 too. The distance dragged then grows by those 40 px, which
                // makes up for the place that slipped away.
                rowDrag.startY += layout.top - heldRowTop;
                heldRowTop = layout.top;
            }

    // Rows that slide aside or settle after a drag are clicked where they show.
    if (rowDrag.active())
        for (auto* list : {&face.inViewZones, &face.outOfViewZones})
            for (auto& zone : *list)
                if ((isRowZoneKind (zone.kind) || zone.kind == zoneKind::reverb) && zone.index >= 0)
                    zone.bounds = zone.bounds.translated (0.0f, rowDragOffset (zone.index));
}

namespace
{
    // Compares everything a row is laid out from. A field added to RowLayoutFacts or its words has
    // to be added here as well, or laidRow goes on handing out a layout made for the old value.
    bool sameFacts (const RowLayoutFacts& a, const RowLayoutFacts& b)
    {
        const auto& x = a.words;
        const auto& y = b.words;
        return x.status == y.status && x.detail == y.detail && x.detailSource == y.detailSource && x.on == y.on &&
               x.leftOut == y.leftOut && x.yours == y.yours && x.keepsStatus == y.keepsStatus && x.kind == y.kind &&
               a.name == b.name && a.tag == b.tag && a.note == b.note && a.shortStatuses == b.shortStatuses &&
               a.role == b.role && a.actionTypes == b.actionTypes;
    }
} // namespace

// Lays out a row's parts, reusing the last result for the same index while the facts, edges and
// height are unchanged. Scrolling asks for the same rows again at other heights, and this spares
// it fitting their texts each time.
RowLaid TolvenFace::RowList::laidRow (size_t row, const RowLayoutFacts& facts, float left, float right, float top,
                                      float height)
{
    if (laidMemo.size() != shownRows.size())
        laidMemo.resize (shownRows.size());
    // An index past the shown rows is laid out afresh and not remembered.
    if (row >= laidMemo.size())
        return layRow (facts, left, right, top, height);

    // The same row a whole number of pixels further up or down has its parts moved with it; its
    // note mark's rounding then comes out the same.
    auto& memo = laidMemo[row];
    // The shift must be a whole number of pixels. From a top of 230 to 190 the kept parts are
    // moved by -40; to 190.5 the row is laid out again.
    if (!memo || memo->left != left || memo->right != right || memo->height != height ||
        top - memo->top != std::round (top - memo->top) || !sameFacts (memo->facts, facts))
        memo = LaidMemo{facts, left, right, top, height, layRow (facts, left, right, top, height)};

    // A copy is moved and the memo keeps its own top, so each shift is measured from the same
    // place and no rounding adds up over many scrolls. Areas that were not used stay at their
    // default.
    auto laid = memo->laid;
    const auto dy = top - memo->top;
    if (dy != 0.0f)
        for (auto* area : {&laid.nameArea, &laid.tagArea, &laid.statusArea, &laid.edgeArea, &laid.dotArea})
            if (*area != juce::Rectangle<float>())
                *area = area->translated (0.0f, dy);
    return laid;
}

// How far the list can scroll; 0 when it shows whole. A total of 111 in a viewport of 110 is over
// by its closing rule alone and gives 0. A larger overflow is fitted to the row stops, so that the
// end of the list also rests on a row's edge.
float TolvenFace::RowList::listMaxScroll() const
{
    float total = 0.0f;
    const auto places = rowPlaces (total);
    // A list ending in a device row draws its closing rule inside that row: over by that pixel
    // alone, the list still shows whole.
    const auto overflow = total - face.listViewport.getHeight();
    return overflow > 1.5f ? alignedMaxScroll (rowStopsOf (places), overflow) : 0.0f;
}

void TolvenFace::RowList::scrollListBy (float delta)
{
    face.scrollList (delta, false);
}

// Gathers what a row's status words are chosen from. Layout and rowStatusWords both start here, so
// the words drawn and the words asked for by index come from the same facts.
RowStatusFacts TolvenFace::RowList::statusFactsOf (const FaceRow& row)
{
    RowStatusFacts words;
    // The row's own state words ("loading", "not found", "didn't load") stand in for an empty
    // byline, so only a row merely switched off reads "off"; a slider row's detail is its level,
    // which it reads beside its slider ("-6.0 dB", "35 %").
    words.status = row.byline.isNotEmpty() && !hasSlider (row) ? row.byline : row.detail;
    words.detail = row.latencyText;
    words.on = row.on;
    // Told by comparing the row's detail with the exact words put together from its delay, the
    // separator and the left-out text. A change to how those words are built has to be made in
    // both places.
    words.keepsStatus = row.keepsStatus;
    // Left out for the delay it would add, as its words say; a row merely switched off adds
    // none, so it tells none.
    words.leftOut = row.showsOff && row.latencyText.isNotEmpty() &&
                    row.detail == row.latencyText + texts().separator + texts().leftOut;
    // A row with a note marks it after its name.
    if (showsNote (row))
        words.kind = 4;
    return words;
}

// Empty for an index without a row and for labels, placeholders and button rows: only device rows
// have a status.
juce::String TolvenFace::RowList::rowStatusWords (int index) const
{
    if (!validRow (index) || (size_t)index >= displayRowKinds.size() || displayRowKinds[(size_t)index] != 0)
        return {};
    return rowStatusLine (statusFactsOf (shownRows[(size_t)index]));
}

// A row with no action or special look still has a menu while it can be moved, as the menu is then
// a way to move it.
bool TolvenFace::RowList::rowOffersMenu (const FaceRow& row, int index) const
{
    return row.look != 0 || row.actionKind != 0 || index < movableRowCount();
}

// Counts the unbroken run of plug-in rows at the top and stops at the first row of another sort.
// Two plug-ins, the reverb and another plug-in give 2, and a heading at the top gives 0. So any
// index below the count is also a valid place for the row drag.
int TolvenFace::RowList::movableRowCount() const
{
    // The chain tab's plug-in rows, from the top, move; headings, sends and the reverb do not.
    if (face.effectiveListTab() != 0)
        return 0;
    int count = 0;
    for (size_t i = 0; i < shownRows.size() && i < displayRowKinds.size(); ++i)
    {
        const auto& row = shownRows[i];
        if (displayRowKinds[i] != 0 || row.isReverb || row.ownSendIndex >= 0 || row.inputEffectIndex >= 0)
            break;
        ++count;
    }
    return count;
}

// Paints in layers that rely on their order: the band and its bottom line, the fills, the
// dividers, the selected tab's edges and top line, then the words. Moving the fills later would
// cover the dividers.
void TolvenFace::RowList::drawTabs (juce::Graphics& g)
{
    if (tabLayouts.empty())
        return;

    const auto m = face.metrics();
    constexpr float band = 46.0f;
    g.setColour (face.colours.lineFaint);
    fillCrispRect (g, {m.columnX, m.listTop, m.columnWidth, band});
    drawHairline (g, face.colours.separator, m.columnX, m.listTop + band, m.columnWidth);

    const bool followed = !showsNoTrack (face.state);
    const auto tab = face.effectiveListTab();
    // Without a followed track no tab is selected, so all of them are drawn closed and in the
    // secondary colour.
    const auto selectedAt = [&] (size_t i) { return followed && tabLayouts[i].id == tab; };
    const auto hoveredAt = [&] (size_t i)
    { return face.pointer().hoverKind == (int)zoneKind::tab && face.pointer().hoverIndex == tabLayouts[i].id; };

    // The selected tab opens onto the list: its fill covers the band's bottom line.
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        const auto& bounds = tabLayouts[i].bounds;
        if (selectedAt (i))
        {
            g.setColour (face.colours.background);
            fillCrispRect (g, {bounds.getX(), m.listTop, bounds.getWidth(), band + 1.0f});
        }
        else if (hoveredAt (i))
        {
            g.setColour (face.colours.surface);
            fillCrispRect (g, bounds);
        }
    }
    g.setColour (face.colours.background);
    // The divider to the right of the selected tab is left out, because that tab draws its own
    // edge. The one to its left is painted here and then covered by the tab's edge in the same
    // place.
    for (size_t i = 1; i < tabLayouts.size(); ++i)
        if (!selectedAt (i - 1))
            fillCrispVertical (g, tabLayouts[i].bounds.getX(), m.listTop, band, 1.0f);
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        if (!selectedAt (i))
            continue;
        const auto& bounds = tabLayouts[i].bounds;
        g.setColour (face.colours.separator);
        // An edge is drawn only where another tab adjoins; at the column's ends the selected tab
        // stays open.
        if (i > 0)
            fillCrispVertical (g, bounds.getX(), m.listTop, band + 1.0f, 1.0f);
        if (i + 1 < tabLayouts.size())
            fillCrispVertical (g, bounds.getRight() - 1.0f, m.listTop, band + 1.0f, 1.0f);
        g.setColour (face.colours.ink);
        fillCrispHorizontal (g, bounds.getX(), m.listTop, bounds.getWidth(), 2.0f);
    }

    const auto font = faceFont (16.0f, 600);
    const auto countFont = faceFont (12.0f, 400);
    // The baseline puts capitals in the middle of the 46 px band. The smaller count uses the same
    // one, so the two read as one line.
    const auto baseline = m.listTop + 23.0f + capHeight (font) / 2.0f;
    for (size_t i = 0; i < tabLayouts.size(); ++i)
    {
        const auto& layout = tabLayouts[i];
        const auto labelInk = !followed                         ? face.colours.textSecondary
                              : selectedAt (i) || hoveredAt (i) ? face.colours.ink
                                                                : face.colours.textStrong;
        g.setFont (font);
        drawTextOptical (g, layout.label, layout.labelX, baseline, labelInk);
        if (layout.count.isNotEmpty())
        {
            // The small count's thin strokes never reach their colour: in the secondary text
            // colour they read at under 4:1 on the tabs' band, so the count takes the strong one.
            g.setFont (countFont);
            drawTextLine (g, layout.count, layout.countX, baseline,
                          followed ? face.colours.textStrong : face.colours.textSecondary);
        }
    }
}

// The switch stands 14 px below the tabs. whyLayout counts from the same 14 px, so the two must
// move together.
juce::Rectangle<float> sourceSwitchBox (const FaceMetrics& m)
{
    return {m.textLeft, m.listTop + m.tabBand + 14.0f, m.textRight - m.textLeft, 40.0f};
}

// Draws from the zones the layout added, so the picture and the clicks agree. It expects exactly
// three, in the order of the source kinds, since a segment's place is used as its index; with any
// other number nothing is drawn.
void TolvenFace::RowList::drawSourceSwitch (juce::Graphics& g)
{
    std::vector<juce::Rectangle<float>> segments;
    for (const auto& zone : face.inViewZones)
        if (zone.kind == zoneKind::source)
            segments.push_back (zone.bounds);
    if (segments.size() != 3)
        return;

    const auto box = sourceSwitchBox (face.metrics());
    // The selection's animated place: 0, 1 or 2 at rest, and in between while it slides.
    const auto at = juce::jlimit (0.0f, 2.0f, face.sourceSwitch.value);
    {
        juce::Graphics::ScopedSaveState save (g);
        // Keeps the fills inside the switch's box; the labels are drawn after this clip ends.
        clipToCrispRect (g, box);

        for (int i = 0; i < 3; ++i)
            if (face.pointer().hoverKind == (int)zoneKind::source && face.pointer().hoverIndex == i &&
                i != face.state.sourceKind)
            {
                // At the two ends the shade runs on to the frame, so no strip of background shows
                // between them.
                const auto left = i == 0 ? box.getX() : segments[(size_t)i].getX();
                const auto right = i == 2 ? box.getRight() : segments[(size_t)i].getRight();
                g.setColour (face.colours.surface);
                fillCrispRect (g, {left, box.getY(), right - left, box.getHeight()});
            }

        // The selection slides between two segments; at either end it meets the frame.
        const auto low = (int)std::floor (at);
        const auto high = juce::jmin (2, low + 1);
        const auto t = at - (float)low;
        const auto& a = segments[(size_t)low];
        const auto& b = segments[(size_t)high];
        auto left = (float)juce::roundToInt (a.getX() + (b.getX() - a.getX()) * t);
        auto right = left + (float)juce::roundToInt (a.getWidth() + (b.getWidth() - a.getWidth()) * t);
        // A rounded edge within 1.5 px of the frame is drawn on to it, so no thin gap is left
        // beside the frame.
        if (std::abs (left - box.getX()) <= 1.5f)
            left = box.getX();
        if (std::abs (right - box.getRight()) <= 1.5f)
            right = box.getRight();
        g.setColour (face.colours.ink);
        fillCrispRect (g, {left, box.getY(), right - left, box.getHeight()});

        g.setColour (face.colours.lineStrong);
        fillCrispVertical (g, segments[1].getX(), box.getY(), box.getHeight(), 1.0f);
        fillCrispVertical (g, segments[2].getX(), box.getY(), box.getHeight(), 1.0f);
        fillFrame (g, box, 1.0f);
    }

    static const char* const names[] = {"Track", "Vadav", "Preset"};
    g.setFont (faceFont (16.0f, 600));
    for (size_t i = 0; i < 3; ++i)
    {
        // A label turns to the background's colour as the selection comes under it.
        const auto under = juce::jmax (0.0f, 1.0f - std::abs (at - (float)i));
        drawTextInkCentred (g, names[i], segments[i],
                            face.colours.textStrong.interpolatedWith (face.colours.background, under));
    }
}

// Paints everything from the tabs down to the list. Each part decides from the state or its zones
// whether it shows, so the calls can be made every time.
void TolvenFace::RowList::drawListTop (juce::Graphics& g)
{
    face.layer ("listTop");

    drawTabs (g);
    drawSourceSwitch (g);

    drawPresetStepper (g);

    drawWhyBlock (g);

    // The project line under the switch, while no source pick waits.
    if (face.pendingPick < 0)
        drawProjectLine (g, face.colours, projectLaid);

    // The input tab's print setting line.
    for (const auto& zone : face.inViewZones)
        if (zone.kind == zoneKind::printSetting && zone.index == -1)
        {
            const auto m = face.metrics();
            const auto font = faceFont (14.0f, 400);
            const bool hovered =
                face.pointer().hoverKind == (int)zoneKind::printSetting && face.pointer().hoverIndex == -1;
            g.setFont (font);
            g.setColour (hovered ? face.colours.ink : face.colours.textSecondary);
            const juce::Rectangle<float> box (m.textLeft, zone.bounds.getY(), m.textRight - m.textLeft, 32.0f);
            // The words shown are the zone's own help text, so what is drawn and what the zone
            // says are one string.
            g.drawText (zone.help, box, juce::Justification::centredLeft, true);
        }

    drawList (g);

    if (showsNoTrack (face.state))
        drawWaitingMessage (g);
}

// The place of a single row under the list's top; empty while a track is followed or the hint is
// blank, which is also how drawWaitingMessage knows to draw nothing.
juce::Rectangle<float> TolvenFace::RowList::waitingMessageArea() const
{
    if (!showsNoTrack (face.state) || face.state.armHint.trim().isEmpty())
        return {};
    const auto m = face.metrics();
    return {m.textLeft, face.listTopY() + 1.0f, m.textRight - m.textLeft, 39.0f};
}

// With the area's top at 300 and capitals 10 px high, one line has its baseline at 325; several
// have theirs at 315, 335 and so on. The box does not grow, so further lines run on below it.
void TolvenFace::RowList::drawWaitingMessage (juce::Graphics& g)
{
    const auto area = waitingMessageArea();
    if (area.isEmpty())
        return;
    face.layer ("waiting");
    // One line sits on its capitals in the middle of the box; a longer one wraps at 20 px.
    const auto font = faceFont (14.0f, 400);
    const auto lines = wrapWords (face.state.armHint, font, area.getWidth());
    const auto cap = capHeight (font);
    auto baseline = std::round (area.getCentreY() + cap / 2.0f);
    if (lines.size() > 1)
        baseline = std::round (area.getY() + 10.0f + cap / 2.0f);
    g.setFont (font);
    for (const auto& line : lines)
    {
        drawTextLine (g, line, area.getX(), baseline, face.colours.textSecondary);
        baseline += 20.0f;
    }
}

// The two step zones are told apart by the sign of their index, below zero for the previous
// preset. If one of the three zones is missing, for instance because it is not in view, nothing is
// drawn.
void TolvenFace::RowList::drawPresetStepper (juce::Graphics& g)
{
    // Drawn where the layout put its three zones, so what shows is what a click reaches.
    const Zone *before = nullptr, *name = nullptr, *next = nullptr;
    for (const auto& zone : face.inViewZones)
    {
        if (zone.kind == zoneKind::step)
            (zone.index < 0 ? before : next) = &zone;
        else if (zone.kind == zoneKind::presets)
            name = &zone;
    }
    if (before == nullptr || name == nullptr || next == nullptr)
        return;

    // The frame spans from the first arrow's zone to the last one's, and the name lies between
    // them. The hover shade is cut to it in case a zone reaches beyond.
    const auto box = before->bounds.getUnion (next->bounds);
    for (const auto* part : {before, name, next})
        if (face.pointer().hoverKind == (int)part->kind && face.pointer().hoverIndex == part->index)
        {
            g.setColour (face.colours.surface);
            fillCrispRect (g, part->bounds.getIntersection (box));
        }

    g.setColour (face.colours.lineStrong);
    fillCrispVertical (g, name->bounds.getX(), box.getY(), box.getHeight(), 1.0f);
    fillCrispVertical (g, next->bounds.getX(), box.getY(), box.getHeight(), 1.0f);
    fillFrame (g, box, 1.0f);

    drawChevronLeft (g, before->bounds, face.colours.ink);
    drawChevronRight (g, next->bounds, face.colours.ink);

    g.setColour (face.colours.ink);
    g.setFont (faceFont (16.0f, 600));
    // The chosen preset stands in while its chain is still loading.
    const auto shown = face.state.presetName.isNotEmpty() ? face.state.presetName : face.state.sourceItem;
    drawTextInBox (g, shown, name->bounds.reduced (6.0f, 0.0f), juce::Justification::centred);
}

// Dims, clips and paints the rows. The scroll bar is drawn before the clip is set but inside the
// dimming, so it fades with the list while the clip does not touch it.
void TolvenFace::RowList::drawList (juce::Graphics& g)
{
    if (face.listViewport.isEmpty())
        return;

    // While a source pick waits the list dims; the new rows fade in once it takes.
    const auto opacity = face.pendingPick >= 0 ? 0.4f : 0.4f + 0.6f * juce::jlimit (0.0f, 1.0f, face.sourceFade.value);
    OpacityScope faded (g, opacity);

    const auto m = face.metrics();
    const auto most = listMaxScroll();
    const auto top = face.listViewport.getY(), v = face.listViewport.getHeight();
    if (most > 0.5f)
    {
        const auto thumb = scrollThumb (v, most, listScroll, top);
        g.setColour (face.colours.lineStrong);
        fillCrispRect (g, {m.textRight + 9.0f, thumb.getStart(), 3.0f, thumb.getLength()});
    }

    // At rest only whole rows show; while the indicator shows, the cut ones too.
    const juce::Range<float> track (top, juce::jmax (top + v + 1.0f, top));
    const auto band =
        face.indicatorShown ? track : scrollIndicatorBand (track, listIndicatorRanges (rowLayouts), most > 0.5f);
    // At rest a scrolling list gets 5 px more at either end of its band; the clip below still
    // holds it within the viewport.
    const auto shown = band.getIntersectionWith (track).expanded (most > 0.5f && !face.indicatorShown ? 5.0f : 0.0f);

    juce::Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (juce::Rectangle<float> (m.columnX, shown.getStart(), m.columnWidth, shown.getLength())
                            .getIntersection (juce::Rectangle<float> (m.columnX, top, m.columnWidth, v + 1.0f))
                            .getSmallestIntegerContainer());
    // During a drag the rows are drawn at their shifted places, still under the clip and dimming
    // set above.
    if (rowDrag.active())
    {
        drawDraggedRows (g);
        return;
    }
    for (const auto& layout : rowLayouts)
        drawListRow (g, layout);
}

// Draws one row from its layout: the band behind it, the content for its kind, then its rules.
// drawDraggedRows calls it too, with the drawing moved, so it must place everything from the
// layout and not from the pointer.
void TolvenFace::RowList::drawListRow (juce::Graphics& g, const RowLayout& layout)
{
    // Layouts can be older than the rows: rewindForTab, for one, changes the rows without laying
    // them out, and an old index may then be past their end.
    if (!validRow (layout.index))
        return;
    const auto& row = shownRows[(size_t)layout.index];
    const auto m = face.metrics();

    // The hovered row's band fades in; a pressed one is full, an open slider's row keeps it.
    const bool hovered = layout.kind != 5 && layout.index == face.hoveredRow();
    const bool sliderOpen = layout.kind == 0 && layout.index == face.openSliderRow;
    if (!layout.rowBox.isEmpty() && (hovered || sliderOpen) && layout.kind != 1 && layout.kind != 2 && layout.kind != 3)
    {
        const bool pressed = face.pointer().pressKind != 0 && face.pointer().pressIndex == layout.index;
        // Only the plain hover fades. A pressed row shows at full strength at once, and so does a
        // row whose open slider keeps its band while the pointer is elsewhere.
        const auto alpha = pressed || !hovered ? 1.0f : juce::jlimit (0.0f, 1.0f, face.hoverFade.value);
        g.setColour ((pressed ? face.colours.surfacePressed : face.colours.surface).withMultipliedAlpha (alpha));
        fillCrispRect (g, layout.rowBox);
    }

    if (layout.kind == 0)
        drawDeviceRow (g, layout, row);
    else if (layout.kind == 4 && displayButtonKinds[(size_t)layout.index] == (int)zoneKind::chooseProject)
    {
        // The project question reads as a line of its own, lit under the pointer.
        const auto font = faceFont (16.0f, 500);
        g.setFont (font);
        drawTextOptical (g, layout.nameText, layout.nameBox.getX(),
                         layout.nameBox.getCentreY() + capHeight (font) / 2.0f,
                         hovered ? face.colours.ink : face.colours.textTertiary);
    }
    else if (layout.kind == 4)
    {
        // A button of this row: shaded while its zone is hovered, pressed while also held.
        const auto lookOf = [&] (int kind)
        {
            // Pressed needs the pointer to be on the button as well, so a held button lets go
            // visibly when the pointer leaves it.
            ButtonLook look;
            look.hover = face.pointer().hoverKind == kind && face.pointer().hoverIndex == layout.index ? 1.0f : 0.0f;
            look.press =
                look.hover > 0.0f && face.pointer().pressKind == kind && face.pointer().pressIndex == layout.index
                    ? 1.0f
                    : 0.0f;
            return look;
        };
        if (!layout.switchBox.isEmpty())
        {
            // Painting the button's state also gives the colour its icon or words are to be drawn
            // in, so it has to come first.
            const auto look = lookOf (displayButtonKinds[(size_t)layout.index]);
            const auto ink =
                paintButtonState (g, layout.switchBox, buttonColoursOf (chainListColours (face.colours)), look);
            // Centred in 26 px of the 30 px button, the width of a row's switch, so the plus
            // stands in line with the switches above it.
            drawPlusIcon (g, layout.switchBox.withWidth (26.0f), ink);
        }
        if (layout.nameText.isNotEmpty())
        {
            const auto font = faceFont (14.0f, 400);
            const auto c = layout.top + 1.0f + (layout.height - 1.0f) / 2.0f;
            g.setFont (font);
            drawTextOptical (g, layout.nameText, layout.nameBox.getX(), c + capHeight (font) / 2.0f,
                             face.colours.textSecondary);
        }
        if (!layout.buttonBox.isEmpty())
        {
            const auto look = lookOf ((int)(face.state.saveToPreset ? zoneKind::save : zoneKind::makePreset));
            const auto labelInk =
                paintButtonState (g, layout.buttonBox, buttonColoursOf (chainListColours (face.colours)), look);
            g.setFont (faceFont (14.0f, 600));
            drawTextInkCentred (g, texts().saveAsPreset, layout.buttonBox, labelInk);
        }
    }
    else if (layout.kind == 5)
    {
        drawWrapped (g, layout.nameText, face.colours.textSecondary, layout.nameBox);
    }
    else
    {
        // A label reads in ink, its value at the right on the same baseline: a track's
        // "No plug-ins" or "2 sends", or what the print setting does.
        const auto font = faceFont (12.0f, 600);
        // Both texts share the baseline worked out for the label's 12 px font, though the value is
        // set in 14 px.
        const auto baseline = layout.top + 1.0f + (layout.height - 1.0f) / 2.0f + capHeight (font) / 2.0f;
        g.setFont (font);
        drawTextOptical (g, layout.nameText, layout.nameBox.getX(), baseline, face.colours.ink);
        if (layout.valueText.isNotEmpty())
        {
            const auto small = faceFont (14.0f, 400);
            const bool printHovered = layout.kind != 1 && face.pointer().hoverKind == (int)zoneKind::printSetting &&
                                      face.pointer().hoverIndex == layout.index;
            const auto right = layout.kind == 1 ? m.textRight : layout.valueBox.getRight();
            g.setFont (small);
            drawTextRightAligned (g, layout.valueText, right, baseline, textWidth (small, layout.valueText),
                                  printHovered ? face.colours.ink : face.colours.textSecondary);
        }
    }

    // Each plain row draws the rule at its own top, so a rule between two rows is drawn once, by
    // the lower one. Labels draw none, so a device row right above a label has no rule under it
    // unless it is the last.
    if (layout.plain)
    {
        // The last row's rule closes it where the next row's would stand.
        g.setColour (face.colours.separator);
        if (layout.last)
            fillCrispHorizontal (g, m.textLeft, layout.top + layout.height, m.textRight - m.textLeft, 1.0f);
        fillCrispHorizontal (g, m.textLeft, layout.top, m.textRight - m.textLeft, 1.0f);
    }
}

// Tells whether a row's buttons should show. Any one of three is enough: the pointer on the row or
// on one of its zones, the keyboard's visible focus on one of them, or a screen reader on its
// second button.
bool TolvenFace::RowList::rowIsActive (int row) const
{
    const auto pointer = face.pointer();
    const auto isRowKind = [] (int kind)
    {
        for (auto k : {zoneKind::rowSwitch, zoneKind::name, zoneKind::button, zoneKind::second, zoneKind::menu,
                       zoneKind::send, zoneKind::replace})
            if (kind == (int)k)
                return true;
        return false;
    };
    if (face.hoveredRow() == row || (isRowKind (pointer.hoverKind) && pointer.hoverIndex == row))
        return true;
    const auto focus = face.keyboardFocus();
    if (face.showsKeyboardFocus() && isRowKind (focus.zoneKind) && focus.zoneIndex == row)
        return true;
    // A screen reader on the row's second button: the buttons show, as they do for the pointer.
    return face.readerKey() == "second:" + juce::String (row);
}

// Decides first which of the row's buttons show, then lets the note, the tag and the status words
// make room. The boxes were all laid out beforehand and may overlap, so a change to what shows
// must keep the words and the buttons from being drawn together.
void TolvenFace::RowList::drawDeviceRow (juce::Graphics& g, const RowLayout& layout, const FaceRow& row)
{
    const auto& colours = face.colours;
    const auto buttonLooks = buttonColoursOf (chainListColours (colours));
    const auto pointer = face.pointer();
    const auto n = layout.index;

    // A row that neither plays nor carries a note is dim.
    const bool dim = row.hasSwitch && !row.on && !showsNote (row);
    auto nameColour = dim ? colours.textTertiary : colours.ink;
    // rowFlash runs from 0 to 1: at 0 the name still has the tone from before the switch changed,
    // at 1 it has its own.
    if (face.rowFlash.value < 1.0f && flashedKey (row))
    {
        // A row whose switch just changed fades its name in from the other tone.
        const auto from = dim ? colours.ink : colours.textTertiary;
        nameColour = from.interpolatedWith (nameColour, juce::jlimit (0.0f, 1.0f, face.rowFlash.value));
    }

    if (row.hasSwitch && !showsNote (row))
    {
        // Must be built as in switchFades. The last argument to fadeValue is the switch's state
        // now, 1 for on and 0 for off.
        const auto key = juce::String (face.effectiveListTab()) + ":" + juce::String (n) + ":" + row.name;
        drawSwitch (g, layout.switchBox, buttonLooks, face.fadeValue (key, row.on ? 1.0f : 0.0f),
                    pointer.hoverKind == (int)zoneKind::rowSwitch && pointer.hoverIndex == n, false);
    }

    const auto font = faceFont (16.0f, 500);
    const auto c = layout.top + 1.0f + (layout.height - 1.0f) / 2.0f;
    g.setFont (font);
    drawTextOptical (g, layout.nameText, layout.nameBox.getX(), c + capHeight (font) / 2.0f, nameColour);

    const bool active = rowIsActive (n);
    // On a row whose buttons stay shown, the second one does so only for actionKind 1; the others
    // wait until the row is active.
    const bool secondShows =
        !layout.secondBox.isEmpty() && (active || (layout.buttonsAlwaysShow && row.actionKind == 1));
    const bool menuShows = !layout.menuBox.isEmpty() && (active || layout.buttonsAlwaysShow);
    const bool buttonShows = !layout.buttonBox.isEmpty() && (active || layout.buttonsAlwaysShow);
    // The note mark gives way to the second button, so the two are not drawn over each other.
    const bool noteShows = !layout.noteBox.isEmpty() && !secondShows;

    const auto small = faceFont (14.0f, 400);
    const auto baseline = c + capHeight (small) / 2.0f;
    g.setFont (small);
    if (!layout.detailBox.isEmpty())
    {
        // When the mark is hidden, the tag moves 11 px left into the space it leaves.
        const auto x = layout.detailBox.getX() - (!layout.noteBox.isEmpty() && !noteShows ? 11.0f : 0.0f);
        drawTextOptical (g, layout.detailText, x, baseline, colours.textSecondary);
    }

    if (!layout.sliderBox.isEmpty())
    {
        juce::Graphics::ScopedSaveState faded (g);
        g.setOpacity (juce::jlimit (0.0f, 1.0f, face.sendOpen.value));
        drawLevelSlider (g, layout.sliderBox, (float)row.level, dim, colours);
    }

    // Paints an icon button's state and returns the colour for its icon. It is bare, unlike the
    // worded button below, which builds its own look.
    const auto shade = [&] (std::uint32_t kind, juce::Rectangle<float> box)
    {
        ButtonLook look;
        look.bare = true;
        look.hover = pointer.hoverKind == (int)kind && pointer.hoverIndex == n ? 1.0f : 0.0f;
        look.press = look.hover > 0.0f && pointer.pressKind == (int)kind && pointer.pressIndex == n ? 1.0f : 0.0f;
        return paintButtonState (g, box, buttonLooks, look);
    };

    if (secondShows)
    {
        const auto ink = shade (zoneKind::second, layout.secondBox);
        if (row.actionKind == 1)
            drawSwapIcon (g, layout.secondBox, ink);
        else if (row.actionKind == 2 || row.actionKind == 4)
            drawUndoIcon (g, layout.secondBox, ink);
        else
            drawChevronLeft (g, layout.secondBox, ink);
    }
    if (menuShows)
    {
        const auto kind = rowButtons (row).menu ? zoneKind::menu : zoneKind::replace;
        drawSwapIcon (g, layout.menuBox, shade (kind, layout.menuBox));
    }

    // The row's words give way to its buttons while those show.
    const bool wordsShow = layout.buttonsAlwaysShow ? (!secondShows || row.actionKind == 1) && !buttonShows
                                                    : !(secondShows || menuShows || buttonShows);
    // The row's status words where the layout placed them: amber for a device that didn't load,
    // and for one that plays with too long a delay, or warned without one. A row that doesn't
    // play tells why in its note, so its other words stay grey.
    g.setFont (small);
    if (wordsShow && layout.valueText.isNotEmpty())
    {
        const bool warns = layout.valueText == texts().didNotLoad ||
                           (row.on && ((row.latencyWarn && layout.valueText == row.latencyText) ||
                                       (row.warn && row.latencyText.isEmpty())));
        drawTextRightAligned (g, layout.valueText, layout.valueBox.getRight(), baseline,
                              textWidth (small, layout.valueText), warns ? colours.warning : colours.textSecondary);
    }

    if (noteShows)
    {
        g.setColour (nameColour);
        g.fillEllipse (layout.noteBox);
    }

    if (buttonShows)
    {
        ButtonLook look;
        look.hover = pointer.hoverKind == (int)zoneKind::button && pointer.hoverIndex == n ? 1.0f : 0.0f;
        look.press =
            look.hover > 0.0f && pointer.pressKind == (int)zoneKind::button && pointer.pressIndex == n ? 1.0f : 0.0f;
        const auto ink = paintButtonState (g, layout.buttonBox, buttonLooks, look);
        g.setFont (faceFont (14.0f, 600));
        drawTextInkCentred (g, rowButtons (row).label, layout.buttonBox, ink);
    }

    // The chevron takes the name's colour, so it dims and flashes along with the name.
    if (!layout.edgeBox.isEmpty())
        drawTrailingChevron (g, layout.edgeBox, nameColour);
}

// Asked by key and not by index, so the flash stays with its row when the rows move.
bool TolvenFace::RowList::flashedKey (const FaceRow& row) const
{
    return face.flashedKeys.contains (plainRowKey (row));
}

// Finds the row under a point for hovering and pressing, or -1. The point may lie up to 12 px
// outside the viewport, but a row must be wholly in view to be found. Labels are passed over, and
// so is the gap above them.
int TolvenFace::RowList::listRowAt (juce::Point<float> p) const
{
    const auto v = face.listViewport;
    if (v.getWidth() <= 0.0f || v.getHeight() <= 0.0f)
        return -1;
    if (p.x < v.getX() - 12.0f || p.x >= v.getRight() + 12.0f || p.y < v.getY() - 12.0f || p.y >= v.getBottom() + 12.0f)
        return -1;
    for (const auto& layout : rowLayouts)
    {
        if (layout.kind == 1 || layout.kind == 2 || layout.kind == 3)
            continue;
        // While rows slide aside the point is tested against where the row shows, but whether it
        // is in view is judged by its own place.
        const auto top = layout.top + rowDragOffset (layout.index);
        if (top < p.y && p.y < top + layout.height && layout.top >= v.getY() - 0.5f &&
            layout.top + layout.height <= v.getBottom() + 0.5f)
            return layout.index;
    }
    return -1;
}

// Whether the sentences that explain the sound have their place above the list. It leaves a
// waiting pick out of account, so the space stays reserved while one waits; showsWhy adds that
// test for the drawing.
bool TolvenFace::RowList::whyLeadsList() const
{
    // Only over the plug-ins: the input tab leads with its print setting line in the same place.
    return !face.followsNoTrack() && face.showsPlainMainPage() && !face.panelMode && face.effectiveListTab() == 0 &&
           face.state.sourceKind != 2 && !face.state.plainStatus && face.state.statusKind != 2 &&
           face.state.whyText.isNotEmpty();
}

// While a pick waits the sentences are hidden but whyLeadExtra still returns their height, so the
// list does not jump up and back down.
bool TolvenFace::RowList::showsWhy() const
{
    return whyLeadsList() && face.pendingPick < 0;
}

// The height the sentences add above the list, or 0. One result is kept, under a key made of all
// that goes into it.
int TolvenFace::RowList::whyLeadExtra() const
{
    if (!whyLeadsList())
        return 0;
    const auto m = face.openMetrics(); // its list bottom may ask for the list's top
    // Laying the sentences out is not cheap, and the list's top is asked for all the time.
    const auto key = face.state.whyText + "\x01" + face.state.whyHighlight + "\x01" + face.state.whyLink + "\x01" +
                     face.state.secondWhy + "\x01" + face.state.secondWhyName + "\x01" + face.state.whyHeading +
                     "\x01" + juce::String ((int)face.state.secondWhyTwoLines) + juce::String ((int)face.state.dry) +
                     "\x01" + juce::String (m.textRight - m.textLeft);
    if (!whyExtraMemo || whyExtraMemo->first != key)
        whyExtraMemo.emplace (key, whyExtraHeight (face.state, m.textLeft, m.textRight));
    return whyExtraMemo->second;
}

// Places the sentences under the tabs and the source switch. An empty block comes back while they
// are hidden, so callers need not ask showsWhy first.
WhyBlock TolvenFace::RowList::whyLayout() const
{
    if (!showsWhy())
        return {};
    const auto m = face.openMetrics(); // its list bottom may ask for the list's top
    const auto top = m.listTop + m.tabBand + 14.0f + m.sourceBand;
    return whyBlock (face.state, whyLeadExtra(), face.colours.textSecondary, face.colours.ink, face.colours.ink,
                     m.textLeft, m.textRight, top);
}

void TolvenFace::RowList::drawWhyBlock (juce::Graphics& g)
{
    if (!showsWhy())
        return;
    face.layer ("why");
    const auto block = whyLayout();
    if (!block.headingArea.isEmpty())
    {
        const auto font = faceFont (14.0f, 600);
        g.setFont (font);
        drawTextOptical (g, face.state.whyHeading, block.headingArea.getX(),
                         block.headingArea.getCentreY() + capHeight (font) / 2.0f, face.colours.ink);
    }
    // The second sentence is optional and has its own area; the first is drawn whenever the block
    // shows.
    drawWhy (g, face.colours, block.first, block.firstArea);
    if (block.second)
        drawWhy (g, face.colours, *block.second, block.secondArea);
}

// From here to tabLayoutList the face passes questions on to its row list and keeps nothing
// itself. Each call goes straight through rowList, so none may be made before the list exists.
auto TolvenFace::listScrollPosition() const noexcept -> float
{
    return rowList->listScrollPosition();
}

auto TolvenFace::alignedScroll() const -> float
{
    return rowList->alignedScroll();
}

auto TolvenFace::rowDragState() const noexcept -> const RowDrag&
{
    return rowList->rowDragState();
}

auto TolvenFace::rowDragOffset (int row) const -> float
{
    return rowList->rowDragOffset (row);
}

auto TolvenFace::listRowAt (juce::Point<float> point) const -> int
{
    return rowList->listRowAt (point);
}

// Refers to the list's own rows, so it changes with the next rebuild; copy a row that is needed
// after one.
auto TolvenFace::displayRows() const noexcept -> const std::vector<FaceRow>&
{
    return rowList->displayRows();
}

auto TolvenFace::displayKinds() const noexcept -> const std::vector<int>&
{
    return rowList->displayKinds();
}

auto TolvenFace::whyLeadsList() const -> bool
{
    return rowList->whyLeadsList();
}

auto TolvenFace::showsWhy() const -> bool
{
    return rowList->showsWhy();
}

auto TolvenFace::whyLayout() const -> WhyBlock
{
    return rowList->whyLayout();
}

auto TolvenFace::whyLeadExtra() const -> int
{
    return rowList->whyLeadExtra();
}

auto TolvenFace::rowPlaces (float& total) const -> std::vector<RowPlace>
{
    return rowList->rowPlaces (total);
}

// These layouts belong to the last layout pass. After a rebuild their indices may not fit the rows
// until the next pass.
auto TolvenFace::rowLayoutList() const noexcept -> const std::vector<RowLayout>&
{
    return rowList->rowLayoutList();
}

auto TolvenFace::tabLayoutList() const noexcept -> const std::vector<TabLayout>&
{
    return rowList->tabLayoutList();
}

// Changes the rows but not their boxes or zones: until the face is laid out again, rowLayouts
// still describes the tab before.
void TolvenFace::RowList::rewindForTab()
{
    rewindScroll();
    rebuildDisplayRows();
}

// Called for when the list has become shorter: a scroll of 120 with 80 left becomes 80. The
// wheel's raw position is set to the same value, so a leftover wheel movement doesn't carry on
// from the old place.
void TolvenFace::RowList::keepScrollInRange()
{
    listScroll = listScrollTarget = juce::jlimit (0.0f, juce::jmax (0.0f, listMaxScroll()), listScroll);
}

// Small wheel movements add up in listScrollTarget until another row edge is nearer. With edges at
// 0 and 40, a first move of 12 leaves the list at 0 and a second one makes 24 and takes it to 40.
// Returns true only when the list itself moved, so the caller knows when the rows need laying out.
bool TolvenFace::RowList::wheelTowards (float amount)
{
    // The raw position keeps what the wheel moved; the list shows the row edge nearest to it.
    const auto most = listMaxScroll();
    float total = 0.0f;
    const auto places = rowPlaces (total);
    // The raw position is held to the list's range too, so turning back at either end takes effect
    // at once instead of first using up what went beyond.
    listScrollTarget = juce::jlimit (0.0f, most, listScrollTarget + amount);
    const auto stop = nearestRowStop (rowStopsOf (places), listScrollTarget, most);
    if (nearlyEqual (stop, listScroll))
        return false;
    listScroll = (float)juce::roundToInt (stop);
    return true;
}

} // namespace quorlin::tolven::ui

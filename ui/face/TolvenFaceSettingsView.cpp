/*
 * Turns the settings rows it is given into a scrolling page with zones to click, a highlight for a
 * row asked for by id, and painting. setRows() keeps the full list and rebuildShownSettingRows()
 * filters it into shownSettingRows. layoutSettings() and drawSettingsPage() both place rows
 * through the cached settingsLayout(), less settingsScroll, so what is painted and what is hit
 * agree. The highlight is a setting id plus its seconds left: showSettingRow() starts it and
 * stepFlash() runs it down. The functions at the end pass TolvenFace's own calls on to the view.
 */
#include "ui/face/TolvenFaceSettingsView.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/FaceFocus.h"
#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FacePointer.h"
#include "ui/facepieces/FaceRing.h"
#include "ui/facepieces/FaceRowLayout.h"
#include "ui/facepieces/FaceWords.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/LevelRow.h"
#include "ui/facepieces/NearlyEqual.h"
#include "ui/facepieces/ProjectLine.h"
#include "ui/facepieces/ZoneOrders.h"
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

// The key is "settings:" plus the setting's id, so id 12 gives "settings:12". drawSettingsPage()
// asks for the knob's slide under a key built the same way; change both together.
auto TolvenFace::SettingsView::switchFades() const -> std::vector<SwitchFade>
{
    std::vector<SwitchFade> fades;
    for (const auto& row : shownSettingRows)
        if (row.look == 1)
            fades.push_back ({"settings:" + juce::String (row.setting.id), true, row.on});
    return fades;
}

bool TolvenFace::SettingsView::stepFlash (double seconds)
{
    if (!flashRuns())
        return false;
    // The lit row left the page (new rows came): its light ends with it, and doesn't come back
    // should the row return.
    if (highlightedSetting() < 0)
    {
        // Just the time is cleared. settingFlashId stays, so it is flashRuns() turning false that
        // keeps the light off.
        settingFlashSeconds = 0.0;
        return false;
    }
    // Asked before the subtraction, because the answer depends on the time left at the start of
    // the frame.
    const bool changed = flashNeedsRepaint (settingFlashSeconds, seconds);
    // Held at zero: with 0.01 s left and a frame of 0.016 s the result is 0, and flashRuns() turns
    // false.
    settingFlashSeconds = juce::jmax (0.0, settingFlashSeconds - seconds);
    return changed;
}

juce::Rectangle<float> TolvenFace::SettingsView::flashedRowArea() const
{
    // This goes by the row's id and not by the time left, so an area can come back after the
    // highlight has run out; flashRuns() tells whether it still runs.
    const auto index = highlightedSetting();
    const auto& layout = settingsLayout();
    if (index < 0 || index >= (int)layout.items.size())
        return {};
    return layout.items[(size_t)index].area.translated (0.0f, -settingsScroll);
}

void TolvenFace::SettingsView::rebuildShownSettingRows()
{
    shownSettingRows = settingsRowsShown (settingRows, backdropIn (face.ownBackground));
    face.markListHeadings (shownSettingRows);
    // The cache has to go before the scroll is clamped. settingsLayout() notices a new row count
    // or column by itself, but not the same number of rows with other contents, and
    // settingsMaxScroll() would then measure the old page.
    settingsLayoutCache.reset();
    // While the page is closed the range is 0, so the scroll falls back to the top here; a place
    // kept for a return is in savedSettingsScroll and isn't touched.
    settingsScroll = juce::jlimit (0.0f, settingsMaxScroll(), settingsScroll);
}

const SettingsLayout& TolvenFace::SettingsView::settingsLayout() const
{
    const auto m = face.metrics();
    const juce::Range<float> column (m.textLeft, m.textRight);
    // The row count and the text column are what is compared here; other changes to the rows must
    // reset the cache, as rebuildShownSettingRows() does. The returned reference holds until the
    // cache is next reset or filled.
    if (!settingsLayoutCache || settingsLayoutCache->items.size() != shownSettingRows.size() ||
        settingsLayoutColumn != column)
    {
        settingsLayoutCache = laySettingsPage (shownSettingRows, m.textLeft, m.textRight);
        settingsLayoutColumn = column;
    }
    return *settingsLayoutCache;
}

float TolvenFace::SettingsView::settingsMaxScroll() const
{
    if (!face.settingsOpen || face.panelMode)
        return 0.0f;
    return settingsPageMaxScroll (settingsLayout(), face.contentHeight());
}

void TolvenFace::SettingsView::scrollSettingsBy (float delta)
{
    // Rounded to whole pixels after clamping: from 40, a delta of 7.4 gives 47, while 0.3 gives 40
    // again and returns without a layout or repaint. Callers that must move the page need to ask
    // for at least one pixel.
    const auto wanted = (float)juce::roundToInt (juce::jlimit (0.0f, settingsMaxScroll(), settingsScroll + delta));
    if (wanted == settingsScroll)
        return;
    settingsScroll = wanted;
    face.relayout();
    face.repaint();
}

// The face's settingsOpen has to be true by now, since settingsMaxScroll() is 0 on a closed page
// and the saved place would be clamped to the top.
void TolvenFace::SettingsView::pageOpened()
{
    // The page may have grown shorter while it was away: it comes back no further than its end.
    settingsScroll = settingsScrollSaved ? juce::jlimit (0.0f, settingsMaxScroll(), savedSettingsScroll) : 0.0f;
    // Called after the saved scroll was read, because it clears settingsScrollSaved; it also puts
    // out a highlight left from before.
    pageClosed();
}

void TolvenFace::SettingsView::pageClosed()
{
    settingsScrollSaved = false;
    settingFlashId = -1;
    settingFlashSeconds = 0.0;
}

void TolvenFace::SettingsView::setRows (std::vector<FaceSettingRow> rows)
{
    // Kept unfiltered, so the shown rows can be worked out again for another background without
    // new rows being handed in.
    settingRows = std::move (rows);
    rebuildShownSettingRows();
}

juce::String TolvenFace::SettingsView::flashedHelp() const
{
    if (settingFlashSeconds <= 0.0)
        return {};
    const auto lit = highlightedSetting();
    return lit < 0 ? juce::String() : shownSettingRows[(size_t)lit].more[0];
}

// Finds the row by settingFlashId alone. The id outlives the highlight's seconds and is cleared by
// pageClosed() or by a showSettingRow() that finds no row, so code that cares about the time
// checks settingFlashSeconds too, as flashedHelp() does.
int TolvenFace::SettingsView::highlightedSetting() const
{
    if (settingFlashId < 0)
        return -1;
    for (size_t i = 0; i < shownSettingRows.size(); ++i)
    {
        const auto& row = shownSettingRows[i];
        // Rows of other looks are passed over even when they carry the same id; among those that
        // qualify the first one wins.
        if ((row.look == 0 || row.look == 1 || row.look == 6) && row.setting.id == settingFlashId)
            return (int)i;
    }
    return -1;
}

float TolvenFace::SettingsView::settingHighlight() const
{
    return highlightedSetting() < 0 ? 0.0f : settingHighlightAt (settingFlashSeconds);
}

bool TolvenFace::SettingsView::showSettingRow (int type)
{
    if (!face.settingsOpen)
        return false;

    // Set before the search, because highlightedSetting() looks for this id. When no row has it,
    // both fields are cleared, which also ends the highlight of an earlier row.
    settingFlashId = type;
    const auto index = highlightedSetting();
    if (index < 0)
    {
        settingFlashId = -1;
        settingFlashSeconds = 0.0;
        return false;
    }

    // The same upper edge, 48 below the header, that layoutSettings() uses to decide whether a row
    // is in view.
    const auto top = face.metrics().headerHeight + 48.0f;
    const auto& layout = settingsLayout();
    const auto wanted =
        scrollShowingBox (settingsScroll, layout.items[(size_t)index].area, top, face.contentHeight() - top);
    scrollSettingsBy (wanted - settingsScroll);
    // The full time is set again on each successful call, so asking for a row that is already lit
    // starts its highlight over.
    settingFlashSeconds = settingHighlightSeconds;
    face.updateAnimation();
    // scrollSettingsBy() repaints just when the scroll moved; a row already in view needs this one
    // for its highlight to appear.
    face.repaint();
    return true;
}

juce::Rectangle<float> TolvenFace::SettingsView::settingRowArea (int index) const
{
    const auto& layout = settingsLayout();
    if (index < 0 || index >= (int)layout.items.size())
        return {};
    // Unlike flashedRowArea() and colourRowArea(), this also takes off the panel header's height:
    // a row at 200 with a scroll of 50 and a panel header of 30 comes out at 120.
    return layout.items[(size_t)index].area.translated (0.0f, -settingsScroll - face.panelHeaderHeight());
}

float TolvenFace::SettingsView::tippedRowBottom() const
{
    if (!face.settingsOpen)
        return -1.0f;
    // With no tip text the lit row counts; with a tip held by the keys on a setting zone, the
    // focused row; otherwise the row under the pointer. If none fits, index stays -1,
    // settingRowArea() returns an empty rectangle and the result is -1.
    int index = -1;
    if (face.tipLine().isEmpty())
        index = highlightedSetting();
    else if (const auto focused = face.focused(); face.tipHeld() && focused.zoneKind == (int)zoneKind::setting)
        index = focused.zoneIndex;
    else
    {
        const auto p = face.lastPointer();
        const auto& layout = settingsLayout();
        for (size_t i = 0; i < layout.items.size() && index < 0; ++i)
            if (settingRowArea ((int)i).contains (p))
                index = (int)i;
    }
    const auto area = settingRowArea (index);
    return area.isEmpty() ? -1.0f : area.getBottom();
}

juce::Rectangle<float> TolvenFace::SettingsView::colourRowArea (bool forAccent) const
{
    if (!face.settingsOpen || face.panelMode || face.strip)
        return {};
    const auto& layout = settingsLayout();
    // Look 3 is the row of accent swatches and look 5 the background row, the same numbers
    // layoutSettings() tests.
    for (size_t i = 0; i < shownSettingRows.size() && i < layout.items.size(); ++i)
        if (shownSettingRows[i].look == (forAccent ? 3 : 5))
            return layout.items[i].area.translated (0.0f, -settingsScroll);
    return {};
}

juce::String TolvenFace::SettingsView::colourHelpText (bool forAccent) const
{
    return colourHelpSentence (forAccent, face.accent, face.colours.accentShift);
}

void TolvenFace::SettingsView::scrollSettingZoneIntoView (std::uint32_t kind, int index)
{
    for (int pass = 0; pass < 64; ++pass)
    {
        // Looked up anew on each pass, since a scroll lays the page out again. Nothing found means
        // the zone is in view, or there is no such zone, and the work is done.
        const auto* off = face.offViewZone (kind, index);
        if (off == nullptr)
            return;

        const auto b = off->bounds;
        const auto before = settingsScroll;
        // Moves one pixel past the edge, and by at least one so that rounding can't swallow the
        // step. With a page top of 100, a zone at 70 scrolls by -31; with a content height of 500,
        // a zone ending at 530 scrolls by 31.
        if (b.getY() < settingsPageTop)
            scrollSettingsBy (juce::jmin (b.getY() - settingsPageTop - 1.0f, -1.0f));
        else
            scrollSettingsBy (
                juce::jmax (b.getBottom() - juce::jmax (face.contentHeight(), settingsPageTop) + 1.0f, 1.0f));
        // The scroll didn't move, so the page is at the end of its range and further passes would
        // change nothing.
        if (nearlyEqual (before, settingsScroll))
            return;
    }
}

void TolvenFace::SettingsView::drawSettingsPage (juce::Graphics& g)
{
    const auto m = face.metrics();
    const auto background = backdropIn (face.ownBackground);
    SettingsPageLook look;
    // The look borrows the rows and the cached layout by pointer, so neither may be rebuilt before
    // drawSettingsRows() returns.
    look.rows = &shownSettingRows;
    look.layout = &settingsLayout();
    look.textLeft = m.textLeft;
    look.textRight = m.textRight;
    look.columnX = m.columnX;
    look.columnWidth = m.columnWidth;
    look.contentHeight = face.contentHeight();
    look.scroll = settingsScroll;
    look.maxScroll = settingsMaxScroll();
    look.indicatorShown = face.indicatorShown;
    const auto marks = face.pointer();
    look.hoverKind = marks.hoverKind;
    look.hoverIndex = marks.hoverIndex;
    look.pressKind = marks.pressKind;
    look.pressIndex = marks.pressIndex;
    look.flashedId = highlightedSetting() >= 0 ? settingFlashId : -1;
    look.flashSeconds = settingFlashSeconds;
    look.backgroundPickOpen = face.colourPickFor == ColourTarget::background;
    look.lookChoice = backdropKind (background);
    look.accent = face.accent;
    for (int j = 0; j < 5; ++j)
        look.swatches[j] = accentColour (background, (FaceAccent)accentSwatchIds[j], face.customAccent).accent;
    if (background.isCustom)
        look.customBackground = background.colour;
    // One entry for each shown row, 0 for those that aren't switches, so that a row's index is
    // also its index in switchPositions.
    for (const auto& row : shownSettingRows)
        look.switchPositions.push_back (
            row.look == 1 ? face.fadeValue ("settings:" + juce::String (row.setting.id), row.on ? 1.0f : 0.0f) : 0.0f);
    look.switchColours = buttonColoursOf (chainListColours (face.colours));
    look.drawChevron = [] (juce::Graphics& gc, juce::Rectangle<float> box, juce::Colour ink)
    { drawChevronRight (gc, box, ink); };
    drawSettingsRows (g, look, face.colours);
}

void TolvenFace::SettingsView::layoutSettings()
{
    face.dropListViewport();
    const auto m = face.metrics();
    // The measured text rounded up, plus 24 of padding: a text 30.2 wide gives a zone 55 wide.
    const auto backWidth = std::ceil (widthAt (texts().back, 14.0f, 600)) + 24.0f;
    face.addZone (zoneKind::back, {m.textLeft, m.headerHeight + 9.0f, backWidth, 30.0f}, 0, "Back to the window.");

    // The rows as the page lays them out, from its top at the settings scroll.
    const auto& laid = settingsLayout();

    const auto bottom = face.contentHeight();
    const auto r = m.textRight - 13.0f;
    for (size_t i = 0; i < shownSettingRows.size() && i < laid.items.size(); ++i)
    {
        const auto& row = shownSettingRows[i];
        // Look 4 gets no zone, so it can't be hovered, pressed or focused.
        if (row.look == 4)
            continue;

        const auto area = laid.items[i].area;
        // With a header of 60 the band starts at 108, so a row at 300 under a scroll of 200 has y
        // 100 and counts as out of view, even if its lower part still shows.
        const auto y = area.getY() - settingsScroll;
        const auto h = area.getHeight();
        const auto c = y + h / 2.0f;
        // Setting and background zones carry the index in the shown rows, not the setting's id;
        // tippedRowBottom() relies on this when it takes the focused zone's index as a row.
        const int n = (int)i;
        // The zone count before this row adds its own, so a row with several buttons or swatches
        // is moved out of view as a whole.
        const auto firstNew = face.zoneCount();
        const auto help = row.more[0];

        if (row.look == 2)
        {
            // Dark, Light and Custom side by side, ending at the right.
            const auto font = faceFont (14.0f, 600);
            for (int j = 0; j < 3; ++j)
                face.addZone (zoneKind::look, lookButtonArea (j, c, r, font), j, j < 2 ? help : colourHelpText (false));
        }
        else if (row.look == 3)
        {
            // The zone's index is the accent's id, not its place in the row. Id 6 gets the
            // own-colour sentence, id 5 the row's second help text if there is one, and the others
            // the row's help.
            const int ids[] = {5, 2, 3, 4, 6};
            for (int j = 0; j < 5; ++j)
            {
                const auto swatchHelp = ids[j] == 6                               ? colourHelpText (true)
                                        : ids[j] == 5 && row.more[1].isNotEmpty() ? row.more[1]
                                                                                  : help;
                // The zone reaches 4 beyond the swatch on each side, which makes a small target
                // easier to hit.
                face.addZone (zoneKind::accent, accentSwatchArea (j, c, r).expanded (4.0f), ids[j], swatchHelp);
            }
        }
        else if (row.look == 5)
        {
            face.addZone (zoneKind::background, {area.getX(), y, area.getWidth(), h}, n, help);
        }
        else
        {
            face.addZone (zoneKind::setting, {area.getX(), y, area.getWidth(), h}, n, help);
        }

        // A row outside the page's band is reached by the keyboard and screen readers only.
        if (y < m.headerHeight + 48.0f || y + h > bottom)
            face.moveZonesOffView (firstNew);
    }

    face.layoutFooter();
}

// From here on the face's calls go straight to settingsView, which must exist before they are
// used.
auto TolvenFace::showSettingRow (int type) -> bool
{
    return settingsView->showSettingRow (type);
}

auto TolvenFace::highlightedSetting() const -> int
{
    return settingsView->highlightedSetting();
}

auto TolvenFace::settingHighlight() const -> float
{
    return settingsView->settingHighlight();
}

auto TolvenFace::settingRowArea (int index) const -> juce::Rectangle<float>
{
    return settingsView->settingRowArea (index);
}

auto TolvenFace::settingsMaxScroll() const -> float
{
    return settingsView->settingsMaxScroll();
}

auto TolvenFace::scrollSettingsBy (float delta) -> void
{
    return settingsView->scrollSettingsBy (delta);
}

auto TolvenFace::settingsScrollPosition() const noexcept -> float
{
    return settingsView->settingsScrollPosition();
}

auto TolvenFace::colourRowArea (bool accent) const -> juce::Rectangle<float>
{
    return settingsView->colourRowArea (accent);
}

auto TolvenFace::colourHelpText (bool accent) const -> juce::String
{
    return settingsView->colourHelpText (accent);
}

auto TolvenFace::settingsLayout() const -> const SettingsLayout&
{
    return settingsView->settingsLayout();
}

auto TolvenFace::shownSettings() const noexcept -> const std::vector<FaceSettingRow>&
{
    return settingsView->shownSettings();
}

// Gives the setting's id, where highlightedSetting() gives a row index and also checks that the
// row is shown.
auto TolvenFace::flashedSetting() const noexcept -> int
{
    return settingsView->flashedSetting();
}

auto TolvenFace::settingFlashTime() const noexcept -> double
{
    return settingsView->settingFlashTime();
}

} // namespace quorlin::tolven::ui

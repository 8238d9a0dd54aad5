/*
 * Lays out and paints the bar at the top of a page (back button, title with its explainer mark,
 * count and arrows) and the footer of a set-up walk. layoutPage comes first: it adds the click
 * zones, fills pageWalk and gives the chain list and the effect page their bounds. drawPageHeader
 * and drawPageWalk then paint. Both passes take their geometry from shared helpers such as
 * pageNavLayout, pageFit and pageTitleMarker, so a change to one pass alone would move the picture
 * away from its zones.
 */
#include "ui/face/TolvenFacePageHeaderBar.h"

#include "app/platform/WindowHostKeys.h"
#include "ui/face/TolvenFaceRoles.h"
#include "ui/facepieces/AccessibleZone.h"
#include "ui/facepieces/AnimatedRepaint.h"
#include "ui/facepieces/ChainListColours.h"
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
#include "ui/facepieces/PageHeader.h"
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
#include "ui/windowtexts/SetUpWords.h"
#include <cmath>

#include <algorithm>

namespace quorlin::tolven::ui
{
using namespace faceroles;

// Needs face.page to be set, as it is read here without a test. The room is worked out before the
// zones, because what fits decides whether the arrows must speak the count and whether the title
// gets its mark.
void TolvenFace::PageHeaderBar::layoutPage()
{
    const auto m = face.metrics();
    // The text width is rounded up and 24 px are added: a word 31.2 px wide gives a zone of 56.
    const auto backWidth = std::ceil (widthAt (texts().back, 14.0f, 600)) + 24.0f;
    face.addZone (zoneKind::back, {m.textLeft, m.headerHeight + 9.0f, backWidth, 30.0f}, 0, "Back to the page before.");

    const auto n = face.page->pageCount;
    const auto fit = pageFit();
    const auto nav = pageNavLayout (m, face.page->pageIndex, n, fit.countShows);
    // When the count has no room in the bar, the arrows' help carries it. A count text of "3 of 7"
    // gives "The next plug-in. Plug-in 3 of 7."
    const auto suffix =
        nav.count.isEmpty() && nav.countText.isNotEmpty() ? " Plug-in " + nav.countText + "." : juce::String();
    // An arrow gets a zone when there is a page in its direction: of 7 pages, index 0 has no
    // previous and index 6 no next. drawPageHeader uses the same limits to choose the arrows' ink.
    if (!nav.previous.isEmpty() && face.page->pageIndex > 0)
        face.addZone (zoneKind::pageUp, nav.previous, -1, "The plug-in before." + suffix);
    if (!nav.next.isEmpty() && face.page->pageIndex + 1 < n)
        face.addZone (zoneKind::pageDown, nav.next, 1, "The next plug-in." + suffix);
    // The zone reaches 7 px beyond the mark on each side, so a mark 16 px wide takes clicks over
    // 30.
    if (const auto icon = pageTitleMarker(); !icon.isEmpty())
        face.addZone (zoneKind::pageExplainer, icon.expanded (7.0f), 0,
                      face.effectPage.explanationOpen() ? juce::String() : "Click to read what this page is about.");
    if (face.page->showsEffect())
        face.effectPage.showExplainerInside (fit.explainerOnPage);

    // Cleared before the test, so a page without a walk does not keep the footer zones of the
    // layout before it.
    pageWalk = {};
    if (pageWalkShows())
    {
        addWalkFooterZones (pageWalkPlan(), pageWalk.zones, pageWalk.nextPrimary);
        // Next is the button to press only while the page asks nothing (a failed copy's folder
        // row asks) and some step is still to do.
        const auto& rows = face.page->rows;
        const auto& steps = face.page->walkSteps;
        const bool asks = std::any_of (rows.begin(), rows.end(),
                                       [] (const ListRow& row) { return row.kind == 9 && row.text.isNotEmpty(); });
        const bool allDone = std::all_of (steps.begin(), steps.end(), [] (const SetUpStep& step) { return step.done; });
        // pageWalkPlan clamps a step outside the list so that it can be drawn, but here the raw
        // value counts: with such a step Next is not marked as the main button.
        const bool current = face.page->walkStep >= 0 && face.page->walkStep < (int)steps.size();
        pageWalk.nextPrimary = pageWalk.nextPrimary && current && !asks && !allDone;
        for (const auto& zone : pageWalk.zones)
            face.addZone (zone.kind, zone.bounds, zone.index, zone.help);
    }

    const auto top = m.headerHeight + 49.0f;
    // The walk's footer takes 54 px from the chain list. With a header of 50 and a content height
    // of 600 the list starts at 99 and is 600 - 54 - 99 = 447 tall. The effect page gives up
    // nothing, as the walk does not show together with an effect.
    const auto reserve = pageWalkShows() ? 54.0f : 0.0f;
    face.chainList.setBounds ((int)m.columnX, (int)top, (int)(m.columnWidth - 6.0f),
                              (int)(face.contentHeight() - reserve - top));
    face.effectPage.setBounds ((int)m.columnX, (int)top, (int)m.columnWidth, (int)(face.contentHeight() - top));

    if (!isDimmed (face.state))
        face.layoutFooter();
}

// layoutPage and drawPageWalk share this test, which keeps the footer's zones and its picture
// together. The check for a page has to stay first, because the tests after it read the page.
bool TolvenFace::PageHeaderBar::pageWalkShows() const
{
    return face.page.has_value() && !face.page->walkSteps.empty() && !face.page->showsEffect() && !face.settingsOpen &&
           !face.panelMode;
}

// The plan points at the page's own steps, so it is good for immediate use while the page stands,
// not for keeping. Callers check pageWalkShows first, since the page is read here without a test.
WalkPlan TolvenFace::PageHeaderBar::pageWalkPlan() const
{
    const auto m = face.metrics();
    WalkPlan plan;
    plan.steps = &face.page->walkSteps;
    const auto n = (int)face.page->walkSteps.size();
    // With 4 steps a walkStep of 5 becomes 3 and one of -1 becomes 0. The inner jmax keeps the
    // range valid for an empty list.
    plan.current = juce::jlimit (0, juce::jmax (0, n - 1), face.page->walkStep);
    plan.left = m.textLeft;
    plan.right = m.textRight;
    plan.contentHeight = face.contentHeight();
    for (int i = 0; i < n; ++i)
        plan.labels.push_back (face.page->walkSteps[(size_t)i].done ? juce::String ("Done") : stepCounterText (i, n));
    return plan;
}

// Paints with the zones the last layoutPage left in pageWalk, while the plan is built anew. The
// paint struct holds pointers to both, so the local plan must live until drawWalkFooter returns.
void TolvenFace::PageHeaderBar::drawPageWalk (juce::Graphics& g)
{
    if (!pageWalkShows())
        return;

    const auto plan = pageWalkPlan();
    WalkPaint paint;
    paint.plan = &plan;
    paint.layout = &pageWalk;
    paint.colours = face.colours;
    paint.hoverKind = face.pointer().hoverKind;
    paint.hoverIndex = face.pointer().hoverIndex;
    paint.pressKind = face.pointer().pressKind;
    paint.pressIndex = face.pointer().pressIndex;
    drawWalkFooter (g, paint);
    face.layer ("pageWalk");
}

// The explainer is asked for when an effect page with an explanation is in view; pageHeaderFit
// then weighs it against the title and the count. Without a page the default fit is returned.
PageHeaderFit TolvenFace::PageHeaderBar::pageFit() const
{
    if (!face.page)
        return {};
    const bool wanted =
        !face.settingsOpen && !face.panelMode && face.page->showsEffect() && face.effectPage.hasExplanation();
    return pageHeaderFit (face.metrics(), face.page->title, face.page->pageIndex, face.page->pageCount, wanted);
}

// Returns an empty rectangle when there is no page, when the settings cover it or when the mark
// does not fit. The title's area is computed with the same limit as in drawPageHeader, since the
// mark's place depends on the title; the true passed there is the explainerFits just tested.
juce::Rectangle<float> TolvenFace::PageHeaderBar::pageTitleMarker() const
{
    if (!face.page || face.settingsOpen || !pageFit().explainerFits)
        return {};
    const auto m = face.metrics();
    const auto nav = pageNavLayout (m, face.page->pageIndex, face.page->pageCount, pageFit().countShows);
    const auto limit = pageTitleLimit (m, nav);
    return pageExplainerArea (pageTitleArea (m, face.page->title, limit, true), face.page->title, limit);
}

// Also paints the header when the title is not the page's, as with the settings open. Index -1 and
// count 0 then fail both arrow tests, and the default fit and the missing mark follow from the
// same flag.
void TolvenFace::PageHeaderBar::drawPageHeader (juce::Graphics& g, const juce::String& title)
{
    face.layer ("pageHeader");
    const auto m = face.metrics();
    const bool ofPage = face.page.has_value() && !face.settingsOpen;
    const auto index = ofPage ? face.page->pageIndex : -1;
    const auto count = ofPage ? face.page->pageCount : 0;
    const auto fit = ofPage ? pageFit() : PageHeaderFit{};

    // 1.
    drawHairline (g, face.colours.separator, m.columnX, 98.0f, m.columnWidth);

    const auto buttons = buttonColoursOf (chainListColours (face.colours));
    const auto hovered = [this] (std::uint32_t kind) { return face.pointer().hoverKind == (int)kind ? 1.0f : 0.0f; };
    // Asks for hover too, so a press whose pointer has left the button is not shown as pressed.
    const auto pressed = [&] (std::uint32_t kind)
    { return hovered (kind) > 0.0f && face.pointer().pressKind == (int)kind ? 1.0f : 0.0f; };

    // 2. Back.
    const auto back = backButtonArea (m);
    ButtonLook look;
    look.bare = true;
    look.hover = hovered (zoneKind::back);
    look.press = pressed (zoneKind::back);
    const auto backInk = paintButtonState (g, back, buttons, look);
    const auto semibold = faceFont (14.0f, 600);
    // Centres capitals on y 74 by adding half their height: a cap height of 10 gives a baseline of
    // 79. The 14 and 16 px fonts thus share one middle line instead of one baseline.
    const auto baseline = [] (const juce::Font& font) { return 74.0f + capHeight (font) / 2.0f; };
    g.setFont (semibold);
    drawTextLine (g, texts().back, back.getCentreX() - textWidth (semibold, texts().back) / 2.0f, baseline (semibold),
                  backInk);

    // 4. The count and its arrows.
    const auto nav = pageNavLayout (m, index, count, fit.countShows);
    if (!nav.count.isEmpty())
    {
        const auto regular = faceFont (14.0f, 400);
        drawTextRight (g, nav.countText, regular, face.colours.textSecondary, nav.count.getRight(), baseline (regular));
    }
    const auto arrow = [&] (juce::Rectangle<float> box, std::uint32_t kind, bool enabled, bool left)
    {
        if (box.isEmpty())
            return;
        // A disabled arrow ignores the pointer, so it gets no background and keeps its paler ink.
        const auto amount = enabled ? juce::jmax (hovered (kind), pressed (kind)) : 0.0f;
        if (amount > 0.0f)
        {
            g.setColour (face.colours.surface.interpolatedWith (face.colours.surfacePressed, pressed (kind))
                             .withMultipliedAlpha (amount));
            fillCrispRect (g, box);
        }
        const auto ink = enabled ? face.colours.ink : face.colours.textTertiary;
        left ? drawChevronLeft (g, box, ink) : drawChevronRight (g, box, ink);
    };
    arrow (nav.previous, zoneKind::pageUp, index >= 1, true);
    arrow (nav.next, zoneKind::pageDown, index + 1 < count, false);

    // 3, 5. The title, cut in the middle to its room.
    const auto limit = pageTitleLimit (m, nav);
    // The limit comes from the arrows' layout, so the title gives way to the navigation and is
    // shortened to what is left beside it.
    const auto area = pageTitleArea (m, title, limit, fit.explainerFits);
    const auto titleFont = faceFont (16.0f, 600);
    g.setFont (titleFont);
    drawTextLine (g, fittedPageTitle (title, area.getWidth()), area.getX(), baseline (titleFont), face.colours.ink);

    // 6.
    if (ofPage)
        if (const auto icon = pageTitleMarker(); !icon.isEmpty())
            drawInfoIcon (g, icon,
                          hovered (zoneKind::pageExplainer) > 0.0f ? face.colours.ink : face.colours.textSecondary);
}

} // namespace quorlin::tolven::ui

/*
 * Works out and paints the bar over an open page, or over the settings when they are open. pageFit
 * decides what there is room for, and both the explainer's rectangle and the painting start from
 * it, so the icon and the title agree. The geometry has a fixed order: the fit, then count and
 * arrows, then the title's limit, its area and last the icon. Painting only reads the hover and
 * press state.
 */
#include "ui/TolvenFace.h"
#include "ui/TolvenFaceNoticeCard.h"
#include "ui/TolvenFaceSettingsView.h"

#include "ui/face/ChainListColours.h"
#include "ui/face/FaceText.h"
#include "ui/face/PageHeader.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/widgets/Icons.h"

namespace quorlin::tolven::ui
{

// The bar of an open page under the face's header; its places are PageHeader's.

PageHeaderFit TolvenFace::pageFit() const
{
    if (!page)
        return {};
    // The explainer is asked for only on an effect page that has an explanation, outside the panel
    // and with the settings closed.
    const bool wanted = !settingsOpen && !panelMode && page->showsEffect() && effectPage.hasExplanation();
    return pageHeaderFit (metrics(), page->title, page->pageIndex, page->pageCount, wanted);
}

juce::Rectangle<float> TolvenFace::pageExplainerIcon() const
{
    if (!page || settingsOpen || !pageFit().explainerFits)
        return {};
    const auto m = metrics();
    const auto nav = pageNavLayout (m, page->pageIndex, page->pageCount, pageFit().countShows);
    const auto limit = pageTitleLimit (m, nav);
    // The fixed true equals the fit.explainerFits that drawPageHeader passes in this case, so the
    // icon is placed against the title area that is painted.
    return pageExplainerArea (pageTitleArea (m, page->title, limit, true), page->title, limit);
}

void TolvenFace::drawPageHeader (juce::Graphics& g, const juce::String& title)
{
    layer ("pageHeader");
    const auto m = metrics();
    const bool ofPage = page.has_value() && !settingsOpen;
    // Index -1 with count 0 disables both arrows, since -1 >= 1 and 0 < 0 are both false.
    const auto index = ofPage ? page->pageIndex : -1;
    const auto count = ofPage ? page->pageCount : 0;
    const auto fit = ofPage ? pageFit() : PageHeaderFit{};

    // 1.
    g.setColour (colours.separator);
    fillCrispHorizontal (g, m.columnX, 98.0f, m.columnWidth, 1.0f);

    const auto buttons = buttonColoursOf (chainListColours (colours));
    const auto hovered = [this] (std::uint32_t kind) { return hoverKind == (int)kind ? 1.0f : 0.0f; };
    // The pressed look needs the pointer still on a zone of the pressed kind, so sliding off
    // removes it even while pressKind is set.
    const auto pressed = [&] (std::uint32_t kind)
    { return hovered (kind) > 0.0f && pressKind == (int)kind ? 1.0f : 0.0f; };

    // 2. Back.
    const auto back = backButtonArea (m);
    ButtonLook look;
    look.bare = true;
    look.hover = hovered (zoneKind::back);
    look.press = pressed (zoneKind::back);
    const auto backInk = paintButtonState (g, back, buttons, look);
    const auto semibold = faceFont (14.0f, 600);
    // Centres the capitals on y = 74 whatever the font: a cap height of 10 gives a baseline of 79.
    const auto baseline = [] (const juce::Font& font) { return 74.0f + capHeight (font) / 2.0f; };
    g.setColour (backInk);
    g.setFont (semibold);
    drawTextLine (g, texts().back, back.getCentreX() - textWidth (semibold, texts().back) / 2.0f, baseline (semibold));

    // 4. The count and its arrows.
    const auto nav = pageNavLayout (m, index, count, fit.countShows);
    if (!nav.count.isEmpty())
    {
        const auto regular = faceFont (14.0f, 400);
        drawTextRight (g, nav.countText, regular, colours.textSecondary, nav.count.getRight(), baseline (regular));
    }
    const auto arrow = [&] (juce::Rectangle<float> box, std::uint32_t kind, bool enabled, bool left)
    {
        if (box.isEmpty())
            return;
        // A disabled arrow gets no hover fill but is still drawn, in the paler tertiary ink.
        const auto amount = enabled ? juce::jmax (hovered (kind), pressed (kind)) : 0.0f;
        if (amount > 0.0f)
        {
            g.setColour (
                colours.surface.interpolatedWith (colours.surfacePressed, pressed (kind)).withMultipliedAlpha (amount));
            fillCrispRect (g, box);
        }
        const auto ink = enabled ? colours.ink : colours.textTertiary;
        left ? drawChevronLeft (g, box, ink) : drawChevronRight (g, box, ink);
    };
    // The index counts from 0: on the last of three pages it is 2, 3 < 3 is false, and only the
    // previous arrow is enabled.
    arrow (nav.previous, zoneKind::pageUp, index >= 1, true);
    arrow (nav.next, zoneKind::pageDown, index + 1 < count, false);

    // 3, 5. The title, cut in the middle to its room.
    const auto limit = pageTitleLimit (m, nav);
    const auto area = pageTitleArea (m, title, limit, fit.explainerFits);
    const auto titleFont = faceFont (16.0f, 600);
    g.setColour (colours.ink);
    g.setFont (titleFont);
    drawTextLine (g, fittedPageTitle (title, area.getWidth()), area.getX(), baseline (titleFont));

    // 6.
    if (ofPage)
        if (const auto icon = pageExplainerIcon(); !icon.isEmpty())
            drawInfoIcon (g, icon, hovered (zoneKind::pageExplainer) > 0.0f ? colours.ink : colours.textSecondary);
}

} // namespace quorlin::tolven::ui

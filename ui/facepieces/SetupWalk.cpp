/*
 * Turns a list of set-up steps into a column of cards that can be scrolled, and paints it.
 * layoutWalk stacks the cards from the walk's top, limits the scroll, shifts the boxes by it and
 * then derives the click zones; drawSetupSteps paints from that finished layout, so the layout has
 * to be made first and from the same plan. Measuring and painting share the fonts, texts and gaps
 * below, and a change to one side alone makes words miss their boxes. The scroll and the
 * remembered key belong to the caller and are updated through references, while WalkTextCache
 * keeps wrapped texts from one paint to the next.
 */
#include "ui/facepieces/SetupWalk.h"

#include "ui/facepieces/CrispShapes.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/NoticeCard.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    // These words are both measured for their boxes and drawn into them, so the two uses have to
    // share one constant.
    const juce::String everyStepText ("Show every step on one page");
    const juce::String oneStepText ("Show one step at a time");
    const juce::String folderText ("Show folder");
    const juce::String previousText ("Previous");
    const juce::String nextText ("Next");
    // The widest spacing of the footer's dots; addWalkFooterZones narrows it when there are many
    // steps.
    constexpr float footerDotPitch = 18.0f;

    // Both measures and draws the button labels, the toggle link and the counter, so a new size
    // here also changes the width of their boxes.
    juce::Font buttonFont()
    {
        return faceFont (14.0f, 600);
    }

    juce::Font titleFont()
    {
        return faceFont (16.0f, 600);
    }

    // Rounded up, so that a box made from it is not a fraction of a pixel narrower than its label.
    float buttonTextWidth (const juce::String& text)
    {
        return std::ceil (measuredWidth (buttonFont(), text));
    }

    // The colour passed on is a placeholder, because only the height is used. Empty text gives 0
    // and so takes no room in a card.
    float textHeight (const juce::String& text, float width)
    {
        return text.isEmpty() ? 0.0f : wrappedLayout (text, juce::Colours::black, width).getHeight();
    }

    /** A failed step with a note tells both in one layout: what failed, the rest, the note. */
    bool carriesFailureNote (const SetUpStep& step)
    {
        // A failed step without a detail counts as plain text here. Layout and drawing both ask
        // this function, which keeps the measured height and the painted words of the same kind.
        return step.failed && step.failureDetail.isNotEmpty();
    }

    /** The space between a failure's paragraphs. */
    constexpr float failureGap = 6.0f;

    /** The picture scaled to the width; 0 when there is none. */
    float pictureHeight (const WalkPlan& plan, const juce::String& key, float width)
    {
        // The picture source is a callable that may be unset, so it is tested before it is called.
        if (key.isEmpty() || !plan.picture)
            return 0.0f;
        const auto image = plan.picture (key);
        if (!image.isValid() || image.getWidth() <= 0)
            return 0.0f;
        // Keeps the picture's proportions and lands on a whole pixel: 800 by 450 in a width of 366
        // gives 450 * 366 / 800 = 205.9, so 206.
        return std::round ((float)image.getHeight() * width / (float)image.getWidth());
    }

    bool inside (juce::Rectangle<float> view, juce::Rectangle<float> r)
    {
        // The box has to lie wholly in the view, though touching its edge is enough. An empty box
        // stands for a part the card lacks and gives false.
        return !r.isEmpty() && r.getX() >= view.getX() && r.getY() >= view.getY() && r.getRight() <= view.getRight() &&
               r.getBottom() <= view.getBottom();
    }

    // Takes the scroll off a card that was laid out unscrolled. A box added to StepLayout has to
    // join these lists too, or it would stay in place while the rest of its card scrolls.
    void moveUp (StepLayout& card, float by)
    {
        for (auto* box : {&card.markBox, &card.titleBox, &card.textBox, &card.buttonBox, &card.iconBox, &card.folderBox,
                          &card.pictureBox, &card.introBox, &card.headerBox, &card.toggleBox, &card.cardBox})
            if (!box->isEmpty())
                *box = box->translated (0.0f, -by);
        for (auto& part : card.parts)
            for (auto* box : {&part.marker, &part.text, &part.picture})
                if (!box->isEmpty())
                    *box = box->translated (0.0f, -by);
        // The top moves along with the boxes because drawing uses it to skip cards out of view and
        // to place the rule under a card.
        card.top -= by;
    }

    juce::String labelOf (const WalkPlan& plan, int step)
    {
        // A finished step reads "Done" in place of its label, and so does a step beyond the end of
        // the labels, which keeps the lookup below within the list.
        if (plan.step (step).done || step < 0 || step >= (int)plan.labels.size())
            return "Done";
        return plan.labels[(size_t)step];
    }

    void drawButton (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& label, bool primary,
                     float hover, float press, const FaceColours& c)
    {
        // Hover and press run from 0 to 1, and the stronger one sets how far the colours move from
        // their resting state.
        const auto amount = juce::jmax (hover, press);
        if (primary)
        {
            g.setColour (c.ink.interpolatedWith (c.textStrong, amount));
            fillCrispRect (g, box);
            // The label takes the background colour because it stands on a fill of ink.
            g.setColour (c.background);
        }
        else
        {
            if (amount > 0.0f)
            {
                // Press picks the shade and the stronger of hover and press its opacity. At rest
                // both are 0 and the button is an outline with no fill.
                g.setColour (c.surface.interpolatedWith (c.surfacePressed, press).withMultipliedAlpha (amount));
                fillCrispRect (g, box);
            }
            g.setColour (c.lineStrong.interpolatedWith (c.ink, amount));
            strokeCrispRect (g, box, 1.0f, false);
            g.setColour (c.ink);
        }
        g.setFont (buttonFont());
        g.drawText (label, box, juce::Justification::centred, false);
    }
} // namespace

float walkHeadingHeight (const juce::String& title, const juce::String& subtitle, float left, float right)
{
    // The words start 58 to the right of the left edge (44 + 14), the same offset
    // drawWalkHeadingWords uses; with different widths the text would wrap differently from what
    // is measured here.
    const auto width = right - (left + 44.0f + 14.0f);
    auto height = wrappedTitleLayout (title, juce::Colours::black, width).getHeight();
    if (subtitle.isNotEmpty())
        height += textHeight (subtitle, width) + 2.0f;
    // Short words still get the full 44. A title of 20 and a subtitle of 18 make 20 + 18 + 2 = 40,
    // which is raised to 44, and the heading takes 44 + 15 + 14 = 73.
    return juce::jmax (height, 44.0f) + 15.0f + 14.0f;
}

// Works down the card with d, the bottom of what has been placed so far. Coordinates are
// unscrolled; layoutWalk shifts them later. A part the step lacks leaves its box empty, and both
// the drawing and the zones take an empty box as "not there".
StepLayout buildStepLayout (const WalkPlan& plan, int s, float y, bool first)
{
    const auto& step = plan.step (s);
    const bool all = plan.everyStep;
    const bool current = s == plan.current;
    // With every step shown, the first card has the toggle. Otherwise the current card has it,
    // unless the walk has a heading or is folded; layoutWalk hangs the folded form's toggle under
    // the last card.
    const bool carriesToggle = all ? first : (current && !plan.heading && !plan.foldedForm);
    const bool framed = !all && current && !step.done && plan.heading && !carriesToggle;
    // The framed card's frame stands on the rules' span, its words 10 inside it.
    const auto inset = framed ? 10.0f : 0.0f;
    const auto left = plan.left + inset, right = plan.right - inset;

    StepLayout card;
    card.step = s;
    card.top = y;

    // 1-2. Where the card's words start; the toggle rides on the first card or the current one.
    auto d = y + 1.0f + 12.0f;
    // The frame starts 7 below the card's top, so starting at 21 leaves 14 between the frame and
    // the first words, the same as at its bottom.
    if (framed)
        d = y + 1.0f + 20.0f;
    if (carriesToggle)
    {
        const auto& text = all ? oneStepText : everyStepText;
        const auto w = buttonTextWidth (text);
        // The link stands at the left edge on the page of all steps and at the right edge
        // otherwise, where the counter needs the space before it. If that space runs out, the
        // counter's width becomes 0 and it is not drawn.
        card.toggleBox = {all ? left : right - w, d, w, 18.0f};
        // One step at a time, the counter stands on the toggle's line, left of it.
        if (!all)
            card.headerBox = {left, d, juce::jmax (0.0f, right - w - 12.0f - left), 18.0f};
        // The link's 18 and a gap of 10.
        d += 28.0f;
    }
    if ((carriesToggle && !all) || framed)
        if (plan.positionText.isNotEmpty())
        {
            // Measured at the width of the box it goes into, because drawing wraps the words again
            // at that box's width.
            const auto h = textHeight (plan.positionText, right - left);
            card.introBox = {left, d, right - left, h};
            d += h + 10.0f;
        }

    // 3. The mark and the title; a step still to do has no mark column when nothing heads the walk.
    const auto t = (!all && !step.done && !plan.heading) ? left : left + 28.0f;
    // The column is 28 wide: a mark of 20 and a gap of 8. For a failed step the icon takes the
    // mark's place, and drawing looks at the icon box first, so the number or tick is left out.
    if (t > left)
    {
        card.markBox = {left, d, 20.0f, 20.0f};
        if (step.failed)
            card.iconBox = card.markBox;
    }
    card.titleBox = {t, d, right - t, 20.0f};
    d += 20.0f;

    // 4. The words, with the failure note under them.
    const auto width = right - t;
    if (step.text.isNotEmpty())
    {
        if (carriesFailureNote (step))
        {
            // Default colours do here, as only the height is read. The width, the gap and both
            // texts must match those in drawSetupSteps, or the note would run into what follows.
            const auto h = failureLayout (step.text, step.failureDetail, {}, width, failureGap).getHeight();
            card.textBox = {t, d + 6.0f, width, h};
            d += h + 6.0f;
        }
        else
        {
            const auto h = textHeight (step.text, width);
            card.textBox = {t, d + 2.0f, width, h};
            d += h + 2.0f;
        }
    }

    // 5. The picture, across the column, while the step is still to do.
    if (!all && !step.done)
        if (const auto h = pictureHeight (plan, step.picture, right - left); h > 0.0f)
        {
            // Starts at the column's left edge, not at the title's, so the picture also spans the
            // mark column.
            card.pictureBox = {left, d + 12.0f, right - left, h};
            d += h + 12.0f;
        }

    // 6-7. The step's button, and "Show folder" beside it or on its own line.
    if (step.button.isNotEmpty() && (card.pictureBox.isEmpty() || !step.buttonShowsPicture))
    {
        // A button marked buttonShowsPicture is left out when the card already holds the picture.
        // The label is centred, so the extra 28 gives 14 on either side; the 42 below is the gap
        // of 12 and the height of 30.
        card.buttonBox = {t, d + 12.0f, buttonTextWidth (step.button) + 28.0f, 30.0f};
        d += 42.0f;
    }
    // The folder belongs to the failure: a step that no longer reports one (done since, say)
    // keeps its folder but offers it no more.
    if (step.failed && step.folder.isNotEmpty())
    {
        const auto w = buttonTextWidth (folderText) + 28.0f;
        // Beside the button the folder shares a line already counted, so d stays put. On a line of
        // its own it adds the same 42 as a button.
        if (!card.buttonBox.isEmpty())
            card.folderBox = {card.buttonBox.getRight() + 8.0f, card.buttonBox.getY(), w, 30.0f};
        else
        {
            card.folderBox = {t, d + 12.0f, w, 30.0f};
            d += 42.0f;
        }
    }

    // 8. The further parts of a step still to do.
    if (!step.done)
    {
        // Markers need at least two parts and are left out on the page of all steps. Without them
        // the text keeps its indent of 16 and gains the marker's width.
        const bool bullets = !all && step.details.size() >= 2;
        const auto x = t + 16.0f;
        for (size_t j = 0; j < step.details.size(); ++j)
        {
            const auto& [sentence, pictureKey] = step.details[j];
            // The first part sits 4 below when neither words nor a button come before it, and 12
            // below otherwise; later parts follow at 8.
            const auto top = d + (j == 0 ? (card.textBox.isEmpty() && card.buttonBox.isEmpty() ? 4.0f : 12.0f) : 8.0f);
            StepLayout::Part part;
            auto tx = x;
            if (bullets)
            {
                part.marker = {x, top, 16.0f, 20.0f};
                tx += 16.0f;
            }
            const auto h = textHeight (sentence, right - tx);
            part.text = {tx, top, right - tx, h};
            d = top + h;
            // The page of all steps leaves out the parts' pictures, as it does the step's own
            // picture above.
            if (!all)
                if (const auto ph = pictureHeight (plan, pictureKey, right - left); ph > 0.0f)
                {
                    part.picture = {left, d + 8.0f, right - left, ph};
                    d += 8.0f + ph;
                }
            // Added even when the sentence is empty, so that parts[j] keeps matching details[j];
            // the zones and the drawing rely on that index.
            card.parts.push_back (part);
        }
    }

    // 9. The framed card ends 6 below its frame, the others 12 below their words.
    if (framed)
    {
        // The 10 on each side undoes the inset, so the frame spans the plan's full width. With y =
        // 100 and words ending at 250, it runs from 107 to 264 and the card is 264 + 6 - 100 = 170
        // high.
        card.cardBox = {left - 10.0f, y + 7.0f, right - left + 20.0f, d + 14.0f - (y + 7.0f)};
        card.height = card.cardBox.getBottom() + 6.0f - y;
    }
    else
        card.height = d + 12.0f - y;
    return card;
}

// A closed step is one row of fixed height: 10 above the title, 20 for it and 9 below. It gets no
// text, button or part boxes, so drawing shows just its mark and title.
StepLayout foldedStepLayout (const WalkPlan& plan, int s, float y)
{
    StepLayout card;
    card.step = s;
    card.top = y;
    card.height = 39.0f;
    card.folded = true;
    card.markBox = {plan.left, y + 10.0f, 20.0f, 20.0f};
    if (plan.step (s).failed)
        card.iconBox = card.markBox;
    card.titleBox = {plan.left + 28.0f, y + 10.0f, plan.right - (plan.left + 28.0f), 20.0f};
    return card;
}

juce::Rectangle<float> walkViewportFor (const WalkPlan& plan, float columnX, float columnWidth)
{
    // The 54 is the footer's height, and the page of all steps has no footer. The further 1 leaves
    // the line at the walk's top outside the scrolled area. With a content height of 600 and a
    // walk top of 150, the view is 600 - 54 - 150 - 1 = 395 high.
    const auto reserve = plan.everyStep ? 0.0f : 54.0f;
    return {columnX, plan.walkTop + 1.0f, columnWidth,
            juce::jmax (0.0f, plan.contentHeight - reserve - plan.walkTop - 1.0f)};
}

float walkMaxScrollFor (const WalkPlan& plan, float height, juce::Rectangle<float> viewport)
{
    if (viewport.isEmpty())
        return 0.0f;
    // How far the last card's bottom lies below the view. A walk 500 high from 150 ends at 650;
    // with the view's bottom at 546 the scroll can reach 104. Rounding up keeps a last fraction of
    // a pixel within reach.
    return juce::jmax (0.0f, std::ceil (height + plan.walkTop - viewport.getBottom()));
}

// Places the footer by the content height, so its zones stay put while the cards scroll. It adds
// to the zones already in the list, and it sets nextPrimary only when steps are shown one at a
// time; otherwise the caller's value stands.
void addWalkFooterZones (const WalkPlan& plan, std::vector<FaceZone>& zones, bool& nextPrimary)
{
    const auto n = plan.count();
    if (n == 0)
        return;
    // The empty walk has returned by now, so the upper limit is at least 0.
    const auto cur = juce::jlimit (0, n - 1, plan.current);
    const auto zone = [&] (std::uint32_t kind, juce::Rectangle<float> r, int index, const juce::String& help) {
        zones.push_back ({kind, r, index, help, false});
    };
    if (!plan.everyStep)
    {
        const auto top = plan.contentHeight - 54.0f;
        // "Next" becomes the emphasised button once the current step is done, just when the step's
        // own button stops being it in drawSetupSteps.
        nextPrimary = plan.step (cur).done;
        if (cur > 0)
            zone (zoneKind::walkPrevious, {plan.left, top + 13.0f, buttonTextWidth (previousText) + 28.0f, 30.0f}, 0,
                  "The step before.");
        if (cur + 1 < n)
        {
            // Measured first because the button is placed from the right edge. The last step gets
            // no such zone, and as the footer is painted from the zones, no button either.
            const auto w = buttonTextWidth (nextText) + 28.0f;
            zone (zoneKind::walkNext, {plan.right - w, top + 13.0f, w, 30.0f}, 0, "The next step.");
        }
        // One dot a step between them; the folded form's titles are its dots already.
        // Between the buttons' widest places; closer together for many steps, none past 10 px.
        const auto room = (plan.right - buttonTextWidth (nextText) - 28.0f - 8.0f) -
                          (plan.left + buttonTextWidth (previousText) + 28.0f + 8.0f);
        // Whole pixels keep the dots evenly spaced. A room of 200 gives 12 steps a pitch of 16; 25
        // steps would get 8, which is under 10, so no dots are made.
        const auto pitch = juce::jmin (footerDotPitch, std::floor (room / (float)juce::jmax (1, n)));
        if (!plan.foldedForm && n > 1 && pitch >= 10.0f)
        {
            // Centres the row on the column. Five steps at 18 between 19 and 385 start at 202 - 45
            // = 157.
            const auto x0 = std::round ((plan.left + plan.right) / 2.0f - (float)n * pitch / 2.0f);
            // A zone is as wide as the pitch, so neighbours touch and no gap between two dots
            // misses a click.
            for (int s = 0; s < n; ++s)
                zone (zoneKind::walkDot, {x0 + (float)s * pitch, top + 13.0f, pitch, 30.0f}, s,
                      labelOf (plan, s) + ". Click to see it.");
        }
    }
}

// The order matters: cards are placed unscrolled, their total height limits the scroll, the open
// card may then change it, and only after that are the boxes shifted and the zones taken from
// them. A walk without steps returns an empty layout and leaves the caller's scroll and key as
// they were.
WalkLayout layoutWalk (const WalkPlan& plan, float columnX, float columnWidth, float& scroll, int& rememberedKey)
{
    WalkLayout out;
    const auto n = plan.count();
    if (n == 0)
        return out;
    const auto cur = juce::jlimit (0, n - 1, plan.current);

    // 2. The cards, one under the other.
    auto y = plan.walkTop;
    // The card handed in was built with y as it stood before this call. Moving y on by its height
    // makes the next card start where this one ends.
    const auto add = [&] (StepLayout card)
    {
        y += card.height;
        out.cards.push_back (std::move (card));
    };
    if (plan.everyStep)
        for (int s = 0; s < n; ++s)
            add (buildStepLayout (plan, s, y, s == 0));
    else if (plan.foldedForm)
    {
        for (int s = 0; s < n; ++s)
            add (s == cur ? buildStepLayout (plan, s, y, false) : foldedStepLayout (plan, s, y));
        auto& last = out.cards.back();
        // The link hangs under the last card whether that one is open or folded. Its 46 is 14
        // above, 18 for the link and 14 below; adding it to the card's height puts the link within
        // the scroll's range.
        last.toggleBox = {plan.left, last.top + last.height + 14.0f, buttonTextWidth (everyStepText), 18.0f};
        last.height += 46.0f;
    }
    else
        add (buildStepLayout (plan, cur, y, true));

    // 3-4. The height, the viewport and the scroll's range.
    const auto& last = out.cards.back();
    // Read while the cards are still unscrolled; after the shift below, last.top would have the
    // scroll taken off.
    out.height = last.top + last.height - plan.walkTop;
    out.viewport = walkViewportFor (plan, columnX, columnWidth);
    out.maxScroll = walkMaxScrollFor (plan, out.height, out.viewport);
    // A scroll kept from a longer walk or a smaller window may now lie past the end, so it is
    // limited on each layout.
    scroll = juce::jlimit (0.0f, out.maxScroll, scroll);

    // 5. The open card comes into view once per step and viewport height, so the user can scroll.
    if (plan.foldedForm && !plan.everyStep)
    {
        // Step and height share one number: step 2 in a view 395 high gives 200395. While it stays
        // the same, the scroll is left to the user.
        const auto key = cur * 100000 + (int)out.viewport.getHeight();
        if (key != rememberedKey)
        {
            rememberedKey = key;
            for (const auto& card : out.cards)
                if (card.step == cur && !card.folded)
                {
                    // a is the scroll that puts the card's top at the view's top, b the one that
                    // just shows its bottom.
                    const auto a = card.top - plan.walkTop;
                    const auto b = a + card.height - out.viewport.getHeight();
                    const auto clamp = [] (float v, float lo, float hi) { return v < lo ? lo : juce::jmin (hi, v); };
                    // Moves no further than needed. With a = 300 and b = 105, a scroll of 0
                    // becomes 105, 200 stays and 400 becomes 300. For a card taller than the view
                    // b exceeds a, both limits are a, and its top is shown.
                    scroll = std::round (clamp (clamp (scroll, juce::jmin (a, b), a), 0.0f, out.maxScroll));
                }
        }
    }

    // 6.
    for (auto& card : out.cards)
        moveUp (card, scroll);

    // 7. The zones wholly in view; pictures as far as they show.
    const auto& view = out.viewport;
    const auto zone = [&] (std::uint32_t kind, juce::Rectangle<float> r, int index, const juce::String& help) {
        out.zones.push_back ({kind, r, index, help, false});
    };
    // The boxes now have the scroll taken off, so they can be compared with the view and used as
    // click areas as they are.
    for (const auto& card : out.cards)
    {
        const auto& step = plan.step (card.step);
        if (inside (view, card.toggleBox))
            zone (plan.everyStep ? zoneKind::walkOne : zoneKind::walkAll, card.toggleBox, 0,
                  plan.everyStep ? "One step at a time, from the step you were on."
                                 : "Every step on one page, to read them all at once.");
        if (inside (view, card.buttonBox))
            zone (zoneKind::stepButton, card.buttonBox, card.step, {});
        if (inside (view, card.folderBox))
            zone (zoneKind::stepFolder, card.folderBox, card.step, "Opens the folder in File Explorer.");
        if (card.folded && inside (view, card.titleBox))
        {
            // The zone covers the mark and the title's own words, not the empty rest of the row; a
            // long title stops at its box. It shares its kind with the footer's dots and carries
            // the step as its index.
            const auto w = juce::jmin (std::ceil (measuredWidth (titleFont(), step.title)), card.titleBox.getWidth());
            zone (zoneKind::walkDot,
                  {plan.left, card.titleBox.getY(), juce::jmax (0.0f, w + 28.0f), card.titleBox.getHeight()}, card.step,
                  labelOf (plan, card.step) + ". Click to see it.");
        }
        // The index is three times the step for its own picture, with the part's number from 1
        // added for the others: step 2 has 6, then 7 and 8. drawSetupSteps passes the same numbers
        // to find the hovered picture.
        if (const auto shown = card.pictureBox.getIntersection (view); !card.pictureBox.isEmpty() && !shown.isEmpty())
            zone (zoneKind::stepPicture, shown, card.step * 3, "Click to see the picture large.");
        for (size_t j = 0; j < card.parts.size(); ++j)
        {
            const auto& picture = card.parts[j].picture;
            if (const auto shown = picture.getIntersection (view); !picture.isEmpty() && !shown.isEmpty())
                zone (zoneKind::stepPicture, shown, card.step * 3 + (int)j + 1, "Click to see the picture large.");
        }
    }

    // 8. The footer's previous and next.
    addWalkFooterZones (plan, out.zones, out.nextPrimary);
    return out;
}

// The reference stays good only until the cache is emptied, which a later call for a new text may
// do. Callers therefore finish with one layout before asking for the next.
const juce::TextLayout& WalkTextCache::layout (const juce::String& text, juce::Colour colour, float width)
{
    // The colour is part of the key because a finished layout carries its colours. The text comes
    // last, so a "|" within it cannot be taken for one of the separators before it.
    const auto key = juce::String::toHexString ((int)colour.getARGB()) + "|" + juce::String (width, 2) + "|" + text;
    if (const auto found = layouts.find (key); found != layouts.end())
        return found->second;
    // A walk shows a few dozen texts; past that the words changed, and the old ones can go.
    if (layouts.size() >= 96)
        layouts.clear();
    // Counts the layouts really built; a text found in the cache leaves it unchanged.
    ++madeCount;
    return layouts.emplace (key, wrappedLayout (text, colour, width)).first->second;
}

const juce::TextLayout& WalkTextCache::failure (const juce::String& text, const juce::String& note,
                                                const FaceColours& colours, float width)
{
    // Failure layouts share the map with plain ones, and the prefix marks their keys.
    juce::String key ("f|");
    // These colours go into the key so that a change of theme builds a new layout. If
    // failureLayout comes to use another colour, it has to be added here, or old colours would
    // stay on screen.
    for (const auto colour : {colours.warning, colours.ink, colours.textStrong})
        key << juce::String::toHexString ((int)colour.getARGB()) << "|";
    // The control character parts text and note, so that "ab" with "c" and "a" with "bc" get
    // different keys.
    key << juce::String (width, 2) << "|" << text << juce::String::charToString (0x1f) << note;
    if (const auto found = layouts.find (key); found != layouts.end())
        return found->second;
    // The limit counts both kinds of layout together, and emptying drops both.
    if (layouts.size() >= 96)
        layouts.clear();
    ++madeCount;
    return layouts.emplace (key, failureLayout (text, note, colours, width, failureGap)).first->second;
}

// Needs a plan and a layout that are not null. The boxes already have the scroll taken off, so
// p.scroll serves here only to place the scroll bar's thumb.
void drawSetupSteps (juce::Graphics& g, const WalkPaint& p)
{
    // Stands in when there is no cache. The next call to either helper overwrites it, so a
    // returned layout has to be drawn before another is asked for.
    juce::TextLayout scratch;
    const auto words = [&] (const juce::String& text, juce::Colour colour, float width) -> const juce::TextLayout&
    {
        if (p.texts != nullptr)
            return p.texts->layout (text, colour, width);
        scratch = wrappedLayout (text, colour, width);
        return scratch;
    };
    const auto failure = [&] (const SetUpStep& step, float width) -> const juce::TextLayout&
    {
        if (p.texts != nullptr)
            return p.texts->failure (step.text, step.failureDetail, p.colours, width);
        scratch = failureLayout (step.text, step.failureDetail, p.colours, width, failureGap);
        return scratch;
    };

    const auto& plan = *p.plan;
    const auto& walk = *p.layout;
    const auto& c = p.colours;
    const auto hovered = [&] (std::uint32_t kind, int index)
    { return p.hoverKind == (int)kind && p.hoverIndex == index ? 1.0f : 0.0f; };
    // A press counts only while the pointer is still over the same control; dragging off it brings
    // back the resting look.
    const auto pressed = [&] (std::uint32_t kind, int index)
    { return p.pressKind == (int)kind && p.pressIndex == index && hovered (kind, index) > 0.0f ? 1.0f : 0.0f; };

    if (p.normalWindow)
    {
        // Drawn before the clip is set, in the one pixel the view leaves free at the walk's top.
        // It reaches 18 past the text on both sides: with edges at 19 and 385 it runs from 1 to
        // 403.
        g.setColour (c.separator);
        fillCrispHorizontal (g, plan.left - 18.0f, plan.walkTop, plan.right - plan.left + 36.0f, 1.0f);
    }

    {
        // The clip ends with this block. The scroll bar and the footer come after it, and the
        // footer lies below the view, where it would be cut off.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (walk.viewport.getSmallestIntegerContainer());
        for (size_t i = 0; i < walk.cards.size(); ++i)
        {
            const auto& card = walk.cards[i];
            if (!juce::Rectangle<float> (walk.viewport.getX(), card.top, walk.viewport.getWidth(), card.height)
                     .intersects (walk.viewport))
                continue;
            const auto& step = plan.step (card.step);
            const bool current = card.step == plan.current;

            // a. The open card of a walk with a heading.
            if (!card.cardBox.isEmpty())
            {
                // The frame takes the full tone and the fill only 8 percent of it, so the words on
                // it stay readable and a failed step still stands out.
                const auto tone = step.failed ? c.warning : c.ink;
                g.setColour (c.background.interpolatedWith (tone, 0.08f));
                fillCrispRect (g, card.cardBox);
                g.setColour (tone);
                strokeCrispRect (g, card.cardBox, 1.0f, false);
            }

            // b, f. The warning icon, else the done mark or the number.
            if (!card.iconBox.isEmpty())
                drawNoticeIcon (g, card.iconBox, 1, c.warning);
            else if (!card.markBox.isEmpty())
            {
                if (step.done)
                {
                    const auto x = card.markBox.getX(), y = card.markBox.getY() + 4.0f;
                    juce::Path tick;
                    tick.startNewSubPath (x + 1.5f, y + 6.5f);
                    tick.lineTo (x + 4.5f, y + 9.5f);
                    tick.lineTo (x + 10.5f, y + 2.5f);
                    g.setColour (c.ink);
                    g.strokePath (tick, juce::PathStrokeType (1.5f));
                }
                else
                {
                    // Ink marks the current step's number only when steps are shown one at a time;
                    // on the page of all steps the numbers look alike. Steps count from 0 in the
                    // code and from 1 on screen.
                    g.setColour (current && !plan.everyStep ? c.ink : c.textSecondary);
                    g.setFont (titleFont());
                    g.drawText (juce::String (card.step + 1), card.markBox, juce::Justification::centredLeft, false);
                }
            }

            // d. The link that switches between one step and every step.
            if (!card.toggleBox.isEmpty())
            {
                // Has to be the same choice of kind as in layoutWalk, or the link would not react
                // to the pointer.
                const auto kind = plan.everyStep ? zoneKind::walkOne : zoneKind::walkAll;
                const auto colour = hovered (kind, 0) > 0.0f ? c.ink : c.textStrong;
                drawFitted (g, plan.everyStep ? oneStepText : everyStepText, buttonFont(), colour, card.toggleBox,
                            juce::Justification::centredLeft);
                g.setColour (colour);
                fillCrispHorizontal (g, card.toggleBox.getX(), card.toggleBox.getBottom() - 1.0f,
                                     card.toggleBox.getWidth(), 1.0f);
            }

            // c. The counter, one step at a time.
            if (!card.headerBox.isEmpty() && !plan.everyStep)
            {
                g.setColour (c.textSecondary);
                g.setFont (buttonFont());
                g.drawText (labelOf (plan, card.step), card.headerBox, juce::Justification::centredLeft, true);
            }

            // e. The position words.
            if (!card.introBox.isEmpty())
            {
                const auto& text = words (plan.positionText, c.textSecondary, card.introBox.getWidth());
                drawLayoutOptical (g, text, card.introBox.withHeight (text.getHeight() + 2.0f), false,
                                   plan.positionText);
            }

            // g. The title.
            if (!card.titleBox.isEmpty())
            {
                // Hover goes first, then the quieter colour for done or folded steps. The index is
                // the step, so hovering a footer dot also lights the title of that step when its
                // card is shown.
                const auto colour = hovered (zoneKind::walkDot, card.step) > 0.0f ? c.ink
                                    : (step.done || card.folded)                  ? c.textStrong
                                                                                  : c.ink;
                drawFitted (g, step.title, titleFont(), colour, card.titleBox, juce::Justification::centredLeft);
            }

            // h. The words, and the failure note under them.
            if (!card.textBox.isEmpty())
            {
                const auto w = card.textBox.getWidth();
                // Each line starts at the box's edge by its first letter's ink, not its advance.
                const bool failed = carriesFailureNote (step);
                const auto& text = failed ? failure (step, w) : words (step.text, c.textSecondary, w);
                drawLayoutOptical (g, text, card.textBox.withHeight (text.getHeight() + 2.0f), false,
                                   failed ? failureText (step.text, step.failureDetail) : step.text);
            }

            // i, j. The step's button and "Show folder".
            if (!card.buttonBox.isEmpty())
            {
                // On the page of all steps the plan says which buttons are emphasised. Otherwise
                // the step's button is, until the step is done and "Next" takes over.
                const bool primary = plan.everyStep ? step.primary : !step.done;
                drawButton (g, card.buttonBox, step.button, primary, hovered (zoneKind::stepButton, card.step),
                            pressed (zoneKind::stepButton, card.step), c);
            }
            if (!card.folderBox.isEmpty())
                drawButton (g, card.folderBox, folderText, false, hovered (zoneKind::stepFolder, card.step),
                            pressed (zoneKind::stepFolder, card.step), c);

            // k. The pictures, and the further parts.
            const auto drawPicture = [&] (const juce::String& key, juce::Rectangle<float> box, int index)
            {
                if (box.isEmpty() || !plan.picture)
                    return;
                const auto image = plan.picture (key);
                if (!image.isValid())
                    return;
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                // Stretching does not visibly distort the picture, because pictureHeight derived
                // the box from its proportions; only the rounding to a whole pixel differs.
                g.drawImage (image, box, juce::RectanglePlacement::stretchToFit);
                g.setColour (hovered (zoneKind::stepPicture, index) > 0.0f ? c.ink : c.separator);
                strokeCrispRect (g, box, 1.0f, false);
            };
            drawPicture (step.picture, card.pictureBox, card.step * 3);
            for (size_t j = 0; j < card.parts.size() && j < step.details.size(); ++j)
            {
                const auto& part = card.parts[j];
                // Stays empty when there is no caption or it has no lines; the number is then
                // placed by its marker box instead.
                auto baseline = std::optional<float>();
                if (!part.text.isEmpty())
                {
                    const auto& caption = words (step.details[j].first, c.ink, part.text.getWidth());
                    caption.draw (g, part.text.withHeight (part.text.getHeight() + 2.0f));
                    // The line's origin is measured from the top of the layout, so the caption's
                    // own top is added to get the baseline on the face.
                    if (caption.getNumLines() > 0)
                        baseline = part.text.getY() + caption.getLine (0).lineOrigin.y;
                }
                // Numbered in order, as the DAW's own page numbers the same parts, on the
                // caption's first line as a list's numbers stand.
                if (!part.marker.isEmpty())
                {
                    g.setFont (buttonFont());
                    const auto number = juce::String ((int)j + 1);
                    if (baseline)
                        drawTextOptical (g, number, part.marker.getX(), *baseline, c.textSecondary);
                    else
                    {
                        g.setColour (c.textSecondary);
                        g.drawText (number, part.marker, juce::Justification::centredLeft, false);
                    }
                }
                drawPicture (step.details[j].second, part.picture, card.step * 3 + (int)j + 1);
            }

            // l. The rule under a card.
            const bool lastCard = i + 1 == walk.cards.size();
            if (plan.everyStep || (plan.foldedForm && !lastCard))
            {
                // Lies on the next card's first pixel, which buildStepLayout keeps free with its 1
                // above the padding. Folded steps have rules between them only, the page of all
                // steps has one under the last card too, and a single step has none.
                g.setColour (c.separator);
                fillCrispHorizontal (g, plan.left, card.top + card.height, plan.right - plan.left, 1.0f);
            }
        }
    }

    // 4. The scroll bar.
    if (walk.maxScroll > 0.5f)
    {
        const auto v = walk.viewport.getHeight();
        const auto s = walk.maxScroll;
        // The thumb's share of the track is the view's share of the whole. A view of 395 with a
        // scroll range of 104 gives 395 * 395 / 499, so 313; a very long walk still gets 16.
        const auto thumb = std::round (juce::jmax (16.0f, v * v / (s + v)));
        // Runs from the view's top at scroll 0 to its bottom at the full range, given the scroll
        // as layoutWalk limited it. The check above for more than 0.5 also keeps this from
        // dividing by 0.
        const auto y = std::round ((v - thumb) * p.scroll / s + walk.viewport.getY());
        g.setColour (c.lineStrong);
        fillCrispRect (g, {plan.right + 9.0f, y, 3.0f, thumb});
    }

    // 5. The footer.
    drawWalkFooter (g, p);
}

// Paints what addWalkFooterZones placed, so a button or a row of dots without zones is simply
// absent. It draws nothing on the page of all steps.
void drawWalkFooter (juce::Graphics& g, const WalkPaint& p)
{
    const auto& plan = *p.plan;
    const auto& walk = *p.layout;
    const auto& c = p.colours;
    const auto hovered = [&] (std::uint32_t kind, int index)
    { return p.hoverKind == (int)kind && p.hoverIndex == index ? 1.0f : 0.0f; };
    const auto pressed = [&] (std::uint32_t kind, int index)
    { return p.pressKind == (int)kind && p.pressIndex == index && hovered (kind, index) > 0.0f ? 1.0f : 0.0f; };

    if (!plan.everyStep)
    {
        g.setColour (c.separator);
        fillCrispHorizontal (g, plan.left - 18.0f, plan.contentHeight - 54.0f, plan.right - plan.left + 36.0f, 1.0f);
        for (const auto& z : walk.zones)
            if (z.kind == zoneKind::walkPrevious || z.kind == zoneKind::walkNext)
            {
                const bool next = z.kind == zoneKind::walkNext;
                // Both buttons use index 0 in their zones, so hover and press are looked up with 0
                // and told apart by kind.
                drawButton (g, z.bounds, next ? nextText : previousText, next && walk.nextPrimary, hovered (z.kind, 0),
                            pressed (z.kind, 0), c);
            }
        // Folded titles use the same zone kind as the dots. They lie wholly in the view, which
        // ends at this rule, so the test on their top keeps dots from being painted over them.
        const auto rule = plan.contentHeight - 54.0f;
        for (const auto& z : walk.zones)
            if (z.kind == zoneKind::walkDot && z.bounds.getY() >= rule)
            {
                const auto centre = z.bounds.getCentre();
                const bool hover = hovered (z.kind, z.index) > 0.0f;
                // Tested before done, so the current step shows the large dot even when it is
                // finished.
                if (z.index == plan.current)
                {
                    g.setColour (c.ink);
                    g.fillEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (centre));
                }
                else if (plan.step (z.index).done)
                {
                    juce::Path tick;
                    tick.startNewSubPath (centre.x - 4.0f, centre.y + 0.5f);
                    tick.lineTo (centre.x - 1.08f, centre.y + 3.5f);
                    tick.lineTo (centre.x + 4.0f, centre.y - 3.5f);
                    g.setColour (hover ? c.ink : c.textStrong);
                    g.strokePath (
                        tick, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                }
                else
                {
                    g.setColour (hover ? c.ink : c.textSecondary);
                    g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (centre));
                }
            }
    }
}

void drawWalkHeadingWords (juce::Graphics& g, const juce::String& title, const juce::String& subtitle, float left,
                           float right, const FaceColours& c)
{
    // The 58 leaves room for the 44 wide area and the gap of 14 that walkHeadingHeight also
    // counts; the two must change together.
    const auto x = left + 58.0f;
    const auto width = right - x;
    const auto titleLayout = wrappedTitleLayout (title, c.ink, width);
    const auto subLayout = wrappedLayout (subtitle, c.textSecondary, width);
    const auto th = titleLayout.getHeight();
    const auto sh = subtitle.isEmpty() ? 0.0f : subLayout.getHeight();
    // Centres the words in the 44 from 64 down: a title of 20 and a subtitle of 18 leave 6, so
    // they start at 67. Words taller than 44 start at 64 and grow downwards.
    const auto y = 64.0f + juce::jmax (std::round ((44.0f - th - sh) / 2.0f), 0.0f);
    titleLayout.draw (g, {x, y, width, th + 2.0f});
    if (subtitle.isNotEmpty())
        subLayout.draw (g, {x, y + th + 2.0f, width, sh + 2.0f});
}

} // namespace quorlin::tolven::ui

#include "ui/facepieces/NoticeCard.h"

#include "ui/facepieces/ChainListColours.h"
#include "ui/facepieces/FaceLayoutHelpers.h"
#include "ui/facepieces/FaceText.h"
#include "ui/facepieces/Icons.h"
#include "ui/facepieces/ShortReplaceNote.h"
#include "ui/facepieces/WhyTexts.h"
#include "ui/theme/ButtonLooks.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"
#include "ui/windowtexts/Notices.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    juce::Font titleFont()
    {
        return faceFont (14.0f, 600);
    }

    juce::Font countFont()
    {
        return faceFont (14.0f, 400);
    }

    float widthOf (const juce::Font& font, const juce::String& text)
    {
        return std::ceil (textWidth (font, text));
    }

    juce::TextLayout titleLayoutAt (const juce::String& text, juce::Colour colour, float width)
    {
        auto string = pitchedString (titleFont());
        string.append (text, titleFont(), colour);
        juce::TextLayout layout;
        layout.createLayout (string, juce::jmax (1.0f, width));
        return layout;
    }

    int lineCount (const juce::TextLayout& layout)
    {
        return juce::jmax (1, layout.getNumLines());
    }

    void addStrips (std::vector<juce::Rectangle<float>>& lines, juce::Rectangle<float> box)
    {
        const auto strips = stripRects (box, 20.0f);
        lines.insert (lines.end(), strips.begin(), strips.end());
    }
} // namespace

juce::String noticePutAwayKey (const Notice& notice)
{
    return juce::String (notice.id) + ":" + notice.title + ":" + notice.text;
}

juce::TextLayout titleLayoutIn (const juce::String& text, juce::Colour colour, float width)
{
    const auto balanced = balancedWidth ("n", text, width, [&] (float w) { return titleLayoutAt (text, colour, w); });
    return titleLayoutAt (text, colour, balanced);
}

juce::String failureText (const juce::String& text, const juce::String& extra)
{
    const auto parts = firstSentenceOf (text);
    auto whole = parts.first;
    if (parts.rest.isNotEmpty())
        whole << "\n" << parts.rest;
    if (extra.isNotEmpty())
        whole << "\n" << extra;
    return whole;
}

juce::TextLayout failureLayout (const juce::String& text, const juce::String& extra, const FaceColours& colours,
                                float width, float gap)
{
    const auto parts = firstSentenceOf (text);
    const auto whole = failureText (text, extra);
    const auto layOut = [&] (float w) { return failurePass (parts.first, parts.rest, extra, colours, w); };
    auto layout = layOut (balancedWidth ("f", whole, width, layOut));
    if (gap > 0.0f)
    {
        // The line ranges index the laid-out string, which is `whole`.
        for (int i = 0; i < layout.getNumLines(); ++i)
        {
            auto& line = layout.getLine (i);
            const auto before = whole.substring (0, line.stringRange.getStart());
            const auto breaks = (float)(before.length() - before.removeCharacters ("\n").length());
            line.lineOrigin.y += gap * breaks;
        }
        layout.recalculateSize();
    }
    return layout;
}

juce::String noticeTextAfterTitle (const juce::String& title, const juce::String& text)
{
    // A text that opens with its title says it once, in the title.
    const auto opening = title + ". ";
    return title.isNotEmpty() && text.startsWith (opening) && text.length() > opening.length()
               ? text.substring (opening.length())
               : text;
}

bool putsAwayUnread (const NoticeLayout& l)
{
    return l.firstLabel == "Got it";
}

NoticeLayout buildNoticeLayout (const NoticeCardSource& source)
{
    NoticeLayout l;
    const auto x = source.x, w = source.w;
    bool stateCard = false;

    // 1. What the card says.
    if (source.clipShown)
    {
        // The same words as the clipping notice that follows it in the list.
        l.title = "Your input is clipping";
        l.text = "Turn the gain down on your interface.";
        l.tone = 2;
    }
    else if (source.notice != nullptr && source.notice->text.isNotEmpty())
    {
        const auto& n = *source.notice;
        stateCard = true;
        l.title = source.title;
        l.text = noticeTextAfterTitle (l.title, source.shortText ? noticeShortForm (n) : noticeCardText (n));
        l.tone = n.id == 0 || n.id == 48 ? 2 : n.id == 58 ? 3 : n.minor ? 0 : 1;
        if (n.action != 0 && n.button.isNotEmpty())
        {
            l.firstLabel = n.button;
            l.secondLabel = n.putAwayLabel;
        }
    }
    else if (source.tabNote != nullptr)
    {
        const auto& note = *source.tabNote;
        if (note.title.isEmpty())
            return {};
        l.title = note.title;
        l.text = note.text;
        if (source.tabRowsPresent && note.button.isNotEmpty())
            l.firstLabel = l.firstSpoken = note.button;
        if (note.key.isNotEmpty())
        {
            if (l.firstLabel.isNotEmpty())
                l.canPutAway = true;
            else
            {
                l.firstLabel = "Got it";
                l.firstSpoken = "Got it, put away " + l.title;
            }
        }
    }
    if (l.text.isEmpty())
        return {};

    // 2. Flags.
    l.foldable = stateCard && (l.tone == 1 || l.tone == 2);
    l.folded = l.foldable && source.putAway;
    const auto firstWidth = l.firstLabel.isEmpty() ? 0.0f : widthOf (titleFont(), l.firstLabel) + 24.0f;
    l.accentFirst = firstWidth > 0.0f && l.tone != 0 && !putsAwayUnread (l) &&
                    !(stateCard && (source.notice->action == 5 ||
                                    (source.notice->action == 10 && l.firstLabel == "Install anyway")));
    // The quit question is answered by its own two buttons: a pager would lead away from it.
    const bool countShows =
        source.noticeCount > 1 && !source.clipShown && stateCard && source.notice->id != quitQuestionId;
    const bool cross = stateCard ? source.notice->canPutAway : l.canPutAway;

    // 3-4. One line or full.
    const auto titleWidth = widthOf (titleFont(), l.title);
    const bool oneLine = titleWidth <= (w - 75.0f) + 0.5f;
    const bool opensByDefault = (stateCard && (l.tone == 1 || l.tone == 2)) || l.secondLabel.isNotEmpty();
    l.compact = !source.wide && oneLine && l.secondLabel.isEmpty() && source.foldFlag == opensByDefault;

    if (l.compact)
    {
        l.height = 44.0f;
        l.titleBand = {x + 1.0f, 1.0f, w - 2.0f, 42.0f};
        l.foldBox = {x + w - 30.0f, 10.0f, 24.0f, 24.0f};
        l.icon = {x + 10.0f, 12.0f, 20.0f, 20.0f};
        auto right = x + w - 30.0f;
        const auto buttonX = x + w - 38.0f - firstWidth;
        // "Got it" would put away a text the one line doesn't show: it waits in the opened card.
        if (firstWidth > 0.0f && !putsAwayUnread (l) && buttonX >= titleWidth + (x + 37.0f) + 8.0f)
        {
            l.firstButton = {buttonX, 7.0f, firstWidth, 30.0f};
            right = buttonX;
        }
        // Without its button the label stays: the title tells a screen reader what opening shows.
        l.titleBox = {x + 37.0f, 12.0f, right - 8.0f - (x + 37.0f), 20.0f};
        l.card = {x, 0.0f, w, l.height};
        return l;
    }

    // 5-6. The full card's top line.
    const auto q = x + 13.0f, r = x + w - 13.0f;
    l.icon = {x + 11.0f, 14.0f, 20.0f, 20.0f};
    float limit = r;
    if (cross)
    {
        l.closeBox = {x + w - 32.0f, 14.0f, 20.0f, 20.0f};
        limit = x + w - 40.0f;
        if (!source.wide && stateCard && l.secondLabel.isEmpty())
        {
            l.foldBox = {x + w - 56.0f, 14.0f, 20.0f, 20.0f};
            limit = x + w - 64.0f;
            l.titleBand = {x + 1.0f, 1.0f, w - 2.0f, 35.0f};
        }
    }
    else if (!(source.wide && !l.foldable))
    {
        l.foldBox = {x + w - 32.0f, 14.0f, 20.0f, 20.0f};
        limit = x + w - 40.0f;
        l.titleBand = {x + 1.0f, 1.0f, w - 2.0f, l.folded ? 47.0f : 35.0f};
    }

    // 7. The title.
    const auto lines = (float)lineCount (titleLayoutIn (l.title, juce::Colours::black, limit - (x + 38.0f)));
    l.titleBox = {x + 38.0f, 14.0f, limit - (x + 38.0f), 20.0f * lines};
    auto y = 20.0f * lines + 14.0f + (l.folded ? 0.0f : 4.0f);

    // 8. The text.
    if (!l.folded)
    {
        const auto height = std::ceil (wrappedFull (l.text, juce::Colours::black, w - 26.0f).getHeight());
        l.textBox = {q, y, w - 26.0f, height};
        y += height;
    }

    // 9-10. The buttons, or the count row.
    float row = 0.0f;
    if (firstWidth > 0.0f && !l.folded)
    {
        y += 8.0f;
        row = 30.0f;
        l.firstButton = {q, y, firstWidth, 30.0f};
        if (l.secondLabel.isNotEmpty())
            l.secondButton = {q + firstWidth + 8.0f, y, widthOf (titleFont(), l.secondLabel) + 24.0f, 30.0f};
    }
    else if (countShows)
    {
        y += 6.0f;
        row = 20.0f;
    }
    if (!l.firstButton.isEmpty() || l.folded)
        l.firstLabel = l.firstButton.isEmpty() ? juce::String() : l.firstLabel;
    if (countShows && row > 0.0f)
    {
        l.countWords = juce::String (source.noticeIndex + 1) + " of " + juce::String (source.noticeCount) + " · ";
        // The last notice's link goes round to the first, and says so.
        l.nextLabel = source.noticeIndex + 1 >= source.noticeCount ? "First" : "Next";
        const auto t = widthOf (countFont(), l.nextLabel);
        const auto o = widthOf (countFont(), l.countWords);
        const auto top = y + (row - 20.0f) / 2.0f;
        const auto nextX = std::round (r + rightSideBearing (countFont(), l.nextLabel) - t);
        l.nextButton = {nextX, top, t, 20.0f};
        // The link's focus ring stands outside it: the count keeps clear of the ring.
        l.countBox = {nextX - noticeCountGap - o, top, o, 20.0f};
    }

    // 11.
    y += row + 14.0f;
    l.height = y;
    l.card = {x, 0.0f, w, y};
    return l;
}

float noticeFootRowHeight (const NoticeLayout& l)
{
    return !l.firstButton.isEmpty()  ? l.firstButton.getHeight()
           : !l.nextButton.isEmpty() ? l.nextButton.getHeight()
                                     : 0.0f;
}

bool noticeButtonsPinned (const NoticeLayout& l, float room)
{
    // The pager pins as the buttons do: a long text never hides the way to the other notices.
    const auto foot = noticeFootRowHeight (l);
    return foot > 0.0f && !l.compact && l.height > room + 0.5f && room >= foot + 56.0f;
}

float noticeMargin (const NoticeLayout& l, float room)
{
    const auto t = l.titleBox.getY() + juce::jmin (l.titleBox.getHeight(), 20.0f) - 14.0f;
    if (room >= t + 28.0f)
        return 14.0f;
    return juce::jmax (1.0f, std::floor ((room - t) / 2.0f));
}

std::vector<juce::Rectangle<float>> noticeLineRects (const NoticeLayout& l, bool pinned)
{
    std::vector<juce::Rectangle<float>> lines;
    addStrips (lines, l.titleBox);
    addStrips (lines, l.textBox);
    // A pinned foot row (the buttons, the pager beside them) stands still: it is no line of the text.
    if (pinned)
        return lines;
    if (!l.firstButton.isEmpty())
        lines.push_back (l.secondButton.isEmpty() ? l.firstButton : l.firstButton.getUnion (l.secondButton));
    if (!l.nextButton.isEmpty())
        lines.push_back (l.countBox.getUnion (l.nextButton));
    return lines;
}

float noticeShownHeight (const NoticeLayout& l, float room)
{
    if (l.height <= 0.0f)
        return 0.0f;
    const bool pinned = noticeButtonsPinned (l, room);
    if (pinned || l.height <= room)
        return juce::jmin (room, l.height);

    // Cut at the bottom of the last whole line that fits with the margin below it.
    const auto g = noticeMargin (l, room);
    const auto h = 14.0f - g;
    float best = -1.0f;
    for (const auto& line : noticeLineRects (l, pinned))
    {
        const auto m = line.getBottom() - h;
        if (room >= m + g)
            best = juce::jmax (best, m);
    }
    return best >= 0.0f ? best + g : juce::jmin (room, l.height);
}

std::vector<float> noticeScrollStops (const NoticeLayout& l, float room)
{
    const auto shown = noticeShownHeight (l, room);
    if (l.height <= 0.0f || l.height <= shown)
        return {0.0f};

    const bool pinned = noticeButtonsPinned (l, room);
    const auto margin = noticeMargin (l, room);
    const auto lines = noticeLineRects (l, pinned);
    float f = 0.0f;
    for (const auto& line : lines)
        f = juce::jmax (f, line.getBottom());
    auto last = f - 14.0f - shown + 2.0f * margin;
    if (pinned)
        last += noticeFootRowHeight (l) + 10.0f;

    std::vector<float> stops;
    for (const auto& line : lines)
    {
        stops.push_back (juce::jmax (line.getY() - 14.0f, 0.0f));
        if (line.getY() - 14.0f >= last - 0.01f)
            break;
    }
    if (stops.empty() || stops.back() < last - 0.01f)
        stops.push_back (std::ceil (last));
    return stops;
}

float noticeThumbLength (float track, float maxScroll)
{
    return std::round (juce::jmax (track * track / (track + maxScroll), 16.0f));
}

juce::Colour noticeToneColour (int tone, const FaceColours& c)
{
    return tone == 1 ? c.warning : tone == 2 ? c.danger : tone == 3 ? c.ink : c.textSecondary;
}

void drawNoticeIcon (juce::Graphics& g, juce::Rectangle<float> box, int tone, juce::Colour colour)
{
    const auto& grid = pixelGrid();
    const auto s = grid.scale;
    const auto stroke = juce::jmax (std::round (1.4f * s), 1.0f);
    auto side = std::round (16.0f * s);
    if (std::fmod (side - stroke, 2.0f) != 0.0f)
        side -= 1.0f;
    const auto unit = side / s / 16.0f;
    const auto icon = juce::Rectangle<float> (side / s, side / s).withCentre (box.getCentre());
    const auto left = grid.fromDeviceX (std::round (grid.originX + icon.getX() * s));
    const auto top = grid.fromDeviceY (std::round (grid.originY + icon.getY() * s));
    const auto at = [&] (float ux, float uy) { return juce::Point<float> (left + ux * unit, top + uy * unit); };
    const auto bar = [&] (float from, float length)
    {
        const auto thick = stroke / s;
        fillCrispRect (g, {left + 8.0f * unit - thick / 2.0f, top + from * unit, thick, length * unit});
    };

    g.setColour (colour);
    const juce::PathStrokeType line (1.4f * unit, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    if (tone == 1)
    {
        juce::Path triangle;
        triangle.startNewSubPath (at (8.0f, 1.0f));
        triangle.lineTo (at (15.5f, 15.0f));
        triangle.lineTo (at (0.5f, 15.0f));
        triangle.closeSubPath();
        g.strokePath (triangle, line);
        bar (6.0f, 4.5f);
        bar (11.6f, 1.4f);
    }
    else if (tone == 3)
    {
        juce::Path arrow;
        arrow.startNewSubPath (at (1.5f, 8.0f));
        arrow.lineTo (at (14.0f, 8.0f));
        arrow.startNewSubPath (at (9.5f, 3.5f));
        arrow.lineTo (at (14.0f, 8.0f));
        arrow.lineTo (at (9.5f, 12.5f));
        g.strokePath (arrow, line);
    }
    else
    {
        const auto t = stroke / s;
        g.drawEllipse (juce::Rectangle<float> (left, top, 16.0f * unit, 16.0f * unit).reduced (t / 2.0f), t);
        if (tone == 2)
        {
            bar (3.8f, 5.2f);
            bar (10.6f, 1.4f);
        }
        else
        {
            bar (4.0f, 1.4f);
            bar (6.8f, 5.2f);
        }
    }
}

void drawNoticeCard (juce::Graphics& g, const NoticeLayout& l, const NoticeCardPaint& p, const FaceColours& c)
{
    if (l.height <= 0.0f || p.area.isEmpty())
        return;

    // 1-3. Fill and frame in the card's tone.
    const auto tone = noticeToneColour (l.tone, c);
    const bool loud = l.tone == 1 || l.tone == 2;
    const auto fill = loud ? c.background.interpolatedWith (tone, 0.09f) : c.surface;
    g.setColour (fill);
    fillCrispRect (g, p.area);
    g.setColour (loud ? tone : c.lineStrong);
    strokeCrispRect (g, p.area, 1.0f, false);

    g.saveState();
    bool saved = true;
    g.reduceClipRegion (p.area.reduced (1.0f).getSmallestIntegerContainer());

    // 5. The scroll bar.
    if (p.maxScroll > 0.5f)
    {
        const auto track = p.area.getHeight() - 4.0f;
        const auto thumb = noticeThumbLength (track, p.maxScroll);
        g.setColour (c.lineStrong);
        fillCrispRect (g, {p.area.getRight() - 6.0f,
                           std::round ((track - thumb) * p.scroll / p.maxScroll + p.area.getY() + 2.0f), 2.0f, thumb});
    }
    // The text scrolls under the card's margins, never across its border.
    if (!p.textBox.isEmpty())
        g.reduceClipRegion (p.textBox.getSmallestIntegerContainer());

    const auto moved = [&] (juce::Rectangle<float> r) { return r.translated (0.0f, p.contentTop); };

    // 7-10. The title band, the icon, the cross and the fold mark.
    if (!l.titleBand.isEmpty() && p.titleHovered)
    {
        g.setColour (loud ? c.background.interpolatedWith (tone, 0.16f) : c.surface);
        fillCrispRect (g, moved (l.titleBand).getIntersection (p.area.reduced (1.0f)));
    }
    drawNoticeIcon (g, moved (l.icon), l.tone, tone);
    if (!l.closeBox.isEmpty())
    {
        const auto box = moved (l.closeBox);
        auto ink = c.textSecondary;
        if (p.closeHovered)
        {
            ButtonLook look;
            look.bare = true;
            look.hover = 1.0f;
            look.press = p.closePressed ? 1.0f : 0.0f;
            paintButtonState (g, box, buttonColoursOf (chainListColours (c)), look);
            ink = c.ink;
        }
        drawCloseIcon (g, box, ink);
    }
    if (!l.foldBox.isEmpty())
    {
        const auto box = moved (l.foldBox);
        const auto ink = p.titleHovered ? c.ink : loud ? tone : c.textStrong;
        l.compact || l.folded ? drawChevronDown (g, box, ink) : drawChevronUp (g, box, ink);
    }

    // 11-12. The title and the text.
    const auto titleColour = loud ? tone : c.ink;
    if (l.compact)
    {
        const auto box = moved (l.titleBox);
        drawTextLeft (g, fittedText (l.title, titleFont(), box), titleFont(), titleColour, box.getX(),
                      box.getCentreY() + capHeight (titleFont()) / 2.0f);
    }
    else
    {
        const auto box = moved (l.titleBox);
        titleLayoutIn (l.title, titleColour, box.getWidth()).draw (g, box.withHeight (box.getHeight() + 2.0f));
    }
    if (!l.textBox.isEmpty())
    {
        const auto box = moved (l.textBox);
        wrappedFull (l.text, c.ink, box.getWidth()).draw (g, box.withHeight (box.getHeight() + 2.0f));
    }

    // 13-16. The buttons and the count row, pinned ones outside the text's clip.
    if (p.pinned)
    {
        g.restoreState();
        saved = false;
    }
    // A button in the card's base colour at rest, shaded towards the pressed tone by hover and
    // press, framed in the strong line towards ink: the first button when it isn't the card's
    // main action, and always the second.
    const auto base = loud ? c.background : c.surface;
    const auto drawPlainButton = [&] (juce::Rectangle<float> box, const juce::String& label, bool hovered, bool held)
    {
        ButtonLook look;
        look.hover = hovered ? 1.0f : 0.0f;
        look.press = held ? 1.0f : 0.0f;
        look.tint = base;
        g.setColour (paintButtonState (g, box, buttonColoursOf (chainListColours (c)), look));
        g.setFont (titleFont());
        g.drawText (label, box, juce::Justification::centred, false);
    };
    if (!p.firstZone.isEmpty() && l.firstLabel.isNotEmpty())
    {
        if (l.accentFirst && !p.walkClaimsAction)
        {
            auto fillColour = tone;
            if (p.firstHovered)
                fillColour = fillColour.interpolatedWith (c.ink, p.firstPressed ? 0.3f : 0.15f);
            g.setColour (fillColour);
            fillCrispRect (g, p.firstZone);
            g.setColour (c.background);
            g.setFont (titleFont());
            g.drawText (l.firstLabel, p.firstZone, juce::Justification::centred, false);
        }
        else
            drawPlainButton (p.firstZone, l.firstLabel, p.firstHovered, p.firstPressed);
    }
    if (!p.secondZone.isEmpty() && l.secondLabel.isNotEmpty())
        drawPlainButton (p.secondZone, l.secondLabel, p.secondHovered, p.secondPressed);
    if (!p.nextZone.isEmpty())
    {
        const auto baseline = p.nextZone.getCentreY() + capHeight (countFont()) / 2.0f;
        const auto countX = moved (l.countBox).getX();
        drawTextLeft (g, l.countWords, countFont(), c.textSecondary, countX, baseline);
        const auto nextColour = p.nextHovered ? c.ink : c.textStrong;
        drawTextLeft (g, l.nextLabel, countFont(), nextColour, p.nextZone.getX(), baseline);
        g.setColour (nextColour);
        fillCrispHorizontal (g, p.nextZone.getX(), baseline + 2.0f, p.nextZone.getWidth(), 1.0f);
    }
    if (saved)
        g.restoreState();
}

juce::String noticeSourceKey (const NoticeCardSource& source)
{
    juce::StringArray parts{juce::String (source.x),
                            juce::String (source.w),
                            juce::String ((int)source.wide),
                            juce::String ((int)source.clipShown),
                            source.title,
                            juce::String ((int)source.shortText),
                            juce::String (source.noticeCount),
                            juce::String (source.noticeIndex),
                            juce::String ((int)source.foldFlag),
                            juce::String ((int)source.putAway),
                            juce::String ((int)source.tabRowsPresent)};
    if (const auto* n = source.notice)
        parts.addArray ({"notice", n->text, n->shortText, juce::String (n->id), juce::String ((int)n->minor),
                         juce::String (n->action), n->button, n->putAwayLabel, juce::String ((int)n->canPutAway)});
    if (const auto* note = source.tabNote)
        parts.addArray ({"tab", note->title, note->text, note->button, note->key});
    // A unit separator keeps two fields from reading as one.
    return parts.joinIntoString (juce::String::charToString (0x1f));
}

juce::String noticeCardText (const Notice& notice)
{
    return notice.shortText.isNotEmpty() ? notice.shortText : notice.text;
}

juce::String noticeShortForm (const Notice& notice)
{
    return shortReplaceNote (noticeCardText (notice));
}

} // namespace quorlin::tolven::ui

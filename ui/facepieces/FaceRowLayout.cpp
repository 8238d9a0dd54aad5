#include "ui/facepieces/FaceRowLayout.h"

#include "ui/facepieces/FaceText.h"
#include "ui/theme/PixelGrid.h"
#include "ui/theme/TextLines.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quorlin::tolven::ui
{
namespace
{
    const juce::String dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));

    juce::Font rowNameFont()
    {
        return faceFont (16.0f, 500);
    }

    juce::Font bodyStyle()
    {
        return faceFont (14.0f, 400);
    }

    float ceilWidth (const juce::Font& font, const juce::String& text)
    {
        return text.isEmpty() ? 0.0f : std::ceil (measuredWidth (font, text));
    }
} // namespace

RowControls rowControls (const RowLayoutFacts& row)
{
    const auto kind = row.words.kind;
    RowControls c;
    c.hasKindControl = kind != 0;
    if (kind == 1)
        c.hasButton = false;
    else if (row.words.yours)
        c.hasButton = true;
    else if (kind == 2 || kind == 4)
        c.hasButton = std::find (row.actionTypes.begin(), row.actionTypes.end(), 5) != row.actionTypes.end();
    else
        c.hasButton = kind == 0 && row.role == 2;
    c.statusBeforeControls = !(row.words.on || row.note.isNotEmpty() || (!c.hasButton && kind != 1));
    return c;
}

float rowTextLimit (const RowLayoutFacts& row, float right, const juce::String& status)
{
    const auto c = rowControls (row);
    const auto w = ceilWidth (bodyStyle(), status);
    const auto d = status.isEmpty() ? 0.0f : (c.statusBeforeControls || w > 62.0f ? w : 62.0f);
    auto g = (c.statusBeforeControls ? right - 15.0f - 30.0f - 12.0f : right - 22.0f) - d - 12.0f;
    if (d == 0.0f || g >= right - 19.0f)
        g = right - 19.0f;

    const auto kind = row.words.kind;
    if (kind == 0 && !c.hasButton)
        return g;
    const auto k = 30.0f * static_cast<float> ((kind != 0 ? 1 : 0) + (c.hasButton ? 1 : 0)) +
                   8.0f * static_cast<float> ((c.hasButton ? 1 : 0) - (kind == 0 ? 1 : 0));
    return k > 0.0f ? std::min (right - 15.0f - k - 12.0f, g) : g;
}

RowLaid layRow (const RowLayoutFacts& row, float left, float right, float top, float height)
{
    const auto nameFont = rowNameFont();
    const auto body = bodyStyle();
    const auto x0 = left + 38.0f;
    const auto nameWidth = ceilWidth (nameFont, row.name);
    const auto fits = [&] (const juce::String& status)
    { return nameWidth <= rowTextLimit (row, right, status) - x0 + 0.5f; };

    RowLaid laid;
    laid.name = row.name;
    laid.status = rowStatusLine (row.words);

    if (!fits (laid.status.trim()))
    {
        juce::StringArray shorter;
        if (laid.status.startsWith ("left out "))
            shorter.add ("left out");
        else if (laid.status == row.words.status)
            shorter.addArray (row.shortStatuses);
        if (laid.status.startsWith ("off "))
            shorter.add ("off");
        if (!row.words.yours)
            shorter.add ({});

        for (const auto& candidate : shorter)
        {
            laid.status = candidate.trim();
            if (fits (laid.status))
                break;
        }
    }

    // The mark stands inside the row's band, clear of the shade's edge when the row is lit.
    laid.edgeArea = {right - edgeInset - 7.0f, top + 1.0f, 7.0f, height - 1.0f};

    const auto& words = row.words;
    laid.tag =
        row.tag.isEmpty() && words.yours && words.kind == 2 && words.on ? juce::String ("your plug-in") : row.tag;
    if (laid.tag.isNotEmpty() && laid.tag == laid.status.trim())
        laid.status = {};

    const auto c = rowControls (row);
    const auto statusWidth = ceilWidth (body, laid.status);
    const auto box =
        laid.status.isEmpty() ? 0.0f : (c.statusBeforeControls ? statusWidth : std::max (statusWidth, 62.0f));
    laid.statusArea = {(c.statusBeforeControls ? right - 57.0f : right - 22.0f) - box, top + 1.0f, box, height - 1.0f};

    const auto limit = rowTextLimit (row, right, laid.status) - (words.kind == 4 ? 11.0f : 0.0f);
    const auto tagWidth = ceilWidth (body, laid.tag);
    if (laid.tag.isNotEmpty() && nameWidth + x0 + 8.0f + tagWidth > limit + 0.5f)
    {
        laid.tag = {};
        laid.tagDropped = true;
    }

    const auto room = std::max (limit - x0, 0.0f);
    if (nameWidth + x0 > limit + 0.5f)
    {
        laid.name = shortenMiddle (row.name, nameFont, room, 0.0f, nullptr, 24.0f);
        laid.nameShortened = true;
    }

    const auto shownWidth = ceilWidth (nameFont, laid.name);
    laid.nameArea = {x0, top + 1.0f, std::min (room, shownWidth), height - 1.0f};

    if (words.kind == 4)
        laid.dotArea = {roundHalfAway (x0 + shownWidth - rightSideBearing (nameFont, laid.name) + 6.0f),
                        roundHalfAway ((height - 1.0f) / 2.0f + top + 1.0f - 2.5f), 5.0f, 5.0f};

    if (laid.tag.isNotEmpty())
        laid.tagArea = {laid.nameArea.getRight() + (words.kind == 4 ? 11.0f : 0.0f) + 8.0f, top + 1.0f, tagWidth,
                        height - 1.0f};
    return laid;
}

bool settingNeedsTwoLines (const SettingsLine& row, float textLeft, float textRight)
{
    if ((row.type != 0 && row.type != 6) || !row.value.contains (dot))
        return false;

    const auto u = ceilWidth (rowNameFont(), row.name) + textLeft + 12.0f;
    const auto v = row.badge.isNotEmpty() ? ceilWidth (faceFont (14.0f, 600), row.badge) + 24.0f : 0.0f;
    const auto room = (v > 0.0f ? textRight - v - 12.0f : textRight - 24.0f) - u;
    return measuredWidth (bodyStyle(), row.value) > room;
}

SettingsLayout laySettings (const std::vector<SettingsLine>& rows, float top, float left, float width, float headingGap,
                            float rowHeight)
{
    SettingsLayout layout;
    auto y = top;
    std::optional<float> open;
    const auto textLeft = left + 13.0f;
    const auto textRight = left + width - 13.0f;

    const auto closeBox = [&]
    {
        y += 1.0f;
        layout.boxes.emplace_back (left, *open, width, y - *open);
        open.reset();
    };

    for (const auto& row : rows)
    {
        if (row.type == 4)
        {
            if (open)
                closeBox();
            y += layout.items.empty() ? 12.0f : headingGap;
            layout.items.push_back ({{left, y, width, 18.0f}, false, false});
            y += 24.0f;
            continue;
        }

        SettingsLayout::Item item;
        if (!open)
            open = y;
        else
            item.afterDivider = true;
        item.twoLines = settingNeedsTwoLines (row, textLeft, textRight);
        const auto h = item.twoLines && 46.0f > rowHeight ? 46.0f : rowHeight;
        item.area = {left + 1.0f, y + 1.0f, width - 2.0f, h};
        layout.items.push_back (item);
        y = y + 1.0f + h;
    }

    if (open)
        closeBox();
    layout.height = y;
    return layout;
}

} // namespace quorlin::tolven::ui

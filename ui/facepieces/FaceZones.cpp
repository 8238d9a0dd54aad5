/*
 * Turns the face's zones into string keys, finds the zone under a point and holds the fixed
 * measures of the face in its panel, strip, wide and narrow forms. A zone's kind decides whether
 * its key carries the index, a row number or nothing, and whether it answers without a track.
 * Several tests compare ranges of kinds, so the numbering in zoneKind is part of the logic. No
 * function keeps state between calls.
 */
#include "ui/facepieces/FaceZones.h"

namespace quorlin::tolven::ui
{
namespace
{
    // A kind is its word's place in the table, so the words must follow the numbering in zoneKind;
    // one put in the middle moves all after it. Were the list shorter than the count, the rest
    // would be null pointers.
    const char* fixedWord (std::uint32_t kind)
    {
        static const char* const words[zoneKind::count] = {"",
                                                           "settings",
                                                           "minify",
                                                           "close",
                                                           "peak",
                                                           "source",
                                                           "step",
                                                           "switch",
                                                           "name",
                                                           "button",
                                                           "reverb",
                                                           "level",
                                                           "levelicon",
                                                           "back",
                                                           "setting",
                                                           "look",
                                                           "accent",
                                                           "expand",
                                                           "shape",
                                                           "chain",
                                                           "add",
                                                           "stepbutton",
                                                           "notice",
                                                           "more",
                                                           "noticetitle",
                                                           "noticeclose",
                                                           "noticesecond",
                                                           "",
                                                           "save",
                                                           "presets",
                                                           "mute",
                                                           "addsend",
                                                           "addinput",
                                                           "chooseproject",
                                                           "hear",
                                                           "second",
                                                           "menu",
                                                           "makepreset",
                                                           "tuner",
                                                           "explainer",
                                                           "background",
                                                           "pageexplainer",
                                                           "walkprevious",
                                                           "walknext",
                                                           "walkdot",
                                                           "steppicture",
                                                           "walkall",
                                                           "walkone",
                                                           "stepfolder",
                                                           "changeproject",
                                                           "send",
                                                           "pageup",
                                                           "pagedown",
                                                           "pagereplace",
                                                           "printsetting",
                                                           "tab",
                                                           "replace",
                                                           "choosepreset",
                                                           "undo"};
        return kind < zoneKind::count ? words[kind] : "";
    }

    bool carriesIndex (std::uint32_t kind)
    {
        using namespace zoneKind;
        switch (kind)
        {
        case source:
        case step:
        case setting:
        case look:
        case accent:
        case stepButton:
        case explainer:
        case walkDot:
        case stepFolder:
        case tab:
            return true;
        default:
            return false;
        }
    }

    // Left and top inclusive, right and bottom exclusive.
    bool holds (juce::Rectangle<float> r, juce::Point<float> p)
    {
        // Of two zones meeting at x = 50 only the right one holds a point there, and an empty zone
        // holds none.
        return p.x >= r.getX() && p.y >= r.getY() && p.x < r.getRight() && p.y < r.getBottom();
    }

    bool isNoticeKind (std::uint32_t kind)
    {
        return kind >= zoneKind::notice && kind <= zoneKind::noticeSecond;
    }
} // namespace

// Reverb is not among them, so zoneKey gives it no number; accessibleZoneKey adds one.
bool isRowZoneKind (std::uint32_t kind)
{
    using namespace zoneKind;
    return kind == rowSwitch || kind == name || kind == button || kind == second || kind == menu || kind == send ||
           kind == replace;
}

// A heading that comes first takes index 0, so the row at index 3 is number 2.
int rowNumberForKey (int index, bool plugInsHeadingFirst)
{
    return plugInsHeadingFirst ? index - 1 : index;
}

// With the heading first, a name zone at index 3 becomes "name:2", while a step at index 3 stays
// "step:3". Kinds outside the table and the resize edge get an empty key.
juce::String zoneKey (const FaceZone& zone, bool plugInsHeadingFirst)
{
    if (zone.kind < 1 || zone.kind >= zoneKind::count || zone.kind == zoneKind::resizeEdge)
        return {};

    const juce::String word (fixedWord (zone.kind));
    // Keys of a thousand rows are made at every layout: one allocation each.
    const auto numbered = [&word] (int n)
    {
        juce::String key;
        // The 16 bytes cover the colon, the longest int at 11 characters and the closing zero.
        key.preallocateBytes ((size_t)word.getNumBytesAsUTF8() + 16);
        key << word << ':' << n;
        return key;
    };

    if (carriesIndex (zone.kind))
        return numbered (zone.index);

    if (isRowZoneKind (zone.kind))
        return numbered (rowNumberForKey (zone.index, plugInsHeadingFirst));

    if (zone.kind == zoneKind::stepPicture)
    {
        // One index packs two numbers: 7 gives "steppicture:2:1", and 6, whose remainder is 0,
        // just "steppicture:2".
        const auto picture = zone.index % 3;
        return word + ":" + juce::String (zone.index / 3) +
               (picture > 0 ? ":" + juce::String (picture) : juce::String());
    }

    return word;
}

juce::String accessibleZoneKey (const FaceZone& zone, bool plugInsHeadingFirst)
{
    if (zone.kind == zoneKind::reverb)
        return juce::String (fixedWord (zone.kind)) + ":" +
               juce::String (rowNumberForKey (zone.index, plugInsHeadingFirst));
    return zoneKey (zone, plugInsHeadingFirst);
}

bool answersWithoutTrack (std::uint32_t kind, bool dimmed)
{
    using namespace zoneKind;
    // Only these two depend on dimming, so they are settled before the fixed list.
    if (kind == level || kind == mute)
        return !dimmed;
    // The ranges follow the numbering in zoneKind: a kind added inside one of them answers without
    // a track as well.
    return kind == settings || kind == minify || kind == close || kind == source || (kind >= back && kind <= chain) ||
           (kind >= stepButton && kind <= resizeEdge) || kind == background ||
           (kind >= walkPrevious && kind <= stepFolder) || kind == undo;
}

// Goes from the last zone to the first, so where zones overlap the later one wins; a zone refused
// by a rule lets the search go on to those beneath. The pointer leads into the caller's vector and
// lasts only until that changes; null means no zone answers.
const FaceZone* findZoneAt (const std::vector<FaceZone>& zones, juce::Point<float> point, const ZoneHitRules& rules)
{
    const bool onCard = rules.noticeCardShows && holds (rules.noticeCard, point);

    for (auto it = zones.rbegin(); it != zones.rend(); ++it)
    {
        const auto& zone = *it;

        if (!holds (zone.bounds, point))
            continue;

        // The card covers what lies under it, so a point on it reaches only the notice's own
        // zones.
        if (onCard && !isNoticeKind (zone.kind))
            continue;

        // A zone in the notice's text must lie wholly inside the text box, so one cut off at its
        // edge does not answer; when the text scrolls, this test is waived.
        if ((zone.kind == zoneKind::notice || zone.kind == zoneKind::more || zone.kind == zoneKind::noticeSecond) &&
            !rules.noticeTextBox.contains (zone.bounds) && !rules.noticeTextScrolls)
            continue;

        // For these the centre inside the card is enough, so they may overhang its edge.
        if ((zone.kind == zoneKind::noticeTitle || zone.kind == zoneKind::noticeClose) &&
            !holds (rules.noticeCard, zone.bounds.getCentre()))
            continue;

        if (rules.noTrack && !answersWithoutTrack (zone.kind, rules.dimmed) &&
            !(zone.kind == zoneKind::hear && rules.hearOffered))
            continue;

        return &zone;
    }

    return nullptr;
}

// `normalListBottom` is used only in the narrow form outside the panel. The text stands 18 px in
// from each side of the column: 349 to 721 in wide columns, 19 to 385 otherwise.
FaceMetrics faceMetrics (FaceMode mode, bool plainMainPage, int effectiveTab, float normalListBottom)
{
    FaceMetrics m;

    if (mode.wideColumns())
    {
        m.columnX = 331.0f;
        m.columnWidth = 408.0f;
        m.listTop = 50.0f;
        m.listBottom = 623.0f;
    }
    else
    {
        m.columnX = 1.0f;
        m.columnWidth = 402.0f;
        m.listTop = 277.0f;
        m.listBottom = mode.panel ? 658.0f : normalListBottom;
    }

    m.textLeft = m.columnX + 18.0f;
    m.textRight = m.columnX + m.columnWidth - 18.0f;
    m.headerHeight = 50.0f;
    m.tabBand = plainMainPage ? 47.0f : 0.0f;
    // The band goes only on the plain main page with a tab other than 0; other pages keep its 48
    // px whatever the tab.
    m.sourceBand = plainMainPage && effectiveTab != 0 ? 0.0f : 48.0f;
    return m;
}

FaceRingMetrics faceRingMetrics (FaceMode mode)
{
    FaceRingMetrics r;

    if (mode.wideColumns())
    {
        r.panel = {1.0f, 50.0f, 329.0f, 573.0f};
        // 76.5 is half of what the 329 px panel leaves beside the 176 px ring; it is rounded down
        // to a whole pixel and moved by the panel's x of 1, giving 77.
        r.ringBox = {std::floor (76.5f) + 1.0f, 94.0f, 176.0f, 176.0f};
        // At the ring box's foot, about as close under the ring as in the narrow window.
        r.captionY = 270.0f;
        r.hint = {19.0f, 326.0f, 293.0f, 228.0f};
        r.levelTop = 566.0f;
        r.levelRight = 312.0f;
    }
    else
    {
        r.panel = {1.0f, 50.0f, 402.0f, 226.0f};
        r.ringBox = {std::floor (113.0f) + 1.0f, 84.0f, 176.0f, 176.0f};
        r.captionY = 258.0f;
        r.hint = {19.0f, 650.0f, 366.0f, 44.0f};
        r.levelTop = 702.0f;
        r.levelRight = 385.0f;
    }

    // Placed from the ring box, so they follow it: the meter is at 289 and the tuner at 35 in wide
    // columns, 326 and 72 otherwise.
    r.meterX = r.ringBox.getX() + 176.0f + 36.0f;
    r.tunerX = r.ringBox.getX() - 36.0f - 6.0f;
    r.barTop = r.ringBox.getY() + 22.0f;
    r.levelLeft = 19.0f;
    return r;
}

// The panel wins over the strip and the strip over wide, as in faceModeHeight, so a mode with
// several flags set gets a matching pair. 740 is the wide column's right edge, 739, plus 1.
int faceModeWidth (FaceMode mode, int stripModeWidth)
{
    if (mode.panel)
        return 404;
    if (mode.strip)
        return stripModeWidth;
    return mode.wide ? 740 : 404;
}

int faceModeHeight (FaceMode mode)
{
    if (mode.panel)
        return 383;
    if (mode.strip)
        return 50;
    return mode.wide ? 624 : 760;
}

} // namespace quorlin::tolven::ui

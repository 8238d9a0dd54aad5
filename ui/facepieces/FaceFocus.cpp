#include "ui/facepieces/FaceFocus.h"

#include "ui/sharedwords/LevelWords.h"

#include <cmath>

namespace quorlin::tolven::ui
{
namespace
{
    namespace zk = zoneKind;

    bool isNoticeKind (std::uint32_t kind)
    {
        return kind >= zk::notice && kind <= zk::noticeSecond;
    }

    juce::Point<float> probePoint (const FaceZone& zone)
    {
        if ((zone.kind == zk::name || zone.kind == zk::send) && zone.bounds.getWidth() > 120.0f)
            return {zone.bounds.getX() + 60.0f, zone.bounds.getCentreY()};
        return zone.bounds.getCentre();
    }

    bool isSelectedChoice (const FaceZone& zone, const FocusOrderFacts& facts)
    {
        switch (zone.kind)
        {
        case zk::source:
            return zone.index == (facts.source == 0 || facts.source == 1 ? facts.source : 2);
        case zk::look:
            return zone.index == facts.look;
        case zk::accent:
            return facts.accent < 0 || zone.index == facts.accent;
        default:
            return true;
        }
    }

    /** A zone as the keyboard order reads it. */
    struct Visit
    {
        int kind = 0;
        juce::Rectangle<float> bounds;
        bool pinned = false;
        const FaceZone* zone = nullptr;
    };
} // namespace

std::vector<const FaceZone*> focusOrder (const std::vector<FaceZone>& inView, const std::vector<FaceZone>& offView,
                                         const FocusOrderFacts& facts)
{
    std::vector<Visit> visits;
    const auto consider = [&] (const FaceZone& zone)
    {
        if (zone.kind == zk::tip || zone.kind == zk::levelIcon || zone.kind == zk::resizeEdge)
            return;
        const bool reachable = zone.offView || isNoticeKind (zone.kind) ||
                               (facts.zoneAt != nullptr && facts.zoneAt (probePoint (zone)) == &zone);
        if (!reachable || !isSelectedChoice (zone, facts))
            return;
        if (zone.kind == zk::pageExplainer || (zone.kind == zk::hear && !facts.hearOffered))
            return;
        if (facts.dropped != nullptr && facts.dropped (zone))
            return;
        visits.push_back ({(int)zone.kind, zone.bounds, zone.offView, &zone});
    };
    for (const auto& zone : inView)
        consider (zone);
    for (const auto& zone : offView)
        consider (zone);

    auto order = facts.order;
    if (order.bandBottom < order.bandTop)
        order.bandBottom = order.bandTop;
    stableInsertionSort (visits, order);

    std::vector<const FaceZone*> result;
    result.reserve (visits.size());
    for (const auto& visit : visits)
        result.push_back (visit.zone);
    return result;
}

int focusRingStyle (std::uint32_t kind)
{
    switch (kind)
    {
    case zk::source:
    case zk::name:
    case zk::setting:
    case zk::look:
    case zk::add:
    case zk::addSend:
    case zk::addInput:
    case zk::chooseProject:
    case zk::send:
    case zk::tab:
        return 2;
    // A row's icon buttons fill most of its height: a ring two widths out would run onto the
    // row's lines and up to the chevron.
    case zk::second:
    case zk::menu:
    case zk::replace:
        return 1;
    default:
        return 0;
    }
}

int headerButtonSlot (std::uint32_t kind)
{
    switch (kind)
    {
    case zk::close:
        return 0;
    case zk::minify:
        return 1;
    case zk::shape:
        return 2;
    case zk::settings:
        return 3;
    default:
        return -1;
    }
}

juce::Rectangle<float> headerButtonBox (float windowWidth, int slot)
{
    return {windowWidth - 19.0f - 30.0f - 34.0f * (float)slot, 10.0f, 30.0f, 30.0f};
}

juce::Rectangle<float> focusRingArea (const FaceZone& zone, const std::vector<RowLayout>& rowLayouts)
{
    const auto k = zone.kind;
    const bool rowPart = k == zk::rowSwitch || k == zk::button || k == zk::add || k == zk::save || k == zk::addSend ||
                         k == zk::addInput || k == zk::second || k == zk::menu || k == zk::makePreset ||
                         k == zk::replace;
    if (rowPart)
    {
        for (const auto& layout : rowLayouts)
        {
            if (layout.index != zone.index)
                continue;
            const bool buttonRow = layout.kind == 4;
            juce::Rectangle<float> box;
            if (k == zk::rowSwitch && !buttonRow)
                box = layout.switchBox;
            else if (k == zk::button)
                box = layout.buttonBox;
            else if (k == zk::second)
                box = layout.secondBox;
            else if (k == zk::menu || k == zk::replace)
                box = layout.menuBox;
            else if ((k == zk::add || k == zk::addSend || k == zk::addInput) && buttonRow)
                box = layout.switchBox;
            else if ((k == zk::save || k == zk::makePreset) && buttonRow)
                box = layout.buttonBox;
            if (!box.isEmpty())
                return box;
        }
    }

    const auto b = zone.bounds;
    // A heading's name zone is its words' width: its ring stands 7 px clear of them on each side.
    if (k == zk::name)
        for (const auto& layout : rowLayouts)
            if (layout.index == zone.index && layout.kind == 2)
                return b.expanded (7.0f, 0.0f);
    if (k == zk::rowSwitch)
        return {b.getX() + 12.0f, b.getCentreY() - 8.0f, 26.0f, 16.0f};
    // The page's explainer mark stands 8 px after the title: its ring goes round the mark, not
    // its wider zone, so it stays clear of the title's words.
    if (k == zk::pageExplainer)
        return b.reduced (juce::jmin (7.0f, b.getWidth() / 2.0f), juce::jmin (7.0f, b.getHeight() / 2.0f));
    if (k == zk::accent)
        return b.reduced (juce::jmin (4.0f, b.getWidth() / 2.0f), juce::jmin (4.0f, b.getHeight() / 2.0f));
    if (k == zk::noticeClose)
        return juce::Rectangle<float> (20.0f, 20.0f).withCentre (b.getCentre());
    return b;
}

int steppedLevel (int db, int direction, bool fine, bool toEnd)
{
    if (toEnd)
        return direction < 0 ? -24 : 12;
    return juce::jlimit (-24, 12, db + direction * (fine ? 1 : 3));
}

int steppedPercent (int percent, int direction, bool fine, bool toEnd)
{
    if (toEnd)
        return direction < 0 ? 0 : 100;
    return juce::jlimit (0, 100, percent + direction * (fine ? 1 : 5));
}

// The level slider maps as the window's level words do, so what the face says and sets is
// what the settings and the menus show; a position that is no number reads as the quietest.
int levelDbOfPosition (double position)
{
    return std::isfinite (position) ? dbFromFraction (position) : -24;
}

double positionOfLevelDb (int db)
{
    return fractionFromDb (db);
}

const FaceZone* visualNeighbour (const std::vector<FaceZone>& zones, const FaceZone& at, int direction)
{
    std::vector<const FaceZone*> group;
    for (const auto& zone : zones)
        if (zone.kind == at.kind)
            group.push_back (&zone);
    // By line (centres more than 6 px apart), then left to right.
    stableInsertionSort (group,
                         [] (const FaceZone* a, const FaceZone* b)
                         {
                             const auto dy = a->bounds.getCentreY() - b->bounds.getCentreY();
                             if (std::abs (dy) > 6.0f)
                                 return dy < 0.0f;
                             return a->bounds.getX() < b->bounds.getX();
                         });
    for (size_t i = 0; i < group.size(); ++i)
    {
        if (group[i]->index != at.index)
            continue;
        const auto j = (long)i + (direction < 0 ? -1 : 1);
        return j >= 0 && j < (long)group.size() ? group[(size_t)j] : nullptr;
    }
    return nullptr;
}

} // namespace quorlin::tolven::ui

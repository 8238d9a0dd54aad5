#pragma once

#include "ui/TolvenFace.h"

namespace quorlin::tolven::ui
{

/** What firing a zone does: the callback each zone kind calls, with the anchors it publishes,
    the tab change, the deferred source pick and the chain list's clicks. Owned by the face; message
    thread only. */
class TolvenFace::ZoneCalls
{
public:
    explicit ZoneCalls (TolvenFace& owner) : face (owner) {}

    TolvenFace& face;

    // A list click from the chain list, in list coordinates.
    void listRowClicked (const ListRow& row, ListRowPart part, juce::Point<int> point,
                         const std::vector<juce::Rectangle<int>>& visibleRows);
    void fire (const Zone& zone, juce::Point<int> point);
    void changeTab (int tab);
    void deferSourceChoice (FaceSource choice);
    juce::Point<int> menuPoint (const Zone& zone, bool rowMenu) const;

    JUCE_DECLARE_NON_COPYABLE (ZoneCalls)
};

} // namespace quorlin::tolven::ui

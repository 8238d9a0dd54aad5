#pragma once

#include "links/controller/ControllerDawLink.h"

namespace quorlin::tolven
{

/** What one DAW adds to the common emulated surface. Each hook stands where the link asks
    which DAW it serves and does nothing by default, so a DAW without a side is served by the
    surface alone. Owned by its link; message thread. */
class ControllerDawLink::Side
{
public:
    virtual ~Side() = default;

    virtual void start() {}
    virtual void stop() {}
    /** Offered each received message before the units; true when the side used it up. */
    virtual bool takeMessage (int /*unit*/, const MidiBytes& /*message*/) { return false; }
    /** The side reports instead of the strips now; the strip review then runs `review`. */
    virtual bool reportsInsteadOfStrips() const { return false; }
    virtual void review() {}
    /** The strips report again: the side lets go of any state it set in the link. */
    virtual void stripsReport() {}
    virtual void addAbilities (LinkAbilities& /*abilities*/) const {}
    /** The side mutes for the follower's lists, behind the link's guard. */
    virtual bool mutesForFollower() const { return false; }
    virtual void tellAppState (const std::vector<LinkTrack>& /*monitoring*/, const std::vector<LinkTrack>& /*ready*/,
                               const juce::StringArray& /*know*/)
    {
    }
    virtual void setCompare (bool /*on*/) {}
    virtual void reset() {}
    /** Lines of the support report that tell how the DAW is followed; false when it has none. */
    virtual bool describeFollowing (juce::StringArray& /*lines*/) const { return false; }
};

} // namespace quorlin::tolven

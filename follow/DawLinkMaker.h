#pragma once

#include "follow/TolvenFollow.h"

#include <memory>

namespace quorlin::tolven
{

class TolvenSession;

/** Makes the follower's link for a DAW id. The family of links is listed once, in make: each
    member with the ids it serves, and its options filled from the follower's options and the
    session. Message thread; the maker holds references only, for the length of one make. */
class DawLinkMaker
{
public:
    DawLinkMaker (TolvenSession& session, const TolvenFollow::Options& options,
                  std::shared_ptr<ControllerPortKeeper> portKeeper);

    /** Whether a link is made for this id of its own: "live", "none" or an id of the DAW table. */
    static bool knows (const juce::String& dawId);

    /** The link for the id, made stopped; an id the family does not know gets the Live link. */
    std::shared_ptr<DawLink> make (const juce::String& dawId) const;

private:
    TolvenSession& session;
    const TolvenFollow::Options& theOptions;
    std::shared_ptr<ControllerPortKeeper> portKeeper;

    std::shared_ptr<DawLink> makeScriptLink (const juce::String& dawId) const;
    std::shared_ptr<DawLink> makeControllerLink (const juce::String& dawId) const;
    std::shared_ptr<DawLink> makeManualLink (const juce::String& dawId) const;
    std::shared_ptr<DawLink> makeLiveLink (const juce::String& dawId) const;
};

} // namespace quorlin::tolven

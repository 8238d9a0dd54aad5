// Live's takes between the Live link and the session's take prints.

#include "follow/TolvenFollow.h"

#include "session/TolvenSession.h"

namespace quorlin::tolven
{

// Hooks the Live link's three take callbacks to the session and gives the session its two senders.
// With no Live link nothing is hooked, but the mode is still synced.
void TolvenFollow::attachTakes()
{
    if (liveLink != nullptr)
    {
        liveLink->onTake = [this] (const LiveTake& take) { session.takeStarted (take); };
        liveLink->onTakeAnswer = [this] (const LiveTakeAnswer& answer) { session.takeAnswered (answer); };
        liveLink->onTakeChanged = [this] (const LiveTakeChange& change) { session.takeChanged (change); };

        session.setTakeSenders (
            [this] (const juce::String& take, const juce::String& file, std::function<void (const LiveTakeAnswer&)> done)
            {
                auto reply = keepTakeReply (take, false, std::move (done));

                // Tested again at each send, since the pointer may have become null after
                // attaching; the same reply then carries the not-connected answer, so done is
                // still called.
                if (liveLink != nullptr)
                    liveLink->swapTake (take, file, std::move (reply));
                else
                    reply (notConnectedAnswer (take, false));
            },
            [this] (const juce::String& take, std::function<void (const LiveTakeAnswer&)> done)
            {
                auto reply = keepTakeReply (take, true, std::move (done));

                if (liveLink != nullptr)
                    liveLink->restoreTake (take, std::move (reply));
                else
                    reply (notConnectedAnswer (take, true));
            });
    }

    syncTakeMode();
}

void TolvenFollow::detachTakes()
{
    if (liveLink != nullptr)
    {
        liveLink->onTake = nullptr;
        liveLink->onTakeAnswer = nullptr;
        liveLink->onTakeChanged = nullptr;
    }

    session.setTakeSenders ({}, {});
    session.setTakeMode (0);

    // The link answers nothing once it is gone; what it still owes is answered here.
    auto open = std::move (takeReplies);
    // A moved-from map has no guaranteed content. Emptied here, it can take new entries from the
    // callbacks below without disturbing the loop over open.
    takeReplies.clear();

    for (auto& [id, reply] : open)
        if (reply.done)
            reply.done (notConnectedAnswer (reply.take, reply.isRestore));
}

void TolvenFollow::syncTakeMode()
{
    int mode = 0;

    // Connected gives 1, another script version 2, any other state 0. The state counts only while
    // the link in use is the Live link and liveNative is on.
    if (liveLink != nullptr && link.get() == liveLink && theOptions.liveNative)
        mode = state == LiveLinkState::connected ? 1 : state == LiveLinkState::otherScriptVersion ? 2 : 0;

    if (mode != session.getTakeMode())
        session.setTakeMode (mode);
}

std::function<void (const LiveTakeAnswer&)> TolvenFollow::keepTakeReply (const juce::String& take, bool isRestore,
                                                                         std::function<void (const LiveTakeAnswer&)> done)
{
    // Keyed by number, not by take: after 4, two requests for the same take get 5 and 6 and are
    // answered separately.
    const int id = ++lastTakeReply;
    takeReplies[id] = {take, isRestore, std::move (done)};

    return [this, token = alive.watch(), id] (const LiveTakeAnswer& answer)
    {
        // Must come before any use of takeReplies, because the link may hold this reply longer
        // than the follower lives.
        if (!token.isAlive())
            return;

        const auto found = takeReplies.find (id);

        // Already answered, or settled by detachTakes: a late or second answer is dropped, so done
        // runs at most once.
        if (found == takeReplies.end())
            return;

        // Moved out and erased before the call, so done may add or clear replies without
        // invalidating anything still in use here.
        auto done = std::move (found->second.done);
        takeReplies.erase (found);

        if (done)
            done (answer);
    };
}

} // namespace quorlin::tolven

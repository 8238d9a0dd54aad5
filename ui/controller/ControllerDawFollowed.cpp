#include "ui/controller/ControllerDawFollowed.h"

#include "follow/TolvenFollow.h"
#include "session/TolvenSession.h"
#include "ui/controller/FactsCollector.h"
#include "ui/windowtexts/DriverHolder.h"
#include "ui/sharedwords/WindowFacts.h"

namespace quorlin::tolven::ui
{

ControllerDawFollowed::ControllerDawFollowed (Context c) : context (std::move (c)) {}

void ControllerDawFollowed::followDaw (const juce::String& asked)
{
    // A copy: the name may live in the window's facts, which a refresh in a copy's loop below
    // fills again with another DAW's.
    const auto dawId = asked;
    const int pick = ++picks;
    const bool byItself = context.switchingByItself();
    const auto takePick = [this, &dawId, byItself]
    {
        if (!byItself)
            context.collector.setFollowsNowName ({});
        context.extras.otherDawIds.removeString (dawId);
        // The holder's proposal was for the DAW left: the window mustn't name it until the next look.
        context.extras.processNote.clear();

        if (byItself)
            clearDriverHolder (context.driverHolder);
        else
            resetDriverHolder (context.driverHolder, dawId);
    };
    takePick();

    if (const auto left = context.follow.activeLink().dawId(); dawId != left)
    {
        if (context.storeEditorStates)
            context.storeEditorStates();
        // A copy told its state in a loop of its own, in which the user picked a DAW again: that
        // later pick stands, and it has refreshed.
        if (pick != picks)
            return;
        // The process look switched by itself in that loop: this pick is the user's and stands,
        // and the look's words and holder memory go with its switch.
        if (context.follow.activeLink().dawId() != left)
            takePick();
        context.follow.useDaw (dawId);
    }

    context.refresh();
}

void ControllerDawFollowed::showWhenFollowed()
{
    if (!waitsForDaw)
        return;

    bool heldByProgram = false;
    for (auto& entry : context.session.interfaceList())
        heldByProgram = heldByProgram || entry.heldBy.isNotEmpty();

    if (context.follow.linkState() == LiveLinkState::connected || heldByProgram)
    {
        waitsForDaw = false;
        context.showWindow (false);
    }
}

} // namespace quorlin::tolven::ui

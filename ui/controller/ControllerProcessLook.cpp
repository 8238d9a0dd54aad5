#include "ui/controller/ControllerProcessLook.h"

#include "follow/TolvenFollow.h"
#include "ui/controller/daw/ProcessWatch.h"

namespace quorlin::tolven::ui
{
namespace
{
    // A setup may ask for quicker looks; none comes quicker than this.
    constexpr int shortestLookMs = 500;
} // namespace

ControllerProcessLook::ControllerProcessLook (Context c) : context (std::move (c)) {}

void ControllerProcessLook::start()
{
    if (!context.processes.enabled())
        return;

    look();
    timer = std::make_unique<TimedCallback> ([this] { look(); });
    timer->start (juce::jmax (shortestLookMs, context.lookMs));
}

void ControllerProcessLook::stop()
{
    timer.reset();
}

void ControllerProcessLook::look()
{
    // A plug-in's code run by this look (its state kept before a switch) may turn the message
    // loop, and the timer with it: a look inside the look would switch the DAW under it.
    if (looking)
        return;
    const juce::ScopedValueSetter<bool> busy (looking, true);

    context.noteDaw();

    const auto found = context.processes.look (context.session, context.follow);

    // A DAW that starts or ends may find its script folder changed, or free to change.
    if (found.putScripts)
        context.putScriptsInPlace();

    if (found.followByItself.isNotEmpty())
    {
        if (found.followByItself != context.follow.activeLink().dawId())
        {
            // The copies' code may turn the message loop while they tell their states, and the
            // user pick a DAW there: that pick is the user's own, and it stands over the look's.
            const auto picksBefore = context.dawPicks ? context.dawPicks() : 0;
            if (context.storeEditorStates)
                context.storeEditorStates();
            if (context.dawPicks && context.dawPicks() != picksBefore)
                return;
        }

        switching = true;
        if (found.followByItself != context.follow.activeLink().dawId())
            context.follow.useDaw (found.followByItself);

        context.refresh();
        switching = false;
        return;
    }

    if (found.changed)
        context.refresh();
}

void ControllerProcessLook::noteDriverUse (const juce::String& dawId, bool dawUsesDriver, double nowMs)
{
    // Another DAW followed let go of nothing: what the one before held or let go is not its news.
    if (dawId != driverUseOf)
    {
        driverUseOf = dawId;
        followedHeldInterface = false;
        context.processes.letGoAt = 0.0;
    }

    // The followed DAW letting go of an interface is news for a while.
    // The process watch keeps the time: a look forgets it once the DAW plainly runs on.
    if (dawUsesDriver)
    {
        followedHeldInterface = true;
        context.processes.letGoAt = 0.0;
    }
    else if (followedHeldInterface)
    {
        followedHeldInterface = false;
        context.processes.letGoAt = nowMs;
    }
}

} // namespace quorlin::tolven::ui

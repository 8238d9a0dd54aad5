// The quit asked for from the tray, the keyboard or the settings page, and what holds it.

#include "ui/controller/QuitGuard.h"

#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "links/scripts/DawScriptAuto.h"
#include "session/TolvenSession.h"
#include "ui/controller/FactsCollector.h"

#include <utility>

namespace quorlin::tolven::ui
{

QuitGuard::QuitGuard (Context c) : context (std::move (c)) {}

// The first active interface whose holder has a DAW id decides; a holder without one is passed
// over. Empty means that no DAW stands in the way of the quit.
juce::String QuitGuard::dawPlayingThroughDriver() const
{
    for (auto& entry : context.session.interfaceList())
        if (entry.active && entry.heldBy.isNotEmpty())
            if (const auto id = dawIdOfProcess (entry.heldBy); id.isNotEmpty())
                return dawDisplayName (id);

    return {};
}

void QuitGuard::clearShownNotice()
{
    if (context.clearShownNotice)
        context.clearShownNotice();
}

// Stays open for the driver, asks about held tracks, or quits. A second Quit while the question
// stands passes it and goes on to quit, but the driver is looked at again each time.
void QuitGuard::quitAsked()
{
    ++quitAsks;
    // The list is read every two seconds: a DAW that opened the driver just now counts too.
    context.session.refreshInterfaceStates();
    if (const auto daw = dawPlayingThroughDriver(); daw.isNotEmpty())
    {
        juce::Logger::writeToLog ("HALVERIN: Quit asked while " + daw +
                                  " plays through its driver: stays open, and says why");
        context.collector.setQuitDriverUser (daw);
        // Drops a question still standing, so the next Quit asks about the held tracks afresh
        // instead of taking this one as the answer.
        context.extras.quitHeldTracks.clear();
        context.extras.quitHeldDaw.clear();
        clearShownNotice();
        context.showWhy();
        context.refresh();
        // The answer to the Quit comes first, in front of the notices that were there before it.
        context.stillOpenNoticeFirst();
        return;
    }

    if (context.extras.quitHeldTracks.isEmpty())
    {
        juce::StringArray held;
        if (auto* link = context.follow.controllerDawLink())
            link->muteLines (held);
        held.addArray (context.follow.heldMuteSummary().trackNames);
        // The link and the follower may name the same track. The comparison heeds case: "Kick" and
        // "kick" stay two.
        held.removeDuplicates (false);

        if (!held.isEmpty())
        {
            juce::Logger::writeToLog ("HALVERIN: Quit asked while " + held.joinIntoString (", ") +
                                      (held.size() == 1 ? " is" : " are") + " held muted in doubt: asks first");
            // From here pending() is true, and the next Quit counts as a yes.
            context.extras.quitHeldTracks = held;

            juce::StringArray dawNames;
            if (auto* link = context.follow.controllerDawLink();
                link != nullptr && !link->muteFacts().heldNames.isEmpty())
                dawNames.add (context.follow.activeLink().dawName());
            // The names come as one text: "A, B" splits into "A" and " B", and trimming lets an
            // "A" already in the list be recognised.
            for (auto& name : juce::StringArray::fromTokens (context.follow.heldMuteSummary().dawNames, ",", {}))
                if (name.trim().isNotEmpty())
                    dawNames.addIfNotAlreadyThere (name.trim());
            context.extras.quitHeldDaw =
                dawNames.isEmpty() ? context.follow.activeLink().dawName() : TolvenFollow::joinWithAnd (dawNames);

            // Read before showWhy, which shows the window and would make this false every time.
            closeAfterCancel = !context.windowShown();
            clearShownNotice();
            context.showWhy();
            context.refresh();
            return;
        }
    }

    context.extras.quitHeldTracks.clear();
    // Folded before the quit, so the window's settings are stored with the strip and not with the
    // unfolding done only to ask.
    if (context.foldBack)
        context.foldBack (true);

    if (context.quit)
        context.quit();
}

void QuitGuard::cancel()
{
    // Emptied before foldBack: folding calls cancelBecause, which then finds nothing pending and
    // returns. Otherwise it would clear closeAfterCancel, and the window shown only to ask would
    // stay.
    context.extras.quitHeldTracks.clear();
    context.extras.quitHeldDaw.clear();
    clearShownNotice();
    juce::Logger::writeToLog ("HALVERIN: Quit cancelled; HALVERIN stays open");

    // Without a hook there is no fold that could have been overtaken, which counts as standing.
    const bool foldStands = !context.foldBack || context.foldBack (false);

    // Shown only to ask, the window goes again, unless the user showed it meanwhile.
    if (std::exchange (closeAfterCancel, false) && foldStands)
        context.hideWindow();

    context.refresh();
}

void QuitGuard::cancelBecause (const juce::String& why)
{
    if (context.extras.quitHeldTracks.isEmpty())
        return;

    context.extras.quitHeldTracks.clear();
    context.extras.quitHeldDaw.clear();
    // The window was closed or folded by another way, so a later cancel must not hide it.
    closeAfterCancel = false;
    clearShownNotice();
    juce::Logger::writeToLog ("HALVERIN: Quit cancelled (" + why + "); HALVERIN stays open");
}

} // namespace quorlin::tolven::ui

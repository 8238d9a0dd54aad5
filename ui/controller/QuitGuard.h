#pragma once

#include "ui/sharedwords/WindowFacts.h"

#include <functional>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class FactsCollector;

/** Whether the program may quit when asked: while a DAW plays through the driver it stays open
    and says why; while tracks are held muted in doubt it asks first. What it holds the quit for
    is the extras' quit fields, which it writes and the window's facts read; the driver's user is
    set through the collector, as putting its notice away clears it there. Owned by the
    controller; message thread. */
class QuitGuard
{
public:
    /** What the guard reaches beyond its own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        TolvenFollow& follow;
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        // Quits the program; empty: nothing quits.
        std::function<void()> quit;
        // The window shows now.
        std::function<bool()> windowShown;
        // Shows the window unfolded with the reason, and hides it again.
        std::function<void()> showWhy;
        std::function<void()> hideWindow;
        // Puts the stays-open notice in front of those that were there before it.
        std::function<void()> stillOpenNoticeFirst;
        // A window unfolded to ask folds back: the user said no (false), or it quits (true).
        // False when the window was shown again, or unfolded again for a page, while the fold
        // ran copies' code: that later choice stands.
        std::function<bool (bool quitting)> foldBack;
        std::function<void()> refresh;
        // Forgets the notice the user stepped to with More, so the quit's notice shows first.
        std::function<void()> clearShownNotice;
    };

    explicit QuitGuard (Context context);

    void quitAsked();
    /** Drops a pending quit after the user said no. */
    void cancel();
    /** Drops a pending quit without a word from the user (the window closed or folded). */
    void cancelBecause (const juce::String& why);
    bool pending() const noexcept { return !context.extras.quitHeldTracks.isEmpty(); }
    /** How often a quit was asked: a step that ran copies' code tells a Quit chosen meanwhile. */
    int asks() const noexcept { return quitAsks; }

private:
    juce::String dawPlayingThroughDriver() const;
    void clearShownNotice();

    Context context;
    // Cancelling hides the window again: it was hidden when the quit asked first.
    bool closeAfterCancel = false;
    int quitAsks = 0;
};

} // namespace quorlin::tolven::ui

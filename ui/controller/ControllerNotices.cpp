/*
 * Keeps what the user did with notices and tips between refreshes. Dismissals go to one of two
 * places: a row's note into the saved settings, other notices into a list for this run. The
 * stepped-to notice is held by its text together with the number of notices that needed action at
 * that moment. Tip counts travel from the settings into an ExplainerState, are counted there and
 * are written back when they changed.
 */
#include "ui/controller/ControllerNotices.h"

#include "ui/controller/QuitGuard.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/WindowTextsBuild.h"

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int stillOpenNoticeId = 62; // "HALVERIN stays open"
    // A notice that tells the quit is waiting for the user's word.
    constexpr int quitNoticeId = 64;
    constexpr int rowNoteNoticeId = 76;
} // namespace

// The state counts from 1 like the Explainer values while the settings array counts from 0, so
// seen[1] comes from explainersSeen[0]. keepExplainerState must shift by the same one.
ExplainerState explainerStateOf (const WindowSettings& settings)
{
    ExplainerState state;
    state.explanationsOn = settings.explanationsOn;
    for (int i = 1; i <= (int)Explainer::last; ++i)
        state.seen[(size_t)i] = settings.explainersSeen[(size_t)(i - 1)];
    return state;
}

void keepExplainerState (WindowSettings& settings, const ExplainerState& state)
{
    settings.explanationsOn = state.explanationsOn;
    for (int i = 1; i <= (int)Explainer::last; ++i)
        settings.explainersSeen[(size_t)(i - 1)] = state.seen[(size_t)i];
}

// The references are taken from the moved-to context, not from c, so context has to stay the first
// member declared.
ControllerNotices::ControllerNotices (Context c)
    : context (std::move (c)), settings (context.settings), quitGuard (context.quitGuard), facts (context.facts),
      texts (context.texts), noticeLog (context.later, context.logDelayMs)
{
}

void ControllerNotices::putNoticeAway (const Notice& notice)
{
    if (!notice.canPutAway)
        return;

    // Cancels the waiting quit and stops there: the notice isn't recorded as put away, so a later
    // quit can show it again.
    if (notice.id == quitNoticeId)
    {
        quitGuard.cancel();
        return;
    }

    // A row's note without a key can't be remembered for good and falls through to this run's
    // list.
    if (notice.id == rowNoteNoticeId && notice.putAwayKey.isNotEmpty())
    {
        if (settings.rowNotesPutAway.addIfNotAlreadyThere (notice.putAwayKey))
            context.saveWindowSettings();
    }
    else
    {
        putAwayThisRun.addIfNotAlreadyThere (noticeKey (notice));
    }

    shownNotice.clear();
    context.refresh();
}

void ControllerNotices::showNextNotice()
{
    const auto notices = windowTexts (facts).notices;
    shownNotice = nextNoticeText (notices, shownNotice);
    shownNoticeCount = countNoticesNeedingAction (notices);
    context.refresh();
}

void ControllerNotices::logNotices (const std::vector<Notice>& notices)
{
    noticeLog.log (notices);
}

void ControllerNotices::keepShownNotice()
{
    if (shownNotice.isEmpty())
        return;

    // A quiet notice the user stepped to gives way once more notices need action than then.
    // Brought to the front, it keeps its place in the list for the card's count.
    int place = 0;
    if (noticeStillShown (texts.notices, shownNotice, shownNoticeCount) ||
        !findNotice (texts.notices, shownNotice, &place))
        shownNotice.clear();
    else
        texts.currentNotice = place;
}

void ControllerNotices::stillOpenNoticeFirst()
{
    for (const auto& notice : texts.notices)
        if (notice.id == stillOpenNoticeId && notice.text != shownNotice)
        {
            // The refresh may rewrite the list being walked, so nothing reads it afterwards and
            // the loop ends at once.
            shownNotice = notice.text;
            shownNoticeCount = countNoticesNeedingAction (texts.notices);
            context.refresh();
            break;
        }
}

bool ControllerNotices::countTip (Explainer tip)
{
    const int index = (int)tip;
    if (index < (int)Explainer::first || index > (int)Explainer::last)
        return false;

    auto state = explainerStateOf (settings);
    const bool counted = countTipShown (state, index);
    if (counted)
    {
        keepExplainerState (settings, state);
        context.saveWindowSettings();
    }
    return counted;
}

bool ControllerNotices::noteTipShown (Explainer tip)
{
    const int index = (int)tip;
    // Answering from the map keeps one run from counting the same tip twice. A tip outside the
    // valid range isn't counted, so its answer is to stay closed.
    if (const auto known = tipAnswers.find (index); known != tipAnswers.end())
        return known->second;
    return tipAnswers[index] = !countTip (tip);
}

} // namespace quorlin::tolven::ui

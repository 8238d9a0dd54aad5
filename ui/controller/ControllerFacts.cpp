#include "ui/TolvenController.h"

#include "follow/TolvenFollow.h"
#include "ui/texts/Notices.h"
#include "ui/texts/SetUpWalk.h"
#include "ui/widgets/StatusMenu.h"

namespace quorlin::tolven::ui
{

void TolvenController::completeFacts (TolvenWindowFacts& windowFacts)
{
    windowFacts.newWindow = newWindow;
    windowFacts.tipsOn = settings.tipsOn;
    windowFacts.tipsSeen = settings.tipsSeen;
    windowFacts.putAwayKeys = notices.putAwayKeys();
    windowFacts.rowNotesPutAway = settings.rowNotesPutAway;
    undo.hideOfferedPreset (windowFacts);

    tryIt.openOrClose (windowFacts, settings, newWindow);

    windowFacts.startAtLoginOffered = theSetup.readLoginItem && theSetup.writeLoginItem;
    windowFacts.startsAtLogin = loginState == LoginItemState::on || loginState == LoginItemState::needsApproval;
    windowFacts.startAtLoginProblem = loginWriteFailed ? startAtLoginMessage (loginWriteError) : juce::String();

    tryIt.keepTicking();
}

void TolvenController::addControllerFacts (SettingsFacts& settingsFacts) const
{
    settingsFacts.inputEffectsShown = facts.inputEffects.switchShown;
    settingsFacts.inputEffectsOn = facts.inputEffects.switchOn;
    settingsFacts.printInputEffectsShown = facts.inputEffects.switchShown;
    settingsFacts.printInputEffectsOn = facts.inputEffects.printAfterStop;

    settingsFacts.newWindow = newWindow;
    settingsFacts.newWindowShown = newWindow;
    settingsFacts.stripTuner = settings.stripTuner;
    settingsFacts.explanationsOn = settings.explanationsOn;
    settingsFacts.tipsShownCount = settings.tipsSeen.size() + (settings.muteToldDone ? 1 : 0);
    settingsFacts.tipsOn = settings.tipsOn;

    settingsFacts.quitShown = (bool)theSetup.quit;
    settingsFacts.startOptionShown = theSetup.readLoginItem && theSetup.writeLoginItem;
    settingsFacts.startOptionOn = loginState == LoginItemState::on || loginState == LoginItemState::needsApproval;
    settingsFacts.startOptionText = startAtLoginMessage (loginWriteFailed ? loginWriteError : loginState);

    settingsFacts.trayAvailable = statusItem != nullptr;
    settingsFacts.trayIconShown = statusItem != nullptr;
    settingsFacts.showInTaskbar = !(settings.dockHidden && statusItem != nullptr);

    settingsFacts.supportReportShown = true;
    settingsFacts.helpShown = true;
    settingsFacts.reverbOffered = true;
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
    if (noticeStillShown (texts.notices, shownNotice, shownNoticeCount) || !findNotice (texts.notices, shownNotice))
        shownNotice.clear();
}

} // namespace quorlin::tolven::ui

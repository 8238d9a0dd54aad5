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
    windowFacts.putAwayKeys = putAwayThisRun;
    windowFacts.rowNotesPutAway = settings.rowNotesPutAway;
    hideOfferedPreset (windowFacts);

    openOrCloseTryIt (windowFacts);

    windowFacts.startAtLoginOffered = theSetup.readLoginItem && theSetup.writeLoginItem;
    windowFacts.startsAtLogin = loginState == LoginItemState::on || loginState == LoginItemState::needsApproval;
    windowFacts.startAtLoginProblem = loginWriteFailed ? startAtLoginMessage (loginWriteError) : juce::String();

    keepTryItTicking();
}

void TolvenController::openOrCloseTryIt (TolvenWindowFacts& windowFacts)
{
    const auto key = windowFacts.noDaw ? juce::String() : follow.activeLink().dawId();
    // Only a program that keeps its window settings remembers a finished guide.
    const bool mayOpen =
        theSetup.windowSettingsFile.existsAsFile() && (theSetup.realProgram || theSetup.tryItWithoutWindow);
    // For a new user, or for a DAW that had not connected before this start.
    const bool newHere = !setUpDoneAtStart || !dawsSeenAtStart.contains (key);
    const bool couldOpen = newWindow && mayOpen && key.isNotEmpty() && !settings.tryItDone.contains (key) && newHere;
    const bool done = setUpDone (windowFacts);

    if (tryItKey.isEmpty() && couldOpen && done && session.settings().followArmedTrack &&
        follow.linkState() == LiveLinkState::connected)
    {
        tryItKey = key;
        tryItStage = 0;
        tryItStageSince = now();
        juce::Logger::writeToLog ("HALVERIN: Try it opens for " + key);
    }

    windowFacts.tryItInWalk = tryItKey.isEmpty() && couldOpen && !done;

    if (tryItKey.isNotEmpty() && tryItKey != key)
        tryItKey.clear();

    if (tryItKey.isEmpty())
        return;

    const bool plays = std::any_of (windowFacts.lanes.begin(), windowFacts.lanes.end(),
                                    [] (const LaneFacts& lane) { return lane.state == 3; });
    int stage = plays ? 2 : 1;
    if (windowFacts.lanes.empty())
        stage = windowFacts.armedNames.isEmpty() ? 0 : 1;

    if (stage > tryItStage)
        tryItStageSince = now();
    tryItStage = stage;

    windowFacts.tryItRunning = true;
    windowFacts.tryItHeard = false;
    windowFacts.tryItSeconds = (now() - tryItStageSince) / 1000.0;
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

void TolvenController::logNotices (const std::vector<Notice>& notices)
{
    noticeLog.log (notices);
}

void TolvenController::keepShownNotice()
{
    if (shownNotice.isEmpty())
        return;

    // A quiet notice the user stepped to gives way once more notices need action than then.
    if (noticeStillShown (texts.notices, shownNotice, shownNoticeCount) || !findNotice (texts.notices, shownNotice))
        shownNotice.clear();
}

} // namespace quorlin::tolven::ui

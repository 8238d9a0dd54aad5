#include "ui/controller/TolvenController.h"

#include "follow/TolvenFollow.h"
#include "ui/windowtexts/Notices.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/widgets/StatusMenu.h"

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    /** The input's level as the window shows it: the face's meter while it moves on screen, else
        the level the session's watch hears on the lanes it plays. */
    float shownInputDb (TolvenSession& session, const TolvenFace& face)
    {
        float loudest = 0.0f;
        for (const auto& tap : session.watch().tapList())
            loudest = std::max (loudest, tap.smoothed);
        return std::max (face.levelMotion().levelDb, LevelMotion::toDb (loudest));
    }
} // namespace

void TolvenController::completeFacts (TolvenWindowFacts& windowFacts)
{
    windowFacts.newWindow = newWindow;
    windowFacts.tipsOn = settings.tipsOn;
    windowFacts.tipsSeen = settings.tipsSeen;
    windowFacts.putAwayKeys = notices.putAwayKeys();
    windowFacts.rowNotesPutAway = settings.rowNotesPutAway;
    undo.hideOfferedPreset (windowFacts);

    // A device that couldn't be shown in the DAW is told while some track still lacks it there.
    if (windowFacts.pluginGoneName.isNotEmpty() &&
        std::none_of (windowFacts.lanes.begin(), windowFacts.lanes.end(), [&] (const LaneFacts& lane)
                      { return lane.goneSinceSave.contains (windowFacts.pluginGoneName); }))
    {
        factsCollector.extras().pluginGoneName.clear();
        windowFacts.pluginGoneName.clear();
    }

    windowFacts.proToolsRunsUnlinked = proToolsSilentTooLong();
    windowFacts.screenShort = newWindow && window != nullptr && window->screenShort();
    tryIt.openOrClose (windowFacts, settings, newWindow, shownInputDb (session, *face));

    windowFacts.startAtLoginOffered = loginItem.offered();
    windowFacts.startsAtLogin = loginItem.startsWithDaw();
    windowFacts.startAtLoginProblem = loginItem.problem();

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
    settingsFacts.startOptionShown = loginItem.offered();
    settingsFacts.startOptionOn = loginItem.startsWithDaw();
    settingsFacts.startOptionText = loginItem.optionText();

    settingsFacts.trayAvailable = statusItem != nullptr;
    // A tray item no tray host shows leaves the taskbar button the only way back to the window.
    settingsFacts.trayIconShown = statusItem != nullptr && statusItem->showsInTray();
    settingsFacts.showInTaskbar = !(settings.dockHidden && statusItem != nullptr);

    settingsFacts.supportReportShown = true;
    settingsFacts.supportReportCopied = theSettingsActions.supportReportCopied();
    settingsFacts.notOnOwnDriver = audioDeviceStepOpen (facts);
    settingsFacts.helpShown = true;
    // The new window plays the built-in reverb as a send row: its headphones page doesn't offer it.
    settingsFacts.reverbOffered = !newWindow;
}

} // namespace quorlin::tolven::ui

/*
 * Carries out the press of a button on a notice card or on a set-up step. noticeButton chooses by
 * the notice's action and stepButton by the step's id; each hands the work to the session, the DAW
 * follow, the scripts, the updater or a function of the context. The two also call each other, so
 * a card can open a step's menu and a step can press a card's button. The file dialog and the
 * device menu are answered later, so their callbacks check the answer against the state at that
 * moment.
 */
#include "ui/controller/ControllerButtons.h"

#include "ui/face/TolvenFace.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerSettingsActions.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/MenuRows.h"
#include "ui/controller/daw/ScriptFolders.h"
#include "ui/controller/daw/TryItGuide.h"
#include "ui/windowtexts/NoticeBuilder.h"
#include "ui/windowtexts/SetUpWalk.h"
#include "ui/windowtexts/SetUpWords.h"

#include "app/base/SettingsFileStore.h"
#include "app/platform/RegistryQueries.h"
#include "engine/DeviceInfo.h"
#include "follow/DawTable.h"
#include "follow/TolvenFollow.h"
#include "links/scripts/DawScriptCubase.h"
#include "links/scripts/FlScriptInstall.h"
#include "model/records/ChainHelpers.h"
#include "readers/FlProjectFinder.h"
#include "readers/ProjectFiles.h"
#include "session/TolvenSession.h"
#include "updates/UpdateChecker.h"
#include "updates/UpdateInstaller.h"

namespace quorlin::tolven::ui
{
namespace
{
    using quorlin::platform::TolvenMenuItem;

    // These values arrive as a plain number in a notice's action, and stepButton writes one of
    // them as a bare 5, so a value changed here has to change there too.
    enum ButtonKind : int
    {
        quitButton = 1,
        retryButton = 2,
        microphoneButton = 3,
        settingsButton = 4,
        playAnywayButton = 5,
        putAwayButton = 6,
        dawPageButton = 7,
        chooseProjectButton = 8,
        foundProjectButton = 9,
        installUpdateButton = 10,
        cancelPrintButton = 11,
        restoreTakeButton = 12,
        printAgainButton = 13,
        swapAgainButton = 14,
        compareButton = 15,
        followDriverDawButton = 16,
        followNamedDawButton = 17,
        dawMenuButton = 18,
        bothRatesButton = 19,
        biggerBufferButton = 20,
        checkUpdateButton = 26,
        productPageButton = 27
    };

    // Notice ids are a separate numbering from the button kinds above: 26 as an action is
    // checkUpdateButton, while 26 as an id is a case of putNoticeAwayByKind.
    constexpr int pluginsLeftOutNotice = 25;
    constexpr int newNameNotice = 56;
    constexpr int rowNoteNotice = 76;
} // namespace

// The other members are set from the member context, not from c, which has been moved from by
// then. Members are initialised in the order of their declaration, so context has to be declared
// before them.
ControllerButtons::ControllerButtons (Context c)
    : context (std::move (c)), theSetup (context.setup), settings (context.settings), session (context.session),
      follow (context.follow), scripts (context.scripts), updater (context.updates), thePages (context.pages),
      theSettingsActions (context.settingsActions), popups (context.popups), tryIt (context.tryIt),
      facts (context.facts)
{
}

// Ends the tokens handed out by alive.watch(), so an answer from the file dialog or the microphone
// request that comes after this object is gone does nothing.
ControllerButtons::~ControllerButtons()
{
    alive.end();
}

void ControllerButtons::noticeButton (const Notice& notice)
{
    switch (notice.action)
    {
    case quitButton:
        context.quit();
        return;
    case retryButton:
        // This notice names its plug-in by the subject; every other retry names a chain row by
        // track and row. A track outside the lanes or a negative row does nothing, so a notice
        // that belongs to no row is ignored.
        if (notice.id == pluginsLeftOutNotice)
            session.retryPlugin (notice.subject);
        else if (notice.track >= 0 && notice.track < (int)facts.lanes.size() && notice.row >= 0)
            session.retryRow (facts.lanes[(size_t)notice.track].trackRef, notice.row);
        return;
    case microphoneButton:
        if (theSetup.openMicrophoneSettings)
            theSetup.openMicrophoneSettings();
        return;
    case settingsButton:
        context.setSettingsOpen (true);
        return;
    case playAnywayButton:
        session.clearMonitorProblem();
        return;
    case putAwayButton:
        // The refresh comes after the put-away, so that it works from the changed state.
        putNoticeAwayByKind (notice);
        context.refresh();
        return;
    case dawPageButton:
        if (notice.id == newNameNotice)
            scripts.noteDawNameMoves (false);
        // The button says "Show the steps": a connected DAW's page opens on them too.
        thePages.openDawPageSteps (follow.activeLink().dawId());
        return;
    case chooseProjectButton:
        chooseProjectFile();
        return;
    case foundProjectButton:
        followFoundProject();
        return;
    case installUpdateButton:
        updater.installUpdate();
        return;
    case cancelPrintButton:
    case restoreTakeButton:
    case printAgainButton:
    case swapAgainButton:
    {
        // The four take buttons differ only in the function they call, each with the notice's
        // take.
        const auto& hook = notice.action == cancelPrintButton   ? theSetup.cancelTakePrint
                           : notice.action == restoreTakeButton ? theSetup.restoreTake
                           : notice.action == printAgainButton  ? theSetup.printTakeAgain
                                                                : theSetup.swapTakeAgain;
        // The set-up may leave the function empty; the refresh follows either way.
        if (hook)
            hook (notice.take);
        context.refresh();
        return;
    }
    case compareButton:
        context.setCompare (true);
        return;
    case followDriverDawButton:
        // The DAW that opened the driver while another is followed, not one the driver refused.
        if (facts.processDawId.isNotEmpty())
            context.followDaw (facts.processDawId);
        return;
    case followNamedDawButton:
        if (notice.daw.isNotEmpty())
            context.followDaw (notice.daw);
        return;
    case dawMenuButton:
    {
        // Stays at 0, 0 unless the new window is in use.
        juce::Point<int> at;
        if (context.newWindow())
        {
            // The card's first button is the zone "notice": the menu opens under it.
            const auto area = context.face().zoneBounds ("notice");
            // The zone's bounds count the panel header, the menu's point does not. With the zone's
            // bottom at 120 and a header of 40, the menu opens at 120 - 40 + 2 = 82, two units
            // under the button.
            at = {juce::roundToInt (area.getX()),
                  juce::roundToInt (area.getBottom() - context.face().panelHeaderHeight()) + 2};
        }
        // Goes through the step, so that a single other DAW is followed at once, with no menu.
        stepButton (SetUpStep::Id::ChooseDaw, at);
        return;
    }
    case bothRatesButton:
        session.setBothSampleRates();
        return;
    case biggerBufferButton:
        session.raiseBufferAfterDropouts();
        return;
    case checkUpdateButton:
        updater.checkNow();
        return;
    case productPageButton:
        theSettingsActions.openProductPage();
        return;
    default:
        return;
    }
}

// Each kind of notice has its own record of being put away: a flag in the settings, which needs a
// save to last, a value of the collector or the extras that is emptied, or a call to the session
// or a link. A new kind needs a case of its own, since an id without one ends at the monitoring
// hint below.
void ControllerButtons::putNoticeAwayByKind (const Notice& notice)
{
    switch (notice.id)
    {
    case 23:
        context.collector.setStandInProblem ({});
        return;
    case 26:
        settings.muteToldDone = true;
        context.saveWindowSettings();
        return;
    case 27:
    case 28:
        dismissMuteNotices();
        return;
    case 29:
        acknowledgeSavedMutes();
        return;
    case 34:
        settings.compareHintDone = true;
        context.saveWindowSettings();
        return;
    case 35:
        // The message this card tells, not the oldest: with two, the user may have stepped on.
        if (const auto index = chainMessageOf (facts, notice); index >= 0)
            session.dismissChainMessage ((size_t)index);
        return;
    case 43:
        clearSetAsideFiles();
        return;
    case newNameNotice:
        scripts.noteDawNameMoves (false);
        return;
    case 57:
        // Set in both the settings and the extras; the two are kept alike.
        settings.otherDawNamesSaid = true;
        context.extras.otherDawNamesSaid = true;
        context.saveWindowSettings();
        return;
    case 59:
        context.collector.setFollowsNowName ({});
        return;
    case 60:
        context.extras.scriptsPutText.clear();
        return;
    case 62:
        // The refresh takes the quit's driver user anew.
        context.collector.setQuitDriverUser ({});
        return;
    case 63:
        context.collector.setOutputSwitch ({}, {});
        return;
    case 65:
        // Saves only when the tip was not in the list yet; a second put-away of the same tip
        // writes nothing.
        if (settings.tipsSeen.addIfNotAlreadyThere (notice.tip))
            context.saveWindowSettings();
        return;
    case 66:
        // The card may still name headphones that others plugged in since replaced: their
        // notice is not read yet.
        if (session.headphonesNotice() == facts.headphonesFound)
            session.dismissNotice();
        return;
    case 67:
        if (auto* link = follow.controllerDawLink())
            link->putAwayNamesShown();
        return;
    case rowNoteNotice:
        if (notice.putAwayKey.isNotEmpty())
        {
            // The key is what is remembered, not the notice's id, so putting one row's note away
            // leaves notes with other keys alone.
            settings.rowNotesPutAway.addIfNotAlreadyThere (notice.putAwayKey);
            context.saveWindowSettings();
            return;
        }
        break;
    default:
        break;
    }

    // The end for ids with no case above: the monitoring hint is marked as done.
    settings.monitoringHintDone = true;
    context.saveWindowSettings();
}

// Looks for the folder the dialog starts in from the most to the least specific: the project being
// read, a newer one, the first offered, FL Studio's stored paths, the DAW's project folders, then
// the user's documents. Each later source is tried only while start is still empty.
void ControllerButtons::chooseProjectFile()
{
    const auto status = follow.projectStatus();
    if (status.kind == ProjectKind::None)
        return;

    const auto dawId = follow.activeLink().dawId();
    // Null for an id the table doesn't hold; the title then says "DAW".
    const auto* daw = findControllerDaw (dawId);

    juce::File start;
    // The file itself must still be there, or its folder is passed over for the newer or offered
    // file's.
    if (status.file != juce::File() && status.exists && status.file.existsAsFile())
        start = status.file.getParentDirectory();
    else if (status.newerFile != juce::File())
        start = status.newerFile.getParentDirectory();
    else if (!status.offered.isEmpty())
        start = status.offered.getFirst().getParentDirectory();

    if (start == juce::File() && dawId == "fl-studio")
    {
        // The registry values may name projects whose folders have since gone, so the first
        // candidate with an existing folder wins.
        std::vector<FlStoredText> texts;
        for (const auto& value : quorlin::platform::imageLineRegistry())
            texts.push_back ({value.keyPath, value.name, value.value});
        for (const auto& candidate : flProjectCandidates (texts))
            if (candidate.getParentDirectory().isDirectory())
            {
                start = candidate.getParentDirectory();
                break;
            }
    }

    if (start == juce::File())
        for (const auto& folder : follow.projectFolders (dawId))
            if (folder.isDirectory())
            {
                start = folder;
                break;
            }

    if (start == juce::File())
        start = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    const auto title =
        "Choose your " + (daw != nullptr ? daw->shortName : juce::String ("DAW")) + " " + projectWord (status.kind);

    lastProjectQuestion = {title, start, projectFilePattern (status.kind)};
    // The kind and the file read at this moment are captured with the question, because the answer
    // is compared with them and not with what the status says later.
    popups.askForFile (title, start, lastProjectQuestion.pattern,
                       [this, token = alive.watch(), kind = status.kind, asked = status.file] (const juce::File& file)
                       {
                           // A file of another DAW's kind is dropped without a word.
                           if (!token || file == juce::File() || projectKindOfFile (file) != kind)
                               return;
                           // The dialog stays open while the DAW goes on: once it opened another
                           // project, or let this one go, the file was chosen for one not open now.
                           if (asked != juce::File() && follow.projectStatus().file != asked)
                           {
                               juce::Logger::writeToLog ("HALVERIN: " + file.getFileName() + " was chosen for " +
                                                         asked.getFileName() + ", which is no longer read");
                               return;
                           }
                           // When no file was being read as the dialog opened, asked is empty and
                           // the check above is skipped: the choice is then taken whatever is read
                           // by now.
                           follow.pickProject (file);
                           context.refresh();
                       });
}

void ControllerButtons::followFoundProject()
{
    // Reads the status again at the press, so the file followed is the newer one known now; if
    // there is none any more, the press does nothing.
    const auto status = follow.projectStatus();
    if (status.newerFile == juce::File())
        return;

    follow.chooseListedProject (status.newerFile, status.newerListed);
    context.refresh();
}

// The point at is where a menu opens, for the steps that may show one; the other steps ignore it.
void ControllerButtons::stepButton (SetUpStep::Id id, juce::Point<int> at)
{
    using Id = SetUpStep::Id;

    switch (id)
    {
    case Id::LiveScript:
        scripts.installLiveScript();
        return;
    case Id::LiveControlSurface:
        // The steps are built again from the facts for this step's present text and number. If the
        // step is no longer among them, no picture is shown.
        for (const auto& step : setUpSteps (facts))
            if (step.id == Id::LiveControlSurface)
            {
                ListRow picture;
                picture.kind = 8;
                picture.title = stepVideoKey ("live", "control-surface", facts.onWindows);
                picture.value = step.text;
                picture.number = step.number;
                context.showSetupPicture (picture);
            }
        return;
    case Id::Microphone:
        // A refused access leads to the system's settings page; in any other state the access is
        // asked for. Both functions are optional in the set-up.
        if (facts.microphoneAccess == (int)MicrophoneAccess::refused)
        {
            if (theSetup.openMicrophoneSettings)
                theSetup.openMicrophoneSettings();
        }
        else if (theSetup.askForMicrophone)
        {
            theSetup.askForMicrophone (
                [this, token = alive.watch()] (bool)
                {
                    // The answer can come long after the press, so the token is checked before
                    // this object is touched.
                    if (token)
                        context.refresh();
                });
        }
        return;
    case Id::Interface:
        // As the step's title says: a menu of the devices that play both ways, else separate
        // devices on the settings page.
        if (facts.anyDeviceBothWays)
        {
            interfaceMenu (at);
            return;
        }
        session.setSeparateDevices (true);
        context.setSettingsOpen (true);
        return;
    case Id::DawLink:
        // Installs only when both hold: the old marker was found and the link reports another
        // script version. Either one alone opens the page with the steps.
        if (facts.scriptOldMarker && follow.linkState() == LiveLinkState::otherScriptVersion)
            scripts.installScriptFor (follow.activeLink().dawId());
        else
            // The step's button says "Show the steps": the page opens on them.
            thePages.openDawPageSteps (follow.activeLink().dawId());
        return;
    case Id::FollowDriverDaw:
        if (facts.processDawId.isNotEmpty())
            context.followDaw (facts.processDawId);
        return;
    case Id::ChooseDaw:
        // With exactly one other DAW there is nothing to choose, so it is followed without a menu.
        if (facts.otherDawIds.size() == 1)
            context.followDaw (facts.otherDawIds[0]);
        else
            dawMenu (at);
        return;
    case Id::AudioDevice:
        return;
    case Id::TryIt:
    {
        // The step's button is told apart by its words, so a new wording in tryItStep must be
        // matched here, or the press falls through to finishing the step.
        const auto button = tryItStep (facts).button;
        if (button == "Unmute")
        {
            session.setMuted (false);
            context.refresh();
            return;
        }
        if (button == "Play anyway")
        {
            // Takes the same path as the card's button: action 5 is playAnywayButton, which clears
            // the monitor problem.
            Notice playAnyway;
            playAnyway.action = 5;
            noticeButton (playAnyway);
            context.refresh();
            return;
        }
        // Finishing comes before the save, as it is handed the settings that are then written.
        tryIt.finish (settings);
        context.saveWindowSettings();
        context.refresh();
        return;
    }
    case Id::DawGuide:
    {
        const auto dawId = follow.activeLink().dawId();
        // DAWs with a script kind share one installer; the rest go to the one for FL Studio and
        // Cubase.
        if (scriptDawKind (dawId).has_value())
            scripts.installScriptFor (dawId);
        else
            scripts.installFlOrCubaseScript (dawId);
        return;
    }
    case Id::StartAtLogin:
        context.setStartWithDaw (true, at);
        return;
    }
}

void ControllerButtons::interfaceMenu (juce::Point<int> at)
{
    // This reference serves only to build the rows; the callback asks the session for its list
    // again.
    const auto& list = session.interfaceList();
    const int count = (int)list.size();

    // Ids keep the device's place in the whole list, so a menu row names the device it showed.
    std::vector<TolvenMenuItem> rows;
    // Holds every device, even those that get no row, so that the place chosen - 1 fits it.
    juce::StringArray shownNames;
    for (int i = 0; i < count; ++i)
    {
        shownNames.add (list[(size_t)i].name);
        // Only devices with both inputs and outputs get a row, and the ids may skip: of three
        // devices whose second has no inputs, the rows are 1 and 3, and the separate choice is 4.
        if (!list[(size_t)i].inputNames.isEmpty() && !list[(size_t)i].outputNames.isEmpty())
            rows.push_back (menuRow (deviceShownName (list[(size_t)i].name), i + 1));
    }

    rows.push_back (separatorRow());
    rows.push_back (menuRow ("Input and output separately", count + 1));
    ControllerSettingsActions::driverMenuRows (rows);

    context.menu (
        std::move (rows), at,
        [this, count, shownNames] (int chosen)
        {
            if (chosen == count + 1)
            {
                session.setSeparateDevices (true);
                context.setSettingsOpen (true);
                context.refresh();
                return;
            }
            // The list may have changed under the open menu: the device the row named is chosen.
            if (const auto now = ControllerSettingsActions::deviceNowAt (session.interfaceList(), shownNames, chosen - 1);
                now >= 0)
                context.chooseInterfaceByIndex (now);
            context.refresh();
        },
        false);
}

void ControllerButtons::dawMenu (juce::Point<int> at)
{
    // A copy, which the callback keeps, so a refresh of the facts under the open menu can't shift
    // what a row means: row 2 follows ids[1] as it was when shown.
    const auto ids = facts.otherDawIds;
    std::vector<TolvenMenuItem> rows;
    // Names and ids are read at the same place, so the two lists in the facts must keep the same
    // order.
    for (int i = 0; i < ids.size(); ++i)
        rows.push_back (menuRow ("Follow " + facts.otherDawNames[i], i + 1));

    context.menu (
        std::move (rows), at,
        [this, ids] (int chosen)
        {
            // A result outside the rows, such as 0, follows nothing.
            if (chosen >= 1 && chosen <= ids.size())
                context.followDaw (ids[chosen - 1]);
        },
        false);
}

// The warning may come from the controller link or from the script link, so both are told; either
// can be null.
void ControllerButtons::dismissMuteNotices()
{
    if (auto* link = follow.controllerDawLink())
        link->dismissMuteNotices();
    if (auto* script = follow.scriptDawLink())
        script->putAwayMuteWarning();
}

void ControllerButtons::acknowledgeSavedMutes()
{
    // Only the controller link is told of this one; without such a link nothing happens.
    if (auto* link = follow.controllerDawLink())
        link->acknowledgeSavedMutes();
}

} // namespace quorlin::tolven::ui

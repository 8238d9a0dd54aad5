/*
 * Carries out clicks on the settings page's rows. A click enters settingClicked, which flips a
 * switch, opens a page or starts an action at once; rows without a case of their own open a menu
 * whose answer goes to applySettingChoice. Menus may stay open while devices change, so their
 * answers carry the names shown and are matched against the session's present list before an index
 * is used. Work put off with callAfter or callAsync holds a token of this object's lifetime and
 * does nothing once that has ended. Other entry points open the page at a given row, scan the
 * devices, copy the support report and poll the microphone permission.
 */
#include "ui/controller/ControllerSettingsActions.h"

#include "session/TolvenSession.h"
#include "ui/controller/TolvenController.h"
#include "ui/face/TolvenFace.h"
#include "ui/controller/ControllerNotices.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerUpdates.h"
#include "ui/controller/ControllerWindow.h"
#include "ui/controller/daw/ScriptFolders.h"

#include "app/SupportReport.h"
#include "app/platform/SystemOpen.h"
#include "engine/DeviceChoice.h"
#include "follow/DawTable.h"
#include "follow/ManualDawLink.h"
#include "follow/TolvenFollow.h"
#include "links/controller/ControllerDawLink.h"
#include "ui/controller/MenuRows.h"
#include "ui/sharedwords/MakerAddresses.h"
#include "updates/UpdateWords.h"

namespace quorlin::tolven::ui
{
namespace
{
    using quorlin::platform::TolvenMenuItem;

    constexpr int scanDelayMs = 40;
    constexpr int microphoneLookMs = 1000;
    // The choice that switches between one interface and separate devices.
    constexpr int separateChoice = -2;
    // Input choices from here on are stereo pairs, counted from this value.
    constexpr int stereoChoiceBase = 1000;

    // These numbers are compared with SettingRow::id in settingClicked and applySettingChoice, and
    // openAtRow hands them to the face to find a row. They must agree with the ids the rows carry,
    // so give a new row an unused number instead of renumbering the others.
    enum RowKind : int
    {
        interfaceRow = 0,
        inputDeviceRow = 1,
        outputDeviceRow = 2,
        outputsRow = 3,
        bufferRow = 4,
        dawScriptRow = 5,
        keepOnTopRow = 6,
        dawRow = 7,
        inputRow = 8,
        followPluginsRow = 9,
        presetsRow = 10,
        headphonesRow = 11,
        taskbarRow = 12,
        startWithDawRow = 13,
        updatesRow = 14,
        printTakesRow = 15,
        inputEffectsRow = 16,
        headroomRow = 17,
        dawBufferRow = 18,
        stripTunerRow = 19,
        explanationsRow = 20,
        tipsRow = 22,
        helpRow = 23,
        instrumentTracksRow = 24,
        supportReportRow = 25,
        quitRow = 26
    };

} // namespace

// The references are bound from the member context, not from c, because c has been moved from by
// then. This relies on context being declared before them in the class, as members are initialised
// in declaration order.
ControllerSettingsActions::ControllerSettingsActions (Context c)
    : context (std::move (c)), theSetup (context.setup), settings (context.settings), session (context.session),
      follow (context.follow), scripts (context.scripts), updater (context.updates), thePages (context.pages),
      facts (context.facts), extras (context.extras), collector (context.collector)
{
}

ControllerSettingsActions::~ControllerSettingsActions()
{
    // Delayed scans, microphone looks and the queued keep-on-top switch capture this together with
    // a token from alive.watch(). Ending the lifetime here makes them return before they touch a
    // member.
    alive.end();
}

void ControllerSettingsActions::settingClicked (const SettingRow& row, juce::Point<int> at)
{
    switch (row.id)
    {
    case dawScriptRow:
        // A row without button text offers no action, so a click on it does nothing.
        if (row.button.isEmpty())
            return;
        // Live's script is installed straight away, while another DAW gets its own page opened
        // instead.
        if (follow.activeLink().dawId() == "live")
            scripts.installLiveScript();
        else
            thePages.openDawPage (follow.activeLink().dawId());
        return;
    case keepOnTopRow:
        // The switch runs in a later message, after this click has been handled. It reads
        // keepOnTop() at that time, so two quick clicks toggle twice instead of both setting the
        // same value.
        juce::MessageManager::callAsync (
            [this, token = alive.watch()]
            {
                if (token)
                    context.setKeepOnTop (!context.window().keepOnTop());
            });
        return;
    case followPluginsRow:
        session.setFollowTrackPlugins (!session.followTrackPlugins());
        context.refresh();
        return;
    case presetsRow:
        thePages.openPresetsPage();
        return;
    case headphonesRow:
        thePages.openHeadphonesPage();
        return;
    case taskbarRow:
        switchTaskbar();
        return;
    case startWithDawRow:
        context.setStartWithDaw (!context.startsWithDaw(), at);
        return;
    case updatesRow:
        updater.updateButton (facts.onWindows);
        return;
    case printTakesRow:
        // The new value is the opposite of what the last refresh found, so the refresh below is
        // needed before another click can switch it back.
        if (theSetup.setPrintsIntoTakes)
            theSetup.setPrintsIntoTakes (!facts.inputEffects.printAfterStop);
        context.refresh();
        return;
    case inputEffectsRow:
        if (theSetup.setInputEffects)
            theSetup.setInputEffects (!facts.inputEffects.switchOn);
        context.refresh();
        return;
    case stripTunerRow:
        settings.stripTuner = !settings.stripTuner;
        context.saveWindowSettings();
        context.refresh();
        return;
    case explanationsRow:
    {
        // Switched on again, every explanation gets its showings back.
        auto state = explainerStateOf (settings);
        setTipsOn (state, !settings.explanationsOn);
        keepExplainerState (settings, state);
        context.forgetTipAnswers();
        context.saveWindowSettings();
        context.refresh();
        return;
    }
    case tipsRow:
        // Tested before the flip further down: switching the tips on forgets which ones were seen,
        // so they can appear again, while switching them off leaves that list alone.
        if (!settings.tipsOn)
        {
            settings.tipsSeen.clear();
            settings.muteToldDone = false;
        }
        settings.tipsOn = !settings.tipsOn;
        context.saveWindowSettings();
        context.refresh();
        return;
    case helpRow:
        helpMenu (at);
        return;
    case instrumentTracksRow:
        follow.setPlayInstrumentTracks (!session.playInstrumentTracks());
        context.refresh();
        return;
    case supportReportRow:
        copySupportReport();
        return;
    case quitRow:
        context.quit();
        return;
    // Rows that offer a list of values, such as the devices, inputs, outputs and buffers, end up
    // here.
    default:
        choicesMenu (row, at);
        return;
    }
}

void ControllerSettingsActions::switchTaskbar()
{
    if (!theSetup.dockIcon)
        return;

    // A stored dockHidden counts as hidden only while there is a tray item. With dockHidden set
    // but no tray item, hidden is false and the check below returns without changing the setting.
    const bool hidden = settings.dockHidden && context.hasTrayItem();
    // Without a tray item the taskbar button is the only way back to the window.
    if (!hidden && !context.hasTrayItem())
    {
        context.refresh();
        return;
    }

    settings.dockHidden = !settings.dockHidden;
    // The hook gets the state after the flip: 0 for hidden, 1 for shown.
    theSetup.dockIcon (settings.dockHidden ? 0 : 1);
    context.saveWindowSettings();
    context.refresh();
}

void ControllerSettingsActions::helpMenu (juce::Point<int> at)
{
    std::vector<TolvenMenuItem> rows{menuRow ("Open the help page", 1),
                                     menuRow (juce::String ("Write to ") + supportEmailAddress, 2)};

    context.menu (
        std::move (rows), at,
        [this] (int id)
        {
            const juce::String address =
                id == 1 ? juce::String (helpPageAddress) : "mailto:" + juce::String (supportEmailAddress);
            // The address above is the mail address for any id but 1, so other ids have to stop
            // here before something is opened.
            if (id != 1 && id != 2)
                return;
            if (theSetup.openPage)
                theSetup.openPage (address);
            else
                quorlin::platform::openWithSystem (address);
        },
        true);
}

void ControllerSettingsActions::driverMenuRows (std::vector<TolvenMenuItem>& rows)
{
    rows.push_back (separatorRow());
    rows.push_back (menuRow ("By driver name: a Steinberg UR22 is Yamaha Steinberg USB ASIO", 0, false));
}

int ControllerSettingsActions::deviceNowAt (const std::vector<DeviceInfo>& list, const juce::StringArray& shownNames,
                                            int shownIndex)
{
    // An index outside the shown names gives -1 without a log entry; only a device that was shown
    // and has since gone is logged.
    if (shownIndex < 0 || shownIndex >= shownNames.size())
        return -1;

    const auto& name = shownNames[shownIndex];
    // The old place is tried first, so with two devices of the same name an unchanged list still
    // gives the one picked. Otherwise the first match counts: with A, B, C shown and C picked (2),
    // unplugging B leaves A, C, and the search returns 1.
    if (shownIndex < (int)list.size() && list[(size_t)shownIndex].name == name)
        return shownIndex;

    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name)
            return (int)i;

    juce::Logger::writeToLog ("HALVERIN: " + name + " was chosen, but it is gone");
    return -1;
}

void ControllerSettingsActions::choicesMenu (const SettingRow& row, juce::Point<int> at)
{
    std::vector<TolvenMenuItem> rows;
    // Menu ids are the choice's place plus one, which applySettingChoice takes off again. Id 0
    // therefore belongs to no choice; the driver hint uses it.
    for (size_t i = 0; i < row.choices.size(); ++i)
        rows.push_back (menuRow (row.choices[i].text, (int)i + 1, true, row.choices[i].chosen));

    if (row.id == interfaceRow)
        driverMenuRows (rows);

    // The names are copied as they stand when the menu opens, since the session's list may have
    // changed by the time a row is chosen. The row and the devices in use are captured by value
    // for the same reason.
    juce::StringArray shownNames;
    for (const auto& device : session.interfaceList())
        shownNames.add (device.name);

    context.menu (
        std::move (rows), at,
        [this, row, shownNames, shownDevices = devicesInUse (session)] (int chosen)
        { applySettingChoice (row, chosen, shownNames, shownDevices); },
        true);
}

juce::StringArray ControllerSettingsActions::devicesInUse (const TolvenSession& session)
{
    const auto& audio = session.audioSetup();
    // An empty inputDevice means the interface serves both directions: with interface "A" and no
    // input device the result is "A", "A". The order is input, then output, and devicesMovedSince
    // compares both.
    return {audio.inputDevice.isNotEmpty() ? audio.inputDevice : audio.interface, audio.interface};
}

bool ControllerSettingsActions::devicesMovedSince (const TolvenSession& session, const juce::StringArray& shownDevices,
                                                   const juce::String& what)
{
    if (devicesInUse (session) == shownDevices)
        return false;

    juce::Logger::writeToLog ("HALVERIN: " + what + " was chosen for " + shownDevices.joinIntoString (" / ") +
                              ", which no longer plays");
    return true;
}

void ControllerSettingsActions::applySettingChoice (const SettingRow& row, int chosen,
                                                    const juce::StringArray& shownNames,
                                                    const juce::StringArray& shownDevices)
{
    // Valid ids run from 1 to the number of choices; anything else leaves the settings as they
    // are.
    if (chosen < 1 || chosen > (int)row.choices.size())
        return;

    // From here value is the choice's own id, not its place in the menu. Negative ids have special
    // meanings, such as -1 for automatic and -2 for separate devices, and so they skip the two
    // checks below that concern real channels and devices.
    int value = row.choices[(size_t)chosen - 1].id;
    const int kind = row.id;

    // Channels are those of the devices the menu was made for: once another device plays, they
    // would set it to inputs or outputs it may not have.
    if (value >= 0 && (kind == inputRow || kind == outputsRow) && devicesMovedSince (session, shownDevices, row.title))
    {
        context.refresh();
        return;
    }

    // A device row's choice is the device's place in the list as the menu showed it.
    if (value >= 0 && (kind == interfaceRow || kind == inputDeviceRow || kind == outputDeviceRow))
    {
        // The place in the shown list becomes the place in the present one. If the device has
        // gone, nothing is chosen and the refresh brings the page up to date.
        value = deviceNowAt (session.interfaceList(), shownNames, value);
        if (value < 0)
        {
            context.refresh();
            return;
        }
    }

    if (kind == dawRow)
    {
        // The choice's id is a place in the DAW list without its "none" entry, so that entry has
        // to go before the list is indexed.
        auto daws = dawChoices (false);
        daws.erase (std::remove_if (daws.begin(), daws.end(), [] (const DawChoice& d) { return d.id == "none"; }),
                    daws.end());
        if (value >= 0 && value < (int)daws.size())
            context.followDaw (daws[(size_t)value].id);
        return;
    }

    // A copy of the present setup: the branches below change one field and apply the whole, which
    // keeps the other fields as they were.
    auto choice = session.audioSetup();

    // The order of these branches matters. On the interface row -2 turns separate devices on, and
    // on the two device rows it turns them off; that test comes before the output device branch,
    // which would take -2 for an index and drop it. The outputs and buffer rows are left out of it
    // because their negative ids don't concern separate devices.
    if (value != separateChoice && kind == interfaceRow)
        context.chooseInterfaceByIndex (value);
    else if (value != separateChoice && kind == inputDeviceRow)
        chooseSourceDevice (true, value);
    else if (value == separateChoice && kind != outputsRow && kind != bufferRow && kind != headroomRow &&
             kind != dawBufferRow)
        session.setSeparateDevices (kind == interfaceRow);
    else if (kind == outputDeviceRow)
        chooseSourceDevice (false, value);
    else if (kind == outputsRow)
    {
        // A negative id hands the output to the automatic choice. From 0 up, the automatic choice
        // is switched off first and the picked output is then applied.
        session.setOutputAutomatic (value < 0);
        if (value >= 0)
        {
            choice.output = value;
            session.applyInterfaceChoice (choice);
        }
    }
    else if (kind == bufferRow || kind == headroomRow || kind == dawBufferRow)
    {
        (kind == bufferRow ? choice.buffer : kind == headroomRow ? choice.queueBlocks : choice.dawBuffer) = value;
        session.applyInterfaceChoice (choice);
    }
    else if (kind == inputRow)
    {
        // For example, 1002 gives stereo with channel 2, while a plain 2 gives mono with channel
        // 2.
        const bool stereo = value >= stereoChoiceBase;
        const int channel = stereo ? value - stereoChoiceBase : value;
        session.setInput (channel, stereo);
        // A manually linked DAW gets the same input as the session, and the controller settings
        // are applied after both know it. Without such a link the pointer is null and this step is
        // skipped.
        if (auto* manual = follow.manualDawLink())
            manual->chooseInput (channel, stereo);
        follow.applyControllerSettings();
    }

    context.refresh();
}

// Works out an input and an output name, starting from the pair in use, and hands both to the
// session in one call. Choosing one side may move the other along with it. It doesn't refresh the
// window; applySettingChoice does that afterwards.
void ControllerSettingsActions::chooseSourceDevice (bool forInput, int index)
{
    if (index == -1)
    {
        // Clears the record of an input that was switched along with an earlier output choice, as
        // it no longer describes the devices in use.
        collector.setOutputSwitch ({}, {});
        session.setInterfaceAutomatic (true);
        return;
    }

    const auto& list = session.interfaceList();
    // Stops -2 and indexes past the end; -1 was handled above as automatic.
    if (index < 0 || index >= (int)list.size())
        return;

    const auto& device = list[(size_t)index];
    const auto& audio = session.audioSetup();
    // An empty inputDevice means the input comes from the interface itself, so its name stands in.
    const auto currentInput = audio.inputDevice.isNotEmpty() ? audio.inputDevice : audio.interface;
    const auto currentOutput = audio.interface;
    juce::String input = currentInput, output = currentOutput;

    if (forInput)
    {
        collector.setOutputSwitch ({}, {});
        input = device.name;

        // A device without outputs, such as a plain microphone, leaves the output where it is. One
        // with outputs takes the output over if none is set, or if separate devices are off: with
        // "A" playing and "B" picked for the input, both become "B". With separate devices on, "A"
        // goes on playing.
        if (!device.outputNames.isEmpty())
        {
            if (currentOutput.isEmpty())
            {
                output = device.name;
            }
            else if (!session.settings().separateDevices && currentOutput != device.name)
            {
                juce::Logger::writeToLog ("HALVERIN: " + device.name +
                                          " chosen for the input, so it plays through it too (was " + currentOutput +
                                          ")");
                output = device.name;
            }
        }
    }
    else
    {
        output = device.name;
        // True while the input has no device of its own or shares the output's. deviceChoiceToShow
        // uses this to decide which input goes with the new output.
        const bool inputFollows = audio.inputDevice.isEmpty() || audio.inputDevice == audio.interface;
        const auto shown = deviceChoiceToShow (list, currentInput, device, inputFollows, facts.chosenDevicesFound,
                                               session.settings().separateDevices);
        if (shown.switched)
        {
            juce::Logger::writeToLog ("HALVERIN: " + device.name +
                                      " chosen for the output, so it listens to its inputs too (was " + currentInput +
                                      ", the computer's own)");
            // Records the new output's name and the input it displaced through the collector, for
            // the next refresh's facts. The other paths clear this record so that an old switch
            // isn't reported.
            collector.setOutputSwitch (device.name, currentInput);
        }
        else
        {
            collector.setOutputSwitch ({}, {});
        }
        input = shown.name;
    }

    session.chooseInterface (input, output);
}

void ControllerSettingsActions::scanDevicesAfterFirstFrame()
{
    // The newest request wins: two calls within 40 ms get generations 1 and 2, and when the first
    // callback runs it finds 2 and returns.
    const int generation = ++scanGeneration;
    context.callAfter (scanDelayMs,
                       [this, token = alive.watch(), generation]
                       {
                           // The token is tested first because the other conditions read members.
                           // The scan is also dropped if the settings page was closed meanwhile or
                           // the engine is playing.
                           if (!token || generation != scanGeneration || !context.face().isSettingsOpen() ||
                               session.engine().isPlaying())
                               return;
                           ++scansMade;
                           session.refreshInterfaces();
                       });
}

void ControllerSettingsActions::copySupportReport()
{
    // Made in memory: a report file in the shared temporary folder could be read by others.
    juce::StringArray extra;
    // Without a controller link the list stays empty and the report is made from the session's
    // facts alone.
    if (auto* link = follow.controllerDawLink())
        extra = link->describe();

    const auto text = supportReportText (session.statusFacts (extra));
    juce::SystemClipboard::copyTextToClipboard (text);
    // JUCE only queues the X selection's new owner; the read is a round trip that sends it, so
    // other programs can paste at once, even while no event reaches the program.
    juce::ignoreUnused (juce::SystemClipboard::getTextFromClipboard());
    reportCopied = true;
    juce::Logger::writeToLog ("TOLVEN: support report copied to the clipboard (" +
                              juce::String ((juce::int64)text.getNumBytesAsUTF8()) + " bytes)");
    context.refresh();
}

void ControllerSettingsActions::watchMicrophone()
{
    // Allows one pending look at a time, and none if there is no hook to ask or access is already
    // allowed.
    if (microphoneWaiting || !theSetup.microphoneAccess || extras.microphoneAccess == (int)MicrophoneAccess::allowed)
        return;

    auto* host = context.window().nativeHost();
    // Polling stops while the window is hidden; another call is needed to start it again once it
    // shows.
    if (host == nullptr || !host->isVisible())
        return;

    microphoneWaiting = true;
    context.callAfter (microphoneLookMs,
                       [this, token = alive.watch()]
                       {
                           if (!token)
                               return;
                           // Has to be cleared before watchMicrophone is called below, or its
                           // first check would return and the polling would end after one look.
                           microphoneWaiting = false;
                           const int state = (int)theSetup.microphoneAccess();
                           // The same answer as the last known one leads to another look a second
                           // later. A different one refreshes the window instead, and no further
                           // look is booked here.
                           if (state == extras.microphoneAccess)
                               watchMicrophone();
                           else
                               context.refresh();
                       });
}

void ControllerSettingsActions::openAtRow (int type, bool scanDevices)
{
    // Showing and unfolding the window refresh it, which may finish a waiting preset request whose
    // copies turn the message loop: a page the user picks there, or a Quit's answer on the main
    // page, is the later choice.
    const auto picks = thePages.picks();
    // An unset hook counts as 0 both times, so the comparison below then depends on the page picks
    // alone.
    const auto quitAsks = [this] { return context.quitAsks ? context.quitAsks() : 0; };
    const int quitsBefore = quitAsks();
    context.showWindow (true);
    if (context.window().strip())
        context.unfold();
    // A changed count means the user opened a page or asked to quit while the window was being
    // shown, so the settings page doesn't cover that.
    if (thePages.picks() != picks || quitAsks() != quitsBefore)
        return;
    // Another page goes, and a preset edit with it. The copies asked for their states may turn
    // the message loop, and a page the user picks there is the later choice: it stays in view.
    if (!thePages.closePresetEdit())
        return;

    // Opened afresh, the page starts at its top, wherever it was scrolled; then the row comes
    // into view.
    context.setSettingsOpen (false);
    if (context.window().hasHost())
        context.window().fitToScreen();
    context.setSettingsOpen (true);
    if (context.window().hasHost())
        context.window().fitToScreen();
    // Asked for after the page is open, since the delayed scan gives up if it finds the settings
    // closed.
    if (scanDevices)
        scanDevicesAfterFirstFrame();
    context.face().showSettingRow (type);
}

void ControllerSettingsActions::openAtDawBuffer()
{
    openAtRow (dawBufferRow, true);
}

void ControllerSettingsActions::openAtPrintSetting()
{
    openAtRow (printTakesRow, true);
}

void ControllerSettingsActions::showUpdateDetails()
{
    openAtRow (updatesRow, false);
    // Runs even if openAtRow returned early because of a later choice by the user.
    context.refresh();
}

void ControllerSettingsActions::openProductPage()
{
    auto address = theSetup.updateConfig.downloadPage;
    // A configured download page goes first; the maker's web address is used when none is set.
    if (address.isEmpty())
        address = updates::makerWebAddress;

    if (theSetup.openPage)
        theSetup.openPage (address);
    else
        quorlin::platform::openWithSystem (address);
}

} // namespace quorlin::tolven::ui

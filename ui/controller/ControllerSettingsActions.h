#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenMenuItem.h"
#include "engine/DeviceInfo.h"
#include "ui/windowtexts/WindowSettings.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace quorlin::tolven
{
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class FactsCollector;
struct ControllerSetup;
class ControllerPages;
class ControllerUpdates;
class ControllerWindow;
class ScriptFolders;
class TolvenFace;

/** What the settings page's rows do: their switches and choice menus, the devices chosen, the
    help menu, the support report, the device scan when the page opens, the microphone watch and
    the update row's details. Owned by the controller; message thread. */
class ControllerSettingsActions
{
public:
    /** What the settings actions reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        WindowSettings& settings;
        TolvenSession& session;
        TolvenFollow& follow;
        ScriptFolders& scripts;
        ControllerUpdates& updates;
        ControllerPages& pages;
        // The last refresh's facts and the extras the next refresh's facts are collected from.
        const TolvenWindowFacts& facts;
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        std::function<TolvenFace&()> face;
        std::function<ControllerWindow&()> window;
        std::function<void (bool activate)> showWindow;
        // Unfolds the strip for a page: the preset edit ended, the pop-ups closed, laid out,
        // saved and refreshed.
        std::function<void()> unfold;
        // Opens or closes the settings page, the face's with it.
        std::function<void (bool open)> setSettingsOpen;
        std::function<void (bool on)> setKeepOnTop;
        // Whether the program opens with a DAW, and the switch that changes it.
        std::function<bool()> startsWithDaw;
        std::function<void (bool on, juce::Point<int> at)> setStartWithDaw;
        std::function<void (const juce::String& dawId)> followDaw;
        std::function<void (int index)> chooseInterfaceByIndex;
        // The tray's item is there: the taskbar button may go.
        std::function<bool()> hasTrayItem;
        std::function<void()> quit;
        // A menu at the row that asked (atRow) or at the point; only a chosen row answers.
        std::function<void (std::vector<quorlin::platform::TolvenMenuItem>, juce::Point<int>, std::function<void (int)>,
                            bool atRow)>
            menu;
        std::function<void (double delayMs, std::function<void()>)> callAfter;
        std::function<void()> saveWindowSettings;
        std::function<void()> refresh;
        // Explanations switched: the tips' answers given this run are asked again.
        std::function<void()> forgetTipAnswers;
        // How many Quits were asked so far.
        std::function<int()> quitAsks;
    };

    explicit ControllerSettingsActions (Context context);
    ~ControllerSettingsActions();

    /** A settings row clicked: carries out what its words offer. */
    void settingClicked (const SettingRow& row, juce::Point<int> at);
    /** Input (true) or output device by its index in the session's list; -1: automatic. */
    void chooseSourceDevice (bool forInput, int index);
    /** The hint under a device menu: which driver a device's name stands for. */
    static void driverMenuRows (std::vector<quorlin::platform::TolvenMenuItem>& rows);
    /** Where a device that a menu showed at `shownIndex` of `shownNames` stands in the list now;
        -1 (logged) when it is gone. A device plugged in or out under an open menu moves the
        others, so a menu's ids are read against the names it showed. */
    static int deviceNowAt (const std::vector<DeviceInfo>& list, const juce::StringArray& shownNames, int shownIndex);
    /** The input and the output device in use now, as a menu of their channels is made for. */
    static juce::StringArray devicesInUse (const TolvenSession& session);
    /** True (logged) when other devices play than `shownDevices`, the ones a menu offering
        `what` of their channels was made for. */
    static bool devicesMovedSince (const TolvenSession& session, const juce::StringArray& shownDevices,
                                   const juce::String& what);
    /** One device scan 40 ms from now; a later request drops an earlier one. */
    void scanDevicesAfterFirstFrame();
    /** The support report onto the clipboard, made in memory. */
    void copySupportReport();
    /** Looks once a second while the window shows and the microphone isn't allowed. */
    void watchMicrophone();
    /** The settings page opened afresh at the DAW buffer row, as a second start asks, and the
        devices scanned. */
    void openAtDawBuffer();
    /** The settings page opened at the update row. */
    void showUpdateDetails();
    /** The settings page opened at the row that prints the input effects into the takes, and
        the devices scanned. */
    void openAtPrintSetting();
    void openProductPage();

    int deviceScans() const noexcept { return scansMade; }
    bool supportReportCopied() const noexcept { return reportCopied; }

private:
    void choicesMenu (const SettingRow& row, juce::Point<int> at);
    void applySettingChoice (const SettingRow& row, int chosen, const juce::StringArray& shownNames,
                             const juce::StringArray& shownDevices);
    void helpMenu (juce::Point<int> at);
    void switchTaskbar();
    /** Shows the window unfolded with no other page open and the settings page at its top, then
        brings the row of that type into view and lights it. */
    void openAtRow (int type, bool scanDevices);

    Context context;
    const ControllerSetup& theSetup;
    WindowSettings& settings;
    TolvenSession& session;
    TolvenFollow& follow;
    ScriptFolders& scripts;
    ControllerUpdates& updater;
    ControllerPages& thePages;
    const TolvenWindowFacts& facts;
    WindowExtras& extras;
    FactsCollector& collector;

    int scanGeneration = 0;
    int scansMade = 0;
    bool reportCopied = false;
    bool microphoneWaiting = false;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerSettingsActions)
};

} // namespace quorlin::tolven::ui

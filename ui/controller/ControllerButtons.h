#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenMenuItem.h"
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
class ControllerPopups;
class ControllerSettingsActions;
class ControllerUpdates;
class ScriptFolders;
class TolvenFace;
class TryItGuide;

/** What the notices' and the set-up steps' buttons do: each carries out what its words offer,
    puts a notice away by its kind, or asks for the followed DAW's project. Owned by the
    controller; message thread. */
class ControllerButtons
{
public:
    /** What the buttons reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        WindowSettings& settings;
        TolvenSession& session;
        TolvenFollow& follow;
        ScriptFolders& scripts;
        ControllerUpdates& updates;
        ControllerPages& pages;
        ControllerSettingsActions& settingsActions;
        ControllerPopups& popups;
        TryItGuide& tryIt;
        // The last refresh's facts and the extras the next refresh's facts are collected from.
        const TolvenWindowFacts& facts;
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        std::function<TolvenFace&()> face;
        // Whether the new window shows.
        std::function<bool()> newWindow;
        // Opens or closes the plain settings page, the face's with it.
        std::function<void (bool open)> setSettingsOpen;
        std::function<void()> quit;
        std::function<bool (bool compare)> setCompare;
        std::function<void (const juce::String& dawId)> followDaw;
        std::function<void (int index)> chooseInterfaceByIndex;
        std::function<void (bool on, juce::Point<int> at)> setStartWithDaw;
        std::function<void (const ListRow&)> showSetupPicture;
        // A menu at the point; only a chosen row answers.
        std::function<void (std::vector<quorlin::platform::TolvenMenuItem>, juce::Point<int>, std::function<void (int)>,
                            bool atRow)>
            menu;
        std::function<void()> saveWindowSettings;
        std::function<void()> refresh;
    };

    explicit ControllerButtons (Context context);
    ~ControllerButtons();

    void noticeButton (const Notice& notice);
    void stepButton (SetUpStep::Id id, juce::Point<int> at);
    /** The system's file dialog for the followed DAW's project. */
    void chooseProjectFile();
    void followFoundProject();
    /** The mute notices' buttons: dismiss the notices, or take note of the saved mutes and the
        refusals. */
    void dismissMuteNotices();
    void acknowledgeSavedMutes();

    /** The last question for a project file: its title, start folder and pattern. */
    struct FileQuestion
    {
        juce::String title;
        juce::File start;
        juce::String pattern;
    };
    const FileQuestion& projectQuestion() const noexcept { return lastProjectQuestion; }

private:
    void putNoticeAwayByKind (const Notice& notice);
    void interfaceMenu (juce::Point<int> at);
    void dawMenu (juce::Point<int> at);

    Context context;
    const ControllerSetup& theSetup;
    WindowSettings& settings;
    TolvenSession& session;
    TolvenFollow& follow;
    ScriptFolders& scripts;
    ControllerUpdates& updater;
    ControllerPages& thePages;
    ControllerSettingsActions& theSettingsActions;
    ControllerPopups& popups;
    TryItGuide& tryIt;
    const TolvenWindowFacts& facts;

    FileQuestion lastProjectQuestion;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerButtons)
};

} // namespace quorlin::tolven::ui

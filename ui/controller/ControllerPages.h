#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Module.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{
struct EffectPageFacts;
class MonitorSlot;
class OwnEffectProcessor;
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class ControllerDawPage;
class ControllerPopups;
class ControllerPresets;
class ControllerWindow;
class TolvenFace;
class UndoOffer;

/** The open page of the window and what it shows: the presets (1), one preset (2), the DAW's
    page (3), the headphones (4), an own effect's page (5), a row's page (6) and the built-in
    reverb's (7), and where the last row or page click was. Opens, rebuilds and closes the page;
    the settings page and the rows' actions are the controller's. Owned by the controller;
    message thread. */
class ControllerPages
{
public:
    /** What the pages reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        TolvenFollow& follow;
        UndoOffer& undo;
        ControllerPopups& popups;
        ControllerPresets& presets;
        ControllerDawPage& dawPage;
        std::function<TolvenFace&()> face;
        std::function<ControllerWindow&()> window;
        std::function<void (bool strip)> foldToStrip;
        // Opens or closes the settings page, the face's with it.
        std::function<void (bool open)> setSettingsOpen;
        // The last refresh's facts, and the settings facts the headphones page is made from.
        std::function<const TolvenWindowFacts&()> facts;
        std::function<SettingsFacts()> settingsFacts;
        // The window facts of a chain by its place; none outside the list.
        std::function<const LaneFacts*(int chain)> chainFactsAt;
        std::function<void (const Pill&, PillCommand)> pillCommand;
        std::function<void()> storeEditorStates;
        std::function<void()> refresh;
        // The user's plug-ins offered in place of a track row's own effect.
        std::function<std::vector<InstalledVst3Class> (const TrackRef& track, size_t row)> pluginChoicesFor;
        // Counts a page's tip as met: true when it may open by itself this time.
        std::function<bool (int tip)> mayShowTip;
        // The panel's face while the window is the panel, else none.
        std::function<TolvenFace*()> panelFace;
        // Closes the chain drop-down when it is open.
        std::function<void()> closeChainDropdown;
    };

    explicit ControllerPages (Context context);
    ~ControllerPages();

    /** The open page's number, 0 when none; the stem of the preset page 2 shows. */
    int openPageNumber() const noexcept { return openPage; }
    const juce::String& pagePreset() const noexcept { return pagePresetName; }
    /** Page 5's track row or own send (-1 for a track row), and page 6's pill. */
    const TrackRef& track() const noexcept { return pageTrack; }
    size_t row() const noexcept { return pageRow; }
    int send() const noexcept { return pageSend; }
    const Pill& pill() const noexcept { return pagePill; }
    /** Where the last row or page click was: menus and prompts open there. */
    juce::Point<int> clickPoint() const noexcept { return menuPoint; }
    void setClickPoint (juce::Point<int> at) noexcept { menuPoint = at; }

    void openPresetsPage();
    /** One preset's page by its stem; the presets page when the library lacks it. */
    void openPresetPage (const juce::String& stem);
    /** Opens the DAW's set-up page, or the settings page for a DAW the table lacks. */
    void openDawPage (const juce::String& dawId);
    /** The DAW's page, opened on its set-up steps whether or not the DAW is connected. */
    void openDawPageSteps (const juce::String& dawId);
    void openHeadphonesPage();
    /** The own effect's page of a track row; nothing unless the row plays one. */
    void openDevicePage (const TrackRef& track, size_t row);
    void openOwnSendPage (int send);
    /** A face row's page; with runCommand the row's name action runs as well. */
    void openRowPage (const FaceRow& row, bool runCommand);
    void openReverbPage();
    /** Builds the open page again from the model; at every refresh. */
    void showOpenPage();
    void closePage();
    /** Closes the open page at once and ends the session's preset edit. False when a page the
        user picked while the copies told their states stands instead. */
    bool closePresetEdit();
    /** The window folds to the strip, which shows no page: the open page closes with its preset
        edit, and a page asked for before the fold, still waiting on copies that tell their
        states, doesn't open. False when a page picked meanwhile stands instead. */
    bool closeForStrip();
    /** Counts the pages picked; a step that runs copies' code compares it to see a later pick. */
    uint64_t picks() const noexcept { return pagePicks; }
    /** The page's Back: a preset's page from its device's, the list from a preset, else out. */
    void pageBack();

    /** The own effect page 5 shows, while it still plays in its row. */
    OwnEffectProcessor* openEffectProcessor();
    /** Page 5's row took values set here, so it no longer follows the DAW's. */
    bool pageRowUnfollowed() const;
    juce::String dawNameOrDefault() const;
    /** Ends a drag or wheel turn still under way on the open effect page, so its value is kept
        on the row it was made on before another row's page or none takes the page's place. */
    void endPageGesture();
    /** "Use <DAW>'s settings": the open own effect's row plays the DAW's values again. */
    void followDawOnPage();
    /** The tips' answers of this visit are asked again (explanations switched). */
    void forgetTipAnswers() { tipAnswers.clear(); }

private:
    void unfoldForPage();
    /** The name page 5's row or own send shows now (empty when it is gone). */
    juce::String shownDeviceName() const;
    void showPresetPage();
    /** Where an own effect's page plays it, what it offers in its place and how its settings come. */
    void addEffectPageFacts (EffectPageFacts& pageFacts);
    /** The face row of a track's own effect whose page is open. */
    bool isOwnEffectRow (const FaceRow& row) const;
    /** Page 6: the pill's lane becomes its track's lane now, its Return's place its Return's
        place now, and its row the row of its device; false once the track has none, the track no
        longer sends to the Return, or its loaded chain no longer holds the device. */
    bool followPagePillTrack();
    /** Page 5 of a track's own effect: its row becomes the row of its device now; false once the
        track's loaded chain no longer holds the device. */
    bool followPageDevice();
    /** Whether a page's tip stays folded: it opens by itself the first three times it is met. */
    bool tipStaysClosed (int tip);
    /** Storing the editors' states and ending the preset edit ask copies for their states; a copy
        may run a loop of its own in which the user picks another page. That later pick stands:
        true when one was made since `pick` (a value of `pagePicks` taken before). */
    bool pickedSince (uint64_t pick) const noexcept { return pick != pagePicks; }
    /** Ends the preset edit and closes the page, unless a page was picked meanwhile; true when
        it closed. `asked`: the close is itself a pick (not a rebuild's). */
    bool closeUnlessPicked (bool asked);

    Context context;
    TolvenSession& session;
    TolvenFollow& follow;

    int openPage = 0;
    juce::String pageKey;
    // Page 6: the face row's pill and name, and the track of the pill's lane: tracks armed or
    // disarmed meanwhile move the lanes, and the page stays with its own track's device.
    Pill pagePill;
    juce::String pageRowName;
    /** The copy page 5 last showed, and whether a gesture is ending on it after the DAW renamed
        its device: the page closes, the value the turn played there stays. */
    std::weak_ptr<MonitorSlot> shownOwnSlot;
    bool endingOnRenamed = false;
    std::optional<TrackRef> pagePillTrack;
    // Page 6 of a Return: the Return itself, as the DAW may add or take away sends before it.
    std::optional<TrackRef> pageReturn;
    // Pages 5 and 6 of a track's device: the device (`deviceKeyOf`) and how many rows of the same
    // device come before it, as the DAW may put devices before it or take them away while it shows.
    ChainDeviceMark pageDevice;
    // Page 5: the track row or the own send, the name it showed when opened, and the preset to go
    // back to.
    TrackRef pageTrack;
    size_t pageRow = 0;
    int pageSend = -1;
    juce::String returnPreset;
    juce::String pagePresetName;
    juce::Point<int> menuPoint;
    // Page 5: the plug-ins offered in place of its own effect; the page's tips answered this visit.
    std::vector<InstalledVst3Class> offeredPlugins;
    std::map<int, bool> tipAnswers;
    // Counts the page changes asked for, so that one asked inside a copy's own loop outvotes the
    // change that was under way when the copy was asked.
    uint64_t pagePicks = 0;

    JUCE_DECLARE_NON_COPYABLE (ControllerPages)
};

} // namespace quorlin::tolven::ui

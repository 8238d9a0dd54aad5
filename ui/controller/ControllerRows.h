#pragma once

#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Module.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorlin::tolven
{
class MonitorSlot;
class TolvenFollow;
class TolvenSession;
class TrackChains;
struct OwnSetting;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class FactsCollector;
struct ControllerSetup;
class ControllerButtons;
class ControllerDawPage;
class ControllerPages;
class ControllerPopups;
class ControllerPresets;
class ControllerStandIns;
class TolvenFace;
class UndoOffer;

/** What the face's rows do: their switches, names, buttons and menus, the pills' commands, the
    list rows of the pages, the own effects' settings on their pages, the page's steps through
    the rows, and the plug-ins that replace a row. Which page is open is the pages'. Owned by the
    controller; message thread. */
class ControllerRows
{
public:
    /** What the rows reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        const ControllerSetup& setup;
        TolvenSession& session;
        TolvenFollow& follow;
        // The last refresh's facts and the extras the next refresh's facts are collected from.
        const TolvenWindowFacts& facts;
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        ControllerPopups& popups;
        UndoOffer& undo;
        ControllerStandIns& standIns;
        ControllerPresets& presets;
        ControllerPages& pages;
        ControllerButtons& buttons;
        ControllerDawPage& dawPage;
        // The main window's face.
        std::function<TolvenFace&()> face;
        std::function<void (const std::shared_ptr<MonitorSlot>&, const juce::String& title)> openEditor;
        std::function<void()> storeEditorStates;
        std::function<void()> refresh;
    };

    explicit ControllerRows (Context context);
    ~ControllerRows();

    void onRowSwitch (const FaceRow& row);
    void onRowName (const FaceRow& row);
    void rowButton (const FaceRow& row, juce::Point<int> point);
    void onRowSecond (const FaceRow& row, juce::Point<int> point);
    void onRowMenu (const FaceRow& row, juce::Point<int> point);
    void onRowContextMenu (TolvenFace& wired, const FaceRow& row, juce::Point<int> point);
    void pillCommand (const Pill& pill, PillCommand command);
    /** A list row of the open page clicked, at its part. */
    void listRowClicked (const ListRow& row, int part, juce::Point<int> at);
    /** A row of the preset list (page 1) or of one preset (page 2) dragged to another place. */
    void moveListRow (int from, int to);
    /** The page's arrows: the row before or after the page's. */
    void onPageStep (int delta);
    void onPageRemove();
    /** The open page's replace action. */
    void replaceOnPage();
    /** A value of the open effect page changed; ended when its gesture is over. */
    void onEffectValue (const juce::String& id, double value, bool ended);
    void onEffectActionMenu (TolvenFace& wired, const juce::String& key, juce::Point<int> at);
    void typeOwnEffectValueFor (const juce::String& id);
    /** The choice of a plug-in to add to the armed input's effects. */
    void chooseInputEffect();

    /** The window facts of a chain by its place; none outside the list. */
    const LaneFacts* chainFactsAt (int chain) const;
    /** The effect plug-ins installed, for the stand-in choices. */
    std::vector<InstalledVst3Class> installedEffectPlugins() const;
    void rememberSwap (int kind, const InstalledVst3Class& plugin);
    /** A track row replaced by a plug-in: its effect page closes. */
    void closeReplacedRowPage (const TrackRef& track, size_t row);
    /** The built-in reverb's amount its switch turns it on again at. */
    void rememberReverb (int percent) noexcept { reverbMemory = percent; }
    /** The reverb was set on its row here: the row stays on the Sends tab, off at 0. */
    void keepReverbRow() noexcept { reverbRowKept = true; }
    /** Puts the reverb's row, switched off, back on the Sends tab once it was set here. */
    void addKeptReverbRow (FaceState& state) const;
    /** The page and the preset the undo offer belongs to. */
    juce::String undoPageKey() const;
    /** The user's plug-ins offered in place of a track row's own effect, at most three. */
    std::vector<InstalledVst3Class> pluginChoicesFor (const TrackRef& track, size_t row) const;

private:
    void openOwnSend (int send);
    void returnPillCommand (const Pill& pill, PillCommand command, juce::Point<int> at);
    void removeOrResetRow (const Pill& pill);
    void pillMenu (const Pill& pill, juce::Point<int> at);
    /** The track of the pill's lane as the window shows it now; none without one. */
    std::optional<TrackRef> laneTrackOf (const Pill& pill) const;
    /** The device of the pill's row as its track's chain holds it now; no device for a Return's pill. */
    ChainDeviceMark deviceMarkOf (const Pill& pill) const;
    /** The pill pointed at its track's lane as it stands now (tracks armed or disarmed move the
        lanes), at its device's row there (the DAW may have put devices before it) and, for a send
        pill, at its Return among the lane's sends; none once that track is no longer armed, its
        loaded chain no longer holds the device or the Return is gone. A pill of no lane comes back
        as it is. */
    std::optional<Pill> pillNow (const Pill& pill, const std::optional<TrackRef>& track,
                                 const ChainDeviceMark& device = {},
                                 const std::optional<TrackRef>& returnTrack = std::nullopt) const;
    /** The Return a send pill stands for as the window shows it now; none for any other pill. */
    std::optional<TrackRef> returnTrackOf (const Pill& pill) const;
    void inputEffectMenu (int index, juce::Point<int> at);
    void ownEffectSettingMenu (const juce::String& id, juce::Point<int> at);
    void typeOwnEffectValue (const OwnSetting& setting, const juce::String& startText, const juce::String& explanation);
    /** What the open effect page sets its values on, taken as one copy: setting a value tells the
        session's listeners, whose handling (a plug-in's own loop among it) may open another page. */
    struct EffectTarget
    {
        int send = -1;
        TrackRef track;
        int row = -1;
    };
    EffectTarget openEffectTarget() const;
    void setOpenEffectValue (const juce::String& id, double value, bool keep);
    void setEffectValue (const EffectTarget& target, const juce::String& id, double value, bool keep);
    void headphoneFieldClicked (int link, juce::Point<int> at);
    static const std::vector<int>& limiterDbSteps();
    void ownSendCommand (int send, PillCommand command);
    void replaceRowWithPlugin (const TrackRef& track, size_t row, const ChainDeviceMark& shownDevice,
                               const InstalledVst3Class& plugin);
    std::vector<FaceRow> pageRows() const;
    int pageRowIndex (const std::vector<FaceRow>& rows) const;
    const SendFacts* returnFactsOf (const Pill& pill) const;
    /** The stand-in choice of a row's pill: a Return track's, else its device's. */
    void standInForPill (const Pill& pill);
    void takeRowButton (const FaceRow& row);

    Context context;
    const ControllerSetup& theSetup;
    TolvenSession& session;
    TolvenFollow& follow;
    const TolvenWindowFacts& facts;
    ControllerPopups& popups;
    UndoOffer& undo;
    ControllerStandIns& standInChoices;
    ControllerPresets& presetActions;
    ControllerPages& thePages;
    ControllerButtons& theButtons;
    ControllerDawPage& theDawPage;

    // The built-in reverb's amount to come back to when its switch turns it on again.
    int reverbMemory = 30;
    // Switched off or turned down on its row, the reverb keeps its row to be turned on again there.
    bool reverbRowKept = false;

    JUCE_DECLARE_NON_COPYABLE (ControllerRows)
};

/** The pill pointed at its track's lane among the lanes (tracks armed or disarmed move them), at
    its device's row in the track's loaded chain and, for a send pill with a Return, at that Return
    among the lane's sends; none once the track has no lane, the chain no longer holds the device or
    the lane no longer sends to the Return. While the chain loads again the pill keeps its row. */
std::optional<Pill> pillFollowed (const Pill& pill, const TrackRef& track, const ChainDeviceMark& device,
                                  const std::optional<TrackRef>& returnTrack, const std::vector<LaneFacts>& lanes,
                                  const TrackChains& chains);

} // namespace quorlin::tolven::ui

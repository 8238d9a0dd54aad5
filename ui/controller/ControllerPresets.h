#pragma once

#include "app/base/LifetimeToken.h"
#include "model/records/ChainRecords.h"
#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace quorlin::tolven
{
class MonitorSlot;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class ControllerPopups;
class TolvenFace;
class UndoOffer;

/** The presets from the window: the rows of the presets page and of one preset's page, a
    preset's menu, a new preset made from a track's chain, and the end of a preset edit when its
    page is left. The pages themselves are the controller's. Owned by the controller; message
    thread. */
class ControllerPresets
{
public:
    /** What the presets reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        ControllerPopups& popups;
        UndoOffer& undo;
        std::function<TolvenFace&()> face;
        // The open page's number, and the stem of the preset page 2 shows.
        std::function<int()> openPage;
        std::function<juce::String()> pagePreset;
        std::function<void()> openPresetsPage;
        std::function<void (const juce::String& stem)> openPresetPage;
        // The window facts of the chain the main face shows, if it shows one.
        std::function<const LaneFacts*()> openChainFacts;
        std::function<void (const TrackRef&, size_t row)> openDevicePage;
        std::function<void (const std::shared_ptr<MonitorSlot>&, const juce::String& title)> openEditor;
        std::function<void()> storeEditorStates;
        std::function<void (const juce::String& presetKey, juce::Point<int> at)> choosePlugin;
        // A refusal the user must read.
        std::function<void (const juce::String&)> tellProblem;
        std::function<juce::String()> dawName;
        // Where the last row or page click was.
        std::function<juce::Point<int>()> menuPoint;
        std::function<void (double delayMs, std::function<void()>)> callAfter;
        std::function<void()> refresh;
        // Either face slides a page in or fades one out.
        std::function<bool()> pageCrossFades;
    };

    explicit ControllerPresets (Context context);
    ~ControllerPresets();

    /** The save and make-preset buttons, row moves and the page's slide. */
    void wire (TolvenFace& wired);
    /** A row of page 1 or 2 clicked; false when neither page is open. */
    bool rowClicked (const ListRow& row, int part, juce::Point<int> at);
    /** The menu of the preset at that place in the library's order. */
    void presetMenu (int index, juce::Point<int> at);
    /** A new preset from the track's chain, asked for once the chain is read; with playIt it
        becomes the chain that plays. */
    void requestPresetFrom (const TrackRef& track, bool playIt);
    /** Every refresh: goes on with a preset request whose chain has been read. */
    void finishPresetRequest();
    void askPresetNameFor (const TrackRef& track);
    /** Opens the plug-in in that row of the edited preset. */
    void openPresetPlugin (const juce::String& stem, int row);
    /** A face row of the playing preset moved to another place. */
    void movePresetRow (const FaceRow& row, int to);
    /** Finishes a preset edit that leaving a page left pending. */
    void endPresetEdit();
    /** Leaving a page: an earlier pending end first, then this page's end pending. */
    void pendEditEnd();
    /** The pending end, a moment later while the page slides away. */
    void endPresetEditSoon();
    /** The preset chooser: the default preset's page, asking which tracks get it. */
    void openDefaultPreset();

private:
    void requestPresetFromFace (bool playIt);
    juce::String presetStemNamed (const juce::String& nameOrStem) const;

    Context context;
    std::optional<TrackRef> presetRequest;
    bool presetRequestPlays = false;
    int presetRequests = 0; // each request counts, so one made meanwhile is seen
    // The track whose new preset's name is asked, and the last such question: the window asks
    // one thing at a time, so a question for another track replaces that prompt unanswered.
    std::optional<TrackRef> namedTrack;
    int nameQuestions = 0;
    // Leaving a page leaves the edit's end pending; each end counts, so a late one does nothing.
    bool presetEditEndPending = false;
    int presetEditEnds = 0;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerPresets)
};

} // namespace quorlin::tolven::ui

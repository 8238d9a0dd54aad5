#pragma once

#include "app/base/LifetimeToken.h"
#include "app/platform/TolvenMenuItem.h"
#include "model/records/ChainRecords.h"
#include "model/records/InstalledVst3Module.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/widgets/TolvenPrompt.h"
#include "ui/windowtexts/PresetRows.h"

#include <functional>
#include <vector>

namespace quorlin::tolven
{
struct ChainRow;
struct TrackChainEntry;
class TolvenFollow;
class TolvenSession;
} // namespace quorlin::tolven

namespace quorlin::tolven::ui
{

class FactsCollector;
class ChainDropdown;
class ControllerPopups;
class ControllerPresets;
class UndoOffer;
struct ChainDeviceMark;

/** The choices that put an installed plug-in or an own effect in place (a stand-in for a device
    or a Return track, a plug-in added to a chain, a send, an input or a preset), the refusals
    told in the window, and the chain source menu of a chain row. Owned by the controller; message
    thread. */
class ControllerStandIns
{
public:
    /** What the stand-ins reach beyond their own state; the hooks are the controller's. */
    struct Context
    {
        TolvenSession& session;
        TolvenFollow& follow;
        ControllerPopups& popups;
        UndoOffer& undo;
        ChainDropdown& chainDropdown;
        ControllerPresets& presets;
        // The extras the refusal is told in, and the last refresh's facts.
        WindowExtras& extras;
        // The owner of the extras, through which those several write are set.
        FactsCollector& collector;
        const TolvenWindowFacts& facts;
        std::function<const LaneFacts*(int chain)> chainFactsAt;
        std::function<std::vector<InstalledVst3Class>()> installedEffectPlugins;
        std::function<void (int kind, const InstalledVst3Class&)> rememberSwap;
        // A row now plays a plug-in: its effect page, if open, has nothing left to show.
        std::function<void (const TrackRef&, size_t row)> rowReplaced;
        std::function<void()> openPresetsPage;
        // Where menus and prompts open from now on.
        std::function<void (juce::Point<int>)> noteMenuPoint;
        std::function<void (double delayMs, std::function<void()>)> callAfter;
        std::function<void()> refresh;
    };

    explicit ControllerStandIns (Context context);
    ~ControllerStandIns();

    /** Lets the user pick a plug-in or own effect and adds it to the preset of that key. */
    void choosePluginForPreset (const juce::String& presetKey, juce::Point<int> at);
    /** The shared choice of an installed plug-in (or, with acceptOwn, of an own effect too): the
        chosen one goes to its accept callback, whose refusal is told in the window. */
    void askForStandIn (std::function<bool (const InstalledVst3Class&, juce::String&)> accept, bool instruments,
                        std::function<bool (const juce::String&, juce::String&)> acceptOwn, const juce::String& title,
                        bool sendOrder);
    /** The plug-in that plays as a Return track's chain; the point isn't used. */
    void chooseStandIn (const TrackRef& track, juce::Point<int> at);
    /** The plug-in that replaces one device row of a track's chain. */
    void chooseDeviceStandIn (const TrackRef& track, size_t row);
    /** Puts the plug-in in the place of the device a choice was opened for (`deviceMarkAt` the
        row then), wherever the DAW has moved it since; once the chain holds it no more, nothing. */
    bool putPluginInRow (const TrackRef& track, size_t row, const ChainDeviceMark& shownDevice,
                         const InstalledVst3Class& plugin, juce::String& reason);
    /** The device at that row of the track's chain now; an empty key without such a row. */
    ChainDeviceMark deviceMarkOf (const TrackRef& track, size_t row) const;
    /** A plug-in or own effect added to the chain the face shows. */
    void addToShownChain();
    /** A refusal the user must read, shown for 8 s (kept while it names a plug-in not ready yet). */
    void tellStandInProblem (const juce::String& text);
    /** The own effects first, under "HALVERIN's own" (reverb and delay first in send order),
        the plug-ins after them under "Your plug-ins". */
    static void prependOwnEffects (std::vector<TolvenPrompt::Choice>& choices, bool sendOrder);
    /** 2 the installed list is complete; 0 it is being searched now; 1 otherwise. */
    int installedListState();
    /** The chain source menu of a chain row (the facts' lane index) and its choice. */
    void showSourceMenu (int row, juce::Point<int> at);
    void chooseChainSource (int row, const SourceMenuRow& entry);
    int problemsTold() const noexcept { return problemCount; }

private:
    int ownEffectKindAt (const TrackRef& track, size_t row) const;

    Context context;
    int problemCount = 0;
    LifetimeToken alive;

    JUCE_DECLARE_NON_COPYABLE (ControllerStandIns)
};

/** The chain source menu's rows: entry i has the id i + 1 (0 for one that can't be chosen), its
    sub-entry d the id (i + 1) * 1000 + d + 1. */
std::vector<quorlin::platform::TolvenMenuItem> sourceMenuItems (const std::vector<SourceMenuRow>& entries);

/** The entry or sub-entry a chosen id names; none for an id that names nothing. */
const SourceMenuRow* sourceMenuEntryOf (const std::vector<SourceMenuRow>& entries, int id);

/** The DAW device a chain row stands for: what a choice or a page opened for the row checks it
    still names when the DAW has changed the track's plug-ins since. */
juce::String deviceKeyOf (const ChainRow& row);

/** A device of a track's chain as a menu or page opened for it saw it: its key and how many rows
    of the same device came before it. An empty key marks no device. */
struct ChainDeviceMark
{
    juce::String key;
    int turn = 0;
};
ChainDeviceMark deviceMarkAt (const TrackChainEntry& entry, int row);
/** The row that holds the marked device now (past the last of its kind, the last one); -1 when the
    chain holds none. */
int rowOfDevice (const TrackChainEntry& entry, const ChainDeviceMark& mark);
/** The place among the lane's sends of the send to that Return now; -1 when the lane has none. */
int sendIndexOf (const LaneFacts& lane, const TrackRef& returnTrack);

} // namespace quorlin::tolven::ui

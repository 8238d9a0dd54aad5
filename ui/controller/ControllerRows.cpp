#include "ui/controller/ControllerRows.h"

#include "session/TolvenSession.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/controller/ControllerDawPage.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/UndoOffer.h"
#include "ui/face/TolvenFace.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnParameterValues.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/PluginIdentity.h"
#include "ui/sharedwords/EffectPageFacts.h"
#include "ui/sharedwords/LevelWords.h"
#include "ui/sharedwords/PluginChoiceMenu.h"
#include "ui/windowtexts/FaceStatusRows.h"

#include <algorithm>
#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    // The kinds of a row's button and its second button, as the face rows carry them.
    constexpr int buttonOpen = 1, buttonStandIn = 2, buttonTryAgain = 3, buttonShowInDaw = 4, buttonRemove = 6;
    constexpr int secondStandIn = 1, secondRemove = 2, secondReload = 3, secondCopyBack = 4;
    constexpr int takeNoticeId = 53;

    /** The input effects as the window's rows are read from them now. */
    TolvenSession::InputEffectsFacts inputEffectsNow (const ControllerSetup& setup)
    {
        // Without the setup's hook the facts stay as they were constructed, so callers can ask at
        // any time. The hook fills the takes in the same call; they are dropped here, as the
        // callers need only the effects and the input's name.
        TolvenSession::InputEffectsFacts inputs;
        if (setup.inputEffectsFacts)
        {
            std::vector<TakeFact> takes;
            setup.inputEffectsFacts (inputs, takes);
        }
        return inputs;
    }

    /** Where the effect shown at `index` stands now: still there, else the one effect of its
        name; -1 when it went or its name no longer tells it apart. */
    int placeOfShownEffect (const TolvenSession::InputEffectsFacts& now, int index, const juce::String& name)
    {
        const int count = (int)now.rows.size();
        // An empty name is what inputEffectMenu passes when its index lay outside the list, and it
        // can tell no effect apart.
        if (name.isEmpty())
            return -1;
        // The old place wins when its name still matches, even if another effect has the same
        // name. With rows Gate, EQ, EQ and the second one shown, place 1 is still an EQ and is
        // returned without a search.
        if (index >= 0 && index < count && now.rows[(size_t)index].name == name)
            return index;
        // The whole list is searched, as one match is not enough: the name must be found only
        // once. An EQ shown at 1 is found at 0 in the list EQ, Gate; in the list EQ, Gate, EQ two
        // places match, so the answer is -1 and the caller does nothing to either.
        int found = -1;
        for (int i = 0; i < count; ++i)
            if (now.rows[(size_t)i].name == name)
            {
                if (found >= 0)
                    return -1;
                found = i;
            }
        return found;
    }

    bool isTakeRow (const FaceRow& row)
    {
        return row.takeKey.isNotEmpty();
    }

    /** A row stepped through with the page's arrows: no headings, takes or placeholders. */
    bool isPageRow (const FaceRow& row)
    {
        return !row.isHeading && !isTakeRow (row) && !row.isSectionTitle && !row.isPlaceholder;
    }

    using MenuItem = quorlin::platform::TolvenMenuItem;

    // Ids of the plug-ins found by the menu's search are this plus the place in the installed
    // list. The callback in pillMenu reads the place back with menuItemIndex, so this base has to
    // be one that function understands.
    constexpr int searchBase = 200000;

    // An id of 0 or less makes the entry one that can't be chosen, whatever `enabled` says.
    // Headings use this with id 0, and the menus' callbacks take such ids as no choice.
    MenuItem item (const juce::String& text, int id, bool enabled = true)
    {
        MenuItem made;
        made.text = text.toStdString();
        made.id = id;
        made.enabled = enabled && id > 0;
        return made;
    }

    MenuItem separator()
    {
        MenuItem made;
        made.separator = true;
        made.enabled = false;
        return made;
    }

    // Calls itself for the children, so nested submenus keep their depth. Going through item()
    // means that an entry without an id above 0 comes out not enabled, even when the swap entry
    // says it is.
    MenuItem menuItemOf (const SwapMenuItem& swap)
    {
        auto made = item (swap.text, swap.id, swap.enabled);
        made.checked = swap.ticked;
        made.separator = swap.separator;
        for (const auto& child : swap.children)
            made.children.push_back (menuItemOf (child));
        return made;
    }

    // The class id goes as hex, the same form in which rememberSwap stores a recent choice, so the
    // two can be compared as text.
    SwapPlugin swapPluginOf (const InstalledVst3Class& plugin)
    {
        return {classIdToHex (plugin.classId), plugin.name, plugin.vendor, plugin.subCategories};
    }

    /** The own effect the row plays in its slot now, or could go back to. */
    OwnEffectProcessor* ownEffectOf (const ChainRow& row)
    {
        return TolvenSession::ownProcessorOf (row);
    }

    // Far above the ids of a setting's choices, which count from 1, so that the entry for typing
    // can't be taken for a choice.
    constexpr int typeValueId = 100000;
    // Added to a value to make its menu id, since ids of 0 and below mean no choice. The limiter's
    // -18 becomes 982 and 450 Hz becomes 1450; headphoneFieldClicked subtracts it again.
    constexpr int stepIdBase = 1000;
    // These are the numbers the list rows carry as their action. listRowClicked tests for them as
    // the range 11 to 15, so a new field needs that range changed too.
    constexpr int levelLink = 11, reverbLink = 12, tunerLink = 13, pitchLink = 14, limiterLink = 15;

    MenuItem menuRow (const juce::String& text, int id, bool ticked = false)
    {
        MenuItem made;
        made.text = text.toStdString();
        made.id = id;
        made.checked = ticked;
        return made;
    }

    // Reads the settings from the processor as they are now and returns a copy, which a menu or a
    // prompt can keep after the page has moved on. With typableOnly, a setting that isn't a number
    // counts as not found.
    std::optional<OwnSetting> settingOf (const OwnEffectProcessor& processor, const juce::String& id, bool typableOnly)
    {
        for (auto& setting : ownSettingsOf (processor.currentSettings()))
            if (setting.id == id && (!typableOnly || setting.numeric))
                return setting;
        return std::nullopt;
    }
} // namespace

// The other members are set from the member `context`, not from `c`, which has been moved from by
// then. Members are initialised in the order the class declares them, so `context` must stay
// declared ahead of the rest.
ControllerRows::ControllerRows (Context c)
    : context (std::move (c)), theSetup (context.setup), session (context.session), follow (context.follow),
      facts (context.facts), popups (context.popups), undo (context.undo), standInChoices (context.standIns),
      presetActions (context.presets), thePages (context.pages), theButtons (context.buttons),
      theDawPage (context.dawPage)
{
}

ControllerRows::~ControllerRows() = default;

// The pointer leads into facts.lanes and is void once the facts are refreshed, which can happen
// inside a session call that runs plug-in code. A track needed after such a call has to be copied
// out first. A place outside the lanes gives null.
const LaneFacts* ControllerRows::chainFactsAt (int chain) const
{
    if (chain < 0 || chain >= (int)facts.lanes.size())
        return nullptr;
    return &facts.lanes[(size_t)chain];
}

// Turns a lane's place into its track while the place still holds. Menus take this when they open,
// and pillNow finds the lane again from it.
std::optional<TrackRef> ControllerRows::laneTrackOf (const Pill& pill) const
{
    if (const auto* lane = chainFactsAt (pill.laneIndex))
        return lane->trackRef;
    return std::nullopt;
}

// A send, a lane out of range or a chain without an entry gives a default mark. A mark with an
// empty key makes pillFollowed keep the pill's row instead of looking for a device.
ChainDeviceMark ControllerRows::deviceMarkOf (const Pill& pill) const
{
    const auto* lane = pill.isSend ? nullptr : chainFactsAt (pill.laneIndex);
    const auto* entry = lane != nullptr ? session.trackChains().findEntry (lane->trackRef) : nullptr;
    return entry != nullptr ? deviceMarkAt (*entry, pill.row) : ChainDeviceMark{};
}

std::optional<TrackRef> ControllerRows::returnTrackOf (const Pill& pill) const
{
    if (const auto* ret = pill.isSend ? returnFactsOf (pill) : nullptr)
        return ret->returnRef;
    return std::nullopt;
}

std::optional<Pill> ControllerRows::pillNow (const Pill& pill, const std::optional<TrackRef>& track,
                                             const ChainDeviceMark& device,
                                             const std::optional<TrackRef>& returnTrack) const
{
    // A pill of no lane names nothing that can move.
    if (!track.has_value())
        return pill;
    // From here on the places are worked out from the lanes and chains as they stand at this call,
    // not as they stood when the pill was shown.
    return pillFollowed (pill, *track, device, returnTrack, facts.lanes, session.trackChains());
}

// Finds where the pill's lane, send and device stand now, from the arguments alone. Take a pill on
// lane 2: if the track of lane 0 is disarmed meanwhile, the same track is found at lane 1 and the
// pill returned says 1. No value means that the track, the Return or the device is gone; callers
// must then drop the choice, as the old place may belong to something else.
std::optional<Pill> pillFollowed (const Pill& pill, const TrackRef& track, const ChainDeviceMark& device,
                                  const std::optional<TrackRef>& returnTrack, const std::vector<LaneFacts>& lanes,
                                  const TrackChains& chains)
{
    const auto at = std::find_if (lanes.begin(), lanes.end(),
                                  [&] (const LaneFacts& lane) { return isSameTrack (lane.trackRef, track); });
    if (at == lanes.end())
        return std::nullopt;

    // Only the places are changed in the copy. Its title and commands stay those the user saw, so
    // an id from an open menu still points at the same command.
    auto moved = pill;
    moved.laneIndex = (int)(at - lanes.begin());

    // A send turned up or down in the DAW meanwhile moves the others: the pill's own Return.
    if (pill.isSend && returnTrack.has_value())
    {
        moved.sendIndex = sendIndexOf (*at, *returnTrack);
        if (moved.sendIndex < 0)
            return std::nullopt;
    }

    // While the chain loads again its rows aren't known yet: the pill keeps its row.
    const auto* entry = chains.findEntry (track);
    if (device.key.isEmpty() || entry == nullptr || entry->state != TrackChainEntry::loaded)
        return moved;

    // The mark finds the device even when others were added or removed before it. A device that
    // was at row 3 and now stands at row 2 is followed there; one that left the loaded chain gives
    // a row below 0, and the pill is gone.
    moved.row = rowOfDevice (*entry, device);
    if (moved.row < 0)
        return std::nullopt;
    return moved;
}

// The send's place counts within its own lane, so both places are checked. Like the lane itself,
// the pointer is good only until the facts are refreshed.
const SendFacts* ControllerRows::returnFactsOf (const Pill& pill) const
{
    const auto* lane = chainFactsAt (pill.laneIndex);
    if (lane == nullptr || pill.sendIndex < 0 || pill.sendIndex >= (int)lane->sends.size())
        return nullptr;
    return &lane->sends[(size_t)pill.sendIndex];
}

void ControllerRows::onRowSwitch (const FaceRow& row)
{
    // Input effects, own sends and the reverb are told apart before the pill is used, because they
    // are switched by their own index or setting and not through a pill's command.
    if (row.inputEffectIndex >= 0)
    {
        if (row.hasSwitch && theSetup.setInputEffectOn)
            theSetup.setInputEffectOn (row.inputEffectIndex, !row.on);
        context.refresh();
        return;
    }

    if (row.ownSendIndex >= 0)
    {
        session.setOwnSendOn (row.ownSendIndex, !row.on);
        context.refresh();
        return;
    }

    if (row.isReverb)
    {
        keepReverbRow();
        // The amount as it is now: no refresh follows the switch, so a second press before the
        // next one would find the last refresh's amount and turn it on again.
        const int amount = session.settings().reverbPercent;
        // Turning it off keeps the amount to come back to.
        if (amount < 1)
        {
            // Switched off at 45, the reverb comes back at 45. When no amount above 0 has been
            // remembered, it starts at 30, since restoring 0 would leave the switch without
            // effect.
            session.setReverbPercent (reverbMemory < 1 ? 30 : reverbMemory, true);
        }
        else
        {
            reverbMemory = amount;
            session.setReverbPercent (0, true);
        }
        return;
    }

    // A row that plays is left out and one that is left out is put back. For a send, pillCommand
    // passes this on and the Return's whole chain is switched.
    if (row.hasSwitch)
        pillCommand (row.pill, row.on ? PillCommand::leaveOut : PillCommand::putBack);
}

// Puts the built-in reverb's row back into a face state when its amount is 0 but the row is to
// stay, so that the switch just pressed doesn't vanish under the pointer.
void ControllerRows::addKeptReverbRow (FaceState& state) const
{
    auto& rows = state.sendRows;
    // An amount above 0 needs no kept row, and the search keeps a second reverb row from being
    // added when the state already has one.
    if (!reverbRowKept || facts.reverbPercent > 0 ||
        std::any_of (rows.begin(), rows.end(), [] (const FaceRow& row) { return row.isReverb; }))
        return;

    // The reverb goes first, ahead of the sends. The text for an empty list is cleared with it, as
    // the list now has a row.
    rows.insert (rows.begin(), builtInReverbRow (facts.reverbPercent));
    state.noSendsText.clear();
}

void ControllerRows::onRowName (const FaceRow& row)
{
    if (isTakeRow (row))
        return;

    if (row.inputEffectIndex >= 0)
    {
        // The name opens the effect's window only while the row's button would open it too, so an
        // effect whose button says something else isn't opened this way.
        if (row.look == buttonOpen && theSetup.openInputEffectEditor)
            theSetup.openInputEffectEditor (row.inputEffectIndex);
        return;
    }

    if (row.ownSendIndex >= 0)
    {
        openOwnSend (row.ownSendIndex);
        return;
    }

    if (row.isReverb)
    {
        thePages.openReverbPage();
        return;
    }

    if (row.pill.isSend)
    {
        pillCommand (row.pill, PillCommand::showInDaw);
        return;
    }

    // The name leads to the row's page for three commands; a row with another name action does
    // nothing here. Opening a copy also needs a button that opens or shows in the DAW, so the name
    // of a row that offers to try again stays without effect.
    const auto command = row.nameAction;
    if (command == (int)PillCommand::showInDaw || command == (int)PillCommand::useAnother ||
        (command == (int)PillCommand::openCopy && (row.look == buttonOpen || row.look == buttonShowInDaw)))
        thePages.openRowPage (row, true);
}

// Opens a send's page when it plays an own effect and a plug-in window otherwise. A send that
// isn't loaded yet is loaded first, and nothing opens if that fails.
void ControllerRows::openOwnSend (int send)
{
    if (session.ownSendProcessor (send) != nullptr)
    {
        thePages.openOwnSendPage (send);
        return;
    }

    // A send nothing has played since the start loads only now. Loading runs a plug-in's code,
    // whose loop may move the sends: the send is found again by its serial.
    const auto serial = session.ownSendSerial (send);
    juce::String name;
    const auto slot = session.ownSendEditor (send, name);
    if (slot == nullptr)
        return;

    // An own effect has no window of its own: it opens on its page, as a loaded one does.
    if (dynamic_cast<OwnEffectProcessor*> (&slot->getProcessor()) != nullptr)
    {
        // The serial finds the send again, and the processor is compared as well: the same send
        // may have been given another effect while this one loaded, and the page must not open on
        // that.
        const auto now = session.ownSendIndexOf (serial);
        if (session.ownSendProcessor (now) == dynamic_cast<OwnEffectProcessor*> (&slot->getProcessor()))
            thePages.openOwnSendPage (now);
        return;
    }

    context.openEditor (slot, name);
}

void ControllerRows::removeOrResetRow (const Pill& pill)
{
    // A Return's own chain comes back in place of what stood in for it.
    // The tracks go by copy: the session's calls run plug-in code, whose loop may refresh the facts.
    if (pill.isSend)
    {
        if (const auto* ret = returnFactsOf (pill))
            session.removeReturnStandIn (TrackRef (ret->returnRef));
        return;
    }

    const auto* lane = chainFactsAt (pill.laneIndex);
    if (lane == nullptr || pill.row < 0)
        return;

    const auto track = lane->trackRef;
    const auto* entry = session.trackChains().findEntry (track);
    // A row with an addedKey exists only because the user added it, so it is removed whole.
    // Otherwise the row is reset, also when the chain has no entry or fewer rows than the pill's
    // place.
    if (entry != nullptr && pill.row < (int)entry->rows.size() && entry->rows[(size_t)pill.row].addedKey.isNotEmpty())
        session.removeAddedPlugin (track, pill.row);
    else
        session.resetRow (track, pill.row);
}

void ControllerRows::rowButton (const FaceRow& row, juce::Point<int> point)
{
    thePages.setClickPoint (point);

    // A take's button is its notice's button.
    if (isTakeRow (row))
    {
        takeRowButton (row);
        return;
    }

    // Comes before the branch for own sends, which knows only Open: the other way round, a send's
    // Remove would end there without effect.
    if (row.look == buttonRemove)
    {
        if (row.ownSendIndex >= 0)
            session.removeOwnSend (row.ownSendIndex);
        else
            removeOrResetRow (row.pill);
        context.refresh();
        return;
    }

    if (row.inputEffectIndex >= 0)
    {
        // Open and Try again are the two buttons an input effect answers to. Each hook is tested
        // before its call, as a setup may leave it unset.
        if (row.look == buttonOpen && theSetup.openInputEffectEditor)
            theSetup.openInputEffectEditor (row.inputEffectIndex);
        else if (row.look == buttonTryAgain && theSetup.retryInputEffect)
            theSetup.retryInputEffect (row.inputEffectIndex);
        context.refresh();
        return;
    }

    if (row.ownSendIndex >= 0)
    {
        if (row.look == buttonOpen)
            openOwnSend (row.ownSendIndex);
        return;
    }

    switch (row.look)
    {
    case buttonOpen:
        pillCommand (row.pill, PillCommand::openCopy);
        break;
    case buttonTryAgain:
        if (row.pill.row >= 0)
        {
            // A try again needs the track that owns the chain: the Return's for a send, the lane's
            // for a device. If the pill's place no longer exists in the facts, nothing is retried.
            const auto* ret = row.pill.isSend ? returnFactsOf (row.pill) : nullptr;
            const auto* lane = chainFactsAt (row.pill.laneIndex);
            if (row.pill.isSend && ret != nullptr)
                session.retryRow (ret->returnRef, row.pill.row);
            else if (!row.pill.isSend && lane != nullptr)
                session.retryRow (lane->trackRef, row.pill.row);
        }
        break;
    case buttonShowInDaw:
        pillCommand (row.pill, PillCommand::showInDaw);
        break;
    case buttonStandIn:
        standInForPill (row.pill);
        break;
    default:
        break;
    }
}

void ControllerRows::onRowSecond (const FaceRow& row, juce::Point<int>)
{
    switch (row.actionKind)
    {
    case secondRemove:
    case secondReload:
        // Remove and Reload share this call, since removeOrResetRow decides from the chain whether
        // the row goes or is reset.
        removeOrResetRow (row.pill);
        context.refresh();
        break;
    case secondCopyBack:
        // Only a device on a lane's own chain can be copied back, so sends and rows without a
        // place are passed over. The track goes as a copy, because the lane it is read from may be
        // replaced by a refresh during the call.
        if (const auto* lane = chainFactsAt (row.pill.laneIndex);
            lane != nullptr && !row.pill.isSend && row.pill.row >= 0)
            session.copyRowBackToDaw (TrackRef (lane->trackRef), row.pill.row);
        context.refresh();
        break;
    case secondStandIn:
        standInForPill (row.pill);
        break;
    default:
        break;
    }
}

std::vector<FaceRow> ControllerRows::pageRows() const
{
    // Read from what the face shows and not from the facts, so the page's arrows step in the order
    // the user sees. The rows are copied, which keeps them usable when opening a page changes that
    // state.
    const auto& state = context.face().shownState();
    const auto keep = [] (const std::vector<FaceRow>& all)
    {
        std::vector<FaceRow> rows;
        for (const auto& row : all)
            if (isPageRow (row))
                rows.push_back (row);
        return rows;
    };

    // The device rows are tried first. If the open page isn't one of them, the send rows are
    // returned, so stepping stays within the list the page was opened from and doesn't cross from
    // devices to sends.
    auto rows = keep (state.rows);
    if (pageRowIndex (rows) == -1)
        return keep (state.sendRows);
    return rows;
}

// Finds the row whose page is open, with a test for each kind of page: the reverb's by its flag, a
// pill's page by the pill's places, and an own effect's by track and row. Returns -1 when no row
// matches, as on the page of an own send.
int ControllerRows::pageRowIndex (const std::vector<FaceRow>& rows) const
{
    for (int i = 0; i < (int)rows.size(); ++i)
    {
        const auto& row = rows[(size_t)i];
        const auto& pill = row.pill;

        if (thePages.openPageNumber() == 7 && row.isReverb)
            return i;

        // The send's place is compared only for sends. Own sends and the reverb are shut out
        // first, as their pills don't say which row they are.
        if (thePages.openPageNumber() == 6 && !row.isReverb && row.ownSendIndex < 0 &&
            pill.laneIndex == thePages.pill().laneIndex && pill.row == thePages.pill().row &&
            pill.isSend == thePages.pill().isSend && (!pill.isSend || pill.sendIndex == thePages.pill().sendIndex))
            return i;

        // This page keeps a track and not a lane's place, so the row's lane is looked up and the
        // tracks are compared. An own send opens on the same page number, which is why the page
        // must have no send.
        if (thePages.openPageNumber() == 5 && thePages.send() < 0 && !row.isReverb && row.ownSendIndex < 0 &&
            !pill.isSend)
            if (const auto* lane = chainFactsAt (pill.laneIndex);
                lane != nullptr && isSameTrack (lane->trackRef, thePages.track()) && pill.row == (int)thePages.row())
                return i;
    }
    return -1;
}

void ControllerRows::onPageStep (int delta)
{
    const auto rows = pageRows();
    const int to = pageRowIndex (rows) + delta;
    // The steps don't wrap round. On the last of three rows, place 2, a step forward gives 3 and
    // the page stays.
    if (to >= 0 && to < (int)rows.size())
        thePages.openRowPage (rows[(size_t)to], false);
}

void ControllerRows::onPageRemove()
{
    // Goes through the row's own button, so the page and the row remove in the same way. A row
    // whose button isn't Remove is left as it is.
    const auto rows = pageRows();
    const int i = pageRowIndex (rows);
    if (i >= 0 && rows[(size_t)i].look == buttonRemove)
        rowButton (rows[(size_t)i], {});
}

void ControllerRows::pillCommand (const Pill& pill, PillCommand command)
{
    if (pill.isSend)
    {
        returnPillCommand (pill, command, thePages.clickPoint());
        return;
    }

    const auto* lane = chainFactsAt (pill.laneIndex);
    if (lane == nullptr || (int)command > 6)
        return;

    // Copied with the row's place before any call that may run plug-in code, since a refresh in
    // its loop would leave `lane` pointing at nothing valid.
    const auto track = lane->trackRef;
    const int device = pill.row;

    // Stands before the check of the row, because the DAW's device is found by its name and its
    // occurrence. A pill without a row in the chain can still be shown there.
    if (command == PillCommand::showInDaw)
    {
        // A device the DAW no longer lists on the track can't be shown there; the window says
        // why, and that its copy plays on until the project is saved.
        if (lane->goneSinceSave.contains (pill.dawDeviceName))
        {
            context.extras.pluginGoneName = pill.dawDeviceName;
            context.refresh();
            return;
        }
        follow.showDevice (track, pill.dawDeviceName, pill.dawOccurrence);
        return;
    }

    if (device < 0)
        return;

    switch (command)
    {
    case PillCommand::openCopy:
        if (const auto* entry = session.trackChains().findEntry (track);
            entry != nullptr && device < (int)entry->rows.size())
        {
            // An own effect opens as a page in the window, while another plug-in opens its own
            // editor. The row plays an own effect when its slot is the very one kept in ownEffect;
            // a row without a slot has nothing to open.
            const auto& row = entry->rows[(size_t)device];
            if (row.slot != nullptr && row.slot == row.ownEffect)
                thePages.openDevicePage (track, (size_t)device);
            else if (row.slot != nullptr)
                context.openEditor (row.slot, row.text);
        }
        break;
    case PillCommand::tryAgain:
        session.retryRow (track, device);
        break;
    case PillCommand::removeReplacement:
        removeOrResetRow (pill);
        break;
    case PillCommand::leaveOut:
    case PillCommand::putBack:
        session.toggleRow (track, device, command == PillCommand::putBack);
        break;
    case PillCommand::useAnother:
        standInChoices.chooseDeviceStandIn (track, (size_t)device);
        break;
    default:
        break;
    }
}

// The same commands for a send, acting on the Return's track. Leaving out and putting back switch
// the Return's whole chain here, where a device pill switches a single row.
void ControllerRows::returnPillCommand (const Pill& pill, PillCommand command, juce::Point<int>)
{
    const auto* ret = returnFactsOf (pill);
    if (ret == nullptr || (int)command > 6)
        return;

    // A copy: what follows runs plug-in code, whose loop may refresh the facts.
    const auto track = ret->returnRef;
    switch (command)
    {
    case PillCommand::showInDaw:
        if (pill.dawDeviceName.isNotEmpty())
            follow.showDevice (track, pill.dawDeviceName, 0);
        break;
    case PillCommand::openCopy:
    {
        juce::String name;
        const auto slot = session.loadedProcessorOf (track, name);
        if (slot == nullptr)
            break;
        // HALVERIN's own effect has no window of its own: it opens on its page, as a track's does.
        if (const auto* entry = session.trackChains().findEntry (track))
            for (size_t i = 0; i < entry->rows.size(); ++i)
                if (entry->rows[i].slot == slot && slot == entry->rows[i].ownEffect)
                {
                    thePages.openDevicePage (track, i);
                    return;
                }
        context.openEditor (slot, name);
        break;
    }
    case PillCommand::tryAgain:
        if (pill.row >= 0)
            session.retryRow (track, pill.row);
        break;
    case PillCommand::removeReplacement:
        session.removeReturnStandIn (track);
        break;
    case PillCommand::leaveOut:
    case PillCommand::putBack:
        session.setChainOn (track, command == PillCommand::putBack);
        break;
    case PillCommand::useAnother:
        standInChoices.chooseStandIn (track, thePages.clickPoint());
        break;
    default:
        break;
    }
}

// Takes the values of a drag on an effect page. While the drag goes on, values are set without
// being kept; the last one, with `ended` true, is also kept, for a send through
// syncOwnSendSettings and for a track's device through keepDraggedValue.
void ControllerRows::onEffectValue (const juce::String& id, double value, bool ended)
{
    // Handled before the open effect is asked for, because the built-in reverb is a setting of the
    // session and needs no effect processor. A value of 12.5 becomes 12 and 13.5 becomes 14.
    if (id == "reverb")
    {
        // Halves go to the even neighbour, as the page's own steps do.
        session.setReverbPercent ((int)std::nearbyint (value), true);
        context.refresh();
        return;
    }

    if (thePages.openEffectProcessor() == nullptr)
        return;

    // Read before the value is set: setting it may itself take the row off the DAW's knobs, and
    // the test at the end needs to know how it stood before.
    const bool unfollowed = thePages.pageRowUnfollowed();
    // The drag ends where it was made, even when another page opened while its value was set.
    const auto target = openEffectTarget();
    // Setting the value tells the session's listeners, whose handling may remove a send before
    // this one: the send is kept by what it is, not where it was.
    const auto sendSerial = target.send >= 0 ? session.ownSendSerial (target.send) : 0;
    // The mark is taken ahead of the change for the same reason as the serial. For a send it stays
    // empty, since no chain row is involved.
    const auto device = target.send >= 0 ? ChainDeviceMark{} : standInChoices.deviceMarkOf (target.track, (size_t)target.row);
    setEffectValue (target, id, value, false);

    if (ended)
    {
        if (target.send >= 0)
        {
            // If the send was removed while the value was set, its serial is no longer found and
            // there is nothing left to keep.
            const auto send = session.ownSendIndexOf (sendSerial);
            if (send >= 0)
                session.syncOwnSendSettings (send);
        }
        else if (const auto* entry = session.trackChains().findEntry (target.track))
        {
            // Likewise a device before the dragged one may go: its value is kept where it stands now.
            const int row = entry->state == TrackChainEntry::loaded ? rowOfDevice (*entry, device) : target.row;
            // Checked by key once more, because the old place is used while the chain is loading
            // and may hold another device by then. Without this test the dragged value could be
            // kept for the wrong effect.
            if (row >= 0 && deviceMarkAt (*entry, row).key == device.key)
                session.keepDraggedValue (target.track, row);
        }
        context.refresh();
        return;
    }

    // A drag refreshes when the row leaves the DAW's knobs; an own send follows nothing.
    if (!unfollowed)
        context.refresh();
}

// Page 2 showing the preset with stem abc gives "2|abc", and page 1 gives "1|". Comparing two such
// keys tells whether the user is still on the same list, also when one preset's page was changed
// for another's.
juce::String ControllerRows::undoPageKey() const
{
    // The page, and the preset of page 2.
    return juce::String (thePages.openPageNumber()) + "|" +
           (thePages.openPageNumber() == 2 ? thePages.pagePreset() : juce::String());
}

void ControllerRows::moveListRow (int from, int to)
{
    if (from < 0 || to < 0 || thePages.openPageNumber() == 3 || thePages.openPageNumber() == 4)
        return;

    // Made final first, so rows counted past a hidden preset count as the library does. The
    // deleted preset's edit closes its copies then, in whose loop another page may be picked:
    // the drag's places belong to the page it was made on.
    const auto dragPage = undoPageKey();
    // May run plug-in code, so the page is compared before and after. The places `from` and `to`
    // are used only if it is still the same one; otherwise the move is given up.
    undo.drop (false);
    if (undoPageKey() != dragPage)
        return;
    // Page 1 lists the library, so the presets themselves move; page 2 lists one preset's
    // plug-ins, so the move is inside that preset.
    if (thePages.openPageNumber() == 1)
        session.presets().move (from, to);
    else if (thePages.openPageNumber() == 2)
        session.movePresetPlugin (thePages.pagePreset(), from, to);
    context.refresh();
}

// Builds the notice the take would have had and sends it through the notice's handler, so both
// places act alike. The key says which take is meant; a command of 0 means that the row has no
// button to act on.
void ControllerRows::takeRowButton (const FaceRow& row)
{
    Notice notice;
    notice.id = takeNoticeId;
    notice.action = row.takeCommand;
    notice.take = row.takeKey;
    if (notice.action != 0)
        theButtons.noticeButton (notice);
}

//==============================================================================
// The stand-in of a row's pill and of the open page.
void ControllerRows::standInForPill (const Pill& pill)
{
    if (pill.isSend)
    {
        if (const auto* ret = returnFactsOf (pill))
            standInChoices.chooseStandIn (ret->returnRef, thePages.clickPoint());
        return;
    }

    if (const auto* lane = chainFactsAt (pill.laneIndex); lane != nullptr && pill.row >= 0)
        standInChoices.chooseDeviceStandIn (lane->trackRef, (size_t)pill.row);
}

// Page 5 knows its effect by track and row, page 6 by a pill. An own send on page 5 is passed over
// here, as its plug-in is replaced through ownSendCommand.
void ControllerRows::replaceOnPage()
{
    if (thePages.openPageNumber() == 5 && thePages.send() < 0)
        standInChoices.chooseDeviceStandIn (thePages.track(), thePages.row());
    else if (thePages.openPageNumber() == 6)
        standInForPill (thePages.pill());
}

void ControllerRows::closeReplacedRowPage (const TrackRef& track, size_t row)
{
    // The row's effect page has nothing left to show: the row plays the plug-in now.
    if (thePages.openPageNumber() == 5 && thePages.send() < 0 && thePages.row() == row &&
        isSameTrack (thePages.track(), track))
        thePages.closePresetEdit(); // a page opened from a preset's ends its edit too
}

void ControllerRows::listRowClicked (const ListRow& row, int part, juce::Point<int> at)
{
    // The rows are told apart from the most particular to the most general, and what no test
    // claims goes to the presets. Order matters: the same kind and action numbers are read
    // differently depending on the open page.
    thePages.setClickPoint (at);
    constexpr int useDawSettingsLink = 16;

    if (thePages.openPageNumber() == 3)
    {
        theDawPage.rowClicked (row, at);
        return;
    }

    // Has to come before the next test, which also takes rows of kind 4 and would treat this link
    // as a setting and open a menu for it.
    if (thePages.openPageNumber() == 5 && row.kind == 4 && row.action == useDawSettingsLink)
    {
        thePages.followDawOnPage();
        return;
    }

    if (thePages.openPageNumber() == 5 && (row.kind == 4 || row.kind == 5))
    {
        if (auto* processor = thePages.openEffectProcessor())
        {
            // The row's index counts in the list ownSettingsOf returns, so it is checked against
            // the list as it is now, and the setting's id is what goes on.
            const auto settings = ownSettingsOf (processor->currentSettings());
            if (row.index >= 0 && row.index < (int)settings.size())
                ownEffectSettingMenu (settings[(size_t)row.index].id, at);
        }
        return;
    }

    // A chain's source note opens where its chain comes from; the chain's lane is on its pill.
    if (row.kind == 3)
    {
        standInChoices.showSourceMenu (row.pill.laneIndex, at);
        return;
    }

    // The headphone fields: level, reverb, tuner, pitch and limiter.
    if (row.action >= 11 && row.action <= 15)
    {
        headphoneFieldClicked (row.action, at);
        return;
    }

    if (row.action == (int)ListRow::Link::saveChainAsPreset)
    {
        // Made by hand so that saving from the list goes through chooseChainSource, as a choice
        // among a chain's sources does.
        SourceMenuRow save;
        save.kind = 4;
        standInChoices.chooseChainSource (row.pill.laneIndex, save);
        return;
    }

    presetActions.rowClicked (row, part, at);
}

// The pills' and rows' menus.

std::vector<InstalledVst3Class> ControllerRows::installedEffectPlugins() const
{
    std::vector<InstalledVst3Class> effects;
    for (auto& plugin : session.installedPlugins (false))
    {
        // The program's own plug-ins never stand in for its effects; a declared category must say effect.
        if (isMakersPlugIn (plugin.name))
            continue;
        // A plug-in that declares no category is kept, since nothing says it isn't an effect.
        // "Fx|Reverb" passes, "Instrument|Synth" doesn't, and one that declares both passes
        // because "Fx" occurs in it.
        if (plugin.subCategories.isNotEmpty() && !plugin.subCategories.containsIgnoreCase ("Fx"))
            continue;
        effects.push_back (std::move (plugin));
    }
    return effects;
}

// The suggestions for one row. The list is empty when the row can't be replaced or has no own
// effect, as the effect's kind decides what fits.
std::vector<InstalledVst3Class> ControllerRows::pluginChoicesFor (const TrackRef& track, size_t row) const
{
    const auto* entry = session.trackChains().findEntry (track);
    if (entry == nullptr || row >= entry->rows.size() || !entry->canReplaceRow ((int)row))
        return {};
    const auto* own = ownEffectOf (entry->rows[row]);
    if (own == nullptr)
        return {};

    const auto kind = (int)effectiveKind (own->currentSettings());
    const auto installed = installedEffectPlugins();
    // Filled in the same order as `installed`, so that a place pluginsForKind returns can be used
    // in either list. Leaving out a plug-in in this loop would shift the places and offer the
    // wrong ones.
    std::vector<SwapPlugin> plugins;
    for (const auto& plugin : installed)
        plugins.push_back (swapPluginOf (plugin));

    std::vector<InstalledVst3Class> choices;
    for (const auto place : pluginsForKind (kind, plugins, session.recentSwapsFor (ownEffectKindId (kind)), 3))
        if (place < installed.size())
            choices.push_back (installed[place]);
    return choices;
}

// Only a plug-in that fits the kind is remembered. An unusual choice still works for its row, but
// it isn't offered as a suggestion for later effects of that kind.
void ControllerRows::rememberSwap (int kind, const InstalledVst3Class& plugin)
{
    if (fitsEffectKind (kind, swapPluginOf (plugin)) > 0)
        session.addRecentSwap (ownEffectKindId (kind), classIdToHex (plugin.classId));
}

void ControllerRows::replaceRowWithPlugin (const TrackRef& track, size_t row, const ChainDeviceMark& shownDevice,
                                           const InstalledVst3Class& plugin)
{
    juce::String message;
    // The plug-in's code may run a loop that tells a newer problem: that one stays.
    const int told = standInChoices.problemsTold();
    if (standInChoices.putPluginInRow (track, row, shownDevice, plugin, message))
    {
        if (standInChoices.problemsTold() == told)
            context.collector.setStandInProblem ({});
        context.refresh();
        return;
    }

    // A failure without a message has nothing to tell the user, so the window is just brought up
    // to date.
    if (message.isNotEmpty())
        standInChoices.tellStandInProblem (message);
    else
        context.refresh();
}

// Shows one of two menus. A row with a replaceable own effect gets the choice of plug-ins with a
// search, followed by the pill's other commands; other pills get only their commands under the
// pill's name.
void ControllerRows::pillMenu (const Pill& pill, juce::Point<int> at)
{
    thePages.setClickPoint (at);

    const auto* lane = pill.isSend ? nullptr : chainFactsAt (pill.laneIndex);
    const auto* entry = lane != nullptr ? session.trackChains().findEntry (lane->trackRef) : nullptr;
    const ChainRow* row = entry != nullptr && pill.row >= 0 && pill.row < (int)entry->rows.size()
                              ? &entry->rows[(size_t)pill.row]
                              : nullptr;
    const auto* own = row != nullptr ? ownEffectOf (*row) : nullptr;
    const int kind = own != nullptr ? (int)effectiveKind (own->currentSettings()) : 0;

    if (row != nullptr && own != nullptr && entry->canReplaceRow (pill.row) && ownEffectKindId (kind).isNotEmpty())
    {
        // Comes before the list is read, so that the menu, the suggestions and the search are all
        // built from the same completed list.
        session.completeInstalledList();
        const auto track = lane->trackRef;
        const auto device = (size_t)pill.row;
        // The callback keeps its own copy of this list. A menu id therefore still names the
        // plug-in it was shown with, even if the session's list changes while the menu is open.
        const auto installed = installedEffectPlugins();
        std::vector<SwapPlugin> plugins;
        for (const auto& plugin : installed)
            plugins.push_back (swapPluginOf (plugin));

        // The suggestions come as plug-ins, but the menu wants places in `installed`. They are
        // matched by class id, since two plug-ins may share a name.
        std::vector<size_t> suggested;
        for (const auto& choice : pluginChoicesFor (track, device))
            for (size_t i = 0; i < installed.size(); ++i)
                if (installed[i].classId == choice.classId)
                    suggested.push_back (i);

        // A replacement plays: the way back names the own effect.
        const bool replaced = row->standInName.isNotEmpty() && row->slot != row->ownEffect;
        const auto label = replaced ? row->ownEffectLabel : juce::String();
        const auto chosenName = replaced ? row->standInName : juce::String();

        std::vector<MenuItem> items;
        for (const auto& swap : pluginChoiceMenu (kind, plugins, suggested, label, chosenName))
            items.push_back (menuItemOf (swap));

        // The ids keep the command's place in the pill, not its place in this shorter list. With
        // the commands open, use another and leave out, the middle one is skipped and the ids are
        // 1 and 3, which the callback can use directly on pill.commands.
        std::vector<std::pair<int, PillCommand>> kept;
        for (size_t i = 0; i < pill.commands.size(); ++i)
        {
            const auto command = pill.commands[i].first;
            // Using another plug-in is what this menu is for, so that command would only open it
            // again. Removing the replacement is left out when the entry that names the own effect
            // already does it.
            if (command == PillCommand::useAnother || (label.isNotEmpty() && command == PillCommand::removeReplacement))
                continue;
            kept.push_back ({(int)i + 1, command});
        }
        if (!kept.empty())
            items.push_back (separator());
        for (const auto& [id, command] : kept)
            items.push_back (item (pill.commands[(size_t)id - 1].second, id));

        auto search = std::make_shared<TolvenDropdown::Search>();
        // Tells the search how many entries at the end are the pill's own commands and not
        // plug-ins. The separator before them isn't counted.
        search->keepLast = (int)kept.size();
        for (size_t i = 0; i < installed.size(); ++i)
            search->items.push_back ({installed[i].name, installed[i].vendor, searchBase + (int)i,
                                      chosenName.isNotEmpty() && chosenName == installed[i].name});

        popups.showMenu (
            std::move (items), at,
            [this, pill, installed, track, device, mark = deviceMarkAt (*entry, pill.row),
             hasBack = label.isNotEmpty()] (int id)
            {
                if (id <= 0)
                    return;
                // Found again at the moment of choice. Without a value the device has gone, and
                // the commands below do nothing.
                const auto now = pillNow (pill, track, mark);
                if (id == backToOwnEffectId && hasBack)
                {
                    if (now.has_value())
                        removeOrResetRow (*now);
                    context.refresh();
                    return;
                }
                // Plug-in ids are tried before the pill's commands. The original row goes along
                // with the device mark, so the replacement is asked for the device the menu
                // showed.
                if (const int place = menuItemIndex (id); place >= 0 && place < (int)installed.size())
                {
                    replaceRowWithPlugin (track, device, mark, installed[(size_t)place]);
                    return;
                }
                if (now.has_value() && id >= 1 && id <= (int)pill.commands.size())
                    pillCommand (*now, pill.commands[(size_t)id - 1].first);
            },
            popups.currentAnchor(), std::move (search));
        return;
    }

    std::vector<MenuItem> items;
    // The pill's name heads its menu.
    if (pill.title.isNotEmpty())
    {
        // With id 0 the name can't be chosen, and the commands can count from 1.
        items.push_back (item (pill.title, 0, false));
        items.push_back (separator());
    }
    for (size_t i = 0; i < pill.commands.size(); ++i)
        items.push_back (item (pill.commands[i].second, (int)i + 1));

    // The menu stays open while tracks are armed and disarmed: its choice is for its own track.
    popups.showMenu (
        std::move (items), at,
        [this, pill, track = laneTrackOf (pill), mark = deviceMarkOf (pill), ret = returnTrackOf (pill)] (int id)
        {
            if (id < 1 || id > (int)pill.commands.size())
                return;
            if (const auto now = pillNow (pill, track, mark, ret))
                pillCommand (*now, pill.commands[(size_t)id - 1].first);
        },
        popups.currentAnchor());
}

// An own send answers to two commands, and the rest only refresh. Removing the replacement takes
// the send itself away, since it has no row to reset as a device has.
void ControllerRows::ownSendCommand (int send, PillCommand command)
{
    // The choice stays open while the user removes or replaces sends in the window: it is for
    // the send it was asked for, wherever that stands by then, and for no other.
    if (command == PillCommand::useAnother)
        standInChoices.askForStandIn (
            [this, serial = session.ownSendSerial (send)] (const InstalledVst3Class& plugin, juce::String& reason)
            {
                const int now = session.ownSendIndexOf (serial);
                return now >= 0 && session.replaceOwnSendPlugin (now, plugin, reason);
            },
            false,
            [this, serial = session.ownSendSerial (send)] (const juce::String& word, juce::String& reason)
            {
                const int now = session.ownSendIndexOf (serial);
                return now >= 0 && session.setOwnSendEffect (now, word, reason);
            },
            "Use another plug-in", true);
    else if (command == PillCommand::removeReplacement)
        session.removeOwnSend (send);
    context.refresh();
}

void ControllerRows::onRowMenu (const FaceRow& row, juce::Point<int> point)
{
    thePages.setClickPoint (point);

    if (row.inputEffectIndex >= 0)
    {
        inputEffectMenu (row.inputEffectIndex, point);
        return;
    }

    if (row.ownSendIndex < 0)
    {
        pillMenu (row.pill, point);
        return;
    }

    std::vector<MenuItem> items;
    for (size_t i = 0; i < row.pill.commands.size(); ++i)
        items.push_back (item (row.pill.commands[i].second, (int)i + 1));

    // The menu's choice is for the send it was opened on, wherever that stands by then.
    popups.showMenu (std::move (items), point,
                     [this, serial = session.ownSendSerial (row.ownSendIndex), commands = row.pill.commands] (int id)
                     {
                         // Checked together with the id: a send removed while the menu was open
                         // gives a place below 0, and the choice is dropped.
                         const int send = session.ownSendIndexOf (serial);
                         if (send >= 0 && id >= 1 && id <= (int)commands.size())
                             ownSendCommand (send, commands[(size_t)id - 1].first);
                     });
}

void ControllerRows::inputEffectMenu (int index, juce::Point<int> at)
{
    const auto inputs = inputEffectsNow (theSetup);
    const int count = (int)inputs.rows.size();
    const auto shownName = index >= 0 && index < count ? inputs.rows[(size_t)index].name : juce::String();

    // The first effect can't go up and the last can't go down. With three effects and index 2,
    // Move down is off because 2 is not below 2.
    std::vector<MenuItem> items{item ("Move up", 1, index > 0), item ("Move down", 2, index < count - 1),
                                item ("Remove", 3)};
    popups.showMenu (std::move (items), at,
                     [this, index, input = inputs.inputName, shownName] (int id)
                     {
                         // Another track armed, or the list changed, while the menu was open: the
                         // choice was for the effect the menu showed, where it stands now.
                         const auto now = inputEffectsNow (theSetup);
                         // A changed input name means that the list belongs to another input,
                         // where an effect of the same name would be the wrong one. So the place
                         // is looked up only while the input is the same.
                         const int at = now.inputName == input ? placeOfShownEffect (now, index, shownName) : -1;
                         const int count = (int)now.rows.size();
                         if (at < 0)
                         {
                             context.refresh();
                             return;
                         }
                         // The limits are tested again with the current place and count, since the
                         // entries were switched on or off for the list as it was when the menu
                         // opened.
                         if (id == 1 && at > 0 && theSetup.moveInputEffect)
                             theSetup.moveInputEffect (at, at - 1);
                         else if (id == 2 && at < count - 1 && theSetup.moveInputEffect)
                             theSetup.moveInputEffect (at, at + 1);
                         else if (id == 3 && theSetup.removeInputEffect)
                             theSetup.removeInputEffect (at);
                         context.refresh();
                     });
}

void ControllerRows::chooseInputEffect()
{
    // Asked first, so the user isn't offered a choice that couldn't be carried out.
    if (!theSetup.addInputEffect)
        return;

    standInChoices.askForStandIn (
        [this, input = inputEffectsNow (theSetup).inputName] (const InstalledVst3Class& plugin, juce::String& reason)
        {
            // Live armed a track on another input while the choice was open: the choice was for
            // the input the window showed, not for that one.
            if (inputEffectsNow (theSetup).inputName != input)
                return false;
            return theSetup.addInputEffect (plugin, reason);
        },
        false, {}, {}, false);
}

void ControllerRows::onRowContextMenu (TolvenFace& wired, const FaceRow& row, juce::Point<int> point)
{
    // These rows have no device pill to build this menu from, so they go to the ordinary row menu,
    // through the hook of the face that was clicked.
    if (row.inputEffectIndex >= 0 || row.ownSendIndex >= 0 || row.isReverb)
    {
        if (wired.onRowMenu)
            wired.onRowMenu (row, point);
        return;
    }

    // True only when the row plays its own effect at this moment. With a replacement playing, the
    // slot differs from ownEffect and this stays false.
    bool playsOwn = false;
    if (const auto* lane = chainFactsAt (row.pill.laneIndex); lane != nullptr && !row.pill.isSend && row.pill.row >= 0)
        if (const auto* entry = session.trackChains().findEntry (lane->trackRef);
            entry != nullptr && row.pill.row < (int)entry->rows.size())
        {
            const auto& chainRow = entry->rows[(size_t)row.pill.row];
            playsOwn = chainRow.slot != nullptr && chainRow.slot == chainRow.ownEffect;
        }

    const auto& commands = row.pill.commands;
    const auto offers = [&commands] (PillCommand command) {
        return std::any_of (commands.begin(), commands.end(), [command] (const auto& c) { return c.first == command; });
    };
    // A row that offers another plug-in offers a stand-in.
    const bool standIn = offers (PillCommand::useAnother);

    std::vector<MenuItem> items;
    if (row.actionKind == secondStandIn || (playsOwn && standIn))
        items.push_back (item (juce::String (juce::CharPointer_UTF8 ("Replace\xe2\x80\xa6")), 1));
    if (offers (PillCommand::showInDaw))
        items.push_back (item ("Show in " + context.face().shownState().dawName, 2));
    if (standIn)
        items.push_back (item ("Stand-in", 3));
    if (row.look == buttonRemove)
        items.push_back (item ("Remove", 4));
    // A row of a preset that plays in its stored order moves within the preset.
    if (row.inStoredOrder)
    {
        // With none of the entries above, the pill's commands are listed here, so the moves don't
        // stand alone. Their ids start at 100 to stay clear of 1 to 6, which the callback's switch
        // uses.
        if (items.empty() && !commands.empty())
        {
            for (size_t i = 0; i < commands.size(); ++i)
                items.push_back (item (commands[i].second, 100 + (int)i));
            items.push_back (separator());
        }
        const int device = row.pill.row;
        items.push_back (item ("Move up", 5, device > 0));
        // In a preset of four rows the device at 3 can't go down, as 3 is not below 3, while the
        // one at 2 can.
        items.push_back (item ("Move down", 6, device < (int)context.face().shownState().rows.size() - 1));
    }
    if (items.empty())
    {
        if (wired.onRowMenu)
            wired.onRowMenu (row, point);
        return;
    }

    popups.showMenu (
        std::move (items), point,
        [this, shownRow = row, track = laneTrackOf (row.pill), mark = deviceMarkOf (row.pill),
         ret = returnTrackOf (row.pill), point] (int id)
        {
            // Tracks armed or disarmed meanwhile move the lanes, and the DAW may move
            // the device within its chain: the row's own track and device.
            const auto now = pillNow (shownRow.pill, track, mark, ret);
            if (!now.has_value())
                return;
            // A copy of the shown row with its pill brought up to date. The commands are still
            // those the menu was built from, so ids from 100 on find the right one.
            auto row = shownRow;
            row.pill = *now;
            switch (id)
            {
            case 1:
                standInForPill (row.pill);
                break;
            case 3:
                pillMenu (row.pill, point);
                break;
            case 2:
                pillCommand (row.pill, PillCommand::showInDaw);
                break;
            case 4:
                rowButton (row, point);
                break;
            case 5:
            case 6:
                // Counted from the row's place now. A device shown at 2 that has moved to 1
                // meanwhile goes up to 0 and not to 1.
                presetActions.movePresetRow (row, row.pill.row + (id == 5 ? -1 : 1));
                break;
            default:
                if (id >= 100 && id - 100 < (int)row.pill.commands.size())
                    pillCommand (row.pill, row.pill.commands[(size_t)id - 100].first);
                break;
            }
        });
}

// The own effects' settings, as menus and typed values.

const std::vector<int>& ControllerRows::limiterDbSteps()
{
    // Built once and returned by reference, so a caller may keep it. The values are below 0, so a
    // menu can't use them as ids as they are.
    static const std::vector<int> steps{-1, -3, -6, -9, -12, -18};
    return steps;
}

// Holds the open page's effect as plain values, so a change begun on one page can be finished on
// it after another has opened. A send of 0 or more decides; otherwise the track and row count.
ControllerRows::EffectTarget ControllerRows::openEffectTarget() const
{
    return {thePages.send(), thePages.track(), (int)thePages.row()};
}

void ControllerRows::setOpenEffectValue (const juce::String& id, double value, bool keep)
{
    setEffectValue (openEffectTarget(), id, value, keep);
}

// The one place where an own send and a track's effect part ways for setting a value. `keep` is
// false during a drag and true for a value picked from a menu or typed.
void ControllerRows::setEffectValue (const EffectTarget& target, const juce::String& id, double value, bool keep)
{
    if (target.send >= 0)
        session.setOwnSendParameter (target.send, id, value, keep);
    else
        session.setOwnEffectValue (target.track, target.row, id, value, keep);
}

void ControllerRows::ownEffectSettingMenu (const juce::String& id, juce::Point<int> at)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;
    const auto setting = settingOf (*processor, id, false);
    if (!setting.has_value())
        return;

    // Choice ids are the place plus 1. The tick goes by the shown text, so a value that lies
    // between the choices leaves them all without one.
    std::vector<MenuItem> items;
    for (size_t i = 0; i < setting->choices.size(); ++i)
        items.push_back (menuRow (setting->choices[i].text, (int)i + 1, setting->choices[i].text == setting->text));
    if (setting->numeric)
    {
        MenuItem line;
        line.separator = true;
        line.enabled = false;
        items.push_back (line);
        items.push_back (menuRow (juce::String (juce::CharPointer_UTF8 ("Type a value\xe2\x80\xa6")), typeValueId));
    }

    // The processor's address is captured only to be compared and isn't read through in this
    // callback. It may be gone by the time the choice comes.
    popups.showMenuAtAnchor (std::move (items), at,
                             [this, processor, setting = *setting] (int chosen)
                             {
                                 // The page moved on: the choice belongs to an effect no longer shown.
                                 if (chosen < 1 || thePages.openEffectProcessor() != processor)
                                     return;
                                 if (chosen == typeValueId)
                                 {
                                     typeOwnEffectValue (setting, setting.text, {});
                                     return;
                                 }
                                 if (chosen <= (int)setting.choices.size())
                                     setOpenEffectValue (setting.id, setting.choices[(size_t)chosen - 1].value, true);
                                 context.refresh();
                             });
}

void ControllerRows::typeOwnEffectValue (const OwnSetting& setting, const juce::String& startText,
                                         const juce::String& explanation)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;

    // An explanation is passed when an earlier answer couldn't be read. On the first question it
    // is empty, and the current value serves as the example of how to write one.
    const auto text = explanation.isNotEmpty()
                          ? explanation
                          : "As " + thePages.dawNameOrDefault() + " writes it, for example " + setting.text + ".";

    // The captured processor is used only after it has been found to be the one still open. If the
    // page has changed or the prompt was cancelled, the value stays as it was.
    popups.askForText (setting.name, text, startText,
                       [this, processor, setting] (bool confirmed, const juce::String& typed)
                       {
                           if (!confirmed || thePages.openEffectProcessor() != processor)
                               return;

                           // No value comes back when the text can't be read for this setting. The
                           // question is then put again through the same method, so it goes on
                           // until the text is read, the user cancels or the page changes.
                           if (const auto value = parseTypedValue (processor->currentSettings(), setting.id, typed))
                           {
                               setOpenEffectValue (setting.id, *value, true);
                               context.refresh();
                               return;
                           }

                           // Asked again with what was typed; the value stays.
                           typeOwnEffectValue (setting, typed,
                                               "HALVERIN can't read \"" + typed.trim() + "\" as " + setting.name +
                                                   ", so it stays at " + setting.text +
                                                   ". Type a number, for example " + setting.text + ".");
                       });
}

// The way in for typing a value without the menu. A setting that isn't a number isn't found here,
// and nothing is asked.
void ControllerRows::typeOwnEffectValueFor (const juce::String& id)
{
    auto* processor = thePages.openEffectProcessor();
    if (processor == nullptr)
        return;
    if (const auto setting = settingOf (*processor, id, true))
        typeOwnEffectValue (*setting, setting->text, {});
}

void ControllerRows::headphoneFieldClicked (int link, juce::Point<int> at)
{
    const auto& values = session.settings();

    if (link == tunerLink)
    {
        // The window keeps the tuner view open for its whole life, so the switch follows the
        // saved setting alone: counting the open view too would never let it turn on.
        session.setTuner (!values.tuner);
        context.refresh();
        return;
    }

    std::vector<MenuItem> items;
    // The value itself travels in the id, shifted by stepIdBase, so the callback needs no list to
    // look it up in. A level of -6 goes out as 994 and comes back as -6.
    const auto add = [&items] (int value, const juce::String& text, bool ticked)
    { items.push_back (menuRow (text, value + stepIdBase, ticked)); };

    switch (link)
    {
    case levelLink:
        for (const auto db : levelDbSteps())
            add (db, signedDbText (db), db == values.moreMeDb);
        break;
    case reverbLink:
        for (const auto percent : percentSteps())
            add (percent, percentOrOffText (percent), percent == values.reverbPercent);
        break;
    case pitchLink:
        // Both ends are included, which makes 21 entries, one for each hertz.
        for (int hz = 430; hz <= 450; ++hz)
            add (hz, tunerReferenceText (hz), hz == values.tunerReferenceHz);
        break;
    case limiterLink:
        for (const auto db : limiterDbSteps())
            add (db, stepDbText (db), db == values.limiterDb);
        break;
    default:
        return;
    }

    popups.showMenuAtAnchor (std::move (items), at,
                             [this, link] (int id)
                             {
                                 if (id <= 0)
                                     return;
                                 // The captured link tells which setting the number belongs to, as
                                 // the same value can occur in more than one of these menus.
                                 const int value = id - stepIdBase;
                                 if (link == levelLink)
                                     session.setMoreMeDb (value, true);
                                 else if (link == reverbLink)
                                     session.setReverbPercent (value, true);
                                 else if (link == limiterLink)
                                     session.setLimiterDb (value);
                                 else if (link == pitchLink)
                                     session.setTunerReferenceHz (value);
                                 context.refresh();
                             });
}

void ControllerRows::onEffectActionMenu (TolvenFace& wired, const juce::String& key, juce::Point<int> at)
{
    // Told by address: a face that isn't the main one is the drop-down. The mark and the anchor
    // must both say so, or the menu would be placed against the other face.
    const bool fromDropDown = &wired != &context.face();
    // Only this action's menus are placed by the face it came from.
    const auto marked = popups.markActionInSecondFace (fromDropDown);
    const auto pagePlace = wired.effectPageChild().getBounds().getPosition();
    // The click is given within the effect page, while menus are placed within the face. With the
    // page at 20, 60 a click at 5, 10 becomes 25, 70.
    thePages.setClickPoint (at + pagePlace);

    // The menus opened here stand at the page's control of that key.
    auto anchor = popups.menuAnchorNow();
    const auto control = wired.effectPageChild().actionBounds (key).translated ((float)pagePlace.x, (float)pagePlace.y);
    // A key without a control on the page gives an empty rectangle. The anchor in force so far is
    // kept then, as a menu can't stand at something without a size.
    if (control.getWidth() > 0.0f && control.getHeight() > 0.0f)
        anchor = ControllerPopups::Anchor{control, fromDropDown};

    // This function captures local variables by reference, so it has to run before withMenuAnchor
    // returns and can't be stored for later.
    popups.withMenuAnchor (anchor,
                           [&]
                           {
                               if (key == "plays")
                               {
                                   // The row as the face shows it is preferred, because its pill
                                   // has the current commands. The page's own track or pill serves
                                   // when the page has no row in the list.
                                   const auto rows = pageRows();
                                   if (const int i = pageRowIndex (rows); i >= 0)
                                       pillMenu (rows[(size_t)i].pill, thePages.clickPoint());
                                   else if (thePages.openPageNumber() == 5 && thePages.send() < 0)
                                       standInChoices.chooseDeviceStandIn (thePages.track(), thePages.row());
                                   else if (thePages.openPageNumber() == 6)
                                       pillMenu (thePages.pill(), thePages.clickPoint());
                                   return;
                               }

                               if (key == "reverb")
                               {
                                   headphoneFieldClicked (reverbLink, thePages.clickPoint());
                                   return;
                               }

                               // A key that is neither of the two above is taken as a setting's
                               // id. One the open effect doesn't have opens no menu.
                               ownEffectSettingMenu (key, thePages.clickPoint());
                           });
    // Puts back the mark that stood before. Otherwise later menus from other actions would be
    // placed as if they came from this face.
    popups.markActionInSecondFace (marked);
}
} // namespace quorlin::tolven::ui

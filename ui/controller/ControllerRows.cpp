#include "ui/controller/ControllerRows.h"

#include "session/TolvenSession.h"
#include "ui/TolvenFace.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/controller/ControllerDawPage.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/UndoOffer.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "follow/TolvenFollow.h"

namespace quorlin::tolven::ui
{
namespace
{
    // The kinds of a row's button and its second button, as the face rows carry them.
    constexpr int buttonOpen = 1, buttonStandIn = 2, buttonTryAgain = 3, buttonShowInDaw = 4, buttonRemove = 6;
    constexpr int secondStandIn = 1, secondRemove = 2, secondReload = 3, secondCopyBack = 4;
    constexpr int takeNoticeId = 53;

    bool isTakeRow (const FaceRow& row)
    {
        return row.takeKey.isNotEmpty();
    }

    /** A row stepped through with the page's arrows: no headings, takes or placeholders. */
    bool isPageRow (const FaceRow& row)
    {
        return !row.isHeading && !isTakeRow (row) && !row.isSectionTitle && !row.isPlaceholder;
    }
} // namespace

ControllerRows::ControllerRows (Context c)
    : context (std::move (c)), theSetup (context.setup), session (context.session), follow (context.follow),
      facts (context.facts), popups (context.popups), undo (context.undo), standInChoices (context.standIns),
      presetActions (context.presets), thePages (context.pages), theButtons (context.buttons),
      theDawPage (context.dawPage)
{
}

ControllerRows::~ControllerRows() = default;

const LaneFacts* ControllerRows::chainFactsAt (int chain) const
{
    if (chain < 0 || chain >= (int)facts.lanes.size())
        return nullptr;
    return &facts.lanes[(size_t)chain];
}

const SendFacts* ControllerRows::returnFactsOf (const Pill& pill) const
{
    const auto* lane = chainFactsAt (pill.laneIndex);
    if (lane == nullptr || pill.sendIndex < 0 || pill.sendIndex >= (int)lane->sends.size())
        return nullptr;
    return &lane->sends[(size_t)pill.sendIndex];
}

namespace
{
    /** The row plays one of the program's own effects in place of a DAW device. */
    bool playsOwnEffect (const TrackChainEntry* entry, int row)
    {
        if (entry == nullptr || row < 0 || row >= (int)entry->rows.size())
            return false;
        const auto& chainRow = entry->rows[(size_t)row];
        return chainRow.ownEffect != nullptr && chainRow.slot == chainRow.ownEffect &&
               TolvenSession::ownProcessorOf (chainRow) != nullptr;
    }
} // namespace

void ControllerRows::onRowSwitch (const FaceRow& row)
{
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
        // Turning it off keeps the amount to come back to.
        if (facts.reverbPercent < 1)
        {
            session.setReverbPercent (reverbMemory < 1 ? 30 : reverbMemory, true);
        }
        else
        {
            reverbMemory = facts.reverbPercent;
            session.setReverbPercent (0, true);
        }
        return;
    }

    if (row.hasSwitch)
        pillCommand (row.pill, row.on ? PillCommand::leaveOut : PillCommand::putBack);
}

void ControllerRows::onRowName (const FaceRow& row)
{
    if (isTakeRow (row))
        return;

    if (row.inputEffectIndex >= 0)
    {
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

    const auto command = row.nameAction;
    if (command == (int)PillCommand::showInDaw || command == (int)PillCommand::useAnother ||
        (command == (int)PillCommand::openCopy && (row.look == buttonOpen || row.look == buttonShowInDaw)))
        thePages.openRowPage (row, true);
}

void ControllerPages::openRowPage (const FaceRow& row, bool runCommand)
{
    endPageGesture();
    if (row.isReverb)
    {
        openReverbPage();
        return;
    }

    if (const auto* lane = context.chainFactsAt (row.pill.laneIndex);
        lane != nullptr && !row.pill.isSend && row.ownSendIndex < 0 && row.pill.row >= 0)
    {
        if (playsOwnEffect (session.trackChains().findEntry (lane->trackRef), row.pill.row))
        {
            openDevicePage (lane->trackRef, (size_t)row.pill.row);
            return;
        }
    }

    if (runCommand && row.nameAction == (int)PillCommand::useAnother)
    {
        context.pillCommand (row.pill, PillCommand::useAnother);
        return;
    }

    openPage = 6;
    returnPreset.clear();
    pageSend = -1;
    pagePill = row.pill;
    pageRowName = row.name;
    showOpenPage();

    if (runCommand && (row.nameAction == (int)PillCommand::showInDaw || row.nameAction == (int)PillCommand::openCopy))
        context.pillCommand (row.pill, (PillCommand)row.nameAction);
}

void ControllerPages::openReverbPage()
{
    endPageGesture();
    openPage = 7;
    returnPreset.clear();
    pageSend = -1;
    showOpenPage();
}

void ControllerRows::openOwnSend (int send)
{
    if (session.ownSendProcessor (send) != nullptr)
    {
        thePages.openOwnSendPage (send);
        return;
    }

    juce::String name;
    if (const auto slot = session.ownSendEditor (send, name))
        context.openEditor (slot, name);
}

void ControllerPages::openOwnSendPage (int send)
{
    if (session.ownSendProcessor (send) == nullptr)
        return;

    endPageGesture();
    unfoldForPage();
    context.storeEditorStates();
    session.setEditedPreset ({});

    const auto sends = session.ownSends();
    openPage = 5;
    returnPreset.clear();
    pageSend = send;
    pageTrack = {};
    pageRow = 0;
    pageRowName = send < (int)sends.size() ? sends[(size_t)send].name : juce::String();
    showOpenPage();
}

void ControllerRows::removeOrResetRow (const Pill& pill)
{
    // A Return's own chain comes back in place of what stood in for it.
    if (pill.isSend)
    {
        if (const auto* ret = returnFactsOf (pill))
            session.removeReturnStandIn (ret->returnRef);
        return;
    }

    const auto* lane = chainFactsAt (pill.laneIndex);
    if (lane == nullptr || pill.row < 0)
        return;

    const auto* entry = session.trackChains().findEntry (lane->trackRef);
    if (entry != nullptr && pill.row < (int)entry->rows.size() && entry->rows[(size_t)pill.row].addedKey.isNotEmpty())
        session.removeAddedPlugin (lane->trackRef, pill.row);
    else
        session.resetRow (lane->trackRef, pill.row);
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
        removeOrResetRow (row.pill);
        context.refresh();
        break;
    case secondCopyBack:
        if (const auto* lane = chainFactsAt (row.pill.laneIndex);
            lane != nullptr && !row.pill.isSend && row.pill.row >= 0)
            session.copyRowBackToDaw (lane->trackRef, row.pill.row);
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
    const auto& state = context.face().shownState();
    const auto keep = [] (const std::vector<FaceRow>& all)
    {
        std::vector<FaceRow> rows;
        for (const auto& row : all)
            if (isPageRow (row))
                rows.push_back (row);
        return rows;
    };

    auto rows = keep (state.rows);
    if (pageRowIndex (rows) == -1)
        return keep (state.sendRows);
    return rows;
}

int ControllerRows::pageRowIndex (const std::vector<FaceRow>& rows) const
{
    for (int i = 0; i < (int)rows.size(); ++i)
    {
        const auto& row = rows[(size_t)i];
        const auto& pill = row.pill;

        if (thePages.openPageNumber() == 7 && row.isReverb)
            return i;

        if (thePages.openPageNumber() == 6 && !row.isReverb && row.ownSendIndex < 0 &&
            pill.laneIndex == thePages.pill().laneIndex && pill.row == thePages.pill().row &&
            pill.isSend == thePages.pill().isSend)
            return i;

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
    if (to >= 0 && to < (int)rows.size())
        thePages.openRowPage (rows[(size_t)to], false);
}

void ControllerRows::onPageRemove()
{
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

    const auto track = lane->trackRef;
    const int device = pill.row;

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

void ControllerRows::returnPillCommand (const Pill& pill, PillCommand command, juce::Point<int>)
{
    const auto* ret = returnFactsOf (pill);
    if (ret == nullptr || (int)command > 6)
        return;

    const auto& track = ret->returnRef;
    switch (command)
    {
    case PillCommand::showInDaw:
        if (pill.dawDeviceName.isNotEmpty())
            follow.showDevice (track, pill.dawDeviceName, 0);
        break;
    case PillCommand::openCopy:
    {
        juce::String name;
        if (const auto slot = session.loadedProcessorOf (track, name))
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

void ControllerRows::onEffectValue (const juce::String& id, double value, bool ended)
{
    if (id == "reverb")
    {
        // Halves go to the even neighbour, as the page's own steps do.
        session.setReverbPercent ((int)std::nearbyint (value), true);
        context.refresh();
        return;
    }

    if (thePages.openEffectProcessor() == nullptr)
        return;

    const bool unfollowed = thePages.pageRowUnfollowed();
    setOpenEffectValue (id, value, false);

    if (ended)
    {
        if (thePages.send() >= 0)
            session.syncOwnSendSettings (thePages.send());
        else
            session.keepDraggedValue (thePages.track(), (int)thePages.row());
        context.refresh();
        return;
    }

    // A drag refreshes when the row leaves the DAW's knobs; an own send follows nothing.
    if (!unfollowed)
        context.refresh();
}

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

    // Made final first, so rows counted past a hidden preset count as the library does.
    undo.drop (false);
    if (thePages.openPageNumber() == 1)
        session.presets().move (from, to);
    else if (thePages.openPageNumber() == 2)
        session.movePresetPlugin (thePages.pagePreset(), from, to);
    context.refresh();
}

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
    {
        context.storeEditorStates();
        thePages.closePage();
    }
}

} // namespace quorlin::tolven::ui

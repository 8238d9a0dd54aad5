#include "ui/controller/TolvenController.h"

#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "engine/MonitorSlot.h"
#include "follow/DawTable.h"
#include "follow/ParameterFollower.h"
#include "follow/TolvenFollow.h"
#include "model/LiveDeviceRow.h"
#include "ui/controller/TolvenEditorWindows.h"
#include "ui/sharedwords/EffectPageFacts.h"
#include "ui/windowtexts/HeadphoneRows.h"
#include "ui/windowtexts/PresetRows.h"
#include "ui/windowtexts/SettingsFactsCollect.h"

#include <algorithm>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr int buttonOpen = 1, buttonShowInDaw = 4, buttonRemove = 6;
    constexpr int presetsPage = 1, presetPage = 2;

    /** The first face row of the page's row: the reverb's on page 7, the pill's on page 6. */
    const FaceRow* rowOfPage (const std::vector<FaceRow>& rows, int page, const Pill& pill, int& index)
    {
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const auto& row = rows[i];
            // A Return is told from the track's other Returns by its place among its sends.
            const bool fits = page == 7
                                  ? row.isReverb
                                  : !row.isReverb && row.ownSendIndex < 0 && row.pill.laneIndex == pill.laneIndex &&
                                        row.pill.row == pill.row && row.pill.isSend == pill.isSend &&
                                        (!pill.isSend || row.pill.sendIndex == pill.sendIndex);
            if (fits)
            {
                index = (int)i;
                return &row;
            }
        }
        return nullptr;
    }

    /** The row plays one of the program's own effects in place of a DAW device. */
    bool playsOwnEffect (const TrackChainEntry* entry, int row)
    {
        if (entry == nullptr || row < 0 || row >= (int)entry->rows.size())
            return false;
        const auto& chainRow = entry->rows[(size_t)row];
        return chainRow.ownEffect != nullptr && chainRow.slot == chainRow.ownEffect &&
               TolvenSession::ownProcessorOf (chainRow) != nullptr;
    }

    // A device by what it is, not its place: one the DAW moves on stays the same page.
    juce::String deviceWord (const ChainDeviceMark& mark)
    {
        return mark.key + "#" + juce::String (mark.turn);
    }
} // namespace

ControllerPages::ControllerPages (Context c)
    : context (std::move (c)), session (context.session), follow (context.follow)
{
}

ControllerPages::~ControllerPages() = default;

juce::String ControllerPages::dawNameOrDefault() const
{
    const auto& name = session.dawName();
    return name.isNotEmpty() ? name : juce::String ("your DAW");
}

void ControllerPages::unfoldForPage()
{
    if (context.window().strip())
        context.foldToStrip (false);
}

OwnEffectProcessor* ControllerPages::openEffectProcessor()
{
    if (openPage != 5)
        return nullptr;
    // Another device at the page's place is not the page's: nothing reaches it from here, but
    // for the end of a turn on the very copy the page showed.
    const bool renamed = shownDeviceName() != pageRowName;
    if (renamed && (!endingOnRenamed || pageSend >= 0))
        return nullptr;
    if (pageSend >= 0)
        return session.ownSendProcessor (pageSend);

    const auto* entry = session.trackChains().findEntry (pageTrack);
    if (entry == nullptr || pageRow >= entry->rows.size())
        return nullptr;
    // Another device the DAW put at the page's place since the last look is not the page's either.
    if (pageDevice.key.isNotEmpty() && entry->state == TrackChainEntry::loaded)
        if (const auto now = deviceMarkAt (*entry, (int)pageRow);
            now.key != pageDevice.key || now.turn != pageDevice.turn)
            return nullptr;
    const auto& row = entry->rows[pageRow];
    if (row.slot == nullptr || row.slot != row.ownEffect)
        return nullptr;
    if (renamed && row.ownEffect != shownOwnSlot.lock())
        return nullptr;
    return TolvenSession::ownProcessorOf (row);
}

bool ControllerPages::followPageDevice()
{
    if (openPage != 5 || pageSend >= 0 || pageDevice.key.isEmpty())
        return true;

    // While the chain loads again its rows aren't known yet: the page waits for them.
    const auto* entry = session.trackChains().findEntry (pageTrack);
    if (entry == nullptr || entry->state != TrackChainEntry::loaded)
        return true;

    const auto now = rowOfDevice (*entry, pageDevice);
    if (now < 0)
        return false;

    pageRow = (size_t)now;
    pageDevice = deviceMarkAt (*entry, now);
    return true;
}

juce::String ControllerPages::shownDeviceName() const
{
    if (pageSend >= 0)
    {
        const auto sends = session.ownSends();
        return pageSend < (int)sends.size() ? sends[(size_t)pageSend].name : juce::String();
    }
    const auto* entry = session.trackChains().findEntry (pageTrack);
    return entry != nullptr && pageRow < entry->rows.size() ? entry->rows[pageRow].text : juce::String();
}

bool ControllerPages::pageRowUnfollowed() const
{
    if (pageSend >= 0)
        return false;
    const auto* entry = session.trackChains().findEntry (pageTrack);
    return entry != nullptr && pageRow < entry->rows.size() && entry->rows[pageRow].valuesSetHere;
}

void ControllerPages::openDevicePage (const TrackRef& track, size_t row)
{
    const auto* entry = session.trackChains().findEntry (track);
    if (entry == nullptr || !playsOwnEffect (entry, (int)row))
        return;

    const auto pick = ++pagePicks;
    const auto ref = entry->ref;
    const auto device = deviceMarkAt (*entry, (int)row);
    endPageGesture();
    context.closeChainDropdown();
    // Opened from a preset's page, the edit stays and going back returns there.
    const auto fromPreset = openPage == 2 ? pagePresetName : juce::String();
    unfoldForPage();
    context.storeEditorStates();
    if (fromPreset.isEmpty())
        session.setEditedPreset ({});
    if (pickedSince (pick))
        return;

    // The copies' code may have changed the chain meanwhile: the device, where it stands now.
    entry = session.trackChains().findEntry (ref);
    int now = (int)row;
    if (entry != nullptr && device.key.isNotEmpty() && entry->state == TrackChainEntry::loaded)
        now = rowOfDevice (*entry, device);
    if (entry == nullptr || !playsOwnEffect (entry, now))
        return;

    openPage = 5;
    pageTrack = entry->ref;
    pageRow = (size_t)now;
    pageDevice = deviceMarkAt (*entry, now);
    pageSend = -1;
    returnPreset = fromPreset;
    pagePresetName.clear();
    pageRowName = entry->rows[(size_t)now].text;
    showOpenPage();
}

//==============================================================================
// The presets page (page 1) and one preset's page (page 2).
void ControllerPages::openPresetsPage()
{
    const auto pick = ++pagePicks;
    // A turn on the effect page ends while that page is still the open one, so it is kept.
    endPageGesture();
    unfoldForPage();
    context.storeEditorStates();
    session.setEditedPreset ({});
    if (pickedSince (pick))
        return;

    openPage = presetsPage;
    pagePresetName.clear();
    returnPreset.clear();
    pageRowName.clear();
    pageSend = -1;
    showOpenPage();
}

void ControllerPages::openPresetPage (const juce::String& asked)
{
    // A copy: the name may be the page's own return preset, which this clears.
    const auto stem = asked;
    const auto pick = ++pagePicks;
    endPageGesture();
    context.presets.endPresetEdit();
    if (pickedSince (pick))
        return;
    if (session.presets().find (stem) == nullptr)
    {
        openPresetsPage();
        return;
    }

    // The unfold's refresh may read copies (a preset request's chain), whose loop picks a page.
    unfoldForPage();
    if (pickedSince (pick))
        return;
    openPage = presetPage;
    pagePresetName = stem;
    returnPreset.clear();
    pageRowName.clear();
    pageSend = -1;
    session.setEditedPreset (stem);
    showOpenPage();
}

void ControllerPages::showPresetPage()
{
    const auto& library = session.presets();
    const auto* preset = openPage == presetPage ? library.find (pagePresetName) : nullptr;

    // A preset that went shows the list it was in.
    if (openPage == presetPage && preset == nullptr)
    {
        openPage = presetsPage;
        pagePresetName.clear();
    }

    FacePage content;
    content.hasList = true;

    if (preset == nullptr)
    {
        content.title = "Presets";
        content.identity = "presets";
        content.listId = "presets";
        // Less a preset whose deletion can still be taken back.
        auto shown = library.presets();
        if (const int hidden = context.undo.hiddenPresetIndex(); hidden >= 0)
            shown.erase (shown.begin() + hidden);
        content.rows = presetListRows (shown, library.defaultStem());
    }
    else
    {
        content.title = preset->name;
        content.identity = "preset|" + preset->stem;
        content.listId = content.identity;
        content.rows =
            presetPageRows (*preset, session.presetEditEntry (preset->stem), preset->stem == library.defaultStem());
    }

    context.face().setPage (std::move (content));
    if (context.window().hasHost())
        context.window().fitToScreen();
}

bool ControllerPages::closePresetEdit()
{
    if (openPage == 0)
        return true;
    return closeUnlessPicked (true);
}

bool ControllerPages::closeForStrip()
{
    // The fold is the later choice over any page whose opening still waits on copies' code.
    ++pagePicks;
    if (openPage == 0)
        return true;
    return closeUnlessPicked (false);
}

bool ControllerPages::closeUnlessPicked (bool asked)
{
    // A rebuild that finds its page gone asks for no page of its own.
    const auto pick = asked ? ++pagePicks : pagePicks;
    context.storeEditorStates();
    session.setEditedPreset ({});
    if (pickedSince (pick))
        return false;
    closePage();
    return true;
}

//==============================================================================
// The DAW page (page 3).
void ControllerPages::openDawPage (const juce::String& dawId)
{
    const auto pick = ++pagePicks;
    if (findControllerDaw (dawId) == nullptr)
    {
        context.storeEditorStates();
        session.setEditedPreset ({});
        if (pickedSince (pick))
            return;
        if (openPage != 0)
            closePage();
        context.setSettingsOpen (true);
        context.refresh();
        return;
    }

    if (context.window().strip())
    {
        context.popups.closePopups();
        unfoldForPage();
    }
    context.storeEditorStates();
    session.setEditedPreset ({});
    if (pickedSince (pick))
        return;

    if (openPage != 0 && !(openPage == 3 && context.dawPage.daw() == dawId))
        closePage();
    openPage = 3;
    pageRowName.clear();
    returnPreset.clear();
    pageSend = -1;
    context.dawPage.enter (dawId);

    // The page leaves the settings page: Back returns there.
    context.setSettingsOpen (false);
    follow.lookForProjectNow();
    showOpenPage();
}

void ControllerPages::openDawPageSteps (const juce::String& dawId)
{
    openDawPage (dawId);
    if (openPage == 3 && context.dawPage.daw() == dawId)
        context.dawPage.showSteps();
}

void ControllerPages::showOpenPage()
{
    if (openPage == 0)
        return;
    if (openPage >= 1 && openPage <= 4)
        context.undo.commitForOtherPage();

    // The DAW may have moved page 5's device within its chain: the page goes with it.
    const bool deviceKept = followPageDevice();
    const auto rowWord = openPage == 5 && pageSend < 0 && pageDevice.key.isNotEmpty() ? deviceWord (pageDevice)
                                                                                      : juce::String ((int)pageRow);
    const auto key = juce::StringArray (juce::String (openPage), pagePresetName, context.dawPage.daw(), pageTrack.id,
                                        rowWord, juce::String (pageSend), pageRowName)
                         .joinIntoString ("|");
    if (key != pageKey)
    {
        pageKey = key;
        tipAnswers.clear();
    }

    if (openPage == 1 || openPage == 2)
    {
        showPresetPage();
        return;
    }

    if (openPage == 3)
    {
        // A DAW the table lacks shows the settings page.
        if (!context.dawPage.show())
        {
            if (closeUnlessPicked (false))
                context.setSettingsOpen (true);
        }
        else if (context.window().hasHost())
        {
            context.window().fitToScreen();
        }
        return;
    }

    if (openPage == 6 || openPage == 7)
    {
        const auto& state = context.face().shownState();
        int index = -1;
        int count = (int)state.rows.size();
        // A page whose track is no longer armed has no row.
        const bool trackShown = openPage == 7 || followPagePillTrack();
        const FaceRow* row = trackShown ? rowOfPage (state.rows, openPage, pagePill, index) : nullptr;
        if (row == nullptr && trackShown)
        {
            row = rowOfPage (state.sendRows, openPage, pagePill, index);
            count = (int)state.sendRows.size();
        }

        if (row == nullptr)
        {
            closeUnlessPicked (false);
            return;
        }

        // The page's buttons act on the row as it stands now (its place in the DAW may have moved).
        if (openPage == 6)
            pagePill = row->pill;

        FacePage content;
        content.pageIndex = index;
        content.pageCount = count;

        if (openPage == 7)
        {
            content.title = "Built-in reverb";
            content.identity = "reverb";
            content.effect = FacePage::Effect::builtInReverb;
            content.reverbAmount = context.facts().reverbPercent;
            context.face().setPage (std::move (content));
        }
        else
        {
            const bool showsInDaw =
                std::any_of (row->pill.commands.begin(), row->pill.commands.end(),
                             [] (const auto& command) { return command.first == PillCommand::showInDaw; });
            PageIdentity identity;
            identity.title = row->name;
            identity.dawName = showsInDaw ? state.dawName : juce::String();
            identity.hasWindow = row->look == buttonOpen || row->look == buttonShowInDaw ||
                                 row->nameAction == (int)PillCommand::openCopy;
            identity.playsText = row->hasSwitch && !row->on ? "Off"
                                 : row->badge == "Stand-in" ? "Stand-in"
                                                            : "Your plug-in";

            content.title = row->name;
            const auto device = pageDevice.key.isNotEmpty() ? deviceWord (pageDevice) : juce::String (pagePill.row);
            content.identity = "row|" + (pagePillTrack ? pagePillTrack->id : juce::String (pagePill.laneIndex)) + "|" +
                               device + "|" + (pagePill.isSend ? "return" : "track");
            content.effect = FacePage::Effect::ofChain;
            content.showsReplace = row->actionKind == 1;
            const bool removes = row->look == buttonRemove;
            context.face().setPage (std::move (content));
            context.face().effectPageChild().showIdentity (identity);
            context.face().effectPageChild().setShowsRemove (removes);
        }

        if (context.window().hasHost())
            context.window().fitToScreen();
        return;
    }

    if (openPage == 4)
    {
        FacePage content;
        content.title = "Headphones";
        content.identity = "headphones";
        content.hasList = true;
        content.listId = "headphones";
        // The new window's face: its strip and the settings page switch the tuner.
        content.rows = headphonePageRows (context.settingsFacts(), "Level", false);
        context.face().setPage (std::move (content));
        if (context.window().hasHost())
            context.window().fitToScreen();
        return;
    }

    if (openPage == 5)
    {
        // Another device at the row's place counts as the page's device gone.
        auto* processor = deviceKept ? openEffectProcessor() : nullptr;
        if (processor == nullptr)
        {
            // A turn on a device the DAW only renamed still ends on it, so its value is kept.
            if (deviceKept)
            {
                const juce::ScopedValueSetter<bool> renamed (endingOnRenamed, true);
                endPageGesture();
            }
            if (returnPreset.isNotEmpty() && session.presets().find (returnPreset) != nullptr)
                openPresetPage (returnPreset);
            else
                closeUnlessPicked (false);
            return;
        }

        shownOwnSlot.reset();
        if (const auto* entry = pageSend < 0 ? session.trackChains().findEntry (pageTrack) : nullptr;
            entry != nullptr && pageRow < entry->rows.size())
            shownOwnSlot = entry->rows[pageRow].ownEffect;

        // The page's words put "HALVERIN's " before the effect's name themselves.
        auto pageFacts = effectPageFacts (processor->currentSettings(), standInKindName (processor->currentSettings()),
                                          dawNameOrDefault(), pageRowUnfollowed(), session.sampleRate());
        // The page names the device as its row does, with the name the user gave it.
        pageFacts.deviceName = pageRowName;
        addEffectPageFacts (pageFacts);

        FacePage content;
        content.title = pageRowName;
        content.identity = key;
        content.effect = FacePage::Effect::own;
        // The face's row of the effect: the page's arrows and count, and the row's remove.
        const auto& state = context.face().shownState();
        const FaceRow* row = nullptr;
        for (const auto* rows : {&state.rows, &state.sendRows})
            for (size_t i = 0; i < rows->size() && row == nullptr; ++i)
                if (isOwnEffectRow ((*rows)[i]))
                {
                    row = &(*rows)[i];
                    content.pageIndex = (int)i;
                    content.pageCount = (int)rows->size();
                }
        const bool removes = row != nullptr && row->look == buttonRemove;
        context.face().setPage (std::move (content));
        context.face().effectPageChild().showEffect (pageFacts);
        context.face().effectPageChild().setShowsRemove (removes);

        if (context.window().hasHost())
            context.window().fitToScreen();
    }
}

bool ControllerPages::isOwnEffectRow (const FaceRow& row) const
{
    // An own send's page has no place among the chain's rows: the arrows step through a chain.
    if (row.isReverb || pageSend >= 0)
        return false;
    const auto* lane = row.ownSendIndex < 0 && !row.pill.isSend ? context.chainFactsAt (row.pill.laneIndex) : nullptr;
    return lane != nullptr && isSameTrack (lane->trackRef, pageTrack) && row.pill.row == (int)pageRow;
}

void ControllerPages::addEffectPageFacts (EffectPageFacts& pageFacts)
{
    pageFacts.explainTip = tipStaysClosed (1);

    if (pageSend >= 0)
    {
        // A send of the user's own: it stands in for nothing, so its sentence says where it is kept.
        pageFacts.place = 3;
        return;
    }

    const auto* entry = session.trackChains().findEntry (pageTrack);
    if (entry == nullptr || pageRow >= entry->rows.size())
        return;

    const auto& row = entry->rows[pageRow];
    const auto device = entry->deviceOfRow ((int)pageRow);
    // An own effect of a preset is part of it, as one added here is: it stands in for no device.
    const bool added = device < 0 || device >= (int)entry->chain.devices.size() || row.addedKey.isNotEmpty() ||
                       entry->chain.devices[(size_t)device].kindTag == "TolvenOwnEffect";

    if (added)
    {
        const auto& origin = entry->origin;
        const bool fromPreset = origin.kind == ChainOrigin::byName || origin.kind == ChainOrigin::chosen ||
                                origin.kind == ChainOrigin::byDefault;
        if (fromPreset)
        {
            const auto* preset = session.presets().find (origin.presetStem);
            pageFacts.place = 1;
            pageFacts.placeName = preset != nullptr ? preset->name : origin.presetName;
        }
        else
        {
            pageFacts.place = 2;
            pageFacts.placeName = pageTrack.name;
        }
    }
    else
    {
        pageFacts.settingsUnread = entry->chain.devices[(size_t)device].settingsMissing;
    }

    pageFacts.knobsNotTold = row.knobsNotTold;
    // The saved project brings the settings unless the DAW's knobs reach the row as they move.
    const bool followsKnobs = rowTakesLiveDeviceValues (*entry, pageRow) ||
                              (session.parameterFollower().followsRow (*entry, pageRow) && !row.knobsNotTold);
    pageFacts.followsSaves = !(session.followArmedTrack() && followsKnobs);

    offeredPlugins.clear();
    if (entry->canReplaceRow ((int)pageRow) && row.standInName.isEmpty())
    {
        if (context.pluginChoicesFor)
            offeredPlugins = context.pluginChoicesFor (pageTrack, pageRow);
        session.completeInstalledList();
    }
    for (const auto& plugin : offeredPlugins)
        pageFacts.suggestions.add (plugin.name);
}

bool ControllerPages::tipStaysClosed (int tip)
{
    // Each tip of a page is counted once per visit: the first answer stands until the page changes.
    if (const auto known = tipAnswers.find (tip); known != tipAnswers.end())
        return known->second;

    const bool staysClosed = !(context.mayShowTip && context.mayShowTip (tip));
    tipAnswers[tip] = staysClosed;
    return staysClosed;
}

void ControllerPages::openHeadphonesPage()
{
    const auto pick = ++pagePicks;
    endPageGesture();
    unfoldForPage();
    context.storeEditorStates();
    session.setEditedPreset ({});
    if (pickedSince (pick))
        return;
    openPage = 4;
    pageRowName.clear();
    returnPreset.clear();
    pageSend = -1;
    showOpenPage();
}

void ControllerPages::closePage()
{
    endPageGesture();
    if (openPage == 3)
        context.dawPage.leave();
    openPage = 0;
    pageKey.clear();
    tipAnswers.clear();
    pagePresetName.clear();
    pageRowName.clear();
    returnPreset.clear();
    pageSend = -1;
    context.face().setPage (std::nullopt);

    if (context.window().hasHost())
        context.window().fitToScreen();
}

void ControllerPages::pageBack()
{
    if (openPage == 5 && returnPreset.isNotEmpty() && session.presets().find (returnPreset) != nullptr)
    {
        const auto preset = returnPreset;
        returnPreset.clear();
        openPresetPage (preset);
        return;
    }

    if (openPage == 0)
    {
        context.setSettingsOpen (true);
        return;
    }

    const auto pick = ++pagePicks;
    context.presets.pendEditEnd();
    if (pickedSince (pick))
    {
        context.presets.endPresetEditSoon();
        return;
    }

    if (openPage == 2)
    {
        openPage = 1;
        pagePresetName.clear();
        showOpenPage();
    }
    else
    {
        const bool backToSettings = openPage >= 1 && openPage <= 4;
        closePage();

        if (backToSettings)
        {
            context.setSettingsOpen (true);
        }
    }

    context.presets.endPresetEditSoon();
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

    // Unfolding refreshes the facts the row's places count in, and ends a preset edit whose
    // copies' code may run a loop of their own: the row's own track and device, where they stand
    // after.
    std::optional<TrackRef> rowTrack, rowReturn;
    ChainDeviceMark rowDevice;
    if (const auto* lane = context.chainFactsAt (row.pill.laneIndex))
    {
        rowTrack = lane->trackRef;
        if (row.pill.isSend && row.pill.sendIndex >= 0 && row.pill.sendIndex < (int)lane->sends.size())
            rowReturn = lane->sends[(size_t)row.pill.sendIndex].returnRef;
        if (const auto* entry = session.trackChains().findEntry (lane->trackRef); entry != nullptr && !row.pill.isSend)
            rowDevice = deviceMarkAt (*entry, row.pill.row);
    }

    const auto pick = ++pagePicks;
    context.closeChainDropdown();
    // Asked from the chain drop-down, the page needs the whole window: the strip shows none.
    unfoldForPage();
    if (pickedSince (pick))
        return;

    auto pill = row.pill;
    if (rowTrack.has_value())
    {
        const auto now =
            pillFollowed (row.pill, *rowTrack, rowDevice, rowReturn, context.facts().lanes, session.trackChains());
        // Its track is no longer armed, or its device went: the row has no page left.
        if (!now.has_value())
            return;
        pill = *now;
    }

    openPage = 6;
    returnPreset.clear();
    pageSend = -1;
    pagePill = pill;
    pageRowName = row.name;
    pagePillTrack = rowTrack;
    pageReturn = rowReturn;
    pageDevice = {};
    if (const auto* lane = rowTrack.has_value() && !pill.isSend ? context.chainFactsAt (pill.laneIndex) : nullptr)
        if (const auto* entry = session.trackChains().findEntry (lane->trackRef))
            pageDevice = deviceMarkAt (*entry, pill.row);
    showOpenPage();

    if (runCommand && (row.nameAction == (int)PillCommand::showInDaw || row.nameAction == (int)PillCommand::openCopy))
        context.pillCommand (pill, (PillCommand)row.nameAction);
}

bool ControllerPages::followPagePillTrack()
{
    if (!pagePillTrack.has_value())
        return true;

    const auto now =
        pillFollowed (pagePill, *pagePillTrack, pageDevice, pageReturn, context.facts().lanes, session.trackChains());
    if (now.has_value())
        pagePill = *now;
    return now.has_value();
}

void ControllerPages::openReverbPage()
{
    const auto pick = ++pagePicks;
    endPageGesture();
    context.closeChainDropdown();
    unfoldForPage();
    if (pickedSince (pick))
        return;
    openPage = 7;
    returnPreset.clear();
    pageSend = -1;
    showOpenPage();
}

void ControllerPages::openOwnSendPage (int send)
{
    if (session.ownSendProcessor (send) == nullptr)
        return;

    const auto pick = ++pagePicks;
    // The copies' code may move the sends meanwhile: the send asked for, where it stands now.
    const auto serial = session.ownSendSerial (send);
    endPageGesture();
    unfoldForPage();
    context.storeEditorStates();
    session.setEditedPreset ({});
    send = session.ownSendIndexOf (serial);
    if (pickedSince (pick) || session.ownSendProcessor (send) == nullptr)
        return;

    const auto sends = session.ownSends();
    openPage = 5;
    returnPreset.clear();
    pageSend = send;
    pageTrack = {};
    pageRow = 0;
    pageDevice = {};
    pageRowName = send < (int)sends.size() ? sends[(size_t)send].name : juce::String();
    showOpenPage();
}

void ControllerPages::followDawOnPage()
{
    if (openPage == 5 && openEffectProcessor() != nullptr && pageSend < 0)
        context.session.followDawAgain (pageTrack, (int)pageRow);
    context.refresh();
}

void ControllerPages::endPageGesture()
{
    if (openPage != 5)
        return;
    context.face().effectPageChild().endPendingGesture();
    if (auto* panel = context.panelFace ? context.panelFace() : nullptr)
        panel->effectPageChild().endPendingGesture();
}

} // namespace quorlin::tolven::ui

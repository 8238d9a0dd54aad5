// The presets from the window: the presets page and one preset's page, the menu of a preset,
// making a preset from a track's chain, moving a preset's plug-ins, and ending a preset edit when
// its page is left. Everything runs on the message thread and ends with a refresh.

#include "ui/TolvenController.h"

#include "engine/MonitorSlot.h"
#include "model/PresetNameMatch.h"
#include "ui/controller/MenuRows.h"
#include "ui/motion/Tween.h"
#include "ui/texts/PresetRows.h"

namespace quorlin::tolven::ui
{
namespace
{
    using quorlin::platform::TolvenMenuItem;

    constexpr int presetsPage = 1, presetPage = 2;
    // The end of an edit waits this long for the page's slide when the face shows.
    constexpr double editEndDelayMs = 40.0;

    enum PresetLink : int
    {
        newPresetLink = 2,
        addPluginLink = 3,
        nameWordsLink = 4,
        nameLink = 5,
        defaultLink = 6
    };

    enum RowPartNumber : int
    {
        namePart = 0,
        openPart = 1,
        removePart = 2,
        menuPart = 3,
        actionPart = 4,
        rowPart = 5
    };

    const juce::String nameWordsTitle ("Use for tracks named");
    const juce::String nameWordsText ("A track with one of these in its name gets this preset. Put a comma between "
                                      "them: gtr, guitar. Several words in one, like djent guitar, must all be in "
                                      "the name.");
} // namespace

juce::String TolvenController::presetStemNamed (const juce::String& nameOrStem) const
{
    const auto& library = session.presets();
    if (library.find (nameOrStem) != nullptr)
        return nameOrStem;
    for (const auto& preset : library.presets())
        if (preset.name == nameOrStem)
            return preset.stem;
    return {};
}

//==============================================================================
void TolvenController::openPresetsPage()
{
    unfoldForPage();
    storeEditorStates();
    session.setEditedPreset ({});

    openPage = presetsPage;
    pagePresetName.clear();
    returnPreset.clear();
    pageRowName.clear();
    pageSend = -1;
    showOpenPage();
}

void TolvenController::openPresetPage (const juce::String& stem)
{
    endPresetEdit();
    if (session.presets().find (stem) == nullptr)
    {
        openPresetsPage();
        return;
    }

    unfoldForPage();
    openPage = presetPage;
    pagePresetName = stem;
    returnPreset.clear();
    pageRowName.clear();
    pageSend = -1;
    session.setEditedPreset (stem);
    showOpenPage();
}

void TolvenController::showPresetPage()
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
        if (const int hidden = undo.hiddenPresetIndex(); hidden >= 0)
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

    face->setPage (std::move (content));
    if (window->hasHost())
        window->fitToScreen();
}

bool TolvenController::presetRowClicked (const ListRow& row, int part, juce::Point<int> at)
{
    auto& library = session.presets();

    if (openPage == presetsPage)
    {
        if (row.action == newPresetLink)
        {
            popups.askForText ("New preset", presetNamePrompt(), {},
                               [this, token = alive.watch()] (bool ok, const juce::String& text)
                               {
                                   if (!token || !ok || text.trim().isEmpty())
                                       return;
                                   undo.drop (false);
                                   const auto stem = session.presets().add (text.trim(), {}, {});
                                   openPresetPage (stem);
                               });
            return true;
        }

        // The rows count past a preset whose deletion can still be taken back.
        int index = row.number;
        if (const int hidden = undo.hiddenPresetIndex(); hidden >= 0 && index >= hidden)
            ++index;
        if (row.kind != 0 || row.number < 0 || index >= (int)library.presets().size())
            return true;
        if (part == menuPart)
            presetMenu (index, at);
        else if (part == namePart || part == rowPart)
            openPresetPage (library.presets()[(size_t)index].stem);
        return true;
    }

    if (openPage != presetPage)
        return false;

    const auto stem = pagePresetName;
    const auto* preset = library.find (stem);
    if (preset == nullptr)
        return true;

    switch (row.action)
    {
    case nameLink:
        popups.askForText ("Rename preset", "Its new name.", preset->name,
                           [this, token = alive.watch(), stem] (bool ok, const juce::String& text)
                           {
                               if (!token || !ok || text.trim().isEmpty() || session.presets().find (stem) == nullptr)
                                   return;
                               undo.drop (false);
                               session.presets().rename (stem, text.trim());
                               refresh();
                           });
        return true;
    case nameWordsLink:
        popups.askForText (nameWordsTitle, nameWordsText, preset->nameWords.joinIntoString (", "),
                           [this, token = alive.watch(), stem] (bool ok, const juce::String& text)
                           {
                               if (!token || !ok || session.presets().find (stem) == nullptr)
                                   return;
                               session.presets().setNameWords (stem, parseNameWords (text));
                               refresh();
                           });
        return true;
    case defaultLink:
        library.setDefault (library.defaultStem() == stem ? juce::String() : stem);
        refresh();
        return true;
    case addPluginLink:
        choosePluginForPreset (stem, at);
        return true;
    default:
        break;
    }

    const int index = row.number;
    if (row.kind != 0 || index < 0)
        return true;

    if (part == namePart || part == openPart)
    {
        openPresetPlugin (stem, index);
    }
    else if (part == removePart)
    {
        // Offered back for a while; the offer refreshes.
        undo.removePresetPlugin (stem, index);
    }
    else if (part == actionPart)
    {
        if (auto* entry = session.presetEditEntry (stem))
            session.retryRow (entry->ref, index);
        refresh();
    }
    return true;
}

void TolvenController::presetMenu (int index, juce::Point<int> at)
{
    const auto& library = session.presets();
    if (index < 0 || index >= (int)library.presets().size())
        return;

    const auto& preset = library.presets()[(size_t)index];
    const auto stem = preset.stem;
    const auto name = preset.name;
    const bool isDefault = stem == library.defaultStem();

    std::vector<TolvenMenuItem> rows{
        menuRow (juce::String (juce::CharPointer_UTF8 ("Rename\xe2\x80\xa6")), 1),
        menuRow ("Duplicate", 2),
        menuRow (isDefault ? "Not the default any more" : "Make it the default", 3),
        separatorRow(),
        menuRow ("Delete", 4),
    };

    popups.showMenu (std::move (rows), at,
                     [this, token = alive.watch(), stem, name, isDefault] (int id)
                     {
                         if (!token)
                             return;
                         auto& presets = session.presets();
                         switch (id)
                         {
                         case 1:
                             popups.askForText ("Rename preset", "Its new name.", name,
                                                [this, token, stem] (bool ok, const juce::String& text)
                                                {
                                                    if (!token || !ok || text.trim().isEmpty())
                                                        return;
                                                    undo.drop (false);
                                                    session.presets().rename (stem, text.trim());
                                                    refresh();
                                                });
                             break;
                         case 2:
                             undo.drop (false);
                             presets.duplicate (stem);
                             break;
                         case 3:
                             presets.setDefault (isDefault ? juce::String() : stem);
                             break;
                         case 4:
                             // Hidden now, gone once the offer to take it back ends; the offer refreshes.
                             undo.deletePreset (stem);
                             return;
                         default:
                             break;
                         }
                         refresh();
                     });
}

//==============================================================================
void TolvenController::requestPresetFrom (const TrackRef& track, bool playIt)
{
    presetRequestPlays = playIt;

    if (session.makePresetStatus (track).ready)
    {
        presetRequest.reset();
        askPresetNameFor (track);
        return;
    }

    presetRequest = track;
    session.beginMakePreset (track);
    refresh();
}

void TolvenController::finishPresetRequest()
{
    if (!presetRequest.has_value())
        return;

    const auto track = *presetRequest;
    const auto status = session.makePresetStatus (track);

    if (status.ready)
    {
        presetRequest.reset();
        askPresetNameFor (track);
    }
    else if (!status.reading)
    {
        presetRequest.reset();
        session.endMakePreset (track);
        tellStandInProblem ("HALVERIN couldn't read the plug-ins of " + track.name +
                            ", so no preset was made. Save the project in " + dawNameOrDefault() + ", then try again.");
    }
}

void TolvenController::askPresetNameFor (const TrackRef& track)
{
    if (session.presetPluginsOf (track).empty())
    {
        session.endMakePreset (track);
        tellStandInProblem ("HALVERIN plays none of the plug-ins on " + track.name +
                            ", so no preset was made. Add a plug-in HALVERIN can play to " + track.name + " in " +
                            dawNameOrDefault() + ", save, then try again.");
        return;
    }

    popups.askForText ("New preset", presetNamePrompt(), track.name,
                       [this, token = alive.watch(), track] (bool ok, const juce::String& text)
                       {
                           if (!token)
                               return;
                           if (!ok)
                           {
                               session.endMakePreset (track);
                               return;
                           }

                           // A blank name gives the track's; the library makes the name unique.
                           undo.drop (false);
                           const auto stem = session.addPreset (track, text, {});
                           if (stem.isEmpty())
                           {
                               tellStandInProblem ("The plug-ins of " + track.name +
                                                   " went away before the preset was made, so there is no new preset. "
                                                   "Try again.");
                               return;
                           }

                           if (presetRequestPlays)
                           {
                               presetRequestPlays = false;
                               session.setChainMode (2, stem);
                           }
                           refresh();

                           // Which tracks get it is asked after the refresh that shows it.
                           juce::MessageManager::callAsync (
                               [this, token, stem, words = track.name.toLowerCase()]
                               {
                                   if (!token || session.presets().find (stem) == nullptr)
                                       return;
                                   popups.askForText (
                                       nameWordsTitle, nameWordsText, words,
                                       [this, token, stem] (bool confirmed, const juce::String& answer)
                                       {
                                           if (!token || !confirmed || session.presets().find (stem) == nullptr)
                                               return;
                                           session.presets().setNameWords (stem, parseNameWords (answer));
                                           refresh();
                                       });
                               });
                       });
}

void TolvenController::requestPresetFromFace (bool playIt)
{
    if (const auto* lane = openChainFacts())
        requestPresetFrom (lane->trackRef, playIt);
}

void TolvenController::openDefaultPreset()
{
    const auto& library = session.presets();
    auto stem = library.defaultStem();
    if (stem.isEmpty() && !library.presets().empty())
        stem = library.presets().front().stem;

    if (stem.isEmpty() || library.find (stem) == nullptr)
    {
        openPresetsPage();
        return;
    }

    openPresetPage (stem);
    ListRow words;
    words.kind = 5;
    words.action = nameWordsLink;
    listRowClicked (words, namePart, menuPoint);
}

//==============================================================================
void TolvenController::openPresetPlugin (const juce::String& stem, int row)
{
    auto* entry = session.presetEditEntry (stem);
    if (entry == nullptr || entry->state != TrackChainEntry::loaded || row < 0 || row >= (int)entry->rows.size())
        return;

    const auto& chainRow = entry->rows[(size_t)row];
    if (chainRow.slot == nullptr)
        return;

    if (chainRow.slot == chainRow.ownEffect)
        openDevicePage (entry->ref, (size_t)row);
    else
        openEditor (chainRow.slot, chainRow.text);
}

void TolvenController::closePresetEdit()
{
    if (openPage == 0)
        return;
    storeEditorStates();
    session.setEditedPreset ({});
    closePage();
}

void TolvenController::endPresetEdit()
{
    if (!presetEditEndPending)
        return;

    presetEditEndPending = false;
    ++presetEditEnds;
    storeEditorStates();

    // The page of the edited preset itself keeps the edit.
    if (!(openPage == presetPage && pagePresetName == session.editedPresetKey()))
        session.setEditedPreset ({});
}

void TolvenController::endPresetEditSoon()
{
    if (!presetEditEndPending)
        return;

    // While the page slides away the edit ends a moment later; a newer back press ends it first.
    if (face->isShowing() && !motion::reducedMotion)
    {
        const int ends = ++presetEditEnds;
        callAfter (editEndDelayMs,
                   [this, ends]
                   {
                       if (presetEditEnds == ends)
                           endPresetEdit();
                   });
        return;
    }

    endPresetEdit();
}

void TolvenController::movePresetRow (const FaceRow& row, int to)
{
    const auto& state = face->shownState();
    const auto stem = state.presetPlays ? presetStemNamed (state.presetName) : juce::String();
    if (!row.inStoredOrder || stem.isEmpty())
        return;

    const int from = row.pill.row;
    if (from < 0 || to < 0 || from == to)
        return;

    undo.drop (false);
    session.movePresetPlugin (stem, from, to);
    refresh();
}

void TolvenController::wirePresets (TolvenFace& wired)
{
    wired.onSavePreset = [this] { requestPresetFromFace (false); };
    wired.onMakePreset = [this] { requestPresetFromFace (true); };
    wired.onChoosePreset = [this] { openDefaultPreset(); };
    wired.onRowMoved = [this] (const FaceRow& row, int to) { movePresetRow (row, to); };
    // The end of the page's slide ends an edit that its back press left pending.
    wired.onPageClosed = [this] { endPresetEdit(); };
}

} // namespace quorlin::tolven::ui

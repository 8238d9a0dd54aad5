// The presets from the window: the rows of the presets page and of one preset's page, the menu
// of a preset, making a preset from a track's chain, moving a preset's plug-ins, and ending a
// preset edit when its page is left. Everything runs on the message thread and ends with a refresh.

#include "ui/controller/ControllerPresets.h"

#include "engine/MonitorSlot.h"
#include "model/PresetNameMatch.h"
#include "session/TolvenSession.h"
#include "ui/face/TolvenFace.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/MenuRows.h"
#include "ui/controller/UndoOffer.h"
#include "ui/motion/Tween.h"
#include "ui/windowtexts/PresetRows.h"

#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    using quorlin::platform::TolvenMenuItem;

    constexpr int presetsPage = 1, presetPage = 2;
    // The end of an edit waits this long for the page's slide when the face shows.
    constexpr double editEndDelayMs = 40.0;
    // A page's slide ends the edit itself; this only backs it up.
    constexpr double crossFadeEditEndDelayMs = 430.0;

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
        actionPart = 4
    };

    const juce::String nameWordsTitle ("Use for tracks named");
    const juce::String nameWordsText ("A track with one of these in its name gets this preset. Put a comma between "
                                      "them: gtr, guitar. Several words in one, like djent guitar, must all be in "
                                      "the name.");
} // namespace

ControllerPresets::ControllerPresets (Context c) : context (std::move (c)) {}

ControllerPresets::~ControllerPresets()
{
    alive.end();
}

juce::String ControllerPresets::presetStemNamed (const juce::String& nameOrStem) const
{
    const auto& library = context.session.presets();
    if (library.find (nameOrStem) != nullptr)
        return nameOrStem;
    for (const auto& preset : library.presets())
        if (preset.name == nameOrStem)
            return preset.stem;
    return {};
}

//==============================================================================

bool ControllerPresets::rowClicked (const ListRow& row, int part, juce::Point<int> at)
{
    auto& library = context.session.presets();

    if (context.openPage() == presetsPage)
    {
        if (row.action == newPresetLink)
        {
            context.popups.askForText ("New preset", presetNamePrompt(), {},
                                       [this, token = alive.watch()] (bool ok, const juce::String& text)
                                       {
                                           if (!token || !ok || text.trim().isEmpty())
                                               return;
                                           // The kept deletion's edit closes its copies, in whose loop
                                           // another page may be picked: that page stays.
                                           context.undo.drop (false);
                                           const auto stem = context.session.presets().add (text.trim(), {}, {});
                                           if (context.openPage() == presetsPage)
                                               context.openPresetPage (stem);
                                           else
                                               context.refresh();
                                       });
            return true;
        }

        // The rows count past a preset whose deletion can still be taken back.
        int index = row.number;
        if (const int hidden = context.undo.hiddenPresetIndex(); hidden >= 0 && index >= hidden)
            ++index;
        if (row.kind != 0 || row.number < 0 || index >= (int)library.presets().size())
            return true;
        if (part == menuPart)
            presetMenu (index, at);
        else if (part == namePart)
            context.openPresetPage (library.presets()[(size_t)index].stem);
        return true;
    }

    if (context.openPage() != presetPage)
        return false;

    const auto stem = context.pagePreset();
    const auto* preset = library.find (stem);
    if (preset == nullptr)
        return true;

    switch (row.action)
    {
    case nameLink:
        context.popups.askForText ("Rename preset", "Its new name.", preset->name,
                                   [this, token = alive.watch(), stem] (bool ok, const juce::String& text)
                                   {
                                       if (!token || !ok || text.trim().isEmpty() ||
                                           context.session.presets().find (stem) == nullptr)
                                           return;
                                       context.undo.drop (false);
                                       context.session.presets().rename (stem, text.trim());
                                       context.refresh();
                                   });
        return true;
    case nameWordsLink:
        context.popups.askForText (nameWordsTitle, nameWordsText, preset->nameWords.joinIntoString (", "),
                                   [this, token = alive.watch(), stem] (bool ok, const juce::String& text)
                                   {
                                       if (!token || !ok || context.session.presets().find (stem) == nullptr)
                                           return;
                                       context.session.presets().setNameWords (stem, parseNameWords (text));
                                       context.refresh();
                                   });
        return true;
    case defaultLink:
        library.setDefault (library.defaultStem() == stem ? juce::String() : stem);
        context.refresh();
        return true;
    case addPluginLink:
        context.choosePlugin (stem, at);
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
        context.undo.removePresetPlugin (stem, index);
    }
    else if (part == actionPart)
    {
        if (auto* entry = context.session.presetEditEntry (stem))
            context.session.retryRow (entry->ref, index);
        context.refresh();
    }
    return true;
}

void ControllerPresets::presetMenu (int index, juce::Point<int> at)
{
    const auto& library = context.session.presets();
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

    context.popups.showMenu (std::move (rows), at,
                             [this, token = alive.watch(), stem, name, isDefault] (int id)
                             {
                                 if (!token)
                                     return;
                                 auto& presets = context.session.presets();
                                 switch (id)
                                 {
                                 case 1:
                                     context.popups.askForText ("Rename preset", "Its new name.", name,
                                                                [this, token, stem] (bool ok, const juce::String& text)
                                                                {
                                                                    // A preset gone before the answer renames
                                                                    // nothing, and a kept offer stays kept.
                                                                    if (!token || !ok || text.trim().isEmpty() ||
                                                                        context.session.presets().find (stem) ==
                                                                            nullptr)
                                                                        return;
                                                                    context.undo.drop (false);
                                                                    context.session.presets().rename (stem,
                                                                                                      text.trim());
                                                                    context.refresh();
                                                                });
                                     break;
                                 case 2:
                                     context.undo.drop (false);
                                     presets.duplicate (stem);
                                     break;
                                 case 3:
                                     presets.setDefault (isDefault ? juce::String() : stem);
                                     break;
                                 case 4:
                                     // Hidden now, gone once the offer to take it back ends; the offer refreshes.
                                     context.undo.deletePreset (stem);
                                     return;
                                 default:
                                     break;
                                 }
                                 context.refresh();
                             });
}

//==============================================================================
void ControllerPresets::requestPresetFrom (const TrackRef& track, bool playIt)
{
    // A copy: closing copies runs their code, whose loop may refresh the facts it came from.
    const auto asked = track;
    const int request = ++presetRequests;
    presetRequestPlays = playIt;

    // A request for another track whose chain is still read gives way, and its read ends with
    // it: nothing else would close the copies that read opens. Their code may run a loop of its
    // own in which the user asks again: that later request stands.
    if (presetRequest.has_value() && !isSameTrack (*presetRequest, asked))
    {
        context.session.endMakePreset (*std::exchange (presetRequest, std::nullopt));
        if (request != presetRequests)
            return;
    }

    if (context.session.makePresetStatus (asked).ready)
    {
        presetRequest.reset();
        askPresetNameFor (asked);
        return;
    }

    presetRequest = asked;
    context.session.beginMakePreset (asked);
    context.refresh();
}

void ControllerPresets::finishPresetRequest()
{
    if (!presetRequest.has_value())
        return;

    const auto track = *presetRequest;
    const auto status = context.session.makePresetStatus (track);

    if (status.ready)
    {
        presetRequest.reset();
        askPresetNameFor (track);
    }
    else if (!status.reading)
    {
        presetRequest.reset();
        context.session.endMakePreset (track);
        context.tellProblem ("HALVERIN couldn't read the plug-ins of " + track.name +
                             ", so no preset was made. Save the project in " + context.dawName() + ", then try again.");
    }
}

void ControllerPresets::askPresetNameFor (const TrackRef& track)
{
    // Asked for their states, the track's copies may run a loop of their own in which the user
    // asks for another preset: that later request or question stands, and this track's read ends
    // unasked unless the later one is this track's too.
    const int requestsBefore = presetRequests, questionsBefore = nameQuestions;
    const bool empty = context.session.presetPluginsOf (track).empty();
    if (requestsBefore != presetRequests || questionsBefore != nameQuestions)
    {
        const auto askedNow = [&track] (const std::optional<TrackRef>& ref)
        { return ref.has_value() && isSameTrack (*ref, track); };
        if (!askedNow (namedTrack) && !askedNow (presetRequest))
            context.session.endMakePreset (track);
        return;
    }

    if (empty)
    {
        context.session.endMakePreset (track);
        context.tellProblem ("HALVERIN plays none of the plug-ins on " + track.name +
                             ", so no preset was made. Add a plug-in HALVERIN can play to " + track.name + " in " +
                             context.dawName() + ", save, then try again.");
        return;
    }

    // The name still asked for another track gives way: its prompt goes without an answer, and
    // nothing else would close the copies its read opened.
    if (namedTrack.has_value() && !isSameTrack (*namedTrack, track))
    {
        // Closing those copies runs their code, in whose loop the user may ask for another
        // preset: that later question stands, and this track's read ends unasked.
        const int questions = nameQuestions;
        context.session.endMakePreset (*std::exchange (namedTrack, std::nullopt));
        if (questions != nameQuestions)
        {
            if (!namedTrack.has_value() || !isSameTrack (*namedTrack, track))
                context.session.endMakePreset (track);
            return;
        }
    }
    namedTrack = track;

    // Whether the new preset plays is the choice of this question's request: one made for another
    // track while the name is asked is that track's.
    context.popups.askForText (
        "New preset", presetNamePrompt(), track.name,
        [this, token = alive.watch(), track, question = ++nameQuestions,
         plays = std::exchange (presetRequestPlays, false)] (bool ok, const juce::String& text)
        {
            if (!token)
                return;
            const bool latest = question == nameQuestions;
            if (latest)
                namedTrack.reset();
            if (!ok)
            {
                // An earlier question of the same track leaves the read to the one asked since.
                if (latest || !namedTrack.has_value() || !isSameTrack (*namedTrack, track))
                    context.session.endMakePreset (track);
                return;
            }

            // A blank name gives the track's; the library makes the name unique.
            context.undo.drop (false);
            // The copies asked for their states may run a loop of their own in which the user
            // picks the source: that later pick stands over playing the new preset.
            const auto modeBefore = context.session.settings().chainMode;
            const auto presetBefore = context.session.settings().chainPreset;
            const auto stem = context.session.addPreset (track, text, {});
            if (stem.isEmpty())
            {
                context.tellProblem ("The plug-ins of " + track.name +
                                     " went away before the preset was made, so there is no new preset. "
                                     "Try again.");
                return;
            }

            if (plays && context.session.settings().chainMode == modeBefore &&
                context.session.settings().chainPreset == presetBefore)
                context.session.setChainMode (2, stem);
            context.refresh();

            // Which tracks get it is asked after the refresh that shows it.
            juce::MessageManager::callAsync (
                [this, token, stem, words = track.name.toLowerCase()]
                {
                    if (!token || context.session.presets().find (stem) == nullptr)
                        return;
                    context.popups.askForText (
                        nameWordsTitle, nameWordsText, words,
                        [this, token, stem] (bool confirmed, const juce::String& answer)
                        {
                            if (!token || !confirmed || context.session.presets().find (stem) == nullptr)
                                return;
                            context.session.presets().setNameWords (stem, parseNameWords (answer));
                            context.refresh();
                        });
                });
        });
}

void ControllerPresets::requestPresetFromFace (bool playIt)
{
    // A copy: an earlier request's end closes copies, whose loop may refresh the facts.
    if (const auto* lane = context.openChainFacts())
        requestPresetFrom (TrackRef (lane->trackRef), playIt);
}

void ControllerPresets::openDefaultPreset()
{
    const auto& library = context.session.presets();
    auto stem = library.defaultStem();
    if (stem.isEmpty() && !library.presets().empty())
        stem = library.presets().front().stem;

    if (stem.isEmpty() || library.find (stem) == nullptr)
    {
        context.openPresetsPage();
        return;
    }

    context.openPresetPage (stem);
    // The edit that opening ended ran its copies' code, in whose loop the user may have picked
    // another page: the question belongs to this preset's page alone.
    if (context.openPage() != presetPage || context.pagePreset() != stem)
        return;
    ListRow words;
    words.kind = 5;
    words.action = nameWordsLink;
    rowClicked (words, namePart, context.menuPoint());
}

//==============================================================================
void ControllerPresets::openPresetPlugin (const juce::String& stem, int row)
{
    auto* entry = context.session.presetEditEntry (stem);
    if (entry == nullptr || entry->state != TrackChainEntry::loaded || row < 0 || row >= (int)entry->rows.size())
        return;

    const auto& chainRow = entry->rows[(size_t)row];
    if (chainRow.slot == nullptr)
        return;

    if (chainRow.slot == chainRow.ownEffect)
        context.openDevicePage (entry->ref, (size_t)row);
    else
        context.openEditor (chainRow.slot, chainRow.text);
}

void ControllerPresets::endPresetEdit()
{
    if (!presetEditEndPending)
        return;

    presetEditEndPending = false;
    ++presetEditEnds;
    context.storeEditorStates();

    // The page of the edited preset itself keeps the edit.
    if (!(context.openPage() == presetPage && context.pagePreset() == context.session.editedPresetKey()))
        context.session.setEditedPreset ({});
}

void ControllerPresets::pendEditEnd()
{
    endPresetEdit();
    presetEditEndPending = true;
}

void ControllerPresets::endPresetEditSoon()
{
    if (!presetEditEndPending)
        return;

    // While the page slides away the edit ends a moment later; a newer back press ends it first.
    const bool crossFades = context.pageCrossFades && context.pageCrossFades();
    if (crossFades || (context.face().isShowing() && !motion::reducedMotion))
    {
        const int ends = ++presetEditEnds;
        context.callAfter (crossFades ? crossFadeEditEndDelayMs : editEndDelayMs,
                           [this, token = alive.watch(), ends]
                           {
                               if (token && presetEditEnds == ends)
                                   endPresetEdit();
                           });
        return;
    }

    endPresetEdit();
}

void ControllerPresets::movePresetRow (const FaceRow& row, int to)
{
    const auto& state = context.face().shownState();
    const auto stem = state.presetPlays ? presetStemNamed (state.presetName) : juce::String();
    if (!row.inStoredOrder || stem.isEmpty())
        return;

    const int from = row.pill.row;
    if (from < 0 || to < 0 || from == to)
        return;

    context.undo.drop (false);
    context.session.movePresetPlugin (stem, from, to);
    context.refresh();
}

void ControllerPresets::wire (TolvenFace& wired)
{
    wired.onSavePreset = [this] { requestPresetFromFace (false); };
    wired.onMakePreset = [this] { requestPresetFromFace (true); };
    wired.onRowMoved = [this] (const FaceRow& row, int to) { movePresetRow (row, to); };
    // The end of the page's slide ends an edit that its back press left pending.
    wired.onPageClosed = [this] { endPresetEdit(); };
}

} // namespace quorlin::tolven::ui

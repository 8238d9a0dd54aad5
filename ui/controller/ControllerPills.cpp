/*
 * Builds the menus of the controller's rows and carries out what is picked in them. A row whose
 * own effect can be replaced gets a searchable plug-in list, while other rows get the commands
 * they bring along. The menus work by ids: building a menu numbers its entries, and the callback
 * turns the number back into a command or a place in a list, so both sides must count alike. A
 * callback may run long after the building method has returned, so it captures copies and not
 * pointers into the chains.
 */
#include "ui/controller/ControllerRows.h"

#include "session/TolvenSession.h"
#include "ui/TolvenFace.h"
#include "ui/controller/ControllerButtons.h"
#include "ui/controller/ControllerPages.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSetup.h"
#include "ui/controller/ControllerStandIns.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/UndoOffer.h"

#include "effects/OwnEffectProcessor.h"
#include "engine/MonitorSlot.h"
#include "model/records/ClassIdConversion.h"
#include "model/records/PluginIdentity.h"
#include "ui/words/EffectPageFacts.h"
#include "ui/words/PluginChoiceMenu.h"

namespace quorlin::tolven::ui
{
namespace
{
    using MenuItem = quorlin::platform::TolvenMenuItem;

    // Search entries take their place in the installed list plus this base, so the fourth plug-in
    // is 200003. The pill's own commands count from 1, which keeps the two ranges apart.
    constexpr int searchBase = 200000;
    constexpr int buttonRemove = 6;
    constexpr int secondStandIn = 1;

    // An entry can be picked only with a positive id, because the callbacks here treat 0 and below
    // as no choice.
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

    // Calls itself for the children, so submenus of any depth come through. Because it builds on
    // item(), an entry with an id of 0 or less ends up disabled even if swap.enabled is true.
    MenuItem menuItemOf (const SwapMenuItem& swap)
    {
        auto made = item (swap.text, swap.id, swap.enabled);
        made.checked = swap.ticked;
        made.separator = swap.separator;
        for (const auto& child : swap.children)
            made.children.push_back (menuItemOf (child));
        return made;
    }

    // The class id goes over as hex text, the same form in which rememberSwap stores it, so recent
    // choices can be matched with installed plug-ins.
    SwapPlugin swapPluginOf (const InstalledVst3Class& plugin)
    {
        return {classIdToHex (plugin.classId), plugin.name, plugin.vendor, plugin.subCategories};
    }

    /** The own effect the row plays in its slot now, or could go back to. */
    OwnEffectProcessor* ownEffectOf (const ChainRow& row)
    {
        return TolvenSession::ownProcessorOf (row);
    }
} // namespace

// Callers use positions in this list as ids, so a menu has to keep the very list it was built from
// and not ask for a new one when the answer comes.
std::vector<InstalledVst3Class> ControllerRows::installedEffectPlugins() const
{
    std::vector<InstalledVst3Class> effects;
    for (auto& plugin : session.installedPlugins (false))
    {
        // The program's own plug-ins never stand in for its effects; a declared category must say effect.
        if (isMakersPlugIn (plugin.name))
            continue;
        // A plug-in with no category at all stays in. "Fx|EQ" or "fx" passes as well, and
        // "Instrument" alone is dropped.
        if (plugin.subCategories.isNotEmpty() && !plugin.subCategories.containsIgnoreCase ("Fx"))
            continue;
        effects.push_back (std::move (plugin));
    }
    return effects;
}

// Picks the suggested plug-ins for one row. The answer is empty when the track has no entry, the
// row is past the end, the row can't be replaced or it has no own effect.
std::vector<InstalledVst3Class> ControllerRows::pluginChoicesFor (const TrackRef& track, size_t row) const
{
    const auto* entry = session.trackChains().findEntry (track);
    if (entry == nullptr || row >= entry->rows.size() || !entry->canReplaceRow ((int)row))
        return {};
    const auto* own = ownEffectOf (entry->rows[row]);
    if (own == nullptr)
        return {};

    // The kind comes from the own effect's current settings, so the suggestions can change when
    // those settings do.
    const auto kind = (int)effectiveKind (own->currentSettings());
    const auto installed = installedEffectPlugins();
    std::vector<SwapPlugin> plugins;
    for (const auto& plugin : installed)
        plugins.push_back (swapPluginOf (plugin));

    // The places returned index the plugins vector, which was filled in the same order as
    // installed, so they fit both. The bound check drops a place outside the list.
    std::vector<InstalledVst3Class> choices;
    for (const auto place : pluginsForKind (kind, plugins, session.recentSwapsFor (ownEffectKindId (kind)), 3))
        if (place < installed.size())
            choices.push_back (installed[place]);
    return choices;
}

// Only a plug-in that fits the kind is remembered. One picked through the search for some other
// purpose therefore does not turn up among the kind's recent choices.
void ControllerRows::rememberSwap (int kind, const InstalledVst3Class& plugin)
{
    if (fitsEffectKind (kind, swapPluginOf (plugin)) > 0)
        session.addRecentSwap (ownEffectKindId (kind), classIdToHex (plugin.classId));
}

// Success and a failure without a message both end in a refresh. A failure with a message goes to
// tellStandInProblem instead.
void ControllerRows::replaceRowWithPlugin (const TrackRef& track, size_t row, const InstalledVst3Class& plugin)
{
    juce::String message;
    if (standInChoices.putPluginInRow (track, row, plugin, message))
    {
        // Clears what an earlier failed attempt left behind, before the refresh gathers the
        // window's state again.
        context.collector.setStandInProblem ({});
        context.refresh();
        return;
    }

    if (message.isNotEmpty())
        standInChoices.tellStandInProblem (message);
    else
        context.refresh();
}

// Opens the plug-in menu for a replaceable own effect, and otherwise a plain list of the pill's
// commands.
void ControllerRows::pillMenu (const Pill& pill, juce::Point<int> at)
{
    thePages.setClickPoint (at);

    // Every lookup passes a miss on as null: a send has no lane, so it has no entry, row or own
    // effect either, and falls through to the plain menu.
    const auto* lane = pill.isSend ? nullptr : chainFactsAt (pill.laneIndex);
    const auto* entry = lane != nullptr ? session.trackChains().findEntry (lane->trackRef) : nullptr;
    const ChainRow* row = entry != nullptr && pill.row >= 0 && pill.row < (int)entry->rows.size()
                              ? &entry->rows[(size_t)pill.row]
                              : nullptr;
    const auto* own = row != nullptr ? ownEffectOf (*row) : nullptr;
    const int kind = own != nullptr ? (int)effectiveKind (own->currentSettings()) : 0;

    if (row != nullptr && own != nullptr && entry->canReplaceRow (pill.row) && ownEffectKindId (kind).isNotEmpty())
    {
        // Must come before installedEffectPlugins(), since the suggestions, the search entries and
        // the answer all count on the list read next.
        session.completeInstalledList();
        const auto track = lane->trackRef;
        const auto device = (size_t)pill.row;
        const auto installed = installedEffectPlugins();
        std::vector<SwapPlugin> plugins;
        for (const auto& plugin : installed)
            plugins.push_back (swapPluginOf (plugin));

        // pluginChoicesFor reads a list of its own, so its choices are matched by class id to get
        // their positions in this menu's list.
        std::vector<size_t> suggested;
        for (const auto& choice : pluginChoicesFor (track, device))
            for (size_t i = 0; i < installed.size(); ++i)
                if (installed[i].classId == choice.classId)
                    suggested.push_back (i);

        // A replacement plays: the way back names the own effect.
        const bool replaced = row->standInName.isNotEmpty() && row->slot != row->ownEffect;
        // Both texts stay empty unless a replacement plays. A label that is not empty is also the
        // sign, here and in the callback, that the menu has a way back.
        const auto label = replaced ? row->ownEffectLabel : juce::String();
        const auto chosenName = replaced ? row->standInName : juce::String();

        std::vector<MenuItem> items;
        for (const auto& swap : pluginChoiceMenu (kind, plugins, suggested, label, chosenName))
            items.push_back (menuItemOf (swap));

        // Kept commands hold on to their original position plus one as id. With three commands and
        // the first left out, the ids are 2 and 3, and the callback can still index pill.commands
        // directly.
        std::vector<std::pair<int, PillCommand>> kept;
        for (size_t i = 0; i < pill.commands.size(); ++i)
        {
            const auto command = pill.commands[i].first;
            // The plug-in list itself stands in for useAnother, and the entry that names the own
            // effect stands in for removeReplacement.
            if (command == PillCommand::useAnother || (label.isNotEmpty() && command == PillCommand::removeReplacement))
                continue;
            kept.push_back ({(int)i + 1, command});
        }
        if (!kept.empty())
            items.push_back (separator());
        for (const auto& [id, command] : kept)
            items.push_back (item (pill.commands[(size_t)id - 1].second, id));

        auto search = std::make_shared<TolvenDropdown::Search>();
        // The kept commands are the last entries of items, so their number tells the search how
        // many entries at the end belong to them.
        search->keepLast = (int)kept.size();
        // The last field is true for the plug-in whose name equals the replacement's; the
        // comparison is by name, not by class id.
        for (size_t i = 0; i < installed.size(); ++i)
            search->items.push_back ({installed[i].name, installed[i].vendor, searchBase + (int)i,
                                      chosenName.isNotEmpty() && chosenName == installed[i].name});

        // The installed list is captured by value, so a place in it means the same plug-in even if
        // the session's list changes while the menu is open.
        popups.showMenu (
            std::move (items), at,
            [this, pill, installed, track, device, hasBack = label.isNotEmpty()] (int id)
            {
                if (id <= 0)
                    return;
                // Tested ahead of the two ranges, and only when the menu was built with a way
                // back.
                if (id == backToOwnEffectId && hasBack)
                {
                    removeOrResetRow (pill);
                    context.refresh();
                    return;
                }
                // A negative place means that the id names no plug-in, and the id then falls
                // through to the pill's commands.
                if (const int place = menuItemIndex (id); place >= 0 && place < (int)installed.size())
                {
                    replaceRowWithPlugin (track, device, installed[(size_t)place]);
                    return;
                }
                if (id >= 1 && id <= (int)pill.commands.size())
                    pillCommand (pill, pill.commands[(size_t)id - 1].first);
            },
            popups.currentAnchor(), std::move (search));
        return;
    }

    // Ids are the position plus one, so that 0 stays free for no choice.
    std::vector<MenuItem> items;
    for (size_t i = 0; i < pill.commands.size(); ++i)
        items.push_back (item (pill.commands[i].second, (int)i + 1));

    popups.showMenu (
        std::move (items), at,
        [this, pill] (int id)
        {
            if (id >= 1 && id <= (int)pill.commands.size())
                pillCommand (pill, pill.commands[(size_t)id - 1].first);
        },
        popups.currentAnchor());
}

// useAnother passes two ways to finish, one for an installed plug-in and one for an own effect
// named by a word; each reports failure through its reason. The refresh at the end runs for any
// command, also one that neither branch handles.
void ControllerRows::ownSendCommand (int send, PillCommand command)
{
    if (command == PillCommand::useAnother)
        standInChoices.askForStandIn ([this, send] (const InstalledVst3Class& plugin, juce::String& reason)
                                      { return session.replaceOwnSendPlugin (send, plugin, reason); },
                                      false,
                                      [this, send] (const juce::String& word, juce::String& reason)
                                      { return session.setOwnSendEffect (send, word, reason); },
                                      "Use another plug-in", true);
    else if (command == PillCommand::removeReplacement)
        session.removeOwnSend (send);
    context.refresh();
}

// Sorts the click by the kind of row. Input effects are tested first, then the rows without an own
// send go to pillMenu, and what is left is an own send with its commands.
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

    // Takes the send's index and a copy of the commands, which is all that the answer needs from
    // the row.
    popups.showMenu (std::move (items), point,
                     [this, send = row.ownSendIndex, commands = row.pill.commands] (int id)
                     {
                         if (id >= 1 && id <= (int)commands.size())
                             ownSendCommand (send, commands[(size_t)id - 1].first);
                     });
}

// Moving and removing go through the Setup hooks. Without the facts hook the count stays 0 and
// "Move down" is disabled.
void ControllerRows::inputEffectMenu (int index, juce::Point<int> at)
{
    // Counted where the window's input-effect rows come from.
    int count = 0;
    if (theSetup.inputEffectsFacts)
    {
        TolvenSession::InputEffectsFacts inputs;
        std::vector<TakeFact> takes;
        theSetup.inputEffectsFacts (inputs, takes);
        count = (int)inputs.rows.size();
    }

    // With three input effects the last has index 2, and 2 < 2 is false, so it can't move down;
    // index 0 can't move up.
    std::vector<MenuItem> items{item ("Move up", 1, index > 0), item ("Move down", 2, index < count - 1),
                                item ("Remove", 3)};
    popups.showMenu (std::move (items), at,
                     [this, index] (int id)
                     {
                         if (id == 1 && theSetup.moveInputEffect)
                             theSetup.moveInputEffect (index, index - 1);
                         else if (id == 2 && theSetup.moveInputEffect)
                             theSetup.moveInputEffect (index, index + 1);
                         else if (id == 3 && theSetup.removeInputEffect)
                             theSetup.removeInputEffect (index);
                         context.refresh();
                     });
}

// Gives a row's right-click menu. Input effects, own sends, reverbs and rows that end up with no
// entries are handed to the face's onRowMenu handler instead.
void ControllerRows::onRowContextMenu (TolvenFace& wired, const FaceRow& row, juce::Point<int> point)
{
    if (row.inputEffectIndex >= 0 || row.ownSendIndex >= 0 || row.isReverb)
    {
        if (wired.onRowMenu)
            wired.onRowMenu (row, point);
        return;
    }

    bool playsOwn = false;
    if (const auto* lane = chainFactsAt (row.pill.laneIndex); lane != nullptr && !row.pill.isSend && row.pill.row >= 0)
        if (const auto* entry = session.trackChains().findEntry (lane->trackRef);
            entry != nullptr && row.pill.row < (int)entry->rows.size())
        {
            // The null test matters: with neither a slot nor an own effect the two pointers would
            // be equal, and the row would pass as playing its own.
            const auto& chainRow = entry->rows[(size_t)row.pill.row];
            playsOwn = chainRow.slot != nullptr && chainRow.slot == chainRow.ownEffect;
        }

    const auto& commands = row.pill.commands;
    const auto offers = [&commands] (PillCommand command) {
        return std::any_of (commands.begin(), commands.end(), [command] (const auto& c) { return c.first == command; });
    };
    // A row that offers another plug-in offers a stand-in.
    const bool standIn = offers (PillCommand::useAnother);

    // The ids are fixed per action, not per position, so leaving an entry out does not change what
    // the others do.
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
        // The move entries below would make the list non-empty and so skip the fallback to
        // onRowMenu. The row's own commands are therefore added here, with ids from 100 up to keep
        // clear of the fixed ones.
        if (items.empty() && !commands.empty())
        {
            for (size_t i = 0; i < commands.size(); ++i)
                items.push_back (item (commands[i].second, 100 + (int)i));
            items.push_back (separator());
        }
        const int device = row.pill.row;
        items.push_back (item ("Move up", 5, device > 0));
        // The last shown row can't move down: with four rows, device 3 fails 3 < 3.
        items.push_back (item ("Move down", 6, device < (int)context.face().shownState().rows.size() - 1));
    }
    if (items.empty())
    {
        if (wired.onRowMenu)
            wired.onRowMenu (row, point);
        return;
    }

    popups.showMenu (std::move (items), point,
                     [this, row, point] (int id)
                     {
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
                             // The target is a position: from row 2, id 5 asks for 1 and id 6 for
                             // 3.
                             presetActions.movePresetRow (row, row.pill.row + (id == 5 ? -1 : 1));
                             break;
                         default:
                             // Ids from 100 are the row's commands, so 102 runs commands[2].
                             if (id >= 100 && id - 100 < (int)row.pill.commands.size())
                                 pillCommand (row.pill, row.pill.commands[(size_t)id - 100].first);
                             break;
                         }
                     });
}

} // namespace quorlin::tolven::ui

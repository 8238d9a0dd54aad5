// The choices that put an installed plug-in or an own effect in place: a stand-in for a device
// or a Return track, a plug-in added to a chain, a send, an input or a preset; the refusals told
// in the window; and the chain source menu of a chain row.

#include "ui/controller/ControllerStandIns.h"

#include "effects/LiveDeviceStandIn.h"
#include "effects/OwnEffectProcessor.h"
#include "effects/OwnEffectWords.h"
#include "follow/TolvenFollow.h"
#include "model/records/PluginIdentity.h"
#include "session/TolvenSession.h"
#include "ui/controller/ChainDropdown.h"
#include "ui/controller/ControllerPopups.h"
#include "ui/controller/ControllerPresets.h"
#include "ui/controller/ControllerSettingsActions.h"
#include "ui/controller/FactsCollector.h"
#include "ui/controller/NaturalOrder.h"
#include "ui/controller/PluginChoices.h"
#include "ui/controller/UndoOffer.h"
#include "ui/widgets/TolvenDropdown.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace quorlin::tolven::ui
{
namespace
{
    constexpr double problemShownMs = 8000.0;
    constexpr int subEntryBase = 1000;
    const juce::String ownGroup ("HALVERIN's own"), pluginsGroup ("Your plug-ins");

    /** By name, then by maker, both in natural order; the positions keep the list as it was. */
    template <typename NameOf, typename MakerOf>
    std::vector<size_t> naturalOrder (size_t count, NameOf nameOf, MakerOf makerOf)
    {
        std::vector<size_t> order (count);
        std::iota (order.begin(), order.end(), (size_t)0);
        std::stable_sort (order.begin(), order.end(),
                          [&] (size_t a, size_t b)
                          {
                              if (const auto byName = compareNaturally (nameOf (a), nameOf (b)); byName != 0)
                                  return byName < 0;
                              return compareNaturally (makerOf (a), makerOf (b)) < 0;
                          });
        return order;
    }

    std::vector<TolvenDropdown::Search::Entry> searchEntriesOf (const std::vector<TolvenPrompt::Choice>& choices)
    {
        std::vector<TolvenDropdown::Search::Entry> entries;
        for (const auto& choice : choices)
            entries.push_back ({choice.name, choice.detail, choice.id, false});
        return entries;
    }

    /** The own effect's word an id names, or empty. */
    juce::String ownEffectWordOf (int id)
    {
        const auto& words = ownEffectWords();
        const auto index = id - ownEffectChoiceBase;
        return id >= ownEffectChoiceBase && index < (int)words.size() ? words[(size_t)index].first : juce::String();
    }

    quorlin::platform::TolvenMenuItem sourceMenuItem (const SourceMenuRow& entry, int id)
    {
        quorlin::platform::TolvenMenuItem item;
        item.text = entry.text.toStdString();
        item.id = id;
        item.enabled = entry.enabled && id != 0;
        item.checked = entry.ticked;
        item.separator = entry.separator;
        return item;
    }
} // namespace

ControllerStandIns::ControllerStandIns (Context c) : context (std::move (c)) {}

ControllerStandIns::~ControllerStandIns()
{
    alive.end();
}

std::vector<quorlin::platform::TolvenMenuItem> sourceMenuItems (const std::vector<SourceMenuRow>& entries)
{
    std::vector<quorlin::platform::TolvenMenuItem> items;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto item = sourceMenuItem (entries[i], entries[i].kind != 0 ? (int)i + 1 : 0);
        for (size_t d = 0; d < entries[i].children.size(); ++d)
        {
            auto sub = sourceMenuItem (entries[i].children[d], ((int)i + 1) * subEntryBase + (int)d + 1);
            sub.enabled = true;
            item.children.push_back (std::move (sub));
        }
        items.push_back (std::move (item));
    }
    return items;
}

const SourceMenuRow* sourceMenuEntryOf (const std::vector<SourceMenuRow>& entries, int id)
{
    if (id <= 0)
        return nullptr;
    if (id < subEntryBase)
        return id <= (int)entries.size() ? &entries[(size_t)id - 1] : nullptr;

    const auto entry = id / subEntryBase - 1, sub = id % subEntryBase - 1;
    if (entry >= (int)entries.size() || sub < 0 || sub >= (int)entries[(size_t)entry].children.size())
        return nullptr;
    return &entries[(size_t)entry].children[(size_t)sub];
}

void ControllerStandIns::prependOwnEffects (std::vector<TolvenPrompt::Choice>& choices, bool sendOrder)
{
    std::vector<TolvenPrompt::Choice> own;
    const auto& words = ownEffectWords();
    for (const auto index : ownEffectMenuOrder (sendOrder))
        own.push_back ({words[(size_t)index].second, {}, ownEffectChoiceBase + index, ownGroup});
    for (auto& choice : choices)
        choice.group = pluginsGroup;
    choices.insert (choices.begin(), own.begin(), own.end());
}

int ControllerStandIns::installedListState()
{
    if (context.session.isInstalledListComplete())
        return 2;
    context.session.findInstalledPlugins();
    return context.session.busyText().startsWith ("Checking the plug-ins") ? 0 : 1;
}

int ControllerStandIns::ownEffectKindAt (const TrackRef& track, size_t row) const
{
    const auto* entry = context.session.trackChains().findEntry (track);
    if (entry == nullptr || row >= entry->rows.size())
        return 0;
    // Only an own effect that plays now: a plug-in chosen over another one is no swap of it.
    const auto& chainRow = entry->rows[row];
    const auto* own = chainRow.slot != nullptr && chainRow.slot == chainRow.ownEffect
                          ? TolvenSession::ownProcessorOf (chainRow)
                          : nullptr;
    return own != nullptr ? (int)effectiveKind (own->currentSettings()) : 0;
}

void ControllerStandIns::tellStandInProblem (const juce::String& text)
{
    const int before = problemCount;
    context.collector.setStandInProblem (text);
    context.refresh();
    // The refresh may run a copy's code, whose loop tells a newer sentence: that one stands, on
    // its own time, and this one's time would take it away.
    if (problemCount != before)
        return;
    const int told = ++problemCount;

    // A plug-in that isn't ready yet stays named until the user does something about it.
    static const juce::StringArray endings{" didn't replace ", " wasn't added to it.", " wasn't added.",
                                           " wasn't put in place."};
    if (const auto notReady = text.indexOf (" isn't ready yet, so "); notReady >= 0)
    {
        const auto rest = text.substring (notReady).fromFirstOccurrenceOf (" isn't ready yet, so ", false, false);
        for (const auto& ending : endings)
            if (rest.contains (ending))
            {
                if (rest.upToFirstOccurrenceOf (ending, false, false).isNotEmpty())
                    return;
                break;
            }
    }

    context.callAfter (problemShownMs,
                       [this, token = alive.watch(), told]
                       {
                           if (!token || problemCount != told)
                               return;
                           context.collector.setStandInProblem ({});
                           context.refresh();
                       });
}

void ControllerStandIns::askForStandIn (std::function<bool (const InstalledVst3Class&, juce::String&)> accept,
                                        bool instruments,
                                        std::function<bool (const juce::String&, juce::String&)> acceptOwn,
                                        const juce::String& title, bool sendOrder)
{
    context.session.completeInstalledList();

    std::vector<InstalledVst3Class> found;
    if (instruments)
    {
        for (auto& plugin : context.session.installedPlugins (true))
            if (!isMakersPlugIn (plugin.name))
                found.push_back (std::move (plugin));
    }
    else
    {
        found = context.installedEffectPlugins();
    }

    std::vector<InstalledVst3Class> classes;
    for (const auto place : naturalOrder (
             found.size(), [&] (size_t i) { return found[i].name; }, [&] (size_t i) { return found[i].vendor; }))
        classes.push_back (found[place]);

    std::vector<TolvenPrompt::Choice> choices;
    for (size_t i = 0; i < classes.size(); ++i)
        choices.push_back ({classes[i].name, classes[i].vendor, (int)i + 1});

    const bool adding = acceptOwn != nullptr && !instruments;
    const auto shownTitle = title.isNotEmpty() ? title
                            : adding           ? juce::String ("Add a plug-in")
                            : instruments      ? juce::String ("Use one of your instruments")
                                               : juce::String ("Use one of your plug-ins");

    auto chosen =
        [this, token = alive.watch(), classes, accept = std::move (accept), acceptOwn = std::move (acceptOwn)] (int id)
    {
        if (!token || id <= 0)
            return;

        juce::String reason;
        bool done = false;
        // The choice runs plug-in code, whose loop may tell a newer problem: that one stays.
        const int told = problemCount;
        if (const auto word = ownEffectWordOf (id); word.isNotEmpty() && acceptOwn)
            done = acceptOwn (word, reason);
        else if (id <= (int)classes.size() && accept)
            done = accept (classes[(size_t)id - 1], reason);
        else
            return;

        if (done || reason.isEmpty())
        {
            if (problemCount == told)
                context.collector.setStandInProblem ({});
            context.refresh();
            return;
        }
        tellStandInProblem (reason);
    };

    if (context.popups.pluginChoices (searchEntriesOf (choices), adding, sendOrder, instruments, chosen))
        return;

    if (adding)
        prependOwnEffects (choices, sendOrder);
    const auto empty = choices.empty() ? noPluginsFoundText (instruments, installedListState(), true) : juce::String();
    context.popups.askForChoice (shownTitle, std::move (choices), adding ? "Add" : "Use it", empty, std::move (chosen));
}

void ControllerStandIns::chooseStandIn (const TrackRef& track, juce::Point<int>)
{
    askForStandIn ([this, track] (const InstalledVst3Class& plugin, juce::String& reason)
                   { return context.session.trackChains().putReturnStandIn (track, plugin, reason); },
                   false, {}, {}, false);
}

bool ControllerStandIns::putPluginInRow (const TrackRef& track, size_t row, const ChainDeviceMark& shownDevice,
                                         const InstalledVst3Class& plugin, juce::String& reason)
{
    // The choice stays open while the DAW may change the track's plug-ins: it is for the device
    // the row showed, wherever the DAW put it since, not for one that took its place.
    const auto* entry = context.session.trackChains().findEntry (track);
    if (entry == nullptr || shownDevice.key.isEmpty())
        return false;
    // While the chain loads again its rows aren't known yet: the row's place stands.
    const int now = entry->state == TrackChainEntry::loaded ? rowOfDevice (*entry, shownDevice) : (int)row;
    if (now < 0 || deviceMarkAt (*entry, now).key != shownDevice.key)
        return false;
    row = (size_t)now;

    const int kind = ownEffectKindAt (track, row);
    if (!context.session.replaceDevice (track, (int)row, plugin, reason))
        return false;

    context.rememberSwap (kind, plugin);
    // Telling of it ran plug-in code, whose loop may have moved the device: the page that closes
    // is the one on the device replaced, wherever it stands now.
    entry = context.session.trackChains().findEntry (track);
    const int replaced =
        entry == nullptr ? -1 : entry->state == TrackChainEntry::loaded ? rowOfDevice (*entry, shownDevice) : (int)row;
    if (replaced >= 0)
        context.rowReplaced (track, (size_t)replaced);
    return true;
}

ChainDeviceMark ControllerStandIns::deviceMarkOf (const TrackRef& track, size_t row) const
{
    const auto* entry = context.session.trackChains().findEntry (track);
    return entry != nullptr ? deviceMarkAt (*entry, (int)row) : ChainDeviceMark{};
}

juce::String deviceKeyOf (const ChainRow& row)
{
    return row.rowKey + "|" + row.deviceName;
}

ChainDeviceMark deviceMarkAt (const TrackChainEntry& entry, int row)
{
    ChainDeviceMark mark;
    if (row < 0 || row >= (int)entry.rows.size())
        return mark;

    mark.key = deviceKeyOf (entry.rows[(size_t)row]);
    for (int i = 0; i < row; ++i)
        mark.turn += deviceKeyOf (entry.rows[(size_t)i]) == mark.key ? 1 : 0;
    return mark;
}

int rowOfDevice (const TrackChainEntry& entry, const ChainDeviceMark& mark)
{
    int seen = 0, last = -1;
    for (size_t i = 0; i < entry.rows.size(); ++i)
    {
        if (deviceKeyOf (entry.rows[i]) != mark.key)
            continue;
        last = (int)i;
        if (seen++ == mark.turn)
            break;
    }
    return last;
}

int sendIndexOf (const LaneFacts& lane, const TrackRef& returnTrack)
{
    const auto& sends = lane.sends;
    const auto send = std::find_if (sends.begin(), sends.end(),
                                    [&] (const SendFacts& s) { return isSameTrack (s.returnRef, returnTrack); });
    return send != sends.end() ? (int)(send - sends.begin()) : -1;
}

void ControllerStandIns::chooseDeviceStandIn (const TrackRef& track, size_t row)
{
    askForStandIn (
        [this, track, row, shown = deviceMarkOf (track, row)] (const InstalledVst3Class& plugin, juce::String& reason)
        { return putPluginInRow (track, row, shown, plugin, reason); },
        context.session.isInstrumentRow (track, (int)row), {}, {}, false);
}

void ControllerStandIns::addToShownChain()
{
    // The face lists the chain of the one track it shows.
    if (context.facts.lanes.size() != 1)
        return;

    const auto track = context.facts.lanes.front().trackRef;
    askForStandIn ([this, track] (const InstalledVst3Class& plugin, juce::String& reason)
                   { return context.session.trackChains().addVst3Class (track, plugin, reason); },
                   false,
                   [this, track] (const juce::String& word, juce::String& reason)
                   { return context.session.trackChains().addOwnEffect (track, word, reason); },
                   {}, false);
}

void ControllerStandIns::choosePluginForPreset (const juce::String& presetKey, juce::Point<int> at)
{
    context.noteMenuPoint (at);

    // The preset by its key, else by the name it shows.
    auto key = presetKey;
    if (context.session.presets().find (key) == nullptr)
        for (const auto& preset : context.session.presets().presets())
            if (preset.name == presetKey)
            {
                key = preset.stem;
                break;
            }

    const auto plugins = context.session.presetPluginChoices();
    std::vector<TolvenPrompt::Choice> choices;
    for (const auto place : naturalOrder (
             plugins.size(), [&] (size_t i) { return plugins[i].name; }, [&] (size_t i) { return plugins[i].maker; }))
    {
        const auto& plugin = plugins[place];
        choices.push_back (
            {plugin.kind == kindAudioUnit ? plugin.name + " (Audio Unit)" : plugin.name, plugin.maker, (int)place + 1});
    }

    auto chosen = [this, token = alive.watch(), plugins, key] (int id)
    {
        if (!token || id <= 0)
            return;

        // A deletion kept back for undo is made final before the presets change again.
        context.undo.drop (false);
        if (const auto word = ownEffectWordOf (id); word.isNotEmpty())
            context.session.addOwnEffectToPreset (key, word);
        else if (id <= (int)plugins.size())
            context.session.addPresetPlugin (key, plugins[(size_t)id - 1]);
        context.refresh();
    };

    if (context.popups.pluginChoices (searchEntriesOf (choices), true, false, false, chosen))
        return;

    prependOwnEffects (choices, false);
    context.popups.askForChoice ("Add a plug-in", std::move (choices), "Add", {}, std::move (chosen));
}

void ControllerStandIns::showSourceMenu (int row, juce::Point<int> at)
{
    context.noteMenuPoint (at);

    auto entries = chainSourceRows (context.facts, row);
    if (entries.empty())
        return;
    const auto track = context.facts.lanes[(size_t)row].trackRef;

    // The window's own pop-up at the row, above it, so the track's rows stay in view; the
    // system's menu where no row is named.
    context.popups.showMenuAtAnchor (
        sourceMenuItems (entries), at,
        [this, token = alive.watch(), entries, track,
         shownDevices = ControllerSettingsActions::devicesInUse (context.session)] (int id)
        {
            if (!token)
                return;
            // Tracks armed or disarmed while the menu was open move the rows: the choice goes to
            // the menu's own track where it stands now, or nowhere once it has gone.
            const auto& lanes = context.facts.lanes;
            const auto at = std::find_if (lanes.begin(), lanes.end(),
                                          [&] (const LaneFacts& lane) { return isSameTrack (lane.trackRef, track); });
            if (at == lanes.end())
                return;
            const auto* entry = sourceMenuEntryOf (entries, id);
            if (entry == nullptr)
                return;
            // The inputs offered are those of the device the menu was made for: another device
            // may not have them.
            if (entry->kind == 7 && entry->children.empty() &&
                ControllerSettingsActions::devicesMovedSince (context.session, shownDevices, entry->text))
            {
                context.refresh();
                return;
            }
            chooseChainSource ((int)(at - lanes.begin()), *entry);
        },
        true);
}

void ControllerStandIns::chooseChainSource (int row, const SourceMenuRow& entry)
{
    const auto* lane = context.chainFactsAt (row);
    if (lane == nullptr)
        return;

    const auto track = lane->trackRef;
    // The choice is the row's track's alone, also while one chain mode stands for the others.
    switch (entry.kind)
    {
    case 1:
        context.session.setChainSource (track, {ChainSource::automatic, {}});
        break;
    case 2:
        context.session.setChainSource (track, {ChainSource::trackPlugins, {}});
        break;
    case 3:
        // A preset deleted since the menu opened, or waiting on its undo, is chosen for no track.
        if (context.undo.offersPreset (entry.key))
            context.session.setChainSource (track, {ChainSource::presetChoice, entry.key});
        break;
    case 6:
        context.session.setTrackInput (track.name, {});
        context.follow.applyControllerSettings();
        break;
    case 7:
        if (entry.children.empty())
        {
            TolvenSession::TrackInput input;
            input.channel = entry.channel;
            input.stereo = entry.stereo;
            input.kept = true;
            context.session.setTrackInput (track.name, input);
            context.follow.applyControllerSettings();
        }
        break;
    case 4:
        context.chainDropdown.close();
        context.presets.requestPresetFrom (track, false);
        break;
    case 5:
        context.chainDropdown.close();
        context.openPresetsPage();
        break;
    default:
        break;
    }

    context.refresh();
}

} // namespace quorlin::tolven::ui

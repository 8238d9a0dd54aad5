/*
 * Builds the rows of a track's source menu, of the preset list and of one preset's page, together
 * with the short texts that go with them. The functions only read what they are given. A menu row
 * refers to its preset by id, while list rows carry the index of their preset or plug-in, so those
 * have to be built again after a move or a removal. The page of a preset also reads the edit
 * entry's loaded copies, but only once entryCounts accepts them.
 */
#include "ui/windowtexts/PresetRows.h"

#include "ui/sharedwords/AudioSetUpText.h"
#include "ui/sharedwords/NumberWords.h"
#include "ui/windowtexts/SetUpWords.h"

namespace quorlin::tolven
{

namespace
{
    SourceMenuRow separatorRow()
    {
        SourceMenuRow row;
        row.separator = true;
        return row;
    }

    SourceMenuRow menuRow (const juce::String& text, int kind, bool ticked, bool enabled)
    {
        SourceMenuRow row;
        row.text = text;
        row.kind = kind;
        row.ticked = ticked;
        row.enabled = enabled;
        return row;
    }

    ListRow listRow (int kind, const juce::String& title)
    {
        ListRow row;
        row.kind = kind;
        row.title = title;
        return row;
    }

    ListRow settingRow (int action, const juce::String& title, const juce::String& value, const juce::String& hint)
    {
        auto row = listRow (5, title);
        row.action = action;
        row.value = value;
        row.hint = hint;
        return row;
    }

    // The edit entry speaks for the preset's plug-ins only once it has loaded exactly them. A
    // load still waiting its turn replaces it too: a plug-in moved meanwhile keeps the count, and
    // the copies stand in the old order.
    bool entryCounts (const TrackChainEntry* entry, const Preset& preset)
    {
        // The equal sizes are more than a sign of being up to date: presetPageRows reads the
        // entry's rows with the preset's plug-in index, which would run past the end of a shorter
        // list.
        return entry != nullptr && entry->state == TrackChainEntry::loaded && !entry->reloading &&
               !entry->rereadWanted && entry->rows.size() == preset.plugins.size();
    }

    // The load state of a row's words for a plug-in not installed.
    constexpr int notInstalledState = 3;
} // namespace

std::vector<SourceMenuRow> chainSourceRows (const TolvenWindowFacts& facts, int laneIndex)
{
    // A lane that has gone since the menu was asked for gives an empty menu.
    if (laneIndex < 0 || laneIndex >= (int)facts.lanes.size())
        return {};

    const auto& lane = facts.lanes[(size_t)laneIndex];
    // The facts' preset list holds (id, name) pairs in library order.
    bool presetPlaying = false;
    // The reported preset counts only if its id is in the list; otherwise no preset row could
    // carry the tick, and it goes to "Automatic".
    if (lane.reportKind == 2)
        for (const auto& [id, name] : facts.presetList)
            presetPlaying = presetPlaying || id == lane.reportText;

    const bool ownAllowed = facts.ability5 && facts.followTrackPlugins && !facts.noDaw;
    const bool ownPlaying = lane.reportKind == 1 && ownAllowed;

    std::vector<SourceMenuRow> rows;
    // Takes the tick when neither of the other sources has it, so the menu always shows one as
    // chosen.
    rows.push_back (menuRow ("Automatic", 1, !ownPlaying && !presetPlaying, true));
    // Left out altogether without the ability or without a DAW, but shown greyed when only
    // following the track's plug-ins is switched off.
    if (facts.ability5 && !facts.noDaw)
        rows.push_back (menuRow ("The track's own plug-ins", 2, ownPlaying, ownAllowed));
    rows.push_back (separatorRow());

    if (facts.presetList.empty())
        rows.push_back (menuRow ("No presets yet", 0, false, false));
    for (const auto& [id, name] : facts.presetList)
    {
        auto row = menuRow (name, 3, presetPlaying && id == lane.reportText, true);
        row.key = id;
        rows.push_back (row);
    }

    if (facts.hasControllerLink || facts.dawWordsFlag)
    {
        rows.push_back (separatorRow());
        auto input = menuRow ("Input", 7, false, true);
        // Strips the leading word so that it isn't said twice: "Input 1" ends up as "The default
        // input, 1". Lower case comes first because the replacements match case.
        const auto words = inputWords (facts.inputChannel, facts.stereoInput)
                               .toLowerCase()
                               .replace ("inputs ", "")
                               .replace ("input ", "");
        input.children.push_back (menuRow ("The default input, " + words, 6, !lane.hasOwnInput, true));

        for (const auto& choice : ui::inputChoices (facts.deviceInputNames))
        {
            // Channel and width must both match: with laneValue1 at 2 and laneValue2 not 0, the
            // stereo choice starting at 2 is ticked and the mono one isn't. A lane without an
            // input of its own ticks only the default above.
            auto child = menuRow (
                choice.text, 7,
                lane.hasOwnInput && lane.laneValue1 == choice.first && (lane.laneValue2 != 0) == choice.stereo, true);
            child.channel = choice.first;
            child.stereo = choice.stereo;
            input.children.push_back (child);
        }

        rows.push_back (input);
    }

    rows.push_back (separatorRow());
    if (lane.anyOwnEffectOutside)
        rows.push_back (menuRow ("Save this chain as a preset", 4, false, true));
    // The text goes through CharPointer_UTF8 because juce::String expects plain ASCII in an
    // ordinary char literal.
    rows.push_back (menuRow (juce::String (juce::CharPointer_UTF8 ("Presets\xe2\x80\xa6")), 5, false, true));
    return rows;
}

juce::String pluginCountText (int count)
{
    if (count == 0)
        return "No plug-ins";
    return count == 1 ? juce::String ("1 plug-in") : juce::String (count) + " plug-ins";
}

// A default preset for Vocal and Vox with three plug-ins gives the parts "Default", "Vocal, Vox"
// and "3 plug-ins". For any other preset the first part is missing, while the names part is filled
// even when there are none.
juce::String presetSummary (const Preset& preset, bool isDefault)
{
    juce::StringArray parts;
    if (isDefault)
        parts.add ("Default");
    parts.add (preset.nameWords.isEmpty() ? juce::String ("No track names") : preset.nameWords.joinIntoString (", "));
    parts.add (pluginCountText ((int)preset.plugins.size()));
    return parts.joinIntoString (ui::dotSeparator);
}

std::vector<ListRow> presetListRows (const std::vector<Preset>& presets, const juce::String& defaultId)
{
    std::vector<ListRow> rows;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        auto row = listRow (0, presets[i].name);
        row.text = presetSummary (presets[i], presets[i].stem == defaultId);
        // The index into presets as they stood at this call; it goes stale once their order
        // changes.
        row.number = (int32_t)i;
        row.hasMenu = true;
        // With a single preset there is nowhere to drag it.
        row.draggable = presets.size() > 1;
        rows.push_back (row);
    }

    // Stands above the "New preset" row, which is added in either case.
    if (presets.empty())
        rows.push_back (listRow (1, "No presets yet"));

    auto add = listRow (4, "New preset");
    add.action = 2;
    rows.push_back (add);
    return rows;
}

std::vector<ListRow> presetPageRows (const Preset& preset, const TrackChainEntry* editEntry, bool isDefault)
{
    std::vector<ListRow> rows;
    rows.push_back (settingRow (5, "Name", preset.name, "Click to rename it."));
    rows.push_back (
        settingRow (4, "Use for tracks named",
                    preset.nameWords.isEmpty() ? juce::String ("None yet") : preset.nameWords.joinIntoString (", "),
                    "A track with one of these in its name gets this preset."));
    rows.push_back (settingRow (6, "Default preset", isDefault ? "Yes" : "No",
                                "The default plays where a track has no plug-ins and no preset is set for its name."));

    auto header = listRow (1, "Plug-ins");
    header.text = pluginCountText ((int)preset.plugins.size());
    rows.push_back (header);

    // Worked out once for the whole page, so all plug-in rows switch together from "Getting ready"
    // to their real state.
    const bool counts = entryCounts (editEntry, preset);

    for (size_t i = 0; i < preset.plugins.size(); ++i)
    {
        const auto& plugin = preset.plugins[i];
        auto row = listRow (0, plugin.name);
        row.pill.title = plugin.name;
        row.pill.row = (int32_t)i;
        row.number = (int32_t)i;
        row.removable = true;
        row.draggable = preset.plugins.size() > 1;

        if (!counts)
        {
            row.pillState = 1;
            row.text = "Getting ready";
        }
        else if (const auto& chainRow = editEntry->rows[i]; chainRow.slot != nullptr)
        {
            // A copy that plays switched off, as one too slow to monitor through does, is left
            // out while recording.
            const bool leftOut = chainRow.isBypassed();
            row.pillState = 0;
            row.canOpen = true;
            row.attention = leftOut;
            // Being left out goes before the format, so an Audio Unit that is bypassed shows its
            // delay and not "Audio Unit". A copy to which none of the three applies has no text.
            if (leftOut)
                row.text = "Left out while you record" + ui::dotSeparator + ui::latencyMsText (chainRow.latencyMs);
            else if (plugin.kind == kindAudioUnit)
                row.text = "Audio Unit";
            else if (plugin.standIn)
                row.text = "Stand-in";
        }
        else
        {
            // The crash guard's mark: it crashed or didn't finish loading, and only such a row is
            // tried again. A copy that merely didn't open is not.
            const bool didNotLoad = chainRow.leftOut;
            row.pillState = 2;
            row.attention = true;
            row.canRetry = didNotLoad;
            // The crash mark is asked first, so a marked row reads "Didn't load" whatever its load
            // state says, which matches the retry offered for it.
            row.text = didNotLoad                                      ? juce::String ("Didn't load")
                       : chainRow.loadWords.state == notInstalledState ? "Not found on " + ui::thisComputerWord()
                                                                       : juce::String ("Didn't open");
        }

        rows.push_back (row);
    }

    auto add = listRow (4, "Add a plug-in");
    add.action = 3;
    rows.push_back (add);
    return rows;
}

juce::String presetNamePrompt()
{
    return "A name for it, such as Vocal or Djent. You can rename it later in Settings" + ui::pathSeparator +
           "Presets.";
}

juce::String noPluginsFoundText (bool instruments, int listState, bool onWindows)
{
    const juce::String what = instruments ? "instruments" : "plug-ins";
    const juce::String place = onWindows ? "this PC" : "this Mac";

    // State 2 means that the search is done and found nothing. AU is named only for plug-ins on a
    // Mac: "no VST3 or AU plug-ins on this Mac", but "no VST3 instruments on this Mac".
    if (listState == 2)
        return "HALVERIN found no VST3 " + juce::String (instruments || onWindows ? "" : "or AU ") + what + " on " +
               place + ". Install one, then open this list again.";
    // State 0 tells of a search running now; any other state falls through to the last sentence,
    // which only asks the user to come back later.
    if (listState == 0)
        return "HALVERIN doesn't know your " + what + " yet, so it is looking for them on " + place +
               " now. This takes a minute. Then open this list again.";
    return "HALVERIN doesn't know your " + what + " yet, and it is busy now. Open this list again in a minute.";
}

} // namespace quorlin::tolven

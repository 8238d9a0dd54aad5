#pragma once

#include "model/Preset.h"
#include "model/TrackChainEntry.h"
#include "ui/sharedwords/WindowFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <vector>

namespace quorlin::tolven
{

/** One entry of the menu that picks where a lane's chain comes from. Kinds: 0 a separator or a
    line that can't be chosen, 1 "Automatic", 2 the track's own plug-ins, 3 a preset (its id in
    `key`), 4 save the chain as a preset, 5 the preset list, 6 the default input, 7 the input
    submenu and its choices. A plain value. */
struct SourceMenuRow
{
    juce::String text;
    int kind = 0;
    juce::String key;
    bool ticked = false;
    bool enabled = true;
    bool separator = false;
    std::vector<SourceMenuRow> children;
    int channel = 0; // kind 7 children: the first input, from 0
    bool stereo = false;
};

/*  The words of the presets: the chain source menu, the preset pages' rows, and the plug-in
    count words. Pure; message thread. */

/** The menu of lane laneIndex; empty for an index outside the lanes. */
std::vector<SourceMenuRow> chainSourceRows (const TolvenWindowFacts& facts, int laneIndex);

std::vector<ListRow> presetListRows (const std::vector<Preset>& presets, const juce::String& defaultId);

/** editEntry: the chain entry that plays the preset for editing, or null. */
std::vector<ListRow> presetPageRows (const Preset& preset, const TrackChainEntry* editEntry, bool isDefault);

/** "Default · Vocal, Vox · 2 plug-ins". */
juce::String presetSummary (const Preset& preset, bool isDefault);

/** "No plug-ins", "1 plug-in", "<n> plug-ins". */
juce::String pluginCountText (int count);

juce::String presetNamePrompt();

/** listState 2: the installed plug-ins are known; 0: the plug-in check runs now; else busy. */
juce::String noPluginsFoundText (bool instruments, int listState, bool onWindows);

} // namespace quorlin::tolven

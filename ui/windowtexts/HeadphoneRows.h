#pragma once

#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <vector>

namespace quorlin::tolven
{

/*  The rows of the headphones page: level, limiter, reverb, tuner and its pitch, with their notes.
    The actions the controller carries out: 11 level, 12 reverb, 13 tuner, 14 tuner pitch,
    15 limiter. Pure; message thread. */

std::vector<ListRow> headphonePageRows (const SettingsFacts& facts, const juce::String& levelTitle, bool withTuner);

/** A setting row (kind 5). */
void addSettingRow (std::vector<ListRow>& rows, const juce::String& title, const juce::String& value, int action);

/** A note row (kind 7, note kind 2). */
void addNoteRow (std::vector<ListRow>& rows, const juce::String& sentence);

} // namespace quorlin::tolven

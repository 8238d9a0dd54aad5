#pragma once

#include "ui/sharedwords/FaceRecords.h"
#include "ui/sharedwords/SettingsFacts.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quorlin::tolven
{

/*  The face's settings page: the settings rows of the window's words arranged in five sections with
    headings, a help sentence under each row and a few rows added or reworded; and small words the
    face's status rows share. Pure; message thread. The facts may be absent: the rows then keep
    their plain texts. */

/** The rows of the face's settings page, from the window's settings rows. */
std::vector<FaceSettingRow> settingsPageRows (const std::vector<SettingRow>& rows, const SettingsFacts* facts);

/** The help sentence under a settings row, by its id; may be empty. */
juce::String settingHint (const SettingsFacts* facts, int id);

/** The headphones row's words: "Limiter −6 dB · Reverb 30 %", or the tuner's pitch where the
    headphones page offers no reverb. */
juce::String effectStatusWords (const SettingsFacts& facts);

/** "HALVERIN ‹prefix› · Live: about 4.0 ms", "Live's delay is unknown"; a negative delay is unknown,
    and an inexact one a lower bound ("over"). */
juce::String delayWords (const juce::String& prefix, const juce::String& name, double ms, bool exact);

/** Every " ms" joined to its number by a no-break space. */
juce::String keepMsTogether (const juce::String& text);

} // namespace quorlin::tolven

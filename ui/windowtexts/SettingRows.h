#pragma once

#include "ui/sharedwords/SettingsFacts.h"
#include "ui/sharedwords/WindowRecords.h"

#include <array>
#include <vector>

namespace quorlin::tolven
{

/*  The rows of the settings page, made from the settings facts once the controller has added its
    own values; a click comes back with the row's id and the chosen choice's id. Pure; message
    thread. */

std::vector<SettingRow> settingRows (const SettingsFacts& facts);

/** "None installed", "Automatic · <name>", the name, or "None". */
juce::String deviceChoiceLabel (const SettingsFacts& facts, bool noDriverInstalled, const juce::String& name);

/** " · 2.7 ms", or empty without a rate. */
juce::String bufferLatencyText (double rate, int samples);

/** "128 samples · 2.7 ms". */
juce::String bufferSamplesText (double rate, int samples);

/** "2 buffers · 5.3 ms" for that many buffers of the facts' size. */
juce::String queueBuffersText (const SettingsFacts& facts, double rate, int buffers);

/** "More me +3 dB · Reverb 20 % · Limiter −6 dB · Tuner". */
juce::String headphoneSummary (const SettingsFacts& facts);

/** The tray option's title, the sentence while it is on, and what off means. */
std::array<juce::String, 3> trayOptionTexts (bool onWindows);

} // namespace quorlin::tolven

#pragma once

#include "ui/sharedwords/WindowFacts.h"
#include "ui/windowtexts/Notices.h"

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace quorlin::tolven
{

// The window's notice list, made anew from the facts on every refresh: what stops or changes the
// live sound and what to do about it. Pure functions of their arguments; message thread.

/** Every notice the facts call for, in the order the window shows them. */
NoticeList windowNotice (const TolvenWindowFacts& facts);

/** The followed DAW runs with armed tracks but hasn't played through the driver lately, so
    nothing plays here (the driver notice tells so). */
bool dawSkipsDriver (const TolvenWindowFacts& facts);

/** The quit question's sentence for tracks held muted in the DAW; empty for no names. */
juce::String mutedTracksText (const juce::StringArray& names, const juce::String& dawName);

/** The sentence for a computer without an interface driver the program can use. */
juce::String noDriverText();

/** Its second sentence alone: plug the interface in and install its driver. */
juce::String installDriverAdvice();

/** How to let the DAW open the program's driver again. */
juce::String canOpenAgainText (const juce::String& dawId, const juce::String& dawName);

/** A DAW couldn't use the driver while another program had the interface. */
juce::String driverTakenText (const TolvenWindowFacts& facts);

/** The headphone outputs are not on the interface the DAW uses now. */
juce::String outputsMissingText (const TolvenWindowFacts& facts);

/** Appends the notice that the DAW lists the program under an old name; nothing for no text. */
void addDawHelpNotice (const TolvenWindowFacts& facts, NoticeList& list, const juce::String& text);

/** The rest with its first letter upper-cased while the DAW runs, else after "Open <DAW>. If it is open, ". */
juce::String openDawFirst (const TolvenWindowFacts& facts, const juce::String& rest);

/** " on <track>" when several tracks are armed, else nothing. */
juce::String onTrackPart (bool several, const LaneFacts& lane);

/** Whether the left-out list asks to retry every plug-in ("*"). */
bool anyRetryAllEntry (const std::vector<std::pair<juce::String, juce::String>>& leftOut);

/** The tip to show after the notices so far, if any. */
std::optional<Notice> nextTip (const TolvenWindowFacts& facts, const NoticeList& notices);

/** The key of a tip number 0..6; empty for any other number. */
juce::String tipKey (int number);

/** Whether the user has put the tip of this number away for good. */
bool tipSeen (const TolvenWindowFacts& facts, int number);

/** The tip notice of a number with its sentence. */
Notice tipNotice (int number, const juce::String& text);

/** A whole percentage of a fraction held to 0..1, halves to the even neighbour. */
int wholePercentOf (double fraction);

/** The sentence of a stand-in whose device left the saved project (track, device, plug-in). */
juce::String chainMessageText (const std::array<juce::String, 3>& message, const juce::String& projectWord);

/** Which of the facts' `chainMessages` a notice 35 tells; -1 when none. */
int chainMessageOf (const TolvenWindowFacts& facts, const Notice& notice);

} // namespace quorlin::tolven

#pragma once

#include "ui/sharedwords/WindowRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace quorlin::tolven
{

// The window's notice list: adding, titles, and the small steps the face and the controller run
// on it. Pure functions; message thread.

using NoticeList = std::vector<Notice>;

/** Appends a notice with these values, only when the text is not empty. */
void addNotice (NoticeList& list, int id, const juce::String& text, int action = 0, const juce::String& button = {},
                int track = -1, int row = -1);

/** The notice's title by its id; dawName is the followed DAW's name or empty. */
juce::String noticeTitles (const Notice& notice, const juce::String& dawName);

/** The first character upper-cased, without the process locale; the rest unchanged. */
juce::String capitalFirst (const juce::String& text);

/** "<DAW> isn't connected to HALVERIN yet". */
juce::String notConnectedText (const juce::String& dawName);

/** Updates ready, following the DAW, scripts installed, tips and headphones found need no
    action, and neither does a minor notice. */
bool needsNoAction (const Notice& notice);

bool firstNoticeIsAlarm (const NoticeList& list);
int countNoticesNeedingAction (const NoticeList& list);

/** The text of the first notice after the one showing `current` (the first when none shows it)
    that says something else; the shown text when every notice says the same. */
juce::String nextNoticeText (const NoticeList& list, const juce::String& current);

/** Brings the first notice with this text to the front, keeping the order around it. */
bool findNotice (NoticeList& list, const juce::String& text, int* index = nullptr);

/** Whether a kept quiet notice gives way because more notices need action than when kept. */
bool noticeStillShown (const NoticeList& list, const juce::String& text, int count);

struct FirstSentence
{
    juce::String first;
    juce::String rest;
};

/** The first sentence apart from the rest: cut at a ". " followed by an upper-case letter. */
FirstSentence firstSentenceOf (const juce::String& text);

/** The page explanations: whether they are on and how often each of the five was shown. */
enum class Explainer : int
{
    none = 0,
    first = 1,
    last = 5
};

struct ExplainerState
{
    bool explanationsOn = true;
    std::array<int, 6> seen{}; // indexed 1..5
};

/** Counts one showing of tip `index` (1..5) while below three; true when it counted. */
bool countTipShown (ExplainerState& state, int index);
bool mayShowTip (const ExplainerState& state, int index);
void setTipsOn (ExplainerState& state, bool on);

/** The key under which a notice is put away for the rest of the run. */
juce::String noticeKey (const Notice& notice);

/** Blanks turned into no-break spaces, so a name stays on one line. */
juce::String nbspName (const juce::String& name);

/** Up to four names joined with "and"; more: three and "<n> more". */
juce::String listWithMore (const juce::StringArray& names);

} // namespace quorlin::tolven

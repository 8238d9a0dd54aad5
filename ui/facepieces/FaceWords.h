#pragma once

#include <juce_core/juce_core.h>

namespace quorlin::tolven::ui
{

/** The few sentences the face picks itself from what it shows: the add and save buttons'
    descriptions, a row's status line and spoken sentence, the tuner in words. Pure; message
    thread. */

/** What a row's status line is made from. */
struct RowStatusFacts
{
    juce::String status;       // the row's own status
    juce::String detail;       // a measured detail, such as a delay
    juce::String detailSource; // its part after the first "·" stands in for an empty detail
    bool on = false;
    bool leftOut = false;     // left out of the chain
    bool yours = false;       // one of the user's plug-ins
    bool keepsStatus = false; // the status is shown unchanged
    int kind = 0;
};

/** The description of "addinput", "addsend", "add", "save", "chooseproject" or "makepreset";
    empty for any other key. */
juce::String addZoneDescription (const juce::String& key, const juce::String& dawName, bool tracksOwnChain);

/** The delay text of a row that adds none. */
const juce::String& zeroDelayText();

/** The second line of a face row. */
juce::String rowStatusLine (const RowStatusFacts& row);

/** The row's sentence without its trailing ". Click to ..." instruction. */
juce::String rowSpokenSentence (const juce::String& sentence);

/** What the tuner reads: the note with "♯" spoken as " sharp" and the tuning words, while the
    face shows a live tuner with a note outside the strip and panel; else "No note". */
juce::String tunerWords (bool tunerShown, bool live, bool readingOn, bool hasNote, bool stripOrPanel,
                         const juce::String& note, const juce::String& tuning);

} // namespace quorlin::tolven::ui

/*
 * Picks the face's own sentences from the keys, flags and strings a caller passes in. Nothing is
 * kept between calls but constant texts. rowStatusLine compares whole strings, so the separator
 * and the "left out" words defined here have to stay as the rows' statuses spell them.
 */
#include "ui/facepieces/FaceWords.h"

namespace quorlin::tolven::ui
{
namespace
{
    const juce::String dot = juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 "));
    const juce::String middleDot = juce::String (juce::CharPointer_UTF8 ("\xc2\xb7"));
    const juce::String sharp = juce::String (juce::CharPointer_UTF8 ("\xe2\x99\xaf"));
    const juce::String leftOutWords = "left out";
    const juce::String saveStart = "Save this track's plug-ins as a preset";
} // namespace

juce::String addZoneDescription (const juce::String& key, const juce::String& dawName, bool tracksOwnChain)
{
    if (key == "addinput")
        return "Add a plug-in that is recorded into your takes.";
    if (key == "addsend")
        return "Add a send: one of your plug-ins or one of HALVERIN's own gets your signal at an amount you set. "
               "It is not recorded.";
    if (key == "add")
        return tracksOwnChain ? "Add a plug-in after this track's own, one of yours or one of HALVERIN's own. Only "
                                "what you hear here changes."
                              : "Add a plug-in to this preset, one of yours or one of HALVERIN's own.";
    if (key == "save")
        return saveStart + ", with the track names it is for, so Vadav finds it.";
    if (key == "chooseproject")
        return "Pick the file of the " + dawName +
               " project you are working on, and HALVERIN plays each track's own plug-ins from it.";
    if (key == "makepreset")
        return saveStart + " (as they are in " + dawName + "), with a name and the track names it is for, and play it.";
    return {};
}

const juce::String& zeroDelayText()
{
    static const juce::String text ("0.0 ms");
    return text;
}

juce::String rowStatusLine (const RowStatusFacts& row)
{
    // A left-out row never counts as zero, so one that is off can still read "left out · 0.0 ms".
    const bool zero = row.detail == zeroDelayText() && !row.leftOut;

    if (row.yours && row.kind == 2 && row.on)
    {
        if (zero)
            return {};
        if (row.detail.isNotEmpty())
            return row.detail;
        // "Amp · 3 ms" gives "3 ms"; a source without the dot gives an empty line.
        return row.detailSource.fromFirstOccurrenceOf (middleDot, false, false).trim();
    }
    // Tested before the off cases, so a row of the user's own that is off still shows its own
    // status.
    if (row.keepsStatus || row.yours)
        return row.status;
    if (!row.on && row.leftOut)
        return leftOutWords + (row.detail.isNotEmpty() ? dot + row.detail : juce::String());
    // A status that only repeats the delay or the left-out words says nothing about a row that is
    // merely off, so "off" takes its place; other statuses are returned unchanged below.
    if (!row.on && (row.status.isEmpty() || row.status == row.detail || row.status == leftOutWords ||
                    row.status == row.detail + dot + leftOutWords))
        return "off";
    if (!row.on || row.detail.isEmpty())
        return row.status;
    return zero ? juce::String() : row.detail;
}

juce::String rowSpokenSentence (const juce::String& sentence)
{
    const auto at = sentence.indexOf (". Click to ");
    // The cut starts at the full stop, which is put back: "Echo is on. Click to turn it off."
    // gives "Echo is on."
    return at >= 0 ? sentence.substring (0, at) + "." : sentence;
}

juce::String tunerWords (bool tunerShown, bool live, bool readingOn, bool hasNote, bool stripOrPanel,
                         const juce::String& note, const juce::String& tuning)
{
    if (!tunerShown || !live || !readingOn || !hasNote || stripOrPanel)
        return "No note";
    return note.replace (sharp, " sharp") + ", " + tuning;
}

} // namespace quorlin::tolven::ui
